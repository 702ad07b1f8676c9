/*
 * Keeps named record filters, asks them whether a record stays and gathers their SQL conditions
 * into one text. The collection owns the filters in a map sorted by name, and its tests pass over
 * disabled ones. A filter in state fsNoSql adds nothing to the SQL yet still votes in AcceptAll,
 * so the SQL alone can select more rows than the record test keeps.
 */
#include "tables/code_filters.h"

#include "platform/base/exception.h"

#include <QStringList>

QString FilterTextOf(const char16_t* text) { return QString::fromUtf16(text); }

void TCodeFilter::GetSQL(const QString& /*prefix*/, QString& /*text*/)
{
    throw Exception(FilterTextOf(FilterText::NoSql));
}

void TCodeFilter::Assign(TCodeFilter& source)
{
    if (&source == this) return;
    Name = source.Name;
    Enabled = source.Enabled;
    ReportMode = source.ReportMode;
    // Asks GetState instead of copying the field, so a state that a derived source computes is
    // what gets stored here.
    State = source.GetState();
    SetDataSet(source.DataSet);
}

TCodeFilter* TCodeFilters::Add(const QString& name, std::unique_ptr<TCodeFilter> filter)
{
    if (!filter) return nullptr;
    // Checked before emplace, which may consume the filter even when the name is taken and would
    // leave raw dangling.
    if (items_.count(name)) throw Exception(FilterTextOf(FilterText::Exists).arg(name));
    TCodeFilter* raw = filter.get();
    items_.emplace(name, std::move(filter));
    return raw;
}

TCodeFilter* TCodeFilters::Find(const QString& name) const
{
    const auto it = items_.find(name);
    if (it == items_.end()) throw Exception(FilterTextOf(FilterText::NotFound).arg(name));
    return it->second.get();
}

void TCodeFilters::Delete(const QString& name)
{
    // Called for its exception: erase alone would silently accept an unknown name.
    Find(name);
    items_.erase(name);
}

bool TCodeFilters::Remove(const TCodeFilter* filter)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->second.get() != filter) continue;
        // The owner frees it itself.
        (void)it->second.release();
        items_.erase(it);
        return true;
    }
    return false;
}

bool TCodeFilters::AnyEnabled() const
{
    for (const auto& entry : items_)
        if (entry.second->Enabled) return true;
    return false;
}

bool TCodeFilters::AnyActive() const
{
    for (const auto& entry : items_)
        if (entry.second->Enabled && entry.second->GetState() != TCodeFilter::fsExactSql) return true;
    return false;
}

// Two filters giving A=1 and B=2 yield "(A=1) AND (B=2)"; the brackets keep an OR inside one
// condition from spreading to the next. The result is empty when no filter contributes.
QString TCodeFilters::GetSQL(int mode, const QString& prefix) const
{
    QStringList parts;
    for (const auto& entry : items_) {
        TCodeFilter& filter = *entry.second;
        if (!filter.Enabled) continue;
        const quint8 state = filter.GetState();
        if (state == TCodeFilter::fsNoSql) continue;
        // Only mode 2 drops fsRecordOnly filters, because their SQL does not match the record test
        // exactly.
        const bool takes = mode == 0   ? filter.ReportMode != 2
                           : mode == 1 ? filter.ForTempCopy != 0
                           : mode == 2 ? state == TCodeFilter::fsExactSql
                                       : true;
        if (!takes) continue;
        QString condition;
        filter.GetSQL(prefix, condition);
        if (!condition.isEmpty()) parts << u'(' + condition + u')';
    }
    return parts.join(QLatin1String(" AND "));
}

bool TCodeFilters::AcceptAll(TDataSet& dataSet) const
{
    for (const auto& entry : items_) {
        TCodeFilter& filter = *entry.second;
        if (!filter.Enabled) continue;
        // The new binding stays after the call, so a filter shared between data sets is rebound
        // whenever the caller changes.
        if (filter.DataSet != &dataSet) filter.SetDataSet(&dataSet);
        bool accept = true;
        filter.Accept(accept);
        if (!accept) return false;
    }
    return true;
}
