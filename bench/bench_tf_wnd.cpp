// The table-form window over a described SQLite table of 1,000,000 rows: opened by the
// manager as an MDI child up to its first painted screen, against a plain QTableView over a
// QSqlQueryModel of the same table in an MDI child; then a three-letter prefix typed into its
// quick search that lands in the middle of the table, against a keyed SELECT of the first
// screen from that prefix shown in the plain view, at 100,000 and at 1,000,000 rows; and the
// asset register OC_NOM of 100,000 cards opened through the register's handlers as a tree by
// asset groups (without a local copy, then with cfg_OC_NOM "2"), against the same tree form
// opened without them.
//
//   bench_tf_wnd [rows] [--firebird]   rows: 1000000 unless given (the smaller table has rows / 10);
//                         with --firebird the first screen and the quick search on an embedded
//                         Firebird database (the register is measured on SQLite only)

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_windows.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/oc_settings.h"
#include "common/mvalue.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "support/test_databases.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPairs = 5;
const QString kPrefix = QStringLiteral("NAA");

// The first `rows` rows of a query in the server's words.
QString Limited(TDatabase& db, const QString& sql, int rows)
{
    return sql + (db.ServerKind() == skLocal ? QStringLiteral(" LIMIT %1") : QStringLiteral(" ROWS %1")).arg(rows);
}

// NAIM runs through three-letter codes in the order of ID, so that "NAA" starts halfway.
void MakeTable(TDatabase& db, const QString& name, int rows)
{
    if (db.ServerKind() == skLocal) {
        MakeCodedRows(db, name, rows);
    } else {
        db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(40), SUMMA DOUBLE PRECISION)")
                       .arg(name));
        // The same rows made by the server; run by the driver as it stands (its variables are
        // no parameters to bind).
        QSqlQuery q(db.Handle());
        const bool filled = q.exec(
            QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE c BIGINT; BEGIN WHILE (i < %2) DO BEGIN "
                           "c = CAST(:i AS BIGINT) * 17576 / %2; "
                           "INSERT INTO %1 VALUES (:i + 1, ASCII_CHAR(65 + :c / 676) || ASCII_CHAR(65 + MOD(:c / 26, 26)) || "
                           "ASCII_CHAR(65 + MOD(:c, 26)) || ' объект ' || (:i + 1), :i * 1.5); i = i + 1; END END")
                .arg(name)
                .arg(rows));
        BenchCheck(filled, QStringLiteral("the table %1 could not be filled: %2").arg(name, q.lastError().text()));
    }
    db.Execute(QStringLiteral("CREATE INDEX %1_NAIM ON %1 (NAIM)").arg(name));

    const QByteArray naimIndex = (name + QStringLiteral("_NAIM")).toLatin1();
    DescribeBenchTable(name, {{"ID", 0, 0, 11}, {"NAIM", 1, 40, 0}, {"SUMMA", 0, 15, 0, 2}},
                       {{naimIndex.constData(), "NAIM"}});

    TTfMan& man = *GetTfMan();
    TTfInfo form;
    form.Item = man.GetList().Add();
    form.TfAlias = form.TblAlias = name;
    form.Title = QStringLiteral("Карточки");
    for (const char* f : {"ID", "NAIM", "SUMMA"}) {
        TTfColumn& c = *form.Columns.Add();
        c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
    }
    TOrder* order = form.Orders.Add();
    order->OrderTitle = QStringLiteral("По наименованию");
    order->IndexName = QString::fromLatin1(naimIndex);
    order->PrefixSearch = true;
    order->IsDefault = true;
    form.Orders.CurrentOrder = order;
    man.SaveInfo(form, true);
}

TTfWndForm* OpenForm(const QString& alias)
{
    TTfMan& man = *GetTfMan();
    TTfItem* item = man.FindItem(alias);
    if (!item || !man.ShowForm(nullptr, item, nullptr, false)) {
        BenchFail(QStringLiteral("the table-form window of %1 did not open").arg(alias));
        return nullptr;
    }
    auto* form = dynamic_cast<TTfWndForm*>(item->Window);
    if (!form) {
        BenchFail(QStringLiteral("the table form %1 opened no table-form window").arg(alias));
        return nullptr;
    }
    form->Grid().viewport()->repaint();
    BenchCheck(form->Table() && form->Table()->Active() && !form->Table()->Eof(),
               QStringLiteral("the table-form window of %1 shows no rows").arg(alias));
    return form;
}

double FormFirstScreen(BenchMain& main, const QString& alias)
{
    const double s = Seconds([&] { OpenForm(alias); });
    CloseAll(main);
    return s;
}

