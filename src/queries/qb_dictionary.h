#pragma once
// The query builder over the table dictionary: tables and fields shown under the dictionary's
// captions with its descriptions as hints, and the table list of an Oracle or Microsoft SQL
// Server base limited to the base owner's tables.

#include "queries/qb_model.h"

#include <QHash>
#include <QString>

#include <memory>

class TTblItem;
class TTblInfo;
class TTblMan;
class TTblField;

namespace Qbuilder {

// A dictionary table of the list or of the model: the manager's entry and the full
// description, read once on the first field asked of it.
struct TTblInfoHolder {
    explicit TTblInfoHolder(TTblItem* item);
    ~TTblInfoHolder();
    TTblItem* Item = nullptr;  // not owned
    std::unique_ptr<TTblInfo> TblInfo;  // null until Loaded
    bool Loaded = false;
};

class TXTableDescription final : public TTableDescription {
public:
    explicit TXTableDescription(TTblItem* item);
    ~TXTableDescription() override;
    TTblInfoHolder* Holder() { return &holder_; }
    // The dictionary's lines: description, server kind, physical name, alias, type.
    QString GetDescription() const override;
    // The dictionary's caption of the field; the full description is read the first time. A
    // table alias the manager lacks raises its error.
    std::unique_ptr<TFieldDescription> CreateFieldDescription(const QString& fieldName) override;

private:
    TTblInfoHolder holder_;  // Data points to it
};

class TXFieldDescription final : public TFieldDescription {
public:
    const TTblField* Field = nullptr;  // inside the holder's description, not owned
    QString GetDescription() const override;
};

// The first entry of the manager's list whose physical name is exactly the name, or null.
TTblItem* FindTblItem(TTblMan& man, const QString& name);

// The hooks that put the dictionary behind the builder.
class TQBDictionaryHooks final : public TQBHooks {
public:
    explicit TQBDictionaryHooks(TTblMan& man) : man_(man) {}
    // The dictionary's description for a listed name (a local ".DB"/".DBF" name found without
    // its extension when no owner filter is set), else the builder's own.
    std::unique_ptr<TTableDescription> CreateTableDescription(const QString& tableName) override;
    // The list described against an index of the dictionary by physical name, made again
    // only when the dictionary changed since the last listing. A name listed before takes the
    // description made then, until the dictionary or the owner filter changes.
    void DescribeTables(TDescribedList& items) override;
    // The owner of an Oracle ("OwnerBase") or Microsoft SQL Server ("dbo") base whose alias
    // says the user owns it; every other base lists all its tables.
    void PrepareTableList(const QString& databaseName) override;

private:
    TTblItem* Find(const QString& name) const;
    // The dictionary's entry of a listed name, by the extension rule above.
    TTblItem* ItemOf(const QString& tableName) const;
    // The index is of the manager's list as it stands: the same list, as many entries, and no
    // change told by the manager since it was made.
    bool IndexFresh() const;
    void Reindex();
    TTblMan& man_;
    // The first entry of each physical name.
    QHash<QString, TTblItem*> index_;
    const void* indexList_ = nullptr;
    int indexCount_ = -1;
    quint64 indexSerial_ = 0;
    // The descriptions of the names listed since the index was made, by listed name, and
    // whether the owner filter was set for them.
    QHash<QString, std::shared_ptr<TTableDescription>> listed_;
    bool listedFiltered_ = false;
};

}  // namespace Qbuilder
