/*
 * Keeps fixed Russian wording as UTF-16 arrays in one namespace, grouped by the page that shows
 * it; there is no logic here. Being inline constexpr, each text is one object shared by the units
 * that include the header. Three forms occur: whole messages, messages with a %s placeholder for a
 * name, and openings or endings that a value has to be joined to. The spaces, tabs and line breaks
 * at the edges of the last kind are part of the text, so rewording must keep them.
 */
#pragma once
// The texts of the table description editor "Описание таблицы" that are no control captions
// (those are kept in TBLEDIT_CAPTIONS.TSV): its caption, buttons, questions and messages.

namespace TblEditText {
// The two trailing spaces keep a name put after the colon apart from the words before it.
inline constexpr char16_t Caption[] = u"Описание таблицы:  ";
inline constexpr char16_t BlankAlias[] = u"???";
inline constexpr char16_t DbGroup[] = u" Таблица в базе данных ";
inline constexpr char16_t ChooseBtn[] = u"Выбрать...";
inline constexpr char16_t CreateBtn[] = u"Создать таблицу";
inline constexpr char16_t LoadBtn[] = u"Загрузить данные...";
inline constexpr char16_t RestructBtn[] = u"Изменить структуру...";
inline constexpr char16_t DeleteBtn[] = u"Удалить таблицу";
inline constexpr char16_t NumFields[] = u"Полей в записи:";
inline constexpr char16_t NumIndexes[] = u"Индексов:";
inline constexpr char16_t OkBtn[] = u"OK";
inline constexpr char16_t CancelBtn[] = u"Отменить";
inline constexpr char16_t SaveBtn[] = u"Сохранить";
inline constexpr char16_t HelpBtn[] = u"Справка";
// Once the escapes are read this is a relative path with single backslashes, so the folder it
// leads to depends on the directory it is resolved against.
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t WarningCaption[] = u"Предупреждение!";
inline constexpr char16_t MessageCaption[] = u"Сообщение";
inline constexpr char16_t AttentionCaption[] = u"Внимание!";
inline constexpr char16_t WizardCaption[] = u"Мастер таблиц";

inline constexpr char16_t NoAlias[] = u"Не задан псевдоним таблицы!";
// The one %s, kept inside the quotes, takes the alias. A reworded text needs the same placeholder,
// as do UnknownDatabase and TableTaken.
inline constexpr char16_t AliasTaken[] = u"Псевдоним '%s' уже используется.\nВведите другое имя!";
inline constexpr char16_t NoDatabase[] = u"Не задана база данных";
inline constexpr char16_t UnknownDatabase[] = u"Неизвестная база данных '%s'";
// Saving with no server kind chosen would store 255.
inline constexpr char16_t NoServerKind[] = u"Не выбран тип СУБД";
inline constexpr char16_t StaleScript[] =
    u"В шаблоне таблицы имеется скрипт создания,\nне соответствующий описанию таблицы.\nОбновить скрипт?";
inline constexpr char16_t AskSave[] = u"Сохранить изменения?";
inline constexpr char16_t TableTaken[] = u"Таблица '%s' уже есть в базе.\nСоздать новую таблицу?";
inline constexpr char16_t InDatabase[] = u"База данных: ";
inline constexpr char16_t Created[] = u"Таблица успешно создана";
inline constexpr char16_t AskDrop[] = u"Удалить таблицу?";
inline constexpr char16_t Dropped[] = u"Таблица успешно удалена";
// There is no placeholder here: the trailing space is for a table name joined at the end.
inline constexpr char16_t CannotOpen[] = u"Не удалось открыть таблицу ";

// The field pages.
inline constexpr char16_t FieldErrorCaption[] = u"Ошибка!";
inline constexpr char16_t NoFieldName[] = u"Не задано имя поля в таблице";
inline constexpr char16_t BadFieldName[] = u"Неверное имя поля";
inline constexpr char16_t FieldNameTaken[] = u"Такое имя поля уже есть";
inline constexpr char16_t BadFieldAlias[] = u"Неверный псевдоним поля";
inline constexpr char16_t FieldAliasTaken[] = u"Такой псевдоним поля уже есть";
// Saving with no subtype chosen would store 255.
inline constexpr char16_t NoSubtype[] = u"Не выбран подтип поля";
// The adjacent literals join into one string at compile time, so a comma between them would break
// the declaration. The line break that ends a piece is what keeps its last line apart from the
// next piece.
inline constexpr char16_t NoDefault[] =
    u"Не задано значение по умолчанию для текущего поля.\n\nПустое значение по умолчанию можно задавать только,\n"
    u"если оно записывается в поле при любом изменении,\nи только для полей, допускающих пустые значения.\n\n"
    u"При добавлении новой записи все поля таблицы пусты\nи специальная настройка для их очистки не требуется";
// This text and the next two end in a space, to be followed by the name of the field's type.
inline constexpr char16_t DateDefaultKind[] = u"Текущая дата по умолчанию не может быть записана\nв поле с типом ";
inline constexpr char16_t UserDefaultKind[] = u"Имя пользователя по умолчанию не может быть записано\nв поле с типом ";
inline constexpr char16_t UniqueDefaultKind[] = u"Уникальное значение по умолчанию не может быть записано\nв поле с типом ";
inline constexpr char16_t NotLogical[] = u"Формула должна возвращать логический тип";
inline constexpr char16_t CheckCaption[] = u"Проверка формулы";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t AskDeleteField[] = u"Удалить поле?";
// The date radio of a character field and of a GUID field.
inline constexpr char16_t DefaultTime[] = u"время";
inline constexpr char16_t DefaultGuid[] = u"RGUID";
inline constexpr char16_t CheckHint[] = u"Проверить";
inline constexpr char16_t WizardHint[] = u"Конструктор";

// The look-up page.
inline constexpr char16_t BadGroupNumber[] = u"Неверный номер группы";
inline constexpr char16_t CaptionNotString[] = u"Формула должна возвращать строковый тип!";
// An ending rather than a message: the leading dash separates it from the text it is joined to.
inline constexpr char16_t UnknownCaption[] = u" - [???]";
inline constexpr char16_t QueryNotFound[] = u"Описание запроса не найдено";
// This text and the next end in two spaces, for a number to follow.
inline constexpr char16_t QueryParamsCount[] = u"Кол-во параметров в запросе -  ";
inline constexpr char16_t QueryMacrosCount[] = u"Кол-во макропараметров в запросе -  ";
inline constexpr char16_t GroupChoiceCaption[] = u"Выбор группы полей";
inline constexpr char16_t GroupSection[] = u"N группы и поле";
inline constexpr char16_t GroupFormSection[] = u"Табличная или запросная форма справочника";
// A tab parts the group number from its label, so this line reads as group 0. NewFieldGroup starts
// with the tab and needs its number put in front: 4 gives "4", the tab and the label.
inline constexpr char16_t NoFieldGroup[] = u"0\t[нет группы]";
inline constexpr char16_t NewFieldGroup[] = u"\t[новая группа]";

// The index page.
inline constexpr char16_t NoIndexName[] = u"Не задано имя индекса";
// An index name that the database would not take as it stands.
inline constexpr char16_t BadIndexName[] = u"Недопустимое имя индекса: ";
inline constexpr char16_t IndexNameTaken[] = u"Имя индекса уже используется!";
inline constexpr char16_t PrimaryTaken[] = u"Уже есть первичный индекс!";
inline constexpr char16_t AskDeleteIndex[] = u"Удалить описание индекса?";
inline constexpr char16_t IndexCreated[] = u"Индекс успешно создан.";
inline constexpr char16_t AllIndexesCreated[] = u"Все индексы успешно созданы.";
inline constexpr char16_t IndexKeyHint[] = u"Поля таблицы";
}  // namespace TblEditText
