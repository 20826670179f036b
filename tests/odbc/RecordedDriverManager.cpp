// A driver manager that plays recorded results, for what only a server the
// tests cannot run would show: SQL Server's sequences of results and counts.
#include "tests/odbc/RecordedDriverManager.h"

#include "data/odbc/OdbcApi.h"

#include <QString>

#include <cstring>
#include <deque>
#include <memory>

namespace {

// Answers the client's ODBC calls from a Recording that the test fills beforehand. An execution
// moves the front RecordedExecution into its Statement, and the calls for columns, counts, rows
// and further results then read that copy. A statement stays pending until SQLMoreResults runs
// past its last result or SQLFreeStmt closes it. SQLEndTran refuses to end a transaction while a
// statement of the connection is pending, which is how a test sees results left untaken.
// Recording, log and driver listing are global to the module, so they carry over from one client
// to the next.
struct Statement;

// Knows its statements so that SQLEndTran can look for pending ones, but doesn't own them. Free
// each statement before its connection, as SQLFreeHandle reaches the list through the statement's
// pointer.
struct Connection
{
    std::vector<Statement *> statements;
    std::string diagnostic;
};

// What SQLBindCol was given for one column. The pointers are the client's and are written by later
// SQLFetch calls, so they must stay valid until SQL_UNBIND or a new binding. A null buffer means
// not bound, as resize leaves columns 1 and 2 when column 3 is bound first.
struct Binding
{
    SQLSMALLINT cType = 0;
    char *buffer = nullptr;
    SQLLEN room = 0;
    SQLLEN *indicator = nullptr;
};

struct Statement
{
    Connection *connection = nullptr;
    std::string text;
    // A copy of the recorded entry, which execute erases; current() points into it, so its
    // pointers end with the next execution.
    RecordedExecution execution;
    std::size_t result = 0;  // the current result
    bool pending = false;    // results not yet taken off
    std::size_t nextRow = 0; // of the current result
    std::size_t row = 0;     // the row SQLGetData reads
    std::vector<bool> read;  // columns of that row read whole by SQLGetData
    SQLULEN arraySize = 1;
    SQLUSMALLINT *status = nullptr;
    SQLULEN *fetched = nullptr;
    std::vector<Binding> bindings;
    std::string diagnostic;
};

Recording recording;
int environment;
bool listed;

// The result that the column, count and row calls read, or null when none is pending. Reading the
// last row doesn't make it null; only moving on or closing does.
const RecordedResult *current(const Statement *s)
{
    return s->pending && s->result < s->execution.results.size() ? &s->execution.results[s->result] : nullptr;
}

// Room is in characters and includes the terminator, while the length reported is that of the
// whole text. Ten characters into a room of 6 give 5 and a zero, with length 10, so the caller can
// tell that text was cut.
void copyWide(SQLWCHAR *out, SQLSMALLINT room, const QString &text, SQLSMALLINT *length)
{
    const qsizetype n = std::min<qsizetype>(text.size(), room > 0 ? room - 1 : 0);
    if (room > 0) {
        std::memcpy(out, text.utf16(), std::size_t(n) * sizeof(SQLWCHAR));
        out[n] = 0;
    }
    if (length)
        *length = SQLSMALLINT(text.size());
}

// One cell in the C type asked for; the bytes it takes, or SQL_NULL_DATA.
SQLLEN convert(const std::optional<std::string> &cell, SQLSMALLINT cType, char *out, SQLLEN room)
{
    // The buffer stays untouched for NULL; only the indicator tells it from a value.
    if (!cell)
        return SQL_NULL_DATA;
    switch (cType) {
    case SQL_C_SBIGINT: {
        // The cell must hold a number as text, since std::stoll throws on anything else; so do
        // std::stol and std::stod below.
        const SQLBIGINT v = std::stoll(*cell);
        std::memcpy(out, &v, sizeof v);
        return sizeof v;
    }
    case SQL_C_LONG: case SQL_C_SLONG: {
        const SQLINTEGER v = SQLINTEGER(std::stol(*cell));
        std::memcpy(out, &v, sizeof v);
        return sizeof v;
    }
    case SQL_C_DOUBLE: {
        const SQLDOUBLE v = std::stod(*cell);
        std::memcpy(out, &v, sizeof v);
        return sizeof v;
    }
    case SQL_C_WCHAR: {
        const QString text = QString::fromStdString(*cell);
        const SQLLEN bytes = SQLLEN(text.size()) * SQLLEN(sizeof(SQLWCHAR));
        // Room is in bytes here, and one character is kept back for the terminator. "Neu" takes 6
        // bytes: with a room of 6, 4 are copied, the zero follows, and 6 is returned as the full
        // size.
        const SQLLEN fits = std::min<SQLLEN>(bytes, std::max<SQLLEN>(0, room - SQLLEN(sizeof(SQLWCHAR))));
        std::memcpy(out, text.utf16(), std::size_t(fits));
        if (room >= SQLLEN(sizeof(SQLWCHAR)))
            std::memset(out + fits, 0, sizeof(SQLWCHAR));
        return bytes;
    }
    default: { // SQL_C_CHAR, SQL_C_BINARY
        const SQLLEN bytes = SQLLEN(cell->size());
        // Only SQL_C_CHAR gives up a byte for the terminator: 4 bytes in a room of 4 arrive whole
        // as SQL_C_BINARY, but as 3 and a zero as SQL_C_CHAR.
        const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
        const SQLLEN fits = std::min<SQLLEN>(bytes, std::max<SQLLEN>(0, room - terminator));
        std::memcpy(out, cell->data(), std::size_t(fits));
        if (terminator && room > 0)
            out[fits] = 0;
        return bytes;
    }
    }
}

// One pending statement is enough to block the whole connection, whichever statement the client is
// working with.
bool busy(const Connection *c)
{
    for (const Statement *s : c->statements)
        if (s->pending)
            return true;
    return false;
}

SQLRETURN execute(Statement *s)
{
    // Logged before the check, so an execution with nothing recorded for it shows in the log too.
    recording.log.push_back("execute");
    if (recording.executions.empty()) {
        s->diagnostic = "[Recorded]Keine Ausführung aufgezeichnet: " + s->text;
        return SQL_ERROR;
    }
    // Executions are used up in order, one for each call, whichever statement or connection makes
    // it. The recording must therefore list them in the order the client executes.
    s->execution = recording.executions.front();
    recording.executions.erase(recording.executions.begin());
    s->result = 0;
    s->nextRow = 0;
    // Depends on the results alone, not on the return code: an execution that returns SQL_NO_DATA
    // for a first count of 0 still has its results to be taken. One recorded without results
    // leaves the connection free at once.
    s->pending = !s->execution.results.empty();
    return s->execution.returns;
}

} // namespace

