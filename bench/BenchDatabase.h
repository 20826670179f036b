#pragma once

#include <QString>
#include <vector>

// A generated demo database with this many addresses in the build folder,
// made on the first run and reused by later ones. A benchmark whose runs
// change the rows names a file of its own with a suffix.
QString benchDatabase(int addresses, const QString &suffix = QString());
// The same with as many articles as addresses.
QString benchDatabaseWithArticles(int rows);

// The middle sample (the mean of the two middle ones for an even count); 0
// for none.
double median(std::vector<double> samples);
