/*
 * Edits a set of states, each a caption with a typed value, and the control class that goes with
 * them. TWizInfo works on its own copy of the set: the buttons, the list and the class box change
 * only the copy, and Apply assigns it to the caller's set when the form is validated.
 * TWizAddEditItem enters one state for AddState and EditState, which take its result after OK
 * only. List row i stands for state i of the copy, so a change has to be made to both.
 */
#include "screenforms/forms/wiz_info.h"

#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/prompts.h"
#include "screenforms/forms/base_elements_messages.h"
#include "tableforms/mesto.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

using namespace BaseEdText;

QString T(const char16_t* text) { return BaseEdMessage(text); }

QLabel* Label(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* label = new QLabel(T(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    return label;
}

TGetButton* Button(QWidget* parent, const char* name, const char16_t* text, QRect where)
{
    auto* button = new TGetButton(T(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    return button;
}

// OK and Cancel of a data-entry dialog: OK runs the dialog's checks, Cancel closes quietly.
void OkCancel(TGetButton* ok, TGetButton* cancel)
{
    ok->ModalResult = 1;
    ok->AutoClose = true;
    ok->setDefault(true);
    cancel->ModalResult = 2;
    cancel->AutoClose = true;
    cancel->Cancel = true;
}

// The edit controls' type of a value type: a grid's state value is typed as a text.
int EditType(TValueType type) { return type == vtSpecial1 ? int(gtChar) : int(type); }

}  // namespace

// --- one state ---

TWizAddEditItem::TWizAddEditItem(const QString& caption, const TMValue& value, QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("WizAddEditItem"));
    setWindowTitle(T(ItemCaption));
    lbText = Label(this, "lbText", ItemText, {10, 14, 70, 18});
    geText = new TGetEdit(this);
    geText->setObjectName(QStringLiteral("geText"));
    geText->setGeometry(84, 12, 226, 22);
    geText->SetType(gtChar);
    lbText->setBuddy(geText);
    lbType = Label(this, "lbType", Type, {10, 46, 70, 18});
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setGeometry(84, 44, 226, 22);
    // The entries follow the order of ValueTypes, so an entry's index is also its index in that
    // table; SetValueType and GetValueType rely on this.
    for (int i = 0; i < StateValueTypeCount; ++i) cbType->addItem(T(ValueTypes[i].text));
    lbType->setBuddy(cbType);
    lbVal = Label(this, "lbVal", ItemValue, {10, 78, 70, 18});
    geVal = new TGetEdit(this);
    geVal->setObjectName(QStringLiteral("geVal"));
    geVal->setGeometry(84, 76, 226, 22);
    lbVal->setBuddy(geVal);
    bOk = Button(this, "bOk", Ok, {140, 112, 82, 25});
    bCancel = Button(this, "bCancel", Cancel, {228, 112, 82, 25});
    OkCancel(bOk, bCancel);
    setFixedSize(320, 148);

    // Opening: the value's type, the caption and the value.
    SetValueType(value.Type());
    // The field gets its type before its value. The type comes from the value and not from the
    // box, so a type the box does not offer still sets up the field.
    TypeValueField(value.Type());
    geText->SetValue(TMValue(caption));
    // A vtSpecial1 value goes in as text because EditType made the field a text field for it;
    // Value turns it back.
    geVal->SetValue(value.Type() == vtSpecial1 ? TMValue(value.AsString()) : value);
    // A caption may hold neither of the two characters the states' text form separates by.
    geText->OnValid = [](TGetEdit*, TValidInfo& res) {
        const QString text = res.Value.AsString();
        // The first character found is reported and refuses the field; for "a@b;c" that is the
        // semicolon, as it is looked for first.
        for (const QChar bad : {QChar(u';'), QChar(u'@')}) {
            if (!text.contains(bad)) continue;
            GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(),
                                 T(BadChar) + u'"' + bad + u'"', mbOK, mrOk);
            res.Apply = false;
            return;
        }
    };
    // activated is sent for the user's choice only, so selecting an entry in SetValueType neither
    // retypes the field nor moves the focus.
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    geText->setFocus();
}

void TWizAddEditItem::SetValueType(TValueType type)
{
    cbType->setCurrentIndex(-1);
    for (int i = 0; i < StateValueTypeCount; ++i)
        if (ValueTypes[i].type == type) cbType->setCurrentIndex(i);
}

TValueType TWizAddEditItem::GetValueType() const
{
    const int i = cbType->currentIndex();
    return i >= 0 && i < StateValueTypeCount ? ValueTypes[i].type : TValueType(vtOther);
}

void TWizAddEditItem::TypeValueField(TValueType type) { geVal->SetType(EditType(type)); }

// Retypes the value field, then puts the cursor where input is due: in the caption while that is
// blank, else in the value.
void TWizAddEditItem::cbTypeChange()
{
    TypeValueField(GetValueType());
    if (geText->GetText().trimmed().isEmpty()) geText->setFocus();
    else geVal->setFocus();
}

QString TWizAddEditItem::Caption() const { return geText->Value().AsString(); }

// For vtSpecial1 the field holds plain text, so the text is changed to that type here; other types
// come from the field as they are.
TMValue TWizAddEditItem::Value() const
{
    const TValueType type = GetValueType();
    if (type == vtSpecial1) return TMValue(geVal->Value().AsString()).ChangeType(vtSpecial1);
    return geVal->Value();
}

// --- the set ---

TWizInfo::TWizInfo(TWizCtlInfo* additions, QWidget* parent)
    : TKGetForm(parent), additions_(additions),
      work_(std::make_unique<TWizCtlInfo>(additions ? *additions : TWizCtlInfo()))
{
    setObjectName(QStringLiteral("WizInfo"));
    setWindowTitle(T(WizCaption));
    lbCN = Label(this, "lbCN", WizElement, {10, 14, 64, 18});
    cbCN = new QComboBox(this);
    cbCN->setObjectName(QStringLiteral("cbCN"));
    cbCN->setGeometry(78, 12, 232, 22);
    // Entry 0 stands for no class: cbCNChange stores an empty text for it, and the search at
    // opening starts at 1 so that its caption is not taken for a class name.
    cbCN->addItem(T(WizNone));
    for (const char16_t* name : WizClasses) cbCN->addItem(T(name));
    lbCN->setBuddy(cbCN);
    lbStates = new QListWidget(this);
    lbStates->setObjectName(QStringLiteral("lbStates"));
    lbStates->setGeometry(10, 44, 270, 176);
    sbUp = new QToolButton(this);
    sbUp->setObjectName(QStringLiteral("sbUp"));
    sbUp->setArrowType(Qt::UpArrow);
    sbUp->setGeometry(286, 44, 24, 24);
    sbDown = new QToolButton(this);
    sbDown->setObjectName(QStringLiteral("sbDown"));
    sbDown->setArrowType(Qt::DownArrow);
    sbDown->setGeometry(286, 72, 24, 24);
    bAdd = Button(this, "bAdd", WizAdd, {318, 44, 92, 25});
    bEdit = Button(this, "bEdit", WizEdit, {318, 74, 92, 25});
    bDel = Button(this, "bDel", WizDelete, {318, 104, 92, 25});
    bOk = Button(this, "bOk", Ok, {318, 164, 92, 25});
    bCancel = Button(this, "bCancel", Cancel, {318, 195, 92, 25});
    OkCancel(bOk, bCancel);
    setFixedSize(420, 230);

    bAdd->OnClick = [this](TGetButton*) { AddState(); };
    bEdit->OnClick = [this](TGetButton*) { EditState(); };
    bDel->OnClick = [this](TGetButton*) { DeleteState(); };
    connect(sbUp, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(sbDown, &QToolButton::clicked, this, [this] { Move(1); });
    connect(lbStates, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(lbStates, &QListWidget::itemDoubleClicked, this, [this] { EditState(); });
    connect(cbCN, &QComboBox::activated, this, [this] { cbCNChange(); });
    OnValid = [this](TKGetForm*, TValidInfo&) { Apply(); };

    // Opening.
    FillStates();
    // A class name missing from the list leaves nothing selected. work_->Text keeps that name
    // unless the user picks an entry, so OK gives it back unchanged.
    cbCN->setCurrentIndex(-1);
    if (work_->Text.isEmpty()) cbCN->setCurrentIndex(0);
    for (int i = 1; i < cbCN->count(); ++i)
        if (cbCN->itemText(i).compare(work_->Text, Qt::CaseInsensitive) == 0) cbCN->setCurrentIndex(i);
}

TWizInfo::~TWizInfo() = default;

// Asks the selection and not the current row, which may remain set after the selection is cleared;
// -1 means nothing is selected.
int TWizInfo::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = lbStates->selectedItems();
    return selected.isEmpty() ? -1 : lbStates->row(selected.first());
}

void TWizInfo::FillStates()
{
    lbStates->clear();
    for (const TWizCtlItem* item : work_->Items) lbStates->addItem(item->Caption);
    if (lbStates->count() > 0) lbStates->setCurrentRow(0);
    // Needed for an empty set, where no selection change is sent to update the buttons.
    UpdateButtons();
}

void TWizInfo::UpdateButtons()
{
    const int row = SelectedRow();
    sbUp->setEnabled(row > 0);
    sbDown->setEnabled(row >= 0 && row < lbStates->count() - 1);
    bEdit->setEnabled(row >= 0);
    bDel->setEnabled(row >= 0);
}

void TWizInfo::cbCNChange()
{
    const int i = cbCN->currentIndex();
    work_->Text = i <= 0 ? QString() : cbCN->itemText(i);
}

// Swaps the state with its neighbour and rewrites the two captions instead of moving list items.
// Step -1 on row 2 swaps states 1 and 2 and selects row 1; a step past either end does nothing.
void TWizInfo::Move(int step)
{
    const int row = SelectedRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= work_->Count()) return;
    std::swap(work_->Items[size_t(row)], work_->Items[size_t(to)]);
    lbStates->item(row)->setText(work_->Items[size_t(row)]->Caption);
    lbStates->item(to)->setText(work_->Items[size_t(to)]->Caption);
    lbStates->setCurrentRow(to);
    UpdateButtons();
}

void TWizInfo::AddState()
{
    TWizAddEditItem dialog(QString(), TMValue(QString()), this);
    if (dialog.ShowModal() == 1) {
        work_->Add(new TWizCtlItem(dialog.Caption(), dialog.Value()));
        lbStates->addItem(dialog.Caption());
        lbStates->setCurrentRow(lbStates->count() - 1);
        UpdateButtons();
    }
    lbStates->setFocus();
}

void TWizInfo::EditState()
{
    const int row = SelectedRow();
    if (row < 0) return;
    TWizCtlItem* item = work_->Item(row);
    TWizAddEditItem dialog(item->Caption, item->Value, this);
    if (dialog.ShowModal() == 1) {
        item->Caption = dialog.Caption();
        item->Value = dialog.Value();
        lbStates->item(row)->setText(item->Caption);
        lbStates->setCurrentRow(row);
    }
    lbStates->setFocus();
}

void TWizInfo::DeleteState()
{
    const int row = SelectedRow();
    if (row < 0) return;
    work_->Delete(row);
    // takeItem only unlinks the item and leaves it to the caller, so it is deleted here.
    delete lbStates->takeItem(row);
    lbStates->clearSelection();
    // The row above is selected next: after deleting row 2 that is row 1, after deleting row 0 it
    // is the new row 0.
    if (lbStates->count() > 0) lbStates->setCurrentRow(std::max(0, row - 1));
    UpdateButtons();
    lbStates->setFocus();
}

// Without a caller's set the result stays in the copy, where Working shows it.
void TWizInfo::Apply()
{
    if (additions_) additions_->Assign(*work_);
}
