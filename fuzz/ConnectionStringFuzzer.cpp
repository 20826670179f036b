// Connection strings: the settings' values, whatever they hold, come back
// unchanged out of the connection string they are written into and into the
// password the ODBC client keeps out of its messages; any text at all is
// turned into every driver family's keywords without a fault.
#include "ConnectionSettings.h"
#include "ConnectionString.h"
#include "FuzzCheck.h"
#include "OdbcConnectionString.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString Text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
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

    for (const auto family : {OdbcDriverFamily::SqlServer, OdbcDriverFamily::FreeTds, OdbcDriverFamily::PostgreSql,
                              OdbcDriverFamily::Sqlite, OdbcDriverFamily::Other}) {
        const OdbcConnectRequest request = odbcConnectRequest(text, QStringLiteral("Treiber"), false, family);
        require(request.password == settings.password, "the client knows the password to mask", text);
        odbcConnectRequest(any, QStringLiteral("Treiber"), true, family);
    }
    return 0;
}
