/*
 * Turns one RowWrite into an INSERT, UPDATE or DELETE with `?` marks and lists the values in the
 * order of the marks. makeFor builds the statement for one base table; make calls it for the row's
 * home table, while makeEach splits an update into a statement for each table it changes. The
 * WHERE clause holds the key and the values as read, so that a row whose compared values were
 * changed meanwhile matches nothing instead of being overwritten. notOneRowMessage words such an
 * outcome, and reread derives from the earlier statement a SELECT that finds the row by its key.
 */
#include "data/client/RowWriteSql.h"

#include "data/client/Exception.h"

#include <QStringList>
#include <algorithm>

namespace {

// The schema counts too: tables of the same name in two schemas stay apart, and so do a column
// that carries a schema and one that doesn't.
bool sameTable(const ColumnDescription &a, const ColumnDescription &b)
{
    return a.baseTable.compare(b.baseTable, Qt::CaseInsensitive) == 0
        && a.baseSchema.compare(b.baseSchema, Qt::CaseInsensitive) == 0;
}

} // namespace

// Meant for a count other than one. The text for several matches says that nothing was changed,
// which is true only if the caller undoes the statement.
QString RowWriteSql::notOneRowMessage(RowWrite::Kind kind, qint64 affected, const QString &table)
{
    if (affected > 1)
        return QStringLiteral("Der Datensatz ist nicht eindeutig: %1 Zeilen der Tabelle '%2' stimmen mit ihm überein. "
                              "Es wurde nichts geändert")
            .arg(affected)
            .arg(table);
    if (kind == RowWrite::Kind::Delete)
        return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert oder gelöscht. "
                              "Er wurde nicht gelöscht");
    if (kind == RowWrite::Kind::Insert)
        return QStringLiteral("Der neue Datensatz wurde von der Datenbank nicht angelegt");
    return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert oder gelöscht. "
                          "Ihre Änderung wurde nicht gespeichert; Ihre Eingaben sind erhalten");
}

