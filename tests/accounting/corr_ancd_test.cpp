// The reconciliation of analytic breakdowns on SQLite and embedded Firebird: the walk's
// findings from one table of cases, stop and continue, "Все снова", the opening's clean-up and
// refusals, and each path of the automatic correction, with a breakdown that another user
// changed after the walk.

#include "corr_ancd_fixture.h"

#include "accounting/corr_ancd_texts.h"
#include "accounting/gx_class.h"
#include "platform/base/utf16_text.h"
#include "tableforms/tf_com.h"

#include <gtest/gtest.h>

namespace {

// Adds the shortest way to a finished walk. The walk object is returned, not only its results,
// because the tests read its counters afterwards.
class CorrAncd : public CorrAncdTest {
protected:
    // A prepared walk run to its end.
    std::unique_ptr<TCorrAnWalk> WalkAll()
    {
        auto walk = std::make_unique<TCorrAnWalk>();
        // Prepare comes first: it counts the results still open and sets the last number from
        // which Walk continues.
        walk->Prepare();
        walk->Walk();
        return walk;
    }
};

// All the cases share one journal and one walk, so every number may be used once only. The steps
// of ten leave gaps for lost numbers such as 45.
TEST_P(CorrAncd, EachCaseOfTheJournalGivesItsResults)
{
    struct Case {
        const char* name;
        int nom;
        const char* debit;
        const char* credit;
        double sum;
        std::vector<std::tuple<const char*, double>> rows;  // side, sum
        QStringList expected;
    };
    // The tolerance cases lie on either side of the limit: 99.99996 against 100 is 0.00004 off and
    // gives nothing, while 99.9999 is 0.0001 off and is reported. Accounts 51, 20 and 99 have no
    // analytics to break down, so any D or K row on them is an excess and is reported with its
    // sum. With accounts on both sides wrong, one posting gives two results.
    const std::vector<Case> cases = {
        {"no analytics, no rows", 10, "51", "20", 100, {}, {}},
        {"plain debit with a debit row", 20, "51", "20", 100, {{"D", 5.0}}, {"20 D - 5.0000"}},
        {"analytic debit without rows", 30, "60", "51", 100, {}, {"30 D - 0.0000"}},
        {"below the tolerance", 40, "60", "51", 100, {{"D", 99.99996}}, {}},
        {"at the tolerance", 50, "60", "51", 100, {{"D", 99.9999}}, {"50 D - 99.9999"}},
        {"split breakdown that adds up", 60, "60", "51", 100, {{"D", 60.0}, {"D", 40.0}}, {}},
        {"credit side off by a kopeck", 70, "51", "60", 100, {{"K", 99.99}}, {"70 K - 99.9900"}},
        {"both sides wrong", 80, "62", "60", 10, {{"D", 1.0}}, {"80 D - 1.0000", "80 K - 0.0000"}},
        {"an unknown side is ignored", 90, "51", "20", 7, {{"Z", 7.0}}, {}},
        {"a blank kind is no analytics", 100, "20", "51", 7, {{"D", 7.0}}, {"100 D - 7.0000"}},
        {"an account missing from the chart", 110, "99", "51", 7, {{"D", 7.0}}, {"110 D - 7.0000"}},
    };
    for (const Case& c : cases) {
        Line(c.nom, c.debit, c.credit, c.sum);
        for (const auto& [side, sum] : c.rows) Ancd(c.nom, side, sum);
    }
    // Lost rows: three of one number inside the journal, two numbers above its last line.
    for (int i = 0; i < 3; ++i) Ancd(45, "D", 1.0);
    // Number 200 has rows on both sides and 45 has three rows, yet each must give a single result:
    // lost rows are reported by number, not by row or side.
    Ancd(200, "D", 1.0);
    Ancd(200, "K", 1.0);
    Ancd(201, "D", 1.0);
    const auto walk = WalkAll();
    const QStringList results = Results();
    // Starts with the lost numbers 45, 200 and 201; the cases add 8 more, which makes 11.
    int expectedErrors = 3;
    for (const Case& c : cases) {
        QStringList got;
        for (const QString& r : results)
            if (r.section(u' ', 0, 0).toInt() == c.nom) got << r;
        EXPECT_EQ(got, c.expected) << c.name;
        expectedErrors += int(c.expected.size());
    }
    QStringList lost;
    for (const QString& r : results)
        if (r.section(u' ', 2, 2) == u"X") lost << r;
    EXPECT_EQ(lost, (QStringList{"45 - X -", "200 - X -", "201 - X -"}));
    EXPECT_EQ(walk->Errors, expectedErrors);
    // Lost numbers do not count as examined, only the journal's own lines do. The last number
    // nevertheless moves beyond the last posting, 110, to the last lost one, 201.
    EXPECT_EQ(walk->Examined, int(cases.size()));
    EXPECT_EQ(walk->LastNom, 201);
    EXPECT_EQ(walk->StatusWord, T(CorrAncdText::WordFinished));
    // The lost rows say so; the others carry the line's name and accounts.
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT NAME, V_DBT, S_SUM FROM T_CORR WHERE NOM_PROV = 45 OR NOM_PROV = 80 ORDER BY NOM_PROV, MAUTO")};
    q.Open();
    EXPECT_EQ(q.Fields().Fields(0).AsString(), T(CorrAncdText::NoPosting));
    q.Next();
    EXPECT_EQ(q.Fields().Fields(0).AsString(), QStringLiteral("Line 80"));
    EXPECT_EQ(q.Fields().Fields(1).AsString().trimmed(), QStringLiteral("62"));
    EXPECT_DOUBLE_EQ(q.Fields().Fields(2).AsFloat(), 10.0);
}

// Even lines have a full breakdown and odd ones have none, so each odd line gives one result.
TEST_P(CorrAncd, AStoppedWalkContinuesAfterItsLastLineInANewWindow)
{
    for (int n = 1; n <= 12; ++n) {
        Line(n, "60", "51", 10);
        if (n % 2 == 0) Ancd(n, "D", 10);
    }
    Ancd(13, "D", 1);  // above the last line
    {
        TCorrAnWalk walk;
        walk.Prepare();
        walk.BatchSize = 2;
        walk.ProgressMs = 0;
        int lines = 0;
        walk.OnProgress = [&] {
            if (++lines == 5) walk.Stop = true;
        };
        walk.Walk();
        EXPECT_TRUE(walk.Stop);
        EXPECT_EQ(walk.LastNom, 5);
        EXPECT_EQ(walk.StatusWord, T(CorrAncdText::WordDone));
        EXPECT_EQ(Results(), (QStringList{"1 D - 0.0000", "3 D - 0.0000", "5 D - 0.0000"}));
        // The number reaches the configuration only through this call; the new walk below has no
        // other link to the first.
        walk.WriteCorrNom();
    }
    EXPECT_EQ(StoredCorrNom(), 5);
    TCorrAnWalk again;
    again.Prepare();
    EXPECT_EQ(again.LastNom, 5);
    EXPECT_EQ(again.Errors, 3);
    again.Walk();
    EXPECT_EQ(Results(), (QStringList{"1 D - 0.0000", "3 D - 0.0000", "5 D - 0.0000", "7 D - 0.0000", "9 D - 0.0000",
                                      "11 D - 0.0000", "13 - X -"}));
    EXPECT_EQ(again.Errors, 7);
    // A third walk finds nothing new: the lost row above the journal is not reported twice.
    again.Walk();
    EXPECT_EQ(Results().size(), 7);
    // "Все снова" clears the results and the stored number, then walks from the start.
    again.ClearAll();
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_EQ(StoredCorrNom(), 0);
    EXPECT_EQ(again.LastNom, 0);
    // ClearAll has put the last number back to 0, so the same object can walk again without
    // another Prepare.
    again.Walk();
    EXPECT_EQ(Results().size(), 7);
}

// The marks are C for a corrected row, X for a lost number and NULL for an open difference.
// Prepare deletes the C rows and counts the others as errors.
TEST_P(CorrAncd, TheOpeningRemovesCorrectedRowsAndCountsTheOpenOnes)
{
    struct Case {
        const char* name;
        std::vector<const char*> marks;  // CORR of the rows 1, 2, ...
        int errors;
        int left;
    };
    const std::vector<Case> cases = {
        {"all corrected: emptied", {"C", "C"}, 0, 0},
        {"open and lost rows stay", {"C", nullptr, "X"}, 2, 2},
        {"nothing yet", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // The cases share one table, so each starts by emptying it.
        db->Execute(QStringLiteral("DELETE FROM T_CORR"));
        for (size_t i = 0; i < c.marks.size(); ++i)
            db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (%1, 'D', %2)")
                            .arg(int(i) + 7)
                            .arg(c.marks[i] ? QStringLiteral("'%1'").arg(QLatin1String(c.marks[i])) : QStringLiteral("NULL")));
        TCorrAnWalk walk;
        walk.Prepare();
        EXPECT_EQ(walk.Errors, c.errors) << c.name;
        EXPECT_EQ(Results().size(), c.left) << c.name;
        EXPECT_EQ(walk.Examined, 0) << c.name;
        // The last examined number is raised to the results' maximum.
        EXPECT_EQ(walk.LastNom, c.marks.empty() ? 0 : int(c.marks.size()) + 6) << c.name;
    }
}

TEST_P(CorrAncd, TheWindowRefusesToOpenOnABadDescription)
{
    struct Case {
        const char* name;
        // The lambdas call the fixture through a reference, which works because its table and form
        // builders are public; protected ones could not be reached that way.
        std::function<void(CorrAncd&)> damage;
        QString fragment;
    };
    const std::vector<Case> cases = {
        {"no form", [](CorrAncd& t) { t.MakeForms(false); }, QStringLiteral("CORR_ANCD")},
        {"no CORR field",
         [](CorrAncd& t) {
             t.RemakeTables(1, false);
             // The case before this one removed the form. It must be put back, or the walk would
             // refuse for the missing form and the missing column would go untested.
             t.MakeForms(true);
         },
         T(CorrAncdText::NoMainFields)},
    };
    for (const Case& c : cases) {
        c.damage(*this);
        TCorrAnWalk walk;
        try {
            walk.Prepare();
            ADD_FAILURE() << c.name;
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.fragment)) << c.name << ": " << e.what();
        }
        // A refused Prepare leaves Examined at -1, while a successful one sets it to 0.
        EXPECT_EQ(walk.Examined, -1) << c.name;
    }
}

