/*
 * Shows a report's rows in a browse grid, on the screen and in print. The constructor takes a copy
 * of the report, makes a grid column for each shown report column and a separate layout for each
 * total line; after that the grid moves the copy's row cursor through the hooks. For a row,
 * LoadRow clears the height, GetCellText packs each cell into bytes and raises the height, and
 * LineHeight and DrawCell decode those bytes again, so the byte layouts in these methods must
 * change together. Find walks the same cursor and puts it back when nothing matches.
 */
#include "reports/xr_browse.h"

#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "reports/prt_info.h"
#include "reports/rcanvas.h"
#include "reports/xr_browse_messages.h"
#include "reports/xr_info.h"

#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr quint32 kButtonFace = 0xffc0c0c0;
constexpr quint32 kButtonHighlight = 0xffffffff;
constexpr quint32 kBlackRule = 0xff000000;
constexpr int kFindPatternLimit = 30;
constexpr int kFindCellLimit = 2048;

bool Bit(quint16 flags, int n) { return (flags >> n) & 1u; }

// The bytes a cell's formatted text takes in a line: the longest text of n characters, each up
// to three bytes in UTF-8, with room for the breaks wrapping adds (n/2) and the three leading
// bytes.
int Capacity(qint32 longest)
{
    // The longest text is kept with its terminating zero.
    const qint64 n = std::max<qint32>(longest - 1, 0);
    // A stored length of 11 means 10 characters: 30 bytes of text and 5 breaks, 38 with the
    // leading bytes. An empty or overlarge length gives 4, just enough for the leading bytes and a
    // zero. The upper bound leaves room to add 3 without overflowing an int.
    const qint64 c = 3 * n + n / 2;
    if (c <= 0 || c > 2147483644) return 4;
    return int(c + 3);
}

// A cell's user data holds the bytes of a pointer, copied out so that alignment does not matter.
// Nothing records the type: T must be TXRTotalItem for a cell of a total line and TXRColumn for a
// main column. The result is null for missing data and for the filler cells of a total line.
template <class T>
T* PointerIn(const TBrowseCellInfo& cell)
{
    T* p = nullptr;
    if (cell.UserData && cell.UserDataSize >= int(sizeof p)) std::memcpy(&p, cell.UserData, sizeof p);
    return p;
}

// The destructor brings the arrow back on each way out of the scope, exceptions included.
class TCursorGuard {
public:
    TCursorGuard() { GetPrompts().SetScreenCursor(crHourGlass); }
    ~TCursorGuard() { GetPrompts().SetScreenCursor(crArrow); }
};

}  // namespace

