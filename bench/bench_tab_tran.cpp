// User functions of the translator table. A formula calling a function of the formula kind,
// calculated 100,000 times, should stay within 2 times the same formula written inline; SBOR_OB
// in SQL mode over 10,000 rows within 1.5 times the same SUM query run plainly.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "commondb/tab_tran.h"
#include "formula/evaluate.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "tables/xtable.h"

#include <QTemporaryDir>

namespace {

// Builds one temporary database holding a TABTRAN table with two user functions and a ROWS table
// of sums, then times formulas that call those functions against the same work done directly.
// Bench() creates the data on first use, and the benchmarks share it and only read it. The margin
// pair goes through RunFormula, which compiles and calculates a text kCalcs times per iteration;
// the other pair sets total(1) against the query in PlainSum. The value of each timed formula is
// also checked, so a fast but wrong calculation is reported.
constexpr int kCalcs = 100000;
constexpr int kRows = 10000;

// Adds a field whose alias equals its column name. The returned pointer lets the caller set what
// the arguments do not cover, such as the memo flag or Decimals.
TTblField* Field(TTblInfo& info, const QString& name, int kind, int length = 0, int subtype = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = name;
    f->Kind = quint8(kind);
    f->Length = length;
    f->SubType = quint8(subtype);
    return f;
}

// Creates the physical table from the description, then saves that same description, so the two
// agree. Database, PhysicalName, the fields and the indexes must be filled in before the call.
void MakeTable(TTblInfo& info)
{
    TTable t;
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName;
    info.FillFieldDefs(t.FieldDefs());
    info.FillIndexDefs(t.IndexDefs());
    t.CreateTable();
    GetTblMan()->SaveTblInfo(info, false);
}

// TABTRAN with every column the set reads, and the rows of the two functions.
void MakeTabTran()
{
    TTblInfo info;
    info.Alias = info.PhysicalName = QStringLiteral("TABTRAN");
    info.Database = QStringLiteral("BENCH");
    Field(info, QStringLiteral("ID"), 0, 0, 11);
    for (const char* name : {"LATNAME", "LOCNAME", "GRP", "RETTYPE", "OPTIONS", "SBORTABLE", "SBORFUNC", "SBORINDEX",
                             "SQL_NAME", "SQL_DATFILE_NAME", "SQL_DOSUM", "SQL_PRM_ISVAL"})
        Field(info, QString::fromLatin1(name), 1, 40);
    for (const char* name : {"DESCR", "FORMULA"}) Field(info, QString::fromLatin1(name), 4, 0, 133)->SetMemo(true);
    for (int n = 1; n <= 5; ++n) {
        const QString k = QString::number(n);
        Field(info, QStringLiteral("ARG") + k + QStringLiteral("TYPE"), 1, 1);
        Field(info, QStringLiteral("ARG") + k + QStringLiteral("DEF"), 1, 100);
        Field(info, QStringLiteral("ARG") + k + QStringLiteral("ALL"), 3);
        Field(info, QStringLiteral("SQL_PRM_NAME") + k, 1, 32);
        Field(info, QStringLiteral("SQL_PRM_VALUE") + k, 1, 100);
    }
    for (int n = 1; n <= 6; ++n) {
        const QString k = QString::number(n);
        for (const char* stem : {"SBORSQL", "SBORJFPT", "SBORIND"}) Field(info, QString::fromLatin1(stem) + k, 1, 100);
    }
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = QStringLiteral("TABTRAN_PK");
    pk->Key = QStringLiteral("ID");
    pk->Primary = pk->Unique = true;
    for (const char* name : {"LOCNAME", "LATNAME"}) {
        TTblIndex* index = info.Indexes.Add();
        index->Name = QStringLiteral("TABTRAN_") + QString::fromLatin1(name);
        index->Key = QString::fromLatin1(name);
    }
    MakeTable(info);

    TXTable t;
    t.SetTblAlias(QStringLiteral("TABTRAN"));
    t.Open();
    // A non-empty table name makes the row an SBOR_OB function, filling SBORFUNC and the condition
    // in SBORSQL1. With an empty name both are set to empty strings and the row is a function of
    // the formula kind.
    auto add = [&t](int id, const char* name, const char* formula, const char* argType, const char* table,
                    const char* options) {
        t.Append();
        t.FieldByAlias(QStringLiteral("ID")).SetValue(id);
        t.FieldByAlias(QStringLiteral("LATNAME")).SetValue(QString::fromLatin1(name));
        t.FieldByAlias(QStringLiteral("RETTYPE")).SetValue(QStringLiteral("N"));
        t.FieldByAlias(QStringLiteral("FORMULA")).SetValue(QString::fromLatin1(formula));
        t.FieldByAlias(QStringLiteral("ARG1TYPE")).SetValue(QString::fromLatin1(argType));
        t.FieldByAlias(QStringLiteral("SBORTABLE")).SetValue(QString::fromLatin1(table));
        t.FieldByAlias(QStringLiteral("SBORFUNC")).SetValue(QString::fromLatin1(*table ? "SBOR_OB" : ""));
        t.FieldByAlias(QStringLiteral("OPTIONS")).SetValue(QString::fromLatin1(options));
        t.FieldByAlias(QStringLiteral("SBORSQL1")).SetValue(QString::fromLatin1(*table ? "KOD >= @1" : ""));
        t.Post();
    };
    add(1, "margin", "@1 * 1.2 + 5", "N", "", "");
    // total(1) puts 1 in place of @1, so the condition becomes KOD >= 1 and takes in all of ROWS,
    // whose keys start at 1.
    add(2, "total", "SUMMA", "N", "ROWS", " 1");
}

void MakeRows(TDatabase& db)
{
    TTblInfo info;
    info.Alias = info.PhysicalName = QStringLiteral("ROWS");
    info.Database = QStringLiteral("BENCH");
    Field(info, QStringLiteral("KOD"), 0, 0, 11);
    TTblField* summa = Field(info, QStringLiteral("SUMMA"), 0, 15);
    summa->Decimals = 2;
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = QStringLiteral("ROWS_PK");
    pk->Key = QStringLiteral("KOD");
    pk->Primary = pk->Unique = true;
    MakeTable(info);
    // One transaction around the inserts spares a separate commit for each of the 10,000 rows.
    db.StartTransaction();
    TQuery insert;
    insert.DatabaseName = QStringLiteral("BENCH");
    insert.SQL << QStringLiteral("INSERT INTO ROWS (KOD, SUMMA) VALUES (:KOD, :SUMMA)");
    for (int i = 1; i <= kRows; ++i) {
        insert.ParamByName(QStringLiteral("KOD")).SetAsInteger(i);
        // The values repeat every 97 rows: row 96 gets 96.25, row 97 gets 0.25, row 98 gets 1.25.
        // Quarters are exact in binary, so adding them up brings no rounding error; the whole
        // table sums to 482113.
        insert.ParamByName(QStringLiteral("SUMMA")).SetAsFloat((i % 97) + 0.25);
        insert.ExecSQL();
    }
    db.Commit();
}

struct TBench {
    BenchDatabase database;
    TBench()
    {
        // The dictionary comes first because MakeTable saves its descriptions through the table
        // manager. The database member is already constructed when this body runs.
        UseBenchDictionary(database.dir.path());
        InstallTabTranIds();
        MakeTabTran();
        MakeRows(database.db);
    }
};

TBench& Bench()
{
    // Built once, on the first call. The benchmarks call Bench() before their timed loops, so the
    // set-up is not measured.
    static TBench bench;
    return bench;
}

// Returns the value of the last calculation, or 0 after a failed one; that 0 also fails the
// caller's comparison, since both formulas give 18. One evaluator serves the whole run, so its
// construction is not timed.
double RunFormula(benchmark::State& state, const QString& text)
{
    Bench();
    TEvaluate ev(text, TEvaluate::efKeepPol, true);
    double last = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCalcs; ++i) {
            const TEvError error = ev.Compile(text);
            if (error.Code) {
                FailBenchmark(state, qUtf8Printable(error.GetMessage()));
                return 0;
            }
        }
        last = ev.Result.AsDouble();
    }
    state.SetItemsProcessed(state.iterations() * kCalcs);
    return last;
}

