/*
 * Writes a report into the spreadsheet window: it asks for the options, sets up the page, puts the
 * bands, column heads, rows and totals into worksheet cells, then fits the row heights and shows
 * or saves the book. Start comes first, since it empties the caches, sets the report's sheet
 * position and opens the update batch that FinishTable or ShowAndTakeWorkbook closes. LayoutHeader
 * has to run before PutColumnHeads, which draws from the levels and spans it stored. Heads and
 * bands move report.SheetRow past what they wrote, while the cell methods write at the current row
 * and leave it alone. Fonts, formats and finished styles are cached by small ids, so equal cells
 * share one workbook style.
 */
#include "reports/forms/sheet_report_output.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "common/report_alignment.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// One inch is 25.4 mm, and 1 / 25.4 is 0.03937.
constexpr double kInchesPerMm = 0.0393700787;
const QString kCrLf = QStringLiteral("\r\n");

// Expects upper-cased text, since contains() is case sensitive here; the Russian and the English
// spelling both count, anywhere in the formula.
bool NamesPageNumber(const QString& upper)
{
    return upper.contains(QStringLiteral("НОМЕР_СТР")) || upper.contains(QStringLiteral("PAGE_NUM"));
}

bool NamesFragmentNumber(const QString& upper)
{
    return upper.contains(QStringLiteral("НОМЕР_ФРАГМ")) || upper.contains(QStringLiteral("FRAGM_NUM"));
}

// A literal text in a header: "&" starts a code there.
QString HeaderLiteral(QString text)
{
    // "A & B" becomes "A && B", which prints as one ampersand.
    text.replace(u'&', QStringLiteral("&&"));
    text.replace(kCrLf, QStringLiteral("\n"));
    return text;
}

// The header's font code and its text; a text that starts with a digit would run into the
// font size.
QString HeaderWithFont(const QString& code, const QString& text)
{
    QString out = code;
    // With a code ending in "&10", the text "2024" would read as size 102024; the blank gives "&10
    // 2024".
    if (!text.isEmpty() && text.front().isDigit()) out += u' ';
    // The limit covers code and text together, so a longer font code leaves less room for the
    // text.
    return (out + text).left(SheetMaxHeaderLength);
}

// ReportNumberFormat gives ";;" when no format was set at all; used as a number format, its empty
// sections would hide the value.
bool IsUsableFormat(const QString& format) { return !format.trimmed().isEmpty() && format != QLatin1String(";;"); }

// The height in points of a row whose tallest cell holds `lines` lines in a font of `size`.
double LinesHeight(int lines, double size) { return std::ceil(lines * size * 1.275 * 4) / 4; }

}  // namespace

// Finds the first line that names the page number and returns the piece around it, bounded by
// double blanks or the line's ends. In "Report  p. {PAGE_NUM}  x" the name is at 12, the blanks at
// 6 and 21, so the piece starts at 8, is 13 long and reads "p. {PAGE_NUM}".
TPageNumberPart FindPageNumberPart(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString upper = lines[i].toUpper();
        int at = upper.indexOf(QStringLiteral("НОМЕР_СТР"));
        if (at < 0) at = upper.indexOf(QStringLiteral("PAGE_NUM"));
        if (at < 0) continue;
        // The search starts two characters back so that both blanks lie before the name. Below 2
        // the start would be negative, which Qt counts from the end of the string, hence the
        // guard.
        const int blanksBefore = at >= 2 ? int(lines[i].lastIndexOf(QStringLiteral("  "), at - 2)) : -1;
        const int start = blanksBefore >= 0 ? blanksBefore + 2 : 0;
        const int blanksAfter = int(lines[i].indexOf(QStringLiteral("  "), at));
        const int end = blanksAfter >= 0 ? blanksAfter : int(lines[i].size());
        return {i, start, end - start};
    }
    // SetupPage recognises a found piece by Line >= 0, so the default value has to fail that test.
    return {};
}

// Turns a text with formulas into header text, copying literals escaped and replacing formulas one
// by one from left to right. "Page {PAGE_NUM}/{FRAGM_NUM}" becomes "Page &P": the page number
// turns into a header code, and the fragment number is dropped together with its slash.
QString SheetPageText(const QString& text, QChar open, QChar close,
                      const std::function<QString(const QString& formula)>& evaluate)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype from = text.indexOf(open, i);
        const qsizetype to = from < 0 ? -1 : text.indexOf(close, from + 1);
        // No complete formula is left, so the remainder is literal text, including an opening mark
        // that has no closing one.
        if (to < 0) {
            out += HeaderLiteral(text.mid(i));
            break;
        }
        QString literal = text.mid(i, from - i);
        const QString formula = text.mid(from + 1, to - from - 1);
        const QString upper = formula.toUpper();
        // Tested before the fragment number, so a formula naming both becomes the page number.
        if (NamesPageNumber(upper)) {
            // The code is added after the escaping, which would otherwise double its ampersand and
            // print "&P" as text.
            out += HeaderLiteral(literal) + QStringLiteral("&P");
        } else if (NamesFragmentNumber(upper)) {
            while (!literal.isEmpty() && literal.back().isSpace()) literal.chop(1);
            // One slash or hyphen that led to the fragment number goes with it, as do the blanks
            // on both sides of it.
            if (literal.endsWith(u'/') || literal.endsWith(u'-')) literal.chop(1);
            while (!literal.isEmpty() && literal.back().isSpace()) literal.chop(1);
            out += HeaderLiteral(literal);
        } else {
            // The evaluator gets the formula with its marks put back, and its result is escaped
            // like literal text; without an evaluator the formula yields nothing.
            out += HeaderLiteral(literal + (evaluate ? evaluate(open + formula + close) : QString()));
        }
        i = to + 1;
    }
    return out;
}

