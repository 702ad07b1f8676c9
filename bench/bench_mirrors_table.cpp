// A table method of a posting scheme over 10,000 source rows into a target of 100,000 rows on
// SQLite, in one transaction: half the source rows match a target row (UPDATE), half are new
// (INSERT); against a plain loop of the same UPDATE and INSERT statements in one transaction in
// the same run (target: within 2 times). A target that differs from what the plain side wrote
// fails the run.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_scheme_tables.h"
#include "config/config_base.h"
#include "documents/mirrors_builtins.h"
#include "documents/mirrors_kingdom.h"
#include "documents/mirrors_target.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/test_databases.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Times a posting scheme that writes the rows of a stored query into a table, and checks its
// result against hand-written statements. main fills TGT and LINES, saves the query ALL_LINES and
// inserts the rows that make up scheme S. A round then resets TGT, times PlainLoop, takes a
// Summary, resets again, times RunMirrors and compares the two summaries. Both sides write to the
// same table, so they start from equal rows only because ResetTarget runs before each. The fastest
// time of each side goes into the ratio.
constexpr int kTarget = 100000;
constexpr int kSource = 10000;
constexpr int kRounds = 3;

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

// Values are matched to parameters by position, so the list has to follow the order of the
// parameters in the SQL text; with the default empty list the statement runs as written.
void Exec(const QString& sql, const QVariantList& values = {})
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << sql;
    for (qsizetype i = 0; i < values.size(); ++i) q.Params()[int(i)].SetValue(values[i]);
    q.ExecSQL();
}

// The target as it stands: its rows, their total and count.
QString Summary(TDatabase& db)
{
    // After a complete run this gives 105000 rows, QTY 164988.00, KOD 5525055000: 95,000 rows keep
    // QTY 1 and the 10,000 written ones add 69,988. The key sum does not fit in 32 bits, hence
    // toLongLong.
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("SELECT COUNT(*), SUM(QTY), SUM(KOD) FROM TGT"));
    q.next();
    return QStringLiteral("%1 rows, QTY %2, KOD %3").arg(q.value(0).toLongLong()).arg(q.value(1).toDouble(), 0, 'f', 2)
        .arg(q.value(2).toLongLong());
}

// The target back as it was: the first 100,000 keys with QTY 1.
void ResetTarget(TDatabase& db)
{
    // Deleting by key is enough to undo the inserts, since a matched row is updated with the key
    // it already has.
    db.Execute(QStringLiteral("DELETE FROM TGT WHERE KOD > %1").arg(kTarget));
    db.Execute(QStringLiteral("UPDATE TGT SET QTY = 1"));
}

