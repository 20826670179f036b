#include "data/odbc/OdbcClient.h"

#include "data/client/DeclaredType.h"
#include "data/client/Exception.h"
#include "data/client/Messages.h"
#include "data/client/RowConflict.h"
#include "data/odbc/OdbcCatalog.h"
#include "data/odbc/OdbcConnectionString.h"
#include "data/odbc/OdbcError.h"
#include "data/odbc/OdbcParameters.h"
#include "data/odbc/OdbcRowWrite.h"
#include "data/odbc/OdbcStatement.h"
#include "data/odbc/SilentServerWatch.h"
#include "data/odbc/SqlServerDescription.h"

#include <functional>
#include <optional>

#include <functional>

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
    env_ = allocOdbcHandle(*api_, SQL_HANDLE_ENV, SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    const SQLRETURN rc = api_->SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(rc)) {
        const EDatabaseError error = odbcError(*api_, SQL_HANDLE_ENV, env_, rc);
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

    OdbcConnectRequest request = odbcConnectRequest(connectionString, target, dataSource, family);
    // SQLite's driver waits for another connection's lock as long as this
    // says, not as long as a statement's time-out.
    if (family == OdbcDriverFamily::Sqlite)
        request.connectionString += QStringLiteral(";Timeout=%1").arg(qint64(queryTimeoutSeconds_) * 1000);
    ConnectionGuard guard{*api_, allocOdbcHandle(*api_, SQL_HANDLE_DBC, SQL_HANDLE_ENV, env_)};
    auto check = [&](SQLRETURN rc) {
        if (!SQL_SUCCEEDED(rc))
            throw odbcError(*api_, SQL_HANDLE_DBC, guard.dbc, rc);
    };
    check(api_->SQLSetConnectAttrW(guard.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(SQLULEN(LoginTimeoutSeconds)), 0));
    if (request.packetSize)
        check(api_->SQLSetConnectAttrW(guard.dbc, SQL_ATTR_PACKET_SIZE,
                                       reinterpret_cast<SQLPOINTER>(SQLULEN(request.packetSize)), 0));
    // No prompt: the login is the one the connection string names. Not
    // every driver ends its login when the server takes the connection and
    // never answers (FreeTDS waits for ever): the watch ends it.
    const SilentServerWatch::Sockets before = SilentServerWatch::tcpSockets();
    {
        SilentServerWatch watch({}, LoginTimeoutSeconds, &before);
        const SQLRETURN rc =
            api_->SQLDriverConnectW(guard.dbc, nullptr, const_cast<SQLWCHAR *>(wide(request.connectionString)), SQL_NTS,
                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc) && watch.fired()) {
            const EDatabaseError e = odbcError(*api_, SQL_HANDLE_DBC, guard.dbc, rc);
            throw EDatabaseError(
                QStringLiteral("Der Datenbankserver hat bei der Anmeldung %1 Sekunden lang nicht geantwortet\n")
                        .arg(LoginTimeoutSeconds)
                    + e.message(),
                QStringLiteral("HYT00"), e.nativeCode());
        }
        check(rc);
    }
    guard.connected = true;
    sockets_ = SilentServerWatch::opened(before, SilentServerWatch::tcpSockets());

    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    check(api_->SQLGetInfoW(guard.dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, SQLSMALLINT(sizeof quote - sizeof(SQLWCHAR)),
                            &length));
    SQLUINTEGER getData = 0;
    check(api_->SQLGetInfoW(guard.dbc, SQL_GETDATA_EXTENSIONS, &getData, sizeof getData, nullptr));
    SQLWCHAR readOnly[4] = {};
    check(api_->SQLGetInfoW(guard.dbc, SQL_DATA_SOURCE_READ_ONLY, readOnly,
                            SQLSMALLINT(sizeof readOnly - sizeof(SQLWCHAR)), &length));

    if (!request.attachAsDbo.isEmpty()) {
        // The same file a second time, so that "dbo.table" names its tables.
        OdbcStatement attach(*api_, guard.dbc);
        attach.check(api_->SQLPrepareW(attach.handle(), const_cast<SQLWCHAR *>(wide(QStringLiteral("ATTACH DATABASE ? AS dbo"))),
                                       SQL_NTS));
        SQLLEN length = SQL_NTS;
        attach.check(api_->SQLBindParameter(attach.handle(), 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                            SQLULEN(request.attachAsDbo.size()), 0,
                                            const_cast<SQLWCHAR *>(wide(request.attachAsDbo)), 0, &length));
        attach.check(api_->SQLExecute(attach.handle()));
    }

    quote_ = fromWide(quote).trimmed();
    family_ = family;
    // SQLite's driver garbles characters beyond the BMP in a wide command
    // text; its narrow entry point takes UTF-8 whole.
    textAsUtf8_ = family == OdbcDriverFamily::Sqlite;
    readOnly_ = fromWide(readOnly).startsWith(u'Y', Qt::CaseInsensitive);
    readOptions_.getDataExtensions = getData;
    readOptions_.sizesEnforced = family == OdbcDriverFamily::SqlServer || family == OdbcDriverFamily::FreeTds;
    readOptions_.storedText = family == OdbcDriverFamily::Sqlite;
    connectionString_ = connectionString;
    dbc_ = guard.dbc;
    guard.dbc = SQL_NULL_HDBC;
}