// Rewrites a font code so that bold and italic are part of the quoted font name, while underline
// and strikeout stay separate toggles. &L&B&U&"Arial Cyr"&10 becomes &L&"Arial,Bold"&U&10.
QString SheetHeaderFontCode(const QString& code)
{
    static const QRegularExpression shape(QStringLiteral("^&L((?:&[BIUS])*)&\"([^\"]*)\"&(\\d+)$"));
    const QRegularExpressionMatch m = shape.match(code);
    // A code of another shape passes through unchanged.
    if (!m.hasMatch()) return code;
    const QString toggles = m.captured(1);
    QString face = m.captured(2);
    // The suffix is four characters with its blank; the comparison ignores case.
    if (face.endsWith(QStringLiteral(" Cyr"), Qt::CaseInsensitive)) face.chop(4);
    const bool bold = toggles.contains(QStringLiteral("&B")), italic = toggles.contains(QStringLiteral("&I"));
    const QString style = bold && italic ? QStringLiteral("Bold Italic")
                          : bold         ? QStringLiteral("Bold")
                          : italic       ? QStringLiteral("Italic")
                                         : QStringLiteral("Regular");
    QString out = QStringLiteral("&L&\"") + face + u',' + style + u'"';
    if (toggles.contains(QStringLiteral("&U"))) out += QStringLiteral("&U");
    if (toggles.contains(QStringLiteral("&S"))) out += QStringLiteral("&S");
    return out + u'&' + m.captured(3);
}

// Converts whole millimetres to inches with two decimals: 20 mm is 0.787 and gives 0.79. Zero
// counts as not set and yields whenZero unrounded.
double SheetMarginInches(int millimetres, double whenZero)
{
    if (millimetres == 0) return whenZero;
    return RoundTo(millimetres * kInchesPerMm, 2);
}

// Joins the sections in the order positive, negative, zero. Main "0.00" alone gives
// "0.00;-0.00;0.00", and three empty parts give ";;", which IsUsableFormat rejects.
QString ReportNumberFormat(const QString& main, const QString& negative, const QString& zero)
{
    QString n = negative, z = zero;
    if (main.isEmpty()) {
        // With neither a main nor a negative format, a lone zero format is dropped, so the result
        // is again ";;" and the value's type decides the format.
        if (!z.isEmpty() && n.isEmpty()) z.clear();
    } else {
        if (n.isEmpty()) n = u'-' + main;
        if (z.isEmpty()) z = main;
    }
    return main + u';' + n + u';' + z;
}

// --- the output ---

TSheetReportOutput::TSheetReportOutput() = default;
TSheetReportOutput::~TSheetReportOutput() = default;

// Creates the window on first use and keeps it, so later runs of the same output write into the
// same workbook.
TfrmSheet& TSheetReportOutput::Form()
{
    if (!sheet_) sheet_ = CreateSheetForm(QApplication::activeWindow());
    return *sheet_;
}

