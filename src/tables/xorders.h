#pragma once
// Sort orders of an extended table: named ways of showing it, each bound to one index of
// its description.

#include "tables/tbl_collection.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;
class TConfigBase;
class TTblIndex;
class TTblInfo;

class TOrder {
public:
    TOrder() = default;
    TOrder(const TOrder&) = delete;
    TOrder& operator=(const TOrder&) = delete;

    // Everything but the stored copy.
    void Assign(const TOrder& source);

    QString OrderTitle;
    QString IndexName;
    bool IsDefault = false;
    bool PrefixSearch = false;
    bool Usable = true;
    TTblIndex* OrderIndex = nullptr;  // not owned
    // The order exactly as read from the store, kept only when the reader asked for it.
    QByteArray StoredData;
};

class TOrders : public TTblCollection<TOrder> {
public:
    // One order per index description, in the description's order.
    void LoadFromIndexes(const TTblInfo& info);
    // The orders stored in the part `name` under `parent` (none when the part is missing).
    // With `translateOwner`, index names are qualified with the owner base of the logical
    // database alias where it has one and no synonyms.
    void Load(TConfigBase& store, int parent, bool keepStoredData, bool translateOwner,
              const QString& databaseAlias, const QString& name = QStringLiteral("ORDERS"));
    // The part written anew; with `translateOwner` the owner is stripped from the index names
    // (here too) where the alias qualifies names.
    void Save(TConfigBase& store, int parent, bool translateOwner, const QString& databaseAlias,
              const QString& name = QStringLiteral("ORDERS"));
    // Counts the usable orders; without a current order the first usable one becomes current.
    void Recount();
    // The choice dialog over the usable orders; true when the current order changed.
    bool Choose(QWidget* owner);
    void AssignItem(int index, const TOrder& source);

    TOrder* CurrentOrder = nullptr;
    int UsableCount = 0;
};

// The order choice window: the forms library installs it; until then nothing is chosen.
// It shows the usable orders and, on OK, makes the chosen one current.
using TOrderChooser = std::function<void(TOrders& orders, QWidget* owner)>;
TOrderChooser SetOrderChooser(TOrderChooser chooser);
