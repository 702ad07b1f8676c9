/*
 * Builds one period's rows of OC_SVVED in a single transaction and then prints them.
 * BuildSvodOborVed locks the period, deletes old rows, has the department, person or group list
 * filled, and sends the cards through RunSvodCards. A card's state goes into OCRep1Temp, its
 * movements become contributions in a list held by OCRep1Data, amortisation is added to these, and
 * each contribution ends as one additive UPDATE. PrepareSvodCardQueries must run before the card
 * functions, which set parameters and read columns by position. An error on a card rolls the whole
 * build back.
 */
#include "fixedassets/oc_svod_build.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "common/rounding.h"
#include "common/wait_window.h"
#include "commondb/period_build_lock.h"
#include "fixedassets/oc_summary_commands.h"
#include "fixedassets/oc_summary_texts.h"
#include "fixedassets/oc_svod_lists.h"
#include "fixedassets/oc_svod_print.h"
#include "fixedassets/oc_svod_texts.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_svod_build_texts.h"
#include "fixedassets/oc_svod_data.h"
#include "fixedassets/oc_utils.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"

#include <cmath>
#include <memory>

namespace {

namespace Txt = OCSvodBuildText;
QString L(const char* text) { return QString::fromLatin1(text); }

// The physical name of a described field, quoted for the table's server; the table layer's
// message when the description lacks it.
QString Col(const TTblInfo& info, const char* alias)
{
    return SqlIdentifier(info.FieldNameByAlias(L(alias)), info.EffectiveServerKind());
}
QString Table(const TTblInfo& info) { return SqlIdentifier(info.PhysicalName, info.EffectiveServerKind(), true); }

double Round2(double v) { return RoundTo(v, 2); }
double Amount(const TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
// Trimming makes keys padded with blanks equal to unpadded ones when holders are compared.
QString Text(const TField& f) { return f.IsNull() ? QString() : f.AsString().trimmed(); }
TMDate DateOf(const TField& f) { return f.IsNull() ? TMDate() : TMDate(f.AsDateTime(), false); }
TField& FieldOf(const TDataSet& ds, const QString& physical) { return ds.FieldByName(physical); }

// The list of contributions is made on first use and lives in the shared report record, so the
// card functions all work on the same one.
TSvodParams& Params()
{
    TRep1Data& data = OCRep1Data();
    if (!data.SvodParams) data.SvodParams = std::make_unique<TSvodParams>();
    return *data.SvodParams;
}

void BindDate(TQuery& q, const char* name, const TMDate& date) { q.ParamByName(L(name)).SetAsDate(date.DateTime()); }

// One side of a movement while its row is examined.
struct TDepMolMask {
    QString Key;
    bool Start = false, Receipt = false, Disposal = false, End = false;
    void Reset() { *this = TDepMolMask(); }
    // The side takes the key when it has none yet, and the flag.
    void Mark(const QString& key, bool TDepMolMask::*flag)
    {
        // The first key stays and later marks only add flags, so one side can be both Start and
        // Disposal.
        if (Key.isEmpty()) Key = key;
        this->*flag = true;
    }
    // The four positions are start, receipt, disposal and end: a side marked Start and Disposal
    // reads "1010".
    QString Mask() const { return PresenceMask::Of(Start, Receipt, Disposal, End); }
};

// A contribution from the movement the query stands on.
// The movement statement's columns, in the order it selects them.
enum TMoveColumn : int { kId, kOtdel, kOtdOld, kMol, kMolOld, kOperDate, kOperType, kCtoim, kSIznoc, kECtoim, kEIznoc };

// Fills values and wear only; the caller sets the mask, and CollectOtdelMolAmort sets the
// amortisation later.
std::unique_ptr<TOtdelMolParam> ParamFromRow(const TQuery& moves)
{
    const TFields& f = moves.Fields();
    auto p = std::make_unique<TOtdelMolParam>();
    p->StartValue = Round2(Amount(f[kCtoim]));
    p->StartWear = Round2(Amount(f[kSIznoc]));
    p->EndValue = Round2(Amount(f[kECtoim]));
    p->EndWear = Round2(Amount(f[kEIznoc]));
    return p;
}

// The bare name, for finding a column in an opened result; Col gives the quoted form for SQL text.
QString Physical(const TTblInfo& info, const char* alias) { return info.FieldNameByAlias(L(alias)); }

}  // namespace

// A condition stays empty when no department or person is chosen, and PrepareSvodCardQueries
// leaves empty ones out. Movements are tested with both the present and the old holder's column,
// amortisation rows with their single one.
TSvodCardConditions SvodCardConditions(const TTblInfo& move, const TTblInfo& amort)
{
    const TRep1Data& data = OCRep1Data();
    TSvodCardConditions c;
    const QString otdel = data.OtdelCod.trimmed();
    if (!otdel.isEmpty()) {
        c.MoveOtdel = OCOtdelCondition(otdel, QString(), data.OtdelWithSub, Col(move, "OTDEL"), Col(move, "OTD_OLD"));
        c.AmortOtdel = OCOtdelCondition(otdel, QString(), data.OtdelWithSub, Col(amort, "OTDEL"));
    }
    const QString mol = data.MolCod.trimmed();
    if (!mol.isEmpty()) {
        c.MoveMol = OCMolCondition(mol, QString(), Col(move, "MOL"), Col(move, "MOL_OLD"));
        // Without the column every row's person is blank: none is the chosen one.
        c.AmortMol = amort.FindField(L("MOL")) ? OCMolCondition(mol, QString(), Col(amort, "MOL")) : L("(1=0)");
    }
    return c;
}

// Writes and prepares the five statements for a whole build. The zero card codes are placeholders
// that give the parameters a type before Prepare; the card functions put in the real code.
// Everything that depends on the period or the grouping is fixed here, so a change of either needs
// a new call.
void PrepareSvodCardQueries(TSvodCardQueries& q, const TTblInfo& move, const TTblInfo& amort, const TTblInfo& svved,
                            const QString& moveOtdelCond, const QString& moveMolCond, const QString& amortOtdelCond,
                            const QString& amortMolCond)
{
    const TRep1Data& data = OCRep1Data();
    const TMDate end = data.EndDate, begin = data.BeginDate;
    TSvodCardQueries::TNames& n = q.Move;
    n.Id = Physical(move, "ID");
    n.Otdel = Physical(move, "OTDEL");
    n.OtdOld = Physical(move, "OTD_OLD");
    n.Mol = Physical(move, "MOL");
    n.MolOld = Physical(move, "MOL_OLD");
    n.OperDate = Physical(move, "OPER_DATE");
    n.OperType = Physical(move, "OPER_TYPE");
    n.Ctoim = Physical(move, "CTOIM");
    n.SIznoc = Physical(move, "S_IZNOC");
    n.ECtoim = Physical(move, "E_CTOIM");
    n.EIznoc = Physical(move, "E_IZNOC");
    const QString moveTable = Table(move);

    // The value: the one latest movement by date and then by identifier.
    q.Value.Close();
    q.Value.SQL.clear();
    q.Value.DatabaseName = move.Database;
    const QString date = Col(move, "OPER_DATE"), change = Col(move, "C_CHANGE"), ectoim = Col(move, "E_CTOIM");
    // AND binds tighter than OR, so there are three ways in: a monthly change before the period's
    // end, a next-month change before the previous month's end, or a revaluation dated on the
    // first day. The non-null test covers the first two. The descending order puts the latest
    // movement first, and CardValueAtPeriodEnd reads just that row.
    q.Value.SQL << QStringLiteral("SELECT ") + ectoim + QStringLiteral(" FROM ") + moveTable
                << QStringLiteral("WHERE ") + Col(move, "COD") + QStringLiteral("=:COD AND ((") + date +
                       QStringLiteral("<:EndDate AND ") + change + QStringLiteral(" IN (:Monthly, :MonthlyTs) OR ") + date +
                       QStringLiteral("<:PrevEnd AND ") + change + QStringLiteral("=:NextMonth) AND ") + ectoim +
                       QStringLiteral(" IS NOT NULL OR ") + date + QStringLiteral("=:BeginDate AND ") +
                       Col(move, "OPER_TYPE") + QStringLiteral("=:Reval)")
                << QStringLiteral("ORDER BY ") + date + QStringLiteral(" DESC, ") + Col(move, "ID") + QStringLiteral(" DESC");
    BindDate(q.Value, "EndDate", end);
    // A change that takes effect a month later has its limit a month earlier.
    BindDate(q.Value, "PrevEnd", PrevMonthDate(end));
    BindDate(q.Value, "BeginDate", begin);
    q.Value.ParamByName(L("Monthly")).SetAsString(T(Txt::ChangeMonthly));
    q.Value.ParamByName(L("MonthlyTs")).SetAsString(T(Txt::ChangeMonthlyTs));
    q.Value.ParamByName(L("NextMonth")).SetAsString(T(Txt::ChangeNextMonth));
    q.Value.ParamByName(L("Reval")).SetAsString(T(Txt::Revaluation));
    q.Value.ParamByName(L("COD")).SetAsInteger(0);
    q.Value.Prepare();

    // The movements, by date and, on one date, in the order they were written.
    q.Moves.Close();
    q.Moves.SQL.clear();
    q.Moves.DatabaseName = move.Database;
    QStringList columns;
    // The order must match TMoveColumn, because the rows are read by those indexes; ID must stay
    // first for IsFirstMoveInPeriod too.
    for (const char* f : {"ID", "OTDEL", "OTD_OLD", "MOL", "MOL_OLD", "OPER_DATE", "OPER_TYPE", "CTOIM", "S_IZNOC",
                          "E_CTOIM", "E_IZNOC"})
        columns << Col(move, f);
    // There is no lower date limit: CollectOtdelMolMoves needs the last movement before the period
    // to learn the state at its start.
    QString where = QStringLiteral("WHERE ") + Col(move, "COD") + QStringLiteral("= :NomCod AND ") + date +
                    QStringLiteral("<= :EndDate ");
    if (!moveOtdelCond.trimmed().isEmpty()) where += QStringLiteral(" AND ") + moveOtdelCond;
    if (!moveMolCond.trimmed().isEmpty()) where += QStringLiteral(" AND ") + moveMolCond;
    q.Moves.SQL << QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + moveTable << where
                << QStringLiteral("ORDER BY ") + date + QStringLiteral(", ") + Col(move, "ID");
    BindDate(q.Moves, "EndDate", end);
    q.Moves.ParamByName(L("NomCod")).SetAsInteger(0);
    q.Moves.Prepare();

    // The amortisation rows of the period: the main row first, so that the split rows after it
    // keep their own amounts.
    q.AmortHasMol = amort.FindField(L("MOL")) != nullptr;
    const QString amortTable = Table(amort);
    const QString cod = Col(amort, "COD"), period = Col(amort, "PERIOD");
    q.AmortRows.Close();
    q.AmortRows.SQL.clear();
    q.AmortRows.DatabaseName = amort.Database;
    QStringList amortColumns{Col(amort, "SAMO"), Col(amort, "C_IZNOC"), Col(amort, "E_IZNOC"), Col(amort, "OTDEL"),
                             Col(amort, "MAINFLAG"), Col(amort, "SAMO_KR"), Col(amort, "SAM"), Col(amort, "SAM_KR")};
    // The optional person column goes last, so the indexes 0 to 7 hold with or without it.
    if (q.AmortHasMol) amortColumns << Col(amort, "MOL");
    q.AmortRows.SQL << QStringLiteral("SELECT ") + amortColumns.join(u',') + QStringLiteral(" FROM ") + amortTable
                    << QStringLiteral("WHERE ") + cod + QStringLiteral("=:COD AND ") + period + QStringLiteral("=:PERIOD")
                    << QStringLiteral("ORDER BY ") + Col(amort, "MAINFLAG");
    q.AmortRows.ParamByName(L("COD")).SetAsInteger(0);
    q.AmortRows.ParamByName(L("PERIOD")).SetAsString(data.Period);
    q.AmortRows.Prepare();

    // The year's sums: per department or person of the card's rows, or the main rows' total;
    // named, since a server calls both columns SUM.
    q.AmortYear.Close();
    q.AmortYear.SQL.clear();
    q.AmortYear.DatabaseName = amort.Database;
    // Periods compare as text, a four-digit year followed by the month, so for "202403" the range
    // runs from "202401" to "202403".
    const QString range = QStringLiteral("WHERE ") + cod + QStringLiteral("=:COD AND ") + period +
                          QStringLiteral(">=:YearStart AND ") + period + QStringLiteral("<=:PERIOD");
    if (data.SortBy == 1 || data.SortBy == 2) {
        const bool byMol = data.SortBy == 2;
        // Grouping by person without a person column leaves no key: the statement then gives one
        // total without GROUP BY, which CollectOtdelMolAmort reads as belonging to a blank key.
        const bool keyed = !byMol || q.AmortHasMol;
        const QString key = keyed ? Col(amort, byMol ? "MOL" : "OTDEL") : QString();
        QString w = range;
        if (!amortOtdelCond.trimmed().isEmpty()) w += QStringLiteral(" AND ") + amortOtdelCond;
        if (!amortMolCond.trimmed().isEmpty()) w += QStringLiteral(" AND ") + amortMolCond;
        q.AmortYear.SQL << QStringLiteral("SELECT SUM(") + Col(amort, "SAMO") + QStringLiteral(") AS SUM1, SUM(") +
                               Col(amort, "SAMO_KR") + QStringLiteral(") AS SUM2") + (keyed ? u',' + key : QString()) +
                               QStringLiteral(" FROM ") + amortTable
                        << w;
        if (keyed) q.AmortYear.SQL << QStringLiteral("GROUP BY ") + key;
    } else {
        // The group statement takes the card's whole amounts from the main rows, and the
        // department and person conditions are not applied.
        q.AmortYear.SQL << QStringLiteral("SELECT SUM(") + Col(amort, "SAM") + QStringLiteral(") AS SUM1, SUM(") +
                               Col(amort, "SAM_KR") + QStringLiteral(") AS SUM2 FROM ") + amortTable
                        << range + QStringLiteral(" AND ") + Col(amort, "MAINFLAG") + QStringLiteral(" =0");
    }
    q.AmortYear.ParamByName(L("COD")).SetAsInteger(0);
    q.AmortYear.ParamByName(L("YearStart")).SetAsString(data.Period.left(4) + QStringLiteral("01"));
    q.AmortYear.ParamByName(L("PERIOD")).SetAsString(data.Period);
    q.AmortYear.Prepare();

    // One statement for every mask: a column group the contribution does not feed adds 0.
    q.Update.Close();
    q.Update.SQL.clear();
    q.Update.DatabaseName = svved.Database;
    // The rows follow the mask positions start, receipt, disposal, end, and the columns are count,
    // value, wear. G1_1 therefore feeds P_CTOIM.
    static const char* const groups[4][3] = {{"KOLVO", "CTOIM", "S_IZNOC"},
                                             {"P_KOLVO", "P_CTOIM", "P_IZNOC"},
                                             {"V_KOLVO", "V_CTOIM", "V_IZNOC"},
                                             {"E_KOLVO", "E_CTOIM", "E_IZNOC"}};
    QStringList set;
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 3; ++c) {
            const QString name = Col(svved, groups[g][c]);
            // Each column is increased and not replaced, so many cards, and several contributions
            // of one card, add up in the same row.
            set << name + u'=' + name + QStringLiteral("+:G%1_%2").arg(g).arg(c);
        }
    for (const char* f : {"AMORT", "AMORT_YEAR"}) {
        const QString name = Col(svved, f);
        set << name + u'=' + name + QStringLiteral("+:") + L(f);
    }
    const char* keyField = data.SortBy == 1 ? "OTDEL" : data.SortBy == 2 ? "MOL" : "SUBCOD";
    q.Update.SQL << QStringLiteral("UPDATE ") + Table(svved) << QStringLiteral("SET ") + set.join(u',')
                 << QStringLiteral("WHERE ") + Col(svved, "PERIOD") + QStringLiteral("=:PERIOD AND ") +
                        Col(svved, keyField) + QStringLiteral("=:RowKey");
    q.Update.ParamByName(L("PERIOD")).SetAsString(data.Period);
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 3; ++c) q.Update.ParamByName(QStringLiteral("G%1_%2").arg(g).arg(c)).SetAsFloat(0);
    q.Update.ParamByName(L("AMORT")).SetAsFloat(0);
    q.Update.ParamByName(L("AMORT_YEAR")).SetAsFloat(0);
    // The group key is a number and the other two are text; UpdateSvodOborVedRows must bind the
    // same types.
    if (data.SortBy == 0) q.Update.ParamByName(L("RowKey")).SetAsInteger(0);
    else q.Update.ParamByName(L("RowKey")).SetAsString(QString());
    q.Update.Prepare();
    q.UpdateParams.clear();
    // Pointers kept to spare a look-up by name for each contribution: 0 to 11 are the four groups
    // of three, 12 is AMORT, 13 AMORT_YEAR and 14 RowKey. UpdateSvodOborVedRows relies on these
    // positions. They point into q.Update, so they are collected again whenever its text is
    // rebuilt.
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 3; ++c) q.UpdateParams.push_back(&q.Update.ParamByName(QStringLiteral("G%1_%2").arg(g).arg(c)));
    for (const char* name : {"AMORT", "AMORT_YEAR", "RowKey"}) q.UpdateParams.push_back(&q.Update.ParamByName(L(name)));
    // Forgets the column positions of an earlier card list; ReadSvodCard finds them anew on its
    // first card.
    q.CardColumns.clear();
}