// Prepares the report and the sheet for output. False means the dialog was not accepted or an
// Exception was shown, and no batch is open then; on true the batch is open and the report's sheet
// position is set.
bool TSheetReportOutput::Start(TXReport& report)
{
    TfrmSheet& sheet = Form();
    TXRInfo& info = *report.Info;
    // SetupPage moves page header lines into the title and may switch the title on. The first run
    // keeps the original values and later runs put them back, or those lines would pile up in the
    // title with each run.
    if (!saved_) {
        titleText_ = info.TitleText;
        pageHeaderText_ = info.PageHeaderText;
        hasTitle_ = info.HasTitle;
        saved_ = true;
    } else {
        info.TitleText = titleText_;
        info.PageHeaderText = pageHeaderText_;
        info.HasTitle = hasTitle_;
    }
    // Closes a batch left open by an earlier run before a new one is begun below.
    if (batching_) {
        sheet.EndUpdate();
        batching_ = false;
    }
    // These go together: style keys contain font and format ids, which index the two lists, so
    // clearing just some of them would make old ids point at other entries.
    styles_.clear();
    fonts_.clear();
    fontList_.clear();
    formats_.clear();
    formatList_.clear();
    layout_.clear();
    try {
        TfrmXLPro dialog(sheet, QApplication::activeWindow());
        dialog.SetupForReport(true);
        dialog.chbShowCaption->setChecked(info.HasTitle);
        dialog.chbShowFooter->setChecked(info.HasFooter);
        dialog.chbShowPgHead->setChecked(info.HasPageHeader);
        dialog.chbShowPgFooter->setChecked(info.HasPageFooter);
        if (!info.Alias.isEmpty()) dialog.edFile->setText(info.Alias + QStringLiteral(".xlsx"));
        // The wait window is hidden while the dialog is up and shown again before the answer is
        // looked at, so it also returns after a cancel.
        const bool waiting = IsWaitWindowVisible();
        if (waiting) ShowWaitWindow(false);
        const int answer = dialog.exec();
        if (waiting) ShowWaitWindow(true);
        if (answer != QDialog::Accepted) return false;

        // Written back before SetupPage, which decides by these flags what goes into the header,
        // the footer and the title.
        info.HasTitle = dialog.chbShowCaption->isChecked();
        info.HasFooter = dialog.chbShowFooter->isChecked();
        info.HasPageHeader = dialog.chbShowPgHead->isChecked();
        info.HasPageFooter = dialog.chbShowPgFooter->isChecked();
        // SheetTableTop keeps the starting row while SheetRow moves down as output proceeds.
        report.SheetTableTop = report.SheetRow = dialog.eRow->value();
        // Stored one less than the chosen column, so report column n lies at SheetFirstColumn + n:
        // choosing column 2 stores 1, and the first column lands on 2.
        report.SheetFirstColumn = dialog.eCol->value() - 1;
        showColHeads_ = dialog.chbShowColHeads->isChecked();

        bool existed = false;
        ChooseExportSheet(sheet, dialog.cbSheets->currentText(), &existed);
        TWorksheet& ws = sheet.Model().Sheet();
        // A sheet that was already there is emptied from the report's top left cell to its last
        // used one; cells above and to the left stay. If the used area ends before that corner
        // there is nothing to clear.
        if (existed) {
            const int lastRow = ws.LastRow(), lastColumn = ws.LastColumn();
            if (lastRow >= report.SheetTableTop && lastColumn >= report.SheetFirstColumn + 1)
                ws.ClearRange({report.SheetTableTop, report.SheetFirstColumn + 1, lastRow, lastColumn});
        }
        sheet.View().SetShowEditBar(true);
        // Has to follow the choice of the sheet, since it fills the page setup of the current one.
        SetupPage(report);
    } catch (const Exception& e) {
        ShowAppException(e);
        return false;
    }
    // Begun after the try block, so the failing paths above have no batch to close.
    sheet.BeginUpdate();
    batching_ = true;
    return true;
}

// Fills the current sheet's page setup from the report's print settings. It also changes
// info.TitleText and info.HasTitle, so it must run before the title band is written.
void TSheetReportOutput::SetupPage(TXReport& report)
{
    TXRInfo& info = *report.Info;
    TPrtInfo& prt = *report.GetPrtInfo();
    TPageSetup& page = Form().Model().Sheet().PageSetup();
    // The second argument is the margin in inches used when the setting is zero; it differs by
    // side.
    page.LeftMargin = SheetMarginInches(prt.LeftMargin, 0.75);
    page.RightMargin = SheetMarginInches(prt.RightMargin, 0);
    page.TopMargin = SheetMarginInches(prt.TopMargin, 1.0);
    page.BottomMargin = SheetMarginInches(prt.BottomMargin, 1.0);
    page.Landscape = prt.Landscape != 0;
    page.GridLines = false;

    auto evaluate = [&](const QString& formula) {
        const QStringList lines{formula};
        return BuildRepText(&lines, &report, true);
    };
    if (info.HasPageHeader) {
        report.PageHeaderValue.clear();
        // A copy, so the piece cut out below stays in the report's own page header text.
        QStringList lines = info.PageHeaderText;
        const TPageNumberPart part = FindPageNumberPart(lines);
        if (part.Line >= 0) {
            QString& line = lines[part.Line];
            report.PageHeaderValue = line.mid(part.Start, part.Length);
            // Overwritten with as many blanks, so that text further right in the line keeps its
            // position.
            line.replace(part.Start, part.Length, QString(part.Length, u' '));
        }
        const QString text = SheetPageText(report.PageHeaderValue, info.FormulaOpen, info.FormulaClose, evaluate);
        // Just the piece with the page number becomes the sheet's header; without one the header
        // holds the font code alone.
        page.Header = HeaderWithFont(SheetHeaderFontCode(FontToSheetText(prt, pfPageHeader)), text);
        // The rest of the page header is printed once, under the title.
        QStringList rest;
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty()) rest << l;
        if (info.HasTitle) {
            info.TitleText << rest;
        } else if (!rest.isEmpty()) {
            // With the title switched off, its old text is replaced, not extended, so that it does
            // not reappear with the header lines.
            info.TitleText = rest;
            info.HasTitle = 1;
        }
        // Replaces the top margin set above: a LineInterval of 1 gives 20 mm, or 0.79 inches.
        page.TopMargin = RoundTo(prt.LineInterval * 20 * kInchesPerMm, 2);
    } else {
        // A reused sheet may still have a header from before.
        page.Header.clear();
    }
    if (info.HasPageFooter) {
        // Unlike the page header, the footer goes in whole, its lines joined into one text.
        const QString text = SheetPageText(info.PageFooterText.join(kCrLf), info.FormulaOpen, info.FormulaClose, evaluate);
        report.PageFooterValue = text;
        page.Footer = HeaderWithFont(SheetHeaderFontCode(FontToSheetText(prt, pfPageFooter)), text);
    } else {
        page.Footer.clear();
    }
}

