// The amortisation summary and the material report over the sample enterprise on each server:
// the summary's rows for each conditions text checked against the amortisation rows, its
// rollback after an error, the material report's macro values and its collection per period.

#include "default_content_fixture.h"
#include "period_build_users.h"
#include "fixedassets/oc_amort_summary.h"
#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_mat_report.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_register_steps.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_summary_commands.h"
#include "fixedassets/oc_svod_build.h"
#include "fixedassets/oc_svod_data.h"
#include "commondb/period_build_lock.h"
#include "platform/db/session.h"
#include "support/sync_marks.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace defaultcontent;

const QString kClosed = QStringLiteral("202611");

class SummaryBuild : public DefaultContentTest {
public:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_ASVOD", "OC_MAT", "KADRY", "OC_SVVED", "OC_LOCK"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        keptCond = OCSvodCond();
        keptRound = GetOCPeriod().RoundAm;
        GetOCPeriod().RoundAm = 2;
        keptPeriod = OCRep1Data().Period;
    }
    void TearDown() override
    {
        OCSvodCond() = keptCond;
        GetOCPeriod().RoundAm = keptRound;
        OCRep1Data().Period = keptPeriod;
        DefaultContentTest::TearDown();
    }

    bool Build(const QString& conditions, const QString& period, bool deleteOld)
    {
        OCSvodCond().Conditions = conditions;
        OCSvodCond().Period = period;
        return BuildAmortSummary(deleteOld);
    }
    // The summary's rows of the period: credit, debit, the splits and the sum.
    QStringList Summary(const QString& period)
    {
        return Column(QStringLiteral("SELECT CREDIT, DEBT, OTDEL, SUBCOD, SHPZ, MOL, SUMMA FROM OC_ASVOD "
                                     "WHERE PERIOD = '%1' ORDER BY CREDIT, DEBT, OTDEL, SUBCOD, MOL")
                          .arg(period));
    }

    TSvodCond keptCond;
    int keptRound = 0;
    QString keptPeriod;
};

// Each conditions text against plain SQL over the amortisation rows of the closed period: one
// row per accounts and split, the sums to the kopeck, the conditions kept in every row.
TEST_P(SummaryBuild, EachConditionsTextGivesTheAmortisationRowsGroupedToTheKopeck)
{
    ScriptedPrompts prompts;
    struct TCase {
        const char* conditions;
        const char* expected;  // the plain SQL over OC_AMORT
    };
    const TCase cases[] = {
        {"+---", "SELECT CHT_AMO, CH_ZT, OTDEL, '-', '-', '-', SUM(SAMO) FROM OC_AMORT WHERE PERIOD = '202611' "
                 "GROUP BY CHT_AMO, CH_ZT, OTDEL ORDER BY CHT_AMO, CH_ZT, OTDEL"},
        {"+-+-", "SELECT CHT_AMO, CH_ZT, OTDEL, SUBCOD, '-', '-', SUM(SAMO) FROM OC_AMORT WHERE PERIOD = "
                 "'202611' GROUP BY CHT_AMO, CH_ZT, OTDEL, SUBCOD ORDER BY CHT_AMO, CH_ZT, OTDEL, SUBCOD"},
        {"+--+", "SELECT CHT_AMO, CH_ZT, OTDEL, '-', '-', MOL, SUM(SAMO) FROM OC_AMORT WHERE PERIOD = "
                 "'202611' GROUP BY CHT_AMO, CH_ZT, OTDEL, MOL ORDER BY CHT_AMO, CH_ZT, OTDEL, MOL"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.conditions);
        ASSERT_TRUE(Build(QLatin1String(c.conditions), kClosed, true));
        QStringList expected = Column(QLatin1String(c.expected));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(Summary(kClosed), expected);
        EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT SVODUS FROM OC_ASVOD WHERE PERIOD = '202611'")),
                  QStringList{QLatin1String(c.conditions)});
        EXPECT_EQ(GetOCSettings().CfgOCValue(QStringLiteral("cfg_OCASvod")), QLatin1String(c.conditions));
    }
    // The whole summary is the month's amortisation.
    EXPECT_DOUBLE_EQ(Amount(QStringLiteral("SELECT SUM(SUMMA) FROM OC_ASVOD WHERE PERIOD = '202611'")),
                     Amount(QStringLiteral("SELECT SUM(SAMO) FROM OC_AMORT WHERE PERIOD = '202611'")));
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// Without the department split the summary comes from the accounts' split: rounded sums per
// accounts and cost code; a period without such rows is refused with the command's message.
TEST_P(SummaryBuild, WithoutDepartmentsTheAccountsSplitIsSummedOrItsAbsenceTold)
{
    ScriptedPrompts prompts;
    ASSERT_TRUE(Build(QStringLiteral("-+--"), QStringLiteral("202612"), false));
    EXPECT_EQ(Summary(QStringLiteral("202612")),
              Column(QStringLiteral("SELECT CHT_AMO, CH_ZT, '-', '-', SHPZ, '-', SUM(SAM) FROM OC_AMORT_CH "
                                    "WHERE PERIOD = '202612' GROUP BY CHT_AMO, CH_ZT, SHPZ ORDER BY CHT_AMO, CH_ZT")));
    EXPECT_EQ(Summary(QStringLiteral("202612")).size(), 2);

    prompts.Answer(mrOk, QStringLiteral("Не обнаружено записей"));
    EXPECT_FALSE(Build(QStringLiteral("-+--"), kClosed, false));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts().front().contains(
        QStringLiteral("Произошла ошибка при построении свода по амортизации:\nНе обнаружено записей в таблице расчета "
                       "амортизации\n(по счетам) за данный период")))
        << prompts.Texts().front().toStdString();
    EXPECT_TRUE(Summary(kClosed).isEmpty());
}

