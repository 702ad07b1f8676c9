/*
 * Keeps the wording of messages, questions and wait captions as UTF-16 constants that the action
 * code turns into a QString where it shows them. Some are whole sentences; others are beginnings
 * to which the caller appends a title, a form name, an alias or an error's text, so their closing
 * space or line break belongs to the text. Being inline, the constants can be included from
 * several sources without a second definition.
 */
#pragma once
// The texts of the field actions of the asset card, act and operation forms, each kept once.

namespace OCActionText {
inline constexpr char16_t NoSubTablesField[] = u"В таблице групп должно быть поле с псевдонимом 'SUB_TABLES'";
inline constexpr char16_t NoComplectField[] = u"В таблице групп должно быть поле с псевдонимом 'COMPLECT_GROUP'";
inline constexpr char16_t NoCodField[] = u"В таблице групп должно быть поле с псевдонимом 'COD'";
inline constexpr char16_t CannotOpenTable[] = u"Не могу открыть таблицу!";  // string table 5010
// The application's title is appended after the closing space.
inline constexpr char16_t NoButtonHandling[] = u"Для этой кнопки не предусмотрена обработка\nв задаче ";
inline constexpr char16_t CannotOpenScreenForm[] = u"Не могу открыть экранную форму...";
inline constexpr char16_t CannotOpenPrintForm[] = u"Не могу открыть печатную форму ";
// A form name for the print interpreter and not a message: changing or translating it makes the
// loading fail.
inline constexpr char16_t CardNaPrintForm[] = u"OC_CARD_NA";
inline constexpr char16_t NoTableForm[] = u"Не найти табличную форму";
inline constexpr char16_t TransferQuestion[] = u"Перенести данные из документа?";
// The line break at the end puts the failure's own message on the next line.
inline constexpr char16_t TransferToCardError[] = u"Произошла ошибка при переносе данных в карточку.\n";
inline constexpr char16_t TransferFromCardError[] = u"Произошла ошибка при переносе данных из карточки.\n";
inline constexpr char16_t AskOperType[] = u"Укажите, пожалуйста, тип операции!";
inline constexpr char16_t SaveOperationFirst[] = u"Сначала сохраните операцию в карточке";
inline constexpr char16_t NoActId[] = u"Не могу определить идентификатор данного документа!";
inline constexpr char16_t ActOfAnotherCard[] = u"Указанный акт уже закреплен за другим основным средством!";
inline constexpr char16_t GroupMismatch[] = u"Группа ОС в акте и в карточке не совпадает!";
inline constexpr char16_t NoFormHelp[] = u"Для данной формы операция не предусмотрена!";
inline constexpr char16_t ReadOnly[] = u"У Вас доступ к этой команде только для чтения";
// The alias of the query that was not found is appended.
inline constexpr char16_t NoQuery[] = u"Нет запроса с псевдонимом ";
// The wait messages of a transfer from an act.
inline constexpr char16_t Transferring[] = u"Перенос данных из документа";
inline constexpr char16_t ActToCard[] = u"Получение данных из акта для карточки ОС";
inline constexpr char16_t ActToMove[] = u"Получение данных из акта для карточки операции движения";
// The card's statements: the button's place, the query and the title before the number.
inline constexpr char16_t AmortStatement[] = u"Амортизационная ведомость для карточки : ";
// The inventory text of the place INW follows the colon; a form without that place shows the title
// as it stands.
inline constexpr char16_t RevalStatement[] = u"Ведомость переоценки для карточки : ";
inline constexpr char16_t TaxStatement[] = u"Налоговая ведомость для карточки : ";
}  // namespace OCActionText
