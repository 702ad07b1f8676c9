/*
 * Runs the evaluator as a caller would: texts go into Compile, CalcText, Calc or Translate, and
 * the tests compare error codes, positions, result types and values. Many tests go through Eval,
 * which makes a fresh evaluator and adds one shared set of test identifiers. The functions behind
 * these identifiers read or write globals of this file, so a test sets the globals before it
 * compiles and reads them right after. The later tests calculate each text both with a kept form
 * and without one, and the two must agree.
 */
#include "formula/evaluate.h"
#include "formula/ev_chars.h"

#include "formula/builtin_functions.h"
#include "platform/base/string_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <variant>
#include <vector>

namespace {

// Values of the memory variables a, b, c and d of the test set.
double gA = 1, gB = 2, gC = 3, gD = 4;

// The variables are functions that read a global when they are called and store nothing. With the
// starting values 1, 2, 3 and 4 the formula (a+b)*c-d/2 gives 3 * 3 - 2 = 7.
Calc_Value VarA(TEvCallArgs&) { return Number_Value(gA); }
Calc_Value VarB(TEvCallArgs&) { return Number_Value(gB); }
Calc_Value VarC(TEvCallArgs&) { return Number_Value(gC); }
Calc_Value VarD(TEvCallArgs&) { return Number_Value(gD); }

// What a test function saw of its arguments: "o" left out, "*" star, else the value's text.
std::vector<QString> gSeen;

Calc_Value Record(TEvCallArgs& args)
{
    // Clearing first means gSeen describes the last call alone, so a formula with two recording
    // calls leaves only the second one's arguments. The return value is the number of arguments,
    // left out ones included: opt(, 2) gives 2.
    gSeen.clear();
    for (int i = 0; i < args.Count(); ++i) {
        const Calc_Value& a = args.Arg(i);
        gSeen.push_back(a.Omitted ? QStringLiteral("o") : a.Star ? QStringLiteral("*") : a.AsString());
    }
    return Number_Value(static_cast<double>(args.Count()));
}

// Raise and Abort fail in two different ways. An Exception is caught by the evaluator and becomes
// an error with code -1 and the exception's text, while the EAbort thrown by Abort passes through
// Compile to the caller.
Calc_Value Raise(TEvCallArgs&) { throw Exception(QStringLiteral("Таблица не открыта")); }
Calc_Value Abort(TEvCallArgs&) { ::Abort(); }

std::unique_ptr<TEvIdMem> Mem(const char16_t* latin, const char16_t* local, quint8 type,
                              TEvIdMem::TCalcFunc calc)
{
    return std::make_unique<TEvIdMem>(QString::fromUtf16(latin), QString::fromUtf16(local), type,
                                      calc, QStringLiteral("Тест"), TEvGroup());
}

// The caller's own set: memory variables and functions with every kind of parameter.
std::unique_ptr<TEvIdsBF> MakeTestIds()
{
    // The set has one identifier for each kind of parameter the call tests need. Changing a
    // parameter list here changes which error codes the tables below must expect, for example
    // need() giving 1044 because its one argument may not be left out.
    auto ids = std::make_unique<TEvIdsBF>(QStringLiteral("test"), QStringLiteral("Тестовые"));
    ids->AddId(Mem(u"a", u"а_перем", evtNumber, VarA));
    ids->AddId(Mem(u"b", u"", evtNumber, VarB));
    ids->AddId(Mem(u"c", u"", evtNumber, VarC));
    ids->AddId(Mem(u"d", u"", evtNumber, VarD));
    // The local name contains blanks, so formulas can write it only in square brackets, as in
    // [Сумма к оплате].
    ids->AddId(Mem(u"SumToPay", u"Сумма к оплате", evtNumber, VarD));
    TEvId* opt = ids->AddId(Mem(u"opt", u"необ", evtNumber, Record));
    opt->AddArg(TEvCallArg(evtNumber, TEvCallArg::MayOmit));
    opt->AddArg(TEvCallArg(evtNumber, 0));
    // Defaults are kept as formula texts, not as values: 1+1 arrives as 2 and upper('x') as X when
    // def is called without arguments.
    TEvId* def = ids->AddId(Mem(u"def", u"", evtNumber, Record));
    def->AddArg(TEvCallArg(evtNumber, QStringLiteral("1+1"), 0));
    def->AddArg(TEvCallArg(evtString, QStringLiteral("upper('x')"), 0));
    TEvId* star = ids->AddId(Mem(u"star", u"", evtNumber, Record));
    star->AddArg(TEvCallArg(evtNumber, TEvCallArg::MayStar));
    star->AddArg(TEvCallArg(evtDate, 0));
    // Declared as evtNone, the argument accepts a value of whatever type: the tests pass it a
    // text, a date, a logical and a number.
    TEvId* any = ids->AddId(Mem(u"any", u"", evtNumber, Record));
    any->AddArg(TEvCallArg(evtNone, 0));
    // The default is the name of a variable of this very set. Defaults are calculated without the
    // caller's sets, so mine() must fail with 1013 even though a itself is known to the caller.
    TEvId* mine = ids->AddId(Mem(u"mine", u"", evtNumber, Record));
    mine->AddArg(TEvCallArg(evtNumber, QStringLiteral("a"), 0));
    TEvId* need = ids->AddId(Mem(u"need", u"", evtNumber, Record));
    need->AddArg(TEvCallArg(evtNumber, 0));
    // There is no Latin name, so a translation to Latin has nothing to put in its place and must
    // leave a remark.
    ids->AddId(Mem(u"", u"только_рус", evtNumber, VarA));
    ids->AddId(Mem(u"raise", u"", evtNumber, Raise));
    ids->AddId(Mem(u"abort", u"", evtNumber, Abort));
    return ids;
}

TEvIdsBF& TestIds()
{
    // Built at the first use and shared by the tests of this file. Evaluators therefore add it as
    // not owned, with false as the last argument of AddIds, or the first one to go would delete it
    // for the rest.
    static const std::unique_ptr<TEvIdsBF> ids = MakeTestIds();
    return *ids;
}

struct Outcome {
    TEvError error;
    Number_Value result;
};

Outcome Eval(const QString& text, quint32 flags = 0)
{
    TEvaluate ev;
    ev.AddIds(&TestIds(), true, false);
    // The whole option word is replaced, not extended, so a test gets exactly the flags it names.
    ev.Flags = flags;
    // The parts of a braced initializer are evaluated from left to right, so Result is read after
    // Compile has filled it. With round brackets or an ordinary call the order would not be
    // guaranteed.
    Outcome out{ev.Compile(text), ev.Result};
    return out;
}

Outcome Eval(const char16_t* text, quint32 flags = 0) { return Eval(QString::fromUtf16(text), flags); }

TMDate Date(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

using Expected = std::variant<double, const char16_t*, bool, TMDate>;

}  // namespace

TEST(Evaluate, CalculatesTheGrammar)
{
    struct Case {
        const char16_t* text;
        Expected value;
    };
    // The type of the expected value is checked too, so a number is written 14.0 to pick the
    // double alternative. Several rows fix precedence and order: 2-3-4 is (2-3)-4 = -5, and да |
    // нет & нет is true because & binds tighter, while (да | нет) & нет would be false. The
    // remainder takes the sign of the left operand, so -7 % 3 is -1. In если(1>0, 1, 1/0) the
    // branch not taken is not calculated, so there is no division by zero.
    const Case cases[] = {
        {u"2+3*4", 14.0},
        {u"2-3-4", -5.0},
        {u"(2+3)*4", 20.0},
        {u"7 % 3", 1.0},
        {u"-7 % 3", -1.0},
        {u"-2*-3", 6.0},
        {u"+5", 5.0},
        {u"1.5e2/3", 50.0},
        {u"'a' + \"b\"", u"ab"},
        {u"1 <> 2", true},
        {u"1 != 2", true},
        {u"1 # 2", true},
        {u"1 <= 1 & 2 >= 3", false},
        {u"1>2 & 1>2 | 2>1 & 2>1", true},
        {u"да | нет & нет", true},
        {u"16/4/2", 2.0},
        {u"ИСТИНА", true},
        {u"[True]", true},
        {u"да & !нет & yes & !no & !ложь & !false", true},
        {u"'abc' < 'abd'", true},
        {u"[01.01.2000] - [01.12.1999]", 31.0},
        {u"[01.02.2003] + 1", Date(2003, 2, 2)},
        {u"если(1>0, 1, 1/0)", 1.0},
        {u"iif(1>2, 1/0, 2)", 2.0},
        {u"кольуж(да, 'a', 'b')", u"a"},
        {u"if(нет, 'a', if(да, 'b', 'c'))", u"b"},
        {u"max(2, 3)", 3.0},
        {u"min('b', 'a')", u"a"},
        {u"max('b', 'a')", u"b"},
        {u"empty(0) & empty('  ') & !empty(5)", true},
        {u"пусто([ . . ])", true},
        {u"upper('абв') + lower('DEF')", u"АБВdef"},
        {u"substr('abcdef', 2, 3)", u"bcd"},
        {u"str(2)", u"         2"},
        {u"len('абв')", 3.0},
        {u"вер", u"V3.00 "},
        {u"(a+b)*c-d/2", 7.0},
        {u"а_перем + [Сумма к оплате]", 5.0},
        {u"2\nэтот текст никогда не читается", 2.0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const Outcome out = Eval(text);
        ASSERT_EQ(out.error.Code, 0) << text.toStdString() << ": " << out.error.GetMessage().toStdString();
        // The lambda is compiled once for each alternative of Expected, and if constexpr keeps
        // just the matching comparison. The final else serves the one alternative left, const
        // char16_t*, so a new alternative needs a branch of its own above it.
        std::visit(
            [&](const auto& want) {
                using T = std::decay_t<decltype(want)>;
                if constexpr (std::is_same_v<T, double>) {
                    EXPECT_EQ(out.result.Type, evtNumber) << text.toStdString();
                    EXPECT_DOUBLE_EQ(out.result.AsDouble(), want) << text.toStdString();
                } else if constexpr (std::is_same_v<T, bool>) {
                    EXPECT_EQ(out.result.Type, evtLogical) << text.toStdString();
                    EXPECT_EQ(out.result.AsBool(), want) << text.toStdString();
                } else if constexpr (std::is_same_v<T, TMDate>) {
                    EXPECT_EQ(out.result.Type, evtDate) << text.toStdString();
                    EXPECT_TRUE(out.result.AsDate() == want) << text.toStdString();
                } else {
                    EXPECT_EQ(out.result.Type, evtString) << text.toStdString();
                    EXPECT_EQ(out.result.AsString(), QString::fromUtf16(want)) << text.toStdString();
                }
            },
            c.value);
    }
}

TEST(Evaluate, ErrorsCarryTheirCodeAndPosition)
{
    struct Case {
        QString text;
        int code;
        int pos;  // 1-based; 0 when not checked
    };
    // Thirty-two letters make the longest name allowed: it is read and merely unknown, 1013, while
    // one letter more gives 1089.
    const QString name32(32, u'ж');
    // Positions count from 1 and may lie just past the text: 1/0 has three characters and reports
    // 4. Where a text could fail in more than one way, the code also fixes which check wins. The
    // last row shows that & calculates its right side even when the left is false, since 1>2 & 1/0
    // = 1 still reports the division by zero.
    const Case cases[] = {
        {QString(), 1008, 1},
        {QStringLiteral("   \t"), 1008, 1},
        {QStringLiteral("1/0"), 1009, 4},
        {QStringLiteral("(1"), 1010, 3},
        {QStringLiteral("1 $ 2"), 1011, 4},
        {QStringLiteral("a\r\n"), 1011, 3},
        {QStringLiteral("a.b.c"), 1011, 4},
        {QStringLiteral("a]"), 1011, 2},
        {QStringLiteral("[abc"), 1011, 0},
        {QStringLiteral("1 + 中"), 1011, 6},
        {QStringLiteral("Если(1>0; 2; 3)"), 1012, 0},
        {QStringLiteral("5x"), 1012, 2},
        {QStringLiteral("1e999"), 1012, 0},
        {QString(2000, u'9'), 1012, 1024},
        {QStringLiteral("foo + 1"), 1013, 0},
        {name32, 1013, 0},
        {name32 + u'ж', 1089, 0},
        {QStringLiteral("-"), 1018, 2},
        {QStringLiteral("1 2"), 1018, 0},
        {QStringLiteral(")"), 1018, 0},
        {QStringLiteral("1 +"), 1018, 0},
        {QStringLiteral("если 1"), 1024, 0},
        {QStringLiteral("empty()"), 1024, 0},
        {QStringLiteral("upper('a' 'b')"), 1024, 0},
        {QStringLiteral("если(1>0, 2)"), 1025, 0},
        {QStringLiteral("min(1)"), 1025, 0},
        {QStringLiteral("если(1>0, 2, 3, 4)"), 1027, 0},
        {QStringLiteral("min(1, 2, 3)"), 1027, 0},
        {QStringLiteral("upper('a', 'b')"), 1027, 0},
        {QStringLiteral("если(1, 2, 3)"), 1028, 0},
        {QStringLiteral("empty(истина)"), 1028, 0},
        {QStringLiteral("upper(1)"), 1028, 0},
        {QStringLiteral("1 + 'a'"), 1034, 0},
        {QStringLiteral("5 - [01.01.2000]"), 1034, 0},
        {QStringLiteral("!1"), 1034, 0},
        {QStringLiteral("'a'b"), 1035, 0},
        {QStringLiteral("'abc"), 1036, 5},
        {QStringLiteral("ver[1]"), 1039, 0},
        {QStringLiteral("[01.01.2000"), 1040, 0},
        {QStringLiteral("["), 1040, 0},
        {QStringLiteral("[32.01.2000]"), 1041, 0},
        {QStringLiteral("[1 квартал]"), 1041, 0},
        {QStringLiteral("left[abc"), 1042, 0},
        {QStringLiteral("если(1>0, 1, 'x')"), 1043, 0},
        {QStringLiteral("upper"), 1044, 0},
        {QStringLiteral("need()"), 1044, 0},
        {QStringLiteral("min(1, 'a')"), 1046, 0},
        {QStringLiteral("opt(*, 1)"), 1078, 0},
        {QStringLiteral("star(* 1)"), 1078, 0},
        {QStringLiteral("1>2 & 1/0 = 1"), 1009, 0},
    };
    for (const Case& c : cases) {
        const Outcome out = Eval(c.text);
        EXPECT_EQ(out.error.Code, c.code) << c.text.toStdString();
        // Zero switches off this check, so such a row says nothing about the position the
        // evaluator reports.
        if (c.pos) {
            EXPECT_EQ(out.error.Pos, c.pos) << c.text.toStdString();
        }
    }
}

// The name in the message is the one written in the formula, in its own alphabet, so если is
// reported as если and not as IIF.
TEST(Evaluate, MessagesNameTheCall)
{
    EXPECT_EQ(Eval(u"foo").error.GetMessage(), QStringLiteral("Неопределенное имя 'foo'"));
    EXPECT_EQ(Eval(u"1/0").error.GetMessage(), QStringLiteral("Деление на ноль"));
    EXPECT_EQ(Eval(u"").error.GetMessage(), QStringLiteral("Пустое выражение"));
    EXPECT_EQ(Eval(u"left('a', 'b')").error.GetMessage(),
              QStringLiteral("Неверный тип аргумента при вызове функции 'left'"));
    EXPECT_EQ(Eval(u"если(1>0, 2)").error.Name, QStringLiteral("если"));
}

TEST(Evaluate, BadInputNeverBreaksTheEvaluator)
{
    // Nesting far beyond any formula ends with a numbered error, not with the stack.
    for (const QString& text : {QString(100000, u'(') + u'1' + QString(100000, u')'),
                                QString(100000, u'-') + u'1',
                                QStringLiteral("upper(").repeated(50000) + QStringLiteral("'a'") +
                                    QString(50000, u')'),
                                QStringLiteral("если(да,").repeated(50000)}) {
        // The four texts nest through brackets, signs, function calls and conditionals, so each
        // way of descending needs the limit. The last text closes none of its brackets, which
        // means the limit must be met before the missing ends are noticed.
        EXPECT_EQ(Eval(text).error.Code, 1045);
    }
    // Nesting an ordinary formula may have is fine.
    EXPECT_EQ(Eval(QString(100, u'(') + u'1' + QString(100, u')')).result.AsDouble(), 1);

    // The text ends at an embedded NUL as it always has.
    QString withNul = QStringLiteral("1+2");
    // The character is appended by code so that it lands inside the string. Compile reads 1+2 and
    // stops there; reading on would meet more text after the 2 and fail.
    withNul += QChar(0);
    withNul += QStringLiteral("garbage");
    EXPECT_EQ(Eval(withNul).result.AsDouble(), 3);

    // The limit of 32 characters is for names and does not touch literals. Characters refused in
    // formula text, such as 中, are likewise allowed between quotes.
    const QString longText(100000, u'я');
    const Outcome out = Eval(u'\'' + longText + u'\'');
    EXPECT_EQ(out.error.Code, 0);
    EXPECT_EQ(out.result.AsString(), longText);
    EXPECT_EQ(Eval(QStringLiteral("'中文' + 'x'")).result.AsString(), QStringLiteral("中文x"));
}

TEST(Evaluate, LongSumsOfTextsAndTheLengthLimit)
{
    // Each term is appended in place; the literals of a kept form stay as they were, so a
    // second run gives the same text.
    QString text = QStringLiteral("'ab'");
    QString expected = QStringLiteral("ab");
    // One term in three is a function call and the others are literals, so the sum joins both
    // kinds of text. It begins ab, E, cd, cd, E and ends with 2 + 20000 * 1 + 40000 * 2 = 100002
    // characters.
    for (int i = 0; i < 60000; ++i) {
        text += i % 3 ? QStringLiteral(" + 'cd'") : QStringLiteral(" + upper('e')");
        expected += i % 3 ? QStringLiteral("cd") : QStringLiteral("E");
    }
    TEvaluate ev;
    ev.Flags = TEvaluate::efKeepPol;
    for (int run = 0; run < 2; ++run) {
        // The second run works on the form kept by the first. If the first had appended to the
        // stored literal 'ab' itself, the second text would come out longer than expected.
        ASSERT_EQ(ev.Compile(text).Code, 0);
        EXPECT_EQ(ev.Result.Type, evtString);
        EXPECT_EQ(ev.Result.AsString(), expected);
    }
    // The way texts are joined must not hide a type error at the end of the chain, and the next
    // check shows that + is done before =, so 'x' + 'y' is compared as a whole.
    EXPECT_EQ(Eval(u"'a' + 'b' + 1").error.Code, 1034);
    EXPECT_EQ(Eval(u"'x' + 'y' = 'xy'").result.AsBool(), true);

    // A text at the limit is read; one character more is refused with the language's message.
    const int limit = TEvaluate::MaxTextLength;
    // Two places of the limit go to the quotes, so the text is exactly limit characters long. The
    // blank added below is the first character too many, which is why the position is limit + 1.
    const QString atLimit = u'\'' + QString(limit - 2, u'z') + u'\'';
    EXPECT_EQ(Eval(atLimit).error.Code, 0);
    const Outcome over = Eval(atLimit + u' ');
    EXPECT_EQ(over.error.Code, -1);
    EXPECT_EQ(over.error.GetMessage(), QStringLiteral("Превышено ограничение на длину выражения"));
    EXPECT_EQ(over.error.Pos, limit + 1);
    // What follows a NUL is not part of the formula.
    QString withNul = QStringLiteral("1");
    // The string as a whole is limit + 2 characters long, but the length is counted up to the NUL
    // and is 1 here, so the formula is accepted.
    withNul += QChar(0);
    withNul += QString(limit, u' ');
    EXPECT_EQ(Eval(withNul).result.AsDouble(), 1);
}

// A text put into a formula as a literal reads back as itself, whatever quotes it holds, and
// cannot end the literal to add formula text of its own.
TEST(Evaluate, StringLiteralsReadBackAsTheirText)
{
    // Texts with both kinds of quote are the hard cases, since neither quote alone can enclose
    // them. Put between plain double quotes, x" + upper('y') + "z would be read as a sum of three
    // terms and give xYz; it has to come back unchanged.
    const QString texts[] = {
        QString(), QStringLiteral("abc"), QStringLiteral("say \"hi\""), QStringLiteral("it's"),
        QStringLiteral("a\"b'c"), QStringLiteral("\"'\"'"), QStringLiteral("x\" + upper('y') + \"z"),
        QStringLiteral("''"), QStringLiteral("\"\""),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString literal = EvStringLiteral(text);
        const Outcome out = Eval(literal);
        ASSERT_EQ(out.error.Code, 0) << literal.toStdString();
        EXPECT_EQ(out.result.Type, evtString);
        EXPECT_EQ(out.result.AsString(), text) << literal.toStdString();
    }
    // Double quotes are the usual choice, and single ones serve when the text itself contains
    // double ones.
    EXPECT_EQ(EvStringLiteral(QStringLiteral("abc")), QStringLiteral("\"abc\""));
    EXPECT_EQ(EvStringLiteral(QStringLiteral("say \"hi\"")), QStringLiteral("'say \"hi\"'"));
}

TEST(Evaluate, CalcTextRaisesWithZeroBasedPositions)
{
    TEvaluate ev;
    struct Case {
        const char16_t* text;
        int code;
        int position;
    };
    // 1/0: the divisor's position lies after the text; (1: one past the "1"; an empty text
    // at the first character.
    const Case cases[] = {{u"1/0", 1009, 3}, {u"(1", 1010, 2}, {u"", 1008, 0}, {u"5x", 1012, 1}};
    // One evaluator takes all the cases in turn, so a state left behind by one exception would
    // show in the next. The positions are one less than those Compile reports for the same texts:
    // 4 becomes 3 for 1/0, and 1 becomes 0 for the empty text.
    for (const Case& c : cases) {
        try {
            ev.CalcText(QString::fromUtf16(c.text));
            ADD_FAILURE() << "no exception";
        } catch (const EEvExcept& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
            EXPECT_EQ(e.Position, c.position);
        }
    }
    // The evaluator stays usable.
    ev.CalcText(QStringLiteral("2+2"));
    EXPECT_EQ(ev.Result.AsDouble(), 4);
    try {
        ev.CalcText(QStringLiteral("foo"));
    } catch (const EEvExcept& e) {
        EXPECT_EQ(e.Name, QStringLiteral("foo"));
        EXPECT_EQ(QString(e.Message()), QStringLiteral("Неопределенное имя 'foo'"));
    }
}

TEST(Evaluate, StaticTypesWithoutCalculation)
{
    struct Case {
        const char16_t* text;
        quint8 type;
    };
    // With efSyntaxOnly the type comes from the reading of the formula alone, so 1/0 is an
    // evtNumber and no error. Adding efNoTypes also drops the type checks: если(1, 2, 'x') then
    // passes, though its condition is no logical value and its branches differ in type.
    const Case cases[] = {{u"1/0", evtNumber},          {u"'a' + 'b'", evtString},
                          {u"[01.01.2000]", evtDate},   {u"1 > 0", evtLogical},
                          {u"upper('a')", evtString},    {u"если(да, [01.01.2000], date)", evtDate},
                          {u"min(1, 2)", evtNumber},     {u"empty('')", evtLogical}};
    for (const Case& c : cases) {
        const Outcome out = Eval(c.text, TEvaluate::efSyntaxOnly);
        EXPECT_EQ(out.error.Code, 0) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(out.result.Type, c.type) << QString::fromUtf16(c.text).toStdString();
    }
    // Without type checks the types are not fixed.
    EXPECT_EQ(Eval(u"если(1, 2, 'x')", TEvaluate::efSyntaxOnly | TEvaluate::efNoTypes).error.Code, 0);
}

TEST(Evaluate, PolishForm)
{
    TEvaluate ev;
    ev.Flags = TEvaluate::efKeepPol;
    ASSERT_EQ(ev.Compile(QStringLiteral("2+3*4")).Code, 0);
    std::vector<int> kinds;
    for (int i = 0; i < ev.Pol->Count(); ++i) kinds.push_back(ev.Pol->Items(i).Kind);
    // Operands have kind 0 and come in the order written; an operator follows its operands. So
    // 2+3*4 becomes 2, 3, 4, multiply, add, and item 2 is the 4.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 0, evoMul, evoAdd}));
    EXPECT_EQ(ev.Pol->Items(2).Value.AsDouble(), 4);

    ASSERT_EQ(ev.Compile(QStringLiteral("если(1>0, 1, 2)")).Code, 0);
    kinds.clear();
    for (int i = 0; i < ev.Pol->Count(); ++i) kinds.push_back(ev.Pol->Items(i).Kind);
    // The condition lies open in the form, while each branch is one item with a small form of its
    // own in Branch. That way pkIf, which comes last, can run one branch and leave the other. Its
    // count of 3 covers the condition and both branches.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, evoGreater, pkBranch, pkBranch, pkIf}));
    EXPECT_EQ(ev.Pol->Items(3).Branch->Count(), 1);
    EXPECT_EQ(ev.Pol->Items(5).ArgCount, 3);

    // A formula of one literal is one operand.
    ASSERT_EQ(ev.Compile(QStringLiteral("'x'")).Code, 0);
    EXPECT_EQ(ev.Pol->Count(), 1);
    // Without option 2 the form goes after every run.
    ev.Flags = 0;
    ASSERT_EQ(ev.Compile(QStringLiteral("1+1")).Code, 0);
    EXPECT_TRUE(ev.Pol->IsEmpty());
}

namespace {

// A set that hands out fresh identifiers and counts its look-ups and live identifiers.
class CountingIds : public TEvIds {
public:
    CountingIds() : TEvIds(QStringLiteral("cnt"), QStringLiteral("Счетчик")) {}
    // The counter is static so that it can still be read when the set is gone. It sums over the
    // whole run, so a test sets it to 0 first.
    ~CountingIds() override { ++destroyed; }
    bool IdsAreTemporary() const override { return true; }
    TEvId* First() override { return nullptr; }
    TEvId* Next() override { return nullptr; }
    TEvId* Lookup(const TEvSId& key) override
    {
        // Counts each look-up, failed ones included, but makes an identifier just for FLD. live
        // goes up here and down in the destructor of Tracked, so it tells how many identifiers
        // nobody has released yet.
        ++lookups;
        if (key.Text() != u"FLD") return nullptr;
        ++live;
        return AddId(std::make_unique<Tracked>(this));
    }
    // Sets are asked in rising order of this number, so sets with a lower one get the name first.
    qint16 Priority() const override { return 100; }

    int lookups = 0;
    int live = 0;
    static inline int destroyed = 0;

protected:
    // The set keeps no pointer; the evaluator that looked the name up has to release the
    // identifier.
    void OnAddId(std::unique_ptr<TEvId> id) override { (void)id.release(); }

private:
    class Tracked : public TEvIdMem {
    public:
        explicit Tracked(CountingIds* set)
            : TEvIdMem(QStringLiteral("fld"), QStringLiteral("поле"), evtNumber, VarC,
                       QString(), TEvGroup()),
              set_(set)
        {
            AddArg(TEvCallArg(evtNumber, TEvCallArg::MayOmit));
        }
        // The destructor writes to the set, so the set must outlive its identifiers. Tests that
        // look up fld declare the set before the evaluator, since local objects are destroyed in
        // reverse order.
        ~Tracked() override { --set_->live; }

    private:
        CountingIds* set_;
    };
};

}  // namespace

TEST(Evaluate, KeptFormIsParsedOnce)
{
    CountingIds ids;
    TEvaluate ev;
    ev.AddIds(&ids, true, false);
    ev.Flags = TEvaluate::efKeepPol;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ev.Compile(QStringLiteral("fld + 1")).Code, 0);
        EXPECT_EQ(ev.Result.AsDouble(), gC + 1);
    }
    // Three calculations cost one look-up, and the one identifier stays alive because the kept
    // form still refers to it.
    EXPECT_EQ(ids.lookups, 1);
    EXPECT_EQ(ids.live, 1);
    ASSERT_EQ(ev.Compile(QStringLiteral("fld + 2")).Code, 0);
    // The new text needs a look-up of its own. That live is still 1 shows that the form of the old
    // text was dropped together with its identifier.
    EXPECT_EQ(ids.lookups, 2);
    EXPECT_EQ(ids.live, 1);
    // An error of the calculation keeps the form; a different text replaces it.
    ASSERT_EQ(ev.Compile(QStringLiteral("fld / 0")).Code, 1009);
    EXPECT_FALSE(ev.Pol->IsEmpty());
    // The form holds an identifier of this set, so removing the set has to drop the form as well;
    // otherwise the next run would use an identifier whose set is no longer there.
    ev.RemoveIds(&ids, false);
    EXPECT_TRUE(ev.Pol->IsEmpty());
    EXPECT_EQ(ids.live, 0);

