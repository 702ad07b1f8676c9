/*
 * Builds a report in one of three ways and shows it if the build succeeds. For a template over the
 * same table, the template's sort fields are compared with the form's key restriction, and the
 * user is asked about a filter if one is set. The outcome decides between reading the open table,
 * whose state is saved and put back, and running the template's own query with an extra condition.
 * In other cases the template is built by itself.
 */
#include "reports/print_with_filter.h"

#include "common/choice.h"
#include "common/wait_window.h"
#include "commondb/key_ranges.h"
#include "commondb/table_state.h"
#include "platform/base/sysutils.h"
#include "platform/base/utf16_text.h"
#include "platform/db/db_value.h"
#include "platform/db/filter_expr.h"
#include "reports/print_with_filter_messages.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "tables/cond_texts.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QCoreApplication>

namespace {

QStringList KeyFieldsOf(const TXRInfo& info)
{
    QStringList out;
    // "A; B;" gives A and B, since empty names at the end are dropped. An empty name in the middle
    // stays, and the key comparison stops there.
    for (const QString& f : info.SortFields.split(u';')) out << f.trimmed();
    while (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

// Numbers and dates keep their type as query parameters; other types go as text.
Variant VariantOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return ToVariant(v, ftInteger);
    case QMetaType::Double: return ToVariant(v, ftFloat);
    case QMetaType::QDate: return ToVariant(v, ftDate);
    case QMetaType::QDateTime: return ToVariant(v, ftDateTime);
    default: return ToVariant(v, ftString);
    }
}

}  // namespace

void PrintReportWithFilter(TXTable* table, TXReport* report)
{
    if (!report) return;
    const bool waitShown = IsWaitWindowVisible();
    bool built = false;
    const TXRInfo* info = report->Info.get();
    if (table && info && info->SourceKind == 0 && SameText(info->TableAlias, table->TblAlias())) {
        const QStringList keys = KeyFieldsOf(*info);
        TRestrictInfo& restrict = table->RestrictInfo;
        const bool hasKeyValues = restrict.NumKeyVals > 0;
        bool conflict = false;
        if (!keys.isEmpty() && hasKeyValues) {
            // Only the leading fields that both sides have are compared, and order counts: a
            // restriction on A agrees with the sort A;B, while one on B conflicts with it.
            for (int i = 0; i < int(keys.size()) && i < restrict.NumKeyFields && i < TRestrictInfo::kMaxKeys; ++i) {
                if (keys[i].isEmpty()) break;
                if (!SameText(restrict.KeyField[i], keys[i])) conflict = true;
            }
        }
        if (!conflict && !keys.isEmpty()) FindIndexByFields(table->TblInfo(), keys.join(u';'));
        bool keepFilter = true;
        if (table->Conds.Filter.HasConditions()) {
            // The wait window is taken away for the question and brought back afterwards, even if
            // the user cancels.
            if (waitShown) HideWaitWindow();
            const int answer = AskChoice(T(PrintFilterText::Caption), T(PrintFilterText::Prompt),
                                         T(PrintFilterText::KeepFilter) + u'\n' + T(PrintFilterText::DropFilter), 0, 0,
                                         {}, T(PrintFilterText::PrintButton));
            if (waitShown) ShowWaitWindow(true);
            // A negative answer means no choice was made, so nothing is built or shown.
            if (answer < 0) return;
            keepFilter = answer == 0;
        }
        if (conflict || !keepFilter) {
            // Through the template's own query: the restriction, the user's conditions when
            // kept, and the table's filter text make its extra condition.
            TFilterSql condition;
            QStringList parts;
            if (hasKeyValues) {
                const TBoundSQL r = restrict.BuildSQLBound(QString(), &table->TblInfo());
                if (!r.Text.trimmed().isEmpty()) {
                    parts << r.Text;
                    for (const auto& [name, value] : r.Params) condition.params.append({name, VariantOf(value)});
                }
            }
            if (keepFilter) {
                const QString where = table->Conds.Filter.BuildWhere(table->TblInfo().EffectiveServerKind());
                // The brackets keep an OR inside the user's conditions from breaking the AND that
                // joins the parts.
                if (!where.trimmed().isEmpty()) parts << u'(' + where + u')';
            }
            if (keepFilter && table->Filtered() && !table->Filter().trimmed().isEmpty()) {
                const QString text = MakeNullCondition(table->Filter());
                // Text that stands alone needs no brackets, as there is nothing to join it to.
                parts << (parts.isEmpty() ? text : u'(' + text + u')');
            }
            condition.condition = parts.join(QStringLiteral(" AND "));
            built = report->Build(nullptr, QString(), &table->CodeFilters, &condition);
        } else {
            TSaveArea saved(*table);
            try {
                if (!keys.isEmpty()) {
                    SetRangeByFields(*table, keys.join(u';'));
                    if (hasKeyValues) table->ApplyRestriction(nullptr);
                }
                built = report->Build(table, table->TblAlias());
            } catch (...) {
                // The table belongs to an open form, so its state is put back on failure too
                // before the error goes on.
                saved.Restore();
                throw;
            }
            saved.Restore();
        }
    } else {
        built = report->Build();
    }
    if (waitShown) SetWaitMessage(QString(), false, false);
    if (built) report->Show(QCoreApplication::instance());
}
