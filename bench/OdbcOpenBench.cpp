// Opening the address list over ODBC from PostgreSQL: 1,000,000 addresses
// read by the ODBC client into its row store, against the fastest bare
// readers of the same command in the same run, which read every value and
// keep none: ODBC with every column bound in row arrays (through the
// driver's cursor as the client connects, with the driver caching the whole
// result, and so once more on the serial plan that PostgreSQL gives every
// statement whose rows are fetched in parts), and libpq (the whole result at
// once, and row by row). For each, the time and the most memory it added
// while it ran; for the client also the memory its rows hold.
//
// Needs the PostgreSQL cluster whose port ZELM_PG_PORT names;
// bench/odbc-bench starts one, builds and runs this.
#include "bench/InterleavedRuns.h"
#include "bench/PeakMemory.h"
#include "data/odbc/OdbcClient.h"
#include "data/odbc/OdbcConnectionString.h"
#include "data/odbc/OdbcDriverManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr int Addresses = 1000000;
const QString Driver = QStringLiteral("PostgreSQL Unicode");
const QString Catalog = QStringLiteral("zelm_bench");
const QString Command = QStringLiteral("select * from \r\nV_Alle_Kunden_Adressen_MUV\r\norder by NA2\r\n");

QString connectionString(const QString &catalog)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=zelm;"
                          "Initial Catalog=%1;Data Source=127.0.0.1,%2;Use Procedure for Prepare=1;"
                          "Auto Translate=True;Packet Size=4096;Use Encryption for Data=False;"
                          "Tag with column collation when possible=False")
        .arg(catalog, qEnvironmentVariable("ZELM_PG_PORT"));
}

qint64 rowCount(OdbcClient &client)
{
    const auto r = client.execute(QStringLiteral("select count(*) from v_alle_kunden_adressen_muv"));
    return r->rows.value(0, 0).toInteger();
}

// Made once in the cluster; later runs against the same cluster reuse it.
void prepareDatabase()
{
    OdbcClient admin(Driver);
    admin.connect(connectionString(QStringLiteral("postgres")));
    const auto exists = admin.execute(QStringLiteral("select 1 from pg_database where datname = 'zelm_bench'"));
    if (exists->rows.idCount() == 1) {
        OdbcClient bench(Driver);
        bench.connect(connectionString(Catalog));
        const auto view = bench.execute(
            QStringLiteral("select 1 from pg_views where viewname = 'v_alle_kunden_adressen_muv'"));
        if (view->rows.idCount() == 1 && rowCount(bench) == Addresses)
            return;
        bench.close();
        admin.execute(QStringLiteral("DROP DATABASE zelm_bench WITH (FORCE)"));
    }
    std::printf("Lege %d Adressen an ...\n", Addresses);
    QElapsedTimer clock;
    clock.start();
    admin.execute(QStringLiteral("CREATE DATABASE zelm_bench"));
    OdbcClient bench(Driver);
    bench.connect(connectionString(Catalog));
    bench.execute(QStringLiteral(
        "CREATE TABLE kunden (adrnr BIGINT PRIMARY KEY, na2 VARCHAR(150), na3 VARCHAR(150),"
        " stdrekz VARCHAR(50), liefbed TEXT, landkennz VARCHAR(150), str VARCHAR(150), plz VARCHAR(150),"
        " ort VARCHAR(150), umsatz NUMERIC(12,2))"));
    bench.execute(QStringLiteral(
        "INSERT INTO kunden SELECT g,"
        " (ARRAY['Müller','Schäfer','Weiß','Groß','Becker','Hoffmann','Schröder','Köhler'])[g % 8 + 1]"
        "   || ' ' || (ARRAY['GmbH','KG','& Söhne','AG','e.K.'])[g % 5 + 1] || ' ' || g,"
        " CASE WHEN g % 3 = 0 THEN NULL ELSE 'Abteilung Einkauf ' || g % 97 END,"
        " 'RK' || g % 10,"
        " CASE WHEN g % 4 = 0 THEN NULL ELSE 'Lieferung frei Haus ab 500 €,' || chr(13) || chr(10)"
        "   || 'Zahlung 30 Tage netto, 14 Tage 2 % Skonto' END,"
        " (ARRAY['D','A','CH','NL'])[g % 4 + 1],"
        " (ARRAY['Hauptstraße','Bahnhofstraße','Am Mühlbach','Lindenallee'])[g % 4 + 1] || ' ' || g % 211,"
        " lpad((g::bigint * 7919 % 99999)::text, 5, '0'),"
        " (ARRAY['Köln','München','Düsseldorf','Nürnberg','Görlitz','Lübeck'])[g % 6 + 1],"
        " (g % 100000) / 100.0"
        " FROM generate_series(1, %1) AS g").arg(Addresses));
    bench.execute(QStringLiteral(
        "CREATE VIEW v_alle_kunden_adressen_muv AS SELECT adrnr, na2, na3, stdrekz, liefbed, landkennz,"
        " str, plz, ort, umsatz, upper(ort) AS ort_gross FROM kunden"));
    bench.execute(QStringLiteral("ANALYZE kunden"));
    std::printf("... in %.1f s\n", clock.elapsed() / 1000.0);
}

