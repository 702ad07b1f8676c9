// The table data loader against plain statements: the rows of a ten-column table of one
// database loaded by TTblLoad into the described table of another (two SQLite databases, and
// two embedded Firebird ones), against a plain loop that reads the same rows by a SELECT and
// writes them by a prepared INSERT in one transaction. Prints the times and ratios (target 2)
// and exits non-zero when the load fails or any loaded row differs from its source row.
// Arguments: rows (default 100,000).

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "support/test_databases.h"
#include "tables/tbl_load.h"
#include "tables/tbl_man.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Copies the same source rows into two tables of a second database, once with TTblLoad and once
// with a hand-written loop, and compares the times. Run does this for one driver: it creates and
// fills the tables, times PlainLoop and then the loader, and checks both copies against the source
// with SameRows. main calls Run for SQLite and then for Firebird. Columns(), kColumns and the ten
// placeholders of each INSERT must stay in step, because values are bound by position.
constexpr int kColumns = 10;

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

QString Columns()
{
    // The order matters: SameRows treats positions 6 and 7, N2 and N3, as floating-point numbers.
    return QStringLiteral("ID, KOD, NAIM, NOTE, D1, N1, N2, N3, S1, S2");
}

void CreateTable(TDatabase& db, const QString& name, bool fb)
{
    // Both names give a 64-bit number in their engine. Single precision could not hold a value
    // such as i / 3.0 within the 1e-9 that SameRows allows.
    const QString real = fb ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(10), NAIM VARCHAR(40), "
                              "NOTE VARCHAR(60), D1 DATE, N1 INTEGER, N2 %2, N3 %2, S1 VARCHAR(20), S2 VARCHAR(20))")
                   .arg(name, real));
}

// Every row of both tables as text, in key order; the first that differs is printed.
bool SameRows(TDatabase& a, const QString& ta, TDatabase& b, const QString& tb, int rows)
{
    QSqlQuery qa(a.Handle()), qb(b.Handle());
    qa.setForwardOnly(true);
    qb.setForwardOnly(true);
    qa.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(Columns(), ta));
    qb.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(Columns(), tb));
    int n = 0;
    while (qa.next()) {
        if (!qb.next()) break;
        for (int c = 0; c < kColumns; ++c) {
            const QVariant va = qa.value(c), vb = qb.value(c);
            const bool same = va.isNull() == vb.isNull() &&
                              (c == 6 || c == 7 ? qAbs(va.toDouble() - vb.toDouble()) < 1e-9
                                                : va.toString().trimmed() == vb.toString().trimmed());
            if (!same) {
                std::fprintf(stderr, "row %d column %d: %s against %s\n", n + 1, c, qPrintable(va.toString()),
                             qPrintable(vb.toString()));
                return false;
            }
        }
        ++n;
    }
    // If the second table is shorter, the loop stops early and n falls below rows; if it is
    // longer, the extra qb.next() finds the surplus row. A SELECT that fails yields no rows and is
    // caught by the count too.
    if (n != rows || qb.next()) {
        std::fprintf(stderr, "%d rows compared of %d\n", n, rows);
        return false;
    }
    return true;
}

// The plain side: the rows read by a SELECT, written by a prepared INSERT, one transaction.
bool PlainLoop(TDatabase& from, TDatabase& into, const QString& target)
{
    // All rows are held in memory, and the reading query is gone at the end of the block, before
    // the first write.
    std::vector<std::vector<QVariant>> rows;
    {
        QSqlQuery read(from.Handle());
        read.setForwardOnly(true);
        read.exec(QStringLiteral("SELECT %1 FROM SRC").arg(Columns()));
        while (read.next()) {
            std::vector<QVariant> row(kColumns);
            for (int c = 0; c < kColumns; ++c) row[size_t(c)] = read.value(c);
            rows.push_back(std::move(row));
        }
    }
    into.StartTransaction();
    QSqlQuery q(into.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(target, Columns()));
    for (const auto& row : rows) {
        for (int c = 0; c < kColumns; ++c) q.bindValue(c, row[size_t(c)]);
        if (!q.exec()) {
            std::fprintf(stderr, "plain loop: %s\n", qPrintable(q.lastError().text()));
            into.Rollback();
            return false;
        }
    }
    // Releases the statement before the commit, so that it is no longer active when the
    // transaction ends.
    q.finish();
    into.Commit();
    return true;
}

