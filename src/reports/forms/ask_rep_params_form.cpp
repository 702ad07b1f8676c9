/*
 * Shows a two-column grid over a caller-owned parameter set, in which only the value cells can be
 * edited. Typed text stays in the grid until TakeValues copies it into params_.Rows; OkClicked
 * does that and then lets params_.Accept() decide whether the dialog closes. A grid row and its
 * element of params_.Rows share one index, so the rows must not be reordered. The set is held by
 * reference and must outlive the dialog. The last function registers a callback that runs the
 * dialog modally.
 */
#include "reports/forms/ask_rep_params_form.h"

#include "platform/base/utf16_text.h"
#include "reports/report_params.h"
#include "reports/xreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Least number of grid rows: 3 parameters give 8 rows, 5 of them blank and disabled, while 12
// parameters give 12.
constexpr int kFirstRows = 8;
constexpr int kDateType = 2;

// The value column's editor: a date is typed into its mask "дд.мм.гггг", so no part of a
// year or a day stands alone; Enter stores the value and makes the next parameter current,
// with no editor open, so the next key typed goes into the row the user sees chosen.
class TParamValueDelegate final : public QStyledItemDelegate {
public:
    // The grid becomes the Qt parent and deletes the delegate. The parameters are read through the
    // reference at each use, not copied.
    TParamValueDelegate(const TAskRepParams& params, QTableWidget* grid)
        : QStyledItemDelegate(grid), params_(params), grid_(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // Each 9 demands a digit and "_" stands for a blank one. The mask checks digits only, so a
        // month of 99 can still be typed.
        if (IsDate(index.row())) edit->setInputMask(QStringLiteral("99.99.9999;_"));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data().toString());
        // setText leaves the cursor at the end; moving it to 0 lets typing start at the first
        // digit of the day.
        if (IsDate(index.row())) edit->setCursorPosition(0);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // With a mask, text() drops the blanks but keeps the separators, so an untouched date
        // reads "..". Other types are stored exactly as typed.
        QString text = static_cast<QLineEdit*>(editor)->text();
        // An untouched mask is an empty date.
        if (IsDate(index.row()) && QString(text).remove(u'.').trimmed().isEmpty()) text.clear();
        model->setData(index, text);
    }

protected:
    // The view installs the delegate as an event filter on its editors, which is how Enter arrives
    // here before the line edit handles it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const int row = grid_->currentRow();
                // The value must be committed before the editor is closed, since closing gives the
                // editor up for deletion.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // The limit is the parameter count, not the grid's row count: with 3 parameters,
                // Enter on row 2 stays there instead of entering the blank rows.
                if (row + 1 < int(params_.Rows.size())) grid_->setCurrentCell(row + 1, 1);
                // The key ends here, so the base delegate does not commit and close a second time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool IsDate(int row) const
    {
        // The grid can have more rows than there are parameters, so the bounds are tested before
        // the element is read.
        return row >= 0 && row < int(params_.Rows.size()) && params_.Rows[size_t(row)].Param.Type == kDateType;
    }

    const TAskRepParams& params_;
    QTableWidget* grid_;
};

}  // namespace

