#include "configdb/config_changes.h"

#include "configdb/config_db.h"

#include <utility>

namespace {
TConfigChangeSpreader& Spreader()
{
    static TConfigChangeSpreader spreader;
    return spreader;
}
}  // namespace

void SetRecordChanges(TConfigDB& db, bool on)
{
    db.RecordChanges = on;
    if (!on) db.Changes.clear();
}

TConfigChangeSpreader SetConfigChangeSpreader(TConfigChangeSpreader spreader)
{
    TConfigChangeSpreader previous = std::move(Spreader());
    Spreader() = std::move(spreader);
    return previous;
}

void SpreadChanges(TConfigDB& db)
{
    if (db.RecordChanges && !db.Changes.empty() && Spreader()) Spreader()(db);
}
