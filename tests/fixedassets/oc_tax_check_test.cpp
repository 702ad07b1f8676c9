// The tax check before a card's tax amortisation: the condition switches per operator, each
// condition holding and not, what the switches do, the protocol's order and the call of the
// tax procedure.

#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_tax_check.h"
#include "oc_fixture.h"
#include "formula/evaluate.h"
#include "tables/tbl_info.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using Fields = std::vector<std::tuple<QString, int, int, int>>;

// Decodes as UTF-8, since the literals here hold Cyrillic text and, further down, raw byte
// sequences.
QString S(const char* text) { return QString::fromUtf8(text); }

// The cases speak of conditions by number, while the switches and the choices that are saved are
// keyed by this code.
int Code(int number) { return kReasonCodeBase + number; }

// Takes the wording from the table the check itself uses, so a changed message needs no change
// here. A number asked for must be in that table: an unknown one gives an empty string, and
// startsWith accepts an empty prefix for any line.
QString TextOf(int number)
{
    for (const TReasonDef& r : ReasonDefs())
        if (r.Number == number) return QString::fromUtf16(r.Text);
    return {};
}

// Fixture for the checks that need a database. The switches, the protocol, its window and the
// announced run live outside the fixture object, so SetUp and TearDown both reset them; otherwise
// one test's lines or announced cards would reach the next.
class OCTaxCheckTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // The dates of the cases are measured against March 2004: a movement of 2004-02-01 lies
        // before the period, one of 2004-03-10 within it.
        period.CurPeriod = QStringLiteral("200403");
        // The replacement captures this fixture, so the previous window has to be put back before
        // the fixture goes.
        previousWindow = SetProtocolAmortWindow([this](const QString& caption, const QStringList& lines) {
            windows << caption;
            windowLines = lines;
        });
        // Comes after the base SetUp because the switches are read back from the database that it
        // prepares.
        LoadReasonsBreakAmort();
        ProtocolAmort().Clear();
        EndTaxAmortRun();
    }
    void TearDown() override
    {
        // Run, lines and window are dealt with first, while the base fixture is still in place.
        EndTaxAmortRun();
        ProtocolAmort().Clear();
        SetProtocolAmortWindow(previousWindow);
        OCTest::TearDown();
    }

    // Describes the four tables the check reads and fills in the movement types. Cards and
    // movements are left to each test, so a test calls this once before its first card.
    void DescribeCards()
    {
        const int N = TblKind::Number, C = TblKind::Character, D = TblKind::Date;
        DescribeTable(QStringLiteral("OC_NOM"), Fields{{S("COD"), N, 0, 0},      {S("INW"), C, 10, 0},
                                                       {S("SROC_PI"), N, 0, 0},  {S("N_MNA_K"), N, 0, 0},
                                                       {S("N_PERV_K"), N, 0, 2}, {S("N_PERV"), N, 0, 2},
                                                       {S("N_PRIZ"), N, 0, 0},   {S("DSPIS"), D, 0, 0},
                                                       {S("DPRIH"), D, 0, 0},    {S("N_AMNI_K"), N, 0, 2},
                                                       {S("N_METOD"), N, 0, 0}});
        DescribeTable(QStringLiteral("OC_MOVE"), Fields{{S("COD"), N, 0, 0},
                                                        {S("ID"), N, 0, 0},
                                                        {S("OPER_COD"), N, 0, 0},
                                                        {S("OPER_DATE"), D, 0, 0},
                                                        {S("C_CHANGE"), C, 10, 0},
                                                        {S("E_CTOIM_N"), N, 0, 2}});
        DescribeTable(QStringLiteral("OC_MOVES"),
                      Fields{{S("COD"), N, 0, 0}, {S("OPER_TYPE"), C, 10, 0}, {S("N_PRIZ"), N, 0, 0}});
        DescribeTable(QStringLiteral("OC_AMORT"),
                      Fields{{S("COD"), N, 0, 0}, {S("PERIOD"), C, 6, 0}, {S("N_PERV_K"), N, 0, 2}});
        // OC_MOVE refers to these types by OPER_COD. Going by the cases below, a card without type
        // 1 stops at condition 8, type 2 before the period gives condition 10, and type 3, the one
        // with N_PRIZ = 1, gives condition 12 when it is the earliest movement.
        Run("INSERT INTO OC_MOVES (COD, OPER_TYPE, N_PRIZ) VALUES (1, 'ВВОД', 0)");
        Run("INSERT INTO OC_MOVES (COD, OPER_TYPE, N_PRIZ) VALUES (2, 'ВЫБ', 0)");
        Run("INSERT INTO OC_MOVES (COD, OPER_TYPE, N_PRIZ) VALUES (3, 'КОНС', 1)");
    }
    void Run(const char* sql) { db->Execute(S(sql)); }
    // A card that passes every condition: in use since May 2003, cost 50000.
    void AddGoodCard(int cod, const char* inv)
    {
        // The values keep clear of each limit: life 60 against 12, 10 months amortised out of 60,
        // cost 50000 against 10000, wear 100 against 50000. DSPIS is not named and so stays null,
        // which means not written off. A case breaks one condition by changing one of these.
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, SROC_PI, N_MNA_K, N_PERV_K, N_PERV, N_PRIZ, DPRIH, "
                                   "N_AMNI_K, N_METOD) VALUES (%1, '%2', 60, 10, 50000, 50000, 0, '2003-05-10', 100, 1)")
                        .arg(cod)
                        .arg(S(inv)));
        AddMove(cod, 1, 1, "2003-05-10", 50000);
    }
    // The defaults give a movement without cost or change text. Each arg call replaces the lowest
    // marker still left, so the values must follow the order of %1 to %6.
    void AddMove(int cod, int id, int oper, const char* date, double cost = 0, const char* change = "")
    {
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, C_CHANGE, E_CTOIM_N) "
                                   "VALUES (%1, %2, %3, '%4', '%5', %6)")
                        .arg(cod)
                        .arg(id)
                        .arg(oper)
                        .arg(S(date))
                        .arg(S(change))
                        .arg(cost));
    }
    // Changes the loaded switches in memory only and writes nothing to X_VALUE. A later
    // LoadReasonsBreakAmort therefore undoes it, and the call has to come after the load. A number
    // without a switch, such as 11, changes nothing.
    void Switch(int number, bool abort, bool protocol)
    {
        for (TReasonBreakAmort& r : ReasonsBreakAmort())
            if (r.Code == Code(number)) {
                r.NeedAbort = abort;
                r.NeedProtocol = protocol;
            }
    }
    // Reading leaves the entries in the protocol, so a caller that checks several cards clears it
    // in between. Each entry gives two lines, the heading with the inventory number and then the
    // reason.
    QStringList Lines()
    {
        QStringList lines;
        ProtocolAmort().GetLines(&lines);
        return lines;
    }
    // Gives the stored rows as NAME=value sorted by name, read from the table itself and not
    // through the code under test. The trimming drops any padding blanks, so the same expectation
    // fits both servers.
    QStringList StoredSwitches()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT XAR_OBOZ, XVALUE FROM X_VALUE ORDER BY XAR_OBOZ");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields()[0].AsString().trimmed() + u'=' + q.Fields()[1].AsString().trimmed();
        return out;
    }

    TProtocolAmortWindow previousWindow;
    QStringList windows;
    QStringList windowLines;
};

