// A formula compiled once and calculated again and again: arithmetic over memory variables,
// a conditional and a string function. The variables are read through their calc functions,
// as the program's identifiers are, and the arithmetic once more with the variables read by
// their plain numbers, as the program's number parameters are. At the end arithmetic, a function call, если and the
// text formulas are each set against their nearest muparser form (muparser's string
// functions take one text, a string constant, and give a number: they do the same work on
// the text and give its length): the two sides alternate batch by batch and the median ratio
// of the pairs is printed with the lowest and highest, against its target.

#include "bench_checks.h"
#include "formula/evaluate.h"

#include <benchmark/benchmark.h>

#ifdef TRAMIN_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <map>
#include <string>

namespace {

double gA = 1.5, gB = 2.25, gC = 3.0, gD = 8.0;

Calc_Value VarA(TEvCallArgs&) { return Number_Value(gA); }
Calc_Value VarB(TEvCallArgs&) { return Number_Value(gB); }
Calc_Value VarC(TEvCallArgs&) { return Number_Value(gC); }
Calc_Value VarD(TEvCallArgs&) { return Number_Value(gD); }
// The same numbers read as the program's number parameters are read by a kept formula: their
// plain numbers, without a value made.
bool NumA(const TEvIdMem&, double& x) { return x = gA, true; }
bool NumB(const TEvIdMem&, double& x) { return x = gB, true; }
bool NumC(const TEvIdMem&, double& x) { return x = gC, true; }
bool NumD(const TEvIdMem&, double& x) { return x = gD, true; }
Calc_Value VarS(TEvCallArgs&) { return Number_Value(QStringLiteral("Основные средства")); }
// The text of t, as muparser is given it too.
const char kTextT[] = "Счёт основных средств";
Calc_Value VarT(TEvCallArgs&) { return Number_Value(QStringLiteral("Счёт основных средств")); }

// The memory variables a formula of a unit sees, read as the program's identifiers are: through
// their calc functions alone, or (`numbers`) the numbers as the program's number parameters
// are, by their plain numbers besides.
TEvIdsBF& Variables(bool numbers = false)
{
    const auto make = [](bool withNumbers) {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("vars"), QStringLiteral("Переменные"));
        const struct {
            const char16_t* name;
            quint8 type;
            TEvIdMem::TCalcFunc calc;
            TEvIdMem::TNumberFunc number;
        } vars[] = {{u"a", evtNumber, VarA, NumA}, {u"b", evtNumber, VarB, NumB}, {u"c", evtNumber, VarC, NumC},
                    {u"d", evtNumber, VarD, NumD}, {u"s", evtString, VarS, nullptr},
                    {u"t", evtString, VarT, nullptr}};
        for (const auto& v : vars) {
            auto id = std::make_unique<TEvIdMem>(QString::fromUtf16(v.name), QString(), v.type, v.calc, QString(),
                                                 TEvGroup());
            if (withNumbers) id->SetNumberFunc(v.number);
            set->AddId(std::move(id));
        }
        return set;
    };
    static const std::unique_ptr<TEvIdsBF> byCalc = make(false), byNumber = make(true);
    return numbers ? *byNumber : *byCalc;
}

// The value a formula of the variables gives, as C++ works it out.
QString Expected(const QString& formula)
{
    static const std::map<QString, QString> values = {
        {QStringLiteral("(a+b)*c-d/2"), QString::number((gA + gB) * gC - gD / 2)},
        {QStringLiteral("abs(a-d)"), QString::number(std::abs(gA - gD))},
        {QStringLiteral("если(a > b, a - b, b - a)"), QString::number(gA > gB ? gA - gB : gB - gA)},
        {QStringLiteral("substr(s, 3, 5)"), QStringLiteral("новны")},
        {QStringLiteral("s + 'x'"), QStringLiteral("Основные средстваx")},
        // "Счёт основных средств": 21 characters, the first small "с" the 7th.
        {QStringLiteral("len(t)+at('с',t)"), QStringLiteral("28")},
        {QStringLiteral("at('с',t)"), QStringLiteral("7")},
        {QStringLiteral("если(len(t)>10, substr(t,1,5), t+'!')"), QStringLiteral("Счёт ")},
    };
    const auto it = values.find(formula);
    return it == values.end() ? QString() : it->second;
}

