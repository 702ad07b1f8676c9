// The mileage table on each server: which cards take a row, the fill with one transaction
// per card and its protocol of failed cards, supplementing, zeroing and deleting over a
// department's subtree with bound codes, the walk that meets a cycle or cannot read, the
// change of one row, the added row and the opening of the form.

#include "fixedassets/oc_mileage.h"
#include "config/config_base.h"
#include "queries/query_man.h"
#include "support/temp_folder.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_fixture.h"
#include "fixedassets/oc_mileage_texts.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Passes a text of OCMileageText through OCMileageMessage, so that expectations compare with the
// message in its converted form and not with the raw constant.
QString M(const char16_t* text) { return OCMileageMessage(text); }
QString S(const char* text) { return QString::fromUtf8(text); }

using Fields = std::vector<std::tuple<QString, int, int, int>>;

// One row of OC_NOM to insert. The tests fill it by position, so a new member has to go at the end
// with a default, or each initializer list in the tests shifts.
struct TCard {
    int cod;
    const char* inw;
    const char* otdel;
    int prob;
    const char* dprih;   // yyyy-mm-dd or null
    int operSpis;
    const char* dspis;   // yyyy-mm-dd or null
    const char* marka = "NOM";
    // A text that reads as a number, because a fill carries it into the numeric NOTE of OC_PROB. A
    // test that wants a card to fail gives a text such as "abc" instead.
    const char* note = "1";
};

