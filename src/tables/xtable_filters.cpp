// The record filters of an extended table: the look-up hook, the stored table filter, the
// application's handler and the code filters, combined into the one record-filter handler
// the data set holds, and their SQL form.

#include "common/app_exception.h"
#include "platform/db/filter_expr.h"
#include "platform/base/prompts.h"
#include "tables/cond_editors.h"
#include "tables/cond_texts.h"
#include "tables/xtable.h"
#include "tables/xtable_sql_save.h"

#include <optional>

namespace {

// Puts `condition` into the generated SELECT: the table's own conditions stay in
// parentheses of their own, the order stays last.
QString WithCondition(const QString& select, const QString& condition)
{
    static const QString orderBy = QStringLiteral(" ORDER BY ");
    static const QString where = QStringLiteral(" WHERE ");
    const qsizetype orderAt = select.lastIndexOf(orderBy);
    QString head = orderAt < 0 ? select : select.left(orderAt);
    const QString tail = orderAt < 0 ? QString() : select.mid(orderAt);
    const qsizetype whereAt = head.indexOf(where);
    if (whereAt < 0)
        head += where + condition;
    else
        head = head.left(whereAt) + where + QLatin1Char('(') + head.mid(whereAt + where.size()) +
               QLatin1String(") AND ") + condition;
    return head + tail;
}

}  // namespace

void TXTable::SetOnFilterRecord(TFilterHandler handler)
{
    FOnFilterRecord = std::move(handler);
    // A new handler is never taken for the one installed.
    if (FInstalledFilter == TInstalledFilter::Application) FInstalledFilter = TInstalledFilter::None;
    // A handler given is meant to filter: the table forms hook theirs and expect it in force.
    UpdateFiltered();
}

void TXTable::SetXFiltered(bool value)
{
    if (value == FXFiltered) return;
    FXFiltered = value;
    UpdateFilterHandler(true);
}

void TXTable::UpdateFiltered()
{
    FXFiltered = !Filter().trimmed().isEmpty() || static_cast<bool>(FOnFilterRecord) || CodeFilters.AnyEnabled();
    UpdateFilterHandler(true);
}

