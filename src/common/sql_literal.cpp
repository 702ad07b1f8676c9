/*
 * Writes typed values, dates, numbers and LIKE prefixes as SQL text. FmtSQL chooses the form by
 * value type and passes dates on to SqlKindDateLiteral, which treats the local server kinds as one
 * before picking a form. FmtSQL and SqlLikePrefix double apostrophes themselves; SqlLikeEscape
 * does not, so its result still needs that before it goes between apostrophes.
 */
#include "common/sql_literal.h"

#include "common/month_texts.h"
#include "common/text_messages.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_types.h"
#include "platform/db/db_value.h"
#include "platform/db/sql_dialect.h"

#include <cmath>

namespace {

// SQLite stands for every local kind.
int LiteralKind(int serverKind)
{
    switch (serverKind) {
    case skLocal:
    case 1:
    case 2: return skLocal;
    default: return serverKind;
    }
}

QString DoubledApostrophes(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return text;
}

}  // namespace

QString DateToText(const TMDate& date, const QString& format)
{
    return FormatDateTime(format, date.DateTime());
}

QString SqlKindDateLiteral(const TMDate& date, int serverKind, bool quoted)
{
    const QDate d = ToQDate(DateOf(date.DateTime()));
    const int kind = LiteralKind(serverKind);
    if (quoted) return SqlDateLiteral(d, kind);
    switch (kind) {
    case skMSSQL:
    case skSybase: return d.toString(u"yyyyMMdd");
    // The logon sets the Oracle session's date format to day-MON-year.
    case skOracle: return OracleDateText(date);
    default: return IsoDayText(d);
    }
}

QString FmtSQL(const TMValue& value, bool quoted, int serverKind)
{
    switch (value.Type()) {
    case vtNumber:
    case vtInteger: return value.AsText();
    case vtString: {
        // Trimming comes before the empty test, so a text of blanks alone also becomes one blank.
        // Leading blanks stay.
        QString text = TrimRight(value.AsString());
        if (text.isEmpty()) text = QStringLiteral(" ");
        text = DoubledApostrophes(text);
        // Apostrophes are doubled in the unquoted form too, so a caller that adds the outer ones
        // must not double them again.
        return quoted ? u'\'' + text + u'\'' : text;
    }
    case vtDate: {
        if (value.IsBlank()) return quoted ? QStringLiteral("''") : QString();
        return SqlKindDateLiteral(TMDate(value), serverKind, quoted);
    }
    case vtLogical: return value.AsBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: throw Exception(TextMessage(TextMsg::FmtSqlBadType));
    }
}

QString SqlNumberLiteral(const QString& text)
{
    double number = 0;
    // Infinity and NaN are refused along with unreadable texts, since neither has a plain numeric
    // form. The message shows the text as given, untrimmed.
    if (!TryStrToFloat(Trim(text), number) || !std::isfinite(number))
        throw Exception(TextMessage(TextMsg::NotANumberHead) + text +
                        TextMessage(TextMsg::NotANumberTail));
    return FloatToStr(number);
}

QString SqlLikeEscape(const QString& text, bool* escaped)
{
    QString result;
    result.reserve(text.size());
    bool any = false;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            result += u'\\';
            any = true;
        }
        result += c;
    }
    if (escaped) *escaped = any;
    return result;
}

QString SqlLikePrefix(const QString& field, const QString& prefix)
{
    bool escaped = false;
    const QString pattern = DoubledApostrophes(SqlLikeEscape(prefix, &escaped));
    // The closing "%" is added after the escaping, so it alone stays a wildcard: field N with
    // prefix 5% gives N LIKE '5\%%' ESCAPE '\'. An empty prefix leaves just '%', which matches any
    // text.
    QString sql = field + QStringLiteral(" LIKE '") + pattern + QStringLiteral("%'");
    if (escaped) sql += QStringLiteral(" ESCAPE '\\'");
    return sql;
}