// Gives each test described and empty card, mileage, vehicle and department tables in the period
// 200401. Helpers insert rows with plain SQL and Rows reads them back the same way, so the
// expectations do not depend on the code under test.
class OCMileageTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal assertion inside OCTest::SetUp returns from that function alone. Without this
        // check the tables would be described on a fixture that is not ready.
        if (HasFatalFailure()) return;
        DescribeNom();
        DescribeProb();
        DescribeTable(QStringLiteral("OC_PS"), {{S("COD"), TblKind::Number, 0, 0},
                                                {S("SUBCOD"), TblKind::Number, 0, 0},
                                                {S("MARKA"), TblKind::Character, 20, 0}});
        DescribeTable(QStringLiteral("OTDEL"), {{S("COD"), TblKind::Character, 10, 0},
                                                {S("SUBCOD"), TblKind::Character, 10, 0},
                                                {S("NAIM"), TblKind::Character, 40, 0}});
        // The disposal dates in the tests are chosen around this month, and Rows reads the same
        // period by default. Changing it means changing both.
        period.CurPeriod = QStringLiteral("200401");
    }

    void DescribeNom(bool withPeriodField = true)
    {
        (void)withPeriodField;
        // NOTE is text here but a number in OC_PROB. That difference lets a test build a card
        // whose values cannot be stored in a mileage row.
        DescribeTable(QStringLiteral("OC_NOM"),
                      {{S("COD"), TblKind::Number, 0, 0},        {S("INW"), TblKind::Character, 10, 0},
                       {S("OTDEL"), TblKind::Character, 10, 0},  {S("PROB"), TblKind::Number, 0, 0},
                       {S("DPRIH"), TblKind::Date, 0, 0},        {S("OPER_SPIS"), TblKind::Number, 0, 0},
                       {S("DSPIS"), TblKind::Date, 0, 0},        {S("MARKA"), TblKind::Character, 20, 0},
                       {S("NOTE"), TblKind::Character, 10, 0}});
    }
    // Takes the fields out of OC_PROB's description; the physical table keeps them.
    void DropProbFields(std::initializer_list<const char*> aliases)
    {
        TTblInfo info;
        GetTblMan()->ReadTblInfo(S("OC_PROB"), info);
        // The inner loop runs from the last field down, so a deletion moves just the fields that
        // were already looked at and none is skipped.
        for (const char* a : aliases)
            for (int i = info.Fields.Count() - 1; i >= 0; --i)
                if (info.Fields.GetItem(i)->Alias == S(a)) info.Fields.Delete(i);
        GetTblMan()->SaveTblInfo(info, false);
    }
    // OC_PROB keyed on ID.
    void DescribeProb(bool figures = true, bool withPeriod = true, bool physical = true)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("OC_PROB");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        AddField(info, S("ID"), TblKind::Number, 0, 0);
        if (withPeriod) AddField(info, S("PERIOD"), TblKind::Character, 6);
        AddField(info, S("COD"), TblKind::Number, 0, 0);
        AddField(info, S("OTDEL"), TblKind::Character, 10);
        if (figures)
            for (const char* f : {"OB_PROB", "SD_PROB", "AV_TON", "HZ_PROB"}) AddField(info, S(f), TblKind::Number, 0, 2);
        AddField(info, S("MARKA"), TblKind::Character, 20);
        AddField(info, S("NOTE"), TblKind::Number, 0, 2);
        AddField(info, S("CH_ZT"), TblKind::Character, 20);
        SaveDescribed(info, physical);
        // The index needs the physical table, hence the condition. It also makes a repeated ID
        // fail on insert, so the rows a test adds by hand must carry different IDs.
        if (physical) Run(QStringLiteral("CREATE UNIQUE INDEX OC_PROB_PK ON OC_PROB (ID)"));
    }
    void Run(const QString& sql) { db->Execute(sql); }
    // The quotes are part of the result, because NULL must stand in the statement without them.
    // AddCard therefore puts no quotes of its own around the dates.
    static QString Date(const char* d) { return d ? QStringLiteral("'%1'").arg(S(d)) : QStringLiteral("NULL"); }
    // Each arg call fills the lowest placeholders still open, so the order of the chain must
    // follow the column list. Texts go between the quotes as they are: a card's texts must hold no
    // apostrophe.
    void AddCard(const TCard& c)
    {
        Run(QStringLiteral("INSERT INTO OC_NOM (COD, INW, OTDEL, PROB, DPRIH, OPER_SPIS, DSPIS, MARKA, NOTE) "
                           "VALUES (%1, '%2', '%3', %4, %5, %6, %7, '%8', '%9')")
                .arg(c.cod)
                .arg(S(c.inw), S(c.otdel))
                .arg(c.prob)
                .arg(Date(c.dprih))
                .arg(c.operSpis)
                .arg(Date(c.dspis), S(c.marka), S(c.note)));
    }
    // The figures are 7, 1, 2 and 3 unless the caller gives another first one. None is zero or
    // null, so a test can tell an untouched row from a zeroed one (0) and from a newly filled one
    // ("-").
    void AddRow(int id, const char* per, int cod, const char* otdel, double ob = 7)
    {
        Run(QStringLiteral("INSERT INTO OC_PROB (ID, PERIOD, COD, OTDEL, OB_PROB, SD_PROB, AV_TON, HZ_PROB) "
                           "VALUES (%1, '%2', %3, '%4', %5, 1, 2, 3)")
                .arg(id)
                .arg(S(per))
                .arg(cod)
                .arg(S(otdel).replace(u'\'', S("''")))
                .arg(ob));
    }
    // Values are bound, so a code such as O'1 needs no doubling here. An empty parent puts the
    // department at the top of the tree.
    void AddOtdel(const QString& code, const QString& parent)
    {
        TParams p;
        p.CreateParam(ftString, S("c"), ptInput).SetAsString(code);
        p.CreateParam(ftString, S("p"), ptInput).SetAsString(parent);
        db->Execute(QStringLiteral("INSERT INTO OTDEL (COD, SUBCOD, NAIM) VALUES (:c, :p, 'x')"), &p);
    }
    // The rows of a period as "cod:otdel:ob" in code order.
    QStringList Rows(const char* per = "200401", const char* what = "OB_PROB")
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        // The column name is spliced in because a name cannot be bound. The ordering makes the
        // result independent of the order in which rows were written, so tests can compare whole
        // lists.
        q.SQL << QStringLiteral("SELECT COD, OTDEL, %1 FROM OC_PROB WHERE PERIOD = '%2' ORDER BY COD, OTDEL")
                     .arg(S(what), S(per));
        q.Open();
        QStringList out;
        // Codes are cut to integers and texts trimmed, so that number formatting and column
        // padding do not differ between the servers. A null figure becomes "-": card 1 of
        // department 01 with no figure gives "1:01:-", with a zero it gives "1:01:0".
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(int(q.Fields()[0].AsFloat()))
                       .arg(q.Fields()[1].AsString().trimmed())
                       .arg(q.Fields()[2].IsNull() ? QStringLiteral("-") : q.Fields()[2].AsString().trimmed());
        return out;
    }

    // Stands in for the user. Answers are queued before the call that asks, and the texts, choices
    // and protocol views shown are kept for checking afterwards.
    ScriptedPrompts prompts;
};

// --- which cards take a row, and what it holds ---

