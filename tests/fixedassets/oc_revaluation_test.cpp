// Revaluation of a period on each server: results computed from the cards and the
// coefficient table by group, approved into revaluation movement rows card by card, cancelled,
// with failed cards rolled back alone and listed, and Stop between cards.

#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_progress.h"
#include "fixedassets/oc_revaluation.h"
#include "fixedassets/oc_revaluation_rules.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_man.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

// Takes fixed-asset cards through a whole revaluation on SQLite and Firebird and compares the
// tables afterwards. Cards in OC_NOM and coefficients in OC_POCK give result rows in OC_POCR;
// approval turns these into movement rows in OC_MOVE, rewrites the cards and sets CONF, and
// cancellation undoes all three. The runs take their period, date and document from the global
// OCPerStruct, which the fixture fills before each test and clears afterwards. Message boxes are
// answered from a script, so an answer is queued before the call that shows the box. A second
// fixture opens the tables as a form does and checks the editing rules.
std::string S(const QString& t) { return t.toStdString(); }
// Rows are joined with " | ", the form in which the expected lists below are written.
std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// Six decimal places let a coefficient such as 1.2345 be stored without losing digits.
Fields Coefs(std::initializer_list<const char*> names)
{
    Fields f;
    for (const char* n : names) f.emplace_back(QString::fromLatin1(n), TblKind::Number, 15, 6);
    return f;
}

// A panel whose "Прервать" is answered Yes once `stopAt` cards have been started.
class TStopAfter : public TOCProgress {
public:
    explicit TStopAfter(int stopAt) : stopAt_(stopAt) {}
    void ProcessEvents() override { ++events; }
    // With stopAt 2 the first two calls of ProcessEvents bring `events` to 1 and 2 and the run
    // goes on; the third makes it 3 and the stop is seen before the third card is written. A
    // negative stopAt never stops, and the panel then only records.
    bool StopRequested() const override { return stopAt_ >= 0 && events > stopAt_; }
    void SetCountText(const QString& text) override { counts << text; }
    void Start(const QString& text, int) override { heads << text; }
    int events = 0;
    // The texts are kept in the order they were shown, so a test can check that the heading came
    // once and what the last count said.
    QStringList counts, heads;

private:
    int stopAt_;
};

