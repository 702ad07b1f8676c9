/*
 * Moves items between an edited group and another group by changing a working copy of each item's
 * group, and works out the result only when OK is accepted. The lists are views: a row carries its
 * item's index, and the vector of working groups decides which list it belongs in when a list is
 * refilled. A move goes from MoveSelected through MoveItem, which may refuse it, to AddSorted, and
 * ends in SetItem and SetButtons. On acceptance, done checks the name and compares the working
 * groups with the given ones to build the moves.
 */
#include "common/forms/group_edit_dlg.h"

#include "common/forms/group_import_messages.h"
#include "platform/base/prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace GroupImportMsg;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Group names and shown texts are matched without regard to case here, so "Sales" and "SALES" are
// one group to the filter, the duplicate checks and the final comparison.
bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The index AddSorted stored in the row; it is valid in both FItems and FCopies, which have the
// same length and order.
int IndexOf(const QListWidgetItem* row) { return row->data(Qt::UserRole).toInt(); }

}  // namespace

TGroupEditDlg::TGroupEditDlg(QWidget* owner, TGroupEditTexts texts, std::vector<TGroupEditItem> items,
                             QStringList groups, const QString& groupName)
    : QDialog(owner), FTexts(std::move(texts)), FItems(std::move(items)), FGroups(std::move(groups)),
      FGroupName(groupName)
{
    setObjectName(QStringLiteral("GroupEditDlg"));
    setWindowTitle(FTexts.Caption);

    auto* nameLabel = new QLabel(T(GroupNameLabel), this);
    edGroupName = new QLineEdit(this);
    edGroupName->setObjectName(QStringLiteral("edGroupName"));
    nameLabel->setBuddy(edGroupName);
    auto* srcLabel = new QLabel(FTexts.InGroupLabel, this);
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    auto* dstLabel = new QLabel(FTexts.AllLabel, this);
    cbGroups = new QComboBox(this);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    for (QListWidget* list : {SrcList, DstList}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumWidth(260);
    }
    srcLabel->setBuddy(SrcList);
    dstLabel->setBuddy(DstList);

    auto tool = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setMinimumWidth(36);
        return b;
    };
    IncludeBtn = tool("IncludeBtn", QStringLiteral(">"));
    IncAllBtn = tool("IncAllBtn", QStringLiteral(">>"));
    ExcludeBtn = tool("ExcludeBtn", QStringLiteral("<"));
    ExAllBtn = tool("ExAllBtn", QStringLiteral("<<"));
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);
    OkBtn = new QPushButton(T(OkButton), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(CancelButton), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(edGroupName, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QToolButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) middle->addWidget(b);
    middle->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(srcLabel, 0, 0);
    grid->addWidget(cbGroups, 0, 2);
    grid->addWidget(SrcList, 1, 0, 2, 1);
    grid->addWidget(dstLabel, 1, 2);
    grid->addLayout(middle, 1, 1, 2, 1);
    grid->addWidget(DstList, 2, 2);
    grid->setRowStretch(2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    resize(900, 440);

    // The dialog as it is shown: the edited group's items on the left, the first other
    // group's on the right.
    FNewGroup = FGroupName.isEmpty();
    edGroupName->setText(FGroupName);
    // The edited group is left out of the combo, so the right-hand list does not start out showing
    // the items already on the left. A new group has nothing to leave out.
    for (const QString& group : FGroups)
        if (FNewGroup || !SameText(group, FGroupName)) cbGroups->addItem(group);
    cbGroups->setCurrentIndex(cbGroups->count() > 0 ? 0 : -1);
    // The copies must exist before the first FillList, which filters on them and not on the items'
    // own groups.
    for (const TGroupEditItem& item : FItems) FCopies.push_back(item.Group);
    FillList(DstList, cbGroups->currentText());
    FillList(SrcList, FGroupName);
    SetButtons();
    FChanged = false;

    // Refilling reads the working copies, so moves made earlier still show after switching to
    // another group and back. The handler is connected after the first fill, so building the combo
    // does not trigger it.
    connect(cbGroups, &QComboBox::currentIndexChanged, this, [this] {
        FillList(DstList, cbGroups->currentText());
        SetButtons();
    });
    // Rows on the left keep a working group equal to the text in the name field, letter by letter.
    // MoveSelected takes the group from the same field, so done finds the final name already in
    // place.
    connect(edGroupName, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The edited group's items follow its new name.
        for (int i = 0; i < SrcList->count(); ++i) FCopies[size_t(IndexOf(SrcList->item(i)))] = text;
        FChanged = true;
    });
    connect(IncludeBtn, &QToolButton::clicked, this, [this] { MoveSelected(SrcList, false); });
    connect(IncAllBtn, &QToolButton::clicked, this, [this] { MoveSelected(SrcList, true); });
    connect(ExcludeBtn, &QToolButton::clicked, this, [this] { MoveSelected(DstList, false); });
    connect(ExAllBtn, &QToolButton::clicked, this, [this] { MoveSelected(DstList, true); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    edGroupName->setFocus();
}

// An empty group gives an empty list. Without that return, items that have no group would match
// the empty name of a new group and appear in it.
void TGroupEditDlg::FillList(QListWidget* list, const QString& group)
{
    list->clear();
    if (group.isEmpty()) return;
    for (size_t i = 0; i < FCopies.size(); ++i)
        if (SameText(FCopies[i], group)) AddSorted(list, int(i));
}

// Inserts after the rows that compare less or equal, ignoring case: "b" put into "a", "B", "c"
// lands at row 2. Rows with equal text therefore keep the order in which they were added.
void TGroupEditDlg::AddSorted(QListWidget* list, int index)
{
    const QString& shown = FItems[size_t(index)].Shown;
    int at = 0;
    while (at < list->count() && list->item(at)->text().compare(shown, Qt::CaseInsensitive) <= 0) ++at;
    auto* row = new QListWidgetItem(shown);
    row->setToolTip(shown);
    row->setData(Qt::UserRole, index);
    list->insertItem(at, row);
}

// Always returns false, so MoveItem can show the message and report the refusal in one statement.
bool TGroupEditDlg::Refuse(const QString& text)
{
    GetPrompts().Message(TMsgKind::Error, windowTitle(), text, mbOK, mrOk);
    return false;
}

// Changes only the working group; the caller moves the row itself, and only on true. The clash
// test compares the shown text with the target's rows, while the message gives the item's name. A
// refused item keeps its group and its row.
bool TGroupEditDlg::MoveItem(QListWidget* target, int index, const QString& group)
{
    const QString& shown = FItems[size_t(index)].Shown;
    for (int i = 0; i < target->count(); ++i)
        if (SameText(target->item(i)->text(), shown))
            return Refuse(FTexts.InGroupBegin + group + FTexts.InGroupMiddle + FItems[size_t(index)].Name +
                          FTexts.InGroupEnd);
    FCopies[size_t(index)] = group;
    FChanged = true;
    return true;
}

void TGroupEditDlg::MoveSelected(QListWidget* source, bool all)
{
    const bool leaving = source == SrcList;
    // Without a group chosen in the combo, an item leaving the edited group would have nowhere to
    // go.
    if (leaving && cbGroups->currentIndex() < 0) return;
    QListWidget* target = leaving ? DstList : SrcList;
    const QString group = leaving ? cbGroups->currentText() : edGroupName->text();
    if (all) {
        // The row number advances only after a refusal, because taking a row brings the next one
        // into its place. The loop ends with just the refused rows left in the source.
        for (int row = 0; row < source->count();) {
            const int index = IndexOf(source->item(row));
            if (!MoveItem(target, index, group)) {
                ++row;
                continue;
            }
            delete source->takeItem(row);
            AddSorted(target, index);
        }
        SetItem(source, 0);
        return;
    }
    // The topmost selected row is remembered so that the selection can return to that spot. With
    // rows 1 and 3 moved, row 1 is then the former row 2.
    int first = -1;
    for (int row = 0; row < source->count() && first < 0; ++row)
        if (source->item(row)->isSelected()) first = row;
    // Runs from the bottom up, so taking a row does not shift the selected rows still to be
    // visited.
    for (int row = source->count() - 1; row >= 0; --row) {
        if (!source->item(row)->isSelected()) continue;
        const int index = IndexOf(source->item(row));
        if (!MoveItem(target, index, group)) continue;
        delete source->takeItem(row);
        AddSorted(target, index);
    }
    SetItem(source, first);
}

// The index may lie outside the list: -1 when nothing was selected, or past the end when the last
// rows have gone. The clamp handles both, and the count test keeps it from getting an upper bound
// of -1 for an empty list.
void TGroupEditDlg::SetItem(QListWidget* list, int index)
{
    list->setFocus();
    list->clearSelection();
    if (list->count() > 0) list->setCurrentRow(std::clamp(index, 0, list->count() - 1));
    SetButtons();
}

// Must run after each change to a list or to the combo. Moving out needs both a row on the left
// and a target group; moving in needs only a row on the right.
void TGroupEditDlg::SetButtons()
{
    const bool toOther = SrcList->count() > 0 && cbGroups->currentIndex() >= 0;
    IncludeBtn->setEnabled(toOther);
    IncAllBtn->setEnabled(toOther);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

void TGroupEditDlg::done(int result)
{
    if (result == Accepted) {
        const QString name = edGroupName->text();
        // Returning without calling QDialog::done keeps the dialog open, with the focus in the
        // name field.
        const auto refuse = [this](const QString& text) {
            GetPrompts().Message(TMsgKind::Warning, T(ErrorCaption), text, mbOK, mrOk);
            edGroupName->setFocus();
        };
        if (name.isEmpty()) return refuse(T(EnterGroupName));
        // Only a new group is checked against the existing names.
        if (FNewGroup && std::any_of(FGroups.begin(), FGroups.end(), [&](const QString& g) { return SameText(g, name); }))
            return refuse(T(GroupExistsBegin) + name + T(GroupExistsEnd));
        if (FChanged) {
            FGroupName = name;
            FMoves.clear();
            // Compares the end state with the start, so an item moved away and back gives no move,
            // nor does a difference in case alone. Renaming "A" to "B" gives one move for each
            // item still on the left.
            for (size_t i = 0; i < FItems.size(); ++i)
                if (!SameText(FCopies[i], FItems[i].Group)) FMoves.push_back({int(i), FCopies[i]});
        }
    }
    QDialog::done(result);
}
