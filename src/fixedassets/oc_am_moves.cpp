// The amortisation engine's reading of one card's history: its movements of the month and
// before it on the new amortisation row, the start wear from the previous period, the
// mileage queries, the card's own start values and its state at the end of a period.

#include "fixedassets/oc_am_calc.h"

#include "fixedassets/oc_field_find.h"
#include "fixedassets/oc_group_walk.h"

#include "common/field_access.h"
#include "common/mvalue.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_util_messages.h"
#include "platform/base/exception.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace {
// Turns a card's history into values for the engine: movements, earlier amortisation rows, mileage
// and account shares. ApplyMovesToRow and StartWearFromPrevPeriod prepare the new amortisation
// row, while ApplyMovesToCard and StateAtDate put values on the card itself. These methods gather
// their field writes in TWrites and apply them last, after all reading is done. RowHoldsMove
// decides whether a period's row already contains a movement; the row side and the card side both
// ask it, since two different rules would count wear twice or lose it.
QString L(const char* text) { return QString::fromLatin1(text); }
QString Field(const TTblInfo& info, const char* alias) { return OCFieldName(info, alias); }
QString Col(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

double Num(TDataSet& ds, const QString& name) { return FieldAsDouble(ds.FieldByName(name)); }
QString Txt(TDataSet& ds, const QString& name) { return FieldValueText(ds.FieldByName(name)).trimmed(); }

// One movement as the history reads it.
struct TMove {
    TMDate Date;
    QString Type, Change, Otdel, OtdOld;
    // The value 2 means that the movement does not settle CONS: ApplyMovesToRow then takes the
    // card's value, and ApplyMovesToCard looks further back in the history.
    double Cons = 0;
    // The difference between the after and before values is what the movement itself changed;
    // EIznoc - Iznoc, for example, is the wear it added.
    double Ctoim = 0, Ctoiv = 0, Iznoc = 0, Iznov = 0;          // before
    double ECtoim = 0, ECtoiv = 0, EIznoc = 0, EIznov = 0, ECtoimN = 0;  // after
};

// The movements of a query, read whole so that nothing is written while it is open.
std::vector<TMove> ReadMoves(TQuery& q, const TTblInfo& m, bool first = false)
{
    std::vector<TMove> out;
    q.Open();
    // Reads a field that the table's description or the query result may lack; the member then
    // keeps its default from TMove.
    auto opt = [&](const char* alias, auto read, auto& target) {
        if (const TTblField* d = m.FindField(L(alias)))
            if (TField* f = q.FindField(d->FieldName)) target = read(*f);
    };
    auto num = [](TField& f) { return FieldAsDouble(f); };
    auto txt = [](TField& f) { return FieldValueText(f).trimmed(); };
    for (; !q.Eof(); q.Next()) {
        TMove mv;
        mv.Date = FieldDateValue(q.FieldByName(Field(m, "OPER_DATE")));
        opt("OPER_TYPE", txt, mv.Type);
        opt("C_CHANGE", txt, mv.Change);
        opt("OTDEL", txt, mv.Otdel);
        opt("OTD_OLD", txt, mv.OtdOld);
        opt("CONS", num, mv.Cons);
        opt("CTOIM", num, mv.Ctoim);
        opt("CTOIV", num, mv.Ctoiv);
        opt("S_IZNOC", num, mv.Iznoc);
        opt("S_IZNOV", num, mv.Iznov);
        opt("E_CTOIM", num, mv.ECtoim);
        opt("E_CTOIV", num, mv.ECtoiv);
        opt("E_IZNOC", num, mv.EIznoc);
        opt("E_IZNOV", num, mv.EIznov);
        opt("E_CTOIM_N", num, mv.ECtoimN);
        out.push_back(mv);
        if (first) break;
    }
    q.Close();
    return out;
}

// Field writes gathered first and made together, so a failed read leaves the record whole.
class TWrites {
public:
    // Writes are kept in order and may name a field twice, in which case the last one stays.
    // ApplyMovesToRow uses this to replace the department and start wear it has set before.
    void Set(const QString& name, const TMValue& value) { writes_.emplace_back(name, value); }
    void Apply(TDataSet& ds) const
    {
        for (const auto& [name, value] : writes_) SetFieldValue(ds.FieldByName(name), value);
    }

private:
    std::vector<std::pair<QString, TMValue>> writes_;
};

// The card's main row of the period: start wear plus the period's wear, in both currencies.
bool PrevWear(const TTblInfo& a, int code, const QString& period, double& rub, double& cur)
{
    TQuery q;
    q.DatabaseName = a.Database;
    q.SQL << L("/*** LocAmortQ ***/ SELECT ") + Col(a, "S_IZNOC") + L(", ") + Col(a, "E_IZNOC") + L(", ") +
                 Col(a, "S_IZNOV") + L(", ") + Col(a, "E_IZNOV") + L(" FROM ") + Table(a) + L(" WHERE ") + Col(a, "COD") +
                 L(" = :COD AND ") + Col(a, "PERIOD") + L(" = :PERIOD AND ") + Col(a, "MAINFLAG") + L(" = 0");
    q.ParamByName(L("COD")).SetAsInteger(code);
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.Open();
    // Without a row both amounts stay untouched, so the caller can keep the wear it already has.
    if (q.Eof()) return false;
    // Start wear 500 and wear of the month 20 give 520, the start wear of the month that follows.
    // The sums depend on the order of the columns in the SELECT.
    rub = FieldAsDouble(q.Fields()[0]) + FieldAsDouble(q.Fields()[1]);
    cur = FieldAsDouble(q.Fields()[2]) + FieldAsDouble(q.Fields()[3]);
    return true;
}

// The latest period before `current` in which the card has a row, empty when it has none.
// Under a key that starts with the period (the shipped one: period, card) the card's earlier
// rows are no range of it, and reading them walks the rows of every card in the periods before.
// There the answer mostly is the month before: that row is sought by its key, and when it is
// there and no row of any card lies after that month and before `current`, it is the answer.
// Only otherwise are the card's earlier rows read, as they are under any other description. A
// text that begins with the month before reads as that month (its year and month are the
// same); the rows after the month are sought from the next text of its length on, so that the
// key is not walked through the month's own rows.
QString LatestEarlierPeriod(const TTblInfo& a, int code, const QString& current, const QString& previous)
{
    const QString period = Col(a, "PERIOD"), table = Table(a);
    // An index that begins with the card makes the plain MAX query at the end quick enough, so the
    // three-part query is used only when there is none.
    const bool byPeriod = a.FindIndexByFields({a.FieldNameByAlias(L("PERIOD"))}, 1) &&
                          !a.FindIndexByFields({a.FieldNameByAlias(L("COD"))}, 1);
    if (byPeriod && !previous.isEmpty()) {
        // Raising the last character gives the first text after all those that begin with the
        // month: 202403 becomes 202404, and 202409 becomes "20240:", which in character order
        // still comes before 202410.
        QString after = previous;
        after.back() = QChar(after.back().unicode() + 1);
        TQuery q;
        q.DatabaseName = a.Database;
        q.SQL << L("/*** PrevPeriodRow ***/ SELECT 1 AS KIND, ") + period + L(" AS PERIOD FROM ") + table + L(" WHERE ") +
                     period + L(" = :PREV AND ") + Col(a, "COD") + L(" = :COD UNION ALL SELECT 2, MIN(") + period +
                     L(") FROM ") + table + L(" WHERE ") + period + L(" >= :AFTER AND ") + period +
                     L(" < :PERIOD UNION ALL SELECT 3, MIN(") + period + L(") FROM ") + table + L(" WHERE ") + period +
                     L(" < :PERIOD");
        q.ParamByName(L("PREV")).SetAsString(previous);
        q.ParamByName(L("AFTER")).SetAsString(after);
        q.ParamByName(L("COD")).SetAsInteger(code);
        q.ParamByName(L("PERIOD")).SetAsString(current);
        q.Open();
        // Kind 1 returns a row only if the card has one in that month. Kinds 2 and 3 are MIN
        // queries that return a row in any case, so there a NULL value is what says that nothing
        // was found.
        bool prevRow = false, between = false, earlier = false;
        for (; !q.Eof(); q.Next()) {
            const int kind = q.Fields()[0].AsInteger();
            const bool value = !q.Fields()[1].IsNull();
            if (kind == 1) prevRow = true;
            else if (kind == 2) between = value;
            else earlier = value;
        }
        q.Close();
        // No card has a row before the current period, so this one has none either and the second
        // query is spared.
        if (!earlier) return {};
        if (prevRow && !between) return previous;
    }
    TQuery mq;
    mq.DatabaseName = a.Database;
    mq.SQL << L("/*** MaxPeriod ***/ SELECT MAX(") + period + L(") AS MAXPERIOD FROM ") + table + L(" WHERE ") +
                  Col(a, "COD") + L(" = :COD AND ") + period + L(" < :PERIOD");
    mq.ParamByName(L("COD")).SetAsInteger(code);
    mq.ParamByName(L("PERIOD")).SetAsString(current);
    mq.Open();
    // MAX over no rows is NULL, which becomes the empty text that tells the caller there is no
    // earlier period.
    const QString maxPeriod = mq.Eof() ? QString() : FieldValueText(mq.Fields()[0]).trimmed();
    mq.Close();
    return maxPeriod;
}

// The month's row holds the card's values as the run found them: with the movements read,
// only the month's "ТМЕС" ones; without, every one the card had taken.
bool RowHoldsMove(const TMove& mv, const TOCPeriod& per)
{
    // A movement with an empty Change is in the row only when movements are not read; a "СМЕС" one
    // is in it in neither case.
    return mv.Change == QStringLiteral("ТМЕС") || (!per.UseMoves && mv.Change != QStringLiteral("СМЕС"));
}

// Both pairs of fields get the same wear: ComputeRow starts from the S_ fields, and
// ApplyMovesToCard later reads the C_ fields as the wear the row started with.
void SetStartWear(TWrites& w, const TTblInfo& a, double rub, double cur)
{
    const TOCPeriod& per = GetOCPeriod();
    const double r = RoundSum(rub, per.RoundAm, per.RoundWay);
    const double c = RoundSum(cur, per.RoundAv, per.RoundWay);
    w.Set(Field(a, "S_IZNOC"), r);
    w.Set(Field(a, "C_IZNOC"), r);
    w.Set(Field(a, "S_IZNOV"), c);
    w.Set(Field(a, "C_IZNOV"), c);
}

// The movement's closing values become the row's opening ones. If SetStartWear is called
// afterwards on the same writes, its wear replaces the one set here.
void SetValuesAfter(TWrites& w, const TTblInfo& a, const TMove& mv)
{
    const std::pair<const char*, double> values[] = {
        {"C_CTOIM", mv.ECtoim}, {"C_CTOIV", mv.ECtoiv}, {"C_IZNOC", mv.EIznoc}, {"C_IZNOV", mv.EIznov},
        {"CTOIM", mv.ECtoim},   {"CTOIV", mv.ECtoiv},   {"S_IZNOC", mv.EIznoc}, {"S_IZNOV", mv.EIznov},
    };
    for (const auto& [alias, value] : values) w.Set(Field(a, alias), value);
}
}  // namespace