class OCRevaluationTest : public OCTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the tables are described and filled through the
        // database it prepares.
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "OPER_COD", "TYP_DOC", "ID_DOC", "NOM_PROV", "SUBCOD", "SUBCOD_OLD", "CONS",
                               "CTOIM", "E_CTOIM", "CTOIV", "E_CTOIV", "S_IZNOC", "E_IZNOC", "S_IZNOV", "E_IZNOV",
                               "CTOIM_N", "E_CTOIM_N", "KOL", "KOL_OLD"}) +
                          Date("OPER_DATE") + Date("DATE_DOC") + Text("OPER_TYPE", 10) + Text("NOM_DOC", 10) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("MOL_OLD", 10) +
                          Text("INW", 10) + Text("LEADER", 10) + Text("C_CHANGE", 10) + Text("PERIOD", 6) +
                          Text("DEBT_OPER", 10) + Text("CREDIT_OPER", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_NOM"),
                      Numbers({"COD", "CONS", "SUBCOD", "SUBCOD_OLD", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV", "N_PERV_K",
                               "N_PERV", "N_OST_K", "N_AMORT", "KOL", "AMORT"}) +
                          Date("DPOST") + Date("DPRIH") + Date("DSPIS") + Text("OTDEL", 10) + Text("OTD_OLD", 10) +
                          Text("MOL", 10) + Text("INW", 10),
                      QStringLiteral("COD"));
        DescribeTable(QStringLiteral("OC_MOVES"),
                      Numbers({"COD", "DEF_TYPE", "DOC_TYPE", "CONS"}) + Text("OPER_TYPE", 10) + Text("LEADER", 10) +
                          Text("C_CHANGE", 10) + Text("DEBT", 10) + Text("CREDIT", 10),
                      QStringLiteral("COD"));
        // SUBCOD is the parent group here, with 0 for none. In the cards and the coefficient rows
        // the same name stands for the group they belong to.
        DescribeTable(QStringLiteral("OC_GROUP"), Numbers({"COD", "SUBCOD"}), QStringLiteral("COD"));
        DescribeTable(QStringLiteral("OC_POCK"),
                      Text("PERIOD", 6) + Numbers({"ID", "SUBCOD", "FROM_AMORT", "TO_AMORT", "FROUND", "FROUNDV"}) +
                          Coefs({"PERC", "PERCV"}) + Date("DATEMAX"),
                      QStringLiteral("ID"));
        // The key is the period with the card, so a card has one result in a period and a repeated
        // calculation has to replace it rather than add another.
        DescribeTable(QStringLiteral("OC_POCR"),
                      Text("PERIOD", 6) + Text("INW", 10) + Text("OTDEL", 10) +
                          Numbers({"COD", "SUBCOD", "AMORT", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV", "E_CTOIM", "E_IZNOC",
                                   "E_CTOIV", "E_IZNOV", "FROUND", "FROUNDV", "CONF"}) +
                          Coefs({"PERC", "PERCV"}),
                      QStringLiteral("PERIOD;COD"));
        // Every run is handed the description of the result table, so it is read once OC_POCR has
        // been described. If that fails, the rest of the set-up is skipped.
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_POCR"), resultInfo));
        // December 2026 is the current period and November the last one closed, so the revaluation
        // date of 31 December falls in an open period.
        period.CurPeriod = QStringLiteral("202612");
        period.LastClosed = QStringLiteral("202611");
        Set(u"cfg_OCIMoveC", "1");
        Set(u"cfg_OCIMoveC1", "1");
        Set(u"cfg_OCIClosed", "0");
        // The movement context and the recorded field changes are reached through global functions
        // and could still hold the state of an earlier test, so both are reset before anything is
        // written.
        GetMoveContext().EndRun();
        ResetMoveFieldChanges();
        TOCPerStruct& ctx = OCPerStruct();
        // Assigning a fresh structure clears the fields not set below as well, ApprovalRan among
        // them.
        ctx = TOCPerStruct();
        ctx.Period = QStringLiteral("202612");
        ctx.RevalDate = TMDate(FromQDate(QDate(2026, 12, 31)), false);
        // The operation code 8 is that of the OC_MOVES row inserted below, whose type ПЕРЕОЦ is
        // what the tests later look for in the movement rows.
        ctx.OperCod = 8;
        ctx.TypDoc = 3;
        ctx.IdDoc = 17;
        ctx.NomDoc = QStringLiteral("П-1");
        ctx.DateDoc = TMDate(FromQDate(QDate(2026, 12, 20)), false);
        ctx.DebtOper = QStringLiteral("01");
        ctx.CreditOper = QStringLiteral("83");
        db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE, CONS) VALUES (8, 'ПЕРЕОЦ', 1, 3, 0)"));
        // Groups 3, 31 and 311 form a chain three levels deep, on which both the search upwards
        // for a coefficient and the walk downwards over a subtree are tried. Groups 1, 2 and 5
        // stand alone.
        for (const char* g : {"(1, 0)", "(2, 0)", "(3, 0)", "(31, 3)", "(311, 31)", "(5, 0)"})
            db->Execute(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD) VALUES ") + QString::fromLatin1(g));
    }
    void TearDown() override
    {
        // The hooks set by tests capture the fixture itself, so one left in place would be called
        // on an object that no longer exists.
        GetMoveContext().BeforeWrite = nullptr;
        GetMoveContext().EndRun();
        OCPerStruct() = TOCPerStruct();
        // The panel is a local variable of the test body and is already destroyed at this point,
        // so the global pointer to it has to be dropped.
        SetOCProgress(nullptr);
        OCTest::TearDown();
    }
    // A failed ASSERT_TRUE leaves only this helper. The failure is recorded, but the set-up that
    // called it carries on.
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }

    // A card received on 2021-01-10; dates "" are NULL.
    void Card(int cod, int group, const char* amort, double ctoim, const char* dprih = "2021-01-10",
              const char* dspis = "", const char* dpost = "2021-01-10")
    {
        // Dates are pasted in as literals, so NULL has to be written without quotes and everything
        // else with them.
        auto date = [](const char* d) { return *d ? QStringLiteral("'%1'").arg(QString::fromLatin1(d)) : QStringLiteral("NULL"); };
        // The wear is always a tenth of the cost, so a cost of 1000 gives a wear of 100, and the
        // currency side is fixed at 10 and 4. The cipher is passed as text so that a test can give
        // NULL. The inventory number is N followed by the code, which is how failed cards are
        // recognised in the protocol.
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, SUBCOD, AMORT, CTOIM, S_IZNOC, CTOIV, S_IZNOV, OTDEL, MOL, "
                                   "CONS, DPOST, DPRIH, DSPIS) VALUES (%1, 'N%1', %2, %3, %4, %5, 10, 4, 'A', 'M1', 0, %6, %7, %8)")
                        .arg(cod)
                        .arg(group)
                        .arg(QString::fromLatin1(amort))
                        .arg(ctoim)
                        .arg(ctoim / 10)
                        .arg(date(dpost), date(dprih), date(dspis)));
    }
    // A coefficient row of the period; "NULL" leaves a value empty.
    void Coef(int id, int group, const char* from, const char* to, const char* perc, const char* fround,
              const char* datemax = "NULL", const char* per = "202612")
    {
        // `per` is quoted here, but `datemax` is pasted in as it comes, so a caller gives it with
        // its own quotes or as NULL. The group 0 marks a row without a group. The currency
        // coefficient is 2 with no decimal places in every row.
        db->Execute(QStringLiteral("INSERT INTO OC_POCK (ID, PERIOD, SUBCOD, FROM_AMORT, TO_AMORT, PERC, FROUND, PERCV, "
                                   "FROUNDV, DATEMAX) VALUES (%1, '%2', %3, %4, %5, %6, %7, 2, 0, %8)")
                        .arg(id)
                        .arg(QString::fromLatin1(per))
                        .arg(group)
                        .arg(QString::fromLatin1(from), QString::fromLatin1(to), QString::fromLatin1(perc),
                             QString::fromLatin1(fround), QString::fromLatin1(datemax)));
    }
    QStringList Rows(const char* sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QString::fromUtf8(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // Numbers are printed with at most six significant digits, so 1500 reads the same
                // whatever scale the server returns, but a difference beyond the sixth digit goes
                // unseen. Texts lose their outer blanks, since a server may pad them.
                cells << (f.IsNull() ? QStringLiteral("null")
                                     : f.DataType() == ftString ? f.AsString().trimmed() : QString::number(f.AsFloat()));
            }
            out << cells.join(u':');
        }
        return out;
    }
    QString Value(const char* sql)
    {
        const QStringList r = Rows(sql);
        // "none" means that no row was found, whereas "null" means a row whose value is empty.
        return r.isEmpty() ? QStringLiteral("none") : r.first();
    }
    TRevalRunResult Compute(int code = 0, int mode = rmSubtree)
    {
        // The answer is queued first because the run shows its closing box before it returns. The
        // code 0 with rmSubtree covers all cards.
        prompts.Answer(mrOk, QStringLiteral("Обработано строк"));
        return RunRevaluation(code, mode, resultInfo);
    }
    TRevalRunResult Approve(bool approve, int code = 0, int mode = rmSubtree)
    {
        prompts.Answer(mrOk, QStringLiteral("Обработано строк"));
        // With `approve` false the same call cancels an earlier approval. Both directions end with
        // the same box, so one helper serves both.
        return ApproveRevaluation(code, mode, resultInfo, approve);
    }
    // The sample of the approval tests: two cards with coefficient 1.5, the second with a
    // transfer of its own in the period.
    void TwoCards()
    {
        // The results to expect are a cost of 1500 and a wear of 150 for the first card, and 3000
        // and 300 for the second.
        Card(1, 1, "1", 1000);
        Card(2, 1, "1", 2000);
        Coef(1, 0, "NULL", "NULL", "1.5", "2");
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_DATE, OPER_TYPE, OTDEL, OTD_OLD, MOL, MOL_OLD, "
                                   "CTOIM, E_CTOIM, S_IZNOC, E_IZNOC, CTOIV, E_CTOIV, S_IZNOV, E_IZNOV, PERIOD, NOM_DOC) VALUES "
                                   "(5, 2, 'N2', '2026-12-05', 'ПЕРЕМ', 'B', 'A', 'M1', 'M1', 2000, 2000, 200, 200, 10, 10, "
                                   "4, 4, '202612', '')"));
        // The transfer above was inserted directly, past the code that would carry it to the card,
        // so the card's department is set to B by hand to agree with it.
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'B' WHERE COD = 2"));
        // The calculation comes last, because a result row copies the card's department and sums
        // as they are at that moment.
        Compute();
    }

    TTblInfo resultInfo;
};

