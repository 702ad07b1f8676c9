// A formula compiled once and calculated again and again: arithmetic over memory variables,
// a conditional and a string function. At the end arithmetic, a function call, если and a
// string formula are each set against their nearest muparser form: the two sides alternate
// batch by batch and the median ratio of the pairs is printed with the lowest and highest.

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
Calc_Value VarS(TEvCallArgs&) { return Number_Value(QStringLiteral("Основные средства")); }

// The memory variables a formula of a unit sees.
TEvIdsBF& Variables()
{
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("vars"), QStringLiteral("Переменные"));
        const struct {
            const char16_t* name;
            quint8 type;
            TEvIdMem::TCalcFunc calc;
        } vars[] = {{u"a", evtNumber, VarA}, {u"b", evtNumber, VarB}, {u"c", evtNumber, VarC},
                    {u"d", evtNumber, VarD}, {u"s", evtString, VarS}};
        for (const auto& v : vars)
            set->AddId(std::make_unique<TEvIdMem>(QString::fromUtf16(v.name), QString(), v.type,
                                                  v.calc, QString(), TEvGroup()));
        return set;
    }();
    return *ids;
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

// Seconds of `count` calculations.
double Time(const std::function<void()>& once, int count)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) once();
    return double(t.nsecsElapsed()) / 1e9;
}

void CompareWithMuparser(const char16_t* ours, const char* theirs)
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QString::fromUtf16(ours);
    if (ev.Compile(text).Code) {
        std::printf("%s: does not compile\n", text.toUtf8().constData());
        return;
    }
    mu::Parser parser;
    parser.DefineVar("a", &gA);
    parser.DefineVar("b", &gB);
    parser.DefineVar("c", &gC);
    parser.DefineVar("d", &gD);
    parser.DefineStrConst("s", "Основные средства");
    // Not folded into a constant, as our substr of a variable is not.
    parser.DefineFun("substr_len", MuSubstrLength, false);
    parser.SetExpr(theirs);
    parser.Eval();
    constexpr int kBatch = 200000, kPairs = 7;
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double a = Time([&] { benchmark::DoNotOptimize(ev.Compile(text).Code); }, kBatch);
        const double b = Time([&] { benchmark::DoNotOptimize(parser.Eval()); }, kBatch);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    // Both sides computed what they were meant to: ours the formula's value, muparser its own.
    CheckResult(ev, text, ev.Compile(text));
    if (ev.Result.Type == evtNumber) BenchSame(parser.Eval(), ev.Result.AsDouble(), QStringLiteral("muparser's ") + QLatin1String(theirs));
    std::printf("%-30s against %-26s %6.2f times muparser (%.2f..%.2f)\n", text.toUtf8().constData(), theirs,
                ratios[kPairs / 2], ratios.front(), ratios.back());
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
    std::printf("%-30s against %-26s %6.2f times plain QString (%.2f..%.2f)\n", "s + 'x'", "r = s; r += 'x'",
                ratios[kPairs / 2], ratios.front(), ratios.back());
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
    CompareWithMuparser(u"(a+b)*c-d/2", "(a+b)*c-d/2");
    CompareWithMuparser(u"abs(a-d)", "abs(a-d)");
    CompareWithMuparser(u"если(a > b, a - b, b - a)", "a > b ? a - b : b - a");
    CompareWithMuparser(u"substr(s, 3, 5)", "substr_len(s)");
    CompareWithMuparser(u"s + 'x'", "substr_len(s)");
#else
    std::printf("no muparser in this build, no ratio\n");
#endif
    CompareWithNativeAppend();
    return BenchExit();
}
