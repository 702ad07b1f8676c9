/*
 * Turns template texts into SQL statements and query parameter values, calculating the formula
 * marks in them with the caller's evaluator. One pair of routines writes checked literals straight
 * into the statement; BuildSelectSql reads the same condition forms but moves the values into
 * named parameters. Both split a bar-separated condition into groups of four items, and share the
 * mark walker and the tests for marks, quoted texts and numbers. Results pass through
 * evaluator.Result, which the next calculation replaces, so each value is fetched right after its
 * formula is calculated.
 */
#include "commondb/template_texts.h"

#include "common/db_variant.h"
#include "common/mvalue_variant.h"
#include "common/sql_literal.h"
#include "common/text_utils.h"
#include "common/var_text.h"
#include "commondb/commondb_messages.h"
#include "commondb/sel_condition.h"
#include "commondb/sql_conditions.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/date_time.h"
#include "platform/base/sysutils.h"
#include "platform/db/param.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"

namespace {

const QString kBar = QStringLiteral("\u00A6");
const QString kOrderBy = QStringLiteral("ORDER BY");

bool IsFormulaMark(const QString& value) { return value.startsWith(u"<{") && value.endsWith(u"}>") && value.size() >= 4; }

TMValue CalcMark(const QString& mark, TEvaluate& evaluator)
{
    // Drops the two characters at each end: "<{1+2}>" has 7, so mid(2, 3) gives "1+2".
    evaluator.SetText(mark.mid(2, mark.size() - 4));
    evaluator.Calc();
    return evaluator.Result.GetValue();
}

bool IsNumberText(const QString& text)
{
    double number = 0;
    return TryStrToFloat(Trim(text), number);
}

// 'text' with every inner apostrophe doubled.
bool IsQuotedLiteral(const QString& value)
{
    // The length test refuses a lone apostrophe, which would otherwise count as both the opening
    // and the closing quote.
    if (value.size() < 2 || !value.startsWith(u'\'') || !value.endsWith(u'\'')) return false;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'\'') continue;
        // An inner apostrophe must have a second one right after it, and the pair is then skipped
        // together: 'a''b' passes, while 'a'b' is refused because b follows the apostrophe.
        if (i + 1 >= inner.size() || inner[i + 1] != u'\'') return false;
        ++i;
    }
    return true;
}

[[noreturn]] void BadItem(const QString& item)
{
    throw Exception(CommonDbMessage(CommonDbText::BadConditionItem) + item + CommonDbMessage(CommonDbText::Apostrophe));
}

QString CheckedConnective(const QString& item)
{
    const QString word = item.trimmed().toUpper();
    if (word != u"AND" && word != u"OR") BadItem(item);
    return item.trimmed();
}

QString CheckedOperator(const QString& item)
{
    static const QStringList kOperators = {"=", "<>", "<", ">", "<=", ">=", "LIKE", "IS", "IS NOT"};
    // Inner runs of spaces shrink to one before the lookup, so "is   not" is accepted and returned
    // as "IS NOT".
    const QString op = item.simplified().toUpper();
    if (!kOperators.contains(op)) BadItem(item);
    return op;
}

QString CheckedValue(const QString& item, TEvaluate& evaluator, int serverKind)
{
    // The forms are tried in turn, and text that fits none of them raises, so nothing unrecognised
    // reaches the statement. Quoted text goes in unchanged, its inner apostrophes being doubled
    // already.
    const QString value = item.trimmed();
    if (IsFormulaMark(value)) return FmtSQL(CalcMark(value, evaluator), true, serverKind);
    if (IsQuotedLiteral(value)) return value;
    if (value.compare(u"NULL", Qt::CaseInsensitive) == 0) return QStringLiteral("NULL");
    if (IsNumberText(value)) return SqlNumberLiteral(value);
    BadItem(item);
}

