// Drawing 10,000 identifiers one by one from the new-identifier service on SQLite (the
// table's maximum checked, the counter on its own connection and file), against a plain
// counter: UPDATE and SELECT in one transaction on a connection of its own. The service
// should stay within 3 times of the plain counter.

#include "bench_checks.h"
#include "commondb/commondb_seams.h"
#include "commondb/id_service.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

#include "bench_database.h"
#include "bench_dictionary.h"

#include <QDir>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// Times two ways of drawing the same count of identifiers, over one fixture that is built on first
// use and kept until the program ends. The fixture describes and creates an empty CARDS table,
// prepares the counter file for the service, hands the service its main database, and sets up a
// separate plain counter. Each benchmark passes its last identifier to BenchResult.
constexpr int kDraws = 10000;

class BenchMain final : public TCommonDbConnections {
public:
    explicit BenchMain(TDatabase* db) : db_(db) {}
    TDatabase* MainDatabase() override { return db_; }

private:
    TDatabase* db_;
};


// Base class members are constructed first, so db already exists when main takes its address. The
// counter file is created and closed here before the seam is set, which leaves ID_SRVC present but
// empty for the first draw.
struct Fixture : BenchDatabase {
    Fixture() : main(&db)
    {
        UseBenchDictionary(dir.path());
        TTblInfo info;
        // The alias, database and field named here must stay the same as the three arguments of
        // GetNewId in BM_GetNewId.
        info.Alias = info.PhysicalName = QStringLiteral("CARDS");
        info.Database = QStringLiteral("BENCH");
        TTblField* id = info.Fields.Add();
        id->Alias = id->FieldName = QStringLiteral("ID");
        GetTblMan()->SaveTblInfo(info, false);
        db.Execute(QStringLiteral("CREATE TABLE CARDS (ID INTEGER PRIMARY KEY)"));
        TDatabase counters;
        counters.DatabaseName = QStringLiteral("IDFILE");
        counters.DriverName = QStringLiteral("STANDARD");
        counters.Params = {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=") + kIdServiceFile,
                           QStringLiteral("CREATE=TRUE")};
        counters.Open();
        counters.Execute(QStringLiteral("CREATE TABLE ID_SRVC (ID INTEGER, TABLENAME VARCHAR(40), ID_VALUE INTEGER)"));
        counters.Close();
        CommonDbConnectionsSeam().Set(&main);

        plain.DatabaseName = QStringLiteral("PLAIN");
        plain.DriverName = QStringLiteral("STANDARD");
        plain.Params = {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=plain.db"),
                        QStringLiteral("CREATE=TRUE")};
        plain.Open();
        plain.Execute(QStringLiteral("CREATE TABLE C (NAME VARCHAR(40), V INTEGER)"));
        // The plain counter only updates, so its row must exist beforehand: without it the SELECT
        // finds nothing and the last value stays 0.
        plain.Execute(QStringLiteral("INSERT INTO C VALUES ('cidCARDS', 0)"));
    }
    BenchMain main;
    TDatabase plain;
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_GetNewId(benchmark::State& state)
{
    // Builds the fixture ahead of the loop, so that its setup is not timed.
    F();
    for (auto _ : state) {
        qint32 last = 0;
        for (int i = 0; i < kDraws; ++i) last = GetNewId(QStringLiteral("CARDS"), QStringLiteral("BENCH"), QStringLiteral("ID"));
        benchmark::DoNotOptimize(last);
        BenchResult("the last identifier drawn", last);
    }
}

void BM_PlainCounter(benchmark::State& state)
{
    TDatabase& db = F().plain;
    for (auto _ : state) {
        qint64 last = 0;
        for (int i = 0; i < kDraws; ++i) {
            db.StartTransaction();
            QSqlQuery q(db.Handle());
            q.prepare(QStringLiteral("UPDATE C SET V = V + 1 WHERE NAME = ?"));
            q.addBindValue(QStringLiteral("cidCARDS"));
            q.exec();
            q.prepare(QStringLiteral("SELECT V FROM C WHERE NAME = ?"));
            q.addBindValue(QStringLiteral("cidCARDS"));
            q.exec();
            if (q.next()) last = q.value(0).toLongLong();
            // Ends the SELECT before the commit, so that no open cursor holds its read on the
            // database past the transaction.
            q.finish();
            db.Commit();
        }
        benchmark::DoNotOptimize(last);
        BenchResult("the last identifier drawn", double(last));
    }
}

// One iteration is a whole batch of 10,000 draws, so a reading of 500 ms means 50 µs a draw.
BENCHMARK(BM_GetNewId)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainCounter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCH_MAIN()
