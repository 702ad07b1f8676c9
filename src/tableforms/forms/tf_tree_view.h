#pragma once
// TDBTreeView: the groups of a table shown as a tree under two fixed roots, the all-groups
// node and the by-groups node. Every row of the tree query (own code, parent code, text and
// an optional kind) gives one node and one entry; a node hangs under the node of the first
// entry whose code is the row's parent code, or stands as a root of its own. The owner
// prepares the query, builds the tree and reacts to the selection.

#include <QHash>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class TDataSet;
class TDBDataSet;

// The codes one group node was built from.
struct TCodes {
    QString Code;
    QString GroupCode;
    QString Kind;
    QTreeWidgetItem* Node = nullptr;
};

// How a tree's owner selects a group's records; the tree keeps it for its owner.
enum TSelectionMode { smStrict, smTotal };

class TDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDBTreeView(QWidget* parent = nullptr);

    // The data set whose fields KeyFieldNo, GroupFieldNo and TextFieldNo index, and on whose
    // database the tree query runs.
    TDBDataSet* DataSet = nullptr;
    QString Caption1;
    QString Caption2;
    QString Separator;
    int KeyFieldNo = 0;
    int GroupFieldNo = 1;
    int TextFieldNo = 2;
    QString TopGroupText;
    int SelectedItem = 1;
    // Click filters the data set by the selected group and lets only the roots be renamed.
    bool AutoFilter = true;
    TSelectionMode SelectionMode = smTotal;
    QString TreeSQL;
    // The columns of TreeSQL holding a group's code, its parent's code and its text (from 0);
    // with these defaults a fourth column gives the kind.
    int QueryKeyColumn = 0;
    int QueryGroupColumn = 1;
    int QueryTextColumn = 2;

    // Reads the tree anew from TreeSQL, or from the data set when there is none (the
    // selection is kept by code where it can be). Errors of the query propagate.
    void BuildTree();
    // The node of the first entry with exactly that code, or null.
    QTreeWidgetItem* FindNode(const QString& code) const;
    TCodes* NodeEntry(const QTreeWidgetItem* node) const;
    const std::vector<std::unique_ptr<TCodes>>& Entries() const { return entries_; }
    // Between two builds an owner adds the entry of a node it added, or frees the entry of a
    // node it removes (the node itself stays the caller's).
    TCodes* AddEntry(std::unique_ptr<TCodes> entry);
    void RemoveEntry(TCodes* entry);
    QString SelectedKey() const;
    // The position of a node in the depth-first order (the all-groups node 0), -1 for none.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* NodeAt(int absoluteIndex) const;
    // Selects the node at SelectedItem, reports the change and runs Click.
    void SelectCurrent();
    // The path of codes from the top group down to the data set's current record.
    QString FullPath() const;
    QString JoinCodes(const QString& left, const QString& right) const;
    // The click processing of the control; its owner's OnClick comes last. An error inside is
    // shown once (an abort stays silent) and goes no further.
    void DoClick() { Click(); }
    // Node texts cannot be edited while set.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

    // Before another node becomes current: false keeps the current one.
    std::function<bool(QTreeWidgetItem* next)> OnChanging;
    // After the current node changed.
    std::function<void(QTreeWidgetItem* node)> OnChange;
    std::function<void()> OnClick;
    // A node of this tree dropped on another; the default re-parents the dragged group's row.
    std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> OnDragDrop;
    void DefaultDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // Something else dropped on a node (or on no node): a row of a grid, say.
    std::function<void(QTreeWidgetItem* target, const QMimeData& data)> OnForeignDrop;
    // The data a drag of one of the tree's nodes carries (the node is the selected one).
    static QString NodeMimeType() { return QStringLiteral("application/x-tramin-tree-node"); }
    // Whether `node` lies somewhere below `ancestor`.
    static bool IsBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Click();
    void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void Clear();
    std::vector<std::unique_ptr<TCodes>> entries_;
    // The entries by code (the first of equal codes) and by node, for the lookups of a large tree.
    QHash<QString, QTreeWidgetItem*> byCode_;
    QHash<const QTreeWidgetItem*, TCodes*> byNode_;
    bool reverting_ = false;
    bool readOnly_ = true;
    // A drag of a node of this tree is under way (until it is dropped or the next press).
    bool dragging_ = false;
    // The view's timers run: the delayed edit of a click on the selected node comes from one.
    bool inTimer_ = false;
};

// Makes the first record of the data set whose field number `fieldNo` holds exactly the code
// current; false when there is none.
bool LocateByFieldNo(TDataSet& dataSet, int fieldNo, const QString& code);
