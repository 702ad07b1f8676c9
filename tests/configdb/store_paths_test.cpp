/*
 * Runs the reading, writing and editing of the paths table against a temporary start directory.
 * Most tests write rows, read the table by its bare file name, and then check the list of mapped
 * paths, the process-wide places and hooks, and what the recording receivers were told. The env
 * member empties the list and saves the places and hooks before the body runs, and puts them back
 * afterwards. The user-kind provider and the edit dialog are not among what env saves, so the
 * tests that set them clear them again by hand.
 */
#include "store_paths_fixture.h"

#include "config/store_environment.h"
#include "configdb/store_paths_messages.h"
#include "platform/os/ini_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

class StorePathsTest : public ::testing::Test {
protected:
    // Writes through the production writer, which replaces the rows whole, so a test may call this
    // again to change the table halfway.
    void WriteTable(const std::vector<TDatPathRow>& rows, const QString& name = QStringLiteral("FILES.INI"))
    {
        WritePathsTableRows(env.dir.File(name), rows);
    }
    StorePathsEnv env;
};

TEST_F(StorePathsTest, MapsFilesAndFoldersAndTellsTheReceivers)
{
    // An older mapping that the blank ROLES.DAT row must take away; without it the empty result
    // below would prove nothing.
    RegisterDatPath(QStringLiteral("ROLES.DAT"), QStringLiteral("/old/ROLES.DAT"));
    // Each row is a different form of place. A relative folder gets the start directory in front
    // and a slash behind (cfg gives <start>/cfg/), a relative file only the directory, and a drive
    // folder a closing backslash. Store names in lower case are found under upper case.
    WriteTable({
        {"1", "Таблицы", "TBLMAN.DAT", "cfg"},
        {"2", "Формы", "tfman.dat", "D:\\CFG"},
        {"3", "Отчёты", "REPMAN.DAT", "D:\\CFG\\REPMAN.DAT"},
        {"4", "Запросы", "queries.dat", "sub/q.dat"},
        {"5", "Роли", "ROLES.DAT", "  "},
        {"6", "Без имени", "", "D:\\IGNORED.DAT"},
        {"7", "Схемы", "SCHEME.DAT", "/abs/schemes/"},
        {"8", "Прочее", "OTHER.DAT", "other"},
    });
    ASSERT_TRUE(ReadDatPathsTable(QStringLiteral("FILES.INI")));
    const QString f = env.Folder();
    struct Case {
        const char* store;
        QString mapped;
    } cases[] = {
        {"TBLMAN.DAT", f + "/cfg/"},
        {"TFMAN.DAT", "D:\\CFG\\"},
        {"REPMAN.DAT", "D:\\CFG\\REPMAN.DAT"},
        {"QUERIES.DAT", f + "/sub/q.dat"},
        {"ROLES.DAT", ""},
        {"SCHEME.DAT", "/abs/schemes/"},
        {"OTHER.DAT", f + "/other/"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDatPath(QLatin1String(c.store)), c.mapped) << c.store;
    EXPECT_EQ(FindDatPath(QStringLiteral("IGNORED.DAT")), QString());

    // A receiver gets a full file name: a folder mapping plus the store name, or a file mapping as
    // it stands. ROLES.DAT has no place and OTHER.DAT no recorder, so neither appears. Comparing
    // whole maps also catches a store told twice.
    const QMap<QString, QStringList> expected{
        {"TBLMAN.DAT", {f + "/cfg/TBLMAN.DAT"}},
        {"TFMAN.DAT", {"D:\\CFG\\TFMAN.DAT"}},
        {"REPMAN.DAT", {"D:\\CFG\\REPMAN.DAT"}},
        {"QUERIES.DAT", {f + "/sub/q.dat"}},
        {"SCHEME.DAT", {"/abs/schemes/SCHEME.DAT"}},
    };
    EXPECT_EQ(env.receivers.told, expected);
    EXPECT_EQ(StorePlaces().PathsTablePath, env.dir.File("FILES.INI"));
    EXPECT_EQ(StorePlaces().MenuFile, "Brixtal.dat");
    EXPECT_FALSE(PrivateDir().isEmpty());
    EXPECT_TRUE(QFileInfo(PrivateDir()).isDir());
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(StorePathsTest, AdminDatNamesTheMenuAndUsersFile)
{
    // The last part of the path becomes the key, not ADMIN.DAT: D:\X\MENU2.DAT gives the menu and
    // users file MENU2.DAT and the data file name MENU2.
    WriteTable({{"1", "Меню", "ADMIN.DAT", "D:\\X\\MENU2.DAT"}});
    ASSERT_TRUE(ReadDatPathsTable(QStringLiteral("FILES.INI")));
    EXPECT_EQ(StorePlaces().MenuFile, "MENU2.DAT");
    EXPECT_EQ(StorePlaces().UsersFile, "MENU2.DAT");
    EXPECT_EQ(StorePathHooks().DataFile, "MENU2");
    EXPECT_EQ(FindDatPath("MENU2.DAT"), "D:\\X\\MENU2.DAT");
    EXPECT_EQ(FindDatPath("ADMIN.DAT"), QString());

    WriteTable({{"1", "Меню", "admin.dat", "D:\\MENUS"}});
    // The first read left MENU2 here. A folder row names no file, so the key is built from this
    // value plus .dat, and it has to be set back for Brixtal.dat to come out.
    StorePathHooks().DataFile = "Brixtal";
    StorePlaces().MenuFile.clear();
    ClearDatPathList();
    ASSERT_TRUE(ReadDatPathsTable(QStringLiteral("FILES.INI")));
    EXPECT_EQ(FindDatPath("Brixtal.dat"), "D:\\MENUS\\");
    EXPECT_EQ(StorePlaces().MenuFile, "Brixtal.dat");
}

TEST_F(StorePathsTest, TraminIniChoosesTheTableWhenItExists)
{
    QDir(env.dir.Path()).mkpath("other");
    WritePathsTableRows(env.dir.File("other/PATHS.INI"), {{"1", "", "TBLMAN.DAT", "TBLMAN.DAT"}});
    WriteTable({{"1", "", "TBLMAN.DAT", "default/TBLMAN.DAT"}});
    TIniFile tramin(env.dir.File("TRAMIN.INI"));

    tramin.WriteString("User", "PathFile", env.dir.File("other/PATHS.INI"));
    ASSERT_TRUE(ReadDatPathsTable("FILES.INI"));
    // A relative place counts from the folder of the table it stands in: TBLMAN.DAT in
    // other/PATHS.INI is <start>/other/TBLMAN.DAT.
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), env.Folder() + "/other/TBLMAN.DAT");
    EXPECT_EQ(StorePlaces().PathsTablePath, env.dir.File("other/PATHS.INI"));

    // A PathFile that names no existing file is passed over without an error, and the table in the
    // start directory is read instead.
    tramin.WriteString("User", "PathFile", env.dir.File("other/MISSING.INI"));
    ASSERT_TRUE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), env.Folder() + "/default/TBLMAN.DAT");
}

