/*
 * Edits a selection condition either row by row, as field, sign and value with sort fields, or as
 * SQL typed by hand. The controls themselves hold the state: a condition object is built from them
 * whenever the text is shown or returned. Changes in a row or in the sort order pass through a
 * chain step that closes gaps, enables what may be filled next and rebuilds the text. These steps
 * do nothing in manual mode, and a second flag holds back the text while a stored condition is
 * loaded. The helpers for the formula builder and the button pair serve other dialogs too.
 */
#include "screenforms/forms/condition_sql.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/get_messages.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/forms/table_source_messages.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tables/tbl_info.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString M(const char16_t* text) { return TableSourceMessage(text); }

// The order is that of the sign combo, so index 0, "=", is the sign RowChain gives to a row whose
// field was just chosen.
const QStringList kSigns = {"=", "<>", ">", ">=", "<", "<="};

// Turns the exception thrown for a missing right into a plain false, so the dialog can open in a
// restricted form instead of failing.
bool IsAdministrator()
{
    try {
        RequireAdministratorRight();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

// The dialog owns both buttons as their parent; the row just places them. The returned OK button
// lets a caller adjust it further.
TGetButton* AddOkCancelButtons(QWidget* dialog, QBoxLayout* row)
{
    auto* ok = new TGetButton(QString::fromUtf16(GetText::OkText), dialog);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    ok->AutoClose = true;
    auto* cancel = new TGetButton(QString::fromUtf16(GetText::CancelText), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->Cancel = true;
    cancel->AutoClose = true;
    row->addWidget(ok);
    row->addWidget(cancel);
    return ok;
}

// Opens the expression builder on a copy of the text. The caller's string changes just when the
// builder is accepted, and false leaves it as it was. Both places and moreIds may be null.
bool EditConditionFormula(TMasOb* places, TEvIdsList* moreIds, int type, QString& text)
{
    TEvaluate ev;
    // release() gives up the smart pointer's hold on the new list, so from here on it is in the
    // hands of ev.
    if (places) ev.AddIds(MasObToEvIds(*places, false, 0, false, false, false).release(), true, true);
    if (moreIds)
        for (int i = 0; i < moreIds->Count(); ++i) ev.AddIds(moreIds->Items(i), true, false);
    ev.SetUseTabTran(true);
    ev.SetText(text);
    if (!ShowExprBuilder(ev, type, QString())) return false;
    text = ev.GetText();
    return true;
}

// administrator_ is set before the body because Build uses it to enable the manual button. Build
// must also precede Read, which fills the controls it makes.
TFConditionSQL::TFConditionSQL(TMasOb* places, const TMyFieldList& fields, const QString& text, TEvIdsList* moreIds,
                               QWidget* parent)
    : TKGetForm(parent), places_(places), fields_(fields), moreIds_(moreIds), administrator_(IsAdministrator())
{
    Build();
    if (!text.trimmed().isEmpty()) Read(text);
    else RebuildText();
}

void TFConditionSQL::Build()
{
    setObjectName(QStringLiteral("FConditionSQL"));
    setWindowTitle(M(TableSourceText::ConditionCaption));
    // "No field" takes index 0, so field n of fields_ is item n + 1 in every combo filled from
    // this list.
    QStringList names{M(TableSourceText::NoField)};
    for (const TSelField& f : fields_) names << f.Alias;

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(M(TableSourceText::FieldColumn), this), 0, 1);
    grid->addWidget(new QLabel(M(TableSourceText::SignColumn), this), 0, 2);
    for (int k = 0; k < TSelCondition::kRows; ++k) {
        TRowControls& r = rows_[k];
        // The first row has nothing to be joined to, so its Join stays null and code that walks
        // the rows has to test it.
        if (k > 0) {
            r.Join = new TGetComboBox(this);
            r.Join->setObjectName(QStringLiteral("cbJoin%1").arg(k + 1));
            r.Join->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            // The zero timer puts the chain off until the combo has finished taking its new value,
            // as RowChain reads the combos and may move the focus. With this as context the call
            // is dropped if the dialog is gone by then.
            r.Join->OnValid = [this, k](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this, k] { RowChain(k, false); }); };
            grid->addWidget(r.Join, k + 1, 0);
        }
        r.Field = new TGetComboBox(this);
        r.Field->setObjectName(QStringLiteral("cbField%1").arg(k + 1));
        r.Field->addItems(names);
        r.Field->setMinimumWidth(130);
        r.Field->OnValid = [this, k](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this, k] { RowChain(k, true); }); };
        grid->addWidget(r.Field, k + 1, 1);
        r.Sign = new TGetComboBox(this);
        r.Sign->setObjectName(QStringLiteral("cbSign%1").arg(k + 1));
        r.Sign->addItems(kSigns);
        // No sign chosen yet, which differs from index 0, "=", and keeps the value edit closed.
        r.Sign->SetItemIndexSilently(-1);
        r.Sign->OnValid = [this, k](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this, k] { RowChain(k, false); }); };
        grid->addWidget(r.Sign, k + 1, 2);
        r.Mode = new QPushButton(M(TableSourceText::ValueCaption), this);
        r.Mode->setObjectName(QStringLiteral("bMode%1").arg(k + 1));
        r.Mode->setToolTip(M(TableSourceText::ToFormulaHint));
        r.Mode->setFlat(true);
        // Keeps the button out of the tab order, so focusNextChild goes from the sign straight to
        // the value.
        r.Mode->setFocusPolicy(Qt::NoFocus);
        connect(r.Mode, &QPushButton::clicked, this, [this, k] { SwitchMode(k); });
        grid->addWidget(r.Mode, k + 1, 3);
        r.Value = new TGetEdit(this);
        r.Value->setObjectName(QStringLiteral("eValue%1").arg(k + 1));
        r.Value->setMinimumWidth(220);
        r.Value->OnValid = [this](TGetEdit*, TValidInfo& info) {
            try {
                CheckSelValueText(info.Value.AsText());
            } catch (const Exception& e) {
                ShowError(e.Message());
                info.Apply = false;
                return;
            }
            QTimer::singleShot(0, this, [this] { RebuildText(); });
        };
        // textEdited fires on typing but not when code sets the text, so loading a kept value does
        // not change its state.
        connect(r.Value, &QLineEdit::textEdited, this, [this, k] {
            // A value kept as it was stored is the user's own once he types.
            if (rows_[k].State == TSelRow::mKept) rows_[k].State = TSelRow::mConstant;
        });
        grid->addWidget(r.Value, k + 1, 4);
    }
    layout->addLayout(grid);

    auto* sortRow = new QGridLayout;
    for (int k = 0; k < TSelCondition::kSortFields; ++k) {
        sortRow->addWidget(new QLabel(M(k == 0 ? TableSourceText::SortFirst : TableSourceText::SortThen), this), 0, k);
        sorts_[k] = new TGetComboBox(this);
        sorts_[k]->setObjectName(QStringLiteral("cbSort%1").arg(k + 1));
        sorts_[k]->addItems(names);
        if (k < TSelCondition::kSortFields - 1)
            sorts_[k]->OnValid = [this, k](QWidget*, TValidInfo&) { QTimer::singleShot(0, this, [this, k] { SortChain(k); }); };
        sortRow->addWidget(sorts_[k], 1, k);
    }
    layout->addLayout(sortRow);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("mText"));
    text_->setMinimumHeight(70);
    layout->addWidget(text_);

    auto* bottom = new QHBoxLayout;
    constructor_ = new QRadioButton(M(TableSourceText::Constructor), this);
    constructor_->setObjectName(QStringLiteral("rbConstructor"));
    byHand_ = new QRadioButton(M(TableSourceText::ByHand), this);
    byHand_->setObjectName(QStringLiteral("rbManual"));
    auto* group = new QButtonGroup(this);
    group->addButton(constructor_);
    group->addButton(byHand_);
    constructor_->setChecked(true);
    // Typed SQL is an administrator's tool only.
    byHand_->setEnabled(administrator_);
    // clicked comes from the user and not from setChecked, so SetManual can set the buttons
    // without calling itself again.
    connect(constructor_, &QRadioButton::clicked, this, [this] { SetManual(false); });
    connect(byHand_, &QRadioButton::clicked, this, [this] { SetManual(true); });
    bottom->addWidget(constructor_);
    bottom->addWidget(byHand_);
    bottom->addStretch();
    AddOkCancelButtons(this, bottom);
    layout->addLayout(bottom);
    SetManual(false);
}

