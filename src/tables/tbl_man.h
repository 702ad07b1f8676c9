#pragma once
// The table manager: the one owner of the table dictionary at run time. It keeps the list of
// the descriptions in TBLMAN.DAT (headers only), reads a fresh full description for each
// use, writes changed descriptions back with an audit event, and deletes them.

#include "tables/tbl_collection.h"
#include "tables/tbl_info.h"

#include <QString>

#include <memory>
#include <vector>

class TDatabase;
class TStringList;

// One entry of the list: the header of a description.
class TTblItem {
public:
    TTblItem() = default;
    TTblItem(const TTblItem&) = delete;
    TTblItem& operator=(const TTblItem&) = delete;

    void Assign(const TTblItem& source) { Info.Assign(source.Info); }
    const QString& Alias() const { return Info.Alias; }

    TTblInfo Info;
};

class TTblCollect : public TTblCollection<TTblItem> {};

class TTblMan {
public:
    TTblMan();
    ~TTblMan();
    TTblMan(const TTblMan&) = delete;
    TTblMan& operator=(const TTblMan&) = delete;

    // The store of the descriptions: a DAT name that the installation's paths map, or a path.
    const QString& StoreName() const { return storeName_; }
    // Set at logon; the list is read again from the new store.
    void SetStoreName(const QString& name);

    void LoadList() { ReloadList(TTblInfo::kHeaderOnly, false); }
    void ReloadList(int options, bool withImage);
    void FillListReloaded(TStringList* strings, bool withCaption);
    TTblCollect& GetItems();
    bool Loaded() const { return loaded_; }
    // Table aliases compare without regard to case.
    TTblItem* FindItem(const QString& alias);
    void FillList(TStringList* strings, bool withCaption);

    // The full description of an alias, read from the store; 10010 for an empty alias and
    // 10011 for one the store has no description of.
    void ReadTblInfo(const QString& alias, TTblInfo& info, int options = 0);
    bool GetTblInfo(const QString& alias, TTblInfo& info, int options = 0);
    void LoadItemInfo(TTblItem& item, TTblInfo& info);
    // Writes the description under its alias (a changed alias renames the stored one) and
    // records the change in the audit log. A description without a list entry gets one.
    void SaveTblInfo(TTblInfo& info, bool qualifyIndexNames);
    // Removes the description from the store and the list; the physical table stays.
    void DeleteTblInfo(TTblItem* item);

    // The session's database of that name, opened when it is not yet; 10014 when it cannot be.
    TDatabase* GetDatabase(const QString& databaseAlias);

    static void ShowError(const QString& alias, const QString& message);

private:
    bool InList(const TTblItem* item) const;
    // Keeps an item that leaves the list alive for the manager's life: descriptions taken
    // from it still point at it.
    void Retire(int index);

    TTblCollect list_;
    std::vector<std::unique_ptr<TTblItem>> retired_;
    bool loaded_ = false;
    QString storeName_;
};

// The program's table manager.
TTblMan* GetTblMan();
