#include "BenchDatabase.h"

#include "DemoDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

QString benchDatabase(int addresses, const QString &suffix)
{
    const QString name = QStringLiteral("Adressen %1%2.sqlite").arg(addresses).arg(suffix);
    const QString path = QDir(QStringLiteral(ZELM_BENCH_DATA_DIR)).filePath(name);
    if (!QFileInfo::exists(path)) {
        std::printf("Lege %s an ...\n", qPrintable(path));
        QElapsedTimer clock;
        clock.start();
        createDemoDatabase(path, addresses, 1200);
        std::printf("... in %.1f s\n", clock.elapsed() / 1000.0);
    }
    return path;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}