// A switch without a stored row counts as on. That is why saving the defaults leaves X_VALUE
// empty.
TEST_P(OCTaxCheckTest, SwitchesDefaultToOnAndOnlyChangedConditionsAreWritten)
{
    // Twelve switches for numbers that run to 13: number 11 has none, which the loop and the last
    // element confirm.
    ASSERT_EQ(ReasonsBreakAmort().size(), 12u);
    for (const TReasonBreakAmort& r : ReasonsBreakAmort()) {
        EXPECT_TRUE(r.NeedAbort && r.NeedProtocol) << r.Code;
        EXPECT_NE(r.Code, Code(11));
    }
    EXPECT_EQ(ReasonsBreakAmort().back().Code, Code(13));
    EXPECT_EQ(ReasonDescripts[15].Name, QStringLiteral("NDVVOD_LOG"));

    // These choices equal what was loaded, so the save succeeds without writing a row.
    std::vector<TReasonChoice> same;
    for (const TReasonBreakAmort& r : ReasonsBreakAmort()) same.push_back({r.Code, true, true});
    EXPECT_TRUE(SaveReasonsBreakAmort(same));
    EXPECT_TRUE(StoredSwitches().isEmpty());

    std::vector<TReasonChoice> one = same;
    // Index 9 is condition 10, as the numbers run in step with the index up to the gap at 11. One
    // changed half writes both rows of the condition: the stop switch as True and the protocol
    // switch as False.
    one[9].Protocol = false;  // condition 10
    EXPECT_TRUE(SaveReasonsBreakAmort(one));
    EXPECT_EQ(StoredSwitches(), (QStringList{S("NMOV_OUT=True"), S("NOUT_LOG=False")}));

    // Another showing reads them back; clearing everything stores False for all 24.
    LoadReasonsBreakAmort();
    QString text;
    // Both start as true, so the false for the protocol can only have come from the call.
    bool abort = true, protocol = true;
    ASSERT_TRUE(FindReasonBreakAmort(Code(10), text, abort, protocol));
    EXPECT_TRUE(abort);
    EXPECT_FALSE(protocol);
    EXPECT_EQ(text, TextOf(10));
    EXPECT_FALSE(FindReasonBreakAmort(Code(11), text, abort, protocol));

    // Condition 10 already has its two rows from the save above. They must be overwritten, not
    // added again: 12 conditions with 2 switches each give 24 rows, not 26.
    std::vector<TReasonChoice> none;
    for (const TReasonBreakAmort& r : ReasonsBreakAmort()) none.push_back({r.Code, false, false});
    EXPECT_TRUE(SaveReasonsBreakAmort(none));
    const QStringList stored = StoredSwitches();
    EXPECT_EQ(stored.size(), 24);
    EXPECT_EQ(stored.filter(QStringLiteral("=False")).size(), 24);
}

