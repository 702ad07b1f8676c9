// The paging of 100,000 lines of 80 characters into the pages of the print form, against a
// plain loop that measures each line once with the same font metrics: aim at most 2 times, in
// one run. The run fails when the page count is not what the line height gives.

#include "bench_checks.h"

#include "common/forms/edit_print_forms.h"
#include "platform/ui/application.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Times two passes over the same generated text: measuring the width of each line, and laying all
// lines out with LayEditPrnPages. Both use one QFontMetricsF made for the printer, so line widths,
// line height and page size are in the same device pixels. Each side keeps its fastest repeat, and
// the row and page counts are checked before the ratio goes to BenchTarget.
constexpr int kLines = 100000;
constexpr int kRepeats = 3;

QStringList MakeLines()
{
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        // The number and text make 48 characters, so the padding starts at 'a' + 48 % 26 = 'w' and
        // adds 32 letters.
        QString line = QStringLiteral("%1 Инвентарный объект, амортизация за месяц ").arg(i, 6, 10, QLatin1Char('0'));
        while (line.size() < 80) line += QLatin1Char(char('a' + line.size() % 26));
        lines << line.left(80);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    // Qt picks its platform plugin when the application object is made, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList lines = MakeLines();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const QFontMetricsF metrics(font, &printer);

    double plainNs = 0, pagingNs = 0;
    int pages = 0;
    qsizetype rows = 0;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        double sum = 0;
        int fits = 0;
        for (const QString& line : lines) {
            const qreal w = metrics.horizontalAdvance(line);
            sum += w;
            // A line wider than the page could take more than one row, and the row and page checks
            // below count on one row per line.
            fits += w <= page.width();
        }
        const double plain = double(timer.nsecsElapsed());
        plainNs = plainNs > 0 ? std::min(plainNs, plain) : plain;
        BenchCheck(fits == kLines, QStringLiteral("%1 of the lines are wider than the page").arg(kLines - fits));
        if (sum < 0) std::printf("%f\n", sum);

        timer.restart();
        const TEditPrnPages laid = LayEditPrnPages(lines, metrics, page.width(), page.height());
        const double paging = double(timer.nsecsElapsed());
        pagingNs = pagingNs > 0 ? std::min(pagingNs, paging) : paging;
        pages = laid.Count();
        rows = laid.Rows.size();
    }
    const int perPage = std::max(1, int(std::floor(page.height() / metrics.lineSpacing())));
    // Division rounded up, so a part-filled last page counts: with 60 rows a page, 100,059 / 60
    // gives 1667.
    const int expected = (kLines + perPage - 1) / perPage;
    BenchCheck(rows == kLines, QStringLiteral("%1 rows laid out of %2 lines").arg(rows).arg(kLines));
    BenchCheck(pages == expected, QStringLiteral("%1 pages, the line height gives %2").arg(pages).arg(expected));
    const double ratio = pagingNs / plainNs;
    std::printf("%d lines into %d pages of %d rows: paging %.1f ms, plain measuring %.1f ms\n", kLines, pages, perPage,
                pagingNs / 1e6, plainNs / 1e6);
    std::printf("paging / plain measuring: %.2f (aim at most 2)\n", ratio);
    BenchTarget(QStringLiteral("notes paging / plain measuring"), ratio, 2);
    return BenchExit();
}
