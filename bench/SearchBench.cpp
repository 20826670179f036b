// The search boxes of both list windows on 1,000,000 generated addresses and
// 1,000,000 articles, from the key press to the repainted rows of the grid:
// the first keystroke after the opening, the first after switching the key
// with the radio button, and later keystrokes; each against the bare
// keystroke of the same run (the key into a box that searches nothing, the
// data set moved to the same row, the same repaint). Then a post with the
// keys ordered against the same post with none, and the ordering's own
// share of it. And the opening of both data sets with their keys ordered,
// until the keys are ready, against the bare opening of the same data sets
// (no keys ordered) in the same run.
#include "app/Main.h"
#include "bench/BenchDatabase.h"
#include "data/LookupIndex.h"
#include "data/SearchCriterion.h"
#include "data/module/Zelmdata.h"
#include "windows/ZelmAdressen.h"
#include "windows/ZelmArtikel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int Rows = 1000000;

ConnectionSettings settings()
{
    ConnectionSettings s;
    s.demo = false;
    s.catalog = benchDatabaseWithArticles(Rows);
    return s;
}

// The data module opened as the program opens it; without keys to order
// for the bare opening.
std::unique_ptr<TData> openModule(bool keys)
{
    auto module = std::make_unique<TData>(nullptr, settings());
    if (!keys)
        for (TDataSet *ds : {static_cast<TDataSet *>(module->N_adressen), static_cast<TDataSet *>(module->N_Artikel)})
            LookupIndex::Of(*ds).Prepare({});
    module->QRN_Reports->SetConnected(true);
    module->N_Artikel->Open();
    module->N_adressen->Open();
    return module;
}

// Runs the event loop until the workers' keys are taken over, which they
// are as soon as they are done.
void waitForKeys(TData &module)
{
    for (TDataSet *ds : {static_cast<TDataSet *>(module.N_adressen), static_cast<TDataSet *>(module.N_Artikel)})
        while (LookupIndex::Of(*ds).Building())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Opening
{
    double bare = 0, keyed = 0, keysAfterOpen = 0; // seconds, the fastest
};
Opening opening;

void keepFastest(double &slot, double seconds)
{
    if (slot == 0 || seconds < slot)
        slot = seconds;
}

// Three openings each, one after the other, the fastest of each kept.
void Openings()
{
    for (int run = 0; run < 3; ++run) {
        {
            QElapsedTimer clock;
            clock.start();
            auto module = openModule(false);
            keepFastest(opening.bare, clock.nsecsElapsed() / 1e9);
        }
        QElapsedTimer clock;
        clock.start();
        auto module = openModule(true);
        const double opened = clock.nsecsElapsed() / 1e9;
        waitForKeys(*module);
        const double seconds = clock.nsecsElapsed() / 1e9;
        keepFastest(opening.keyed, seconds);
        keepFastest(opening.keysAfterOpen, seconds - opened);
    }
}

// ---------------------------------------------------------------- keystrokes

// Both list windows over one freshly opened data module.
struct Windows
{
    std::unique_ptr<TData> module;
    std::unique_ptr<TFmain> frame;
    TFAdressen *addresses = nullptr;
    TFartikel *articles = nullptr;
    QLineEdit *plain = nullptr; // a box that searches nothing, for the bare keystroke

    Windows()
    {
        module = openModule(true);
        Data = module.get();
        frame = std::make_unique<TFmain>(nullptr);
        addresses = new TFAdressen(frame.get());
        articles = new TFartikel(frame.get());
        plain = new QLineEdit(frame.get());
        frame->show();
        addresses->show();
        articles->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            std::printf("Das Hauptfenster wurde nicht sichtbar\n");
    }
    ~Windows()
    {
        frame.reset();
        module.reset();
        Data = nullptr;
    }
};
std::unique_ptr<Windows> windows;

struct Keystroke
{
    double searched = 0, bare = 0; // seconds
    bool early = false;            // keys not ready at the key press: answered by a pass over the rows
};
std::map<std::string, Keystroke> single; // one-off keystrokes
// Later keystrokes: each one's time, its bare counterpart's, and of the
// former the share before the repaint (the search, the move, the model).
struct Series
{
    std::vector<double> searched, bare, beforePaint;
};
std::map<std::string, Series> series;
double lastBeforePaint = 0; // of the last press

void repaint(TDBGrid *grid)
{
    grid->viewport()->repaint();
    grid->verticalHeader()->viewport()->repaint();
}

// The key pressed into the box, until the grid shows the rows.
double press(QLineEdit *box, TDBGrid *grid, char key)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(box, key);
    lastBeforePaint = clock.nsecsElapsed() / 1e9;
    repaint(grid);
    return clock.nsecsElapsed() / 1e9;
}

