#pragma once
// The text form in which the form wizards store a font property: twelve fields separated by
// ";" - colour, size in points, bold, italic, underline, strike-out, character set, four empty
// fields and the name; a bold black 10-point Arial of character set 204 reads
// "0;10;1;0;0;0;204;;;;;Arial".

#include <QFont>
#include <QString>

// A font as the wizards keep it: Qt's font with the Windows colour value (negative for
// system colours) and the character set.
struct TWizFont {
    QFont Font;
    qint32 Color = 0;
    int CharSet = 1;
};

// A blank text leaves the font unchanged. A field that is no integer where one is read
// raises the conversion error; the fields before it stay applied. On a text of fewer fields
// the fields after the last ";" all read the remaining text.
void FontFromText(const QString& text, TWizFont& font);
QString FontToText(const TWizFont& font);