// Combo index 3 stands for fields_[2]. With no field chosen the type is a string.
int TFConditionSQL::FieldType(int row) const
{
    const int index = rows_[row].Field->currentIndex();
    return index > 0 && index <= fields_.size() ? fields_[index - 1].Type : vtString;
}

// Loads a stored condition into the controls. Warnings are shown but do not stop the loading.
// Silent index changes and reading_ keep the text from being rebuilt out of half-filled rows; the
// two chain calls at the end then open the rows and rebuild it once everything is in place.
void TFConditionSQL::Read(const QString& text)
{
    QStringList warnings;
    const TSelCondition c = TSelCondition::Read(text, fields_, &warnings);
    for (const QString& w : warnings) ShowWarning(w);
    reading_ = true;
    if (c.Manual) {
        text_->setPlainText(c.ManualText);
        SetManual(true);
        reading_ = false;
        return;
    }
    for (int k = 0; k < TSelCondition::kRows; ++k) {
        const TSelRow& s = c.Rows[k];
        if (s.Field.isEmpty()) continue;
        TRowControls& r = rows_[k];
        if (r.Join) r.Join->SetItemIndexSilently(r.Join->findText(s.Join));
        r.Field->SetItemIndexSilently(r.Field->findText(s.Field));
        r.Sign->SetItemIndexSilently(r.Sign->findText(s.Sign));
        // The mode comes before the value, because it may switch the edit to the string type that
        // a formula or a kept text needs.
        SetRowMode(k, s.Mode);
        if (s.Mode == TSelRow::mFormula) r.Value->SetValue(TMValue(s.Formula));
        else if (s.Mode == TSelRow::mKept) r.Kept = s.KeptText, r.Value->SetValue(TMValue(s.KeptText));
        else r.Value->SetValue(s.Value);
    }
    for (int k = 0; k < c.Sort.size(); ++k) sorts_[k]->SetItemIndexSilently(sorts_[k]->findText(c.Sort[k]));
    reading_ = false;
    RowChain(-1, false);
    SortChain(-1);
}

