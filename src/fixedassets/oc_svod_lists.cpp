/*
 * Prepares the rows of OC_SVVED that a statement is built on, and the list of cards to go through.
 * Each list builder reads keys and names from a source table into memory, inserts one row per key,
 * zeroes the totals and collects the department codes. The period, the selection and the parameter
 * text come from the shared record and must be set beforehand. The old rows have to be deleted
 * before a list is filled, or they would stand beside the new ones. The card list stays open on
 * its query, while the other steps close the query they are given, so it needs a query of its own
 * while it is being read.
 */
#include "fixedassets/oc_svod_lists.h"

#include "common/app_exception.h"
#include "common/wait_window.h"
#include "commondb/id_service.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_svod_texts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// Names of a described table as its server kind writes them.
struct TNames {
    // Keeps a reference to the description, not a copy, so the TTblInfo must outlive this object.
    explicit TNames(const TTblInfo& info) : Info(info), Kind(info.EffectiveServerKind()) {}
    QString Table() const { return SqlIdentifier(Info.PhysicalName, Kind, true); }
    QString Col(const char* alias) const { return SqlIdentifier(Info.FieldNameByAlias(L(alias)), Kind); }
    const TTblInfo& Info;
    int Kind;
};

// The fourteen totals, in the order of the statement's columns.
constexpr const char* kTotals[] = {"KOLVO",   "CTOIM",   "S_IZNOC", "P_KOLVO", "P_CTOIM", "P_IZNOC", "V_KOLVO",
                                   "V_CTOIM", "V_IZNOC", "E_KOLVO", "E_CTOIM", "E_IZNOC", "AMORT",   "AMORT_YEAR"};

using TListRows = std::vector<std::pair<QVariant, QVariant>>;

// The key and the name of every row of the statement `select` on the database.
TListRows ReadListRows(const QString& database, const QStringList& select, const QString& bindName = {},
                       const QString& bindValue = {})
{
    TQuery q;
    q.DatabaseName = database;
    q.SQL = select;
    if (!bindName.isEmpty()) q.ParamByName(bindName).SetAsString(bindValue);
    q.Open();
    TListRows rows;
    for (q.First(); !q.Eof(); q.Next()) rows.emplace_back(q.Fields()[0].Value(), q.Fields()[1].Value());
    q.Close();
    return rows;
}

// Inserts one statement row per list row: the key into `keyAlias`, the name into GR_NAME,
// the period and the parameter text, each bound; a numbered table takes identifiers from the
// identifier service, so two users filling their periods at once never share one.
void InsertListRows(TQuery& query, const TTblInfo& svved, const char* keyAlias, const TListRows& rows)
{
    // With no rows the query is left untouched and no identifiers are requested.
    if (rows.empty()) return;
    const TRep1Data& data = OCRep1Data();
    const TNames s(svved);
    // The ID field is optional: without it in the description the insert names no identifier
    // column.
    const TTblField* id = svved.FindField(L("ID"));
    QString columns = s.Col(keyAlias) + L(", ") + s.Col("GR_NAME") + L(", ") + s.Col("PERIOD") + L(", ") + s.Col("SVODUS");
    QString values = L(":KEY, :GR_NAME, :PERIOD, :SVODUS");
    qint32 nextId = 0;
    if (id) {
        const QString idName = svved.FieldNameByAlias(L("ID"));
        columns = SqlIdentifier(idName, s.Kind) + L(", ") + columns;
        values = L(":ID, ") + values;
        // One call reserves a block for all the rows, and its result is taken as the last number
        // of the block. If it returns 107 for 5 rows, the rows get 103 to 107.
        nextId = GetNewId(svved.PhysicalName, svved.Database, idName, int(rows.size())) - qint32(rows.size()) + 1;
    }
    query.Close();
    query.SQL.clear();
    query.DatabaseName = svved.Database;
    query.SQL << L("INSERT INTO ") + s.Table() + L(" (") + columns + L(")") << L("VALUES (") + values + L(")");
    // Prepared once and run for each row with new parameter values. The key and the name are
    // passed on as variants, so they are not turned into text on the way.
    query.Prepare();
    for (const auto& [key, name] : rows) {
        if (id) query.ParamByName(L("ID")).SetAsInteger(nextId++);
        query.ParamByName(L("KEY")).SetValue(key);
        query.ParamByName(L("GR_NAME")).SetValue(name);
        query.ParamByName(L("PERIOD")).SetAsString(data.Period);
        query.ParamByName(L("SVODUS")).SetAsString(data.SvodUs);
        query.ExecSQL();
    }
    query.Unprepare();
    query.SQL.clear();
}

