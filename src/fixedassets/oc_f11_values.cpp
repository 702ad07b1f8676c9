// The Form 11 valuations: card selections by the Form 11 filters, valued through OC_MOVE,
// OC_AMORT and OC_AKT. Every value from a formula reaches the statements as a bound parameter.

#include "fixedassets/oc_f11_values.h"

#include "common/mdate.h"
#include "fixedassets/oc_f11_texts.h"
#include "fixedassets/oc_period.h"
#include "platform/base/currency.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QDate>
#include <QStringList>

#include <map>

namespace {

// For the Latin names and SQL pieces; texts with Cyrillic letters go through T().
QString L(const char* text) { return QString::fromLatin1(text); }

using TBinds = std::vector<std::pair<QString, QVariant>>;

// A described table: its physical name and its fields' physical names, quoted as the server
// kind wants them.
struct TDesc {
    // Kind has to be set before any name is quoted, since both the table name here and F() depend
    // on it.
    explicit TDesc(const char* alias)
    {
        GetTblMan()->ReadTblInfo(L(alias), Info);
        Kind = Info.EffectiveServerKind();
        Table = SqlIdentifier(Info.PhysicalName, Kind, true);
    }
    QString F(const char* alias) const { return SqlIdentifier(Info.FieldNameByAlias(L(alias)), Kind); }
    QString F(const QString& prefix, const char* alias) const { return prefix + u'.' + F(alias); }
    TTblInfo Info;
    int Kind = 0;
    QString Table;
};

// The named parameters of a statement as it is built.
class TBinder {
public:
    explicit TBinder(TBinds& binds) : binds_(binds) {}
    // ":name" bound to the value.
    QString Add(const QString& stem, const QVariant& value)
    {
        // The number is the count of values bound so far, so names differ even between stems: D0,
        // D1, C2. Equal filters with equally many codes give the same statement text, which lets a
        // composition reuse the statement with other values.
        const QString name = stem + QString::number(binds_.size());
        binds_.emplace_back(name, value);
        return u':' + name;
    }
    // "(:c0, :c1, ...)", each code bound as a number, or as its text for a text column.
    QString In(const std::vector<int>& codes, bool asText)
    {
        // With two values already bound, the codes 3 and 7 give "(:C2, :C3)". An empty list would
        // give "()", which is not valid SQL, so callers test for it first.
        QStringList names;
        for (int c : codes) names << Add(L("C"), asText ? QVariant(QString::number(c)) : QVariant(c));
        return u'(' + names.join(L(", ")) + u')';
    }

private:
    TBinds& binds_;
};

// Sets each value by its own type, with whole numbers as the default case. A kept statement still
// holds the values of its last run, so this has to be done before every opening.
void Bind(TQuery& q, const TBinds& binds)
{
    for (const auto& [name, value] : binds) {
        TParam& p = q.ParamByName(name);
        switch (value.typeId()) {
        case QMetaType::QString: p.SetAsString(value.toString()); break;
        case QMetaType::QDate: p.SetAsDate(value.toDate()); break;
        case QMetaType::Double: p.SetAsFloat(value.toDouble()); break;
        default: p.SetAsInteger(value.toInt()); break;
        }
    }
}

// The kept statement in a composition, else a fresh one the holder owns.
TQuery& Statement(std::unique_ptr<TQuery>& own, const QString& database, const QString& sql)
{
    // A kept statement is closed before it is handed out again, so one text cannot serve two
    // readings at the same time. A fresh one lives in the caller's holder, which has to outlast
    // the returned reference.
    if (TQuery* kept = TF11Composition::Kept(database, sql)) {
        kept->Close();
        return *kept;
    }
    own = std::make_unique<TQuery>();
    own->DatabaseName = database;
    own->SQL << sql;
    return *own;
}

// Closes the statement whatever way the caller leaves.
struct TClosing {
    // A kept statement outlives the function that uses it, so its closing cannot be left to its
    // destructor. Declare this guard after the statement's holder, so that closing comes before
    // destruction.
    explicit TClosing(TQuery& q) : Q(q) {}
    ~TClosing() { Q.Close(); }
    TClosing(const TClosing&) = delete;
    TClosing& operator=(const TClosing&) = delete;
    TQuery& Q;
};

double Num(const TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
Currency Money(double v) { return Currency::FromDouble(v); }

// F11Year reports an unknown year as 0; the valuations stop here instead of building dates from
// it.
int YearOrRaise()
{
    const int year = F11Year();
    if (year == 0) throw Exception(T(OCF11Text::NoYear));
    return year;
}

QString PeriodOf(int year, int month)
{
    // The year 2023 and month 3 give "202303"; the leading zeros keep the text order equal to the
    // order in time.
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// The period "yyyymm" of month 0..13 of the year.
QString MonthPeriod(int year, int month)
{
    // Months 0 and 13 reach into the neighbouring years: for 2023 they give "202212" and "202401".
    // Month 13 lets the average take the value at the end of the year as the beginning of the next
    // January.
    if (month < 0 || month > 13) throw Exception(T(OCF11Text::BadMonth) + QString::number(month));
    if (month == 13) return PeriodOf(year + 1, 1);
    if (month == 0) return PeriodOf(year - 1, 12);
    return PeriodOf(year, month);
}

// The Form 11 filters of the cards, each " AND ..." after the one before.
struct TCardFilters {
    TCardFilters(const TDesc& nom, TBinder& b) : Nom(nom), B(b) {}
    // A blank list adds no term, so it means all groups and not none; the same holds for the other
    // filters.
    void Groups(const QString& groups) { Add(Nom.F("KOD_F11"), ParseCodeList(groups)); }
    void States(const QString& states) { Add(Nom.F("STATE"), ParseCodeList(states)); }
    // One list serves two meanings: states of the cards for the book valuation, codes of N_GR for
    // the other.
    void List(const QString& list, bool book) { Add(Nom.F(book ? "STATE" : "N_GR"), ParseCodeList(list)); }
    void Kinds(const QString& kinds)
    {
        const std::vector<int> codes = ParseCodeList(kinds);
        if (codes.empty()) return;
        const TDesc kindsTable("OC_VIDDT");
        // The given codes are those of COD_F11 in OC_VIDDT, while a card holds COD_VID, so the
        // kinds are translated by a subselect.
        Terms << Nom.F("COD_VID") + L(" IN (SELECT ") + kindsTable.F("COD") + L(" FROM ") + kindsTable.Table +
                     L(" WHERE ") + kindsTable.F("COD_F11") + L(" IN ") + B.In(codes, false) + u')';
    }
    void Add(const QString& field, const std::vector<int>& codes)
    {
        if (!codes.empty()) Terms << field + L(" IN ") + B.In(codes, false);
    }
    // The terms, each followed by " AND ".
    QString Text() const
    {
        // The text ends with " AND " when it is not empty, so a further condition has to follow
        // it.
        QString text;
        for (const QString& t : Terms) text += t + L(" AND ");
        return text;
    }
    const TDesc& Nom;
    TBinder& B;
    QStringList Terms;
};

// Received by the date (on it too when `onDate`), and not disposed of before it.
QString Received(const TDesc& nom, const char* compare)
{
    // A receipt needs both an operation and a date; a card without a receipt operation is left out
    // whatever its date says.
    return u'(' + nom.F("OPER_POST") + L(" IS NOT NULL AND ") + nom.F("OPER_POST") + L(">0 AND ") + nom.F("DPOST") +
           L(" ") + L(compare) + L(" :BeginDate)");
}
QString NotDisposed(const TDesc& nom, const char* compare)
{
    // A card without a disposal operation passes whatever its disposal date; otherwise the date
    // decides. It uses the same :BeginDate as the receipt, so one value serves both.
    return u'(' + nom.F("OPER_SPIS") + L(" IS NULL OR ") + nom.F("OPER_SPIS") + L("=0 OR (") + nom.F("DSPIS") + L(" ") +
           L(compare) + L(" :BeginDate))");
}

QDate DateOf(const TMDate& d) { return ToQDate(d.DateTime()); }

// The selection of the cards present at the beginning or the end of month `month`, and the
// date it is valued at.
ParamQueryForMove MonthSelection(int month, bool atEnd, const QString& groups, const QString& list, bool book,
                                 const QString& kinds, bool wear)
{
    const TOCPeriod& per = GetOCPeriod();
    const int year = YearOrRaise();
    const QString pm = MonthPeriod(year, month);
    const TDesc nom("OC_NOM");
    TBinds binds;
    TBinder b(binds);
    TCardFilters filters(nom, b);
    filters.Groups(groups);
    // The two orders select the same cards; they differ in the text and in the numbering of the
    // parameters.
    if (wear) {
        filters.List(list, book);
        filters.Kinds(kinds);
    } else {
        filters.Kinds(kinds);
        filters.List(list, book);
    }
    // For wear the selection carries a second column with the card's own starting amount, which
    // SumCardAmortisation adds to the sum of the periods.
    const QString columns = wear ? nom.F("COD") + L(", ") + nom.F(book ? "IZNOC" : "N_AMORT") : nom.F("COD");
    // At the beginning of March a card received on 1 March is not yet counted and one disposed of
    // that day still is. At the end of March a card received on the 31st is counted and one
    // disposed of on the 31st is not.
    const QString sql = L("SELECT ") + columns + L(" FROM ") + nom.Table + L(" WHERE ") + filters.Text() +
                        Received(nom, atEnd ? "<=" : "<") + L(" AND ") + NotDisposed(nom, atEnd ? ">" : ">=");
    const TMDate date = atEnd ? per.LastDay(pm) : per.FirstDay(pm);
    // The last argument is the kind of sum: 1 makes SumCardAmortisation add up the periods to the
    // date. For the value it is 0, and SumCardValuesAtDate does not look at it.
    ParamQueryForMove p(sql, 0, true, date.DateTime(), atEnd, book, true, wear ? 1 : 0);
    p.Binds = std::move(binds);
    return p;
}

// The selection opened with its values and the date as its parameters ask.
void OpenSelection(TQuery& a, const ParamQueryForMove& p)
{
    // Both the filter values and the dates have to be set before the opening. DateParams tells
    // which dates the text contains: 0 for BeginDate, 1 for EndDate, 2 for both.
    Bind(a, p.Binds);
    const QDate date = ToQDate(p.Date);
    if (p.DateParams == 0 || p.DateParams == 2) a.ParamByName(L("BeginDate")).SetAsDate(date);
    if (p.DateParams == 1 || p.DateParams == 2) a.ParamByName(L("EndDate")).SetAsDate(date);
    a.Open();
}

}  // namespace

std::vector<int> ParseCodeList(const QString& text)
{
    std::vector<int> codes;
    if (text.trimmed().isEmpty()) return codes;
    // Blanks around a code are allowed: "3, 7" gives 3 and 7. An empty item, as in "3,,7" or after
    // a last comma, raises, as does a number too large for an int. Duplicates are kept, which does
    // no harm in an IN list.
    for (const QString& item : text.split(u',')) {
        bool ok = false;
        const int code = item.trimmed().toInt(&ok);
        if (!ok) throw Exception(T(OCF11Text::BadCodeList) + text);
        codes.push_back(code);
    }
    return codes;
}

int F11Year()
{
    const TOCPeriod& per = GetOCPeriod();
    // The working period goes before the current one. Without a usable first day the answer is 0,
    // which callers have to test.
    const TMDate first = per.FirstDay(per.WorkPeriod.isEmpty() ? per.CurPeriod : per.WorkPeriod);
    return first.IsNull() ? 0 : first.Year();
}

double SumCardValuesAtDate(const ParamQueryForMove& p)
{
    const TDesc m("OC_MOVE");
    const TOCPeriod& per = GetOCPeriod();
    const TMDate date(p.Date, false);
    Currency sum;
    // Without the per-card way the selection brings the amounts itself in its second column; with
    // a single column the sum stays 0.
    if (!p.PerCard) {
        std::unique_ptr<TQuery> own;
        TQuery& a = Statement(own, m.Info.Database, p.Sql);
        TClosing closeA(a);
        OpenSelection(a, p);
        for (; !a.Eof(); a.Next())
            if (a.Fields().Count() > 1) sum += Money(Num(a.Fields()[1]));
        return sum.ToDouble();
    }
    // A movement that applies from the next month is in effect from the first day of the month
    // after its own.
    const TMDate smesCut = p.AtEnd ? per.FirstDay(TOCPeriod::PeriodOfDate(date)) : date;
    const QString value = m.F(p.Book ? "E_CTOIM" : "E_CTOIM_N");
    // The movements in effect of all the selected cards in one statement, each card's latest
    // first (of two on one date the later row): a card's first row holds its value.
    const QString cod = m.F("COD");
    // The test for an empty E_CTOIM covers the movements picked by C_CHANGE but not the last
    // branch. A revaluation on the valuation date itself counts even at the beginning of a month,
    // where other movements of that day do not.
    const QString sql =
        L("SELECT ") + cod + L(", ") + value + L(" FROM ") + m.Table + L(" WHERE ") + cod + L(" IN (") + p.Sql +
        L(") AND ((((") + m.F("OPER_DATE") + (p.AtEnd ? L(" <= ") : L(" < ")) + L(":ValDate AND (") + m.F("C_CHANGE") +
        L(" = :OwnDate OR ") + m.F("C_CHANGE") + L(" = :OwnOrNext)) OR (") + m.F("OPER_DATE") + L(" < :SmesDate AND ") +
        m.F("C_CHANGE") + L(" = :NextMonth)) AND ") + m.F("E_CTOIM") + L(" IS NOT NULL) OR (") + m.F("OPER_DATE") +
        L(" = :ValDate AND ") + m.F("OPER_TYPE") + L(" = :Reval)) ORDER BY ") + cod + L(", ") + m.F("OPER_DATE") +
        L(" DESC, ") + m.F("ID") + L(" DESC");

    std::unique_ptr<TQuery> own;
    TQuery& b = Statement(own, m.Info.Database, sql);
    b.ParamByName(L("ValDate")).SetAsDate(DateOf(date));
    // A movement of 15 March that applies from the next month is left out at the end of March,
    // where the cut is 1 March, and counts at the beginning of April, where the cut is 1 April.
    b.ParamByName(L("SmesDate")).SetAsDate(DateOf(smesCut));
    b.ParamByName(L("OwnDate")).SetAsString(T(OCF11Text::FromOwnDate));
    b.ParamByName(L("OwnOrNext")).SetAsString(T(OCF11Text::FromOwnDateOrNext));
    b.ParamByName(L("NextMonth")).SetAsString(T(OCF11Text::FromNextMonth));
    b.ParamByName(L("Reval")).SetAsString(T(OCF11Text::Revaluation));
    TClosing closeB(b);
    // The selection is part of this statement, so its parameters are set on the same query; their
    // names must differ from the six set or reused above, such as ValDate and Reval.
    OpenSelection(b, p);
    // The flag is needed for the first row: without it a first card with code 0 would be taken for
    // one already seen.
    bool any = false;
    int last = 0;
    for (; !b.Eof(); b.Next()) {
        const int card = b.Fields()[0].AsInteger();
        if (any && card == last) continue;
        any = true;
        last = card;
        const double v = Num(b.Fields()[1]);
        // A card is done with its first row even if that adds nothing. The rows (7, 900), (7,
        // 500), (8, 0), (8, 300) give 900: the older 300 of card 8 is not used in its place.
        if (v > 0) sum += Money(v);
    }
    return sum.ToDouble();
}

// Reads the selected cards and runs a second statement for each. Kind 4 takes the rows of the Form
// 11 year, kind 1 those up to the period of the date, and kind 3 has no limit in time. A missing
// year raises for each kind.
double SumCardAmortisation(const ParamQueryForMove& p)
{
    const TDesc am("OC_AMORT");
    const int year = YearOrRaise();
    const QString value = am.F(p.Book ? "E_IZNOC" : "N_AM");
    QString sql = L("SELECT SUM(") + value + L(") FROM ") + am.Table + L(" WHERE ") + am.F("COD") + L(" = :CodOC");
    if (p.Kind == 4) sql += L(" AND ") + am.F("LOC_YEAR") + L(" = :LocYear");
    // The method is a condition only outside the book valuation, and not for the sum up to a
    // month.
    const bool method = !p.Book && p.Kind != 1;
    if (method) sql += L(" AND ") + am.F("N_METOD") + L(" = :Method");
    // The beginning of March 2023 has the period "202303", and "<" leaves March out; the end of
    // March has the same period, and "<=" takes it in.
    if (p.Kind == 1) sql += L(" AND ") + am.F("PERIOD") + (p.AtEnd ? L(" <= :Pd") : L(" < :Pd"));

    std::unique_ptr<TQuery> ownA, ownB;
    TQuery& a = Statement(ownA, am.Info.Database, p.Sql);
    TQuery& b = Statement(ownB, am.Info.Database, sql);
    if (p.Kind == 4) b.ParamByName(L("LocYear")).SetAsInteger(year);
    if (method) b.ParamByName(L("Method")).SetAsInteger(p.Method1 ? 1 : 2);
    if (p.Kind == 1) b.ParamByName(L("Pd")).SetAsString(TOCPeriod::PeriodOfDate(TMDate(p.Date, false)));
    // The parameter is looked up once and given a new card on each pass.
    TParam& card = b.ParamByName(L("CodOC"));
    TClosing closeA(a);
    OpenSelection(a, p);
    Currency sum;
    for (; !a.Eof(); a.Next()) {
        card.SetAsInteger(a.Fields()[0].AsInteger());
        b.Open();
        // Closes the inner statement at the end of every pass, so that the next card opens it
        // afresh.
        TClosing closeB(b);
        if (!b.Eof()) {
            // SUM over no rows gives null, which Num turns into 0; sums that are not positive are
            // left out.
            const double v = Num(b.Fields()[0]);
            if (v > 0) sum += Money(v);
        }
        // The starting amount from the selection is added even when the card has no rows in
        // OC_AMORT.
        if (p.Kind == 1 && a.Fields().Count() > 1) sum += Money(Num(a.Fields()[1]));
    }
    return sum.ToDouble();
}

double F11ValueOfMonth(int month, bool atEnd, const QString& groups, const QString& list, bool book,
                       const QString& kinds)
{
    return SumCardValuesAtDate(MonthSelection(month, atEnd, groups, list, book, kinds, false));
}

double F11AverageAnnualValue(const QString& groups, const QString& kinds, const QString& states)
{
    // Takes the value at the beginning of a month. The book valuation is fixed, so the states go
    // in as its list.
    const auto v = [&](int month) { return F11ValueOfMonth(month, false, groups, states, true, kinds); };
    // The first and last points count half, the eleven between them in full, and the total is
    // divided by 12. With 120 up to June and 240 from July: (120 + 240) / 2 = 180, plus 5 * 120
    // and 6 * 240 gives 2220, and the average is 185.
    double s = v(1) + v(13);
    if (s > 0) s /= 2;
    for (int month = 2; month <= 12; ++month) s += v(month);
    if (s > 0) s *= 1.0 / 12;
    return s;
}

double F11FullyWornValue(const QString& groups, const QString& states, const QString& kinds)
{
    const int year = YearOrRaise();
    const TDesc nom("OC_NOM");
    const TDesc am("OC_AMORT");
    TBinds binds;
    TBinder b(binds);
    TCardFilters filters(nom, b);
    filters.Groups(groups);
    filters.States(states);
    filters.Kinds(kinds);
    // A card qualifies when in some period of the year S_IZNOC plus SAM reaches CTOIM: 950 + 50
    // against 1000 does, 900 + 50 does not. Disposal is not tested here. Each period value is
    // bound together with its name, so it does not matter which of the two Add calls runs first.
    const QString sql = L("SELECT ") + nom.F("COD") + L(" FROM ") + nom.Table + L(" WHERE ") + filters.Text() +
                        Received(nom, "<=") + L(" AND ") + nom.F("COD") + L(" IN (SELECT ") + am.F("COD") + L(" FROM ") +
                        am.Table + L(" WHERE ") + am.F("CTOIM") + L(" <= ") + am.F("S_IZNOC") + u'+' + am.F("SAM") +
                        L(" AND ") + am.F("PERIOD") + L(" BETWEEN ") + b.Add(L("P"), PeriodOf(year, 1)) + L(" AND ") +
                        b.Add(L("P"), PeriodOf(year, 12)) + u')';
    // The chosen cards are valued as at the end of 31 December, and that date also fills
    // :BeginDate in the receipt condition.
    ParamQueryForMove p(sql, 0, true, FromQDate(QDate(year, 12, 31)), true, true, false, 0);
    p.Binds = std::move(binds);
    return SumCardValuesAtDate(p);
}

QString OperationTypesOfCodes(const QString& codes)
{
    const std::vector<int> list = ParseCodeList(codes);
    if (list.empty()) return {};
    const TDesc ops("OC_MOVES");
    TBinds binds;
    TBinder b(binds);
    TQuery q;
    q.DatabaseName = ops.Info.Database;
    // The codes are bound as text here, as for the OPER_COD columns elsewhere.
    q.SQL << L("SELECT DISTINCT ") + ops.F("OPER_TYPE") + L(" FROM ") + ops.Table + L(" WHERE ") + ops.F("COD") +
                 L(" IN ") + b.In(list, true);
    Bind(q, binds);
    q.Open();
    QString types;
    // The types are joined without a separator and in the order the server returns them, so the
    // result suits a search for a contained type and not a split.
    for (; !q.Eof(); q.Next()) types += q.Fields()[0].AsString().trimmed();
    return types;
}

double F11SumByOperation(const QString& groups, const QString& states, const QString& cardOperations,
                         const QString& rowOperations, bool fromMovements, const QString& kinds, bool wear)
{
    const int year = YearOrRaise();
    const TDesc move("OC_MOVE");
    const TDesc acts("OC_AKT");
    const TDesc& src = fromMovements ? move : acts;
    const QString s = L("s");
    const QString date = src.F(s, fromMovements ? "OPER_DATE" : "DATA_D");
    const std::vector<int> cardOps = ParseCodeList(cardOperations);
    const std::vector<int> rowOps = ParseCodeList(rowOperations);
    const std::vector<int> groupCodes = ParseCodeList(groups);
    const std::vector<int> stateCodes = ParseCodeList(states);
    const std::vector<int> kindCodes = ParseCodeList(kinds);
    TBinds binds;
    TBinder b(binds);
    // The two names are kept because the year's bounds may stand twice in the statement, for the
    // rows and for the cards' operations; each is bound once.
    const QString d1 = b.Add(L("D"), QDate(year, 1, 1));
    const QString d2 = b.Add(L("D"), QDate(year, 12, 31));

    QStringList w;
    // If only one of the two lists is given, it filters the rows themselves. If both are given,
    // the row operations filter the rows, and the cards must also have had one of the card
    // operations within the year.
    const std::vector<int>& ops = rowOps.empty() ? cardOps : rowOps;
    if (!ops.empty()) w << src.F(s, "OPER_COD") + L(" IN ") + b.In(ops, true);
    w << date + L(" BETWEEN ") + d1 + L(" AND ") + d2;
    if (!rowOps.empty() && !cardOps.empty())
        w << src.F(s, "COD") + L(" IN (SELECT DISTINCT ") + move.F("COD") + L(" FROM ") + move.Table + L(" WHERE ") +
                 move.F("OPER_COD") + L(" IN ") + b.In(cardOps, true) + L(" AND ") + move.F("OPER_DATE") +
                 L(" BETWEEN ") + d1 + L(" AND ") + d2 + u')';
    // The subselect is written only when at least one list has codes, so "1=1 AND " is followed by
    // a term.
    if (!groupCodes.empty() || !stateCodes.empty() || !kindCodes.empty()) {
        const TDesc nom("OC_NOM");
        TCardFilters filters(nom, b);
        filters.Add(nom.F("KOD_F11"), groupCodes);
        filters.Add(nom.F("STATE"), stateCodes);
        filters.Kinds(kinds);
        w << src.F(s, "COD") + L(" IN (SELECT ") + nom.F("COD") + L(" FROM ") + nom.Table + L(" WHERE 1=1 AND ") +
                 filters.Terms.join(L(" AND ")) + u')';
    }

    QString sql;
    if (fromMovements) {
        const TDesc types("OC_MOVES");
        const QString before = src.F(s, wear ? "S_IZNOC" : "CTOIM");
        const QString after = src.F(s, wear ? "E_IZNOC" : "E_CTOIM");
        // The left join keeps movements whose operation is not found in OC_MOVES; their type is
        // empty, and they count as increases.
        sql = L("SELECT ") + before + L(", ") + after + L(", ") + types.F(L("t"), "OPER_TYPE") + L(" FROM ") + src.Table +
              L(" s LEFT JOIN ") + types.Table + L(" t ON ") + types.F(L("t"), "COD") + L(" = ") + src.F(s, "OPER_COD") +
              L(" WHERE ") + w.join(L(" AND "));
    } else {
        // In SQL a null in any of the three columns makes their sum null, and the loop below then
        // falls back on SUM_DN.
        sql = L("SELECT ") + src.F(s, "SUM_DN") + L(", ") + src.F(s, "CTOIM_REC2") + u'+' + src.F(s, "CTOIM_REP2") + u'+' +
              src.F(s, "CTOIM_DELIV") + L(" FROM ") + src.Table + L(" s WHERE ") + w.join(L(" AND "));
    }
    // With no operation named the changes count as increases; otherwise each row by the type of
    // its own operation.
    const bool perRow = !cardOps.empty() || !rowOps.empty();
    const QString disposal = T(OCF11Text::Disposal);

    std::unique_ptr<TQuery> own;
    TQuery& q = Statement(own, src.Info.Database, sql);
    Bind(q, binds);
    TClosing closing(q);
    q.Open();
    Currency sum;
    for (; !q.Eof(); q.Next()) {
        const TField& first = q.Fields()[0];
        const TField& second = q.Fields()[1];
        if (!fromMovements) {
            // The sum of the three columns is used when it is neither null nor zero, otherwise
            // SUM_DN.
            sum += Money(!second.IsNull() && second.AsFloat() != 0 ? second.AsFloat() : Num(first));
            continue;
        }
        const double before = Num(first);
        const double after = Num(second);
        const bool decrease = perRow && q.Fields()[2].AsString().trimmed() == disposal;
        // A rise from 200 to 350 adds 150, and a disposal from 1000 to 0 adds 1000. With no
        // operation named the same disposal counts as -1000. A row that changes nothing adds its
        // whole amount: 500 to 500 gives 500.
        const double change = decrease ? before - after : after - before;
        sum += Money(change != 0 ? change : (decrease ? before : after));
    }
    return sum.ToDouble();
}

double F11WearAtMonth(int month, bool atEnd, const QString& groups, const QString& list, bool book,
                      const QString& kinds)
{
    // The wear selection brings kind 1 and the starting amounts, so the result is everything up to
    // the month and not the year's share.
    return SumCardAmortisation(MonthSelection(month, atEnd, groups, list, book, kinds, true));
}

double F11AmortisationSum(const QString& groups, const QString& list, const QString& operations, bool book,
                          bool method1, bool allTime, const QString& kinds)
{
    const int year = YearOrRaise();
    const TDesc nom("OC_NOM");
    TBinds binds;
    TBinder b(binds);
    TCardFilters filters(nom, b);
    filters.Groups(groups);
    filters.Kinds(kinds);
    filters.List(list, book);
    // Cards received by 31 December are taken, those disposed of included, since their
    // amortisation of the year belongs to the sum.
    QString sql = L("SELECT ") + nom.F("COD") + L(" FROM ") + nom.Table + L(" WHERE ") + filters.Text() +
                  Received(nom, "<=");
    const std::vector<int> ops = ParseCodeList(operations);
    // The operations limit the cards to those with such a movement within the year, even when the
    // sum itself runs over all time.
    if (!ops.empty()) {
        const TDesc move("OC_MOVE");
        sql += L(" AND ") + nom.F("COD") + L(" IN (SELECT ") + move.F("COD") + L(" FROM ") + move.Table + L(" WHERE ") +
               move.F("OPER_COD") + L(" IN ") + b.In(ops, true) + L(" AND ") + move.F("OPER_DATE") + L(" BETWEEN ") +
               b.Add(L("D"), QDate(year, 1, 1)) + L(" AND ") + b.Add(L("D"), QDate(year, 12, 31)) + u')';
    }
    // The last argument sets the span: 3 for all time, 4 for the Form 11 year.
    ParamQueryForMove p(sql, 0, true, FromQDate(QDate(year, 12, 31)), true, book, method1, allTime ? 3 : 4);
    p.Binds = std::move(binds);
    return SumCardAmortisation(p);
}

// --- the composition's keeping ---

namespace {
// What one composition keeps: opened statements by database and text, and widened group lists by
// the text given. When there is no such object, no composition is running and nothing is kept.
struct TF11State {
    std::map<std::pair<QString, QString>, std::unique_ptr<TQuery>> Statements;
    std::map<QString, QString> Groups;
};
std::unique_ptr<TF11State>& State()
{
    static std::unique_ptr<TF11State> state;
    return state;
}
}  // namespace

TF11Composition::TF11Composition()
{
    // Compositions may be nested: an inner one finds the state in place and uses it, and the one
    // that made it also drops it.
    if (State()) return;
    State() = std::make_unique<TF11State>();
    outer_ = true;
}

TF11Composition::~TF11Composition()
{
    // Destroys the kept statements, so pointers and references obtained through Kept must not be
    // used after this.
    if (outer_) State().reset();
}

TQuery* TF11Composition::Kept(const QString& database, const QString& sql)
{
    if (!State()) return nullptr;
    // The look-up adds an empty entry for a new key, which is filled at once below. The query
    // stays owned by the map, and the pointer remains valid while further statements are added.
    std::unique_ptr<TQuery>& q = State()->Statements[{database, sql}];
    if (!q) {
        q = std::make_unique<TQuery>();
        q->DatabaseName = database;
        q->SQL << sql;
    }
    return q.get();
}

bool TF11Composition::KeptGroups(const QString& groups, QString& resolved)
{
    // When the answer is false, the caller's text is left untouched.
    if (!State()) return false;
    const auto it = State()->Groups.find(groups);
    if (it == State()->Groups.end()) return false;
    resolved = it->second;
    return true;
}

void TF11Composition::KeepGroups(const QString& groups, const QString& resolved)
{
    // Outside a composition this does nothing, so each call there resolves its groups again.
    if (State()) State()->Groups[groups] = resolved;
}
