// The data-access layer at scale against plain QSqlQuery on one SQLite database: a walk with
// a DATE column, FindKey on the last key, a batch move, updates and inserts; the parameter
// read and write at 100 and 100,000 value rows; a sorted string list; the peak memory of a
// walk. Each comparison alternates the two sides pair by pair and prints the median ratio of
// the pairs with the lowest and highest.
//
//   bench_scale [rows]          the comparisons (rows: 100000 unless given)
//   bench_scale rows --firebird the same on an embedded Firebird database
//   bench_scale --walk N        one walk of N rows, printing the peak resident memory

#include "bench_database.h"
#include "configdb/config_db.h"
#include "configdb/config_db_tables.h"
#include "platform/base/string_list.h"
#include "platform/db/batch_move.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/test_databases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;

double Seconds(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e9;
}

// `prepare` runs before each side (outside the timing) so both start from the same data.
void Compare(const char* what, const std::function<void()>& layer, const std::function<void()>& plain,
             const std::function<void()>& prepare = {})
{
    std::vector<double> ratios;
    double layerTime = 0, plainTime = 0;
    for (int i = 0; i < kPairs; ++i) {
        if (prepare) prepare();
        const double a = Seconds(layer);
        if (prepare) prepare();
        const double b = Seconds(plain);
        ratios.push_back(a / b);
        layerTime += a;
        plainTime += b;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-44s %7.2f times plain (%.2f..%.2f)  layer %.4f s, plain %.4f s\n", what, ratios[kPairs / 2],
                ratios.front(), ratios.back(), layerTime / kPairs, plainTime / kPairs);
    std::fflush(stdout);
}

// The database under the alias "BENCH": SQLite, or embedded Firebird.
struct Bench {
    explicit Bench(bool firebird)
    {
        if (firebird) {
            inst = std::make_unique<TestInstallation>();
            fb = MakeTestDatabase(TestDriver::Firebird, inst->Path(), QStringLiteral("BENCH"));
            fb->Open();
            database = fb.get();
        } else {
            sqlite = std::make_unique<BenchDatabase>();
            database = &sqlite->db;
        }
    }
    TDatabase& db() { return *database; }
    // Drops the table where it exists and makes it anew.
    void Recreate(const QString& table, const QString& columns)
    {
        if (db().ServerKind() == skLocal) {
            db().Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
            db().Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        } else {
            db().Execute(QStringLiteral("RECREATE TABLE %1 (%2)").arg(table, columns));
        }
    }
    void Fill(const QString& table, int rows)
    {
        Recreate(table, QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SUMMA NUMERIC(15,2), D DATE"));
        TDatabase& db = this->db();
        db.StartTransaction();
        QSqlQuery q(db.Handle());
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?)").arg(table));
        for (int i = 0; i < rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("Основное средство %1").arg(i));
            q.bindValue(2, i * 1.25);
            q.bindValue(3, QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
            q.exec();
        }
        db.Commit();
    }

    std::unique_ptr<BenchDatabase> sqlite;
    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<TDatabase> fb;
    TDatabase* database = nullptr;

    // `count` runs of a prepared statement binding a number and a name, in one transaction.
    // Without `oneTransaction` each statement is its own.
    void PlainWrites(const QString& sql, int count, bool idFirst, bool oneTransaction = true)
    {
        if (oneTransaction) db().StartTransaction();
        QSqlQuery q(db().Handle());
        q.prepare(sql);
        for (int i = 0; i < count; ++i) {
            q.bindValue(idFirst ? 0 : 1, i);
            q.bindValue(idFirst ? 1 : 0, QStringLiteral("Новое %1").arg(i));
            q.exec();
        }
        if (oneTransaction) db().Commit();
    }

    // Rows appended to DST through a table, as PlainWrites inserts them.
    void AppendRows(int count, bool oneTransaction)
    {
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = QStringLiteral("DST");
        t.Open();
        if (oneTransaction) db().StartTransaction();
        for (int i = 0; i < count; ++i) {
            t.Append();
            t.Fields()[0].SetAsInteger(i);
            t.Fields()[1].SetAsString(QStringLiteral("Новое %1").arg(i));
            t.Post();
        }
        if (oneTransaction) db().Commit();
    }

