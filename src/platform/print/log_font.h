#pragma once
// The 60-byte font record that report stores keep (little-endian): height, width,
// escapement, orientation and weight as 32-bit values, then italic, underline, strike-out,
// character set, output precision, clip precision, quality, pitch and family as bytes, then
// the face name in 32 bytes of Windows-1251 ended by a zero. Read and written byte for byte.

#include "platform/print/draw_font.h"

#include <QString>

#include <array>

struct TLogFont {
    static constexpr int kSize = 60;
    static constexpr int kFaceSize = 32;

    qint32 Height = 0;  // minus the character height in device units (points here)
    qint32 Width = 0;
    qint32 Escapement = 0;
    qint32 Orientation = 0;
    qint32 Weight = 400;
    quint8 Italic = 0;
    quint8 Underline = 0;
    quint8 StrikeOut = 0;
    quint8 CharSet = 1;
    quint8 OutPrecision = 0;
    quint8 ClipPrecision = 0;
    quint8 Quality = 0;
    quint8 PitchAndFamily = 0;
    std::array<char, kFaceSize> FaceName{};

    QString Face() const;
    // At most 31 bytes are kept; the rest of the field is zeros.
    void SetFace(const QString& face);

    void ReadFrom(const char* data);
    void WriteTo(char* data) const;

    bool operator==(const TLogFont&) const = default;
};

// The font a record draws with: its character height (or `size` where the record holds
// none), face, style and turn.
TDrawFont DrawFontOf(const TLogFont& font, double size = 0);
