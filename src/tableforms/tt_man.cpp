/*
 * Keeps the list of table types, stored in one file as a collection (the header texts) and a part
 * (the toolbar) per type. TTTypeMan holds the headers in memory, reading them on first demand, and
 * opens the store anew for each full load, save or deletion. The program's own manager also
 * answers requests for a type's toolbar and reports saved or deleted types to a listener; managers
 * in another role do neither. Button clicks are offered to the standard buttons, then to the
 * type's handlers, then to the form's component. Editing and choosing go through replaceable
 * windows.
 */
#include "tableforms/tt_man.h"

#include "common/message_boxes.h"
#include "config/config_base.h"
#include "configdb/store_paths.h"
#include "platform/base/string_list.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tt_messages.h"
#include "tables/store_nodes.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

namespace {

constexpr int kRoot = -1;
const QString kStoreName = QStringLiteral("TBLTYPES.DAT");
const QString kStoreKind = QStringLiteral("TT");
const QString kTypesPart = QStringLiteral("TblTypes");
const QString kToolBarPart = QStringLiteral("TFTOOLBAR");

// Copying, loading, saving and clearing all run over this table, so a new header text needs only a
// member and a row here. The numbers are stored keys and must not change.
struct THeaderProp {
    int Number;
    QString TTTypeInfo::*Field;
};
// Property 0 (the name) is written but never read: readers take the collection's name.
const THeaderProp kHeader[] = {
    {1, &TTTypeInfo::Description}, {2, &TTTypeInfo::Module},    {3, &TTTypeInfo::Function},
    {100, &TTTypeInfo::VerBegin},  {101, &TTTypeInfo::VerEnd},  {102, &TTTypeInfo::Notes},
    {103, &TTTypeInfo::ChangedBy}, {104, &TTTypeInfo::ChangedAt},
};

// The store and its part TblTypes for one operation; with a kind, another store is refused.
class TTypeStore {
public:
    TTypeStore(const QString& fileName, const QString& kind)
    {
        // A refused open ends the whole operation with EAbort, before there is any part handle to
        // close.
        if (!store_.Open(fileName, true, kind)) throw EAbort();
        types_ = CreatedNode(store_.OpenPath(kRoot, kTypesPart, true, false), kTypesPart, true);
    }
    ~TTypeStore()
    {
        // The handle is closed before its store. Errors are swallowed because an exception leaving
        // a destructor would end the program.
        try {
            store_.ClosePart(types_);
        } catch (...) {
        }
        store_.Close();
    }
    // A copy would close the same handle a second time.
    TTypeStore(const TTypeStore&) = delete;
    TTypeStore& operator=(const TTypeStore&) = delete;
    TConfigBase& Store() { return store_; }
    int Types() const { return types_; }
    // The collection and the part of a type.
    void DeleteType(const QString& name)
    {
        store_.DeleteCollection(types_, name);
        store_.DeletePart(types_, name);
    }

private:
    TConfigBase store_;
    int types_ = -1;
};

// Stands in until real windows are installed, so currentWindows is never null.
class TDefaultTypeWindows final : public TTTypeWindows {};

TDefaultTypeWindows defaultWindows;

std::function<void(const QString&)>& TypeSavedListener()
{
    // Built on the first call, so it exists whichever unit asks for it first.
    static std::function<void(const QString&)> listener;
    return listener;
}
TTTypeWindows* currentWindows = &defaultWindows;

}  // namespace

// Descriptions.

void TTTypeInfo::Assign(const TTTypeInfo& source, bool headerOnly)
{
    // The button handlers and print hooks are not copied. SaveType relies on this: updating a list
    // entry leaves the code attached to it in place.
    IsNew = source.IsNew;
    Item = source.Item;
    Name = source.Name;
    for (const THeaderProp& p : kHeader) this->*p.Field = source.*p.Field;
    if (!headerOnly) ToolBar.Assign(source.ToolBar);
}

bool TTTypeInfo::Load(TConfigBase& store, int parent, bool headerOnly, const QString& name)
{
    // The name is set before anything is opened, so an entry whose collection is missing still has
    // its name although false is returned.
    Name = name;
    {
        TStoreNode coll(store, store.OpenCollection(parent, name, false), false);
        if (!coll) return false;
        IsNew = false;
        for (const THeaderProp& p : kHeader) {
            QString value;
            // Read through a temporary, so a property that cannot be read leaves the member's
            // present value.
            if (store.ReadString(coll.Handle(), p.Number, value)) this->*p.Field = value;
        }
    }
    if (headerOnly) return true;
    TStoreNode part(store, store.OpenPart(parent, name, false), true);
    if (!part) return false;
    ToolBar.Load(store, part.Handle(), kToolBarPart);
    return true;
}

