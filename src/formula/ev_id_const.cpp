/*
 * Builds a named constant and answers each call with the stored value, whatever the arguments,
 * depth or calling evaluator are.
 */
#include "formula/ev_id_const.h"

TEvIdConst::TEvIdConst(const QString& latinName, const QString& localName,
                       const Number_Value& value, QString caption, TEvGroup group)
    : localName_(localName), latinName_(latinName), value_(value), caption_(std::move(caption)),
      group_(std::move(group))
{
}

Calc_Value TEvIdConst::Calc(TEvCallArgs&, int, TEvaluate*) { return Calc_Value(value_, kNoWidthHint); }
