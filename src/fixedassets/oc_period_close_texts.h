/*
 * Holds the Russian wording for closing and opening a period as UTF-16 constants, with no logic.
 * Some texts are whole messages; others are fragments whose edge spaces and line breaks let them
 * join with a period name or another fragment. Texts with %1, %2 or %3 are templates, and those
 * numbers must survive any rewording. As inline constexpr arrays they can be included in many
 * source files without duplicate definitions.
 */
#pragma once
// Texts of closing and opening the current period.

namespace OCPeriodCloseText {
inline constexpr char16_t CloseCaption[] = u"Закрытие текущего периода";
inline constexpr char16_t NoRows[] =
    u"Не обнаружено записей за текущий период в таблице амортизации.\nПродолжить выполнение операции?";
// The leading line break puts the reason on its own line beneath a head such as CannotClose plus
// the period.
inline constexpr char16_t NotCalculated[] = u"\nТекущий период еще не расчитан";
inline constexpr char16_t PrevNotCalculated[] = u"\nПредыдущий период еще не расчитан";
inline constexpr char16_t PrevNotClosed[] = u"\nПредыдущий период еще не закрыт";
inline constexpr char16_t CannotClose[] = u"Невозможно закрыть период ";
inline constexpr char16_t AskClose[] = u"Закрыть расчетный период?";
inline constexpr char16_t AskNext[] = u"Перейти на следующий расчетный период?";
inline constexpr char16_t MovingOn[] = u"Переходим на следующий период ...";
// The period goes on the second line, and Ellipsis can end it.
inline constexpr char16_t Closing[] = u"Идет закрытие периода \n";
inline constexpr char16_t Ellipsis[] = u" ...";
inline constexpr char16_t CloseFailed[] = u"Произошла ошибка при закрытии периода:\n";
inline constexpr char16_t CloseProtocol[] = u"Протокол закрытия периода";
inline constexpr char16_t StopClose[] = u"Прервать закрытие периода?";
// A close cut short: the period is marked as a close begun until it is finished.
inline constexpr char16_t CloseBegunHead[] = u"Закрытие периода ";
// Continues CloseBegunHead after the period name, hence the leading space and lower case.
inline constexpr char16_t CloseBegunAsk[] =
    u" не было завершено: часть карточек уже закрыта.\nЗавершить закрытие периода?";
// %1 is the number of cards processed, %2 the total. The compiler joins the two literals, so the
// space ending the first must stay.
inline constexpr char16_t CloseStopped[] =
    u"Операция прервана пользователем: обработано карточек %1 из %2. Закрытие периода не завершено: "
    u"завершите его повторным закрытием периода.";
inline constexpr char16_t CloseNotFinished[] =
    u"Не все карточки обработаны: закрытие периода не завершено. Завершите его повторным закрытием периода.";

inline constexpr char16_t OpenCaption[] = u"Открытие текущего периода";
inline constexpr char16_t NotClosed[] = u"\nТекущий период еще не закрыт";
inline constexpr char16_t NextClosed[] = u"\nСледующий период уже закрыт";
inline constexpr char16_t CloseNotDone[] = u"\nЗакрытие периода не завершено: завершите его, закрыв период ещё раз";
inline constexpr char16_t CannotOpen[] = u"Невозможно открыть период ";
inline constexpr char16_t OnlyLastClosed[] = u"\nОткрыть можно только последний закрытый период";
// Joins OnlyLastClosed to the name of the period that may be opened.
inline constexpr char16_t LastClosedIs[] = u": ";
inline constexpr char16_t AskOpen[] = u"Открыть период ";
// Closes the question begun by AskOpen, with the period name between them.
inline constexpr char16_t AskSuffix[] = u" ?";
inline constexpr char16_t Opening[] = u"Идет открытие периода \n";
// The fourth letter of the last word is the Latin c.
inline constexpr char16_t NoMainRows[] = u"Похоже, что амортизация на %1 не расcчитана";
inline constexpr char16_t OpenProtocol[] = u"Протокол открытия периода";
inline constexpr char16_t Opened[] = u"Открытие периода прошло успешно";
inline constexpr char16_t NowCurrent[] = u"\nРасчетный период: ";
inline constexpr char16_t StopOpen[] = u"Прервать открытие периода?";

// The count label of the progress panel: "3 из 20 (инв. N 000041 )" while closing.
inline constexpr char16_t CountOf[] = u" из ";
inline constexpr char16_t CountInv[] = u" (инв. N ";
inline constexpr char16_t CountEnd[] = u" )";

// Lines of the protocols.
inline constexpr char16_t CardFailed[] = u"Карточка %1 (инв. N %2): %3";
// Lower case and without a full stop, so it can serve as %3 of CardFailed; %1 is the rejected date
// text.
inline constexpr char16_t BadDpost[] = u"дата поступления \"%1\" не является датой";
// Unlike CloseStopped, this tells the user the period is unchanged, so the two are not
// interchangeable.
inline constexpr char16_t Stopped[] = u"Операция прервана пользователем: обработано карточек %1 из %2. Период не изменен.";
inline constexpr char16_t NotMarked[] = u"Не все карточки обработаны: период не изменен.";
}  // namespace OCPeriodCloseText