QString TableIdentifier(const TTblInfo& description)
{
    return SqlIdentifier(description.PhysicalName, description.EffectiveServerKind(), true);
}

}  // namespace

QString ReplaceFormulaMarks(const QString& source, TEvaluate& evaluator, const TFormulaMarkReplacer& replace)
{
    QString text = source;
    qsizetype from = 0;
    for (;;) {
        const qsizetype literal = text.indexOf(u"<{", from);
        const qsizetype plain = text.indexOf(u"<[", from);
        if (literal < 0 && plain < 0) break;
        // The mark that opens first is taken, whichever kind it is; its closing pair must be of
        // the same kind.
        const bool isLiteral = plain < 0 || (literal >= 0 && literal < plain);
        const qsizetype open = isLiteral ? literal : plain;
        const qsizetype close = text.indexOf(isLiteral ? u"}>" : u"]>", open + 2);
        // The walk stops altogether, so complete marks after an unclosed one also stay as text: in
        // "<[a <{1}>" nothing is replaced.
        if (close < 0) break;
        evaluator.CalcText(text.mid(open + 2, close - open - 2));
        const QString replacement = replace(isLiteral, evaluator.Result.GetValue());
        text.replace(open, close + 2 - open, replacement);
        // Continuing behind the replacement keeps marks inside a calculated value from being
        // calculated in turn. With "a=<{1+2}> b", open is 2 and close is 7; seven characters give
        // way to "3", the text becomes "a=3 b" and the search resumes at 3.
        from = open + replacement.size();
    }
    return text;
}

QString SubstFormulas(const QString& source, TEvaluate& evaluator, int serverKind)
{
    return ReplaceFormulaMarks(source, evaluator, [serverKind](bool isLiteral, const TMValue& result) {
        if (isLiteral) return FmtSQL(result, true, serverKind);
        // Spliced as it stands: only what cannot change the statement passes.
        QString replacement = result.AsText();
        if (!IsSqlIdentifier(replacement) && !IsNumberText(replacement))
            throw Exception(CommonDbMessage(CommonDbText::BadPlainValue) + replacement +
                            CommonDbMessage(CommonDbText::NotNumberOrName));
        return replacement;
    });
}

QString BuildSelectText(const QString& condition, const TTblInfo& description, TEvaluate& evaluator)
{
    const int serverKind = description.EffectiveServerKind();
    QString where;
    QString order;
    // A text that starts with neither the bar nor ";" adds no condition, and the statement selects
    // the whole table.
    if (!condition.startsWith(kBar)) {
        if (condition.startsWith(u';')) where = SubstFormulas(condition.mid(1), evaluator, serverKind);
    } else {
        QStringList items;
        SplitText(condition.mid(1), items, kBar);
        // A blank second item means there is no condition at all, and any sort names after it are
        // ignored too.
        if (items.size() >= 2 && !IsBlankText(items[1])) {
            qsizetype i = 0;
            // With sorting alone the blank connective slot comes first, as in "", "ORDER BY", "A".
            // Starting at 1 makes the loop below end at once and the sort names begin at 2.
            if (IsBlankText(items[0]) && items[1].trimmed() == kOrderBy) i = 1;
            while (i < items.size() && items[i].trimmed() != kOrderBy) {
                // A group takes four items, i to i + 3. For "", "A", "=", "5", "AND", "B", "<",
                // "7" the groups start at 0 and 4, and i ends at 8.
                if (i + 3 >= items.size())
                    throw Exception(CommonDbMessage(CommonDbText::IncompleteCondition) + condition +
                                    CommonDbMessage(CommonDbText::Apostrophe));
                // The first group's connective slot is skipped without being checked, as there is
                // nothing before it to join.
                if (i > 0) where += u' ' + CheckedConnective(items[i]) + u' ';
                where += FieldNameByAlias(description, items[i + 1].trimmed()) + u' ' + CheckedOperator(items[i + 2]) +
                         u' ' + CheckedValue(items[i + 3], evaluator, serverKind);
                i += 4;
            }
            // When no "ORDER BY" was met, i equals the item count and this loop does not run.
            for (qsizetype j = i + 1; j < items.size(); ++j) {
                if (IsBlankText(items[j])) continue;
                order += (order.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) +
                         FieldNameByAlias(description, items[j].trimmed());
            }
        }
    }
    QString sql = QStringLiteral("Select * From ") + TableIdentifier(description);
    if (!IsBlankText(where)) sql += QStringLiteral(" Where ") + where;
    return sql + order;
}

