/*
 * Keeps Russian interface texts as zero-terminated UTF-16 arrays, which a user turns into a
 * QString with QString::fromUtf16 at the point of use. Being inline constexpr, they can be
 * included in several source files and still have one definition each. Not all of them belong to
 * one window: the load dialog takes HelpFile from here too, so changing that path changes its help
 * as well.
 */
#pragma once
// The texts of the table list "Мастер таблиц баз данных" and of its import and comparisons.

namespace TblListText {
inline constexpr char16_t Caption[] = u"Мастер таблиц баз данных";
inline constexpr char16_t AliasSection[] = u"Псевдоним";
inline constexpr char16_t CaptionSection[] = u"Описание";
inline constexpr char16_t TypeSection[] = u"Тип";
inline constexpr char16_t DatabaseSection[] = u"База данных";
inline constexpr char16_t DbmsSection[] = u"СУБД";
// The letter after & becomes the Alt shortcut of a Qt button. The marked letters of these buttons
// all differ (Н, т, И, У, Р, П, В, С); a repeated one would be ambiguous, and Qt would then not
// simply click the button.
inline constexpr char16_t NewBtn[] = u"&Новое описание...";
inline constexpr char16_t NewFromBtn[] = u"Новое из &текущего...";
inline constexpr char16_t ImportBtn[] = u"&Импорт описания...";
inline constexpr char16_t DelBtn[] = u"&Удалить описание";
inline constexpr char16_t ChngBtn[] = u"&Редактировать...";
inline constexpr char16_t ViewBtn[] = u"Просмотр...";
inline constexpr char16_t CompBtn[] = u"Сравнить описания";
inline constexpr char16_t CompDBtn[] = u"Сравнить разные";
inline constexpr char16_t CompLBtn[] = u"Сравнить списки";
inline constexpr char16_t AlBtn[] = u"&Псевдонимы БД";
inline constexpr char16_t ExitBtn[] = u"&Выход";
inline constexpr char16_t HelpBtn[] = u"&Справка";
inline constexpr char16_t OkBtn[] = u"OK";
inline constexpr char16_t CancelBtn[] = u"Отмена";
inline constexpr char16_t HelpBtn2[] = u"Справка";
inline constexpr char16_t TypeItem[] = u"Тип таблицы";
inline constexpr char16_t DatabaseItem[] = u"База данных";
inline constexpr char16_t DriverItem[] = u"Драйвер БД";
inline constexpr char16_t Selected[] = u"     Выделено: ";
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

inline constexpr char16_t DeleteQuestion[] = u"Удалить описание?";
inline constexpr char16_t DeleteCaption[] = u"Внимание!";

inline constexpr char16_t OpenTitle[] = u"Выбор файла с описаниями таблиц";
inline constexpr char16_t OpenFileName[] = u"Tblman";
inline constexpr char16_t OpenExt[] = u"DAT";
inline constexpr char16_t OpenFilter[] = u"(*.dat)|*.dat";
inline constexpr char16_t MessageCaption[] = u"Сообщение";

inline constexpr char16_t ListsCaption[] = u"Сравнение списков";
inline constexpr char16_t NewDescription[] = u"Новое описание: ";
inline constexpr char16_t AskImport[] = u"Будем импортировать?";
inline constexpr char16_t NoDifferences[] = u"Различий не выявлено";
inline constexpr char16_t Finished[] = u"Просмотр закончен...";
}  // namespace TblListText
