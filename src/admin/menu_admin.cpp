/*
 * Loads the menu tree from the menu file, turns it into menu entries and tool buttons of the
 * current view, and stores edited trees back. Init runs once: it registers the main activator,
 * loads tree and rights, reloads queries and procedures, then builds the menu. The view's click
 * handlers hold raw pointers into the tree FItems owns, so replacing that tree has to be followed
 * by BuildMenu. Access levels come from the shared user administration, whose rights are saved in
 * one atomic step with the tree.
 */
#include "admin/menu_admin.h"

#include "admin/activator.h"
#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/cfg_base_open.h"
#include "admin/menu_messages.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/seam.h"
#include "config/config_base.h"
#include "config/store_environment.h"

#include <QFileInfo>

namespace {

inline constexpr auto kMenuPart = "MNUADM";
inline constexpr auto kUpgradeFile = "UPGRADE.DAT";
inline constexpr auto kMenuKind = "ME";
inline constexpr auto kNewCodePrefix = "ITEM";

TSeam<TMenuView>& ViewSeam()
{
    // The empty view is constructed before the seam that refers to it, and so is destroyed after
    // it.
    static TMenuView none;
    static TSeam<TMenuView> seam(none);
    return seam;
}

TMenuEditor& Editor()
{
    static TMenuEditor editor;
    return editor;
}

TMenuAdmin& DefaultAdmin()
{
    static TMenuAdmin admin;
    return admin;
}

TSeam<TMenuAdmin>& AdminSeam()
{
    static TSeam<TMenuAdmin> seam(DefaultAdmin());
    return seam;
}

// A failed reload is told and the start-up goes on.
void Reload(const std::function<void()>& reload, const char16_t* title)
{
    try {
        reload();
    } catch (const std::exception& e) {
        QString text = MenuMessage(title);
        const auto* ex = dynamic_cast<const Exception*>(&e);
        // The detail is added only for an Exception that has a message and is not EAbort;
        // otherwise the warning shows the title alone. An exception not derived from
        // std::exception passes through and stops the start-up.
        if (ex && !dynamic_cast<const EAbort*>(&e) && !ex->Message().isEmpty()) text += QStringLiteral(":\n") + ex->Message();
        WarningBox(ApplicationTitle(), text);
    }
}

bool IsMenuAdminItem(const TCustMenuItem& item)
{
    return item.Kind == mikSysProc && item.SysProc == kSysProcMenuAdmin;
}

}  // namespace

bool TMenuAdmin::MayOpenClosedItem(const TCustMenuItem& item) const
{
    // All three conditions are needed: the switch, the menu editor's own item and an administrator
    // as current user.
    return MAAccess && IsMenuAdminItem(item) && GetAdmUser().CurrentUser.Kind == kUserAdministrator;
}

namespace {

bool CurrentUserIsAdministrator() { return GetAdmUser().CurrentUser.Kind == kUserAdministrator; }

int AccessLevel(const TCustMenuItem& item)
{
    TAcsUser access;
    GetAdmUser().GetItemAccess(item.Code, item.Kind, access);
    return access.Level;
}

}  // namespace

TMenuView& MenuView() { return ViewSeam().Get(); }
TMenuView* SetMenuView(TMenuView* view) { return ViewSeam().Set(view); }
void SetMenuEditor(TMenuEditor editor) { Editor() = std::move(editor); }
bool HasMenuEditor() { return bool(Editor()); }

TMenuAdmin& GetMenuAdmin() { return AdminSeam().Get(); }
TMenuAdmin* SetMenuAdmin(TMenuAdmin* admin) { return AdminSeam().Set(admin); }

TMenuAdmin::TMenuAdmin() : FItems(std::make_unique<TCustMenuItems>()) {}
TMenuAdmin::~TMenuAdmin()
{
    FMainActivator.reset();
    FActivators.clear();
}

QString TMenuAdmin::MenuFile() const { return GetAdmUser().MenuFileName; }

