#include "data/sqlite/SqliteClient.h"

#include "data/client/ConnectionString.h"
#include "data/client/DecimalText.h"
#include "data/client/DeclaredType.h"
#include "data/client/ExactDecimal.h"
#include "data/client/Exception.h"
#include "data/client/Messages.h"
#include "data/client/ProviderMessage.h"
#include "data/client/RowConflict.h"
#include "data/client/RowWriteSql.h"
#include "data/sqlite/Latin1GeneralCollation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace {

struct Finalize
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// SQLite says "no such table" with its general error code only: where a
// name that the statement reads from (after FROM or JOIN) is no table or
// view of the file, the failure is told by the standard state for a missing
// object.
EDatabaseError missingObject(sqlite3 *db, const char *sql, EDatabaseError error)
{
    if (error.nativeCode() != SQLITE_ERROR)
        return error;
    static const QRegularExpression source(QStringLiteral("\\b(?:from|join)\\s+([\\w.\"\\[\\]`]+)"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select count(*) from main.sqlite_schema where type in ('table', 'view') and name = ?1 "
                           "collate nocase",
                           -1, &raw, nullptr)
        != SQLITE_OK)
        return error;
    Statement st(raw);
    for (const QRegularExpressionMatch &m : source.globalMatch(QString::fromUtf8(sql))) {
        QString name = m.captured(1).section(u'.', -1);
        name.remove(u'"').remove(u'[').remove(u']').remove(u'`');
        if (name.isEmpty())
            continue;
        sqlite3_reset(raw);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(raw, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) == 0)
            return EDatabaseError(error.message(), QStringLiteral("42S02"), error.nativeCode());
    }
    return error;
}

// A lock another connection holds is waited for as long as a statement may run.
int lockWaitMs(int commandTimeoutSeconds)
{
    return commandTimeoutSeconds > 0 ? commandTimeoutSeconds * 1000 : std::numeric_limits<int>::max();
}

EDatabaseError sqliteError(sqlite3 *db)
{
    return EDatabaseError(providerMessage(text(sqlite3_errmsg(db))), {}, sqlite3_extended_errcode(db));
}

// Watches one execution; SQLite asks it every so many virtual machine steps
// whether to go on. The command time-out limits each wait for the
// database, for the first row and then from one row to the next, not the
// whole read: a long list that comes in steadily is read whole. Meanwhile
// the read tick hears how many rows have come, at most every TickMs.
class Watch
{
public:
    Watch(sqlite3 *db, int seconds, DatabaseClient::ReadTick tick)
        : db_(db), seconds_(seconds), limitMs_(qint64(seconds) * 1000), tick_(std::move(tick))
    {
        if (limitMs_ <= 0 && !tick_)
            return;
        clock_.start();
        sqlite3_progress_handler(db_, 1000, &Watch::check, this);
    }
    ~Watch()
    {
        if (clock_.isValid())
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // The step loop counts each row that came.
    void rowCame() { ++rows_; }
    bool passed() const { return passed_; }
    // Why the last call failed: the time that ran out, else SQLite's own words.
    EDatabaseError error() const
    {
        if (passed_)
            return EDatabaseError(messages::CommandTimedOut.arg(seconds_));
        return sqliteError(db_);
    }

private:
    static constexpr qint64 TickMs = 40;

    static int check(void *self)
    {
        auto *w = static_cast<Watch *>(self);
        const qint64 now = w->clock_.elapsed();
        if (w->rows_ != w->rowsSeen_) {
            w->rowsSeen_ = w->rows_;
            w->waitingSince_ = now;
        } else if (w->limitMs_ > 0 && now - w->waitingSince_ > w->limitMs_) {
            w->passed_ = true;
            return 1;
        }
        if (w->tick_ && now - w->tickedAt_ >= TickMs) {
            w->tickedAt_ = now;
            w->tick_(w->rows_);
        }
        return 0;
    }

    sqlite3 *db_;
    int seconds_;
    qint64 limitMs_;
    DatabaseClient::ReadTick tick_;
    QElapsedTimer clock_;
    qint64 rows_ = 0;
    qint64 rowsSeen_ = 0;
    qint64 waitingSince_ = 0;
    qint64 tickedAt_ = 0;
    bool passed_ = false;
};

// What the connection knows of the base tables of one result.
class BaseTables
{
public:
    explicit BaseTables(sqlite3 *db) : db_(db) {}

    struct Table
    {
        std::map<QByteArray, bool> generated; // lower-case column name → computed
        int primaryKeyColumns = 0;
        bool hasRowid = true;
    };

