/*
 * Implements the built-in functions of the formula language and the table that describes them to
 * the evaluator. A table row ties a name, a result type and parameter letters to a C++ function;
 * BuiltInFunction makes an identifier of one row and BuiltInIds gathers them into one shared set.
 * The functions read their arguments through Need and its typed wrappers, which refuse a bad call
 * by throwing, and return through Str, Num or DateValue. For abs and substr there are also direct
 * routes that pass plain values instead of Calc_Value results. The substr routes share SubstrPart
 * with the ordinary function, so a change to its rule reaches them together.
 */
#include "formula/builtin_functions.h"

#include "common/common_messages.h"
#include "common/mdate.h"
#include "common/mvalue.h"
#include "common/number_text.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/text_utils.h"
#include "formula/ev_error.h"
#include "formula/ev_messages.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <typeinfo>

namespace {

constexpr int kTooFewArguments = 1025;
constexpr int kBadArgument = 1028;

// Counts and widths come from formula input: a text longer than this is refused as a bad
// argument rather than left to exhaust the memory.
constexpr qsizetype kMaxTextLength = 1 << 24;
// Decimals beyond this say nothing more about a double.
constexpr int kMaxDecimals = 30;

// Empty when the call carries no identifier, as a direct call may.
QString CallName(const TEvCallArgs& args)
{
    return args.Id ? AnsiLowerCase(args.Id->LatinName().Text()) : QString();
}

// It never returns, so code after a call may rely on the condition that was tested.
[[noreturn]] void Refuse(const TEvCallArgs& args, int code, int pos)
{
    throw TEvError(code, pos, CallName(args));
}

// Argument i of the declared type. A direct caller may pass fewer arguments or other types
// than the calculation would; that is an error of the call, never a read past the list.
const Calc_Value& Need(const TEvCallArgs& args, int i, quint8 type)
{
    // With an argument missing, the error points at the last one present, or at position 0 for an
    // empty list.
    if (i >= args.Count())
        Refuse(args, kTooFewArguments, args.Count() ? args.Arg(args.Count() - 1).Pos : 0);
    const Calc_Value& arg = args.Arg(i);
    // An omitted argument passes whatever its type, so a function with an optional parameter asks
    // Given before it reads the value.
    if (arg.Type != type && !arg.Omitted) Refuse(args, kBadArgument, arg.Pos);
    return arg;
}

// An argument counts as left out when the list is too short, when its flag says so or when its
// type is evtOmitted. The count is tested first, so that Arg is not asked for an index past the
// list.
bool Given(const TEvCallArgs& args, int i)
{
    return i < args.Count() && !args.Arg(i).Omitted && args.Arg(i).Type != evtOmitted;
}

QString Text(const TEvCallArgs& args, int i) { return Need(args, i, evtString).AsString(); }
// The text of argument i without a copy where the argument holds one; `keep` holds the text
// made of any other value.
const QString& TextRef(const TEvCallArgs& args, int i, QString& keep)
{
    const Calc_Value& arg = Need(args, i, evtString);
    // The reference points into the argument or into keep, so it is good only while both live and
    // stay unchanged.
    if (arg.Value().Value().VType() == varString) return arg.Value().Value().StringRef();
    keep = arg.AsString();
    return keep;
}
double Number(const TEvCallArgs& args, int i) { return Need(args, i, evtNumber).AsDouble(); }
TMDate DateArg(const TEvCallArgs& args, int i) { return Need(args, i, evtDate).AsDate(); }

// Truncation toward zero into 32 bits; what does not fit is held at the edge (NaN is 0).
int Whole(double x)
{
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined. 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647. The lower edge is
    // -2147483647, one above the smallest int, so that std::abs of a result, as in FnStr, cannot
    // overflow.
    if (std::isnan(x)) return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    if (x >= kMax) return std::numeric_limits<int>::max();
    if (x <= -kMax) return -std::numeric_limits<int>::max();
    return static_cast<int>(x);
}
int WholeArg(const TEvCallArgs& args, int i) { return Whole(Number(args, i)); }

// A result length asked of a function by argument `i`.
void CheckLength(const TEvCallArgs& args, qint64 length, int i)
{
    // The length comes as 64 bits so that a product can be formed before it is tested. A negative
    // length passes here; the padding helpers make an empty text of it.
    if (length > kMaxTextLength) Refuse(args, kBadArgument, args.Arg(i).Pos);
}

Calc_Value Str(QString text)
{
    // The type is set after the value, so the declared result type stands whatever the assignment
    // leaves there.
    Calc_Value r;
    r = std::move(text);
    r.Type = evtString;
    return r;
}
// The width is a hint for str: called without a width, it pads to the hint of its first argument,
// or to 10 when there is none.
Calc_Value Num(double x, short width = kNoWidthHint)
{
    Calc_Value r;
    r = x;
    r.Type = evtNumber;
    r.Width = width;
    return r;
}
Calc_Value DateValue(const TMDate& d)
{
    Calc_Value r;
    r = d;
    r.Type = evtDate;
    return r;
}

// The substring rule of Copy on a view: from the 1-based index, at most count characters.
QStringView CopyPart(QStringView s, int index, int count)
{
    // An index below 1 is raised to 1 without shortening the count: "abcdef" from -1 for 3
    // characters gives "abc".
    if (index < 1) index = 1;
    if (count <= 0 || index > s.size()) return {};
    return s.mid(index - 1, count);
}

// The part of a text substr gives for a start that is not 0: a negative start counts from
// the end; without a count the rest of the text (the last -start characters for a negative
// start), else the substring rule of Copy.
QStringView SubstrPart(QStringView s, int start, bool counted, int count)
{
    // With "abcdef", start -2 gives "ef" without a count; with count 1 the start becomes 6 - 2 + 1
    // = 5 and gives "e". A negative start beyond the beginning gives the whole text without a
    // count, and with one it counts from the first character. The result is a view, so the text
    // must outlive it.
    if (!counted) return start > 0 ? CopyPart(s, start, static_cast<int>(s.size())) : s.right(-qsizetype(start));
    if (start < 0) start = static_cast<int>(s.size()) + start + 1;
    return CopyPart(s, start, count);
}

// QString::left returns the whole text for a negative length, hence the test.
QString LeftStr(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString RightStr(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }
QString PadLStr(const QString& s, int width)
{
    if (width <= 0) return QString();
    // A text that is too long loses its beginning: "12345" to width 3 gives "345", while "7" gives
    // two blanks and "7".
    if (s.size() >= width) return s.right(width);
    return QString(width - s.size(), u' ') + s;
}
QString CharStr(QChar c, int n) { return n > 0 ? QString(n, c) : QString(); }

QString YmdText(const TMDate& d)
{
    // Blanks keep the width of eight, so texts made of null dates line up with the others and dper
    // still gets six characters.
    if (d.IsNull()) return QString(8, u' ');
    return QString::asprintf("%04d%02d%02d", d.Year(), d.Month(), d.Day());
}

// ---- the functions ----

Calc_Value FnVer(TEvCallArgs&) { return Str(EvMessage(EvText::Version)); }
Calc_Value FnLower(TEvCallArgs& a) { return Str(AnsiLower(Text(a, 0))); }
Calc_Value FnUpper(TEvCallArgs& a) { return Str(AnsiUpperCase(Text(a, 0))); }
Calc_Value FnLeft(TEvCallArgs& a) { return Str(LeftStr(Text(a, 0), WholeArg(a, 1))); }
Calc_Value FnRight(TEvCallArgs& a) { return Str(RightStr(Text(a, 0), WholeArg(a, 1))); }

// Appends to out instead of replacing it, so the caller decides what stands before the part. For
// start 0 it adds nothing and does not look at the count.
void SubstrInto(const TEvCallArgs& a, QString& out)
{
    // Declared before the reference, which may point to it.
    QString keep;
    const QString& s = TextRef(a, 0, keep);
    const int p = WholeArg(a, 1);
    if (p == 0) return;
    const bool counted = Given(a, 2);
    out.append(SubstrPart(s, p, counted, counted ? WholeArg(a, 2) : 0));
}

Calc_Value FnSubstr(TEvCallArgs& a)
{
    QString out;
    SubstrInto(a, out);
    return Str(std::move(out));
}

Calc_Value CharAtOr(TEvCallArgs& a, const QString& s)
{
    // For "abc", position -1 becomes -1 + 3 + 1 = 3 and gives "c". Position 5 gives the first
    // character of the third argument, or an empty text without one; position 0 gives an empty
    // text even when a third argument is there.
    int p = WholeArg(a, 1);
    if (p == 0) return Str(QString());
    if (p < 0) p = p + static_cast<int>(s.size()) + 1;
    if (p >= 1 && p <= s.size()) return Str(s.mid(p - 1, 1));
    if (!Given(a, 2)) return Str(QString());
    return Str(Text(a, 2).left(1));
}
Calc_Value FnCr(TEvCallArgs& a) { return CharAtOr(a, Text(a, 0)); }
// The same rule applied to the number's text, so positions count its characters, a sign or decimal
// point included.
Calc_Value FnCrn(TEvCallArgs& a) { return CharAtOr(a, Need(a, 0, evtNumber).AsString()); }

Calc_Value FnTrim(TEvCallArgs& a) { return Str(Trim(Text(a, 0))); }
Calc_Value FnLTrim(TEvCallArgs& a) { return Str(TrimLeft(Text(a, 0))); }
Calc_Value FnRTrim(TEvCallArgs& a) { return Str(TrimRight(Text(a, 0))); }
Calc_Value FnAt(TEvCallArgs& a) { return Num(Pos(Text(a, 0), Text(a, 1))); }
Calc_Value FnRat(TEvCallArgs& a) { return Num(LastPos(Text(a, 0), Text(a, 1))); }
Calc_Value FnLen(TEvCallArgs& a) { return Num(static_cast<double>(Text(a, 0).size())); }

Calc_Value FnTime(TEvCallArgs&)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(Time(), h, m, s, ms);
    // The hour is padded with a blank, not a zero: " 9:05:07".
    return Str(QString::asprintf("%2d:%02d:%02d", h, m, s));
}
Calc_Value FnDate(TEvCallArgs&) { return DateValue(TMDate(Date(), false)); }
Calc_Value FnYear(TEvCallArgs& a) { return Num(DateArg(a, 0).Year(), 5); }
Calc_Value FnMonth(TEvCallArgs& a) { return Num(DateArg(a, 0).Month(), 3); }
Calc_Value FnDay(TEvCallArgs& a) { return Num(DateArg(a, 0).Day(), 3); }
Calc_Value FnCtod(TEvCallArgs& a) { return DateValue(TMDate(Text(a, 0))); }
Calc_Value FnDtoc(TEvCallArgs& a) { return Str(DateArg(a, 0).AsText()); }
Calc_Value FnAbs(TEvCallArgs& a) { return Num(std::fabs(Number(a, 0))); }
Calc_Value FnDtos(TEvCallArgs& a) { return Str(YmdText(DateArg(a, 0))); }
Calc_Value FnDper(TEvCallArgs& a) { return Str(YmdText(DateArg(a, 0)).left(6)); }
Calc_Value FnDow(TEvCallArgs& a) { return Num(DayOfWeek(DateArg(a, 0).DateTime())); }
Calc_Value FnCdow(TEvCallArgs& a) { return Str(DayNameOf(DateArg(a, 0))); }
Calc_Value FnCmonth(TEvCallArgs& a) { return Str(MonthNameOf(DateArg(a, 0))); }

// Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2, December 11 / 3 + 1
// = 4.
Calc_Value FnQuarter(TEvCallArgs& a) { return Num((DateArg(a, 0).Month() - 1) / 3 + 1); }
Calc_Value FnPeriodFromDate(TEvCallArgs& a)
{
    const TDateTime day = DateArg(a, 0).DateTime();
    return Str(FormatDateTime(QStringLiteral("yyyy"), day) + FormatDateTime(QStringLiteral("mm"), day));
}

Calc_Value FnSpace(TEvCallArgs& a)
{
    const int n = WholeArg(a, 0);
    CheckLength(a, n, 0);
    return Str(CharStr(u' ', n));
}
Calc_Value FnReplicate(TEvCallArgs& a)
{
    const QString s = Text(a, 0);
    const int n = WholeArg(a, 1);
    // Multiplied in 64 bits: 100000 copies of 100000 characters would overflow an int and could
    // slip past the limit. A count of zero or less asks for no length.
    CheckLength(a, n > 0 ? qint64(n) * s.size() : 0, 1);
    return Str(RepeatString(s, n));
}
Calc_Value FnProper(TEvCallArgs& a) { return Str(ProperStr(Text(a, 0))); }
Calc_Value FnRound(TEvCallArgs& a) { return Num(RoundTo(Number(a, 0), WholeArg(a, 1))); }

// The number the text begins with, read as the C library reads one: blanks skipped, an
// optional sign, digits with "." as the decimal point, an optional exponent; 0 for no number.
double LeadingNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    // Marks the sign, if there is one, since from_chars reads the minus itself.
    const char* start = p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    // Digits on either side of the point are enough: ".5" and "5." are numbers, "." and "-" are
    // not and give 0.
    bool any = p > digits;
    if (p < end && *p == '.') {
        const char* frac = ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        any = any || p > frac;
    }
    if (!any) return 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        // The exponent is taken only when a digit follows: "2e+" reads as 2 and "1.5e3x" as 1500.
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        const char* exp = q;
        while (q < end && *q >= '0' && *q <= '9') ++q;
        if (q > exp) p = q;
    }
    // from_chars takes no plus sign.
    if (*start == '+') ++start;
    double value = 0;
    // from_chars takes the point as decimal sign whatever the locale. It would also accept words
    // such as "inf"; the scan above has already turned them away for want of a digit.
    const auto result = std::from_chars(start, p, value);
    if (result.ec == std::errc::result_out_of_range)
        return *start == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}
