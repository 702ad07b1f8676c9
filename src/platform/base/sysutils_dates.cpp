/*
 * Turns TDateTime values into text by format masks and reads dates and times back from text.
 * Writing goes from FormatDateTime to FormatInto, one left-to-right pass that calls itself where a
 * letter stands for a global format. Reading moves a Scanner over the input: ScanDate and ScanTime
 * advance its position, and the TryStrTo functions accept the result only when nothing but blanks
 * remains. The StrTo functions turn a refusal into EConvertError. Both directions use the global
 * separators and ShortDateFormat, so changing those settings changes both what is written and what
 * is accepted.
 */
#include "platform/base/sysutils.h"

#include "platform/base/exception.h"
#include "platform/base/format_settings.h"
#include "platform/base/rtl_messages.h"

#include <cmath>

namespace {

// Folds a to z only, so a letter outside ASCII never matches a mask token and is copied to the
// output unchanged.
inline char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }

// The width is a minimum: 7 with width 2 gives 07, while a longer number is written whole.
void AppendNumber(QString& out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i) out += u'0';
    out += digits;
}

bool StartsWithNoCase(const QString& format, qsizetype i, QLatin1StringView word)
{
    return format.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The format contains an am/pm marker, so hours are shown on the 12-hour clock.
bool UsesTwelveHours(const QString& format)
{
    // Holds the quote character that is open, null outside quotes. A marker inside quoted text is
    // literal and must not switch the clock.
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') quote = c;
        else if ((c == u'a' || c == u'A') && (StartsWithNoCase(format, i, QLatin1StringView("am/pm")) ||
                                               StartsWithNoCase(format, i, QLatin1StringView("a/p")) ||
                                               StartsWithNoCase(format, i, QLatin1StringView("ampm"))))
            return true;
    }
    return false;
}

