// The table-form window over a described SQLite table of 1,000,000 rows: opened by the
// manager as an MDI child up to its first painted screen, against a plain QTableView over a
// QSqlQueryModel of the same table in an MDI child; then a three-letter prefix typed into its
// quick search that lands in the middle of the table, against a keyed SELECT of the first
// screen from that prefix shown in the plain view, at 100,000 and at 1,000,000 rows.
//
//   bench_tf_wnd [rows]   rows: 1000000 unless given (the smaller table has rows / 10)

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_windows.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;
const QString kPrefix = QStringLiteral("NAA");

// NAIM runs through three-letter codes in the order of ID, so that "NAA" starts halfway.
void MakeTable(BenchDatabase& b, const QString& name, int rows)
{
    b.db.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAIM VARCHAR(40), SUMMA DOUBLE)")
                     .arg(name));
    b.db.StartTransaction();
    QSqlQuery q(b.db.Handle());
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(name));
    for (int i = 0; i < rows; ++i) {
        const qint64 code = qint64(i) * 17576 / rows;
        const QString letters = QString(QChar(u'A' + int(code / 676))) + QChar(u'A' + int(code / 26 % 26)) +
                                QChar(u'A' + int(code % 26));
        q.bindValue(0, i + 1);
        q.bindValue(1, letters + QStringLiteral(" объект %1").arg(i + 1));
        q.bindValue(2, i * 1.5);
        q.exec();
    }
    b.db.Commit();
    b.db.Execute(QStringLiteral("CREATE INDEX %1_NAIM ON %1 (NAIM)").arg(name));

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

// The plain view of a query in an MDI child, its first screen painted.
struct PlainView {
    QSqlQueryModel model;
    QTableView* view = new QTableView;
    QPointer<QMdiSubWindow> sub;
    PlainView(BenchMain& main, BenchDatabase& b, const QString& sql)
    {
        model.setQuery(sql, b.db.Handle());
        view->setModel(&model);
        sub = main.area.addSubWindow(view);
        sub->resize(640, 400);
        sub->show();
        view->viewport()->repaint();
        BenchCheck(model.rowCount() > 0, QStringLiteral("the plain view shows no rows"));
    }
    void Show(BenchDatabase& b, const QString& sql)
    {
        model.setQuery(sql, b.db.Handle());
        view->viewport()->repaint();
    }
    QString FirstName() const { return model.data(model.index(0, 1)).toString(); }
    ~PlainView() { delete sub.data(); }
};

double FormFirstScreen(BenchMain& main, const QString& alias)
{
    const double s = Seconds([&] { OpenForm(alias); });
    CloseAll(main);
    return s;
}

double ViewFirstScreen(BenchMain& main, BenchDatabase& b, const QString& table)
{
    return Seconds([&] { PlainView v(main, b, QStringLiteral("SELECT * FROM %1").arg(table)); });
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

double ViewPrefix(PlainView& v, BenchDatabase& b, const QString& table)
{
    const int screen = 30;
    const double seconds = Seconds([&] {
        // The user types the letters one by one; each one asks for its screen.
        for (int n = 1; n <= kPrefix.size(); ++n)
            v.Show(b, QStringLiteral("SELECT * FROM %1 WHERE NAIM >= '%2' ORDER BY NAIM LIMIT %3")
                          .arg(table, kPrefix.left(n))
                          .arg(screen));
    });
    BenchCheck(v.FirstName().startsWith(kPrefix), QStringLiteral("the keyed SELECT did not start at \"%1\"").arg(kPrefix));
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 1000000;
    BenchDatabase b;
    UseBenchDictionary(b.dir.path());
    UseFormStore(b.dir.path());
    const QString large = QStringLiteral("BIG");
    const QString small = QStringLiteral("SMALL");
    MakeTable(b, large, rows);
    MakeTable(b, small, rows / 10);
    BenchMain main;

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
    ViewFirstScreen(main, b, large);
    std::vector<double> ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double form = FormFirstScreen(main, large);
        const double view = ViewFirstScreen(main, b, large);
        ratios.push_back(form / view);
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("first screen of %d rows, table-form window / QTableView over QSqlQueryModel: median %.2f "
                "(lowest %.2f, highest %.2f; target 1.5)\n",
                rows, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));

    // Quick search at both sizes.
    double formTimes[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
        const QString table = size == 0 ? small : large;
        TTfWndForm* form = OpenForm(table);
        if (!form) return BenchExit();
        UseNameOrder(*form);
        PlainView view(main, b, QStringLiteral("SELECT * FROM %1 ORDER BY NAIM LIMIT 30").arg(table));
        FormPrefix(*form);
        ViewPrefix(view, b, table);
        std::vector<double> prefixRatios, formRuns;
        for (int i = 0; i < kPairs; ++i) {
            const double f = FormPrefix(*form);
            const double v = ViewPrefix(view, b, table);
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
        CloseAll(main);
    }
    std::printf("quick search, %d rows / %d rows: %.2f (target: not above noise, about 1)\n", rows, rows / 10,
                formTimes[1] / formTimes[0]);
    return BenchExit();
}
