/*
 * Computes an account's balance at the start of a day from one opening-balance query and two
 * turnover queries, and hands out posting and operation numbers to formulas. Build prepares the
 * three statements for the current state of the table dictionary, and Count then rebinds and
 * reopens them for one account and date. Operation numbers take a separate path: the parameter's
 * row is locked, read past the cache and written back in one transaction, which is repeated on a
 * database error. A static initializer registers the formula functions, so they need no explicit
 * call.
 */
#include "accounting/saldo_counter.h"

#include "accounting/buh_period.h"
#include "accounting/journal_params.h"
#include "accounting/prov_numbers.h"
#include "configdb/config_db.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtransaction.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

QString Str(const char16_t* text) { return QString::fromUtf16(text); }

// SUM over no matching lines still returns one row, and its value is NULL. The IsEmpty tests do
// not catch that case, so NULL has to become zero here.
Currency SumOf(const TField& f) { return f.IsNull() ? Currency() : Currency::FromDouble(f.AsFloat()); }

// The description of the alias and its physical names, quoted for the server.
struct TNames {
    explicit TNames(const QString& alias) : Info(GetTblMan()->SharedTblInfo(alias)), Kind(Info->EffectiveServerKind()) {}
    QString Table() const { return SqlIdentifier(Info->PhysicalName, Kind, true); }
    QString Field(const char* alias) const { return SqlIdentifier(Info->FieldNameByAlias(QString::fromLatin1(alias)), Kind); }
    // Must stay declared before Kind: members are initialized in declaration order, and Kind is
    // read from Info.
    std::shared_ptr<const TTblInfo> Info;
    int Kind;
};

std::unique_ptr<TQuery> MakeQuery(const QString& database, const QString& sql)
{
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = database;
    q->SQL = QStringList{sql};
    q->Prepare();
    return q;
}

// One turnover statement opened for the account and the dates; its sum.
Currency Turnover(TQuery& q, const QString& account, const TMDate& from, const TMDate& to)
{
    // The statement outlives the call, so an exception raised earlier between Open and Close may
    // have left it open.
    q.Close();
    q.ParamByName(QStringLiteral("dbeg")).SetAsDate(from.DateTime());
    q.ParamByName(QStringLiteral("dend")).SetAsDate(to.DateTime());
    q.ParamByName(QStringLiteral("chet")).SetAsString(account);
    q.Open();
    const Currency sum = q.IsEmpty() ? Currency() : SumOf(q.Fields()[0]);
    q.Close();
    return sum;
}

}  // namespace

TSaldoCounter::TSaldoCounter() = default;
TSaldoCounter::~TSaldoCounter() = default;

void TSaldoCounter::Release()
{
    FSaldo.reset();
    FDebit.reset();
    FCredit.reset();
    // Zero means nothing is built. Build stores the dictionary's serial plus one, so a dictionary
    // whose serial is 0 is still told apart.
    FSerial = 0;
}