// An error while the rows are written leaves the period's old summary and the stored
// conditions as they were; building again without deleting adds to the old rows.
TEST_P(SummaryBuild, AnErrorWhileWritingLeavesTheOldSummaryAndTheConditions)
{
    ScriptedPrompts prompts;
    ASSERT_TRUE(Build(QStringLiteral("+---"), kClosed, true));
    const QStringList before = Summary(kClosed);
    ASSERT_FALSE(before.isEmpty());

    // The description names a column of MOL the table lacks: the insert fails after the delete.
    TTblInfo info;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_ASVOD"), info));
    info.FindField(QStringLiteral("MOL"))->FieldName = QStringLiteral("MOL_GONE");
    GetTblMan()->SaveTblInfo(info, false);
    prompts.Answer(mrOk, QStringLiteral("Произошла ошибка при построении свода"));
    EXPECT_FALSE(Build(QStringLiteral("+--+"), kClosed, true));
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(Summary(kClosed), before);
    EXPECT_EQ(GetOCSettings().CfgOCValue(QStringLiteral("cfg_OCASvod")), QStringLiteral("+---"));

    // A field the description of an older database lacks is named.
    info.Fields.Delete(info.Fields.IndexOfName(QStringLiteral("MOL_GONE")));
    GetTblMan()->SaveTblInfo(info, false);
    prompts.Answer(mrOk, QStringLiteral("Нет поля OC_ASVOD.MOL"));
    EXPECT_FALSE(Build(QStringLiteral("+--+"), kClosed, true));
    EXPECT_EQ(prompts.Texts().size(), 2);
    EXPECT_EQ(Summary(kClosed), before);
}

// An older installation has neither the lock table's description nor the table: the first
// build on the server puts both in and builds; SQLite needs neither.
TEST_P(SummaryBuild, AnOlderInstallationGetsThePeriodLockTableAtItsFirstBuild)
{
    ScriptedPrompts prompts;
    if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("OC_LOCK"))) GetTblMan()->DeleteTblInfo(item);
    Run(QStringLiteral("DROP TABLE OC_LOCK"));
    ASSERT_EQ(GetTblMan()->FindItem(QStringLiteral("OC_LOCK")), nullptr);
    ASSERT_TRUE(Build(QStringLiteral("+---"), kClosed, true)) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Summary(kClosed).isEmpty());
    const bool server = Kind() != 0;
    EXPECT_EQ(GetTblMan()->FindItem(QStringLiteral("OC_LOCK")) != nullptr, server);
    if (server) EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_LOCK WHERE NAME = 'OC_ASVOD 202611'")), u"1");
}

