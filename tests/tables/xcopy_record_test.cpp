// "Новая из текущей" on each server: the new record starts with the current record's values,
// null fields keep the new record's own, the table's new-record steps (defaults) win, the
// table's own new-record event comes back, and an empty or inserting table copies nothing.

#include "platform/db/field.h"
#include "tables/xcopy_record.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class XCopyRecord : public XTableTest {
protected:
    // The cards, KOD with a default the new-record steps set.
    void Open(TXTable& t, bool rows = true)
    {
        TTblInfo info;
        DescribeCards(info);
        TTblField* kod = info.FindFieldByName("KOD");
        kod->HasDefault = true;
        kod->DefaultValue = "Q";
        if (rows)
            MakeTable(info, {{1, "Станок", 100.5, QDate(2024, 1, 31), true, "A"},
                             {2, "Здание", 20.0, QVariant(), false, "B"}});
        else
            MakeTable(info, {});
        t.SetTblAlias("CARDS");
        t.Open();
    }
};

INSTANTIATE_TEST_SUITE_P(Drivers, XCopyRecord, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(XCopyRecord, TheCopyTakesTheCurrentValuesAndTheTablesOwnStepsWin)
{
    TXTable t;
    Open(t);
    t.Next();  // the building, without a date
    int ownEvents = 0;
    t.XOnNewRecord = [&](TDataSet&) { ++ownEvents; };
    {
        TXCopyRecord copy(t);
        ASSERT_TRUE(copy.Execute());
    }
    ASSERT_EQ(t.State(), dsInsert);
    EXPECT_EQ(ownEvents, 1);
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("NAIM").AsString().trimmed(), "Здание");
    EXPECT_DOUBLE_EQ(t.FieldByName("SUMMA").AsFloat(), 20.0);
    EXPECT_TRUE(t.FieldByName("DATA").IsNull());
    EXPECT_EQ(t.FieldByName("KOD").AsString().trimmed(), "Q");  // the default wins over "B"
    t.FieldByName("ID").SetAsInteger(3);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 3);

    // The table's own event is back: a plain insert copies nothing.
    t.Insert();
    EXPECT_EQ(ownEvents, 2);
    EXPECT_TRUE(t.FieldByName("NAIM").IsNull() || t.FieldByName("NAIM").AsString().isEmpty());
    // While inserting nothing more is copied.
    {
        TXCopyRecord copy(t);
        EXPECT_FALSE(copy.Execute());
    }
    t.Cancel();
}

TEST_P(XCopyRecord, AnEmptyTableCopiesNothing)
{
    TXTable t;
    Open(t, false);
    TXCopyRecord copy(t);
    EXPECT_FALSE(copy.Execute());
    EXPECT_EQ(t.State(), dsBrowse);
}

}  // namespace
