#pragma once

#include "data/client/DatabaseClient.h"

#include <QString>
#include <memory>

// The four connection settings and the client they choose, from
// ZelmDaten.ini, section [Verbindung] (keys Client, Server, Katalog,
// Benutzer, Verschluesselung, ZertifikatVertrauen). The password never comes from the file: from the OS keyring
// or ZELMDATEN_PASSWORT. Without a settings file: the demo database.
struct ConnectionSettings
{
    // "SQLite", or an ODBC driver or data source name; in a settings file
    // left empty (or out): the SQL Server driver that is installed.
    QString client = QStringLiteral("SQLite");
    QString server;
    QString catalog = QStringLiteral("QRN Reports");
    QString user;
    QString password;
    // Encryption of the connection to SQL Server (key Verschluesselung):
    // empty, the driver's own default; "ja", "nein" (only where the server
    // asks for it) or "streng" (TDS 8).
    QString encryption;
    // Take the server's certificate unchecked (key ZertifikatVertrauen, ja
    // or nein), for a server with a certificate of its own making.
    bool trustServerCertificate = false;
    bool demo = true;           // no settings file: the embedded demo database
    QString unreadable;         // a settings file that is there but can't be read: why
    bool keyringSilent = false; // the keyring did not answer the password lookup

    static ConnectionSettings Load();
    // The same without the password, which is not looked up: for storing one.
    static ConnectionSettings LoadLogin();

    // $ZELMDATEN_INI, else ZelmDaten.ini in $XDG_CONFIG_HOME/ZelmDaten/ (or
    // ~/.config/ZelmDaten/).
    static QString FilePath();
    // $XDG_DATA_HOME/ZelmDaten/ (or ~/.local/share/ZelmDaten/).
    static QString DataFolder();

    // Pairs in their fixed order; holds the password: never show or log it.
    QString ConnectionString() const;

    // Empty when the chosen client has what it needs; else the German text
    // for the error box.
    QString Missing() const;

    // The one place where the client is picked. The ODBC client loads the
    // driver manager (Exception when it can't).
    std::unique_ptr<DatabaseClient> MakeClient() const;

    // The demo database file, made when it isn't there yet.
    void PrepareDemo() const;
};
