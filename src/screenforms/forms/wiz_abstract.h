#pragma once
// The window frame of every form designer: an MDI child of the main window with its save,
// help and close buttons and its "Форма" menu, the modified state of the designed template,
// the question asked when a modified template is closed, and the small protocol by which a
// designer and the list of stored forms that hosts it find and tell each other.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The two families of stored forms: a designer edits one, a list hosts one.
enum class TWizForms { Screen, Printed };

// The identity of a designer and of the template it edits.
struct TWizardInfo {
    // The family whose list asks this designer whether it edits a form.
    TWizForms Identify = TWizForms::Screen;
    // The family whose list hosts this designer.
    TWizForms Host = TWizForms::Screen;
    // Whether a new alias may be used; shows its own message when not. May be empty.
    std::function<bool(const QString& alias)> AliasCheck;
    QString Alias;        // the alias the template is to be stored under
    QString StoredAlias;  // the alias it is stored under now; empty when never stored
    QString Caption;
    QString DatFile;
    // Tells apart designers of one family: 0 the screen-form and printed-form designers, 1
    // the Word-template designer.
    quint8 Kind = 0;
};

// A list of stored forms that hosts designers. It answers for its family while it lives;
// the first one made answers first.
class TWizardHost {
public:
    explicit TWizardHost(TWizForms hosted);
    virtual ~TWizardHost();
    TWizardHost(const TWizardHost&) = delete;
    TWizardHost& operator=(const TWizardHost&) = delete;

    TWizForms Hosted() const { return hosted_; }

    // The modified state of a designer's template changed.
    virtual void WizardModifiedChanged(const QString& datFile, const QString& alias);
    // A designer is being destroyed.
    virtual void WizardClosed(const QString& datFile, const QString& storedAlias);
    // A template was stored: its stored alias before the save, then its alias, caption and
    // dat-file.
    virtual void WizardSaved(const QString& storedAliasBefore, const QString& alias, const QString& caption,
                             const QString& datFile);

private:
    TWizForms hosted_;
};

// The list that hosts designers of the family; nullptr when none is open.
TWizardHost* FindWizardHost(TWizForms family);

class TWizAbstract : public QWidget {
    Q_OBJECT
public:
    explicit TWizAbstract(QWidget* parent = nullptr);
    ~TWizAbstract() override;

    // A designer that keeps its modified state itself answers here: SetDirty 1 when the
    // change is to be shown (buttons and host), another value but -1 when not; IsDirty 1 for
    // modified, another value but -1 for not. -1 leaves it to the frame's own flag.
    virtual int SetDirty(bool dirty);
    virtual int IsDirty();
    // Stores the template; true when it was stored. Reports its own errors or raises them.
    virtual bool Save() = 0;
    // With identityOnly the four texts stay empty.
    virtual TWizardInfo GetWizardInfo(bool identityOnly) = 0;
    // The designer's properties: mode 0 from the menu, 1 when the template needs an alias
    // before it can be stored.
    virtual void Properties(int mode) = 0;

    void SetModified(bool modified);
    bool IsModified();
    // Saves and, when stored, tells the host with the stored alias the template had before.
    // A save that raises is not caught here.
    bool SaveAndNotify();

    // What a list asks of the designer: whether it edits the form stored under the alias in
    // the dat-file (texts compared exactly), whether it is a designer of the kind, and to
    // save now.
    bool EditsForm(const QString& datFile, const QString& storedAlias);
    bool IsDesignerOfKind(int kind);
    void SaveNow();

    // Shows the designer as a child of the main window's area, its tool panel in the main
    // window's tool bar and its "Форма" menu in the main menu while it is the active child;
    // a window of its own without a main window. The window is freed when it closes.
    QMdiSubWindow* ShowInMainWindow();

    int HelpContext = 0;

    QWidget* WizTools;     // the tool column
    QVBoxLayout* WizToolsLayout;
    QToolButton* sbSave;
    QWidget* SpeedPanel;   // the tool bar shown in the main window's
    QToolButton* sbSave1;
    QToolButton* btHelp;
    QToolButton* SBexit;
    QMenu* N3;             // "Форма"
    QAction* miProperties;

protected:
    // The frame's row: the tool column, then what a designer adds.
    QHBoxLayout* FrameLayout() const { return frameLayout_; }
    // The family of the list that hosts this designer, as taken from its identity once the
    // designer was made.
    TWizForms HostFamily() const { return hostFamily_; }
    // Called once the close was accepted, before the window is freed.
    virtual void FormClose() {}
    // The designer leaves the lists' questions: called first by a destructor that still tells
    // its host, so that no question reaches a half-destroyed designer.
    void LeaveRegistry();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SaveClick();
    void HelpClick();
    void CloseClick();
    bool CloseQuery();
    void TakeHostFamily();

    QHBoxLayout* frameLayout_;
    bool modified_ = false;
    TWizForms hostFamily_ = TWizForms::Screen;
    bool hostTaken_ = false;
    QPointer<QMdiSubWindow> sub_;
};

// The first open designer that edits the form of the family stored under the alias in the
// dat-file; the first open designer of the kind; nullptr when none.
TWizAbstract* FindWizardOfForm(TWizForms family, const QString& datFile, const QString& storedAlias);
TWizAbstract* FindWizardOfKind(int kind);
