/*
 * Turns cell values into the text a number format asks for, and selections of ranges into text and
 * back. FormatSheetNumber is the centre: it splits the format into sections, picks one by
 * condition or sign, cleans it with Plain, and hands it to FormatDateTime or FormatFloat.
 * CellDisplayText routes numbers, dates and numeric formula results there, while CellEntryText
 * takes no format at all. SelectionText writes cell names through a stack buffer, and
 * ParseSelectionText reads them back corner by corner. Nothing is kept between calls.
 */
#include "platform/sheet/cell_text.h"

#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/sheet/workbook_io.h"

#include <cmath>

namespace {

// Sections of a format split at ';' outside quotes and brackets.
QStringList Sections(const QString& format)
{
    // Quotes and backslashes stay in the sections, because Plain reads them again. The last piece
    // is added even when empty, so the list has at least one entry and the caller may take
    // sections[0] unchecked. For example, 0;"a;b" gives two sections, 0 and "a;b".
    QStringList out;
    QString cur;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (quoted) {
            cur += ch;
            if (ch == u'"') quoted = false;
            continue;
        }
        // An escaped character is copied with its backslash in one step, so an escaped ';', '"' or
        // '[' neither splits the format nor changes the state.
        if (ch == u'\\' && i + 1 < format.size()) {
            cur += ch;
            cur += format[++i];
            continue;
        }
        if (ch == u'"') quoted = true;
        else if (ch == u'[') bracket = true;
        else if (ch == u']') bracket = false;
        else if (ch == u';' && !bracket) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += ch;
    }
    out << cur;
    return out;
}

// A condition "[>=0]" of a section; false when the section has none.
bool Condition(const QString& section, double value, bool& holds)
{
    // Goes through the brackets in turn and takes the first that holds an operator and a number.
    // "[Red][>=100]0" with 150 skips [Red], reads ">=" and 100, and sets holds to true. `holds` is
    // written just before returning true; otherwise it keeps the caller's value.
    qsizetype pos = 0;
    while ((pos = section.indexOf(u'[', pos)) >= 0) {
        const qsizetype close = section.indexOf(u']', pos);
        if (close < 0) return false;
        QString inside = section.mid(pos + 1, close - pos - 1).trimmed();
        pos = close;
        QString op;
        while (!inside.isEmpty() && (inside[0] == u'<' || inside[0] == u'>' || inside[0] == u'=')) {
            op += inside[0];
            inside.remove(0, 1);
        }
        if (op.isEmpty()) continue;
        bool ok = false;
        const double limit = inside.trimmed().toDouble(&ok);
        if (!ok) continue;
        if (op == u"<") holds = value < limit;
        else if (op == u"<=" || op == u"=<") holds = value <= limit;
        else if (op == u">") holds = value > limit;
        else if (op == u">=" || op == u"=>") holds = value >= limit;
        else if (op == u"<>") holds = value != limit;
        else holds = value == limit;
        return true;
    }
    return false;
}

// The section without its brackets (colours, conditions, locales) and with the format's
// escapes made quoted literals; the count of percent signs.
QString Plain(const QString& section, int& percents)
{
    QString out;
    percents = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (quoted) {
            out += ch;
            if (ch == u'"') quoted = false;
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            out += ch;
        } else if (ch == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            if (close < 0) break;
            i = close;
        } else if (ch == u'\\' && i + 1 < section.size()) {
            out += u'"';
            out += section[++i];
            out += u'"';
        } else if (ch == u'_' && i + 1 < section.size()) {
            ++i;
            out += u" ";
        } else if (ch == u'*' && i + 1 < section.size()) {
            ++i;
        } else if (ch == u'%') {
            ++percents;
            out += QStringLiteral("\"%\"");
        } else if (ch == u'@') {
        } else {
            out += ch;
        }
    }
    return out;
}

// A date section in the pattern of FormatDateTime: minutes are "n" there.
QString DatePattern(const QString& section)
{
    // Lower case makes "HH" and "hh" the same to the scan below, while quoted literals keep their
    // case.
    QString lower;
    bool quoted = false;
    for (const QChar ch : section) {
        if (ch == u'"') quoted = !quoted;
        lower += quoted ? ch : ch.toLower();
    }
    QString out;
    bool lastWasHour = false;
    quoted = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar ch = lower[i];
        if (ch == u'"') quoted = !quoted;
        if (quoted || ch == u'"') {
            out += ch;
            continue;
        }
        if (ch == u'h') lastWasHour = true;
        if (ch == u'm') {
            // 'm' can mean month or minute, so its neighbours decide. A run of one or two is
            // minutes after an hour, or when seconds follow past colons and blanks: "hh:mm:ss"
            // becomes "hh:nn:ss" and "mm:ss" becomes "nn:ss", but "dd.mm.yyyy" stays. Runs of
            // three or more stay months.
            qsizetype j = i;
            while (j < lower.size() && lower[j] == u'm') ++j;
            const qsizetype run = j - i;
            qsizetype k = j;
            while (k < lower.size() && (lower[k] == u':' || lower[k] == u' ')) ++k;
            const bool beforeSeconds = k < lower.size() && lower[k] == u's';
            if (run <= 2 && (lastWasHour || beforeSeconds)) out += QString(run, u'n');
            else out += QString(run, u'm');
            // The hour is used up by one run of 'm', so in "h:mm d.mm" the second run is a month
            // again.
            lastWasHour = false;
            i = j - 1;
            continue;
        }
        if (ch == u's' || ch == u'd' || ch == u'y') lastWasHour = false;
        out += ch;
    }
    return out;
}

