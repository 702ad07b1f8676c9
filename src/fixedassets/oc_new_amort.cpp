/*
 * Calculates, recalculates and deletes a period's amortisation rows in OC_AMORT for a selection of
 * groups, departments or one card. Calculation runs as a fixed chain: start rows are created,
 * formulas with a named query run on the server, the remaining formulas are evaluated here card by
 * card, and two closing queries correct and split the result. Each step returns a status, and the
 * chain stops at the first one that is not kNewAmortDone. The steps commit their own units as they
 * go, so a later failure leaves earlier work in the database, while deletion is one unit that is
 * rolled back whole. The selection is turned into SQL conditions that are passed as macro values
 * by position, so their order must match the described queries.
 */
#include "fixedassets/oc_new_amort.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_new_amort_texts.h"
#include "fixedassets/oc_new_amort_unit.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_settings.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_messages.h"
#include "queries/sql_script.h"
#include "tableforms/tf_event_procs.h"
#include "tables/ev_ids_db.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <utility>

namespace {
namespace M = OCNewAmortText;

QString L(const char* text) { return QString::fromLatin1(text); }

// A condition that is always true lets the statements join all conditions with AND and need no
// special case for an unrestricted part.
const QString kAll = QStringLiteral("1=1");

// Cards whose program-evaluated formulas are written in one transaction.
constexpr int kCardsPerUnit = 500;

int Ask(TMsgKind kind, const QString& text, int buttons, int defaultResult)
{
    return GetPrompts().Message(kind, ApplicationTitle(), text, buttons, defaultResult);
}
void Tell(const QString& text) { Ask(TMsgKind::Warning, text, mbOK, mrOk); }

// A table as the dictionary describes it: its physical name and columns as the server reads them.
struct TDesc {
    explicit TDesc(const char* alias)
    {
        // The order matters: the server kind comes from the table description, and both Table and
        // Col need it to write identifiers.
        GetTblMan()->ReadTblInfo(L(alias), Info);
        Kind = Info.EffectiveServerKind();
        Table = SqlIdentifier(Info.PhysicalName, Kind, true);
    }
    QString Col(const char* alias) const { return SqlIdentifier(Info.FieldNameByAlias(L(alias)), Kind); }
    TTblInfo Info;
    int Kind = 0;
    QString Table;
};

// The selection's conditions; each is "1=1" where the selection does not restrict.
bool AllDepartments(const QString& code)
{
    // Trimmed first, so an empty code, one of blanks and " 0 " all mean no restriction.
    const QString c = code.trimmed();
    return c.isEmpty() || c == u'0';
}
QString GroupCond(const TNewAmortSelection& s, const QString& alias, const char* field)
{
    // The field is a parameter because OC_MOVE is filtered by SUBCOD_OLD as well as SUBCOD. A
    // group code of zero or less means all groups.
    return s.GroupCode > 0 ? OCGroupCondition(s.GroupCode, alias, s.WithSubgroups, L(field)) : kAll;
}
QString DeptCond(const TNewAmortSelection& s, const QString& alias)
{
    return AllDepartments(s.DepartmentCode)
               ? kAll
               : OCOtdelCondition(s.DepartmentCode.trimmed(), alias, s.WithSubdepartments, L("OTDEL"));
}
QString CardCond(const TNewAmortSelection& s, const QString& alias)
{
    if (s.CardCode <= 0) return kAll;
    // Card 17 with the alias am gives "am.COD=17"; with an empty alias it gives "COD=17", the form
    // used by the DELETE statements, which have no table alias.
    return (alias.isEmpty() ? QString() : alias + u'.') + L("COD=") + QString::number(s.CardCode);
}
bool Restricted(const TNewAmortSelection& s)
{
    // Must test the same things as the three conditions above, because deletion uses it to decide
    // whether the closing marks of the months go too.
    return s.GroupCode > 0 || s.CardCode > 0 || !AllDepartments(s.DepartmentCode);
}

// The period as the first macro value of every query of the group.
QString QuotedPeriod(const QString& period)
{
    // The check comes before the quoting because the result becomes part of the query text instead
    // of a bound value. Some callers discard the result and call this just for the exception.
    if (!IsPeriodText(period)) throw Exception(T(M::BadPeriod) + period);
    return u'\'' + period + u'\'';
}

// A typed department code must name a department; looked up with the code bound.
void CheckDepartment(const TNewAmortSelection& s)
{
    if (AllDepartments(s.DepartmentCode)) return;
    const TDesc otdel("OTDEL");
    const QString code = s.DepartmentCode.trimmed();
    // A code longer than the column names no department (and some servers refuse to compare it).
    const TTblField* field = otdel.Info.FindField(L("COD"));
    // The length test applies to a character column with a known length; otherwise the query below
    // decides alone.
    if (field && field->Kind == TblKind::Character && field->Length > 0 && code.size() > field->Length)
        throw Exception(T(M::NoDepartment) + code);
    TQuery q;
    q.DatabaseName = otdel.Info.Database;
    q.SQL << L("SELECT COUNT(*) FROM ") + otdel.Table + L(" WHERE ") + otdel.Col("COD") + L("=:COD");
    q.ParamByName(L("COD")).SetAsString(code);
    q.Open();
    const bool found = !q.Eof() && q.Fields()[0].AsInteger() > 0;
    q.Close();
    if (!found) throw Exception(T(M::NoDepartment) + code);
}

using TUnit = TNewAmortUnit;

// Runs a statement of this unit with its values bound.
void Exec(TUnit& unit, const QString& databaseName, const QString& sql, const QString& period)
{
    // The unit learns of the database before the statement runs, so that the write falls under the
    // unit's Commit or Rollback.
    unit.On(databaseName);
    TQuery q;
    q.DatabaseName = databaseName;
    q.SQL << sql;
    // A null period means the statement has no :PERIOD. An empty string that is not null would
    // still be bound.
    if (!period.isNull()) q.ParamByName(L("PERIOD")).SetAsString(period);
    q.ExecSQL();
    q.Close();
}

TNewAmortQueryObserver& Observer()
{
    // Created on first use and returned by reference, so that SetNewAmortQueryObserver can swap
    // the stored value in place.
    static TNewAmortQueryObserver observer;
    return observer;
}

// The description of the alias with the macro values put in by position (an empty one a blank).
void DescribedQuery(const QString& alias, const QStringList& values, TQueryInfo& info)
{
    if (!QueryMan().GetQuery(alias, info)) throw Exception(QueryMsg::Text(QueryMsg::NoQueryWithAlias) + alias);
    int i = 0;
    for (const auto& m : info.MacroParams) {
        // An Excess macro takes no value and does not move the index. With values A and B and
        // macros m1, m2 (Excess), m3, m4, the result is m1=A, m3=B and m4 a blank.
        if (m->Excess) continue;
        m->Value = i < values.size() && !values[i].isEmpty() ? values[i] : QStringLiteral(" ");
        ++i;
    }
}

// The described query of the alias with the program's own macro texts (period, conditions
// built by the condition functions, codes and the sign), run statement by statement inside
// the unit.
void RunAmortQuery(TUnit& unit, const QString& alias, const QStringList& values)
{
    // Called before the description is read, so the observer also sees an alias whose query then
    // turns out to be missing or fails.
    if (Observer()) Observer()(alias, values);
    TQueryInfo info;
    DescribedQuery(alias, values, info);
    TQuery q;
    try {
        // PrepareQuery comes first because the database name, text and parameters used below are
        // read from q. The query object itself is not executed; its lines are joined and go to the
        // script runner.
        TQueryMan::PrepareQuery(&q, info);
        unit.On(q.DatabaseName);
        RunSqlScript(q.DatabaseName, q.SQL.join(u'\n'), q.Params());
    } catch (const EAbort&) {
        // Passed on unchanged, because GuardedStep ends quietly on EAbort, whereas a wrapped
        // Exception would bring up a message.
        throw;
    } catch (const Exception& e) {
        throw Exception(QueryMsg::Text(QueryMsg::FailedQueryPrefix).arg(alias) + e.Message());
    }
}

int CountOf(const QString& databaseName, const QString& sql, const QString& period)
{
    TQuery q;
    q.DatabaseName = databaseName;
    q.SQL << sql;
    // Bound unconditionally, so the SQL given here must contain :PERIOD.
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.Open();
    const int n = q.Eof() ? 0 : int(q.Fields()[0].AsFloat());
    q.Close();
    return n;
}

bool BlankText(const TField& f) { return f.IsNull() || f.AsString().trimmed().isEmpty(); }

// An integer setting of the module's arrays as the parameter database holds it now.
int RoundSetting(const char16_t* key)
{
    const QString k = QString::fromUtf16(key);
    TOCSettings& settings = GetOCSettings();
    for (int a = 1; a <= TOCSettings::kArrays; ++a)
        if (TDescript* d = settings.Find(a, k)) {
            // The first array that has the key wins. Its entry is read again from the database if
            // there is one, otherwise the value in memory is used. A missing key or text that is
            // not a number gives 0.
            if (TConfigDB* db = GetConfigDB()) db->ReadDescripts(d, 1);
            return d->ValueText.trimmed().toInt();
        }
    return 0;
}

}  // namespace

