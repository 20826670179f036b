/*
 * Gives a test a database of its own on one of three backends and lets it act there as a second
 * user. The work splits on pg(): SQLite files go through the file helpers and the sqlite3 library,
 * PostgreSQL through an OdbcBackend made on the spot from kind_. create() translates the
 * statements, makes the database and keeps its name in catalog_; run(), holdLock() and scalar()
 * open that name on connections of their own, so create() has to come first.
 */
#include "tests/support/DataBackends.h"

#include "data/odbc/OdbcClient.h"
#include "tests/support/OdbcBackends.h"
#include "tests/support/SqliteFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Anything but OdbcPostgreSql maps to the SQLite driver, plain Sqlite too, so callers sort that
// kind out before they ask for a driver.
OdbcBackend Odbc(DataBackend::Kind kind)
{
    return OdbcBackend(kind == DataBackend::Kind::OdbcPostgreSql ? OdbcBackend::Kind::PostgreSql
                                                                 : OdbcBackend::Kind::Sqlite);
}

QString Folder()
{
    QString folder = qEnvironmentVariable("XDG_DATA_HOME", QDir::tempPath()) + QStringLiteral("/backends");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString DataBackend::name() const
{
    switch (kind_) {
    case Kind::Sqlite: return QStringLiteral("Sqlite");
    case Kind::OdbcSqlite: return QStringLiteral("OdbcSqlite");
    case Kind::OdbcPostgreSql: return QStringLiteral("OdbcPostgreSql");
    }
    return {};
}

QString DataBackend::missing() const
{
    return kind_ == Kind::Sqlite ? QString() : Odbc(kind_).missing();
}

QString DataBackend::dialect(QString statement) const
{
    if (!pg())
        return statement;
    // The word boundaries leave what follows a type in place: NVARCHAR(30) becomes VARCHAR(30).
    // VARBINARY takes its parentheses along, since BYTEA has no length. No replacement contains a
    // word that a later pattern looks for.
    static const std::pair<QRegularExpression, QString> names[] = {
        {QRegularExpression(QStringLiteral("\\bNVARCHAR\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("VARCHAR")},
        {QRegularExpression(QStringLiteral("\\bNTEXT\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("TEXT")},
        {QRegularExpression(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("TIMESTAMP")},
        {QRegularExpression(QStringLiteral("\\bFLOAT\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("DOUBLE PRECISION")},
        {QRegularExpression(QStringLiteral("\\bTINYINT\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("SMALLINT")},
        {QRegularExpression(QStringLiteral("\\bMONEY\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("NUMERIC(19,4)")},
        {QRegularExpression(QStringLiteral("\\bBIT\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("BOOLEAN")},
        {QRegularExpression(QStringLiteral("\\bUNIQUEIDENTIFIER\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("UUID")},
        {QRegularExpression(QStringLiteral("\\bVARBINARY\\(\\w+\\)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("BYTEA")},
        {QRegularExpression(QStringLiteral("\\bINTEGER PRIMARY KEY\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("SERIAL PRIMARY KEY")},
    };
    // Only text that begins with CREATE TABLE is rewritten; an INSERT passes unchanged, so data
    // holding a word such as Money keeps it.
    if (statement.trimmed().startsWith(QLatin1String("create table"), Qt::CaseInsensitive))
        for (const auto &[from, to] : names)
            statement.replace(from, to);
    return statement;
}

ConnectionSettings DataBackend::settings(const QString &catalog) const
{
    ConnectionSettings s;
    s.demo = false;
    s.catalog = catalog;
    switch (kind_) {
    case Kind::Sqlite: break;
    case Kind::OdbcSqlite:
        // SQLite's driver needs neither server nor login; the settings name them anyway.
        s.client = Odbc(kind_).driver();
        s.server = QStringLiteral("localhost");
        s.user = QStringLiteral("zelm");
        s.password = QStringLiteral("unbenutzt");
        break;
    case Kind::OdbcPostgreSql:
        s.client = Odbc(kind_).driver();
        s.server = Odbc(kind_).server();
        s.user = QStringLiteral("zelm");
        s.password = QStringLiteral("unbenutzt"); // the cluster trusts zelm
        break;
    }
    return s;
}

// Needs a running test, as GoogleTest has no test info outside one. A name over 58 characters
// becomes its first 49, an underscore and 8 hex digits: 58 again, and 63 with the prefix. The hash
// covers the whole name, so long names that share their first 49 characters still differ.
QString DataBackend::TestName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // "Backends/WriteBack" and "TwoUsers/OdbcPostgreSql" give "WriteBack_TwoUsers".
    QString name = QString::fromLatin1(info->test_suite_name()).section(u'/', -1) + u'_'
        + QString::fromLatin1(info->name()).section(u'/', 0, 0);
    // PostgreSQL cuts names at 63 characters; "zelm_" goes in front.
    if (name.size() > 58)
        name = name.left(49) + u'_'
            + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return name;
}

ConnectionSettings DataBackend::create(const QStringList &statements)
{
    const QString test = TestName();
    QStringList translated;
    for (const QString &statement : statements)
        translated << dialect(statement);
    if (pg()) {
        const OdbcBackend odbc = Odbc(kind_);
        odbc.create(test, translated);
        catalog_ = odbc.catalog(test);
    } else {
        // The backend's name in the file name keeps the Sqlite and OdbcSqlite runs of one test on
        // separate files in the shared folder.
        catalog_ = Folder() + u'/' + name() + u'_' + test + QStringLiteral(".sqlite");
        makeSqliteFile(catalog_, translated);
    }
    return settings(catalog_);
}

// catalog_ stays as it is, so the second user still reaches the database create() made last.
ConnectionSettings DataBackend::absent() const
{
    const QString test = TestName();
    return settings(pg() ? QStringLiteral("zelm_fehlt_") + test.toLower()
                         : Folder() + QStringLiteral("/fehlt_") + test + QStringLiteral(".sqlite"));
}

// The statements run as written, without dialect(): a caller with a CREATE TABLE has to pass it in
// the types of the backend.
void DataBackend::run(const QStringList &statements) const
{
    if (!pg()) {
        runSql(catalog_, statements);
        return;
    }
    const OdbcBackend odbc = Odbc(kind_);
    OdbcClient other(odbc.driver());
    other.connect(odbc.connectionString(catalog_));
    for (const QString &statement : statements)
        other.execute(statement);
}

std::shared_ptr<void> DataBackend::holdLock(const QString &table) const
{
    if (!pg()) {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(catalog_).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // BEGIN alone takes no lock in SQLite; the select takes the read lock, which the open
        // transaction then keeps.
        EXPECT_EQ(sqlite3_exec(db, QStringLiteral("begin; select count(*) from %1").arg(table).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        // Closing the connection rolls the open transaction back and so frees the lock.
        return std::shared_ptr<void>(db, [](void *db) { sqlite3_close(static_cast<sqlite3 *>(db)); });
    }
    const OdbcBackend odbc = Odbc(kind_);
    auto other = std::make_shared<OdbcClient>(odbc.driver());
    other->connect(odbc.connectionString(catalog_));
    // PostgreSQL accepts LOCK TABLE only inside a transaction and holds the lock to its end. Share
    // mode conflicts with the lock that INSERT, UPDATE and DELETE take, while plain reads go on.
    other->execute(QStringLiteral("begin; lock table %1 in share mode").arg(table));
    return other;
}

QByteArray DataBackend::scalar(const QString &sql) const
{
    if (!pg())
        return ::scalar(catalog_, sql);
    const OdbcBackend odbc = Odbc(kind_);
    OdbcClient other(odbc.driver());
    other.connect(odbc.connectionString(catalog_));
    const auto result = other.execute(sql);
    if (!result || result->rows.idCount() == 0)
        return "<keine Zeile>";
    const Value v = result->rows.value(0, 0);
    switch (v.type()) {
    case Value::Type::Null: return "NULL";
    case Value::Type::Integer: return QByteArray::number(v.toInteger());
    // 17 significant digits tell any two doubles apart; 0.1 comes out as 0.10000000000000001,
    // which an expected text has to match.
    case Value::Type::Real: return QByteArray::number(v.toReal(), 'g', 17);
    default: return v.bytes();
    }
}
