// A template's named queries on both servers: a title query with a parameter feeding a
// report's texts, and the query holder's three messages for a store it cannot read, a
// description that returns no rows and a query that cannot be built.

#include "platform/db/database.h"
#include "platform/db/db_dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_man.h"
#include "queries/query_store_fixture.h"
#include "reports/report_formulas.h"
#include "reports/report_texts.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The query descriptions and the test database share this alias, and through it a query finds its
// connection.
const QString kAlias = QStringLiteral("RQTEST");

// Runs on each driver with a small table, a main query store and a second store that has to be
// named explicitly. The base fixture is set up first and torn down last, with the database closed
// in between.
class ReportQuery : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), kAlias);
        db->Open();
        db->Execute(QStringLiteral("CREATE TABLE RQ (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        db->Execute(QStringLiteral("INSERT INTO RQ VALUES (1, 'Склад')"));
        // The quotes inside the name show that a field's text reaches the report unchanged.
        db->Execute(QStringLiteral("INSERT INTO RQ VALUES (2, 'Цех \"Север\"')"));
        title = Describe("TITLE", "SELECT NAME FROM RQ WHERE ID = :ID");
        // The value 2 picks the second row when the query is opened without asking anyone.
        AddParam(*title, "ID", qvtInteger, "2", 0)->Description = "Код";
        noRows = Describe("NOROWS", "UPDATE RQ SET NAME = 'x'");
        // This flag in the description is what makes the holder refuse the query. Were the
        // statement run, it would overwrite both names.
        noRows->ReturnsRows = false;
        macro = Describe("MAC", "SELECT NAME FROM RQ WHERE %s = 1");
        // With its own value the macro gives WHERE ID = 1. A report's macro value takes the place
        // of that text.
        macro->MacroParams.Add()->Value = "ID";
        MakeStore("queries.dat", {title.get(), noRows.get(), macro.get()});
        MakeStore("OTHER.DAT", {noRows.get(), title.get()});
        // The query manager is shared by the program, so the path is set before Load and the list
        // is read anew for each test.
        QueryMan().Path = "queries.dat";
        QueryMan().Load();
    }
    void TearDown() override
    {
        // The connection is closed while the installation folder, a member destroyed later, still
        // exists.
        db.reset();
        QueryStoreTest::TearDown();
    }
    std::unique_ptr<TQueryInfo> Describe(const char* name, const char* sql)
    {
        auto info = SimpleQuery(QString::fromUtf8(name), QString::fromUtf8(sql));
        info->DatabaseName = kAlias;
        return info;
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TQueryInfo> title, noRows, macro;
};

TEST_P(ReportQuery, ATitleQueryFeedsTheTextsWithItsFieldsAndParameters)
{
    ScriptedPrompts prompts;
    const QStringList text{"«NAME» (код «ID»)"};
    TXReport report;
    TXRInfo& info = *report.Info;
    info.TitleQueryAlias = title->ReferenceAlias();
    // The empty store name means the main store. The caller owns the data set that is returned.
    std::unique_ptr<TDBDataSet> ds = info.TitleQuery->OpenQuery(info.TitleQueryAlias, QString(), &report, nullptr);
    ASSERT_TRUE(ds);
    report.TitleQueryDataSet = ds.release();
    // Goes with the release above: the report now has the only pointer to the data set and must
    // free it.
    report.OwnsTitleQuery = true;
    // NAME is a field of the query's row. ID is not among the selected fields, so its 2 comes from
    // the query's parameter.
    EXPECT_EQ(BuildRepText(&text, &report, false), "Цех \"Север\" (код 2)");
    // Outside a run the same template builds from the description in the main store.
    EXPECT_EQ(BuildTemplateText(&text, info, false), "Цех \"Север\" (код 2)");
    // The holder keeps what it found.
    TQueryInfo* found = info.TitleQuery->GetQueryInfo(info.TitleQueryAlias, QString());
    ASSERT_TRUE(found);
    // The same pointer the second time, so the description is not read again for an alias already
    // found.
    EXPECT_EQ(info.TitleQuery->GetQueryInfo(info.TitleQueryAlias, QString()), found);
    EXPECT_TRUE(prompts.shown().empty());
}

// The same faults are tried on the holder's two entries: GetQueryInfo, which gives the
// description, and OpenQuery, which goes on to open it for a report. Either way the result is null
// and one message is shown.
TEST_P(ReportQuery, TheHolderToldWhatWentWrongAndGivesNothing)
{
    struct Case {
        const char* label;
        QString alias;
        QString dat;
        bool withReport;
        QString message;
    } cases[] = {
        {"a store that cannot be read", title->ReferenceAlias(), "NOFILE.DAT", false,
         "Ошибка чтения шаблона SQL-запроса '" + title->ReferenceAlias() + "'.\n"},
        {"no rows, from a store of its own", noRows->ReferenceAlias(), "OTHER.DAT", false,
         "Запрос '" + noRows->ReferenceAlias() + "' не возвращает набор данных!"},
        {"no rows, for a report", noRows->ReferenceAlias(), "", true,
         "Запрос '" + noRows->ReferenceAlias() + "' не возвращает набор данных!"},
        {"a macro value refused", macro->ReferenceAlias(), "", true,
         "Ошибка выполнения SQL-запроса '" + macro->ReferenceAlias() + "'.\n"},
        {"a store that cannot be read, for a report", title->ReferenceAlias(), "NOFILE.DAT", true,
         "Ошибка чтения шаблона SQL-запроса '" + title->ReferenceAlias() + "'.\n"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        TXReport report;
        // Only the query MAC has a place for a macro, so the other cases pass this value by. In
        // MAC it has to be refused before any statement is built from it, and the row count after
        // the loop confirms that the table survived.
        report.MacroValues->push_back(TMacroValue(QStringLiteral("1=1; DROP TABLE RQ")));
        // A new holder for each case, because a holder keeps what it has found.
        TRepQueryInfo holder;
        std::unique_ptr<TDBDataSet> ds;
        if (c.withReport) ds = holder.OpenQuery(c.alias, c.dat, &report, nullptr);
        else EXPECT_EQ(holder.GetQueryInfo(c.alias, c.dat), nullptr) << c.label;
        EXPECT_EQ(ds, nullptr) << c.label;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.label;
        EXPECT_EQ(prompts.shown()[0].caption, "Менеджер отчетов") << c.label;
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error) << c.label;
        // Only the start is compared: where the message ends in a line break, the reason follows
        // it and is not checked here.
        EXPECT_TRUE(prompts.shown()[0].text.startsWith(c.message)) << c.label << ": " << prompts.shown()[0].text.toStdString();
    }
    // The table is still there.
    TQuery count;
    // A plain query through the alias, independent of the stores and of the holder under test.
    count.DatabaseName = kAlias;
    count.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM RQ")};
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsString(), "2");
}

// Every TEST_P above runs once for each driver, and the driver's name becomes part of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportQuery, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
