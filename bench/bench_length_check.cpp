// The check of text-field lengths over a dictionary of 1,000 descriptions of 30 fields each,
// none of them wrong, against reading the same descriptions in a plain loop: the check reads
// each description once, and matching its fields against the masks costs little beside that.

#include "bench_checks.h"
#include "config/config_base.h"
#include "configdb/config_lengths.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both sizes serve twice: WriteDictionary builds by them, and the two runs compare what they read
// with them, 1,000 descriptions and 1,000 * 30 = 30,000 fields. The rule for TABLE_7 needs more
// than seven tables.
constexpr int kTables = 1000;
constexpr int kFields = 30;

void WriteDictionary(const QString& path)
{
    TConfigBase store;
    if (!store.Create(path)) return;
    store.SetSign(2, QStringLiteral("TB"));
    for (int t = 0; t < kTables; ++t) {
        TTblInfo info;
        // Alias and physical name are the same text, so the names run from TABLE_0 to TABLE_999.
        info.Alias = info.PhysicalName = QStringLiteral("TABLE_%1").arg(t);
        info.Caption = QStringLiteral("Таблица %1").arg(t);
        for (int f = 0; f < kFields; ++f) {
            TTblField* field = info.Fields.Add();
            // Every fifth table holds the fields the lengths are kept for, at their lengths.
            const bool kept = t % 5 == 0 && f < 4;
            // The two arrays run in parallel and are indexed by f only when kept holds, that is
            // for f from 0 to 3. The lengths repeat those in Rules(); a length changed on one side
            // only would make the check ask, and CheckOnce would fail.
            const char* const keptNames[] = {"TAB_N", "KOD_ZPL", "WORK01", "XAR_OBOZ"};
            const int keptLengths[] = {5, 3, 6, 15};
            field->Alias = field->FieldName = kept ? QLatin1String(keptNames[f]) : QStringLiteral("F%1").arg(f);
            field->Kind = quint8(kept ? TblKind::Character : f % 4);
            // TABLE_7 is not a fifth table (7 % 5 = 2), so its fields are F0 to F29 with length
            // 10, the length its own rule gives.
            field->Length = kept ? keptLengths[f] : 10;
            field->Caption = QStringLiteral("Поле %1").arg(f);
        }
        info.SaveToConfig(store, -1, false);
    }
}

struct Dictionary {
    Dictionary()
    {
        WriteDictionary(dir.filePath(QStringLiteral("TBLMAN.DAT")));
        man.SetStoreName(dir.filePath(QStringLiteral("TBLMAN.DAT")));
    }
    // The directory is declared before the manager, so it is destroyed after it and the file
    // outlives its reader.
    QTemporaryDir dir;
    TTblMan man;
};

Dictionary& Shared()
{
    // Built on the first call and then used by both benchmarks and the final ratio, so the file is
    // written once per process.
    static Dictionary dictionary;
    return dictionary;
}

const std::vector<TLengthRule>& Rules()
{
    static const std::vector<TLengthRule> rules = {
        {QString(), QStringLiteral("XAR_OBOZ"), 15},
        {QString(), QStringLiteral("TAB_N"), 5},
        {QString(), QStringLiteral("KOD_ZPL"), 3},
        {QString(), QStringLiteral("WORK#?"), 6},
        {QStringLiteral("TABLE_7"), QStringLiteral("F*"), 10},
    };
    return rules;
}

int CheckOnce()
{
    TLengthCheckActions actions;
    int asked = 0;
    // The comma counts the question first and then answers 2. With a correct dictionary the count
    // stays 0, and CheckOnce takes any other count as a failure.
    actions.Choose = [&asked](const QString&) { return ++asked, 2; };
    const TLengthCheckResult result = CheckTableLengths(Shared().man, Rules(), actions);
    if (asked || result.Checked != kTables) BenchFail(QStringLiteral("the check found a wrong table or skipped one"));
    return result.Checked;
}

int PlainReadOnce()
{
    TTblMan& man = Shared().man;
    TTblCollect& items = man.GetItems();
    int fields = 0;
    for (int i = 0; i < items.Count(); ++i) {
        // A fresh description on each pass keeps the fields of the previous table out of the
        // count.
        TTblInfo info;
        man.ReadTblInfo(items.GetItem(i)->Alias(), info);
        fields += info.Fields.Count();
    }
    if (fields != kTables * kFields) BenchFail(QStringLiteral("a description was read without its fields"));
    return fields;
}

void BM_CheckLengthsOf1000Descriptions(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(CheckOnce());
}
BENCHMARK(BM_CheckLengthsOf1000Descriptions)->Unit(benchmark::kMillisecond);

void BM_ReadThe1000DescriptionsPlain(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PlainReadOnce());
}
BENCHMARK(BM_ReadThe1000DescriptionsPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_THEN([] {
    // The returned counts are dropped here, but the checks inside both functions still run on each
    // call.
    PrintPlainRatio("length check", "plain reads", [] { CheckOnce(); }, [] { PlainReadOnce(); }, 1, 7, 2.0);
})
