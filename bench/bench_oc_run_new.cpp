// One period of the amortisation run by stored queries and formulas on SQLite: the default
// installation's tables and queries, cards generated in fifty groups and twenty departments,
// one card in ten on a formula the program evaluates and the rest on a formula query; the
// whole chain, then the same OC_AMORT rows written into a fresh table with OC_AMORT's indexes
// by plain prepared INSERTs, one transaction per card. Each size runs in a process of its own,
// so that its peak resident memory is its own.
//
//   bench_oc_run_new              10,000 and 100,000 cards, with the ratios
//   bench_oc_run_new --cards N    one size: "cards run_s plain_s peak_kb"

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_new_amort.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/database.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Starts itself again as a child process for each card count and judges the children's figures
// against limits. A child builds a temporary installation, fills it with Generate, times the
// amortisation run, checks the amounts it stored, then has PlainWrite copy the stored rows by hand
// for comparison. The two processes share nothing but one line of four numbers on standard output.
// Within a child, the settings, period, parameter database and prompts reach the engine through
// global pointers to OneSize's local objects, so they must be set before the run and cleared
// before OneSize returns.
const char* const kTables[] = {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_DOP_CH", "OTDEL",
                               "OC_PROB", "OC_CLOSE", "OC_GROUP", "OC_FORMULA", "OC_ZDAN"};

// The formula query of the linear method, beside the default installation's queries.
void AddFormulaQuery(const QString& store)
{
    // For a generated card this gives 12000 / 120 = 100, the SAM value that OneSize counts
    // afterwards. The name and group must agree with the text 'Формулы.LINEAR' that Generate
    // stores in OC_FORMULA.
    TQueryInfo info;
    info.Group = QStringLiteral("Формулы");
    info.Name = QStringLiteral("LINEAR");
    info.DatabaseName = QStringLiteral("TRAMIN");
    info.ReturnsRows = false;
    info.SQL = QStringLiteral(
        "UPDATE OC_AMORT SET SAM = (SELECT n.CTOIM / 120 FROM OC_NOM n WHERE n.COD = OC_AMORT.COD) "
        "WHERE PERIOD = %s AND MAINFLAG = 0 AND COD IN (SELECT am.COD FROM OC_AMORT am, OC_NOM b WHERE am.PERIOD = %0:s "
        "AND %s AND %s AND b.COD = am.COD AND b.RASCHET = 2 AND b.FORMULA_RUB = %s AND %s)");
    // The SQL has six placeholders, but %0:s names the first value again, so five values fill
    // them. The preset 1=0 is a false condition: a condition left at it matches no row.
    for (int i = 0; i < 5; ++i) info.MacroParams.Add()->Value = QStringLiteral("1=0");
    TConfigBase s;
    s.Open(store, false, QString());
    info.Save(s);
    s.Close();
}

