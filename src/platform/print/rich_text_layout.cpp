/*
 * Breaks rich text into lines and finds how much of it fits a rectangle, so that a long text can
 * be carried on in the next one. Render checks its input, has Measure count the whole lines that
 * fit, and records that part when given a list; its Next is the `from` of the following call. The
 * fixed layout's Measure walks the paragraphs and gets their lines from BreakLines, whose offsets
 * count within the paragraph. An installed layout replaces only the measuring, as Render is
 * shared.
 */
#include "platform/print/rich_text_layout.h"

#include "platform/print/text_metrics.h"

#include <algorithm>

TDrawFont DrawFontOf(const TRichFormat& f)
{
    TDrawFont d;
    d.Face = f.Face;
    d.Size = f.Points();
    d.Weight = f.Bold ? 700 : 400;
    d.Italic = f.Italic;
    d.Underline = f.Underline;
    d.StrikeOut = f.StrikeOut;
    d.CharSet = f.CharSet;
    return d;
}

quint32 ArgbOfStored(quint32 c)
{
    // Swaps the red and blue bytes, leaves green in place and makes the colour opaque: stored
    // 0x0000FF becomes 0xFFFF0000.
    return 0xff000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

quint32 StoredOfArgb(quint32 argb)
{
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr int kBulletRoom = 360;  // twips

}  // namespace

double LineIndent(const TRichParagraph& p) { return p.LeftIndent / kTwipsPerPoint; }

double BulletIndent(const TRichParagraph& p) { return (p.LeftIndent + p.FirstIndent) / kTwipsPerPoint; }

double FirstLineIndent(const TRichParagraph& p)
{
    const int first = p.LeftIndent + p.FirstIndent;
    // The text starts at the left indent unless the bullet needs more room. With a left indent of
    // 360 and a first indent of -360 the bullet stands at 0 and the text at 360 twips, 18 points.
    return (p.Bullet ? std::max(p.LeftIndent, first + kBulletRoom) : first) / kTwipsPerPoint;
}

double LineWidth(const TRichParagraph& p, double width, bool first)
{
    return std::max(1.0, width - p.RightIndent / kTwipsPerPoint - (first ? FirstLineIndent(p) : LineIndent(p)));
}

TRichLayoutResult TRichTextLayout::Render(const std::shared_ptr<const TRichText>& text, int from, const QRectF& rect,
                                          double dpi, TDisplayList* list)
{
    if (!text) return {};
    from = std::clamp(from, 0, text->Length());
    if (from >= text->Length() || rect.width() <= 0) return {from, 0};
    const TRichLayoutResult r = Measure(*text, from, rect.width(), rect.height(), dpi > 0 ? dpi : 72);
    // When not even one line fits, Next equals `from` and nothing is recorded; a caller that loops
    // must give more height or stop.
    if (list && r.Next > from) list->AddRichText(QRectF(rect.left(), rect.top(), rect.width(), r.Height), text, from, r.Next, dpi);
    return r;
}

namespace {

// Room kept for rounding when a line is matched against the height left.
constexpr double kEpsilon = 1e-6;

}  // namespace

std::vector<TFixedRichTextLayout::TLine> TFixedRichTextLayout::BreakLines(const TRichParagraph& p, int offset,
                                                                          double width)
{
    TFixedTextMetrics& metrics = [] () -> TFixedTextMetrics& {
        static TFixedTextMetrics m;
        return m;
    }();
    // The characters from the offset with their widths and heights, each run's font measured
    // once.
    int length = 0;
    for (const TRichRun& r : p.Runs) length += int(r.Text.size());
    const int first = std::clamp(offset, 0, length);
    std::vector<char16_t> chars;
    std::vector<double> widths, heights;
    chars.reserve(size_t(length - first));
    widths.reserve(size_t(length - first));
    heights.reserve(size_t(length - first));
    int pos = 0;
    double lastHeight = 0;
    for (const TRichRun& r : p.Runs) {
        const int size = int(r.Text.size());
        const auto font = metrics.Metrics(DrawFontOf(r.Format));
        const double h = font->Height();
        if (pos + size > first) {
            for (int k = std::max(0, first - pos); k < size; ++k) {
                const char16_t c = r.Text[k].unicode();
                chars.push_back(c);
                widths.push_back(font->CharWidth(c));
                heights.push_back(h);
            }
        }
        pos += size;
        lastHeight = h;
    }
    if (p.Runs.empty()) lastHeight = metrics.Metrics(DrawFontOf(p.Mark))->Height();
    // A paragraph resumed from its middle has had its first line already, so it starts at once
    // with the width of the others.
    const double firstWidth = LineWidth(p, width, offset == 0);
    const double restWidth = LineWidth(p, width, false);

    std::vector<TLine> lines;
    // [s, e) in offsets from `first`.
    auto addLine = [&](int s, int e) {
        double h = 0;
        for (int k = s; k < e; ++k) h = std::max(h, heights[size_t(k)]);
        // An empty range has no characters to measure; an empty paragraph gets the height of its
        // Mark, so it still takes up a line.
        if (s == e) h = s < int(chars.size()) ? heights[size_t(s)] : lastHeight;
        lines.push_back({first + s, first + e, h});
    };
    auto widthOf = [&](int k) { return widths[size_t(k)]; };
    length = int(chars.size());

    int start = 0;
    double avail = firstWidth;
    double w = 0;
    int lastBreak = -1;
    int i = start;
    while (i < length) {
        const char16_t c = chars[size_t(i)];
        if (c == u'\v') {
            // The line break character stays in the line it ends, so consecutive lines leave no
            // gap in the offsets.
            addLine(start, i + 1);
            start = i + 1;
            w = 0;
            lastBreak = -1;
            avail = restWidth;
            ++i;
            continue;
        }
        const double cw = widthOf(i);
        // A space may hang over the right edge rather than start a line. The test i > start lets a
        // line take at least one character however narrow it is; without it the loop would not
        // advance.
        if (w + cw > avail + kEpsilon && i > start && c != u' ') {
            // Breaks after the last space or tab, or inside the word when the line has none. With
            // room for 5 and characters 1 wide, "ab cdef" overflows at "e" and gives "ab " and
            // "cdef".
            const int at = lastBreak > start ? lastBreak : i;
            addLine(start, at);
            start = at;
            w = 0;
            // The characters carried over count towards the new line, and i stays where it is, so
            // the character that did not fit is tested again.
            for (int k = at; k < i; ++k) w += widthOf(k);
            lastBreak = -1;
            avail = restWidth;
            continue;
        }
        w += cw;
        if (c == u' ' || c == u'\t') lastBreak = i + 1;
        ++i;
    }
    // Adds the unfinished last line, or the single line of an empty paragraph; text that ends in a
    // line break character gets no further line.
    if (start < length || lines.empty()) addLine(start, length);
    return lines;
}

TRichLayoutResult TFixedRichTextLayout::Measure(const TRichText& text, int from, double width, double height, double)
{
    int pi = 0, offset = 0;
    text.Locate(from, pi, offset);
    double y = 0;
    int base = text.ParagraphStart(pi);
    // Only the first paragraph starts at an offset; those after it are laid out from their
    // beginning.
    for (size_t p = size_t(pi); p < text.Paragraphs.size(); ++p, offset = 0) {
        const TRichParagraph& para = text.Paragraphs[p];
        for (const TLine& line : BreakLines(para, offset, width)) {
            if (y + line.Height > height + kEpsilon) return {base + line.Start, y};
            y += line.Height;
        }
        base += para.Length() + 1;
    }
    return {text.Length(), y};
}

namespace {

TRichTextLayout*& Installed()
{
    // Held inside a function so that it is ready at the first call, even one made while other
    // globals are being initialised.
    static TRichTextLayout* layout = nullptr;
    return layout;
}

}  // namespace

TRichTextLayout& GetRichTextLayout()
{
    static TFixedRichTextLayout fixed;
    return Installed() ? *Installed() : fixed;
}

TRichTextLayout* SetRichTextLayout(TRichTextLayout* layout)
{
    TRichTextLayout* old = Installed();
    Installed() = layout;
    return old;
}
