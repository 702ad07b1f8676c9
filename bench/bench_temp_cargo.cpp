// The table form's local copy against plain statements, on SQLite and on embedded Firebird: a
// synchronous load of a server table into the copy (TTempCargo::TempReload) and a reload on
// the same record (Ctrl+R), each against a plain SELECT read into a prepared INSERT loop into
// a plain table of the copy's file committing every 1,000 rows. Prints the times and ratios;
// exits non-zero when a load fails or brings a wrong count.
// Arguments: rows (default 100,000).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_plain_loop.h"
#include "platform/db/database.h"
#include "support/test_databases.h"
#include "tableforms/temp_cargo.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

bool Run(TestDriver driver, int rows)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    if (!MakeBenchCards(*db, fb, rows, inst.Path())) return false;
    bool ok = true;
    const char* name = fb ? "Firebird" : "SQLite";

    TXTable table;
    table.SetTblAlias("CARDS");
    TTempCargo copy;
    copy.AttachTable(table);
    table.Open();
    auto file = table.FCursor->OpenConnection();
    TDatabase& local = file->Database();
    local.Execute("CREATE TABLE PLAIN (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA REAL)");
    auto count = [&](const QString& what) {
        QSqlQuery q(local.Handle());
        q.exec("SELECT COUNT(*) FROM " + what);
        return q.next() ? q.value(0).toInt() : -1;
    };
    // The server's rows read by a plain SELECT into a prepared INSERT loop of the copy's file.
    const auto plainLoop = [&] {
        local.Execute("DELETE FROM PLAIN");
        if (!PlainInsertLoop(*db, "CARDS", local, "PLAIN")) ok = false;
    };
    const double plain = BenchSeconds(plainLoop);
    if (count("PLAIN") != rows) {
        std::fprintf(stderr, "plain loop: %d of %d\n", count("PLAIN"), rows);
        ok = false;
    }
    bool loaded = false;
    const double load = BenchSeconds([&] { loaded = copy.TempReload(nullptr); });
    if (!loaded || count("CARDS") != rows) {
        std::fprintf(stderr, "load: %d of %d rows\n", count("CARDS"), rows);
        ok = false;
    }
    table.Locate("ID", rows / 2);
    const double reload = BenchSeconds([&] { loaded = copy.TempReload(nullptr); });
    if (!loaded || count("CARDS") != rows || table.FieldByName("ID").AsInteger() != rows / 2) {
        std::fprintf(stderr, "reload: %d of %d rows, on %d\n", count("CARDS"), rows, table.FieldByName("ID").AsInteger());
        ok = false;
    }
    std::printf("%s %d rows: load into the copy %.3fs, plain loop %.3fs, ratio %.2f (limit 2)\n", name, rows, load, plain,
                load / plain);
    std::printf("%s %d rows: Ctrl+R on the same record %.3fs, plain loop %.3fs, ratio %.2f (limit 2.2)\n", name, rows,
                reload, plain, reload / plain);
    if (!BenchTarget(QStringLiteral("%1 load into a local copy / plain loop").arg(QString::fromUtf8(name)), load / plain, 2)) ok = false;
    if (!BenchTarget(QStringLiteral("%1 Ctrl+R on a local copy / plain loop").arg(QString::fromUtf8(name)), reload / plain, 2.2)) ok = false;
    file.reset();
    table.Close();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool ok = true;
    try {
        ok = Run(TestDriver::Sqlite, rows) && ok;
        ok = Run(TestDriver::Firebird, rows) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // A message shown to the user fails the run as a wrong count does.
    return ok ? BenchExit() : 1;
}
