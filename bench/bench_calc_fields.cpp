// The calculated fields of every record shown: 100,000 rows of a described table with two
// looked-up groups over reference tables (keys repeating in runs of ten), one formula and one
// dictionary column, against a plain query joining the same reference tables; the extended
// table should stay within 3 times of the query. The groups query by statement only on a
// server, so the database is an embedded Firebird one.

#include "bench_checks.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench_dictionary.h"
#include "support/test_databases.h"

#include <benchmark/benchmark.h>

namespace {

// The fixture fills three Firebird tables, saves their descriptions in the table dictionary and
// then adds the calculated columns to its own description of ROWS_T. One benchmark opens a TXTable
// over that description, the other a single statement that gets the same columns by joins and a
// CASE. Both hand their data set to Walk, which reads it to the end and reports its totals through
// BenchResult. The first totals reported are kept and later ones must agree with them, so a wrong
// lookup on either side fails the run.
constexpr int kRows = 100000;

// Gives the field one name as both alias and physical name, and returns it so that the caller can
// set what the arguments do not cover, such as a formula or a lookup.
TTblField* Add(TTblInfo& info, const char* name, int kind, int length = 0, int decimals = 0, int subtype = 0)
{
    TTblField* f = info.Fields.Add();
    f->Alias = f->FieldName = QString::fromLatin1(name);
    f->Kind = quint8(kind);
    f->Length = length;
    f->Decimals = decimals;
    f->SubType = quint8(subtype);
    return f;
}

struct Fixture {
    Fixture()
    {
        fb = MakeTestDatabase(TestDriver::Firebird, inst.Path(), QStringLiteral("BENCH"));
        fb->Open();
        TDatabase& db = *fb;
        db.Execute(QStringLiteral("CREATE TABLE ROWS_T (ID INTEGER NOT NULL PRIMARY KEY, K1 INTEGER, K2 VARCHAR(10), SUMMA NUMERIC(15,2))"));
        db.Execute(QStringLiteral("CREATE TABLE REF1 (K INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), RATE NUMERIC(10,2))"));
        db.Execute(QStringLiteral("CREATE TABLE REF2 (K VARCHAR(10) NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
        // One transaction holds all 101,300 inserts, so the filling commits once and not row by
        // row.
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO ROWS_T VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            q.bindValue(0, i);
            // Ten rows in a row share their keys: row 12345 gives 1234, so K1 is 234 and K2 is
            // K34. The remainders stay within the 1,000 and 300 keys inserted below, so each row
            // finds its partner in both reference tables.
            q.bindValue(1, (i / 10) % 1000);
            q.bindValue(2, QStringLiteral("K%1").arg((i / 10) % 300));
            // Multiples of 1.25 fit two decimals and are exact in a double, so rounding cannot
            // make the two sides' sums differ.
            q.bindValue(3, i * 1.25);
            q.exec();
        }
        QSqlQuery r(db.Handle());
        r.prepare(QStringLiteral("INSERT INTO REF1 VALUES (?, ?, ?)"));
        for (int k = 0; k < 1000; ++k) {
            r.bindValue(0, k);
            r.bindValue(1, QStringLiteral("Подразделение %1").arg(k));
            r.bindValue(2, k * 0.5);
            r.exec();
        }
        QSqlQuery s(db.Handle());
        s.prepare(QStringLiteral("INSERT INTO REF2 VALUES (?, ?)"));
        for (int k = 0; k < 300; ++k) {
            s.bindValue(0, QStringLiteral("K%1").arg(k));
            s.bindValue(1, QStringLiteral("Группа %1").arg(k));
            s.exec();
        }
        db.Commit();

        UseBenchDictionary(dir.path());
        auto describe = [](TTblInfo& info, const char* alias) {
            info.Alias = info.PhysicalName = QString::fromLatin1(alias);
            info.Database = QStringLiteral("BENCH");
            info.ServerKind = skInterBase;
        };
        TTblInfo ref1, ref2;
        describe(ref1, "REF1");
        Add(ref1, "K", 0, 0, 0, 11);
        Add(ref1, "NAME", 1, 40);
        Add(ref1, "RATE", 0, 10, 2);
        describe(ref2, "REF2");
        Add(ref2, "K", 1, 10);
        Add(ref2, "NAME", 1, 40);
        GetTblMan()->SaveTblInfo(ref1, false);
        GetTblMan()->SaveTblInfo(ref2, false);

        describe(info, "ROWS_T");
        Add(info, "ID", 0, 0, 0, 11);
        Add(info, "K1", 0, 0, 0, 11);
        Add(info, "K2", 1, 10);
        Add(info, "SUMMA", 0, 15, 2);
        TTblIndex* pk = info.Indexes.Add();
        pk->Name = QStringLiteral("ROWS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // Saved before the calculated columns are added: the dictionary gets the four stored
        // columns, while the full list stays in info and reaches the table through SetTblInfo.
        GetTblMan()->SaveTblInfo(info, false);
        // Adds a column the database does not hold. The column kinds used below are 2 for a
        // lookup, 1 for a formula and 3 for a dictionary text.
        auto column = [&](const char* name, int columnKind, int kind, int length = 0) {
            TTblField* f = Add(info, name, kind, length);
            f->ColumnKind = columnKind;
            f->Physical = false;
            return f;
        };
        for (const char* result : {"NAME", "RATE"}) {
            // Comparing with a QString compares the text, not the pointers. Both columns use REF1
            // through K1, so with GRPNAME the three lookup columns make two groups.
            TTblField* f = column(result == QStringLiteral("NAME") ? "DEPNAME" : "DEPRATE", 2, 1);
            f->LookupTable = QStringLiteral("REF1");
            f->KeyFields = QStringLiteral("K1");
            f->LookupKeyFields = QStringLiteral("K");
            f->LookupResult = QString::fromLatin1(result);
        }
        TTblField* group = column("GRPNAME", 2, 1);
        group->LookupTable = QStringLiteral("REF2");
        group->KeyFields = QStringLiteral("K2");
        group->LookupKeyFields = QStringLiteral("K");
        group->LookupResult = QStringLiteral("NAME");
        column("DOUBLE", 1, 0)->Formula = QStringLiteral("ROWS_T.SUMMA * 2");
        TTblField* dict = column("KINDNAME", 3, 1, 20);
        dict->DictField = QStringLiteral("K2");
        // One line for each key, with a tab before its text. The other 297 keys have no entry,
        // which the query matches with ELSE ''.
        dict->DictText = QStringLiteral("K0\tПервая\nK1\tВторая\nK2\tТретья");
    }
    // Members are destroyed in reverse order, so the database goes before the installation whose
    // path it was made on.
    TestInstallation inst;
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> fb;
    TTblInfo info;
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// The rows, their amounts and the looked-up names, which both sides must read alike.
void Walk(TDataSet& ds)
{
    // The fields are found once, so the loop does not pay for a search by name on every row.
    TField& dep = ds.FieldByName(QStringLiteral("DEPNAME"));
    TField& grp = ds.FieldByName(QStringLiteral("GRPNAME"));
    TField& kind = ds.FieldByName(QStringLiteral("KINDNAME"));
    TField& summa = ds.FieldByName(QStringLiteral("SUMMA"));
    double sum = 0;
    qint64 rows = 0, letters = 0;
    for (; !ds.Eof(); ds.Next()) {
        ++rows;
        sum += summa.AsFloat();
        // Adds lengths, weighted so that the three columns count differently: row 0 has names of
        // 15, 8 and 6 letters and gives 15 + 8000 + 6000000 = 6008015. KINDNAME is trimmed because
        // a CASE over literals may come back padded with spaces.
        letters += dep.AsString().size() + 1000 * grp.AsString().size() + 1000000 * kind.AsString().trimmed().size();
    }
    BenchResult("rows read", double(rows));
    BenchResult("amounts read", sum);
    BenchResult("names looked up", double(letters));
}

void BM_XTableCalculatedFields(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        TXTable t;
        t.SetTblInfo(f.info);
        t.Open();
        Walk(t);
    }
}

void BM_QueryJoiningReferences(benchmark::State& state)
{
    // Called for its effect alone: the BENCH database must exist even when a filter leaves out the
    // other benchmark, and its filling must not be timed.
    F();
    for (auto _ : state) {
        TQuery q;
        q.DatabaseName = QStringLiteral("BENCH");
        q.SQL << QStringLiteral("SELECT R.*, A.NAME AS DEPNAME, A.RATE AS DEPRATE, B.NAME AS GRPNAME, R.SUMMA * 2 AS DOUBLE_, "
                                "CASE R.K2 WHEN 'K0' THEN 'Первая' WHEN 'K1' THEN 'Вторая' WHEN 'K2' THEN 'Третья' ELSE '' END AS KINDNAME "
                                "FROM ROWS_T R LEFT JOIN REF1 A ON A.K = R.K1 LEFT JOIN REF2 B ON B.K = R.K2 ORDER BY R.ID");
        q.Open();
        Walk(q);
    }
}

}  // namespace

BENCHMARK(BM_XTableCalculatedFields)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryJoiningReferences)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCH_MAIN()
