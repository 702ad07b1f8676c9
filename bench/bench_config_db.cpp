// Parameters as formulas read them: by code, among a few hundred registered, from the cache.

#include "bench_checks.h"
#include "configdb/config_db.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_CachedIntegerByCode(benchmark::State& state)
{
    TConfigDB db;
    std::vector<TDescript> table;
    table.reserve(300);
    for (int i = 0; i < 300; ++i)
        table.emplace_back(QStringLiteral("cfg_param%1").arg(i), QStringLiteral("x"), ckInteger, false, QStringLiteral("0"));
    db.RegisterDescripts(table.data(), int(table.size()));
    // As after a load: every value read once and stamped with the counter.
    db.ChangeCount = 1;
    for (TDescript& d : table) d.SetFromText(QStringLiteral("7"), 1);
    const QString code = QStringLiteral("CFG_PARAM150");
    int value = 0;
    for (auto _ : state) {
        db.GetInt(code, value, 3);
        benchmark::DoNotOptimize(value);
    }
    BenchSame(value, 7, QStringLiteral("the cached parameter"));
}
BENCHMARK(BM_CachedIntegerByCode);

BENCH_MAIN()
