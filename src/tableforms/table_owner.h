#pragma once
// What a table's FOwnerComponent points at once a table form owns the table: the component
// of a table-form window, a table-form control or a place-bound grid answers for the form the
// table belongs to.

class QObject;
class TDataSet;
class TMasOb;
class TXTable;

class TTableOwner {
public:
    virtual ~TTableOwner() = default;
    // The window whose commands and procedures the table serves, or null.
    virtual QObject* OwnerForm() const = 0;
    // The common-places array the owner keeps for its procedures (a place-bound grid of a
    // screen form, a screen-form window), or null.
    virtual TMasOb* OwnerCommonPlaces() const { return nullptr; }
    // The table of a table-form window, over which a procedure gets a common-places array
    // of its own; null for other owners.
    virtual TXTable* OwnerWindowTable() const { return nullptr; }
};

void SetTableOwner(TXTable& table, TTableOwner* owner);
// The owner of an extended table; null for other data sets and for tables no form owns.
TTableOwner* TableOwner(const TDataSet* dataSet);