TEST_P(OCMileageTest, FillWritesQualifyingCardsAndDropsTheRowsOfTheOthers)
{
    struct TCase {
        TCard card;
        bool row;  // the card has a row of the period after the fill
    };
    // Codes rise from 1 to 8, the order in which Rows returns them, so the expected list can be
    // built by walking this array.
    const TCase cases[] = {
        {{1, "A1", "01", 1, "2003-05-01", 0, nullptr}, true},
        {{2, "A2", "01", 0, "2003-05-01", 0, nullptr}, false},              // takes no mileage
        {{3, "A3", "01", 1, nullptr, 0, nullptr}, false},                   // not received
        {{4, "A4", "01", 1, "2003-05-01", 1, "2003-12-15"}, false},         // disposed before the period
        {{5, "A5", "01", 1, "2003-05-01", 1, "2004-01-20"}, true},          // disposed in the period
        {{6, "A6", "01", 1, "2003-05-01", 1, "2004-03-01"}, true},          // disposed later
        {{7, "A7", "01", 1, "2003-05-01", 1, nullptr}, false},              // no readable disposal date
        {{8, "A8", "01", 1, "2005-05-01", 0, nullptr}, true},               // receipt date only tested for presence
    };
    for (const TCase& c : cases) AddCard(c.card);
    // Cards 2 and 4 take no row, so these two rows of 200401 have to go. The third belongs to card
    // 4 as well but to 200312, which shows that the removal is bound to the period.
    AddRow(1, "200401", 2, "01");
    AddRow(2, "200401", 4, "01");
    AddRow(3, "200312", 4, "01");
    Run(QStringLiteral("INSERT INTO OC_PS (COD, SUBCOD, MARKA) VALUES (5, 99, 'PS')"));

    prompts.Answer(mrOk);
    // An empty department code means all departments. The third argument takes in subordinate
    // departments, the last one lets the call show its messages, which is why an answer is queued
    // first.
    const TOCMileageFillResult r = FillMileageTable(mmFill, QString(), true, true);
    EXPECT_TRUE(r.Done);
    EXPECT_TRUE(r.Failures.isEmpty()) << r.Failures.join(u'\n').toStdString();
    QStringList expected;
    // A new row has no figures yet, so the expected OB_PROB is "-" and not 0.
    for (const TCase& c : cases)
        if (c.row) expected << QStringLiteral("%1:01:-").arg(c.card.cod);
    EXPECT_EQ(Rows(), expected);
    // Rows of other periods stay; the vehicle's values win over the card's.
    EXPECT_EQ(Rows("200312"), QStringList{S("4:01:7")});
    EXPECT_EQ(Rows("200401", "MARKA"), (QStringList{S("1:01:NOM"), S("5:01:PS"), S("6:01:NOM"), S("8:01:NOM")}));
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::DoneFill));
}

