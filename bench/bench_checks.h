#pragma once
// What a benchmark's work told: an error or a warning shown to the user, a protocol with lines,
// or a result that differs from what the plain side did fails the run (exit 1) after every
// benchmark has run. BENCH_MAIN() stands for BENCHMARK_MAIN() with these checks.

#include "platform/base/prompts.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstdio>

inline int& BenchFailures()
{
    static int failures = 0;
    return failures;
}

inline void BenchFail(const QString& what)
{
    ++BenchFailures();
    std::fprintf(stderr, "FAILED: %s\n", qUtf8Printable(what));
    std::fflush(stderr);
}

// Fails the run and stops this benchmark with `why`.
inline void FailBenchmark(benchmark::State& state, const char* why)
{
    BenchFail(QString::fromUtf8(why));
    state.SkipWithError(why);
}

// False (and the run fails) when `ok` is not.
inline bool BenchCheck(bool ok, const QString& what)
{
    if (!ok) BenchFail(what);
    return ok;
}

// The user's side of a benchmark: questions take their default answer, errors, warnings and
// protocols with lines are failures.
class TBenchPrompts : public Prompts {
public:
    int Message(TMsgKind kind, const QString& caption, const QString& text, int, int defaultResult) override
    {
        if (kind == TMsgKind::Error || kind == TMsgKind::Warning) BenchFail(caption + QStringLiteral(": ") + text);
        return defaultResult;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    void ShowProtocol(const QStringList& lines, const QString& caption, const QString&) override
    {
        if (!lines.isEmpty()) BenchFail(caption + QStringLiteral(": ") + lines.join(QStringLiteral("; ")));
    }
};

// The bench's prompts, installed for its whole run.
inline void UseBenchPrompts()
{
    static TBenchPrompts prompts;
    SetPrompts(&prompts);
}

inline int BenchExit()
{
    if (BenchFailures() == 0) return 0;
    std::fprintf(stderr, "%d check(s) failed\n", BenchFailures());
    return 1;
}

#define BENCH_MAIN() BENCH_MAIN_THEN([] {})

// The same, running `after` (a callable) once the benchmarks ran: ratios measured by hand.
#define BENCH_MAIN_THEN(after)                                            \
    int main(int argc, char** argv)                                       \
    {                                                                     \
        UseBenchPrompts();                                                \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        (after)();                                                        \
        return BenchExit();                                               \
    }
