/*
 * Converts typed values to and from text, numbers, logicals and dates. The type code steers the
 * work: the display, emptiness and parsing methods switch on FType, while the Variant holds the
 * datum. SetFromText is the strict way in from text and reports or raises a failure;
 * AssignFromText is the lenient way, reading numbers through LeadingNumber. Both parse by the type
 * the value already has, so that type must be set first. Dates pass through TMDate, with the day
 * number NullDateNumber marking a null date in both directions.
 */
#include "common/mvalue.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/date_text.h"
#include "common/edit_mask.h"
#include "platform/base/exception.h"
#include "platform/base/rtl_messages.h"
#include "platform/base/sysutils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Kinds without a case of their own become vtOther, so a value built from an empty Variant is
// filled and yet has no usable type.
TValueType TypeOfKind(TVarType kind)
{
    switch (kind) {
    case varSmallint:
    case varInteger:
    case varByte: return vtInteger;
    case varSingle:
    case varDouble:
    case varCurrency: return vtNumber;
    case varDate: return vtDate;
    case varBoolean: return vtLogical;
    case varString: return vtString;
    default: return vtOther;
    }
}

// Is the text one whole item of a ";"-separated word list?
bool IsListedWord(QStringView text, QStringView words)
{
    // An empty text is refused first, because it would match an empty item such as the one after a
    // trailing ";".
    if (text.isEmpty()) return false;
    for (qsizetype from = 0; from <= words.size();) {
        qsizetype end = words.indexOf(u';', from);
        if (end < 0) end = words.size();
        if (words.sliced(from, end - from) == text) return true;
        from = end + 1;
    }
    return false;
}

// The run-time library's plain string-to-number reading: the longest leading part that forms
// a number, "." as the decimal point whatever the locale, 0 when there is none.
double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    QByteArray number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        // Only a minus is copied: std::from_chars does not accept a leading plus, so "+5" must
        // reach it as "5".
        if (text[i] == u'-') number += '-';
        ++i;
    }
    auto digits = [&] {
        qsizetype count = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++count)
            number += static_cast<char>(text[i].unicode());
        return count;
    };
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough, so ".5" and "5." are numbers, while "-" or
    // "." alone gives 0.
    if (mantissa == 0) return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype mark = i;
        const qsizetype kept = number.size();
        number += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) number += static_cast<char>(text[i++].unicode());
        // An exponent mark counts only with digits after it. For "12.5e+" the buffer is cut from
        // "12.5e+" back to "12.5", and the result is 12.5.
        if (digits() == 0) {
            i = mark;
            number.truncate(kept);
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        return number.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    return value;
}

// Truncated toward zero; a number beyond the integers is refused rather than wrapped.
int TruncToInteger(double d, const QString& text)
{
    const double t = std::trunc(d);
    // The negated test also catches NaN, for which both comparisons are false. It must precede the
    // cast, which is undefined for a number outside int. Truncation comes first, so 2147483647.9
    // still passes as 2147483647.
    if (!(t >= std::numeric_limits<int>::min() && t <= std::numeric_limits<int>::max()))
        throw EConvertError(RtlMessage(RtlText::InvalidInteger, text));
    return static_cast<int>(t);
}

// Blanks around the text and its letter case do not matter, and a text that matches no word is
// simply false, so this parse has no failure of its own.
bool IsTrueText(const QString& text)
{
    const QString t = AnsiLowerCase(Trim(text));
    for (const char16_t* word : CommonText::TrueTexts)
        if (t == QStringView(word)) return true;
    return false;
}

// A date written day-MON-year, as SQL texts give it.
TDateTime DayMonthYear(const QString& text)
{
    // Positions count from 1. In "5-MAR-2001" the dash is at 2, the day is the one character
    // before it, the month the three from 3 and the year the four from 7.
    const int dash = Pos(QStringLiteral("-"), text);
    const int day = StrToInt(Copy(text, 1, dash - 1));
    const QString mon = Copy(text, dash + 1, 3);
    int month = 1;
    for (const char16_t* abbreviation : CommonText::MonthAbbreviations) {
        // The comparison is case-sensitive. When nothing matches, month ends one past the length
        // of the list and goes to EncodeDate like that.
        if (mon == QStringView(abbreviation)) break;
        ++month;
    }
    const int year = StrToInt(Copy(text, dash + 5, 4));
    return EncodeDate(year, month, day);
}

}  // namespace

TMValue::TMValue(const Variant& v) : FType(TypeOfKind(v.VType())), FValue(v), FFilled(true) {}

void TMValue::BadConversion()
{
    throw EVariantError(CommonMessage(CommonText::BadConversion));
}

QString TMValue::AsString() const
{
    if (FValue.IsEmpty() || FValue.IsNull()) return QString();
    return FValue.AsString();
}

bool TMValue::AsBool() const
{
    if (FValue.VType() == varBoolean) return FValue.AsBool();
    // The word lists are tried before the number, so a listed word is never put through integer
    // conversion. A blank text is in neither list, reads as 0 and gives false.
    const QString text = AsString();
    if (IsListedWord(text, CommonText::BoolTrueWords)) return true;
    if (IsListedWord(text, CommonText::BoolFalseWords)) return false;
    try {
        return AsInteger() != 0;
    } catch (const Exception&) {
        // The conversion error is replaced by a message that quotes the offending text.
        throw Exception(CommonMessage(CommonText::NotLogicalHead) + text +
                        CommonMessage(CommonText::NotLogicalTail));
    }
}

