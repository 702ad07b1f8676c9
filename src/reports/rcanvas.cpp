/*
 * Splits, measures, wraps and draws report text, and keeps the fonts it uses by type. SetDC
 * chooses the mode: with print settings the canvas is printing, without them it works for a
 * window. Font types must be added to the list before SelectFont can use them. SelectFont in turn
 * must precede measuring and drawing, because it sets the line height and the metrics that widths
 * come from. Semicolons and newlines break lines in the same way throughout, so line counts agree
 * between measuring and drawing.
 */
#include "reports/rcanvas.h"

#include "platform/base/prompts.h"
#include "reports/prt_info.h"
#include "reports/report_messages.h"

#include <cmath>

namespace {

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

constexpr int kFullListLine = 29;
constexpr int kUnknownFontLine = 58;
constexpr int kMaxErrorText = 99;

bool IsLineBreak(QChar c) { return c == u';' || c == u'\n'; }

}  // namespace

void InternalError(const QString& module, int line)
{
    QString text = QString::fromUtf8(ReportText::InternalErrorFormat);
    // The number goes in before the module name, so a "%d" within the name would not be replaced.
    // The finished text is cut to 99 characters.
    text.replace(QStringLiteral("%d"), QString::number(line)).replace(QStringLiteral("%s"), module);
    GetPrompts().Message(TMsgKind::Plain, Msg(ReportText::InternalErrorCaption), text.left(kMaxErrorText), mbOK, mrOk);
}

// The result has at least one line: an empty text gives one empty line, and "a;" gives "a" and an
// empty one.
QStringList ReportTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) continue;
        lines << text.mid(start, i - start);
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// Estimates the width in characters without a font, counting in halves: a character that changes
// when lowercased, a capital, counts 3 and others 2. "Ab" makes 5 halves, returned rounded up as
// 3. Of equally wide lines the first is reported.
int TextCharExtent(const QString& text, int& widestLine, int& lineCount)
{
    const QStringList lines = ReportTextLines(text);
    int widestHalves = 0;
    widestLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        int halves = 0;
        for (QChar c : lines[i]) halves += c.toLower() != c ? 3 : 2;
        if (halves > widestHalves) {
            widestHalves = halves;
            widestLine = i;
        }
    }
    lineCount = int(lines.size());
    return (widestHalves + 1) / 2;
}

// --- the font list ---

void TRFontList::Clear()
{
    // Entries fill from the front without gaps, so resetting the first Count of them clears the
    // list and drops their metrics.
    for (int i = 0; i < Count; ++i) Entries[size_t(i)] = TRFontEntry();
    Count = 0;
}

void TRFontList::Assign(const TRFontList& other)
{
    if (&other == this) return;
    Entries = other.Entries;
    Count = other.Count;
}

TRFontEntry* TRFontList::Find(int type)
{
    for (int i = 0; i < Count; ++i)
        if (Entries[size_t(i)].FontType == type) return &Entries[size_t(i)];
    return nullptr;
}

// The first font added for a type stays; a later one for the same type is ignored until the list
// is cleared. A full list reports an internal error and adds nothing.
void TRFontList::Add(int type, const TLogFont& font)
{
    if (Find(type)) return;
    if (Count >= kCapacity) {
        InternalError(Msg(ReportText::RuitlsModule), kFullListLine);
        return;
    }
    TRFontEntry& e = Entries[size_t(Count++)];
    e = TRFontEntry();
    e.LogFont = font;
    e.FontType = quint8(type);
}

// The metrics are looked up on first use and kept in the entry. A false result can mean an unknown
// type, so TRCanvas::SelectFont checks for the type beforehand.
bool TRFontList::Select(TDrawContext& dc, int type)
{
    TRFontEntry* e = Find(type);
    if (!e) return false;
    if (!e->Handle) {
        e->Font = DrawFontOf(e->LogFont);
        e->Handle = GetTextMetrics().Metrics(e->Font);
    }
    return dc.SelectFont(e->Font, e->Handle);
}

// Fills in only the entries Select has not prepared yet. The result is the metrics of type 0, or
// null if that type was not added.
std::shared_ptr<const TFontMetrics> TRFontList::CreateAll()
{
    for (int i = 0; i < Count; ++i) {
        TRFontEntry& e = Entries[size_t(i)];
        if (!e.Handle) {
            e.Font = DrawFontOf(e.LogFont);
            e.Handle = GetTextMetrics().Metrics(e.Font);
        }
    }
    TRFontEntry* data = Find(0);
    return data ? data->Handle : nullptr;
}

void TRFontList::DeleteAll() { Clear(); }

// --- the canvas ---

TRCanvas::TRCanvas(TDrawContext* windowCanvas) : windowCanvas_(windowCanvas) {}

