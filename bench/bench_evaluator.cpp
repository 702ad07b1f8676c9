// A formula compiled once and calculated again and again: arithmetic over memory variables,
// a conditional and a string function. The arithmetic one is set against muparser on the
// same expression, and the ratio of the two times is printed at the end.

#include "formula/evaluate.h"

#include <benchmark/benchmark.h>

#ifdef TRAMIN_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <cstdio>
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

void CalculateKept(benchmark::State& state, const char16_t* formula)
{
    TEvaluate ev;
    ev.AddIds(&Variables(), true, false);
    ev.Flags = TEvaluate::efKeepPol;
    const QString text = QString::fromUtf16(formula);
    if (ev.Compile(text).Code) {
        state.SkipWithError("the formula does not compile");
        return;
    }
    for (auto _ : state) {
        const TEvError error = ev.Compile(text);
        benchmark::DoNotOptimize(error.Code);
        benchmark::DoNotOptimize(ev.Result);
    }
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
BENCHMARK(BM_StringFunction)->Iterations(kCalculations);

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
}
BENCHMARK(BM_MuparserArithmetic)->Iterations(kCalculations)->Repetitions(kRepetitions)->ReportAggregatesOnly();
#endif

// Keeps the time per iteration of every benchmark, the median when it is repeated.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double TimeOf(const std::string& name) const
    {
        if (auto it = medians.find(name); it != medians.end()) return it->second;
        if (auto it = times.find(name); it != times.end()) return it->second;
        return 0;
    }
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.TimeOf("BM_Arithmetic");
    const double theirs = reporter.TimeOf("BM_MuparserArithmetic");
    if (ours > 0 && theirs > 0)
        std::printf("(a+b)*c-d/2: %.2f times muparser's time per calculation\n", ours / theirs);
    else
        std::printf("(a+b)*c-d/2: no muparser in this build, no ratio\n");
    return 0;
}
