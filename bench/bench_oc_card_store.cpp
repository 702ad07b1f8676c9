// Storing an asset card from its working table, for a card in the middle of 100,000 cards:
// the places written into the working row, the named script that carries the row into the
// register, the group's card table and the re-read register row, in one transaction; against
// the plain keyed UPDATEs of the same two rows (the card's working copy and the register row) in one transaction. Unchanged and changed
// cards; the store should stay within 2 times of the plain statements.

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/oc_card_form.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The rows are numbered from 1, so the half-way card, COD 50000, is sure to exist as long as
// kCards is at least 2.
constexpr int kCards = 100000;
constexpr int kCard = kCards / 2;

void Import(const QString& file, const char* kind, const char* text)
{
    const QString copy = file + QStringLiteral(".TXT");
    QFile::copy(QLatin1String(text), copy);
    // A file copied out of Qt's resources keeps their read-only permissions; the owner gets write
    // access back.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    TConfigBase store;
    store.Create(file);
    store.SetSign(2, QLatin1String(kind));
    store.ImportText(copy);
    store.Close();
}

// The members depend on one another: `state` holds pointers to `reg`, and `places` is loaded from
// `card`. Being declared last of them, `places` is destroyed first, and the folder with the
// database file goes last.
struct Fixture {
    QTemporaryDir dir;
    TDatabase db;
    std::unique_ptr<TMBases> bases;
    TOCCardFormState state;
    TXTable reg;
    TXTable card;
    std::unique_ptr<TMasOb> places;
    bool ok = false;

    // The order matters: the alias is added before the database is opened on it, the table
    // descriptions are loaded before the tables are created by alias, and the places file is
    // written before TMBases is given its path.
    Fixture()
    {
        Session().SetInstallationDir(dir.path());
        Session().AddAlias(QStringLiteral("TRAMIN"), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=tramin.db"),
                            QStringLiteral("CREATE=TRUE")});
        db.DatabaseName = QStringLiteral("TRAMIN");
        db.AliasName = QStringLiteral("TRAMIN");
        db.Open();
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        Import(tblman, "TB", ":/default/TBLMAN.TXT");
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        const QString queries = dir.filePath(QStringLiteral("queries.dat"));
        Import(queries, "QR", ":/default/QUERIES.TXT");
        QueryMan().Path = queries;
        QueryMan().Load();
        WriteDefaultPlaces(dir.filePath(QStringLiteral("MASOB.DAT")), {});
        bases = std::make_unique<TMBases>(dir.filePath(QStringLiteral("MASOB.DAT")));
        SetMBases(bases.get());
        DropStandardRegister();
        for (const char* alias : {"OC_NOM", "OC_NOMTMP"}) {
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // One statement fills the register. For X = 50000 it gives COD 50000, INW '00050000',
        // PROD_NAME 'Объект 50000', CTOIM 500000 and S_IZNOC 50000; that name is also what Name()
        // returns for the unchanged case.
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, KOL, CTOIM, S_IZNOC) "
                                  "SELECT X, printf('%08d', X), 'Объект ' || X, 1, 1, X * 10.0, X FROM C")
                       .arg(kCards));
        reg.SetTblAlias(QStringLiteral("OC_NOM"));
        reg.Open();
        // Leaving here keeps `ok` false, and both benchmarks then report "no card" instead of
        // working on a half-built state.
        if (!BenchCheck(reg.Locate(QStringLiteral("COD"), Variant(kCard)), QStringLiteral("the card"))) return;
        state.RegTable = state.CallerTable = &reg;
        state.RegAlias = state.CardTableAlias = QStringLiteral("OC_NOM");
        state.CardTfAlias = QStringLiteral("OC_NOMTMP");
        card.SetTblAlias(QStringLiteral("OC_NOMTMP"));
        // The working table has to be prepared before the places are loaded from it two lines
        // below.
        PrepareCardTable(state, card);
        places = std::make_unique<TMasOb>();
        places->LoadSmart(&card, 0);
        ok = true;
    }
};

Fixture& F() { return BenchFixture<Fixture>(); }

// Mean time of one store per side and case (unchanged, changed), for the ratios printed.
double g_store[2], g_plain[2];

// Argument 0 gives 'Объект 50000' for any i, the name the card was generated with; argument 1
// gives a new name for each i, such as 'Станок 7', so consecutive stores write different values.
QString Name(const benchmark::State& state, int i) { return state.range(0) ? QStringLiteral("Станок %1").arg(i) : QStringLiteral("Объект %1").arg(kCard); }

