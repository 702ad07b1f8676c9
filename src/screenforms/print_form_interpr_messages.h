/*
 * Holds the interpreter's Russian wording as zero-terminated UTF-16 constants and turns one into a
 * QString on request.
 */
#pragma once
// The user texts of the print-form interpreter, kept once each.

#include <QString>

namespace PrintFormText {
inline constexpr char16_t WordOnly[] = u"Здесь допустима печать только шаблонов документов (.docx)";
inline constexpr char16_t OpenError[] = u"Ошибка открытия шаблона!";
inline constexpr char16_t JobTitle[] = u"Трамин SQL - ";
inline constexpr char16_t WordNotYet[] = u"Команда пока недоступна: печать шаблонов документов .docx";
inline constexpr char16_t RowConst[] = u"СТРОКА";
inline constexpr char16_t RowsConst[] = u"СТРОК";
// Ends in a blank, as the tail begins with a colon, so the element's designation fits between the
// two.
inline constexpr char16_t BadParentHead[] = u"Элемент ";
inline constexpr char16_t BadParentTail[] = u": неверный номер родителя, элемент помещен на форму";
}  // namespace PrintFormText

// fromUtf16 gets no length here, so the text must end in a zero.
inline QString PrintFormMessage(const char16_t* text) { return QString::fromUtf16(text); }