void OdbcClient::close()
{
    lost_ = false;
    if (!dbc_)
        return;
    if (!SQL_SUCCEEDED(api_->SQLDisconnect(dbc_))) {
        // Refused inside a transaction that could not be ended before.
        api_->SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        api_->SQLDisconnect(dbc_);
    }
    api_->SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
}

bool OdbcClient::isConnected() const
{
    return dbc_ != SQL_NULL_HDBC || lost_;
}

namespace {

// The states of a connection that is gone: the network or the server ended
// it (08…), or the server was shut down or restarted (57P01…).
bool connectionLost(const QString &sqlState)
{
    return sqlState.startsWith(u"08") || sqlState.startsWith(u"57P0");
}

// The state of a statement that its time-out ended: ODBC's own, or the
// server's cancel, as PostgreSQL tells the end of its statement_timeout
// (where its driver holds the time-out).
bool timedOut(const QString &sqlState)
{
    return sqlState == u"HYT00" || sqlState == u"57014";
}

} // namespace

bool OdbcClient::connectionDead() const
{
    // Not every driver tells a lost connection by its SQLSTATE (PostgreSQL's
    // says "HY000" for a statement on a connection the server ended).
    SQLUINTEGER dead = SQL_CD_FALSE;
    return dbc_ && SQL_SUCCEEDED(api_->SQLGetConnectAttrW(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
        && dead == SQL_CD_TRUE;
}

template <class Work>
auto OdbcClient::answered(Work &&work) -> decltype(work())
{
    // A connection lost before is opened again, once for this call, with
    // the same settings; a failure leaves it lost for the next call.
    if (lost_ && !dbc_) {
        connect(connectionString_);
        lost_ = false;
    }
    if (!dbc_)
        throw EDatabaseError(messages::NotConnected);
    const int limit = queryTimeoutSeconds_ > 0 ? queryTimeoutSeconds_ + SilenceGraceSeconds : 0;
    SilentServerWatch watch(sockets_, limit);
    try {
        return work();
    } catch (const EDatabaseError &e) {
        const bool silent = watch.fired();
        if (!silent && !lost_ && !connectionLost(e.sqlState()) && !connectionDead()) {
            if (queryTimeoutSeconds_ > 0 && timedOut(e.sqlState()))
                throw EDatabaseError(messages::CommandTimedOut.arg(queryTimeoutSeconds_) + u'\n' + e.message(),
                                     e.sqlState(), e.nativeCode());
            throw;
        }
        close();
        lost_ = true;
        const QString what = silent
            ? QStringLiteral(
                  "Der Datenbankserver hat %1 Sekunden lang nicht geantwortet; die Verbindung wurde getrennt")
                  .arg(limit)
            : QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen");
        throw EDatabaseError(
            what
                + QStringLiteral("; nichts wurde gespeichert. Beim nächsten Speichern wird die Verbindung "
                                 "neu aufgebaut\n")
                + e.message(),
            silent ? QStringLiteral("HYT00") : e.sqlState(), e.nativeCode());
    }
}

std::unique_ptr<ResultSet> OdbcClient::execute(const QString &commandText)
{
    return answered([&] { return runExecute(commandText); });
}

std::vector<Value> OdbcClient::writeRow(const std::vector<ColumnDescription> &columns, const RowWrite &write)
{
    return answered([&] { return runWriteRow(columns, write); });
}

std::unique_ptr<ResultSet> OdbcClient::runExecute(const QString &commandText)
{
    if (!dbc_)
        throw EDatabaseError(messages::NotConnected);
    OdbcStatement statement(*api_, dbc_);
    const SQLHSTMT h = statement.handle();
    statement.check(api_->SQLSetStmtAttrW(h, SQL_ATTR_QUERY_TIMEOUT,
                                          reinterpret_cast<SQLPOINTER>(SQLULEN(queryTimeoutSeconds_)), 0));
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
            OdbcCatalog catalog(*api_, dbc_);
            auto result = readResult(statement, catalog);
            if (sqlServer())
                describeFromSqlServer(result->columns, describeSqlServerResult(*api_, dbc_, commandText),
                                      [&catalog](const QString &schema, const QString &table) {
                                          return catalog.primaryKey(schema, table);
                                      });
            else
                describeBaseColumns(result->columns, catalog);
            result->rowsMayChange = !readOnly_;
            return result;
        }
        if (statement.check(api_->SQLMoreResults(h)) == SQL_NO_DATA)
            return nullptr;
    }
}