// A fill reads the cards' vehicle rows a block of cards at a time: each card takes its own
// row in every block, a card without one keeps its own value, and the next fill sees the
// vehicle rows as they are then.
TEST_P(OCMileageTest, EveryCardOfALongFillTakesItsOwnVehicleRowAsStoredAtTheFill)
{
    // Counted in runs of 500, 1201 cards give two full runs and a rest of 201. The vehicles sit at
    // the edges of those runs (1, 500, 501, 1000, 1201), where a row lost or given to a neighbour
    // would show.
    constexpr int kCards = 1201;
    // One transaction around all the inserts spares a commit for each card. It is committed before
    // the fill, which works in transactions of its own.
    db->StartTransaction();
    for (int c = 1; c <= kCards; ++c) {
        // TCard keeps a bare pointer, so the bytes need a named owner that lives until AddCard has
        // built its statement.
        const QByteArray inw = "A" + QByteArray::number(c);
        AddCard({c, inw.constData(), "01", 1, "2003-05-01", 0, nullptr});
    }
    const std::map<int, QString> vehicles = {{1, S("V1")}, {500, S("V500")}, {501, S("V501")},
                                             {1000, S("V1000")}, {1201, S("V1201")}};
    for (const auto& [cod, marka] : vehicles)
        Run(QStringLiteral("INSERT INTO OC_PS (COD, SUBCOD, MARKA) VALUES (%1, 1, '%2')").arg(cod).arg(marka));
    db->Commit();

    // Card c is expected at index c - 1, which holds because the codes run from 1 without gaps.
    // The size is asserted first: on a mismatch the lambda returns before it indexes a list that
    // is too short.
    const auto expect = [&](const std::map<int, QString>& marks) {
        const QStringList rows = Rows("200401", "MARKA");
        ASSERT_EQ(rows.size(), kCards);
        for (int c = 1; c <= kCards; ++c) {
            const auto it = marks.find(c);
            EXPECT_EQ(rows[c - 1], QStringLiteral("%1:01:%2").arg(c).arg(it == marks.end() ? S("NOM") : it->second));
        }
    };
    TOCMileageFillResult r = FillMileageTable(mmFill, QString(), true, false);
    ASSERT_TRUE(r.Done && r.Failures.isEmpty()) << r.Failures.join(u'\n').toStdString();
    expect(vehicles);

    // Another workstation changes one vehicle, takes one away and adds one: the next fill
    // writes them over the rows it finds.
    Run(QStringLiteral("UPDATE OC_PS SET MARKA = 'W501' WHERE COD = 501"));
    // Card 1000 now has no vehicle row and must fall back to its own NOM, although its mileage row
    // still holds V1000 from the first fill.
    Run(QStringLiteral("DELETE FROM OC_PS WHERE COD = 1000"));
    Run(QStringLiteral("INSERT INTO OC_PS (COD, SUBCOD, MARKA) VALUES (777, 1, 'V777')"));
    r = FillMileageTable(mmFill, QString(), true, false);
    ASSERT_TRUE(r.Done && r.Failures.isEmpty()) << r.Failures.join(u'\n').toStdString();
    // Card 1000 is left out of the map, so the lambda demands NOM for it, while 501 and 777 must
    // show the new values.
    expect({{1, S("V1")}, {500, S("V500")}, {501, S("W501")}, {777, S("V777")}, {1201, S("V1201")}});
}

// Vehicle rows keyed by a text code: "60" lies outside the texts "1".."500", so a block read
// by range would miss it; every card still takes its own row.
TEST_P(OCMileageTest, VehicleRowsKeyedByTextReachTheirCards)
{
    Run(QStringLiteral("DROP TABLE OC_PS"));
    TTblInfo ps;
    // The drop went straight to the database, so the description can still be read. It is changed
    // in memory and saved again, which builds the table anew with a text key.
    GetTblMan()->ReadTblInfo(S("OC_PS"), ps);
    // The pointer leads into ps itself, so the two assignments below change the description that
    // SaveDescribed receives.
    TTblField* cod = ps.FindField(S("COD"));
    ASSERT_NE(cod, nullptr);
    cod->Kind = TblKind::Character;
    cod->Length = 10;
    SaveDescribed(ps);
    constexpr int kCards = 600;
    db->StartTransaction();
    for (int c = 1; c <= kCards; ++c) {
        const QByteArray inw = "A" + QByteArray::number(c);
        AddCard({c, inw.constData(), "01", 1, "2003-05-01", 0, nullptr});
    }
    // The placeholder %1 occurs twice and one arg fills both, so code 60 gives the key '60' and
    // the value 'V60'. As texts, "60" sorts after "500" because 6 follows 5.
    for (int cod : {60, 500, 501})
        Run(QStringLiteral("INSERT INTO OC_PS (COD, SUBCOD, MARKA) VALUES ('%1', 1, 'V%1')").arg(cod));
    db->Commit();
    const TOCMileageFillResult r = FillMileageTable(mmFill, QString(), true, false);
    ASSERT_TRUE(r.Done && r.Failures.isEmpty()) << r.Failures.join(u'\n').toStdString();
    const QStringList rows = Rows("200401", "MARKA");
    ASSERT_EQ(rows.size(), kCards);
    // Cards 59 and 600 have no vehicle and must keep NOM. They show that a match by text does not
    // spill over to other cards.
    for (int c : {59, 60, 500, 501, 600})
        EXPECT_EQ(rows[c - 1], QStringLiteral("%1:01:%2").arg(c).arg(c == 59 || c == 600 ? S("NOM") : S("V") + QString::number(c)));
}

