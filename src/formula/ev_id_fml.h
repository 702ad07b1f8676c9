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

class TEvIdMemFml : public TEvIdDescribed {
public:
    TEvIdMemFml(const QString& latinName, const QString& localName, quint8 resultType,
                QString formula, QString caption, TEvGroup group);

    // Compiles and calculates the formula at `depth`; its error is thrown as that TEvError,
    // so a formula that calls itself ends with 1045 at the depth limit.
    Calc_Value Calc(TEvCallArgs& args, int depth, TEvaluate* evaluator) override;

    const QString& Formula() const { return formula_; }
    void SetFormula(const QString& formula) { formula_ = formula; }

private:
    QString formula_;
};
