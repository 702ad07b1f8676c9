// The amortisation engine: initialisation and its refusals, the group list, wear from the
// amortisation rows, carrying a period into the card totals and back, and the split over
// cost accounts.

#include "fixedassets/oc_am_calc.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace {

using namespace octest;

// The values follow the order of kTotals, with DBBOD at the end. A carry takes the row's opening
// 100 plus its wear of 1 or its month's 10, giving 101 and 110, and the tax values at the end, 7.
// The 50 the card held before does not enter. DBBOD becomes the last day of the carried month.
const char kCarried[] = "101 110 101 110 110 110 7 7 7 7 7 7 7 31.01.2004";
// Undo returns to the row's opening values, 100 and 5, not to the card's earlier 50. N_AM has no
// start value in the row and becomes 0, and DBBOD moves to the last day of the month before.
const char kUndone[] = "100 100 100 100 100 100 5 5 5 5 5 5 0 31.12.2003";
const char kUntouched[] = "50 50 50 50 50 50 50 50 50 50 50 50 50 -";

TEST_P(OCAmCalcTest, InitResolvesTheTablesAndRefusesWhatIsMissing)
{
    DescribeAll();
    EXPECT_TRUE(engine.Init());
    // The name may come back quoted and in another case depending on the driver, so quotes and
    // case are levelled before the comparison.
    EXPECT_EQ(engine.Name(engine.AmortInfo, QStringLiteral("MAINFLAG")).remove(QLatin1Char('"')).toUpper(),
              QStringLiteral("MAINFLAG"));
    EXPECT_EQ(TOCAmCalc::NomToAmortMap().size(), 35u);
    // The entry is addressed by its index, so this also fixes the order of the pairs: a pair put
    // in before it breaks the check even if the size is corrected.
    EXPECT_EQ(TOCAmCalc::NomToAmortMap()[16], std::make_pair(QStringLiteral("CTOIM"), QStringLiteral("C_CTOIM")));
    EXPECT_EQ(TOCAmCalc::SplitMap().size(), 12u);
    EXPECT_EQ(TOCAmCalc::RowCarryMap().size(), 8u);
    EXPECT_EQ(TOCAmCalc::SplitRowMap().size(), 4u);
    EXPECT_EQ(TaxSrocPIMin, 12);
    EXPECT_EQ(TaxNPSS, 20);
    EXPECT_DOUBLE_EQ(TaxNPervMin, 10000.0);
    EXPECT_TRUE(prompts.shown().empty());

}

TEST_P(OCAmCalcTest, InitShowsAMissingFieldAndGoesOn)
{
    DescribeAll(true, QStringLiteral("TRAMIN"), false);
    // The answer has to be waiting before Init runs, because the message is shown from inside it.
    // Init reports the missing field by name and returns false instead of throwing, and the engine
    // stays uninitialised.
    prompts.Answer(mrOk, QStringLiteral("Ошибка при инициализации компонента.\n"));
    EXPECT_FALSE(engine.Init());
    EXPECT_FALSE(engine.Initialized());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("PROCENT")));
}

TEST_P(OCAmCalcTest, InitRefusesCardTablesOnTwoDatabases)
{
    // The second database is opened on the same installation path under another name, and Init
    // refuses because the card table is described on it. The message names the table together with
    // its database.
    auto other = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("OTHERDB"));
    other->Open();
    DescribeAll(true, QStringLiteral("OTHERDB"));
    prompts.Answer(mrOk, QStringLiteral("Таблицы амортизации должны находиться в одной базе данных: "));
    EXPECT_FALSE(engine.Init());
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("OC_NOM (OTHERDB)")));
}

