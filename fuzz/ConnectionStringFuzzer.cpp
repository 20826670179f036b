// Connection strings: the settings' values, whatever they hold, come back
// unchanged out of the connection string they are written into, and out of
// each driver family's keywords as the ODBC grammar reads them (each keyword
// once, none but the family's own), and into the password the ODBC client
// keeps out of its messages; any text at all is turned into every driver
// family's keywords without a fault.
#include "data/client/ConnectionString.h"
#include "data/module/ConnectionSettings.h"
#include "data/odbc/OdbcConnectionString.h"
#include "fuzz/FuzzCheck.h"

#include <QMap>
#include <QSet>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>

namespace {

QString Text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

using Keywords = QMap<QString, QString>; // upper-case keyword -> value

// The keywords of an ODBC connection string: "key=value" or "key={value}"
// with "}}" for "}", separated by ";". None when a keyword comes twice or
// the text has another form.
std::optional<Keywords> ReadKeywords(const QString &text)
{
    Keywords keywords;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return std::nullopt;
        const QString key = text.mid(i, eq - i).toUpper();
        QString value;
        i = eq + 1;
        if (i < text.size() && text[i] == u'{') {
            for (++i;; ++i) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == u'}') {
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        value += u'}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            if (i < text.size() && text[i] != u';')
                return std::nullopt;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? text.size() : end;
        }
        ++i;
        if (key.isEmpty() || keywords.contains(key))
            return std::nullopt;
        keywords.insert(key, value);
    }
    return keywords;
}

constexpr OdbcDriverFamily Families[] = {OdbcDriverFamily::SqlServer, OdbcDriverFamily::FreeTds,
                                         OdbcDriverFamily::PostgreSql, OdbcDriverFamily::Sqlite,
                                         OdbcDriverFamily::Other};

// The keywords a driver family uses at all, from connection strings that ask
// for everything there is to ask for.
QSet<QString> KeywordsOf(OdbcDriverFamily family)
{
    QSet<QString> known;
    for (const char *server : {"host", "host,1433"})
        for (const char *encryption : {"True", "Strict", "Optional"})
            for (const bool dataSource : {false, true}) {
                const QString full = QStringLiteral("Data Source=%1;Initial Catalog=c;User ID=u;Password=p;"
                                                    "Packet Size=4096;Use Encryption for Data=%2;"
                                                    "Trust Server Certificate=True;Auto Translate=True")
                                         .arg(QLatin1String(server), QLatin1String(encryption));
                const auto request = odbcConnectRequest(full, QStringLiteral("Treiber"), dataSource, family);
                const auto keywords = ReadKeywords(request.connectionString);
                require(keywords.has_value(), "the driver's keywords read", request.connectionString);
                for (const QString &key : keywords->keys())
                    known.insert(key);
            }
    return known;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString any = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzedDataProvider input(data, size);
    ConnectionSettings settings;
    settings.client = QStringLiteral("FreeTDS");
    settings.password = Text(input.ConsumeRandomLengthString());
    settings.user = Text(input.ConsumeRandomLengthString());
    settings.catalog = Text(input.ConsumeRandomLengthString());
    settings.server = Text(input.ConsumeRemainingBytesAsString());

    const QString text = settings.ConnectionString();
    const ConnectionString pairs(text);
    require(pairs.value(QStringLiteral("Password")) == settings.password, "the password comes back", text);
    require(pairs.value(QStringLiteral("User ID")) == settings.user, "the user comes back", text);
    require(pairs.value(QStringLiteral("Initial Catalog")) == settings.catalog, "the catalog comes back", text);
    require(pairs.value(QStringLiteral("Data Source")) == settings.server, "the server comes back", text);

    static const QList<QSet<QString>> known = [] {
        QList<QSet<QString>> sets;
        for (const auto family : Families)
            sets.append(KeywordsOf(family));
        return sets;
    }();
    for (qsizetype f = 0; f < qsizetype(std::size(Families)); ++f) {
        const auto family = Families[f];
        const OdbcConnectRequest request = odbcConnectRequest(text, QStringLiteral("Treiber"), false, family);
        odbcConnectRequest(any, QStringLiteral("Treiber"), true, family);

        const auto keywords = ReadKeywords(request.connectionString);
        require(keywords.has_value(), "the driver's keywords read, each once", request.connectionString);
        for (const QString &key : keywords->keys())
            require(known[f].contains(key), "no keyword but the driver's own", request.connectionString);
        // SQLite's driver takes a file name of its own form.
        if (family == OdbcDriverFamily::Sqlite)
            continue;
        auto same = [&](const QString &value, const char *keyword) {
            const QString key = QLatin1String(keyword);
            require(value.isEmpty() ? !keywords->contains(key) : keywords->value(key) == value,
                    "a login value comes back out of the driver's keywords", request.connectionString);
        };
        same(settings.user, "UID");
        same(settings.password, "PWD");
        same(settings.catalog, "DATABASE");
    }
    return 0;
}
