/*
 * Supplies databases for benchmarks, made on first use and found again by file name in later runs,
 * and the median of timing samples.
 */
#include "bench/BenchDatabase.h"

#include "demo/DemoDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

QString made(const QString &name, int addresses, int articles)
{
    QString path = QDir(QStringLiteral(ZELM_BENCH_DATA_DIR)).filePath(name);
    // An existing file is used as it stands, its contents unchecked; new contents need the file
    // deleted first.
    if (!QFileInfo::exists(path)) {
        std::printf("Lege %s an ...\n", qPrintable(path));
        QElapsedTimer clock;
        clock.start();
        createDemoDatabase(path, addresses, articles);
        std::printf("... in %.1f s\n", clock.elapsed() / 1000.0);
    }
    return path;
}

} // namespace

QString benchDatabase(int addresses, const QString &suffix)
{
    return made(QStringLiteral("Adressen %1%2.sqlite").arg(addresses).arg(suffix), addresses, 1200);
}

QString benchDatabaseWithArticles(int rows)
{
    return made(QStringLiteral("Adressen und Artikel %1.sqlite").arg(rows), rows, rows);
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // 3, 1, 2 gives the middle value 2; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}