void ClearOtdelMolParams() { Params().clear(); }

namespace {

// Starts from a card held through the period, then adds a receipt or a disposal when its operation
// number is above zero and its date falls in the period. Both can apply to one card.
QString Presence(const TField& operPost, const TField& dpost, const TField& operSpis, const TField& dspis)
{
    const TOCPeriod& per = GetOCPeriod();
    const QString& period = OCRep1Data().Period;
    QString mask = T(PresenceMask::HeldThrough);
    if (!operPost.IsNull() && operPost.AsInteger() > 0 && per.ComparePeriod(DateOf(dpost), period) == 0)
        mask = PresenceMask::WithReceipt(mask);
    if (!operSpis.IsNull() && operSpis.AsInteger() > 0 && per.ComparePeriod(DateOf(dspis), period) == 0)
        mask = PresenceMask::WithDisposal(mask);
    return mask;
}

// The card list's columns ReadSvodCard reads, in this order. A card is on the books from its
// receipt (OPER_POST, DPOST), not from its putting into service: one received but not yet in
// use is no card of the month's start, and one received in the month is its receipt.
const char* const kCardColumns[] = {"OPER_POST", "DPOST", "OPER_SPIS", "DSPIS", "OTDEL", "MOL", "SUBCOD", "COD", "IZNOC"};

}  // namespace

