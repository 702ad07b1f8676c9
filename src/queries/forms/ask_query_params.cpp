/*
 * Shows the values a query description keeps for its parameters or macro parameters in a
 * two-column grid, checks them and writes them back. EditQueryParams runs the dialog on a copy of
 * the description and assigns the copy back after an accepted close. Row i of the grid stands for
 * item i of the edited list, and the methods count on that order. The wizard and check buttons
 * work on the current row, while OK goes through done to FormCloseQuery, which stores the cells
 * and can keep the window open. All three commit an open cell editor first, since the cell text
 * lacks what is still being typed.
 */
#include "queries/forms/ask_query_params.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "queries/query_param_values.h"
#include "tables/tbl_info.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QString Msg(const char16_t* text) { return QueryMsg::Text(text); }

// The quoted 0: the string formula of an empty text value.
const QString kQuotedZero = QStringLiteral("\"0\"");
// The text shown for an empty value of the other types.
const QString kZero = QStringLiteral("0");

QString KindName(int kind)
{
    switch (kind) {
    case 0: return Msg(QueryMsg::FormulaTypeNumber);
    case 1: return Msg(QueryMsg::FormulaTypeString);
    case 2: return Msg(QueryMsg::FormulaTypeDate);
    case 3: return Msg(QueryMsg::FormulaTypeLogical);
    default: return Msg(QueryMsg::FormulaTypeUnknown);
    }
}

// The result kind of a formula standing for a parameter of the type code; the integer type
// counts as a number.
int KindOfType(int typeCode)
{
    // The three numeric codes share kind 0, so a formula with a number result suits an integer or
    // currency parameter as well. A code without a kind gives -1, which KindName words as unknown.
    switch (typeCode) {
    case qvtNumber:
    case qvtInteger:
    case qvtCurrency: return 0;
    case qvtString: return 1;
    case qvtDate: return 2;
    case qvtBoolean: return 3;
    default: return -1;
    }
}

// Whether a value reads as a literal of the parameter's type.
bool IsLiteralOf(int typeCode, const QString& value)
{
    switch (typeCode) {
    case qvtNumber:
    case qvtCurrency:
    case qvtInteger: return ParamTextAccepted(typeCode, value);
    case qvtDate: return ParamTextIsDate(value);
    // Blanks around the digit are allowed. Other text, such as 2, must then pass as a formula with
    // a logical result.
    case qvtBoolean: return value.trimmed() == u"0" || value.trimmed() == u"1";
    // Strings end here: any text is a literal for them, so FormCloseQuery asks for no formula
    // check of a string value.
    default: return true;
    }
}

const TTblInfo& NoTable()
{
    // table_ is a reference and needs an object even when the caller has no table. One empty
    // table, made on first use and never deleted, serves such dialogs and outlives them.
    static const TTblInfo* none = new TTblInfo;
    return *none;
}

// The grid, with the cell being edited committed on demand.
class TParamGrid final : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    void CommitEditor()
    {
        if (state() != EditingState) return;
        // The editor is found through the focus. The focused widget may lie inside a compound
        // editor, so the walk goes up to the direct child of the viewport. With the focus outside
        // the grid the walk ends at null and nothing is committed.
        QWidget* editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
        if (!editor) return;
        commitData(editor);
        // NoHint closes the editor without moving to another cell, so the current row stays the
        // one the caller works on.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

}  // namespace