void TOCAmCalc::ApplyMovesToRow(TDataSet& row, TDataSet& card)
{
    const TOCPeriod& per = GetOCPeriod();
    const TTblInfo& a = AmortInfo;
    const TTblInfo& m = MoveInfo;
    // The code is read from the row, so CopyCard must have filled it before this call.
    const int code = int(Num(row, Field(a, "COD")));
    const TMDate b = per.FirstDay();
    const TMDate e = per.LastDay();
    const int days = DaysInMonth(b.Year(), b.Month());

    TQuery q1;
    q1.DatabaseName = m.Database;
    // Ordered by date upwards, so that back() is the month's last movement and the shares below
    // can be counted day by day.
    q1.SQL << L("/*** MoveQ1 ***/ SELECT * FROM ") + Table(m)
           << L(" WHERE ") + Col(m, "COD") + L(" = :COD AND ") + Col(m, "OPER_DATE") + L(" >= :BeginDate AND ") +
                  Col(m, "C_CHANGE") + L(" = :CHANGE AND ") + Col(m, "OPER_DATE") + L(" <= :EndDate")
           << L(" ORDER BY ") + Col(m, "OPER_DATE");
    q1.ParamByName(L("COD")).SetAsInteger(code);
    q1.ParamByName(L("BeginDate")).SetAsDate(b.DateTime());
    q1.ParamByName(L("CHANGE")).SetAsString(QStringLiteral("ТМЕС"));
    q1.ParamByName(L("EndDate")).SetAsDate(e.DateTime());
    const std::vector<TMove> month = ReadMoves(q1, m);
    std::vector<TMove> before;
    // Older movements matter only when the month has none of its own. They come newest first, so
    // front() is the latest one, of whatever Change.
    if (month.empty()) {
        TQuery q2;
        q2.DatabaseName = m.Database;
        q2.SQL << L("/*** MoveQ2 ***/ SELECT * FROM ") + Table(m)
               << L(" WHERE ") + Col(m, "COD") + L(" = :COD AND ") + Col(m, "OPER_DATE") + L(" < :BeginDate")
               << L(" ORDER BY ") + Col(m, "OPER_DATE") + L(" DESC");
        q2.ParamByName(L("COD")).SetAsInteger(code);
        q2.ParamByName(L("BeginDate")).SetAsDate(b.DateTime());
        before = ReadMoves(q2, m);
    }
    // Without any movement the row keeps the values copied from the card.
    if (month.empty() && before.empty()) return;

    TWrites w;
    const QString otdel = Field(a, "OTDEL");
    bool notAmortised = false;
    TOtdelList shares;
    if (!month.empty()) {
        w.Set(otdel, month.back().Otdel);
        const int group = int(Num(card, Field(NomInfo, "SUBCOD")));
        // With FNEWDIV 3 the month is divided by days between the departments; with any other
        // value the last movement's department has all of it.
        if (GroupList && GroupList->GetParam(group, L("FNEWDIV")) == 3) {
            // The days before a transfer belong to the department the card left, the days
            // after the last one to the department it went to.
            int previousDay = 0;
            QString last = month.back().Otdel;
            for (const TMove& mv : month) {
                // Only a transfer that really changes the department ends a span of days.
                if (mv.Type != QStringLiteral("ПЕРЕМ") || mv.OtdOld == mv.Otdel) continue;
                // In a month of 30 days a transfer on day 10 gives the old department 10/30, so
                // the day of the transfer still counts for it, and the new one gets the remaining
                // 20/30.
                const double share = double(mv.Date.Day() - previousDay) / days;
                // A second transfer on the same day gives a share of 0, and the department passed
                // through is left out.
                if (share > 0) AddOtdelShareTo(shares, mv.OtdOld, share);
                previousDay = mv.Date.Day();
                last = mv.Otdel;
            }
            const double share = double(days - previousDay) / days;
            if (share > 0) AddOtdelShareTo(shares, last, share);
            // The main row carries the first share, so it must name that department. After a
            // transfer on the last day the old department's is the only share, and the row stays
            // with it.
            if (!shares.empty()) w.Set(otdel, shares.front().first);
        }
        SetValuesAfter(w, a, month.back());
        // A month whose last movement is of type "ПОСТ" gets no amortisation; the flag itself is
        // set after the row has been written.
        notAmortised = month.back().Type == QStringLiteral("ПОСТ");
    } else {
        const TMove& mv = before.front();
        w.Set(otdel, mv.Otdel);
        SetValuesAfter(w, a, mv);
        const QString maxPeriod = LatestEarlierPeriod(a, code, per.CurPeriod, per.PrevPeriod(per.CurPeriod));
        if (!maxPeriod.isEmpty()) {
            const int y = maxPeriod.left(4).toInt(), mo = maxPeriod.mid(4, 2).toInt();
            // With a movement in 202402, a latest row of 202402 or later means its wear is already
            // behind, and the previous period is read. With a latest row of 202401 the movement's
            // wear stands, unless AmFirst is 1.
            const int my = mv.Date.Year(), mm = mv.Date.Month();
            // A row of the movement's own month already carries the movement's wear and that
            // month's amortisation after it: starting from the movement's wear alone would lose
            // the month, and the card after the close would not agree with the next month.
            if (y > my || (y == my && mo >= mm) || AmFirst == 1) {
                double rub = 0, cur = 0;
                // This is the month directly before the row's own, not maxPeriod. When that month
                // has no row, the movement's wear stays.
                const QString prev = per.PrevPeriod(Txt(row, Field(a, "PERIOD")));
                try {
                    if (PrevWear(a, code, prev, rub, cur)) {
                        // The movements of that month its row did not hold count from this
                        // month on, as the close carries them into the card.
                        for (const TMove& b : before)
                            if (per.ComparePeriod(b.Date, prev) == 0 && !RowHoldsMove(b, per)) {
                                // Only the difference is added: a movement that took the wear from
                                // 100 to 130 adds 30 to what the earlier row gives.
                                rub += b.EIznoc - b.Iznoc;
                                cur += b.EIznov - b.Iznov;
                            }
                        SetStartWear(w, a, rub, cur);
                    }
                } catch (const EAbort&) {
                    // An abort has to end the calculation and must not be turned into a message
                    // about ignored wear.
                    throw;
                } catch (const std::exception& e) {
                    // The movement's wear stays, as when the previous period has no row.
                    IgnoredErrors << OCUtilMessage(OCAmText::PrevWearIgnored) + ExceptionText(e);
                }
            }
        }
    }
    // CONS comes from the month's earliest movement, while cost and wear come from its last.
    // Without movements in the month it is the latest earlier one for both.
    const TMove& first = month.empty() ? before.front() : month.front();
    const QString cons = Field(a, "CONS");
    if (first.Cons != 2) w.Set(cons, first.Cons);
    else w.Set(cons, Num(card, Field(NomInfo, "CONS")));

    w.Apply(row);
    // The engine's own state changes only after the row has taken all writes, so a failed write
    // leaves neither the flag nor the department list altered.
    if (notAmortised) AmortiseMonth = false;
    for (auto& [department, share] : shares) AddOtdelShare(department, share->Share);
}

