#pragma once
// The menu model's window side: the main window's QMenuBar built from the menu tree, and
// its two tool panels of QToolButton slots re-purposed for the items with tool buttons.

#include "admin/menu_admin.h"

#include <QList>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

// The slots a panel holds when the window gave it none of its own.
inline constexpr int kDefaultToolSlots = 5;

class TQtMenuView final : public TMenuView {
public:
    bool BeginBuild(TMainWindowIface* window) override;
    int AddEntry(int parent, const TMenuEntryInfo& info) override;
    void EnableEntry(int entry) override;
    void SetWindowList(int entry) override;
    int SlotCount(int panel) override;
    void ResetSlots() override;
    void SetSlot(int panel, int slot, const TToolSlotInfo& info) override;

    // The slot buttons of a panel, in order; empty without the panel.
    QList<QToolButton*> Slots(int panel);

private:
    TMainWindowIface& Window() const;
    void FillWindowList(QMenu* menu);

    TMainWindowIface* window_ = nullptr;
    QPointer<QMenuBar> bar_;
    std::vector<QPointer<QAction>> entries_;
    // What the last build made, removed by the next one.
    std::vector<QPointer<QObject>> made_;
    QPointer<QObject> holder_;
    std::vector<QPointer<QAction>> windowActions_;
};

// Installs the menu view, the add-in dialogs, the main window's MDI commands and the menu's
// access to table forms.
void InstallMenuForms();