// The depth is 0 for the caller's mask and grows by one per nested global format. At depth 2 the
// letters that expand to such a format write nothing, which ends the recursion when
// ShortDateFormat itself contains "ddddd" or "c".
void FormatInto(QString& out, const QString& format, TDateTime value, int depth)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    const bool twelve = UsesTwelveHours(format);
    char16_t lastToken = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Counts equal letters from i onwards in either case. It starts at one without checking the
    // character at i, so it must be called before i moves.
    auto run = [&](char16_t token) {
        qsizetype count = 1;
        while (i + count < n && Upper(format[i + count].unicode()) == token) ++count;
        return count;
    };
    while (i < n) {
        const char16_t raw = format[i].unicode();
        char16_t token = Upper(raw);
        if (token >= u'A' && token <= u'Z') {
            // An M whose previous letter token was H means minutes. In "hh:mm" the colon leaves
            // lastToken alone, so mm is minutes; in "dd.mm" it stays the month. Quoted text does
            // not touch lastToken either.
            if (token == u'M' && lastToken == u'H') token = u'N';
            lastToken = token;
        }
        switch (token) {
        case u'Y': {
            const qsizetype count = run(u'Y');
            i += count;
            if (count <= 2) AppendNumber(out, year % 100, 2);
            else AppendNumber(out, year, 4);
            continue;
        }
        case u'M': {
            const qsizetype count = run(u'M');
            i += count;
            if (count == 1) AppendNumber(out, month, 1);
            else if (count == 2) AppendNumber(out, month, 2);
            // A day before the first year has month 0 and no name.
            else if (month >= 1) out += (count == 3 ? ShortMonthNames : LongMonthNames)[month - 1];
            continue;
        }
        case u'D': {
            const qsizetype count = run(u'D');
            i += count;
            if (count == 1) AppendNumber(out, day, 1);
            else if (count == 2) AppendNumber(out, day, 2);
            else if (count == 3) out += ShortDayNames[DayOfWeek(value) - 1];
            else if (count == 4) out += LongDayNames[DayOfWeek(value) - 1];
            else if (depth < 2) FormatInto(out, count == 5 ? ShortDateFormat : LongDateFormat, value, depth + 1);
            continue;
        }
        case u'H': {
            const qsizetype count = run(u'H');
            i += count;
            int h = hour;
            if (twelve) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0) h = 12;
            }
            AppendNumber(out, h, count >= 2 ? 2 : 1);
            continue;
        }
        case u'N': {
            // The token may be an M turned into N above, so the run is counted by the letter
            // really standing in the mask.
            const qsizetype count = run(format[i].toUpper() == u'N' ? u'N' : u'M');
            i += count;
            AppendNumber(out, minute, count >= 2 ? 2 : 1);
            continue;
        }
        case u'S': {
            const qsizetype count = run(u'S');
            i += count;
            AppendNumber(out, second, count >= 2 ? 2 : 1);
            continue;
        }
        case u'Z': {
            const qsizetype count = run(u'Z');
            i += count;
            AppendNumber(out, msec, count >= 3 ? 3 : 1);
            continue;
        }
        case u'T': {
            const qsizetype count = run(u'T');
            i += count;
            if (depth < 2) FormatInto(out, count == 1 ? ShortTimeFormat : LongTimeFormat, value, depth + 1);
            continue;
        }
        case u'C':
            ++i;
            if (depth < 2) {
                FormatInto(out, ShortDateFormat, value, depth + 1);
                // A value at exactly midnight is written as the date alone, without the blank.
                if (hour != 0 || minute != 0 || second != 0 || msec != 0) {
                    out += u' ';
                    FormatInto(out, LongTimeFormat, value, depth + 1);
                }
            }
            continue;
        case u'A':
            // The whole marker is consumed here, before its slash could be replaced by
            // DateSeparator. For "AM/PM" at 15:00 the two letters at i + 3 are copied, giving PM.
            if (StartsWithNoCase(format, i, QLatin1StringView("am/pm"))) {
                // Written in the letter case of the format itself.
                out += QStringView(format).mid(hour >= 12 ? i + 3 : i, 2);
                i += 5;
            } else if (StartsWithNoCase(format, i, QLatin1StringView("ampm"))) {
                out += hour >= 12 ? TimePMString : TimeAMString;
                i += 4;
            } else if (StartsWithNoCase(format, i, QLatin1StringView("a/p"))) {
                out += format[hour >= 12 ? i + 2 : i];
                i += 3;
            } else {
                out += QChar(raw);
                ++i;
            }
            continue;
        case u'/':
            out += DateSeparator;
            ++i;
            continue;
        case u':':
            out += TimeSeparator;
            ++i;
            continue;
        case u'\'':
        case u'"': {
            const qsizetype end = format.indexOf(QChar(raw), i + 1);
            // An unclosed quote takes the rest of the mask as literal text; i then passes n and
            // the loop ends.
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        default:
            out += QChar(raw);
            ++i;
            continue;
        }
    }
}

// --- reading ---

struct Scanner {
    // Only a reference is held, so the string must outlive the scanner.
    const QString& s;
    qsizetype pos = 0;

