/*
 * Checks turnover records first in memory and then as they are filled from journal tables. The
 * plain tests build TAnRec values by hand and pass them through TAnRecs, where AddSum merges
 * entries and IndexOf and Find search by the codes. The AnalJournalTest cases run on SQLite and on
 * Firebird: MakeJournal creates the journal G_X and its breakdown table G_X_ANCD, then queries on
 * database XTEST hand the rows to the functions under test. A journal test has to call MakeJournal
 * before it opens a query, because the fixture does not do it by itself.
 */
#include "accounting/anal_info.h"
#include "accounting/anal_types.h"
#include "anal_fixture.h"
#include "platform/base/variant.h"
#include "platform/db/query.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

namespace {

using AnlTypes::TAnRec;
using AnlTypes::TAnRecs;

// Actual and expected amounts both pass through this one conversion, so EXPECT_EQ compares
// Currency with Currency and never with a raw double.
Currency C(double v) { return Currency::FromDouble(v); }

TEST(AnalTypes, NetBalanceKeepsOneSide)
{
    struct Case {
        double d, k, wantD, wantK;
    };
    // The difference lands on the larger side and the other becomes zero: 40/100 gives 0/60. In
    // the last case a debit of -10 against 0 moves to the credit side as 10, so no negative amount
    // is left.
    for (const Case& c : {Case{100, 40, 60, 0}, Case{40, 100, 0, 60}, Case{50, 50, 0, 0}, Case{0, 0, 0, 0},
                          Case{-10, 0, 0, 10}}) {
        Currency d = C(c.d), k = C(c.k);
        NetBalance(d, k);
        EXPECT_EQ(d, C(c.wantD)) << c.d << "/" << c.k;
        EXPECT_EQ(k, C(c.wantK)) << c.d << "/" << c.k;
    }
    // Normalize nets the balance pair (100 - 40 = 60 on the credit side) but must leave the
    // turnover in ObDb as it was.
    TAnRec r;
    r.SalDb = C(40);
    r.SalKr = C(100);
    r.ObDb = C(5);
    r.Normalize();
    EXPECT_EQ(r.SalKr, C(60));
    EXPECT_EQ(r.ObDb, C(5));
}

TEST(AnalTypes, ItemOutsideOneToNineRaisesWithTheIndex)
{
    // Item counts from 1 while Codes counts from 0, so codes 1 and 9 are found in Codes[0] and
    // Codes[8].
    TAnRec r;
    r.Item(1) = "A";
    r.Item(9) = "Z";
    EXPECT_EQ(r.Codes[0], "A");
    EXPECT_EQ(r.Codes[8], "Z");
    for (int n : {0, 10, -1})
        EXPECT_EQ(ErrorOf([&] { r.Item(n); }), "Неверный аналитический индекс: " + QString::number(n));
    // Through a const reference the const form of Item is called, which must raise the same error.
    const TAnRec& cr = r;
    EXPECT_EQ(ErrorOf([&] { (void)cr.Item(10); }), "Неверный аналитический индекс: 10");
}

TEST(AnalTypes, AddSumMergesTurnoversOfEqualCodesOnly)
{
    TAnRecs list;
    TAnRec a;
    a.Item(1) = "P1";
    a.ObDb = C(10);
    a.SalDb = C(1000);
    TAnRec b = a;
    b.ObDb = C(5);
    b.ObKr = C(2);
    b.SalDb = C(7);
    // AddSum returns the entry held by the list. The same pointer from the second call shows that
    // b was merged in place, giving 10 + 5 = 15 debit and 0 + 2 = 2 credit.
    TAnRec* first = list.AddSum(a);
    EXPECT_EQ(list.AddSum(b), first);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(first->ObDb, C(15));
    EXPECT_EQ(first->ObKr, C(2));
    EXPECT_EQ(first->SalDb, C(1000));  // the balance pair is not added

    // c differs from a in the ninth code alone, which is enough to make it a separate entry.
    TAnRec c = a;
    c.Item(9) = "x";
    list.AddSum(c);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(c), 1);
    TAnRec none;
    EXPECT_EQ(list.IndexOf(none), -1);
    EXPECT_EQ(list.Find(none), nullptr);

    // A duplicate added directly: searches still answer the first one, also after the base
    // list moved entries about.
    list.Add(new TAnRec(a));
    EXPECT_EQ(list.IndexOf(a), 0);
    // The list was merged a, c, duplicate; the swap makes it duplicate, c, merged a. The search
    // has to follow the new positions, so index 0 now answers with the duplicate.
    list.Exchange(0, 2);
    EXPECT_EQ(list.IndexOf(a), 0);
    EXPECT_EQ(list.IndexOf(c), 1);
    // With the duplicate gone the list is c, merged a. The 15 found below, not 10, shows that the
    // merged entry is the one that survived.
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(a), 1);
    EXPECT_EQ(list.Find(a)->ObDb, C(15));
}