// A case is the good card plus the statements in sql, run in their order. The conditions in off
// neither stop the card nor write a line, which lets a later condition be reached.
struct TCondCase {
    const char* name;
    std::vector<const char*> sql;  // applied to the good card 1
    int expected;                  // the condition that stops it, 0 for none
    std::vector<int> off;          // conditions switched off
};

// Which movement counts is the fine point here. The earliest entry decides: 2003-01-01 passes
// although another entry falls in the period. A type 3 movement stops the card when dated before
// the entry of 2003-05-10, not when dated after it. A retirement on 2004-02-01 stops it, one on
// 2004-03-10 does not.
TEST_P(OCTaxCheckTest, EachConditionHoldsOrNot)
{
    DescribeCards();
    // The cost is compared unrounded: 10000 stops at condition 3, 10000.40 passes. Cases with zero
    // N_PERV_K switch condition 3 off, since it would stop the card before 13. The cost may then
    // come from the period's OC_AMORT row (700) or from the earliest movement (50000). If that
    // movement holds 0, a later one with 900 does not help and 13 stops the card. Zero cost with
    // zero wear also ends at 13, not at 7.
    const std::vector<TCondCase> cases = {
        {"good card", {}, 0, {}},
        {"short life", {"UPDATE OC_NOM SET SROC_PI = 12"}, 1, {}},
        {"fully amortised by months", {"UPDATE OC_NOM SET N_MNA_K = 60"}, 2, {}},
        {"cost at the minimum", {"UPDATE OC_NOM SET N_PERV_K = 10000"}, 3, {}},
        {"kopecks above the minimum", {"UPDATE OC_NOM SET N_PERV_K = 10000.40, N_PERV = 10000.40"}, 0, {}},
        {"entry cost below the minimum", {"UPDATE OC_NOM SET N_PERV = 9999.5"}, 3, {}},
        {"not to amortise", {"UPDATE OC_NOM SET N_PRIZ = 1"}, 4, {}},
        {"written off", {"UPDATE OC_NOM SET DSPIS = '2004-01-01'"}, 5, {}},
        {"not in use", {"UPDATE OC_NOM SET DPRIH = NULL"}, 6, {}},
        {"fully amortised by sum", {"UPDATE OC_NOM SET N_AMNI_K = 50000"}, 7, {}},
        {"no entry movement", {"DELETE FROM OC_MOVE"}, 8, {}},
        {"entry in the current period", {"UPDATE OC_MOVE SET OPER_DATE = '2004-03-05'"}, 9, {}},
        {"earliest entry decides",
         {"UPDATE OC_MOVE SET OPER_DATE = '2004-03-05'",
          "INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, E_CTOIM_N) VALUES (1, 0, 1, '2003-01-01', 50000)"},
         0, {}},
        {"retired before the period",
         {"INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (1, 5, 2, '2004-02-01')"}, 10, {}},
        {"retired within the period",
         {"INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (1, 5, 2, '2004-03-10')"}, 0, {}},
        {"forbidding operation first",
         {"INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (1, 0, 3, '2003-01-01')"}, 12, {}},
        {"forbidding operation after the entry",
         {"INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (1, 5, 3, '2004-01-01')"}, 0, {}},
        {"no cost anywhere", {"UPDATE OC_NOM SET N_PERV_K = 0", "UPDATE OC_MOVE SET E_CTOIM_N = 0"}, 13, {3}},
        {"no cost and no wear is not condition 7",
         {"UPDATE OC_NOM SET N_PERV_K = 0, N_AMNI_K = 0", "UPDATE OC_MOVE SET E_CTOIM_N = 0"}, 13, {3}},
        {"cost of the period's row",
         {"UPDATE OC_NOM SET N_PERV_K = 0", "UPDATE OC_MOVE SET E_CTOIM_N = 0",
          "INSERT INTO OC_AMORT (COD, PERIOD, N_PERV_K) VALUES (1, '200403', 700)"},
         0, {3}},
        {"cost of a movement", {"UPDATE OC_NOM SET N_PERV_K = 0"}, 0, {3}},
        {"the earliest movement gives its cost",
         {"UPDATE OC_NOM SET N_PERV_K = 0", "UPDATE OC_MOVE SET E_CTOIM_N = 0",
          "INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, E_CTOIM_N) VALUES (1, 7, 1, '2003-09-01', 900)"},
         13, {3}},
        {"no cost from a movement after the period",
         {"UPDATE OC_NOM SET N_PERV_K = 0", "UPDATE OC_MOVE SET E_CTOIM_N = 0",
          "INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, E_CTOIM_N) VALUES (1, 7, 1, '2004-05-01', 900)"},
         13, {3}},
    };
    for (const TCondCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The movement types in OC_MOVES stay, as the cases share them; cards, movements and
        // period rows start afresh.
        Run("DELETE FROM OC_NOM");
        Run("DELETE FROM OC_MOVE");
        Run("DELETE FROM OC_AMORT");
        AddGoodCard(1, "00125");
        for (const char* sql : c.sql) Run(sql);
        // Nothing is stored in X_VALUE during this test, so the load turns each switch on again.
        // Without it the switches a previous case turned off would stay off.
        LoadReasonsBreakAmort();
        for (int n : c.off) Switch(n, false, false);
        // Read on its own, and as a card a run announced (its rows read with its block's).
        for (bool announced : {false, true}) {
            SCOPED_TRACE(announced ? "announced" : "on its own");
            // Ends the previous pass, so that the card is judged on its changed rows and the first
            // pass has nothing announced.
            EndTaxAmortRun();
            // Card 2 has no row, so the block of up to four also holds a card that is not there.
            if (announced) AnnounceTaxAmortCards({1, 2}, 4);
            EXPECT_EQ(CheckTaxAmortConditions(1), c.expected == 0);
            const QStringList lines = Lines();
            if (c.expected == 0) {
                EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();
            } else {
                // One stopping condition makes one entry: its heading and its reason. The reason
                // is compared by its beginning because details may follow it, as the operation's
                // date and type do for condition 12.
                ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
                EXPECT_EQ(lines[0], S("*** Инвентарный номер = 00125 *** Амортизация: Налоговая"));
                EXPECT_TRUE(lines[1].startsWith(TextOf(c.expected))) << lines[1].toStdString();
            }
            // The protocol keeps collecting, so without this the second pass would find four lines
            // instead of two.
            ProtocolAmort().Clear();
        }
    }
}

