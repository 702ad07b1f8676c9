// The list printing of a table form: 100,000 records of 10 columns, two of them totalled,
// pushed into the report engine as rows of field texts with a totals row, against a plain
// loop that puts the same field texts into the engine's cells and adds each row. The list
// should stay within 1.5 times the plain loop.
//
//   bench_list_print

#include "bench_checks.h"
#include "platform/db/field.h"
#include "reports/list_rows.h"
#include "reports/xreport.h"
#include "support/memory_data_set.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// One run puts 100,000 * 10 = 1,000,000 field texts into cells on each side. Columns 1 and 3 are
// totalled, so at least four columns are needed.
constexpr int kRows = 100000;
constexpr int kColumns = 10;

std::vector<std::vector<QVariant>> SourceRows()
{
    // Odd columns hold numbers and even ones text. MakeColumns and the field definitions repeat
    // this parity, so all three have to change together. Row 4 holds 4 * 0.25 + 1 = 2.0 in column
    // 1; multiples of 0.25 are exact in a double, so the order of adding does not alter the sums.
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        std::vector<QVariant> row;
        for (int c = 0; c < kColumns; ++c)
            row.push_back(c % 2 ? QVariant(i * 0.25 + c) : QVariant(QStringLiteral("Строка %1/%2").arg(i).arg(c)));
        rows.push_back(std::move(row));
    }
    return rows;
}

void MakeColumns(TXReport& report)
{
    // Both reports get their columns here, ten children under one top header, so the engine has
    // the same layout to work on.
    TXRHeaderItem* top = report.Header->Root->AddChild();
    for (int c = 0; c < kColumns; ++c) {
        TXRHeaderItem* item = top->AddChild();
        item->CaptionText = QStringLiteral("C%1").arg(c);
        item->Column()->ValueType = c % 2 ? 2 : 1;
    }
}

void BM_ListAgainstPlainLoop(benchmark::State& state)
{
    MemoryDataSet source(SourceRows());
    // The definitions are added before Open, and the fields are looked up once after it, so
    // neither timed loop pays for finding a field by name.
    for (int c = 0; c < kColumns; ++c) source.FieldDefs().Add(QStringLiteral("F%1").arg(c), c % 2 ? ftFloat : ftString, c % 2 ? 0 : 40);
    source.Open();
    std::vector<TField*> fields;
    for (int c = 0; c < kColumns; ++c) fields.push_back(source.FindField(QStringLiteral("F%1").arg(c)));
    double plainTime = 0, listTime = 0;
    for (auto _ : state) {
        TXReport plain;
        MakeColumns(plain);
        // A height of 0 and an empty drawing handler keep measuring and painting out of the times.
        // The list report takes the same two handlers.
        plain.OnMeasureBand = [](TXReport*, TXRBandType, int& h) { h = 0; };
        plain.OnDrawBand = [](TXReport*, TXRBandType, int, int) {};
        QElapsedTimer t;
        t.start();
        plain.AddStart();
        double plainSum = 0;
        for (source.First(); !source.Eof(); source.Next()) {
            for (int c = 0; c < kColumns; ++c) plain.Columns->Items(c)->Cell.Text = fields[size_t(c)]->DisplayText();
            // The plain side totals columns 1 and 3 as it goes, the same two that are flagged for
            // the list below.
            plainSum += fields[1]->AsFloat() + fields[3]->AsFloat();
            plain.AddRow();
        }
        plain.AddEnd();
        plainTime += double(t.nsecsElapsed());

        TXReport list;
        MakeColumns(list);
        list.OnMeasureBand = plain.OnMeasureBand;
        list.OnDrawBand = plain.OnDrawBand;
        std::vector<TListColumn> columns;
        for (int c = 0; c < kColumns; ++c) columns.push_back({fields[size_t(c)], c == 1 || c == 3, 0});
        // The restart drops the time of the plain loop and of building the report and its columns,
        // so only AddStart to AddEnd is counted, as on the plain side.
        t.restart();
        list.AddStart();
        AddListRows(list, source, columns);
        list.AddEnd();
        listTime += double(t.nsecsElapsed());
        BenchResult("sum of the two totals", plainSum);
        BenchResult("sum of the two totals", columns[1].Sum + columns[3].Sum);
        // The one row more is the totals row, which the plain loop does not add.
        BenchCheck(list.RowCount == plain.RowCount + 1, QStringLiteral("the list has %1 rows, the plain loop %2")
                                                            .arg(list.RowCount)
                                                            .arg(plain.RowCount));
    }
    // The times are summed over the iterations before dividing, and the lower bound of 1 ns keeps
    // the divisor above zero.
    const double ratio = listTime / std::max(1.0, plainTime);
    state.counters["ratio"] = ratio;
    const double runs = double(state.iterations());
    std::printf("%d rows x %d columns, two totals: the list / the plain loop: %.2f; per run plain %.1f ms, list %.1f ms\n",
                kRows, kColumns, ratio, plainTime / 1e6 / runs, listTime / 1e6 / runs);
    BenchTarget(QStringLiteral("list print / plain loop"), ratio, 1.5);
}
// Each iteration runs both sides, so the time the library reports covers them together and the
// ratio counter carries the comparison.
BENCHMARK(BM_ListAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCH_MAIN()