// The key index is checked by Walk, not by Prepare, which succeeds here. The message names the
// field and table by their aliases, NOM_PROV and G_X, not by the physical F_PROV and T_GX.
TEST_P(CorrAncd, AJournalWithoutItsKeyIndexIsToldAndNothingIsWritten)
{
    RemakeTables(0, true);
    Line(1, "60", "51", 10);
    TCorrAnWalk walk;
    walk.Prepare();
    try {
        walk.Walk();
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), T(CorrAncdText::NoKeyIndex).arg(QStringLiteral("NOM_PROV"), QStringLiteral("G_X")));
    }
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_EQ(walk.LastNom, 0);
}

TEST_P(CorrAncd, ALineNumberThatDoesNotGrowStopsTheWalkWithWhatItFoundWritten)
{
    RemakeTables(2, true);
    Line(1, "60", "51", 10);
    Line(2, "60", "51", 10);
    Line(2, "60", "51", 20);
    Line(3, "60", "51", 10);
    TCorrAnWalk walk;
    walk.Prepare();
    try {
        walk.Walk();
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), T(CorrAncdText::NotGrowing).arg(2));
    }
    EXPECT_EQ(Results(), (QStringList{"1 D - 0.0000", "2 D - 0.0000"}));
    EXPECT_EQ(walk.LastNom, 2);
    EXPECT_EQ(walk.Errors, 2);
}

