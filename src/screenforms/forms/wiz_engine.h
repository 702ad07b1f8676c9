#pragma once
// The designer of forms made of controls, on which the screen-form and printed-form designers
// are built: the frame with the default tool and the placing of a new control, the design
// surface in its scroll box, the list of the designed controls, the array of places, the
// menu commands "Данные", "Элементы..." and "Предпочтения...", aligning to the grid, saving
// through the properties when the form has no alias, and the in-place editor of a control's
// name. Which controls exist, how the surface draws and how a form is stored are the
// designers' and the later windows' (the steps below).

#include "screenforms/forms/wiz_abstract.h"
#include "screenforms/forms/wiz_ctls.h"
#include "screenforms/wiz_form_path.h"
#include "screenforms/wiz_params.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QIcon;
class QIODevice;
class QMenu;
class QScrollArea;
class QTabWidget;
class TMasOb;
class TWizEngine;

// The design surface as the engine and the in-place editor reach it; the surface's own work
// (bands, moves, keys, painting) is its own.
class TWizSurface : public TWizGridView {
public:
    // The surface's widget (it takes the focus back from the in-place editor).
    virtual QWidget* Widget() = 0;
    // The container the surface chose for the band being placed; null for the background.
    virtual QWidget* NewParent() const = 0;
    virtual void SetPlacingCursor(const QCursor& cursor) = 0;
    // 0 idle, 1 a band selection, 9 placing; a change notifies every control with code 3.
    virtual void SetState(int state) = 0;
    virtual int State() const = 0;
    virtual QString DatFile() const = 0;
    // The alias the form is to be stored under (the inspector sets it).
    virtual QString StoredAlias() const = 0;
    // The alias the form is stored under now; empty while never stored.
    virtual QString Alias() const = 0;
    virtual void SetAlias(const QString& alias) = 0;
    // A move or a resize of the selection begins or ends: while it lasts only the outlines
    // change, the controls below stay as they are.
    virtual void TrackingChanged(bool tracking) { (void)tracking; }
};

// The clipboard's type of copied controls: the property stream of the selected controls,
// their control group without a form element.
inline constexpr char kWizControlsMime[] = "application/x-form-wizard-controls";
// Whether the clipboard holds copied controls ("Вставить" is offered only then).
bool ClipboardHoldsWizControls();

// The hourglass while a stream is written or read.
struct TBusyCursor {
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

inline constexpr int kWizStateIdle = 0;
inline constexpr int kWizStatePlacing = 9;

// The ten kinds of the base tool handlers, in their order.
enum class TWizBaseKind { Edit, Button, Pages, Label, Grid, Shape, Group, CheckBox, RadioGroup, ComboBox };

struct TWizBaseTool {
    const char16_t* Cursor;     // the name of the kind's cursor picture among the resources
    const char16_t* ClassName;  // the class name of the kind
};
const TWizBaseTool& WizBaseTool(TWizBaseKind kind);
// The placing cursor of a kind's picture; the platform's default cursor when the picture is
// missing.
QCursor WizPlacingCursor(const QString& cursorName);

// The windows of the designer that later work builds, each given the designer. Until a step
// is set its command tells the user "Команда пока недоступна: " and what it is.
struct TWizEngineSteps {
    // The inspector of the form and its controls, shown modally (mode 0 from the menu, 1 to
    // give a form without an alias one).
    std::function<void(TWizEngine& engine, int mode)> ShowInspector;
    // The dialogs of alignment, size and the list of controls, shown modally.
    std::function<void(TWizEngine& engine)> ShowAlign;
    std::function<void(TWizEngine& engine)> ShowSize;
    std::function<void(TWizEngine& engine)> ShowControlList;
    // The place tree over the designer's places as a tool window; the engine owns it.
    std::function<QWidget*(TWizEngine& engine)> MakePlaceTree;
    // Stores the designed form as a screen form (the store's errors raised).
    std::function<void(TWizEngine& engine)> StoreForm;
    // The dialog "Выбрать страницу" over the pages; true when it ended with OK and another
    // page is active.
    std::function<bool(TWizEngine& engine, QTabWidget& pages)> ChoosePage;
    // The dialog of the tab order of the controls of one level, in the list's order.
    std::function<void(TWizEngine& engine, const std::vector<TWizCtl*>& controls)> ShowTabOrder;
};
TWizEngineSteps& WizEngineSteps();

class TWizEngine : public TWizAbstract {
    Q_OBJECT
public:
    explicit TWizEngine(QWidget* parent = nullptr);
    explicit TWizEngine(const TWizIO::TFormPath& path, QWidget* parent = nullptr);
    ~TWizEngine() override;