void BM_CardStore(benchmark::State& state)
{
    Fixture& f = F();
    if (!f.ok) return FailBenchmark(state, "no card");
    int i = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // i is raised before use, so after the loop it is the number of the last name stored, and
        // the check below can build that name again.
        f.places->SetValue(QStringLiteral("_FIELDS@PROD_NAME"), TMValue(Name(state, ++i)));
        try {
            StoreCard(f.state, f.card, *f.places);
        } catch (const std::exception& e) {
            return FailBenchmark(state, e.what());
        }
    }
    // Nanoseconds per iteration, with the divisor kept at 1 or more. Google Benchmark may enter
    // the function several times while it looks for an iteration count; the last entry's mean is
    // the one that stays.
    g_store[state.range(0)] = double(clock.nsecsElapsed()) / double(std::max<qint64>(state.iterations(), 1));
    // Read back through a query of its own once the clock has been read, so the check adds nothing
    // to the mean.
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = %1").arg(kCard));
    BenchSame(q->Fields()[0].AsString().trimmed(), Name(state, i), QStringLiteral("the stored name"));
}

void BM_PlainUpdates(benchmark::State& state)
{
    Fixture& f = F();
    if (!f.ok) return FailBenchmark(state, "no card");
    // Every column the card carries (those of the working table that the register has), as
    // the register holds them, written into both rows.
    QSqlQuery row(f.db.Handle());
    row.exec(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = %1").arg(kCard));
    if (!row.next()) return FailBenchmark(state, "no register row");
    QStringList sets;
    std::vector<QVariant> values;
    int nameAt = -1;
    for (int c = 0; c < row.record().count(); ++c) {
        const QString name = row.record().fieldName(c);
        // COD is the key of the WHERE clause and is not written; a register column missing from
        // the working table is skipped, as the same SET list has to fit both tables.
        if (name.compare(QStringLiteral("COD"), Qt::CaseInsensitive) == 0 || !f.card.FindField(name)) continue;
        // The position is counted in `values`, not in the row: with COD skipped as column 0 and
        // nothing else left out, a name in column 2 stands at 1.
        if (name.compare(QStringLiteral("PROD_NAME"), Qt::CaseInsensitive) == 0) nameAt = int(values.size());
        sets << name + QStringLiteral(" = ?");
        values.push_back(row.value(c));
    }
    if (nameAt < 0) return FailBenchmark(state, "no PROD_NAME");
    QSqlQuery work(f.db.Handle()), reg(f.db.Handle()), read(f.db.Handle());
    // The key is the last placeholder, after the SET values, so its index is values.size(). Both
    // UPDATEs have the same placeholders, which lets one loop bind either of them.
    work.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE COD = ?").arg(f.card.TableName, sets.join(QStringLiteral(", "))));
    reg.prepare(QStringLiteral("UPDATE OC_NOM SET %1 WHERE COD = ?").arg(sets.join(QStringLiteral(", "))));
    read.prepare(QStringLiteral("SELECT * FROM OC_NOM WHERE COD = ?"));
    int i = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // The other values were read once before the clock started and are written again
        // unchanged.
        values[size_t(nameAt)] = Name(state, ++i);
        f.db.StartTransaction();
        for (QSqlQuery* q : {&work, &reg}) {
            for (size_t v = 0; v < values.size(); ++v) q->bindValue(int(v), values[v]);
            q->bindValue(int(values.size()), kCard);
            if (!q->exec()) return FailBenchmark(state, q->lastError().text().toStdString().c_str());
        }
        f.db.Commit();
        // The row is fetched after the commit to stand for the store's re-reading of the register
        // row.
        read.bindValue(0, kCard);
        read.exec();
        read.next();
    }
    g_plain[state.range(0)] = double(clock.nsecsElapsed()) / double(std::max<qint64>(state.iterations(), 1));
}

// The argument is also the index into g_store and g_plain, so it has to stay 0 or 1.
BENCHMARK(BM_CardStore)->ArgNames({"changed"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainUpdates)->ArgNames({"changed"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// A case whose plain side did not run, for example when filtered out, still has 0 in g_plain and
// is skipped, which also avoids dividing by it.
BENCH_MAIN_THEN([] {
    for (int changed = 0; changed < 2; ++changed)
        if (g_plain[changed] > 0) {
            std::printf("%s card: store %.3f ms, plain keyed UPDATEs %.3f ms, ratio %.2f (limit 2)\n",
                        changed ? "changed" : "unchanged", g_store[changed] / 1e6, g_plain[changed] / 1e6,
                        g_store[changed] / g_plain[changed]);
            BenchTarget(QStringLiteral("%1 card stored / plain keyed UPDATEs").arg(changed ? "changed" : "unchanged"),
                        g_store[changed] / g_plain[changed], 2);
        }
    std::fflush(stdout);
})
