// The query panel's first screen over a described query of a large SQLite table, against a
// plain QTableView over a QSqlQueryModel of the same query shown the same way.
//
//   bench_query_ctl [rows]       rows: 1000000 unless given

#include "bench_query_views.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "queries/forms/query_ctl.h"
#include "tableforms/forms/tf_grid.h"

namespace {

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
    CompareFirstScreens("query panel", rows, [&] { return PanelFirstScreen(store); },
                        [&] { return PlainViewFirstScreen(b, QSize(640, 480)); });
    return BenchExit();
}
