/*
 * Turns conditions on described fields into SQL text and runs the statements through TQuery. Every
 * CountRecords overload ends in the one that takes a description and a list; it gets its text from
 * BuildWhereByConds and its number from FirstCount, which SelectCount also uses for a ready
 * condition text. Aliases become physical names and values become literals for the table's server
 * kind. ExecQueryList keeps its row counts in one vector shared by all its callers.
 */
#include "commondb/sql_conditions.h"

#include "common/config_params.h"
#include "common/sql_literal.h"
#include "common/var_text.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

namespace {

QString TableIdentifier(const TTblInfo& description)
{
    return SqlIdentifier(description.PhysicalName, description.EffectiveServerKind(), true);
}

// The first column of the statement's single row as an integer, 0 for NULL.
qint32 FirstCount(const TTblInfo& description, const QStringList& sql)
{
    // Count(*) without GROUP BY gives one row even over an empty table, so the field is read
    // without a test for the end of the data.
    TQuery q;
    q.DatabaseName = description.Database;
    q.SQL = sql;
    q.Open();
    TField& count = q.Fields()[0];
    return count.IsNull() ? 0 : count.AsInteger();
}

// ExecQueryList hands out a reference to this vector, so a caller that needs the counts after
// another call has to copy them.
std::vector<qint32> g_rowCounts;

}  // namespace

const TTblInfo& DescriptionOf(const TXTable& table) { return table.TblInfo(); }

QString FieldNameByAlias(const TTblInfo& description, const QString& alias)
{
    return description.FieldNameByAlias(alias);
}

QString FieldNameByAlias(const TXTable& table, const QString& alias)
{
    return FieldNameByAlias(table.TblInfo(), alias);
}

// An empty list gives an empty text, which CountRecords relies on to leave out WHERE. Oper is
// written between name and literal without blanks, so an operator that is a word must bring its
// own.
QString BuildWhereByConds(const TTblInfo& description, const TTList<TFSCond>& conditions)
{
    const int kind = description.EffectiveServerKind();
    QString text;
    for (int i = 0; i < conditions.Count(); ++i) {
        const TFSCond& c = *conditions[i];
        const QString field = FieldNameByAlias(description, c.Alias);
        const TValueType type = c.Value.Type();
        const bool isEqual = c.Oper == u"=";
        const bool emptyNumber = (type == vtNumber || type == vtInteger) && c.Value.IsBlank();
        const bool emptyText = type == vtString && c.Value.AsString().isEmpty();
        const QString joint = IsBlankText(text) ? QString() : QStringLiteral(" AND ");
        if (isEqual && (emptyNumber || emptyText)) {
            // AND binds tighter than OR: without the brackets, A=1 AND B='' OR B IS NULL would
            // take every row with a NULL B, whatever A holds.
            text += joint + u'(' + field + u'=' + FmtSQL(c.Value, true, kind) + QStringLiteral(" OR ") + field +
                    QStringLiteral(" IS NULL)");
        } else if (isEqual && type == vtDate && c.Value.IsBlank()) {
            // In SQL a comparison with NULL is never true, so a blank date has to be asked for
            // with IS NULL.
            text += joint + field + QStringLiteral(" IS NULL");
        } else {
            text += joint + field + c.Oper + FmtSQL(c.Value, true, kind);
        }
    }
    return text;
}

qint32 CountRecords(const TTblInfo& description, const TTList<TFSCond>& conditions)
{
    const QString where = BuildWhereByConds(description, conditions);
    QStringList sql{QStringLiteral("Select Count(*) From ") + TableIdentifier(description)};
    // A WHERE with nothing after it is refused by every server: no conditions count all rows.
    if (!IsBlankText(where)) sql << QStringLiteral(" Where ") + where;
    return FirstCount(description, sql);
}

qint32 CountRecords(const TTblInfo& description, const QString& alias, const TMValue& value, const QString& oper)
{
    TTList<TFSCond> list(true);
    // The list owns this condition, unlike the lists of the template overloads, which point at the
    // caller's.
    list.Add(new TFSCond(alias, value, oper));
    return CountRecords(description, list);
}

qint32 CountRecords(const TXTable& table, const TTList<TFSCond>& conditions)
{
    return CountRecords(table.TblInfo(), conditions);
}

qint32 CountRecords(const TXTable& table, const QString& alias, const TMValue& value, const QString& oper)
{
    return CountRecords(table.TblInfo(), alias, value, oper);
}

qint32 SelectCount(const QString& condition, const TTblInfo& description)
{
    TWaitCursor wait;
    return FirstCount(description, {QStringLiteral("Select Count(*) From ") + TableIdentifier(description) +
                                    QStringLiteral(" Where ") + condition});
}

const std::vector<qint32>& ExecQueryList(const QStringList& texts, int lastIndex, const QString& databaseName)
{
    // With two texts and lastIndex 3 the result holds two counts and two zeros; lastIndex -1 gives
    // an empty result and runs nothing.
    g_rowCounts.assign(static_cast<size_t>(std::max(lastIndex + 1, 0)), 0);
    TWaitCursor wait;
    TQuery q;
    q.DatabaseName = databaseName;
    for (int i = 0; i <= lastIndex && i < texts.size(); ++i) {
        q.SQL = QStringList{texts[i]};
        q.ExecSQL();
        g_rowCounts[static_cast<size_t>(i)] = q.RowsAffected();
        q.Close();
        q.SQL.clear();
    }
    return g_rowCounts;
}

QString FindOtherUsersRecord(const TTblInfo& description, const QString& condition)
{
    const TTblField* user = description.FindField(QStringLiteral("USR"));
    if (!user) return {};
    if (!ReadBooleanParam(QString::fromUtf16(CfgAutor::Code)).value_or(false)) return {};
    const QString login = GetTblServices().LogonUserName();
    if (CurrentUserKind() == ukAdministrator || IsBlankText(login)) return {};

    const int kind = description.EffectiveServerKind();
    const QString u = user->FieldName;
    const bool withCondition = !IsBlankText(condition);
    QString sql = QStringLiteral("Select Count(*),Min(") + u + QStringLiteral(") From ") + TableIdentifier(description) +
                  QStringLiteral(" Where ");
    // Both parts get brackets, so an OR inside the caller's condition cannot bypass the tests on
    // the user column.
    if (withCondition) sql += u'(' + condition + QStringLiteral(") AND (");
    sql += u + QStringLiteral("<>") + FmtSQL(TMValue(login), true, kind) + QStringLiteral(" AND ") + u +
           QStringLiteral(" IS NOT NULL AND ") + u + QStringLiteral("<>'' AND ") + u + QStringLiteral("<>") +
           FmtSQL(TMValue(QString(std::max(user->Length, 0), u' ')), true, kind);
    // SQLite compares texts without padding them with blanks: a name of blanks is excluded
    // by its trimmed form.
    if (kind == skLocal) sql += QStringLiteral(" AND TRIM(") + u + QStringLiteral(")<>''");
    if (withCondition) sql += u')';

    TQuery q;
    q.DatabaseName = description.Database;
    q.SQL = QStringList{sql};
    q.Open();
    // Min over no rows is NULL, so the name is read only when the count shows that there is one.
    if (q.Fields()[0].AsInteger() > 0) return q.Fields()[1].AsString();
    return {};
}
