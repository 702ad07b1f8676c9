#pragma once
// The register windows' tool buttons and pop-up items: the pressed code runs the operation
// of its table (the card of the row, the tax registers' procedures, duplication, the
// amortisation, mileage, revaluation and posting commands); a code no table claims goes to
// the register's named handlers, or is answered with a message.

#include <QList>
#include <QString>

class TTfCom;
class TTfInfo;
class TXTable;

// False, after "У Вас доступ к этой команде только для чтения", when the form only shows
// its table.
bool OCFormMayWrite(const TTfCom& com);

// The keys (by the field of `keyAlias`) of the rows the form's window marks, or of every row
// it shows when none is marked; `period` takes the first row's PERIOD when it is blank.
QList<qint32> WindowRowKeys(TTfCom& com, const char* keyAlias, QString& period);

// Opens the card of the form's current row (found by its COD in OC_NOM); a card that is not
// there is reported with the row's inventory number. Errors are shown, never raised.
void OpenCardOfRow(TXTable& table, TTfCom& com);

// The tax registers' procedures: "OC_RROC_CALC" and then the register's own ("OC_RROC" or
// "OC_RRTBP"), each in its call text with the settings read afresh; the register's forms are
// refreshed. A setting that cannot go into the text stops it before any procedure runs.
void RunRegisterCalcProcs(TTfCom& com, const QString& registerAlias);
// "OC_FRRI_CALC" for the act of the current row, then the forms of OC_FRRI are refreshed.
void RunFrriCalcProc(TTfCom& com, const QString& registerAlias);
// The two call texts of the tax registers and the act's (for the tests and the
// procedures' authors): raise as the runs above.
QString RegisterCalcCallText(bool first, const QString& registerAlias);
QString FrriCalcCallText(int actId);

// Copies the form's current card as many times as asked: each copy (card, movements, the
// additional and subordinate tables' rows) in one transaction of its own.
void DuplicateCard(TTfCom& com);

// The register's pop-up items for the form's window: OC_GROUP "Только группы из реестра";
// OC_AMORT the amortisation and posting items; OC_PROB the mileage items.
void AddOCPopupItems(TTfCom& com);
// The check mark of "Только группы из реестра": set, the table shows the register's groups
// (PRIZNAK=1) within whatever else filters it; removed, the rest of the filter stays.
void ToggleRegisterGroupsOnly(TTfCom& com, bool checked);

// The columns titled with "ВАЛ": titled with cfg_OCusd while cfg_OCUsOut is on, hidden
// otherwise; a column already hidden is left alone.
void ApplyCurrencyColumns(TTfInfo& info);
// The title of a currency column with the code in place of every "ВАЛ"; false (the column
// goes) while currency accounting is off. A title without "ВАЛ" is kept.
bool CurrencyColumnTitle(QString& title);

// Installs the register's buttons, pop-up items and currency columns into the register's
// steps and fills the named handlers' fallback.
void InstallOCRegisterButtons();