// The end common to the three list builders.
void FinishList(TQuery& query, const TTblInfo& svved, TWaitBox& wait)
{
    ClearSvodTotals(query, svved);
    CollectSvodOtdelCodes(wait);
}

// Only blank and "0" mean no department; "00" counts as a code.
bool NoOtdel(const QString& code) { return code.trimmed().isEmpty() || code.trimmed() == u"0"; }

// Runs a step of a builder: its error is shown and gives false.
template <typename Step>
bool Shown(Step&& step)
{
    try {
        step();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowAppException(e);
        return false;
    }
}

}  // namespace

bool OpenSvodCardList(TQuery& query, const TTblInfo& nom, const TTblInfo& group, const TTblInfo& move, TWaitBox& wait)
{
    return Shown([&] {
        TRep1Data& data = OCRep1Data();
        wait.SetText(T(OCSvodText::GettingCards));
        const QString groupCond =
            data.GroupCod > 0 ? OCGroupCondition(data.GroupCod, L("OCNOM"), data.GroupWithSub, L("SUBCOD")) : QString();
        const TOCPeriod& per = GetOCPeriod();
        // The dates are put in the shared record as well as in the query, and they stay there even
        // when no card is found.
        data.BeginDate = per.FirstDay(data.Period);
        data.EndDate = per.LastDay(data.Period);
        const TNames n(nom), g(group), m(move);
        query.Close();
        query.SQL.clear();
        // For period 202403 a card written off on 10 March is listed, one written off on 28
        // February is not, nor is one whose first movement is on 2 April. An OPER_SPIS of NULL or
        // 0 passes whatever DSPIS holds. The join with the group is an inner one, so a card whose
        // SUBCOD matches no group row is left out.
        query.SQL << L("SELECT OCNOM.*, OCGROUP.") + g.Col("KOD") + L(" KOD_1 FROM ") + n.Table() + L(" OCNOM, ") + g.Table() +
                         L(" OCGROUP")
                  << L("WHERE OCNOM.") + n.Col("INW")
                  << L(" IN (SELECT DISTINCT ") + m.Col("INW") + L(" FROM ") + m.Table() + L(" WHERE ")
                  << m.Col("OPER_DATE") + L(" <= :EndDate )")
                  << L(" AND (OCNOM.") + n.Col("OPER_SPIS") + L(" IS NULL OR OCNOM.") + n.Col("OPER_SPIS") +
                         L("=0 OR (OCNOM.") + n.Col("DSPIS") + L(" >= :BeginDate ) )")
                  << (groupCond.isEmpty() ? QString() : L(" AND ") + groupCond)
                  << L(" AND OCNOM.") + n.Col("SUBCOD") + L("= OCGROUP.") + g.Col("COD");
        query.ParamByName(L("BeginDate")).SetAsDate(data.BeginDate.DateTime());
        query.ParamByName(L("EndDate")).SetAsDate(data.EndDate.DateTime());
        query.DatabaseName = nom.Database;
        query.Open();
        // Thrown inside the step so that an empty list takes the same path as any other error: a
        // message, then false.
        if (query.Eof()) throw Exception(T(OCSvodText::NoCards));
    });
}

