/*
 * Computes the balances and turnovers around a journal line's date for its debit and credit
 * accounts, by SQL sums over openings, journal lines and their analytic breakdowns.
 * CountSalRemainders checks the date and both accounts first, then reads the table descriptions,
 * and finally lets CountAccount fill the figures of one account at a time. TSalStatements writes
 * the statements and binds their dates, while the account and code are bound when a statement is
 * opened. Ordinary accounts are netted as a whole; expanded ones keep a list of analytic indexes
 * that is carried from the opening through both turnover steps, so those steps must run in date
 * order.
 */
#include "accounting/sal_remainders.h"

#include "accounting/anal_decode.h"
#include "accounting/anal_info.h"
#include "accounting/anal_types.h"
#include "accounting/buh_period.h"
#include "accounting/doc_types.h"
#include "accounting/gx_class.h"
#include "common/prompts.h"
#include "common/wait_window.h"
#include "commondb/lookup_tables.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <algorithm>
#include <memory>

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

bool AllDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// SUM over no rows yields NULL, which counts as zero here, so callers need no test for missing
// turnovers.
Currency SumOf(TDataSet& q, int column)
{
    const TField& f = q.Fields()[column];
    return f.IsNull() ? Currency() : Currency::FromDouble(f.AsFloat());
}

// A table's description and its physical names quoted for its server.
struct TNames {
    // Keeps a reference to the description, not a copy: the TTblInfo must outlive this object and
    // the statements built from it.
    explicit TNames(const TTblInfo& info) : Info(info), Kind(info.EffectiveServerKind()) {}
    QString Table() const { return SqlIdentifier(Info.PhysicalName, Kind, true); }
    QString Field(const QString& alias) const { return SqlIdentifier(Info.FieldNameByAlias(alias), Kind); }
    QString Field(const char* alias) const { return Field(QString::fromLatin1(alias)); }
    const TTblInfo& Info;
    int Kind = 0;
};

// The statements of one account, made for its code column and column list.
class TSalStatements {
public:
    // The four name sets are held by reference and must outlive this object; the dates and the
    // month key are copied.
    TSalStatements(const TNames& gx, const TNames& anal, const TNames& ancd, const TNames& saldo, const TMDate& p,
                   const TMDate& d, const QString& monthKey)
        : gx_(gx), anal_(anal), ancd_(ancd), saldo_(saldo), p_(p), d_(d), month_(monthKey)
    {
    }

    // Runs the text in the database of `on`. The breakdown statements also name the journal table
    // in a subselect, so that table has to be reachable from the same database. The dates and
    // month are bound here by walking the whole parameter list, so a name listed more than once is
    // set each time; the account and code parameters are left for the caller.
    std::unique_ptr<TQuery> Make(const TNames& on, const QString& sql) const
    {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = on.Info.Database;
        q->SQL = QStringList{sql};
        TParams& params = q->Params();
        for (int i = 0; i < params.Count(); ++i) {
            TParam& p = params[i];
            if (p.Name.compare(u"bp", Qt::CaseInsensitive) == 0) p.SetAsDate(p_.DateTime());
            else if (p.Name.compare(u"aDate", Qt::CaseInsensitive) == 0) p.SetAsDate(d_.DateTime());
            else if (p.Name.compare(u"gm_beg", Qt::CaseInsensitive) == 0) p.SetAsString(month_);
        }
        return q;
    }