// The bare keystroke: the key into a box that searches nothing, the data set
// moved to the row the search found, the same repaint.
double pressBare(TDataSet *ds, TDBGrid *grid, char key, TBookmark row)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(windows->plain, key);
    ds->GotoBookmark(row);
    repaint(grid);
    return clock.nsecsElapsed() / 1e9;
}

// Types the text key by key into the box of one window; the last key is
// measured, with its bare counterpart.
Keystroke typeLast(QLineEdit *box, TDBGrid *grid, TDataSet *ds, const char *text)
{
    box->clear();
    const std::string s(text);
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        QTest::keyClick(box, s[i]);
    Keystroke k;
    k.early = LookupIndex::Of(*ds).Building();
    k.searched = press(box, grid, s.back());
    const TBookmark found = ds->Bookmark();
    k.bare = pressBare(ds, grid, s.back(), found);
    return k;
}

void FirstKeystrokes()
{
    windows = std::make_unique<Windows>();
    Windows &w = *windows;
    // At once after the windows came up, as a quick user would type.
    single["Adressen, erste Taste"] = typeLast(w.addresses->suchADR, w.addresses->DBGrid1, w.module->N_adressen, "M");
    single["Artikel, erste Taste"] = typeLast(w.articles->suche, w.articles->DBGrid1, w.module->N_Artikel, "S");
    w.addresses->Kdnr->setChecked(true);
    single["Adressen, erste nach Kdnr"] = typeLast(w.addresses->suchADR, w.addresses->DBGrid1, w.module->N_adressen, "5");
    w.articles->artnr->setChecked(true);
    single["Artikel, erste nach Artnr"] = typeLast(w.articles->suche, w.articles->DBGrid1, w.module->N_Artikel, "1");
    w.addresses->Name->setChecked(true);
    single["Adressen, erste zurueck nach Name"] = typeLast(w.addresses->suchADR, w.addresses->DBGrid1, w.module->N_adressen, "Sch");
    w.articles->kubez->setChecked(true);
    single["Artikel, erste zurueck nach Kurzbez."] = typeLast(w.articles->suche, w.articles->DBGrid1, w.module->N_Artikel, "Ba");
    // Later keystrokes come with the keys taken over, as the event loop does
    // between a user's keys.
    waitForKeys(*w.module);
}

// The pass over the rows that answers a keystroke before the keys are
// ready, on its own: a common beginning, a rare one and a miss per key.
std::map<std::string, std::vector<double>> passes;

void Passes()
{
    Windows &w = *windows;
    const struct
    {
        TDataSet *ds;
        const char *field, *name;
        QStringList values;
    } keys[] = {
        {w.module->N_adressen, "Na2", "Adressen, Na2", {"M", "Sch", "Zzz"}},
        {w.module->N_adressen, "AdrNr", "Adressen, AdrNr", {"5", "500000", "-1"}},
        {w.module->N_Artikel, "KuBez1", "Artikel, KuBez1", {"B", "Ba", "Zzz"}},
        {w.module->N_Artikel, "ArtNr", "Artikel, ArtNr", {"1", "12345", "Zzz"}},
    };
    for (const auto &k : keys) {
        LookupIndex &index = LookupIndex::Of(*k.ds);
        const TField *field = k.ds->FieldByName(QString::fromUtf8(k.field));
        index.SetSort(field->FieldName());
        for (int run = 0; run < 10; ++run)
            for (const QString &value : k.values) {
                const QString criterion = BuildSearchCriterion(field->FieldName(), field->DataType(), value, true);
                QElapsedTimer clock;
                clock.start();
                benchmark::DoNotOptimize(index.ScanFirst(criterion));
                passes[k.name].push_back(clock.nsecsElapsed() / 1e9);
            }
    }
}

