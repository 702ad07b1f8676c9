/*
 * Checks the registry store TRegistry on a temporary folder of its own for each test. The fixture
 * points the store at that folder before a test body runs and resets it afterwards, so no test
 * sees keys left by another. Several tests write through one object, let it go out of scope and
 * read through a second, which shows that keys and values outlive the object that wrote them. The
 * rest fix the rules callers rely on: how paths are resolved, when a read or write throws, and
 * when a call just returns false.
 */
#include "platform/os/registry.h"

#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The member folder is built before this body runs, so its path is ready to use.
    RegistryTest() { SetRegistryFolder(dir.Path()); }
    // The body of a destructor runs before the members are destroyed, so the store lets go of the
    // folder while it still exists.
    ~RegistryTest() override { SetRegistryFolder(QString()); }

    TempFolder dir;
};

}  // namespace

TEST_F(RegistryTest, TypedValuesSurviveAnotherObject)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Tramin\\SQL\\FormWizard"), true));
        // ReadBool throws for a missing value, so reading false back later proves that it was
        // stored.
        reg.WriteBool(QStringLiteral("Grid"), false);
        reg.WriteInteger(QStringLiteral("GridX"), 12);
        reg.WriteInteger(QStringLiteral("Negative"), -7);
        reg.WriteString(QStringLiteral("Font"), QStringLiteral("0;8;0;0;0;0;204;0;0;0;0;Шрифт «Arial»"));
        // Text that looks like a typed number must come back as the same text, not as the integer
        // 1.
        reg.WriteString(QStringLiteral("Looks typed"), QStringLiteral("dword:00000001"));
        // The commas and the uneven blanks must survive; a store that took this for a list would
        // lose them.
        reg.WriteString(QStringLiteral("List"), QStringLiteral("a, b,c"));
        // Line breaks, an equals sign and quotes all have a meaning in a line-based file, so they
        // have to be escaped on the way out and restored on the way in.
        reg.WriteString(QStringLiteral("Lines"), QStringLiteral("first\r\nsecond = \"2\""));
        // A null name addresses the default value of the key, which is listed among the value
        // names as an empty name.
        reg.WriteString(QString(), QStringLiteral("default value"));
    }
    TRegistry reg;
    // With no key open yet, a path without the leading backslash starts at the root, so this is
    // the key written above.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL\\FormWizard"), false));
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("Grid")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("GridX")), 12);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Font")), QStringLiteral("0;8;0;0;0;0;204;0;0;0;0;Шрифт «Arial»"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Looks typed")), QStringLiteral("dword:00000001"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("List")), QStringLiteral("a, b,c"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Lines")), QStringLiteral("first\r\nsecond = \"2\""));
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("default value"));
    // Sorted first, so the test does not depend on the order in which names are listed.
    QStringList names = reg.GetValueNames();
    names.sort();
    EXPECT_EQ(names, QStringList({QString(), QStringLiteral("Font"), QStringLiteral("Grid"), QStringLiteral("GridX"),
                                  QStringLiteral("Lines"), QStringLiteral("List"), QStringLiteral("Looks typed"), QStringLiteral("Negative")}));
}

TEST_F(RegistryTest, ReadsCheckTheTypeAsTheRegistryDoes)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL\\WordPrint"), true));
    reg.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
    reg.WriteInteger(QStringLiteral("Number"), 2);

    // A missing text reads as empty, while a missing integer or bool throws, so callers must check
    // or catch for those two.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(reg.ReadBool(QStringLiteral("Missing")), ERegistryException);
    // The text "12" is not converted, although it would parse as a number.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ERegistryException);
    // Written out by hand because the message is checked as well; the failure line is reached just
    // when nothing was thrown.
    try {
        reg.ReadString(QStringLiteral("Number"));
        ADD_FAILURE() << "an integer read as text";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверный тип данных значения 'Number' реестра"));
    }
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreLetterCase)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Tramin\\SQL\\Security"), true));
        reg.WriteString(QStringLiteral("Rights"), QStringLiteral("Admin"));
        // The leading backslash matters here: a key is already open, and without it the path would
        // be looked up below Security.
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Tramin\\SQL\\Settings"), true));
        reg.WriteString(QStringLiteral("Ключ"), QStringLiteral("Значение"));
    }
    TRegistry reg;
    // Other letter case and a trailing backslash still lead to the same key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\TRAMIN\\sql\\security\\"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Tramin\\SQL\\Security"));  // as first stored
    EXPECT_EQ(reg.ReadString(QStringLiteral("RIGHTS")), QStringLiteral("Admin"));
    reg.WriteString(QStringLiteral("rights"), QStringLiteral("User"));
    EXPECT_EQ(reg.GetValueNames(), QStringList(QStringLiteral("Rights")));  // one value, its first spelling
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\software\\tramin\\sql"), false));
    QStringList keys = reg.GetKeyNames();
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("Security"), QStringLiteral("Settings")}));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("SETTINGS"), false));  // relative to the open key
    // Case is ignored for Cyrillic names too, not just for Latin ones.
    EXPECT_EQ(reg.ReadString(QStringLiteral("ключ")), QStringLiteral("Значение"));
}

