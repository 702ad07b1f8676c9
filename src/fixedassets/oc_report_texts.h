/*
 * Supplies fixed UTF-16 texts to report code: error messages, and title fragments that are joined
 * around values such as dates and codes. The constants have no logic and share no state.
 */
#pragma once
// The texts of the fixed-asset reports' conditions and context records, each kept once.

namespace OCReportText {
inline constexpr char16_t BuildError[] = u"Ошибка при построении отчета";
inline constexpr char16_t BadCode[] = u"Недопустимый код в условии отбора: ";

// The report parameters of the movement report and the object list.
inline constexpr char16_t RepParBadDate[] = u"Неверная дата: ";
// Ends with a line break, so the details of the error start on a line of their own.
inline constexpr char16_t RepParBuildError[] = u"Произошла ошибка при построении отчета:\n";
// The file, the line and what is wrong there.
inline constexpr char16_t RepParDamaged[] = u"Повреждена таблица параметров отчетов %1, строка %2: %3";
// The count stands in the text itself; it changes by hand if the number of parameter sets changes.
inline constexpr char16_t RepParShort[] = u"нет всех 30 наборов параметров";
inline constexpr char16_t RepParNoEntry[] = u"Внутренняя ошибка: нет набора параметров отчета %1";
// The trailing blank separates the text from the field name put after it.
inline constexpr char16_t RepParNoField[] = u"Нет описания поля ";
inline constexpr char16_t RepParPutInUseWithDisposed[] = u" ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ ";
inline constexpr char16_t RepParWholeList[] = u" ПО ВСЕМУ СПИСКУ, ВКЛЮЧАЯ ПОСТУПИВШИЕ И ВЫБЫВШИЕ ";
inline constexpr char16_t RepParPutInUse[] = u" ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ ";
inline constexpr char16_t RepParDisposed[] = u" ВЫБЫВШИХ ИЗ ЭКСПЛУАТАЦИИ ";
// Joined with the next constant around two dates; the blanks at both ends keep words and dates
// apart.
inline constexpr char16_t RepParPeriodFrom[] = u" за период с ";
inline constexpr char16_t RepParPeriodTo[] = u" по ";
inline constexpr char16_t RepParTitleWhole[] = u" по всему предприятию ";
inline constexpr char16_t RepParTitleOper[] = u" по операции ";
inline constexpr char16_t RepParTitleCredit[] = u" по кредитовому счету ";
// Has no preposition of its own, unlike its neighbours, so it reads as the continuation of a
// phrase begun before it.
inline constexpr char16_t RepParTitleDebit[] = u" дебетовому счету ";
inline constexpr char16_t RepParTitleOtdel[] = u" по отделу ";
inline constexpr char16_t RepParTitleAmort[] = u" по шифру амортизации ";
inline constexpr char16_t RepParTitleGroup[] = u" по группе ОС ";
inline constexpr char16_t RepParTitleAccount[] = u" по счету учета ОС ";
inline constexpr char16_t RepParTitleCosts[] = u" по счету затрат ОС ";
}  // namespace OCReportText
