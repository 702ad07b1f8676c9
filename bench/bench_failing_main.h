#pragma once
// The entry of a benchmark that fails (non-zero exit) when its work reported an error.

#include <benchmark/benchmark.h>

// Set by a benchmark whose work failed, beside SkipWithError.
inline bool& BenchFailed()
{
    static bool failed = false;
    return failed;
}

inline void FailBenchmark(benchmark::State& state, const char* why)
{
    BenchFailed() = true;
    state.SkipWithError(why);
}

inline int RunFailingBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchFailed() ? 1 : 0;
}
