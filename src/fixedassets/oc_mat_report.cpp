/*
 * Turns the user's department, group and person choices into SQL conditions, rebuilds one period's
 * rows of OC_MAT with them and prints the result. The constructor builds the conditions and keeps
 * any failure as text. Execute stops on that text, otherwise collects and, only on success,
 * prints. The print fills the template's parameters and captions, and QueryInit supplies the sort
 * order while the report is built. Collection takes its period from OCRep1Data(), printing from
 * the object's Period, so the captions fit the rows only while the two are equal.
 */
#include "fixedassets/oc_mat_report.h"

#include "accounting/o_period.h"
#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "commondb/period_build_lock.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_svod_data.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_runners.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QCoreApplication>
#include <QObject>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// Compares text, not numbers: " 0 " is no selection, but "00" counts as a code.
bool NoCode(const QString& code) { return code.trimmed().isEmpty() || code.trimmed() == u"0"; }

}  // namespace

void TMatReport::TMatRepData::Clear()
{
    // The list owns its lines, so this destroys them, and a pointer to a line kept elsewhere
    // dangles afterwards.
    List.clear();
    Ctoim = PCtoim = VCtoim = ECtoim = EIznoc = EAmort = AmortKr = 0;
    Kolvo = PKolvo = VKolvo = EKolvo = 0;
}

TMatReport::TMatReport(const QString& period, const QString& groupCode, bool withSubgroups, const QString& otdelCode,
                       bool withSubdepartments, const QString& molCode, const QString& groupName,
                       const QString& otdelName, const QString& molName)
    : Period(period),
      OtdelCode(otdelCode),
      GroupCond(TOCMacroBuilder::None()),
      GroupOldCond(TOCMacroBuilder::None()),
      MolCond(TOCMacroBuilder::None()),
      MolOldCond(TOCMacroBuilder::None()),
      OtdelCond(TOCMacroBuilder::None()),
      OtdelOldCond(TOCMacroBuilder::None()),
      GroupName(groupName),
      MolName(molName),
      OtdelName(otdelName)
{
    const QString m = L("m");
    // The department has its own try block, so a bad department code does not keep the group and
    // person conditions from being built.
    try {
        if (!NoCode(otdelCode)) {
            OtdelCond = OCOtdelMacroCondition(otdelCode.trimmed(), m, withSubdepartments, L("OTDEL"));
            OtdelOldCond = OCOtdelMacroCondition(otdelCode.trimmed(), m, withSubdepartments, L("OTD_OLD"));
        }
    } catch (const std::exception& e) {
        ConditionError = QString::fromUtf8(e.what());
    }
    try {
        if (!NoCode(groupCode)) {
            bool number = false;
            // toInt refuses text such as "12a" and numbers beyond the int range; both end as a
            // ConditionError instead of a report over all groups.
            const int code = groupCode.trimmed().toInt(&number);
            if (!number) throw Exception(QStringLiteral("Неверный код группы: ") + groupCode.trimmed());
            GroupCond = OCGroupMacroCondition(code, m, withSubgroups, L("SUBCOD"));
            GroupOldCond = OCGroupMacroCondition(code, m, withSubgroups, L("SUBCOD_OLD"));
        }
        // Only a blank person code means no selection here; "0" is passed on as a code, unlike for
        // department and group.
        if (!molCode.trimmed().isEmpty()) {
            MolCond = OCMolMacroCondition(molCode.trimmed(), m, L("MOL"));
            MolOldCond = OCMolMacroCondition(molCode.trimmed(), m, L("MOL_OLD"));
        }
    } catch (const std::exception& e) {
        // The first failure wins: a department error is not overwritten by a later group or person
        // error.
        if (ConditionError.isEmpty()) ConditionError = QString::fromUtf8(e.what());
    }
}

