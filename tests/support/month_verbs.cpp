#include "support/month_verbs.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <vector>

// --- driving the windows ---

namespace {

QString Plain(QString text) { return text.remove(u'&'); }

QAction* GroupAction(QMenuBar* bar, const QString& group)
{
    for (QAction* a : bar->actions())
        if (a->menu() && Plain(a->text()) == group) return a;
    return nullptr;
}

QAction* EntryIn(QMenu* menu, const QString& entry)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = EntryIn(a->menu(), entry)) return found;
        } else if (Plain(a->text()) == entry) {
            return a;
        }
    }
    return nullptr;
}

bool Holds(QMenu* menu, QAction* action)
{
    for (QAction* a : menu->actions())
        if (a == action || (a->menu() && Holds(a->menu(), action))) return true;
    return false;
}

}  // namespace

QAction* MenuEntry(QWidget* mainWindow, const QString& entry)
{
    auto* bar = mainWindow->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (a->menu())
            if (QAction* found = EntryIn(a->menu(), entry)) return found;
    return nullptr;
}

QString MenuGroupOf(QWidget* mainWindow, const QString& entry)
{
    auto* bar = mainWindow->findChild<QMenuBar*>();
    if (!bar) return {};
    for (QAction* a : bar->actions())
        if (a->menu() && EntryIn(a->menu(), entry)) return Plain(a->text());
    return {};
}

void CloseOpenMenus()
{
    for (int i = 0; i < 10; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        popup->close();
        QApplication::processEvents();
    }
}

namespace {

// Opens the bar's group `groupAction` and clicks its entry `action`; false, with nothing
// clicked, when either is disabled or the bar changed under the click. Leaves a menu open
// when it fails.
bool TryClickEntry(QMenuBar* bar, QAction* groupAction, QAction* action)
{
    if (!groupAction || !groupAction->isEnabled() || !action || !action->isEnabled()) return false;
    if (!bar->actions().contains(groupAction)) return false;
    QPointer<QMenu> menu = groupAction->menu();
    const QPoint at = bar->actionGeometry(groupAction).center();
    QTest::mouseMove(bar, at);
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    if (!WaitFor([&] { return menu && menu->isVisible(); }, 5000)) return false;
    // An entry of a sub-menu: the sub-menu is opened by its own entry first.
    QPointer<QMenu> holder = menu;
    for (QAction* a : menu->actions()) {
        if (a->menu() && Holds(a->menu(), action)) {
            const QPoint sub = menu->actionGeometry(a).center();
            QTest::mouseMove(menu, sub);
            QTest::mouseClick(menu, Qt::LeftButton, {}, sub);
            holder = a->menu();
            if (!WaitFor([&] { return holder && holder->isVisible(); }, 5000)) return false;
            break;
        }
    }
    // The bar changes under an open menu when the active child changes: the child's merged
    // menus leave, and the open menu closes with them.
    if (!holder || !holder->isVisible() || !holder->actions().contains(action)) return false;
    const QPoint point = holder->actionGeometry(action).center();
    QTest::mouseMove(holder, point);
    // The entry's command runs inside the click, modal windows and all.
    QTest::mouseClick(holder, Qt::LeftButton, {}, point);
    QApplication::processEvents();
    return true;
}

// ClickMenu but for the menu it may leave open.
bool TryClickMenu(QWidget* mainWindow, const QString& group, const QString& entry)
{
    auto* bar = mainWindow->findChild<QMenuBar*>();
    if (!bar) return false;
    QAction* groupAction = GroupAction(bar, group);
    return groupAction && TryClickEntry(bar, groupAction, EntryIn(groupAction->menu(), entry));
}

// The entry of that caption in a group of the bar that `child` brought into it; null when
// the child's menus are not in the bar.
QAction* ChildEntry(QMenuBar* bar, QWidget* child, const QString& entry, QAction*& group)
{
    // A menu is a window of its own: its owner is found by the parents, not by the widgets'
    // ancestry.
    const auto ownedByChild = [child](QObject* o) {
        for (; o; o = o->parent())
            if (o == child) return true;
        return false;
    };
    for (QAction* a : bar->actions())
        if (a->menu() && ownedByChild(a->menu()))
            if (QAction* found = EntryIn(a->menu(), entry)) {
                group = a;
                return found;
            }
    return nullptr;
}

}  // namespace

