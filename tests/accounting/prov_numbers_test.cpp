// Posting-line identifiers on both servers: the next free identifier of a workstation's
// range, a kept query asked for other ranges, the full range, the workstation of TRAMIN.INI,
// and the conditions that select one business operation.

#include "accounting/prov_numbers.h"
#include "commondb/commondb_fixture.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/temp_folder.h"
#include "tables/xtable.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Checks how GetMaxNomProv picks the next line identifier and how GxProvWhere and GxRowWhere use
// the same ranges to select one operation. Workstation n owns the identifiers from n * 10000000 up
// to, but not including, (n + 1) * 10000000. The database tests first call MakeJournal, which
// describes the journal and creates its table, and then pass that description on. The range
// arithmetic is also tested alone, without a database.
class ProvNumbers : public CommonDbTest {
protected:
    // The journal G_X with its physical names apart from the aliases.
    void MakeJournal(const std::vector<QVariantList>& rows)
    {
        Describe(journal, QStringLiteral("G_X"));
        journal.PhysicalName = QStringLiteral("T_GX");
        // Alias and column differ on purpose: code that put NOM_PROV into SQL instead of F_PROV
        // would fail on an unknown column.
        AddField(journal, "NOM_PROV", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_PROV");
        AddField(journal, "NOM", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_NOM");
        AddField(journal, "DATA_D", 2)->FieldName = QStringLiteral("F_DATE");
        TTblIndex* pk = journal.Indexes.Add();
        pk->Name = QStringLiteral("GX_PK");
        pk->Key = QStringLiteral("F_PROV");
        pk->Primary = pk->Unique = true;
        MakeTable(journal, rows);
    }
    qint32 CountWhere(const QString& where)
    {
        // The condition goes to the server unchanged, so a count also proves that its text is
        // valid SQL there.
        TQuery q;
        q.DatabaseName = journal.Database;
        q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE ") + where};
        q.Open();
        const qint32 n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }

    TTblInfo journal;
};

const QDate kDay(2024, 3, 15);

TEST_P(ProvNumbers, NextFreeIdentifierStaysInsideTheWorkstationsRange)
{
    MakeJournal({{30000004, 15, kDay}, {30000005, 15, kDay}, {40000010, 16, kDay}, {990000001, 1, kDay}});
    // Workstation 3 continues after 30000005 despite larger identifiers in other ranges.
    // Workstations 0 and 2 have no rows and start at their lower bound plus one: 1 and 20000001.
    const struct {
        int workstation;
        qint32 next;
    } cases[] = {{3, 30000006}, {0, 1}, {4, 40000011}, {2, 20000001}, {99, 990000002}};
    for (const auto& c : cases) EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, c.workstation), c.next) << c.workstation;
}

TEST_P(ProvNumbers, AKeptQuerySearchesTheRangeOfEachCall)
{
    MakeJournal({{30000004, 15, kDay}, {40000010, 16, kDay}});
    TQuery kept;
    EXPECT_EQ(GetMaxNomProv(journal, &kept, true, 3), 30000005);
    EXPECT_TRUE(kept.Prepared());
    // Taken after the first call, which prepares the query, to be compared once two more ranges
    // have been searched.
    const QStringList text = kept.SQL;
    EXPECT_EQ(GetMaxNomProv(journal, &kept, true, 4), 40000011);
    // An empty range must not give back the maximum of the call before it.
    EXPECT_EQ(GetMaxNomProv(journal, &kept, true, 5), 50000001);
    EXPECT_EQ(kept.SQL, text);  // prepared once, only the bounds change
    EXPECT_FALSE(kept.Active());
    // Without the flag the text is made again and the query is left unprepared.
    EXPECT_EQ(GetMaxNomProv(journal, &kept, false, 3), 30000005);
    EXPECT_FALSE(kept.Prepared());
}