// The material report's macro values, as the three scripts take them.
TEST_P(SummaryBuild, TheMaterialReportsMacrosAreThePeriodTheDatesAndTheConditions)
{
    using B = TOCMacroBuilder;
    const TSqlCondition none = B::None();
    auto texts = [](const TMacroValues& values) {
        QStringList out;
        for (const TMacroValue& v : values) out << v.Text();
        return out;
    };
    const TMatMacros all = MatReportMacros(QStringLiteral("202612"), none, none, none, none, none, none, 1);
    const QString t = QStringLiteral(" AND  1=1 ");
    EXPECT_EQ(texts(all.Script1), (QStringList{QStringLiteral("'202612'"), QStringLiteral("1"), QStringLiteral("'1-DEC-2026'"),
                                               t, t, t, QStringLiteral("'31-DEC-2026'"), t, t, t}));
    EXPECT_EQ(texts(all.Script2), QStringList{QStringLiteral("'202612'")});
    EXPECT_EQ(texts(all.Script3),
              (QStringList{QStringLiteral("'202612'"), QStringLiteral("'31-DEC-2026'"), t, t, t}));

    // Department "0" and group "0" are none; the person's code counts.
    TMatReport none0(QStringLiteral("202612"), QStringLiteral("0"), false, QStringLiteral("0"), false, QString(), {}, {}, {});
    EXPECT_TRUE(none0.OtdelCond.Text().isEmpty() && none0.GroupCond.Text().isEmpty() && none0.MolCond.Text().isEmpty());
    EXPECT_TRUE(none0.ConditionError.isEmpty());
    TMatReport chosen(QStringLiteral("202612"), QStringLiteral("31"), false, QStringLiteral("021"), false,
                      QStringLiteral("103"), {}, {}, {});
    EXPECT_TRUE(chosen.OtdelCond.Text().contains(QStringLiteral("m.OTDEL"))) << chosen.OtdelCond.Text().toStdString();
    EXPECT_TRUE(chosen.OtdelOldCond.Text().contains(QStringLiteral("m.OTD_OLD")));
    EXPECT_TRUE(chosen.GroupCond.Text().contains(QStringLiteral("m.SUBCOD")));
    EXPECT_TRUE(chosen.GroupOldCond.Text().contains(QStringLiteral("m.SUBCOD_OLD")));
    EXPECT_TRUE(chosen.MolCond.Text().contains(QStringLiteral("m.MOL")));
    EXPECT_TRUE(chosen.MolOldCond.Text().contains(QStringLiteral("m.MOL_OLD")));
    const TMatMacros narrowed = MatReportMacros(QStringLiteral("202612"), chosen.GroupCond, chosen.GroupOldCond,
                                                chosen.OtdelCond, chosen.OtdelOldCond, chosen.MolCond, chosen.MolOldCond, 0);
    EXPECT_EQ(narrowed.Script1[3].Text(), QStringLiteral(" AND ") + chosen.OtdelCond.Text());
    EXPECT_EQ(narrowed.Script1[9].Text(), QStringLiteral(" AND ") + chosen.GroupOldCond.Text());
    EXPECT_EQ(narrowed.Script1[1].Text(), QStringLiteral("0"));

    // A group code that is no number: the report is not built unnarrowed.
    TMatReport bad(QStringLiteral("202612"), QStringLiteral("3x"), false, QString(), false, QString(), {}, {}, {});
    EXPECT_FALSE(bad.ConditionError.isEmpty());
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Произошла ошибка при построении отчета"));
    Run(QStringLiteral("INSERT INTO OC_MAT (ID, PERIOD, COD) VALUES (900, '202612', 1)"));
    OCRep1Data().Period = QStringLiteral("202612");
    bad.Execute();
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT")), QStringLiteral("1"));

    // A period that is not "yyyymm" never reaches the scripts.
    EXPECT_THROW(B::QuotedPeriod(QStringLiteral("2026' OR '1")), std::exception);
}

