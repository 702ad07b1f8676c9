// Closing and reopening a period of 100,000 cards on SQLite (--firebird: embedded Firebird,
// --server: the tests' Firebird server), card by card through the period
// commands, against plain prepared UPDATEs of the same card fields and marks, one transaction
// per card; the commands should stay within 2 times of them (the ratio, by the clock and by
// CPU, is printed at the end). The parameter database and the installation's per-card procedures (empty here) are set up as a program has them; both
// sides are checked to have marked every card, and the commands to have run the procedure of
// every card and told nothing.

#include "configdb/config_db.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_period_close.h"
#include "platform/db/alias_config.h"
#include "platform/db/database.h"
#include "tableforms/tf_event_procs.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_engine.h"
#include "bench_oc_engine.h"

#include <map>

#include <benchmark/benchmark.h>

namespace {

// OC_CLOSE_BENCH_CARDS sets a smaller period for profiling.
const int kCards = qEnvironmentVariableIsSet("OC_CLOSE_BENCH_CARDS") ? qEnvironmentVariableIntValue("OC_CLOSE_BENCH_CARDS") : 100000;

// The order is relied on: PlainPass binds its values by position in this list, and the fixture's
// inserts follow it too. These six columns exist in both OC_AMORT and OC_NOM, while the row fields
// below are in OC_AMORT alone.
const char* const kAmounts[] = {"S_IZNOC", "AMMEC", "S_IZNOV", "AVMEC", "AMMEC_KR", "AVMEC_KR"};
const char* const kRowFields[] = {"SAM", "SAM_V", "SAM_KR", "SAM_KR_V", "E_IZNOC", "E_IZNOV", "C_IZNOC", "C_IZNOV"};
const char* const kMoveFields[] = {"ID", "CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV", "E_CTOIM", "E_CTOIV",
                                   "E_IZNOC", "E_IZNOV", "E_CTOIM_N", "CONS"};

// The installation's procedures run for each card on closing and opening: empty ones, counted.
class CountingProcedures final : public TTfProcedures {
public:
    // The two per-card procedures are counted and do nothing else, so their own work does not
    // weigh on the commands' time; any other alias goes on to the base class.
    QString RunBP(const QString& alias, TDataSet* dataSet, QObject* control, TMasOb* places) override
    {
        if (alias != QLatin1String("OC_CLOSE_NP") && alias != QLatin1String("OC_OPEN_NP"))
            return TTfProcedures::RunBP(alias, dataSet, control, places);
        ++calls[alias];
        return {};
    }
    // Runs by alias, summed over the whole life of the fixture; nothing here resets them.
    std::map<QString, int> calls;
};

// The fixture registers its configuration and procedures, and the engine and period it works with,
// by pointer, so it has to outlive every command that is run.
struct Fixture : OCEngineBench {
    Fixture()
    {
        UseBenchDictionary(dir.path());
        // The parameter database, on the program's own alias in the bench's folder.
        Session().AddAlias(QLatin1String(kDefaultAlias), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=tramin.db"),
                            QStringLiteral("CREATE=TRUE")});
        program.DatabaseName = program.AliasName = QLatin1String(kDefaultAlias);
        program.Open();
        SetConfigDB(&cfg);
        BenchCheck(cfg.Load(false), QStringLiteral("the parameter database did not load: ") + cfg.LoadErrorText());
        SetTfProcedures(&procedures);
        // The column order is fixed by the insert further down, which names no columns: PERIOD,
        // COD, MAINFLAG and ON_CARD, then the six amounts and the eight row fields, 18 in all.
        QStringList amortCols{"PERIOD VARCHAR(6)", "COD INTEGER", "MAINFLAG INTEGER", "ON_CARD INTEGER"};
        for (const char* f : kAmounts) amortCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        for (const char* f : kRowFields) amortCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_AMORT (%1)").arg(amortCols.join(',')));
        // Lets a card's rows of one period be found without a scan; the plain mark UPDATE looks
        // them up by just these two columns.
        db.Execute(QStringLiteral("CREATE INDEX OC_AMORT_X ON OC_AMORT (COD, PERIOD)"));
        QStringList nomCols{"COD INTEGER NOT NULL PRIMARY KEY", "INW VARCHAR(20)", "DPOST DATE", "DPRIH DATE",
                            "DBBOD DATE",  "CTOIM NUMERIC(15,2)", "CTOIV NUMERIC(15,2)", "N_PERV_K NUMERIC(15,2)",
                            "CONS INTEGER", "IZNOC NUMERIC(15,2)", "IZNOV NUMERIC(15,2)", "OTDEL VARCHAR(10)",
                            "OTD_OLD VARCHAR(10)", "MOL VARCHAR(10)", "SUBCOD INTEGER", "SUBCOD_OLD INTEGER"};
        for (const char* f : kAmounts) nomCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_NOM (%1)").arg(nomCols.join(',')));
        QStringList moveCols{"COD INTEGER", "OPER_DATE DATE", "OPER_TYPE VARCHAR(10)", "C_CHANGE VARCHAR(10)",
                             "OTDEL VARCHAR(10)", "OTD_OLD VARCHAR(10)", "MOL VARCHAR(10)", "MOL_OLD VARCHAR(10)",
                             "SUBCOD INTEGER", "SUBCOD_OLD INTEGER"};
        for (const char* f : kMoveFields) moveCols << QString::fromLatin1(f) + QStringLiteral(" NUMERIC(15,2)");
        db.Execute(QStringLiteral("CREATE TABLE OC_MOVE (%1)").arg(moveCols.join(',')));
        db.Execute(QStringLiteral("CREATE INDEX OC_MOVE_X ON OC_MOVE (COD, OPER_DATE)"));
        db.Execute(QStringLiteral("CREATE TABLE OC_CLOSE (PERIOD VARCHAR(6), CLOSE_FLAG INTEGER, DATE_CALC DATE)"));
        // December 2003 stands closed and January 2004 open, which makes 200401, set as the
        // current period below, the one to close.
        db.Execute(QStringLiteral("INSERT INTO OC_CLOSE VALUES ('200312', 1, '2004-01-05')"));
        db.Execute(QStringLiteral("INSERT INTO OC_CLOSE VALUES ('200401', 0, '2004-02-05')"));
        for (const char* t : {"OC_AMORT_CH", "OC_PROB", "OC_DOP_CH"})
            db.Execute(QStringLiteral("CREATE TABLE %1 (COD INTEGER, PERIOD VARCHAR(6), MAINFLAG INTEGER)").arg(QString::fromLatin1(t)));

