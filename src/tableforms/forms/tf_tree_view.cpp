/*
 * Shows a table of records, each with a code and the code of its group, as a tree, and lets the
 * user filter or regroup the records through it. BuildTree reads the rows, works out the shape on
 * plain indexes and then creates the nodes together with the entries that tie them to their codes.
 * Node pointers and codes are looked up in two hashes that have to change together with the entry
 * list. Selection passes through CurrentChanged, which can refuse it, while Click sets the data
 * set's filter. A drop inside the tree goes to OnDragDrop, by default DefaultDrop, which changes
 * the record's group and leaves it in edit.
 */
#include "tableforms/forms/tf_tree_view.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalBlocker>

#include <algorithm>

namespace {

inline constexpr char16_t CannotMove[] = u"Так нельзя !";

// The shape of the tree while it is read: every entry's parent and its place among its
// siblings, as indexes into the entry list; -1 is the level of the roots.
class TTreeShape {
public:
    explicit TTreeShape(int count) : slots_(size_t(count)) {}

    int Parent(int e) const { return slots_[size_t(e)].parent; }
    // An entry is not below itself. The climb ends because BuildTree makes no link that would
    // close a loop.
    bool IsBelow(int e, int ancestor) const
    {
        for (int p = Parent(e); p >= 0; p = Parent(p))
            if (p == ancestor) return true;
        return false;
    }
    void AppendChild(int parent, int e) { Link(parent, e, Last(parent), -1); }
    void PrependChild(int parent, int e) { Link(parent, e, -1, First(parent)); }
    void AppendRoot(int e) { Link(-1, e, rootLast_, -1); }
    void InsertRootBefore(int e, int before) { Link(-1, e, slots_[size_t(before)].prev, before); }
    // Unhooks the entry from its siblings and leaves its own children attached, so a whole branch
    // moves with it. The parent field stays stale until Link sets it, so a detached entry has to
    // be linked again at once.
    void Detach(int e)
    {
        Slot& s = slots_[size_t(e)];
        (s.prev >= 0 ? slots_[size_t(s.prev)].next : FirstRef(s.parent)) = s.next;
        (s.next >= 0 ? slots_[size_t(s.next)].prev : LastRef(s.parent)) = s.prev;
        s.prev = s.next = -1;
    }
    int First(int parent) const { return parent >= 0 ? slots_[size_t(parent)].first : rootFirst_; }
    int Next(int e) const { return slots_[size_t(e)].next; }

private:
    struct Slot {
        int parent = -1, first = -1, last = -1, prev = -1, next = -1;
    };
    int Last(int parent) const { return parent >= 0 ? slots_[size_t(parent)].last : rootLast_; }
    int& FirstRef(int parent) { return parent >= 0 ? slots_[size_t(parent)].first : rootFirst_; }
    int& LastRef(int parent) { return parent >= 0 ? slots_[size_t(parent)].last : rootLast_; }
    // The one place where links are written. A prev or next of -1 means the entry becomes the
    // first or last of its parent, and the parent's own reference is updated instead of a
    // sibling's.
    void Link(int parent, int e, int prev, int next)
    {
        Slot& s = slots_[size_t(e)];
        s.parent = parent;
        s.prev = prev;
        s.next = next;
        (prev >= 0 ? slots_[size_t(prev)].next : FirstRef(parent)) = e;
        (next >= 0 ? slots_[size_t(next)].prev : LastRef(parent)) = e;
    }
    std::vector<Slot> slots_;
    int rootFirst_ = -1, rootLast_ = -1;
};

struct TTreeRow {
    QString code, group, text, kind;
};

// The data set has the fields the tree's field numbers name.
bool HasTreeFields(const TDataSet& dataSet, int key, int group, int text)
{
    return std::max({key, group, text}) < dataSet.Fields().Count() && std::min({key, group, text}) >= 0;
}

}  // namespace

TDBTreeView::TDBTreeView(QWidget* parent) : QTreeWidget(parent)
{
    // From here the view is set up so that drag and drop and text editing end in this class's own
    // handlers; OnDragDrop can be replaced by the owner of the tree.
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    // A long group name widens the column and the tree scrolls sideways: no name is cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SetReadOnly(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    OnDragDrop = [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { DefaultDrop(dragged, target); };
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { CurrentChanged(current, previous); });
    connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
}

void TDBTreeView::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