// Stores the level and width in columns of an item and of its visible descendants, and returns the
// width. A root at -1 over a column A and a group B of two columns gives spans 1 for A, 2 for B
// and 3 for the root, and depth_ becomes 1.
int TSheetReportOutput::LayoutItem(TXRHeaderItem& item, int level)
{
    depth_ = std::max(depth_, level);
    int span = 0;
    if (item.HasChildren()) {
        for (int i = 0; i < item.SubLevel->Count(); ++i) {
            TXRHeaderItem& sub = *item.SubLevel->Items(i);
            if (sub.IsVisible()) span += LayoutItem(sub, level + 1);
        }
    } else {
        span = 1;
        // The column must fit the longest line of its caption, not the whole text: "Sum;total"
        // asks for 5 characters.
        if (TXRColumn* c = item.ColumnIfAny(); c && !item.CaptionText.isEmpty()) {
            int widest = 0;
            for (const QString& part : item.CaptionText.split(u';')) widest = std::max(widest, int(part.size()));
            c->MaxTextLength = std::max(c->MaxTextLength, widest);
        }
    }
    // A group whose children are all hidden gets span 0, and PutHeaderItem then draws no caption
    // for it.
    layout_[&item] = {level, span};
    return span;
}

void TSheetReportOutput::LayoutHeader(TXReport& report)
{
    layout_.clear();
    depth_ = 0;
    // The root starts at -1 so that its children form heading row 0.
    if (report.Header && report.Header->Root) LayoutItem(*report.Header->Root, -1);
}

// Returns the font's index in fontList_. Fonts are told apart by address, not content, and Style
// reads them through the stored pointer, so they must stay in place until the next Start.
int TSheetReportOutput::FontStyle(const TPrnFont& font)
{
    const auto it = fonts_.find(&font);
    if (it != fonts_.end()) return it->second;
    // Taken before the map grows, so it equals the index that push_back gives the font.
    const int id = int(fonts_.size());
    fonts_[&font] = id;
    fontList_.push_back(&font);
    return id;
}

// Returns the workbook style for a key, building it once and finding it by the packed key
// afterwards.
int TSheetReportOutput::Style(const TStyleKey& key)
{
    // The fields must not overlap: the font has 8 bits, each border 3, the alignment 4, then come
    // wrap and fill. A wider value would run into its neighbour and mix up styles. Format is
    // shifted by one so that -1, for no format, packs as 0.
    const quint64 packed = quint64(key.Font) | quint64(key.Top) << 8 | quint64(key.Bottom) << 11 |
                           quint64(key.Left) << 14 | quint64(key.Right) << 17 | quint64(key.Horz) << 20 |
                           quint64(key.Wrap) << 24 | quint64(key.Fill) << 25 | quint64(key.Format + 1) << 32;
    const auto it = styles_.find(packed);
    if (it != styles_.end()) return it->second;
    TCellStyle s;
    const TPrnFont& f = *fontList_[size_t(key.Font)];
    s.Font.Name = f.LogFont.Face();
    s.Font.Size = f.PointSize;
    s.Font.Bold = f.LogFont.Weight >= 700;
    s.Font.Italic = f.LogFont.Italic != 0;
    s.Font.Underline = f.LogFont.Underline != 0;
    s.Font.StrikeOut = f.LogFont.StrikeOut != 0;
    s.Top = {key.Top, 0};
    s.Bottom = {key.Bottom, 0};
    s.Left = {key.Left, 0};
    s.Right = {key.Right, 0};
    // With Horz zero the alignment stays at the style's defaults and Wrap is not looked at.
    if (key.Horz) {
        s.HorzAlign = key.Horz;
        s.VertAlign = VAlignCenter;
        s.WordWrap = key.Wrap;
    }
    if (key.Fill) {
        s.Pattern = 1;
        s.PatternColor = SheetHeadingFill;
        s.BackgroundColor = 0xFFFFFF;
    }
    if (key.Format >= 0) s.NumberFormat = formatList_[size_t(key.Format)];
    const int style = Form().Workbook().AddStyle(s);
    styles_[packed] = style;
    return style;
}

