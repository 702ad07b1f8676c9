#pragma once
// The texts of the card-by-card build of the consolidated turnover statement.

namespace OCSvodBuildText {
inline constexpr char16_t CardsPassed[] = u"Пройдено карточек ";
inline constexpr char16_t CardsPassedSuffix[] = u" ...";
// The change codes and operation types the card's value and movements are read by.
inline constexpr char16_t ChangeMonthly[] = u"ТМЕС";
inline constexpr char16_t ChangeMonthlyTs[] = u"Т/СМЕС";
inline constexpr char16_t ChangeNextMonth[] = u"СМЕС";
inline constexpr char16_t Revaluation[] = u"ПЕРЕОЦ";
inline constexpr char16_t Receipt[] = u"ПОСТ";
inline constexpr char16_t Disposal[] = u"ВЫБ";

inline constexpr char16_t ProtocolCaption[] = u"Сводная оборотная ведомость";
inline constexpr char16_t Card[] = u"Карточка инв. № ";
inline constexpr char16_t CardSeparator[] = u": ";
inline constexpr char16_t RolledBack[] =
    u"Ведомость не построена, данные периода остались прежними.";
inline constexpr char16_t Lost[] = u"Нет строки ведомости для ";
inline constexpr char16_t LostAmounts[] =
    u": не учтено маска %1, стоимость %2 / %3, износ %4 / %5, амортизация %6, с начала года %7";
inline constexpr char16_t PeriodBusy[] =
    u"Сводную оборотную ведомость за этот период сейчас строит другой пользователь.\nПовторите построение позже.";
}  // namespace OCSvodBuildText
