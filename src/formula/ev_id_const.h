#pragma once
// TEvIdConst: an identifier with a constant value, such as the arguments @1..@n that a
// formula identifier hands to its formula, or the labels of document formulas.

#include "formula/ev_ids.h"

class TEvIdConst : public TEvId {
public:
    TEvIdConst(const QString& latinName, const QString& localName, const Number_Value& value,
               QString caption, TEvGroup group);

    TEvSId LocalName() const override { return localName_; }
    TEvSId LatinName() const override { return latinName_; }
    QString Caption() const override { return caption_; }
    TEvGroup Group() const override { return group_; }
    // A constant takes no parameters: arguments added are not kept.
    int ArgCount() const override { return 0; }
    void AddArg(const TEvCallArg&) override {}
    TEvCallArg Arg(int) const override { return TEvCallArg(); }
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    quint8 ResultType() const override { return value_.Type; }

    const Number_Value& Value() const { return value_; }
    void SetValue(const Number_Value& value) { value_ = value; }
    void SetValue(Number_Value&& value) { value_ = std::move(value); }

private:
    TEvSId localName_;
    TEvSId latinName_;
    Number_Value value_;
    QString caption_;
    TEvGroup group_;
};
