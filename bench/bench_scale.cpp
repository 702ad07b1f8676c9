// The data-access layer at scale against plain QSqlQuery on one SQLite database: a walk with
// a DATE column, FindKey on the last key, a batch move, updates and inserts; the parameter
// read and write at 100 and 100,000 value rows; a sorted string list; the peak memory of a
// walk. Each comparison alternates the two sides pair by pair and prints the median ratio of
// the pairs with the lowest and highest.
//
//   bench_scale [rows]          the comparisons (rows: 100000 unless given)
//   bench_scale rows --firebird the same on an embedded Firebird database
//   bench_scale rows --firebird-server  the same on a Firebird server of its own (as the
//                               tests start one: 127.0.0.1, a free port), the plain side
//                               Qt's driver on the same server
//   bench_scale rows --searches  the walk and the searches only (either server)
//   bench_scale rows --writes    the writes and the parameter read only (either server)
//   bench_scale rows --edits     the updates through a table (Edit, Post) only (either server)
//   bench_scale --memory [--firebird]  the walks' peak memory only
//   bench_scale --walk SIDE DIR [--firebird]  one walk (layer or plain) of the table W of the
//                               database in DIR (BENCH.fdb there on embedded Firebird), printing
//                               the resident memory before it and its peak
//
// It fails (exit 1) when a side's work reports an error (an exception, a message shown to the
// user, a warning of Qt's) or its result differs from the other side's.

#include "bench_checks.h"
#include "bench_database.h"
#include "configdb/config_db.h"
#include "configdb/config_db_tables.h"
#include "platform/base/string_list.h"
#include "platform/db/batch_move.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "support/test_databases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;

bool gFailed = false;

// A result that is not what it must be: reported, and the run fails.
void Check(bool ok, const char* what)
{
    if (ok) return;
    gFailed = true;
    std::printf("FAILED: %s\n", what);
    std::fflush(stdout);
}

// `count` runs of `f`, for sides too short to time one by one.
std::function<void()> Times(int count, std::function<void()> f)
{
    return [count, f = std::move(f)] {
        for (int i = 0; i < count; ++i) f();
    };
}

double Seconds(const std::function<void()>& f, double* cpu = nullptr)
{
    QElapsedTimer t;
    const double cpuStart = BenchCpuNow();
    t.start();
    f();
    const double wall = double(t.nsecsElapsed()) / 1e9;
    if (cpu) *cpu = BenchCpuNow() - cpuStart;
    return wall;
}

