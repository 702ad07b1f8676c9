#pragma once
// A drawing surface as the report layout uses it: the display list it records into, the
// clip box of the surface and the font selected into it with that font's measures.

#include "platform/print/display_list.h"
#include "platform/print/text_metrics.h"

#include <QRectF>

#include <memory>

class TDrawContext {
public:
    TDrawContext() = default;
    TDrawContext(TDisplayList* list, const QRectF& clipBox) : List(list), ClipBox(clipBox) {}

    // Selects the font with its measures; true when the selected font changed.
    bool SelectFont(const TDrawFont& font, std::shared_ptr<const TFontMetrics> metrics);
    bool HasFont() const { return static_cast<bool>(metrics_); }
    const TDrawFont& Font() const { return font_; }
    // The selected font's measures; the fixed table's 10-point font before any selection.
    const TFontMetrics& Metrics() const;

    TDisplayList* List = nullptr;
    QRectF ClipBox;

private:
    TDrawFont font_;
    std::shared_ptr<const TFontMetrics> metrics_;
};
