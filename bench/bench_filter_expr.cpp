// Filter texts tried against fetched records: the cost per record of a typical table filter.

#include "bench_checks.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/filter_expr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Row {
    Variant name, summa, d, grp;
};

std::vector<Row> MakeRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(count));
    const TDateTime start = EncodeDate(2020, 1, 1);
    for (int i = 0; i < count; ++i)
        rows.push_back({Variant(QStringLiteral("Объект %1").arg(i)), Variant(i * 1.5),
                        Variant(TDateTime(start + i % 400)),
                        i % 7 ? Variant(QStringLiteral("A%1").arg(i % 13)) : Variant::Null()});
    return rows;
}

void FilterOverRecords(benchmark::State& state, const char* text, TFilterOptions options)
{
    const std::vector<Row> rows = MakeRows(100000);
    const TFilterExpr filter(QString::fromUtf8(text), options);
    const Row* current = nullptr;
    const TFilterFieldValue value = [&current](const QString& name, Variant& v) {
        switch (name.size()) {
        case 1: v = current->d; return true;
        case 3: v = current->grp; return true;
        case 4: v = current->name; return true;
        case 5: v = current->summa; return true;
        default: return false;
        }
    };
    for (auto _ : state) {
        int passed = 0;
        for (const Row& row : rows) {
            current = &row;
            passed += filter.Matches(value);
        }
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

BENCHMARK_CAPTURE(FilterOverRecords, dates_and_numbers,
                  "D >= '01.03.2020' AND D <= '31.03.2020' AND SUMMA > 1000", 0);
BENCHMARK_CAPTURE(FilterOverRecords, text_prefix_case_insensitive,
                  "NAME = 'объект 1*' OR GRP = 'a1' OR GRP = Null", foCaseInsensitive);
BENCHMARK_CAPTURE(FilterOverRecords, negated_text, "NOT (GRP = 'A1' OR GRP = 'A2')", 0);

}  // namespace

BENCH_MAIN()
