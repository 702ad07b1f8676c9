// Alias passwords never stay in dbalias.ini: none is written, and one found in an older file
// serves the run that found it and is removed from the file at once.

#include "platform/db/alias_config.h"
#include "platform/db/session.h"
#include "support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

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
    Session().DeleteAlias(QStringLiteral("FBPASS"));
}

TEST(AliasPasswords, APasswordInAnOldFileIsUsedOnceAndRemoved)
{
    TestInstallation inst;
    const QString file = inst.File(QLatin1String(kAliasFileName));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&f) << "; the server of the head office\n[FB]\nDRIVER=INTRBASE\nSERVER NAME=host:/data/a.fdb\n"
                           "USER NAME=SYSDBA\nPASSWORD=masterkey\n";
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    TAliasConfig config;
    config.Load(file);
    ASSERT_NE(config.Find(QStringLiteral("FB")), nullptr);
    EXPECT_EQ(ParamValue(config.Find(QStringLiteral("FB"))->Params, QStringLiteral("PASSWORD")),
              QStringLiteral("masterkey"));
    const QString text = ReadAll(file);
    EXPECT_FALSE(text.contains(QStringLiteral("masterkey")));
    EXPECT_TRUE(text.contains(QStringLiteral("; the server of the head office")));
    EXPECT_TRUE(text.contains(QStringLiteral("USER NAME=SYSDBA")));
    const QFileDevice::Permissions mode = QFile::permissions(file);
    EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther | QFileDevice::ExeOwner));
    // The next run finds no password.
    TAliasConfig next;
    next.Load(file);
    EXPECT_EQ(ParamValue(next.Find(QStringLiteral("FB"))->Params, QStringLiteral("PASSWORD")), QString());
}
