#pragma once

#include <QString>
#include <QStringList>

// A database server reached over ODBC in the tests, one row of the table of
// backends: SQLite through its ODBC driver, or PostgreSQL through its
// Unicode driver in the throw-away cluster that scripts/test starts (its
// port in ZELM_PG_PORT; superuser "zelm" without password, "zelm_pw" with
// the password "richtig").
class OdbcBackend
{
public:
    enum class Kind { Sqlite, PostgreSql };
    static constexpr Kind All[] = {Kind::Sqlite, Kind::PostgreSql};

    explicit OdbcBackend(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString name() const;
    QString driver() const;
    // Why this backend cannot run here; empty when it can.
    QString missing() const;

    // A new, empty database for `test` (the old one of that name dropped),
    // with schema dbo (first in PostgreSQL's search path), after running
    // `statements` in it one by one; returns the connection string to it.
    QString create(const QString &test, const QStringList &statements = {}) const;
    // The catalog create() makes for `test`: a file, or a database.
    QString catalog(const QString &test) const;
    // The connection string (the program's pairs) for a catalog.
    QString connectionString(const QString &catalog, const QString &user = QStringLiteral("zelm"),
                             const QString &password = {}) const;
    QString server() const;

    // Whether the driver runs several statements in one command text.
    bool multipleStatements() const { return kind_ == Kind::PostgreSql; }

private:
    Kind kind_;
};
