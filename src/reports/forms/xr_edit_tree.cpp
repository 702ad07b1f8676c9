// "Структура заголовка" of the template editor.

#include "reports/forms/xr_edit_tree.h"

#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_item.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/xr_info.h"
#include "commondb/field_ids.h"
#include "tables/tbl_info.h"

#include <QDropEvent>
#include <QMimeData>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// A node carries the bare address of its item and does not own it. After an item is deleted its
// node must not be used this way until BuildTree has made the nodes anew. A null node gives null.
TXRHeaderItem* ItemOfNode(const QTreeWidgetItem* node)
{
    return node ? reinterpret_cast<TXRHeaderItem*>(node->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Looks through all levels under the item but not at the item itself, whose own mark DeleteItem
// tests first. One barred item at any depth bars the whole branch.
bool AnyBelowBarred(const TXRHeaderItem& item)
{
    if (!item.SubLevel) return false;
    for (int i = 0; i < item.SubLevel->Count(); ++i) {
        const TXRHeaderItem& child = *item.SubLevel->Items(i);
        if (child.NoDelete || AnyBelowBarred(child)) return true;
    }
    return false;
}

// Depth first, a heading before its sub-items. The root is left out, since it is not an item with
// a code or a column of its own to compare.
void CollectItems(TXRHeaderItem* item, std::vector<TXRHeaderItem*>& out)
{
    if (!item->IsRoot()) out.push_back(item);
    if (item->SubLevel)
        for (int i = 0; i < item->SubLevel->Count(); ++i) CollectItems(item->SubLevel->Items(i), out);
}

}  // namespace

// --- the tree view ---

TXRHeaderTree::TXRHeaderTree(TXRHeaderPage* page, QWidget* parent) : QTreeWidget(parent), page_(page)
{
    setObjectName(QStringLiteral("HeaderTreeView"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

// A press that fails to store does not reach the base class, so neither the selection nor a drag
// begins and the faulty item stays current. Other buttons skip this check; if they change the
// current node, ItemSelected stores the item.
void TXRHeaderTree::mousePressEvent(QMouseEvent* event)
{
    dragging_ = false;
    // The current item is stored before anything is dragged or another one is chosen.
    if (event->button() == Qt::LeftButton && !page_->StoreItem(false)) return;
    QTreeWidget::mousePressEvent(event);
}

void TXRHeaderTree::startDrag(Qt::DropActions actions)
{
    // Set before the base call, which stays inside the drag until it ends. The flag is cleared by
    // the drop or by the next press.
    dragging_ = true;
    QTreeWidget::startDrag(actions);
}

bool TXRHeaderTree::FromHere(const QDropEvent* event) const
{
    // Only the tree's own nodes move here: what another widget or program drags is refused.
    const QStringList own = model()->mimeTypes();
    // The source or the flag shows that the drag began here, and the format check shows that the
    // data is that of tree nodes.
    return (event->source() == this || dragging_) && event->mimeData() && !own.isEmpty() &&
           event->mimeData()->hasFormat(own.first());
}

void TXRHeaderTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (!FromHere(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TXRHeaderTree::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class runs first for its scrolling and drop mark. Its verdict is then replaced, so
    // that own nodes may be held over any place; whether the target takes the item is decided in
    // DropOn.
    QTreeWidget::dragMoveEvent(event);
    if (!FromHere(event) || !page_->CurrentItem()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TXRHeaderTree::dropEvent(QDropEvent* event)
{
    const bool fromHere = FromHere(event);
    dragging_ = false;
    if (!fromHere) {
        event->ignore();
        return;
    }
    // The dragged item is the page's current one, as the press that began the drag made it so; the
    // dragged data is not decoded. A drop on empty space finds no target and changes nothing.
    TXRHeaderItem* target = ItemOfNode(itemAt(event->position().toPoint()));
    TXRHeaderItem* dragged = page_->CurrentItem();
    // The view never moves nodes itself: the tree is built again from the template.
    event->setDropAction(Qt::CopyAction);
    // Reported as a copy, because after a move the view's startDrag removes the selected rows, and
    // by then those would be rows of the newly built tree.
    event->accept();
    if (dragged && target) page_->DropOn(dragged, target);
}

// --- the page ---

TXRHeaderPage::TXRHeaderPage(TXREditForm* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("HeaderPage"));
    auto* box = new QGroupBox(QStringLiteral(" Дерево заголовка "), this);
    HeaderTreeView = new TXRHeaderTree(this, box);
    HeaderTreeView->installEventFilter(this);
    auto button = [box](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), box);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    AddItemBtn = button("AddItemBtn", "Добавить элемент");
    DelItemBtn = button("DelItemBtn", "Удалить");
    AddSubItemBtn = button("AddSubItemBtn", "Добавить в подуровень");
    ItemMovUpBtn = button("ItemMovUpBtn", "Вверх");
    ItemMovDownBtn = button("ItemMovDownBtn", "Вниз");
    AllFieldsBtn = button("AllFieldsBtn", "Колонки по всем полям");
    auto* buttons = new QGridLayout;
    buttons->addWidget(AddItemBtn, 0, 0);
    buttons->addWidget(DelItemBtn, 0, 1);
    buttons->addWidget(AddSubItemBtn, 1, 0);
    auto* moves = new QHBoxLayout;
    moves->addWidget(ItemMovUpBtn);
    moves->addWidget(ItemMovDownBtn);
    buttons->addLayout(moves, 1, 1);
    buttons->addWidget(AllFieldsBtn, 2, 0, 1, 2);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(HeaderTreeView, 1);
    boxLayout->addLayout(buttons);

    ItemPages = new TXRItemPanel(editor_, this);
    ItemDefPage = ItemPages->ItemDefPage;
    ItemIDEdit = ItemPages->ItemIDEdit;
    ItemDescEdit = ItemPages->ItemDescEdit;
    // textEdited comes from typing alone, so filling the panel does not rename nodes. With no
    // current item NodeOf finds nothing, as each node holds an item.
    connect(ItemDescEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QTreeWidgetItem* node = NodeOf(current_)) node->setText(0, text);
    });

    auto* page = new QHBoxLayout(this);
    page->addWidget(box, 2);
    page->addWidget(ItemPages, 3);

    connect(HeaderTreeView, &QTreeWidget::currentItemChanged, this, &TXRHeaderPage::ItemSelected);
    connect(AddItemBtn, &QPushButton::clicked, this, &TXRHeaderPage::AddItem);
    connect(AddSubItemBtn, &QPushButton::clicked, this, &TXRHeaderPage::AddSubItem);
    connect(DelItemBtn, &QPushButton::clicked, this, &TXRHeaderPage::DeleteItem);
    connect(ItemMovUpBtn, &QPushButton::clicked, this, [this] { MoveItem(-1); });
    connect(ItemMovDownBtn, &QPushButton::clicked, this, [this] { MoveItem(1); });
    connect(AllFieldsBtn, &QPushButton::clicked, this, &TXRHeaderPage::AddAllFields);
    SourceChanged();
}

// The keys obey the buttons' enabled state, so Delete does nothing special on the root and neither
// key edits in view mode.
bool TXRHeaderPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HeaderTreeView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert && AddItemBtn->isEnabled()) {
            AddItem();
            return true;
        }
        if (key == Qt::Key_Delete && DelItemBtn->isEnabled()) {
            DeleteItem();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TXRHeaderPage::Changed()
{
    // Filling the controls is not an edit by the user.
    if (!showing_) editor_->MarkChanged();
}

// Compares addresses over the whole tree without reading the items, so null or an unknown item
// simply gives null.
QTreeWidgetItem* TXRHeaderPage::NodeOf(const TXRHeaderItem* item) const
{
    for (QTreeWidgetItemIterator it(HeaderTreeView); *it; ++it)
        if (ItemOfNode(*it) == item) return *it;
    return nullptr;
}

void TXRHeaderPage::AddNodes(QTreeWidgetItem* parent, TXRHeaderItem* item)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(HeaderTreeView);
    node->setText(0, item->Description);
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    // The root cannot be dragged but still takes drops.
    if (item->IsRoot()) node->setFlags(node->flags() & ~Qt::ItemIsDragEnabled);
    if (item->SubLevel)
        for (int i = 0; i < item->SubLevel->Count(); ++i) AddNodes(node, item->SubLevel->Items(i));
}

// Called after each change of the structure, since the nodes are not patched one by one. Clearing
// the tree changes its current node, and showing_ keeps ItemSelected from storing the panel into
// an item that may be gone. It ends on the root, so callers select their own item afterwards.
void TXRHeaderPage::BuildTree()
{
    showing_ = true;
    HeaderTreeView->clear();
    TXRInfo& info = editor_->Info;
    info.Header->Description = T(RootCaption);
    AddNodes(nullptr, info.Header);
    HeaderTreeView->expandAll();
    current_ = nullptr;
    showing_ = false;
    Select(info.Header);
}

// Makes an item current without storing the one before it, which callers have to do first if its
// edits matter. The signal is blocked because ItemSelected would store; ShowItem is called
// directly instead.
void TXRHeaderPage::Select(TXRHeaderItem* item)
{
    QTreeWidgetItem* node = NodeOf(item);
    if (!node) return;
    HeaderTreeView->setFocus();
    const QSignalBlocker block(HeaderTreeView);
    HeaderTreeView->setCurrentItem(node);
    HeaderTreeView->scrollToItem(node);
    ShowItem(ItemOfNode(node));
}

void TXRHeaderPage::ItemSelected(QTreeWidgetItem* node, QTreeWidgetItem* previous)
{
    if (showing_) return;
    // Another way of moving through the tree, such as the arrow keys, does not pass through
    // mousePressEvent, so the item is stored here too.
    if (!StoreItem(false)) {
        // The item that does not pass stays current.
        const QSignalBlocker block(HeaderTreeView);
        HeaderTreeView->setCurrentItem(previous);
        return;
    }
    ShowItem(ItemOfNode(node));
}

void TXRHeaderPage::ShowItem(TXRHeaderItem* item)
{
    showing_ = true;
    // The root counts as no item: the panel is cleared, and of the buttons set here just the
    // adding one stays enabled, which then adds at the top level.
    current_ = item && !item->IsRoot() ? item : nullptr;
    ItemPages->ShowItem(current_);
    const bool edit = !editor_->ViewOnly;
    AddItemBtn->setEnabled(edit);
    for (QPushButton* b : {DelItemBtn, AddSubItemBtn, ItemMovUpBtn, ItemMovDownBtn}) b->setEnabled(edit && current_);
    HeaderTreeView->setDragEnabled(edit);
    showing_ = false;
}

// Every command that depends on the panel's values goes through here first and stops on false.
// With nothing current, or in view mode, there is nothing to store and the result is true. The
// code is checked before the other properties.
bool TXRHeaderPage::StoreItem(bool full, bool becomesHeading)
{
    if (!current_ || editor_->ViewOnly) return true;
    const QString id = ItemIDEdit->text().trimmed();
    // Item codes are told apart by letter case too.
    auto fail = [this](const QString& message) {
        editor_->RepPage->setCurrentWidget(this);
        ItemPages->setCurrentWidget(ItemPages->ItemSpecPage);
        const int answer = GetPrompts().Message(TMsgKind::Warning, T(ErrorCaption),
                                                message + QStringLiteral("\n\n") + T(NewCodeQuestion), mbYes | mbNo, mrYes);
        if (answer == mrYes) {
            // The new code goes into the edit, not into the item, and the result is still false:
            // the user sees the code and repeats the command.
            ItemIDEdit->setText(editor_->Info.NewItemId());
            editor_->MarkChanged();
        }
        ItemIDEdit->setFocus();
        return false;
    };
    if (id.isEmpty()) return fail(T(NoHeaderItemCode));
    // An unchanged code needs no search. A changed one is compared with the items of all levels,
    // exactly: "A1" and "a1" may stand side by side.
    if (id != current_->Id) {
        std::vector<TXRHeaderItem*> all;
        CollectItems(editor_->Info.Header, all);
        for (const TXRHeaderItem* other : all)
            if (other != current_ && !other->Id.isEmpty() && other->Id == id) return fail(T(HeaderItemCodeTaken));
    }
    const QString oldId = current_->Id;
    current_->Id = id;
    if (!ItemPages->StoreInto(*current_, full, becomesHeading)) return false;
    if (QTreeWidgetItem* node = NodeOf(current_)) node->setText(0, current_->Description);
    // The totals over the item follow its new code.
    if (oldId != id) {
        Rename(oldId, id);
        Revalidate();
    }
    return true;
}

// Moves the ends of the totals from one code to another. A total over C1 to C3 becomes X to C3
// when C1 is renamed to X, and one over C1 alone has both ends changed. The spans are not checked
// here; callers run Revalidate afterwards.
void TXRHeaderPage::Rename(const QString& from, const QString& to)
{
    TXRGroups& groups = *editor_->Info.Groups;
    for (int g = 0; g < groups.Count(); ++g)
        for (const auto& line : groups.Items(g)->Lines)
            for (const auto& item : line->Items) {
                if (item->FirstColumnId == from) item->FirstColumnId = to;
                if (item->LastColumnId == from) item->LastColumnId = to;
            }
}

// Brings the totals in line with the header after its order, codes or levels have changed. The
// columns are numbered first, so that the span index is taken from the present order. Each band
// line with crossing totals gives one warning with its code.
void TXRHeaderPage::Revalidate()
{
    TXRInfo& info = editor_->Info;
    info.NumberColumns();
    const QHash<QString, int> spans = info.SpanIndex();
    for (int g = 0; g < info.Groups->Count(); ++g)
        for (const auto& line : info.Groups->Items(g)->Lines) {
            bool crossing = false;
            info.CheckTotalSpans(*line, spans, &crossing);
            if (crossing) WarningBox(T(WarningCaption), T(CrossingSpans).replace(QLatin1String("%s"), line->Id));
        }
}

// --- the commands ---

void TXRHeaderPage::AddItem()
{
    // A full check, since the user is leaving the item for a new one.
    if (!StoreItem(true)) return;
    TXRInfo& info = editor_->Info;
    // The new item joins the level of the current one, or the top level when the root is selected.
    TXRHeaderItem* item = current_ ? current_->Level->Add() : info.Header->AddChild();
    item->Id = info.NewItemId();
    info.NumberColumns();
    BuildTree();
    // BuildTree has left the root current, so the new item has to be selected before the panel can
    // edit it.
    Select(item);
    ItemPages->setCurrentWidget(ItemDefPage);
    ItemDescEdit->setFocus();
    editor_->MarkChanged();
}

void TXRHeaderPage::AddSubItem()
{
    // The store is told that the item becomes a heading, as its column is dropped below.
    if (!current_ || !StoreItem(true, true)) return;
    TXRInfo& info = editor_->Info;
    TXRHeaderItem* owner = current_;
    const QString id = info.NewItemId();
    // An item is either a column or a heading over a sub-level, so the column goes before the
    // first child comes.
    owner->DropColumn();
    TXRHeaderItem* item = owner->AddChild();
    item->Id = id;
    // The totals over the item that became a heading go on over its new sub-item.
    Rename(owner->Id, id);
    // The new sub-item is already in the header here; a total that ended at C2 now ends at its
    // sub-item, say C7, and has to be found there.
    Revalidate();
    BuildTree();
    Select(item);
    ItemPages->setCurrentWidget(ItemDefPage);
    ItemDescEdit->setFocus();
    editor_->MarkChanged();
}

void TXRHeaderPage::DeleteItem()
{
    // The panel is not stored first, as its edits go away with the item.
    TXRHeaderItem* item = current_;
    if (!item) return;
    if (item->NoDelete) return InfoBox(T(MessageCaption), T(ItemNotDeletable));
    if (AnyBelowBarred(*item)) return InfoBox(T(MessageCaption), T(SubItemNotDeletable));
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(DeleteItemQuestion), mbYes | mbNo, mrYes) != mrYes)
        return;
    // The neighbour that takes over the selection and the totals: the next one, else the previous
    // one, else the heading above. With C1, C2 and C3 on a level, deleting C1 turns a total over
    // C1 to C3 into one over C2 to C3.
    TXRHeaderItem* next = item->NextSibling();
    if (!next) next = item->PrevSibling();
    if (!next) next = item->Parent();
    // The root cannot stand in a total, so nothing is renamed when the last top-level item goes.
    if (!next->IsRoot()) Rename(item->Id, next->Id);
    TXRHeaderItem* owner = item->Parent();
    // Cleared before the item is deleted, so that nothing can store into it; the neighbour and the
    // owner were read while it still existed.
    current_ = nullptr;
    item->Level->Delete(item);
    // A level left empty goes: its owner is a column again.
    if (owner && owner->SubLevel && owner->SubLevel->Count() == 0) owner->SubLevel.reset();
    Revalidate();
    BuildTree();
    Select(next);
    editor_->MarkChanged();
}