Calc_Value FnVal(TEvCallArgs& a) { return Num(LeadingNumber(Text(a, 0)), 3); }

// Fixed-point text of x with the given decimals, rounded by the program's own rule (as the
// width form is), so that an exact half such as 2.125 does not fall to the C library's
// round-half-even.
QString FixedText(double x, int decimals)
{
    x = RoundTo(x, decimals);
    // Turns a negative zero into a plain one, so that -0.001 with two decimals reads "0.00" and
    // not "-0.00".
    if (x == 0) x = 0;
    return QString::number(x, 'f', decimals);
}

// Width and decimals together go to FormatFloatDigits; the other calls are laid out here. Without
// decimals the number is written with six and the idle zeros are cut: 2.5 becomes "2.500000", then
// "2.5", then is padded on the left to the width.
Calc_Value FnStr(TEvCallArgs& a)
{
    const Calc_Value& first = Need(a, 0, evtNumber);
    const double x = first.AsDouble();
    const bool hasWidth = Given(a, 1);
    const bool hasDecimals = Given(a, 2);
    const int w = hasWidth ? WholeArg(a, 1) : 0;
    // The sign of the decimals is ignored and their number is capped.
    const int d = hasDecimals ? std::min(std::abs(WholeArg(a, 2)), kMaxDecimals) : 0;
    if (hasWidth) CheckLength(a, std::abs(qint64(w)), 1);
    if (hasWidth && hasDecimals) return Str(FormatFloatDigits(x, w, d));

    const int width = hasWidth ? w : (first.Width == kNoWidthHint ? 10 : first.Width);
    QString text = FixedText(x, hasDecimals ? d : 6);
    if (!hasDecimals) {
        qsizetype i = text.size() - 1;
        // With six decimals there is always a point in the text of a finite number, so the loop
        // stops there at the latest and 100 keeps its own zeros.
        for (; i >= 0 && text[i] == u'0'; --i) text[i] = u' ';
        if (i >= 0 && text[i] == u'.') text[i] = u' ';
        text = TrimRight(text);
    }
    if (text.size() < width) text.prepend(QString(width - text.size(), u' '));
    // Only a width that was asked for turns a longer text into asterisks: 100 in width 2 gives
    // "**". Under the default width the longer text is returned whole. A width of zero or less
    // gives an empty text.
    if (hasWidth && text.size() > width) return Str(CharStr(u'*', width));
    return Str(text);
}

