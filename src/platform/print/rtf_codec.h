#pragma once
// The RTF of a field's rich text and of the notebook. The writer writes a plain subset; the
// reader takes that subset from any writer: the font table (with character sets) and the
// colour table, \'xx in the font's code page, \uN with its fallback, the character formats
// (\b \i \ul \strike \fs \f \cf \highlight \cb \protect), alignment and indents (\ql \qc \qr
// \qj \li \ri \fi), \par and \pard, and the bullet group. Unknown control words are skipped,
// unknown destinations dropped as whole groups.

#include "platform/print/rich_text.h"

#include <QByteArray>
#include <QString>

// The bounds of the reader: beyond them the text is refused as damaged.
struct TRtfLimits {
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
    static constexpr int MaxDepth = 64;
    static constexpr int MaxChars = 200000;
    static constexpr int MaxWordLength = 32;
    static constexpr int MaxFonts = 1024;
    static constexpr int MaxColors = 1024;
};

// Reads the text. A text that does not begin with "{\rtf" is plain text (UTF-8, else code
// page 1251). On damaged input answers false with "Текст RTF поврежден" in `error` and leaves
// `text` as it was. A group left open at the end closes quietly.
bool ReadRtf(const QByteArray& bytes, TRichText& text, QString* error = nullptr);
QByteArray WriteRtf(const TRichText& text);