struct Figures
{
    double seconds = 0; // the fastest run
    double peak = 0;    // bytes added at most, in that run
    double rows = 0;
    double held = 0; // bytes the rows hold (the client)
};
Figures client, arraysCursor, arraysCached, arraysSerial, libpqWhole, libpqRows;

void keepFastest(Figures &f, double seconds, std::size_t peak, double rows)
{
    if (f.seconds == 0 || seconds < f.seconds) {
        f.seconds = seconds;
        f.peak = double(peak);
    }
    f.rows = rows;
}

// How a bare reader gets its rows: through the driver's cursor, a block at
// a time, as the client does; from the driver's cache of the whole result;
// or from that cache with the server held to the plan it gives a cursor.
// PostgreSQL runs no statement in parallel whose rows are fetched in parts,
// so the last shows what reading in parts costs the server.
enum class Way { Cursor, Cache, CacheSerialPlan };

// A bare connection on the driver manager, with the client's keywords.
struct Bare
{
    OdbcDriverManager api;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    explicit Bare(Way way)
    {
        api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        api.SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        api.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        QString keywords =
            odbcConnectRequest(connectionString(Catalog), Driver, false, OdbcDriverFamily::PostgreSql).connectionString;
        if (way != Way::Cursor)
            keywords.replace(QStringLiteral("UseDeclareFetch=1"), QStringLiteral("UseDeclareFetch=0"));
        api.SQLDriverConnectW(dbc, nullptr, (SQLWCHAR *)keywords.utf16(), SQL_NTS, nullptr, 0, nullptr,
                              SQL_DRIVER_NOPROMPT);
        if (way == Way::CacheSerialPlan)
            api.SQLFreeHandle(SQL_HANDLE_STMT, execute(QStringLiteral("SET max_parallel_workers_per_gather = 0")));
    }
    ~Bare()
    {
        api.SQLDisconnect(dbc);
        api.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        api.SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    SQLHSTMT execute(const QString &command = Command)
    {
        SQLHSTMT st = nullptr;
        api.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        api.SQLExecDirectW(st, (SQLWCHAR *)command.utf16(), SQL_NTS);
        return st;
    }

    // How each column is bound: integers as integers, decimals as their
    // text, text as UTF-16 in a buffer of its size (long text: 1024
    // characters), as the client reads them.
    struct Binding
    {
        SQLSMALLINT cType;
        SQLLEN bytes;
    };
    std::vector<Binding> bindings(SQLHSTMT st)
    {
        SQLSMALLINT n = 0;
        api.SQLNumResultCols(st, &n);
        std::vector<Binding> result;
        for (SQLUSMALLINT c = 1; c <= n; ++c) {
            SQLSMALLINT type = 0, digits = 0, nullable = 0, length = 0;
            SQLULEN size = 0;
            SQLWCHAR name[64];
            api.SQLDescribeColW(st, c, name, 64, &length, &type, &size, &digits, &nullable);
            if (type == SQL_BIGINT || type == SQL_INTEGER)
                result.push_back({SQL_C_SBIGINT, 8});
            else if (type == SQL_NUMERIC)
                result.push_back({SQL_C_CHAR, SQLLEN(size + 8) & ~SQLLEN(7)});
            else
                result.push_back({SQL_C_WCHAR, (SQLLEN(size > 4000 ? 1024 : 2 * size) + 4) * 2});
        }
        return result;
    }
};

// Every row of the statement's result, in row arrays; a value longer than
// its buffer read again, whole. The rows read; sum takes every value.
SQLLEN readArrays(Bare &bare, SQLHSTMT st, SQLLEN &sum)
{
    constexpr SQLULEN BlockRows = 1024;
    const auto bindings = bare.bindings(st);
    std::vector<std::vector<char>> buffers;
    std::vector<std::vector<SQLLEN>> indicators(bindings.size(), std::vector<SQLLEN>(BlockRows));
    for (std::size_t c = 0; c < bindings.size(); ++c) {
        buffers.emplace_back(BlockRows * std::size_t(bindings[c].bytes));
        bare.api.SQLBindCol(st, SQLUSMALLINT(c + 1), bindings[c].cType, buffers[c].data(), bindings[c].bytes,
                            indicators[c].data());
    }
    SQLULEN fetched = 0;
    bare.api.SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0);
    bare.api.SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    std::vector<char> whole(std::size_t(64) * 1024);
    SQLLEN n = 0;
    while (SQL_SUCCEEDED(bare.api.SQLFetch(st))) {
        for (SQLULEN r = 0; r < fetched; ++r) {
            for (std::size_t c = 0; c < bindings.size(); ++c) {
                const SQLLEN ind = indicators[c][r];
                sum += ind > 0 ? ind + buffers[c][r * std::size_t(bindings[c].bytes)] : ind;
                if (bindings[c].cType != SQL_C_SBIGINT && (ind == SQL_NO_TOTAL || ind >= bindings[c].bytes - 2)) {
                    bare.api.SQLSetPos(st, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                    SQLLEN part = 0;
                    while (bare.api.SQLGetData(st, SQLUSMALLINT(c + 1), bindings[c].cType, whole.data(),
                                               SQLLEN(whole.size()), &part)
                           == SQL_SUCCESS_WITH_INFO)
                        sum += part;
                }
            }
        }
        n += SQLLEN(fetched);
    }
    return n;
}

void BareRowArrays(benchmark::State &state, Way way, Figures &figures)
{
    Bare bare(way);
    for (auto _ : state) {
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        SQLHSTMT st = bare.execute();
        SQLLEN sum = 0;
        const SQLLEN n = readArrays(bare, st, sum);
        bare.api.SQLFreeHandle(SQL_HANDLE_STMT, st);
        benchmark::DoNotOptimize(sum);
        keepFastest(figures, clock.nsecsElapsed() / 1e9, memory.added(), double(n));
        state.counters["rows"] = double(n);
    }
}

void BareRowArraysThroughTheCursor(benchmark::State &state)
{
    BareRowArrays(state, Way::Cursor, arraysCursor);
}
void BareRowArraysFromTheDriversCache(benchmark::State &state)
{
    BareRowArrays(state, Way::Cache, arraysCached);
}
void BareRowArraysFromTheCacheSerialPlan(benchmark::State &state)
{
    BareRowArrays(state, Way::CacheSerialPlan, arraysSerial);
}

PGconn *libpqConnection()
{
    const QByteArray info = QStringLiteral("host=127.0.0.1 port=%1 dbname=zelm_bench user=zelm")
                                .arg(qEnvironmentVariable("ZELM_PG_PORT"))
                                .toUtf8();
    return PQconnectdb(info.constData());
}

// Every value of a libpq result row: its length and first byte.
qint64 touch(const PGresult *result, int row, int columns)
{
    qint64 sum = 0;
    for (int c = 0; c < columns; ++c)
        sum += PQgetisnull(result, row, c) ? -1 : PQgetlength(result, row, c) + *PQgetvalue(result, row, c);
    return sum;
}

void LibpqWholeResult(benchmark::State &state)
{
    PGconn *pg = libpqConnection();
    const QByteArray command = Command.toUtf8();
    for (auto _ : state) {
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        PGresult *result = PQexec(pg, command.constData());
        const int rows = PQntuples(result), columns = PQnfields(result);
        qint64 sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += touch(result, r, columns);
        PQclear(result);
        benchmark::DoNotOptimize(sum);
        keepFastest(libpqWhole, clock.nsecsElapsed() / 1e9, memory.added(), rows);
        state.counters["rows"] = rows;
    }
    PQfinish(pg);
}

void LibpqSingleRowMode(benchmark::State &state)
{
    PGconn *pg = libpqConnection();
    const QByteArray command = Command.toUtf8();
    for (auto _ : state) {
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        PQsendQuery(pg, command.constData());
        PQsetSingleRowMode(pg);
        qint64 sum = 0, rows = 0;
        while (PGresult *result = PQgetResult(pg)) {
            if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                sum += touch(result, 0, PQnfields(result));
                ++rows;
            }
            PQclear(result);
        }
        benchmark::DoNotOptimize(sum);
        keepFastest(libpqRows, clock.nsecsElapsed() / 1e9, memory.added(), double(rows));
        state.counters["rows"] = double(rows);
    }
    PQfinish(pg);
}

