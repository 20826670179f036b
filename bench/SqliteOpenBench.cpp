// Opening the address list N_adressen on a demo database of 1,000,000
// addresses, through the data module as the program does, against a bare
// sqlite3_step loop that reads every column of the same command; the memory
// the rows hold against their UTF-8 payload, and the most memory each adds
// while it runs. Then a demo database of 10,000,000 addresses opened once,
// with the default command time-out: its time and memory.
#include "bench/BenchDatabase.h"
#include "bench/InterleavedRuns.h"
#include "bench/PeakMemory.h"
#include "data/module/Zelmdata.h"
#include "data/sqlite/Latin1GeneralCollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Addresses = 1000000;
constexpr int ManyAddresses = 10000000;
const char *const Command = "select * from \r\nV_Alle_Kunden_Adressen_MUV\r\norder by NA2\r\n";

struct Figures
{
    double seconds = 0;   // per run, the fastest
    double rows = 0;
    double bytesHeld = 0;  // per row
    double payload = 0;    // per row
    double peak = 0;       // bytes added at most, in the fastest run
};
Figures bare, client, many; // client, many: through the data set

void keepFastest(Figures &f, double seconds, std::size_t peak)
{
    if (f.seconds == 0 || seconds < f.seconds) {
        f.seconds = seconds;
        f.peak = double(peak);
    }
}

void BareStepLoop(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    // As the client opens its connection.
    sqlite3_open_v2(QFile::encodeName(benchDatabase(Addresses)).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    registerLatin1GeneralCollation(db);
    sqlite3_exec(db, "pragma mmap_size = 1073741824", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        const PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, Command, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        qint64 rows = 0, payload = 0, sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); payload += 8; break;
                case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(st, i)); payload += 8; break;
                case SQLITE_TEXT: sum += *sqlite3_column_text(st, i); payload += sqlite3_column_bytes(st, i); break;
                case SQLITE_BLOB: sum += qint64(sqlite3_column_blob(st, i) != nullptr); payload += sqlite3_column_bytes(st, i); break;
                default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        keepFastest(bare, clock.nsecsElapsed() / 1e9, memory.added());
        bare.rows = double(rows);
        bare.payload = double(payload) / double(rows);
        state.counters["rows"] = double(rows);
    }
    sqlite3_close(db);
}

void Open(benchmark::State &state, int addresses, Figures &figures)
{
    ConnectionSettings settings;
    settings.demo = false;
    settings.catalog = benchDatabase(addresses);
    TData data(nullptr, settings);
    data.QRN_Reports->SetConnected(true);
    for (auto _ : state) {
        {
            const PeakMemory memory;
            QElapsedTimer clock;
            clock.start();
            data.N_adressen->Open();
            keepFastest(figures, clock.nsecsElapsed() / 1e9, memory.added());
        }
        const RowStore &rows = data.N_adressen->Result()->rows;
        figures.rows = double(data.N_adressen->RecordCount());
        figures.bytesHeld = double(rows.bytesHeld()) / double(rows.idCount());
        state.counters["rows"] = figures.rows;
        state.counters["bytes_per_row"] = figures.bytesHeld;
        // Letting go of a million rows is not part of opening.
        state.PauseTiming();
        data.N_adressen->Close();
        state.ResumeTiming();
    }
}

void OpenN_adressen(benchmark::State &state)
{
    Open(state, Addresses, client);
}
void OpenTenMillionAddresses(benchmark::State &state)
{
    Open(state, ManyAddresses, many);
}

} // namespace

BENCHMARK(BareStepLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(OpenN_adressen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(OpenTenMillionAddresses)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchDatabase(Addresses);
    benchDatabase(ManyAddresses);
    initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bare.seconds > 0 && client.seconds > 0) {
        std::printf("\nN_adressen öffnen, %.0f Zeilen:\n", client.rows);
        std::printf("  N_adressen->Open()      %8.3f s  %8.1f MiB added at most\n", client.seconds,
                    mebibytes(client.peak));
        std::printf("  bare sqlite3_step loop  %8.3f s  %8.1f MiB added at most\n", bare.seconds, mebibytes(bare.peak));
        std::printf("  ratio                   %8.2f   (goal <= 1.2)\n", client.seconds / bare.seconds);
        std::printf("  memory per row          %8.1f B  (payload %.1f B; goal <= %.1f B = 1.5 x payload + 32)\n",
                    client.bytesHeld, bare.payload, 1.5 * bare.payload + 32);
        std::printf("  (memory added counts the pages of the database file each connection maps, up to 1 GiB)\n");
    }
    if (many.seconds > 0)
        std::printf("\nN_adressen öffnen, %.0f Zeilen (Zeitlimit 30 s je Wartezeit): %.3f s, %.1f MiB added at most,"
                    " %.1f B per row held\n",
                    many.rows, many.seconds, mebibytes(many.peak), many.bytesHeld);
    return 0;
}
