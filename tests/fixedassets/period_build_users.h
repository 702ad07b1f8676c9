#pragma once
// Two users building one period's summary table at once, each a process of his own with his
// own connection to the tests' Firebird server: the test PeriodBuildUser of
// oc_summary_build_test.cpp run twice, the two kept in step through marks in a folder.

#include "tables/tbl_man.h"
#include "queries/query_man.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline constexpr int kPeriodBuildRounds = 4;

// What the two users' rounds came to: the rows the period held after each round, the builds
// that went through, the ones refused with the busy word, and every other failure a user was
// told of.
struct TPeriodBuildOutcome {
    QList<int> counts;
    int built = 0;
    int refused = 0;
    QStringList failures;
};

// Runs the two users building `what` ("OC_ASVOD", "OC_MAT" or "OC_SVVED") on the server's
// database at `location`, user i with conditions[i], over this process's dictionary and
// queries.
inline void RunPeriodBuildUsers(const QString& location, const QString& what, const QStringList& conditions,
                                TPeriodBuildOutcome& outcome)
{
    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> users;
    for (int user = 0; user < 2; ++user) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_BUILD_DB"), location);
        env.insert(QStringLiteral("TRAMIN_BUILD_TBLMAN"), GetTblMan()->StoreName());
        env.insert(QStringLiteral("TRAMIN_BUILD_QUERIES"), QueryMan().Path);
        env.insert(QStringLiteral("TRAMIN_BUILD_WHAT"), what);
        env.insert(QStringLiteral("TRAMIN_BUILD_COND"), conditions[user]);
        env.insert(QStringLiteral("TRAMIN_BUILD_USER"), QString::number(user));
        env.insert(QStringLiteral("TRAMIN_BUILD_SYNC"), sync.path());
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=PeriodBuildUser.DISABLED_BuildsThePeriodAsOneOfTwoUsers"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
        users.push_back(std::move(child));
    }
    for (int user = 0; user < 2; ++user) {
        QProcess& child = *users[size_t(user)];
        const QString out = QString::fromUtf8(FinishChild(child, 300000));
        EXPECT_TRUE(ChildPassed(child, out));
        for (const QString& line : out.split(u'\n')) {
            if (line.startsWith(QStringLiteral("BUILT"))) ++outcome.built;
            if (line.startsWith(QStringLiteral("REFUSED"))) ++outcome.refused;
            if (line.startsWith(QStringLiteral("FAILED "))) outcome.failures << line.mid(7);
            if (user == 0 && line.startsWith(QStringLiteral("ROWS "))) outcome.counts << line.mid(5).trimmed().toInt();
        }
    }
}
