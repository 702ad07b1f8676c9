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
