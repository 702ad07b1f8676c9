// The import of the address classifier: 200,000 generated kladr.dbf rows (written by shapelib
// in CP866) imported into SQLite by ImportKladr (the file read and decoded, each row put into
// the table of its code's last non-zero group, each region replaced in a transaction of its
// own) against a plain loop of prepared INSERTs of the same decoded rows in one transaction.
// The aim is 2 times the plain loop; a table whose row count differs fails the run.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "platform/db/database.h"
#include "refbooks/dbf_reader.h"
#include "refbooks/kladr_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <shapefil.h>

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int kRows = 200000;
constexpr int kRegions = 40;
const char* const kTables[] = {"KLAD_", "KLAD_R", "KLAD_G", "KLAD_N"};

// The code of row i: region 10 + i mod 40, then district, city and settlement numbers so that
// every code is its own and all four tables get rows; actuality "00".
QByteArray CodeOf(int i)
{
    const int region = 10 + i % kRegions;
    const int k = i / kRegions;  // 0 .. 4,999 within a region
    const int district = k % 100, city = (k / 100) % 10, settlement = k / 1000;
    return QByteArray::number(region) + QByteArray::number(district).rightJustified(3, '0') +
           QByteArray::number(city).rightJustified(3, '0') + QByteArray::number(settlement).rightJustified(3, '0') + "00";
}

// The table of a code: the last non-zero group of district, city and settlement.
int TargetOf(const QString& code)
{
    if (code.mid(8, 3) != u"000") return 3;
    if (code.mid(5, 3) != u"000") return 2;
    if (code.mid(2, 3) != u"000") return 1;
    return 0;
}

struct TRow {
    QString Code, Name, Socr, Index;
    int Target = 0;
};