TEST(AnalTypes, ManyRoundedLinesSumExactly)
{
    TAnRecs list;
    TAnRec r;
    r.Item(1) = "K";
    // Added up as doubles, 0.1 would drift off 10000 over this many steps. The equal code keeps
    // the list at one entry, so item 0 holds the whole sum.
    for (int i = 0; i < 100000; ++i) {
        r.ObDb = C(0.1);
        list.AddSum(r);
    }
    EXPECT_EQ(list.Items(0)->ObDb, C(10000.0));
}

TEST(AnalTypes, CodeFieldNames)
{
    // The first code's field carries no number. IsAnalCodeField goes the other way and answers 0
    // for a name that is not a code field.
    EXPECT_EQ(AnalCodeField(1), "ANAL_CODE");
    EXPECT_EQ(AnalCodeField(2), "ANAL_CODE2");
    EXPECT_EQ(AnalCodeField(9), "ANAL_CODE9");
    const std::pair<const char*, int> cases[] = {{"ANAL_CODE", 1}, {"ANAL_CODE7", 7}, {"ANAL_CODEX", 0}, {"ANAL_COD", 0}};
    for (const auto& [name, n] : cases) EXPECT_EQ(IsAnalCodeField(name), n) << name;
    // A zero sum becomes 12 blanks without a digit, while 42 is right-aligned behind 10 blanks.
    EXPECT_EQ(SumText(0, 12, 0), QString(12, u' '));
    EXPECT_EQ(SumText(42, 12, 0), QString(10, u' ') + "42");
}

// The journal's tables on each server.
class AnalJournalTest : public AnalTest {
protected:
    void MakeJournal()
    {
        TTblInfo gx;
        Describe(gx, QStringLiteral("G_X"));
        AddField(gx, "NOM_PROV", 0, 0, 0, {}, 11);
        AddField(gx, "V_DBT", 1, 10);
        AddField(gx, "C_KRT", 1, 10);
        AddField(gx, "S_SUM", 0, 15, 2);
        AddField(gx, "COD1", 0, 0, 0, {}, 11);
        for (const char* f : {"TAB_N", "N_DOG_M", "S_S", "SHZ", "OTD", "NOM_D", "NOM_O", "NOM_A", "NOM_B"})
            AddField(gx, f, 1, 12);
        for (const char* f : {"TIP_D", "TIP_O", "TIP_A", "TIP_B"}) AddField(gx, f, 0, 0, 0, {}, 11);
        // NOM_PROV V_DBT C_KRT S_SUM COD1 TAB_N N_DOG_M S_S SHZ OTD NOM_D NOM_O NOM_A NOM_B TIP_D..TIP_B
        MakeTable(gx, {{1, "60", "51", 100.10, 42, "007", "Д-1", "11", "Ш", "03", "N1", "N2", "N3", "N4", 5, 12, 0, 0},
                       {2, "60", "60", 3.33, 0, "", "", "", "", "", "", "", "", "", 0, 0, 0, 0},
                       {3, "51", "60", 0.01, 42, "", "", "", "", "", "", "", "", "", 0, 0, 0, 0}});
        TTblInfo an;
        Describe(an, QStringLiteral("G_X_ANCD"));
        an.PhysicalName = QStringLiteral("T_G_X_ANCD");
        // The stored names T_G_X_ANCD and F_ID differ from G_X_ANCD and ID, and SQL written by
        // hand has to use the stored ones.
        AddField(an, "ID", 0, 0, 0, {}, 11)->FieldName = QStringLiteral("F_ID");
        AddField(an, "SIDE", 1, 1);
        for (int n = 1; n <= 9; ++n) AddField(an, AnalCodeField(n), 1, 12);
        AddField(an, "S_SUM", 0, 15, 2);
        // ID SIDE codes1..9 S_SUM
        MakeTable(an, {{1, "D", "B", "b2", "", "", "", "", "C7", "", "", 60.0},
                       {1, "D", "A", "z", "", "", "", "", "A7", "", "", 40.0},
                       {1, "K", "K", "", "", "", "", "", "K7", "", "", 100.1}});
    }
};