void TSaldoCounter::Build()
{
    const quint64 serial = GetTblMan()->ChangeSerial() + 1;
    // FSaldo answers for all three statements, since they are set together and reset together.
    if (FSaldo && FSerial == serial) return;
    Release();
    // The statements go before the connections do, at the application's end.
    static const bool released = (qAddPostRoutine([] { SaldoCounter().Release(); }), true);
    (void)released;
    const TNames saldo(QStringLiteral("SALDO"));
    const QString kod = saldo.Field("KOD");
    auto opening = MakeQuery(saldo.Info->Database,
                             QStringLiteral("SELECT SUM(") + saldo.Field("SAL_N_D") + QStringLiteral(") AS SAL_N_D, SUM(") +
                                 saldo.Field("SAL_N_K") + QStringLiteral(") AS SAL_N_K FROM ") + saldo.Table() +
                                 QStringLiteral(" WHERE ") + saldo.Field("GM_BEG") + QStringLiteral("=:mbeg AND ") +
                                 saldo.Field("CH") + QStringLiteral("=:chet AND (") + kod + QStringLiteral(" IS NULL OR ") +
                                 kod + QStringLiteral("='' OR ") + kod + QStringLiteral("='   ')"));
    const TNames gx(QStringLiteral("G_X"));
    // Both sides share one text and differ only in the account column. The first date is included
    // and the last is not, which is what makes the result a balance at the start of the day.
    const auto turnover = [&gx](const char* side) {
        return MakeQuery(gx.Info->Database, QStringLiteral("SELECT SUM(") + gx.Field("S_SUM") + QStringLiteral(") AS OB FROM ") +
                                                gx.Table() + QStringLiteral(" WHERE ") + gx.Field("DATA_D") +
                                                QStringLiteral(">=:dbeg AND ") + gx.Field("DATA_D") +
                                                QStringLiteral("<:dend AND ") + gx.Field(side) + QStringLiteral("=:chet"));
    };
    auto debit = turnover("V_DBT");
    auto credit = turnover("C_KRT");
    // The members are filled only after all three statements have been prepared. If one fails,
    // FSaldo stays null and the next call builds again.
    FSaldo = std::move(opening);
    FDebit = std::move(debit);
    FCredit = std::move(credit);
    FSerial = serial;
}

Currency TSaldoCounter::Count(const QString& account, const TMDate& date)
{
    if (date.IsNull()) throw Exception(Str(SaldoText::NoDate) + account.trimmed());
    // With monthly periods, a current period starting on 1 January 2024 and the date 15 March
    // 2024, the start is 1 January: the opening of 202401 plus the turnovers of 1 January to 14
    // March. For 10 December 2023 the date's own period is the earlier one, and the start is 1
    // December.
    const TMDate start = std::min(BuhPeriodBegDate(), PeriodBegDate(date));
    Build();
    FSaldo->Close();
    // The month is bound as text, so the zero padding matters: January 2024 must give 202401, not
    // 20241.
    FSaldo->ParamByName(QStringLiteral("mbeg")).SetAsString(QStringLiteral("%1%2").arg(start.Year(), 4, 10, QChar(u'0')).arg(start.Month(), 2, 10, QChar(u'0')));
    FSaldo->ParamByName(QStringLiteral("chet")).SetAsString(account);
    FSaldo->Open();
    Currency balance;
    if (!FSaldo->IsEmpty()) balance = SumOf(FSaldo->Fields()[0]) - SumOf(FSaldo->Fields()[1]);
    FSaldo->Close();
    // Both turnovers begin on the very day the opening balance stands for, so no day is counted
    // twice or left out.
    balance += Turnover(*FDebit, account, start, date);
    balance -= Turnover(*FCredit, account, start, date);
    return balance;
}

TSaldoCounter& SaldoCounter()
{
    // One counter serves the whole program, and its statements hold one set of parameter values at
    // a time, so one Count must end before the next begins.
    static TSaldoCounter counter;
    return counter;
}

qint32 FormulaNomProv(double workstation)
{
    static std::shared_ptr<const TTblInfo> journal;
    static quint64 serial = 0;
    // The description is kept between calls and fetched again once the dictionary's serial moves.
    if (!journal || serial != GetTblMan()->ChangeSerial() + 1) {
        journal = GetTblMan()->SharedTblInfo(QStringLiteral("G_X"));
        serial = GetTblMan()->ChangeSerial() + 1;
    }
    const double n = std::trunc(workstation);
    // Beyond the 32-bit range the range check answers with the number as given.
    const int number = std::fabs(n) < 2147483647.0 ? int(n) : 1000;
    return GetMaxNomProv(*journal, nullptr, false, number);
}

