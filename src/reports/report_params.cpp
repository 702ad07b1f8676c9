/*
 * Merges the parameters of a report and its queries into one list, then writes the chosen values
 * back to where they came from. AskRepParams drives it: constructing TAskRepParams collects the
 * entries and applies the hidden ones, and what remains in Rows goes to the installed dialog, or
 * straight to Accept when there is none. Each entry carries a bit mask of its sources, and Apply
 * uses that mask to pick the targets. The dialog and the default provider live in process-wide
 * slots that the two setters replace.
 */
#include "reports/report_params.h"

#include "common/wait_window.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_formulas.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"

namespace {

TAskRepParamsDialog& DialogSlot()
{
    static TAskRepParamsDialog dialog;
    return dialog;
}

TReportParamDefault& DefaultSlot()
{
    static TReportParamDefault provider;
    return provider;
}

TQuery* QueryOf(TDataSet* dataSet) { return dynamic_cast<TQuery*>(dataSet); }

// A null data set, or one that is not a TQuery, counts as having no parameters.
bool HasParams(TDataSet* dataSet)
{
    TQuery* q = QueryOf(dataSet);
    return q && q->Params().Count() > 0;
}

void AddQueryParams(TListBuffer<TCommonParam>& list, const TQueryInfo* info, quint16 source)
{
    if (!info) return;
    for (int i = 0; i < info->Params.Count(); ++i) {
        const TQueryParam* p = info->Params.GetItem(i);
        if (!p || p->Deleted) continue;
        AddCommonParam(list, {p->Name, p->TypeCode, p->Value, p->Description, source, 1});
    }
}

// The value into a query's parameter by the entry's type; false when it does not convert.
bool SetQueryParam(TDataSet* dataSet, const TObjectParam& param)
{
    TQuery* q = QueryOf(dataSet);
    TParam* p = q ? q->Params().FindParam(param.Name) : nullptr;
    // A query without this parameter is no failure: there is nothing to set, so the caller goes on
    // to its next target.
    if (!p) return true;
    switch (param.Type) {
    case 0:
    case 5: {
        double d = 0;
        if (!TryStrToFloat(param.Value, d)) return false;
        if (param.Type == 0) p->SetAsFloat(d);
        else p->SetAsCurrency(d);
        return true;
    }
    case 2: {
        TDateTime d;
        if (!TryStrToDate(param.Value, d)) return false;
        p->SetAsDate(d);
        return true;
    }
    case 4: {
        int n = 0;
        if (!TryStrToInt(param.Value, n)) return false;
        p->SetAsInteger(n);
        return true;
    }
    // Types without a case here, such as 1 and 3, pass as text and cannot fail.
    default: p->SetAsString(param.Value); return true;
    }
}

}  // namespace

void AddCommonParam(TListBuffer<TCommonParam>& list, const TCommonParam& param)
{
    for (int i = 0; i < list.Count(); ++i) {
        TCommonParam* e = list.Items(i);
        // The type is part of the key: "Period" of type 2 and "PERIOD" of type 2 merge, while
        // "Period" of type 1 stays a separate entry.
        if (e->Type == param.Type && e->Name.compare(param.Name, Qt::CaseInsensitive) == 0) {
            // A parameter found in both the template and the source query ends with 0x1 | 0x10 =
            // 0x11, so one value reaches both.
            e->Sources = quint16(e->Sources | param.Sources);
            return;
        }
    }
    list.AddCopy(param);
}

QString ReportParamTypeName(int type)
{
    if (type >= 0 && type < int(std::size(RepParamsText::TypeNames))) return T(RepParamsText::TypeNames[type]);
    return T(RepParamsText::UnknownType);
}

