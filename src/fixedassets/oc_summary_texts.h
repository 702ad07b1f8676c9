/*
 * Holds the Russian texts of the summary commands as UTF-16 constants, together with a few
 * identifiers used as keys. Several texts are halves of a message, so their blanks and line breaks
 * at the ends are part of the wording.
 */
#pragma once
// The texts of the register's summary commands and of the amortisation summary.

namespace OCSummaryText {
inline constexpr char16_t NoClosedPeriods[] = u"Закрытые периоды не обнаружены";
inline constexpr char16_t AmortSummary[] = u"Свод по амортизации";
inline constexpr char16_t ConsolidatedTurnover[] = u"Сводная оборотная ведомость";
// BuildSvodOborVed also passes this text to PrintSvodOborVed.
inline constexpr char16_t AmortTotals[] = u"Итоговые данные по амортизации";
inline constexpr char16_t MaterialReport[] = u"Материальный отчет";
inline constexpr char16_t DefaultConditions[] = u"+---";
// A key and not a shown text, so it must not be translated or respelled.
inline constexpr char16_t ConditionsKey[] = u"cfg_OCASvod";

// Ends in a blank, and the suffix begins with one, so whatever is put between them stands apart.
inline constexpr char16_t Building[] = u"Формирование свода по таблице амортизации за ";
inline constexpr char16_t BuildingSuffix[] = u" ...";
inline constexpr char16_t DeletingOld[] = u"Удаление старых данных...";
inline constexpr char16_t Writing[] = u"Запись данных...";
// Ends ready for a number to be appended.
inline constexpr char16_t WritingCount[] = u"Запись данных...  Записей : ";
inline constexpr char16_t NoAccountRows[] =
    u"Не обнаружено записей в таблице расчета амортизации\n(по счетам) за данный период";
// The closing line break puts an appended error text on its own line.
inline constexpr char16_t BuildFailed[] = u"Произошла ошибка при построении свода по амортизации:\n";
inline constexpr char16_t NoField[] = u"Нет поля ";
inline constexpr char16_t PeriodBusy[] =
    u"Свод по амортизации за этот период сейчас строит другой пользователь.\nПовторите построение позже.";

inline constexpr char16_t MatPeriodBusy[] =
    u"Материальный отчет за этот период сейчас собирает другой пользователь.\nПовторите построение позже.";
inline constexpr char16_t MatCollecting[] = u"Собираем данные для материального отчета...";
inline constexpr char16_t MatPrinting[] = u"Формируется отчет...";
inline constexpr char16_t MatFailed[] = u"Произошла ошибка при построении отчета:\n";
inline constexpr char16_t MatBuildError[] = u"Ошибка при построении отчета";
inline constexpr char16_t NoQuery[] = u"Отсутствует описание запроса ";
// This and the next two end in a blank, ready for a code or name.
inline constexpr char16_t ByOtdel[] = u"по отделу ";
inline constexpr char16_t ByGroup[] = u"по группе ";
inline constexpr char16_t ByMol[] = u"по МОЛ ";
inline constexpr char16_t AllOnBalance[] = u"по всем объектам, принятым на баланс";
inline constexpr char16_t AllInService[] = u"по всем объектам, введенным в эксплуатацию";
// Identifiers like the key above: each must keep its exact spelling, blanks and dot included.
inline constexpr char16_t MatScript1[] = u"Для отчетов ОС.OC_U_REP_MAT_1";
inline constexpr char16_t MatScript2[] = u"Для отчетов ОС.OC_U_REP_MAT_2";
inline constexpr char16_t MatScript3[] = u"Для отчетов ОС.OC_U_REP_MAT_3";
// The colon and blank at the end leave room for the command's name.
inline constexpr char16_t NotAvailable[] = u"Команда пока недоступна: ";
}  // namespace OCSummaryText