TNewAmortQueryObserver SetNewAmortQueryObserver(TNewAmortQueryObserver observer)
{
    // Returns the previous observer so that a caller can put it back later. An empty one switches
    // observation off, since it is tested before each call.
    return std::exchange(Observer(), std::move(observer));
}

void RunNewAmortQuery(TNewAmortUnit& unit, const QString& alias, const QStringList& values)
{
    // The unit belongs to the caller, who must also commit it; nothing on this path does.
    RunAmortQuery(unit, alias, values);
}

int OpenNewAmortCount(const QString& alias, const QStringList& values)
{
    if (Observer()) Observer()(alias, values);
    TQueryInfo info;
    DescribedQuery(alias, values, info);
    TQuery q;
    try {
        TQueryMan::PrepareQuery(&q, info);
        q.Open();
        // A result with no rows or no columns counts as 0, so a caller cannot tell it from a real
        // count of zero.
        const int n = q.Eof() || q.Fields().Count() == 0 ? 0 : int(q.Fields()[0].AsFloat());
        q.Close();
        return n;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(QueryMsg::Text(QueryMsg::FailedQueryPrefix).arg(alias) + e.Message());
    }
}

// ---------------------------------------------------------------------------------------
// The card formula's data sets, a block of cards at a time.

struct TCardFormulaBlock::TSet {
    TQuery q;
    // Index of the COD column in the opened result, used by the row filter to pick out the current
    // card.
    int codColumn = 0;
};

