#pragma once
// The amounts a printed report shows, read from the text of its PDF pages or from the cells of
// its workbook, in kopecks: written with or without the thousands grouped, with either decimal
// sign, wherever on the line they stand.

#include "platform/print/print_messages.h"
#include "platform/print/printer_list.h"
#include "platform/sheet/workbook.h"
#include "reports/prt_info.h"
#include "reports/xr_printout.h"
#include "reports/xreport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

// The amounts in kopecks that a text shows: two decimals after a point or a comma, the
// thousands grouped by a space (plain, no-break or narrow) or not at all, a minus before.
// Dates (01.12.2026) and other numbers without two decimals are not amounts. With `joined`, for the text of a page, a grouped amount is also read
// without its leading groups, since a number one blank before it (a count in the next column)
// joins it there.
inline std::vector<qint64> ReadAmounts(const QString& text, bool joined)
{
    static const QRegularExpression amount(
        QStringLiteral("(?<![\\d.,])([-\\x{2212}]?)(\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d+)[.,](\\d\\d)(?!\\d|[.,]\\d)"));
    static const QRegularExpression blank(QStringLiteral("[ \\x{00A0}\\x{202F}]"));
    std::vector<qint64> out;
    for (auto it = amount.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringList groups = m.captured(2).split(blank);
        for (qsizetype first = 0; first < (joined ? groups.size() : 1); ++first) {
            const qint64 kopecks = groups.mid(first).join(QString()).toLongLong() * 100 + m.captured(3).toLongLong();
            out.push_back(first == 0 && !m.captured(1).isEmpty() ? -kopecks : kopecks);
        }
    }
    return out;
}

// The amounts of a cell's or a line's text.
inline std::vector<qint64> PrintedAmounts(const QString& text) { return ReadAmounts(text, false); }
// The amounts of a page's text (pdftotext).
inline std::vector<qint64> PageAmounts(const QString& text) { return ReadAmounts(text, true); }

inline qint64 KopecksOf(double value) { return qint64(std::llround(value * 100)); }

inline QString KopecksText(qint64 kopecks)
{
    return QString::number(double(kopecks) / 100, 'f', 2);
}

// The amounts of `wanted` missing from `shown`, each counted as often as it is wanted; a zero
// is left out (a blank cell may stand for it). Empty when none is missing.
inline std::string AmountsMissing(std::vector<qint64> wanted, std::vector<qint64> shown)
{
    std::sort(wanted.begin(), wanted.end());
    std::sort(shown.begin(), shown.end());
    std::vector<qint64> gone;
    std::set_difference(wanted.begin(), wanted.end(), shown.begin(), shown.end(), std::back_inserter(gone));
    QStringList out;
    for (qint64 k : gone)
        if (k != 0) out << KopecksText(k);
    return out.join(u' ').toStdString();
}

// The amounts of a workbook's cells: numbers as they are, texts as they read.
inline std::vector<qint64> WorkbookAmounts(const TWorkbook& book)
{
    std::vector<qint64> out;
    for (int s = 0; s < book.SheetCount(); ++s)
        book.Sheet(s).ForEachCell([&](int, int, const TSheetCell& cell) {
            if (cell.Kind() == TCellKind::Number || (cell.Kind() == TCellKind::Formula && cell.CachedKind() == TCellKind::Number))
                out.push_back(KopecksOf(cell.Number()));
            else if (cell.Kind() == TCellKind::Text)
                for (qint64 k : PrintedAmounts(cell.Text())) out.push_back(k);
        });
    return out;
}

// The amounts on the page's line that carries the inventory number, none when no line does.
inline std::vector<qint64> PageLineAmounts(const QString& text, const QString& inw)
{
    const QRegularExpression number(QStringLiteral("(?<![\\d.,])%1(?![\\d.,])").arg(QRegularExpression::escape(inw)));
    for (const QString& line : text.split(u'\n'))
        if (number.match(line).hasMatch()) return PageAmounts(line.mid(number.match(line).capturedEnd()));
    return {};
}

// The amounts of the workbook's row that has the inventory number in a cell of its own.
inline std::vector<qint64> WorkbookLineAmounts(const TWorkbook& book, const QString& inw)
{
    for (int s = 0; s < book.SheetCount(); ++s) {
        int found = 0;
        book.Sheet(s).ForEachCell([&](int row, int, const TSheetCell& cell) {
            if (!found && cell.Kind() == TCellKind::Text && cell.Text().trimmed() == inw) found = row;
        });
        if (!found) continue;
        std::vector<qint64> out;
        book.Sheet(s).ForEachCell([&](int row, int, const TSheetCell& cell) {
            if (row != found) return;
            if (cell.Kind() == TCellKind::Number) out.push_back(KopecksOf(cell.Number()));
            else if (cell.Kind() == TCellKind::Text && cell.Text().trimmed() != inw)
                for (qint64 k : PrintedAmounts(cell.Text())) out.push_back(k);
        });
        return out;
    }
    return {};
}


// The formed report printed, every page and fragment, to the PDF entry into `file`, as the
// print dialog prints it; false when it has no page.
inline bool PrintReportToPdf(TXReport& report, const QString& file)
{
    report.GetPrtInfo()->PrinterName = QString::fromUtf16(PrintText::PdfPrinter);
    TXRPrintout printout(report);
    int pages = 0, fragments = 0;
    printout.CountPages(pages, fragments);
    if (pages <= 0) return false;
    GetPrinter().OutputFileName = file;
    printout.Print(nullptr, false, printout.SheetIndex(pages, std::max(fragments, 1)), 0);
    GetPrinter().OutputFileName.clear();
    return true;
}