// The search without a caller's query runs on a statement the connection keeps: it must see
// every row written since, whoever wrote it, and a journal made anew.
TEST_P(ProvNumbers, TheKeptSearchSeesRowsWrittenMeanwhileAndAJournalMadeAnew)
{
    MakeJournal({{30000004, 15, kDay}});
    // This first call comes before any further write, so the later ones meet a statement that
    // already exists.
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 3), 30000005);
    // The program's own write.
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, F_NOM) VALUES (30000007, 16)"));
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 3), 30000008);
    if (!IsFirebird(GetParam())) {
        // Another connection's write and its rebuilt table, its columns in another order.
        {
            // A named connection leaves the default one alone; it opens the same database file,
            // which is why this part runs on SQLite only.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prov_other"));
            other.setDatabaseName(db->Location());
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO T_GX (F_PROV, F_NOM) VALUES (30000020, 17)")));
            EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 3), 30000021);
            // The new table has its columns swapped and a lower maximum. Expecting 30000003 after
            // 30000021 rules out both a remembered maximum and a column read by its old position.
            ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE T_GX")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE T_GX (F_NOM INTEGER, F_PROV INTEGER PRIMARY KEY, F_DATE DATE)")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO T_GX (F_NOM, F_PROV) VALUES (1, 30000002)")));
            EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 3), 30000003);
            // Qt wants no query or connection object left in use when removeDatabase is called:
            // the query is emptied here and the inner block ends the life of other.
            q = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prov_other"));
    }
    if (IsFirebird(GetParam())) return;  // statements are kept on SQLite only
    // The program's own structure change.
    db->Execute(QStringLiteral("DROP TABLE T_GX"));
    // A third column order, this time changed through the program's own connection.
    db->Execute(QStringLiteral("CREATE TABLE T_GX (F_DATE DATE, F_PROV INTEGER PRIMARY KEY, F_NOM INTEGER)"));
    db->Execute(QStringLiteral("INSERT INTO T_GX (F_PROV, F_NOM) VALUES (30000040, 15)"));
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 3), 30000041);
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 2), 20000001);
}

TEST_P(ProvNumbers, AFullRangeIsReportedAndNeverSpillsIntoTheNext)
{
    // Both rows hold the last identifier of their range. One more than 39999999 would be 40000000,
    // which belongs to workstation 4.
    MakeJournal({{39999999, 1, kDay}, {999999999, 2, kDay}});
    EXPECT_EQ(MessageOf([&] { GetMaxNomProv(journal, nullptr, false, 3); }),
              QStringLiteral("Исчерпан диапазон номеров проводок рабочей станции 3"));
    EXPECT_EQ(MessageOf([&] { GetMaxNomProv(journal, nullptr, false, 99); }),
              QStringLiteral("Исчерпан диапазон номеров проводок рабочей станции 99"));
    // A full range 3 does not disturb its neighbour, whose first identifier is 40000001.
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, 4), 40000001);
    // 100 and above would overflow the 32-bit identifier.
    for (int bad : {100, 215, -2})
        EXPECT_EQ(MessageOf([&] { GetMaxNomProv(journal, nullptr, false, bad); }),
                  QStringLiteral("Неверный номер рабочей станции: %1 (допустимо от 0 до 99)").arg(bad));
}

TEST_P(ProvNumbers, MinusOneIsThisWorkstationFromTraminIni)
{
    MakeJournal({{4, 1, kDay}, {30000004, 15, kDay}});
    TempFolder folder;
    // The start directory is shared by the whole process, so it is kept here and put back at the
    // end.
    const QString previous = StartDirectory();
    SetStartDirectory(folder.Path());
    // The workstation number is remembered between calls; true makes it read again, and is needed
    // after each change of directory or file.
    GetComputerNumber(true);
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, -1), 5);  // no key: range 0
    TIniFile(folder.File(QStringLiteral("TRAMIN.INI")))
        .WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("3"));
    GetComputerNumber(true);
    EXPECT_EQ(GetMaxNomProv(journal, nullptr, false, -1), 30000005);
    TIniFile(folder.File(QStringLiteral("TRAMIN.INI")))
        .WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), QStringLiteral("140"));
    // 140 lies outside 0 to 99, so the reading itself fails, and so does a search that relies on
    // it through -1.
    EXPECT_NE(MessageOf([&] { GetComputerNumber(true); }), QStringLiteral("no error"));
    EXPECT_NE(MessageOf([&] { GetMaxNomProv(journal, nullptr, false, -1); }), QStringLiteral("no error"));
    // Directory first, then the new reading; otherwise later tests would keep the number state of
    // the temporary folder.
    SetStartDirectory(previous);
    GetComputerNumber(true);
}