// Nothing is written to params while the dialog is being built or typed into, so Cancel leaves the
// caller's values as they were.
TfmAskRepParams::TfmAskRepParams(TAskRepParams& params, QWidget* owner) : QDialog(owner), params_(params)
{
    setObjectName(QStringLiteral("fmAskRepParams"));
    setWindowTitle(T(RepParamsText::Caption));

    auto* typeCaption = new QLabel(T(u"Тип:"), this);
    lbType = new QLabel(this);
    lbType->setObjectName(QStringLiteral("lbType"));
    auto* nameCaption = new QLabel(T(u"Обозначение:"), this);
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    for (QLabel* l : {lbType, lbName}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sgParams = new QTableWidget(this);
    sgParams->setObjectName(QStringLiteral("sgParams"));
    sgParams->setColumnCount(2);
    sgParams->setHorizontalHeaderLabels({T(u"Параметр"), T(u"Значение")});
    sgParams->verticalHeader()->hide();
    sgParams->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgParams->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sgParams->setSelectionMode(QAbstractItemView::SingleSelection);
    // Not on a change of the current cell: the editor opens where the user types or asks.
    sgParams->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    sgParams->setItemDelegateForColumn(1, new TParamValueDelegate(params_, sgParams));
    const int shown = int(params_.Rows.size());
    sgParams->setRowCount(std::max(kFirstRows, shown));
    for (int r = 0; r < sgParams->rowCount(); ++r) {
        auto* caption = new QTableWidgetItem(r < shown ? params_.Rows[size_t(r)].Caption : QString());
        auto* value = new QTableWidgetItem(r < shown ? params_.Rows[size_t(r)].Param.Value : QString());
        // Rows beyond the parameters cannot be chosen; the captions are not typed over.
        caption->setFlags(r < shown ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        value->setFlags(r < shown ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags);
        sgParams->setItem(r, 0, caption);
        sgParams->setItem(r, 1, value);
    }

    chbToExcel = new QCheckBox(T(u"Отчет в формате MS Excel"), this);
    chbToExcel->setObjectName(QStringLiteral("chbToExcel"));
    chbToExcel->setChecked(params_.ToExcel);
    // Without a sheet factory the box is hidden but may still be checked; OkClicked allows for
    // that.
    chbToExcel->setVisible(HasReportSheetFactory());

    bnOk = new QPushButton(T(u"ОК"), this);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    // Push buttons in a dialog are auto-default, so Enter pressed in the grid could otherwise
    // press one of them.
    bnOk->setAutoDefault(false);
    bnCancel = new QPushButton(T(u"Отмена"), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    bnCancel->setAutoDefault(false);
    connect(bnOk, &QPushButton::clicked, this, &TfmAskRepParams::OkClicked);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sgParams, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { CellSelected(row, column); });

    auto* info = new QGridLayout;
    info->addWidget(typeCaption, 0, 0);
    info->addWidget(lbType, 0, 1);
    info->addWidget(nameCaption, 1, 0);
    info->addWidget(lbName, 1, 1);
    info->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chbToExcel);
    buttons->addStretch();
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(sgParams, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    if (shown > 0) {
        sgParams->setCurrentCell(0, 1);
        // Called directly so that the labels are filled whether or not setCurrentCell reported a
        // change.
        CellSelected(0, 1);
    }
    sgParams->setFocus();
}

void TfmAskRepParams::CellSelected(int row, int column)
{
    // A blank row, the caption column or no current cell (-1) leaves the labels on the parameter
    // shown last.
    if (row < 0 || row >= int(params_.Rows.size()) || column != 1) return;
    const TObjectParam& p = params_.Rows[size_t(row)].Param;
    lbType->setText(ReportParamTypeName(p.Type));
    lbName->setText(p.Name);
}

// Copies raw text without conversion. It reads the grid's items, so text in an editor that has not
// committed yet is not seen.
void TfmAskRepParams::TakeValues()
{
    for (size_t r = 0; r < params_.Rows.size(); ++r)
        if (QTableWidgetItem* item = sgParams->item(int(r), 1)) params_.Rows[r].Param.Value = item->text();
}

// Applies the values without closing the dialog, and leaves ToExcel untouched.
bool TfmAskRepParams::ApplyValues()
{
    TakeValues();
    return params_.ApplyValues();
}

void TfmAskRepParams::OkClicked()
{
    TakeValues();
    // isHidden() tells whether the box itself was hidden, whereas isVisible() would also depend on
    // its parents being shown.
    params_.ToExcel = !chbToExcel->isHidden() && chbToExcel->isChecked();
    // When Accept() refuses, the dialog stays open with the typed text still in the grid.
    if (params_.Accept()) accept();
}

void InstallAskRepParamsDialog()
{
    SetAskRepParamsDialog([](TAskRepParams& params) {
        TfmAskRepParams dialog(params, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
}
