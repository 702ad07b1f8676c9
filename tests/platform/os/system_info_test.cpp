/*
 * Checks facts about the machine, the reading of the time zone at start-up, and the opening of
 * files by an outside program. The zone test takes a snapshot of local times under a chosen TZ,
 * calls ReadTimeZoneOnce and compares a second snapshot with the first. The opener tests put a
 * small shell script in place of the real program; it reports through a record file or through its
 * exit status. TZ, the opener, its waiting time and the current folder belong to the whole
 * process, so the tests put them back for those that follow.
 */
#include "platform/os/shell_open.h"
#include "platform/os/system_info.h"

#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include <time.h>

#include <gtest/gtest.h>

TEST(SystemInfo, GuidsHaveTheWindowsForm)
{
    // The pattern is anchored at both ends and takes capital hex digits only, so a GUID without
    // braces or in small letters fails.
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
    // The limit below is 15 rather than 20 to leave room for a coarse counter. The unsigned
    // difference stays right even if the counter wraps to zero between the two readings.
    QThread::msleep(20);
    EXPECT_GE(GetTickCount() - start, 15u);
}

namespace {

// What local time makes of moments and of wall-clock readings, through Qt and through the C
// library: around the changes to and from summer time of several years and at a day's start.
QStringList LocalReadings()
{
    // The zone's own name is part of the snapshot, so a change of zone shows even where the
    // offsets agree.
    QStringList out{QString::fromUtf8(QTimeZone::systemTimeZoneId())};
    for (const char* utc : {"1970-01-01T00:00:00", "1981-03-31T21:30:00", "1996-10-26T23:30:00",
                            "2011-03-26T22:59:00", "2014-10-25T22:00:00", "2024-07-01T12:00:00",
                            "2040-01-15T06:00:00"}) {
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toUTC();
        const QDateTime local = moment.toLocalTime();
        out << local.toString(Qt::ISODate) + u' ' + QString::number(local.offsetFromUtc()) + u' ' +
                   local.timeZoneAbbreviation();
        // The same moment goes through the C library as well, since it keeps its own idea of the
        // zone apart from Qt's.
        const time_t t = time_t(moment.toSecsSinceEpoch());
        tm parts{};
        localtime_r(&t, &parts);
        out << QStringLiteral("%1-%2-%3 %4:%5 %6").arg(parts.tm_year).arg(parts.tm_mon).arg(parts.tm_mday)
                   .arg(parts.tm_hour).arg(parts.tm_min).arg(parts.tm_isdst);
        // mktime rewrites the structure it is given, so it gets a copy. The summer-time flag set
        // by localtime_r stays in it and settles which of two equal readings is meant when the
        // clocks go back.
        tm back = parts;
        out << QString::number(qint64(mktime(&back)));
    }
    // Days on or near a clock change. In Moscow 1 April 1981 began at 01:00, because midnight was
    // skipped, and 02:30 on 27 March 2011 did not exist; such readings show whether the same rules
    // are still applied.
    for (const QDate day : {QDate(1981, 4, 1), QDate(2011, 3, 27), QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
        out << QString::number(day.startOfDay().toSecsSinceEpoch());
        out << QDateTime(day, QTime(2, 30)).toString(Qt::ISODateWithMs) + u' ' +
                   QString::number(QDateTime(day, QTime(2, 30)).toSecsSinceEpoch());
    }
    return out;
}

// Sets TZ (or unsets it for nullptr) until the end of the scope, then puts back what was.
class TimeZoneAs {
public:
    // Whether TZ was set is kept apart from its value, because qgetenv returns an empty array both
    // for an unset variable and for an empty one.
    explicit TimeZoneAs(const char* tz) : set_(qEnvironmentVariableIsSet("TZ")), kept_(qgetenv("TZ"))
    {
        tz ? qputenv("TZ", tz) : qunsetenv("TZ");
        // Makes the C library take up the new value; changing the environment alone need not
        // affect localtime_r.
        tzset();
    }
    // Objects in one scope are undone in reverse order, so nested uses step back through the
    // earlier values correctly.
    ~TimeZoneAs()
    {
        set_ ? qputenv("TZ", kept_) : qunsetenv("TZ");
        tzset();
    }

private:
    bool set_;
    QByteArray kept_;
};

}  // namespace

// The zone read once at start-up gives every local date and time the machine's zone gave with
// TZ unset; a zone named by TZ is left to rule.
TEST(SystemInfo, TheTimeZoneReadOnceLeavesLocalTimesAsTheyWere)
{
    {
        TimeZoneAs unset(nullptr);
        const QStringList before = LocalReadings();
        ReadTimeZoneOnce();
        // The zone that was read is left in TZ; the guard removes it or puts the old value back at
        // the end of the scope.
        EXPECT_TRUE(qEnvironmentVariableIsSet("TZ"));
        EXPECT_EQ(LocalReadings(), before);
    }
    // The empty string counts as a TZ that is set, so it too must be left as it is.
    for (const char* named : {"Asia/Vladivostok", "Europe/Moscow", "UTC", ""}) {
        TimeZoneAs zone(named);
        const QStringList before = LocalReadings();
        ReadTimeZoneOnce();
        EXPECT_EQ(qgetenv("TZ"), QByteArray(named));
        EXPECT_EQ(LocalReadings(), before) << named;
    }
    // The readings do tell zones apart.
    TimeZoneAs vladivostok("Asia/Vladivostok");
    const QStringList far = LocalReadings();
    // Covers the zone set just above. Without this comparison, readings that ignored TZ altogether
    // would pass all the checks before it.
    TimeZoneAs utc("UTC");
    EXPECT_NE(LocalReadings(), far);
}

namespace {

// An opener that records the arguments it was given, one per line.
class ShellOpenTest : public ::testing::Test {
protected:
    ShellOpenTest()
    {
        QFile script(dir.File(QStringLiteral("opener.sh")));
        script.open(QIODevice::WriteOnly);
        // The arguments are written to a temporary name and then moved, so the waiting test never
        // reads a half-written record. The quoted "$@" keeps an argument with blanks in one piece.
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                         .arg(Record())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellOpenProgram(script.fileName());
    }
    ~ShellOpenTest() override { SetShellOpenProgram(QString()); }