TEST_P(OCAmCalcTest, GroupListAnswersByCodeAndName)
{
    DescribeAll();
    {
        // The list is made before any group exists. A lookup in it answers -1, the same as for an
        // unknown group, and shows no message.
        TOC_AmGroupList empty;
        EXPECT_EQ(empty.Count(), 0);
        EXPECT_EQ(empty.GetParam(1, QStringLiteral("FCOD")), -1);
        EXPECT_TRUE(prompts.shown().empty());
    }
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FNEWDIV, FAFTERC, FAMSTART, FAMEND, FAMKAP, TEMPTABLE_FORM) "
                       "VALUES (7, 1, 3, 2, 1, 0, 5, 'OC_NAKT')"));
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'SAM*2')"));
    TOC_AmGroupList list;
    struct Case {
        int group;
        const char* name;
        int expected;
    };
    // The value -1 stands for an unknown name or group, so it differs from a flag that is present
    // and false, which gives 0. Counted parameters such as FNEWDIV keep their number, while FAMKAP
    // turns a stored 5 into 1.
    const Case cases[] = {
        {7, "FAMSTART", 1}, {7, "FAMEND", 0}, {7, "FAMKAP", 1},  // any value but 0 is true
        {7, "FNEWDIV", 3},  {7, "FAFTERC", 2}, {7, "FCOD", 7},  {7, "FSUBCOD", 1},
        {7, "OTHER", -1},   {8, "FCOD", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(list.GetParam(c.group, QString::fromLatin1(c.name)), c.expected) << c.name;
    EXPECT_EQ(list.GetTempTableForm(7), QStringLiteral("OC_NAKT"));
    EXPECT_EQ(list.GetTempTableForm(8), QString());
    EXPECT_EQ(list.GetFormula(4), QStringLiteral("SAM*2"));
    EXPECT_EQ(list.GetFormula(5), QString());
    ASSERT_NE(list.FindGroup(7), nullptr);
    EXPECT_EQ(list.FindGroup(9), nullptr);

    // A description without FAMKAP leaves it false, whatever the table holds.
    TTblInfo groups;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_GROUP"), groups);
    // The loop runs from the end so that a deletion does not shift fields still to be visited. The
    // changed description is then saved, and a newly made list must follow it: FAMKAP reads 0
    // although the table still holds 5.
    for (int i = groups.Fields.Count() - 1; i >= 0; --i)
        if (groups.Fields.GetItem(i)->Alias == u"FAMKAP") groups.Fields.Delete(i);
    SaveDescribed(groups, false);
    EXPECT_EQ(TOC_AmGroupList().GetParam(7, QStringLiteral("FAMKAP")), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCAmCalcTest, CarryingTwiceChangesTheCardOnceAndUndoRestoresIt)
{
    DescribeAll();
    ASSERT_TRUE(engine.Init());
    AddCard(1, 50);
    AddCard(2, 50);
    AddCard(3, 50);
    AddRow(1, "200401");
    AddRow(1, "200401", 1);  // a department row of the same card
    AddRow(2, "200401");
    AddRow(3, "200402");     // another period
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200401"), 0));
    // A card number of 0 takes all the cards of the period. The second call finds the rows marked
    // and must leave the cards as the first one left them.
    engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
    engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
    EXPECT_EQ(Card(1), QString::fromLatin1(kCarried));
    EXPECT_EQ(Card(2), QString::fromLatin1(kCarried));
    EXPECT_EQ(Card(3), QString::fromLatin1(kUntouched));
    // Three rows are marked for two cards: the main and department rows of card 1 and the main row
    // of card 2. The row of February stays unmarked, so card 3 keeps its 50s.
    EXPECT_EQ(Marked("200401"), 3);
    EXPECT_TRUE(engine.HasTransfer(QStringLiteral("200401"), 0));
    EXPECT_TRUE(engine.HasTransfer(QStringLiteral("200401"), 2));
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200401"), 3));
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200402"), 0));

    // Undo clears the marks along with the totals, department row included. After it HasTransfer
    // is false again and the period can be carried anew.
    engine.TransferPeriod(QStringLiteral("200401"), tmUndo, 0);
    EXPECT_EQ(Card(1), QString::fromLatin1(kUndone));
    EXPECT_EQ(Card(2), QString::fromLatin1(kUndone));
    EXPECT_EQ(Marked("200401"), 0);
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200401"), 0));
    // A card without a row of the period changes nothing.
    engine.TransferToCards(QStringLiteral("200401"), 3, tmCarry);
    EXPECT_EQ(Card(3), QString::fromLatin1(kUntouched));
}

TEST_P(OCAmCalcTest, HasTransferLooksForAnyMarkedCard)
{
    DescribeAll();
    ASSERT_TRUE(engine.Init());
    AddCard(1, 50);
    AddCard(2, 50);
    // Card 1 is marked with an explicit 0 and card 2 with 1. Asked about card 0, meaning any card,
    // the engine must look past the first row and find card 2, while a question about card 1 alone
    // gives false.
    AddRow(1, "200401", 0, "0");
    AddRow(2, "200401", 0, "1");
    AddRow(1, "200402", 1, "1");  // a marked department row alone does not count
    EXPECT_TRUE(engine.HasTransfer(QStringLiteral("200401"), 0));
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200401"), 1));
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200402"), 0));
}

TEST_P(OCAmCalcTest, AFailureBetweenUpdateAndMarkLeavesNeither)
{
    DescribeAll();
    ASSERT_TRUE(engine.Init());
    for (int c = 1; c <= 3; ++c) {
        AddCard(c, 50);
        AddRow(c, "200401");
    }
    // The hook runs after the card's totals are updated and before its rows are marked, the point
    // where the two could part. Each card is its own transaction: card 1 is complete, card 2 is
    // rolled back whole, and card 3 is not reached.
    engine.BetweenUpdateAndMark = [](int card) {
        if (card == 2) throw Exception(QStringLiteral("сбой"));
    };
    EXPECT_THROW(engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0), Exception);
    EXPECT_EQ(Card(1), QString::fromLatin1(kCarried));    // done before the failure: stays done
    EXPECT_EQ(Card(2), QString::fromLatin1(kUntouched));  // neither update nor mark
    EXPECT_EQ(Card(3), QString::fromLatin1(kUntouched));
    EXPECT_EQ(Marked("200401"), 1);
    // With the hook removed the same call finishes the period. The mark left on card 1 tells the
    // engine to pass it over, so a broken run is resumed by simply repeating it.
    engine.BetweenUpdateAndMark = nullptr;
    engine.TransferPeriod(QStringLiteral("200401"), tmCarry, 0);
    EXPECT_EQ(Card(2), QString::fromLatin1(kCarried));
    EXPECT_EQ(Card(1), QString::fromLatin1(kCarried));  // not carried a second time
}

TEST_P(OCAmCalcTest, TheCommandsWorkOnTheCurrentPeriod)
{
    DescribeAll();
    ASSERT_TRUE(engine.Init());
    period.CurPeriod = QStringLiteral("200401");
    AddCard(1, 50);
    AddRow(1, "200401");
    // The refusal is caught by hand because its text is checked as well as its type. The FAIL line
    // is reached only if no exception came.
    try {
        UndoAmortToCards();
        FAIL() << "an uncarried period was undone";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Расчет в текущий периоде амортизации не был разанесен по карточкам"));
    }
    // The commands take no arguments: they act on the installed engine and on CurPeriod, so both
    // must be set before the call. Undo is accepted now only because this carry has marked the
    // rows.
    CarryAmortToCards();
    EXPECT_EQ(Card(1), QString::fromLatin1(kCarried));
    EXPECT_TRUE(prompts.wait.captions.contains(QStringLiteral("Происходит перенос амортизации")));
    UndoAmortToCards();
    EXPECT_EQ(Card(1), QString::fromLatin1(kUndone));
    EXPECT_TRUE(prompts.wait.captions.contains(QStringLiteral("Происходит отмена переноса амортизации")));
}

TEST_P(OCAmCalcTest, WithoutOnCardNothingIsCarried)
{
    DescribeAll(false);
    // AddRow would otherwise name a column that this table does not have. Init accepts the table
    // without ON_CARD, but with no place for the mark neither command can tell what was carried,
    // so both throw and the card keeps its values.
    onCardDescribed = false;
    ASSERT_TRUE(engine.Init());
    period.CurPeriod = QStringLiteral("200401");
    AddCard(1, 50);
    AddRow(1, "200401");
    EXPECT_FALSE(engine.HasTransfer(QStringLiteral("200401"), 0));
    EXPECT_THROW(UndoAmortToCards(), Exception);
    EXPECT_THROW(CarryAmortToCards(), Exception);
    EXPECT_EQ(Card(1), QString::fromLatin1(kUntouched));
}

TEST_P(OCAmCalcTest, WearComesFromTheMainRow)
{
    DescribeAll();
    ASSERT_TRUE(engine.Init());
    AddRow(1, "200311");
    AddRow(1, "200312");
    // This update comes before the department row is added, so that row keeps its 100. A result of
    // 101 instead of 201 would then show that the wrong row of December was read.
    Run(QStringLiteral("UPDATE OC_AMORT SET S_IZNOC = 200 WHERE PERIOD = '200312'"));
    AddRow(1, "200312", 1);
    AddRow(2, "200312");
    Run(QStringLiteral("UPDATE OC_AMORT SET S_IZNOC = 0, E_IZNOC = 0, S_IZNOV = 0, E_IZNOV = 0 WHERE COD = 2"));
    double rub = -1, cur = -1;
    // Calculated but not closed: not read.
    EXPECT_FALSE(engine.CardWearInPeriod(rub, cur, QStringLiteral("200312"), 1));
    EXPECT_EQ(rub, -1);
    TOCPeriodEntry e;
    e.Period = QStringLiteral("200312");
    // The entry owns its information record, and Closed is what lets CardWearInPeriod read the
    // row. Wear is the opening amount plus the month's: 200 + 1 in roubles and 100 + 1 in
    // currency.
    e.Info = std::make_unique<TWrkClPer>();
    e.Info->Closed = true;
    period.Periods.push_back(std::move(e));
    EXPECT_TRUE(engine.CardWearInPeriod(rub, cur, QStringLiteral("200312"), 1));
    EXPECT_DOUBLE_EQ(rub, 201);
    EXPECT_DOUBLE_EQ(cur, 101);
    // Card 2 has a row, but its wear is zero in both currencies. The result is false as if there
    // were no row, yet the arguments are now set to 0, unlike after the refusal above.
    EXPECT_FALSE(engine.CardWearInPeriod(rub, cur, QStringLiteral("200312"), 2));
    EXPECT_DOUBLE_EQ(rub, 0);
    // Up to a period: the latest main row at or before it.
    EXPECT_TRUE(engine.CardWearByPeriods(rub, cur, QStringLiteral("200401"), 1));
    EXPECT_DOUBLE_EQ(rub, 201);
    EXPECT_TRUE(engine.CardWearByPeriods(rub, cur, QStringLiteral("200311"), 1));
    EXPECT_DOUBLE_EQ(rub, 101);
    EXPECT_FALSE(engine.CardWearByPeriods(rub, cur, QStringLiteral("200310"), 1));
}

TEST_P(OCAmCalcTest, DepartmentListIsMadeAndFreedSafely)
{
    // Clearing with true removes the list itself and does nothing when there is none. Clearing
    // with false empties it and keeps it, so a null list and an empty one are different states.
    engine.ClearOtdelList(true);
    EXPECT_EQ(engine.OtdelList(), nullptr);
    engine.CreateOtdelList();
    engine.AddOtdelShare(QStringLiteral("10"), 0.25);
    engine.AddOtdelShare(QStringLiteral("20"), 0.5);
    // A department that is already in the list gets the share added to its entry and keeps its
    // place: 0.25 + 0.25 gives 0.5 for "10", still in front. The order matters because the first
    // entry later supplies the main row's department.
    engine.AddOtdelShare(QStringLiteral("10"), 0.25);
    ASSERT_EQ(engine.OtdelList()->size(), 2u);
    EXPECT_EQ(engine.OtdelList()->front().first, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(engine.OtdelList()->front().second->Share, 0.5);
    engine.ClearOtdelList(false);
    ASSERT_NE(engine.OtdelList(), nullptr);
    EXPECT_TRUE(engine.OtdelList()->empty());
    engine.ClearOtdelList(true);
    engine.ClearOtdelList(true);
    EXPECT_EQ(engine.OtdelList(), nullptr);
}

// A movement of card 1; the values before are 100 and after 100 + rise.
struct Move {
    const char* date;  // yyyy-MM-dd
    const char* type;
    const char* change;
    const char* otdOld;
    const char* otdel;
    double rise = 0;
    int cons = 0;
    // Orders movements of one day, where the date alone cannot; the higher number is the later
    // movement.
    int id = 0;
};

class OCMovesTest : public OCAmCalcTest {
protected:
    void SetUp() override
    {
        OCAmCalcTest::SetUp();
        DescribeAll();
        ASSERT_TRUE(engine.Init());
        // The month's length is the divisor of the department shares, so changing this period
        // changes the expected fractions.
        period.CurPeriod = QStringLiteral("200404");  // 30 days
        engine.GroupList = std::make_unique<TOC_AmGroupList>();
        AddCard(1, 50);
        // The card starts in department D0 and group 7. There is no such group in OC_GROUP yet, so
        // a test that needs a group rule inserts it and makes the list again.
        Run(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'D0', SUBCOD = 7, CONS = 0, IZNOC = 3, IZNOV = 4"));
    }
    void AddMove(const Move& m)
    {
        // Dates and texts go in as typed parameters, so no date format or text literal depends on
        // the driver. One parameter, :e, fills all the values after the movement, and MOL is built
        // from the department, so D1 gives M_D1. The group changes from 7 to 8 with every
        // movement.
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate::fromString(QString::fromLatin1(m.date), u"yyyy-MM-dd"));
        p.CreateParam(ftString, QStringLiteral("t"), ptInput).SetAsString(QString::fromUtf8(m.type));
        p.CreateParam(ftString, QStringLiteral("c"), ptInput).SetAsString(QString::fromUtf8(m.change));
        p.CreateParam(ftString, QStringLiteral("o"), ptInput).SetAsString(QString::fromLatin1(m.otdOld));
        p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(QString::fromLatin1(m.otdel));
        p.CreateParam(ftFloat, QStringLiteral("e"), ptInput).SetAsFloat(100 + m.rise);
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_DATE, OPER_TYPE, C_CHANGE, OTD_OLD, OTDEL, CONS, "
                                   "CTOIM, CTOIV, S_IZNOC, S_IZNOV, E_CTOIM, E_CTOIV, E_IZNOC, E_IZNOV, E_CTOIM_N, "
                                   "MOL, MOL_OLD, SUBCOD, SUBCOD_OLD) VALUES (1, %1, :d, :t, :c, :o, :n, %2, 100, 100, "
                                   "100, 100, :e, :e, :e, :e, :e, 'M_' || :n, 'M_' || :o, 8, 7)")
                        .arg(m.id)
                        .arg(m.cons),
                    &p);
    }
    // The new row of the period for card 1, in insert state.
    void NewRow(TTable& row)
    {
        row.DatabaseName = QStringLiteral("TRAMIN");
        row.TableName = QStringLiteral("OC_AMORT");
        row.Open();
        // The row stays unposted, so the caller can read what the engine set and then cancel it
        // without a trace in the table. Department D0 and wear 50 are the card's own values, which
        // lets a test see whether a movement replaced them.
        row.Insert();
        row.FieldByName(QStringLiteral("PERIOD")).SetAsString(QStringLiteral("200404"));
        row.FieldByName(QStringLiteral("COD")).SetAsInteger(1);
        row.FieldByName(QStringLiteral("OTDEL")).SetAsString(QStringLiteral("D0"));
        row.FieldByName(QStringLiteral("S_IZNOC")).SetAsFloat(50);
    }
    void OpenCard(TTable& card)
    {
        card.DatabaseName = QStringLiteral("TRAMIN");
        card.TableName = QStringLiteral("OC_NOM");
        card.Open();
        // The engine writes into the card's fields, which needs edit state. The callers cancel, so
        // the next case starts from the stored card.
        card.Edit();
    }
    static QString Text(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsString().trimmed(); }
    static double Num(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsFloat(); }
};

