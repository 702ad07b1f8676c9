#pragma once
// The table manager: the one owner of the table dictionary at run time. It keeps the list of
// the descriptions in TBLMAN.DAT (headers only), reads a fresh full description for each
// use, writes changed descriptions back with an audit event, and deletes them.

#include "tables/tbl_collection.h"
#include "tables/tbl_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class TDataSet;
class TDatabase;
class TStringList;
class TXTable;

// One entry of the list: the header of a description, and the shared look-up table of its
// alias while one is open.
class TTblItem {
public:
    TTblItem();
    ~TTblItem();
    TTblItem(const TTblItem&) = delete;
    TTblItem& operator=(const TTblItem&) = delete;

    void Assign(const TTblItem& source) { Info.Assign(source.Info); }
    const QString& Alias() const { return Info.Alias; }

    TTblInfo Info;
    std::unique_ptr<TXTable> LookupTable;
    int UseCount = 0;
};

class TTblCollect : public TTblCollection<TTblItem> {};

// The table list window as the manager knows it while it is shown: a save brings the text of
// its current entry up to date.
class TTblListWindowLink {
public:
    virtual ~TTblListWindowLink() = default;
    virtual void RefreshCurrentKey() = 0;
};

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
    // The full description as ReadTblInfo gives it, without a copy: the manager never changes
    // a description it has handed out, a changed store gives the next caller a new one.
    std::shared_ptr<const TTblInfo> SharedTblInfo(const QString& alias);
    void LoadItemInfo(TTblItem& item, TTblInfo& info);
    // Writes the description under its alias (a changed alias renames the stored one) and
    // records the change in the audit log. A description without a list entry gets one.
    void SaveTblInfo(TTblInfo& info, bool qualifyIndexNames);
    // Removes the description from the store and the list; the physical table stays.
    void DeleteTblInfo(TTblItem* item);
    // Moves whenever the dictionary may have changed (a new store, a reload, a description
    // written or removed), so that callers can keep what they read from it until then.
    quint64 ChangeSerial() const { return changeSerial_; }

    // The session's database of that name, opened when it is not yet; 10014 when it cannot be.
    TDatabase* GetDatabase(const QString& databaseAlias);

    // Shared read-only look-up tables: every successful GetLookupTable is matched by one
    // ReleaseLookupTable. At most LookupLimit are open; the least recently taken of those
    // no one holds make room. An error box and null for an unknown alias, for the limit
    // reached with all tables held, and for a table that cannot be opened.
    TXTable* GetLookupTable(const QString& alias);
    void ReleaseLookupTable(TXTable* table);
    // False for an unknown alias; 10044 for a table still held.
    bool CloseLookupTable(const QString& alias);
    // Closes every table no one holds; a held one raises 10044 unless forced, and stays.
    void CloseLookupTables(bool force);
    int OpenLookupCount() const { return openLookups_; }
    int LookupLimit = 25;

    // Opens the table by alias (and sets the index when one is named), or by a description;
    // a failure is shown in the manager's box and gives false.
    bool OpenTable(const QString& alias, TXTable& table, const QString& indexName = QString());
    bool OpenTableByInfo(TXTable& table, const TTblInfo& info);
    static void CloseTable(TDataSet& dataSet);

    static void ShowError(const QString& alias, const QString& message);

    // Brings the physical table of a description to it through the table administration
    // tools' restructuring (TblRestructSteps): shown in its dialog, or run without it (a
    // failure then raises ERestructError); `askVersion` lets the run note the program's
    // version; `tempMode` settles an existing temporary table (RestructTemp), negative: the
    // user is asked. True when the table was rebuilt. Until the tools install it the user is
    // told "Команда пока недоступна: реструктуризация таблицы" and the answer is false.
    bool RestructTable(TTblInfo& info, bool askVersion, bool show, int tempMode);
    // The dialog over the alias's stored description; a description that cannot be read is
    // told in the manager's box.
    void RestructTable(const QString& alias);

    // The physical table behind a description (tbl_physical.cpp). Creation and index DDL go
    // through a temporary extended table that lives for the one call.
    void CreateTable(const TTblInfo& info, bool overwrite);
    void CreateTableByAlias(const QString& alias, bool overwrite);
    void CreateIndex(const TTblInfo& info, const TTblIndex& index);
    // Existing indexes dropped, then the primary index, then the others.
    void CreateIndexes(const TTblInfo& info);
    void CreatePrimaryIndex(const TTblInfo& info);
    void DropIndexes(const TTblInfo& info);
    void DropIndex(const TTblInfo& info, const TTblIndex& index);
    // A rename that fails leaves the old table whole. On InterBase the generator (with its
    // value), trigger, NOT NULL flags and key constraints move to the new name with `restore`
    // and are left behind without it.
    void RenameTable(const QString& physicalName, int serverKind, bool restore, const QString& newName,
                     const QString& databaseAlias);
    void RenameTableOfInfo(const TTblInfo& info, const QString& newName, bool restore);
    // An empty name asks for the description's physical table.
    bool TableExists(const TTblInfo& info, const QString& name = QString());
    // What goes with the table (the generator or sequence) is dropped only once the table is
    // gone; a failure raises the server's own text and drops nothing.
    void DropTable(const QString& physicalName, int serverKind, bool dropGenerator, const QString& databaseAlias);
    void DropTableOfInfo(const TTblInfo& info, bool dropGenerator);
    void FlushSchemaCache(const TTblInfo& info);
    void FlushSchemaCache(const QString& tableName, const QString& databaseAlias);
    // Catalogue queries append to the list; where the driver's list answers, it replaces the
    // list's contents (user tables only).
    void GetTableNames(const QString& databaseAlias, TStringList& list, bool withExtensions);
    // "Выбор таблицы" over the entries without `leaveOut` (no case), the entry of `preselect`
    // (else the first) selected; the chosen entry, null when cancelled or with no chooser.
    TTblItem* SelectTable(QObject* owner, const QString& leaveOut, const QString& preselect);

    // "Мастер таблиц баз данных", modal. Without a result place it is the dictionary's own
    // window; with one a choice (of several with `resultList`), view-only in `importMode`.
    // The unused shared look-up tables are closed first. False when a choice was cancelled.
    bool Execute(QObject* owner, QString* resultAlias, QStringList* resultList, bool importMode);
    // The description editor "Описание таблицы" on the item's description, or on a copy of
    // `info` when one is given; true when it saved.
    bool EditTblInfo(QObject* owner, TTblItem& item, bool readOnly, const TTblInfo* info = nullptr);

    // The list window while Execute shows it.
    TTblListWindowLink* ListWindow = nullptr;
    // The folder in which the list window's description-file dialog opens next; empty: the
    // start-up folder.
    QString DialogDir;