TEST_P(OCMileageTest, SupplementKeepsEditedRowsAndAddsNewCards)
{
    AddCard({1, "A1", "01", 1, "2003-05-01", 0, nullptr});
    FillMileageTable(mmFill, QString(), true, false);
    // Stands for a figure typed in after the first fill. Supplementing has to leave it at 55,
    // while card 2, added afterwards, gets a fresh row without figures.
    Run(QStringLiteral("UPDATE OC_PROB SET OB_PROB = 55 WHERE COD = 1"));
    AddCard({2, "A2", "01", 1, "2003-05-01", 0, nullptr});
    prompts.Answer(mrOk);
    const TOCMileageFillResult r = FillMileageTable(mmSupplement, QString(), true, true);
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(Rows(), (QStringList{S("1:01:55"), S("2:01:-")}));
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::DoneSupplement));
    // Every new row has an identifier of its own.
    TQuery q;
    // The table holds two rows, so a count of 2 means that neither identifier is null and that
    // they differ.
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COUNT(DISTINCT ID) FROM OC_PROB WHERE ID IS NOT NULL");
    q.Open();
    EXPECT_EQ(int(q.Fields()[0].AsFloat()), 2);
}

TEST_P(OCMileageTest, ACardThatCannotBeWrittenIsListedWhileTheOthersAreWritten)
{
    AddCard({1, "A1", "01", 1, "2003-05-01", 0, nullptr});
    // Its NOTE cannot go into the row's number field.
    AddCard({2, "A2", "01", 1, "2003-05-01", 0, nullptr, "NOM", "abc"});
    // This card comes after the failing one on purpose: a fill that stopped at the first error, or
    // undid the cards before it, would lose card 3 or card 1.
    AddCard({3, "A3", "01", 1, "2003-05-01", 0, nullptr});
    prompts.Answer(mrOk);
    const TOCMileageFillResult r = FillMileageTable(mmFill, QString(), true, true);
    // Done stays true when single cards fail. It says that the fill ran to its end, so a caller
    // has to look at Failures as well.
    EXPECT_TRUE(r.Done);
    ASSERT_EQ(r.Failures.size(), 1);
    // The line opens with the card's INW, here A2, and not with its COD.
    EXPECT_TRUE(r.Failures[0].startsWith(S("A2: "))) << r.Failures[0].toStdString();
    EXPECT_EQ(Rows(), (QStringList{S("1:01:-"), S("3:01:-")}));
    ASSERT_EQ(prompts.protocolViews.size(), 1u);
    EXPECT_EQ(prompts.protocolViews[0].Lines, r.Failures);
    // The closing message ends with the number of failed cards, and it replaces the plain success
    // message.
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::DoneWithErrors) + S("1"));
    EXPECT_FALSE(prompts.Texts().contains(M(OCMileageText::DoneFill)));
}

// --- departments ---

TEST_P(OCMileageTest, ZeroAndDeleteCoverTheDepartmentAndEveryDepartmentBelowIt)
{
    // 01 > 02 > 03 > 04, and 05 beside them; one department's code holds an apostrophe.
    AddOtdel(S("01"), QString());
    AddOtdel(S("02"), S("01"));
    AddOtdel(S("03"), S("02"));
    AddOtdel(S("04"), S("03"));
    AddOtdel(S("05"), QString());
    AddOtdel(S("O'1"), S("01"));
    int id = 1;
    // The counter serves as both ID and COD, so the departments get cards 1 to 6 in the order
    // listed, and O'1 has card 6.
    for (const char* d : {"01", "02", "03", "04", "05", "O'1"}) AddRow(id, "200401", id, d), ++id;

    // The text of the condition must hold no quote, since the codes travel as bound values. That
    // is what lets a code with an apostrophe pass unharmed.
    const TOCBoundCondition c = DepartmentSubtreeCondition(S("02"), S("OTDEL"));
    EXPECT_FALSE(c.Text.contains(u'\''));
    QStringList codes;
    for (const auto& b : c.Binds) codes << b.second;
    // The comparison depends on order: the starting department comes first, then the ones below it
    // level by level.
    EXPECT_EQ(codes, (QStringList{S("02"), S("03"), S("04")}));

    // Two answers for the two calls that may show messages. The last delete runs with messages off
    // and gets none.
    prompts.Answer(mrOk).Answer(mrOk);
    EXPECT_TRUE(FillMileageTable(mmZero, S("02"), true, true).Done);
    // Zeroing writes 0 and not null, and leaves the parent 01, its other child O'1 and the
    // separate 05 alone.
    EXPECT_EQ(Rows(), (QStringList{S("1:01:7"), S("2:02:0"), S("3:03:0"), S("4:04:0"), S("5:05:7"), S("6:O'1:7")}));
    EXPECT_EQ(Rows("200401", "HZ_PROB"),
              (QStringList{S("1:01:3"), S("2:02:0"), S("3:03:0"), S("4:04:0"), S("5:05:3"), S("6:O'1:3")}));
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::DoneZero));

    // Without its subordinates only the department itself.
    EXPECT_TRUE(FillMileageTable(mmDelete, S("01"), false, true).Done);
    // Of six rows just that of 01 is gone. Departments 02 and O'1 lie directly below it and keep
    // theirs because the third argument is false.
    EXPECT_EQ(Rows().size(), 5);
    EXPECT_TRUE(FillMileageTable(mmDelete, S("O'1"), true, false).Done);
    EXPECT_EQ(Rows(), (QStringList{S("2:02:0"), S("3:03:0"), S("4:04:0"), S("5:05:7")}));
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::DoneDelete));
}