TEST_P(ProvNumbers, TheWhereOfAnOperationSelectsItsLinesOnly)
{
    MakeJournal({{30000004, 15, kDay},
                 {30000006, 15, kDay},
                 {40000007, 15, kDay},           // same number, another workstation
                 {30000008, 15, kDay.addDays(1)},  // same number, another day
                 {30000009, 16, kDay},
                 {30000010, 15, QVariant()},
                 {30000011, 15, QVariant()}});
    // 30000006 serves only to find the range: its prefix 3 gives the bounds, so 30000004 of the
    // same day is selected too, making two lines.
    const QString dated = GxProvWhere(journal, 15, 30000006, TMDate(FromQDate(kDay), false));
    EXPECT_TRUE(dated.startsWith(QStringLiteral("F_NOM=15 AND F_PROV>=30000000 AND F_PROV<40000000 AND F_DATE=")))
        << dated.toStdString();
    EXPECT_EQ(CountWhere(dated), 2);
    // An empty date has to become IS NULL, since an equality with null matches no row; it finds
    // 30000010 and 30000011.
    const QString undated = GxProvWhere(journal, 15, 30000006, TMDate());
    EXPECT_EQ(undated, QStringLiteral("F_NOM=15 AND F_PROV>=30000000 AND F_PROV<40000000 AND F_DATE IS NULL"));
    EXPECT_EQ(CountWhere(undated), 2);

    // The operation of a journal row, read from the row by alias.
    TXTable table;
    table.SetTblAlias(QStringLiteral("G_X"));
    table.Open();
    // The only row of workstation 4, so its number 15 and day, shared with others, still select
    // one line.
    ASSERT_TRUE(table.Locate(QStringLiteral("F_PROV"), Variant(40000007)));
    EXPECT_EQ(CountWhere(GxRowWhere(table)), 1);
    ASSERT_TRUE(table.Locate(QStringLiteral("F_PROV"), Variant(30000011)));
    // Another line of the undated operation yields the very same text, as number, range and date
    // all agree.
    EXPECT_EQ(GxRowWhere(table), undated);
    table.Close();

    // Described but never created as a table: the error naming DATA_D must come from the
    // description alone.
    TTblInfo noDate;
    Describe(noDate, QStringLiteral("G_X2"));
    AddField(noDate, "NOM", 0, 0, 0, {}, 11);
    AddField(noDate, "NOM_PROV", 0, 0, 0, {}, 11);
    EXPECT_TRUE(MessageOf([&] { GxProvWhere(noDate, 1, 1, TMDate()); }).contains(QStringLiteral("DATA_D")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProvNumbers, kBothServers, XTableDriverName);

TEST(ProvNumberRanges, PrefixAndBoundsOfARange)
{
    // The prefix is the identifier divided by 10000000 without remainder: 29999999 still gives 2
    // and 30000000 gives 3.
    const struct {
        qint32 line;
        int prefix;
    } cases[] = {{29999999, 2}, {30000000, 3}, {1, 0}, {0, 0}, {999999999, 99}, {10000000, 1}};
    for (const auto& c : cases) EXPECT_EQ(ProvNumPrefix(c.line), c.prefix) << c.line;
    const TFSCond low = ProvNumLowCond(3, QStringLiteral("NOM_PROV"));
    EXPECT_EQ(low.Oper, QStringLiteral(">="));
    EXPECT_EQ(low.Value.AsInteger(), 30000000);
    // The upper bound is exclusive and is the start of the next range: (99 + 1) * 10000000 =
    // 1000000000, which still fits 32 bits.
    const TFSCond high = ProvNumHighCond(99, QStringLiteral("ID"));
    EXPECT_EQ(high.Alias, QStringLiteral("ID"));
    EXPECT_EQ(high.Oper, QStringLiteral("<"));
    EXPECT_EQ(high.Value.AsInteger(), 1000000000);
}

}  // namespace