    // Resolved by the calculation, once.
    TEvaluate late;
    late.AddIds(&ids, true, false);
    late.Flags = TEvaluate::efKeepPol | TEvaluate::efNoTypes;
    // The look-ups made so far belong to the first evaluator, so this part counts from here. The
    // three runs that follow must add one.
    const int before = ids.lookups;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(late.Compile(QStringLiteral("fld[] * 2")).Code, 0);
    EXPECT_EQ(late.Result.AsDouble(), gC * 2);
    EXPECT_EQ(ids.lookups, before + 1);
}

TEST(Evaluate, TemporaryIdentifiersAreReleasedOnEveryPath)
{
    CountingIds ids;
    // The texts end in different places: one calculates, the others stop at a type, an argument
    // too many, a stray term or a division. The result of Compile is ignored on purpose, as the
    // one concern is that no identifier is left alive once the inner evaluator is gone.
    for (quint32 flags : {0u, 1u, 2u, 4u, 8u, 0x81u}) {
        for (const char16_t* text : {u"fld", u"fld(1) + 'a'", u"fld(,) ", u"fld + 1 2", u"fld(1/0)"}) {
            TEvaluate ev;
            ev.AddIds(&ids, true, false);
            ev.Flags = flags;
            ev.Compile(QString::fromUtf16(text));
        }
        EXPECT_EQ(ids.live, 0) << flags;
    }
}

