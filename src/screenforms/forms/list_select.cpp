/*
 * Shows the caller's items in a list and hands back the data pointer of the one picked. Each list
 * entry carries the address of its item; the description label and the acceptance step both read
 * it back from the selected entry. Accept runs the optional check, stores the choice and closes
 * the dialog, while done guards the other ways of closing with an accepted result.
 */
#include "screenforms/forms/list_select.h"

#include "screenforms/forms/form_list_messages.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

}  // namespace

TListSelect::TListSelect(TListSelItems& items, const QString& caption, QWidget* parent)
    : QDialog(parent), items_(items)
{
    setObjectName(QStringLiteral("ListSelect"));
    setWindowTitle(caption);
    lvItems = new QListWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setGeometry(8, 8, 384, 180);
    lvItems->setIconSize(QSize(32, 16));
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lDescr = new QLabel(this);
    lDescr->setObjectName(QStringLiteral("lDescr"));
    lDescr->setWordWrap(true);
    lDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lDescr->setGeometry(8, 194, 384, 42);
    bOk = new QPushButton(T(L::Ok), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(226, 272, 80, 25);
    bOk->setDefault(true);
    bOk->setEnabled(false);
    bCancel = new QPushButton(T(L::Cancel), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(312, 272, 80, 25);
    setFixedSize(400, 305);

    for (TListSelItem& item : items_.Items) {
        auto* entry = new QListWidgetItem(item.Caption, lvItems);
        if (!item.Bitmap.isNull()) entry->setIcon(QIcon(item.Bitmap));
        // The entry keeps the address of the vector's element, so the caller's Items must neither
        // be resized nor destroyed while the dialog is in use.
        entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&item)));
    }
    // The first row becomes current for the keyboard but is not selected, so OK stays disabled
    // until a selection is made.
    if (lvItems->count() > 0) lvItems->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    if (items_.Extra) {
        // setParent passes ownership to the dialog and hides the widget, hence the explicit show
        // afterwards.
        items_.Extra->setParent(this);
        items_.Extra->move(200, 241);
        items_.Extra->show();
    }
    SetViewStyle(2);

    connect(lvItems, &QListWidget::itemSelectionChanged, this, &TListSelect::Changed);
    connect(lvItems, &QListWidget::itemDoubleClicked, this, [this] { Accept(); });
    connect(bOk, &QPushButton::clicked, this, [this] { Accept(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TListSelect::SetViewStyle(int style)
{
    style_ = style;
    lvItems->setViewMode(style == 2 ? QListView::ListMode : QListView::IconMode);
    lvItems->setIconSize(style == 0 ? QSize(64, 32) : QSize(32, 16));
    // Flow, wrapping and movement are set after the view mode, whose own defaults differ: icon
    // mode would otherwise let entries be dragged about.
    lvItems->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    lvItems->setWrapping(style != 2);
    lvItems->setMovement(QListView::Static);
}

void TListSelect::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    const char16_t* names[] = {L::LargeIcons, L::SmallIcons, L::ListStyle};
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu.addAction(T(names[i]));
        a->setCheckable(true);
        a->setChecked(i == style_);
        group->addAction(a);
        // The index is captured by value, since the loop variable is gone by the time exec runs
        // the action.
        connect(a, &QAction::triggered, this, [this, i] { SetViewStyle(i); });
    }
    menu.exec(event->globalPos());
}

void TListSelect::Changed()
{
    const QList<QListWidgetItem*> selected = lvItems->selectedItems();
    bOk->setEnabled(!selected.isEmpty());
    lDescr->setText(selected.isEmpty()
                        ? QString()
                        : static_cast<TListSelItem*>(selected.first()->data(Qt::UserRole).value<void*>())->Description);
}

void TListSelect::Accept()
{
    const QList<QListWidgetItem*> selected = lvItems->selectedItems();
    // A double click or OK without a selection leaves the dialog open.
    if (selected.isEmpty()) return;
    auto* item = static_cast<TListSelItem*>(selected.first()->data(Qt::UserRole).value<void*>());
    bool accept = true;
    if (Check) Check(item->Data, accept);
    if (!accept) return;
    Chosen = item->Data;
    // The qualified call bypasses the override below, so an item whose Data is null is still
    // accepted, with Chosen left null.
    QDialog::done(Accepted);
}

void TListSelect::done(int result)
{
    // An accepted result that did not come through Accept has no choice behind it and is reported
    // as a rejection.
    if (result == Accepted && !Chosen) result = Rejected;
    QDialog::done(result);
}
