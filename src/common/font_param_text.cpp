#include "common/font_param_text.h"

QString FontParamText(const TFontText& font)
{
    const int style = (font.Bold ? 1 : 0) | (font.Italic ? 2 : 0);
    return QString::number(style) + font.Name + u';' + QString::number(font.Size);
}

bool ParseFontParamText(const QString& text, TFontText& font)
{
    if (text.isEmpty()) return false;
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon >= 2) {
        font.Name = text.mid(1, semicolon - 1).left(31);
        bool ok = false;
        const int size = text.mid(semicolon + 1).trimmed().toInt(&ok);
        font.Size = ok && size > 0 ? size : 8;
    }
    const int style = text.at(0).isDigit() ? text.at(0).digitValue() : 0;
    font.Bold = (style & 1) != 0;
    font.Italic = (style & 2) != 0;
    return true;
}