    double WalkLayer(const QString& table)
    {
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = table;
        t.Open();
        TField& id = t.FieldByName(QStringLiteral("ID"));
        TField& name = t.FieldByName(QStringLiteral("NAME"));
        TField& summa = t.FieldByName(QStringLiteral("SUMMA"));
        TField& d = t.FieldByName(QStringLiteral("D"));
        double sum = 0;
        for (; !t.Eof(); t.Next()) sum += id.AsInteger() + summa.AsFloat() + d.AsDateTime() + double(name.AsString().size());
        return sum;
    }

    double WalkPlain(const QString& table)
    {
        QSqlQuery q(db().Handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
        double sum = 0;
        while (q.next())
            sum += q.value(0).toInt() + q.value(2).toDouble() + double(q.value(3).toDate().toJulianDay()) +
                   double(q.value(1).toString().size());
        return sum;
    }
};

long PeakKilobytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int WalkMemory(int rows)
{
    Bench b(false);
    b.Fill(QStringLiteral("W"), rows);
    const long before = PeakKilobytes();
    volatile double sum = b.WalkLayer(QStringLiteral("W"));
    (void)sum;
    std::printf("%ld %ld\n", before, PeakKilobytes());
    return 0;
}

void Comparisons(Bench& b, int rows)
{
    const QString r = QStringLiteral("R");
    b.Fill(r, rows);
    std::printf("%d rows\n", rows);
    volatile double sink = 0;
    Compare("walk, four columns with a DATE", [&] { sink = b.WalkLayer(r); }, [&] { sink = b.WalkPlain(r); });

    Compare(
        "FindKey on the last key",
        [&] {
            TTable t;
            t.DatabaseName = QStringLiteral("BENCH");
            t.TableName = r;
            t.Open();
            sink = t.FindKey({Variant(rows - 1)}) ? 1 : 0;
        },
        [&] {
            QSqlQuery q(b.db().Handle());
            q.prepare(QStringLiteral("SELECT * FROM R WHERE ID = ?"));
            q.bindValue(0, rows - 1);
            q.exec();
            sink = q.next() ? 1 : 0;
        });
    Compare(
        "FindKey on a missing key",
        [&] {
            TTable t;
            t.DatabaseName = QStringLiteral("BENCH");
            t.TableName = r;
            t.Open();
            sink = t.FindKey({Variant(rows + 1)}) ? 1 : 0;
        },
        [&] {
            QSqlQuery q(b.db().Handle());
            q.prepare(QStringLiteral("SELECT * FROM R WHERE ID = ?"));
            q.bindValue(0, rows + 1);
            q.exec();
            sink = q.next() ? 1 : 0;
        });

    // A batch move updating every row of a copy, against plain keyed UPDATEs.
    const QString s = QStringLiteral("S");
    b.Fill(s, rows);
    auto refill = [&] { b.Fill(QStringLiteral("DST"), rows); };
    Compare(
        "batch move, update mode",
        [&] {
            TTable source, dest;
            source.DatabaseName = dest.DatabaseName = QStringLiteral("BENCH");
            source.TableName = s;
            dest.TableName = QStringLiteral("DST");
            TBatchMove move;
            move.Source = &source;
            move.Destination = &dest;
            move.Mode = batUpdate;
            b.db().StartTransaction();
            move.Execute();
            b.db().Commit();
        },
        [&] {
            b.db().StartTransaction();
            QSqlQuery src(b.db().Handle());
            src.setForwardOnly(true);
            src.exec(QStringLiteral("SELECT * FROM S"));
            QSqlQuery q(b.db().Handle());
            q.prepare(QStringLiteral("UPDATE DST SET NAME = ?, SUMMA = ?, D = ? WHERE ID = ?"));
            while (src.next()) {
                q.bindValue(0, src.value(1));
                q.bindValue(1, src.value(2));
                q.bindValue(2, src.value(3));
                q.bindValue(3, src.value(0));
                q.exec();
            }
            b.db().Commit();
        },
        refill);

    const int edits = std::min(rows, 100000);
    Compare(
        "updates through a table (Edit, Post)",
        [&] {
            TTable t;
            t.DatabaseName = QStringLiteral("BENCH");
            t.TableName = QStringLiteral("DST");
            t.UpdateMode = upWhereChanged;
            t.Open();
            b.db().StartTransaction();
            TField& name = t.FieldByName(QStringLiteral("NAME"));
            for (int i = 0; i < edits && !t.Eof(); ++i, t.Next()) {
                t.Edit();
                name.SetAsString(QStringLiteral("Новое %1").arg(i));
                t.Post();
            }
            b.db().Commit();
        },
        [&] { b.PlainWrites(QStringLiteral("UPDATE DST SET NAME = ? WHERE ID = ?"), edits, false); },
        refill);
    auto empty = [&] { b.Fill(QStringLiteral("DST"), 0); };
    Compare(
        "inserts through a table (Append, Post)", [&] { b.AppendRows(edits, true); },
        [&] { b.PlainWrites(QStringLiteral("INSERT INTO DST (ID, NAME) VALUES (?, ?)"), edits, true); }, empty);
    // Each insert its own transaction, as a form posts one record: the row the server stored
    // comes back with the insert itself.
    const int single = std::min(rows, 2000);
    Compare(
        "inserts, each in its own transaction", [&] { b.AppendRows(single, false); },
        [&] { b.PlainWrites(QStringLiteral("INSERT INTO DST (ID, NAME) VALUES (?, ?)"), single, true, false); },
        empty);

    // The parameter read and write as the parameter database words them.
    for (int values : {100, 100000}) {
        b.Recreate(QStringLiteral("X_VALUE"), QStringLiteral("XAR_OBOZ VARCHAR(15), COD_OPER VARCHAR(20), DAT_BEG DATE, "
                                                             "DAT_END DATE, XVALUE VARCHAR(250), FIO_OPER VARCHAR(25)"));
        b.db().StartTransaction();
        QSqlQuery fill(b.db().Handle());
        fill.prepare(QStringLiteral("INSERT INTO X_VALUE VALUES (?, ' ', NULL, NULL, ?, 'x')"));
        for (int i = 0; i < values; ++i) {
            fill.bindValue(0, QStringLiteral("kfg_p%1").arg(i));
            fill.bindValue(1, QString::number(i));
            fill.exec();
        }
        b.db().Commit();
        EnsureConfigValueIndex(QStringLiteral("BENCH"), QStringLiteral("X_VALUE"));
        TQuery read;
        read.DatabaseName = QStringLiteral("BENCH");
        read.SQL << QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
        read.Prepare();
        constexpr int kReads = 2000;
        const double readTime = Seconds([&] {
            for (int i = 0; i < kReads; ++i) {
                read.Close();
                read.ParamByName(QStringLiteral("oboz")).SetAsString(QStringLiteral("KFG_P%1").arg(i % values));
                read.Open();
                sink = read.Fields()[0].AsFloat();
            }
        });
        TQuery write;
        write.DatabaseName = QStringLiteral("BENCH");
        write.SQL << QStringLiteral("UPDATE X_VALUE SET XVALUE = :v WHERE ") + CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz"));
        write.Prepare();
        const double writeTime = Seconds([&] {
            for (int i = 0; i < kReads; ++i) {
                write.ParamByName(QStringLiteral("v")).SetAsString(QStringLiteral("w"));
                write.ParamByName(QStringLiteral("oboz")).SetAsString(QStringLiteral("KFG_P%1").arg(i % values));
                write.ExecSQL();
            }
        });
        std::printf("parameter read and write at %6d value rows: %.1f us per read, %.1f us per write\n", values,
                    readTime / kReads * 1e6, writeTime / kReads * 1e6);
    }

    const double listTime = Seconds([&] {
        TStringList list;
        list.SetSorted(true);
        for (int i = 0; i < 100000; ++i) list.Add(QStringLiteral("Группа %1").arg((qint64(i) * 7919) % 100000));
        sink = list.Count();
    });
    std::printf("sorted string list, 100000 adds in no order: %.1f us per add\n", listTime / 100000 * 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--walk")) return WalkMemory(args[2].toInt());
    const int rows = args.size() > 1 ? args[1].toInt() : 100000;
    const bool firebird = args.contains(QLatin1String("--firebird"));
    {
        Bench b(firebird);
        std::printf("%s, ", firebird ? "Firebird" : "SQLite");
        Comparisons(b, rows);
    }
    if (firebird) return 0;
    // Peak memory of a walk, each size in a process of its own.
    for (int n : {10000, 100000, 1000000}) {
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--walk"), QString::number(n)});
        p.waitForFinished(-1);
        const QStringList kb = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
        if (kb.size() == 2)
            std::printf("walk of %7d rows: peak resident %6.1f MB (%.1f MB before the walk)\n", n,
                        kb[1].toDouble() / 1024, kb[0].toDouble() / 1024);
    }
    return 0;
}
