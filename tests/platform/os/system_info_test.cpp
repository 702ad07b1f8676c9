#include "platform/os/shell_open.h"
#include "platform/os/system_info.h"

#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

TEST(SystemInfo, GuidsHaveTheWindowsForm)
{
    const QRegularExpression form(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = NewGuidString();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(NewGuidString(), first);
}

TEST(SystemInfo, NamesFoldersAndCounter)
{
    EXPECT_FALSE(ComputerName().isEmpty());
    EXPECT_EQ(ComputerName(), HostName().toUpper());
    EXPECT_FALSE(LoginUserName().isEmpty());
    EXPECT_TRUE(QDir(TempFolderPath()).exists());
    EXPECT_FALSE(TempFolderPath().endsWith(u'/'));
    const quint32 start = GetTickCount();
    QThread::msleep(20);
    EXPECT_GE(GetTickCount() - start, 15u);
}

namespace {

// An opener that records the arguments it was given, one per line.
class ShellOpenTest : public ::testing::Test {
protected:
    ShellOpenTest()
    {
        QFile script(dir.File(QStringLiteral("opener.sh")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                         .arg(Record())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellOpenProgram(script.fileName());
    }
    ~ShellOpenTest() override { SetShellOpenProgram(QString()); }

    QString Record() const { return dir.File(QStringLiteral("args.txt")); }
    QStringList Arguments()
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(Record()) && timer.elapsed() < 5000) QThread::msleep(10);
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<not run>")};
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.close();
        f.remove();
        return lines;
    }

    TempFolder dir;
};

}  // namespace

TEST_F(ShellOpenTest, TargetTravelsAsOneArgumentNeverThroughAShell)
{
    const QString file = dir.File(QStringLiteral("Акт; $(touch hacked) `x` & -rf.doc"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ShellOpen(file));
    EXPECT_EQ(Arguments(), QStringList(file));
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("hacked"))));

    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.Path());
    QFile(QStringLiteral("-help")).open(QIODevice::WriteOnly);
    const bool started = ShellOpen(QStringLiteral("-help"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(Arguments(), QStringList(dir.File(QStringLiteral("-help"))));  // never an option

    ASSERT_TRUE(ShellOpen(QStringLiteral("mailto:buh@example.org")));
    EXPECT_EQ(Arguments(), QStringList(QStringLiteral("mailto:buh@example.org")));
}

TEST_F(ShellOpenTest, MissingFileIsNotOpened)
{
    EXPECT_FALSE(ShellOpen(dir.File(QStringLiteral("absent.doc"))));
    EXPECT_FALSE(ShellOpen(QString()));
    SetShellOpenProgram(dir.File(QStringLiteral("no-such-opener")));
    QFile(dir.File(QStringLiteral("here.doc"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ShellOpen(dir.File(QStringLiteral("here.doc"))));
}