bool Run(TestDriver driver, int rows)
{
    // Declared before the databases and therefore destroyed after them, so its directory outlives
    // their connections.
    TestInstallation inst;
    auto source = MakeTestDatabase(driver, inst.Path(), QStringLiteral("LOADSRC"));
    auto dest = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    source->Open();
    dest->Open();
    const bool fb = driver == TestDriver::Firebird;
    CreateTable(*source, QStringLiteral("SRC"), fb);
    CreateTable(*dest, QStringLiteral("DST"), fb);
    CreateTable(*dest, QStringLiteral("PLAIN"), fb);
    {
        source->StartTransaction();
        QSqlQuery q(source->Handle());
        q.prepare(QStringLiteral("INSERT INTO SRC (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(Columns()));
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("K%1").arg(i % 977));
            q.bindValue(2, QStringLiteral("Наименование %1").arg(i));
            // NULLs are mixed in on purpose: NOTE is empty in every fifth row and N3 in every
            // seventh, so row 35 has both.
            q.bindValue(3, i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("Примечание к строке %1").arg(i)));
            // Dates run from 1 January 2024 and start over every 365 rows: row 364 gets 30
            // December and row 365 gets 1 January again.
            q.bindValue(4, QDate(2024, 1, 1).addDays(i % 365));
            q.bindValue(5, i * 3);
            q.bindValue(6, i * 0.25);
            q.bindValue(7, i % 7 == 0 ? QVariant() : QVariant(i / 3.0));
            q.bindValue(8, QStringLiteral("S%1").arg(i % 13));
            q.bindValue(9, QStringLiteral("T%1").arg(i % 17));
            if (!q.exec()) {
                std::fprintf(stderr, "fill: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
        }
        source->Commit();
    }
    UseBenchDictionary(inst.Path());
    // Only DST is described, since the loader takes its target from this description; its source
    // is given by database and table name.
    DescribeBenchTable(QStringLiteral("DST"), {{"ID", 0, 0, 11},
                                              {"KOD", 1, 10, 0},
                                              {"NAIM", 1, 40, 0},
                                              {"NOTE", 1, 60, 0},
                                              {"D1", 2, 0, 0},
                                              {"N1", 0, 0, 11},
                                              {"N2", 0, 15, 0, 2},
                                              {"N3", 0, 15, 0, 2},
                                              {"S1", 1, 20, 0},
                                              {"S2", 1, 20, 0}});
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("DST"), info);
    bool ok = true;
    const char* name = fb ? "Firebird" : "SQLite";

    // The call stands before && so that it runs whatever ok holds. Its time covers reading the
    // source as well as writing, as the loader's does.
    const double plain = Seconds([&] { ok = PlainLoop(*source, *dest, QStringLiteral("PLAIN")) && ok; });
    TTblLoad::TResult result;
    const double load = Seconds([&] {
        // Created inside the timed step, so opening the target and setting the source count
        // towards the loader's time.
        TTblLoad loader(info);
        loader.OpenDest();
        loader.SetSource(QStringLiteral("LOADSRC"), QStringLiteral("SRC"));
        result = loader.Load({true, false, {}});
    });
    // DST starts empty and the source IDs run from 1 to rows without repeats, so a correct load
    // moves them all and meets no key violation.
    if (!result.Copied || result.Moved != rows || result.KeyViolations != 0) {
        std::fprintf(stderr, "%s load: %s, moved %d of %d, %d key violations\n", name, qPrintable(result.CopyError),
                     result.Moved, rows, result.KeyViolations);
        ok = false;
    }
    // Both copies are compared even after a failure above; ok can only turn false here, never back
    // to true.
    if (!SameRows(*source, QStringLiteral("SRC"), *dest, QStringLiteral("DST"), rows)) ok = false;
    if (!SameRows(*source, QStringLiteral("SRC"), *dest, QStringLiteral("PLAIN"), rows)) ok = false;
    std::printf("%s %d rows of %d columns: the loader %.3fs, plain prepared loop %.3fs, ratio %.2f (limit 2)\n", name,
                rows, kColumns, load, plain, load / plain);
    BenchTarget(QStringLiteral("%1 table load / plain prepared loop").arg(QString::fromUtf8(name)), load / plain, 2.0);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before it loads its SQL driver plugins.
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool ok = true;
    try {
        // Run stands to the left of && so that Firebird is still measured when SQLite has failed.
        // An exception ends the program with 1 at once.
        ok = Run(TestDriver::Sqlite, rows) && ok;
        ok = Run(TestDriver::Firebird, rows) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? BenchExit() : 1;
}
