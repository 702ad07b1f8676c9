/*
 * Carries out the operators of the formula language on typed values. A binary operator first asks
 * EvOpResultType whether it accepts the pair and throws TEvError with an operand's position if
 * not; only then does it read the held values and build a new Calc_Value. The six comparisons
 * share Compared and CompareValues. Typed assignment replaces the held value without touching
 * Type, so the code here sets Type itself wherever it assigns a result.
 */
#include "formula/number_value.h"

#include "formula/ansi_bytes.h"
#include "formula/ev_error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBadOperandTypes = 1034;
constexpr int kDivisionByZero = 1009;

// Being noreturn, it lets callers go on after a failed check without a dummy result. The position
// comes from the operand, so that the error can be tied to a place in the formula text.
[[noreturn]] void RaiseAt(int code, const Number_Value& operand)
{
    throw TEvError(code, operand.Pos, QString());
}

// The result type of the pair, or the refusal at the right operand.
quint8 CheckedResultType(int op, const Number_Value& left, const Number_Value& right)
{
    const quint8 type = EvOpResultType(op, left.Type, right.Type);
    // The right operand is named even when the left one is at fault: a date multiplied by 2 is
    // reported at the 2.
    if (type == evtNone) RaiseAt(kBadOperandTypes, right);
    return type;
}

// Built in place: the typed constructors give the same value and type byte as a typed
// assignment followed by setting the type, without a second value.
Calc_Value NumberResult(double number) { return Calc_Value(Number_Value(number)); }
Calc_Value DateResult(const TMDate& date) { return Calc_Value(Number_Value(date)); }

// A bool given to a Number_Value constructor would turn into a double and be typed as a number.
// Hence the assignment, which stores a logical, and the separate Type, which would otherwise stay
// evtNone.
Calc_Value LogicalResult(bool logical)
{
    Calc_Value result;
    result = logical;
    result.Type = evtLogical;
    return result;
}

Calc_Value Compared(const Number_Value& left, int op, const Number_Value& right)
{
    // Must come first: CompareValues looks at the left type alone and reads the right operand as
    // if it had the same one.
    CheckedResultType(op, left, right);
    Calc_Value result;
    CompareValues(left, op, right, result);
    return result;
}

// Serves numbers, dates and logicals directly, and texts through their comparison order against 0.
// An operator code that is no comparison gives false.
template <class T>
bool Holds(int op, const T& a, const T& b)
{
    switch (op) {
    case evoLess: return a < b;
    case evoGreater: return a > b;
    case evoLessEq: return a <= b;
    case evoGreaterEq: return a >= b;
    case evoEqual: return a == b;
    case evoNotEqual: return a != b;
    default: return false;
    }
}

}  // namespace

quint8 EvOpResultType(int op, quint8 left, quint8 right)
{
    switch (op) {
    case evoAdd:
        if (left == evtNumber && right == evtNumber) return evtNumber;
        if (left == evtNumber && right == evtDate) return evtDate;
        if (left == evtDate && right == evtNumber) return evtDate;
        if (left == evtString && right == evtString) return evtString;
        return evtNone;
    // Not symmetric, unlike addition: date minus number is a date and date minus date is a number
    // of days, but number minus date is refused.
    case evoSub:
        if (left == evtNumber && right == evtNumber) return evtNumber;
        if (left == evtDate && right == evtNumber) return evtDate;
        if (left == evtDate && right == evtDate) return evtNumber;
        return evtNone;
    case evoMul:
    case evoDiv:
    case evoMod:
        return left == evtNumber && right == evtNumber ? evtNumber : evtNone;
    // Unary operators are asked with evtNone on the left, so a real left operand makes the answer
    // evtNone.
    case evoNeg:
        return left == evtNone && right == evtNumber ? evtNumber : evtNone;
    case evoLess:
    case evoGreater:
    case evoLessEq:
    case evoGreaterEq:
        return left == right && (left == evtNumber || left == evtString || left == evtDate)
                   ? evtLogical
                   : evtNone;
    // Logicals may be tested for equality but not ordered, which is the one difference from the
    // four comparisons above.
    case evoEqual:
    case evoNotEqual:
        return left == right && (left == evtNumber || left == evtString || left == evtDate ||
                                 left == evtLogical)
                   ? evtLogical
                   : evtNone;
    case evoAnd:
    case evoOr:
        return left == evtLogical && right == evtLogical ? evtLogical : evtNone;
    case evoNot:
        return left == evtNone && right == evtLogical ? evtLogical : evtNone;
    default:
        return evtNone;
    }
}

Number_Value::Number_Value(const TMValue& value) : value_(value)
{
    const auto word = static_cast<quint16>(value.Type());
    // Only the type byte is changed for word 8: value_ keeps the value as it came, and AsDouble
    // converts it when read. For other words the high byte is dropped, so 0x0102 gives 2, a date.
    Type = word == 8 ? quint8(evtNumber) : static_cast<quint8>(word & 0xFF);
}

Number_Value& Number_Value::operator=(const QString& text)
{
    value_ = TMValue(text);
    return *this;
}

Number_Value& Number_Value::operator=(QString&& text)
{
    value_ = TMValue(std::move(text));
    return *this;
}

Number_Value& Number_Value::operator=(double number)
{
    value_ = TMValue(number);
    return *this;
}

Number_Value& Number_Value::operator=(const TMDate& date)
{
    value_ = TMValue(date);
    return *this;
}

Number_Value& Number_Value::operator=(bool logical)
{
    value_ = TMValue(logical);
    return *this;
}