void TMenuAdmin::Init(TMainWindowIface* window)
{
    if (Initialized) return;
    // Set before the loading, so a second call returns at once even when the first was left by an
    // exception.
    Initialized = true;
    MainForm = window;
    // The main window's activator is there before the first build, so its items work at once.
    if (!FMainActivator) {
        FMainActivator = std::make_unique<TActivator>(QLatin1String(kMainActivatorName),
                                                      MenuMessage(MenuText::MainActivatorDescription));
        FMainActivator->OnActivate = [](TActivator&, const QString& parameter, const QString& access) {
            RunModuleCommand(parameter, access);
        };
        FMainActivator->Params = ModuleCommandTexts().Params;
        FMainActivator->Access = ModuleCommandTexts().Access;
        RegisterActivator(FMainActivator.get());
    }
    LoadItems(true);
    Reload([] { QueryService().Reload(); }, MenuText::QueriesNotLoaded);
    Reload([] { ProcedureService().Reload(); }, MenuText::ProceduresNotLoaded);
    BuildMenu();
}

void TMenuAdmin::LoadItems(bool withRights)
{
    // The tree is read aside and replaces FItems only after the file is closed, so a failed read
    // keeps the old one. A file without the menu part gives an empty tree. This method does not
    // rebuild the menu; the caller does.
    auto tree = std::make_unique<TCustMenuItems>();
    {
        TConfigBase store;
        TCfgBaseOpen file(store, MenuFile(), false, QLatin1String(kMenuKind));
        if (!file.Opened()) throw EAbort();
        const int part = store.OpenPart(-1, QLatin1String(kMenuPart), NewDatFile);
        if (part >= 1) {
            tree->LoadFromStore(store, part);
            store.ClosePart(part);
        }
        file.Close();
    }
    FItems = std::move(tree);
    // The store of the block above is already gone here, so the menu file is not held open by it
    // while the rights are loaded.
    if (withRights) GetAdmUser().LoadRights();
}

void TMenuAdmin::SaveTree(const TCustMenuItems& tree)
{
    // Codes are checked before the file is opened for writing, so a rejected tree touches nothing.
    tree.CheckCodes();
    const QString name = MenuFile();
    // Only the file name counts, in any letter case: a path ending in "Upgrade.dat" gives false,
    // and then the tree alone is written, without the administrator check or the rights.
    const bool withRights = QFileInfo(name).fileName().toUpper() != QLatin1String(kUpgradeFile);
    if (withRights) RequireAdministratorRight();
    TConfigBase store;
    TCfgBaseOpen file(store, name, true, QString());
    if (!file.Opened()) throw Exception(AdmMessage(AdmText::CannotOpenMenuFile) + name + u'.');
    // The tree and the rights are one unit: a failure in either leaves the file as it was.
    store.RunAtomic([&] {
        // The callback has to write to the part name it is handed, not to kMenuPart.
        RewritePart(store, -1, QLatin1String(kMenuPart), [&](const QString& writeName) {
            const int part = store.OpenPart(-1, writeName, true);
            tree.SaveToStore(store, part);
            store.ClosePart(part);
        });
        // These are the rights in memory, so changes made in the menu editor are stored together
        // with the tree.
        if (withRights) WriteMenuRights(store, GetAdmUser().Rights);
    });
    file.Close();
}

void TMenuAdmin::SaveItems() { SaveTree(*FItems); }

void TMenuAdmin::SetItems(const TCustMenuItems& tree)
{
    RequireAdministratorRight();
    auto copy = std::make_unique<TCustMenuItems>();
    copy->Assign(tree);
    // Saved before it becomes current: when SaveTree throws, FItems and the menu on screen stay as
    // they were.
    SaveTree(*copy);
    FItems = std::move(copy);
    BuildMenu();
}

QString TMenuAdmin::NewItemCode() const
{
    const QString prefix = QLatin1String(kNewCodePrefix);
    // If the next number is 7, the new code is "ITEM7".
    return prefix + QString::number(FItems->NextCodeNumber(prefix, 1));
}

