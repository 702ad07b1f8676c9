// Store names: the DAT-name mapping and where a resolved name lands on this machine.

#include "config/config_base.h"
#include "store_fixture.h"
#include "support/scripted_prompts.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Store names pass through two stages here. ResolveDatPath turns a name into a Windows-style or
// database path with the help of the registered list, and MapDatFilePath turns that path into a
// real file, normally under the temporary installation folder. The last test runs both by creating
// and opening a store. Registrations stay in force for the later lines of a test, so the order of
// its calls matters.
class DatPathTest : public StoreTest {};

TEST_F(DatPathTest, NamesResolveThroughTheMapping)
{
    const QString start = StartDirectory();
    EXPECT_TRUE(start.endsWith(u'/'));
    // Nothing is registered yet, so a bare name falls back to the start directory.
    EXPECT_EQ(ResolveDatPath(QStringLiteral("TFMAN.DAT")), start + QStringLiteral("TFMAN.DAT"));
    RegisterDatPath(QStringLiteral("TFMAN.DAT"), QStringLiteral("D:\\CFG\\"));
    EXPECT_EQ(ResolveDatPath(QStringLiteral("tfman.dat")), QStringLiteral("D:\\CFG\\tfman.dat"));
    // Names compare without regard to case, so this replaces the first entry instead of adding a
    // second. A value that already ends in a file name is returned whole.
    RegisterDatPath(QStringLiteral("tfman.DAT"), QStringLiteral("~TRAMIN:MAIN\\TFMAN.DAT"));
    EXPECT_EQ(DatPathList().size(), 1);
    EXPECT_EQ(ResolveDatPath(QStringLiteral("TFMAN.DAT")), QStringLiteral("~TRAMIN:MAIN\\TFMAN.DAT"));
    // A name that carries its own path bypasses the list, although TFMAN.DAT is registered.
    EXPECT_EQ(ResolveDatPath(QStringLiteral("C:\\X\\TFMAN.DAT")), QStringLiteral("C:\\X\\TFMAN.DAT"));
    // A bare drive counts as a folder too, and resolving supplies the missing backslash.
    // FindDatPath below still returns the value as registered.
    RegisterDatPath(QStringLiteral("BP.DAT"), QStringLiteral("D:"));
    EXPECT_EQ(ResolveDatPath(QStringLiteral("BP.DAT")), QStringLiteral("D:\\BP.DAT"));
    RegisterDatPath(QStringLiteral("R.DAT"), QStringLiteral("E:\\REP\\MAIN.DAT"));
    EXPECT_EQ(ResolveDatPath(QStringLiteral("R.DAT")), QStringLiteral("E:\\REP\\MAIN.DAT"));
    EXPECT_EQ(FindDatPath(QStringLiteral("bp.dat")), QStringLiteral("D:"));

    // An empty path removes the entry; for an unknown name, or with an empty name, the call leaves
    // the list as it was.
    RegisterDatPath(QStringLiteral("TFMAN.DAT"), QString());
    EXPECT_EQ(FindDatPath(QStringLiteral("TFMAN.DAT")), QString());
    RegisterDatPath(QStringLiteral("NEW.DAT"), QString());
    RegisterDatPath(QString(), QStringLiteral("x"));
    EXPECT_EQ(DatPathList(), (QStringList{QStringLiteral("BP.DAT|D:"),
                                          QStringLiteral("R.DAT|E:\\REP\\MAIN.DAT")}));
    // An entry whose bar stands first is never matched.
    QStringList list{QStringLiteral("|X"), QStringLiteral("A|Y")};
    EXPECT_EQ(IndexOfDatPath(list, QString()), -1);
    EXPECT_EQ(IndexOfDatPath(list, QStringLiteral("a")), 1);
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("D:\\A\\")), QStringLiteral("D:\\A\\"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("D:")), QStringLiteral("D:\\"));
}

