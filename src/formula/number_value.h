#pragma once
// Number_Value: the value of the formula language, a typed value with the formula type byte
// and the bookkeeping of the compiler and of call arguments; Calc_Value adds the width hint
// of the calculation stack. The operations of formulas over two values live here too.

#include "common/mdate.h"
#include "common/mvalue.h"

#include <QString>
#include <QtGlobal>

// Formula type codes.
enum : quint8 {
    evtNumber = 0,
    evtString = 1,
    evtDate = 2,
    evtLogical = 3,
    evtFormula = 4,  // a formula text still to be calculated (default text of an argument)
    evtOmitted = 5,  // an argument left out of a call
    evtNone = 7,     // empty, or of no formula type
    evtBinary = 9,   // only ever copied from a binary value; no operation accepts it
};

// Operator codes, also the item kinds of the compiled form.
enum : quint8 {
    evoAdd = 1,
    evoSub = 2,
    evoMul = 3,
    evoDiv = 4,
    evoMod = 5,
    evoNeg = 6,
    evoLess = 11,
    evoGreater = 12,
    evoLessEq = 13,
    evoGreaterEq = 14,
    evoEqual = 15,
    evoNotEqual = 16,
    evoAnd = 17,
    evoNot = 18,
    evoOr = 19,
};

// The result type of an operator over two operand types (left 7 for unary operators);
// 7 when the operator refuses the pair.
quint8 EvOpResultType(int op, quint8 left, quint8 right);

class Number_Value {
public:
    Number_Value() = default;
    Number_Value(const QString& text) : value_(text), Type(evtString) {}
    Number_Value(double number) : value_(number), Type(evtNumber) {}
    Number_Value(const TMDate& date) : value_(date), Type(evtDate) {}
    // The type is the low byte of the value's type word; an integer counts as a number.
    Number_Value(const TMValue& value);

    // The typed assignments replace the held value only; whoever assigns sets the type.
    Number_Value& operator=(const QString& text);
    Number_Value& operator=(QString&& text);
    Number_Value& operator=(double number);
    Number_Value& operator=(const TMDate& date);
    Number_Value& operator=(bool logical);

    QString AsString() const { return value_.AsString(); }
    double AsDouble() const { return value_.AsDouble(); }
    bool AsBool() const { return value_.AsBool(); }
    TMDate AsDate() const { return TMDate(value_); }

    // Appends to a held text in place: a long sum of texts grows one buffer instead of
    // copying the whole text at every term. A held text that is not the value's alone (a
    // constant, a text shared with another value) is copied into `spare` when given, a buffer
    // of the caller's own that the value then keeps.
    void AppendText(const QString& tail, QString* spare = nullptr);
    // The held text, to change in place; null when the value holds no plain text.
    QString* MutableText() { return value_.MutableString(); }

    // Becomes the number with its type and nothing else set, as assigning Number_Value(v)
    // leaves it, without a second value.
    void SetNumber(double number) noexcept
    {
        // A number held already is overwritten where it stands.
        if (double* held = value_.MutableDouble())
            *held = number;
        else
            value_ = TMValue(number);
        Reserved = 0;
        Emitted = 0;
        Type = evtNumber;
        Pos = 0;
        Omitted = 0;
        Star = 0;
    }

    // The same value with the same bookkeeping as the other, its text shared: what a copy
    // of the other is until either is changed.
    bool SameHeld(const Number_Value& other) const noexcept
    {
        return ((Reserved ^ other.Reserved) | quint32(Pos ^ other.Pos) | quint32(Emitted ^ other.Emitted) |
                quint32(Type ^ other.Type) | quint32(Omitted ^ other.Omitted) | quint32(Star ^ other.Star)) == 0 &&
               value_.SameHeld(other.value_);
    }

    TMValue GetValue() const { return value_; }
    const TMValue& Value() const { return value_; }
    void SetValue(const TMValue& value) { value_ = value; }

private:
    // Held in place rather than through a pointer: a calculation copies values at every step,
    // and numbers, dates and logicals then never touch the heap.
    TMValue value_;

public:
    quint32 Reserved = 0;  // the evaluator's own word
    quint8 Emitted = 0;    // set by the compiler
    quint8 Type = evtNone;
    qint32 Pos = 0;        // position of the operand in the formula text
    quint8 Omitted = 0;    // the call argument was left out and may be
    quint8 Star = 0;       // the call argument was given as "*" and may be
};

inline constexpr short kNoWidthHint = -1000;

class Calc_Value : public Number_Value {
public:
    Calc_Value() = default;
    Calc_Value(const Number_Value& value) : Number_Value(value) {}
    Calc_Value(Number_Value&& value) noexcept : Number_Value(std::move(value)) {}
    Calc_Value(const Number_Value& value, short width) : Number_Value(value), Width(width) {}
    using Number_Value::operator=;

    short Width = kNoWidthHint;
};

// The comparisons share one routine: the logical result goes into `result`.
void CompareValues(const Number_Value& left, int op, const Number_Value& right,
                   Number_Value& result);

Calc_Value operator+(const Number_Value& left, const Number_Value& right);
Calc_Value operator-(const Number_Value& left, const Number_Value& right);
Calc_Value operator*(const Number_Value& left, const Number_Value& right);
Calc_Value operator/(const Number_Value& left, const Number_Value& right);
Calc_Value operator%(const Number_Value& left, const Number_Value& right);
Calc_Value operator<(const Number_Value& left, const Number_Value& right);
Calc_Value operator>(const Number_Value& left, const Number_Value& right);
Calc_Value operator<=(const Number_Value& left, const Number_Value& right);
Calc_Value operator>=(const Number_Value& left, const Number_Value& right);
Calc_Value operator==(const Number_Value& left, const Number_Value& right);
Calc_Value operator!=(const Number_Value& left, const Number_Value& right);
// Both operands are already calculated: these do not short-circuit.
Calc_Value operator&&(const Number_Value& left, const Number_Value& right);
Calc_Value operator||(const Number_Value& left, const Number_Value& right);
Calc_Value operator-(const Number_Value& operand);
Calc_Value operator!(const Number_Value& operand);