Calc_Value FnStuff(TEvCallArgs& a)
{
    return Str(ReplaceAt(Text(a, 0), WholeArg(a, 1), WholeArg(a, 2), Text(a, 3)));
}
Calc_Value FnPadL(TEvCallArgs& a)
{
    const int n = WholeArg(a, 1);
    CheckLength(a, n, 1);
    return Str(PadLStr(Text(a, 0), n));
}
Calc_Value FnPadR(TEvCallArgs& a)
{
    const int n = WholeArg(a, 1);
    CheckLength(a, n, 1);
    return Str(PadStr(Text(a, 0), n));
}
Calc_Value FnStrtran(TEvCallArgs& a)
{
    const QString s = Text(a, 0);
    const QString from = Text(a, 1);
    const QString to = Text(a, 2);
    // Only a replacement longer than the sought text can make the result grow. The test for an
    // empty sought text also protects the loop, which would otherwise find it at the same place
    // for ever.
    if (!from.isEmpty() && to.size() > from.size()) {
        qint64 count = 0;
        for (qsizetype at = s.indexOf(from); at >= 0; at = s.indexOf(from, at + from.size())) ++count;
        // "a,b,c" with "," replaced by " - " needs 5 + 2 * (3 - 1) = 9 characters.
        CheckLength(a, s.size() + count * (to.size() - from.size()), 2);
    }
    return Str(ReplaceAll(s, from, to));
}
Calc_Value FnParseDelim(TEvCallArgs& a)
{
    QStringList pieces;
    const int count = SplitText(Text(a, 0), pieces, Text(a, 1));
    // Pieces count from 1: piece 2 of "a;b;c" split at ";" has index 1 and is "b". The 1 is taken
    // off while the number is still a double, where it cannot overflow an int. Number 0 and
    // numbers past the last piece give an empty text.
    const int index = Whole(Number(a, 2) - 1);
    if (index < 0 || index >= count) return Str(QString());
    return Str(pieces.at(index));
}

