// Closing and reopening a period of the run by stored queries on SQLite (--firebird: embedded
// Firebird, --server: the tests' Firebird server): the default
// installation's tables and queries, 100,000 cards in 200 departments with their amortisation
// rows of the month not yet in the cards; the close (carry, month query of every department,
// mark, settings) and the reopening, against plain prepared statements writing the same rows:
// per card the month's row read once, its amounts added into the card, the row marked carried
// and the card moved to the next month; then the amounts taken out again, the mark put back and
// the card moved back; one transaction each way. The plain UPDATEs of ON_CARD alone (once each
// way) are timed as well and their ratio printed after it.
// The reopening's question ("Вы хотите открыть предыдущий период ...", answered No) is timed
// from the command on, against the plain statements it stands on: the two period settings
// and the closed and calculated periods read once each.
//
//   bench_oc_close_new            prints the times and the ratios (target for the first: at most
//                                 3); it fails when the work goes wrong or the plain statements
//                                 leave the cards or the month's rows other than the close and
//                                 the reopening left them, or when the question takes more than
//                                 0.3 s

#include "bench_checks.h"
#include "bench_engine.h"
#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "fixedassets/oc_close_period.h"
#include "fixedassets/oc_new_close.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "queries/query_man.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// OC_CLOSE_NEW_BENCH_CARDS sets another number of cards (bench_month runs it at the month's size).
const int kCards = qEnvironmentVariableIsSet("OC_CLOSE_NEW_BENCH_CARDS") ? qEnvironmentVariableIntValue("OC_CLOSE_NEW_BENCH_CARDS") : 100000;
constexpr int kDepartments = 200;

const char* const kTables[] = {"OC_NOM", "OC_MOVE", "OC_AMORT", "OC_AMORT_CH", "OC_DOP_CH", "OTDEL",
                               "OC_PROB", "OC_CLOSE", "OC_GROUP", "OC_FORMULA"};

// Answers the operation's questions as the accountant would and fails on anything else.
class TClosePrompts : public TBenchPrompts {
public:
    // While set, the reopening's question is answered No and the time it came is kept.
    QElapsedTimer* askedAfter = nullptr;
    qint64 askedNs = -1;
    int Message(TMsgKind kind, const QString& caption, const QString& text, int buttons, int defaultResult) override
    {
        if (askedAfter && text.startsWith(QStringLiteral("Вы хотите открыть предыдущий период "))) {
            askedNs = askedAfter->nsecsElapsed();
            return mrNo;
        }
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

void Exec(TDatabase& db, const QString& sql) { BenchCheck(QSqlQuery(db.Handle()).exec(sql), QStringLiteral("failed: ") + sql); }

void Generate(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    h.transaction();
    for (int d = 1; d <= kDepartments; ++d)
        Exec(db, QStringLiteral("INSERT INTO OTDEL (COD, D_NAME) VALUES ('D%1', 'Отдел %1')").arg(d, 3, 10, QLatin1Char('0')));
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

// The columns the close and the reopening write, of the cards and of the month's rows.
const QString kCardColumns = QStringLiteral("COD, PERIOD, S_IZNOC, AMMEC, OSTCTOIM, S_IZNOV, AVMEC, OSTCTOIV, AMMEC_KR, AVMEC_KR");
const QString kMonthColumns = QStringLiteral("PERIOD, COD, ON_CARD");

// The written columns as they stand, row by row (each row its values as text, in key order).
struct TKept {
    std::vector<QStringList> cards, month;
};

std::vector<QStringList> ReadRows(TDatabase& db, const QString& columns, const QString& table, const QString& order)
{
    std::vector<QStringList> rows;
    QSqlQuery q(db.Handle());
    q.setForwardOnly(true);
    BenchCheck(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, order)),
               QStringLiteral("the rows of %1 were not read").arg(table));
    const int n = q.record().count();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            // Amounts compared to the kopeck, whatever type the server gives them.
            const int type = v.typeId();
            const bool number = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                                type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
            row << (v.isNull() ? QStringLiteral("NULL") : number ? QString::number(v.toDouble(), 'f', 2) : v.toString().trimmed());
        }
        rows.push_back(row);
    }
    return rows;
}

