#pragma once
// BP_DataSet: the script object over one data set (a described table, a query, any other),
// base of every data-set-like script class. Procedures move through its records, search,
// edit, filter and read and assign its fields by name; BP_UsedDataSet is the data set a
// procedure was started for. The object holds its data set through a guard: a data set freed
// under it reads as closed, never as freed memory.

#include "platform/db/data_source.h"
#include "scripting/cls_object.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TXTable;

// What a data-set object and its field objects share: the guard of the data set, the fields
// as attached, and the answer of the last search. Field objects keep it alive, so they stay
// safe whatever outlives what.
class TDataSetLink {
public:
    TDataSet* DataSet() const { return guard_.DataSet(); }
    void Bind(TDataSet* dataSet) { guard_.SetDataSet(dataSet); }
    // The open data set; raises the general error "Источник данных закрыт" when it is closed
    // or gone (`scriptError`: the script error of that text instead).
    TDataSet& Open(bool scriptError = false) const;

    // One attached field: found again by name when the data set made its fields anew.
    struct TSlot {
        QString Name;
        int Index = -1;
        TField* Field = nullptr;
    };
    std::vector<TSlot> Slots;
    // The field of a slot on the open data set; raises as Open does, and "Неизвестное имя
    // поля" when the data set has no such field any more.
    TField& FieldOf(int slot, bool scriptError = false);

    bool Found = false;

private:
    TDataSource guard_;
};

class BP_DataSet : public TClsObject {
public:
    BP_DataSet();
    ~BP_DataSet() override;

    TDataSet* DataSet() const { return Link->DataSet(); }
    void SetDataSet(TDataSet* dataSet) { Link->Bind(dataSet); }
    // Opens the data set when it is closed (filtering switched on first) and adds the field
    // members, "Fields", "TableName" and "DataBase" (described tables only) and "@Temp".
    void Attach();
    // Opens the closed data set as Attach does, with its errors.
    void OpenDataSet();
    // The object's members taken again for its data set opened anew: true when the data set
    // has the fields attached before (by name, in their order), which the members then stand
    // for, the answer of the last search forgotten and "@Temp" that of the newly opened data
    // set; false, and the members left as they were, when its fields differ.
    bool Reattach();
    // Nothing was set, added or removed on the object or on its field objects since it was
    // attached, no field object is held anywhere else and "Fields" was never read: a new
    // object over the same data set would be the same.
    bool AsAttached() const;

    std::shared_ptr<TDataSetLink> Link = std::make_shared<TDataSetLink>();

private:
    void AttachStorage();
    void MarkAttached();
    std::uint64_t attachedVars_ = 0, attachedProps_ = 0;
    std::vector<std::weak_ptr<TClsObject>> fieldObjects_;
    class BP_FieldsProp* fieldsProp_ = nullptr;
};

// The data set a procedure runs over: bound, attached, its controls disabled while the
// object lives. It never owns the data set.
class BP_UsedDataSet : public BP_DataSet {
public:
    explicit BP_UsedDataSet(TDataSet* dataSet);
    ~BP_UsedDataSet() override;
};

// A field of the data set as an object: "Find", "Found" and (ours) "IsNull".
class BP_FieldCls : public TClsObject {
public:
    // `found`: the "Found" of the data set's field objects, made for this one when null.
    BP_FieldCls(std::shared_ptr<TDataSetLink> link, int slot, T_HRef<TProperty> found = nullptr);
    TField& Field() { return Link->FieldOf(Slot); }
    std::shared_ptr<TDataSetLink> Link;
    int Slot;
};

// The value of a field as a property of the data-set object.
class BP_FieldProp : public TProperty {
public:
    BP_FieldProp(std::shared_ptr<TDataSetLink> link, int slot) : Link(std::move(link)), Slot(slot) {}
    void Get(TClsObject* object, xVar& value) override;
    void Set(TClsObject* object, const xVar& value) override;
    std::shared_ptr<TDataSetLink> Link;
    int Slot;
};

// "Fields": Count, Name(i), Value(i or name).
class BP_DataSetFields : public TClsObject {
public:
    explicit BP_DataSetFields(std::shared_ptr<TDataSetLink> link);
    std::shared_ptr<TDataSetLink> Link;
};

// The "Fields" object is made at its first reading and is the same one after.
class BP_FieldsProp : public TProperty {
public:
    explicit BP_FieldsProp(std::shared_ptr<TDataSetLink> link);
    void Get(TClsObject* object, xVar& value) override;
    // The "Fields" object was made.
    bool Made() const { return bool(fields_); }

private:
    std::shared_ptr<TDataSetLink> link_;
    T_HRef<TClsObject> fields_;
};

// The "@Temp" storage of one open data set, shared by every object attached to it until it
// closes; procedures keep what they like in its variable "Value".
class BP_Storage : public TClsObject {
public:
    BP_Storage();
    // The data set closed: its previous after-close handler is put back and called, and the
    // entry in the manager's constant list is removed.
    static void OnDataSetClose(TDataSet& dataSet, const std::weak_ptr<TClsObject>& storage);

    std::function<void(TDataSet&)> PreviousAfterClose;
    TDataSetLink Watched;  // tells a storage left by a freed data set from a live one
};

// The key of a data set in the manager's constant list: its address as a decimal number.
QString DataSetConstKey(const TDataSet* dataSet);
// The storage entered for the data set, or null.
T_HRef<TClsObject> FindDataSetStorage(const TDataSet* dataSet);
// The same by the data set's key (DataSetConstKey).
T_HRef<TClsObject> FindDataSetStorage(const TDataSet* dataSet, const QString& key);

// Reading and assigning a field as procedures do (the conversions of the field types).
xVar ReadFieldValue(const TField& field);
void AssignFieldValue(TDataSet& dataSet, TField& field, const xVar& value);

// The value written as a constant of a filter text: texts quoted (apostrophes doubled),
// numbers with the point, dates quoted in the program's date form, logical values as
// 'True' or 'False', Nothing as Null. Procedures build filters from data through it.
QString FilterLiteral(const xVar& value);


// The global functions of this library ("FilterValue"); registered at start-up.
void RegisterDataSetFunctions();
