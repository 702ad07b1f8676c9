// The in-use check of an account (FindAccountUse) over 1,000,000 G_X and 1,000,000 ARX_G_X
// rows against one indexed EXISTS on V_DBT. The aim is 3 times the plain look-up.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/plan_ch.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/query.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// Compares the search for any use of an account with a single indexed query, mostly for accounts
// that do not occur. The Fixture fills two journal tables of the same shape, differing in the name
// of the key column, and indexes both account columns. It is built once, by the first F() call,
// before any timing starts. Both benchmarks ask for the same free accounts, and a wrong answer
// fails the run.
constexpr int kRows = 1000000;
constexpr int kChecks = 200;

// Yields 10 to 89 only, so the "99/0" to "99/199" asked for below can never match a row, while
// "11" is the debit of every 80th row.
QString Account(int i) { return QString::number(10 + i % 80); }

struct Fixture : BenchDatabase {
    Fixture()
    {
        for (const char* table : {"G_X", "ARX_G_X"}) {
            const QString t = QLatin1String(table);
            const QString id = t == u"G_X" ? QStringLiteral("NOM_PROV") : QStringLiteral("ARX_PROV");
            db.Execute(QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (") + id +
                       QStringLiteral(" INTEGER NOT NULL PRIMARY KEY, V_DBT VARCHAR(8), C_KRT VARCHAR(8))"));
            db.StartTransaction();
            QSqlQuery q(db.Handle());
            q.prepare(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" VALUES (?, ?, ?)"));
            for (int i = 0; i < kRows; ++i) {
                q.bindValue(0, i + 1);
                q.bindValue(1, Account(i));
                q.bindValue(2, Account(i + 7));
                q.exec();
            }
            db.Commit();
            // Both indexes are built once the million rows are committed, which is cheaper than
            // updating them on each insert.
            db.Execute(QStringLiteral("CREATE INDEX ") + t + QStringLiteral("_D ON ") + t + QStringLiteral(" (V_DBT)"));
            db.Execute(QStringLiteral("CREATE INDEX ") + t + QStringLiteral("_C ON ") + t + QStringLiteral(" (C_KRT)"));
        }
        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("G_X"), {{"NOM_PROV", 0, 0, 11}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0}});
        DescribeBenchTable(QStringLiteral("ARX_G_X"), {{"ARX_PROV", 0, 0, 11}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0}});
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// A free account (every place looked at) and an account of the journal.
void BM_FindAccountUse(benchmark::State& state)
{
    F();
    for (auto _ : state) {
        for (int i = 0; i < kChecks; ++i) {
            // An empty text is the answer for a free account; otherwise the text names where the
            // account is used.
            if (!FindAccountUse(QStringLiteral("99/") + QString::number(i), false, false).isEmpty())
                FailBenchmark(state, "a free account was found in use");
        }
        // One look-up of a used account per pass, so that a search which finds nothing anywhere
        // cannot pass for a fast one.
        if (FindAccountUse(QStringLiteral("11"), false, false) != QStringLiteral("ЖХО"))
            FailBenchmark(state, "an account of the journal was found free");
    }
    state.SetItemsProcessed(state.iterations() * kChecks);
}

void BM_OneIndexedExists(benchmark::State& state)
{
    F();
    TQuery q;
    q.DatabaseName = QStringLiteral("BENCH");
    q.SQL << QStringLiteral("SELECT 1 FROM G_X WHERE V_DBT=:ch");
    for (auto _ : state) {
        for (int i = 0; i < kChecks; ++i) {
            q.ParamByName(QStringLiteral("ch")).SetAsString(QStringLiteral("99/") + QString::number(i));
            q.Open();
            // A free account yields no row, so the query is at its end as soon as it is opened.
            if (!q.Eof()) FailBenchmark(state, "a free account was found");
            q.Close();
        }
    }
    state.SetItemsProcessed(state.iterations() * kChecks);
}

}  // namespace

BENCHMARK(BM_FindAccountUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneIndexedExists)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
