// The query panel's first screen over a described query of a large SQLite table, against a
// plain QTableView over a QSqlQueryModel of the same query shown the same way.
//
//   bench_query_ctl [rows]       rows: 1000000 unless given

#include "bench_query_views.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "queries/forms/query_ctl.h"
#include "tableforms/forms/tf_grid.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;

double PanelFirstScreen(const QString& store)
{
    return BenchSeconds([&] {
        TQueryCtl panel;
        panel.resize(640, 480);
        panel.SetPath(store);
        panel.SetQueryAlias(QStringLiteral("CARDS"));
        panel.SetActive(true);
        panel.show();
        panel.Grid()->viewport()->repaint();
        if (panel.DataSet()->IsEmpty()) BenchFail(QStringLiteral("the panel shows no rows"));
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
    MakeCardsTable(b, rows);
    const QString store = MakeCardsQueryStore(b);
    try {
        PanelFirstScreen(store);  // warms the caches of both sides
        PlainViewFirstScreen(b, QSize(640, 480));
        std::vector<double> ratios;
        for (int i = 0; i < kPairs; ++i) {
            const double panel = PanelFirstScreen(store);
            const double view = PlainViewFirstScreen(b, QSize(640, 480));
            ratios.push_back(panel / view);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("first screen of %d rows, query panel / QTableView over QSqlQueryModel: median %.2f "
                    "(lowest %.2f, highest %.2f; target 1.5)\n",
                    rows, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    } catch (const std::exception& e) {
        BenchFail(QString::fromUtf8(e.what()));
    }
    return BenchExit();
}