TKept Keep(TDatabase& db)
{
    return {ReadRows(db, kCardColumns, QStringLiteral("OC_NOM"), QStringLiteral("COD")),
            ReadRows(db, kMonthColumns, QStringLiteral("OC_AMORT"), QStringLiteral("PERIOD, COD, MAINFLAG"))};
}

// Rows of the cards and of the month that differ from the copies.
qint64 Differing(TDatabase& db, const TKept& kept)
{
    const TKept now = Keep(db);
    qint64 n = 0;
    for (const auto& [a, b] : {std::pair{&now.cards, &kept.cards}, std::pair{&now.month, &kept.month}}) {
        n += qint64(std::max(a->size(), b->size()) - std::min(a->size(), b->size()));
        for (size_t i = 0; i < std::min(a->size(), b->size()); ++i) n += (*a)[i] != (*b)[i];
    }
    return n;
}

// Puts the written columns back as the copies hold them (not timed).
void Restore(TDatabase& db, const TKept& kept)
{
    QSqlDatabase& h = db.Handle();
    h.transaction();
    const QStringList cardColumns = kCardColumns.split(QStringLiteral(", "));
    QStringList sets;
    for (qsizetype i = 1; i < cardColumns.size(); ++i) sets << cardColumns[i] + QStringLiteral(" = ?");
    QSqlQuery card(h), month(h);
    card.prepare(QStringLiteral("UPDATE OC_NOM SET %1 WHERE COD = ?").arg(sets.join(QStringLiteral(", "))));
    month.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = ? AND COD = ?"));
    // Every written column but the period is a number.
    auto value = [](const QString& v, bool text = false) {
        return v == QLatin1String("NULL") ? QVariant() : text ? QVariant(v) : QVariant(v.toDouble());
    };
    bool ok = true;
    for (const QStringList& row : kept.cards) {
        for (qsizetype i = 1; i < row.size(); ++i) card.bindValue(int(i - 1), value(row[i], cardColumns[i] == QLatin1String("PERIOD")));
        card.bindValue(int(row.size() - 1), int(row[0].toDouble()));
        ok = card.exec() && ok;
    }
    for (const QStringList& row : kept.month) {
        month.bindValue(0, value(row[2]));
        month.bindValue(1, value(row[0], true));
        month.bindValue(2, int(row[1].toDouble()));
        ok = month.exec() && ok;
    }
    h.commit();
    BenchCheck(ok, QStringLiteral("the rows were not put back"));
}

