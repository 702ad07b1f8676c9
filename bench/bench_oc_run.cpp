// One period's amortisation run on SQLite: the cards generated (fifty groups, an input
// movement each, one in ten moved within the month, one in twenty conserved, one in twenty
// worn out, all passing the tax conditions with the default switches; the tax call counted),
// the whole run through the engine, then the same OC_AMORT rows written into a fresh table
// with plain prepared INSERTs, one transaction per card: a table with OC_AMORT's indexes (the
// ratio against it is the target; the run writes into an indexed table too), and for
// comparison one without them. Each size runs in a process of its own, so that its peak
// resident memory is its own. The database's write-ahead log is watched during the run: a
// reader kept open across the cards' commits would keep it from being reset, and it would
// grow with every card.
//
//   bench_oc_run [--firebird | --server] 10,000 and 100,000 cards (Firebird: 10,000), with the ratios
//   bench_oc_run --cards N [--firebird | --server] [--shipped]
//                                        one size: "cards run_s plain_s bare_s peak_kb peak_wal_kb
//                                        run_cpu_s plain_cpu_s"
//
// Each size runs twice: with the tax call only counted, and with the default installation's
// own OC_CALC_NAL and its named queries computing and writing every card's tax values; the
// second takes at most 1.5 times the first. A build whose procedure language lacks a built-in
// the procedure uses says so and measures the counted run alone.
//
// With --firebird the database is an embedded Firebird one instead (it keeps no -wal file), and
// the ratios are taken by the process's CPU time. With --server it is a database on a Firebird
// server of the bench's own (the tests' server, on 127.0.0.1), shared by the size's children;
// the work is then in the server's process, and the ratios are taken by the clock. The first
// failed statement of either side fails its size, a failed size ends the bench, and the whole
// bench ends within 20 minutes (Firebird: 10).

#include "bench_checks.h"
#include "bench_dictionary.h"
#include "bench_oc_engine.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "fixedassets/oc_tax_check.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "queries/query_man.h"
#include "scripting/bp_man.h"
#include "scripting/bp_services.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "support/test_firebird_server.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

class BenchDialogs final : public TOCDialogs {
public:
    bool ChoosePreRunConditions() override
    {
        LoadReasonsBreakAmort();  // the default switches
        return true;
    }
};

using Fields = std::vector<std::tuple<const char*, int, int>>;  // name, kind, length

void Describe(const char* alias, const Fields& fields)
{
    TTblInfo info;
    info.Alias = info.PhysicalName = QString::fromLatin1(alias);
    info.Database = QStringLiteral("TRAMIN");
    for (const auto& [name, kind, length] : fields) AddBenchField(info, name, kind, length);
    TTable t;
    t.DatabaseName = info.Database;
    t.TableName = info.PhysicalName;
    info.FillFieldDefs(t.FieldDefs());
    t.CreateTable();
    GetTblMan()->SaveTblInfo(info, false);
}

