// The analytic split of a posting side over analytic balances or over given records.

#include "accounting/anal_split.h"

#include "accounting/anal_bases.h"
#include "accounting/anal_info.h"
#include "accounting/buh_period.h"
#include "accounting/gx_class.h"
#include "common/app_exception.h"
#include "common/extended_tables.h"
#include "common/field_access.h"
#include "common/month_texts.h"
#include "common/mvalue.h"
#include "common/rounding.h"
#include "platform/base/date_time.h"
#include "platform/base/string_list.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"
#include "tables/xtransaction.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A given record carrying this text as a code asks for the code of the journal line itself.
// SplitPostingSide replaces it only at levels flagged cfAuto; at an unflagged level the text would
// reach the analytics row as it stands.
const QString kAuto = QStringLiteral("<auto>");
constexpr qint64 kHalfCent = 50;  // 0.005 in ten-thousandths
// A rate smaller than this in absolute value counts as no rate. It guards the divisions by the
// rate in mode "@", where the currency sums then become 0 instead of overflowing.
constexpr double kRateTolerance = 0.00005;

Currency Cur(double v) { return Currency::FromDouble(v); }
// The bound itself is still zero: Scaled 50 (0.005) passes, 51 does not.
bool IsZero(Currency c) { return std::llabs(c.Scaled) <= kHalfCent; }

struct TSqlTable {
    TTblInfo desc;
    int kind = 0;
    QString name;
    // Requires ReadTable to have run, since kind decides how the identifier is written for the
    // server. RaiseNoFieldAlias has to leave by an exception, because the pointer is dereferenced
    // right after it.
    QString Column(const QString& alias) const
    {
        const TTblField* f = desc.FindField(alias);
        if (!f) RaiseNoFieldAlias(desc.Alias, alias);
        return SqlIdentifier(f->FieldName, kind);
    }
};

void ReadTable(const QString& alias, TSqlTable& t)
{
    GetTblMan()->ReadTblInfo(alias, t.desc);
    t.kind = t.desc.EffectiveServerKind();
    t.name = SqlIdentifier(t.desc.PhysicalName, t.kind, true);
}

QString Text(TQuery& q, int column) { return q.Fields()[column].AsString(); }
Currency Amount(TQuery& q, int column) { return Cur(q.Fields()[column].AsFloat()); }

// The record of the row's codes, read from columns first .. first + levels - 1.
TG_XAnRec* RecordOf(TG_XAnRecs& records, TQuery& q, int first, int levels)
{
    // The probe has codes but zero sums, so a row with a new index starts a record at zero and the
    // caller adds the amounts itself. Codes are compared exactly as read, without trimming. Levels
    // must not exceed nine, the size of Codes, as nothing checks it here.
    TG_XAnRec probe;
    for (int i = 0; i < levels; ++i) probe.Codes[size_t(i)] = Text(q, first + i);
    return records.FindOrAdd(probe);
}

// The candidate of the corrections: the largest absolute weight, the first of equals; none
// when every weight is 0.
int Candidate(const std::vector<Currency>& weights)
{
    // The index stays -1 until a weight exceeds 0 in absolute value. Weights 5, -8, 8 give index
    // 1: the later 8 is not strictly larger.
    int best = -1;
    qint64 largest = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        if (std::llabs(weights[i].Scaled) > largest) {
            largest = std::llabs(weights[i].Scaled);
            best = int(i);
        }
    return best;
}

// Proportioning needs weights of one sign and a total away from zero: weights that cancel,
// or pull against the total, would give rows far beyond the line's sum.
bool Proportionable(const std::vector<Currency>& weights, Currency total)
{
    // With weights 100 and -90 the total is 10, and a line of 1000 would be split into 10000 and
    // -9000; the sign test rejects it. Weights that are all negative pass, because dividing by a
    // negative total gives shares of the line's own sign. Zero weights are ignored and simply
    // receive nothing.
    if (IsZero(total)) return false;
    for (Currency w : weights)
        if (w.Scaled != 0 && (w.Scaled < 0) != (total.Scaled < 0)) return false;
    return true;
}

}  // namespace

TG_XAnRec::TG_XAnRec(const AnlTypes::TAnRec& other) : AnlTypes::TAnRec(other)
{
    // FindOrAdd passes records by base reference, so the currency pairs have to be recovered by a
    // dynamic cast. A plain TAnRec has none, and the pairs then keep their default values.
    if (const auto* x = dynamic_cast<const TG_XAnRec*>(&other)) {
        ObVDb = x->ObVDb;
        ObVKr = x->ObVKr;
        SalVDb = x->SalVDb;
        SalVKr = x->SalVKr;
    }
}

