/*
 * Ties edits, check boxes, radio groups, combo boxes and buttons to the places of an array. What
 * the user enters goes through OnValid to the place's Valid action or, where there is none, into
 * the place directly, and the form is told by a notice with the place's full name. Values come
 * back through GetFormMessage, where notices and refresh requests make a control redraw from its
 * place. An edit may also carry a formula, recalculated when a place it reads is reported.
 * Controls do not own their places: a place's Control pointer names the one that speaks for it,
 * and it must be released when that control goes.
 */
#include "screenforms/forms/place_controls.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "formula/ev_id_const.h"
#include "common/var_text.h"
#include "formula/evaluate.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/place_controls_messages.h"
#include "tableforms/places_messages.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/tf_event_procs.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// A value offered to a control must be of its place's type.
bool ValueFitsPlace(const TMesto* place, const TMValue& value)
{
    // A control without a place accepts a value of any type, as there is nothing to compare it
    // with.
    if (!place || value.Type() == place->Value.Type()) return true;
    ShowError(PlaceControlMessage(PlaceControlText::WrongPlaceValue));
    return false;
}

// The notice carries the address of a local string, so a receiver must not keep the pointer after
// the call returns.
void TellForm(TPlaceNoticeTarget* form, const TMesto& place)
{
    if (!form) return;
    const QString full = place.FullName();
    form->PlaceNotice(1, &full);
}

// The name of a notice: null for all places.
const QString* NoticeName(const TGetFormMsg& msg) { return reinterpret_cast<const QString*>(msg.LParam); }
// The flag is the low byte of WParam; higher bits are ignored.
uint8_t NoticeFlag(const TGetFormMsg& msg) { return static_cast<uint8_t>(msg.WParam & 0xFF); }

// The action that runs where a place has none: the value is taken, stored and told.
TMValid& TakingAction()
{
    // One object serves all edits whose place has no action, so it must hold nothing that belongs
    // to a single place.
    static TMValid action{QString(), QString()};
    return action;
}

// The value converted to the type of the place, when it is of another.
TMValue InPlaceType(const TMValue& value, const TMesto& place)
{
    // Numbers go through double, and the integer case cuts the fraction: 3.7 becomes 3 and -3.7
    // becomes -3. Other types go through text; if that does not read, the value returns in its
    // original type, so a caller cannot count on the conversion.
    const TValueType type = place.Value.Type();
    if (value.Type() == type || !place.IsDataPlace()) return value;
    TMValue converted = TMValue().ChangeType(type);
    if (type == vtNumber || type == vtInteger) {
        converted = type == vtNumber ? TMValue(value.AsDouble()) : TMValue(int(value.AsDouble()));
        return converted;
    }
    if (!converted.SetFromText(value.AsString(), false)) return value;
    return converted;
}

// The pairs of a value and a caption of a place property text (the place name, then values
// and captions, all separated by ";"), each value read as text into the type; a value that
// does not read is the empty value of the type.
std::vector<std::pair<TMValue, QString>> PropertyPairs(const QString& text, TValueType type)
{
    std::vector<std::pair<TMValue, QString>> pairs;
    // "P;1;Yes;0;No" drops the name P and gives (1, "Yes") and (0, "No"). A missing last caption
    // is empty, and a ";" at the end, as in "P;1;Yes;", opens one more pair from empty text.
    QStringList parts = text.split(u';');
    if (parts.size() < 2 || type == vtOther) return pairs;
    parts.removeFirst();
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        TMValue value = TMValue().ChangeType(type);
        if (!value.SetFromText(parts[i], false)) value = TMValue().ChangeType(type);
        pairs.emplace_back(value, i + 1 < parts.size() ? parts[i + 1] : QString());
    }
    return pairs;
}

}  // namespace

// --- the form -------------------------------------------------------------------------------

TPlaceForm::TPlaceForm(QWidget* parent) : TKGetForm(parent) {}

intptr_t TPlaceForm::PlaceNotice(uint8_t flag, const QString* name)
{
    TGetFormMsg msg;
    MakeGetFormMsg(msg, flag, name);
    return SendFormMessage(msg);
}

intptr_t TPlaceForm::FormCommand(int code)
{
    TGetFormMsg msg{gmRequest, code, 0, 0};
    return Perform(msg);
}

