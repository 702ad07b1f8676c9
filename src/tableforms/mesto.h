#pragma once
// The parts of a common place beside TMesto itself: its group, the states of its control,
// the errors of arrays, the comparisons of place values, and what a place's control and
// form answer (the forms layer implements them).

#include "common/mvalue_variant.h"
#include "platform/base/exception.h"
#include "tableforms/mas_ob.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TField;

class TMGroup : public TBaseRefCnt {
public:
    TMGroup(QString code, QString description) : Code(std::move(code)), Description(std::move(description)) {}
    // Code and description; the copy holds its own single reference.
    TMGroup(const TMGroup& other) : TBaseRefCnt(), Code(other.Code), Description(other.Description) {}
    TMGroup& operator=(const TMGroup&) = delete;
    QString Code;
    QString Description;
};

class TWizCtlItem {
public:
    TWizCtlItem() = default;
    TWizCtlItem(QString caption, TMValue value) : Caption(std::move(caption)), Value(std::move(value)) {}
    QString Caption;
    TMValue Value;
};

// The states of a place's combo box or radio group.
class TWizCtlInfo {
public:
    TWizCtlInfo() = default;
    explicit TWizCtlInfo(QString text) : Text(std::move(text)) {}
    TWizCtlInfo(const TWizCtlInfo& other);
    TWizCtlInfo& operator=(const TWizCtlInfo&) = delete;
    ~TWizCtlInfo();

    void Add(TWizCtlItem* item) { Items.push_back(item); }
    // Frees the state at the index and removes it; nothing for an index out of range.
    void Delete(int index);
    // Frees every state.
    void Clear();
    // Takes the other's class name and a copy of each of its states, in order, in place of its own.
    void Assign(const TWizCtlInfo& other);
    int Count() const { return int(Items.size()); }
    TWizCtlItem* Item(int index) const { return index >= 0 && index < Count() ? Items[size_t(index)] : nullptr; }

    QString Text;
    std::vector<TWizCtlItem*> Items;  // owned
};

// ";" + value + ";" + caption for every state.
QString WizCtlInfoToText(const TWizCtlInfo* states);
// Takes the next value and caption off a states text (values and captions alternating, each
// followed by ";" but the last); false for the type 7 or a blank text.
bool PopStateItem(TValueType type, QString& states, QString& caption, TMValue& value);

// The name after the first "@" of a full name, and the group before it; the whole text
// for both when it has no "@".
QString PlaceNameOf(const QString& fullName);
QString PlaceGroupOf(const QString& fullName);

bool MValuesEqual(const TMValue& a, const TMValue& b);
inline bool MValuesDiffer(const TMValue& a, const TMValue& b) { return !MValuesEqual(a, b); }
Blob MValueToBlob(const TMValue& value);

class EMasOb : public Exception {
public:
    using Exception::Exception;
};

class EMesto : public EMasOb {
public:
    explicit EMesto(const QString& name);
    QString Name;
};

// What the form that shows an array answers: the notice that a place changed (flag 1 and
// the place's name) or, with no name, the array's changed state after storing. Non-zero
// when answered.
class TPlaceNoticeTarget {
public:
    virtual ~TPlaceNoticeTarget() = default;
    virtual intptr_t PlaceNotice(uint8_t flag, const QString* name) = 0;
    // What the field actions of a form's buttons ask of it: whether it only shows its data,
    // whether it holds changes not yet stored, and storing them (`store`) or running the
    // actions of its command places without storing. A live screen form answers.
    virtual bool FormViewOnly() const { return false; }
    virtual bool FormModified() const { return false; }
    virtual void StoreFormChanges(bool store) { (void)store; }
};

// The allowed values of the field a place-bound edit steps through with F7: the entries, one
// per line of the field's list, the field they were read for and the current entry (it grows
// by one at each step and is taken modulo the count).
struct TValList {
    int Position = 0;
    QString Source;
    QStringList Values;
};

// What the standard look-up of a place-bound edit keeps for its undo: the fields its last
// choice changed (made at the first look-up) and the places' values from before it, one per
// changed field; and the list of allowed values F7 steps through.
struct TPlaceEditState {
    std::unique_ptr<std::vector<TField*>> ChangedFields;
    std::vector<TMValue> SavedValues;
    TValList ValList;
};

// A screen-form control bound to a place, as the places and their actions reach it.
class TMestoControl {
public:
    virtual ~TMestoControl() = default;
    // Shows the place's current value again; non-zero when it did.
    virtual intptr_t ShowPlaceValue() = 0;
    // The form that owns the control; null when none.
    virtual TPlaceNoticeTarget* OwnerForm() const { return nullptr; }
    // Enables or disables the control.
    virtual void SetControlEnabled(bool) {}
    virtual bool ControlEnabled() const { return true; }
    // An edit: takes its F7 look-up away.
    virtual void RemoveLookup() {}

    // An input edit of places takes a value handed to it (TMesto::PutValue); false for any
    // other control.
    virtual bool PutPendingValue(const TMValue&) { return false; }
    // A place edit: the text it shows, and what its last look-up left.
    virtual bool IsPlaceEdit() const { return false; }
    virtual QString EditText() const { return {}; }
    // A place edit that is editing leaves it, its text parsed and validated: true when it
    // stays in editing (refused). The value it then holds. Other controls: false, empty.
    virtual bool LeaveEditing() { return false; }
    virtual TMValue EditValue() const { return {}; }
    // The value chosen by the last look-up, null when the edit keeps none.
    virtual TMValue* LookupValue() { return nullptr; }
    virtual bool ExplicitChoice() const { return false; }
    virtual void ClearExplicitChoice() {}
    // Empties the list of the fields its look-up filled.
    virtual void ClearFilledFields() {}
    // A place edit: the state of its standard look-up (null for any other control), whether
    // it takes no input, its edit mask, and the value a look-up just chose for it.
    virtual TPlaceEditState* EditState() { return nullptr; }
    virtual bool EditReadOnly() const { return false; }
    virtual QString EditMaskText() const { return {}; }
    virtual void NoteLookedUp(const TMValue&) {}

    // A place grid: its data set, whether it is active, and its new key.
    virtual bool IsPlaceGrid() const { return false; }
    virtual TDataSet* GridDataSet() const { return nullptr; }
    virtual bool GridActive() const { return true; }
    virtual void SetGridActive(bool) {}
    virtual void ShowGridInner() {}
    // The table alias the grid's table-form description names (empty when none), and the
    // grid without its status panel.
    virtual QString GridTableAlias() const { return {}; }
    // The alias of the grid's table-form description (empty when none).
    virtual QString GridTfAlias() const { return {}; }
    virtual void HideGridStatusPanel() {}
    virtual void KeyPlaceChanged(TMesto&) {}
    // The keys that tie the grid's rows to the document; null for any other control.
    virtual class TGridKeys* GridKeys() { return nullptr; }
};
