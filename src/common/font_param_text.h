#pragma once
// The text form in which a font is kept as a configuration parameter: one style digit
// ("0" plain, "1" bold, "2" italic, "3" bold italic), the font name, ";" and the size in
// points, so a bold 10-point "Arial" reads "1Arial;10".

#include <QString>

struct TFontText {
    QString Name;
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
};

QString FontParamText(const TFontText& font);
// Applies the text to `font`: false, and `font` unchanged, for an empty text. Any other text
// sets bold and italic from its first character; the name (at most 31 characters) and the
// size (8 when it is no number) only when ";" stands after the second character.
bool ParseFontParamText(const QString& text, TFontText& font);
