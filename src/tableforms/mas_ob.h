#pragma once
// TMasOb and TMesto as the table forms and the procedures reach them: the array of common
// places of a screen form or a document, bound to a data set, and one place of it with its
// value, names and bound control. The common places implement them; the controls stay behind
// the virtual calls, so nothing here needs a window.

#include "common/mvalue.h"

#include <QString>

#include <memory>

class TDataSet;

class TMesto {
public:
    virtual ~TMesto() = default;

    // The place's full name: the group name, "@" and the place name.
    QString FullName() const { return Group + QLatin1Char('@') + Name; }

    // The value's type word tells a hidden place (bit vtSpecial0), a place that shows a table
    // form (vtSpecial1) and one of the other kind that holds no value (vtSpecial2).
    TMValue Value;
    QString Group;
    QString Name;
    QString FieldName;

    // The data set of the table-form control the place is bound to; null when the place
    // has no such control.
    virtual TDataSet* GridDataSet() const { return nullptr; }
    // An edit control of common places bound to the place shows the value again.
    virtual void ShowValue() {}
    // The bound control and its form hear that the value changed (the edit redisplays, the
    // form finds the control by the place's full name).
    virtual void ValueChanged() {}
};

class TMasOb {
public:
    TMasOb() = default;
    TMasOb(const TMasOb&) = delete;
    TMasOb& operator=(const TMasOb&) = delete;
    virtual ~TMasOb() = default;

    // What a holder that may outlive the array keeps: empty once the array is gone.
    std::weak_ptr<TMasOb*> Guard() const { return guard_; }

    // The data set the places are loaded from and stored into; may be null.
    TDataSet* DataSet = nullptr;

    // Iteration: First puts the iterator on the first place of the group (every place for
    // an empty one); Next gives the place under the iterator that the filter matches (the
    // empty one matches every place) and advances, null at the end. GetPos and SetPos save
    // and restore the iterator around nested iterations.
    virtual void First(const QString& group) = 0;
    virtual TMesto* Next(const QString& filter) = 0;
    virtual int GetPos() const = 0;
    virtual void SetPos(int position) = 0;
    // A name with "@" is a GROUP@NAME key, a name with "." a place's formula name; null when
    // the array has no such place.
    virtual TMesto* FindMesto(const QString& name) = 0;
    // Writes the place's value into its field of the bound data set (which is editing).
    virtual void StoreToField(TMesto& place) = 0;

private:
    std::shared_ptr<TMasOb*> guard_ = std::make_shared<TMasOb*>(this);
};