        // The whole fill is one transaction, as a commit per row would make the preparation far
        // slower.
        db.StartTransaction();
        QSqlQuery a(db.Handle()), n(db.Handle());
        QStringList marks;
        // 6 amounts and 8 row fields give 14 placeholders; with the period, the card, the flag 0
        // and the empty mark they fill the 18 columns.
        for (size_t i = 0; i < std::size(kAmounts) + std::size(kRowFields); ++i) marks << QStringLiteral("?");
        a.prepare(QStringLiteral("INSERT INTO OC_AMORT VALUES ('200401', ?, 0, NULL, %1)").arg(marks.join(',')));
        marks.clear();
        for (size_t i = 0; i < std::size(kAmounts); ++i) marks << QStringLiteral("100");
        // The six amounts are written into the text as 100, so COD and INW are the only values
        // left to bind. Columns not named here, DBBOD among them, start as NULL.
        n.prepare(QStringLiteral("INSERT INTO OC_NOM (COD, INW, DPOST, %1) VALUES (?, ?, '2001-01-01', %2)")
                      .arg(QStringList{kAmounts[0], kAmounts[1], kAmounts[2], kAmounts[3], kAmounts[4], kAmounts[5]}.join(','),
                           marks.join(',')));
        for (int c = 1; c <= kCards; ++c) {
            a.bindValue(0, c);
            // Placeholder 0 is the card, so value i goes to i + 1: S_IZNOC gets 10, AMMEC 11, and
            // the last row field, C_IZNOV, 10 + 13 = 23.
            for (size_t i = 0; i < std::size(kAmounts) + std::size(kRowFields); ++i) a.bindValue(int(i) + 1, 10.0 + double(i));
            a.exec();
            n.bindValue(0, c);
            n.bindValue(1, QStringLiteral("И-%1").arg(c));
            n.exec();
        }
        db.Commit();
        // Done after the commit, when the tables hold the rows the timed statements will meet.
        BenchRefreshStatistics(db.Handle());

