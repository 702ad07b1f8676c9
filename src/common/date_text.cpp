/*
 * Parses typed dates that end in "]" and formats dates with points as separators. The parser walks
 * a day, month and year pattern over the text, collecting numbers and digit counts, and validates
 * the date only at the end. Two-digit years depend on a configuration parameter, and the output
 * mask follows the global short date format.
 */
#include "common/date_text.h"

#include "common/config_params.h"
#include "platform/base/format_settings.h"
#include "platform/base/sysutils.h"

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits beyond any real date only need to stay large, never to overflow.
void AddDigit(int& value, int& count, QChar c)
{
    // The value stops growing at six digits, at most 999999, but the count goes on, so the year's
    // length check still sees every digit.
    if (value < 100000) value = value * 10 + (c.unicode() - u'0');
    ++count;
}

int PivotYear()
{
    return ReadIntegerParam(QString::fromUtf16(InputYearParam)).value_or(DefaultInputYear);
}

TMDate Fail(int code, bool raiseOnError, bool* ok)
{
    if (raiseOnError) throw EDateTextFailure{code};
    if (ok) *ok = false;
    return TMDate();
}

}  // namespace

TMDate StrToDateEx(const QString& text, bool raiseOnError, int* endPosition,
                   TDateTerminator terminator, bool* ok)
{
    if (ok) *ok = true;
    // A blank text is the null date even without a "]"; endPosition is then left unwritten.
    if (Trim(text).isEmpty()) return TMDate();

    // One separator holds for the whole text: "01.02/24]" fails at the slash.
    const char16_t* pattern = text.contains(u'.') ? u"dd.mm.yy" : u"dd/mm/yy";
    const qsizetype length = text.size();
    int day = 0, month = 0, year = 0;
    int dayCount = 0, monthCount = 0, yearCount = 0;
    qsizetype p = 0;  // 0-based here; reported 1-based
    // Reading past the end gives a zero character, which matches no separator, so a text that is
    // cut short fails cleanly.
    auto at = [&](qsizetype i) { return i < length ? text[i] : QChar(0); };

    for (const char16_t* f = pattern; *f; ++f) {
        switch (*f) {
        case u'd':
        case u'm': {
            int& value = *f == u'd' ? day : month;
            int& count = *f == u'd' ? dayCount : monthCount;
            if (f[1] == *f) ++f;
            // Takes digits up to the first other character, skipping blanks, so "1 .03.24]" has
            // day 1 and "1 2.03.24]" has day 12.
            for (; p < length && (IsDigit(text[p]) || text[p] == u' '); ++p)
                if (IsDigit(text[p])) AddDigit(value, count, text[p]);
            break;
        }
        case u'y': {
            if (f[1] == u'y') ++f;
            for (; p < length && text[p] != u']'; ++p) {
                if (IsDigit(text[p]))
                    AddDigit(year, yearCount, text[p]);
                else if (text[p] != u' ')
                    return Fail(0, raiseOnError, ok);
            }
            if (p >= length) return Fail(1, raiseOnError, ok);
            const QChar next = at(p + 1);
            // The literal must be followed by the end of the text, a blank, a tab, a line feed or
            // a character the caller's terminator accepts.
            const bool accepted = (terminator && terminator(next)) || p + 1 >= length ||
                                  next == u'\n' || next == u' ' || next == u'\t';
            if ((yearCount != 0 && yearCount != 2 && yearCount != 4) || !accepted)
                return Fail(0, raiseOnError, ok);
            // With the pivot at 50, "50" becomes 2050 and "51" becomes 1951.
            if (yearCount == 2) year += year > PivotYear() ? 1900 : 2000;
            break;
        }
        default:
            if (at(p) != QChar(*f)) return Fail(0, raiseOnError, ok);
            ++p;
        }
    }
    // p stands at the "]": the position after it, 1-based.
    if (endPosition) *endPosition = static_cast<int>(p) + 2;

    // Separators without any digits, as in "  .  .  ]", are an empty input and not an error; a
    // partly filled date fails on the next line.
    if (dayCount == 0 && monthCount == 0 && yearCount == 0) return TMDate();
    if (dayCount == 0 || monthCount == 0 || yearCount == 0) return Fail(0, raiseOnError, ok);
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date)) return Fail(0, raiseOnError, ok);
    return TMDate(date, false);
}

QString DateFormatMask(const TMDate& date)
{
    // Start-up sets the short date format once; the pattern follows it when it changes.
    thread_local QString source;
    thread_local QString pattern;
    // Each thread caches its own pattern and rebuilds it only when the global format differs from
    // the one it was made from.
    if (pattern.isEmpty() || source != ShortDateFormat) {
        source = ShortDateFormat;
        // "dd/MM/yyyy" becomes "dd.mm.yyyy", and for a null date the mask "  .  .    ".
        pattern = source.toLower();
        for (QChar& c : pattern)
            if (c != u'd' && c != u'm' && c != u'y') c = u'.';
    }
    if (!date.IsNull()) return FormatDateTime(pattern, date.DateTime());
    QString mask = pattern;
    for (QChar& c : mask)
        if (c != u'.') c = u' ';
    return mask;
}
