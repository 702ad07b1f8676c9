// Closing and reopening a period of the run by stored queries on SQLite: the default
// installation's tables and queries, 100,000 cards in 200 departments with their amortisation
// rows of the month not yet in the cards; the close (carry, month query of every department,
// mark, settings) and the reopening, against plain prepared UPDATEs of ON_CARD for the same
// rows, once each way, in one transaction each.
//
//   bench_oc_close_new            prints the times and the ratio (target: at most 3); it fails
//                                 only when the work itself goes wrong

#include "bench_checks.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_new_close.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/database.h"
#include "queries/query_man.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

constexpr int kCards = 100000;
constexpr int kDepartments = 200;

const char* const kTables[] = {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_DOP_CH", "OTDEL",
                               "OC_PROB", "OC_CLOSE", "OC_GROUP", "OC_FORMULA"};

// Answers the operation's questions as the accountant would and fails on anything else.
class TClosePrompts : public TBenchPrompts {
public:
    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult) override
    {
        if (text.contains(QStringLiteral("прошло успешно"))) return mrOk;
        if (buttons & mbYes) return mrYes;
        return TBenchPrompts::Message(kind, caption, text, buttons, defaultResult);
    }
    int AskChoice(const TAskChoiceArgs&) override { return 0; }
};

bool Import(const QString& file, const char* kind, const char* resource)
{
    const QString copy = file + QStringLiteral(".TXT");
    QFile::remove(copy);
    if (!QFile::copy(QLatin1String(resource), copy)) return false;
    TConfigBase store;
    if (!store.Create(file)) return false;
    store.SetSign(2, QLatin1String(kind));
    store.ImportText(copy);
    store.Close();
    return true;
}

void Generate(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    auto exec = [&](const QString& sql) { BenchCheck(QSqlQuery(h).exec(sql), QStringLiteral("failed: ") + sql); };
    h.transaction();
    for (int d = 1; d <= kDepartments; ++d)
        exec(QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) VALUES ('D%1', 'Отдел %1')").arg(d, 3, 10, QLatin1Char('0')));
    QSqlQuery nom(h), move(h), amort(h);
    nom.prepare(QStringLiteral("INSERT INTO OC_NOM (COD, INW, PROD_NAME, SUBCOD, OTDEL, CTOIM, S_IZNOC, PERIOD) "
                               "VALUES (?, ?, 'Объект', 1, ?, 12000, 0, '200401')"));
    move.prepare(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_DATE, OTDEL, OTD_OLD, SUBCOD, SUBCOD_OLD, "
                                "PERIOD) VALUES (?, ?, 'ВВОД', '2003-01-15', ?, ?, 1, 1, '200301')"));
    amort.prepare(QStringLiteral("INSERT INTO OC_AMORT (PERIOD, COD, SUBCOD, OTDEL, MAINFLAG, SAM, ON_CARD) "
                                 "VALUES ('200401', ?, 1, ?, 0, 100, 0)"));
    for (int c = 1; c <= kCards; ++c) {
        const QString dept = QStringLiteral("D%1").arg(c % kDepartments + 1, 3, 10, QLatin1Char('0'));
        nom.bindValue(0, c);
        nom.bindValue(1, QStringLiteral("%1").arg(c, 7, 10, QLatin1Char('0')));
        nom.bindValue(2, dept);
        BenchCheck(nom.exec(), QStringLiteral("a card was not written"));
        move.bindValue(0, c);
        move.bindValue(1, c);
        move.bindValue(2, dept);
        move.bindValue(3, dept);
        BenchCheck(move.exec(), QStringLiteral("a movement was not written"));
        amort.bindValue(0, c);
        amort.bindValue(1, dept);
        BenchCheck(amort.exec(), QStringLiteral("an amortisation row was not written"));
    }
    h.commit();
}

qint64 Count(TDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Handle());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// ON_CARD of every row of the month set one way and back, by prepared UPDATEs, one
// transaction each way.
double PlainUpdates(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    QElapsedTimer t;
    t.start();
    QSqlQuery upd(h);
    upd.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = '200401' AND COD = ?"));
    bool ok = true;
    for (int value : {1, 0}) {
        h.transaction();
        for (int c = 1; c <= kCards; ++c) {
            upd.bindValue(0, value);
            upd.bindValue(1, c);
            ok = upd.exec() && ok;
        }
        h.commit();
    }
    BenchCheck(ok, QStringLiteral("a plain UPDATE failed"));
    return double(t.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    static TClosePrompts prompts;
    SetPrompts(&prompts);
    QCoreApplication app(argc, argv);
    TempFolder dir;
    TestInstallation inst;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    std::unique_ptr<TDatabase> db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("TRAMIN"));
    db->Open();
    const QString tblman = dir.File(QStringLiteral("TBLMAN.DAT"));
    if (!Import(tblman, "TB", ":/default/TBLMAN.TXT")) {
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
    cfg.WriteStr(*settings.Find(1, QStringLiteral("cfg_OCperd")), QStringLiteral("200401"));
    TOCPeriod period;
    SetOCPeriod(&period);
    const QString queries = dir.File(QStringLiteral("queries.dat"));
    if (!Import(queries, "QR", ":/default/QUERIES.TXT")) {
        std::fprintf(stderr, "the queries were not imported\n");
        return 1;
    }
    QueryMan().Path = queries;
    QueryMan().Load();
    Generate(*db);
    period.ReadSettings(true);
    BenchCheck(WriteClosePeriod(period, true, 0, QStringLiteral("200401")), QStringLiteral("the month was not marked"));

    QElapsedTimer t;
    t.start();
    BenchCheck(ClosePeriodNew(), QStringLiteral("the close failed"));
    const double close = double(t.nsecsElapsed()) / 1e9;
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE ON_CARD = 1")) == kCards,
               QStringLiteral("the close carried %1 rows").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE ON_CARD = 1"))));
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200402'")) == kCards,
               QStringLiteral("the month query moved %1 cards").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200402'"))));
    BenchCheck(period.CurPeriod == QStringLiteral("200402"), QStringLiteral("the period is ") + period.CurPeriod);
    t.restart();
    BenchCheck(OpenPeriodNew(), QStringLiteral("the opening failed"));
    const double open = double(t.nsecsElapsed()) / 1e9;
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200401'")) == kCards,
               QStringLiteral("the opening moved back %1 cards").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200401'"))));
    BenchCheck(period.CurPeriod == QStringLiteral("200401"), QStringLiteral("the period is ") + period.CurPeriod);
    const double plain = PlainUpdates(*db);
    std::printf("%d cards in %d departments: close %.2f s, open %.2f s, plain UPDATEs %.2f s, %.2f times plain (at most 3)\n",
                kCards, kDepartments, close, open, plain, (close + open) / plain);
    SetOCPeriod(nullptr);
    SetOCSettings(nullptr);
    SetConfigDB(nullptr);
    SetPrompts(nullptr);
    return BenchExit();
}
