// A detail grid of a document with 10,000 rows on SQLite: the document's key changed and carried
// into every row through the grid's keys, against one plain UPDATE of the key column; and the
// grid's sum and maximum totals, against one plain SELECT SUM/MAX over the same rows. Prints
// both ratios (target: within 3 times). A row left with the old key, a total that differs from
// the plain SELECT, or an error shown fails the run.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "screenforms/grid_keys.h"
#include "screenforms/grid_totals.h"
#include "tableforms/mesto.h"
#include "support/test_databases.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Compare fills a table, opens it once as rows, and uses that one open table first for the key
// change and then for the totals. Each comparison keeps the shortest time of its rounds for either
// side and checks the data outside the timed steps. A key round has to end with the database, the
// keys and rows all back at A, since the next round starts from there. The key filter is timed
// separately, on keys that need no table.
constexpr int kRows = 10000;
constexpr int kRounds = 3;

// Wall time of one run of step in seconds, taken from a nanosecond count; whatever step checks or
// builds inside itself is included.
double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

// Gives the first column of the first row as a double, so the statement has to return a row, as a
// COUNT(*) does.
double Number(TDatabase& db, const QString& sql)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("BENCH");
    q.SQL << sql;
    q.Open();
    return q.Fields()[0].AsFloat();
}