TEST_P(OCMovesTest, TheMonthsMovementsSetTheRow)
{
    struct Case {
        std::vector<Move> moves;
        const char* otdel;
        double iznoc;
        bool amortised;
    };
    // A movement of type ТМЕС puts its values after into the row, so a rise of 5 gives 105. A
    // receipt alone switches the month's amortisation off. When a transfer follows in the same
    // month, the later movement decides, and the month is amortised.
    const Case cases[] = {
        {{}, "D0", 50, true},                                                        // no movements: the card's values
        {{{"2004-04-05", "ПОСТ", "ТМЕС", "", "D1", 5}}, "D1", 105, false},           // received in the month
        {{{"2004-04-05", "ПОСТ", "ТМЕС", "", "D1", 5}, {"2004-04-20", "ПЕРЕМ", "ТМЕС", "D1", "D2", 7}}, "D2", 107, true},
        {{{"2004-04-05", "ПЕРЕМ", "СМЕС", "D0", "D1", 9}}, "D0", 50, true},          // counts from the next month only
    };
    for (const Case& c : cases) {
        Run(QStringLiteral("DELETE FROM OC_MOVE"));
        for (const Move& m : c.moves) AddMove(m);
        TTable row, card;
        NewRow(row);
        OpenCard(card);
        // One engine serves all the cases, so the flag is set again each time; otherwise the
        // receipt case would leave it false for the next.
        engine.AmortiseMonth = true;
        engine.ApplyMovesToRow(row, card);
        EXPECT_EQ(Text(row, "OTDEL"), QString::fromLatin1(c.otdel)) << c.moves.size();
        EXPECT_DOUBLE_EQ(Num(row, "S_IZNOC"), c.iznoc) << c.moves.size();
        EXPECT_EQ(engine.AmortiseMonth, c.amortised) << c.moves.size();
        EXPECT_EQ(engine.OtdelList(), nullptr);  // FNEWDIV is not 3
        row.Cancel();
        card.Cancel();
    }
}

TEST_P(OCMovesTest, ATransferDividesTheMonthAmongDepartments)
{
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FNEWDIV) VALUES (7, 7, 3)"));
    // The list is made again after the insert so that it holds the new group. FNEWDIV 3 in the
    // card's group is what asks for the division.
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    AddMove({"2004-04-10", "ПЕРЕМ", "ТМЕС", "D0", "D1", 0});
    TTable row, card;
    NewRow(row);
    OpenCard(card);
    engine.ApplyMovesToRow(row, card);
    ASSERT_NE(engine.OtdelList(), nullptr);
    ASSERT_EQ(engine.OtdelList()->size(), 2u);
    EXPECT_EQ((*engine.OtdelList())[0].first, QStringLiteral("D0"));  // the days before belong to the old one
    // The day of the transfer still belongs to the old department: the 1st to the 10th makes 10 of
    // 30 days, and the remaining 20 go to D1. The two shares add up to the whole month.
    EXPECT_NEAR((*engine.OtdelList())[0].second->Share, 10.0 / 30, 1e-12);
    EXPECT_EQ((*engine.OtdelList())[1].first, QStringLiteral("D1"));
    EXPECT_NEAR((*engine.OtdelList())[1].second->Share, 20.0 / 30, 1e-12);
    EXPECT_EQ(Text(row, "OTDEL"), QStringLiteral("D0"));  // the main row shows the first entry
    row.Cancel();
}

