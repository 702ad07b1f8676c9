/*
 * Edits a query description's parameters and macro parameters in place, and shows the rows of a
 * query in a grid. Both editors hold the TQueryInfo by reference: selecting a row sets cur_, and
 * the change signals of the edits write straight into that entry, so closing by Escape takes
 * nothing back. Filling the controls fires the same signals, so filling_ and a null cur_ keep the
 * code's own changes apart from the user's. Parameters are tied to their rows by name, and
 * Reconcile settles the differences on closing; macro parameters are tied by position.
 */
#include "queries/forms/query_param_forms.h"

#include "common/forms/control_utils.h"
#include "platform/db/data_source.h"
#include "platform/db/db_dataset.h"
#include "queries/query_info.h"
#include "queries/query_messages.h"
#include "queries/query_proc_params.h"
#include "tableforms/forms/tf_grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }

constexpr char16_t kKindInput[] = u"Входной";
constexpr char16_t kKindOutput[] = u"Выходной";

// The list box in its captioned frame, the edits to its right and the buttons below.
QListWidget* FramedList(QWidget* owner, QHBoxLayout* row, const char16_t* caption)
{
    auto* box = new QGroupBox(T(caption), owner);
    auto* boxLayout = new QVBoxLayout(box);
    auto* list = Named(new QListWidget(box), "lbParamList");
    boxLayout->addWidget(list);
    row->addWidget(box, 1);
    return list;
}

// Disabling also empties the edit, which fires textChanged. The caller must set cur_ to null
// first, or the blank text would overwrite the stored value.
void SetEnabledWhite(QLineEdit* edit, bool on)
{
    edit->setEnabled(on);
    if (!on) edit->clear();
}

}  // namespace

// --- the parameters ---