        // Writes a table's description into the dictionary, with the same name as alias and as
        // physical table. The last number given to AddBenchField tells the kinds apart: 0 for
        // numbers, 1 for texts (with length 20), 2 for dates. The temporary toLatin1() buffer
        // lives until its call ends, so the pointer must not be kept beyond it.
        auto describe = [](const char* table, const QStringList& numbers, const QStringList& texts, const QStringList& dates) {
            TTblInfo info;
            info.Alias = info.PhysicalName = QString::fromLatin1(table);
            info.Database = QStringLiteral("BENCH");
            for (const QString& f : numbers) AddBenchField(info, f.toLatin1().constData(), 0);
            for (const QString& f : texts) AddBenchField(info, f.toLatin1().constData(), 1, 20);
            for (const QString& f : dates) AddBenchField(info, f.toLatin1().constData(), 2);
            GetTblMan()->SaveTblInfo(info, false);
        };
        QStringList amortNumbers{"COD", "MAINFLAG", "ON_CARD"};
        for (const char* f : kAmounts) amortNumbers << QString::fromLatin1(f);
        for (const char* f : kRowFields) amortNumbers << QString::fromLatin1(f);
        // The engine resolves these names at start; the close and the open never read them.
        amortNumbers << QStringList{"LOC_YEAR", "VOCTV", "VOCTV_KR", "VOCCT", "VOCCT_KR", "CTOIM", "CTOIV", "SUBCOD"};
        describe("OC_AMORT", amortNumbers, {"PERIOD"}, {});
        QStringList nomNumbers{"COD", "CTOIM", "CTOIV", "N_PERV_K", "CONS", "IZNOC", "IZNOV", "SUBCOD", "SUBCOD_OLD"};
        for (const char* f : kAmounts) nomNumbers << QString::fromLatin1(f);
        nomNumbers << QStringList{"RASCHET", "RASCHET_VAL", "RASCHET_KR", "RASCHET_KR_VAL"};
        // The description is wider than the table created above: the RASCHET and FORMULA names,
        // for instance, have no column there, so a statement listing every described field would
        // fail on it.
        describe("OC_NOM", nomNumbers,
                 {"INW", "OTDEL", "OTD_OLD", "MOL", "FORMULA_RUB", "FORMULA_KR_RUB", "FORMULA_VAL", "FORMULA_KR_VAL", "CH_ZT", "SHPZ"},
                 {"DPOST", "DPRIH", "DBBOD"});
        QStringList moveNumbers{"COD", "SUBCOD", "SUBCOD_OLD"};
        for (const char* f : kMoveFields) moveNumbers << QString::fromLatin1(f);
        describe("OC_MOVE", moveNumbers, {"OPER_TYPE", "C_CHANGE", "OTDEL", "OTD_OLD", "MOL", "MOL_OLD"}, {"OPER_DATE"});
        describe("OC_CLOSE", {"CLOSE_FLAG"}, {"PERIOD"}, {"DATE_CALC"});
        describe("OC_AMORT_CH", {"COD", "MAINFLAG", "SAM", "SAM_V", "PROCENT"}, {"PERIOD", "CH_ZT"}, {});
        describe("OC_PROB", {"COD", "OB_PROB"}, {"PERIOD", "CH_ZT"}, {});
        describe("OC_DOP_CH", {"COD", "PROCENT"}, {"CH_ZT", "SHPZ"}, {});
        // The engine and the period are registered, and the tables described, before Init, which
        // resolves field names.
        SetOCAmCalc(&engine);
        SetOCPeriod(&period);
        engine.Init();
        period.CurPeriod = QStringLiteral("200401");
        period.LoadClosedPeriods();
    }
    // Rows of the period carried to their cards (1), or not (0: the empty mark the run leaves
    // its rows with, or 0).
    int Marked(int mark)
    {
        QSqlQuery q(db.Handle());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '200401' AND %1")
                   .arg(mark == 1 ? QStringLiteral("ON_CARD = 1") : QStringLiteral("COALESCE(ON_CARD, 0) = 0")));
        // -1 on a failed query can't equal a number of cards, so the callers' checks fail instead
        // of passing by chance.
        return q.next() ? q.value(0).toInt() : -1;
    }

    TDatabase program;
    TConfigDB cfg;
    CountingProcedures procedures;
};

Fixture& F() { return BenchFixture<Fixture>(); }

void BM_CommandsCloseAndOpen(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        // The stretch is stopped before the count below, and the benchmark's own timer is paused
        // for it, so neither clock includes the check. The opening's stretch has no such call and
        // lasts to the end of the loop body.
        BenchStretch closing("commands");
        BenchCheck(ClosePeriodCore(false), QStringLiteral("the period was not closed"));
        closing.Stop();
        state.PauseTiming();
        // The message is built whether or not the check passes, so Marked runs twice here.
        BenchCheck(f.Marked(1) == kCards, QStringLiteral("the close marked %1 of %2 cards").arg(f.Marked(1)).arg(kCards));
        state.ResumeTiming();
        BenchStretch opening("commands");
        BenchCheck(OpenPeriodCore(), QStringLiteral("the period was not opened again"));
    }
    BenchCheck(f.Marked(0) == kCards, QStringLiteral("the opening unmarked %1 of %2 cards").arg(f.Marked(0)).arg(kCards));
    // As the counts are not reset, they match only if this function is entered once in the
    // process: with one iteration, 100,000 runs of each procedure for 100,000 cards.
    for (const char* alias : {"OC_CLOSE_NP", "OC_OPEN_NP"})
        BenchCheck(f.procedures.calls[QLatin1String(alias)] == kCards * int(state.iterations()),
                   QStringLiteral("%1 ran for %2 of %3 cards").arg(QLatin1String(alias)).arg(f.procedures.calls[QLatin1String(alias)]).arg(kCards));
    // Each card counts twice, once closed and once opened.
    state.SetItemsProcessed(state.iterations() * kCards * 2);
}