TEST_P(OCMovesTest, AnEarlierMovementTakesTheStartWearFromThePreviousRow)
{
    // This movement is from an earlier month, so it sets the department but its wear is not the
    // last word: a month's row closer to the current period comes before it.
    AddMove({"2003-05-10", "ПЕРЕМ", "ТМЕС", "D0", "D1", 1});
    AddRow(1, "200403");  // S_IZNOC 100 + E_IZNOC 1
    TTable row, card;
    NewRow(row);
    OpenCard(card);
    engine.ApplyMovesToRow(row, card);
    EXPECT_EQ(Text(row, "OTDEL"), QStringLiteral("D1"));
    EXPECT_DOUBLE_EQ(Num(row, "S_IZNOC"), 101);
    EXPECT_DOUBLE_EQ(Num(row, "C_IZNOC"), 101);
    row.Cancel();
    // Without the previous period's row the movement's values stay.
    Run(QStringLiteral("UPDATE OC_AMORT SET PERIOD = '200402'"));
    TTable row2, card2;
    NewRow(row2);
    OpenCard(card2);
    engine.ApplyMovesToRow(row2, card2);
    EXPECT_DOUBLE_EQ(Num(row2, "S_IZNOC"), 101);  // the movement's E_IZNOC
    row2.Cancel();
}

TEST_P(OCMovesTest, TheStartWearOfAnEarlierMovementNeedsTheCardsOwnRowOfTheMonthBefore)
{
    // The movement's own wear is 105; the card's row of the month before gives 101.
    AddMove({"2004-02-10", "ПЕРЕМ", "ТМЕС", "D0", "D1", 5});
    struct Case {
        std::vector<std::pair<int, const char*>> rows;
        double iznoc;
    };
    const Case cases[] = {
        {{}, 105},                                                            // no earlier row at all
        {{{1, "200401"}, {1, "200402"}, {1, "200403"}, {2, "200403"}}, 101},  // a history up to the month before
        {{{1, "200401"}, {2, "200403"}}, 105},  // the card's last row is older, another card has the month before
        {{{1, "200402"}, {1, "200403"}, {1, "200405"}}, 101},  // a row after the month is no earlier row
        {{{2, "200402"}, {1, "200403"}}, 101},
    };
    for (const Case& c : cases) {
        Run(QStringLiteral("DELETE FROM OC_AMORT"));
        for (const auto& [cod, per] : c.rows) AddRow(cod, per);
        // AmFirst is a global setting, and the start wear must not depend on it, so each history
        // is tried with both values. It is set back to 0 after the loop because later tests in the
        // process share it.
        for (int amFirst : {0, 1}) {
            AmFirst = amFirst;
            TTable row, card;
            NewRow(row);
            OpenCard(card);
            engine.ApplyMovesToRow(row, card);
            EXPECT_DOUBLE_EQ(Num(row, "S_IZNOC"), c.iznoc) << c.rows.size() << " rows, AmFirst " << amFirst;
            row.Cancel();
            card.Cancel();
        }
    }
    AmFirst = 0;
}

// A movement of the month before: that month's row holds the wear after it and the month's
// amortisation (100 + 1), so the month's amortisation is not lost at the change of period; one
// that counts from the next month only adds its change on top. The card after the close of
// that month and the new month's start wear agree.
TEST_P(OCMovesTest, AMovementOfTheMonthBeforeKeepsThatMonthsAmortisation)
{
    struct Case {
        const char* change;
        double iznoc;
    };
    // March's row gives 100 + 1 = 101. With ТМЕС the movement's change is already inside that
    // amount, while with СМЕС its 5 come on top, giving 106.
    const Case cases[] = {{"ТМЕС", 101}, {"СМЕС", 106}};
    for (const Case& c : cases) {
        for (int amFirst : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.change << ", AmFirst " << amFirst);
            Run(QStringLiteral("DELETE FROM OC_MOVE"));
            Run(QStringLiteral("DELETE FROM OC_AMORT"));
            AddMove({"2004-03-10", "ПЕРЕМ", c.change, "D0", "D1", 5});
            AddRow(1, "200403");
            // AddRow leaves the C_ fields NULL, and the closing of the card starts from C_IZNOC,
            // so the opening wear is copied there first.
            Run(QStringLiteral("UPDATE OC_AMORT SET C_IZNOC = S_IZNOC, C_IZNOV = S_IZNOV"));
            AmFirst = amFirst;

            // The card is closed as of March and the new row is then made as of April. The engine
            // goes by CurPeriod to tell a movement of this month from one of the month before, so
            // it has to change between the two calls.
            period.CurPeriod = QStringLiteral("200403");
            TTable march, closed;
            march.DatabaseName = QStringLiteral("TRAMIN");
            march.TableName = QStringLiteral("OC_AMORT");
            march.Open();
            OpenCard(closed);
            engine.ApplyMovesToCard(false, closed, march);
            EXPECT_DOUBLE_EQ(Num(closed, "S_IZNOC"), c.iznoc);
            closed.Cancel();

            period.CurPeriod = QStringLiteral("200404");
            TTable row, card;
            NewRow(row);
            OpenCard(card);
            engine.ApplyMovesToRow(row, card);
            // The new row must start from the same wear that the closed card would hold. The
            // opening value is also kept in C_IZNOC, from which the row's own closing will start.
            EXPECT_DOUBLE_EQ(Num(row, "S_IZNOC"), c.iznoc);
            EXPECT_DOUBLE_EQ(Num(row, "C_IZNOC"), c.iznoc);
            row.Cancel();
            card.Cancel();
        }
    }
    AmFirst = 0;
}

TEST_P(OCMovesTest, TheCardsStartValuesFollowItsMovements)
{
    AddMove({"2004-04-05", "ПЕРЕМ", "ТМЕС", "D0", "D1", 100});
    AddMove({"2004-04-15", "ПЕРЕМ", "ТМЕС", "D1", "D2", 50});
    TTable row;
    NewRow(row);
    row.FieldByName(QStringLiteral("C_IZNOC")).SetAsFloat(1000);
    row.FieldByName(QStringLiteral("E_IZNOC")).SetAsFloat(20);
    TTable card;
    OpenCard(card);
    // With true the card gets its values at the start of the month: the changes of both movements
    // are taken off the row's 1000, so 1000 - 100 - 50 = 850. The row's wear of 20 does not enter.
    // The cost is that of the latest movement, 100 + 50, and the result is that movement's date.
    const TMDate changed = engine.ApplyMovesToCard(true, card, row);
    EXPECT_DOUBLE_EQ(Num(card, "S_IZNOC"), 850);
    EXPECT_EQ(changed.Day(), 15);
    EXPECT_DOUBLE_EQ(Num(card, "CTOIM"), 150);
    card.Cancel();

    Run(QStringLiteral("DELETE FROM OC_MOVE"));
    AddMove({"2004-04-05", "ПЕРЕМ", "СМЕС", "D0", "D1", 5});
    TTable card2;
    OpenCard(card2);
    // With false the card gets its values at the close: 1000 plus the month's wear of 20 plus the
    // 5 of the movement that counts from the next month, 1025. The same unposted row serves both
    // halves and is cancelled only at the end.
    engine.ApplyMovesToCard(false, card2, row);
    EXPECT_DOUBLE_EQ(Num(card2, "S_IZNOC"), 1025);
    card2.Cancel();
    row.Cancel();
}

TEST_P(OCMovesTest, StateAtDateTakesTheLatestMovement)
{
    struct Case {
        std::vector<Move> moves;
        const char* otdel;
        const char* mol;
    };
    // The state is that at the end of the current period, 30 April, so a movement of 1 May is left
    // out. A retirement is the one case that shows the old department and the old MOL, since after
    // it the card belongs to none. With no movement the card's own fields stay, and its MOL is
    // empty.
    const Case cases[] = {
        {{}, "D0", ""},
        {{{"2004-04-10", "ВЫБ", "ТМЕС", "D5", "D6", 0, 0, 1}}, "D5", "M_D5"},  // retired: the values before
        {{{"2004-04-10", "ПЕРЕМ", "ТМЕС", "D0", "D1", 0, 0, 2}, {"2004-04-10", "ПЕРЕМ", "ТМЕС", "D1", "D2", 0, 0, 3}},
         "D2", "M_D2"},  // the same day: the higher ID
        {{{"2004-05-01", "ПЕРЕМ", "ТМЕС", "D0", "D9", 0, 0, 4}}, "D0", ""},  // after the period
    };
    for (const Case& c : cases) {
        Run(QStringLiteral("DELETE FROM OC_MOVE"));
        for (const Move& m : c.moves) AddMove(m);
        TTable card;
        OpenCard(card);
        engine.StateAtDate(card);
        EXPECT_EQ(Text(card, "OTDEL"), QString::fromLatin1(c.otdel)) << c.moves.size();
        EXPECT_EQ(Text(card, "MOL"), QString::fromLatin1(c.mol)) << c.moves.size();
        card.Cancel();
    }
}

