// The turnover statement's working table OC_OBOR filled for December 2026 over the sample
// enterprise on each server, in a copy of its own: the rows without charged amortisation
// take the state after the card's last movement up to the period's last day; the others stay
// as the filling query wrote them; two copies at once keep their own rows.

#include "default_content_fixture.h"

#include "fixedassets/oc_macro_builder.h"
#include "fixedassets/oc_report_conditions.h"
#include "fixedassets/oc_report_context.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <set>

namespace {

using namespace defaultcontent;

// The rows of a working table opened for December with the department's condition (none when
// blank), "COD CTOIM E_IZNOC OSTCTOIM OTDEL" by card code, and the copy's name; with `also`
// run while it is open.
std::map<int, QString> FillFor(const QString& otdel, QString& workTable, const std::function<void()>& also = {})
{
    TInwOborReport record;
    record.Period = QStringLiteral("202612");
    const TSqlCondition none = TOCMacroBuilder::None();
    const TSqlCondition department =
        otdel.isEmpty() ? none : OCOtdelMacroCondition(otdel, QStringLiteral("AMORT"), false, QStringLiteral("OTDEL"));
    record.Bind(nullptr, none, department, none, none, none, none, none, none);
    TXTable table;
    table.SetTblAlias(QStringLiteral("OC_OBOR"));
    table.FTempKeyField = QStringLiteral("COD");
    table.BeforeOpen = [&record](TDataSet& t) { record.FillTurnoverTable(t); };
    table.SetTempMode(true);
    table.Open();
    table.BeforeClose = nullptr;
    workTable = record.WorkTable;
    std::map<int, QString> rows;
    std::unique_ptr<TQuery> q =
        OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COD, CTOIM, E_IZNOC, OSTCTOIM, OTDEL FROM ") + workTable);
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList row;
        for (int i = 0; i < q->Fields().Count(); ++i) {
            const TField& f = q->Fields()[i];
            row << (f.IsNull() ? QStringLiteral("-") : i >= 1 && i <= 3 ? QString::number(f.AsFloat(), 'f', 2) : f.AsString().trimmed());
        }
        rows[row.front().toInt()] = row.join(u' ');
    }
    q.reset();
    if (also) also();
    table.Close();
    return rows;
}

class TurnoverFill : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_OBOR"), info));
        info.ServerKind = static_cast<quint8>(Kind());
        GetTblMan()->SaveTblInfo(info, false);
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_OBOR"));
        t.CreateTable(false, true);
    }
    void AddMove(int id, int cod, const QDate& date, double value, double wear, const char* otdel)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_COD, OPER_DATE, OTDEL, MOL, PERIOD, "
                                "E_CTOIM, E_IZNOC) VALUES (:ID, :COD, 'ПЕРЕ', 2, :D, :O, '101', :P, :C, :W)");
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ParamByName(QStringLiteral("D")).SetAsDate(date);
        q.ParamByName(QStringLiteral("O")).SetAsString(QString::fromUtf8(otdel));
        q.ParamByName(QStringLiteral("P")).SetAsString(date.toString(QStringLiteral("yyyyMM")));
        q.ParamByName(QStringLiteral("C")).SetAsFloat(value);
        q.ParamByName(QStringLiteral("W")).SetAsFloat(wear);
        q.ExecSQL();
    }
    // The rows of a working table opened for December, "COD CTOIM E_IZNOC OSTCTOIM OTDEL", by
    // card code; with `also` run while it is open.
    std::map<int, QString> Fill(const std::function<void()>& also = {})
    {
        QString workTable;
        std::map<int, QString> rows = FillFor(QString(), workTable, also);
        EXPECT_NE(workTable, QStringLiteral("OC_OBOR"));
        return rows;
    }
};

