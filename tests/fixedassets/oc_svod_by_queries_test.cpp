// The consolidated statement built by the installation's queries over the sample enterprise on
// each server: the macro values of the script and of the updates for each selection and key,
// the rows and totals of each grouping against plain SQL, the amortisation table untouched,
// the rollback of a failing step, the print parameters; and two users building different
// periods at once on the Firebird server.

#include "oc_svod_fixture.h"

#include "fixedassets/oc_svod_by_queries.h"
#include "fixedassets/oc_svod_lists.h"
#include "fixedassets/oc_svod_print.h"
#include "platform/db/session.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "support/child_process.h"
#include "support/scripted_prompts.h"
#include "support/test_firebird_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using namespace defaultcontent;

QStringList Texts(const TMacroValues& values)
{
    QStringList texts;
    for (const TMacroValue& v : values) texts << v.Text();
    return texts;
}

// The report each build shows: its template, parameters and header captions.
class SvodOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        if (report.Info) {
            alias = report.Info->Alias;
            for (int i = 0; i < report.Info->Params->Count(); ++i)
                params[report.Info->Params->Items(i)->Name.toUpper()] = report.Info->Params->Items(i)->Value;
        }
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    QString alias;
    std::map<QString, QString> params;
};

class SvodByQueries : public SvodTest {
protected:
    void SetUp() override
    {
        SvodTest::SetUp();
        if (HasFatalFailure()) return;
        SetReportOutput(&output);
    }
    void TearDown() override
    {
        SetReportOutput(nullptr);
        SvodTest::TearDown();
    }
    // The kind of row key of a grouping: departments 0, persons 1, groups 2.
    static int KindOf(int sortBy) { return sortBy == 1 ? 0 : sortBy == 2 ? 1 : 2; }
    QStringList AmortRows()
    {
        return Column(QStringLiteral("SELECT PERIOD, COD, MAINFLAG, OTDEL, SUBCOD, SAM, S_IZNOC FROM OC_AMORT "
                                     "ORDER BY PERIOD, COD, MAINFLAG"));
    }
    // The query store of the default content without the query `name`.
    void StoreWithout(const char* name)
    {
        QFile text(QStringLiteral(":/default/QUERIES.TXT"));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        QByteArray all = text.readAll();
        const qsizetype at = all.indexOf(QByteArray("PART=\"") + name + "\"");
        ASSERT_GE(at, 0);
        const QByteArray end("ENDPART\r\nENDPART\r\n");
        const qsizetype to = all.indexOf(end, at);
        ASSERT_GT(to, at);
        all.remove(at, to + end.size() - at);
        const QString copy = dir.File(QStringLiteral("without.txt"));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(all);
        out.close();
        const QString store = dir.File(QStringLiteral("without.dat"));
        Import(store, "QR", copy.toUtf8().constData());
        QueryMan().Path = store;
        QueryMan().Load();
    }
    SvodOutput output;
};

