#pragma once

#include <QLocale>

// What the running locale shows: CTest runs the locale suites on a German
// desktop (de_DE.UTF-8) and on a plain one (C.UTF-8).
inline const char *Local(const char *german, const char *plain)
{
    return QLocale().language() == QLocale::German ? german : plain;
}
