/*
 * Shows a list of labelled formulas in a three-column tree and edits them in place. Tree row i and
 * list_[i] stand for the same formula, so operations change both and then call Changed to tell the
 * owner. A new formula is the exception: NewFormula adds a row alone and opens its label editor,
 * the delegate's closeEditor signal leads to LabelEdited, and FinishNew runs the formula dialog
 * and settles the place in the list, or drops the row. Selection decides what is edited, moved or
 * copied, focus where something is inserted. While editing_ is set, other operations that change
 * the list are refused.
 */
#include "screenforms/forms/doc_fmls.h"

#include "common/free_name.h"
#include "common/message_boxes.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "screenforms/forms/doc_fml_clipboard.h"
#include "screenforms/forms/doc_fmls_messages.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/word_prt_messages.h"
#include "screenforms/wiz_messages.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace L = DocFmlsText;

namespace {

// Role on column 0 holding the row's state: 0 for a row with a formula in the list, 1 for a new
// one at the end, 2 for a new one placed before or after the focused row.
constexpr int kMarker = Qt::UserRole;

// The item at `from` put at `to`, the others keeping their order.
void MoveItem(TTList<TPrtItem>& list, int from, int to)
{
    // At most one loop runs. From 4 to 1, A B C D E becomes A E B C D through the exchanges 4-3,
    // 3-2 and 2-1.
    for (; from < to; ++from) list.Exchange(from, from + 1);
    for (; from > to; --from) list.Exchange(from, from - 1);
}

}  // namespace

// The label editor: opens with the proposed label of a new row, and hands the typed label to
// the dialog instead of writing it into the row.
class TDocFmls::TLabelDelegate final : public QStyledItemDelegate {
public:
    explicit TLabelDelegate(TDocFmls& owner) : QStyledItemDelegate(&owner), owner_(owner) {}

    // Text the next editor opens with in place of the row's own; empty means the row's text is
    // used.
    QString Proposed;
    QString Typed;
    // Stays false when the editor closes without a commit, as on Escape, which is how a cancelled
    // edit is told from an accepted one.
    bool Committed = false;
    int Row = -1;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only labels are edited in the row; the formula and description columns get no editor.
        if (index.column() != 0) return nullptr;
        // Qt declares this override const, yet the state of the edit has to be kept here until
        // closeEditor.
        auto* self = const_cast<TLabelDelegate*>(this);
        self->Committed = false;
        self->Row = index.row();
        owner_.editing_ = true;
        owner_.UpdateButtons();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return QStyledItemDelegate::setEditorData(editor, index);
        // setText empties the undo buffer; the caret goes to the end.
        line->setText(Proposed.isEmpty() ? index.data().toString() : Proposed);
        line->deselect();
        line->end(false);
    }
    // Nothing is written to the model, so a label refused later needs no undo in the row.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        auto* self = const_cast<TLabelDelegate*>(this);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) self->Typed = line->text();
        self->Committed = true;
    }

private:
    TDocFmls& owner_;
};