    QString Record() const { return dir.File(QStringLiteral("args.txt")); }
    // Waits up to five seconds for the record, because the opener runs as a process of its own.
    // The record is removed after reading, so the next call waits for a new one.
    QStringList Arguments()
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(Record()) && timer.elapsed() < 5000) QThread::msleep(10);
        QFile f(Record());
        // A marker that matches no expected argument, so an opener that never ran shows clearly in
        // the failure text.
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
    // The name holds blanks, a semicolon, a command substitution, backquotes and an ampersand, all
    // of which a shell would act on.
    const QString file = dir.File(QStringLiteral("Акт; $(touch hacked) `x` & -rf.doc"));
    // The temporary object creates an empty file and closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ShellOpen(file));
    EXPECT_EQ(Arguments(), QStringList(file));
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("hacked"))));

    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.Path());
    QFile(QStringLiteral("-help")).open(QIODevice::WriteOnly);
    const bool started = ShellOpen(QStringLiteral("-help"));
    // Put back before the assertion, which would leave the test at once on failure and keep the
    // changed folder for later tests.
    QDir::setCurrent(previous);
    ASSERT_TRUE(started);
    // The bare name was turned into a full path, so the argument starts with a slash and not with
    // a dash.
    EXPECT_EQ(Arguments(), QStringList(dir.File(QStringLiteral("-help"))));  // never an option

    // An address with a scheme is passed on unchanged and is not looked up as a file.
    ASSERT_TRUE(ShellOpen(QStringLiteral("mailto:buh@example.org")));
    EXPECT_EQ(Arguments(), QStringList(QStringLiteral("mailto:buh@example.org")));
}

// The opener's exit status tells whether the file opened: a failure gives its reason, an opener
// still running after the wait has found its program and is left running.
TEST_F(ShellOpenTest, TheOpenersExitStatusTellsWhetherTheFileOpened)
{
    const QString file = dir.File(QStringLiteral("Ведомость.xlsx"));
    QFile(file).open(QIODevice::WriteOnly);
    const int savedWait = ShellOpenWaitMs();
    // The function returns a reference, so this sets the wait itself. 400 ms is well short of the
    // two seconds the last script sleeps.
    ShellOpenWaitMs() = 400;
    const struct {
        const char* name;
        const char* body;
        bool opened;
        const char16_t* reason;
    } cases[] = {
        {"opened at once", "exit 0", true, nullptr},
        {"no program for the type", "exit 3", false, ShellOpenText::NoProgram},
        {"the file missing for the opener", "exit 2", false, ShellOpenText::NoFile},
        {"the program still running", "sleep 2; echo done > '%1.tmp'; mv '%1.tmp' '%1'", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = dir.File(QStringLiteral("status.sh"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The record's path goes into the body first, then the body into the script. Bodies
        // without a place for it stay as they are.
        f.write(QStringLiteral("#!/bin/sh\n%1\n").arg(QString::fromUtf8(c.body).arg(Record())).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellOpenProgram(script);
        QElapsedTimer timer;
        timer.start();
        // A value to be overwritten: on success ShellOpen must clear the text, not leave it alone.
        QString failure = QStringLiteral("unset");
        EXPECT_EQ(ShellOpen(file, &failure), c.opened);
        // The limit lies between the 400 ms wait and the two-second sleep, so waiting for the
        // script to end would fail here.
        EXPECT_LT(timer.elapsed(), 1500);
        EXPECT_EQ(failure, c.reason ? QString::fromUtf16(c.reason) : QString());
    }
    // The program outlived the wait and finished its work.
    EXPECT_EQ(Arguments(), QStringList{QStringLiteral("done")});
    ShellOpenWaitMs() = savedWait;
    QString failure;
    SetShellOpenProgram(dir.File(QStringLiteral("no-such-opener")));
    EXPECT_FALSE(ShellOpen(file, &failure));
    EXPECT_EQ(failure, QString::fromUtf16(ShellOpenText::NoOpener));
}

TEST_F(ShellOpenTest, MissingFileIsNotOpened)
{
    EXPECT_FALSE(ShellOpen(dir.File(QStringLiteral("absent.doc"))));
    EXPECT_FALSE(ShellOpen(QString()));
    // From here the file exists but the opener does not, so the refusal has a different cause from
    // the two above.
    SetShellOpenProgram(dir.File(QStringLiteral("no-such-opener")));
    QFile(dir.File(QStringLiteral("here.doc"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ShellOpen(dir.File(QStringLiteral("here.doc"))));
}
