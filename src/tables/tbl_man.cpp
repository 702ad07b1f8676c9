/*
 * Keeps the list of table descriptions held in a store file, reads and writes the descriptions,
 * and lends out opened lookup tables. The list is read on first access; a description asked for by
 * alias is read from the store or taken from a cache, which stands only while the change serial,
 * the file's stamp and the qualifying owner agree. Lookup tables are counted, so each one obtained
 * from GetLookupTable needs one ReleaseLookupTable. Entries leaving the list move to a retired
 * list, which keeps pointers to them usable. Choosing, editing and restructuring go through steps
 * installed from outside.
 */
#include "tables/tbl_man.h"

#include <atomic>

#include <QFile>

#include <sys/stat.h>

#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/message_boxes.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/session.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

namespace {

// Passed only by ReloadList, which also lets the user be asked to create the store; the other
// openings pass an empty kind and do not ask.
const QString kStoreKind = QStringLiteral("TB");
const QString kDefaultStore = QStringLiteral("TBLMAN.DAT");

// Part names as the DAT store compares them: Latin letters without regard to case.
bool StoreSameName(const QString& a, const QString& b)
{
    // Changing the case of Latin letters never changes the length, so names of different lengths
    // cannot match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Small Latin letters lie 32 above the capitals (97 for "a", 65 for "A"). "Tab" equals
        // "TAB", while Cyrillic "Счет" and "СЧЕТ" stay two names, which AnsiSameText would take
        // for one.
        if (x >= u'a' && x <= u'z') x -= 32;
        if (y >= u'a' && y <= u'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// The store opened for one operation; one that cannot be opened has told the user why.
void OpenStore(TConfigBase& store, const QString& name, bool askToCreate, const QString& kind)
{
    // Abort leaves by an exception without a message of its own, so the code after OpenStore can
    // count on an open store.
    if (!store.Open(name, askToCreate, kind)) Abort();
}

}  // namespace

TTblItem::TTblItem() = default;

// An exception must not leave a destructor, or the program would be terminated; so whatever Close
// raises ends here.
TTblItem::~TTblItem()
{
    if (!LookupTable) return;
    try {
        LookupTable->Close();
    } catch (...) {
        // Freed all the same; the connection has reported it.
    }
}

namespace {
// Serials are unique over the program's managers, so a serial kept from one manager never
// matches another's.
quint64 NextChangeSerial()
{
    // One counter for the whole process; the first serial is 1, so 0 is never given out.
    static std::atomic<quint64> last{0};
    return ++last;
}
}  // namespace

// Only the store's name is noted; the file is not touched until the list is needed.
TTblMan::TTblMan() : changeSerial_(NextChangeSerial()), storeName_(kDefaultStore) {}

TTblMan::~TTblMan() = default;

void TTblMan::SetStoreName(const QString& name)
{
    // Changed before the reading: even if that fails, descriptions cached from the former store no
    // longer stand.
    changeSerial_ = NextChangeSerial();
    storeName_ = name;
    LoadList();
}

bool TTblMan::InList(const TTblItem* item) const { return item && list_.IndexOf(item) >= 0; }

// Takes an entry out of the list without destroying it. Descriptions still in use may point to it
// through OwnerItem, and SaveTblInfo reads the alias of such an entry.
void TTblMan::Retire(int index)
{
    std::unique_ptr<TTblItem> item = list_.Extract(index);
    if (!item) return;
    // A table still held stays open with its item until its last release.
    if (item->UseCount == 0) FreeLookupTable(*item);
    retired_.push_back(std::move(item));
}

void TTblMan::ReloadList(int options, bool withImage)
{
    changeSerial_ = NextChangeSerial();
    // A failed read is not repeated on every access.
    loaded_ = true;
    TConfigBase store;
    OpenStore(store, storeName_, true, kStoreKind);
    // The new entries are gathered apart and replace the old ones only after the whole store is
    // read. An exception on the way leaves the former list as it was.
    std::vector<std::unique_ptr<TTblItem>> fresh;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(-1, name, rec); more; more = store.FindNext(-1, name, rec)) {
        // Collections are not table descriptions and get no entry.
        if (rec.isCollection) continue;
        auto item = std::make_unique<TTblItem>();
        try {
            item->Info.LoadFromConfig(store, -1, withImage, options, name);
        } catch (const EXTableError&) {
            // A damaged description keeps its entry, and reading it gives its error.
            item->Info.Clear();
            item->Info.Alias = name;
        }
        // Set after both the loading and the clearing above, so that a damaged description too
        // leads back to its entry.
        item->Info.OwnerItem = item.get();
        fresh.push_back(std::move(item));
    }
    store.Close();
    while (list_.Count() > 0) Retire(list_.Count() - 1);
    for (auto& item : fresh) list_.Append(std::move(item));
}

void TTblMan::FillListReloaded(TStringList* strings, bool withCaption)
{
    LoadList();
    FillList(strings, withCaption);
}

// The usual way to the list, reading it on first use. After a failed reading the list is not tried
// again here, only by an explicit reload or a new store name.
TTblCollect& TTblMan::GetItems()
{
    if (!loaded_) LoadList();
    return list_;
}

// May read the list first, and so may raise. The entry belongs to the list, and the pointer
// outlives a reload because old entries are retired.
TTblItem* TTblMan::FindItem(const QString& alias)
{
    for (const auto& item : GetItems())
        if (AnsiSameText(item->Alias(), alias)) return item.get();
    return nullptr;
}

void TTblMan::FillList(TStringList* strings, bool withCaption)
{
    // Called before the null test, so a call without a list still makes sure the descriptions are
    // loaded.
    GetItems();
    if (!strings) return;
    strings->Clear();
    for (const auto& item : list_) {
        QString text = item->Alias();
        if (withCaption) text += QStringLiteral(" - [") + item->Info.Caption + u']';
        strings->AddObject(text, item.get());
    }
}

// Takes the marks by which a change of the store file is noticed. False means the file cannot be
// watched, and then nothing is cached.
bool TTblMan::StoreStamp(TInfoStamp& stamp) const
{
    const QString resolved = ResolveDatPath(storeName_);
    if (resolved.startsWith(u'~')) return false;
    struct stat st;
    if (!StatDatFile(resolved, st)) return false;
    stamp.size = qint64(st.st_size);
    // Seconds and nanoseconds in one number: 5 s and 250 ns give 5000000250. Two writes within the
    // same second can thus be told apart. The widening comes before the multiplication, which
    // would overflow 32 bits.
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = qint64(st.st_ino);
    return true;
}

// For operations that need an existing entry: an empty or unknown alias raises, where FindItem
// answers null.
TTblItem& TTblMan::ItemOf(const QString& alias)
{
    if (alias.isEmpty()) throw EXTableError(QString(), TblMsg::NoTableAlias);
    TTblItem* item = FindItem(alias);
    if (!item) throw EXTableError(alias, alias, TblMsg::NoTableInfo);
    return *item;
}

namespace {
// The owner that goes into a description read with these options; empty where the options leave it
// out. It can change while the file does not, so the cache compares it separately.
QString OwnerOf(const TTblInfo& info, int options)
{
    return (options & TTblInfo::kHeaderOnly) || (options & TTblInfo::kNoOwnerQualify)
               ? QString()
               : GetTblServices().QualifyingOwner(info.Database);
}
}  // namespace

// Gives the cached description if it still holds, else null. The stamp taken on the way is handed
// back, so that ReadTblInfo can file what it reads under it.
TTblMan::TCachedInfo* TTblMan::StandingCache(const TTblItem& item, int options, bool& stamped, TInfoStamp& stamp)
{
    stamped = StoreStamp(stamp);
    if (!stamped) return nullptr;
    // The options are part of the key, so a header is never handed out where the full description
    // was asked for. The alias is raised to capitals to make its spelling irrelevant.
    const auto it = infoCache_.find(std::make_pair(item.Alias().toUpper(), options));
    if (it == infoCache_.end() || it->second.serial != changeSerial_ || !(it->second.stamp == stamp) ||
        it->second.owner != OwnerOf(*it->second.info, options))
        return nullptr;
    return &it->second;
}

void TTblMan::ReadTblInfo(const QString& alias, TTblInfo& info, int options)
{
    TTblItem* item = &ItemOf(alias);
    TInfoStamp stamp;
    bool stamped = false;
    // A header leaves the caller's fields, indexes and triggers as they are.
    const bool header = options & TTblInfo::kHeaderOnly;
    // The stamp is taken before the store is read. If the file changes during the reading, the
    // copy is filed under the older stamp and the next call reads again; a stamp taken afterwards
    // would hide the change.
    if (const TCachedInfo* cached = StandingCache(*item, options, stamped, stamp)) {
        info.Assign(*cached->info, header);
        info.OwnerItem = item;
        return;
    }
    const auto key = std::make_pair(item->Alias().toUpper(), options);
    TConfigBase store;
    OpenStore(store, storeName_, false, QString());
    // The store compares names by Latin letters only: the part is read under the name the
    // list found, not the caller's spelling of it.
    const bool found = info.LoadFromConfig(store, -1, false, options, item->Alias());
    store.Close();
    // Removed from the store behind the list's back.
    if (!found) {
        // Drops the copy for these options, so it does not linger for a description that is gone.
        infoCache_.erase(key);
        throw EXTableError(alias, alias, TblMsg::NoTableInfo);
    }
    info.OwnerItem = item;
    if (stamped) {
        TCachedInfo& cached = infoCache_[key];
        cached.serial = changeSerial_;
        cached.stamp = stamp;
        // A new copy each time: one handed out by SharedTblInfo stays as it was.
        auto copy = std::make_shared<TTblInfo>();
        copy->Assign(info, header);
        copy->OwnerItem = item;
        cached.info = std::move(copy);
        cached.owner = OwnerOf(info, options);
    }
}

// Spares the copying when the cache holds: all callers then get one shared object, hence const.
// Otherwise the caller gets a separate object, and ReadTblInfo leaves a copy in the cache for the
// next call if the store can be stamped.
std::shared_ptr<const TTblInfo> TTblMan::SharedTblInfo(const QString& alias)
{
    TTblItem& item = ItemOf(alias);
    TInfoStamp stamp;
    bool stamped = false;
    if (const TCachedInfo* cached = StandingCache(item, 0, stamped, stamp)) return cached->info;
    auto info = std::make_shared<TTblInfo>();
    ReadTblInfo(alias, *info);
    return info;
}

// Never answers false: a failure leaves by an exception.
bool TTblMan::GetTblInfo(const QString& alias, TTblInfo& info, int options)
{
    ReadTblInfo(alias, info, options);
    return true;
}

// Reads the stored description of an entry directly, without the cache. A new entry that has no
// alias yet has nothing stored, so its description starts empty.
void TTblMan::LoadItemInfo(TTblItem& item, TTblInfo& info)
{
    if (item.Info.Unsaved && item.Alias().isEmpty()) {
        info.Clear();
    } else {
        TConfigBase store;
        OpenStore(store, storeName_, false, QString());
        info.LoadFromConfig(store, -1, false, 0, item.Alias());
        store.Close();
    }
    // SaveTblInfo needs both marks: Unsaved tells a new description from a changed one, and
    // OwnerItem tells which entry is being rewritten.
    info.Unsaved = item.Info.Unsaved;
    info.OwnerItem = &item;
}

// Writes the store first and touches the list only after that has succeeded. On return the
// description belongs to its entry, a new one if it had none.
void TTblMan::SaveTblInfo(TTblInfo& info, bool qualifyIndexNames)
{
    // Done before anything can fail: at worst a good cached copy is read again.
    changeSerial_ = NextChangeSerial();
    RequireAdministratorRight();
    if (info.Alias.trimmed().isEmpty()) throw EXTableError(QString(), TblMsg::NoTableAlias);
    GetItems();
    // The pointer may lead to a retired entry; that one still exists, so its alias can be read.
    TTblItem* item = info.OwnerItem;
    if (item && !InList(item)) {
        // The list was read again while the description was out: its entry is the one of
        // the same alias now, if any.
        item = FindItem(item->Alias());
    }
    // Writing over another table's description would lose it.
    if (TTblItem* holder = FindItem(info.Alias); holder && holder != item)
        throw EXTableError(info.Alias, Format(TblTextOf(TblText::AliasTaken), {info.Alias}));

    const bool created = info.Unsaved || !item;
    // Taken now, because the entry receives the new header further down and its old alias is lost
    // then.
    const QString oldAlias = item && !item->Info.Unsaved ? item->Alias() : QString();
    // A change of letter case alone counts as a rename here; StoreSameName below sorts it out.
    // From "T1" to "T2" the old part is deleted, from "Tab" to "TAB" it is not, since that would
    // delete the part just written.
    const bool renamed = !created && !oldAlias.isEmpty() && oldAlias != info.Alias;

    TConfigBase store;
    OpenStore(store, storeName_, false, QString());
    // All or nothing: a failure halfway (a full store) leaves the stored description whole.
    SavePartBySpare(store, -1, info.Alias, [&](const QString& writeName) {
        // The description is saved under the name it carries, so it bears the given one during the
        // writing. The alias is put back on both ways out, or the caller would keep a description
        // with the wrong name.
        const QString alias = info.Alias;
        info.Alias = writeName;
        try {
            info.SaveToConfig(store, -1, qualifyIndexNames);
        } catch (...) {
            info.Alias = alias;
            throw;
        }
        info.Alias = alias;
    });
    // The store sees one part under names differing only in the case of Latin letters: the
    // swap above has renamed it already.
    if (renamed && !StoreSameName(oldAlias, info.Alias)) store.DeletePart(-1, oldAlias);
    store.Close();

    if (!item) item = list_.Append(std::make_unique<TTblItem>());
    info.OwnerItem = item;
    // The entry takes the header only; fields, indexes and triggers are read from the store on
    // demand.
    item->Info.Assign(info, true);
    item->Info.OwnerItem = item;
    if (ListWindow) ListWindow->RefreshCurrentKey();
    GetTblServices().LogMetaDataChange(
        TblTextOf(created ? TblText::LogCreated : TblText::LogChanged) + item->Alias());
}

// An item outside the list, a retired one included, is ignored. The entry leaves the list after
// the store part is deleted, so a failure there keeps it listed.
void TTblMan::DeleteTblInfo(TTblItem* item)
{
    changeSerial_ = NextChangeSerial();
    const int index = list_.IndexOf(item);
    if (index < 0) return;
    const QString alias = item->Alias();
    const bool stored = !item->Info.Unsaved;
    // A description never saved leaves the store as it is, whoever drops it.
    if (stored) RequireAdministratorRight();
    TConfigBase store;
    OpenStore(store, storeName_, false, QString());
    if (stored) store.DeletePart(-1, alias);
    store.Close();
    // A lookup table still held by someone survives this and closes with its last release.
    Retire(index);
    if (stored) GetTblServices().LogMetaDataChange(TblTextOf(TblText::LogDeleted) + alias);
}

// Gives a connected database, reusing one already open. Only database errors are turned into
// EXTableError; other exceptions pass unchanged.
TDatabase* TTblMan::GetDatabase(const QString& databaseAlias)
{
    try {
        if (TDatabase* db = Session().FindDatabase(databaseAlias); db && db->Connected()) return db;
        return Session().OpenDatabase(databaseAlias);
    } catch (const EDatabaseError& e) {
        throw EXTableError(TblMsg::DatabaseError, e.Message());
    }
}

// Closes the table without looking at its use count; callers make sure that nobody holds it.
void TTblMan::FreeLookupTable(TTblItem& item)
{
    if (!item.LookupTable) return;
    // Detached and uncounted before closing: if Close raises, the table is still freed and
    // openLookups_ stays right.
    std::unique_ptr<TXTable> table = std::move(item.LookupTable);
    item.UseCount = 0;
    --openLookups_;
    table->Close();
}

// Retired entries are searched too, since their tables may still be waiting for a release. The
// table must not be null, or the first entry without a table would match.
TTblItem* TTblMan::ItemOfLookupTable(const TXTable* table) const
{
    for (const auto& item : list_)
        if (item->LookupTable.get() == table) return item.get();
    for (const auto& item : retired_)
        if (item->LookupTable.get() == table) return item.get();
    return nullptr;
}

// Lends the opened table of an alias, shared by all who ask for it. Failures are shown to the user
// and answered with null, and a null must not be counted as a use.
TXTable* TTblMan::GetLookupTable(const QString& alias)
{
    TTblItem* item = FindItem(alias);
    if (!item) {
        ShowError(alias, FormatTblString(TblMsg::NoTableInfo, {alias}));
        return nullptr;
    }
    if (item->LookupTable) {
        try {
            if (item->LookupTable->Active())
                item->LookupTable->Refresh();
            else
                item->LookupTable->Open();
        } catch (const std::exception& e) {
            ShowError(alias, QString::fromUtf8(e.what()));
            return nullptr;
        }
    } else {
        // Room is made from the tail: the tables taken least recently go first.
        for (int i = list_.Count() - 1; i >= 0 && openLookups_ >= LookupLimit; --i) {
            // With a limit of 3 and 3 tables open, the last unheld one in the list is closed, the
            // count falls to 2 and the loop ends. Held tables are passed over.
            TTblItem& other = *list_.GetItem(i);
            if (other.LookupTable && other.UseCount == 0) FreeLookupTable(other);
        }
        if (openLookups_ >= LookupLimit) {
            ShowError(alias, TblString(TblMsg::LookupLimit));
            return nullptr;
        }
        // Kept in a local until it is open: a failure frees it and leaves the entry and the count
        // of open tables unchanged.
        auto table = std::make_unique<TXTable>();
        try {
            table->ReadOnly = true;
            table->SetTblAlias(item->Alias());
            // On Oracle the table is set to its primary index before it opens.
            if (table->TblInfo().ServerKind == TblServer::Oracle) {
                for (const auto& index : table->TblInfo().Indexes)
                    if (index->Primary) table->SetIndexName(index->Name);
            }
            table->Open();
        } catch (const std::exception& e) {
            ShowError(alias, QString::fromUtf8(e.what()));
            return nullptr;
        }
        item->LookupTable = std::move(table);
        item->UseCount = 0;
        ++openLookups_;
    }
    ++item->UseCount;
    // Moving the entry to the front keeps the list in order of last use, which the search for room
    // above relies on. The list's order therefore changes with each successful call.
    list_.Move(list_.IndexOf(item), 0);
    return item->LookupTable.get();
}

// Ends one use. At zero the table of a listed entry stays open for the next request. That of a
// retired entry is freed at once, so the caller must not use the pointer afterwards.
void TTblMan::ReleaseLookupTable(TXTable* table)
{
    if (!table) return;
    TTblItem* item = ItemOfLookupTable(table);
    if (!item) return;
    // One release too many takes the count from 0 to -1; it is reported and put back to 0, so the
    // next use counts correctly.
    if (--item->UseCount < 0) {
        ShowError(table->TblAlias(), TblTextOf(TblText::ExtraRelease));
        item->UseCount = 0;
    }
    // An item that left the list keeps its table only while it is held.
    if (item->UseCount == 0 && !InList(item)) FreeLookupTable(*item);
}

// True means the alias exists and its table is closed now, even if it was not open before. A table
// in use is refused with an exception.
bool TTblMan::CloseLookupTable(const QString& alias)
{
    TTblItem* item = FindItem(alias);
    if (!item) return false;
    if (item->LookupTable && item->UseCount > 0) throw EXTableError(TblMsg::LookupTaken, item->Alias());
    FreeLookupTable(*item);
    return true;
}

// Closes the tables nobody holds. With `force` a held table is left open and skipped, without it
// the first held one raises; those before it in the list are closed by then.
void TTblMan::CloseLookupTables(bool force)
{
    for (const auto& item : list_) {
        if (!item->LookupTable) continue;
        if (item->UseCount == 0)
            FreeLookupTable(*item);
        else if (!force)
            throw EXTableError(TblMsg::LookupTaken, item->Alias());
    }
}

// Turns exceptions into a message and a false answer, so callers need only test the result.
bool TTblMan::OpenTable(const QString& alias, TXTable& table, const QString& indexName)
{
    try {
        table.SetTblAlias(alias);
        table.Open();
        // The index by its name in the description, which is the name the table knows.
        if (!indexName.isEmpty()) table.SetIndexName(indexName);
        return true;
    } catch (const std::exception& e) {
        ShowError(alias, QString::fromUtf8(e.what()));
        return false;
    }
}

// Like OpenTable, but opens from the description the caller gives instead of looking one up by
// alias.
bool TTblMan::OpenTableByInfo(TXTable& table, const TTblInfo& info)
{
    try {
        table.SetTblInfo(info);
        table.Open();
        return true;
    } catch (const std::exception& e) {
        ShowError(info.Alias, QString::fromUtf8(e.what()));
        return false;
    }
}

void TTblMan::CloseTable(TDataSet& dataSet) { dataSet.Close(); }

void TTblMan::ShowError(const QString& alias, const QString& message) { ShowTblError(alias, message); }

namespace {
// Created on first use, so it can be set at any point of the program's start.
TTblChooser& TblChooser()
{
    static TTblChooser chooser;
    return chooser;
}
}  // namespace

// The former chooser is returned so that the caller can put it back later.
TTblChooser SetTblChooser(TTblChooser chooser)
{
    TTblChooser previous = std::move(TblChooser());
    TblChooser() = std::move(chooser);
    return previous;
}

// Lets the user pick an entry; null without an installed chooser, or when its answer is outside
// the offered entries.
TTblItem* TTblMan::SelectTable(QObject* owner, const QString& leaveOut, const QString& preselect)
{
    if (!TblChooser()) return nullptr;
    std::vector<TTblItem*> entries;
    int current = 0;
    for (const auto& item : GetItems()) {
        if (!leaveOut.isEmpty() && item->Alias().compare(leaveOut, Qt::CaseInsensitive) == 0) continue;
        // The position is counted among the offered entries, not in the whole list: with A, B, C,
        // leaving out A and preselecting C gives 1. Without a match the first entry is current.
        if (!preselect.isEmpty() && item->Alias().compare(preselect, Qt::CaseInsensitive) == 0)
            current = int(entries.size());
        entries.push_back(item.get());
    }
    const int chosen = TblChooser()(owner, QStringLiteral("Выбор таблицы"), entries, current);
    return chosen >= 0 && chosen < int(entries.size()) ? entries[size_t(chosen)] : nullptr;
}

TTblMan* GetTblMan()
{
    static TTblMan manager;
    return &manager;
}

TTblRestructSteps& TblRestructSteps()
{
    static TTblRestructSteps steps;
    return steps;
}

namespace {

// Tells the user when no restructuring step is installed; callers ask here before calling the
// step.
bool RestructuringInstalled()
{
    if (TblRestructSteps().RestructTable) return true;
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + TblTextOf(TblText::Restructuring));
    return false;
}

}  // namespace