// Finds the columns by name on every call, unlike ReadSvodCard, which keeps their positions.
QString CardPresenceMask(const TDataSet& cards, const TTblInfo& nom)
{
    return Presence(FieldOf(cards, Physical(nom, kCardColumns[0])), FieldOf(cards, Physical(nom, kCardColumns[1])),
                    FieldOf(cards, Physical(nom, "OPER_SPIS")), FieldOf(cards, Physical(nom, "DSPIS")));
}

// The card code comes from OCRep1Temp, so it must be set there before the call. A card without a
// matching movement is worth 0.
double CardValueAtPeriodEnd(TQuery& value)
{
    value.Close();
    value.ParamByName(L("COD")).SetAsInteger(OCRep1Temp().Cod);
    value.Open();
    const double v = value.Eof() ? 0.0 : Amount(value.Fields()[0]);
    value.Close();
    return v;
}

// Fills OCRep1Temp for the card the list stands on. The positions in `at` follow kCardColumns, so
// a column added to that list must go at its end or the indexes below must move.
void ReadSvodCard(const TDataSet& cards, const TTblInfo& nom, TSvodCardQueries& q)
{
    std::vector<int>& at = q.CardColumns;
    if (at.empty()) {
        // Found whole or not at all: a column the description lacks fails every card alike.
        std::vector<int> found;
        for (const char* alias : kCardColumns) found.push_back(cards.Fields().IndexOf(&FieldOf(cards, Physical(nom, alias))));
        at = std::move(found);
    }
    const TFields& f = cards.Fields();
    TRep1Temp& temp = OCRep1Temp();
    temp.Presence = Presence(f[at[0]], f[at[1]], f[at[2]], f[at[3]]);
    temp.Otdel = Text(f[at[4]]);
    temp.Mol = Text(f[at[5]]);
    temp.Subcod = f[at[6]].IsNull() ? 0 : f[at[6]].AsInteger();
    temp.Cod = f[at[7]].AsInteger();
    // Needs temp.Cod from the step above, since the value query reads it there. Start and end
    // begin equal; CollectOtdelMolMoves corrects them from the movements.
    temp.StartValue = temp.EndValue = Round2(CardValueAtPeriodEnd(q.Value));
    temp.StartWear = temp.EndWear = Round2(Amount(f[at[8]]));
}

