// Closing, checking and reopening a month of the run by stored queries over the sample
// enterprise with the queries the default installation ships, on each server.

#include "default_content_fixture.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_new_close.h"
#include "support/scripted_prompts.h"

namespace {

using namespace defaultcontent;
using DefaultNewClose = DefaultContentTest;

TEST_P(DefaultNewClose, TheCalculatedMonthClosesWithTheCheckAndOpensAgain)
{
    ScriptedPrompts prompts;
    {
        TXTable t;
        t.SetTblAlias(QStringLiteral("OC_FORMULA"));
        t.CreateTable(false, true);
    }
    // The sample's December is calculated and open: calculated again by the run, then closed.
    const QString month = QStringLiteral("202612");
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), month));
    period.ReadSettings(true);
    period.LoadClosedPeriods();
    prompts.Answer(mrYes, QStringLiteral("Обнаружены записи за данный период."));
    ASSERT_EQ(CalcNewAmortisation(month, 0, false, 0, false, QString()), 0) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_TRUE(WriteClosePeriod(period, true, 0, month));
    const QString wear = One(QStringLiteral("SELECT SUM(S_IZNOC) FROM OC_NOM"));
    const QString list = One(QStringLiteral("SELECT COUNT(*) FROM OC_CLOSE WHERE CLOSE_FLAG = 1"));

    // The check compares the shipped expected count with the rows of every department.
    prompts.Answer(mrYes, QStringLiteral("Формировать протокол проверки?"));
    const bool matched = CheckAmortCalculation(0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(matched, prompts.protocolViews.empty());
    for (const TProtocolShowArgs& p : prompts.protocolViews) ADD_FAILURE() << p.Lines.join(u'\n').toStdString();

    prompts.AnswerChoice(1);
    prompts.Answer(mrYes, QStringLiteral("Формировать протокол проверки?"));
    prompts.Answer(mrOk, QStringLiteral("Закрытие периода прошло успешно "));
    ASSERT_TRUE(ClosePeriodNew()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(One(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("1"));
    EXPECT_EQ(period.CurPeriod, QStringLiteral("202701"));
    EXPECT_EQ(period.LastClosed, month);
    // Every card of the month now stands in the next month, the month carried into it by the
    // close: the run left it out of the cards.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '202701'")),
              One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0")));
    EXPECT_NEAR(Amount(QStringLiteral("SELECT SUM(S_IZNOC) FROM OC_NOM")),
                wear.toDouble() + Amount(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0")),
                0.005);

    prompts.Answer(mrYes, QStringLiteral("Вы хотите открыть предыдущий период "));
    prompts.Answer(mrOk, QStringLiteral("Открытие периода прошло успешно"));
    ASSERT_TRUE(OpenPeriodNew()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(One(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '202701'")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_CLOSE WHERE CLOSE_FLAG = 1")), list);
    EXPECT_EQ(period.CurPeriod, month);
    EXPECT_EQ(One(QStringLiteral("SELECT SUM(S_IZNOC) FROM OC_NOM")), wear);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DefaultNewClose, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