void TG_XAnRec::Normalize()
{
    AnlTypes::TAnRec::Normalize();
    NetBalance(SalVDb, SalVKr);
}

TG_XAnRec* TG_XAnRecs::FindOrAdd(const AnlTypes::TAnRec& record)
{
    // The static casts hold only while each element of the list really is a TG_XAnRec. Elements
    // must therefore be added here or as a new TG_XAnRec, not through the inherited AddSum, which
    // appends a plain TAnRec.
    if (AnlTypes::TAnRec* found = Find(record)) return static_cast<TG_XAnRec*>(found);
    return static_cast<TG_XAnRec*>(Add(new TG_XAnRec(record)));
}

bool LoadAnalBalances(const QString& account, bool isDebit, const TMDate& date, const QString& sumMode, int levels,
                      const QString& currency, TG_XAnRecs& records, int accountKind)
{
    // Modes: empty and "@" weigh by roubles, "$" and "*" by currency, "%" by both. Mode "@" is not
    // a currency mode here, because its currency sums are later derived from the rouble shares and
    // the rate.
    const bool roubles = sumMode.isEmpty() || sumMode == u"@" || sumMode == u"%";
    const bool inCurrency = sumMode == u"$" || sumMode == u"*" || sumMode == u"%";
    try {
        TSqlTable sal, gx, an;
        ReadTable(QStringLiteral("ANAL_SAL"), sal);
        ReadTable(QStringLiteral("G_X"), gx);
        ReadTable(QStringLiteral("G_X_ANCD"), an);
        // Both queries depend on this one date: the opening balances are taken for its month and
        // the postings start from it, so the two parts meet without a gap or an overlap.
        const TMDate begin = PeriodBegDate(date);

        // The opening balances of the period; every value typed or derived is a parameter.
        QStringList columns{sal.Column(QStringLiteral("KOD")), sal.Column(QStringLiteral("SAL_N_D")),
                            sal.Column(QStringLiteral("SAL_N_K")), sal.Column(QStringLiteral("S_N_D_V")),
                            sal.Column(QStringLiteral("S_N_K_V"))};
        for (int i = 1; i <= levels; ++i) columns << sal.Column(AnalCodeField(i));
        const QString kod = sal.Column(QStringLiteral("KOD"));
        // The bracket opened here is closed by the branches below, after one more alternative in
        // mode "%". Without it the OR terms would escape the AND with the period and the account
        // and bring in balances of other accounts.
        const QString noCurrency = QStringLiteral("(") + kod + QStringLiteral(" IS NULL OR ") + kod + QStringLiteral("=:empty OR ") +
                                   kod + QStringLiteral("=:blanks");
        QString currencyCond;
        if (sumMode.isEmpty() || sumMode == u"@")
            currencyCond = noCurrency + u')';
        else if (sumMode == u"%")
            currencyCond = noCurrency + QStringLiteral(" OR ") + kod + QStringLiteral("=:kod)");
        else
            currencyCond = kod + QStringLiteral("=:kod");
        {
            TQuery q;
            q.DatabaseName = sal.desc.Database;
            q.SQL = QStringList{QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + sal.name +
                                QStringLiteral(" WHERE ") + sal.Column(QStringLiteral("GM_BEG")) + QStringLiteral("=:gm AND ") +
                                sal.Column(QStringLiteral("CH")) + QStringLiteral("=:ch AND ") + currencyCond};
            q.ParamByName(QStringLiteral("gm")).SetAsString(YearMonthText(begin));
            q.ParamByName(QStringLiteral("ch")).SetAsString(account);
            // Parameters are set only if the chosen condition names them, so a new condition must
            // keep these exact names for its values to be supplied.
            if (currencyCond.contains(QStringLiteral(":empty"))) {
                q.ParamByName(QStringLiteral("empty")).SetAsString(QString());
                q.ParamByName(QStringLiteral("blanks")).SetAsString(QStringLiteral("   "));
            }
            if (currencyCond.contains(QStringLiteral(":kod"))) q.ParamByName(QStringLiteral("kod")).SetAsString(currency);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                // The codes start at column 5, behind KOD and the four sums; changing the order of
                // the select list means changing this number and the indexes below.
                TG_XAnRec* r = RecordOf(records, q, 5, levels);
                const bool blankKod = Text(q, 0).trimmed().isEmpty();
                // A row with a blank KOD supplies only rouble balances and a row with a currency
                // code only currency balances. In mode "%" the query returns both sorts, and they
                // meet in one record when their codes are equal.
                if (roubles && blankKod) {
                    r->SalDb += Amount(q, 1);
                    r->SalKr += Amount(q, 2);
                }
                if (inCurrency && !blankKod) {
                    r->SalVDb += Amount(q, 3);
                    r->SalVKr += Amount(q, 4);
                }
            }
        }

        // The postings of the period up to the date, by side, currency and codes.
        const QString side = an.Column(QStringLiteral("SIDE"));
        const QString gxKod = QStringLiteral("G.") + gx.Column(QStringLiteral("KOD"));
        QStringList group{QStringLiteral("A.") + side, gxKod};
        for (int i = 1; i <= levels; ++i) group << QStringLiteral("A.") + an.Column(AnalCodeField(i));
        QStringList select{QStringLiteral("A.") + side,
                           QStringLiteral("SUM(A.") + an.Column(QStringLiteral("S_SUM")) + QStringLiteral(") AS S_SUM"),
                           QStringLiteral("SUM(A.") + an.Column(QStringLiteral("S_SUM_V")) + QStringLiteral(") AS S_SUM_V"), gxKod};
        for (int i = 1; i <= levels; ++i) select << QStringLiteral("A.") + an.Column(AnalCodeField(i));
        // The side of the breakdown row must agree with the side on which the posting carries the
        // account. A posting with the account on both sides thus contributes its D rows as debit
        // and its K rows as credit.
        QString where = QStringLiteral("G.") + gx.Column(QStringLiteral("DATA_D")) + QStringLiteral(">=:beg AND G.") +
                        gx.Column(QStringLiteral("DATA_D")) + QStringLiteral("<=:fin AND ((G.") + gx.Column(QStringLiteral("V_DBT")) +
                        QStringLiteral("=:dch AND A.") + side + QStringLiteral("='D') OR (G.") + gx.Column(QStringLiteral("C_KRT")) +
                        QStringLiteral("=:kch AND A.") + side + QStringLiteral("='K'))");
        // Rouble turnovers gather postings of every currency, so the currency filter is applied
        // only in "$" and "*". In mode "%" the comparison in the reading loop picks out the
        // currency instead.
        if (!roubles) where += QStringLiteral(" AND ") + gxKod + QStringLiteral("=:kod");
        {
            TQuery q;
            q.DatabaseName = gx.desc.Database;
            q.SQL = QStringList{QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + gx.name +
                                QStringLiteral(" G JOIN ") + an.name + QStringLiteral(" A ON G.") +
                                gx.Column(QStringLiteral("NOM_PROV")) + QStringLiteral("=A.") + an.Column(QStringLiteral("ID")) +
                                QStringLiteral(" WHERE ") + where + QStringLiteral(" GROUP BY ") + group.join(u',')};
            q.ParamByName(QStringLiteral("beg")).SetAsDate(begin.DateTime());
            q.ParamByName(QStringLiteral("fin")).SetAsDate(date.DateTime());
            q.ParamByName(QStringLiteral("dch")).SetAsString(account);
            q.ParamByName(QStringLiteral("kch")).SetAsString(account);
            if (!roubles) q.ParamByName(QStringLiteral("kod")).SetAsString(currency);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                TG_XAnRec* r = RecordOf(records, q, 4, levels);
                const bool debit = Text(q, 0).trimmed().toUpper() == u"D";
                const bool sameCurrency = Text(q, 3).trimmed() == currency.trimmed();
                if (roubles) (debit ? r->ObDb : r->ObKr) += Amount(q, 1);
                if (inCurrency && sameCurrency) (debit ? r->ObVDb : r->ObVKr) += Amount(q, 2);
            }
        }
    } catch (const std::exception& e) {
        // A failure may come after some rows were already merged, so on false the records are
        // incomplete and the caller has to drop them.
        ShowAppException(e);
        return false;
    }

    for (int i = 0; i < records.Count(); ++i) {
        TG_XAnRec& r = *records.Items(i);
        // Turnovers are netted first, then added to the opening balances, and Normalize nets the
        // result. An opening debit of 100 with a credit turnover of 130 gives 100 against 130, and
        // after netting a credit balance of 30.
        NetBalance(r.ObDb, r.ObKr);
        NetBalance(r.ObVDb, r.ObVKr);
        r.SalDb += r.ObDb;
        r.SalKr += r.ObKr;
        r.SalVDb += r.ObVDb;
        r.SalVKr += r.ObVKr;
        r.Normalize();
        // For kinds 0 and 1 the balance becomes one signed number on the debit or the credit
        // member: the credit balance of 30 above turns into -30 on the debit member for kind 0.
        // Other kinds keep the one-sided pair.
        if (accountKind == 0) {
            r.SalDb -= r.SalKr;
            r.SalKr = Currency();
            r.SalVDb -= r.SalVKr;
            r.SalVKr = Currency();
        } else if (accountKind == 1) {
            r.SalKr -= r.SalDb;
            r.SalDb = Currency();
            r.SalVKr -= r.SalVDb;
            r.SalVDb = Currency();
        }
        // A posting to the debit is weighed by credit balances, a posting to the credit by debit
        // balances; either way the weight ends in the debit members, where SplitPostingSide reads
        // it. For kind 0 the credit member was just cleared, so a debit posting gets zero weights
        // and is not split.
        if (isDebit) {
            r.SalDb = r.SalKr;
            r.SalVDb = r.SalVKr;
        }
    }
    return true;
}