void OdbcClient::describeBaseColumns(std::vector<ColumnDescription> &columns, OdbcCatalog &catalog) const
{
    for (ColumnDescription &c : columns) {
        if (c.baseTable.isEmpty() || c.baseColumn.isEmpty())
            continue;
        const QStringList &key = catalog.primaryKey(c.baseSchema, c.baseTable);
        c.primaryKey = key.contains(c.baseColumn);
        if (family_ != OdbcDriverFamily::PostgreSql)
            continue;
        // Through a view PostgreSQL's driver names the view as the table:
        // its computed columns can't be written, and the key is that of the
        // view's table.
        if (c.updatable && !catalog.updatable(c.baseSchema, c.baseTable, c.baseColumn))
            c.updatable = false;
        c.comparable = catalog.comparable(c.baseSchema, c.baseTable, c.baseColumn);
        if (key.isEmpty())
            c.primaryKey = catalog.viewKey(c.baseSchema, c.baseTable).contains(c.baseColumn, Qt::CaseInsensitive);
    }
}

std::unique_ptr<ResultSet> OdbcClient::readResult(const OdbcStatement &statement, OdbcCatalog &catalog) const
{
    OdbcReadOptions options = readOptions_;
    options.readTick = readTick();
    if (family_ == OdbcDriverFamily::Sqlite) {
        // SQLite's driver describes a column by the storage class its type
        // name suggests (DECIMAL as text, NUMERIC as a double, NVARCHAR(150)
        // and NTEXT alike); the declaration, read as the SQLite client reads
        // it, gives the kind, size and scale. It names a column's label as
        // its base column, also where that is an alias: a label that names
        // no column of the table, or one declared otherwise than the column
        // it stands for, has no base column to be written to.
        options.correctColumns = [&catalog](std::vector<ColumnDescription> &columns, const QStringList &typeNames) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                ColumnDescription &c = columns[i];
                if (c.baseTable.isEmpty() || c.baseColumn.isEmpty())
                    continue;
                const std::optional<QByteArray> found = catalog.declaredType(c.baseSchema, c.baseTable, c.baseColumn);
                const QByteArray declaration = found ? found->trimmed() : QByteArray();
                const QString name = QString::fromUtf8(declaration).section(u'(', 0, 0).trimmed();
                if (!found || (!declaration.isEmpty() && name.compare(typeNames[int(i)].trimmed(), Qt::CaseInsensitive) != 0)) {
                    c.baseSchema.clear();
                    c.baseTable.clear();
                    c.baseColumn.clear();
                    c.updatable = c.updatabilityUnknown = false;
                    continue;
                }
                if (declaration.isEmpty())
                    continue; // declared without a type: as the driver reads the values
                const DeclaredType t = declaredType(declaration, c.name);
                c.kind = t.kind;
                c.size = t.size;
                c.precision = t.precision;
                c.scale = t.scale;
                c.fixedLength = t.fixedLength;
                // INTEGER PRIMARY KEY names the rowid, which SQLite numbers.
                const QStringList &key = catalog.primaryKey(c.baseSchema, c.baseTable);
                if (declaration.compare("INTEGER", Qt::CaseInsensitive) == 0 && key.size() == 1
                    && key.front().compare(c.baseColumn, Qt::CaseInsensitive) == 0)
                    c.autoIncrement = true;
            }
        };
    }
    return readOdbcResult(statement, options);
}

void OdbcClient::prepare(const OdbcStatement &statement, const QString &text) const
{
    if (textAsUtf8_) {
        QByteArray utf8 = text.toUtf8();
        statement.check(api_->SQLPrepare(statement.handle(), reinterpret_cast<SQLCHAR *>(utf8.data()),
                                         SQLINTEGER(utf8.size())));
    } else {
        statement.check(api_->SQLPrepareW(statement.handle(), const_cast<SQLWCHAR *>(wide(text)), SQL_NTS));
    }
}