    // Accepts rows whose KOD is null, empty or three spaces, the forms in which a blank can be
    // stored. The outer parentheses keep the ORs together when the rule is joined to other
    // conditions with AND.
    QString KodRule(const TNames& t) const
    {
        const QString kod = t.Field("KOD");
        return u'(' + kod + QStringLiteral(" IS NULL OR ") + kod + QStringLiteral("='' OR ") + kod + QStringLiteral("='   ')");
    }
    // The two spans meet without overlapping: from P up to but not including D, then D itself. A
    // posting made on D therefore counts in the turnovers of the date and not in those before it,
    // and when P equals D the first span is empty.
    QString Dates(bool before) const
    {
        const QString date = gx_.Field("DATA_D");
        return before ? date + QStringLiteral(">=:bp AND ") + date + QStringLiteral("<:aDate") : date + QStringLiteral("=:aDate");
    }
    // ID in the lines of the dates whose account field equals the parameter.
    QString LinesOf(bool before, const char* accountField, const char* param) const
    {
        // The breakdown table is filtered by date and account through the journal: its ID holds
        // the NOM_PROV of the line it belongs to.
        return ancd_.Field("ID") + QStringLiteral(" IN (SELECT ") + gx_.Field("NOM_PROV") + QStringLiteral(" FROM ") + gx_.Table() +
               QStringLiteral(" WHERE ") + Dates(before) + QStringLiteral(" AND ") + gx_.Field(accountField) + QStringLiteral("=:") +
               QString::fromLatin1(param) + u')';
    }
    QString Side(char side) const { return ancd_.Field("SIDE") + QStringLiteral("='") + QChar::fromLatin1(side) + u'\''; }