// The search starts at the control's parent and the nearest receiver wins. The array's form is the
// fallback for a control outside such a form, and it may be null, so callers have to test the
// result.
TPlaceNoticeTarget* PlaceFormOf(const QWidget* control, const TMasOb* array)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* target = dynamic_cast<TPlaceNoticeTarget*>(w)) return target;
    return array ? array->Form : nullptr;
}

// Addresses one control directly, without the form. A control that takes no form messages is
// passed over with 0.
intptr_t SendPlaceNotice(QWidget* control, uint8_t flag, const QString* name)
{
    auto* client = dynamic_cast<TGetFormClient*>(control);
    if (!client) return 0;
    TGetFormMsg msg;
    MakeGetFormMsg(msg, flag, name);
    return client->GetFormMessage(msg);
}

// For the controls here a result of 1 means the display was brought up to date, and 0 that it
// already agreed with the place.
intptr_t SendRefreshRequest(QWidget* control)
{
    auto* client = dynamic_cast<TGetFormClient*>(control);
    if (!client) return 0;
    TGetFormMsg msg{gmRefreshPlace, 0, 0, 0};
    return client->GetFormMessage(msg);
}

// --- the edit -------------------------------------------------------------------------------

TMasEdit::TMasEdit(QWidget* parent, TMesto* place, TMasOb* array) : TGetEdit(parent), place_(nullptr), array_(array)
{
    // Without a place the edit stays bare: no check and no look-ups. The order below matters,
    // since InstallLookups reads place_ without testing it.
    if (!place) return;
    BindPlace(place);
    ConnectValidation();
    InstallLookups();
}

void TMasEdit::BindPlace(TMesto* place)
{
    // The former place is released only if it still names this edit; another control may have
    // taken it over since, and its link must not be cut.
    if (place_ && place_->Control == this) place_->Control = nullptr;
    place_ = place;
    if (!place_) return;
    place_->Control = this;
    SetType(place_->Value.Type());
}

void TMasEdit::ConnectValidation()
{
    OnValid = [this](TGetEdit*, TValidInfo& info) { Validate(info); };
}

// Attaches the key without asking whether the place has a look-up. RunLookup finds that out when
// the key is pressed and does nothing if there is none.
void TMasEdit::ConnectLookup()
{
    SetOnF7([this](TGetEdit*, TF7Info& info) { RunLookup(info, false); });
}

void TMasEdit::ConnectShiftedLookups()
{
    SetOnF7Keys([this](TGetEdit*, TF7Info& info) { RunLookup(info, true); });
}

TMasEdit::~TMasEdit()
{
    // Without this the place would keep a pointer to a destroyed edit.
    if (place_ && place_->Control == this) place_->Control = nullptr;
}

void TMasEdit::InstallLookups()
{
    if (place_->Spr) {
        SetOnF7([this](TGetEdit*, TF7Info& info) { RunLookup(info, false); });
        SetHintF7(place_->Spr->Hint);
    }
    // One action answers Alt, Ctrl and Shift with F7. All three keys are enabled together, each
    // with its own hint, and the action receives the record that came with the key.
    if (TMShiftSpr* shifted = place_->Alt) {
        F7Keys.Alt.SetHint(shifted->AltHint);
        F7Keys.Ctrl.SetHint(shifted->CtrlHint);
        F7Keys.Shift.SetHint(shifted->ShiftHint);
        F7Keys.Alt.SetEnabled(true);
        F7Keys.Ctrl.SetEnabled(true);
        F7Keys.Shift.SetEnabled(true);
        SetOnF7Keys([this](TGetEdit*, TF7Info& info) { RunLookup(info, true); });
    }
}

void TMasEdit::RemoveLookup()
{
    SetOnF7(nullptr);
    SetOnF7Keys(nullptr);
}

// The chosen value is remembered only when the action applied it; a cancelled look-up leaves the
// earlier choice in force.
void TMasEdit::RunLookup(TF7Info& info, bool shifted)
{
    if (!place_ || !array_) return;
    TMSpr* action = shifted ? static_cast<TMSpr*>(place_->Alt) : place_->Spr;
    if (!action) return;
    action->Run(info, *place_, *array_);
    if (info.Apply) {
        lookupValue_ = info.Value;
        explicitChoice_ = true;
    }
}

void TMasEdit::Validate(TValidInfo& info)
{
    if (!place_ || !array_) return;
    TMValid* action = place_->Valid ? place_->Valid : &TakingAction();
    action->Validate(info, *place_, *array_);
}

