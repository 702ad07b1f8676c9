#include "tableforms/forms/tf_tree_view.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QHeaderView>
#include <QSignalBlocker>

TDBTreeView::TDBTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    // A long group name widens the column and the tree scrolls sideways: no name is cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { CurrentChanged(current, previous); });
}

void TDBTreeView::BuildTree()
{
    TQuery query;
    if (DataSet) query.DatabaseName = DataSet->DatabaseName;
    query.SQL << TreeSQL;
    if (!TreeSQL.trimmed().isEmpty()) query.Open();
    const QString kept = SelectedKey();
    const QSignalBlocker blocker(this);
    setUpdatesEnabled(false);
    clear();
    entries_.clear();
    byCode_.clear();
    byNode_.clear();
    addTopLevelItem(new QTreeWidgetItem(QStringList{Caption1}));
    auto top = std::make_unique<TCodes>();
    top->Code = top->GroupCode = TopGroupText;
    top->Node = new QTreeWidgetItem(QStringList{Caption2});
    addTopLevelItem(top->Node);
    AddEntry(std::move(top));
    if (query.Active()) {
        const int columns = query.Fields().Count();
        for (; !query.Eof(); query.Next()) {
            auto entry = std::make_unique<TCodes>();
            const auto text = [&](int column) {
                return column >= 0 && column < columns ? query.Fields()[column].AsString() : QString();
            };
            entry->Code = text(KeyFieldNo);
            entry->GroupCode = text(GroupFieldNo);
            if (columns > 3 && KeyFieldNo == 0 && GroupFieldNo == 1 && TextFieldNo == 2) entry->Kind = text(3);
            entry->Node = new QTreeWidgetItem(QStringList{text(TextFieldNo)});
            // Rows come parents first (the query's order); one whose parent is unknown is a root.
            if (QTreeWidgetItem* parent = FindNode(entry->GroupCode)) parent->addChild(entry->Node);
            else addTopLevelItem(entry->Node);
            AddEntry(std::move(entry));
        }
    }
    if (QTreeWidgetItem* again = kept.isEmpty() ? nullptr : FindNode(kept)) setCurrentItem(again);
    setUpdatesEnabled(true);
}

void TDBTreeView::AddEntry(std::unique_ptr<TCodes> entry)
{
    if (!byCode_.contains(entry->Code)) byCode_.insert(entry->Code, entry->Node);
    byNode_.insert(entry->Node, entry.get());
    entries_.push_back(std::move(entry));
}

QTreeWidgetItem* TDBTreeView::FindNode(const QString& code) const { return byCode_.value(code); }

TCodes* TDBTreeView::NodeEntry(const QTreeWidgetItem* node) const { return node ? byNode_.value(node) : nullptr; }

QString TDBTreeView::SelectedKey() const
{
    const TCodes* entry = NodeEntry(currentItem());
    return entry ? entry->Code : QString();
}

int TDBTreeView::AbsoluteIndex(const QTreeWidgetItem* node) const
{
    if (!node) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TDBTreeView*>(this)); *it; ++it, ++index)
        if (*it == node) return index;
    return -1;
}

QTreeWidgetItem* TDBTreeView::NodeAt(int absoluteIndex) const
{
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TDBTreeView*>(this)); *it; ++it, ++index)
        if (index == absoluteIndex) return *it;
    return nullptr;
}

void TDBTreeView::SelectCurrent()
{
    QTreeWidgetItem* node = NodeAt(SelectedItem);
    if (!node) node = NodeAt(0);
    if (node == currentItem()) {
        if (OnChange) OnChange(node);
        return;
    }
    setCurrentItem(node);
}

QString TDBTreeView::JoinCodes(const QString& left, const QString& right) const
{
    return left + (!left.isEmpty() && !right.isEmpty() ? Separator : QString()) + right;
}

void TDBTreeView::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (reverting_) return;
    if (OnChanging && previous && !OnChanging(current)) {
        reverting_ = true;
        setCurrentItem(previous);
        reverting_ = false;
        return;
    }
    if (OnChange) OnChange(current);
}
