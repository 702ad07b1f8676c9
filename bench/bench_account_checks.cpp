// The check of one side of 100,000 typed postings (CheckProvAccounts: the account in the
// chart's shared look-up table, the pair counted in KOR_CH) against the plain work it needs: a
// hash look-up of the chart and a prepared SELECT COUNT of the pair. The aim is 2 times the
// plain work.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/account_checks.h"
#include "common/config_params.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/tbl_man.h"

#include <QSet>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times two ways of deciding whether posting pairs are acceptable, over the same data. A static
// Fixture, built on the first call of F(), fills the chart and the table of allowed pairs, sets
// the parameter source and lays out parallel lists of debits and credits. Each benchmark calls F()
// ahead of its timed loop, so the set-up is not measured, and then walks the lists by index. The
// data is laid out so that each pair is allowed; a count other than kPairs fails the run.
constexpr int kAccounts = 300;
constexpr int kPairs = 100000;

// Answers each parameter request with 1, giving one text per requested definition, so the checks
// run under a fixed setting whatever they ask for.
class LevelOne final : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return 1; }
    std::optional<QStringList> ReadTexts(const std::vector<TParamDef>& defs) override
    {
        QStringList texts;
        for (size_t i = 0; i < defs.size(); ++i) texts << QStringLiteral("1");
        return texts;
    }
};

// The numbers run from 10 to 309 and wrap: i = 299 gives 309 and i = 300 gives 10 again.
QString Account(int i) { return QString::number(10 + i % kAccounts); }

struct Fixture : BenchDatabase {
    LevelOne level;
    std::vector<QString> debits, credits;
    Fixture()
    {
        SetConfigParamSource(&level);
        db.Execute(QStringLiteral("CREATE TABLE PLAN_CH (CH VARCHAR(8) NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        db.Execute(QStringLiteral("CREATE TABLE KOR_CH (ID INTEGER NOT NULL PRIMARY KEY, V_DBT VARCHAR(8), "
                                  "C_KRT VARCHAR(8), COMMENT VARCHAR(40))"));
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO PLAN_CH VALUES (?, ?)"));
        for (int i = 0; i < kAccounts; ++i) {
            q.bindValue(0, Account(i));
            q.bindValue(1, QStringLiteral("Счет %1").arg(i));
            q.exec();
        }
        // Each account corresponds with the next ten.
        QSqlQuery k(db.Handle());
        k.prepare(QStringLiteral("INSERT INTO KOR_CH VALUES (?, ?, ?, 'Проводка')"));
        int id = 0;
        for (int i = 0; i < kAccounts; ++i)
            for (int j = 1; j <= 10; ++j) {
                k.bindValue(0, ++id);
                k.bindValue(1, Account(i));
                // The credit wraps like the debit, so the last account, 309, is paired with 10 to
                // 19.
                k.bindValue(2, Account(i + j));
                k.exec();
            }
        db.Commit();
        // The index is made after the 3,000 rows are in, so the inserts do not have to maintain
        // it.
        db.Execute(QStringLiteral("CREATE INDEX KOR_CH_DC ON KOR_CH (V_DBT, C_KRT)"));
        UseBenchDictionary(dir.path());
        DescribeBenchTable(QStringLiteral("PLAN_CH"), {{"CH", 1, 8, 0}, {"NAME", 1, 40, 0}});
        DescribeBenchTable(QStringLiteral("KOR_CH"),
                           {{"ID", 0, 0, 11}, {"V_DBT", 1, 8, 0}, {"C_KRT", 1, 8, 0}, {"COMMENT", 1, 40, 0}});
        for (int i = 0; i < kPairs; ++i) {
            debits.push_back(Account(i * 7));
            // The credit lies 1 to 10 places after the debit, which is the range loaded into
            // KOR_CH. For i = 13 the debit is Account(91) = 101 and the credit is Account(95) =
            // 105, the pair stored with j = 4.
            credits.push_back(Account(i * 7 + 1 + i % 10));
        }
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_CheckProvAccounts(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        int accepted = 0;
        // The debit is passed twice: as the account to check and as the debit half of the pair.
        for (int i = 0; i < kPairs; ++i) accepted += CheckProvAccounts(f.debits[size_t(i)], f.debits[size_t(i)], f.credits[size_t(i)]);
        if (accepted != kPairs) FailBenchmark(state, "a pair was refused");
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_HashAndPreparedCount(benchmark::State& state)
{
    Fixture& f = F();
    QSet<QString> chart;
    {
        TQuery all;
        all.DatabaseName = QStringLiteral("BENCH");
        all.SQL << QStringLiteral("SELECT CH FROM PLAN_CH");
        all.Open();
        for (all.First(); !all.Eof(); all.Next()) chart.insert(all.Fields()[0].AsString());
    }
    TQuery q;
    q.DatabaseName = QStringLiteral("BENCH");
    q.SQL << QStringLiteral("SELECT COUNT(V_DBT) FROM KOR_CH WHERE V_DBT=:D AND C_KRT=:C");
    // Prepared once, outside the timed loop, so each pair costs only the binding, the run and the
    // fetch.
    q.Prepare();
    for (auto _ : state) {
        int accepted = 0;
        for (int i = 0; i < kPairs; ++i) {
            // An account missing from the chart is skipped uncounted, which leaves accepted short
            // and fails the run below.
            if (!chart.contains(f.debits[size_t(i)])) continue;
            q.ParamByName(QStringLiteral("D")).SetAsString(f.debits[size_t(i)]);
            q.ParamByName(QStringLiteral("C")).SetAsString(f.credits[size_t(i)]);
            q.Open();
            accepted += q.Fields()[0].AsInteger() != 0;
            q.Close();
        }
        if (accepted != kPairs) FailBenchmark(state, "a pair was refused");
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

}  // namespace

BENCHMARK(BM_CheckProvAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashAndPreparedCount)->Unit(benchmark::kMillisecond);

BENCH_MAIN()
