// The bulk append against plain statements, on SQLite and on embedded Firebird: the rows of
// SRC into DST by TXBatchMove's statement path (Firebird), its record-by-record path, and
// a plain prepared INSERT loop committing every 1,000 rows; and TXTable::BatchMoveFrom into a
// local temporary copy against the same plain loop into a plain table of the copy's file.
// Prints the times and ratios; exits non-zero when a move fails or moves a wrong count.
// Arguments: rows on SQLite (default 1,000,000) and on Firebird (default 100,000).

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_plain_loop.h"
#include "support/test_databases.h"
#include "tables/local_temp_copy.h"
#include "tables/xbatch_move.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <array>
#include <functional>
#include <vector>
#include <memory>

namespace {

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

int Count(const QString& table)
{
    TQuery q;
    q.DatabaseName = "BENCH";
    q.SQL << "SELECT COUNT(*) FROM " + table;
    q.Open();
    return q.Fields()[0].AsInteger();
}

bool Run(TestDriver driver, int rows)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    for (const char* t : {"SRC", "DST"})
        db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA %2)")
                        .arg(t, fb ? "DOUBLE PRECISION" : "REAL"));
    {
        db->StartTransaction();
        QSqlQuery q(db->Handle());
        q.prepare("INSERT INTO SRC (ID, NAIM, SUMMA) VALUES (?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("N%1").arg(i));
            q.bindValue(2, i * 0.5);
            if (!q.exec()) return false;
        }
        db->Commit();
    }
    bool ok = true;
    auto clear = [&] { db->Execute("DELETE FROM DST"); };
    auto check = [&](const char* what, int moved) {
        if (moved != rows || Count("DST") != rows) {
            std::fprintf(stderr, "%s: moved %d of %d, %d in the table\n", what, moved, rows, Count("DST"));
            ok = false;
        }
    };
    const char* name = fb ? "Firebird" : "SQLite";

    db->Execute("INSERT INTO DST (ID, NAIM, SUMMA) SELECT ID, NAIM, SUMMA FROM SRC");
    check("plain INSERT ... SELECT", rows);
    clear();
    auto plainLoopInto = [&](TDatabase& target, const QString& table) {
        if (!PlainInsertLoop(*db, "SRC", target, table)) ok = false;
    };
    const double plainLoop = Seconds([&] { plainLoopInto(*db, "DST"); });
    check("plain prepared loop", rows);
    clear();

    TTable src, dst;
    src.DatabaseName = dst.DatabaseName = "BENCH";
    src.TableName = "SRC";
    dst.TableName = "DST";
    auto move = [&](bool quiet) {
        TXBatchMove m;
        m.Source = &src;
        m.Destination = &dst;
        m.Mappings << "ID=ID" << "NAIM=NAIM" << "SUMMA=SUMMA";
        m.Execute(quiet);
        return m.MovedCount;
    };
    int moved = 0;
    if (fb) {
        // The first plain INSERT above went into a table never written; every later insert finds
        // the record versions the clearing left, which the server collects as it goes. So both
        // sides run into the cleared table, alternating, the order swapped every pair.
        std::vector<double> ratios;
        double statement = 0, plain = 0;
        for (int pair = 0; pair < 3; ++pair) {
            double a = 0, b = 0;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (pair % 2 == 0)) {
                    a = Seconds([&] { moved = move(false); });
                    check("statement path", moved);
                } else {
                    b = Seconds([&] { db->Execute("INSERT INTO DST (ID, NAIM, SUMMA) SELECT ID, NAIM, SUMMA FROM SRC"); });
                    check("plain INSERT ... SELECT", rows);
                }
                clear();
            }
            ratios.push_back(a / b);
            statement += a;
            plain += b;
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%s %d rows: statement path %.3fs, plain INSERT ... SELECT %.3fs (three each), median ratio %.2f "
                    "(limit 1.2)\n",
                    name, rows, statement, plain, ratios[1]);
        BenchTarget(QStringLiteral("%1 batch move, statement path / plain INSERT ... SELECT").arg(QString::fromUtf8(name)),
                    ratios[1], 1.2);
    }
    const double records = Seconds([&] { moved = move(true); });
    check("record path", moved);
    std::printf("%s %d rows: %s path %.3fs, plain prepared loop %.3fs, ratio %.2f (limit 1.5)\n", name, rows,
                fb ? "parameterised" : "record", records, plainLoop, records / plainLoop);
    BenchTarget(QStringLiteral("%1 batch move, %2 path / plain prepared loop").arg(QString::fromUtf8(name), fb ? "parameterised" : "record"),
                records / plainLoop, 1.5);

    // A local temporary copy of SRC's description filled from a query on the server.
    UseBenchDictionary(inst.Path());
    DescribeBenchTable("SRC", {{"ID", 0, 0, 11}, {"NAIM", 1, 20, 0}, {"SUMMA", 0, 0, 2}});
    TXTable copy;
    copy.SetTblAlias("SRC");
    copy.SetUseTempCargo(true);
    copy.Open();
    TQuery read;
    read.DatabaseName = "BENCH";
    read.SQL << "SELECT ID, NAIM, SUMMA FROM SRC";
    const double local = Seconds([&] { moved = copy.BatchMoveFrom(read, batAppend, 0); });
    auto file = copy.FCursor->OpenConnection();
    auto countIn = [&](const QString& table) {
        QSqlQuery q(file->Database().Handle());
        q.exec("SELECT COUNT(*) FROM " + table);
        return q.next() ? q.value(0).toInt() : -1;
    };
    if (moved != rows || countIn("SRC") != rows) {
        std::fprintf(stderr, "local copy: moved %d of %d, %d in the copy\n", moved, rows, countIn("SRC"));
        ok = false;
    }
    file->Database().Execute("CREATE TABLE PLAINDST (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA REAL)");
    const double plainLocal = Seconds([&] { plainLoopInto(file->Database(), "PLAINDST"); });
    if (countIn("PLAINDST") != rows) {
        std::fprintf(stderr, "plain loop into the copy's file: %d of %d\n", countIn("PLAINDST"), rows);
        ok = false;
    }
    std::printf("%s %d rows: BatchMoveFrom into a local copy %.3fs, plain prepared loop into its file %.3fs, "
                "ratio %.2f (limit 1.5)\n",
                name, rows, local, plainLocal, local / plainLocal);
    BenchTarget(QStringLiteral("%1 BatchMoveFrom into a local copy / plain loop").arg(QString::fromUtf8(name)), local / plainLocal, 1.5);
    file.reset();
    copy.Close();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int sqliteRows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int firebirdRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    bool ok = true;
    try {
        ok = Run(TestDriver::Sqlite, sqliteRows) && ok;
        ok = Run(TestDriver::Firebird, firebirdRows) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // A message shown to the user fails the run as a wrong count does.
    return ok ? BenchExit() : 1;
}