// The input functions ask through the prompts seam; Cancel gives the empty value of the type.
bool AskText(const QString& prompt, QString& value)
{
    return GetPrompts().InputText(CommonMessage(CommonText::InputValueCaption), prompt, value);
}
Calc_Value FnAskNumber(TEvCallArgs& a)
{
    const QString prompt = Text(a, 0);
    // The same value object writes the proposed text and reads the answer back. Cancel gives 0,
    // not the proposed number.
    TMValue value(Given(a, 1) ? Number(a, 1) : 0.0);
    QString text = value.AsText();
    if (!AskText(prompt, text)) return Num(0);
    value.AssignFromText(text);
    return Num(value.AsDouble());
}
Calc_Value FnAskString(TEvCallArgs& a)
{
    const QString prompt = Text(a, 0);
    QString text = Given(a, 1) ? Text(a, 1) : QString();
    if (!AskText(prompt, text)) return Str(QString());
    return Str(text);
}
Calc_Value FnAskDate(TEvCallArgs& a)
{
    const QString prompt = Text(a, 0);
    // Without a second argument the text of a null date is proposed.
    QString text = Given(a, 1) ? DateArg(a, 1).AsText() : TMDate().AsText();
    if (!AskText(prompt, text)) return DateValue(TMDate());
    return DateValue(TMDate(text));
}