void TXTable::SetLookupFilterHook(TFilterHandler handler)
{
    try {
        FOnLookupFilter = std::move(handler);
        UpdateFilterHandler(false);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXTable::UpdateFilterHandler(bool force)
{
    TInstalledFilter wanted;
    bool wantFiltered;
    if (FTableFilterOn || FOnLookupFilter) {
        wanted = TInstalledFilter::Combined;
        wantFiltered = true;
    } else {
        wanted = CodeFilters.AnyEnabled() ? TInstalledFilter::Combined
                 : FOnFilterRecord        ? TInstalledFilter::Application
                                          : TInstalledFilter::None;
        wantFiltered = FXFiltered;
    }
    if (!Filtered() && !wantFiltered) force = false;
    if (!force || wanted != FInstalledFilter || Filtered() != wantFiltered) {
        switch (wanted) {
        case TInstalledFilter::Combined:
            OnFilterRecord = [this](TDataSet& dataSet, bool& accept) { FilterRecord(dataSet, accept); };
            break;
        case TInstalledFilter::Application: OnFilterRecord = FOnFilterRecord; break;
        case TInstalledFilter::None: OnFilterRecord = nullptr; break;
        }
        FInstalledFilter = wanted;
        // The rows the server sends change with the filters in force.
        bool requery = Active() && ServerFilterCondition() != FSentFilterSql;
        if (requery) CheckBrowseMode();
        SetFiltered(wantFiltered);
        // The condition sent follows the filtered state just set: a code filter switched on
        // over a table that was not filtered changes it only now.
        if (!requery && Active() && ServerFilterCondition() != FSentFilterSql) {
            CheckBrowseMode();
            requery = true;
        }
        if (requery) {
            ReopenCursor();
            GoToRow(0);
            DataEvent(deDataSetChange);
        }
        return;
    }
    if (!Active()) return;
    // The same handler over a changed filter state: the rows are read again under it.
    CheckBrowseMode();
    ReopenCursor();
    GoToRow(0);
    DataEvent(deDataSetChange);
}

void TXTable::FilterRecord(TDataSet& dataSet, bool& accept)
{
    accept = true;
    if (FOnLookupFilter) {
        try {
            FOnLookupFilter(dataSet, accept);
        } catch (...) {
            // A hook that fails takes itself away, so the table can be read again.
            FOnLookupFilter = nullptr;
            throw;
        }
        if (!accept) return;
    }
    if (FTableFilterOn && FApplyTableFilter) {
        accept = Conds.Filter.MatchRecord();
        if (!accept) return;
    }
    if (!FXFiltered) return;
    if (FOnFilterRecord) {
        FOnFilterRecord(dataSet, accept);
        if (!accept) return;
    }
    accept = CodeFilters.AcceptAll(*this);
}

void TXTable::SetTableFilter(bool edit)
{
    if (edit) {
        CheckBrowseMode();
        if (State() != dsBrowse) return;
        if (!EditCondGroup(Conds.Filter, kCondEditFilter, FSettingsStore,
                           FSettingsPath + QStringLiteral("TABLE_FILTER\\"), *this))
            return;
    }
    GetPrompts().SetScreenCursor(crHourGlass);
    try {
        FTableFilterOn = Conds.Filter.HasConditions();
        FApplyTableFilter = true;
        UpdateFilterHandler(true);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    GetPrompts().SetScreenCursor(crDefault);
}

QString TXTable::GetFilterSQL(int mode, const QString& prefix)
{
    QString text;
    const QString filter = Filter().trimmed();
    if (!filter.isEmpty()) text = u'(' + MakeFilterCondition(this, filter, FilterOptions, prefix) + u')';
    const QString codes = CodeFilters.GetSQL(mode, prefix).trimmed();
    if (!codes.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + codes;
    return text;
}

TBoundSQL TXTable::GetFilterSQLBound(int mode)
{
    TBoundSQL out;
    if (const QString filter = Filter().trimmed(); !filter.isEmpty()) {
        std::optional<TFilterExpr> expr;
        try {
            expr.emplace(filter, FilterOptions);
        } catch (const EFilterError&) {
            // A condition the program wrote in SQL itself (a tree branch, a server filter)
            // goes as it stands.
            out.Text = u'(' + MakeFilterCondition(this, filter, FilterOptions, QString()) + u')';
        }
        const TServerKind kind = TServerKind(SqlSaveServerKind(*this));
        const TFilterSql sql = !expr ? TFilterSql{} : expr->ToSql(kind, [this](const QString& name, TVarType& type) {
            const TField* f = FindField(name);
            if (!f) return false;
            type = FilterType(*f);
            return true;
        });
        if (!sql.condition.trimmed().isEmpty()) out.Text = u'(' + sql.condition + u')';
        for (const auto& [name, value] : sql.params) out.Params.emplace_back(name, FilterBoundValue(value, kind));
    }
    const QString codes = CodeFilters.GetSQL(mode, QString()).trimmed();
    if (!codes.isEmpty()) out.Text += (out.Text.isEmpty() ? QString() : QStringLiteral(" AND ")) + codes;
    return out;
}

TBoundSQL TXTable::GetFilterSQLBound(int mode, bool& exact)
{
    exact = true;
    if (const QString filter = Filter().trimmed(); !filter.isEmpty()) {
        // Only a filter of the table's own fields can be judged here; any other text goes to
        // the server as GetFilterSQLBound sends it, and the server's refusal is told.
        const TServerKind kind = TServerKind(SqlSaveServerKind(*this));
        bool ownFields = true;
        try {
            TFilterExpr(filter, FilterOptions).ToSql(kind, [&](const QString& name, TVarType& type) {
                const TField* f = FindField(name);
                if (!f) {
                    ownFields = false;
                    return false;
                }
                type = FilterType(*f);
                return true;
            });
        } catch (const EFilterError&) {
            ownFields = false;
        }
        QString condition;
        std::vector<QVariant> binds;
        exact = !ownFields || ExactFilterSql(*this, filter, FilterOptions, kind, condition, binds);
    }
    if (exact) return GetFilterSQLBound(mode);
    TBoundSQL out;
    out.Text = CodeFilters.GetSQL(mode, QString()).trimmed();
    return out;
}

void TXTable::BindFilters()
{
    Conds.Filter.BindFields(*this);
    Conds.Search.BindFields(*this);
    UpdateColorConds(false);
    for (const auto& [name, filter] : CodeFilters) {
        // The fields are new: every filter binds again, and one that cannot is asked again
        // at its first record, where its error belongs.
        filter->DataSet = nullptr;
        try {
            filter->SetDataSet(this);
        } catch (const Exception&) {
            filter->DataSet = nullptr;
        }
    }
}

QString TXTable::ServerFilterCondition()
{
    if (!Filtered()) return {};
    QStringList parts;
    if (FTableFilterOn && FApplyTableFilter && Conds.Filter.CanBuildSQL()) {
        try {
            const QString where = Conds.Filter.BuildWhere(FTblInfo->EffectiveServerKind());
            if (!where.isEmpty()) parts << u'(' + where + u')';
        } catch (const Exception&) {
            // The record test alone decides.
        }
    }
    if (FXFiltered) {
        for (const auto& [name, filter] : CodeFilters) {
            if (!filter->Enabled || filter->GetState() != TCodeFilter::fsExactSql) continue;
            // Asked before the fields of an opening stand: a filter that has no data set
            // yet answers for this table.
            const bool unbound = filter->DataSet == nullptr;
            if (unbound) filter->DataSet = this;
            QString condition;
            try {
                filter->GetSQL(QString(), condition);
            } catch (const Exception&) {
                condition.clear();  // decided on the fetched rows
            }
            if (unbound) filter->DataSet = nullptr;
            if (!condition.isEmpty()) parts << u'(' + condition + u')';
        }
    }
    return parts.join(QLatin1String(" AND "));
}

bool TXTable::RowsStatementParts(QString& table, QString& where, std::vector<QVariant>& binds)
{
    if (FUseTempCargo || FTempMode || !Active()) return false;
    QStringList parts;
    std::vector<QVariant> filterBinds;
    if (Filtered()) {
        if (FInstalledFilter == TInstalledFilter::Application || FOnLookupFilter) return false;
        // A handler given to the data set itself is a test the server cannot make.
        if (FInstalledFilter == TInstalledFilter::None && OnFilterRecord) return false;
        if (const QString filter = Filter().trimmed(); !filter.isEmpty()) {
            QString condition;
            if (!ExactFilterSql(*this, filter, FilterOptions, TServerKind(ServerKind()), condition, filterBinds))
                return false;
            if (!condition.isEmpty()) parts << u'(' + condition + u')';
        }
        if (FTableFilterOn && FApplyTableFilter) {
            if (!Conds.Filter.CanBuildSQL()) return false;
            try {
                const QString condition = Conds.Filter.BuildWhere(FTblInfo->EffectiveServerKind());
                if (!condition.isEmpty()) parts << u'(' + condition + u')';
            } catch (const Exception&) {
                return false;
            }
        }
        if (FXFiltered) {
            if (FOnFilterRecord) return false;
            for (const auto& [name, filter] : CodeFilters) {
                if (!filter->Enabled) continue;
                if (filter->GetState() != TCodeFilter::fsExactSql) return false;
                QString condition;
                try {
                    filter->GetSQL(QString(), condition);
                } catch (const Exception&) {
                    return false;
                }
                if (condition.isEmpty()) return false;
                parts << u'(' + condition + u')';
            }
        }
    }
    binds.clear();
    const QString read = ReadCondition(binds);
    if (!read.isEmpty()) parts.prepend(u'(' + read + u')');
    binds.insert(binds.end(), filterBinds.begin(), filterBinds.end());
    where = parts.join(QLatin1String(" AND "));
    table = QuotedTable();
    return true;
}

QString TXTable::SelectSql(std::vector<QVariant>& binds)
{
    const QString select = TPreXTable::SelectSql(binds);
    FSentFilterSql = ServerFilterCondition();
    return FSentFilterSql.isEmpty() ? select : WithCondition(select, FSentFilterSql);
}