void TTTypeInfo::Save(TConfigBase& store, int parent)
{
    {
        TStoreNode coll(store, CreatedNode(store.OpenCollection(parent, Name, true), Name, false), false);
        store.WriteString(coll.Handle(), 0, Name);
        for (const THeaderProp& p : kHeader) store.WriteString(coll.Handle(), p.Number, this->*p.Field);
    }
    {
        TStoreNode part(store, CreatedNode(store.OpenPart(parent, Name, true), Name, true), true);
        ToolBar.Save(store, part.Handle(), kToolBarPart);
    }
    // Reached only when neither write threw, so a failed save leaves a new type marked as new.
    IsNew = false;
}

void TTTypeInfo::Clear()
{
    // IsNew, Item and the attached handlers are left alone; GetTypeInfo sets the first two itself
    // afterwards.
    Name.clear();
    for (const THeaderProp& p : kHeader) (this->*p.Field).clear();
    ToolBar.Clear();
}

// The list.

void TTTypeCollect::SetItem(int index, const TTTypeItem& value)
{
    if (TTTypeItem* item = GetItem(index)) item->Assign(value);
}

TTTypeItem* TTTypeCollect::Add()
{
    // Items are held by pointer, so their addresses stay valid while the list grows. The back
    // pointer in Info and the pointers given out by FillList depend on that.
    TTTypeItem* item = items_.emplace_back(std::make_unique<TTTypeItem>()).get();
    item->Info.Item = item;
    return item;
}

bool TTTypeCollect::Remove(const TTTypeItem* item)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() != item) continue;
        // Destroys the item; the caller's pointer is dead after a true answer.
        items_.erase(it);
        return true;
    }
    return false;
}

void TTTypeCollect::Load(TConfigBase& store, int parent)
{
    Clear();
    // A type is stored as a collection and a part of the same name: one entry each.
    QStringList names;
    QString name;
    TConfigBaseFindRec rec;
    // A type "Cards" turns up twice, as collection and as part, and is kept once. The names are
    // gathered first, so no entry is opened in the middle of the search.
    for (bool more = store.FindFirst(parent, name, rec); more; more = store.FindNext(parent, name, rec))
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    for (const QString& n : names) {
        TTTypeItem* item = Add();
        // Headers only: the toolbars stay in the file until LoadTypeInfo or GetTypeInfo asks for
        // one.
        item->Info.Load(store, parent, true, n);
        item->Info.Item = item;
    }
}

// Errors.

QString TTypeString(int id)
{
    using namespace TtMsg;
    // An unknown number gives an empty text, not an error.
    switch (id) {
    case 15017: return Text(FileInUse);
    case 15022: return TblString(TblMsg::ItemCount);
    case 15028: return Text(ImportCaption);
    case 15029: return Text(ListCaption);
    case 15030: return Text(NoType);
    case 15031: return Text(NameTaken);
    default: return {};
    }
}

EXTTypeError::EXTTypeError(const QString& message) : Exception(message) {}
EXTTypeError::EXTTypeError(int id) : Exception(TTypeString(id)) {}
EXTTypeError::EXTTypeError(int id, const QString& argument) : Exception(TTypeString(id).arg(argument)) {}
EXTTypeError::EXTTypeError(int id, const QStringList& arguments) : Exception(TTypeString(id))
{
    QString message = Message();
    // Each call fills the lowest numbered marker still left, so the arguments must come in the
    // order of %1, %2 and so on.
    for (const QString& a : arguments) message = message.arg(a);
    SetMessage(message);
}

void ShowTableTypeError(const QString& text) { ErrorBox(TtMsg::Text(TtMsg::ErrorCaption), text, true); }

// The windows' seam.

bool TTTypeWindows::EditType(QObject*, TTTypeInfo&, bool) { return false; }
void TTTypeWindows::RefreshListEntry(QObject*) {}
bool TTTypeWindows::ShowList(TTTypeMan&, QObject*, bool, bool, bool, QString&, QStringList&) { return false; }

TTTypeWindows& GetTTypeWindows() { return *currentWindows; }

TTTypeWindows* SetTTypeWindows(TTTypeWindows* windows)
{
    // The built-in windows are reported as null. Passing the answer back later therefore restores
    // the former state in either case.
    TTTypeWindows* old = currentWindows == &defaultWindows ? nullptr : currentWindows;
    currentWindows = windows ? windows : &defaultWindows;
    return old;
}