bool ClickMenu(QWidget* mainWindow, const QString& group, const QString& entry)
{
    if (TryClickMenu(mainWindow, group, entry)) return true;
    // A failed click leaves no menu open: the bar would stay in its menu mode and open one
    // menu after another as the windows go at the end.
    CloseOpenMenus();
    return false;
}

bool ActivateSubWindow(QWidget* mainWindow, QMdiSubWindow* sub)
{
    if (!mainWindow || !sub || !sub->mdiArea()) return false;
    QMdiArea* area = sub->mdiArea();
    if (area->activeSubWindow() == sub) return true;
    // A click goes to the widget under it in the main window: the caption's parts that another
    // window covers take none.
    QWidget* top = sub->window();
    const int captionY = 8;
    std::vector<int> xs;
    for (int d = 0; d < sub->width() / 2; d += 10) {
        xs.push_back(sub->width() / 2 - d);
        if (d > 0) xs.push_back(sub->width() / 2 + d);
    }
    // A maximized window shows no caption of its own.
    for (const int x : sub->isMaximized() ? std::vector<int>() : xs) {
        // Neither the window's menu button at the left nor its buttons at the right.
        if (x < 30 || x > sub->width() - 80) continue;
        const QPoint point(x, captionY);
        QWidget* under = top->childAt(sub->mapTo(top, point));
        if (under != sub && !sub->isAncestorOf(under)) continue;
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, point);
        return WaitFor([&] { return area->activeSubWindow() == sub; }, 5000);
    }
    // The whole caption is covered: the bar's list of windows names it, "N caption".
    auto* bar = mainWindow->findChild<QMenuBar*>();
    if (!bar) return false;
    const QString caption = sub->windowTitle();
    const auto listed = [&caption](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            const QString text = Plain(a->text());
            const qsizetype space = text.indexOf(u' ');
            bool number = false;
            if (space > 0) (void)text.left(space).toInt(&number);
            if (a->isCheckable() && number && text.mid(space + 1) == caption) return a;
        }
        return nullptr;
    };
    for (QAction* group : bar->actions()) {
        if (!group->menu() || !group->isEnabled() || !group->isVisible()) continue;
        QPointer<QMenu> menu = group->menu();
        const QPoint at = bar->actionGeometry(group).center();
        QTest::mouseMove(bar, at);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        if (!WaitFor([&] { return menu && menu->isVisible(); }, 5000)) {
            CloseOpenMenus();
            continue;
        }
        if (QAction* entry = listed(menu)) {
            const QPoint point = menu->actionGeometry(entry).center();
            QTest::mouseMove(menu, point);
            QTest::mouseClick(menu, Qt::LeftButton, {}, point);
            QApplication::processEvents();
            CloseOpenMenus();
            return WaitFor([&] { return area->activeSubWindow() == sub; }, 5000);
        }
        CloseOpenMenus();
    }
    return false;
}

bool ClickChildMenu(QWidget* mainWindow, QWidget* child, const QString& entry)
{
    auto* bar = mainWindow ? mainWindow->findChild<QMenuBar*>() : nullptr;
    const QPointer<QWidget> own = child;
    const QPointer<QMdiSubWindow> sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
    if (!bar || !sub || !sub->mdiArea()) return false;
    QAction* group = nullptr;
    QAction* action = nullptr;
    // The child is the active one and its entry stands in the bar, enabled.
    const auto ready = [&] {
        action = own && sub && sub->mdiArea()->activeSubWindow() == sub ? ChildEntry(bar, own, entry, group) : nullptr;
        return action && action->isEnabled() && group->isEnabled();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!WaitFor(ready, 3000)) {
            // Another window took the activation: the user brings the child back.
            if (!own || !sub || !ActivateSubWindow(mainWindow, sub)) return false;
            if (!WaitFor(ready, 10000)) break;
        }
        if (TryClickEntry(bar, group, action)) return true;
        // The child lost its activation under the click, and its menus left the bar with it:
        // nothing was clicked.
        CloseOpenMenus();
    }
    CloseOpenMenus();
    return false;
}