TEST_P(OCMovesTest, GroupConditionListsTheSubgroupsAndStopsACycle)
{
    // Each pair is a group and its parent. Group 5 is its own parent, 7 and 9 hang below it in a
    // chain, and 11 and 12 are each other's parent, so a walk that did not remember visited groups
    // would never end.
    for (const auto& [cod, parent] : std::vector<std::pair<int, int>>{{5, 5}, {7, 5}, {9, 7}, {11, 12}, {12, 11}})
        Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD) VALUES (%1, %2)").arg(cod).arg(parent));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    struct Case {
        int group;
        const char* expected;
    };
    // The condition starts with the group asked for and goes down, never up: 7 brings in 9 but not
    // 5. A group that the table does not have still gives a condition on itself.
    const Case cases[] = {
        {5, "SUBCOD=5 OR SUBCOD=7 OR SUBCOD=9"}, {7, "SUBCOD=7 OR SUBCOD=9"}, {9, "SUBCOD=9"},
        {11, "SUBCOD=11 OR SUBCOD=12"},  // a cycle of parents ends
        {40, "SUBCOD=40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.GroupCondition(c.group, QStringLiteral("SUBCOD")), QString::fromLatin1(c.expected)) << c.group;
}

TEST_P(OCMovesTest, AccountSplitCutsPercentagesToWhatIsLeft)
{
    Run(QStringLiteral("UPDATE OC_NOM SET CH_ZT = '20', SHPZ = 'S0'"));
    for (const char* values : {"0, 50, '99', 'X'", "1, 60, '25', 'S1'", "1, 70, '26', 'S2'", "2, 10, '27', 'S3'"})
        Run(QStringLiteral("INSERT INTO OC_DOP_CH (COD, PROCENT, CH_ZT, SHPZ) VALUES (%1)").arg(QString::fromLatin1(values)));
    TQuery dop;
    dop.DatabaseName = QStringLiteral("TRAMIN");
    // The order by COD is required: the loader reads forward, skips rows of lower cards and stops
    // at the first row of a higher one. That lets one open query serve a whole run over cards in
    // the same order.
    dop.SQL << QStringLiteral("SELECT * FROM OC_DOP_CH ORDER BY COD");
    dop.Open();
    TTable card;
    OpenCard(card);
    auto split = engine.LoadAccountSplit(card, dop);
    EXPECT_EQ(split->Accounts, (QStringList{"20", "25", "26"}));
    EXPECT_EQ(split->AccountShpz, (QStringList{"S0", "S1", "S2"}));
    // The card's own account comes first with 0. The second row asks for 70, but 60 is already
    // given out, so it gets the remaining 40, and the sum never passes 100.
    EXPECT_EQ(split->Percents, (QStringList{"0", "60", "40"}));
    EXPECT_EQ(Num(dop, "COD"), 2);  // left on the next card's rows
    card.Cancel();

    Run(QStringLiteral("UPDATE OC_DOP_CH SET PROCENT = -5 WHERE COD = 1 AND CH_ZT = '26'"));
    // The query is reopened to see the changed percentage and to return to its start, since the
    // first load left it on card 2.
    dop.Close();
    dop.Open();
    TTable card2;
    OpenCard(card2);
    try {
        engine.LoadAccountSplit(card2, dop);
        FAIL() << "a negative percentage was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Отрицательный процент счета затрат у карточки 1"));
    }
    card2.Cancel();
}

TEST_P(OCMovesTest, MileageSplitSumsTheRows)
{
    Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT) VALUES (1, 100, '20')"));
    Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT) VALUES (1, 50, '25')"));
    TQuery prob;
    prob.DatabaseName = QStringLiteral("TRAMIN");
    // The descending order fixes which row is second. The total of 150 is the base on which each
    // row's part is later measured.
    prob.SQL << QStringLiteral("SELECT * FROM OC_PROB ORDER BY OB_PROB DESC");
    prob.Open();
    TOC_DopChInfo split;
    engine.LoadMileageSplit(prob, split);
    EXPECT_EQ(split.SplitMode, 1);
    EXPECT_DOUBLE_EQ(split.TotalMileage, 150);
    ASSERT_EQ(split.MileageRows.size(), 2u);
    EXPECT_EQ(split.MileageRows[1].Account, QStringLiteral("25"));
}

TEST_P(OCMovesTest, SplitRowsOfTheCardAndPeriodGoTheMainRowStays)
{
    // Only the last two conditions differ between these rows: card, period or MAINFLAG 0 must each
    // be enough to keep a row. Five rows go in, and the two with flags 1 and 2 of card 1 in April
    // are removed.
    AddRow(1, "200404");
    AddRow(1, "200404", 1);
    AddRow(1, "200404", 2);
    AddRow(1, "200403", 1);
    AddRow(2, "200404", 1);
    for (int flag : {0, 1, 2})
        Run(QStringLiteral("INSERT INTO OC_AMORT_CH (MAINFLAG, COD, PERIOD) VALUES (%1, 1, '200404')").arg(flag));
    engine.DeleteSplitRows(QStringLiteral("200404"), 1);
    engine.DeleteAccountRows(QStringLiteral("200404"), 1);
    auto count = [&](const char* table) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table));
        q.Open();
        return int(q.Fields()[0].AsFloat());
    };
    EXPECT_EQ(count("OC_AMORT"), 3);     // the main row, another period's and another card's
    EXPECT_EQ(count("OC_AMORT_CH"), 1);  // the main row
}

// One card's month: the computed row, its department and account rows, one transaction.
class OCCardTest : public OCMovesTest {
protected:
    void SetUp() override
    {
        OCMovesTest::SetUp();
        period.RoundAv = 2;
        // With these values the expected amounts are easy to follow: 12 percent a year on 12000 is
        // 1440, or 120 a month, and on 1200 in currency it is 12 a month.
        Run(QStringLiteral("UPDATE OC_NOM SET CTOIM = 12000, S_IZNOC = 0, CTOIV = 1200, S_IZNOV = 0, VOCCT = 12, "
                           "VOCTV = 12, CH_ZT = '20', SHPZ = 'S0'"));
    }
    void TearDown() override
    {
        // The card run is ended before the base class takes down what the engine works on, also
        // when a test has stopped halfway.
        engine.EndCardRun();
        OCMovesTest::TearDown();
    }
    // Recalculates card 1 of the current period.
    void Calc(bool amortise = true)
    {
        TQuery card, dop;
        card.DatabaseName = dop.DatabaseName = QStringLiteral("TRAMIN");
        card.SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = 1");
        dop.SQL << QStringLiteral("SELECT * FROM OC_DOP_CH ORDER BY COD");
        card.Open();
        dop.Open();
        // The engine only borrows these two local queries, so its pointers are cleared on the way
        // out, whether the calculation succeeds or throws. Both queries are opened here and not
        // kept, so each call sees the card as the test last changed it.
        engine.NomQuery = &card;
        engine.DopChQuery = &dop;
        try {
            engine.CalcCard(amortise);
        } catch (...) {
            engine.NomQuery = engine.DopChQuery = nullptr;
            throw;
        }
        engine.NomQuery = engine.DopChQuery = nullptr;
    }
    // The card's rows of the table as "MAINFLAG value ..." lines in MAINFLAG order; NULL is "-".
    QStringList Rows(const char* table, const char* fields)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT MAINFLAG, %1 FROM %2 WHERE COD = 1 ORDER BY MAINFLAG")
                     .arg(QString::fromLatin1(fields), QString::fromLatin1(table));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList line;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // NULL and 0 must look different: "-" means that the engine left the field alone,
                // while 0 means that it computed nothing to accrue.
                line << (f.IsNull() ? QStringLiteral("-") : f.AsString().trimmed());
            }
            out << line.join(' ');
        }
        return out;
    }
    QString Main(const char* fields)
    {
        // Rows are ordered by MAINFLAG, so the main row, flag 0, is the first. With no rows the
        // text is empty.
        const QStringList rows = Rows("OC_AMORT", fields);
        return rows.isEmpty() ? QString() : rows.front();
    }
};