Fields Numbers(std::initializer_list<const char*> names)
{
    Fields f;
    for (const char* n : names) f.emplace_back(n, TblKind::Number, 0);
    return f;
}
Fields operator+(Fields a, const Fields& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Fields Text(const char* name, int length) { return {{name, TblKind::Character, length}}; }
Fields Date(const char* name) { return {{name, TblKind::Date, 0}}; }

void DescribeTables()
{
    const Fields totals = Numbers({"S_IZNOC", "AMMEC", "S_IZNOV", "AVMEC", "AMMEC_KR", "AVMEC_KR", "N_AMNI_K", "N_OST_K",
                                   "N_BAZ_K", "N_MNA_K", "N_MON_K", "N_MSB_K", "N_AM"});
    Describe("OC_AMORT",
             Text("PERIOD", 6) +
                 Numbers({"LOC_YEAR", "MAINFLAG", "COD", "SUBCOD", "SAM", "SAM_KR", "SAM_V", "SAM_KR_V", "VOCTV",
                          "VOCTV_KR", "VOCCT", "VOCCT_KR", "S_IZNOC", "S_IZNOV", "CTOIM", "CTOIV", "E_IZNOC", "E_IZNOV",
                          "AMMEC", "AVMEC", "AMMEC_KR", "AVMEC_KR", "N_AMNI_K", "N_OST_K", "N_BAZ_K", "N_MNA_K",
                          "N_MON_K", "N_MSB_K", "N_AM", "N_AMNI_N", "N_OST_N", "N_BAZ_N", "N_MNA_N", "N_MON_N",
                          "N_MSB_N", "C_CTOIM", "C_CTOIV", "C_IZNOC", "C_IZNOV", "CONS", "SAMO", "SAMO_KR", "SAM_VO",
                          "SAM_KR_VO", "VOCCTO", "VOCTVO", "VOCCTO_KR", "VOCTVO_KR", "SPIS", "ON_CARD", "N_PERV_K"}) +
                 Text("OTDEL", 10) + Text("PROD_NAME", 40) + Text("INW", 10) + Date("DATE_CALC"));
    Describe("OC_AMORT_CH", Numbers({"MAINFLAG", "COD", "SAM", "SAM_V", "PROCENT", "VOCCT"}) + Text("PERIOD", 6) +
                                Text("CH_ZT", 20) + Text("SHPZ", 20) + Text("PROD_NAME", 40));
    Describe("OC_NOM", Numbers({"COD", "RASCHET", "RASCHET_VAL", "RASCHET_KR", "RASCHET_KR_VAL", "SUBCOD", "SUBCOD_OLD",
                                "CONS", "IZNOC", "IZNOV", "N_PERV_K", "CTOIM", "CTOIV", "VOCCT", "VOCCT_KR", "VOCTV",
                                "VOCTV_KR", "OPER_SPIS", "OPER_PRIH", "N_METOD", "N_FORMULA", "SROC_PI", "N_PERV",
                                "N_PRIZ"}) +
                           totals + Text("FORMULA_RUB", 20) + Text("FORMULA_KR_RUB", 20) + Text("FORMULA_VAL", 20) +
                           Text("FORMULA_KR_VAL", 20) + Text("CH_ZT", 20) + Text("SHPZ", 20) + Date("DBBOD") +
                           Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("PROD_NAME", 40) +
                           Text("INW", 10) + Date("DSPIS") + Date("DPRIH"));
    Describe("OC_MOVE", Numbers({"COD", "ID", "OPER_COD", "SUBCOD", "SUBCOD_OLD", "CONS", "CTOIM", "CTOIV", "S_IZNOC",
                                 "S_IZNOV", "E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV", "E_CTOIM_N"}) +
                            Date("OPER_DATE") + Text("OPER_TYPE", 10) + Text("C_CHANGE", 10) + Text("OTDEL", 10) +
                            Text("OTD_OLD", 10) + Text("MOL", 10) + Text("MOL_OLD", 10));
    Describe("OC_MOVES", Numbers({"COD", "N_PRIZ"}) + Text("OPER_TYPE", 10));
    Describe("OC_PROB", Numbers({"COD", "OB_PROB"}) + Text("CH_ZT", 20) + Text("PERIOD", 6));
    Describe("OC_DOP_CH", Numbers({"COD", "PROCENT"}) + Text("CH_ZT", 20) + Text("SHPZ", 20));
    Describe("OC_GROUP", Numbers({"COD", "SUBCOD", "FNEWDIV", "FAFTERC", "FAMSTART", "FAMEND"}) + Text("TEMPTABLE_FORM", 20));
    Describe("OC_FORMULA", Numbers({"COD"}) + Text("FORMULA", 200));
    Describe("OC_CLOSE", Text("PERIOD", 6) + Numbers({"CLOSE_FLAG"}) + Date("DATE_CALC"));
}

void Generate(TDatabase& db, int cards)
{
    QSqlDatabase& h = db.Handle();
    auto exec = [&](const QString& sql) { QSqlQuery(h).exec(sql); };
    for (const char* index : {"OC_AMORT (COD, PERIOD)", "OC_AMORT (PERIOD)", "OC_MOVE (COD)", "OC_NOM (COD)",
                              "OC_AMORT_CH (COD, PERIOD)", "OC_PROB (COD, PERIOD)", "OC_DOP_CH (COD)"})
        exec(QStringLiteral("CREATE INDEX X_%1 ON %2").arg(QString::fromLatin1(index).section(' ', 0, 0) +
                                                            QString::number(qHash(QString::fromLatin1(index)) % 100000))
                 .arg(QString::fromLatin1(index)));
    h.transaction();
    for (int g = 1; g <= 50; ++g) exec(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, FAFTERC) VALUES (%1, 0, 1)").arg(g));
    exec(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, N_PRIZ) VALUES (1, 'ВВОД', 0)"));
    exec(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, N_PRIZ) VALUES (2, 'ПЕРЕМ', 0)"));
    QSqlQuery nom(h), move(h);
    nom.prepare(QStringLiteral(
        "INSERT INTO OC_NOM (COD, INW, SUBCOD, OTDEL, PROD_NAME, CTOIM, CTOIV, S_IZNOC, S_IZNOV, VOCCT, VOCTV, CONS, "
        "IZNOC, IZNOV, OPER_PRIH, DPRIH, N_METOD, N_FORMULA, SROC_PI, N_MNA_K, N_PERV_K, N_PERV, N_PRIZ, N_AMNI_K, "
        "RASCHET, RASCHET_VAL, CH_ZT, SHPZ, AMMEC, AVMEC) VALUES (?, ?, ?, 'D1', 'Объект', 12000, 1200, ?, 0, 12, 12, ?, "
        "0, 0, 1, '2003-01-15', 0, 0, 60, 10, 50000, 50000, 0, 1000, 0, 0, '20', 'S0', 0, 0)"));
    move.prepare(QStringLiteral(
        "INSERT INTO OC_MOVE (COD, ID, OPER_COD, OPER_DATE, OPER_TYPE, C_CHANGE, OTD_OLD, OTDEL, CONS, CTOIM, CTOIV, "
        "S_IZNOC, S_IZNOV, E_CTOIM, E_CTOIV, E_IZNOC, E_IZNOV, E_CTOIM_N, SUBCOD, SUBCOD_OLD) VALUES (?, ?, ?, ?, ?, '', "
        "?, ?, 0, 12000, 1200, 0, 0, 12000, 1200, 0, 0, 50000, ?, ?)"));
    int id = 0;
    for (int c = 1; c <= cards; ++c) {
        const int group = c % 50 + 1;
        nom.bindValue(0, c);
        nom.bindValue(1, QStringLiteral("%1").arg(c, 7, 10, QLatin1Char('0')));
        nom.bindValue(2, group);
        nom.bindValue(3, c % 20 == 1 ? 12000 : 0);  // worn out
        nom.bindValue(4, c % 20 == 2 ? 1 : 0);      // conserved
        nom.exec();
        auto addMove = [&](int oper, const char* date, const char* type, const char* from, const char* to) {
            int i = 0;
            move.bindValue(i++, c);
            move.bindValue(i++, ++id);
            move.bindValue(i++, oper);
            move.bindValue(i++, QString::fromLatin1(date));
            move.bindValue(i++, QString::fromUtf8(type));
            move.bindValue(i++, QString::fromLatin1(from));
            move.bindValue(i++, QString::fromLatin1(to));
            move.bindValue(i++, group);
            move.bindValue(i++, group);
            move.exec();
        };
        addMove(1, "2003-01-15", "ВВОД", "", "D1");
        if (c % 10 == 3) addMove(2, "2004-01-16", "ПЕРЕМ", "D1", "D2");  // moved within the month
    }
    h.commit();
    // The cards went in as one transaction, whose pages the write-ahead log kept: it is
    // emptied, so that the peak watched is the run's own and not the fixture's.
    if (db.ServerKind() == skLocal) exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The run's OC_AMORT rows again, into a fresh table (with OC_AMORT's indexes, or none), one
// transaction per card.
double PlainWrite(TDatabase& db, bool indexed)
{
    QSqlDatabase& h = db.Handle();
    const QString table = indexed ? QStringLiteral("OC_AMORT_PLAIN") : QStringLiteral("OC_AMORT_BARE");
    QStringList ddl;
    if (db.ServerKind() == skLocal) {
        QSqlQuery(h).exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM OC_AMORT WHERE 0 = 1").arg(table));
        QSqlQuery list(h);
        list.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'OC_AMORT' "
                                 "AND sql IS NOT NULL"));
        while (list.next())
            ddl << list.value(1).toString().replace(list.value(0).toString(), list.value(0).toString() + "_P")
                       .replace(QStringLiteral(" ON OC_AMORT "), QStringLiteral(" ON ") + table + ' ');
    } else {
        // Firebird: the same columns as the dictionary describes OC_AMORT, the same indexes.
        TTblInfo info;
        GetTblMan()->GetTblInfo(QStringLiteral("OC_AMORT"), info);
        TTable copy;
        copy.DatabaseName = QStringLiteral("TRAMIN");
        copy.TableName = table;
        info.FillFieldDefs(copy.FieldDefs());
        copy.CreateTable();
        QSqlQuery list(h);
        list.exec(QStringLiteral("SELECT TRIM(i.RDB$INDEX_NAME), TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i "
                                 "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                 "WHERE i.RDB$RELATION_NAME = 'OC_AMORT' AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
                                 "ORDER BY 1, s.RDB$FIELD_POSITION"));
        std::vector<std::pair<QString, QStringList>> indexes;
        while (list.next()) {
            if (indexes.empty() || indexes.back().first != list.value(0).toString()) indexes.push_back({list.value(0).toString(), {}});
            indexes.back().second << list.value(1).toString();
        }
        list = QSqlQuery();
        for (const auto& [name, fields] : indexes)
            ddl << QStringLiteral("CREATE INDEX %1_P ON %2 (%3)").arg(name.left(28), table, fields.join(','));
    }
    if (indexed)
        for (const QString& sql : ddl) BenchCheck(QSqlQuery(h).exec(sql), QStringLiteral("could not copy an index: ") + sql);
    std::vector<std::vector<QVariant>> rows;
    QStringList columns;
    {
        QSqlQuery read(h);
        read.setForwardOnly(true);
        read.exec(QStringLiteral("SELECT * FROM OC_AMORT ORDER BY COD, MAINFLAG"));
        const QSqlRecord r = read.record();
        for (int i = 0; i < r.count(); ++i) columns << r.fieldName(i);
        while (read.next()) {
            std::vector<QVariant> row;
            for (int i = 0; i < r.count(); ++i) row.push_back(read.value(i));
            rows.push_back(std::move(row));
        }
    }
    const int codColumn = int(columns.indexOf(QStringLiteral("COD")));
    QElapsedTimer t;
    t.start();
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(','), QStringList(columns.size(), QStringLiteral("?")).join(','));
    // Qt's Firebird driver ties a statement to the transaction it was prepared in: a plain
    // program prepares its INSERT in each card's transaction (the run's own statements run in
    // the write transaction of the moment and stay prepared across the cards).
    const bool perTransaction = db.ServerKind() != skLocal;
    QSqlQuery ins(h);
    // The first statement that fails ends the plain side: every later one would fail alike.
    auto failed = [&](const char* what) {
        BenchFail(QStringLiteral("a plain %1 failed on %2: %3")
                      .arg(QLatin1String(what), table, ins.lastError().text().isEmpty() ? h.lastError().text()
                                                                                           : ins.lastError().text()));
        if (h.driver()->hasFeature(QSqlDriver::Transactions)) h.rollback();
        return -1.0;
    };
    if (!perTransaction && !ins.prepare(insert)) return failed("prepare");
    size_t i = 0;
    while (i < rows.size()) {
        const QVariant cod = rows[i][size_t(codColumn)];
        if (!h.transaction()) return failed("transaction");
        if (perTransaction) {
            ins = QSqlQuery(h);
            if (!ins.prepare(insert)) return failed("prepare");
        }
        for (; i < rows.size() && rows[i][size_t(codColumn)] == cod; ++i) {
            for (size_t c = 0; c < rows[i].size(); ++c) ins.bindValue(int(c), rows[i][c]);
            if (!ins.exec()) return failed("INSERT");
        }
        if (perTransaction) ins = QSqlQuery();
        if (!h.commit()) return failed("commit");
    }
    return double(t.nsecsElapsed()) / 1e9;
}