// ---- the table ----

// Parameters: one letter per parameter, S string, N number, D date; a small letter may be
// left out. A caption code of 0 takes the literal caption.
struct TBuiltIn {
    const char16_t* name;
    const char16_t* localName;
    quint8 result;
    const char* params;
    quint8 group;
    int captionCode;
    const char16_t* caption;
    TEvIdMem::TCalcFunc calc;
};

constexpr quint8 S = evtString, N = evtNumber, D = evtDate;

// A row's position is the index BuiltInFunction takes. The letters must agree with what the
// function reads: a parameter in a small letter has to be tested with Given first. Rows may share
// a function, as trim and alltrim do. A new row needs no count changed elsewhere.
const TBuiltIn kBuiltIns[] = {
    {u"ver", u"вер", S, "", 4, 1047, nullptr, FnVer},
    {u"lower", u"", S, "S", 0, 1048, nullptr, FnLower},
    {u"upper", u"", S, "S", 0, 1049, nullptr, FnUpper},
    {u"left", u"", S, "SN", 0, 1050, nullptr, FnLeft},
    {u"right", u"", S, "SN", 0, 1051, nullptr, FnRight},
    {u"substr", u"", S, "SNn", 0, 1052, nullptr, FnSubstr},
    {u"cr", u"", S, "SNs", 0, 1088, nullptr, FnCr},
    {u"crn", u"", S, "NNs", 0, 1088, nullptr, FnCrn},
    {u"trim", u"", S, "S", 4, 1053, nullptr, FnTrim},
    {u"alltrim", u"", S, "S", 0, 1053, nullptr, FnTrim},
    {u"ltrim", u"", S, "S", 0, 1054, nullptr, FnLTrim},
    {u"rtrim", u"", S, "S", 0, 1055, nullptr, FnRTrim},
    {u"at", u"", N, "SS", 0, 1056, nullptr, FnAt},
    {u"len", u"", N, "S", 0, 1058, nullptr, FnLen},
    {u"time", u"время", S, "", 2, 1087, nullptr, FnTime},
    {u"date", u"дата", D, "", 2, 1063, nullptr, FnDate},
    {u"year", u"год", N, "D", 2, 1064, nullptr, FnYear},
    {u"month", u"месяц", N, "D", 2, 1065, nullptr, FnMonth},
    {u"day", u"день", N, "D", 2, 1066, nullptr, FnDay},
    {u"ctod", u"", D, "S", 2, 1067, nullptr, FnCtod},
    {u"dtoc", u"", S, "D", 2, 1068, nullptr, FnDtoc},
    {u"abs", u"", N, "N", 1, 1073, nullptr, FnAbs},
    {u"dtos", u"", S, "D", 2, 1069, nullptr, FnDtos},
    {u"dow", u"", N, "D", 2, 1070, nullptr, FnDow},
    {u"space", u"", S, "N", 0, 1059, nullptr, FnSpace},
    {u"replicate", u"", S, "SN", 0, 1060, nullptr, FnReplicate},
    {u"repl", u"", S, "SN", 4, 1060, nullptr, FnReplicate},
    {u"cdow", u"", S, "D", 2, 1071, nullptr, FnCdow},
    {u"cmonth", u"", S, "D", 2, 1072, nullptr, FnCmonth},
    {u"proper", u"с_загл", S, "S", 0, 1061, nullptr, FnProper},
    {u"round", u"округ", N, "NN", 1, 1074, nullptr, FnRound},
    {u"val", u"", N, "S", 1, 1075, nullptr, FnVal},
    {u"str", u"", S, "Nnn", 1, 1076, nullptr, FnStr},
    {u"stuff", u"", S, "SNNS", 0, 1062, nullptr, FnStuff},
    {u"rat", u"", N, "SS", 0, 1057, nullptr, FnRat},
    {u"?n", u"", N, "Sn", 1, 1079, nullptr, FnAskNumber},
    {u"?s", u"", S, "Ss", 0, 1080, nullptr, FnAskString},
    {u"?d", u"", D, "Sd", 2, 1079, nullptr, FnAskDate},
    {u"dper", u"", S, "D", 2, 1082, nullptr, FnDper},
    {u"квартал", u"", N, "D", 2, 0, EvText::QuarterCaption, FnQuarter},
    {u"гм_из_даты", u"gm_from_date", S, "D", 2, 0, EvText::PeriodFromDateCaption, FnPeriodFromDate},
    {u"padl", u"", S, "SN", 0, 1083, nullptr, FnPadL},
    {u"padr", u"", S, "SN", 0, 1084, nullptr, FnPadR},
    {u"strtran", u"", S, "SSS", 0, 1085, nullptr, FnStrtran},
    {u"parsedelim", u"", S, "SSN", 0, 1086, nullptr, FnParseDelim},
};

