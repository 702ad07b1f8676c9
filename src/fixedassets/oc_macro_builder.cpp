/*
 * Builds the SQL fragments that the fixed-asset reports put into their query macros. Conditions
 * start as TSqlCondition values, made here from fixed texts or from a checked field, operator and
 * typed value, and the joining methods then add the AND, the neutral 1=1 or a blank that the query
 * text needs at that place. Names of tables and fields pass through CheckIdentifier before they
 * are joined, and a refusal is raised as an Exception that starts with one common text. The class
 * holds no state, so the order of calls matters only in that a condition must exist before it is
 * joined.
 */
#include "fixedassets/oc_macro_builder.h"

#include "common/mdate.h"
#include "common/month_texts.h"
#include "common/mvalue.h"
#include "common/sql_literal.h"
#include "common/text_utils.h"
#include "fixedassets/oc_report_info.h"
#include "fixedassets/oc_svod_texts.h"
#include "platform/base/exception.h"

#include <QRegularExpression>

namespace {

const QString kAnd = QStringLiteral(" AND ");
const QString kAndTight = QStringLiteral("AND ");
const QString kTrue = QStringLiteral(" 1=1 ");
const QString kTwoBlanks = QStringLiteral("  ");
const QString kBlank = QStringLiteral(" ");
const QString kAmort = QStringLiteral(" AMORT ");
const QString kOrderBy = QStringLiteral("ORDER BY ");
const QString kCharged = QStringLiteral(" AMORT.SAM>0 AND AMORT.CTOIM<>AMORT.S_IZNOC ");
const QString kWorn = QStringLiteral(" (AMORT.SAM=0 OR AMORT.SAM IS NULL ) AND AMORT.CTOIM=AMORT.S_IZNOC ");

bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QString OCMacroNameRefusedText() { return QStringLiteral("Недопустимое имя в запросе отчета: "); }

TSqlCondition TOCMacroBuilder::None() { return TSqlCondition(QString()); }

TSqlCondition TOCMacroBuilder::AmortFilter(int item)
{
    // A row whose CTOIM or S_IZNOC is NULL passes neither filter, since SQL comparisons with NULL
    // are not true. A NULL in SAM counts as zero for the worn filter only.
    if (item == 2) return TSqlCondition(kCharged);
    if (item == 3) return TSqlCondition(kWorn);
    return None();
}

TSqlCondition TOCMacroBuilder::PurposeCondition(int item)
{
    if (item == 1) return TSqlCondition(QStringLiteral("( N_PROIZV=1 )"));
    // The brackets keep the OR together once " AND " is put in front; the joining methods add none
    // of their own.
    if (item == 0) return TSqlCondition(QStringLiteral("( N_PROIZV=0 OR N_PROIZV IS NULL)"));
    return None();
}

TSqlCondition TOCMacroBuilder::InUseCondition() { return TSqlCondition(QStringLiteral("NOM.DPRIH IS NOT NULL ")); }

TSqlCondition TOCMacroBuilder::Kept(const QString& conditionText) { return TSqlCondition(conditionText); }

TMacroValue TOCMacroBuilder::AndCondition(const TSqlCondition& condition)
{
    return TSqlCondition(Blank(condition.Text()) ? kBlank : kAnd + condition.Text());
}

TMacroValue TOCMacroBuilder::AndOrTrue(const TSqlCondition& condition)
{
    // A blank condition gives " AND  1=1 ", so the macro's place in the query still holds a
    // complete term.
    return TSqlCondition(kAnd + (Blank(condition.Text()) ? kTrue : condition.Text()));
}

TMacroValue TOCMacroBuilder::QuotedPeriod(const QString& period)
{
    static const QRegularExpression yyyymm(QStringLiteral("^[0-9]{6}$"));
    if (!yyyymm.match(period).hasMatch()) throw Exception(OCMacroNameRefusedText() + period);
    return TSqlCondition(u'\'' + period + u'\'');
}

TMacroValue TOCMacroBuilder::QuotedDate(const TMDate& date)
{
    if (date.IsNull()) throw Exception(OCMacroNameRefusedText() + QStringLiteral("''"));
    return TSqlCondition(u'\'' + OracleDateText(date) + u'\'');
}

TMacroValue TOCMacroBuilder::SelectionMark(bool chosen)
{
    return TSqlCondition(QString::fromUtf16(chosen ? OCSvodText::SomeChosen : OCSvodText::AllChosen));
}

TMacroValue TOCMacroBuilder::EmptyKeyPlaceholder(bool textKey)
{
    return TSqlCondition(QString::fromUtf16(textKey ? OCSvodText::TextPlaceholder : OCSvodText::GroupPlaceholder));
}

TMacroValue TOCMacroBuilder::AndConditionTight(const TSqlCondition& condition)
{
    return TSqlCondition(Blank(condition.Text()) ? kBlank : kAndTight + condition.Text());
}

TMacroValue TOCMacroBuilder::StartCondition(bool withWorkTable)
{
    return TSqlCondition(withWorkTable ? kTrue : kTwoBlanks);
}

TMacroValue TOCMacroBuilder::AllConditions(std::initializer_list<TSqlCondition> conditions)
{
    // Starting from a true term lets every condition be added the same way: a blank one and "A=1"
    // give " 1=1  AND A=1".
    QString text = kTrue;
    for (const TSqlCondition& c : conditions)
        if (!Blank(c.Text())) text += kAnd + c.Text();
    return TSqlCondition(text);
}

void TOCMacroBuilder::CheckIdentifier(const QString& name)
{
    // "OWNER.NAME" splits into two parts and passes if both are identifiers; "A.B.C" gives three
    // and is refused. Outer blanks are ignored here, so callers that join the name trim it
    // themselves.
    const QStringList parts = name.trimmed().split(u'.');
    bool ok = parts.size() <= 2;
    for (const QString& part : parts) ok = ok && IsIdentifier(part);
    if (!ok) throw Exception(OCMacroNameRefusedText() + name);
}

TMacroValue TOCMacroBuilder::WorkTableAmort(const QString& physicalName)
{
    CheckIdentifier(physicalName);
    return TSqlCondition(physicalName.trimmed() + kAmort);
}

TMacroValue TOCMacroBuilder::WorkTableName(const QString& physicalName)
{
    CheckIdentifier(physicalName);
    return TSqlCondition(physicalName.trimmed());
}

TMacroValue TOCMacroBuilder::OrderBy(TXRInfo& report, const TReportInfo& info)
{
    const QString order = ApplyReportGroups(report, info);
    if (order.isEmpty()) return TMacroValue(QString());
    // Cuts the prefix by its length, so "ORDER BY A,B" leaves "A" and "B"; this relies on the
    // order text beginning with exactly that prefix.
    const QStringList fields = order.mid(kOrderBy.size()).split(u',');
    for (const QString& f : fields) {
        CheckIdentifier(f);
        if (!info.IsQueryField(f)) throw Exception(OCMacroNameRefusedText() + f);
    }
    return TSqlCondition(kOrderBy + fields.join(u','));
}

TSqlCondition TOCMacroBuilder::Comparison(const QString& field, const QString& op, const TMValue& value, int serverKind)
{
    CheckIdentifier(field);
    // The operator is joined as it stands, so it must match one of the three exactly, without
    // blanks.
    if (op != u"=" && op != u">=" && op != u"<=") throw Exception(OCMacroNameRefusedText() + op);
    QString literal;
    switch (value.Type()) {
    case vtInteger: literal = QString::number(value.AsInteger()); break;
    case vtString:
    case vtDate:
        // An empty text or date is refused instead of being compared; a search for missing values
        // goes through IsNull.
        if (value.IsEmpty()) throw Exception(OCMacroNameRefusedText() + field);
        literal = FmtSQL(value, true, serverKind);
        break;
    default: throw Exception(OCMacroNameRefusedText() + field);
    }
    // Field COD, operator ">=" and the integer 15 give "COD>=15".
    return TSqlCondition(field.trimmed() + op + literal);
}

TSqlCondition TOCMacroBuilder::IsNull(const QString& field)
{
    CheckIdentifier(field);
    return TSqlCondition(field.trimmed() + QStringLiteral(" IS NULL "));
}

TSqlCondition TOCMacroBuilder::AndTerms(const std::vector<TSqlCondition>& terms)
{
    QString text;
    // Unlike AllConditions, this doesn't skip blank terms, so each term must hold a condition or
    // an " AND " is left with nothing after it.
    for (const TSqlCondition& t : terms) text += kAnd + t.Text();
    return TSqlCondition(text);
}

TSqlCondition TOCMacroBuilder::AllRows(const TSqlCondition& andTerms)
{
    // No separator is added: the text must be empty or begin with " AND ", as AndTerms returns it.
    return TSqlCondition(QStringLiteral("1 = 1") + andTerms.Text());
}