// Takes one of three ways: grow the held text, join both parts in the spare buffer, or, when no
// plain text is held, turn the value into text first. Type is not touched in any of them.
void Number_Value::AppendText(const QString& tail, QString* spare)
{
    if (QString* held = value_.MutableString()) {
        // A text of the value's own grows in place; another (a constant, a text shared with
        // another value) is copied into the spare buffer, which the value keeps.
        if (!held->isDetached() && spare && spare->isDetached()) {
            // The sum written at once into the spare buffer: one copy of each part.
            const qsizetype head = held->size();
            spare->resize(head + tail.size());
            QChar* out = spare->data();
            std::copy_n(held->constData(), head, out);
            std::copy_n(tail.constData(), tail.size(), out + head);
            // The value now keeps the caller's buffer and the old text lands in spare, which is
            // emptied to drop that reference. The caller has to prepare a new buffer before the
            // next such call.
            held->swap(*spare);
            *spare = QString();
            return;
        }
        held->append(tail);
        return;
    }
    // The held value is not a plain text here, so its text form is taken and becomes the new
    // value.
    QString text = value_.AsString();
    // Let go of the held copy first, so that the text is ours alone and grows in place.
    value_ = TMValue();
    text += tail;
    value_ = TMValue(std::move(text));
}

void CompareValues(const Number_Value& left, int op, const Number_Value& right,
                   Number_Value& result)
{
    // Written before left.Type is read, so result must not be the same object as left; otherwise
    // the switch would take the logical branch whatever left was.
    result.Type = evtLogical;
    switch (left.Type) {
    case evtNumber:
        result = Holds(op, left.AsDouble(), right.AsDouble());
        break;
    case evtString: {
        // The order is negative, zero or positive, so a test of the texts becomes the same test of
        // the order against 0: "less" holds when order < 0.
        const int order = CompareAnsiBytes(left.AsString(), right.AsString());
        result = Holds(op, order, 0);
        break;
    }
    case evtDate:
        result = Holds(op, left.AsDate(), right.AsDate());
        break;
    case evtLogical:
        result = Holds(op, left.AsBool(), right.AsBool());
        break;
    default:
        // A left type that cannot be compared yields an empty value of no type instead of an
        // error.
        result.Type = evtNone;
        result.SetValue(TMValue());
        break;
    }
}

Calc_Value operator+(const Number_Value& left, const Number_Value& right)
{
    switch (CheckedResultType(evoAdd, left, right)) {
    case evtDate:
        // The sum is always formed from the date's side, so 5 + date and date + 5 give the same
        // date.
        return left.Type == evtDate ? DateResult(left.AsDate() + right.AsDouble())
                                    : DateResult(right.AsDate() + left.AsDouble());
    case evtString: {
        Calc_Value result;
        result = left.AsString() + right.AsString();
        result.Type = evtString;
        return result;
    }
    default:
        return NumberResult(left.AsDouble() + right.AsDouble());
    }
}

Calc_Value operator-(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoSub, left, right);
    // Once the pair is accepted, a left operand that is no date means two numbers, since number
    // minus date was refused above.
    if (left.Type == evtDate) {
        if (right.Type == evtDate) return NumberResult(left.AsDate() - right.AsDate());
        return DateResult(left.AsDate() - right.AsDouble());
    }
    return NumberResult(left.AsDouble() - right.AsDouble());
}

Calc_Value operator*(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoMul, left, right);
    return NumberResult(left.AsDouble() * right.AsDouble());
}

Calc_Value operator/(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoDiv, left, right);
    const double divisor = right.AsDouble();
    // Compared exactly: 0 and -0 are refused, while a tiny divisor goes through. The error points
    // at the divisor.
    if (divisor == 0) RaiseAt(kDivisionByZero, right);
    return NumberResult(left.AsDouble() / divisor);
}

Calc_Value operator%(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoMod, left, right);
    const double divisor = right.AsDouble();
    if (divisor == 0) RaiseAt(kDivisionByZero, right);
    // Works on fractions and keeps the sign of the dividend: 7.5 % 2 is 1.5 and -7 % 3 is -1.
    return NumberResult(std::fmod(left.AsDouble(), divisor));
}

Calc_Value operator<(const Number_Value& l, const Number_Value& r) { return Compared(l, evoLess, r); }
Calc_Value operator>(const Number_Value& l, const Number_Value& r) { return Compared(l, evoGreater, r); }
Calc_Value operator<=(const Number_Value& l, const Number_Value& r) { return Compared(l, evoLessEq, r); }
Calc_Value operator>=(const Number_Value& l, const Number_Value& r) { return Compared(l, evoGreaterEq, r); }
Calc_Value operator==(const Number_Value& l, const Number_Value& r) { return Compared(l, evoEqual, r); }
Calc_Value operator!=(const Number_Value& l, const Number_Value& r) { return Compared(l, evoNotEqual, r); }

Calc_Value operator&&(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoAnd, left, right);
    const bool l = left.AsBool();
    return LogicalResult(right.AsBool() && l);
}

Calc_Value operator||(const Number_Value& left, const Number_Value& right)
{
    CheckedResultType(evoOr, left, right);
    const bool l = left.AsBool();
    return LogicalResult(right.AsBool() || l);
}

Calc_Value operator-(const Number_Value& operand)
{
    // No pair to check, so the type is tested directly and the error stands at the operand itself.
    if (operand.Type != evtNumber) RaiseAt(kBadOperandTypes, operand);
    return NumberResult(-operand.AsDouble());
}

Calc_Value operator!(const Number_Value& operand)
{
    if (operand.Type != evtLogical) RaiseAt(kBadOperandTypes, operand);
    Calc_Value result;
    // The result is held as the number 1 or 0, not as a logical as in LogicalResult; only Type
    // marks it as logical, so go by Type and not by the kind of the held value.
    result = operand.AsDouble() == 0 ? 1.0 : 0.0;
    result.Type = evtLogical;
    return result;
}
