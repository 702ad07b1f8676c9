// A procedure's register stepping by date ("NextDate") on SQLite and on embedded Firebird:
// 1,000 steps through a register of 100,000 documents (the first ones without a date, many
// documents of a day told apart by their numbers), against 1,000 plain keyed single-row
// SELECTs prepared once. Prints the times and the ratio to the target of 3 (the better of
// three runs of each); exits non-zero when a step lands on a row other than the plain order's
// or the ratio passes 3.
// Arguments: documents (default 100,000), steps (default 1,000), and "sqlite" or "firebird" for
// one server only (both by default).

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "scripting/bp_reestr.h"
#include "support/test_databases.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

bool MakeDocs(TDatabase& db, bool firebird, int rows, const QString& folder)
{
    db.Execute(QStringLiteral("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, TYP_D INTEGER, DATA_D DATE, NOM_D VARCHAR(20))"));
    db.Execute(QStringLiteral("CREATE INDEX DOCS_DATE ON DOCS (DATA_D, NOM_D, ID)"));
    db.StartTransaction();
    QSqlQuery q(db.Handle());
    q.prepare("INSERT INTO DOCS (ID, TYP_D, DATA_D, NOM_D) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        // Fifty documents a day, numbered against the order of their IDs; the first ten undated.
        const QDate day = QDate(2020, 1, 1).addDays((rows - i) / 50);
        q.bindValue(0, i);
        q.bindValue(1, 1);
        if (i <= 10)
            q.bindValue(2, QVariant(QMetaType(QMetaType::QDate)));
        else
            q.bindValue(2, firebird ? QVariant(day) : QVariant(day.toString(Qt::ISODate)));
        q.bindValue(3, QStringLiteral("N%1").arg(i % 50, 2, 10, QLatin1Char('0')));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    db.Commit();
    UseBenchDictionary(folder);
    DescribeBenchTable("DOCS", {{"ID", 0, 0, 11}, {"TYP_D", 0, 0, 11}, {"DATA_D", 2, 0, 0}, {"NOM_D", 1, 20, 0}},
                       {{"DOCS_DATE", "DATA_D;NOM_D;ID"}});
    // The fields stand for the document's places.
    TTblInfo info;
    GetTblMan()->GetTblInfo(QStringLiteral("DOCS"), info);
    const char* places[][2] = {{"ID", "DOC@ID"}, {"TYP_D", "DOC@TYP_D"}, {"DATA_D", "DOC@DATA_D"}, {"NOM_D", "DOC@NOM_D"}};
    for (const auto& p : places) info.FindFieldByName(QLatin1String(p[0]))->ElementName = QLatin1String(p[1]);
    GetTblMan()->SaveTblInfo(info, false);
    return true;
}

bool Run(TestDriver driver, int rows, int steps)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    const bool fb = driver == TestDriver::Firebird;
    if (!MakeDocs(*db, fb, rows, inst.Path())) return false;
    bool ok = true;
    const char* name = fb ? "Firebird" : "SQLite";

    // The plain order of the first documents by date: what the steps must land on.
    std::vector<int> order;
    {
        QSqlQuery q(db->Handle());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT %1ID FROM DOCS ORDER BY DATA_D ASC NULLS FIRST, NOM_D, ID%2")
                   .arg(fb ? QStringLiteral("FIRST %1 ").arg(steps + 1) : QString(),
                        fb ? QString() : QStringLiteral(" LIMIT %1").arg(steps + 1)));
        while (q.next()) order.push_back(q.value(0).toInt());
    }
    if (int(order.size()) != steps + 1) {
        std::fprintf(stderr, "%s: the plain order has %d rows\n", name, int(order.size()));
        return false;
    }

    TXTable table;
    table.SetTblAlias("DOCS");
    table.Open();
    TTfCom com;
    com.Table = &table;
    auto r = std::make_shared<BP_Reestr>();
    r->FormCom = &com;
    r->SetDataSet(&table);
    r->MasOb = std::make_unique<TMasOb>();
    r->MasOb->SetDataSet(&table);
    for (const char* place : {"ID", "TYP_D", "DATA_D", "NOM_D"})
        r->MasOb->AddMesto(new TMesto(TMName(QString(), QLatin1String(place), QLatin1String(place), QString(),
                                             QStringLiteral("DOC"), QString(), QString()),
                                       0, 0));
    // The better of three walks from the first document, and of three runs of the plain side.
    const auto walk = [&]() -> double {
        if (!table.Locate(QStringLiteral("ID"), Variant(order[0]))) {
            std::fprintf(stderr, "%s: no first document\n", name);
            ok = false;
            return 0;
        }
        r->ReloadPlaces();
        return BenchSeconds([&] {
            for (int i = 1; i <= steps && ok; ++i) {
                r->StepByDateOrNumber(true, true);
                const QString at = r->MasOb->FindMesto(QStringLiteral("DOC@ID"))->ShownText().trimmed();
                if (at != QString::number(order[size_t(i)])) {
                    std::fprintf(stderr, "%s: step %d landed on %s, the plain order has %d\n", name, i, qPrintable(at),
                                 order[size_t(i)]);
                    ok = false;
                }
            }
        });
    };
    int read = 0;
    QSqlQuery q(db->Handle());
    q.prepare(QStringLiteral("SELECT * FROM DOCS WHERE ID = ?"));
    const auto plain = [&] {
        read = 0;
        return BenchSeconds([&] {
            for (int i = 1; i <= steps; ++i) {
                q.bindValue(0, order[size_t(i)]);
                q.exec();
                if (q.next()) ++read;
                q.finish();
            }
        });
    };
    double best = 1e9, bestPlain = 1e9;
    for (int i = 0; i < 3 && ok; ++i) {
        best = std::min(best, walk());
        bestPlain = std::min(bestPlain, plain());
    }
    if (!ok) return false;
    if (read != steps) {
        std::fprintf(stderr, "%s: the plain SELECTs read %d of %d rows\n", name, read, steps);
        ok = false;
    }
    const double ratio = best / bestPlain;
    std::printf("%s %d steps through %d documents: NextDate %.3fs, plain keyed SELECTs %.3fs, ratio %.2f (target 3)\n",
                name, steps, rows, best, bestPlain, ratio);
    std::fflush(stdout);
    if (!BenchTarget(QStringLiteral("%1 register NextDate steps / plain keyed SELECTs").arg(QString::fromUtf8(name)), ratio, 3))
        ok = false;
    r.reset();
    table.Close();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 1000;
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]).toLower() : QString();
    bool ok = true;
    try {
        if (only != u"firebird") ok = Run(TestDriver::Sqlite, rows, steps) && ok;
        if (only != u"sqlite") ok = Run(TestDriver::Firebird, rows, steps) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? BenchExit() : 1;
}