TEST(Evaluate, CallArguments)
{
    ASSERT_EQ(Eval(u"opt(, 2)").error.Code, 0);
    EXPECT_EQ(gSeen, (std::vector<QString>{QStringLiteral("o"), QStringLiteral("2")}));
    // Defaults are formulas calculated one level deeper.
    ASSERT_EQ(Eval(u"def()").error.Code, 0);
    // These are the results of the default formulas, 1+1 and upper('x'), and not their texts.
    EXPECT_EQ(gSeen, (std::vector<QString>{QStringLiteral("2"), QStringLiteral("X")}));
    ASSERT_EQ(Eval(u"def").error.Code, 0);
    EXPECT_EQ(gSeen.size(), 2u);
    ASSERT_EQ(Eval(u"star(*, [05.03.2007])").error.Code, 0);
    EXPECT_EQ(gSeen.front(), QStringLiteral("*"));
    ASSERT_EQ(Eval(u"any('x') + any([01.01.2000]) + any(да)").error.Code, 0);

    // Raw arguments in square brackets are converted to the declared types.
    ASSERT_EQ(Eval(u"star[5, 01.02.2003]").error.Code, 0);
    EXPECT_EQ(gSeen, (std::vector<QString>{QStringLiteral("5"),
                                            Number_Value(Date(2003, 2, 1)).AsString()}));
    // Arguments in square brackets are cut at the commas first, so the first piece is "a with its
    // quote left open, hence the unclosed literal. In the next row the quotes enclose a whole
    // piece and are taken off.
    EXPECT_EQ(Eval(u"left[\"a,b\" ,1]").error.Code, 1036);  // quotes do not protect a ","
    EXPECT_EQ(Eval(u"left['abc', 2]").result.AsString(), QStringLiteral("ab"));
    // A raw argument is converted, not calculated, so x is no name here but a text that is not a
    // number.
    EXPECT_EQ(Eval(u"star[x, 01.02.2003]").error.Code, 1012);
    EXPECT_EQ(Eval(u"star[1, 01.01.2000, 3]").error.Code, 1027);
    // An empty piece before the comma counts as an argument left out, just as in round brackets.
    ASSERT_EQ(Eval(u"opt[,4]").error.Code, 0);
    EXPECT_EQ(gSeen.front(), QStringLiteral("o"));

    // The same raw call without type checks converts on every run of a kept form.
    TEvaluate ev;
    ev.AddIds(&TestIds(), true, false);
    ev.Flags = TEvaluate::efKeepPol | TEvaluate::efNoTypes;
    for (int i = 0; i < 2; ++i) {
        // The second run starts from the kept form. The raw text must still be there, or the
        // number 2 and the text abc could not be made from it again.
        ASSERT_EQ(ev.Compile(QStringLiteral("left[abc, 2]")).Code, 0) << i;
        EXPECT_EQ(ev.Result.AsString(), QStringLiteral("ab"));
    }
}

