// Re-validating the total lines of a template after its header changed: 50 lines of 40 items
// over 500 columns, after a block of 100 columns was moved to the front, set against one plain
// pass that finds the same spans' columns by a hash and sorts them. Each line carries a pair of
// crossing spans; the run fails when a line is left with crossing or misordered spans, or when
// a pass does not end (a watchdog stops the process).

#include "bench_checks.h"
#include "reports/xr_info.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kColumns = 500;
constexpr int kLines = 50;
constexpr int kItems = 40;
constexpr int kRounds = 200;
constexpr unsigned kWatchdogSeconds = 120;

struct TSpan {
    QString Id, First, Last;
};

QString ColumnId(int i) { return QStringLiteral("COL%1").arg(i + 1); }

// Item k of line l covers nine columns from k * 12 + l % 3; items 10 and 11 cross.
std::vector<std::vector<TSpan>> PlannedLines()
{
    std::vector<std::vector<TSpan>> lines(kLines);
    for (int l = 0; l < kLines; ++l)
        for (int k = 0; k < kItems; ++k) {
            int from = k * 12 + l % 3;
            if (k == 11) from -= 4;
            lines[size_t(l)].push_back({QStringLiteral("T%1_%2").arg(l).arg(k), ColumnId(from), ColumnId(from + 8)});
        }
    return lines;
}

// The template: 500 columns under the root and the lines' empty items; then the move of columns
// 301..400 to the front.
struct TSpanTemplate {
    TXRInfo info;
    std::vector<std::vector<TSpan>> planned = PlannedLines();
    TSpanTemplate()
    {
        for (int i = 0; i < kColumns; ++i) info.Header->AddChild()->Id = ColumnId(i);
        info.NumberColumns();
        for (int l = 0; l < kLines; ++l) {
            TXRTotalLine* line = info.AddTotalLine();
            line->Id = QStringLiteral("TLINE%1").arg(l + 1);
            for (int k = 0; k < kItems; ++k) line->AddItem();
        }
        TXRHeaderLevel* level = info.Header->SubLevel.get();
        for (int i = 399; i >= 300; --i) level->InsertOwned(0, level->Take(info.FindItem(ColumnId(i))));
        info.NumberColumns();
    }
};

void Fill(TXRInfo& info, const std::vector<std::vector<TSpan>>& lines)
{
    for (size_t l = 0; l < lines.size(); ++l) {
        TXRTotalLine& line = *info.TotalLines[l];
        for (size_t k = 0; k < lines[l].size(); ++k) {
            TXRTotalItem& item = *line.Items[k];
            item.Id = lines[l][k].Id;
            item.FirstColumnId = lines[l][k].First;
            item.LastColumnId = lines[l][k].Last;
        }
    }
}

// The ours side: what the header page does after a move once the columns are renumbered.
void Revalidate(TXRInfo& info, int& crossingLines)
{
    const QHash<QString, int> spans = info.SpanIndex();
    for (const auto& line : info.TotalLines) {
        bool crossing = false;
        info.CheckTotalSpans(*line, spans, &crossing);
        crossingLines += crossing ? 1 : 0;
    }
}

// The plain side: the columns' positions by a hash, and each line's spans sorted by them.
qint64 PlainPass(const TXRInfo& info, const std::vector<std::vector<TSpan>>& lines)
{
    QHash<QString, int> at;
    at.reserve(kColumns);
    const TXRHeaderLevel& level = *info.Header->SubLevel;
    for (int i = 0; i < level.Count(); ++i) at.insert(level.Items(i)->Id, i);
    qint64 sum = 0;
    std::vector<std::pair<int, int>> spans;
    for (const auto& line : lines) {
        spans.clear();
        for (const TSpan& s : line) spans.emplace_back(at.value(s.First, -1), at.value(s.Last, -1));
        std::sort(spans.begin(), spans.end());
        sum += spans.front().first + spans.back().second;
    }
    return sum;
}

// Every span left is over leaf columns, in order and apart from the others.
bool SpansInOrder(const TXRInfo& info)
{
    const QHash<QString, int> spans = info.SpanIndex();
    for (const auto& line : info.TotalLines) {
        int next = 0;
        for (const auto& item : line->Items) {
            if (item->FirstColumnId.isEmpty() && item->LastColumnId.isEmpty()) continue;
            const int from = spans.value(item->FirstColumnId, -1), to = spans.value(item->LastColumnId, -1);
            if (from < next || to < from) {
                BenchFail(QStringLiteral("line %1: %2 spans %3..%4 after column %5").arg(line->Id, item->Id).arg(from).arg(to).arg(next));
                return false;
            }
            next = to + 1;
        }
    }
    return true;
}

void Watchdog(int)
{
    const char text[] = "FAILED: a re-validation pass did not end\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(1);
}

void CompareWithPlainSort()
{
    TSpanTemplate t;
    TXRInfo& info = t.info;
    const auto& planned = t.planned;

    qint64 oursNs = 0, plainNs = 0, plainSum = 0;
    for (int round = 0; round < kRounds; ++round) {
        Fill(info, planned);
        int crossingLines = 0;
        QElapsedTimer t;
        t.start();
        Revalidate(info, crossingLines);
        oursNs += t.nsecsElapsed();
        t.restart();
        plainSum += PlainPass(info, planned);
        plainNs += t.nsecsElapsed();
        if (round == 0) {
            if (!BenchCheck(crossingLines == kLines, QStringLiteral("%1 of %2 lines told of crossing spans").arg(crossingLines).arg(kLines)))
                return;
            if (!SpansInOrder(info)) return;
            // A second pass finds everything in order and empties nothing more.
            int again = 0;
            Revalidate(info, again);
            if (!BenchCheck(again == 0, QStringLiteral("a second pass found crossing spans"))) return;
        }
    }
    benchmark::DoNotOptimize(plainSum);
    const double ratio = double(oursNs) / double(std::max<qint64>(plainNs, 1));
    std::printf("re-validating %d lines of %d items over %d columns, %d rounds: %.1f ms; plain sort %.1f ms\n", kLines,
                kItems, kColumns, kRounds, oursNs / 1e6, plainNs / 1e6);
    BenchTarget(QStringLiteral("total spans re-validated / plain sort"), ratio, 3);
}

void BM_CheckTotalSpans(benchmark::State& state)
{
    TSpanTemplate t;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(t.info, t.planned);
        state.ResumeTiming();
        int crossing = 0;
        Revalidate(t.info, crossing);
        benchmark::DoNotOptimize(crossing);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGALRM, &Watchdog);
    alarm(kWatchdogSeconds);
    UseBenchPrompts();
    benchmark::RegisterBenchmark("BM_CheckTotalSpans", BM_CheckTotalSpans)->Iterations(200);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithPlainSort();
    return BenchExit();
}