    const Table &table(const char *schema, const char *name)
    {
        const auto key = std::make_pair(QByteArray(schema), QByteArray(name));
        auto it = tables_.find(key);
        if (it == tables_.end())
            it = tables_.emplace(key, load(schema, name)).first;
        return it->second;
    }

private:
    Table load(const char *schema, const char *name)
    {
        Table t;
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db_, "select name, pk, hidden from pragma_table_xinfo(?1, ?2)", -1, &raw, nullptr)
            != SQLITE_OK)
            throw sqliteError(db_);
        Statement st(raw);
        sqlite3_bind_text(raw, 1, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(raw, 2, schema, -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const auto column = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0))).toLower();
            const int hidden = sqlite3_column_int(raw, 2);
            t.generated[column] = hidden == 2 || hidden == 3;
            if (sqlite3_column_int(raw, 1) > 0)
                ++t.primaryKeyColumns;
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(db_);
        // A WITHOUT ROWID table has no rowid to ask about.
        t.hasRowid = sqlite3_table_column_metadata(db_, schema, name, "rowid", nullptr, nullptr, nullptr,
                                                   nullptr, nullptr)
            == SQLITE_OK;
        return t;
    }

    sqlite3 *db_;
    std::map<std::pair<QByteArray, QByteArray>, Table> tables_;
};

// How the cells of one column go into the row store.
enum class Reading : quint8 {
    AsStored,
    Decimal,    // numbers as decimal text of the column's scale
    Expression, // as stored; the kind follows from the first value that is not NULL
};

struct ColumnReading
{
    Reading reading = Reading::AsStored;
    int firstType = SQLITE_NULL; // Expression: storage class of the first value
    qsizetype longest = 0;       // Expression: most characters or bytes seen
};

void takeType(ColumnDescription &c, const DeclaredType &t)
{
    c.kind = t.kind;
    c.size = t.size;
    c.precision = t.precision;
    c.scale = t.scale;
    c.fixedLength = t.fixedLength;
}

// Described as a column declared for what it holds.
void describeExpression(ColumnDescription &c, const ColumnReading &r)
{
    const int size = int(std::max<qsizetype>(1, r.longest));
    DeclaredType t;
    switch (r.firstType) {
    case SQLITE_INTEGER: t = declaredType("BIGINT", c.name); break;
    case SQLITE_FLOAT: t = declaredType("FLOAT", c.name); break;
    case SQLITE_BLOB: t = declaredType(QByteArray("VARBINARY(") + QByteArray::number(size) + ')', c.name); break;
    default: t = declaredType(QByteArray("NVARCHAR(") + QByteArray::number(size) + ')', c.name);
    }
    takeType(c, t);
}

qsizetype characters(const unsigned char *utf8, int bytes)
{
    qsizetype n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (utf8[i] & 0xC0) != 0x80;
    return n;
}

void putStored(RowStore &rows, sqlite3_stmt *st, int i, int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        rows.putInteger(sqlite3_column_int64(st, i));
        break;
    case SQLITE_FLOAT:
        rows.putReal(sqlite3_column_double(st, i));
        break;
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        rows.putText(p, sqlite3_column_bytes(st, i));
        break;
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        rows.putBlob(p, sqlite3_column_bytes(st, i));
        break;
    }
    default:
        rows.putNull();
    }
}

std::vector<ColumnDescription> describeColumns(sqlite3 *db, sqlite3_stmt *st, std::vector<ColumnReading> &readings)
{
    const int n = sqlite3_column_count(st);
    std::vector<ColumnDescription> columns(n);
    readings.assign(n, {});
    BaseTables tables(db);
    for (int i = 0; i < n; ++i) {
        ColumnDescription &c = columns[i];
        c.name = text(sqlite3_column_name(st, i));
        const char *declaration = sqlite3_column_decltype(st, i);
        const DeclaredType type = declaredType(declaration ? QByteArrayView(declaration) : QByteArrayView(), c.name);
        takeType(c, type);
        if (type.kind == ColumnKind::Empty)
            readings[i].reading = Reading::Expression;
        else if (isDecimalKind(type.kind))
            readings[i].reading = Reading::Decimal;

        const char *schema = sqlite3_column_database_name(st, i);
        const char *table = sqlite3_column_table_name(st, i);
        const char *origin = sqlite3_column_origin_name(st, i);
        if (!schema || !table || !origin)
            continue; // an expression: neither base column nor updatable
        c.baseSchema = text(schema);
        c.baseTable = text(table);
        c.baseColumn = text(origin);
        const BaseTables::Table &info = tables.table(schema, table);
        const auto generated = info.generated.find(QByteArray(origin).toLower());
        c.updatable = generated == info.generated.end() || !generated->second;
        const char *baseDeclaration = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        if (sqlite3_table_column_metadata(db, schema, table, origin, &baseDeclaration, nullptr, &notNull,
                                          &primaryKey, &autoIncrement)
            == SQLITE_OK) {
            c.primaryKey = primaryKey != 0;
            // INTEGER PRIMARY KEY names the rowid, which SQLite numbers itself;
            // INT PRIMARY KEY does not.
            const bool rowidAlias = primaryKey && info.primaryKeyColumns == 1 && info.hasRowid && baseDeclaration
                && qstricmp(baseDeclaration, "INTEGER") == 0;
            c.autoIncrement = autoIncrement || rowidAlias;
        }
    }
    return columns;
}