void TOCAmCalc::StartWearFromPrevPeriod(TDataSet& row)
{
    const TTblInfo& a = AmortInfo;
    const QString period = GetOCPeriod().PrevPeriod(Txt(row, Field(a, "PERIOD")));
    double rub = 0, cur = 0;
    try {
        // Without a row for the month before, the start wear stays as it is. Movements which that
        // row did not hold are not added here, as they are in ApplyMovesToRow.
        if (!PrevWear(a, int(Num(row, Field(a, "COD"))), period, rub, cur)) return;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        IgnoredErrors << OCUtilMessage(OCAmText::PrevWearIgnored) + ExceptionText(e);
        return;
    }
    TWrites w;
    SetStartWear(w, a, rub, cur);
    w.Apply(row);
}

QString TOCAmCalc::OpenMileageQueries(int card, TQuery& probQuery, bool noFormula, const QString& tempTableForm,
                                      TQuery& dopQuery)
{
    // The caller passes the same query for both slots of a card: the first call opens it and the
    // second finds it open. For another card it must come closed, or the rows of the card before
    // would be used. A failure here is not caught and ends the card.
    if (!probQuery.Active()) {
        const TTblInfo& p = ProbInfo;
        probQuery.DatabaseName = p.Database;
        probQuery.SQL.clear();
        probQuery.SQL << L("/*** ProbQuery ***/ SELECT * FROM ") + Table(p)
                      << L(" WHERE ") + Col(p, "PERIOD") + L(" = :PERIOD AND ") + Col(p, "COD") + L(" = :COD");
        probQuery.ParamByName(L("PERIOD")).SetAsString(GetOCPeriod().CurPeriod);
        probQuery.ParamByName(L("COD")).SetAsInteger(card);
        probQuery.Open();
    }
    if (tempTableForm.trimmed().isEmpty() || noFormula) return {};
    try {
        TTblInfo dop;
        // The description is read inside the try, so a table that is missing or not described
        // comes back as text like a failed query, and the caller decides whether the formula needs
        // it.
        GetTblMan()->ReadTblInfo(tempTableForm.trimmed(), dop);
        dopQuery.Close();
        dopQuery.DatabaseName = dop.Database;
        dopQuery.SQL.clear();
        dopQuery.SQL << L("/*** DopQuery ***/ SELECT * FROM ") + Table(dop) << L(" WHERE ") + Col(dop, "COD") + L(" = :COD");
        dopQuery.ParamByName(L("COD")).SetAsInteger(card);
        dopQuery.Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Closed before returning, so that no rows of an earlier opening are left for a formula to
        // read.
        dopQuery.Close();
        return ExceptionText(e);
    }
    return {};
}