// Falls back to the window's context, also after DropDC. The result can be null, which callers
// have to check.
TDrawContext* TRCanvas::GetDC()
{
    if (!dc_) dc_ = windowCanvas_;
    return dc_;
}

void TRCanvas::DropDC() { dc_ = nullptr; }

void TRCanvas::SetDC(TDrawContext* dc, TPrtInfo* settings)
{
    dc_ = dc;
    settings_ = settings;
    printing_ = settings != nullptr;
    // Every display list takes rules as they are: the escape is always there.
    ruleEscape_ = printing_;
    // Only settings that went through ScaleToPreview have Scaled set; PreparePrinter clears it.
    tableLineHeight_ = settings && settings->Scaled != 0;
}

// When printing, the clip is the canvas's own; otherwise it is the context's, or an empty
// rectangle without one.
QRectF TRCanvas::GetClipRect()
{
    if (printing_) return clip_;
    TDrawContext* dc = GetDC();
    return dc ? dc->ClipBox : QRectF();
}

void TRCanvas::SelectFont(int type)
{
    TDrawContext* dc = GetDC();
    if (!fonts_.Find(type)) {
        InternalError(Msg(ReportText::RuitlsModule), kUnknownFontLine);
        return;
    }
    if (!dc) return;
    const bool changed = fonts_.Select(*dc, type);
    // The line height and space width found earlier still hold when neither font nor type changed.
    // A line height not above 0 forces them to be taken again.
    if (!changed && type == selectedType_ && lineHeight_ > 0) return;
    selectedType_ = type;
    const TFontMetrics& m = dc->Metrics();
    spaceWidth_ = m.CharWidth(u' ');
    // The line height then comes from the scaled measure in the settings instead of the selected
    // font. Types outside the print font table use the font's own height.
    if (tableLineHeight_ && settings_ && type >= 0 && type < kPrnFontCount)
        lineHeight_ = settings_->Fonts.At(type).TextHeight;
    else
        lineHeight_ = m.Height();
}

double TRCanvas::CharWidth()
{
    TDrawContext* dc = GetDC();
    if (!dc) return 0;
    // The same measure PreparePrinter stores as CharWidth for each print font.
    return dc->Metrics().CharWidth(u'0') - dc->Metrics().Overhang;
}

double TRCanvas::Width(QStringView text)
{
    TDrawContext* dc = GetDC();
    return dc ? dc->Metrics().TextWidth(text) : 0;
}

// Height comes before width in the parameters, but QRectF takes width first: FillBar(0, 0, 1, 200)
// is a horizontal rule 200 wide and 1 high.
void TRCanvas::FillBar(double x, double y, double height, double width)
{
    TDrawContext* dc = GetDC();
    if (!dc || !dc->List) return;
    dc->List->AddRule(QRectF(x, y, width, height));
}

void TRCanvas::DrawText(const QRectF& rect, int flags, int lineCount, const QString& text)
{
    Draw(rect, flags, nullptr, lineCount, text);
}

void TRCanvas::DrawTextClipped(const QRectF& rect, int flags, const QRectF& clip, int lineCount, const QString& text)
{
    Draw(rect, flags, &clip, lineCount, text);
}

void TRCanvas::Draw(const QRectF& rect, int flags, const QRectF* clip, int lineCount, const QString& text)
{
    TDrawContext* dc = GetDC();
    if (!dc || !dc->List) return;
    TDisplayList& list = *dc->List;
    const QStringList lines = ReportTextLines(text);
    // A given line count affects only the placement; the loop still goes through all lines of the
    // text.
    const int count = lineCount > 0 ? lineCount : int(lines.size());
    const bool turned = (flags & rtTurned) != 0;
    QRectF area = rect;
    if (clip) {
        area = rect.intersected(*clip);
        if (area.isEmpty()) return;
    }
    // The space left beside the lines. A height of 50 with two lines of 12 leaves 26: the first
    // line starts at 13 when centred, at 26 at the bottom and otherwise at 0. With more lines than
    // fit, it is negative and the text starts before the edge.
    double free = (turned ? rect.width() : rect.height()) - count * lineHeight_;
    if (flags & rtVCenter) free /= 2;
    else if (!(flags & rtBottom)) free = 0;
    const double margin = Margin(flags);
    const TDrawFont& font = dc->Font();
    if (clip) list.PushClip(area);
    for (int i = 0; i < lines.size(); ++i) {
        const double offset = free + i * lineHeight_;
        const double w = Width(lines[i]);
        QPointF origin;
        QRectF band;
        if (!turned) {
            const double y = rect.top() + offset;
            double x = rect.left() + margin;
            if (flags & rtCenter) x = rect.left() + (rect.width() - w) / 2;
            else if (flags & rtRight) x = rect.right() - margin - w;
            origin = QPointF(x, y);
            band = QRectF(rect.left(), y, rect.width(), lineHeight_);
        } else {
            // Turned text runs upwards: lines follow one another from left to right, and each
            // starts near the bottom edge. Right alignment therefore ends the line at the top
            // margin, which puts its start w below that.
            const double x = rect.left() + offset;
            double y = rect.bottom() - margin;
            if (flags & rtCenter) y = rect.bottom() - (rect.height() - w) / 2;
            else if (flags & rtRight) y = rect.top() + margin + w;
            origin = QPointF(x, y);
            band = QRectF(x, rect.top(), lineHeight_, rect.height());
        }
        if (clip && !band.intersects(area)) continue;
        if (i == 0 && !printing_) {
            // The first line clears the cell and stays inside it.
            if (!clip) list.PushClip(rect);
            list.AddOpaqueText(origin, rect, font, lines[i]);
            if (!clip) list.PopClip();
        } else {
            list.AddText(origin, font, lines[i]);
        }
    }
    if (clip) list.PopClip();
}