qint64 Count(TDatabase& db, const QString& table)
{
    QSqlQuery q(db.Handle());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next() ? q.value(0).toLongLong() : -1;
}

// The process's CPU time so far: the embedded Firebird engine works in the process's own
// threads, and on a shared machine its wall-clock time tells the load more than the work.
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The built-ins the shipped tax procedure uses that this build has not registered, named.
QStringList MissingBuiltins()
{
    QStringList missing;
    for (const char* name : {"RunSQL", "DecRound"}) {
        const auto* f = BPMan().Functions.Find(QString::fromLatin1(name));
        if (!f || !*f) missing << QLatin1String(name);
    }
    const auto* c = BPMan().Classes.Find(QStringLiteral("SQL"));
    if (!c || !*c) missing << QStringLiteral("SQL");
    return missing;
}

int OneSize(int cards, bool firebird, bool server, bool shipped)
{
    if (shipped && !MissingBuiltins().isEmpty()) {
        std::printf("missing %s\n", MissingBuiltins().join(QStringLiteral(", ")).toUtf8().constData());
        return 2;
    }
    TempFolder dir;
    TestInstallation inst;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    {
        TConfigBaseFile file;
        file.CreateFile(dir.File(QStringLiteral("TBLMAN.DAT")), 512);
        file.Close();
        TConfigBase store;
        store.Open(QStringLiteral("TBLMAN.DAT"), false, QString());
        store.SetSign(2, QStringLiteral("TB"));
        store.Close();
    }
    TBenchPrompts prompts;
    SetPrompts(&prompts);
    std::unique_ptr<TDatabase> db =
        MakeTestDatabase(server ? TestDriver::FirebirdServer : firebird ? TestDriver::Firebird : TestDriver::Sqlite,
                         inst.Path(), QStringLiteral("TRAMIN"));
    db->Open();
    GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
    TConfigDB cfg;
    SetConfigDB(&cfg);
    if (!cfg.Load(false)) {
        std::fprintf(stderr, "the parameter database did not load\n");
        return 1;
    }
    TOCSettings settings;
    SetOCSettings(&settings);
    settings.Register(cfg);
    cfg.WriteStr(*settings.Find(2, QStringLiteral("cfg_OCTAmByCh")), QStringLiteral("False"));
    TOCPeriod period;
    period.CurPeriod = QStringLiteral("200401");
    period.RoundAm = period.RoundAv = 2;
    SetOCPeriod(&period);
    BenchDialogs dialogs;
    SetOCDialogs(&dialogs);
    // The tax call: only counted, or the shipped procedure run through the manager with the
    // named queries of the shipped query store.
    BPMan().StoreName = dir.File(QStringLiteral("bp.dat"));
    QueryMan().Path = dir.File(QStringLiteral("queries.dat"));
    if (shipped) {
        if (!ImportDefaultStore(BPMan().StoreName, "BP", ":/default/BP.TXT") ||
            !ImportDefaultStore(QueryMan().Path, "QR", ":/default/QUERIES.TXT")) {
            std::fprintf(stderr, "the default stores were not made\n");
            return 1;
        }
        BPMan().Reload();
        QueryMan().Load();
    }
    int taxCalls = 0;
    SetBPPrgRun([&](const QString& text) {
        ++taxCalls;
        if (shipped) RunStoredCalculation(text);
    });

    DescribeTables();
    Generate(*db, cards);

    TOCAmCalc engine;
    SetOCAmCalc(&engine);
    QElapsedTimer t;
    std::optional<TWalWatch> wal;
    if (!firebird) wal.emplace(db->Location());
    double cpu = CpuSeconds();
    t.start();
    engine.Calculate(-1, true, 0);
    const double run = double(t.nsecsElapsed()) / 1e9;
    const double runCpu = CpuSeconds() - cpu;
    const long peakWal = wal ? wal->PeakKb() : 0;
    wal.reset();
    const long peak = PeakKb();
    BenchCheck(taxCalls == cards, QStringLiteral("tax calls: %1 of %2").arg(taxCalls).arg(cards));
    if (BenchFailures() > 0) return BenchExit();
    cpu = CpuSeconds();
    const double plain = PlainWrite(*db, true);
    const double plainCpu = CpuSeconds() - cpu;
    if (plain < 0) return BenchExit();
    const double bare = PlainWrite(*db, false);
    if (bare < 0) return BenchExit();
    if (shipped)
        BenchCheck(Count(*db, QStringLiteral("OC_AMORT WHERE N_AMNI_K IS NOT NULL AND MAINFLAG = 0")) == cards,
                   QStringLiteral("the shipped procedure wrote the tax values of %1 of %2 cards")
                       .arg(Count(*db, QStringLiteral("OC_AMORT WHERE N_AMNI_K IS NOT NULL AND MAINFLAG = 0")))
                       .arg(cards));
    BenchCheck(Count(*db, QStringLiteral("OC_AMORT_PLAIN")) == Count(*db, QStringLiteral("OC_AMORT")) &&
                   Count(*db, QStringLiteral("OC_AMORT")) >= cards,
               QStringLiteral("the run wrote %1 rows for %2 cards, the plain side %3")
                   .arg(Count(*db, QStringLiteral("OC_AMORT")))
                   .arg(cards)
                   .arg(Count(*db, QStringLiteral("OC_AMORT_PLAIN"))));
    std::printf("%d %.3f %.3f %.3f %ld %ld %.3f %.3f\n", cards, run, plain, bare, peak, peakWal, runCpu, plainCpu);
    SetOCAmCalc(nullptr);
    SetOCDialogs(nullptr);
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
    const bool server = args.contains(QStringLiteral("--server"));
    const bool firebird = server || args.contains(QStringLiteral("--firebird"));
    const bool shipped = args.contains(QStringLiteral("--shipped"));
    if (args.size() >= 3 && args[1] == QStringLiteral("--cards"))
        return OneSize(args[2].toInt(), firebird, server, shipped);
    // The children find the server the parent started.
    if (server && !TestFirebirdServer::Get()) {
        BenchFail(QStringLiteral("the Firebird server did not start: ") + TestFirebirdServer::Reason());
        return BenchExit();
    }

    struct TResult {
        int cards = 0;
        double run = 0, plain = 0, bare = 0;
        long peak = 0, wal = 0;
        double runCpu = 0, plainCpu = 0;
    };
    // The whole bench ends within its time: a child that has not ended by then is stopped and
    // the bench fails. Firebird measures the one size its target names.
    const int minutes = firebird ? 10 : 20;
    const QDeadlineTimer deadline{std::chrono::minutes(minutes)};
    // One size in a process of its own; false when it failed. `missing` tells a build without
    // the shipped procedure's built-ins.
    auto measure = [&](int cards, bool withProcedure, TResult& r, QString& missing) {
        const QString what = QStringLiteral("the run of %1 cards%2")
                                 .arg(cards)
                                 .arg(withProcedure ? QStringLiteral(" with the shipped procedure") : QString());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs{QStringLiteral("--cards"), QString::number(cards)};
        if (server) childArgs << QStringLiteral("--server");
        else if (firebird) childArgs << QStringLiteral("--firebird");
        if (withProcedure) childArgs << QStringLiteral("--shipped");
        p.start(app.applicationFilePath(), childArgs);
        if (!p.waitForStarted()) {
            BenchFail(what + QStringLiteral(" did not start: ") + p.errorString());
            return false;
        }
        if (!p.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
            p.kill();
            p.waitForFinished();
            BenchFail(what + QStringLiteral(" did not end within the bench's %1 minutes").arg(minutes));
            return false;
        }
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 2 && text.startsWith(QStringLiteral("missing "))) {
            missing = text.mid(8);
            return true;
        }
        const QStringList out = text.split(' ');
        if (out.size() != 8 || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            BenchFail(what + QStringLiteral(" failed"));
            return false;
        }
        r = {out[0].toInt(),  out[1].toDouble(), out[2].toDouble(), out[3].toDouble(),
             out[4].toLong(), out[5].toLong(),   out[6].toDouble(), out[7].toDouble()};
        return true;
    };
    std::vector<TResult> results, withProcedure;
    QString missing;
    const std::vector<int> sizes = firebird ? std::vector<int>{10000} : std::vector<int>{10000, 100000};
    for (int cards : sizes) {
        TResult counted, computed;
        if (!measure(cards, false, counted, missing)) return BenchExit();
        results.push_back(counted);
        if (!missing.isEmpty()) continue;
        if (!measure(cards, true, computed, missing)) return BenchExit();
        if (missing.isEmpty()) withProcedure.push_back(computed);
    }
    // SQLite and the server are measured by the clock; the embedded Firebird engine by the
    // process's CPU.
    for (const TResult& r : results) {
        if (server) {
            std::printf("%7d cards on the Firebird server: run %.2f s (client CPU %.2f s), plain INSERTs %.2f s (client "
                        "CPU %.2f s), %.2f times plain by the clock; into a table without indexes %.2f s; peak memory "
                        "%ld kB\n",
                        r.cards, r.run, r.runCpu, r.plain, r.plainCpu, r.run / r.plain, r.bare, r.peak);
            BenchFigure(QStringLiteral("run of %1 cards on the Firebird server / plain INSERTs").arg(r.cards), r.run / r.plain);
        } else if (firebird) {
            std::printf("%7d cards: run %.2f s (CPU %.2f s), plain INSERTs %.2f s (CPU %.2f s), %.2f times plain by CPU "
                        "(at most 1.5), %.2f by the clock; into a table without indexes %.2f s; peak memory %ld kB\n",
                        r.cards, r.run, r.runCpu, r.plain, r.plainCpu, r.runCpu / r.plainCpu, r.run / r.plain, r.bare,
                        r.peak);
            BenchTarget(QStringLiteral("Firebird run of %1 cards / plain INSERTs, by CPU").arg(r.cards), r.runCpu / r.plainCpu, 1.5);
        } else {
            std::printf("%7d cards: run %.2f s, plain INSERTs %.2f s, %.2f times plain (at most 2; by CPU %.2f); into a "
                        "table without indexes %.2f s, %.2f times; peak memory %ld kB; peak -wal %.1f MB (at most 64)\n",
                        r.cards, r.run, r.plain, r.run / r.plain, r.runCpu / r.plainCpu, r.bare, r.run / r.bare, r.peak,
                        double(r.wal) / 1024.0);
            BenchTarget(QStringLiteral("run of %1 cards / plain INSERTs").arg(r.cards), r.run / r.plain, 2);
            BenchTarget(QStringLiteral("run of %1 cards: peak -wal, MB").arg(r.cards), double(r.wal) / 1024.0, 64);
        }
    }
    if (results.size() > 1) {
        std::printf("100,000 cards take %.2f times 10,000 (at most 12); peak memory %.2f times (at most 1.5)\n",
                    results[1].run / results[0].run, double(results[1].peak) / double(results[0].peak));
        BenchTarget(QStringLiteral("run of 100,000 cards / 10,000"), results[1].run / results[0].run, 12);
        BenchTarget(QStringLiteral("run's peak memory, 100,000 cards / 10,000"), double(results[1].peak) / double(results[0].peak), 1.5);
    }
    if (!missing.isEmpty())
        std::printf("the shipped OC_CALC_NAL is not measured: the procedure language lacks %s\n", missing.toUtf8().constData());
    for (size_t i = 0; i < withProcedure.size(); ++i) {
        const TResult& r = withProcedure[i];
        const bool byCpu = firebird && !server;
        const double ratio = byCpu ? r.runCpu / results[i].runCpu : r.run / results[i].run;
        std::printf("%7d cards with the shipped OC_CALC_NAL: run %.2f s, %.2f times plain, %.2f times the counted "
                    "tax call%s (at most 1.5; %s %.2f)\n",
                    r.cards, r.run, byCpu ? r.runCpu / r.plainCpu : r.run / r.plain, ratio, byCpu ? " by CPU" : "",
                    byCpu ? "by the clock" : "by CPU", byCpu ? r.run / results[i].run : r.runCpu / results[i].runCpu);
        BenchTarget(QStringLiteral("run of %1 cards with the shipped OC_CALC_NAL / the counted tax call%2").arg(r.cards).arg(byCpu ? ", by CPU" : ""),
                    ratio, 1.5);
    }
    return BenchExit();
}
