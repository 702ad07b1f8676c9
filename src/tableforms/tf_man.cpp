#include "tableforms/tf_man.h"

#include "tableforms/cfg_tf_handlers.h"
#include "tableforms/tf_cache_config.h"
#include "tableforms/tf_ref_book.h"

#include "common/message_boxes.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/os/export_table.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tt_man.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man_messages.h"
#include "tableforms/tf_messages.h"
#include "tableforms/tf_props.h"
#include "tables/store_nodes.h"
#include "tables/tbl_services.h"

namespace {

const QString kStoreKind = QStringLiteral("TF");
const QString kPropertyName = QStringLiteral("PROPERTY");
constexpr int kRoot = -1;

const TfProp<TTfItem> kItemProps[] = {
    {1, TfWrite::Text, &TTfItem::Title},
    {2, TfWrite::Text, &TTfItem::TblAlias},
    {3, TfWrite::Word, &TTfItem::CanLookup},
};

// Every operation opens the store for itself and closes it when done.
class TTfStore {
public:
    explicit TTfStore(const QString& name)
    {
        if (!store_.Open(name, true, kStoreKind)) throw EAbort();
    }
    ~TTfStore() { store_.Close(); }
    TConfigBase& operator*() { return store_; }
    TConfigBase* operator->() { return &store_; }

private:
    TConfigBase store_;
};

bool HasPart(TConfigBase& store, const QString& name)
{
    TStoreNode part(store, store.OpenPart(kRoot, name, false), true);
    return part.Handle() >= 0;
}

bool SameAliasNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

TTfManWindows defaultWindows;
TTfManWindows* currentWindows = &defaultWindows;

const TExportRegistration exportGetTfMan("GetTfMan", &GetTfMan);

}  // namespace

// Entries and the list.

void TTfItem::Assign(const TTfItem& source)
{
    IsNew = source.IsNew;
    TfAlias = source.TfAlias;
    Title = source.Title;
    TblAlias = source.TblAlias;
    CanLookup = source.CanLookup;
}

TTfItem* TTfCollect::Add() { return items_.emplace_back(std::make_unique<TTfItem>()).get(); }

bool TTfCollect::Remove(const TTfItem* item)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() == item) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

// Errors.

QString TfManString(int id)
{
    using namespace TfManMsg;
    switch (id) {
    case 12010: return QString::fromUtf16(kTfNoAlias);
    case 12011: return Text(NoDescription);
    case 12012: return Text(BadDescription);
    case 15011: return Text(ListCaption);
    case 15012: return Text(ChoiceCaption);
    case 15014: return Text(ImportCaption);
    case 15016: return Text(AliasInUse);
    default: return {};
    }
}

ETfError::ETfError(int id) : Exception(TfManString(id)) {}

ETfError::ETfError(int id, const QString& text) : Exception(TfManString(id).arg(text)) {}

ETfError::ETfError(int id, const QStringList& args) : Exception(TfManString(id))
{
    QString message = Message();
    for (const QString& arg : args) message = message.arg(arg);
    SetMessage(message);
}

// The windows' seam.

bool TTfManWindows::EditDescription(QObject*, TTfInfo&, bool) { return false; }
bool TTfManWindows::ShowList(QObject*, const TTfListArgs&, QStringList&) { return false; }
int TTfManWindows::ChooseForm(QObject*, const QString&, const QStringList&, int) { return -1; }
void TTfManWindows::PutOnClipboard(const QString&) {}
void TTfManWindows::ShowForm(const QString&, TTfCom&, bool) {}
void TTfManWindows::ShowFormOf(QObject*, const QString&, bool) {}
bool TTfManWindows::ShowComWindow(TTfCom&, bool) { return false; }
void TTfManWindows::ProcessMessages() {}

TTfManWindows& GetTfManWindows() { return *currentWindows; }

TTfManWindows* SetTfManWindows(TTfManWindows* windows)
{
    TTfManWindows* old = currentWindows == &defaultWindows ? nullptr : currentWindows;
    currentWindows = windows ? windows : &defaultWindows;
    return old;
}

// The manager.

TTfMan::TTfMan() : StoreName(QStringLiteral("TFMAN.DAT"))
{
    // The tables' event procedures run as the table forms run theirs.
    InstallTfEventProcRunner();
    // The tables' reference checks find their reference forms here.
    InstallTfRefBookServices();
    // The forms offered for local copies register with the cache configuration.
    InstallTfCacheConfig();
    // The descriptions of typed tables take their types' toolbars from the type manager.
    GetTTypeMan();
    // The parameter tables' forms, registered when the parameter database first loads.
    InstallCfgTableForms();
}

TTfMan::~TTfMan()
{
    for (TTfCom* com : TfComs_) com->Registered = false;
}

TTfMan* GetTfMan()
{
    static TTfMan manager;
    return &manager;
}

