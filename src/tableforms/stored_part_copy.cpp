/*
 * Copies properties, collections and nested parts between two nodes of the same configuration
 * store. CopyStoredEntries lists the children of the source, opens a source and a target node for
 * each, then passes collections to CopyStoredProperties and parts to itself, so a whole subtree
 * follows. A failed read or open raises EConfigBase, and nothing here takes back what was copied
 * before it.
 */
#include "tableforms/stored_part_copy.h"

#include "config/config_base.h"
#include "config/config_messages.h"
#include "tables/store_nodes.h"

#include <vector>

using namespace ConfigText;

namespace {

struct StoredEntry {
    QString name;
    bool part;
    bool collection;
};

// The list is complete before the copy opens or creates any node, so the search never runs while
// the store is being written. One name can be both a part and a collection, hence two flags.
std::vector<StoredEntry> EntriesOf(TConfigBase& store, int part)
{
    std::vector<StoredEntry> entries;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
        entries.push_back({name, rec.hasPart, rec.hasCollection});
    return entries;
}

}  // namespace

void CopyStoredProperties(TConfigBase& store, int from, int to, const std::function<bool(int)>& skip)
{
    TConfigBasePropRec rec;
    for (bool more = store.FirstProperty(from, rec); more; more = store.NextProperty(from, rec)) {
        const int n = rec.number;
        if (skip && skip(n)) continue;
        bool ok = true;
        switch (rec.type) {
        case cptBinary: {
            QByteArray data;
            // An empty value is written with length 0 and the address of this byte, so the
            // property still exists in the target.
            static const char kNoBytes = 0;
            // The read result goes into ok within the condition: a failed read writes nothing and
            // is reported by number after the switch.
            if ((ok = store.ReadBinary(from, n, rec.size, data)))
                store.WriteBinary(to, n, qint32(data.size()), data.isEmpty() ? &kNoBytes : data.constData());
            break;
        }
        case cptStr: {
            QByteArray text;
            if ((ok = store.ReadStr(from, n, text))) store.WriteStr(to, n, text.constData());
            break;
        }
        case cptDouble: {
            double v = 0;
            if ((ok = store.ReadFloat(from, n, v))) store.WriteFloat(to, n, v);
            break;
        }
        case cptBool: {
            bool v = false;
            if ((ok = store.ReadBool(from, n, v))) store.WriteBool(to, n, v);
            break;
        }
        case cptByte: {
            quint8 v = 0;
            if ((ok = store.ReadByte(from, n, v))) store.WriteByte(to, n, v);
            break;
        }
        case cptWord: {
            quint16 v = 0;
            if ((ok = store.ReadWord(from, n, v))) store.WriteWord(to, n, v);
            break;
        }
        case cptDWord: {
            qint32 v = 0;
            if ((ok = store.ReadInteger(from, n, v))) store.WriteInteger(to, n, v);
            break;
        }
        // A type not listed above stops the copy, since passing over it would silently lose the
        // property.
        default: throw EConfigBase(Text(kUnknownPropertyType) + QString::number(n));
        }
        if (!ok) throw EConfigBase(Text(kCannotReadProperty) + QString::number(n));
    }
}

void CopyStoredEntries(TConfigBase& store, int from, int to, const std::function<bool(const QString&)>& skipCollection,
                       const std::function<bool(const QString&)>& skipPart)
{
    for (const StoredEntry& e : EntriesOf(store, from)) {
        if (e.collection && !(skipCollection && skipCollection(e.name))) {
            TStoreNode source(store, store.OpenCollection(from, e.name, false), false);
            if (!source) throw EConfigBase(Text(kCannotOpenCollection) + e.name + Text(kNameClose));
            TStoreNode target(store, CreatedNode(store.OpenCollection(to, e.name, true), e.name, false), false);
            CopyStoredProperties(store, source.Handle(), target.Handle());
        }
        if (e.part && !(skipPart && skipPart(e.name))) {
            TStoreNode source(store, store.OpenPart(from, e.name, false), true);
            if (!source) throw EConfigBase(Text(kCannotOpenPart) + e.name + Text(kNameClose));
            TStoreNode target(store, CreatedNode(store.OpenPart(to, e.name, true), e.name, true), true);
            // The skip tests are not handed down, so a name skipped at the top level is still
            // copied when it occurs deeper.
            CopyStoredEntries(store, source.Handle(), target.Handle(), {}, {});
        }
    }
}
