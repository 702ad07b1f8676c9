#pragma once
// The controls of a live screen form bound to common places: an edit (also the calculated
// edit), a check box, a radio group, a combo box and the command button, and the form that
// carries their notices. Each control shows its place, validates through the place's field
// action and tells the form when its place changed; the form passes a notice on to every
// control, which redisplay or recalculate.
//
// Kind-110 buttons run the procedure text or alias kept in the stored form as it stands: the
// stored forms are written only by administrators and by the default installation, so the
// text is trusted like any stored procedure and is not checked again when it runs.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/kget_form.h"
#include "tableforms/mesto.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TEvaluate;
class TEvIdsBF;

// The refresh request of the place controls: the answer is 1 when the control changed what
// it shows. (The place-changed notice is gmPlaceNotice of the getter forms.)
inline constexpr int gmRefreshPlace = 1442;

// Kinds of TMasButton.
enum TMasButtonKind : int16_t {
    mbkCancelEdit = 2,
    mbkSave = 107,
    mbkCommand = 108,
    mbkPrint = 109,
    mbkProcedure = 110,
};

// What the save and print buttons ask of the interpreted form that shows them.
class TPlaceFormActions {
public:
    virtual ~TPlaceFormActions() = default;
    // Stores the form's data (with `store` the record is written).
    virtual void ApplyChanges(bool store) = 0;
    virtual void Print() = 0;
};

// The form of a live screen form: a notice about a place goes to the form itself, then to
// each of its controls (each answers 0, so that all hear it).
class TPlaceForm : public TKGetForm, public TPlaceNoticeTarget {
    Q_OBJECT
public:
    explicit TPlaceForm(QWidget* parent = nullptr);

    intptr_t PlaceNotice(uint8_t flag, const QString* name) override;
    // The form command (4 validate, 5 close, 7 cancel check, ...).
    intptr_t FormCommand(int code);

    TPlaceFormActions* Actions = nullptr;
};

// The form of a control: the nearest TPlaceNoticeTarget among its parents, else the array's.
TPlaceNoticeTarget* PlaceFormOf(const QWidget* control, const TMasOb* array);

// The typed notices sent to one control.
intptr_t SendPlaceNotice(QWidget* control, uint8_t flag, const QString* name);
intptr_t SendRefreshRequest(QWidget* control);

class TMasEdit : public TGetEdit, public TMestoControl {
    Q_OBJECT
public:
    // With a place the edit becomes its control and validates through its action.
    TMasEdit(QWidget* parent, TMesto* place, TMasOb* array);
    ~TMasEdit() override;

    // The steps of the constructor one by one, for an edit made before its place is known
    // (the screen-form interpreter binds it when it reads the place property): the place
    // and its control; validation through the place's action; F7 and its Alt, Ctrl and
    // Shift variants through the place's look-up actions.
    void BindPlace(TMesto* place);
    void ConnectValidation();
    void ConnectLookup();
    void ConnectShiftedLookups();

    // Shows the value; a value of another type than the place's is refused with a message.
    bool ShowValue(const TMValue& value);
    // Makes the edit a calculated one: the formula's names of places are its dependencies.
    void SetFormula(const QString& text);
    const QString& Formula() const { return formula_; }
    // The formula's state as the interpreter's formula constants fill it: the evaluator
    // (made on first use), its identifier set of constants and the names the formula uses.
    TEvaluate& FormulaEvaluator();
    TEvIdsBF*& FormulaIds() { return ids_; }
    void SetFormulaText(const QString& text);
    void AddDependency(const QString& name);
    const QStringList& DependencyNames() const { return dependencies_; }

    intptr_t GetFormMessage(TGetFormMsg& msg) override;

    // TMestoControl
    intptr_t ShowPlaceValue() override;
    TPlaceNoticeTarget* OwnerForm() const override { return PlaceFormOf(this, array_); }
    bool IsPlaceEdit() const override { return true; }
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool ControlEnabled() const override { return isEnabled(); }
    void RemoveLookup() override;
    QString EditText() const override { return GetText(); }
    bool LeaveEditing() override { return Editing() && SetEditing(false); }
    TMValue EditValue() const override { return Value(); }
    TMValue* LookupValue() override { return lookupValue_ ? &*lookupValue_ : nullptr; }
    bool ExplicitChoice() const override { return explicitChoice_; }
    void ClearExplicitChoice() override { explicitChoice_ = false; }
    bool PutPendingValue(const TMValue& value) override;

    TMesto* Place() const { return place_; }
    TMasOb* Array() const { return array_; }

    // The state the standard field actions keep for the place (see TPlaceEditState).
    TPlaceEditState MassEdit;
    TPlaceEditState* EditState() override { return &MassEdit; }
    bool EditReadOnly() const override { return IsReadOnly(); }
    QString EditMaskText() const override { return EditMask(); }
    void NoteLookedUp(const TMValue& value) override;
    void ClearFilledFields() override;

private:
    void Validate(TValidInfo& info);
    void RunLookup(TF7Info& info, bool shifted);
    intptr_t PlaceChanged(uint8_t flag, const QString* name);
    void Recalculate(const QString& name);
    // Whether the formula of an edit bound to no place reads the named place (any, for none).
    bool FormulaReads(const QString* name) const;
    void InstallLookups();