TEST_P(OCMileageTest, AFillForOneDepartmentTakesOnlyItsCards)
{
    AddOtdel(S("01"), QString());
    AddOtdel(S("02"), S("01"));
    AddCard({1, "A1", "01", 1, "2003-05-01", 0, nullptr});
    AddCard({2, "A2", "02", 1, "2003-05-01", 0, nullptr});
    // Department 03 has no row in OTDEL, so it is below neither 01 nor 02, and its card must stay
    // out of both fills.
    AddCard({3, "A3", "03", 1, "2003-05-01", 0, nullptr});
    FillMileageTable(mmFill, S("02"), true, false);
    EXPECT_EQ(Rows(), QStringList{S("2:02:-")});
    // Department 02 lies below 01, so card 2 is filled a second time here. It must still end up
    // with a single row.
    FillMileageTable(mmFill, S("01"), true, false);
    EXPECT_EQ(Rows(), (QStringList{S("1:01:-"), S("2:02:-")}));
}

TEST_P(OCMileageTest, TheWalkEndsOnACycleOfParents)
{
    AddOtdel(S("10"), S("11"));
    AddOtdel(S("11"), S("10"));
    // The shortest cycle, a department that is its own parent. Each code has to be taken once,
    // since a walk that follows parents without remembering them would not end.
    AddOtdel(S("12"), S("12"));
    QStringList codes;
    for (const auto& b : DepartmentSubtreeCondition(S("10"), S("OTDEL")).Binds) codes << b.second;
    EXPECT_EQ(codes, (QStringList{S("10"), S("11")}));
    codes.clear();
    for (const auto& b : DepartmentSubtreeCondition(S("12"), S("OTDEL")).Binds) codes << b.second;
    EXPECT_EQ(codes, QStringList{S("12")});
}

TEST_P(OCMileageTest, AWalkThatCannotReadTheDepartmentsChangesNothing)
{
    AddRow(1, "200401", 1, "01");
    AddRow(2, "200401", 2, "02");
    // With the table gone the walk fails on its first read. The row of 01 must survive too,
    // although that code is known without reading: an incomplete subtree must not be zeroed or
    // deleted.
    Run(QStringLiteral("DROP TABLE OTDEL"));
    for (int mode : {mmZero, mmDelete}) {
        prompts.Answer(mrOk);
        const TOCMileageFillResult r = FillMileageTable(mode, S("01"), true, true);
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(Rows(), (QStringList{S("1:01:7"), S("2:02:7")}));
    }
    for (const QString& t : prompts.Texts()) {
        EXPECT_NE(t, M(OCMileageText::DoneZero));
        EXPECT_NE(t, M(OCMileageText::DoneDelete));
    }
    // One message for each of the two calls, and by the loop above neither of them reports
    // success.
    EXPECT_EQ(prompts.Texts().size(), 2);
}

// --- refusals ---