namespace {

// The column whose table a write goes to: a key column's, else the first
// column's that has a base table.
const ColumnDescription &homeColumn(const std::vector<ColumnDescription> &columns)
{
    // In a join the key decides, not the position: with the columns Orders.Note and Customers.Id,
    // the latter the only key, Customers is the home table.
    for (const ColumnDescription &c : columns)
        if (!c.baseTable.isEmpty() && c.primaryKey)
            return c;
    for (const ColumnDescription &c : columns)
        if (!c.baseTable.isEmpty())
            return c;
    throw EDatabaseError(
        QStringLiteral("Die Zeile kann nicht zurückgeschrieben werden: Ihre Spalten gehören zu keiner Tabelle"));
}

// A column the write must match that the database can't compare: writing
// it would overwrite unseen what another user changed.
[[noreturn]] void refuseUncomparable(const ColumnDescription &c, RowWrite::Kind kind)
{
    throw EDatabaseError(
        QStringLiteral("Die Spalte '%1' lässt sich in der Datenbank nicht mit dem Wert vergleichen, "
                       "den Sie gesehen haben. Damit keine Änderung eines anderen Benutzers "
                       "überschrieben wird, wurde der Datensatz nicht %2")
            .arg(c.name, kind == RowWrite::Kind::Delete ? QStringLiteral("gelöscht") : QStringLiteral("gespeichert")));
}

// `home` lends only its schema and table, so any column of the wanted table will do. The column
// indices in the result count in `columns`, not in the table.
RowWriteSql makeFor(const std::vector<ColumnDescription> &columns, const RowWrite &write, const ColumnDescription *home,
                    const RowWriteSql::Quote &quote, const RowWriteSql::Comparable &comparable,
                    const RowWriteSql::Condition &condition)
{
    // Every column as read or as it is to be, as the write's kind needs.
    Q_ASSERT(write.kind == RowWrite::Kind::Insert || write.original.size() == columns.size());
    Q_ASSERT(write.kind == RowWrite::Kind::Delete || write.values.size() == columns.size());
    Q_ASSERT(std::all_of(write.changed.begin(), write.changed.end(),
                         [&](int column) { return column >= 0 && column < int(columns.size()); }));
    RowWriteSql sql;
    sql.schema = home->baseSchema;
    sql.table = home->baseTable;
    // Quoted part by part, so that the dot between schema and table stays outside the quotes.
    sql.target = (home->baseSchema.isEmpty() ? QString() : quote(home->baseSchema) + u'.') + quote(home->baseTable);
    const QString &target = sql.target;

    // One entry per base column: a column shown twice is written once.
    QStringList seen;
    bool hasKey = false;
    // The first result column that shows a base column stands for it from here on; its original is
    // the one compared, and only its primaryKey flag counts for hasKey.
    for (int i = 0; i < int(columns.size()); ++i) {
        const ColumnDescription &c = columns[i];
        if (c.baseColumn.isEmpty() || !sameTable(c, *home) || seen.contains(c.baseColumn, Qt::CaseInsensitive))
            continue;
        seen << c.baseColumn;
        sql.tableColumns.push_back(i);
        sql.tableColumnNames.push_back(quote(c.baseColumn));
        hasKey = hasKey || c.primaryKey;
    }
    // Finds a column's place in tableColumns by its base name, so both showings of a column give
    // the same index. The table isn't compared: ask only for columns known to belong to it.
    auto tableIndex = [&](int column) {
        for (std::size_t k = 0; k < sql.tableColumns.size(); ++k)
            if (columns[sql.tableColumns[k]].baseColumn.compare(columns[column].baseColumn, Qt::CaseInsensitive) == 0)
                return int(k);
        return -1;
    };

    // The columns to set, each once, all of the row's table.
    std::vector<int> set;
    // If columns 0 and 3 both show Name and `changed` is {3, 0}, `set` becomes {3}: the value
    // comes from column 3, while the condition below compares the original of column 0.
    for (int column : write.changed) {
        const ColumnDescription &c = columns[column];
        if (c.baseColumn.isEmpty() || !sameTable(c, *home))
            throw EDatabaseError(QStringLiteral("Die Spalte '%1' gehört nicht zur Tabelle '%2' und kann hier nicht "
                                                "geändert werden")
                                     .arg(c.name, sql.table));
        // Skipped rather than refused: a row version takes part in the condition but is never
        // assigned.
        if (c.rowVersion)
            continue;
        const int k = tableIndex(column);
        if (std::none_of(set.begin(), set.end(), [&](int s) { return tableIndex(s) == k; }))
            set.push_back(column);
    }

    if (write.kind == RowWrite::Kind::Insert) {
        // Without columns to set, the name and value lists would be empty, so the row is made from
        // defaults alone.
        if (set.empty()) {
            sql.text = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target);
            return sql;
        }
        // Name, mark and parameter are added in one pass, so the nth mark belongs to the nth entry
        // of parameters and parameterColumns. Columns not set are left out, which lets the
        // database apply their defaults.
        QStringList names, marks;
        for (int column : set) {
            names << sql.tableColumnNames[tableIndex(column)];
            marks << QStringLiteral("?");
            sql.parameters.push_back(write.values[column]);
            sql.parameterColumns.push_back(column);
        }
        sql.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, names.join(u", "), marks.join(u", "));
        return sql;
    }

    // The parameters of SET must be added before those of the condition, since the marks are
    // filled from left to right.
    QStringList assignments;
    for (int column : set) {
        assignments << sql.tableColumnNames[tableIndex(column)] + QStringLiteral(" = ?");
        sql.parameters.push_back(write.values[column]);
        sql.parameterColumns.push_back(column);
    }

    const bool versioned = std::any_of(sql.tableColumns.begin(), sql.tableColumns.end(),
                                       [&](int column) { return columns[column].rowVersion; });
    // The condition: key or every comparable column, plus the originals of
    // what this write changes (all comparable columns for a delete).
    QStringList conditions;
    // With the key Id, a changed Name and an untouched City, all comparable and without a row
    // version, an update asks for Id and Name, a delete for City as well. Without a key, the
    // update would compare all three.
    for (std::size_t k = 0; k < sql.tableColumns.size(); ++k) {
        const int column = sql.tableColumns[k];
        const ColumnDescription &c = columns[column];
        const bool compared = comparable(c);
        const bool changed = std::any_of(set.begin(), set.end(), [&](int s) { return tableIndex(s) == int(k); });
        const bool checked = changed || c.rowVersion || write.kind == RowWrite::Kind::Delete;
        // A row version stands for every column; one that the client can't
        // read at all, nobody saw.
        if (checked && !compared && !c.primaryKey && !versioned && c.kind != ColumnKind::Empty)
            refuseUncomparable(c, write.kind);
        // A key column is compared whatever comparable() says, as the row can't be told from
        // others without it. In a table without a key, untouched columns that can't be compared
        // drop out, so several rows may match.
        const bool wanted = hasKey ? c.primaryKey || (checked && compared) : compared;
        if (!wanted)
            continue;
        const Value &original = write.original[column];
        // In SQL `= NULL` is never true, so a null original needs IS NULL and adds no parameter.
        if (original.isNull()) {
            conditions << sql.tableColumnNames[k] + QStringLiteral(" IS NULL");
        } else {
            // Text from `condition` must hold one mark, for the one parameter added here.
            conditions << (condition ? condition(c, sql.tableColumnNames[k])
                                     : sql.tableColumnNames[k] + QStringLiteral(" = ?"));
            sql.parameters.push_back(original);
            sql.parameterColumns.push_back(column);
        }
    }
    // Reached when the table has neither a key nor a comparable column; an UPDATE or DELETE must
    // not go out without a condition.
    if (conditions.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Die Zeile der Tabelle '%1' kann nicht eindeutig bestimmt werden").arg(sql.table));

    if (write.kind == RowWrite::Kind::Delete)
        sql.text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(target, conditions.join(QStringLiteral(" AND ")));
    else
        sql.text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(target, assignments.join(u", "), conditions.join(QStringLiteral(" AND ")));
    return sql;
}

} // namespace

