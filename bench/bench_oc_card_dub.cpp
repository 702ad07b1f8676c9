// Duplicating an asset card with 100 movements ten times through the register's command: the
// installation's duplication queries run once per source row, with the row as their data
// source, one transaction per copy; against the plain prepared INSERTs of the same card and
// movement rows, one transaction per copy. Duplication should stay within 2 times of them.

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_register_buttons.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// Builds a database with one card and its movements, then copies that card in two ways: by the
// register's DUBBING_CARD command and by INSERTs prepared from the rows read back. Both benchmarks
// share the fixture from F() and give up when its setup did not finish. Each leaves its mean time
// per iteration in a global, and the closing function turns the two into the ratio that is judged.
// The copies stay in the tables, so the source is always picked by COD = 1.
constexpr int kMoves = 100;
constexpr int kCopies = 10;

class Copies final : public TOCDialogs {
public:
    // Answers the command's question for the number of copies, so that one click makes all ten.
    int AskDuplicationCount() override { return kCopies; }
};

struct Fixture : BenchDatabase {
    TXTable reg;
    TTfInfo info;
    TTfCom com;
    Copies copies;
    TConfigDB cfg;
    TOCSettings settings;
    // Set as the last step of the constructor; an early return leaves it false, and both
    // benchmarks then report "no card".
    bool ok = false;

    Fixture() : BenchDatabase(QStringLiteral("TRAMIN"))
    {
        const QString tblman = dir.filePath(QStringLiteral("TBLMAN.DAT"));
        if (!BenchCheck(ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT"), QStringLiteral("the dictionary"))) return;
        // The dictionary has to be loaded before the tables are made, because they are created by
        // alias from it.
        GetTblMan()->SetStoreName(tblman);
        GetTblMan()->LoadList();
        const QString queries = dir.filePath(QStringLiteral("queries.dat"));
        if (!BenchCheck(ImportDefaultStore(queries, "QR", ":/default/QUERIES.TXT"), QStringLiteral("the queries"))) return;
        QueryMan().Path = queries;
        QueryMan().Load();
        for (const char* alias : {"OC_NOM", "OC_MOVE"}) {
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        db.Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, KOL, CTOIM) VALUES (1, '00000001', 'Станок', 1, 1, 1000)"));
        // The recursion counts X from 1 to 100 and uses it as both ID and SUMMA, so one statement
        // writes all the movements of card 1.
        db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                  "INSERT INTO OC_MOVE (ID, INW, COD, OPER_TYPE, OPER_DATE, SUMMA) "
                                  "SELECT X, '00000001', 1, 'МОДЕР', '2004-01-01', X FROM C")
                       .arg(kMoves));
        SetConfigDB(&cfg);
        if (!BenchCheck(cfg.Load(false), QStringLiteral("the parameter database"))) return;
        SetOCSettings(&settings);
        settings.Register(cfg);
        // The card has movements only: no additional or subordinate table is copied.
        (void)CfgOCValue(QStringLiteral("cfg_OCaddtable"));
        for (const char* key : {"cfg_OCaddtable", "cfg_OCsubtable"})
            if (TDescript* d = GetOCSettings().Find(1, QLatin1String(key))) d->Value = TMValue(QString());
        if (TDescript* d = GetOCSettings().Find(1, QStringLiteral("cfg_OCFillChar"))) d->Value = TMValue(QStringLiteral("0"));
        RegisterOCComponents();
        SetOCDialogs(&copies);
        reg.LoadTblAlias(QStringLiteral("OC_NOM"));
        reg.Open();
        // The command gets the register through com.Table and no card code, so the register has to
        // stand on the card first.
        if (!BenchCheck(reg.Locate(QStringLiteral("COD"), Variant(1)), QStringLiteral("the card"))) return;
        info.TfAlias = QStringLiteral("OC_NOM");
        com.Table = &reg;
        com.Info = &info;
        ok = true;
    }
    int Count(const char* sql)
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QLatin1String(sql));
        return q->Fields()[0].AsInteger();
    }
};

Fixture& F()
{
    // Built on the first call and kept for later ones. Both benchmarks call F() before starting
    // their clock, so the setup is not timed.
    static Fixture f;
    return f;
}

// Mean time of one duplication per side, for the ratio printed.
double g_dub = 0, g_plain = 0;