// Fills the reference tables first and then writes one card and one movement per code, the codes
// running from 1 to cards. The amounts are the same on every card, so the expected result depends
// on the formula number alone.
void Generate(TDatabase& db, int cards)
{
    QSqlDatabase& h = db.Handle();
    auto exec = [&](const QString& sql) { BenchCheck(QSqlQuery(h).exec(sql), QStringLiteral("failed: ") + sql); };
    // One transaction spans the whole generation; otherwise SQLite would commit after every
    // INSERT, and preparing 100,000 cards would take far longer.
    h.transaction();
    for (int d = 1; d <= 20; ++d)
        exec(QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) VALUES ('D%1', 'Отдел %1')").arg(d, 2, 10, QLatin1Char('0')));
    for (int g = 1; g <= 50; ++g) exec(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (%1, 0, 'Г')").arg(g));
    exec(QStringLiteral("INSERT INTO OC_FORMULA (COD, NAME, NAMEQUERIES, FLAG_DO) VALUES (1, 'Линейный', 'Формулы.LINEAR', 0)"));
    // The text is evaluated by the program, not run as a query: 12000 / 60 = 200. That differs
    // from the 100 of formula 1, so the stored amount shows which path calculated a card.
    exec(QStringLiteral("INSERT INTO OC_FORMULA (COD, NAME, FORMULA, FLAG_DO) VALUES (2, 'По формуле', 'OC_NOM.CTOIM / 60', 0)"));
    QSqlQuery nom(h), move(h);
    // The five bound places are, in order, COD, INW, SUBCOD, OTDEL and FORMULA_RUB. RASCHET is
    // fixed at 2 because the LINEAR query takes only cards with that value.
    nom.prepare(QStringLiteral(
        "INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, OTDEL, CTOIM, CTOIV, S_IZNOC, S_IZNOV, AMMEC, AVMEC, "
        "AMMEC_KR, AVMEC_KR, OSTCTOIM, OSTCTOIV, RASCHET, FORMULA_RUB, RASCHET_KR, RASCHET_VAL, RASCHET_KR_VAL) "
        "VALUES (?, ?, 'Объект', ?, ?, 12000, 0, 0, 0, 0, 0, 0, 0, 12000, 0, 2, ?, 0, 0, 0)"));
    move.prepare(QStringLiteral(
        "INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_DATE, OTDEL, OTD_OLD, SUBCOD, SUBCOD_OLD, PERIOD) "
        "VALUES (?, ?, 'ВВОД', '2003-01-15', ?, ?, ?, ?, '200301')"));
    for (int c = 1; c <= cards; ++c) {
        // Card 1 falls in group 2 and department D02, card 50 in group 1 and D11, card 100 in
        // group 1 and D01. The remainder plus one stays within the fifty groups and twenty
        // departments inserted above.
        const int group = c % 50 + 1;
        const QString dept = QStringLiteral("D%1").arg(c % 20 + 1, 2, 10, QLatin1Char('0'));
        nom.bindValue(0, c);
        nom.bindValue(1, QStringLiteral("%1").arg(c, 7, 10, QLatin1Char('0')));
        nom.bindValue(2, group);
        nom.bindValue(3, dept);
        // Codes divisible by ten take formula 2. With 10,000 cards that makes 1,000 on the
        // program's formula and 9,000 on the query.
        nom.bindValue(4, c % 10 == 0 ? 2 : 1);
        BenchCheck(nom.exec(), QStringLiteral("a card was not written"));
        move.bindValue(0, c);
        move.bindValue(1, c);
        // Old and new department are equal, as are old and new group, so the movement puts the
        // card in its place without a transfer. Its period, 200301, lies a year before the one
        // calculated.
        move.bindValue(2, dept);
        move.bindValue(3, dept);
        move.bindValue(4, group);
        move.bindValue(5, group);
        BenchCheck(move.exec(), QStringLiteral("a movement was not written"));
    }
    h.commit();
}

// The run's OC_AMORT rows again, into a fresh table with OC_AMORT's indexes, one
// transaction per card.
double PlainWrite(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    const QString table = QStringLiteral("OC_AMORT_PLAIN");
    // The false condition copies the columns without rows. SQLite does not carry indexes over in
    // CREATE TABLE AS, which is why they are rebuilt below.
    QSqlQuery(h).exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM OC_AMORT WHERE 0 = 1").arg(table));
    QStringList ddl;
    {
        QSqlQuery list(h);
        // Indexes that SQLite makes itself for constraints have a null sql and are left out, as
        // there is no statement to repeat.
        list.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'OC_AMORT' "
                                 "AND sql IS NOT NULL"));
        // Index names are unique within a SQLite database, so the copy gets the suffix _P. The
        // table name is then exchanged in two spellings, bare with a space after it and in double
        // quotes; an index statement must use one of them to land on the plain table.
        while (list.next())
            ddl << list.value(1).toString().replace(list.value(0).toString(), list.value(0).toString() + "_P")
                       .replace(QStringLiteral(" ON OC_AMORT "), QStringLiteral(" ON ") + table + ' ')
                       .replace(QStringLiteral(" ON \"OC_AMORT\""), QStringLiteral(" ON ") + table);
    }
    for (const QString& sql : ddl) BenchCheck(QSqlQuery(h).exec(sql), QStringLiteral("could not copy an index: ") + sql);
    // The rows are held in memory before the clock starts, so the time covers writing and not
    // reading. This grows the process, and OneSize therefore takes its peak memory figure before
    // calling here.
    std::vector<std::vector<QVariant>> rows;
    QStringList columns;
    {
        QSqlQuery read(h);
        read.setForwardOnly(true);
        read.exec(QStringLiteral("SELECT * FROM OC_AMORT ORDER BY COD"));
        const QSqlRecord r = read.record();
        for (int i = 0; i < r.count(); ++i) columns << r.fieldName(i);
        while (read.next()) {
            std::vector<QVariant> row;
            for (int i = 0; i < r.count(); ++i) row.push_back(read.value(i));
            rows.push_back(std::move(row));
        }
    }
    QElapsedTimer t;
    t.start();
    QSqlQuery ins(h);
    ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(','), QStringList(columns.size(), QStringLiteral("?")).join(',')));
    bool written = true;
    for (const auto& row : rows) {
        h.transaction();
        for (size_t c = 0; c < row.size(); ++c) ins.bindValue(int(c), row[c]);
        // exec stands before the && so that it still runs after an earlier failure; the flag
        // remembers the failure until the check after the loop.
        written = ins.exec() && written;
        h.commit();
    }
    BenchCheck(written, QStringLiteral("a plain INSERT failed"));
    return double(t.nsecsElapsed()) / 1e9;
}

