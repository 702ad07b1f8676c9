// Opening a described table of 1,000,000 rows by its alias and reading its first 50 rows, and
// walking all of them, against a plain query on the same SQLite table; the extended table
// should stay within 1.5 times of the query, and the first rows must not wait for the rest.

#include "bench_checks.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench_database.h"
#include "bench_dictionary.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000000;

struct Fixture : BenchDatabase {
    Fixture()
    {
        db.Execute(QStringLiteral(
            "CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(40), SUMMA NUMERIC(15,2), D DATE)"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO BIG VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            q.bindValue(2, i * 1.25);
            q.bindValue(3, QStringLiteral("2024-01-31"));
            q.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("BIG");
        info.Database = QStringLiteral("BENCH");
        auto add = [&](const char* name, int kind, int length, int decimals, int subtype) {
            TTblField* f = info.Fields.Add();
            f->Alias = f->FieldName = QString::fromLatin1(name);
            f->Kind = quint8(kind);
            f->Length = length;
            f->Decimals = decimals;
            f->SubType = quint8(subtype);
        };
        add("ID", 0, 0, 0, 11);
        add("NAIM", 1, 40, 0, 0);
        add("SUMMA", 0, 15, 2, 0);
        add("D", 2, 0, 0, 0);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("BIG_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        GetTblMan()->SaveTblInfo(info, false);
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// Reads `rows` rows (all when negative) through the data set's fields; each side must read
// the same rows.
void Walk(TDataSet& ds, int rows)
{
    TField& id = ds.FieldByName(QStringLiteral("ID"));
    TField& naim = ds.FieldByName(QStringLiteral("NAIM"));
    TField& summa = ds.FieldByName(QStringLiteral("SUMMA"));
    double sum = 0;
    qint64 letters = 0;
    int n = 0;
    for (; !ds.Eof() && n != rows; ds.Next(), ++n) {
        sum += id.AsInteger() + summa.AsFloat();
        letters += naim.AsString().size();
    }
    benchmark::DoNotOptimize(sum);
    const std::string key = rows < 0 ? "all rows" : "first rows";
    BenchResult((key + " read").c_str(), n);
    BenchResult((key + ", their sum").c_str(), sum);
    BenchResult((key + ", their names").c_str(), double(letters));
}

void RunXTable(benchmark::State& state, int rows)
{
    F();
    for (auto _ : state) {
        TXTable t;
        t.SetTblAlias(QStringLiteral("BIG"));
        t.Open();
        Walk(t, rows);
    }
}

void RunQuery(benchmark::State& state, int rows)
{
    F();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL << QStringLiteral("SELECT * FROM BIG ORDER BY ID");
        q.Open();
        Walk(q, rows);
    }
}

void BM_XTableFirst50(benchmark::State& state) { RunXTable(state, 50); }
void BM_XTableReopenFirst50(benchmark::State& state)
{
    F();
    TXTable t;
    t.SetTblAlias(QStringLiteral("BIG"));
    for (auto _ : state) {
        t.Open();
        Walk(t, 50);
        t.Close();
    }
}
BENCHMARK(BM_XTableReopenFirst50)->Unit(benchmark::kMillisecond);
void BM_QueryFirst50(benchmark::State& state) { RunQuery(state, 50); }
// The data-access layer's own table, which reads the catalogue at each opening as the
// extended table does: what the description costs on top of it.
void BM_TableFirst50(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = QStringLiteral("BIG");
        t.Open();
        Walk(t, 50);
    }
}
void BM_XTableAllRows(benchmark::State& state) { RunXTable(state, -1); }
void BM_QueryAllRows(benchmark::State& state) { RunQuery(state, -1); }

}  // namespace

BENCHMARK(BM_XTableFirst50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFirst50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFirst50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XTableAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCH_MAIN()