struct TCardFormulaBlock::TEval {
    // Kept for each pair of formula and additional table, so that cards of one block share an
    // evaluator instead of setting one up each time.
    TEvaluate ev;
};

TCardFormulaBlock::TCardFormulaBlock(const QString& period) : period_(period) {}
TCardFormulaBlock::~TCardFormulaBlock()
{
    // Evaluators go first because they hold pointers to the queries inside the sets.
    evals_.clear();
    sets_.clear();
}

TCardFormulaBlock::TSet& TCardFormulaBlock::Set(const QString& name)
{
    // Creates the set on first use. It sits behind a unique_ptr, so the address of its query stays
    // the same when more sets are added, and evaluators can keep pointing to it.
    auto& slot = sets_[name];
    if (!slot) slot = std::make_unique<TSet>();
    return *slot;
}

QString TCardFormulaBlock::CardTable(int groupCode)
{
    const auto found = groupTables_.find(groupCode);
    // An empty name is a valid cached answer too: a group without an additional table is looked up
    // once, not for each of its cards.
    if (found != groupTables_.end()) return found->second;
    const TDesc group("OC_GROUP");
    TQuery q;
    q.DatabaseName = group.Info.Database;
    q.SQL << L("SELECT ") + group.Col("TEMPTABLE_FORM") + L(" FROM ") + group.Table + L(" WHERE ") + group.Col("COD") +
                 L("=:COD");
    q.ParamByName(L("COD")).SetAsInteger(groupCode);
    q.Open();
    QString name = q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
    q.Close();
    // Only a table of the list of additional tables, known to the dictionary, is read.
    if (!name.isEmpty() && !OCListContains(SplitOCList(CfgOCValue(L("cfg_OCaddtable"))), name)) name.clear();
    if (!name.isEmpty()) {
        TTblInfo info;
        try {
            GetTblMan()->ReadTblInfo(name, info);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            // A table the dictionary cannot describe is treated as if the group had none, so its
            // formulas are still evaluated on the four fixed tables.
            name.clear();
        }
    }
    groupTables_[groupCode] = name;
    return name;
}

void TCardFormulaBlock::Load(const std::vector<std::pair<int, int>>& cardsAndGroups)
{
    // Evaluators are dropped before the queries they point to are closed and given new text.
    evals_.clear();
    std::set<int> codes;
    std::set<QString> tables;
    for (const auto& [card, group] : cardsAndGroups) {
        // The sets remove duplicates, since several cards can share a group's table and a card may
        // be listed twice.
        codes.insert(card);
        const QString t = CardTable(group);
        if (!t.isEmpty()) tables.insert(t);
    }
    QStringList list;
    for (int c : codes) list << QString::number(c);
    // Cards 5, 3, 5 give " IN (3,5)". An empty list gives " IN (0)", which keeps the statement
    // valid.
    const QString in = L(" IN (") + (list.isEmpty() ? L("0") : list.join(u',')) + u')';

    const auto open = [&](const QString& name, const TTblInfo& info, bool withPeriod) {
        const int kind = info.EffectiveServerKind();
        const QString cod = SqlIdentifier(info.FieldNameByAlias(L("COD")), kind);
        TSet& s = Set(name);
        // The set may come from the previous block: it is closed, its filter is switched off so
        // that Last passes over the rows of every card, and the old text is cleared because <<
        // appends.
        s.q.Close();
        s.q.SetFiltered(false);
        s.q.SQL.clear();
        s.q.DatabaseName = info.Database;
        s.q.SQL << L("SELECT * FROM ") + SqlIdentifier(info.PhysicalName, kind, true) + L(" WHERE ") + cod + in +
                       (withPeriod ? L(" AND ") + SqlIdentifier(info.FieldNameByAlias(L("PERIOD")), kind) + L("=:PERIOD")
                                   : QString());
        if (withPeriod) s.q.ParamByName(L("PERIOD")).SetAsString(period_);
        s.q.Open();
        s.q.Last();  // every row read now, so the statement ends before the unit writes
        TField* f = s.q.FindField(info.FieldNameByAlias(L("COD")));
        s.codColumn = f ? f->Index() : 0;
        const int column = s.codColumn;
        // The rows of the whole block stay loaded and the filter shows those of current_. It
        // captures this, so the block must not be moved or copied while its sets are open.
        s.q.OnFilterRecord = [this, column](TDataSet& ds, bool& accept) {
            accept = int(ds.Fields()[column].AsFloat()) == current_;
        };
    };
    // The flag says whether rows are also limited to the block's period: so for OC_AMORT and
    // OC_PROB, while OC_NOM and OC_DOP_CH are read by card alone.
    const std::pair<const char*, bool> fixed[] = {{"OC_AMORT", true}, {"OC_NOM", false}, {"OC_PROB", true}, {"OC_DOP_CH", false}};
    for (const auto& [alias, withPeriod] : fixed) open(L(alias), TDesc(alias).Info, withPeriod);
    for (const QString& t : tables) {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(t, info);
        open(t, info, false);
    }
}

void TCardFormulaBlock::Position(int cardCode)
{
    // Set before filtering is switched on, because the filter compares each row with this value.
    current_ = cardCode;
    for (auto& [name, s] : sets_)
        if (s->q.Active()) s->q.SetFiltered(true);
}

