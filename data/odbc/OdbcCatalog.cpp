#include "OdbcCatalog.h"

#include "OdbcDriverManager.h"
#include "OdbcStatement.h"

#include <algorithm>

namespace {

SQLWCHAR *wide(const QString &text)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(text.utf16()));
}

// Column `number` of the catalogue row the statement stands on, as text.
QString cell(const OdbcStatement &statement, SQLUSMALLINT number)
{
    SQLWCHAR text[512] = {};
    SQLLEN ind = 0;
    statement.check(statement.api().SQLGetData(statement.handle(), number, SQL_C_WCHAR, text,
                                               sizeof text - sizeof(SQLWCHAR), &ind));
    return ind == SQL_NULL_DATA ? QString() : QString::fromUtf16(reinterpret_cast<const char16_t *>(text));
}

} // namespace

OdbcCatalog::OdbcCatalog(const OdbcDriverManager &api, SQLHDBC connection, const QString &secret)
    : api_(api), connection_(connection), secret_(secret)
{
}

const QStringList &OdbcCatalog::primaryKey(const QString &schema, const QString &table)
{
    const Table key{schema, table};
    auto found = keys_.find(key);
    if (found != keys_.end())
        return found->second;
    OdbcStatement statement(api_, connection_, secret_);
    statement.check(api_.SQLPrimaryKeysW(statement.handle(), nullptr, 0, schema.isEmpty() ? nullptr : wide(schema),
                                         schema.isEmpty() ? 0 : SQL_NTS, wide(table), SQL_NTS));
    QStringList columns;
    while (statement.check(api_.SQLFetch(statement.handle())) != SQL_NO_DATA) {
        const QString name = cell(statement, 4); // COLUMN_NAME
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
        OdbcStatement statement(api_, connection_, secret_);
        statement.check(api_.SQLColumnsW(statement.handle(), nullptr, 0, schema.isEmpty() ? nullptr : wide(schema),
                                         schema.isEmpty() ? 0 : SQL_NTS, wide(table), SQL_NTS, nullptr, 0));
        std::map<QString, QByteArray> types;
        while (statement.check(api_.SQLFetch(statement.handle())) != SQL_NO_DATA)
            types[cell(statement, 4).toLower()] = cell(statement, 6).toUtf8(); // COLUMN_NAME, TYPE_NAME
        found = declared_.emplace(key, std::move(types)).first;
    }
    const auto type = found->second.find(column.toLower());
    if (type == found->second.end())
        return std::nullopt;
    return type->second;
}

std::vector<std::pair<QString, QString>> OdbcCatalog::query(const QString &text, const QString &schema,
                                                             const QString &table)
{
    OdbcStatement statement(api_, connection_, secret_);
    const SQLHSTMT h = statement.handle();
    statement.check(api_.SQLPrepareW(h, wide(text), SQL_NTS));
    SQLLEN lengths[] = {SQLLEN(schema.size() * 2), SQLLEN(table.size() * 2)};
    statement.check(api_.SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          SQLULEN(std::max<qsizetype>(1, schema.size())), 0, wide(schema), 0,
                                          &lengths[0]));
    statement.check(api_.SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          SQLULEN(std::max<qsizetype>(1, table.size())), 0, wide(table), 0,
                                          &lengths[1]));
    std::vector<std::pair<QString, QString>> rows;
    if (statement.check(api_.SQLExecute(h)) != SQL_NO_DATA)
        while (statement.check(api_.SQLFetch(h)) != SQL_NO_DATA)
            rows.emplace_back(cell(statement, 1), cell(statement, 2));
    return rows;
}

bool OdbcCatalog::updatable(const QString &schema, const QString &table, const QString &column)
{
    const Table key{schema, table};
    auto found = updatable_.find(key);
    if (found == updatable_.end()) {
        std::map<QString, bool> columns;
        for (const auto &[name, writable] :
             query(QStringLiteral("SELECT column_name, is_updatable FROM information_schema.columns"
                                  " WHERE table_schema = ? AND table_name = ?"),
                   schema, table))
            columns[name.toLower()] = writable.compare(u"NO", Qt::CaseInsensitive) != 0;
        found = updatable_.emplace(key, std::move(columns)).first;
    }
    const auto writable = found->second.find(column.toLower());
    return writable == found->second.end() || writable->second;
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
    if (tables.size() == 1)
        columns = primaryKey(tables.front().first, tables.front().second);
    for (const QString &column : columns) {
        updatable(schema, view, column); // reads the view's columns
        const auto &shown = updatable_[key];
        const auto it = shown.find(column.toLower());
        if (it == shown.end() || !it->second) {
            columns.clear();
            break;
        }
    }
    return viewKeys_.emplace(key, columns).first->second;
}