void TTfMan::RequireAdministrator()
{
    if (CurrentUserKind() != ukAdministrator) throw Exception(TfManMsg::Text(TfManMsg::AdminOnly));
}

void TTfMan::LoadList()
{
    TTfStore store(StoreName);
    Items.Clear();
    ListLoaded = false;
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store->FindFirst(kRoot, name, rec); more; more = store->FindNext(kRoot, name, rec))
        names << name;
    for (const QString& alias : names) {
        TTfItem* item = Items.Add();
        item->IsNew = false;
        item->TfAlias = alias;
        TStoreNode part(*store, store->OpenPart(kRoot, alias, false), true);
        if (part.Handle() < 0) continue;
        TStoreNode props(*store, store->OpenCollection(part.Handle(), kPropertyName, false), false);
        if (props.Handle() < 0) continue;
        ReadTfProps(*store, props.Handle(), *item, kItemProps);
    }
    ListLoaded = true;
}

TTfCollect& TTfMan::GetList()
{
    if (!ListLoaded) LoadList();
    return Items;
}

TTfItem* TTfMan::FindItem(const QString& alias)
{
    TTfCollect& list = GetList();
    for (int i = 0; i < list.Count(); ++i)
        if (SameAliasNoCase(list.GetItem(i)->TfAlias, alias)) return list.GetItem(i);
    return nullptr;
}

void TTfMan::FillAliases(QStringList& aliases, std::vector<TTfItem*>* entries)
{
    TTfCollect& list = GetList();
    aliases.clear();
    if (entries) entries->clear();
    for (int i = 0; i < list.Count(); ++i) {
        aliases << list.GetItem(i)->TfAlias;
        if (entries) entries->push_back(list.GetItem(i));
    }
}

void TTfMan::LoadInfo(const QString& alias, TTfInfo& info, bool withTable, bool mergeTypeToolBar)
{
    TTfItem* item = FindItem(alias);
    if (!item) throw ETfError(12011, alias);
    LoadItemInfo(*item, info, withTable, mergeTypeToolBar);
}

void TTfMan::LoadItemInfo(TTfItem& item, TTfInfo& info, bool withTable, bool mergeTypeToolBar)
{
    {
        TTfStore store(StoreName);
        info.Load(*store, kRoot, withTable, mergeTypeToolBar, item.TfAlias);
    }
    info.Item = &item;
}

void TTfMan::SaveInfo(TTfInfo& info, bool withTable)
{
    RequireAdministrator();
    if (!info.Item) throw Exception(TfManMsg::Text(TfManMsg::NoEntry));
    TTfItem& item = *info.Item;
    if (info.TfAlias.isEmpty()) throw ETfError(12010);
    TTfCollect& list = GetList();
    for (int i = 0; i < list.Count(); ++i) {
        const TTfItem* other = list.GetItem(i);
        if (other != &item && SameAliasNoCase(other->TfAlias, info.TfAlias))
            throw Exception(TfManMsg::Text(TfManMsg::AliasTaken).arg(info.TfAlias));
    }
    QString logText = TfManMsg::Text(TfManMsg::LogCreated);
    {
        TTfStore store(StoreName);
        const bool stored = !item.IsNew;
        const bool renamed = stored && item.TfAlias != info.TfAlias;
        // A part of the new name that the list does not know (another session wrote it) is
        // someone's description all the same.
        // A new entry never writes over a part, whatever alias it was made with (an import
        // makes its entry with the alias it brings).
        if (((!stored) || (renamed && !SameAliasNoCase(item.TfAlias, info.TfAlias))) && HasPart(*store, info.TfAlias))
            throw Exception(TfManMsg::Text(TfManMsg::AliasTaken).arg(info.TfAlias));
        if (stored) logText = TfManMsg::Text(TfManMsg::LogChanged);
        // The new part and the deletion of the old one are one unit of the store: a failure
        // of either leaves the old description and no new part. The old one goes only when
        // it is a part of its own: the store finds parts without regard to case, so a
        // change of case alone was written over the old part.
        const bool wasNew = info.IsNew;
        try {
            store->RunAtomic([&] {
                info.Save(*store, kRoot, withTable);
                if (renamed && !SameAliasNoCase(item.TfAlias, info.TfAlias)) store->DeletePart(kRoot, item.TfAlias);
            });
        } catch (...) {
            info.IsNew = wasNew;
            throw;
        }
    }
    item.IsNew = false;
    item.TfAlias = info.TfAlias;
    item.Title = info.Title;
    item.TblAlias = info.TblAlias;
    item.CanLookup = info.CanLookup;
    if (ListWindow) ListWindow->RefreshCurrentRow();
    GetTblServices().LogMetaDataChange(logText + info.TfAlias);
}