QString TMValue::AsText() const
{
    switch (FType) {
    case vtNumber: return FloatToStr(AsDouble());
    case vtString: return AsString();
    case vtDate: return DateFormatMask(TMDate(*this));
    case vtLogical: return CommonMessage(AsBool() ? CommonText::Yes : CommonText::No);
    case vtInteger: return IntToStr(AsInteger());
    default: BadConversion();
    }
}

QString TMValue::FormatText(const QString& format) const
{
    if (IsBlankText(format)) return AsText();
    switch (FType) {
    case vtNumber:
    // Integers share the floating-point formatter, so one numeric format serves both types.
    case vtInteger: return FormatFloat(format, AsDouble());
    case vtString: return FormatMaskText(format, AsString());
    case vtDate: return FormatDateTime(format, TDateTime(NullDateToDateTime(TMDate(*this))));
    case vtLogical: return CommonMessage(AsBool() ? CommonText::Yes : CommonText::No);
    default: BadConversion();
    }
}

bool TMValue::IsEmpty() const
{
    switch (FType) {
    case vtNumber: return AsDouble() == 0;
    case vtString: return IsBlankText(AsString());
    case vtDate: return TMDate(*this).IsNull();
    case vtInteger: return AsInteger() == 0;
    // Logicals land here as well: even a filled true reports itself empty.
    default: return true;
    }
}

// Each text is parsed completely before the assignment, so a failure leaves the old value in
// place. A type without a case changes nothing and still returns true.
bool TMValue::SetFromText(const QString& text, bool raiseOnError)
{
    try {
        switch (FType) {
        case vtNumber: *this = StrToFloat(text); break;
        case vtInteger: *this = StrToInt(text); break;
        case vtString: *this = text; break;
        case vtLogical: *this = IsTrueText(text); break;
        case vtDate:
            // A dash selects the day-MON-year reading; a date text without one goes to
            // TMDate::Parse.
            if (text.contains(u'-')) {
                AssignDateTime(DayMonthYear(text));
            } else {
                bool ok;
                const TMDate date = TMDate::Parse(text, ok);
                if (!ok) throw EConvertError(CommonMessage(CommonText::BadDateFormat));
                AssignNullDate(date);
            }
            break;
        default: break;
        }
        return true;
    } catch (const EAbort&) {
        // A silent abort stays silent, whichever way the caller wants failures.
        if (raiseOnError) throw;
        return false;
    } catch (const Exception& e) {
        // The error is raised anew as a plain Exception with the same message, so callers cannot
        // catch it here by its narrower type, such as EConvertError.
        if (raiseOnError) throw Exception(e.Message());
        ShowAppException(e);
        return false;
    }
}

void TMValue::AssignFromText(const QString& text)
{
    switch (FType) {
    case vtNumber: *this = LeadingNumber(text); break;
    case vtString: *this = text; break;
    case vtDate: {
        bool ok;
        AssignNullDate(TMDate::Parse(text, ok));
        break;
    }
    // "12abc" gives 12, "3.9" gives 3 and "abc" gives 0; only a number outside int raises.
    case vtInteger: *this = TruncToInteger(LeadingNumber(text), text); break;
    default: BadConversion();
    }
}

// Changes this object and returns a copy of it, so ignoring the result still leaves the value
// emptied.
TMValue TMValue::EmptyOfType(TValueType type)
{
    FType = type;
    switch (type) {
    case vtNumber: FValue = Variant(0.0); break;
    case vtDate: FValue = Variant(TDateTime(NullDateNumber)); break;
    case vtLogical: FValue = Variant(false); break;
    case vtInteger: FValue = Variant(0); break;
    // These types change only the type code; the Variant keeps its previous datum.
    case vtSpecial0:
    case vtSpecial1:
    case vtSpecial2: break;
    default: FValue = Variant(QString()); break;
    }
    return *this;
}

TMValue TMValue::ChangeType(TValueType type)
{
    EmptyOfType(type);
    FFilled = true;
    return *this;
}

// ---- TMDate parts that need the value and the date texts

TMDate::TMDate(const TMValue& value)
{
    const Variant& v = value.Value();
    // The held number alone decides whether the date is null; the type code of the value is not
    // consulted.
    const bool null = v.IsNumeric() ? v.AsDouble() == NullDateNumber
                                    : v == Variant(NullDateNumber);
    if (null) {
        FDate = NullDateNumber;
        FNull = true;
    } else {
        FDate = v.AsDateTime().Val;
        FNull = false;
    }
}

TMDate::TMDate(const QString& text)
{
    bool ok;
    *this = Parse(text, ok);
    // An unreadable text yields the default date instead of an error; callers that must tell the
    // two apart use Parse and its ok flag.
    if (!ok) *this = TMDate();
}

TMDate TMDate::Parse(const QString& text, bool& ok)
{
    return StrToDateEx(text + u']', false, nullptr, nullptr, &ok);
}

int TMDate::Day() const
{
    int y, m, d;
    DecodeDate(DateTime(), y, m, d);
    return d;
}

int TMDate::Month() const
{
    int y, m, d;
    DecodeDate(DateTime(), y, m, d);
    return m;
}

int TMDate::Year() const
{
    int y, m, d;
    DecodeDate(DateTime(), y, m, d);
    return y;
}

QString TMDate::AsText() const { return DateFormatMask(*this); }
