/*
 * Tracks the selected font; selecting an equal font with the same metrics object reports no
 * change, while null metrics always report one.
 */
#include "platform/print/draw_context.h"

bool TDrawContext::SelectFont(const TDrawFont& font, std::shared_ptr<const TFontMetrics> metrics)
{
    if (metrics_ && metrics_ == metrics && font_ == font) return false;
    font_ = font;
    metrics_ = std::move(metrics);
    return true;
}

const TFontMetrics& TDrawContext::Metrics() const
{
    if (metrics_) return *metrics_;
    // Both objects are static because the caller receives a reference that must outlive this call.
    static TFixedTextMetrics fixed;
    static const std::shared_ptr<const TFontMetrics> fallback = fixed.Metrics(TDrawFont());
    return *fallback;
}