// False (and the run fails) when the last calculation failed or gave another value.
bool CheckResult(TEvaluate& ev, const QString& formula, const TEvError& error)
{
    if (error.Code) {
        BenchFail(formula + QStringLiteral(": ") + error.GetMessage());
        return false;
    }
    const QString got = ev.Result.Type == evtString ? ev.Result.AsString() : QString::number(ev.Result.AsDouble());
    return BenchSame(got, Expected(formula), formula);
}

void CalculateKept(benchmark::State& state, const char16_t* formula)
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QString::fromUtf16(formula);
    if (ev.Compile(text).Code) {
        FailBenchmark(state, "the formula does not compile");
        return;
    }
    for (auto _ : state) {
        const TEvError error = ev.Compile(text);
        benchmark::DoNotOptimize(error.Code);
        benchmark::DoNotOptimize(ev.Result);
    }
    CheckResult(ev, text, ev.Compile(text));
}

// A million calculations each; the two compared are repeated and judged by their medians,
// so that a busy machine does not decide the ratio.
constexpr benchmark::IterationCount kCalculations = 1000000;
constexpr int kRepetitions = 5;

void BM_Arithmetic(benchmark::State& state) { CalculateKept(state, u"(a+b)*c-d/2"); }
BENCHMARK(BM_Arithmetic)->Iterations(kCalculations)->Repetitions(kRepetitions)->ReportAggregatesOnly();

void BM_Conditional(benchmark::State& state) { CalculateKept(state, u"если(a > b, a - b, b - a)"); }
BENCHMARK(BM_Conditional)->Iterations(kCalculations);

void BM_AbsCall(benchmark::State& state) { CalculateKept(state, u"abs(a-d)"); }
BENCHMARK(BM_AbsCall)->Iterations(kCalculations);

void BM_LenPlusAt(benchmark::State& state) { CalculateKept(state, u"len(t)+at('с',t)"); }
BENCHMARK(BM_LenPlusAt)->Iterations(kCalculations);

void BM_At(benchmark::State& state) { CalculateKept(state, u"at('с',t)"); }
BENCHMARK(BM_At)->Iterations(kCalculations);

void BM_TextConditional(benchmark::State& state) { CalculateKept(state, u"если(len(t)>10, substr(t,1,5), t+'!')"); }
BENCHMARK(BM_TextConditional)->Iterations(kCalculations);

void BM_StringFunction(benchmark::State& state) { CalculateKept(state, u"substr(s, 3, 5)"); }
BENCHMARK(BM_StringFunction)->Iterations(kCalculations * 10);

void BM_TextSum(benchmark::State& state) { CalculateKept(state, u"s + 'x'"); }
BENCHMARK(BM_TextSum)->Iterations(kCalculations * 10);

// Parsing every time, for comparison with the kept form.
void BM_CompileAndCalculate(benchmark::State& state)
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    const QString text = QStringLiteral("(a+b)*c-d/2");
    for (auto _ : state) {
        const TEvError error = ev.Compile(text);
        benchmark::DoNotOptimize(error.Code);
    }
    CheckResult(ev, text, ev.Compile(text));
}
BENCHMARK(BM_CompileAndCalculate);

#ifdef TRAMIN_HAVE_MUPARSER
void BM_MuparserArithmetic(benchmark::State& state)
{
    mu::Parser parser;
    parser.DefineVar("a", &gA);
    parser.DefineVar("b", &gB);
    parser.DefineVar("c", &gC);
    parser.DefineVar("d", &gD);
    parser.SetExpr("(a+b)*c-d/2");
    parser.Eval();
    for (auto _ : state) {
        double r = parser.Eval();
        benchmark::DoNotOptimize(r);
    }
    BenchSame(QString::number(parser.Eval()), Expected(QStringLiteral("(a+b)*c-d/2")), QStringLiteral("muparser"));
}
BENCHMARK(BM_MuparserArithmetic)->Iterations(kCalculations)->Repetitions(kRepetitions)->ReportAggregatesOnly();
#endif