// `prepare` runs before each side (outside the timing) so both start from the same data.
// `verify` runs after each side (outside the timing) and tells whether it did its work. With a
// `target` the median ratio by the clock is set against it (BenchTarget), else shown as a figure.
void Compare(const char* what, const std::function<void()>& layer, const std::function<void()>& plain,
             const std::function<void()>& prepare = {}, const std::function<bool()>& verify = {},
             double target = 0)
{
    std::vector<double> ratios, cpuRatios;
    double layerTime = 0, plainTime = 0;
    for (int i = 0; i < kPairs; ++i) {
        if (prepare) prepare();
        double aCpu = 0, bCpu = 0;
        const double a = Seconds(layer, &aCpu);
        if (verify) Check(verify(), what);
        if (prepare) prepare();
        const double b = Seconds(plain, &bCpu);
        if (verify) Check(verify(), what);
        ratios.push_back(a / b);
        if (aCpu > 0 && bCpu > 0) cpuRatios.push_back(aCpu / bCpu);
        layerTime += a;
        plainTime += b;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::printf("%-44s %7.2f times plain (%.2f..%.2f)  layer %.4f s, plain %.4f s", what, ratios[kPairs / 2],
                ratios.front(), ratios.back(), layerTime / kPairs, plainTime / kPairs);
    // The process's CPU besides: the clock of a shared machine counts its disk's syncs too.
    if (cpuRatios.size() == size_t(kPairs))
        std::printf(";  by CPU %.2f (%.2f..%.2f)", cpuRatios[kPairs / 2], cpuRatios.front(), cpuRatios.back());
    std::printf("\n");
    std::fflush(stdout);
    const QString figure = QStringLiteral("%1 / plain").arg(QString::fromUtf8(what));
    if (target > 0)
        BenchTarget(figure, ratios[kPairs / 2], target);
    else
        BenchFigure(figure, ratios[kPairs / 2]);
}

// The database under the alias "BENCH": SQLite, embedded Firebird or a Firebird server.
struct Bench {
    explicit Bench(TDatabase* open) : database(open) {}
    explicit Bench(TestDriver driver)
    {
        if (driver != TestDriver::Sqlite) {
            inst = std::make_unique<TestInstallation>();
            fb = MakeTestDatabase(driver, inst->Path(), QStringLiteral("BENCH"));
            fb->Open();
            database = fb.get();
        } else {
            sqlite = std::make_unique<BenchDatabase>();
            database = &sqlite->db;
        }
    }
    TDatabase& db() { return *database; }
    qint64 Scalar(const QString& sql)
    {
        QSqlQuery q(db().Handle());
        Check(q.exec(sql) && q.next(), "a count of the rows could not be read");
        return q.value(0).toLongLong();
    }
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
        if (db.ServerKind() != skLocal) {
            // The same rows made by the server in one statement: a round trip for each row
            // made every refill of a server's table cost as much as the side it prepares.
            QSqlQuery fill(db.Handle());
            if (rows > 0 &&
                !fill.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                          "INSERT INTO %2 VALUES (:i, 'Основное средство ' || :i, :i * 1.25, "
                                          "CAST('2024-' || (1 + MOD(:i, 12)) || '-' || (1 + MOD(:i, 28)) AS DATE)); "
                                          "i = i + 1; END END")
                               .arg(rows)
                               .arg(table))) {
                std::printf("%s\n", qUtf8Printable(fill.lastError().text()));
                Check(false, "a table could not be filled");
            }
            return;
        }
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

    // Both walks give the rows they walked; `sum` takes what they read.
    qint64 WalkLayer(const QString& table, double& sum)
    {
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = table;
        t.Open();
        TField& id = t.FieldByName(QStringLiteral("ID"));
        TField& name = t.FieldByName(QStringLiteral("NAME"));
        TField& summa = t.FieldByName(QStringLiteral("SUMMA"));
        TField& d = t.FieldByName(QStringLiteral("D"));
        qint64 rows = 0;
        for (; !t.Eof(); t.Next(), ++rows) sum += id.AsInteger() + summa.AsFloat() + d.AsDateTime() + double(name.AsString().size());
        return rows;
    }

    qint64 WalkPlain(const QString& table, double& sum)
    {
        QSqlQuery q(db().Handle());
        q.setForwardOnly(true);
        Check(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table)), "the plain walk's SELECT failed");
        qint64 rows = 0;
        for (; q.next(); ++rows)
            sum += q.value(0).toInt() + q.value(2).toDouble() + double(q.value(3).toDate().toJulianDay()) +
                   double(q.value(1).toString().size());
        return rows;
    }
};

// Resident memory now and at its peak, in kilobytes, as the kernel counts them.
std::pair<long, long> ResidentKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    long now = -1, peak = -1;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) now = line.mid(6).trimmed().split(' ').front().toLong();
            if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return {now, peak};
}