// The fourteen values of the script and the six of the updates, for no selection, each
// selection and each kind of key.
TEST_P(SvodByQueries, TheMacroValuesFollowTheSelectionAndTheKey)
{
    const QString all = QStringLiteral(" AND  1=1 ");
    const QStringList none = {QStringLiteral("0"), QStringLiteral("'1-DEC-2026'"), all, all, all, QStringLiteral("'202612'"),
                              QStringLiteral("'31-DEC-2026'"), QStringLiteral("0"), QStringLiteral("'ВСЕ'"),
                              QStringLiteral("'ВСЕ'"), QStringLiteral("'ВСЕ'"), all, all, all};
    struct Case {
        const char* name;
        int group;
        const char* otdel;
        const char* mol;
        int sortBy;
        int scope;
        std::map<int, const char*> changed;  // position (from 1) -> text
    };
    const Case cases[] = {
        {"nothing chosen", 0, "", "", 0, 0, {}},
        {"group 31, objects in service, by persons", 31, "", "", 2, 1,
         {{1, "1"}, {5, " AND (m.SUBCOD=31)"}, {8, "2"}, {9, "'ВЫБ'"}, {14, " AND (m.SUBCOD_OLD=31)"}}},
        {"department 01 by departments", 0, "01", "", 1, 0,
         {{3, " AND (m.OTDEL='01')"}, {8, "1"}, {10, "'ВЫБ'"}, {12, " AND (m.OTD_OLD='01')"}}},
        {"person 103", 0, "", "103", 0, 0, {{4, " AND (m.MOL='103')"}, {11, "'ВЫБ'"}, {13, " AND (m.MOL_OLD='103')"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.group, QLatin1String(c.otdel), QLatin1String(c.mol), c.sortBy);
        OCRep1Data().GroupWithSub = false;
        OCRep1Data().OtdelWithSub = false;
        const TSvodConditions cond = SvodConditions(OCRep1Data());
        QStringList expected = none;
        for (const auto& [at, text] : c.changed) expected[at - 1] = QString::fromUtf8(text);
        EXPECT_EQ(Texts(SvodScriptMacros(cond, c.scope, QStringLiteral("202612"), c.sortBy)), expected);
        // The updates: the key, the period, the three conditions without alias, the placeholder.
        const QString g = c.group ? QStringLiteral(" AND (SUBCOD=31)") : all;
        const QString o = *c.otdel ? QStringLiteral(" AND (OTDEL='01')") : all;
        const QString m = *c.mol ? QStringLiteral(" AND (MOL='103')") : all;
        const std::pair<const char*, const char*> keys[] = {{"OTDEL", "'z___'"}, {"MOL", "'z___'"}, {"SUBCOD", "999999"}};
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(Texts(SvodUpdateMacros(kind, QStringLiteral("202612"), cond.Group, cond.Otdel, cond.Mol)),
                      (QStringList{QLatin1String(keys[kind].first), QStringLiteral("'202612'"), o, m, g,
                                   QLatin1String(keys[kind].second)}))
                << kind;
    }
}

// Each grouping over the whole enterprise and over department 02 with its own: the rows of the
// list, the amounts the installation's queries carry into them against plain SQL, the
// amortisation table and the working table left as they were, the statement printed once
// from the template of its grouping.
TEST_P(SvodByQueries, EachGroupingIsBuiltAndPrinted)
{
    const QString balance = QStringLiteral(" FROM OC_MOVE m WHERE m.OPER_TYPE = 'ПОСТ' AND m.PERIOD <= '202612'");
    struct Case {
        const char* name;
        int sortBy;
        const char* otdel;
        const char* rows;                          // the rows' keys by plain SQL
        const char* alias;                         // the template printed
        std::vector<std::pair<const char*, QString>> sums;  // column -> its total by plain SQL
    };
    const std::vector<Case> cases = {
        {"by groups", 0, "", "SELECT COD FROM OC_GROUP WHERE PRIZNAK = 1 ORDER BY COD", "OC_SVVED",
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + balance}, {"E_KOLVO", "SELECT COUNT(*)" + balance},
          {"AMORT", QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0")}}},
        {"by departments", 1, "", "SELECT COD FROM OTDEL ORDER BY COD", "OC_SVVED1",
         {{"CTOIM", QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE OPER_TYPE = 'ПОСТ' AND PERIOD < '202612'")},
          {"P_CTOIM", QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE OPER_TYPE = 'ПОСТ' AND PERIOD = '202612'")}}},
        {"by persons", 2, "", "SELECT TAB_N FROM KADRY ORDER BY TAB_N", "OC_SVVED2",
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + balance + " AND m.MOL IS NOT NULL"}}},
        {"department 02 by departments", 1, "02", "SELECT COD FROM OTDEL WHERE COD = '02' OR SUBCOD = '02' ORDER BY COD",
         "OC_SVVED1",
         {{"E_CTOIM", "SELECT SUM(E_CTOIM)" + balance + " AND m.OTDEL IN (SELECT COD FROM OTDEL WHERE COD = '02' OR SUBCOD = '02')"}}},
    };
    const QStringList amort = AmortRows();
    ASSERT_FALSE(amort.isEmpty());
    const char* keys[] = {"SUBCOD", "OTDEL", "MOL"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(0, QLatin1String(c.otdel), QString(), c.sortBy);
        OCRep1Data().OtdelName = QStringLiteral("Производство");
        output = SvodOutput();
        ScriptedPrompts prompts;
        ASSERT_TRUE(BuildSvodOborVedByGroup(KindOf(c.sortBy))) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Column(QStringLiteral("SELECT %1 FROM OC_SVVED WHERE PERIOD = '202612' ORDER BY %1").arg(QLatin1String(keys[c.sortBy]))),
                  Column(QLatin1String(c.rows)));
        for (const auto& [column, sql] : c.sums)
            EXPECT_EQ(Amount(QStringLiteral("SELECT SUM(%1) FROM OC_SVVED WHERE PERIOD = '202612'").arg(QLatin1String(column))),
                      Amount(sql))
                << column;
        // The opening and closing amounts of each row agree.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202612' AND "
                                     "ABS(KOLVO + P_KOLVO - V_KOLVO - E_KOLVO) > 0.001")),
                  u"0");
        EXPECT_EQ(AmortRows(), amort);
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SWED_TEMP")), u"0");
        EXPECT_EQ(output.shown, 1);
        EXPECT_EQ(output.alias, QLatin1String(c.alias));
        EXPECT_EQ(output.params["ZPERIOD"], u"202612");
        EXPECT_EQ(output.params["ENDDATE"], u"01.01.2027");
        EXPECT_EQ(output.params["OTDEL"], *c.otdel ? QStringLiteral("по отделу Производство и всем подотделам")
                                                   : QStringLiteral("по всему предприятию"));
    }
}

// A failing update or a query missing from the store: the message names the query, the build
// is rolled back whole (the period's earlier statement stays, the working table too) and
// nothing is printed.
TEST_P(SvodByQueries, AFailingStepRollsTheBuildBackAndPrintsNothing)
{
    Select(0, QString(), QString(), 0);
    {
        ScriptedPrompts prompts;
        ASSERT_TRUE(BuildSvodOborVedByGroup(2));
    }
    const QString all = QStringLiteral("SELECT ID, SUBCOD, GR_NAME, KOLVO, CTOIM, E_CTOIM, AMORT FROM OC_SVVED ORDER BY ID");
    const QStringList before = Column(all);
    ASSERT_FALSE(before.isEmpty());
    const QStringList amort = AmortRows();
    struct Case {
        const char* name;
        std::function<void()> inject;
        const char* message;
    } cases[] = {
        {"a failing update",
         [] { QueryMan().FindQuery(QStringLiteral("Для отчетов ОС.OC_U_REP_UPD_3"))->SQL = QStringLiteral("UPDATE OC_SVVED SET NO_SUCH = 1"); },
         "Запрос : 'Для отчетов ОС.OC_U_REP_UPD_3'\n"},
        {"the last update missing from the store", [this] { StoreWithout("OC_U_REP_UPD_5"); },
         "Запрос : 'Для отчетов ОС.OC_U_REP_UPD_5'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryMan().Path = dir.File(QStringLiteral("queries.dat"));
        QueryMan().Load();
        c.inject();
        Select(0, QString(), QString(), 0);
        output = SvodOutput();
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_FALSE(BuildSvodOborVedByGroup(2));
        ASSERT_EQ(prompts.Texts().size(), 1);
        EXPECT_TRUE(prompts.Texts().front().startsWith(QString::fromUtf8(c.message))) << prompts.Texts().front().toStdString();
        EXPECT_EQ(Column(all), before);
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SWED_TEMP")), u"0");
        EXPECT_EQ(AmortRows(), amort);
        EXPECT_EQ(output.shown, 0);
    }
    QueryMan().Path = dir.File(QStringLiteral("queries.dat"));
    QueryMan().Load();
}

// The print parameters of each selection, mode 0 dating the opening and closing columns and
// mode 1 keeping the template's captions; the day after December is the first of January.
TEST_P(SvodByQueries, ThePrintParametersFollowTheSelection)
{
    struct Case {
        const char* name;
        const char* period;
        int group;
        const char* otdel;
        const char* mol;
        int scope;
        int mode;
        std::map<QString, QString> params;
        const char* begin;
        const char* after;
    };
    const QString nothing = QStringLiteral("(template)");
    const std::vector<Case> cases = {
        {"the whole enterprise in December", "202612", 0, "", "", 0, 0,
         {{"PERIOD", "Декабрь 2026 г."}, {"ZPERIOD", "202612"}, {"OTDEL", "по всему предприятию"}, {"GROUP", nothing},
          {"MOL", nothing}, {"BEGINDATE", "01.12.2026"}, {"ENDDATE", "01.01.2027"},
          {"ALL_EXP", "по всем объектам, принятым на баланс"}},
         "01.12.2026", "01.01.2027"},
        {"all chosen in June, objects in service, mode 1", "202606", 3, "02", "103", 1, 1,
         {{"OTDEL", "по отделу Производство и всем подотделам"}, {"GROUP", "для группы Машины и всех подгрупп"},
          {"MOL", "для МОЛ Сидоров"}, {"BEGINDATE", "01.06.2026"}, {"ENDDATE", "01.07.2026"},
          {"ALL_EXP", "по всем объектам, введенным в эксплуатацию"}},
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.group, QLatin1String(c.otdel), QLatin1String(c.mol), 0, QLatin1String(c.period));
        OCRep1Data().ObjectScope = c.scope;
        OCRep1Data().OtdelName = QStringLiteral("Производство");
        OCRep1Data().GroupName = QStringLiteral("Машины");
        OCRep1Data().MolName = QStringLiteral("Сидоров");
        TXRInfo info;
        GetReportMan()->ReadReport(QStringLiteral("OC_SVVED"), info);
        for (int i = 0; i < info.Params->Count(); ++i) info.Params->Items(i)->Value = nothing, info.Params->Items(i)->Visible = 1;
        const QString begin = info.FindItem(QStringLiteral("KOLVO"))->CaptionText;
        const QString end = info.FindItem(QStringLiteral("OSTCTOIM"))->CaptionText;
        FillSvodPrintInfo(info, QStringLiteral("ООО Тест"), c.mode == 0);
        std::map<QString, QString> got;
        for (int i = 0; i < info.Params->Count(); ++i) {
            got[info.Params->Items(i)->Name.toUpper()] = info.Params->Items(i)->Value;
            EXPECT_EQ(info.Params->Items(i)->Visible, 0);
        }
        EXPECT_EQ(got["COMPANY"], QStringLiteral("ООО Тест"));
        for (const auto& [name, value] : c.params) EXPECT_EQ(got[name], value) << name.toStdString();
        EXPECT_EQ(info.FindItem(QStringLiteral("KOLVO"))->CaptionText, begin + QLatin1String(c.begin));
        EXPECT_EQ(info.FindItem(QStringLiteral("OSTCTOIM"))->CaptionText, end + QLatin1String(c.after));
        EXPECT_EQ(info.FindItem(QStringLiteral("E_CTOIM"))->CaptionText.endsWith(QLatin1String(c.after)), true);
    }
    for (int sortBy : {0, 1, 2, 5}) EXPECT_EQ(SvodTemplateAlias(sortBy), sortBy == 1 ? u"OC_SVVED1" : sortBy == 2 ? u"OC_SVVED2" : u"OC_SVVED");
}

INSTANTIATE_TEST_SUITE_P(Drivers, SvodByQueries, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace

namespace {

using namespace defaultcontent;

// The statement's rows of a period, "group MIN_S E_KOLVO E_CTOIM E_IZNOC AMORT" by group.
std::map<QString, QString> PeriodRows(const QString& period)
{
    std::map<QString, QString> rows;
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                        QStringLiteral("SELECT SUBCOD, MIN_S, E_KOLVO, E_CTOIM, E_IZNOC, AMORT FROM OC_SVVED WHERE PERIOD = '") +
                                            period + QStringLiteral("'"));
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList row;
        for (int i = 0; i < q->Fields().Count(); ++i) {
            const TField& f = q->Fields()[i];
            row << (f.IsNull() ? QStringLiteral("-") : i <= 1 ? f.AsString().trimmed() : QString::number(f.AsFloat(), 'f', 2));
        }
        rows[row.front()] = row.join(u' ');
    }
    return rows;
}

// Builds the period's statement by groups; true when built.
bool BuildByGroups(const QString& period)
{
    TRep1Data& data = OCRep1Data();
    data.Clear();
    data.Period = period;
    data.SvodUs = QStringLiteral("#2;two users");
    data.SortBy = 0;
    return BuildSvodOborVedByGroup(2);
}

// Waits (up to a minute) until every user has left the mark `what` in the folder.
bool AllUsersAt(const QDir& sync, const QString& what, int users)
{
    for (int wait = 0; wait < 6000; ++wait) {
        if (sync.entryList({what + u'*'}, QDir::Files).size() >= users) return true;
        QThread::msleep(10);
    }
    return false;
}

// Two users, each a process of his own with his own connection to the Firebird server, build
// the statement of different periods at once: each gets the rows he gets alone, the other's
// period keeps its own, and the working table is left empty.
class SvodTwoUsers : public ServerSkipping<SvodByQueries> {};

TEST_P(SvodTwoUsers, TwoUsersBuildingDifferentPeriodsAtOnceKeepTheirOwnRows)
{
    const QStringList periods = {QStringLiteral("202611"), QStringLiteral("202612")};
    std::map<QString, std::map<QString, QString>> alone;
    for (const QString& p : periods) {
        ScriptedPrompts prompts;
        ASSERT_TRUE(BuildByGroups(p)) << prompts.Texts().join(u'\n').toStdString();
        alone[p] = PeriodRows(p);
        ASSERT_FALSE(alone[p].empty());
    }
    ASSERT_NE(alone[periods[0]], alone[periods[1]]);
    // Each user's period starts from rows of another build, which his build replaces.
    Run(QStringLiteral("UPDATE OC_SVVED SET E_CTOIM = -1, MIN_S = 'old'"));

    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> users;
    for (int user = 0; user < 2; ++user) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_SVOD_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_SVOD_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_SVOD_QUERIES"), QueryMan().Path);
        env.insert(QStringLiteral("TRAMIN_SVOD_PERIOD"), periods[user]);
        env.insert(QStringLiteral("TRAMIN_SVOD_USER"), QString::number(user));
        env.insert(QStringLiteral("TRAMIN_SVOD_SYNC"), sync.path());
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=SvodUser.DISABLED_BuildsThePeriodAsOneOfTwoUsers"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        users.push_back(std::move(child));
    }
    for (int user = 0; user < 2; ++user) {
        SCOPED_TRACE(periods[user].toStdString());
        QProcess& child = *users[size_t(user)];
        const QString out = QString::fromUtf8(FinishChild(child, 300000));
        EXPECT_TRUE(ChildPassed(child, out));
        std::map<QString, QString> rows;
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(QStringLiteral("ROW "))) rows[line.section(u' ', 1, 1)] = line.mid(4).trimmed();
        EXPECT_TRUE(out.contains(QStringLiteral("BUILT"))) << out.toStdString();
        EXPECT_EQ(rows, alone[periods[user]]) << out.toStdString();
        EXPECT_EQ(PeriodRows(periods[user]), alone[periods[user]]);
    }
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SWED_TEMP")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM OC_SVVED")), One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED")));
}

