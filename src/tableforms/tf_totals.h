#pragma once
// The computation of a table form's totals over its table: by one server query, or record by
// record over the table itself; and the text of the results for a file. The extended table
// keeps one copy of the totals per filter mode (0 none, 1 the form's filter, 2 the totals
// filter) and the mode in use.

#include <QString>
#include <QStringList>

class TCondGroup;
class TTotal;
class TTotals;
class TXTable;

namespace TotalsText {
inline constexpr char16_t WindowCaption[] = u"Быстрый подсчет итогов";
inline constexpr char16_t SqlErrorCaption[] = u"Ошибка при выполнении SQL-запроса";
inline constexpr char16_t FormulaErrorCaption[] = u"Ошибка: ";
inline constexpr char16_t FormulaLine[] = u"Формула:  ";
inline constexpr char16_t PositionLine[] = u"Позиция ошибки:  ";
inline constexpr char16_t OtherErrorCaption[] = u"Error!";
inline constexpr char16_t NoData[] = u"(Данных нет)";
inline constexpr char16_t FontParam[] = u"TOTL_FONT";
inline constexpr char16_t FontCaption[] = u"Шрифт для результатов подсчета итогов";
inline constexpr char16_t SchemeNode[] = u"TOTALS_FILTER\\";
}  // namespace TotalsText

// Whether the totals of the table are summed record by record: the description asks for it,
// the table is a local copy not yet mirroring the server, or a code filter filters locally.
bool TotalsNeedLoop(const TXTable& table);
// The conditions of a filter mode: none, the table's filter or its totals filter.
const TCondGroup* TotalsConditions(TXTable& table, int mode);

// Both fill the values and NoData of `totals`. A failure is shown and answered false: an
// SQL error leaves the totals as they were, a formula error leaves them marked as holding no
// data (the sums were cut short and are not totals).
bool CalcTotalsBySQL(TTotals& totals, TXTable& table, const TCondGroup* conds);
bool CalcTotalsByLoop(TTotals& totals, TXTable& table, const TCondGroup* conds);
// The copy of the table's current mode, by the computation the table needs.
bool CalcCurrentTotals(TXTable& table);

// The value of a total in its masks (positive;negative;zero).
QString TotalValueText(const TTotal& total);
// The results as lines of a text file: captions padded to the longest, values right-aligned.
QStringList TotalsFileLines(const TTotals& totals);
