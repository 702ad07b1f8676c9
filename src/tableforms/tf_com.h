#pragma once
// TTfCom: the component through which an application unit attaches its own code to a table
// form. It registers with the table-form manager when made, and every window the manager
// opens for a matching alias (or table type) fires its events, takes its key restriction,
// caption and extra popup commands, and hooks its dataset events onto the window's table.

#include "platform/db/dataset.h"
#include "tableforms/table_owner.h"
#include "tables/restrict_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TCondItem;
class TField;
class TTfCom;
class TTempCargo;
class TTfInfo;
class TXTable;

// The selected node of a tree window: its depth (0 for a root), whether it is a group's
// node (the fixed all-groups and by-groups roots are not), the group's code, its text and
// its place in the tree's display order over the whole tree (the nodes that stand for every
// group come first).
struct TTfTreeNodeInfo {
    bool Selected = false;
    int Level = 0;
    bool IsGroup = false;
    QString Code;
    QString Text;
    int Position = -1;
};

// The window of a table form as the component and the manager reach it; the windows
// implement it.
class TTfWindowLink {
public:
    virtual ~TTfWindowLink() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void Close() = 0;
    // Brings the table to browse state; when it is then in browse state, closes the
    // in-place editor and opens the standard report of the window.
    virtual void PrintStandard() = 0;
    // The status line again (a look-up window its sort caption).
    virtual void RefreshStatus() = 0;
    virtual bool IsLookup() const { return false; }
    // The screen-form command and button follow whether the component has a handler.
    virtual void SetScrFormEnabled(bool /*enabled*/) {}
    // The data set the window shows; none while it has no data source.
    virtual TDataSet* FormDataSet() const { return nullptr; }
    // The window's close query: whether it may close now.
    virtual bool CloseQuery() { return true; }
    // Whether the window is shown (a minimised window counts as shown), and bringing it to
    // the front of its area.
    virtual bool FormVisible() const { return true; }
    virtual void BringToFront() {}
    // Whether the window keeps marked rows (Alt+Ins) and the current row is one of them.
    virtual bool CurrentRowMarked() const { return false; }
    // Row marks by the field of the alias (Ins marks a row, Alt+Ins clears every mark), and
    // the key texts of the rows marked now: none when the window keeps no marks.
    virtual void SetupRowMarks(const QString& /*keyAlias*/) {}
    // One more key for one of the window's own commands (by its handler's name), with no menu
    // item of its own: the command runs as its button runs it.
    virtual void AddCommandKey(const QString& /*handler*/, const QString& /*shortcut*/) {}
    virtual QStringList MarkedRowKeys() const { return {}; }
    // A local copy of the window's table binds to the window (not owned by it): the window
    // offers its refresh command for it.
    virtual void AttachTempCargo(TTempCargo& /*copy*/) {}
    // The component the window fires its events on.
    virtual TTfCom* LinkCom() const { return nullptr; }
    // A procedure's object holds the window's table: while `keep` is set the window gives the
    // table and description back to the component when it closes; cleared, it frees them
    // (and the component too with `ownsCom`).
    virtual void SetKeepTable(bool /*keep*/, bool /*ownsCom*/) {}
    // Appends a separator or a command to the window's pop-up menu; the shortcut is a key
    // text such as "CTRL+F2"; a command made disabled stays greyed. A window without such a
    // menu ignores them.
    virtual void AddPopupSeparator() {}
    virtual void AddPopupCommand(const QString& /*caption*/, const QString& /*shortcut*/, std::function<void()> /*run*/,
                                 bool /*enabled*/ = true)
    {
    }
    // A command with a check mark: each choice inverts the mark and passes the new one on.
    virtual void AddPopupCheckCommand(const QString& /*caption*/, const QString& /*shortcut*/, std::function<void(bool checked)> /*run*/)
    {
    }
    // Whether the window shows a group tree, and the same for the pop-up menu of its group
    // pane; other windows ignore them.
    virtual bool IsTreeWindow() const { return false; }
    virtual void AddTreePopupSeparator() {}
    virtual void AddTreePopupCommand(const QString& /*caption*/, const QString& /*shortcut*/, std::function<void()> /*run*/,
                                     bool /*enabled*/ = true)
    {
    }
    // The selected node of a tree window's group tree; Selected is false without one.
    virtual TTfTreeNodeInfo SelectedTreeNode() const { return {}; }
    // The physical name of the grid's current column's field; empty without one.
    virtual QString CurrentFieldName() const { return {}; }
    // Enables or disables the tool button of the description's button code; a code without a
    // button on the window is skipped.
    virtual void SetButtonEnabled(const QString& /*buttonId*/, bool /*enabled*/) {}
    // Moves the grid to its first data column unless the in-place editor is shown (a new
    // row starts at its first column).
    virtual void SelectFirstColumn() {}
};

// Answers of the delete-row command: ask as usual, delete without asking, do not delete.
enum TMRMode : int { mrmAsk = 0, mrmDelete = 1, mrmKeep = 2 };

// The two published texts, apart so that a designer can offer its editors on them.
class TPreTfCom {
public:
    virtual ~TPreTfCom() = default;
    QString TfAlias;
    QString TblType;
};

class TTfCom : public TPreTfCom, public TTableOwner {
public:
    using TNotify = std::function<void(TTfCom& sender)>;
    using TFieldNotify = std::function<void(TField& field)>;
    using TErrorEvent = TDataSetErrorEvent;