TEST_P(CorrAncd, AutomaticCorrectionTakesEachPath)
{
    Line(1, "60", "51", 100, 0, 17);          // 0.004 short: folded into the first row
    Ancd(1, "D", 60.0);
    Ancd(1, "D", 39.996);
    Line(2, "62", "51", 100, 0, 5, "Д-1");     // 0.01 short: a new row with the posting's codes
    Ancd(2, "D", 99.99);
    Line(3, "60", "51", 50, 0, 0);            // no row: a new one, partner 0 left empty
    Line(4, "51", "20", 9);                   // a plain account: its rows removed
    Ancd(4, "D", 9.0);
    Line(5, "60", "51", 10.004);              // unrounded: skipped
    Line(6, "99", "51", 8);                   // not in the chart: left open
    Ancd(6, "D", 8.0);
    Ancd(45, "K", 3.0);                       // lost
    Ancd(45, "D", 3.0);
    const auto walk = WalkAll();
    ASSERT_EQ(Results(), (QStringList{"1 D - 99.9960", "2 D - 99.9900", "3 D - 0.0000", "4 D - 9.0000", "5 D - 0.0000",
                                      "6 D - 8.0000", "45 - X -"}));
    // The table is opened after the walk, so it holds the walk's results.
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    // Two boxes are expected: the question before the correction and the summary after it.
    prompts.Answer(mrYes, T(CorrAncdText::AutoAsk));
    prompts.Answer(mrOk, T(CorrAncdText::MissingAccounts));
    const TAutoCorrResult r = AutoCorrectAnalytics(results);
    EXPECT_EQ(r.Processed, 5);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(r.MissingAccount, 1);
    EXPECT_EQ(Results(), (QStringList{"1 D C 100.0000", "2 D C 100.0000", "3 D C 50.0000", "4 D C -", "5 D - 0.0000", "6 D - 8.0000",
                                      "45 - C -"}));
    EXPECT_EQ(AncdRows(), (QStringList{"1 D [1] [null] 39.9960", "1 D [1] [null] 60.0040", "2 D [           5] [Д-1] 0.0100",
                                       "2 D [1] [null] 99.9900", "3 D [null] [null] 50.0000", "6 D [1] [null] 8.0000"}));
    // The end box names both kinds of skipped rows.
    const QString box = prompts.Texts().last();
    EXPECT_TRUE(box.startsWith(T(CorrAncdText::SomeRows) + T(CorrAncdText::SkippedTail))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(T(CorrAncdText::MissingAccounts) + u'1')) << box.toStdString();
}

