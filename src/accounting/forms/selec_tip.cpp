/*
 * Runs a modal choice of one row from a dataset and remembers the window's placement in the
 * registry. The constructor walks the dataset once, copies the two fields into a model of its own
 * and returns the dataset to its bookmark, so moving in the grid leaves the dataset where it was.
 * Only done() with Accepted moves it, by counting rows from the first, so the grid must keep the
 * dataset's order and the rows must not change while the dialog is open. InstallSelecTip registers
 * the dialog as a callback that reports whether the user accepted.
 */
#include "accounting/forms/selec_tip.h"

#include "accounting/doc_types.h"
#include "common/field_access.h"
#include "platform/base/exception.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/os/registry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPlacementKey = QStringLiteral("\\Tramin\\Settings\\SelectTip");
// What the name column leaves of the window's width besides the code column.
constexpr int kNameColumnMargin = 44;
constexpr int kTipWidth = 35;
constexpr int kNameWidth = 300;
constexpr int kIndicatorWidth = 12;
// The smallest size of the window, and its size at first.
constexpr QSize kMinimumSize(379, 214);
// The mark of the current row in the indicator column.
const QString kCurrentMark = QStringLiteral("\u25B8");

}  // namespace

TSelecTip::TSelecTip(TDataSet& rows, const QString& tipField, const QString& nameField, QWidget* parent)
    : QDialog(parent), FRows(rows)
{
    setObjectName(QStringLiteral("SelecTip"));
    setWindowTitle(QStringLiteral("Выбор типа документа"));
    FModel = new QStandardItemModel(0, 2, this);
    FModel->setHorizontalHeaderLabels({QStringLiteral("Тип"), QStringLiteral("Наименование документа")});
    // The walk below moves the caller's dataset, so its place is kept here and restored right
    // after the loop.
    const TBookmark current = rows.GetBookmark();
    const QString currentTip = FieldValueText(rows.FieldByName(tipField));
    int currentRow = -1;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString tipText = FieldValueText(rows.FieldByName(tipField));
        // Codes are compared as read, before the trimming done for display, and the first match
        // wins. The row count before appendRow is the index this row is about to get.
        if (currentRow < 0 && tipText == currentTip) currentRow = FModel->rowCount();
        auto* tip = new QStandardItem(tipText.trimmed());
        tip->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* name = new QStandardItem(FieldValueText(rows.FieldByName(nameField)).trimmed());
        FModel->appendRow({tip, name});
    }
    rows.GotoBookmark(current);
    // Without a match the first row is taken; an empty dataset also ends here, which is why the
    // row count is tested before the selection is made.
    if (currentRow < 0) currentRow = 0;

    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The indicator column: empty but for the mark of the current row.
    for (int r = 0; r < FModel->rowCount(); ++r) FModel->setVerticalHeaderItem(r, new QStandardItem(QString()));
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->verticalHeader()->setFixedWidth(kIndicatorWidth);
    FGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FGrid->setColumnWidth(0, kTipWidth);
    FGrid->setColumnWidth(1, kNameWidth);
    // This must come after setModel, which creates the selection model, and before the first
    // selection below, or the opening row would get no mark. The handler relies on the loop above
    // having given each row a header item.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (before.isValid()) FModel->verticalHeaderItem(before.row())->setText(QString());
                if (now.isValid()) FModel->verticalHeaderItem(now.row())->setText(kCurrentMark);
            });
    if (FModel->rowCount() > 0) {
        FGrid->selectRow(currentRow);
        FGrid->setCurrentIndex(FModel->index(currentRow, 0));
    }
    connect(FGrid, &QTableView::doubleClicked, this, [this](const QModelIndex&) { accept(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrid);
    layout->addWidget(buttons);
    setMinimumSize(kMinimumSize);
    resize(kMinimumSize);
    bool placed = false;
    TRegistry registry;
    if (registry.OpenKeyReadOnly(kPlacementKey)) {
        try {
            // If an exception leaves this block before setGeometry, placed stays false and the
            // window is centred instead.
            const QRect r(registry.ReadInteger(QStringLiteral("Left")), registry.ReadInteger(QStringLiteral("Top")),
                          registry.ReadInteger(QStringLiteral("Width")), registry.ReadInteger(QStringLiteral("Height")));
            if (r.width() > 0 && r.height() > 0) {
                setGeometry(r);
                placed = true;
            }
            if (registry.ValueExists(QStringLiteral("TipWidth"))) {
                const int tipWidth = registry.ReadInteger(QStringLiteral("TipWidth"));
                // Measured against the width just restored: a code column as wide as the window or
                // wider is ignored and the default stays.
                if (tipWidth > 0 && tipWidth < width()) FGrid->setColumnWidth(0, tipWidth);
            }
        } catch (const Exception&) {
            // A damaged placement is no reason not to choose.
        }
    }
    if (!placed) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Both the window width and the code column may have changed since the default widths were
    // set, so the name column is fitted last.
    FitNameColumn();
    FGrid->setFocus();
}

void TSelecTip::FitNameColumn()
{
    // At the smallest window, 379 - 35 - 44 gives 300, the default name width. With a code column
    // of 340 the sum would be -5, and the floor of 40 keeps the column visible.
    FGrid->setColumnWidth(1, std::max(40, width() - FGrid->columnWidth(0) - kNameColumnMargin));
}

void TSelecTip::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitNameColumn();
}

void TSelecTip::done(int result)
{
    if (result == QDialog::Accepted) {
        // With no current cell, as in an empty grid, row 0 is taken and the dataset just goes to
        // its first row.
        const int row = FGrid->currentIndex().isValid() ? FGrid->currentIndex().row() : 0;
        FRows.First();
        // Grid row n is the dataset's row n steps after First: for grid row 2, Next runs twice.
        // The Eof test stops the walk if the dataset has become shorter.
        for (int i = 0; i < row && !FRows.Eof(); ++i) FRows.Next();
    }
    // The placement is written after Cancel as well as OK, and before QDialog::done hides the
    // window.
    try {
        TRegistry registry;
        if (registry.OpenKey(kPlacementKey, true)) {
            registry.WriteInteger(QStringLiteral("Left"), x());
            registry.WriteInteger(QStringLiteral("Top"), y());
            registry.WriteInteger(QStringLiteral("Width"), width());
            registry.WriteInteger(QStringLiteral("Height"), height());
            registry.WriteInteger(QStringLiteral("TipWidth"), FGrid->columnWidth(0));
        }
    } catch (const Exception&) {
        // The placement is a convenience; the dialog closes all the same.
    }
    QDialog::done(result);
}

void InstallSelecTip()
{
    SetSelecTipRunner([](TDataSet& rows, const QString& tipField, const QString& nameField) {
        // The dialog lives only for this call and holds the dataset by reference. On true the
        // dataset stands on the chosen row; on false it is where it was.
        TSelecTip dialog(rows, tipField, nameField, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
}
