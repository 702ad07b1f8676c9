#pragma once
// The chart of accounts PLAN_CH as a table form: sections of PLAN_RAZ, the analytic kinds of
// each account, the numbering of a new sub-account, and the guard that keeps an account in
// use (in the journal or with balances) from being changed or deleted. The start-up
// registration also attaches the account mnemonics MNEMCHET (mnem_chet.h).

#include "tableforms/temp_cargo.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TField;
class TTfCom;
class TXTable;
class TXTransaction;

// The cargo of one chart window: the local copy of the table and the account as it was
// before the CH cell was edited.
class TPlan_CH_Cargo : public TTempCargo {
public:
    QString OldAccount;
    // The account whose empty balance rows go with the post of the row being edited.
    QString PendingRemoval;
    void DoLookupFormCreate(TTfCom& com);
};

// The one handler object of the chart's windows.
class TPlan_ch {
public:
    // The account for which a change of analytics was last accepted, or found to have no
    // postings.
    QString ConfirmedAccount;

    void DoInit(TTfCom& com);
    void DoNewRecord(TDataSet& table);
    void DoFieldValidate(TField& field);
    void DoFieldChange(TField& field);
    void DoCallLookup(TField& field);
    void DoRowChanged(TTfCom& com);
    void DoBeforeDelete(TDataSet& table);
    // The deletion of an account is written under the lock every journal write takes first:
    // the account is looked at again there, and its row goes with its empty balance rows in
    // one transaction, so a posting with the account and its deletion are never both stored.
    // Installs the steps on the chart's table: around a local copy's delete on the server, or
    // in the table's own deletion transaction.
    void GuardDeletions(TXTable& table);
    void DoBeforePost(TDataSet& table);
    // After a post or a deletion: the empty balance rows of the account the row freed.
    void DoAfterWrite(TDataSet& table);
    void ForgetFreedAccount() { freedAccount_.clear(); }
    void DoBeforeEditCell(TTfCom& com);
    void DoDestroy(TTfCom& com);
    // False when the change of the analytic-code field is to be refused; no field: a look-up.
    bool ConfirmAnalyticsChange(TXTable& table, const QString& alias, TField* field);

private:
    // Takes the journal writers' lock in `transaction` and refuses an account in use.
    void CheckDeletionInLock(TXTable& table, TXTransaction& transaction);
    QString freedAccount_;
};

TPlan_ch& PlanCh();

// The window layer's steps, installed at start-up: the grid's cell editor switched on or off
// around a value written into a field (no field: the current one).
struct TPlanChSteps {
    std::function<void(TDataSet* table, bool on, TField* field)> EditorMode;
    std::function<void(TField& field)> ChooseMnemonic;
    // The reference books and the registers above this folder: the book's cargo of the
    // chart's form, the register's field change and look-up of the other fields, and the
    // book's own buttons.
    std::function<void(TTfCom& com, TTempCargo* cargo)> AttachBookCargo;
    std::function<void(TField& field)> RegisterFieldChange;
    std::function<void(TField& field)> RegisterCallLookup;
    std::function<void(TTfCom& com, const QString& id)> BookButtonClick;
};
TPlanChSteps& PlanChSteps();

// The account a new row with the typed CH gets among the existing accounts: the prefix (up
// to the first "/", at least three characters) and the next number after the largest
// numbered sub-account, padded to the widest; never one of the existing accounts.
QString NextSubAccount(const QString& typed, const QStringList& existing);

// The name of the first place where the account is in use ("ЖХО", "таблице сальдо", ...);
// empty when it is free. Every balance table is examined, whatever the account's kind.
QString FindAccountUse(const QString& account, bool hasAnalytics, bool currency);
// The account's balance rows, all of whose balances are zero or NULL, removed from SALDO,
// SALDO_V and ANAL_SAL; the open forms of a table that lost rows are refreshed.
void RemoveEmptyBalanceRows(const QString& account);

// Start-up: the components of PLAN_CH and MNEMCHET, registered with the table-form manager.
// A second call does nothing.
void RegisterPlanChForms();
// Start-up of the window layer: the steps of TPlanChSteps (accounting/forms).
void InstallPlanChForms();
