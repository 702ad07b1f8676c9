#pragma once
// A font as the report layout names it: face, size in points, style and turn. Sizes and
// positions of everything drawn for reports are points (1/72 inch), kept as doubles.

#include <QString>

#include <cstddef>

struct TDrawFont {
    QString Face;
    double Size = 10;      // the em height, points
    int Weight = 400;      // 400 regular, 700 bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Escapement = 0;    // tenths of a degree, counter-clockwise (900: turned upward)
    int CharSet = 1;

    bool Bold() const { return Weight >= 600; }
    bool operator==(const TDrawFont&) const = default;
};

size_t qHash(const TDrawFont& font, size_t seed = 0);