// The manager.

TTTypeMan::TTTypeMan(TRole role) : FileName(kStoreName), role_(role)
{
    for (const TtMsg::TStdButton& b : TtMsg::StdButtons) {
        TCustButItem& item = StdButtons.Add(QString::fromUtf16(b.Id));
        item.Hint = QString::fromUtf16(b.Hint);
        item.Bitmap = QString::fromUtf16(b.Bitmap);
    }
    // The registrations below are program-wide, so a manager in another role must not replace
    // them.
    if (role_ != Program) return;
    // The receiver captures this manager; the destructor has to withdraw it before the object
    // goes.
    RegisterStoreReceiver(kStoreName, [this](const QString& place) {
        FileName = place;
        Open();
    });
    RegisterToolBarSource();
}

void TTTypeMan::RegisterToolBarSource()
{
    // Every table form of a typed table gets the type's toolbar; a type the file does not
    // have gives an empty one.
    RegisterTypeToolBarSource([this](const QString& type, TTfToolBar& toolBar) {
        TTTypeItem* item = FindType(type);
        if (!item) return false;
        TTTypeInfo info;
        // The list holds no toolbars, so the full description is read from the file on each
        // request.
        LoadTypeInfo(item->Info.Name, info);
        toolBar.Assign(info.ToolBar);
        return true;
    });
}

TTTypeMan::~TTTypeMan()
{
    // A manager in another role registered nothing, and clearing here would cut off the program's
    // own manager.
    if (role_ != Program) return;
    RegisterTypeToolBarSource({});
    RegisterStoreReceiver(kStoreName, {});
}

TTTypeMan* GetTTypeMan()
{
    static TTTypeMan manager;
    return &manager;
}

void TTTypeMan::Open()
{
    // A failed read is not tried again by the callers that read on demand.
    Loaded = true;
    TTypeStore store(FileName, kStoreKind);
    // Read into a separate list: if the store cannot be opened or read, Items keeps its former
    // entries.
    TTTypeCollect read;
    read.Load(store.Store(), store.Types());
    // What the code serving a type installed in it stays with the type of that name.
    for (int i = 0; i < read.Count(); ++i) {
        TTTypeInfo& fresh = read.GetItem(i)->Info;
        for (int j = 0; j < Items.Count(); ++j) {
            TTTypeInfo& old = Items.GetItem(j)->Info;
            if (old.Name.compare(fresh.Name, Qt::CaseInsensitive) != 0 || old.Name.isEmpty()) continue;
            // Handlers and hooks exist only in memory and would be lost with the old entry, so
            // they are moved to the new entry of the same name, case aside. A type no longer in
            // the file loses them.
            fresh.ButtonHandlers.MoveFrom(old.ButtonHandlers);
            fresh.PrintHook = std::move(old.PrintHook);
            fresh.ReportHook = std::move(old.ReportHook);
            fresh.PrintCaption = old.PrintCaption;
            break;
        }
    }
    Items.TakeFrom(read);
}

TTTypeCollect& TTTypeMan::GetItems()
{
    // After a failed first read Loaded is already true, so later calls return the list as it
    // stands.
    if (!Loaded) Open();
    return Items;
}

TTTypeItem* TTTypeMan::FindType(const QString& name)
{
    TTTypeCollect& items = GetItems();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i)->Info.Name.compare(name, Qt::CaseInsensitive) == 0) return items.GetItem(i);
    return nullptr;
}

void TTTypeMan::FillList(TStringList& strings, bool withDescription)
{
    TTTypeCollect& items = GetItems();
    strings.Clear();
    for (int i = 0; i < items.Count(); ++i) {
        TTTypeItem* item = items.GetItem(i);
        QString text = item->Info.Name;
        // A type CARDS described as "Card file" is listed as "CARDS - [Card file]".
        if (withDescription) text += QStringLiteral(" - [") + item->Info.Description + u']';
        // The item carries a pointer into the manager's list, which holds only as long as that
        // entry exists.
        strings.AddObject(text, item);
    }
}

void TTTypeMan::LoadTypeInfo(const QString& name, TTTypeInfo& info)
{
    TTTypeItem* item = FindType(name);
    if (!item) throw EXTTypeError(15030, name);
    TTypeStore store(FileName, QString());
    // Uses the stored spelling of the name, not the caller's, as FindType ignores case.
    info.Load(store.Store(), store.Types(), false, item->Info.Name);
    info.Item = item;
}

