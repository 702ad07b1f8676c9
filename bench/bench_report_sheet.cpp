// A report written into a sheet (100,000 rows of ten columns with a group's total line after
// every ten rows, through the report engine and the sheet output) and its workbook saved,
// against a plain loop that writes the same values with the same styles straight into a
// workbook and saves it. The ratio is printed; the aim is at most 2.

#include "bench_checks.h"
#include "common/mvalue.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/sheet_report_output.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// 100,000 rows in groups of ten give 10,000 total lines, so each side writes 110,000 rows. Rows is
// a multiple of GroupRows, so the last group is closed by its total too.
constexpr int Rows = 100000;
constexpr int Columns = 10;
constexpr int GroupRows = 10;

QString Name(int r) { return QStringLiteral("Объект %1").arg(r); }
// Both sides take their numbers from here, so they write equal values: Amount(3, 2) is 3 * 1.25 +
// 2 = 5.75.
double Amount(int r, int c) { return r * 1.25 + c; }

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    TXReport report;
    for (int c = 0; c < Columns; ++c) {
        TXRHeaderItem* item = report.Header->Root->AddChild();
        item->Id = QStringLiteral("C%1").arg(c);
        item->CaptionText = QStringLiteral("Колонка;%1").arg(c);
        TXRColumn* column = item->Column();
        column->ValueType = c == 0 ? 1 : 0;
        if (c > 0) column->Format = QStringLiteral("#,##0.00");
    }
    // TotalLines owns the line; the raw pointer stays good while its unique_ptr is there, even if
    // the container grows.
    TXRTotalLine* line = report.TotalLines.emplace_back(std::make_unique<TXRTotalLine>()).get();
    // Column indexes 1 and 2 are the sheet's columns 2 and 3, which the plain loop gives its sum
    // style.
    TXRTotalItem* total = line->AddItem(report.Columns->Items(1), report.Columns->Items(2));
    total->Format = QStringLiteral("#,##0.00");
    report.AllTotalLines = {line};
    report.OutputKind = 1;
    // Held here as well as by the report, since the workbook is written and its cells counted
    // through it after AddEnd.
    auto output = std::make_shared<TSheetReportOutput>();
    report.Sheet = output;
    // The export dialog is taken as it comes.
    QTimer taker;
    // Started before AddStart, because a modal dialog holds that call until it is closed and only
    // the dialog's own event loop can deliver the timeout. With no such dialog up yet the cast
    // gives null and the next tick tries again; the first one found stops the timer.
    taker.setInterval(5);
    QObject::connect(&taker, &QTimer::timeout, [&taker] {
        if (auto* d = qobject_cast<TfrmXLPro*>(QApplication::activeModalWidget())) {
            taker.stop();
            d->accept();
        }
    });
    taker.start();

    if (!report.AddStart()) {
        std::printf("the sheet output did not start\n");
        return 1;
    }
    // The dialog is the user's time; the writing starts after it.
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            TXRCell& cell = report.Columns->Items(c)->Cell;
            if (c == 0) {
                cell.Value = TMValue(Name(r));
                cell.Text = cell.Value.AsString();
            } else {
                cell.Value = TMValue(Amount(r, c));
                cell.Text = QString::number(Amount(r, c), 'f', 2);
            }
        }
        report.AddRow();
        // First true at r = 9, after ten rows. The total line is begun, filled and then appended
        // by the same AddRow as an ordinary row. Its value is the row number, 9 here, not a sum,
        // and the plain loop writes the same.
        if ((r + 1) % GroupRows == 0) {
            report.BeginTotalLine(line);
            total->Cell.Value = TMValue(double(r));
            total->Cell.Text = QString::number(r);
            report.RowFlags |= 1u << rfThinAbove;
            report.AddRow();
        }
    }
    report.AddEnd();
    const QString reportFile = QDir(dir.path()).filePath(QStringLiteral("report.xlsx"));
    // Saving counts in the report's time, as WriteXlsx does in the plain loop's.
    output->WriteWorkbook(reportFile);
    const qint64 reportNs = timer.nsecsElapsed();
    const TWorksheet& written = output->Form().Model().Sheet();

    // The plain loop: the same values with the styles of the sheet output, row by row.
    TWorkbook book;
    TWorksheet& sheet = book.AddSheet(QStringLiteral("Лист"));
    timer.restart();
    TCellStyle text;
    text.Font.Name = QStringLiteral("Arial");
    text.Font.Size = 10;
    text.HorzAlign = HAlignLeft;
    text.VertAlign = VAlignCenter;
    text.WordWrap = true;
    text.Left = text.Right = {1, 0};
    // Each style starts as a copy of the one before, so the order matters: a setting changed in
    // text after this line would not reach number, sum or gap.
    TCellStyle number = text;
    number.HorzAlign = HAlignRight;
    // The three sections format positive, negative and zero values.
    number.NumberFormat = QStringLiteral("#,##0.00;-#,##0.00;#,##0.00");
    TCellStyle sum = number;
    sum.Font.Bold = true;
    sum.WordWrap = false;
    sum.Top = {2, 0};
    TCellStyle gap = sum;
    gap.HorzAlign = HAlignStandard;
    gap.NumberFormat.clear();
    // Registered once; the cells then carry only the returned index.
    const int textStyle = book.AddStyle(text), numberStyle = book.AddStyle(number), sumStyle = book.AddStyle(sum),
              gapStyle = book.AddStyle(gap);
    // Data starts at row 3. Rows r = 0 to 9 go to 3 to 12, the total to 13, and r = 10 to 14: the
    // extra step below makes room for the total.
    int row = 3;
    for (int r = 0; r < Rows; ++r, ++row) {
        for (int c = 0; c < Columns; ++c) {
            TSheetCell cell = c == 0 ? TSheetCell::MakeText(Name(r)) : TSheetCell::MakeNumber(Amount(r, c));
            cell.SetStyle(c == 0 ? textStyle : numberStyle);
            sheet.SetCell(row, c + 1, cell);
        }
        if ((r + 1) % GroupRows == 0) {
            ++row;
            // A total row has one value, in column 3; the other nine cells get a style only.
            sheet.SetStyle(row, 1, gapStyle);
            TSheetCell cell = TSheetCell::MakeNumber(r);
            cell.SetStyle(sumStyle);
            sheet.SetCell(row, 3, cell);
            sheet.SetStyle(row, 2, sumStyle);
            for (int c = 4; c <= Columns; ++c) sheet.SetStyle(row, c, gapStyle);
        }
    }
    WriteXlsx(book, QDir(dir.path()).filePath(QStringLiteral("plain.xlsx")));
    const qint64 plainNs = timer.nsecsElapsed();

    const double ratio = double(reportNs) / double(plainNs);
    std::printf("report into a sheet, %d rows x %d columns with totals, saved: report %.1f ms, plain %.1f ms, "
                "ratio %.2f (limit 2) [%lld + %lld cells]\n",
                Rows, Columns, reportNs / 1e6, plainNs / 1e6, ratio, (long long)written.CellCount(),
                (long long)sheet.CellCount());
    BenchTarget(QStringLiteral("report into a sheet, saved / plain workbook loop"), ratio, 2);
    return BenchExit();
}
