// извлечь_ндс over ten thousand sums, set against the same percent written as plain
// arithmetic and against a function of the same seven arguments that does no more than the
// arithmetic, through the same kind of evaluator; the tax book is read once for the run (its
// rows are kept until the book is written). The sides alternate batch by batch. The run fails
// when a result is wrong, or when the tax function takes more than three times the plain
// arithmetic (the median of the runs); the ratio to the bare call is printed beside it.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "formula/evaluate.h"
#include "taxes/nalog.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double gSum = 0;

Calc_Value VarSum(TEvCallArgs&) { return Number_Value(gSum); }
Calc_Value Dummy(TEvCallArgs& a) { return Number_Value(std::round(a.Arg(2).AsDouble() * 20) / 100.0); }

TEvIdsBF& Variables()
{
    static const std::unique_ptr<TEvIdsBF> ids = [] {
        auto set = std::make_unique<TEvIdsBF>(QStringLiteral("vars"), QString());
        set->AddId(std::make_unique<TEvIdMem>(QStringLiteral("x"), QString(), evtNumber, &VarSum, QString(), TEvGroup()));
        auto d = std::make_unique<TEvIdMem>(QStringLiteral("dummy7"), QString(), evtNumber, &Dummy, QString(), TEvGroup());
        const quint8 types[] = {evtString, evtNumber, evtNumber, evtNumber, evtNumber, evtString, evtString};
        for (quint8 t : types) d->AddArg(TEvCallArg(t, 0));
        set->AddId(std::move(d));
        return set;
    }();
    return *ids;
}

constexpr int kSums = 10000;
constexpr int kBatch = 1000;

double SumAt(int i) { return 100 + (i * 7919 % 1000003) / 100.0; }

// Calculates the formula over the batch; false when a result is not 20 % of the sum.
bool RunBatch(TEvaluate& ev, const QString& text, int first)
{
    for (int i = first; i < first + kBatch; ++i) {
        gSum = SumAt(i);
        if (ev.Compile(text).Code || ev.Result.Type != evtNumber) return false;
        const double expected = std::round(gSum * 20) / 100.0;
        if (std::fabs(ev.Result.AsDouble() - expected) > 0.005) return false;
    }
    return true;
}

struct TBook {
    BenchDatabase base;
    TBook()
    {
        UseBenchDictionary(base.dir.path());
        DescribeBenchTable(QStringLiteral("SPR_NAL"), {{"COD", 1, 5, 0}, {"SX_NAME", 1, 40, 0}, {"TYP_NAL", 1, 20, 0}});
        DescribeBenchTable(QStringLiteral("NALOGI"),
                           {{"SX_COD", 1, 5, 0},
                            {"COD", 1, 5, 0},
                            {"PROC1", 0, 12, 0, 4},
                            {"PROC2", 0, 12, 0, 4},
                            {"FORMULA1", 1, 200, 0},
                            {"FORMULA2", 1, 200, 0},
                            {"NAL_ALIAS", 1, 20, 0}},
                           {}, QStringLiteral("BENCH"), false);
        DescribeBenchTable(QStringLiteral("VID_NAL"), {{"COD", 1, 5, 0}, {"N_NAME", 1, 40, 0}});
        TDatabase& db = base.db;
        db.Execute(QStringLiteral("CREATE TABLE SPR_NAL (COD VARCHAR(5), SX_NAME VARCHAR(40), TYP_NAL VARCHAR(20))"));
        db.Execute(QStringLiteral("CREATE TABLE NALOGI (SX_COD VARCHAR(5), COD VARCHAR(5), PROC1 DOUBLE, PROC2 DOUBLE, "
                                  "FORMULA1 VARCHAR(200), FORMULA2 VARCHAR(200), NAL_ALIAS VARCHAR(20))"));
        db.Execute(QStringLiteral("CREATE TABLE VID_NAL (COD VARCHAR(5), N_NAME VARCHAR(40))"));
        db.Execute(QStringLiteral("INSERT INTO VID_NAL VALUES ('01', 'НДС')"));
        for (int s = 1; s <= 20; ++s) {
            db.Execute(QStringLiteral("INSERT INTO SPR_NAL VALUES ('%1', 'Схема %1', 'на тов.раздел')").arg(s));
            db.Execute(QStringLiteral("INSERT INTO NALOGI VALUES ('%1', '01', %2, 0, NULL, NULL, 'NDS')").arg(s).arg(s == 1 ? 20 : s));
        }
        ResetTaxSchemesCache();
    }
};

void BM_TaxFunctions(benchmark::State& state)
{
    TBook book;
    const QString tax = QStringLiteral("извлечь_ндс(\"01\", 1, x, 0, 0, \"1\", \"-\")");
    const QString plain = QStringLiteral("x * 20 / 100");
    const QString bare = QStringLiteral("dummy7(\"01\", 1, x, 0, 0, \"1\", \"-\")");
    const auto make = [] {
        auto ev = std::make_unique<TEvaluate>(QString(), TEvaluate::efKeepPol, false);
        ev->AddIds(&Variables(), true, false);
        return ev;
    };
    std::vector<double> ratios, plainRatios;
    bool ok = true;
    // The first calls bind the libraries' functions and touch the pages: not measured.
    {
        auto a = make();
        auto b = make();
        auto c = make();
        ok = RunBatch(*a, tax, 0) && RunBatch(*b, plain, 0) && RunBatch(*c, bare, 0);
    }
    for (auto _ : state) {
        auto a = make();
        auto b = make();
        auto c = make();
        double taxNs = 0, plainNs = 0, bareNs = 0;
        for (int first = 0; first < kSums && ok; first += kBatch) {
            if (!ok) break;
            QElapsedTimer t;
            t.start();
            ok = RunBatch(*a, tax, first);
            taxNs += static_cast<double>(t.nsecsElapsed());
            t.restart();
            ok = ok && RunBatch(*b, plain, first);
            plainNs += static_cast<double>(t.nsecsElapsed());
            t.restart();
            ok = ok && RunBatch(*c, bare, first);
            bareNs += static_cast<double>(t.nsecsElapsed());
        }
        if (!ok) break;
        ratios.push_back(taxNs / std::max(bareNs, 1.0));
        plainRatios.push_back(taxNs / std::max(plainNs, 1.0));
        std::fprintf(stderr, "per formula: %.0f ns with the tax function, %.0f ns the bare call, %.0f ns plain\n",
                     taxNs / kSums, bareNs / kSums, plainNs / kSums);
    }
    if (!ok) {
        state.SkipWithError("a tax result is wrong");
        std::fprintf(stderr, "bench_tax_functions: a tax result is wrong\n");
        std::exit(1);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(plainRatios.begin(), plainRatios.end());
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    const double plainMedian = plainRatios.empty() ? 0 : plainRatios[plainRatios.size() / 2];
    state.counters["ratio_bare"] = median;
    state.counters["ratio_plain"] = plainMedian;
    std::fprintf(stderr, "извлечь_ндс / the bare call: %.2f; / plain arithmetic: %.2f\n", median, plainMedian);
    BenchTarget(QStringLiteral("извлечь_ндс / plain arithmetic"), plainMedian, 3);
}
BENCHMARK(BM_TaxFunctions)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