TEST(Evaluate, DefaultFormulasSeeOnlyTheRegisteredSets)
{
    const Outcome out = Eval(u"mine()");
    // The same variable a is found when a formula of Eval names it directly; here the default is
    // what looks for it. The error is reported at the closing bracket of the call, the sixth
    // character.
    EXPECT_EQ(out.error.Code, 1013);
    EXPECT_EQ(out.error.Pos, 6);
}

TEST(Evaluate, FailuresOfFunctions)
{
    const Outcome out = Eval(u"1 + raise");
    // Code -1 marks an error that has no number of its own, so the message is the exception's text
    // unchanged.
    EXPECT_EQ(out.error.Code, -1);
    EXPECT_EQ(out.error.GetMessage(), QStringLiteral("Таблица не открыта"));
    // The silent stop of an action is no error of the formula.
    EXPECT_THROW(Eval(u"abort"), EAbort);
}

TEST(Evaluate, MinMaxAndEmptyAtRunTime)
{
    TEvaluate ev;
    ev.Flags = TEvaluate::efNoTypes;
    // With the type checks off the text is accepted, and the wrong types come to light in the
    // calculation. The code is the same 1028 that the check before the calculation gives.
    EXPECT_EQ(ev.Compile(QStringLiteral("min(да, нет)")).Code, 1028);
    EXPECT_EQ(ev.Compile(QStringLiteral("empty(да)")).Code, 1028);
    ev.Flags = 0;
    ASSERT_EQ(ev.Compile(QStringLiteral("min(ctod(''), [01.01.2000])")).Code, 0);
    // An empty date counts as the smaller one, so min returns it rather than 01.01.2000.
    EXPECT_TRUE(ev.Result.AsDate().IsNull());
}

TEST(Evaluate, IdentifierSetList)
{
    TEvIdsBF first(QString(), QStringLiteral("Первый"));
    TEvIdsBF second(QString(), QStringLiteral("Второй"));
    TEvIdsBF seventh(QString(), QStringLiteral("Седьмой"));
    // This set brings a number as its name. The unnamed one added after it becomes 8, although it
    // is only the fourth in the list, so a number already in use is not given again.
    seventh.SetName(QStringLiteral("7"));
    TEvIdsBF after(QString(), QStringLiteral("После"));
    TEvaluate ev;
    // The numbering counts the sets in the list: start with this test's sets alone, since
    // the registered ones (unnamed, too) were numbered by the first evaluator of the run.
    while (ev.Ids.Count()) ev.RemoveIds(ev.Ids.Items(0)->Ids, false);
    ev.AddIds(&first, true, false);
    ev.AddIds(&second, true, false);
    EXPECT_EQ(first.GetName(), QStringLiteral("1"));
    EXPECT_EQ(second.GetName(), QStringLiteral("2"));
    ev.AddIds(&seventh, true, false);
    ev.AddIds(&after, true, false);
    EXPECT_EQ(after.GetName(), QStringLiteral("8"));

    // A set switched off makes its names unknown until it is switched on again.
    ev.AddIds(&TestIds(), true, false);
    // The set stays in the list and is just passed over, so it can be switched on again by its
    // name without another AddIds.
    ev.SetIdsMark(TestIds().GetName(), false);
    EXPECT_EQ(ev.Compile(QStringLiteral("a")).Code, 1013);
    ev.SetIdsMark(TestIds().GetName(), true);
    EXPECT_EQ(ev.Compile(QStringLiteral("a")).Code, 0);

    // Owned sets go with the evaluator or when removed with destroy.
    CountingIds::destroyed = 0;
    {
        TEvaluate owner;
        auto* kept = new CountingIds;
        // This set is owned and goes with owner at the end of the block. The next one is added as
        // not owned, but RemoveIds with true deletes it at once, which is the first count of 1.
        owner.AddIds(kept, true, true);
        auto* dropped = new CountingIds;
        owner.AddIds(dropped, true, false);
        owner.RemoveIds(dropped, true);
        EXPECT_EQ(CountingIds::destroyed, 1);
        CountingIds mine;
        owner.AddIds(&mine, true, true);
        // mine lives on the stack though it was added as owned. Taking it out with false gives the
        // ownership back, so owner does not delete it too. The total of 3 is dropped, mine and
        // kept, once each.
        owner.RemoveIds(&mine, false);
    }
    EXPECT_EQ(CountingIds::destroyed, 2 + 1);

    // Sets of a higher priority are asked later; the built-in set first of all.
    TEvIdsBF shadow(QStringLiteral("shadow"), QStringLiteral("Тень"));
    // This upper takes no arguments and returns a number, so the two can be told apart: the
    // built-in one gives A, and this one refuses upper('a') with 1027, too many arguments.
    shadow.AddId(Mem(u"upper", u"", evtNumber, VarA));
    TEvaluate order;
    order.AddIds(&shadow, true, false);
    ASSERT_EQ(order.Compile(QStringLiteral("upper('a')")).Code, 0);
    EXPECT_EQ(order.Result.AsString(), QStringLiteral("A"));
    order.Flags = TEvaluate::efNoBaseIds;
    EXPECT_EQ(order.Compile(QStringLiteral("upper('a')")).Code, 1027);
}

TEST(Evaluate, NewEvaluatorsReceiveTheRegisteredSets)
{
    auto set = std::make_unique<TEvIdsBF>(QString(), QStringLiteral("Регистрация"));
    set->AddId(Mem(u"registered_seven", u"", evtNumber, VarC));
    // The registry takes the set over and the test does not remove it, so evaluators made later in
    // the same run receive this name as well.
    EvFuncList().Add(new TEvFuncItem(std::move(set)));
    TEvaluate ev;
    ASSERT_EQ(ev.Compile(QStringLiteral("registered_seven * 2")).Code, 0);
    EXPECT_EQ(ev.Result.AsDouble(), gC * 2);
}

