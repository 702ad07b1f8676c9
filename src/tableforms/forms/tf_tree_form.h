#pragma once
// TTfTreeForm: the table-form window of a description with a group tree. Beside the grid a
// tree of the groups (groups inside the table, mode 1, or in a group table of their own,
// mode 2) selects the records of the chosen group: by a filter, strictly (the group's own
// records) or through (with those of every group below it), or by the table's key
// restriction. Choosing the all-groups node shows every record.

#include "platform/db/dataset.h"
#include "tableforms/forms/tf_tree_groups.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QSplitter;
class QTreeWidgetItem;
class TDBTreeView;
class TDataSource;
struct TCodes;
class TServFilter;
class TTfToolItem;
class TTfTreeFilter;

// The tree look-up window a tree window was opened from ("Правка" there): the window starts on
// the look-up's node and hands its own node back when it closes.
class TTfTreeLookupLink {
public:
    virtual ~TTfTreeLookupLink() = default;
    virtual TDBTreeView& LookupTree() = 0;
};

class TTfTreeForm : public TTfWndForm {
    Q_OBJECT
public:
    explicit TTfTreeForm(QWidget* parent = nullptr);
    ~TTfTreeForm() override;

    // The tree commands that this window does not offer are taken off the description's
    // toolbar before Init binds it.
    static void HideTreeItems(TTfInfo& info, bool readOnly);
    // After Init (the group table of mode 2 already handed over): the fields of the tree.
    void InitTree();
    void SetTreeLookup(TTfTreeLookupLink* lookup) { lookup_ = lookup; }

    TDBTreeView& Tree() const { return *tree_; }
    bool HasTree() const { return tree_ != nullptr; }
    // 1 strict selection, 0 the records of the groups below as well. Read by reports.
    int StrictSelection = 1;
    TField* GroupField() const { return g_.GroupField; }
    const QStringList& GroupFields() const { return g_.Fields; }
    bool ReadOnlyGroups() const { return readOnly_; }
    TTreeTempCopy TempCopy;
    // A copy caching the tree loads on the first branch chosen, not when the window is made.
    // A copy caching the tree reloads on every branch chosen.
    void AttachTempCargo(TTempCargo& copy) override;
    // The tree query as it is built at show time.
    QString TreeQuery();
    // The condition the selected node gives in filter mode (empty for the all-groups node).
    QString GroupCondition(QTreeWidgetItem* node);
    // "Обновить", "Режим отбора".
    void ReloadTree();
    void ToggleSelectionMode();
    // "По умолчанию": the selected group becomes the node the window opens on, or none.
    void SetDefaultNode();
    // The records of the node's group, as a change of the selected node selects them.
    void SelectGroup(QTreeWidgetItem* node);

    // The tree commands of the toolbar ("PARENT", "UPDATE", "MOVE_TO") and of the tree's menu.
    void ExecToolItem(QObject* sender, TTfToolItem& item) override;
    void CallScrForm() override;
    void EditNodeText();
    void AddGroup();
    void DeleteGroup();
    void MakeGroup();
    // With `showErrors` off (on closing) an error only ends the run.
    void UpdatePaths(bool showErrors = true);
    void MoveRecordTo();
    // The current record dropped on a node of the tree (a row dragged from the grid).
    void RecordDropped(QTreeWidgetItem* target);
    // The code the key check compares a new code with.
    void RememberOldCode();
    // The grid's BeforeEditCell of a tree of the groups inside the table: the current record's
    // code is remembered for the key check, then the component's own handler runs. A screen
    // form that moved the table to another record calls it too, so that the key check follows.
    void BeforeEditCell();
    int FirstEditColumn() const { return firstEditColumn_; }
    bool IsTreeWindow() const override { return true; }
    void AddTreePopupSeparator() override;
    void AddTreePopupCommand(const QString& caption, const QString& shortcut, std::function<void()> run, bool enabled = true) override;
    TTfTreeNodeInfo SelectedTreeNode() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void BeforeRelease() override;

private:
    // The table's events, taken over from the component, which they call themselves.
    struct TSavedEvents {
        TDataSetNotify NewRecord, BeforePost, AfterPost, BeforeDelete, AfterDelete;
    };
    void HookEditing();
    void NewRecord(TDataSet& dataSet);
    void BeforePost(TDataSet& dataSet);
    void AfterPost(TDataSet& dataSet);
    void BeforeDelete(TDataSet& dataSet);
    void AfterDelete(TDataSet& dataSet);
    void FieldChange(TField& field);
    void TreeEdited(QTreeWidgetItem* node, int column);
    void GroupDropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // Records whose group field holds the code (the count query of the group).
    int CountInGroup(const QString& code, const QString& whereField, bool numeric);
    void AssignCode(TField& field, const QString& code) const;
    TField* TextField() const;
    TXTable& TreeTable() const;
    // The full paths of the node and the nodes below it, written in the open transaction.
    void WriteSubtreePaths(QTreeWidgetItem* node, int& count);
    void RemoveNode(QTreeWidgetItem* node);
    bool FitsTarget(int fieldIndex, const TCodes* target) const;
    void ShowTree();
    bool TreeChanging(QTreeWidgetItem* next);
    void SelectByRestriction(QTreeWidgetItem* node);
    void SelectByFilter(QTreeWidgetItem* node);
    // The key slot the group field takes in the table's restriction; -1 when all are taken.
    int RestrictionSlot() const;
    int StartNode() const;
    int CacheStart() const;
    void ReloadCopy() const;

    TDBTreeView* tree_ = nullptr;
    QWidget* treePage_ = nullptr;
    QLabel* treeStatus_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QAction* modeAction_ = nullptr;
    TTreeGroups g_;
    bool readOnly_ = false;
    bool numericKey_ = false;
    TServFilter* selection_ = nullptr;
    TTfTreeFilter* treeFilter_ = nullptr;
    TTfTreeLookupLink* lookup_ = nullptr;
    bool built_ = false;
    bool extLogged_ = false;

    TSavedEvents saved_;
    bool hooked_ = false;
    // The table makes its fields again each time it opens (a refresh closes and opens it):
    // the tree's fields below are found again by name then, and the key's check and lock are
    // set on the new key field; while the table is closed they are null.
    class TFieldsLink;
    void RefindFields();
    std::unique_ptr<TDataSource> fieldsSource_;
    std::unique_ptr<TFieldsLink> fieldsLink_;
    bool keyLocked_ = false;
    TField* keyField_ = nullptr;
    TField* flagField_ = nullptr;
    TField* pathField_ = nullptr;
    bool keyWatched_ = false;
    QString codeExists_, groupNotEmpty_;
    int firstEditColumn_ = 0;
    bool postingByTree_ = false;
    bool deleting_ = false;
    bool newRecord_ = false;
    QString keyBeforePost_;
    QString oldCode_;
    bool oldCodeSet_ = false;
    // The group whose node goes once its record is deleted.
    QString deletedCode_;
    bool deletePending_ = false;
    QAction* changeAction_ = nullptr;
    QAction* addAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
};