// One walk of W in the database of `dir`, its peak counted from the walk's start: the peak
// is reset to what is resident once the database is open.
int WalkMemory(const QString& side, const QString& dir, bool firebird)
{
    TDatabase db;
    if (firebird) {
        // The database the tests' maker made there for embedded Firebird.
        Session().AddAlias(QStringLiteral("BENCH"), QStringLiteral("INTRBASE"),
                           {QStringLiteral("SERVER NAME=") + QDir(dir).filePath(QStringLiteral("BENCH.fdb")),
                            QStringLiteral("USER NAME=SYSDBA")});
        db.Params = {QStringLiteral("PASSWORD=masterkey")};
    } else {
        Session().AddAlias(QStringLiteral("BENCH"), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + dir, QStringLiteral("DATABASE NAME=bench.db")});
    }
    db.DatabaseName = QStringLiteral("BENCH");
    db.AliasName = QStringLiteral("BENCH");
    db.Open();
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    }
    const long before = ResidentKilobytes().first;
    Bench b(&db);
    double sum = 0;
    qint64 rows = 0;
    try {
        rows = side == QLatin1String("plain") ? b.WalkPlain(QStringLiteral("W"), sum) : b.WalkLayer(QStringLiteral("W"), sum);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    std::printf("%ld %ld %lld\n", before, ResidentKilobytes().second, (long long)rows);
    return 0;
}

// The table W of `rows` rows of ID, NAME, SUMMA, D and `columns - 4` more, made by the
// server itself (Firebird's recursion is too shallow for a million rows: a loop of its own).
void FillWide(TDatabase& db, int rows, int columns)
{
    const bool firebird = db.ServerKind() != skLocal;
    QString extra, values;
    for (int c = 4; c < columns; ++c) {
        const bool text = c % 2 == 0;
        extra += QStringLiteral(", X%1 %2").arg(c).arg(text ? QStringLiteral("VARCHAR(20)") : QStringLiteral("NUMERIC(15,2)"));
        values += text ? (firebird ? QStringLiteral(", 'Поле %1 ' || MOD(:i, 97)") : QStringLiteral(", 'Поле %1 ' || (i % 97)")).arg(c)
                       : (firebird ? QStringLiteral(", :i * 0.5 + %1") : QStringLiteral(", i * 0.5 + %1")).arg(c);
    }
    const QString create =
        QStringLiteral("W (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SUMMA NUMERIC(15,2), D DATE%1)").arg(extra);
    if (firebird) {
        db.Execute(QStringLiteral("RECREATE TABLE ") + create);
        // Run by the driver as it stands: its variables are no parameters to bind.
        QSqlQuery fill(db.Handle());
        if (!fill.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                      "INSERT INTO W VALUES (:i, 'Основное средство ' || :i, :i * 1.25, "
                                      "DATEADD(MOD(:i, 365) DAY TO DATE '2024-01-01')%2); i = i + 1; END END")
                           .arg(rows)
                           .arg(values))) {
            std::printf("%s\n", qUtf8Printable(fill.lastError().text()));
            Check(false, "the wide table could not be filled");
        }
        return;
    }
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS W"));
    db.Execute(QStringLiteral("CREATE TABLE ") + create);
    db.Execute(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                              "INSERT INTO W SELECT i, 'Основное средство ' || i, i * 1.25, "
                              "date('2024-01-01', '+' || (i % 365) || ' days')%2 FROM c")
                   .arg(rows - 1)
                   .arg(values));
}

// Peak memory of the walks of the layer and the plain twin, each in a process of its own, on
// SQLite or embedded Firebird.
void WalkMemories(const QString& program, bool firebird)
{
    for (int columns : {4, 40}) {
        for (int rows : {100000, 1000000}) {
            Bench bench(firebird ? TestDriver::Firebird : TestDriver::Sqlite);
            FillWide(bench.db(), rows, columns);
            const QString dir = firebird ? bench.inst->Path() : bench.sqlite->dir.path();
            long peaks[2] = {0, 0}, growth[2] = {0, 0};
            int i = 0;
            for (const char* side : {"layer", "plain"}) {
                QProcess p;
                QStringList args{QStringLiteral("--walk"), QString::fromLatin1(side), dir};
                if (firebird) args << QStringLiteral("--firebird");
                p.start(program, args);
                p.waitForFinished(-1);
                const QStringList kb = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(u' ');
                const bool ok = p.exitCode() == 0 && kb.size() == 3 && kb[2].toLongLong() == rows;
                Check(ok, "a walk in a process of its own failed or walked the wrong number of rows");
                if (ok) {
                    peaks[i] = kb[1].toLong();
                    growth[i] = kb[1].toLong() - kb[0].toLong();
                }
                ++i;
            }
            std::printf("%s walk of %7d rows, %2d columns: peak %6.1f MB against plain %6.1f MB, %.2f times "
                        "(grew by %.1f MB against %.1f MB; target 1.5)\n",
                        firebird ? "Firebird" : "SQLite", rows, columns, peaks[0] / 1024.0, peaks[1] / 1024.0, peaks[1] ? double(peaks[0]) / peaks[1] : 0.0,
                        growth[0] / 1024.0, growth[1] / 1024.0);
            if (peaks[1] > 0)
                BenchTarget(QStringLiteral("%1 walk of %2 rows, %3 columns: peak memory / plain")
                                .arg(firebird ? "Firebird" : "SQLite").arg(rows).arg(columns),
                            double(peaks[0]) / peaks[1], 1.5);
            std::fflush(stdout);
        }
    }
}

