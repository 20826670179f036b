#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "tests/support/BackendQueryTest.h"
#include "tests/support/SqliteFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Recovery : public BackendQueryTest
{
protected:
    void prepare() override
    {
        make({
            QStringLiteral("create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150))"),
            QStringLiteral("insert into Kunden values (1, 'Müller')"),
            QStringLiteral("insert into Kunden values (2, 'Bauer')"),
        });
        // The post's patience, short so that the lock outlasts it quickly.
        connection_.Client()->setCommandTimeout(1);
        query_.setObjectName(QStringLiteral("Q"));
        query_.SetConnection(&connection_);
        query_.SetSQL({QStringLiteral("select * from Kunden order by AdrNr")});
        query_.Open();
    }
};

struct Write
{
    const char *name;
    std::function<void(TADOQuery &)> start; // makes the change that is to be written
    std::function<void(TADOQuery &)> write; // writes it (again)
    const char *rows;                       // Kunden afterwards, "AdrNr Na2;…"
};

const Write Writes[] = {
    {"ChangedRow",
     [](TADOQuery &q) {
         q.Edit();
         q.FieldByName(QStringLiteral("Na2"))->SetText(QStringLiteral("Neu"));
     },
     [](TADOQuery &q) { q.Post(); }, "1 Neu;2 Bauer"},
    {"NewRow",
     [](TADOQuery &q) {
         q.Append();
         q.FieldByName(QStringLiteral("AdrNr"))->SetText(QStringLiteral("3"));
         q.FieldByName(QStringLiteral("Na2"))->SetText(QStringLiteral("Zander"));
     },
     [](TADOQuery &q) { q.Post(); }, "1 Müller;2 Bauer;3 Zander"},
    {"DeletedRow", [](TADOQuery &) {}, [](TADOQuery &q) { q.Delete(); }, "2 Bauer"},
};

} // namespace

