#pragma once
// The common places of a screen form or a document as names of a procedure: the bare
// GROUP@NAME reads and writes the place's value (BP_MestoProp), GROUP@NAME followed by a point
// reaches the place object (BP_MestoCls: Find, SetValue, Found), and a place that shows a
// table form gives a data-set object over the grid's data set (BP_MestoDataSet). Place
// objects hold the array through its guard and find their place again by its full name, so
// an array or a place gone meanwhile gives an error, never freed memory.

#include "scripting/bp_dataset.h"

#include <memory>

class TMasOb;
class TMesto;

// Where a place object finds its place.
class TMestoRef {
public:
    TMestoRef(TMasOb* array, const TMesto& place);
    // The place, still in its array; raises when the array or the place is gone.
    TMesto& Place() const;
    TMasOb& Array() const;

private:
    std::weak_ptr<TMasOb*> array_;
    QString fullName_;
};

class BP_MestoProp : public TProperty {
public:
    BP_MestoProp(TMasOb* array, const TMesto& place) : Ref(array, place) {}
    void Get(TClsObject* object, xVar& value) override;
    void Set(TClsObject* object, const xVar& value) override;
    TMestoRef Ref;
};

class BP_MestoCls : public TClsObject {
public:
    BP_MestoCls(TMasOb* array, const TMesto& place);
    TMestoRef Ref;
    bool Found = false;
};

// The grid's data set, its controls disabled while the object lives.
class BP_MestoDataSet : public BP_UsedDataSet {
public:
    using BP_UsedDataSet::BP_UsedDataSet;
};

// Makes the places of the array names of the object.
void AddMestoNames(TClsObject* object, TMasOb* array);
// The assignment behind a place's property: the value becomes the place's (a blank one given
// to a date place leaves the empty date of its type); the data set is not written.
void AssignPlaceValue(TMesto& place, const xVar& value);
