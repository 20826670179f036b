// FindFirstMatch on N_adressen with 1,000,000 generated addresses, as the
// search boxes call it: by name (texts of one to five letters that names
// begin with, and texts no name begins with) and by customer number (numbers
// that exist, numbers that don't, and texts such as "12a" that write no
// number). Each call is timed on its own; the figures are the median per
// call, the one-off cost of ordering the index by a field, and the ratio to
// a linear scan over the same rows in the same run, which is what a search
// without an index costs. Every search is also checked against the scan.
#include "BenchDatabase.h"
#include "FindFirstMatch.h"
#include "LookupIndex.h"
#include "TextCompare.h"
#include "Zelmdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace {

constexpr int Addresses = 1000000;

TData *data = nullptr;

struct Category
{
    const char *name;
    const char *key; // as the address list passes it
    QStringList values;
};
std::vector<Category> categories;

struct Figures
{
    double indexMedian = 0; // seconds per call
    double scanMedian = 0;
    int calls = 0;
    int disagreements = 0;
};
std::map<std::string, Figures> figures;
double orderByName = 0, orderByNumber = 0; // seconds, the fastest

// The list's first row that matches, found by reading the rows in the
// list's order: -1 when none does.
int scan(const Category &c, const QString &value)
{
    TDataSet &ds = *data->N_adressen;
    const RowStore &rows = ds.Result()->rows;
    const int count = ds.RecordCount();
    if (std::string_view(c.key) == "Na2") {
        const int column = data->N_adressenNa2->ColumnIndex();
        const std::string folded = FoldedUtf8(value);
        const std::string_view wanted(folded);
        for (int i = 0; i < count; ++i) {
            const CellView cell = rows.cell(ds.RowIdAt(i), column);
            if (cell.type == Value::Type::Text && BeginsWithFolded(std::string_view(cell.data, std::size_t(cell.size)), wanted))
                return i;
        }
        return -1;
    }
    const int column = data->N_adressenAdrNr->ColumnIndex();
    bool number = false;
    const qint64 wanted = value.toLongLong(&number);
    for (int i = 0; i < count; ++i) {
        const CellView cell = rows.cell(ds.RowIdAt(i), column);
        if (number && cell.type == Value::Type::Integer && cell.integer == wanted)
            return i;
    }
    return -1;
}

int search(const Category &c, const QString &value)
{
    TDataSet &ds = *data->N_adressen;
    return FindFirstMatch(&ds, QString::fromLatin1(c.key), value, true) ? ds.CurrentIndex() : -1;
}

void IndexSearch(benchmark::State &state, std::size_t which)
{
    const Category &c = categories[which];
    search(c, c.values.front()); // ordered by this key before timing
    std::vector<double> samples;
    std::size_t next = 0;
    for (auto _ : state) {
        const QString &value = c.values[next++ % std::size_t(c.values.size())];
        const auto start = std::chrono::steady_clock::now();
        const int found = search(c, value);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        benchmark::DoNotOptimize(found);
    }
    Figures &f = figures[c.name];
    f.indexMedian = median(samples);
    f.calls = int(samples.size());
    state.counters["median_us"] = f.indexMedian * 1e6;
}

// The index finds what the scan finds: the same row, or none.
void checkAgainstScan()
{
    for (const Category &c : categories) {
        Figures &f = figures[c.name];
        for (qsizetype i = 0; i < std::min<qsizetype>(50, c.values.size()); ++i)
            f.disagreements += search(c, c.values[i]) != scan(c, c.values[i]);
    }
}

void LinearScan(benchmark::State &state, std::size_t which)
{
    const Category &c = categories[which];
    std::vector<double> samples;
    std::size_t next = 0;
    for (auto _ : state) {
        const QString &value = c.values[next++ % std::size_t(c.values.size())];
        const auto start = std::chrono::steady_clock::now();
        const int found = scan(c, value);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        benchmark::DoNotOptimize(found);
    }
    figures[c.name].scanMedian = median(samples);
    state.counters["median_us"] = figures[c.name].scanMedian * 1e6;
}