TEST_P(OCRevaluationTest, EachCardTakesTheCoefficientOfItsNearestGroupAndIsRounded)
{
    Coef(1, 3, "NULL", "NULL", "2", "2");
    Coef(2, 0, "NULL", "NULL", "3", "2");
    Coef(3, 31, "10", "20", "4", "2");
    Coef(4, 31, "12", "14", "5", "2");  // narrower: wins inside its group
    // Group 1 has one row for each cipher from 1 to 6, so every card below meets exactly one rule
    // of rounding or of an odd coefficient.
    Coef(5, 1, "1", "1", "1.2345", "2");
    Coef(6, 1, "2", "2", "1.2345", "-2");
    Coef(7, 1, "3", "3", "2.5", "0");
    Coef(8, 1, "4", "4", "NULL", "0");
    Coef(9, 1, "5", "5", "0", "1");
    Coef(10, 1, "6", "6", "-1", "0");
    // This row applies only to cards put into service no later than 2020-01-01.
    Coef(11, 5, "7", "7", "7", "2", "'2020-01-01'");
    Coef(12, 0, "NULL", "NULL", "9", "2", "NULL", "202611");  // another period
    Coef(13, 4, "50", "50", "6", "2");                       // another branch, same cipher
    // Card 1 shows the search upwards: group 311 has no row, the ranges of 31 do not include
    // cipher 50, and the open row of group 3 gives 100 * 2 = 200. The row for group 4 does include
    // 50, but 4 is no ancestor of 311. Cards 10 and 12 differ only in their service date: the
    // later one misses the row with DATEMAX and falls back on the row without a group, 100 * 3,
    // while the earlier one gets 100 * 7.
    struct Case {
        int cod, group;
        const char* amort;
        double ctoim;
        const char* dprih;
        const char* expected;  // E_CTOIM, or "none"
    } cases[] = {
        {1, 311, "50", 100, "2021-01-10", "200"},     // 311 -> 31 (no range) -> 3
        {2, 31, "13", 100, "2021-01-10", "500"},      // the narrower range of its own group
        {3, 31, "11", 100, "2021-01-10", "400"},
        {4, 1, "1", 1000, "2021-01-10", "1234.5"},    // FROUND 2
        {5, 1, "2", 1000, "2021-01-10", "1200"},      // FROUND -2
        {6, 1, "3", -1, "2021-01-10", "-3"},          // -2.5 half away from zero
        {7, 1, "4", 1000.4, "2021-01-10", "1000"},    // empty coefficient: only rounded
        {8, 1, "5", 1000.46, "2021-01-10", "1000.5"}, // 0 counts as 1
        {9, 1, "6", 7.6, "2021-01-10", "8"},          // negative counts as 1
        {10, 5, "7", 100, "2021-01-10", "300"},       // put into service after DATEMAX
        {11, 5, "7", 100, "", "300"},                 // no service date: no DATEMAX row
        {12, 5, "7", 100, "2019-05-01", "700"},
        {13, 2, "99", 100, "2021-01-10", "300"},      // only the rows without a group
    };
    for (const Case& c : cases) Card(c.cod, c.group, c.amort, c.ctoim, c.dprih);
    Card(20, 1, "1", 100, "2021-01-10", "2026-11-30");             // disposed of before the date
    Card(21, 1, "1", 100, "2021-01-10", "", "");                   // not received
    Card(22, 1, "1", 100, "2021-01-10", "", "2027-01-05");         // received after the date
    Card(23, 1, "0", 100);                                         // no cipher
    Card(24, 1, "NULL", 100);
    Card(25, 3, "1", 100, "2021-01-10", "2026-12-31");             // disposed of on the date: counts

    TStopAfter progress(-1);
    // The panel is set before the run so that it catches the heading and the row counts; with -1
    // it does not interrupt.
    SetOCProgress(&progress);
    const TRevalRunResult r = Compute();
    // The 13 cards of the table and card 25. Cards 20 to 24 are left out of the run altogether and
    // are not counted as failures.
    EXPECT_EQ(r.Done, 14);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_EQ(S(progress.heads), "Идет процесс переоценки на Декабрь 2026 г. ...");
    EXPECT_EQ(S(progress.counts.last()), "Обработано строк: 14");
    // A run without failures shows no protocol.
    EXPECT_TRUE(prompts.protocols.empty());
    for (const Case& c : cases) {
        const QString row = Value(QStringLiteral("SELECT E_CTOIM FROM OC_POCR WHERE COD = %1").arg(c.cod).toUtf8());
        EXPECT_EQ(S(row), c.expected) << c.cod;
    }
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_POCR WHERE COD >= 20 ORDER BY COD")), "25");
    // The copy of the card and the coefficient used; the currency side by PERCV 2, 0 places.
    EXPECT_EQ(S(Value("SELECT PERIOD, INW, SUBCOD, AMORT, OTDEL, CTOIM, S_IZNOC, E_IZNOC, CTOIV, E_CTOIV, S_IZNOV, E_IZNOV, "
                      "PERC, FROUND, CONF FROM OC_POCR WHERE COD = 4")),
              "202612:N4:1:1:A:1000:100:123.45:10:20:4:8:1.2345:2:0");
    // The result keeps the empty coefficient as it was found. That it counts as 1 belongs to the
    // calculation and is not written back.
    EXPECT_EQ(S(Value("SELECT PERC FROM OC_POCR WHERE COD = 7")), "null");

    // An approved row stays as it is; a card left without a coefficient loses its row.
    db->Execute(QStringLiteral("UPDATE OC_POCR SET CONF = 1 WHERE COD = 4"));
    db->Execute(QStringLiteral("UPDATE OC_NOM SET CTOIM = 5000"));
    // This was the December row without a group. The other such row belongs to November, so cards
    // that had relied on it now have no coefficient at all.
    db->Execute(QStringLiteral("DELETE FROM OC_POCK WHERE ID = 2"));
    Compute();
    // Card 4 now costs 5000, but its approved result still shows the 1000 it was approved with.
    EXPECT_EQ(S(Value("SELECT CTOIM, E_CTOIM FROM OC_POCR WHERE COD = 4")), "1000:1234.5");
    EXPECT_EQ(S(Value("SELECT E_CTOIM FROM OC_POCR WHERE COD = 1")), "10000");
    // These three had fallen back on the deleted row. Their old results must go, or a later
    // approval would write sums that no coefficient supports any longer.
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_POCR WHERE COD IN (10, 11, 13)")), "");
    // Card 12 still has the row with DATEMAX: 5000 * 7 = 35000.
    EXPECT_EQ(S(Value("SELECT E_CTOIM FROM OC_POCR WHERE COD = 12")), "35000");
}

TEST_P(OCRevaluationTest, TheScopeIsAGroupItsSubtreeOrOneCardAndACycleEndsTheWalk)
{
    // A single open row serves every card, so the cards that get a result show the scope and
    // nothing else.
    Coef(1, 0, "NULL", "NULL", "2", "0");
    Card(1, 3, "1", 10);
    Card(2, 31, "1", 10);
    Card(3, 311, "1", 10);
    Card(4, 5, "1", 10);
    struct Case {
        int code, mode;
        const char* rows;
    } cases[] = {
        {3, rmSubtree, "1 | 2 | 3"},  // every level below the group
        {31, rmGroup, "2"},
        {4, rmCard, "4"},
        {0, rmSubtree, "1 | 2 | 3 | 4"},
    };
    for (const Case& c : cases) {
        // A result already there for a card outside the scope would stay, so the table is emptied
        // before each case.
        db->Execute(QStringLiteral("DELETE FROM OC_POCR"));
        Compute(c.code, c.mode);
        EXPECT_EQ(S(Rows("SELECT COD FROM OC_POCR ORDER BY COD")), c.rows) << c.code << " " << c.mode;
    }
    // Mode 2 without a card writes nothing and shows nothing.
    const size_t shown = prompts.shown().size();
    // The run is called directly and not through Compute, which would queue an answer for a box
    // that does not appear here.
    EXPECT_FALSE(RunRevaluation(0, rmCard, resultInfo).Ran);
    EXPECT_EQ(prompts.shown().size(), shown);

    // 7 and 8 are each other's parents.
    for (const char* g : {"(7, 8)", "(8, 7)", "(9, 8)"})
        db->Execute(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD) VALUES ") + QString::fromLatin1(g));
    std::vector<int> codes = GroupSubtreeCodes(7);
    // The order of the codes is not part of what is checked. What matters is that 7, 8 and 9 each
    // come once although the walk meets 7 again.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{7, 8, 9}));
    TRevalCoefficients coefs;
    coefs.Load(QStringLiteral("202612"));
    // With the only row moved to group 99, the search from 9 goes to 8, then 7, then 8 again. It
    // has to notice the repeat and give up with no coefficient.
    coefs.Rows.front().Subcod = 99;  // no row of any level: the walk up ends at the cycle
    EXPECT_EQ(coefs.Find(9, 1, QDate(2021, 1, 1)), nullptr);
    // The codes stand as one named parameter each, numbered from zero, so the caller has to supply
    // as many values as there are codes.
    EXPECT_EQ(S(GroupSubtreeCondition(QStringLiteral("SUBCOD"), {7, 8})), "SUBCOD IN (:G0, :G1)");
}