// "SNn" gives a string, a number and a number that may be left out. A letter other than S or N
// counts as a date, so a mistyped one is not reported.
TEvCallArg ParamOf(char letter)
{
    const bool optional = letter >= 'a' && letter <= 'z';
    const char upper = optional ? static_cast<char>(letter - 'a' + 'A') : letter;
    const quint8 type = upper == 'S' ? evtString : upper == 'N' ? evtNumber : evtDate;
    return TEvCallArg(type, optional ? quint8(TEvCallArg::MayOmit) : quint8(0));
}

}  // namespace

std::unique_ptr<TEvIdMem> BuiltInFunction(int index)
{
    // Null past the last row is also what ends the loop in BuiltInIds.
    if (index < 0 || index >= static_cast<int>(std::size(kBuiltIns))) return nullptr;
    const TBuiltIn& row = kBuiltIns[index];
    const QString caption = row.captionCode ? EvStringTableText(row.captionCode)
                                            : QString::fromUtf16(row.caption);
    auto id = std::make_unique<TEvIdMem>(QString::fromUtf16(row.name),
                                         QString::fromUtf16(row.localName), row.result, row.calc,
                                         caption, TEvGroup(row.group));
    for (const char* p = row.params; *p; ++p) id->AddArg(ParamOf(*p));
    return id;
}

