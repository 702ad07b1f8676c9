// Parameters as formulas read them: by code, among a few hundred registered, from the cache;
// against the plain equivalent, a hash of the same codes (folded to one case as they were
// registered) looked up by the code folded the same way, its integer kept beside it. The
// ratio is printed.

#include "bench_checks.h"
#include "configdb/config_db.h"

#include <QElapsedTimer>
#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kParams = 300;
double g_cachedNs = 0;  // per read
double g_plainNs = 0;

QString Code(int i) { return QStringLiteral("cfg_param%1").arg(i); }

void BM_CachedIntegerByCode(benchmark::State& state)
{
    TConfigDB db;
    std::vector<TDescript> table;
    table.reserve(kParams);
    for (int i = 0; i < kParams; ++i) table.emplace_back(Code(i), QStringLiteral("x"), ckInteger, false, QStringLiteral("0"));
    db.RegisterDescripts(table.data(), int(table.size()));
    // As after a load: every value read once and stamped with the counter.
    db.ChangeCount = 1;
    for (TDescript& d : table) d.SetFromText(QStringLiteral("7"), 1);
    const QString code = QStringLiteral("CFG_PARAM150");
    int value = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        db.GetInt(code, value, 3);
        benchmark::DoNotOptimize(value);
    }
    g_cachedNs = double(timer.nsecsElapsed()) / double(state.iterations());
    BenchSame(value, 7, QStringLiteral("the cached parameter"));
}
BENCHMARK(BM_CachedIntegerByCode);

void BM_PlainHashByCode(benchmark::State& state)
{
    QHash<QString, int> table;
    for (int i = 0; i < kParams; ++i) table.insert(Code(i).toUpper(), 7);
    const QString code = QStringLiteral("CFG_PARAM150");
    int value = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        value = table.value(code.toUpper(), 0);
        benchmark::DoNotOptimize(value);
    }
    g_plainNs = double(timer.nsecsElapsed()) / double(state.iterations());
    BenchSame(value, 7, QStringLiteral("the plain parameter"));
}
BENCHMARK(BM_PlainHashByCode);

}  // namespace

BENCH_MAIN_THEN([] {
    if (g_plainNs <= 0 || g_cachedNs <= 0) return;
    std::printf("a cached integer by code: %.1f ns, the plain hash %.1f ns: ratio %.2f\n", g_cachedNs, g_plainNs,
                g_cachedNs / g_plainNs);
    BenchFigure(QStringLiteral("cached integer by code / plain hash"), g_cachedNs / g_plainNs);
})
