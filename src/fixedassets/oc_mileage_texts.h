/*
 * Supplies the Russian wording shown to the user as zero-terminated UTF-16 constants, many of them
 * fragments to be joined around a period, a card, a group or a department. Blanks and full stops
 * at the edge of a fragment belong to the finished sentence, so changing one edge means checking
 * the fragment that meets it. In the menu lists a line break ends an item. Some names are pointers
 * to texts of the two included headers, so an edit there changes the wording here too.
 * OCMileageMessage turns arrays and pointers alike into a QString.
 */
#pragma once
// The texts of the mileage table and of the register's amortisation and mileage commands,
// each kept once. The texts shared with the amortisation run and the dispatcher stay there.

#include "fixedassets/oc_am_run_texts.h"
#include "fixedassets/oc_dispatch_texts.h"

namespace OCMileageText {
// Opening the table and its operations.
inline constexpr char16_t TableCaption[] = u"Таблица пробегов";
// The head ends and the tail begins with a blank, so the period goes between them without blanks
// of its own.
inline constexpr char16_t NotEnteredHead[] = u"Информация о пробегах за ";
inline constexpr char16_t NotEnteredTail[] = u" не введена";
inline constexpr char16_t InputItems[] =
    u"Произвести заполнение таблицы для всех отделов.\nОткрыть форму и заполнить таблицу для выборочных отделов.\n";
inline constexpr char16_t ChoiceGroup[] = u"Что будем делать ?";
inline constexpr char16_t WaitSearch[] = u"Идет поиск карточек...";
inline constexpr char16_t WaitZero[] = u"Обнуление таблицы пробегов...";
inline constexpr char16_t WaitDelete[] = u"Удаление карточек из таблицы пробегов...";
inline constexpr char16_t WaitFill[] = u"Заполнение таблицы пробегов...";
inline constexpr char16_t DoneFill[] = u"Заполнение таблицы пробегов завершено.";
inline constexpr char16_t DoneSupplement[] = u"Дополнение таблицы пробегов завершено.";
inline constexpr char16_t DoneZero[] = u"Обнуление таблицы пробегов завершено.";
inline constexpr char16_t DoneDelete[] = u"Удаление карточек из таблицы пробегов завершено.";
// A fill in which some cards could not be written ends with this and their number.
inline constexpr char16_t DoneWithErrors[] = u"Заполнение таблицы пробегов завершено с ошибками: ";
inline constexpr char16_t NoPeriodField[] = u"В таблице учета пробегов не обнаружено поле 'PERIOD'";
inline constexpr char16_t NoMileageFields[] = u"В таблице учета пробегов нет полей пробега";
// A pointer, not an array: sizeof gives the size of the pointer here, so the length must come from
// the terminating zero.
inline constexpr const char16_t* NoCards = OCRunText::NoCards;
inline constexpr char16_t CardNotFound[] = u"Карточка основного средства не обнаружена.";
inline constexpr char16_t SelectRow[] = u"Выберите запись, для которой следует добавить пробег!";
inline constexpr char16_t WaitAdd[] = u"Добавление строки...";
inline constexpr char16_t ErrorHead[] = u"Произошла ошибка:\n";
// Stands between the inventory number and the error in a line of TOCMileageFillResult::Failures.
inline constexpr char16_t ProtocolSeparator[] = u": ";
inline constexpr char16_t ByDepartments[] = u" по отделам";

// The register's commands.
inline constexpr const char16_t* ReadOnly = OCDispatchText::ReadOnly;
inline constexpr const char16_t* OpenPeriodFirst = OCRunText::OpenPeriodFirst;
inline constexpr const char16_t* AmortCaption = OCRunText::CalcCaption;
// Head, period, middle, card and tail make one question. For all groups AskAllGroupsTail follows
// the period instead and already carries the question mark.
inline constexpr char16_t AskCardHead[] = u"Произвести расчет амортизации за ";
inline constexpr char16_t AskCardMiddle[] = u"\n для карточки ";
inline constexpr char16_t AskCardTail[] = u" ?";
// The line break here only folds the sentence; it does not separate menu items.
inline constexpr char16_t ChooseCard[] = u"Для расчета следует выбрать\nсуществующую карточку основного средства";
inline constexpr char16_t ChooseGroup[] = u"Для расчета следует выбрать\nгруппу основных средств";
inline constexpr char16_t AskAllGroupsTail[] = u" для всех групп основных средств ?";
inline constexpr char16_t AboutToCalc[] = u"Вы собираетесь произвести расчет амортизации за ";
inline constexpr char16_t AllGroupsItem[] = u"Произвести расчет для всех групп основных средств.\n";
// Left open for the card's number; ItemEnd then closes the item with the full stop and the line
// break that AllGroupsItem already contains.
inline constexpr char16_t CardItem[] = u"Произвести расчет для карточки ";
inline constexpr char16_t GroupAndSubItem[] = u"Произвести расчет для группы ";
inline constexpr char16_t GroupAndSubTail[] = u" и всех подгрупп.\n";
inline constexpr char16_t GroupOnlyItem[] = u"Произвести расчет только для группы ";
inline constexpr char16_t ForGroup[] = u" для группы ";
inline constexpr char16_t PopupGroupItems[] =
    u"Произвести расчет для всех подгрупп.\nПроизвести расчет только для текущей группы.\n";
inline constexpr char16_t ItemEnd[] = u".\n";

// The run by stored queries: the words of calculating and of deleting.
struct TNewAmortWords {
    // Before + Instrumental + OfAmort + OpenFirstTail gives "Перед расчетом амортизации период
    // необходимо открыть. " for CalcWords.
    const char16_t* Instrumental;  // "Перед ... период необходимо открыть."
    const char16_t* Genitive;      // "Вывести меню для ... амортизации."
    // Also follows DoItem: "Произвести " + "расчет" + ForCardItem gives "Произвести расчет
    // амортизации для карточки ".
    const char16_t* Accusative;    // "Произвести ... амортизации"
    const char16_t* Caption;       // "... амортизации"
};
// Filled by position in the order of the fields. All four have the same type, so swapped words
// still compile and only spoil the grammar.
inline constexpr TNewAmortWords CalcWords{u"расчетом", u"расчета", u"расчет", u"Расчет"};
inline constexpr TNewAmortWords DeleteWords{u"удалением", u"удаления", u"удаление", u"Удаление"};
inline constexpr char16_t Before[] = u"Перед ";
inline constexpr char16_t OpenFirstTail[] = u" период необходимо открыть. ";
inline constexpr char16_t OfAmort[] = u" амортизации";
inline constexpr char16_t AboutToDo[] = u"Вы собираетесь произвести ";
inline constexpr char16_t OfAmortFor[] = u" амортизации за ";
inline constexpr char16_t MenuItem[] = u"Вывести меню для ";
inline constexpr char16_t MenuItemTail[] = u" амортизации.\n";
inline constexpr char16_t DoItem[] = u"Произвести ";
// On a group node the card answer begins with a blank.
inline constexpr char16_t DoItemOnGroup[] = u" Произвести ";
inline constexpr char16_t ForCardItem[] = u" амортизации для карточки ";

// The mileage commands of the register.
inline constexpr char16_t ChooseCardToFill[] =
    u"Для заполнения следует выбрать\nсуществующую карточку основного средства";
inline constexpr char16_t FillCaption[] = u"Заполнение таблицы пробегов";
inline constexpr char16_t ChangeCaption[] = u"Изменение таблицы пробегов";
inline constexpr char16_t AboutToChangeRow[] = u"Вы собираетесь изменить запись для карточки ";
inline constexpr char16_t RowEnd[] = u".";
// The items match modes 0, 1 and 3 of ChangeCardMileageRow. Counted from zero, deletion is item 2
// but mode 3, so an item's position can't serve as the mode unchanged.
inline constexpr char16_t RowItems[] = u"Заново записать данные.\nОбнулить данные о пробегах\nУдалить запись из таблицы\n";
inline constexpr char16_t ChooseDepartment[] = u"Для расчета следует выбрать отдел";
inline constexpr const char16_t* AllDepartmentItems = OCDispatchText::RegulationItems;
// This text and the next three follow the order of TOCMileageMode, 0 to 3, and each ends with a
// blank for the department.
inline constexpr char16_t FillDepartment[] = u"Заполнить таблицу для отдела ";
inline constexpr char16_t ZeroDepartment[] = u"Обнулить таблицу для отдела ";
inline constexpr char16_t SupplementDepartment[] = u"Дополнить таблицу для отдела ";
inline constexpr char16_t DeleteDepartment[] = u"Удалить данные для отдела ";
inline constexpr const char16_t* AboutToChangeTable = OCDispatchText::RegulationPrompt;
}  // namespace OCMileageText

// Without a length fromUtf16 reads up to the terminating zero, so the text must have one. The
// characters are copied into a new QString on each call.
inline QString OCMileageMessage(const char16_t* text) { return QString::fromUtf16(text); }