// The six conditions share one type, so the compiler does not notice two swapped arguments; the
// order is group, department, person, each followed by its old counterpart. The value lists below
// use department, person, group instead.
TMatMacros MatReportMacros(const QString& period, const TSqlCondition& groupCond, const TSqlCondition& groupOldCond,
                           const TSqlCondition& otdelCond, const TSqlCondition& otdelOldCond,
                           const TSqlCondition& molCond, const TSqlCondition& molOldCond, int objectScope)
{
    using B = TOCMacroBuilder;
    const TOCPeriod& per = GetOCPeriod();
    const TMacroValue quoted = B::QuotedPeriod(period);
    const TMacroValue last = B::QuotedDate(per.LastDay(period));
    TMatMacros m;
    // The values are matched by position. The current conditions stand before the period's last
    // day, the old ones after it. Only scope 1 gives the flag 1; a scope of 0 or 2 gives 0.
    m.Script1 = {quoted,
                 TMacroValue(QString::number(objectScope == 1 ? 1 : 0)),
                 B::QuotedDate(per.FirstDay(period)),
                 B::AndOrTrue(otdelCond),
                 B::AndOrTrue(molCond),
                 B::AndOrTrue(groupCond),
                 last,
                 B::AndOrTrue(otdelOldCond),
                 B::AndOrTrue(molOldCond),
                 B::AndOrTrue(groupOldCond)};
    m.Script2 = {quoted};
    // The third script is narrowed by the current conditions alone, without the old ones.
    m.Script3 = {quoted, last, B::AndOrTrue(otdelCond), B::AndOrTrue(molCond), B::AndOrTrue(groupCond)};
    return m;
}

bool CollectMatReportData(const TSqlCondition& groupCond, const TSqlCondition& groupOldCond,
                          const TSqlCondition& otdelCond, const TSqlCondition& otdelOldCond,
                          const TSqlCondition& molCond, const TSqlCondition& molOldCond, int objectScope)
{
    // Copied once, so that the lock, the DELETE and the scripts all work on the same period.
    const QString period = OCRep1Data().Period;
    TWaitBox wait(T(OCSummaryText::MatCollecting));
    try {
        TTblInfo mat;
        GetTblMan()->ReadTblInfo(L("OC_MAT"), mat);
        const TMatMacros macros =
            MatReportMacros(period, groupCond, groupOldCond, otdelCond, otdelOldCond, molCond, molOldCond, objectScope);
        // The period's rows are replaced as a whole: a failing script leaves them as they were,
        // and the rows of other periods stay.
        PreparePeriodLock(mat);
        TXTransaction tx(mat.Database);
        tx.Start();
        try {
            // Taken inside the transaction and ahead of the DELETE: if it throws, the rollback
            // below runs before any row was removed.
            LockPeriodBuild(mat, period, T(OCSummaryText::MatPeriodBusy));
            TQuery del;
            del.DatabaseName = mat.Database;
            const int kind = mat.EffectiveServerKind();
            // Table and column names come from the description and are written for the server
            // kind; the period itself is bound as a parameter.
            del.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(mat.PhysicalName, kind, true)
                    << QStringLiteral("WHERE ") + SqlIdentifier(mat.FieldNameByAlias(L("PERIOD")), kind) +
                           QStringLiteral("=:PERIOD");
            del.ParamByName(L("PERIOD")).SetAsString(period);
            del.ExecSQL();
            PausePeriodBuild(mat.Alias);
            // An exception in one script skips the rest: if the second fails, the rollback takes
            // back the DELETE and the first script's rows together.
            ExecScriptByAlias(T(OCSummaryText::MatScript1), macros.Script1, nullptr, {});
            ExecScriptByAlias(T(OCSummaryText::MatScript2), macros.Script2, nullptr, {});
            ExecScriptByAlias(T(OCSummaryText::MatScript3), macros.Script3, nullptr, {});
            tx.Commit();
        } catch (...) {
            // Rolling back here, before the outer handlers, means the transaction is not left open
            // while the user reads the error window.
            tx.Rollback();
            throw;
        }
        wait.PopAll();
        return true;
    } catch (const EAbort&) {
        // An EAbort ends the collection without a message; the caller sees only false.
        wait.PopAll();
        return false;
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        return false;
    }
}

void TMatReport::Execute(QObject* parent)
{
    try {
        Data.Clear();
        // Thrown rather than shown directly, so that it reaches the user through the same warning
        // box as other failures.
        if (!ConditionError.isEmpty()) throw Exception(ConditionError);
        // A false result has already been dealt with, so nothing more is shown, and rows left from
        // an earlier run are not printed as if new.
        if (CollectMatReportData(GroupCond, GroupOldCond, OtdelCond, OtdelOldCond, MolCond, MolOldCond,
                                 OCRep1Data().ObjectScope))
            Print(parent);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        if (!text.isEmpty()) WarningBox(ApplicationTitle(), T(OCSummaryText::MatFailed) + text);
    }
}

