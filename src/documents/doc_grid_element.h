#pragma once
// What a grid element of a document screen form does beyond the grid itself: the rules of a
// new row in the three sub-tables that hang on a stored parent (contract stages, advance-report
// lines, extra bank accounts), the contract's payment totals kept after its stages change, the
// period of postings a balance document shows, and the document commands its menu offers by
// the type the grid's register table is restricted to.
//
// The payment totals: a stage of ET (rouble contracts, G_DOG) or ETV (currency contracts,
// G_DOGV) posted or deleted recomputes its contract: OPLATA the sum of the stages' OPLATA_ET,
// OPLATA_V the sum of OPLATA_EV, NA_DATU their latest NA_DATU (NULL without one). The update
// runs in the transaction of the post or the delete it follows, so that neither stands without
// the other; a deleted stage recomputes its own contract, also when it was the last row shown.
// Tables whose descriptions carry no payment fields are left as they are.

#include <QDate>
#include <QString>

#include <functional>

class TDataSet;
class TRestrictInfo;
class TTblInfo;
class TXTable;

namespace DocGridText {
inline constexpr char16_t StageNoNumber[] = u"Сначала укажите номер договора";
inline constexpr char16_t StageNotSaved[] = u"Сначала сохраните договор в реестре";
inline constexpr char16_t AdvanceNoNumber[] = u"Сначала укажите номер документа";
inline constexpr char16_t AdvanceNotSaved[] = u"Сначала сохраните документ в реестре";
inline constexpr char16_t AccountNoCode[] = u"Сначала укажите код партнера";
inline constexpr char16_t AccountNotSaved[] = u"Сначала сохраните карточку партнера";
inline constexpr char16_t BadPeriod[] = u"Период документа должен быть задан в виде ГГГГММ: ";
inline constexpr char16_t OplataControl[] = u"Контроль взаиморасчетов...";
inline constexpr char16_t OplataUncontrol[] = u"Снять с контроля...";
inline constexpr char16_t OplataJournal[] = u"Просмотр журнала...";
inline constexpr char16_t Post[] = u"Проводка в ЖХО";
inline constexpr char16_t DeletePosting[] = u"Удалить проводку из ЖХО";
inline constexpr char16_t Books[] = u"Книги продаж и покупок";
inline constexpr char16_t Refresh[] = u"Обновить таблицу";
}  // namespace DocGridText

// New rows of ET, AVOT_M and DOP_ACC: the parent's number (code) must be given and stored in
// its table, else the row is refused with the rule's message.
void StageNewRecord(TDataSet& table);
void AdvanceLineNewRecord(TDataSet& table);
void ExtraAccountNewRecord(TDataSet& table);
// The new-row rule of the table alias, empty for other tables.
std::function<void(TDataSet&)> NewRowRuleOf(const QString& tableAlias);

// After a row of ET or ETV was posted: its contract's totals, then the open forms of G_DOG
// (G_DOGV) and of the table's own alias are refreshed. Other tables: their forms only.
void RecalcContractPayments(TDataSet& table);
// The contract's totals from its stages now in the table (ET or ETV); false when the tables
// carry no payment fields. Errors of the statements pass on.
bool RecalcContractTotals(TXTable& stages, qint32 contractId);
// Makes the stage table keep its contracts' totals: its posts run in one transaction with
// their after-post handlers, and a deleted stage's contract is recomputed inside the delete.
void KeepContractPayments(TXTable& stages);

// The postings a balance document of `beg` and `end` ("yyyymm") shows: from the first day of
// beg's month to the last day of end's month; a blank end is beg's month, or, in a quarterly
// set-up, the month 62 days after the first day. Raises when beg or end is no "yyyymm".
void BalancePeriodDates(const QString& beg, const QString& end, bool quarterly, QDate& from, QDate& to);

// The document commands of a register grid by the type its key restriction names.
struct TGridDocCommands {
    bool Settlements = false;
    bool Posting = false;
    bool Books = false;
};
TGridDocCommands GridDocCommands(const TTblInfo& gridTable, const TRestrictInfo& restriction);

// Enters the current document of a register table into the sales and purchase books; empty
// unless a module sets it.
std::function<void(TXTable& table, bool ask)>& SalesBooksHook();