// The close and the reopening's rows written by plain prepared statements, card by card: the
// month's row read once, its amounts added into the card (a column whose amount is nought
// left as it stands) and the row marked carried, the card moved to the next month; then, in a
// transaction of its own, each carried row read again, its amounts taken out of the card, its
// mark put back to 0 and the card moved back.
double PlainCloseAndOpen(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    QElapsedTimer t;
    t.start();
    QSqlQuery read(h), carry(h), mark(h), move(h);
    // Qt's Firebird driver ties a statement to its transaction: each pass prepares its own.
    auto prepare = [&] {
        read = QSqlQuery(h);
        carry = QSqlQuery(h);
        mark = QSqlQuery(h);
        move = QSqlQuery(h);
        read.prepare(QStringLiteral("SELECT SAM, SAM_V, SAM_KR, SAM_KR_V FROM OC_AMORT WHERE PERIOD = '200401' AND COD = ? "
                                    "AND MAINFLAG = 0 AND COALESCE(ON_CARD, 0) = ?"));
        // Each column: its amount (nought leaves it), then the amount signed by the way it goes.
        QString sets;
        for (const auto& [column, sign] : {std::pair{"S_IZNOC", '+'}, std::pair{"AMMEC", '+'}, std::pair{"OSTCTOIM", '-'},
                                           std::pair{"S_IZNOV", '+'}, std::pair{"AVMEC", '+'}, std::pair{"OSTCTOIV", '-'},
                                           std::pair{"AMMEC_KR", '+'}, std::pair{"AVMEC_KR", '+'}}) {
            if (!sets.isEmpty()) sets += QStringLiteral(", ");
            sets += QStringLiteral("%1 = CASE WHEN CAST(? AS DOUBLE PRECISION) = 0 THEN %1 ELSE ROUND(COALESCE(%1, 0) %2 ?, 2) END")
                        .arg(QLatin1String(column), QChar::fromLatin1(sign));
        }
        carry.prepare(QStringLiteral("UPDATE OC_NOM SET %1 WHERE COD = ?").arg(sets));
        mark.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = '200401' AND COD = ?"));
        move.prepare(QStringLiteral("UPDATE OC_NOM SET PERIOD = ? WHERE COD = ?"));
    };
    bool ok = true;
    // `way` 1 carries the month into the cards, -1 takes it out; the cards move to `period`.
    auto pass = [&](int way, const QString& period) {
        h.transaction();
        prepare();
        for (int c = 1; c <= kCards; ++c) {
            read.bindValue(0, c);
            read.bindValue(1, way > 0 ? 0 : 1);
            ok = read.exec() && ok;
            if (!read.next()) continue;
            const double sam = read.value(0).toDouble(), samV = read.value(1).toDouble();
            const double samKr = read.value(2).toDouble(), samKrV = read.value(3).toDouble();
            read.finish();
            int i = 0;
            for (double v : {sam, sam, sam, samV, samV, samV, samKr, samKrV}) {
                carry.bindValue(i++, v);
                carry.bindValue(i++, way * v);
            }
            carry.bindValue(i, c);
            ok = carry.exec() && ok;
            mark.bindValue(0, way > 0 ? 1 : 0);
            mark.bindValue(1, c);
            ok = mark.exec() && ok;
        }
        for (int c = 1; c <= kCards; ++c) {
            move.bindValue(0, period);
            move.bindValue(1, c);
            ok = move.exec() && ok;
        }
        h.commit();
    };
    pass(1, QStringLiteral("200402"));
    pass(-1, QStringLiteral("200401"));
    BenchCheck(ok, QStringLiteral("a plain statement failed"));
    return double(t.nsecsElapsed()) / 1e9;
}