// Changes the display only. The place keeps its value, unlike in the ShowValue of the radio group
// and the combo box.
bool TMasEdit::ShowValue(const TMValue& value)
{
    if (!ValueFitsPlace(place_, value)) return false;
    SetValue(value);
    return true;
}

// Finds out by itself which places the text reads: every place of the array whose dotted name
// stands in it as a whole word becomes a dependency and a constant of the evaluator. Earlier
// dependencies are forgotten.
void TMasEdit::SetFormula(const QString& text)
{
    formula_ = text;
    dependencies_.clear();
    evaluator_ = std::make_unique<TEvaluate>();
    evaluator_->Flags |= TEvaluate::efDottedNames;
    // ids_ belongs to the evaluator just made, so the two are always replaced together;
    // FormulaEvaluator likewise clears ids_ when it creates an evaluator without constants.
    ids_ = static_cast<TEvIdsBF*>(evaluator_->AddIds(new TEvIdsBF(QString(), QString()), true, true));
    evaluator_->SetText(text);
    if (!array_) return;
    // Walking the array moves its current position, which other code may be relying on, so it is
    // put back after the loop.
    const int saved = array_->GetPos();
    array_->First(QString());
    while (TMesto* p = array_->Next(QString())) {
        const QString name = p->Names().FullName();
        if (!name.contains(u'.') || dependencies_.contains(name)) continue;
        // Letters, digits, underscores and dots on either side rule out a match: "A.B" is found in
        // "A.B+1" but not in "XA.B" or "A.B.C". Escaping keeps the dot in the name from matching
        // any character.
        const QRegularExpression word(QStringLiteral("(^|[^\\w.])") + QRegularExpression::escape(name) +
                                          QStringLiteral("($|[^\\w.])"),
                                      QRegularExpression::CaseInsensitiveOption);
        if (!word.match(text).hasMatch()) continue;
        dependencies_ << name;
        ids_->AddId(std::make_unique<TEvIdConst>(name, name, Number_Value(p->Value), p->Caption,
                                                 TEvGroup(TEvGroup::Other)));
    }
    array_->SetPos(saved);
}

// Creates the evaluator on first use, so the edit can be set up step by step without SetFormula.
// One that exists already is returned with its constants.
TEvaluate& TMasEdit::FormulaEvaluator()
{
    if (!evaluator_) {
        evaluator_ = std::make_unique<TEvaluate>();
        evaluator_->Flags |= TEvaluate::efDottedNames;
        ids_ = nullptr;
    }
    return *evaluator_;
}

// Replaces the text alone. Dependencies and constants stay as they are, so a text that reads other
// places needs AddDependency or SetFormula.
void TMasEdit::SetFormulaText(const QString& text)
{
    formula_ = text;
    FormulaEvaluator().SetText(text);
}

void TMasEdit::AddDependency(const QString& name)
{
    // This makes the edit react to the place but creates no constant for it; Recalculate skips a
    // name that has none.
    if (!dependencies_.contains(name)) dependencies_ << name;
}

