// Reading and inserting 100,000 rows through the data-access layer and through plain Qt SQL
// on the same SQLite database; the layer should stay within 1.5 times of Qt.

#include "bench_checks.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench_database.h"

#include <benchmark/benchmark.h>

namespace {

// Times reading and inserting the same rows through plain Qt SQL and through TTable, all on one
// database opened on first use. The readers share table R, filled before their loops start; the
// inserters share W, made anew in each iteration while the clock is paused. Each benchmark reports
// a number computed from the rows it handled, so that the sides can be seen to have done equal
// work. The ratio between them is not computed here.
constexpr int kRows = 100000;

// Takes the default alias BENCH, the name the TTable benchmarks open their tables by.
struct Fixture : BenchDatabase {
    void Recreate(const QString& table)
    {
        // The library may call a benchmark several times to settle its iteration count, so the
        // table may be there already.
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        db.Execute(QStringLiteral("CREATE TABLE %1 (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(40), SUMMA NUMERIC(15,2), "
                                  "D DATE)").arg(table));
    }
    void Fill(const QString& table)
    {
        Recreate(table);
        // One transaction for all rows; otherwise SQLite would commit each insert by itself.
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(table));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            q.bindValue(2, i * 1.25);
            q.bindValue(3, QStringLiteral("2024-01-31"));
            q.exec();
        }
        db.Commit();
    }
};

Fixture& F()
{
    // First called inside a benchmark, hence after main has made the application object that Qt's
    // SQL drivers rely on.
    static Fixture f;
    return f;
}

double ReadPlain(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM R ORDER BY ID"));
    double sum = 0;
    while (q.next()) {
        // Row i adds i + 1.25 * i, so a full read gives 2.25 * 4999950000 = 11249887500. Quarters
        // are exact in a double, so the order of reading cannot change the sum.
        sum += q.value(0).toInt() + q.value(2).toDouble();
        // The name does not enter the sum, but its conversion to a string is part of the cost and
        // must not be optimized away.
        benchmark::DoNotOptimize(q.value(1).toString());
    }
    benchmark::DoNotOptimize(sum);
    return sum;
}

// The rows of W and the sum of their IDs, as both sides of the insert leave them.
double WrittenRows()
{
    QSqlQuery q(F().db.Handle());
    // 100000 rows numbered from 0 give 100004999950000, which a double holds exactly. An empty
    // table makes the sum NULL, read as 0; -1 means the query gave no row.
    q.exec(QStringLiteral("SELECT COUNT(*) * 1000000000.0 + SUM(ID) FROM W"));
    return q.next() ? q.value(0).toDouble() : -1;
}

void BM_ReadQt(benchmark::State& state)
{
    F().Fill(QStringLiteral("R"));
    for (auto _ : state) BenchResult("rows read", ReadPlain(F().db.Handle()));
}

// Plain Qt on a reading connection of its own, as the layer's cursors read outside a
// transaction.
void BM_ReadQtReader(benchmark::State& state)
{
    F().Fill(QStringLiteral("R"));
    // Fill has committed by now, so the second connection sees the rows.
    for (auto _ : state) BenchResult("rows read", ReadPlain(*F().db.CursorConnection()));
}

void BM_ReadLayer(benchmark::State& state)
{
    F().Fill(QStringLiteral("R"));
    for (auto _ : state) {
        // Made anew in each iteration, so opening the table and finding its fields are timed, as
        // running the query is on the plain side.
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = QStringLiteral("R");
        t.Open();
        // Looked up once; the references give the values of whichever row the table stands on,
        // which spares a search by name per row.
        TField& id = t.FieldByName(QStringLiteral("ID"));
        TField& name = t.FieldByName(QStringLiteral("NAME"));
        TField& summa = t.FieldByName(QStringLiteral("SUMMA"));
        double sum = 0;
        for (; !t.Eof(); t.Next()) {
            sum += id.AsInteger() + summa.AsFloat();
            benchmark::DoNotOptimize(name.AsString());
        }
        benchmark::DoNotOptimize(sum);
        BenchResult("rows read", sum);
    }
}

void BM_InsertQt(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        F().Recreate(QStringLiteral("W"));
        state.ResumeTiming();
        F().db.StartTransaction();
        QSqlQuery q(F().db.Handle());
        q.prepare(QStringLiteral("INSERT INTO W (ID, NAME, SUMMA, D) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            q.bindValue(2, i * 1.25);
            // Formatted for every row, to set against the date the layer is given for every row.
            q.bindValue(3, QDate(2024, 1, 31).toString(u"yyyy-MM-dd"));
            if (!q.exec()) FailBenchmark(state, "a plain insert failed");
        }
        F().db.Commit();
    }
    BenchResult("rows written", WrittenRows());
}

void BM_InsertLayer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        F().Recreate(QStringLiteral("W"));
        // Opened only after W is made anew, and gone at the end of the iteration, before the next
        // one drops the table. Opening and field lookup fall in the paused part.
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = QStringLiteral("W");
        t.Open();
        TField& id = t.FieldByName(QStringLiteral("ID"));
        TField& name = t.FieldByName(QStringLiteral("NAME"));
        TField& summa = t.FieldByName(QStringLiteral("SUMMA"));
        TField& d = t.FieldByName(QStringLiteral("D"));
        state.ResumeTiming();
        F().db.StartTransaction();
        for (int i = 0; i < kRows; ++i) {
            t.Append();
            id.SetAsInteger(i);
            name.SetAsString(QStringLiteral("Основное средство %1").arg(i));
            summa.SetAsFloat(i * 1.25);
            d.SetAsDate(QDate(2024, 1, 31));
            t.Post();
        }
        F().db.Commit();
    }
    // Counts what the last iteration left, since each one starts with an empty W.
    BenchResult("rows written", WrittenRows());
}

}  // namespace

BENCHMARK(BM_ReadQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadQtReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertLayer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    UseBenchPrompts();
    // Has to exist before the first benchmark opens the database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchExit();
}
