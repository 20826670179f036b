#include "OdbcClient.h"

#include "Exception.h"
#include "OdbcConnectionString.h"
#include "OdbcError.h"
#include "OdbcStatement.h"

#include <map>

namespace {

const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text));
}

// Frees a connection handle on the way out of a failed connect.
struct ConnectionGuard
{
    const OdbcDriverManager &api;
    SQLHDBC dbc;
    bool connected = false;
    ~ConnectionGuard()
    {
        if (!dbc)
            return;
        if (connected)
            api.SQLDisconnect(dbc);
        api.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
};

} // namespace

OdbcClient::OdbcClient(QString driver, const QString &driverManager)
    : api_(std::make_unique<OdbcDriverManager>(driverManager)), driver_(std::move(driver))
{
    env_ = allocOdbcHandle(*api_, SQL_HANDLE_ENV, SQL_HANDLE_ENV, SQL_NULL_HANDLE, {});
    const SQLRETURN rc = api_->SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(rc)) {
        const EDatabaseError error = odbcError(*api_, SQL_HANDLE_ENV, env_, rc, {});
        api_->SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw error;
    }
}

OdbcClient::~OdbcClient()
{
    close();
    api_->SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

QStringList OdbcClient::installedDrivers() const
{
    QStringList names;
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(api_->SQLDriversW(env_, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                           attributes, SQLSMALLINT(std::size(attributes)), &attributesLength))) {
        names << fromWide(name);
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

QList<OdbcClient::DataSource> OdbcClient::dataSources() const
{
    QList<DataSource> sources;
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR driver[512];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(api_->SQLDataSourcesW(env_, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                               driver, SQLSMALLINT(std::size(driver)), &driverLength))) {
        sources.append({fromWide(name), fromWide(driver)});
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

void OdbcClient::connect(const QString &connectionString)
{
    if (dbc_)
        return;

    QString target = driver_;
    bool dataSource = false;
    OdbcDriverFamily family = OdbcDriverFamily::Other;
    const QStringList drivers = installedDrivers();
    if (target.isEmpty()) {
        target = sqlServerDriver(drivers);
        if (target.isEmpty())
            throw EDatabaseError(QStringLiteral("Es ist kein ODBC-Treiber für SQL Server installiert"));
        family = odbcDriverFamily(target);
    } else if (drivers.contains(target, Qt::CaseInsensitive)) {
        family = odbcDriverFamily(target);
    } else {
        for (const DataSource &source : dataSources()) {
            if (source.name.compare(target, Qt::CaseInsensitive) == 0) {
                dataSource = true;
                family = odbcDriverFamily(source.driver);
                break;
            }
        }
        if (!dataSource)
            throw EDatabaseError(
                QStringLiteral("Der ODBC-Treiber oder die Datenquelle '%1' ist nicht installiert").arg(target));
    }

    const OdbcConnectRequest request = odbcConnectRequest(connectionString, target, dataSource, family);
    ConnectionGuard guard{*api_, allocOdbcHandle(*api_, SQL_HANDLE_DBC, SQL_HANDLE_ENV, env_, request.password)};
    auto check = [&](SQLRETURN rc) {
        if (!SQL_SUCCEEDED(rc))
            throw odbcError(*api_, SQL_HANDLE_DBC, guard.dbc, rc, request.password);
    };
    check(api_->SQLSetConnectAttrW(guard.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(SQLULEN(LoginTimeoutSeconds)), 0));
    if (request.packetSize)
        check(api_->SQLSetConnectAttrW(guard.dbc, SQL_ATTR_PACKET_SIZE,
                                       reinterpret_cast<SQLPOINTER>(SQLULEN(request.packetSize)), 0));
    // No prompt: the login is the one the connection string names.
    check(api_->SQLDriverConnectW(guard.dbc, nullptr, const_cast<SQLWCHAR *>(wide(request.connectionString)),
                                  SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    guard.connected = true;

    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    check(api_->SQLGetInfoW(guard.dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, SQLSMALLINT(sizeof quote - sizeof(SQLWCHAR)),
                            &length));
    SQLUINTEGER getData = 0;
    check(api_->SQLGetInfoW(guard.dbc, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr));

    if (!request.attachAsDbo.isEmpty()) {
        // The same file a second time, so that "dbo.table" names its tables.
        OdbcStatement attach(*api_, guard.dbc, request.password);
        attach.check(api_->SQLPrepareW(attach.handle(), const_cast<SQLWCHAR *>(wide(QStringLiteral("ATTACH DATABASE ? AS dbo"))),
                                       SQL_NTS));
        SQLLEN length = SQL_NTS;
        attach.check(api_->SQLBindParameter(attach.handle(), 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                            SQLULEN(request.attachAsDbo.size()), 0,
                                            const_cast<SQLWCHAR *>(wide(request.attachAsDbo)), 0, &length));
        attach.check(api_->SQLExecute(attach.handle()));
    }

    quote_ = fromWide(quote).trimmed();
    // SQLite's driver garbles characters beyond the BMP in a wide command
    // text; its narrow entry point takes UTF-8 whole.
    textAsUtf8_ = family == OdbcDriverFamily::Sqlite;
    readOptions_.getDataExtensions = getData;
    readOptions_.sizesEnforced = family == OdbcDriverFamily::SqlServer || family == OdbcDriverFamily::FreeTds;
    secret_ = request.password;
    dbc_ = guard.dbc;
    guard.dbc = SQL_NULL_HDBC;
}

void OdbcClient::close()
{
    if (!dbc_)
        return;
    api_->SQLDisconnect(dbc_);
    api_->SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    secret_.clear();
}

bool OdbcClient::isConnected() const
{
    return dbc_ != SQL_NULL_HDBC;
}

std::unique_ptr<ResultSet> OdbcClient::execute(const QString &commandText)
{
    if (!dbc_)
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
    OdbcStatement statement(*api_, dbc_, secret_);
    const SQLHSTMT h = statement.handle();
    statement.check(api_->SQLSetStmtAttrW(h, SQL_ATTR_QUERY_TIMEOUT,
                                          reinterpret_cast<SQLPOINTER>(SQLULEN(QueryTimeoutSeconds)), 0));
    if (textAsUtf8_) {
        QByteArray utf8 = commandText.toUtf8();
        statement.check(api_->SQLExecDirect(h, reinterpret_cast<SQLCHAR *>(utf8.data()), SQLINTEGER(utf8.size())));
    } else {
        statement.check(api_->SQLExecDirectW(h, const_cast<SQLWCHAR *>(wide(commandText)), SQL_NTS));
    }
    for (;;) {
        SQLSMALLINT columns = 0;
        statement.check(api_->SQLNumResultCols(h, &columns));
        if (columns > 0) {
            auto result = readOdbcResult(statement, readOptions_);
            markPrimaryKeys(*result);
            return result;
        }
        if (statement.check(api_->SQLMoreResults(h)) == SQL_NO_DATA)
            return nullptr;
    }
}

void OdbcClient::markPrimaryKeys(ResultSet &result) const
{
    std::map<std::pair<QString, QString>, QStringList> keys;
    for (ColumnDescription &c : result.columns) {
        if (c.baseTable.isEmpty() || c.baseColumn.isEmpty())
            continue;
        const std::pair table{c.baseSchema, c.baseTable};
        auto found = keys.find(table);
        if (found == keys.end()) {
            OdbcStatement statement(*api_, dbc_, secret_);
            const SQLHSTMT h = statement.handle();
            statement.check(api_->SQLPrimaryKeysW(
                h, nullptr, 0, c.baseSchema.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(c.baseSchema)),
                c.baseSchema.isEmpty() ? 0 : SQL_NTS, const_cast<SQLWCHAR *>(wide(c.baseTable)), SQL_NTS));
            QStringList columns;
            while (statement.check(api_->SQLFetch(h)) != SQL_NO_DATA) {
                SQLWCHAR name[512] = {};
                SQLLEN ind = 0;
                statement.check(api_->SQLGetData(h, 4, SQL_C_WCHAR, name, sizeof name - sizeof(SQLWCHAR), &ind));
                if (ind != SQL_NULL_DATA)
                    columns << fromWide(name);
            }
            found = keys.emplace(table, columns).first;
        }
        c.primaryKey = found->second.contains(c.baseColumn);
    }
}

QString OdbcClient::quoteIdentifier(const QString &name) const
{
    if (quote_.isEmpty())
        return name;
    QString quoted = name;
    quoted.replace(quote_, quote_ + quote_);
    return quote_ + quoted + quote_;
}
