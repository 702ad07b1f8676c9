// The class BP_Period without a window: its properties and their conversions, and an Input
// whose form cannot be shown, which tells why and answers false.

#include "bp_run_fixture.h"

#include "platform/base/date_time.h"
#include "scripting/bp_man.h"
#include "scripting/bp_period.h"

namespace {

using BPPeriodTest = BPRunTest;

TEST_F(BPPeriodTest, ThePropertiesReadAndTakeTheirValues)
{
    const BPCase cases[] = {
        {u"p = BP_Period()\np.BegDate = DateSerial(5, 3, 2024)\nReturn DateFormat(\"dd.mm.yyyy\", p.BegDate)", u"05.03.2024"},
        {u"p = BP_Period(1, 2)\np.EndDate = \"31.12.2024\"\nReturn DateFormat(\"dd.mm.yyyy\", p.EndDate)", u"31.12.2024"},
        {u"p = BP_Period()\np.config = \"kfg_x\"\nReturn p.config", u"kfg_x"},
        {u"p = BP_Period()\np.BegDate = \"не дата\"", u"Ошибка в строке 2:\n'не дата' - недопустимое время"},
    };
    CheckCases(cases);
    // r adds 1 if the flag was set at first and 2 if it is set after the assignment. The result 2
    // therefore means off, then on; 3 would mean that a new period starts with the flag set.
    const BPOutcome flag = Run(u"p = BP_Period()\nx = p.flag\np.flag = 1\nr = 0\nIf x Then\n  r = 1\nEnd\n"
                               "If p.flag Then\n  r = r + 2\nEnd\nReturn r"_qs);
    EXPECT_EQ(flag.result, u"2"_qs);
}

TEST_F(BPPeriodTest, AnInputWhoseFormCannotBeShownIsToldAndGivesFalse)
{
    SetPeriodInputForm(nullptr);
    // The answer has to be queued before the run, since the message comes up inside Input.
    prompts.Answer(mrOk, u"Окно ввода периода недоступно"_qs);
    const BPOutcome out = Run(u"p = BP_Period()\nIf p.Input(\"Период\") Then Return 1 End\nReturn 0"_qs);
    // The missing form is told in a message and is no script error: the If sees false and the run
    // goes on to Return 0.
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"0"_qs);
    EXPECT_TRUE(prompts.AllAnswered());
    const auto* handle = BPMan().Classes.Find(u"BP_Period");
    ASSERT_TRUE(handle && *handle);
    BP_Period period;
    const T_HRef<TFunction>* input = period.Methods.Find(u"Input");
    ASSERT_TRUE(input && *input);
    EXPECT_EQ((*input)->ParamCount, -1);
    EXPECT_EQ((*input)->Description, u"Выводит окно для ввода периода");
}

}  // namespace