    // A1: the opening of the line's code.
    std::unique_ptr<TQuery> CodeOpening(const QString& codeColumn) const
    {
        return Make(anal_, QStringLiteral("SELECT SUM(") + anal_.Field("SAL_N_D") + QStringLiteral(") AS SAL_N_D, SUM(") +
                               anal_.Field("SAL_N_K") + QStringLiteral(") AS SAL_N_K FROM ") + anal_.Table() +
                               QStringLiteral(" WHERE ") + anal_.Field("GM_BEG") + QStringLiteral("=:gm_beg AND ") +
                               anal_.Field("CH") + QStringLiteral("=:ch AND ") + KodRule(anal_) + QStringLiteral(" AND ") +
                               anal_.Field(codeColumn) + QStringLiteral("=:acdval"));
    }
    // A2 to A5: the code's turnovers of one side.
    std::unique_ptr<TQuery> CodeTurnover(const QString& codeColumn, bool debit, bool before) const
    {
        return Make(ancd_, QStringLiteral("SELECT SUM(") + ancd_.Field("S_SUM") + QStringLiteral(") AS S_SUM FROM ") +
                               ancd_.Table() + QStringLiteral(" WHERE ") +
                               LinesOf(before, debit ? "V_DBT" : "C_KRT", debit ? "aDbt" : "aKrt") + QStringLiteral(" AND ") +
                               Side(debit ? 'D' : 'K') + QStringLiteral(" AND ") + ancd_.Field(codeColumn) +
                               QStringLiteral("=:acdval"));
    }
    // The column list as the select list names it and as it groups.
    static QString Columns(const TNames& t, int levels, bool named)
    {
        QStringList list;
        for (int n = 1; n <= levels; ++n)
            list << (named ? t.Field(AnalCodeField(n)) + QStringLiteral(" AS ") + AnalCodeField(n) : t.Field(AnalCodeField(n)));
        return list.join(u',');
    }
    // B1 to B4: the breakdown sums by index of the account's lines.
    std::unique_ptr<TQuery> Breakdowns(bool debitAccount, bool before, int levels) const
    {
        const char* param = debitAccount ? "aDbt" : "aKrt";
        const QString own = u'(' + LinesOf(before, debitAccount ? "V_DBT" : "C_KRT", param) + QStringLiteral(" AND ") +
                            Side(debitAccount ? 'D' : 'K') + u')';
        const QString other = u'(' + LinesOf(before, debitAccount ? "C_KRT" : "V_DBT", param) + QStringLiteral(" AND ") +
                              Side(debitAccount ? 'K' : 'D') + u')';
        return Make(ancd_, QStringLiteral("SELECT SUM(") + ancd_.Field("S_SUM") + QStringLiteral(") AS OB, ") + ancd_.Field("SIDE") +
                               QStringLiteral(" AS SIDE, ") + Columns(ancd_, levels, true) + QStringLiteral(" FROM ") +
                               ancd_.Table() + QStringLiteral(" WHERE ") + own + QStringLiteral(" OR ") + other +
                               QStringLiteral(" GROUP BY ") + Columns(ancd_, levels, false) + u',' + ancd_.Field("SIDE"));
    }
    // C1 to C4: the account's lines of the dates without a breakdown on its side.
    std::unique_ptr<TQuery> PlainLines(bool debitAccount, bool before) const
    {
        const char* param = debitAccount ? "aDbt" : "aKrt";
        const auto branch = [&](const char* field, char side) {
            return u'(' + gx_.Field(field) + QStringLiteral("=:") + QString::fromLatin1(param) + QStringLiteral(" AND ") +
                   gx_.Field("NOM_PROV") + QStringLiteral(" NOT IN (SELECT ") + ancd_.Field("ID") + QStringLiteral(" FROM ") +
                   ancd_.Table() + QStringLiteral(" WHERE ") + Side(side) + QStringLiteral("))");
        };
        const QString first = debitAccount ? branch("V_DBT", 'D') : branch("C_KRT", 'K');
        const QString second = debitAccount ? branch("C_KRT", 'K') : branch("V_DBT", 'D');
        // Whole rows are selected without aliases, so the amount has to be read under its physical
        // field name.
        return Make(gx_, QStringLiteral("SELECT * FROM ") + gx_.Table() + QStringLiteral(" WHERE ") + Dates(before) +
                             QStringLiteral(" AND (") + first + QStringLiteral(" OR ") + second + u')');
    }
    // D1 to D4: the plain turnovers of one side.
    std::unique_ptr<TQuery> Turnover(bool debit, bool before) const
    {
        return Make(gx_, QStringLiteral("SELECT SUM(") + gx_.Field("S_SUM") + QStringLiteral(") AS OB FROM ") + gx_.Table() +
                             QStringLiteral(" WHERE ") + Dates(before) + QStringLiteral(" AND ") +
                             gx_.Field(debit ? "V_DBT" : "C_KRT") + QStringLiteral("=:") +
                             QString::fromLatin1(debit ? "aDbt" : "aKrt"));
    }
    // E1: the openings by index; E2: the account's synthetic opening, summed over its rows.
    std::unique_ptr<TQuery> IndexOpenings(int levels) const
    {
        return Make(anal_, QStringLiteral("SELECT ") + Columns(anal_, levels, true) + QStringLiteral(", SUM(") +
                               anal_.Field("SAL_N_D") + QStringLiteral(") AS SAL_N_D, SUM(") + anal_.Field("SAL_N_K") +
                               QStringLiteral(") AS SAL_N_K FROM ") + anal_.Table() + QStringLiteral(" WHERE ") +
                               anal_.Field("GM_BEG") + QStringLiteral("=:gm_beg AND ") + anal_.Field("CH") +
                               QStringLiteral("=:ch AND ") + KodRule(anal_) + QStringLiteral(" GROUP BY ") +
                               Columns(anal_, levels, false));
    }
    std::unique_ptr<TQuery> AccountOpening() const
    {
        return Make(saldo_, QStringLiteral("SELECT SUM(") + saldo_.Field("SAL_N_D") + QStringLiteral(") AS SAL_N_D, SUM(") +
                                saldo_.Field("SAL_N_K") + QStringLiteral(") AS SAL_N_K FROM ") + saldo_.Table() +
                                QStringLiteral(" WHERE ") + saldo_.Field("GM_BEG") + QStringLiteral("=:gm_beg AND ") +
                                saldo_.Field("CH") + QStringLiteral("=:ch AND ") + KodRule(saldo_));
    }
    const TNames& Gx() const { return gx_; }

private:
    const TNames& gx_;
    const TNames& anal_;
    const TNames& ancd_;
    const TNames& saldo_;
    TMDate p_, d_;
    QString month_;
};

// Lets one caller serve statements with different parameters: a name the statement lacks is
// skipped.
void SetIfPresent(TQuery& q, const char* name, const QString& value)
{
    if (TParam* p = q.Params().FindParam(QString::fromLatin1(name))) p->SetAsString(value);
}

// Opens the statement with the account (and code) bound; the pair of its first row.
TSalPair OpenPair(TQuery& q, const QString& account, const QString& code = {})
{
    SetIfPresent(q, "ch", account);
    SetIfPresent(q, "aDbt", account);
    SetIfPresent(q, "aKrt", account);
    SetIfPresent(q, "acdval", code);
    q.Open();
    TSalPair pair;
    if (!q.IsEmpty()) {
        pair.Db = SumOf(q, 0);
        if (q.Fields().Count() > 1) pair.Kr = SumOf(q, 1);
    }
    q.Close();
    return pair;
}

