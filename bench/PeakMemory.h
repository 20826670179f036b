#pragma once

#include <cstddef>

// The most resident memory that a piece of work adds to the process while it
// runs: Linux's high-water mark, reset when the measurement starts, over the
// resident size then. Memory freed before is handed back first, so that
// reusing it does not hide what the work takes.
class PeakMemory
{
public:
    PeakMemory();
    // Bytes above the resident size at the start, at the highest so far.
    std::size_t added() const;

private:
    std::size_t start_;
};

// Bytes as MiB, for printing.
inline double mebibytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}
