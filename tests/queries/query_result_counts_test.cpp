// The totals of a query result and the count of rows holding a key value, on SQLite and
// Firebird: sums in the field's format or the description's precision, fields that stop
// reading as numbers counted, an empty result, items whose field the result lacks, a line
// too long for its blanks; the count over the query as a derived table with its parameters.

#include "query_store_fixture.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "queries/query_com.h"
#include "queries/query_result_counts.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QString kAlias = QStringLiteral("QCOUNT");

TFieldDesc* Totals(TQueryInfo& info, const char* name, const char* description, int precision = -1)
{
    TFieldDesc* f = info.Fields.Add();
    f->Name = QString::fromUtf8(name);
    f->Description = QString::fromUtf8(description);
    f->Totals = true;
    f->Precision = precision;
    return f;
}

}  // namespace

class QueryResultCountsTest : public QueryStoreTest, public ::testing::WithParamInterface<TestDriver> {
protected:
    void SetUp() override
    {
        QueryStoreTest::SetUp();
        db = MakeTestDatabase(GetParam(), inst.Path(), kAlias);
        db->Open();
        db->Execute(QStringLiteral("CREATE TABLE QR (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                                   "AMOUNT DOUBLE PRECISION, CODE VARCHAR(10))"));
        db->Execute(QStringLiteral("INSERT INTO QR VALUES (1, 'a', 1.5, '10')"));
        db->Execute(QStringLiteral("INSERT INTO QR VALUES (2, 'b', 2.25, '5')"));
        db->Execute(QStringLiteral("INSERT INTO QR VALUES (3, NULL, -0.5, 'x7')"));
        db->Execute(QStringLiteral("INSERT INTO QR VALUES (4, 'b', 10, '1')"));
    }
    void TearDown() override
    {
        db.reset();
        QueryStoreTest::TearDown();
    }
    std::unique_ptr<TQuery> Open(const QString& sql)
    {
        auto q = std::make_unique<TQuery>();
        q->DatabaseName = kAlias;
        q->SQL = QStringList{sql};
        q->Open();
        return q;
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
};

TEST_P(QueryResultCountsTest, TotalsLinesFollowFormatsPrecisionAndCountedFields)
{
    TQueryInfo info;
    Totals(info, "AMOUNT", "Сумма");
    Totals(info, "NAME", "Имя");
    Totals(info, "CODE", "Код");  // reads as numbers until 'x7'
    Totals(info, "MISSING", "Нет в результате");
    auto q = Open(QStringLiteral("SELECT ID, NAME, AMOUNT, CODE FROM QR ORDER BY ID"));
    q->Next();  // the walk comes back here
    const TQueryTotals plain = CountQueryTotals(info, *q, false);
    EXPECT_EQ(plain.RowCount, 4);
    ASSERT_EQ(plain.Lines.size(), 3);
    EXPECT_EQ(plain.Lines[0], TotalsLine(QStringLiteral("Сумма"), QStringLiteral("13.25")));
    EXPECT_EQ(plain.Lines[0].size(), kTotalsLineWidth);
    EXPECT_EQ(plain.Lines[1], TotalsLine(QStringLiteral("Имя"), QStringLiteral("число строк:          3")));
    // '10' and '5' were summed before 'x7' turned the item into a count: 'x7' and '1' count.
    EXPECT_EQ(plain.Lines[2], TotalsLine(QStringLiteral("Код"), QStringLiteral("число строк:          2")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 2);

    info.Fields.GetItem(0)->Precision = 0;
    EXPECT_EQ(CountQueryTotals(info, *q, true).Lines[0], TotalsLine(QStringLiteral("Сумма"), QStringLiteral("13")));
    info.Fields.GetItem(0)->Precision = 3;
    EXPECT_EQ(CountQueryTotals(info, *q, true).Lines[0], TotalsLine(QStringLiteral("Сумма"), QStringLiteral("13.250")));
    // The panel ignores the precision; the field's own display format then holds.
    q->FieldByName(QStringLiteral("AMOUNT")).DisplayFormat = QStringLiteral("0.0");
    EXPECT_EQ(CountQueryTotals(info, *q, false).Lines[0], TotalsLine(QStringLiteral("Сумма"), QStringLiteral("13.3")));
}

TEST_P(QueryResultCountsTest, EmptyResultAndLongLines)
{
    TQueryInfo info;
    Totals(info, "AMOUNT", "Сумма");
    auto q = Open(QStringLiteral("SELECT ID, AMOUNT FROM QR WHERE ID > 100"));
    const TQueryTotals totals = CountQueryTotals(info, *q, false);
    EXPECT_EQ(totals.RowCount, 0);
    ASSERT_EQ(totals.Lines.size(), 1);
    EXPECT_EQ(totals.Lines[0], TotalsLine(QStringLiteral("Сумма"), QStringLiteral("0.00")));
    const QString longText(60, u'д');
    EXPECT_EQ(TotalsLine(longText, QStringLiteral("1")), longText + u'1');
}

TEST_P(QueryResultCountsTest, RowsWithAValueAreCountedOverTheQueryWithItsParameters)
{
    TQuery source;
    source.DatabaseName = kAlias;
    source.SQL = QStringList{QStringLiteral("SELECT ID, NAME FROM QR WHERE ID >= :LOW ORDER BY ID;")};
    source.ParamByName(QStringLiteral("LOW")).SetAsInteger(2);
    struct Case {
        const char* field;
        QVariant value;
        qint64 expected;
    } cases[] = {
        {"NAME", QStringLiteral("b"), 2},
        {"NAME", QStringLiteral("a"), 0},  // row 1 is below LOW
        {"ID", 4, 1},
        {"NAME", QStringLiteral("b' OR 'x'='x"), 0},  // bound, never spliced
        {"NAME", QVariant(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountRowsWithValue(source, QString::fromUtf8(c.field), c.value), c.expected) << c.field;
    EXPECT_FALSE(source.Active());
}

TEST_P(QueryResultCountsTest, AnEmptyMacroValueFallsBackToTheStoredOne)
{
    auto info = SimpleQuery(QStringLiteral("M"), QStringLiteral("SELECT COUNT(*) FROM QR WHERE %s"));
    info->DatabaseName = kAlias;
    info->MacroParams.Add()->Value = QStringLiteral("ID > 1");
    MakeStore(QStringLiteral("queries.dat"), {info.get()});
    TQueryCom com;
    com.SetQueryAlias(QStringLiteral("M"));
    for (const TMacroValues& given : {TMacroValues{}, TMacroValues{QString()}}) {
        std::unique_ptr<TDBDataSet> ds = com.CreateDataSet(given);
        ds->Open();
        EXPECT_EQ(ds->Fields()[0].AsInteger(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, QueryResultCountsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
