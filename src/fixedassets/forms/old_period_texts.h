#pragma once
// Texts of the closed and calculated periods window.

namespace OldPeriodText {
inline constexpr char16_t Caption[] = u"Закрытые и рассчитанные периоды";
inline constexpr char16_t PeriodHeader[] = u"Период";
// The fourth letter is a Latin "c", as the users have always seen it.
inline constexpr char16_t CalcHeader[] = u"Расcчитан";
inline constexpr char16_t Closed[] = u"Закрыт";
inline constexpr char16_t Open[] = u"Открыт";
inline constexpr char16_t Choose[] = u"Выбрать";
inline constexpr char16_t Cancel[] = u"Отмена";
inline constexpr char16_t Delete[] = u"Удалить";
inline constexpr char16_t DeleteCaption[] = u"Удаление данных";
inline constexpr char16_t AskDeletePrefix[] = u"Вы действительно хотите удалить информацию\n за ";
inline constexpr char16_t FromAmortSummary[] = u" из свода по амортизации?";
inline constexpr char16_t FromTurnoverSummary[] = u" из сводной оборотной ведомости?";
inline constexpr char16_t Deleting[] = u"Удаление данных ...";
inline constexpr char16_t DeleteFailed[] = u"Ошибка при удалении данных.";
}  // namespace OldPeriodText