// Later keystrokes: texts typed key by key, each key measured.
void LaterKeystrokes(benchmark::State &state, int which)
{
    Windows &w = *windows;
    QRandomGenerator random(20261218 + which);
    const bool addresses = which < 2;
    QLineEdit *box = addresses ? w.addresses->suchADR : w.articles->suche;
    TDBGrid *grid = addresses ? w.addresses->DBGrid1 : w.articles->DBGrid1;
    TDataSet *ds = addresses ? static_cast<TDataSet *>(w.module->N_adressen) : w.module->N_Artikel;
    const bool byName = which % 2 == 0;
    (addresses ? (byName ? w.addresses->Name : w.addresses->Kdnr) : (byName ? w.articles->kubez : w.articles->artnr))
        ->setChecked(true);
    const QString field = addresses ? (byName ? QStringLiteral("Na2") : QStringLiteral("AdrNr"))
                                    : (byName ? QStringLiteral("KuBez1") : QStringLiteral("ArtNr"));
    const TField *key = ds->FieldByName(field);
    auto &[searched, bare, beforePaint] =
        series[std::string(addresses ? "Adressen" : "Artikel") + ", " + field.toStdString()];
    for (auto _ : state) {
        state.PauseTiming();
        const Value value = key->ValueAt(ds->RowIdAt(random.bounded(ds->RecordCount())));
        QString text = value.type() == Value::Type::Integer ? QString::number(value.toInteger()) : value.toText();
        text = text.left(std::min<qsizetype>(text.size(), 6));
        box->clear();
        state.ResumeTiming();
        double total = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                break; // QTest types Latin-1 keys only
            const double s = press(box, grid, char(c.unicode()));
            const TBookmark found = ds->Bookmark();
            searched.push_back(s);
            beforePaint.push_back(lastBeforePaint);
            bare.push_back(pressBare(ds, grid, char(c.unicode()), found));
            total += s;
        }
        state.SetIterationTime(std::max(total, 1e-9));
    }
}

// ---------------------------------------------------------------- posts

struct Posts
{
    std::vector<double> keyed, bare, upkeep;
};
Posts posts;

void postNames(TData &module, std::vector<double> &times, int count)
{
    TDataSet *ds = module.N_adressen;
    ds->GotoBookmark(ds->RowIdAt(ds->RecordCount() / 2));
    const QString original = module.N_adressenNa2->AsString();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        ds->Edit();
        module.N_adressenNa2->SetText(i % 2 ? original : QStringLiteral("Zeppelin %1").arg(i));
        ds->Post();
        times.push_back(clock.nsecsElapsed() / 1e9);
    }
    if (module.N_adressenNa2->AsString() != original) {
        ds->Edit();
        module.N_adressenNa2->SetText(original);
        ds->Post();
    }
}

