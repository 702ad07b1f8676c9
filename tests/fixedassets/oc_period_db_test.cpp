/*
 * Exercises the period object against stored settings and the OC_CLOSE table. Each test writes
 * settings or rows, has ReadSettings or LoadClosedPeriods bring them into the shared period
 * object, and then checks its fields, its list and the messages shown. Expected messages are
 * queued in prompts before the call that raises them, because the answer must be waiting when the
 * question comes. The object answers from what it last loaded, so a test that changes rows has to
 * load the list again before asking about them.
 */
#include "oc_fixture.h"

#include "platform/base/sysutils.h"

namespace {

const QString kIncomplete = QStringLiteral("Не удалось полностью прочитать список закрытых периодов");
// The questions about a chosen period all end with this sentence. The case table keeps just their
// beginnings, and the full text is put together when the shown message is compared.
const QString kTail = QStringLiteral("Вы все еще хотите установить выбранный период ?");

TEST_P(OCTest, SettingsGiveThePeriodsAndRoundings)
{
    // Nothing has been written by this test yet, so these four values are the starting ones that
    // the later writes must replace.
    period.ReadSettings(true);
    EXPECT_EQ(period.CurPeriod, "200001");
    EXPECT_EQ(period.LastClosed, "");
    EXPECT_TRUE(period.UseMoves);
    EXPECT_EQ(period.RoundWay, 0);

    ASSERT_TRUE(cfg->WriteStr(Setting(1, OCKey::Perd), QStringLiteral("200403")));
    ASSERT_TRUE(cfg->WriteStr(Setting(1, OCKey::PerClose), QStringLiteral("200402")));
    // The rounding values cover a plain number, a text that does not parse and a negative. The bad
    // text becomes 0 without a message, and -1 has to survive as it is, not be clamped.
    ASSERT_TRUE(cfg->WriteStr(Setting(2, OCKey::TRoundAm), QStringLiteral("2")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, OCKey::TRoundAv), QStringLiteral("abc")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, OCKey::TRoundNal), QStringLiteral("-1")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, OCKey::TPred), QStringLiteral("False")));
    ASSERT_TRUE(cfg->WriteStr(Setting(2, OCKey::SpRound), QStringLiteral("1")));
    // Without reread the records' values as the writes left them.
    period.ReadSettings(false);
    EXPECT_EQ(period.CurPeriod, "200403");
    // With reread what is stored, whatever the records held.
    Setting(1, OCKey::Perd).Value = QStringLiteral("199901");
    // Spoils the value in memory and leaves the stored one alone. A reread that trusted the
    // records would give 199901 and 7 here instead of 200403 and 2.
    Setting(2, OCKey::TRoundAm).Value = 7;
    period.ReadSettings(true);
    EXPECT_EQ(period.CurPeriod, "200403");
    EXPECT_EQ(period.LastClosed, "200402");
    EXPECT_EQ(period.RoundAm, 2);
    EXPECT_EQ(period.RoundAv, 0);  // not a number
    EXPECT_EQ(period.RoundNal, -1);
    EXPECT_FALSE(period.UseMoves);
    EXPECT_EQ(period.RoundWay, 1);
    EXPECT_EQ(period.PeriodText(1), "Март 2004 г.");
    EXPECT_EQ(period.PeriodText(2), "Февраль 2004 г.");
    EXPECT_TRUE(prompts.shown().empty());
}

