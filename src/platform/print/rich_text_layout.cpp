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
    // The characters with their measures.
    QString chars;
    std::vector<std::shared_ptr<const TFontMetrics>> fonts;
    std::vector<int> fontOf;
    for (const TRichRun& r : p.Runs) {
        fonts.push_back(metrics.Metrics(DrawFontOf(r.Format)));
        chars += r.Text;
        fontOf.insert(fontOf.end(), size_t(r.Text.size()), int(fonts.size()) - 1);
    }
    const auto mark = metrics.Metrics(DrawFontOf(p.Mark));
    const int length = int(chars.size());
    const double firstWidth = LineWidth(p, width, offset == 0);
    const double restWidth = LineWidth(p, width, false);

    std::vector<TLine> lines;
    auto addLine = [&](int s, int e) {
        double h = 0;
        for (int k = s; k < e; ++k) h = std::max(h, fonts[size_t(fontOf[size_t(k)])]->Height());
        if (s == e) h = s < length ? fonts[size_t(fontOf[size_t(s)])]->Height() : (length ? fonts.back()->Height() : mark->Height());
        lines.push_back({s, e, h});
    };
    auto widthOf = [&](int k) { return fonts[size_t(fontOf[size_t(k)])]->CharWidth(chars[k].unicode()); };

    int start = std::clamp(offset, 0, length);
    double avail = firstWidth;
    double w = 0;
    int lastBreak = -1;
    int i = start;
    while (i < length) {
        const char16_t c = chars[i].unicode();
        if (c == u'\v') {
            addLine(start, i + 1);
            start = i + 1;
            w = 0;
            lastBreak = -1;
            avail = restWidth;
            ++i;
            continue;
        }
        const double cw = widthOf(i);
        if (w + cw > avail + kEpsilon && i > start && c != u' ') {
            const int at = lastBreak > start ? lastBreak : i;
            addLine(start, at);
            start = at;
            w = 0;
            for (int k = at; k < i; ++k) w += widthOf(k);
            lastBreak = -1;
            avail = restWidth;
            continue;
        }
        w += cw;
        if (c == u' ' || c == u'\t') lastBreak = i + 1;
        ++i;
    }
    if (start < length || lines.empty()) addLine(start, length);
    return lines;
}

TRichLayoutResult TFixedRichTextLayout::Measure(const TRichText& text, int from, double width, double height, double)
{
    int pi = 0, offset = 0;
    text.Locate(from, pi, offset);
    double y = 0;
    for (size_t p = size_t(pi); p < text.Paragraphs.size(); ++p, offset = 0) {
        const int base = text.ParagraphStart(int(p));
        for (const TLine& line : BreakLines(text.Paragraphs[p], offset, width)) {
            if (y + line.Height > height + kEpsilon) return {base + line.Start, y};
            y += line.Height;
        }
    }
    return {text.Length(), y};
}

namespace {

TRichTextLayout*& Installed()
{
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