void OdbcClientExecute(benchmark::State &state)
{
    OdbcClient odbc(Driver);
    odbc.connect(connectionString(Catalog));
    for (auto _ : state) {
        std::unique_ptr<ResultSet> result;
        {
            const PeakMemory memory;
            QElapsedTimer clock;
            clock.start();
            result = odbc.execute(Command);
            keepFastest(client, clock.nsecsElapsed() / 1e9, memory.added(), double(result->rows.idCount()));
        }
        client.held = double(result->rows.bytesHeld());
        state.counters["rows"] = client.rows;
        // Letting go of a million rows is not part of opening.
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BareRowArraysThroughTheCursor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);
BENCHMARK(BareRowArraysFromTheDriversCache)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);
BENCHMARK(BareRowArraysFromTheCacheSerialPlan)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);
BENCHMARK(LibpqWholeResult)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);
BENCHMARK(LibpqSingleRowMode)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);
BENCHMARK(OdbcClientExecute)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ZELM_PG_PORT").isEmpty()) {
        std::fprintf(stderr, "ZELM_PG_PORT is not set: bench/odbc-bench starts a PostgreSQL cluster and runs this\n");
        return 1;
    }
    prepareDatabase();
    initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double odbcFloor = std::min(arraysCursor.seconds, arraysCached.seconds);
    const double libpqFloor = std::min(libpqWhole.seconds, libpqRows.seconds);
    if (odbcFloor <= 0 || libpqFloor <= 0 || client.seconds <= 0)
        return 0;
    auto line = [](const char *what, const Figures &f) {
        std::printf("  %-36s %8.3f s %9.1f MiB\n", what, f.seconds, mebibytes(f.peak));
    };
    std::printf("\nAdressen über ODBC aus PostgreSQL öffnen, %.0f Zeilen (Zeit, höchster Speicherzuwachs):\n",
                client.rows);
    line("OdbcClient::execute", client);
    line("bare ODBC row arrays, cursor", arraysCursor);
    line("bare ODBC row arrays, driver's cache", arraysCached);
    line("bare ODBC arrays, cache, serial plan", arraysSerial);
    line("libpq, whole result", libpqWhole);
    line("libpq, single-row mode", libpqRows);
    std::printf("  rows held by the client              %21.1f MiB\n", mebibytes(client.held));
    std::printf("  time to the fastest bare ODBC reader %8.2f   (goal <= 1.15)\n", client.seconds / odbcFloor);
    std::printf("  time to the bare reader, cursor      %8.2f\n", client.seconds / arraysCursor.seconds);
    std::printf("  time to the bare reader, serial plan %8.2f   (the plan rows read in parts get)\n",
                client.seconds / arraysSerial.seconds);
    std::printf("  time to the faster libpq reader      %8.2f\n", client.seconds / libpqFloor);
    std::printf("  peak to the rows held                %8.2f   (goal <= 1.5)\n", client.peak / client.held);
    return 0;
}
