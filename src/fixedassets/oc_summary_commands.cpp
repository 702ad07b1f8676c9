/*
 * Reads what the stored summary tables hold for a period, resets the shared report parameters and
 * keeps the replaceable build and print steps. Both readers go through OpenPeriodRows, which
 * resolves names from the table's description and binds the period as text.
 */
#include "fixedassets/oc_summary_commands.h"

#include "fixedassets/oc_svod_data.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// SELECT `what` FROM the table WHERE PERIOD = the period, opened.
void OpenPeriodRows(TQuery& q, const QString& tableAlias, const QString& period, const char* field)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(tableAlias, info);
    const int kind = info.EffectiveServerKind();
    // A null field selects all columns, which is enough for HasPeriodRows, as it looks only at
    // whether a row came.
    const QString what = field ? SqlIdentifier(info.FieldNameByAlias(L(field)), kind) : QStringLiteral("*");
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + SqlIdentifier(info.PhysicalName, kind, true)
          << QStringLiteral("WHERE ") + SqlIdentifier(info.FieldNameByAlias(L("PERIOD")), kind) + QStringLiteral("=:PERIOD");
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.Open();
}

}  // namespace

TOCSvodSteps& OCSvodSteps()
{
    // One shared instance with empty steps at first; InstallSvodBuildSteps fills BuildSvodOborVed.
    static TOCSvodSteps steps;
    return steps;
}

bool ReadStoredSvodUs(const QString& tableAlias, const QString& period, QString& svodUs)
{
    TQuery q;
    OpenPeriodRows(q, tableAlias, period, "SVODUS");
    // On false the caller's text keeps its old value.
    if (q.Eof()) return false;
    svodUs = q.Fields()[0].AsString();
    return true;
}

bool HasPeriodRows(const QString& tableAlias, const QString& period)
{
    TQuery q;
    OpenPeriodRows(q, tableAlias, period, nullptr);
    return !q.Eof();
}

void ResetRep1Data(int zeros)
{
    TRep1Data& data = OCRep1Data();
    // ResetRep1Data(4) gives "0000"; the period and its dates stay as they are.
    data.SvodUs = QString(zeros, u'0');
    data.GroupCod = 0;
    data.GroupWithSub = false;
    data.OtdelWithSub = false;
    data.OtdelCod.clear();
    data.MolCod.clear();
    data.SortBy = 0;
    data.ObjectScope = 0;
}