bool IsOtdelSelected(const QString& code)
{
    const QString c = code.trimmed();
    // A blank department is refused even when no list restricts the choice.
    if (c.isEmpty()) return false;
    const QStringList* codes = OCRep1Data().SvodOtdelCodes.get();
    // A missing or empty list means no restriction.
    if (!codes || codes->isEmpty()) return true;
    for (const QString& s : *codes)
        if (s.trimmed() == c) return true;
    return false;
}

bool IsMolSelected(const QString& number)
{
    const QString n = number.trimmed(), chosen = OCRep1Data().MolCod.trimmed();
    // Unlike a blank department, a blank person passes as long as nobody is chosen.
    if (n.isEmpty() && !chosen.isEmpty()) return false;
    return chosen.isEmpty() || chosen == n;
}

// Tells whether the movement before the current one lies outside the period. With movements on 20
// February, 5 March and 9 March and the period March, the one of 5 March is first and the one of 9
// March is not. The query is put back on its row before returning.
bool IsFirstMoveInPeriod(TQuery& moves, const QString& dateField)
{
    if (!moves.Active()) return false;
    const qsizetype place = moves.RowPlace();
    const TField* id = moves.Fields().Count() > 0 ? &moves.Fields()[0] : nullptr;
    // Copied as text before the step back, because the fields then show another row.
    const QString ownId = id ? id->AsString() : QString();
    moves.Prior();
    bool first = true;
    // When the step back did not reach a different row, there is no earlier movement and the
    // current one counts as first.
    if (!moves.Bof() && moves.RowPlace() != place && (!id || moves.Fields()[0].AsString() != ownId)) {
        const TMDate before = DateOf(moves.FieldByName(dateField));
        const TRep1Data& data = OCRep1Data();
        first = before < data.BeginDate || before > data.EndDate;
    }
    // The caller's loop steps backwards from this row, so without the return it would skip a
    // movement.
    moves.GoToPlace(place);
    return first;
}

