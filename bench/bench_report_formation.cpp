// Formation of a report from its template: a named query of 100,000 rows (SQLite), two
// groups with a footer line each summing two columns, and an end total, against a plain loop
// that reads the same rows through the same query, detects the same group breaks and sums the
// same totals in Currency. Formation should stay within 1.5 times the plain loop by the clock
// (the run fails over it); the CPU ratio is printed beside it, and the row store's growth per row.
//
//   bench_report_formation

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "platform/base/currency.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "reports/report_columns.h"
#include "reports/xreport.h"

#include <QDir>

#include <cstdio>

namespace {

// Fills a table, saves a query over it into a query store and describes a report with five columns
// and two nested groups; each run then times a TQuery loop and TXReport::Build over the same rows.
// The alias returned by SaveQuery ties the report to the query, so the table and the store come
// before the template. The template is built once and handed to a fresh report every run. Both
// sides record their row count and end totals under the same result names.
constexpr int kRows = 100000;
// The plain loop finds a group break by comparing a row with the one before it, so the order
// matters: G1 and G2 never fall as ID rises, which keeps each group in one unbroken stretch.
const char kSql[] = "SELECT ID, G1, G2, A, B FROM MOVES ORDER BY ID";

void MakeMoves(BenchDatabase& b)
{
    b.db.Execute(QStringLiteral("CREATE TABLE MOVES (ID INTEGER PRIMARY KEY, G1 INTEGER, G2 INTEGER, A DOUBLE, B DOUBLE)"));
    // Integer division makes the groups: G1 takes the 11 values 0 to 10 and G2 the 1,001 values 0
    // to 1000. The ends are uneven, as G2 = 0 has 99 rows and G2 = 1000 has one. Every change of
    // G1 is a change of G2 too, for instance at ID 10000.
    b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                "INSERT INTO MOVES SELECT X, X / 10000, X / 100, X * 1.5, (X % 7) * 0.25 FROM C")
                     .arg(kRows));
}

// Writes the query to a new store, closes it and has QueryMan load that same file. The path is
// relative, so the current folder must be set before Create; that setting holds for the whole
// process.
QString SaveQuery(BenchDatabase& b)
{
    TQueryInfo q;
    q.Name = QStringLiteral("MOVES");
    q.SQL = QString::fromLatin1(kSql);
    q.DatabaseName = QStringLiteral("BENCH");
    // The query store is found where the program starts.
    QDir::setCurrent(b.dir.path());
    TConfigBase store;
    const QString path = QStringLiteral("queries.dat");
    store.Create(path);
    store.SetSign(2, "QR");
    q.Save(store);
    store.Close();
    QueryMan().Path = path;
    QueryMan().Load();
    return QueryMan().FindQuery(QStringLiteral("MOVES"))->ReferenceAlias();
}

// The order of the calls fixes each column's position, and the check of the end totals relies on
// it when it reads items 3 and 4. The returned column lets the caller ask for an end total and
// pass it to AddGroup.
TXRColumn* AddColumn(TXRInfo& info, const QString& field, const QString& format)
{
    TXRHeaderItem* item = info.Header->AddChild();
    item->Id = QStringLiteral("C") + field;
    item->CaptionText = field;
    TXRColumn* c = item->Column();
    c->ValueSource = 0;
    c->FieldName = field;
    c->ValueType = 0;
    c->Format = format;
    return c;
}

// The group's expression is the bare field name, and its one line totals both columns. It is
// called for G1 and then G2, matching the plain loop, where a change of G1 closes the G2 group as
// well.
void AddGroup(TXRInfo& info, const QString& field, TXRColumn* a, TXRColumn* b)
{
    TXRGroup* g = info.Groups->Add();
    g->Id = field;
    g->Name = field;
    g->Expression = field;
    TXRTotalLine* line = g->AddLine();
    line->Id = QStringLiteral("F") + field;
    line->Name = line->Id;
    line->LineKind = 1;
    line->AddItem(a)->Name = QStringLiteral("A");
    line->AddItem(b)->Name = QStringLiteral("B");
}