TEST_P(AnalJournalTest, ReadAnalCodesTakesThePartThatSortsFirst)
{
    MakeJournal();
    TTblInfo an;
    GetTblMan()->ReadTblInfo(QStringLiteral("G_X_ANCD"), an);
    TQuery line;
    line.DatabaseName = QStringLiteral("XTEST");
    line.SQL << QStringLiteral("SELECT * FROM G_X WHERE NOM_PROV=1");
    line.Open();
    QString code = QStringLiteral("old");
    // Code number 0 is refused, and the caller's text stays untouched.
    EXPECT_FALSE(ReadAnalCodes(line, 0, code, TAnalSide::Debit, an));
    EXPECT_EQ(code, "old");
    const struct {
        int n;
        TAnalSide side;
        const char* want;
    } cases[] = {{1, TAnalSide::Debit, "A"}, {7, TAnalSide::Debit, "A7"}, {2, TAnalSide::Debit, "z"},
                 {7, TAnalSide::Credit, "K7"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ReadAnalCodes(line, c.n, code, c.side, an));
        EXPECT_EQ(code.trimmed(), c.want) << c.n;
    }
    line.Close();
    // The << operator appends to the SQL text, so the old statement must be cleared first.
    line.SQL.clear();
    line.SQL << QStringLiteral("SELECT * FROM G_X WHERE NOM_PROV=2");
    line.Open();
    // A line without breakdown rows is no failure: the call succeeds and replaces the K7 of the
    // last case with an empty text.
    ASSERT_TRUE(ReadAnalCodes(line, 1, code, TAnalSide::Debit, an));
    EXPECT_EQ(code, "");
}

TEST_P(AnalJournalTest, JournalAnalCodeByKind)
{
    MakeJournal();
    TQuery line;
    line.DatabaseName = QStringLiteral("XTEST");
    line.SQL << QStringLiteral("SELECT * FROM G_X ORDER BY NOM_PROV");
    line.Open();
    // A numeric kind that the line does not hold, such as 99, still succeeds with an empty code;
    // the unknown word at the end of the table returns false.
    const struct {
        const char16_t* kind;
        bool ok;
        QString want;
    } cases[] = {{u"пар", true, QString(10, u' ') + "42"},
                 {u"таб", true, "007"},
                 {u"дог", true, "Д-1"},
                 {u"с/с", true, "11"},
                 {u"шпз", true, "Ш"},
                 {u"отд", true, "03"},
                 {u"12", true, "N2"},  // TIP_D is 5, TIP_O is 12
                 {u"5", true, "N1"},
                 {u"99", true, ""},
                 {u"скл", false, ""}};
    for (const auto& c : cases) {
        QString code;
        Variant value;
        EXPECT_EQ(JournalAnalCode(line, QString::fromUtf16(c.kind), code, value), c.ok) << QString::fromUtf16(c.kind).toStdString();
        EXPECT_EQ(code.trimmed(), c.want.trimmed()) << QString::fromUtf16(c.kind).toStdString();
        if (QString::fromUtf16(c.kind) == u"пар") EXPECT_EQ(code, c.want);
    }
    line.Next();
    QString code;
    Variant value;
    ASSERT_TRUE(JournalAnalCode(line, QStringLiteral("пар"), code, value));
    EXPECT_EQ(code, QString(12, u' '));  // partner 0: blanks, not a zero digit
}

TEST_P(AnalJournalTest, CollectAnalTurnoversMergesBreakdownsAndPlainLines)
{
    MakeJournal();
    TQuery grouped;
    grouped.DatabaseName = QStringLiteral("XTEST");
    grouped.SQL << QStringLiteral(
        "SELECT SUM(a.S_SUM) AS OB, a.SIDE, a.ANAL_CODE FROM T_G_X_ANCD a JOIN G_X g ON g.NOM_PROV=a.F_ID "
        "WHERE g.V_DBT=:aDbt GROUP BY a.SIDE, a.ANAL_CODE");
    TQuery lines;
    lines.DatabaseName = QStringLiteral("XTEST");
    lines.SQL << QStringLiteral("SELECT * FROM G_X WHERE NOM_PROV>1 AND (V_DBT=:aDbt OR C_KRT=:aDbt) ORDER BY NOM_PROV");
    TAnRecs list;
    CollectAnalTurnovers(true, list, grouped, lines, QStringLiteral("60"), QStringLiteral("SIDE"),
                         QStringLiteral("S_SUM"), 1, {QStringLiteral("пар")});
    ASSERT_EQ(list.Count(), 5);
    auto find = [&](const QString& code) -> const TAnRec* {
        TAnRec key;
        key.Item(1) = code;
        return list.Find(key);
    };
    ASSERT_TRUE(find("A") && find("B") && find("K"));
    EXPECT_EQ(find("A")->ObDb, C(40));
    EXPECT_EQ(find("K")->ObKr, C(100.1));
    // Line 2 has the account on both sides, line 3 on the credit side; both partner 0 / 42.
    const TAnRec* blank = find(QString(12, u' '));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->ObDb, C(3.33));
    EXPECT_EQ(blank->ObKr, C(3.33));
    const TAnRec* p42 = find(QString(10, u' ') + "42");
    ASSERT_TRUE(p42);
    EXPECT_EQ(p42->ObKr, C(0.01));
    EXPECT_EQ(p42->ObDb, C(0));
}

INSTANTIATE_TEST_SUITE_P(Servers, AnalJournalTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