namespace {

// The waits of WhenModalWindow that have not found their window yet.
std::vector<QPointer<QTimer>>& ModalWaits()
{
    static std::vector<QPointer<QTimer>> waits;
    return waits;
}

void EndModalWait(QTimer* poll)
{
    poll->stop();
    poll->deleteLater();
    std::erase_if(ModalWaits(), [poll](const QPointer<QTimer>& t) { return !t || t == poll; });
}

}  // namespace

int CancelModalWaits()
{
    std::vector<QPointer<QTimer>> waits;
    waits.swap(ModalWaits());
    int stopped = 0;
    for (const QPointer<QTimer>& poll : waits)
        if (poll && poll->isActive()) {
            poll->stop();
            poll->deleteLater();
            ++stopped;
        }
    return stopped;
}

std::shared_ptr<bool> WhenModalWindow(std::function<bool(QWidget*)> accept, std::function<void(QWidget*)> act)
{
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    ModalWaits().emplace_back(poll);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += 20;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && accept(w)) {
            EndModalWait(poll);
            *ran = true;
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, kWindowWait);
            act(w);
            return;
        }
        if (*waited > kWindowWait) EndModalWait(poll);
    });
    poll->start();
    return ran;
}

void TypeInto(QWidget* edit, const QString& text)
{
    if (!edit) {
        ADD_FAILURE() << "no edit to type into";
        return;
    }
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void EnterInto(QWidget* edit, const QString& text)
{
    TypeInto(edit, text);
    if (edit) QTest::keyClick(edit, Qt::Key_Return);
}

bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

// --- reading the database ---

double Kopecks(double value)
{
    // Half a kopeck goes up, whatever the binary fraction below it says.
    const double cents = value * 100;
    return std::round(cents + (cents >= 0 ? 1e-7 : -1e-7)) / 100;
}

QString TextsSince(const ScriptedPrompts& prompts, size_t from)
{
    QStringList out;
    for (size_t i = from; i < prompts.shown().size(); ++i) out << prompts.shown()[i].text;
    return out.join(u'\n');
}

bool SetControl(QWidget* window, const QString& objectName, const QString& value)
{
    QWidget* control = window ? window->findChild<QWidget*>(objectName) : nullptr;
    if (!control) {
        ADD_FAILURE() << "no control " << objectName.toStdString();
        return false;
    }
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        const int index = box->findText(value);
        if (index < 0) {
            ADD_FAILURE() << objectName.toStdString() << " has no item " << value.toStdString();
            return false;
        }
        box->setFocus();
        // Home, then Down to the item, as the keyboard chooses in a closed list.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = box->currentIndex(); i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
        if (box->currentIndex() == index) return true;
        ADD_FAILURE() << objectName.toStdString() << " did not take " << value.toStdString();
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        const bool want = value == u"1";
        if (button->isChecked() != want) QTest::mouseClick(button, Qt::LeftButton);
        if (button->isChecked() == want) return true;
        ADD_FAILURE() << objectName.toStdString() << " did not take " << value.toStdString();
        return false;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) edit = spin->findChild<QLineEdit*>();
    if (!edit) {
        ADD_FAILURE() << objectName.toStdString() << " is no control a value is typed into";
        return false;
    }
    TypeInto(edit, value);
    return true;
}

bool Press(QWidget* window, const QString& objectName)
{
    auto* button = window ? window->findChild<QAbstractButton*>(objectName) : nullptr;
    if (!button || !button->isEnabled()) {
        ADD_FAILURE() << "no enabled button " << objectName.toStdString();
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return true;
}

::testing::AssertionResult LastMessageIs(const ScriptedPrompts& prompts, size_t from, TMsgKind kind,
                                         const QString& text)
{
    const auto& shown = prompts.shown();
    for (size_t i = shown.size(); i > from; --i) {
        const ScriptedPrompts::Shown& m = shown[i - 1];
        if (m.call != ScriptedPrompts::Call::Message) continue;
        if (m.kind == kind && m.text == text) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the last message is \"" << m.text.toStdString() << "\" of kind "
                                             << int(m.kind);
    }
    return ::testing::AssertionFailure() << "no message since; shown:\n" << TextsSince(prompts, from).toStdString();
}
