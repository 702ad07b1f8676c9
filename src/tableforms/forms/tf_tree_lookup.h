#pragma once
// TFTreeLookup: the look-up window of a description with a group tree. A tree of the groups
// beside the grid narrows the reference book to the chosen group; the user then chooses a
// record of the grid or, with the focus in the tree and the groups inside the table, the
// group's own record.

#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_groups.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidgetItem;
class TDBTreeView;
class TTfTreeFilter;

class TFTreeLookup : public TLookupForm, public TTfTreeLookupLink {
    Q_OBJECT
public:
    explicit TFTreeLookup(QWidget* parent = nullptr);
    ~TFTreeLookup() override;

    void Init(TXTable& table, TTfInfo& info, TTfCom* com) override;
    void PlaceButtons() override;
    void DoNewRecord(TDataSet& dataSet) override;
    void DoBeforePost(TDataSet& dataSet) override;
    // The grid's record, or with ChooseGroup the selected group's own record.
    void OkBtnClick() override;
    void done(int result) override;

    TDBTreeView& LookupTree() override { return *tree_; }
    TDBTreeView& Tree() const { return *tree_; }
    // "Раскрыть" / "Свернуть".
    void ExpandClick();
    void SelectGroup(QTreeWidgetItem* node);
    void ToggleSelectionMode();

    int StrictSelection = 1;
    bool ChooseGroup = false;
    TTreeTempCopy TempCopy;
    void AttachTempCargo(TTempCargo& copy) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TreeChanging(QTreeWidgetItem* next);
    void FocusMoved(QWidget* old, QWidget* now);
    int StartNode() const;
    void ReleaseTree();

    TDBTreeView* tree_ = nullptr;
    QWidget* treePanel_ = nullptr;
    QLabel* treeStatus_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QPushButton* expandBtn_ = nullptr;
    QAction* modeAction_ = nullptr;
    TTreeGroups g_;
    TTfTreeFilter* treeFilter_ = nullptr;
    bool initialFiltering_ = false;
    QString initialFilter_;
    bool released_ = false;
};
