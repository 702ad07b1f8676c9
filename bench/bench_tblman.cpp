// The table dictionary's hot paths: reading the list of a large TBLMAN.DAT (as large as a store of its block size holds), and finding and
// reading one full description, which every opening of a table does.

#include "bench_checks.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "tables/tbl_man.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks read one dictionary file, which Shared() writes on its first call and keeps in a
// temporary directory until the program ends. The list benchmark checks after its loop that
// kTables descriptions came back; the other checks the field count on every pass. WriteDictionary
// returns without a message when the store can't be created, so it is these checks that reveal a
// missing dictionary.
constexpr int kTables = 300;
constexpr int kFields = 30;

void WriteDictionary(const QString& path)
{
    TConfigBase store;
    if (!store.Create(path)) return;
    store.SetSign(2, QStringLiteral("TB"));
    for (int t = 0; t < kTables; ++t) {
        // A fresh description for each table, so fields and indexes of the previous one don't pile
        // up in it.
        TTblInfo info;
        info.Alias = QStringLiteral("TABLE_%1").arg(t);
        info.Caption = QStringLiteral("Таблица %1").arg(t);
        info.PhysicalName = info.Alias;
        for (int f = 0; f < kFields; ++f) {
            TTblField* field = info.Fields.Add();
            field->Alias = field->FieldName = QStringLiteral("F%1").arg(f);
            field->Kind = static_cast<quint8>(f % 4);
            field->Length = 10;
            field->Caption = QStringLiteral("Поле %1").arg(f);
        }
        TTblIndex* index = info.Indexes.Add();
        index->Name = info.Alias + QStringLiteral("_PK");
        index->Key = QStringLiteral("F0");
        index->Primary = true;
        info.SaveToConfig(store, -1, false);
    }
}

struct Dictionary {
    Dictionary()
    {
        path = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        WriteDictionary(path);
    }
    QTemporaryDir dir;
    QString path;
};

Dictionary& Shared()
{
    static Dictionary dictionary;
    return dictionary;
}

void BM_LoadListOf300Descriptions(benchmark::State& state)
{
    TTblMan man;
    // The dictionary is written before the timing starts.
    const QString path = Shared().path;
    for (auto _ : state) {
        man.SetStoreName(path);
        benchmark::DoNotOptimize(man.GetItems().Count());
    }
    BenchSame(man.GetItems().Count(), kTables, QStringLiteral("descriptions listed"));
}
BENCHMARK(BM_LoadListOf300Descriptions)->Unit(benchmark::kMillisecond);

void BM_FindAndReadOneDescription(benchmark::State& state)
{
    TTblMan man;
    man.SetStoreName(Shared().path);
    int t = 0;
    for (auto _ : state) {
        TTblInfo info;
        // The alias was saved as TABLE_97 and is asked for as table_97, so the lookup has to
        // ignore case to pass the check below.
        man.ReadTblInfo(QStringLiteral("table_%1").arg(t), info);
        benchmark::DoNotOptimize(info.Fields.Count());
        if (info.Fields.Count() != kFields) FailBenchmark(state, "a description was read without its fields");
        // 397 modulo 300 is 97, which shares no factor with 300: the walk goes 0, 97, 194, 291, 88
        // and meets each table once before it repeats.
        t = (t + 397) % kTables;
    }
}
BENCHMARK(BM_FindAndReadOneDescription)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN()
