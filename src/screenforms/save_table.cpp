#include "screenforms/save_table.h"

void TSaveTable::SetAliasEvents(const QString& alias, TGridEvents events)
{
    const QString key = alias.trimmed().toUpper();
    if (!events.OnSetup && !events.OnFilled) byAlias_.erase(key);
    else byAlias_[key] = std::move(events);
}

const TSaveTable::TGridEvents* TSaveTable::AliasEvents(const QString& alias) const
{
    auto it = byAlias_.find(alias.trimmed().toUpper());
    return it == byAlias_.end() ? nullptr : &it->second;
}

const TSaveTable::TGridEvents& TSaveTable::EventsOf(const QString& alias) const
{
    const TGridEvents* own = AliasEvents(alias);
    return own ? *own : Defaults;
}

void TSaveTable::GridSetup(const QString& alias, QObject* sender) const
{
    if (const TGridEvent& e = EventsOf(alias).OnSetup) e(sender);
}

void TSaveTable::GridFilled(const QString& alias, QObject* sender) const
{
    if (const TGridEvent& e = EventsOf(alias).OnFilled) e(sender);
}

TSaveTable& GetSaveTable()
{
    static TSaveTable service;
    return service;
}
