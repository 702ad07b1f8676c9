#pragma once
// The texts of the procedures' report class and of PrintReport, each kept here once.

namespace BPReportMsg {
inline constexpr char16_t Caption[] = u"Бизнес-процедура";
inline constexpr char16_t InReport[] = u"В отчете с псевдонимом ";
inline constexpr char16_t NoParameter[] = u" нет параметра ";
inline constexpr char16_t NoParameters[] = u" не найдены параметры: ";
inline constexpr char16_t Complex[] = u"Составные отчеты пока не поддерживаются";
// Ours: a report used before it was started.
inline constexpr char16_t NotStarted[] = u"Отчет не начат: сначала вызовите Start";
}  // namespace BPReportMsg
