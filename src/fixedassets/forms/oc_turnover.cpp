/*
 * Turns the choices of the report window into a turnover statement: the month and the group, otdel
 * and mol codes become SQL conditions and texts, which are put into a report template that is then
 * built and shown. The filter item picks one of two builders; one binds the conditions and builds
 * at once, the other first fills a temporary working table from the same record object. CheckBound
 * turns a failed binding into an exception, which PrintTurnover catches to take down the wait
 * window and warn. Both print steps reach the report window through InstallOCTurnoverSteps.
 */
#include "fixedassets/forms/oc_turnover.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "accounting/o_period.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_context.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

const char* const kWait = "Формируется отчет...";
const char* const kBindFailed = "Произошла ошибка при построении отчета";


// Whether a text names a filter depends on the has flags, which the callers derive from the
// conditions and not from the window. Group and Mol stay empty without a filter, so the template
// keeps its own text, while Otdel gets a text in either case.
TOCTurnoverTexts TextsOf(TOCRepWnd& w, const QString& period, bool hasGroup, bool hasOtdel, bool hasMol,
                         const QString& alias)
{
    TOCTurnoverTexts t;
    t.Company = OCCompanyName();
    t.Period = period;
    const TOCPeriod& p = GetOCPeriod();
    t.PeriodText = p.PeriodText(1, period);
    const TMDate first = p.FirstDay(period), last = p.LastDay(period);
    t.BeginDate = first.AsText();
    t.EndDate = last.AsText();
    // One day past the period's end: for a last day of 31 March this is 1 April.
    t.NextDay = last.AddDays(1).AsText();
    t.Otdel = hasOtdel ? L("по отделу ") + w.lbOtdel->text() + (w.chkOtdel->isChecked() ? L(" и всем подотделам") : QString())
                       : L("по всему предприятию");
    if (hasGroup)
        t.Group = L("для группы ") + w.lbGroup->text() + (w.chkGroup->isChecked() ? L(" и всех подгрупп") : QString());
    if (hasMol) t.Mol = L("по МОЛ ") + w.lbMol->text();
    t.Title = OCTurnoverTitle(alias, w.rgFilterOC->GetItemIndex());
    return t;
}

void CheckBound(bool bound)
{
    if (!bound) throw Exception(L(kBindFailed));
}

// The wait window comes down only after a successful build and before the report is shown. When
// Build returns false nothing is shown and no exception is raised here.
void FormAndShow(TXReport& report, TWaitBox& wait, TOCRepWnd& window)
{
    if (report.Build(nullptr, QString(), nullptr, nullptr)) {
        wait.PopAll();
        report.Show(&window);
    }
}

// A condition made only of spaces counts as no filter.
bool Blank(const TSqlCondition& c) { return c.Text().trimmed().isEmpty(); }

}  // namespace

QString OCTurnoverPeriod(int year, int monthIndex)
{
    // The index counts from 0, so 2024 and index 2 give "202403"; padding the month with a zero
    // keeps text order the same as date order.
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(monthIndex + 1, 2, 10, QLatin1Char('0'));
}

QString OCTurnoverTitle(const QString& alias, int filterItem)
{
    // The alias is tested first, so the filter item has no effect for OC_OBOR2. PrintTurnover
    // sends item 1 to that template, so with OC_OBOR it reaches the last text only for an item
    // other than 0, 1 and 2.
    if (alias == L("OC_OBOR2")) return L("по всем объектам ОС,находящимся на балансе предприятия");
    if (filterItem == 0) return L("по объектам ОС, на которые начисляется амортизация (в т.ч. полностью самортизированные)");
    if (filterItem == 2)
        return L("по объектам ОС, на которые начисляется амортизация (без учета полностью самортизированных до "
                 "расчетного периода) ");
    return L("по объектам ОС, полностью самортизированным до расчетного периода ");
}

void ApplyTurnoverTexts(TXRInfo& info, const TOCTurnoverTexts& t)
{
    if (info.Params) {
        for (int i = 0; i < info.Params->Count(); ++i) {
            TXRParam* p = info.Params->Items(i);
            const QString name = p->Name.toUpper();
            if (name == L("COMPANY")) p->Value = t.Company;
            else if (name == L("PERIOD")) p->Value = t.PeriodText;
            else if (name == L("ZPERIOD")) p->Value = t.Period;
            else if (name == L("OTDEL")) p->Value = t.Otdel;
            else if (name == L("GROUP")) { if (!t.Group.isEmpty()) p->Value = t.Group; }
            else if (name == L("MOL")) { if (!t.Mol.isEmpty()) p->Value = t.Mol; }
            else if (name == L("BEGINDATE")) p->Value = t.BeginDate;
            else if (name == L("ENDDATE")) p->Value = t.EndDate;
            else if (name == L("REP_TITLE")) p->Value = t.Title;
            // Stands outside the chain of names, so it also reaches parameters whose value was not
            // set here.
            p->Visible = 0;
        }
    }
    // The date is appended to the caption, not put in its place, so a second call on the same info
    // would add it twice; each builder calls this once on its own report.
    for (const char* id : {"E_IZNOC", "OSTCTOIM"})
        if (TXRHeaderItem* item = info.FindItem(L(id))) item->CaptionText += t.NextDay;
}