// Evaluates the formula and, when this edit speaks for its place, stores the result and announces
// it, which may set off further edits. Errors end here: an EAbort silently, others with a message,
// so a bad formula does not break the notice that led to it.
void TMasEdit::Recalculate(const QString& name)
{
    // While the edit recalculates it stands in the array's busy list: a formula that comes
    // back to it through other edits stops there.
    struct BusyEntry {
        QStringList* list = nullptr;
        QString name;
        ~BusyEntry()
        {
            if (list) list->removeOne(name);
        }
    } busy;
    try {
        if (place_ && array_) {
            const QString own = place_->FullName();
            // For A reading B and B reading A, a change of A recalculates B, whose notice
            // recalculates A, whose notice reaches B again and stops here. busy.list is still null
            // at this return, so the outer call's entry is not removed.
            if (array_->Busy.contains(own)) return;
            array_->Busy << own;
            busy.list = &array_->Busy;
            busy.name = own;
        }
        // Every place the formula uses gives its present value, the one that changed first:
        // a place may also have been loaded without a notice.
        if (!name.isEmpty()) array_->GetMesto(name);
        // A place no longer found in the array leaves its constant at the last known number.
        for (const QString& used : dependencies_)
            if (auto* constant = dynamic_cast<TEvIdConst*>(ids_ ? ids_->Find(TEvSId(used)) : nullptr))
                if (TMesto* p = array_->FindMesto(used)) constant->SetValue(Number_Value(p->Value));
        evaluator_->Calc();
        const TMValue result = evaluator_->Result.Value();
        // An edit without a place, or one whose place is now shown by another control, only
        // displays the result. Writing it to the place is left to the control registered there.
        if (!place_ || place_->Control != this) {
            SetValue(place_ ? InPlaceType(result, *place_) : result);
            return;
        }
        // The place is changed before the dataset and the notices, because StoreToField and the
        // receivers of the notice work from the place.
        place_->Value = InPlaceType(result, *place_);
        SetValue(place_->Value);
        if (TDataSet* ds = array_->DataSet; ds && ds->Active()) {
            // A record that is only being browsed is put into edit mode first; one being edited or
            // inserted is used as it is.
            if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
            place_->StoreToField(ds, array_);
        }
        if (TPlaceNoticeTarget* form = OwnerForm()) {
            // Other formulas may know the place by its formula name rather than its full name, so
            // a second notice follows when the two differ.
            const QString full = place_->FullName();
            form->PlaceNotice(1, &full);
            const QString formula = place_->Names().FullName();
            if (formula != full) form->PlaceNotice(1, &formula);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool TMasEdit::FormulaReads(const QString* name) const
{
    // Without an evaluator, an array, a text and at least one dependency there is nothing to react
    // to. A null name means all places and then counts as read.
    if (!evaluator_ || !array_ || formula_.trimmed().isEmpty() || dependencies_.isEmpty()) return false;
    if (!name) return true;
    // The list is compared by exact text, so the name is raised to upper case to meet dependencies
    // held in that form.
    if (dependencies_.contains(name->toUpper())) return true;
    // A notice names the place by its full name, the formula by its formula name.
    const int saved = array_->GetPos();
    const TMesto* place = array_->FindMesto(*name);
    array_->SetPos(saved);
    return place && dependencies_.contains(place->Names().FullName().toUpper());
}

// Shows the place's value when the notice is about this place or about all of them, and
// recalculates when it names a place the formula reads.
intptr_t TMasEdit::PlaceChanged(uint8_t flag, const QString* name)
{
    if (!place_) {
        // An edit of no place shows what its formula makes of the places it reads.
        // A notice of all places (a record loaded) counts as one of each.
        if ((flag == 1 || !name) && FormulaReads(name)) Recalculate(QString());
        return 0;
    }
    const bool own = !name || name->compare(place_->FullName(), Qt::CaseInsensitive) == 0;
    // The order of the tests protects the dereference: a null name makes `own` true, so the last
    // test is not reached without a name.
    if (flag != 1 || own || !evaluator_ || !dependencies_.contains(*name)) {
        if (own) SetValue(place_->Value);
        return 0;
    }
    Recalculate(*name);
    return 0;
}

// Starts a fresh pending value: the list of filled fields is emptied and the choice counts as
// explicit only if the value is empty.
bool TMasEdit::PutPendingValue(const TMValue& value)
{
    if (!MassEdit.ChangedFields) MassEdit.ChangedFields = std::make_unique<std::vector<TField*>>();
    MassEdit.ChangedFields->clear();
    lookupValue_ = value;
    explicitChoice_ = value.IsEmpty();
    return true;
}

void TMasEdit::NoteLookedUp(const TMValue& value)
{
    lookupValue_ = value;
    // Unlike PutPendingValue this never takes an explicit choice back; it can only add one for an
    // empty value.
    if (value.IsEmpty()) explicitChoice_ = true;
}

void TMasEdit::ClearFilledFields()
{
    if (MassEdit.ChangedFields) MassEdit.ChangedFields->clear();
}

// Returns 1 when the display was set and 0 when nothing had to change or the edit has no place.
intptr_t TMasEdit::ShowPlaceValue()
{
    if (!place_) {
        if (FormulaReads(nullptr)) Recalculate(QString());
        return 0;
    }
    // The field is looked up only in an open dataset and under a name that is not blank; otherwise
    // the place itself is the source.
    TDataSet* ds = array_ ? array_->DataSet : nullptr;
    TField* field = ds && ds->Active() && !place_->FieldName.trimmed().isEmpty() ? ds->FindField(place_->FieldName)
                                                                               : nullptr;
    // A calculated field is read afresh from the dataset and overrides what the place held; the
    // tip shows the same text as the edit.
    if (field && field->Calculated()) {
        place_->Value = TMValue(field);
        SetValue(place_->Value);
        setToolTip(GetText());
        return 1;
    }
    if (MValuesEqual(Value(), place_->Value)) return 0;
    SetValue(place_->Value);
    return 1;
}

intptr_t TMasEdit::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmPlaceNotice) return PlaceChanged(NoticeFlag(msg), NoticeName(msg));
    if (msg.Msg == gmRefreshPlace) return ShowPlaceValue();
    return TGetEdit::GetFormMessage(msg);
}

// --- the check box --------------------------------------------------------------------------

TMasCheckBox::TMasCheckBox(QWidget* parent, TMesto* place, TMasOb* array)
    : TGetCheckBox(parent), place_(nullptr), array_(array)
{
    BindPlace(place);
}

void TMasCheckBox::BindPlace(TMesto* place)
{
    place_ = place;
    if (!place_) return;
    place_->Control = this;
    OnValid = [this](QWidget*, TValidInfo& info) { Validate(info); };
    SetStates(QString());
}

// With "P;1;Yes;0;No" on a numeric place the ticked state is 1 and the cleared one 0; the captions
// are not used. If the list has one pair only, the cleared state is the type's empty value. A
// logical place without a list uses true and false.
void TMasCheckBox::SetStates(const QString& text)
{
    if (!place_) return;
    const TValueType type = place_->Value.Type();
    if (type == vtOther) return;
    checked_ = TMValue().ChangeType(type);
    unchecked_ = TMValue().ChangeType(type);
    if (text.contains(u';')) {
        const auto pairs = PropertyPairs(text, type);
        if (pairs.size() > 0) checked_ = pairs[0].first;
        if (pairs.size() > 1) unchecked_ = pairs[1].first;
    } else if (type == vtLogical) {
        checked_ = TMValue(true);
        unchecked_ = TMValue(false);
    }
}

bool TMasCheckBox::ShowValue(const TMValue& value)
{
    if (!ValueFitsPlace(place_, value)) return false;
    current_ = value;
    // Any value other than the ticked one shows as cleared, while current_ keeps the value as
    // given.
    SetCheckedDirect(place_ && place_->Value.Type() != vtOther && MValuesEqual(value, checked_));
    return true;
}

void TMasCheckBox::Validate(TValidInfo& record)
{
    if (!place_ || !array_) return;
    // A place without a type has no states to take.
    if (place_->Value.Type() == vtOther) {
        record.Apply = false;
        return;
    }
    bool state = record.Value.AsBool();
    bool validated = false;
    // The action sees the place's own value, not the tick. It may return a different one, so the
    // tick is worked out again from its answer, and only a value equal to checked_ leaves the box
    // ticked.
    if (place_->Valid) {
        TValidInfo info(place_->Value);
        info.Value = StateValue(state);
        place_->Valid->Validate(info, *place_, *array_);
        record.Apply = info.Apply;
        state = MValuesEqual(info.Value, checked_);
        record.Value = TMValue(state);
        validated = true;
    }
    if (!record.Apply) return;
    current_ = StateValue(state);
    // An action that accepted has stored the value and told the form already.
    if (validated) return;
    place_->Value = current_;
    TellForm(OwnerForm(), *place_);
}

// Follows the place without running any check. The tick and current_ change, but the place is not
// written.
intptr_t TMasCheckBox::ShowPlaceValue()
{
    if (!place_ || place_->Value.Type() == vtOther) return 0;
    if (MValuesEqual(StateValue(isChecked()), place_->Value)) return 0;
    SetCheckedDirect(MValuesEqual(place_->Value, checked_));
    current_ = StateValue(isChecked());
    return 1;
}

intptr_t TMasCheckBox::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmRefreshPlace) return ShowPlaceValue();
    // The name in the notice is not looked at: ShowPlaceValue does nothing when box and place
    // already agree, so notices about other places do no harm.
    if (msg.Msg == gmPlaceNotice && NoticeFlag(msg) == 1) ShowPlaceValue();
    return 0;
}

