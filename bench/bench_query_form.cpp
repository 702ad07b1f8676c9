// A named query over a large SQLite table opened through ShowQueryWindow until its first screen
// is painted, against a plain QTableView over a QSqlQueryModel of the same SELECT shown the
// same way.
//
//   bench_query_form [rows]      rows: 1000000 unless given

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "queries/forms/query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "tableforms/forms/tf_grid.h"

#include <QDir>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 5;
const QString kSql = QStringLiteral("SELECT ID, NAME, SUMMA, D FROM CARDS");

void MakeStore(BenchDatabase& b)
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
    TConfigBase store;
    if (!store.Create(QDir(b.dir.path()).filePath(QStringLiteral("queries.dat"))))
        BenchFail(QStringLiteral("the query store was not made"));
    store.SetSign(2, QStringLiteral("QR"));
    info.Save(store);
    store.Close();
    QueryMan().Path = QDir(b.dir.path()).filePath(QStringLiteral("queries.dat"));
    QueryMan().Load();
}

double WindowFirstScreen()
{
    return BenchSeconds([] {
        TQueryInfo* info = QueryMan().FindQuery(QStringLiteral("CARDS"));
        if (!info || !QueryMan().ShowQueryWindow(info, true)) {
            BenchFail(QStringLiteral("the window did not open"));
            return;
        }
        auto* form = static_cast<TQueryForm*>(info->Form);
        form->Grid().viewport()->repaint();
        if (form->Query().RecordsFetched() >= 1000000) BenchFail(QStringLiteral("the result was read whole"));
        form->window()->close();
        delete form->window();
    });
}

double ViewFirstScreen(BenchDatabase& b)
{
    return BenchSeconds([&] {
        QSqlQueryModel model;
        model.setQuery(kSql, b.db.Handle());
        QTableView view;
        view.resize(680, 440);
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
    MakeStore(b);
    InstallQueryWindows();
    try {
        WindowFirstScreen();  // warms the caches of both sides
        ViewFirstScreen(b);
        std::vector<double> ratios;
        for (int i = 0; i < kPairs; ++i) {
            const double window = WindowFirstScreen();
            const double view = ViewFirstScreen(b);
            ratios.push_back(window / view);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("first screen of %d rows, query window / QTableView over QSqlQueryModel: median %.2f "
                    "(lowest %.2f, highest %.2f; target 1.5)\n",
                    rows, ratios[ratios.size() / 2], ratios.front(), ratios.back());
    } catch (const std::exception& e) {
        BenchFail(QString::fromUtf8(e.what()));
    }
    return BenchExit();
}
