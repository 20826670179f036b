/*
 * Measures through Linux's /proc: the constructor trims the heap, resets the high-water mark and
 * notes the resident size, in that order, and added() later reads the mark against that size.
 */
#include "bench/PeakMemory.h"

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

// A "Vm...:  123 kB" line of /proc/self/status, in bytes.
std::size_t statusBytes(const char *key)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    std::size_t kib = 0;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':')
            std::sscanf(line + keyLength + 1, "%zu", &kib);
    std::fclose(f);
    return kib * 1024;
}

} // namespace

PeakMemory::PeakMemory()
{
    malloc_trim(0);
    // "5" resets the peak resident size to the present one.
    if (std::FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    start_ = statusBytes("VmRSS");
}

std::size_t PeakMemory::added() const
{
    const std::size_t peak = statusBytes("VmHWM");
    // The sizes are unsigned: a mark at or below the start gives 0 instead of wrapping round.
    return peak > start_ ? peak - start_ : 0;
}