TEST_P(OCCardTest, TheMonthByRateMileageAndTheStopRule)
{
    // The numbers are the group, its parent and FAFTERC, so groups 1 and 2 have the stop rule of
    // their own number, and group 3 has rule 0.
    for (const char* g : {"1, 1, 1", "2, 2, 2", "3, 3, 0"})
        Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FAFTERC) VALUES (%1)").arg(QString::fromLatin1(g)));
    Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (1, 200, '20', '200404')"));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    struct Case {
        const char* card;      // the card's values
        const char* expected;  // MAINFLAG SAM SAMO E_IZNOC SAM_V E_IZNOV
    };
    const Case cases[] = {
        // both residuals positive: no cap even where the month exceeds the residual
        {"SUBCOD = 1, S_IZNOC = 11950", "0 120 120 120 12 12"},
        // fully worn in both, the group stops: the copied values only
        {"SUBCOD = 1, S_IZNOC = 12000, S_IZNOV = 1200", "0 - - - - -"},
        // stop rule 1, book residual 50, currency worn: the month is capped at the residual
        {"SUBCOD = 1, S_IZNOC = 11950, S_IZNOV = 1200", "0 50 50 50 - -"},
        // the residual is stored to the kopeck, without a tail of the doubles' difference
        {"SUBCOD = 1, CTOIM = 12000.3, S_IZNOC = 11950.1, S_IZNOV = 1200", "0 50.2 50.2 50.2 - -"},
        {"SUBCOD = 2, CTOIM = 12000.3, S_IZNOC = 12100.1", "0 120 120 -99.8 12 12"},
        // stop rule 2: computed, only the accrued wear is capped
        {"SUBCOD = 2, S_IZNOC = 12100", "0 120 120 -100 12 12"},
        {"SUBCOD = 2, S_IZNOC = 12000", "0 120 120 - 12 12"},
        // stop rule 0: no cap at all
        {"SUBCOD = 3, S_IZNOC = 12100", "0 120 120 120 12 12"},
        // a group missing from the list counts as 2
        {"SUBCOD = 40, S_IZNOC = 12100", "0 120 120 -100 12 12"},
        // conservation: nothing accrues and the amounts are 0
        {"SUBCOD = 3, CONS = 1", "0 0 0 0 0 0"},
        // mileage 1.5 % per 1000 on 100000 with 200 in the month
        {"SUBCOD = 3, CTOIM = 100000, VOCCT = 1.5, RASCHET = 1, VOCTV = 0", "0 300 300 300 0 0"},
        // currency by mileage: 1.5 * 1200 * 0.00001 * 200
        {"SUBCOD = 3, VOCTV = 1.5, RASCHET_VAL = 1", "0 120 120 120 3.6 3.6"},
    };
    for (const Case& c : cases) {
        // The cases share one card, so every field that a case may change is first set back.
        // Without this, the conservation flag or a mileage mode would carry over into the cases
        // after it.
        Run(QStringLiteral("UPDATE OC_NOM SET SUBCOD = 7, CTOIM = 12000, S_IZNOC = 0, S_IZNOV = 0, VOCCT = 12, "
                           "VOCTV = 12, CONS = 0, RASCHET = 0, RASCHET_VAL = 0"));
        Run(QStringLiteral("UPDATE OC_NOM SET %1").arg(QString::fromLatin1(c.card)));
        Calc();
        EXPECT_EQ(Main("SAM, SAMO, E_IZNOC, SAM_V, E_IZNOV"), QString::fromLatin1(c.expected)) << c.card;
    }
    EXPECT_EQ(Main("PERIOD, LOC_YEAR, COD"), QStringLiteral("0 200404 2004 1"));
    EXPECT_EQ(Rows("OC_AMORT", "COD").size(), 1);  // recalculated ten times, one row
}

TEST_P(OCCardTest, FormulasAndTheirErrors)
{
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD) VALUES (7, 7)"));
    // Formula 4 gives 12000 / 100 + 0.004 = 120.004, which tests the rounding, and formula 0 gives
    // 240. Formula 5 breaks off after the plus, and formula 6 yields a text where a number is
    // needed.
    for (const char* f : {"4, 'OC_AMORT.CTOIM/100 + 0.004'", "5, '1 +'", "6, '\"текст\"'", "0, 'OC_AMORT.CTOIM/50'"})
        Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (%1)").arg(QString::fromUtf8(f)));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    struct Case {
        const char* formula;
        const char* sam;
        bool error;
    };
    const Case cases[] = {
        {"4", "120", false},  // rounded to two decimals
        {"5", "-", true},     // an error leaves the slot as it was
        {"6", "-", false},    // a text result leaves it too
        {"9", "120", false},  // a code without a formula: the annual rate
        {"0", "240", false},  // code 0 is a code like any other
    };
    for (const Case& c : cases) {
        // RASCHET 2 selects the calculation by formula, and FORMULA_RUB holds the formula's code,
        // not its text.
        Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 2, FORMULA_RUB = '%1'").arg(QString::fromLatin1(c.formula)));
        Calc();
        EXPECT_EQ(Main("SAM"), QStringLiteral("0 ") + QString::fromLatin1(c.sam)) << c.formula;
        // The list is started anew for each card, so one error gives exactly one entry, and the
        // next good formula gives none. A text result changes nothing but is not counted as an
        // error.
        ASSERT_EQ(engine.FormulaErrors.size(), c.error ? 1 : 0) << c.formula;
        if (c.error) {
            EXPECT_TRUE(engine.FormulaErrors[0].startsWith(QStringLiteral("Ошибка: "))) << engine.FormulaErrors[0].toStdString();
            EXPECT_TRUE(engine.FormulaErrors[0].contains(QStringLiteral(". Позиция в формуле: ")));
        }
    }
}

TEST_P(OCCardTest, DepartmentsShareTheMonthAndTheLastTakesTheRemainder)
{
    Run(QStringLiteral("UPDATE OC_NOM SET CTOIM = 10000, VOCCT = 12, VOCTV = 0, PROD_NAME = 'Д''Артаньян'"));
    AddRow(1, "200404", 5);  // a stale department row of an earlier calculation
    // The shares are thirds of 100.00, which cannot be divided evenly to the kopeck. Two
    // departments get 33.33 and the last takes what is left, 33.34, so that the parts add up to
    // the month.
    for (const char* d : {"D1", "D2", "D3"}) engine.AddOtdelShare(QString::fromLatin1(d), 1.0 / 3);
    Calc();
    // SAM and E_IZNOC hold the whole amount and stand on the main row only; SAMO and VOCCTO are
    // each department's part, the rate of 12 being divided into 4 each. The stale row with flag 5
    // is gone, and the apostrophe in the name comes through unharmed.
    EXPECT_EQ(Rows("OC_AMORT", "OTDEL, SAM, SAMO, VOCCTO, E_IZNOC, PROD_NAME"),
              (QStringList{"0 D1 100 33.33 4 100 Д'Артаньян", "1 D2 - 33.33 4 - Д'Артаньян",
                           "2 D3 - 33.34 4 - Д'Артаньян"}));
    EXPECT_EQ(engine.OtdelList(), nullptr);

    // One department: no department rows, the parts are the whole.
    engine.AddOtdelShare(QStringLiteral("D1"), 1);
    Calc();
    EXPECT_EQ(Rows("OC_AMORT", "SAM, SAMO"), (QStringList{"0 100 100"}));

    // Not amortised in the period: every row of the card and period goes.
    AddRow(1, "200404", 3);
    // With false the main row is removed too, not only the split rows, so no row of the period is
    // left to be carried later.
    Calc(false);
    EXPECT_TRUE(Rows("OC_AMORT", "SAM").isEmpty());
}

