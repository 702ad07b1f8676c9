// The routine clean-up of a register on SQLite and on embedded Firebird: 100,000 old documents,
// each with a row in a subordinate table flagged for deletion, cleaned from the register's
// current row, against the plain set-based DELETE statements of the same rows run in one
// transaction on the same data. Prints the times and the ratio; exits non-zero when a run
// leaves rows behind, tells another count or the ratio passes 2.
// Argument: documents (default 100,000).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "accounting/buh_period.h"
#include "documents/ree_cleanup.h"
#include "documents/ree_handlers.h"
#include "platform/db/database.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <memory>

namespace {

// The question is answered Yes; the result is kept.
class TCleanupPrompts : public TBenchPrompts {
public:
    // A confirmation is answered here and goes no further. An information text is kept and then
    // passed on to the base class, as are the other kinds; a later information text replaces an
    // earlier one.
    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult) override
    {
        if (kind == TMsgKind::Confirmation) return mrYes;
        if (kind == TMsgKind::Information) told = text;
        return TBenchPrompts::Message(kind, caption, text, buttons, defaultResult);
    }
    // Cleared by Run before each clean-up, so the text of one driver's run cannot satisfy the
    // check of the next.
    QString told;
};

// Empties both tables and writes them anew, so that the plain and the measured deletion start from
// the same rows. For 100,000 it writes 110,000 documents with one line each, and the last 10,000
// are the ones to be kept.
bool Fill(TDatabase& db, bool firebird, int rows)
{
    db.Execute(QStringLiteral("DELETE FROM LINES"));
    db.Execute(QStringLiteral("DELETE FROM DOCS"));
    db.StartTransaction();
    QSqlQuery doc(db.Handle());
    doc.prepare("INSERT INTO DOCS (ID, TYP_D, NOM_D, DATA_D, NOM, SKL) VALUES (?, 1, ?, ?, 0, 0)");
    QSqlQuery line(db.Handle());
    line.prepare("INSERT INTO LINES (ID_D, TIP_D, QTY) VALUES (?, 1, ?)");
    // Every tenth document is of the kept months.
    for (int i = 1; i <= rows + rows / 10; ++i) {
        // The old dates spread over 1000 days from 2020-01-01, the latest being 2022-09-26, well
        // before the boundary of 2024-02-01.
        const QDate day = i <= rows ? QDate(2020, 1, 1).addDays(i % 1000) : QDate(2024, 3, 1);
        doc.bindValue(0, i);
        doc.bindValue(1, QStringLiteral("N%1").arg(i));
        // Firebird is bound a real date, SQLite the ISO text. In that form text order is date
        // order, so the comparison with '2024-02-01' holds.
        doc.bindValue(2, firebird ? QVariant(day) : QVariant(day.toString(Qt::ISODate)));
        line.bindValue(0, i);
        line.bindValue(1, i % 7);
        if (!doc.exec() || !line.exec()) {
            std::fprintf(stderr, "%s%s\n", qPrintable(doc.lastError().text()), qPrintable(line.lastError().text()));
            return false;
        }
    }
    db.Commit();
    return true;
}

// A query that yields no row gives -1, which no expected count can equal. The table name goes
// straight into the SQL text, so pass only fixed names.
int Count(TDatabase& db, const char* table)
{
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    return q.next() ? q.value(0).toInt() : -1;
}