TXRBrowse::TXRBrowse(TXReport& report, TDrawContext* windowCanvas)
    : TBrowsew(windowCanvas, int(sizeof(void*)), 8)
{
    NumberHeaderColumns(*report.Header->Root, *report.Columns);
    // Sorted before the copy is taken, because longestOf below pairs the items of the source and
    // of the copy by index.
    for (TXRTotalLine* line : report.AllTotalLines) line->SortItems(*report.Columns);
    report_ = std::make_unique<TXReport>(report);
    TXReport& r = *report_;
    // A new copy stands before its rows: its cursor goes to the first one.
    if (!r.HasNoRows()) r.RewindRows();
    bool separate = false;
    // One group with a table of its own is enough to turn group headers on; KeepGroups follows the
    // print settings only in that case.
    for (int g = 0; g < r.Groups->Count(); ++g) separate = separate || r.Groups->Items(g)->SeparateTable;
    GroupHeaders = separate ? 1 : 0;
    const TPrtInfo* settings = r.GetPrtInfo();
    KeepGroups = separate && settings ? settings->KeepGroups : 0;
    Canvas().SetFonts(r.Header->Fonts);

    // Collects the largest capacity of the cells for the shared text buffer. It starts at 4, the
    // size of an empty cell.
    int largest = 4;
    std::vector<TXRColumn*> shown;
    for (int i = 0; i < r.Columns->Count(); ++i) {
        TXRColumn* c = r.Columns->Items(i);
        if (c->IsHidden()) continue;
        const int cap = Capacity(c->MaxTextLength);
        largest = std::max(largest, cap);
        // The user data is the column pointer itself, passed by its address; PointerIn reads it
        // back in the hooks.
        AddColumn(nullptr, cap, 0, 0, &c);
        shown.push_back(c);
        shown_.push_back(c);
    }
    auto browseIndex = [&](const TXRColumn* c) {
        for (size_t k = 0; k < shown.size(); ++k)
            if (shown[k] == c) return int(k);
        return -1;
    };
    // The longest texts of the total items are the source's: the copy's items are new.
    auto longestOf = [&](size_t lineIndex, size_t itemIndex, const TXRTotalItem& own) {
        if (lineIndex < report.AllTotalLines.size()) {
            const TXRTotalLine* l = report.AllTotalLines[lineIndex];
            if (itemIndex < l->Items.size()) return std::max(own.MaxTextLength, l->Items[itemIndex]->MaxTextLength);
        }
        return own.MaxTextLength;
    };
    for (size_t lineIndex = r.AllTotalLines.size(); lineIndex-- > 0;) {
        TXRTotalLine* line = r.AllTotalLines[lineIndex];
        size_t itemIndex = 0;
        TLineLayout* layout = NewLayout();
        layouts_[line] = layout;
        int next = 0;  // the first main column no cell covers yet
        // A filler cell carries a null pointer, which GetCellText turns into an empty cell.
        const void* none = nullptr;
        for (const auto& item : line->Items) {
            const qint32 longest = longestOf(lineIndex, itemIndex++, *item);
            const int a = item->FirstColumn ? r.Columns->IndexOf(item->FirstColumn) : -1;
            // An item without a last column covers just its first one; an item without a first
            // column gets no cell.
            const int b = item->LastColumn ? r.Columns->IndexOf(item->LastColumn) : a;
            if (a < 0) continue;
            int first = -1, last = -1;
            // Hidden columns at the ends of the span are stepped over, the first end to the right
            // and the last to the left. With A, hidden B and C, an item over B to C shrinks to C,
            // while one over B alone gives first 1 and last 0 and is skipped below.
            for (int i = a; i < r.Columns->Count() && first < 0; ++i)
                if (!r.Columns->Items(i)->IsHidden()) first = browseIndex(r.Columns->Items(i));
            for (int i = std::max(a, b); i >= 0 && last < 0; --i)
                if (!r.Columns->Items(i)->IsHidden()) last = browseIndex(r.Columns->Items(i));
            // An item starting before the next free column would overlap the previous cell, so it
            // gets none.
            if (first < 0 || last < first || first < next) continue;
            // Fillers keep a total line as wide as the main columns: with four shown columns and
            // an item over 1 to 2, columns 0 and 3 get one each.
            for (; next < first; ++next) AddColumn(layout, 4, next, next, &none);
            const int cap = Capacity(longest);
            largest = std::max(largest, cap);
            TXRTotalItem* p = item.get();
            AddColumn(layout, cap, first, last, &p);
            next = last + 1;
        }
        for (; next < int(shown.size()); ++next) AddColumn(layout, 4, next, next, &none);
    }
    // One buffer serves all cells, so the view GetCellText returns holds good only until its next
    // call.
    text_ = QByteArray(largest, '\0');
}

TXRBrowse::~TXRBrowse() { Cleanup(); }

void TXRBrowse::Cleanup()
{
    text_.clear();
    lastSearch_.clear();
    layouts_.clear();
}

// Null for a line without a layout; DrawCell takes a null layout as the mark of an ordinary row.
TLineLayout* TXRBrowse::LayoutOf(const TXRTotalLine* line) const
{
    const auto it = layouts_.find(line);
    return it == layouts_.end() ? nullptr : it->second;
}

