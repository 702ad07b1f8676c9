// Merging analytic records: AddSum of 100,000 records over 5,000 distinct code sets against a
// plain std::unordered_map insert-or-add of the same keys, in the same run. Target: AddSum
// costs at most twice the plain map. The two sides must give the same number of entries and
// the same total; a differing result fails the run.

#include "accounting/anal_types.h"
#include "bench_checks.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRecords = 100000;
constexpr int kDistinct = 5000;

using Key = std::array<QString, AnlTypes::kAnalLevels>;

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        size_t h = 0;
        for (const QString& s : k) h = h * 1000003u ^ size_t(qHash(s));
        return h;
    }
};

const std::vector<AnlTypes::TAnRec>& Records()
{
    static const std::vector<AnlTypes::TAnRec> records = [] {
        std::vector<AnlTypes::TAnRec> v(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            const int set = int((quint64(i) * 2654435761u) % kDistinct);
            v[size_t(i)].Item(1) = QStringLiteral("%1").arg(set % 97, 12);
            v[size_t(i)].Item(2) = QStringLiteral("D%1").arg(set / 97);
            v[size_t(i)].Item(3) = QStringLiteral("0");
            v[size_t(i)].ObDb = Currency::FromScaled(100 + i % 13);
        }
        return v;
    }();
    return records;
}

void BM_AddSum(benchmark::State& state)
{
    const auto& records = Records();
    for (auto _ : state) {
        AnlTypes::TAnRecs list;
        for (const AnlTypes::TAnRec& r : records) list.AddSum(r);
        qint64 total = 0;
        for (int i = 0; i < list.Count(); ++i) total += list.Items(i)->ObDb.Scaled;
        BenchResult("entries", list.Count());
        BenchResult("total", double(total));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_AddSum)->Unit(benchmark::kMillisecond);

void BM_PlainMap(benchmark::State& state)
{
    const auto& records = Records();
    for (auto _ : state) {
        std::unordered_map<Key, qint64, KeyHash> map;
        for (const AnlTypes::TAnRec& r : records) map[r.Codes] += r.ObDb.Scaled;
        qint64 total = 0;
        for (const auto& [k, v] : map) total += v;
        BenchResult("entries", double(map.size()));
        BenchResult("total", double(total));
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainMap)->Unit(benchmark::kMillisecond);

// Both sides timed alternately by hand, the median of each taken.
void CompareByHand()
{
    std::vector<double> a, b;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer t;
        t.start();
        {
            AnlTypes::TAnRecs list;
            for (const AnlTypes::TAnRec& r : Records()) list.AddSum(r);
        }
        a.push_back(t.nsecsElapsed() / 1e9);
        t.restart();
        {
            std::unordered_map<Key, qint64, KeyHash> map;
            for (const AnlTypes::TAnRec& r : Records()) map[r.Codes] += r.ObDb.Scaled;
        }
        b.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ratio = a[a.size() / 2] / b[b.size() / 2];
    std::printf("AddSum / plain map: %.2f (target at most 2)\n", ratio);
    BenchTarget(QStringLiteral("AddSum / plain map"), ratio, 2);
}

}  // namespace

BENCH_MAIN_THEN(CompareByHand)