TAskRepParams::TAskRepParams(TXReport& report) : Report(report)
{
    TXRInfo& info = *report.Info;
    int hidden = 0;
    // Report parameters go in first because a merge keeps the first entry's value, description and
    // visibility; a query parameter matching a hidden one therefore stays hidden.
    for (int i = 0; i < info.Params->Count(); ++i) {
        const TXRParam* p = info.Params->Items(i);
        AddCommonParam(Entries, {p->Name, p->Type, p->Value, p->Description, psReportParam, p->Visible});
        if (!p->Visible) ++hidden;
    }
    if (info.SourceKind == 1 && HasParams(report.DataSet)) {
        const TQueryInfo* desc = info.SourceQuery ? info.SourceQuery->Info : nullptr;
        if (!desc) desc = QueryMan().FindQuery(info.QueryAlias, 0);
        AddQueryParams(Entries, desc, psSourceQuery);
    }
    if (HasParams(report.TitleQueryDataSet))
        AddQueryParams(Entries, info.TitleQuery ? info.TitleQuery->Info : nullptr, psTitleQuery);
    HasEntries = Entries.Count() > 0;
    AllHidden = Entries.Count() == hidden;
    ToExcel = report.OutputKind == 1;
    for (int i = 0; i < Entries.Count(); ++i) {
        const TCommonParam& e = *Entries.Items(i);
        QString value = e.Value;
        // Only the row's copy takes the default; the entry in Entries keeps its blank value. A
        // value of spaces alone counts as blank.
        if (value.trimmed().isEmpty() && DefaultSlot()) value = DefaultSlot()(e.Name, e.Type);
        const TObjectParam param{e.Name, e.Type, value, e.Sources};
        const QString caption = e.Description.isEmpty() ? e.Name : e.Description;
        // The order of the test matters: Apply runs here only for hidden entries, while visible
        // ones wait for ApplyValues.
        if (!e.Visible && Apply(param, caption)) continue;
        Rows.push_back({caption, param});
    }
}

// Writes to the template first, then the source query, then the title query, stopping at the first
// failure. Targets written before that keep the new value.
bool TAskRepParams::Apply(const TObjectParam& param, const QString& caption)
{
    bool ok = true;
    if (param.Sources & psReportParam) {
        if (TXRParam* p = Report.Info->Params->Find(param.Name)) {
            QString value = param.Value;
            // The template parameter's own type decides the check, and the value is stored as
            // reformatted text: for type 4, a text read as 7 is stored as "7".
            switch (p->Type) {
            case 0: {
                double d = 0;
                ok = TryStrToFloat(value, d);
                if (ok) value = FloatToStr(d);
                break;
            }
            case 2: {
                TDateTime d;
                ok = TryStrToDate(value, d);
                if (ok) value = DateToStr(d);
                break;
            }
            case 4: {
                int n = 0;
                ok = TryStrToInt(value, n);
                if (ok) value = QString::number(n);
                break;
            }
            default: break;
            }
            if (ok) p->Value = value;
        }
    }
    if (ok && (param.Sources & psSourceQuery)) ok = SetQueryParam(Report.DataSet, param);
    if (ok && (param.Sources & psTitleQuery)) ok = SetQueryParam(Report.TitleQueryDataSet, param);
    if (!ok)
        GetPrompts().Message(TMsgKind::Warning, T(RepParamsText::ErrorCaption),
                             T(RepParamsText::BadValue) + (caption.isEmpty() ? param.Name : caption) +
                                 T(RepParamsText::BadValueTail),
                             mbOK, mrOk);
    return ok;
}

bool TAskRepParams::ApplyValues()
{
    for (const Row& row : Rows)
        if (!Apply(row.Param, row.Caption)) return false;
    return true;
}

bool TAskRepParams::Accept()
{
    if (!ApplyValues()) return false;
    // Reached only after every row has converted, so a rejected value leaves the output kind as it
    // was.
    Report.OutputKind = ToExcel ? 1 : 0;
    return true;
}

// An empty function brings back the behaviour without a dialog, since the slot is tested before
// each call.
void SetAskRepParamsDialog(TAskRepParamsDialog dialog) { DialogSlot() = std::move(dialog); }

void SetReportParamDefault(TReportParamDefault provider) { DefaultSlot() = std::move(provider); }

bool AskRepParams(TXReport& report)
{
    const TXRInfo& info = *report.Info;
    // This looks only at whether the data sets exist, not at their parameters, so the merged list
    // can still turn out empty below.
    if (info.Params->Count() == 0 && !(info.SourceKind == 1 && report.DataSet) && !report.TitleQueryDataSet) return true;
    TAskRepParams params(report);
    // Hidden parameters go without the user; one whose stored value failed is asked.
    if (!params.HasEntries || params.Rows.empty()) return true;
    const bool waitVisible = IsWaitWindowVisible();
    if (waitVisible) HideWaitWindow();
    const bool ok = DialogSlot() ? DialogSlot()(params) : params.Accept();
    // The wait window returns only when formation goes on; after a refusal it stays hidden.
    if (ok && waitVisible) ShowWaitWindow(true);
    return ok;
}
