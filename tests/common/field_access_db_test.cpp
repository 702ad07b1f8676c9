// Field access on the data sets of real servers: each driver's own column types.

#include "common/field_access.h"
#include "common/mvalue.h"
#include "platform/base/date_time.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/driver_fixture.h"

#include <gtest/gtest.h>

namespace {

class FieldAccessOnServer : public DriverTest {
protected:
    // A table of every kind of column the field access reads, with one full and one null row.
    QString MakeTable()
    {
        TDatabase& db = Db();
        const QString t = UniqueTestName(QStringLiteral("FA"));
        db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                  "NAME VARCHAR(10), SUMMA NUMERIC(15,2), KOL INTEGER, "
                                  "DAT DATE, BIG BIGINT)")
                       .arg(t));
        db.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'Основные', 2.5, 7, "
                                  "'2007-03-05', 5)")
                       .arg(t));
        db.Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (2)").arg(t));
        return t;
    }
    // A table of the test database in the order of its key.
    void SetTable(TTable& table, const QString& name)
    {
        table.DatabaseName = Db().DatabaseName;
        table.TableName = name;
        table.SetIndexFieldNames(QStringLiteral("ID"));
    }
};

TEST_P(FieldAccessOnServer, ReadsAndWritesEveryColumnKind)
{
    const QString t = MakeTable();
    TTable table;
    SetTable(table, t);
    table.Open();

    EXPECT_EQ(FieldText(table, "NAME"), QStringLiteral("Основные"));
    if (GetParam() == TestDriver::Sqlite) {  // Firebird reports the size in bytes of UTF-8
        EXPECT_EQ(FieldText(table, "NAME", true), QStringLiteral("Основные  "));
    }
    EXPECT_DOUBLE_EQ(FieldFloat(table, "SUMMA"), 2.5);
    EXPECT_EQ(FieldRound(table, "SUMMA"), 2);
    EXPECT_EQ(FieldInt(table, "KOL"), 7);
    EXPECT_EQ(FieldDate(table, "DAT").DayNumber(), EncodeDate(2007, 3, 5).Val);
    EXPECT_EQ(TMValue(&table.FieldByName("SUMMA")).Type(), vtNumber);
    EXPECT_DOUBLE_EQ(TMValue(&table.FieldByName("BIG")).AsDouble(), 5);
    EXPECT_EQ(TMValue(&table.FieldByName("DAT")).AsText(), QStringLiteral("05.03.2007"));

    table.Next();
    EXPECT_EQ(FieldText(table, "NAME"), QString());
    EXPECT_EQ(FieldFloat(table, "SUMMA"), 0);
    EXPECT_TRUE(FieldDate(table, "DAT").IsNull());
    EXPECT_TRUE(TMDate(TMValue(&table.FieldByName("DAT"))).IsNull());

    table.Edit();
    SetFieldValueByName(table, "NAME", TMValue(QString()));
    SetFieldValueByName(table, "SUMMA", TMValue(0.0));
    SetFieldValueByName(table, "KOL", TMValue(12));
    SetFieldValueByName(table, "DAT", TMValue(EncodeDate(2010, 1, 2)));
    table.Post();
    table.First();
    table.Edit();
    SetFieldValueByName(table, "DAT", TMValue(TMDate()));
    SetFieldValueByName(table, "NAME", TMValue());
    table.Post();

    TQuery q;
    q.DatabaseName = Db().DatabaseName;
    q.SQL = {QStringLiteral("SELECT ID, NAME, SUMMA, KOL, DAT FROM %1 ORDER BY ID").arg(t)};
    q.Open();
    EXPECT_TRUE(q.FieldByName("DAT").IsNull());
    EXPECT_TRUE(q.FieldByName("NAME").IsNull());
    q.Next();
    EXPECT_FALSE(q.FieldByName("SUMMA").IsNull());
    EXPECT_EQ(FieldFloat(q, "SUMMA"), 0);
    EXPECT_EQ(FieldInt(q, "KOL"), 12);
    EXPECT_EQ(FieldDate(q, "DAT").Year(), 2010);
    EXPECT_FALSE(q.FieldByName("NAME").IsNull());  // the empty text is not NULL
}

TEST_P(FieldAccessOnServer, WriteToADetailTableDoesNotRefreshItsMaster)
{
    const QString t = MakeTable();
    TTable master;
    SetTable(master, t);
    master.Open();
    TDataSource source;
    source.SetDataSet(&master);
    int refreshes = 0;
    source.OnDataChange = [&refreshes](TDataSource&, TField*) { ++refreshes; };

    TTable detail;
    SetTable(detail, t);
    detail.MasterFields = QStringLiteral("ID");
    detail.SetMasterSource(&source);
    detail.Open();
    // A write into a query (which has no source of its own) before and between the writes
    // into the table: each data set is told apart as it is.
    TQuery query;
    query.DatabaseName = Db().DatabaseName;
    query.RequestLive = true;
    query.SQL = {QStringLiteral("SELECT * FROM %1 WHERE ID = 2").arg(t)};
    query.Open();
    query.Edit();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetFieldValueByName(query, "KOL", TMValue(round), true);
        if (detail.State() != dsEdit) detail.Edit();
        refreshes = 0;
        SetFieldValueByName(detail, "SUMMA", TMValue(4.25 + round), true);
        EXPECT_EQ(refreshes, 0);
        EXPECT_TRUE(static_cast<bool>(source.OnDataChange));
    }
    query.Cancel();
    query.Close();
    detail.Cancel();
    detail.Close();
    source.SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FieldAccessOnServer, kBothDrivers, DriverTestName);

}  // namespace
