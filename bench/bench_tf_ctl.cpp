// The table-form control on a dialog over a described SQLite table: a three-letter prefix
// typed into its quick-search box that lands in the middle of the table, up to the grid
// painted on the row, against a keyed SELECT of the first screen from that prefix shown in a
// plain QTableView, at 100,000 and at 1,000,000 rows.
//
//   bench_tf_ctl [rows]   rows: 1000000 unless given (the smaller table has rows / 10)

#include "bench_checks.h"
#include "bench_database.h"
#include "bench_dictionary.h"
#include "bench_windows.h"
#include "platform/ui/application.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 5;
const QString kPrefix = QStringLiteral("NAA");

// The coded rows with an index on NAIM, described in the dictionary.
void MakeTable(BenchDatabase& b, const QString& name, int rows)
{
    MakeCodedRows(b.db, name, rows);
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

// A dialog holding the control over the table, open and painted.
struct Host {
    QDialog dialog;
    TTfCtl* ctl = new TTfCtl(&dialog);
    explicit Host(const QString& alias)
    {
        (new QVBoxLayout(&dialog))->addWidget(ctl);
        dialog.resize(640, 400);
        ctl->SetTfAlias(alias);
        ctl->SetActive(true);
        // The store does not keep sort orders yet: the table takes the order by name.
        TXTable& t = ctl->Table();
        if (t.Orders().Count() == 0) t.Orders().LoadFromIndexes(t.TblInfo());
        for (const auto& order : t.Orders()) {
            if (!order->IndexName.endsWith(QLatin1String("_NAIM"))) continue;
            order->PrefixSearch = true;
            t.Orders().CurrentOrder = order.get();
            t.SetIndexByName(order->IndexName);
            t.First();
        }
        ctl->FindPanel()->show();
        ctl->ShowStatus();
        dialog.show();
        ctl->Grid().viewport()->repaint();
    }
};

// The prefix typed into the control's box, up to the grid painted on its row.
double CtlPrefix(Host& h)
{
    QLineEdit* edit = h.ctl->PrefixEdit();
    edit->clear();
    h.ctl->Table().First();
    h.ctl->Grid().viewport()->repaint();
    return Seconds([&] {
        edit->setFocus();
        QTest::keyClicks(edit, kPrefix);
        h.ctl->Grid().viewport()->repaint();
    });
}

struct PlainView {
    QSqlQueryModel model;
    QTableView view;
    PlainView(BenchDatabase& b, const QString& sql)
    {
        model.setQuery(sql, b.db.Handle());
        view.setModel(&model);
        view.resize(640, 400);
        view.show();
        view.viewport()->repaint();
    }
    void Show(BenchDatabase& b, const QString& sql)
    {
        model.setQuery(sql, b.db.Handle());
        view.viewport()->repaint();
    }
};

double ViewPrefix(PlainView& v, BenchDatabase& b, const QString& table)
{
    const int screen = 30;
    return Seconds([&] {
        // The user types the letters one by one; each one asks for its screen.
        for (int n = 1; n <= kPrefix.size(); ++n)
            v.Show(b, QStringLiteral("SELECT * FROM %1 WHERE NAIM >= '%2' ORDER BY NAIM LIMIT %3")
                          .arg(table, kPrefix.left(n))
                          .arg(screen));
    });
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
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    double ctlTimes[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
        const QString table = size == 0 ? small : large;
        Host host(table);
        if (!host.ctl->Active() || !host.ctl->PrefixEdit()->isEnabled()) {
            std::printf("the control over %s did not open with its quick search\n", qPrintable(table));
            return 1;
        }
        PlainView view(b, QStringLiteral("SELECT * FROM %1 ORDER BY NAIM LIMIT 30").arg(table));
        CtlPrefix(host);  // warms the caches of both sides
        ViewPrefix(view, b, table);
        std::vector<double> ratios, runs;
        for (int i = 0; i < kPairs; ++i) {
            const double c = CtlPrefix(host);
            const double v = ViewPrefix(view, b, table);
            runs.push_back(c);
            ratios.push_back(c / v);
        }
        ctlTimes[size] = Median(runs);
        const QString landed = host.ctl->Table().FieldByName(QStringLiteral("NAIM")).AsString();
        if (!landed.startsWith(kPrefix)) {
            std::printf("the quick search landed on \"%s\", not on \"%s\"\n", qPrintable(landed), qPrintable(kPrefix));
            return 1;
        }
        std::printf("prefix \"%s\" in %d rows (landed on \"%s\"), control's quick search / keyed SELECT of the first "
                    "screen: median %.2f (lowest %.2f, highest %.2f; target 2), %.2f ms\n",
                    qPrintable(kPrefix), size == 0 ? rows / 10 : rows, qPrintable(landed), Median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    ctlTimes[size] * 1000);
        BenchTarget(QStringLiteral("control's quick search in %1 rows / keyed SELECT").arg(size == 0 ? rows / 10 : rows), Median(ratios), 2);
    }
    std::printf("control's quick search, %d rows / %d rows: %.2f (target: not above noise, about 1)\n", rows, rows / 10,
                ctlTimes[1] / ctlTimes[0]);
    // Flat: ten times the rows may cost no more than the machine's noise.
    BenchTarget(QStringLiteral("control's quick search, %1 rows / %2").arg(rows).arg(rows / 10), ctlTimes[1] / ctlTimes[0], 1.5);
    return BenchExit();
}