TEST_P(OCRevaluationTest, NothingInScopeIsToldAndWritesNothing)
{
    // The cipher 0 keeps this card out of the calculation, and so there are no results to approve
    // or cancel either.
    Card(1, 1, "0", 10);
    prompts.Answer(mrOk, QStringLiteral("Список карточек - пустой"));
    EXPECT_FALSE(RunRevaluation(0, rmSubtree, resultInfo).Ran);
    prompts.Answer(mrOk, QStringLiteral("Записи для утверждения переоценки не обнаружены."));
    EXPECT_FALSE(ApproveRevaluation(0, rmSubtree, resultInfo, true).Ran);
    prompts.Answer(mrOk, QStringLiteral("Записи для отмены утверждения переоценки не обнаружены."));
    EXPECT_FALSE(ApproveRevaluation(0, rmSubtree, resultInfo, false).Ran);
    EXPECT_TRUE(prompts.AllAnswered());
    // Nothing was approved, so the mark stays unset; a closing form relies on it when it decides
    // whether to rewrite the period's approval flag.
    EXPECT_FALSE(OCPerStruct().ApprovalRan);
}

TEST_P(OCRevaluationTest, ApprovalWritesOneRevaluationRowPerCardAndCancellationTakesItBack)
{
    TwoCards();
    // The tests that approve switch this on before the run and off again themselves at the end;
    // the TearDown of this fixture does not do it.
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    const TRevalRunResult r = Approve(true);
    EXPECT_EQ(r.Done, 2);
    EXPECT_EQ(r.Failed, 0);
    EXPECT_TRUE(OCPerStruct().ApprovalRan);
    // Each movement row holds the sums before and after, 1000 with 1500 and 100 with 150, and its
    // document and accounts come from OCPerStruct. The sums before are what a cancellation can
    // return to.
    EXPECT_EQ(S(Rows("SELECT COD, PERIOD, OPER_COD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC, TYP_DOC, ID_DOC, NOM_DOC, DEBT_OPER, "
                     "CREDIT_OPER FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ' ORDER BY COD")),
              "1:202612:8:1000:1500:100:150:3:17:П-1:01:83 | 2:202612:8:2000:3000:200:300:3:17:П-1:01:83");
    EXPECT_EQ(S(Rows("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ' AND OPER_DATE = '2026-12-31' AND "
                     "DATE_DOC = '2026-12-20'")),
              "2");
    // The card itself takes the sums after revaluation, the same ones as its movement row.
    EXPECT_EQ(S(Rows("SELECT COD, CTOIM, S_IZNOC FROM OC_NOM ORDER BY COD")), "1:1500:150 | 2:3000:300");
    EXPECT_EQ(S(Rows("SELECT CONF FROM OC_POCR ORDER BY COD")), "1 | 1");
    // The transfer of the second card in the same period is left as it was.
    EXPECT_EQ(S(Value("SELECT OPER_TYPE, OTDEL, CTOIM FROM OC_MOVE WHERE ID = 5")), "ПЕРЕМ:B:2000");

    // Approving twice finds nothing; the recomputation keeps the approved rows.
    prompts.Answer(mrOk, QStringLiteral("Записи для утверждения переоценки не обнаружены."));
    // Results already marked CONF = 1 are not offered again; a second pass would otherwise
    // multiply the cost by 1.5 once more.
    EXPECT_FALSE(ApproveRevaluation(0, rmSubtree, resultInfo, true).Ran);

    // Only card 2 is cancelled. Card 1 must keep its movement row, its new cost and its mark, as
    // the next lines check.
    const TRevalRunResult back = Approve(false, 2, rmCard);
    EXPECT_EQ(back.Done, 1);
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ'")), "1");
    EXPECT_EQ(S(Rows("SELECT COD, CTOIM, S_IZNOC FROM OC_NOM ORDER BY COD")), "1:1500:150 | 2:2000:200");
    EXPECT_EQ(S(Rows("SELECT CONF FROM OC_POCR ORDER BY COD")), "1 | 0");
    EXPECT_EQ(S(Value("SELECT OPER_TYPE, OTDEL, CTOIM FROM OC_MOVE WHERE ID = 5")), "ПЕРЕМ:B:2000");
    UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
}

// An approval changes a card's cost and wear alone; its cancellation gives every column of
// the card back as it stood, an empty value as empty, whatever the card's other movements say.
TEST_P(OCRevaluationTest, ACancelledApprovalLeavesTheCardAsItStoodBefore)
{
    // The card is written by hand because Card() would fill the currency sums and make the wear a
    // tenth of the cost. Here several columns stay NULL and the wear is 150.55, so a value turned
    // into 0 or recalculated would show.
    db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, SUBCOD, AMORT, CTOIM, S_IZNOC, OTDEL, MOL, CONS, DPOST, DPRIH) "
                               "VALUES (1, 'N1', 1, 1, 1200, 150.55, 'A', 'M1', 0, '2021-01-10', '2021-01-10')"));
    // The receipt says less wear than the card holds: the months since are in the card alone.
    db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_DATE, OPER_TYPE, OTDEL, MOL, CTOIM, E_CTOIM, "
                               "S_IZNOC, E_IZNOC, PERIOD, NOM_DOC) VALUES (1, 1, 'N1', '2021-01-10', 'ПОСТ', 'A', 'M1', 0, "
                               "1200, 0, 0, '202101', '')"));
    Coef(1, 0, "NULL", "NULL", "1.5", "2");
    Compute();
    const QString card = QStringLiteral("SELECT COD, INW, SUBCOD, SUBCOD_OLD, AMORT, CTOIM, S_IZNOC, CTOIV, S_IZNOV, OTDEL, "
                                        "OTD_OLD, MOL, CONS, N_PERV_K, N_OST_K, KOL FROM OC_NOM");
    // The whole row is taken before the approval and serves as the pattern for both later
    // comparisons.
    const QStringList before = Rows(card.toUtf8().constData());
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    EXPECT_EQ(Approve(true).Done, 1);
    // Only the cost and the wear changed.
    QStringList approved = before;
    // The cost is 1200 * 1.5 = 1800, and the wear 150.55 * 1.5 = 225.825, rounded to 225.83. The
    // colons tie the replacement to whole cells.
    approved[0].replace(QStringLiteral(":1200:150.55:"), QStringLiteral(":1800:225.83:"));
    EXPECT_EQ(S(Rows(card.toUtf8().constData())), S(approved));
    EXPECT_EQ(Approve(false).Done, 1);
    UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
    // A cancellation that took the card's sums from its remaining movement would bring the wear
    // back as 0, which is what the receipt says, and not as 150.55.
    EXPECT_EQ(S(Rows(card.toUtf8().constData())), S(before));
    EXPECT_EQ(S(Rows("SELECT ID FROM OC_MOVE")), "1");
    EXPECT_EQ(S(Rows("SELECT CONF FROM OC_POCR")), "0");
}

