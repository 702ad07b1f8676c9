#pragma once
// Small helpers for readers and writers of descriptions in the configuration store: a part or
// collection closed however the block is left and the walk over the collections of a part
// (the stored bytes of a collection are ConfigNodeImage).

#include "config/config_base.h"
#include "config/config_messages.h"
#include "tables/config_node_image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TStoreNode {
public:
    TStoreNode(TConfigBase& store, int handle, bool isPart) : store_(store), handle_(handle), isPart_(isPart) {}
    TStoreNode(const TStoreNode&) = delete;
    TStoreNode& operator=(const TStoreNode&) = delete;
    ~TStoreNode()
    {
        if (handle_ < 0) return;
        try {
            if (isPart_) store_.ClosePart(handle_);
            else store_.CloseCollection(handle_);
        } catch (...) {
            // The failure that ended the block is the one to report.
        }
    }
    int Handle() const { return handle_; }
    explicit operator bool() const { return handle_ >= 0; }

private:
    TConfigBase& store_;
    int handle_;
    bool isPart_;
};

// A part or collection opened with creation: a store that gives no handle must not let the
// writes that follow land in the root.
inline int CreatedNode(int handle, const QString& name, bool isPart)
{
    if (handle < 0)
        throw EConfigBase(ConfigText::Text(isPart ? ConfigText::kCannotCreatePart : ConfigText::kCannotCreateCollection) + name +
                          ConfigText::Text(ConfigText::kNameClose));
    return handle;
}

// Every collection directly below a part, in stored order, opened for `read(name, handle)`.
template <class Read>
void ForEachStoredCollection(TConfigBase& store, int part, Read read)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (!rec.isCollection) continue;
        TStoreNode coll(store, store.OpenCollection(part, name, false), false);
        if (coll) read(name, coll.Handle());
    }
}

// Every part directly below a part, in stored order, opened for `read(name, handle)`.
template <class Read>
void ForEachStoredPart(TConfigBase& store, int part, Read read)
{
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec))
        if (!rec.isCollection) names << name;
    // Opened after the walk: opening a part may move the store's search position.
    for (const QString& n : names) {
        TStoreNode child(store, store.OpenPart(part, n, false), true);
        if (child) read(n, child.Handle());
    }
}