// Turns the card's movements into contributions, one for each side of a movement that counts,
// walking from the latest back to the last one before the period. False means the card has no
// movements and its own holder is not selected, so nothing is written for it. The contribution
// list must be empty on entry, since the code after the loop takes any entry for one of this card.
bool CollectOtdelMolMoves(TSvodCardQueries& q)
{
    const TRep1Data& data = OCRep1Data();
    TRep1Temp& temp = OCRep1Temp();
    TSvodParams& params = Params();
    const TSvodCardQueries::TNames& n = q.Move;
    const int sortBy = data.SortBy;
    const bool passes = IsOtdelSelected(temp.Otdel) && IsMolSelected(temp.Mol);
    // The last two mask positions are disposal and end, so "10" is a card disposed of and no
    // longer held.
    const bool disposed = temp.Presence.mid(2, 2) == u"10";
    bool finalCheck = true;

    TQuery& moves = q.Moves;
    moves.Close();
    moves.ParamByName(L("NomCod")).SetAsInteger(temp.Cod);
    moves.Open();
    if (moves.Eof() && !passes) {
        moves.Close();
        return false;
    }
    auto selected = [sortBy](const QString& key) { return sortBy == 1 ? IsOtdelSelected(key) : IsMolSelected(key); };
    const QString receipt = T(Txt::Receipt), disposal = T(Txt::Disposal);
    TDepMolMask oldSide, newSide;
    // Counts from the latest movement: 0 is the one that decides who holds the card at the end.
    int i = 0;
    if (!moves.Eof()) moves.Last();
    for (; moves.Active() && !moves.Bof() && !moves.IsEmpty(); moves.Prior(), ++i) {
        oldSide.Reset();
        newSide.Reset();
        const TFields& f = moves.Fields();
        const QString newKey = Text(f[sortBy == 1 ? kOtdel : kMol]);
        const QString oldKey = Text(f[sortBy == 1 ? kOtdOld : kMolOld]);
        const QString type = Text(f[kOperType]);
        const TMDate date = DateOf(f[kOperDate]);
        // The first movement found before the period closes the walk. Its closing amounts and its
        // holder describe the card at the period's start, and the fallback contribution below uses
        // them when the period has no movement that counts.
        if (date < data.BeginDate) {
            // The card's state at the start of the period.
            temp.StartValue = temp.EndValue = Round2(Amount(f[kECtoim]));
            temp.StartWear = temp.EndWear = Round2(Amount(f[kEIznoc]));
            if (sortBy == 1) temp.Otdel = Text(f[kOtdel]);
            else if (sortBy == 2) temp.Mol = Text(f[kMol]);
            break;
        }
        // Once the period has a movement, the mask correction after the loop is left to the
        // grouping by person.
        finalCheck = sortBy != 1;
        // The grouping by groups has no holders to follow; it walks on only to find the state
        // before the period.
        if (sortBy == 0) continue;
        const bool newSel = selected(newKey), oldSel = selected(oldKey);
        const bool differ = oldKey != newKey;
        const bool first = IsFirstMoveInPeriod(moves, n.OperDate);
        bool skipped = false;
        if (i == 0) {
            // The new holder has the card at the end. If this is also the period's first movement
            // and the holder does not change, the old side becomes "1000" and the new one "0001"
            // under the same key, and both add up in one row: one card at the start, one at the
            // end.
            if (newSel) {
                newSide.Key = newKey;
                newSide.End = true;
                // A transfer between selected holders. From department 5 to 7 as the period's only
                // movement, 5 gets "1010", start and disposal, and 7 gets "0101", receipt and end.
                if (oldSel && differ) {
                    oldSide.Key = oldKey;
                    oldSide.Disposal = true;
                    newSide.Receipt = true;
                }
                // The card left a selected holder by disposal, so no side gets the end flag.
                if (oldSel && first) oldSide.Mark(oldKey, &TDepMolMask::Start);
            } else if (type == disposal && oldSel) {
                oldSide.Key = oldKey;
                oldSide.Disposal = true;
                if (first) oldSide.Mark(oldKey, &TDepMolMask::Start);
            } else {
                skipped = true;
            }
        } else if (first) {
            if (type == receipt) {
                newSide.Mark(newKey, &TDepMolMask::Receipt);
            } else if (oldSel) {
                oldSide.Mark(oldKey, &TDepMolMask::Start);
                if (newSel && differ) {
                    oldSide.Mark(oldKey, &TDepMolMask::Disposal);
                    newSide.Mark(newKey, &TDepMolMask::Receipt);
                }
            }
        } else if (oldSel && newSel && differ) {
            oldSide.Mark(oldKey, &TDepMolMask::Disposal);
            newSide.Mark(newKey, &TDepMolMask::Receipt);
        }
        if (skipped) continue;
        // The old side is added before the new one, so after a transfer the new side is the last
        // entry.
        if (!oldSide.Key.isEmpty()) {
            auto p = ParamFromRow(moves);
            p->Mask = oldSide.Mask();
            params.emplace_back(oldSide.Key, std::move(p));
        }
        if (!newSide.Key.isEmpty()) {
            auto p = ParamFromRow(moves);
            p->Mask = newSide.Mask();
            // The receipt columns are fed from the start value. A receipt with 0 before and 1200
            // after would otherwise add a received card worth nothing.
            if (type == receipt && std::fabs(p->StartValue) < 0.01) p->StartValue = p->EndValue;
            params.emplace_back(newSide.Key, std::move(p));
        }
        temp.EndValue = Round2(Amount(f[kECtoim]));
        temp.EndWear = Round2(Amount(f[kEIznoc]));
    }
    moves.Close();

    // No movement of the period counted, so the card makes one contribution with its own amounts
    // and the mask from its receipt and disposal dates.
    if (params.empty()) {
        auto p = std::make_unique<TOtdelMolParam>();
        p->StartValue = temp.StartValue;
        p->StartWear = temp.StartWear;
        p->EndValue = temp.EndValue;
        p->EndWear = temp.EndWear;
        p->Mask = temp.Presence;
        if (sortBy == 0 && p->StartValue < 0.01) p->StartValue = temp.EndValue;
        // For the grouping by groups this key does not choose the row; UpdateSvodOborVedRows takes
        // the card's group code.
        params.emplace_back(sortBy == 2 ? temp.Mol : temp.Otdel, std::move(p));
    } else {
        // The walk ran backwards, so the last entry comes from the earliest movement that counted.
        auto& [key, last] = params.back();
        last->EndValue = temp.EndValue;
        last->EndWear = temp.EndWear;
        if (finalCheck && (key != (sortBy == 1 ? temp.Otdel : temp.Mol) || disposed))
            last->Mask = last->Mask.left(2) + QStringLiteral("10");
    }
    return true;
}

