#include "tables/code_filters.h"

#include "platform/base/exception.h"

#include <QStringList>

void TCodeFilter::SqlText(const QString& /*tableAlias*/, QString& /*result*/) const
{
    throw Exception(QStringLiteral("Фильтр не может быть преобразован в SQL"));
}

void TCodeFilter::Assign(const TCodeFilter& source)
{
    Text = source.Text;
    Active = source.Active;
    DataSet = source.DataSet;
}

TCodeFilter* TCodeFilters::Add(const QString& name, std::unique_ptr<TCodeFilter> filter)
{
    if (!filter) return nullptr;
    TCodeFilter* raw = filter.get();
    for (auto& [itemName, item] : items_) {
        if (itemName.compare(name, Qt::CaseInsensitive) == 0) {
            item = std::move(filter);
            return raw;
        }
    }
    items_.emplace_back(name, std::move(filter));
    return raw;
}

bool TCodeFilters::Remove(const TCodeFilter* filter)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->second.get() == filter) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

TCodeFilter* TCodeFilters::Find(const QString& name) const
{
    for (const auto& [itemName, item] : items_)
        if (itemName.compare(name, Qt::CaseInsensitive) == 0) return item.get();
    return nullptr;
}

bool TCodeFilters::AnyActive() const
{
    for (const auto& entry : items_)
        if (entry.second->Active) return true;
    return false;
}

bool TCodeFilters::Accept(TDataSet& dataSet) const
{
    for (const auto& entry : items_) {
        TCodeFilter& filter = *entry.second;
        if (!filter.Active) continue;
        // Bound anew for every record: an opening may have built the fields again.
        filter.Bind(dataSet);
        bool pass = true;
        filter.RecordTest(pass);
        if (!pass) return false;
    }
    return true;
}

QString TCodeFilters::SqlText(const QString& tableAlias) const
{
    QStringList parts;
    for (const auto& entry : items_) {
        if (!entry.second->Active) continue;
        QString text;
        try {
            entry.second->SqlText(tableAlias, text);
        } catch (const Exception&) {
            continue;  // tested on the fetched records only
        }
        if (!text.isEmpty()) parts << QLatin1Char('(') + text + QLatin1Char(')');
    }
    return parts.join(QLatin1String(" AND "));
}