template <class Failure>
std::unique_ptr<ResultSet> readResult(sqlite3 *db, sqlite3_stmt *st, Watch &watch, const Failure &failure)
{
    std::vector<ColumnReading> readings;
    auto result = std::make_unique<ResultSet>(describeColumns(db, st, readings));
    const int n = int(readings.size());
    RowStore &rows = result->rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        watch.rowCame();
        for (int i = 0; i < n; ++i) {
            const int type = sqlite3_column_type(st, i);
            ColumnReading &r = readings[i];
            if (r.reading == Reading::Decimal) {
                const int scale = result->columns[i].scale;
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                    const QByteArray digits = type == SQLITE_INTEGER
                        ? decimalText(sqlite3_column_int64(st, i), scale)
                        : decimalText(sqlite3_column_double(st, i), scale);
                    rows.putText(digits.constData(), digits.size());
                    continue;
                }
            } else if (r.reading == Reading::Expression && type != SQLITE_NULL) {
                if (r.firstType == SQLITE_NULL)
                    r.firstType = type;
                if (type == SQLITE_TEXT)
                    r.longest = std::max(r.longest, characters(sqlite3_column_text(st, i), sqlite3_column_bytes(st, i)));
                else if (type == SQLITE_BLOB)
                    r.longest = std::max<qsizetype>(r.longest, sqlite3_column_bytes(st, i));
            }
            putStored(rows, st, i, type);
        }
        rows.finishRow();
    }
    if (rc != SQLITE_DONE)
        throw failure();
    for (int i = 0; i < n; ++i)
        if (readings[i].reading == Reading::Expression)
            describeExpression(result->columns[i], readings[i]);
    result->rowsMayChange = sqlite3_db_readonly(db, "main") == 0;
    return result;
}

} // namespace

