/*
 * Fills a list of sort orders from a table's index descriptions or from a configuration store,
 * writes it back to the store and lets one be chosen. Both loaders reset CurrentOrder but do not
 * count, so Recount has to follow to refresh UsableCount and pick a current order. Choosing goes
 * through one program-wide function set by SetOrderChooser.
 */
#include "tables/xorders.h"

#include "common/qualified_name.h"
#include "config/config_base.h"
#include "platform/base/prompts.h"
#include "tables/config_node_image.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <utility>

namespace {

TOrderChooser& Chooser()
{
    static TOrderChooser chooser;
    return chooser;
}

// The owner that names are qualified with: only where asked and where the alias has one.
QString OwnerFor(bool translateOwner, const QString& databaseAlias)
{
    return translateOwner ? GetTblServices().QualifyingOwner(databaseAlias).trimmed() : QString();
}

}  // namespace

TOrderChooser SetOrderChooser(TOrderChooser chooser)
{
    // The previous chooser is handed back, so the caller can reinstall it later.
    return std::exchange(Chooser(), std::move(chooser));
}

void TOrder::Assign(const TOrder& source)
{
    OrderTitle = source.OrderTitle;
    IndexName = source.IndexName;
    IsDefault = source.IsDefault;
    PrefixSearch = source.PrefixSearch;
    Usable = source.Usable;
    OrderIndex = source.OrderIndex;
}

void TOrders::LoadFromIndexes(const TTblInfo& info)
{
    Clear();
    CurrentOrder = nullptr;
    for (const auto& index : info.Indexes) {
        TOrder* order = Add();
        // A bare pointer to an index that info holds, so the index must outlive the order's use of
        // it.
        order->OrderIndex = index.get();
        order->OrderTitle = index->Caption;
        order->IndexName = index->Name;
        order->IsDefault = index->Primary;
    }
}

void TOrders::Load(TConfigBase& store, int parent, bool keepStoredData, bool translateOwner,
                   const QString& databaseAlias, const QString& name)
{
    Clear();
    CurrentOrder = nullptr;
    const int part = store.OpenPart(parent, name, false);
    if (part < 0) return;
    const QString owner = OwnerFor(translateOwner, databaseAlias);
    try {
        QString entry;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, entry, rec); more; more = store.FindNext(part, entry, rec)) {
            TOrder* order = Add();
            order->IndexName = owner.isEmpty() ? entry : QualifyName(entry, owner);
            const int coll = store.OpenCollection(part, entry, false);
            // An entry without a collection stays in the list with its name and the default flags.
            if (coll < 0) continue;
            if (keepStoredData) order->StoredData = ConfigNodeImage(store, coll);
            QString title;
            // Slots 1, 2 and 3 hold the title, the default flag and the prefix-search flag, the
            // same numbers Save writes. A slot that cannot be read leaves the order's default.
            if (store.ReadString(coll, 1, title)) order->OrderTitle = title;
            bool flag = false;
            if (store.ReadBool(coll, 2, flag)) order->IsDefault = flag;
            if (store.ReadBool(coll, 3, flag)) order->PrefixSearch = flag;
            store.CloseCollection(coll);
        }
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);
}

void TOrders::Save(TConfigBase& store, int parent, bool translateOwner, const QString& databaseAlias,
                   const QString& name)
{
    // Deleting the whole part first removes stored orders that are no longer in the list.
    store.DeletePart(parent, name);
    const int part = store.OpenPart(parent, name, true);
    const bool strip = !OwnerFor(translateOwner, databaseAlias).isEmpty();
    try {
        for (const auto& order : *this) {
            // Stripping comes before OpenCollection because the name is the entry's key, and Load
            // qualifies that key with the owner again.
            if (strip) order->IndexName = TextAfterDot(order->IndexName);
            const int coll = store.OpenCollection(part, order->IndexName, true);
            store.WriteString(coll, 1, order->OrderTitle);
            store.WriteWord(coll, 2, order->IsDefault ? 1 : 0);
            store.WriteWord(coll, 3, order->PrefixSearch ? 1 : 0);
            store.CloseCollection(coll);
        }
    } catch (...) {
        store.ClosePart(part);
        throw;
    }
    store.ClosePart(part);
}

void TOrders::Recount()
{
    UsableCount = 0;
    for (const auto& order : *this) {
        if (!order->Usable) continue;
        ++UsableCount;
        // With no current order and usable flags no, yes, yes, the count ends at 2 and the second
        // order becomes current. A current order set earlier stays, usable or not.
        if (!CurrentOrder) CurrentOrder = order.get();
    }
}

bool TOrders::Choose(QWidget* owner)
{
    TOrder* before = CurrentOrder;
    if (Chooser()) Chooser()(*this, owner);
    GetPrompts().ProcessMessages();
    // Compared after the pending messages have run, so a change they make to CurrentOrder counts
    // too.
    return CurrentOrder != before;
}

void TOrders::AssignItem(int index, const TOrder& source)
{
    if (TOrder* order = GetItem(index)) order->Assign(source);
}
