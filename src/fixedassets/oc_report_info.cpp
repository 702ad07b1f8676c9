/*
 * Builds the editable description of a report's groupings and sort fields from its template and
 * query, and applies the user's choice back to the template. Assign copies the groups as active
 * and finds their sort fields; Exchange reorders them, and ApplyReportGroups keeps the active ones
 * in that order and returns the matching ORDER BY. The query is held by pointer, so it must
 * outlive the description.
 */
#include "fixedassets/oc_report_info.h"

#include "accounting/o_period.h"
#include "common/config_params.h"
#include "platform/base/exception.h"
#include "queries/query_info.h"
#include "reports/xreport.h"
#include "reports/xr_info.h"

#include <QCoreApplication>

#include <utility>

// Query has to be set before ResolveSortFields runs, because IsQueryField looks names up in it;
// without a query each name is refused.
void TReportInfo::Assign(const TXRInfo& report, const TQueryInfo& query)
{
    Clear();
    Name = report.Alias;
    QueryName = query.FullName();
    SQL = query.SQL;
    Query = &query;
    if (report.Groups) {
        for (int i = 0; i < report.Groups->Count(); ++i) {
            const TXRGroup& group = *report.Groups->Items(i);
            auto info = std::make_unique<TGroupInfo>();
            info->Active = true;
            info->Name = group.Name;
            info->ID = group.Id;
            info->Expression = group.Expression;
            info->Index = i;
            info->Fixed = group.NoDelete != 0;
            Groups.push_back({group.Name, std::move(info)});
        }
    }
    ResolveSortFields();
}

void TReportInfo::Reassign(const TXRInfo& report, const TQueryInfo& query)
{
    Clear();
    Assign(report, query);
}

void TReportInfo::Clear()
{
    Groups.clear();
    Sorts.clear();
}

bool TReportInfo::IsQueryField(const QString& name) const
{
    return Query && Query->Fields.Find(name.trimmed()) != nullptr;
}

void TReportInfo::ResolveSortFields()
{
    for (TEntry& entry : Groups) {
        TGroupInfo* info = entry.Info.get();
        if (!info || !info->Active) continue;
        // Only the part after the first point is looked up: "Q.OTDEL" gives OTDEL. An expression
        // that is not a plain query field leaves the sort field as it was.
        QString field = info->Expression;
        const qsizetype point = field.indexOf(u'.');
        if (point >= 0) field = field.mid(point + 1);
        if (IsQueryField(field)) info->SortField = field;
    }
}

void TReportInfo::Exchange(int i, int j)
{
    const int n = int(Groups.size());
    if (i < 0 || j < 0 || i >= n || j >= n || i == j) return;
    std::swap(Groups[size_t(i)], Groups[size_t(j)]);
}

QString ApplyReportGroups(TXRInfo& report, const TReportInfo& info)
{
    auto groups = std::make_unique<TXRGroups>();
    QString order;
    for (const TReportInfo::TEntry& entry : info.Groups) {
        const TGroupInfo* g = entry.Info.get();
        if (!g || !g->Active) continue;
        const TXRGroup* found = nullptr;
        if (report.Groups)
            for (int i = 0; i < report.Groups->Count() && !found; ++i)
                if (report.Groups->Items(i)->Id.compare(g->ID, Qt::CaseInsensitive) == 0) found = report.Groups->Items(i);
        if (!found) continue;
        groups->Add()->Assign(*found);
        // The comma is added only between two non-blank parts, so a group without a sort field
        // leaves no empty place: A, blank, B gives "A,B".
        if (!order.trimmed().isEmpty() && !g->SortField.trimmed().isEmpty()) order += u',';
        order += g->SortField;
    }
    report.Groups = std::move(groups);
    return order.trimmed().isEmpty() ? QString() : QStringLiteral("ORDER BY ") + order;
}

QString OCCompanyName()
{
    return ReadTextParamOrRaise(QString::fromUtf16(AccText::EnterpriseParam)).value_or(QString());
}

std::unique_ptr<TXReport> NewOCReport(const QString& alias)
{
    auto report = std::make_unique<TXReport>(QCoreApplication::instance());
    report->SetRepAlias(alias);
    // The alias is compared after loading, so an engine left without a template, or with another
    // one, is refused.
    if (!report->Info || report->Info->Alias.compare(alias, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Нет шаблона отчета ") + alias);
    return report;
}