// Sets state, caption, hint and F7 handler, but not the value. A kept text looks like a constant,
// though its edit is a string. For a constant the edit's type is left to the caller or to
// RowChain.
void TFConditionSQL::SetRowMode(int row, TSelRow::TMode mode)
{
    TRowControls& r = rows_[row];
    r.State = mode;
    const bool formula = mode == TSelRow::mFormula;
    r.Mode->setText(M(formula ? TableSourceText::FormulaCaption : TableSourceText::ValueCaption));
    r.Mode->setToolTip(M(formula ? TableSourceText::ToValueHint : TableSourceText::ToFormulaHint));
    if (formula || mode == TSelRow::mKept) r.Value->SetType(vtString);
    if (formula) r.Value->SetOnF7([this, row](TGetEdit*, TF7Info& info) { RunF7(row, info); });
    else r.Value->SetOnF7(nullptr);
}

void TFConditionSQL::RunF7(int row, TF7Info& info)
{
    QString text = info.Value.AsText();
    if (!EditConditionFormula(places_, moreIds_, FieldType(row), text)) return;
    info.Value = TMValue(text);
    info.Apply = true;
}

// Opens each row only behind a complete one. A row with a field gets its sign, one with a sign
// gets its value, and this opens the next row: if row 0 has both and row 1 has no sign, row 1
// stays open and row 2 onward is closed. senderRow -1 means a refresh that moves no focus.
// Choosing "no field" deletes the sender's row.
void TFConditionSQL::RowChain(int senderRow, bool senderIsField)
{
    if (manual_) return;
    bool deleted = false;
    if (senderRow >= 0 && senderIsField && rows_[senderRow].Field->currentIndex() <= 0) {
        DeleteRow(senderRow);
        deleted = true;
    }
    bool previousOpen = true;
    for (int k = 0; k < TSelCondition::kRows; ++k) {
        TRowControls& r = rows_[k];
        r.Field->setEnabled(previousOpen);
        if (r.Join) {
            r.Join->setEnabled(previousOpen);
            if (!previousOpen) r.Join->SetItemIndexSilently(0);
        }
        const bool signOn = previousOpen && r.Field->currentIndex() > 0;
        r.Sign->setEnabled(signOn);
        const bool valueOn = signOn && r.Sign->currentIndex() >= 0;
        r.Value->setEnabled(valueOn);
        // Only a constant takes the field's type; formulas and kept texts stay strings. The type
        // is set just when it differs, so an unchanged value is left alone.
        if (valueOn && r.State == TSelRow::mConstant && r.Value->GetType() != FieldType(k)) r.Value->SetType(FieldType(k));
        r.Mode->setEnabled(valueOn);
        previousOpen = valueOn;
    }
    if (!deleted && senderRow >= 0) {
        TRowControls& r = rows_[senderRow];
        // A newly chosen field gets "=" at once. The inner call then opens the value edit, which
        // has to be enabled before the focus can step from the sign to it; with sender -1 it goes
        // no deeper.
        if (senderIsField && r.Sign->currentIndex() < 0) {
            r.Sign->SetItemIndexSilently(0);
            RowChain(-1, false);
            r.Sign->setFocus();
            focusNextChild();
        } else if (!senderIsField) {
            focusNextChild();
        }
    }
    RebuildText();
}

