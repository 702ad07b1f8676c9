// A register's next quarter (Ctrl+PgDn) on SQLite and on embedded Firebird: 20,000 documents
// of one quarter out of 200,000 loaded into the register's local copy by the period's bound
// condition, against the same bound SELECT read plainly into a prepared INSERT loop into a
// plain table of the copy's file, committing every 1,000 rows. Prints the times and ratios;
// exits non-zero when a load brings a wrong count or the ratio passes 1.5.
// Arguments: documents (default 200,000), quarters they spread over (default 10).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "accounting/buh_period.h"
#include "documents/ree_handlers.h"
#include "documents/ree_window.h"
#include "platform/db/database.h"
#include "support/test_databases.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A day of the documents' quarters: document i of `rows` lies in quarter i * quarters / rows
// from January 2024.
QDate DayOf(int i, int rows, int quarters)
{
    // Integer division cuts the documents into equal runs: with 200,000 rows and 10 quarters,
    // 19,999 gives 0 and 20,000 gives 1. The product is taken in 64 bits because it can pass the
    // range of int.
    const int quarter = int(qint64(i) * quarters / rows);
    const QDate first = QDate(2024, 1, 1).addMonths(quarter * 3);
    // The remainder keeps the day within the quarter's first month, so no date spills into the
    // next quarter. Document 20,000 lies in quarter 1, and 20,000 % 30 = 20 makes it 21 April
    // 2024.
    return first.addDays(i % first.daysInMonth());
}