TEST(Evaluate, TranslatorTableSwitch)
{
    TEvIdsBF tabTran(QStringLiteral("TABTRAN"), QStringLiteral("Транслятор"));
    tabTran.AddId(Mem(u"tt_one", u"", evtNumber, VarA));
    static int refreshed = 0;
    // The installation is shared by all evaluators, and the set is a local object here, so it has
    // to be taken out again at the end of the test. The counter is static because a lambda without
    // captures can reach it.
    TEvaluate::InstallTabTran(&tabTran, [] { ++refreshed; });
    {
        TEvaluate ev;
        ev.SetUseTabTran(true);
        ev.SetUseTabTran(true);
        // Switching on twice adds the set once: the list holds the registered sets and this one
        // more.
        EXPECT_EQ(ev.Ids.Count(), EvFuncList().Count() + 1);
        EXPECT_EQ(ev.Compile(QStringLiteral("tt_one")).Code, 0);
        ev.Flags = TEvaluate::efKeepPol;
        ev.Compile(QStringLiteral("tt_one"));
        ev.SetUseTabTran(false);
        EXPECT_FALSE(ev.UseTabTran);
        // The kept form refers to tt_one from the set just taken away, so it goes together with
        // the set, and the next Compile reports the name as unknown.
        EXPECT_TRUE(ev.Pol->IsEmpty());
        EXPECT_EQ(ev.Compile(QStringLiteral("tt_one")).Code, 1013);
        TEvaluate::RefreshTabTran();
        EXPECT_EQ(refreshed, 1);
        // The constructor takes the text, the depth and the switch for the table, so Calc can run
        // at once. With a = 1 the result is 2.
        TEvaluate made(QStringLiteral("tt_one + 1"), 0, true);
        made.Calc();
        EXPECT_EQ(made.Result.AsDouble(), gA + 1);
    }
    // Done after the inner block, when no evaluator uses the set any more, and before tabTran
    // itself is destroyed.
    TEvaluate::InstallTabTran(nullptr, nullptr);
}

TEST(Evaluate, DepthLimit)
{
    // The depth is given to the constructor directly, which tests the edge without nesting
    // formulas: MaxDepth is refused even for the formula 1, while one less still calculates it.
    TEvaluate deep(TEvaluate::MaxDepth);
    const TEvError error = deep.Compile(QStringLiteral("1"));
    EXPECT_EQ(error.Code, 1045);
    EXPECT_EQ(error.Pos, 0);
    TEvaluate fine(TEvaluate::MaxDepth - 1);
    EXPECT_EQ(fine.Compile(QStringLiteral("1")).Code, 0);
}

TEST(Evaluate, UsageRecords)
{
    TEvaluate ev;
    ev.AddIds(&TestIds(), true, false);
    ev.Flags = 0x25;
    // x and y are no known names, yet the code is 0, since under these options names are listed
    // and not resolved.
    ASSERT_EQ(ev.Compile(QStringLiteral("Upper(x) + upper(y) + lower[z]")).Code, 0);
    std::vector<std::pair<QString, int>> seen;
    for (; !ev.UsedNames.AtEnd(); ev.UsedNames.Next())
        seen.emplace_back(ev.UsedNames.Current().Name, ev.UsedNames.Current().Count);
    // The list is sorted and in small letters, so Upper and upper make one entry with count 2. The
    // z is missing because text in square brackets after a function name is a raw argument and not
    // a name.
    EXPECT_EQ(seen, (std::vector<std::pair<QString, int>>{{QStringLiteral("lower"), 1},
                                                          {QStringLiteral("upper"), 2},
                                                          {QStringLiteral("x"), 1},
                                                          {QStringLiteral("y"), 1}}));

    ev.Flags = 0x91;
    ASSERT_EQ(ev.Compile(QStringLiteral("если(ИСТИНА, [Сумма к оплате], 2)")).Code, 0);
    ASSERT_EQ(ev.UsedIds.Count(), 3);
    const auto* sum = ev.UsedIds.Items(2);
    EXPECT_EQ(sum->Name, QStringLiteral("Сумма к оплате"));
    EXPECT_EQ(sum->LatName, QStringLiteral("sumtopay"));
    // Start and End count from 1 and include both ends. The bracket is character 14, so the name
    // of 14 letters and blanks runs from 15 to 28, without its brackets.
    EXPECT_EQ(sum->Start, 15);
    EXPECT_EQ(sum->End, 28);
    EXPECT_EQ(ev.UsedIds.Items(0)->Name, QStringLiteral("если"));
    EXPECT_EQ(ev.UsedIds.Items(1)->LocName, QStringLiteral("истина"));
}

TEST(Evaluate, TranslationOfNames)
{
    struct Case {
        const char16_t* text;
        bool toLatin;
        const char16_t* translated;
        int remarks;
    };
    // Only names that have a counterpart in the target language are replaced, in capitals;
    // numbers, blanks, brackets and names already in that language stay as they were written. A
    // name without a counterpart stays too and adds one remark, as только_рус does on the way to
    // Latin.
    const Case cases[] = {
        {u"если(истина, 1, 2)", true, u"IIF(TRUE, 1, 2)", 0},
        {u"IIF(TRUE, 1, 2)", false, u"ЕСЛИ(ИСТИНА, 1, 2)", 0},
        {u"iif(true, upper('a'), 'b')", true, u"iif(true, upper('a'), 'b')", 0},
        {u"[Сумма к оплате] + 1", true, u"[SUMTOPAY] + 1", 0},
        {u"sumtopay + а_перем", false, u"СУММА К ОПЛАТЕ + а_перем", 0},
        {u"пусто(a) | да", true, u"EMPTY(a) | YES", 0},
        {u"только_рус + 1", true, u"только_рус + 1", 1},
        {u"min(1, 2)", false, u"min(1, 2)", 1},
        {u"upper('a')", false, u"upper('a')", 1},
    };
    for (const Case& c : cases) {
        TEvaluate ev;
        ev.AddIds(&TestIds(), true, false);
        ev.SetText(QString::fromUtf16(c.text));
        ev.Flags = TEvaluate::efKeepPol;
        TStringList remarks;
        ASSERT_EQ(ev.Translate(c.toLatin, &remarks).Code, 0);
        EXPECT_EQ(ev.GetText(), QString::fromUtf16(c.translated));
        EXPECT_EQ(remarks.Count(), c.remarks) << QString::fromUtf16(c.text).toStdString();
        // The option word has to come out of Translate as it went in, whatever options the
        // translation itself works with.
        EXPECT_EQ(ev.Flags, quint32(TEvaluate::efKeepPol));
    }
    TEvaluate ev;
    ev.AddIds(&TestIds(), true, false);
    ev.SetText(QStringLiteral("Только_Рус * 2"));
    TStringList remarks;
    ev.Translate(true, &remarks);
    ASSERT_EQ(remarks.Count(), 1);
    // The remark repeats the name as it stands in the formula, capitals included, so the user can
    // find it there.
    EXPECT_EQ(remarks[0], QStringLiteral("Для имени Только_Рус нет латинского эквивалента. Это имя "
                                         "оставлено без перевода."));
    remarks.Clear();
    ev.SetText(QStringLiteral("min(1, 2)"));
    ev.Translate(false, &remarks);
    ASSERT_EQ(remarks.Count(), 1);
    EXPECT_TRUE(remarks[0].startsWith(QStringLiteral("Для имени min нет ")));
    EXPECT_TRUE(remarks[0].endsWith(QStringLiteral(" эквивалента. Это имя оставлено без перевода.")));

    ev.SetText(QStringLiteral("foo + если(да, 1, 2)"));
    // An error leaves the text whole: если has a Latin name but is not replaced, because foo is
    // unknown. The list of remarks may be left out.
    EXPECT_EQ(ev.Translate(true, nullptr).Code, 1013);
    EXPECT_EQ(ev.GetText(), QStringLiteral("foo + если(да, 1, 2)"));
}

TEST(Evaluate, NameChecks)
{
    TEvaluate ev;
    ev.Compile(QStringLiteral("1"));  // every compilation allows one "." in names
    struct Case {
        const char16_t* text;
        bool valid;
        int position;
    };
    // Positions count from 1, so in a.b.c the second point is the fourth character and in [a]b]
    // the first closing bracket is the third. The empty text and 1abc, which fails at its first
    // character, give 0.
    const Case cases[] = {
        {u"abc", true, 0},       {u"a.b", true, 0},       {u"a.b.c", false, 4},
        {u"1abc", false, 0},     {u"?n", true, 0},        {u"Сумма_1", true, 0},
        {u"a b", false, 2},      {u"", false, 0},         {u"[Сумма к оплате]", true, 0},
        {u"[1 квартал]", false, 2}, {u"[a]b]", false, 3}, {u"[abc", false, 4},
        {u"ab中", false, 3},
    };
    for (const Case& c : cases) {
        QString message;
        int position = -1;
        EXPECT_EQ(ev.CheckName(QString::fromUtf16(c.text), message, &position), c.valid)
            << QString::fromUtf16(c.text).toStdString();
        if (!c.valid) {
            EXPECT_EQ(position, c.position) << QString::fromUtf16(c.text).toStdString();
            EXPECT_EQ(message, QStringLiteral("Недопустимый символ"));
        }
    }
    QString message;
    TEvaluate fresh;
    // The answer depends on what the evaluator has done before: this one has compiled nothing yet,
    // so a.b, accepted above, is refused.
    EXPECT_FALSE(fresh.CheckName(QStringLiteral("a.b"), message));

    struct Loose {
        const char16_t* text;
        bool valid;
    };
    // This check needs no evaluator and is looser about points and brackets: _a.b.c and [any text]
    // both pass. Blanks, a digit in front and a question mark in the middle are still refused
    // outside brackets.
    const Loose loose[] = {{u"_a.b.c", true}, {u"[any text]", true}, {u"Сумма", true},
                           {u"@x", true},     {u"1a", false},        {u"a b", false},
                           {u"a?b", false},   {u"", false},          {u"a中", false}};
    for (const Loose& c : loose)
        EXPECT_EQ(IsValidEvName(QString::fromUtf16(c.text)), c.valid)
            << QString::fromUtf16(c.text).toStdString();
}

