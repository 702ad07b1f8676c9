#pragma once
// TLookupForm: the modal reference-book window through which the user chooses a record for a
// field. The manager's look-up makes it over the caller's table; the record current in that
// table when the window closes with OK is the choice. The user narrows the list by a typed
// prefix, searches by the stored condition, changes the sort order, fixes columns, refreshes,
// and may edit the reference book in its table-form window or in its screen form.

#include "platform/db/dataset.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class TDataSource;
class TField;
class TTempCargo;
class TTfCom;
class TTfInfo;
class TTfLookupWindow;
class TXDBGrid;
class TXTable;

class TLookupForm : public QDialog, public TTfChoiceHost, public TTfWindowLink {
    Q_OBJECT
public:
    explicit TLookupForm(QWidget* parent = nullptr);
    ~TLookupForm() override;

    // Sets the window up over the table to choose from; called once, before it is shown.
    virtual void Init(TXTable& table, TTfInfo& info, TTfCom* com);
    // Centres the command buttons in the space below the search panel.
    virtual void PlaceButtons();
    // The edited table's new-record and before-post handlers while a screen form edits from
    // the window: the handlers the table had.
    virtual void DoNewRecord(TDataSet& dataSet);
    virtual void DoBeforePost(TDataSet& dataSet);

    // Set by a creator between construction and showing: the window neither takes nor
    // stores the description's placement.
    bool KeepPlacement = false;
    // Set before the reference book opens in its table-form window; that window clears it
    // when it has refreshed this look-up itself.
    bool RefreshPending = false;
    // The group table of a tree description, until the tree look-up shows it.
    std::unique_ptr<TXTable> GroupTable;

    // The window's close handler; without `shown` (the look-up refused before showing) the
    // placement is not stored.
    void FormClose(bool shown);

    // The commands.
    virtual void OkBtnClick();
    void EditBtnClick(QObject* sender);
    void FindBtnClick();
    void FindNextBtnClick();
    void SortBtnClick();
    void FixColumnItemClick();
    void mnRefreshClick();
    void HelpBtnClick();
    // Appends a typed character to the prefix (Backspace takes the last one off).
    void KeyPressEvent(QChar key);
    // Runs the prefix search for a changed text.
    void SearchPrefix(const QString& text);
    // The prefix field for the table now; the prefix edit follows.
    bool DeterminePrefixField();
    // The popup's item states.
    void PopupEvent();

    TXTable* Table() const { return table_; }
    TTfInfo* Info() const { return info_; }
    TTfCom* Com() const { return com_; }
    TXDBGrid& Grid() const { return *grid_; }
    TField* PrefixField() const { return prefixField_; }
    QMenu* PopupMenu() const { return popup_; }
    QAction* Item(const char* objectName) const;
    int AccessCode() const { return accessCode_; }
    QSize MinimumTracking() const { return QSize(minTrackWidth_, minTrackHeight_); }

    // TTfWindowLink
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void Close() override { reject(); }
    void PrintStandard() override {}
    void RefreshStatus() override { ShowSortOrder(); }
    bool IsLookup() const override { return true; }
    TDataSet* FormDataSet() const override;
    void AttachTempCargo(TTempCargo& copy) override;

    // TTfChoiceHost
    TXTable& ChoiceTable() override { return *table_; }
    QString ChoiceCaption() const override { return windowTitle(); }
    void ClearPendingRefresh() override { RefreshPending = false; }
    void AcceptChoice() override { choiceAccepted_ = true; }

    void done(int result) override;

protected:
    // The help topic of the window.
    virtual int HelpContext() const;
    // Row and multiple selection off while the rows under the window change; afterwards the
    // selected rows are cleared and each comes back when the grid had it on show (multiple
    // selection only over a table with rows).
    void SuspendRowSelection();
    void RestoreRowSelection();

    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TEditMode { None, TableForm, NewRecord, CurrentRecord };
    void BuildControls();
    void BuildPopup();
    void ShowEvent();
    void ShowSortOrder();
    void RecordChanged(TField* field);
    TEditMode AskEditMode();
    bool HasScreenForm() const;
    void EditWithScreenForm(bool newRecord);
    void EditInOwnTable(bool newRecord);
    void EditInSeparateTable(TTfCom& com, bool newRecord);
    void SetPrefixText(const QString& text, int caret);
    bool ComponentKey(QKeyEvent* event);

    TXTable* table_ = nullptr;
    TTfInfo* info_ = nullptr;
    TTfCom* com_ = nullptr;
    TField* prefixField_ = nullptr;
    std::unique_ptr<TDataSource> source_;
    TDataSetNotify savedNewRecord_;
    TDataSetNotify savedBeforePost_;
    // The table's restriction handler before the window set its own; given back at close.
    std::function<void()> savedFixedFieldsChanged_;
    bool fixedFieldsHooked_ = false;
    bool searchActive_ = true;
    bool rowSelect_ = false;
    bool multiSelect_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool choiceAccepted_ = false;
    int accessCode_ = 0;
    int minTrackWidth_ = 0;
    int minTrackHeight_ = 0;

    TXDBGrid* grid_ = nullptr;
    QLineEdit* prefixEdit_ = nullptr;
    QLabel* sortPanel_ = nullptr;
    QToolButton* sortBtn_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* editBtn_ = nullptr;
    QPushButton* helpBtn_ = nullptr;
    QPushButton* findBtn_ = nullptr;
    QPushButton* findNextBtn_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QWidget* rightPanel_ = nullptr;
    QWidget* controlPanel2_ = nullptr;
    QWidget* findPanel_ = nullptr;
    QMenu* popup_ = nullptr;
};

// Where a look-up window stands when shown: the stored placement (-1 left: none) kept on a
// screen of that size, a width wider than the screen or a height above nine tenths of it
// taking the window's current one; none (the window stays centred) when the stored left is
// off the screen or the top is above nine tenths of its height.
std::optional<QRect> LookupPlacement(const QRect& stored, const QSize& current, const QSize& screen);

// Makes the manager's look-ups open this window.
void InstallTfLookupWindow();
// The look-up handle of a window the caller made (a look-up of its own kind, derived from this
// one), as the installed maker gives it: a tree window takes over the opened group table, and
// the handle frees the window.
std::unique_ptr<TTfLookupWindow> TfLookupWindowOf(TLookupForm* form, std::unique_ptr<TXTable> groupTable = nullptr);
