/*
 * Shows a modal list of fields and hands back the object behind the chosen row. AddField and
 * AddRow keep a row's name, kind, description and object pointer in item roles; the delegate reads
 * the first three while painting, and OkBtnClick copies the pointer into result_. SelectTblField
 * fills the form from a table description, runs it and returns that pointer, which refers to the
 * caller's own field and not to a copy. Rows belong in the list before the form is shown, since
 * showEvent counts them.
 */
#include "tables/forms/sel_field_form.h"

#include "common/forms/control_utils.h"
#include "platform/base/utf16_text.h"
#include "tables/forms/header_rows_delegate.h"
#include "tables/forms/sel_form_messages.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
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
// ObjectRole holds a bare pointer, so the described object has to live as long as the dialog and
// its result are used.
enum Role { NameRole = Qt::UserRole + 1, KindRole, DescriptionRole, ObjectRole };

}  // namespace

TSelFieldForm::TSelFieldForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(T(SelFormText::FieldsCaption));
    Panel = new QFrame(this);
    Panel->setFrameShape(QFrame::Box);
    Panel->setFrameShadow(QFrame::Plain);
    // The model has no rows; it only supplies the three captions to the header.
    auto* headerModel = new QStandardItemModel(0, 3, this);
    headerModel->setHorizontalHeaderLabels(
        {T(SelFormText::FieldColumn), T(SelFormText::TypeColumn), T(SelFormText::DescriptionColumn)});
    Header = new QHeaderView(Qt::Horizontal, Panel);
    Header->setModel(headerModel);
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setSectionsClickable(false);
    Header->resizeSection(0, 110);
    Header->resizeSection(1, 40);
    Header->resizeSection(2, 300);
    // The last column takes the rest of the width.
    Header->setStretchLastSection(true);
    Header->setFocusPolicy(Qt::NoFocus);
    // Standing alone the header would take what height the panel offers.
    Header->setFixedHeight(fontMetrics().height() + 8);
    ListBox = new QListWidget(Panel);
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setUniformItemSizes(true);
    ListBox->setItemDelegate(new THeaderRowsDelegate(
        Header,
        [](const QModelIndex& index) {
            return QStringList{index.data(NameRole).toString(), TSelFieldForm::KindLetter(index.data(KindRole).toInt()),
                               index.data(DescriptionRole).toString()};
        },
        // The kind letter centred.
        [](int column) { return column == 1 ? 2 : 0; }, kItemHeight, ListBox));
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same formula as the delegate's sizeHint, so that 16 whole rows fit: with a font 13
    // pixels high, max(16, 15) = 16 and the list is 256 pixels high.
    const int rowHeight = std::max(kItemHeight, fontMetrics().height() + 2);
    ListBox->setFixedHeight(rowHeight * kVisibleRows);
    auto* panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Header);
    panelLayout->addWidget(ListBox);
    // The three sections and the panel layout's margin of one pixel on either side: 452.
    Panel->setFixedWidth(110 + 40 + 300 + 2);

    StatusLabel = new QLabel(this);
    cbSortDesc = new QCheckBox(T(SelFormText::SortDesc), this);
    cbNullsFirst = new QCheckBox(T(SelFormText::NullsFirst), this);
    cbSortDesc->hide();
    cbNullsFirst->hide();
    OkBtn = new QPushButton(T(SelFormText::Ok), this);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(T(SelFormText::Cancel), this);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbSortDesc);
    boxes->addWidget(cbNullsFirst);
    boxes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel);
    layout->addSpacing(2);
    layout->addWidget(StatusLabel);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    // The dialog follows its layout's size, so a caller that shows the two hidden check boxes gets
    // a taller window without resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The rows read their column positions from the header only while painting, so a resized
    // section needs a repaint.
    connect(Header, &QHeaderView::sectionResized, ListBox->viewport(), [this] { ListBox->viewport()->update(); });
    connect(OkBtn, &QPushButton::clicked, this, &TSelFieldForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, &TSelFieldForm::OkBtnClick);
}

QString TSelFieldForm::KindLetter(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("N");
    case 1: return QStringLiteral("C");
    case 2: return QStringLiteral("D");
    case 3: return QStringLiteral("L");
    default: return QStringLiteral("*");
    }
}

void TSelFieldForm::AddField(const TTblField* field)
{
    AddRow(field->FieldName, field->FieldName, field->Kind, field->Caption, field);
}

void TSelFieldForm::AddRow(const QString& text, const QString& name, int kind, const QString& description,
                           const void* object)
{
    auto* item = new QListWidgetItem(text, ListBox);
    item->setData(NameRole, name);
    item->setData(KindRole, kind);
    item->setData(DescriptionRole, description);
    // QVariant carries a plain void*, so const is cast away here; Result and ResultField give the
    // pointer out as const again.
    item->setData(ObjectRole, QVariant::fromValue(const_cast<void*>(object)));
}

QStringList TSelFieldForm::RowTexts(int row) const
{
    const QListWidgetItem* item = ListBox->item(row);
    if (!item) return {};
    return {item->data(NameRole).toString(), KindLetter(item->data(KindRole).toInt()),
            item->data(DescriptionRole).toString()};
}

void TSelFieldForm::showEvent(QShowEvent* event)
{
    StatusLabel->setText(T(SelFormText::FieldCount).replace(QStringLiteral("%s"), QString::number(ListBox->count())));
    // A row chosen before the form is shown, as SelectTblField does, is kept.
    if (!ListBox->currentItem() && ListBox->count() > 0) ListBox->setCurrentRow(0);
    ListBox->setFocus();
    QDialog::showEvent(event);
}

void TSelFieldForm::OkBtnClick()
{
    const QListWidgetItem* item = ListBox->currentItem();
    // The current row can be unselected, as after a Ctrl+click on it, and then counts as no
    // choice.
    if (!item || !item->isSelected()) {
        result_ = nullptr;
        reject();
        return;
    }
    result_ = item->data(ObjectRole).value<void*>();
    accept();
}

const TTblField* SelectTblField(const TTblInfo& info, const QString& start, QWidget* owner)
{
    TSelFieldForm form(owner ? owner : QApplication::activeWindow());
    form.setWindowTitle(T(SelFormText::TableFieldCaption) + info.Alias);
    int startRow = -1;
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField* f = info.Fields.GetItem(i);
        // The first exact, case-sensitive match wins; an empty `start` or a name not found leaves
        // -1, which becomes row 0 below.
        if (startRow < 0 && !start.isEmpty() && f->FieldName == start) startRow = i;
        form.AddField(f);
    }
    if (form.ListBox->count() > 0) form.ListBox->setCurrentRow(startRow < 0 ? 0 : startRow);
    if (form.exec() != QDialog::Accepted) return nullptr;
    return form.ResultField();
}