void TMatReport::Print(QObject* parent)
{
    TWaitBox wait(T(OCSummaryText::MatPrinting));
    try {
        // A parameter without a value gives an empty company name, and the report is still
        // printed.
        const QString company = ReadTextParamOrRaise(T(AccText::EnterpriseParam)).value_or(QString());
        const QString alias = L("OC_MAT");
        TXReport report(QCoreApplication::instance());
        report.SetRepAlias(alias);
        // Checks that the template really loaded is OC_MAT, in any letter case, before its Info is
        // used.
        if (!report.Info || report.Info->Alias.compare(alias, Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Нет шаблона отчета ") + alias);
        // The report is a local object, so report_ is set back to null on the ways out below;
        // otherwise it would dangle.
        report_ = &report;
        report.OnQueryInit = [this](TXReport* sender) { QueryInit(sender); };
        const TOCPeriod& per = GetOCPeriod();
        TXRInfo& info = *report.Info;
        if (info.Params) {
            for (int i = 0; i < info.Params->Count(); ++i) {
                TXRParam* p = info.Params->Items(i);
                // Names match in any letter case. OTDEL, GROUP and MOL are set only for a nonblank
                // name, otherwise the template's own value stays.
                const QString name = p->Name.toUpper();
                if (name == u"COMPANY") p->Value = company;
                else if (name == u"ZPERIOD") p->Value = Period;
                else if (name == u"PERIOD") p->Value = per.PeriodText(1, Period);
                else if (name == u"OTDEL") { if (!OtdelName.trimmed().isEmpty()) p->Value = T(OCSummaryText::ByOtdel) + OtdelName; }
                else if (name == u"GROUP") { if (!GroupName.trimmed().isEmpty()) p->Value = T(OCSummaryText::ByGroup) + GroupName; }
                else if (name == u"MOL") { if (!MolName.trimmed().isEmpty()) p->Value = T(OCSummaryText::ByMol) + MolName; }
                else if (name == u"ALL_EXP")
                    p->Value = T(OCRep1Data().ObjectScope == 0 ? OCSummaryText::AllOnBalance : OCSummaryText::AllInService);
                // Applies to every parameter, including those whose name is not recognised above.
                p->Visible = 0;
            }
        }
        // Both header items are optional. The closing caption takes the day after the period's
        // last day: for 202403 the captions get 1 March and 1 April 2024, so one period's closing
        // date is the next one's opening date.
        if (TXRHeaderItem* item = info.FindItem(L("OSTATOK_BEG"))) item->CaptionText += per.FirstDay(Period).AsText();
        if (TXRHeaderItem* item = info.FindItem(L("OSTATOK_END")))
            item->CaptionText += per.LastDay(Period).AddDays(1).AsText();
        report.ApplyInfo();
        // When Build returns false, nothing is shown and no message appears from here.
        if (report.Build(nullptr, QString(), nullptr, nullptr)) {
            wait.PopAll();
            report_ = nullptr;
            report.Show(parent);
        }
        report_ = nullptr;
    } catch (const EAbort&) {
        report_ = nullptr;
        wait.PopAll();
    } catch (const std::exception& e) {
        report_ = nullptr;
        wait.PopAll();
        ShowAppException(e);
    }
}

void TMatReport::QueryInit(TXReport* sender)
{
    if (!sender || !sender->Info || sender->Info->SourceKind != 1 || !sender->MacroValues)
        throw Exception(T(OCSummaryText::MatBuildError));
    // Without a ReportInfo the list still holds one value, an empty text, so macro 0 is present
    // and no order is asked for. ReportInfo must therefore be set before printing if the user's
    // sorting is to count.
    TMacroValues values{ReportInfo ? TOCMacroBuilder::OrderBy(*sender->Info, *ReportInfo) : TMacroValue(QString())};
    *sender->MacroValues = std::move(values);
    // Runs after the macro values are replaced, so that the new order text is in place when the
    // info is applied.
    sender->ApplyInfo();
}