TEST_F(DatPathTest, WindowsPathsLandInTheInstallationWithoutRegardToCase)
{
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("Cfg/Sub")));
    WriteBytes(File("Cfg/TfMan.dat"), "x");
    // The two files differ in size, 1 and 3 bytes, so the size check below can tell which one a
    // name reached.
    WriteBytes(File("Cfg/Sub/Other.DAT"), "yyy");
    const QString root = QDir::cleanPath(dir.Path());
    struct Case {
        const char* name;
        QString expected;
    };
    // The drive is dropped and existing components take their spelling on disk, while missing ones
    // keep the caller's letters: D:\CFG\SUB\NEW.DAT gives Cfg/Sub/NEW.DAT. A path that climbs out
    // gives an empty string, as CFG\..\.. steps in once and out twice.
    const Case cases[] = {
        {"D:\\CFG\\TFMAN.DAT", root + QStringLiteral("/Cfg/TfMan.dat")},
        {"\\cfg\\tfman.DAT", root + QStringLiteral("/Cfg/TfMan.dat")},
        {"cfg\\sub\\..\\TFMAN.DAT", root + QStringLiteral("/Cfg/TfMan.dat")},
        {"D:\\CFG\\SUB\\NEW.DAT", root + QStringLiteral("/Cfg/Sub/NEW.DAT")},
        {"D:\\NEWDIR\\A.DAT", root + QStringLiteral("/NEWDIR/A.DAT")},
        {"..\\X.DAT", QString()},
        {"D:\\CFG\\..\\..\\X.DAT", QString()},
        {"D:\\Cfg\\TfMan.dat", root + QStringLiteral("/Cfg/TfMan.dat")},
        {"cfg\\SUB\\other.dat", root + QStringLiteral("/Cfg/Sub/Other.DAT")},
        {"Cfg\\Sub\\Other.DAT", root + QStringLiteral("/Cfg/Sub/Other.DAT")},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(MapDatFilePath(name), c.expected) << c.name;
        // The status of the file the name leads to, whatever the letters it is written in.
        struct stat status {};
        const bool there = !c.expected.isEmpty() && QFileInfo::exists(c.expected);
        EXPECT_EQ(StatDatFile(name, status), there) << c.name;
        if (there) {
            EXPECT_EQ(qint64(status.st_size), QFileInfo(c.expected).size()) << c.name;
        }
    }
    // A native absolute path inside the installation is matched without regard to case as well,
    // while one outside passes through unchanged.
    EXPECT_EQ(MapDatFilePath(StartDirectory() + QStringLiteral("cfg/TFMAN.DAT")),
              root + QStringLiteral("/Cfg/TfMan.dat"));
    EXPECT_EQ(MapDatFilePath(QStringLiteral("/elsewhere/a.dat")), QStringLiteral("/elsewhere/a.dat"));
    RegisterDatPath(QStringLiteral("N.DAT"), root + QStringLiteral("/cfg/"));
    EXPECT_EQ(MapDatFilePath(ResolveDatPath(QStringLiteral("N.DAT"))), root + QStringLiteral("/Cfg/N.DAT"));
    // A place named by a registration may lie outside.
    RegisterDatPath(QStringLiteral("X.DAT"), QStringLiteral("..\\SHARED\\"));
    EXPECT_EQ(MapDatFilePath(ResolveDatPath(QStringLiteral("X.DAT"))),
              QDir::cleanPath(root + QStringLiteral("/../SHARED/X.DAT")));
}

TEST_F(DatPathTest, StoresOpenThroughMappedPaths)
{
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("cfg")));
    RegisterDatPath(QStringLiteral("TFMAN.DAT"), QStringLiteral("D:\\CFG\\"));
    {
        // The scope ends this store before its file is checked and opened again.
        TConfigBase s;
        ASSERT_TRUE(s.Create(QStringLiteral("TFMAN.DAT")));
    }
    EXPECT_TRUE(QFileInfo::exists(File("cfg/TFMAN.DAT")));
    TConfigBase s;
    EXPECT_TRUE(s.Open(QStringLiteral("D:\\Cfg\\tfman.dat"), false, {}));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("..\\OUT.DAT"));
    // Even with asking allowed, a path outside the installation is refused with a message, and no
    // file appears there.
    EXPECT_FALSE(s.Open(QStringLiteral("..\\OUT.DAT"), true, {}));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(dir.Path() + QStringLiteral("/../OUT.DAT"))));
}

}  // namespace
