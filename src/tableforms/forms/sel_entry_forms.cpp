/*
 * Runs modal two-column pickers on top of a one-column list widget. Each row carries its entry's
 * pointer and both column texts in item roles, while the item's own text is only the sort key,
 * taken from the column in SortColumn. The derived forms supply the texts through EntryTexts,
 * which AddEntry calls for every row. OK stores the picked pointer in selected_, and the two
 * Choose functions turn that pointer back into an index of the caller's list, since sorted rows do
 * not keep the caller's order.
 */
#include "tableforms/forms/sel_entry_forms.h"

#include "common/forms/control_utils.h"
#include "platform/base/utf16_text.h"
#include "tables/tbl_messages.h"
#include "tables/forms/header_rows_delegate.h"
#include "tableforms/forms/sel_entry_messages.h"
#include "tableforms/tf_man.h"
#include "tableforms/tt_messages.h"
#include "tables/tbl_man.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kItemHeight = 16;
constexpr int kVisibleRows = 16;
constexpr int kAliasWidth = 140;
constexpr int kDescriptionWidth = 225;
// The roles start above Qt::UserRole to stay clear of the display role, which holds the sort key.
enum Role { EntryRole = Qt::UserRole + 1, AliasRole, DescriptionRole };

}  // namespace

TSelEntryForm::TSelEntryForm(QWidget* owner, const QString& caption, bool selectOnShow)
    : QDialog(owner), selectOnShow_(selectOnShow)
{
    setWindowTitle(caption);
    Panel = new QFrame(this);
    Panel->setFrameShape(QFrame::Box);
    Panel->setFrameShadow(QFrame::Plain);
    auto* headerModel = new QStandardItemModel(0, 2, this);
    headerModel->setHorizontalHeaderLabels({T(SelEntryText::AliasColumn), T(SelEntryText::DescriptionColumn)});
    HeaderControl = new QHeaderView(Qt::Horizontal, Panel);
    HeaderControl->setModel(headerModel);
    HeaderControl->setDefaultAlignment(Qt::AlignCenter);
    HeaderControl->setSectionsClickable(true);
    HeaderControl->setHighlightSections(false);
    HeaderControl->resizeSection(0, kAliasWidth);
    HeaderControl->resizeSection(1, kDescriptionWidth);
    // The last section takes the rest of the header's width.
    HeaderControl->setStretchLastSection(true);
    HeaderControl->setFocusPolicy(Qt::NoFocus);
    HeaderControl->setFixedHeight(fontMetrics().height() + 8);
    ListBox = new QListWidget(Panel);
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setUniformItemSizes(true);
    // The delegate is given the header and both role texts, so the columns do not depend on the
    // item's own text, which changes with the sort column.
    ListBox->setItemDelegate(new THeaderRowsDelegate(
        HeaderControl,
        [](const QModelIndex& index) {
            return QStringList{index.data(AliasRole).toString(), index.data(DescriptionRole).toString()};
        },
        nullptr, kItemHeight, ListBox));
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sorting stays on while the list is filled, so a row number says nothing about the order in
    // which entries were added.
    ListBox->setSortingEnabled(true);
    // A font 13 pixels high gives max(16, 15) = 16 and a list of 256 pixels; one of 20 gives 22
    // and 352.
    const int rowHeight = std::max(kItemHeight, fontMetrics().height() + 2);
    ListBox->setFixedHeight(rowHeight * kVisibleRows);
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(HeaderControl);
    panelLayout->addWidget(ListBox);
    // The extra 2 are the one-pixel layout margins left and right: 140 + 225 + 2 = 367 leaves both
    // columns their full starting width.
    Panel->setFixedWidth(kAliasWidth + kDescriptionWidth + 2);

    StatusLabel = new QLabel(this);
    OkBtn = new QPushButton(T(SelEntryText::Ok), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(SelEntryText::Cancel), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel);
    layout->addSpacing(2);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The columns follow a dragged section border at once.
    connect(HeaderControl, &QHeaderView::sectionResized, ListBox->viewport(),
            [this] { ListBox->viewport()->update(); });
    connect(HeaderControl, &QHeaderView::sectionClicked, this, &TSelEntryForm::HeaderControlSectionClick);
    connect(OkBtn, &QPushButton::clicked, this, &TSelEntryForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &TSelEntryForm::OkBtnClick);
    Panel->setObjectName(QStringLiteral("Panel"));
    HeaderControl->setObjectName(QStringLiteral("HeaderControl"));
    ListBox->setObjectName(QStringLiteral("ListBox"));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
}

// The current item of a list widget need not be selected, so both are tested before a row counts
// as picked.
void* TSelEntryForm::CurrentEntry() const
{
    const QListWidgetItem* item = ListBox->currentItem();
    if (!item || !item->isSelected()) return nullptr;
    return item->data(EntryRole).value<void*>();
}

// Null entries are dropped, so a null pointer from CurrentEntry or SelectedEntry can only mean
// that nothing is picked. The text and roles are set before addItem because the sorted list places
// the item by its text on insertion. value() yields an empty string if EntryTexts returns fewer
// than two texts.
void TSelEntryForm::AddEntry(void* entry)
{
    if (!entry) return;
    const QStringList texts = EntryTexts(entry);
    auto* item = new QListWidgetItem;
    item->setText(texts.value(SortColumn));
    item->setData(EntryRole, QVariant::fromValue(entry));
    item->setData(AliasRole, texts.value(0));
    item->setData(DescriptionRole, texts.value(1));
    ListBox->addItem(item);
}

QStringList TSelEntryForm::RowTexts(int row) const
{
    const QListWidgetItem* item = ListBox->item(row);
    if (!item) return {};
    return {item->data(AliasRole).toString(), item->data(DescriptionRole).toString()};
}

