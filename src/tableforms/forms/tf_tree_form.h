#pragma once
// TTfTreeForm: the table-form window of a description with a group tree. Beside the grid a
// tree of the groups (groups inside the table, mode 1, or in a group table of their own,
// mode 2) selects the records of the chosen group: strictly, the group's own records, or
// through, with those of every group below it. Choosing the all-groups node shows every
// record.

#include "tableforms/forms/tf_wnd_form.h"

#include <QStringList>

class QLabel;
class QSplitter;
class QTreeWidgetItem;
class TDBTreeView;
class TServFilter;

class TTfTreeForm : public TTfWndForm {
    Q_OBJECT
public:
    explicit TTfTreeForm(QWidget* parent = nullptr);

    // The tree commands that this window does not offer are taken off the description's
    // toolbar before Init binds it.
    static void HideTreeItems(TTfInfo& info);
    // After Init (the group table of mode 2 already handed over): the fields of the tree.
    void InitTree();

    TDBTreeView& Tree() const { return *tree_; }
    // 1 strict selection, 0 the records of the groups below as well.
    int StrictSelection = 1;
    TField* GroupField() const { return groupField_; }
    const QStringList& GroupFields() const { return groupFields_; }
    // The tree query as it was last built.
    QString TreeQuery() const;
    // The condition the selected node gives (empty for the all-groups node).
    QString GroupCondition(QTreeWidgetItem* node) const;
    // "Обновить", "Режим отбора".
    void ReloadTree();
    void ToggleSelectionMode();
    // "По умолчанию": the selected group becomes the node the window opens on, or none.
    void SetDefaultNode();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowTree();
    bool TreeChanging(QTreeWidgetItem* next);
    void SelectGroup(QTreeWidgetItem* node);
    int StartNode() const;
    QString Comparison(const QString& code, bool byGroups) const;
    bool Fits(int fieldIndex, const QString& kind) const;

    TDBTreeView* tree_ = nullptr;
    QWidget* treePage_ = nullptr;
    QLabel* treeStatus_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStringList groupFields_;
    QStringList groupKinds_;
    TField* groupField_ = nullptr;
    bool numericGroup_ = false;
    int groupFieldSize_ = 0;
    QString keyName_, groupName_, textName_, kindName_, flagName_;
    TServFilter* selection_ = nullptr;
    bool built_ = false;
};
