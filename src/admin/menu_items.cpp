/*
 * Holds the menu tree in memory and moves it between the program and the menu file. Items and
 * levels alternate: a level owns its items, and a submenu item owns the level below it, whose
 * owner pointer leads back to the item. Loading, saving, copying and searching all recurse along
 * this chain. A leaf is stored as a collection named by its code and a submenu as a part, with the
 * submenu's own properties in a reserved collection inside that part. The functions at the end
 * gather and order leaves for the tool panels, handing out pointers that stay owned by the tree.
 */
#include "admin/menu_items.h"

#include "admin/menu_messages.h"
#include "admin/sys_procs.h"
#include "config/config_base.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <climits>

namespace {

// Property numbers of an item's collection.
enum : int {
    // These numbers are the stored format: changing one makes the values in existing menu files
    // unreadable under it.
    pCaption = 10,
    pShortCut = 20,
    pKind = 30,
    pSysProc = 70,
    pNoDelete = 80,
    pWindowList = 90,
    pToolPanel = 100,
    pToolPos = 101,
    pGlyph = 102,
    pNumGlyphs = 103,
    pVerFrom = 200,
    pVerTo = 201,
    pDescription = 202,
};

// The numbers of the kind texts, in the order of TCustMenuItem::CommandTexts.
const int kCommandTextNumbers[TCustMenuItem::kCommandTextCount] = {40, 45, 46, 47, 50, 60, 61, 62};

// Leading digits of a text as a number; 0 when it starts with none.
int LeadingNumber(QStringView text)
{
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') break;
        // Capped at one below INT_MAX so that NextCodeNumber can still add 1 without overflow.
        // "12a" gives 1, then 12, and stops at the letter.
        n = std::min<qint64>(n * 10 + (c.unicode() - u'0'), INT_MAX - 1);
    }
    return int(n);
}

void WalkCodes(const TCustMenuItems& level, const std::function<void(const TCustMenuItem&)>& visit)
{
    for (int i = 0; i < level.Count(); ++i) {
        const TCustMenuItem& item = *level.Items(i);
        // An item is visited before its sub-items, so CheckCodes meets codes in the order the menu
        // shows them.
        visit(item);
        if (item.SubItems) WalkCodes(*item.SubItems, visit);
    }
}

}  // namespace

// The order must match kCommandTextNumbers index by index: QueryRef, at index 2, is stored under
// number 46. Moving an entry in one table alone would load texts into the wrong fields.
QString TCustMenuItem::* const TCustMenuItem::CommandTexts[kCommandTextCount] = {
    &TCustMenuItem::TfAlias,       &TCustMenuItem::ReportAlias,    &TCustMenuItem::QueryRef,
    &TCustMenuItem::ProcRef,       &TCustMenuItem::ActivatorName,  &TCustMenuItem::ActivatorParam,
    &TCustMenuItem::AddInModule,   &TCustMenuItem::AddInFunction,
};

TCustMenuItem::TCustMenuItem() = default;
// Defined here, where TCustMenuItems is complete; inside the class it is only declared, and
// deleting SubItems needs the full type.
TCustMenuItem::~TCustMenuItem() = default;

int TCustMenuItem::RightsSubCount() const { return SubItems ? SubItems->Count() : 0; }

// Valid only for an index below RightsSubCount(); a leaf answers 0 there and has no level to read
// from.
const TRightsMenuItem& TCustMenuItem::RightsSub(int index) const { return *SubItems->Items(index); }

// Leaves the code, shortcut, flags, sub-items and tool button of the target untouched.
void TCustMenuItem::AssignCommand(const TCustMenuItem& source)
{
    Caption = source.Caption;
    Kind = source.Kind;
    for (auto text : CommandTexts) this->*text = source.*text;
    SysProc = source.SysProc;
    VerFrom = source.VerFrom;
    VerTo = source.VerTo;
    Description = source.Description;
}

void TCustMenuItem::Assign(const TCustMenuItem& source)
{
    // FCollection is not copied below: the target stays in the level it is in.
    if (&source == this) return;
    Code = source.Code;
    AssignCommand(source);
    ShortCut = source.ShortCut;
    NoDelete = source.NoDelete;
    WindowList = source.WindowList;
    if (source.SubItems) {
        // The copied level gets this item as its owner, because loading and saving a level reach
        // the submenu's properties through that pointer.
        auto copy = std::make_unique<TCustMenuItems>(this);
        copy->Assign(*source.SubItems);
        SubItems = std::move(copy);
    } else {
        SubItems.reset();
    }
    ToolPanel = source.ToolPanel;
    ToolPos = source.ToolPos;
    Glyph = source.Glyph ? std::make_unique<QByteArray>(*source.Glyph) : nullptr;
    NumGlyphs = source.NumGlyphs;
}

