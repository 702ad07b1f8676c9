/*
 * Builds SQL text in the form each server kind takes (literals, null tests, substrings, quoted
 * names) and reads the leading word or the changed table out of a statement. Names follow one
 * path: SqlIdentifier checks the name, splits it at the dot and quotes each part, and the quoting
 * relies on that check having passed. In the date, null and substring functions, a kind without a
 * branch of its own gets the ODBC or standard form.
 */
#include "platform/db/sql_dialect.h"

#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_types.h"
#include "platform/db/db_value.h"

#include <QRegularExpression>

#include <algorithm>

QString SqlDateLiteral(const QDate& date, int serverKind)
{
    const QString iso = IsoDayText(date);
    switch (serverKind) {
    case skLocal: return QLatin1Char('\'') + iso + QLatin1Char('\'');
    case skInterBase: return QLatin1String("DATE '") + iso + QLatin1Char('\'');
    case skMSSQL:
    // The form without separators, '20240305', reads the same under every date format and language
    // setting of the server.
    case skSybase: return QLatin1Char('\'') + date.toString(u"yyyyMMdd") + QLatin1Char('\'');
    case skOracle: return QLatin1String("TO_DATE('") + iso + QLatin1String("','YYYY-MM-DD')");
    // The ODBC escape, which the driver turns into the server's own form.
    default: return QLatin1String("{d '") + iso + QLatin1String("'}");
    }
}

// Gives an expression that is 1 for a present value and NULL for a missing one, so a query can
// tell whether a column is filled without fetching its content. The column goes in as it stands
// and must be quoted already.
QString SqlNullMark(const QString& quotedColumn, int serverKind)
{
    if (serverKind == skLocal)
        return QLatin1String("CASE WHEN typeof(") + quotedColumn + QLatin1String(") = 'null' THEN NULL ELSE 1 END");
    return QLatin1String("CASE WHEN ") + quotedColumn + QLatin1String(" IS NULL THEN NULL ELSE 1 END");
}

QString SqlDateTimeLiteral(const QDateTime& dateTime, int serverKind)
{
    if (serverKind == skLocal) {
        // SQLite compares such values as text, where '2024-03-05' sorts before '2024-03-05
        // 00:00:00.000'. Midnight is therefore written as the plain date, the same text
        // SqlDateLiteral gives for that day.
        if (dateTime.time().msecsSinceStartOfDay() == 0) return SqlDateLiteral(dateTime.date(), serverKind);
        return QLatin1Char('\'') + dateTime.toString(u"yyyy-MM-dd hh:mm:ss.zzz") + QLatin1Char('\'');
    }
    // Milliseconds are dropped for the servers below; only the SQLite form keeps them. Without an
    // AM/PM mark in the format, hh counts from 00 to 23.
    const QString iso = dateTime.toString(u"yyyy-MM-dd hh:mm:ss");
    switch (serverKind) {
    case skInterBase: return QLatin1String("TIMESTAMP '") + iso + QLatin1Char('\'');
    case skMSSQL:
    case skSybase: return QLatin1Char('\'') + dateTime.toString(u"yyyyMMdd hh:mm:ss") + QLatin1Char('\'');
    case skOracle: return QLatin1String("TO_DATE('") + iso + QLatin1String("','YYYY-MM-DD HH24:MI:SS')");
    default: return QLatin1String("{ts '") + iso + QLatin1String("'}");
    }
}