void Reads(Bench& b, int rows)
{
    const QString r = QStringLiteral("R");
    b.Fill(r, rows);
    volatile double sink = 0;
    qint64 walked = 0;
    Compare(
        "walk, four columns with a DATE",
        [&] {
            double sum = 0;
            walked = b.WalkLayer(r, sum);
            sink = sum;
        },
        [&] {
            double sum = 0;
            walked = b.WalkPlain(r, sum);
            sink = sum;
        },
        {}, [&] { return walked == rows; });

    // Searches: each side a batch of them, the key's row checked by its ID. `found` counts the
    // searches that found what they must.
    constexpr int kSearches = 200;
    int found = 0;
    const QString keyed = QStringLiteral("SELECT * FROM R WHERE ID = ?");
    auto plainOnce = [&](QSqlQuery& q, int key, bool present) {
        q.bindValue(0, key);
        const bool ok = q.exec() && q.next() == present && (!present || q.value(0).toInt() == key);
        q.finish();
        found += ok;
    };
    auto plainFresh = [&](int key, bool present) {
        return [&, key, present] {
            QSqlQuery q(b.db().Handle());
            q.setForwardOnly(true);
            q.prepare(keyed);
            plainOnce(q, key, present);
        };
    };
    auto layerSearch = [&](TTable& t, bool locate, int key) {
        return locate ? t.Locate(QStringLiteral("ID"), Variant(key)) : t.FindKey({Variant(key)});
    };
    auto layerFresh = [&](bool locate, int key, bool present) {
        return [&, locate, key, present] {
            TTable t;
            t.DatabaseName = QStringLiteral("BENCH");
            t.TableName = r;
            t.Open();
            const bool hit = layerSearch(t, locate, key);
            found += hit == present && (!present || t.FieldByName(QStringLiteral("ID")).AsInteger() == key);
        };
    };
    int searches = kSearches;
    auto counted = [&] {
        const bool ok = found == searches;
        found = 0;
        return ok;
    };
    Compare("FindKey on the last key, the table opened first", Times(kSearches, layerFresh(false, rows - 1, true)),
            Times(kSearches, plainFresh(rows - 1, true)), {}, counted);
    Compare("Locate on the last key, the table opened first", Times(kSearches, layerFresh(true, rows - 1, true)),
            Times(kSearches, plainFresh(rows - 1, true)), {}, counted);
    Compare("FindKey on a missing key, the table opened first", Times(kSearches, layerFresh(false, rows + 1, false)),
            Times(kSearches, plainFresh(rows + 1, false)), {}, counted);
    {
        // On an open table, against a kept statement run again; the two last keys in turn. A
        // search here is short: ten times as many, so that a busy machine does not decide.
        searches = kSearches * 10;
        TTable t;
        t.DatabaseName = QStringLiteral("BENCH");
        t.TableName = r;
        t.Open();
        QSqlQuery kept(b.db().Handle());
        kept.setForwardOnly(true);
        kept.prepare(keyed);
        int turn = 0;
        for (const bool locate : {false, true}) {
            Compare(locate ? "Locate on the last keys, on an open table" : "FindKey on the last keys, on an open table",
                    Times(searches,
                          [&] {
                              const int key = rows - 1 - (++turn & 1);
                              found += layerSearch(t, locate, key) && t.FieldByName(QStringLiteral("ID")).AsInteger() == key;
                          }),
                    Times(searches, [&] { plainOnce(kept, rows - 1 - (++turn & 1), true); }), {}, counted);
        }
    }
}

