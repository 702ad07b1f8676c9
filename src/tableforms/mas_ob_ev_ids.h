#pragma once
// The places of an array as identifiers of formulas, the places array of a print data
// source, and the small value routines the places share with the rest of the program.

#include "formula/ev_id_const.h"
#include "tableforms/prt_masob.h"
#include "tableforms/mas_ob.h"

#include <memory>

class TField;

// A place's value as a constant of formulas. An unfilled value is asked of the user first
// ("Введите значение", the prompt the place's group and caption); a cancelled question
// leaves it unfilled, so the next calculation asks again.
class TEvIdMesto : public TEvIdConst {
public:
    TEvIdMesto(const QString& latinName, const QString& localName, const TMValue& value, QString caption,
               TEvGroup group);
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    const TMValue& PlaceValue() const { return value_; }

private:
    TMValue value_;
};

// One identifier per data place of a simple type (number, text, date, logical, integer),
// in key order, named by the full and the formula name; with `filterByType` only the types
// whose bits `typeMask` has. A print array with `aliasNames` names them by its alias and the
// table fields ("_" before them unless `noUnderscore`).
std::unique_ptr<TEvIdsBF> MasObToEvIds(TMasOb& array, bool withValues, unsigned typeMask, bool filterByType,
                                      bool aliasNames, bool noUnderscore);
std::unique_ptr<TEvIdsBF> PrtMasObToEvIds(TPrtMasob& array, std::initializer_list<TValueType> types, bool withValues,
                                         bool aliasNames, bool noUnderscore);

// The field's value typed by the field's data type.
void MValueFromField(TMValue& value, TField* field);
// Resets the value to the filled empty value of its own type; returns a copy.
TMValue CopyMValue(TMValue& value);