void TXRHeaderPage::MoveItem(int step)
{
    TXRHeaderItem* item = current_;
    if (!item || !StoreItem(false)) return;
    TXRHeaderLevel* level = item->Level;
    const int from = level->IndexOf(item), to = from + step;
    // The first item cannot go up nor the last one down, and an item does not leave its level this
    // way.
    if (to < 0 || to >= level->Count()) return;
    // The item is taken out before it is put in, and the index still fits. In A, B, C, moving B
    // down has to = 2: taking B leaves A, C, and inserting at 2 gives A, C, B.
    level->InsertOwned(to, level->Take(item));
    Revalidate();
    BuildTree();
    Select(item);
    editor_->MarkChanged();
}

// The item's edits were stored by the mouse press that began the drag. MoveInto decides whether
// the target can take the item; on a refusal the tree and the change mark stay as they are.
bool TXRHeaderPage::DropOn(TXRHeaderItem* dragged, TXRHeaderItem* target)
{
    if (editor_->ViewOnly || !dragged || dragged->IsRoot() || !target) return false;
    if (!dragged->MoveInto(target)) return false;
    Revalidate();
    BuildTree();
    Select(dragged);
    editor_->MarkChanged();
    return true;
}

// To be called when the template's source changes; the constructor calls it once for the first
// state. A source without an alias counts as none.
void TXRHeaderPage::SourceChanged()
{
    const TTblInfo* source = editor_->FieldSource();
    AllFieldsBtn->setEnabled(!editor_->ViewOnly && source && !source->Alias.trimmed().isEmpty());
}