extern "C" {

Recording *zelmRecording()
{
    return &recording;
}

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE parent, SQLHANDLE *out)
{
    switch (type) {
    // The environment has no state, so each one handed out is the address of the same variable,
    // and SQLFreeHandle has nothing to delete for it.
    case SQL_HANDLE_ENV: *out = &environment; return SQL_SUCCESS;
    case SQL_HANDLE_DBC: *out = new Connection; return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
        auto *c = static_cast<Connection *>(parent);
        auto *s = new Statement;
        s->connection = c;
        c->statements.push_back(s);
        *out = s;
        return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    if (type == SQL_HANDLE_STMT) {
        auto *s = static_cast<Statement *>(handle);
        // Taken off the list before the delete, or busy() would read a freed statement at the next
        // commit.
        std::erase(s->connection->statements, s);
        delete s;
    } else if (type == SQL_HANDLE_DBC) {
        delete static_cast<Connection *>(handle);
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }
SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }
SQLRETURN SQL_API SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }
SQLRETURN SQL_API SQLDataSourcesW(SQLHENV, SQLUSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *, SQLWCHAR *,
                                  SQLSMALLINT, SQLSMALLINT *)
{
    return SQL_NO_DATA;
}

SQLRETURN SQL_API SQLDriversW(SQLHENV, SQLUSMALLINT direction, SQLWCHAR *name, SQLSMALLINT room, SQLSMALLINT *length,
                              SQLWCHAR *attributes, SQLSMALLINT attributesRoom, SQLSMALLINT *attributesLength)
{
    // SQL_FETCH_FIRST starts the listing again; the call after it finds the flag set and gets
    // SQL_NO_DATA, which ends the client's loop after one driver.
    if (direction == SQL_FETCH_FIRST)
        listed = false;
    if (listed)
        return SQL_NO_DATA;
    listed = true;
    copyWide(name, room, QString::fromStdString(recording.driver), length);
    copyWide(attributes, attributesRoom, QString(), attributesLength);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC, SQLHWND, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *,
                                    SQLUSMALLINT)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT room, SQLSMALLINT *length)
{
    switch (type) {
    // The room comes in bytes and copyWide takes characters, hence the halving.
    case SQL_IDENTIFIER_QUOTE_CHAR: copyWide(static_cast<SQLWCHAR *>(value), room / 2, QStringLiteral("\""), length); break;
    case SQL_DATA_SOURCE_READ_ONLY: copyWide(static_cast<SQLWCHAR *>(value), room / 2, QStringLiteral("N"), length); break;
    // True of SQLGetData below: it keeps a flag for each column, so columns can be read in any
    // order, bound or not.
    case SQL_GETDATA_EXTENSIONS: *static_cast<SQLUINTEGER *>(value) = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER; break;
    default: copyWide(static_cast<SQLWCHAR *>(value), room / 2, QString(), length);
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR *state,
                                 SQLINTEGER *native, SQLWCHAR *text, SQLSMALLINT room, SQLSMALLINT *length)
{
    const std::string *diagnostic = type == SQL_HANDLE_STMT ? &static_cast<Statement *>(handle)->diagnostic
                                    : type == SQL_HANDLE_DBC ? &static_cast<Connection *>(handle)->diagnostic
                                                             : nullptr;
    // A handle holds one message at most, so a client asking for record 2 gets SQL_NO_DATA and
    // stops.
    if (!diagnostic || diagnostic->empty() || record != 1)
        return SQL_NO_DATA;
    // Five characters of state and the terminator make 6.
    copyWide(state, 6, QStringLiteral("HY000"), nullptr);
    *native = 0;
    copyWide(text, room, QString::fromStdString(*diagnostic), length);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    auto *s = static_cast<Statement *>(handle);
    // The array size arrives as a number in the pointer itself, whereas the other two attributes
    // are addresses that SQLFetch writes to later. Other attributes are accepted and have no
    // effect.
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE)
        s->arraySize = SQLULEN(reinterpret_cast<std::uintptr_t>(value));
    else if (attribute == SQL_ATTR_ROW_STATUS_PTR)
        s->status = static_cast<SQLUSMALLINT *>(value);
    else if (attribute == SQL_ATTR_ROWS_FETCHED_PTR)
        s->fetched = static_cast<SQLULEN *>(value);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT handle, SQLWCHAR *text, SQLINTEGER length)
{
    auto *s = static_cast<Statement *>(handle);
    const auto *utf16 = reinterpret_cast<const char16_t *>(text);
    // Kept and logged as UTF-8. The length counts characters, or is SQL_NTS for text that ends in
    // a zero.
    s->text = (length == SQL_NTS ? QString::fromUtf16(utf16) : QString::fromUtf16(utf16, length)).toStdString();
    recording.log.push_back("prepare " + s->text);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT handle)
{
    return execute(static_cast<Statement *>(handle));
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR *text, SQLINTEGER length)
{
    // Goes through SQLPrepareW, so a direct execution logs "prepare" and "execute" just as a
    // prepared one does.
    SQLPrepareW(handle, text, length);
    return execute(static_cast<Statement *>(handle));
}

SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT handle, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *,
                                  SQLSMALLINT)
{
    auto *s = static_cast<Statement *>(handle);
    s->text = "SQLPrimaryKeys";
    recording.log.push_back("primary keys");
    // A catalogue call uses up a recorded execution like any statement, so the recording needs an
    // entry for it at its place in the order.
    return execute(s);
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT cType, SQLSMALLINT, SQLULEN,
                                   SQLSMALLINT, SQLPOINTER value, SQLLEN, SQLLEN *length)
{
    // The value is read at binding, not at execution, so the log shows what the buffer held at
    // that moment. NULL has a negative length and is not logged, nor are parameters of other C
    // types.
    if (cType == SQL_C_WCHAR && value && length && *length >= 0)
        recording.log.push_back(
            "parameter " + QString::fromUtf16(static_cast<const char16_t *>(value), *length / 2).toStdString());
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT *count)
{
    const RecordedResult *r = current(static_cast<Statement *>(handle));
    *count = r ? SQLSMALLINT(r->columns.size()) : 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN *count)
{
    const RecordedResult *r = current(static_cast<Statement *>(handle));
    *count = r ? SQLLEN(r->rowCount) : -1;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT number, SQLWCHAR *name, SQLSMALLINT room,
                                  SQLSMALLINT *length, SQLSMALLINT *type, SQLULEN *size, SQLSMALLINT *digits,
                                  SQLSMALLINT *nullable)
{
    const RecordedResult *r = current(static_cast<Statement *>(handle));
    // Column numbers start at 1, so 0 is refused here before it can index below the vector.
    if (!r || number < 1 || number > r->columns.size())
        return SQL_ERROR;
    const RecordedColumn &c = r->columns[number - 1];
    copyWide(name, room, QString::fromStdString(c.name), length);
    *type = c.sqlType;
    *size = c.size;
    *digits = c.digits;
    *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

// Looks at neither the statement nor the column number, so a recording can't vary these answers.
SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT field, SQLPOINTER text, SQLSMALLINT room,
                                   SQLSMALLINT *length, SQLLEN *number)
{
    // What SQL Server's drivers say of a plain SELECT's column: no base table.
    if (number)
        *number = field == SQL_DESC_UPDATABLE ? SQL_ATTR_READWRITE_UNKNOWN : SQL_FALSE;
    if (text)
        copyWide(static_cast<SQLWCHAR *>(text), room / 2, QString(), length);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN room,
                             SQLLEN *indicator)
{
    auto *s = static_cast<Statement *>(handle);
    if (s->bindings.size() < number)
        s->bindings.resize(number);
    s->bindings[number - 1] = {cType, static_cast<char *>(buffer), room, indicator};
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle)
{
    auto *s = static_cast<Statement *>(handle);
    const RecordedResult *r = current(s);
    // A count has no rows, so fetching from it ends here. The fetched count and the status array
    // are then left as they were.
    if (!r || s->nextRow >= r->rows.size())
        return SQL_NO_DATA;
    // With 5 rows and an array size of 2, three fetches give 2, 2 and 1 rows, and a fourth gives
    // SQL_NO_DATA.
    const SQLULEN n = std::min<SQLULEN>(s->arraySize, r->rows.size() - s->nextRow);
    for (SQLULEN i = 0; i < n; ++i) {
        const auto &row = r->rows[s->nextRow + i];
        for (std::size_t c = 0; c < s->bindings.size() && c < row.size(); ++c) {
            const Binding &b = s->bindings[c];
            if (!b.buffer)
                continue;
            // Column-wise binding: the values of a column lie one room apart, so with a room of 8
            // row 2 starts at byte 16. The room is the step for numbers too, so it must be the
            // size of one element there.
            const SQLLEN bytes = convert(row[c], b.cType, b.buffer + b.room * SQLLEN(i), b.room);
            if (b.indicator)
                b.indicator[i] = bytes;
        }
        if (s->status)
            s->status[i] = SQL_ROW_SUCCESS;
    }
    if (s->fetched)
        *s->fetched = n;
    // SQLGetData reads the first row of the set unless SQLSetPos moves it.
    s->row = s->nextRow;
    s->nextRow += n;
    s->read.assign(r->columns.size(), false);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT handle, SQLSETPOSIROW row, SQLUSMALLINT, SQLUSMALLINT)
{
    auto *s = static_cast<Statement *>(handle);
    s->row = s->nextRow - std::min<SQLULEN>(s->nextRow, s->arraySize) + SQLULEN(row) - 1;
    // After a move every column can be read again.
    s->read.assign(s->read.size(), false);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN room,
                             SQLLEN *indicator)
{
    auto *s = static_cast<Statement *>(handle);
    const RecordedResult *r = current(s);
    if (!r || s->row >= r->rows.size() || number < 1 || number > r->columns.size())
        return SQL_ERROR;
    // A value is handed out in one call, not in parts; asking again for the same column of the row
    // gives SQL_NO_DATA.
    if (s->read[number - 1])
        return SQL_NO_DATA;
    s->read[number - 1] = true;
    *indicator = convert(r->rows[s->row][number - 1], cType, static_cast<char *>(buffer), room);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle)
{
    auto *s = static_cast<Statement *>(handle);
    recording.log.push_back("more results");
    // With three results the first two calls succeed and the third returns SQL_NO_DATA and ends
    // pending. The check of pending comes first so that a finished statement doesn't count on.
    if (!s->pending || ++s->result >= s->execution.results.size()) {
        s->pending = false;
        return SQL_NO_DATA;
    }
    s->nextRow = 0;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option)
{
    auto *s = static_cast<Statement *>(handle);
    if (option == SQL_CLOSE)
        s->pending = false; // the pending results are discarded
    else if (option == SQL_UNBIND)
        s->bindings.clear();
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT completion)
{
    auto *c = static_cast<Connection *>(handle);
    // Rollback is refused as well as commit, so a client must take or close its results before
    // either. The log then gets "busy" in place of the transaction's end.
    if (busy(c)) {
        recording.log.push_back("busy");
        c->diagnostic = "[Recorded]Connection is busy with results for another command";
        return SQL_ERROR;
    }
    recording.log.push_back(completion == SQL_COMMIT ? "commit" : "rollback");
    return SQL_SUCCESS;
}

} // extern "C"
