// The WHERE text of a condition group in the dialect of a server kind. Every value reaches
// the text through the SQL-literal functions: texts with apostrophes doubled, numbers from
// the parsed number, dates as the kind's own literal; a value that is not of its condition's
// kind raises the conversion error before anything is written.

#include "tables/cond_group.h"

#include "common/sql_literal.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/sqlite_setup.h"
#include "tables/cond_values.h"

namespace {

bool IsLocalKind(int serverKind) { return serverKind == skLocal || serverKind == 1 || serverKind == 2; }

QString TextExpression(int serverKind, const QString& field)
{
    if (serverKind == skMSSQL || serverKind == skOracle)
        return QStringLiteral("UPPER(RTRIM(LTRIM(") + field + QStringLiteral(")))");
    return QStringLiteral("UPPER(TRIM(") + field + QStringLiteral("))");
}

// The field's text as the order operators compare it, and the value it is compared with. The
// order is the one fetched records are matched in (CompareNoCase): the texts case-folded and
// compared by their characters. SQLite has it as the connection's collation; Firebird compares
// the lower-cased texts in the binary order of their characters, which is the same order.
QString OrderExpression(int serverKind, const QString& field)
{
    if (IsLocalKind(serverKind))
        return QStringLiteral("TRIM(") + field + QStringLiteral(") COLLATE ") + QLatin1String(kSqliteNoCaseCollation);
    if (serverKind == skInterBase) return QStringLiteral("LOWER(TRIM(") + field + QStringLiteral("))");
    return TextExpression(serverKind, field);
}

QString OrderValue(int serverKind, const QString& value)
{
    if (IsLocalKind(serverKind)) return value;
    if (serverKind == skInterBase) return value.toLower();
    return value.toUpper();
}

// The comparison sign of the operators shared by every kind.
const char16_t* Sign(quint8 op)
{
    switch (op) {
    case coEqual: return u"=";
    case coNotEqual: return u"<>";
    case coGreater: return u">";
    case coLess: return u"<";
    case coGreaterEq: return u">=";
    case coLessEq: return u"<=";
    default: return nullptr;
    }
}

// A LIKE pattern: wildcards of the value escaped, the ESCAPE clause only when one was.
QString Like(const QString& expr, const QString& head, const QString& value, const QString& tail)
{
    bool escaped = false;
    QString sql = expr + QStringLiteral(" LIKE ") + SqlTextLiteral(head + SqlLikeEscape(value, &escaped) + tail);
    if (escaped) sql += QStringLiteral(" ESCAPE '\\'");
    return sql;
}

struct Literals {
    QString L1, L2;  // value 1 and value 2 as literals of the condition's kind
};

// A text comparison of the field F (E its text expression).
QString TextComparison(const TCondItem& item, int serverKind, const QString& f)
{
    const bool local = IsLocalKind(serverKind);
    const QString e = TextExpression(serverKind, f);
    const QString t1 = CondValueText(item.Value1);
    // SQLite compares without blank padding, so the empty value stays empty there; the
    // servers pad, and a blank stands for it as the original wrote it.
    QString v = TrimBlanks(t1);
    if (v.isEmpty() && !local) v = QStringLiteral(" ");
    switch (item.Op) {
    case coLiteral:
        if (local) return QStringLiteral("RTRIM(") + f + QStringLiteral(")=") + SqlTextLiteral(TrimRightBlanks(t1));
        return f + u'=' + SqlTextLiteral(t1);
    case coContains:
        // Fetched records look for the value in the untrimmed text; so does SQL when blanks at
        // the value's ends make the trimming matter.
        return Like(TrimBlanks(t1) == t1 ? e : QStringLiteral("UPPER(") + f + u')', QStringLiteral("%"),
                    t1.toUpper(), QStringLiteral("%"));
    case coStartsWith: return SqlLikePrefix(e, TrimBlanks(t1).toUpper());
    case coEndsWith: return Like(e, QStringLiteral("%"), TrimBlanks(t1).toUpper(), {});
    case coEqual:
    case coNotEqual: return e + QString::fromUtf16(Sign(item.Op)) + SqlTextLiteral(v.toUpper());
    default: break;
    }
    const QString o = OrderExpression(serverKind, f);
    const QString a = SqlTextLiteral(OrderValue(serverKind, v));
    const QString b = SqlTextLiteral(OrderValue(serverKind, TrimBlanks(CondValueText(item.Value2))));
    if (item.Op != coRange) return o + QString::fromUtf16(Sign(item.Op)) + a;
    if (item.Value2.IsNull()) return o + QStringLiteral(">=") + a;
    if (item.Value1.IsNull()) return o + QStringLiteral("<=") + b;
    return o + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b;
}

// A number or date comparison with the literals made beforehand.
QString ValueComparison(const TCondItem& item, const Literals& lit, const QString& f)
{
    if (item.Op == coRange) {
        if (item.Value2.IsNull()) return f + QStringLiteral(">=") + lit.L1;
        if (item.Value1.IsNull()) return f + QStringLiteral("<=") + lit.L2;
        return f + QStringLiteral(" BETWEEN ") + lit.L1 + QStringLiteral(" AND ") + lit.L2;
    }
    // A date compared with no date: stored schemes can hold one; fetched records order the
    // null date below every date.
    if (item.Kind == cvkDate && item.Value1.IsNull()) {
        switch (item.Op) {
        case coEqual:
        case coLessEq: return f + QStringLiteral(" IS NULL");
        case coNotEqual:
        case coGreater: return f + QStringLiteral(" IS NOT NULL");
        case coLess: return QStringLiteral("1=0");
        default: return QStringLiteral("1=1");
        }
    }
    return f + QString::fromUtf16(Sign(item.Op)) + lit.L1;
}

bool HasSqlForm(const TCondItem& item)
{
    if (!item.Active() || item.FieldCount == 0) return false;
    if (item.Kind == cvkText) return item.Op != coInString && item.Op != coSimilar && item.Op <= coRange;
    // A number or date range without bounds holds for every record.
    if (item.Op == coRange) return !item.Value1.IsNull() || !item.Value2.IsNull();
    return Sign(item.Op) != nullptr;
}

}  // namespace