// Mode 0 means no number row. Turning numbers on gives 1 but leaves a 2 alone, since that mode
// also makes DrawHeader print the header on the first page only. FirstPage is set again so that
// the next header drawn counts as the first.
void TXRBrowse::WriteTitleMode()
{
    if (TPrtInfo* s = report_->GetPrtInfo()) {
        if (!showNumbers_)
            s->TitleMode = 0;
        else if (s->TitleMode != 2)
            s->TitleMode = 1;
    }
    FirstPage = 1;
}

void TXRBrowse::ShowHeader(bool on)
{
    if (on != showHeader_) {
        showHeader_ = on;
        // Hiding the header forces the number row on, so the columns keep some heading;
        // ShowNumbers refuses to turn it off for the same reason.
        if (!on) showNumbers_ = true;
        Relayout();
    }
    WriteTitleMode();
}

void TXRBrowse::ShowNumbers(bool on)
{
    if (!showHeader_) on = true;
    if (on != showNumbers_) {
        showNumbers_ = on;
        Relayout();
    }
    WriteTitleMode();
}

// ---- hooks ---------------------------------------------------------------------------

TLineLayout* TXRBrowse::GetLayout(quint8& noInnerRules, quint8& noFrame, quint8& rowKind, quint8& headerBefore)
{
    const quint16 f = report_->RowFlags;
    noInnerRules = Bit(f, rfNoSeparators);
    noFrame = Bit(f, rfNoFrame);
    headerBefore = Bit(f, rfNewTable);
    rowKind = report_->TotalsFont ? 1 : 0;
    return report_->CurrentTotalLine ? LayoutOf(report_->CurrentTotalLine) : nullptr;
}

// The flags take bytes 0 and 1 and the height bytes 4 to 7 of the 8 the constructor declares to
// the base class; LineHeight and DrawCell read the same offsets.
const char* TXRBrowse::GetRowData()
{
    std::memset(rowData_, 0, sizeof rowData_);
    std::memcpy(rowData_, &rowFlags_, 2);
    std::memcpy(rowData_ + 4, &tallest_, 4);
    return rowData_;
}

// The screen has one font for rows and one for totals, whatever the style flags say. In print a
// style applies when either the row or the cell asks for it, so a bold row makes a plain cell
// bold.
int TXRBrowse::FontFor(quint16 rowFlags, quint16 cellFlags, bool totals) const
{
    if (!(Engine().Flags & bfPrinting)) return totals ? 6 : 0;
    const quint16 f = quint16(rowFlags | cellFlags);
    return FontStyleType(Bit(f, rfBold), Bit(f, rfItalic), Bit(f, rfUnderline), totals ? 2 : 1);
}

