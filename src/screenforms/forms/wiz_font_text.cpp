/*
 * Writes a font as one line of twelve fields separated by semicolons and reads such a line back
 * field by field into a font.
 */
#include "screenforms/forms/wiz_font_text.h"

#include "platform/base/sysutils.h"

#include <QStringList>

namespace {

constexpr int kFieldCount = 12;
constexpr int kMaxNameLength = 31;

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void FontFromText(const QString& text, TWizFont& font)
{
    if (text.trimmed().isEmpty()) return;
    QString rest = text;
    for (int field = 0; field < kFieldCount; ++field) {
        const qsizetype semi = rest.indexOf(u';');
        const QString value = semi < 0 ? rest : rest.left(semi);
        // Without a semicolon rest stays as it is, so every later field reads it again: the text
        // "5" gives colour 5, size 5, all four styles on, character set 5 and the family "5".
        if (semi >= 0) rest = rest.mid(semi + 1);
        switch (field) {
        case 0: font.Color = StrToInt(value); break;
        case 1: {
            const int size = StrToInt(value);
            // Qt reports -1 for a font sized in pixels; such a stored size leaves the present one.
            if (size > 0) font.Font.setPointSize(size);
            break;
        }
        case 2: font.Font.setBold(StrToInt(value) != 0); break;
        case 3: font.Font.setItalic(StrToInt(value) != 0); break;
        case 4: font.Font.setUnderline(StrToInt(value) != 0); break;
        case 5: font.Font.setStrikeOut(StrToInt(value) != 0); break;
        case 6: font.CharSet = StrToInt(value); break;
        case 11: font.Font.setFamily(value.left(kMaxNameLength)); break;
        default: break;
        }
    }
}

QString FontToText(const TWizFont& font)
{
    QStringList fields;
    // The four empty strings fill fields 7 to 10, which puts the family at 11, where FontFromText
    // takes it.
    fields << QString::number(font.Color) << QString::number(font.Font.pointSize()) << Flag(font.Font.bold())
           << Flag(font.Font.italic()) << Flag(font.Font.underline()) << Flag(font.Font.strikeOut())
           << QString::number(font.CharSet) << QString() << QString() << QString() << QString() << font.Font.family();
    return fields.join(u';');
}
