#pragma once
// A name or bracketed text of a procedure that the formula language evaluates: one per
// token, compiled once and calculated again on every pass. The values of its arguments
// reach the formula as identifiers of its own ("@@1", "@@2" ...), never as text.

#include "formula/evaluate.h"

#include <QString>

#include <memory>
#include <vector>

class TEvIdConst;

struct TBPFormula {
    // The formula text, kept so that every pass hands the evaluator the same shared text.
    QString Text;
    std::unique_ptr<TEvaluate> Evaluator;
    std::vector<TEvIdConst*> Args;  // owned by the evaluator's identifier set
    // The formula types the text was compiled for; other types compile it again.
    std::vector<quint8> Types;
};
