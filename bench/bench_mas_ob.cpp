// The array of common places on its hot paths: finding places by full and by formula name
// among 300 places, and loading and storing a record of 60 fields, each against the plain
// work of the same run (a map look-up, plain field reads and writes). Prints the ratios
// (target: within 2 times) and how the formula-name look-up grows from 30 to 3000 places
// (target: flat beyond noise). A place not found or a value that differs from the plain
// side fails the run.

#include "bench_checks.h"
#include "common/field_access.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "support/memory_data_set.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Both sizes belong to the ratio runs; the look-up by formula name also takes its own sizes
// through the benchmark arguments.
constexpr int kPlaces = 300;
constexpr int kFields = 60;

// For place 15 the two names are G03 and PLACE_0015. With 300 places each of the twelve groups
// holds 25.
QString GroupOf(int i) { return QStringLiteral("G%1").arg(i % 12, 2, 10, QLatin1Char('0')); }
QString NameOf(int i) { return QStringLiteral("PLACE_%1").arg(i, 4, 10, QLatin1Char('0')); }

// An array of n places in twelve groups, each with a formula name; the full and the formula
// names in a shuffled order.
struct Places {
    explicit Places(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* place = new TMesto(TMName(QString(), NameOf(i), QString(), QString(), GroupOf(i), QString(),
                                            QStringLiteral("F%1").arg(i)),
                                     0, 0);
            place->Value = TMValue(double(i));
            array.AddMesto(place);
            full.push_back(place->FullName());
            formula.push_back(place->Names().FullName());
            // Keyed by the name just added, before the shuffle. The map holds the same pointers as
            // the array, which lets PrintRatios check that a look-up returns the very same place.
            plain.emplace(full.back(), place);
        }
        // A fixed shuffle, so each run sees the same order. 7919 is prime and shares no factor
        // with 30, 300 or 3000, so the partner index visits every position; for n = 300, index 1
        // swaps with 119. Both vectors swap the same positions, so full[i] and formula[i] still
        // belong to one place. The product fits an int up to about 271,000 places.
        for (int i = 0; i < n; ++i) {
            std::swap(full[size_t(i)], full[size_t((i * 7919) % n)]);
            std::swap(formula[size_t(i)], formula[size_t((i * 7919) % n)]);
        }
    }
    TMasOb array;
    std::vector<QString> full, formula;
    std::map<QString, TMesto*> plain;
};

// A record of 60 fields: numbers, texts and dates in turn, and a place per field.
struct Record {
    Record()
    {
        struct Def {
            QString name;
            TFieldType type;
            int size;
        };
        // The definitions are collected first because the set takes its row when constructed and
        // its fields afterwards, before Open.
        std::vector<Def> defs;
        std::vector<QVariant> row;
        for (int i = 0; i < kFields; ++i) {
            const QString name = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
            // The first three fields are the number 0, a text ending in 1 and the date 3 January
            // 2024. The day is 1 + i % 28, so it stays between 1 and 28 and is always valid.
            switch (i % 3) {
            case 0: defs.push_back({name, ftFloat, 0}); row.emplace_back(i * 1.5); break;
            case 1: defs.push_back({name, ftString, 20}); row.emplace_back(QStringLiteral("текст %1").arg(i)); break;
            default: defs.push_back({name, ftDate, 0}); row.emplace_back(QDate(2024, 1, 1 + i % 28)); break;
            }
            // The group _FIELDS is the prefix by which PrintRatios finds these places again, as in
            // _FIELDS@F00.
            array.AddMesto(new TMesto(TMName(QString(), name, name, name, QStringLiteral("_FIELDS"), QString(), name), 0, 0));
        }
        set = std::make_unique<MemoryDataSet>(std::vector<std::vector<QVariant>>{row});
        for (const Def& d : defs) set->FieldDefs().Add(d.name, d.type, d.size);
        set->Open();
        // The set stays in edit state, so the store runs can write its fields without entering it
        // on each call.
        set->Edit();
    }
    std::unique_ptr<MemoryDataSet> set;
    TMasOb array;
};

// Nanoseconds per call of `work`, the median of five rounds.
template <class F>
double NsPer(int calls, F&& work)
{
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) work(i);
        const auto end = std::chrono::steady_clock::now();
        rounds.push_back(std::chrono::duration<double, std::nano>(end - start).count() / calls);
    }
    std::sort(rounds.begin(), rounds.end());
    // The middle index belongs to the five rounds above and has to change with their number. One
    // or two slow rounds do not move the result.
    return rounds[2];
}

void BM_FindByFullName(benchmark::State& state)
{
    Places p(kPlaces);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.array.FindMesto(p.full[i]));
        // Wraps round, so all the names are looked up in shuffled order however many iterations
        // the library chooses.
        i = (i + 1) % p.full.size();
    }
}
BENCHMARK(BM_FindByFullName);

void BM_FindByFormulaName(benchmark::State& state)
{
    // The size comes from the arguments registered below: 30, 300 and 3000 places.
    Places p(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.array.FindMesto(p.formula[i]));
        i = (i + 1) % p.formula.size();
    }
}
BENCHMARK(BM_FindByFormulaName)->Arg(30)->Arg(300)->Arg(3000);

void BM_LoadRecord(benchmark::State& state)
{
    Record r;
    for (auto _ : state) r.array.LoadFromDataSet(r.set.get());
}
BENCHMARK(BM_LoadRecord);