// Widths come from the selected font. With room for five equal characters, "aa bb cc" becomes "aa
// bb" and "cc", and the result is 2. A word too wide for a line is cut into pieces, "abcdefg" at
// three characters giving "abc", "def" and "g", unless keepWords lets it overflow.
int TRCanvas::WrapText(double width, const QString& text, bool keepWords, QString& out)
{
    // A text of one line that fits stays as it is, less its trailing blanks: measured once.
    if (std::none_of(text.begin(), text.end(), IsLineBreak)) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ') --end;
        if (end == 0) {
            out.clear();
            return 1;
        }
        if (Width(QStringView(text).left(end)) <= width) {
            out = text.left(end);
            return 1;
        }
    }
    QStringList result;
    const QStringList segments = ReportTextLines(text);
    for (const QString& segment : segments) {
        QString line;
        bool lineHasWord = false;
        bool continuation = false;
        qsizetype i = 0;
        const qsizetype n = segment.size();
        while (i < n) {
            qsizetype blanksStart = i;
            while (i < n && segment[i] == u' ') ++i;
            const QString blanks = segment.mid(blanksStart, i - blanksStart);
            qsizetype wordStart = i;
            while (i < n && segment[i] != u' ') ++i;
            QString word = segment.mid(wordStart, i - wordStart);
            if (word.isEmpty()) break;  // blanks after the last word are dropped
            while (!word.isEmpty()) {
                if (!lineHasWord) {
                    // Leading blanks survive only on the first line of a segment; after a break
                    // the blanks before the word are dropped.
                    const QString lead = continuation ? QString() : line + blanks;
                    if (keepWords || Width(QString(lead + word)) <= width) {
                        line = lead + word;
                        word.clear();
                    } else {
                        // The characters that fit, at least one.
                        qsizetype fit = 1;
                        while (fit < word.size() && Width(QString(lead + word.left(fit + 1))) <= width) ++fit;
                        result << lead + word.left(fit);
                        word = word.mid(fit);
                        line.clear();
                        continuation = true;
                        continue;
                    }
                    lineHasWord = true;
                } else {
                    const QString candidate = line + blanks + word;
                    if (Width(candidate) <= width) {
                        line = candidate;
                        word.clear();
                    } else {
                        // The word is not consumed here: the loop runs again and places it at the
                        // start of a fresh line.
                        result << line;
                        line.clear();
                        lineHasWord = false;
                        continuation = true;
                    }
                }
            }
        }
        // The last word was used up by cutting, so its pieces are already in the result and
        // another line would be an empty extra. A segment that is empty or all blanks has no
        // continuation and still yields its empty line.
        if (!lineHasWord && continuation) continue;
        result << (lineHasWord ? line : QString());
    }
    if (result.isEmpty()) result << QString();
    out = result.join(u'\n');
    return int(result.size());
}

// Three lines of height 12, the widest 50, with a margin of 2 give vertical 36 and horizontal 54;
// for turned text the two are exchanged.
int TRCanvas::MeasureText(const QString& text, int flags, double& vertical, double& horizontal)
{
    double widest = 0;
    qsizetype count = 0;
    qsizetype start = 0;
    const QStringView all(text);
    for (qsizetype i = 0; i <= all.size(); ++i) {
        // The pass at i == size closes the last line, and testing the index first keeps it from
        // reading beyond the text.
        if (i < all.size() && !IsLineBreak(all[i])) continue;
        widest = std::max(widest, Width(all.mid(start, i - start)));
        ++count;
        start = i + 1;
    }
    horizontal = widest + 2 * Margin(flags);
    vertical = double(count) * lineHeight_;
    if (flags & rtTurned) std::swap(horizontal, vertical);
    return int(count);
}