// --- the choices ----------------------------------------------------------------------------

int TPlaceChoice::IndexOfValue(const TMValue& value) const
{
    // The type must match as well as the value, and among duplicates the first position is taken.
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i].Type() == value.Type() && MValuesEqual(values_[i], value)) return int(i);
    return -1;
}

// The pairs come as value and caption, but `add` takes the caption first. Without a place there is
// no type to read the values into, so nothing is added.
void TPlaceChoice::AddItems(const QString& text, const std::function<void(const QString&, const TMValue&)>& add)
{
    if (!place_) return;
    for (const auto& [value, caption] : PropertyPairs(text, place_->Value.Type())) add(caption, value);
}

// `chosen` goes in as the user's position and comes out as the one the action settled on, or -1 if
// its value is not in the list. Callers must show the returned position, not the one they passed.
void TPlaceChoice::ValidateChoice(TValidInfo& record, int& chosen, QWidget* control)
{
    if (!place_ || !array_) return;
    bool validated = false;
    if (place_->Valid) {
        TValidInfo info(place_->Value);
        // A position outside the list offers the action the place's present value instead.
        info.Value = chosen >= 0 && chosen < int(values_.size()) ? values_[size_t(chosen)] : place_->Value;
        place_->Valid->Validate(info, *place_, *array_);
        record.Apply = info.Apply;
        chosen = IndexOfValue(info.Value);
        validated = true;
    }
    if (!record.Apply) return;
    if (validated) {
        // The action has stored its value and told the form.
        current_ = place_->Value;
        return;
    }
    // With no choice and no action the place keeps its value and no notice is sent.
    if (chosen < 0) return;
    place_->Value = values_[size_t(chosen)];
    current_ = place_->Value;
    TellForm(PlaceFormOf(control, array_), *place_);
}