// The collection replaces the period's rows only, in one transaction with the scripts: the
// other periods' rows stay, and a failing script leaves the period's old rows.
TEST_P(SummaryBuild, TheMaterialReportIsCollectedPerPeriodAndRolledBackOnAFailingScript)
{
    ScriptedPrompts prompts;
    const TSqlCondition none = TOCMacroBuilder::None();
    Run(QStringLiteral("INSERT INTO OC_MAT (ID, PERIOD, COD) VALUES (900, '202611', 1)"));
    OCRep1Data().Period = QStringLiteral("202612");
    ASSERT_TRUE(CollectMatReportData(none, none, none, none, none, none, 0)) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202611'")), QStringLiteral("1"));
    const QString rows = One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202612'"));
    EXPECT_GT(rows.toInt(), 0);
    EXPECT_TRUE(HasPeriodRows(QStringLiteral("OC_MAT"), QStringLiteral("202612")));
    // The end of the period: start plus receipts less disposals, for every row.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202612' AND COALESCE(E_SUMMA, 0) <> "
                                 "COALESCE(B_SUMMA, 0) + COALESCE(P_SUMMA, 0) - COALESCE(V_SUMMA, 0)")),
              QStringLiteral("0"));

    // The third script fails: the period keeps the rows of the last collection.
    const TQueryInfo* third = QueryMan().FindQuery(QStringLiteral("Для отчетов ОС.OC_U_REP_MAT_3"));
    ASSERT_NE(third, nullptr);
    const QString sql = third->SQL;
    const_cast<TQueryInfo*>(third)->SQL = QStringLiteral("INSERT INTO OC_MAT_NONE (ID) VALUES (%s)");
    prompts.Answer(mrOk, QStringLiteral("OC_U_REP_MAT_3"));
    EXPECT_FALSE(CollectMatReportData(none, none, none, none, none, none, 0));
    const_cast<TQueryInfo*>(third)->SQL = sql;
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202612'")), rows);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202611'")), QStringLiteral("1"));
}

