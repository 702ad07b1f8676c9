/*
 * Holds the Russian texts of the query list window, its group and import dialogs and its audit
 * records as UTF-16 constants. Some are whole texts; others are pieces to be joined around a name
 * or a path, so their outer spaces, quotes and line breaks are part of the wording. Being inline
 * constexpr, each stays one object however many sources include it.
 */
#pragma once
// The texts of the query list window "Мастер запросов" and of its grouped list of a store.

namespace QueryListMsg {

inline constexpr char16_t Caption[] = u"Список запросов";
inline constexpr char16_t WizardCaption[] = u"Мастер запросов";
inline constexpr char16_t GroupLabel[] = u"Группа запросов:";
inline constexpr char16_t NameColumn[] = u"Псевдоним";
inline constexpr char16_t DescriptionColumn[] = u"Описание";
// Russian picks the noun's form by the number: 1 and 21 take this one, 2 to 4 and 22 the next, 5
// to 20 and 25 the third.
inline constexpr char16_t CountOne[] = u"%s шаблон";
inline constexpr char16_t CountFew[] = u"%s шаблона";
inline constexpr char16_t CountMany[] = u"%s шаблонов";

// The & marks the letter after it as the keyboard shortcut; OkButton, CancelButton and HelpButton2
// carry none.
inline constexpr char16_t ExitButton[] = u"&Выход";
inline constexpr char16_t HelpButton[] = u"&Справка";
inline constexpr char16_t OkButton[] = u"OK";
inline constexpr char16_t CancelButton[] = u"Отмена";
inline constexpr char16_t HelpButton2[] = u"Справка";
inline constexpr char16_t NewQuery[] = u"&Новый...";
inline constexpr char16_t NewFromCurrent[] = u"Новый из &текущего...";
inline constexpr char16_t Import[] = u"&Импорт описания...";
inline constexpr char16_t Delete[] = u"&Удалить";
inline constexpr char16_t Edit[] = u"&Редактировать...";
inline constexpr char16_t NewGroup[] = u"&Создать группу...";
inline constexpr char16_t EditGroup[] = u"Изменить &группу...";
inline constexpr char16_t DelGroup[] = u"У&далить группу";
inline constexpr char16_t Texts[] = u"Тексты...";
inline constexpr char16_t Compare[] = u"Сравнить списки...";

inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t AskDelete[] = u"Удалить запрос?";
// The quote opened here is closed by AskDeleteGroupEnd, so the group's name goes between the two.
inline constexpr char16_t AskDeleteGroupBegin[] = u"Удалить группу запросов \"";
inline constexpr char16_t AskDeleteGroupEnd[] = u"\" ?";
inline constexpr char16_t InGroupBegin[] = u"В группе \"";
// With group A and query B the three pieces read: В группе "A" уже есть запрос B !
inline constexpr char16_t InGroupMiddle[] = u"\" уже есть запрос ";
inline constexpr char16_t InGroupEnd[] = u" !";
inline constexpr char16_t BadFileBegin[] = u"Файл ";
inline constexpr char16_t BadFileEnd[] = u"\nявляется текущим в Мастере запросов";
inline constexpr char16_t CannotOpenFile[] = u"Не могу открыть файл \n";
inline constexpr char16_t NoQueriesInFile[] = u"\n\nФайл не содержит описания запросов.";
inline constexpr char16_t ImportAsk[] = u"Будут записаны запросы:\n\n";
inline constexpr char16_t CompareCaption[] = u"Сравнение файлов ";
inline constexpr char16_t CompareAnd[] = u" и ";
inline constexpr char16_t Absent[] = u" не существует";
inline constexpr char16_t CompareDone[] = u"Сравнение списков";
inline constexpr char16_t NoDifferences[] = u"Различий не выявлено";
inline constexpr char16_t CompareEnd[] = u"Просмотр закончен...";
inline constexpr char16_t AllQueries[] = u"Все запросы";
inline constexpr char16_t NotYet[] = u"Команда пока недоступна: ";

// The group dialog and the import dialog over a query store.
inline constexpr char16_t GroupsCaption[] = u"Редактирование группы запросов";
inline constexpr char16_t GroupsInGroup[] = u"Запросы, входящие в группу:";
inline constexpr char16_t GroupsAll[] = u"Все запросы:";
inline constexpr char16_t ImportCaption[] = u"Импорт шаблона запроса";
inline constexpr char16_t ImportList[] = u"Выберите запрос или группу запросов:";
inline constexpr char16_t ImportSelectAll[] = u"выделить все запросы в группе";
// Starts with a closing quote and ends with an opening one, so it fits only between two names
// whose outer quotes come from elsewhere.
inline constexpr char16_t ImportAskExists[] = u"\" уже существует запрос с именем \"";

// The audit log's texts.
inline constexpr char16_t AuditCreated[] = u"Создан запрос ";
// The audit texts end in a space so that the name can follow directly.
inline constexpr char16_t AuditChanged[] = u"Изменен запрос ";
inline constexpr char16_t AuditDeleted[] = u"Удален запрос ";
inline constexpr char16_t AuditGroupCreated[] = u"Создана группа запросов ";
inline constexpr char16_t AuditGroupChanged[] = u"Изменена группа запросов ";
inline constexpr char16_t AuditGroupDeleted[] = u"Удалена группа запросов ";

}  // namespace QueryListMsg
