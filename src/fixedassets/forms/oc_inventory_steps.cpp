/*
 * Prints the inventory register and the unified inventory forms from the pages of the report
 * window. Both steps turn the page's fields into conditions, write the page's texts into the
 * report's info, bind the conditions through a TInwOborReport record and end in FormAndShow. The
 * unified forms also need a working table, which the record fills while it opens and which has to
 * stay open until the report has been shown. Report, record and table refer to one another, so the
 * order in which they are made and dropped matters.
 */
#include "fixedassets/forms/oc_inventory_steps.h"

#include "accounting/o_period.h"
#include "common/app_exception.h"
#include "common/config_params.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/oc_turnover.h"
#include "fixedassets/oc_inventory.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_context.h"
#include "platform/base/exception.h"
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

// The literals hold Russian text in UTF-8, which a Latin-1 conversion would garble.
QString L(const char* text) { return QString::fromUtf8(text); }

const char* const kWait = "Формируется отчет...";
const char* const kBindFailed = "Произошла ошибка при построении отчета";


// A condition without text filters nothing, and TextsOf is then told to leave that filter out of
// the wording.
bool Blank(const TSqlCondition& c) { return c.Text().trimmed().isEmpty(); }

// Whether the dictionary describes the table with the field.
bool Described(const char* table, const char* field)
{
    // A failure while the description is read counts as not described, as does a missing table
    // manager; an abort passes on to the caller.
    try {
        TTblInfo info;
        return GetTblMan() && GetTblMan()->GetTblInfo(L(table), info) && info.FindField(L(field));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// The two report pages have differently named controls; gathering them here lets TextsOf serve
// both. The pointers are borrowed from the window.
struct TPageTexts {
    QLabel* otdel;
    QCheckBox* withSubdepartments;
    QLabel* group;
    QCheckBox* withSubgroups;
    QLabel* mol;
};

TOCInventoryTexts TextsOf(const TPageTexts& page, const QString& period, bool hasGroup, bool hasOtdel, bool hasMol)
{
    TOCInventoryTexts t;
    t.Company = OCCompanyName();
    const TOCPeriod& p = GetOCPeriod();
    const TMDate first = p.FirstDay(period), last = p.LastDay(period);
    // A period that yields no first or last day stops the report here, and the message is shown by
    // the caller's handler.
    if (first.IsNull() || last.IsNull()) throw Exception(QStringLiteral("Недопустимый период: ") + period);
    t.BeginDate = first.AsText();
    t.Otdel = hasOtdel ? L("по отделу ") + page.otdel->text() +
                             (page.withSubdepartments->isChecked() ? L(" и всем подотделам") : QString())
                       : L("по всему предприятию");
    // The last day of the period follows either wording, the one for a department and the one for
    // the whole enterprise.
    t.Otdel += L("   на дату ") + last.AsText();
    if (hasGroup)
        t.Group = L("для группы ") + page.group->text() + (page.withSubgroups->isChecked() ? L(" и всех подгрупп") : QString());
    if (hasMol) t.Mol = L("по МОЛ ") + page.mol->text();
    return t;
}

void FormAndShow(TXReport& report, TWaitBox* wait, TOCRepWnd& window)
{
    if (report.Build(nullptr, QString(), nullptr, nullptr)) {
        // The wait box has to go before the report window appears. Callers without one pass null.
        // A Build that returns false shows nothing and is not treated as an error.
        if (wait) wait->PopAll();
        report.Show(&window);
    }
}

}  // namespace

void PrintInventoryRegister(TOCRepWnd& w)
{
    TWaitBox wait(L(kWait));
    try {
        // The month is passed as the combo box's index, which counts from 0.
        const QString period = OCTurnoverPeriod(w.edYear->value(), w.edMonth->currentIndex());
        const int groupCode = w.edGroup->Value().AsInteger();
        // A code of 0 or less means no group, and the register then covers all groups.
        const TSqlCondition group = groupCode > 0
                                        ? OCGroupMacroCondition(groupCode, L("NOM"), w.chkGroup->isChecked(), L("SUBCOD"))
                                        : TOCMacroBuilder::None();
        const QString otdelCode = w.edOtdel->Value().AsString().trimmed();
        const TSqlCondition otdel = !otdelCode.isEmpty()
                                        ? OCOtdelMacroCondition(otdelCode, L("NOM"), w.chkOtdel->isChecked(), L("OTDEL"))
                                        : TOCMacroBuilder::None();
        const QString molCode = w.edMol->Value().AsString().trimmed();
        const TSqlCondition mol =
            !molCode.isEmpty() ? OCMolMacroCondition(molCode, L("NOM"), L("MOL")) : TOCMacroBuilder::None();

        std::unique_ptr<TXReport> report = NewOCReport(L("OC_INW"));
        const TPageTexts page{w.lbOtdel, w.chkOtdel, w.lbGroup, w.chkGroup, w.lbMol};
        // The texts have to be in Info before ApplyInfo is called on the report.
        ApplyInventoryTexts(*report->Info, TextsOf(page, period, !Blank(group), !Blank(otdel), !Blank(mol)));
        report->ApplyInfo();

        TInwOborReport record;
        record.Info = w.FMainInfo;
        record.Period = period;
        const TSqlCondition none = TOCMacroBuilder::None();
        // The five empty conditions take the places that PrintUnifiedForms uses for location,
        // lessor, purpose and use, and a last one that both steps leave empty.
        if (!record.Bind(report.get(), group, otdel, mol, none, none, none, none, none)) throw Exception(L(kBindFailed));
        FormAndShow(*report, &wait, w);
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        // The wait box is taken down first so that it does not stand over the error message.
        wait.PopAll();
        ShowAppException(e);
    }
}

void PrintUnifiedForms(TOCRepWnd& w)
{
    TInwOborReport record;
    record.WorkTbl = nullptr;
    record.PageCount = 0;
    record.PageSum = 0;
    record.LastCount = 0;
    record.Period = OCTurnoverPeriod(w.edYear2->value(), w.edMonth2->currentIndex());
    const TOCUnifiedForm form = OCUnifiedForm(w.rgFilterGroupOC->GetItemIndex());
    // A choice without a template ends the step before a report or table is made.
    if (!form.Template) return;
    record.InsertQuery = L(form.InsertQuery);

    std::unique_ptr<TXReport> report;
    // Declared outside the try block because the printing further down still reads the table
    // through the record.
    TXTable table;
    try {
        // The conditions over the cards, the codes beside them.
        const TSqlCondition none = TOCMacroBuilder::None();
        record.GroupCode = w.edGrInw->Value().AsInteger();
        const TSqlCondition group =
            record.GroupCode > 0 ? OCGroupMacroCondition(record.GroupCode, L("NOM"), w.chkGrInw->isChecked(), L("SUBCOD"))
                                 : none;
        record.OtdelCode = w.edOtInw->Value().AsString().trimmed();
        const TSqlCondition otdel = !record.OtdelCode.isEmpty()
                                        ? OCOtdelMacroCondition(record.OtdelCode, L("NOM"), w.chkOtInw->isChecked(), L("OTDEL"))
                                        : none;
        record.MolCode = w.geMolInw->Value().AsString().trimmed();
        const TSqlCondition mol = !record.MolCode.isEmpty() ? OCMolMacroCondition(record.MolCode, L("NOM"), L("MOL")) : none;
        // A location or lessor the dictionary cannot name builds no condition.
        const int mesto = w.geMesto->Value().AsInteger();
        // A location of 12 gives MestoCode 12 when both fields are described; if either is missing
        // it gives 0, and the next lines then build no condition.
        record.MestoCode = mesto > 0 && Described("MEST", "MESTO") && Described("OC_NOM", "MESTO_KOD") ? mesto : 0;
        const TSqlCondition mestoCond =
            record.MestoCode > 0 ? OCValueMacroCondition(QString::number(record.MestoCode), L("NOM"), L("MESTO_KOD")) : none;
        const int arend = w.geArend->Value().AsInteger();
        record.ArendCode =
            arend > 0 && Described("PL_TR", "COD1") && Described("PL_TR", "PYR3") && Described("OC_NOM", "COD1") ? arend : 0;
        const TSqlCondition arendCond =
            record.ArendCode > 0 ? OCValueMacroCondition(QString::number(record.ArendCode), L("NOM"), L("COD1")) : none;
        record.ProizvIndex = w.cbProizv->GetItemIndex();
        // The chosen index is recorded in any case, but it filters the cards only while the box is
        // enabled.
        const TSqlCondition proizv =
            w.cbProizv->isEnabled() ? TOCMacroBuilder::PurposeCondition(record.ProizvIndex) : none;
        // A hidden check box can still be checked, so its visibility is tested as well.
        const TSqlCondition expIn = w.ChkExpIn->isVisible() && w.ChkExpIn->isChecked() ? TOCMacroBuilder::InUseCondition() : none;

        report = NewOCReport(L(form.Template));
        const TPageTexts page{w.lbOtInw, w.chkOtInw, w.lbGrInw, w.chkGrInw, w.lbMolInw};
        ApplyInventoryTexts(*report->Info, TextsOf(page, record.Period, !Blank(group), !Blank(otdel), !Blank(mol)));
        report->ApplyInfo();
        record.ReportObj = report.get();
        record.Info = w.FMainInfo;
        if (!record.Bind(report.get(), group, otdel, mol, mestoCond, arendCond, proizv, expIn, none))
            throw Exception(L(kBindFailed));
        // The handlers hold the record by reference. It is declared before the report and so
        // outlives it.
        report->OnStartPrinting = [&record](TXReport* sender) { record.StartPrinting(sender); };
        // A workbook carries the title's values and the count in words as the pages do.
        report->OnDrawBand = [&record](TXReport* r, TXRBandType band, int x, int y) {
            if (r->OutputKind == 1 && r->Sheet) record.DrawBand(r, int(band), x, y);
            else r->DefaultDrawBand(band, x, y);
        };

        table.SetTblAlias(L(form.WorkTable));
        table.FTempKeyField = L("ID");
        table.UpdateMode = upWhereKeyOnly;
        // Open runs this handler, so it has to be set beforehand; the record fills the table in
        // it.
        table.BeforeOpen = [&record](TDataSet& t) { record.FillInventoryTable(t); };
        table.SetTempMode(true);
        table.Open();
        // The copy is this run's own: dropped at closing, never written back.
        table.BeforeClose = nullptr;
        // The record gets the table only after it has opened without an error.
        record.WorkTbl = &table;
    } catch (const EAbort&) {
        // Leaving here destroys the report and the table, and nothing is printed.
        return;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    try {
        FormAndShow(*report, nullptr, w);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // The report is dropped before the table closes, because its handlers can still reach the
    // table through the record.
    report.reset();
    table.Close();
}

void InstallOCInventorySteps()
{
    OCRepPrintSteps().PrintInventoryRegister = [](TOCRepWnd& w) { PrintInventoryRegister(w); };
    OCRepPrintSteps().PrintUnifiedForms = [](TOCRepWnd& w) { PrintUnifiedForms(w); };
}
