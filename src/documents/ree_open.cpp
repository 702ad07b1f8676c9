/*
 * Opens the screen form of a table's document while two guards hold the state that the opening may
 * change: the register's open flag and the form names. The plus action appends a row and then asks
 * the register component for the same opening. An error in opening the form is shown to the user,
 * while a refused new row is passed on to the caller.
 */
#include "documents/ree_open.h"

#include "common/app_exception.h"
#include "documents/doc_open.h"
#include "documents/ree_handlers.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/xtable.h"

namespace {

// The names an opening may change, put back when it ends.
class TKeptFormNames {
public:
    // Keeps a reference to the info and copies of its names, so the info must outlive the guard.
    explicit TKeptFormNames(TTfInfo& info)
        : info_(info), screen_(info.ScrForm), prints_(info.PrtForms), reports_(info.RepTemplates)
    {
    }
    ~TKeptFormNames()
    {
        info_.ScrForm = screen_;
        info_.PrtForms = prints_;
        info_.RepTemplates = reports_;
    }
    TKeptFormNames(const TKeptFormNames&) = delete;
    TKeptFormNames& operator=(const TKeptFormNames&) = delete;

private:
    TTfInfo& info_;
    QString screen_, prints_, reports_;
};

class TScrFormOpenFlag {
public:
    // A null cargo is accepted, because tables that are not registers have none.
    explicit TScrFormOpenFlag(TReeCargo* cargo) : cargo_(cargo)
    {
        if (cargo_) cargo_->ScrFormOpen = 1;
    }
    ~TScrFormOpenFlag()
    {
        if (cargo_) cargo_->ScrFormOpen = 0;
    }
    TScrFormOpenFlag(const TScrFormOpenFlag&) = delete;
    TScrFormOpenFlag& operator=(const TScrFormOpenFlag&) = delete;

private:
    TReeCargo* cargo_;
};

}  // namespace

void ReeOpenDocument(TTfInfo& info, TXTable& table, TReeCargo* cargo)
{
    // Both guards outlive the catch block, so an error is shown while the flag is still set, and
    // the names are put back afterwards.
    TScrFormOpenFlag open(cargo);
    TKeptFormNames names(info);
    try {
        OpenDocScreenForm(info, table, nullptr, 1, 0, nullptr, nullptr);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ReeCallScrForm(TTfREE&, TTfCom& com)
{
    if (!com.Info || !com.Table) return;
    // The cargo is asked for only when the table type is the register's, compared without regard
    // to case.
    TReeCargo* cargo = com.TblType.compare(QLatin1String(kReeTableType), Qt::CaseInsensitive) == 0 ? TTfREE::Cargo(com)
                                                                                                    : nullptr;
    ReeOpenDocument(*com.Info, *com.Table, cargo);
}

void ReePlusRecord(TTfREE& ree, TTfCom& com)
{
    if (!com.Table) return;
    // The append runs the register's OnNewRecord; its refusal passes to the table-form machinery.
    com.Table->Append();
    // Reached only if the append did not raise, so a refused row opens no form.
    ree.DoCallScrForm(com);
}

void InstallRegisterOpening()
{
    TReeHandlerSteps& s = ReeHandlerSteps();
    s.CallScrForm = [](TTfREE& ree, TTfCom& com) { ReeCallScrForm(ree, com); };
    s.PlusRecord = [](TTfREE& ree, TTfCom& com) { ReePlusRecord(ree, com); };
}
