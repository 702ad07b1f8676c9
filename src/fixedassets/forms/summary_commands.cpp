/*
 * Runs the four summary commands of fixed assets, from asking for a period to building, showing or
 * printing the result. They share one flow: the period is chosen, what is stored for it is looked
 * up, and TSvodUFrm is shown, whose modal result decides the next step. Choices travel in the
 * shared objects OCSvodCond() and OCRep1Data() rather than in arguments, so these are filled
 * before the form and the build steps run. Run shows an error that escapes a command, and
 * InstallSummaryCommands ties the commands to their dispatch targets.
 */
#include "fixedassets/forms/summary_commands.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/prompts.h"
#include "fixedassets/forms/svod_u_frm.h"
#include "fixedassets/oc_amort_summary.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_dispatch.h"
#include "fixedassets/oc_mat_report.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_summary_commands.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "tableforms/tf_event_procs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace Txt = OCSummaryText;
// Latin-1 only, so it suits the ASCII aliases here; the window texts come from OCSummaryText as
// UTF-16 and go through T().
QString L(const char* text) { return QString::fromLatin1(text); }

QWidget* Owner()
{
    if (QWidget* w = QApplication::activeWindow()) return w;
    return MainWindowWidget();
}

// Step 1 of the commands but the consolidated statement: a closed period must exist.
bool HasClosedPeriod(const char16_t* title)
{
    if (!GetOCPeriod().LastClosed.trimmed().isEmpty()) return true;
    GetPrompts().Message(TMsgKind::Warning, T(title), T(Txt::NoClosedPeriods), mbOK, mrOk);
    return false;
}