TfmAskQueryParams::TfmAskQueryParams(TQueryInfo& info, const TTblInfo* table, bool params, bool tableFields,
                                     QWidget* parent)
    : QDialog(parent), info_(info), table_(table ? *table : NoTable()), params_(params), tableFields_(tableFields)
{
    setObjectName(QStringLiteral("TfmAskQueryParams"));
    setWindowTitle(Msg(QueryMsg::AskParamsCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* typeCaption = new QLabel(Msg(QueryMsg::TypeLabel), this);
    lbType = new QLabel(this);
    lbType->setObjectName(QStringLiteral("lbType"));
    auto* nameCaption = new QLabel(Msg(QueryMsg::NameLabel), this);
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    for (QLabel* l : {lbType, lbName}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setMinimumWidth(150);
    }
    WizardBtn = new QToolButton(this);
    WizardBtn->setObjectName(QStringLiteral("WizardBtn"));
    WizardBtn->setText(Msg(QueryMsg::WizardButton));
    WizardBtn->setToolTip(Msg(QueryMsg::ConstructorHint));
    CheckBtn = new QToolButton(this);
    CheckBtn->setObjectName(QStringLiteral("CheckBtn"));
    CheckBtn->setText(Msg(QueryMsg::CheckButton));
    CheckBtn->setToolTip(Msg(QueryMsg::CheckHint));
    // A click on these buttons must leave the focus in the cell editor, because CommitEditor looks
    // for the editor from the focused widget.
    for (QToolButton* b : {WizardBtn, CheckBtn}) b->setFocusPolicy(Qt::NoFocus);

    auto* grid = new TParamGrid(this);
    sgParams = grid;
    sgParams->setObjectName(QStringLiteral("sgParams"));
    sgParams->setColumnCount(2);
    sgParams->setHorizontalHeaderLabels({Msg(QueryMsg::ParamColumn), Msg(QueryMsg::ValueColumn)});
    sgParams->horizontalHeader()->setSectionsClickable(false);
    sgParams->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    sgParams->verticalHeader()->hide();
    sgParams->setColumnWidth(0, 250);
    sgParams->setColumnWidth(1, 250);
    sgParams->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgParams->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    sgParams->setMinimumSize(506, 180);

    bnOk = new QPushButton(Msg(QueryMsg::OkButton), this);
    bnOk->setObjectName(QStringLiteral("bnOk"));
    // With auto-default off on both buttons the dialog has none for Enter to press, so Enter in
    // the grid does not close the window.
    bnOk->setAutoDefault(false);
    bnCancel = new QPushButton(Msg(QueryMsg::CancelButton), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    bnCancel->setAutoDefault(false);
    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(WizardBtn, &QToolButton::clicked, this, [this] { WizardBtnClick(); });
    connect(CheckBtn, &QToolButton::clicked, this, [this] { CheckBtnClick(); });

    auto* top = new QGridLayout;
    top->addWidget(typeCaption, 0, 0);
    top->addWidget(lbType, 0, 1);
    top->addWidget(nameCaption, 1, 0);
    top->addWidget(lbName, 1, 1);
    top->setColumnStretch(2, 1);
    top->addWidget(WizardBtn, 0, 3, 2, 1);
    top->addWidget(CheckBtn, 0, 4, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sgParams, 1);
    layout->addLayout(buttons);

    // One row per parameter or macro parameter; the names are not edited here.
    auto addRow = [this](int row, const QString& name, const QString& value) {
        auto* nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        sgParams->setItem(row, 0, nameItem);
        sgParams->setItem(row, 1, new QTableWidgetItem(value));
    };
    if (params_) {
        sgParams->setRowCount(info_.Params.Count());
        for (int i = 0; i < info_.Params.Count(); ++i) {
            const TQueryParam& p = *info_.Params.GetItem(i);
            // An empty value is shown as a zero that fits the type. OK stores what the cell shows,
            // so an untouched empty number becomes 0; for a date FormCloseQuery turns the 0 back
            // into no value.
            addRow(i, p.Name, !p.Value.isEmpty() ? p.Value : p.TypeCode == qvtString ? kQuotedZero : kZero);
        }
    } else {
        sgParams->setRowCount(info_.MacroParams.Count());
        for (int i = 0; i < info_.MacroParams.Count(); ++i) {
            const TMacroParam& m = *info_.MacroParams.GetItem(i);
            addRow(i, MacroParamName(info_, i), m.Value.isEmpty() ? kQuotedZero : m.Value);
        }
        // These two texts hold for all macro rows, so ShowRowInfo leaves them alone in this mode.
        lbType->setText(Msg(QueryMsg::MacroParamType));
        lbName->setText(Msg(QueryMsg::MacroParamName));
    }
    connect(sgParams, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                if (column == 1) ShowRowInfo(row);
            });
    if (sgParams->rowCount() > 0) {
        ShowRowInfo(0);
        sgParams->setCurrentCell(0, 1);
    }
    sgParams->setFocus();
    resize(540, 330);
}

TfmAskQueryParams::~TfmAskQueryParams() = default;

void TfmAskQueryParams::ShowRowInfo(int row)
{
    if (!params_) return;
    const TQueryParam* p = info_.Params.GetItem(row);
    if (!p) return;
    lbType->setText(QueryParamTypeName(p->TypeCode));
    lbName->setText(p->Name);
}

int TfmAskQueryParams::ExpectedKind(int row) const
{
    // A macro parameter's formula must give a string, whichever row it is.
    if (!params_) return 1;
    const TQueryParam* p = info_.Params.GetItem(row);
    return p ? KindOfType(p->TypeCode) : -1;
}

// The cast holds because the constructor puts a TParamGrid into sgParams; a plain QTableWidget
// there would break it.
void TfmAskQueryParams::CommitEdit() { static_cast<TParamGrid*>(sgParams)->CommitEditor(); }

void TfmAskQueryParams::WizardBtnClick()
{
    CommitEdit();
    const int row = sgParams->currentRow();
    QTableWidgetItem* cell = row >= 0 ? sgParams->item(row, 1) : nullptr;
    if (!cell) return;
    // The expression editor works on a local copy of the text, and the cell changes only when it
    // answers true.
    QString formula = cell->text();
    int kind = ExpectedKind(row);
    if (table_.EditExpression(formula, kind, tableFields_, nullptr)) cell->setText(formula);
}

void TfmAskQueryParams::CheckBtnClick()
{
    CommitEdit();
    const int row = sgParams->currentRow();
    QTableWidgetItem* cell = row >= 0 ? sgParams->item(row, 1) : nullptr;
    if (!cell) return;
    const QString formula = cell->text().trimmed();
    if (formula.isEmpty()) return;
    int kind = -1;
    if (!table_.CheckExpression(formula, &kind, tableFields_, nullptr, nullptr)) return;
    const int expected = ExpectedKind(row);
    // A formula can pass the check and still give the wrong kind: a date parameter expects 2, so a
    // formula of kind 0 gets the message naming the date type.
    if (kind != expected) {
        sgParams->setFocus();
        ShowAppException(Exception(Msg(QueryMsg::FormulaMustReturn) + KindName(expected)));
        return;
    }
    InfoBox(Msg(QueryMsg::FormulaCheckCaption), Msg(QueryMsg::FormulaNoErrors));
}

bool TfmAskQueryParams::FormCloseQuery()
{
    CommitEdit();
    auto cellText = [this](int row) {
        const QTableWidgetItem* cell = sgParams->item(row, 1);
        return cell ? cell->text() : QString();
    };
    if (!params_) {
        // Macro values are stored unchecked, so an untouched empty one is stored as the quoted
        // zero its cell shows.
        for (int i = 0; i < info_.MacroParams.Count(); ++i) info_.MacroParams.GetItem(i)->Value = cellText(i);
        return true;
    }
    for (int i = 0; i < info_.Params.Count(); ++i) {
        TQueryParam& p = *info_.Params.GetItem(i);
        // The cell goes into info_ before it is checked, so a refusal further down leaves earlier
        // rows already written. The next OK reads the cells again, and EditQueryParams confines
        // the partial state to its copy.
        p.Value = cellText(i);
        // The "0" shown for a date without a value is no date: it stays without one.
        if (p.TypeCode == qvtDate && p.Value.trimmed() == kZero) p.Value.clear();
        // An empty value passes for any type, including a date just cleared above. Codes outside
        // qvtNumber to qvtCurrency are stored unchecked, so this test depends on the numeric order
        // of the codes.
        if (p.Value.isEmpty() || p.TypeCode < qvtNumber || p.TypeCode > qvtCurrency) continue;
        if (IsLiteralOf(p.TypeCode, p.Value)) continue;
        int kind = -1;
        QString error;
        // What is no literal must be a formula of the right kind. For a logical parameter, a
        // formula of kind 0 does not match the expected 3, and the row is refused.
        if (table_.CheckExpression(p.Value, &kind, tableFields_, nullptr, &error) && kind == KindOfType(p.TypeCode))
            continue;
        // The refused row becomes current before the message, so the user comes back to the cell
        // in question. The rows below it have not been looked at yet.
        sgParams->setCurrentCell(i, 1);
        GetPrompts().Message(TMsgKind::Warning, Msg(QueryMsg::ErrorCaption), ParamTypeMismatch(p.Name), mbOK, mrOk);
        return false;
    }
    return true;
}

void TfmAskQueryParams::done(int result)
{
    // OK, Cancel and the window's close button all come through here. Returning without the base
    // call keeps the dialog open after a refusal; a cancel skips FormCloseQuery and stores
    // nothing.
    if (result == QDialog::Accepted && !FormCloseQuery()) return;
    QDialog::done(result);
}

bool EditQueryParams(TQueryInfo& info, const TTblInfo* table, bool params, bool tableFields, QWidget* parent)
{
    try {
        // The dialog holds a reference to the copy, so the copy is declared first and destroyed
        // last. A cancel, or an exception before Assign, leaves info as it was.
        auto copy = std::make_unique<TQueryInfo>(info);
        TfmAskQueryParams dialog(*copy, table, params, tableFields, parent ? parent : QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return false;
        info.Assign(*copy);
        return true;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}
