// zelm-demo-generator FILE ADDRESSES [ARTICLES]: a demo database of any size,
// for benchmarks and tests.
#include "data/client/Exception.h"
#include "demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Returns 0 on success, 1 when the build throws an Exception and 2 for wrong arguments, so that a
// calling script can tell them apart.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The starting values decide what happens when an argument is missing: without the address
    // count the check below fails, while the article count may be left out. Zero is accepted for
    // both.
    bool okAddresses = false, okArticles = true;
    const int addresses = args.size() > 2 ? args[2].toInt(&okAddresses) : 0;
    const int articles = args.size() > 3 ? args[3].toInt(&okArticles) : 1200;
    if (args.size() < 3 || args.size() > 4 || !okAddresses || !okArticles || addresses < 0 || articles < 0) {
        std::fprintf(stderr, "Aufruf: zelm-demo-generator DATEI ADRESSEN [ARTIKEL]\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        createDemoDatabase(args[1], addresses, articles);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%d Adressen, %d Artikel in %.1f s\n", addresses, articles, clock.elapsed() / 1000.0);
    return 0;
}