// The one-off cost: ordering the index by the field (the first search by it,
// or the first after the other radio button was chosen).
void OrderIndex(benchmark::State &state, const char *order)
{
    LookupIndex &index = LookupIndex::Of(*data->N_adressen);
    const QString other = QString::fromLatin1(order) == u"Na2" ? QStringLiteral("AdrNr") : QStringLiteral("Na2");
    double &fastest = QString::fromLatin1(order) == u"Na2" ? orderByName : orderByNumber;
    for (auto _ : state) {
        state.PauseTiming();
        index.SetSort(other);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        index.SetSort(QString::fromLatin1(order));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (fastest == 0 || seconds < fastest)
            fastest = seconds;
    }
}

void makeCategories()
{
    TDataSet &ds = *data->N_adressen;
    QRandomGenerator random(20261218);
    auto randomName = [&] {
        QString name;
        while (name.isEmpty())
            name = data->N_adressenNa2->ValueAt(ds.RowIdAt(random.bounded(ds.RecordCount()))).toText();
        return name;
    };
    Category hits{"Name, Treffer", "Na2", {}}, misses{"Name, kein Treffer", "Na2", {}};
    for (int letters = 1; letters <= 5; ++letters) {
        for (int i = 0; i < 200; ++i) {
            hits.values << randomName().left(letters);
            // No name holds a "§".
            misses.values << randomName().left(letters - 1) + u'§';
        }
    }
    Category numbers{"Kdnr, Treffer", "adrnr", {}}, noNumbers{"Kdnr, kein Treffer", "adrnr", {}},
        notNumbers{"Kdnr, keine Zahl (12a)", "adrnr", {}};
    for (int i = 0; i < 1000; ++i) {
        numbers.values << QString::number(10000 + random.bounded(Addresses));
        noNumbers.values << QString::number(random.bounded(1, 10000));
        notNumbers.values << QString::number(random.bounded(1, 100000)) + QChar(u'a' + random.bounded(26));
    }
    notNumbers.values.prepend(QStringLiteral("12a"));
    categories = {hits, misses, numbers, noNumbers, notNumbers};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchDatabase(Addresses);
    ConnectionSettings settings;
    settings.demo = false;
    settings.catalog = benchDatabase(Addresses);
    TData module(nullptr, settings);
    data = &module;
    module.QRN_Reports->SetConnected(true);
    module.N_adressen->Open();
    makeCategories();
    checkAgainstScan();

    benchmark::RegisterBenchmark("OrderIndex/Na2", OrderIndex, "Na2")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OrderIndex/AdrNr", OrderIndex, "AdrNr")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const std::string name = categories[i].name;
        benchmark::RegisterBenchmark(("FindFirstMatch/" + name).c_str(), IndexSearch, i)
            ->UseManualTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("LinearScan/" + name).c_str(), LinearScan, i)
            ->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nFindFirstMatch auf N_adressen, %d Zeilen (Median je Aufruf):\n", module.N_adressen->RecordCount());
    std::printf("  %-24s %12s %14s %10s\n", "", "Index", "lineare Suche", "Faktor");
    double worstTime = 0, worstRatio = 0;
    int disagreements = 0;
    for (const Category &c : categories) {
        const Figures &f = figures[c.name];
        if (f.indexMedian == 0 || f.scanMedian == 0)
            continue;
        const double ratio = f.scanMedian / f.indexMedian;
        std::printf("  %-24s %9.2f us %11.2f ms %10.0f\n", c.name, f.indexMedian * 1e6, f.scanMedian * 1e3, ratio);
        worstTime = std::max(worstTime, f.indexMedian);
        worstRatio = worstRatio == 0 ? ratio : std::min(worstRatio, ratio);
        disagreements += f.disagreements;
    }
    if (orderByName > 0)
        std::printf("  Index nach Na2 ordnen     %9.1f ms (einmal, bei der ersten Suche nach dem Namen)\n", orderByName * 1e3);
    if (orderByNumber > 0)
        std::printf("  Index nach AdrNr ordnen   %9.1f ms (einmal, bei der ersten Suche nach der Kdnr)\n", orderByNumber * 1e3);
    if (worstTime > 0) {
        std::printf("  langsamster Median        %9.2f us   (Ziel <= 20 us)\n", worstTime * 1e6);
        std::printf("  kleinster Faktor          %9.0f      (Ziel >= 1000)\n", worstRatio);
        std::printf("  Abweichungen von der linearen Suche: %d\n", disagreements);
    }
    return 0;
}