// Tells a number pattern from a section of pure text: a '0' or '#' inside quotes is a literal and
// does not count.
bool HasDigitPlaceholder(const QString& plain)
{
    bool quoted = false;
    for (const QChar ch : plain) {
        if (ch == u'"') quoted = !quoted;
        else if (!quoted && (ch == u'0' || ch == u'#')) return true;
    }
    return false;
}

QString Unquoted(const QString& plain)
{
    QString out = plain;
    out.remove(u'"');
    return out;
}

}  // namespace

// `isDate` matters just for an empty or General format; otherwise the chosen section decides
// between date and number.
QString FormatSheetNumber(double value, const QString& numberFormat, bool isDate)
{
    if (!std::isfinite(value)) return QStringLiteral("#ЧИСЛО!");
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        if (isDate) return TSheetCell::MakeDate(TDateTime(value)).ValueText();
        return TSheetCell::MakeNumber(value).ValueText();
    }
    const QStringList sections = Sections(numberFormat);
    QString section = sections[0];
    double shown = value;
    bool anyCondition = false;
    bool chosen = false;
    // Conditions are looked for in the first two sections, and the first that holds wins. The
    // third section serves as the fallback: with "[>=100]0;[>=10]0.0;0.00", 150 takes the first,
    // 15 the second and 5 the third.
    for (qsizetype i = 0; i < sections.size() && i < 2; ++i) {
        bool holds = false;
        if (Condition(sections[i], value, holds)) {
            anyCondition = true;
            if (holds) {
                section = sections[i];
                chosen = true;
                break;
            }
        }
    }
    if (anyCondition) {
        if (!chosen) section = sections.size() > 2 ? sections[2] : sections.back();
        // A section chosen for a negative value by its condition shows no sign of its own.
        if (value < 0 && (chosen || !section.contains(u'-'))) shown = -value;
    } else if (sections.size() >= 2 && value < 0) {
        // The negative section brings its own marks, so it gets the absolute value: "0;(0)" with
        // -5 formats 5 by "(0)". With a single section the value keeps its sign.
        section = sections[1];
        shown = -value;
    } else if (sections.size() >= 3 && value == 0) {
        section = sections[2];
    }
    // Tested on the chosen section and not on the whole format, so one section may be a date while
    // another is a number.
    if (IsDateFormat(section)) {
        try {
            int percents = 0;
            return FormatDateTime(DatePattern(Plain(section, percents)), TDateTime(value));
        } catch (const Exception&) {
            return TSheetCell::MakeDate(TDateTime(value)).ValueText();
        }
    }
    int percents = 0;
    const QString plain = Plain(section, percents);
    // Each percent sign multiplies by 100: 0.25 with "0%" is formatted as 25 and followed by the
    // literal sign.
    for (int i = 0; i < percents; ++i) shown *= 100;
    // A section without digit places is fixed text, such as "yes", and shows without its quotes.
    // If nothing but blanks is left, as after "@", the value shows in its standard form.
    if (!HasDigitPlaceholder(plain)) {
        if (plain.trimmed().isEmpty()) return TSheetCell::MakeNumber(value).ValueText();
        return Unquoted(plain);
    }
    try {
        return FormatFloat(plain, shown);
    } catch (const Exception&) {
        return TSheetCell::MakeNumber(value).ValueText();
    }
}

// A formula goes through the number format when its cached result is a number; its other results
// show as ValueText gives them.
QString CellDisplayText(const TSheetCell& cell, const QString& numberFormat)
{
    switch (cell.Kind()) {
    case TCellKind::Empty:
        return QString();
    case TCellKind::Text:
        return cell.Text();
    case TCellKind::Boolean:
        return cell.ValueText();
    case TCellKind::Number:
        return FormatSheetNumber(cell.Number(), numberFormat, false);
    case TCellKind::Date:
        return FormatSheetNumber(cell.Number(), numberFormat, true);
    case TCellKind::Formula:
        if (cell.CachedKind() == TCellKind::Number) return FormatSheetNumber(cell.Number(), numberFormat, false);
        return cell.ValueText();
    }
    return QString();
}

QString CellEntryText(const TSheetCell& cell)
{
    switch (cell.Kind()) {
    case TCellKind::Empty:
        return QString();
    case TCellKind::Text:
        return cell.Text();
    case TCellKind::Formula:
        return u'=' + cell.Text();
    default:
        return cell.ValueText();
    }
}