TEST_P(OCMileageTest, RefusalsChangeNothing)
{
    AddRow(1, "200401", 1, "01");
    // No cards for a fill.
    for (int i = 0; i < 6; ++i) prompts.Answer(mrOk);
    // The six queued answers match the six refused calls of this test: two without cards, one
    // without the figure fields and three without PERIOD.
    EXPECT_FALSE(FillMileageTable(mmFill, QString(), true, true).Done);
    EXPECT_TRUE(prompts.Texts().back().contains(M(OCMileageText::NoCards)));
    EXPECT_FALSE(FillMileageTable(mmSupplement, S("01"), false, true).Done);
    EXPECT_TRUE(prompts.Texts().back().contains(M(OCMileageText::NoCards)));
    // A fill drops the rows of cards that do not qualify, so with no cards at all it could empty
    // the period. The refusal has to come before that, and the row stays.
    EXPECT_EQ(Rows(), QStringList{S("1:01:7")});

    // A description without the figures: zeroing is refused before any statement.
    DropProbFields({"OB_PROB", "SD_PROB", "AV_TON", "HZ_PROB"});
    EXPECT_FALSE(FillMileageTable(mmZero, QString(), true, true).Done);
    EXPECT_TRUE(prompts.Texts().back().contains(M(OCMileageText::NoMileageFields)));
    // The columns are gone from the description alone, so Rows can still select OB_PROB and prove
    // that the figure is unchanged.
    EXPECT_EQ(Rows(), QStringList{S("1:01:7")});

    // Without PERIOD nothing runs.
    DropProbFields({"PERIOD"});
    // The earlier obstacles remain: there are no cards and the figures are still missing from the
    // description. That the message names PERIOD shows that this check comes before the others.
    for (int mode : {mmFill, mmZero, mmDelete}) {
        EXPECT_FALSE(FillMileageTable(mode, QString(), true, true).Done);
        EXPECT_TRUE(prompts.Texts().back().contains(M(OCMileageText::NoPeriodField)));
    }
    EXPECT_EQ(Rows(), QStringList{S("1:01:7")});
}

// --- one row of the form ---

TEST_P(OCMileageTest, ChangingTheSelectedRow)
{
    // The card's department 07 differs from the 01 of its row, which makes the rewrite visible.
    AddCard({1, "A1", "07", 1, "2003-05-01", 0, nullptr});
    AddRow(1, "200401", 1, "01");
    AddRow(2, "200401", 9, "01");  // its card is gone
    TXTable rows;
    rows.LoadTblAlias(S("OC_PROB"));
    rows.Open();
    const TTblInfo& desc = rows.TblInfo();

    // ChangeCardMileageRow works on the row the table stands on, so each scenario positions the
    // table first.
    ASSERT_TRUE(rows.Locate(S("COD"), Variant(9)));
    prompts.Answer(mrOk);
    ChangeCardMileageRow(rows, desc, mmFill);
    EXPECT_TRUE(prompts.Texts().back().contains(M(OCMileageText::CardNotFound)));
    EXPECT_EQ(Rows().size(), 2);

    // Rewritten from its card: the card's department now.
    ASSERT_TRUE(rows.Locate(S("COD"), Variant(1)));
    ChangeCardMileageRow(rows, desc, mmFill);
    // The department follows the card, 01 becomes 07, while the figure 7 is kept: filling a single
    // existing row does not clear its mileage.
    EXPECT_EQ(Rows(), (QStringList{S("1:07:7"), S("9:01:7")}));

    // The row was rewritten in the database, so the open table is read again before the next
    // search.
    rows.Refresh();
    ASSERT_TRUE(rows.Locate(S("COD"), Variant(9)));
    // Card 9 does not exist, yet zeroing and deleting its row must work. The card is needed just
    // for mmFill.
    ChangeCardMileageRow(rows, desc, mmZero);
    EXPECT_EQ(Rows("200401", "SD_PROB"), (QStringList{S("1:07:1"), S("9:01:0")}));
    // There is no new search here: the table has to stand on row 9 still after the zeroing, or the
    // wrong row would be deleted.
    ChangeCardMileageRow(rows, desc, mmDelete);
    EXPECT_EQ(Rows(), QStringList{S("1:07:7")});
}