// The correction must compare the breakdown as it is now with the AN_SUM the walk stored. Working
// from the stored 99.996 alone, it would add 0.004 to a breakdown that is already full and make it
// 100.004.
TEST_P(CorrAncd, ABreakdownChangedByAnotherUserAfterTheWalkIsRefused)
{
    Line(1, "60", "51", 100);
    Ancd(1, "D", 99.996);
    Line(2, "60", "51", 100);
    Ancd(2, "D", 99.0);
    const auto walk = WalkAll();
    // Another workstation completes line 1's breakdown meanwhile.
    auto other = Second();
    // The code 2 tells this row from the test's own, so the final list shows that both were left
    // alone.
    Ancd(1, "D", 0.004, 0, "2", other.get());
    other->Close();
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    prompts.Answer(mrYes, T(CorrAncdText::AutoAsk));
    prompts.Answer(mrOk, T(CorrAncdText::ChangedRows));
    const TAutoCorrResult r = AutoCorrectAnalytics(results);
    EXPECT_EQ(r.Changed, 1);
    EXPECT_EQ(r.Processed, 1);
    EXPECT_EQ(Results(), (QStringList{"1 D - 99.9960", "2 D C 100.0000"}));
    // Line 1 keeps both rows as they are, nothing added to them.
    EXPECT_EQ(AncdRows(), (QStringList{"1 D [2] [null] 0.0040", "1 D [1] [null] 99.9960", "2 D [null] [null] 1.0000", "2 D [1] [null] 99.0000"}));
    EXPECT_TRUE(prompts.Texts().last().contains(QStringLiteral("Запись была изменена другим пользователем!")));
}