// The cards after the first of a run are read as the first is: the movement rows and the cards
// an approval of many writes are those of approvals of one card each, whatever the result rows
// and the cards hold (fractions, empty and blank texts, empty sums, on SQLite a text where a
// number is described).
TEST_P(OCRevaluationTest, EveryCardOfARunIsWrittenAsTheFirstCardOfARunIs)
{
    const bool sqlite = !IsFirebird(GetParam());
    // The same starting state is needed twice, once for the run over all cards and once for the
    // runs card by card, so everything is deleted and built again in the same order.
    auto make = [&] {
        for (const char* t : {"OC_MOVE", "OC_NOM", "OC_POCR", "OC_POCK"})
            db->Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        for (int cod = 1; cod <= 6; ++cod) Card(cod, 1, "1", 1000 + 111.11 * cod);
        Coef(1, 0, "NULL", "NULL", "1.5", "2");
        // The calculation comes before the changes below, because it would otherwise overwrite the
        // altered result rows.
        Compute();
        db->Execute(QStringLiteral("UPDATE OC_POCR SET E_CTOIM = 1234.5678, INW = '   ' WHERE COD = 2"));
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = '   ', MOL = NULL, KOL = 2.5 WHERE COD = 3"));
        db->Execute(QStringLiteral("UPDATE OC_POCR SET CTOIV = NULL, E_IZNOV = NULL WHERE COD = 4"));
        db->Execute(QStringLiteral("UPDATE OC_NOM SET N_PERV_K = 7, CTOIV = NULL WHERE COD = 4"));
        // SQLite accepts a text in a column described as a number, while Firebird has typed
        // columns and would refuse the statement.
        if (sqlite) {
            db->Execute(QStringLiteral("UPDATE OC_POCR SET S_IZNOC = '12,5' WHERE COD = 5"));
            db->Execute(QStringLiteral("UPDATE OC_NOM SET N_PERV_K = '3,5' WHERE COD = 6"));
        }
    };
    auto dump = [&](const char* sql) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QString::fromUtf8(sql);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) {
                const TField& f = q.Fields()[i];
                // Unlike Rows, this prints the field's own text untrimmed and with its name, so a
                // blank text, an empty one and NULL stay distinguishable, and digits beyond the
                // sixth are compared as well.
                cells << f.FieldName() + u'=' + (f.IsNull() ? QStringLiteral("null") : f.AsString());
            }
            out << cells.join(u' ');
        }
        return S(out);
    };
    auto written = [&] {
        // Movement rows are compared with their identifiers, so the run over all cards has to take
        // them in the same order as the loop over the codes from 1 to 6.
        return dump("SELECT * FROM OC_MOVE ORDER BY ID") + "\n" + dump("SELECT * FROM OC_NOM ORDER BY COD") + "\n" +
               dump("SELECT COD, CONF FROM OC_POCR ORDER BY COD");
    };
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    // Each run's answers: the box of its end (a card whose text does not read as a number
    // under the separator of the moment fails, listed, as any other).
    auto run = [&](bool approve, int code, int mode) {
        // No text is expected here because the box may differ: a card whose approval failed has
        // nothing to cancel and gets the message for that in place of the closing count.
        prompts.Answer(mrOk);
        const TRevalRunResult r = ApproveRevaluation(code, mode, resultInfo, approve);
        return std::make_pair(r.Done, r.Failed);
    };
    make();
    const auto all = run(true, 0, rmSubtree);
    EXPECT_EQ(all.first + all.second, 6);
    // Only cards 5 and 6 may hold a text with a decimal comma, so the other four have to succeed
    // whatever the separator is.
    EXPECT_GE(all.first, 4);
    const std::string inOneRun = written();
    const auto cancelled = run(false, 0, rmSubtree);
    // Cancellation finds just the cards that were approved; those that failed have no mark and are
    // not touched.
    EXPECT_EQ(cancelled.first, all.first);
    const std::string cancelledInOneRun = written();
    make();
    auto oneByOne = [&](bool approve) {
        int done = 0;
        for (int cod = 1; cod <= 6; ++cod) {
            // The program's own change of the structure: nothing kept from before is read again.
            if (sqlite) {
                db->Execute(QStringLiteral("CREATE INDEX OC_NOM_T ON OC_NOM (INW)"));
                db->Execute(QStringLiteral("DROP INDEX OC_NOM_T"));
            }
            done += run(approve, cod, rmCard).first;
        }
        return done;
    };
    EXPECT_EQ(oneByOne(true), all.first);
    // The second pass started from the same state, so any difference is due to the later cards of
    // the long run being read or written in another way than a first card.
    EXPECT_EQ(written(), inOneRun);
    EXPECT_EQ(oneByOne(false), all.first);
    EXPECT_EQ(written(), cancelledInOneRun);
    UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
}

TEST_P(OCRevaluationTest, EachCardOfAnApprovalIsReadAsItStandsWhenItsTurnComes)
{
    TwoCards();
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    // While the first card is written, its neighbour's department and person change, and a
    // movement row of another card takes the next free identifier.
    GetMoveContext().BeforeWrite = [this](const QString& table, int key) {
        // The hook is called before other writes too, so it lets everything pass except the
        // writing of card 1.
        if (table.compare(QStringLiteral("OC_NOM"), Qt::CaseInsensitive) != 0 || key != 1) return;
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'Z', MOL = 'M9' WHERE COD = 2"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, PERIOD) VALUES (40, 9, 'ПЕРЕМ', '202611')"));
    };
    const TRevalRunResult r = Approve(true);
    GetMoveContext().BeforeWrite = nullptr;
    EXPECT_EQ(r.Done, 2);
    EXPECT_EQ(r.Failed, 0);
    // Card 1 takes identifier 6, the next after the transfer with 5. Card 2 takes 41, because 40
    // was used in the meantime, and has the department and person set while card 1 was being
    // written. A run that read its cards or counted its identifiers ahead would give 7, B and M1.
    EXPECT_EQ(S(Rows("SELECT COD, ID, OTDEL, OTD_OLD, MOL FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ' ORDER BY COD")),
              "1:6:A:A:M1 | 2:41:Z:Z:M9");
    UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
}