TEST_F(StorePathsTest, MissingTableEndsTheLogonWithTheMessage)
{
    // Registered beforehand to show that a failed read leaves the earlier mappings alone.
    RegisterDatPath("TBLMAN.DAT", "/kept/");
    env.prompts.Answer(mrOk, "Не могу открыть таблицу");
    EXPECT_FALSE(ReadDatPathsTable("FILES.INI"));
    ASSERT_EQ(env.prompts.shown().size(), 1u);
    const auto& box = env.prompts.shown().front();
    EXPECT_EQ(box.kind, TMsgKind::Warning);
    EXPECT_EQ(box.text, QString::fromUtf16(StorePathText::CannotOpenTable)
                            .arg(env.dir.File("FILES.INI"), QString::fromUtf16(StorePathText::FileMissing)));
    EXPECT_TRUE(box.text.endsWith("\nРабота программы невозможна"));
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/kept/");
}

TEST_F(StorePathsTest, DamagedLinesOfTheTableAreSkipped)
{
    // Written as raw bytes to get damage into the file: text before the first section, control
    // bytes between two good keys, a section without MASTER_ID and an unclosed header. Section 1
    // must still give its row, since its MASTER_FILE comes after the junk line.
    QFile file(env.dir.File("FILES.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage without a section\r\n[1]\r\nMASTER_ID=TBLMAN.DAT\r\n\x01\x02 junk\r\nMASTER_FILE=cfg\r\n"
               "[2]\r\nMASTER_FILE=lost\r\n[3\r\n");
    file.close();
    ASSERT_TRUE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(DatPathList(), QStringList{"TBLMAN.DAT|" + env.Folder() + "/cfg/"});
}

TEST_F(StorePathsTest, StoreThatDoesNotOpenAsksForAnotherPlace)
{
    const QString f = env.Folder();
    env.receivers.failing << f + "/bad/TFMAN.DAT";
    WriteTable({{"1", "", "TBLMAN.DAT", "good"}, {"2", "", "TFMAN.DAT", "bad/TFMAN.DAT"}});
    QStringList asked;
    // The hook is given the resolved place, not the text of the row, and what it enters is
    // resolved the same way: fixed/TFMAN.DAT becomes <start>/fixed/TFMAN.DAT.
    StorePathHooks().InputPath = [&](const QString& store, const QString& place, QString& entered) {
        asked << store + "|" + place;
        entered = "fixed/TFMAN.DAT";
        return true;
    };
    ASSERT_TRUE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(asked, QStringList{"TFMAN.DAT|" + f + "/bad/TFMAN.DAT"});
    EXPECT_EQ(FindDatPath("TFMAN.DAT"), f + "/fixed/TFMAN.DAT");
    // The recorder throws before it notes a place, so the refused one is absent here.
    EXPECT_EQ(env.receivers.told["TFMAN.DAT"], QStringList{f + "/fixed/TFMAN.DAT"});
    // The table itself is not changed: the entered place is for this run only.
    EXPECT_EQ(ReadPathsTableRows(env.dir.File("FILES.INI"))[1].MasterFile, "bad/TFMAN.DAT");
}

TEST_F(StorePathsTest, CancelOnAStoreLeavesNoMappingHalfMade)
{
    // TBLMAN.DAT comes first and would open at /now/. The refusal of the second store must undo it
    // as well, so /before/ has to survive.
    RegisterDatPath("TBLMAN.DAT", "/before/");
    env.receivers.failing << "/x/ROLES.DAT";
    WriteTable({{"1", "", "TBLMAN.DAT", "/now/"}, {"2", "", "ROLES.DAT", "/x/ROLES.DAT"}});
    int asked = 0;
    StorePathHooks().InputPath = [&](const QString&, const QString&, QString&) {
        ++asked;
        return false;
    };
    EXPECT_FALSE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/before/");
    EXPECT_EQ(FindDatPath("ROLES.DAT"), QString());
    EXPECT_TRUE(env.prompts.shown().empty());
}

TEST_F(StorePathsTest, PathsTableIsWrittenPrivateAndReadBack)
{
    const std::vector<TDatPathRow> rows{{"1", "Таблицы", "TBLMAN.DAT", "D:\\CFG\\"},
                                        {"2", "Меню", "ADMIN.DAT", ""}};
    WriteTable(rows);
    const QString path = env.dir.File("FILES.INI");
    // Read and written by the installation's owner alone (mode 0600).
    EXPECT_EQ(QFile::permissions(path).toInt() & 0x7777, 0x6600);
    // The row with an empty MasterFile must come back too: a row without a place is kept in the
    // table.
    const auto back = ReadPathsTableRows(path);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].MasterName, "Таблицы");
    EXPECT_EQ(back[0].MasterFile, "D:\\CFG\\");
    EXPECT_EQ(back[1].MasterId, "ADMIN.DAT");
    // Rewriting replaces the rows whole.
    WriteTable({rows[1]});
    EXPECT_EQ(ReadPathsTableRows(path).size(), 1u);
    EXPECT_FALSE(QFile::exists(path + ".new"));
}

