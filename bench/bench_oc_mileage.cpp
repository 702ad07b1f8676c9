// Filling the mileage table for 10,000 and 100,000 cards on SQLite through FillMileageTable
// (an updatable query per card, the vehicle row copied, one transaction per card) against
// plain prepared INSERTs of the same rows, one transaction per card, the rows read before the
// first commit as the fill reads its blocks; the fill should stay within 3 times of them. Both sides are checked to have written a row for every card; the
// ratios are printed at the end.

#include "fixedassets/oc_mileage.h"
#include "fixedassets/oc_period.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include <QSqlQuery>
#include <QStringList>

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"

#include <array>
#include <cstdio>
#include <vector>
#include <map>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;

std::map<int, std::map<bool, double>>& Seconds()
{
    static std::map<int, std::map<bool, double>> s;
    return s;
}

// The cards of the small run are department "A", the rest "B": a fill of "A" alone takes the
// small run's cards.
struct Fixture : BenchDatabase {
    Fixture()
    {
        UseBenchDictionary(dir.path());
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (COD INTEGER NOT NULL PRIMARY KEY, INW VARCHAR(20), OTDEL VARCHAR(10), "
                                  "PROB INTEGER, DPRIH DATE, OPER_SPIS INTEGER, DSPIS DATE, MARKA VARCHAR(20), "
                                  "CH_ZT VARCHAR(20), PROD_NAME VARCHAR(40))"));
        db.Execute(QStringLiteral("CREATE TABLE OC_PROB (ID INTEGER NOT NULL PRIMARY KEY, PERIOD VARCHAR(6), COD INTEGER, "
                                  "OTDEL VARCHAR(10), OB_PROB NUMERIC(15,2), SD_PROB NUMERIC(15,2), AV_TON NUMERIC(15,2), "
                                  "HZ_PROB NUMERIC(15,2), MARKA VARCHAR(20), CH_ZT VARCHAR(20))"));
        db.Execute(QStringLiteral("CREATE INDEX OC_PROB_X ON OC_PROB (PERIOD, COD)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_PS (COD INTEGER, SUBCOD INTEGER, MARKA VARCHAR(20))"));
        db.Execute(QStringLiteral("CREATE INDEX OC_PS_X ON OC_PS (COD)"));
        db.Execute(QStringLiteral("CREATE TABLE OTDEL (COD VARCHAR(10), SUBCOD VARCHAR(10), NAIM VARCHAR(40))"));
        db.Execute(QStringLiteral("INSERT INTO OTDEL VALUES ('A', NULL, 'A')"));
        db.Execute(QStringLiteral("INSERT INTO OTDEL VALUES ('B', NULL, 'B')"));
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO OC_NOM SELECT X, 'И-' || X, CASE WHEN X <= %2 THEN 'A' ELSE 'B' END, 1, "
                                  "'2003-01-01', 0, NULL, 'M', 'CH', 'Автомобиль ' || X FROM C")
                       .arg(kLarge)
                       .arg(kSmall));
        // Every tenth card has a vehicle row.
        db.Execute(QStringLiteral("INSERT INTO OC_PS SELECT COD, 1, 'PS' FROM OC_NOM WHERE COD % 10 = 0"));

        auto describe = [](const char* table, const QStringList& numbers, const QStringList& texts, const QStringList& dates) {
            TTblInfo info;
            info.Alias = info.PhysicalName = QString::fromLatin1(table);
            info.Database = QStringLiteral("BENCH");
            for (const QString& f : numbers) AddBenchField(info, f.toLatin1().constData(), 0);
            for (const QString& f : texts) AddBenchField(info, f.toLatin1().constData(), 1, 20);
            for (const QString& f : dates) AddBenchField(info, f.toLatin1().constData(), 2);
            GetTblMan()->SaveTblInfo(info, false);
        };
        describe("OC_NOM", {"COD", "PROB", "OPER_SPIS"}, {"INW", "OTDEL", "MARKA", "CH_ZT", "PROD_NAME"}, {"DPRIH", "DSPIS"});
        describe("OC_PROB", {"ID", "COD", "OB_PROB", "SD_PROB", "AV_TON", "HZ_PROB"}, {"PERIOD", "OTDEL", "MARKA", "CH_ZT"}, {});
        describe("OC_PS", {"COD", "SUBCOD"}, {"MARKA"}, {});
        describe("OTDEL", {}, {"COD", "SUBCOD", "NAIM"}, {});
        SetOCPeriod(&period);
        period.CurPeriod = QStringLiteral("200401");
    }
    int Rows()
    {
        QSqlQuery q(db.Handle());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM OC_PROB WHERE PERIOD = '200401'"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    void Clear() { db.Execute(QStringLiteral("DELETE FROM OC_PROB")); }

    TOCPeriod period;
};

