/*
 * Holds the run's wording as UTF-16 arrays and turns one of them into a QString on request. Texts
 * named Head and Tail are halves of one sentence with room for a value between them, so the spaces
 * at their edges belong to the wording. Others carry numbered places such as %1 for counts.
 */
#pragma once
// The texts of the amortisation run of a period, each kept once.

#include <QString>

namespace OCRunText {
inline constexpr char16_t OpenPeriodFirst[] = u"Перед расчетом период необходимо открыть. ";
inline constexpr char16_t RowsFound[] = u"Обнаружены записи за данный период.\nПроизвести расчет заново?";
inline constexpr char16_t CalcCaption[] = u"Расчет амортизации";
inline constexpr char16_t NotCalculatedHead[] = u"Амортизация на ";
// The fourth letter of the last word is a Latin "c".
inline constexpr char16_t NotCalculatedTail[] = u" не рас\u0063читана";
// The prompt after the user chose to calculate a period with results again.
inline constexpr char16_t RecalculatedTail[] = u" будет рассчитана заново";
// Each item, the last one too, ends with a line break; an item added here has to keep that form.
inline constexpr char16_t CalcItems[] =
    u"Произвести расчет для всех групп.\nОткрыть форму и произвести расчет для выборочных групп.\n";
inline constexpr char16_t CalcGroup[] = u"Что будем делать ?";
inline constexpr char16_t ViewCaption[] = u"Просмотр данных";
inline constexpr char16_t ViewPrompt[] = u"Способ отображения данных";
inline constexpr char16_t ViewItems[] = u"В разрезе по отделам.\nВ разрезе по счетам амортизации.\n";
inline constexpr char16_t ViewGroup[] = u"Как будем смотреть?";
inline constexpr char16_t NoCards[] = u"Список карточек основных средств - пустой";
inline constexpr char16_t ProgressHead[] = u"Идет расчет амортизации на \n";
inline constexpr char16_t ProgressTail[] = u" ...";
// These three pieces frame a counter: 5, 20 and the number 0017 give "5 из 20 ( инв. номер 0017
// )".
inline constexpr char16_t CountOf[] = u" из ";
inline constexpr char16_t CountInv[] = u" ( инв. номер ";
inline constexpr char16_t CountEnd[] = u" )";
inline constexpr char16_t StopQuestion[] = u"Прервать расчет амортизации?";
inline constexpr char16_t FailedKind[] = u"Бухгалтерская";
inline constexpr char16_t CardFailed[] = u"Карточка не рассчитана: ";
inline constexpr char16_t Interrupted[] =
    u"Расчет прерван: рассчитано карточек %1 из %2. Период не отмечен как рассчитанный.";
inline constexpr char16_t FinishedWithErrors[] =
    u"Расчет завершен с ошибками: рассчитано карточек %1 из %2, не рассчитано %3 (см. протокол). Период не отмечен "
    u"как рассчитанный.";
// The places are numbered differently here: %1 is the number of failures in a row, and the
// calculated cards and the total move to %2 and %3.
inline constexpr char16_t TooManyFailures[] =
    u"Расчет остановлен после %1 ошибок подряд: рассчитано карточек %2 из %3 (см. протокол). Период не отмечен как "
    u"рассчитанный.";
inline constexpr char16_t TakeBackFailed[] =
    u"Не удалось отменить перенос амортизации по карточкам (см. протокол). Расчет не выполнен.";
inline constexpr char16_t TakeBackFailedLine[] = u"Перенос амортизации не отменен: ";
}  // namespace OCRunText

// The text is read up to its closing zero, so only a terminated array like those above may be
// passed.
inline QString OCRunMessage(const char16_t* text) { return QString::fromUtf16(text); }
