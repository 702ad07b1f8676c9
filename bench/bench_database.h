#pragma once
// A SQLite database of its own for one benchmark run, under the alias "BENCH".

#include "platform/db/database.h"
#include "platform/db/session.h"

#include <QTemporaryDir>

struct BenchDatabase {
    QTemporaryDir dir;
    TDatabase db;
    BenchDatabase()
    {
        Session().SetInstallationDir(dir.path());
        Session().AddAlias(QStringLiteral("BENCH"), QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + dir.path(), QStringLiteral("DATABASE NAME=bench.db"),
                            QStringLiteral("CREATE=TRUE")});
        db.DatabaseName = QStringLiteral("BENCH");
        db.AliasName = QStringLiteral("BENCH");
        db.Open();
    }
};