// Posts on a module with its keys ordered and on one with none, neither
// shown in a window, one after the other, so that both meet the same disk
// and the same load.
void PostWithAndWithoutKeys(benchmark::State &state)
{
    windows.reset();
    auto keyedModule = openModule(true);
    waitForKeys(*keyedModule);
    TData &keyed = *keyedModule;
    auto bare = openModule(false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            postNames(keyed, posts.keyed, 10);
            postNames(*bare, posts.bare, 10);
        }
    }
    // The ordering's share alone: the row announced as stored, as each post
    // does, for every key of the data set.
    TDataSet *ds = keyed.N_adressen;
    for (int i = 0; i < 20000; ++i) {
        const TBookmark row = ds->RowIdAt(QRandomGenerator::global()->bounded(ds->RecordCount()));
        QElapsedTimer clock;
        clock.start();
        emit ds->RowStored(row);
        posts.upkeep.push_back(clock.nsecsElapsed() / 1e9);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchDatabaseWithArticles(Rows);

    // The first keystrokes come first, on a module nobody searched before.
    FirstKeystrokes();
    Passes();
    for (int which = 0; which < 4; ++which)
        benchmark::RegisterBenchmark(("Tastendruck/" + std::to_string(which)).c_str(), LaterKeystrokes, which)
            ->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Post/mit und ohne Schluessel", PostWithAndWithoutKeys)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.reset();
    // The openings last, with no other module holding memory.
    Openings();

    std::printf("\nSuchfelder, %d Adressen und %d Artikel, von der Taste bis zu den neu gezeichneten Zeilen:\n", Rows, Rows);
    std::printf("  %-38s %10s %10s %8s\n", "", "Suche", "bloss", "Faktor");
    double worst = 0, worstBare = 0;
    for (const auto &[name, k] : single) {
        std::printf("  %-38s %7.2f ms %7.2f ms %8.2f%s\n", name.c_str(), k.searched * 1e3, k.bare * 1e3,
                    k.searched / k.bare, k.early ? "  (vor den Schluesseln: Durchlauf)" : "");
        worst = std::max(worst, k.searched);
        worstBare = std::max(worstBare, k.bare);
    }
    for (const auto &[name, s] : series) {
        if (s.searched.empty())
            continue;
        const double slowest = *std::max_element(s.searched.begin(), s.searched.end());
        const double slowestBare = *std::max_element(s.bare.begin(), s.bare.end());
        std::printf("  %-38s %7.2f ms %7.2f ms %8.2f  (Median, davon vor dem Zeichnen %.2f ms; langsamste %.2f ms, "
                    "bloss %.2f ms)\n",
                    (name + ", weitere Tasten").c_str(), median(s.searched) * 1e3, median(s.bare) * 1e3,
                    median(s.searched) / median(s.bare), median(s.beforePaint) * 1e3, slowest * 1e3, slowestBare * 1e3);
        worst = std::max(worst, slowest);
        worstBare = std::max(worstBare, slowestBare);
    }
    std::printf("  langsamste Taste                       %7.2f ms   (Ziel <= 16 ms; langsamste bloss %.2f ms)\n",
                worst * 1e3, worstBare * 1e3);
    std::printf("\nDurchlauf ueber die Zeilen, der vor den Schluesseln antwortet (ohne Zeichnen):\n");
    for (const auto &[name, times] : passes)
        std::printf("  %-38s %7.2f ms   (Median; langsamste %.2f ms)\n", name.c_str(), median(times) * 1e3,
                    *std::max_element(times.begin(), times.end()) * 1e3);
    if (!posts.keyed.empty() && !posts.bare.empty()) {
        std::printf("\nPost eines Namens auf N_adressen (Median):\n");
        std::printf("  mit geordneten Schluesseln  %8.1f us\n", median(posts.keyed) * 1e6);
        std::printf("  ohne                        %8.1f us\n", median(posts.bare) * 1e6);
        std::printf("  Unterschied                 %8.1f us\n", (median(posts.keyed) - median(posts.bare)) * 1e6);
        std::vector<double> upkeep = posts.upkeep;
        std::sort(upkeep.begin(), upkeep.end());
        std::printf("  Schluessel nachfuehren      %8.1f us   (Median; 99 %% bis %.1f us; Ziel <= 50 us)\n",
                    median(upkeep) * 1e6, upkeep[upkeep.size() * 99 / 100] * 1e6);
    }
    if (opening.bare > 0 && opening.keyed > 0) {
        std::printf("\nN_Artikel und N_adressen oeffnen (die schnellste von drei):\n");
        std::printf("  ohne Schluessel                   %8.3f s\n", opening.bare);
        std::printf("  mit Schluesseln, bis sie bereit   %8.3f s   (davon nach dem Oeffnen %.3f s)\n", opening.keyed,
                    opening.keysAfterOpen);
        std::printf("  Faktor                            %8.2f     (Ziel <= 1.3)\n", opening.keyed / opening.bare);
    }
    return 0;
}