struct Fixture {
    BenchDatabase b;
    QString file;
    std::vector<TRow> rows;
    std::array<int, 4> expected{};
    Fixture()
    {
        for (const char* t : kTables)
            b.db.Execute(QStringLiteral("CREATE TABLE %1 (CODE VARCHAR(17), CODE_REG VARCHAR(3), CODE_RAI VARCHAR(3), "
                                        "CODE_GOR VARCHAR(3), CODE_NSP VARCHAR(3), NAME VARCHAR(40), SOCR VARCHAR(10), "
                                        "POSTINDEX VARCHAR(6), ACTUAL VARCHAR(2))")
                             .arg(QLatin1String(t)));
        UseBenchDictionary(b.dir.path());
        for (const char* t : kTables)
            DescribeBenchTable(QLatin1String(t), {{"CODE", 1, 17, 0}, {"CODE_REG", 1, 3, 0}, {"CODE_RAI", 1, 3, 0},
                                                  {"CODE_GOR", 1, 3, 0}, {"CODE_NSP", 1, 3, 0}, {"NAME", 1, 40, 0},
                                                  {"SOCR", 1, 10, 0}, {"POSTINDEX", 1, 6, 0}, {"ACTUAL", 1, 2, 0}},
                               {}, QStringLiteral("BENCH"), false);
        file = QDir(b.dir.path()).filePath(QStringLiteral("kladr.dbf"));
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/38");
        if (!dbf) {
            BenchFail(QStringLiteral("shapelib could not write ") + file);
            return;
        }
        DBFAddField(dbf, "NAME", FTString, 40, 0);
        DBFAddField(dbf, "SOCR", FTString, 10, 0);
        DBFAddField(dbf, "CODE", FTString, 13, 0);
        DBFAddField(dbf, "INDEX", FTString, 6, 0);
        // "Пункт" and "г" in CP866.
        const QByteArray name = QByteArray("\x8f\xe3\xad\xaa\xe2 "), socr = QByteArray("\xa3");
        for (int i = 0; i < kRows; ++i) {
            DBFWriteStringAttribute(dbf, i, 0, (name + QByteArray::number(i)).constData());
            DBFWriteStringAttribute(dbf, i, 1, socr.constData());
            DBFWriteStringAttribute(dbf, i, 2, CodeOf(i).constData());
            DBFWriteStringAttribute(dbf, i, 3, QByteArray::number(100000 + i % 900000).constData());
        }
        DBFClose(dbf);
        // The plain side's rows: the same file read and decoded once, beforehand.
        TDbfReader reader(file, kDbfMarkCp866);
        const int code = reader.Field("CODE"), nm = reader.Field("NAME"), sc = reader.Field("SOCR"), ix = reader.Field("INDEX");
        rows.reserve(size_t(reader.Count()));
        for (int i = 0; i < reader.Count(); ++i) {
            TRow r{reader.Text(i, code).trimmed(), reader.Text(i, nm).trimmed(), reader.Text(i, sc).trimmed(),
                   reader.Text(i, ix).trimmed()};
            r.Target = TargetOf(r.Code);
            ++expected[size_t(r.Target)];
            rows.push_back(r);
        }
        BenchCheck(int(rows.size()) == kRows, QStringLiteral("the file holds %1 rows, not %2").arg(rows.size()).arg(kRows));
    }
    void Clear()
    {
        for (const char* t : kTables) b.db.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // Every table holds the rows of its level.
    void Check(const char* side)
    {
        for (size_t t = 0; t < 4; ++t) {
            QSqlQuery q(b.db.Handle());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(kTables[t])));
            const int n = q.next() ? q.value(0).toInt() : -1;
            BenchCheck(n == expected[t], QStringLiteral("%1: %2 holds %3 rows, not %4")
                                             .arg(QString::fromUtf8(side), QLatin1String(kTables[t]))
                                             .arg(n)
                                             .arg(expected[t]));
        }
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

void Ours()
{
    Fixture& f = F();
    f.Clear();
    if (!ImportKladr(f.file, kDbfMarkCp866, QString(), 0, {}, {}, true, false)) BenchFail(QStringLiteral("ImportKladr refused"));
}

void Plain()
{
    Fixture& f = F();
    f.Clear();
    TDatabase& db = f.b.db;
    db.StartTransaction();
    std::array<std::unique_ptr<QSqlQuery>, 4> inserts;
    for (size_t t = 0; t < 4; ++t) {
        inserts[t] = std::make_unique<QSqlQuery>(db.Handle());
        inserts[t]->prepare(QStringLiteral("INSERT INTO %1 (CODE, CODE_REG, CODE_RAI, CODE_GOR, CODE_NSP, NAME, SOCR, "
                                           "POSTINDEX, ACTUAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(QLatin1String(kTables[t])));
    }
    for (const TRow& r : f.rows) {
        QSqlQuery& q = *inserts[size_t(r.Target)];
        q.bindValue(0, r.Code);
        q.bindValue(1, r.Code.left(2));
        q.bindValue(2, r.Code.mid(2, 3));
        q.bindValue(3, r.Code.mid(5, 3));
        q.bindValue(4, r.Code.mid(8, 3));
        q.bindValue(5, r.Name);
        q.bindValue(6, r.Socr);
        q.bindValue(7, r.Index);
        q.bindValue(8, r.Code.right(2));
        if (!q.exec()) {
            BenchFail(QStringLiteral("plain loop: ") + q.lastError().text());
            break;
        }
    }
    for (auto& q : inserts) q.reset();
    db.Commit();
}

void BM_ImportKladr(benchmark::State& state)
{
    for (auto _ : state) Ours();
    F().Check("ImportKladr");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainInsertLoop(benchmark::State& state)
{
    for (auto _ : state) Plain();
    F().Check("the plain loop");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_ImportKladr)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCH_MAIN_THEN([] {
    BenchCompareBest("ImportKladr", Ours, "the plain loop", Plain, 2.0, [](const char* side) { F().Check(side); });
})