// Stopping and writing are separate switches. A card that meets three conditions goes through
// silently, goes through with lines, or is stopped, by the switches alone.
TEST_P(OCTaxCheckTest, SwitchesDecideWhatStopsAndWhatIsWritten)
{
    DescribeCards();
    AddGoodCard(1, "00125");
    // Written off, not to amortise and a forbidding operation: three conditions at once.
    Run("UPDATE OC_NOM SET N_PRIZ = 1, DSPIS = '2004-01-01'");
    // Dated before the entry of 2003-05-10, so it is the earliest movement and condition 12 holds.
    Run("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (1, 0, 3, '2003-01-01')");

    // With both switches off for each condition the card passes and leaves no trace, whatever
    // holds for it.
    for (TReasonBreakAmort& r : ReasonsBreakAmort()) r.NeedAbort = r.NeedProtocol = false;
    EndTaxAmortRun();
    EXPECT_TRUE(CheckTaxAmortConditions(1));
    EXPECT_TRUE(Lines().isEmpty());

    // With writing on and stopping off the check goes on past a condition that holds. Three
    // entries give 3 * 2 = 6 lines: headings at 0, 2 and 4, reasons at 1, 3 and 5. The order is
    // that of the conditions, since entries with the same inventory number keep the order they
    // were added in.
    for (TReasonBreakAmort& r : ReasonsBreakAmort()) r.NeedProtocol = true;
    EndTaxAmortRun();
    EXPECT_TRUE(CheckTaxAmortConditions(1));
    QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], TextOf(4));
    EXPECT_EQ(lines[3], TextOf(5));
    EXPECT_TRUE(lines[5].startsWith(TextOf(12) + S(" Дата операции "))) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].contains(S(" Тип операции КОНС"))) << lines[5].toStdString();
    ProtocolAmort().Clear();

    // Condition 5 stops the card: 12 is not reached, 4 is written before it.
    Switch(5, true, true);
    EndTaxAmortRun();
    EXPECT_FALSE(CheckTaxAmortConditions(1));
    lines = Lines();
    // Two entries, for conditions 4 and 5. Condition 4 still has writing on and stopping off, so
    // it is recorded before 5 ends the check.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], TextOf(5));

    // A card that is not there: refused without a line.
    ProtocolAmort().Clear();
    EXPECT_FALSE(CheckTaxAmortConditions(99));
    EXPECT_TRUE(Lines().isEmpty());
}

// A database error has to leave the check as an exception. A plain false would look like a card
// that a condition stopped, and the run would go on.
TEST_P(OCTaxCheckTest, MissingMovementTypesReachTheRun)
{
    DescribeCards();
    AddGoodCard(1, "00125");
    Run("DROP TABLE OC_MOVES");
    EndTaxAmortRun();
    EXPECT_ANY_THROW(CheckTaxAmortConditions(1));
}