bool DeleteSvodPeriod(TQuery& query, const TTblInfo& svved, TWaitBox& wait)
{
    return Shown([&] {
        wait.SetText(T(OCSvodText::DeletingOld));
        const TNames s(svved);
        query.Close();
        query.SQL.clear();
        // The period is the only condition, so group, department and person rows of the period are
        // all deleted, whichever list is filled next.
        query.SQL << L("DELETE FROM ") + s.Table() << L("WHERE ") + s.Col("PERIOD") + L("=:PERIOD");
        query.ParamByName(L("PERIOD")).SetAsString(OCRep1Data().Period);
        query.DatabaseName = svved.Database;
        query.ExecSQL();
        query.SQL.clear();
    });
}

bool FillSvodGroupList(TQuery& query, const TTblInfo& svved, const TTblInfo& group, TWaitBox& wait)
{
    return Shown([&] {
        TRep1Data& data = OCRep1Data();
        wait.SetText(T(OCSvodText::GroupList));
        if (data.GroupCod > 0) data.GroupCond = OCGroupCondition(data.GroupCod, QString(), data.GroupWithSub, L("COD"));
        const TNames g(group);
        QStringList select{L("SELECT ") + g.Col("COD") + L(", ") + g.Col("GR_NAME") + L(" FROM ") + g.Table(),
                           L("WHERE ") + g.Col("PRIZNAK") + L("=1")};
        if (!data.GroupCond.trimmed().isEmpty()) select << L(" AND ") + data.GroupCond;
        // The source is read completely first, then the rows are written through `query`; the
        // group's COD goes into SUBCOD.
        InsertListRows(query, svved, "SUBCOD", ReadListRows(group.Database, select));

        // Only the group rows of this period: rows of other periods and other kinds stay.
        TTblInfo chifr;
        GetTblMan()->ReadTblInfo(L("OC_CHIFR"), chifr);
        const TNames s(svved), c(chifr);
        // The table name ties each subquery to the row being updated. A bare SUBCOD inside it
        // would mean OC_CHIFR's own column, and every row would get the same overall minimum and
        // maximum.
        const QString own = s.Table() + L(".") + s.Col("SUBCOD");
        query.Close();
        query.SQL.clear();
        query.DatabaseName = svved.Database;
        // A group with AMORT values 5, 8 and 12 gets MIN_S 5 and MAX_S 12; a group with no rows in
        // OC_CHIFR gets NULL in both. The statement runs on OC_SVVED's database, so OC_CHIFR must
        // be reachable from there.
        query.SQL << L("UPDATE ") + s.Table()
                  << L("SET ") + s.Col("MIN_S") + L("= (SELECT MIN(") + c.Col("AMORT") + L(") FROM ") + c.Table() +
                         L(" WHERE ") + c.Col("SUBCOD") + L("=") + own + L("), ")
                  << s.Col("MAX_S") + L("= (SELECT MAX(") + c.Col("AMORT") + L(") FROM ") + c.Table() + L(" WHERE ") +
                         c.Col("SUBCOD") + L("=") + own + L(")")
                  << L("WHERE ") + s.Col("PERIOD") + L("=:PERIOD AND ") + s.Col("SUBCOD") + L(" IS NOT NULL");
        query.ParamByName(L("PERIOD")).SetAsString(data.Period);
        query.ExecSQL();
        FinishList(query, svved, wait);
    });
}

