/*
 * Lets the user give each parameter in a caller's list either a typed value or a formula text.
 * TFConditionQuery lists the parameters and opens TFCondQEdit on the very parameter object of the
 * current row, so a confirmed edit or a clear reaches the caller's list at once. Closing the list
 * window undoes nothing; its changed flag tells that something was written. TFCondQEdit holds its
 * changes in the edit until Run sees OK, and can turn a value into a formula or drop a formula for
 * an empty value. In formula mode the caller's identifier sets feed the formula constructor.
 */
#include "queries/forms/cond_query_dlg.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/value_type.h"
#include "common/var_text.h"
#include "formula/ev_chars.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "queries/query_messages.h"
#include "tables/tbl_info.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QString T(const char16_t* text) { return QueryMsg::Text(text); }

// The edit's type for a parameter type: the typed edits know numbers, strings, dates,
// logical values and integers; anything else is edited as an unknown value.
int EditType(int type)
{
    switch (type) {
    case vtNumber:
    case vtString:
    case vtDate:
    case vtLogical:
    case vtInteger: return type;
    default: return gtUnkn;
    }
}

// The value's text, empty for a value without one.
QString ValueText(const TMValue& value)
{
    try {
        return value.AsText();
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace

TFConditionQuery::TMyParam::TMyParam(const QString& name, const QString& description, const QString& defaultText,
                                     qint16 type)
    : Name(name), Description(description), Type(type)
{
    // The value takes the parameter's type before the default is looked at, so it is typed even
    // when the default is blank or does not parse.
    Value = Value.ChangeType(TValueType(type));
    if (IsBlankText(defaultText)) return;
    // The text is parsed into a copy, so whatever a failed parse leaves behind cannot reach Value.
    TMValue parsed = Value;
    try {
        if (parsed.SetFromText(defaultText, true)) Value = parsed;
    } catch (const std::exception&) {
        // A default that is no value of the type is ignored: the empty value stays.
    }
}

QString ParamValueAsFormula(const TMValue& value, int type)
{
    // The blank test comes first: without it a date with no text would become "[]". SwitchMode
    // also relies on the empty result to decide whether to open the constructor.
    if (value.IsBlank()) return QString();
    const QString text = ValueText(value);
    // The parameter's type decides the form, not the type the value itself carries. A number 5,
    // for example, matches neither test and stays the text 5.
    if (type == vtString) return EvStringLiteral(text);
    if (type == vtDate) return u'[' + text + u']';
    return text;
}

TFConditionQuery::TFConditionQuery(TEvIds* places, std::vector<TEvIds*>* idSets, const TTypes* types,
                                   TMyParamList& params)
    : TKGetForm(nullptr), FMasOb(places), FIdSets(idSets), FTypes(types), FParams(params)
{
    setObjectName(QStringLiteral("FConditionQuery"));
    setWindowTitle(T(QueryMsg::AskParamsCaption));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({T(QueryMsg::CondColName), T(QueryMsg::CondColType), T(QueryMsg::CondColDescr),
                                T(QueryMsg::CondColValue)});
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 90);
    ListView1->setColumnWidth(2, 180);
    ListView1->setMinimumSize(80 + 90 + 180 + 159 + 8, 200);

    bClose = new TGetButton(T(QueryMsg::CancelButton), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->Cancel = true;
    bClose->AutoClose = true;
    gbEdit = new TGetButton(T(QueryMsg::CondEdit), this);
    gbEdit->setObjectName(QStringLiteral("gbEdit"));
    gbEdit->setToolTip(T(QueryMsg::CondEditHint));
    gbEdit->OnClick = [this](TGetButton*) { EditSelected(); };
    gbClear = new TGetButton(T(QueryMsg::CondClear), this);
    gbClear->setObjectName(QStringLiteral("gbClear"));
    gbClear->OnClick = [this](TGetButton*) { ClearSelected(); };

    PopupMenu = new QMenu(this);
    miEdit = PopupMenu->addAction(T(QueryMsg::CondEdit));
    miEdit->setObjectName(QStringLiteral("miEdit"));
    miEdit->setToolTip(T(QueryMsg::CondEditHint));
    miEdit->setShortcut(QKeySequence(Qt::Key_F9));
    miClear = PopupMenu->addAction(T(QueryMsg::CondClear));
    miClear->setObjectName(QStringLiteral("miClear"));
    miClear->setShortcut(QKeySequence(Qt::Key_Delete));
    // An action that sits only in a popup menu does not react to its shortcut while the menu is
    // closed. Adding it to the form as well makes F9 and Delete work whenever the focus is inside
    // this window.
    for (QAction* a : {miEdit, miClear}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(miEdit, &QAction::triggered, this, [this] { EditSelected(); });
    connect(miClear, &QAction::triggered, this, [this] { ClearSelected(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(gbEdit);
    buttons->addWidget(gbClear);
    buttons->addStretch(1);
    buttons->addWidget(bClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);

    // Tree item i is parameter i of FParams. The edit and clear commands turn the current item
    // back into a parameter by that index, so sorting or filtering the tree would make them hit
    // the wrong one.
    for (int i = 0; i < FParams.Count(); ++i) {
        const TMyParam& p = *FParams[i];
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, p.Name);
        item->setText(1, ValueTypeName(TValueType(p.Type), 1));
        item->setText(2, p.Description);
        // The item joined the tree in its constructor, so ShowItemValue can already find it by
        // index.
        ShowItemValue(i);
    }
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { EnableEditCommands(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
    // With an empty list no item becomes current and no signal comes, so this direct call is what
    // disables the commands.
    EnableEditCommands();
    FCreating = false;
    ListView1->setFocus();
}

void TFConditionQuery::ShowItemValue(int index)
{
    QTreeWidgetItem* item = ListView1->topLevelItem(index);
    if (!item) return;
    const TMyParam& p = *FParams[index];
    // IsEmpty wins over Value. A default that parsed still has IsEmpty true, so it is listed as
    // empty until the user confirms it in the edit window, which does open with it.
    item->setText(3, p.IsEmpty ? T(QueryMsg::CondEmpty) : ValueText(p.Value));
}

void TFConditionQuery::EnableEditCommands()
{
    const bool selected = ListView1->currentItem() != nullptr;
    for (QWidget* w : {static_cast<QWidget*>(gbEdit), static_cast<QWidget*>(gbClear)}) w->setEnabled(selected);
    miEdit->setEnabled(selected);
    miClear->setEnabled(selected);
}

void TFConditionQuery::SetChangedState(bool changed)
{
    // Both callers pass true, so after the first edit or clear the flag stays set and later calls
    // end here.
    if (FCreating || changed == FChanged) return;
    FChanged = changed;
    // The parameters are already written by the time the user closes, so the button has nothing
    // left to cancel and its caption changes to match.
    bClose->setText(T(changed ? QueryMsg::CondClose : QueryMsg::CancelButton));
    // Changed: the button closes with OK and Esc no longer presses it.
    bClose->Cancel = !changed;
}

void TFConditionQuery::EditSelected()
{
    const int index = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    // Enter and a double click come here without going through the button, so its enabled state is
    // tested as well. Without a current item the index is -1.
    if (index < 0 || !gbEdit->isEnabled()) return;
    TFCondQEdit edit(FMasOb, FIdSets, FTypes, *FParams[index], this);
    // Any result but OK leaves the parameter, its list text and the changed flag alone.
    if (edit.Run() != mrOk) return;
    SetChangedState(true);
    ListView1->currentItem()->setText(3, ValueText(FParams[index]->Value));
}

void TFConditionQuery::ClearSelected()
{
    const int index = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    if (index < 0 || !gbClear->isEnabled()) return;
    SetChangedState(true);
    TMyParam& p = *FParams[index];
    // Clearing also ends formula mode: the parameter counts as a value again. IsEmpty has to be
    // set before ShowItemValue, which then shows the empty text whatever Value holds.
    p.IsValue = true;
    p.Value = p.Value.ChangeType(TValueType(p.Type));
    p.IsEmpty = true;
    ShowItemValue(index);
}

void TFConditionQuery::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The modifiers are compared exactly: Ctrl+Enter presses the close button, plain Enter edits
    // the current row, and Shift+Enter goes to the base class. A handled key returns early, so the
    // base class does not act on it too.
    if (enter && event->modifiers() == Qt::ControlModifier) {
        bClose->Press(false);
        return;
    }
    if (enter && event->modifiers() == Qt::NoModifier && gbEdit->isEnabled()) {
        EditSelected();
        return;
    }
    TKGetForm::keyPressEvent(event);
}

void TFConditionQuery::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens over the list and the widgets inside it, such as its viewport and header.
    // Over the buttons or the bare form neither test holds and nothing happens.
    if (ListView1->isAncestorOf(childAt(event->pos())) || childAt(event->pos()) == ListView1)
        PopupMenu->popup(event->globalPos());
}

TFCondQEdit::TFCondQEdit(TEvIds* places, std::vector<TEvIds*>* idSets, const TFConditionQuery::TTypes* types,
                         TFConditionQuery::TMyParam& param, QWidget* parent)
    : TKGetForm(parent), FMasOb(places), FIdSets(idSets), FTypes(types), FParam(param)
{
    setObjectName(QStringLiteral("FCondQEdit"));
    setWindowTitle(T(QueryMsg::CondEditCaption));
    lName = new QLabel(FParam.Name, this);
    lName->setObjectName(QStringLiteral("lName"));
    lDescr = new QLabel(FParam.Description, this);
    lDescr->setObjectName(QStringLiteral("lDescr"));
    lDescr->setWordWrap(true);
    rsbValFml = new QToolButton(this);
    rsbValFml->setObjectName(QStringLiteral("rsbValFml"));
    rsbValFml->setFocusPolicy(Qt::NoFocus);
    geVal = new TGetEdit(this);
    geVal->setObjectName(QStringLiteral("geVal"));
    geVal->setToolTip(ValueTypeName(TValueType(FParam.Type), 1));
    geVal->setMinimumWidth(300);
    gbOK = new TGetButton(T(QueryMsg::CondOk), this);
    gbOK->setObjectName(QStringLiteral("gbOK"));
    gbOK->setDefault(true);
    gbOK->AutoClose = true;
    gbCancel = new TGetButton(T(QueryMsg::CancelButton), this);
    gbCancel->setObjectName(QStringLiteral("gbCancel"));
    gbCancel->Cancel = true;
    gbCancel->AutoClose = true;

    auto* grid = new QGridLayout;
    grid->addWidget(lName, 0, 0, 1, 2);
    grid->addWidget(lDescr, 1, 0, 1, 2);
    grid->addWidget(rsbValFml, 2, 0);
    grid->addWidget(geVal, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(gbOK);
    buttons->addWidget(gbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window takes its size from the layout and cannot be resized by the user; it grows when a
    // long description wraps.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(rsbValFml, &QToolButton::clicked, this, [this] { SwitchMode(); });

    // A stored formula is text whatever the parameter's type, so it gets the character edit, while
    // a value gets the edit of its own type. The type is set before the value goes in below.
    if (FParam.IsValue) {
        geVal->SetType(EditType(FParam.Type));
        SetFormulaMode(false);
    } else {
        geVal->SetType(gtChar);
        SetFormulaMode(true);
    }
    geVal->SetValue(FParam.Value);
    geVal->setFocus();
}

void TFCondQEdit::SetFormulaMode(bool on)
{
    // Run takes IsValue from this flag, so the flag, the button's texts and the F7 handler are
    // changed together here.
    formula_ = on;
    rsbValFml->setText(T(on ? QueryMsg::CondFormulaMode : QueryMsg::CondValueMode));
    rsbValFml->setToolTip(T(on ? QueryMsg::CondToValue : QueryMsg::CondToFormula));
    if (on)
        geVal->SetOnF7([this](TGetEdit*, TF7Info& info) {
            // CallFormulaBuilder puts the new text into the edit itself, so Apply is cleared and
            // F7 has nothing more to hand over.
            CallFormulaBuilder();
            info.Apply = false;
        });
    else
        geVal->SetOnF7(nullptr);
}

void TFCondQEdit::SwitchMode()
{
    if (formula_) {
        // The formula is dropped: the edit holds the empty value of the parameter's type.
        geVal->SetValue(TMValue(QString()));
        // The formula text is emptied before the type changes, so the typed edit never has to take
        // it over as a number or a date.
        geVal->SetType(EditType(FParam.Type));
        SetFormulaMode(false);
        return;
    }
    // The value is read while the edit still has the parameter's type; after the switch to gtChar
    // it would be read as text.
    const QString formula = ParamValueAsFormula(geVal->Value(), FParam.Type);
    geVal->SetType(gtChar);
    geVal->SetValue(TMValue(formula));
    SetFormulaMode(true);
    geVal->setFocus();
    // A blank value leaves no formula to start from, so the constructor opens at once.
    if (formula.isEmpty()) CallFormulaBuilder();
}

void TFCondQEdit::CallFormulaBuilder()
{
    TEvaluate evaluator;
    evaluator.SetUseTabTran(true);
    // Both the caller's places and the further sets may be null, in which case the constructor
    // works without their names. The evaluator is local, so it is filled anew on each call.
    if (FMasOb) evaluator.AddIds(FMasOb, true, false);
    if (FIdSets)
        for (TEvIds* ids : *FIdSets) evaluator.AddIds(ids, true, false);
    evaluator.SetText(geVal->Value().AsString());
    // The constructor is asked for the parameter's type as the formula's result; the allowed
    // types of its lists are its own business. Without a constructor the edit stays the
    // plain text edit it is.
    if (!ShowExprBuilder(evaluator, FParam.Type, windowTitle())) return;
    geVal->SetValue(TMValue(evaluator.GetText()));
}

int TFCondQEdit::Run()
{
    const int result = ShowModal();
    // Nothing has touched FParam so far, so a cancel also discards a mode switch or a formula made
    // in the constructor.
    if (result != mrOk) return result;
    FParam.IsValue = !formula_;
    FParam.Value = geVal->Value();
    // A confirmed value counts as given even when the edit is blank, whereas a blank formula marks
    // the parameter empty. A formula of two spaces gives true here; a value edit left blank gives
    // false.
    FParam.IsEmpty = formula_ ? IsBlankText(geVal->Value().AsString()) : false;
    return result;
}