// A single-sum statement delivers its figure in the first column, so Db is the right member for
// credit turnovers too.
Currency OpenSum(TQuery& q, const QString& account, const QString& code = {}) { return OpenPair(q, account, code).Db; }

// The arguments are copies, so netting them leaves the caller's figures untouched.
TSalPair Netted(Currency db, Currency kr)
{
    NetBalance(db, kr);
    return {db, kr};
}

TSalPair Plus(const TSalPair& a, const TSalPair& b) { return {a.Db + b.Db, a.Kr + b.Kr}; }

// One step of the expanded account: the turnovers of the step and the balance after it, the
// sum of every index's one-sided balance.
void ExpandedStep(bool debitAccount, AnlTypes::TAnRecs& list, TQuery& grouped, TQuery& lines, const TSalAccount& a,
                  const QString& sumField, TSalPair& turnovers, TSalPair& balance)
{
    CollectAnalTurnovers(debitAccount, list, grouped, lines, a.Account, QStringLiteral("SIDE"), sumField, a.Level, a.Kinds);
    turnovers = {};
    balance = {};
    for (int i = 0; i < list.Count(); ++i) {
        AnlTypes::TAnRec& r = *list.Items(i);
        turnovers.Db += r.ObDb;
        turnovers.Kr += r.ObKr;
        // The running totals take in this step's turnovers before the balance is made, so the
        // second step's balance also covers the first step.
        r.ObAllDb += r.ObDb;
        r.ObAllKr += r.ObKr;
        const TSalPair one = Netted(r.SalDb + r.ObAllDb, r.SalKr + r.ObAllKr);
        balance.Db += one.Db;
        balance.Kr += one.Kr;
        // Cleared so that the next step starts from zero and does not add these turnovers to the
        // running totals again.
        r.ObDb = r.ObKr = Currency();
    }
}

// Fills Figures for the whole account and, when it has an analytic kind, Anal for the line's code.
// The code must have been read into a.Code beforehand. debitAccount tells which side of the
// journal line the account stands on and matters only for an expanded account.
void CountAccount(bool debitAccount, TSalAccount& a, const TSalStatements& st)
{
    // The figures stay at the zeros they were reset to.
    if (a.Blank) return;
    // The physical name is needed because the plain lines are selected without aliases.
    const QString sumField = st.Gx().Info.FieldNameByAlias(QStringLiteral("S_SUM"));
    TSalFigures& f = a.Figures;
    if (a.Expanded) {
        AnlTypes::TAnRecs list(true);
        auto openings = st.IndexOpenings(a.Level);
        SetIfPresent(*openings, "ch", a.Account);
        openings->Open();
        for (; !openings->Eof(); openings->Next()) {
            AnlTypes::TAnRec r;
            for (int n = 1; n <= a.Level; ++n) {
                const TField* code = openings->FindField(AnalCodeField(n));
                // A code column missing from the result leaves that level of the index empty.
                r.Item(n) = code ? code->AsString() : QString();
            }
            const int columns = openings->Fields().Count();
            r.SalDb = SumOf(*openings, columns - 2);
            r.SalKr = SumOf(*openings, columns - 1);
            // Only the displayed opening is netted here. The record keeps the raw debit and credit
            // sums, which ExpandedStep nets again after adding turnovers.
            const TSalPair one = Netted(r.SalDb, r.SalKr);
            f.Beg = Plus(f.Beg, one);
            list.AddSum(r);
        }
        openings->Close();
        auto before = st.Breakdowns(debitAccount, true, a.Level);
        auto beforeLines = st.PlainLines(debitAccount, true);
        ExpandedStep(debitAccount, list, *before, *beforeLines, a, sumField, f.ObNP, f.SalNow);
        auto on = st.Breakdowns(debitAccount, false, a.Level);
        auto onLines = st.PlainLines(debitAccount, false);
        ExpandedStep(debitAccount, list, *on, *onLines, a, sumField, f.ObNow, f.SalZavtra);
    } else {
        f.Beg = OpenPair(*st.AccountOpening(), a.Account);
        // Each temporary statement lives until the end of the full expression, so it outlasts the
        // OpenSum call that reads it.
        f.ObNP = {OpenSum(*st.Turnover(true, true), a.Account), OpenSum(*st.Turnover(false, true), a.Account)};
        // Turnovers are added side by side and then netted: an opening of 500/0 with turnovers of
        // 200/900 gives 700/900 and so 0/200. The balance after the date starts from this result,
        // and with 50/0 on the date it becomes 0/150.
        f.SalNow = Netted(f.Beg.Db + f.ObNP.Db, f.Beg.Kr + f.ObNP.Kr);
        f.ObNow = {OpenSum(*st.Turnover(true, false), a.Account), OpenSum(*st.Turnover(false, false), a.Account)};
        f.SalZavtra = Netted(f.SalNow.Db + f.ObNow.Db, f.SalNow.Kr + f.ObNow.Kr);
    }
    if (a.Kind.isEmpty()) return;
    // Must be the same level at which CountSalRemainders reads the line's code, or the code would
    // be compared with another column.
    const QString column = a.Expanded ? AnalCodeField(a.Level) : AnalCodeField(1);
    TSalFigures& c = a.Anal;
    const TSalPair open = OpenPair(*st.CodeOpening(column), a.Account, a.Code);
    // The code's figures are netted as one balance even for an expanded account, because they
    // concern a single code and not a sum of indexes.
    c.Beg = Netted(open.Db, open.Kr);
    c.ObNP = {OpenSum(*st.CodeTurnover(column, true, true), a.Account, a.Code),
              OpenSum(*st.CodeTurnover(column, false, true), a.Account, a.Code)};
    c.SalNow = Netted(c.Beg.Db + c.ObNP.Db, c.Beg.Kr + c.ObNP.Kr);
    c.ObNow = {OpenSum(*st.CodeTurnover(column, true, false), a.Account, a.Code),
               OpenSum(*st.CodeTurnover(column, false, false), a.Account, a.Code)};
    c.SalZavtra = Netted(c.SalNow.Db + c.ObNow.Db, c.SalNow.Kr + c.ObNow.Kr);
}

