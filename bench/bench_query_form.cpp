// A named query over a large SQLite table opened through ShowQueryWindow until its first screen
// is painted, against a plain QTableView over a QSqlQueryModel of the same SELECT shown the
// same way.
//
//   bench_query_form [rows]      rows: 1000000 unless given

#include "bench_query_views.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "queries/forms/query_form.h"
#include "queries/query_man.h"
#include "tableforms/forms/tf_grid.h"

namespace {

// Opens the window and paints its first screen (timed); closes it afterwards (not timed: the
// placement is written to the registry then).
double WindowFirstScreen(int rows)
{
    TQueryForm* form = nullptr;
    const double seconds = BenchSeconds([&] {
        TQueryInfo* info = QueryMan().FindQuery(QStringLiteral("CARDS"));
        if (!info || !QueryMan().ShowQueryWindow(info, true)) {
            BenchFail(QStringLiteral("the window did not open"));
            return;
        }
        form = static_cast<TQueryForm*>(info->Form);
        form->Grid().viewport()->repaint();
    });
    if (!form) return seconds;
    if (form->Query().RecordsFetched() >= rows) BenchFail(QStringLiteral("the result was read whole"));
    form->window()->close();
    delete form->window();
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
    MakeCardsTable(b, rows);
    QueryMan().Path = MakeCardsQueryStore(b);
    QueryMan().Load();
    InstallQueryWindows();
    CompareFirstScreens("query window", rows, [&] { return WindowFirstScreen(rows); },
                        [&] { return PlainViewFirstScreen(b, QSize(680, 440)); });
    return BenchExit();
}
