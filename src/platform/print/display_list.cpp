/*
 * Records drawing calls as items in the order they are made, which is also the order a painter
 * must follow. Each Add method fills only the fields its kind uses and leaves the rest at their
 * defaults; those given an area drop an empty one, except for clips and cleared text backgrounds.
 * Clips are kept twice: as items for the painter and as a stack of intersections that answers
 * CurrentClip while the list is being built.
 */
#include "platform/print/display_list.h"

#include "platform/print/rich_text.h"

#include <QHashFunctions>
#include <QStringList>

// CharSet takes part in equality but not in the hash. Equal fonts still hash alike; fonts that
// differ only in CharSet just share a bucket.
size_t qHash(const TDrawFont& f, size_t seed)
{
    return qHashMulti(seed, f.Face, f.Size, f.Weight, f.Italic, f.Underline, f.StrikeOut, f.Escapement);
}

void TDisplayList::AddText(const QPointF& origin, const TDrawFont& font, const QString& text)
{
    TDisplayItem item;
    item.Kind = TDisplayItemKind::Text;
    item.Origin = origin;
    item.Font = font;
    item.Text = text;
    items_.push_back(std::move(item));
}

void TDisplayList::AddOpaqueText(const QPointF& origin, const QRectF& clear, const TDrawFont& font,
                                 const QString& text)
{
    AddText(origin, font, text);
    // Relies on AddText having appended an item unconditionally, even for empty text.
    items_.back().Rect = clear;
    items_.back().Opaque = true;
}

void TDisplayList::AddRule(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0) return;
    TDisplayItem item;
    item.Kind = TDisplayItemKind::Rule;
    item.Rect = rect;
    items_.push_back(std::move(item));
}

void TDisplayList::AddRule(const QRectF& rect, quint32 color)
{
    const size_t before = items_.size();
    AddRule(rect);
    // The plain AddRule drops empty rectangles; without the size check the colour would land on
    // the previous item, or back() would be called on an empty list.
    if (items_.size() > before) items_.back().Color = color;
}

void TDisplayList::AddFill(const QRectF& rect, quint32 color)
{
    if (rect.width() <= 0 || rect.height() <= 0) return;
    TDisplayItem item;
    item.Kind = TDisplayItemKind::Fill;
    item.Rect = rect;
    item.Color = color;
    items_.push_back(std::move(item));
}

void TDisplayList::AddLine(const QPointF& from, const QPointF& to, double width, quint32 color)
{
    TDisplayItem item;
    item.Kind = TDisplayItemKind::Line;
    item.Origin = from;
    item.End = to;
    item.Width = width;
    item.Color = color;
    items_.push_back(std::move(item));
}

void TDisplayList::AddPicture(const QRectF& rect, const QString& file)
{
    if (rect.isEmpty() || file.trimmed().isEmpty()) return;
    TDisplayItem item;
    item.Kind = TDisplayItemKind::Picture;
    item.Rect = rect;
    item.File = file;
    items_.push_back(std::move(item));
}

void TDisplayList::AddRichText(const QRectF& rect, std::shared_ptr<const TRichText> text, int from, int to, double dpi)
{
    // An empty character range is dropped along with a null text, so Texts can use Rich without a
    // check.
    if (!text || to <= from) return;
    TDisplayItem item;
    item.Kind = TDisplayItemKind::RichText;
    item.Rect = rect;
    item.Rich = std::move(text);
    item.From = from;
    item.To = to;
    item.Dpi = dpi > 0 ? dpi : 72;
    items_.push_back(std::move(item));
}

void TDisplayList::PushClip(const QRectF& rect)
{
    TDisplayItem item;
    item.Kind = TDisplayItemKind::PushClip;
    item.Rect = rect;
    items_.push_back(std::move(item));
    // The item keeps the rectangle as given, while the stack keeps what is left of it: a 100 by
    // 100 region at (0, 0) followed by one at (50, 50) leaves 50 by 50 at (50, 50).
    clips_.push_back(clips_.empty() ? rect : clips_.back().intersected(rect));
}

void TDisplayList::PopClip()
{
    // An unmatched pop would let a painter drop a region it never saved.
    if (clips_.empty()) return;
    clips_.pop_back();
    TDisplayItem item;
    item.Kind = TDisplayItemKind::PopClip;
    items_.push_back(std::move(item));
}

QStringList TDisplayList::Texts() const
{
    QStringList texts;
    for (const TDisplayItem& item : items_) {
        if (item.Kind == TDisplayItemKind::Text) texts << item.Text;
        if (item.Kind == TDisplayItemKind::RichText) texts << item.Rich->PlainText().mid(item.From, item.To - item.From);
    }
    return texts;
}

QRectF TDisplayList::CurrentClip() const { return clips_.empty() ? QRectF() : clips_.back(); }
