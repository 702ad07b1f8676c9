// The query panel's first screen over a described query of a large SQLite table, against a
// plain QTableView over a QSqlQueryModel of the same query shown the same way.
//
//   bench_query_ctl [rows]       rows: 1000000 unless given

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "queries/forms/query_ctl.h"
#include "queries/query_info.h"
#include "tableforms/forms/tf_grid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPairs = 5;
const QString kSql = QStringLiteral("SELECT ID, NAME, SUMMA, D FROM CARDS");

// A query store beside the database with the description of the query.
QString MakeStore(BenchDatabase& b)
{
    TQueryInfo info;
    info.Name = QStringLiteral("CARDS");
    info.DatabaseName = QStringLiteral("BENCH");
    info.SQL = kSql;
    for (const char* name : {"ID", "NAME", "SUMMA", "D"}) {
        TFieldDesc* f = info.Fields.Add();
        f->Name = QString::fromLatin1(name);
        f->Description = f->Name;
        TTfColumn* c = info.Columns.Add();
        c->FieldAlias = f->Name;
        c->ColTitle = f->Name;
    }
    const QString path = QDir(b.dir.path()).filePath(QStringLiteral("queries.dat"));
    TConfigBase store;
    if (!store.Create(path)) BenchFail(QStringLiteral("the query store was not made"));
    store.SetSign(2, QStringLiteral("QR"));
    info.Save(store);
    store.Close();
    return path;
}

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

double ViewFirstScreen(BenchDatabase& b)
{
    return BenchSeconds([&] {
        QSqlQueryModel model;
        model.setQuery(kSql, b.db.Handle());
        QTableView view;
        view.resize(640, 480);
        view.setModel(&model);
        view.show();
        view.viewport()->repaint();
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
    const QString store = MakeStore(b);
    try {
        PanelFirstScreen(store);  // warms the caches of both sides
        ViewFirstScreen(b);
        std::vector<double> ratios;
        for (int i = 0; i < kPairs; ++i) {
            const double panel = PanelFirstScreen(store);
            const double view = ViewFirstScreen(b);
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
