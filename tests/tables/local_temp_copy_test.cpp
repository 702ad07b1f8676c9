// A table's local copy emptied for its next opening: a load left under way leaves the table of
// its earlier rows behind, which every emptying removes, however often the copy was emptied
// before with nothing under way.

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "tables/local_temp_copy.h"

#include <QSqlQuery>
#include <QVariant>

#include <thread>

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

// The copy serves the next opening only where the definitions make the table it holds:
// each change of what the table is written from refuses it, and a refusal changes nothing.
TEST(LocalTempCopyTest, ServesOnlyDefinitionsThatMakeTheSameTable)
{
    auto fieldsOf = [](int variant) {
        TFieldDefs f;
        f.Add(variant == 1 ? QStringLiteral("IDX") : QStringLiteral("ID"), variant == 2 ? ftLargeint : ftInteger, 0,
              variant != 3);
        f.Add(QStringLiteral("NAIM"), ftString, variant == 4 ? 21 : 20);
        f.Add(QStringLiteral("S"), ftBCD, 15).Precision = variant == 5 ? 3 : 2;
        if (variant == 6) f.Add(QStringLiteral("EXTRA"), ftString, 5);
        // Numbered anew: the column's number is not written into the table.
        if (variant == 7)
            for (int i = 0; i < f.Count(); ++i) f.Items(i).FieldNo = 10 + i;
        return f;
    };
    auto indexesOf = [](int variant) {
        TIndexDefs x;
        x.Add(QString(), QStringLiteral("ID"), ixPrimary);
        x.Add(variant == 8 ? QStringLiteral("BY_NAME2") : QStringLiteral("BY_NAME"),
              variant == 9 ? QStringLiteral("NAIM;S") : QStringLiteral("NAIM"), variant == 10 ? ixUnique : TIndexOptions(0));
        if (variant == 11) x.Add(QStringLiteral("BY_S"), QStringLiteral("S"), 0);
        return x;
    };
    const QStringList copied{QStringLiteral("ID"), QStringLiteral("NAIM"), QStringLiteral("S")};
    auto copy = std::make_shared<TLocalTempCopy>();
    copy->CreateTable(QStringLiteral("ASSETS"), fieldsOf(0), indexesOf(0), copied);
    struct Case {
        const char* what;
        int fields, indexes;
        bool serves;
    };
    const Case cases[] = {
        {"the same, made anew", 0, 0, true},
        {"a field renamed", 1, 0, false},
        {"a field's type", 2, 0, false},
        {"a field no longer required", 3, 0, false},
        {"a text's width", 4, 0, false},
        {"a number's precision", 5, 0, false},
        {"a field added", 6, 0, false},
        {"the fields numbered anew", 7, 0, true},
        {"an index renamed", 0, 8, false},
        {"an index's fields", 0, 9, false},
        {"an index made unique", 0, 10, false},
        {"an index added", 0, 11, false},
        {"the same again", 0, 0, true},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(copy->EmptyForSameTable(QStringLiteral("ASSETS"), fieldsOf(c.fields), indexesOf(c.indexes), copied),
                      c.serves);
            // What the copy holds is refused by another table's definitions only.
            EXPECT_TRUE(copy->EmptyForSameTable(QStringLiteral("ASSETS"), fieldsOf(0), indexesOf(0), copied));
        }
    }
    EXPECT_FALSE(copy->EmptyForSameTable(QStringLiteral("ASSETS2"), fieldsOf(0), indexesOf(0), copied));
    EXPECT_FALSE(copy->EmptyForSameTable(QStringLiteral("ASSETS"), fieldsOf(0), indexesOf(0), copied.mid(1)));
}

// A copy kept to itself: its data sets read and write on its own connection, which holds the
// file with the journal in memory; a second connection keeps it shared, and sharing it again
// lets a connection on another thread read and write beside the data sets, as before.
TEST(LocalTempCopyTest, ACopyKeptToItselfIsSharedAgainBeforeASecondConnection)
{
    auto copy = std::make_shared<TLocalTempCopy>();
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAIM"), ftString, 20);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    copy->CreateTable(QStringLiteral("ASSETS"), fields, indexes, {QStringLiteral("ID"), QStringLiteral("NAIM")});
    TDatabase& db = copy->Database();
    auto mode = [&] {
        QSqlQuery q(db.Handle());
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        return q.value(0).toString().toLower();
    };
    TTable t;
    t.DatabaseName = copy->DatabaseName();
    t.TableName = QStringLiteral("ASSETS");
    t.Open();
    auto add = [&](int id, const char* name) {
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("NAIM")).SetAsString(QString::fromUtf8(name));
        t.Post();
    };
    auto names = [&] {
        t.Refresh();
        QStringList n;
        for (t.First(); !t.Eof(); t.Next()) n << t.FieldByName(QStringLiteral("NAIM")).AsString();
        return n;
    };
    add(1, "Станок");
    {
        // Another connection on the file: nothing changes.
        auto second = copy->OpenConnection();
        EXPECT_FALSE(copy->KeepToItself());
        EXPECT_FALSE(copy->KeptToItself());
        EXPECT_EQ(mode(), QStringLiteral("wal"));
    }
    ASSERT_TRUE(copy->KeepToItself());
    EXPECT_TRUE(db.ReadsOnOwnConnection());
    EXPECT_EQ(mode(), QStringLiteral("memory"));
    add(2, "Склад");
    t.Edit();
    t.FieldByName(QStringLiteral("NAIM")).SetAsString(QStringLiteral("Котёл"));
    t.Post();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Станок"), QStringLiteral("Котёл")}));
    db.StartTransaction();
    add(3, "Насос");
    db.Rollback();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Станок"), QStringLiteral("Котёл")}));

    copy->Share();
    EXPECT_FALSE(copy->KeptToItself());
    EXPECT_FALSE(db.ReadsOnOwnConnection());
    EXPECT_EQ(mode(), QStringLiteral("wal"));
    int counted = -1;
    bool written = false;
    std::thread other([&] {
        auto connection = copy->OpenConnection();
        QSqlQuery q(connection->Database().Handle());
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ASSETS")) && q.next()) counted = q.value(0).toInt();
        q.finish();
        written = q.exec(QStringLiteral("INSERT INTO ASSETS (ID, NAIM) VALUES (4, 'Пресс')"));
    });
    other.join();
    EXPECT_EQ(counted, 2);
    EXPECT_TRUE(written);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Станок"), QStringLiteral("Котёл"), QStringLiteral("Пресс")}));
    add(5, "Кран");
    EXPECT_EQ(names().size(), 4);
    // Kept to itself once more, and put aside shared.
    ASSERT_TRUE(copy->KeepToItself());
    EXPECT_EQ(names().size(), 4);
    t.Close();
}

}  // namespace