// Answers -1 when the query fails or gives no row, which cannot equal an expected count of cards,
// so a broken query fails its check.
qint64 Count(TDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Handle());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// ru_maxrss is the highest resident size since the process began, in kilobytes on Linux. It does
// not fall when memory is freed, so two sizes measured in one process would blur together.
long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The order matters: table descriptions come before the tables, the parameter database before the
// settings registered in it, and the queries before the run that looks them up. A failed import or
// load returns 1, which the parent sees as the exit code.
int OneSize(int cards)
{
    TempFolder dir;
    TestInstallation inst;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    TBenchPrompts prompts;
    SetPrompts(&prompts);
    std::unique_ptr<TDatabase> db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("TRAMIN"));
    db->Open();
    const QString tblman = dir.File(QStringLiteral("TBLMAN.DAT"));
    if (!ImportDefaultStore(tblman, "TB", ":/default/TBLMAN.TXT")) {
        std::fprintf(stderr, "the table descriptions were not imported\n");
        return 1;
    }
    GetTblMan()->SetStoreName(tblman);
    GetTblMan()->LoadList();
    for (const char* alias : kTables) {
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        t.CreateTable(false, true);
    }
    TConfigDB cfg;
    SetConfigDB(&cfg);
    if (!cfg.Load(false)) {
        std::fprintf(stderr, "the parameter database did not load\n");
        return 1;
    }
    TOCSettings settings;
    SetOCSettings(&settings);
    settings.Register(cfg);
    cfg.WriteStr(*settings.Find(5, QStringLiteral("cfg_OCBRound")), QStringLiteral("2"));
    TOCPeriod period;
    period.CurPeriod = QStringLiteral("200401");
    SetOCPeriod(&period);
    const QString queries = dir.File(QStringLiteral("queries.dat"));
    if (!ImportDefaultStore(queries, "QR", ":/default/QUERIES.TXT")) {
        std::fprintf(stderr, "the queries were not imported\n");
        return 1;
    }
    // The query is added to the store file before QueryMan loads it, so that the loaded list
    // includes LINEAR.
    AddFormulaQuery(queries);
    QueryMan().Path = queries;
    QueryMan().Load();

    Generate(*db, cards);

    QElapsedTimer t;
    t.start();
    const int result = CalcNewAmortisation(QStringLiteral("200401"), 0, false, 0, false, QString());
    const double run = double(t.nsecsElapsed()) / 1e9;
    const long peak = PeakKb();
    BenchCheck(result == 0, QStringLiteral("the run answered %1").arg(result));
    // Exact counts on both amounts prove that the two kinds of formula were each applied to their
    // own cards. For 10,000 cards this expects 9,000 rows at 100, and the next check 1,000 rows at
    // 200.
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '200401' AND SAM = 100")) ==
                   cards - cards / 10,
               QStringLiteral("the formula query wrote %1 of %2")
                   .arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE SAM = 100")))
                   .arg(cards - cards / 10));
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '200401' AND SAM = 200")) ==
                   cards / 10,
               QStringLiteral("the program formulas wrote %1 of %2")
                   .arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE SAM = 200")))
                   .arg(cards / 10));
    const double plain = PlainWrite(*db);
    // PlainWrite copies OC_AMORT without a period filter, so this count also shows that the run
    // left exactly one row per card.
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_PLAIN")) == cards,
               QStringLiteral("the plain side wrote %1 rows").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_PLAIN"))));
    // The parent splits standard output at spaces and accepts exactly four parts, so other text
    // printed there would make it reject the run. Messages belong on stderr.
    std::printf("%d %.3f %.3f %ld\n", cards, run, plain, peak);
    SetOCPeriod(nullptr);
    SetOCSettings(nullptr);
    SetConfigDB(nullptr);
    SetPrompts(nullptr);
    return BenchExit();
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QStringLiteral("--cards")) return OneSize(args[2].toInt());

    struct TResult {
        int cards = 0;
        double run = 0, plain = 0;
        long peak = 0;
    };
    std::vector<TResult> results;
    for (int cards : {10000, 100000}) {
        QProcess p;
        // Error messages of the child go straight to the terminal, while its standard output stays
        // captured for parsing.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(app.applicationFilePath(), {QStringLiteral("--cards"), QString::number(cards)});
        // -1 waits without a limit; the default of 30 seconds could cut off the larger size.
        p.waitForFinished(-1);
        const QStringList out = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(' ');
        // A child that did not start leaves empty output, which splits into one empty part and so
        // fails here too.
        if (out.size() != 4 || p.exitCode() != 0) {
            std::fprintf(stderr, "the run of %d cards failed\n", cards);
            return 1;
        }
        results.push_back({out[0].toInt(), out[1].toDouble(), out[2].toDouble(), out[3].toLong()});
    }
    for (const TResult& r : results) {
        std::printf("%7d cards: run %.2f s, plain INSERTs %.2f s, %.2f times plain (at most 3); peak memory %ld kB\n",
                    r.cards, r.run, r.plain, r.run / r.plain, r.peak);
        BenchTarget(QStringLiteral("new run of %1 cards / plain INSERTs").arg(r.cards), r.run / r.plain, 3);
    }
    // The results stand in the order of the loop, 10,000 first. Ten times the cards would take 10
    // times as long at linear cost, so a limit of 12 leaves a little room, while 1.5 for memory
    // demands that it hardly grows with the cards.
    std::printf("100,000 cards take %.2f times 10,000 (at most 12); peak memory %.2f times (at most 1.5)\n",
                results[1].run / results[0].run, double(results[1].peak) / double(results[0].peak));
    BenchTarget(QStringLiteral("new run of 100,000 cards / 10,000"), results[1].run / results[0].run, 12);
    BenchTarget(QStringLiteral("new run's peak memory, 100,000 cards / 10,000"), double(results[1].peak) / double(results[0].peak), 1.5);
    return BenchExit();
}