TEST_P(OCMileageTest, AddingARowNeedsASelectedRowAndRunsTheNamedQueryForIt)
{
    // The table is opened while empty, so there is no row to select and the first call must be
    // refused with a message.
    TXTable rows;
    rows.LoadTblAlias(S("OC_PROB"));
    rows.Open();
    TTfCom com;
    com.Table = &rows;
    prompts.Answer(mrOk);
    AddMileageRow(com);
    EXPECT_EQ(prompts.Texts().back(), M(OCMileageText::SelectRow));
    EXPECT_TRUE(Rows().isEmpty());

    // The shipped query adds an empty row for the selected row's card.
    TempFolder folder;
    const QString store = folder.File(S("queries.dat"));
    ASSERT_TRUE(QFile::copy(S(":/default/QUERIES.TXT"), store + S(".TXT")));
    {
        // The inner scope and the Close end the work on the store before the query manager loads
        // it from the same path.
        TConfigBase base;
        ASSERT_TRUE(base.Create(store));
        base.SetSign(2, QStringLiteral("QR"));
        base.ImportText(store + S(".TXT"));
        base.Close();
    }
    // The query manager is shared, so its path is put back. No ASSERT stands between the change
    // and the restoring line, since a failing one would leave the test early with the temporary
    // path in place.
    const QString previous = QueryMan().Path;
    QueryMan().Path = store;
    QueryMan().Load();
    AddRow(1, "200401", 1, "01");
    // Brings the row just inserted into the open table, which then has a current row to take the
    // card from.
    rows.Refresh();
    AddMileageRow(com);
    QueryMan().Path = previous;
    QStringList added = Rows();
    // Both rows have the same code and department, so the query's ordering leaves their order
    // open. Sorting the texts puts "1:01:0" before "1:01:7" on each server.
    added.sort();
    EXPECT_EQ(added, (QStringList{S("1:01:0"), S("1:01:7")}));
    com.Table = nullptr;
}

// --- opening the form ---

class PeriodAnswer final : public TOCDialogs {
public:
    // Records the mode it was asked with and returns the prepared period at once, without a
    // window.
    QString InputPeriod(int t) override
    {
        tags << t;
        return answer;
    }
    // Empty until a test sets it, and an empty period counts as a cancelled question.
    QString answer;
    QList<int> tags;
};

TEST_P(OCMileageTest, InputAndViewOpenTheFormBuiltForThePeriod)
{
    // The form manager outlives the test, so its flag is remembered here and its list is cleared
    // at the end.
    TTfMan& tf = *GetTfMan();
    const bool listLoaded = tf.ListLoaded;
    tf.ListLoaded = true;
    tf.GetList().Add()->TfAlias = QStringLiteral("OC_PROB");
    QStringList opened;
    // Takes the place of the real opener and notes the alias with the view period at that moment,
    // for example "OC_PROB 200401". The lambda refers to a local list, so it must be replaced
    // again before the test ends.
    TTfFormOpener previous = SetTfFormOpener([&](QObject*, const QString& alias, bool, TTfCom*) {
        opened << alias + u' ' + period.ProbegViewPeriod;
    });
    PeriodAnswer dialogs;
    TOCDialogs* oldDialogs = SetOCDialogs(&dialogs);

    // An empty period asks; cancelled, nothing opens.
    AddCard({1, "A1", "01", 1, "2003-05-01", 0, nullptr});
    prompts.AnswerChoice(-1);
    InputMileage();
    // Uses ASSERT because the next line reads the first element, which must exist.
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].prompt, M(OCMileageText::NotEnteredHead) + period.PeriodText(1) + M(OCMileageText::NotEnteredTail));
    EXPECT_TRUE(opened.isEmpty());
    // Filling all departments, then the form.
    prompts.AnswerChoice(0);
    InputMileage();
    EXPECT_EQ(Rows(), QStringList{S("1:01:-")});
    // The form opens within the same call, after the fill, and for the current period.
    EXPECT_EQ(opened, QStringList{S("OC_PROB 200401")});
    // With rows it opens at once.
    InputMileage();
    // The count is still 2, so the third call found the row and asked nothing.
    EXPECT_EQ(prompts.choices.size(), 2u);
    EXPECT_EQ(opened.size(), 2);

    // Viewing asks the period in the mileage mode.
    ViewMileage();
    // The first view ran with an empty answer and must open nothing. This one names a period other
    // than the current one, which the form has to be built for.
    dialogs.answer = S("200305");
    ViewMileage();
    EXPECT_EQ(dialogs.tags, (QList<int>{1, 1}));
    EXPECT_EQ(opened.back(), S("OC_PROB 200305"));
    // Two openings come from input and one from viewing, so the cancelled view added none.
    EXPECT_EQ(opened.size(), 3);

    // The dialogs and the list captured by the opener are locals, so both hooks are taken back
    // before they go out of scope.
    SetOCDialogs(oldDialogs);
    SetTfFormOpener(std::move(previous));
    tf.GetList().Clear();
    tf.ListLoaded = listLoaded;
}

// Runs each test of the fixture once per server, with the driver's name in the test name, so a
// failure shows which server it belongs to.
INSTANTIATE_TEST_SUITE_P(Drivers, OCMileageTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
