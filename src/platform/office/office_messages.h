/*
 * Holds the message templates as UTF-16 constants and turns them into QString, filling the
 * numbered places on the way. Messages nest: a reason is built first and then passed as the second
 * argument of an outer text, such as ConvertFailed. The number of arguments at a call has to match
 * the places in the template, which the compiler does not check.
 */
#pragma once
// The office layer's own user texts, kept once each; %1, %2 are filled in.

#include <QString>

namespace OfficeText {
// A document that cannot be read: the file's name, then the reason.
inline constexpr char16_t Damaged[] = u"Документ .docx поврежден: %1 (%2)";
inline constexpr char16_t CannotOpen[] = u"Не удалось открыть документ: %1 (%2)";
inline constexpr char16_t CannotWrite[] = u"Не удалось записать документ: %1 (%2)";
inline constexpr char16_t UnknownPicture[] = u"Неизвестный формат рисунка";

// The reasons.
inline constexpr char16_t ReasonNotZip[] = u"файл не является архивом zip";
inline constexpr char16_t ReasonZip[] = u"архив не читается: %1";
inline constexpr char16_t ReasonNoDocument[] = u"нет части word/document.xml";
inline constexpr char16_t ReasonEntries[] = u"в архиве более %1 частей";
inline constexpr char16_t ReasonUnpacked[] = u"распакованные части больше %1 байт";
inline constexpr char16_t ReasonRatio[] = u"часть %1 сжата более чем в %2 раз";
inline constexpr char16_t ReasonXml[] = u"часть %1 не разбирается: %2";
inline constexpr char16_t ReasonDepth[] = u"вложенность элементов части %1 глубже %2";
inline constexpr char16_t ReasonFieldEnd[] = u"у поля формы нет конца";
inline constexpr char16_t ReasonNoFile[] = u"файла нет";
inline constexpr char16_t ReasonTempFile[] = u"не удалось создать временный файл в папке документа";
inline constexpr char16_t ReasonReplace[] = u"не удалось заменить файл";
inline constexpr char16_t ReasonLibrary[] = u"ошибка архива: %1";
inline constexpr char16_t ReasonBadChar[] = u"в части %1 недопустимый символ (байт %2)";

// Operations on the document.
inline constexpr char16_t FieldGone[] = u"Поле формы уже удалено из документа";
inline constexpr char16_t FieldSpan[] = u"Поле формы занимает несколько абзацев в разных местах документа";
inline constexpr char16_t NoTable[] = u"Нет таблицы";
inline constexpr char16_t RowOutside[] = u"Нет строки %1 в таблице из %2 строк";
inline constexpr char16_t SectionOutside[] = u"Нет раздела %1 в документе из %2 разделов";
inline constexpr char16_t NoParagraph[] = u"Нет абзаца";
// Takes columns first, then rows. The limit of 63 is written into the text itself, so it has to
// change together with the check it describes.
inline constexpr char16_t TableSize[] = u"Таблица не может иметь %1 колонок и %2 строк (колонок от 1 до 63)";
inline constexpr char16_t BookmarkName[] = u"Недопустимое имя закладки: \"%1\"";

// The converter.
inline constexpr char16_t NoProgram[] = u"Не найдена программа для документов .docx";
// The second place is in seconds, as in the converter's time-out, not in the milliseconds that
// QProcess takes.
inline constexpr char16_t Timeout[] = u"Преобразование документа %1 не закончилось за %2 с";
inline constexpr char16_t ConvertFailed[] = u"Не удалось преобразовать документ %1 (%2)";
inline constexpr char16_t ReasonNoSource[] = u"файла нет";
inline constexpr char16_t ReasonNoResult[] = u"программа не создала документ";
// With exit code 77 this becomes "программа закончилась с кодом 77", which then fills %2 of
// ConvertFailed.
inline constexpr char16_t ReasonExit[] = u"программа закончилась с кодом %1";
inline constexpr char16_t ReasonStart[] = u"программа не запускается";
inline constexpr char16_t ReasonWorkFolder[] = u"не удалось создать рабочую папку";
}  // namespace OfficeText

// Reads up to the terminating zero, so the text must be a terminated literal. Any %1 in it stays
// visible to the user.
inline QString OfficeMessage(const char16_t* text) { return QString::fromUtf16(text); }
inline QString OfficeMessage(const char16_t* text, const QString& a) { return QString::fromUtf16(text).arg(a); }
// Both places are filled in one pass, so a percent sign in the first value is left alone. With two
// chained calls a file named a%2.doc would have the reason put into its name as well.
inline QString OfficeMessage(const char16_t* text, const QString& a, const QString& b)
{
    return QString::fromUtf16(text).arg(a, b);
}