INSTANTIATE_TEST_SUITE_P(Server, SvodTwoUsers, ::testing::Values(TestDriver::FirebirdServer), ConfigDBDriverName);

// One of the two users of TwoUsersBuildingDifferentPeriodsAtOnceKeepTheirOwnRows, run in a
// process of his own: his connection to the server, the dictionary and the queries of the
// parent's installation, his period. Both start their builds together; once built he prints
// the rows of his period as his own connection reads them.
TEST(SvodUser, DISABLED_BuildsThePeriodAsOneOfTwoUsers)
{
    const QString location = qEnvironmentVariable("TRAMIN_SVOD_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by TwoUsersBuildingDifferentPeriodsAtOnceKeepTheirOwnRows";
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
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_SVOD_TBLMAN"));
    GetTblMan()->LoadList();
    QueryMan().Path = qEnvironmentVariable("TRAMIN_SVOD_QUERIES");
    QueryMan().Load();
    TOCPeriod period;
    TOCPeriod* previous = SetOCPeriod(&period);
    CloseIdService();
    const QDir sync(qEnvironmentVariable("TRAMIN_SVOD_SYNC"));
    const QString user = qEnvironmentVariable("TRAMIN_SVOD_USER");
    const QString mine = qEnvironmentVariable("TRAMIN_SVOD_PERIOD");
    QFile(sync.filePath(QStringLiteral("ready") + user)).open(QIODevice::WriteOnly);
    EXPECT_TRUE(AllUsersAt(sync, QStringLiteral("ready"), 2));
    try {
        if (BuildByGroups(mine)) std::printf("BUILT\n");
        for (const auto& [key, row] : PeriodRows(mine)) std::printf("ROW %s\n", qUtf8Printable(row));
        std::fflush(stdout);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    CloseIdService();
    SetOCPeriod(previous);
    GetTblMan()->CloseLookupTables(true);
    db.Close();
}

}  // namespace