void TXRHeaderPage::AddAllFields()
{
    const TTblInfo* source = editor_->FieldSource();
    // Stored first, so that an alias just typed in the panel is among those collected below.
    if (!source || editor_->ViewOnly || !StoreItem(false)) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(AllFieldsQuestion), mbYes | mbNo, mrYes) != mrYes)
        return;
    TXRInfo& info = editor_->Info;
    std::vector<TXRHeaderItem*> all;
    CollectItems(info.Header, all);
    // A field whose name is already a column alias is skipped, so the command can be repeated:
    // with fields A, B, C and a column B, it adds A and C, and a second run adds nothing.
    QSet<QString> aliases;
    for (const TXRHeaderItem* item : all)
        if (const TXRColumn* column = item->ColumnIfAny()) aliases.insert(column->Alias.trimmed());
    TXRHeaderItem* last = nullptr;
    for (int i = 0; i < source->Fields.Count(); ++i) {
        const TTblField& field = *source->Fields.GetItem(i);
        const QString name = field.FieldName.trimmed();
        if (name.isEmpty() || aliases.contains(name)) continue;
        // Noted at once, so a name that occurs twice in the source gives one column.
        aliases.insert(name);
        // A field without a description is described by its name.
        const QString description = field.Caption.trimmed().isEmpty() ? field.FieldName : field.Caption;
        // New columns go to the top level, whatever item is current.
        TXRHeaderItem* item = info.Header->AddChild();
        item->Id = info.NewItemId();
        item->Description = description;
        item->CaptionText = description;
        TXRColumn* column = item->Column();
        if (!column) continue;
        column->Alias = name;
        column->ValueType = quint8(TblKindToValueType(field.Kind, field.SubType));
        column->Decimals = field.Decimals;
        // The column gets its value the way the field does: read from the table, computed by a
        // formula or looked up in another table. A field of another kind leaves the new column's
        // source settings as they were created.
        switch (field.ColumnKind) {
        case 0:
            column->ValueSource = 0;
            column->FieldName = field.FieldName;
            break;
        case 1:
            column->ValueSource = 1;
            column->Expression = field.Formula;
            break;
        case 2:
            column->ValueSource = 2;
            column->LookupFields = field.KeyFields;
            column->LookupTable = field.LookupTable;
            column->LookupKeyFields = field.LookupKeyFields;
            column->LookupResultField = field.LookupResult;
            break;
        default:
            break;
        }
        last = item;
    }
    // With no field added the template is unchanged, so it is neither renumbered nor marked.
    if (!last) {
        HeaderTreeView->expandItem(NodeOf(info.Header));
        return;
    }
    info.NumberColumns();
    BuildTree();
    // The last of the new columns becomes current, which also scrolls the tree to them.
    Select(last);
    editor_->MarkChanged();
}
