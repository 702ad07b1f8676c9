/*
 * Converts the fixed 60-byte font record to and from its fields and turns it into the font used
 * for drawing. The fields take 20 bytes of integers, 8 single bytes and 32 bytes of face name, and
 * reading and writing must keep the same offsets. Neither checks a length, so the caller provides
 * all 60 bytes.
 */
#include "platform/print/log_font.h"

#include "platform/base/cp1251.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

QString TLogFont::Face() const
{
    // A name that fills all 32 bytes without a zero is read whole, never past the field.
    const auto end = std::find(FaceName.begin(), FaceName.end(), '\0');
    return FromCp1251(FaceName.data(), qsizetype(end - FaceName.begin()));
}

void TLogFont::SetFace(const QString& face)
{
    const QByteArray bytes = ToCp1251(face).left(kFaceSize - 1);
    // Cleared first so that no tail of a longer earlier name remains; it would be written out and
    // would make equal fonts compare unequal.
    FaceName.fill('\0');
    std::memcpy(FaceName.data(), bytes.constData(), size_t(bytes.size()));
}

void TLogFont::ReadFrom(const char* d)
{
    Height = qFromLittleEndian<qint32>(d);
    Width = qFromLittleEndian<qint32>(d + 4);
    Escapement = qFromLittleEndian<qint32>(d + 8);
    Orientation = qFromLittleEndian<qint32>(d + 12);
    Weight = qFromLittleEndian<qint32>(d + 16);
    quint8* bytes[] = {&Italic, &Underline, &StrikeOut, &CharSet, &OutPrecision, &ClipPrecision, &Quality, &PitchAndFamily};
    for (int i = 0; i < 8; ++i) *bytes[i] = quint8(d[20 + i]);
    std::memcpy(FaceName.data(), d + 28, kFaceSize);
}

void TLogFont::WriteTo(char* d) const
{
    qToLittleEndian<qint32>(Height, d);
    qToLittleEndian<qint32>(Width, d + 4);
    qToLittleEndian<qint32>(Escapement, d + 8);
    qToLittleEndian<qint32>(Orientation, d + 12);
    qToLittleEndian<qint32>(Weight, d + 16);
    const quint8 bytes[] = {Italic, Underline, StrikeOut, CharSet, OutPrecision, ClipPrecision, Quality, PitchAndFamily};
    for (int i = 0; i < 8; ++i) d[20 + i] = char(bytes[i]);
    std::memcpy(d + 28, FaceName.data(), kFaceSize);
}

TDrawFont DrawFontOf(const TLogFont& font, double size)
{
    TDrawFont f;
    f.Face = font.Face();
    // The sign is dropped, so -12 and 12 both give 12; a zero height falls back to `size`, then to
    // 10.
    f.Size = font.Height != 0 ? std::abs(double(font.Height)) : (size > 0 ? size : 10);
    f.Weight = font.Weight == 0 ? 400 : font.Weight;
    f.Italic = font.Italic != 0;
    f.Underline = font.Underline != 0;
    f.StrikeOut = font.StrikeOut != 0;
    f.Escapement = font.Escapement;
    f.CharSet = font.CharSet;
    return f;
}
