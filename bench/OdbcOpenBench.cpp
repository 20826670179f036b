// Opening the address list over ODBC from PostgreSQL: 1,000,000 addresses
// read by the ODBC client into its row store, against bare ODBC fetch loops
// over the same command in the same run (the faster of SQLFetch with
// SQLGetData for every column, and bound row arrays with the long column by
// SQLGetData) that read every value and keep none.
//
// Needs the PostgreSQL cluster whose port ZELM_PG_PORT names;
// bench/odbc-bench starts one, builds and runs this.
#include "OdbcClient.h"
#include "OdbcConnectionString.h"
#include "OdbcDriverManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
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

double clientSeconds = 0, getDataSeconds = 0, arraySeconds = 0, rows = 0;

void keepFastest(double &best, double seconds)
{
    if (best == 0 || seconds < best)
        best = seconds;
}

// A bare connection on the driver manager, as the client makes it.
struct Bare
{
    OdbcDriverManager api;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;

    Bare()
    {
        api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        api.SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        api.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        const auto request =
            odbcConnectRequest(connectionString(Catalog), Driver, false, OdbcDriverFamily::PostgreSql);
        api.SQLDriverConnectW(dbc, nullptr, (SQLWCHAR *)request.connectionString.utf16(), SQL_NTS, nullptr, 0,
                              nullptr, SQL_DRIVER_NOPROMPT);
    }
    ~Bare()
    {
        api.SQLDisconnect(dbc);
        api.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        api.SQLFreeHandle(SQL_HANDLE_ENV, env);
    }

    SQLHSTMT execute()
    {
        SQLHSTMT st = nullptr;
        api.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        api.SQLExecDirectW(st, (SQLWCHAR *)Command.utf16(), SQL_NTS);
        return st;
    }

    // The C type each column is read as: integers and decimals' text as
    // the client reads them, text as UTF-16.
    std::vector<SQLSMALLINT> cTypes(SQLHSTMT st)
    {
        SQLSMALLINT n = 0;
        api.SQLNumResultCols(st, &n);
        std::vector<SQLSMALLINT> types;
        for (SQLUSMALLINT c = 1; c <= n; ++c) {
            SQLSMALLINT type = 0, digits = 0, nullable = 0, length = 0;
            SQLULEN size = 0;
            SQLWCHAR name[64];
            api.SQLDescribeColW(st, c, name, 64, &length, &type, &size, &digits, &nullable);
            types.push_back(type == SQL_BIGINT || type == SQL_INTEGER ? SQL_C_SBIGINT
                            : type == SQL_NUMERIC                     ? SQL_C_CHAR
                                                                      : SQL_C_WCHAR);
        }
        return types;
    }
};

void BareGetDataLoop(benchmark::State &state)
{
    Bare bare;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SQLHSTMT st = bare.execute();
        const auto types = bare.cTypes(st);
        char buffer[16384];
        SQLLEN ind = 0, sum = 0, n = 0;
        while (SQL_SUCCEEDED(bare.api.SQLFetch(st))) {
            for (std::size_t c = 0; c < types.size(); ++c) {
                bare.api.SQLGetData(st, SQLUSMALLINT(c + 1), types[c], buffer, sizeof buffer, &ind);
                sum += ind;
            }
            ++n;
        }
        bare.api.SQLFreeHandle(SQL_HANDLE_STMT, st);
        benchmark::DoNotOptimize(sum);
        keepFastest(getDataSeconds, clock.nsecsElapsed() / 1e9);
        state.counters["rows"] = double(n);
    }
}

void BareRowArrayLoop(benchmark::State &state)
{
    Bare bare;
    constexpr SQLULEN BlockRows = 512;
    constexpr SQLLEN TextBytes = (2 * 150 + 1) * 2;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        SQLHSTMT st = bare.execute();
        const auto types = bare.cTypes(st);
        std::vector<std::vector<char>> buffers(types.size(), std::vector<char>(BlockRows * TextBytes));
        std::vector<std::vector<SQLLEN>> indicators(types.size(), std::vector<SQLLEN>(BlockRows));
        constexpr SQLUSMALLINT Long = 5; // liefbed: by SQLGetData
        for (std::size_t c = 0; c < types.size(); ++c)
            if (c + 1 != Long)
                bare.api.SQLBindCol(st, SQLUSMALLINT(c + 1), types[c], buffers[c].data(), TextBytes,
                                    indicators[c].data());
        SQLULEN fetched = 0;
        bare.api.SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(BlockRows), 0);
        bare.api.SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        char buffer[16384];
        SQLLEN ind = 0, sum = 0, n = 0;
        while (SQL_SUCCEEDED(bare.api.SQLFetch(st))) {
            for (SQLULEN r = 0; r < fetched; ++r) {
                for (std::size_t c = 0; c < types.size(); ++c)
                    sum += indicators[c][r];
                bare.api.SQLSetPos(st, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                bare.api.SQLGetData(st, Long, SQL_C_WCHAR, buffer, sizeof buffer, &ind);
                sum += ind;
            }
            n += SQLLEN(fetched);
        }
        bare.api.SQLFreeHandle(SQL_HANDLE_STMT, st);
        benchmark::DoNotOptimize(sum);
        keepFastest(arraySeconds, clock.nsecsElapsed() / 1e9);
        state.counters["rows"] = double(n);
    }
}

void OdbcClientExecute(benchmark::State &state)
{
    OdbcClient client(Driver);
    client.connect(connectionString(Catalog));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto result = client.execute(Command);
        keepFastest(clientSeconds, clock.nsecsElapsed() / 1e9);
        rows = double(result->rows.idCount());
        state.counters["rows"] = rows;
        // Letting go of a million rows is not part of opening.
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BareGetDataLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareRowArrayLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OdbcClientExecute)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ZELM_PG_PORT").isEmpty()) {
        std::fprintf(stderr, "ZELM_PG_PORT is not set: bench/odbc-bench starts a PostgreSQL cluster and runs this\n");
        return 1;
    }
    prepareDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double baseline = std::min(getDataSeconds, arraySeconds);
    if (baseline > 0 && clientSeconds > 0) {
        std::printf("\nAdressen über ODBC aus PostgreSQL öffnen, %.0f Zeilen:\n", rows);
        std::printf("  OdbcClient::execute              %8.3f s\n", clientSeconds);
        std::printf("  bare SQLFetch + SQLGetData loop  %8.3f s\n", getDataSeconds);
        std::printf("  bare bound row arrays loop       %8.3f s\n", arraySeconds);
        std::printf("  ratio to the faster bare loop    %8.2f   (goal <= 1.5)\n", clientSeconds / baseline);
    }
    return 0;
}
