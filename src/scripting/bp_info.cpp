#include "scripting/bp_info.h"

#include "config/config_base.h"
#include "config/store_environment.h"
#include "queries/query_info.h"
#include "tables/store_nodes.h"

#include <optional>

namespace {

const QString kProp = QStringLiteral("PROP");

// The store's property number of each field, in the store's order of reading.
struct TBPProp {
    int number;
    QString TBPInfo::*field;
};
const TBPProp kProps[] = {
    {0, &TBPInfo::Name},      {1, &TBPInfo::Desc},      {2, &TBPInfo::Text},
    {3, &TBPInfo::Group},     {100, &TBPInfo::VerBeg},  {101, &TBPInfo::VerEnd},
    {102, &TBPInfo::History}, {103, &TBPInfo::Author},  {104, &TBPInfo::Stamp},
};

}  // namespace

const QString& MainBPGroup()
{
    static const QString group = QStringLiteral("Основная");
    return group;
}

bool IsMainBPGroup(const QString& group)
{
    return group.trimmed().isEmpty() || group.compare(MainBPGroup(), Qt::CaseInsensitive) == 0;
}

QString BPGroupOf(const QString& displayName)
{
    const qsizetype dot = displayName.indexOf(u'.');
    return dot < 0 ? QString() : displayName.left(dot);
}

QString BPNameOf(const QString& displayName)
{
    const qsizetype dot = displayName.indexOf(u'.');
    return dot < 0 ? displayName : displayName.mid(dot + 1);
}

// The display names of the store's procedures, in store order: a root part holding a
// collection is a procedure of the main group, any other root part a group of procedures.
QStringList StoredBPNames(TConfigBase& store)
{
    QStringList roots;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec))
        if (rec.hasPart) roots << name;
    QStringList names;
    for (const QString& root : roots) {
        const int part = store.OpenPart(-1, root, false);
        if (part < 0) continue;
        QStringList inside;
        bool isProcedure = false;
        try {
            for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
                if (rec.hasCollection) {
                    isProcedure = true;
                    break;
                }
                inside << root + u'.' + name;
            }
        } catch (...) {
            store.ClosePart(part);
            throw;
        }
        store.ClosePart(part);
        if (isProcedure)
            names << root;
        else
            names << inside;
    }
    return names;
}

TBPInfo::TBPInfo() : Group(MainBPGroup()) {}

QString TBPInfo::DisplayName() const { return IsMainBPGroup(Group) ? Name : FullName(); }

void TBPInfo::Load(TConfigBase& store, const QString& displayName)
{
    ReadGroupedPart(store, displayName, [&](int part) { LoadProps(store, part); });
}

void TBPInfo::LoadProps(TConfigBase& store, int part)
{
    TStoreNode prop(store, store.OpenCollection(part, kProp, false), false);
    if (!prop) return;
    for (const TBPProp& p : kProps) {
        QString value;
        // Whatever type a property has in the store, it is read as text.
        if (store.ReadString(prop.Handle(), p.number, value)) this->*p.field = value;
    }
}

void TBPInfo::Save(TConfigBase& store) const
{
    // A stored procedure runs with the rights of whoever starts it: only an administrator
    // stores one.
    RequireAdministratorRight();
    // A part that cannot be opened or made raises naming it; what was written of the
    // procedure before that goes with it.
    store.RunAtomic([&] {
        const bool inGroup = !IsMainBPGroup(Group);
        std::optional<TStoreNode> groupPart;
        if (inGroup) groupPart.emplace(store, CreatedNode(store.OpenPart(-1, Group, true), Group, true), true);
        TStoreNode part(store, CreatedNode(store.OpenPart(groupPart ? groupPart->Handle() : -1, Name, true), Name, true),
                        true);
        TStoreNode prop(store, CreatedNode(store.OpenCollection(part.Handle(), kProp, true), kProp, false), false);
        for (const TBPProp& p : kProps) store.WriteString(prop.Handle(), p.number, this->*p.field);
    });
}

void TBPInfo::Remove(TConfigBase& store) const { RemoveGroupedPart(store, IsMainBPGroup(Group), Group, Name); }

void TBPInfo::SaveReplacing(TConfigBase& store, const QString& oldDisplayName) const
{
    RequireAdministratorRight();
    TBPInfo old;
    old.Group = BPGroupOf(oldDisplayName);
    old.Name = BPNameOf(oldDisplayName);
    const bool keyed = !oldDisplayName.isEmpty();
    const bool sameKey = keyed && oldDisplayName.compare(DisplayName(), Qt::CaseInsensitive) == 0;
    // One unit: a failure anywhere leaves the old record stored as it was.
    store.RunAtomic([&] {
        if (sameKey && oldDisplayName != DisplayName()) {
            // Only the letter case changed: the store may take both spellings for one part,
            // so the old one goes first, within the same unit.
            old.Remove(store);
            Save(store);
            return;
        }
        Save(store);
        if (keyed && !sameKey) old.Remove(store);
    });
}
