/*
 * Implements the value type of the procedure language: conversions between kinds, arithmetic,
 * comparison, array items and exchange with Number_Value and TMValue. The kind of the left operand
 * chooses the operation, and the right operand is then read through the matching As... conversion,
 * so swapping operands of different kinds can change the result. Whole results pass through
 * FromInt64, which widens them to a real when they leave the 32-bit range. Failures leave as
 * exceptions; Refuse separates a value never assigned from one of the wrong kind.
 */
#include "scripting/xvar.h"

#include "common/mdate.h"
#include "common/mvalue.h"
#include "formula/number_value.h"
#include "platform/base/cp1251.h"
#include "platform/base/sysutils.h"
#include "scripting/cls_object.h"
#include "scripting/func_error.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Held as 64-bit numbers so that FromInt64 compares without narrowing; both limits are also exact
// as doubles for TruncToInt.
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();

// A real truncated toward zero; outside the 32-bit range there is no integer for it.
qint32 TruncToInt(double d)
{
    const double t = std::trunc(d);
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too. Truncation comes first, so 2147483647.9 still passes as 2147483647.
    if (!(t >= double(kIntMin) && t <= double(kIntMax))) throw FuncCastError(-1);
    return qint32(t);
}

// The logical words of a text, tried in this order.
struct LogicalWord {
    const char16_t* word;
    bool value;
};
// Besides case the match is exact, and digits are not listed: the text "1" is no logical value,
// although the integer 1 reads as true. The words of ScriptMsg::Yes and ScriptMsg::No must stay
// here, as AsString produces them.
constexpr LogicalWord kLogicalWords[] = {
    {u"true", true}, {u"false", false}, {u"yes", true},   {u"no", false},
    {u"да", true},   {u"нет", false},   {u"истина", true}, {u"ложь", false},
    {u"t", true},    {u"f", false},     {u"д", true},     {u"н", false},
    {u"y", true},    {u"n", false},     {u"+", true},     {u"-", false},
};

bool TextAsBool(const QString& text)
{
    for (const auto& w : kLogicalWords)
        if (AnsiSameText(text, QString::fromUtf16(w.word))) return w.value;
    throw FuncCastError(-1);
}

// The real remainder: a zero or denormal divisor, or a zero left operand, gives 0.0; an
// infinite divisor gives the left operand.
double RealMod(double l, double r)
{
    const int kind = std::fpclassify(r);
    if (kind == FP_ZERO || kind == FP_SUBNORMAL || l == 0.0) return 0.0;
    if (kind == FP_INFINITE) return l;
    // The result takes the sign of the left operand: -7.5 and 2 give -1.5.
    return std::fmod(l, r);
}

double RealPow(double l, double r)
{
    const double p = std::pow(l, r);
    const bool finiteArgs = std::isfinite(l) && std::isfinite(r);
    // NaN from arguments that are not NaN means there is no real result, as for -8 to the power
    // 0.5. A NaN argument is passed on without an error.
    if (std::isnan(p) && !std::isnan(l) && !std::isnan(r)) throw FuncPowDomainError(-1);
    if (std::isinf(p) && finiteArgs) {
        // Zero to a negative power is also infinite, but it is a wrong argument, not a result that
        // grew too large.
        if (l == 0.0) throw FuncPowDomainError(-1);
        throw FuncPowRangeError(-1);
    }
    return p;
}

// A real result that overflows from finite operands is the class library's floating-point
// error, never an infinite value.
double CheckedReal(double result, double l, double r)
{
    // An infinity that was already in an operand passes through; only one newly made from finite
    // operands is an error.
    if (std::isinf(result) && std::isfinite(l) && std::isfinite(r))
        throw Exception(ScriptMessage(ScriptMsg::FloatOverflow));
    return result;
}