// Adds the period's and the year's amortisation to the contributions already collected, so it must
// follow CollectOtdelMolMoves. It creates no contributions: a row whose holder has none changes
// nothing. The result is true in every case that does not throw.
bool CollectOtdelMolAmort(TSvodCardQueries& q)
{
    const TRep1Data& data = OCRep1Data();
    const TRep1Temp& temp = OCRep1Temp();
    TSvodParams& params = Params();
    const int sortBy = data.SortBy;

    TQuery& rows = q.AmortRows;
    rows.Close();
    rows.ParamByName(L("COD")).SetAsInteger(temp.Cod);
    rows.Open();
    for (; !rows.Eof(); rows.Next()) {
        const TFields& f = rows.Fields();
        const double samo = Round2(Amount(f[0])), cIznoc = Amount(f[1]), eIznoc = Amount(f[2]);
        const QString otdel = Text(f[3]);
        const int mainFlag = f[4].IsNull() ? 0 : f[4].AsInteger();
        const double samoKr = Round2(Amount(f[5])), sam = Round2(Amount(f[6])), samKr = Round2(Amount(f[7]));
        const QString mol = q.AmortHasMol ? Text(f[8]) : QString();
        // The main row sets the wear of all contributions, replacing what the movements gave. With
        // C_IZNOC 100.00 and E_IZNOC 25.50 they start at 100.00 and end at 125.50.
        if (mainFlag == 0) {
            for (auto& [key, p] : params) {
                p->StartWear = Round2(cIznoc);
                p->EndWear = Round2(cIznoc + eIznoc);
                p->Amort = sam;
                p->AmortKr = samKr;
            }
        }
        // A row of a selected holder replaces the card's whole amount by that holder's share. The
        // main row is sorted first, so it cannot overwrite the share afterwards.
        if ((sortBy == 1 || sortBy == 2) && IsOtdelSelected(otdel) && IsMolSelected(mol)) {
            const QString& own = sortBy == 1 ? otdel : mol;
            for (auto& [key, p] : params)
                if (key == own) {
                    p->Amort = samo;
                    p->AmortKr = samoKr;
                    break;
                }
        }
    }
    rows.Close();

    TQuery& year = q.AmortYear;
    year.Close();
    year.ParamByName(L("COD")).SetAsInteger(temp.Cod);
    year.Open();
    if (sortBy == 1 || sortBy == 2) {
        for (; !year.Eof(); year.Next()) {
            const TFields& f = year.Fields();
            // The key is the third column and is missing when the statement could not group by
            // person; the total then goes to a blank key.
            const QString key = f.Count() > 2 ? Text(f[2]) : QString();
            for (auto& [own, p] : params)
                if (own == key) {
                    p->AmortYear = Round2(Amount(f[0]));
                    p->AmortKrYear = Round2(Amount(f[1]));
                    // Stops at the first match, so a holder with two contributions gets the year's
                    // sum once.
                    break;
                }
        }
    } else if (!year.Eof() && !params.empty()) {
        TOtdelMolParam& p = *params.front().second;
        const double sum = Round2(Amount(year.Fields()[0]));
        // A sum that is not above half a kopeck leaves the year's amount as it was.
        if (sum > 0.005) p.AmortYear = sum;
        p.AmortKrYear = Round2(Amount(year.Fields()[1]));
    }
    year.Close();
    return true;
}