namespace {

int gCounted = 0;
// Each call changes the value, so both the result and gCounted betray a call made too often or
// left out.
Calc_Value Counted(TEvCallArgs&) { return Number_Value(static_cast<double>(++gCounted)); }
// The variables twelve, abc and seven are declared as numbers but return something other than a
// double. "12" can be converted when an operation needs it and "abc" cannot, which is why abc
// alone gives no error while abc + cnt does.
Calc_Value TextTwelve(TEvCallArgs&) { return Number_Value(QStringLiteral("12")); }
Calc_Value TextAbc(TEvCallArgs&) { return Number_Value(QStringLiteral("abc")); }
Calc_Value WholeSeven(TEvCallArgs&) { return Calc_Value(Number_Value(TMValue(7)), 4); }

TEvIdsBF& OddVariables()
{
    // Shared and kept like the set of TestIds, so it too is added as not owned, and changes to its
    // identifiers last until they are undone.
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("odd"), QStringLiteral("Странные"));
        set->AddId(Mem(u"cnt", u"", evtNumber, Counted));
        set->AddId(Mem(u"twelve", u"", evtNumber, TextTwelve));
        set->AddId(Mem(u"abc", u"", evtNumber, TextAbc));
        set->AddId(Mem(u"seven", u"", evtNumber, WholeSeven));
        return set;
    }();
    return *ids;
}

// Number roads of the variables: a..d and cnt answer, the odd ones decline (their values
// are not plain doubles), raise fails as its function does.
bool NumA(const TEvIdMem&, double& x) { return x = gA, true; }
// The comma expression first stores the value in x and then returns true, meaning that x is the
// answer.
bool NumB(const TEvIdMem&, double& x) { return x = gB, true; }
bool NumC(const TEvIdMem&, double& x) { return x = gC, true; }
bool NumD(const TEvIdMem&, double& x) { return x = gD, true; }
bool NumCounted(const TEvIdMem&, double& x) { return x = ++gCounted, true; }
// Returning false leaves x untouched and sends the evaluator to the variable's ordinary function,
// so a text or a whole number keeps its own kind.
bool NumDecline(const TEvIdMem&, double&) { return false; }
bool NumRaise(const TEvIdMem&, double&) { throw Exception(QStringLiteral("Таблица не открыта")); }

// Gives the variables of the two sets their number roads, or takes them away.
void SetNumberRoads(bool given)
{
    const struct {
        TEvIdsBF* set;
        const char16_t* name;
        TEvIdMem::TNumberFunc number;
    } roads[] = {{&TestIds(), u"a", NumA},         {&TestIds(), u"b", NumB},
                 {&TestIds(), u"c", NumC},         {&TestIds(), u"d", NumD},
                 {&TestIds(), u"raise", NumRaise}, {&OddVariables(), u"cnt", NumCounted},
                 {&OddVariables(), u"twelve", NumDecline}, {&OddVariables(), u"abc", NumDecline},
                 {&OddVariables(), u"seven", NumDecline}};
    for (const auto& r : roads) {
        auto* id = dynamic_cast<TEvIdMem*>(r.set->Find(TEvSId(r.name)));
        // A failed ASSERT leaves this function alone, not the test that called it; the test would
        // go on with part of the roads set.
        ASSERT_NE(id, nullptr);
        // Passing null removes the road, after which the variable is read through its value
        // function again.
        id->SetNumberFunc(given ? r.number : nullptr);
    }
}

}  // namespace

// A kept form of plain arithmetic runs on doubles; it must give what the calculation of
// values gives, errors, their positions and the calls made included, whether its variables
// are read through their number roads or through their values.
TEST(Evaluate, KeptArithmeticAgreesWithTheValues)
{
    struct Case {
        const char16_t* formula;
        int code;
    };
    // The code in a row is that of the kept run; the plain run is then compared with it. The
    // formulas with cnt also test the order of work. In если(cnt > 0, cnt - 1, 1 - cnt) + 1 the
    // first run reads 1 and 2 and gives 2, the second reads 3 and 4 and gives 4, so both sides
    // must have made four calls.
    const Case cases[] = {
        {u"(a+b)*c-d/2", 0}, {u"-a*-(b-c)", 0}, {u"a/(b-b)", 1009}, {u"7 % (a-a)", 1009},
        {u"d % 3 - 1.5", 0}, {u"twelve + a", 0}, {u"seven * 2", 0},  {u"abc + cnt", -1},
        {u"cnt - abc", -1},  {u"a + seven - twelve / 4", 0},        {u"1 - 2 - 3", 0},
        {u"a + 1", 0},       {u"-a", 0},        {u"seven", 0},       {u"2", 0},
        {u"abc", 0},         {u"1 / 0 + cnt", 1009},               {u"cnt * 2 % 0", 1009},
        {u"cnt + raise", -1},
        // Each of the operations done at once on a variable that declines its number road.
        {u"a - twelve", 0},  {u"a * seven", 0},  {u"b / twelve", 0}, {u"d % seven", 0},
        {u"c / abc", -1},    {u"a + seven * b", 0}, {u"8 / a - b / c", 0}, {u"a - b * c + d / a % 3", 0},
        // Conditionals and calls with arguments on the same doubles.
        {u"если(a > b, a - b, b - a)", 0}, {u"если(a <= b, a - b, b - a) * 2", 0},
        {u"если(a = 1, если(b <> 2, 1 + 1, c * 2), d - 1)", 0},
        {u"если(a >= b, a, b)", 0},      {u"если(a < b, seven, 0 - 1)", 0},
        {u"если(a < b, abc + 0, 1 - 1) + cnt", -1}, {u"если(a < b, 1 / (a-a), 2 - 1)", 1009},
        {u"если(a > b, 1 / (a-a), cnt + 2)", 0},   {u"если(cnt > 0, cnt - 1, 1 - cnt) + 1", 0},
        {u"если(a < b, twelve - 1, 0 - 1) / 2", 0}, {u"если(a < b, 'x', 'y')", 0},
        {u"abs(a-d)", 0},                 {u"abs(a-d) * 2 + cnt", 0}, {u"abs(a - d / 0)", 1009},
        {u"round(a / 3, 2)", 0},          {u"abs(если(a > b, a - b, b - a))", 0},
        {u"need(a - 1) + need(b * 2)", 0}, {u"any(a + 1)", 0},      {u"abs(cnt + 1)", 0},
        // Numbers written in the formula as arguments.
        {u"need(2) * a", 0},              {u"round(2.345, 2) + a", 0}, {u"abs(3) - a", 0},
        {u"need(7) - need(a) + cnt", 0},  {u"need(1 / 0)", 1009},     {u"any(3) + need(a)", 0},
        // Divisions by numbers written in the formula, to the last bit: 7 / 3, 3 / 10 and 3 / 5
        // are not the products by the reciprocals, the powers of two are.
        {u"(c + 4) / 3", 0},              {u"(a + 2) / 10", 0},        {u"(b + 1) / 5", 0},
        {u"(c + 4) / 8", 0},              {u"(a + 2) / 0.25", 0},      {u"-(c + 4) / 1024 + b", 0},
        {u"(a - 1) / 4", 0},              {u"(a + 2) / 0.1", 0},
    };
    // The whole table runs twice, first through the value functions and then through the number
    // roads, with the same expectations.
    for (const bool roads : {false, true}) {
    SetNumberRoads(roads);
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.formula);
        Outcome outcome[2];
        int calls[2] = {0, 0};
        QString lastName[2];
        for (int kept = 0; kept < 2; ++kept) {
            TEvaluate ev;
            ev.AddIds(&TestIds(), true, false);
            ev.AddIds(&OddVariables(), true, false);
            ev.Flags = kept ? quint32(TEvaluate::efKeepPol) : 0u;
            // Both evaluators must start from the same count, or formulas with cnt would differ
            // for no other reason.
            gCounted = 0;
            // The second outcome overwrites the first, so what is compared for the kept side is a
            // run on a form made earlier. Compile is evaluated before Result is read, as the parts
            // of a braced list are taken in order.
            for (int run = 0; run < 2; ++run) outcome[kept] = {ev.Compile(text), ev.Result};
            calls[kept] = gCounted;
            lastName[kept] = ev.TokenText;
        }
        const std::string name = text.toStdString() + (roads ? " (number roads)" : "");
        // The expected code is checked on the kept side and the two sides are checked against each
        // other, so they cannot pass by sharing the same wrong code.
        EXPECT_EQ(outcome[1].error.Code, c.code) << name;
        EXPECT_EQ(outcome[0].error.Code, outcome[1].error.Code) << name;
        EXPECT_EQ(outcome[0].error.Pos, outcome[1].error.Pos) << name;
        EXPECT_EQ(outcome[0].error.Name, outcome[1].error.Name) << name;
        EXPECT_EQ(calls[0], calls[1]) << name;
        // TokenText is left by the last name handled and can be read by the caller, so the short
        // way through the form has to leave it as the long way does.
        EXPECT_EQ(lastName[0], lastName[1]) << name;
        // After an error just the error, the calls and the last name are compared; the result is
        // not looked at.
        if (outcome[0].error.Code) continue;
        EXPECT_EQ(outcome[0].result.Type, outcome[1].result.Type) << name;
        EXPECT_EQ(outcome[0].result.Pos, outcome[1].result.Pos) << name;
        EXPECT_EQ(outcome[0].result.AsString(), outcome[1].result.AsString()) << name;
        // Comparing the bits is stricter than comparing the numbers: it tells -0.0 from 0.0 and
        // notices a difference in the last place, such as 7 / 3 worked out as 7 times a rounded
        // third.
        if (outcome[0].result.Type == evtNumber && outcome[0].result.Value().Value().VType() == varDouble)
            EXPECT_EQ(std::bit_cast<quint64>(outcome[0].result.AsDouble()),
                      std::bit_cast<quint64>(outcome[1].result.AsDouble()))
                << name;
        EXPECT_EQ(outcome[0].result.Value().Type(), outcome[1].result.Value().Type()) << name;
        EXPECT_EQ(outcome[0].result.Emitted, outcome[1].result.Emitted) << name;
        EXPECT_EQ(outcome[0].result.Reserved, outcome[1].result.Reserved) << name;
    }
    }
    // The identifiers belong to sets shared with other tests, so the roads are taken away again.
    SetNumberRoads(false);
}