TEST_P(OCCardTest, AccountRowsByPercentAndByMileage)
{
    engine.AmortByAccounts = true;
    Run(QStringLiteral("UPDATE OC_NOM SET CTOIM = 10000, VOCCT = 12"));
    Run(QStringLiteral("INSERT INTO OC_DOP_CH (COD, PROCENT, CH_ZT, SHPZ) VALUES (1, 60, '25', 'S1')"));
    Run(QStringLiteral("INSERT INTO OC_DOP_CH (COD, PROCENT, CH_ZT, SHPZ) VALUES (1, 40, '26', 'S2')"));
    Run(QStringLiteral("INSERT INTO OC_AMORT_CH (MAINFLAG, COD, PERIOD, SAM) VALUES (7, 1, '200404', 1)"));  // stale
    Calc();
    // The month is 100.00, so the percentages are also the amounts. The card's own account keeps
    // the main row with 0, because the other two take the full 100 percent.
    EXPECT_EQ(Rows("OC_AMORT_CH", "CH_ZT, SHPZ, PROCENT, SAM, PERIOD"),
              (QStringList{"0 20 S0 0 0 200404", "1 25 S1 60 60 200404", "2 26 S2 40 40 200404"}));

    // Three mileage rows of 100 each: the parts of 100.00, the last one the remainder.
    for (const char* acc : {"31", "32", "33"})
        Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (1, 100, '%1', '200404')")
                .arg(QString::fromLatin1(acc)));
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET_VAL = 1"));  // the mileage rows are read
    Calc();
    // Mileage takes the place of the percentages: accounts 25 and 26 are gone, and the first
    // mileage row becomes the main row instead of the card's own account. Asking for mileage in
    // currency is enough, although the book amount is still computed by the annual rate.
    EXPECT_EQ(Rows("OC_AMORT_CH", "CH_ZT, SAM"), (QStringList{"0 31 33.33", "1 32 33.33", "2 33 33.34"}));
}

TEST_P(OCCardTest, AFailureAfterTheMainRowKeepsTheOldRows)
{
    Calc();
    AddRow(1, "200404", 1);
    const QStringList before = Rows("OC_AMORT", "SAM, S_IZNOC");
    Run(QStringLiteral("UPDATE OC_NOM SET VOCCT = 24"));
    // The hook throws when the new main row is written but the card is not finished. The
    // department row added above would have been deleted by then, so comparing all the rows shows
    // that both the deletion and the write are rolled back.
    engine.AfterMainRow = [](int) { throw Exception(QStringLiteral("сбой")); };
    EXPECT_THROW(Calc(), Exception);
    engine.AfterMainRow = nullptr;
    EXPECT_EQ(Rows("OC_AMORT", "SAM, S_IZNOC"), before);
    Calc();
    EXPECT_EQ(Rows("OC_AMORT", "SAM"), (QStringList{"0 240"}));
}

// A step whose failure the card can do without (the wear of the previous period, the group's
// table that no formula of the card names) is told and the card is computed; a formula that
// names the table fails the card, which keeps its old rows.
TEST_P(OCCardTest, StepsTheCardCanDoWithoutAreToldAndTheCardIsComputed)
{
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, TEMPTABLE_FORM) VALUES (7, 7, 'OC_NONE')"));  // not described
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (4, 'OC_AMORT.CTOIM/100')"));
    // The name is recognised in another case and with a space before the dot, so this formula
    // counts as using the group's table.
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (5, 'OC_AMORT.CTOIM/100 + oc_none .S_PROBEG')"));
    Run(QStringLiteral("INSERT INTO OC_FORMULA (COD, FORMULA) VALUES (6, 'OC_AMORT.CTOIM/100 + XOC_NONE.S_PROBEG')"));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    const QString told = QStringLiteral("Дополнительная таблица группы не открыта: ");
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 2, FORMULA_RUB = '4'"));
    Calc();
    EXPECT_EQ(Main("SAM"), QStringLiteral("0 120"));
    ASSERT_EQ(engine.IgnoredErrors.size(), 1);
    EXPECT_TRUE(engine.IgnoredErrors[0].startsWith(told)) << engine.IgnoredErrors[0].toStdString();
    EXPECT_TRUE(engine.IgnoredErrors[0].contains(QStringLiteral("OC_NONE")));
    EXPECT_TRUE(engine.FormulaErrors.isEmpty());

    // The higher rate would give 240 if the card fell back on the annual rate, so the 120 found
    // afterwards can only be the row kept from the previous calculation.
    Run(QStringLiteral("UPDATE OC_NOM SET FORMULA_RUB = '5', VOCCT = 24"));
    EXPECT_THROW(Calc(), Exception);
    EXPECT_EQ(Main("SAM"), QStringLiteral("0 120"));
    // Another table whose name ends alike does not count as naming it: the formula's own error.
    Run(QStringLiteral("UPDATE OC_NOM SET FORMULA_RUB = '6'"));
    Calc();
    // The group's table is still missing and is told again for this card, while the unknown
    // XOC_NONE goes to the other list, as an error of the formula.
    EXPECT_EQ(engine.IgnoredErrors.size(), 1);
    EXPECT_EQ(engine.FormulaErrors.size(), 1);

    // The previous period's wear that cannot be read leaves the movement's wear.
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 0, FORMULA_RUB = NULL, VOCCT = 12"));
    // CalcCard looks at the movements only when this setting is on. The movement's wear of 105 and
    // the previous row's 101 show which source was used.
    period.UseMoves = true;
    AddMove({"2003-05-10", "ПЕРЕМ", "ТМЕС", "D0", "D1", 5});
    AddRow(1, "200403");  // S_IZNOC 100 + E_IZNOC 1
    auto startWear = [&] {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT S_IZNOC FROM OC_AMORT WHERE COD = 1 AND PERIOD = '200404' AND MAINFLAG = 0");
        q.Open();
        return q.Eof() ? -1.0 : q.Fields()[0].AsFloat();
    };
    Calc();
    EXPECT_DOUBLE_EQ(startWear(), 101);
    // The card no longer uses a formula, so the group's missing table is not reported either.
    EXPECT_TRUE(engine.IgnoredErrors.isEmpty());
    TTblField* wear = engine.AmortInfo.FindField(QStringLiteral("E_IZNOV"));
    ASSERT_NE(wear, nullptr);
    // The description now names a column that the table lacks, so the reading of the previous wear
    // fails. The true name is put back right after the calculation, before anything else uses the
    // description.
    wear->FieldName = QStringLiteral("E_IZNOV_GONE");
    Calc();
    wear->FieldName = QStringLiteral("E_IZNOV");
    EXPECT_DOUBLE_EQ(startWear(), 105);
    ASSERT_EQ(engine.IgnoredErrors.size(), 1);
    EXPECT_TRUE(engine.IgnoredErrors[0].startsWith(QStringLiteral("Износ предыдущего периода не прочитан, взят износ по движению: ")));
}

