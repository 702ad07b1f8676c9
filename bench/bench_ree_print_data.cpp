// The goods section of a register's printed documents on SQLite and on embedded Firebird: the
// print data provider's requests 4 to 8 over the goods rows of 1,000 documents, one after the
// other on the array that stays open, in a MOVIES table of 100,000 rows (10 rows for each of
// 10,000 documents, keyed by document, type and line), against a plain prepared keyed SELECT
// per document read row by row. Prints the times and ratios; exits non-zero when a document
// shows other rows than its own or the ratio passes 2.
// Arguments: documents in the table (default 10,000), rows each (default 10), printed (1,000),
// and "sqlite" or "firebird" for one server only (both by default).

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "documents/ree_print_data.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "screenforms/doc_data_function.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/prt_masob.h"
#include "support/test_databases.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>

namespace {

// Run fills one server's tables and then drives FPrtTmplRee by requests: ddrRegister once to fill
// the list of arrays, then for each document ddrOpen, ddrFirst and a loop of ddrEof, ddrLoad and
// ddrNext, with ddrRelease at the end. The plain side walks the same DOCS table and runs one
// prepared SELECT per document. Both sides add up rows and SUMMA, and the totals are compared
// after the timing, so a fast side with wrong rows fails. The type number here must match the
// literal 5 in the SPR_DOK insert.
constexpr int kType = 5;

// Runs a prepared statement and prints the driver's error when it fails, leaving the caller to
// stop.
bool Exec(QSqlQuery& q)
{
    if (q.exec()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Fills the goods, the document type and the list of printed documents in one transaction, then
// describes all three tables so that they can be opened by alias. False means an insert failed.
bool MakeTables(TDatabase& db, int documents, int lines, int printed, const QString& folder)
{
    db.Execute(QStringLiteral("CREATE TABLE MOVIES (DOK_ID INTEGER NOT NULL, TYP_D INTEGER NOT NULL, N_PP INTEGER NOT NULL, "
                              "NAME VARCHAR(40), KOL NUMERIC(15,3), SUMMA NUMERIC(15,2), PRIMARY KEY (DOK_ID, TYP_D, N_PP))"));
    db.Execute(QStringLiteral("CREATE TABLE SPR_DOK (TIP INTEGER NOT NULL PRIMARY KEY, NAME_D VARCHAR(40), FORMAT VARCHAR(10))"));
    // FORMAT holds the name of the goods table, the same name Run passes to FindPrtMasob.
    db.Execute(QStringLiteral("INSERT INTO SPR_DOK (TIP, NAME_D, FORMAT) VALUES (5, 'Nakladnaya', 'MOVIES')"));
    db.Execute(QStringLiteral("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER)"));
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    q.prepare("INSERT INTO MOVIES (DOK_ID, TYP_D, N_PP, NAME, KOL, SUMMA) VALUES (?, ?, ?, ?, ?, ?)");
    for (int d = 1; d <= documents; ++d)
        for (int n = 1; n <= lines; ++n) {
            q.bindValue(0, d);
            q.bindValue(1, kType);
            q.bindValue(2, n);
            q.bindValue(3, QStringLiteral("G%1_%2").arg(d).arg(n));
            q.bindValue(4, n);
            q.bindValue(5, d + n * 0.01);
            if (!Exec(q)) return false;
        }
    QSqlQuery docs(db.Handle());
    docs.prepare("INSERT INTO DOCS (ID, TYP_D) VALUES (?, ?)");
    // The printed documents spread over the table.
    for (int i = 0; i < printed; ++i) {
        // Even steps through the table: with 10,000 documents and 1,000 printed the identifiers
        // are 1, 11, 21 and so on to 9991. Printing more documents than there are would repeat an
        // identifier, and the primary key would refuse it.
        docs.bindValue(0, 1 + int(qint64(i) * documents / printed));
        docs.bindValue(1, kType);
        if (!Exec(docs)) return false;
    }
    db.Commit();
    UseBenchDictionary(folder);
    // The columns and the key repeat the CREATE TABLE above, so a change to one has to be made in
    // the other.
    DescribeBenchTable("MOVIES", {{"DOK_ID", 0, 0, 11}, {"TYP_D", 0, 0, 11}, {"N_PP", 0, 0, 11}, {"NAME", 1, 40, 0},
                                  {"KOL", 0, 15, 0, 3}, {"SUMMA", 0, 15, 0, 2}},
                       {{"MOVIES_PK", "DOK_ID;TYP_D;N_PP", true}}, QStringLiteral("BENCH"), false);
    DescribeBenchTable("SPR_DOK", {{"TIP", 0, 0, 11}, {"NAME_D", 1, 40, 0}, {"FORMAT", 1, 10, 0}});
    DescribeBenchTable("DOCS", {{"ID", 0, 0, 11}, {"TYP_D", 0, 0, 11}});
    return true;
}

double Seconds(const std::function<void()>& side)
{
    // The steady clock is not moved by changes to the system time, so a difference is never
    // negative.
    const auto start = std::chrono::steady_clock::now();
    side();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Measures one server and returns false when the setup fails, a side brings wrong rows or the
// ratio misses its target.
bool Run(TestDriver driver, int documents, int lines, int printed)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    if (!MakeTables(*db, documents, lines, printed, inst.Path())) return false;
    const char* name = fb ? "Firebird" : "SQLite";
    bool ok = true;

    TXTable docs;
    docs.SetTblAlias(QStringLiteral("DOCS"));
    docs.Open();
    TMasOb document;
    // The document reads from the same table that both loops move, so stepping docs is what
    // changes the document being printed.
    document.SetDataSet(&docs);
    auto* type = new TMesto(TMName(QString(), QStringLiteral("TYP_D"), QStringLiteral("TYP_D"), QStringLiteral("TYP_D"),
                                   QStringLiteral("DOC"), QString(), QString()),
                            0, 0);
    // Set once and not per row, because every row of DOCS has this type.
    type->Value = TMValue(kType);
    document.AddMesto(type);
    const TFieldActionEnv env = InitFieldActionEnv();
    TTovsList list;
    // Registration fills list, and goods below points to an array found in it, so list must stay
    // until ddrRelease. The same env goes with every request.
    FPrtTmplRee(&env, ddrRegister, &document, &list);
    TPrtMasob* goods = FindPrtMasob(list, QStringLiteral("MOVIES"));
    if (!goods) {
        std::fprintf(stderr, "%s: no goods array\n", name);
        return false;
    }

    // Kept outside the two sides so that the checks can read them after the timing. Each side
    // clears its own at the start, so they hold the last round only.
    long long oursRows = 0, plainRows = 0;
    double oursSum = 0, plainSum = 0;
    int wrong = 0;
    const auto ours = [&] {
        oursRows = 0;
        oursSum = 0;
        for (docs.First(); !docs.Eof(); docs.Next()) {
            const int id = docs.FieldByName(QStringLiteral("ID")).AsInteger();
            FPrtTmplRee(&env, ddrOpen, &document, goods);
            FPrtTmplRee(&env, ddrFirst, goods, nullptr);
            // Zero means there is a row to take, and any other answer ends the document. A
            // document without goods so skips the body.
            while (FPrtTmplRee(&env, ddrEof, goods, nullptr) == 0) {
                // The load comes before the sum is read, because SUMMA is taken from the array's
                // place and not from the table.
                FPrtTmplRee(&env, ddrLoad, goods, nullptr);
                // A missing SUMMA place adds nothing here and shows up later as a difference
                // between the totals.
                if (TMesto* sum = goods->FindByField(QStringLiteral("SUMMA"))) oursSum += sum->Value.AsDouble();
                // Read from the table itself to prove that the row belongs to the current
                // document. This counter is not cleared between rounds, so one foreign row in any
                // round fails the run.
                if (goods->Table()->FieldByName(QStringLiteral("DOK_ID")).AsInteger() != id) ++wrong;
                ++oursRows;
                FPrtTmplRee(&env, ddrNext, goods, nullptr);
            }
        }
    };
    QSqlQuery keyed(db->Handle());
    keyed.setForwardOnly(true);
    // Prepared once, outside the timing. The condition covers the first two of the three primary
    // key columns, so the key's index can serve it.
    keyed.prepare("SELECT * FROM MOVIES WHERE DOK_ID = ? AND TYP_D = ?");
    const auto plain = [&] {
        plainRows = 0;
        plainSum = 0;
        for (docs.First(); !docs.Eof(); docs.Next()) {
            keyed.bindValue(0, docs.FieldByName(QStringLiteral("ID")).AsInteger());
            keyed.bindValue(1, kType);
            // Leaving early keeps plainRows short, which the check after the rounds reports.
            if (!Exec(keyed)) return;
            while (keyed.next()) {
                // Column 5 is SUMMA, counting from 0 in the order of CREATE TABLE, so reordering
                // the columns would break the sum.
                plainSum += keyed.value(5).toDouble();
                ++plainRows;
            }
        }
    };
    // The best of three alternating rounds is kept for each side, which drops delays from other
    // work on the machine. The start values only need to exceed a real time.
    double best = 1e9, bestPlain = 1e9;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, Seconds(ours));
        bestPlain = std::min(bestPlain, Seconds(plain));
    }
    // Undoes the registration while document and list still exist, and after the last timed round.
    FPrtTmplRee(&env, ddrRelease, &document, &list);
    const long long expected = qint64(printed) * lines;
    // With the defaults both sides must bring 1,000 by 10 rows, so 10,000. The sums may differ by
    // up to 0.01, since doubles gather rounding errors.
    if (oursRows != expected || plainRows != expected || wrong != 0 || std::abs(oursSum - plainSum) > 0.01) {
        std::fprintf(stderr, "%s: %lld rows through the provider, %lld plain, %lld expected, %d of other documents\n", name,
                     oursRows, plainRows, expected, wrong);
        ok = false;
    }
    // A plain time of zero would divide by zero, so the ratio becomes 0 instead.
    const double ratio = bestPlain > 0 ? best / bestPlain : 0;
    std::printf("%s %d documents of %d, %lld goods rows: requests 4 to 8 %.3fs, keyed SELECT per document %.3fs, ratio %.2f (limit 2)\n",
                name, printed, documents, expected, best, bestPlain, ratio);
    std::fflush(stdout);
    if (!BenchTarget(QStringLiteral("%1 print data requests / keyed SELECT per document").arg(QString::fromUtf8(name)), ratio, 2))
        ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 10;
    const int printed = argc > 3 ? std::atoi(argv[3]) : 1000;
    // Lower case makes the choice ignore case. An absent argument, or a word other than the two
    // names, runs both servers.
    const QString only = argc > 4 ? QString::fromLatin1(argv[4]).toLower() : QString();
    bool ok = true;
    try {
        // Run is called before ok is looked at, so a failure on SQLite does not skip Firebird.
        if (only != u"firebird") ok = Run(TestDriver::Sqlite, documents, lines, printed) && ok;
        if (only != u"sqlite") ok = Run(TestDriver::Firebird, documents, lines, printed) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // A failure noted here gives 1 at once, otherwise BenchExit decides the exit code.
    return ok ? BenchExit() : 1;
}
