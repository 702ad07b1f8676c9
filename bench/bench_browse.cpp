// The browse engine over a source of 1,000,000 rows: 10,000 line-down steps and 1,000
// page-down steps in a window of about thirty lines, against plain reads of as many rows of
// the same source with their cell texts formatted and copied. Only the lines in view are held
// and each is formatted once, so the aim is at most 2 times the plain reads, measured in one
// run; the pool never holds more than the lines in view and one slot.

#include "bench_checks.h"

#include "reports/browse_engine.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 6;
constexpr int kCapacity = 24;
constexpr int kLineSteps = 10000;
constexpr int kPageSteps = 1000;

// The texts of row `row`, as a report source would format them.
QByteArray CellText(int row, int column)
{
    return QByteArray::number(row * 10.0 + column * 0.25, 'f', 2);
}

class TGenBrowse final : public TBrowsew {
public:
    TGenBrowse() : TBrowsew(nullptr, 0, int(sizeof(double)))
    {
        TLogFont f;
        f.Height = -10;
        f.SetFace(QStringLiteral("Arial"));
        SetFont(f);
        for (int i = 0; i < kColumns; ++i) AddColumn(nullptr, kCapacity, 0, 0, nullptr);
    }

    int Pos = 0;
    int Saved = 0;
    int Mark = 0;
    qint64 Formatted = 0;

    QByteArrayView GetCellText(TBrowseCellInfo& cell) override
    {
        ++Formatted;
        text_ = CellText(Pos, cell.FirstColumn);
        return QByteArrayView(text_.constData(), text_.size() + 1);
    }
    double NumbersHeight() override { return 0; }
    double ColumnWidth(TBrowseCellInfo&) override { return 60; }
    double LineHeight(TBrowseCellInfo& cell) override
    {
        double h;
        std::memcpy(&h, cell.RowData, sizeof h);
        return h;
    }
    void DrawNumberCell(TBrowseCellInfo&) override {}
    void DrawCell(TBrowseCellInfo&, quint8, quint8) override {}
    const char* GetRowData() override { return reinterpret_cast<const char*>(&height_); }
    bool Skip(int n) override
    {
        const int to = Pos + n;
        if (to < 0 || to >= kRows) return false;
        Pos = to;
        return true;
    }
    void SetMark() override { Mark = Pos; }
    void GotoMark() override { Pos = Mark; }
    bool AtMark() override { return Pos == Mark; }
    void SavePos() override { Saved = Pos; }
    void RestorePos() override { Pos = Saved; }
    void GoTop() override { Pos = 0; }
    void GoBottom() override { Pos = kRows - 1; }
    qint64 RowCount() override { return kRows; }

private:
    QByteArray text_;
    double height_ = 10;
};

// True while the pool holds no more than the lines in view and one slot.
bool PoolBounded(const TBrowseEngine& e)
{
    const int slot = e.Pool.ItemSize();
    const qsizetype most = (qsizetype(e.LineCount + 1) * slot + TPoolBuf::kGrainBytes - 1) / TPoolBuf::kGrainBytes *
                           TPoolBuf::kGrainBytes;
    return e.Pool.Used() <= e.LineCount + 1 && e.Pool.Bytes() <= most;
}

double g_browseNs = 0;
double g_plainNs = 0;
qint64 g_rowsRead = 0;

void BM_BrowseSteps(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TGenBrowse b;
        b.Attach(nullptr);
        b.Resize(600, 400);
        b.Formatted = 0;
        bool bounded = true;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kLineSteps; ++i) {
            b.VScroll(1);
            bounded = bounded && PoolBounded(b.Engine());
        }
        for (int i = 0; i < kPageSteps; ++i) {
            b.VScroll(3);
            bounded = bounded && PoolBounded(b.Engine());
        }
        const double ns = double(timer.nsecsElapsed());
        g_browseNs = g_browseNs > 0 ? std::min(g_browseNs, ns) : ns;
        state.PauseTiming();
        BenchCheck(bounded, QStringLiteral("the pool held more than the lines in view and one slot"));
        g_rowsRead = b.Formatted / kColumns;
        // Each line down brings one row, each page down the rows of a window.
        BenchCheck(g_rowsRead >= kLineSteps + kPageSteps * 20, QStringLiteral("too few rows were read"));
        BenchResult("rows read", double(g_rowsRead));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * g_rowsRead);
}

void BM_PlainReads(benchmark::State& state)
{
    const qint64 rows = g_rowsRead > 0 ? g_rowsRead : kLineSteps;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::vector<char> slot(size_t(kColumns * kCapacity));
        qint64 read = 0;
        int pos = 0;
        for (qint64 r = 0; r < rows; ++r) {
            pos = pos + 1 < kRows ? pos + 1 : 0;
            for (int c = 0; c < kColumns; ++c) {
                const QByteArray text = CellText(pos, c);
                std::memcpy(slot.data() + c * kCapacity, text.constData(), size_t(std::min<qsizetype>(text.size() + 1, kCapacity)));
            }
            ++read;
            benchmark::DoNotOptimize(slot.data());
        }
        const double ns = double(timer.nsecsElapsed());
        g_plainNs = g_plainNs > 0 ? std::min(g_plainNs, ns) : ns;
        BenchResult("rows read", double(read));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

// Each side runs three times; the fastest run of each is compared (the machine is shared).
BENCHMARK(BM_BrowseSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCH_MAIN_THEN([] {
    if (g_plainNs <= 0) return;
    const double ratio = g_browseNs / g_plainNs;
    std::printf("browse steps / plain reads: %.2f (aim at most 2)\n", ratio);
    BenchTarget(QStringLiteral("browse steps / plain reads"), ratio, 2);
})
