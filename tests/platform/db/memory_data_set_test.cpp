// The data set over rows held in memory: its fields from its definitions, its rows as given,
// what is posted to it kept from one opening to the next, new rows for the opening after
// they are given.

#include "platform/db/field.h"
#include "platform/db/memory_data_set.h"

#include <gtest/gtest.h>

namespace {

QStringList Read(TDataSet& t)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << QString::number(t.FieldByName(QStringLiteral("N")).AsInteger()) + u' ' + t.FieldByName(QStringLiteral("NAME")).AsString() +
                   u' ' + (t.FieldByName(QStringLiteral("SUM")).IsNull() ? QStringLiteral("-") : t.FieldByName(QStringLiteral("SUM")).AsString());
    return out;
}

TEST(MemoryDataSet, HoldsItsRowsAndWhatIsPostedToThem)
{
    TMemoryDataSet t;
    t.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    t.FieldDefs().Add(QStringLiteral("SUM"), ftFloat);
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    t.Close();
    // A row shorter than the definitions has nulls for the rest.
    t.SetRows({{1, QStringLiteral("один"), 1.5}, {2, QStringLiteral("два")}});
    t.Open();
    EXPECT_EQ(Read(t), (QStringList{QStringLiteral("1 один 1.5"), QStringLiteral("2 два -")}));
    t.Last();
    t.Edit();
    t.FieldByName(QStringLiteral("SUM")).SetAsFloat(7);
    t.Post();
    t.Append();
    t.FieldByName(QStringLiteral("N")).SetAsInteger(3);
    t.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("три"));
    t.Post();
    t.Close();
    t.Open();
    EXPECT_EQ(Read(t), (QStringList{QStringLiteral("1 один 1.5"), QStringLiteral("2 два 7"), QStringLiteral("3 три -")}));
    t.Close();
    t.SetRows({{9, QStringLiteral("девять"), 9.0}});
    t.Open();
    EXPECT_EQ(Read(t), QStringList{QStringLiteral("9 девять 9")});
}

}  // namespace
