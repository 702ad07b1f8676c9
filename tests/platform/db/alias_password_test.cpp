// Alias passwords never stay in dbalias.ini: none is written, and one found in an older file
// serves the run that found it and is removed from the file at once.

#include "platform/base/cp1251.h"
#include "platform/db/alias_config.h"
#include "platform/db/session.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a check that some text is absent would pass on a
// missing file. The tests pair it with a check that other text is present.
QString ReadAll(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QTextStream(&f).readAll();
}

}  // namespace

TEST(AliasPasswords, APasswordIsNeverWritten)
{
    TestInstallation inst;
    Session().AddAlias(QStringLiteral("FBPASS"), QStringLiteral("INTRBASE"),
                       {QStringLiteral("SERVER NAME=host:/data/a.fdb"), QStringLiteral("USER NAME=SYSDBA"),
                        QStringLiteral("PASSWORD=masterkey")});
    Session().SaveConfigFile();
    const QString text = ReadAll(inst.File(QLatin1String(kAliasFileName)));
    EXPECT_TRUE(text.contains(QStringLiteral("SERVER NAME=host:/data/a.fdb")));
    EXPECT_FALSE(text.contains(QStringLiteral("masterkey")));
    // The session is not owned by the test, so the alias is taken out by hand and does not reach
    // the tests that follow.
    Session().DeleteAlias(QStringLiteral("FBPASS"));
}

TEST(AliasPasswords, APasswordInAnOldFileIsUsedOnceAndRemoved)
{
    TestInstallation inst;
    const QString file = inst.File(QLatin1String(kAliasFileName));
    {
        // The inner block closes the file before Load opens it, so the whole text is on disk by
        // then.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&f) << "; the server of the head office\n[FB]\nDRIVER=INTRBASE\nSERVER NAME=host:/data/a.fdb\n"
                           "USER NAME=SYSDBA\nPASSWORD=masterkey\n";
        // Reading by others is granted on purpose, so that the permission check below shows Load
        // taking it away.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    TAliasConfig config;
    config.Load(file);
    ASSERT_NE(config.Find(QStringLiteral("FB")), nullptr);
    // The password is gone from the file but still held in memory by the config that loaded it.
    EXPECT_EQ(ParamValue(config.Find(QStringLiteral("FB"))->Params, QStringLiteral("PASSWORD")),
              QStringLiteral("masterkey"));
    const QString text = ReadAll(file);
    EXPECT_FALSE(text.contains(QStringLiteral("masterkey")));
    EXPECT_TRUE(text.contains(QStringLiteral("; the server of the head office")));
    EXPECT_TRUE(text.contains(QStringLiteral("USER NAME=SYSDBA")));
    const QFileDevice::Permissions mode = QFile::permissions(file);
    EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    // Only the owner, group and other flags are tested, as Qt can also report the current user's
    // rights separately.
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther | QFileDevice::ExeOwner));
    // The next run finds no password.
    TAliasConfig next;
    next.Load(file);
    EXPECT_EQ(ParamValue(next.Find(QStringLiteral("FB"))->Params, QStringLiteral("PASSWORD")), QString());
}

// An old file keeps its code page and its line ends when its password line is removed: only
// that line's bytes go, and the Cyrillic path it names is read as it was written.
TEST(AliasPasswords, AnOldFileKeepsItsBytesWhenThePasswordGoes)
{
    const QString path = QStringLiteral("/data/Учёт");
    struct TCase {
        const char* name;
        bool cp1251;
        const char* eol;
    };
    for (const TCase& c : {TCase{"UTF-8, LF", false, "\n"}, TCase{"UTF-8, CRLF", false, "\r\n"},
                           TCase{"cp1251, LF", true, "\n"}, TCase{"cp1251, CRLF", true, "\r\n"}}) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        const QString file = inst.File(QLatin1String(kAliasFileName));
        // Only the texts with Cyrillic need encoding; the rest is ASCII, with the same bytes in
        // both code pages.
        auto bytes = [&](const QString& text) { return c.cp1251 ? ToCp1251(text) : text.toUtf8(); };
        const QByteArray eol(c.eol);
        const QByteArray head = bytes(QStringLiteral("; Бухгалтерия")) + eol + "[LOCAL]" + eol + "DRIVER=STANDARD" +
                                eol + bytes(QStringLiteral("PATH=") + path) + eol;
        const QByteArray tail = "USER NAME=SYSDBA" + eol;
        {
            QFile f(file);
            // Opened without the Text flag, here and for the reading below, so that Qt does not
            // translate the line ends being tested.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The password line stands between other lines, so a cut that is too long or too short
            // shows on either side. With CRLF exactly 20 bytes must go: 18 of text and both end
            // characters.
            f.write(head + "PASSWORD=masterkey" + eol + tail);
        }
        TAliasConfig config;
        config.Load(file);
        ASSERT_NE(config.Find(QStringLiteral("LOCAL")), nullptr);
        // The path comes out the same from both encodings, so Load has to recognise the code page
        // of the file.
        EXPECT_EQ(ParamValue(config.Find(QStringLiteral("LOCAL"))->Params, QStringLiteral("PATH")), path);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), head + tail);
    }
}
