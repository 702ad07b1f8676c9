/*
 * Handles the cases where a table's physical state does not match its description at opening: the
 * table is absent, its columns differ, or described indexes were not found. Each case has its own
 * entry point, which returns true only when something was changed, created or restructured. The
 * two that ask the user go through a prompt or through one process-wide dialog callback, which has
 * to be installed before differences can be resolved. Failures while adding columns or creating
 * indexes are shown on the table instead of being raised.
 */
#include "tables/xtable_structure.h"

#include "common/prompts.h"
#include "config/store_environment.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table_catalog.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"
#include "tables/xtable_ddl.h"
#include "tables/xtable_texts.h"

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

TStruErrDialog& Dialog()
{
    static TStruErrDialog dialog;
    return dialog;
}

// Only the catalogue tells a missing table from one that could not be read for another
// reason (a lock, a broken connection): only a missing one is offered for creation.
bool CatalogueSaysAbsent(TXTable& table)
{
    // A missing connection or a failed catalogue read counts as "not absent", so doubt never leads
    // to an offer to create the table.
    try {
        TDatabase* db = GetTblMan()->GetDatabase(table.TblInfo().Database);
        return db && !TableExists(*db, table.TblInfo().PhysicalName);
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

TStruErrDialog SetTblStruErrDialog(TStruErrDialog dialog)
{
    // The swap leaves the previous callback in the parameter, so the caller gets it back and can
    // reinstall it later.
    std::swap(Dialog(), dialog);
    return dialog;
}

bool ShowStruErrDialog(const TStruErrView& view)
{
    // An empty callback stops the evaluation before the call. RestructVisible is checked after it,
    // so a yes from a dialog whose button was hidden still counts as a refusal.
    return Dialog() && Dialog()(view) && view.RestructVisible;
}

TStruErrView MakeStruErrView(const QString& alias, const QStringList& differences)
{
    TStruErrView v;
    v.Caption = FormatTblString(11022, {alias});
    v.Message = Txt(XTableText::StruErrMessage);
    v.Details = differences;
    v.CancelText = Txt(XTableText::StruErrCancel);
    if (CurrentUserKind() != ukAdministrator) {
        v.RestructVisible = false;
        v.CancelText = Txt(XTableText::StruErrExit);
        return v;
    }
    const int program = ParseProgramVersion(ProgramVersionText());
    // The program must be newer than both versions to lose the button: against 5 and 8, version 7
    // keeps it and version 9 does not.
    if (program > GetTblServices().DecodeVer(1) && program > GetTblServices().DecodeVer(2)) {
        v.RestructVisible = false;
        v.CancelText = Txt(XTableText::StruErrExit);
        v.Message += Txt(XTableText::StruErrVersionTail);
    }
    return v;
}

bool OfferCreateTable(TXTable& table, const EDatabaseError& error)
{
    if (CurrentUserKind() != ukAdministrator || !CatalogueSaysAbsent(table)) return false;
    const QString question = FormatTblString(TblMsg::CannotOpen, {table.TblAlias(), error.Message()}) +
                             Txt(XTableText::CreateNewTable);
    if (GetPrompts().Message(TMsgKind::Warning, TblTextOf(TblText::ManagerCaption), question, mbYes | mbNo, mrYes) !=
        mrYes)
        return false;
    table.CreateTable(false, true);
    return true;
}

bool ResolveStructureDifferences(TXTable& table, const QStringList& differences)
{
    TStruErrView view = MakeStruErrView(table.TblAlias(), differences);
    // Differences are recognised by their whole message text, so the check that reports them must
    // format NoTableField the same way. With three differences of which two match, the counts
    // differ and the whole table goes to restructuring.
    QStringList missing;
    for (const auto& desc : table.TblInfo().Fields)
        if (desc->ColumnKind == 0 && differences.contains(FormatTblString(TblMsg::NoTableField, {desc->FieldName})))
            missing << desc->FieldName;
    if (!ShowStruErrDialog(view)) return false;
    // Any other difference rebuilds the table after its description in the restructuring
    // dialog, which may give it another physical name; columns that a newer description
    // added are made in place, empty in the rows that stand.
    if (missing.size() != differences.size()) return GetTblMan()->RestructTable(table.TblInfo(), true, true, -1);
    TFieldDefs defs;
    table.TblInfo().FillFieldDefs(defs);
    TDatabase& db = table.Database();
    const QString physical = table.TblInfo().PhysicalName;
    try {
        for (const QString& name : missing)
            if (const TFieldDef* def = defs.Find(name)) db.Execute(AddColumnStatement(physical, *def, db.ServerKind()));
    } catch (const Exception& e) {
        // Columns are added one statement at a time, so earlier ones may already exist when a
        // later one fails; the cached catalogue is stale on this path too.
        ForgetTableCatalog(db, physical);
        table.ShowError(e.Message());
        return false;
    }
    ForgetTableCatalog(db, physical);
    return true;
}

bool CreateMissingTableIndexes(TXTable& table)
{
    bool made = false;
    // Exceptions are caught per index, so one failure does not stop the remaining indexes from
    // being tried.
    auto create = [&](TTblIndex& index) {
        try {
            table.CreateIndex(index, true);
            made = true;
        } catch (const Exception& e) {
            table.ShowError(e.Message());
        }
    };
    TTblIndex* primary = FirstPrimary(table.TblInfo());
    if (primary && !primary->Present) create(*primary);
    for (const auto& index : table.TblInfo().Indexes) {
        if (!index->Primary && !index->Present) create(*index);
    }
    return made;
}