// ShowCorrAnalytics works on the current row of the results, here the debit one. Only that side's
// breakdown is removed; the credit row and its result remain for a separate decision.
TEST_P(CorrAncd, AnExcessRowIsRemovedOnTheUsersYes)
{
    Line(1, "51", "20", 9);
    Ancd(1, "D", 9.0);
    Ancd(1, "K", 9.0);
    const auto walk = WalkAll();
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    ASSERT_EQ(Results(), (QStringList{"1 D - 9.0000", "1 K - 9.0000"}));
    // The answer No must leave both breakdown rows in place, so that the same question can be
    // asked again below.
    prompts.Answer(mrNo, Tx("Счет 51 не является аналитическим"));
    ShowCorrAnalytics(results);
    EXPECT_EQ(AncdRows().size(), 2);
    prompts.Answer(mrYes, Tx("Счет 51 не является аналитическим\nУдалить лишние аналитические строки?"));
    ShowCorrAnalytics(results);
    EXPECT_EQ(AncdRows(), QStringList{"1 K [1] [null] 9.0000"});
    // The corrected result loses its sum, since no rows are left to add up.
    EXPECT_EQ(Results(), (QStringList{"1 D C -", "1 K - 9.0000"}));
    // A corrected excess row only explains itself.
    prompts.Answer(mrOk, Tx("не является аналитическим"));
    ShowCorrAnalytics(results);
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
}

TEST_P(CorrAncd, AnUnroundedPostingIsNotEditedButExplained)
{
    Line(1, "60", "51", 10.004);
    const auto walk = WalkAll();
    int edited = 0;
    // The stub stands in for the editor and counts its calls, so a refusal shows as zero.
    CorrAncdServices().EditAnalytics = [&](bool, qint32, TPlanInfo&, TDataSet&) { ++edited; };
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    prompts.Answer(mrOk, Tx("жунале операций"));
    ShowCorrAnalytics(results);
    EXPECT_EQ(edited, 0);
    // Only the stored result is rounded; the posting in G_X keeps 10.004. That the editor then
    // opens shows that the decision is taken from the result row.
    db->Execute(QStringLiteral("UPDATE T_CORR SET S_SUM = 10"));
    // The open table was read before the update, so it is opened again to see the new sum.
    results.Close();
    results.Open();
    // The starting values differ from those expected, so the checks at the end fail if the editor
    // is not called.
    bool debit = false;
    qint32 nom = 0;
    CorrAncdServices().EditAnalytics = [&](bool d, qint32 n, TPlanInfo& plan, TDataSet&) {
        debit = d;
        nom = n;
        EXPECT_EQ(plan.Text(QStringLiteral("ANAL_CODE")), Tx("пар"));
    };
    ShowCorrAnalytics(results);
    EXPECT_TRUE(debit);
    EXPECT_EQ(nom, 1);
}

TEST_P(CorrAncd, TheCodeOfAKindComesFromTheRowsJournalColumns)
{
    Line(1, "62", "51", 5, 0, 42, "Д-7");
    db->Execute(QStringLiteral("UPDATE T_GX SET TIP_D = 12, NOM_D = 'N-12'"));
    Line(2, "60", "51", 5, 0, 0);
    const auto walk = WalkAll();
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    struct Case {
        const char* kind;
        QString first;
        QString second;
    };
    // Partner 42 comes right-aligned in twelve characters. A numeric kind is compared with TIP_D:
    // 12 matches and gives N-12, while 13 does not and gives nothing. The second line has partner
    // 0 and NULL in the other columns, so each kind is empty there.
    const std::vector<Case> cases = {
        {"пар", QStringLiteral("42").rightJustified(12, u' '), QString()},
        {"дог", Tx("Д-7"), QString()},
        {"12", QStringLiteral("N-12"), QString()},
        {"13", QString(), QString()},
    };
    for (const Case& c : cases) {
        results.First();
        EXPECT_EQ(AnalValueFromRow(Tx(c.kind), results), c.first) << c.kind;
        results.Last();
        EXPECT_EQ(AnalValueFromRow(Tx(c.kind), results), c.second) << c.kind;
    }
}

