/*
 * Turns one row write into the SQL and parameters that a given driver family needs, plus a way to
 * read the stored row back. RowWriteSql builds the basic statement and is handed two callbacks,
 * which tell it which columns can be matched against their old value and what text does the
 * matching. The result then goes through plan(), which adds the read-back inside the statement, as
 * a further result of the same batch, or as a separate query. Nothing is executed here.
 */
#include "data/odbc/OdbcRowWrite.h"

#include "data/odbc/SqlServerDialect.h"

#include <QStringList>
#include <algorithm>

namespace {

bool isLongData(ColumnKind kind)
{
    return kind == ColumnKind::LongVarChar || kind == ColumnKind::LongVarWChar || kind == ColumnKind::LongVarBinary;
}

} // namespace

bool OdbcRowWrite::comparable(OdbcDriverFamily family, const ColumnDescription &column)
{
    // PostgreSQL and SQLite take every column because condition() casts the awkward kinds. The
    // default families get a plain "=", so long data is left out there.
    switch (family) {
    case OdbcDriverFamily::PostgreSql: case OdbcDriverFamily::Sqlite: return true;
    case OdbcDriverFamily::SqlServer: case OdbcDriverFamily::FreeTds:
        return column.comparable && sqlServerComparable(column);
    default: return column.comparable && !isLongData(column.kind);
    }
}

QString OdbcRowWrite::condition(OdbcDriverFamily family, const ColumnDescription &column, const QString &quotedName)
{
    switch (family) {
    case OdbcDriverFamily::SqlServer: case OdbcDriverFamily::FreeTds:
        return sqlServerCondition(column, quotedName);
    case OdbcDriverFamily::PostgreSql:
        // A column "doc" without "=" becomes CAST("doc" AS TEXT) = ?, so the parameter has to be
        // the value's text.
        if (!column.comparable)
            return QStringLiteral("CAST(%1 AS TEXT) = ?").arg(quotedName);
        break;
    case OdbcDriverFamily::Sqlite:
        // The inner cast turns the parameter into a number before it becomes text: for a decimal
        // column, '1.50' and a stored 1.5 both end as '1.5'.
        if (const bool floating = column.kind == ColumnKind::Single || column.kind == ColumnKind::Double;
            floating || isDecimalKind(column.kind)) {
            // Both sides as SQLite writes a number as text, with 15 digits;
            // a decimal column holds whole numbers as integers, exactly.
            return QStringLiteral("CAST(%1 AS TEXT) = CAST(CAST(? AS %2) AS TEXT)")
                .arg(quotedName, floating ? QStringLiteral("REAL") : QStringLiteral("NUMERIC"));
        }
        // Byte for byte, not under the column's collation (NOCASE).
        if (isTextKind(column.kind) && !column.primaryKey)
            return quotedName + QStringLiteral(" = ? COLLATE BINARY");
        // A text key gets here too and is compared under the column's own collation.
        break;
    default:
        break;
    }
    return quotedName + QStringLiteral(" = ?");
}

QString OdbcRowWrite::newRowNotFoundMessage(const QString &table)
{
    return QStringLiteral("Der neue Datensatz wurde angelegt, ist in der Tabelle '%1' aber nicht wiederzufinden. "
                          "Er wurde nicht gespeichert; Ihre Eingaben sind erhalten")
        .arg(table);
}

OdbcRowWrite OdbcRowWrite::make(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                                const RowWrite &write, const RowWriteSql::Quote &quote)
{
    return plan(family, columns, write,
                RowWriteSql::make(
                    columns, write, quote, [family](const ColumnDescription &c) { return comparable(family, c); },
                    [family](const ColumnDescription &c, const QString &name) { return condition(family, c, name); }));
}

std::vector<OdbcRowWrite> OdbcRowWrite::makeEach(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                                                 const RowWrite &write, const RowWriteSql::Quote &quote)
{
    std::vector<OdbcRowWrite> plans;
    for (RowWriteSql &sql : RowWriteSql::makeEach(
             columns, write, quote, [family](const ColumnDescription &c) { return comparable(family, c); },
             [family](const ColumnDescription &c, const QString &name) { return condition(family, c, name); }))
        plans.push_back(plan(family, columns, write, std::move(sql)));
    return plans;
}

