#pragma once
// What a benchmark's work told: an error or a warning shown to the user, a protocol with lines,
// or a result that differs from what the plain side did fails the run (exit 1) after every
// benchmark has run. BENCH_MAIN() stands for BENCHMARK_MAIN() with these checks.

#include "platform/base/prompts.h"
#include "platform/os/system_info.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

// The database server a bench's database is on: SQLite, or, for the benches whose fixture can
// be made there (they include bench_engine.h), embedded Firebird with --firebird and the tests'
// Firebird server with --server.
enum class TBenchEngine { Sqlite, Firebird, Server };
inline TBenchEngine& BenchEngine()
{
    static TBenchEngine engine = TBenchEngine::Sqlite;
    return engine;
}

class TDatabase;
// Makes the alias of a bench's database on the chosen server (set by bench_engine.h).
using TBenchAliasMaker = void (*)(TDatabase& db, const QString& folder, const QString& alias);
inline TBenchAliasMaker& BenchAliasMaker()
{
    static TBenchAliasMaker maker = nullptr;
    return maker;
}

// Takes --firebird and --server out of the arguments before the benchmark library reads them;
// a bench that cannot run there leaves them, and the library refuses them.
inline void TakeBenchEngine(int& argc, char** argv)
{
    if (!BenchAliasMaker()) return;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--firebird") == 0)
            BenchEngine() = TBenchEngine::Firebird;
        else if (std::strcmp(argv[i], "--server") == 0)
            BenchEngine() = TBenchEngine::Server;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}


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

// False (and the run fails) when a result is not the one the plain side or the sum worked out
// by hand gives.
inline bool BenchSame(double got, double expected, const QString& what)
{
    if (got == expected) return true;
    BenchFail(QStringLiteral("%1: %2, expected %3").arg(what).arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17));
    return false;
}
inline bool BenchSame(const QString& got, const QString& expected, const QString& what)
{
    if (got == expected) return true;
    BenchFail(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(what, got, expected));
    return false;
}

// The result of one side of a comparison under `key` (rows read, a sum of values, cards
// marked): the first side to give it sets it, every other side must give the same (a sum of
// doubles to within its last digits).
inline bool BenchResult(const char* key, double value)
{
    static std::map<std::string, double> kept;
    const auto [it, first] = kept.emplace(key, value);
    if (first || std::fabs(it->second - value) <= 1e-9 * std::max(1.0, std::fabs(value))) return true;
    BenchFail(QStringLiteral("%1: %2 on one side, %3 on the other")
                  .arg(QString::fromUtf8(key))
                  .arg(it->second, 0, 'g', 17)
                  .arg(value, 0, 'g', 17));
    return false;
}

// Times measured by hand under a name, by the clock and by the process's CPU, summed over the
// measured stretches; for the ratios a bench prints once its benchmarks ran.
struct BenchSpent {
    double wall = 0, cpu = 0;
};
inline std::map<std::string, BenchSpent>& BenchTimes()
{
    static std::map<std::string, BenchSpent> times;
    return times;
}
inline double BenchCpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
inline double BenchWallNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
// Adds the time from its making to its end (or Stop) to `key`.
class BenchStretch {
public:
    explicit BenchStretch(const char* key) : key_(key), wall_(BenchWallNow()), cpu_(BenchCpuNow()) {}
    ~BenchStretch() { Stop(); }
    void Stop()
    {
        if (!key_) return;
        BenchSpent& s = BenchTimes()[key_];
        s.wall += BenchWallNow() - wall_;
        s.cpu += BenchCpuNow() - cpu_;
        key_ = nullptr;
    }

private:
    const char* key_;
    double wall_, cpu_;
};
// "what: X s (CPU Y s) against Z s (CPU W s), R times by the clock, C by CPU (at most L)";
// both ratios are set against L (BenchTarget, further down).
inline void BenchPrintRatio(const char* what, const char* key, const char* plainKey, double limit);

// One figure of the bench set against its target, in the line that scripts/bench gathers into
// its table: "[target] WHAT: VALUE, at most TARGET: met" or "... NOT MET", which fails the run.
// WHAT names the figure (a ratio against the plain side unless it says otherwise).
inline bool BenchTarget(const QString& what, double value, double target)
{
    if (BenchEngine() == TBenchEngine::Server) {
        // The server's work is done in its own process, its commits wait for its disk: shown only.
        std::printf("[figure] %s on the Firebird server (at most %g on the others): %.2f\n", qUtf8Printable(what), target,
                    value);
        std::fflush(stdout);
        return true;
    }
    const bool met = std::isfinite(value) && value <= target;
    std::printf("[target] %s: %.2f, at most %g: %s\n", qUtf8Printable(what), value, target, met ? "met" : "NOT MET");
    std::fflush(stdout);
    if (!met) BenchFail(QStringLiteral("%1 is %2, over its target %3").arg(what).arg(value, 0, 'f', 2).arg(target));
    return met;
}

// A figure the bench shows for comparison only, with no target of its own: "[figure] WHAT: VALUE".
inline void BenchFigure(const QString& what, double value)
{
    std::printf("[figure] %s: %.2f\n", qUtf8Printable(what), value);
    std::fflush(stdout);
}