TEST_F(RegistryTest, KeysAreOpenedCreatedAndDeleted)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL\\WordPrint"), false));
    // The failed open above must not leave parent keys behind.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Tramin")));
    EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Clients\\Mail\\")));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL\\WordPrint"), true));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
    // Closing drops the current key, so the path without a leading backslash opened further down
    // starts at the root again.
    reg.CloseKey();
    {
        TRegistry other;  // a new, empty key is there for everyone
        EXPECT_TRUE(other.KeyExists(QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint")));
        // Creating a deep key creates its parents on the way.
        EXPECT_TRUE(other.KeyExists(QStringLiteral("Software\\Tramin")));
    }
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL\\WordPrint\\Deep"), true));
    reg.WriteInteger(QStringLiteral("EngineVersion"), 2);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("engineversion")));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("EngineVersion")));
    // Deleting what is already gone returns false and does not throw.
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("EngineVersion")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("EngineVersion")));

    // The whole subtree goes, including the Deep key this object has open, while the parent key
    // stays.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint\\Deep")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\Tramin\\SQL")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint")));
}

TEST_F(RegistryTest, WritesNeedAKeyOpenForWriting)
{
    TRegistry reg;
    // No key is open yet, so there is nowhere to write.
    EXPECT_THROW(reg.WriteString(QStringLiteral("x"), QStringLiteral("y")), ERegistryException);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Tramin"), true));
    reg.WriteString(QStringLiteral("x"), QStringLiteral("y"));
    // Opening read-only replaces the writable key, even though the same object could write to it a
    // moment ago.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Tramin")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("x")), QStringLiteral("y"));
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("x"), 1), ERegistryException);
    // Unlike a write, a refused delete reports false instead of throwing; the value is read again
    // to show it is still there.
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("x")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("x")), QStringLiteral("y"));
}

TEST_F(RegistryTest, MachineKeysLiveInTheirOwnFile)
{
    TRegistry machine;
    // The root has to be chosen before the key is opened, because the path is looked up under it.
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\Software\\Clients\\Mail\\"), true));
    machine.WriteString(QString(), QStringLiteral("Почта"));
    ASSERT_TRUE(machine.OpenKey(QStringLiteral("\\Software\\Clients\\Mail\\Почта"), true));

    TRegistry user;
    // The same path under the default root finds nothing, so the two roots do not mix.
    EXPECT_FALSE(user.KeyExists(QStringLiteral("\\Software\\Clients\\Mail")));
    user.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(user.OpenKeyReadOnly(QStringLiteral("\\Software\\Clients\\Mail\\")));
    EXPECT_EQ(user.ReadString(QString()), QStringLiteral("Почта"));
    EXPECT_EQ(user.GetKeyNames(), QStringList(QStringLiteral("Почта")));
    EXPECT_TRUE(QFile::exists(dir.File(QStringLiteral("registry-machine.ini"))));
    // Asking the default root for a key did not create its file.
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("registry.ini"))));
}

TEST_F(RegistryTest, NamesWithSeparatorsAndMarksRoundTrip)
{
    // These characters can act as separators, escapes or the mark of a default value in a settings
    // file. "%2F" is the percent form of a slash and must not come back as "/".
    const QStringList names = {QStringLiteral("DOT-PATH"), QStringLiteral("a/b"), QStringLiteral("c\\d"),
                               QStringLiteral("50%"), QStringLiteral("@"), QStringLiteral("%%"),
                               QStringLiteral("%2F")};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Odd/Key%"), true));
        for (const QString& name : names) reg.WriteString(name, name + QStringLiteral(" value"));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\odd/key%"), false));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Odd/Key%"));
    for (const QString& name : names) EXPECT_EQ(reg.ReadString(name), name + QStringLiteral(" value")) << name.toStdString();
    // Seven names in, seven out: none was merged with another or turned into a subkey.
    EXPECT_EQ(reg.GetValueNames().size(), names.size());
    // The value named "@" must not be taken for the default value.
    EXPECT_FALSE(reg.ValueExists(QString()));
}

TEST_F(RegistryTest, KeyThatCannotBeStoredDoesNotOpen)
{
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // rights the user running the test has.
    QFile blocker(dir.File(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetRegistryFolder(blocker.fileName());
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Tramin\\SQL"), true));
    // The failed open leaves no key open, so the write throws instead of losing the value
    // silently.
    EXPECT_THROW(reg.WriteBool(QStringLiteral("Grid"), true), ERegistryException);
}