void BM_FormationAgainstPlainLoop(benchmark::State& state)
{
    BenchDatabase b;
    MakeMoves(b);
    const QString alias = SaveQuery(b);
    TXRInfo info;
    info.SourceKind = 1;
    info.QueryAlias = alias;
    AddColumn(info, QStringLiteral("ID"), QStringLiteral("0"));
    AddColumn(info, QStringLiteral("G1"), QStringLiteral("0"));
    AddColumn(info, QStringLiteral("G2"), QStringLiteral("0"));
    TXRColumn* a = AddColumn(info, QStringLiteral("A"), QStringLiteral("0.00"));
    TXRColumn* bc = AddColumn(info, QStringLiteral("B"), QStringLiteral("0.00"));
    a->TotalAtEnd = 1;
    bc->TotalAtEnd = 1;
    AddGroup(info, QStringLiteral("G1"), a, bc);
    AddGroup(info, QStringLiteral("G2"), a, bc);

    double plainTime = 0, formTime = 0;
    double bytesPerRow = 0;
    int run = 0;
    for (auto _ : state) {
        // The sides alternate, the order swapped every run (six runs: each order three times).
        auto plainSide = [&] {
            // The plain loop: the same rows, the same breaks, the same sums.
            BenchStretch plainSpent("plain");
            const double plain = BenchSeconds([&] {
                // Opening the query and finding the fields count towards the plain time; the rows
                // are then read through the four references without another search by name.
                TQuery q;
                q.DatabaseName = QStringLiteral("BENCH");
                q.SQL << QString::fromLatin1(kSql);
                q.Open();
                TField& g1 = q.FieldByName(QStringLiteral("G1"));
                TField& g2 = q.FieldByName(QStringLiteral("G2"));
                TField& fa = q.FieldByName(QStringLiteral("A"));
                TField& fb = q.FieldByName(QStringLiteral("B"));
                Currency sum1a, sum1b, sum2a, sum2b, totalA, totalB;
                int last1 = -1, last2 = -1, lines = 0, rows = 0;
                for (q.First(); !q.Eof(); q.Next()) {
                    const int v1 = g1.AsInteger(), v2 = g2.AsInteger();
                    // At ID 10000 both G1 and G2 change: two footer lines, and all four sums
                    // restart. At ID 100 only G2 changes: one line, and the G1 sums run on.
                    // Without the rows > 0 test the first row would differ from the initial -1 and
                    // count footers for groups that never existed.
                    if (rows > 0 && v1 != last1) {
                        lines += 2;
                        sum1a = sum1b = sum2a = sum2b = Currency();
                    } else if (rows > 0 && v2 != last2) {
                        ++lines;
                        sum2a = sum2b = Currency();
                    }
                    last1 = v1;
                    last2 = v2;
                    const Currency ca = Currency::FromDouble(fa.AsFloat());
                    const Currency cb = Currency::FromDouble(fb.AsFloat());
                    sum1a += ca;
                    sum1b += cb;
                    sum2a += ca;
                    sum2b += cb;
                    totalA += ca;
                    totalB += cb;
                    ++rows;
                }
                // Ten changes of G1 give 20 lines, the 990 changes of G2 alone give 990, and these
                // three make 1,013, so 101,013 rows in all. The end totals come to 7,500,075,000
                // for A and 75,000 for B.
                lines += 2 + 1;  // the last groups and the end total
                BenchResult("rows of the report", double(rows + lines));
                BenchResult("end total of A", totalA.ToDouble());
                BenchResult("end total of B", totalB.ToDouble());
                benchmark::DoNotOptimize(sum1a);
            });
            plainSpent.Stop();
            plainTime += plain;
        };
        auto formationSide = [&] {
            TXReport report;
            report.SetInfo(info);
            report.OutputKind = 0;
            bool formed = false;
            BenchStretch formSpent("formation");
            // The report is created and given its template before the clock starts, so only Build
            // is timed.
            formTime += BenchSeconds([&] { formed = report.Build(); });
            formSpent.Stop();
            if (!formed) {
                BenchFail(QStringLiteral("the report was not formed"));
                return false;
            }
            BenchResult("rows of the report", double(report.RowCount));
            // Positions 3 and 4 are A and B, after ID, G1 and G2; a column added ahead of them
            // shifts both.
            BenchResult("end total of A", report.Columns->Items(3)->Run->GrandTotal);
            BenchResult("end total of B", report.Columns->Items(4)->Run->GrandTotal);
            // Each run overwrites the figure, so the last one is printed.
            bytesPerRow = double(report.StoreBytes()) / std::max(1, report.RowCount);
            return true;
        };
        if (run++ % 2 == 0) {
            plainSide();
            if (!formationSide()) break;
        } else {
            if (!formationSide()) break;
            plainSide();
        }
    }
    // Times are summed in seconds here, hence the factor 1e3 for milliseconds below and the tiny
    // floor that rules out a division by zero.
    const double ratio = formTime / std::max(1e-9, plainTime);
    state.counters["ratio"] = ratio;
    const double runs = double(state.iterations());
    std::printf("%d rows, two groups, end totals: formation / the plain loop: %.2f; per run plain %.1f ms, "
                "formation %.1f ms; the row store grows by %.1f bytes per row\n",
                kRows, ratio, plainTime * 1e3 / runs, formTime * 1e3 / runs, bytesPerRow);
    // The last two names are the labels given to the BenchStretch objects above and have to change
    // together with them.
    BenchPrintRatio("formation", "formation", "plain", 1.5);
    BenchTarget(QStringLiteral("report formation / plain loop"), ratio, 1.5);
}
// An odd count would let the plain side go first once more often than the report.
BENCHMARK(BM_FormationAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCH_MAIN()
