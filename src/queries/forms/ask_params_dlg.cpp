/*
 * Asks for the parameter values of a query or stored procedure in a two-column grid and writes
 * them back on OK. The constructor copies each distinct parameter into rows_, whose index is also
 * the grid row. Typing changes rows_ through the cell editor's signal, leaving an edited row
 * checks it, and Confirm converts all rows before it touches params_ or info_. The column's
 * delegate doubles as event filter for the editors and the viewport. InstallAskParamsDialog
 * registers a callback that returns true only when the dialog was accepted.
 */
#include "queries/forms/ask_params_dlg.h"

#include "platform/base/prompts.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"
#include "queries/query_com.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "queries/query_param_values.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Msg(const char16_t* text) { return QueryMsg::Text(text); }

// With fewer parameters than this the grid is padded with blank rows, so a grid row number can lie
// beyond rows_ and has to be checked before it is used as an index.
constexpr int kMinRows = 8;

void Warn(const QString& text)
{
    GetPrompts().Message(TMsgKind::Warning, Msg(QueryMsg::ErrorCaption), text, mbOK, mrOk);
}

}  // namespace

// Drops a typed character that would make the cell's text no value of the row's type.
class TAskParamsKeyFilter final : public QStyledItemDelegate {
public:
    explicit TAskParamsKeyFilter(TfmAskParamsDlg& dialog) : QStyledItemDelegate(&dialog), dialog_(dialog) {}

    // The dialog is going: the grid's viewport and editors still send events while they are
    // deleted, and none of them may reach the dialog any more.
    void Detach() { detached_ = true; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // createEditor is const, but installEventFilter needs a non-const QObject, hence the cast.
        editor->installEventFilter(const_cast<TAskParamsKeyFilter*>(this));
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row();
            // textEdited, unlike textChanged, is not emitted by setText, so loading the cell's
            // text into a new editor does not mark the row as edited. Each edit by the user goes
            // to rows_ at once, without waiting for the editor to commit to the cell.
            QObject::connect(line, &QLineEdit::textEdited, line, [this, row](const QString& text) {
                dialog_.edited_ = row;
                dialog_.rows_[size_t(row)].Value = text;
            });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (detached_) return false;
        // A double click on an image row chooses its file; it opens no text editor.
        if (object == dialog_.Grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            // The position is relative to the viewport, as rowAt expects; rowAt gives -1 below the
            // last row.
            const int row = dialog_.Grid->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            if (row >= 0 && row < int(dialog_.rows_.size()) && dialog_.rows_[size_t(row)].Type == qvtPicture) {
                dialog_.ChooseImage(row);
                // Consuming the event keeps the view from handling the double click too, which
                // could emit cellActivated and ask for the file a second time.
                return true;
            }
        }
        // The viewport is no editor: the delegate's own handling is for editors only.
        if (object == dialog_.Grid->viewport()) return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* line = qobject_cast<QLineEdit*>(object);
            const QString typed = key->text();
            const int row = dialog_.Grid->currentRow();
            // Keys without text, such as the arrows, and those whose text is a control character,
            // such as Backspace, Enter and Esc, skip the type check and go on to the base class.
            // For a refused character, true swallows the key before the line edit sees it.
            if (line && !typed.isEmpty() && !typed.at(0).isNull() && typed.at(0).category() != QChar::Other_Control &&
                row >= 0 && row < int(dialog_.rows_.size()) &&
                !ParamTextAccepted(dialog_.rows_[size_t(row)].Type, line->text() + typed))
                return true;
        }
        // The base filter commits or closes the editor on Enter, Tab and Esc, so those keys must
        // reach it.
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TfmAskParamsDlg& dialog_;
    bool detached_ = false;
};

// Held in a std::function, so the file dialog can be replaced by another way to get a path. An
// empty result, which getOpenFileName gives on cancel, makes ChooseImage keep the present value.
std::function<QString(QWidget*, const QString&)> TfmAskParamsDlg::ChooseImageFile = [](QWidget* parent,
                                                                                       const QString& caption) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), Msg(QueryMsg::ImageFilter));
};

TfmAskParamsDlg::TfmAskParamsDlg(TQuery& query, TQueryInfo& info, QWidget* parent)
    : TfmAskParamsDlg(query.Params(), info, parent)
{
}

TfmAskParamsDlg::TfmAskParamsDlg(TStoredProc& proc, TQueryInfo& info, QWidget* parent)
    : TfmAskParamsDlg(proc.Params(), info, parent)
{
}