double TCardFormulaBlock::Eval(const QString& formula, int cardCode, int groupCode)
{
    const QString table = CardTable(groupCode);
    Position(cardCode);
    // The table is part of the key because the same formula text can serve groups with different
    // additional tables, and each evaluator is tied to its own data sets. Load must have run for
    // the card first, or its rows are not there to be read.
    auto& slot = evals_[{formula, table}];
    if (!slot) {
        slot = std::make_unique<TEval>();
        TEvaluate& ev = slot->ev;
        ev.Flags |= TEvaluate::efDottedNames | TEvaluate::efKeepPol;
        ev.SetUseTabTran(true);
        auto* ids = new TEvIdsDB(QString());
        for (const char* name : {"OC_AMORT", "OC_NOM", "OC_PROB", "OC_DOP_CH"}) ids->AddDataSet(&Set(L(name)).q, TEvSId(L(name)));
        // The count test matters: calling Set for a table that Load did not open would create an
        // empty set with no query text.
        if (!table.isEmpty() && sets_.count(table)) ids->AddDataSet(&Set(table).q, TEvSId(table));
        ev.AddIds(ids, true, true);
    }
    TEvaluate& ev = slot->ev;
    try {
        ev.CalcText(formula);
    } catch (const EEvExcept& e) {
        // A faulty formula is reported and yields 0, which NewAmortCodeFormulas does not write, so
        // the run goes on. The message appears again for each card on which the formula fails.
        Tell(T(M::FormulaError) + e.Message() + T(M::FormulaErrorPosition) + QString::number(e.Position));
        return 0.0;
    }
    // A text, logical or other result that is not a number also counts as 0.
    return ev.Result.Type == evtNumber ? ev.Result.AsDouble() : 0.0;
}

double EvalCardFormula(const QString& formula, int cardCode, int groupCode)
{
    // A block of one card, read for the module's current period rather than for a period given by
    // the caller.
    TCardFormulaBlock block(GetOCPeriod().CurPeriod);
    block.Load({{cardCode, groupCode}});
    return block.Eval(formula, cardCode, groupCode);
}

