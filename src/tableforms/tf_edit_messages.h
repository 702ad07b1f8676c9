/*
 * Keeps the designer's Russian texts, page names and help contexts as constants, with Text to turn
 * a UTF-16 one into a QString. The page arrays and TPage are tied together by position: the TPage
 * value that a check puts into its fault is also the index of that page in PageCaptions, PageNames
 * and HelpContexts.
 */
#pragma once
// The texts of the table-form designer "Табличная форма": its captions, pages, labels,
// buttons and the messages of its checks.

#include <QString>

namespace TfEditMsg {

inline constexpr char16_t Caption[] = u"Табличная форма";
inline constexpr char16_t CaptionPrefix[] = u"Табличная форма:  ";
inline constexpr char16_t NoTitle[] = u"???";
// DisplayTextOf writes this between alias and title. AliasOfDisplayText counts on its length of 4
// with "[" at the end, so a change here needs one there.
inline constexpr char16_t DisplayOpen[] = u" - [";
inline constexpr char16_t DisplayClose[] = u"]";

// The pages in their order.
inline constexpr const char16_t* PageCaptions[] = {
    u"Общие сведения", u"Колонки", u"Фильтр/поиск", u"Сортировки",
    u"Итоги",          u"Инструменты", u"Дерево групп", u"Версия",
};
// Follows the order of PageCaptions: index 6 is TfTreeSheet here and "Дерево групп" there.
inline constexpr const char* PageNames[] = {
    "TfSheet", "ColumnSheet", "CondSheet", "OrderSheet", "TotlSheet", "TfSpecSheet", "TfTreeSheet", "TfVerSheet",
};
// Counts from 0, so pgTools is 5 and pgTree is 6. A page that is added or moved needs the same
// change in the three arrays, or a fault would point to the wrong sheet.
enum TPage { pgGeneral, pgColumns, pgConds, pgOrders, pgTotals, pgTools, pgTree, pgVersion };

inline constexpr char16_t OkBtn[] = u"OK";
inline constexpr char16_t CancelBtn[] = u"Отменить";
inline constexpr char16_t SaveBtn[] = u"Сохранить";
inline constexpr char16_t HelpBtn[] = u"Справка";
inline constexpr char16_t TestBtn[] = u"Тест...";

// The general page.
inline constexpr char16_t TfAliasLabel[] = u"Псевдоним табл. формы:";
inline constexpr char16_t TfTitleLabel[] = u"Заголовок табл. формы:";
inline constexpr char16_t TblAliasLabel[] = u"Таблица базы данных:";
inline constexpr char16_t CanLookup[] = u"использование в качестве справочника";
inline constexpr char16_t KeyGroup[] = u" Ограничение таблицы по ключу ";
inline constexpr char16_t KeyFieldsLabel[] = u"Поля, составляющие ключ:";
inline constexpr char16_t KeyValuesLabel[] = u"Значения для полей:";
inline constexpr char16_t HideKeyColumns[] = u"не выводить колонки с ключевыми полями";
inline constexpr char16_t KeyPrefix[] = u"Проверка по префиксу:";
inline constexpr char16_t HelpIDLabel[] = u"Идентификатор справки:";
inline constexpr char16_t CalendarDateLabel[] = u"Поле с датой события:";
inline constexpr char16_t ScrFormBtn[] = u"Экранная форма...";
inline constexpr char16_t TblInfoBtn[] = u"Описание...";
inline constexpr char16_t PrtFormBtn[] = u"Печатные формы...";
inline constexpr char16_t RepFormBtn[] = u"Шаблоны отчетов...";
inline constexpr char16_t ChooserBtn[] = u"···";

// The version page.
inline constexpr char16_t VerBegLabel[] = u"Табличная форма используется, начиная с версии";
inline constexpr char16_t VerEndLabel[] = u"Табличная форма более не нужна начиная с версии";
inline constexpr char16_t OpisLabel[] = u"Краткая характеристика и история изменений:";

// The boxes.
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t WarningCaption[] = u"Предупреждение!";
inline constexpr char16_t InfoCaption[] = u"Сообщение";
inline constexpr char16_t QuestionCaption[] = u"Внимание!";
inline constexpr char16_t SaveNew[] = u"Сохранить описание формы?";
inline constexpr char16_t SaveChanged[] = u"Сохранить изменения формы?";

// The checks before saving.
inline constexpr char16_t NoAlias[] = u"Не задан псевдоним табличной формы!";
inline constexpr char16_t BadCalendarField[] = u"Неверно задано поле с датой события для календаря!";
inline constexpr char16_t NoTable[] = u"Не задана таблицы базы данных!";
// Used for an empty required field of the tree page, and for a key list whose first entry is
// blank.
inline constexpr char16_t NoFieldAlias[] = u"Псевдоним поля должен быть указан";
// Serves tree mode 1; the next text, with another word order, serves mode 2.
inline constexpr char16_t SameAliasesSelf[] = u"Полей с одинаковыми псевдонимами быть не должно";
inline constexpr char16_t SameAliasesSpec[] = u"Полей с одинаковыми псевдонимами не должно быть";
// Given for a blank entry after the first, as in "A;;B".
inline constexpr char16_t BadKeyList[] = u"Неверный список ключевых полей";
// Given when the table manager finds no entry for the group table.
inline constexpr char16_t BadGroupTable[] = u"Неверно задана таблица!";
inline constexpr char16_t NoDetailForm[] = u"Не указана подчиненная табличная форма";

// The help contexts by page; the columns page has its own for two sub-pages.
inline constexpr int HelpContexts[] = {18, 19, 23, 24, 25, 44, 46, 16};
// Kept outside HelpContexts, which has one number for each page and gives the columns page 19.
inline constexpr int HelpColumnView = 20;
inline constexpr int HelpColumnLink = 21;
inline constexpr char16_t HelpFile[] = u"..\\help\\Tramin2.hlp";

// Reads up to the terminating zero, so a text that is not a literal must end in one too.
inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace TfEditMsg
