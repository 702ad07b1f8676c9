// The balance of an account at the start of a day, the formula functions SALDO_BEG_DATE,
// GetNomProv and GetNomOper, and two workstations asking GetNomOper at once.

#include "saldo_fixture.h"

#include "accounting/prov_numbers.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"
#include "platform/os/ini_file.h"
#include "support/child_database.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <set>

namespace {

QDate Q(int y, int m, int d) { return QDate(y, m, d); }
TMDate M(const QDate& d) { return TMDate(FromQDate(d), false); }

// Gives the text of the exception the action throws. A run without one gives "no error", so a
// refusal that does not come shows up as a plain text mismatch.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// Calculates with a fresh evaluator. An Exception comes back as text with "error: " before it, so
// that refusals and results go through the same comparison.
QString Formula(const QString& text)
{
    try {
        TEvaluate ev;
        ev.CalcText(text);
        return ev.Result.AsString();
    } catch (const Exception& e) {
        return QStringLiteral("error: ") + e.Message();
    }
}

class SaldoCounterTest : public SaldoTest {
protected:
    void MakeBalances()
    {
        Saldo("202403", "60", QVariant(), 1000.0, 250.50);
        Saldo("202403", "60", QStringLiteral("USD"), 5000.0, 0.0);  // a currency row: not the account's
        Saldo("202402", "60", QStringLiteral("   "), 70.0, 0.0);
        // February's opening for 60 is 70.00 + 10.00 − 5.00 = 75.00: a blank or empty KOD marks a
        // synthetic row just as NULL does.
        Saldo("202402", "60", QStringLiteral(""), 10.0, 5.0);      // several synthetic rows are summed
        Saldo("202401", "60", QVariant(), 500.0, 0.0);
        Saldo("202403", "51", QVariant(), QVariant(), 20.0);       // a NULL sum counts as nothing
        Line(1, Q(2024, 3, 1), "60", "51", "100.00");              // on the start date: counted
        Line(2, Q(2024, 3, 14), "51", "60", "10.00");              // the day before
        Line(3, Q(2024, 3, 15), "60", "51", "40.00");              // on the date: left out
        // The account must match whole: 601 begins with 60 but is not counted in it, while the
        // same line still credits 51 with 7.00.
        Line(4, Q(2024, 3, 15), "601", "51", "7.00");              // a sub-account: not the account
        Line(5, Q(2024, 2, 20), "60", "51", "3.33");
        Line(6, Q(2024, 4, 10), "60", "51", "1.00");
    }
};

TEST_P(SaldoCounterTest, BalanceAtTheStartOfADay)
{
    MakeBalances();
    // The count starts from the opening of the period in force or of the period holding the date,
    // whichever is earlier, and adds the lines from there to the day before the date. For
    // 20.04.2024 with March in force that is 749.50 + 100.00 − 10.00 + 40.00 + 1.00 = 880.50, with
    // no April opening needed.
    const struct {
        int quarterly;
        const char* period;
        const char* account;
        QDate date;
        qint64 kopecks;
    } cases[] = {
        {0, "202403", "60", Q(2024, 3, 15), 83950},   // 1000.00 − 250.50 + 100.00 − 10.00
        {0, "202403", "60", Q(2024, 3, 1), 74950},    // the start day's own lines are not yet in
        {0, "202403", "60", Q(2024, 4, 20), 88050},   // after the period: from March's opening on
        {0, "202403", "60", Q(2024, 2, 21), 7833},    // before it: February's opening (75.00) + 3.33
        {0, "202403", "51", Q(2024, 3, 16), -15700},  // −20.00 − 100.00 − 40.00 − 7.00 + 10.00
        {0, "202403", "99", Q(2024, 3, 16), 0},
        {1, "20241", "60", Q(2024, 3, 15), 59333},    // the first quarter: 500.00 + 3.33 + 100.00 − 10.00
        {1, "20242", "60", Q(2024, 3, 15), 59333},    // the date's own quarter is the earlier start
    };
    for (const auto& c : cases) {
        TFakedPeriod p(qint16(c.quarterly), QString::fromLatin1(c.period));
        const Currency got = SaldoCounter().Count(QString::fromLatin1(c.account), M(c.date));
        // Currency keeps four decimal places, so a kopeck is 100 units: 83950 is compared as
        // 8395000, without rounding through a double.
        EXPECT_EQ(got.Scaled, c.kopecks * 100) << c.account << " " << c.date.toString().toStdString() << " " << c.period;
    }
    // The formula function takes the account as text and the date as a date.
    EXPECT_EQ(Formula(QStringLiteral("SALDO_BEG_DATE(\"60\", [15.03.2024])")), QStringLiteral("839.5"));
    EXPECT_EQ(Formula(QStringLiteral("САЛЬДО_НА_ДАТУ(\"51\", [16.03.2024])")), QStringLiteral("-157"));
    EXPECT_EQ(MessageOf([] { SaldoCounter().Count(QStringLiteral("60"), TMDate()); }),
              QStringLiteral("Не задана дата для расчета сальдо счета 60"));
}

TEST_P(SaldoCounterTest, ADescriptionWithoutAColumnSaysWhich)
{
    TTblInfo saldo;
    GetTblMan()->ReadTblInfo(QStringLiteral("SALDO"), saldo);
    // Only the description loses KOD; T_SALDO keeps the column. The message therefore has to come
    // from the look-up in the description, as the server itself would still accept KOD.
    saldo.Fields.Delete(saldo.Fields.IndexOf(saldo.FindField(QStringLiteral("KOD"))));
    GetTblMan()->SaveTblInfo(saldo, false);
    const QString message = MessageOf([] { SaldoCounter().Count(QStringLiteral("60"), M(Q(2024, 3, 15))); });
    EXPECT_TRUE(message.contains(QStringLiteral("KOD"))) << message.toStdString();
}

TEST_P(SaldoCounterTest, NumbersOfOperationsAndLines)
{
    // cfg_nxoz holds the last number given, so 41 leads to 42. With no row, or a stored value
    // below 1, numbering starts at 1: −5 does not lead to −4.
    const struct {
        const char* stored;  // nullptr: no row
        int want;
    } cases[] = {{"41", 42}, {"-5", 1}, {nullptr, 1}, {"0", 1}};
    for (const auto& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM X_VALUE WHERE XAR_OBOZ='cfg_nxoz'"));
        if (c.stored) SetCfg(QStringLiteral("cfg_nxoz"), QString::fromLatin1(c.stored));
        // The old row was deleted by SQL, past the configuration object, so the change count is
        // raised before the formula asks.
        cfg->IncConfigChangeCount();
        EXPECT_EQ(Formula(QStringLiteral("GetNomOper()")), QString::number(c.want)) << (c.stored ? c.stored : "none");
        EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), c.want);
    }
    EXPECT_EQ(Formula(QStringLiteral("GetNomOper()")), QStringLiteral("2"));
    EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), 2);

    // GetNomProv(-1) on workstation 3: the range's first number, the same twice without a write.
    TempFolder folder;
    const QString previous = StartDirectory();
    SetStartDirectory(folder.Path());
    // The workstation number comes from TRAMIN.INI in the start directory, hence the temporary
    // folder; GetComputerNumber(true) then makes the new number take effect.
    TIniFile(folder.File(QStringLiteral("TRAMIN.INI"))).WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("3"));
    GetComputerNumber(true);
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(-1)")), QStringLiteral("30000001"));
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(-1)")), QStringLiteral("30000001"));
    Line(30000007, Q(2024, 3, 2), "60", "51", "1.00");
    // The argument is cut towards zero: −1.9 becomes −1, this workstation, and 3.7 becomes 3.
    // Rounding would ask for −2 and 4.
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(-1.9)")), QStringLiteral("30000008"));
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(3.7)")), QStringLiteral("30000008"));
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(5)")), QStringLiteral("50000001"));
    EXPECT_EQ(Formula(QStringLiteral("GetNomProv(100)")),
              QStringLiteral("error: Неверный номер рабочей станции: 100 (допустимо от 0 до 99)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);  // nothing reserved
    // The start directory and the workstation number outlive the test, so both are put back. The
    // checks above are EXPECTs, which carry on after a failure and still reach this point.
    SetStartDirectory(previous);
    GetComputerNumber(true);
}

TEST(SaldoFunctions, RegisteredOnceWithTheirGroupsAndArguments)
{
    const struct {
        const char16_t* name;
        const char16_t* group;
        const char16_t* caption;
        std::vector<quint8> args;
    } cases[] = {
        {u"SALDO_BEG_DATE", u"Сальдо", u"Свернутое синтетическое сальдо на начало дня", {evtString, evtDate}},
        {u"САЛЬДО_НА_ДАТУ", u"Сальдо", u"Свернутое синтетическое сальдо на начало дня", {evtString, evtDate}},
        {u"GetNomProv", u"Проводки в ЖХО", u"Уникальный номер проводки", {evtNumber}},
        {u"GetNomOper", u"Проводки в ЖХО", u"Номер для новой операции", {}},
        {u"СУМ_ДАННЫЕ", u"Проводки в ЖХО", u"Сумма по набору данных\nПараметры: псевдоним запроса, любые данные", {evtString, evtString}},
    };
    RegisterSaldoFunctions();  // a second call registers nothing
    TEvaluate ev;
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        TEvId* id = ev.FindId(name);
        ASSERT_NE(id, nullptr) << name.toStdString();
        EXPECT_EQ(id->Group().Kind, 4) << name.toStdString();
        EXPECT_EQ(id->Group().Caption, QString::fromUtf16(c.group)) << name.toStdString();
        EXPECT_EQ(id->Caption(), QString::fromUtf16(c.caption)) << name.toStdString();
        EXPECT_EQ(id->ResultType(), evtNumber) << name.toStdString();
        // ASSERT before the loop, because i runs up to ArgCount and also indexes c.args.
        ASSERT_EQ(id->ArgCount(), int(c.args.size())) << name.toStdString();
        for (int i = 0; i < id->ArgCount(); ++i) {
            EXPECT_EQ(id->Arg(i).Type, c.args[size_t(i)]) << name.toStdString();
            EXPECT_EQ(id->Arg(i).Flags & TEvCallArg::MayOmit, 0) << name.toStdString();
        }
    }
    // Counts the sets that know SALDO_BEG_DATE. A double registration would make it two, which
    // FindId cannot show, since it gives a single match.
    int sets = 0;
    for (int i = 0; i < EvFuncList().Count(); ++i)
        if (EvFuncList().Items(i)->Ids && EvFuncList().Items(i)->Ids->Find(TEvSId(QStringLiteral("SALDO_BEG_DATE")))) ++sets;
    EXPECT_EQ(sets, 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, SaldoCounterTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         SaldoDriverName);

// Used by both the child and the parent, which are the same executable, so the count asked for and
// the count expected cannot differ.
constexpr int kAsks = 200;

}  // namespace