int NextOperationNumber()
{
    TConfigDB* cfg = GetConfigDB();
    if (!cfg) throw Exception(Str(SaldoText::OperNotStored));
    TDescript* known = cfg->FindDescript(QStringLiteral("cfg_nxoz"), 1);
    TDescript& nxoz = known ? *known : JournalParam(TJournalParam::NXoz);
    constexpr int kAttempts = 20;
    // Only database errors lead to another attempt, each with a new transaction. The pauses grow
    // from 10 to 190 ms, 1.9 seconds in all, and the twentieth failure is raised to the caller.
    for (int attempt = 1;; ++attempt) {
        TXTransaction transaction(cfg->ValueDatabase);
        transaction.Start();
        try {
            // Another workstation asking at once waits here until its number is stored, so
            // the value read next is the last one given out.
            LockJournalParams(transaction, {&nxoz});
            int n = 0;
            const bool noCache = nxoz.NoCache;
            // A cached value could miss a number stored by another workstation. The description is
            // shared, so its flag is put back on both the normal and the failing path.
            nxoz.NoCache = true;
            try {
                if (!cfg->ReadInt(nxoz, n)) n = 0;
            } catch (...) {
                nxoz.NoCache = noCache;
                throw;
            }
            nxoz.NoCache = noCache;
            // A stored 41 gives 42; a missing parameter or a negative value gives 1.
            n = std::max(1, n + 1);
            WriteJournalParams({{&nxoz, n}});
            transaction.Commit();
            return n;
        } catch (const EDatabaseError& e) {
            transaction.Rollback();
            if (attempt >= kAttempts) throw Exception(Str(SaldoText::OperNotStored) + e.Message());
            QThread::msleep(unsigned(10 * attempt));
        } catch (...) {
            transaction.Rollback();
            throw;
        }
    }
}

namespace {

Calc_Value FnSaldoBegDate(TEvCallArgs& args)
{
    const QString account = args.Count() > 0 ? args.Arg(0).AsString() : QString();
    // A formula without the second argument gets a null date, which Count refuses with an
    // exception.
    const TMDate date = args.Count() > 1 ? args.Arg(1).AsDate() : TMDate();
    return Number_Value(SaldoCounter().Count(account, date).ToDouble());
}

Calc_Value FnGetNomProv(TEvCallArgs& args)
{
    return Number_Value(double(FormulaNomProv(args.Count() > 0 ? args.Arg(0).AsDouble() : -1)));
}

Calc_Value FnGetNomOper(TEvCallArgs&) { return Number_Value(double(NextOperationNumber())); }

}  // namespace

void RegisterSaldoFunctions()
{
    // Keeps a direct call from adding the functions a second time after the load-time
    // registration.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto ids = std::make_unique<TEvIdsBF>(QString(), QString());
    auto saldo = std::make_unique<TEvIdMem>(QStringLiteral("SALDO_BEG_DATE"), QStringLiteral("САЛЬДО_НА_ДАТУ"), evtNumber,
                                            FnSaldoBegDate, QStringLiteral("Свернутое синтетическое сальдо на начало дня"),
                                            TEvGroup(4, QStringLiteral("Сальдо")));
    saldo->AddArg(TEvCallArg(evtString, 0));
    saldo->AddArg(TEvCallArg(evtDate, 0));
    ids->AddId(std::move(saldo));
    const TEvGroup journal(4, QStringLiteral("Проводки в ЖХО"));
    auto prov = std::make_unique<TEvIdMem>(QStringLiteral("GetNomProv"), QString(), evtNumber, FnGetNomProv,
                                           QStringLiteral("Уникальный номер проводки"), journal);
    prov->AddArg(TEvCallArg(evtNumber, QStringLiteral("-1"), 0));
    ids->AddId(std::move(prov));
    ids->AddId(std::make_unique<TEvIdMem>(QStringLiteral("GetNomOper"), QString(), evtNumber, FnGetNomOper,
                                          QStringLiteral("Номер для новой операции"), journal));
    EvFuncList().Add(new TEvFuncItem(std::move(ids)));
}

namespace {
const bool kSaldoFunctionsRegistered = (RegisterSaldoFunctions(), true);
}  // namespace