double ViewFirstScreen(BenchMain& main, TDatabase& db, const QString& table)
{
    return Seconds([&] { PlainMdiView v(main, db, QStringLiteral("SELECT * FROM %1").arg(table)); });
}

// The table-form store does not keep sort orders yet: the open window's table takes the
// order by name, with quick search, as the description gives it once they are kept.
void UseNameOrder(TTfWndForm& form)
{
    TXTable& t = *form.Table();
    if (t.Orders().Count() == 0) t.Orders().LoadFromIndexes(t.TblInfo());
    for (const auto& order : t.Orders()) {
        if (!order->IndexName.endsWith(QLatin1String("_NAIM"))) continue;
        order->PrefixSearch = true;
        t.Orders().CurrentOrder = order.get();
        t.SetIndexByName(order->IndexName);
        t.First();
    }
    form.findChild<QWidget*>(QStringLiteral("FindPanel"))->show();
    form.ShowStatus();
}

// The prefix typed into the open window's quick search, up to the grid painted on its row.
double FormPrefix(TTfWndForm& form)
{
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("PrefixEdit"));
    edit->clear();
    form.Table()->First();
    form.Grid().viewport()->repaint();
    const double seconds = Seconds([&] {
        edit->setFocus();
        QTest::keyClicks(edit, kPrefix);
        form.Grid().viewport()->repaint();
    });
    BenchCheck(form.Table()->FieldByName(QStringLiteral("NAIM")).AsString().startsWith(kPrefix),
               QStringLiteral("the quick search did not land on \"%1\"").arg(kPrefix));
    return seconds;
}

double ViewPrefix(PlainMdiView& v, TDatabase& db, const QString& table)
{
    const int screen = 30;
    const double seconds = Seconds([&] {
        // The user types the letters one by one; each one asks for its screen.
        for (int n = 1; n <= kPrefix.size(); ++n)
            v.Show(db, Limited(db, QStringLiteral("SELECT * FROM %1 WHERE NAIM >= '%2' ORDER BY NAIM").arg(table, kPrefix.left(n)),
                               screen));
    });
    BenchCheck(v.FirstName().startsWith(kPrefix), QStringLiteral("the keyed SELECT did not start at \"%1\"").arg(kPrefix));
    return seconds;
}

// The asset groups (100 under 10 top ones), the cards spread over them, the shared operation
// reference, and two forms over the cards: OC_NOM without a tree of its own (the register
// gives it its tree) and OC_NOMP with that tree stored.
void MakeRegister(BenchDatabase& b, int cards)
{
    b.db.Execute(QStringLiteral("CREATE TABLE OC_GROUP (COD INTEGER NOT NULL PRIMARY KEY, SUBCOD INTEGER, GR_NAME VARCHAR(40))"));
    b.db.Execute(QStringLiteral("CREATE TABLE OC_MOVES (COD INTEGER NOT NULL PRIMARY KEY, OPER_TYPE VARCHAR(10))"));
    b.db.Execute(QStringLiteral(
        "CREATE TABLE OC_NOM (COD INTEGER NOT NULL PRIMARY KEY, INW VARCHAR(20), PROD_NAME VARCHAR(40), SUBCOD INTEGER)"));
    b.db.StartTransaction();
    QSqlQuery g(b.db.Handle());
    g.prepare(QStringLiteral("INSERT INTO OC_GROUP VALUES (?, ?, ?)"));
    for (int i = 1; i <= 110; ++i) {
        g.bindValue(0, i);
        g.bindValue(1, i <= 10 ? 0 : (i - 1) % 10 + 1);
        g.bindValue(2, QStringLiteral("Группа %1").arg(i));
        g.exec();
    }
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO OC_NOM VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < cards; ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        q.bindValue(2, QStringLiteral("Основное средство %1").arg(i + 1));
        q.bindValue(3, 11 + i % 100);
        q.exec();
    }
    b.db.Commit();
    b.db.Execute(QStringLiteral("CREATE INDEX OC_NOM_SUBCOD ON OC_NOM (SUBCOD)"));
    DescribeBenchTable(QStringLiteral("OC_GROUP"), {{"COD", 0, 0, 11}, {"SUBCOD", 0, 0, 11}, {"GR_NAME", 1, 40, 0}});
    DescribeBenchTable(QStringLiteral("OC_MOVES"), {{"COD", 0, 0, 11}, {"OPER_TYPE", 1, 10, 0}});
    DescribeBenchTable(QStringLiteral("OC_NOM"),
                       {{"COD", 0, 0, 11}, {"INW", 1, 20, 0}, {"PROD_NAME", 1, 40, 0}, {"SUBCOD", 0, 0, 11}},
                       {{"OC_NOM_SUBCOD", "SUBCOD"}});
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), info);
    info.TableType = QLatin1String(kOCTableType);
    GetTblMan()->SaveTblInfo(info, false);

    TTfMan& man = *GetTfMan();
    for (const char* alias : {"OC_NOM", "OC_NOMP"}) {
        TTfInfo form;
        form.Item = man.GetList().Add();
        form.TfAlias = QLatin1String(alias);
        form.TblAlias = QStringLiteral("OC_NOM");
        form.Title = QStringLiteral("Реестр основных средств");
        for (const char* f : {"COD", "INW", "PROD_NAME", "SUBCOD"}) {
            TTfColumn& c = *form.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        if (alias == std::string("OC_NOMP")) {
            form.TreeMode = 2;
            form.GroupTable = QStringLiteral("OC_GROUP");
            form.GroupTableCodeField = QStringLiteral("SUBCOD");
            form.CodeField = QStringLiteral("COD");
            form.GroupField = QStringLiteral("SUBCOD");
            form.GroupNameField = QStringLiteral("GR_NAME");
            form.GroupFilterFlags = 2;
            form.GroupsEditable = true;
        }
        man.SaveInfo(form, true);
    }
}