// Everything goes to the home table: a changed column of another table makes makeFor throw. For
// updates that span tables, makeEach is the one to use.
RowWriteSql RowWriteSql::make(const std::vector<ColumnDescription> &columns, const RowWrite &write, const Quote &quote,
                              const Comparable &comparable, const Condition &condition)
{
    return makeFor(columns, write, &homeColumn(columns), quote, comparable, condition);
}

std::vector<RowWriteSql> RowWriteSql::makeEach(const std::vector<ColumnDescription> &columns, const RowWrite &write,
                                               const Quote &quote, const Comparable &comparable,
                                               const Condition &condition)
{
    const ColumnDescription &home = homeColumn(columns);
    // Inserts and deletes aren't split; they concern the home table alone.
    if (write.kind != RowWrite::Kind::Update)
        return {makeFor(columns, write, &home, quote, comparable, condition)};
    // The tables of the changed columns, the row's own first.
    std::vector<const ColumnDescription *> tables{&home};
    for (int column : write.changed) {
        const ColumnDescription &c = columns[column];
        if (!c.baseTable.isEmpty() && !c.baseColumn.isEmpty()
            && std::none_of(tables.begin(), tables.end(), [&](const ColumnDescription *t) { return sameTable(*t, c); }))
            tables.push_back(&c);
    }
    std::vector<RowWriteSql> statements;
    for (const ColumnDescription *table : tables) {
        // The originals and values are copied whole because makeFor indexes them by the columns of
        // the full result; only `changed` is narrowed to this table.
        RowWrite part = write;
        part.changed.clear();
        for (int column : write.changed) {
            const ColumnDescription &c = columns[column];
            // A column without a base goes to the home part, where makeFor throws and names it.
            // Matched by table alone, one with no table would fit none and its change would be
            // lost unnoticed.
            const bool baseless = c.baseTable.isEmpty() || c.baseColumn.isEmpty();
            if (baseless ? table == &home : sameTable(c, *table))
                part.changed.push_back(column);
        }
        // When only other tables change, the home statement would have nothing to set. With Orders
        // as home and a change in Customers.City alone, one statement results, for Customers.
        if (part.changed.empty() && table == &home && tables.size() > 1)
            continue;
        statements.push_back(makeFor(columns, part, table, quote, comparable, condition));
    }
    return statements;
}

// Looks for the key alone and ignores the other originals, so that a row changed by another user
// is still found. `written` must have been made from the same `columns`, as its indices are used
// on them. An empty text in the result means that the row can't be looked up.
RowWriteSql RowWriteSql::reread(const std::vector<ColumnDescription> &columns, const RowWrite &write,
                                const RowWriteSql &written)
{
    Q_ASSERT(write.original.size() == columns.size());
    RowWriteSql sql;
    sql.schema = written.schema;
    sql.table = written.table;
    sql.target = written.target;
    sql.tableColumns = written.tableColumns;
    sql.tableColumnNames = written.tableColumnNames;
    QStringList conditions;
    for (std::size_t k = 0; k < written.tableColumns.size(); ++k) {
        const int column = written.tableColumns[k];
        if (!columns[column].primaryKey)
            continue;
        // Parameters of earlier key parts may already be in the result here, so it is the empty
        // text that tells, not the parameters.
        if (write.original[column].isNull())
            return sql;
        conditions << written.tableColumnNames[k] + QStringLiteral(" = ?");
        sql.parameters.push_back(write.original[column]);
        sql.parameterColumns.push_back(column);
    }
    if (conditions.isEmpty() || written.tableColumnNames.empty())
        return sql;
    // Fields come in the order of tableColumns: the nth one read belongs to the result column
    // tableColumns[n]. A column shown twice is fetched once.
    sql.text = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                   .arg(QStringList(written.tableColumnNames.begin(), written.tableColumnNames.end()).join(u", "),
                        written.target, conditions.join(QStringLiteral(" AND ")));
    return sql;
}
