#pragma once
// Text, number and date functions with the class library's rules: positions are 1-based,
// trimming drops every character up to the blank, numbers and dates follow the program-wide
// settings of format_settings.h. Failed conversions raise EConvertError naming the text.

#include "platform/base/currency.h"
#include "platform/base/date_time.h"

#include <QString>

#include <initializer_list>

// --- texts ---
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Latin letters only, as the class library's plain forms.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Every letter, Cyrillic included.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
// Negative, 0 or positive. CompareText folds Latin letters only; the Ansi forms compare as
// Windows does for Russian: symbols, digits, Latin, Cyrillic letters; Ё as Е, and only when
// the texts are otherwise equal Е before Ё; AnsiCompareText ignores case, AnsiCompareStr puts
// lower case first.
int CompareText(const QString& a, const QString& b);
int CompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
int AnsiCompareStr(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// Equal but for case exactly as QString::compare with Qt::CaseInsensitive finds them; ASCII
// letters are folded in place, and only a pair of other characters goes through Qt's folding.
bool SameNameNoCase(QStringView a, QStringView b);

// 1-based position of sub in s, 0 when absent (and for an empty sub).
int Pos(const QString& sub, const QString& s);
// Out-of-range positions and counts are clipped, never raise.
QString Copy(const QString& s, int index, int count);
void Delete(QString& s, int index, int count);
void Insert(const QString& source, QString& s, int index);
QString StringOfChar(QChar c, int count);
QString QuotedStr(const QString& s);

// A text laid out by an edit mask ("mask;save-literals;blank"): literals of the mask are put
// between the characters of the text, a missing character becomes a blank. With the
// save-literals field "0" the text holds only the typed characters; otherwise it holds the
// literals too, which are matched rather than inserted again. "!" in the mask lays the text
// out from the right.
QString FormatMaskText(const QString& editMask, const QString& value);

// --- numbers ---
QString IntToStr(int value);
QString IntToStr(qint64 value);
inline QString IntToStr(long value) { return IntToStr(static_cast<qint64>(value)); }
// Leading blanks, a sign and hexadecimal "$1F"/"0x1F" are read; nothing may follow.
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int defaultValue);
bool TryStrToInt(const QString& s, int& value);
qint64 StrToInt64(const QString& s);

// 15 significant digits; scientific form for large and tiny numbers ("1E20", "1E-5").
QString FloatToStr(double value);
// The same general form with another number of significant digits (7 for single precision).
QString FloatToStrGeneral(double value, int precision);
// The decimal separator is DecimalSeparator only; blanks around the number are allowed.
double StrToFloat(const QString& s);
double StrToFloatDef(const QString& s, double defaultValue);
bool TryStrToFloat(const QString& s, double& value);
// The run-time library's plain conversion (atof): the longest leading part of the text that
// forms a number, the full stop as decimal point whatever DecimalSeparator says, after leading
// white space; 0 when there is none. Never raises.
double LeadingFloat(const QString& s);
// Masks of 0 # . , E+ E- e+ e- with up to three sections separated by ';' (positive,
// negative, zero) and quoted literal text.
QString FormatFloat(const QString& format, double value);
// For a format that is one mask "0", "0.0", "0.00" ... (empty negative and zero sections
// allowed): its places, else -1. FormatPlainFixed then writes what FormatFloat gives with that
// format into `text`, keeping its buffer when it has room (cells formatted row after row).
int PlainFixedFormatPlaces(const QString& format);
void FormatPlainFixed(double value, int places, QString& text);

// The general form with up to four decimals and no grouping.
QString CurrToStr(Currency value);

// One argument of Format: an integer, a number, a text or a pointer.
class FormatArg {
public:
    enum Kind { Integer, Number, Text, Pointer };
    FormatArg(int v) : kind_(Integer), int_(v) {}
    FormatArg(unsigned v) : kind_(Integer), int_(v) {}
    FormatArg(long v) : kind_(Integer), int_(v) {}
    FormatArg(qint64 v) : kind_(Integer), int_(v) {}
    FormatArg(double v) : kind_(Number), number_(v) {}
    FormatArg(Currency v) : kind_(Number), number_(v.ToDouble()) {}
    FormatArg(const QString& v) : kind_(Text), text_(&v) {}
    FormatArg(const char* v) : kind_(Text), owned_(QString::fromUtf8(v)), text_(&owned_) {}
    FormatArg(const void* v) : kind_(Pointer), int_(static_cast<qint64>(reinterpret_cast<quintptr>(v))) {}
    FormatArg(const FormatArg& other) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    Kind kind() const { return kind_; }
    qint64 integer() const { return int_; }
    double number() const { return number_; }
    const QString& text() const { return *text_; }

private:
    Kind kind_;
    qint64 int_ = 0;
    double number_ = 0;
    QString owned_;
    const QString* text_ = nullptr;
};

// The class library's Format: %[index:][-][width][.precision]type with the types d u x e f g
// n m p s; '*' takes a width or precision from the arguments, %% is a percent sign. A type
// that does not fit its argument, or a missing argument, raises EConvertError naming the format.
QString Format(const QString& format, std::initializer_list<FormatArg> args);

// --- dates ---
// Patterns: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt
// am/pm a/p ampm, '/' and ':' as the date and time separators, text in quotes.
QString FormatDateTime(const QString& format, TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// The time is left out when it is midnight.
QString DateTimeToStr(TDateTime value);
// By ShortDateFormat's order of day, month and year; a missing year is the current one.
TDateTime StrToDate(const QString& s);
TDateTime StrToTime(const QString& s);
TDateTime StrToDateTime(const QString& s);
bool TryStrToDate(const QString& s, TDateTime& value);
bool TryStrToTime(const QString& s, TDateTime& value);
bool TryStrToDateTime(const QString& s, TDateTime& value);
