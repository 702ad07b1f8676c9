/*
 * Converts a tagged value between its kinds, compares two such values and raises exceptions for
 * what cannot be converted. The inline accessors in the header answer the commonest kinds
 * themselves and fall through to the slow methods here, where a switch on the kind decides which
 * union member may be read. AsBool, ToDateSlow, AsCurrency and AsType build on the number and text
 * accessors, so a rule kept there, such as true being -1, reaches them too. The first three turn
 * null and error away before calling AsDouble, so that the message names the kind asked for and
 * not Double.
 */
#include "platform/base/variant.h"

#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/base/sysutils.h"

#include <cmath>
#include <limits>

namespace {

// The class library rounds a number to an integer kind half to even.
bool RoundToRange(double v, double min, double max, qint64& out)
{
    // NaN has to go first: both range comparisons below are false for it, and casting it to an
    // integer is undefined.
    if (!std::isfinite(v)) return false;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    // The range is tested after rounding: for int, 2147483647.4 still fits, while 2147483647.5
    // becomes 2147483648 and is refused. On failure out stays unset, so callers must not read it.
    if (r < min || r > max) return false;
    out = static_cast<qint64>(r);
    return true;
}

// AsBool reads the same two texts that ToStringSlow writes, so a boolean survives the trip through
// a string.
const QString& TrueText()
{
    static const QString text = QStringLiteral("True");
    return text;
}

const QString& FalseText()
{
    static const QString text = QStringLiteral("False");
    return text;
}

// Callers count on this not returning: after a failed RoundToRange their result variable holds
// nothing.
[[noreturn]] void Overflow(TVarType from, TVarType to)
{
    throw EVariantError(RtlMessage(RtlText::VarOverflow, VarTypeName(from), VarTypeName(to)));
}

// Integer texts first, then any number text, rounded.
int StringToInteger(const QString& s)
{
    int value;
    if (TryStrToInt(s, value)) return value;
    double d;
    qint64 r;
    // A text that is no number raises EConvertError with the text; a number outside int raises
    // EVariantError below.
    if (!TryStrToFloat(s, d)) throw EConvertError(RtlMessage(RtlText::InvalidInteger, s));
    if (!RoundToRange(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), r))
        Overflow(varString, varInteger);
    return static_cast<int>(r);
}

}  // namespace

QString VarTypeName(TVarType type)
{
    switch (type) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varOleStr: return QStringLiteral("OleStr");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varByte: return QStringLiteral("Byte");
    case varString: return QStringLiteral("String");
    // An unlisted code still gets a name, so building an error message does not fail on it.
    default: return QStringLiteral("Unknown");
    }
}

// Empty is not numeric here, although it converts to 0.
bool Variant::IsNumeric() const
{
    switch (type_) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varBoolean:
    case varByte: return true;
    default: return false;
    }
}

void Variant::CannotConvert(TVarType to) const
{
    throw EVariantError(RtlMessage(RtlText::VarCouldNotConvert, VarTypeName(type_), VarTypeName(to)));
}

double Variant::ToDoubleSlow() const
{
    switch (type_) {
    case varEmpty: return 0;
    case varSmallint: return u_.small;
    case varInteger: return u_.i;
    case varByte: return u_.b;
    case varSingle: return u_.f;
    case varDouble:
    case varDate: return u_.d;
    case varCurrency: return Currency::FromScaled(u_.cy).ToDouble();
    case varBoolean: return u_.bo ? -1 : 0;
    case varString:
    case varOleStr: return StrToFloat(str_);
    default: CannotConvert(varDouble);
    }
}

int Variant::ToIntegerSlow() const
{
    qint64 r;
    switch (type_) {
    case varEmpty: return 0;
    case varSmallint: return u_.small;
    case varInteger: return u_.i;
    case varByte: return u_.b;
    case varBoolean: return u_.bo ? -1 : 0;
    case varCurrency: {
        // Half to even on the exact scaled value.
        qint64 q = u_.cy / 10000, rem = u_.cy % 10000;
        // Division truncates toward zero and the remainder takes the sign of the amount. 2.5 is
        // held as 25000: q is 2 and even, so it stays 2; 3.5 gives q 3, odd, and becomes 4; -3.5
        // becomes -4.
        if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
        else if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
        // Whole currency amounts reach far beyond int, so q is checked in 64 bits before it is
        // narrowed.
        if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max())
            Overflow(type_, varInteger);
        return static_cast<int>(q);
    }
    case varSingle:
    case varDouble:
    case varDate:
        if (!RoundToRange(type_ == varSingle ? u_.f : u_.d, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), r))
            Overflow(type_, varInteger);
        return static_cast<int>(r);
    case varString:
    case varOleStr: return StringToInteger(str_);
    default: CannotConvert(varInteger);
    }
}

