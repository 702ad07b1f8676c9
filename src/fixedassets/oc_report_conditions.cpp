// Conditions of the fixed-asset reports over the trees of OC_GROUP and OTDEL.

#include "fixedassets/oc_report_conditions.h"

#include "common/mvalue.h"
#include "common/sql_literal.h"
#include "common/var_text.h"
#include "fixedassets/oc_group_walk.h"
#include "fixedassets/oc_report_texts.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
QString L(const char* text) { return QString::fromLatin1(text); }

// Terms of one OR chain at most: servers read a chain as nested ORs and limit how deep an
// expression goes (SQLite at 1000), so a wider level is walked in slices and a longer
// condition is written as parenthesised runs of this many codes (two terms each with a
// second field, still within that limit).
constexpr size_t kTermsPerStatement = 400;

QString Prefix(const QString& alias) { return IsBlankText(alias) ? QString() : alias + u'.'; }

// The whole number the text gives, written by its value; anything else is refused.
QString WholeNumber(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qlonglong n = t.toLongLong(&ok);
    if (ok) return QString::number(n);
    // A number column may answer a whole number with decimals ("15.0").
    const double d = t.toDouble(&ok);
    if (!ok || d != std::floor(d) || std::fabs(d) > 1e15) throw Exception(QString::fromUtf16(OCReportText::BadCode) + text);
    return QString::number(qlonglong(d));
}

// The hierarchy table as its description gives it: table, code and parent columns.
struct TTreeTable {
    explicit TTreeTable(const QString& alias)
    {
        GetTblMan()->ReadTblInfo(alias, Info);
        const int kind = Info.EffectiveServerKind();
        Table = SqlIdentifier(Info.PhysicalName, kind, true);
        Code = SqlIdentifier(Info.FieldNameByAlias(L("COD")), kind);
        Parent = SqlIdentifier(Info.FieldNameByAlias(L("SUBCOD")), kind);
    }
    TTblInfo Info;
    QString Table, Code, Parent;
};

// The codes below the level's codes, by one statement per slice of the level; `literal`
// writes a code as the statement's literal.
std::vector<QString> ChildCodes(const TTreeTable& t, const std::vector<QString>& level,
                                const std::function<QString(const QString&)>& literal)
{
    std::vector<QString> children;
    for (size_t from = 0; from < level.size(); from += kTermsPerStatement) {
        QStringList terms;
        for (size_t i = from; i < std::min(level.size(), from + kTermsPerStatement); ++i)
            terms << t.Parent + u'=' + literal(level[i]);
        TQuery q;
        q.DatabaseName = t.Info.Database;
        q.SQL << L("SELECT ") + t.Code + L(" FROM ") + t.Table << L("WHERE ") + terms.join(L(" OR "));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TField& f = q.Fields()[0];
            if (!f.IsNull()) children.push_back(f.AsString().trimmed());
        }
        q.Close();
    }
    return children;
}

// "(" + the terms of every code joined by " OR " + ")"; a longer list in runs.
QString Joined(const std::vector<QString>& codes, const std::function<QString(const QString&)>& terms)
{
    QStringList runs;
    for (size_t from = 0; from < codes.size(); from += kTermsPerStatement) {
        QStringList parts;
        for (size_t i = from; i < std::min(codes.size(), from + kTermsPerStatement); ++i) parts << terms(codes[i]);
        runs << parts.join(L(" OR "));
    }
    if (runs.size() == 1) return u'(' + runs.front() + u')';
    return L("((") + runs.join(L(") OR (")) + L("))");
}
}  // namespace

QString OCGroupCondition(int groupCode, const QString& alias, bool withSubgroups, const QString& field)
{
    const TTreeTable t(L("OC_GROUP"));
    const QString p = Prefix(alias);
    std::vector<QString> codes{QString::number(groupCode)};
    if (withSubgroups)
        codes = WalkCodeTree(codes.front(), [&t](const std::vector<QString>& level) {
            std::vector<QString> children = ChildCodes(t, level, WholeNumber);
            for (QString& c : children) c = WholeNumber(c);
            return children;
        });
    return Joined(codes, [&](const QString& c) { return p + field + u'=' + c; });
}

QString OCOtdelCondition(const QString& code, const QString& alias, bool withSubordinates, const QString& field,
                         const QString& secondField)
{
    const TTreeTable t(L("OTDEL"));
    const int kind = t.Info.EffectiveServerKind();
    const auto literal = [kind](const QString& c) { return FmtSQL(TMValue(c), true, kind); };
    std::vector<QString> codes{code};
    if (withSubordinates)
        codes = WalkCodeTree(code, [&](const std::vector<QString>& level) { return ChildCodes(t, level, literal); });
    const QString p = Prefix(alias);
    const bool second = !IsBlankText(secondField);
    return Joined(codes, [&](const QString& c) {
        const QString v = literal(c);
        return p + field + u'=' + v + (second ? L(" OR ") + secondField + u'=' + v : QString());
    });
}

QString OCMolCondition(const QString& number, const QString& alias, const QString& field, const QString& secondField)
{
    const QString v = FmtSQL(TMValue(number), true, 0);
    QString text = u'(' + Prefix(alias) + field + u'=' + v;
    if (!IsBlankText(secondField)) text += L(" OR ") + secondField + u'=' + v;
    return text + u')';
}

QString OCValueCondition(const QString& value, const QString& alias, const QString& field)
{
    return u'(' + Prefix(alias) + field + u'=' + WholeNumber(value) + u')';
}

namespace {

void CheckConditionNames(const QString& alias, const QString& field, const QString& secondField = {})
{
    if (!IsBlankText(alias)) CheckSqlIdentifier(alias.trimmed());
    CheckSqlIdentifier(field);
    if (!IsBlankText(secondField)) CheckSqlIdentifier(secondField);
}

}  // namespace

TSqlCondition OCGroupMacroCondition(int groupCode, const QString& alias, bool withSubgroups, const QString& field)
{
    CheckConditionNames(alias, field);
    return TSqlCondition(OCGroupCondition(groupCode, alias, withSubgroups, field));
}

TSqlCondition OCOtdelMacroCondition(const QString& code, const QString& alias, bool withSubordinates,
                                    const QString& field, const QString& secondField)
{
    CheckConditionNames(alias, field, secondField);
    return TSqlCondition(OCOtdelCondition(code, alias, withSubordinates, field, secondField));
}

TSqlCondition OCMolMacroCondition(const QString& number, const QString& alias, const QString& field,
                                  const QString& secondField)
{
    CheckConditionNames(alias, field, secondField);
    return TSqlCondition(OCMolCondition(number, alias, field, secondField));
}

TSqlCondition OCValueMacroCondition(const QString& value, const QString& alias, const QString& field)
{
    CheckConditionNames(alias, field);
    return TSqlCondition(OCValueCondition(value, alias, field));
}