// Entries hold raw pointers to nodes that clear() deletes, so the list and both hashes are emptied
// along with them.
void TDBTreeView::Clear()
{
    clear();
    entries_.clear();
    byCode_.clear();
    byNode_.clear();
}

void TDBTreeView::BuildTree()
{
    // The rows first: the query's, or those of the data set itself.
    TQuery query;
    // The query runs on the same database as the data set it stands for.
    if (DataSet) query.DatabaseName = DataSet->DatabaseName;
    auto* ownQuery = dynamic_cast<TQuery*>(DataSet);
    QString text = TreeSQL;
    // TreeSQL wins when it is not blank. Otherwise a TTable gets a generated SELECT over its three
    // tree fields, and a TQuery is walked directly further down.
    if (text.trimmed().isEmpty()) {
        if (auto* table = dynamic_cast<TTable*>(DataSet); table && HasTreeFields(*table, KeyFieldNo, GroupFieldNo, TextFieldNo)) {
            auto name = [table](int no) { return table->Fields()[no].FieldName(); };
            text = QStringLiteral("SELECT ") + name(KeyFieldNo) + QStringLiteral(", ") + name(GroupFieldNo) +
                   QStringLiteral(", ") + name(TextFieldNo) + QStringLiteral(" FROM ") + table->TableName +
                   QStringLiteral(" ORDER BY ") + name(GroupFieldNo);
        }
    }
    std::vector<TTreeRow> rows;
    if (!text.trimmed().isEmpty()) {
        query.SQL << text;
        query.Open();
        const int columns = query.Fields().Count();
        // A fourth column is taken as the kind just when the key, group and text stand in columns
        // 0, 1 and 2; with any other layout column 3 may already have another role, and the kind
        // stays empty.
        const bool plain = QueryKeyColumn == 0 && QueryGroupColumn == 1 && QueryTextColumn == 2;
        for (; !query.Eof(); query.Next()) {
            const TFields& f = query.Fields();
            // A column number outside the result gives an empty text instead of an access past the
            // fields.
            const auto text = [&](int column) { return column >= 0 && column < columns ? f[column].AsString() : QString(); };
            rows.push_back({text(QueryKeyColumn), text(QueryGroupColumn), text(QueryTextColumn),
                            plain && columns > 3 ? f[3].AsString() : QString()});
        }
        query.Close();
    } else if (DataSet) {
        if (!DataSet->Active()) DataSet->Open();
        if (ownQuery && HasTreeFields(*DataSet, KeyFieldNo, GroupFieldNo, TextFieldNo)) {
            DataSet->DisableControls();
            // Turns the controls back on even when a read throws, so that the bound widgets don't
            // stay frozen.
            struct Enable {
                TDataSet* d;
                ~Enable() { d->EnableControls(); }
            } enable{DataSet};
            const TFields& f = DataSet->Fields();
            for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
                rows.push_back({f[KeyFieldNo].AsString(), f[GroupFieldNo].AsString(), f[TextFieldNo].AsString(), {}});
        }
    }

    // The shape: each row under the first entry of its group code read before it (the
    // by-groups node when there is none); then, from the last entry back, each moves under the
    // first entry of its group code read after it, or becomes a root when there is none at all.
    // A move that would put a node below itself is not made, so a cycle stays as first read.
    const int count = int(rows.size()) + 1;
    // Entry 0 is the by-groups node and entry e is rows[e - 1]; the same numbers index entries_
    // later.
    TTreeShape shape(count);
    QHash<QString, int> first;
    first.reserve(count);
    first.insert(TopGroupText, 0);
    shape.AppendRoot(0);
    for (int e = 1; e < count; ++e) {
        const TTreeRow& row = rows[size_t(e - 1)];
        // The parent is looked up before the row's own code is registered, so a row that names
        // itself as its group doesn't become its own parent. Until a matching group has been read,
        // the row waits under entry 0.
        shape.AppendChild(first.value(row.group, 0), e);
        // With duplicate codes the earliest entry keeps the code, and children go to that one.
        first.insert(row.code, first.value(row.code, e));
    }
    int lastRoot = -1;
    auto groupOf = [&rows, this](int e) -> const QString& { return e == 0 ? TopGroupText : rows[size_t(e - 1)].group; };
    // Example: row 1 is B in group A, row 2 is A in the top group. The first pass leaves both
    // under entry 0, since A is unknown when B is read. Here e = 2 is already in place, and e = 1
    // moves under entry 2. If instead A names B and B names A, the first pass puts B under A, and
    // the test below then refuses to move A under B.
    for (int e = count - 1; e >= 0; --e) {
        const int parent = first.value(groupOf(e), -1);
        // Covers entry 0, which belongs to its own code and so stays a root, and rows that are
        // their own group.
        if (parent == e) continue;
        if (parent < 0) {
            shape.Detach(e);
            if (lastRoot < 0) shape.AppendRoot(e);
            else shape.InsertRootBefore(e, lastRoot);
            // Going backwards and inserting before the previous find keeps these roots in the
            // order they were read, after entry 0.
            lastRoot = e;
        } else if (!shape.IsBelow(e, parent) && !shape.IsBelow(parent, e)) {
            shape.Detach(e);
            // Prepending while going backwards keeps the order read: the rows moved here came
            // before their parent, and the children it already has came after it.
            shape.PrependChild(parent, e);
        }
    }

    // Taken before Clear, which destroys the current node. The rows have been read by now, so a
    // failing query leaves the old tree standing.
    const QString kept = SelectedKey();
    // Rebuilding must not look like the user changing the selection: with signals blocked,
    // OnChanging and OnChange are not called, not even for the node selected again below.
    const QSignalBlocker blocker(this);
    setUpdatesEnabled(false);
    Clear();
    entries_.reserve(size_t(count));
    byCode_.reserve(count);
    byNode_.reserve(count);
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                Qt::ItemIsDropEnabled;
    // This node gets no entry, so NodeEntry returns null for it and SelectedKey returns an empty
    // text.
    auto allGroups = new QTreeWidgetItem(QStringList{Caption1});
    allGroups->setFlags(flags);
    for (int e = 0; e < count; ++e) {
        auto entry = std::make_unique<TCodes>();
        if (e == 0) {
            entry->Code = entry->GroupCode = TopGroupText;
            entry->Node = new QTreeWidgetItem(QStringList{Caption2});
        } else {
            TTreeRow& row = rows[size_t(e - 1)];
            // The strings can be moved out because the shape is finished and no longer reads the
            // rows.
            entry->Code = std::move(row.code);
            entry->GroupCode = std::move(row.group);
            entry->Kind = std::move(row.kind);
            entry->Node = new QTreeWidgetItem(QStringList{row.text});
        }
        entry->Node->setFlags(flags);
        AddEntry(std::move(entry));
    }
    // The nodes are put together off the view, then hung into it at once.
    for (int e = 0; e < count; ++e) {
        QList<QTreeWidgetItem*> children;
        for (int c = shape.First(e); c >= 0; c = shape.Next(c)) children << entries_[size_t(c)]->Node;
        if (!children.isEmpty()) entries_[size_t(e)]->Node->addChildren(children);
    }
    QList<QTreeWidgetItem*> roots{allGroups};
    for (int r = shape.First(-1); r >= 0; r = shape.Next(r)) roots << entries_[size_t(r)]->Node;
    insertTopLevelItems(0, roots);

    // With duplicate codes the first node of the code is selected, which may differ from the one
    // selected before. If the code is gone, no node is selected here.
    if (QTreeWidgetItem* again = kept.isEmpty() ? nullptr : FindNode(kept)) {
        for (QTreeWidgetItem* up = again->parent(); up; up = up->parent()) up->setExpanded(true);
        setCurrentItem(again);
    }
    setUpdatesEnabled(true);
}