// The list is held by reference and the sets by pointer, so both must outlive the dialog.
TDocFmls::TDocFmls(TTList<TPrtItem>& list, const TEvIdsList* sets, std::function<void()> modified, QWidget* owner)
    : QDialog(owner), list_(list), sets_(sets), modified_(std::move(modified))
{
    setWindowTitle(T(L::Caption));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(T(L::ListLabel), this);
    column->addWidget(label);
    lvFmls = new QTreeWidget(this);
    lvFmls->setObjectName(QStringLiteral("lvFmls"));
    label->setBuddy(lvFmls);
    lvFmls->setColumnCount(3);
    lvFmls->setHeaderLabels({T(L::ColLabel), T(L::ColFormula), T(L::ColDescr)});
    lvFmls->setColumnWidth(0, 95);
    lvFmls->setColumnWidth(1, 200);
    lvFmls->setColumnWidth(2, 230);
    lvFmls->setRootIsDecorated(false);
    // Sorting would break the match between row numbers and indexes in list_.
    lvFmls->setSortingEnabled(false);
    lvFmls->header()->setSectionsClickable(false);
    lvFmls->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lvFmls->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* delegate = new TLabelDelegate(*this);
    lvFmls->setItemDelegate(delegate);
    column->addWidget(lvFmls, 1);

    auto* bar = new QHBoxLayout;
    auto tool = [this](QStyle::StandardPixmap icon, const char16_t* hint) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(T(hint));
        b->setAccessibleName(T(hint));
        b->setAutoRaise(true);
        return b;
    };
    sbUp = tool(QStyle::SP_ArrowUp, L::Up);
    sbDown = tool(QStyle::SP_ArrowDown, L::Down);
    bar->addWidget(sbUp);
    bar->addWidget(sbDown);
    bar->addStretch();
    bClose = new QPushButton(T(L::Close), this);
    bNew = new QPushButton(T(L::New), this);
    bEdit = new QPushButton(T(L::Edit), this);
    bEditLabel = new QPushButton(T(L::EditLabel), this);
    bDelete = new QPushButton(T(L::Delete), this);
    for (QPushButton* b : {bClose, bNew, bEdit, bEditLabel, bDelete}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bSave = tool(QStyle::SP_DialogSaveButton, L::SaveHint);
    bar->addWidget(bSave);
    column->addLayout(bar);

    pmFmls = new QMenu(this);
    auto item = [this](const char16_t* text, const QKeySequence& key, auto handler) {
        QAction* a = pmFmls->addAction(T(text));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Limits the shortcut to the tree itself, so that Delete pressed inside an open label
            // editor still removes a character.
            a->setShortcutContext(Qt::WidgetShortcut);
            lvFmls->addAction(a);
        }
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    miAddEnd = item(L::AddAtEnd, {}, [this] { NewFormula(AtEnd); });
    miInsBefore = item(L::InsertBefore, {}, [this] { NewFormula(Before); });
    miInsAfter = item(L::InsertAfter, {}, [this] { NewFormula(After); });
    miEdit = item(L::Edit, {}, [this] { EditFormula(); });
    miEditLabel = item(L::EditLabel, {}, [this] { EditLabel(); });
    miDelete = item(L::Delete, QKeySequence(Qt::Key_Delete), [this] { DeleteFormula(); });
    miNewFromCurrent = item(L::NewFromCurrent, {}, [this] { NewFromCurrent(); });
    pmFmls->addSeparator();
    miCopy = item(L::Copy, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { CopyFormula(); });
    miPaste = item(L::Paste, QKeySequence(Qt::SHIFT | Qt::Key_Insert), [this] { PasteFormula(); });
    pmFmls->addSeparator();
    miUp = item(L::Up, {}, [this] { Move(-1); });
    miDown = item(L::Down, {}, [this] { Move(1); });

    // The clipboard may have changed since the last refresh, so Paste is judged anew on each
    // opening.
    connect(pmFmls, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    connect(lvFmls, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmFmls->popup(lvFmls->viewport()->mapToGlobal(at)); });
    connect(lvFmls, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Move selects a row of its own and refreshes the buttons afterwards. For other changes, a
        // new selection lifts the block left by a refused label.
        if (moving_ || closing_) return;
        failedEdit_ = false;
        UpdateButtons();
    });
    connect(lvFmls, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        if (row && row->isSelected() && !editing_) EditFormula();
    });
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this, delegate] {
        // Copied now because the delegate's fields are reset before the deferred call runs, and an
        // old proposal must not show up in the next edit.
        const int row = delegate->Row;
        const QString typed = delegate->Typed;
        const bool accepted = delegate->Committed;
        delegate->Proposed.clear();
        delegate->Committed = false;
        // After the view has let the editor go: the answer may remove the row or open dialogs.
        QTimer::singleShot(0, this, [this, row, typed, accepted] { LabelEdited(row, typed, accepted); });
    });
    connect(sbUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(sbDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bNew, &QPushButton::clicked, this, [this] { NewFormula(Ask); });
    connect(bEdit, &QPushButton::clicked, this, [this] { EditFormula(); });
    connect(bEditLabel, &QPushButton::clicked, this, [this] { EditLabel(); });
    connect(bDelete, &QPushButton::clicked, this, [this] { DeleteFormula(); });
    connect(bSave, &QToolButton::clicked, this, [this] { SaveToFile(); });

    // Has to follow the creation of the buttons and menu actions, which UpdateButtons reads and
    // sets.
    Fill();
    resize(600, 340);
}

TDocFmls::~TDocFmls() { closing_ = true; }