// The paths table is written for an administrator only, whoever calls the writer.
TEST_F(StorePathsTest, AnOrdinaryUserCannotWriteThePathsTable)
{
    const QString path = env.dir.File("FILES.INI");
    SetCurrentUserKindProvider([] { return int(ukOrdinary); });
    try {
        WritePathsTableRows(path, {{"1", "Таблицы", "TBLMAN.DAT", "/tmp/"}});
        ADD_FAILURE() << "an ordinary user wrote the paths";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Команда доступна только администратору"));
    }
    // Reset after the catch, so it runs whether or not the writer threw the expected exception;
    // otherwise later tests would run as an ordinary user.
    SetCurrentUserKindProvider(nullptr);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".new"));
}

TEST_F(StorePathsTest, OnlyAnAdministratorEditsThePaths)
{
    QStringList opened;
    // Records the path with the flags as suffixes, so one string comparison checks all three
    // arguments.
    SetEditConfigPathsDialog([&](const QString& path, bool must, bool noQuestion) {
        opened << path + (must ? "|must" : "") + (noQuestion ? "|quiet" : "");
    });
    env.prompts.Answer(mrOk, "только администратору");
    EditConfigPaths("FILES.INI", false, false);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(env.prompts.shown().size(), 1u);

    // This hook is put back by env, unlike the dialog, which is cleared at the end because its
    // lambda refers to the local list.
    StorePathHooks().IsAdministrator = [] { return true; };
    EditConfigPaths("FILES.INI", true, false);
    EXPECT_EQ(opened, QStringList{env.dir.File("FILES.INI") + "|must"});
    SetEditConfigPathsDialog({});
}

}  // namespace
