/*
 * Builds one period's consolidated turnover statement in a single transaction: the old rows are
 * deleted, new ones are listed by department, person or group, and the installation's script and
 * updates then supply the amounts. The selection in OCRep1Data() becomes a set of conditions, and
 * these become macro values handed to the queries by position. The script and update runners show
 * a caught error themselves and return false, which BuildSvodOborVedByGroup turns into a rollback.
 * Printing comes last, after the commit.
 */
#include "fixedassets/oc_svod_by_queries.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/period_build_lock.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_summary_commands.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_svod_build_texts.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_svod_lists.h"
#include "fixedassets/oc_svod_print.h"
#include "fixedassets/oc_svod_texts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

namespace {

using B = TOCMacroBuilder;
// For plain ASCII table, field and alias names only; Cyrillic literals would come out garbled
// through Latin-1, so those are kept as UTF-16 constants.
QString L(const char* text) { return QString::fromLatin1(text); }

bool Chosen(const TSqlCondition& c) { return !c.Text().trimmed().isEmpty(); }

// Empties the working table: the rows of one build live only inside its transaction.
void EmptyWorkTable()
{
    TTblInfo temp;
    GetTblMan()->ReadTblInfo(L("OC_SWED_TEMP"), temp);
    TQuery q;
    q.DatabaseName = temp.Database;
    // The DELETE has no condition, so it clears the whole table, not the rows of one period.
    q.SQL << L("DELETE FROM ") + SqlIdentifier(temp.PhysicalName, temp.EffectiveServerKind(), true);
    q.ExecSQL();
}

}  // namespace

TSvodConditions SvodConditions(const TRep1Data& data)
{
    // A part of the selection left blank keeps its three empty conditions, so the macro builders
    // below need no separate case for it.
    TSvodConditions c{B::None(), B::None(), B::None(), B::None(), B::None(), B::None(), B::None(), B::None(), B::None()};
    const QString m = L("m");
    // The three variants differ only in alias and field: the one without alias serves the updates,
    // the two with alias m serve the script, for the present and the former group.
    if (data.GroupCod != 0) {
        c.Group = OCGroupMacroCondition(data.GroupCod, QString(), data.GroupWithSub, L("SUBCOD"));
        c.GroupCard = OCGroupMacroCondition(data.GroupCod, m, data.GroupWithSub, L("SUBCOD"));
        c.GroupOld = OCGroupMacroCondition(data.GroupCod, m, data.GroupWithSub, L("SUBCOD_OLD"));
    }
    // Trimmed first, so a code made only of spaces counts as nothing chosen.
    const QString otdel = data.OtdelCod.trimmed();
    if (!otdel.isEmpty()) {
        c.Otdel = OCOtdelMacroCondition(otdel, QString(), data.OtdelWithSub, L("OTDEL"));
        c.OtdelCard = OCOtdelMacroCondition(otdel, m, data.OtdelWithSub, L("OTDEL"));
        c.OtdelOld = OCOtdelMacroCondition(otdel, m, data.OtdelWithSub, L("OTD_OLD"));
    }
    const QString mol = data.MolCod.trimmed();
    if (!mol.isEmpty()) {
        c.Mol = OCMolMacroCondition(mol, QString(), L("MOL"));
        c.MolCard = OCMolMacroCondition(mol, m, L("MOL"));
        c.MolOld = OCMolMacroCondition(mol, m, L("MOL_OLD"));
    }
    return c;
}

TMacroValues SvodScriptMacros(const TSvodConditions& c, int objectScope, const QString& period, int sortBy)
{
    const TOCPeriod& per = GetOCPeriod();
    // The order is the contract with the script. Conditions run department, person, group, but the
    // selection marks run group, department, person: with only a department chosen, Chosen is true
    // for the tenth value alone.
    return {TMacroValue(QString::number(objectScope)),
            B::QuotedDate(per.FirstDay(period)),
            B::AndOrTrue(c.OtdelCard),
            B::AndOrTrue(c.MolCard),
            B::AndOrTrue(c.GroupCard),
            B::QuotedPeriod(period),
            B::QuotedDate(per.LastDay(period)),
            TMacroValue(QString::number(sortBy)),
            B::SelectionMark(Chosen(c.GroupCard)),
            B::SelectionMark(Chosen(c.OtdelCard)),
            B::SelectionMark(Chosen(c.MolCard)),
            B::AndOrTrue(c.OtdelOld),
            B::AndOrTrue(c.MolOld),
            B::AndOrTrue(c.GroupOld)};
}