TEST_P(CorrAncd, RowsAreColouredByTheirKindFromTheStoredColours)
{
    ReadCorrColors();
    EXPECT_EQ(CorrAncdColors().Lost, 11927551u);
    EXPECT_EQ(CorrAncdColors().Debet, 16777158u);
    EXPECT_EQ(CorrAncdColors().Kredit, 12058551u);
    // The number is stored with leading blanks, which the reading has to accept.
    GetConfigDB()->WriteStr(CorrAncdParam(TCorrParam::DebetColor), QStringLiteral("       255"));
    GetConfigDB()->WriteStr(CorrAncdParam(TCorrParam::KreditColor), QStringLiteral("blue"));
    // The reset makes the values below come from the second read. Without it a refused "blue"
    // would leave the earlier credit colour in place instead of 0.
    CorrAncdColors() = TCorrColors{};
    ReadCorrColors();
    EXPECT_EQ(CorrAncdColors().Debet, 255u);
    EXPECT_EQ(CorrAncdColors().Kredit, 0u);  // not a number: never read
    db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (1, 'D', NULL)"));
    db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (2, 'K', NULL)"));
    db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (3, NULL, 'X')"));
    db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (4, 'D', 'C')"));
    db->Execute(QStringLiteral("INSERT INTO T_CORR (NOM_PROV, MAUTO, \"CORR\") VALUES (5, 'Q', NULL)"));
    TXTable results;
    results.LoadTblAlias(QStringLiteral("CORR_ANCD"));
    results.Open();
    QStringList got;
    for (results.First(); !results.Eof(); results.Next()) {
        // The colour starts at 1, a value no row expects. Whether a row is painted is told by the
        // returned bool and not by the colour, as the credit row is painted with 0.
        quint32 color = 1;
        got << (CorrAncdRowColor(results, color) ? QString::number(color) : QStringLiteral("grid"));
    }
    // The mark counts before the side: row 4 is a debit but corrected, so it keeps the grid's
    // colour, as does row 5 with its unknown side Q.
    EXPECT_EQ(got, (QStringList{"255", "0", "11927551", "grid", "grid"}));
}

// If LastNom ran ahead of the written results, the next walk would start after lines whose
// findings were lost.
TEST_P(CorrAncd, AFailedWriteLeavesTheLastNumberAtTheWrittenResults)
{
    if (ServerKind() != 0) GTEST_SKIP() << "the results' table is taken away under the walk on SQLite only";
    for (int n = 1; n <= 10; ++n) Line(n, "60", "51", 10);
    TCorrAnWalk walk;
    walk.Prepare();
    walk.BatchSize = 3;
    walk.ProgressMs = 0;
    int lines = 0;
    walk.OnProgress = [&] {
        // After the first batch is written the results' table goes: the second cannot be.
        if (++lines == 4) db->Execute(QStringLiteral("DROP TABLE T_CORR"));
    };
    EXPECT_THROW(walk.Walk(), std::exception);
    EXPECT_EQ(walk.LastNom, 3);
    EXPECT_EQ(walk.Errors, 3);
    walk.WriteCorrNom();
    EXPECT_EQ(StoredCorrNom(), 3);
}

TEST_P(CorrAncd, TheColourChosenIsStoredRightAlignedAndShown)
{
    int repainted = 0;
    // The picker receives the current colour, 0 after SetUp's reset, and returns its choice
    // through the same reference; true accepts it.
    CorrAncdServices().PickColor = [](quint32& color) {
        EXPECT_EQ(color, 0u);
        color = 0x00FF00;
        return true;
    };
    CorrAncdServices().RepaintGrid = [&](TTfCom&) { ++repainted; };
    TTfCom com;
    // The choice 2 leads to the credit colour, as the checks below show.
    prompts.AnswerChoice(2);
    ChooseCorrColors(com);
    EXPECT_EQ(CorrAncdColors().Kredit, 0x00FF00u);
    EXPECT_EQ(repainted, 1);
    QString stored;
    TDescript& d = CorrAncdParam(TCorrParam::KreditColor);
    // The value is read past the cache, so the check sees the stored text. 0x00FF00 is 65280, five
    // digits, which five blanks bring to a width of ten.
    d.NoCache = true;
    GetConfigDB()->ReadStr(d, stored);
    d.NoCache = false;
    EXPECT_EQ(stored, QStringLiteral("     65280"));
    ASSERT_FALSE(prompts.choices.empty());
    EXPECT_EQ(prompts.choices.back().caption, Tx("Настройка цветов"));
    // Cancel changes nothing.
    prompts.AnswerChoice(-1);
    ChooseCorrColors(com);
    // The count stays at 1: a cancelled choice does not repaint the grid either.
    EXPECT_EQ(repainted, 1);
}

// Each test runs once for each driver, with the driver's name at the end of the test's name, so a
// failure shows which server it belongs to.
INSTANTIATE_TEST_SUITE_P(Drivers, CorrAncd, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