private:
    TTblItem* ItemOfLookupTable(const TXTable* table) const;
    void FreeLookupTable(TTblItem& item);
    bool InList(const TTblItem* item) const;
    // Keeps an item that leaves the list alive for the manager's life: descriptions taken
    // from it still point at it.
    void Retire(int index);

    // Descriptions as last read from the store, by alias and read options: a description is
    // decoded again only when the manager saved, deleted or read its list since, or the
    // store's file changed (another program saved it). A store in the configuration database
    // is read every time.
    struct TInfoStamp {
        qint64 size = -1, modified = 0, inode = 0;
        bool operator==(const TInfoStamp&) const = default;
    };
    struct TCachedInfo {
        quint64 serial = 0;
        TInfoStamp stamp;
        QString owner;  // the owner its index names were qualified with
        std::shared_ptr<TTblInfo> info;
    };
    // The stamp of the store's file; false for a store that is no file.
    bool StoreStamp(TInfoStamp& stamp) const;
    // The item of the alias, raising as ReadTblInfo does, and its cached description when that
    // still stands for the store (null otherwise).
    TTblItem& ItemOf(const QString& alias);
    TCachedInfo* StandingCache(const TTblItem& item, int options, bool& stamped, TInfoStamp& stamp);
    std::map<std::pair<QString, int>, TCachedInfo> infoCache_;

    TTblCollect list_;
    quint64 changeSerial_ = 0;
    std::vector<std::unique_ptr<TTblItem>> retired_;
    bool loaded_ = false;
    QString storeName_;
    int openLookups_ = 0;
};

// The program's table manager.
TTblMan* GetTblMan();

// The restructuring of a table to its description, installed by the table administration
// tools.
struct TTblRestructSteps {
    std::function<bool(TTblInfo& info, bool askVersion, bool show, int tempMode)> RestructTable;
};
TTblRestructSteps& TblRestructSteps();

// The dictionary's windows, installed by the window library.
struct TTblManWindows {
    // The list window behind TTblMan::Execute; false when a choice was cancelled.
    std::function<bool(TTblMan& man, QObject* owner, QString* resultAlias, QStringList* resultList, bool importMode)>
        ShowList;
    // The description editor behind TTblMan::EditTblInfo, true when it saved; until it is
    // installed the user is told "Команда пока недоступна: описание таблицы".
    std::function<bool(TTblMan& man, QObject* owner, TTblItem& item, bool readOnly, const TTblInfo* info)>
        EditTblInfo;
    // The picker "Таблицы" over the entries, the row `current` made current: the index of
    // the chosen entry, -1 when cancelled.
    std::function<int(QObject* owner, const std::vector<TTblItem*>& entries, int current)> PickTable;
    // The logical database aliases "Псевдонимы баз данных".
    std::function<void(QObject* owner)> ShowAliasList;
};
TTblManWindows& TblManWindows();

// The window behind TTblMan::SelectTable: the index of the chosen entry or -1; it puts the
// chosen alias on the clipboard. The previous chooser is returned.
using TTblChooser = std::function<int(QObject* owner, const QString& caption, const std::vector<TTblItem*>& entries,
                                      int current)>;
TTblChooser SetTblChooser(TTblChooser chooser);
