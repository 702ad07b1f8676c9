// The background load of a table form's local copy, on SQLite and on embedded Firebird: the
// first screen (TTempCargo::TempReload with the background loader, which returns once the
// first rows are in the copy) against a plain keyed SELECT of those rows shown in a plain
// QTableView, and the whole load (until the loader has ended) against a plain SELECT read into
// a prepared INSERT loop of the copy's file committing every 500 rows. Prints the times and
// ratios; exits non-zero when a load fails or brings a wrong count.
// Arguments: rows (default 1,000,000).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_plain_loop.h"
#include "platform/db/database.h"
#include "support/quiet_prompts.h"
#include "support/test_databases.h"
#include "tableforms/cargo_reader.h"
#include "tableforms/temp_cargo.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QThread>

#include <cstdio>
#include <functional>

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

    // The first screen of the rows from a key on, by a plain query in a plain view.
    double plainScreen = 0;
    {
        QTableView view;
        view.resize(800, 600);
        view.show();
        QSqlQueryModel model;
        plainScreen = BenchSeconds([&] {
            QSqlQuery q(db->Handle());
            q.prepare("SELECT * FROM CARDS WHERE ID >= ? ORDER BY ID");
            q.bindValue(0, rows / 2);
            q.exec();
            model.setQuery(std::move(q));
            view.setModel(&model);
            QCoreApplication::processEvents();
        });
        if (model.rowCount() <= 0) {
            std::fprintf(stderr, "plain view: no rows\n");
            ok = false;
        }
        view.setModel(nullptr);
        model.clear();
    }

    TXTable table;
    table.SetTblAlias("CARDS");
    TTempCargo copy;
    copy.Background = true;
    copy.SortMode = "1";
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
    const double plainLoad = BenchSeconds([&] {
        if (!PlainInsertLoop(*db, "CARDS", local, "PLAIN", 500)) ok = false;
    });
    if (count("PLAIN") != rows) ok = false;
    local.Execute("DROP TABLE PLAIN");

    bool loaded = false;
    double screen = 0;
    const double full = BenchSeconds([&] {
        screen = BenchSeconds([&] { loaded = copy.TempReload(nullptr); });
        while (copy.Reader && !copy.Reader->Finished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    });
    if (!loaded || count("CARDS") != rows || !copy.Reader || !copy.Reader->Error().isEmpty()) {
        std::fprintf(stderr, "load: %d of %d rows\n", count("CARDS"), rows);
        ok = false;
    }
    // Ctrl+R in the middle: the rows before and after the record at once.
    table.Locate("ID", rows / 2);
    double splitScreen = 0;
    const double splitFull = BenchSeconds([&] {
        splitScreen = BenchSeconds([&] { loaded = copy.TempReload(nullptr); });
        while (copy.Reader && !copy.Reader->Finished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    });
    if (!loaded || count("CARDS") != rows || table.FieldByName("ID").AsInteger() != rows / 2) {
        std::fprintf(stderr, "reload: %d of %d rows, on %d\n", count("CARDS"), rows, table.FieldByName("ID").AsInteger());
        ok = false;
    }
    std::printf("%s %d rows: first screen on the copy %.4fs, plain keyed SELECT in a view %.4fs, ratio %.2f (limit 1.5)\n",
                name, rows, screen, plainScreen, screen / plainScreen);
    std::printf("%s %d rows: whole load %.3fs, plain loop committing per 500 %.3fs, ratio %.2f (limit 2)\n", name, rows,
                full, plainLoad, full / plainLoad);
    if (!BenchTarget(QStringLiteral("%1 first screen on a local copy / plain keyed SELECT").arg(QString::fromUtf8(name)),
                     screen / plainScreen, 1.5))
        ok = false;
    if (!BenchTarget(QStringLiteral("%1 whole load of a local copy / plain loop").arg(QString::fromUtf8(name)), full / plainLoad, 2))
        ok = false;
    std::printf("%s %d rows: Ctrl+R in the middle: first screen %.4fs, whole %.3fs\n", name, rows, splitScreen, splitFull);
    copy.StopReader(true);
    file.reset();
    table.Close();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietPrompts prompts;
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    bool ok = true;
    try {
        ok = Run(TestDriver::Sqlite, rows) && ok;
        ok = Run(TestDriver::Firebird, rows) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? BenchExit() : 1;
}