bool FillSvodOtdelList(TQuery& query, const TTblInfo& svved, TWaitBox& wait)
{
    return Shown([&] {
        TRep1Data& data = OCRep1Data();
        wait.SetText(T(OCSvodText::OtdelList));
        TTblInfo otdel;
        GetTblMan()->ReadTblInfo(L("OTDEL"), otdel);
        if (!data.OtdelCod.trimmed().isEmpty())
            data.OtdelCond = OCOtdelCondition(data.OtdelCod.trimmed(), QString(), data.OtdelWithSub, L("COD"));
        const TNames o(otdel);
        QStringList select{L("SELECT ") + o.Col("COD") + L(", ") + o.Col("D_NAME") + L(" FROM ") + o.Table()};
        // Unlike the group list, this one has no fixed condition, so the clause starts with WHERE
        // and is left out altogether when nothing is chosen.
        if (!data.OtdelCond.trimmed().isEmpty()) select << L("WHERE ") + data.OtdelCond;
        InsertListRows(query, svved, "OTDEL", ReadListRows(otdel.Database, select));
        FinishList(query, svved, wait);
    });
}

bool FillSvodMolList(TQuery& query, const TTblInfo& svved, TWaitBox& wait)
{
    return Shown([&] {
        TRep1Data& data = OCRep1Data();
        wait.SetText(T(OCSvodText::MolList));
        TTblInfo kadry;
        GetTblMan()->ReadTblInfo(L("KADRY"), kadry);
        const QString mol = data.MolCod.trimmed();
        // The condition is built for the MOL field, which the KADRY query doesn't use. Here it
        // only tells whether to filter; the person's number itself is bound to TAB_N.
        if (!mol.isEmpty()) data.MolCond = OCMolCondition(mol, QString(), L("MOL"));
        const TNames k(kadry);
        QStringList select{L("SELECT ") + k.Col("TAB_N") + L(", ") + k.Col("FAMALIO") + L(" FROM ") + k.Table()};
        const bool one = !data.MolCond.trimmed().isEmpty();
        if (one) select << L("WHERE ") + k.Col("TAB_N") + L("=:TAB_N");
        InsertListRows(query, svved, "MOL",
                       ReadListRows(kadry.Database, select, one ? L("TAB_N") : QString(), mol));
        FinishList(query, svved, wait);
    });
}

void ClearSvodTotals(TQuery& query, const TTblInfo& svved)
{
    const TNames s(svved);
    QStringList set;
    // The insert gives the totals no value, and in SQL adding to NULL yields NULL, so they need a
    // real 0 before amounts can be added to them.
    for (const char* total : kTotals) set << s.Col(total) + L("=0");
    query.Close();
    query.SQL.clear();
    query.DatabaseName = svved.Database;
    query.SQL << L("UPDATE ") + s.Table() << L("SET ") + set.join(L(",")) << L("WHERE ") + s.Col("PERIOD") + L("=:PERIOD");
    query.ParamByName(L("PERIOD")).SetAsString(OCRep1Data().Period);
    query.ExecSQL();
    query.SQL.clear();
}

void CollectSvodOtdelCodes(TWaitBox& wait)
{
    TRep1Data& data = OCRep1Data();
    if (NoOtdel(data.OtdelCod)) return;
    try {
        // Worked out afresh instead of taken from OtdelCond, which only the department list sets;
        // this function also runs after the group and person lists.
        const QString cond = OCOtdelCondition(data.OtdelCod.trimmed(), QString(), data.OtdelWithSub, L("COD"));
        if (cond.trimmed().isEmpty()) return;
        wait.SetText(T(OCSvodText::OtdelList));
        TTblInfo otdel;
        GetTblMan()->ReadTblInfo(L("OTDEL"), otdel);
        const TNames o(otdel);
        TQuery q;
        q.DatabaseName = otdel.Database;
        q.SQL << L("SELECT ") + o.Col("COD") + L(" FROM ") + o.Table() << L("WHERE ") + cond;
        q.Open();
        // An existing list is extended, not emptied, so a second call in the same build would add
        // the codes again.
        if (!data.SvodOtdelCodes) data.SvodOtdelCodes = std::make_unique<QStringList>();
        for (q.First(); !q.Eof(); q.Next()) data.SvodOtdelCodes->append(q.Fields()[0].AsString().trimmed());
        q.Close();
    } catch (const std::exception&) {
        // The filter works with the codes found so far.
    }
}