#ifdef TRAMIN_HAVE_MUPARSER
// The nearest muparser form of substr(s, 3, 5): a string function of a string constant.
mu::value_type MuSubstrLength(const mu::char_type* text) { return mu::value_type(std::strlen(text) > 7 ? 5 : 0); }

// The characters of a UTF-8 text up to its end or `bytes`.
int Utf8Length(const char* text, std::size_t bytes = std::string::npos)
{
    int n = 0;
    for (std::size_t i = 0; i < bytes && text[i]; ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// len(t): the characters of the text.
mu::value_type MuLen(const mu::char_type* text) { return Utf8Length(text); }

// at('с', t): the 1-based character position of the first small "с", 0 when there is none.
mu::value_type MuAtC(const mu::char_type* text)
{
    const char* found = std::strstr(text, "с");
    return found ? Utf8Length(text, std::size_t(found - text)) + 1 : 0;
}

// substr(t, from, count): the part made as a text of its own, its length the value.
mu::value_type MuSubstr(const mu::char_type* text, mu::value_type from, mu::value_type count)
{
    std::size_t begin = 0;
    int skip = int(from) - 1;
    while (text[begin] && skip > 0) {
        ++begin;
        while ((static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) ++begin;
        --skip;
    }
    std::size_t end = begin;
    for (int left = int(count); text[end] && left > 0; --left) {
        ++end;
        while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    const std::string part(text + begin, end - begin);
    benchmark::DoNotOptimize(part.data());
    return Utf8Length(part.c_str());
}

// t + '!': the sum made as a text of its own, its length the value.
mu::value_type MuAppendBang(const mu::char_type* text)
{
    std::string sum(text);
    sum += '!';
    benchmark::DoNotOptimize(sum.data());
    return Utf8Length(sum.c_str());
}

// Seconds of `count` calculations.
double Time(const std::function<void()>& once, int count)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) once();
    return double(t.nsecsElapsed()) / 1e9;
}

// The number a text result stands for on muparser's side: its length.
double ResultForMuparser(const Number_Value& result)
{
    return result.Type == evtString ? double(result.AsString().size()) : result.AsDouble();
}

void CompareWithMuparser(const char16_t* ours, const char* theirs, double target, bool numbers = false)
{
    TEvaluate ev;
    ev.AddIds(&Variables(numbers), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QString::fromUtf16(ours);
    if (const TEvError error = ev.Compile(text); error.Code) {
        BenchFail(text + QStringLiteral(": ") + error.GetMessage());
        return;
    }
    mu::Parser parser;
    parser.DefineVar("a", &gA);
    parser.DefineVar("b", &gB);
    parser.DefineVar("c", &gC);
    parser.DefineVar("d", &gD);
    parser.DefineStrConst("s", "Основные средства");
    parser.DefineStrConst("t", kTextT);
    // Not folded into constants, as our calls of a variable are not.
    parser.DefineFun("substr_len", MuSubstrLength, false);
    parser.DefineFun("len", MuLen, false);
    parser.DefineFun("at_c", MuAtC, false);
    parser.DefineFun("substr", MuSubstr, false);
    parser.DefineFun("append_bang", MuAppendBang, false);
    parser.SetExpr(theirs);
    parser.Eval();
    constexpr int kBatch = 200000, kPairs = 7;
    std::vector<double> ratios;
    const auto ourBatch = [&] { return Time([&] { benchmark::DoNotOptimize(ev.Compile(text).Code); }, kBatch); };
    const auto theirBatch = [&] { return Time([&] { benchmark::DoNotOptimize(parser.Eval()); }, kBatch); };
    for (int i = 0; i < kPairs; ++i) {
        const auto [a, b] = BenchPair(i, ourBatch, theirBatch);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    // Both sides computed what they were meant to: ours the formula's value, muparser its own.
    CheckResult(ev, text, ev.Compile(text));
    if (ev.Result.Type == evtNumber || std::strstr(theirs, "substr_len") == nullptr)
        BenchSame(parser.Eval(), ResultForMuparser(ev.Result), QStringLiteral("muparser's ") + QString::fromUtf8(theirs));
    const double median = ratios[kPairs / 2];
    // Padded by characters, not bytes: the formulas hold Cyrillic letters.
    const QString what = text + (numbers ? QStringLiteral(", by plain numbers") : QString());
    std::printf("%s against %s %6.2f times muparser (%.2f..%.2f), target %g: %s\n",
                qUtf8Printable(what.leftJustified(40)), qUtf8Printable(QString::fromUtf8(theirs).leftJustified(46)),
                median, ratios.front(), ratios.back(), target, median <= target ? "met" : "NOT MET");
    BenchTarget(QStringLiteral("%1 / muparser").arg(what), median, target);
}
#endif

// A sum of texts against the same append written in plain Qt: the variable's text copied
// and one character appended.
void CompareWithNativeAppend()
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QStringLiteral("s + 'x'");
    if (ev.Compile(text).Code || ev.Result.AsString() != QStringLiteral("Основные средстваx")) {
        BenchFail(QStringLiteral("s + 'x' does not give the sum of the texts"));
        return;
    }
    const QString held = QStringLiteral("Основные средства");
    constexpr int kBatch = 200000, kPairs = 7;
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < kBatch; ++k) benchmark::DoNotOptimize(ev.Compile(text).Code);
        const double a = double(t.nsecsElapsed());
        t.restart();
        for (int k = 0; k < kBatch; ++k) {
            QString r = held;
            r += u'x';
            benchmark::DoNotOptimize(r);
        }
        ratios.push_back(a / double(t.nsecsElapsed()));
        CheckResult(ev, text, ev.Compile(text));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-40s against %-46s %6.2f times plain QString (%.2f..%.2f)\n", "s + 'x'", "r = s; r += 'x'",
                ratios[kPairs / 2], ratios.front(), ratios.back());
    BenchFigure(QStringLiteral("s + 'x' / plain QString append"), ratios[kPairs / 2]);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // BENCH_NO_COMPARE=1 runs the benchmarks alone (for a profiler).
    if (qEnvironmentVariableIntValue("BENCH_NO_COMPARE") > 0) return BenchExit();
#ifdef TRAMIN_HAVE_MUPARSER
    CompareWithMuparser(u"(a+b)*c-d/2", "(a+b)*c-d/2", 1.3);
    CompareWithMuparser(u"abs(a-d)", "abs(a-d)", 1.3);
    CompareWithMuparser(u"если(a > b, a - b, b - a)", "a > b ? a - b : b - a", 1.3);
    // The same over variables read as the number parameters are.
    CompareWithMuparser(u"(a+b)*c-d/2", "(a+b)*c-d/2", 1.3, true);
    CompareWithMuparser(u"abs(a-d)", "abs(a-d)", 1.3, true);
    CompareWithMuparser(u"если(a > b, a - b, b - a)", "a > b ? a - b : b - a", 1.3, true);
    CompareWithMuparser(u"substr(s, 3, 5)", "substr_len(s)", 3);
    CompareWithMuparser(u"s + 'x'", "substr_len(s)", 3);
    CompareWithMuparser(u"len(t)+at('с',t)", "len(t)+at_c(t)", 3);
    CompareWithMuparser(u"at('с',t)", "at_c(t)", 3);
    CompareWithMuparser(u"если(len(t)>10, substr(t,1,5), t+'!')", "len(t)>10 ? substr(t,1,5) : append_bang(t)", 3);
#else
    std::printf("no muparser in this build, no ratio\n");
#endif
    CompareWithNativeAppend();
    return BenchExit();
}
