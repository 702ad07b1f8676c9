// The query builder's table list described against the table dictionary: 5,000 listed tables
// against 5,000 dictionary entries, each looked up by its physical name, against a plain loop
// of hash look-ups over the same names. The lookup once went through the list entry by entry.

#include "bench_checks.h"
#include "bench_dictionary.h"

#include "queries/qb_dictionary.h"
#include "tables/tbl_man.h"

#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <malloc.h>
#include <random>

namespace {

constexpr int kTables = 5000;

struct Fixture {
    QTemporaryDir dir;
    QStringList listed;
    QHash<QString, TTblItem*> plainIndex;
    Fixture()
    {
        UseBenchDictionary(dir.path());
        TTblCollect& items = GetTblMan()->GetItems();
        for (int i = 0; i < kTables; ++i) {
            TTblItem* item = items.Add();
            item->Info.Alias = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
            item->Info.PhysicalName = QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
            item->Info.Caption = QStringLiteral("Таблица номер %1").arg(i);
            plainIndex.insert(item->Info.PhysicalName, item);
        }
        // Every table listed once, in an order of their own; one in ten the dictionary lacks.
        for (int i = 0; i < kTables; ++i)
            listed << (i % 10 == 9 ? QStringLiteral("X%1").arg(i) : QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0')));
        std::shuffle(listed.begin(), listed.end(), std::mt19937(7));
    }
    Qbuilder::TDescribedList List() const
    {
        Qbuilder::TDescribedList list;
        list.reserve(size_t(listed.size()));
        for (const QString& name : listed) list.push_back({name, nullptr});
        return list;
    }
};

// Each listed name's caption from the dictionary, or the builder's own.
int Described(const Qbuilder::TDescribedList& list)
{
    int found = 0;
    for (const Qbuilder::TDescribedItem& item : list)
        if (item.Text.startsWith(QStringLiteral("Таблица номер"))) ++found;
    return found;
}

void BM_DescribeTables(benchmark::State& state)
{
    Fixture& f = BenchFixture<Fixture>();
    Qbuilder::TQBDictionaryHooks hooks(*GetTblMan());
    for (auto _ : state) {
        Qbuilder::TDescribedList list = f.List();
        hooks.DescribeTables(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_DescribeTables)->Unit(benchmark::kMillisecond);

// Seconds of `runs` passes of `pass` over lists made beforehand and freed afterwards, so
// that only the describing (or the look-ups) is timed.
template <class TPass>
double Timed(const Fixture& f, int runs, TPass&& pass)
{
    std::vector<Qbuilder::TDescribedList> lists;
    for (int i = 0; i < runs; ++i) lists.push_back(f.List());
    const auto start = std::chrono::steady_clock::now();
    for (Qbuilder::TDescribedList& list : lists) pass(list);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Ratio()
{
    // The heap kept as a running program keeps it: freed blocks are not handed back to the
    // system between the passes, whose page faults would be timed otherwise.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    Fixture& f = BenchFixture<Fixture>();
    Qbuilder::TQBDictionaryHooks hooks(*GetTblMan());
    Qbuilder::TDescribedList check = f.List();
    hooks.DescribeTables(check);
    BenchSame(Described(check), kTables - kTables / 10, QStringLiteral("tables found in the dictionary"));
    int sink = 0;
    const auto ours = [&](Qbuilder::TDescribedList& list) {
        hooks.DescribeTables(list);
        sink += int(list.size());
    };
    const auto plain = [&](Qbuilder::TDescribedList& list) {
        for (const Qbuilder::TDescribedItem& item : list) sink += f.plainIndex.value(item.Text) ? 1 : 0;
    };
    constexpr int kRuns = 3;
    Timed(f, kRuns, ours);
    Timed(f, kRuns, plain);
    std::vector<double> ratios;
    for (int i = 0; i < 7; ++i) {
        const auto [a, b] = BenchPair(i, [&] { return Timed(f, kRuns, ours); }, [&] { return Timed(f, kRuns, plain); });
        ratios.push_back(b > 0 ? a / b : 0);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("describing 5,000 listed tables %.2f times hash look-ups (%.2f..%.2f)\n", median, ratios.front(),
                ratios.back());
    BenchTarget(QStringLiteral("describing 5,000 listed tables / hash look-ups"), median, 3.0);
    // The entry-by-entry search the lookup replaced, over the same names: shown, not set.
    const double linear = Timed(f, 1, [&](Qbuilder::TDescribedList& list) {
        for (const Qbuilder::TDescribedItem& item : list) sink += Qbuilder::FindTblItem(*GetTblMan(), item.Text) ? 1 : 0;
    });
    const double hashed = Timed(f, 1, plain);
    BenchFigure(QStringLiteral("the entry-by-entry search / hash look-ups"), hashed > 0 ? linear / hashed : 0);
    // The first listing after the dictionary changed makes the index as well: shown, not set.
    GetTblMan()->GetItems().GetItem(0)->Info.Caption += QStringLiteral(" ");
    double first = 0;
    Timed(f, 1, [&](Qbuilder::TDescribedList& list) {
        GetTblMan()->GetItems().Add();  // a changed list: the index is made again
        const auto start = std::chrono::steady_clock::now();
        hooks.DescribeTables(list);
        first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    GetTblMan()->GetItems().Delete(GetTblMan()->GetItems().Count() - 1);
    BenchFigure(QStringLiteral("the first listing after a change, ms"), first * 1e3);
    benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCH_MAIN_THEN(Ratio)
