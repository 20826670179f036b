/*
 * Asks SQL Server to describe the first result set of a command and merges the answer into the
 * client's column descriptions. describeSqlServerResult sends the command text as a parameter and
 * reads one row per column, hidden key columns included. describeFromSqlServer then matches these
 * rows to the columns by ordinal and decides origin, key and writability. An empty list is valid
 * input for it and leaves every column without a base table and not updatable.
 */
#include "data/odbc/SqlServerDescription.h"

#include "data/client/Exception.h"
#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcStatement.h"

#include <algorithm>

namespace {

// Types the client reads as NULL or that have no "=".
bool unreadable(const ColumnDescription &column, const QString &type)
{
    // Compared exactly, so the caller passes the name in lower case and without a length.
    static const QStringList types{QStringLiteral("xml"),       QStringLiteral("sql_variant"),
                                   QStringLiteral("datetimeoffset"), QStringLiteral("geography"),
                                   QStringLiteral("geometry"),  QStringLiteral("hierarchyid")};
    return column.kind == ColumnKind::Empty || types.contains(type);
}

} // namespace

std::vector<SqlServerDescribedColumn> describeSqlServerResult(const OdbcDriverManager &api, SQLHDBC connection,
                                                              const QString &commandText)
{
    static const QString query = QStringLiteral(
        "SELECT column_ordinal, is_hidden, system_type_name, source_schema, source_table, source_column,"
        " is_part_of_unique_key, is_identity_column, is_computed_column, is_updateable,"
        " assembly_qualified_type_name"
        " FROM sys.dm_exec_describe_first_result_set(?, NULL, 1)");
    std::vector<SqlServerDescribedColumn> rows;
    // An EDatabaseError at any step drops the rows read so far, so a description is never returned
    // half filled.
    try {
        OdbcStatement statement(api, connection);
        const SQLHSTMT h = statement.handle();
        statement.check(api.SQLPrepareW(h, odbcText(query), SQL_NTS));
        // The binding keeps the address of length, and that of the text, until SQLExecute reads
        // them; both must live and stay unchanged till then.
        SQLLEN length = SQLLEN(commandText.size()) * SQLLEN(sizeof(SQLWCHAR));
        // nvarchar(max) beyond nvarchar's 4,000 characters.
        const SQLULEN size = commandText.size() > 4000 ? 0 : SQLULEN(std::max<qsizetype>(1, commandText.size()));
        // size counts characters and length bytes: 100 characters give 100 and 200, 5,000 give 0
        // and 10,000. An empty command gets size 1, because 0 would declare nvarchar(max).
        statement.check(api.SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size, 0,
                                             odbcText(commandText), 0, &length));
        if (statement.check(api.SQLExecute(h)) == SQL_NO_DATA)
            return rows;
        while (statement.check(api.SQLFetch(h)) != SQL_NO_DATA) {
            SqlServerDescribedColumn &d = rows.emplace_back();
            // The columns are read in ascending order, which SQLGetData requires of drivers
            // without the any-order extension. A NULL ordinal becomes 0 and a NULL flag false.
            d.ordinal = statement.text(1).toInt();
            d.hidden = statement.text(2) == u"1";
            d.typeName = statement.text(3);
            d.schema = statement.text(4);
            d.table = statement.text(5);
            d.column = statement.text(6);
            d.uniqueKey = statement.text(7) == u"1";
            d.identity = statement.text(8) == u"1";
            d.computed = statement.text(9) == u"1";
            d.updatable = statement.text(10) == u"1";
            d.clrType = !statement.text(11).isEmpty();
        }
    } catch (const EDatabaseError &) {
        // A server without the function: the list opens, read-only.
        rows.clear();
    }
    return rows;
}

void describeFromSqlServer(std::vector<ColumnDescription> &columns, const std::vector<SqlServerDescribedColumn> &rows,
                           const SqlServerPrimaryKey &primaryKey)
{
    auto sameTable = [](const SqlServerDescribedColumn &a, const SqlServerDescribedColumn &b) {
        return a.schema.compare(b.schema, Qt::CaseInsensitive) == 0 && a.table.compare(b.table, Qt::CaseInsensitive) == 0;
    };
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ColumnDescription &c = columns[i];
        const auto d = std::find_if(rows.begin(), rows.end(), [&](const SqlServerDescribedColumn &r) {
            // Ordinals start at 1, so an error row with 0 matches no column.
            return r.ordinal == int(i + 1) && !r.hidden;
        });
        c.baseSchema.clear();
        c.baseTable.clear();
        c.baseColumn.clear();
        c.primaryKey = c.rowVersion = false;
        c.updatable = c.updatabilityUnknown = false;
        c.serverType = d == rows.end() ? QString() : d->typeName;
        const QString type = c.serverType.section(u'(', 0, 0).trimmed().toLower();
        // A column without a description has an empty type here, so only its kind decides whether
        // it is comparable.
        c.comparable = !unreadable(c, type) && (d == rows.end() || !d->clrType);
        // An expression or undescribed column keeps the cleared origin and stays read-only.
        if (d == rows.end() || d->table.isEmpty() || d->column.isEmpty())
            continue;
        c.baseSchema = d->schema;
        c.baseTable = d->table;
        c.baseColumn = d->column;
        c.rowVersion = type == u"timestamp" || type == u"rowversion";
        c.autoIncrement = d->identity;
        c.updatable = d->updatable && !d->identity && !d->computed && !c.rowVersion && c.comparable;
        // Called once for each column that has a base table, so a costly lookup repeats for
        // columns of the same table.
        const QStringList key = primaryKey(d->schema, d->table);
        if (!key.isEmpty()) {
            c.primaryKey = key.contains(d->column, Qt::CaseInsensitive);
        } else {
            // A unique key finds the row only where none of its columns is
            // hidden, that is left out of the result.
            const bool keyHidden = std::any_of(rows.begin(), rows.end(), [&](const SqlServerDescribedColumn &r) {
                // With a unique key over A and B and only A selected, the server adds B as hidden,
                // so A is not marked as key. Hidden columns of other tables don't count.
                return r.hidden && r.uniqueKey && sameTable(r, *d);
            });
            c.primaryKey = d->uniqueKey && !keyHidden;
        }
    }
}
