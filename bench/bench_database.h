#pragma once
// A SQLite database of its own for one benchmark run, under the alias "BENCH" or the one given.

#include "platform/db/database.h"
#include "platform/db/session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

struct BenchDatabase {
    QTemporaryDir dir;
    TDatabase db;
    explicit BenchDatabase(const QString& alias = QStringLiteral("BENCH"))
    {
        Session().SetInstallationDir(dir.path());
        Session().AddAlias(alias, QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=bench.db"),
                            QStringLiteral("CREATE=TRUE")});
        db.DatabaseName = alias;
        db.AliasName = alias;
        db.Open();
    }
};

// The wall-clock seconds a piece of work takes.
inline double BenchSeconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// The table CARDS (ID, NAME, SUMMA, D) with `rows` rows, made by the server.
inline void MakeCardsTable(BenchDatabase& b, int rows)
{
    b.db.Execute(QStringLiteral("CREATE TABLE CARDS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), SUMMA DOUBLE, D DATE)"));
    b.db.Execute(QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                                "INSERT INTO CARDS SELECT X, 'Объект ' || X, X * 1.5, '2024-01-01' FROM C")
                     .arg(rows));
}