void Compare()
{
    TestInstallation inst;
    // The name BENCH is what the queries below put in DatabaseName to reach this database.
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE GOODS (ID INTEGER NOT NULL PRIMARY KEY, NOM_D VARCHAR(10), "
                               "SUMMA REAL, DATA DATE)"));
    db->StartTransaction();
    {
        // The inner block ends the prepared query before the commit.
        QSqlQuery q(db->Handle());
        q.prepare("INSERT INTO GOODS (ID, NOM_D, SUMMA, DATA) VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("A"));
            // The sums run from 0 to 24.75 in quarters, which doubles hold exactly, so the order
            // of adding cannot change the total: 1237.5 for each hundred rows, 123750 for all.
            q.bindValue(2, (i % 100) * 0.25);
            // The latest date is 1 January plus 299 days, 2024-10-26. Row 299 is the first to have
            // it and the last row does not, so the maximum cannot be had from the end of the
            // table.
            q.bindValue(3, QDate(2024, 1, 1).addDays(i % 300));
            if (!q.exec()) BenchFail(QStringLiteral("insert"));
        }
    }
    db->Commit();
    // The dictionary and the description of GOODS are set up before rows takes the table by its
    // alias.
    UseBenchDictionary(inst.Path());
    DescribeBenchTable("GOODS", {{"ID", 0, 0, 11}, {"NOM_D", 1, 10, 0}, {"SUMMA", 0, 0, 2}, {"DATA", 2, 0, 0}});

    TXTable rows;
    rows.SetTblAlias(QStringLiteral("GOODS"));
    rows.Open();
    TGridKeys keys;
    keys.Add(QStringLiteral("NOM_D"), QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("A")));

    // The key: A -> B through the grid, B -> A by one statement, and so on.
    double viaGrid = 1e9, plainUpdate = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        viaGrid = std::min(viaGrid, Seconds([&] {
            BenchCheck(keys.SetKey(0, TMValue(QStringLiteral("B")), &rows), QStringLiteral("key change"));
        }));
        // Counted in the database rather than in rows, and before the plain UPDATE, which turns
        // every B back into A.
        BenchSame(Number(*db, QStringLiteral("SELECT COUNT(*) FROM GOODS WHERE NOM_D = 'B'")), kRows, "rows with the new key");
        plainUpdate = std::min(plainUpdate, Seconds([&] {
            db->Execute(QStringLiteral("UPDATE GOODS SET NOM_D = 'A' WHERE NOM_D = 'B'"));
        }));
        // The plain UPDATE goes past the grid's objects, so both stored forms of the key are set
        // back by hand and rows is read again. The next round then changes A to B once more.
        keys.Values[0] = TMValue(QStringLiteral("A"));
        keys.KeyValues[0] = QStringLiteral("A");
        rows.Refresh();
    }
    std::printf("key change over %d rows: %.4f s, one UPDATE %.4f s, ratio %.2f (target 3)\n", kRows, viaGrid,
                plainUpdate, viaGrid / plainUpdate);
    BenchTarget(QStringLiteral("grid key change / one UPDATE"), viaGrid / plainUpdate, 3);

    TMasOb array;
    // The cell is named by ITOG and DOC, and the totals and the final check refer to it as
    // DOC@ITOG.
    auto* sum = new TMesto(TMName(QString(), QStringLiteral("ITOG"), QString(), QString(), QStringLiteral("DOC"),
                                  QString(), QString()),
                           0, 0);
    sum->Value = TMValue(0.0);
    array.AddMesto(sum);
    auto* last = new TMesto(TMName(QString(), QStringLiteral("LAST"), QString(), QString(), QStringLiteral("DOC"),
                                   QString(), QString()),
                            0, 0);
    // An empty date as the starting value; if it is still null at the end, the check below
    // compares an empty text.
    last->Value = TMValue(TMDate());
    array.AddMesto(last);
    const std::vector<TGridTotal> totals = {{gtkSum, QStringLiteral("SUMMA"), QStringLiteral("DOC@ITOG")},
                                            {gtkMax, QStringLiteral("DATA"), QStringLiteral("DOC@LAST")}};
    // Larger than any real timing here, so the first round always replaces it.
    double viaTotals = 1e9, plainSelect = 1e9;
    double plainSum = 0;
    QString plainMax;
    for (int round = 0; round < kRounds; ++round) {
        // The cells are filled again in each round and compared after the last one, so a sum added
        // onto the previous round's would not match plainSum.
        viaTotals = std::min(viaTotals, Seconds([&] { ComputeGridTotals(rows, totals, array, nullptr, false); }));
        plainSelect = std::min(plainSelect, Seconds([&] {
            TQuery q;
            q.DatabaseName = QStringLiteral("BENCH");
            q.SQL << QStringLiteral("SELECT SUM(SUMMA), MAX(DATA) FROM GOODS");
            q.Open();
            plainSum = q.Fields()[0].AsFloat();
            // The first ten characters are the yyyy-MM-dd part, the form in which the grid's
            // maximum is written out for the comparison.
            plainMax = q.Fields()[1].AsString().left(10);
        }));
    }
    BenchSame(array.GetMesto(QStringLiteral("DOC@ITOG")).Value.AsDouble(), plainSum, QStringLiteral("sum"));
    const TMDate gridMax(array.GetMesto(QStringLiteral("DOC@LAST")).Value);
    BenchSame(gridMax.IsNull() ? QString() : QDate(gridMax.Year(), gridMax.Month(), gridMax.Day()).toString(Qt::ISODate),
              plainMax, QStringLiteral("maximum"));
    std::printf("sum and maximum over %d rows: %.4f s, one SELECT %.4f s, ratio %.2f (target 3)\n", kRows, viaTotals,
                plainSelect, viaTotals / plainSelect);
    BenchTarget(QStringLiteral("grid sum and maximum / one SELECT"), viaTotals / plainSelect, 3);
}

// The key filter a key change makes again, over three keys.
void BM_KeyFilter(benchmark::State& state)
{
    TGridKeys keys;
    keys.Add(QStringLiteral("TYP_D"), QStringLiteral("DOC@TYP_D"), TMValue(QStringLiteral("НАКЛ")));
    keys.Add(QStringLiteral("DOK_ID"), QStringLiteral("DOC@ID"), TMValue(12345.0));
    // The three keys cover a text, a number and a text with an apostrophe, the character that also
    // delimits SQL strings.
    keys.Add(QStringLiteral("NOM_D"), QStringLiteral("DOC@NOM_D"), TMValue(QStringLiteral("O'17")));
    for (auto _ : state) benchmark::DoNotOptimize(keys.KeyFilter());
}
BENCHMARK(BM_KeyFilter);

}  // namespace

BENCH_MAIN_THEN(Compare)
