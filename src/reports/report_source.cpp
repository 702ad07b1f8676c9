/*
 * Opens the data set a report reads its rows from. A table source becomes a SELECT built from the
 * table's description, the filters' condition and the sort list, and is run by a TQuery; a query
 * source is opened by its query holder, which comes back to ApplyCodeFilters through the hook
 * installed here. ApplyCodeFilters divides the filters between SQL text and the report's
 * CodeFilters, which receives copies of those that SQL alone does not settle.
 */
#include "reports/report_source.h"

#include "platform/base/exception.h"
#include "platform/db/db_value.h"
#include "platform/db/filter_expr.h"
#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "reports/report_formulas.h"
#include "reports/xreport.h"
#include "tables/code_filters.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

TSqlCondition ReportCodeFilterCondition(const QString& text) { return TSqlCondition(text); }

namespace {

// Blank parts are dropped before the limit is counted, and a leading tilde stays on the name: "A;
// ;~B" gives "A" and "~B".
QStringList SortNames(const QString& sortFields)
{
    QStringList names;
    for (const QString& part : sortFields.split(u';')) {
        const QString name = part.trimmed();
        if (name.isEmpty()) continue;
        names << name;
        if (names.size() == kMaxSortFields) break;
    }
    return names;
}

// OpenQuery of the query holder applies the report's code filters through this.
const bool kInstalled = [] {
    // The returned condition is dropped here: a query source gets it through the MacroValues that
    // ApplyCodeFilters fills.
    ApplyCodeFiltersHook() = [](TXReport& report, TReportQueryCom& com, const TCodeFilters& filters) {
        report.ApplyCodeFilters(&filters, com.QueryInfo());
    };
    return true;
}();

}  // namespace

QStringList TableSourceSql(const TTblInfo& info, const QString& condition, const QString& sortFields)
{
    const int kind = info.EffectiveServerKind();
    QStringList lines{QStringLiteral("SELECT * FROM "), SqlIdentifier(info.PhysicalName, kind, true)};
    if (!condition.isEmpty()) lines << QStringLiteral("WHERE ") + condition;
    const QStringList names = SortNames(sortFields);
    if (names.isEmpty()) return lines;
    lines << QStringLiteral(" ORDER BY ");
    for (int i = 0; i < names.size(); ++i) {
        // A tilde before the name asks for descending order: "A;~B" ends the statement with A ASC,
        // a comma and B DESC.
        const bool descending = names[i].startsWith(u'~');
        const QString name = descending ? names[i].mid(1).trimmed() : names[i];
        // The name is checked before it enters the statement; OpenSource catches this exception,
        // shows it and returns null.
        if (!info.FindFieldByName(name))
            throw Exception(QString::fromUtf16(SourceText::NoSortField).arg(info.Alias, name));
        if (i > 0) lines << QStringLiteral(",");
        lines << SqlIdentifier(name, kind) + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return lines;
}

// A table source passes no query info and takes SQL; a query takes it only when it has macro
// parameters to carry the condition. State 0 then goes into SQL alone, state 2 into CodeFilters
// alone, and other states into both. Without SQL, each enabled filter that is not in report mode 2
// is cloned into CodeFilters.
QString TXReport::ApplyCodeFilters(const TCodeFilters* filters, const TQueryInfo* queryInfo)
{
    QString condition;
    if (!filters || filters->Empty()) return condition;
    const bool macros = queryInfo && queryInfo->MacroParams.Count() > 0;
    const bool sqlPossible = !queryInfo || macros;
    for (const auto& [name, filter] : *filters) {
        if (!filter->Enabled || filter->ReportMode == 2) continue;
        const quint8 kind = filter->GetState();
        if (kind != 2 && sqlPossible) {
            QString text;
            filter->GetSQL(QString(), text);
            if (!text.isEmpty())
                condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + u'(' + text + u')';
        }
        if (kind != 0 || !sqlPossible)
            if (std::unique_ptr<TCodeFilter> copy = filter->Clone()) CodeFilters->Add(name, std::move(copy));
    }
    // Values already present are kept. Otherwise each macro parameter gets the same text, whose
    // leading AND continues a condition in the query: "A=1" and "B=2" arrive as " AND ((A=1) AND
    // (B=2)) ".
    if (macros && MacroValues->empty())
        for (int i = 0; i < queryInfo->MacroParams.Count(); ++i)
            MacroValues->push_back(condition.isEmpty()
                                       ? TMacroValue()
                                       : TMacroValue(ReportCodeFilterCondition(QStringLiteral(" AND (") + condition +
                                                                               QStringLiteral(") "))));
    return condition;
}

std::unique_ptr<TDataSet> TXReport::OpenSource(QString& dataSetName, const TFilterSql* extraCondition,
                                               const TCodeFilters* filters)
{
    TXRInfo& info = *Info;
    if (info.SourceKind == 1) {
        std::unique_ptr<TDBDataSet> query = info.SourceQuery->OpenQuery(info.QueryAlias, info.QueryDatPath, this, filters);
        return std::unique_ptr<TDataSet>(query.release());
    }
    if (info.SourceKind != 0) return nullptr;
    try {
        if (!GetTblMan()->GetTblInfo(info.TableAlias, *info.TableInfo)) return nullptr;
    } catch (const Exception& e) {
        TTblMan::ShowError(info.TableAlias, e.Message());
        return nullptr;
    }
    auto query = std::make_unique<TQuery>();
    try {
        QString condition = ApplyCodeFilters(filters, nullptr);
        // The brackets keep an OR inside the extra condition from reaching past the AND that joins
        // it to the filters.
        if (extraCondition && !extraCondition->condition.trimmed().isEmpty())
            condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + u'(' +
                         extraCondition->condition + u')';
        query->DatabaseName = info.TableInfo->Database;
        query->SQL = TableSourceSql(*info.TableInfo, condition, info.SortFields);
        // Values travel as named parameters, set once SQL holds the text that names them and
        // before Open.
        if (extraCondition)
            for (const auto& [name, value] : extraCondition->params) query->ParamByName(name).SetValue(FromVariant(value));
        query->Open();
    } catch (const Exception& e) {
        TTblMan::ShowError(info.TableAlias, e.Message());
        return nullptr;
    }
    // The name is written only after a table has been opened; a query source leaves the caller's
    // value as it was.
    dataSetName = info.TableAlias;
    return query;
}
