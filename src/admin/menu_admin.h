#pragma once
// TMenuAdmin: the one menu administrator. It owns the menu tree of the menu file, reads and
// writes it, and builds the main window's menu bar and tool buttons from it for the user
// logged on. The window side of the build is a TMenuView that the window layer installs.

#include "admin/menu_items.h"
#include "admin/plug_ins.h"
#include "admin/vsp_actions.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TActivator;
class TEventLog;
class TMainWindowIface;

// One menu entry as the build asks the view for it.
struct TMenuEntryInfo {
    QString Caption;          // "-" makes a separator
    QString ShortCut;         // the class library's text ("Ctrl+R"); empty for none
    bool Enabled = true;
    bool SubMenu = false;
    TCustMenuItem* Item = nullptr;  // null for the administrator's own entry
    std::function<void()> OnClick;  // leaves only
};

// One tool-button slot as the build fills it.
struct TToolSlotInfo {
    QString Hint;
    const QByteArray* Glyph = nullptr;  // BMP file image; null: an empty picture
    int NumGlyphs = 1;
    TCustMenuItem* Item = nullptr;
    std::function<void()> OnClick;
};

// The window side of the build. The default has no menu bar, so nothing is built.
class TMenuView {
public:
    virtual ~TMenuView() = default;
    // Starts a build on the window: false when it has no menu bar. Otherwise every entry of
    // the menu bar is removed.
    virtual bool BeginBuild(TMainWindowIface* window)
    {
        (void)window;
        return false;
    }
    // Adds an entry under `parent` (0: the menu bar itself) and answers its id (above 0).
    virtual int AddEntry(int parent, const TMenuEntryInfo& info)
    {
        (void)parent;
        (void)info;
        return 0;
    }
    virtual void EnableEntry(int entry) { (void)entry; }
    // The entry (a submenu) that lists the open MDI windows.
    virtual void SetWindowList(int entry) { (void)entry; }
    // Number of slots of a panel; -1 when the window has no such panel.
    virtual int SlotCount(int panel)
    {
        (void)panel;
        return -1;
    }
    // Every slot of both panels hidden, disabled and without a click handler.
    virtual void ResetSlots() {}
    // Shows the slot for an item. A picture that cannot be read leaves the slot's own.
    virtual void SetSlot(int panel, int slot, const TToolSlotInfo& info)
    {
        (void)panel;
        (void)slot;
        (void)info;
    }
};

TMenuView& MenuView();
// Installs `view` (not owned); nullptr restores the default. Returns the one replaced.
TMenuView* SetMenuView(TMenuView* view);

// The menu editor, opened on a copy of the tree; it saves through TMenuAdmin::SetItems. The
// editor's window installs it; without one nothing opens.
using TMenuEditor = std::function<void(TCustMenuItems& copy)>;
void SetMenuEditor(TMenuEditor editor);
bool HasMenuEditor();

class TMenuAdmin {
public:
    TMenuAdmin();
    ~TMenuAdmin();
    TMenuAdmin(const TMenuAdmin&) = delete;
    TMenuAdmin& operator=(const TMenuAdmin&) = delete;

    // Once, after the logon and the rights are ready: reads the tree with its rights, the
    // query and procedure lists, and builds the menu.
    void Init(TMainWindowIface* window);
    // A menu file that does not open is a silent abort.
    void LoadItems(bool withRights);
    // The tree, then the rights (unless the file is UPGRADE.DAT). A clash of codes refuses
    // the save before anything is written; the part is replaced whole or not at all.
    void SaveItems();
    // The editor's save: a copy of `tree` is saved and, once saved, replaces the tree and
    // the menu is rebuilt. A failed save leaves both as they were.
    void SetItems(const TCustMenuItems& tree);
    TCustMenuItems& Items() { return *FItems; }
    QString NewItemCode() const;

    void BuildMenu();
    void AddMenuItems(const TCustMenuItems& level, int parent, bool& adminItem);
    // 1 the item is found and accessible, 0 found and not, -1 not found (or only inside a
    // submenu the user may not open).
    int IndexOfAccessible(const TCustMenuItems& level, const TCustMenuItem& item);

    void EditMainMenu();
    // The dispatch of every menu entry, tool button and action: an action (a TVspActItem)
    // takes no access and starts also while an operation runs; a menu command is refused
    // when its item is closed to the user. Every error is shown here.
    void ItemClick(TCustMenuItem* item);

    void RegisterActivator(TActivator* activator);
    void UnregisterActivator(TActivator* activator);
    // Exact comparison of the name; null when none.
    TActivator* FindActivator(const QString& name) const;
    // "name - [description]" of each activator in registration order.
    void GetActivatorNames(QStringList& names, std::vector<TActivator*>* activators = nullptr) const;
    const std::vector<TActivator*>& Activators() const { return FActivators; }

    // The menu file: the store the user administration names (its rights live there too).
    QString MenuFile() const;

    bool Initialized = false;
    TMainWindowIface* MainForm = nullptr;
    // The logon component's setting: a missing menu part is created.
    bool NewDatFile = false;
    // kfg_MAAccess: the menu editor's entry stays enabled for administrators whatever their
    // rights say.
    bool MAAccess = false;
    TVspActItems PrepActions{true};
    TVspActItems FinalActions{false};
    // The add-ins that items have called, one per module name; kept until the end.
    std::unique_ptr<TPlugInsList> AddIns;
    // Where the audit events of the dispatch go; null: the program's database log.
    TEventLog* EventLog = nullptr;
    // The logon's change of user and the choice of another database, installed by the
    // start-up; without them the built-in procedures do nothing.
    std::function<void()> ChangeUser;

private:
    void SaveTree(const TCustMenuItems& tree);
    void Dispatch(TCustMenuItem& item, bool action);
    bool MayOpenClosedItem(const TCustMenuItem& item) const;

    std::unique_ptr<TCustMenuItems> FItems;
    std::vector<TActivator*> FActivators;
    // Destroyed first, while the registry it leaves still exists.
    std::unique_ptr<TActivator> FMainActivator;
};

// The program's menu administrator; tests install their own.
TMenuAdmin& GetMenuAdmin();
TMenuAdmin* SetMenuAdmin(TMenuAdmin* admin);