TEST_P(OCRevaluationTest, TheCardIsRewrittenFromWhatTheMovementRowsTriggerLeftOnIt)
{
    // When card 1 is approved its movement row goes in first, and the trigger raises the cost from
    // 1000 to 1001.
    TwoCards();
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    // The server itself adds to the card's cost when a movement row goes in.
    db->Execute(IsFirebird(GetParam())
                    ? QStringLiteral("CREATE TRIGGER OC_MOVE_COST FOR OC_MOVE AFTER INSERT AS BEGIN "
                                     "UPDATE OC_NOM SET CTOIM = CTOIM + 1 WHERE COD = NEW.COD; END")
                    : QStringLiteral("CREATE TRIGGER OC_MOVE_COST AFTER INSERT ON OC_MOVE BEGIN "
                                     "UPDATE OC_NOM SET CTOIM = CTOIM + 1 WHERE COD = NEW.COD; END"));
    const TRevalRunResult r = Approve(true);
    EXPECT_EQ(r.Done, 2);
    // The change made by the trigger within the card's own approval must not pass for a change by
    // another user, which would fail the card.
    EXPECT_EQ(r.Failed, 0);
    // The cost is the calculated 1500, not 1501: the result replaces whatever the trigger left and
    // is not added to it.
    EXPECT_EQ(S(Rows("SELECT COD, CTOIM, S_IZNOC FROM OC_NOM ORDER BY COD")), "1:1500:150 | 2:3000:300");
    UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
}

TEST_P(OCRevaluationTest, AFailedCardIsRolledBackAloneListedAndTheRunGoesOn)
{
    Card(1, 1, "1", 1000);
    Card(2, 1, "1", 2000);
    Card(3, 1, "1", 3000);
    Card(4, 1, "1", 4000);
    Coef(1, 0, "NULL", "NULL", "2", "0");
    // Card 2 goes after its result; the rewrite of card 3 fails after its movement row went in.
    // Card 4's result is approved by another hand while its movement is written.
    GetMoveContext().BeforeWrite = [this](const QString& table, int key) {
        if (table.compare(QStringLiteral("OC_NOM"), Qt::CaseInsensitive) != 0) return;
        // By the time the card is written its movement row is already in, so this failure shows
        // whether that row is taken back as well.
        if (key == 3) throw Exception(QStringLiteral("сбой записи"));
        // The mark is set behind the back of the approval, which then no longer finds the result
        // row as it had read it and reports a change by another user.
        if (key == 4) db->Execute(QStringLiteral("UPDATE OC_POCR SET CONF = 1 WHERE COD = 4"));
    };
    Card(5, 1, "1", 5000);
    Compute();
    // The card is deleted only after the calculation, so its result row is still there to be
    // approved while the card is gone.
    db->Execute(QStringLiteral("DELETE FROM OC_NOM WHERE COD = 2"));
    const TRevalRunResult r = Approve(true);
    EXPECT_EQ(r.Done, 2);
    // Cards 2, 3 and 4 each fail for a reason of their own, while 1 before them and 5 after them
    // go through.
    EXPECT_EQ(r.Failed, 3);
    // The count covers all cards tried, five, and not only the two that succeeded.
    EXPECT_EQ(S(prompts.Texts().filter(QStringLiteral("Обработано строк")).last()), "Обработано строк: 5, с ошибками: 3");
    ASSERT_EQ(prompts.protocols.size(), 1u);
    EXPECT_EQ(S(prompts.protocols[0].caption), "Протокол переоценки");
    // Each line starts with the inventory number. For card 2 it can come only from the result row,
    // since the card no longer exists.
    EXPECT_EQ(S(prompts.protocols[0].lines),
              "N2: Карточка с кодом 2 не найдена | N3: сбой записи | N4: Запись была изменена другим пользователем!");
    // Nothing of the failed cards stays; the others are done.
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_MOVE ORDER BY COD")), "1 | 5");
    // Card 4 is back at 0 as well: the mark from the hook was set inside the same transaction and
    // went with the rollback.
    EXPECT_EQ(S(Rows("SELECT COD, CONF FROM OC_POCR ORDER BY COD")), "1:1 | 2:0 | 3:0 | 4:0 | 5:1");
    EXPECT_EQ(S(Rows("SELECT COD, CTOIM FROM OC_NOM ORDER BY COD")), "1:2000 | 3:3000 | 4:4000 | 5:10000");
    // No box was shown for the failures themselves.
    EXPECT_TRUE(prompts.Texts().filter(QStringLiteral("сбой записи")).isEmpty());
    // The rule for revaluation rows is switched off again even after failed cards; otherwise the
    // next ordinary movement would be handled as a revaluation.
    EXPECT_EQ(GetMoveContext().Rule.RevalSource, false);
}

TEST_P(OCRevaluationTest, StopEndsTheRunBetweenCardsAndKeepsTheCardsDone)
{
    for (int c = 1; c <= 4; ++c) Card(c, 1, "1", 1000);
    Coef(1, 0, "NULL", "NULL", "2", "0");
    Compute();
    TStopAfter progress(2);
    // The panel is set only after the calculation, whose cards would otherwise have used up the
    // two it lets pass.
    SetOCProgress(&progress);
    const TRevalRunResult r = Approve(true);
    EXPECT_TRUE(r.Stopped);
    EXPECT_EQ(r.Done, 2);
    // The stop falls between two cards, so cards 1 and 2 are complete with mark and movement row,
    // and 3 and 4 are untouched.
    EXPECT_EQ(S(Rows("SELECT COD, CONF FROM OC_POCR ORDER BY COD")), "1:1 | 2:1 | 3:0 | 4:0");
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_MOVE ORDER BY COD")), "1 | 2");
    EXPECT_EQ(S(progress.heads), "Идет процесс утверждения переоценок на Декабрь 2026 г. ...");
    // The rest is approved by the next run.
    SetOCProgress(nullptr);
    // Only the unmarked results are picked up, so no separate note of where the stopped run ended
    // is needed.
    EXPECT_EQ(Approve(true).Done, 2);
    EXPECT_EQ(S(Rows("SELECT COUNT(*) FROM OC_POCR WHERE CONF = 1")), "4");
}