namespace {

[[noreturn]] void BadSelect(const QString& condition)
{
    throw Exception(CommonDbMessage(CommonDbText::BadSelectCondition) + condition);
}

// A quoted literal's text: the quotes dropped, doubled inner quotes made single.
QString Unquoted(const QString& value) { return value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")); }

// True when the text holds ";" outside its quoted literals.
bool HasStatementEnd(const QString& text)
{
    // A doubled quote needs no case of its own: it closes the literal and the next character
    // reopens it, so the ";" in 'a'';b' still counts as quoted. The other kind of quote inside a
    // literal is plain text.
    bool quoted = false;
    QChar quote;
    for (const QChar c : text) {
        if (quoted) {
            if (c == quote) quoted = false;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == u';') {
            return true;
        }
    }
    return false;
}

}  // namespace

TFilterSql BuildSelectSql(const QString& condition, const TTblInfo& description, TEvaluate& evaluator)
{
    TFilterSql out;
    QString where;
    QString order;
    const auto bind = [&out](const Variant& value) {
        // The number comes from the list size before the append, so the first value is GRD1. The
        // parameters stay in statement order because values are bound as the text is built from
        // left to right.
        const QString name = QStringLiteral("GRD%1").arg(out.params.size() + 1);
        out.params.append({name, value});
        return u':' + name;
    };
    const auto fieldName = [&](const QString& alias) {
        // An unknown alias raises here with the whole condition in the message; this is also why
        // the later FindField for the same alias can be used without a null test.
        if (!description.FindField(alias.trimmed())) BadSelect(condition);
        return FieldNameByAlias(description, alias.trimmed());
    };
    if (condition.startsWith(u';')) {
        const QString text = condition.mid(1);
        // Tested on the text before its marks are calculated, so an unquoted ";" inside a formula
        // is refused as well.
        if (HasStatementEnd(text)) BadSelect(condition);
        where = ReplaceFormulaMarks(text, evaluator, [&](bool isLiteral, const TMValue& result) {
            if (isLiteral) return bind(MValueToVariant(result));
            const QString plain = result.AsText().trimmed();
            // A plain mark is written into the statement instead of being bound, and here only a
            // number will do; SubstFormulas would also take a name.
            if (!IsNumberText(plain)) BadSelect(condition);
            return SqlNumberLiteral(plain);
        });
    } else if (condition.startsWith(kBar)) {
        QStringList items;
        SplitText(condition.mid(1), items, kBar);
        if (items.size() >= 2 && !IsBlankText(items[1])) {
            qsizetype i = 0;
            if (IsBlankText(items[0]) && items[1].trimmed() == kOrderBy) i = 1;
            while (i < items.size() && items[i].trimmed() != kOrderBy) {
                if (i + 3 >= items.size()) BadSelect(condition);
                // Unlike in BuildSelectText, the connective goes into the statement in upper case.
                if (i > 0) {
                    const QString word = items[i].trimmed().toUpper();
                    if (word != u"AND" && word != u"OR") BadSelect(condition);
                    where += u' ' + word + u' ';
                }
                const QString alias = items[i + 1].trimmed();
                const QString column = fieldName(alias);
                const TTblField* field = description.FindField(alias);
                static const QStringList kSigns = {"=", "<>", "<", ">", "<=", ">=", "LIKE", "IS", "IS NOT"};
                const QString sign = items[i + 2].simplified().toUpper();
                if (!kSigns.contains(sign)) BadSelect(condition);
                const QString value = items[i + 3].trimmed();
                // Only IS and IS NOT begin this way among the accepted signs. Their NULL is
                // written as a keyword and takes no parameter, so the GRD numbering does not
                // advance.
                if (sign.startsWith(u"IS")) {
                    if (value.compare(u"NULL", Qt::CaseInsensitive) != 0) BadSelect(condition);
                    where += column + u' ' + sign + QStringLiteral(" NULL");
                } else {
                    Variant bound;
                    QDate day;
                    // The order decides the type of the parameter: a date or logical field tries
                    // its own literal before the general forms. A bare True becomes a logical
                    // value for kind 3 and is refused for other kinds, while a quoted 'True' is
                    // bound as text.
                    if (IsFormulaMark(value)) bound = MValueToVariant(CalcMark(value, evaluator));
                    else if (field->Kind == 2 && ReadDateLiteral(value, day)) bound = Variant(FromQDate(day));
                    else if (field->Kind == 3 && (value.compare(u"True", Qt::CaseInsensitive) == 0 ||
                                                  value.compare(u"False", Qt::CaseInsensitive) == 0))
                        bound = Variant(value.compare(u"True", Qt::CaseInsensitive) == 0);
                    else if (IsQuotedLiteral(value)) bound = Variant(Unquoted(value));
                    else if (IsNumberText(value)) bound = Variant(StrToFloat(Trim(value)));
                    else BadSelect(condition);
                    where += column + u' ' + sign + u' ' + bind(bound);
                }
                i += 4;
            }
            // Sort names go through the same alias check as the condition fields; blank ones are
            // skipped, and the first name kept brings the ORDER BY words with it.
            for (qsizetype j = i + 1; j < items.size(); ++j) {
                if (IsBlankText(items[j])) continue;
                order += (order.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) + fieldName(items[j]);
            }
        }
    } else if (!IsBlankText(condition)) {
        // A blank condition is accepted and selects the whole table; other text must start with
        // ";" or the bar.
        BadSelect(condition);
    }
    out.condition = QStringLiteral("Select * From ") + TableIdentifier(description);
    if (!IsBlankText(where)) out.condition += QStringLiteral(" Where ") + where;
    out.condition += order;
    return out;
}

void CheckQueryParams(const QString& parameterText, TParams& params, TEvaluate& evaluator)
{
    QStringList items;
    SplitText(parameterText.mid(1), items, kBar);
    if (items.size() < 2 || IsBlankText(items[1])) return;
    // Names sit at even positions and values at odd ones: "A", "5", "B", "<{2*3}>" gives A the
    // text 5 read by its type, and B the calculated 6. Names are looked up untrimmed.
    for (qsizetype i = 0; i < items.size(); i += 2) {
        const QString& name = items[i];
        TParam* param = params.FindParam(name);
        if (!param)
            throw Exception(CommonDbMessage(CommonDbText::BadParamName) + name + CommonDbMessage(CommonDbText::InQuery));
        // Pairs are applied as they are read, so when the last name has no value the parameters
        // before it have already been set.
        if (i + 1 >= items.size())
            throw Exception(CommonDbMessage(CommonDbText::ParamWithoutValue) + name + CommonDbMessage(CommonDbText::InQuery));
        const QString& text = items[i + 1];
        TMValue value;
        if (IsFormulaMark(text)) {
            value = CalcMark(text, evaluator);
        } else {
            TValueType type = FieldTypeToValueType(param->DataType);
            // A parameter whose type the statement does not tell takes the text as it is.
            if (type == vtOther) type = vtString;
            // The type is given first because SetFromText reads the text according to the type the
            // value has by then.
            value = value.ChangeType(type);
            value.SetFromText(text, false);
        }
        param->SetAsVariant(MValueToVariant(value));
    }
}
