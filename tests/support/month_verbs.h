#pragma once
// The accountant's month in a test's words: open a menu entry and its window, press a button,
// set a control found by its object name, answer and read the program's messages, read the
// database as text. Everything goes through the event loop by mouse and keys, as a user goes.

#include "support/modal_window.h"
#include "support/query_text.h"
#include "support/scripted_prompts.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class QMdiSubWindow;
class TTfWndForm;

// --- the menu ---

// Opens the menu-bar group whose caption (without its "&") is `group` and clicks its entry
// `entry` with the mouse; false when either is missing or disabled.
bool ClickMenu(QWidget* mainWindow, const QString& group, const QString& entry);
// Clicks the entry `entry` of the menus the MDI child `child` brings into the menu bar while
// it is the active window, as a user does: once the child is active and its entry stands in
// the bar. Where another window takes the activation (late, on a loaded machine) the child is
// brought back with ActivateSubWindow; where the bar changes under the click, nothing is
// clicked and the click is made again. Never another window's entry of the same caption. False when the child's
// entry cannot be reached.
bool ClickChildMenu(QWidget* mainWindow, QWidget* child, const QString& entry);
// Brings the MDI window `sub` of the main window in front and makes it the active one as a
// user does: a click on a part of its caption that no other window covers, else its entry in
// the bar's list of the open windows. False when neither is there.
bool ActivateSubWindow(QWidget* mainWindow, QMdiSubWindow* sub);
// Closes the menus left open (a failed step's), so that the menu bar leaves its menu mode.
void CloseOpenMenus();
// The entry of that caption anywhere in the menu bar, null when none.
QAction* MenuEntry(QWidget* mainWindow, const QString& entry);
// The caption of the menu group that holds an entry of that caption, empty when none does.
QString MenuGroupOf(QWidget* mainWindow, const QString& entry);
// Clicks the menu entry and waits for the table form `tfAlias` that it opens; the window is
// made the active one with its grid focused, for the keys that follow. Null, with the test
// failed, when the entry is missing or no such window opens.
TTfWndForm* OpenFromMenu(QWidget* mainWindow, const QString& group, const QString& entry, const QString& tfAlias);

// --- windows and controls ---

// Runs `act` on the modal window of that class once it is up (WhenModalWindow).
template <class Window>
std::shared_ptr<bool> WhenModal(std::function<void(Window*)> act)
{
    return WhenModalWindow([](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
                           [act](QWidget* w) { act(qobject_cast<Window*>(w)); });
}

// Types `text` into the focused line edit `edit` key by key, replacing what it held.
void TypeInto(QWidget* edit, const QString& text);
// The same, ended by Return sent to the edit.
void EnterInto(QWidget* edit, const QString& text);
// Lets the event loop run until `done` holds or the wait runs out.
bool WaitFor(const std::function<bool()>& done, int ms = kWindowWait);
// The window of an open table form, null when it is not open.
TTfWndForm* OpenTableFormWindow(const QString& alias);

// Sets the control of that object name under `window` as a user does: a line edit (or the
// edit of a spin box) typed into, a combo box's item of that text chosen by keys, a check box
// or radio button clicked until it shows "1" or "0" as `value` says. False, with the test
// failed, when there is no such control or it does not take the value.
bool SetControl(QWidget* window, const QString& objectName, const QString& value);
// Clicks the button of that object name under `window` with the mouse; false, with the test
// failed, when there is none or it is disabled. The command runs inside the click, its
// message boxes answered by the scripted prompts.
bool Press(QWidget* window, const QString& objectName);

// --- the program's messages ---

// The texts the program showed since `from`, one a line.
QString TextsSince(const ScriptedPrompts& prompts, size_t from);
// Whether the last message box shown since `from` has that kind and text.
::testing::AssertionResult LastMessageIs(const ScriptedPrompts& prompts, size_t from, TMsgKind kind,
                                         const QString& text);

// --- the database (support/query_text.h) ---

// The amount to the kopeck.
double Kopecks(double value);