// Capital repair is computed where the setting asks for it and the card's group takes part
// (FAMKAP 1); the row's accumulated values stay the card's opening ones, which the carry adds to.
TEST_P(OCCardTest, CapitalRepairFollowsTheSettingAndTheGroup)
{
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FAMKAP) VALUES (7, 7, 1)"));
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FAMKAP) VALUES (8, 8, 0)"));
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FAMKAP) VALUES (9, 9, NULL)"));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();
    // Six percent a year on 12000 gives 60 a month, and on 1200 in currency 6. The accumulated 77
    // and 7 are unlike either, so a row that added the month to them too early would be seen.
    Run(QStringLiteral("UPDATE OC_NOM SET VOCCT_KR = 6, VOCTV_KR = 6, AMMEC_KR = 77, AVMEC_KR = 7"));
    struct Case {
        bool setting;
        int group;
        const char* expected;  // MAINFLAG SAM SAM_KR SAMO_KR SAM_KR_V SAM_KR_VO AMMEC_KR AVMEC_KR
    };
    const Case cases[] = {
        {false, 7, "0 120 - - - - 77 7"},  // the setting is off
        {true, 7, "0 120 60 60 6 6 77 7"},  // both ask for it
        {true, 8, "0 120 - - - - 77 7"},   // the group does not take part
        {true, 9, "0 120 - - - - 77 7"},   // an empty FAMKAP is 0
        {true, 40, "0 120 - - - - 77 7"},  // a group missing from the list
    };
    for (const Case& c : cases) {
        engine.CapitalRepair = c.setting;
        Run(QStringLiteral("UPDATE OC_NOM SET SUBCOD = %1").arg(c.group));
        Calc();
        EXPECT_EQ(Main("SAM, SAM_KR, SAMO_KR, SAM_KR_V, SAM_KR_VO, AMMEC_KR, AVMEC_KR"), QString::fromLatin1(c.expected))
            << c.setting << ' ' << c.group;
    }
    // Carried to the card, the month's amounts add to the card's accumulated ones once.
    engine.CapitalRepair = true;
    Run(QStringLiteral("UPDATE OC_NOM SET SUBCOD = 7"));
    Calc();
    engine.TransferToCards(QStringLiteral("200404"), 1, tmCarry);
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT AMMEC_KR, AVMEC_KR FROM OC_NOM WHERE COD = 1");
    q.Open();
    // The carry adds the month to the opening amounts: 77 + 60 = 137 and 7 + 6 = 13. Undo must
    // come back to exactly 77 and 7. The query is closed before the undo and opened again to read
    // the new values.
    EXPECT_DOUBLE_EQ(q.Fields()[0].AsFloat(), 137);
    EXPECT_DOUBLE_EQ(q.Fields()[1].AsFloat(), 13);
    q.Close();
    engine.TransferToCards(QStringLiteral("200404"), 1, tmUndo);
    q.Open();
    EXPECT_DOUBLE_EQ(q.Fields()[0].AsFloat(), 77);
    EXPECT_DOUBLE_EQ(q.Fields()[1].AsFloat(), 7);
}

TEST_P(OCCardTest, CapitalRepairWriteOffAndTheMileageTotal)
{
    // The table is described before the group that names it is used, so this time the group's
    // additional table can be opened.
    DescribeTable(QStringLiteral("OC_PS"), Numbers({"COD", "N_PROBEG", "S_PROBEG"}));
    Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, TEMPTABLE_FORM) VALUES (7, 7, 'OC_PS')"));
    Run(QStringLiteral("INSERT INTO OC_PS (COD, N_PROBEG, S_PROBEG) VALUES (1, 1000, 0)"));
    Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (1, 200, '20', '200404')"));
    Run(QStringLiteral("INSERT INTO OC_PROB (COD, OB_PROB, CH_ZT, PERIOD) VALUES (1, 50, '20', '200403')"));
    engine.GroupList = std::make_unique<TOC_AmGroupList>();

    engine.CapitalRepair = true;
    Run(QStringLiteral("UPDATE OC_GROUP SET FAMKAP = 1"));
    // The list made a moment ago does not know the new FAMKAP, so it is made once more after the
    // update.
    engine.GroupList = std::make_unique<TOC_AmGroupList>();

    // Book mileage: the month's 200, and the card's total of every period on its row of OC_PS.
    Run(QStringLiteral("UPDATE OC_NOM SET RASCHET = 1, VOCCT = 1.5"));
    Calc();
    // The rate is a percentage per 1000 of mileage: 12000 * 1.5 / 100 * 200 / 1000 = 36. Only
    // April's 200 counts, not the 50 of March.
    EXPECT_EQ(Main("SAM"), QStringLiteral("0 36"));
    TQuery ps;
    ps.DatabaseName = QStringLiteral("TRAMIN");
    ps.SQL << QStringLiteral("SELECT S_PROBEG FROM OC_PS WHERE COD = 1");
    ps.Open();
    // The total is the initial 1000 in N_PROBEG plus the mileage of both periods, 200 + 50. It is
    // computed anew from the rows rather than added to the old value, so recalculating the card
    // does not inflate it.
    EXPECT_DOUBLE_EQ(ps.Fields()[0].AsFloat(), 1250);

    // Written off in the period, or later.
    struct Case {
        const char* date;
        const char* spis;
    };
    // The period includes its last day: a write-off on 30 April sets SPIS, and one on 1 May leaves
    // it at 0.
    for (const Case& c : {Case{"2004-04-30", "0 1"}, Case{"2004-05-01", "0 0"}}) {
        TParams p;
        p.CreateParam(ftDate, QStringLiteral("d"), ptInput).SetAsDate(QDate::fromString(QString::fromLatin1(c.date), u"yyyy-MM-dd"));
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 1, DSPIS = :d"), &p);
        Calc();
        EXPECT_EQ(Main("SPIS"), QString::fromLatin1(c.spis)) << c.date;
    }
}

// Each fixture class needs its own instantiation. A parameterised test belongs to the class it
// names, so the tests of a base class are not run again for the derived ones.
INSTANTIATE_TEST_SUITE_P(Drivers, OCCardTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, OCMovesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, OCAmCalcTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// The percentage is kept as text, as in the split lists, and is turned into a number only when the
// amounts are distributed.
std::unique_ptr<TOC_DopAccount> Account(const char* name, const char* percent)
{
    auto a = std::make_unique<TOC_DopAccount>();
    a->Account = QString::fromLatin1(name);
    a->Percent = QString::fromLatin1(percent);
    return a;
}

TEST(OCDopSortAccounts, OrdersByPercentAndDistributesTheRemainderToTheLast)
{
    TOCPeriod period;
    period.RoundAm = 2;
    // The list takes its rounding from the installed period. This one is local, so the earlier
    // pointer has to be put back before the test returns.
    TOCPeriod* old = SetOCPeriod(&period);
    struct Case {
        std::vector<std::pair<const char*, const char*>> accounts;
        double amount;
        std::vector<std::pair<const char*, double>> expected;
    };
    // Accounts are sorted by rising percentage, and the last takes the amount less the rounded
    // parts before it: of 10.00, B gets 2, C gets 3 and A the remaining 5. The remainder is taken
    // even if the percentages do not reach 100, as 0.05 - 0.01 = 0.04 shows. An account that is
    // alone gets 50 percent of 0.05, which is 0.025, rounded to 0.03.
    const Case cases[] = {
        {{{"A", "33.33"}, {"B", "33.33"}, {"C", "33.33"}}, 100.0, {{"A", 33.33}, {"B", 33.33}, {"C", 33.34}}},
        {{{"A", "50"}, {"B", "20"}, {"C", "30"}}, 10.0, {{"B", 2.0}, {"C", 3.0}, {"A", 5.0}}},
        {{{"A", "20"}, {"B", "20"}}, 0.05, {{"A", 0.01}, {"B", 0.04}}},  // equal percentages keep their order
        {{{"A", "50"}}, 0.05, {{"A", 0.03}}},                            // alone: its rounded share only
    };
    for (const Case& c : cases) {
        TOC_DopSortAccounts list;
        for (const auto& [name, percent] : c.accounts) list.Add(Account(name, percent));
        list.Distribute(c.amount);
        ASSERT_EQ(list.Count(), int(c.expected.size()));
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.At(i).Account, QString::fromLatin1(c.expected[size_t(i)].first)) << c.amount;
            EXPECT_NEAR(list.At(i).Share, c.expected[size_t(i)].second, 1e-9) << c.amount;
        }
    }
    SetOCPeriod(old);
}

}  // namespace
