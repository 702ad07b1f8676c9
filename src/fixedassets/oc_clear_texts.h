/*
 * Message parts for the clearing command, which joins them around the name of the period; the
 * leading and trailing spaces and line breaks are part of the joining.
 */
#pragma once
// Texts of clearing a period's results.

namespace OCClearText {
inline constexpr char16_t Caption[] = u"Очистка текущего периода";
// Starts with a line break because it follows CannotClear and the period's name in one message.
inline constexpr char16_t NotCalculated[] = u"\nТекущий период еще не рассчитан";
inline constexpr char16_t AlreadyClosed[] = u"\nТекущий период уже закрыт";
inline constexpr char16_t CannotClear[] = u"Невозможно очистить данные за ";
inline constexpr char16_t AskClear[] = u"Очистить данные за ";
inline constexpr char16_t AskSuffix[] = u" ?";
// One choice per line, and the order matters: ClearPeriod acts on the answers 0 and 1 by their
// position.
inline constexpr char16_t Choices[] =
    u"Перейти к предыдущему периоду и открыть его.\nПерейти к предыдущему периоду и не открывать его.\nНе изменять расчетный период\n";
inline constexpr char16_t ChoiceGroup[] = u"Выберите один из вариантов";
inline constexpr char16_t Deleting[] = u"Идет удаление данных за ";
inline constexpr char16_t DeletingSuffix[] = u" ...";
inline constexpr char16_t AskJournal[] =
    u" Операции амортизации, за удаляемый период,были проведены в ЖХО. Удалить проведенные операции из ЖХО?";
inline constexpr char16_t JournalCaption[] = u" Очистка амортизации ";
inline constexpr char16_t NotDoneCaption[] = u" Очистка после амортизации ";
inline constexpr char16_t NotDone[] = u" Операция не была произведена.";
inline constexpr char16_t NoJournal[] = u"Удаление проводок из ЖХО пока недоступно";
}  // namespace OCClearText