    // A permanent component; it registers with the manager at once.
    explicit TTfCom(QObject* owner = nullptr);
    // A clone for one window of a MultiForm component: same owner, texts, references,
    // restriction and handlers (not SlaveDestroy); neither permanent nor registered.
    static std::unique_ptr<TTfCom> CreateClone(const TTfCom& source);
    ~TTfCom() override;
    TTfCom(const TTfCom&) = delete;
    TTfCom& operator=(const TTfCom&) = delete;

    QObject* Owner() const { return owner_; }

    // The open window's caption while one is open, else the stored text.
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool NoCloseTable = false;
    TRestrictInfo& RestrictInfo() { return *restrict_; }
    const TRestrictInfo& RestrictInfo() const { return *restrict_; }
    bool MultiForm() const { return multiForm_; }
    // Taken only by a permanent component without an open window.
    void SetMultiForm(bool value);
    bool NoLookupMode = false;
    void* PopupMenu = nullptr;  // the window's extra commands; not owned

    TNotify OnInit;
    TNotify OnFormCreate;
    std::function<void(TTfCom& sender, bool& canClose)> OnFormCloseQuery;
    TNotify OnFormClose;
    TNotify OnDestroy;
    TNotify SlaveDestroy;
    TDataSetNotify BeforeEdit;
    TDataSetNotify BeforePost;
    TDataSetNotify AfterPost;
    TDataSetNotify BeforeDelete;
    // Set by BeforeDelete of a tree's group table when the group's records are to stay where
    // they are (their group code kept): the tree then deletes the group although it shows
    // records. The tree clears it at every deletion of a group.
    bool GroupRecordsStay = false;
    TDataSetNotify AfterDelete;
    TErrorEvent OnEditError;
    TErrorEvent OnPostError;
    TErrorEvent OnDeleteError;
    TDataSetNotify OnCalcFields;
    TDataSetNotify OnNewRecord;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;
    TFieldNotify OnFieldValidate;
    bool EmptyFieldValid = false;
    TFieldNotify OnFieldChange;
    TFieldNotify OnCallLookup;
    TFieldNotify OnCalcCallLookup;
    const TNotify& OnCallScrForm() const { return onCallScrForm_; }
    // Also enables the window's screen-form command while a handler is set (not in a
    // look-up window).
    void SetOnCallScrForm(TNotify handler);
    TNotify OnColEnter;
    TNotify BeforeEditCell;
    TNotify AfterEditCell;
    TNotify OnRowChanged;
    std::function<void(TTfCom& sender, quint16& key, int shift)> OnKeyDown;
    TNotify OnPrintClick;
    std::function<void(TTfCom& com, const QString& buttonId)> OnCustButtonClick;
    TNotify OnInsRecord;
    TNotify OnPlusRecord;
    // Set by the view-only mode: the component refuses new records, and this tells the user so.
    TNotify NewRecordRefusal;
    std::function<void(TTfCom& com, TMRMode& res)> OnMinusRecord;
    std::function<bool(QString& value, TCondItem* item)> OnDopCallLookup;

    // The slot for the handler set's per-form object: the local copy of the form's table,
    // not owned (FreeTempCargo as OnDestroy frees a plain one).
    TTempCargo* TempCargo = nullptr;

    // Set by the manager and the windows.
    TTfInfo* Info = nullptr;
    TTfWindowLink* Form = nullptr;
    TXTable* Table = nullptr;
    void* Grid = nullptr;
    bool Cancel = false;
    bool Registered = false;
    bool Permanent() const { return permanent_; }
    bool InLookup = false;
    // The manager sets InitPending when it opens a form with the component; the set-up of
    // the table clears it and runs OnInit, which cancels the form by setting it again.
    bool InitPending = false;
    // Made by the manager for one form, not registered by an application unit.
    bool MadeByManager = false;
    // Set by an opener that hands the component over: the window that opens with it frees it
    // when it closes. A window that does not open leaves it to the opener.
    bool OwnedByForm = false;
    bool ForRecordEdit = false;
    void* SlaveForms = nullptr;
    bool LookupInPlace = false;
    bool LookupScrForm = false;
    bool InRecordEdit = false;
    // A table (and description) a NoCloseTable window left behind: the component frees them.
    void KeepClosedTable(std::unique_ptr<TXTable> table, std::unique_ptr<TTfInfo> info);
    // What the component keeps handed out to a new window (Table and Info stay set); null when
    // it keeps nothing.
    std::unique_ptr<TXTable> TakeKeptTable(std::unique_ptr<TTfInfo>& info);
    // What it keeps freed, Table and Info cleared where they were those.
    void DropKeptTable();

    // The open window as the form locks see it.
    QObject* OwnerForm() const override;
    TXTable* OwnerWindowTable() const override { return Form ? Table : nullptr; }
    // The window's common places, built once for its table and loaded with the current
    // record at every call; null without an open window table or an array for it.
    TMasOb* OwnerCommonPlaces() const override;

    // Copies every dataset event (an unassigned one clears the table's), the field and
    // look-up handlers and the key restriction onto the table, and becomes its owner.
    void HookTable(TXTable& table);
    void Show();
    void ShowModal();
    void CloseForm();
    void PrintForm();
    void ApplyRestriction();

private:
    struct CloneTag {};
    TTfCom(const TTfCom& source, CloneTag);
    void ShowAs(bool modal);

    QObject* owner_ = nullptr;
    QString caption_;
    std::unique_ptr<TRestrictInfo> restrict_;
    bool multiForm_ = false;
    bool permanent_ = true;
    TNotify onCallScrForm_;
    std::unique_ptr<TXTable> keptTable_;
    std::unique_ptr<TTfInfo> keptInfo_;
    mutable std::shared_ptr<TMasOb> places_;
};
