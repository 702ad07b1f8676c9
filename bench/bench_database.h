#pragma once
// A SQLite database of its own for one benchmark run, under the alias "BENCH" or the one given
// (or on the Firebird server the arguments chose: bench_engine.h).

#include "bench_checks.h"
#include "platform/db/database.h"
#include "platform/db/session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

struct BenchDatabase {
    QTemporaryDir dir;
    TDatabase db;
    explicit BenchDatabase(const QString& alias = QStringLiteral("BENCH"))
    {
        Session().SetInstallationDir(dir.path());
        if (BenchEngine() != TBenchEngine::Sqlite && BenchAliasMaker())
            BenchAliasMaker()(db, dir.path(), alias);
        else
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

// The journal's lines (G_X) and analytics (G_X_ANCD) with their indexes, and the plain side's
// copies under the prefix "P_"; `extraLineColumns` adds columns to the lines (", OTD VARCHAR(10)").
inline void MakeBenchJournalTables(TDatabase& db, const QString& extraLineColumns = {})
{
    for (const char* prefix : {"", "P_"}) {
        const QString p = QLatin1String(prefix);
        db.Execute(QStringLiteral("CREATE TABLE %1G_X (NOM_PROV INTEGER NOT NULL PRIMARY KEY, NOM INTEGER, DATA_D DATE, "
                                  "V_DBT VARCHAR(8), C_KRT VARCHAR(8), S_SUM DOUBLE PRECISION, S_SUM_V DOUBLE PRECISION%2)")
                       .arg(p, extraLineColumns));
        db.Execute(QStringLiteral("CREATE TABLE %1G_X_ANCD (ID INTEGER, SIDE VARCHAR(1), ANAL_CODE VARCHAR(12), "
                                  "ANAL_CODE2 VARCHAR(12), ANAL_CODE3 VARCHAR(12), ANAL_CODE4 VARCHAR(12), "
                                  "ANAL_CODE5 VARCHAR(12), S_SUM DOUBLE PRECISION, S_SUM_V DOUBLE PRECISION)")
                       .arg(p));
        db.Execute(QStringLiteral("CREATE INDEX %1G_X_ANCD_I ON %1G_X_ANCD (ID)").arg(p));
        db.Execute(QStringLiteral("CREATE INDEX %1G_X_ND ON %1G_X (NOM, DATA_D)").arg(p));
    }
}

// The largest size the database's -wal file reaches while it lives.
class TWalWatch {
public:
    explicit TWalWatch(const QString& database) : path_((database + QStringLiteral("-wal")).toLocal8Bit())
    {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                struct stat st {};
                if (::stat(path_.constData(), &st) == 0 && st.st_size > peak_.load()) peak_.store(st.st_size);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~TWalWatch() { Stop(); }
    long PeakKb()
    {
        Stop();
        return long(peak_.load() / 1024);
    }

private:
    void Stop()
    {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> peak_{0};
    std::thread thread_;
};