namespace {

// Runs one step under its wait box: an abort fails the step quietly, any other error is shown
// once over a cleared wait box and fails it.
template <class Body>
int GuardedStep(TWaitBox& wait, Body&& body)
{
    try {
        return body();
    } catch (const EAbort&) {
        // The same code as for an error, so a caller cannot tell the two apart; only the message
        // differs.
        return kNewAmortFailed;
    } catch (const std::exception& e) {
        wait.PopAll();
        ShowAppException(e);
        return kNewAmortFailed;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The steps.

int NewAmortStart(const TNewAmortSelection& s)
{
    // Clears out an earlier calculation, then creates the start rows department by department.
    // Each department has its own unit, so if the third one fails, the first two remain committed.
    TWaitBox wait(T(M::Starting));
    return GuardedStep(wait, [&]() -> int {
        const QString mov = L("mov"), am = L("am");
        const QString movSub = GroupCond(s, mov, "SUBCOD"), movSubOld = GroupCond(s, mov, "SUBCOD_OLD");
        const QString amSub = GroupCond(s, am, "SUBCOD"), amDept = DeptCond(s, am);
        const QString movCard = CardCond(s, mov), amCard = CardCond(s, am);
        const QString period = QuotedPeriod(s.Period);

        const TDesc amort("OC_AMORT");
        const int existing = CountOf(amort.Info.Database,
                                     L(" SELECT COUNT(*) FROM ") + amort.Table + L(" am ") + L(" WHERE am.PERIOD=:PERIOD AND ") +
                                         amSub + L(" AND ") + amDept + L(" AND ") + amCard,
                                     s.Period);
        if (existing > 0) {
            // One card is recalculated without a question. For a wider selection No is the
            // default, and an answer other than Yes ends with kNewAmortDeclined, which the driver
            // reports as stopped and not as failed.
            if (s.CardCode <= 0 && Ask(TMsgKind::Confirmation, T(M::AskRecalc), mbYes | mbNo, mrNo) != mrYes)
                return kNewAmortDeclined;
            // This also removes later periods of the selection and commits by itself, so the old
            // rows do not come back if a later step fails.
            const int deleted = DeleteNewAmortisation(s);
            if (deleted != kNewAmortDone) return deleted;
        }

        wait.Show(T(M::Departments));
        const TDesc otdel("OTDEL"), move("OC_MOVE");
        std::vector<std::pair<QString, QString>> departments;
        {
            TQuery q;
            q.DatabaseName = otdel.Info.Database;
            // OC_MOVE gets the alias am here, so the conditions built for OC_AMORT can be used on
            // it unchanged.
            q.SQL << L(" SELECT DISTINCT b.") + otdel.Col("COD") + L(", b.") + otdel.Col("D_NAME") + L(" FROM ") + otdel.Table +
                         L(" b,") + move.Table + L(" am") + L(" WHERE b.") + otdel.Col("COD") + L("=am.") + move.Col("OTDEL") +
                         L(" AND ") + amDept + L(" AND ") + amSub + L(" AND ") + amCard + L(" ORDER BY b.") +
                         otdel.Col("D_NAME");
            q.Open();
            // The list is read out in full and the query closed before the units below start to
            // write.
            for (; !q.Eof(); q.Next()) departments.emplace_back(q.Fields()[0].AsString().trimmed(), q.Fields()[1].AsString());
            q.Close();
        }

        wait.Show(T(M::Objects));
        for (const auto& [code, name] : departments) {
            wait.SetText(name);
            TUnit unit;
            // The department is tested against both OTDEL and OTD_OLD of the moves. Subdepartments
            // are left out (false) because each department with matching moves has its own turn in
            // this loop.
            RunAmortQuery(unit, T(M::InitAmort),
                          {period, movSub, OCOtdelCondition(code, mov, false, L("OTDEL")), movSubOld,
                           OCOtdelCondition(code, mov, false, L("OTD_OLD")), movCard});
            unit.Commit();
        }
        return kNewAmortDone;
    });
}

int NewAmortQueryFormulas(const TNewAmortSelection& s, QString& formulaCodes)
{
    TWaitBox wait(T(M::CalcBegin));
    // Collects the formulas left for NewAmortCodeFormulas as "(3,7)", or "()" if there are none.
    // After an abort or error that leaves the body early, the closing bracket is absent, so use
    // the text only when the step succeeds.
    formulaCodes = L("(");
    int result = kNewAmortDone;
    return GuardedStep(wait, [&]() -> int {
        const QString am = L("am");
        const QString group = GroupCond(s, am, "SUBCOD"), dept = DeptCond(s, am), card = CardCond(s, am);
        const QString period = QuotedPeriod(s.Period);
        const TDesc nom("OC_NOM"), amort("OC_AMORT"), form("OC_FORMULA");

        struct TFormula {
            int code;
            QString query, name;
        };
        std::vector<TFormula> formulas;
        {
            TQuery q;
            q.DatabaseName = form.Info.Database;
            const QString cod = L("b.") + form.Col("COD"), nq = L("b.") + form.Col("NAMEQUERIES");
            const auto uses = [&](const char* method, const char* field) {
                // For RASCHET and FORMULA_RUB this gives "(a.RASCHET=2 AND a.FORMULA_RUB=b.COD) OR
                // ". Because of the trailing OR, another term must follow the last call.
                return L("(a.") + nom.Col(method) + L("=2 AND a.") + nom.Col(field) + u'=' + cod + L(") OR ");
            };
            // FORMULA is a memo: left out of the DISTINCT, this step does not use it.
            q.SQL << L(" SELECT DISTINCT ") + cod + u',' + nq + L(",b.") + form.Col("NAME") + L(" FROM ") + form.Table +
                         L(" b, ") + nom.Table + L(" a, ") + amort.Table + L(" am ") + L(" WHERE am.") + amort.Col("PERIOD") +
                         L("=:PERIOD AND ") + group + L(" AND ") + dept + L(" AND ") + card + L(" AND am.") +
                         amort.Col("COD") + L("=a.") + nom.Col("COD") + L(" AND (") + nq + L(" IS NOT NULL AND ") + nq +
                         L("<>'    ') AND ") + u'(' + uses("RASCHET", "FORMULA_RUB") + uses("RASCHET_KR", "FORMULA_KR_RUB") +
                         uses("RASCHET_VAL", "FORMULA_VAL") + uses("RASCHET_KR_VAL", "FORMULA_KR_VAL") + L(" (a.") +
                         nom.Col("N_FORMULA") + u'=' + cod + L(") OR ") + L(" (b.") + form.Col("FLAG_DO") + L("=1) )");
            q.ParamByName(L("PERIOD")).SetAsString(s.Period);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                // The SQL compares with a text of four blanks; this also drops names that are
                // blank in some other way.
                if (BlankText(q.Fields()[1])) continue;
                formulas.push_back({int(q.Fields()[0].AsFloat()), q.Fields()[1].AsString().trimmed(), q.Fields()[2].AsString()});
            }
            q.Close();
        }
        // The query has no ORDER BY, so the running order is fixed here. It matters because each
        // formula commits before the next starts, and a later one can read what an earlier one
        // wrote.
        std::sort(formulas.begin(), formulas.end(), [](const TFormula& a, const TFormula& b) { return a.code < b.code; });

        for (const TFormula& f : formulas) {
            const QStringList values{period, group, dept, QString::number(f.code), card};
            // A name without a query is no error: the code goes on the list, and the next step
            // evaluates the formula's text instead.
            if (!QueryMan().FindQuery(f.query)) {
                if (formulaCodes != L("(")) formulaCodes += u',';
                formulaCodes += QString::number(f.code);
                continue;
            }
            wait.SetText(T(M::ByMethod) + f.name);
            TUnit unit;
            try {
                RunAmortQuery(unit, f.query, values);
                unit.Commit();
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception&) {
                // Undoes this formula alone; those before it are already committed. On Yes the
                // loop goes on, but the code is not put on the list, so the next step does not
                // evaluate the formula either.
                unit.Rollback();
                if (Ask(TMsgKind::Confirmation, T(M::QueryError) + f.name + T(M::AskContinue), mbYes | mbNo, mrNo) != mrYes) {
                    // Leaves the loop rather than the function, so that the list still gets its
                    // closing bracket.
                    result = kNewAmortFailed;
                    break;
                }
            }
        }
        formulaCodes += u')';
        return result;
    });
}

int NewAmortCodeFormulas(const TNewAmortSelection& s, const QString& formulaCodes)
{
    TWaitBox wait(T(M::CalcBegin));
    return GuardedStep(wait, [&]() -> int {
        const int bookPlaces = RoundSetting(u"cfg_OCBRound");
        const int taxPlaces = RoundSetting(u"cfg_OCNRound");
        const int currencyPlaces = RoundSetting(u"cfg_OCVRound");
        const QString am = L("am");
        const QString group = GroupCond(s, am, "SUBCOD"), dept = DeptCond(s, am), card = CardCond(s, am);
        // Called for its check alone; in this step the period is bound as a parameter.
        QuotedPeriod(s.Period);
        const TDesc amort("OC_AMORT"), nom("OC_NOM"), form("OC_FORMULA");

        // The codes the query step could not run, as numbers.
        std::set<int> fallback;
        {
            // Takes the text apart again: "(3,7)" becomes 3 and 7, "()" an empty set. The set is
            // searched below by formula code.
            QString inner = formulaCodes.trimmed();
            if (inner.startsWith(u'(')) inner.remove(0, 1);
            if (inner.endsWith(u')')) inner.chop(1);
            for (const QString& c : inner.split(u',', Qt::SkipEmptyParts)) fallback.insert(c.trimmed().toInt());
        }

        struct TFormula {
            int code;
            QString text;
        };
        std::vector<TFormula> formulas;
        {
            TQuery q;
            q.DatabaseName = form.Info.Database;
            q.SQL << L(" SELECT ") + form.Col("COD") + u',' + form.Col("FORMULA") + u',' + form.Col("NAMEQUERIES") + u',' +
                         form.Col("NAME") + L(" FROM ") + form.Table + L(" ORDER BY ") + form.Col("COD");
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const int code = int(q.Fields()[0].AsFloat());
                if (BlankText(q.Fields()[1])) continue;
                // A formula that names a query was dealt with in the query step, unless its code
                // is on the list. If 3 and 5 both name queries and the list is "(3)", 3 is
                // evaluated here and 5 is skipped.
                if (!BlankText(q.Fields()[2]) && !fallback.count(code)) continue;
                formulas.push_back({code, q.Fields()[1].AsString()});
            }
            q.Close();
        }

        // One prepared writer per written field.
        struct TWriter {
            const char* field;
            int places;
            std::unique_ptr<TQuery> q;
        };
        // The order must match the write array below, which picks the writer by index.
        TWriter writers[] = {{"SAM", bookPlaces, nullptr},
                             {"SAM_KR", bookPlaces, nullptr},
                             {"SAM_V", currencyPlaces, nullptr},
                             {"SAM_KR_V", currencyPlaces, nullptr},
                             {"N_AM", taxPlaces, nullptr}};
        for (TWriter& w : writers) {
            w.q = std::make_unique<TQuery>();
            w.q->DatabaseName = amort.Info.Database;
            w.q->SQL << L(" UPDATE ") + amort.Table + L(" SET ") + amort.Col(w.field) + L("=:V WHERE ") + amort.Col("PERIOD") +
                            L("=:PERIOD AND ") + amort.Col("COD") + L("=:COD");
        }

        for (const TFormula& f : formulas) {
            struct TCard {
                // Filled by position from the SELECT below, so fields and columns must keep the
                // same order: card and group, five formula codes, four methods, then the texts for
                // the wait box.
                int cod, subcod;
                int rub, kr, val, krVal, tax;
                int mRub, mKr, mVal, mKrVal;
                QString inw, name;
            };
            std::vector<TCard> cards;
            {
                const QString code = QString::number(f.code);
                const auto uses = [&](const char* method, const char* field) {
                    return L("(b.") + nom.Col(method) + L("=2 AND b.") + nom.Col(field) + u'=' + code + L(") OR ");
                };
                TQuery q;
                q.DatabaseName = amort.Info.Database;
                q.SQL << L(" SELECT am.") + amort.Col("COD") + L(",am.") + amort.Col("SUBCOD") + L(",b.") +
                             nom.Col("FORMULA_RUB") + L(",b.") + nom.Col("FORMULA_KR_RUB") + L(",b.") + nom.Col("FORMULA_VAL") +
                             L(",b.") + nom.Col("FORMULA_KR_VAL") + L(",b.") + nom.Col("N_FORMULA") + L(",b.") +
                             nom.Col("RASCHET") + L(",b.") + nom.Col("RASCHET_KR") + L(",b.") + nom.Col("RASCHET_VAL") +
                             L(",b.") + nom.Col("RASCHET_KR_VAL") + L(",am.") + amort.Col("INW") + L(",am.") +
                             amort.Col("PROD_NAME") + L(" FROM ") + amort.Table + L(" am, ") + nom.Table + L(" b") +
                             L(" WHERE am.") + amort.Col("PERIOD") + L("=:PERIOD AND ") + group + L(" AND ") + dept +
                             L(" AND ") + card + L(" AND am.") + amort.Col("COD") + L("=b.") + nom.Col("COD") + L(" AND ") +
                             u'(' + uses("RASCHET", "FORMULA_RUB") + uses("RASCHET_KR", "FORMULA_KR_RUB") +
                             uses("RASCHET_VAL", "FORMULA_VAL") + uses("RASCHET_KR_VAL", "FORMULA_KR_VAL") + L("  b.") +
                             nom.Col("N_FORMULA") + u'=' + code + u')' + L(" ORDER BY am.") + amort.Col("COD");
                q.ParamByName(L("PERIOD")).SetAsString(s.Period);
                q.Open();
                // A null becomes -1, so that an unset method is not mistaken for 2 and stays
                // distinct from a stored 0.
                const auto n = [&](int i) { return q.Fields()[i].IsNull() ? -1 : int(q.Fields()[i].AsFloat()); };
                for (; !q.Eof(); q.Next())
                    cards.push_back({n(0), n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8), n(9), n(10),
                                     q.Fields()[11].AsString().trimmed(), q.Fields()[12].AsString().trimmed()});
                q.Close();
            }

            TCardFormulaBlock block(s.Period);
            // With 1200 cards the blocks are 0 to 499, 500 to 999 and 1000 to 1199. If the third
            // fails, the first two stay committed.
            for (size_t from = 0; from < cards.size(); from += kCardsPerUnit) {
                const size_t to = std::min(cards.size(), from + kCardsPerUnit);
                std::vector<std::pair<int, int>> keys;
                for (size_t i = from; i < to; ++i) keys.emplace_back(cards[i].cod, cards[i].subcod);
                // Loaded anew for each formula and block, so a formula sees amounts committed by
                // the formulas before it. Values written within the current block are not seen
                // until the next Load.
                block.Load(keys);
                TUnit unit;
                unit.On(amort.Info.Database);
                for (size_t i = from; i < to; ++i) {
                    const TCard& c = cards[i];
                    wait.SetText(T(M::ByFormula) + c.inw + u' ' + c.name);
                    const double value = block.Eval(f.text, c.cod, c.subcod);
                    // Zero, negative and NaN results are all skipped by this form of the test, and
                    // the card's fields keep what they held.
                    if (!(value > 0)) continue;
                    // One formula can fill several fields of a card, each rounded to its own
                    // number of places. If FORMULA_RUB and FORMULA_KR_RUB both name it but only
                    // RASCHET is 2, SAM is written and SAM_KR is not. N_AM depends on no method.
                    const bool write[] = {c.rub == f.code && c.mRub == 2, c.kr == f.code && c.mKr == 2,
                                          c.val == f.code && c.mVal == 2, c.krVal == f.code && c.mKrVal == 2,
                                          c.tax == f.code};
                    for (int k = 0; k < 5; ++k) {
                        if (!write[k]) continue;
                        TQuery& w = *writers[k].q;
                        w.ParamByName(L("V")).SetAsFloat(RoundTo(value, writers[k].places));
                        w.ParamByName(L("PERIOD")).SetAsString(s.Period);
                        w.ParamByName(L("COD")).SetAsInteger(c.cod);
                        w.ExecSQL();
                    }
                }
                unit.Commit();
            }
        }
        return kNewAmortDone;
    });
}