TfmAskParamsDlg::~TfmAskParamsDlg()
{
    // The grid dies after this body, with the dialog no longer whole.
    Grid->viewport()->removeEventFilter(keyFilter_);
    // Open cell editors have the filter installed as well, so taking it off the viewport is not
    // enough. Once detached, eventFilter returns before it touches the dialog.
    keyFilter_->Detach();
}

TfmAskParamsDlg::TfmAskParamsDlg(TParams& params, TQueryInfo& info, QWidget* parent)
    : QDialog(parent), params_(params), info_(info)
{
    setObjectName(QStringLiteral("fmAskParamsDlg"));
    setWindowTitle(Msg(QueryMsg::AskParamsCaption));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({Msg(QueryMsg::ParamColumn), Msg(QueryMsg::ValueColumn)});
    Grid->horizontalHeader()->setSectionsClickable(false);
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(0, 200);
    Grid->setColumnWidth(1, 236);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    // The view does not take ownership of a delegate; this one is a QObject child of the dialog.
    // Grid must already be set, because eventFilter reads it as soon as the viewport sends events.
    keyFilter_ = new TAskParamsKeyFilter(*this);
    Grid->setItemDelegateForColumn(1, keyFilter_);
    Grid->viewport()->installEventFilter(keyFilter_);
    // Repeats the two column widths set above, so a change to one belongs in both places.
    Grid->setMinimumWidth(200 + 236 + 24);
    Grid->setMinimumHeight(Grid->horizontalHeader()->sizeHint().height() + kMinRows * Grid->verticalHeader()->defaultSectionSize() + 4);

    auto* typeCaption = new QLabel(Msg(QueryMsg::TypeLabel), this);
    lbType = new QLabel(this);
    lbType->setObjectName(QStringLiteral("lbType"));
    auto* nameCaption = new QLabel(Msg(QueryMsg::NameLabel), this);
    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    cbNull = new QCheckBox(Msg(QueryMsg::NullBox), this);
    cbNull->setObjectName(QStringLiteral("cbNull"));
    cbNull->hide();
    btnOk = new QPushButton(Msg(QueryMsg::OkButton), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(Msg(QueryMsg::CancelButton), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* labels = new QHBoxLayout;
    labels->addWidget(typeCaption);
    labels->addWidget(lbType, 1);
    labels->addWidget(nameCaption);
    labels->addWidget(lbName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbNull);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(labels);
    layout->addLayout(buttons);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TfmAskParamsDlg::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A move between the two columns of one row is no row change, and filling_ mutes the
        // signal while the constructor builds the cells. previous is -1 when there was no current
        // cell, so nothing is left then.
        if (filling_ || row == previous) return;
        if (previous >= 0) LeaveRow(previous);
        ShowRow(row);
    });
    // An image is a file chosen in the file dialog, by Enter on its row or a double click
    // (the key filter takes that one).
    connect(Grid, &QTableWidget::cellActivated, this, [this](int row, int) { ChooseImage(row); });

    // With no parameters OK stays disabled, so the dialog can only end as rejected.
    if (params_.Count() == 0) {
        cbNull->setEnabled(false);
        btnOk->setEnabled(false);
        Grid->setRowCount(kMinRows);
        return;
    }
    filling_ = true;
    for (int i = 0; i < params_.Count(); ++i) {
        const TParam& p = params_[i];
        // A repeated name gets one row, taken from its first occurrence: parameters A, B, A give
        // the rows A and B.
        if (std::any_of(rows_.begin(), rows_.end(), [&](const TParamProps& r) { return r.Name == p.Name; })) continue;
        TParamProps row;
        row.Name = p.Name;
        QString shown = p.IsNull() ? QString() : p.AsString();
        // The description takes precedence over the parameter for both type and value. Its Value
        // is the text Confirm stored at the last OK, so the previous answer comes up again.
        // Without a description the type is derived from DataType.
        if (const TQueryParam* desc = info_.Params.Find(p.Name)) {
            row.Caption = desc->Description;
            row.Type = desc->TypeCode;
            row.Value = desc->Value;
            shown = desc->Value;
        } else {
            row.Type = QueryParamTypeCode(p.DataType);
            row.Value = shown;
        }
        rows_.push_back(row);
    }
    Grid->setRowCount(std::max(kMinRows, int(rows_.size())));
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const bool used = r < int(rows_.size());
        // A blank description falls back to the parameter's name.
        auto* caption = new QTableWidgetItem(used ? (rows_[size_t(r)].Caption.trimmed().isEmpty() ? rows_[size_t(r)].Name
                                                                                                   : rows_[size_t(r)].Caption)
                                                  : QString());
        caption->setFlags(used ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        Grid->setItem(r, 0, caption);
        auto* value = new QTableWidgetItem(used ? rows_[size_t(r)].Value : QString());
        // An image row is selectable but not editable, so its value changes only through
        // ChooseImage.
        const bool typed = used && rows_[size_t(r)].Type != qvtPicture;
        value->setFlags(used ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | (typed ? Qt::ItemIsEditable : Qt::NoItemFlags)
                             : Qt::NoItemFlags);
        Grid->setItem(r, 1, value);
    }
    filling_ = false;
    Grid->setCurrentCell(0, 1);
    // Fills the labels even if setCurrentCell signalled no row change; repeating ShowRow for the
    // same row does no harm.
    ShowRow(0);
}