// Each early return leaves a plan that can be run, with readBack None unless it was set before.
OdbcRowWrite OdbcRowWrite::plan(OdbcDriverFamily family, const std::vector<ColumnDescription> &columns,
                                const RowWrite &write, RowWriteSql sql)
{
    const bool sqlServer = family == OdbcDriverFamily::SqlServer || family == OdbcDriverFamily::FreeTds;
    OdbcRowWrite w;
    w.sql = std::move(sql);
    w.statement = sqlServer ? sqlServerCountedBatch(w.sql.text) : w.sql.text;
    w.countSelected = sqlServer;
    w.parameters = w.sql.parameters;
    w.parameterColumns = w.sql.parameterColumns;
    // A deleted row has nothing to read back, and without table columns the SELECT list would be
    // empty.
    if (write.kind == RowWrite::Kind::Delete || w.sql.tableColumns.empty())
        return w;
    const QString names = QStringList(w.sql.tableColumnNames.begin(), w.sql.tableColumnNames.end()).join(u", ");
    if (family == OdbcDriverFamily::PostgreSql) {
        w.statement += QStringLiteral(" RETURNING ") + names;
        w.readBack = ReadBack::Returned;
        return w;
    }

    // Found again by the key as written, or, for a new row, by the number
    // the database gave it.
    const bool inserting = write.kind == RowWrite::Kind::Insert;
    auto written = [&](int column) {
        return std::find(write.changed.begin(), write.changed.end(), column) != write.changed.end();
    };
    QStringList conditions;
    std::vector<int> keyColumns;
    QString identity;
    for (std::size_t k = 0; k < w.sql.tableColumns.size(); ++k) {
        const int column = w.sql.tableColumns[k];
        if (!columns[column].primaryKey)
            continue;
        // Only a key number left to the database counts as identity; one the insert supplies is
        // looked up by its value like other keys.
        if (inserting && columns[column].autoIncrement && !written(column))
            identity = w.sql.tableColumnNames[k];
        conditions << w.sql.tableColumnNames[k] + QStringLiteral(" = ?");
        keyColumns.push_back(column);
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(names, w.sql.target);
    if (!identity.isEmpty()) {
        // With a compound key the number alone would not cover the other key columns, so no
        // read-back is planned.
        if (keyColumns.size() != 1)
            return w;
        // The number exists only where this connection's last insert is told.
        if (sqlServer) {
            // SCOPE_IDENTITY() sees only inserts of its own scope, so the SELECT has to travel in
            // the same batch as the INSERT.
            w.statement += QStringLiteral("; ") + select + identity + QStringLiteral(" = SCOPE_IDENTITY()");
            w.readBack = ReadBack::NextResult;
        } else if (family == OdbcDriverFamily::Sqlite) {
            // last_insert_rowid() belongs to the connection: this query must run on the one that
            // inserted, before it inserts again.
            w.readBackQuery = select + identity + QStringLiteral(" = last_insert_rowid()");
            w.readBack = ReadBack::Separate;
        }
        return w;
    }
    if (keyColumns.empty())
        return w;
    std::vector<Value> key;
    for (int column : keyColumns) {
        // A key the database fills in is unknown here, and "= ?" never matches null. Leaving
        // before the statement is touched keeps its markers and parameters in step.
        if ((inserting && !written(column)) || write.values[column].isNull())
            return w;
        key.push_back(write.values[column]);
    }
    const QString query = select + conditions.join(QStringLiteral(" AND "));
    if (sqlServer) {
        w.statement += QStringLiteral("; ") + query;
        // Markers are numbered through the whole batch, so the key values follow the statement's
        // own: after three parameters, a single key is the fourth.
        w.parameters.insert(w.parameters.end(), key.begin(), key.end());
        w.parameterColumns.insert(w.parameterColumns.end(), keyColumns.begin(), keyColumns.end());
        w.readBack = ReadBack::NextResult;
    } else {
        w.readBackQuery = query;
        w.readBackParameters = key;
        w.readBackParameterColumns = keyColumns;
        w.readBack = ReadBack::Separate;
    }
    return w;
}