int NewAmortCorrect(const TNewAmortSelection& s)
{
    TWaitBox wait(T(M::Correcting));
    return GuardedStep(wait, [&]() -> int {
        const TDesc amort("OC_AMORT");
        const QString am = L("am");
        const QString group = GroupCond(s, am, "SUBCOD"), dept = DeptCond(s, am), card = CardCond(s, am);
        const QString period = QuotedPeriod(s.Period);
        QString deptCorrect = dept;
        // On this server kind the quotes in the department condition are doubled, so '12' becomes
        // ''12''. The other macro values are passed as they are.
        if (amort.Kind == 7) deptCorrect.replace(L("'"), L("''"));
        // The month stays out of the cards while it is open: its close carries it in and its
        // reopening takes it out again, so that a close and a reopening give the cards back
        // as they were.
        TUnit unit;
        RunAmortQuery(unit, T(M::UpdAmort), {period, group, deptCorrect, card});
        unit.Commit();
        return kNewAmortDone;
    });
}

int NewAmortSplitAccounts(const TNewAmortSelection& s)
{
    TWaitBox wait(T(M::Splitting));
    return GuardedStep(wait, [&]() -> int {
        const QString am = L("am");
        TUnit unit;
        // Value order is period, group, department, card, as the query's macros are filled by
        // position.
        RunAmortQuery(unit, T(M::InsAmCh),
                      {QuotedPeriod(s.Period), GroupCond(s, am, "SUBCOD"), DeptCond(s, am), CardCond(s, am)});
        unit.Commit();
        return kNewAmortDone;
    });
}

