#include "filter_fixture.h"
#include "platform/db/query.h"
#include "support/test_databases.h"

namespace {

using namespace filter_test;

// The fixture's rows in a table of each driver, read back through a query whose Filter is set.
class FilterDataSet : public ::testing::TestWithParam<TestDriver> {
protected:
    void SetUp() override
    {
        RegisterFilterExpr();
        db_ = MakeTestDatabase(GetParam(), inst_.Path(), QStringLiteral("FLT_") + TestDriverName(GetParam()).toUpper());
        db_->Open();
        db_->Execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                    "SUMMA DOUBLE PRECISION, CNT INTEGER, D DATE, FLAG BOOLEAN, "
                                    "GRP VARCHAR(10))"));
        for (const char* row : {
                 "1, 'Alpha', 10.5, 1, '2020-01-10', TRUE, 'A1'",
                 "2, 'alpine', 20, 2, '2020-01-31', FALSE, NULL",
                 "3, 'Beta', NULL, 3, '2020-02-01', TRUE, 'B%'",
                 "4, 'Основные средства', 0, 4, NULL, NULL, 'A_2'",
                 "5, NULL, -5, 5, '2019-12-31', FALSE, 'a1'",
                 "6, 'O''Brien', 100, NULL, '2020-01-31', TRUE, ''",
             })
            db_->Execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(QString::fromUtf8(row)));
        q_.DatabaseName = db_->DatabaseName;
        q_.SQL = {QStringLiteral("SELECT * FROM T ORDER BY ID")};
        q_.Open();
    }

    Ids Visible()
    {
        Ids ids;
        for (q_.First(); !q_.Eof(); q_.Next()) ids.insert(q_.FieldByName(QStringLiteral("ID")).AsInteger());
        return ids;
    }

    TestInstallation inst_;
    std::unique_ptr<TDatabase> db_;
    TQuery q_;
};

TEST_P(FilterDataSet, FilteredQueryShowsThePassingRows)
{
    for (const MatchCase& c : kMatchCases) {
        const QString text = QString::fromUtf16(c.text);
        q_.FilterOptions = c.options;
        q_.SetFilter(text);
        q_.SetFiltered(true);
        EXPECT_EQ(Visible(), c.ids) << text.toStdString();
        q_.SetFiltered(false);
    }
    EXPECT_EQ(Visible().size(), 6u);
}

TEST_P(FilterDataSet, WrongFilterIsRefusedWhenSwitchedOnAndRowsStay)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"CNT = 1 OR KOD = 1", "Ошибка в выражении фильтра: поле 'KOD' не найдено (позиция 12)"},
        {"NAME", "Ошибка в выражении фильтра: поле 'NAME' не логического типа (позиция 1)"},
        {"D > 'завтра'", "значение 'завтра' нельзя сравнить с полем 'D'"},
        {"NAME = 'x", "не закрыта строковая константа (позиция 8)"},
    };
    for (const auto& c : cases) {
        q_.SetFilter(QString::fromUtf8(c.text));
        try {
            q_.SetFiltered(true);
            ADD_FAILURE() << c.text;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        q_.SetFiltered(false);
        EXPECT_EQ(Visible().size(), 6u) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, FilterDataSet, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