TMDate TOCAmCalc::ApplyMovesToCard(bool current, TDataSet& card, const TDataSet& amortRow, double (*atOnce)[2])
{
    const TOCPeriod& per = GetOCPeriod();
    const TTblInfo& a = AmortInfo;
    const TTblInfo& m = MoveInfo;
    const TTblInfo& n = NomInfo;
    // With current the card is put at the start of the current period, and otherwise at the start
    // of the next one with that period's movements taken in.
    const QString p = current ? per.CurPeriod : per.NextPeriod(per.CurPeriod);
    const QString before = per.PrevPeriod(p);
    const int code = int(Num(card, Field(n, "COD")));

    TQuery q;
    q.DatabaseName = m.Database;
    // Movements other than "СМЕС" count up to the end of the period p, "СМЕС" ones only if dated
    // before it. The empty Change is tested separately, because in SQL a comparison with NULL is
    // not true and those rows would drop out.
    q.SQL << L("/*** MoveQ4 ***/ SELECT * FROM ") + Table(m)
          << L("WHERE ") + Col(m, "COD") + L(" = :COD AND ((") + Col(m, "OPER_DATE") + L(" <= :EndDate AND (") +
                 Col(m, "C_CHANGE") + L(" IS NULL OR ") + Col(m, "C_CHANGE") + L(" <> :CHANGE)) OR (") +
                 Col(m, "OPER_DATE") + L(" < :BeginDate AND ") +
                 Col(m, "C_CHANGE") + L(" = :CHANGE2)) ORDER BY ") + Col(m, "OPER_DATE");
    q.ParamByName(L("COD")).SetAsInteger(code);
    q.ParamByName(L("EndDate")).SetAsDate(per.LastDay(p).DateTime());
    q.ParamByName(L("BeginDate")).SetAsDate(per.FirstDay(p).DateTime());
    q.ParamByName(L("CHANGE")).SetAsString(QStringLiteral("СМЕС"));
    q.ParamByName(L("CHANGE2")).SetAsString(QStringLiteral("СМЕС"));
    const std::vector<TMove> moves = ReadMoves(q, m);

    // The row is only read here; the cast is there because Num takes a data set that is not const.
    TDataSet& row = const_cast<TDataSet&>(amortRow);
    double w = Num(row, Field(a, "C_IZNOC"));
    double wv = Num(row, Field(a, "C_IZNOV"));
    // For the next period the wear of the closed one is added: 500 at the start and 20 for the
    // month give 520.
    if (!current) {
        w += Num(row, Field(a, "E_IZNOC"));
        wv += Num(row, Field(a, "E_IZNOV"));
    }
    double sums[4] = {0, 0, 0, 0};
    double kept[2] = {0, 0};
    TMDate changed;
    for (const TMove& mv : moves) {
        const bool inPeriod = per.ComparePeriod(mv.Date, p) == 0;
        const bool nextMonth = mv.Change == QStringLiteral("СМЕС");
        const bool inRow = RowHoldsMove(mv, per);
        // The ones of the period before p that the row does not hold count from p on.
        const bool lateChange = per.ComparePeriod(mv.Date, before) == 0 && !inRow;
        if (current && inPeriod && !inRow && !nextMonth) {
            // Not in the row, and in the card since it was saved: it stays there.
            kept[0] += mv.EIznoc - mv.Iznoc;
            kept[1] += mv.EIznov - mv.Iznov;
        } else if (inPeriod || lateChange) {
            sums[0] += mv.ECtoim - mv.Ctoim;
            sums[1] += mv.ECtoiv - mv.Ctoiv;
            sums[2] += mv.EIznoc - mv.Iznoc;
            sums[3] += mv.EIznov - mv.Iznov;
        }
        // Movements come in date order, so this ends as the date of the last one that changed the
        // wear, and stays empty if none did. It is the method's result.
        if (mv.EIznoc != mv.Iznoc || mv.EIznov != mv.Iznov) changed = mv.Date;
    }
    // For the current period the changes are taken back. If a movement took the wear from 100 to
    // 130, the row starts from 130, and 130 - 30 restores the 100 from before it.
    if (current)
        for (double& s : sums) s = -s;
    // Added after the change of sign, because these changes are to stay in the card and must not
    // be taken back with the others.
    sums[2] += kept[0];
    sums[3] += kept[1];
    if (atOnce) {
        (*atOnce)[0] = kept[0];
        (*atOnce)[1] = kept[1];
    }

    TWrites wr;
    // When the row gives zero wear although the card has movements, the card's own IZNOC is the
    // base instead.
    wr.Set(Field(n, "S_IZNOC"), (w != 0 || moves.empty()) ? w + sums[2] : Num(card, Field(n, "IZNOC")) + sums[2]);
    wr.Set(Field(n, "S_IZNOV"), (wv != 0 || moves.empty()) ? wv + sums[3] : Num(card, Field(n, "IZNOV")) + sums[3]);
    if (!moves.empty()) {
        // The last movement by date gives the cost as it stands at the end of the period p.
        wr.Set(Field(n, "CTOIM"), moves.back().ECtoim);
        wr.Set(Field(n, "CTOIV"), moves.back().ECtoiv);
        wr.Set(Field(n, "N_PERV_K"), moves.back().ECtoimN);
        // Takes the latest movement that settles CONS. If all of them have 2, the card's value is
        // not touched.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            if (it->Cons != 2) {
                wr.Set(Field(n, "CONS"), it->Cons);
                break;
            }
    } else {
        wr.Set(Field(n, "CONS"), 0.0);
    }
    wr.Apply(card);
    return changed;
}