// A refused text leaves the field empty and shows one warning that quotes it. The stored row must
// stay untouched, so that the user can still see and correct what was there.
TEST_P(OCTest, AStoredTextThatIsNotAPeriodIsRefusedAndKeptAsStored)
{
    struct Case {
        const char16_t* key;
        const char* stored;
        bool warned;
    };
    // The two settings differ on a blank text: without a current period there is nothing to work
    // in, so it warns, while a blank last closed period just means that none is closed. Blanks
    // around a good period are trimmed, so " 200405 " is taken as 200405. "20O401" has a letter in
    // place of a zero.
    const Case cases[] = {
        {OCKey::Perd, "2004", true},       {OCKey::Perd, "200413", true},     {OCKey::Perd, "200400", true},
        {OCKey::Perd, "ab'cd", true},      {OCKey::Perd, "", true},           {OCKey::Perd, "2004011", true},
        {OCKey::Perd, "20O401", true},     {OCKey::PerClose, "200413", true}, {OCKey::PerClose, "2004'--", true},
        {OCKey::PerClose, "", false},      {OCKey::PerClose, "   ", false},   {OCKey::Perd, " 200405 ", false},
    };
    for (const Case& c : cases) {
        // Both settings go back to good periods before one is spoiled. Otherwise a bad text left
        // by the preceding case would raise a second warning and upset the count.
        ASSERT_TRUE(cfg->WriteStr(Setting(1, OCKey::Perd), QStringLiteral("200403")));
        ASSERT_TRUE(cfg->WriteStr(Setting(1, OCKey::PerClose), QStringLiteral("200402")));
        const QString stored = QString::fromUtf8(c.stored);
        ASSERT_TRUE(cfg->WriteStr(Setting(1, c.key), stored));
        // Taken after the bad text is written and before it is read, so the comparison at the end
        // of the loop shows that reading did not rewrite the row.
        const QStringList rows = Rows(QString::fromUtf16(c.key));
        const size_t before = prompts.shown().size();
        if (c.warned) prompts.Answer(mrOk, u'"' + stored + u'"');
        period.ReadSettings(true);
        ASSERT_EQ(prompts.shown().size(), before + (c.warned ? 1 : 0)) << c.stored;
        const bool current = QString::fromUtf16(c.key) == QString::fromUtf16(OCKey::Perd);
        const QString& taken = current ? period.CurPeriod : period.LastClosed;
        if (c.warned) {
            const auto& shown = prompts.shown().back();
            EXPECT_EQ(shown.kind, TMsgKind::Warning);
            EXPECT_EQ(shown.caption, current ? "Расчетный период" : "Последний закрытый период");
            EXPECT_EQ(taken, "") << c.stored;
            EXPECT_EQ(period.PeriodText(current ? 1 : 2), "Нет данных");
            // With the current period refused there is no month to fall back on, so the calls
            // without an argument give 0 and an empty text.
            if (current) {
                EXPECT_EQ(period.Month(), 0);
                EXPECT_EQ(period.NextPeriod(), "");
            }
        } else {
            EXPECT_EQ(taken, Trim(stored)) << c.stored;
        }
        EXPECT_EQ(Rows(QString::fromUtf16(c.key)), rows) << c.stored;
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(OCTest, ClosedPeriodsInOrderWithBadRowsLeftOut)
{
    DescribeClose();
    // The rows go in out of order, so the sorted list below cannot come from the order of
    // insertion. The four rows without a proper period are dropped silently.
    AddClose(QStringLiteral("200311"), 0, QStringLiteral("2003-12-02"));
    AddClose(QStringLiteral("200310"), 1, QStringLiteral("2003-11-03"));
    AddClose(QString(), 1);
    AddClose(QStringLiteral("2004"), 1);
    AddClose(QStringLiteral("200413"), 1);
    AddClose(QStringLiteral("ab'cd"), 1);
    // 200312 is stored twice, first without a flag and then closed with a date. The list holds it
    // once, as closed and with that date. A missing flag alone, as for 200401, counts as open.
    AddClose(QStringLiteral("200312"), std::nullopt);
    AddClose(QStringLiteral("200312"), 1, QStringLiteral("2004-01-05"));
    AddClose(QStringLiteral("200401"), std::nullopt);
    period.LoadClosedPeriods();
    EXPECT_EQ(List(), QStringList({"200310:closed", "200311:open", "200312:closed", "200401:open"}));
    EXPECT_EQ(period.Periods[0].Info->DateCalc, "03.11.2003");
    EXPECT_EQ(period.Periods[2].Info->DateCalc, "05.01.2004");
    EXPECT_TRUE(period.Periods[3].Info->DateCalc.isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
    // Read again, the list is rebuilt, not added to.
    period.LoadClosedPeriods();
    EXPECT_EQ(period.Count(), 4);
}

TEST_P(OCTest, StatesOfTheListAroundACalculatedAndAClosedPeriod)
{
    DescribeClose();
    AddClose(QStringLiteral("200311"), 0, QStringLiteral("2003-12-02"));
    AddClose(QStringLiteral("200310"), 1, QStringLiteral("2003-11-03"));
    period.LoadClosedPeriods();
    ASSERT_EQ(List(), QStringList({"200310:closed", "200311:open"}));
    // Both index fields are positions in the sorted list, with -1 when no entry qualifies.
    struct Case {
        const char* period;
        int state;
        bool closed;
        int lastBefore;
        int lastClosedBefore;
    };
    // With 200310 at index 0 and 200311 at index 1, a question about 200312 finds index 1 as the
    // last entry before it. 200309 lies before the whole list and gets state 2, while the open
    // 200311 and the months after it get 0.
    const Case cases[] = {
        {"200309", 2, false, -1, -1}, {"200310", 1, true, -1, -1}, {"200311", 0, false, 0, -1},
        {"200312", 0, false, 1, -1},  {"200401", 0, false, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(period.PeriodState(c.period), c.state) << c.period;
        EXPECT_EQ(period.IsClosed(c.period), c.closed) << c.period;
        EXPECT_EQ(period.LastBefore(c.period, false), c.lastBefore) << c.period;
        EXPECT_EQ(period.LastBefore(c.period, true), c.lastClosedBefore) << c.period;
    }
    // The closed-only walk asks whether the given period is closed, not the entries.
    AddClose(QStringLiteral("200312"), 1);
    period.LoadClosedPeriods();
    // Index 1 is 200311, which is itself open. The same question gave -1 above, when 200312 was
    // not yet a closed entry.
    EXPECT_EQ(period.LastBefore(QStringLiteral("200312"), true), 1);
}

TEST_P(OCTest, AListThatCannotBeReadIsToldAndNothingRaises)
{
    struct Case {
        const char* what;
        std::function<void()> describe;
    };
    // Each step gets a little further: no description at all, a description without its table, one
    // whose table name is unusable, and one that lacks a field. All of them must end in the same
    // message.
    const Case cases[] = {
        {"no description", [] {}},
        {"no table", [this] { DescribeClose(false); }},
        {"a name that is not an identifier", [this] { DescribeClose(false, QStringLiteral("OC_CLOSE; DELETE FROM X_VALUE")); }},
        {"a field missing from the description", [this] { DescribeClose(false, QStringLiteral("OC_CLOSE"), false); }},
    };
    for (const Case& c : cases) {
        // Drops the description left by the preceding case, so that each case fails for its own
        // reason. The first case relies on this alone, as its own step does nothing.
        if (TTblItem* item = GetTblMan()->FindItem(QStringLiteral("OC_CLOSE"))) GetTblMan()->DeleteTblInfo(item);
        // A leftover entry is planted so that the count of 0 below proves the failed load emptied
        // the list. Without it an untouched list would pass as well.
        period.Periods.push_back({QStringLiteral("200101"), std::make_unique<TWrkClPer>()});
        c.describe();
        prompts.Answer(mrOk, kIncomplete);
        EXPECT_NO_THROW(period.LoadClosedPeriods()) << c.what;
        ASSERT_FALSE(prompts.shown().empty()) << c.what;
        EXPECT_EQ(prompts.shown().back().text, kIncomplete) << c.what;
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Plain) << c.what;
        EXPECT_EQ(period.Count(), 0) << c.what;
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().size(), 4u);
}

// One choice of a period: the listed months with their close flags, the period chosen, the
// questions in the order they must come, and the verdict. An empty list of questions means the
// choice is accepted silently.
struct ChoiceCase {
    const char* name;
    std::vector<std::pair<const char*, int>> rows;
    const char* chosen;
    std::vector<std::pair<const char*, int>> questions;  // text before the common tail, answer
    bool result;
};

// A Yes leads to the next question or to acceptance, and a No ends the check at once with false,
// so a refused case lists no question after its No.
TEST_P(OCTest, ANewCurrentPeriodIsCheckedAgainstTheOrderOfWork)
{
    const std::vector<std::pair<const char*, int>> octNov = {{"200310", 1}, {"200311", 0}};
    const char* notCalculated = "Амортизация за предыдущий период еще не рассчитана.\n";
    const char* notClosed = "Предыдущий период еще не закрыт.\n";
    // October is closed and November calculated but open. Choosing 200401 skips December, hence
    // "not calculated", and the last listed month is open, hence "not closed". Choosing 200312
    // asks the second question alone. In the last case 200301 is closed, so the gap before 200303
    // raises the first question, and the calculated 200305 raises the one about later periods.
    const ChoiceCase cases[] = {
        {"two months on", octNov, "200401", {{notCalculated, mrYes}, {notClosed, mrYes}}, true},
        {"two months on, refused first", octNov, "200401", {{notCalculated, mrNo}}, false},
        {"two months on, refused second", octNov, "200401", {{notCalculated, mrYes}, {notClosed, mrNo}}, false},
        {"after an open month", octNov, "200312", {{notClosed, mrYes}}, true},
        {"the calculated month", octNov, "200311", {}, true},
        {"a closed month", octNov, "200310", {{"Выбранный расчетный период уже закрыт.", mrYes}}, true},
        {"a closed month refused", octNov, "200310", {{"Выбранный расчетный период уже закрыт.", mrNo}}, false},
        {"before a closed month", octNov, "200309", {{"Уже закрыты последующие периоды\n", mrYes}}, true},
        {"before a calculated month", {{"200310", 0}}, "200309",
         {{"Уже расчитана амортизация за последующие периоды\n", mrNo}}, false},
        {"across the year end", {{"200312", 1}}, "200401", {}, true},
        {"nothing listed", {}, "200001", {}, true},
        {"a gap before a calculated later month", {{"200301", 1}, {"200305", 0}}, "200303",
         {{notCalculated, mrYes}, {"Уже расчитана амортизация за последующие периоды\n", mrYes}}, true},
    };
    DescribeClose();
    for (const ChoiceCase& c : cases) {
        // The table is described once and emptied for each case, so months of one case cannot
        // count as earlier or later periods in the next.
        db->Execute(QStringLiteral("DELETE FROM OC_CLOSE"));
        for (const auto& [p, flag] : c.rows) AddClose(QString::fromUtf8(p), flag);
        period.LoadClosedPeriods();
        const size_t before = prompts.shown().size();
        for (const auto& q : c.questions) prompts.Answer(q.second, QString::fromUtf8(q.first));
        EXPECT_EQ(CheckPeriodChoice(QString::fromUtf8(c.chosen)), c.result) << c.name;
        // Comparing the growth with the expected number catches a question too many, such as one
        // asked after a No. It has to stop the test, since the loop below indexes the shown
        // messages by this count.
        ASSERT_EQ(prompts.shown().size(), before + c.questions.size()) << c.name;
        for (size_t i = 0; i < c.questions.size(); ++i) {
            const auto& shown = prompts.shown()[before + i];
            EXPECT_EQ(shown.text, QString::fromUtf8(c.questions[i].first) + kTail) << c.name;
            EXPECT_EQ(shown.caption, "Расчетный период") << c.name;
            EXPECT_EQ(shown.kind, TMsgKind::Confirmation) << c.name;
            EXPECT_EQ(shown.buttons, mbYes | mbNo) << c.name;
        }
        EXPECT_TRUE(prompts.AllAnswered()) << c.name;
    }
}

TEST_P(OCTest, AChosenTextThatIsNotAPeriodIsRefused)
{
    DescribeClose();
    period.LoadClosedPeriods();
    for (const char* bad : {"", "2004", "200413", "ab'cd"}) {
        // This is a notice and not a question: OK only dismisses it, and the choice is still
        // refused. The message must quote the text as it was given.
        prompts.Answer(mrOk, QStringLiteral("\"") + QString::fromUtf8(bad) + u'"');
        EXPECT_FALSE(CheckPeriodChoice(QString::fromUtf8(bad))) << bad;
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
