// The script class ListBox: lines and name=value pairs, searches without regard to case, the
// list's index errors, and the lines shown in the protocol window or offered as a choice.

#include "bp_run_fixture.h"

namespace {

using BPStringListTest = BPRunTest;

TEST_F(BPStringListTest, LinesAndPairsAreKeptSearchedAndChanged)
{
    const BPCase cases[] = {
        {u"l = ListBox\nl.Add \"a\", 2, 3.5\nReturn \"\" + l.Count + l.String(0) + l.String(1) + l.String(2)", u"3a23.5"},
        {u"l = ListBox()\nl.Add \"x\"\nl.Clear\nReturn l.Count", u"0"},
        {u"l = ListBox\nl.Add \"ABC\"\nReturn l.IndexOf(\"abc\")", u"0"},
        {u"l = ListBox\nl.Add \"ABC\"\nReturn l.IndexOf(\"ab\")", u"-1"},
        {u"l = ListBox\nl.Add \"x\", \"Key=1\"\nReturn l.IndexOfName(\"KEY\")", u"1"},
        {u"l = ListBox\nl.Add \"Key\"\nReturn l.IndexOfName(\"Key\")", u"-1"},
        {u"l = ListBox\nl.Add \"a=1=2\"\nReturn l.Name(0) + \"|\" + l.Value(0)", u"a|1=2"},
        {u"l = ListBox\nl.Add \"plain\"\nReturn \"[\" + l.Name(0) + \"]\"", u"[]"},
        // The value of a name comes from its first line.
        {u"l = ListBox\nl.Add \"k=1\", \"x\", \"K=2\"\nReturn l.Value(2)", u"1"},
        {u"l = ListBox\nl.Add \"k=1\", \"x=2\"\nl.SetValue 1, \"3\"\nReturn l.String(1)", u"x=3"},
        // An empty value removes the first line of the name, which may be another line.
        {u"l = ListBox\nl.Add \"k=1\", \"z\", \"k=2\"\nl.SetValue 2, \"\"\nReturn \"\" + l.Count + \":\" + l.String(1)",
         u"2:k=2"},
        // A line without "=" has the empty name: the first line beginning with "=" changes, or a
        // new one is appended.
        {u"l = ListBox\nl.Add \"plain\"\nl.SetValue 0, \"v\"\nReturn \"\" + l.Count + \":\" + l.String(1)", u"2:=v"},
        {u"l = ListBox\nl.Add \"=old\", \"plain\"\nl.SetValue 1, \"v\"\nReturn \"\" + l.Count + \":\" + l.String(0)", u"2:=v"},
        {u"l = ListBox\nl.Add \"a\", \"b\"\nl.Delete 0\nReturn \"\" + l.Count + l.String(0)", u"1b"},
    };
    CheckCases(cases);

    const BPCase errors[] = {
        {u"l = ListBox\nl.Add", u"Ошибка в строке 2:\nОшибка в параметрах функции"},
        {u"l = ListBox\nReturn l.String(0)", u"Ошибка в строке 2:\nИндекс списка вне границ (0)"},
        {u"l = ListBox\nl.Add \"a\"\nReturn l.Name(-1)", u"Ошибка в строке 3:\nИндекс списка вне границ (-1)"},
        {u"l = ListBox\nl.Add \"a\"\nl.Delete 1", u"Ошибка в строке 3:\nИндекс списка вне границ (1)"},
        {u"l = ListBox\nl.SetValue 0, \"v\"", u"Ошибка в строке 2:\nИндекс списка вне границ (0)"},
        {u"l = ListBox\nl.Add \"a\"\nl.String 0", u"Ошибка в строке 3:\nФункция не может быть исполняемой"},
        {u"l = ListBox\nx = l.Clear", u"Ошибка в строке 2:\nФункция не возвращает значений"},
        {u"l = ListBox\nl.SetValue 0", u"Ошибка в строке 2:\nОшибка в параметрах функции"},
        {u"l = ListBox\nl.Count = 1", u"Ошибка в строке 2:\nНевозможно установить значение свойства"},
    };
    CheckCases(errors);
}

TEST_F(BPStringListTest, ProtocolViewShowsTheLinesWithItsOptions)
{
    // As a statement with no options: OK alone; as a function both buttons, Cancel gives false.
    BPOutcome out = Run(u"l = ListBox\nl.Add \"строка 1\", \"строка 2\"\nl.ProtocolView\nr = l.ProtocolView()\nReturn r"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"нет"_qs);
    ASSERT_EQ(prompts.protocolViews.size(), 2u);
    EXPECT_EQ(prompts.protocolViews[0].Lines, (QStringList{u"строка 1"_qs, u"строка 2"_qs}));
    EXPECT_EQ(prompts.protocolViews[0].Caption, u"Протокол выполнения"_qs);
    EXPECT_EQ(prompts.protocolViews[0].Flags, 0x100);
    EXPECT_EQ(prompts.protocolViews[0].Width, -1);
    EXPECT_EQ(prompts.protocolViews[1].Flags, 0);

    prompts.protocolViewOk = true;
    out = Run(u"l = ListBox\nr = l.ProtocolView(\"Итог\", 1 + 2 + 8, 640, \"01.02.2024\")\nl.ProtocolView \"И\", 8\n"
              u"l.ProtocolView \"И\", 4, -20\nReturn r"_qs);
    EXPECT_EQ(out.result, u"да"_qs);
    ASSERT_EQ(prompts.protocolViews.size(), 5u);
    const TProtocolShowArgs& full = prompts.protocolViews[2];
    EXPECT_EQ(full.Caption, u"Итог"_qs);
    EXPECT_EQ(full.Flags, 0x1 | 0x10 | 0x1000);
    EXPECT_EQ(full.Width, 640);
    EXPECT_EQ(full.DateText, u"01.02.2024"_qs);
    // The options that already take a button away keep the other one.
    EXPECT_EQ(prompts.protocolViews[3].Flags, 0x1000);
    EXPECT_EQ(prompts.protocolViews[4].Flags, 0x100);
    EXPECT_EQ(prompts.protocolViews[4].Width, -20);
    // Without a date text the date is today's.
    EXPECT_FALSE(prompts.protocolViews[0].DateText.trimmed().isEmpty());
}

TEST_F(BPStringListTest, AskChoiceOffersTheLinesAndGivesTheChosenNumber)
{
    prompts.AnswerChoice(2).AnswerChoice(-1);
    const BPOutcome out = Run(u"l = ListBox\nl.Add \"Один\", \"Два\", \"Три\"\n"
                              u"a = l.AskChoice(\"Что печатать\", \"Выберите\", 1, \"Формы\", \"Печать\", 5)\n"
                              u"b = l.AskChoice()\nReturn \"\" + a + \"|\" + b"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"2|-1"_qs);
    ASSERT_EQ(prompts.choices.size(), 2u);
    const TAskChoiceArgs& asked = prompts.choices[0];
    EXPECT_EQ(asked.items, (QStringList{u"Один"_qs, u"Два"_qs, u"Три"_qs}));
    EXPECT_EQ(asked.caption, u"Что печатать"_qs);
    EXPECT_EQ(asked.prompt, u"Выберите"_qs);
    EXPECT_EQ(asked.defaultIndex, 1);
    EXPECT_EQ(asked.groupCaption, u"Формы"_qs);
    EXPECT_EQ(asked.okCaption, u"Печать"_qs);
    EXPECT_EQ(asked.disabledMask, 5u);
    EXPECT_TRUE(asked.cancelVisible);
    const TAskChoiceArgs& plain = prompts.choices[1];
    EXPECT_EQ(plain.caption, u"Выберите вариант"_qs);
    EXPECT_TRUE(plain.prompt.isEmpty());
    EXPECT_EQ(plain.defaultIndex, 0);
    EXPECT_EQ(plain.disabledMask, 0u);
}

}  // namespace
