#pragma once
// The 22 print fonts of a report, addressed by print font type: the seven the user chooses
// and the turned and styled variants derived from them. An entry is 80 bytes in the stores.

#include "platform/print/log_font.h"

#include <QByteArray>

#include <array>

enum TPrFontType : int {
    pfData = 0,            // "Данные"
    pfColTitles = 1,       // "Заголовки колонок"
    pfReportTitle = 2,     // "Шапка отчета"
    pfPageHeader = 3,      // "Заголовок страницы"
    pfPageFooter = 4,      // "Подвал страницы"
    pfReportFooter = 5,    // "Подвал отчета"
    pfTotals = 6,          // "Полосы итогов"
    pfColTitlesTurned = 7, // the column captions turned 90 degrees
    pfTotalsStyled = 8,    // 8..14: the total bands with the styles 1..7
    pfDataStyled = 15,     // 15..21: the data with the styles 1..7
};

inline constexpr int kPrnFontCount = 22;
inline constexpr int kUserFontCount = 7;

// Style bits of the derived fonts: 1 bold, 2 italic, 4 underline.
enum TFontStyleBit : int { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// One print font: point size, font record, type and the measures taken for the printer.
struct TPrnFont {
    static constexpr int kSize = 80;

    qint32 PointSize = 10;
    TLogFont LogFont;
    quint8 FontType = 0;
    std::array<char, 3> Unused{};
    // Measured for the printer (points): the height, the width of "0" less the overhang
    // and the text height. Stored as 32-bit integers.
    double Height = 0;
    double CharWidth = 0;
    double TextHeight = 0;

    QByteArray ToBytes() const;
    void WriteTo(char* data) const;
    void ReadFrom(const char* data);
    // The font the entry draws with.
    TDrawFont DrawFont() const { return DrawFontOf(LogFont, PointSize); }
};

class TPrnFonts {
public:
    TPrnFonts();

    // Raises "TPrnFonts[TPrFontType]: invalid index!" for a type the table does not hold.
    TPrnFont& operator[](TPrFontType type);
    const TPrnFont& operator[](TPrFontType type) const;
    // Raises "TPrnFonts[int]: invalid index!" outside 0..21.
    TPrnFont& At(int index);
    const TPrnFont& At(int index) const;

    // The defaults: Arial, 10 points, Cyrillic, bold column captions and total bands.
    void LoadDefaults();
    // Types 7 to 21 again from types 0, 1 and 6.
    void Derive();

    // The stored form of the user's fonts (types 0 to 6), 560 bytes.
    QByteArray UserFontBytes() const;
    // Takes the leading entries from at least 560 bytes, then derives the others.
    void SetUserFontBytes(const QByteArray& bytes);

    bool operator==(const TPrnFonts& other) const;

private:
    std::array<TPrnFont, kPrnFontCount> fonts_;
};

// The base type and style bits of a derived type (7 to 21); false for types 0 to 6.
bool DerivedFontOf(int type, int& base, int& style);
