#include "data/odbc/OdbcConnectionString.h"

#include "data/client/ConnectionString.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

OdbcDriverFamily odbcDriverFamily(const QString &driverName)
{
    if (driverName.contains(u"FreeTDS", Qt::CaseInsensitive))
        return OdbcDriverFamily::FreeTds;
    if (driverName.contains(u"SQL Server", Qt::CaseInsensitive))
        return OdbcDriverFamily::SqlServer;
    if (driverName.contains(u"PostgreSQL", Qt::CaseInsensitive))
        return OdbcDriverFamily::PostgreSql;
    if (driverName.contains(u"SQLite", Qt::CaseInsensitive))
        return OdbcDriverFamily::Sqlite;
    return OdbcDriverFamily::Other;
}

QString sqlServerDriver(const QStringList &installedDrivers)
{
    static const QRegularExpression microsoft(QStringLiteral("^ODBC Driver (\\d+) for SQL Server$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString best;
    int bestVersion = -1;
    for (const QString &name : installedDrivers) {
        const auto match = microsoft.match(name);
        if (match.hasMatch() && match.captured(1).toInt() > bestVersion) {
            best = name;
            bestVersion = match.captured(1).toInt();
        }
    }
    if (!best.isEmpty())
        return best;
    // The old Windows driver comes last: it knows neither current TLS nor
    // the newer types.
    for (const auto *prefix : {u"SQL Server Native Client", u"FreeTDS", u"SQL Server"})
        for (const QString &name : installedDrivers)
            if (name.startsWith(QStringView(prefix), Qt::CaseInsensitive))
                return name;
    return {};
}

namespace {

// A value as the ODBC connection string grammar takes it: in braces (with
// "}" doubled) when it holds a separator or a brace or would lose blanks.
QString keywordValue(const QString &value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}')
                       && value.trimmed() == value;
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// "host,port" (SQL Server's form) or "host:port".
bool splitPort(const QString &server, QString &host, QString &port)
{
    static const QRegularExpression form(QStringLiteral("^(.*)[,:](\\d+)$"));
    const auto match = form.match(server);
    if (!match.hasMatch())
        return false;
    host = match.captured(1).trimmed();
    port = match.captured(2);
    return true;
}

bool isTrue(const QString &value)
{
    return value.compare(u"True", Qt::CaseInsensitive) == 0 || value == u"1"
           || value.compare(u"yes", Qt::CaseInsensitive) == 0;
}

} // namespace

OdbcConnectRequest odbcConnectRequest(const QString &oleDbConnectionString, const QString &target,
                                      bool dataSource, OdbcDriverFamily family)
{
    const ConnectionString pairs(oleDbConnectionString);
    const QString server = pairs.value(QStringLiteral("Data Source"));
    const QString catalog = pairs.value(QStringLiteral("Initial Catalog"));
    const QString user = pairs.value(QStringLiteral("User ID"));
    const QString password = pairs.value(QStringLiteral("Password"));

    OdbcConnectRequest request;
    QStringList keywords;
    auto add = [&keywords](const QString &key, const QString &value) {
        if (!value.isEmpty())
            keywords << key + u'=' + keywordValue(value);
    };
    keywords << (dataSource ? QStringLiteral("DSN=") + keywordValue(target) : QStringLiteral("DRIVER={") + target + u'}');

    QString host = server, port;
    // "Use Encryption for Data": False leaves it to the driver (Microsoft's
    // Driver 18 encrypts and checks the certificate, 17 only encrypts
    // where the server asks for it); Optional, True and Strict as said.
    const QString encryption = pairs.value(QStringLiteral("Use Encryption for Data"));
    const bool encrypt = isTrue(encryption) || encryption.compare(u"Mandatory", Qt::CaseInsensitive) == 0;
    const bool strict = encryption.compare(u"Strict", Qt::CaseInsensitive) == 0;
    const bool optional = encryption.compare(u"Optional", Qt::CaseInsensitive) == 0;
    const bool trust = isTrue(pairs.value(QStringLiteral("Trust Server Certificate")));
    const QString packetSize = pairs.value(QStringLiteral("Packet Size"));

    switch (family) {
    case OdbcDriverFamily::SqlServer:
        add(QStringLiteral("SERVER"), server);
        add(QStringLiteral("DATABASE"), catalog);
        add(QStringLiteral("UID"), user);
        add(QStringLiteral("PWD"), password);
        if (encrypt || strict || optional)
            keywords << (strict ? QStringLiteral("Encrypt=strict") : encrypt ? QStringLiteral("Encrypt=yes")
                                                                            : QStringLiteral("Encrypt=no"));
        if (trust)
            keywords << QStringLiteral("TrustServerCertificate=yes");
        if (pairs.contains(QStringLiteral("Auto Translate")))
            keywords << (isTrue(pairs.value(QStringLiteral("Auto Translate"))) ? QStringLiteral("AutoTranslate=yes")
                                                                                 : QStringLiteral("AutoTranslate=no"));
        // Microsoft's driver takes the packet size only as an attribute.
        request.packetSize = packetSize.toUInt();
        break;
    case OdbcDriverFamily::FreeTds:
        if (splitPort(server, host, port)) {
            add(QStringLiteral("SERVER"), host);
            add(QStringLiteral("PORT"), port);
        } else {
            add(QStringLiteral("SERVER"), server);
        }
        add(QStringLiteral("DATABASE"), catalog);
        add(QStringLiteral("UID"), user);
        add(QStringLiteral("PWD"), password);
        add(QStringLiteral("PacketSize"), packetSize);
        // 7.4: date, time and datetime2 as what they are, not as text. TLS
        // where the server offers it, as a server that forces it requires.
        keywords << QStringLiteral("TDS_Version=7.4");
        keywords << (strict ? QStringLiteral("Encryption=strict")
                            : encrypt ? QStringLiteral("Encryption=require") : QStringLiteral("Encryption=request"));
        // FreeTDS translates between the server's and the client's character
        // set; UTF-8 loses nothing.
        if (isTrue(pairs.value(QStringLiteral("Auto Translate"))))
            keywords << QStringLiteral("ClientCharset=UTF-8");
        break;
    case OdbcDriverFamily::PostgreSql:
        if (splitPort(server, host, port)) {
            add(QStringLiteral("Servername"), host);
            add(QStringLiteral("Port"), port);
        } else {
            add(QStringLiteral("Servername"), server);
        }
        add(QStringLiteral("Database"), catalog);
        add(QStringLiteral("UID"), user);
        add(QStringLiteral("PWD"), password);
        if (encrypt)
            keywords << QStringLiteral("SSLmode=require");
        // Truth values as truth values, not as the text "1"/"0". A sized
        // text as text of its size up to the longest PostgreSQL has (not as
        // long text from 256 characters on), and long text as long as a
        // value can be: the driver calls text long only beyond both.
        keywords << QStringLiteral("BoolsAsChar=0") << QStringLiteral("MaxVarcharSize=10485760")
                 << QStringLiteral("MaxLongVarcharSize=1073741823");
        // Rows come through a cursor, a block of them at a time: otherwise
        // the driver holds the whole result a second time in its own cache
        // before handing over the first row.
        keywords << QStringLiteral("UseDeclareFetch=1") << QStringLiteral("Fetch=%1").arg(PostgreSqlFetchRows);
        break;
    case OdbcDriverFamily::Sqlite:
        // The catalog is the database file; a missing one must not be made.
        // SQLite's driver reads a value up to the next ";" and knows no
        // braces: a path holding either goes as a file URI, percent-encoded.
        if (catalog.contains(u';') || catalog.contains(u'{') || catalog.contains(u'}'))
            keywords << QStringLiteral("Database=file:")
                    + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(catalog).absoluteFilePath(), "/"));
        else
            add(QStringLiteral("Database"), catalog);
        keywords << QStringLiteral("NoCreat=1");
        request.attachAsDbo = catalog;
        break;
    case OdbcDriverFamily::Other:
        add(QStringLiteral("SERVER"), server);
        add(QStringLiteral("DATABASE"), catalog);
        add(QStringLiteral("UID"), user);
        add(QStringLiteral("PWD"), password);
        break;
    }
    request.connectionString = keywords.join(u';');
    return request;
}