// Compares pointers, not texts; for an entry added twice the first row wins.
bool TSelEntryForm::SelectEntry(const void* entry)
{
    for (int i = 0; i < ListBox->count(); ++i) {
        if (ListBox->item(i)->data(EntryRole).value<void*>() == entry) {
            ListBox->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

// The count is taken here, so the list has to be filled before the dialog is shown. With
// selectOnShow_ off, or selected_ still null, a row chosen by the caller beforehand is left alone.
void TSelEntryForm::showEvent(QShowEvent* event)
{
    StatusLabel->setText(ItemCountText(ListBox->count()));
    if (selectOnShow_ && selected_) SelectEntry(selected_);
    ListBox->setFocus();
    QDialog::showEvent(event);
}

// Cancelling leaves selected_ as it was, so a caller has to check the result of exec() before
// reading it.
void TSelEntryForm::OkBtnClick()
{
    const QListWidgetItem* item = ListBox->currentItem();
    if (!item || !item->isSelected()) {
        reject();
        return;
    }
    selected_ = item->data(EntryRole).value<void*>();
    accept();
}

void TSelEntryForm::HeaderControlSectionClick(int section)
{
    if (section == SortColumn || section < 0 || section > 1) return;
    // With sorting on, each setText below could move its row at once, and the loop by index would
    // skip some rows and visit others twice.
    ListBox->setSortingEnabled(false);
    const QListWidgetItem* current = ListBox->currentItem();
    const bool hasKey = current && current->isSelected();
    // Row numbers change in the re-sort, so the selected row is remembered by its text in the new
    // column. With rows A/Zeta and B/Alpha and A selected, a click on section 1 keeps "Zeta" and
    // finds it again at row 1. hasKey is separate because an empty text is a valid key.
    const QString key = hasKey ? current->data(section == 0 ? AliasRole : DescriptionRole).toString() : QString();
    for (int i = 0; i < ListBox->count(); ++i) {
        QListWidgetItem* item = ListBox->item(i);
        item->setText(item->data(section == 0 ? AliasRole : DescriptionRole).toString());
    }
    ListBox->setSortingEnabled(true);
    ListBox->sortItems(Qt::AscendingOrder);
    // Drops both selection and current row, so that without a key nothing is left picked.
    ListBox->clearSelection();
    ListBox->setCurrentItem(nullptr);
    if (hasKey) {
        // With equal texts the last of them stays selected.
        for (int i = ListBox->count() - 1; i >= 0; --i) {
            if (ListBox->item(i)->text() == key) {
                ListBox->setCurrentRow(i);
                break;
            }
        }
    }
    // From here on AddEntry keys new rows by this column too.
    SortColumn = section;
    HeaderControl->viewport()->update();
}

TSelTableForm::TSelTableForm(QWidget* owner) : TSelEntryForm(owner, T(SelEntryText::TablesCaption), false) {}

// Null gives two empty texts, so a result always has both columns.
QStringList TSelTableForm::GetRowTexts(const TTblItem* item)
{
    if (!item) return {QString(), QString()};
    return {item->Alias(), item->Info.Caption};
}

QStringList TSelTableForm::EntryTexts(const void* entry) const
{
    // The cast relies on the rows having been added as TTblItem pointers, which AddItem ensures.
    return GetRowTexts(static_cast<const TTblItem*>(entry));
}

TSelTfForm::TSelTfForm(QWidget* owner) : TSelEntryForm(owner, T(SelEntryText::TfCaption), true) {}

QStringList TSelTfForm::GetRowTexts(const TTfItem* item)
{
    if (!item) return {QString(), QString()};
    return {item->TfAlias, item->Title};
}

QStringList TSelTfForm::EntryTexts(const void* entry) const
{
    return GetRowTexts(static_cast<const TTfItem*>(entry));
}

// Returns an index into aliases, not a list row. For B, X, A with X unknown, lines holds B with 0
// and A with 2; the list shows A first, and picking it returns 2. An alias given twice returns its
// first index.
int ChooseTfLine(QWidget* owner, const QString& caption, const QStringList& aliases, int current)
{
    TTfMan* man = GetTfMan();
    if (!man) return -1;
    TSelTfForm form(owner);
    form.setWindowTitle(caption);
    std::vector<std::pair<TTfItem*, int>> lines;
    for (int i = 0; i < aliases.size(); ++i) {
        TTfItem* item = man->FindItem(aliases[i]);
        if (!item) continue;
        lines.emplace_back(item, i);
        form.AddItem(item);
    }
    // value() keeps an out-of-range `current` from reading past the list. If the lookup finds no
    // entry, the first row in sort order is selected.
    if (TTfItem* initial = man->FindItem(aliases.value(current)))
        form.SelectEntry(initial);
    else if (form.ListBox->count() > 0)
        form.ListBox->setCurrentRow(0);
    if (form.exec() != QDialog::Accepted || !form.SelectedItem()) return -1;
    for (const auto& [item, line] : lines)
        if (item == form.SelectedItem()) return line;
    return -1;
}

int ChooseTblEntry(QWidget* owner, const QString& caption, const std::vector<TTblItem*>& entries, int current)
{
    TSelTableForm form(owner);
    form.setWindowTitle(caption);
    for (TTblItem* item : entries) form.AddItem(item);
    // An index out of range selects nothing; OK without a pick then ends in -1.
    if (current >= 0 && current < int(entries.size())) form.SelectEntry(entries[size_t(current)]);
    if (form.exec() != QDialog::Accepted || !form.SelectedItem()) return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] != form.SelectedItem()) continue;
        // Reached only after an accepted pick, so cancelling leaves the clipboard untouched.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(entries[i]->Alias());
        return int(i);
    }
    return -1;
}