int TSheetReportOutput::FormatId(const QString& format)
{
    const auto it = formats_.find(format);
    if (it != formats_.end()) return it->second;
    const int id = int(formatList_.size());
    formatList_.push_back(format);
    formats_[format] = id;
    return id;
}

// Draws an item's caption block and then its visible children from left to right. The root has
// level -1, so it draws nothing itself and just passes the position down.
void TSheetReportOutput::PutHeaderItem(TXReport& report, TXRHeaderItem& item, int firstRow, int firstColumn)
{
    const auto at = layout_.find(&item);
    if (at == layout_.end()) return;
    const TItemLayout lay = at->second;
    TWorksheet& ws = Form().Model().Sheet();
    TPrtInfo& prt = *report.GetPrtInfo();
    if (lay.Level >= 0 && !item.CaptionText.isEmpty() && lay.Span > 0) {
        const int top = firstRow + lay.Level;
        // A column's caption above the deepest heading row stretches down to it: with depth_ 1 and
        // firstRow 5, a column at level 0 covers rows 5 and 6, while a group there keeps to row 5.
        const int bottom = item.ColumnIfAny() && lay.Level < depth_ ? firstRow + depth_ : top;
        const int left = firstColumn, right = firstColumn + lay.Span - 1;
        // Only the caption row of an item over several columns centres across them: a centred
        // cell beside empty ones would take their neighbour's caption into its selection.
        const quint8 centred = lay.Span > 1 ? HAlignCenterAcross : HAlignCenter;
        const quint8 horz = item.CaptionAlign == 0 ? HAlignLeft : item.CaptionAlign == 1 ? HAlignRight : centred;
        const quint8 outline = prt.HeaderLines ? 2 : 0;
        TStyleKey key;
        key.Font = FontStyle(prt.Fonts[pfColTitles]);
        key.Horz = horz;
        key.Wrap = lay.Span == 1;
        key.Fill = true;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                key.Horz = r == top || horz != HAlignCenterAcross ? horz : HAlignCenter;
                // Lines are drawn along the outside of the block, so its cells look like one.
                key.Top = r == top ? outline : 0;
                key.Bottom = r == bottom ? outline : 0;
                key.Left = c == left ? outline : 0;
                key.Right = c == right ? outline : 0;
                ws.SetStyle(r, c, Style(key));
            }
        // A column's caption over both heading rows is one cell in the office program.
        if (bottom > top && lay.Span == 1) ws.MergeCells({top, left, bottom, right});
        QString caption = item.CaptionText;
        // Matches the split in LayoutItem, which measured these pieces as separate lines.
        caption.replace(u';', u'\n');
        // A right-aligned caption is put into the last column of its span, where the right edge
        // is.
        ws.SetText(top, horz == HAlignRight ? right : left, caption);
    }
    if (!item.HasChildren()) return;
    int column = firstColumn;
    for (int i = 0; i < item.SubLevel->Count(); ++i) {
        TXRHeaderItem& sub = *item.SubLevel->Items(i);
        if (!sub.IsVisible()) continue;
        PutHeaderItem(report, sub, firstRow, column);
        const auto s = layout_.find(&sub);
        if (s != layout_.end()) column += s->second.Span;
    }
}

// Writes the heading rows from SheetRow down, then the optional row of column numbers, and sets
// SheetRow to the row below them.
void TSheetReportOutput::PutColumnHeads(TXReport& report)
{
    if (!report.Header || !report.Header->Root) return;
    TWorksheet& ws = Form().Model().Sheet();
    TPrtInfo& prt = *report.GetPrtInfo();
    const int first = report.SheetRow;
    const int left = report.SheetFirstColumn + 1, right = report.SheetFirstColumn + report.Columns->VisibleCount;
    PutHeaderItem(report, *report.Header->Root, first, left);
    int row = first + depth_;
    // Adds a row numbering the visible columns 1, 2, 3 and so on, as real numbers with the format
    // "0".
    if (prt.HasTitles()) {
        ++row;
        TStyleKey key;
        key.Font = FontStyle(prt.Fonts[pfColTitles]);
        key.Horz = HAlignCenter;
        key.Fill = true;
        key.Format = FormatId(QStringLiteral("0"));
        const quint8 outline = prt.HeaderLines ? 2 : 0;
        key.Top = key.Bottom = key.Left = key.Right = outline;
        const int style = Style(key);
        for (int n = 1; n <= report.Columns->VisibleCount; ++n) {
            TSheetCell cell = TSheetCell::MakeNumber(n);
            cell.SetStyle(style);
            ws.SetCell(row, report.SheetFirstColumn + n, cell);
        }
    }
    if (prt.HeaderLines && right >= left) {
        // A thick outline round the whole block; the inner edges keep theirs.
        auto edge = [&](int r, int c, TCellBorder TCellStyle::*side) {
            // Changes one side of the cell's existing style, so its font, fill and other borders
            // remain; a corner cell is visited by both loops and gets two thick sides.
            ws.ChangeStyle({r, c, r, c}, [&](TCellStyle& s) { s.*side = {5, 0}; });
        };
        for (int c = left; c <= right; ++c) {
            edge(first, c, &TCellStyle::Top);
            edge(row, c, &TCellStyle::Bottom);
        }
        for (int r = first; r <= row; ++r) {
            edge(r, left, &TCellStyle::Left);
            edge(r, right, &TCellStyle::Right);
        }
    }
    report.SheetRow = row + 1;
}