namespace {

// Manual commit for one write: rolled back unless committed, and the
// connection back in auto-commit either way. When the driver can't end the
// transaction, `stuck` runs: a transaction left open would swallow every
// later write and hold its locks.
class Transaction
{
public:
    Transaction(const OdbcDriverManager &api, SQLHDBC dbc, std::function<void()> stuck)
        : api_(api), dbc_(dbc), stuck_(std::move(stuck))
    {
        check(api_.SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    }
    ~Transaction()
    {
        bool ended = committed_ || SQL_SUCCEEDED(api_.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK));
        ended = SQL_SUCCEEDED(api_.SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT,
                                                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0))
            && ended;
        if (!ended)
            stuck_();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        check(api_.SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT));
        committed_ = true;
    }

private:
    void check(SQLRETURN rc) const
    {
        if (!SQL_SUCCEEDED(rc))
            throw odbcError(api_, SQL_HANDLE_DBC, dbc_, rc);
    }

    const OdbcDriverManager &api_;
    SQLHDBC dbc_;
    std::function<void()> stuck_;
    bool committed_ = false;
};

// What a batch that selects its own count gave: the count, and how many
// rows its read-back found (-1: none was read).
struct CountedResults
{
    std::optional<qint64> count;
    qint64 readBack = -1;
};

using ReadRow = std::function<qint64(const OdbcStatement &)>;

// The first row's first column of the current result, a whole number.
std::optional<qint64> selectedCount(const OdbcStatement &statement)
{
    const OdbcDriverManager &api = statement.api();
    if (statement.check(api.SQLFetch(statement.handle())) == SQL_NO_DATA)
        return std::nullopt;
    SQLBIGINT count = 0;
    SQLLEN ind = 0;
    statement.check(api.SQLGetData(statement.handle(), 1, SQL_C_SBIGINT, &count, sizeof count, &ind));
    if (ind == SQL_NULL_DATA)
        return std::nullopt;
    return qint64(count);
}

// Walks every result of the batch: the count is the first result with
// columns (a trigger's counts before it are not the statement's, and the
// drivers' own counts for a batch can be -1), the row read back the next
// one. Every result is taken off before the commit, which a connection
// still busy with results would refuse.
CountedResults readCountedResults(const OdbcStatement &statement, SQLRETURN executed, const ReadRow &readBack)
{
    const OdbcDriverManager &api = statement.api();
    const SQLHSTMT h = statement.handle();
    CountedResults results;
    // No data from the execution: a first result that touched no row; the
    // batch's other results follow it all the same.
    bool current = executed != SQL_NO_DATA;
    for (;;) {
        SQLSMALLINT columns = 0;
        if (current)
            statement.check(api.SQLNumResultCols(h, &columns));
        if (columns > 0 && !results.count) {
            results.count = selectedCount(statement);
        } else if (columns > 0 && readBack) {
            results.readBack = readBack(statement);
            // Reading it closed the cursor, and with it the rest of the batch.
            return results;
        }
        if (statement.check(api.SQLMoreResults(h)) == SQL_NO_DATA)
            return results;
        current = true;
    }
}

} // namespace

