// A formula column over a described table of 1,000,000 rows, walked through the extended
// table, against the same walk computing the expression in C++ over the field values; the
// formula column should cost at most 1.5 times the C++ walk.

#include "bench_checks.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

// Fills one table and keeps two descriptions of it, one plain and one with the calculated column F
// added, then sums the same expression over all rows through each. Both benchmarks share the
// fixture, which is built on the first call of F(). Each iteration opens its own table, so opening
// counts in both times.
constexpr int kRows = 1000000;

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral("CREATE TABLE AB (ID INTEGER NOT NULL PRIMARY KEY, A DOUBLE, B DOUBLE)"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO AB VALUES (?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i * 0.5);
            // With A = i * 0.5 and B = 1000 - i the formula gives 250 + 0.75 * i: row 4 has A = 2
            // and B = 996, so 4 + 249 = 253. The terms are multiples of 0.25, so the doubles add
            // without rounding and a full walk comes to 375249625000 on either side.
            q.bindValue(2, 1000.0 - i);
            q.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        info.Alias = info.PhysicalName = QStringLiteral("AB");
        info.Database = QStringLiteral("BENCH");
        for (const char* name : {"ID", "A", "B"}) {
            TTblField* f = info.Fields.Add();
            f->Alias = f->FieldName = QString::fromLatin1(name);
            f->Kind = 0;
        }
        GetTblMan()->SaveTblInfo(info, false);
        // Copied once ID, A and B are in place, so F comes fourth and info stays without it.
        withFormula.Assign(info);
        TTblField* f = withFormula.Fields.Add();
        f->Alias = f->FieldName = QStringLiteral("F");
        f->Kind = 0;
        f->ColumnKind = 1;
        // AB has no column F in the database; the value has to come from Formula.
        f->Physical = false;
        f->Formula = QStringLiteral("A * 2 + B / 4");
    }
    TTblInfo info;
    TTblInfo withFormula;
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_FormulaColumnAllRows(benchmark::State& state)
{
    // Builds the fixture before the timed loop starts.
    F();
    for (auto _ : state) {
        TXTable t;
        t.SetTblInfo(F().withFormula);
        t.Open();
        TField& f = t.FieldByName(QStringLiteral("F"));
        double sum = 0;
        for (; !t.Eof(); t.Next()) sum += f.AsFloat();
        benchmark::DoNotOptimize(sum);
        BenchResult("sum of the formula", sum);
    }
}

void BM_CppOverFieldsAllRows(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TXTable t;
        t.SetTblInfo(F().info);
        t.Open();
        TField& a = t.FieldByName(QStringLiteral("A"));
        TField& b = t.FieldByName(QStringLiteral("B"));
        double sum = 0;
        for (; !t.Eof(); t.Next()) sum += a.AsFloat() * 2 + b.AsFloat() / 4;
        benchmark::DoNotOptimize(sum);
        BenchResult("sum of the formula", sum);
    }
}

}  // namespace

BENCHMARK(BM_FormulaColumnAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CppOverFieldsAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCH_MAIN()
