// Condition groups tested on fetched records, as client filters and colour rules do for every
// row: five conditions against a plain loop doing the same comparisons on the same fields.

#include "bench_checks.h"
#include "bench_database.h"
#include "platform/base/sysutils.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tables/cond_group.h"
#include "tables/cond_values.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The load check and both timed loops compare against this one number, so a changed row count
// needs no other edit.
constexpr int kRows = 100000;

// The members' order matters: query is destroyed before base, so it never outlives the database it
// reads from. The constructor creates the table, fills it, then opens the query that both
// benchmarks walk.
struct Rows {
    BenchDatabase base;
    TQuery query;
    Rows()
    {
        TTable table;
        table.DatabaseName = base.db.DatabaseName;
        table.TableName = QStringLiteral("CARDS");
        table.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
        table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("NAME2"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("SUMMA"), ftFloat);
        table.FieldDefs().Add(QStringLiteral("D"), ftDate);
        table.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 60);
        table.CreateTable();
        // Every row satisfies every condition, so each one is tried on each row.
        base.db.Execute(QStringLiteral(
            "INSERT INTO CARDS (ID, NAME, NAME2, SUMMA, D, NOTE) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT i, 'Станок  ', 'Петров ' || i, i % 5000 + 1, date('2020-01-01', '+' || (i % 300) || ' days'), "
            "'инв. ' || i || ' скидка' FROM c").arg(kRows));
        query.DatabaseName = base.db.DatabaseName;
        query.SQL = {QStringLiteral("SELECT * FROM CARDS ORDER BY ID")};
        query.Open();
        // Counting the walked rows before any timing makes a short load fail here, rather than
        // show up later as a failed match.
        int n = 0;
        for (query.First(); !query.Eof(); query.Next()) ++n;
        if (n != kRows) throw std::runtime_error("rows");
    }
};

// The data is built on the first call and shared afterwards. Both benchmarks call this ahead of
// their timed loops, so loading is not measured. They also share one cursor, which is why each
// pass begins with First().
Rows& Data()
{
    static Rows rows;
    return rows;
}

void MatchRecordFiveConditions(benchmark::State& state)
{
    TQuery& q = Data().query;
    TCondGroup g;
    // An empty v2 leaves Value2 untouched; only the two coRange conditions give an upper bound.
    auto add = [&g](const char* field, int op, const char* v1, const char* v2 = "") {
        TCondItem& c = g.Add();
        c.FieldNames = QString::fromUtf8(field);
        c.Op = quint8(op);
        c.Value1.SetAsString(QString::fromUtf8(v1));
        if (*v2) c.Value2.SetAsString(QString::fromUtf8(v2));
    };
    // The stored name has a capital letter and two trailing blanks, so it passes only if the
    // comparison ignores both.
    add("NAME", coEqual, "станок");
    add("NAME2", coStartsWith, "пет");
    // SUMMA is i % 5000 + 1, so it runs from 1 (i = 5000) to 5000 (i = 4999). Both bounds occur in
    // the data and must count as inside the range.
    add("SUMMA", coRange, "1", "5000");
    // The dates start at 01.01.2020 and go at most 299 days further, to 26.10.2020, so all of them
    // lie within these bounds.
    add("D", coRange, "01.01.2020", "31.12.2020");
    add("NOTE", coContains, "СКИД");
    // Binding happens once, outside the timing. MatchRecord takes no record: it tests whatever row
    // the bound query currently stands on.
    g.BindFields(q);
    for (auto _ : state) {
        int passed = 0;
        for (q.First(); !q.Eof(); q.Next()) passed += g.MatchRecord();
        if (passed != kRows) FailBenchmark(state, "not every row passed");
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PlainLoopFiveComparisons(benchmark::State& state)
{
    TQuery& q = Data().query;
    // The fields are looked up by name once; the references then give the values of the current
    // row as the query moves.
    const TField& name = q.FieldByName(QStringLiteral("NAME"));
    const TField& name2 = q.FieldByName(QStringLiteral("NAME2"));
    const TField& summa = q.FieldByName(QStringLiteral("SUMMA"));
    const TField& d = q.FieldByName(QStringLiteral("D"));
    const TField& note = q.FieldByName(QStringLiteral("NOTE"));
    const QString equal = QStringLiteral("станок");
    const QString prefix = QStringLiteral("пет");
    const QString part = QStringLiteral("СКИД");
    const double from = EncodeDate(2020, 1, 1).Val;
    const double to = EncodeDate(2020, 12, 31).Val;
    for (auto _ : state) {
        int passed = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            // Each later comparison runs only if the earlier ones held. As all rows pass, all five
            // are paid for on each row, the same work the condition group is given.
            bool ok = CompareNoCase(TrimBlanks(name.AsString()), equal) == 0 &&
                      TrimBlanks(name2.AsString()).startsWith(prefix, Qt::CaseInsensitive);
            if (ok) {
                const double x = summa.AsFloat();
                ok = x >= 1 && x <= 5000;
            }
            if (ok) {
                // A null date is rejected explicitly and not left to the range test on the
                // substituted 0.
                const double day = d.IsNull() ? 0 : d.AsDateTime().Val;
                ok = !d.IsNull() && day >= from && day <= to;
            }
            // The searched part is already in upper case, so only the note has to be folded.
            ok = ok && note.AsString().toUpper().contains(part);
            passed += ok;
        }
        if (passed != kRows) FailBenchmark(state, "not every row passed");
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(MatchRecordFiveConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoopFiveComparisons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