// Builds the text of the title (band 0) or else the footer with its formulas worked out, and
// writes it one line to a row.
void TSheetReportOutput::PutBandText(TXReport& report, int band, int row)
{
    TXRInfo& info = *report.Info;
    QString text = BuildRepText(band == 0 ? &info.TitleText : &info.FooterText, &report, true);
    text.replace(kCrLf, QStringLiteral("\n"));
    PutBandLines(report, band, row, text.split(u'\n'), {});
}

// Puts the lines into the report's first column and then the separate cells, which are placed by
// line from the band's first row and by absolute sheet column. Leaves SheetRow after one blank
// row.
void TSheetReportOutput::PutBandLines(TXReport& report, int band, int row, const QStringList& lines,
                                      const std::vector<TBandCell>& cells)
{
    TXRInfo& info = *report.Info;
    TWorksheet& ws = Form().Model().Sheet();
    TPrtInfo& prt = *report.GetPrtInfo();
    TStyleKey key;
    key.Font = FontStyle(prt.Fonts[band == 0 ? pfReportTitle : pfReportFooter]);
    const int style = Style(key);
    // The break comes before the footer's first line, while the title's break below comes after
    // its blank row.
    if (band == 1 && info.FooterSeparatePage) ws.InsertPageBreak(row);
    const int first = row;
    for (const QString& line : lines) {
        TSheetCell cell = TSheetCell::MakeText(line);
        cell.SetStyle(style);
        ws.SetCell(row, report.SheetFirstColumn + 1, cell);
        ++row;
    }
    for (const TBandCell& c : cells) {
        // A cell without a valid place in the band is skipped.
        if (c.Line < 0 || c.Column < 1) continue;
        TStyleKey k = key;
        if (c.Framed) k.Top = k.Bottom = k.Left = k.Right = 1;
        if (c.RightAligned) k.Horz = HAlignRight;
        if (c.Text.isEmpty()) {
            ws.SetStyle(first + c.Line, c.Column, Style(k));
        } else {
            TSheetCell cell = TSheetCell::MakeText(c.Text);
            cell.SetStyle(Style(k));
            ws.SetCell(first + c.Line, c.Column, cell);
        }
        row = std::max(row, first + c.Line + 1);
    }
    ++row;
    if (band == 0 && info.TitleSeparated) ws.InsertPageBreak(row);
    report.SheetRow = row;
}