void TDocFmls::Fill()
{
    lvFmls->clear();
    for (int i = 0; i < list_.Count(); ++i) AddRow(i, *list_[i], 0);
    // NoUpdate gives the first row the focus without selecting it: inserting beside it is
    // possible, while editing and deleting wait for a selection.
    if (lvFmls->topLevelItemCount() > 0) lvFmls->setCurrentItem(lvFmls->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    UpdateButtons();
}

QTreeWidgetItem* TDocFmls::AddRow(int index, const TPrtItem& item, int marker)
{
    auto* row = new QTreeWidgetItem({item.Label, item.Formula, item.Descr});
    // Tree items are not editable by default, and editItem would open nothing.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(0, kMarker, marker);
    lvFmls->insertTopLevelItem(index, row);
    return row;
}

int TDocFmls::SelectedRow() const
{
    const QList<QTreeWidgetItem*> chosen = lvFmls->selectedItems();
    return chosen.isEmpty() ? -1 : lvFmls->indexOfTopLevelItem(chosen.first());
}

int TDocFmls::FocusedRow() const
{
    QTreeWidgetItem* row = lvFmls->currentItem();
    return row ? lvFmls->indexOfTopLevelItem(row) : -1;
}

void TDocFmls::Focus(int row)
{
    if (row < 0 || row >= lvFmls->topLevelItemCount()) return;
    lvFmls->setCurrentItem(lvFmls->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvFmls->scrollToItem(lvFmls->topLevelItem(row));
}

bool TDocFmls::Taken(const QString& label, int skipRow) const
{
    // The label must come in upper case, as only the row's text is converted. skipRow lets a row
    // keep its own label.
    for (int i = 0; i < lvFmls->topLevelItemCount(); ++i)
        if (i != skipRow && lvFmls->topLevelItem(i)->text(0).toUpper() == label) return true;
    return false;
}

QString TDocFmls::FreeLabel(const TTList<TPrtItem>& list, const QString& base)
{
    return NextFreeName([&list](int i) { return list[i]->Label.toUpper(); }, list.Count(), base.toUpper());
}

void TDocFmls::Changed()
{
    if (modified_) modified_();
}

// Returns with the label editor open; the list gets no entry until LabelEdited and FinishNew have
// run.
void TDocFmls::NewFormula(Placement where)
{
    if (editing_) return;
    const int focused = FocusedRow();
    const int rows = lvFmls->topLevelItemCount();
    if (where == Ask) {
        where = AtEnd;
        if (rows > 0 && focused >= 0) {
            TAskChoiceArgs args;
            args.caption = T(L::NewFormula);
            args.groupCaption = T(L::PlaceGroup);
            // The order has to follow Placement, since the answer 0, 1 or 2 is cast to it; a
            // negative answer cancels.
            args.items = {T(L::PlaceEnd), T(L::PlaceBefore), T(L::PlaceAfter)};
            const int answer = GetPrompts().AskChoice(args);
            if (answer < 0) return;
            where = Placement(answer);
        }
    }
    if (where != AtEnd && focused < 0) where = AtEnd;
    // With five rows and row 2 focused, the index is 5 at the end, 2 before and 3 after.
    const int index = where == AtEnd ? rows : where == Before ? focused : focused + 1;
    QTreeWidgetItem* row = AddRow(index, TPrtItem({}, {}, {}, {}), where == AtEnd ? 1 : 2);
    Focus(index);
    // Set before editItem, which makes the delegate fill its editor at once.
    static_cast<TLabelDelegate*>(lvFmls->itemDelegate())->Proposed = FreeLabel(list_, T(L::BaseLabel));
    lvFmls->setFocus();
    lvFmls->editItem(row, 0);
}

void TDocFmls::EditLabel()
{
    const int row = SelectedRow();
    if (editing_ || row < 0) return;
    lvFmls->setFocus();
    lvFmls->setCurrentItem(lvFmls->topLevelItem(row), 0);
    lvFmls->editItem(lvFmls->topLevelItem(row), 0);
}

// Runs from the event loop after the editor has closed, with the row number noted when it opened.
void TDocFmls::LabelEdited(int row, const QString& text, bool accepted)
{
    editing_ = false;
    QTreeWidgetItem* item = lvFmls->topLevelItem(row);
    if (!item) return UpdateButtons();
    const bool isNew = item->data(0, kMarker).toInt() != 0;
    const QString label = text.trimmed().toUpper();
    // A cancelled or blank label leaves an existing row as it was and removes a new one, which has
    // no formula behind it.
    if (!accepted || label.isEmpty()) {
        if (isNew) delete item;
        return UpdateButtons();
    }
    if (Taken(label, row)) {
        // Deleted before the flag is set, since a selection change caused by the deletion clears
        // failedEdit_.
        if (isNew) delete item;
        // Keeps editing and deleting off until the selection changes; the buttons show it before
        // the message opens.
        failedEdit_ = true;
        UpdateButtons();
        ShowError(T(WordPrtText::DuplicateName));
        return;
    }
    item->setText(0, label);
    // No formula exists for a new row yet, so list_[row] would be another formula or past the end.
    if (isNew) return FinishNew(row, label);
    list_[row]->Label = label;
    UpdateButtons();
    Changed();
}

void TDocFmls::FinishNew(int row, const QString& label)
{
    QTreeWidgetItem* item = lvFmls->topLevelItem(row);
    const bool inserted = item->data(0, kMarker).toInt() == 2;
    // The row becomes an ordinary one, so a later label edit takes the renaming path; the old mark
    // is read first.
    item->setData(0, kMarker, 0);
    TWFmlInputs in;
    in.New = true;
    in.Formulas = &list_;
    in.Index = inserted ? row : -1;  // a formula sees those evaluated before it
    in.Description = true;
    in.Sets = sets_;
    TWFmlDialog dialog(in, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Item()) {
        delete item;
        return UpdateButtons();
    }
    TPrtItem* formula = dialog.Item();
    formula->Label = label;
    // The accepted formula is taken to be last in list_: inserted at row 1 of four, it goes from
    // index 4 to 1 and pushes the others down.
    if (inserted) MoveItem(list_, list_.Count() - 1, row);
    item->setText(1, formula->Formula);
    item->setText(2, formula->Descr);
    Focus(row);
    UpdateButtons();
    Changed();
}

void TDocFmls::EditFormula()
{
    const int row = SelectedRow();
    if (editing_ || failedEdit_ || row < 0 || row >= list_.Count()) return;
    TWFmlInputs in;
    in.Formulas = &list_;
    in.Item = list_[row];
    in.Index = row;
    in.Description = true;
    in.Sets = sets_;
    TWFmlDialog dialog(in, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The row is filled again from list_[row], the very item the dialog was given.
    QTreeWidgetItem* item = lvFmls->topLevelItem(row);
    item->setText(1, list_[row]->Formula);
    item->setText(2, list_[row]->Descr);
    Changed();
}

void TDocFmls::DeleteFormula()
{
    const int row = SelectedRow();
    if (editing_ || failedEdit_ || row < 0 || row >= list_.Count()) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(WizText::FrameCaption), T(L::DeleteQuestion), mbYes | mbNo,
                             mrNo) != mrYes)
        return;
    list_.Delete(row);
    delete lvFmls->topLevelItem(row);
    Changed();
    lvFmls->setFocus();
    // Qt moves the focus to a neighbouring row; selecting it lets Delete be pressed again straight
    // away.
    if (QTreeWidgetItem* current = lvFmls->currentItem()) current->setSelected(true);
    UpdateButtons();
}

void TDocFmls::NewFromCurrent()
{
    const int row = SelectedRow();
    if (editing_ || failedEdit_ || row < 0 || row >= list_.Count()) return;
    const TPrtItem& source = *list_[row];
    // A blank label gives FreeLabel nothing to build on, so the standard base is used.
    const QString base = source.Label.trimmed().isEmpty() ? T(L::BaseLabel) : source.Label;
    auto* copy = new TPrtItem(source.Formula, FreeLabel(list_, base), QString(), source.Descr);
    list_.Add(copy);
    AddRow(lvFmls->topLevelItemCount(), *copy, 0);
    Focus(lvFmls->topLevelItemCount() - 1);
    Changed();
}

void TDocFmls::Move(int step)
{
    const int row = SelectedRow();
    const int other = row + step;
    if (editing_ || row < 0 || other < 0 || other >= lvFmls->topLevelItemCount() || other >= list_.Count()) return;
    moving_ = true;
    try {
        QTreeWidgetItem* a = lvFmls->topLevelItem(row);
        QTreeWidgetItem* b = lvFmls->topLevelItem(other);
        // Texts are exchanged and the row items stay put, so only the selection has to move to the
        // other row.
        for (int c = 0; c < 3; ++c) {
            const QString text = a->text(c);
            a->setText(c, b->text(c));
            b->setText(c, text);
        }
        list_.Exchange(row, other);
        Focus(other);
    } catch (...) {
        // Without this reset an exception would leave the selection handler muted for the rest of
        // the dialog's life.
        moving_ = false;
        throw;
    }
    moving_ = false;
    UpdateButtons();
    Changed();
}

void TDocFmls::CopyFormula()
{
    const int row = SelectedRow();
    if (row >= 0 && row < list_.Count()) CopyDocFmlToClipboard(*list_[row]);
}

void TDocFmls::PasteFormula()
{
    if (editing_) return;
    // Parsed into a local item first, so a block that does not parse leaves the list alone.
    TPrtItem pasted;
    if (!pasted.PasteFromClipboard()) return;
    const int focused = FocusedRow();
    Placement where = AtEnd;
    if (list_.Count() > 0 && focused >= 0) {
        TAskChoiceArgs args;
        args.caption = T(L::FormulaHead) + pasted.Label;
        args.groupCaption = T(L::PlaceGroup);
        args.items = {T(L::PlaceEnd), T(L::PlaceBefore), T(L::PlaceAfter)};
        const int answer = GetPrompts().AskChoice(args);
        if (answer < 0) return;
        where = Placement(answer);
    }
    // The pasted label is kept as it is unless one in the list matches it regardless of case.
    for (int i = 0; i < list_.Count(); ++i)
        if (list_[i]->Label.compare(pasted.Label, Qt::CaseInsensitive) == 0) {
            pasted.Label = FreeLabel(list_, pasted.Label);
            break;
        }
    auto* item = new TPrtItem(pasted.Formula, pasted.Label, pasted.Options, pasted.Descr);
    list_.Add(item);
    int index = list_.Count() - 1;
    if (where != AtEnd) {
        // Pasted after row 1 in a list of four, the item is added at index 4, then moved to 2.
        index = where == Before ? focused : focused + 1;
        MoveItem(list_, list_.Count() - 1, index);
    }
    AddRow(index, *item, 0);
    Focus(index);
    Changed();
}

bool TDocFmls::WriteText(const TTList<TPrtItem>& list, const QString& file)
{
    QByteArray text("\xEF\xBB\xBF");
    for (int i = 0; i < list.Count(); ++i)
        text += (list[i]->Label + u'\t' + list[i]->Formula + u'\t' + list[i]->Descr).toUtf8() + '\n';
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier file intact.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

void TDocFmls::SaveToFile()
{
    // A file dialog can change the process's current directory, so it is noted and put back even
    // on cancel.
    const QString current = QDir::currentPath();
    TOpenFileArgs args;
    args.FileName = T(L::SaveName);
    args.DefaultExt = T(L::SaveExt);
    args.Filter = T(L::SaveFilter);
    args.Save = true;
    const QString file = GetPrompts().OpenFileName(args);
    QDir::setCurrent(current);
    if (file.isEmpty()) return;
    if (!WriteText(list_, file)) ShowError(T(L::WriteFailed) + file);
}

void TDocFmls::UpdateButtons()
{
    if (closing_) return;
    const int selected = SelectedRow();
    const int focused = FocusedRow();
    const int rows = lvFmls->topLevelItemCount();
    const bool may = selected >= 0 && !editing_;
    for (QPushButton* b : {bEdit, bEditLabel, bDelete}) b->setEnabled(may && !failedEdit_);
    // Of four rows, row 0 cannot go up and row 3 cannot go down.
    sbUp->setEnabled(may && focused > 0);
    sbDown->setEnabled(may && focused >= 0 && focused < rows - 1);
    // Comes last because the menu copies the enabled state of the buttons set above.
    UpdateMenu();
}

void TDocFmls::UpdateMenu()
{
    const bool focused = lvFmls->topLevelItemCount() > 0 && FocusedRow() >= 0 && !editing_;
    miAddEnd->setEnabled(!editing_);
    miInsBefore->setEnabled(focused);
    miInsAfter->setEnabled(focused);
    miEdit->setEnabled(bEdit->isEnabled());
    miEditLabel->setEnabled(bEditLabel->isEnabled());
    miNewFromCurrent->setEnabled(bEditLabel->isEnabled());
    miDelete->setEnabled(bDelete->isEnabled());
    miUp->setEnabled(sbUp->isEnabled());
    miDown->setEnabled(sbDown->isEnabled());
    // Copying changes nothing, so it stays available while a refused label blocks editing.
    miCopy->setEnabled(SelectedRow() >= 0);
    miPaste->setEnabled(DocFmlOnClipboard() && !editing_);
}

void EditDocFormulas(TTList<TPrtItem>& list, const TEvIdsList* sets, const std::function<void()>& modified,
                     QWidget* owner)
{
    TDocFmls dialog(list, sets, modified, owner);
    dialog.exec();
}