void TOCAmCalc::StateAtDate(TDataSet& card)
{
    const TTblInfo& m = MoveInfo;
    const TTblInfo& n = NomInfo;
    TQuery q;
    q.DatabaseName = m.Database;
    // Only the first row is used, so the order decides: the latest date, and among movements of
    // one day the highest ID.
    q.SQL << L("/*** StateQ ***/ SELECT * FROM ") + Table(m)
          << L("WHERE ") + Col(m, "COD") + L(" = :COD AND ") + Col(m, "OPER_DATE") + L(" <= :LastDay ORDER BY ") +
                 Col(m, "OPER_DATE") + L(" DESC, ") + Col(m, "ID") + L(" DESC");
    q.ParamByName(L("COD")).SetAsInteger(int(Num(card, Field(n, "COD"))));
    q.ParamByName(L("LastDay")).SetAsDate(GetOCPeriod().LastDay().DateTime());
    q.Open();
    // A card without movements up to the last day of the period stays as it is.
    if (q.Eof()) return;
    // After a movement of type "ВЫБ" the department, MOL and group are taken from its _OLD fields,
    // that is, as they were before it.
    const bool retired = Txt(q, Field(m, "OPER_TYPE")) == QStringLiteral("ВЫБ");
    const std::pair<const char*, const char*> moves[] = {
        {"OTDEL", retired ? "OTD_OLD" : "OTDEL"},
        {"OTD_OLD", "OTD_OLD"},
        {"MOL", retired ? "MOL_OLD" : "MOL"},
        {"SUBCOD", retired ? "SUBCOD_OLD" : "SUBCOD"},
        {"SUBCOD_OLD", "SUBCOD_OLD"},
    };
    TWrites w;
    for (const auto& [target, source] : moves) {
        TField& from = q.FieldByName(Field(m, source));
        TField& to = card.FieldByName(Field(n, target));
        // Equal texts are passed over, so a field that already agrees is not written.
        if (FieldValueText(from).trimmed() == FieldValueText(to).trimmed()) continue;
        const TTblField* desc = n.FindField(L(target));
        // An empty source clears the card's field, where writing its text or number would leave an
        // empty text or a zero.
        if (from.IsNull()) w.Set(to.FieldName(), TMValue());
        else if (desc && desc->Kind == TblKind::Number) w.Set(to.FieldName(), FieldAsDouble(from));
        else w.Set(to.FieldName(), FieldValueText(from).trimmed());
    }
    q.Close();
    w.Apply(card);
}

