#pragma once
// TTfCtl: a stored table-form description shown as a control on another form: a grid over
// the described table (or over a local copy of a data set), a bottom panel with the status
// line and the quick-search box, and a popup menu of table-form commands with their keys.
// Application code attaches through the control's own events and, when asked, through the
// TTfCom registered for its alias. Screen forms and dialogs place it.

#include "platform/db/dataset.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_table_setup.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class TDataSource;
class TField;
class TInsList;
class TRestrictInfo;
class TCargoStatusBar;
class TTfCtlGrid;
class TTfInfo;
class TXDBGrid;
class TXTable;

// The designer's base: the alias and the border, each through its virtual accessor.
class TPreTfCtl : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    const QString& TfAlias() const { return tfAlias_; }
    // The base only stores the text.
    virtual void SetTfAlias(const QString& alias) { tfAlias_ = alias; }
    // 0 none, 1 single.
    virtual void SetBorderStyle(int style) { Q_UNUSED(style); }
    virtual int GetBorderStyle() const { return 1; }

private:
    QString tfAlias_;
};

// One popup command of the control: its number (1 to 29), caption, key, its states after
// construction and the text its guard shows while the form is locked (null: no guard).
struct TTfCtlCommand {
    int Number;
    const char16_t* Caption;
    const char* Key;
    bool Shown;
    bool Enabled;
    const char16_t* Guard;
};
const std::vector<TTfCtlCommand>& TfCtlCommands();

class TTfCtl : public TPreTfCtl, public TTfTableControl {
    Q_OBJECT
public:
    using TNotify = std::function<void(TTfCtl& sender)>;
    using TFieldNotify = std::function<void(TField& field)>;

    explicit TTfCtl(QWidget* parent = nullptr);
    ~TTfCtl() override;

    // Closes the control, clears the columns, loads the description (its error passes),
    // fires OnInit and builds a column per described column; the alias is stored last.
    void SetTfAlias(const QString& alias) override;
    // SetTfAlias with its error shown in the manager's box; false then.
    bool OpenAlias(const QString& alias);
    void SetBorderStyle(int style) override;
    int GetBorderStyle() const override;

    bool Active() const { return active_; }
    // Opens (12010 for an empty alias) or closes the table.
    void SetActive(bool value);
    // After the stored properties were read: the status line's font and height, and a table
    // streamed active opened.
    void Loaded();
    // While the form that holds the control is being read, Active is only stored.
    bool Loading = false;

    bool ShowStatusPanel() const;
    void SetShowStatusPanel(bool value);
    bool SizeGrip() const;
    void SetSizeGrip(bool value);
    bool bFindTfCom = false;
    bool UseTfComEventHandlers = false;
    TRestrictInfo& RestrictInfo() { return *restrict_; }
    // With a source the control shows a local copy of its records (at most MaxRecordCount
    // of them; 0 all, a negative number none).
    TDataSet* SourceDataSet = nullptr;
    qint32 MaxRecordCount = 0;

    TDataSetNotify BeforeEdit, BeforePost, AfterPost, BeforeDelete, AfterDelete, OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    TFieldNotify OnFieldValidate;
    bool EmptyFieldValid = false;
    TFieldNotify OnFieldChange, OnCallLookup;
    const TNotify& OnCallScrForm() const { return onCallScrForm_; }
    void SetOnCallScrForm(TNotify handler);
    TNotify OnInit;
    TNotify OnColEnter;
    TNotify OnInsRecord, OnPlusRecord;
    std::function<void(TTfCtl& sender, TMRMode& res)> OnMinusRecord;
    // Written into the grid's events, raised with the control as Sender.
    void SetBeforeEditCell(TNotify handler);
    void SetAfterEditCell(TNotify handler);
    void SetOnRowChanged(TNotify handler);

    // The parts of the control.
    TTfInfo& TfInfo() const { return *tfInfo_; }
    TXTable& Table() const { return *table_; }
    TXDBGrid& Grid() const;
    TDataSource& DataSource() const { return *source_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    // The status line as a local copy of the control's table shows its loading there.
    std::shared_ptr<TCargoStatusBar> CargoStatusBar() const;
    QWidget* BottomPanel() const { return bottomPanel_; }
    QWidget* FindPanel() const { return findPanel_; }
    QLineEdit* PrefixEdit() const { return prefixEdit_; }
    QMenu* PopupMenu() const { return popup_; }
    // The action of command `number` (1 to 29; the separator 11 too).
    QAction* Command(int number) const;
    // Whether the command is listed when the popup opens.
    bool CommandShown(int number) const;

    TTfCom* TfCom() const { return tfCom_; }
    bool OwnsTfCom() const { return ownsTfCom_; }
    TField* PrefixField = nullptr;
    // The row marks of application code; the control frees them.
    TInsList* Marks() const { return marks_.get(); }
    void SetMarks(std::unique_ptr<TInsList> marks);
    bool LookupAvailable = false;
    // Reads LookupAvailable again for the current column, after the host has given the table's
    // fields their look-ups.
    void RecheckLookup();
    bool HasConds = false, FoundByCond = false, CanFilter = false, HasTotals = false, CanSort = false,
         HasScrForm = false;
    bool PrefixActive = true;

    // TTfTableControl
    void HookTableEvents(TXTable& table) override;
    QObject* OwnerForm() const override;
    TRestrictInfo* ControlRestriction() override { return restrict_.get(); }
    void ApplyControlRestriction() override { ApplyRestriction(); }

    void ApplyRestriction();
    void ApplyKeyRange();
    // The quick search of the first n characters of the text, and whether it can search now
    // (it finds PrefixField); a place-bound grid has its own.
    virtual bool FindRecord(const QString& text, int length);
    virtual bool CanPrefixFind();
    void ShowStatus();

    // The record operations application code calls directly (no guard).
    void DeleteRecord();
    void PostRecord();
    void CancelRecord();
    void AppendRow();
    void QuickTotals();
    void SwitchTableFilter();
    void FindByCondition();
    void FindNextByCondition();
    void DoCallScrForm();
    void PrintForm(const QString& caption);

    // The item states the popup shows; then the popup lists the shown items.
    void PrepareMenu();
    // Runs command `number` as its item does (guard included); errors are shown.
    void RunCommand(int number);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls();
    void BuildCommands();
    void OpenTable();
    void ColEnter();
    void PrefixChanged(const QString& text);
    void ClearPrefix();
    void SetShown(int number, bool shown);
    void FillMenu();
    bool Guarded(int number) const;
    void Execute(int number);
    TField* ClearableField() const;
    void AttachTfCom();

    std::unique_ptr<TTfInfo> tfInfo_;
    std::unique_ptr<TXTable> table_;
    std::unique_ptr<TDataSource> source_;
    std::unique_ptr<TRestrictInfo> restrict_;
    TTfCtlGrid* grid_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QWidget* findPanel_ = nullptr;
    QLabel* lbFind_ = nullptr;
    QLineEdit* prefixEdit_ = nullptr;
    QMenu* popup_ = nullptr;
    std::vector<QAction*> commands_;  // by number - 1
    std::vector<bool> shown_;
    TTfCom* tfCom_ = nullptr;
    bool ownsTfCom_ = false;
    std::unique_ptr<TInsList> marks_;
    TNotify onCallScrForm_;
    bool active_ = false;
    bool showStatusPanel_ = true;
    int borderStyle_ = 1;
};
