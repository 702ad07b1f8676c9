#pragma once
// The texts of the fixed-asset reports' conditions and context records, each kept once.

namespace OCReportText {
inline constexpr char16_t BuildError[] = u"Ошибка при построении отчета";
inline constexpr char16_t BadCode[] = u"Недопустимый код в условии отбора: ";
}  // namespace OCReportText