TEvIdsBF& BuiltInIds()
{
    // Built at the first call and kept until the program ends, so the reference stays good; the
    // set's name and captions are those read at that moment.
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(EvMessage(EvText::BaseSetName),
                                              EvMessage(EvText::BaseSetCaption));
        for (int i = 0;; ++i) {
            std::unique_ptr<TEvIdMem> id = BuiltInFunction(i);
            if (!id) break;
            set->AddId(std::move(id));
        }
        return set;
    }();
    return *ids;
}

TPlainNumberFunc PlainNumberFunction(const TEvId* id)
{
    // Only the identifier itself: a derived one may calculate otherwise.
    if (!id || typeid(*id) != typeid(TEvIdMem)) return nullptr;
    // The exact type test above makes this cast valid. The function is compared and not the name,
    // so another identifier of this type that uses the same function is served as well.
    const auto calc = static_cast<const TEvIdMem*>(id)->CalcFunc();
    if (calc == FnAbs) return [](double x) { return std::fabs(x); };
    return nullptr;
}

TPlainTextFunc PlainTextFunction(const TEvId* id)
{
    if (!id || typeid(*id) != typeid(TEvIdMem)) return nullptr;
    const auto calc = static_cast<const TEvIdMem*>(id)->CalcFunc();
    // The function returned appends to its output, so the caller must clear a text it uses again.
    if (calc == FnSubstr) return SubstrInto;
    return nullptr;
}

namespace {

QStringView SubstrBound(const QString& s, const TBoundText& bound)
{
    // SubstrPart expects a start other than 0, so that case is settled here, as SubstrInto does
    // for itself.
    if (bound.Start == 0) return {};
    return SubstrPart(s, bound.Start, bound.Counted, bound.Count);
}

// A number argument held as a plain double.
bool PlainNumberArg(const TEvCallArgs& args, int i)
{
    if (i >= args.Count()) return false;
    const Calc_Value& arg = args.Arg(i);
    // Any other form of number, an omitted or a starred one included, makes the binding fail and
    // leaves the call to the ordinary route.
    return arg.Type == evtNumber && !arg.Omitted && !arg.Star && arg.Value().Value().VType() == varDouble;
}

}  // namespace

// Reads the number arguments once, so that afterwards only the text varies: start 3 with count 2
// makes "cd" of "abcdef" at each use. The numbers are copied, so the caller must bind again when
// they change. After a null result bound may be partly filled and must not be used.
TBoundTextFunc BindTextFunction(const TEvId* id, const TEvCallArgs& args, TBoundText& bound)
{
    if (PlainTextFunction(id) != SubstrInto) return nullptr;
    if (args.Count() < 2 || args.Count() > 3 || !PlainNumberArg(args, 1)) return nullptr;
    bound.Start = WholeArg(args, 1);
    // Without a third argument Count is left as it was, which does no harm because SubstrPart then
    // ignores it.
    bound.Counted = args.Count() == 3;
    if (bound.Counted) {
        if (!PlainNumberArg(args, 2)) return nullptr;
        bound.Count = WholeArg(args, 2);
    }
    return SubstrBound;
}

QString ProperStr(const QString& text)
{
    if (text.isEmpty()) return text;
    // Only the first character of the whole text is raised, not that of each word: "НОВЫЙ ДОМ"
    // becomes "Новый дом".
    return AnsiUpperCase(text.left(1)) + AnsiLower(text.mid(1));
}

QString DayNameOf(const TMDate& date)
{
    // Tested first because a null date has no weekday to format.
    if (date.IsNull()) return QString();
    return ProperStr(FormatDateTime(QStringLiteral("dddd"), date.DateTime()));
}

QString MonthNameOf(const TMDate& date)
{
    if (date.IsNull()) return QString();
    // ProperStr gives the month a capital even where the locale writes it with a small letter.
    return ProperStr(FormatDateTime(QStringLiteral("mmmm"), date.DateTime()));
}