Fixture& F() { return BenchFixture<Fixture>(); }

void BM_FillMileageTable(benchmark::State& state)
{
    Fixture& f = F();
    const int cards = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Clear();
        state.ResumeTiming();
        seconds += BenchSeconds([&] {
            const TOCMileageFillResult r = FillMileageTable(mmFill, cards == kSmall ? QStringLiteral("A") : QString(), false, false);
            BenchCheck(r.Done && r.Failures.isEmpty(), QStringLiteral("the fill did not complete"));
        });
    }
    BenchCheck(f.Rows() == cards, QStringLiteral("the fill wrote %1 rows for %2 cards").arg(f.Rows()).arg(cards));
    Seconds()[cards][true] = seconds / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * cards);
}

// The same rows as plain statements: one INSERT per card with its fields, in a transaction
// of its own.
void BM_PlainInserts(benchmark::State& state)
{
    Fixture& f = F();
    const int cards = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Clear();
        state.ResumeTiming();
        seconds += BenchSeconds([&] {
            QSqlDatabase& h = f.db.Handle();
            QSqlQuery read(h), insert(h);
            read.setForwardOnly(true);
            read.exec(QStringLiteral("SELECT N.COD, N.OTDEL, COALESCE(P.MARKA, N.MARKA), N.CH_ZT FROM OC_NOM N "
                                     "LEFT JOIN OC_PS P ON P.COD = N.COD WHERE N.COD <= %1 ORDER BY N.COD")
                          .arg(cards));
            // The rows are read whole before the first commit, as the fill reads its blocks: a
            // statement left in its rows would hold its snapshot across the commits and keep
            // SQLite from ever writing the log back into the database while it runs.
            std::vector<std::array<QVariant, 4>> rows;
            while (read.next()) rows.push_back({read.value(0), read.value(1), read.value(2), read.value(3)});
            read.finish();
            insert.prepare(QStringLiteral("INSERT INTO OC_PROB (ID, PERIOD, COD, OTDEL, MARKA, CH_ZT) "
                                          "VALUES (?, '200401', ?, ?, ?, ?)"));
            int id = 0;
            for (const auto& row : rows) {
                h.transaction();
                insert.bindValue(0, ++id);
                for (int i = 0; i < 4; ++i) insert.bindValue(i + 1, row[size_t(i)]);
                insert.exec();
                h.commit();
            }
        });
    }
    BenchCheck(f.Rows() == cards, QStringLiteral("the plain side wrote %1 rows for %2 cards").arg(f.Rows()).arg(cards));
    Seconds()[cards][false] = seconds / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * cards);
}

void PrintRatios()
{
    for (const auto& [cards, sides] : Seconds()) {
        if (!sides.count(true) || !sides.count(false) || sides.at(false) <= 0) continue;
        std::printf("mileage fill of %d cards: %.2f times the plain inserts\n", cards, sides.at(true) / sides.at(false));
        BenchFigure(QStringLiteral("mileage fill of %1 cards / plain inserts").arg(cards), sides.at(true) / sides.at(false));
    }
}

}  // namespace

BENCHMARK(BM_PlainInserts)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FillMileageTable)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN_THEN(PrintRatios)
