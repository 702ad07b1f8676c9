/*
 * Checks how functions are found by name in two places: a table of the program's own exports and
 * shared libraries in the add-in folder. The table is filled by registration objects before the
 * tests run, while the fixture points the add-in folder, a setting shared by the whole process, at
 * a temporary one. Tests copy one built library there under the names they need. AddInFunction
 * asks the module, ResolveFunction asks the table first and then the module, and failures arrive
 * as EModuleError with a kind and the names involved.
 */
#include "platform/os/add_in_modules.h"

#include "platform/os/export_table.h"
#include "platform/os/locations.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Multiplies by 20, while the function of the same name in the library doubles. The result thus
// tells which one was called: 1 gives 20 here and would give 2 there.
int TwiceInProgram(int value) { return 20 * value; }
int CollectA(double*, int) { return 1; }
int CollectB(double*, int) { return 2; }

// Objects in one source file are constructed in the order they are written, so CollectA is sure to
// be registered before CollectB.
const TExportRegistration kTwice("AddInTwice", &TwiceInProgram);
const TExportRegistration kCollect("SBOR_TEST", &CollectA);
const TExportRegistration kCollectAgain("SBOR_TEST", &CollectB);  // refused: the first stays

using TwiceProc = int (*)(int);

const QString kBuiltModule = QStringLiteral(TRAMIN_TEST_ADDIN_DIR "/libTestAddIn.so");

class AddInTest : public ::testing::Test {
protected:
    // The folder setting outlives the test, so the destructor clears it. Its body runs before the
    // member dir is destroyed, so the setting does not outlast the folder it names.
    AddInTest() { SetAddInFolder(dir.Path()); }
    ~AddInTest() override { SetAddInFolder(QString()); }

    // QFile::copy does not overwrite, so installing the same name twice in a test fails. A failed
    // ASSERT leaves only this helper, not the calling test.
    void Install(const QString& name) { ASSERT_TRUE(QFile::copy(kBuiltModule, dir.File(name))) << name.toStdString(); }

    // Returns a copy of the error, so that the tests can look at it after the catch. When nothing
    // is thrown the test is marked as failed here, and the returned BadName only satisfies the
    // return type.
    EModuleError ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const EModuleError& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return EModuleError(EModuleError::BadName, QString(), QString());
    }

    TempFolder dir;
};

}  // namespace

TEST(ExportTable, FindsRegisteredFunctionsByExactName)
{
    ASSERT_NE(FindExport(QStringLiteral("AddInTwice")), nullptr);
    EXPECT_EQ(FindExportAs<TwiceProc>(QStringLiteral("AddInTwice"))(2), 40);
    EXPECT_EQ(FindExport(QStringLiteral("addintwice")), nullptr);
    EXPECT_EQ(FindExport(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(FindExportAs<int (*)(double*, int)>(QStringLiteral("SBOR_TEST"))(nullptr, 0), 1);
    // A second registration under a taken name returns false and does not replace the first.
    EXPECT_FALSE(RegisterExport(QStringLiteral("SBOR_TEST"), reinterpret_cast<TExportProc>(&CollectB)));
}

TEST_F(AddInTest, WindowsModuleNamesFindTheLibraryIgnoringCase)
{
    Install(QStringLiteral("libTestAddIn.so"));
    Install(QStringLiteral("Other.so"));
    // The request has a Windows ending and no "lib", the file has both "lib" and ".so". The
    // spellings below differ in case, ending and prefix, yet must yield the very same handle.
    void* handle = LoadAddInModule(QStringLiteral("TestAddIn.DLL"));
    ASSERT_NE(handle, nullptr);
    for (const char* name : {"testaddin.dll", "TESTADDIN", "libTestAddIn.so"})
        EXPECT_EQ(LoadAddInModule(QString::fromUtf8(name)), handle) << name;

    // A file without the "lib" prefix is found too. The library's own function answers, 21 giving
    // 42, where the program's would give 420.
    const auto twice = reinterpret_cast<TwiceProc>(AddInFunction(QStringLiteral("OTHER.DLL"), QStringLiteral("AddInTwice")));
    EXPECT_EQ(twice(21), 42);
    const auto title = reinterpret_cast<const char* (*)()>(AddInFunction(QStringLiteral("TestAddIn.dll"), QStringLiteral("AddInTitle")));
    EXPECT_STREQ(title(), "TestAddIn");
}

TEST_F(AddInTest, TheProgramsOwnExportsComeFirst)
{
    Install(QStringLiteral("libTestAddIn.so"));
    // The table wins even when a module that has the function is named: the answer is 20, not 2.
    EXPECT_EQ(reinterpret_cast<TwiceProc>(ResolveFunction(QStringLiteral("TestAddIn.dll"), QStringLiteral("AddInTwice")))(1), 20);
    EXPECT_EQ(reinterpret_cast<TwiceProc>(ResolveFunction(QString(), QStringLiteral("AddInTwice")))(1), 20);
    const auto title = ResolveFunction(QStringLiteral("TestAddIn.dll"), QStringLiteral("AddInTitle"));
    EXPECT_NE(title, nullptr);

    // With an empty module name there is nowhere to look after the table, so a function that only
    // the library has is reported as missing.
    const EModuleError e = ErrorOf([] { ResolveFunction(QString(), QStringLiteral("AddInTitle")); });
    EXPECT_EQ(e.ErrorKind(), EModuleError::FunctionMissing);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("AddInTitle"))) << e.what();
}

