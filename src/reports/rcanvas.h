#pragma once
// TRCanvas: the drawing surface that the report header, the browse and the printout share:
// a drawing context, the report fonts addressed by print font type, measuring, word wrapping
// and multi-line output of report texts, and black rules. A report text breaks into lines at
// ";" and "\n"; words are separated by blanks. With it go the font list TRFontList, the
// font-type rule FontStyleType, the width rule TextCharExtent and the internal-error box.

#include "platform/print/draw_context.h"
#include "platform/print/log_font.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TPrtInfo;

// Shows "Module: <module> \n Line : <line>" captioned "Internal error"; processing goes on.
void InternalError(const QString& module, int line);

// The print font type of a cell: kind 1 data, 2 totals.
inline int FontStyleType(bool bold, bool italic, bool underline, int kind)
{
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
    const bool totals = kind == 2;
    if (style == 0) return totals ? 6 : 0;
    return totals ? 7 + style : 14 + style;
}

// The widest line of a text in characters, each character that lower-casing changes counting
// one and a half (rounded up); `widestLine` its index, `lineCount` the number of lines.
int TextCharExtent(const QString& text, int& widestLine, int& lineCount);

// The lines of a report text (split at ";" and "\n").
QStringList ReportTextLines(const QString& text);

// The fonts of a report, at most 30, one per print font type.
struct TRFontEntry {
    TLogFont LogFont;
    std::shared_ptr<const TFontMetrics> Handle;  // made by CreateAll or on first selection
    TDrawFont Font;                              // the font of LogFont, made with Handle
    quint8 FontType = 0;
};

struct TRFontList {
    static constexpr int kCapacity = 30;

    std::array<TRFontEntry, kCapacity> Entries;
    int Count = 0;

    void Clear();
    void Assign(const TRFontList& other);
    // A type already present is kept; a full list is an internal error and adds nothing.
    void Add(int type, const TLogFont& font);
    // The entry of the type, or null.
    TRFontEntry* Find(int type);
    // Selects the type's font into the context; true when the context's font changed.
    bool Select(TDrawContext& dc, int type);
    // Makes every font; the handle of the type-0 font (null when it has none).
    std::shared_ptr<const TFontMetrics> CreateAll();
    // Forgets the fonts and empties the list.
    void DeleteAll();
};

// Flags of DrawText.
enum TRTextFlag : int {
    rtCenter = 0x1,
    rtRight = 0x4,
    rtWideMargin = 0x8,   // half a space width at the sides instead of a quarter
    rtVCenter = 0x10,
    rtBottom = 0x40,
    rtTurned = 0x80,      // turned 90 degrees (the font has escapement 900)
};

class TRCanvas {
public:
    // Over the window's own drawing context (or none).
    explicit TRCanvas(TDrawContext* windowCanvas = nullptr);

    // The drawing context: the window's when none is set.
    TDrawContext* GetDC();
    // Forgets a window's context (after each screen operation).
    void DropDC();
    // With settings the canvas prints: line heights may then come from their font table.
    void SetDC(TDrawContext* dc, TPrtInfo* settings);

    QRectF GetClipRect();
    void SetClipRect(const QRectF& rect) { clip_ = rect; }

    void SetFonts(const TRFontList& list) { fonts_.Assign(list); }
    TRFontList& Fonts() { return fonts_; }
    // An unknown type is an internal error; the selected font then stays.
    void SelectFont(int type);
    // The width of "0" less the overhang.
    double CharWidth();
    double SpaceWidth() const { return spaceWidth_; }
    double LineHeight() const { return lineHeight_; }
    bool Printing() const { return printing_; }

    // A black rule.
    void FillBar(double x, double y, double height, double width);
    void DrawText(const QRectF& rect, int flags, int lineCount, const QString& text);
    // The same inside a clip: the lines outside it are left out.
    void DrawTextClipped(const QRectF& rect, int flags, const QRectF& clip, int lineCount, const QString& text);

    // The text wrapped to the width, lines joined with "\n"; the number of lines. A word
    // wider than the width is cut (at least one character stays) unless `keepWords`.
    int WrapText(double width, const QString& text, bool keepWords, QString& out);
    // The size the text takes (margins included); the number of lines.
    int MeasureText(const QString& text, int flags, double& vertical, double& horizontal);

private:
    double Margin(int flags) const { return spaceWidth_ / ((flags & rtWideMargin) ? 2 : 4); }
    void Draw(const QRectF& rect, int flags, const QRectF* clip, int lineCount, const QString& text);
    double Width(QStringView text);

    TDrawContext* dc_ = nullptr;
    TPrtInfo* settings_ = nullptr;
    TDrawContext* windowCanvas_ = nullptr;
    TRFontList fonts_;
    bool printing_ = false;
    bool ruleEscape_ = false;
    QRectF clip_;
    double spaceWidth_ = 0;
    double lineHeight_ = 0;
    bool tableLineHeight_ = false;
    int selectedType_ = -1;
};
