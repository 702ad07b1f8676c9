// The rebuilding of a table from its changed description on SQLite against a plain
// "INSERT INTO new SELECT ... FROM old" of the same rows: CARDS of ten columns (an
// auto-increment ID, texts, numbers and a date, keyed on ID with an index on NAIM) gains a
// text field and is rebuilt in place by TTblRestructure, as the restructuring dialog's run does
// (the old table renamed, the new one created, the rows moved, the old dropped, the counter
// kept and the indexes made again). The plain side copies the same rows into a table made
// from the same description. Three pairs, the order swapped every pair; the ratio of the sums
// must stay within 3. The rebuilt table is checked against the rows it came from (count, sums
// of every column, the next ID) and the run fails when any differs or the rebuild raises.
// Argument: the rows (default 100,000).

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "platform/db/database.h"
#include "support/test_databases.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_restructure.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kOldColumns = "ID,NAIM,INV_NOM,SUMMA,SUM_AM,NORMA,KOL,DATA_V,SHIFR,PODR";

// The cards' fields: the old table's ten and, in the changed description, PRIM.
std::vector<TBenchField> CardFields(bool withPrim)
{
    std::vector<TBenchField> f{{"ID", 0, 0, 15},     {"NAIM", 1, 40, 0},  {"INV_NOM", 1, 12, 0}, {"SUMMA", 0, 15, 0, 2},
                               {"SUM_AM", 0, 15, 0, 2}, {"NORMA", 0, 8, 0, 3}, {"KOL", 0, 0, 11},   {"DATA_V", 2, 0, 0},
                               {"SHIFR", 1, 8, 0},   {"PODR", 1, 6, 0}};
    if (withPrim) f.push_back({"PRIM", 1, 60, 0});
    return f;
}

void DescribeCards(const QString& alias, bool withPrim)
{
    if (TTblItem* item = GetTblMan()->FindItem(alias)) GetTblMan()->DeleteTblInfo(item);
    const QByteArray index = (alias + QStringLiteral("_NAIM")).toLatin1();
    DescribeBenchTable(alias, CardFields(withPrim), {{index.constData(), "NAIM"}});
}

// Creates the physical table of `alias`'s stored description, with its indexes.
void CreateOf(const QString& alias, bool withIndexes)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(alias, info);
    TXTable t;
    t.SetTblInfo(info);
    t.CreateTable(true, withIndexes);
}

QVariant Scalar(TDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Handle());
    if (!q.exec(sql) || !q.next()) {
        BenchFail(QStringLiteral("no answer to ") + sql);
        return {};
    }
    return q.value(0);
}

// The rows of a table summed column by column: what a move that lost or changed a value
// would not give again.
QString Sums(TDatabase& db, const QString& table)
{
    return Scalar(db, QStringLiteral("SELECT COUNT(*) || ' ' || SUM(ID) || ' ' || SUM(LENGTH(NAIM)) || ' ' || "
                                     "SUM(LENGTH(INV_NOM)) || ' ' || ROUND(SUM(SUMMA), 2) || ' ' || "
                                     "ROUND(SUM(SUM_AM), 2) || ' ' || ROUND(SUM(NORMA), 3) || ' ' || SUM(KOL) || ' ' || "
                                     "SUM(LENGTH(DATA_V)) || ' ' || SUM(LENGTH(SHIFR)) || ' ' || SUM(LENGTH(PODR)) "
                                     "FROM ") +
                           table)
        .toString();
}

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