namespace {

QString gText;
Calc_Value VarText(TEvCallArgs&) { return Number_Value(gText); }
// The text variable of a table that may be closed or whose reading the user stops.
Calc_Value VarTextOrFail(TEvCallArgs&)
{
    // Two values of gText are signals: one makes the variable fail with a message, the other stops
    // the calculation silently. Other texts are returned as they are.
    if (gText == u"сбой") throw Exception(QStringLiteral("Таблица не открыта"));
    if (gText == u"стоп") ::Abort();
    return Number_Value(gText);
}
Calc_Value RaiseOnText(TEvCallArgs& args)
{
    // The failure depends on the argument, so a single kept formula can succeed for one text and
    // fail for the next.
    if (args.Arg(0).AsString().isEmpty()) throw Exception(QStringLiteral("Пустая строка"));
    return Number_Value(args.Arg(0).AsString() + QStringLiteral("!"));
}

}  // namespace

// A kept text formula makes its next text in the buffer of the last one the caller let go
// of: a text the caller still holds, as a string or as a value, stays what it was.
TEST(Evaluate, KeptTextResultsTheCallerHoldsStayAsTheyWere)
{
    TEvIdsBF ids(QStringLiteral("text"), QStringLiteral("Текст"));
    ids.AddId(Mem(u"s", u"", evtString, VarText));
    // The results cover a piece of the variable, the variable with a text on either side, and sums
    // in which it occurs twice, so a buffer reused too early would spoil an operand as well as a
    // result.
    const char16_t* formulas[] = {u"substr(s, 2, 3)", u"s + 'x'", u"'<' + s + '>'", u"s + s", u"substr(s, -2) + s"};
    const QString texts[] = {QStringLiteral("abcdef"), QString(), QStringLiteral("Основные средства"),
                             QStringLiteral("xy"), QStringLiteral("abcdef")};
    for (const char16_t* formula : formulas) {
        const QString text = QString::fromUtf16(formula);
        SCOPED_TRACE(text.toStdString());
        TEvaluate kept;
        kept.AddIds(&ids, true, false);
        kept.Flags = TEvaluate::efKeepPol;
        std::vector<QString> heldTexts, expected;
        std::vector<Number_Value> heldValues;
        // Three rounds of five texts give fifteen results, with long, short and empty ones
        // following each other.
        for (int round = 0; round < 3; ++round)
            for (const QString& value : texts) {
                gText = value;
                TEvaluate once;
                once.AddIds(&ids, true, false);
                ASSERT_EQ(once.Compile(text).Code, 0);
                ASSERT_EQ(kept.Compile(text).Code, 0);
                expected.push_back(once.Result.AsString());
                EXPECT_EQ(kept.Result.AsString(), expected.back());
                // Every other result is let go of, so that its buffer serves the next one.
                if (expected.size() % 2) {
                    // This runs when the count is odd, so the results kept are those at 0, 2, 4
                    // and so on, and entry i of the held lists belongs to expected[2 * i]. Both a
                    // string and a whole value are held, as each can share the text in its own
                    // way.
                    heldTexts.push_back(kept.Result.AsString());
                    heldValues.push_back(kept.Result);
                }
            }
        // The comparison waits until all calculations are over, so a held text overwritten by a
        // later run is caught.
        for (size_t i = 0; i < heldTexts.size(); ++i) {
            EXPECT_EQ(heldTexts[i], expected[2 * i]);
            EXPECT_EQ(heldValues[i].AsString(), expected[2 * i]);
            EXPECT_EQ(heldValues[i].Type, evtString);
        }
    }
}

TEST(Evaluate, KeptTextFormulasGiveWhatACalculationOnceThroughGives)
{
    TEvIdsBF ids(QStringLiteral("text"), QStringLiteral("Текст"));
    ids.AddId(Mem(u"s", u"", evtString, VarText));
    // The function is given its argument on the pointer AddId returns. It fails for an empty text,
    // so each formula using bang meets an error in the run with the empty s.
    ids.AddId(Mem(u"bang", u"", evtString, RaiseOnText))->AddArg(TEvCallArg(evtString, 0));
    // A number held as a whole number, not a double.
    ids.AddId(Mem(u"whole", u"", evtNumber, [](TEvCallArgs&) { return Calc_Value(Number_Value(TMValue(3))); }));
    // Some formulas are meant to fail: len(s) / (len(s) - len(s)) divides by zero for each text,
    // and whole - 3 is 0 because whole is 3. The table holds no expected values, since the plain
    // calculation supplies both results and errors.
    const char16_t* formulas[] = {
        // The four operations on the numbers of text functions and variables.
        u"len(s)+at('о',s)",           u"len(s) * 2 - at('с', s) / 4",  u"len(s) / (len(s) - len(s))",
        u"at('x', s) - len(s) + 1",    u"len(s) / 3 + len(s)",          u"если(len(s) > 1, len(s) - 1, 0) * 2",
        u"substr(s, len(s) - 2, 2)",   u"whole + len(s)",               u"len(s) / whole - whole * whole",
        u"whole - whole",              u"1 / (whole - 3) + len(s)",     u"upper(s) + substr(s, at('н', s) + 1, 2)",
        u"substr(s, 3, 5)",           u"upper(substr(s, 1, 3)) + 'x'", u"s + '-' + s",
        u"left(s, 2) + right(s, 2)",  u"substr(s, 0, 2)",              u"substr(s, 'x', 1)",
        u"bang(s) + bang(s + s)",     u"substr(s, -3)",                u"'a' + s",
        u"substr(s, -2, 5)",          u"substr(s, 2.9, 1e10)",         u"substr(s, -100, 3)",
        u"substr(s, 3, 0 - 1)",       u"substr(s, 3, 5) + s",          u"s + substr(s, 2, 2)",
        u"substr(s + s, 4, 6)",       u"substr('Текст', 2, 3)",        u"'ab' + 'cd'",
        // Conditionals: the branch taken runs on its own steps or the general way.
        u"если(len(s)>10, substr(s,1,5), s+'!')",  u"если(s = 'ab', 'да', s) + 'x'",
        u"если(len(s) > 2, если(len(s) > 5, upper(s), s + '?'), 'коротко')",
        u"'<' + если(len(s) > 1, left(s, 1), '-') + '>'", u"если(len(s) > 1, len(s) - 1, 0)",
        u"если(len(s) > 0, bang(s), bang(s) + 'x')",   u"если(s > 'b', s, 'b')",
        u"substr(если(len(s) < 3, s + s + s, s), 2, 4)", u"если(len(s) <> 2, 1, 'x')",
    };
    // The long text comes again at the end, after an empty and a short one, so the kept formula
    // must grow its result again after shrinking it. The lengths 17, 0 and 2 also lead the
    // conditionals into both branches.
    const QString texts[] = {QStringLiteral("Основные средства"), QString(), QStringLiteral("ab"),
                             QStringLiteral("Основные средства")};
    for (const char16_t* formula : formulas) {
        const QString text = QString::fromUtf16(formula);
        TEvaluate kept;
        kept.AddIds(&ids, true, false);
        kept.Flags = TEvaluate::efKeepPol;
        for (const QString& value : texts) {
            gText = value;
            TEvaluate once;
            once.AddIds(&ids, true, false);
            const TEvError expected = once.Compile(text);
            const TEvError got = kept.Compile(text);
            SCOPED_TRACE((text + QStringLiteral(" with s = '") + value + u'\'').toStdString());
            // Here the two sides have to agree on failures as well, including the position and the
            // message; the values are compared only when there was no error.
            ASSERT_EQ(got.Code, expected.Code);
            EXPECT_EQ(got.Pos, expected.Pos);
            EXPECT_EQ(got.GetMessage(), expected.GetMessage());
            if (expected.Code) continue;
            EXPECT_EQ(kept.Result.Type, once.Result.Type);
            EXPECT_EQ(kept.Result.AsString(), once.Result.AsString());
            EXPECT_EQ(kept.TokenText, once.TokenText);
        }
    }
}

// A kept text formula whose variable fails or is stopped in one calculation: the failure is
// the one a calculation once through reports, a stop goes on to the caller, and the next
// calculations give their texts again, longer or shorter than the last.
TEST(Evaluate, KeptTextFormulasGoOnAfterTheirVariableFails)
{
    TEvIdsBF ids(QStringLiteral("text"), QStringLiteral("Текст"));
    ids.AddId(Mem(u"t", u"", evtString, VarTextOrFail));
    const char16_t* formulas[] = {u"t + 'x'", u"substr(t, 2, 3)", u"upper(t)", u"substr(t, 2, 3) + t",
                                  u"если(len(t) > 3, substr(t, 2, 3), t + '!')", u"если(t = 'ab', 'x', t) + t"};
    // Each failure and the stop are followed by a text that must come out right, and the
    // neighbours differ in length, so anything left half done by the broken run would show.
    const QString texts[] = {QStringLiteral("abc"), QStringLiteral("сбой"), QStringLiteral("Основные средства"),
                             QStringLiteral("стоп"), QString(), QStringLiteral("ab"), QStringLiteral("сбой"),
                             QStringLiteral("abcdef")};
    for (const char16_t* formula : formulas) {
        const QString text = QString::fromUtf16(formula);
        TEvaluate kept;
        kept.AddIds(&ids, true, false);
        kept.Flags = TEvaluate::efKeepPol;
        for (const QString& value : texts) {
            gText = value;
            SCOPED_TRACE((text + QStringLiteral(" with t = '") + value + u'\'').toStdString());
            TEvaluate once;
            once.AddIds(&ids, true, false);
            // A stop is no error value, so there is nothing to compare except that both evaluators
            // let EAbort through. The same kept evaluator then goes on with the next text.
            if (value == u"стоп") {
                EXPECT_THROW(once.Compile(text), EAbort);
                EXPECT_THROW(kept.Compile(text), EAbort);
                continue;
            }
            const TEvError expected = once.Compile(text);
            const TEvError got = kept.Compile(text);
            ASSERT_EQ(got.Code, expected.Code);
            EXPECT_EQ(got.GetMessage(), expected.GetMessage());
            if (expected.Code) continue;
            EXPECT_EQ(kept.Result.Type, evtString);
            EXPECT_EQ(kept.Result.AsString(), once.Result.AsString());
            EXPECT_EQ(kept.TokenText, once.TokenText);
        }
    }
}

