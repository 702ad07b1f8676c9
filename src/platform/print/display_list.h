#pragma once
// What a report draws on a screen page or a printer sheet, kept as a list in points: text
// runs, black rules and clip regions. The widgets library paints a list on any QPainter;
// the engine and its tests read it as it is.

#include "platform/print/draw_font.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

enum class TDisplayItemKind { Text, Rule, PushClip, PopClip };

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
    // Rule: the fill colour (screen rules and frames are not black).
    quint32 Color = 0xff000000;
};

class TDisplayList {
public:
    void AddText(const QPointF& origin, const TDrawFont& font, const QString& text);
    // A text whose cell is first cleared to the background (the first line of a screen cell).
    void AddOpaqueText(const QPointF& origin, const QRectF& clear, const TDrawFont& font, const QString& text);
    void AddRule(const QRectF& rect);
    void AddRule(const QRectF& rect, quint32 color);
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

private:
    std::vector<TDisplayItem> items_;
    std::vector<QRectF> clips_;
};