// Another program holds a lock longer than a write waits: the write is
// refused and nothing of it stays behind, neither in the database nor as a
// transaction that keeps the lock or swallows the next write.
TEST_P(Recovery, AWriteRefusedUnderALockIsWrittenWhenRetried)
{
    const QString rows = backend_.pg()
        ? QStringLiteral("select string_agg(AdrNr || ' ' || Na2, ';' order by AdrNr) from Kunden")
        : QStringLiteral("select group_concat(AdrNr || ' ' || Na2, ';') from (select * from Kunden order by AdrNr)");
    for (const Write &w : Writes) {
        SCOPED_TRACE(w.name);
        backend_.run({QStringLiteral("delete from Kunden"), QStringLiteral("insert into Kunden values (1, 'Müller')"),
                      QStringLiteral("insert into Kunden values (2, 'Bauer')")});
        query_.Close();
        query_.Open();
        const TDataSetState state = w.name == std::string("DeletedRow") ? dsBrowse
                                  : w.name == std::string("NewRow")    ? dsInsert
                                                                       : dsEdit;
        w.start(query_);
        {
            const auto lock = backend_.holdLock(QStringLiteral("Kunden"));
            EXPECT_NE(messageOf([&] { w.write(query_); }), QStringLiteral("<keine Ausnahme>"));
            EXPECT_EQ(query_.State(), state);
            EXPECT_EQ(db(rows), "1 Müller;2 Bauer");
        }
        w.write(query_);
        EXPECT_EQ(query_.State(), dsBrowse);
        EXPECT_EQ(db(rows), w.rows);
        // Nothing of this connection holds the database now: another one writes at once.
        backend_.run({QStringLiteral("insert into Kunden values (9, 'Anderer')")});
        EXPECT_EQ(db(QStringLiteral("select Na2 from Kunden where AdrNr = 9")), "Anderer");
        // And this connection's next write reaches the database too.
        query_.Edit();
        f("Na2")->SetText(QStringLiteral("Weiter"));
        query_.Post();
        EXPECT_EQ(db(QStringLiteral("select count(*) from Kunden where Na2 = 'Weiter'")), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Recovery, ::testing::ValuesIn(DataBackend::All), DataBackendName());

namespace {

// A PostgreSQL cluster of the test's own, so that restarting or pausing it
// disturbs no other suite; ZELM_PG_PORT points to it while it lives.
class OwnCluster
{
public:
    OwnCluster() : port_(qgetenv("ZELM_PG_PORT"))
    {
        QProcess start;
        start.start(QStringLiteral(ZELM_PG_CLUSTER), {QStringLiteral("start"), dir_.path()});
        start.waitForFinished(120000);
        const QByteArray port = start.readAllStandardOutput().trimmed();
        EXPECT_FALSE(port.isEmpty()) << start.readAllStandardError().toStdString();
        qputenv("ZELM_PG_PORT", port);
    }
    ~OwnCluster()
    {
        run("stop");
        qputenv("ZELM_PG_PORT", port_);
    }
    void run(const char *command)
    {
        QProcess p;
        p.start(QStringLiteral(ZELM_PG_CLUSTER), {QString::fromLatin1(command), dir_.path()});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << command << ": " << p.readAllStandardError().toStdString();
    }

private:
    QByteArray port_;
    QTemporaryDir dir_;
};

class ServerRecovery : public ::testing::Test
{
protected:
    DataBackend backend_{DataBackend::Kind::OdbcPostgreSql};
    std::unique_ptr<OwnCluster> cluster_;
    TADOConnection connection_{nullptr};
    TADOQuery query_{nullptr};

    void SetUp() override
    {
        if (const QString why = backend_.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        cluster_ = std::make_unique<OwnCluster>();
        const ConnectionSettings s = backend_.create({
            QStringLiteral("create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150))"),
            QStringLiteral("insert into Kunden values (1, 'Müller')"),
        });
        connection_.SetConnectionString(s.ConnectionString());
        connection_.SetClient(s.MakeClient());
        connection_.Client()->setCommandTimeout(1);
        query_.SetConnection(&connection_);
        query_.SetSQL({QStringLiteral("select * from Kunden order by AdrNr")});
        query_.Open();
    }
    void TearDown() override
    {
        query_.Close();
        connection_.Close();
        cluster_.reset();
    }
    void type(const char *name)
    {
        query_.Edit();
        query_.FieldByName(QStringLiteral("Na2"))->SetText(QString::fromUtf8(name));
    }
    QByteArray stored() { return backend_.scalar(QStringLiteral("select Na2 from Kunden where AdrNr = 1")); }
};

} // namespace

// The server restarts between two posts: the first post after it is told
// as a lost connection that the next save opens again, and that one saves
// what was typed, the list not read again.
TEST_F(ServerRecovery, AfterARestartTheNextSaveReconnects)
{
    type("Vorher");
    query_.Post();
    cluster_->run("restart");
    type("Nachher");
    const QString lost = messageOf([&] { query_.Post(); });
    EXPECT_TRUE(
        lost.startsWith(QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen; nichts wurde gespeichert. "
                                       "Beim nächsten Speichern wird die Verbindung neu aufgebaut\n")))
        << lost.toStdString();
    EXPECT_EQ(query_.State(), dsEdit);
    EXPECT_EQ(stored(), "Vorher");
    query_.Post();
    EXPECT_EQ(stored(), "Nachher");
    EXPECT_EQ(query_.RecordCount(), 1);
}

// The server stops answering in the middle of a post: the post ends a few
// seconds after its time-out, and once the server is back the next save
// reaches it over a new connection.
TEST_F(ServerRecovery, AServerThatStopsAnsweringEndsThePostAfterItsTimeOut)
{
    type("Neu");
    cluster_->run("pause");
    QElapsedTimer timer;
    timer.start();
    const QString silent = messageOf([&] { query_.Post(); });
    const qint64 waited = timer.elapsed();
    cluster_->run("resume");
    EXPECT_TRUE(silent.startsWith(QStringLiteral("Der Datenbankserver hat 6 Sekunden lang nicht geantwortet; die "
                                                 "Verbindung wurde getrennt; nichts wurde gespeichert. Beim nächsten "
                                                 "Speichern wird die Verbindung neu aufgebaut\n")))
        << silent.toStdString();
    EXPECT_LT(waited, 20000);
    EXPECT_EQ(query_.State(), dsEdit);
    EXPECT_EQ(stored(), "Müller");
    query_.Post();
    EXPECT_EQ(stored(), "Neu");
}
