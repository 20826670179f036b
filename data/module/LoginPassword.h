#pragma once

#include <QString>

// The password of the database login, kept in the OS keyring under the
// server and the user name (service "ZelmDaten", key "user@server"), never
// in a file of the program. Both calls wait for the keyring.

// How long the keyring may take to answer a lookup.
constexpr int KeyringPatienceSeconds = 5;

// The stored password; without one (or without a keyring, or when the
// keyring has not answered within its patience, told in keyringSilent) the
// value of ZELMDATEN_PASSWORT; else empty.
QString loginPassword(const QString &server, const QString &user, bool *keyringSilent = nullptr);

// Stores the password in the keyring; throws Exception with the keyring's
// reason when it cannot.
void storeLoginPassword(const QString &server, const QString &user, const QString &password);