// The same writes as plain statements: the six amounts and DBBOD of the card and the marks of
// its rows (the opening's the empty one), one transaction per card.
void PlainPass(TDatabase& db, bool close)
{
    QSqlDatabase& h = db.Handle();
    QSqlQuery cards(h), card(h), mark(h);
    cards.exec(QStringLiteral("SELECT COD FROM OC_NOM ORDER BY COD"));
    // The codes are copied out first and the query is then dropped, so that no open SELECT runs
    // across the commits of the loop below.
    std::vector<int> codes;
    while (cards.next()) codes.push_back(cards.value(0).toInt());
    cards = QSqlQuery();
    QStringList sets;
    for (const char* f : kAmounts) sets << QString::fromLatin1(f) + QStringLiteral(" = ?");
    // Fresh query objects replace the old ones, because with some drivers a prepared statement
    // does not outlive its transaction. Such engines prepare inside each card's transaction; the
    // others prepare once before the loop.
    auto prepare = [&] {
        card = QSqlQuery(h);
        mark = QSqlQuery(h);
        card.prepare(QStringLiteral("UPDATE OC_NOM SET %1, DBBOD = ? WHERE COD = ?").arg(sets.join(',')));
        mark.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = '200401' AND COD = ?"));
    };
    if (!BenchPreparesPerTransaction()) prepare();
    for (int cod : codes) {
        h.transaction();
        if (BenchPreparesPerTransaction()) prepare();
        // On closing, amount i becomes the card's 100 plus the 10 + i of its row: 110 for S_IZNOC,
        // 111 for AMMEC, up to 115 for AVMEC_KR. On opening, the 100 of the fill comes back.
        for (size_t i = 0; i < std::size(kAmounts); ++i) card.bindValue(int(i), close ? 110.0 + double(i) : 100.0);
        // DBBOD follows the six amounts at position 6, and the card's key is at 7. The date is the
        // last day of the closed month, or of the month before it on opening.
        card.bindValue(int(std::size(kAmounts)), close ? QDate(2004, 1, 31) : QDate(2003, 12, 31));
        card.bindValue(int(std::size(kAmounts)) + 1, cod);
        card.exec();
        // A null of type int, so the opening writes NULL, the mark the rows were filled with;
        // Marked(0) accepts it through COALESCE.
        mark.bindValue(0, close ? QVariant(1) : QVariant(QMetaType::fromType<int>()));
        mark.bindValue(1, cod);
        mark.exec();
        h.commit();
    }
}

void BM_PlainCloseAndOpen(benchmark::State& state)
{
    Fixture& f = F();
    for (auto _ : state) {
        BenchStretch closing("plain");
        PlainPass(f.db, true);
        closing.Stop();
        state.PauseTiming();
        BenchCheck(f.Marked(1) == kCards, QStringLiteral("the plain close marked %1 of %2 cards").arg(f.Marked(1)).arg(kCards));
        state.ResumeTiming();
        BenchStretch opening("plain");
        // Puts back the marks and amounts the close changed, so the next iteration, or the
        // commands after it, find them as they were filled.
        PlainPass(f.db, false);
    }
    BenchCheck(f.Marked(0) == kCards, QStringLiteral("the plain opening unmarked %1 of %2 cards").arg(f.Marked(0)).arg(kCards));
    state.SetItemsProcessed(state.iterations() * kCards * 2);
}

}  // namespace

// Benchmarks run in the order they are registered, so the plain side goes first, and the commands
// meet cards whose DBBOD it has left at 31 December 2003. One iteration is already 200,000
// transactions at the default size.
BENCHMARK(BM_PlainCloseAndOpen)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CommandsCloseAndOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two labels have to be the ones given to BenchStretch above, since the ratio is asked for by
// them.
BENCH_MAIN_THEN([] {
    std::printf("%d cards%s\n", kCards, BenchEngineText());
    BenchPrintRatio("close + open of the period", "commands", "plain", 2);
})
