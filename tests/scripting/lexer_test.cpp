/*
 * Feeds short program texts to LoadLexems and compares the tokens that come out, mostly as the
 * string of codes, values and line changes that Describe writes. The fixture puts functions and
 * classes into the global tables behind BPMan before a test and takes them out after it, so the
 * scanner can tell registered names from plain ones. The last test goes through BPPrg::Load and
 * checks what it resets.
 */
#include "scripting/bp_man.h"
#include "scripting/bp_prg.h"
#include "scripting/func_error.h"
#include "scripting/lexer.h"

#include <gtest/gtest.h>

namespace {

// Tokens as "code" or "code:value", with "@line" when the line differs from the one before.
std::string Describe(const LexList& list)
{
    // Line marks are relative and counting starts from 1: the lines "a", "", "b" give "3:a 0 0@2
    // 3:b@3 0", with no mark on the first line's tokens.
    std::string out;
    int line = 1;
    for (const auto& t : list) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t->Code);
        if (t->Value.IsAssigned()) out += ":" + t->Value.AsString().toStdString();
        if (t->Line != line) out += "@" + std::to_string(t->Line);
        line = t->Line;
    }
    return out;
}

std::string Tokens(const QStringList& lines)
{
    LexList list;
    T_Array<int> starts;
    LoadLexems(lines, list, starts);
    return Describe(list);
}

class Fn : public TFunction {
public:
    Fn() : TFunction(1) {}
};

class Cls : public TClsHandle {
public:
    T_HRef<TClsObject> CreateInstance(BPPrg*, TValueList&) override
    {
        return std::make_shared<TClsObject>();
    }
};

// Registers a global function and classes for the scanner to find, and takes them away.
class LexerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TClsObject::AddMethod(nullptr, u"Округлить"_qs, new Fn);
        TClsObject::AddMethod(nullptr, u"Both"_qs, new Fn);
        // "Both" is now a function and a class, and TokenCodes expects the function's code 4 for
        // it. "For" is a keyword as well and scans as 8; the one-letter "M" scans as a plain name.
        RegisterClassHandle(u"Both"_qs, new Cls);
        RegisterClassHandle(u"Query"_qs, new Cls);
        RegisterClassHandle(u"M"_qs, new Cls);
        RegisterClassHandle(u"Отчёт"_qs, new Cls);
        RegisterClassHandle(u"For"_qs, new Cls);
    }
    void TearDown() override
    {
        // The tables outlive the test, so a name added in SetUp has to be removed here too, or it
        // would still be registered for later tests.
        for (const char16_t* n : {u"Округлить", u"Both"}) BPMan().Functions.Remove(n);
        for (const char16_t* n : {u"Both", u"Query", u"M", u"Отчёт", u"For"})
            BPMan().Classes.Remove(n);
    }
};

