#pragma once
// TTfWndForm: the window in which a table form is shown over its extended table: the tool
// panel of buttons, the grid with its status line and quick-search panel, the popup menu and
// the menus "Прав&ка" and "Серв&ис" that the main window merges while the window is active.
// The manager makes it, calls Init and shows it in an MDI sub-window or modally; the window
// owns the description and, unless the component keeps it, the table.

#include "tableforms/tf_com.h"

#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TDataSource;
class TTfInfo;
class TField;
class TInsList;
class TServFilter;
class TTfToolItem;
class TXCalendar;
class TXDBGrid;
class TXTable;
struct TCalendarPage;
class TTfWndForm;

// The services of other subsystems that some commands of the window run: the standard
// report, the list printing, the spreadsheet and DBF exports. A command whose service is not
// set is not offered (its button and items are hidden).
struct TTfWndServices {
    std::function<void(TTfWndForm& form, const QString& title)> PrintStandard;
    std::function<void(TTfWndForm& form, const QString& caption, TXDBGrid& grid, const QString& tfAlias)> PrintAsList;
    std::function<void(TXDBGrid& grid, const QString& caption)> ExportGridToSheet;
    std::function<bool(TXTable& table)> ExportTableToDBF;
    // The list printing of a grid's rows under a title (the query views pass an empty text).
    std::function<void(const QString& title, TXDBGrid& grid, const QString& text)> ShowTfReportForm;
};
TTfWndServices& TfWndServices();

// What the window needs of the look-up window it was opened from to choose a row there
// without returning to it; the look-up window implements it.
class TTfChoiceHost {
public:
    virtual ~TTfChoiceHost() = default;
    virtual TXTable& ChoiceTable() = 0;
    virtual QString ChoiceCaption() const = 0;
    virtual void ClearPendingRefresh() = 0;
    // The look-up returns the row it stands on.
    virtual void AcceptChoice() = 0;
};

// One command of the window: its handler, button, popup and main-menu items with their
// shortcuts, and the lock text its own button or item is checked with.
struct TTfCommand {
    const char* Handler;
    const char* Button;        // object name of its button, or nullptr
    const char16_t* Popup;     // popup caption, or nullptr
    const char* PopupKey;      // its shortcut, or nullptr
    const char16_t* MainItem;  // main-menu caption, or nullptr
    const char* MainKey;
    const char16_t* LockText;  // nullptr: never checked
    const char16_t* Hint;      // button hint (long part empty), or nullptr
    void (*Run)(TTfWndForm& form);
    // Whether the window offers the command at all (its service is there); nullptr: always.
    bool (*Offered)(const TTfWndForm& form) = nullptr;
};
const std::vector<TTfCommand>& TfCommands();

class TTfWndForm : public QWidget, public TTfWindowLink {
    Q_OBJECT
public:
    explicit TTfWndForm(QWidget* parent = nullptr);
    ~TTfWndForm() override;

    void Init(std::unique_ptr<TXTable> table, std::unique_ptr<TTfInfo> info, TTfCom* com, bool ownsCom);

    // TTfWindowLink
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    void Close() override;
    void PrintStandard() override;
    void RefreshStatus() override { ShowStatus(); }
    // A local copy shows its loading in the window's status line.
    void AttachTempCargo(TTempCargo& copy) override;
    TDataSet* FormDataSet() const override;
    bool CloseQuery() override;
    bool FormVisible() const override;
    void BringToFront() override;
    bool CurrentRowMarked() const override;
    void SetupRowMarks(const QString& keyAlias) override;
    void AddCommandKey(const QString& handler, const QString& shortcut) override;
    QStringList MarkedRowKeys() const override;
    TTfCom* LinkCom() const override { return com_; }
    QString CurrentFieldName() const override;
    void AddPopupSeparator() override;
    void AddPopupCommand(const QString& caption, const QString& shortcut, std::function<void()> run, bool enabled = true) override;
    void AddPopupCheckCommand(const QString& caption, const QString& shortcut, std::function<void(bool checked)> run) override;
    void SetKeepTable(bool keep, bool ownsCom) override
    {
        keepTable_ = keep;
        if (!keep && ownsCom) ownsCom_ = true;
    }