// Closes the gap by moving each later row up by one and then emptying the last. Deleting row 1
// puts row 2 into 1, row 3 into 2 and so on.
void TFConditionSQL::DeleteRow(int row)
{
    for (int k = row; k + 1 < TSelCondition::kRows; ++k) {
        TRowControls& to = rows_[k];
        TRowControls& from = rows_[k + 1];
        // The first row has no join word: the one in front of the row moving up goes.
        if (to.Join) to.Join->SetItemIndexSilently(from.Join->currentIndex());
        to.Field->SetItemIndexSilently(from.Field->currentIndex());
        to.Sign->SetItemIndexSilently(from.Sign->currentIndex());
        SetRowMode(k, from.State);
        to.Kept = from.Kept;
        // The type follows SetRowMode, which may have made the edit a string, and precedes the
        // value, so the value lands in an edit of its own type.
        to.Value->SetType(from.Value->GetType());
        to.Value->SetValue(from.Value->Value());
    }
    TRowControls& last = rows_[TSelCondition::kRows - 1];
    last.Join->SetItemIndexSilently(0);
    last.Field->SetItemIndexSilently(0);
    last.Sign->SetItemIndexSilently(-1);
    SetRowMode(TSelCondition::kRows - 1, TSelRow::mConstant);
    last.Kept.clear();
    last.Value->SetType(vtString);
    last.Value->ClearValue();
}

// Same idea for the sort fields: with A and B chosen, blanking the first moves B into its place. A
// combo is open when all before it have a field, and -1 refreshes without moving the focus.
void TFConditionSQL::SortChain(int sender)
{
    if (manual_) return;
    bool removed = false;
    if (sender >= 0 && sorts_[sender]->currentIndex() <= 0) {
        for (int k = sender; k + 1 < TSelCondition::kSortFields; ++k)
            sorts_[k]->SetItemIndexSilently(sorts_[k + 1]->currentIndex());
        sorts_[TSelCondition::kSortFields - 1]->SetItemIndexSilently(0);
        removed = true;
    }
    bool open = true;
    for (TGetComboBox* sort : sorts_) {
        sort->setEnabled(open);
        open = open && sort->currentIndex() > 0;
    }
    if (sender >= 0 && !removed) focusNextChild();
    RebuildText();
}

