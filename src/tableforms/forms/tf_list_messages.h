/*
 * Holds the visible texts of the list window as UTF-16 constants, inline so that the sources
 * including this header share one definition of each; an ampersand marks the mnemonic letter of a
 * button, and %1 and %2 are places to be filled in.
 */
#pragma once
// The texts of the list of table-form descriptions "Мастер табличных форм".

namespace TfListText {
inline constexpr char16_t Caption[] = u"Мастер табличных форм";
inline constexpr char16_t AliasSection[] = u"Псевдоним";
inline constexpr char16_t TitleSection[] = u"Описание";
inline constexpr char16_t TableSection[] = u"Таблица";
// The mnemonic letters of these buttons differ (Н, т, Р, У, И, В, С, О). Qt moves the focus
// instead of clicking when two visible buttons share a letter, so a new text needs a free one.
inline constexpr char16_t NewBtn[] = u"&Новая форма...";
inline constexpr char16_t NewFromBtn[] = u"Новая из &текущей...";
inline constexpr char16_t ChngBtn[] = u"&Редактировать...";
inline constexpr char16_t ViewBtn[] = u"Просмотр...";
inline constexpr char16_t DelBtn[] = u"&Удалить шаблон";
inline constexpr char16_t ImportBtn[] = u"&Импорт шаблона...";
inline constexpr char16_t CompBtn[] = u"Сравнить описания";
inline constexpr char16_t CompDBtn[] = u"Сравнить разные";
inline constexpr char16_t CompLBtn[] = u"Сравнить списки";
inline constexpr char16_t TblManBtn[] = u"Мастер таблиц...";
inline constexpr char16_t ExitBtn[] = u"&Выход";
inline constexpr char16_t HelpBtn[] = u"&Справка";
inline constexpr char16_t OpenBtn[] = u"&Открыть форму";
inline constexpr char16_t OkBtn[] = u"OK";
inline constexpr char16_t CancelBtn[] = u"Отмена";
inline constexpr char16_t HelpBtn2[] = u"Справка";

inline constexpr char16_t OpenTitle[] = u"Выбор файла с шаблонами табличных форм";
inline constexpr char16_t OpenFileName[] = u"Tfman";
inline constexpr char16_t OpenExt[] = u"DAT";
// Description and pattern are separated by a bar. A Qt file dialog expects another form, with the
// patterns in brackets and two semicolons between filters.
inline constexpr char16_t OpenFilter[] = u"(*.dat)|*.dat";
inline constexpr char16_t MessageCaption[] = u"Сообщение";

inline constexpr char16_t DeleteQuestion[] = u"Удалить шаблон?";
inline constexpr char16_t DeleteCaption[] = u"Внимание!";

// Our own: the confirmation of an import, with what the descriptions run in its details.
inline constexpr char16_t ImportQuestion[] =
    u"Импортировать описания табличных форм (%1) из файла\n%2?\n\nТексты процедур, программ кнопок, SQL и фильтров,\n"
    u"которые будут выполняться у всех пользователей, показаны в подробностях.";
inline constexpr char16_t DetailsBtn[] = u"Подробности...";
inline constexpr char16_t Yes[] = u"Да";
inline constexpr char16_t No[] = u"Нет";

inline constexpr char16_t ListsCaption[] = u"Сравнение списков";
// The space at the end is part of the text, so that a name can be joined straight after it.
inline constexpr char16_t NewForm[] = u"Новая форма: ";
inline constexpr char16_t AskImport[] = u"Будем импортировать?";
inline constexpr char16_t NoDifferences[] = u"Различий не выявлено";
inline constexpr char16_t Finished[] = u"Просмотр закончен...";

}  // namespace TfListText
