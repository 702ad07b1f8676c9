#pragma once
// How a test judges a child process that it started from its own executable in a child mode:
// the child must end by itself, with exit code 0, after its one test ran and passed. A child
// that crashed, failed, ran no test (a filter naming nothing) or skipped its test (a variable
// it reads not set) fails its parent, with what it printed.

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

// Waits up to `ms` for the child to end and gives what it printed on both channels since they
// were last read. A child still running then is killed, and ChildPassed says it ran too long.
inline QByteArray FinishChild(QProcess& child, int ms)
{
    if (child.state() != QProcess::NotRunning && !child.waitForFinished(ms)) {
        child.setProperty("childOverran", ms);
        child.kill();
        child.waitForFinished(10000);
    }
    QByteArray out = child.readAllStandardOutput();
    const QProcess::ProcessChannelMode mode = child.processChannelMode();
    if (mode == QProcess::SeparateChannels || mode == QProcess::ForwardedOutputChannel) out += child.readAllStandardError();
    return out;
}

inline ::testing::AssertionResult ChildPassed(const QProcess& child, const QString& output)
{
    // The test library's summary lines, colours or not.
    QString text = output;
    text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    const auto failure = [&](const QString& why) {
        return ::testing::AssertionFailure() << why.toStdString() << "; the child printed:\n" << text.right(6000).toStdString();
    };
    if (child.property("childOverran").isValid())
        return failure(QStringLiteral("the child did not end within %1 ms").arg(child.property("childOverran").toInt()));
    if (child.state() != QProcess::NotRunning) return failure(QStringLiteral("the child is still running"));
    if (child.error() == QProcess::FailedToStart) return failure(QStringLiteral("the child did not start: ") + child.errorString());
    if (child.exitStatus() != QProcess::NormalExit)
        return failure(QStringLiteral("the child crashed (signal %1)").arg(child.exitCode()));
    if (child.exitCode() != 0) return failure(QStringLiteral("the child ended with exit code %1").arg(child.exitCode()));
    if (text.contains(QStringLiteral("[  SKIPPED ]"))) return failure(QStringLiteral("the child skipped its test"));
    const QRegularExpressionMatch passed = QRegularExpression(QStringLiteral("\\[  PASSED  \\] (\\d+) tests?\\.")).match(text);
    if (!passed.hasMatch() || passed.captured(1).toInt() < 1) return failure(QStringLiteral("the child ran no test"));
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ChildPassed(const QProcess& child, const QByteArray& output)
{
    return ChildPassed(child, QString::fromUtf8(output));
}
