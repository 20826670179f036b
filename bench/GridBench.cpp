// The address list's grid with 1,000,000 generated addresses against the same
// grid with 1,000, in the same run: what one keystroke or scroll costs, from
// the key to the repainted rows. The grid does no work per row outside the
// visible ones, so the ratio of the two medians should stay near 1.
// Operations: Down and Up, PageDown and PageUp, a search that lands in the
// middle (the rows centred around it), a new row appended past the last row
// and dropped again (the number of rows changes twice), and a drag of the
// scroll bar to a random position.
#include "app/Main.h"
#include "bench/BenchDatabase.h"
#include "data/module/Zelmdata.h"
#include "windows/ZelmAdressen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// One address window over its own data module.
struct Window
{
    std::unique_ptr<TData> module;
    std::unique_ptr<TFmain> frame;
    TFAdressen *window = nullptr;

    explicit Window(int addresses)
    {
        benchDatabase(addresses);
        ConnectionSettings settings;
        settings.demo = false;
        settings.catalog = benchDatabase(addresses);
        module = std::make_unique<TData>(nullptr, settings);
        module->QRN_Reports->SetConnected(true);
        module->N_adressen->Open();
        Data = module.get();
        frame = std::make_unique<TFmain>(nullptr);
        window = new TFAdressen(frame.get());
        window->show();
        frame->show();
        window->showMaximized();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qFatal("the frame was never shown");
        window->DBGrid1->setFocus();
        QApplication::processEvents();
    }
    TDBGrid *grid() const { return window->DBGrid1; }
    TDataSet *ds() const { return module->N_adressen; }
};

std::map<int, std::unique_ptr<Window>> windows;
std::map<std::string, std::map<int, double>> medians; // operation, rows: seconds

void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
}

using Operation = std::function<void(Window &, int iteration)>;

const std::vector<std::pair<std::string, Operation>> &operations()
{
    static const std::vector<std::pair<std::string, Operation>> ops{
        {"Down/Up", [](Window &w, int i) { key(w.grid(), i % 2 ? Qt::Key_Up : Qt::Key_Down); }},
        {"PageDown/PageUp", [](Window &w, int i) { key(w.grid(), i % 2 ? Qt::Key_PageUp : Qt::Key_PageDown); }},
        {"Suche", [](Window &w, int i) {
             w.window->suchADR->setText(i % 2 ? QStringLiteral("Sch") : QStringLiteral("Mü"));
         }},
        {"Anhaengen+Verwerfen", [](Window &w, int) {
             key(w.grid(), Qt::Key_Down);
             key(w.grid(), Qt::Key_Up);
         }},
        {"Rollbalken ziehen", [](Window &w, int) {
             QScrollBar *bar = w.grid()->verticalScrollBar();
             bar->setSliderPosition(QRandomGenerator::global()->bounded(bar->maximum() + 1));
         }},
    };
    return ops;
}

void Run(benchmark::State &state, int rows, std::size_t op)
{
    Window &w = *windows.at(rows);
    const auto &[name, run] = operations()[op];
    if (name == "Anhaengen+Verwerfen")
        key(w.grid(), Qt::Key_End, Qt::ControlModifier);
    else
        w.ds()->MoveBy(w.ds()->RecordCount() / 2 - w.ds()->CurrentIndex());
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        run(w, i++);
        w.grid()->viewport()->repaint();
        w.grid()->verticalHeader()->viewport()->repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    medians[name][rows] = median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int sizes[] = {1000, 1000000};
    for (int rows : sizes)
        windows[rows] = std::make_unique<Window>(rows);

    for (std::size_t op = 0; op < operations().size(); ++op)
        for (int rows : sizes)
            benchmark::RegisterBenchmark((operations()[op].first + "/" + std::to_string(rows)).c_str(), Run, rows, op)
                ->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nAdressen-Raster, %d sichtbare Zeilen (Median je Bedienschritt, bis die Zeilen neu gezeichnet sind):\n",
                windows.at(1000000)->grid()->VisibleRowCount());
    std::printf("  %-22s %14s %14s %8s\n", "", "1.000 Zeilen", "1.000.000 Zeilen", "Faktor");
    for (const auto &[name, run] : operations()) {
        const auto &m = medians[name];
        if (!m.count(1000) || !m.count(1000000))
            continue;
        std::printf("  %-22s %11.1f us %13.1f us %8.2f\n", name.c_str(), m.at(1000) * 1e6, m.at(1000000) * 1e6,
                    m.at(1000000) / m.at(1000));
    }
    windows.clear();
    Data = nullptr;
    return 0;
}
