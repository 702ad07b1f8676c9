#pragma once
// What the query-view benchmarks share: a query store beside the database describing a SELECT
// of the CARDS table, and the plain side of the comparison, a QTableView over a QSqlQueryModel
// of the same SELECT shown the same way.

#include "bench_checks.h"
#include "bench_database.h"
#include "config/config_base.h"
#include "queries/query_info.h"

#include <QDir>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline const QString kCardsSql = QStringLiteral("SELECT ID, NAME, SUMMA, D FROM CARDS");

// The store "queries.dat" with the description CARDS of kCardsSql; answers its path.
inline QString MakeCardsQueryStore(BenchDatabase& b)
{
    TQueryInfo info;
    info.Name = QStringLiteral("CARDS");
    info.DatabaseName = QStringLiteral("BENCH");
    info.SQL = kCardsSql;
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

inline double PlainViewFirstScreen(BenchDatabase& b, const QSize& size)
{
    return BenchSeconds([&] {
        QSqlQueryModel model;
        model.setQuery(kCardsSql, b.db.Handle());
        QTableView view;
        view.resize(size);
        view.setModel(&model);
        view.show();
        view.viewport()->repaint();
    });
}

// Runs the two sides in five pairs after one warming run of each and prints the median ratio
// of our side to the plain one; an error of either side fails the run.
inline void CompareFirstScreens(const char* ours, int rows, const std::function<double()>& our,
                                const std::function<double()>& plain)
{
    try {
        our();  // warms the caches of both sides
        plain();
        std::vector<double> ratios;
        for (int i = 0; i < 5; ++i) {
            const double a = our();
            const double b = plain();
            ratios.push_back(a / b);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("first screen of %d rows, %s / QTableView over QSqlQueryModel: median %.2f "
                    "(lowest %.2f, highest %.2f; target 1.5)\n",
                    rows, ours, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        BenchTarget(QStringLiteral("%1's first screen / QTableView").arg(QString::fromUtf8(ours)), ratios[ratios.size() / 2], 1.5);
    } catch (const std::exception& e) {
        BenchFail(QString::fromUtf8(e.what()));
    }
}
