// Filter texts tried against fetched records: the cost per record of a typical table filter;
// at the end each filter is set against the same test written in C++ over the same values.

#include "bench_checks.h"
#include "platform/base/sysutils.h"
#include "platform/db/dataset.h"
#include "platform/db/filter_expr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Generated rows are run through a parsed filter, and the number that pass is set against a test
// written in C++. The filter asks for values through a callback that reads whichever row a shared
// pointer names, so a loop moves the pointer and then calls Matches. The registered benchmarks
// predict the result from the row number, while CompareAll reads the row's own values and also
// compares the times.
struct Row {
    Variant name, summa, d, grp;
};

std::vector<Row> MakeRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(count));
    const TDateTime start = EncodeDate(2020, 1, 1);
    // Row 8 holds 'Объект 8', 12.0, 9 January 2020 and A8. Row 14 has a null group, as 14 % 7 is
    // 0.
    for (int i = 0; i < count; ++i)
        rows.push_back({Variant(QStringLiteral("Объект %1").arg(i)), Variant(i * 1.5),
                        Variant(TDateTime(start + i % 400)),
                        i % 7 ? Variant(QStringLiteral("A%1").arg(i % 13)) : Variant::Null()});
    return rows;
}

// The value of a field of the current row, as the table gives it to the filter.
TFilterFieldValue FieldsOf(const Row*& current)
{
    // The capture is a reference to the caller's pointer, so one callback serves every row. That
    // pointer must outlive the callback and be set before the first Matches.
    return [&current](const QString& name, Variant& v) {
        // Fields are told apart by the length of the name: D, GRP, NAME, SUMMA. A new field needs
        // a length of its own or a real comparison.
        switch (name.size()) {
        case 1: v = current->d; return true;
        case 3: v = current->grp; return true;
        case 4: v = current->name; return true;
        case 5: v = current->summa; return true;
        default: return false;
        }
    };
}

// `plain` says of row i whether the filter must pass it.
void FilterOverRecords(benchmark::State& state, const char* text, TFilterOptions options, bool (*plain)(int))
{
    const std::vector<Row> rows = MakeRows(100000);
    const TFilterExpr filter(QString::fromUtf8(text), options);
    const Row* current = nullptr;
    const TFilterFieldValue value = FieldsOf(current);
    for (auto _ : state) {
        int passed = 0;
        for (const Row& row : rows) {
            current = &row;
            passed += filter.Matches(value);
        }
        benchmark::DoNotOptimize(passed);
        int expected = 0;
        for (int i = 0; i < int(rows.size()); ++i) expected += plain(i);
        if (passed != expected) FailBenchmark(state, "the filter passed other rows than the plain test");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

// The days of March 2020 are 60 to 90 days after its first of January.
bool InMarchAbove1000(int i) { return i % 400 >= 60 && i % 400 <= 90 && i * 1.5 > 1000; }
// Row 27 passes by its group: 27 % 13 is 1, which gives A1, and 27 % 7 is not 0.
bool NamedOneOrA1OrNull(int i) { return QString::number(i).startsWith(u'1') || i % 7 == 0 || i % 13 == 1; }
// A null group equals neither text, so NOT lets it pass. Row 14 passes although 14 % 13 is 1,
// because its group is null; row 15 has A2 and is refused.
bool NeitherA1NorA2(int i) { return i % 7 == 0 || (i % 13 != 1 && i % 13 != 2); }

// The first row to pass is 860: day 60 of the 400-day cycle, with a sum of 1290. Row 460 has the
// same day but a sum of 690.
BENCHMARK_CAPTURE(FilterOverRecords, dates_and_numbers,
                  "D >= '01.03.2020' AND D <= '31.03.2020' AND SUMMA > 1000", 0, InMarchAbove1000);
BENCHMARK_CAPTURE(FilterOverRecords, text_prefix_case_insensitive,
                  "NAME = 'объект 1*' OR GRP = 'a1' OR GRP = Null", foCaseInsensitive, NamedOneOrA1OrNull);
BENCHMARK_CAPTURE(FilterOverRecords, negated_text, "NOT (GRP = 'A1' OR GRP = 'A2')", 0, NeitherA1NorA2);

// The filter over every row against `test`, the same test written out on the row's values.
void CompareWithPlain(const char* what, const char* text, TFilterOptions options, bool (*test)(const Row&))
{
    // Static, so the three comparisons share one set of rows.
    static const std::vector<Row> rows = MakeRows(100000);
    const TFilterExpr filter(QString::fromUtf8(text), options);
    const Row* current = nullptr;
    const TFilterFieldValue value = FieldsOf(current);
    int passed = 0, plainPassed = 0;
    PrintPlainRatio(
        what, "the test in C++",
        [&] {
            // Each side clears its count on entry, so the final check compares single passes
            // however often the work is repeated.
            passed = 0;
            for (const Row& row : rows) {
                current = &row;
                passed += filter.Matches(value);
            }
            benchmark::DoNotOptimize(passed);
        },
        [&] {
            plainPassed = 0;
            for (const Row& row : rows) plainPassed += test(row);
            benchmark::DoNotOptimize(plainPassed);
        },
        1);
    BenchCheck(passed == plainPassed, QString::fromUtf8(what) + QStringLiteral(": the filter and the C++ test passed other rows"));
}

void CompareAll()
{
    // These are static because the tests are passed as plain function pointers: a lambda that
    // captured local dates would not convert to one.
    static const double march1 = EncodeDate(2020, 3, 1).Val, march31 = EncodeDate(2020, 3, 31).Val;
    CompareWithPlain("dates and numbers", "D >= '01.03.2020' AND D <= '31.03.2020' AND SUMMA > 1000", 0,
                     [](const Row& row) {
                         const double d = row.d.AsDouble();
                         return d >= march1 && d <= march31 && row.summa.AsDouble() > 1000;
                     });
    CompareWithPlain("text prefix, any case", "NAME = 'объект 1*' OR GRP = 'a1' OR GRP = Null", foCaseInsensitive,
                     [](const Row& row) {
                         return row.name.AsString().startsWith(QStringLiteral("объект 1"), Qt::CaseInsensitive) ||
                                row.grp.IsNull() ||
                                row.grp.AsString().compare(QStringLiteral("a1"), Qt::CaseInsensitive) == 0;
                     });
    CompareWithPlain("negated text", "NOT (GRP = 'A1' OR GRP = 'A2')", 0, [](const Row& row) {
        if (row.grp.IsNull()) return true;
        const QString grp = row.grp.AsString();
        return grp != QStringLiteral("A1") && grp != QStringLiteral("A2");
    });
}

}  // namespace

BENCH_MAIN_THEN(CompareAll)
