// Cached edits of a query over a described table written back: 100,000 rows changed and
// applied by the query's generated updates on SQLite, against plain prepared UPDATEs of the
// same rows in one transaction. Prints both times and their ratio (the target is at most
// 1.5); exits non-zero when a side fails or leaves a wrong sum. Argument: rows (100,000).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "tables/table_query.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

double Sum(TDatabase& db)
{
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("SELECT SUM(SUMMA) FROM ROWS_T"));
    return q.next() ? q.value(0).toDouble() : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchDatabase b;
    b.db.Execute(QStringLiteral("CREATE TABLE ROWS_T (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(20), SUMMA DOUBLE)"));
    b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                "INSERT INTO ROWS_T SELECT X, 'N' || X, 0 FROM C")
                     .arg(rows));
    UseBenchDictionary(b.dir.path());
    DescribeBenchTable(QStringLiteral("ROWS_T"), {{"ID", 0, 0, 11}, {"NAIM", 1, 20, 0}, {"SUMMA", 0, 12, 0, 2}});
    // Every row's SUMMA becomes its ID times the pass: the sum of each pass is known.
    auto expected = [&](int pass) { return double(pass) * rows * (rows + 1.0) / 2; };
    bool ok = true;

    double cached = 0;
    try {
        TTableQuery q;
        q.BuildSelectForAlias(QStringLiteral("ROWS_T"));
        q.Open();
        TField& id = q.FieldByName(QStringLiteral("ID"));
        TField& summa = q.FieldByName(QStringLiteral("SUMMA"));
        while (!q.Eof()) {
            q.Edit();
            summa.SetAsFloat(id.AsInteger() * 1.0);
            q.Post();
            q.Next();
        }
        cached = BenchSeconds([&] {
            q.ApplyUpdates();
            q.CommitUpdates();
        });
    } catch (const Exception& e) {
        std::fprintf(stderr, "cached updates: %s\n", qUtf8Printable(e.Message()));
        ok = false;
    }
    if (Sum(b.db) != expected(1)) {
        std::fprintf(stderr, "cached updates left the sum %.0f, expected %.0f\n", Sum(b.db), expected(1));
        ok = false;
    }

    const double plain = BenchSeconds([&] {
        b.db.StartTransaction();
        QSqlQuery q(b.db.Handle());
        q.prepare(QStringLiteral("UPDATE ROWS_T SET SUMMA = ? WHERE ID = ?"));
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i * 2.0);
            q.bindValue(1, i);
            if (!q.exec() || q.numRowsAffected() != 1) {
                std::fprintf(stderr, "plain update: %s\n", qUtf8Printable(q.lastError().text()));
                ok = false;
                break;
            }
        }
        q.finish();
        b.db.Commit();
    });
    if (Sum(b.db) != expected(2)) {
        std::fprintf(stderr, "plain updates left the sum %.0f, expected %.0f\n", Sum(b.db), expected(2));
        ok = false;
    }
    std::printf("%d cached updates applied: %.3f s; plain prepared UPDATEs: %.3f s; ratio %.2f (target <= 1.5)\n", rows,
                cached, plain, plain > 0 ? cached / plain : 0.0);
    if (!BenchTarget(QStringLiteral("cached updates applied / plain prepared UPDATEs"), plain > 0 ? cached / plain : 0.0, 1.5))
        ok = false;
    return ok ? BenchExit() : 1;
}
