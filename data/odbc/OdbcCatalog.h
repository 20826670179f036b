#pragma once

#include "data/odbc/OdbcApi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class OdbcDriverManager;

// What the driver's catalogue says of the base tables of one result, each
// table asked once: its primary key, and the type name of each column
// (SQLite's driver gives the declaration whole: "NUMERIC(9,2)").
class OdbcCatalog
{
public:
    OdbcCatalog(const OdbcDriverManager &api, SQLHDBC connection);

    // The key's columns as the catalogue spells them; empty without a key.
    const QStringList &primaryKey(const QString &schema, const QString &table);
    // Empty for a column declared without a type; none for a column the
    // table doesn't have.
    std::optional<QByteArray> declaredType(const QString &schema, const QString &table, const QString &column);
    // The key of the one table a view reads, where the view shows its
    // columns under their names (PostgreSQL's driver gives a view, not its
    // table, as the columns' table); empty otherwise. Only which columns
    // find a row: the write through the view still affects exactly one.
    const QStringList &viewKey(const QString &schema, const QString &view);
    // Whether the column can be written, as the information schema says
    // (PostgreSQL's driver calls every column of a view writable, a
    // computed one too); true when it says nothing.
    bool updatable(const QString &schema, const QString &table, const QString &column);
    // Whether PostgreSQL compares the column's values with "=" as they are:
    // not json, xml and the geometric types; true when nothing is known.
    bool comparable(const QString &schema, const QString &table, const QString &column);

private:
    using Table = std::pair<QString, QString>;
    struct Information
    {
        bool updatable = true;
        bool comparable = true;
    };
    // The rows of a catalogue query with schema and table as its parameters.
    std::vector<QStringList> query(const QString &text, const QString &schema, const QString &table);
    // What the information schema says of the table's columns.
    const std::map<QString, Information> &information(const QString &schema, const QString &table);

    const OdbcDriverManager &api_;
    SQLHDBC connection_;
    std::map<Table, QStringList> keys_;
    std::map<Table, std::map<QString, QByteArray>> declared_; // lower-case column name → declaration
    std::map<Table, std::map<QString, Information>> information_; // lower-case column name → what it is
    std::map<Table, QStringList> viewKeys_;
};