void BM_TranslatorFunction(benchmark::State& state)
{
    // Exact equality of doubles works here because the expected value takes the same steps in the
    // same order: 10 * 1.2 = 12, + 5 = 17, + 1 = 18.
    BenchCheck(RunFormula(state, QStringLiteral("margin(10) + 1")) == 10 * 1.2 + 5 + 1,
               QStringLiteral("the translator function gives another value"));
}
BENCHMARK(BM_TranslatorFunction)->Unit(benchmark::kMillisecond);

void BM_SameFormulaInline(benchmark::State& state)
{
    // The brackets hold the body of margin with 10 written for @1, so the two benchmarks differ
    // only in the function call.
    BenchCheck(RunFormula(state, QStringLiteral("(10 * 1.2 + 5) + 1")) == 10 * 1.2 + 5 + 1,
               QStringLiteral("the inline formula gives another value"));
}
BENCHMARK(BM_SameFormulaInline)->Unit(benchmark::kMillisecond);

double PlainSum()
{
    TQuery q;
    q.DatabaseName = QStringLiteral("BENCH");
    q.SQL << QStringLiteral("Select SUM(SUMMA) as S From ROWS Where (KOD >= :K)");
    // The same bound as in total(1), so both sides add up the same rows.
    q.ParamByName(QStringLiteral("K")).SetAsInteger(1);
    q.Open();
    return q.FieldByName(QStringLiteral("S")).AsFloat();
}

void BM_SborObSql(benchmark::State& state)
{
    Bench();
    const double expected = PlainSum();
    double got = 0;
    // One compiled formula, as a calculated column keeps it: the function's table stays open.
    TEvaluate ev(QStringLiteral("total(1)"), TEvaluate::efKeepPol, true);
    for (auto _ : state) {
        const TEvError error = ev.Check();
        if (error.Code) {
            FailBenchmark(state, qUtf8Printable(error.GetMessage()));
            return;
        }
        got = ev.Result.AsDouble();
    }
    // Half of the last of SUMMA's two decimals, so a difference of 0.01 already counts as wrong.
    BenchCheck(qAbs(got - expected) < 0.005, QStringLiteral("SBOR_OB gives another sum than the plain query"));
}
BENCHMARK(BM_SborObSql)->Unit(benchmark::kMillisecond);

void BM_PlainSumQuery(benchmark::State& state)
{
    Bench();
    double sum = 0;
    for (auto _ : state) sum = PlainSum();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainSumQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN()