std::unique_ptr<TOC_DopChInfo> TOCAmCalc::LoadAccountSplit(TDataSet& card, TDataSet& dopChQuery)
{
    const TTblInfo& n = NomInfo;
    const TTblInfo& d = DopChInfo;
    auto split = std::make_unique<TOC_DopChInfo>();
    // Entry 0 is the card's own account. Its 100 is provisional and is replaced at the end by what
    // the other accounts leave.
    split->Accounts << Txt(card, Field(n, "CH_ZT"));
    split->Percents << QStringLiteral("100");
    split->AccountShpz << Txt(card, Field(n, "SHPZ"));
    const QString codField = Field(d, "COD");
    // The query is shared by the run and only moves forward. It must be sorted by card code, and
    // the cards must come in rising order, or a card's rows are passed by and its own account
    // takes everything.
    const double code = Num(card, Field(n, "COD"));
    while (!dopChQuery.Eof() && Num(dopChQuery, codField) < code) dopChQuery.Next();
    double rest = 100;
    for (; !dopChQuery.Eof() && Num(dopChQuery, codField) == code; dopChQuery.Next()) {
        // A negative percentage stops the card with an exception, because the remainder would
        // otherwise rise above 100.
        double p = Num(dopChQuery, Field(d, "PROCENT"));
        if (p < 0)
            throw Exception(OCUtilMessage(OCAmText::NegativePercent) + QString::number(qint64(code)));
        split->Accounts << Txt(dopChQuery, Field(d, "CH_ZT"));
        split->AccountShpz << Txt(dopChQuery, Field(d, "SHPZ"));
        // The percentages never add up to more than 100: rows of 70 and 50 become 70 and 30, and
        // the card's own account gets 0. Rows of 30 and 50 leave it 20.
        if (p > rest) p = rest;
        // Fifteen digits are asked for because the default is six, and 33.333333 would then be
        // kept as 33.3333.
        split->Percents << QString::number(p, 'g', 15);
        rest = std::max(0.0, rest - p);
    }
    split->Percents[0] = QString::number(rest, 'g', 15);
    return split;
}