void TMenuAdmin::BuildMenu()
{
    TMenuView& view = MenuView();
    // A view that refuses the build ends it here, before its tool slots are reset.
    if (!view.BeginBuild(MainForm)) return;
    bool adminItem = false;
    AddMenuItems(*FItems, 0, adminItem);

    view.ResetSlots();
    std::vector<TCustMenuItem*> tools;
    CollectAllToolItems(*FItems, tools);
    SortToolItems(tools);
    // Next free slot of each of the two panels. It advances only when a button is placed, so
    // skipped items leave no gaps: with two slots and three accessible items for panel 0, the
    // first two get slots 0 and 1 and the third gets none.
    int used[2] = {0, 0};
    for (TCustMenuItem* item : tools) {
        const int panel = item->ToolPanel;
        if (panel != 0 && panel != 1) continue;
        if (used[panel] >= view.SlotCount(panel)) continue;
        if (IndexOfAccessible(*FItems, *item) != 1) continue;
        TToolSlotInfo slot;
        slot.Hint = item->Caption;
        slot.Glyph = item->Glyph.get();
        slot.NumGlyphs = item->NumGlyphs;
        slot.Item = item;
        slot.OnClick = [this, item] { ItemClick(item); };
        view.SetSlot(panel, used[panel]++, slot);
    }

    // adminItem tells that the tree holds the menu editor's item, not that the item is enabled.
    // Without one, an administrator gets an entry at the top level, so a tree lacking the item can
    // still be edited.
    if (!adminItem && CurrentUserIsAdministrator()) {
        TMenuEntryInfo entry;
        entry.Caption = SysProcName(kSysProcMenuAdmin);
        entry.OnClick = [this] { EditMainMenu(); };
        view.AddEntry(0, entry);
    }
}

// Walks the tree depth first. An entry is added before its children because they need its id as
// their parent; 0 stands for the top level.
void TMenuAdmin::AddMenuItems(const TCustMenuItems& level, int parent, bool& adminItem)
{
    TMenuView& view = MenuView();
    for (int i = 0; i < level.Count(); ++i) {
        TCustMenuItem* item = level.Items(i);
        TMenuEntryInfo entry;
        entry.Caption = item->Caption;
        entry.ShortCut = item->ShortCut;
        entry.Item = item;
        entry.SubMenu = item->SubItems != nullptr;
        entry.Enabled = AccessLevel(*item) != kAccessNone;
        // The switch keeps the menu editor reachable for the administrators it is meant for,
        // never for another user.
        const bool forcedOpen = MayOpenClosedItem(*item);
        if (forcedOpen) {
            entry.Enabled = true;
            if (parent > 0) view.EnableEntry(parent);
        }
        // An entry with a submenu gets no click handler, even when the submenu is empty.
        if (!entry.SubMenu) entry.OnClick = [this, item] { ItemClick(item); };
        const int id = view.AddEntry(parent, entry);
        if (item->WindowList) view.SetWindowList(id);
        if (item->SubItems)
            AddMenuItems(*item->SubItems, id, adminItem);
        else if (IsMenuAdminItem(*item))
            adminItem = true;
    }
}

// Answers 1 when the item and the branches above it are accessible, 0 when the item is found but
// closed, and -1 when it is not found. A closed branch is not entered, so an open item beneath it
// gives -1. BuildMenu places a tool button only for 1.
int TMenuAdmin::IndexOfAccessible(const TCustMenuItems& level, const TCustMenuItem& item)
{
    for (int i = 0; i < level.Count(); ++i) {
        const TCustMenuItem* it = level.Items(i);
        const int access = AccessLevel(*it);
        if (it->Code == item.Code) return access != kAccessNone ? 1 : 0;
        if (access != kAccessNone && it->SubItems) {
            const int found = IndexOfAccessible(*it->SubItems, item);
            // Only -1 continues the search among the next siblings; a 0 from below is already the
            // final answer.
            if (found >= 0) return found;
        }
    }
    return -1;
}

void TMenuAdmin::EditMainMenu()
{
    if (!Editor()) return;
    RequireAdministratorRight();
    TAdmUser& adm = GetAdmUser();
    GetPrompts().SetScreenCursor(crHourGlass);
    // The editor gets a copy, and nothing is taken back from it here; an edited tree becomes the
    // menu through SetItems.
    TCustMenuItems copy;
    copy.Assign(*FItems);
    // The user file is loaded just for the time of the editor; restore clears the users again.
    adm.LoadUserFile();
    GetPrompts().SetScreenCursor(crDefault);
    // Rights changed in the editor and not saved are dropped, however it closed.
    auto restore = [&adm] {
        adm.ClearUsers();
        adm.LoadRights();
    };
    try {
        Editor()(copy);
    } catch (...) {
        // A failure while restoring is swallowed here so that the editor's own exception is the
        // one the caller sees.
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    // After a normal close there is no earlier error to protect, so a failed restore reaches the
    // caller.
    restore();
}