// Sends one UPDATE for each contribution. A key without a row in the statement does not fail: its
// amounts are described in `lost`, and the build goes on.
void UpdateSvodOborVedRows(TSvodCardQueries& q, QStringList& lost)
{
    const TRep1Data& data = OCRep1Data();
    const TRep1Temp& temp = OCRep1Temp();
    TQuery& u = q.Update;
    for (const auto& [key, p] : Params()) {
        const QString& mask = p->Mask;
        const std::vector<TParam*>& par = q.UpdateParams;
        for (int g = 0; g < 4; ++g) {
            // The start and receipt columns take the start amounts, disposal and end the end
            // amounts. Mask "1010" adds 1 and the start value to the first group and 1 and the end
            // value to the third, while the other two get 0.
            const bool counts = PresenceMask::Counts(mask, PresenceMask::TPosition(g));
            const bool start = g < 2;
            par[size_t(g * 3)]->SetAsFloat(counts ? 1 : 0);
            par[size_t(g * 3 + 1)]->SetAsFloat(counts ? (start ? p->StartValue : p->EndValue) : 0);
            par[size_t(g * 3 + 2)]->SetAsFloat(counts ? (start ? p->StartWear : p->EndWear) : 0);
        }
        par[12]->SetAsFloat(p->Amort);
        par[13]->SetAsFloat(p->AmortYear);
        // The key must fit the column chosen in PrepareSvodCardQueries: the group code as a
        // number, or the department or person as text.
        if (data.SortBy == 0) par[14]->SetAsInteger(temp.Subcod);
        else par[14]->SetAsString(key);
        u.ExecSQL();
        // No row affected means that the filled list has no such department, person or group.
        if (u.RowsAffected() > 0) continue;
        const QString rowKey = data.SortBy == 0 ? QString::number(temp.Subcod) : key;
        lost << T(Txt::Lost) + (rowKey.isEmpty() ? QStringLiteral("''") : rowKey) +
                    T(Txt::LostAmounts)
                        .arg(mask)
                        .arg(p->StartValue, 0, 'f', 2)
                        .arg(p->EndValue, 0, 'f', 2)
                        .arg(p->StartWear, 0, 'f', 2)
                        .arg(p->EndWear, 0, 'f', 2)
                        .arg(p->Amort, 0, 'f', 2)
                        .arg(p->AmortYear, 0, 'f', 2);
    }
}