TEST_P(OCRevaluationTest, EditingARowRecalculatesWithTheSameCoefficientRule)
{
    Card(1, 1, "1", 1000);
    Coef(1, 0, "NULL", "NULL", "2", "1");
    Compute();
    // Changing the old cost moves the new one forward, 300 * 2 = 600; changing the new cost moves
    // the old one back, 500 / 2 = 250. With the coefficient 0 taken as 1, the entry 123.45 stays
    // as typed and only the value derived from it is rounded to one place, 123.5.
    struct Case {
        const char* perc;
        const char* field;
        double value;
        const char* expected;  // CTOIM:E_CTOIM
    } cases[] = {
        {"2", "CTOIM", 300, "300:600"},
        {"2", "E_CTOIM", 500, "250:500"},
        {"NULL", "CTOIM", 300, "300:300"},   // an empty coefficient counts as 1
        {"0", "E_CTOIM", 123.45, "123.5:123.45"},  // ... also backwards, rounded to FROUND
        {"2", "S_IZNOC", 5, "1000:2000"},   // the wear moves the wear only
    };
    for (const Case& c : cases) {
        // Every case starts from the same costs. The wear is not reset, and only the last case
        // changes it.
        db->Execute(QStringLiteral("UPDATE OC_POCR SET CTOIM = 1000, E_CTOIM = 2000, PERC = %1").arg(QString::fromLatin1(c.perc)));
        TQuery row;
        row.DatabaseName = QStringLiteral("TRAMIN");
        row.RequestLive = true;
        row.SQL << QStringLiteral("SELECT * FROM OC_POCR");
        row.Open();
        row.Edit();
        row.FieldByName(QString::fromLatin1(c.field)).SetAsFloat(c.value);
        // The field has been set already and its name is passed along, because the name decides
        // which side is the entry and which is calculated.
        ComputeRevaluation(row, resultInfo, QString::fromLatin1(c.field));
        row.Post();
        EXPECT_EQ(S(Value("SELECT CTOIM, E_CTOIM FROM OC_POCR")), c.expected) << c.perc << " " << c.field;
    }
    // These are the sums of the last case: a wear of 5 entered, and 5 * 2 = 10 beside it.
    EXPECT_EQ(S(Value("SELECT S_IZNOC, E_IZNOC FROM OC_POCR")), "5:10");
}

TEST_P(OCRevaluationTest, TheResultTableCheckAsksWhenThePeriodHasNoResults)
{
    TOCPerStruct& ctx = OCPerStruct();
    // One day past the current period is enough for the refusal, and it comes before any question
    // is asked.
    ctx.RevalDate = TMDate(FromQDate(QDate(2027, 1, 1)), false);
    EXPECT_EQ(AskRevaluationRun(), -3);
    ctx.RevalDate = TMDate(FromQDate(QDate(2026, 12, 31)), false);
    // The date is valid again, so -2 can only come from the missing operation code.
    ctx.OperCod = 0;
    EXPECT_EQ(AskRevaluationRun(), -2);
    ctx.OperCod = 8;
    // The index 1 chooses the second item, opening the form to calculate selected groups, and
    // comes back as the result.
    prompts.AnswerChoice(1, QStringLiteral("Переоценка на Декабрь 2026 г. не проведена"));
    EXPECT_EQ(AskRevaluationRun(), 1);
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(S(prompts.choices[0].items), "Произвести расчет для всех групп. | Открыть форму и произвести расчет для "
                                           "выборочных групп.");
    EXPECT_EQ(prompts.choices[0].defaultIndex, 0);
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD) VALUES ('202612', 1)"));
    // With a result row present no question is asked, and no answer is queued for one. The result
    // is the same 1 as when the user chooses to open the form.
    EXPECT_EQ(AskRevaluationRun(), 1);
    EXPECT_TRUE(prompts.AllAnswered());
}


// The tree node of a form as the rules read it.
class TreeLink final : public TTfWindowLink {
public:
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    void Close() override {}
    void PrintStandard() override {}
    void RefreshStatus() override {}
    // The rules under test read only the selected node and the current field, which a test sets
    // directly; the remaining methods are empty because the interface demands them.
    TTfTreeNodeInfo SelectedTreeNode() const override { return node; }
    QString CurrentFieldName() const override { return field; }
    TTfTreeNodeInfo node;
    QString field;
};

class OCRevaluationRulesTest : public OCRevaluationTest {
protected:
    void SetUp() override
    {
        OCRevaluationTest::SetUp();
        DescribeTable(QStringLiteral("OC_CHIFR"), Numbers({"SUBCOD", "AMORT"}) + Text("SH_ISN", 20));
        DescribeTable(QStringLiteral("OC_POCH"),
                      Text("PERIOD", 6) + Date("DATE") + Numbers({"TYP_DOC", "ID_DOC", "OPER_COD", "KTABLE", "RTABLE", "RTRANS"}) +
                          Text("NOM_DOC", 20) + Text("OPER_NAME", 60) + Text("DEBT_OPER", 20) + Text("CREDIT_OPER", 20),
                      QStringLiteral("PERIOD"));
        // Ciphers 10 and 20 belong to group 1, 30 to group 3 and 31 to group 31, so both a cipher
        // of the right group and one of a foreign group are at hand.
        for (const char* c : {"(1, 10)", "(1, 20)", "(3, 30)", "(31, 31)"})
            db->Execute(QStringLiteral("INSERT INTO OC_CHIFR (SUBCOD, AMORT) VALUES ") + QString::fromLatin1(c));
        com.Form = &link;
    }
    void TearDown() override
    {
        // The component is detached before the table is closed and destroyed, so it holds no
        // pointer to a dead object, and the base fixture takes the database down only after that.
        com.Form = nullptr;
        com.Table = nullptr;
        if (table) table->Close();
        table.reset();
        OCRevaluationTest::TearDown();
    }
    TXTable& Open(const char* alias)
    {
        // A table opened earlier is destroyed here, so a reference returned by a former call must
        // not be used any more.
        table = std::make_unique<TXTable>();
        EXPECT_TRUE(GetTblMan()->OpenTable(QString::fromLatin1(alias), *table));
        com.Table = table.get();
        return *table;
    }
    // Enters the value as the form's check sees it; the refusal's text, or "ok".
    QString Enter(const char* field, double value)
    {
        TXTable& t = *table;
        TField& f = t.FieldByName(QString::fromLatin1(field));
        // The value goes into the field before the check, which looks at the row with the new
        // bound already in it.
        f.SetAsFloat(value);
        try {
            CheckRevalCipherRange(&com, t, f, QString::fromLatin1(field));
            return QStringLiteral("ok");
        } catch (const Exception& e) {
            return e.Message();
        }
    }
    QString Row()
    {
        QStringList out;
        // An empty bound prints as null and so differs from a bound of 0.
        for (const char* f : {"SUBCOD", "FROM_AMORT", "TO_AMORT"}) {
            TField& x = table->FieldByName(QString::fromLatin1(f));
            out << (x.IsNull() ? QStringLiteral("null") : QString::number(x.AsFloat()));
        }
        return out.join(u':');
    }

    TTfCom com;
    TreeLink link;
    std::unique_ptr<TXTable> table;
};

