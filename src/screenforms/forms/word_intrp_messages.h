#pragma once
// The texts of the window "Формирование документа", each kept once.

#include <QString>

namespace WordIntrpText {
inline constexpr char16_t Caption[] = u"Формирование документа";
inline constexpr char16_t Print[] = u"Печать...";
inline constexpr char16_t Preview[] = u"Просмотр";
inline constexpr char16_t Edit[] = u"Правка";
inline constexpr char16_t PageSetup[] = u"Настройка...";
inline constexpr char16_t Stop[] = u"Стоп";
inline constexpr char16_t Close[] = u"Закрыть";
inline constexpr char16_t Information[] = u"Информация";
inline constexpr char16_t Status[] = u"Статус:";
inline constexpr char16_t TemplateName[] = u"Имя файла-шаблона:";
inline constexpr char16_t DocumentName[] = u"Имя файла документа:";
inline constexpr char16_t Formed[] = u"Документ сформирован";
inline constexpr char16_t Errors[] = u"Встречено ошибок: ";
inline constexpr char16_t AskStop[] = u"Прервать формирование?";
inline constexpr char16_t AskSave[] = u"Сохранить изменения в документе?";
// The preview of the filled document: its caption before the form's name.
inline constexpr char16_t PreviewCaption[] = u"Просмотр документа: ";
// A print job the printer did not take, after "Ошибка печати!".
inline constexpr char16_t PrinterRefused[] = u"принтер не принял задание";
inline constexpr char16_t NoPages[] = u"в документе нет страниц";
inline constexpr char16_t PdfUnreadable[] = u"не удалось прочитать документ для печати";
}  // namespace WordIntrpText

inline QString WordIntrpMsg(const char16_t* text) { return QString::fromUtf16(text); }
