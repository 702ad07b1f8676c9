#pragma once
// The plain statements the bulk moves are measured against: the rows of a table read by a
// plain SELECT and written by a prepared INSERT into a table of another (or the same)
// database, committing every 1,000 rows.

#include "platform/db/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

// ID, NAIM and SUMMA of `from`'s table `source` into `into`'s table `target`, committing every
// `commitEvery` rows; false after a failed insert (its message printed).
inline bool PlainInsertLoop(TDatabase& from, const QString& source, TDatabase& into, const QString& target,
                            int commitEvery = 1000)
{
    // The rows are read first: a commit ends the cursor of a read in its transaction.
    std::vector<std::array<QVariant, 3>> rows;
    {
        QSqlQuery read(from.Handle());
        read.setForwardOnly(true);
        read.exec("SELECT ID, NAIM, SUMMA FROM " + source);
        while (read.next()) rows.push_back({read.value(0), read.value(1), read.value(2)});
    }
    const QString sql = "INSERT INTO " + target + " (ID, NAIM, SUMMA) VALUES (?, ?, ?)";
    bool ok = true;
    into.StartTransaction();
    auto q = std::make_unique<QSqlQuery>(into.Handle());
    q->prepare(sql);
    int n = 0;
    for (const auto& row : rows) {
        for (int c = 0; c < 3; ++c) q->bindValue(c, row[size_t(c)]);
        if (!q->exec()) {
            std::fprintf(stderr, "plain loop: %s\n", qPrintable(q->lastError().text()));
            ok = false;
            break;
        }
        if (++n % commitEvery == 0) {
            into.Commit();
            into.StartTransaction();
            // Firebird runs a statement in the transaction it was prepared in.
            q = std::make_unique<QSqlQuery>(into.Handle());
            q->prepare(sql);
        }
    }
    q->finish();
    into.Commit();
    return ok;
}