// Writes one value over a range of columns in a row. One cell, chosen by the alignment, receives
// the value, and the others get font and borders, so the range looks like a single cell without
// being merged.
void TSheetReportOutput::PutSheetCell(TXReport& report, int row, int firstColumn, int lastColumn, const TMValue& value,
                                      int alignment, const TPrnFont& font, bool dataCell, const QString& numberFormat)
{
    TWorksheet& ws = Form().Model().Sheet();
    TPrtInfo& prt = *report.GetPrtInfo();
    const quint16 flags = report.RowFlags;
    auto flag = [flags](int f) { return ((flags >> f) & 1u) != 0; };
    const quint8 horz = alignment == 1 ? HAlignRight : alignment == 2 ? HAlignCenter : HAlignLeft;
    // Right takes the last column, left the first, and centre the middle one rounded down: columns
    // 3 to 6 give 4.
    const int target = alignment == 1 ? lastColumn : alignment == 2 ? firstColumn + (lastColumn - firstColumn) / 2 : firstColumn;

    // A bold line wins where both bold and thin are set.
    const quint8 top = flag(rfBoldAbove) ? 5 : flag(rfThinAbove) ? 2 : 0;
    const quint8 bottom = flag(rfBoldBelow) ? 5 : flag(rfThinBelow) ? 2 : 0;
    const int reportFirst = report.SheetFirstColumn + 1;
    const int reportLast = report.SheetFirstColumn + report.Columns->VisibleCount;
    // The report's outer edges obey rfNoFrame and the edges between columns rfNoSeparators;
    // without VertLines there are neither.
    const quint8 left = prt.VertLines && !(firstColumn == reportFirst ? flag(rfNoFrame) : flag(rfNoSeparators)) ? 1 : 0;
    const quint8 right = prt.VertLines && !(lastColumn == reportLast ? flag(rfNoFrame) : flag(rfNoSeparators)) ? 1 : 0;

    // The value and how it is shown.
    TSheetCell cell;
    int format = -1;
    bool written = true;
    const QString usable = IsUsableFormat(numberFormat) ? numberFormat : QString();
    switch (value.Type()) {
    case vtNumber:
        // Without a format of its column a number shows as the printed report shows it: a
        // code 1 as "1", not as an amount "1.00".
        cell = TSheetCell::MakeNumber(value.AsDouble());
        format = FormatId(usable.isEmpty() ? T(SheetNumberFormat::Standard) : usable);
        break;
    case vtInteger:
        cell = TSheetCell::MakeNumber(value.AsInteger());
        format = FormatId(usable.isEmpty() ? T(SheetNumberFormat::Integer) : usable);
        break;
    case vtDate: {
        const TMDate date(value);
        // A null date leaves the cell styled but without a value.
        if (date.IsNull()) {
            written = false;
        } else {
            cell = TSheetCell::MakeDate(TDateTime(value.AsDouble()));
            format = FormatId(usable.isEmpty() ? T(SheetNumberFormat::DateValue) : usable);
        }
        break;
    }
    default: {
        QString text;
        if (value.Filled() && !value.Value().IsEmpty() && !value.Value().IsNull()) {
            try {
                // If the conversion throws, the text stays empty and the cell is only styled, so
                // one bad value does not stop the report.
                text = value.AsText();
            } catch (const Exception&) {
            }
        }
        // A text keeps the text it was given: a column's mask is no number format.
        if (text.trimmed().isEmpty()) written = false;
        else cell = TSheetCell::MakeText(text);
    }
    }

    TStyleKey key;
    key.Font = FontStyle(font);
    key.Top = top;
    key.Bottom = bottom;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        key.Left = c == firstColumn ? left : 0;
        key.Right = c == lastColumn ? right : 0;
        const bool receives = written && c == target;
        key.Horz = receives ? horz : 0;
        // Wrapping is for data cells; as FinishTable measures wrapped cells alone, long totals do
        // not raise their row.
        key.Wrap = receives && dataCell;
        key.Format = receives ? format : -1;
        if (receives) {
            cell.SetStyle(Style(key));
            ws.SetCell(row, c, cell);
        } else {
            ws.SetStyle(row, c, Style(key));
        }
    }
}

// Writes a column's current cell at SheetRow, with flags of the cell and of the row combined, so
// either can switch on bold, italic or underline.
void TSheetReportOutput::PutColumnCell(TXReport& report, TXRColumn& column, int sheetColumn)
{
    const quint16 flags = quint16(column.Cell.Flags | report.RowFlags);
    auto bit = [flags](int f) { return ((flags >> f) & 1u) != 0; };
    TPrtInfo& prt = *report.GetPrtInfo();
    const int type = FontStyleType(bit(rfBold), bit(rfItalic), bit(rfUnderline), report.TotalsFont ? 2 : 1);
    const TPrnFont& font = prt.Fonts.At(type);
    const QString format = ReportNumberFormat(column.Format, column.FormatNegative, column.FormatZero);
    const TXRCell& cell = column.Cell;
    // An alignment set on the cell itself goes before the one derived from the column.
    const int alignment = cell.StyleSet ? cell.Style : ReportAlignment(column.Alignment, column.ValueType);
    const bool empty = !cell.Value.Filled() || cell.Value.Value().IsEmpty() || cell.Value.Value().IsNull();
    // A text shown through a mask is written as shown.
    const bool masked = !empty && cell.Value.Type() == vtString && !column.Format.isEmpty();
    // Empty values and masked texts go out as the report's display text; other values keep their
    // type, so numbers stay numbers in the sheet.
    PutSheetCell(report, report.SheetRow, sheetColumn, sheetColumn, empty || masked ? TMValue(cell.Text) : cell.Value,
                 alignment, font, true, format);
}