inline void BenchPrintRatio(const char* what, const char* key, const char* plainKey, double limit)
{
    const BenchSpent a = BenchTimes()[key], b = BenchTimes()[plainKey];
    // A side left out (--benchmark_filter) has no ratio.
    if (a.wall <= 0 || b.wall <= 0 || b.cpu <= 0) return;
    std::printf("%s: %.2f s (CPU %.2f s) against %.2f s (CPU %.2f s) plain, %.2f times by the clock, %.2f by CPU "
                "(at most %g)\n",
                what, a.wall, a.cpu, b.wall, b.cpu, a.wall / b.wall, a.cpu / b.cpu, limit);
    BenchTarget(QStringLiteral("%1, by the clock").arg(QString::fromUtf8(what)), a.wall / b.wall, limit);
    BenchTarget(QStringLiteral("%1, by CPU").arg(QString::fromUtf8(what)), a.cpu / b.cpu, limit);
}

// A line of /proc/self/status in KB ("VmRSS:", "VmHWM:"); 0 where there is none.
inline long BenchStatusKb(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atol(line + n);
            break;
        }
    std::fclose(f);
    return kb;
}

// Starts the process's resident peak (VmHWM) again from what it holds now (Linux: clear_refs).
inline void BenchResetPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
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

// Seconds of one run of a side; an exception it raises fails the run.
inline double BenchTimed(const std::function<void()>& side)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        side();
    } catch (const std::exception& e) {
        BenchFail(QString::fromUtf8(e.what()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sides in turn, three times each, `checked` told after each side's run (its result
// compared); the best of each printed, and ours above `limit` times the plain side fails the run.
inline void BenchCompareBest(const char* what, const std::function<void()>& ours, const char* against,
                             const std::function<void()>& plain, double limit,
                             const std::function<void(const char* side)>& checked)
{
    double best = 1e9, bestPlain = 1e9;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, BenchTimed(ours));
        checked(what);
        bestPlain = std::min(bestPlain, BenchTimed(plain));
        checked(against);
    }
    const double ratio = bestPlain > 0 ? best / bestPlain : 0;
    std::printf("%s %.1f ms, %s %.1f ms, ratio %.2f\n", what, best * 1e3, against, bestPlain * 1e3, ratio);
    std::fflush(stdout);
    BenchTarget(QStringLiteral("%1 / %2").arg(QString::fromUtf8(what), QString::fromUtf8(against)), ratio, limit);
}

// Pair `i` of a comparison: the seconds of our side and of the other, timed by the two
// callables, the order swapped every pair (the second of a pair runs on the caches the first
// warmed).
template <class TOurs, class TTheirs>
std::pair<double, double> BenchPair(int i, TOurs&& ours, TTheirs&& theirs)
{
    if (i % 2 == 0) {
        const double a = ours();
        return {a, theirs()};
    }
    const double b = theirs();
    return {ours(), b};
}

// Times `batch` runs of `ours` and of `plain` (its plain equivalent written out in C++) in
// alternating pairs after one warming batch of each, and prints the median ratio of the pairs
// with the lowest and highest; returns the median. With a `target` the median is set against
// it (BenchTarget); without one it is shown as a figure.
template <class TOurs, class TPlain>
double PrintPlainRatio(const char* what, const char* against, TOurs&& ours, TPlain&& plain, int batch,
                       int pairs = 7, double target = 0)
{
    const auto seconds = [batch](auto& once) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) once();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    seconds(ours);
    seconds(plain);
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double a = seconds(ours);
        const double b = seconds(plain);
        ratios.push_back(b > 0 ? a / b : 0);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("%-34s %7.2f times %s (%.2f..%.2f)\n", what, median, against, ratios.front(), ratios.back());
    std::fflush(stdout);
    const QString figure = QStringLiteral("%1 / %2").arg(QString::fromUtf8(what), QString::fromUtf8(against));
    if (target > 0)
        BenchTarget(figure, median, target);
    else
        BenchFigure(figure, median);
    return median;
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

// What the bench's fixtures are let go of by, last made first.
inline std::vector<std::function<void()>>& BenchReleases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

// Lets go of every fixture before main returns: the program's static objects a fixture closes
// its tables and databases through are made after it and so would be gone at exit before it.
inline void ReleaseBenchFixtures()
{
    std::vector<std::function<void()>>& releases = BenchReleases();
    while (!releases.empty()) {
        const std::function<void()> release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}

// The one fixture of the bench, made at first use and let go of once the benchmarks ran.
template <class TFixture>
TFixture& BenchFixture()
{
    static std::unique_ptr<TFixture> fixture;
    if (!fixture) {
        fixture = std::make_unique<TFixture>();
        BenchReleases().push_back([] { fixture.reset(); });
    }
    return *fixture;
}

// What BENCH_MAIN's main does: the benchmarks, then `after`, then the checks' verdict.
template <class TAfter>
int RunBenchMain(int& argc, char** argv, TAfter&& after)
{
    ReadTimeZoneOnce();
    UseBenchPrompts();
    TakeBenchEngine(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    after();
    ReleaseBenchFixtures();
    return BenchExit();
}

#define BENCH_MAIN() BENCH_MAIN_THEN([] {})

// The same, running `after` (a callable) once the benchmarks ran: ratios measured by hand.
#define BENCH_MAIN_THEN(after)              \
    int main(int argc, char** argv)         \
    {                                       \
        return RunBenchMain(argc, argv, after); \
    }

// BENCH_MAIN() with the application object the program always has: what the program keeps
// only on the application's thread (the local copies of closed tables) is kept here too.
#define BENCH_APPLICATION_MAIN()                    \
    int main(int argc, char** argv)                 \
    {                                               \
        QCoreApplication app(argc, argv);           \
        return RunBenchMain(argc, argv, [] {});     \
    }