TEST_P(TurnoverFill, RowsWithoutAmortisationTakeTheirLastMovementUpToThePeriodsEnd)
{
    // Card 21 came in on 10 December and has no amortisation row; card 1 has one.
    const QString card21 = One(QStringLiteral("SELECT CTOIM FROM OC_NOM WHERE COD = 21"));
    ASSERT_FALSE(card21.isEmpty());
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* row21;
    } cases[] = {
        {"the receipt in the period", [] {}, "21 90000.00 0.00 90000.00 01"},
        {"a transfer in the period, another after it",
         [&] {
             AddMove(101, 21, QDate(2026, 12, 20), 88000, 1000, "03");
             AddMove(102, 21, QDate(2027, 1, 5), 50000, 2000, "04");
         },
         "21 88000.00 1000.00 87000.00 03"},
        // Every movement since the first day after the last: the row keeps what the filling
        // query wrote, the card's value and department, never a zero value and no department.
        {"every movement after the period",
         [&] {
             Run(QStringLiteral("DELETE FROM OC_MOVE WHERE COD = 21 AND ID > 100"));
             Run(QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2027-01-03' WHERE ID = 41"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::map<int, QString> rows = Fill();
        ASSERT_TRUE(rows.count(21));
        if (c.row21) {
            EXPECT_EQ(rows.at(21), QString::fromUtf8(c.row21));
        } else {
            EXPECT_EQ(rows.at(21).section(u' ', 1, 1).toDouble(), card21.toDouble());
            EXPECT_FALSE(rows.at(21).section(u' ', 4, 4).isEmpty()) << rows.at(21).toStdString();
            EXPECT_NE(rows.at(21).section(u' ', 4, 4), QStringLiteral("-"));
        }
        // A card with December's amortisation is never touched by the movements.
        ASSERT_TRUE(rows.count(1));
        EXPECT_EQ(rows.at(1).section(u' ', 1, 1).toDouble(),
                  One(QStringLiteral("SELECT C_CTOIM FROM OC_AMORT WHERE COD = 1 AND PERIOD = '202612' AND MAINFLAG = 0"))
                      .toDouble());
    }
    // The server table itself stays empty: each statement fills a copy of its own.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_OBOR")), QStringLiteral("0"));
}

// Two statements at once, each on its own copy: the second one's filling leaves the first
// one's rows as they were.
TEST_P(TurnoverFill, TwoStatementsAtOnceKeepTheirOwnRows)
{
    std::map<int, QString> inner;
    const std::map<int, QString> outer = Fill([&] {
        AddMove(103, 21, QDate(2026, 12, 21), 70000, 500, "03");
        inner = Fill();
    });
    ASSERT_TRUE(outer.count(21) && inner.count(21));
    EXPECT_EQ(outer.at(21), QStringLiteral("21 90000.00 0.00 90000.00 01"));
    EXPECT_EQ(inner.at(21), QStringLiteral("21 70000.00 500.00 69500.00 03"));
    EXPECT_EQ(outer.size(), inner.size());
}

// A failing filling statement: the record's message, a line break and the cause.
TEST_P(TurnoverFill, AFailingFillingStatementIsReported)
{
    Run(QStringLiteral("DROP TABLE OC_AMORT"));
    try {
        Fill();
        ADD_FAILURE() << "filled";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8("Ошибка при построении отчета\nЗапрос : "))) << e.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, TurnoverFill, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Two users, each a process of his own with his own connection to the Firebird server, form
// the statement at once for different departments: each fills a working copy of his own while
// the other's stands, and each reads back exactly the rows he gets alone, none of the other's.
// The unified inventory form ИНВ-1 of a month: the cards on the books on its last day, the date
// it prints; a card received later is not there, one written off later is.
TEST_P(TurnoverFill, TheInventoryHoldsTheCardsOnTheBooksOnThePeriodsLastDay)
{
    TTblInfo info;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_INW"), info));
    info.ServerKind = static_cast<quint8>(Kind());
    GetTblMan()->SaveTblInfo(info, false);
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_INW"));
        t.CreateTable(false, true);
    }
    // Card 10 written off on 20 December.
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 3, DSPIS = '2026-12-20' WHERE COD = 10"));
    auto listed = [](const char* period) {
        TInwOborReport record;
        record.Period = QLatin1String(period);
        record.InsertQuery = QStringLiteral("OC_INS_INW_PF1");
        const TSqlCondition none = TOCMacroBuilder::None();
        record.Bind(nullptr, none, none, none, none, none, none, none, none);
        TXTable table;
        table.SetTblAlias(QStringLiteral("OC_INW"));
        table.FTempKeyField = QStringLiteral("ID");
        table.BeforeOpen = [&record](TDataSet& t) { record.FillInventoryTable(t); };
        table.SetTempMode(true);
        table.Open();
        table.BeforeClose = nullptr;
        QStringList cards;
        std::unique_ptr<TQuery> q =
            OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COD, ID FROM %1 ORDER BY COD").arg(record.WorkTable));
        std::set<int> numbers;
        for (q->First(); !q->Eof(); q->Next()) {
            cards << q->Fields()[0].AsString().trimmed();
            numbers.insert(q->Fields()[1].AsInteger());
        }
        q.reset();
        // Running numbers from 1 without a gap.
        EXPECT_EQ(numbers.size(), size_t(cards.size()));
        EXPECT_EQ(numbers.empty() ? 0 : *numbers.rbegin(), int(cards.size()));
        table.Close();
        return cards;
    };
    const auto onBooks = [this](const char* day) {
        return Column(QStringLiteral("SELECT COD FROM OC_NOM WHERE DPOST <= '%1' AND (DSPIS IS NULL OR DSPIS > '%1') ORDER BY COD")
                          .arg(QLatin1String(day)));
    };
    const QStringList november = listed("202611"), december = listed("202612");
    EXPECT_EQ(november, onBooks("2026-11-30"));
    EXPECT_EQ(december, onBooks("2026-12-31"));
    EXPECT_TRUE(november.contains(QStringLiteral("10")) && !november.contains(QStringLiteral("21")));
    EXPECT_TRUE(december.contains(QStringLiteral("21")) && !december.contains(QStringLiteral("10")));
}

class TurnoverFillTwoUsers : public ServerSkipping<TurnoverFill> {};

TEST_P(TurnoverFillTwoUsers, TwoUsersFormingTheStatementAtOnceEachGetTheirOwnRows)
{
    QStringList departments;
    for (const QString& row : Departments()) departments << row.section(u' ', 0, 0);
    ASSERT_GE(departments.size(), 2);
    departments = departments.mid(0, 2);
    std::map<QString, std::map<int, QString>> alone;
    for (const QString& d : departments) {
        QString workTable;
        alone[d] = FillFor(d, workTable);
        ASSERT_FALSE(alone[d].empty()) << d.toStdString();
        for (const auto& [cod, row] : alone[d]) EXPECT_EQ(row.section(u' ', 4, 4), d) << row.toStdString();
    }

    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> users;
    for (int user = 0; user < 2; ++user) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_OBOR_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_OBOR_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_OBOR_QUERIES"), QueryMan().Path);
        env.insert(QStringLiteral("TRAMIN_OBOR_OTDEL"), departments[user]);
        env.insert(QStringLiteral("TRAMIN_OBOR_USER"), QString::number(user));
        env.insert(QStringLiteral("TRAMIN_OBOR_SYNC"), sync.path());
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=TurnoverFillUser.DISABLED_FormsTheStatementAsOneOfTwoUsers"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        users.push_back(std::move(child));
    }
    QStringList tables;
    for (int user = 0; user < 2; ++user) {
        SCOPED_TRACE(departments[user].toStdString());
        QProcess& child = *users[size_t(user)];
        const QString out = QString::fromUtf8(FinishChild(child, 300000));
        EXPECT_TRUE(ChildPassed(child, out));
        std::map<int, QString> rows;
        QString table;
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(QStringLiteral("ROW "))) rows[line.section(u' ', 1, 1).toInt()] = line.mid(4).trimmed();
            if (line.startsWith(QStringLiteral("TABLE "))) table = line.mid(6).trimmed();
        }
        EXPECT_EQ(rows, alone[departments[user]]) << out.toStdString();
        EXPECT_FALSE(table.isEmpty());
        EXPECT_NE(table, QStringLiteral("OC_OBOR"));
        tables << table;
    }
    EXPECT_NE(tables.value(0), tables.value(1));
    // The server table stays empty and neither copy is left behind.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_OBOR")), QStringLiteral("0"));
    for (const QString& t : tables)
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(t)), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Server, TurnoverFillTwoUsers, ::testing::Values(TestDriver::FirebirdServer), ConfigDBDriverName);