void TCustMenuItem::LoadFromStore(TConfigBase& store, int collection)
{
    store.ReadString(collection, pCaption, Caption);
    store.ReadString(collection, pShortCut, ShortCut);
    store.ReadBool(collection, pNoDelete, NoDelete);
    store.ReadBool(collection, pWindowList, WindowList);
    quint16 kind = 0;
    // When the property cannot be read, Kind keeps the value it had.
    if (store.ReadWord(collection, pKind, kind)) Kind = quint8(kind);
    for (int i = 0; i < kCommandTextCount; ++i) store.ReadString(collection, kCommandTextNumbers[i], this->*CommandTexts[i]);
    store.ReadLong(collection, pSysProc, SysProc);
    store.ReadLong(collection, pToolPanel, ToolPanel);
    store.ReadString(collection, pVerFrom, VerFrom);
    store.ReadString(collection, pVerTo, VerTo);
    store.ReadString(collection, pDescription, Description);
    // Without a panel the item has no button, so the picture is dropped and ToolPos is not read.
    if (ToolPanel < 0) {
        Glyph.reset();
        NumGlyphs = 0;
    } else {
        const qint32 size = store.GetPropertySize(collection, pGlyph);
        // Also the case of an item saved without a picture, which SaveToStore writes with length
        // 0.
        if (size < 1) {
            Glyph.reset();
            NumGlyphs = 0;
        } else {
            auto picture = std::make_unique<QByteArray>();
            store.ReadBinary(collection, pGlyph, size, *picture);
            Glyph = std::move(picture);
            store.ReadLong(collection, pNumGlyphs, NumGlyphs);
        }
        store.ReadLong(collection, pToolPos, ToolPos);
    }
    // Keeps SysProc within 0 to SysProcCount() - 1; any other stored number falls back to
    // procedure 0.
    if (SysProc < 0 || SysProc >= SysProcCount()) SysProc = 0;
}

void TCustMenuItem::SaveToStore(TConfigBase& store, int collection) const
{
    store.WriteString(collection, pCaption, Caption);
    store.WriteString(collection, pShortCut, ShortCut);
    store.WriteBool(collection, pNoDelete, NoDelete);
    store.WriteBool(collection, pWindowList, WindowList);
    store.WriteWord(collection, pKind, Kind);
    for (int i = 0; i < kCommandTextCount; ++i) store.WriteString(collection, kCommandTextNumbers[i], this->*CommandTexts[i]);
    store.WriteInteger(collection, pSysProc, SysProc);
    store.WriteInteger(collection, pToolPanel, ToolPanel);
    store.WriteInteger(collection, pToolPos, ToolPos);
    store.WriteString(collection, pVerFrom, VerFrom);
    store.WriteString(collection, pVerTo, VerTo);
    store.WriteString(collection, pDescription, Description);
    if (ToolPanel >= 0) {
        // Gives the zero-length write a valid address to pass; the byte itself is not part of the
        // data.
        static const char kNothing = 0;
        if (Glyph && !Glyph->isEmpty())
            store.WriteBinary(collection, pGlyph, qint32(Glyph->size()), Glyph->constData());
        else
            store.WriteBinary(collection, pGlyph, 0, &kNothing);
        store.WriteInteger(collection, pNumGlyphs, NumGlyphs);
    }
}

TCustMenuItem* TCustMenuItems::Add() { return Insert(Count(), std::make_unique<TCustMenuItem>()); }

TCustMenuItem* TCustMenuItems::Insert(int index, std::unique_ptr<TCustMenuItem> item)
{
    // Every way into a level has to set this back pointer, as Collection() answers from it. The
    // item must not be null.
    item->FCollection = this;
    if (index < 0 || index > Count()) index = Count();
    auto at = FItems.insert(FItems.begin() + index, std::move(item));
    // The pointer stays valid while the level grows, since the vector moves the owning pointers
    // and not the items.
    return at->get();
}

// Destroys the item with its whole subtree. The index is not checked and must be from 0 to Count()
// - 1.
void TCustMenuItems::Delete(int index) { FItems.erase(FItems.begin() + index); }

// Compares addresses and looks at this level only, so an item inside a submenu gives -1.
int TCustMenuItems::IndexOf(const TCustMenuItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == item) return i;
    return -1;
}

void TCustMenuItems::Assign(const TCustMenuItems& source)
{
    if (&source == this) return;
    // The copy is completed before the old items are released, so an exception on the way leaves
    // the level as it was. Afterwards pointers to the former items are invalid. The owner of the
    // level does not change.
    std::vector<std::unique_ptr<TCustMenuItem>> copy;
    copy.reserve(source.FItems.size());
    for (const auto& item : source.FItems) {
        auto c = std::make_unique<TCustMenuItem>();
        c->Assign(*item);
        c->FCollection = this;
        copy.push_back(std::move(c));
    }
    FItems = std::move(copy);
}