// The same statements, plainly: for each source row the UPDATE, and the INSERT when it changed
// no row.
void PlainLoop(TDatabase& db)
{
    db.StartTransaction();
    // The source is copied to memory and its reader destroyed at the end of the block, so no
    // SELECT is still open when the writes and the commit come.
    std::vector<std::pair<qint64, double>> rows;
    {
        QSqlQuery read(db.Handle());
        read.setForwardOnly(true);
        read.exec(QStringLiteral("SELECT KOD, QTY FROM LINES"));
        while (read.next()) rows.emplace_back(read.value(0).toLongLong(), read.value(1).toDouble());
    }
    QSqlQuery update(db.Handle()), insert(db.Handle());
    update.prepare(QStringLiteral("UPDATE TGT SET KOD= ?,QTY= ? WHERE KOD = ?"));
    insert.prepare(QStringLiteral("INSERT INTO TGT (KOD,QTY) VALUES (?,?)"));
    for (const auto& [kod, qty] : rows) {
        update.bindValue(0, kod);
        update.bindValue(1, qty * 2);
        update.bindValue(2, kod);
        if (!update.exec()) BenchFail(update.lastError().text());
        // The row count of the UPDATE decides the case: key 99996 changes one row and is done, key
        // 100002 changes none and is inserted with the same doubled QTY.
        if (update.numRowsAffected() == 0) {
            insert.bindValue(0, kod);
            insert.bindValue(1, qty * 2);
            if (!insert.exec()) BenchFail(insert.lastError().text());
        }
    }
    db.Commit();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("TRAMIN"));
    db->Open();
    UseBenchDictionary(inst.Path());
    if (!MakeSchemeTables(inst.Path())) {
        BenchFail(QStringLiteral("the default descriptions"));
        return BenchExit();
    }
    DescribeBenchTable(QStringLiteral("TGT"), {{"KOD", 0, 0, 11}, {"QTY", 0, 12, 0, 2}}, {}, QStringLiteral("TRAMIN"));
    DescribeBenchTable(QStringLiteral("LINES"), {{"KOD", 0, 0, 11}, {"QTY", 0, 12, 0, 2}}, {}, QStringLiteral("TRAMIN"));
    db->Execute(QStringLiteral("CREATE TABLE TGT (KOD INTEGER NOT NULL PRIMARY KEY, QTY NUMERIC(12,2))"));
    db->Execute(QStringLiteral("CREATE TABLE LINES (KOD INTEGER NOT NULL PRIMARY KEY, QTY NUMERIC(12,2))"));
    // One transaction around the 110,000 inserts spares SQLite a commit for each row; the inner
    // block destroys the query before Commit.
    db->StartTransaction();
    {
        QSqlQuery q(db->Handle());
        q.prepare(QStringLiteral("INSERT INTO TGT (KOD, QTY) VALUES (?, 1)"));
        for (int i = 1; i <= kTarget; ++i) {
            q.bindValue(0, i);
            q.exec();
        }
        // Every other source row a key of the target, the rest new keys above it.
        q.prepare(QStringLiteral("INSERT INTO LINES (KOD, QTY) VALUES (?, ?)"));
        // Even i gives keys 100000, 99996 and so on down to 80004, odd i gives 100002 up to
        // 110000. No key repeats, so 5,000 rows update and 5,000 insert. QTY runs from 0.5 to 6.5,
        // which doubles to whole numbers.
        for (int i = 0; i < kSource; ++i) {
            q.bindValue(0, i % 2 == 0 ? kTarget - 2 * i : kTarget + 1 + i);
            q.bindValue(1, (i % 7) + 0.5);
            q.exec();
        }
    }
    db->Commit();

    // The stored query of the source.
    const QString queries = inst.File(QStringLiteral("queries.dat"));
    {
        TConfigBase store;
        store.Create(queries);
        store.SetSign(2, QStringLiteral("QR"));
        TQueryInfo info;
        info.Group = MainQueryGroup();
        info.Name = QStringLiteral("ALL_LINES");
        info.DatabaseName = QStringLiteral("TRAMIN");
        info.SQL = QStringLiteral("SELECT KOD, QTY FROM LINES");
        info.ReturnsRows = true;
        info.Save(store);
        store.Close();
    }
    // Path has to be set before Load, and the store has to be closed with the query already saved
    // in it.
    QueryMan().Path = queries;
    QueryMan().Load();
    InstallMirrorTableTargets();
    // The rows hang together by their IDs: S is the scheme, D1 its dataset, M1 its method. MACTION
    // here and MOMENT in the method row must equal the two strings given to RunMirrors below.
    Exec(QStringLiteral("INSERT INTO LST_MIRRORS (ID, MNAME, IS_ACTIVE, MACTION, PRIORITY) VALUES ('S', 'В таблицу', 'T', 'BE', 1)"));
    // GET_SOURCE repeats the name of the query saved above, and DSNAME is the prefix that the
    // field formulas and the key link use for its columns.
    Exec(QStringLiteral("INSERT INTO LST_MDATASETS (ID, ID_MIRRORS, DSNAME, GET_SOURCE) VALUES ('D1', 'S', 'SRC', 'ALL_LINES')"));
    Exec(QStringLiteral("INSERT INTO LST_METHODS (ID, ID_MIRRORS, NPP, MOMENT, TYP_M, ON_EXCEPT, TABNAME, AREFRESH) "
                        "VALUES ('M1', 'S', 1, 'InTran1', 0, 'F', 'TGT', 'F')"));
    Exec(QStringLiteral("INSERT INTO LST_MFIELDS (ID_MIRRORS, ID_METHODS, NPP, FNAME, FFORMULA) VALUES ('S', 'M1', 1, 'KOD', 'SRC.KOD')"));
    Exec(QStringLiteral("INSERT INTO LST_MFIELDS (ID_MIRRORS, ID_METHODS, NPP, FNAME, FFORMULA) VALUES ('S', 'M1', 2, 'QTY', 'SRC.QTY * 2')"));
    Exec(QStringLiteral("INSERT INTO LST_MLINKS (ID_MIRRORS, ID_METHODS, ID_MDATASETS, KEYFIELDS, IS_PRIMARY, AINSERT) "
                        "VALUES ('S', 'M1', 'D1', 'TGT.KOD = SRC.KOD', 'T', 'T')"));

    // The array stays empty: the scheme names no place in it, and its formulas read the source
    // columns alone.
    TMasOb array;
    double scheme = 1e9, plain = 1e9;
    QString byScheme, byPlain;
    for (int round = 0; round < kRounds; ++round) {
        // Both resets stay outside the timed steps, while the transaction's start and commit are
        // inside them for both sides.
        ResetTarget(*db);
        plain = std::min(plain, Seconds([&] { PlainLoop(*db); }));
        byPlain = Summary(*db);
        ResetTarget(*db);
        scheme = std::min(scheme, Seconds([&] {
            db->StartTransaction();
            try {
                RunMirrors(QStringLiteral("BE"), QStringLiteral("InTran1"), &array);
                db->Commit();
            } catch (const Exception& e) {
                // The rollback leaves TGT as reset, with 100,000 rows, so the comparison below
                // fails too and ends the rounds.
                db->Rollback();
                BenchFail(e.Message());
            }
        }));
        byScheme = Summary(*db);
        if (!BenchSame(byScheme, byPlain, QStringLiteral("the target written"))) break;
    }
    std::printf("table method of %d source rows into %d target rows: %.3f s, the plain loop %.3f s, ratio %.2f (target 2)\n",
                kSource, kTarget, scheme, plain, scheme / plain);
    BenchTarget(QStringLiteral("table method of a scheme / plain loop"), scheme / plain, 2);
    return BenchExit();
}