// --- the radio group ------------------------------------------------------------------------

TMasRadioGroup::TMasRadioGroup(QWidget* parent, TMesto* place, TMasOb* array)
    : TGetRadioGroup(parent), TPlaceChoice(nullptr, array)
{
    BindPlace(place);
}

void TMasRadioGroup::BindPlace(TMesto* place)
{
    place_ = place;
    if (!place_) return;
    place_->Control = this;
    OnValid = [this](QWidget*, TValidInfo& record) {
        // The position is written back into the record even when the action changed it, so the
        // group ends on the button that matches the stored value.
        int chosen = record.Value.AsInteger();
        ValidateChoice(record, chosen, this);
        record.Value = TMValue(chosen);
    };
}

void TMasRadioGroup::ClearItems()
{
    values_.clear();
    SetItems({});
}

void TMasRadioGroup::AddItem(const QString& caption, const TMValue& value)
{
    // values_ and the captions run in parallel, and a position in one is used in the other. Items
    // must therefore be added and cleared through these methods only.
    values_.push_back(value);
    QStringList items = Items();
    items << caption;
    SetItems(items);
}

void TMasRadioGroup::SetItemsFromText(const QString& text)
{
    ClearItems();
    AddItems(text, [this](const QString& caption, const TMValue& value) { AddItem(caption, value); });
}

bool TMasRadioGroup::ShowValue(const TMValue& value)
{
    if (!ValueFitsPlace(place_, value)) return false;
    current_ = value;
    // Besides showing the value this stores it in the place, with neither a check nor a notice. A
    // value not in the list clears the selection but is stored all the same.
    if (place_) place_->Value = value;
    SetItemIndexSilently(IndexOfValue(value));
    return true;
}

intptr_t TMasRadioGroup::ShowPlaceValue()
{
    if (!place_) return 0;
    const int shown = GetItemIndex();
    if (shown >= 0 && shown < int(values_.size()) && MValuesEqual(values_[size_t(shown)], place_->Value)) return 0;
    const int index = IndexOfValue(place_->Value);
    // Reached when the shown button does not match the place. If no button matches and none is
    // selected, both are -1 and nothing changes.
    if (index == shown) return 0;
    SetItemIndexSilently(index);
    current_ = place_->Value;
    return 1;
}

intptr_t TMasRadioGroup::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmRefreshPlace) return ShowPlaceValue();
    if (msg.Msg == gmPlaceNotice && NoticeFlag(msg) == 1) ShowPlaceValue();
    return 0;
}

// --- the combo box --------------------------------------------------------------------------

TMasComboBox::TMasComboBox(QWidget* parent, TMesto* place, TMasOb* array)
    : TGetComboBox(parent), TPlaceChoice(nullptr, array)
{
    setEditable(false);
    BindPlace(place);
}

void TMasComboBox::BindPlace(TMesto* place)
{
    place_ = place;
    if (!place_) return;
    place_->Control = this;
    OnValid = [this](QWidget*, TValidInfo& record) { Validate(record); };
}

void TMasComboBox::ClearItems()
{
    values_.clear();
    // The selection goes silently before the items do, so clear() finds none to give up and no
    // choice is reported.
    SetItemIndexSilently(-1);
    clear();
}