// The register's window up to its first painted screen, with or without the register's
// components registered.
double RegisterFirstScreen(BenchMain& main, const QString& alias, bool withRegister)
{
    if (withRegister) RegisterOCComponents();
    TTfWndForm* form = nullptr;
    const double s = Seconds([&] {
        form = OpenForm(alias);
        BenchCheck(form && form->Info()->TreeMode == 2, QStringLiteral("the form %1 opened without its tree").arg(alias));
    });
    // The tree's start branch loaded the local copy: the load deferred at the window's
    // creation never runs.
    if (form && form->Com() && form->Com()->TempCargo)
        BenchCheck(!form->Com()->TempCargo->LoadPending(),
                   QStringLiteral("the local copy of %1 was left to load after its window opened").arg(alias));
    CloseAll(main);
    if (withRegister) FreeOCComponents();
    return s;
}

// The settings come from the parameter database, which the benchmark has not: the one read
// that fails keeps the defaults, and the case then sets cfg_OC_NOM itself.
class TSettingsReadPrompts : public Prompts {
public:
    int Message(TMsgKind, const QString&, const QString&, int, int defaultResult) override { return defaultResult; }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
    void ShowProtocol(const QStringList&, const QString&, const QString&) override {}
};

void RegisterCase(BenchMain& main, const char* setting)
{
    {
        TSettingsReadPrompts quiet;
        Prompts* bench = SetPrompts(&quiet);
        CfgOCValue(QStringLiteral("cfg_OC_NOM"));
        SetPrompts(bench);
    }
    if (TDescript* d = GetOCSettings().Find(1, QStringLiteral("cfg_OC_NOM"))) d->Value = TMValue(QLatin1String(setting));
    RegisterFirstScreen(main, QStringLiteral("OC_NOM"), true);  // warms both sides
    RegisterFirstScreen(main, QStringLiteral("OC_NOMP"), false);
    std::vector<double> ratios, ours, plain;
    const int pairs = qEnvironmentVariableIntValue("BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("BENCH_PAIRS") : kPairs;
    for (int i = 0; i < pairs; ++i) {
        const double withHandlers = RegisterFirstScreen(main, QStringLiteral("OC_NOM"), true);
        const double without = RegisterFirstScreen(main, QStringLiteral("OC_NOMP"), false);
        ratios.push_back(withHandlers / without);
        ours.push_back(withHandlers);
        plain.push_back(without);
    }
    std::printf("first screen of the asset register by groups, 100000 cards, cfg_OC_NOM \"%s\": through the register's "
                "handlers / the same tree form without them: median %.2f (lowest %.2f, highest %.2f; target 1.3); "
                "medians %.2f ms / %.2f ms\n",
                setting, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), Median(ours) * 1e3, Median(plain) * 1e3);
    BenchTarget(QStringLiteral("asset register by groups, cfg_OC_NOM \"%1\", through its handlers / without").arg(QString::fromUtf8(setting)),
                Median(ratios), 1.3);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 1000000;
    const bool firebird = args.contains(QStringLiteral("--firebird"));
    std::unique_ptr<BenchDatabase> sqlite;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<TDatabase> server;
    TDatabase* db = nullptr;
    QString folder;
    if (firebird) {
        installation = std::make_unique<TestInstallation>();
        server = MakeTestDatabase(TestDriver::Firebird, installation->Path(), QStringLiteral("BENCH"));
        server->Open();
        db = server.get();
        folder = installation->Path();
    } else {
        sqlite = std::make_unique<BenchDatabase>();
        db = &sqlite->db;
        folder = sqlite->dir.path();
    }
    UseBenchDictionary(folder);
    UseFormStore(folder);
    const QString large = QStringLiteral("BIG");
    const QString small = QStringLiteral("SMALL");
    MakeTable(*db, large, rows);
    MakeTable(*db, small, rows / 10);
    if (sqlite) MakeRegister(*sqlite, 100000);
    BenchMain main;

    // BENCH_REGISTER=1 only measures the asset register.
    if (sqlite && qEnvironmentVariableIntValue("BENCH_REGISTER") > 0) {
        RegisterCase(main, "0");
        RegisterCase(main, "2");
        return BenchExit();
    }

    // First screen.
    // BENCH_PREFIX=n only types the prefix n times into the window of the large table.
    if (const int typings = qEnvironmentVariableIntValue("BENCH_PREFIX"); typings > 0) {
        TTfWndForm* form = OpenForm(large);
        if (!form) return BenchExit();
        UseNameOrder(*form);
        for (int i = 0; i < typings; ++i) FormPrefix(*form);
        return BenchExit();
    }
    // BENCH_OPENS=n only opens and closes the window n times (for a profiler).
    if (const int opens = qEnvironmentVariableIntValue("BENCH_OPENS"); opens > 0) {
        for (int i = 0; i < opens; ++i) FormFirstScreen(main, large);
        return BenchExit();
    }
    FormFirstScreen(main, large);  // warms the caches of both sides
    ViewFirstScreen(main, *db, large);
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double form = FormFirstScreen(main, large);
        const double view = ViewFirstScreen(main, *db, large);
        ratios.push_back(form / view);
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("%sfirst screen of %d rows, table-form window / QTableView over QSqlQueryModel: median %.2f "
                "(lowest %.2f, highest %.2f; target 1.5)\n",
                firebird ? "Firebird: " : "", rows, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    BenchTarget(QStringLiteral("%1table-form window's first screen / QTableView").arg(firebird ? "Firebird " : ""), Median(ratios), 1.5);

    // Quick search at both sizes.
    double formTimes[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
        const QString table = size == 0 ? small : large;
        TTfWndForm* form = OpenForm(table);
        if (!form) return BenchExit();
        UseNameOrder(*form);
        PlainMdiView view(main, *db, Limited(*db, QStringLiteral("SELECT * FROM %1 ORDER BY NAIM").arg(table), 30));
        FormPrefix(*form);
        ViewPrefix(view, *db, table);
        std::vector<double> prefixRatios, formRuns;
        for (int i = 0; i < kPairs; ++i) {
            const double f = FormPrefix(*form);
            const double v = ViewPrefix(view, *db, table);
            formRuns.push_back(f);
            prefixRatios.push_back(f / v);
        }
        formTimes[size] = Median(formRuns);
        const QString landed = form->Table()->FieldByName(QStringLiteral("NAIM")).AsString();
        std::printf("prefix \"%s\" in %d rows (landed on \"%s\"), quick search / keyed SELECT of the first screen: "
                    "median %.2f (lowest %.2f, highest %.2f; target 2), %.2f ms\n",
                    qPrintable(kPrefix), size == 0 ? rows / 10 : rows, qPrintable(landed), Median(prefixRatios),
                    *std::min_element(prefixRatios.begin(), prefixRatios.end()),
                    *std::max_element(prefixRatios.begin(), prefixRatios.end()), formTimes[size] * 1000);
        BenchTarget(QStringLiteral("quick search in %1 rows / keyed SELECT").arg(size == 0 ? rows / 10 : rows), Median(prefixRatios), 2);
        CloseAll(main);
    }
    std::printf("quick search, %d rows / %d rows: %.2f (target: not above noise, about 1)\n", rows, rows / 10,
                formTimes[1] / formTimes[0]);
    // Flat: ten times the rows may cost no more than the machine's noise.
    BenchTarget(QStringLiteral("quick search, %1 rows / %2").arg(rows).arg(rows / 10), formTimes[1] / formTimes[0], 1.5);

    // The asset register, without and with its local copy.
    if (!sqlite) return BenchExit();
    RegisterCase(main, "0");
    RegisterCase(main, "2");
    return BenchExit();
}