// A kind made of digits is a document type, and the title is then its name with the number: a name
// "Накладная" and the code " 15 " give "Накладная № 15", a blank code the name alone. An unknown
// type puts a not-found text in the title instead of stopping the calculation. Other kinds get the
// name that DecodeAnalCode returns.
QString CodeTitle(const TSalAccount& a)
{
    const QString kind = a.Kind.trimmed();
    QString code = a.Code;
    if (AllDigits(kind)) {
        // A variable and not an expression, kept apart from the kind's text that the not-found
        // title still needs.
        qint32 type = kind.toInt();
        TReeInfo info;
        if (!GetReeInfo(type, riQuiet, info)) return QStringLiteral("Тип документа ") + kind + QStringLiteral(" не найден");
        QString title = info.NAME_D;
        while (!title.isEmpty() && title.back() == u' ') title.chop(1);
        if (!code.trimmed().isEmpty()) title += Str(SalCntText::NumberSign) + code.trimmed();
        return title;
    }
    QString name;
    DecodeAnalCode(code, a.Kind, true, name, true);
    return name;
}

}  // namespace

// The letter must be the whole text, in lower case and without spaces, whereas a digit need only
// come first: "3x" is accepted and "px" is not.
bool IsRazver(const QString& razver)
{
    if (razver.isEmpty()) return false;
    return razver == u"р" || razver == u"p" || razver[0].isDigit();
}

// Reading stops at the first character that is not a digit, and also once the number reaches 100,
// so a long run of digits cannot overflow. "3x" gives 3, "p" and "0" give 1, and "12" is cut to 9.
int RazverLevel(const QString& razver)
{
    int i = 0;
    qint64 n = 0;
    while (i < razver.size() && razver[i].isDigit() && n < 100) n = n * 10 + razver[i++].digitValue();
    return n < 1 ? 1 : int(std::min<qint64>(n, AnlTypes::kAnalLevels));
}