int CalcNewAmortisation(const TNewAmortSelection& s)
{
    try {
        // Checked before the first step, because that step can already delete existing rows.
        QuotedPeriod(s.Period);
        CheckDepartment(s);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return kNewAmortFailed;
    }
    int r = NewAmortStart(s);
    if (r != kNewAmortDone) return r;
    // Carries the formulas without a query from the query step to the code step, so these two must
    // run in this order.
    QString codes;
    r = NewAmortQueryFormulas(s, codes);
    if (r != kNewAmortDone) return r;
    r = NewAmortCodeFormulas(s, codes);
    if (r != kNewAmortDone) return r;
    r = NewAmortCorrect(s);
    if (r != kNewAmortDone) return r;
    return NewAmortSplitAccounts(s);
}

int CalcNewAmortisation(const QString& period, int groupCode, bool withSubgroups, int cardCode, bool withSubdepartments,
                        const QString& departmentCode)
{
    return CalcNewAmortisation(
        TNewAmortSelection{period, groupCode, withSubgroups, cardCode, withSubdepartments, departmentCode});
}

int DeleteNewAmortisation(const TNewAmortSelection& s)
{
    TWaitBox wait(T(M::Deleting));
    TUnit unit;
    try {
        // Repeated here because deletion can also be called directly, without the checks made by
        // the calculation.
        CheckDepartment(s);
        const QString am = L("am"), none;
        const QString group = GroupCond(s, am, "SUBCOD"), dept = DeptCond(s, am), card = CardCond(s, am);
        // The same conditions without an alias, for the DELETE statements; those with am serve the
        // SELECT and the described query.
        const QString group0 = GroupCond(s, none, "SUBCOD"), dept0 = DeptCond(s, none), card0 = CardCond(s, none);
        QuotedPeriod(s.Period);
        const TDesc amort("OC_AMORT"), amortCh("OC_AMORT_CH");

        // Every period carried into the cards, from the latest down to this one, is taken back.
        QStringList carried;
        {
            TQuery q;
            q.DatabaseName = amort.Info.Database;
            q.SQL << L(" SELECT DISTINCT am.PERIOD FROM ") + amort.Table + L(" am ") +
                         L(" WHERE am.ON_CARD=1 AND am.PERIOD>=:PERIOD AND ") + group + L(" AND ") + dept + L(" AND ") +
                         card + L(" ORDER BY am.PERIOD DESC");
            q.ParamByName(L("PERIOD")).SetAsString(s.Period);
            q.Open();
            for (; !q.Eof(); q.Next()) carried << q.Fields()[0].AsString().trimmed();
            q.Close();
        }
        if (!carried.isEmpty()) {
            wait.Show(T(M::FromCards));
            // Runs before the deletes, while the rows of the carried periods still exist. The last
            // value is the sign, a minus for taking amounts back.
            for (const QString& p : carried) RunAmortQuery(unit, T(M::UpdNom), {QuotedPeriod(p), group, dept, card, L("-")});
        }
        const QString where = L(" WHERE PERIOD>=:PERIOD AND ") + group0 + L(" AND ") + dept0 + L(" AND ") + card0;
        wait.Show(T(M::FromAmort));
        Exec(unit, amort.Info.Database, L("DELETE FROM ") + amort.Table + where, s.Period);
        wait.Show(T(M::FromAmortCh));
        Exec(unit, amortCh.Info.Database, L("DELETE FROM ") + amortCh.Table + where, s.Period);
        // Closing marks apply to a month as a whole, so they are removed only when the deletion
        // covers every card. After a partial deletion the months stay marked as closed.
        const bool whole = !Restricted(s);
        if (whole) {
            wait.Show(T(M::FixingMonths));
            const TDesc close("OC_CLOSE");
            Exec(unit, close.Info.Database, L("DELETE FROM ") + close.Table + L(" WHERE PERIOD>=:PERIOD"), s.Period);
        }
        unit.Commit();
        // Reloaded after the commit, so that the list in memory matches the rows that are left.
        if (whole) GetOCPeriod().LoadClosedPeriods();
        return kNewAmortDone;
    } catch (const EAbort&) {
        // Undoes the card updates together with the deletes, since all of them share one unit.
        unit.Rollback();
        return kNewAmortFailed;
    } catch (const std::exception& e) {
        // Rolled back before the message, so that the transaction does not stay open while the
        // user reads it.
        unit.Rollback();
        wait.PopAll();
        ShowAppException(e);
        return kNewAmortFailed;
    }
}