// Passes the cards one by one through reading, movements, amortisation and update. A failing card
// is noted and the loop goes on, so one run reports all the cards that fail, though a single one
// is enough for BuildSvodOborVed to roll back.
void RunSvodCards(TDataSet& cards, const TTblInfo& nom, TSvodCardQueries& q, QStringList& errors, QStringList& lost,
                  TWaitBox* wait)
{
    const QString inw = nom.FindField(L("INW")) ? nom.FieldNameByAlias(L("INW")) : QString();
    int n = 0;
    for (cards.First(); !cards.Eof(); cards.Next(), ++n) {
        if (wait) wait->SetText(T(Txt::CardsPassed) + QString::number(n) + T(Txt::CardsPassedSuffix));
        try {
            // Contributions are appended, so those of the card before would otherwise be written
            // again.
            ClearOtdelMolParams();
            ReadSvodCard(cards, nom, q);
            // The order matters: the movements create the contributions, amortisation completes
            // them, and the update writes them. A card refused by the first step is left out
            // without a message.
            if (CollectOtdelMolMoves(q) && CollectOtdelMolAmort(q)) UpdateSvodOborVedRows(q, lost);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const QString number = inw.isEmpty() ? QString() : Text(cards.FieldByName(inw));
            errors << T(Txt::Card) + number + T(Txt::CardSeparator) + QString::fromUtf8(e.what());
        }
    }
    ClearOtdelMolParams();
}

// Replaces the period's rows and prints them when all cards went through. On return `found` is
// true even after a failure, so that the next build clears whatever rows exist.
void BuildSvodOborVed(bool& found)
{
    TRep1Data& data = OCRep1Data();
    const QString period = data.Period;
    QStringList errors, lost;
    bool complete = false;
    {
        // The wait box lives in this inner block, so it is gone before a protocol or the print
        // appears.
        TWaitBox wait(T(OCSvodText::Building) + GetOCPeriod().PeriodText(1, period) + T(OCSvodText::BuildingSuffix));
        TSvodBuildLists lists(data);
        try {
            TTblInfo nom, group, move, svved, amort;
            GetTblMan()->ReadTblInfo(L("OC_NOM"), nom);
            GetTblMan()->ReadTblInfo(L("OC_GROUP"), group);
            GetTblMan()->ReadTblInfo(L("OC_MOVE"), move);
            GetTblMan()->ReadTblInfo(L("OC_SVVED"), svved);
            GetTblMan()->ReadTblInfo(L("OC_AMORT"), amort);
            // From the deletion of the period's old rows to the last card's update: one unit.
            PreparePeriodLock(svved);
            TXTransaction tx(svved.Database);
            tx.Start();
            try {
                LockPeriodBuild(svved, period, T(Txt::PeriodBusy));
                TQuery cards;
                bool ok = OpenSvodCardList(cards, nom, group, move, wait);
                // Even when the caller knows of no rows, the table is asked under the lock, so
                // rows stored in the meantime are deleted and not added to.
                if (ok && (found || HasPeriodRows(L("OC_SVVED"), period))) {
                    TQuery del;
                    ok = DeleteSvodPeriod(del, svved, wait);
                }
                PausePeriodBuild(svved.Alias);
                if (ok) {
                    TQuery list;
                    // The rows must exist before the cards are run, since the card pass only
                    // updates.
                    switch (data.SortBy) {
                    case 1: ok = FillSvodOtdelList(list, svved, wait); break;
                    case 2: ok = FillSvodMolList(list, svved, wait); break;
                    default: ok = FillSvodGroupList(list, svved, group, wait); break;
                    }
                }
                if (ok) {
                    const TSvodCardConditions c = SvodCardConditions(move, amort);
                    TSvodCardQueries q;
                    PrepareSvodCardQueries(q, move, amort, svved, c.MoveOtdel, c.MoveMol, c.AmortOtdel, c.AmortMol);
                    RunSvodCards(cards, nom, q, errors, lost, &wait);
                    // Card errors prevent the commit, while lost amounts do not; they are shown
                    // after it.
                    complete = errors.isEmpty();
                }
                if (complete) tx.Commit();
                else tx.Rollback();
            } catch (...) {
                // Commit or Rollback may itself have thrown, so the transaction is ended only if
                // it is still open.
                if (tx.IsStarted()) tx.Rollback();
                throw;
            }
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
        }
        wait.PopAll();
    }
    // Set after success, error and abort alike.
    found = true;
    if (!errors.isEmpty()) {
        errors << T(Txt::RolledBack);
        GetPrompts().ShowProtocol(errors, T(Txt::ProtocolCaption), QString());
        return;
    }
    if (!complete) return;
    // The lost amounts are shown before the print, which does not contain them.
    if (!lost.isEmpty()) GetPrompts().ShowProtocol(lost, T(Txt::ProtocolCaption), QString());
    PrintSvodOborVed(0, nullptr, T(OCSummaryText::AmortTotals));
}

void InstallSvodBuildSteps()
{
    // The step takes the flag by value, lets the build change its copy and returns that, so the
    // caller gets the flag for the next build. The other steps are left as they are.
    OCSvodSteps().BuildSvodOborVed = [](bool found) {
        BuildSvodOborVed(found);
        return found;
    };
}