TEST_F(LexerTest, TokenCodes)
{
    // The closing 0 is the end of the line. "&" and "|" share codes 47 and 48 with "and" and "or",
    // and "=<" is two tokens where "<=" is one. An exponent needs a small e: "1e5" is 100000, but
    // "1E5" is 1 followed by the name E5.
    const struct {
        const char16_t* text;
        const char* tokens;
    } cases[] = {
        {u"for to downto step next", "8 9 10 11 12 0"},
        {u"while wend do loop until", "13 14 15 16 17 0"},
        {u"if then else end select case", "18 19 20 21 22 23 0"},
        {u"is default use not and or xor exist", "24 25 26 46 47 48 49 50 0"},
        {u"IF If iF ENDIF", "18 18 18 3:ENDIF 0"},
        {u", ; ( ) = + - * / % ^ & |", "28 29 31 32 36 40 41 42 43 44 45 47 48 0"},
        {u"< <= <> > >= =<", "34 35 37 38 39 36 34 0"},
        {u"a<b", "3:a 34 3:b 0"},
        {u"x.y.z Reestr.Open M.Total", "3:x.y.z 3:Reestr.Open 3:M.Total 0"},
        {u"_tmp @Arg Сумма1 a_b@c", "3:_tmp 3:@Arg 3:Сумма1 3:a_b@c 0"},
        {u"Счёт ёлка Ёж", "3:Счёт 3:ёлка 3:Ёж 0"},
        {u"округлить(1)", "4:округлить 31 2:1 32 0"},
        {u"Both", "4:Both 0"},
        {u"query m M", "7 3:m 3:M 0"},
        {u"for For", "8 8 0"},
        {u"отчЁт @Arg", "7 3:@Arg 0"},
        {u"\"текст\" \"a\"\"b\" \"\"", "30:текст 30:a\"b 30: 0"},
        {u"3.14 .5 7", "2:3.14 2:0.5 2:7 0"},
        {u"2147483647 2147483648", "2:2147483647 2:2147483648 0"},
        {u"0 007 999999999 1234567890 0000000012", "2:0 2:7 2:999999999 2:1234567890 2:12 0"},
        {u"1e+3 1e5 2.5e-1 1+3", "2:1000 2:100000 2:0.25 2:1 40 2:3 0"},
        {u"1E5", "2:1 3:E5 0"},
        {u"12abc", "2:12 3:abc 0"},
        {u"x = 1 ' comment", "3:x 36 2:1 0"},
        {u"' only a comment", "0"},
        {u"\t x \r", "3:x 0"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Tokens({text}), c.tokens) << text.toStdString();
    }
    // The number kinds: integer within 32 bits, real beyond.
    LexList list;
    T_Array<int> starts;
    // Describe writes 2147483647 and 2147483648 alike as digits, so the kinds are asked for
    // directly.
    LoadLexems({u"2147483647 2147483648 .5 123456789 9999999999"_qs}, list, starts);
    EXPECT_TRUE(list[0]->Value.IsInteger());
    EXPECT_TRUE(list[1]->Value.IsDouble());
    EXPECT_TRUE(list[2]->Value.IsDouble());
    EXPECT_TRUE(list[3]->Value.IsInteger());
    EXPECT_TRUE(list[4]->Value.IsDouble());
}

TEST_F(LexerTest, NamesCarryWhatTheyName)
{
    LexList list;
    T_Array<int> starts;
    LoadLexems({u"ОКРУГЛИТЬ Query"_qs}, list, starts);
    // Two names and the closing 0 make three. The case of the letters does not matter, and a token
    // must point at the very entry in the table.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0]->Function, BPMan().Functions.Get(u"Округлить"));
    EXPECT_EQ(list[1]->Class, BPMan().Classes.Get(u"query"));
    EXPECT_FALSE(list[1]->Value.IsAssigned());
}

TEST_F(LexerTest, LinesOfTokens)
{
    EXPECT_EQ(Tokens({u"a"_qs, u""_qs, u"  b = \"x"_qs, u"y\" + c"_qs, u"d"_qs}),
              "3:a 0 0@2 3:b@3 36 30:x\ny 40@4 3:c 0 3:d@5 0");
    EXPECT_EQ(Tokens({u"x ' note"_qs, u"y"_qs}), "3:x 0 3:y@2 0");
    EXPECT_EQ(Tokens({}), "");
    EXPECT_EQ(Tokens({u""_qs, u"   "_qs, u"' c"_qs}), "0 0@2 0@3");

    LexList list;
    T_Array<int> starts;
    LoadLexems({u"ab"_qs, u"c"_qs}, list, starts);
    // "ab" takes positions 0 and 1 and its line end one more, so "c" starts at 3. The largest int
    // closes the table after the last line.
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 3);
    EXPECT_EQ(starts[2], 2147483647);
}

TEST_F(LexerTest, BracketsHoldTheirInnerTokens)
{
    LexList list;
    T_Array<int> starts;
    LoadLexems({u""_qs, u"x[a b] y[ 1 ] z[:]"_qs}, list, starts);
    // The empty first line gives a 0 at index 0, which puts the brackets at 2, 4 and 6. Their
    // inner lists keep the real line number and have no closing 0.
    ASSERT_EQ(list.Count(), 8u);
    const LexElem& b = *list[2];
    EXPECT_EQ(b.Code, lcBracket);
    EXPECT_EQ(b.Value.AsString(), "a b");
    ASSERT_TRUE(b.Inner);
    EXPECT_EQ(Describe(*b.Inner), "3:a@2 3:b");
    ASSERT_TRUE(list[4]->Inner);
    EXPECT_EQ(Describe(*list[4]->Inner), "2:1@2 51");
    // An inner text that does not scan leaves no inner list and no error.
    EXPECT_EQ(list[6]->Value.AsString(), ":");
    EXPECT_FALSE(list[6]->Inner);
}

