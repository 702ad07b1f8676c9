#pragma once
// The routine clean-up of a register: every document of the current row's type dated before
// the boundary its storage term gives goes, with its goods section, the table of its format
// and its subordinate tables marked for deletion. An administrator's command: one transaction
// of the register's database under the deletion lock of the type; documents that single
// deletion refuses (posted, executed orders, in a book, warehouse) are left and counted.

#include "common/mdate.h"

#include <QString>

class TXTable;

namespace ReeCleanupText {
inline constexpr char16_t Wait[] = u"Регламентная чистка реестра документов";
inline constexpr char16_t AskHead[] = u"Будут удалены все документы, дата которых\nменьше, чем ";
inline constexpr char16_t AskTail[] = u". Вы согласны?";
inline constexpr char16_t Done[] = u"Регламентная чистка завершена.\n";
inline constexpr char16_t DeletedOne[] = u"Удален %s документ.";
inline constexpr char16_t DeletedFew[] = u"Удалено %s документа.";
inline constexpr char16_t DeletedMany[] = u"Удалено %s документов.";
inline constexpr char16_t NoneFound[] = u"Документов для удаления не найдено";
inline constexpr char16_t Warehouse[] = u" или они имеют отношение к складу";
inline constexpr char16_t Left[] = u"Оставлено документов: ";
inline constexpr char16_t WaitMovies[] = u"Удаление товарного раздела";
inline constexpr char16_t WaitCust[] = u"Удаление пошлин";
inline constexpr char16_t WaitUd[] = u"Удаление наценок";
inline constexpr char16_t WaitTempM[] = u"Чистка товарного раздела";
inline constexpr char16_t WaitEt[] = u"Удаление этапов договоров";
inline constexpr char16_t WaitAvot[] = u"Чистка таблицы в документе";
inline constexpr char16_t WaitPrikaz[] = u"Чистка перечня работников";
inline constexpr char16_t WaitAkt[] = u"Чистка таблиц дебиторов и кредиторов";
inline constexpr char16_t WaitDocs[] = u"Удаление документов из таблицы ";
inline constexpr char16_t NegativeTerm[] = u"Срок хранения документов не может быть отрицательным";
inline constexpr char16_t AuditCaption[] = u"Регламентная чистка";
inline constexpr char16_t AuditText[] = u"Таблица %1, тип документа %2: удалено документов %3 с датой до %4, оставлено %5";
}  // namespace ReeCleanupText

// The date `months` months earlier, on the same day of the month; a negative count raises.
TMDate DecMonths(const TMDate& date, int months);
// The first day of the accounting period before the current one.
TMDate PrevPeriodBegDate();
// Calendar months from the month of the earlier date to that of the later one.
int MonthsBetween(const TMDate& a, const TMDate& b);
// The boundary of a storage term: never the current or the previous period.
TMDate RoutineCleanupBoundary(int storageMonths);

// The clean-up for the register's table; it tells its result and its errors itself.
void RegisterRoutineCleanup(TXTable& table);