// Creates and fills DOCS in one transaction, then describes it in the dictionary, since Run opens
// the table by its alias. False means an insert failed and its error was printed.
bool MakeDocs(TDatabase& db, bool firebird, int rows, int quarters, const QString& folder)
{
    db.Execute(QStringLiteral("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER, DATA_D DATE, NOM_D VARCHAR(20))"));
    db.Execute(QStringLiteral("CREATE INDEX DOCS_DATE ON DOCS (DATA_D)"));
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    q.prepare("INSERT INTO DOCS (ID, TYP_D, DATA_D, NOM_D) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        // Identifiers start at 1 but DayOf counts from 0. The expected count in Run also goes from
        // 0, so both see the same dates.
        const QDate day = DayOf(i - 1, rows, quarters);
        q.bindValue(0, i);
        q.bindValue(1, 32);
        // SQLite has no date type, so the day is stored as ISO text, which sorts in date order.
        // The bounds in the plain SELECT are bound in the same form.
        q.bindValue(2, firebird ? QVariant(day) : QVariant(day.toString(Qt::ISODate)));
        q.bindValue(3, QStringLiteral("N%1").arg(i));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    db.Commit();
    UseBenchDictionary(folder);
    DescribeBenchTable("DOCS", {{"ID", 0, 0, 11}, {"TYP_D", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"NOM_D", 1, 20, 0}},
                       {{"DOCS_DATE", "DATA_D"}});
    return true;
}

// Measures one server: loads the first quarter untimed, times the plain loop, then times the step
// to the second quarter. A wrong count or a missed target only clears ok, so the later
// measurements are still made and printed.
bool Run(TestDriver driver, int rows, int quarters)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    if (!MakeDocs(*db, fb, rows, quarters, inst.Path())) return false;
    bool ok = true;
    const char* name = fb ? "Firebird" : "SQLite";

    TXTable table;
    table.SetTblAlias("DOCS");
    // 32 is the TYP_D that MakeDocs gives to every document.
    TReeCargo cargo(32, 0, 0, {}, {}, {}, {}, QStringLiteral("3"));
    cargo.AttachTable(table);
    table.Open();
    cargo.DateField = QStringLiteral("DATA_D");
    cargo.PeriodBeg = QStringLiteral("202401");
    cargo.PeriodEnd = QStringLiteral("202403");
    // The flag picks the end of the period: false for its first date, true for its last.
    RgmToDate(cargo.PeriodBeg, false, cargo.DateBeg);
    RgmToDate(cargo.PeriodEnd, true, cargo.DateEnd);
    // Applies the period without moving it, and the reload then fills the copy. The timed step so
    // starts from a register that already shows a quarter.
    ShiftReePeriod(cargo, TReeShiftBy::Nothing);
    cargo.TempReload(nullptr);

    // local refers to the database inside this connection, so file has to stay until the last
    // count is taken.
    auto file = table.FCursor->OpenConnection();
    TDatabase& local = file->Database();
    local.Execute("CREATE TABLE PLAIN (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER, DATA_D DATE, NOM_D VARCHAR(20))");
    auto count = [&](const QString& what) {
        QSqlQuery q(local.Handle());
        q.exec("SELECT COUNT(*) FROM " + what);
        // A failed query gives -1, which can never equal the expected count.
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Counted from the same DayOf that dated the rows. With the defaults these are documents
    // 20,000 to 39,999, so 20,000 rows.
    int expected = 0;
    for (int i = 0; i < rows; ++i) {
        const QDate d = DayOf(i, rows, quarters);
        if (d >= QDate(2024, 4, 1) && d <= QDate(2024, 6, 30)) ++expected;
    }
    // The same bound SELECT read plainly and written by a prepared INSERT loop.
    const auto plainLoop = [&] {
        local.Execute("DELETE FROM PLAIN");
        // The rows are gathered in memory and the reading query ends with its block before the
        // first insert, so reading and writing do not overlap.
        std::vector<std::array<QVariant, 4>> got;
        {
            QSqlQuery read(db->Handle());
            read.setForwardOnly(true);
            read.prepare("SELECT * FROM DOCS WHERE (DATA_D >= ? AND DATA_D <= ?)");
            read.bindValue(0, fb ? QVariant(QDate(2024, 4, 1)) : QVariant(QStringLiteral("2024-04-01")));
            read.bindValue(1, fb ? QVariant(QDate(2024, 6, 30)) : QVariant(QStringLiteral("2024-06-30")));
            read.exec();
            while (read.next()) got.push_back({read.value(0), read.value(1), read.value(2), read.value(3)});
        }
        const QString sql = "INSERT INTO PLAIN (ID, TYP_D, DATA_D, NOM_D) VALUES (?, ?, ?, ?)";
        local.StartTransaction();
        auto q = std::make_unique<QSqlQuery>(local.Handle());
        q->prepare(sql);
        int n = 0;
        for (const auto& row : got) {
            for (int c = 0; c < 4; ++c) q->bindValue(c, row[size_t(c)]);
            if (!q->exec()) {
                std::fprintf(stderr, "plain loop: %s\n", qPrintable(q->lastError().text()));
                ok = false;
                break;
            }
            // Each full thousand is committed and the statement prepared anew for the next
            // transaction. 20,000 rows make 20 commits here, and the commit after the loop closes
            // the last, empty transaction.
            if (++n % 1000 == 0) {
                local.Commit();
                local.StartTransaction();
                q = std::make_unique<QSqlQuery>(local.Handle());
                q->prepare(sql);
            }
        }
        // The statement is finished before the commit so that it is no longer active when the
        // transaction ends.
        q->finish();
        local.Commit();
    };
    const double plain = BenchSeconds(plainLoop);
    // A plain side that wrote too few rows would look fast and spoil the ratio, so its count is
    // checked as well.
    if (count("PLAIN") != expected) {
        std::fprintf(stderr, "plain loop: %d of %d\n", count("PLAIN"), expected);
        ok = false;
    }
    // Ctrl+PgDn: the first quarter to the second, and back for the next round.
    const double next = BenchSeconds([&] {
        cargo.PeriodBeg = QStringLiteral("202401");
        cargo.PeriodEnd = QStringLiteral("202403");
        // A refused shift counts as a failure, since the time would then measure no load.
        if (!ShiftReePeriod(cargo, TReeShiftBy::MenuItem, QLatin1String(kReeNextKey))) ok = false;
    });
    // Both signs of the move are checked: the rows in the copy and the period's start, three
    // months on from 202401. A shift that changed only one of them fails.
    if (count("DOCS") != expected || cargo.PeriodBeg != u"202404") {
        std::fprintf(stderr, "next quarter: %d of %d rows, from %s\n", count("DOCS"), expected, qPrintable(cargo.PeriodBeg));
        ok = false;
    }
    const double ratio = next / plain;
    std::printf("%s %d of %d documents: Ctrl+PgDn %.3fs, plain bound SELECT and loop %.3fs, ratio %.2f (limit 1.5)\n", name,
                expected, rows, next, plain, ratio);
    if (!BenchTarget(QStringLiteral("%1 register Ctrl+PgDn / plain bound SELECT").arg(QString::fromUtf8(name)), ratio, 1.5)) ok = false;
    // The extra connection to the copy's file is given up before the table that owns the copy
    // closes.
    file.reset();
    table.Close();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int quarters = argc > 2 ? std::atoi(argv[2]) : 10;
    bool ok = true;
    try {
        // Run stands left of && so that Firebird is still measured after SQLite has failed.
        ok = Run(TestDriver::Sqlite, rows, quarters) && ok;
        ok = Run(TestDriver::Firebird, rows, quarters) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? BenchExit() : 1;
}