// The procedure is not executed: the hook records the text it would be given. Card 7 passes the
// check and card 8 is written off, so two calls for 7 and one for 8 must leave two texts.
TEST_P(OCTaxCheckTest, TaxCallTextCarriesTheCardAndTheRunsSettings)
{
    DescribeCards();
    AddGoodCard(7, "00007");
    AddGoodCard(8, "00008");
    // Differs from the good card's method 1, so the 2 in the text shows that the value comes from
    // the card's row.
    Run("UPDATE OC_NOM SET N_METOD = 2");
    Run("UPDATE OC_NOM SET DSPIS = '2004-01-01' WHERE COD = 8");
    TOCAmCalc engine;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), engine.NomInfo);
    TQuery card;
    card.DatabaseName = QStringLiteral("TRAMIN");
    // The engine works on the query's current row. This order puts card 7 first and card 8 second,
    // and Next and First below choose between them.
    card.SQL << QStringLiteral("SELECT * FROM OC_NOM ORDER BY COD");
    card.Open();

    QStringList texts;
    // The lambda holds a reference to the local list, so the previous runner must be put back
    // before the test ends.
    const TBPPrgRun previousRun = SetBPPrgRun([&](const QString& text) { texts << text; });
    engine.CalcTaxValue(card, 1234.5);
    // A change of the settings during the run waits for the next run.
    AddRow(QStringLiteral("cfg_OCNPSS"), QString(), {}, {}, QStringLiteral("25"));
    // Announces the new value 25. The calls that follow still belong to the same run and must keep
    // 20.
    cfg->IncConfigChangeCount();
    card.Next();
    engine.CalcTaxValue(card, 0);  // written off: no call
    card.First();
    engine.CalcTaxValue(card, 0);
    SetBPPrgRun(previousRun);

    const QString kind = QString::number(Kind());
    ASSERT_EQ(texts.size(), 2);
    // The text carries, in order: amount 1234.5, method 2, minimum cost 10000, minimum life 12,
    // NPSS 20, period 200403, card 7, rounding 3 and the server kind. There is no blank after the
    // first comma, and one blank ends the text.
    EXPECT_EQ(texts[0], S(" return Call \"OC_CALC_NAL\", 1234.5,2, 10000, 12, 20, 200403, 7, 3, ") + kind + u' ');
    EXPECT_EQ(texts[1], S(" return Call \"OC_CALC_NAL\", 0,2, 10000, 12, 20, 200403, 7, 3, ") + kind + u' ');
    EXPECT_EQ(TaxNPSS, 20);

    // Ending the run drops the settings it held; the next call reads them again and takes 25.
    EndTaxAmortRun();
    texts.clear();
    // The returned runner is the one already kept in previousRun, so it is not stored again.
    SetBPPrgRun([&](const QString& text) { texts << text; });
    engine.CalcTaxValue(card, 0);
    SetBPPrgRun(previousRun);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(S(", 10000, 12, 25, 200403"))) << texts[0].toStdString();
}

// With true as its second argument BindCardIds checks the formula by evaluating it, with false it
// hands the text to the expression builder. The text is passed by reference and on a failed check
// is replaced by the message, so it is set anew before each call.
TEST_P(OCTaxCheckTest, FormulasOverTheCardTables)
{
    DescribeCards();
    AddGoodCard(1, "00125");
    for (const char* alias : {"OC_ZDAN", "OC_NAKT", "OC_OTHER", "OC_PROB"})
        DescribeTable(S(alias), Fields{{S("COD"), TblKind::Number, 0, 0}});
    TOCAmCalc engine;
    // Without OC_PS nothing is evaluated: the text stands (the table manager tells what it lacks).
    prompts.Answer(mrOk, S("OC_PS"));
    QString text = S("'слово'");
    EXPECT_TRUE(engine.BindCardIds(text, true));
    EXPECT_EQ(text, S("'слово'"));

    // With this last table described the formula is really evaluated: the same quoted word that
    // passed above is now refused for not being a number.
    DescribeTable(QStringLiteral("OC_PS"), Fields{{S("COD"), TblKind::Number, 0, 0}});
    struct TCase {
        const char* formula;
        bool ok;
        const char* starts;  // the message the text becomes
    };
    // Three outcomes: a number leaves the formula as it was, a text value gives the type message,
    // and a formula that cannot be parsed gives a message that starts with the formula itself.
    const TCase cases[] = {{"2 * 3 + 1", true, "2 * 3 + 1"},
                           {"'слово'", false, "Тип значения должен быть числовым"},
                           {"2 * (3 +", false, "Формула:  2 * (3 +\n"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formula);
        text = S(c.formula);
        EXPECT_EQ(engine.BindCardIds(text, true), c.ok);
        EXPECT_TRUE(text.startsWith(S(c.starts))) << text.toStdString();
        if (!c.ok && text.startsWith(S("Формула:  "))) {
            // The syntax message has three lines, the formula first and the position of the error
            // last.
            EXPECT_EQ(text.split(u'\n').size(), 3);
            EXPECT_TRUE(text.split(u'\n').last().startsWith(S("Позицияя ошибки:  ")));
        }
    }

    // Edit mode: cancelled leaves the text, confirmed takes the edited one.
    text = S("1 + 1");
    // No builder is set at this point, which counts as cancelled.
    EXPECT_FALSE(engine.BindCardIds(text, false));
    EXPECT_EQ(text, S("1 + 1"));
    // Plays the user who adds to the formula and confirms: SetText changes the evaluator's text,
    // and returning true makes the engine take it over, so 1 + 1 becomes 1 + 1 + 2.
    SetExprBuilder([](TEvaluate& ev, int kind, const QString&) {
        EXPECT_EQ(kind, 7);
        ev.SetText(ev.Text + QStringLiteral(" + 2"));
        return true;
    });
    EXPECT_TRUE(engine.BindCardIds(text, false));
    // The builder is set for the whole program, so it is removed before another test can meet it.
    SetExprBuilder(nullptr);
    EXPECT_EQ(text, S("1 + 1 + 2"));
}

