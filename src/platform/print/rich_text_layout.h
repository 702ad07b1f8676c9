#pragma once
// The layout of rich text page part by page part: from a character index into a rectangle,
// lines broken at the device's resolution. It answers the next index not drawn and the height
// used, and records the part drawn into a display list as a rich-text fragment. The engine
// breaks by the fixed text measures (each line as high as its tallest run), so its results are
// exact without fonts; the program installs the layout of the installed fonts.

#include "platform/print/display_list.h"
#include "platform/print/draw_font.h"
#include "platform/print/rich_text.h"

#include <QRectF>

#include <memory>

struct TRichLayoutResult {
    int Next = 0;        // the first character not drawn (the text's length when all was)
    double Height = 0;   // points used from the rectangle's top
};

// The screen font of a run.
TDrawFont DrawFontOf(const TRichFormat& format);
// Stored colour numbers (red in the low byte) and ARGB.
quint32 ArgbOfStored(quint32 stored);
quint32 StoredOfArgb(quint32 argb);

// Where a paragraph's lines begin, in points from the rectangle's left: the first line and the
// others, and the bullet's place (a bullet keeps a quarter inch before the first line's text).
double FirstLineIndent(const TRichParagraph& paragraph);
double LineIndent(const TRichParagraph& paragraph);
double BulletIndent(const TRichParagraph& paragraph);
// The width a line of the paragraph has in a rectangle `width` points wide (at least a point).
double LineWidth(const TRichParagraph& paragraph, double width, bool first);

class TRichTextLayout {
public:
    virtual ~TRichTextLayout() = default;
    // Lays the text out from `from` into `rect` (points) at `dpi`; whole lines only, as many as
    // fit the height. With a list, the part drawn is recorded into it.
    TRichLayoutResult Render(const std::shared_ptr<const TRichText>& text, int from, const QRectF& rect, double dpi,
                             TDisplayList* list = nullptr);

protected:
    virtual TRichLayoutResult Measure(const TRichText& text, int from, double width, double height, double dpi) = 0;
};

// Words broken by the fixed table of widths.
class TFixedRichTextLayout final : public TRichTextLayout {
public:
    // The lines of a paragraph from an offset: each [Start, End) with its height in points.
    struct TLine {
        int Start = 0;
        int End = 0;
        double Height = 0;
    };
    static std::vector<TLine> BreakLines(const TRichParagraph& paragraph, int offset, double width);

protected:
    TRichLayoutResult Measure(const TRichText& text, int from, double width, double height, double dpi) override;
};

// The layout in use: the installed one, else the fixed one.
TRichTextLayout& GetRichTextLayout();
// Installs another (not owned) and returns the one it replaces; nullptr restores the fixed one.
TRichTextLayout* SetRichTextLayout(TRichTextLayout* layout);