// A kept text formula calculated again and again makes its texts in buffers let go of before:
// the right text every time, and the results the caller holds on to stay as they were.
TEST(Evaluate, KeptTextFormulasLeaveTheResultsTheCallerHoldsAlone)
{
    TEvIdsBF ids(QStringLiteral("texts"), QStringLiteral("Тексты"));
    ids.AddId(Mem(u"t", u"", evtString, VarText));
    TEvaluate ev;
    ev.AddIds(&ids, true, false);
    ev.Flags = TEvaluate::efKeepPol;
    // Both branches give a new text of a different length: Основные has eight letters and becomes
    // Осн, ОС has two and becomes ОС!, and the empty text becomes a single exclamation mark.
    const QString formula = QStringLiteral("если(len(t)>3, substr(t,1,3), t+'!')");
    const struct {
        const char16_t* t;
        const char16_t* result;
    } cases[] = {{u"Основные", u"Осн"}, {u"Счёт", u"Счё"}, {u"ОС", u"ОС!"},
                 {u"Фонд", u"Фон"},     {u"", u"!"},       {u"Карточка", u"Кар"}};
    std::vector<QString> held;
    // First with nothing held, then holding every result.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases) {
            gText = QString::fromUtf16(c.t);
            ASSERT_EQ(ev.Compile(formula).Code, 0);
            EXPECT_EQ(ev.Result.AsString(), QString::fromUtf16(c.result)) << pass;
            // In the first pass the result is let go of after each check, so its buffer is free
            // for the next one. In the second pass each result is held, and the evaluator has to
            // leave those buffers alone.
            if (pass == 1) held.push_back(ev.Result.AsString());
        }
    ASSERT_EQ(held.size(), std::size(cases));
    // The held texts are compared with the table and not with each other, so one buffer shared by
    // several results cannot pass.
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], QString::fromUtf16(cases[i].result));
}

namespace {

// A function that spoils its argument record after reading it: its first text grown in
// place, its number written over, its second text taken away, the number's position and the
// second text's type changed. It gives what it read.
Calc_Value Spoil(TEvCallArgs& args)
{
    // The text is put together before anything is changed, and the position of the number is part
    // of it. A record not put back in order therefore shows in the result of the next call.
    const QString seen = args.Arg(0).AsString() + u'|' + args.Arg(1).AsString() + u'|' + args.Arg(2).AsString() + u'|' +
                         QString::number(args.Arg(1).Pos);
    // MutableText is tested for null before use, and the change is made in place. If the record
    // shared its text with the literal kept in the form, the next call would read ab! instead of
    // ab.
    if (QString* text = args.Arg(0).MutableText()) text->append(QStringLiteral("!"));
    args.Arg(1) = 99.0;
    args.Arg(1).Pos = 1000;
    if (QString* text = args.Arg(2).MutableText()) {
        const QString taken = std::move(*text);
        (void)taken;
    }
    args.Arg(2).Type = evtNumber;
    return Number_Value(seen);
}

// The same reading without the spoiling, said to read its record only.
Calc_Value Peek(TEvCallArgs& args)
{
    // The text is built exactly as in Spoil, so the two functions give the same answer for the
    // same arguments and differ only in what they do to the record.
    return Number_Value(args.Arg(0).AsString() + u'|' + args.Arg(1).AsString() + u'|' + args.Arg(2).AsString() +
                        u'|' + QString::number(args.Arg(1).Pos));
}

QString gWord;
double gNumber = 0;
Calc_Value VarWord(TEvCallArgs&) { return Number_Value(gWord); }
Calc_Value VarNumber(TEvCallArgs&) { return Number_Value(gNumber); }

}  // namespace

// A kept formula writes the arguments written in it into its calls' records once: a call
// that changes its record still sees them as written at every calculation, one that only
// reads its record sees them too, and the call's value becomes the result as a calculation
// once through leaves it.
TEST(Evaluate, KeptCallsSeeTheirWrittenArgumentsAtEveryCalculation)
{
    TEvIdsBF ids(QStringLiteral("spoil"), QStringLiteral("Портящие"));
    ids.AddId(Mem(u"w", u"", evtString, VarWord));
    ids.AddId(Mem(u"n", u"", evtNumber, VarNumber));
    for (const auto& [name, calc] : {std::pair{u"spoil", &Spoil}, std::pair{u"peek", &Peek}}) {
        TEvId* id = ids.AddId(Mem(name, u"", evtString, calc));
        for (const quint8 type : {evtString, evtNumber, evtString}) id->AddArg(TEvCallArg(type, 0));
        // This is a promise to the evaluator that the function leaves its arguments alone. It is
        // given for Peek only; given for Spoil, it would be untrue.
        if (calc == &Peek) static_cast<TEvIdMem*>(id)->SetReadsArgsOnly(true);
    }
    // The arguments are literals, variables or calculated, in different mixtures. The sum of two
    // equal calls checks that spoiling the first one's record does not reach the second, and the
    // conditionals have spoiling calls inside their branches.
    const char16_t* formulas[] = {
        u"spoil('ab', 2, 'cd')",         u"spoil(w, 2, 'cd')",          u"spoil('ab', n, w)",
        u"spoil('ab', 2, 'cd') + spoil('ab', 2, 'cd')", u"len(spoil('ab', 2, 'cd'))",
        u"если(n > 1, spoil('x', 1, 'y'), 'z')",        u"если(n > 1, spoil(w, 1, 'y'), spoil('q', n, w))",
        u"peek('ab', 2, 'cd')",          u"peek(w, n, 'cd') + peek('ab', 3, w)",
        u"spoil('', 0, '')",             u"spoil(w + 'x', 2 * n, upper(w))",
    };
    // The numbers 2, 0, 5 and 2 take n > 1 both ways, and the last row repeats the first, so the
    // same call must give the same text after others have run in between.
    const struct {
        const char16_t* word;
        double number;
    } values[] = {{u"слово", 2}, {u"", 0}, {u"другое", 5}, {u"слово", 2}};
    for (const char16_t* formula : formulas) {
        const QString text = QString::fromUtf16(formula);
        TEvaluate kept;
        kept.AddIds(&ids, true, false);
        kept.Flags = TEvaluate::efKeepPol;
        for (int round = 0; round < 2; ++round)
            for (const auto& v : values) {
                gWord = QString::fromUtf16(v.word);
                gNumber = v.number;
                SCOPED_TRACE((text + QStringLiteral(" with w = '") + gWord + u'\'').toStdString());
                TEvaluate once;
                once.AddIds(&ids, true, false);
                const TEvError expected = once.Compile(text);
                const TEvError got = kept.Compile(text);
                ASSERT_EQ(got.Code, expected.Code);
                // Agreement alone is not enough here: none of these formulas may fail, and two
                // equal errors would otherwise pass unnoticed.
                ASSERT_EQ(expected.Code, 0) << expected.GetMessage().toStdString();
                EXPECT_EQ(kept.Result.Type, once.Result.Type);
                EXPECT_EQ(kept.Result.Pos, once.Result.Pos);
                EXPECT_EQ(kept.Result.AsString(), once.Result.AsString());
                EXPECT_EQ(kept.Result.Value().Type(), once.Result.Value().Type());
                EXPECT_EQ(kept.TokenText, once.TokenText);
            }
    }
}

// Values the same in every part, their texts shared, and only those: what a kept formula
// takes for an argument left as it was written.
TEST(Evaluate, AValueIsTheSameHeldOnlyAsACopyOfItself)
{
    const Number_Value text(QStringLiteral("ab"));
    Number_Value copy = text;
    EXPECT_TRUE(copy.SameHeld(text));
    // An equal text of its own is not the same one.
    EXPECT_FALSE(Number_Value(QString::fromLatin1("ab")).SameHeld(text));
    // The text ends up as ab again, but the append forced a buffer of its own, so it is equal
    // without being the same.
    Number_Value grown = text;
    grown.MutableText()->append(u'!');
    grown.MutableText()->chop(1);
    EXPECT_FALSE(grown.SameHeld(text));
    const Number_Value number(2.0);
    Number_Value other = number;
    EXPECT_TRUE(other.SameHeld(number));
    other.Pos = 3;
    // The number itself is unchanged; a different position is enough to make the values differ.
    // Below, each further change starts again from a plain copy, so one part is tested at a time.
    EXPECT_FALSE(other.SameHeld(number));
    other = number;
    other.Type = evtLogical;
    EXPECT_FALSE(other.SameHeld(number));
    other = number;
    other.Omitted = 1;
    EXPECT_FALSE(other.SameHeld(number));
    // An ordinary comparison calls -0.0 and 0.0 equal and a NaN unequal to itself. Here it is the
    // other way round in both cases, because what counts is the stored content and not its meaning
    // as a number.
    EXPECT_FALSE(Number_Value(-0.0).SameHeld(Number_Value(0.0)));
    // Both stand for two, but one is held as a whole number and the other as a double.
    EXPECT_FALSE(Number_Value(TMValue(2)).SameHeld(number));
    const Number_Value nan(std::nan(""));
    Number_Value nanCopy = nan;
    EXPECT_TRUE(nanCopy.SameHeld(nan));
    EXPECT_TRUE(Number_Value().SameHeld(Number_Value()));
    // A value holding a null string is still a text, which differs from a value that holds
    // nothing.
    EXPECT_FALSE(Number_Value(QString()).SameHeld(Number_Value()));
}