void TMasComboBox::AddItem(const QString& caption, const TMValue& value)
{
    values_.push_back(value);
    // Qt selects the first item added to an empty combo by itself. With its signals blocked and
    // the former index of -1 restored, filling the list does not look like a choice by the user.
    const int shown = currentIndex();
    {
        const QSignalBlocker quiet(this);
        addItem(caption);
    }
    // The first item added does not become a choice of its own.
    if (shown != currentIndex()) SetItemIndexSilently(shown);
}

void TMasComboBox::SetItemsFromText(const QString& text)
{
    ClearItems();
    AddItems(text, [this](const QString& caption, const TMValue& value) { AddItem(caption, value); });
}

void TMasComboBox::Validate(TValidInfo& record)
{
    // The record holds the caption, not the position, so captions have to differ: of two equal
    // ones the first is always found.
    const int found = findText(record.Value.AsString(), Qt::MatchExactly);
    if (found < 0) {
        record.Apply = false;
        ShowError(PlaceControlMessage(PlaceControlText::NotInList));
        return;
    }
    int chosen = found;
    ValidateChoice(record, chosen, this);
    // The combo takes the user's item; an action that chose another one is shown after.
    if (record.Apply && chosen != found)
        QMetaObject::invokeMethod(this, [this] { ShowPlaceValue(); }, Qt::QueuedConnection);
}

bool TMasComboBox::ShowValue(const TMValue& value)
{
    if (!ValueFitsPlace(place_, value)) return false;
    current_ = value;
    if (place_) place_->Value = value;
    SetItemIndexSilently(IndexOfValue(value));
    return true;
}

// Silent, like the radio group's version: no check runs and the place is only read.
intptr_t TMasComboBox::ShowPlaceValue()
{
    if (!place_) return 0;
    const int shown = currentIndex();
    if (shown >= 0 && shown < int(values_.size()) && MValuesEqual(values_[size_t(shown)], place_->Value)) return 0;
    const int index = IndexOfValue(place_->Value);
    if (index == shown) return 0;
    SetItemIndexSilently(index);
    current_ = place_->Value;
    return 1;
}

intptr_t TMasComboBox::GetFormMessage(TGetFormMsg& msg)
{
    if (msg.Msg == gmRefreshPlace) return ShowPlaceValue();
    if (msg.Msg == gmPlaceNotice) {
        if (NoticeFlag(msg) == 1) ShowPlaceValue();
        return 0;
    }
    // Messages other than the two handled above go on to the base class; the check box and the
    // radio group answer them with 0.
    return TGetComboBox::GetFormMessage(msg);
}

// --- the button -----------------------------------------------------------------------------

TMasButton::TMasButton(QWidget* parent, TMasOb* array, TMesto* place, int16_t kind, QString text)
    : TGetButton(parent), array_(array), place_(place), kind_(kind), text_(std::move(text))
{
    OnClick = [this](TGetButton*) { Click(); };
    // place_ is set already, but only SetPlace can claim the place's Control link.
    SetPlace(place);
}

TMasButton::~TMasButton() { Unbind(); }

void TMasButton::SetPlace(TMesto* place)
{
    Unbind();
    place_ = place;
    // place_ is kept in any case, so the button can run its action. The Control link is taken only
    // if the place is of type vtSpecial2 and no other control holds it; bound_ records that it was
    // taken and has to be given back.
    if (!place || !array_ || place->Control || place->Value.Type() != vtSpecial2) return;
    place->Control = this;
    bound_ = place;
    boundName_ = place->FullName();
    // The guard lets Unbind tell whether the array still exists without keeping it alive.
    boundArray_ = array_->Guard();
}

void TMasButton::Unbind()
{
    // The array may have gone first, or have dropped the place: the place is touched only
    // when the living array still holds it.
    if (const auto guard = boundArray_.lock(); bound_ && guard && *guard) {
        TMasOb& array = **guard;
        const int saved = array.GetPos();
        // The pointer found under the saved name is compared before bound_ is dereferenced, so a
        // place the array has dropped is never touched. The search moves the array's position,
        // which is restored after it.
        if (array.FindMesto(boundName_) == bound_ && bound_->Control == this) bound_->Control = nullptr;
        array.SetPos(saved);
    }
    bound_ = nullptr;
    boundName_.clear();
    boundArray_.reset();
}

