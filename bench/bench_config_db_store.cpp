// Reading every property of 1,000 collections through the database store, against plain
// bound SELECTs of the same rows on the same connection.

#include "bench_checks.h"
#include "../tests/config/cfg_tables.h"
#include "bench_database.h"
#include "config/config_base_db.h"
#include "platform/db/query.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCollections = 1000;
constexpr int kProperties = 8;

// The store is declared after base and so is destroyed before the database. The kept collection
// numbers serve both benchmarks: the store reads by them, and the plain query binds them as
// COLLECTION_ID.
struct Fixture {
    BenchDatabase base;
    TConfigBaseDB store;
    std::vector<int> collections;
    qint32 nextId = 1000;
    Fixture()
    {
        // Ids come from a counter, the first being 1001. The hook holds a pointer to this fixture,
        // which must therefore stay alive while the hook can be called; the static in Shared()
        // sees to that.
        SetConfigNewIdHook([this](const QString&, const QString&, const QString&) { return ++nextId; });
        CreateCfgTables(base.db, false);
        store.Create(QStringLiteral("~BENCH:MAIN\\B.DAT"));
        // One transaction spans all 8,000 property writes, so they are committed together.
        base.db.StartTransaction();
        const int part = store.OpenPart(0, QStringLiteral("P"), true);
        for (int c = 0; c < kCollections; ++c) {
            const int h = store.OpenCollection(part, QStringLiteral("C%1").arg(c), true);
            // Collection 3 gets 3, 6, ... 24, which add up to 108; over all collections the sum is
            // 17,982,000.
            for (int n = 1; n <= kProperties; ++n) store.WriteInteger(h, n, c * n);
            collections.push_back(h);
        }
        base.db.Commit();
    }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_StoreReadsEveryProperty(benchmark::State& state)
{
    Fixture& f = Shared();
    qint64 sum = 0;
    for (auto _ : state) {
        for (int h : f.collections) {
            for (int n = 1; n <= kProperties; ++n) {
                // Starting from 0 keeps the previous property's value from being added twice if a
                // read leaves v alone.
                qint32 v = 0;
                f.store.ReadInteger(h, n, v);
                sum += v;
            }
            // The next iteration reads by the same number without opening the collection again.
            f.store.CloseCollection(h);
        }
        BenchResult("sum of the properties", double(sum));
        // Cleared after each pass, so the reported sum is that of a single pass whatever the
        // iteration count.
        sum = 0;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StoreReadsEveryProperty)->Unit(benchmark::kMillisecond);

void BM_PlainBoundSelects(benchmark::State& state)
{
    Fixture& f = Shared();
    qint64 sum = 0;
    for (auto _ : state) {
        for (int h : f.collections) {
            TQuery q;
            q.DatabaseName = QStringLiteral("BENCH");
            q.SQL << QStringLiteral("select ID, TYPE, \"VALUE\" from CFG_PROPERTY where COLLECTION_ID = :DATA_ID order by ID");
            q.ParamByName(QStringLiteral("DATA_ID")).SetValue(h);
            q.Open();
            // Column 2 is VALUE, read as text; toInt would turn text that is not a number into 0
            // and so change the sum.
            for (; !q.Eof(); q.Next()) sum += q.Fields()[2].AsString().toInt();
        }
        BenchResult("sum of the properties", double(sum));
        sum = 0;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainBoundSelects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
