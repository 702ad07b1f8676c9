// Named queries: a store of 2,000 descriptions loaded into descriptions and 10,000 data sets
// built from them, against reading the same properties from the store without building
// objects. The descriptions should stay within 3 times of the plain reads.

#include "bench_database.h"

#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "tables/store_nodes.h"

#include "bench_checks.h"

#include <benchmark/benchmark.h>


namespace {

// Weighs building query objects from a store of named queries against reading the same properties
// straight from the file. Both benchmarks get the store from Store() before their timed loops, so
// its creation is not measured, and both list its keys through StoreKeys inside the loop. The
// first counts the parameters that reach the data sets, so a lost description or parameter fails
// the run instead of making it look faster. Its items are data sets while the second's are
// descriptions, so compare the times per iteration, not the item rates.
constexpr int kDescriptions = 2000;
constexpr int kDataSetsPerDescription = 5;

struct QueryStore {
    BenchDatabase base;
    QString path;
    QueryStore()
    {
        SetStartDirectory(base.dir.path());
        base.db.Execute(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(20), D DATE)"));
        path = base.dir.filePath(QStringLiteral("queries.dat"));
        TConfigBase store;
        store.Create(path);
        // StoreKeys passes this same QR sign when it opens the file, so the two must change
        // together.
        store.SetSign(2, QStringLiteral("QR"));
        for (int i = 0; i < kDescriptions; ++i) {
            TQueryInfo info;
            info.Name = QStringLiteral("Q%1").arg(i);
            // Even numbers stay ungrouped. Odd ones share ten groups, G1, G3 and so on to G19: 1,
            // 21 and 41 all fall into G1.
            info.Group = i % 2 ? QStringLiteral("G%1").arg(i % 20) : QString();
            info.DatabaseName = QStringLiteral("BENCH");
            info.Description = QStringLiteral("Запрос номер %1").arg(i);
            // One %s for the one macro parameter and three named parameters for the three added
            // below. The load benchmark multiplies by that 3 when it checks its total.
            info.SQL = QStringLiteral("SELECT ID, NAME FROM %s WHERE ID = :ID AND NAME <> :N AND D > :D");
            info.MacroParams.Add()->Value = QStringLiteral("T");
            for (const auto& [name, type, value] : {std::tuple{"ID", qvtInteger, "1"}, std::tuple{"N", qvtString, "x"},
                                                     std::tuple{"D", qvtDate, "01.01.2000"}}) {
                TQueryParam* p = info.Params.Add();
                p->Name = QString::fromUtf8(name);
                p->TypeCode = type;
                p->Value = QString::fromUtf8(value);
            }
            for (const char* field : {"ID", "NAME"}) info.Fields.Add()->Name = QString::fromUtf8(field);
            info.Save(store);
        }
        // The benchmarks open the file again by its path, so the writer closes it first.
        store.Close();
    }
};

QueryStore& Store()
{
    // Built on the first call and kept until the process ends, so both benchmarks read the same
    // file.
    static QueryStore store;
    return store;
}

// The description keys of the store; none when it does not open.
QStringList StoreKeys(const QString& path)
{
    QStringList keys;
    TConfigBase store;
    // A failed open leaves the list empty, which both callers report as a store that does not
    // open.
    if (store.Open(path, false, QStringLiteral("QR"))) ForEachQueryKey(store, [&](const QString& key) { keys << key; });
    return keys;
}

void BM_LoadDescriptionsAndBuildDataSets(benchmark::State& state)
{
    QueryStore& qs = Store();
    for (auto _ : state) {
        const QStringList keys = StoreKeys(qs.path);
        if (keys.isEmpty()) return FailBenchmark(state, "the store does not open");
        if (keys.size() != kDescriptions) return FailBenchmark(state, "descriptions missing");
        int params = 0;
        try {
            for (const QString& key : keys) {
                // A new component for each key, so every description is loaded afresh and only the
                // five data sets below share one load.
                TQueryCom com;
                com.SetPath(qs.path);
                com.SetQueryAlias(key);
                // The cast is unchecked: it relies on CreateDataSet making a TQuery for these
                // SELECT descriptions.
                for (int n = 0; n < kDataSetsPerDescription; ++n)
                    params += static_cast<TQuery&>(*com.CreateDataSet()).Params().Count();
            }
        } catch (const std::exception&) {
            // A throw from one data set ends this benchmark with a message instead of leaving the
            // function.
            return FailBenchmark(state, "a data set failed");
        }
        // 2000 descriptions by 5 data sets by 3 parameters: 30,000 are expected in each iteration.
        if (params != kDescriptions * kDataSetsPerDescription * 3) return FailBenchmark(state, "parameters missing");
    }
    state.SetItemsProcessed(state.iterations() * kDescriptions * kDataSetsPerDescription);
}
BENCHMARK(BM_LoadDescriptionsAndBuildDataSets)->Unit(benchmark::kMillisecond);

// The same properties read straight from the store, nothing built: the store opened for
// each description as a component opens it.
void BM_ReadTheSamePropertiesOnly(benchmark::State& state)
{
    QueryStore& qs = Store();
    for (auto _ : state) {
        const QStringList keys = StoreKeys(qs.path);
        if (keys.isEmpty()) return FailBenchmark(state, "the store does not open");
        int read = 0;
        QString text;
        qint32 number = 0;
        bool flag = false;
        for (const QString& key : keys) {
            TConfigBase store;
            if (!store.Open(qs.path, false, QString())) return FailBenchmark(state, "the store does not open");
            // Dots in a key become the backslashes of a store path, so a key G1.Q1 would be opened
            // as G1\Q1.
            const int part = store.OpenPath(-1, QString(key).replace(u'.', u'\\'), false, false);
            if (part < 0) return FailBenchmark(state, "a description is missing");
            {
                // The block ends the life of prop before ClosePart closes the part it was opened
                // from.
                TStoreNode prop(store, store.OpenCollection(part, QStringLiteral("PROP"), false), false);
                // The three lists split the property numbers by stored type. Together they take
                // each number from 0 to 25 once, and the strings add 100 to 104.
                for (int n : {0, 1, 3, 4, 5, 7, 10, 11, 12, 19, 20, 21, 22, 23, 24, 100, 101, 102, 103, 104})
                    read += store.ReadString(prop.Handle(), n, text);
                for (int n : {2, 9, 16, 17, 18}) read += store.ReadLong(prop.Handle(), n, number);
                for (int n : {6, 8, 13, 14, 15, 25}) read += store.ReadBool(prop.Handle(), n, flag);
            }
            for (const char* name : {"PARAMS", "FIELDS", "COLUMNS", "TOOLBAR", "MACROPARAMS"}) {
                TStoreNode sub(store, store.OpenPart(part, QString::fromUtf8(name), false), true);
                // A description without this part is skipped, not counted as an error.
                if (!sub) continue;
                ForEachStoredCollection(store, sub.Handle(), [&](const QString&, int coll) {
                    for (int n = 0; n < 10; ++n) read += store.ReadString(coll, n, text);
                });
            }
            store.ClosePart(part);
        }
        // The total is used nowhere else, so this keeps the compiler from dropping the reads.
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kDescriptions);
}
BENCHMARK(BM_ReadTheSamePropertiesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
