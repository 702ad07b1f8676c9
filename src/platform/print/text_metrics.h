#pragma once
// How wide and high report texts are, in points. Each font's character widths are measured
// once and kept, so laying out a report asks the font system nothing per character. The
// engine measures with a fixed table of widths (so layout and its tests need no fonts); the
// program installs the measures of the installed fonts at start-up.

#include "platform/print/draw_font.h"

#include <QHash>
#include <QStringView>

#include <memory>
#include <vector>

// The measures of one font.
class TFontMetrics {
public:
    virtual ~TFontMetrics() = default;

    double CharWidth(char16_t c) const;
    // The sum of the character widths (no kerning: the painter draws without it too).
    double TextWidth(QStringView text) const;

    double Ascent = 0;
    double Descent = 0;
    double Height() const { return Ascent + Descent; }
    // What an italic glyph reaches past its advance; the report fonts take none.
    double Overhang = 0;

protected:
    virtual double MeasureChar(char16_t c) const = 0;

private:
    mutable std::vector<double> low_;          // U+0000..U+04FF (Latin and Cyrillic)
    mutable QHash<char16_t, double> others_;
};

class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    // The measures of a font, made on first use and kept while this object lives.
    std::shared_ptr<const TFontMetrics> Metrics(const TDrawFont& font);
    // Forgets the kept measures (after fonts were installed or removed).
    void Flush() { cache_.clear(); }

protected:
    virtual std::shared_ptr<const TFontMetrics> Create(const TDrawFont& font) = 0;

private:
    QHash<TDrawFont, std::shared_ptr<const TFontMetrics>> cache_;
};

// The fixed table: every face measures alike, by character class, scaled by the size; bold
// widens by a tenth. Deterministic, for the engine without a font system.
class TFixedTextMetrics final : public TTextMetrics {
public:
    // The width of a character in ems for a regular face.
    static double EmWidth(char16_t c);
    static constexpr double kAscent = 0.905;
    static constexpr double kDescent = 0.212;
    static constexpr double kBoldFactor = 1.1;

protected:
    std::shared_ptr<const TFontMetrics> Create(const TDrawFont& font) override;
};

// The measures reports use: the installed ones, else the fixed table.
TTextMetrics& GetTextMetrics();
// Installs another (not owned) and returns the one it replaces; nullptr restores the table.
TTextMetrics* SetTextMetrics(TTextMetrics* metrics);
