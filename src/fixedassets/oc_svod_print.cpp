/*
 * Prints the finished statement through a report template chosen by the grouping. The template's
 * parameters and column captions are filled from the shared record, then applied, and only then is
 * the report built and shown. The selection and the period must therefore still be those of the
 * statement being printed.
 */
#include "fixedassets/oc_svod_print.h"

#include "common/app_exception.h"
#include "common/wait_window.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_svod_texts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// Takes the same numbers as SortBy; any value other than 1 or 2 gives the template for asset
// groups.
QString SvodTemplateAlias(int sortBy)
{
    switch (sortBy) {
    case 1: return L("OC_SVVED1");
    case 2: return L("OC_SVVED2");
    default: return L("OC_SVVED");
    }
}

void FillSvodPrintInfo(TXRInfo& info, const QString& company, bool datedHeader)
{
    const TRep1Data& data = OCRep1Data();
    const TOCPeriod& per = GetOCPeriod();
    const TMDate first = per.FirstDay(data.Period);
    // Closing values are dated the day after the period: for 202403 the opening columns show 1
    // March and the closing ones 1 April.
    const TMDate after = per.LastDay(data.Period).AddDays(1);
    if (info.Params) {
        for (int i = 0; i < info.Params->Count(); ++i) {
            TXRParam* p = info.Params->Items(i);
            // Names are compared in upper case, so their case in the template doesn't matter.
            const QString name = p->Name.toUpper();
            if (name == u"COMPANY") {
                p->Value = company;
            } else if (name == u"PERIOD") {
                p->Value = per.PeriodText(1, data.Period);
            } else if (name == u"ZPERIOD") {
                p->Value = data.Period;
            } else if (name == u"OTDEL") {
                p->Value = data.OtdelCod.trimmed().isEmpty()
                               ? T(OCSvodText::WholeEnterprise)
                               : T(OCSvodText::ByOtdel) + data.OtdelName +
                                     (data.OtdelWithSub ? T(OCSvodText::WithSubOtdels) : QString());
            } else if (name == u"GROUP") {
                // Without a group the parameter keeps the value it has in the template, and the
                // same goes for MOL below; OTDEL is always given a text.
                if (data.GroupCod != 0)
                    p->Value = T(OCSvodText::ForGroup) + data.GroupName +
                               (data.GroupWithSub ? T(OCSvodText::WithSubgroups) : QString());
            } else if (name == u"MOL") {
                if (!data.MolCod.trimmed().isEmpty()) p->Value = T(OCSvodText::ForMol) + data.MolName;
            } else if (name == u"BEGINDATE") {
                p->Value = first.AsText();
            } else if (name == u"ENDDATE") {
                p->Value = after.AsText();
            } else if (name == u"ALL_EXP") {
                p->Value = T(data.ObjectScope != 0 ? OCSvodText::AllInService : OCSvodText::AllOnBalance);
            }
            // Applies to each parameter of the template, including those whose names are not
            // recognised above.
            p->Visible = 0;
        }
    }
    if (!datedHeader) return;
    // The date is appended to the caption, so a second call on the same info would print it twice.
    // Columns the template lacks are skipped.
    for (const char* id : {"CTOIM", "S_IZNOC", "KOLVO"})
        if (TXRHeaderItem* item = info.FindItem(L(id))) item->CaptionText += first.AsText();
    for (const char* id : {"E_CTOIM", "E_IZNOC", "E_KOLVO", "OSTCTOIM"})
        if (TXRHeaderItem* item = info.FindItem(L(id))) item->CaptionText += after.AsText();
}

void PrintSvodOborVed(int mode, QObject* parent, const QString& name)
{
    TWaitBox wait(T(OCSvodText::Printing));
    try {
        const QString company = OCCompanyName();
        std::unique_ptr<TXReport> report = NewOCReport(SvodTemplateAlias(OCRep1Data().SortBy));
        // The template is read once: its parameters, filled here, are what the title prints
        // in either mode. The opening and closing columns carry their dates in both: without
        // them the statement by the queries would not say at which dates its values stand.
        (void)mode;
        FillSvodPrintInfo(*report->Info, company, true);
        // An empty name keeps the template's own caption.
        if (!name.isEmpty()) report->Info->Caption = name;
        report->ApplyInfo();
        if (report->Build(nullptr, QString(), nullptr, nullptr)) {
            // The wait box is taken down before the report appears, and likewise before an error
            // message below. When Build returns false nothing is shown.
            wait.PopAll();
            report->Show(parent);
        }
    } catch (const EAbort&) {
        wait.PopAll();
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
    }
}