// Packs a cell as one byte of alignment, two of style flags, the wrapped text in UTF-8 and a zero.
// The kind of the current row decides which type the cell's pointer is read as.
QByteArrayView TXRBrowse::GetCellText(TBrowseCellInfo& cell)
{
    const bool totalRow = report_->CurrentTotalLine != nullptr;
    const TXRCell* c = nullptr;
    quint8 alignment = 0;
    if (totalRow) {
        if (auto* item = PointerIn<TXRTotalItem>(cell)) {
            c = &item->Cell;
            alignment = item->Alignment;
        }
    } else if (auto* column = PointerIn<TXRColumn>(cell)) {
        c = &column->Cell;
        alignment = column->Alignment;
    }
    if (text_.size() < 4) text_ = QByteArray(4, '\0');
    char* out = text_.data();
    // Four zero bytes stand for default alignment, no flags and an empty text. The row height is
    // left as it is, so a row of empty cells falls back to one line in LineHeight.
    if (!c || c->Empty || c->Text.isEmpty()) {
        std::memset(out, 0, 4);
        return QByteArrayView(out, 4);
    }
    // A style set on the cell itself goes before the alignment of its column or total item.
    out[0] = char(c->StyleSet ? c->Style : alignment);
    std::memcpy(out + 1, &c->Flags, 2);
    const bool totals = totalRow || report_->TotalsFont;
    Canvas().SelectFont(FontFor(report_->RowFlags, c->Flags, totals));
    QString wrapped;
    // The height the wrapped lines take (what MeasureText gives, without measuring again).
    double v = Canvas().WrapText(cell.TextWidth, c->Text, false, wrapped) * Canvas().LineHeight();
    const TPrtInfo* s = report_->GetPrtInfo();
    // The interval stretches the whole height: three lines of 16 at 1.5 take 72 instead of 48.
    if (s && s->LineInterval != 1.0) v = std::round(v * s->LineInterval);
    // The tallest cell decides the row's height. It is written into the row bytes at once, so a
    // pointer GetRowData has already returned shows the new value.
    tallest_ = std::max(tallest_, qint32(std::lround(v)));
    std::memcpy(rowData_ + 4, &tallest_, 4);
    // Encoded into a kept buffer: no allocation per cell.
    if (utf8_.size() < wrapped.size() * 3 + 1) utf8_.resize(wrapped.size() * 3 + 1);
    QStringEncoder encoder(QStringEncoder::Utf8);
    const char* end = encoder.appendToBuffer(utf8_.data(), wrapped);
    // Four bytes are held back for the three leading ones and the zero; text beyond the room left
    // is cut.
    const int room = std::max(0, int(text_.size()) - 4);
    const int n = std::min(int(end - utf8_.constData()), room);
    std::memcpy(out + 3, utf8_.constData(), size_t(n));
    out[3 + n] = '\0';
    return QByteArrayView(out, 4 + n);
}

// The header is measured and laid out even when hidden, because ColumnWidth takes its widths from
// that layout and must come after this call. Measure packs the height into the upper 16 bits.
double TXRBrowse::HeaderHeight()
{
    TXRHeader& h = *report_->Header;
    const qint32 size = h.Measure(&Canvas());
    h.Layout();
    return showHeader_ ? double((size >> 16) & 0xffff) : 0.0;
}

double TXRBrowse::NumbersHeight()
{
    if (!showNumbers_) return 0;
    Canvas().SelectFont(0);
    return std::round(Canvas().LineHeight() * 1.5);
}

// The width left for text: the header item's final width less one vertical rule and the padding on
// both sides, so 100 with a rule of 1 and padding of 3 gives 93. A column without a laid-out
// header item gets 0.
double TXRBrowse::ColumnWidth(TBrowseCellInfo& cell)
{
    const auto* column = PointerIn<TXRColumn>(cell);
    if (!column || !column->Item) return 0;
    const TXRHeader::TItemLayout* l = report_->Header->LayoutOf(column->Item);
    if (!l) return 0;
    return std::max(0.0, double(l->FinalWidth - report_->Header->RuleWidthV) - 2 * Engine().HPad);
}

double TXRBrowse::LineHeight(TBrowseCellInfo& cell)
{
    quint16 flags = 0;
    qint32 tallest = 0;
    if (cell.RowData) {
        std::memcpy(&flags, cell.RowData, 2);
        std::memcpy(&tallest, cell.RowData + 4, 4);
    }
    double h = tallest;
    // No height was recorded, as when the cells are empty; one line of the basic font is used.
    if (h <= 0) {
        Canvas().SelectFont(0);
        h = Canvas().LineHeight();
    }
    const double vpad = Engine().VPad;
    // A rule may use up the padding first, and only the excess makes the line taller: a rule of 3
    // with padding of 1 adds 2. DrawCell shrinks the text rectangle by the same amount.
    if (Bit(flags, rfThinAbove)) h += std::max(0.0, ThinRule - vpad);
    else if (Bit(flags, rfBoldAbove)) h += std::max(0.0, ThickRule - vpad);
    if (Bit(flags, rfThinBelow)) h += std::max(0.0, ThinRule - vpad);
    else if (Bit(flags, rfBoldBelow)) h += std::max(0.0, ThickRule - vpad);
    return h;
}

