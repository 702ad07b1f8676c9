// The sheet view paging through a large styled sheet, painted offscreen, against a plain loop
// that draws the same visible cells' texts; and the selection text of many single-row ranges
// against joining the same names.

#include "bench_checks.h"
#include "platform/sheet/cell_text.h"
#include "platform/sheet/forms/sheet_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 20;

// Builds the sheet with rows and columns counted from 1, 100,000 by 20, so two million cells. The
// paging code in main counts both from 0 and adds 1 when it reads a cell back.
void Fill(TWorkbook& book)
{
    TWorksheet& s = book.AddSheet(QStringLiteral("Лист1"));
    TCellStyle money;
    money.NumberFormat = QStringLiteral("0.00");
    TCellStyle bold;
    bold.Font.Bold = true;
    bold.Pattern = 1;
    bold.PatternColor = 0xC8FFFF;
    TCellStyle framed;
    framed.Left = framed.Right = framed.Top = framed.Bottom = {1, 0};
    TCellStyle centred;
    centred.HorzAlign = HAlignCenter;
    centred.Pattern = 4;
    // Each style is added once and cells carry the index AddStyle returned. Taking (r + c) % 4
    // shifts the style by one per row and per column, so cells side by side or one above the other
    // always differ in style.
    const int styles[4] = {book.AddStyle(money), book.AddStyle(bold), book.AddStyle(framed), book.AddStyle(centred)};
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            // Columns 3, 6, 9, 12, 15 and 18 hold text and the rest numbers: row 2, column 1 gets
            // 2 * 1.5 + 1 = 4.
            TSheetCell cell = (c % 3 == 0) ? TSheetCell::MakeText(QStringLiteral("Строка %1").arg(r))
                                           : TSheetCell::MakeNumber(r * 1.5 + c);
            cell.SetStyle(styles[(r + c) % 4]);
            s.SetCell(r, c, cell);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, because Qt picks its platform plugin there.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TWorkbook book;
    Fill(book);
    TSheetModel model(book);
    TSheetView view;
    view.SetSheetModel(&model);
    view.resize(1000, 700);
    view.show();
    // Lets the pending show and resize events run before the viewport's size is read, since the
    // image and the page height both depend on it.
    QApplication::processEvents();
    QWidget* port = view.viewport();
    QImage image(port->size(), QImage::Format_ARGB32_Premultiplied);

    // The view, page by page.
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    struct TPage {
        int First, Last, LastColumn;
    };
    std::vector<TPage> seen;
    // The scroll bar's value is used as the zero-based index of the first row to show. Each page
    // starts one row after the last row of the page before.
    for (int top = 0; top < Rows;) {
        view.verticalScrollBar()->setValue(top);
        port->render(&image);
        ++pages;
        // A negative rowAt means the rows end above the viewport's bottom edge. The last row then
        // stands in, so top becomes 100000 and the loop ends. A row cut off by the bottom edge
        // counts as shown and does not start the next page.
        const int last = view.rowAt(port->height() - 1) >= 0 ? view.rowAt(port->height() - 1) : Rows - 1;
        const int lastColumn = view.columnAt(port->width() - 1) >= 0 ? view.columnAt(port->width() - 1) : Columns - 1;
        seen.push_back({top, last, lastColumn});
        top = last + 1;
    }
    const qint64 viewNs = timer.nsecsElapsed();

    // The plain loop over the same cells.
    const TWorksheet& sheet = book.Sheet(0);
    timer.restart();
    for (const TPage& page : seen) {
        image.fill(Qt::white);
        QPainter p(&image);
        int y = 0;
        for (int r = page.First; r <= page.Last; ++r) {
            int x = 0;
            for (int c = 0; c <= page.LastColumn; ++c) {
                // Page bounds are zero-based and the sheet's cells start at 1, hence the two
                // additions. An absent cell is still drawn, as an empty string, so the number of
                // drawText calls depends on the page alone.
                const TSheetCell* cell = sheet.Cell(r + 1, c + 1);
                p.drawText(QRect(x, y, 64, 20), Qt::AlignLeft | Qt::AlignBottom, cell ? cell->ValueText() : QString());
                x += 64;
            }
            y += 20;
        }
    }
    const qint64 plainNs = timer.nsecsElapsed();
    std::printf("sheet view paging: %d pages of %d rows x %d columns, view %.1f ms, plain %.1f ms, ratio %.2f (limit 3)\n",
                pages, Rows, Columns, viewNs / 1e6, plainNs / 1e6, double(viewNs) / double(plainNs));
    BenchTarget(QStringLiteral("sheet view paging / plain"), double(viewNs) / double(plainNs), 3);

    // The selection text of 16,380 single-row ranges.
    std::vector<TSheetRange> ranges;
    QStringList names;
    for (int r = 1; r <= 16380; ++r) {
        ranges.push_back({r, 1, r, 256});
        // The texts are made here, outside both timings, so the join side pays for joining alone
        // while SelectionText works from the ranges.
        names << ranges.back().Text();
    }
    const int repeat = 50;
    // Collects the lengths from both loops and is printed at the end, so the compiler cannot drop
    // the calls as unused.
    qsizetype sink = 0;
    timer.restart();
    for (int i = 0; i < repeat; ++i) sink += SelectionText(ranges, u';').size();
    const qint64 selectionNs = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < repeat; ++i) sink += names.join(u';').size();
    const qint64 joinNs = timer.nsecsElapsed();
    // The times are divided by repeat to show one call. The ratio needs no division, as both sides
    // ran the same 50 times.
    std::printf("selection text of 16380 ranges: %.2f ms, join %.2f ms, ratio %.2f (limit 2) [%lld]\n",
                selectionNs / 1e6 / repeat, joinNs / 1e6 / repeat, double(selectionNs) / double(joinNs), (long long)(sink % 7));
    BenchTarget(QStringLiteral("selection text of 16380 ranges / join"), double(selectionNs) / double(joinNs), 2);
    return BenchExit();
}
