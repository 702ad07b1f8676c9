/*
 * Turns menu entries handed over one by one into QAction and QMenu objects on the main window's
 * menu bar, and binds tool items to the buttons of its two panels. BeginBuild comes first: it
 * picks the bar and drops the previous build. AddEntry then returns numbers starting at 1, which
 * serve as the parent of later entries and as the argument of EnableEntry and SetWindowList. Tool
 * slots are handled apart from that, with ResetSlots blanking the buttons and SetSlot filling
 * them. InstallMenuForms registers the view and the commands that arrange or close the MDI
 * windows.
 */
#include "admin/forms/menu_bar_view.h"

#include "admin/forms/access_forms.h"
#include "admin/forms/act_edit_form.h"
#include "admin/forms/mnu_adm_form.h"
#include "admin/forms/plug_ins_forms.h"
#include "admin/forms/tool_order_form.h"
#include "admin/forms/user_list_form.h"
#include "admin/tf_access.h"
#include "common/command_services.h"
#include "common/forms/mdi_placement.h"
#include "common/main_window.h"

#include <QCoreApplication>

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

inline constexpr auto kSeparatorCaption = "-";

// A widget placed in a QToolBar is shown and hidden through the action that wraps it, so the
// button's own setVisible is used only when no such action is found.
void SetSlotVisible(QToolButton* button, bool visible)
{
    if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget())) {
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == button) {
                a->setVisible(visible);
                return;
            }
    }
    button->setVisible(visible);
}

// The first of the picture's variants side by side; a null image when it cannot be read.
QImage FirstGlyph(const QByteArray& bmp, int numGlyphs)
{
    QImage image;
    if (!image.loadFromData(bmp, "BMP")) return {};
    const int n = std::max(1, numGlyphs);
    // With two variants a 32x16 picture is cut to its left 16x16 part. A picture narrower than the
    // variant count stays whole, as the division would give a width of zero.
    if (n > 1 && image.width() >= n) image = image.copy(0, 0, image.width() / n, image.height());
    // As speed buttons draw glyphs: the colour of the bottom-left pixel is transparent.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        // The cast to QRgb relies on the 32-bit format set above. Every pixel of the key colour is
        // cleared, including those inside the drawing.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == clear) line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

}  // namespace

// Falls back to the global main window while no build has supplied one, or when the build was
// given null.
TMainWindowIface& TQtMenuView::Window() const { return window_ ? *window_ : MainWindow(); }

bool TQtMenuView::BeginBuild(TMainWindowIface* window)
{
    window_ = window;
    bar_ = Window().MainMenuBar();
    if (!bar_) return false;
    // A build may run from one of the entries it replaces (the editor's save, a change of
    // user): they go once the click is over. The actions belong to a holder of their own, so
    // clearing the bar deletes none of them at once.
    for (const auto& o : made_)
        if (o) o->deleteLater();
    made_.clear();
    bar_->clear();
    // Being a child of the bar and listed in made_, the holder takes the plain actions and
    // separators with it, whether the bar dies or the next build begins.
    auto* holder = new QObject(bar_);
    made_.emplace_back(holder);
    holder_ = holder;
    // Numbering restarts with each build, so entry numbers kept from an earlier one must not be
    // used again.
    entries_.clear();
    windowActions_.clear();
    return true;
}

// Returns the 1-based number of the new entry, or 0 without a bar. A parent that is 0, out of
// range, already deleted or not a submenu puts the entry on the bar itself.
int TQtMenuView::AddEntry(int parent, const TMenuEntryInfo& info)
{
    if (!bar_) return 0;
    QMenu* parentMenu = nullptr;
    if (parent > 0 && parent <= int(entries_.size()) && entries_[size_t(parent - 1)])
        parentMenu = entries_[size_t(parent - 1)]->menu();
    QWidget* container = parentMenu ? static_cast<QWidget*>(parentMenu) : static_cast<QWidget*>(bar_.data());

    QAction* action = nullptr;
    // Tested before the separator caption, so an entry flagged as a submenu stays one even if its
    // caption is "-".
    if (info.SubMenu) {
        auto* menu = new QMenu(info.Caption, container);
        made_.emplace_back(menu);
        action = menu->menuAction();
    } else if (info.Caption == QLatin1String(kSeparatorCaption)) {
        action = new QAction(holder_);
        action->setSeparator(true);
    } else {
        action = new QAction(info.Caption, holder_);
        if (!info.ShortCut.isEmpty())
            action->setShortcut(QKeySequence::fromString(info.ShortCut, QKeySequence::PortableText));
        // The handler is copied into the lambda, because info is only a reference and the click
        // comes after this call has returned.
        if (info.OnClick) QObject::connect(action, &QAction::triggered, action, [click = info.OnClick] { click(); });
    }
    action->setObjectName(info.Item ? info.Item->Code : QStringLiteral("MenuAdminEntry"));
    // The action keeps a bare address and does not own the item.
    action->setData(QVariant::fromValue(static_cast<void*>(info.Item)));
    action->setEnabled(info.Enabled);
    container->addAction(action);
    entries_.emplace_back(action);
    return int(entries_.size());
}