void TXRBrowse::DrawHeader(double xOrigin, double top, double right, int firstColumn)
{
    const bool printing = Engine().Flags & bfPrinting;
    const TPrtInfo* s = report_->GetPrtInfo();
    // With title mode 2 the header is printed for the first page only. It is dropped when a later
    // page starts again at column 0, so page parts further to the right still carry it. The switch
    // stays off, and HeaderHeight then returns 0.
    if (printing && !FirstPage && s && s->TitleMode == 2 && firstColumn == 0) showHeader_ = false;
    if (showHeader_)
        report_->Header->Draw(&Canvas(), int(std::lround(xOrigin)), int(std::lround(top)), int(Engine().Fixed.size()),
                              int(std::lround(right)));
    FirstPage = 0;
}

void TXRBrowse::DrawNumberCell(TBrowseCellInfo& cell)
{
    if (!showNumbers_) return;
    const auto* column = PointerIn<TXRColumn>(cell);
    const QRectF& r = cell.Rect;
    TBrowseEngine& e = Engine();
    if (e.Flags & bfPrinting) {
        if (HeaderRules) {
            const double v = report_->Header->RuleWidthV, h = report_->Header->RuleWidthH;
            // Each cell draws its right rule and only the first draws a left one, so neighbours do
            // not double it. The rule on top is needed only when there is no header above.
            if (cell.FirstColumn == 0) e.AddBar(QRectF(r.left() - v, r.top(), v, r.height()), kBlackRule);
            e.AddBar(QRectF(r.right(), r.top(), v, r.height()), kBlackRule);
            if (!showHeader_) e.AddBar(QRectF(r.left(), r.top() - h, r.width(), h), kBlackRule);
            e.AddBar(QRectF(r.left(), r.bottom(), r.width(), h), kBlackRule);
        }
    } else {
        // On the screen the cell looks like a raised button: light on the top and left edges,
        // black on the bottom and right.
        e.AddBar(r, kButtonFace);
        e.AddBar(QRectF(r.left(), r.top(), r.width(), 1), kButtonHighlight);
        e.AddBar(QRectF(r.left(), r.top(), 1, r.height()), kButtonHighlight);
        e.AddBar(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kBlackRule);
        e.AddBar(QRectF(r.right() - 1, r.top(), 1, r.height()), kBlackRule);
    }
    if (!column) return;
    Canvas().SelectFont(1);
    Canvas().DrawText(r, rtCenter | rtVCenter, 1, QString::number(column->VisibleNumber));
}