int SplitPostingSide(TGX_Class& op, TXTable& lines, TXTable& analytics, TAnalBases& bases, int accountKind,
                     int levels, const QString& sumMode, bool isDebit, double total)
{
    const QString account = lines.FieldByAlias(isDebit ? QStringLiteral("V_DBT") : QStringLiteral("C_KRT")).AsString();
    const TMDate date(TMValue(&lines.FieldByAlias(QStringLiteral("DATA_D"))));
    QString currency = lines.FieldByAlias(QStringLiteral("KOD")).AsString();
    if (currency.trimmed().isEmpty()) currency = QStringLiteral(" ");
    const int s = isDebit ? 1 : 0;

    TG_XAnRecs work;
    if (bases.RecordsGiven) {
        const TG_XAnRecs& given = bases.Records[size_t(s)];
        // Given records of equal codes are merged by adding their weights, so they yield one row.
        // Working on copies leaves the caller's records as they were.
        for (int i = 0; i < given.Count(); ++i) {
            const TG_XAnRec& g = *given.Items(i);
            if (AnlTypes::TAnRec* found = work.Find(g)) {
                auto* r = static_cast<TG_XAnRec*>(found);
                r->SalDb += g.SalDb;
                r->SalVDb += g.SalVDb;
            } else {
                work.Add(new TG_XAnRec(g));
            }
        }
        TAncdInfo info;
        // The replacement changes codes of listed records, which makes the hash index of work out
        // of date. From here on the records may be reached by position only, not by Find. Records
        // that become equal through the replacement stay separate and give separate rows.
        for (int level = 1; level <= levels; ++level) {
            if (!(bases.CodeFlags[size_t(s)][size_t(level - 1)] & TAnalBases::cfAuto)) continue;
            const QString code = LineAnalCodeOfKind(lines, bases.Kind(s, level), info);
            for (int i = 0; i < work.Count(); ++i)
                if (work.Items(i)->Codes[size_t(level - 1)] == kAuto) work.Items(i)->Codes[size_t(level - 1)] = code;
        }
    } else if (!LoadAnalBalances(account, isDebit, date, sumMode, levels, currency, work, accountKind)) {
        return 0;
    }
    const int n = work.Count();
    if (n == 0) return 0;

    const bool blank = sumMode.isEmpty();
    const bool roubles = blank || sumMode == u"@" || sumMode == u"%";
    const bool inCurrency = sumMode == u"$" || sumMode == u"*" || sumMode == u"%";
    if (!roubles && !inCurrency) return 0;
    const int cd = op.CurrencyDigits;
    const double rate = lines.FieldByAlias(QStringLiteral("KURS")).AsFloat();
    const bool hasRate = std::fabs(rate) >= kRateTolerance;

    std::vector<Currency> rw(static_cast<size_t>(n)), cw(static_cast<size_t>(n));
    Currency S, SV;
    for (int i = 0; i < n; ++i) {
        rw[size_t(i)] = work.Items(i)->SalDb;
        cw[size_t(i)] = work.Items(i)->SalVDb;
        S += rw[size_t(i)];
        SV += cw[size_t(i)];
    }
    // The record that will take the rounding remainder is chosen by the weights that lead the
    // split: roubles if the mode has them, otherwise currency. No non-zero weight means no split,
    // and 0 is returned before the analytics table is touched.
    const int candidate = Candidate(roubles ? rw : cw);
    if (candidate < 0) return 0;
    if (roubles && !Proportionable(rw, S)) return 0;
    if (!roubles && !Proportionable(cw, SV)) return 0;

    double T = 0, TV = 0;
    // The total is in roubles for the empty mode, "@" and "%", and in currency for "$" and "*".
    // The other sum comes from the rate, or in "%" from the line's own S_SUM_V.
    if (blank || sumMode == u"@") {
        T = total;
        if (sumMode == u"@") TV = hasRate ? RoundTo(total / rate, cd) : 0;
    } else if (sumMode == u"%") {
        T = total;
        TV = lines.FieldByAlias(QStringLiteral("S_SUM_V")).AsFloat();
    } else if (sumMode == u"$") {
        TV = total;
    } else {
        T = RoundTo(total * rate, 2);
        TV = total;
    }
    // This check matters for mode "%", where only the rouble weights were tested above although
    // the currency sum is spread by its own weights.
    if (inCurrency && !Proportionable(cw, SV)) return 0;

    Currency A, AV;
    std::vector<double> rouble(size_t(n), 0.0), cur(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        if (roubles) {
            // Multiplying before dividing keeps the rounding to one step per row. The rounded sums
            // are accumulated in A and AV, to be compared with the totals afterwards.
            rouble[k] = RoundTo(T * rw[k].ToDouble() / S.ToDouble(), 2);
            A += Cur(rouble[k]);
            if (sumMode == u"@") {
                cur[k] = hasRate ? RoundTo(rouble[k] / rate, cd) : 0;
                AV += Cur(cur[k]);
            }
        }
        if (inCurrency) {
            cur[k] = RoundTo(TV * cw[k].ToDouble() / SV.ToDouble(), cd);
            AV += Cur(cur[k]);
            if (sumMode == u"*") {
                rouble[k] = RoundTo(cur[k] * rate, 2);
                A += Cur(rouble[k]);
            }
        }
    }
    const size_t c = size_t(candidate);
    const bool withRoubles = roubles || sumMode == u"*";
    // Three equal weights and a total of 100 give 33.33 each, so A is 99.99 and the first record
    // is raised to 33.34. In mode "*" with 10 at a rate of 30, the rows are 3.33 and 99.90; the
    // first becomes 3.34 and 100.20, and the sums reach 10 and 300.
    if ((withRoubles && A != Cur(T)) || (inCurrency && AV != Cur(TV)) || (sumMode == u"@" && AV != Cur(TV))) {
        // The line also runs when only the currency sum is off; the rouble difference is then
        // zero, as in mode "$", where A and T both stay 0.
        rouble[c] = (Cur(rouble[c]) - CurrencyRound(A - Cur(T), 2)).ToDouble();
        if (inCurrency || sumMode == u"@") cur[c] = (Cur(cur[c]) - CurrencyRound(AV - Cur(TV), cd)).ToDouble();
    }

    const qint32 id = lines.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger();
    int written = 0;
    if (!analytics.Active()) analytics.Open();
    // The rows of a local copy go in one transaction of its file: all of them or none.
    TXTransaction rowsTogether(analytics.FCursor ? &analytics.FCursor->Database() : nullptr);
    rowsTogether.Start();
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        // The test follows the correction, so the candidate is judged by its final share. In mode
        // "@" the rouble share alone decides whether there is a row.
        const bool roubleRow = withRoubles && RoundTo(rouble[k], 2) != 0;
        const bool currencyRow = inCurrency && RoundTo(cur[k], cd) != 0;
        if (!roubleRow && !currencyRow) continue;
        if (!analytics.Active()) analytics.Open();
        analytics.Append();
        SetFieldValue(analytics.FieldByAlias(QStringLiteral("ID")), TMValue(int(id)), true);
        SetFieldValue(analytics.FieldByAlias(QStringLiteral("SIDE")), TMValue(QString(isDebit ? u'D' : u'K')), true);
        // A level whose code field is not in the table is passed over, and its code is not stored.
        for (int level = 1; level <= levels; ++level)
            if (const TTblField* f = analytics.TblInfo().FindField(AnalCodeField(level)); f && f->Field)
                SetFieldValue(*f->Field, TMValue(work.Items(i)->Codes[size_t(level - 1)]), true);
        if (withRoubles) SetFieldValue(analytics.FieldByAlias(QStringLiteral("S_SUM")), TMValue(rouble[k]), true);
        if (inCurrency || sumMode == u"@")
            SetFieldValue(analytics.FieldByAlias(QStringLiteral("S_SUM_V")), TMValue(cur[k]), true);
        analytics.Post();
        op.AnalitChanged = true;
        ++written;
    }
    // Reached only when every Post has succeeded; an exception in the loop leaves before the
    // commit.
    rowsTogether.Commit();
    return written;
}