    TMesto* place_;
    TMasOb* array_;
    QString formula_;
    QStringList dependencies_;
    std::unique_ptr<TEvaluate> evaluator_;
    TEvIdsBF* ids_ = nullptr;  // owned by the evaluator
    std::optional<TMValue> lookupValue_;
    bool explicitChoice_ = false;
};

class TMasCheckBox : public TGetCheckBox, public TGetFormClient, public TMestoControl {
    Q_OBJECT
public:
    TMasCheckBox(QWidget* parent, TMesto* place, TMasOb* array);
    // Binds a box made without a place (the constructor's step).
    void BindPlace(TMesto* place);

    bool ShowValue(const TMValue& value);
    // From the place property text: name;value;caption;value;caption.
    void SetStates(const QString& text);
    const TMValue& CheckedValue() const { return checked_; }
    const TMValue& UncheckedValue() const { return unchecked_; }
    TMesto* Place() const { return place_; }

    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    intptr_t ShowPlaceValue() override;
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool ControlEnabled() const override { return isEnabled(); }
    TPlaceNoticeTarget* OwnerForm() const override { return PlaceFormOf(this, array_); }

private:
    void Validate(TValidInfo& info);
    const TMValue& StateValue(bool checked) const { return checked ? checked_ : unchecked_; }

    TMValue checked_, unchecked_, current_;
    TMesto* place_;
    TMasOb* array_;
};

// What the radio group and the combo box share: item values parallel to the items.
class TPlaceChoice {
public:
    TPlaceChoice(TMesto* place, TMasOb* array) : place_(place), array_(array) {}
    virtual ~TPlaceChoice() = default;
    int IndexOfValue(const TMValue& value) const;
    const std::vector<TMValue>& ItemValues() const { return values_; }
    TMesto* Place() const { return place_; }

protected:
    // Steps 2 and 3 of a choice's validation; `chosen` is the index of the new item and
    // comes back corrected by the action (-1 when its value is none of the items).
    void ValidateChoice(TValidInfo& info, int& chosen, QWidget* control);
    void AddItems(const QString& text, const std::function<void(const QString&, const TMValue&)>& add);

    TMValue current_;
    std::vector<TMValue> values_;
    TMesto* place_;
    TMasOb* array_;
};

class TMasRadioGroup : public TGetRadioGroup, public TGetFormClient, public TMestoControl, public TPlaceChoice {
    Q_OBJECT
public:
    TMasRadioGroup(QWidget* parent, TMesto* place, TMasOb* array);
    void BindPlace(TMesto* place);

    bool ShowValue(const TMValue& value);
    void ClearItems();
    void AddItem(const QString& caption, const TMValue& value);
    // From the place property text: name;value;caption;...
    void SetItemsFromText(const QString& text);

    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    intptr_t ShowPlaceValue() override;
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool ControlEnabled() const override { return isEnabled(); }
    TPlaceNoticeTarget* OwnerForm() const override { return PlaceFormOf(this, array_); }
};

class TMasComboBox : public TGetComboBox, public TMestoControl, public TPlaceChoice {
    Q_OBJECT
public:
    // The combo offers only its items: its text cannot be typed.
    TMasComboBox(QWidget* parent, TMesto* place, TMasOb* array);
    void BindPlace(TMesto* place);

    bool ShowValue(const TMValue& value);
    void ClearItems();
    void AddItem(const QString& caption, const TMValue& value);
    void SetItemsFromText(const QString& text);

    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    intptr_t ShowPlaceValue() override;
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool ControlEnabled() const override { return isEnabled(); }
    TPlaceNoticeTarget* OwnerForm() const override { return PlaceFormOf(this, array_); }

private:
    void Validate(TValidInfo& info);
};

class TMasButton : public TGetButton, public TMestoControl {
    Q_OBJECT
public:
    // `text` is the place name or the procedure's alias or text.
    TMasButton(QWidget* parent, TMasOb* array, TMesto* place, int16_t kind, QString text);
    ~TMasButton() override;

    int16_t Kind() const { return kind_; }
    void SetKind(int16_t kind) { kind_ = kind; }
    const QString& Text() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    void SetArray(TMasOb* array) { array_ = array; }
    TMesto* Place() const { return place_; }
    // A command place of no other control takes the button as its control: the place's
    // actions enable and disable it.
    void SetPlace(TMesto* place);
    intptr_t GetFormMessage(TGetFormMsg& msg) override;
    intptr_t ShowPlaceValue() override { return 0; }
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool ControlEnabled() const override { return isEnabled(); }

private:
    void Click();
    void RunCommand(QWidget* form);
    void RunProcedure(QWidget* form);
    struct TRunning;

    void Unbind();

    TMasOb* array_;
    TMesto* place_;
    int16_t kind_;
    QString text_;
    bool running_ = false;
    // The place the button is the control of, while its array lives.
    TMesto* bound_ = nullptr;
    QString boundName_;
    std::weak_ptr<TMasOb*> boundArray_;
};
