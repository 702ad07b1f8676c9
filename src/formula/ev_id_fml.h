#pragma once
// TEvIdMemFml: an identifier computed by a formula text over its positional arguments
// @1..@n, in a nested evaluator that sees what its caller sees except the caller's own
// arguments. The translator table builds its user functions of the formula kind on it.

#include "formula/ev_ids.h"

#include <memory>

// The caption of the set of positional arguments; a nested evaluator leaves the caller's out.
inline constexpr char16_t kEvArgumentsCaption[] = u"ARGUMS";

// The constants @1..@n holding copies of the call's arguments, under the caption above;
// null for a call without arguments.
std::unique_ptr<TEvIdsBF> MakeArgumentIds(const TEvCallArgs& args);

class TEvIdMemFml : public TEvId {
public:
    TEvIdMemFml(const QString& latinName, const QString& localName, quint8 resultType,
                QString formula, QString caption, TEvGroup group);

    TEvSId LocalName() const override { return localName_; }
    TEvSId LatinName() const override { return latinName_; }
    QString Caption() const override { return caption_; }
    TEvGroup Group() const override { return group_; }
    int ArgCount() const override { return static_cast<int>(args_.size()); }
    void AddArg(const TEvCallArg& arg) override { args_.push_back(arg); }
    TEvCallArg Arg(int i) const override { return args_.at(static_cast<std::size_t>(i)); }
    // Compiles and calculates the formula at `depth`; its error is thrown as that TEvError,
    // so a formula that calls itself ends with 1045 at the depth limit.
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;
    quint8 ResultType() const override { return resultType_; }

    const QString& Formula() const { return formula_; }
    void SetFormula(const QString& formula) { formula_ = formula; }

private:
    std::vector<TEvCallArg> args_;
    TEvSId localName_;
    TEvSId latinName_;
    quint8 resultType_;
    QString caption_;
    TEvGroup group_;
    QString formula_;
};