TEST_P(OCRevaluationRulesTest, CipherBoundsAreCheckedAgainstTheNormsTheGroupAndEachOther)
{
    TXTable& t = Open("OC_POCK");
    // The row is only being entered and is cancelled at the end, so the checks work on an unsaved
    // row throughout.
    t.Append();
    t.FieldByName(QStringLiteral("PERIOD")).SetAsString(QStringLiteral("202612"));
    // The root selected: any group's cipher, and the row follows the cipher's group.
    link.node = {true, 0, false, {}, QStringLiteral("Все группы")};
    EXPECT_EQ(S(Enter("FROM_AMORT", 20)), "ok");
    // Nobody entered the group: it was taken from cipher 20, which belongs to group 1.
    EXPECT_EQ(S(Row()), "1:20:null");
    EXPECT_EQ(S(Enter("FROM_AMORT", 0)), "ok");  // no look-up for 0
    EXPECT_EQ(S(Enter("FROM_AMORT", 99)), "Шифр 99 не обнаружен в таблице единых норм амортизации");
    // A group selected: a cipher of another group is refused.
    link.node = {true, 2, true, QStringLiteral("3"), QStringLiteral("Машины")};
    // Cipher 10 exists but belongs to group 1, while group 3 is selected in the tree.
    EXPECT_EQ(S(Enter("FROM_AMORT", 10)), "Шифр 10 относится\n к другой группе основных средств");
    link.node = {true, 0, false, {}, {}};
    // This puts the row back to group 1 with the lower bound 20, on which the next three checks of
    // the upper bound rest.
    EXPECT_EQ(S(Enter("FROM_AMORT", 20)), "ok");
    // The upper bound of another group than the row's.
    EXPECT_EQ(S(Enter("TO_AMORT", 30)), "Шифр 30 относится\n к другой группе основных средств");
    // Reversed bounds: No refuses, Yes empties the other bound.
    prompts.Answer(mrNo, QStringLiteral("Начальный шифр амортизации превосходит конечный."));
    EXPECT_EQ(S(Enter("TO_AMORT", 10)), "Изменения не приняты.");
    prompts.Answer(mrYes, QStringLiteral("Начальный шифр амортизации превосходит конечный."));
    // The bounds would be 20 to 10. With Yes the value just entered stays and the other bound, the
    // older one, is emptied.
    EXPECT_EQ(S(Enter("TO_AMORT", 10)), "ok");
    EXPECT_EQ(S(Row()), "1:null:10");
    EXPECT_TRUE(prompts.AllAnswered());
    t.Cancel();
}

TEST_P(OCRevaluationRulesTest, OnlyTheValueFieldsOfARowNotApprovedMayBeEdited)
{
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, INW, CONF) VALUES ('202612', 1, 'N1', 0)"));
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, INW, CONF) VALUES ('202612', 2, 'N2', 1)"));
    TXTable& t = Open("OC_POCR");
    struct Case {
        int cod;
        const char* field;
        // Row 1 is not approved, and there the sums and the coefficient may be edited but not the
        // number or the mark. Row 2 is approved, and the same two fields are closed.
        bool allowed;
    } cases[] = {{1, "E_CTOIM", true}, {1, "PERC", true}, {1, "INW", false}, {1, "CONF", false},
                 {2, "E_CTOIM", false}, {2, "PERC", false}};
    for (const Case& c : cases) {
        // The loop only moves the cursor to the wanted row and so has an empty body; the guard
        // judges the row on which the table stands.
        for (t.First(); !t.Eof() && int(t.FieldByName(QStringLiteral("COD")).AsFloat()) != c.cod; t.Next()) {
        }
        link.field = QString::fromLatin1(c.field);
        bool allowed = true;
        try {
            RevalResultFieldGuard(com);
        } catch (const Exception& e) {
            allowed = false;
            EXPECT_EQ(S(e.Message()), "Редактирование поля запрещено.");
        }
        EXPECT_EQ(allowed, c.allowed) << c.cod << " " << c.field;
    }
}

TEST_P(OCRevaluationRulesTest, AClosingFormWritesThePeriodsFlagsFromItsRows)
{
    // RTRANS starts at 7, a value the update would not write itself, so it shows plainly whether
    // the flag was left alone.
    db->Execute(QStringLiteral("INSERT INTO OC_POCH (PERIOD, KTABLE, RTABLE, RTRANS) VALUES ('202612', 1, 0, 7)"));
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, SUBCOD, CONF) VALUES ('202612', 1, 1, 1)"));
    // An unapproved row of November: if it were counted with December, the period could not pass
    // for fully approved.
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, SUBCOD, CONF) VALUES ('202611', 2, 1, 0)"));
    Open("OC_POCR");
    // The table that is open decides which flag is written: closing the results touches RTABLE
    // and, after an approval, RTRANS, while closing the coefficients touches KTABLE.
    UpdateRevalStatusFlags(com);  // before any approval the approval flag stays
    EXPECT_EQ(S(Value("SELECT KTABLE, RTABLE, RTRANS FROM OC_POCH")), "1:1:7");
    OCPerStruct().ApprovalRan = true;
    UpdateRevalStatusFlags(com);
    EXPECT_EQ(S(Value("SELECT KTABLE, RTABLE, RTRANS FROM OC_POCH")), "1:1:1");
    Open("OC_POCK");  // no coefficients of the period
    // Only KTABLE falls to 0, as the period has no coefficient rows. The two flags of the result
    // table keep their values.
    UpdateRevalStatusFlags(com);
    EXPECT_EQ(S(Value("SELECT KTABLE, RTABLE, RTRANS FROM OC_POCH")), "0:1:1");
}

TEST_P(OCRevaluationRulesTest, APeriodWithApprovedResultsIsNotDeletedAtAll)
{
    db->Execute(QStringLiteral("INSERT INTO OC_POCH (PERIOD) VALUES ('202612')"));
    db->Execute(QStringLiteral("INSERT INTO OC_POCH (PERIOD) VALUES ('202611')"));
    Coef(1, 0, "NULL", "NULL", "2", "0");
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, CONF) VALUES ('202612', 1, 0)"));
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, CONF) VALUES ('202612', 2, 1)"));
    db->Execute(QStringLiteral("INSERT INTO OC_POCR (PERIOD, COD, CONF) VALUES ('202611', 3, 0)"));
    prompts.Answer(mrOk, QStringLiteral("Полностью удалить записи не удалось.\nОбнаружены уже утвержденные переоценки"));
    EXPECT_FALSE(DeleteRevalPeriod(QStringLiteral("202612")));
    // The unapproved result 1 stays as well. The check comes before any deletion, so a refused
    // period is left whole and not half emptied.
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_POCR ORDER BY COD")), "1 | 2 | 3");
    EXPECT_EQ(S(Rows("SELECT COUNT(*) FROM OC_POCK")), "1");
    db->Execute(QStringLiteral("UPDATE OC_POCR SET CONF = 0"));
    EXPECT_TRUE(DeleteRevalPeriod(QStringLiteral("202612")));
    // Only card 3 is left, being the result of November; the deletion keeps to the period given.
    EXPECT_EQ(S(Rows("SELECT COD FROM OC_POCR ORDER BY COD")), "3");
    EXPECT_EQ(S(Rows("SELECT COUNT(*) FROM OC_POCK")), "0");
    EXPECT_EQ(S(Rows("SELECT PERIOD FROM OC_POCH")), "202611");
    EXPECT_TRUE(prompts.AllAnswered());
}

// The derived fixture needs its own instantiation and runs only the tests written for it, not
// those of the fixture it extends.
INSTANTIATE_TEST_SUITE_P(Drivers, OCRevaluationRulesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, OCRevaluationTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
