#pragma once

#include <QString>

// The password of the database login, kept in the OS keyring under the
// server and the user name (service "ZelmDaten", key "user@server"), never
// in a file of the program. Both calls wait for the keyring.

// The stored password; without one (or without a keyring) the value of
// ZELMDATEN_PASSWORT; else empty.
QString loginPassword(const QString &server, const QString &user);

// Stores the password in the keyring; throws Exception with the keyring's
// reason when it cannot.
void storeLoginPassword(const QString &server, const QString &user, const QString &password);