void Edits(Bench& b, int rows)
{
    auto refill = [&] { b.Fill(QStringLiteral("DST"), rows); };
    const int edits = std::min(rows, 100000);
    auto editedAll = [&] { return b.Scalar(QStringLiteral("SELECT COUNT(*) FROM DST WHERE NAME = 'Новое ' || ID")) == edits; };
    auto layer = [&] {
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
    };
    Compare(
        "updates through a table (Edit, Post)",
        layer,
        [&] { b.PlainWrites(QStringLiteral("UPDATE DST SET NAME = ? WHERE ID = ?"), edits, false); },
        // Both sides write the same rows (the first by key) with the same texts, and commit.
        refill, editedAll,
        b.db().ServerKind() == skLocal ? 1.2 : 0);
    if (b.db().ServerKind() != skLocal) return;
    // The same table walked by a plain SELECT reading each row's values as the table holds
    // them, each row updated by key as it is reached: what the table adds beyond reading the
    // rows it edits (the keyed UPDATEs above never read them). Shown only.
    Compare(
        "updates through a table, against a plain walk and UPDATEs",
        layer,
        [&] {
            QSqlQuery walk(b.db().Handle());
            walk.setForwardOnly(true);
            Check(walk.exec(QStringLiteral("SELECT * FROM DST ORDER BY ID")), "the plain walk's SELECT failed");
            b.db().StartTransaction();
            QSqlQuery update(b.db().Handle());
            update.prepare(QStringLiteral("UPDATE DST SET NAME = ? WHERE ID = ?"));
            QVariant row[4];
            for (int i = 0; i < edits && walk.next(); ++i) {
                for (int c = 0; c < 4; ++c) row[c] = walk.value(c);
                update.bindValue(0, QStringLiteral("Новое %1").arg(i));
                update.bindValue(1, row[0]);
                Check(update.exec(), "a plain UPDATE failed");
            }
            walk.finish();
            b.db().Commit();
        },
        refill, editedAll);
}