    void Blanks()
    {
        while (pos < s.size() && s[pos] == u' ') ++pos;
    }
    bool Number(int& value, int& digits)
    {
        Blanks();
        const qsizetype start = pos;
        value = 0;
        // Nine digits at most keep the value within int. A tenth digit stays unread, for the next
        // step to meet.
        while (pos < s.size() && s[pos].unicode() >= u'0' && s[pos].unicode() <= u'9' && pos - start < 9)
            value = value * 10 + (s[pos++].unicode() - u'0');
        digits = static_cast<int>(pos - start);
        return digits > 0;
    }
    bool Char(QChar c)
    {
        Blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(const QString& word)
    {
        Blanks();
        // An empty word would match at every position, so an empty AM or PM setting is refused
        // here.
        if (word.isEmpty() || s.mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        pos += word.size();
        return true;
    }
    bool AtEnd()
    {
        Blanks();
        return pos >= s.size();
    }
};

enum class DateOrder { DMY, MDY, YMD };

// Only the first D, M or Y decides: "yyyy-mm-dd" gives YMD. A format with none of them is read day
// first.
DateOrder OrderOf(const QString& format)
{
    for (const QChar c : format) {
        const char16_t u = Upper(c.unicode());
        if (u == u'D') return DateOrder::DMY;
        if (u == u'M') return DateOrder::MDY;
        if (u == u'Y') return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

bool ScanDate(Scanner& sc, TDateTime& date)
{
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!sc.Number(n1, l1) || !sc.Char(DateSeparator) || !sc.Number(n2, l2)) return false;
    const bool three = sc.Char(DateSeparator);
    if (three && !sc.Number(n3, l3)) return false;
    int currentYear, cm, cd;
    DecodeDate(Date(), currentYear, cm, cd);
    int y, m, d, yearDigits;
    switch (OrderOf(ShortDateFormat)) {
    case DateOrder::DMY:
        d = n1, m = n2, y = n3, yearDigits = l3;
        break;
    case DateOrder::MDY:
        m = n1, d = n2, y = n3, yearDigits = l3;
        break;
    default:
        // With two numbers the year is the missing one, so a year-first format reads them as month
        // and day.
        if (three) y = n1, m = n2, d = n3, yearDigits = l1;
        else y = 0, m = n1, d = n2, yearDigits = 0;
        break;
    }
    if (!three) y = currentYear;
    else if (yearDigits <= 2) {
        const int centuryBase = currentYear - TwoDigitYearCenturyWindow;
        // Puts a short year into the hundred years starting at centuryBase. With current year 2024
        // and a window of 50 the base is 1974: 80 becomes 1980, while 30 becomes 1930, lies below
        // the base and moves to 2030. The test is on digits typed, so "0030" is not shifted.
        y += centuryBase / 100 * 100;
        if (TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
    return TryEncodeDate(y, m, d, date);
}

bool ScanTime(Scanner& sc, TDateTime& time)
{
    int hour, minute = 0, second = 0, msec = 0, l;
    if (!sc.Number(hour, l)) return false;
    bool separated = false;
    if (sc.Char(TimeSeparator)) {
        separated = true;
        if (!sc.Number(minute, l)) return false;
        if (sc.Char(TimeSeparator)) {
            if (!sc.Number(second, l)) return false;
            if (sc.Char(DecimalSeparator) && !sc.Number(msec, l)) return false;
        }
    }
    int pm = -1;
    if (sc.Word(TimeAMString) || sc.Word(QStringLiteral("AM"))) pm = 0;
    else if (sc.Word(TimePMString) || sc.Word(QStringLiteral("PM"))) pm = 1;
    // A bare number such as "14" is not a time; it needs a separator or a marker, as in "2 PM".
    if (!separated && pm < 0) return false;
    if (pm >= 0) {
        if (hour < 1 || hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 2 PM becomes 14.
        hour = hour % 12 + (pm == 1 ? 12 : 0);
    }
    return TryEncodeTime(hour, minute, second, msec, time);
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value)
{
    QString out;
    out.reserve(format.size() + 8);
    FormatInto(out, format.isEmpty() ? QStringLiteral("c") : format, value, 0);
    return out;
}

QString DateToStr(TDateTime value) { return FormatDateTime(ShortDateFormat, value); }

QString TimeToStr(TDateTime value) { return FormatDateTime(LongTimeFormat, value); }

QString DateTimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("c"), value); }

bool TryStrToDate(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime d;
    if (!ScanDate(sc, d) || !sc.AtEnd()) return false;
    // The caller's value is written only after the whole text has been accepted, so a refusal
    // leaves it unchanged.
    value = d;
    return true;
}

bool TryStrToTime(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime t;
    if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& value)
{
    Scanner sc{s};
    TDateTime d, t;
    // Text that does not start with a valid date is read again from its beginning as a time alone.
    // Once a date has been read there is no such second try: the remainder must be blank or a
    // complete time.
    if (!ScanDate(sc, d)) return TryStrToTime(s, value);
    if (!sc.AtEnd() && (!ScanTime(sc, t) || !sc.AtEnd())) return false;
    value = ComposeDateTime(d, t);
    return true;
}

TDateTime StrToDate(const QString& s)
{
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError(RtlMessage(RtlText::InvalidDate, s));
    return v;
}

TDateTime StrToTime(const QString& s)
{
    TDateTime v;
    if (!TryStrToTime(s, v)) throw EConvertError(RtlMessage(RtlText::InvalidTime, s));
    return v;
}

TDateTime StrToDateTime(const QString& s)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError(RtlMessage(RtlText::InvalidDateTime, s));
    return v;
}
