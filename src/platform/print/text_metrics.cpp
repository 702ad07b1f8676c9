/*
 * Measures text by adding up character widths, with caches on two levels: one metrics object per
 * font, and inside it one width per character already measured. A subclass supplies only the
 * creation of a font's metrics and the measuring of one character. The fixed implementation here
 * computes widths from a small table and the font size, so its results do not depend on installed
 * fonts; it is the one in place at the start.
 */
#include "platform/print/text_metrics.h"

#include "platform/base/seam.h"

#include <cmath>

namespace {

// Characters below this, which include Latin, Greek and basic Cyrillic, are cached in a flat
// array; the rest go into a hash.
constexpr char16_t kLowLimit = 0x500;

// Widths in ems of the fixed table, by character class.
struct TEmClass {
    char16_t first;
    char16_t last;
    double em;
};

// Both ends of a range are inclusive, and the ranges do not overlap.
const TEmClass kEmTable[] = {
    {u' ', u' ', 0.278},
    {u'!', u'/', 0.333},
    {u'0', u'9', 0.556},
    {u':', u'@', 0.333},
    {u'A', u'Z', 0.667},
    {u'[', u'`', 0.333},
    {u'a', u'z', 0.5},
    {u'{', u'~', 0.333},
    {u'\u0401', u'\u0401', 0.667},  // Ё
    {u'\u0410', u'\u042F', 0.667},  // А..Я
    {u'\u0430', u'\u044F', 0.5},    // а..я
    {u'\u0451', u'\u0451', 0.5},    // ё
};

constexpr double kOtherEm = 0.556;

// A width is em times size times the bold factor: a regular "A" at size 12 is 0.667 * 12 = 8.004.
class TFixedFontMetrics final : public TFontMetrics {
public:
    explicit TFixedFontMetrics(const TDrawFont& font)
        : size_(font.Size), factor_(font.Bold() ? TFixedTextMetrics::kBoldFactor : 1.0)
    {
        Ascent = size_ * TFixedTextMetrics::kAscent;
        Descent = size_ * TFixedTextMetrics::kDescent;
    }

protected:
    double MeasureChar(char16_t c) const override { return TFixedTextMetrics::EmWidth(c) * size_ * factor_; }

private:
    double size_;
    double factor_;
};

// Must be defined before g_metrics, which is constructed with it.
TFixedTextMetrics g_fixed;
TSeam<TTextMetrics> g_metrics(g_fixed);

}  // namespace

double TFontMetrics::CharWidth(char16_t c) const
{
    if (c < kLowLimit) {
        // The array is allocated at the first use, with NaN for "not measured yet", since 0 is a
        // valid width.
        if (low_.empty()) low_.assign(kLowLimit, NAN);
        double& w = low_[c];
        if (std::isnan(w)) w = MeasureChar(c);
        return w;
    }
    auto it = others_.constFind(c);
    if (it != others_.constEnd()) return *it;
    const double w = MeasureChar(c);
    others_.insert(c, w);
    return w;
}

// Adds the widths of single UTF-16 units, so there is no kerning and a surrogate pair counts as
// two characters.
double TFontMetrics::TextWidth(QStringView text) const
{
    double width = 0;
    for (QChar c : text) width += CharWidth(c.unicode());
    return width;
}

std::shared_ptr<const TFontMetrics> TTextMetrics::Metrics(const TDrawFont& font)
{
    auto it = cache_.constFind(font);
    if (it != cache_.constEnd()) return *it;
    std::shared_ptr<const TFontMetrics> made = Create(font);
    cache_.insert(font, made);
    return made;
}

double TFixedTextMetrics::EmWidth(char16_t c)
{
    // Control characters, tabs included, take no width.
    if (c < u' ') return 0;
    for (const TEmClass& cls : kEmTable)
        if (c >= cls.first && c <= cls.last) return cls.em;
    return kOtherEm;
}

std::shared_ptr<const TFontMetrics> TFixedTextMetrics::Create(const TDrawFont& font)
{
    return std::make_shared<TFixedFontMetrics>(font);
}

TTextMetrics& GetTextMetrics() { return g_metrics.Get(); }
TTextMetrics* SetTextMetrics(TTextMetrics* metrics) { return g_metrics.Set(metrics); }
