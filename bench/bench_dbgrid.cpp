// The data grid's first screen over a large SQLite table opened by alias, against a plain
// QTableView over a QSqlQueryModel of the same table; then the resident memory after
// scrolling to the end (Ctrl+End) at two table sizes, each size in a process of its own.
//
//   bench_dbgrid [rows]          the first-screen comparison (rows: 1000000 unless given)
//                                and the memory growth at rows / 10 and rows
//   bench_dbgrid --scroll N      one run of N rows, printing the memory before and after

#include "bench_checks.h"
#include "bench_database.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "tableforms/forms/db_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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

// The resident memory of the process now, in kilobytes.
long ResidentKilobytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// The table CARDS opened by its alias in the data grid, its first screen painted.
struct GridOnTable {
    TTable table;
    TDataSource source;
    TPreXDBGrid grid;
    GridOnTable()
    {
        table.DatabaseName = QStringLiteral("BENCH");
        table.TableName = QStringLiteral("CARDS");
        table.Open();
        source.SetDataSet(&table);
        grid.resize(640, 480);
        grid.SetDataSource(&source);
        grid.show();
        grid.setFocus();
        grid.viewport()->repaint();
        BenchCheck(table.Active() && table.FieldByName(QStringLiteral("ID")).AsInteger() == 1,
                   QStringLiteral("the grid's table does not stand on its first row"));
    }
    ~GridOnTable() { grid.SetDataSource(nullptr); }
};

double GridFirstScreen()
{
    return BenchSeconds([] { GridOnTable g; });
}

double ViewFirstScreen(BenchDatabase& b)
{
    return BenchSeconds([&] {
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT * FROM CARDS"), b.db.Handle());
        QTableView view;
        view.resize(640, 480);
        view.setModel(&model);
        view.show();
        view.viewport()->repaint();
        BenchCheck(model.rowCount() > 0 && model.data(model.index(0, 0)).toInt() == 1,
                   QStringLiteral("the plain view shows no first row"));
    });
}

int ScrollMemory(int rows)
{
    BenchDatabase b;
    MakeCardsTable(b, rows);
    GridOnTable g;
    TPreXDBGrid& grid = g.grid;
    const long before = ResidentKilobytes();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    grid.viewport()->repaint();
    std::printf("%ld %ld\n", before, ResidentKilobytes());
    BenchSame(g.table.FieldByName(QStringLiteral("ID")).AsInteger(), rows,
              QStringLiteral("the row Ctrl+End went to"));
    return BenchExit();
}

long Growth(const QString& self, int rows)
{
    QProcess p;
    p.start(self, {QStringLiteral("--scroll"), QString::number(rows)});
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || parts.size() < 2) {
        BenchFail(QStringLiteral("the scroll of %1 rows failed: %2").arg(rows).arg(QString::fromLocal8Bit(p.readAllStandardError())));
        return -1;
    }
    return std::max(1L, parts[1].toLong() - parts[0].toLong());
}

}  // namespace

int main(int argc, char** argv)
{
    UseBenchPrompts();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--scroll")) return ScrollMemory(args[2].toInt());
    const int rows = args.size() > 1 ? args[1].toInt() : 1000000;
    {
        BenchDatabase b;
        MakeCardsTable(b, rows);
        std::vector<double> ratios;
        GridFirstScreen();  // warms the caches of both sides
        ViewFirstScreen(b);
        for (int i = 0; i < kPairs; ++i) {
            const double grid = GridFirstScreen();
            const double view = ViewFirstScreen(b);
            ratios.push_back(grid / view);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("first screen of %d rows, data grid / QTableView over QSqlQueryModel: median %.2f "
                    "(lowest %.2f, highest %.2f; target 1.5)\n",
                    rows, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        BenchTarget(QStringLiteral("data grid's first screen / QTableView"), ratios[ratios.size() / 2], 1.5);
    }
    const long small = Growth(args[0], rows / 10);
    const long large = Growth(args[0], rows);
    std::printf("resident memory growth after Ctrl+End: %d rows %ld KB, %d rows %ld KB, ratio %.2f "
                "(target 1.5)\n",
                rows / 10, small, rows, large, small > 0 ? double(large) / small : 0.0);
    if (small > 0 && large > 0)
        BenchTarget(QStringLiteral("memory growth after Ctrl+End, %1 rows / %2").arg(rows).arg(rows / 10),
                    double(large) / small, 1.5);
    return BenchExit();
}
