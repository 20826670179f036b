/*
 * Turns environment variables and an INI file into connection settings, and those into a
 * connection string and a database client. LoadLogin() reads the environment and the file, and
 * Load() adds the keyring's password. Missing() judges the result and should be asked before
 * connecting, because a file that can't be opened is only noted in the settings, not thrown.
 * Without a file the defaults stand and demo stays true.
 */
#include "data/module/ConnectionSettings.h"

#include "data/client/Exception.h"
#include "data/module/LoginPassword.h"
#include "data/odbc/OdbcClient.h"
#include "data/sqlite/SqliteClient.h"
#include "demo/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace {

QString FromEnv(const char *name)
{
    return qEnvironmentVariable(name);
}

// A variable set to an empty text counts as unset: the result is then the home folder with the
// fallback appended, such as "/.config".
QString BaseFolder(const char *variable, const char *fallback)
{
    const QString set = FromEnv(variable);
    return set.isEmpty() ? QDir::homePath() + QLatin1String(fallback) : set;
}

// Key=value lines under [Section] headers; ';' and '#' start a comment line.
// Values are taken as written (a backslash in "SERVER\INSTANCE" or a comma
// in "host,1433" means nothing special).
QString IniValue(const QByteArray &content, const QString &section, const QString &key, bool *found)
{
    *found = false;
    QString current;
    QString value;
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Only the first '=' splits the line, so "Server = a=b" gives the value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            // The search goes on after a hit, so the last of several equal keys wins. A key with
            // nothing after its '=' is found, with an empty value.
            value = line.mid(eq + 1).trimmed();
            *found = true;
        }
    }
    return value;
}

// A value as a connection string pair holds it: quoted when it would
// otherwise end early or lose blanks.
QString PairValue(const QString &value)
{
    // A quote character matters only at the start, and an empty value stays unquoted. A value like
    // a;b needs quotes, or the pair would end after the a.
    const bool plain =
        !value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\'') && value.trimmed() == value;
    if (plain)
        return value;
    // The quote character the value doesn't contain is chosen, double quotes first: a;"b becomes
    // 'a;"b'. Only a value with both kinds gets its double quotes doubled.
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