void TXRBrowse::DrawCell(TBrowseCellInfo& cell, quint8 fixedCells, quint8 rowKind)
{
    Q_UNUSED(fixedCells);
    TBrowseEngine& e = Engine();
    const bool printing = e.Flags & bfPrinting;
    quint16 flags = 0;
    if (cell.RowData) std::memcpy(&flags, cell.RowData, 2);
    const bool totalLine = cell.Layout != nullptr;
    const quint8 align = cell.Text && cell.Capacity > 0 ? quint8(cell.Text[0]) : 0;
    quint16 style = 0;
    if (cell.Text && cell.Capacity >= 3) std::memcpy(&style, cell.Text + 1, 2);
    // The search for the closing zero is bounded by the cell's capacity, so bytes without one are
    // not read past their end.
    const QString text = cell.Capacity > 3 ? QString::fromUtf8(cell.Text + 3, qsizetype(strnlen(cell.Text + 3,
                                                                                            size_t(cell.Capacity - 3))))
                                           : QString();
    const double vpad = e.VPad;
    QRectF r = cell.Rect;
    double above = 0, below = 0;
    // Later lines override earlier ones. The first line of ordinary rows gets a thin rule in
    // print, and that of a framed total line a thick one; an unframed total line printed first
    // loses its rule, even one its flags asked for.
    if (Bit(flags, rfThinAbove) || (cell.FirstLine && printing && !totalLine)) above = ThinRule;
    if (Bit(flags, rfBoldAbove) || (cell.FirstLine && totalLine && cell.Framed)) above = ThickRule;
    if (printing && cell.FirstLine && totalLine && !cell.Framed) above = 0;
    if (Bit(flags, rfThinBelow) || (cell.LastLine && printing && !totalLine)) below = ThinRule;
    if (Bit(flags, rfBoldBelow)) below = ThickRule;
    r.adjust(0, std::max(0.0, above - vpad), 0, -std::max(0.0, below - vpad));
    if (!text.isEmpty()) {
        int f = rtWideMargin | rtVCenter;
        if (align == 1) f |= rtRight;
        else if (align == 2) f |= rtCenter;
        Canvas().SelectFont(FontFor(flags, style, totalLine || rowKind));
        Canvas().DrawText(r, f, 0, text);
    }
    const double colRule = e.ColumnRule;
    // Horizontal rules run past the text over the padding and the column rules on both sides, so
    // that the bars of adjacent cells meet without gaps.
    const double left = cell.TextX - e.HPad - colRule;
    const double width = cell.TextWidth + 2 * e.HPad + 2 * colRule;
    const quint32 color = printing ? kBlackRule : 0xff808080;
    const double cellTop = cell.Rect.top() - vpad, cellBottom = cell.Rect.bottom() + vpad;
    if (above > 0 && !Bit(flags, rfNewTable)) e.AddBar(QRectF(left, cellTop - e.LineRule, width, above), color);
    if (below > 0) e.AddBar(QRectF(left, cellBottom, width, below), color);
    const TPrtInfo* s = report_->GetPrtInfo();
    // The optional line between rows is for print and ordinary rows alone; it is left out on a
    // first line and after the end of a group.
    if (printing && s && s->HorzLines && !totalLine && !cell.FirstLine && !FollowsGroupEnd())
        e.AddBar(QRectF(left, cellTop - 1, width, 1), kBlackRule);
}

bool TXRBrowse::Skip(int n) { return report_->MoveRows(n) != 0; }

// The mark is kept apart from the position of SavePos, so the grid can hold both at once; until it
// is first set, GotoMark does nothing and AtMark is false.
void TXRBrowse::SetMark()
{
    report_->GetPosition(mark_);
    marked_ = true;
}

void TXRBrowse::GotoMark()
{
    if (marked_) report_->SetPosition(mark_);
}

bool TXRBrowse::AtMark() { return marked_ && report_->IsAtPosition(mark_); }

double TXRBrowse::AppendTotalRow(TXRTotalLine& line, const std::vector<QString>& texts)
{
    TBrowseEngine& e = Engine();
    const double before = e.LineCount > 0 ? e.TotalHeight : 0;
    const int sourceLine = e.SourceLine;
    appendedLine_ = &line;
    appendedTexts_ = &texts;
    const bool added = e.InsertLine(e.LineCount);
    appendedLine_ = nullptr;
    appendedTexts_ = nullptr;
    e.SourceLine = sourceLine;
    report_->CurrentTotalLine = nullptr;
    report_->CurrentTotalLineIndex = -1;
    report_->RowFlags = 0;
    return added ? e.TotalHeight - before : 0;
}

void TXRBrowse::LoadRow()
{
    if (appendedLine_) {
        report_->PresentTotalLine(appendedLine_, *appendedTexts_);
        // The height starts from zero for each row; otherwise a tall row would stretch those
        // loaded after it.
        tallest_ = 0;
        rowFlags_ = report_->RowFlags;
        return;
    }
    report_->LoadRow();
    tallest_ = 0;
    rowFlags_ = report_->RowFlags;
}

bool TXRBrowse::IsEmpty() { return report_->HasNoRows(); }

void TXRBrowse::ReadRowFlags() { rowFlags_ = report_->RowFlags; }

void TXRBrowse::SavePos() { report_->GetPosition(saved_); }

void TXRBrowse::RestorePos() { report_->SetPosition(saved_); }

void TXRBrowse::GoTop() { report_->RewindRows(); }

