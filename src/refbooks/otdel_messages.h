/*
 * Supplies the department checks and the validity-date selection with their wording, as inline
 * UTF-16 constants that the including units share. Many entries are fragments rather than
 * sentences: the code joins them with codes, numbers, dates or a table's own words, so leading and
 * trailing spaces, colons and line breaks belong to the layout and must survive a rewording.
 * Findings that can concern one department or several have a separate singular and plural form,
 * and the row check picks between them by the number of codes it collected.
 */
#pragma once
// The texts of the department book: its row checks, the check of the rows that name a
// department, the selection by validity date and the dates of the rows that name one.

namespace OtdMsg {

// The row's own period, its superior, its subordinates and its official number.
inline constexpr char16_t EndBeforeStart[] = u"дата упразднения не должна быть меньше даты создания";
// The trimmed code of the superior is appended directly, so the closing space has to stay.
inline constexpr char16_t SuperiorConflict[] =
    u"срок действия выходит за рамки срока действия\nвышестоящего подразделения с кодом ";
// The form for two or more subordinates; their codes follow, joined with a comma and a space.
inline constexpr char16_t SubordinatesHead[] =
    u"за пределы срока действия текущего подразделения\nвыходят сроки действия подчиненных подразделений\nсо следующими кодами: ";
// The form for exactly one subordinate: its code goes between this text and SubordinateTail, which
// therefore starts with a line break and not with a space.
inline constexpr char16_t SubordinateHead[] = u"срок действия подчиненного подразделения с кодом ";
inline constexpr char16_t SubordinateTail[] = u"\nвыходит за пределы срока действия текущего подразделения";
// The number goes between this and NumbersTail, and two or more department codes follow the tail.
inline constexpr char16_t NumbersHead[] = u"тот же официальный номер ";
inline constexpr char16_t NumbersTail[] = u" имеют\nодновременно действующие подразделения\nсо следующими кодами: ";
// Used for a single duplicate: number 12 held by department 0305 ends the message with "номером
// 12: код 0305".
inline constexpr char16_t NumberHead[] = u"имеется другое одновременно действующее подразделение\nс тем же официальным номером ";
inline constexpr char16_t NumberCode[] = u": код ";

// The rows that name a department.
inline constexpr char16_t CheckingDates[] = u"Проверка сроков действия...";
inline constexpr char16_t PreparingDelete[] = u"Подготовка к удалению...";
// Completed by the PlaceText of the examined table, as is DatesConflict; a colon is added when
// rows are listed below the heading.
inline constexpr char16_t Mentioned[] = u"Подразделение упомянуто ";
inline constexpr char16_t DatesConflict[] = u"Конфликт сроков действия ";
inline constexpr char16_t DocTypeCode[] = u"Код типа документа: ";
inline constexpr char16_t DocName[] = u"Название документа: ";
inline constexpr char16_t DocNumber[] = u"Номер документа: ";
inline constexpr char16_t DocDate[] = u"Дата документа: ";
// Stands in the protocol for a date column without a value, and for a missing creation date in the
// date line.
inline constexpr char16_t Empty[] = u"(пусто)";
inline constexpr char16_t CheckFailed[] = u"Ошибка при проверке по таблице ";
inline constexpr char16_t DeleteForbidden[] = u"Удаление подразделения не допускается";
inline constexpr char16_t DeleteProtocol[] = u"Протокол удаления отдела";
inline constexpr char16_t DatesProtocol[] = u"Протокол проверки сроков действия";
// With DateLineEnd this makes up the date line of the protocol; the second half is added just when
// the department has an abolition date.
inline constexpr char16_t DateLineStart[] = u" создания - ";
inline constexpr char16_t DateLineEnd[] = u", упразднения - ";

// The selection by validity date.
inline constexpr char16_t LimitParam[] = u"cfg_OtdLimit";
inline constexpr char16_t LimitCaption[] = u"Режим отбора по срокам действия";
inline constexpr char16_t DateParam[] = u"cfg_OtdDate";
inline constexpr char16_t DateCaption[] = u"Дата для отбора в режиме на дату";
inline constexpr char16_t FilterName[] = u"Отбор по сроку действия";
inline constexpr char16_t FilterKey[] = u"OtdelDateFilter";
inline constexpr char16_t ModeCaption[] = u"Режим отбора подразделений";
inline constexpr char16_t ModeGroup[] = u" Какие подразделения будем показывать? ";
// Six choices, one to a line. The line break closing the first literal keeps the third and fourth
// apart once the literals are merged, and the fourth says "the same, plus", so it must stay right
// after the third.
inline constexpr char16_t ModeItems[] =
    u"все подразделения без ограничений\nкроме закрытых несколько месяцев назад\nтолько действующие в расчетном месяце\n"
    u"то же, плюс открытые позже по времени\nтолько действующие на заданную дату\nтолько действующие на текущую дату";
inline constexpr char16_t MonthsPrompt[] = u"Укажите, в течение скольких месяцев закрытые подразделения видны в справочнике";
inline constexpr char16_t MonthsLabel[] = u"Число месяцев";
inline constexpr char16_t MonthsTooFew[] = u"Число месяцев должно быть больше 0";
inline constexpr char16_t DatePrompt[] = u"Укажите дату, по состоянию на которую должны быть видны подразделения в справочнике";
inline constexpr char16_t DateLabel[] = u"Дата";
inline constexpr char16_t ValidIn[] = u"подразделения, действовавшие в ";
// The ending months take in Russian after "в" (январе, марте, мае); the genitive names below do
// not fit there unchanged.
inline constexpr char16_t MonthEnding[] = u"е ";
inline constexpr char16_t YearWord[] = u" года";
inline constexpr char16_t ClosedBefore[] = u"кроме подразделений, закрытых ранее ";
inline constexpr char16_t ValidOn[] = u"подразделения, действовавшие на ";
inline constexpr char16_t StartFirst[] = u"Сначала укажите дату ";
inline constexpr char16_t ChoiceCaption[] = u"Выбор подразделения";
inline constexpr char16_t ModeButton[] = u"SET_REGIM";
// The names of the months in the genitive, lower case.
inline constexpr const char16_t* GenitiveMonths[12] = {u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
                                                       u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};

// The dates of the rows that name a department.
inline constexpr char16_t DateBeforeCode[] = u"Прежде чем указывать код подразделения,\nвведите дату ";
inline constexpr char16_t EmptyDateWithCode[] = u"Если указан код подразделения, нельзя\nвводить пустую дату ";
// Starts with a space and ends with a line break, so that it can follow a name directly and
// PeriodOfCode can open the next line.
inline constexpr char16_t OutOfPeriod[] = u" выходит за пределы\n";
inline constexpr char16_t PeriodOfCode[] = u"срока действия подразделения с кодом ";

}  // namespace OtdMsg