// The stored parameter text of OC_SVVED is read back into the parameters the commands give
// the dialog; a period without it leaves them reset.
TEST_P(SummaryBuild, TheStoredParameterTextIsReadForThePeriod)
{
    ResetRep1Data(15);
    EXPECT_EQ(OCRep1Data().SvodUs, QString(15, u'0'));
    QString text;
    EXPECT_FALSE(ReadStoredSvodUs(QStringLiteral("OC_SVVED"), kClosed, text));
    TRep1Data sample;
    sample.OtdelCod = QStringLiteral("021");
    sample.GroupCod = 31;
    sample.SortBy = 1;
    const QString encoded = EncodeSvodUs(sample);
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, SVODUS) VALUES (1, '202611', '%1')").arg(encoded));
    ASSERT_TRUE(ReadStoredSvodUs(QStringLiteral("OC_SVVED"), kClosed, text));
    TRep1Data& data = OCRep1Data();
    ASSERT_TRUE(DecodeSvodUs(text.trimmed(), data, true));
    EXPECT_EQ(data.OtdelCod, QStringLiteral("021"));
    EXPECT_EQ(data.GroupCod, 31);
    EXPECT_EQ(data.SortBy, 1);
    ResetRep1Data(17);
    EXPECT_TRUE(data.OtdelCod.isEmpty());
    EXPECT_EQ(data.GroupCod, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SummaryBuild, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Two users, each a process with his own connection to the Firebird server, build the same
// period at once, round after round: the one who starts first is held inside his transaction
// once the period's old rows are gone, until the other has begun too. The second waits for
// the first and is told the period is busy (left to the server, one of them failed on its
// bare key or update conflict); after every round the period holds the rows of one build.
// The first round makes the period's lock row, the others find it.
class SummaryTwoUsers : public ServerSkipping<SummaryBuild> {};

TEST_P(SummaryTwoUsers, TwoUsersBuildingOneAmortisationSummaryAtOnceLeaveTheRowsOfOneBuild)
{
    ScriptedPrompts prompts;
    const QStringList conditions{QStringLiteral("+---"), QStringLiteral("+--+")};
    QList<QStringList> alone;
    for (const QString& c : conditions) {
        ASSERT_TRUE(Build(c, kClosed, true));
        alone << Summary(kClosed);
        ASSERT_FALSE(alone.back().isEmpty());
    }
    ASSERT_NE(alone[0], alone[1]);
    // No old rows for the second to wait on, no lock row yet.
    Run(QStringLiteral("DELETE FROM OC_ASVOD"));
    Run(QStringLiteral("DELETE FROM OC_LOCK"));

    TPeriodBuildOutcome outcome;
    RunPeriodBuildUsers(db->Location(), QStringLiteral("OC_ASVOD"), conditions, outcome);
    ASSERT_EQ(outcome.counts.size(), kPeriodBuildRounds);
    for (int round = 0; round < kPeriodBuildRounds; ++round)
        EXPECT_TRUE(outcome.counts[round] == alone[0].size() || outcome.counts[round] == alone[1].size())
            << "round " << round << ": " << outcome.counts[round] << " rows";
    // Every round the held builder went through and the other was told the period is busy:
    // never the server's bare conflict.
    EXPECT_EQ(outcome.built, kPeriodBuildRounds);
    EXPECT_EQ(outcome.refused, kPeriodBuildRounds);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(u'\n').toStdString();
    const QStringList rows = Summary(kClosed);
    EXPECT_TRUE(rows == alone[0] || rows == alone[1]) << rows.join(u'\n').toStdString();
}

TEST_P(SummaryTwoUsers, TwoUsersCollectingOneMaterialReportAtOnceLeaveTheRowsOfOneCollection)
{
    ScriptedPrompts prompts;
    const TSqlCondition none = TOCMacroBuilder::None();
    OCRep1Data().Period = QStringLiteral("202612");
    ASSERT_TRUE(CollectMatReportData(none, none, none, none, none, none, 0)) << prompts.Texts().join(u'\n').toStdString();
    const int alone = One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202612'")).toInt();
    ASSERT_GT(alone, 0);
    Run(QStringLiteral("DELETE FROM OC_MAT"));
    Run(QStringLiteral("DELETE FROM OC_LOCK"));

    TPeriodBuildOutcome outcome;
    RunPeriodBuildUsers(db->Location(), QStringLiteral("OC_MAT"), {QString(), QString()}, outcome);
    ASSERT_EQ(outcome.counts.size(), kPeriodBuildRounds);
    for (int round = 0; round < kPeriodBuildRounds; ++round) EXPECT_EQ(outcome.counts[round], alone) << "round " << round;
    EXPECT_EQ(outcome.built, kPeriodBuildRounds);
    EXPECT_EQ(outcome.refused, kPeriodBuildRounds);
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, SummaryTwoUsers, ::testing::Values(TestDriver::FirebirdServer), ConfigDBDriverName);

// Waits (up to a minute) until `count` marks `what` are in the folder.
bool MarksAt(const QDir& sync, const QString& what, int count)
{
    for (int wait = 0; wait < 6000; ++wait) {
        if (sync.entryList({what + u'*'}, QDir::Files).size() >= count) return true;
        QThread::msleep(10);
    }
    return false;
}

// One of the two users of the tests above, in a process of his own: his connection, the
// parent's dictionary and queries, his conditions. In round r user r % 2 starts and is held
// after his deletion until the other has begun and had time to run his whole build; after
// each round user 0 prints the period's rows, and at the end each his builds that went
// through.
TEST(PeriodBuildUser, DISABLED_BuildsThePeriodAsOneOfTwoUsers)
{
    const QString location = qEnvironmentVariable("TRAMIN_BUILD_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by SummaryTwoUsers";
    TestFirebirdServer* server = TestFirebirdServer::Get();
    ASSERT_NE(server, nullptr) << TestFirebirdServer::Reason().toStdString();
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=") + location, QStringLiteral("USER NAME=SYSDBA")});
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    db.AliasName = QStringLiteral("TRAMIN");
    db.Params = {QStringLiteral("PASSWORD=") + server->Password()};
    db.Open();
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_BUILD_TBLMAN"));
    GetTblMan()->LoadList();
    const QString previousQueries = QueryMan().Path;
    QueryMan().Path = qEnvironmentVariable("TRAMIN_BUILD_QUERIES");
    QueryMan().Load();
    // The rows are what is checked: the conditions are not kept in this process's settings.
    TOCSettings unkept;
    TOCSettings* previousSettings = SetOCSettings(&unkept);
    TOCPeriod period;
    period.RoundAm = 2;
    TOCPeriod* previous = SetOCPeriod(&period);
    const TSvodCond kept = OCSvodCond();
    const QString keptPeriod = OCRep1Data().Period;
    const QDir sync(qEnvironmentVariable("TRAMIN_BUILD_SYNC"));
    const int user = qEnvironmentVariable("TRAMIN_BUILD_USER").toInt();
    const QString target = qEnvironmentVariable("TRAMIN_BUILD_WHAT");
    const bool summary = target == u"OC_ASVOD", totals = target == u"OC_SVVED";
    for (int round = 0; round < kPeriodBuildRounds; ++round) {
        const QString r = QString::number(round);
        const bool first = round % 2 == user;
        Mark(sync, QStringLiteral("ready%1_%2").arg(r).arg(user));
        EXPECT_TRUE(MarksAt(sync, QStringLiteral("ready%1_").arg(r), 2));
        if (first) {
            PeriodBuildPause() = [&](const QString& alias) {
                if (alias.compare(target, Qt::CaseInsensitive) != 0) return;
                Mark(sync, QStringLiteral("inside") + r);
                EXPECT_TRUE(MarksAt(sync, QStringLiteral("second") + r, 1));
                // Time enough for the other user's whole build, were he let through.
                QThread::msleep(1500);
            };
        } else {
            EXPECT_TRUE(MarksAt(sync, QStringLiteral("inside") + r, 1));
            Mark(sync, QStringLiteral("second") + r);
        }
        // A builder may be told two things: the busy word when he comes second, and after a
        // summary's commit the failure to keep its conditions in this process's settings,
        // which have no database here. What was not said is struck off the script after.
        ScriptedPrompts prompts;
        prompts.Answer(mrOk).Answer(mrOk);
        if (summary) {
            OCSvodCond().Conditions = qEnvironmentVariable("TRAMIN_BUILD_COND");
            OCSvodCond().Period = kClosed;
            BuildAmortSummary(true);
        } else if (totals) {
            TRep1Data& d = OCRep1Data();
            d.Clear();
            d.Period = QStringLiteral("202612");
            d.SortBy = 1;
            d.SvodUs = QStringLiteral("#2;two users");
            bool found = true;
            BuildSvodOborVed(found);
        } else {
            const TSqlCondition none = TOCMacroBuilder::None();
            OCRep1Data().Period = QStringLiteral("202612");
            CollectMatReportData(none, none, none, none, none, none, 0);
        }
        PeriodBuildPause() = nullptr;
        QString said = prompts.Texts().join(u' ');
        while (!prompts.AllAnswered()) prompts.Message(TMsgKind::Plain, QString(), QString(), mbOK, mrOk);
        // A summary that went through is followed by the settings' failure only, the totals by
        // their printing's, which has no templates here: the totals tell in their protocol.
        QString told;
        for (const auto& p : prompts.protocols) told += p.lines.join(u' ');
        if (totals) said = told;
        const bool failed = summary ? said.contains(QStringLiteral("Произошла ошибка")) : !said.isEmpty();
        if (said.contains(QStringLiteral("другой пользователь"))) std::printf("REFUSED\n");
        else if (failed) std::printf("FAILED %s\n", QString(said).replace(u'\n', u' ').toUtf8().constData());
        else std::printf("BUILT\n");
        Mark(sync, QStringLiteral("done%1_%2").arg(r).arg(user));
        EXPECT_TRUE(MarksAt(sync, QStringLiteral("done%1_").arg(r), 2));
        if (user == 0) {
            TQuery q;
            q.DatabaseName = QStringLiteral("TRAMIN");
            q.SQL << (summary  ? QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202611'")
                      : totals ? QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202612'")
                               : QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202612'"));
            q.Open();
            std::printf("ROWS %d\n", q.Fields()[0].AsInteger());
            q.Close();
        }
        std::fflush(stdout);
    }
    OCSvodCond() = kept;
    OCRep1Data().Period = keptPeriod;
    QueryMan().Path = previousQueries;
    SetOCPeriod(previous);
    SetOCSettings(previousSettings);
    GetTblMan()->CloseLookupTables(true);
    db.Close();
}

}  // namespace