// The cards a run announces are read a block at a time: each card is judged as it is when
// read by itself, in any order, across a block's end, and a card not announced (or announced
// without a row) as before.
TEST_P(OCTaxCheckTest, AnnouncedCardsAreJudgedAsOneByOne)
{
    DescribeCards();
    struct TCard {
        int cod;
        std::vector<QString> sql;  // after the good card
        int expected;              // the condition that stops it, 0 for none
    };
    // Puts the card's code into %1, so each statement touches its own card among the others in the
    // tables.
    auto q = [](const QString& text, int cod) { return text.arg(cod); };
    std::vector<TCard> cards = {
        {1, {}, 0},
        {2, {QStringLiteral("DELETE FROM OC_MOVE WHERE COD = %1")}, 8},
        {3, {QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2004-03-05' WHERE COD = %1")}, 9},
        {4, {QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (%1, 5, 2, '2004-02-01')")}, 10},
        {5, {QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (%1, 0, 3, '2003-01-01')")}, 12},
        {6,
         {QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2004-03-05' WHERE COD = %1"),
          QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, E_CTOIM_N) VALUES (%1, 0, 1, '2003-01-01', 1)")},
         0},
        {7, {QStringLiteral("UPDATE OC_NOM SET DSPIS = '2004-01-01' WHERE COD = %1")}, 5},
        {8, {QStringLiteral("INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE) VALUES (%1, 5, 3, '2004-01-01')")}, 0},
    };
    // Read four at a time: the cards above reach into three blocks.
    for (int cod = 10; cod <= 13; ++cod)
        cards.push_back({cod, cod == 12 ? std::vector<QString>{QStringLiteral("DELETE FROM OC_MOVE WHERE COD = %1")}
                                        : std::vector<QString>{},
                         cod == 12 ? 8 : 0});
    db->StartTransaction();
    for (const TCard& c : cards) {
        // The inventory number carries the code, which lets the heading show whose rows were
        // judged.
        AddGoodCard(c.cod, qPrintable(QStringLiteral("N%1").arg(c.cod)));
        for (const QString& sql : c.sql) db->Execute(q(sql, c.cod));
    }
    AddGoodCard(600, "N600");  // never announced
    AddGoodCard(15, "N15");    // never announced, between two that are
    db->Commit();

    // The blocks of four: 1-4, 5-8 and 9-12 consecutive, read as their ranges; 13 and 20 not.
    std::vector<int> announced;
    // The list is not in ascending order: 9 is added after 13. Neither 9 nor 20 has a row in
    // OC_NOM.
    for (const TCard& c : cards) announced.push_back(c.cod);
    announced.push_back(9);   // no such card
    announced.push_back(20);  // no such card
    // Takes the card's lines and clears the protocol, so the next card starts with none. A failed
    // ASSERT_EQ leaves only this lambda, and the remaining cards are still judged.
    auto judge = [&](const TCard& c) {
        SCOPED_TRACE(c.cod);
        EXPECT_EQ(CheckTaxAmortConditions(c.cod), c.expected == 0);
        const QStringList lines = Lines();
        ProtocolAmort().Clear();
        if (c.expected == 0) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();
        } else {
            ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
            // The blank after the number matters: without it N1 would also match the heading of
            // N10.
            EXPECT_TRUE(lines[0].contains(QStringLiteral("= N%1 ").arg(c.cod))) << lines[0].toStdString();
            EXPECT_TRUE(lines[1].startsWith(TextOf(c.expected))) << lines[1].toStdString();
        }
    };
    // Going backwards enters each block at its last card, so a result that depends on reading in
    // ascending order would show.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "last card first" : "in order");
        EndTaxAmortRun();
        AnnounceTaxAmortCards(announced, 4);
        if (reversed)
            for (auto c = cards.rbegin(); c != cards.rend(); ++c) judge(*c);
        else
            for (const TCard& c : cards) judge(c);
        // Announced but without a row, 9 and 20 are refused and write nothing. The protocol is not
        // cleared after them, so a line of theirs would show up in the judging of card 15.
        EXPECT_FALSE(CheckTaxAmortConditions(9));
        EXPECT_FALSE(CheckTaxAmortConditions(20));
        // Not being announced must not read as not existing. Code 15 lies between the announced 13
        // and 20, and 600 beyond them; both have rows and pass.
        judge({15, {}, 0});
        judge({600, {}, 0});
        EXPECT_TRUE(Lines().isEmpty());
    }
}

TEST_P(OCTaxCheckTest, ALongRunOfConsecutiveCardsIsABlockOfItsOwn)
{
    // 1-40 in a row make one block, 45 and 47 the next; one card of each stops at the
    // missing input movement, the rest pass.
    DescribeCards();
    std::vector<int> announced;
    db->StartTransaction();
    for (int cod = 1; cod <= 47; ++cod) {
        // Leaves 1 to 40, 45 and 47: 42 announced cards, far fewer than the block size of 500
        // given below.
        if (cod > 40 && cod != 45 && cod != 47) continue;
        AddGoodCard(cod, qPrintable(QStringLiteral("N%1").arg(cod)));
        // Card 20 lies inside the long run and 47 is the very last card, so a stop is checked in
        // both stretches.
        if (cod == 20 || cod == 47) db->Execute(QStringLiteral("DELETE FROM OC_MOVE WHERE COD = %1").arg(cod));
        announced.push_back(cod);
    }
    AddGoodCard(42, "N42");  // never announced
    db->Commit();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "last card first" : "in order");
        EndTaxAmortRun();
        AnnounceTaxAmortCards(announced, 500);
        std::vector<int> order = announced;
        if (reversed) std::reverse(order.begin(), order.end());
        for (int cod : order) {
            SCOPED_TRACE(cod);
            const bool stops = cod == 20 || cod == 47;
            EXPECT_EQ(CheckTaxAmortConditions(cod), !stops);
            const QStringList lines = Lines();
            ProtocolAmort().Clear();
            ASSERT_EQ(lines.size(), stops ? 2 : 0) << lines.join(u'|').toStdString();
            if (stops) EXPECT_TRUE(lines[1].startsWith(TextOf(8))) << lines[1].toStdString();
        }
        // Card 42 has its rows but falls into the gap between 40 and 45, so it has to be judged by
        // a reading of its own.
        EXPECT_TRUE(CheckTaxAmortConditions(42));
        EXPECT_TRUE(Lines().isEmpty());
    }
}

// Runs the database tests above on both servers. The tests below are plain ones that need no
// database and so run once.
INSTANTIATE_TEST_SUITE_P(Drivers, OCTaxCheckTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// Numbers are compared as text, not by value: 00125 comes before 10, and 10 before 9. The two
// entries for 9 stay in the order a, c in which they were added.
TEST(TaxProtocol, OrdersByNumberTextAndKeepsTheOrderOfEqualNumbers)
{
    TProtocolAmort p;
    p.Add(QStringLiteral("9"), QStringLiteral("k"), QStringLiteral("a"));
    p.Add(QStringLiteral("10"), QStringLiteral("k"), QStringLiteral("b"));
    p.Add(QStringLiteral("9"), QStringLiteral("k"), QStringLiteral("c"));
    p.Add(QStringLiteral("00125"), QStringLiteral("k"), QStringLiteral("d"));
    // The old line has to vanish. If GetLines appended to the list, the odd positions read below
    // would hold headings instead of texts.
    QStringList lines{QStringLiteral("old")};
    p.GetLines(&lines);
    QStringList texts;
    for (int i = 1; i < lines.size(); i += 2) texts << lines[i];
    EXPECT_EQ(texts, (QStringList{"d", "b", "a", "c"}));
    EXPECT_EQ(lines[2], S("*** Инвентарный номер = 10 *** Амортизация: k"));
    // A null list is accepted and does nothing visible.
    p.GetLines(nullptr);

    // Beyond the first eight characters, and a character outside the basic plane, which
    // goes after U+FFFD by bytes though not by UTF-16 units.
    TProtocolAmort q;
    // A character beyond the basic plane begins in UTF-16 with a surrogate, which is below FFFD,
    // but in UTF-8 with the byte F0, which is above EF. Comparing QStrings directly would
    // therefore swap the last two.
    for (const char* inv : {"12345678b", "12345678a", "12345678", "\xf0\x9f\x98\x80", "\xef\xbf\xbd"})
        q.Add(QString::fromUtf8(inv), QStringLiteral("k"), QString::fromUtf8(inv));
    q.GetLines(&lines);
    texts.clear();
    for (int i = 1; i < lines.size(); i += 2) texts << lines[i];
    EXPECT_EQ(texts, (QStringList{"12345678", "12345678a", "12345678b", QString::fromUtf8("\xef\xbf\xbd"),
                                  QString::fromUtf8("\xf0\x9f\x98\x80")}));
}

// Many numbers, as a long run gives them: the list is the one a stable sort by UTF-8 bytes
// gives, whatever the numbers hold (digits only, shared first eight units, zero units,
// Cyrillic, characters beyond the basic plane) and when more are added after a listing.
TEST(TaxProtocol, ListsWhatAStableSortByBytesLists)
{
    struct Case {
        const char* name;
        std::vector<QString> alphabet;
        int minLength, maxLength, count;
    };
    // Built from a QChar because a zero inside a plain C string would end it.
    const QString nul(QChar(u'\0'));
    // Lengths count UTF-16 units. The range 6 to 11 puts differences before, at and after the
    // eighth unit; the short alphabets bring many equal numbers, where only the order of adding
    // decides.
    const std::vector<Case> cases = {
        {"seven digits", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 7, 7, 3000},
        {"few digits, many equal", {"1", "2"}, 1, 3, 2000},
        {"a few numbers", {"0", "9", S("И")}, 0, 10, 40},
        {"around eight units", {"1", "2", nul, S("И"), S("\xef\xbf\xbd")}, 6, 11, 4000},
        {"beyond the basic plane", {"1", S("\xf0\x9f\x98\x80"), S("\xef\xbf\xbd"), S("Я")}, 0, 10, 3000},
    };
    // A fixed seed, used with plain remainders instead of a library distribution, gives the same
    // numbers on each run and platform, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProtocolAmort protocol;
        struct Item {
            QString inv, kind, text;
        };
        // Holds the entries of both rounds in the order of adding. The expected list is sorted
        // from a copy, so equal numbers are always compared with that order and not with an
        // earlier sorting.
        std::vector<Item> added;
        QStringList lines;
        // The second round adds to a protocol that has already been listed, so entries in sorted
        // and unsorted state have to be merged correctly.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < c.count; ++i) {
                QString inv;
                // For 6 to 11 the remainder by 6 gives 0 to 5, so both ends occur. The loop adds
                // whole characters, and one that takes two units can make the number one unit
                // longer than asked.
                const int length = c.minLength + int(random() % unsigned(c.maxLength - c.minLength + 1));
                while (inv.size() < length) inv += c.alphabet[random() % c.alphabet.size()];
                // Runs of the same kind and text, and changes between them.
                const int note = (i / 7) % 3;
                // Going by i, entries 0-6 share kind and text, 7-13 have a text each, 14-20 share
                // the other kind, and 21 starts again. A heading or text wrongly carried over from
                // a neighbour would show at these changes.
                const QString kind = note == 2 ? QStringLiteral("Бухгалтерская") : QStringLiteral("Налоговая");
                const QString text = QStringLiteral("Объект %1").arg(note == 1 ? i : 0);
                protocol.Add(inv, kind, text);
                added.push_back({inv, kind, text});
            }
            std::vector<Item> expected = added;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Item& a, const Item& b) { return a.inv.toUtf8() < b.inv.toUtf8(); });
            protocol.GetLines(&lines);
            // Has to stop the test on a mismatch, as the loop below indexes two lines per entry.
            ASSERT_EQ(lines.size(), qsizetype(expected.size() * 2));
            for (size_t i = 0; i < expected.size(); ++i) {
                const Item& e = expected[i];
                ASSERT_EQ(lines[qsizetype(2 * i)], S("*** Инвентарный номер = ") + e.inv + S(" *** Амортизация: ") + e.kind) << i;
                ASSERT_EQ(lines[qsizetype(2 * i + 1)], e.text) << i;
            }
        }
        // Counts entries, not lines, and shows that listing does not empty the protocol.
        EXPECT_EQ(protocol.Count(), int(added.size()));
    }
}

