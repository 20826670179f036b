#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// Ends the run as a finding when a property does not hold, with what broke
// and the texts involved; libFuzzer keeps the input that caused it.
inline void require(bool holds, const char *property, const QString &detail = QString())
{
    if (holds)
        return;
    const QByteArray bytes = detail.toUtf8();
    std::fprintf(stderr, "Property broken: %s\n", property);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::abort();
}