void TfmAskParamsDlg::ShowRow(int row)
{
    if (row < 0 || row >= int(rows_.size())) return;
    const TParamProps& p = rows_[size_t(row)];
    lbName->setText(p.Name);
    lbType->setText(QueryParamTypeName(p.Type));
    cbNull->setChecked(p.Null);
}

// Checks a row only if its text was edited since the last check. After typing in row 2, moving to
// row 3 clears edited_ and checks row 2; passing through row 2 again without typing stays silent.
// A failed check only warns and does not hold the user on the row.
void TfmAskParamsDlg::LeaveRow(int row)
{
    if (row != edited_ || row < 0 || row >= int(rows_.size())) return;
    edited_ = -1;
    TParamProps& p = rows_[size_t(row)];
    // Typed text counts as a value, even when it was emptied again, so Confirm will convert it
    // instead of clearing the parameter.
    p.Null = false;
    if (const QString error = ParamLeaveRowError(p.Type, p.Name, p.Value); !error.isEmpty()) Warn(error);
}

void TfmAskParamsDlg::ChooseImage(int row)
{
    // cellActivated calls this for any row, so text rows and padding rows are turned away here.
    if (row < 0 || row >= int(rows_.size()) || rows_[size_t(row)].Type != qvtPicture) return;
    const QString file = ChooseImageFile(this, rows_[size_t(row)].Name);
    if (file.isEmpty()) return;
    rows_[size_t(row)].Value = file;
    Grid->item(row, 1)->setText(file);
}

void TfmAskParamsDlg::Confirm()
{
    // The current row has not been left yet, so its pending edit is settled first; otherwise a
    // Null flag could outlive the typed text. A warning from here does not stop Confirm, only a
    // failed conversion below does.
    LeaveRow(Grid->currentRow());
    // Every row is checked before any value is given, so a refusal leaves the data set and
    // the description as they were.
    std::vector<TParam> converted;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const TParamProps& p = rows_[r];
        TParam value(p.Name);
        if (p.Null) {
            value.Clear();
        } else if (!ConvertParamText(p.Type, p.Value, value)) {
            Warn(ParamTypeMismatch(p.Name));
            // Only the first failing row is reported. If row 1 of three fails, row 2 is not tried,
            // the cursor goes to row 1 and the dialog stays open with the entered texts.
            Grid->setCurrentCell(int(r), 1);
            return;
        }
        // One entry per row in the same order, so index r means the same parameter in converted
        // and rows_ below.
        converted.push_back(value);
    }
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (TParam* target = params_.FindParam(rows_[r].Name)) {
            // A converted value that carries no type leaves the target's own DataType in place.
            if (converted[r].DataType != ftUnknown) target->DataType = converted[r].DataType;
            if (converted[r].IsNull()) target->Clear();
            else target->SetValue(converted[r].Value());
        }
        // Keeps the text as entered, not the converted value, since the constructor shows it again
        // next time.
        if (TQueryParam* desc = info_.Params.Find(rows_[r].Name)) desc->Value = rows_[r].Value;
    }
    accept();
}

void InstallAskParamsDialog()
{
    SetAskQueryParams([](TQueryCom& com, TDBDataSet& dataSet) {
        // Without a query info, or with a data set that is neither a stored procedure nor a query,
        // the callback returns false, the same answer as a cancelled dialog.
        TQueryInfo* info = com.QueryInfo();
        if (!info) return false;
        if (auto* proc = dynamic_cast<TStoredProc*>(&dataSet)) {
            TfmAskParamsDlg dialog(*proc, *info);
            return dialog.exec() == QDialog::Accepted;
        }
        auto* query = dynamic_cast<TQuery*>(&dataSet);
        if (!query) return false;
        TfmAskParamsDlg dialog(*query, *info);
        return dialog.exec() == QDialog::Accepted;
    });
}