namespace {

// "XFD1048576" into the buffer without a text of its own; the length.
int CellName(char16_t* buffer, int column, int row)
{
    // Letters come out last first, in a base 26 that has no zero, hence the c - 1. Column 28 gives
    // 27 % 26 = 1, 'B', then 27 / 26 = 1, 'A', and the loop below turns them round to "AB".
    char16_t letters[4];
    int n = 0;
    for (int c = column; c > 0 && n < 4; c = (c - 1) / 26) letters[n++] = char16_t(u'A' + (c - 1) % 26);
    int length = 0;
    while (n > 0) buffer[length++] = letters[--n];
    char16_t digits[12];
    int d = 0;
    // The test stands after the digit is stored, so row 0 still writes one '0'.
    for (unsigned r = unsigned(row); d < 12; r /= 10) {
        digits[d++] = char16_t(u'0' + r % 10);
        if (r < 10) break;
    }
    while (d > 0) buffer[length++] = digits[--d];
    return length;
}

}  // namespace

QString SelectionText(const std::vector<TSheetRange>& ranges, QChar separator)
{
    QString out;
    out.reserve(qsizetype(ranges.size()) * 14);
    // Room for a separator, a colon and two names of at most 4 letters and 10 digits each, 30
    // characters in all. No terminator is written; `length` alone marks the end.
    char16_t buffer[40];
    bool first = true;
    for (const TSheetRange& r : ranges) {
        int length = 0;
        if (!first) buffer[length++] = separator.unicode();
        first = false;
        length += CellName(buffer + length, r.FirstColumn, r.FirstRow);
        if (r.FirstRow != r.LastRow || r.FirstColumn != r.LastColumn) {
            buffer[length++] = u':';
            length += CellName(buffer + length, r.LastColumn, r.LastRow);
        }
        out.append(QStringView(buffer, length));
    }
    return out;
}

namespace {

// One corner: "$A$1", "A1", "A" (column only) or "1" (row only); 0 for what is left out.
bool Corner(QStringView s, int& row, int& column)
{
    row = 0;
    column = 0;
    qsizetype i = 0;
    if (i < s.size() && s[i] == u'$') ++i;
    const qsizetype letters = i;
    while (i < s.size() && ((s[i] >= u'A' && s[i] <= u'Z') || (s[i] >= u'a' && s[i] <= u'z'))) ++i;
    if (i > letters) {
        // Three letters and, below, seven digits at most keep the conversions within int. Whether
        // the cell lies on the sheet is tested by the caller.
        if (i - letters > 3) return false;
        column = ColumnNumber(s.mid(letters, i - letters).toString());
        if (column <= 0) return false;
    } else if (letters > 0 && (i >= s.size() || s[i] != u'$')) {
        return false;
    }
    if (i < s.size() && s[i] == u'$') ++i;
    const qsizetype digits = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
    // Whatever is left after the digits makes the name invalid, so "A1x" and the second half of
    // "A1:B2:C3" fail here.
    if (i != s.size()) return false;
    if (i > digits) {
        if (i - digits > 7) return false;
        bool ok = false;
        row = s.mid(digits, i - digits).toInt(&ok);
        if (!ok || row <= 0) return false;
    }
    return row > 0 || column > 0;
}

}  // namespace

bool ParseSelectionText(const QString& text, QChar separator, std::vector<TSheetRange>& ranges, int maxRows, int maxColumns)
{
    // Ranges are gathered here and moved over at the end, so a bad part late in the text leaves
    // the caller's ranges untouched. Blank text is a valid, empty selection, but an empty part, as
    // in "A1;;B2", fails in Corner.
    std::vector<TSheetRange> out;
    const QStringView all(text);
    if (all.trimmed().isEmpty()) {
        ranges.clear();
        return true;
    }
    for (QStringView part : all.split(separator)) {
        part = part.trimmed();
        const qsizetype colon = part.indexOf(u':');
        int r1, c1, r2, c2;
        if (colon < 0) {
            // Without a colon both row and column are needed: "A" or "5" alone is refused, while
            // "A:A" is a whole column.
            if (!Corner(part, r1, c1) || r1 == 0 || c1 == 0) return false;
            r2 = r1;
            c2 = c1;
        } else {
            if (!Corner(part.left(colon), r1, c1) || !Corner(part.mid(colon + 1), r2, c2)) return false;
            // Both ends must leave out the same thing, so "A1:C" is refused. After this, a zero in
            // the first corner means one in the second too: "A:C" becomes rows 1 to maxRows, and
            // "2:5" becomes columns 1 to maxColumns.
            if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0)) return false;
            if (r1 == 0) {
                r1 = 1;
                r2 = maxRows;
            }
            if (c1 == 0) {
                c1 = 1;
                c2 = maxColumns;
            }
        }
        if (r2 < r1 || c2 < c1 || r2 > maxRows || c2 > maxColumns) return false;
        out.push_back({r1, c1, r2, c2});
    }
    ranges = std::move(out);
    return true;
}