// Takes ownership of the entry. The returned pointer survives growth of the list, since the list
// moves the unique_ptr and not the object. A code already present keeps pointing at its earlier
// node.
TCodes* TDBTreeView::AddEntry(std::unique_ptr<TCodes> entry)
{
    TCodes* added = entry.get();
    if (!byCode_.contains(entry->Code)) byCode_.insert(entry->Code, entry->Node);
    if (entry->Node) byNode_.insert(entry->Node, added);
    entries_.push_back(std::move(entry));
    return added;
}

void TDBTreeView::RemoveEntry(TCodes* entry)
{
    const auto at = std::find_if(entries_.begin(), entries_.end(), [entry](const auto& e) { return e.get() == entry; });
    if (at == entries_.end()) return;
    // The code is copied and the first-node test made before erase, which destroys the entry. The
    // tree node itself is not deleted here.
    const QString code = entry->Code;
    byNode_.remove(entry->Node);
    const bool wasFirst = byCode_.value(code) == entry->Node;
    entries_.erase(at);
    if (!wasFirst) return;
    // The next entry of the same code, if any, is the one found by it now.
    byCode_.remove(code);
    for (const auto& e : entries_)
        if (e->Code == code) {
            byCode_.insert(code, e->Node);
            break;
        }
}

QTreeWidgetItem* TDBTreeView::FindNode(const QString& code) const { return byCode_.value(code); }