void TFConditionSQL::SwitchMode(int row)
{
    TRowControls& r = rows_[row];
    if (r.State != TSelRow::mFormula) {
        // Read before SetRowMode, which turns the edit into a string and would lose the value's
        // type.
        const TMValue value = r.Value->Value();
        QString text;
        if (r.State == TSelRow::mKept) text = r.Kept;
        else if (!value.IsBlank()) {
            // The constant is rewritten as a formula literal: the string ABC becomes "ABC" in
            // quotes, a date goes into square brackets and a number stays as it is.
            text = value.AsText();
            if (value.Type() == vtString) text = u'"' + text + u'"';
            else if (value.Type() == vtDate) text = u'[' + text + u']';
        }
        SetRowMode(row, TSelRow::mFormula);
        r.Value->SetValue(TMValue(text));
        // With nothing to convert the builder opens at once. If it is cancelled, the row stays in
        // formula mode with an empty text.
        if (text.isEmpty()) {
            TF7Info info;
            info.Value = TMValue(text);
            RunF7(row, info);
            if (info.Apply) r.Value->SetValue(info.Value);
        }
    } else {
        // A formula is not turned back into a constant, so the value starts empty with the field's
        // type.
        SetRowMode(row, TSelRow::mConstant);
        r.Value->SetType(FieldType(row));
        r.Value->ClearValue();
    }
    RebuildText();
}

// manual_ is set first because the chain steps and RebuildText test it. Going to manual keeps the
// built text as a starting point for typing; going back rebuilds it from the rows, so typed SQL is
// replaced.
void TFConditionSQL::SetManual(bool manual)
{
    manual_ = manual;
    (manual ? byHand_ : constructor_)->setChecked(true);
    for (TRowControls& r : rows_)
        for (QWidget* w : {static_cast<QWidget*>(r.Join), static_cast<QWidget*>(r.Field), static_cast<QWidget*>(r.Sign),
                           static_cast<QWidget*>(r.Mode), static_cast<QWidget*>(r.Value)})
            if (w && manual) w->setEnabled(false);
    if (manual)
        for (TGetComboBox* sort : sorts_) sort->setEnabled(false);
    // Only an administrator types SQL; anyone else sees a stored text without changing it.
    const bool editable = manual && administrator_;
    text_->setReadOnly(!editable);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, editable ? this->palette().color(QPalette::Base) : this->palette().color(QPalette::Button));
    text_->setPalette(palette);
    if (manual) {
        if (editable) text_->setFocus();
        return;
    }
    if (reading_) return;
    RowChain(-1, false);
    SortChain(-1);
    rows_[0].Field->setFocus();
}

// Stops at the first row whose value is closed, which relies on RowChain keeping the open rows
// together at the top. In manual mode all rows are closed and it would give no rows, so
// CurrentText tests the mode first.
TSelCondition TFConditionSQL::Condition() const
{
    TSelCondition c;
    for (int k = 0; k < TSelCondition::kRows && rows_[k].Value->isEnabled(); ++k) {
        const TRowControls& r = rows_[k];
        TSelRow& s = c.Rows[k];
        if (r.Join) s.Join = r.Join->currentText();
        s.Field = r.Field->currentText();
        s.Sign = r.Sign->currentText();
        s.Mode = r.State;
        if (r.State == TSelRow::mFormula) s.Formula = r.Value->Value().AsText();
        else if (r.State == TSelRow::mKept) s.KeptText = r.Kept;
        else s.Value = r.Value->Value();
    }
    for (const TGetComboBox* sort : sorts_) {
        if (sort->currentIndex() <= 0) break;
        c.Sort << sort->currentText();
    }
    return c;
}

// A condition that cannot be put into text yet shows its error in the text box, not in a message,
// since this runs after many small changes.
void TFConditionSQL::RebuildText()
{
    if (manual_ || reading_) return;
    try {
        text_->setPlainText(Condition().DisplayText());
    } catch (const Exception& e) {
        text_->setPlainText(e.Message());
    }
}

QString TFConditionSQL::CurrentText() const
{
    // The leading semicolon is put in front of hand-typed SQL: A=1 is returned as ;A=1.
    if (manual_) return u';' + text_->toPlainText();
    return Condition().Text();
}

// A condition that cannot be written out keeps the dialog open with a message, and result_ is not
// touched.
bool TFConditionSQL::Valid()
{
    try {
        result_ = CurrentText();
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    return TKGetForm::Valid();
}