// Sort key of a character: its CP1251 byte, or a value above all bytes when it has none. The
// letters А to я are computed directly, so Б (0x0411) gives 0xC1. Ё has the byte 0xA8 and
// therefore sorts before А (0xC0).
inline int Cp1251Key(char16_t c)
{
    if (c < 0x80) return c;
    if (c >= 0x0410 && c <= 0x044F) return c - 0x0410 + 0xC0;
    unsigned char b;
    if (Cp1251Byte(QChar(c), b)) return b;
    return 0x100 + c;
}

}  // namespace

// Case-sensitive order by the first differing character; when one text begins the other, the
// shorter is less. Just the sign of the result has meaning: "10" against "9" gives 0x31 - 0x39 =
// -8, so "10" comes first.
int CompareScriptText(const QString& a, const QString& b)
{
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return Cp1251Key(pa[i]) - Cp1251Key(pb[i]);
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

xVar::xVar(const T_HRef<TClsObject>& object) : v_(object) {}

xVar::xVar(TClsObject* object) : v_(T_HRef<TClsObject>(object)) {}

// A number always arrives as a real, so an integer sent through ToNumberValue and back is of kind
// kDouble.
xVar::xVar(const Number_Value& value) : v_()
{
    switch (value.Type) {
    case evtNumber: v_ = value.AsDouble(); break;
    case evtString: v_ = value.AsString(); break;
    case evtDate: v_ = DateBox{NullDateToDateTime(value.AsDate())}; break;
    case evtLogical: v_ = value.AsBool(); break;
    default: throw FuncCastError(-1);
    }
}

// Add, Sub, Mul and Neg compute in 64 bits and finish here: 2147483647 + 1 becomes the real
// 2147483648.0 instead of wrapping. Beyond 2^53 the real may be rounded.
xVar xVar::FromInt64(qint64 v)
{
    if (v < kIntMin || v > kIntMax) return xVar(double(v));
    return xVar(int(v));
}

xVar xVar::NewArray()
{
    xVar a;
    a.v_ = std::make_shared<xArrayTable>();
    return a;
}

xVar xVar::FromTMValue(const TMValue& value)
{
    // Both an unfilled value and a null date become an unassigned xVar, not an error.
    if (!value.Filled()) return xVar();
    switch (value.Type()) {
    case vtInteger: return xVar(int(value.AsInteger()));
    case vtNumber: return xVar(value.AsDouble());
    case vtString: return xVar(value.AsString());
    case vtLogical: return xVar(value.AsBool());
    case vtDate: {
        const TMDate d(value);
        return d.IsNull() ? xVar() : xVar(d.DateTime());
    }
    default: throw FuncCastError(-1);
    }
}

// Never returns. The conversions and operators call it as their last branch and have no return
// statement after it, so it must throw on every path.
void xVar::Refuse() const
{
    if (!IsAssigned()) throw FuncEmptyError(-1);
    throw FuncCastError(-1);
}

// Reals lose their fraction toward zero (-2.9 gives -2) and a date gives its whole day number.
// Text must itself be an integer; it is not tried as a real first.
qint32 xVar::AsInteger() const
{
    switch (v_.index()) {
    case kInteger: return std::get<kInteger>(v_);
    case kDouble: return TruncToInt(std::get<kDouble>(v_));
    case kBool: return std::get<kBool>(v_) ? 1 : 0;
    case kString: {
        int v;
        if (!TryStrToInt(std::get<kString>(v_), v)) throw FuncCastError(-1);
        return v;
    }
    case kDate: return TruncToInt(std::get<kDate>(v_).day);
    default: Refuse();
    }
}

double xVar::AsDouble() const
{
    switch (v_.index()) {
    case kInteger: return std::get<kInteger>(v_);
    case kDouble: return std::get<kDouble>(v_);
    case kBool: return std::get<kBool>(v_) ? 1.0 : 0.0;
    case kString: {
        double v;
        if (!TryStrToFloat(std::get<kString>(v_), v)) throw FuncCastError(-1);
        return v;
    }
    // Keeps the time as the fraction of the day, which AsInteger cuts off.
    case kDate: return std::get<kDate>(v_).day;
    default: Refuse();
    }
}

bool xVar::AsBoolOther() const
{
    switch (v_.index()) {
    case kInteger: return std::get<kInteger>(v_) != 0;
    // Tested without rounding, so 0.5 is true although AsInteger makes it 0.
    case kDouble: return std::get<kDouble>(v_) != 0.0;
    case kBool: return std::get<kBool>(v_);
    case kString: return TextAsBool(std::get<kString>(v_));
    default: Refuse();
    }
}

// Also yields the key text for array items, so the integer 1 and the text "1" address the same
// element.
QString xVar::AsString() const
{
    switch (v_.index()) {
    case kInteger: {
        // The small whole numbers (array keys, argument numbers) are written once.
        const int n = std::get<kInteger>(v_);
        // Built once, on the first integer converted; later calls return a QString that shares the
        // stored text instead of allocating.
        static const std::array<QString, 64> small = [] {
            std::array<QString, 64> texts;
            for (int i = 0; i < int(texts.size()); ++i) texts[size_t(i)] = QString::number(i);
            return texts;
        }();
        if (n >= 0 && n < int(small.size())) return small[size_t(n)];
        return QString::number(n);
    }
    case kDouble: return FloatToStr(std::get<kDouble>(v_));
    case kBool: return ScriptMessage(std::get<kBool>(v_) ? ScriptMsg::Yes : ScriptMsg::No);
    case kString: return std::get<kString>(v_);
    case kDate: {
        const double d = std::get<kDate>(v_).day;
        const TDateTime t(d);
        if (std::trunc(d) == 0) return TimeToStr(t);  // day 0: the time alone
        if (d == std::trunc(d)) return DateToStr(t);
        return DateToStr(t) + QLatin1Char(' ') + TimeToStr(t);
    }
    default: Refuse();
    }
}

// Text is tried as date with time, then as a date, then as a time; if all fail, the error is the
// one StrToTime raises. Logical values are refused.
TDateTime xVar::AsDate() const
{
    switch (v_.index()) {
    case kInteger: return TDateTime(std::get<kInteger>(v_));
    case kDouble: return TDateTime(std::get<kDouble>(v_));
    case kString: {
        const QString& s = std::get<kString>(v_);
        TDateTime t;
        if (TryStrToDateTime(s, t) || TryStrToDate(s, t)) return t;
        return StrToTime(s);
    }
    case kDate: return TDateTime(std::get<kDate>(v_).day);
    default: Refuse();
    }
}

// The left kind decides between sum and joining: 2 + "3" is the real 5.0, while "2" + 3 is the
// text "23". A date moves by whole days, so adding 0.5 leaves it unchanged.
xVar xVar::Add(const xVar& r) const
{
    switch (v_.index()) {
    case kInteger: {
        const qint32 l = std::get<kInteger>(v_);
        if (r.IsInteger()) return FromInt64(qint64(l) + std::get<kInteger>(r.v_));
        const double rd = r.AsDouble();
        return xVar(CheckedReal(l + rd, l, rd));
    }
    case kDouble: {
        const double l = std::get<kDouble>(v_), rd = r.AsDouble();
        return xVar(CheckedReal(l + rd, l, rd));
    }
    case kString: return xVar(std::get<kString>(v_) + r.AsString());
    case kDate: return xVar(TDateTime(std::get<kDate>(v_).day + r.AsInteger()));
    default: Refuse();
    }
}

xVar xVar::Sub(const xVar& r) const
{
    switch (v_.index()) {
    case kInteger: {
        const qint32 l = std::get<kInteger>(v_);
        if (r.IsInteger()) return FromInt64(qint64(l) - std::get<kInteger>(r.v_));
        const double rd = r.AsDouble();
        return xVar(CheckedReal(l - rd, l, rd));
    }
    case kDouble: {
        const double l = std::get<kDouble>(v_), rd = r.AsDouble();
        return xVar(CheckedReal(l - rd, l, rd));
    }
    // The result stays a date even when the right side is one: day 45000 minus day 44990 is the
    // date with day number 10.
    case kDate: return xVar(TDateTime(std::get<kDate>(v_).day - r.AsInteger()));
    default: Refuse();
    }
}

xVar xVar::Mul(const xVar& r) const
{
    switch (v_.index()) {
    case kInteger: {
        const qint32 l = std::get<kInteger>(v_);
        // The product of two 32-bit integers always fits in 64 bits: 50000 * 50000 is computed
        // exactly and then becomes the real 2500000000.0.
        if (r.IsInteger()) return FromInt64(qint64(l) * std::get<kInteger>(r.v_));
        const double rd = r.AsDouble();
        return xVar(CheckedReal(l * rd, l, rd));
    }
    case kDouble: {
        const double l = std::get<kDouble>(v_), rd = r.AsDouble();
        return xVar(CheckedReal(l * rd, l, rd));
    }
    default: Refuse();
    }
}

// Always gives a real, even for 6 / 3. The left operand is checked before the divisor is read, so
// a wrong left kind reports its own error.
xVar xVar::Div(const xVar& r) const
{
    double l;
    switch (v_.index()) {
    case kInteger: l = std::get<kInteger>(v_); break;
    case kDouble: l = std::get<kDouble>(v_); break;
    default: Refuse();
    }
    // Any failure of a division is a division by zero.
    double rd;
    try {
        rd = r.AsDouble();
    } catch (const std::exception&) {
        throw FuncDivByZeroError(-1);
    }
    const double q = l / rd;
    // The test for a finite quotient also catches overflow, such as 1e300 / 1e-300.
    if (rd == 0.0 || !std::isfinite(q)) throw FuncDivByZeroError(-1);
    return xVar(q);
}

// With two integers a zero divisor is an error; once either side is read as a real, RealMod
// answers 0.0 instead. So 5 with the integer 0 throws and 5 with 0.0 does not.
xVar xVar::Mod(const xVar& r) const
{
    switch (v_.index()) {
    case kInteger: {
        const qint32 l = std::get<kInteger>(v_);
        if (r.IsInteger()) {
            const qint32 d = std::get<kInteger>(r.v_);
            if (d == 0) throw FuncDivByZeroError(-1);
            // Widened because the 32-bit remainder of -2147483648 and -1 overflows. The sign
            // follows the left operand: -7 and 3 give -1.
            return xVar(int(qint64(l) % d));
        }
        return xVar(RealMod(l, r.AsDouble()));
    }
    case kDouble: return xVar(RealMod(std::get<kDouble>(v_), r.AsDouble()));
    default: Refuse();
    }
}

xVar xVar::Pow(const xVar& r) const
{
    switch (v_.index()) {
    case kInteger: return xVar(RealPow(std::get<kInteger>(v_), r.AsDouble()));
    case kDouble: return xVar(RealPow(std::get<kDouble>(v_), r.AsDouble()));
    default: Refuse();
    }
}

xVar xVar::And(const xVar& r) const
{
    if (v_.index() != kBool) Refuse();
    // The right value is converted only when the left is true: False And "abc" is False, True And
    // "abc" throws. Or mirrors this for a true left side.
    return xVar(std::get<kBool>(v_) && r.AsBool());
}

xVar xVar::Or(const xVar& r) const
{
    if (v_.index() != kBool) Refuse();
    return xVar(std::get<kBool>(v_) || r.AsBool());
}

xVar xVar::Not() const
{
    // Numbers are refused here, even though AsBoolOther could read them.
    if (v_.index() != kBool) Refuse();
    return xVar(!std::get<kBool>(v_));
}

xVar xVar::Neg() const
{
    switch (v_.index()) {
    // Negated in 64 bits, since -2147483648 has no 32-bit opposite; it becomes the real
    // 2147483648.0.
    case kInteger: return FromInt64(-qint64(std::get<kInteger>(v_)));
    case kDouble: return xVar(-std::get<kDouble>(v_));
    default: Refuse();
    }
}

namespace {
enum class Cmp { Less, LessEqual, GreaterEqual, Greater, Equal, NotEqual };

template <class T>
bool Compare(const T& a, const T& b, Cmp op)
{
    switch (op) {
    case Cmp::Less: return a < b;
    case Cmp::LessEqual: return a <= b;
    case Cmp::GreaterEqual: return a >= b;
    case Cmp::Greater: return a > b;
    case Cmp::Equal: return a == b;
    case Cmp::NotEqual: return a != b;
    }
    return false;
}
}  // namespace

// One routine for every comparison; the left kind decides how the right one is read.
static bool CompareValues(const xVar& l, const xVar& r, Cmp op)
{
    // Logical values, objects, arrays and unassigned values support equality alone; asked for an
    // order, they break out to the errors at the end.
    const bool equality = op == Cmp::Equal || op == Cmp::NotEqual;
    switch (l.kind()) {
    case xVar::kInteger:
        if (r.IsInteger()) return Compare(l.AsInteger(), r.AsInteger(), op);
        return Compare(double(l.AsInteger()), r.AsDouble(), op);
    case xVar::kDouble: return Compare(l.AsDouble(), r.AsDouble(), op);
    // Reduces the text order to a number and applies the operator against zero. As the left kind
    // rules, "10" < 9 compares texts and is true, while 10 < "9" compares numbers and is false.
    case xVar::kString: return Compare(CompareScriptText(l.AsString(), r.AsString()), 0, op);
    case xVar::kDate: return Compare(l.AsDate().Val, r.AsDate().Val, op);
    case xVar::kBool:
        // Logical values compare by value; they have no order.
        if (!equality) break;
        // Answered before AsBool, which would have to convert a value that is not there.
        if (!r.IsAssigned()) return op == Cmp::NotEqual;
        return Compare(l.AsBool(), r.AsBool(), op);
    case xVar::kObject:
        if (!equality) break;
        // Objects are equal when they are the same object; their contents are not compared.
        return Compare(l.ObjectPtr(), r.AsObject().get(), op);
    case xVar::kArray:
        if (!equality) break;
        // Arrays compare by the identity of their table, so two arrays with the same items are
        // unequal. A right side that is no array gives a null table and must not count as equal.
        return Compare(l.ArrayTable(), r.ArrayTable(), op) &&
               (op == Cmp::NotEqual || r.IsArray());
    case xVar::kNothing:
        if (!equality) break;
        // An unassigned value equals only another unassigned one; no conversion of the right side
        // is tried.
        return Compare(false, r.IsAssigned(), op);
    }
    if (!l.IsAssigned()) throw FuncEmptyError(-1);
    throw FuncCastError(-1);
}

bool xVar::Less(const xVar& r) const { return CompareValues(*this, r, Cmp::Less); }
bool xVar::LessEqual(const xVar& r) const { return CompareValues(*this, r, Cmp::LessEqual); }
bool xVar::GreaterEqual(const xVar& r) const { return CompareValues(*this, r, Cmp::GreaterEqual); }
bool xVar::Greater(const xVar& r) const { return CompareValues(*this, r, Cmp::Greater); }
bool xVar::Equal(const xVar& r) const { return CompareValues(*this, r, Cmp::Equal); }
bool xVar::NotEqual(const xVar& r) const { return CompareValues(*this, r, Cmp::NotEqual); }

// The pointer is borrowed: the table stays owned by the values holding it. Other kinds give null.
xArrayTable* xVar::ArrayTable() const
{
    return v_.index() == kArray ? std::get<kArray>(v_).get() : nullptr;
}

long xVar::ArrayHolders() const { return v_.index() == kArray ? std::get<kArray>(v_).use_count() : 0; }

xVar xVar::GetItem(const xVar& key) const
{
    if (v_.index() != kArray) Refuse();
    return std::get<kArray>(v_)->Get(key.AsString());
}

void xVar::SetItem(const xVar& key, const xVar& value)
{
    // The key and the copy of the value are taken before v_ changes, since either may refer to
    // this value or one of its items. A key that cannot be text throws here, with nothing
    // modified.
    const QString k = key.AsString();
    xVar copy = value;
    // Assigning an item to anything but an array discards the old value and starts an empty table.
    // GetItem and RemoveItem throw in that case.
    if (v_.index() != kArray) v_ = std::make_shared<xArrayTable>();
    std::get<kArray>(v_)->Set(k, std::move(copy));
}

bool xVar::RemoveItem(const xVar& key)
{
    if (v_.index() != kArray) Refuse();
    return std::get<kArray>(v_)->Remove(key.AsString());
}

// Text length counts UTF-16 units; kinds without a length give 0, not an error.
qsizetype xVar::Length() const
{
    switch (v_.index()) {
    case kString: return std::get<kString>(v_).size();
    case kArray: return qsizetype(std::get<kArray>(v_)->Count());
    default: return 0;
    }
}

QString xVar::TypeName() const
{
    switch (v_.index()) {
    case kInteger: return ScriptMessage(ScriptMsg::TypeInteger);
    case kDouble: return ScriptMessage(ScriptMsg::TypeDouble);
    case kBool: return ScriptMessage(ScriptMsg::TypeBool);
    case kString: return ScriptMessage(ScriptMsg::TypeString);
    case kDate: return ScriptMessage(ScriptMsg::TypeDate);
    case kArray: return ScriptMessage(ScriptMsg::TypeArray);
    case kObject: {
        const TClsObject* o = ObjectPtr();
        return o ? o->ClassName() : QString();
    }
    default: return {};
    }
}

Number_Value xVar::ToNumberValue() const
{
    Number_Value n;
    switch (v_.index()) {
    case kInteger:
    case kDouble:
        n = AsDouble();
        // Set after the assignment, so that the tag is certain to match the kind whatever the
        // assignment chose.
        n.Type = evtNumber;
        break;
    case kBool:
        n = std::get<kBool>(v_);
        n.Type = evtLogical;
        break;
    case kString:
        n = std::get<kString>(v_);
        n.Type = evtString;
        break;
    case kDate:
        n = TMDate(TDateTime(std::get<kDate>(v_).day), false);
        n.Type = evtDate;
        break;
    // Unassigned values, arrays and objects come out as a default Number_Value; ToTMValue throws
    // for the last two.
    default: break;
    }
    return n;
}

TMValue xVar::ToTMValue() const
{
    switch (v_.index()) {
    case kNothing: return TMValue();
    case kInteger: return TMValue(int(std::get<kInteger>(v_)));
    case kDouble: return TMValue(std::get<kDouble>(v_));
    case kBool: return TMValue(std::get<kBool>(v_));
    case kString: return TMValue(std::get<kString>(v_));
    case kDate: return TMValue(TDateTime(std::get<kDate>(v_).day));
    default: throw FuncCastError(-1);
    }
}

// Integer and real count as one kind here: a number may change between them, so the text "7" makes
// a real target the integer 7. Each new value is fully converted before it is stored, so a failed
// conversion leaves the old one. Unassigned, array and object targets stay untouched and return
// false.
bool xVar::AssignKeepKind(const xVar& source)
{
    switch (v_.index()) {
    case kInteger:
    case kDouble: {
        if (source.IsInteger() || source.IsBool()) {
            *this = xVar(int(source.AsInteger()));
            break;
        }
        int i;
        if (TryStrToInt(source.AsString(), i))
            *this = xVar(i);
        else
            *this = xVar(source.AsDouble());
        break;
    }
    case kBool: *this = xVar(source.AsBool()); break;
    case kString: *this = xVar(source.AsString()); break;
    case kDate: *this = xVar(source.AsDate()); break;
    default: return false;
    }
    return true;
}
