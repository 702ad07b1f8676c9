/*
 * Copies the totals of a table form and keeps them in the store as numbered collections below one
 * part. A total's Id is the name of its collection and its five texts are the values 1 to 5, so
 * Load and Save must agree on these numbers.
 */
#include "tables/totals.h"

#include "tables/store_nodes.h"

#include <memory>
#include <vector>

void TTotal::Assign(const TTotal& source)
{
    Name = source.Name;
    Expr = source.Expr;
    Format = source.Format;
    FormatForNull = source.FormatForNull;
    FormatForNeg = source.FormatForNeg;
}

// An index for which GetItem gives no item is passed over silently.
void TTotals::SetItem(int index, const TTotal& source)
{
    if (TTotal* item = GetItem(index)) item->Assign(source);
}

void TTotals::Assign(const TTotals& source)
{
    TTblCollection<TTotal>::Assign(source);
    // Save names the collections by Id, so the ids must differ: a source with 0, 4, 4 becomes 0,
    // 1, 2.
    for (int i = 0; i < Count(); ++i) GetItem(i)->Id = i;
}

void TTotals::Load(TConfigBase& store, int parent, bool keepRaw, const QString& partName)
{
    Clear();
    TStoreNode part(store, store.OpenPart(parent, partName, false), true);
    if (!part) return;
    ForEachStoredCollection(store, part.Handle(), [&](const QString& name, int coll) {
        TTotal& total = *Add();
        // A name that is no decimal number gives the Id 0.
        total.Id = name.toInt(nullptr, 10);
        if (keepRaw) total.RawData = ConfigNodeImage(store, coll);
        store.ReadString(coll, 1, total.Name);
        store.ReadString(coll, 2, total.Expr);
        store.ReadString(coll, 3, total.Format);
        store.ReadString(coll, 4, total.FormatForNull);
        store.ReadString(coll, 5, total.FormatForNeg);
    });
}

void TTotals::Save(TConfigBase& store, int parent, const QString& partName) const
{
    store.DeletePart(parent, partName);
    TStoreNode part(store, CreatedNode(store.OpenPart(parent, partName, true), partName, true), true);
    for (const auto& total : *this) {
        // Two totals with the same Id would share one collection, and the later would overwrite
        // the earlier.
        const QString name = QString::number(total->Id);
        TStoreNode coll(store, CreatedNode(store.OpenCollection(part.Handle(), name, true), name, false), false);
        store.WriteString(coll.Handle(), 1, total->Name);
        store.WriteString(coll.Handle(), 2, total->Expr);
        store.WriteString(coll.Handle(), 3, total->Format);
        store.WriteString(coll.Handle(), 4, total->FormatForNull);
        store.WriteString(coll.Handle(), 5, total->FormatForNeg);
    }
}