void TQtMenuView::EnableEntry(int entry)
{
    if (entry > 0 && entry <= int(entries_.size()) && entries_[size_t(entry - 1)])
        entries_[size_t(entry - 1)]->setEnabled(true);
}

// Makes the entry's submenu list the open MDI windows, refilled each time it is about to show. An
// entry without a submenu is ignored.
void TQtMenuView::SetWindowList(int entry)
{
    if (entry < 1 || entry > int(entries_.size()) || !entries_[size_t(entry - 1)]) return;
    QMenu* menu = entries_[size_t(entry - 1)]->menu();
    if (!menu) return;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { FillWindowList(menu); });
}

void TQtMenuView::FillWindowList(QMenu* menu)
{
    // The items of the previous showing are deleted at once. Those that went away with their menu
    // read as null here and are skipped.
    for (const auto& a : windowActions_)
        if (a) delete a.data();
    windowActions_.clear();
    QMdiArea* area = Window().MdiArea();
    if (!area) return;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    if (windows.isEmpty()) return;
    windowActions_.emplace_back(menu->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        // Only the first nine get a digit mnemonic: the ninth reads "&9 Title", the tenth "10
        // Title".
        const QString caption = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                       : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        a->setChecked(w == area->activeSubWindow());
        // The window may be gone by the time the item is triggered, hence the guarded pointer.
        QPointer<QMdiSubWindow> target(w);
        QObject::connect(a, &QAction::triggered, a, [area, target] {
            if (target) area->setActiveSubWindow(target);
        });
        windowActions_.emplace_back(a);
    }
}