// The argument asks for the window even without lines. The three calls are: empty and not asked,
// no window; empty but asked, a window; one line and not asked, a window. That makes two captions,
// and the protocol is empty afterwards.
TEST(TaxProtocol, WindowOnlyWithLinesUnlessAskedAndAlwaysEmptied)
{
    QStringList captions;
    const TProtocolAmortWindow previous = SetProtocolAmortWindow(
        [&](const QString& caption, const QStringList&) { captions << caption; });
    ProtocolAmort().Clear();
    ShowProtocolAmort(false);
    EXPECT_TRUE(captions.isEmpty());
    ShowProtocolAmort(true);
    ProtocolAmort().Add(QStringLiteral("1"), QStringLiteral("Налоговая"), QStringLiteral("x"));
    ShowProtocolAmort(false);
    EXPECT_EQ(captions, (QStringList{S("Протокол расчета амортизации"), S("Протокол расчета амортизации")}));
    EXPECT_EQ(ProtocolAmort().Count(), 0);
    // The window function refers to the local captions, so it must not outlive this test.
    SetProtocolAmortWindow(previous);
}

// The numbers go into the text of a call whose arguments are separated by commas, so the fraction
// needs a point. A whole amount has none: 10000.0 is written as 10000.
TEST(TaxCallNumbers, GeneralFormatWithAPoint)
{
    EXPECT_EQ(CallNumber(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(CallNumber(0), QStringLiteral("0"));
    EXPECT_EQ(CallNumber(10000.0), QStringLiteral("10000"));
    EXPECT_EQ(CallNumber(-0.25), QStringLiteral("-0.25"));
}

TEST(TaxCallNumbers, TheCallTextWritesEveryWholeNumberAsItsDigits)
{
    // Signs, the ends of the whole numbers and a real amount, against the text put together
    // from Qt's own numbers.
    const struct {
        // The lowest int is written as -2147483647 - 1 in the cases because 2147483648 does not
        // fit an int, and negating it would give a wider type that the braces refuse to narrow.
        double x;
        int method, sroc, npss, cod, round, kind;
        double perv;
    } cases[] = {
        {1234.5, 2, 12, 20, 7, 3, 1, 10000},
        {-0.25, -1, 0, -20, -7, 0, 0, 0.125},
        {1e300, 2147483647, -2147483647 - 1, 1, 2147483647, -2147483647 - 1, 2, -40000.75},
    };
    for (const auto& c : cases) {
        TTaxSettings s;
        s.NPervMin = c.perv;
        s.SrocPIMin = c.sroc;
        s.NPSS = c.npss;
        s.NalRound = c.round;
        // The text is compared whole, so blanks count: none after the first comma, one after the
        // others and one at the end. CallNumber, tested above, writes the two real values,
        // QString::number the whole ones.
        const QString expected = S(" return Call \"OC_CALC_NAL\", ") + CallNumber(c.x) + u',' +
                                 QString::number(c.method) + S(", ") + CallNumber(c.perv) + S(", ") +
                                 QString::number(c.sroc) + S(", ") + QString::number(c.npss) + S(", 200403, ") +
                                 QString::number(c.cod) + S(", ") + QString::number(c.round) + S(", ") +
                                 QString::number(c.kind) + u' ';
        EXPECT_EQ(TaxValueCallText(c.x, c.method, s, S("200403"), c.cod, c.kind), expected) << c.cod;
    }
}

}  // namespace
