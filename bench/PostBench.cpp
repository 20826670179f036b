// Posting one changed field of one row of N_adressen, 10,000 times, on a
// demo database of 1,000,000 addresses, through the data module as the
// program does (edit, set the field, post: one parameterised UPDATE with the
// conflict check, read back); against a bare prepared UPDATE of the same row
// over its own connection.
#include "bench/BenchDatabase.h"
#include "data/module/Zelmdata.h"
#include "data/sqlite/Latin1GeneralCollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Addresses = 1000000;
constexpr int Posts = 10000;

// A file of its own: the posts change it.
QString database() { return benchDatabase(Addresses, QStringLiteral(" Schreiben")); }

double postMedian = 0, bareMedian = 0; // seconds
qint64 adrNr = 0;                      // the row both write

void PostOneField(benchmark::State &state)
{
    ConnectionSettings settings;
    settings.demo = false;
    settings.catalog = database();
    TData data(nullptr, settings);
    data.QRN_Reports->SetConnected(true);
    data.N_adressen->Open();
    TDataSet *ds = data.N_adressen;
    ds->GotoBookmark(ds->RowIdAt(ds->RecordCount() / 2));
    adrNr = data.N_adressenAdrNr->AsLargeInt();
    for (auto _ : state) {
        std::vector<double> times;
        times.reserve(Posts);
        for (int i = 0; i < Posts; ++i) {
            QElapsedTimer clock;
            clock.start();
            ds->Edit();
            data.N_adressenNa3->SetText(i % 2 ? QStringLiteral("Filiale Nord") : QStringLiteral("Filiale Süd"));
            ds->Post();
            times.push_back(clock.nsecsElapsed() / 1e9);
        }
        postMedian = median(times);
        state.counters["median_us"] = postMedian * 1e6;
    }
}

void BarePreparedUpdate(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    registerLatin1GeneralCollation(db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "update tbl_Kunden_Adressen set Na3 = ?1 where AdrNr = ?2", -1, &st, nullptr);
    const QByteArray values[] = {QByteArray("Filiale Süd"), QByteArray("Filiale Nord")};
    for (auto _ : state) {
        std::vector<double> times;
        times.reserve(Posts);
        for (int i = 0; i < Posts; ++i) {
            QElapsedTimer clock;
            clock.start();
            sqlite3_bind_text(st, 1, values[i % 2].constData(), int(values[i % 2].size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, adrNr);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(st);
            times.push_back(clock.nsecsElapsed() / 1e9);
        }
        bareMedian = median(times);
        state.counters["median_us"] = bareMedian * 1e6;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace

// The data set first: it picks the row that both write.
BENCHMARK(PostOneField)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BarePreparedUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    database();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (postMedian > 0 && bareMedian > 0) {
        std::printf("\nEin Feld einer Zeile von N_adressen speichern, %d Mal, %d Adressen:\n", Posts, Addresses);
        std::printf("  Edit, Feld setzen, Post (Median)   %9.1f us\n", postMedian * 1e6);
        std::printf("  bare prepared UPDATE (Median)      %9.1f us\n", bareMedian * 1e6);
        std::printf("  ratio                              %9.2f    (goal <= 2)\n", postMedian / bareMedian);
    }
    return 0;
}
