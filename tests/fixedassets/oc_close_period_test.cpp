// OC_CLOSE written for the run's end, a close, a reopening and a clearing; a failed write
// leaves the period's row as it was.

#include "fixedassets/oc_close_period.h"
#include "oc_fixture.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

// Looks at OC_CLOSE from two sides: the stored rows through a query of its own, and the stored
// setting for the last closed period. The tests compare them with the values held in the period
// object.
class OCClosePeriodTest : public OCTest {
protected:
    // Gives one text for each row, such as "200401:1:2004-02-01", in period order. The period is
    // trimmed because a fixed-length character column may come back padded, and a null date shows
    // as "-".
    QStringList Rows()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT PERIOD, CLOSE_FLAG, DATE_CALC FROM OC_CLOSE ORDER BY PERIOD");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            const TField& d = q.Fields()[2];
            out << q.Fields()[0].AsString().trimmed() + u':' + q.Fields()[1].AsString() + u':' +
                       (d.IsNull() ? QStringLiteral("-") : ToQDate(d.AsDateTime()).toString(u"yyyy-MM-dd"));
        }
        return out;
    }
    QString LastClosedSetting() { return Setting(1, OCKey::PerClose).ValueText; }
};

// One period goes through the calls in sequence, each step starting from the rows the step before
// has left, so the order of the blocks matters.
TEST_P(OCClosePeriodTest, EachCallerLeavesTheListAndTheSettingRight)
{
    DescribeClose();
    AddClose(QStringLiteral("200401"), 1, QStringLiteral("2004-02-01"));
    AddClose(QStringLiteral("200402"), 1, QStringLiteral("2004-03-01"));
    period.CurPeriod = QStringLiteral("200403");

    // The run's end: calculated, still open.
    ASSERT_TRUE(WriteClosePeriod(period, true, 0));
    EXPECT_EQ(Rows(), (QStringList{"200401:1:2004-02-01", "200402:1:2004-03-01", "200403:0:2001-06-15"}));
    EXPECT_EQ(period.LastClosed, QStringLiteral("200402"));
    EXPECT_EQ(LastClosedSetting(), QStringLiteral("200402"));

    // Closing the current period.
    ASSERT_TRUE(WriteClosePeriod(period, true, 1));
    EXPECT_EQ(Rows().last(), QStringLiteral("200403:1:2001-06-15"));
    EXPECT_EQ(period.LastClosed, QStringLiteral("200403"));
    EXPECT_EQ(LastClosedSetting(), QStringLiteral("200403"));
    EXPECT_EQ(List(), (QStringList{"200401:closed", "200402:closed", "200403:closed"}));

    // Opening it again.
    ASSERT_TRUE(WriteClosePeriod(period, true, 0, QStringLiteral("200403")));
    EXPECT_EQ(Rows().last(), QStringLiteral("200403:0:2001-06-15"));
    EXPECT_EQ(LastClosedSetting(), QStringLiteral("200402"));

    // Clearing the current period's data, and a period without a row.
    ASSERT_TRUE(WriteClosePeriod(period, false, 0));
    EXPECT_EQ(Rows().size(), 2);
    // A period without a row is no error: the call returns true and the two rows stay.
    ASSERT_TRUE(WriteClosePeriod(period, false, 0, QStringLiteral("200412")));
    EXPECT_EQ(Rows().size(), 2);
    // The list in memory must agree with the table after the deletions, without a reload by the
    // test.
    EXPECT_EQ(period.Count(), 2);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCClosePeriodTest, NoClosedPeriodWritesAnEmptySetting)
{
    DescribeClose();
    AddClose(QStringLiteral("200401"), 1);
    period.CurPeriod = QStringLiteral("200401");
    // The only closed period becomes open, so none is left to name. Both the field and the stored
    // setting have to be emptied, or the old 200401 would still pass for closed.
    ASSERT_TRUE(WriteClosePeriod(period, true, 0));
    EXPECT_EQ(period.LastClosed, QString());
    EXPECT_EQ(LastClosedSetting(), QString());
}

TEST_P(OCClosePeriodTest, AFailedInsertKeepsThePeriodsRow)
{
    // DATE_CALC is described but the physical table lacks it: the insert fails.
    DescribeClose(false);
    // This description is not saved to the dictionary; it only serves to create the physical
    // table. It has PERIOD and CLOSE_FLAG but no DATE_CALC, so the table and the dictionary
    // disagree.
    TTblInfo physical;
    physical.Alias = physical.PhysicalName = QStringLiteral("OC_CLOSE");
    physical.Database = QStringLiteral("TRAMIN");
    physical.ServerKind = static_cast<quint8>(Kind());
    AddField(physical, QStringLiteral("PERIOD"), TblKind::Character, 6);
    AddField(physical, QStringLiteral("CLOSE_FLAG"), TblKind::Number, 0, 0, {}, TblSubtype::ShortInt);
    TTable t;
    t.DatabaseName = QStringLiteral("TRAMIN");
    t.TableName = QStringLiteral("OC_CLOSE");
    physical.FillFieldDefs(t.FieldDefs());
    t.CreateTable();
    db->Execute(QStringLiteral("INSERT INTO OC_CLOSE (PERIOD, CLOSE_FLAG) VALUES ('200401', 1)"));
    period.CurPeriod = QStringLiteral("200401");
    // Set by hand so that the check at the end can tell an untouched value from one recalculated
    // halfway.
    period.LastClosed = QStringLiteral("200401");
    prompts.Answer(mrOk, QStringLiteral("Не удалось изменить запись в таблице закрытых и расчетных периодов\n"));
    // The call would turn flag 1 into 0. As the new row cannot be inserted, the old one must still
    // be there with flag 1, so a removal made before the insert has to be undone.
    EXPECT_FALSE(WriteClosePeriod(period, true, 0));
    EXPECT_TRUE(prompts.AllAnswered());
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT PERIOD, CLOSE_FLAG FROM OC_CLOSE");
    q.Open();
    // An ASSERT, because without a row there would be no field values to compare below.
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsString().trimmed(), QStringLiteral("200401"));
    EXPECT_EQ(q.Fields()[1].AsInteger(), 1);
    EXPECT_EQ(period.LastClosed, QStringLiteral("200401"));
}

TEST_P(OCClosePeriodTest, AnUndescribedTableIsToldAndNothingChanges)
{
    period.CurPeriod = QStringLiteral("200401");
    // The call asks for a row to be written, yet the expected text speaks of a deletion: taking
    // out the period's old row is the step that fails first.
    prompts.Answer(mrOk, QStringLiteral("Не удалось удалить запись из таблицы закрытых периодов\n"));
    EXPECT_FALSE(WriteClosePeriod(period, true, 0));
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCClosePeriodTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