void TXRBrowse::GoBottom() { report_->WindToLastRow(); }

// The number of rows one scroll position stands for. With 50020 rows and 20 visible it is 50;
// fewer than 2000 rows outside the window give 1. The range thus stays below 2000 and fits the 16
// bits GetScrollInfo has for it.
qint32 TXRBrowse::ScrollStep(int visible) const
{
    return std::max<qint32>(1, (report_->RowCount - visible) / 1000);
}

quint32 TXRBrowse::GetScrollInfo(int visible, int line)
{
    const qint32 n = std::max<qint32>(0, report_->RowCount - visible);
    const qint32 step = ScrollStep(visible);
    const qint32 range = n / step;
    const qint32 index = std::max<qint32>(0, report_->CurrentRowIndex() - line);
    const qint32 position = std::min(range, index / step);
    return (quint32(range & 0xffff) << 16) | quint32(position & 0xffff);
}

// The reverse of GetScrollInfo: position 500 with a step of 50 seeks row 25000. The count must be
// the number of visible rows used there, or the steps differ. The product is computed in 64 bits
// and held to the last row.
bool TXRBrowse::ScrollTo(int count, int position)
{
    if (report_->HasNoRows()) return false;
    const qint64 index = qint64(position) * ScrollStep(count);
    // The block is found by its first row's index, not by walking the rows before it.
    return report_->SeekRow(qint32(std::min<qint64>(index, report_->RowCount - 1)));
}

void TXRBrowse::SetupFonts()
{
    const TPrtInfo* s = report_->GetPrtInfo();
    if (!s) return;
    if (Engine().Flags & bfPrinting) {
        // The 22 print fonts, measured for the printer.
        TRFontList& fonts = Canvas().Fonts();
        // The print fonts replace the header's fonts that the constructor put on the canvas.
        fonts.Clear();
        for (int i = 0; i < kPrnFontCount; ++i) fonts.Add(s->Fonts.At(i).FontType, s->Fonts.At(i).LogFont);
        fonts.CreateAll();
        return;
    }
    TLogFont f = s->ScreenFont.LogFont;
    const int dpi = 96;
    // Points become pixels at 96 dpi, so 9 points give 12. The minus sign follows the LOGFONT
    // convention for a character height without internal leading.
    f.Height = -int(std::lround(double(s->ScreenFont.PointSize) * dpi / 72.0));
    SetFont(f);
}

// The number row, the header rules and the fonts are settled before the base class attaches, so
// hooks called from there find them ready. Without print settings the number row is off, unless
// the header is hidden.
void TXRBrowse::Attach(TBrowseWindow* window)
{
    const TPrtInfo* s = report_->GetPrtInfo();
    showNumbers_ = s ? s->TitleMode != 0 : false;
    if (!showHeader_) showNumbers_ = true;
    FirstPage = 1;
    HeaderRules = s ? s->HeaderLines : 0;
    SetupFonts();
    TBrowsew::Attach(window);
}

bool TXRBrowse::IsPageBreak() { return Bit(report_->RowFlags, rfNewPage); }

bool TXRBrowse::FollowsGroupEnd() { return Bit(report_->RowFlags, rfAfterGroupEnd); }

// A group's heading line stays with its first row; its closing lines, and the end-of-report
// totals, with the rows they close.
TBrowsew::TRowBinding TXRBrowse::RowBinding()
{
    if (const TXRTotalLine* line = report_->CurrentTotalLine) return line->LineKind == 0 ? rbWithNext : rbWithPrevious;
    // A totals row at the end of the report has no total line of its own; it is known by the
    // totals font, the bold rule above and being the last row.
    if (report_->TotalsFont && Bit(report_->RowFlags, rfBoldAbove) && report_->IsAtLastRow()) return rbWithPrevious;
    return rbFree;
}

qint64 TXRBrowse::RowCount() { return report_->RowCount; }

// ---- search ----------------------------------------------------------------------------

