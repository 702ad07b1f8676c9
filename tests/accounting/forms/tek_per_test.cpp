/*
 * Checks how TTekPer shows the accounting period or the organisation's name, read from a parameter
 * source held in memory. Each kind has one cache shared by the controls; InvalidateAll(false)
 * drops the period and InvalidateAll(true) the name. The tests change the source behind the cache,
 * then compare texts and count reads to see when a value is fetched again. Nothing is read before
 * SetShowPer(true).
 */
#include "accounting/forms/tek_per.h"
#include "../param_source_fixture.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TekPerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With kfg_ot_p at 0 the digits after the year are a month, so 199901 reads as January
        // 1999; with 1 they are a quarter, so 19994 reads as the fourth quarter of 1999.
        source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("199901");
        source.integers[QStringLiteral("kfg_ot_p")] = 0;
        source.texts[QStringLiteral("kfg_pred")] = QStringLiteral("ООО \"Ромашка\"");
        // The caches are the program's: each test starts with both dropped.
        TTekPer::InvalidateAll(false);
        TTekPer::InvalidateAll(true);
    }
    // Paints the control as the screen would.
    static void Paint(TTekPer& control) { control.grab(); }

    // Held by the fixture, so it outlives the controls, which are locals of the tests.
    TestParamSource source;
    ScriptedPrompts prompts;
};

TEST_F(TekPerTest, ShowsNothingUntilSwitchedOnAndThenShrinksOrGrowsToItsText)
{
    TTekPer control;
    EXPECT_EQ(control.size(), QSize(65, 17));
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(control.GetDisplayText(), QString());
    control.SetAutoSize(true);
    // An empty text leaves only the margin of 4 in each direction; the font's height is not
    // counted until there is something to show.
    EXPECT_EQ(control.size(), QSize(4, 4));
    EXPECT_TRUE(source.reads.isEmpty());

    control.SetShowPer(true);
    const QFontMetrics metrics(control.font());
    EXPECT_EQ(control.GetDisplayText(), QStringLiteral("Январь 1999 г."));
    EXPECT_EQ(control.size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("Январь 1999 г.")) + 4, metrics.height() + 4));
}

TEST_F(TekPerTest, BothKindsReadOnceIntoSharedCachesUntilTheirOwnInvalidation)
{
    TTekPer period;
    TTekPer name1;
    auto name2 = std::make_unique<TTekPer>();
    name1.SetWhatDisplay(wdPredpr);
    name2->SetWhatDisplay(wdPredpr);
    for (TTekPer* c : {&period, &name1, name2.get()}) c->SetShowPer(true);
    // Changed after the controls were switched on, yet the quarter is expected below: without
    // auto-size, switching on reads nothing and the first request for the text does.
    source.integers[QStringLiteral("kfg_ot_p")] = 1;
    source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("19994");

    EXPECT_EQ(period.GetDisplayText(), QStringLiteral("4 квартал 1999 г."));
    EXPECT_EQ(name1.GetDisplayText(), QStringLiteral("ООО \"Ромашка\""));
    EXPECT_EQ(name2->GetDisplayText(), name1.GetDisplayText());
    Paint(period);
    Paint(name1);
    // One read serves two requests for the text and a paint, and for the name two controls as
    // well.
    EXPECT_EQ(source.reads.value(QStringLiteral("kfg_perd")), 1);
    EXPECT_EQ(source.reads.value(QStringLiteral("kfg_pred")), 1);

    source.texts[QStringLiteral("kfg_pred")] = QStringLiteral("АО \"Лютик\"");
    source.texts[QStringLiteral("kfg_perd")] = QStringLiteral("20001");
    EXPECT_EQ(name1.GetDisplayText(), QStringLiteral("ООО \"Ромашка\""));
    // Dropping the name leaves the period cached, and the other way round.
    TTekPer::InvalidateAll(true);
    EXPECT_TRUE(TTekPer::PeriodLoaded());
    EXPECT_EQ(name1.GetDisplayText(), QStringLiteral("АО \"Лютик\""));
    EXPECT_EQ(name2->GetDisplayText(), QStringLiteral("АО \"Лютик\""));
    EXPECT_EQ(period.GetDisplayText(), QStringLiteral("4 квартал 1999 г."));
    TTekPer::InvalidateAll(false);
    EXPECT_TRUE(TTekPer::NameLoaded());
    EXPECT_EQ(period.GetDisplayText(), QStringLiteral("1 квартал 2000 г."));

    // A control that is gone leaves the list; the invalidation touches only the live ones.
    TTekPer* gone = name2.get();
    name2.reset();
    const auto& list = TTekPer::TekPerList();
    // The old address is only compared with the list's entries, never dereferenced.
    EXPECT_EQ(std::count(list.begin(), list.end(), gone), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), &period), 1);
    TTekPer::InvalidateAll(true);
}

TEST_F(TekPerTest, AFailedReadIsShownOncePerInvalidationAndPaintsAnEmptyText)
{
    source.texts.remove(QStringLiteral("kfg_pred"));
    TTekPer name;
    name.SetWhatDisplay(wdPredpr);
    name.SetAutoSize(true);
    // Queued before the control is switched on, because auto-size needs the text at once and the
    // failing read may report itself from then on.
    prompts.Answer(mrOk, QStringLiteral("Неизвестный конфигурационный параметр: kfg_pred"));
    name.SetShowPer(true);
    for (int i = 0; i < 5; ++i) Paint(name);
    // Lets a message posted to the event loop come up before the count, so a repeated one would be
    // noticed.
    QApplication::processEvents();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Неизвестный конфигурационный параметр: kfg_pred"));
    EXPECT_EQ(name.size(), QSize(4, 4));

    // The next invalidation tries again: a value defined by then is shown.
    source.texts[QStringLiteral("kfg_pred")] = QStringLiteral("ЗАО \"Василек\"");
    TTekPer::InvalidateAll(true);
    Paint(name);
    QApplication::processEvents();
    // Still the one message from before: the second read succeeded.
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(name.GetDisplayText(), QStringLiteral("ЗАО \"Василек\""));
}

}  // namespace