TfrmQueryParamsEdit::TfrmQueryParamsEdit(QWidget* owner, const QString& databaseName, TQueryInfo& info)
    : QDialog(owner), info_(info), databaseName_(databaseName)
{
    setObjectName(QStringLiteral("frmQueryParamsEdit"));
    setWindowTitle(T(QueryMsg::ParamsCaption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lbParamList = FramedList(this, row, u"Список параметров");
    auto* form = new QFormLayout;
    edParamName = Named(new QLineEdit(this), "edParamName");
    cbParamType = Named(new QComboBox(this), "cbParamType");
    // The position in the box is the type code itself: the handler below casts the index back to
    // TypeCode, so the codes must be added from 0 without gaps.
    for (int code = 0; code <= qvtCurrency; ++code) cbParamType->addItem(QueryParamEditorTypeName(code));
    edParamLength = Named(new QLineEdit(this), "edParamLength");
    cbParamKind = Named(new QComboBox(this), "cbParamKind");
    // The order matches TQueryParam::Kind: 0 is input, 1 is output.
    cbParamKind->addItems({T(kKindInput), T(kKindOutput)});
    edDefaultValue = Named(new QLineEdit(this), "edDefaultValue");
    edParamDesc = Named(new QLineEdit(this), "edParamDesc");
    form->addRow(T(u"Имя:"), edParamName);
    form->addRow(T(u"Тип:"), cbParamType);
    form->addRow(T(u"Длина:"), edParamLength);
    form->addRow(QString(), cbParamKind);
    form->addRow(T(u"Значение:"), edDefaultValue);
    form->addRow(T(u"Описание:"), edParamDesc);
    row->addLayout(form, 2);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btnNew = Named(new QPushButton(T(u"Новый"), this), "btnNew");
    btnDelete = Named(new QPushButton(T(u"Удалить"), this), "btnDelete");
    btnClose = Named(new QPushButton(T(u"Закрыть"), this), "btnClose");
    buttons->addWidget(btnNew);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // Everything starts disabled; Fill and ShowItem open what the kind of query lets the user
    // change.
    for (QWidget* w : std::initializer_list<QWidget*>{edParamName, cbParamType, edParamLength, cbParamKind,
                                                      edDefaultValue, edParamDesc, btnNew, btnDelete})
        w->setEnabled(false);

    // The handlers must be connected before Fill runs, because Fill shows the first parameter by
    // selecting its row.
    connect(lbParamList, &QListWidget::currentRowChanged, this, [this] { ShowItem(); });
    connect(edParamName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!cur_) return;
        cur_->Name = text;
        Changed();
    });
    // The row takes the new name only when editing ends. It has to follow, because Reconcile marks
    // an entry whose name is in no row as deleted.
    connect(edParamName, &QLineEdit::editingFinished, this, [this] {
        if (QListWidgetItem* item = lbParamList->currentItem()) item->setText(edParamName->text().trimmed());
    });
    connect(cbParamType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!cur_ || index < 0) return;
        cur_->TypeCode = qint8(index);
        Changed();
        UpdateLength();
        // ShowItem does not open the value edit for an entry it has just created; choosing the
        // type does, for an input parameter.
        if (cur_->Kind == 0) edDefaultValue->setEnabled(true);
    });
    connect(edParamLength, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!cur_) return;
        bool ok = false;
        const int length = text.trimmed().toInt(&ok);
        // Text that is no number, an empty edit included, is stored as length 0; " 20 " gives 20.
        cur_->Length = ok ? length : 0;
        Changed();
    });
    connect(cbParamKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!cur_ || index < 0) return;
        cur_->Kind = quint8(index);
        Changed();
        UpdateValue();
    });
    connect(edDefaultValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!cur_) return;
        cur_->Value = text;
        Changed();
    });
    connect(edParamDesc, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!cur_) return;
        cur_->Description = text;
        Changed();
    });
    connect(btnNew, &QPushButton::clicked, this, [this] { NewParam(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteParam(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { accept(); });

    Fill();
    resize(520, 300);
}

bool TfrmQueryParamsEdit::IsProcedure() const { return info_.QueryType == 1; }

void TfrmQueryParamsEdit::Fill()
{
    filling_ = true;
    QStringList names;
    if (!IsProcedure()) {
        // For plain SQL the text decides the list. An entry the text no longer names gets no row,
        // and Reconcile marks it deleted on closing.
        names = SqlParamNames(info_.SQL);
    } else {
        // Opened here and not only in ShowItem, which does nothing while the list is empty, so
        // that a first parameter can be added.
        if (!info_.SQL.isEmpty()) btnNew->setEnabled(true);
        bool anyLive = false;
        for (int i = 0; i < info_.Params.Count(); ++i) anyLive = anyLive || !info_.Params.GetItem(i)->Deleted;
        std::vector<TQueryParam> learnt;
        // The server is asked only when no live entry is left, so values and descriptions already
        // entered are not replaced. If the reading fails, the list is filled from the live
        // entries, of which there are then none.
        if (!anyLive && ReadProcedureParams(databaseName_, info_.StoredProcName, learnt)) {
            // The server's full names are kept: two names alike in their first characters stay
            // two parameters, each bound by its own name.
            info_.Params.Clear();
            for (const TQueryParam& p : learnt) {
                // Names are compared without case, as in Reconcile: of "Id" and "ID" only the
                // first is taken.
                if (names.contains(p.Name, Qt::CaseInsensitive)) continue;
                TQueryParam* added = info_.Params.Add();
                *added = p;
                names << p.Name;
            }
            // Set directly, because Changed does nothing while filling_ is on.
            modified_ = true;
        } else {
            for (int i = 0; i < info_.Params.Count(); ++i)
                if (!info_.Params.GetItem(i)->Deleted) names << info_.Params.GetItem(i)->Name;
        }
    }
    lbParamList->addItems(names);
    if (lbParamList->count() > 0) lbParamList->setCurrentRow(0);
    filling_ = false;
}

void TfrmQueryParamsEdit::Changed()
{
    if (!filling_) modified_ = true;
}

void TfrmQueryParamsEdit::ClearControls()
{
    // Cleared first, so that emptying the edits below does not blank the entry shown last.
    cur_ = nullptr;
    for (QLineEdit* e : {edParamName, edParamLength, edDefaultValue, edParamDesc}) {
        e->clear();
        e->setEnabled(false);
    }
    cbParamType->setCurrentIndex(-1);
    cbParamType->setEnabled(false);
    cbParamKind->setCurrentIndex(-1);
    cbParamKind->setEnabled(false);
}

// Shows the length only for a string parameter of a procedure whose type may be changed. The
// stored Length survives a change of type: with 20 stored, switching from string to another type
// empties the edit while cur_ is null, and switching back shows 20 again. The previous filling_ is
// restored, not simply switched off, because ShowItem calls this while filling.
void TfrmQueryParamsEdit::UpdateLength()
{
    const bool on = cur_ && cur_->TypeCode == qvtString && IsProcedure() && cbParamType->isEnabled();
    const bool wasFilling = filling_;
    filling_ = true;
    TQueryParam* keep = cur_;
    cur_ = nullptr;  // showing the length writes nothing back
    edParamLength->setEnabled(on);
    if (on)
        edParamLength->setText(QString::number(keep->Length));
    else if (!keep || keep->TypeCode != qvtString)
        edParamLength->clear();
    cur_ = keep;
    filling_ = wasFilling;
}

// An output parameter has no value to enter, so its edit is emptied and disabled. The entry's
// Value stays: "5" disappears when the kind becomes output and returns when it becomes input.
void TfrmQueryParamsEdit::UpdateValue()
{
    if (!cur_) return;
    const bool output = cur_->Kind == 1;
    const bool wasFilling = filling_;
    filling_ = true;
    TQueryParam* keep = cur_;
    cur_ = nullptr;
    SetEnabledWhite(edDefaultValue, !output);
    if (!output) edDefaultValue->setText(keep->Value);
    cur_ = keep;
    filling_ = wasFilling;
}

void TfrmQueryParamsEdit::ShowItem()
{
    QListWidgetItem* item = lbParamList->currentItem();
    if (!item) return;
    const bool wasFilling = filling_;
    filling_ = true;
    // With the old entry still current, the texts set below would be written into it by the change
    // handlers.
    cur_ = nullptr;
    edParamDesc->setEnabled(true);
    if (!IsProcedure()) cbParamType->setEnabled(true);
    // A procedure's parameters can be renamed, retyped, added or deleted only when the description
    // also holds SQL text; otherwise the user edits just descriptions and input values.
    if (IsProcedure() && !info_.SQL.isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{edParamName, cbParamType, cbParamKind, btnNew, btnDelete})
            w->setEnabled(true);
    }
    // A row may have no entry yet, being new or found in the SQL text; it gets one when first
    // selected.
    TQueryParam* p = info_.Params.Find(item->text());
    if (!p) {
        p = info_.Params.Add();
        p->Name = item->text();
        cbParamType->setCurrentIndex(-1);
        edParamLength->clear();
        edDefaultValue->clear();
        edParamDesc->clear();
        cbParamKind->setCurrentIndex(0);
        if (!wasFilling) modified_ = true;
        cur_ = p;
    } else {
        // A type code outside the box's range shows as no choice, and the stored code stays as it
        // is.
        cbParamType->setCurrentIndex(p->TypeCode >= 0 && p->TypeCode <= qvtCurrency ? p->TypeCode : -1);
        cbParamKind->setCurrentIndex(IsProcedure() ? p->Kind : 0);
        edParamDesc->setText(p->Description);
        edParamLength->clear();
        // Set before the two calls, which read the entry through cur_ and hide it themselves while
        // they write to the edits.
        cur_ = p;
        UpdateLength();
        UpdateValue();
    }
    cur_ = p;
    filling_ = wasFilling;
    // The name edit shows the item; through its handler the text is the parameter's name.
    edParamName->setText(item->text());
}

// Adds a row only; the entry is created by ShowItem once the row is selected. The numbers run from
// 0 and are not reused while the window is open, even after a deletion.
void TfrmQueryParamsEdit::NewParam()
{
    lbParamList->addItem(T(QueryMsg::NewParamPrefix) + QString::number(counter_++));
}

void TfrmQueryParamsEdit::DeleteParam()
{
    const int row = lbParamList->currentRow();
    if (row < 0) return;
    // Only the row goes. The entry stays in info_.Params, so pointers to it remain valid, and
    // Reconcile marks it deleted on closing.
    delete lbParamList->takeItem(row);
    if (lbParamList->count() == 0) {
        ClearControls();
        btnDelete->setEnabled(false);
        return;
    }
    lbParamList->setCurrentRow(0);
    // Called explicitly because setCurrentRow sends no signal when row 0 is already the current
    // one.
    ShowItem();
}

// Sets each entry's Deleted by whether a row bears its name, ignoring case. With rows "A" and "B",
// an entry "C" becomes deleted and an entry "b" stays live; a deleted entry whose name is listed
// again comes back. A row without an entry is passed over. Only a real change of the mark counts
// as a modification.
void TfrmQueryParamsEdit::Reconcile()
{
    QStringList listed;
    for (int i = 0; i < lbParamList->count(); ++i) listed << lbParamList->item(i)->text();
    for (int i = 0; i < info_.Params.Count(); ++i) {
        TQueryParam* p = info_.Params.GetItem(i);
        const bool deleted = !listed.contains(p->Name, Qt::CaseInsensitive);
        if (p->Deleted != deleted) modified_ = true;
        p->Deleted = deleted;
    }
}

// Close, Escape and the close box all end here, so the deletions are applied however the window is
// left, and Modified() is final only afterwards.
void TfrmQueryParamsEdit::done(int result)
{
    QDialog::done(result);
    Reconcile();
}

// --- the macro parameters ---

TfrmMacroParamsEdit::TfrmMacroParamsEdit(QWidget* owner, TQueryInfo& info) : QDialog(owner), info_(info)
{
    setObjectName(QStringLiteral("frmMacroParamsEdit"));
    setWindowTitle(T(QueryMsg::MacroParamsCaption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lbParamList = FramedList(this, row, u"Список макропараметров");
    auto* form = new QFormLayout;
    edDefaultValue = Named(new QLineEdit(this), "edDefaultValue");
    edParamDesc = Named(new QLineEdit(this), "edParamDesc");
    edIndexNumber = Named(new QLineEdit(this), "edIndexNumber");
    form->addRow(T(u"Значение:"), edDefaultValue);
    form->addRow(T(u"Описание:"), edParamDesc);
    form->addRow(T(u"Порядковый номер:"), edIndexNumber);
    row->addLayout(form, 2);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btnClose = Named(new QPushButton(T(u"Закрыть"), this), "btnClose");
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    for (QLineEdit* e : {edDefaultValue, edParamDesc, edIndexNumber}) e->setEnabled(false);

    // The n-th placeholder of the SQL text uses the n-th entry. Missing entries are added, and
    // surplus ones are marked Excess but kept with their values: with 2 placeholders and 3
    // entries, the third becomes excess. This happens on opening, before any edit.
    const int used = CountMacroPlaceholders(info_.SQL);
    for (int i = 1; i <= used; ++i) {
        lbParamList->addItem(T(QueryMsg::MacroParamPrefix) + QString::number(i));
        if (info_.MacroParams.Count() < i) info_.MacroParams.Add();
        info_.MacroParams.GetItem(i - 1)->Excess = false;
    }
    for (int i = used; i < info_.MacroParams.Count(); ++i) info_.MacroParams.GetItem(i)->Excess = true;

    connect(lbParamList, &QListWidget::currentRowChanged, this, [this] { ShowItem(); });
    connect(edDefaultValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_ && cur_ >= 0) info_.MacroParams.GetItem(cur_)->Value = text;
    });
    connect(edParamDesc, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_ && cur_ >= 0) info_.MacroParams.GetItem(cur_)->Description = text;
    });
    connect(edIndexNumber, &QLineEdit::editingFinished, this, [this] { MoveCurrent(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { accept(); });
    if (lbParamList->count() > 0) lbParamList->setCurrentRow(0);
    resize(480, 240);
}

void TfrmMacroParamsEdit::ShowItem()
{
    const int row = lbParamList->currentRow();
    // Rows and entries share their index, so the row number serves directly as cur_.
    if (row < 0 || row >= info_.MacroParams.Count()) return;
    filling_ = true;
    cur_ = row;
    for (QLineEdit* e : {edDefaultValue, edParamDesc, edIndexNumber}) e->setEnabled(true);
    const TMacroParam* m = info_.MacroParams.GetItem(row);
    edIndexNumber->setText(QString::number(row + 1));
    edDefaultValue->setText(m->Value);
    edParamDesc->setText(m->Description);
    filling_ = false;
}

void TfrmMacroParamsEdit::MoveCurrent()
{
    if (cur_ < 0) return;
    bool ok = false;
    const int number = edIndexNumber->text().trimmed().toInt(&ok);
    // The user counts from 1, the entries from 0: "3" gives target 2. Text that is no number gives
    // the entry's own place, so nothing moves; neither does it for a number outside the list.
    const int target = (ok ? number : cur_ + 1) - 1;
    if (target >= 0 && target < lbParamList->count() && target != cur_) {
        info_.MacroParams.Move(cur_, target);
        cur_ = target;
        // The row captions are numbered by position and stay put; only the entry moves and the
        // selection follows it. The edits already show that entry, so ShowItem need not run.
        const QSignalBlocker block(lbParamList);
        lbParamList->setCurrentRow(target);
    }
    filling_ = true;
    // Shows the number now in force, which replaces a refused entry with the old one.
    edIndexNumber->setText(QString::number(cur_ + 1));
    filling_ = false;
}

// --- the test run ---

TfrmTestQuery::TfrmTestQuery(QWidget* owner, TDBDataSet& query) : QDialog(owner), dsQuery_(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("frmTestQuery"));
    setWindowTitle(T(QueryMsg::TestCaption));
    auto* layout = new QVBoxLayout(this);
    dsQuery_->SetDataSet(&query);
    Grid = new TXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(dsQuery_.get());
    layout->addWidget(Grid);
    resize(640, 400);
}

// The data source is a member and is destroyed before the grid, which the QDialog base deletes as
// a child. Unlinking here keeps the grid from holding a dead pointer.
TfrmTestQuery::~TfrmTestQuery() { Grid->SetDataSource(nullptr); }