void TOCAmCalc::LoadMileageSplit(TDataSet& probQuery, TOC_DopChInfo& split)
{
    // Total and rows start afresh, so loading again into the same split does not count mileage
    // twice.
    split.TotalMileage = 0;
    split.MileageRows.clear();
    const QString mileage = Field(ProbInfo, "OB_PROB");
    const QString account = Field(ProbInfo, "CH_ZT");
    // Starts from the first row, wherever the query stands.
    for (probQuery.First(); !probQuery.Eof(); probQuery.Next()) {
        TOC_ProbegInfo row;
        row.Mileage = Num(probQuery, mileage);
        row.Account = Txt(probQuery, account);
        split.TotalMileage += row.Mileage;
        split.MileageRows.push_back(row);
    }
    // Sends SplitByAccounts to the mileage rows. The percentage accounts stay in the split, and
    // the first SHPZ is still used from there.
    split.SplitMode = 1;
}

QString TOCAmCalc::GroupCondition(int groupCode, const QString& fieldName) const
{
    const std::vector<int> codes = WalkCodeTree(groupCode, [this](const std::vector<int>& level) {
        std::vector<int> children;
        // Without a group list no group has children to add.
        if (!GroupList) return children;
        // One pass over the list for each parent, comparing SUBCOD with the parent's code, gives
        // the next level down.
        for (int parent : level)
            for (int i = 0; i < GroupList->Count(); ++i) {
                const TGroupParam& g = GroupList->At(i);
                if (g.SUBCOD == parent) children.push_back(g.COD);
            }
        return children;
    });
    QStringList terms;
    // Codes 3 and 7 give "F=3 OR F=7" for a field F. The text has no outer brackets, so a caller
    // joining it to other conditions with AND has to add them.
    for (int c : codes) terms << fieldName + QLatin1Char('=') + QString::number(c);
    return terms.join(QStringLiteral(" OR "));
}