    void ShowStatus();
    virtual bool CanPrefixFind();
    virtual bool FindRecord(const QString& text, int length);
    virtual void CallScrForm();
    virtual void ExecToolItem(QObject* sender, TTfToolItem& item);

    // Runs a command by its handler name as its own button does (with the lock check).
    bool RunCommand(const QString& handler);
    QAction* PopupAction(const QString& handler) const;
    QAction* MainMenuAction(const QString& handler) const;
    QAction* PopupItem(const QString& objectName) const;
    QToolButton* Button(const QString& name) const;

    // The marked rows; the window owns the list and paints marked rows in its colour.
    void SetInsList(std::unique_ptr<TInsList> list);
    TInsList* InsList() const { return insList_.get(); }

    // The unnamed server filters of the calendar mode and of application code, made on first
    // use among the table's server filters.
    TServFilter* CalendarFilter();
    // The calendar mode: "Календарь" switches it; the calendars' changes filter the table by
    // the period chosen.
    void N2Click();
    void ApplyCalendarFilter();
    void ShowCalendarPeriod();
    // Null for a form without a date field, which has no calendar page.
    TXCalendar* Calendar(int number) const;
    TServFilter* WindowFilter();
    QString GetWindowFilterText() const;
    void SetWindowFilterText(const QString& text);
    // The table came with its own filtering on; its text went into the window filter.
    bool InitialFilterMoved() const { return initialFilterMoved_; }

    // Posts or cancels pending changes and, in browse state, prints the window as a list.
    void PrintAsList();
    // The item states before the popup opens; afterwards the keys of the row commands work
    // again (AfterPopup).
    void OnPopupEvent();
    void AfterPopup();
    void GridDblClick();
    void ColEnterEvent();
    // The component's guard before a cell is edited in the grid: a refusal is shown and the
    // in-place editor stays hidden.
    void BeforeEditCellEvent();
    void SetButtonEnabled(const QString& buttonId, bool enabled) override;
    void SelectFirstColumn() override;
    // The field the clear-field command empties for the selected column, or null.
    TField* ClearableKeyField(bool requiredCheck) const;

    QWidget* ToolPanel() const;
    QMenu* PopupMenu() const { return popup_; }
    // The table type's buttons merged again and bound afresh to the tool bar and the local
    // menu (after the type was saved).
    void RebindTypeToolBar();
    QMenu* EditMenu() const { return editMenu_; }
    QMenu* ServiceMenu() const { return serviceMenu_; }
    TXDBGrid& Grid() const { return *grid_; }
    // One of the window's own commands (by its handler's name) switched on or off.
    void EnableCommand(const char* handler, bool enabled) { SetCommandEnabled(handler, enabled); }
    TXTable* Table() const { return table_.get(); }
    TTfInfo* Info() const { return info_.get(); }
    TTfCom* Com() const { return com_; }

    // The window takes part in a choice of the look-up window `host`.
    void SetChoiceMode(TTfChoiceHost* host);
    bool ChoiceMode() const { return choice_ != nullptr; }
    bool CloseConfirmed = false;
    // The group table of a tree description (until the tree window shows it).
    std::unique_ptr<TXTable> GroupTable;
    // Called when the manager has opened a window, before it is shown (tests watch it).
    static std::function<void(TTfWndForm&)> OnOpened;
    bool Accepted = false;  // the choice item or OK closed a modal window

