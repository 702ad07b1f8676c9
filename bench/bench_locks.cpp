// Locking and unlocking an operation with two objects through the lock engine on SQLite,
// against a lock log of 10,000 open rows of other holdings on the same objects (none of them
// in conflict), compared with the same statements run plainly on the lock connection: the
// objects read, the marks of the open rows, the conflicting rows read, a row written per
// object and the holding closed. The engine should stay within 3 times of the plain side.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"

#include "accounting/lock_oper.h"
#include "commondb/live_mark.h"
#include "config/dat_path.h"
#include "documents/lock_connection.h"
#include "documents/lock_engine.h"
#include "platform/db/database.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QUuid>
#include <QVariant>

namespace {

// The number of rows inserted by the fixture is also the number that must be open after each run,
// since every lock taken is released again. One run of either side makes 50 locks.
constexpr int kOpenRows = 10000;
constexpr int kLocks = 50;

// Binds go to the placeholders in list order. A statement that does not execute fails the bench
// with its text and the driver's message.
void Exec(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : binds) q.addBindValue(v);
    if (!q.exec()) BenchFail(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// The base is built first, so its directory exists when the stores are written into it. The
// dictionary and the query store are in place before the lock connection is first used here.
struct Fixture : BenchDatabase {
    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        UseBenchDictionary(dir.path());
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        const QString queries = dir.filePath(QStringLiteral("QUEROPL.DAT"));
        ImportDefaultStore(queries, "QR", ":/default/QUEROPL.TXT");
        RegisterDatPath(QLatin1String(kLockQueryStore), queries);
        SetLockService(&LockEngine());
        QSqlDatabase& h = LockConnection().Handle();
        // Emptying these tables leaves EDIT_DOK with just the two objects added below, so a lock
        // writes exactly two log rows.
        for (const char* table : {"LOCKLIST", "LOCKSPRM", "LOCKSOBJ", "LOCKOPER"}) Exec(h, QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Exec(h, QStringLiteral("INSERT INTO LOCKOPER (OPERCODE, OPERNAME) VALUES ('EDIT_DOK', 'Редактирование документа')"));
        // Each object gets a name, one key parameter and one entry for the operation. With a
        // single parameter per object, the join in Plain returns one row per object and the object
        // list has no duplicates.
        for (const char* object : {"DOC", "GX"}) {
            const QString o = QLatin1String(object);
            Exec(h, QStringLiteral("INSERT INTO LOCKSOBJ (OBJCODE, OBJNAME) VALUES (?, ?)"), {o, o});
            Exec(h, QStringLiteral("INSERT INTO LOCKSPRM (COBJ, NAME, DESCR, KEYMARK) VALUES (?, 'DOC@NOM', 'Номер', '+')"), {o});
            Exec(h, QStringLiteral("INSERT INTO LOCKLIST (OPER, OBJCODE, IREG, IBRK) VALUES ('EDIT_DOK', ?, 1, 0)"), {o});
        }
        // One transaction for all the inserts; otherwise SQLite would commit each of the 10,000
        // rows by itself.
        h.transaction();
        QSqlQuery q(h);
        q.prepare(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, DBEG, TBEG, COBJ, IREG, IBRK, PARM) "
                                 "VALUES (?, 'EDIT_DOK', 'OTHER', ?, '10:00:00', ?, 1, 0, ?)"));
        // Counting starts at 1, so no row holds DOC@NOM=0, the value both sides lock. Halving i
        // pairs the rows into holdings: rows 2 and 3 are GX and DOC of g1, while rows 1 and 10,000
        // stand alone in g0 and g5000.
        for (int i = 1; i <= kOpenRows; ++i) {
            q.addBindValue(QStringLiteral("g%1").arg(i / 2));
            q.addBindValue(QDate::currentDate());
            q.addBindValue(i % 2 ? QStringLiteral("DOC") : QStringLiteral("GX"));
            q.addBindValue(QStringLiteral("DOC@NOM=%1").arg(i));
            // After exec the next addBindValue starts again at the first placeholder, so one
            // prepared statement serves all the rows.
            q.exec();
        }
        h.commit();
    }
    // This body runs before the base is destroyed, so the connection is closed before the database
    // fixture goes away.
    ~Fixture() { CloseLockConnection(); }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

int OpenRows()
{
    QSqlQuery q(LockConnection().Handle());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE STAT IS NULL"));
    // A failed query gives -1, which can never equal the expected count.
    return q.next() ? q.value(0).toInt() : -1;
}

void Ours()
{
    for (int i = 0; i < kLocks; ++i) {
        TLockOper oper(QStringLiteral("EDIT_DOK"), QStringLiteral("Редактирование документа"));
        oper.Params = {QStringLiteral("DOC@NOM=0")};
        if (!oper.Lock()) BenchFail(QStringLiteral("the lock was refused"));
        // Released before the next pass takes the same parameter value, so a run leaves no open
        // row behind.
        oper.Unlock(1, QString());
    }
}

// The same statements by hand, their rows read.
void Plain()
{
    QSqlDatabase& h = LockConnection().Handle();
    // Read once for the whole run, since the same mark goes into each row written below.
    const QString live = LockLiveMark().Id();
    for (int i = 0; i < kLocks; ++i) {
        // A new GUID per pass lets the closing UPDATE reach only the two rows of this pass.
        const QString guid = QUuid::createUuid().toString();
        QSqlQuery q(h);
        // The left joins keep an object of the operation even when it has no name or no
        // parameters.
        q.prepare(QStringLiteral("SELECT l.OBJCODE, o.OBJNAME, l.IREG, l.IBRK, p.NAME, p.CMPPROC, p.CMPMOD, l.FORMULA, p.KEYMARK "
                                 "FROM LOCKLIST l LEFT JOIN LOCKSOBJ o ON o.OBJCODE = l.OBJCODE LEFT JOIN LOCKSPRM p ON p.COBJ = l.OBJCODE "
                                 "WHERE l.OPER = ? ORDER BY l.OBJCODE, p.NAME"));
        q.addBindValue(QStringLiteral("EDIT_DOK"));
        q.exec();
        QStringList objects;
        while (q.next()) objects << q.value(0).toString();
        q.prepare(QStringLiteral("SELECT DISTINCT g.LIVE FROM LOCKSLOG g WHERE g.STAT IS NULL AND g.LIVE IS NOT NULL AND g.LIVE <> ?"));
        q.addBindValue(live);
        q.exec();
        while (q.next()) benchmark::DoNotOptimize(q.value(0).toString());
        for (int pass = 0; pass < 1; ++pass) {
            // Both sides of the join carry IREG 1, so all 10,000 foreign rows pass the filter and
            // are read on each pass, 500,000 in a run. COALESCE turns a NULL bind into text,
            // because a comparison with NULL holds for no row.
            q.prepare(QStringLiteral("SELECT g.COBJ, g.PARM, g.IREG, g.IBRK, g.ID, g.USERNAME, g.DBEG, g.TBEG, g.BRKUSER FROM LOCKSLOG g "
                                     "JOIN LOCKLIST l ON UPPER(l.OBJCODE) = UPPER(g.COBJ) AND l.OPER = ? "
                                     "WHERE g.STAT IS NULL AND g.GUID <> COALESCE(CAST(? AS VARCHAR(38)), '') AND (g.IREG <> 0 OR l.IREG <> 0) ORDER BY g.ID"));
            q.addBindValue(QStringLiteral("EDIT_DOK"));
            q.addBindValue(QString());
            q.exec();
            int conflicts = 0;
            while (q.next()) {
                const QString parm = q.value(1).toString();
                // The text after the first equals sign is the value: DOC@NOM=7 gives 7. Only 0
                // would clash with the value locked here.
                if (parm.section(u'=', 1) == u'0') ++conflicts;
                benchmark::DoNotOptimize(q.value(0).toString());
            }
            if (conflicts) BenchFail(QStringLiteral("a conflict by hand"));
        }
        const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        for (const QString& o : objects) {
            q.prepare(QStringLiteral("INSERT INTO LOCKSLOG (GUID, OPER, USERNAME, DBEG, TBEG, COBJ, IREG, IBRK, PARM, LIVE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // The ten values follow the order of the column list above. The row stays open because
            // STAT is not among them.
            for (const QVariant& v : QVariantList{guid, QStringLiteral("EDIT_DOK"), QStringLiteral("PLAIN"), QDate::currentDate(), time, o, 1, 0,
                                                  QStringLiteral("DOC@NOM=0"), live})
                q.addBindValue(v);
            q.exec();
        }
        // Setting STAT takes the rows out of the open ones, so the count is back at 10,000 after
        // each pass, while the closed rows stay in the log.
        q.prepare(QStringLiteral("UPDATE LOCKSLOG SET STAT = ?, DEND = ?, TEND = ? WHERE OPER = ? AND GUID = ? AND STAT IS NULL"));
        for (const QVariant& v : QVariantList{1, QDate::currentDate(), time, QStringLiteral("EDIT_DOK"), guid}) q.addBindValue(v);
        q.exec();
        // Two objects were written under this GUID, so any other number means that a row was not
        // inserted or not closed.
        if (q.numRowsAffected() != 2) BenchFail(QStringLiteral("the plain unlock closed %1 rows").arg(q.numRowsAffected()));
    }
}

void BM_LockAndUnlock(benchmark::State& state)
{
    // Builds the fixture before the timed loop, so filling the log is not part of the measurement.
    F();
    for (auto _ : state) {
        // The open rows are counted again by the last argument; a lock left behind by either side
        // would show there and would also change the work of later runs.
        BenchCompareBest("lock and unlock", Ours, "the same statements by hand", Plain, 3.0, [](const char*) {
            BenchSame(OpenRows(), kOpenRows, QStringLiteral("open rows after a run"));
        });
    }
}

BENCHMARK(BM_LockAndUnlock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCH_MAIN()
