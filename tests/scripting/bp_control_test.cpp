// The control statements of procedures: IF, WHILE, DO, FOR and SELECT, and their errors.

#include "bp_run_fixture.h"

namespace {

using Case = BPCase;



using BPControlCases = BPRunTest;

TEST_F(BPControlCases, If)
{
    const Case cases[] = {
        {u"x = 0\nIf 1 < 2 Then\nx = 1\nElse\nx = 2\nEnd If\nReturn x", u"1"},
        {u"x = 0\nIf 1 > 2 Then\nx = 1\nElse\nx = 2\nEnd\nReturn x", u"2"},
        {u"x = 0\nIf 1 > 2\nThen\nx = 1\nEnd If\nReturn x", u"0"},
        {u"x = 0\nIf 1 > 2 Else\nx = 3\nEnd If\nReturn x", u"3"},
        {u"x = 0\nIf 1 < 2 Then x = 1 Else x = 2 End If\nReturn x", u"1"},
        {u"x = 0\nIf 1 > 2 Then x = 1 Else x = 2 End If\nReturn x", u"2"},
        {u"o = T_Thing\nIf 1 < 2 Then o.P = 5 End\nReturn o.P", u"5"},
        // A call without parentheses takes the rest of its line as arguments: on the IF's own
        // line its value goes in parentheses.
        {u"If 1 < 2 Then Return (0) End\nReturn 5", u"0"},
        {u"If 1 > 2 Then Return (0) Else Return (7) End If\nReturn 5", u"7"},
        {u"If 1 < 2 Then Return 0 End\nReturn 5", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"o = T_Thing\nIf 1 > 2 Then o.P = 5 Else o.P = 6 End If\nReturn o.P", u"6"},
        {u"o = T_Thing\no.P = 5 7", u"Ошибка в строке 2:\nСинтаксическая ошибка"},
        {u"x = 0\nIf 1 > 2 Then\nIf 1 < 2 Then\nx = 5\nEnd If\nSelect Case 1\nCase 1\nx = 6\nEnd Select\n"
         u"x = 7\nEnd If\nReturn x",
         u"0"},
        {u"x = 0\nIf 1 > 2 Then\nIf 1 < 2 Then\nx = 5\nElse\nx = 4\nEnd\nElse\nx = 9\nEnd\nReturn x", u"9"},
        {u"x = 0\nIf 1 < 2 Then\nx = 1\nElse\nIf 1 < 2 Then x = 5 End\nx = 6\nEnd\nReturn x", u"1"},
        {u"If 1 < 2\nx = 1\nEnd", u"Ошибка в строке 2:\nНеобходим оператор THEN или ELSE"},
        {u"If\nx = 1", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"If 1 > 2 Then\nx = 1\n", u"Ошибка в строке 3:\nСинтаксическая ошибка"},
        {u"If 1 < 2 Then\nx = 1\n", u"Ошибка в строке 3:\nСинтаксическая ошибка"},
        // Conditions joined by And and Or, true and false on the passes of a loop; a logical
        // value joined with a number takes the number's truth, two numbers are refused.
        {u"r = \"\"\nFor i = 1 To 2\nIf i = 1 And i < 2 Then\nr = r + \"a\"\nEnd If\n"
         u"If i = 1 Or i > 5 Then\nr = r + \"o\"\nEnd If\nIf i > 1 Or i < 0 Then\nr = r + \"O\"\nEnd If\nNext\n"
         u"If (1 < 2) And 1 Then\nr = r + \"n\"\nEnd If\nReturn r",
         u"aoOn"},
        {u"If 1 And 2 Then\nx = 1\nEnd If", u"Ошибка в строке 1:\nОшибка преобразования типа"},
    };
    CheckCases(cases);
}

TEST_F(BPControlCases, WhileAndDo)
{
    const Case cases[] = {
        {u"i = 0\nWhile i < 5\ni = i + 1\nWend\nReturn i", u"5"},
        {u"i = 9\nWhile i < 5\nWhile 1 < 2\ni = 100\nWend\nWend\nReturn i", u"9"},
        {u"i = 0\nDo While i < 3\ni = i + 1\nLoop\nReturn i", u"3"},
        {u"i = 0\nDo Until i >= 4\ni = i + 1\nLoop\nReturn i", u"4"},
        {u"i = 0\nDo\ni = i + 1\nLoop While i < 6\nReturn i", u"6"},
        {u"i = 0\nDo\ni = i + 1\nLoop Until 1 < 2\nReturn i", u"1"},
        {u"i = 10\nDo Until i > 5\ni = 0\nLoop\nReturn i", u"10"},
        {u"i = 0\nDo\ni = i + 1\nLoop\nReturn i", u"Ошибка в строке 4:\nСинтаксическая ошибка"},
        {u"i = 0\nWhile i < 2\ni = i + 1\nIf i = 5 Then Return (1) End\nWend\nx = 1 / 0",
         u"Ошибка в строке 6:\nПопытка деления на ноль"},
        {u"i = 0\nWhile i < 2\ni = i + 1\n", u"Ошибка в строке 4:\nСинтаксическая ошибка"},
        {u"i = 0\nDo\ni = i + 1\n", u"Ошибка в строке 4:\nНе найден конец цикла"},
        {u"i = 0\nWhile i > 2\ni = i + 1\n", u"Ошибка в строке 4:\nСинтаксическая ошибка"},
        {u"i = 0\nWhile i < 1\ni = i + 1\nWend x\n", u"Ошибка в строке 4:\nСинтаксическая ошибка"},
        {u"While\nWend", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
    };
    CheckCases(cases);
}

TEST_F(BPControlCases, For)
{
    const Case cases[] = {
        {u"s = 0\nFor i = 1 To 4\ns = s + i\nNext\nReturn s", u"10"},
        {u"s = \"\"\nFor i = 10 DownTo 1 Step 3\ns = s + i + \",\"\nNext i\nReturn s + i", u"10,7,4,1,-2"},
        {u"For i = 1 To 0\nx = 1\nNext\nReturn i", u"1"},
        {u"For i = 1 To 0\nFor j = 1 To 2\nNext j\nNext I\nReturn i", u"1"},
        {u"s = 0\nFor i = 1 To 3 s = s + 1\nNext\nReturn s", u"3"},
        {u"s = 0\nFor i = 1 To 2\nFor j = 1 To 3\ns = s + 1\nNext j\nNext i\nReturn s", u"6"},
        {u"s = 0\nFor i = 0.5 To 2 Step 0.5\ns = s + i\nNext\nReturn s", u"5"},
        {u"For i = 1 To 2\nNext j", u"Ошибка в строке 2:\nНе найден конец цикла"},
        {u"For i = 1 To 0\nNext j", u"Ошибка в строке 2:\nНе найден конец цикла"},
        {u"For i = 1 To 2\nx = 1\n", u"Ошибка в строке 3:\nСинтаксическая ошибка"},
        {u"For i = 1 To 0\nx = 1\n", u"Ошибка в строке 3:\nНе найден конец цикла"},
        {u"For 5 = 1 To 2\nNext", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"For i 1 To 2\nNext", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"For i = 1 Till 2\nNext", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"For i = 1 To\nNext", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
    };
    CheckCases(cases);
}

TEST_F(BPControlCases, Select)
{
    const Case cases[] = {
        {u"x = 7\nSelect Case x\nCase 1\nr = \"one\"\nCase Is > 5\nr = \"big\"\nDefault\nr = \"other\"\nEnd Select\nReturn r",
         u"big"},
        {u"x = 1\nSelect Case x\nCase 1\nr = \"one\"\nCase Is > 5\nr = \"big\"\nDefault\nr = \"other\"\nEnd Select\nReturn r",
         u"one"},
        {u"x = 3\nSelect x\nCase 1\nr = \"one\"\nCase Is > 5\nr = \"big\"\nDefault\nr = \"other\"\nEnd\nReturn r",
         u"other"},
        {u"x = 3\nr = \"none\"\nSelect Case x\nCase 1\nr = \"one\"\nEnd Select\nReturn r", u"none"},
        {u"x = 1\nSelect Case x\nCase 1\nr = 1\nCase 1\nr = 2\nEnd Select\nReturn r", u"1"},
        {u"x = 2\nSelect Case x\nCase 1\nIf 1 < 2 Then\nr = 1\nEnd If\nSelect Case 2\nCase 2\nr = 3\nEnd Select\n"
         u"Case 2\nr = 2\nEnd Select\nReturn r",
         u"2"},
        {u"x = 1\nSelect Case x\nCase 1\nSelect Case 2\nCase 2\nr = 3\nEnd Select\nCase 2\nr = 2\nEnd Select\nReturn r",
         u"3"},
        // Every arm taken again and again, arms holding an IF and a SELECT of their own, and a
        // whole number against an arm of a real.
        {u"s = \"\"\nFor i = 1 To 8\nSelect Case i % 4\nCase 0\nIf i > 4 Then\ns = s + \"A\"\nElse\n"
         u"s = s + \"a\"\nEnd If\nCase 1\nSelect Case i\nCase 1\ns = s + \"b\"\nDefault\ns = s + \"B\"\n"
         u"End Select\nCase 2.0\ns = s + \"c\"\nDefault\ns = s + \"d\"\nEnd Select\nNext\nReturn s",
         u"bcdaBcdA"},
        // Arms of whole numbers written out, found at once: a Default before an arm, a value
        // no arm has, a real selector and an arm that is not a lone number.
        {u"s = \"\"\nFor i = -1 To 6\nSelect Case i\nCase 1\ns = s + \"a\"\nDefault\ns = s + \"d\"\nCase 3\n"
         u"s = s + \"c\"\nEnd Select\nSelect Case i\nCase 0\ns = s + \"0\"\nCase 5\ns = s + \"5\"\nEnd Select\nNext\n"
         u"Return s",
         u"dd0adddd5d"},
        {u"x = 1.0\nSelect Case x\nCase 1\nr = \"one\"\nDefault\nr = \"d\"\nEnd Select\nReturn r", u"one"},
        {u"x = 1\nSelect Case x\nCase 1\nr = 1\nCase 2 3\nr = 2\nEnd Select\nReturn r", u"1"},
        {u"x = 2\nSelect Case x\nCase 1\nr = 1\nCase 2 3\nr = 2\nEnd Select\nReturn r",
         u"Ошибка в строке 5:\nСинтаксическая ошибка"},
        {u"x = -1\nSelect Case x\nCase 1\nr = 1\nCase -1\nr = 2\nEnd Select\nReturn r", u"2"},
        {u"x = 4\nSelect Case x\nCase 1\nr = 1\nCase 4\nr = 2\n", u"Ошибка в строке 7:\nСинтаксическая ошибка"},
        {u"Select Case 1 2\nEnd Select", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"Select Case 1\nCase\nEnd Select", u"Ошибка в строке 2:\nСинтаксическая ошибка"},
        {u"Select Case 1\nx = 1\nEnd Select", u"Ошибка в строке 2:\nСинтаксическая ошибка"},
        {u"Select Case 1\nCase 2\nx = 1\n", u"Ошибка в строке 4:\nСинтаксическая ошибка"},
    };
    CheckCases(cases);
}

// Statements run as they were found at their first runs: a variable made late in a loop, a
// value changing kind between passes, errors of a late pass told at their line, a loop's
// condition after Loop, and the same lines run by a second program.
TEST_F(BPControlCases, StatementsKeptFromEarlierPassesGiveWhatTheTokensSay)
{
    const Case cases[] = {
        {u"n = 0\nFor i = 1 To 10\nIf i > 8 Then\nm = i\nEnd If\nn = n + 1\nNext\nReturn n + m", u"20"},
        {u"s = 0\ni = 0\nDo While i < 6\ni = i + 1\nIf i = 4 Then\ns = \"x\" + s\nEnd If\ns = s + 1\nLoop\nReturn s",
         u"x3111"},
        {u"s = 0\ni = 0\nDo While i < 10\ni = i + 1\ns = s + 10 / (i - 7)\nLoop\nReturn s",
         u"Ошибка в строке 5:\nПопытка деления на ноль"},
        {u"s = 0\ni = 0\nDo\ni = i + 1\nSelect Case i % 3\nCase 0\ns = s + 1\nCase 1\ns = s * 2\nDefault\n"
         u"s = s - 1\nEnd Select\nLoop Until i >= 7 Or s > 100\nReturn \"\" + s + \",\" + i",
         u"0,7"},
        {u"r = \"\"\nk = 0\nWhile k < 4\nk = k + 1\nIf k = 2 Then\nq = \"b\"\nElse\nq = k\nEnd If\nr = r + q + \";\"\nWend\n"
         u"Return r",
         u"1;b;3;4;"},
        {u"c = 0\nd = 0\ni = 0\nDo\ni = i + 1\nIf i % 2 = 0 Then c = c + 1 Else d = i End If\nLoop While i < 6\n"
         u"Return c * 10 + d",
         u"35"},
        // A real selector after whole ones, against arms of whole numbers; an error in a
        // kept condition at a late pass.
        {u"r = \"\"\nFor i = 1 To 4\nIf i = 3 Then\nk = 2.0\nElse\nk = i\nEnd If\nSelect Case k\nCase 1\n"
         u"r = r + \"1\"\nCase 2\nr = r + \"2\"\nDefault\nr = r + \"d\"\nEnd Select\nNext\nReturn r",
         u"122d"},
        {u"x = 0\nFor i = 1 To 5\nIf 10 / (i - 4) > 0 Then\nx = x + 1\nEnd If\nNext\nReturn x",
         u"Ошибка в строке 3:\nПопытка деления на ноль"},
    };
    CheckCases(cases);
    CheckCases(cases);
}

// A program keeps, per token, where the scan of an IF branch not taken ends and the kept
// forms of its expressions; loading other lines into it, of as many tokens, forgets them.
TEST_F(BPControlCases, AProgramLoadedAgainRunsItsNewLinesNotWhatItKeptOfTheOld)
{
    const QStringList first{u"s = 0"_qs, u"For i = 1 To 4"_qs, u"If i > 2 Then"_qs, u"s = s + i + 0 + 0"_qs, u"End If"_qs,
                            u"Next"_qs, u"Return s"_qs};
    // As many tokens: the branch's end earlier, other constants and operators.
    const QStringList second{u"s = 1"_qs, u"For i = 1 To 4"_qs, u"If i > 1 Then s = s * i End If"_qs, u"s = s + 1"_qs,
                             u"Next"_qs, u"Return s"_qs};
    BPPrg prg;
    prg.RaiseErrors = true;
    prg.Load(first);
    const std::size_t count = prg.Lexems.Count();
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"7"_qs);
    prg.Load(second);
    ASSERT_EQ(prg.Lexems.Count(), count);
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"65"_qs);
    EXPECT_EQ(prg.Run(first), 0);
    EXPECT_EQ(prg.Result, u"7"_qs);
}

}  // namespace