TCodes* TDBTreeView::NodeEntry(const QTreeWidgetItem* node) const { return node ? byNode_.value(node) : nullptr; }

QString TDBTreeView::SelectedKey() const
{
    const TCodes* entry = NodeEntry(currentItem());
    return entry ? entry->Code : QString();
}

// Counts depth first from 0, children of collapsed nodes included. After BuildTree the all-groups
// node is 0 and the by-groups node 1. NodeAt is the inverse and counts the same way.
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
    if (absoluteIndex < 0) return nullptr;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<TDBTreeView*>(this)); *it; ++it, ++index)
        if (index == absoluteIndex) return *it;
    return nullptr;
}

// Falls back to the first node when SelectedItem names none. Setting the node that is already
// current sends no signal, so OnChange is called by hand in that case; otherwise CurrentChanged
// calls it, unless OnChanging refuses.
void TDBTreeView::SelectCurrent()
{
    QTreeWidgetItem* node = NodeAt(SelectedItem);
    if (!node) node = NodeAt(0);
    if (node == currentItem()) {
        if (OnChange) OnChange(node);
    } else {
        setCurrentItem(node);
    }
    Click();
}

QString TDBTreeView::FullPath() const
{
    if (!DataSet || !DataSet->Active() || !HasTreeFields(*DataSet, KeyFieldNo, GroupFieldNo, TextFieldNo)) return {};
    const TFields& f = DataSet->Fields();
    const QString code = f[KeyFieldNo].AsString();
    if (code == TopGroupText) return {};
    const QString group = f[GroupFieldNo].AsString();
    if (group == TopGroupText) return code;
    QString path = code;
    // Climbs from the record's group to the root, putting each code in front. Record 3 in group 2,
    // itself in group 1, goes from "3" to "2/3" to "1/2/3" if Separator is "/". A group not found
    // in the tree leaves the bare code.
    for (QTreeWidgetItem* node = FindNode(group); node; node = node->parent())
        if (const TCodes* entry = NodeEntry(node); entry && entry->Code != TopGroupText)
            path = JoinCodes(entry->Code, path);
    return path;
}

QString TDBTreeView::JoinCodes(const QString& left, const QString& right) const
{
    return left + (!left.isEmpty() && !right.isEmpty() ? Separator : QString()) + right;
}

void TDBTreeView::Click()
{
    try {
        if (QTreeWidgetItem* node = currentItem();
            AutoFilter && node && DataSet && HasTreeFields(*DataSet, KeyFieldNo, GroupFieldNo, TextFieldNo)) {
            const QString text = node->text(0);
            if (text == Caption1) {
                DataSet->SetFiltered(false);
            } else if (const TCodes* entry = NodeEntry(node)) {
                // The code is quoted because it becomes a literal in the filter expression.
                DataSet->SetFilter(DataSet->Fields()[GroupFieldNo].FieldName() + u'=' + QuotedStr(entry->Code));
                DataSet->SetFiltered(true);
            }
            // With AutoFilter on, text editing is open on the two caption nodes and closed on the
            // others.
            SetReadOnly(text != Caption1 && text != Caption2);
        }
        // Roots the user renamed are still told by their captions.
        if (QTreeWidgetItem* all = topLevelItem(0)) Caption1 = all->text(0);
        if (QTreeWidgetItem* byGroups = topLevelItem(1)) Caption2 = byGroups->text(0);
        // Runs after the filter is set, so the handler sees the data set already narrowed.
        if (OnClick) OnClick();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TDBTreeView::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (reverting_) return;
    // Without a previous node there is nothing to go back to, so the first selection is not put to
    // OnChanging.
    if (OnChanging && previous && !OnChanging(current)) {
        // setCurrentItem below sends the same signal again; the flag stops that call from asking
        // OnChanging a second time or reporting a change that was undone.
        reverting_ = true;
        setCurrentItem(previous);
        reverting_ = false;
        return;
    }
    if (OnChange) OnChange(current);
}

bool TDBTreeView::IsBelow(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent())
        if (up == ancestor) return true;
    return false;
}