int DeleteNewAmortisation(const QString& period, int groupCode, bool withSubgroups, int cardCode, bool withSubdepartments,
                          const QString& departmentCode)
{
    return DeleteNewAmortisation(
        TNewAmortSelection{period, groupCode, withSubgroups, cardCode, withSubdepartments, departmentCode});
}

// ---------------------------------------------------------------------------------------
// The driver.

void RunNewAmortisation(int mode, int fromRegister)
{
    try {
        TOCPeriod& per = GetOCPeriod();
        // Settings and closed periods are read first, because the test below depends on both. It
        // comes before the dialog, so a closed period is refused before the user chooses anything.
        per.ReadSettings(true);
        per.LoadClosedPeriods();
        if (per.IsClosed(per.CurPeriod)) {
            Tell(T(mode == 1 ? M::ClosedCalc : M::ClosedDelete));
            return;
        }
        TNewAmortSelection s;
        if (!GetOCDialogs().ChooseNewAmortSelection(mode, s)) return;
        // Set after the dialog, so these replace whatever it left there: the driver works on the
        // current period and not on a single card.
        s.Period = per.CurPeriod;
        s.CardCode = 0;
        if (mode == 1) {
            const int r = CalcNewAmortisation(s);
            // A call from the register ends here whatever the result: the period is not closed, no
            // closing message is shown and no form opens.
            if (fromRegister == 1) return;
            if (r == kNewAmortDone) {
                // If the closing fails, the user is asked to repeat, but the calculated rows are
                // already committed and stay.
                if (!WriteClosePeriod(per, true, 0, s.Period)) {
                    Tell(T(M::Repeat));
                    return;
                }
                TWaitBox wait(T(M::OpeningForm));
                // Set before the form is opened, so that the period is in place by the time the
                // form starts.
                per.AmortViewPeriod = s.Period;
                ShowTfByAlias(nullptr, L("OC_AMORT"), false, nullptr);
            } else {
                // A failed step gives the repeat text; a refused recalculation gives the stopped
                // text.
                Tell(T(r == kNewAmortFailed ? M::Repeat : M::Stopped));
            }
        } else {
            // A mode other than 1 deletes. The result covers both an abort and an error, so either
            // gives the repeat text.
            Tell(T(DeleteNewAmortisation(s) == kNewAmortDone ? M::Deleted : M::DeleteRepeat));
        }
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
