/*
 * Lets the user pick one or more stored forms from a list of aliases and captions, or clear an
 * earlier choice. The constructor reads and filters the forms, UpdateState keeps the counter and
 * the OK button in step with the selection, and every way of closing ends in done, which records
 * the choice in args_. InstallListForms registers RunListForms as the dialog to use.
 */
#include "screenforms/forms/list_forms.h"

#include "common/main_window.h"
#include "common/wait_window.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_list_messages.h"
#include "tables/tbl_info.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

}  // namespace

TListForms::TListForms(TListFormsArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("ListForms"));
    setWindowTitle(T(L::ChooserCaption));
    resize(380, 340);
    auto* outer = new QVBoxLayout(this);
    FormList = new QTreeWidget(this);
    FormList->setObjectName(QStringLiteral("FormList"));
    FormList->setColumnCount(2);
    FormList->setHeaderLabels({T(L::AliasHeader), T(L::CaptionHeader)});
    FormList->setRootIsDecorated(false);
    FormList->setUniformRowHeights(true);
    FormList->setAllColumnsShowFocus(true);
    FormList->setTextElideMode(Qt::ElideRight);
    FormList->header()->setSectionsClickable(true);
    FormList->header()->setStretchLastSection(true);
    FormList->setColumnWidth(0, 110);
    outer->addWidget(FormList, 1);
    lCount = new QLabel(this);
    lCount->setObjectName(QStringLiteral("lCount"));
    outer->addWidget(lCount);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bOk = new QPushButton(T(L::Ok), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancel = new QPushButton(T(L::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bClear = new QPushButton(args.ClearCaption.trimmed().isEmpty() ? T(L::ClearButton) : args.ClearCaption, this);
    bClear->setObjectName(QStringLiteral("bClear"));
    // Without a choice to clear, OK and Cancel take the places on the right.
    const bool oneFile = !args.DatFile.trimmed().isEmpty();
    // Clearing is offered only if there is an alias to clear, the caller allows it and the list is
    // not limited to one DAT file.
    bClear->setVisible(!oneFile && !args.Alias.isEmpty() && args.AllowClear);
    for (QPushButton* b : {bOk, bCancel, bClear}) {
        // Otherwise a button that gets the focus would become the default; UpdateState alone
        // decides that, for bOk.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    outer->addLayout(row);

    // An explicit restriction wins over the table's alias; with neither, forms of all tables are
    // listed.
    filter_ = args.TableRestriction.trimmed();
    if (filter_.isEmpty() && args.Table) filter_ = args.Table->Alias;
    QTreeWidgetItem* preselected = nullptr;
    {
        TWaitCursor wait;
        TWMan::TItemList items;
        try {
            GetFormsMan(args.Printed).ListItems(items, oneFile ? args.DatFile : QString(), true);
        } catch (const std::exception&) {
            // What could be read is offered.
        }
        for (int i = 0; i < items.Count(); ++i) {
            const TWMan::TItem& item = *items[i];
            // Forms without a table pass every filter. With ORDERS as the filter, a form of orders
            // is kept and one of GOODS is skipped.
            if (!filter_.isEmpty() && !item.TableAlias.trimmed().isEmpty() &&
                item.TableAlias.trimmed().compare(filter_, Qt::CaseInsensitive) != 0)
                continue;
            auto* entry = new QTreeWidgetItem(FormList, {item.Alias, item.Caption});
            if (!oneFile && !preselected && item.Alias == args.Alias) preselected = entry;
        }
    }
    FormList->sortItems(0, Qt::AscendingOrder);
    FormList->setSelectionMode(args.MultiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    if (preselected) {
        FormList->setCurrentItem(preselected);
        FormList->setFocus();
    } else if (bClear->isVisible()) {
        bClear->setFocus();
    } else if (FormList->topLevelItemCount() > 0) {
        // With multiple selection the first row becomes current but not selected, so OK stays
        // disabled until the user marks something. In the single mode the row is selected at once.
        if (args.MultiSelect) FormList->setCurrentItem(FormList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        else FormList->setCurrentItem(FormList->topLevelItem(0));
        FormList->setFocus();
    }

    connect(FormList, &QTreeWidget::itemSelectionChanged, this, &TListForms::UpdateState);
    connect(FormList, &QTreeWidget::itemDoubleClicked, this, [this] { done(Accepted); });
    connect(FormList->header(), &QHeaderView::sectionClicked, this, &TListForms::SortBy);
    connect(bOk, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bClear, &QPushButton::clicked, this, [this] {
        // Must be set before done, which refuses to accept an empty selection unless the choice
        // was cleared.
        args_.Cleared = true;
        done(Accepted);
    });
    // The initial selection was made before the signal was connected, so the state is brought up
    // to date by hand.
    UpdateState();
}

void TListForms::UpdateState()
{
    const int selected = int(FormList->selectedItems().size());
    QString text = T(L::TotalForms) + QString::number(FormList->topLevelItemCount());
    if (args_.MultiSelect) text += T(L::SelectedOf) + QString::number(selected);
    lCount->setText(text);
    bOk->setEnabled(selected > 0);
    bOk->setDefault(selected > 0);
}

// Sorting is ascending only, and a click on the current column does nothing. The item pointers
// stay valid because sorting moves the rows without recreating them, so the selection can be set
// again and its first item scrolled into view.
void TListForms::SortBy(int column)
{
    if (column == sortColumn_) return;
    sortColumn_ = column;
    const QList<QTreeWidgetItem*> selected = FormList->selectedItems();
    FormList->sortItems(column, Qt::AscendingOrder);
    for (QTreeWidgetItem* item : selected) item->setSelected(true);
    if (!selected.isEmpty()) FormList->scrollToItem(selected.first());
}

void TListForms::done(int result)
{
    // A double click or OK with nothing selected leaves the dialog open. Cancelling passes through
    // and leaves args_ alone.
    if (result == Accepted && !args_.Cleared && FormList->selectedItems().isEmpty()) return;
    if (result == Accepted) {
        if (args_.Cleared) {
            args_.Alias.clear();
        } else if (args_.MultiSelect) {
            // Walking the rows gives the aliases in the order shown, not in the order of
            // selection. They are appended to whatever Chosen already holds, and Alias is not
            // changed.
            for (int i = 0; i < FormList->topLevelItemCount(); ++i)
                if (FormList->topLevelItem(i)->isSelected()) args_.Chosen << FormList->topLevelItem(i)->text(0);
        } else {
            args_.Alias = FormList->selectedItems().first()->text(0);
        }
    }
    QDialog::done(result);
}

// True covers both a choice and a clearing; the caller tells them apart by args.Cleared.
bool RunListForms(TListFormsArgs& args)
{
    TListForms dialog(args, MainWindowWidget());
    return dialog.exec() == QDialog::Accepted;
}

void InstallListForms() { SetListFormsDialog(RunListForms); }