QString TXRBrowse::SearchForm(const QString& text, int limit)
{
    // Texts are compared in upper case without spaces, so "to tal" finds "Total". The limit counts
    // the characters kept, not the spaces dropped.
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), limit));
    for (QChar ch : text) {
        if (ch == u' ') continue;
        if (out.size() >= limit) break;
        out += ch.toUpper();
    }
    return out;
}

// With a dialog it asks for the text and where to start; without one it repeats the last search
// from the cursor. A cancelled dialog returns whether an earlier search text exists, not whether
// something was found.
bool TXRBrowse::Find(TRFindDialog* dialog)
{
    bool fromCursor = true;
    if (dialog) {
        QString text = lastSearch_;
        bool whole = true;
        if (!dialog->Ask(text, whole)) return !lastSearch_.trimmed().isEmpty();
        lastSearch_ = text;
        fromCursor = !whole;
    }
    const QString pattern = SearchForm(lastSearch_, kFindPatternLimit);
    if (pattern.isEmpty()) return false;
    TXReport& r = *report_;
    const QString quoted = u'"' + lastSearch_ + u'"';
    auto notFound = [&]() {
        QString msg = QString::fromUtf16(dialog ? XRBrowseText::NotFound : XRBrowseText::NoMore);
        msg.replace(QStringLiteral("%s"), quoted);
        InfoBox(QString::fromUtf16(CommonText::InfoBoxCaption), msg);
        return false;
    };
    if (r.HasNoRows()) return notFound();

    // The source goes back to the window's row when nothing is found.
    TCursorGuard wait;
    RestorePos();
    SavePos();
    // Where the search starts: behind the cursor's cell.
    const void* start = nullptr;
    if (fromCursor && HasRows()) {
        GotoMark();
        r.LoadRow();
        void* p = nullptr;
        if (GetColumnData(CurrentColumn(), &p, int(sizeof p)) > 0) start = p;
    }
    if (!start) {
        r.RewindRows();
        r.LoadRow();
    }
    // While this is false, cells are passed over up to and including the cursor's own, so that
    // repeating a search does not find the same cell again.
    bool begun = start == nullptr;
    // One buffer for every cell's searched form.
    QString form;
    form.reserve(256);
    auto matches = [&](const TXRCell& cell) {
        if (cell.Empty || cell.Text.isEmpty()) return false;
        form.resize(0);
        // The cell's text is cut before its spaces are dropped, so a match must lie within its
        // first 2048 characters.
        const QStringView text = QStringView(cell.Text).left(kFindCellLimit);
        for (QChar ch : text)
            if (ch != u' ') form += ch.toUpper();
        return form.contains(pattern);
    };
    for (;;) {
        int browseColumn = -1;
        if (r.CurrentTotalLine) {
            for (const auto& item : r.CurrentTotalLine->Items) {
                if (!begun) {
                    begun = item.get() == start;
                    continue;
                }
                if (matches(item->Cell)) {
                    // Visible numbers count from 1 and grid columns from 0. A match in a total
                    // item selects the column where the item begins.
                    browseColumn = item->FirstColumn ? item->FirstColumn->VisibleNumber - 1 : 0;
                    break;
                }
            }
        } else {
            // The shown columns in their order (as NextVisible walks them).
            for (TXRColumn* c : shown_) {
                if (!begun) {
                    begun = c == start;
                    continue;
                }
                if (matches(c->Cell)) {
                    browseColumn = c->VisibleNumber - 1;
                    break;
                }
            }
        }
        // The starting cell matters in the first row only; later rows are searched from their
        // first cell.
        begun = true;
        if (browseColumn >= 0) {
            SyncCursor(std::max(0, browseColumn));
            Recenter(1);
            return true;
        }
        // The walk ends at the last row and does not wrap round to the top. Each move is followed
        // by LoadRow because the cells hold the texts of the loaded row.
        if (r.MoveRows(1) == 0) break;
        r.LoadRow();
    }
    RestorePos();
    return notFound();
}
