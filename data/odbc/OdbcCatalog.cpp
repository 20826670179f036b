/*
 * Answers questions about tables and views from the database's catalogue: key columns, declared
 * types, and whether a column can be written or compared. Answers are fetched at the first
 * question and kept by schema and table, empty ones included, so this object doesn't notice a
 * table changed later. Primary keys and types come from ODBC's catalogue functions, the rest from
 * information_schema through query(). viewKey() combines both sources.
 */
#include "data/odbc/OdbcCatalog.h"

#include "data/odbc/OdbcDriverManager.h"
#include "data/odbc/OdbcStatement.h"

#include <algorithm>

OdbcCatalog::OdbcCatalog(const OdbcDriverManager &api, SQLHDBC connection) : api_(api), connection_(connection) {}

const QStringList &OdbcCatalog::primaryKey(const QString &schema, const QString &table)
{
    const Table key{schema, table};
    auto found = keys_.find(key);
    if (found != keys_.end())
        return found->second;
    OdbcStatement statement(api_, connection_);
    // An empty schema is passed as null, which doesn't restrict the search. An empty text would
    // ask for tables that have no schema.
    statement.check(api_.SQLPrimaryKeysW(statement.handle(), nullptr, 0, schema.isEmpty() ? nullptr : odbcText(schema),
                                         schema.isEmpty() ? 0 : SQL_NTS, odbcText(table), SQL_NTS));
    QStringList columns;
    // ODBC returns these rows in key order, so a key of several columns keeps its sequence.
    while (statement.check(api_.SQLFetch(statement.handle())) != SQL_NO_DATA) {
        const QString name = statement.text(4); // COLUMN_NAME
        if (!name.isEmpty())
            columns << name;
    }
    return keys_.emplace(key, columns).first->second;
}

std::optional<QByteArray> OdbcCatalog::declaredType(const QString &schema, const QString &table, const QString &column)
{
    const Table key{schema, table};
    auto found = declared_.find(key);
    if (found == declared_.end()) {
        OdbcStatement statement(api_, connection_);
        // No column name is given, so one call fetches the types of all the table's columns, and
        // questions about its other columns need no further call.
        statement.check(api_.SQLColumnsW(statement.handle(), nullptr, 0, schema.isEmpty() ? nullptr : odbcText(schema),
                                         schema.isEmpty() ? 0 : SQL_NTS, odbcText(table), SQL_NTS, nullptr, 0));
        std::map<QString, QByteArray> types;
        while (statement.check(api_.SQLFetch(statement.handle())) != SQL_NO_DATA)
            types[statement.text(4).toLower()] = statement.text(6).toUtf8(); // COLUMN_NAME, TYPE_NAME
        found = declared_.emplace(key, std::move(types)).first;
    }
    // Names are lower-cased here and when stored, so "AdrNr" also finds "ADRNR". No value means
    // that the catalogue listed no such column.
    const auto type = found->second.find(column.toLower());
    if (type == found->second.end())
        return std::nullopt;
    return type->second;
}

std::vector<QStringList> OdbcCatalog::query(const QString &text, const QString &schema, const QString &table)
{
    OdbcStatement statement(api_, connection_);
    const SQLHSTMT h = statement.handle();
    statement.check(api_.SQLPrepareW(h, odbcText(text), SQL_NTS));
    // Lengths are in bytes, two for each UTF-16 unit: "dbo" gives 6. Binding keeps only addresses,
    // so this array and both texts must live until SQLExecute has run.
    SQLLEN lengths[] = {SQLLEN(schema.size() * 2), SQLLEN(table.size() * 2)};
    // The column size is at least 1, because an empty schema would otherwise declare a parameter
    // of size 0, which drivers may refuse.
    statement.check(api_.SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          SQLULEN(std::max<qsizetype>(1, schema.size())), 0, odbcText(schema), 0,
                                          &lengths[0]));
    statement.check(api_.SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          SQLULEN(std::max<qsizetype>(1, table.size())), 0, odbcText(table), 0,
                                          &lengths[1]));
    std::vector<QStringList> rows;
    SQLSMALLINT columns = 0;
    if (statement.check(api_.SQLExecute(h)) != SQL_NO_DATA) {
        statement.check(api_.SQLNumResultCols(h, &columns));
        while (statement.check(api_.SQLFetch(h)) != SQL_NO_DATA) {
            QStringList &row = rows.emplace_back();
            for (SQLSMALLINT c = 1; c <= columns; ++c)
                row << statement.text(SQLUSMALLINT(c));
        }
    }
    return rows;
}

const std::map<QString, OdbcCatalog::Information> &OdbcCatalog::information(const QString &schema, const QString &table)
{
    const Table key{schema, table};
    auto found = information_.find(key);
    if (found != information_.end())
        return found->second;
    // Types whose "=" is missing or compares something else (a box's area).
    static const QStringList unequal{QStringLiteral("json"), QStringLiteral("xml"), QStringLiteral("point"),
                                     QStringLiteral("line"), QStringLiteral("lseg"), QStringLiteral("box"),
                                     QStringLiteral("path"), QStringLiteral("polygon"), QStringLiteral("circle")};
    // Keyed by lower-cased name: a row of "Ort", "YES", "json" becomes "ort", updatable but not
    // comparable. Only an explicit NO makes a column read-only. The query needs a database whose
    // information_schema.columns has udt_name.
    std::map<QString, Information> columns;
    for (const QStringList &row : query(QStringLiteral("SELECT column_name, is_updatable, udt_name"
                                                       " FROM information_schema.columns"
                                                       " WHERE table_schema = ? AND table_name = ?"),
                                        schema, table))
        columns[row.value(0).toLower()] = {row.value(1).compare(u"NO", Qt::CaseInsensitive) != 0,
                                           !unequal.contains(row.value(2), Qt::CaseInsensitive)};
    return information_.emplace(key, std::move(columns)).first->second;
}

bool OdbcCatalog::updatable(const QString &schema, const QString &table, const QString &column)
{
    const auto &columns = information(schema, table);
    const auto it = columns.find(column.toLower());
    // A column the catalogue doesn't list counts as updatable.
    return it == columns.end() || it->second.updatable;
}

bool OdbcCatalog::comparable(const QString &schema, const QString &table, const QString &column)
{
    const auto &columns = information(schema, table);
    const auto it = columns.find(column.toLower());
    // Here too an unlisted column gets the permissive answer; only the types named in
    // information() are ruled out.
    return it == columns.end() || it->second.comparable;
}

const QStringList &OdbcCatalog::viewKey(const QString &schema, const QString &view)
{
    const Table key{schema, view};
    auto found = viewKeys_.find(key);
    if (found != viewKeys_.end())
        return found->second;
    const auto tables = query(QStringLiteral("SELECT table_schema, table_name FROM information_schema.view_table_usage"
                                             " WHERE view_schema = ? AND view_name = ?"),
                              schema, view);
    QStringList columns;
    // With several tables, or none listed, no single primary key identifies the view's rows, and
    // the key stays empty.
    if (tables.size() == 1)
        columns = primaryKey(tables.front().value(0), tables.front().value(1));
    // Only where the view shows each of them, writable, under its name.
    const auto &shown = information(schema, view);
    // One hidden or read-only column makes the whole key useless: of a key over two columns, the
    // one still shown could match several rows.
    for (const QString &column : columns) {
        const auto it = shown.find(column.toLower());
        if (it == shown.end() || !it->second.updatable) {
            // Clearing the list invalidates the loop's iterators, so the loop must be left right
            // after it.
            columns.clear();
            break;
        }
    }
    return viewKeys_.emplace(key, columns).first->second;
}