bool TTblMan::RestructTable(TTblInfo& info, bool askVersion, bool show, int tempMode)
{
    return RestructuringInstalled() && TblRestructSteps().RestructTable(info, askVersion, show, tempMode);
}

// Asks for the step before reading, so the user is not shown a reading error for a command that is
// unavailable anyway.
void TTblMan::RestructTable(const QString& alias)
{
    if (!RestructuringInstalled()) return;
    TTblInfo info;
    try {
        ReadTblInfo(alias, info);
        RestructTable(info, true, true, -1);
    } catch (const Exception& e) {
        ShowError(alias, e.Message());
    }
}

TTblManWindows& TblManWindows()
{
    static TTblManWindows windows;
    return windows;
}

bool TTblMan::Execute(QObject* owner, QString* resultAlias, QStringList* resultList, bool importMode)
{
    // Idle lookup tables are closed before the list window is shown; held ones stay open and do
    // not stop it.
    CloseLookupTables(true);
    if (!TblManWindows().ShowList) return false;
    return TblManWindows().ShowList(*this, owner, resultAlias, resultList, importMode);
}

// False also when no editor is installed, after the user has been told.
bool TTblMan::EditTblInfo(QObject* owner, TTblItem& item, bool readOnly, const TTblInfo* info)
{
    if (TblManWindows().EditTblInfo) return TblManWindows().EditTblInfo(*this, owner, item, readOnly, info);
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + TblTextOf(TblText::DescriptionEditor));
    return false;
}