bool IsYes(const QString &value)
{
    for (const char *yes : {"ja", "yes", "true", "1"})
        if (value.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    // Anything else counts as no, also the empty text of an absent key.
    return false;
}

// The OLE DB value of "Use Encryption for Data" for a Verschluesselung
// setting; empty for one it doesn't know.
QString EncryptionValue(const QString &setting)
{
    // The words are compared with their case; LoadLogin() lower-cases the setting, so "JA" in the
    // file still matches.
    if (setting.isEmpty())
        return QStringLiteral("False");
    if (setting == u"ja")
        return QStringLiteral("True");
    if (setting == u"nein")
        return QStringLiteral("Optional");
    if (setting == u"streng")
        return QStringLiteral("Strict");
    // Missing() takes this empty answer as an unknown word and refuses it. An unset entry gives
    // "False" above and passes.
    return {};
}

bool IsSqlite(const QString &client)
{
    return client.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

// A database file, over the SQLite client or SQLite's ODBC driver: no
// server, no login.
bool IsFile(const QString &client)
{
    return IsSqlite(client) || odbcDriverFamily(client) == OdbcDriverFamily::Sqlite;
}

// The file's text as UTF-8: a settings file saved as UTF-16 (with its byte
// order mark, as Windows editors write it) is read as well.
QByteArray Utf8(const QByteArray &content)
{
    // Only a byte order mark is looked for here. Without one there is no encoding, and the bytes
    // are taken as UTF-8 unchanged.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(content);
    if (!encoding || *encoding == QStringConverter::Utf8)
        return content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content;
    QStringDecoder decode(*encoding);
    QString text = decode(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

} // namespace

QString ConnectionSettings::FilePath()
{
    QString named = FromEnv("ZELMDATEN_INI");
    if (!named.isEmpty())
        return named;
    return BaseFolder("XDG_CONFIG_HOME", "/.config") + QStringLiteral("/ZelmDaten/ZelmDaten.ini");
}

QString ConnectionSettings::DataFolder()
{
    return BaseFolder("XDG_DATA_HOME", "/.local/share") + QStringLiteral("/ZelmDaten");
}

ConnectionSettings ConnectionSettings::Load()
{
    // The environment's password is already in place after this call. It stays where the lookup
    // below is skipped: for the demo, an unreadable file, a database file, or an empty server or
    // user.
    ConnectionSettings s = LoadLogin();
    // A server login's password: the keyring's, else the environment's.
    if (!s.demo && s.unreadable.isEmpty() && !IsFile(s.client) && !s.server.isEmpty() && !s.user.isEmpty())
        s.password = loginPassword(s.server, s.user, &s.keyringSilent);
    return s;
}

ConnectionSettings ConnectionSettings::LoadLogin()
{
    ConnectionSettings s;
    s.password = FromEnv("ZELMDATEN_PASSWORT");
    QFile file(FilePath());
    if (!file.exists())
        return s;
    // Set before the file is opened, so that a file that can't be read doesn't lead to the demo
    // data.
    s.demo = false;
    // Told at start-up like a missing setting: the program runs on without
    // its data instead of ending before any window.
    if (!file.open(QIODevice::ReadOnly)) {
        s.unreadable = QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden")
                           .arg(QDir::toNativeSeparators(file.fileName()));
        return s;
    }
    const QByteArray content = Utf8(file.readAll());
    bool found = false;
    const QString section = QStringLiteral("Verbindung");
    s.client = IniValue(content, section, QStringLiteral("Client"), &found);
    s.server = IniValue(content, section, QStringLiteral("Server"), &found);
    // Without this key the default catalogue stays, while an empty "Katalog=" overwrites it and is
    // reported by Missing(). The other entries overwrite their defaults even when absent: no
    // Client entry gives an empty client, not "SQLite".
    if (QString v = IniValue(content, section, QStringLiteral("Katalog"), &found); found)
        s.catalog = v;
    s.user = IniValue(content, section, QStringLiteral("Benutzer"), &found);
    s.encryption = IniValue(content, section, QStringLiteral("Verschluesselung"), &found).toLower();
    s.trustServerCertificate = IsYes(IniValue(content, section, QStringLiteral("ZertifikatVertrauen"), &found));
    return s;
}

QString ConnectionSettings::ConnectionString() const
{
    // All values go into a single arg() call, which fills every place in one pass. With chained
    // calls, a password containing "%2" would have that part replaced by the user name.
    return QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                          "Initial Catalog=%3;Data Source=%4;Use Procedure for Prepare=1;"
                          "Auto Translate=True;Packet Size=4096;Use Encryption for Data=%5;"
                          "Tag with column collation when possible=False%6")
        .arg(PairValue(password), PairValue(user), PairValue(catalog), PairValue(server), EncryptionValue(encryption),
             trustServerCertificate ? QStringLiteral(";Trust Server Certificate=True") : QString());
}

// The first problem found is the one told, so the order counts. An unreadable file comes first,
// since the defaults it leaves ("SQLite" and a catalogue) would otherwise pass as complete. A
// database file needs only the catalogue and returns before encryption, server and login are
// checked.
QString ConnectionSettings::Missing() const
{
    auto missingKey = [](const char *key) {
        return QStringLiteral("Die Verbindungseinstellungen sind unvollständig: In %1 fehlt im Abschnitt "
                              "[Verbindung] der Eintrag %2")
            .arg(QDir::toNativeSeparators(FilePath()), QLatin1String(key));
    };
    if (!unreadable.isEmpty())
        return unreadable;
    if (catalog.isEmpty())
        return missingKey("Katalog");
    if (IsFile(client))
        return QString();
    if (EncryptionValue(encryption).isEmpty())
        return QStringLiteral("In %1 kennt der Eintrag Verschluesselung im Abschnitt [Verbindung] nur ja, nein "
                              "oder streng, nicht '%2'")
            .arg(QDir::toNativeSeparators(FilePath()), encryption);
    if (server.isEmpty())
        return missingKey("Server");
    if (user.isEmpty())
        return missingKey("Benutzer");
    // A silent keyring is told apart from one without an entry, because the user has to do
    // something else about it. A password from the environment passes in both cases.
    if (password.isEmpty() && keyringSilent)
        return QStringLiteral("Der Schlüsselbund hat auf die Frage nach dem Kennwort für die Anmeldung %1 nicht "
                              "innerhalb von %2 Sekunden geantwortet, und die Umgebungsvariable ZELMDATEN_PASSWORT "
                              "ist nicht gesetzt: Bitte den Schlüsselbund entsperren oder neu starten, oder die "
                              "Umgebungsvariable setzen, und das Programm neu starten")
            .arg(user)
            .arg(KeyringPatienceSeconds);
    if (password.isEmpty())
        return QStringLiteral("Für die Anmeldung %1 ist kein Kennwort hinterlegt: Bitte mit zelmdaten-passwort "
                              "im Schlüsselbund speichern oder die Umgebungsvariable ZELMDATEN_PASSWORT setzen")
            .arg(user);
    return QString();
}

std::unique_ptr<DatabaseClient> ConnectionSettings::MakeClient() const
{
    if (IsSqlite(client))
        return std::make_unique<SqliteClient>(DataFolder());
    // SQLite's ODBC driver comes here too: IsSqlite() accepts only the name "SQLite" itself, while
    // IsFile() covers both.
    return std::make_unique<OdbcClient>(client);
}

void ConnectionSettings::PrepareDemo() const
{
    // The file is named after the default catalogue and lies in the folder MakeClient() gives the
    // SQLite client. An existing file is left as it is, so changes made in the demo outlast a
    // restart.
    const QString path = DataFolder() + QStringLiteral("/QRN Reports.sqlite");
    if (QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(DataFolder()))
        throw EDatabaseError(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(DataFolder())));
    createDemoDatabase(path);
}