QString SqlBooleanLiteral(bool value, int serverKind)
{
    // Firebird's BOOLEAN takes the keywords and does not convert from a number; the other kinds
    // get 1 or 0.
    if (serverKind == skInterBase) return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Both arguments are inserted as SQL, so a fallback that is text must already be a literal, as
// SqlTextLiteral makes it.
QString SqlNullValue(const QString& expression, const QString& fallback, int serverKind)
{
    const QString function = serverKind == skOracle                                  ? QStringLiteral("NVL(")
                             : serverKind == skMSSQL || serverKind == skSybase ? QStringLiteral("ISNULL(")
                                                                               : QStringLiteral("COALESCE(");
    return function + expression + QStringLiteral(", ") + fallback + u')';
}

// Positions count from 1 in all these forms: start 3 and length 2 take CD out of ABCDE.
QString SqlSubstring(const QString& expression, int start, int length, int serverKind)
{
    const QString from = QString::number(start), count = QString::number(length);
    if (serverKind == skOracle) return QStringLiteral("SUBSTR(") + expression + u',' + from + u',' + count + u')';
    if (serverKind == skMSSQL || serverKind == skSybase)
        return QStringLiteral("substring(") + expression + u',' + from + u',' + count + u')';
    // SQLite's own function; Firebird and the standard take FROM and FOR.
    if (serverKind == skLocal) return QStringLiteral("substr(") + expression + u',' + from + u',' + count + u')';
    return QStringLiteral("SUBSTRING(") + expression + QStringLiteral(" FROM ") + from + QStringLiteral(" FOR ") + count + u')';
}

QString SqlTextLiteral(const QString& text)
{
    QString r = text;
    // A quote inside the text is doubled, so it does not end the literal: it's becomes 'it''s'.
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString LeadingKeyword(const QString& sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype e = sql.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
    return sql.mid(i, j - i).toUpper();
}

namespace {

constexpr qsizetype kMaxIdentifierLength = 128;

// Accepts a letter or underscore followed by letters, decimal digits, _, $ or #. Quotes, brackets,
// dots and blanks are refused, which is why QuotedPart can wrap a part without escaping anything.
// Letters of any script pass, as long as each fits one UTF-16 unit.
bool IsPlainIdentifier(QStringView part)
{
    if (part.isEmpty() || part.size() > kMaxIdentifierLength) return false;
    const QChar first = part.front();
    if (!first.isLetter() && first != QLatin1Char('_')) return false;
    for (const QChar c : part) {
        if (c.isLetterOrNumber()) {
            if (c.isNumber() && !c.isDigit()) return false;  // no superscripts, fractions
            continue;
        }
        if (c != QLatin1Char('_') && c != QLatin1Char('$') && c != QLatin1Char('#')) return false;
    }
    return true;
}

// Firebird and Oracle store names written without quotes in capitals and match quoted ones
// exactly, so for them the part is put in capitals first: cards becomes "CARDS". Elsewhere it
// keeps its case.
QString QuotedPart(QStringView part, int serverKind)
{
    // Every statement made quotes its names: one allocation each.
    QString r;
    r.reserve(part.size() + 2);
    switch (serverKind) {
    case skInterBase:
    case skOracle: {
        // An ASCII name is put in capitals as it is copied (only its Latin small letters change).
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x80; }))
            return r.append(QLatin1Char('"')).append(part.toString().toUpper()).append(QLatin1Char('"'));
        // The length is known here because ASCII capitals replace letters one for one. Other text
        // goes through toUpper above, where a letter can grow, as ß becomes SS.
        r.resize(part.size() + 2);
        QChar* out = r.data();
        *out++ = QLatin1Char('"');
        for (const QChar c : part) *out++ = c >= u'a' && c <= u'z' ? QChar(char16_t(c.unicode() - (u'a' - u'A'))) : c;
        *out = QLatin1Char('"');
        return r;
    }
    case skMSSQL:
    case skSybase: return r.append(QLatin1Char('[')).append(part).append(QLatin1Char(']'));
    default: return r.append(QLatin1Char('"')).append(part).append(QLatin1Char('"'));
    }
}

}  // namespace

bool IsSqlIdentifier(const QString& name, bool allowOwner)
{
    // Only the first dot splits the name. In A.B.C the rest is B.C, which is refused for its own
    // dot, and .T fails on the empty owner.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) return IsPlainIdentifier(name);
    if (!allowOwner) return false;
    const QStringView owner = QStringView(name).left(dot);
    const QStringView rest = QStringView(name).mid(dot + 1);
    return IsPlainIdentifier(owner) && IsPlainIdentifier(rest);
}

void CheckSqlIdentifier(const QString& name, bool allowOwner)
{
    if (IsSqlIdentifier(name, allowOwner)) return;
    throw EDatabaseError(
        DbMessage(allowOwner ? DbText::BadQualifiedIdentifier : DbText::BadIdentifier).arg(name));
}

QString SqlIdentifier(const QString& name, int serverKind, bool allowOwner)
{
    CheckSqlIdentifier(name, allowOwner);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) return QuotedPart(name, serverKind);
    // Each part gets its own quotes: dbo.cards becomes [dbo].[cards] on SQL Server, since quotes
    // around the whole would make it a single name holding a dot.
    return QuotedPart(QStringView(name).left(dot), serverKind) + QLatin1Char('.') +
           QuotedPart(QStringView(name).mid(dot + 1), serverKind);
}

// Names the one table a CREATE, DROP, RECREATE or ALTER TABLE or a CREATE INDEX works on, in
// capitals: "create unique index IX on cards (ID)" gives CARDS. Empty means no single table could
// be read from the text, as for DROP INDEX or a name with an owner, where the dot stops the match.
QString TableChangedAlone(const QString& sql)
{
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:(?:CREATE|DROP|RECREATE|ALTER)\\s+TABLE(?:\\s+IF(?:\\s+NOT)?\\s+EXISTS)?|"
                       "CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?INDEX\\s+\"?[A-Za-z_][A-Za-z0-9_$]*\"?\\s+ON)"
                       "\\s+\"?([A-Za-z_][A-Za-z0-9_$]*)\"?(?:\\s|\\(|;|$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rename(QStringLiteral("\\bRENAME\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = table.match(sql);
    // A statement with the word RENAME anywhere gives an empty result too, since a renaming can
    // involve a second table name.
    if (!m.hasMatch() || rename.match(sql).hasMatch()) return {};
    return m.captured(1).toUpper();
}