void TDBTreeView::DefaultDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!target || !dragged || target == dragged) return;
    // A node hung under its own descendant would cut the branch off from the tree.
    if (IsBelow(target, dragged)) {
        GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), QString::fromUtf16(CannotMove), mbOK, mrOk);
        return;
    }
    const TCodes* entry = NodeEntry(dragged);
    const TCodes* to = NodeEntry(target);
    if (!DataSet || !entry || !HasTreeFields(*DataSet, KeyFieldNo, GroupFieldNo, TextFieldNo)) return;
    DataSet->DisableControls();
    const bool filtered = DataSet->Filtered();
    // Puts the filter back before the controls are enabled. The catch is needed because an
    // exception leaving a destructor ends the program.
    struct Restore {
        TDataSet* d;
        bool filtered;
        ~Restore()
        {
            try {
                if (d->Filtered() != filtered) d->SetFiltered(filtered);
            } catch (...) {
            }
            d->EnableControls();
        }
    } restore{DataSet, filtered};
    // The filter may hide the dragged record, for instance when Click has narrowed the data set to
    // another group, and Locate would then miss it.
    if (filtered) DataSet->SetFiltered(false);
    // The record is found before the node moves, so a failed search leaves the tree as it was.
    if (!LocateByFieldNo(*DataSet, KeyFieldNo, entry->Code)) return;
    QTreeWidgetItem* from = dragged->parent();
    (from ? from->takeChild(from->indexOfChild(dragged)) : takeTopLevelItem(indexOfTopLevelItem(dragged)));
    target->addChild(dragged);
    setCurrentItem(dragged);
    DataSet->Edit();
    // The record stays in edit: its owner posts it.
    DataSet->Fields()[GroupFieldNo].SetAsString(to ? to->Code : TopGroupText);
}

void TDBTreeView::mousePressEvent(QMouseEvent* event)
{
    // A drag that ended outside the tree never reached dropEvent and left the flag set; the next
    // press clears it.
    dragging_ = false;
    QTreeWidget::mousePressEvent(event);
}

bool TDBTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A click on the selected node edits its text a moment later, when no double click came.
    // A tree that lost the focus in that moment (the user went to another window, a dialog
    // opened) edits nothing: the editor would take the focus back and bring the tree's
    // window over the one the user works in. Done with, then: nothing is left to edit.
    if (inTimer_ && trigger == AllEditTriggers && !event && !hasFocus()) return true;
    return QTreeWidget::edit(index, trigger, event);
}

void TDBTreeView::timerEvent(QTimerEvent* event)
{
    // Lets edit() tell the view's delayed edit, started from this timer, from an edit asked for
    // directly.
    inTimer_ = true;
    QTreeWidget::timerEvent(event);
    inTimer_ = false;
}

void TDBTreeView::startDrag(Qt::DropActions)
{
    if (!currentItem()) return;
    dragging_ = true;
    // Not the item view's own drag: a drop re-parents the row, it never removes the node.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // The format alone marks the drag and the data is empty; dropEvent takes the current node as
    // the dragged one, so the selection must not change while dragging.
    mime->setData(NodeMimeType(), QByteArray());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void TDBTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TDBTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class does the scrolling and the drop indicator, but may refuse the position;
    // accepting afterwards overrides that.
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// The base handler is not called, because it would move or insert items by itself. The target is
// null when the drop lands on empty space: DefaultDrop ignores that, and an OnForeignDrop handler
// has to expect it.
void TDBTreeView::dropEvent(QDropEvent* event)
{
    const bool fromHere = (event->source() == this || dragging_) && event->mimeData() &&
                          event->mimeData()->hasFormat(NodeMimeType());
    dragging_ = false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    try {
        if (!fromHere) {
            if (OnForeignDrop && event->mimeData()) OnForeignDrop(target, *event->mimeData());
            return;
        }
        if (OnDragDrop) OnDragDrop(currentItem(), target);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Needs a valid field number, as fields are indexed without a check here; DefaultDrop tests it
// with HasTreeFields first. On success the data set stands on the record found.
bool LocateByFieldNo(TDataSet& dataSet, int fieldNo, const QString& code)
{
    return dataSet.Locate(dataSet.Fields()[fieldNo].FieldName(), Variant(code));
}