    // The commands, public so that the command table reaches them.
    void SaveBtnClick();
    void CancelBtnClick();
    void InsRecItemClick();
    void NewRecBtnClick();
    void DelRecBtnClick();
    void mnRefreshClick();
    void SortBtnClick();
    void TotalsBtnClick();
    void FilterBtnClick();
    void FindBtnClick();
    void FindNextBtnClick();
    void LookupBtnClick();
    void ScrFormBtnClick();
    void ReportBtnClick();
    void MSExcelClick();
    void ExportToDBFClick();
    void HelpBtnClick();
    void CloseBtnClick();
    void FixColumnItemClick();
    void PrefFindItemClick();
    void miCutClick();
    void miCopyClick();
    void miPasteClick();
    void miDelClick();
    void CopyFieldItemClick();
    // "Новая из текущей": a new record with the values of the current one.
    void FillColItemClick();
    void CopyRecItemClick();
    void miMemoEditClick();
    void ToolBtnClick(QObject* sender);
    void ChooseWithoutReturn();

    // Closing: the window's handler, also called by the manager with no close ("none")
    // when the opening fails after Init.
    bool FormClose(bool release);

protected:
    void closeEvent(QCloseEvent* event) override;
    // At its first showing a window in choice mode stands on the look-up's current row.
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Once closing is decided, before the layout is saved and the table let go.
    virtual void BeforeRelease() {}

private:
    void BuildControls();
    // The calendar page left of the grid (tf_wnd_calendar.cpp).
    // The calendar's popup item, disabled; the page left of the grid in the splitter
    // `gridArea` once a description with a date field asks for it.
    void BuildCalendarItem();
    void BuildCalendarPage(QWidget* gridArea);
    void InitCalendar();
    void CloseCalendar();
    void BuildCommands();
    void BindToolBar();
    void BindToolMenuItems();
    // The local-menu items the bound buttons took, and the separator before them.
    std::vector<QPointer<QAction>> toolMenuActions_;
    QPointer<QAction> toolMenuSeparator_;
    void OfferCommands();
    void SetCommandEnabled(const char* handler, bool enabled);
    void AfterEditCellEvent();
    void SetFilterCaption();
    bool HelpTopicExists() const;
    // The field of the selected column a field command works on: a dictionary column's coded
    // field, a looked-up column's key field, else the column's own (null for read-only).
    TField* CommandField(bool keyOnly) const;
    QWidget* Window() const;
    void LeaveEditMode();

    std::unique_ptr<TXTable> table_;
    std::unique_ptr<TTfInfo> info_;
    TTfCom* com_ = nullptr;
    bool ownsCom_ = false;
    bool keepTable_ = false;  // a procedure's object holds the table
    std::unique_ptr<TDataSource> source_;
    TXDBGrid* grid_ = nullptr;
    QToolBar* toolPanel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QWidget* findPanel_ = nullptr;
    QLineEdit* prefixEdit_ = nullptr;
    QMenu* popup_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* serviceMenu_ = nullptr;
    std::vector<QToolButton*> toolBtns_;
    TTfChoiceHost* choice_ = nullptr;
    bool shownOnce_ = false;
    bool closed_ = false;
    bool prefixLive_ = true;
    std::unique_ptr<TInsList> insList_;
    TField* prefixField_ = nullptr;
    TServFilter* calendarFilter_ = nullptr;
    bool calendarReloadsCopy_ = false;  // a period change reloads the local copy
    std::unique_ptr<TCalendarPage> calendar_;
    TServFilter* windowFilter_ = nullptr;
    bool initialFilterMoved_ = false;
    bool inPopup_ = false;
    friend class TTfWndGrid;
};

// The caption of the list printing in the print choice of a table form.
QString TfStandardReportCaption();

// The window the widget is shown in: its MDI sub-window or dialog, else itself.
QWidget* TfWindowFrame(QWidget* form);

// A glyph of the style for the forms' buttons. The style reads each glyph from its image
// files; every window shares the icons read once.
QIcon TfStandardIcon(const QStyle& style, QStyle::StandardPixmap glyph);

// A stored placement kept on the screen: too tall or wide takes the window's own size there,
// one off the screen is centred.
QRect PlaceOnScreen(const QRect& stored);
// A window's frame inside the area it is shown in (the MDI area's viewport): no larger than
// the area, moved in so that the whole frame shows.
QRect FitIntoArea(const QRect& frame, const QRect& area);

// Installs the manager's openers (menu commands, procedures, subordinate forms).
void InstallTfWindows();