void BM_StoreRecord(benchmark::State& state)
{
    Record r;
    // Loaded once before timing, so the places hold the record's values when they are stored back.
    r.array.LoadFromDataSet(r.set.get());
    for (auto _ : state) {
        // First restarts the walk that Next continues until it returns null, so each iteration
        // stores the whole record.
        r.array.First(QString());
        while (TMesto* place = r.array.Next(QString())) r.array.StoreToField(*place);
    }
}
BENCHMARK(BM_StoreRecord);

void PrintRatios()
{
    Places p(kPlaces);
    // Correctness is checked before anything is timed. A full name must give the same place as the
    // map; for a formula name only a hit is required, since the map is keyed by full names.
    for (size_t i = 0; i < p.full.size(); ++i) {
        BenchCheck(p.array.FindMesto(p.full[i]) == p.plain.at(p.full[i]), QStringLiteral("full name ") + p.full[i]);
        BenchCheck(p.array.FindMesto(p.formula[i]) != nullptr, QStringLiteral("formula name ") + p.formula[i]);
    }
    const int n = int(p.full.size());
    // The three timings go round the same 300 places in the same shuffled order, about 667 times,
    // so they differ only in the look-up.
    const double ours = NsPer(200000, [&](int i) { benchmark::DoNotOptimize(p.array.FindMesto(p.full[size_t(i % n)])); });
    const double formula =
        NsPer(200000, [&](int i) { benchmark::DoNotOptimize(p.array.FindMesto(p.formula[size_t(i % n)])); });
    const double plain = NsPer(200000, [&](int i) { benchmark::DoNotOptimize(p.plain.find(p.full[size_t(i % n)])); });

    // The literal sizes here return as the moduli in the timings below; a larger modulus would
    // index past the end of the names.
    Places small(30), large(3000);
    const double f30 = NsPer(200000, [&](int i) { benchmark::DoNotOptimize(small.array.FindMesto(small.formula[size_t(i % 30)])); });
    const double f3000 =
        NsPer(200000, [&](int i) { benchmark::DoNotOptimize(large.array.FindMesto(large.formula[size_t(i % 3000)])); });

    // The same growth of a plain hash look-up, for the noise floor of the machine's caches.
    QHash<QString, TMesto*> hash30, hash3000;
    // Null values are enough, as only the cost of finding a key is measured.
    for (size_t i = 0; i < small.formula.size(); ++i) hash30.insert(small.formula[i], nullptr);
    for (size_t i = 0; i < large.formula.size(); ++i) hash3000.insert(large.formula[i], nullptr);
    const double h30 = NsPer(200000, [&](int i) { benchmark::DoNotOptimize(hash30.constFind(small.formula[size_t(i % 30)])); });
    const double h3000 =
        NsPer(200000, [&](int i) { benchmark::DoNotOptimize(hash3000.constFind(large.formula[size_t(i % 3000)])); });

    Record r;
    TDataSet& ds = *r.set;
    // Filled by the plain load, then written back by the plain store and compared with the places
    // at the end. The plain load therefore has to run before both.
    std::vector<TMValue> plainValues(kFields);
    const double load = NsPer(2000, [&](int) { r.array.LoadFromDataSet(&ds); });
    const double plainLoad = NsPer(2000, [&](int) {
        for (int f = 0; f < kFields; ++f) plainValues[size_t(f)] = TMValue(&ds.Fields()[f]);
    });
    const double store = NsPer(2000, [&](int) {
        r.array.First(QString());
        while (TMesto* place = r.array.Next(QString())) r.array.StoreToField(*place);
    });
    const double plainStore = NsPer(2000, [&](int) {
        for (int f = 0; f < kFields; ++f) SetFieldValue(ds.Fields()[f], plainValues[size_t(f)], true);
    });
    // A missing place fails the check before its value is touched. The comparison comes after all
    // the timings, so it adds nothing to them.
    for (int f = 0; f < kFields; ++f) {
        const TMesto* place = r.array.FindMesto(QStringLiteral("_FIELDS@") + ds.Fields()[f].FieldName());
        BenchCheck(place && MValuesEqual(place->Value, plainValues[size_t(f)]),
                   QStringLiteral("loaded value of ") + ds.Fields()[f].FieldName());
    }

    std::printf("find by full name: %.0f ns, plain map %.0f ns, ratio %.2f\n", ours, plain, ours / plain);
    std::printf("find by formula name: %.0f ns, plain map %.0f ns, ratio %.2f\n", formula, plain, formula / plain);
    // Growth of the array's look-up is read against the growth of the hash, since a larger table
    // also costs the hash more cache misses.
    std::printf("formula name with 3000 places against 30: ratio %.2f (a plain hash: %.2f)\n", f3000 / f30, h3000 / h30);
    std::printf("load 60 fields: %.0f ns, plain reads %.0f ns, ratio %.2f\n", load, plainLoad, load / plainLoad);
    std::printf("store 60 fields: %.0f ns, plain writes %.0f ns, ratio %.2f\n", store, plainStore, store / plainStore);
    std::fflush(stdout);
    // No limit is passed with these figures; the checks above are what can fail the run.
    BenchFigure(QStringLiteral("find by full name / plain map"), ours / plain);
    BenchFigure(QStringLiteral("find by formula name / plain map"), formula / plain);
    BenchFigure(QStringLiteral("formula name find, 3000 places / 30"), f3000 / f30);
    BenchFigure(QStringLiteral("load 60 fields / plain reads"), load / plainLoad);
    BenchFigure(QStringLiteral("store 60 fields / plain writes"), store / plainStore);
}

}  // namespace

BENCH_MAIN_THEN(PrintRatios)
