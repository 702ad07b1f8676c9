// A table's local copy emptied for its next opening: a load left under way leaves the table of
// its earlier rows behind, which every emptying removes, however often the copy was emptied
// before with nothing under way.

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "tables/local_temp_copy.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

TEST(LocalTempCopyTest, EveryEmptyingRemovesWhatALoadLeftUnderWayLeftBehind)
{
    auto copy = std::make_shared<TLocalTempCopy>();
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAIM"), ftString, 20);
    TIndexDefs indexes;
    const QStringList copied{QStringLiteral("ID"), QStringLiteral("NAIM")};
    copy->CreateTable(QStringLiteral("ASSETS"), fields, indexes, copied);
    TDatabase& db = copy->Database();
    auto count = [&](const QString& sql) {
        QSqlQuery q(db.Handle());
        EXPECT_TRUE(q.exec(sql) && q.next()) << qPrintable(sql);
        return q.value(0).toInt();
    };
    auto earlierRows = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '_PRE_ROWS_'")); };
    auto empty = [&] { return copy->EmptyForSameTable(QStringLiteral("ASSETS"), fields, indexes, copied); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Emptied with nothing under way, once and again.
        ASSERT_TRUE(empty());
        ASSERT_TRUE(empty());
        EXPECT_EQ(earlierRows(), 0);
        db.StartTransaction();
        db.Execute(QStringLiteral("INSERT INTO ASSETS (ID, NAIM) VALUES (1, 'Станок')"));
        copy->BeginLoad();
        db.Execute(QStringLiteral("INSERT INTO ASSETS (ID, NAIM) VALUES (2, 'Склад')"));
        db.Commit();
        ASSERT_EQ(earlierRows(), 1);
        ASSERT_TRUE(empty());
        EXPECT_EQ(earlierRows(), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ASSETS")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM _LOADED_ROWS_")), 0);
    }
    // A finished load leaves nothing behind.
    db.StartTransaction();
    copy->BeginLoad();
    db.Execute(QStringLiteral("INSERT INTO ASSETS (ID, NAIM) VALUES (3, 'Котёл')"));
    copy->EndLoad();
    db.Commit();
    EXPECT_EQ(earlierRows(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM _LOADED_ROWS_")), 1);
    ASSERT_TRUE(empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM _LOADED_ROWS_")), 0);
}

}  // namespace