// Run only as a child of the test below: one workstation asking for operation numbers.
TEST(NomOperChild, DISABLED_AskNumbers)
{
    // The database, driver, workstation and description store reach the child through variables
    // the parent sets; started by hand without them, the test stops at the next check.
    const QString file = qEnvironmentVariable("TRAMIN_GX_DB");
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    StartChildWorkstation(dir, qEnvironmentVariable("TRAMIN_GX_WS"));
    TDatabase db;
    ASSERT_TRUE(OpenChildDatabase(db, file, qEnvironmentVariable("TRAMIN_GX_DRIVER")));
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_GX_TBLMAN"));
    TestUser user;
    ScriptedPrompts prompts;
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    QStringList numbers;
    for (int i = 0; i < kAsks; ++i) numbers << QString::number(NextOperationNumber());
    // The parent searches the output for "numbers " and reads to the end of that line, so the
    // word, the blanks and the single line are a format both sides must keep.
    printf("numbers %s\n", qPrintable(numbers.join(u' ')));
    // cfg is local, so the earlier configuration has to be back in place before it is destroyed.
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

namespace {

class NomOperTwoUsers : public ServerSkipping<SaldoTest> {};

TEST_P(NomOperTwoUsers, TwoWorkstationsNeverGetOneNumber)
{
    SetCfg(QStringLiteral("cfg_nxoz"), QStringLiteral("0"));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int ws = 1; ws <= 2; ++ws) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_GX_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_GX_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_GX_WS"), QString::number(ws));
        env.insert(QStringLiteral("TRAMIN_GX_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=NomOperChild.DISABLED_AskNumbers"), QStringLiteral("--gtest_also_run_disabled_tests")});
        // Both children are started before either is waited for, so that their requests can
        // overlap. They are held by unique_ptr because a QProcess cannot be copied or moved.
        children.push_back(std::move(child));
    }
    std::set<int> all;
    int count = 0;
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 300000));
        EXPECT_TRUE(ChildPassed(*child, out));
        const qsizetype at = out.indexOf(QStringLiteral("numbers "));
        ASSERT_GE(at, 0) << out.toStdString();
        // 8 is the length of "numbers "; section keeps the rest of that line and drops the test
        // output that follows it.
        const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(numbers.size(), kAsks);
        for (const QString& n : numbers) {
            all.insert(n.toInt());
            ++count;
        }
    }
    EXPECT_EQ(count, 2 * kAsks);
    // The set drops repeats, so one number given twice would leave 399 of 400. Since 400 different
    // numbers lie between 1 and 400, there is no gap either, and the stored value is the last one
    // given.
    EXPECT_EQ(int(all.size()), 2 * kAsks);  // no number given twice
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kAsks);
    EXPECT_EQ(StoredParam(QStringLiteral("cfg_nxoz")), 2 * kAsks);
}

INSTANTIATE_TEST_SUITE_P(Servers, NomOperTwoUsers,
                         ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird, TestDriver::FirebirdServer),
                         SaldoDriverName);

}  // namespace
