#pragma once
// The main window as every subsystem below it sees it: its MDI area, menu bar and tool panels,
// its period labels and the hooks of the logon. The main window registers itself at start-up;
// nothing but the program's entry includes the window itself. Without a window (tests, batch
// runs) the default answers with nothing: no area, no panels, and hooks that do nothing.

#include <QString>

#include <functional>

class QMdiArea;
class QMenuBar;
class QObject;
class QWidget;

class TMainWindowIface {
public:
    virtual ~TMainWindowIface() = default;

    // The top-level window (the parent of the program's dialogs); nullptr without one.
    virtual QWidget* Window() { return nullptr; }
    virtual QMdiArea* MdiArea() { return nullptr; }
    // The menu bar the menu model fills.
    virtual QMenuBar* MainMenuBar() { return nullptr; }
    // The panels of tool buttons the menu model fills: 0 the first row, 1 the second.
    virtual QWidget* ToolPanel(int index)
    {
        (void)index;
        return nullptr;
    }
    // Rebuilds the period labels after a command changed a period.
    virtual void RefreshPeriodLabels() {}
    // The window is created disabled and enabled once a user has logged on.
    virtual void SetLoggedOn(bool loggedOn) { (void)loggedOn; }
    // Text of the window's caption after the program's title.
    virtual void SetCaptionText(const QString& text) { (void)text; }
    virtual QString CaptionText() { return {}; }
    // What the window does once a user has logged on (called by the logon component).
    virtual void AfterLogon() {}
    // What the window does once another user has logged on at a change of user.
    virtual void AfterUserChange() {}
    // The status bar's single simple panel: whether the window shows one, and its text.
    virtual bool HasSimpleStatus() { return false; }
    virtual QString StatusText() { return {}; }
    virtual void SetStatusText(const QString& text) { (void)text; }
};

// The registered window, or the default that has none.
TMainWindowIface& MainWindow();
// Registers `window` (not owned); nullptr restores the default. Returns the one replaced.
TMainWindowIface* SetMainWindow(TMainWindowIface* window);

// The logon's own answer to closing the main window (its final actions and the exit record).
// The window asks it last, after its own checks; without one the close goes on.
using TMainCloseQuery = std::function<bool()>;
void SetMainCloseQuery(TMainCloseQuery query);
bool RunMainCloseQuery();

// The program's titles as the main window set them when it was made: the application title,
// the window's base caption (the form's caption and the title) and the version text. The
// menu administrator and the configuration identifier of the first caption read them.
struct TMainTitles {
    QString Title;
    QString BaseCaption;
    QString VersionText;
};
const TMainTitles& MainTitles();
void SetMainTitles(const TMainTitles& titles);

// An MDI child names the panel that the main window's tool bar shows while the child is
// active (the child, or the widget inside its sub-window); nullptr takes it back.
void SetChildToolPanel(QObject* child, QObject* panel);
QObject* ChildToolPanel(const QObject* child);

// The parent for a dialog: the main window when there is one.
inline QWidget* MainWindowWidget() { return MainWindow().Window(); }