// Waits (up to a minute) until every user has left the mark `what` in the folder.
bool AllUsersAt(const QDir& sync, const QString& what, int users)
{
    for (int wait = 0; wait < 6000; ++wait) {
        if (sync.entryList({what + u'*'}, QDir::Files).size() >= users) return true;
        QThread::msleep(10);
    }
    return false;
}

// One of the two users of TwoUsersFormingTheStatementAtOnceEachGetTheirOwnRows, run in a
// process of his own: his connection to the server, the dictionary and the queries of the
// parent's installation, his department. Once both have filled their copies he prints his
// rows and the copy's name; each keeps his copy open until both have read.
TEST(TurnoverFillUser, DISABLED_FormsTheStatementAsOneOfTwoUsers)
{
    const QString location = qEnvironmentVariable("TRAMIN_OBOR_DB");
    if (location.isEmpty()) GTEST_SKIP() << "run by TwoUsersFormingTheStatementAtOnceEachGetTheirOwnRows";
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
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_OBOR_TBLMAN"));
    GetTblMan()->LoadList();
    QueryMan().Path = qEnvironmentVariable("TRAMIN_OBOR_QUERIES");
    QueryMan().Load();
    TOCPeriod period;
    TOCPeriod* previous = SetOCPeriod(&period);
    const QDir sync(qEnvironmentVariable("TRAMIN_OBOR_SYNC"));
    const QString user = qEnvironmentVariable("TRAMIN_OBOR_USER");
    QString workTable;
    try {
        const std::map<int, QString> rows = FillFor(qEnvironmentVariable("TRAMIN_OBOR_OTDEL"), workTable, [&] {
            QFile(sync.filePath(QStringLiteral("filled") + user)).open(QIODevice::WriteOnly);
            EXPECT_TRUE(AllUsersAt(sync, QStringLiteral("filled"), 2));
            // Read again now that the other user's copy is filled too.
            std::unique_ptr<TQuery> q =
                OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COD, CTOIM, E_IZNOC, OSTCTOIM, OTDEL FROM ") + workTable +
                                                      QStringLiteral(" ORDER BY COD"));
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList row;
                for (int i = 0; i < q->Fields().Count(); ++i) {
                    const TField& f = q->Fields()[i];
                    row << (f.IsNull() ? QStringLiteral("-") : i >= 1 && i <= 3 ? QString::number(f.AsFloat(), 'f', 2) : f.AsString().trimmed());
                }
                std::printf("ROW %s\n", qUtf8Printable(row.join(u' ')));
            }
            std::printf("TABLE %s\n", qUtf8Printable(workTable));
            std::fflush(stdout);
            QFile(sync.filePath(QStringLiteral("read") + user)).open(QIODevice::WriteOnly);
            EXPECT_TRUE(AllUsersAt(sync, QStringLiteral("read"), 2));
        });
        EXPECT_FALSE(rows.empty());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    SetOCPeriod(previous);
    GetTblMan()->CloseLookupTables(true);
    db.Close();
}

}  // namespace
