// The posting schemes of a document loaded for its first moment, as every save of a document
// does: a document of 300 places, 20 active schemes of its action (half of them naming a place
// and a value, half taken by every document), each with three methods, their fields and links,
// on SQLite; against the same five selections run plainly and read row by row in the same run
// (target: within 3 times). A scheme set that differs from the rows the plain side selected
// fails the run.

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_scheme_tables.h"
#include "documents/mirrors_kingdom.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mesto.h"
#include "support/test_databases.h"
#include "tables/xtable.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kPlaces = 300;
constexpr int kSchemes = 20;
constexpr int kLoads = 200;
constexpr int kRounds = 5;

double Seconds(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e9;
}

void Exec(const QString& sql, const QVariantList& values)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << sql;
    for (qsizetype i = 0; i < values.size(); ++i) q.Params()[int(i)].SetValue(values[i]);
    q.ExecSQL();
}

QString PlaceName(int i) { return QStringLiteral("G%1@P%2").arg(i % 10).arg(i, 4, 10, QLatin1Char('0')); }

void FillSchemes()
{
    for (int s = 0; s < kSchemes; ++s) {
        const QString id = QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
        const bool named = s % 2 == 1;
        // The named ones ask for the value the place has for every third of them.
        const int place = s * 13 % kPlaces;
        Exec(QStringLiteral("INSERT INTO LST_MIRRORS (ID, MNAME, IS_ACTIVE, MACTION, MASOB, MASOBVAL, PRIORITY) "
                            "VALUES (:A, :B, 'T', 'BE', :C, :D, :E)"),
             {id, QStringLiteral("Схема %1").arg(s), named ? QVariant(PlaceName(place)) : QVariant(),
              named ? QVariant(QString::number(s % 3 == 0 ? place : place + 1)) : QVariant(), s % 4});
        for (int m = 0; m < 3; ++m) {
            const QString mid = id + QStringLiteral("M%1").arg(m);
            Exec(QStringLiteral("INSERT INTO LST_METHODS (ID, ID_MIRRORS, NPP, MOMENT, TYP_M, ON_EXCEPT, AREFRESH) "
                                "VALUES (:A, :B, :C, :D, 9, 'F', 'F')"),
                 {mid, id, m + 1, m == 2 ? QStringLiteral("InTran2") : QStringLiteral("InTran1")});
            Exec(QStringLiteral("INSERT INTO LST_MFIELDS (ID_MIRRORS, ID_METHODS, NPP, FNAME, FFORMULA) VALUES (:A, :B, 1, 'F', '1')"),
                 {id, mid});
        }
    }
    // Another action's schemes, which the selection leaves out.
    for (int s = 0; s < kSchemes; ++s)
        Exec(QStringLiteral("INSERT INTO LST_MIRRORS (ID, MNAME, IS_ACTIVE, MACTION, PRIORITY) VALUES (:A, :B, 'T', 'BD', 1)"),
             {QStringLiteral("D%1").arg(s), QStringLiteral("Удаление %1").arg(s)});
}

// The five selections of the loading, as plain SQL over the same rows.
int PlainSelections(const QStringList& ids)
{
    int rows = 0;
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT ID,MNAME,IS_ACTIVE,MACTION,MASOB,MASOBVAL,PRIORITY,FORMULA FROM LST_MIRRORS "
                            "WHERE IS_ACTIVE='T' AND MACTION=:A ORDER BY PRIORITY, MNAME");
    q.ParamByName(QStringLiteral("A")).SetAsString(QStringLiteral("BE"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        rows += q.Fields()[0].AsString().size() > 0;
        q.Fields()[4].AsString();
        q.Fields()[5].AsString();
    }
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i) marks << QStringLiteral(":K%1").arg(i);
    for (const char* table : {"LST_METHODS", "LST_MDATASETS", "LST_MLINKS", "LST_MFIELDS"}) {
        TQuery t;
        t.DatabaseName = QStringLiteral("TRAMIN");
        t.SQL << QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ID_MIRRORS IN (") +
                     marks.join(u',') + u')';
        for (qsizetype i = 0; i < ids.size(); ++i) t.ParamByName(QStringLiteral("K%1").arg(i)).SetAsString(ids[i]);
        t.Open();
        for (; !t.Eof(); t.Next())
            for (int f = 0; f < t.Fields().Count(); ++f) t.Fields()[f].AsString();
    }
    return rows;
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
    FillSchemes();

    TMasOb array;
    for (int i = 0; i < kPlaces; ++i) {
        const QString full = PlaceName(i);
        auto* place = new TMesto(TMName(QString(), full.mid(3), QString(), QString(), full.left(2), QString(), QString()), 0, 0);
        place->Value = TMValue(i);
        array.AddMesto(place);
    }

    QStringList loaded;
    double load = 1e9, plain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        load = std::min(load, Seconds([&] {
            for (int n = 0; n < kLoads; ++n) {
                TCurvyMirrorsKingdom kingdom;
                kingdom.Load(&array, QStringLiteral("BE"), QStringLiteral("InTran1"));
                if (round == 0 && n == 0)
                    for (const auto& s : kingdom.Schemes) loaded << s->ID;
            }
        }));
        plain = std::min(plain, Seconds([&] {
            for (int n = 0; n < kLoads; ++n) PlainSelections(loaded);
        }));
    }
    // Ten taken by every document, and the named ones whose value the place has.
    QStringList expected;
    for (int s = 0; s < kSchemes; ++s)
        if (s % 2 == 0 || s % 3 == 0) expected << QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'));
    QStringList sorted = loaded;
    sorted.sort();
    BenchSame(sorted.join(u' '), expected.join(u' '), QStringLiteral("the schemes chosen"));
    std::printf("scheme set of %d schemes for %d places x %d: %.3f s, the five selections %.3f s, ratio %.2f (target 3)\n",
                int(loaded.size()), kPlaces, kLoads, load, plain, load / plain);
    BenchTarget(QStringLiteral("posting scheme set / the five selections"), load / plain, 3);
    return BenchExit();
}