bool Variant::AsBool() const
{
    switch (type_) {
    case varBoolean: return u_.bo;
    case varEmpty: return false;
    case varString:
    case varOleStr: {
        if (SameText(str_, TrueText())) return true;
        if (SameText(str_, FalseText())) return false;
        double d;
        if (TryStrToFloat(str_, d)) return d != 0;
        throw EConvertError(RtlMessage(RtlText::InvalidBoolean, str_));
    }
    case varNull:
    case varError: CannotConvert(varBoolean);
    default: return AsDouble() != 0;
    }
}

QString Variant::ToStringSlow() const
{
    switch (type_) {
    case varEmpty: return {};
    case varSmallint: return IntToStr(static_cast<int>(u_.small));
    case varInteger: return IntToStr(u_.i);
    case varByte: return IntToStr(static_cast<int>(u_.b));
    case varSingle: return FloatToStrGeneral(u_.f, 7);
    case varDouble: return FloatToStr(u_.d);
    case varCurrency: return FloatToStr(Currency::FromScaled(u_.cy).ToDouble());
    case varDate: return DateTimeToStr(TDateTime(u_.d));
    case varBoolean: return u_.bo ? TrueText() : FalseText();
    default: CannotConvert(varString);
    }
}

double Variant::ToDateSlow() const
{
    switch (type_) {
    case varString:
    case varOleStr: return StrToDateTime(str_);
    case varNull:
    case varError: CannotConvert(varDate);
    // A number is taken as the date value itself, and empty gives 0.
    default: return AsDouble();
    }
}

Currency Variant::AsCurrency() const
{
    // Returned from the scaled integer directly, since a double cannot hold every 64-bit amount
    // exactly.
    if (type_ == varCurrency) return Currency::FromScaled(u_.cy);
    if (type_ == varNull || type_ == varError) CannotConvert(varCurrency);
    const double v = AsDouble();
    // The largest amount the 64-bit ten-thousandths hold.
    if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.0) Overflow(type_, varCurrency);
    // Below that bound the amount times 10000 stays under 9223372036854770000, which fits 64 bits.
    return Currency::FromDouble(v);
}

Variant Variant::AsType(TVarType type) const
{
    if (type == type_) return *this;
    switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: {
        // Narrow kinds go through int, so rounding precedes the range check: 32767.5 becomes 32768
        // and overflows.
        const int v = AsInteger();
        if (v < -32768 || v > 32767) Overflow(type_, type);
        return Variant(static_cast<qint16>(v));
    }
    case varInteger: return Variant(AsInteger());
    case varByte: {
        const int v = AsInteger();
        if (v < 0 || v > 255) Overflow(type_, type);
        return Variant(static_cast<quint8>(v));
    }
    case varSingle: return Variant(static_cast<float>(AsDouble()));
    case varDouble: return Variant(AsDouble());
    case varCurrency: return Variant(AsCurrency());
    case varDate: return Variant(AsDateTime());
    case varBoolean: return Variant(AsBool());
    case varString: return Variant(AsString());
    // The QString constructor would tag the value as String, hence the separate builder.
    case varOleStr: return OleStr(AsString());
    default: CannotConvert(type);
    }
}

bool operator==(const Variant& a, const Variant& b)
{
    // Null and error must be settled before any AsDouble below, which would raise for them.
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    if (a.type_ == varError || b.type_ == varError)
        return a.type_ == b.type_ && a.u_.err == b.u_.err;
    if (a.IsEmpty() && b.IsEmpty()) return true;
    if (a.IsString() && b.IsString()) return a.str_ == b.str_;
    // Against a text, empty looks only at its length: it equals the number 0 but not the text "0".
    if (a.IsEmpty()) return b.IsString() ? b.str_.isEmpty() : b.AsDouble() == 0;
    if (b.IsEmpty()) return a.IsString() ? a.str_.isEmpty() : a.AsDouble() == 0;
    // Scaled integers compare exactly, where doubles could merge two large amounts.
    if (a.type_ == varCurrency && b.type_ == varCurrency) return a.u_.cy == b.u_.cy;
    // A text that is no number is simply unequal to a number: a comparison never raises.
    double x, y;
    if (a.IsString()) return TryStrToFloat(a.str_, x) && x == b.AsDouble();
    if (b.IsString()) return TryStrToFloat(b.str_, y) && a.AsDouble() == y;
    // True counts as -1 here, so it equals -1 and not 1.
    return a.AsDouble() == b.AsDouble();
}

// Only null is softened to an empty string; an error value still raises in AsString.
QString VarToStr(const Variant& v) { return v.IsNull() ? QString() : v.AsString(); }
