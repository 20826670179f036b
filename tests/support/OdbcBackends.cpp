/*
 * Makes the databases that tests reach over ODBC and writes the connection strings to them.
 * create() starts from an empty catalog, a fresh file or a database remade over an administrative
 * connection, then runs the statements on a connection to the catalog itself. Both kinds share one
 * form of string, filled from catalog() and server().
 */
#include "tests/support/OdbcBackends.h"

#include "data/odbc/OdbcClient.h"

#include <QDir>
#include <QFile>

QString OdbcBackend::name() const
{
    return kind_ == Kind::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("PostgreSql");
}

QString OdbcBackend::driver() const
{
    return kind_ == Kind::Sqlite ? QStringLiteral("SQLite3") : QStringLiteral("PostgreSQL Unicode");
}

QString OdbcBackend::missing() const
{
    if (!OdbcClient(driver()).installedDrivers().contains(driver()))
        return QStringLiteral("ODBC driver %1 is not installed").arg(driver());
    if (kind_ == Kind::PostgreSql && qEnvironmentVariable("ZELM_PG_PORT").isEmpty())
        return QStringLiteral("no PostgreSQL cluster (ZELM_PG_PORT); scripts/test starts one");
    return {};
}

QString OdbcBackend::server() const
{
    return kind_ == Kind::PostgreSql ? QStringLiteral("127.0.0.1,") + qEnvironmentVariable("ZELM_PG_PORT") : QString();
}

QString OdbcBackend::connectionString(const QString &catalog, const QString &user, const QString &password) const
{
    // A semicolon would end the pair early, so such a value goes into double quotes and its own
    // are doubled: a;b"c becomes "a;b""c".
    auto quoted = [](QString value) {
        if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\''))
            return value;
        return u'"' + value.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    };
    return QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                          "Initial Catalog=%3;Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;"
                          "Packet Size=4096;Use Encryption for Data=False;"
                          "Tag with column collation when possible=False")
        .arg(quoted(password), quoted(user), quoted(catalog), quoted(server()));
}

QString OdbcBackend::catalog(const QString &test) const
{
    // PostgreSQL folds unquoted names to lower case, and create() leaves them unquoted; lower case
    // here keeps the name in the connection string equal to the one made.
    if (kind_ == Kind::PostgreSql)
        return QStringLiteral("zelm_") + test.toLower();
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME", QDir::tempPath()) + QStringLiteral("/odbc");
    QDir().mkpath(folder);
    return folder + u'/' + test + QStringLiteral(".sqlite");
}

QString OdbcBackend::create(const QString &test, const QStringList &statements) const
{
    const QString catalog = this->catalog(test);
    if (kind_ == Kind::Sqlite) {
        QFile::remove(catalog);
        QFile file(catalog);
        file.open(QIODevice::WriteOnly); // an empty file is an empty database
    } else {
        // A session cannot drop the database it is in, hence the detour over postgres. FORCE ends
        // sessions still open on the old one.
        OdbcClient admin(driver());
        admin.connect(connectionString(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(catalog));
        admin.execute(QStringLiteral("CREATE DATABASE %1").arg(catalog));
        // Unqualified names are those of dbo, as on SQL Server.
        admin.execute(QStringLiteral("ALTER DATABASE %1 SET search_path = dbo, public").arg(catalog));
    }
    // Connects only now because the search path set above counts for sessions begun afterwards.
    OdbcClient client(driver());
    client.connect(connectionString(catalog));
    // dbo has to exist before the statements run, or their unqualified tables would land in
    // public, next in the search path.
    if (kind_ == Kind::PostgreSql)
        client.execute(QStringLiteral("CREATE SCHEMA dbo"));
    for (const QString &statement : statements)
        client.execute(statement);
    return connectionString(catalog);
}