// ON_CARD of every row of the month set one way and back, by prepared UPDATEs, one
// transaction each way.
double PlainUpdates(TDatabase& db)
{
    QSqlDatabase& h = db.Handle();
    QElapsedTimer t;
    t.start();
    bool ok = true;
    for (int value : {1, 0}) {
        h.transaction();
        QSqlQuery upd(h);
        upd.prepare(QStringLiteral("UPDATE OC_AMORT SET ON_CARD = ? WHERE PERIOD = '200401' AND COD = ?"));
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
    const QStringList args = app.arguments();
    const TestDriver driver = args.contains(QStringLiteral("--server"))     ? TestDriver::FirebirdServer
                              : args.contains(QStringLiteral("--firebird")) ? TestDriver::Firebird
                                                                            : TestDriver::Sqlite;
    BenchEngine() = driver == TestDriver::FirebirdServer ? TBenchEngine::Server
                    : driver == TestDriver::Firebird     ? TBenchEngine::Firebird
                                                         : TBenchEngine::Sqlite;
    std::unique_ptr<TDatabase> db = MakeTestDatabase(driver, inst.Path(), QStringLiteral("TRAMIN"));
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
    BenchRefreshStatistics(db->Handle());
    period.ReadSettings(true);
    BenchCheck(WriteClosePeriod(period, true, 0, QStringLiteral("200401")), QStringLiteral("the month was not marked"));

    const TKept before = Keep(*db);

    QElapsedTimer t;
    t.start();
    BenchCheck(ClosePeriodNew(), QStringLiteral("the close failed"));
    const double close = double(t.nsecsElapsed()) / 1e9;
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE ON_CARD = 1")) == kCards,
               QStringLiteral("the close carried %1 rows").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE ON_CARD = 1"))));
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200402'")) == kCards,
               QStringLiteral("the month query moved %1 cards").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200402'"))));
    BenchCheck(period.CurPeriod == QStringLiteral("200402"), QStringLiteral("the period is ") + period.CurPeriod);
    // The question of the reopening, asked and declined, against its plain reads.
    constexpr int kAsks = 20;
    double asked = 0, slowest = 0;
    for (int i = 0; i < kAsks; ++i) {
        QElapsedTimer q;
        q.start();
        prompts.askedAfter = &q;
        prompts.askedNs = -1;
        BenchCheck(!OpenPeriodNew(), QStringLiteral("the declined reopening opened the period"));
        prompts.askedAfter = nullptr;
        BenchCheck(prompts.askedNs >= 0, QStringLiteral("the reopening did not ask"));
        asked += double(prompts.askedNs) / 1e9;
        slowest = std::max(slowest, double(prompts.askedNs) / 1e9);
    }
    BenchCheck(period.CurPeriod == QStringLiteral("200402"), QStringLiteral("the declined reopening left ") + period.CurPeriod);
    double reads = 0;
    {
        QElapsedTimer r;
        r.start();
        for (int i = 0; i < kAsks; ++i) {
            TQuery settingsRead;
            settingsRead.DatabaseName = cfg.ValueDatabase.isEmpty() ? QStringLiteral("TRAMIN") : cfg.ValueDatabase;
            settingsRead.SQL << QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ IN ('cfg_OCperd', 'cfg_OCperClose')");
            settingsRead.Open();
            for (; !settingsRead.Eof(); settingsRead.Next()) {
            }
            settingsRead.Close();
            QSqlQuery list(db->Handle());
            BenchCheck(list.exec(QStringLiteral("SELECT PERIOD, CLOSE_FLAG, DATE_CALC FROM OC_CLOSE ORDER BY PERIOD")),
                       QStringLiteral("the periods were not read"));
            while (list.next()) {
            }
        }
        reads = double(r.nsecsElapsed()) / 1e9;
    }
    BenchTarget(QStringLiteral("the reopening's question at the latest, s"), slowest, 0.3);

    t.restart();
    BenchCheck(OpenPeriodNew(), QStringLiteral("the opening failed"));
    const double open = double(t.nsecsElapsed()) / 1e9;
    BenchCheck(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200401'")) == kCards,
               QStringLiteral("the opening moved back %1 cards").arg(Count(*db, QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE PERIOD = '200401'"))));
    BenchCheck(period.CurPeriod == QStringLiteral("200401"), QStringLiteral("the period is ") + period.CurPeriod);
    const TKept closed = Keep(*db);
    Restore(*db, before);
    BenchCheck(Differing(*db, before) == 0, QStringLiteral("the rows were not put back as they were"));
    const double same = PlainCloseAndOpen(*db);
    const qint64 differing = Differing(*db, closed);
    BenchCheck(differing == 0, QStringLiteral("the plain statements left %1 rows other than the close and the opening").arg(differing));
    const double plain = PlainUpdates(*db);
    std::printf("%d cards in %d departments%s: close %.2f s, open %.2f s, plain statements writing the same rows %.2f s, "
                "%.2f times plain (at most 3)\n",
                kCards, kDepartments, BenchEngineText(), close, open, same, (close + open) / same);
    BenchTarget(QStringLiteral("close and open of the period / plain statements"), (close + open) / same, 3);
    std::printf("plain UPDATEs of ON_CARD alone %.2f s, %.2f times them\n", plain, (close + open) / plain);
    std::printf("the reopening's question after %.4f s on average, %.4f s at most (at most 0.3), the plain reads of "
                "the settings and the periods %.4f s, %.1f times them\n",
                asked / kAsks, slowest, reads / kAsks, asked / reads);
    SetOCPeriod(nullptr);
    SetOCSettings(nullptr);
    SetConfigDB(nullptr);
    SetPrompts(nullptr);
    return BenchExit();
}