bool Run(int rows)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("BENCH"));
    db->Open();
    UseBenchDictionary(inst.Path());

    // SEED holds the rows every pair starts from, numbered from 1 with every tenth number
    // missing (cards deleted); the counter is left five past the last.
    DescribeCards(QStringLiteral("SEED"), false);
    CreateOf(QStringLiteral("SEED"), false);
    {
        db->StartTransaction();
        QSqlQuery q(db->Handle());
        q.prepare(QStringLiteral("INSERT INTO SEED (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(kOldColumns));
        for (int n = 0; n < rows; ++n) {
            const int i = n + n / 9 + 1;
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Станок токарный %1").arg(i));
            q.addBindValue(QStringLiteral("И-%1").arg(i, 8, 10, QLatin1Char('0')));
            q.addBindValue(1000.0 + i * 0.25);
            q.addBindValue(i * 0.125);
            q.addBindValue(double(i % 300) / 10.0);
            q.addBindValue(i % 17);
            q.addBindValue(QStringLiteral("2026-%1-15").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("%1").arg(10 + i % 90));
            q.addBindValue(QStringLiteral("П%1").arg(i % 40));
            if (!q.exec()) {
                BenchFail(QStringLiteral("a seed row is refused"));
                return false;
            }
        }
        db->Commit();
    }
    const QString expected = Sums(*db, QStringLiteral("SEED"));
    const int kept = Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM SEED")).toInt();
    const int last = Scalar(*db, QStringLiteral("SELECT MAX(ID) FROM SEED")).toInt();
    std::printf("SQLite, %d rows of ten columns, the last ID %d\n", kept, last);

    double ours = 0, plain = 0;
    bool ok = true;
    for (int pair = 0; pair < 3 && ok; ++pair) {
        // The old CARDS as the seed, with its indexes and its counter; then the description
        // gains PRIM.
        DescribeCards(QStringLiteral("CARDS"), false);
        CreateOf(QStringLiteral("CARDS"), true);
        db->Execute(QStringLiteral("INSERT INTO CARDS (%1) SELECT %1 FROM SEED").arg(kOldColumns));
        db->Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'CARDS'").arg(last + 5));
        DescribeCards(QStringLiteral("CARDS"), true);
        // The plain side's table, made from the same changed description.
        DescribeCards(QStringLiteral("PLAIN"), true);
        CreateOf(QStringLiteral("PLAIN"), true);

        const auto restructure = [&] {
            return Seconds([&] {
                TTblInfo described;
                GetTblMan()->ReadTblInfo(QStringLiteral("CARDS"), described);
                TTblRestructure run(described, *GetTblMan());
                run.OldName = run.NewName = QStringLiteral("CARDS");
                for (const QString& c : QString::fromLatin1(kOldColumns).split(u','))
                    run.Mappings << c + u'=' + c;
                run.SourceCount = run.UsedSources = int(run.Mappings.size());
                try {
                    run.Run(false);
                } catch (const ERestructError& e) {
                    BenchFail(QStringLiteral("the rebuild failed with code %1: %2").arg(e.Code()).arg(e.Message()));
                    ok = false;
                    return;
                }
                if (run.MovedCount != kept || run.KeyViolCount != 0) {
                    BenchFail(QStringLiteral("the rebuild moved %1 of %2, %3 refused")
                                  .arg(run.MovedCount)
                                  .arg(kept)
                                  .arg(run.KeyViolCount));
                    ok = false;
                }
            });
        };
        const auto insertSelect = [&] {
            return Seconds([&] { db->Execute(QStringLiteral("INSERT INTO PLAIN (%1) SELECT %1 FROM SEED").arg(kOldColumns)); });
        };
        const auto [a, b] = BenchPair(pair, restructure, insertSelect);
        ours += a;
        plain += b;
        std::printf("pair %d: rebuild %.3f s, plain INSERT ... SELECT %.3f s, %.2f times\n", pair + 1, a, b, a / b);
        if (!ok) break;

        ok = BenchSame(Sums(*db, QStringLiteral("CARDS")), expected, QStringLiteral("the rebuilt cards")) && ok;
        ok = BenchSame(Sums(*db, QStringLiteral("PLAIN")), expected, QStringLiteral("the plain copy")) && ok;
        ok = BenchSame(Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM CARDS WHERE PRIM IS NOT NULL")).toDouble(), 0,
                       QStringLiteral("cards with a value in the new field")) &&
             ok;
        db->Execute(QStringLiteral("INSERT INTO CARDS (NAIM) VALUES ('Новая')"));
        ok = BenchSame(Scalar(*db, QStringLiteral("SELECT MAX(ID) FROM CARDS")).toDouble(), last + 6,
                       QStringLiteral("the next card's ID")) &&
             ok;
        ok = BenchSame(Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                                  "name = 'CARDS_NAIM'"))
                           .toDouble(),
                       1, QStringLiteral("the rebuilt index on NAIM")) &&
             ok;
        for (const char* t : {"CARDS", "PLAIN"}) db->Execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
    }
    if (!ok) return false;
    std::printf("SQLite %d rows: rebuild %.3f s against plain INSERT ... SELECT %.3f s over three pairs\n", rows, ours, plain);
    BenchTarget(QStringLiteral("SQLite rebuild of a changed table / plain INSERT ... SELECT"), ours / plain, 3.0);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchPrompts();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool ok = true;
    try {
        ok = Run(rows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return ok ? BenchExit() : 1;
}