TEST_F(LexerTest, ScannerErrorsCarryTheirLine)
{
    const struct {
        QStringList lines;
        const char16_t* message;
        int line;
    } cases[] = {
        {{u"a"_qs, u"b = \"open"_qs, u"more"_qs}, u"Ошибка в символьной константе", 2},
        {{u"x = 1.2.3"_qs}, u"Неправильная числовая константа", 1},
        {{u""_qs, u"x = ."_qs}, u"Неправильная числовая константа", 2},
        {{u"x = 1e"_qs}, u"Неправильная числовая константа", 1},
        {{u"x[a"_qs, u"b]"_qs}, u"Не найден символ ']'", 1},
        {{u"x[a[1]]"_qs}, u"Не найден символ ']'", 1},
        {{u"x[a"_qs}, u"Не найден символ ']'", 1},
        {{u"a"_qs, u"b"_qs, u"x: y"_qs}, u"Синтаксическая ошибка", 3},
        {{u"# x"_qs}, u"Синтаксическая ошибка", 1},
        {{u"a ! b"_qs}, u"Синтаксическая ошибка", 1},
        {{u"x = {1}"_qs}, u"Синтаксическая ошибка", 1},
        {{u"x = 中"_qs}, u"Синтаксическая ошибка", 1},
        {{u"ў = 1"_qs}, u"Синтаксическая ошибка", 1},
    };
    for (const auto& c : cases) {
        LexList list;
        T_Array<int> starts;
        try {
            LoadLexems(c.lines, list, starts);
            ADD_FAILURE() << c.lines.join('|').toStdString() << " scanned";
        } catch (const FuncError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf16(c.message)) << c.lines.join('|').toStdString();
            EXPECT_EQ(e.Line, c.line) << c.lines.join('|').toStdString();
        }
    }
    // The tokens scanned before the error stay.
    LexList list;
    T_Array<int> starts;
    EXPECT_THROW(LoadLexems({u"a b"_qs, u"c :"_qs}, list, starts), FuncSyntaxError);
    EXPECT_EQ(Describe(list), "3:a 3:b 0 3:c@2");
}

TEST_F(LexerTest, AMillionTokens)
{
    QStringList lines;
    const QString line = u"x = x + 1"_qs;
    for (int i = 0; i < 200000; ++i) lines << line;
    LexList list;
    T_Array<int> starts;
    LoadLexems(lines, list, starts);
    // Five tokens and a closing 0 per line: 6 * 200000 = 1200000.
    EXPECT_EQ(list.Count(), 1200000u);
    EXPECT_EQ(list[list.Count() - 1]->Line, 200000);
    EXPECT_EQ(list[list.Count() - 2]->Value.AsInteger(), 1);
}

TEST_F(LexerTest, ProgramLoadReadiesARun)
{
    BPPrg prg;
    // Stale values, so that the resets made by Load show.
    prg.Result = u"old"_qs;
    prg.CurLex = 5;
    prg.Load({u"x = 1"_qs});
    EXPECT_EQ(prg.Result, "0");
    EXPECT_EQ(prg.CurLex, -1);
    EXPECT_EQ(prg.Lexems.Count(), 4u);
    const T_HRef<TProperty> nothing = prg.Props.Get(u"NOTHING");
    ASSERT_TRUE(nothing);
    // Starts assigned, since an unassigned value would pass the check below even if Get did
    // nothing.
    xVar v(1);
    nothing->Get(&prg, v);
    EXPECT_FALSE(v.IsAssigned());
    try {
        nothing->Set(&prg, xVar(1));
        ADD_FAILURE();
    } catch (const FuncError& e) {
        EXPECT_EQ(e.Message(), u"Значение Nothing не может быть изменено");
    }
    // Load replaces the list and does not add to it: the four earlier tokens must go.
    prg.Load({});
    EXPECT_EQ(prg.Lexems.Count(), 0u);
    EXPECT_THROW(prg.Load({u"\"x"_qs}), FuncStrConstError);
}

}  // namespace
