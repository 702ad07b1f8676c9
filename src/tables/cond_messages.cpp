/*
 * Keeps the operator texts in one constant table and looks them up by code, with a fallback entry
 * for codes outside it.
 */
#include "tables/cond_messages.h"

namespace {

// Rows are found by position, so their order must follow TCondOp: row 12 is coRange.
constexpr TCondOpInfo kOps[kCondOpCount] = {
    {u"равно", u"Равно", false},
    {u"буквально равно", u"Буквально равно", true},
    {u"не равно", u"Не равно", false},
    {u"больше", u"Больше", false},
    {u"меньше", u"Меньше", false},
    {u"больше или равно", u"Больше или равно", false},
    {u"меньше или равно", u"Меньше или равно", false},
    {u"входит в", u"Входит в строку", true},
    {u"включает в себя", u"Включает в себя", true},
    {u"начинается с", u"Начинается с", true},
    {u"заканчивается на", u"Кончается на", true},
    {u"похоже на", u"Похоже на", true},
    {u"в диапазоне от", u"В диапазоне от", false},
    {u"нет условий", u"Нет условий", false},
};

constexpr TCondOpInfo kUnknown = {CondText::UnknownOp, CondText::UnknownOp, false};

}  // namespace

// Takes any int: 13 gives the last row, -1 and 14 give kUnknown.
const TCondOpInfo& CondOpInfo(int code)
{
    return code >= 0 && code < kCondOpCount ? kOps[code] : kUnknown;
}