void BuildTurnover(TOCRepWnd& window, const QString& period, const TSqlCondition& group, const TSqlCondition& amort,
                   TWaitBox& wait, const TSqlCondition& mol, const TSqlCondition& otdel)
{
    const QString alias = L("OC_OBOR");
    std::unique_ptr<TXReport> report = NewOCReport(alias);
    ApplyTurnoverTexts(*report->Info, TextsOf(window, period, !Blank(group), !Blank(otdel), !Blank(mol), alias));
    report->ApplyInfo();
    TInwOborReport record;
    record.Info = window.FMainInfo;
    record.Period = period;
    const TSqlCondition none = TOCMacroBuilder::None();
    // The conditions share one type and are told apart only by position, so the compiler will not
    // notice a swap. Group, otdel and mol come first, four unused places follow, and the
    // amortisation filter is the last.
    CheckBound(record.Bind(report.get(), group, otdel, mol, none, none, none, none, amort));
    FormAndShow(*report, wait, window);
}

void BuildBalanceTurnover(TOCRepWnd& window, const QString& period, const TSqlCondition& group, TWaitBox& wait,
                          const TSqlCondition& mol, const TSqlCondition& otdel)
{
    const QString alias = L("OC_OBOR2");
    TInwOborReport record;
    record.Period = period;
    record.Info = window.FMainInfo;
    const TSqlCondition none = TOCMacroBuilder::None();
    // Bound before the working table opens, so that its filling sees the conditions.
    std::unique_ptr<TXReport> report = NewOCReport(alias);
    // The last place is none here: this statement takes no amortisation filter.
    CheckBound(record.Bind(report.get(), group, otdel, mol, none, none, none, none, none));

    TXTable table;
    table.SetTblAlias(L("OC_OBOR"));
    table.FTempKeyField = L("COD");
    // The callback holds a reference to record, which is declared before the table and so outlives
    // it.
    table.BeforeOpen = [&record](TDataSet& t) { record.FillTurnoverTable(t); };
    table.SetTempMode(true);
    table.Open();
    // The copy is this run's own: dropped at closing, never written back.
    table.BeforeClose = nullptr;

    ApplyTurnoverTexts(*report->Info, TextsOf(window, period, !Blank(group), !Blank(otdel), !Blank(mol), alias));
    report->ApplyInfo();
    FormAndShow(*report, wait, window);
    // Closed only after FormAndShow returns, so the filled rows are there while the report is
    // built.
    table.Close();
}

void PrintTurnover(TOCRepWnd& w)
{
    TWaitBox wait(L(kWait));
    try {
        const QString period = OCTurnoverPeriod(w.edYear->value(), w.edMonth->currentIndex());
        const int groupCode = w.edGroup->Value().AsInteger();
        // A code of zero or below means no group filter; the otdel and mol codes are text, and for
        // them a blank value means the same.
        const TSqlCondition group = groupCode > 0
                                        ? OCGroupMacroCondition(groupCode, L("AMORT"), w.chkGroup->isChecked(), L("SUBCOD"))
                                        : TOCMacroBuilder::None();
        const QString otdelCode = w.edOtdel->Value().AsString().trimmed();
        const TSqlCondition otdel = !otdelCode.isEmpty()
                                        ? OCOtdelMacroCondition(otdelCode, L("AMORT"), w.chkOtdel->isChecked(), L("OTDEL"))
                                        : TOCMacroBuilder::None();
        const QString molCode = w.edMol->Value().AsString().trimmed();
        const TSqlCondition mol =
            !molCode.isEmpty() ? OCMolMacroCondition(molCode, L("AMORT"), L("MOL")) : TOCMacroBuilder::None();
        const int item = w.rgFilterOC->GetItemIndex();
        if (item == 1)
            BuildBalanceTurnover(w, period, group, wait, mol, otdel);
        else
            BuildTurnover(w, period, group, TOCMacroBuilder::AmortFilter(item), wait, mol, otdel);
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        wait.PopAll();
        WarningBox(ApplicationTitle(), QString::fromUtf8(e.what()));
    }
}

const QStringList& Form2DMLineCodes()
{
    static const QStringList codes{L("175340"),     L("175220"), L("175241"), L("1752408801"), L("175120"),
                                   L("199501"),     L("175171"), L("175161"), L("175140"),     L("175181"),
                                   L("175191"),     L("186708"), L("4211518801")};
    return codes;
}

void Form2DMLine(const QString&, const QString&, const QString&) {}

QString Form2DMNotSetUpText() { return L("Строки формы 2-ДМ не настроены; форма не печатается"); }

void PrintForm2DM(TOCRepWnd& w)
{
    TWaitBox wait(L(kWait));
    try {
        const QString year = QString::number(w.edYear2DM->value());
        const QString first = L("01.01.") + year;
        const QString last = (w.cbPeriod->currentIndex() == 0 ? L("30.06.") : L("31.12.")) + year;
        TTblInfo info;
        TTblMan* man = GetTblMan();
        // The table's description is needed for the database name, so a missing manager or
        // description stops the step before the delete is run.
        if (!man || !man->GetTblInfo(L("OC_2DM"), info)) throw Exception(L("Нет описания таблицы OC_2DM"));
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL << L(" delete from OC_2DM ");
        q.ExecSQL();
        for (const QString& code : Form2DMLineCodes()) Form2DMLine(code, first, last);
        // No line step writes OC_2DM yet: the statutory form would go out empty as if it were
        // filled in.
        wait.PopAll();
        WarningBox(ApplicationTitle(), Form2DMNotSetUpText());
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        wait.PopAll();
        WarningBox(ApplicationTitle(), QString::fromUtf8(e.what()));
    }
}

// The steps are stored in the shared table returned by OCRepPrintSteps(), and calling this again
// just puts the same functions there.
void InstallOCTurnoverSteps()
{
    OCRepPrintSteps().PrintTurnover = [](TOCRepWnd& w) { PrintTurnover(w); };
    OCRepPrintSteps().PrintForm2DM = [](TOCRepWnd& w) { PrintForm2DM(w); };
}