bool Run(TestDriver driver, int rows, TCleanupPrompts& prompts)
{
    // Declared before db and so destroyed after it: the database is made under this installation's
    // path.
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    const char* name = fb ? "Firebird" : "SQLite";
    db->Execute(QStringLiteral("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER, NOM_D VARCHAR(20), "
                               "DATA_D DATE, NOM INTEGER, SKL INTEGER)"));
    db->Execute(QStringLiteral("CREATE INDEX DOCS_DATE ON DOCS (TYP_D, DATA_D)"));
    db->Execute(QStringLiteral("CREATE TABLE LINES (ID_D INTEGER, TIP_D INTEGER, QTY INTEGER)"));
    db->Execute(QStringLiteral("CREATE INDEX LINES_DOC ON LINES (ID_D, TIP_D)"));
    db->Execute(QStringLiteral("CREATE TABLE SPR_DOK (TIP INTEGER NOT NULL PRIMARY KEY, NAME_D VARCHAR(30), NAME_F VARCHAR(30), "
                               "FORMAT VARCHAR(10), TFORMS VARCHAR(10), REETABLES VARCHAR(100), SROK_XR INTEGER, WHERE_BOOK INTEGER)"));
    // The row of document type 1 names LINES with its linking columns ID_D and TIP_D. These must
    // stay the names used in CREATE TABLE above.
    db->Execute(QStringLiteral("INSERT INTO SPR_DOK VALUES (1, 'Акт', 'Акты', '', '', 'LINES=ID_D,TIP_D,2', 0, 0)"));
    // Has to come before the descriptions, which are saved into whatever store the table manager
    // has at that moment.
    UseBenchDictionary(inst.Path());
    DescribeBenchTable("DOCS", {{"ID", 0, 0, 11}, {"TYP_D", 0, 0, 11}, {"NOM_D", 1, 20, 0}, {"DATA_D", 2, 0, 0}, {"NOM", 0, 0, 11},
                                {"SKL", 0, 0, 11}},
                       {{"DOCS_DATE", "TYP_D;DATA_D"}});
    // The last argument leaves out the primary index: LINES is created without a key.
    DescribeBenchTable("LINES", {{"ID_D", 0, 0, 11}, {"TIP_D", 0, 0, 11}, {"QTY", 0, 0, 11}}, {{"LINES_DOC", "ID_D;TIP_D"}},
                       QStringLiteral("BENCH"), false);
    DescribeBenchTable("SPR_DOK", {{"TIP", 0, 0, 11}, {"NAME_D", 1, 30, 0}, {"NAME_F", 1, 30, 0}, {"FORMAT", 1, 10, 0},
                                   {"TFORMS", 1, 10, 0}, {"REETABLES", 1, 100, 0}, {"SROK_XR", 0, 0, 11}, {"WHERE_BOOK", 0, 0, 11}});
    {
        // The description of DOCS is read back and completed. Places are given to fields by
        // position, ID to DOC@ID through SKL to FLAGS@SKLOTN, so the list must follow the order of
        // the fields described above.
        TTblInfo docs;
        GetTblMan()->GetTblInfo(QStringLiteral("DOCS"), docs);
        const char* places[] = {"DOC@ID", "DOC@TYP_D", "DOC@NOM_D", "DOC@DATA_D", "DOC@NOM", "FLAGS@SKLOTN"};
        for (int i = 0; i < docs.Fields.Count() && i < 6; ++i) docs.Fields.GetItem(i)->ElementName = QLatin1String(places[i]);
        docs.TableType = QLatin1String(kReeTableType);
        docs.OwnerItem = GetTblMan()->FindItem(docs.Alias);
        GetTblMan()->SaveTblInfo(docs, false);
    }
    bool ok = true;
    // The same integer division as in Fill: 15 documents would leave 1, not 1.5.
    const int kept = rows / 10;
    // A wrong count only clears ok. The run goes on, so the times are still printed.
    const auto left = [&](const char* what) {
        if (Count(*db, "DOCS") != kept || Count(*db, "LINES") != kept) {
            std::fprintf(stderr, "%s %s: %d documents and %d lines left, %d expected\n", name, what, Count(*db, "DOCS"),
                         Count(*db, "LINES"), kept);
            ok = false;
        }
    };

    if (!Fill(*db, fb, rows)) return false;
    const QString b = fb ? QStringLiteral("DATE '2024-02-01'") : QStringLiteral("'2024-02-01'");
    const double plain = BenchSeconds([&] {
        // LINES goes first because its subquery finds the ids in DOCS; with the documents already
        // deleted it would match nothing.
        db->StartTransaction();
        db->Execute(QStringLiteral("DELETE FROM LINES WHERE ID_D IN (SELECT DOCS.ID FROM DOCS WHERE TYP_D = 1 AND DATA_D < %1) "
                                   "AND TIP_D = 1").arg(b));
        db->Execute(QStringLiteral("DELETE FROM DOCS WHERE TYP_D = 1 AND DATA_D < %1").arg(b));
        db->Commit();
    });
    left("plain");

    if (!Fill(*db, fb, rows)) return false;
    // Holds to the end of Run, so the clean-up sees March 2024 as the period whatever the real
    // date. The kept documents are dated in that month.
    TFakedPeriod period(0, QStringLiteral("202403"));
    TXTable table;
    table.SetTblAlias(QStringLiteral("DOCS"));
    table.Open();
    // The clean-up works from the table's current row, so the table must be open and stand on a
    // document. Opening it is left out of the time.
    table.First();
    prompts.told.clear();
    const double ours = BenchSeconds([&] { RegisterRoutineCleanup(table); });
    table.Close();
    left("clean-up");
    // Only documents are told, not their lines, so the number is `rows`. The check is on the
    // beginning, and more text may follow.
    const QString expected = QStringLiteral("Регламентная чистка завершена.\nУдалено %1 документов.").arg(rows);
    if (!prompts.told.startsWith(expected)) {
        std::fprintf(stderr, "%s: told \"%s\"\n", name, qPrintable(prompts.told));
        ok = false;
    }
    const double ratio = plain > 0 ? ours / plain : 0;
    std::printf("%s %d documents: clean-up %.3fs, plain DELETE statements %.3fs, ratio %.2f (limit 2)\n", name, rows, ours,
                plain, ratio);
    if (!BenchTarget(QStringLiteral("%1 clean-up / plain DELETE statements").arg(QString::fromUtf8(name)), ratio, 2)) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Static, so the pointer given to SetPrompts stays valid even when an exception makes main
    // return early.
    static TCleanupPrompts prompts;
    SetPrompts(&prompts);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    InitReeHandlers();
    bool ok = true;
    try {
        // Run stands to the left of &&, so Firebird is measured even after SQLite has failed.
        ok = Run(TestDriver::Sqlite, rows, prompts) && ok;
        ok = Run(TestDriver::Firebird, rows, prompts) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Undone in the reverse order of the set-up: first the handlers, then the prompts they may ask
    // through.
    DoneReeHandlers();
    SetPrompts(nullptr);
    return ok ? BenchExit() : 1;
}