TMacroValues SvodUpdateMacros(int kind, const QString& period, const TSqlCondition& group, const TSqlCondition& otdel,
                              const TSqlCondition& mol)
{
    // Any kind other than 0 or 1 falls through to the group key.
    const char* key = kind == 0 ? "OTDEL" : kind == 1 ? "MOL" : "SUBCOD";
    // The conditions arrive as group, department, person but leave as department, person, group;
    // all are TSqlCondition, so the compiler would not notice a swap.
    return {TMacroValue(L(key)), B::QuotedPeriod(period), B::AndOrTrue(otdel), B::AndOrTrue(mol), B::AndOrTrue(group),
            B::EmptyKeyPlaceholder(kind != 2)};
}

bool RunSvodOborVedScript(const TSvodConditions& c, int objectScope)
{
    // Period and sort order come from the shared record, not from the arguments, so c must have
    // been made from the same selection.
    const TRep1Data& data = OCRep1Data();
    EmptyWorkTable();
    try {
        ExecScriptByAlias(T(OCSvodText::Script), SvodScriptMacros(c, objectScope, data.Period, data.SortBy), nullptr, {});
        return true;
    } catch (const EAbort&) {
        // An abort ends the step without a message; other exceptions are shown.
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

bool RunSvodOborVedUpdates(int kind, const QString& period, const TSqlCondition& group, const TSqlCondition& otdel,
                           const TSqlCondition& mol)
{
    try {
        // The rows' keys are compared through COALESCE with the placeholder inside the
        // installation's updates, so rows without a key meet without any table being
        // written with the placeholder.
        const TMacroValues values = SvodUpdateMacros(kind, period, group, otdel, mol);
        ExecQueryByAlias(T(OCSvodText::Update1), TMacroValues(values.begin(), values.begin() + 2), nullptr, {});
        // Run in sequence; an exception leaves the loop, so the later updates are not run.
        for (const char16_t* update : {OCSvodText::Update2, OCSvodText::Update3, OCSvodText::Update4, OCSvodText::Update5})
            ExecQueryByAlias(T(update), values, nullptr, {});
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        WarningBox(ApplicationTitle(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool BuildSvodOborVedByGroup(int kind)
{
    TRep1Data& data = OCRep1Data();
    bool done = false;
    {
        TWaitBox wait(T(OCSvodText::Building) + GetOCPeriod().PeriodText(1, data.Period) + T(OCSvodText::BuildingSuffix));
        TSvodBuildLists lists(data);
        try {
            TTblInfo svved, group;
            GetTblMan()->ReadTblInfo(L("OC_SVVED"), svved);
            GetTblMan()->ReadTblInfo(L("OC_GROUP"), group);
            // From the period's old rows deleted to the last update: one unit, so a failure
            // leaves the period as it was and another user's build of another period never
            // meets these rows.
            PreparePeriodLock(svved);
            TXTransaction tx(svved.Database);
            tx.Start();
            // Another user building the same period waits, then is refused: never two builds
            // of one period's rows.
            LockPeriodBuild(svved, data.Period, T(OCSvodBuildText::PeriodBusy));
            TQuery q;
            bool ok = DeleteSvodPeriod(q, svved, wait);
            if (ok) {
                TQuery list;
                // SortBy picks the rows while kind picks the key the updates use, so the caller
                // must pass a matching pair: 1 with 0, 2 with 1, anything else with 2.
                switch (data.SortBy) {
                case 1: ok = FillSvodOtdelList(list, svved, wait); break;
                case 2: ok = FillSvodMolList(list, svved, wait); break;
                default: ok = FillSvodGroupList(list, svved, group, wait); break;
                }
            }
            if (ok) {
                const TSvodConditions c = SvodConditions(data);
                // The updates run only when the script has succeeded.
                ok = RunSvodOborVedScript(c, data.ObjectScope) &&
                     RunSvodOborVedUpdates(kind, data.Period, c.Group, c.Otdel, c.Mol);
            }
            if (ok) {
                // Cleared before the commit, so the build's working rows are not left behind in
                // the committed table.
                EmptyWorkTable();
                tx.Commit();
                // Set only once Commit has returned; an exception from it leaves done false and
                // nothing is printed.
                done = true;
            } else {
                tx.Rollback();
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        // Placed after the handlers so that it runs on success and on a caught error alike.
        wait.PopAll();
    }
    // Outside the block, so the wait box is gone and the transaction finished before printing
    // starts; a printing error cannot undo the build.
    if (done) PrintSvodOborVed(1);
    return done;
}

void InstallSvodByQueriesSteps()
{
    OCSvodSteps().BuildSvodOborVedByGroup = BuildSvodOborVedByGroup;
    // The step passes only a mode, so the lambda supplies the other two arguments of the print
    // function.
    OCSvodSteps().PrintSvodOborVed = [](int mode) {
        PrintSvodOborVed(mode, nullptr, QString::fromUtf16(OCSummaryText::AmortTotals));
    };
}