// Works like PutColumnCell but may span several columns, adds the total item's own font settings
// to the flags, uses style type 2 throughout and does not wrap.
void TSheetReportOutput::PutTotalCell(TXReport& report, TXRTotalItem& item, int firstSheetColumn, int lastSheetColumn)
{
    const quint16 flags = quint16(item.Cell.Flags | report.RowFlags);
    auto bit = [flags](int f) { return ((flags >> f) & 1u) != 0; };
    TPrtInfo& prt = *report.GetPrtInfo();
    const int type = FontStyleType(bit(rfBold) || item.Bold, bit(rfItalic) || item.Italic, bit(rfUnderline) || item.Underline, 2);
    const TPrnFont& font = prt.Fonts.At(type);
    const QString format = ReportNumberFormat(item.Format, item.FormatNegative, item.FormatZero);
    const TXRCell& cell = item.Cell;
    const int alignment = cell.StyleSet ? cell.Style : ReportAlignment(item.Alignment, item.ValueType);
    const bool empty = !cell.Value.Filled() || cell.Value.Value().IsEmpty() || cell.Value.Value().IsNull();
    const bool masked = !empty && cell.Value.Type() == vtString && !item.Format.isEmpty();
    PutSheetCell(report, report.SheetRow, firstSheetColumn, lastSheetColumn,
                 empty || masked ? TMValue(cell.Text) : cell.Value, alignment, font, false, format);
}

// Passes an empty text, so the range receives the row's borders and font but no value; a range
// with no columns is left out.
void TSheetReportOutput::PutEmptyRange(TXReport& report, int firstSheetColumn, int lastSheetColumn)
{
    if (lastSheetColumn < firstSheetColumn) return;
    TPrtInfo& prt = *report.GetPrtInfo();
    PutSheetCell(report, report.SheetRow, firstSheetColumn, lastSheetColumn, TMValue(QString()), 0, prt.Fonts[pfTotals],
                 false, QString());
}

// 12 characters give a width of 15; 240 would give 300 and are held at 255.
void TSheetReportOutput::SetColumnWidth(int sheetColumn, int characters)
{
    // The report's width units are a quarter wider than the sheet's characters.
    Form().Model().Sheet().SetColumnWidth(sheetColumn, std::min(255.0, characters * 1.25));
}

// Raises the rows of the given rectangle to fit their wrapped texts and then ends the batch. It
// has to follow the column widths, from which the line counts are worked out.
void TSheetReportOutput::FinishTable(int top, int left, int bottom, int right)
{
    TfrmSheet& sheet = Form();
    TWorksheet& ws = sheet.Model().Sheet();
    const TWorkbook& book = sheet.Workbook();
    // The rows take the height of their wrapped lines.
    std::map<int, double> heights;
    ws.ForEachCell([&](int row, int column, const TSheetCell& cell) {
        if (row < top || row > bottom || column < left || column > right) return;
        if (cell.Kind() != TCellKind::Text || cell.Text().isEmpty()) return;
        const TCellStyle& style = book.Style(cell.Style());
        if (!style.WordWrap) return;
        double width = ws.ColumnWidth(column);
        // A column without a width of its own is measured as 8.43 characters wide.
        if (width <= 0) width = 8.43;
        // An estimate by character count: 30 characters in a width of 12.5 make 2.4, so 3 lines,
        // and an empty part still counts as one. In a 9 point font 3 lines come to 34.5 points.
        int lines = 0;
        for (const QString& part : cell.Text().split(u'\n'))
            lines += std::max(1, int(std::ceil(part.size() / std::max(1.0, width))));
        if (lines < 2) return;
        const double size = style.Font.Size > 0 ? style.Font.Size : (book.DefaultFont().Size > 0 ? book.DefaultFont().Size : 10);
        // The map starts a new row at 0, and the tallest cell decides.
        double& h = heights[row];
        h = std::max(h, LinesHeight(lines, size));
    });
    // Heights are set after the walk over the cells; they grow but do not shrink, up to 409
    // points.
    for (const auto& [row, height] : heights)
        if (height > ws.RowHeight(row)) ws.SetRowHeight(row, std::min(409.0, height));
    if (batching_) {
        sheet.EndUpdate();
        batching_ = false;
    }
}

// Shows the window and returns the absolute path of the book's file, or an empty string if it has
// no file name. A relative name is resolved against the current directory.
QString TSheetReportOutput::ShowAndTakeWorkbook()
{
    TfrmSheet& sheet = Form();
    // FinishTable may not have run, for instance without a table, and the batch must end before
    // the window is shown.
    if (batching_) {
        sheet.EndUpdate();
        batching_ = false;
    }
    sheet.FormShow();
    if (sheet.FileName.isEmpty()) return {};
    return QDir::current().absoluteFilePath(sheet.FileName);
}

bool TSheetReportOutput::WriteWorkbook(const QString& absolutePath) { return Form().SaveTo(absolutePath); }

// Opens the window modally on the given cell and tells whether the book counts as modified
// afterwards. It does not end a batch, so FinishTable has to come before.
bool TSheetReportOutput::ShowModal(int col, int row)
{
    TfrmSheet& sheet = Form();
    // The cell is passed row first, the reverse of this method's own parameters, and values below
    // 1 become 1.
    sheet.View().SetActiveCell(std::max(1, row), std::max(1, col));
    sheet.setWindowState(sheet.windowState() | Qt::WindowMaximized);
    sheet.exec();
    return sheet.Modified();
}