void TTTypeMan::GetTypeInfo(TTTypeItem& item, TTTypeInfo& info)
{
    // A new type without a name has nothing stored yet, so the file is not opened.
    if (item.Info.IsNew && item.Info.Name.isEmpty()) {
        info.Clear();
    } else {
        TTypeStore store(FileName, QString());
        info.Load(store.Store(), store.Types(), false, item.Info.Name);
    }
    // Set last, because a successful Load has just marked the description as not new.
    info.IsNew = item.Info.IsNew;
    info.Item = &item;
}

void TTTypeMan::SaveType(TTTypeInfo& info)
{
    {
        // The inner block closes the store before the list entry, the window and the listener are
        // dealt with, so a listener can open the file itself.
        TTypeStore store(FileName, QString());
        // A rename and the new entries are one unit: a failed write leaves the file as it was.
        store.Store().RunAtomic([&] {
            // The list entry still has the old name at this point, which is how a rename is seen.
            // The comparison minds case, so "Cards" to "CARDS" also removes the old entries first.
            if (!info.IsNew && info.Item && info.Name != info.Item->Info.Name) store.DeleteType(info.Item->Info.Name);
            info.Save(store.Store(), store.Types());
        });
    }
    if (info.Item) {
        TTTypeItem* item = info.Item;
        item->Info.Assign(info, true);
        item->Info.Item = item;
    }
    if (ListWindow) RefreshListEntry(ListWindow);
    if (role_ == Program && TypeSavedListener()) TypeSavedListener()(info.Name);
}

void SetTableTypeSavedListener(std::function<void(const QString& typeName)> listener)
{
    TypeSavedListener() = std::move(listener);
}

void TTTypeMan::DeleteType(TTTypeItem* item)
{
    if (!item) return;
    // A new type was never written, so only its list entry has to go.
    if (!item->Info.IsNew) {
        TTypeStore store(FileName, QString());
        store.DeleteType(item->Info.Name);
    }
    // Copied before Remove destroys the item, since the listener still needs it.
    const QString name = item->Info.Name;
    Items.Remove(item);
    if (role_ == Program && TypeSavedListener() && !name.isEmpty()) TypeSavedListener()(name);
}

bool TTTypeMan::EditType(QObject* listWindow, TTTypeItem* item, bool readOnly, const TTTypeInfo* source)
{
    TTTypeInfo info;
    // A given source wins over the item's stored data, but the description is tied to `item`, not
    // to the source's own entry. With neither, the window gets an empty description.
    if (source) {
        info.Assign(*source, false);
        info.Item = item;
    } else if (item) {
        GetTypeInfo(*item, info);
    }
    return GetTTypeWindows().EditType(listWindow, info, readOnly);
}

bool TTTypeMan::ExecuteButton(TTfCom& com, const QString& buttonId)
{
    // True means a standard or type handler took the click. The answer is false after the
    // component's own handler has run, too.
    if (StdButtons.Execute(com, buttonId)) return true;
    QString type;
    if (com.Table) {
        // An open table knows its type; without one, the type is looked up through the alias of
        // the form's table, and an unknown alias leaves it empty.
        type = com.Table->TblInfo().TableType;
    } else if (const QString alias = ComTableAlias(com); !alias.isEmpty()) {
        if (TTblItem* table = GetTblMan()->FindItem(alias)) type = table->Info.TableType;
    }
    if (!type.isEmpty())
        if (TTTypeItem* item = FindType(type); item && item->Info.ButtonHandlers.Execute(com, buttonId)) return true;
    if (com.OnCustButtonClick) com.OnCustButtonClick(com, buttonId);
    else ShowNoButtonHandler(StdButtons, com, buttonId);
    return false;
}

void TTTypeMan::RefreshListEntry(QObject* listWindow) { GetTTypeWindows().RefreshListEntry(listWindow); }

bool ShowTableTypesWizard(TTTypeMan& manager, QObject* owner, QString* chosenName, QStringList* chosenNames,
                          bool importMode)
{
    QString name;
    QStringList names;
    // A place for the chosen name turns the list into a chooser. Several names can be picked only
    // when both pointers are given; `chosenNames` alone has no effect.
    const bool choice = chosenName != nullptr;
    const bool ok = GetTTypeWindows().ShowList(manager, owner, choice, choice && chosenNames, importMode, name, names);
    // The window is done with; otherwise the next SaveType would refresh a list that is no longer
    // there.
    manager.ListWindow = nullptr;
    if (!choice) return true;
    if (!ok) return false;
    // With several names allowed, the picks are appended to what the caller's list already holds
    // and `chosenName` is not written.
    if (chosenNames) *chosenNames << names;
    else *chosenName = name;
    return true;
}
