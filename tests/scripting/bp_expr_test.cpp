// Expressions, names and calls of procedures, and the fall-back to the formula language.

#include "bp_run_fixture.h"

#include "formula/ev_ids.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"

namespace {

using Case = BPCase;

using BPExprTest = BPRunTest;

TEST_F(BPExprTest, OperatorsFollowThePrecedenceTableAndTheLeftOperand)
{
    const Case cases[] = {
        {u"1 + 2 * 3 ^ 2", u"19"},
        {u"2 ^ 3 ^ 2", u"64"},
        {u"10 - 4 - 3", u"3"},
        {u"-2 ^ 2", u"4"},
        {u"(2 + 3) * 4", u"20"},
        {u"7 % 3", u"1"},
        {u"7 / 2", u"3.5"},
        {u"5 + \"3\"", u"8"},
        {u"\"3\" + 5", u"35"},
        {u"1 < 2 and 2 < 3", u"да"},
        {u"1 > 2 or 2 > 3", u"нет"},
        {u"(1 < 2) xor (2 < 3)", u"нет"},
        {u"(1 < 2) xor (2 > 3)", u"да"},
        {u"1 + 1 = 2", u"да"},
        {u"2 <> 2", u"нет"},
        {u"not (1 < 2)", u"нет"},
        {u"not 1 < 2 = 1 < 2", u"Ошибка в строке 1:\nОшибка преобразования типа"},
        {u"- (2 + 3)", u"-5"},
        {u"1 / 0", u"Ошибка в строке 1:\nПопытка деления на ноль"},
        {u"1.5 / 0", u"Ошибка в строке 1:\nПопытка деления на ноль"},
        {u"7 % 0", u"Ошибка в строке 1:\nПопытка деления на ноль"},
        {u"-7 % 3 + 7.5 % 2", u"0.5"},
        {u"2147483647 + 1", u"2147483648"},
        {u"-2147483648 - 1 < -2147483648", u"да"},
        {u"65536 * 65536 / 2", u"2147483648"},
        {u"1 + 0.5 = 1.5", u"да"},
        {u"1e308 * 10", u"Ошибка в строке 1:\nFloating point overflow"},
        {u"1e308 * 10.0 - 1", u"Ошибка в строке 1:\nFloating point overflow"},
        {u"- - 1", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"1 +", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"(1 + 2", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.text).toStdString();
}

TEST_F(BPExprTest, EveryLevelPendingAtOnceEvaluates)
{
    const BPOutcome out = Run(u"p = 1 = 0\nq = 1 = 1\nr = 1 = 1\ns = 1\nt = 2\nu = 3\nv = 2\n"
                              u"x = p or q and r = s + t * u ^ v\nReturn x"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"да"_qs);  // r = 19 takes 19 as true: q and true, p or true
}

TEST_F(BPExprTest, CallsWithAndWithoutParentheses)
{
    NotedCalls().clear();
    const BPOutcome out = Run(u"a = 1\nb = \"два\"\nT_Note a, b; 3\nT_Note(a; b)\nT_Note\n"
                              u"x = T_Twice(4) + 1\ny = T_Twice 5\nz = T_Ver() + T_Ver\nReturn \"\" + x + y + z"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(NotedCalls(), (QStringList{u"1 два; 3"_qs, u"1; два"_qs, QString()}));
    EXPECT_EQ(out.result, u"9101.01.0"_qs);
    // Each call's list is its own: marks and values of the calls before it, and of a call
    // inside its arguments, are not in it.
    NotedCalls().clear();
    EXPECT_EQ(Run(u"T_Note 1; 2; 3\nT_Note 4, 5\nT_Note T_Twice(6); 7, T_Twice(T_Twice(2)); 8\nT_Note 9"_qs).error, QString());
    EXPECT_EQ(NotedCalls(), (QStringList{u"1; 2; 3"_qs, u"4 5"_qs, u"12; 7 8; 8"_qs, u"9"_qs}));
}

TEST_F(BPExprTest, MalformedCallsAndWrongUseOfBuiltInsAreReported)
{
    const Case cases[] = {
        {u"T_Note 1,", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"T_Note 1, , 2", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
        {u"T_Note(1, 2", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"x = T_Twice(1, 2)", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"x = T_Twice()", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"x = T_Ver(1)", u"Ошибка в строке 1:\nОшибка в параметрах функции"},
        {u"\nT_Twice 3", u"Ошибка в строке 2:\nФункция не может быть исполняемой"},
        {u"x = 1\n\nx = T_Note(1)", u"Ошибка в строке 3:\nФункция не возвращает значений"},
        {u"a = 1\nb = 2\nc = a / (b - 2)", u"Ошибка в строке 3:\nПопытка деления на ноль"},
        {u"x = 1\n\n\n\nT_Fail", u"Ошибка в строке 5:\nНарушение ключа таблицы"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(QString::fromUtf16(c.text)).error, QString::fromUtf16(c.expected)) << QString::fromUtf16(c.text).toStdString();
}

TEST_F(BPExprTest, ANameFoundNowherePassedAloneBecomesAVariableTheBuiltInFills)
{
    const BPOutcome out = Run(u"T_Fill answer\nReturn answer + 1"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"43"_qs);
}

TEST_F(BPExprTest, ArraysIndexesAndExist)
{
    const Case cases[] = {
        {u"a[2] = 5\nReturn a[2]", u"5"},
        {u"a = 3\na[1] = 4\nReturn a[1]", u"4"},
        {u"k = \"ключ\"\na[k] = 7\nReturn a[ k ] + 1", u"8"},
        {u"Return exist x", u"нет"},
        {u"x = 1\nReturn exist(x)", u"да"},
        {u"a[1] = 1\nReturn exist a[1]", u"да"},
        {u"a[1] = 1\nReturn exist a[2]", u"нет"},
        {u"a = 5\nReturn exist a[2]", u"нет"},
        {u"n = 0\nFor i = 1 To 3\nIf exist y Then n = n + 1 End\ny = 1\nNext\nReturn n", u"2"},
        {u"a = 5\nx = a[1]", u"Ошибка в строке 2:\nСинтаксическая ошибка"},
    };
    CheckCases(cases);
}

TEST_F(BPExprTest, ObjectsMembersAndTheMemoryObject)
{
    const Case cases[] = {
        {u"o = T_Thing\no.x = 5\nReturn o.x", u"5"},
        {u"o = T_Thing()\nFor i = 1 To 3\no.x = o.x + i\nNext\nReturn o.x", u"6"},
        {u"o = T_Thing\no.P = \"п\"\nReturn o.P + o.Sum(1, 2)", u"п3"},
        {u"o = T_Thing\nh = T_Thing\nh.x = o\nh.x.x = 9\nReturn o.x", u"9"},
        {u"M.total = 0\nFor i = 1 To 4\nM.total = M.total + 1\nNext\nReturn M.total", u"4"},
        {u"M.a = 2\nReturn UsedVars.a", u"2"},
        {u"M.total = M.total + 1", u"Ошибка в строке 1:\nЗначение не присвоено"},
        {u"x = q.y.z", u"Ошибка в строке 1:\nНеизвестное имя объекта"},
        {u"q = 5\nx = q.y", u"Ошибка в строке 2:\nОшибка преобразования типа"},
        {u"o = T_Thing\nUse o\nx = 3\nReturn o.x", u"3"},
        {u"o = T_Thing\nUse o\nP = 8\nReturn o.P", u"8"},
        {u"o = T_Thing\nUse o\nReturn Sum(2, 3)", u"5"},
        {u"Use 5", u"Ошибка в строке 1:\nОшибка преобразования типа"},
        {u"Use\nx = 1", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
    };
    CheckCases(cases);
}

// A name "object.member" met again is taken from what was found for it last, while the
// variable holds the same object and the members stay: a loop sees the variable given another
// object or a value that is none, and the members of a new kind with the same name.
TEST_F(BPExprTest, AMemberNameMetAgainFollowsItsVariableToAnotherObject)
{
    const Case cases[] = {
        {u"a = T_Thing\nb = T_Thing\na.P = 1\nb.P = 2\no = a\nr = \"\"\nFor k = 1 To 4\n  r = r + o.P\n"
         u"  If k = 2 Then o = b End If\nNext\nReturn r",
         u"1122"},
        {u"o = T_Thing\no.x = 1\ns = 0\nFor k = 1 To 3\n  s = s + o.Sum(o.x, k)\n  o = T_Thing\n  o.x = k * 10\nNext\nReturn s",
         u"37"},
        {u"o = T_Thing\no.x = 1\nFor k = 1 To 3\n  x = o.x\n  o = k\nNext",
         u"Ошибка в строке 4:\nОшибка преобразования типа"},
    };
    CheckCases(cases);
}

TEST_F(BPExprTest, UnknownNamesAndCallsGoToTheFormulaLanguage)
{
    const Case cases[] = {
        {u"x = true", u"да"},
        {u"x = upper(\"абв\") + lower(\"Г\")", u"АБВг"},
        {u"x = len(\"a\"\"b\")", u"3"},
        {u"s = \"a\"\"b\"\nx = upper(s)", u"A\"B"},
        {u"d = [01.02.2003]\nx = dtoc(d)", u"01.02.2003"},
        {u"x = year([15.06.2020]) + 1", u"2021"},
        {u"x = undefined_name_of_no_one + 1", u"Ошибка в строке 1:\n"},
        {u"x = len(1, 2", u"Ошибка в строке 1:\nСинтаксическая ошибка"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const BPOutcome out = Run(text + u"\nReturn x"_qs);
        const QString got = out.error.isEmpty() ? out.result : out.error;
        EXPECT_TRUE(got.startsWith(QString::fromUtf16(c.expected))) << text.toStdString() << " -> " << got.toStdString();
    }
}

// Counts how often the formula compiler looks the name TESTVAL up: once per compilation.
class CountingIds final : public TEvIdsBF {
public:
    CountingIds() : TEvIdsBF(u"counting"_qs, u"counting"_qs)
    {
        AddId(std::make_unique<TEvIdConst>(u"testval"_qs, u"testval"_qs, Number_Value(5.0), QString(), TEvGroup()));
    }
    TEvId* Lookup(const TEvSId& key) override
    {
        if (key.Text() == u"TESTVAL") ++lookups;
        return TEvIdsBF::Lookup(key);
    }
    int lookups = 0;
};

TEST_F(BPExprTest, AFormulaIsCompiledOncePerTokenWithTheCallersIdentifiers)
{
    CountingIds ids;
    BPPrg prg(u"n = 0\nFor i = 1 To 200\nn = n + testval\nNext\nReturn n"_qs, nullptr, nullptr);
    prg.Evaluate->AddIds(&ids, true, false);
    prg.RaiseErrors = true;
    EXPECT_EQ(prg.Run(), 0);
    EXPECT_EQ(prg.Result, u"1000"_qs);
    EXPECT_EQ(ids.lookups, 1);
}

TEST_F(BPExprTest, AFormulaCallTakesItsArgumentsAsValuesOfTheirKind)
{
    // One call given a number and then a text: each reaches the formula as what it is.
    const BPOutcome out = Run(u"r = \"\"\nFor i = 1 To 2\nIf i = 1 Then v = 5 Else v = \"a\"\"b\" End\n"
                              u"r = r + max(v, v) + \"|\"\nNext\nReturn r"_qs);
    EXPECT_EQ(out.error, QString());
    EXPECT_EQ(out.result, u"5|a\"b|"_qs);
}

}  // namespace

namespace {

// One expression over the variables a and b, and the values they take pass after pass.
struct KeptCase {
    const char16_t* expression;
    std::vector<std::pair<const char16_t*, const char16_t*>> values;
};

}  // namespace

// From its second pass a loop runs an expression of plain operands from a kept form: each
// pass must answer as a fresh program walking the same tokens would, whatever kind the
// variables hold by then, and fail with the same message on the expression's own line.
TEST_F(BPExprTest, AnExpressionRunAgainAnswersAsItsFirstRunWouldWithEachPassValues)
{
    const KeptCase cases[] = {
        {u"a + b * 2 - (a - b) / 4", {{u"7", u"3"}, {u"2.5", u"1"}, {u"2147483647", u"1"}, {u"\"3\"", u"2"}}},
        {u"a * a * a + b", {{u"10", u"1"}, {u"2000", u"0"}, {u"-2000", u"0.5"}}},
        {u"a % b + a / b", {{u"7", u"2"}, {u"7.5", u"2"}, {u"7", u"0"}}},
        {u"a / b", {{u"1", u"4"}, {u"1e308", u"1e-308"}}},
        {u"a - b * 1e308 * 10", {{u"1", u"0"}, {u"1", u"1"}}},
        {u"-a + -(b - 1)", {{u"3", u"1"}, {u"-2147483648", u"1"}, {u"\"x\"", u"1"}}},
        {u"a > b and not (b = 0) or a = b", {{u"2", u"1"}, {u"1", u"1"}, {u"0", u"0"}, {u"1.5", u"1"}, {u"\"б\"", u"\"а\""}}},
        {u"a <= b xor a <> b", {{u"1", u"2"}, {u"2.0", u"2"}, {u"1 = 1", u"1 = 0"}}},
        {u"a + \" \" + b", {{u"\"x\"", u"1"}, {u"\"y\"", u"2.5"}, {u"5", u"\"7\""}}},
        {u"a ^ b + 1", {{u"2", u"10"}, {u"-8", u"0.5"}}},
        {u"a + 1", {{u"1", u"0"}, {u"Nothing", u"0"}}},
        {u"b - a", {{u"1", u"2"}, {u"\"x\"", u"2"}}},
        // Whole numbers and logical values, up to a result beyond 32 bits, a zero divisor, a
        // real or a logical value where a number stands.
        {u"a * b + a % b - 1", {{u"7", u"3"}, {u"65536", u"65536"}, {u"-7", u"3"}, {u"7", u"0"}}},
        {u"a - b - 2147483647", {{u"0", u"1"}, {u"0", u"2"}, {u"-1", u"0"}}},
        {u"a > 1 and b > 1000 or a = b", {{u"2", u"2000"}, {u"1", u"1"}, {u"3", u"5"}, {u"2.5", u"2000"}, {u"1 = 1", u"1"}}},
        {u"(a = b) = (b = a) and a", {{u"1", u"1"}, {u"1 = 1", u"1 = 1"}, {u"1 = 0", u"1 = 1"}}},
        {u"a <> b or a", {{u"1 = 1", u"1 = 0"}, {u"1", u"1"}}},
    };
    for (const KeptCase& c : cases) {
        const QString expression = QString::fromUtf16(c.expression);
        SCOPED_TRACE(expression.toStdString());
        QString text;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            text += u"va[%1] = %2\nvb[%1] = %3\n"_qs.arg(i + 1).arg(QString::fromUtf16(c.values[i].first),
                                                              QString::fromUtf16(c.values[i].second));
        // The expression's line in the loop below.
        const int line = int(text.count(u'\n')) + 5;
        // What a fresh program answers for each pass's values, until the first failure.
        QString expected;
        for (const auto& [a, b] : c.values) {
            const BPOutcome fresh = Run(u"a = "_qs + QString::fromUtf16(a) + u"\nb = "_qs + QString::fromUtf16(b) +
                                        u"\nx = "_qs + expression + u"\nReturn x"_qs);
            if (!fresh.error.isEmpty()) {
                const QString at = u"Ошибка в строке 3:\n"_qs;
                ASSERT_TRUE(fresh.error.startsWith(at)) << fresh.error.toStdString();
                expected = u"Ошибка в строке %1:\n"_qs.arg(line) + fresh.error.mid(at.size());
                break;
            }
            expected += u'|' + fresh.result;
        }
        const BPOutcome out = Run(text + u"r = \"\"\nFor k = 1 To %1\n  a = va[k]\n  b = vb[k]\n  x = %2\n"
                                         u"  r = r + \"|\" + x\nNext\nReturn r"_qs.arg(c.values.size()).arg(expression));
        EXPECT_EQ(out.error.isEmpty() ? out.result : out.error, expected);
    }
}

// Operands nested thousands deep (brackets, signs, calls in calls) are refused with the
// formula evaluator's message, at the first run and at the later runs of a loop that keep the
// expression; a nesting of ordinary depth still gives its value.
TEST_F(BPExprTest, OperandsNestedTooDeepAreRefusedWithTheirMessage)
{
    const auto nested = [](const QString& open, const QString& inner, const QString& close, int depth) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    const QString tooDeep = QStringLiteral("Ошибка в строке 3:\nСлишком большая вложенность вызовов функций");
    const struct {
        const char* name;
        QString expression;
        QString expected;
    } cases[] = {
        {"brackets", nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), 20000), tooDeep},
        {"signs in brackets", nested(QStringLiteral("-("), QStringLiteral("1"), QStringLiteral(")"), 20000), tooDeep},
        {"calls in calls", nested(QStringLiteral("T_Twice("), QStringLiteral("1"), QStringLiteral(")"), 20000), tooDeep},
        {"brackets of ordinary depth", nested(QStringLiteral("("), QStringLiteral("7"), QStringLiteral(")"), 200), QStringLiteral("|7|7|7")},
        {"signs of ordinary depth", nested(QStringLiteral("-("), QStringLiteral("7"), QStringLiteral(")"), 101), QStringLiteral("|-7|-7|-7")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BPOutcome out = Run(u"r = \"\"\nFor k = 1 To 3\n  x = "_qs + c.expression + u"\n  r = r + \"|\" + x\nNext\nReturn r"_qs);
        EXPECT_EQ(out.error.isEmpty() ? out.result : out.error, c.expected);
    }
}