TTfItem* TTfMan::ImportInfo(TTfInfo& info)
{
    RequireAdministrator();
    TTfItem* item = GetList().Add();
    item->TfAlias = info.TfAlias;
    item->Title = info.Title;
    item->TblAlias = info.TblAlias;
    info.IsNew = true;
    info.Item = item;
    try {
        SaveInfo(info);
    } catch (...) {
        info.Item = nullptr;
        Items.Remove(item);
        throw;
    }
    return item;
}

void TTfMan::DeleteItem(TTfItem* item)
{
    RequireAdministrator();
    if (!item) return;
    TTfStore store(StoreName);
    if (!item->IsNew) {
        store->DeletePart(kRoot, item->TfAlias);
        GetTblServices().LogMetaDataChange(TfManMsg::Text(TfManMsg::LogDeleted) + item->TfAlias);
    }
    if (item->Window) {
        item->Window->Close();
        GetTfManWindows().ProcessMessages();
    }
    Items.Remove(item);
}

bool TTfMan::EditInfo(QObject* owner, TTfItem& item, bool readOnly, const TTfInfo* info)
{
    RequireAdministrator();
    TTfInfo edited;
    if (info) {
        edited.Assign(*info);
    } else {
        if (item.IsNew && item.TfAlias.isEmpty())
            edited.Clear();
        else
            LoadItemInfo(item, edited, true, true);
        edited.IsNew = item.IsNew;
    }
    edited.Item = &item;
    return GetTfManWindows().EditDescription(owner, edited, readOnly);
}

bool TTfMan::ShowManager(QObject* owner, QString* chosenAlias, QStringList* aliases, bool choice, bool import)
{
    RequireAdministrator();
    TTfListArgs args;
    args.Man = this;
    const int caption = import ? 15014 : choice ? 15012 : 15011;
    args.Caption = TfManString(caption).arg(StoreName);
    args.Choice = chosenAlias != nullptr;
    args.SeveralLines = args.Choice && aliases != nullptr;
    args.ViewOnly = import || choice;
    QStringList chosen;
    const bool ok = GetTfManWindows().ShowList(owner, args, chosen);
    ListWindow = nullptr;
    if (!args.Choice) return true;
    if (!ok) return false;
    if (aliases)
        *aliases << chosen;
    else
        *chosenAlias = chosen.value(0);
    return true;
}

TTfItem* TTfMan::ChooseForm(QObject* owner, const QString& leaveOut, const QString& preselect)
{
    TTfCollect& list = GetList();
    QStringList lines;
    std::vector<TTfItem*> entries;
    for (int i = 0; i < list.Count(); ++i) {
        TTfItem* item = list.GetItem(i);
        if (item->TfAlias == leaveOut || !item->CanLookup) continue;
        lines << item->TfAlias;
        entries.push_back(item);
    }
    const int current = std::max<int>(0, int(lines.indexOf(preselect)));
    const int chosen = GetTfManWindows().ChooseForm(owner, TfManMsg::Text(TfManMsg::ChooseFormCaption), lines, current);
    if (chosen < 0 || chosen >= int(entries.size())) return nullptr;
    GetTfManWindows().PutOnClipboard(entries[size_t(chosen)]->TfAlias);
    return entries[size_t(chosen)];
}

// The components.

void TTfMan::RegisterTfCom(TTfCom* com)
{
    if (!com) return;
    TfComs_.push_back(com);
    com->Registered = true;
}

void TTfMan::UnregisterTfCom(TTfCom* com)
{
    if (!com) return;
    std::erase(TfComs_, com);
    com->Registered = false;
}

TTfCom* TTfMan::FindTfCom(const QString& tfAlias, const QString& tableType, bool lookup) const
{
    const auto usable = [lookup](const TTfCom& com) {
        if (lookup && com.NoLookupMode) return false;
        return !(com.Form && !com.MultiForm());
    };
    if (!tfAlias.isEmpty()) {
        for (auto it = TfComs_.rbegin(); it != TfComs_.rend(); ++it) {
            const QString& own = (*it)->TfAlias;
            const qsizetype star = own.indexOf(QLatin1Char('*'));
            const bool match = own == tfAlias ||
                               (star >= 0 && tfAlias.size() >= star && own.left(star) == tfAlias.left(star));
            if (match && usable(**it)) return *it;
        }
    }
    if (tableType.isEmpty()) return nullptr;
    for (auto it = TfComs_.rbegin(); it != TfComs_.rend(); ++it)
        if ((*it)->TblType == tableType && usable(**it)) return *it;
    return nullptr;
}

void TTfMan::ShowTfError(const QString& alias, const QString& message)
{
    ErrorBox(TfManMsg::Text(TfManMsg::ErrorCaption),
             TfManMsg::Text(TfManMsg::ErrorPrefix) + alias + QLatin1Char('\n') + message);
}