void TCondGroup::BuildWhere(int serverKind, const QString& tableAlias, QString& text) const
{
    QString alias = tableAlias;
    if (!alias.isEmpty()) {
        if (alias.endsWith(u'.')) alias.chop(1);
        CheckSqlIdentifier(alias, true);
        alias += u'.';
    }
    QString result;
    for (const auto& holder : items_) {
        const TCondItem& item = *holder;
        if (!HasSqlForm(item)) continue;
        Literals lit;
        if (item.Kind == cvkNumber) {
            lit.L1 = SqlNumberLiteral(CondValueText(item.Value1).isEmpty() ? QStringLiteral("0") : CondValueText(item.Value1));
            if (!item.Value2.IsNull()) lit.L2 = SqlNumberLiteral(CondValueText(item.Value2));
        } else if (item.Kind == cvkDate) {
            if (!item.Value1.IsNull()) lit.L1 = SqlKindDateLiteral(CondValueDate(item.Value1), serverKind, true);
            if (!item.Value2.IsNull()) lit.L2 = SqlKindDateLiteral(CondValueDate(item.Value2), serverKind, true);
        }
        const bool orNull = item.MatchesEmpty();
        QString parts;
        for (int i = 0; i < item.FieldCount; ++i) {
            const TField* field = item.BoundFields[size_t(i)];
            if (!field) continue;
            CheckSqlIdentifier(field->FieldName());
            const QString f = alias + field->FieldName();
            const QString cmp =
                item.Kind == cvkText ? TextComparison(item, serverKind, f) : ValueComparison(item, lit, f);
            if (!parts.isEmpty()) parts += QStringLiteral(" OR ");
            parts += u'(' + cmp;
            if (orNull) parts += QStringLiteral(" OR ") + f + QStringLiteral(" IS NULL");
            parts += u')';
        }
        if (parts.isEmpty()) continue;
        if (!result.isEmpty()) result += QStringLiteral("AND");
        result += u'(' + parts + u')';
    }
    text = result;
}