// May create buttons as well as find them: the first call on an empty panel adds the default
// slots, and later calls find those as direct children of the host. SlotCount, ResetSlots and
// SetSlot all go through here, so even counting can fill a panel.
QList<QToolButton*> TQtMenuView::Slots(int panel)
{
    QWidget* host = Window().ToolPanel(panel);
    if (!host) return {};
    QList<QToolButton*> buttons;
    // Qt gives its internal widgets names with this prefix, such as the toolbar's extension
    // button, and they must not be taken for slots.
    for (QToolButton* b : host->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (!b->objectName().startsWith(QStringLiteral("qt_"))) buttons << b;
    if (!buttons.isEmpty()) return buttons;
    // A panel the window left empty gets the slots the menu needs.
    auto* bar = qobject_cast<QToolBar*>(host);
    QLayout* layout = host->layout();
    if (!bar && !layout) {
        layout = new QHBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
    }
    for (int i = 0; i < kDefaultToolSlots; ++i) {
        auto* b = new QToolButton(host);
        b->setObjectName(QStringLiteral("ToolSlot%1_%2").arg(panel).arg(i));
        b->setAutoRaise(true);
        if (bar)
            bar->addWidget(b);
        else
            layout->addWidget(b);
        SetSlotVisible(b, false);
        buttons << b;
    }
    // The stretch takes up the spare width, keeping the buttons together. In a toolbar the cast
    // yields null and nothing is added.
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->addStretch();
    return buttons;
}

// Returns -1 for a missing panel, which tells it apart from a count of buttons.
int TQtMenuView::SlotCount(int panel)
{
    if (!Window().ToolPanel(panel)) return -1;
    return int(Slots(panel).size());
}

void TQtMenuView::ResetSlots()
{
    for (int panel = 0; panel < 2; ++panel)
        for (QToolButton* b : Slots(panel)) {
            // Drops every receiver of the click, including handlers connected outside this class.
            QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
            SetSlotVisible(b, false);
            b->setEnabled(false);
            // An invalid QVariant removes the dynamic property altogether.
            b->setProperty("menuItemCode", QVariant());
        }
}

// The slot index starts at 0, unlike entry numbers, and one out of range is ignored.
void TQtMenuView::SetSlot(int panel, int slot, const TToolSlotInfo& info)
{
    const QList<QToolButton*> buttons = Slots(panel);
    if (slot < 0 || slot >= buttons.size()) return;
    QToolButton* b = buttons[slot];
    b->setToolTip(info.Hint);
    // Without this, filling a slot twice would run both the old and the new handler on one click.
    QObject::disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    if (info.OnClick) QObject::connect(b, &QToolButton::clicked, b, [click = info.OnClick] { click(); });
    b->setProperty("menuItemCode", info.Item ? info.Item->Code : QString());
    SetSlotVisible(b, true);
    b->setEnabled(true);
    if (!info.Glyph || info.Glyph->isEmpty()) {
        b->setIcon(QIcon());
        return;
    }
    const QImage glyph = FirstGlyph(*info.Glyph, info.NumGlyphs);
    if (glyph.isNull()) return;
    b->setIcon(QIcon(QPixmap::fromImage(glyph)));
    b->setIconSize(glyph.size());
}

namespace {

void TileMdiChildren(QMdiArea* area, bool sideBySide);

void TileMdi(bool sideBySide)
{
    QMdiArea* area = MainWindow().MdiArea();
    if (!area) return;
    ArrangeMdiChildren(area, [area, sideBySide] { TileMdiChildren(area, sideBySide); });
}

// Shares the viewport among the visible, unminimized windows, as columns when sideBySide is set
// and as rows otherwise.
void TileMdiChildren(QMdiArea* area, bool sideBySide)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    const QRect room = area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        // A maximized window has to return to its normal state before it is given a tile's
        // geometry.
        if (w->isMaximized()) w->showNormal();
        if (sideBySide) {
            // Both edges come from the same formula, so neighbours meet without gaps and the
            // rounding is absorbed: a width of 1000 for three windows gives edges 0, 333, 666 and
            // 1000.
            const int x0 = room.width() * i / n, x1 = room.width() * (i + 1) / n;
            w->setGeometry(x0, 0, x1 - x0, room.height());
        } else {
            const int y0 = room.height() * i / n, y1 = room.height() * (i + 1) / n;
            w->setGeometry(0, y0, room.width(), y1 - y0);
        }
    }
}

void CloseAllMdi()
{
    QMdiArea* area = MainWindow().MdiArea();
    if (!area) return;
    // The last one first, letting each window finish what its closing starts.
    QList<QPointer<QMdiSubWindow>> windows;
    // Guarded pointers are needed because events processed between the closings may delete windows
    // still waiting in the list.
    for (QMdiSubWindow* w : area->subWindowList()) windows << w;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QCoreApplication::processEvents();
        // A window may refuse to close; the loop then simply goes on to the next one.
        if (*it) (*it)->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace

void InstallMenuForms()
{
    // Static, because SetMenuView is given its address and the window list connections capture it,
    // so it has to outlive this call.
    static TQtMenuView view;
    SetMenuView(&view);
    InstallPlugInsForms();
    InstallUserListForms();
    InstallAccessForms();
    InstallToolOrderForm();
    InstallActionsEditor();
    InstallMenuEditor();
    InstallTfMenuAccess();
    InstallMenuStartUpHooks();
    // The commands look up the main window when they run, not at installation.
    SetMainCommand(TMainCommand::CascadeMdi, [] {
        QMdiArea* area = MainWindow().MdiArea();
        ArrangeMdiChildren(area, [area] { area->cascadeSubWindows(); });
    });
    SetMainCommand(TMainCommand::TileMdiVertically, [] { TileMdi(true); });
    SetMainCommand(TMainCommand::TileMdiHorizontally, [] { TileMdi(false); });
    SetMainCommand(TMainCommand::CloseAllMdi, CloseAllMdi);
    SetMainCommand(TMainCommand::CloseMainWindow, [] {
        if (QWidget* w = MainWindow().Window()) w->close();
    });
    SetMainCommand(TMainCommand::TerminateApplication, [] { QCoreApplication::quit(); });
}