void Writes(Bench& b, int rows)
{
    volatile double sink = 0;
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
        refill, [&] { return b.Scalar(QStringLiteral("SELECT COUNT(*) FROM DST")) == rows; });

    Edits(b, rows);
    const int edits = std::min(rows, 100000);
    auto empty = [&] { b.Fill(QStringLiteral("DST"), 0); };
    auto inserted = [&](int count) {
        return [&b, count] { return b.Scalar(QStringLiteral("SELECT COUNT(*) FROM DST WHERE NAME LIKE 'Новое %'")) == count; };
    };
    Compare(
        "inserts through a table (Append, Post)", [&] { b.AppendRows(edits, true); },
        [&] { b.PlainWrites(QStringLiteral("INSERT INTO DST (ID, NAME) VALUES (?, ?)"), edits, true); }, empty,
        inserted(edits));
    // Each insert its own transaction, as a form posts one record: the row the server stored
    // comes back with the insert itself.
    const int single = std::min(rows, 2000);
    Compare(
        "inserts, each in its own transaction", [&] { b.AppendRows(single, false); },
        [&] { b.PlainWrites(QStringLiteral("INSERT INTO DST (ID, NAME) VALUES (?, ?)"), single, true, false); },
        empty, inserted(single));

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
        int right = 0;
        const double readTime = Seconds([&] {
            for (int i = 0; i < kReads; ++i) {
                read.Close();
                read.ParamByName(QStringLiteral("oboz")).SetAsString(QStringLiteral("KFG_P%1").arg(i % values));
                read.Open();
                right += read.Fields()[0].AsInteger() == i % values;
            }
        });
        Check(right == kReads, "a parameter read gave another value");
        // The plain twin: the same statement kept in one QSqlQuery and run again with each value.
        QSqlQuery plainRead(b.db().Handle());
        plainRead.setForwardOnly(true);
        plainRead.prepare(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE ") +
                          CfgCodeCond(QStringLiteral("XAR_OBOZ"), QStringLiteral("oboz")).replace(QStringLiteral(":oboz"), QStringLiteral("?")));
        int plainRight = 0;
        const double plainTime = Seconds([&] {
            for (int i = 0; i < kReads; ++i) {
                plainRead.bindValue(0, QStringLiteral("KFG_P%1").arg(i % values));
                plainRight += plainRead.exec() && plainRead.next() && plainRead.value(0).toInt() == i % values;
                plainRead.finish();
            }
        });
        plainRead = QSqlQuery();
        Check(plainRight == kReads, "a plain parameter read gave another value");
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
        Check(b.Scalar(QStringLiteral("SELECT COUNT(*) FROM X_VALUE WHERE XVALUE = 'w'")) == std::min(values, kReads),
              "the parameter writes did not write every value");
        std::printf("parameter read at %6d value rows: %7.2f times a kept QSqlQuery run again (%.1f us against %.1f us); "
                    "%.1f us per write\n",
                    values, readTime / plainTime, readTime / kReads * 1e6, plainTime / kReads * 1e6, writeTime / kReads * 1e6);
        BenchFigure(QStringLiteral("parameter read at %1 value rows / kept QSqlQuery").arg(values), readTime / plainTime);
    }

    const double listTime = Seconds([&] {
        TStringList list;
        list.SetSorted(true);
        for (int i = 0; i < 100000; ++i) list.Add(QStringLiteral("Группа %1").arg((qint64(i) * 7919) % 100000));
        sink = list.Count();
    });
    std::printf("sorted string list, 100000 adds in no order: %.1f us per add\n", listTime / 100000 * 1e6);
}

void Comparisons(Bench& b, int rows, bool searchesOnly, bool writesOnly, bool editsOnly)
{
    std::printf("%d rows\n", rows);
    if (editsOnly) {
        Edits(b, rows);
        return;
    }
    if (!writesOnly) Reads(b, rows);
    if (!searchesOnly) Writes(b, rows);
}

// A warning of Qt's (a statement the SQL driver refused, a connection removed while in use)
// is the work reporting an error.
void FailOnWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) Check(false, "Qt warned");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    qInstallMessageHandler(FailOnWarnings);
    const QStringList args = app.arguments();
    if (args.size() > 3 && args[1] == QLatin1String("--walk"))
        return WalkMemory(args[2], args[3], args.contains(QLatin1String("--firebird")));
    const int rows = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 100000;
    const bool server = args.contains(QLatin1String("--firebird-server"));
    const bool firebird = server || args.contains(QLatin1String("--firebird"));
    const bool searchesOnly = args.contains(QLatin1String("--searches"));
    const bool editsOnly = args.contains(QLatin1String("--edits"));
    const bool writesOnly = editsOnly || args.contains(QLatin1String("--writes"));
    const bool memoryOnly = args.contains(QLatin1String("--memory"));
    try {
        if (!memoryOnly) {
            Bench b(server ? TestDriver::FirebirdServer : firebird ? TestDriver::Firebird : TestDriver::Sqlite);
            std::printf("%s, ", server ? "Firebird server" : firebird ? "Firebird" : "SQLite");
            Comparisons(b, rows, searchesOnly, writesOnly, editsOnly);
        }
        // The walk's memory on SQLite and on embedded Firebird (a server's is its own process).
        if (!server && !searchesOnly && !writesOnly && !args.contains(QLatin1String("--no-memory")))
            WalkMemories(app.applicationFilePath(), firebird);
    } catch (const Exception& e) {
        std::printf("FAILED: %s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return gFailed || BenchFailures() > 0 ? 1 : 0;
}
