#pragma once
// What a report draws on a screen page or a printer sheet, kept as a list in points: text
// runs, black rules, clip regions, fills, lines, pictures and fragments of rich text. The widgets library paints a list on any QPainter;
// the engine and its tests read it as it is.

#include "platform/print/draw_font.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariant>

#include <memory>

#include <vector>

class TRichText;

enum class TDisplayItemKind { Text, Rule, PushClip, PopClip, Fill, Line, Picture, RichText };

struct TDisplayItem {
    TDisplayItemKind Kind = TDisplayItemKind::Text;
    // Text: the top left corner of the text cell before the turn (the reference point of the
    // run); the run turns about it by the font's escapement.
    QPointF Origin;
    // Rule: the rectangle filled black. Clip: the region. Text: the rectangle cleared before
    // the text when Opaque is set.
    QRectF Rect;
    TDrawFont Font;
    QString Text;
    bool Opaque = false;
    // Rule, Fill and Line: the colour (ARGB; screen rules and frames are not black).
    quint32 Color = 0xff000000;
    // Line: from Origin to End, Width points wide.
    QPointF End;
    double Width = 0;
    // Picture: the file stretched into Rect.
    QString File;
    // RichText: the characters [From, To) of the text laid out into Rect, their lines broken
    // at Dpi (the printer's resolution, whatever surface shows them).
    std::shared_ptr<const TRichText> Rich;
    int From = 0;
    int To = 0;
    double Dpi = 72;
};

class TDisplayList {
public:
    void AddText(const QPointF& origin, const TDrawFont& font, const QString& text);
    // A text whose cell is first cleared to the background (the first line of a screen cell).
    void AddOpaqueText(const QPointF& origin, const QRectF& clear, const TDrawFont& font, const QString& text);
    void AddRule(const QRectF& rect);
    void AddRule(const QRectF& rect, quint32 color);
    void AddFill(const QRectF& rect, quint32 color);
    void AddLine(const QPointF& from, const QPointF& to, double width, quint32 color);
    void AddPicture(const QRectF& rect, const QString& file);
    void AddRichText(const QRectF& rect, std::shared_ptr<const TRichText> text, int from, int to, double dpi);
    // Drawing stays inside the region (and any outer region) until the matching PopClip.
    void PushClip(const QRectF& rect);
    void PopClip();
    void Clear() { items_.clear(); }

    const std::vector<TDisplayItem>& Items() const { return items_; }
    bool IsEmpty() const { return items_.empty(); }
    // The texts of the runs, in drawing order (for tests and the text search of a page).
    QStringList Texts() const;
    // The clip region in force after the last item: the intersection of the open regions;
    // null when none is open.
    QRectF CurrentClip() const;

    // The pictures of this list once loaded, by file name (the painter keeps them here, so
    // each file is read once per page list).
    mutable QHash<QString, QVariant> Pictures;

private:
    std::vector<TDisplayItem> items_;
    std::vector<QRectF> clips_;
};