    // Asks the properties for an alias when the form has none; false, nothing stored, when it
    // still has none. The store's errors are raised.
    bool Save() override;
    void Properties(int mode) override;

    // The designer's class name ("TWizForm" for screen forms).
    virtual QString ClassName() const { return {}; }
    // The popup menu of the surface at the point (surface client coordinates); none here.
    virtual QMenu* ContextMenu(const QPoint& point);
    // Writes the form, or only the selected controls, as a property stream.
    virtual void SaveToStream(QIODevice& stream, bool selectionOnly);
    // Reads a stream (mode 0 everything, 1 the form's own properties, 2 the controls) into
    // the target control or the form, the top-level controls read given in `read`; none here.
    virtual bool LoadFromStream(int mode, QIODevice& stream, TWizCtl* target, bool pasting,
                                std::vector<TWizCtl*>* read);
    // Whether this designer makes controls of the class: the screen kinds here.
    virtual bool MakesKind(const QString& className) const;

    // The selected controls to the clipboard; the paste count starts again.
    void CopySelection();
    // Copies, then deletes the selected controls; nothing is deleted when the copy fails.
    void CutSelection();
    // Pastes the clipboard's controls into the first selected windowed control or the form.
    // The whole block is read and checked first, within the stream's bounds: damaged or
    // foreign bytes, a class no designer knows and a kind this designer does not make refuse
    // the paste with their message before any control is made.
    void PasteControls();

    // Places a control of the kind being placed in the surface's chosen container; called by
    // the surface at the end of a placing band. An error is shown and places nothing.
    void PlaceNewControl(const TPropHeader& rect);
    // Leaves placing: the surface idle, the default tool down, the tool's menu item unticked.
    void EndPlacing(bool modified);
    // Starts placing a kind with its cursor picture; the same kind pressed again ends it.
    // The button is the tool pressed, the menu item its twin in a designer's menu (ticked
    // while placing); both may be null.
    void StartPlacing(const QString& cursorName, const QString& className, QAbstractButton* button = nullptr,
                      QAction* menuItem = nullptr);
    void BaseToolClick(TWizBaseKind kind, QAbstractButton* button = nullptr);
    // A tool of the designer in the tool column, below the default tool, in its group.
    QToolButton* AddToolButton(const QString& objectName, const QIcon& glyph, const QString& hint);

    void ShowData(bool show);
    QAction* AddPopupItem(QMenu* menu, const QString& caption, std::function<void()> handler);

    void AlignGridClick();
    void AlignClick();
    void SizeClick();
    void piElementsClick();
    void sbDefaultClick();
    void MenuDataClick();
    void PreferencesClick();

    QToolButton* sbDefault;
    QButtonGroup* ToolGroup;  // the default tool and the designer's kinds
    QScrollArea* sbWiz;       // holds the surface
    QMenu* _PPMenu;
    QAction* MenuData;
    QAction* piElements;
    QAction* N4;              // "Предпочтения..."

    QString PlacingRequest;   // the class name of the kind being placed; empty when none
    QCursor PlacingCursor;
    TWizIO::TFormPath FormPath;
    std::unique_ptr<TWizCtls> Ctls;  // made by the designer
    TWizSurface* Panel = nullptr;    // made by the designer, a child window
    QWidget* Base = nullptr;         // the form's background, made by the designer
    std::unique_ptr<TMasOb> Places;
    int PasteCount = 0;
    QPointer<QWidget> DataWindow;

protected:
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void NotifyAll(int code);
    void CopyToClipboard();

    QPointer<QAction> defaultTag_;  // the tool's menu item ticked while placing
};

// The in-place editor of a control's name: a frameless text editor over the control, one
// line centred or over all of it as the control's layout says, at most 256 characters. Enter
// renames the control, Esc leaves it; either way the editor frees itself.
class TWizEditText final : public QPlainTextEdit {
    Q_OBJECT
public:
    TWizEditText(TWizCtl& control, TWizSurface* surface);

    static constexpr int kMaxLength = 256;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Finish(bool rename);
    void KeepLength();

    TWizCtl& control_;
    TWizSurface* surface_;
    bool finished_ = false;
};
