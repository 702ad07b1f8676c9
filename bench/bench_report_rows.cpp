// The report row store: 1,000,000 rows of 10 cells appended through AddRow against appending
// the same texts, given as QStrings, in UTF-8 to a std::vector<std::string> (within 1.3 times), read back row by row
// through MoveRows and LoadRow against reading the vector back into the same texts (within 2
// times), and the store's bytes per row against the format's own size (descriptor, cell
// headers and texts; within 1.1 times).
//
//   bench_report_rows

#include "bench_checks.h"
#include "reports/xreport.h"

#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kCells = 10;
constexpr int kPool = 1000;  // distinct rows, cycled

struct Texts {
    std::vector<QString> text;       // kPool * kCells
    std::vector<std::string> utf8;   // the same texts in UTF-8
    Texts()
    {
        for (int r = 0; r < kPool; ++r)
            for (int c = 0; c < kCells; ++c) {
                QString t;
                switch (c % 4) {
                case 0: t = QStringLiteral("Объект %1").arg(r * 7 + c); break;
                case 1: t = QString::number(r * 13.25 + c, 'f', 2); break;
                case 2: t = QStringLiteral("%1.%2.2026").arg(r % 28 + 1, 2, 10, QChar(u'0')).arg(c + 1, 2, 10, QChar(u'0')); break;
                default: t = QStringLiteral("Инв-%1").arg(r); break;
                }
                text.push_back(t);
                utf8.push_back(t.toStdString());
            }
    }
};

std::unique_ptr<TXReport> MakeReport()
{
    auto report = std::make_unique<TXReport>();
    for (int c = 0; c < kCells; ++c) {
        TXRHeaderItem* item = report->Header->Root->AddChild();
        item->CaptionText = QString::number(c);
        item->Column();
    }
    return report;
}

void BM_RowStoreAgainstVector(benchmark::State& state)
{
    static const Texts texts;
    double plainAppend = 0, storeAppend = 0, plainRead = 0, storeRead = 0, plainAccess = 0;
    double bytesPerRow = 0, formatPerRow = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::vector<std::string> plain;
        plain.reserve(size_t(kRows) * kCells);
        for (int r = 0; r < kRows; ++r) {
            const size_t base = size_t(r % kPool) * kCells;
            // Given the texts as the store is given them, as QStrings, and keeping them in UTF-8.
            for (int c = 0; c < kCells; ++c) plain.push_back(texts.text[base + size_t(c)].toStdString());
        }
        plainAppend += double(t.nsecsElapsed());

        auto report = MakeReport();
        std::vector<TXRColumn*> columns;
        for (int c = 0; c < kCells; ++c) columns.push_back(report->Columns->Items(c));
        t.restart();
        report->AddStart();
        for (int r = 0; r < kRows; ++r) {
            const size_t base = size_t(r % kPool) * kCells;
            for (int c = 0; c < kCells; ++c) columns[size_t(c)]->Cell.Text = texts.text[base + size_t(c)];
            report->AddRow();
        }
        report->AddEnd();
        storeAppend += double(t.nsecsElapsed());

        // Reading the vector's texts as plainly as it gets, and into the texts a reader draws.
        t.restart();
        qint64 plainChars = 0;
        for (const std::string& s : plain) plainChars += qint64(s.size());
        plainAccess += double(t.nsecsElapsed());
        benchmark::DoNotOptimize(plainChars);
        t.restart();
        qint64 plainLength = 0;
        for (const std::string& s : plain) plainLength += QString::fromUtf8(s.data(), qsizetype(s.size())).size();
        plainRead += double(t.nsecsElapsed());

        t.restart();
        qint64 length = 0;
        qint64 rows = 0;
        report->RewindRows();
        do {
            report->LoadRow();
            for (TXRColumn* c : columns) length += c->Cell.Text.size();
            ++rows;
        } while (report->MoveRows(1) == 1);
        storeRead += double(t.nsecsElapsed());
        BenchResult("rows read", double(kRows));
        BenchResult("rows read", double(rows));
        BenchResult("text length", double(plainLength));
        BenchResult("text length", double(length));

        qint64 format = 0;
        for (int r = 0; r < kRows; ++r) {
            format += TXReport::kDescriptorSize;
            const size_t base = size_t(r % kPool) * kCells;
            for (int c = 0; c < kCells; ++c)
                format += TXReport::kCellHeaderSize + qint64(texts.utf8[base + size_t(c)].size()) + 1;
        }
        bytesPerRow = double(report->StoreBytes()) / kRows;
        formatPerRow = double(format) / kRows;
    }
    const double appendRatio = storeAppend / plainAppend;
    const double readRatio = storeRead / plainRead;
    const double sizeRatio = bytesPerRow / formatPerRow;
    state.counters["append"] = appendRatio;
    state.counters["read"] = readRatio;
    state.counters["bytes"] = sizeRatio;
    const double runs = double(state.iterations());
    std::printf("%d rows of %d cells: append %.2f times the vector (%.0f ms / %.0f ms), read %.2f times "
                "(%.0f ms / %.0f ms; the bare walk of the vector %.0f ms)\n"
                "  store %.1f bytes per row, the format's own %.1f: %.3f times\n",
                kRows, kCells, appendRatio, storeAppend / 1e6 / runs, plainAppend / 1e6 / runs, readRatio,
                storeRead / 1e6 / runs, plainRead / 1e6 / runs, plainAccess / 1e6 / runs, bytesPerRow,
                formatPerRow, sizeRatio);
    BenchTarget(QStringLiteral("report rows appended / vector"), appendRatio, 1.3);
    BenchTarget(QStringLiteral("report rows read / vector"), readRatio, 2);
    BenchTarget(QStringLiteral("report row store's size / the format's own"), sizeRatio, 1.1);
}
BENCHMARK(BM_RowStoreAgainstVector)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCH_MAIN()