TEST_F(AddInTest, MissingModuleOrFunctionIsNamed)
{
    Install(QStringLiteral("libTestAddIn.so"));
    // A file with a fitting name that cannot be loaded is reported with the same kind as an absent
    // one.
    QFile bad(dir.File(QStringLiteral("Broken.so")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a library");
    bad.close();

    EModuleError e = ErrorOf([] { LoadAddInModule(QStringLiteral("Absent.dll")); });
    EXPECT_EQ(e.ErrorKind(), EModuleError::ModuleMissing);
    EXPECT_EQ(e.ModuleName(), QStringLiteral("Absent.dll"));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Absent.dll"))) << e.what();

    e = ErrorOf([] { LoadAddInModule(QStringLiteral("Broken.dll")); });
    EXPECT_EQ(e.ErrorKind(), EModuleError::ModuleMissing);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Broken.dll"))) << e.what();

    e = ErrorOf([] { AddInFunction(QStringLiteral("TestAddIn.dll"), QStringLiteral("NoSuchFunction")); });
    EXPECT_EQ(e.ErrorKind(), EModuleError::FunctionMissing);
    EXPECT_EQ(e.FunctionName(), QStringLiteral("NoSuchFunction"));
    EXPECT_EQ(e.Message(), QStringLiteral("В модуле 'TestAddIn.dll' нет функции 'NoSuchFunction'"));
}

TEST_F(AddInTest, NamesThatLeaveTheAddInFolderAreRefused)
{
    // The module exists one level up and by its full path: neither may be reached.
    QDir(dir.Path()).mkdir(QStringLiteral("inner"));
    Install(QStringLiteral("libTestAddIn.so"));
    // The add-in folder moves one level down, which leaves the installed library just outside it.
    SetAddInFolder(dir.File(QStringLiteral("inner")));
    const QString names[] = {QStringLiteral("../libTestAddIn.so"), QStringLiteral("..\\TestAddIn.dll"),
                             QStringLiteral(".."),                 kBuiltModule,
                             QStringLiteral("inner/x.dll"),        QStringLiteral("C:\\PLUGINS\\TestAddIn.dll"),
                             QStringLiteral(""),                   QStringLiteral("  ")};
    for (const QString& name : names) {
        const EModuleError e = ErrorOf([&] { LoadAddInModule(name); });
        EXPECT_EQ(e.ErrorKind(), EModuleError::BadName) << name.toStdString();
    }
    // A plain name is allowed, but the search stays in the folder: the library one level up is not
    // found, and the kind is ModuleMissing instead of BadName.
    EXPECT_EQ(ErrorOf([] { LoadAddInModule(QStringLiteral("TestAddIn.dll")); }).ErrorKind(), EModuleError::ModuleMissing);
}