void TCustMenuItems::LoadFromStore(TConfigBase& store, int part)
{
    Clear();
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        if (rec.hasPart) {
            TCustMenuItem* item = Add();
            item->Code = name;
            // The item becomes a submenu before its part is opened, so a part that fails to open
            // still leaves an empty submenu in the tree.
            item->SubItems = std::make_unique<TCustMenuItems>(item);
            const int sub = store.OpenPart(part, name, false);
            if (sub < 1) continue;
            item->SubItems->LoadFromStore(store, sub);
            store.ClosePart(sub);
            continue;
        }
        const int coll = store.OpenCollection(part, name, false);
        if (coll < 1) continue;
        // Inside a submenu the reserved name holds the properties of the owner and adds no item.
        // The top level has no owner, so there the name would be read as an ordinary leaf.
        if (FOwner && name == QLatin1String(kSubMenuCollection)) {
            FOwner->LoadFromStore(store, coll);
        } else {
            TCustMenuItem* item = Add();
            item->Code = name;
            item->LoadFromStore(store, coll);
        }
        store.CloseCollection(coll);
    }
}

void TCustMenuItems::SaveToStore(TConfigBase& store, int part) const
{
    // The properties of a submenu are written here by its own level, which is why the loop below
    // writes none for an item with sub-items. A sub-level without an owner would lose them.
    if (FOwner) {
        const int coll = store.OpenCollection(part, QLatin1String(kSubMenuCollection), true);
        FOwner->SaveToStore(store, coll);
        store.CloseCollection(coll);
    }
    for (const auto& item : FItems) {
        if (item->SubItems) {
            const int sub = store.OpenPart(part, item->Code, true);
            item->SubItems->SaveToStore(store, sub);
            store.ClosePart(sub);
        } else {
            const int coll = store.OpenCollection(part, item->Code, true);
            item->SaveToStore(store, coll);
            store.CloseCollection(coll);
        }
    }
}

TCustMenuItem* TCustMenuItems::FindByCode(const QString& code) const
{
    for (const auto& item : FItems) {
        // Only the stored code is trimmed; the text searched for is compared as given, so blanks
        // around it prevent a match.
        if (item->Code.trimmed().compare(code, Qt::CaseInsensitive) == 0) return item.get();
        if (item->SubItems)
            if (TCustMenuItem* found = item->SubItems->FindByCode(code)) return found;
    }
    return nullptr;
}

int TCustMenuItems::NextCodeNumber(const QString& prefix, int start) const
{
    int next = start;
    WalkCodes(*this, [&](const TCustMenuItem& item) {
        if (!item.Code.startsWith(prefix, Qt::CaseInsensitive)) return;
        // With prefix "ITEM" and start 1, the codes "item7" and "ITEM12a" raise the result to 8
        // and then 13. A code that is just the prefix counts as 0 and gives 1.
        next = std::max(next, LeadingNumber(QStringView(item.Code).mid(prefix.size())) + 1);
    });
    return next;
}

bool TCustMenuItems::AllDeletable() const
{
    // An empty tree answers true. Submenus count with their own flag, besides the items in them.
    bool all = true;
    WalkCodes(*this, [&](const TCustMenuItem& item) { all = all && !item.NoDelete; });
    return all;
}

void TCustMenuItems::CheckCodes() const
{
    // One table serves the whole tree, so codes must differ across submenus too, not just within a
    // level. "Ab " and "AB" share the key "AB" and clash; the check stops at the first problem
    // found.
    QHash<QString, QString> seen;
    WalkCodes(*this, [&](const TCustMenuItem& item) {
        const QString code = item.Code.trimmed();
        if (code.isEmpty()) throw Exception(MenuMessage(MenuText::CodeEmpty).arg(item.Caption));
        const QString key = code.toUpper();
        const auto it = seen.constFind(key);
        if (it != seen.constEnd()) throw Exception(MenuMessage(MenuText::CodeClash).arg(*it, item.Code));
        seen.insert(key, item.Code);
    });
}

void CollectAllToolItems(const TCustMenuItems& tree, std::vector<TCustMenuItem*>& list)
{
    for (int i = 0; i < tree.Count(); ++i) {
        TCustMenuItem* item = tree.Items(i);
        // A submenu is only descended into; its own ToolPanel is ignored. Results are appended, so
        // the caller passes an empty list if it wants this tree alone.
        if (item->SubItems)
            CollectAllToolItems(*item->SubItems, list);
        else if (item->ToolPanel >= 0)
            list.push_back(item);
    }
}

void CollectToolItems(const TCustMenuItems& tree, int panel, std::vector<TCustMenuItem*>& list)
{
    for (int i = 0; i < tree.Count(); ++i) {
        TCustMenuItem* item = tree.Items(i);
        if (item->SubItems)
            CollectToolItems(*item->SubItems, panel, list);
        else if (item->ToolPanel == panel)
            list.push_back(item);
    }
}

void SortToolItems(std::vector<TCustMenuItem*>& list)
{
    // A stable sort would give another order for equal positions. With A at 2, B at 2 and C at 1,
    // C is exchanged with A, giving C, B, A, where a stable sort gives C, A, B.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j]->ToolPos < list[i]->ToolPos) std::swap(list[i], list[j]);
}
