// The report view over a report of 1,000,000 rows of 10 cells: a thumb jump to row 900,000
// against one to row 1,000 (the block is found by its first row, so the aim is at most 2
// times), and a search through every cell against a plain loop that loads the same rows and
// de-blanks and upper-cases the same texts (aim at most 2 times), both in one run. The view's
// first window is filled without reading the rest of the rows.

#include "bench_checks.h"

#include "reports/xr_browse.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 10;
constexpr int kJumps = 200;

TXReport& Report()
{
    static std::unique_ptr<TXReport> report = [] {
        auto r = std::make_unique<TXReport>();
        for (int c = 0; c < kColumns; ++c) {
            TXRHeaderItem* item = r->Header->Root->AddChild();
            item->Id = QStringLiteral("C%1").arg(c);
            item->CaptionText = item->Id;
            item->Column();
        }
        r->AddStart();
        for (int i = 0; i < kRows; ++i) {
            for (int c = 0; c < kColumns; ++c)
                r->Columns->Items(c)->Cell.Text = c == 1 ? QStringLiteral("ст %1").arg(i) : QString::number(i % 977 + c);
            if (i == kRows - 1) r->Columns->Items(kColumns - 1)->Cell.Text = QStringLiteral("Искомый текст");
            r->AddRow();
        }
        r->AddEnd();
        return r;
    }();
    return *report;
}

struct TWholeReport final : TRFindDialog {
    bool Ask(QString& text, bool& wholeReport) override
    {
        text = QStringLiteral("искомый   ТЕКСТ");
        wholeReport = true;
        return true;
    }
};

TDisplayList g_list;
TDrawContext g_dc{&g_list, QRectF(0, 0, 800, 600)};
double g_nearNs = 0, g_farNs = 0, g_findNs = 0, g_plainNs = 0;

std::unique_ptr<TXRBrowse> OpenView()
{
    auto b = std::make_unique<TXRBrowse>(Report(), &g_dc);
    static TBrowseWindow window;
    b->Attach(&window);
    b->Resize(800, 600);
    return b;
}

// The thumb position of a row, as the bar maps it.
int PositionOf(int row, int visible) { return row / std::max(1, (kRows - visible) / 1000); }

void Jumps(benchmark::State& state, int row, double& best)
{
    auto b = OpenView();
    TBrowseEngine& e = b->Engine();
    BenchCheck(e.LineCount > 0 && e.LineCount < 100, QStringLiteral("the first window read more than its rows"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kJumps; ++i) {
            b->VScroll(4, 1);  // away, then to the row
            b->VScroll(4, PositionOf(row, e.StartCount));
        }
        const double ns = double(timer.nsecsElapsed());
        best = best > 0 ? std::min(best, ns) : ns;
        e.SeekLine(0);
        const qint32 top = b->Report().CurrentRowIndex();
        BenchCheck(top >= row - 1000 && top <= row, QStringLiteral("the jump reached row %1, not %2").arg(top).arg(row));
    }
}

void BM_JumpNear(benchmark::State& state) { Jumps(state, 1000, g_nearNs); }
void BM_JumpFar(benchmark::State& state) { Jumps(state, 900000, g_farNs); }

void BM_Find(benchmark::State& state)
{
    auto b = OpenView();
    TWholeReport ask;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool found = b->Find(&ask);
        const double ns = double(timer.nsecsElapsed());
        g_findNs = g_findNs > 0 ? std::min(g_findNs, ns) : ns;
        BenchCheck(found, QStringLiteral("the text in the last row was not found"));
        b->GotoMark();
        BenchCheck(b->Report().CurrentRowIndex() == kRows - 1, QStringLiteral("the search stopped at another row"));
        b->GoTop();
        b->SyncCursor(0);
    }
}

void BM_PlainLoop(benchmark::State& state)
{
    TXReport copy(Report());
    const QString pattern = TXRBrowse::SearchForm(QStringLiteral("искомый   ТЕКСТ"), 30);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 hits = 0;
        copy.RewindRows();
        for (;;) {
            copy.LoadRow();
            for (int c = 0; c < kColumns; ++c) {
                const TXRCell& cell = copy.Columns->Items(c)->Cell;
                QString s;
                s.reserve(cell.Text.size());
                for (QChar ch : cell.Text)
                    if (ch != u' ') s += ch.toUpper();
                hits += s.contains(pattern);
            }
            if (copy.MoveRows(1) == 0) break;
        }
        const double ns = double(timer.nsecsElapsed());
        g_plainNs = g_plainNs > 0 ? std::min(g_plainNs, ns) : ns;
        BenchCheck(hits == 1, QStringLiteral("the plain loop found %1 cells").arg(hits));
    }
}

}  // namespace

// Each side runs three times; the fastest run of each is compared (the machine is shared).
BENCHMARK(BM_JumpNear)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_JumpFar)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    if (g_nearNs > 0 && g_farNs > 0) {
        const double ratio = g_farNs / g_nearNs;
        std::printf("jump to row 900,000 / jump to row 1,000: %.2f (aim at most 2)\n", ratio);
        BenchTarget(QStringLiteral("report view jump to row 900,000 / to row 1,000"), ratio, 2);
    }
    if (g_findNs > 0 && g_plainNs > 0) {
        const double ratio = g_findNs / g_plainNs;
        std::printf("find / plain loop: %.2f (aim at most 2)\n", ratio);
        BenchTarget(QStringLiteral("report view find / plain loop"), ratio, 2);
    }
})
