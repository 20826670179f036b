#pragma once

#include <benchmark/benchmark.h>
#include <vector>

// Google Benchmark set up to run the repetitions of all benchmarks in a
// random order, so that a change in the machine's load while they run falls
// on each reader alike instead of on whichever runs then. Arguments given
// on the command line come after this and override it.
inline void initializeInterleaved(int argc, char **argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, args.data());
}
