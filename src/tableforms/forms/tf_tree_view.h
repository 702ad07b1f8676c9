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

class TDBDataSet;

// The codes one group node was built from.
struct TCodes {
    QString Code;
    QString GroupCode;
    QString Kind;
    QTreeWidgetItem* Node = nullptr;
};

class TDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDBTreeView(QWidget* parent = nullptr);

    // The data set whose database the tree query runs on.
    TDBDataSet* DataSet = nullptr;
    QString Caption1;
    QString Caption2;
    QString Separator;
    QString TopGroupText;
    int SelectedItem = 1;
    QString TreeSQL;
    // The columns of the tree query holding a group's code, its parent's code and its text
    // (from 0); with the defaults a fourth column gives the kind.
    int KeyFieldNo = 0;
    int GroupFieldNo = 1;
    int TextFieldNo = 2;

    // Reads the tree anew from TreeSQL (the selection is kept by code where it can be).
    void BuildTree();
    QTreeWidgetItem* FindNode(const QString& code) const;
    TCodes* NodeEntry(const QTreeWidgetItem* node) const;
    const std::vector<std::unique_ptr<TCodes>>& Entries() const { return entries_; }
    QString SelectedKey() const;
    // The position of a node in the depth-first order (the all-groups node 0), -1 for none.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* NodeAt(int absoluteIndex) const;
    // Selects the node at SelectedItem and reports the change.
    void SelectCurrent();
    QString JoinCodes(const QString& left, const QString& right) const;

    // Before another node becomes current: false keeps the current one.
    std::function<bool(QTreeWidgetItem* next)> OnChanging;
    // After the current node changed.
    std::function<void(QTreeWidgetItem* node)> OnChange;

private:
    void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void AddEntry(std::unique_ptr<TCodes> entry);
    std::vector<std::unique_ptr<TCodes>> entries_;
    // The entries by code (the first of equal codes) and by node, for the lookups of a large tree.
    QHash<QString, QTreeWidgetItem*> byCode_;
    QHash<const QTreeWidgetItem*, TCodes*> byNode_;
    bool reverting_ = false;
};