namespace {
void DeleteRowsAboveMain(const TTblInfo& t, const char* name, const QString& period, int card)
{
    TQuery q;
    q.DatabaseName = t.Database;
    // Rows with MAINFLAG 0 stay, unlike in DeleteCard, which removes every row of the card and
    // period.
    q.SQL << L("/*** ") + L(name) + L(" ***/ DELETE FROM ") + Table(t)
          << L(" WHERE ") + Col(t, "PERIOD") + L(" = :PERIOD AND ") + Col(t, "COD") + L(" = :COD AND ") + Col(t, "MAINFLAG") +
                 L(" > 0");
    q.ParamByName(L("PERIOD")).SetAsString(period);
    q.ParamByName(L("COD")).SetAsInteger(card);
    q.ExecSQL();
}
}  // namespace

// The main row remains with the amounts and department it has; nothing is added back to it from
// the rows deleted.
void TOCAmCalc::DeleteSplitRows(const QString& period, int card) { DeleteRowsAboveMain(AmortInfo, "UpdateQuery", period, card); }

void TOCAmCalc::DeleteAccountRows(const QString& period, int card)
{
    // The account row numbered 0, the card's own account in a split by percent, is not deleted
    // here.
    DeleteRowsAboveMain(AmortChInfo, "AmortChDel2", period, card);
}