// Runs the action of the button's kind; an unknown kind does nothing. Exceptions are handled here,
// EAbort without a message, so none leaves the click handler.
void TMasButton::Click()
{
    QWidget* form = window();
    // Null when the window is not a TPlaceForm; saving and printing then do nothing.
    auto* placeForm = qobject_cast<TPlaceForm*>(form);
    try {
        switch (kind_) {
        case mbkCancelEdit:
            // Only a record being edited or inserted is cancelled.
            if (TDataSet* ds = array_ ? array_->DataSet : nullptr; ds && (ds->State() == dsEdit || ds->State() == dsInsert))
                ds->Cancel();
            break;
        case mbkSave:
            if (CheckFormLocked(static_cast<QObject*>(form), PlaceControlMessage(PlaceControlText::SaveClosed))) return;
            if (placeForm && placeForm->Actions) placeForm->Actions->ApplyChanges(true);
            break;
        case mbkCommand:
            RunCommand(form);
            break;
        case mbkPrint:
            if (CheckFormLocked(static_cast<QObject*>(form), PlaceControlMessage(PlaceControlText::PrintClosed))) return;
            if (placeForm && placeForm->Actions) placeForm->Actions->Print();
            break;
        case mbkProcedure:
            RunProcedure(form);
            break;
        default:
            break;
        }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// While its command or procedure runs the button does nothing more, however it is pressed.
struct TMasButton::TRunning {
    explicit TRunning(bool& flag) : flag_(flag) { flag_ = true; }
    // The destructor clears the flag on early returns and exceptions too, so a failed command does
    // not leave the button dead.
    ~TRunning() { flag_ = false; }
    bool& flag_;
};

void TMasButton::RunCommand(QWidget* form)
{
    if (running_) return;
    TRunning running(running_);
    TControlDisabler disabler(this);
    // The lock is held in an optional so that it can be released before the end of the function.
    // If the form cannot be locked, the command does not run.
    std::optional<TLockForm> lock;
    lock.emplace(form, true);
    if (!lock->Locked()) return;
    if (!place_ || !place_->Valid || !array_) throw Exception(PlaceMessage(PlaceText::NoOperation));
    TValidInfo info;
    place_->Valid->Validate(info, *place_, *array_);
    if (!info.Apply) return;
    // For this answer the lock is given up before the controls are refreshed, so the refresh meets
    // an unlocked form. The notice below is sent in either case.
    if (info.RefuseAction == 6) {
        lock.reset();
        array_->RefreshControls(place_);
    }
    TellForm(PlaceFormOf(this, array_), *place_);
}

void TMasButton::RunProcedure(QWidget* form)
{
    if (IsBlankText(text_)) {
        ShowWarning(PlaceControlMessage(PlaceControlText::NoProcedureName));
        return;
    }
    if (running_) return;
    // Kept outside the block because the answer is used after the lock, the disabler and the
    // running flag are gone: the form is asked to close only once it is free again.
    QString result;
    {
        TRunning running(running_);
        TControlDisabler disabler(this);
        TLockForm lock(form, true);
        if (!lock.Locked()) return;
        TDataSet* ds = array_ ? array_->DataSet : nullptr;
        // A text of several lines is the procedure itself, one line the alias of a stored one.
        if (text_.contains(u'\r') || text_.contains(u'\n'))
            result = GetTfProcedures().RunBPText(text_, QString(), ds, this, array_);
        else
            result = GetTfProcedures().RunBP(text_.trimmed(), ds, this, array_);
    }
    auto* getForm = qobject_cast<TKGetForm*>(form);
    if (!getForm) return;
    const QString answer = result.trimmed();
    // "ok" and "CANCEL" count as well, since case is ignored. Any other answer, an empty one
    // included, leaves the form open with no request sent.
    int first = 0;
    if (answer.compare(QStringLiteral("Ok"), Qt::CaseInsensitive) == 0)
        first = grValidate;
    else if (answer.compare(QStringLiteral("Cancel"), Qt::CaseInsensitive) == 0)
        first = grCancelCheck;
    if (!first) return;
    TGetFormMsg check{gmRequest, first, 0, 0};
    // A form whose checks refuse stays open with what the user entered.
    if (getForm->Perform(check) != 0) return;
    TGetFormMsg close{gmRequest, grCloseNow, 0, 0};
    getForm->Perform(close);
}

intptr_t TMasButton::GetFormMessage(TGetFormMsg& msg)
{
    // A save button follows the flag of the notice, whichever place it names: 1 enables it and
    // anything else disables it.
    if (msg.Msg == gmPlaceNotice && kind_ == mbkSave) setEnabled(NoticeFlag(msg) == 1);
    return TGetButton::GetFormMessage(msg);
}