SqliteClient::SqliteClient(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

SqliteClient::~SqliteClient() { close(); }

QString SqliteClient::databaseFile(const QString &catalog) const
{
    if (QDir::fromNativeSeparators(catalog).contains(u'/'))
        return catalog;
    return QDir(dataFolder_).filePath(catalog + QStringLiteral(".sqlite"));
}

void SqliteClient::connect(const QString &connectionString)
{
    close();
    const QString catalog = ConnectionString(connectionString).value(QStringLiteral("Initial Catalog"));
    if (catalog.isEmpty())
        throw EDatabaseError(QStringLiteral("Die Verbindung nennt keine Datenbank (Initial Catalog)"));
    const QString file = databaseFile(catalog);
    // Opening never creates the file: a catalog that is not there is an error.
    if (!QFileInfo(file).isFile())
        throw EDatabaseError(
            QStringLiteral("Die Datenbankdatei '%1' wurde nicht gefunden").arg(QDir::toNativeSeparators(file)));

    // One thread uses a connection at a time, so SQLite need not lock it
    // for every value read (a tenth of the time a large list takes).
    sqlite3 *db = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [db]() {
        EDatabaseError error = sqliteError(db);
        sqlite3_close(db);
        return error;
    };
    if (rc != SQLITE_OK)
        throw fail();
    sqlite3_busy_timeout(db, lockWaitMs(commandTimeoutSeconds_));
    registerLatin1GeneralCollation(db);
    // Reading pages through the memory map instead of copying them in halves
    // the time a large list takes to open in name order.
    sqlite3_exec(db, "pragma mmap_size = 1073741824", nullptr, nullptr, nullptr);

    // Reading the schema shows whether the file is a database at all.
    if (sqlite3_exec(db, "select count(*) from main.sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw fail();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "attach database ?1 as dbo", -1, &raw, nullptr) != SQLITE_OK)
        throw fail();
    Statement attach(raw);
    sqlite3_bind_text(raw, 1, sqlite3_db_filename(db, "main"), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE) {
        attach.reset();
        throw fail();
    }
    db_ = db;
}

void SqliteClient::setCommandTimeout(int seconds)
{
    commandTimeoutSeconds_ = seconds;
    if (db_)
        sqlite3_busy_timeout(db_, lockWaitMs(seconds));
}

void SqliteClient::close()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteClient::isConnected() const { return db_ != nullptr; }

std::unique_ptr<ResultSet> SqliteClient::execute(const QString &commandText)
{
    if (!db_)
        throw EDatabaseError(messages::ConnectionClosed);
    const QByteArray sql = commandText.toUtf8();
    const char *tail = sql.constData();
    const char *const end = tail + sql.size();
    Watch watch(db_, commandTimeoutSeconds_, readTick());
    auto failure = [&]() { return watch.error(); };

    while (tail < end) {
        sqlite3_stmt *raw = nullptr;
        const char *const statement = tail;
        if (sqlite3_prepare_v2(db_, statement, int(end - statement), &raw, &tail) != SQLITE_OK)
            throw missingObject(db_, statement, failure());
        if (!raw)
            continue; // only blanks or a comment
        Statement st(raw);
        if (sqlite3_column_count(raw) > 0)
            return readResult(db_, raw, watch, failure);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            watch.rowCame();
        if (rc != SQLITE_DONE)
            throw failure();
    }
    return nullptr;
}

namespace {

QString quoteName(const QString &name)
{
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

void bindValue(sqlite3_stmt *st, int i, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: sqlite3_bind_null(st, i); break;
    case Value::Type::Integer: sqlite3_bind_int64(st, i, v.toInteger()); break;
    case Value::Type::Real: sqlite3_bind_double(st, i, v.toReal()); break;
    case Value::Type::Text:
        sqlite3_bind_text64(st, i, v.bytes().constData(), sqlite3_uint64(v.bytes().size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
    case Value::Type::Blob:
        sqlite3_bind_blob64(st, i, v.bytes().constData(), sqlite3_uint64(v.bytes().size()), SQLITE_TRANSIENT);
        break;
    }
}

// Decimal text as SQLite would store the number it writes: a whole number
// as an integer (through a double it would lose digits beyond 2^53), else
// the double that the text reads as.
Value nativeDecimal(const Value &v)
{
    if (v.type() != Value::Type::Text)
        return v;
    const std::optional<DecimalNumber> number = readDecimal(v.bytes());
    if (!number)
        return v;
    return number->whole ? Value::integer(number->integer) : Value::real(number->real);
}

// A cell read back, as execute reads it for the same column.
Value readBack(sqlite3_stmt *st, int i, const ColumnDescription &c)
{
    const int type = sqlite3_column_type(st, i);
    const bool decimal = isDecimalKind(c.kind);
    switch (type) {
    case SQLITE_INTEGER:
        return decimal ? Value::utf8(decimalText(sqlite3_column_int64(st, i), c.scale))
                       : Value::integer(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT:
        return decimal ? Value::utf8(decimalText(sqlite3_column_double(st, i), c.scale))
                       : Value::real(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Value::utf8(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                      sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return Value::blob(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return {};
    }
}

} // namespace

std::vector<Value> SqliteClient::writeRow(const std::vector<ColumnDescription> &columns, const RowWrite &write)
{
    if (!db_)
        throw EDatabaseError(messages::ConnectionClosed);
    // dbo is the main file attached a second time: write through main.
    std::vector<ColumnDescription> base = columns;
    for (ColumnDescription &c : base)
        if (c.baseSchema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            c.baseSchema = QStringLiteral("main");
    // Text is found again byte for byte: under a column's case-insensitive
    // collation another user's change of case (or of ß to ss) would pass
    // for no change and be overwritten. A key keeps its collation, under
    // which its index finds the row.
    const std::vector<RowWriteSql> statements = RowWriteSql::makeEach(
        base, write, quoteName, [](const ColumnDescription &) { return true; },
        [](const ColumnDescription &c, const QString &name) {
            return name
                + (isTextKind(c.kind) && !c.primaryKey ? QStringLiteral(" = ? COLLATE BINARY")
                                                       : QStringLiteral(" = ?"));
        });
    const bool deleting = write.kind == RowWrite::Kind::Delete;
    // Triggers run inside the statements: the limit holds for all of it.
    Watch watch(db_, commandTimeoutSeconds_, {});

    auto prepare = [&](const QString &statement) {
        sqlite3_stmt *raw = nullptr;
        const QByteArray utf8 = statement.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
            throw watch.error();
        return Statement(raw);
    };
    auto bind = [&](sqlite3_stmt *st, const RowWriteSql &sql) {
        for (std::size_t i = 0; i < sql.parameters.size(); ++i) {
            const ColumnDescription &column = columns[sql.parameterColumns[i]];
            const bool decimal = isDecimalKind(column.kind);
            if (decimal && sql.parameters[i].type() == Value::Type::Text)
                checkSqliteHoldsExactly(sql.parameters[i].bytes(), column.name, SqliteReadBack::Shortest);
            bindValue(st, int(i) + 1, decimal ? nativeDecimal(sql.parameters[i]) : sql.parameters[i]);
        }
    };
    // Runs st; the first row it gives fills the table's columns of `into`.
    auto step = [&](sqlite3_stmt *st, const RowWriteSql &sql, std::vector<Value> *into) {
        qint64 rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (rows++ == 0 && into)
                for (std::size_t k = 0; k < sql.tableColumns.size(); ++k)
                    (*into)[sql.tableColumns[k]] = readBack(st, int(k), columns[sql.tableColumns[k]]);
        if (rc != SQLITE_DONE)
            throw watch.error();
        return rows;
    };

    std::vector<Value> row = deleting ? write.original : write.values;
    // One statement; the rows it affected. What it wrote is read back into `row`.
    auto writeOne = [&](const RowWriteSql &sql) {
        const QStringList names(sql.tableColumnNames.begin(), sql.tableColumnNames.end());
        // The rowid finds the row again after AFTER triggers have run.
        const bool hasRowid = sqlite3_table_column_metadata(db_, sql.schema.toUtf8().constData(),
                                                            sql.table.toUtf8().constData(), "rowid", nullptr,
                                                            nullptr, nullptr, nullptr, nullptr)
            == SQLITE_OK;
        QString text = sql.text;
        if (!deleting)
            text += QStringLiteral(" RETURNING ") + (hasRowid ? QStringLiteral("rowid") : names.join(u", "));
        Statement st = prepare(text);
        bind(st.get(), sql);
        qint64 affected = 0;
        qint64 rowid = 0;
        if (deleting) {
            step(st.get(), sql, nullptr);
            affected = sqlite3_changes64(db_);
        } else if (hasRowid) {
            int rc;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
                if (affected++ == 0)
                    rowid = sqlite3_column_int64(st.get(), 0);
            if (rc != SQLITE_DONE)
                throw watch.error();
        } else {
            affected = step(st.get(), sql, &row);
        }
        if (affected == 1 && hasRowid && !deleting && !names.isEmpty()) {
            Statement again = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(u", "), sql.target));
            sqlite3_bind_int64(again.get(), 1, rowid);
            step(again.get(), sql, &row);
        }
        return affected;
    };

    if (sqlite3_exec(db_, "SAVEPOINT zelm_row", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(db_);
    auto rollBack = [this] {
        sqlite3_exec(db_, "ROLLBACK TO zelm_row", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE zelm_row", nullptr, nullptr, nullptr);
        // A RELEASE refused while another connection reads leaves the
        // transaction open, and with it the write lock: every later write
        // would vanish into it and other programs stay locked out.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    bool missed = false;
    try {
        for (const RowWriteSql &sql : statements) {
            const qint64 affected = writeOne(sql);
            if (affected == 0 && write.kind != RowWrite::Kind::Insert) {
                missed = true;
                break;
            }
            if (affected != 1)
                throw EDatabaseError(RowWriteSql::notOneRowMessage(write.kind, affected, sql.table));
        }
        if (!missed && sqlite3_exec(db_, "RELEASE zelm_row", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw sqliteError(db_);
    } catch (...) {
        rollBack();
        throw;
    }
    if (!missed)
        return row;

    // Someone else changed or deleted the row: nothing stays written, and
    // the row is read again as it is now.
    rollBack();
    const QString message = RowWriteSql::notOneRowMessage(write.kind, 0, statements.front().table);
    std::vector<Value> current = write.original;
    for (const RowWriteSql &sql : statements) {
        const RowWriteSql again = RowWriteSql::reread(base, write, sql);
        if (again.text.isEmpty())
            throw ERowConflict(message, std::nullopt, false);
        Statement st = prepare(again.text);
        bind(st.get(), again);
        if (step(st.get(), again, &current) == 0)
            throw ERowConflict(message, std::nullopt, true);
    }
    throw ERowConflict(message, std::move(current), true);
}