// What is stored for the period; an error is shown and counts as nothing found.
bool StoredSvodUs(const char* table, const QString& period, QString& svodUs)
{
    try {
        return ReadStoredSvodUs(L(table), period, svodUs);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}

bool StoredRows(const char* table, const QString& period)
{
    try {
        return HasPeriodRows(L(table), period);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return false;
}

void NotAvailable(const char16_t* title) { InfoBox(ApplicationTitle(), T(Txt::NotAvailable) + T(title)); }

QString CodeOf(const TGetEdit* e)
{
    const TMValue& v = e->Value();
    return v.IsEmpty() ? QString() : v.AsString().trimmed();
}

// The look of the pages that offer no "Повторить": Cancel in its place, Help shown.
void WithoutRepeat(TSvodUFrm& form, int helpContext)
{
    form.LookButton->setVisible(false);
    form.CancelButton->move(109, form.CancelButton->y());
    form.HelpButton->setVisible(true);
    form.HelpContext = helpContext;
}

// Runs a command's body; an error that escapes it is shown.
template <typename F>
void Run(F body)
{
    // An abort ends the command in silence, and since the whole body stops, a loop that shows the
    // form again ends too.
    try {
        body();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// The parameters reset, then read from the stored text when the period has one.
bool ReadStoredParameters(int zeros, bool withObjects)
{
    // The caller must have set data.Period, as it is read after the reset. A stored text that
    // fails to decode is reported, yet the result is still true, because it tells that the period
    // has a stored text, not that it was read.
    TRep1Data& data = OCRep1Data();
    ResetRep1Data(zeros);
    QString stored;
    const bool found = StoredSvodUs("OC_SVVED", data.Period, stored);
    if (!found) return false;
    try {
        DecodeSvodUs(stored, data, withObjects);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    return true;
}

}  // namespace

void ShowAmortSummary()
{
    Run([] {
        TSvodCond& cond = OCSvodCond();
        // Cleared first, so that leaving at the check or at the prompt keeps no period from an
        // earlier run in the shared object.
        cond.Period.clear();
        if (!HasClosedPeriod(Txt::AmortSummary)) return;
        const QString period = GetOCDialogs().InputPeriod(2);
        if (period.trimmed().isEmpty()) return;
        cond.Period = period;
        // Three sources in rising priority: the default text, the configured value if not blank,
        // and the text stored for the period. A stored text wins even when blank.
        QString conditions = GetOCSettings().CfgOCValue(T(Txt::ConditionsKey));
        if (conditions.trimmed().isEmpty()) conditions = T(Txt::DefaultConditions);
        QString stored;
        const bool found = StoredSvodUs("OC_ASVOD", period, stored);
        if (found) conditions = stored.trimmed();
        cond.Conditions = conditions;
        CloseTableFormOf(L("OC_ASVOD"));

        TSvodUFrm form(Owner());
        form.Tag = 0;
        form.FFound = found;
        const int result = form.ShowModal();
        if (result != 1 && result != 4) return;
        if (cond.Conditions.trimmed().isEmpty()) return;
        // Result 1 builds the summary and goes on only on success; result 4 skips the build and
        // shows what is stored.
        if (result == 1 && !BuildAmortSummary(found)) return;
        ShowTfByAlias(Owner(), L("OC_ASVOD"), false, nullptr);
    });
}

void ShowConsolidatedTurnover()
{
    Run([] {
        TRep1Data& data = OCRep1Data();
        const QString period = GetOCDialogs().InputPeriod(3);
        if (period.trimmed().isEmpty()) return;
        data.Period = period;
        bool found = ReadStoredParameters(15, true);
        for (;;) {
            TSvodUFrm form(Owner());
            form.Tag = 1;
            form.FFound = found;
            WithoutRepeat(form, 2000);
            const int result = form.ShowModal();
            if (result != 1) return;
            // The grouping is 0 for SortDevision, 1 for SortMol and 2 when neither is checked.
            const int grouping = form.SortDevision->isChecked() ? 0 : form.SortMol->isChecked() ? 1 : 2;
            // The form shown again tells the statement now formed.
            if (auto& build = OCSvodSteps().BuildSvodOborVedByGroup) found = build(grouping) || found;
            else NotAvailable(Txt::ConsolidatedTurnover);
        }
    });
}

void ShowAmortTotals()
{
    Run([] {
        TRep1Data& data = OCRep1Data();
        data.Period.clear();
        if (!HasClosedPeriod(Txt::AmortTotals)) return;
        const QString period = GetOCDialogs().InputPeriod(5);
        if (period.trimmed().isEmpty()) return;
        data.Period = period;
        bool found = ReadStoredParameters(17, false);
        for (;;) {
            TSvodUFrm form(Owner());
            form.Tag = 3;
            form.FFound = found;
            const int result = form.ShowModal();
            if (result == 1) {
                // The step's return value replaces found here, so it can become false again; in
                // ShowConsolidatedTurnover a true value stays true.
                if (auto& build = OCSvodSteps().BuildSvodOborVed) found = build(found);
                else NotAvailable(Txt::AmortTotals);
            } else if (result == 4) {
                if (auto& print = OCSvodSteps().PrintSvodOborVed) print(form.SortDevision->isChecked() ? 1 : 0);
                else NotAvailable(Txt::AmortTotals);
            } else {
                return;
            }
        }
    });
}

void ShowMaterialReport()
{
    Run([] {
        TRep1Data& data = OCRep1Data();
        if (!HasClosedPeriod(Txt::MaterialReport)) return;
        const QString period = GetOCDialogs().InputPeriod(4);
        if (period.trimmed().isEmpty()) return;
        data.Period = period;
        const bool found = StoredRows("OC_MAT", period);

        TXRInfo report;
        GetReportMan()->ReadReport(L("OC_MAT"), report);
        // A report of another source kind ends the command without a message; one of kind 1 must
        // name a known query, or the exception below is raised.
        if (report.SourceKind != 1) return;
        const TQueryInfo* query = QueryMan().FindQuery(report.QueryAlias);
        if (!query) throw Exception(T(Txt::NoQuery) + report.QueryAlias);
        // Declared outside the loop, because the form and the report object of each pass are given
        // a pointer to it.
        TReportInfo info;
        info.Assign(report, *query);

        for (;;) {
            TSvodUFrm form(Owner());
            form.Tag = 2;
            // While found is false the table is asked again on each pass, so rows written within
            // the loop are noticed. An error here ends the command, unlike in StoredRows.
            form.FFound = found || HasPeriodRows(L("OC_MAT"), period);
            form.setWindowTitle(T(Txt::MaterialReport));
            form.RadioGroup2->setVisible(true);
            WithoutRepeat(form, 2001);
            form.FReportInfo = &info;
            form.GroupReflect(0);
            const int result = form.ShowModal();
            if (result != 1) return;
            data.ObjectScope = form.RadioGroup2->GetItemIndex() == 1 ? 1 : 0;
            // The form has closed but still exists here, so its controls can be read. The
            // arguments are mostly text told apart by position: the codes with their check flags
            // first, the three label texts last.
            TMatReport mat(period, CodeOf(form.edGroup2), form.chkGroup2->isChecked(), CodeOf(form.edOtdel2),
                           form.chkOtdel2->isChecked(), CodeOf(form.edMol2), form.lbGroup2->text(), form.lbOtdel2->text(),
                           form.lbMol2->text());
            mat.ReportInfo = &info;
            mat.Execute(Owner());
        }
    });
}

void InstallSummaryCommands()
{
    // Each handler ignores its arguments and returns true even when the command was cancelled or
    // failed, since the commands give back nothing.
    const auto run = [](void (*command)()) {
        return [command](const TOCTargetArgs&) {
            command();
            return true;
        };
    };
    SetOCTarget(TOCTarget::AmortSummary, run(ShowAmortSummary));
    SetOCTarget(TOCTarget::ConsolidatedTurnover, run(ShowConsolidatedTurnover));
    SetOCTarget(TOCTarget::AmortTotals, run(ShowAmortTotals));
    SetOCTarget(TOCTarget::MaterialReport, run(ShowMaterialReport));
}
