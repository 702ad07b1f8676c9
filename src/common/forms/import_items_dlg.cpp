/*
 * Lists the items of one group at a time and collects those selected for import, each under a name
 * that is free in the target. The combo refills the list through FillList. Accepting runs Choose
 * over the selected rows, which asks about each name already taken and records an item index with
 * its final name. Only the group shown at that moment contributes, since a refill drops the
 * earlier selection.
 */
#include "common/forms/import_items_dlg.h"

#include "common/forms/group_import_messages.h"
#include "platform/base/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace GroupImportMsg;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

TImportItemsDlg::TImportItemsDlg(QWidget* owner, const TImportItemsTexts& texts, const QString& file,
                                 std::vector<TImportItem> items, QStringList groups, THolds targetHolds)
    : QDialog(owner), FTexts(texts), FItems(std::move(items)), FTargetHolds(std::move(targetHolds))
{
    setObjectName(QStringLiteral("ImportItemsDlg"));
    setWindowTitle(FTexts.Caption + QStringLiteral(" [") + file + u']');

    lbTitle = new QLabel(FTexts.ListLabel, this);
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    auto* groupLabel = new QLabel(FTexts.GroupLabel, this);
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    groupLabel->setBuddy(cbGroup);
    ItemList = new QListWidget(this);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ItemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbTitle->setBuddy(ItemList);
    chbSelectAll = new QCheckBox(FTexts.SelectAll, this);
    chbSelectAll->setObjectName(QStringLiteral("chbSelectAll"));
    OkBtn = new QPushButton(T(OkButton), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(CancelButton), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(cbGroup, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chbSelectAll);
    bottom->addStretch(1);
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groupRow);
    layout->addWidget(lbTitle);
    layout->addWidget(ItemList, 1);
    layout->addLayout(bottom);
    resize(620, 400);

    cbGroup->addItems(groups);
    // With no groups there is nothing to import, so OK stays disabled; otherwise FillList decides.
    if (cbGroup->count() == 0) {
        OkBtn->setEnabled(false);
    } else {
        cbGroup->setCurrentIndex(0);
        FillList(cbGroup->currentText());
    }

    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) FillList(cbGroup->itemText(index));
    });
    // Uses clicked, which fires only for the user. Clearing the box from the list's handler
    // therefore does not wipe out the selection just made there.
    connect(chbSelectAll, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) ItemList->selectAll();
        else ItemList->clearSelection();
    });
    // A click in the list makes its own selection.
    connect(ItemList, &QListWidget::itemPressed, this, [this] { chbSelectAll->setChecked(false); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportItemsDlg::FillList(const QString& group)
{
    ItemList->clear();
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (!SameText(FItems[i].Group, group)) continue;
        auto* row = new QListWidgetItem(FItems[i].Shown, ItemList);
        row->setToolTip(FItems[i].Shown);
        // The row keeps the index into FItems, because the filter makes row numbers differ from
        // item numbers.
        row->setData(Qt::UserRole, int(i));
    }
    if (ItemList->count() > 0) ItemList->setCurrentRow(0);
    OkBtn->setEnabled(ItemList->count() > 0);
}

// Tries "name 1", "name 2" and so on until one is free. If "Sum" and "Sum 1" are taken, "Sum 2" is
// returned. The loop has no limit and relies on the predicate turning false at some point.
QString TImportItemsDlg::FreeName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    for (int n = 1;; ++n)
        if (QString candidate = name + u' ' + QString::number(n); !taken(candidate)) return candidate;
}

// Goes through the rows from the top, so of two selected items with the same name the upper one
// keeps it and the lower one is asked about. Yes takes the offered name, No skips just this item,
// and Cancel returns false to give up the whole import.
bool TImportItemsDlg::Choose()
{
    for (int row = 0; row < ItemList->count(); ++row) {
        if (!ItemList->item(row)->isSelected()) continue;
        const int index = ItemList->item(row)->data(Qt::UserRole).toInt();
        const TImportItem& item = FItems[size_t(index)];
        // A name is taken when the target holds it in the group or an earlier choice does.
        const auto taken = [&](const QString& name) {
            return FTargetHolds(name, item.Group) ||
                   std::any_of(FChosen.begin(), FChosen.end(), [&](const TImportChoice& c) {
                       // Names clash only within the same group, compared without regard to case.
                       return SameText(c.Name, name) && SameText(FItems[size_t(c.Index)].Group, item.Group);
                   });
        };
        QString name = item.Name;
        if (taken(name)) {
            const QString offered = FreeName(name, taken);
            const int answer = GetPrompts().Message(
                TMsgKind::Confirmation, FTexts.AskCaption,
                T(AskBegin) + item.Group + FTexts.AskExists + name + T(RenameMiddle) + offered + T(RenameEnd),
                mbYes | mbNo | mbCancel, mrYes);
            if (answer == mrCancel) return false;
            if (answer != mrYes) continue;
            name = offered;
        }
        FChosen.push_back({index, name});
    }
    return true;
}

void TImportItemsDlg::done(int result)
{
    // Cleared on each close, so choices from an earlier run of the dialog do not remain after a
    // cancel.
    FChosen.clear();
    FAnyChosen = false;
    if (result == Accepted && cbGroup->currentIndex() >= 0) {
        // A cancelled question also discards the items already accepted, yet the dialog still
        // closes with Accepted. FAnyChosen, not the result code, tells whether there is anything
        // to import.
        if (!Choose()) FChosen.clear();
        FAnyChosen = !FChosen.empty();
    }
    QDialog::done(result);
}
