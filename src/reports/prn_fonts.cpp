/*
 * Keeps the table of print fonts and converts its entries to and from fixed little-endian records.
 * Loading the defaults or stored bytes fills the user's entries first and then runs Derive, which
 * rebuilds the remaining ones from them. A direct change to a base entry therefore reaches its
 * variants only after another Derive. Equality is judged on the stored form, not on the fields.
 */
#include "reports/prn_fonts.h"

#include "platform/base/exception.h"
#include "reports/report_messages.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr qint32 kDefaultPointSize = 10;
constexpr quint8 kCyrillicCharSet = 204;
constexpr qint32 kRegular = 400;
constexpr qint32 kBold = 700;
constexpr qint32 kTurned = 900;

// The user's fonts that are bold by default.
bool BoldByDefault(int type) { return type == pfColTitles || type == pfTotals; }

// Rounds halves away from zero, so 7.5 is stored as 8. The fraction of a measure is lost on a
// round trip: 10.4 comes back as 10.
qint32 Stored(double value) { return qint32(std::lround(value)); }

}  // namespace

QByteArray TPrnFont::ToBytes() const
{
    QByteArray bytes(kSize, '\0');
    WriteTo(bytes.data());
    return bytes;
}

// The caller provides kSize bytes. The offsets are the stored layout and must match ReadFrom: the
// last field starts at 76 and ends at 80.
void TPrnFont::WriteTo(char* d) const
{
    qToLittleEndian<qint32>(PointSize, d);
    LogFont.WriteTo(d + 4);
    d[64] = char(FontType);
    std::memcpy(d + 65, Unused.data(), Unused.size());
    qToLittleEndian<qint32>(Stored(Height), d + 68);
    qToLittleEndian<qint32>(Stored(CharWidth), d + 72);
    qToLittleEndian<qint32>(Stored(TextHeight), d + 76);
}

void TPrnFont::ReadFrom(const char* d)
{
    PointSize = qFromLittleEndian<qint32>(d);
    LogFont.ReadFrom(d + 4);
    FontType = quint8(d[64]);
    std::memcpy(Unused.data(), d + 65, Unused.size());
    Height = qFromLittleEndian<qint32>(d + 68);
    CharWidth = qFromLittleEndian<qint32>(d + 72);
    TextHeight = qFromLittleEndian<qint32>(d + 76);
}

// Type 11 gives base 6 and style 11 - 8 + 1 = 4, underline; type 17 gives base 0 and style 3, bold
// italic. On false, base and style are left untouched.
bool DerivedFontOf(int type, int& base, int& style)
{
    if (type == pfColTitlesTurned) {
        base = pfColTitles;
        style = 0;
        return true;
    }
    if (type >= pfTotalsStyled && type < pfDataStyled) {
        base = pfTotals;
        style = type - pfTotalsStyled + 1;
        return true;
    }
    if (type >= pfDataStyled && type < kPrnFontCount) {
        base = pfData;
        style = type - pfDataStyled + 1;
        return true;
    }
    return false;
}

TPrnFonts::TPrnFonts() { LoadDefaults(); }

TPrnFont& TPrnFonts::operator[](TPrFontType type)
{
    if (int(type) < 0 || int(type) >= kPrnFontCount) throw Exception(QString::fromUtf16(ReportText::FontTypeIndex));
    return fonts_[size_t(type)];
}

const TPrnFont& TPrnFonts::operator[](TPrFontType type) const
{
    return const_cast<TPrnFonts&>(*this)[type];
}

TPrnFont& TPrnFonts::At(int index)
{
    if (index < 0 || index >= kPrnFontCount) throw Exception(QString::fromUtf16(ReportText::FontIntIndex));
    return fonts_[size_t(index)];
}

const TPrnFont& TPrnFonts::At(int index) const { return const_cast<TPrnFonts&>(*this).At(index); }

void TPrnFonts::LoadDefaults()
{
    for (int i = 0; i < kUserFontCount; ++i) {
        TPrnFont f;
        f.PointSize = kDefaultPointSize;
        f.LogFont.Height = -kDefaultPointSize;
        f.LogFont.Weight = BoldByDefault(i) ? kBold : kRegular;
        f.LogFont.CharSet = kCyrillicCharSet;
        f.LogFont.SetFace(QString::fromUtf16(ReportText::DefaultFace));
        f.FontType = quint8(i);
        fonts_[size_t(i)] = f;
    }
    Derive();
}

// Each variant is a full copy of its base, measures included, so anything set on a derived entry
// is overwritten. Styles only add: a variant of a bold base stays bold without fsBold.
void TPrnFonts::Derive()
{
    for (int type = kUserFontCount; type < kPrnFontCount; ++type) {
        int base = 0, style = 0;
        DerivedFontOf(type, base, style);
        TPrnFont f = fonts_[size_t(base)];
        f.FontType = quint8(type);
        if (type == pfColTitlesTurned) f.LogFont.Escapement = kTurned;
        if (style & fsBold) f.LogFont.Weight = kBold;
        if (style & fsItalic) f.LogFont.Italic = 1;
        if (style & fsUnderline) f.LogFont.Underline = 1;
        fonts_[size_t(type)] = f;
    }
}

QByteArray TPrnFonts::UserFontBytes() const
{
    QByteArray bytes(kUserFontCount * TPrnFont::kSize, '\0');
    for (int i = 0; i < kUserFontCount; ++i) fonts_[size_t(i)].WriteTo(bytes.data() + i * TPrnFont::kSize);
    return bytes;
}

void TPrnFonts::SetUserFontBytes(const QByteArray& bytes)
{
    // Shorter input leaves the whole table as it was, rather than half replaced.
    if (bytes.size() < kUserFontCount * TPrnFont::kSize) return;
    for (int i = 0; i < kUserFontCount; ++i) fonts_[size_t(i)].ReadFrom(bytes.constData() + i * TPrnFont::kSize);
    Derive();
}

// Measures that round to the same integer compare equal, such as heights 10.2 and 10.4.
bool TPrnFonts::operator==(const TPrnFonts& other) const
{
    for (int i = 0; i < kPrnFontCount; ++i)
        if (fonts_[size_t(i)].ToBytes() != other.fonts_[size_t(i)].ToBytes()) return false;
    return true;
}