std::vector<Value> OdbcClient::runWriteRow(const std::vector<ColumnDescription> &columns, const RowWrite &write)
{
    if (!dbc_)
        throw EDatabaseError(messages::NotConnected);
    const std::vector<OdbcRowWrite> plans =
        OdbcRowWrite::makeEach(family_, columns, write, [this](const QString &name) { return quoteIdentifier(name); });
    const bool asStored = family_ == OdbcDriverFamily::Sqlite;
    std::vector<Value> row = write.kind == RowWrite::Kind::Delete ? write.original : write.values;
    // The row a statement gives, its columns read as the result's own were,
    // fills the table's columns of `into`; returns the rows it gave.
    auto readBack = [&](const OdbcStatement &statement, const RowWriteSql &sql, std::vector<Value> &into) {
        OdbcReadOptions options = readOptions_;
        options.correctColumns = [&](std::vector<ColumnDescription> &read, const QStringList &) {
            for (std::size_t k = 0; k < sql.tableColumns.size() && k < read.size(); ++k) {
                const ColumnDescription &c = columns[sql.tableColumns[k]];
                read[k].kind = c.kind;
                read[k].size = c.size;
                read[k].precision = c.precision;
                read[k].scale = c.scale;
            }
        };
        const auto stored = readOdbcResult(statement, options);
        if (stored->rows.idCount() > 0)
            for (std::size_t k = 0; k < sql.tableColumns.size() && k < stored->columns.size(); ++k)
                into[sql.tableColumns[k]] = stored->rows.value(0, int(k));
        return qint64(stored->rows.idCount());
    };
    auto run = [&](const OdbcStatement &statement, const QString &text, const std::vector<Value> &values,
                   const std::vector<int> &valueColumns) {
        statement.check(api_->SQLSetStmtAttrW(statement.handle(), SQL_ATTR_QUERY_TIMEOUT,
                                              reinterpret_cast<SQLPOINTER>(SQLULEN(queryTimeoutSeconds_)), 0));
        prepare(statement, text);
        OdbcParameters parameters(statement, asStored, sqlServer());
        for (std::size_t i = 0; i < values.size(); ++i)
            parameters.bind(values[i], columns[valueColumns[i]]);
        return statement.check(api_->SQLExecute(statement.handle()));
    };
    // One statement with its read-back; the rows it affected.
    auto writeOne = [&](const OdbcRowWrite &plan) -> qint64 {
        OdbcStatement statement(*api_, dbc_);
        const SQLRETURN executed = run(statement, plan.statement, plan.parameters, plan.parameterColumns);
        if (plan.countSelected) {
            const ReadRow readRow = [&](const OdbcStatement &s) { return readBack(s, plan.sql, row); };
            const CountedResults results = readCountedResults(
                statement, executed, plan.readBack == OdbcRowWrite::ReadBack::NextResult ? readRow : ReadRow());
            if (!results.count)
                throw EDatabaseError(QStringLiteral("Der Server hat nicht gemeldet, wie viele Zeilen der Tabelle '%1' "
                                                    "betroffen sind. Es wurde nichts geändert")
                                         .arg(plan.sql.table));
            if (*results.count == 1 && write.kind == RowWrite::Kind::Insert
                && plan.readBack == OdbcRowWrite::ReadBack::NextResult && results.readBack == 0)
                throw EDatabaseError(OdbcRowWrite::newRowNotFoundMessage(plan.sql.table));
            return *results.count;
        }
        // No data: a searched statement that found no row, and then has no
        // result to read either.
        const bool found = executed != SQL_NO_DATA;
        qint64 affected = 0;
        if (found && plan.readBack == OdbcRowWrite::ReadBack::Returned) {
            affected = readBack(statement, plan.sql, row);
        } else if (found) {
            SQLLEN count = 0;
            statement.check(api_->SQLRowCount(statement.handle(), &count));
            affected = count;
        }
        if (affected == 1 && plan.readBack == OdbcRowWrite::ReadBack::Separate) {
            OdbcStatement again(*api_, dbc_);
            run(again, plan.readBackQuery, plan.readBackParameters, plan.readBackParameterColumns);
            readBack(again, plan.sql, row);
        }
        return affected;
    };

    {
        // Closing ends the transaction on the server whatever the driver said.
        Transaction transaction(*api_, dbc_, [this] {
            close();
            lost_ = true;
        });
        bool missed = false;
        for (const OdbcRowWrite &plan : plans) {
            const qint64 affected = writeOne(plan);
            if (affected == 0 && write.kind != RowWrite::Kind::Insert) {
                missed = true;
                break;
            }
            if (affected != 1)
                throw EDatabaseError(RowWriteSql::notOneRowMessage(write.kind, affected, plan.sql.table));
        }
        if (!missed) {
            transaction.commit();
            return row;
        }
    }

    // Someone else changed or deleted the row: nothing stays written (the
    // transaction is rolled back), and the row is read again as it is now.
    const QString message = RowWriteSql::notOneRowMessage(write.kind, 0, plans.front().sql.table);
    if (!dbc_)
        throw EDatabaseError(message);
    std::vector<Value> current = write.original;
    for (const OdbcRowWrite &plan : plans) {
        const RowWriteSql again = RowWriteSql::reread(columns, write, plan.sql);
        if (again.text.isEmpty())
            throw ERowConflict(message, std::nullopt, false);
        OdbcStatement statement(*api_, dbc_);
        run(statement, again.text, again.parameters, again.parameterColumns);
        if (readBack(statement, again, current) == 0)
            throw ERowConflict(message, std::nullopt, true);
    }
    throw ERowConflict(message, std::move(current), true);
}

QString OdbcClient::quoteIdentifier(const QString &name) const
{
    if (quote_.isEmpty())
        return name;
    QString quoted = name;
    quoted.replace(quote_, quote_ + quote_);
    return quote_ + quoted + quote_;
}
