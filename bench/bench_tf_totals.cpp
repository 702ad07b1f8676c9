// The totals of a table form over 1,000,000 SQLite rows: three sums by the server query
// against a plain SELECT SUM of the same columns (within 1.5 times), and record by record,
// whose resident memory must stay flat (1,000,000 rows within 1.2 times the peak of 100,000).

#include "bench_checks.h"
#include "platform/db/query.h"
#include "tableforms/tf_totals.h"
#include "tables/tbl_man.h"
#include "tables/totals.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

// Builds two SQLite tables with the same columns, describes them in a dictionary and runs three
// benchmarks over them. The benchmarks share one fixture, made when the first of them calls F(),
// so the tables are filled once and must exist before a TXTable is opened on their alias. Describe
// sets up the three totals, which are then computed by the server query or by the record loop. The
// query's results are checked against PlainSums, while the loop is measured only by its peak
// memory.
constexpr int kRows = 1000000;
constexpr int kSmallRows = 100000;

struct Fixture : BenchDatabase {
    Fixture()
    {
        for (const char* name : {"BIG", "SMALL"})
            db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, A NUMERIC(15,2), "
                                      "B NUMERIC(15,2), C NUMERIC(15,2))")
                           .arg(QString::fromLatin1(name)));
        // One transaction holds all the inserts; without it SQLite would commit each of the
        // million rows separately.
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO BIG VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i * 1.25);
            q.bindValue(2, (i % 100) * 0.5);
            q.bindValue(3, -i * 0.25);
            q.exec();
        }
        // Runs inside the same transaction, so it sees the rows not yet committed. IDs start at 0,
        // so ID < 100000 copies exactly 100,000 rows.
        q.exec(QStringLiteral("INSERT INTO SMALL SELECT * FROM BIG WHERE ID < %1").arg(kSmallRows));
        db.Commit();
        UseBenchDictionary(dir.path());
        for (const char* name : {"BIG", "SMALL"}) {
            TTblInfo info;
            info.Alias = info.PhysicalName = QString::fromLatin1(name);
            info.Database = QStringLiteral("BENCH");
            for (const char* f : {"ID", "A", "B", "C"}) {
                TTblField* field = info.Fields.Add();
                field->Alias = field->FieldName = QString::fromLatin1(f);
                field->Kind = 0;
                field->Length = 15;
                // The key is described as a whole number, the three amounts with the two decimals
                // of their NUMERIC(15,2) columns.
                field->Decimals = f[0] == 'I' ? 0 : 2;
            }
            TTblIndex* pk = info.Indexes.Add();
            pk->Name = QString::fromLatin1(name) + QStringLiteral("_PK");
            pk->Key = QStringLiteral("ID");
            pk->Primary = pk->Unique = true;
            GetTblMan()->SaveTblInfo(info, false);
        }
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// With formulas set, "A" becomes "A*1": the value stays the same, but the expression is no longer
// a bare field name.
void Describe(TTotals& totals, bool formulas)
{
    for (const char* f : {"A", "B", "C"}) {
        TTotal& t = *totals.Add();
        t.Name = QString::fromLatin1(f);
        t.Expr = formulas ? QString::fromLatin1(f) + QStringLiteral("*1") : QString::fromLatin1(f);
    }
}

double PlainSums(double out[3])
{
    TQuery q;
    q.DatabaseName = QStringLiteral("BENCH");
    q.SQL << QStringLiteral("SELECT SUM(A), SUM(B), SUM(C) FROM BIG");
    q.Open();
    for (int i = 0; i < 3; ++i) out[i] = q.Fields()[i].AsFloat();
    return out[0];
}

// The peak resident memory, in kilobytes, since the last reset.
long PeakKilobytes(bool reset)
{
    // On Linux, writing 5 to clear_refs lowers the recorded peak to the current resident size. If
    // the file cannot be opened, the old peak stays in force.
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    }
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // A line such as "VmHWM:   123456 kB" loses its six-character key and its padding, and the
    // part before the next space gives 123456.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

void BM_TotalsBySqlAgainstPlainSum(benchmark::State& state)
{
    F();
    TXTable table;
    table.SetTblAlias(QStringLiteral("BIG"));
    table.Open();
    TTotals totals;
    Describe(totals, false);
    double plainTime = 0, totalsTime = 0;
    for (auto _ : state) {
        double plain[3];
        QElapsedTimer t;
        t.start();
        PlainSums(plain);
        plainTime += double(t.nsecsElapsed());
        // Restarting here keeps the plain query's time out of the totals' time.
        t.restart();
        if (!CalcTotalsBySQL(totals, table, nullptr)) FailBenchmark(state, "the totals query failed");
        totalsTime += double(t.nsecsElapsed());
        // The tolerance is relative, with a floor of 1e-6 for small sums. B repeats 0 to 49.5
        // every 100 rows, so it sums to 24,750,000 and may differ by less than 24.75.
        for (int i = 0; i < 3; ++i)
            BenchCheck(qAbs(totals.GetItem(i)->Value - plain[i]) < 1e-6 * qMax(1.0, qAbs(plain[i])),
                       QStringLiteral("total %1 differs from the plain sum").arg(i));
    }
    // Both times are summed over the iterations, so this is a ratio of totals, not a mean of
    // ratios.
    const double ratio = totalsTime / plainTime;
    state.counters["ratio"] = ratio;
    std::printf("totals by SQL / plain SELECT SUM: %.2f\n", ratio);
    BenchTarget(QStringLiteral("totals by SQL / plain SELECT SUM"), ratio, 1.5);
}

// Formulas that the server cannot sum: every row is read and evaluated.
void BM_TotalsBySqlRowFormulas(benchmark::State& state)
{
    F();
    TXTable table;
    table.SetTblAlias(QStringLiteral("BIG"));
    table.Open();
    TTotals totals;
    Describe(totals, true);
    for (auto _ : state)
        if (!CalcTotalsBySQL(totals, table, nullptr)) FailBenchmark(state, "the totals query failed");
}

long LoopPeak(const char* alias, benchmark::State& state)
{
    TXTable table;
    table.SetTblAlias(QString::fromLatin1(alias));
    table.Open();
    TTotals totals;
    Describe(totals, false);
    // The reset comes after the table is open, so peaks left by filling the fixture or by an
    // earlier loop do not count. The figure read afterwards is still the whole process's resident
    // size, not just the loop's growth.
    PeakKilobytes(true);
    if (!CalcTotalsByLoop(totals, table, nullptr)) FailBenchmark(state, "the loop failed");
    return PeakKilobytes(false);
}

void BM_TotalsByLoopMemory(benchmark::State& state)
{
    F();
    long small = 0, big = 0;
    for (auto _ : state) {
        small = LoopPeak("SMALL", state);
        big = LoopPeak("BIG", state);
    }
    const double ratio = double(big) / double(small);
    state.counters["peak_kb_100k"] = double(small);
    state.counters["peak_kb_1m"] = double(big);
    std::printf("loop peak memory 1,000,000 / 100,000 rows: %.2f (%ld kB / %ld kB)\n", ratio, big, small);
    BenchTarget(QStringLiteral("totals loop peak memory, 1,000,000 rows / 100,000"), ratio, 1.2);
}

}  // namespace

// Fixed iteration counts stop the library from choosing its own number of repeats.
BENCHMARK(BM_TotalsBySqlAgainstPlainSum)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TotalsBySqlRowFormulas)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TotalsByLoopMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN()