void BM_DuplicateCard(benchmark::State& state)
{
    Fixture& f = F();
    if (!f.ok) return FailBenchmark(state, "no card");
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // Taken anew in each iteration because earlier copies remain: the first one goes from 100
        // movements to 100 + 10 * 100 = 1,100, the next starts from there.
        const int before = f.Count("SELECT COUNT(*) FROM OC_MOVE");
        try {
            OCRegisterButtonClick(*GetTfOC(), f.com, QStringLiteral("DUBBING_CARD"));
        } catch (const std::exception& e) {
            return FailBenchmark(state, e.what());
        }
        if (!BenchCheck(f.Count("SELECT COUNT(*) FROM OC_MOVE") == before + kCopies * kMoves, QStringLiteral("the copies' movements")))
            return FailBenchmark(state, "movements missing");
    }
    // The library may call a benchmark several times with different iteration counts; each
    // complete call overwrites the mean, so the last one stays.
    g_dub = double(clock.nsecsElapsed()) / double(std::max<qint64>(state.iterations(), 1));
}

// The rows of the card and its movements as the plain side writes them: every column the
// installation's duplication queries copy, read once.
struct TPlainRows {
    QStringList columns;
    // Each row holds its values in the order of columns, so index c means the same column in both.
    std::vector<QVariantList> rows;
};
TPlainRows ReadRows(TDatabase& db, const char* table, const char* key, const QStringList& skip)
{
    TPlainRows out;
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("SELECT * FROM %1 WHERE COD = 1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(key)));
    // The record gives the column names even when no row matches; such an empty result is caught
    // by the row count check in BM_PlainInserts.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        if (!skip.contains(rec.fieldName(i), Qt::CaseInsensitive)) out.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (const QString& c : out.columns) row << q.value(c);
        out.rows.push_back(row);
    }
    return out;
}
QString InsertText(const char* table, const QStringList& own, const QStringList& columns)
{
    // The own columns come first, and the binding code relies on it. With own COD, INW and one
    // column KOL the text ends in (COD, INW, KOL) VALUES (?, ?, ?).
    const QStringList all = own + columns;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), all.join(QStringLiteral(", ")), QStringList(all.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

void BM_PlainInserts(benchmark::State& state)
{
    Fixture& f = F();
    if (!f.ok) return FailBenchmark(state, "no card");
    // These columns get new values in each copy, so they are left out of the rows read and bound
    // separately; movements have ID as well.
    const QStringList own{QStringLiteral("COD"), QStringLiteral("INW")};
    const TPlainRows cardRows = ReadRows(f.db, "OC_NOM", "COD", own);
    const TPlainRows moveRows = ReadRows(f.db, "OC_MOVE", "ID", own + QStringList{QStringLiteral("ID")});
    if (cardRows.rows.size() != 1 || moveRows.rows.size() != size_t(kMoves)) return FailBenchmark(state, "source rows");
    QSqlQuery card(f.db.Handle()), move(f.db.Handle());
    card.prepare(InsertText("OC_NOM", own, cardRows.columns));
    move.prepare(InsertText("OC_MOVE", QStringList{QStringLiteral("ID")} + own, moveRows.columns));
    int cod = 1000000, id = 10000000;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int k = 0; k < kCopies; ++k) {
            // The first copy gets cod 1000001 and inw "01000001", zero-filled to eight characters
            // like the source card's number.
            const QString inw = QStringLiteral("%1").arg(++cod, 8, 10, QLatin1Char('0'));
            // One transaction holds a whole copy, the card and its 100 movements, which makes 101
            // INSERTs per commit.
            f.db.StartTransaction();
            card.bindValue(0, cod);
            card.bindValue(1, inw);
            // The offset 2 skips COD and INW; the movements below use 3 because ID stands before
            // them.
            for (int c = 0; c < cardRows.columns.size(); ++c) card.bindValue(2 + c, cardRows.rows[0][c]);
            card.exec();
            for (const QVariantList& row : moveRows.rows) {
                move.bindValue(0, ++id);
                move.bindValue(1, cod);
                move.bindValue(2, inw);
                for (int c = 0; c < moveRows.columns.size(); ++c) move.bindValue(3 + c, row[c]);
                move.exec();
            }
            f.db.Commit();
        }
    }
    g_plain = double(clock.nsecsElapsed()) / double(std::max<qint64>(state.iterations(), 1));
}

BENCHMARK(BM_DuplicateCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_THEN([] {
    // The plain mean stays 0 when that side was filtered out or failed, and there is then no ratio
    // to form.
    if (g_plain > 0) {
        std::printf("duplication of %d copies: %.3f ms, plain prepared INSERTs %.3f ms, ratio %.2f (limit 2)\n", kCopies, g_dub / 1e6,
                    g_plain / 1e6, g_dub / g_plain);
        BenchTarget(QStringLiteral("card duplication / plain prepared INSERTs"), g_dub / g_plain, 2);
    }
})