// Both accounts are checked before any figure is calculated, so a wrong credit account is reported
// without running the debit statements. On false the result may already hold the date and part of
// the accounts, and it must not be shown.
bool CountSalRemainders(TDataSet& journal, const TMDate& date, const QString& debit, const QString& credit,
                        TSalRemainders& result)
{
    TWaitBox wait(Str(SalCntText::Wait));
    result = TSalRemainders();
    if (date.IsNull()) {
        // The wait window is taken down before the message appears; the other exits do the same.
        wait.PopAll();
        GetPrompts().Message(TMsgKind::Warning, Str(SalCntText::Title), Str(SalCntText::NoDate), mbOK, mrOk);
        return false;
    }
    result.Date = date;
    // The earlier of the two starts is taken. It sets both the month of the openings and the first
    // day of the turnovers, which have to agree or postings would be missed or counted twice.
    result.PeriodStart = std::min(BuhPeriodBegDate(), PeriodBegDate(date));
    const TMDate& p = result.PeriodStart;
    // Four digits of year and two of month, zero-padded, to match GM_BEG: March 2005 gives
    // "200503".
    const QString monthKey = QStringLiteral("%1%2").arg(p.Year(), 4, 10, QChar(u'0')).arg(p.Month(), 2, 10, QChar(u'0'));

    // One object serves both accounts in turn, so what is needed from the chart row is copied into
    // the account before the next Load.
    auto plan = std::make_unique<TPlanInfo>();
    const QString accounts[2] = {debit, credit};
    for (int i = 0; i < 2; ++i) {
        TSalAccount& a = result.Accounts[size_t(i)];
        a.Account = accounts[i];
        if (a.Account.trimmed().isEmpty()) {
            // A missing account is not an error: it is marked and the other one is still
            // calculated.
            a.Blank = true;
            continue;
        }
        if (!plan->Load(a.Account)) {
            wait.PopAll();
            GetPrompts().Message(TMsgKind::Warning, Str(SalCntText::Title),
                                 Str(SalCntText::NoAccountA) + a.Account.trimmed() + Str(SalCntText::NoAccountB), mbOK, mrOk);
            return false;
        }
        // The first level's kind is the default; expansion to a level that has a kind replaces it
        // below.
        a.Kind = plan->Text(AnalCodeField(1));
        const QString razver = plan->Text(QStringLiteral("RAZVER"));
        if (IsRazver(razver)) {
            const int level = RazverLevel(razver);
            const QString kind = plan->Text(AnalCodeField(level));
            // Without a kind at its level there is nothing to expand by.
            if (!kind.trimmed().isEmpty()) {
                a.Expanded = true;
                a.Level = level;
                a.Kind = kind;
                // The kinds of all levels down to the chosen one are kept, since an index consists
                // of the codes of all these levels.
                for (int n = 1; n <= level; ++n) a.Kinds << plan->Text(AnalCodeField(n));
            }
        }
        // Later tests use isEmpty, so a kind of spaces must become empty or the account would be
        // treated as having analytics.
        if (a.Kind.trimmed().isEmpty()) a.Kind.clear();
    }

    TCheckTable gxCheck(QStringLiteral("G_X"), true), analCheck(QStringLiteral("ANAL_SAL"), true),
        ancdCheck(QStringLiteral("G_X_ANCD"), true);
    CheckTables(gxCheck, analCheck, ancdCheck);
    TTblInfo saldoInfo;
    GetTblMan()->ReadTblInfo(QStringLiteral("SALDO"), saldoInfo);
    // These refer to the descriptions inside the check objects and saldoInfo, which are declared
    // earlier in this function and so outlive them.
    const TNames gx(gxCheck.Description), anal(analCheck.Description), ancd(ancdCheck.Description), saldo(saldoInfo);
    const TSalStatements st(gx, anal, ancd, saldo, p, date, monthKey);

    for (int i = 0; i < 2; ++i) {
        TSalAccount& a = result.Accounts[size_t(i)];
        if (!a.Kind.isEmpty()) {
            // The code has to be read first: the title is made from it and CountAccount binds it
            // in the statements.
            ReadAnalCodes(journal, a.Expanded ? a.Level : 1, a.Code, i == 0 ? TAnalSide::Debit : TAnalSide::Credit, ancd.Info);
            a.CodeTitle = CodeTitle(a);
        }
        CountAccount(i == 0, a, st);
    }
    wait.PopAll();
    return true;
}
