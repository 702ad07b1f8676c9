// The accounting field groups over GROUPS.DAT and over the database store: the built-in groups
// without a store, a stored group replacing a built-in one whatever its letter case, saving and
// deleting with the built-in group coming back, and stores that are not the groups' own.

#include "config/config_base.h"
#include "config/config_base_file.h"
#include "config/config_db_fixture.h"
#include "support/quiet_prompts.h"
#include "support/user_kind_scope.h"
#include "platform/base/exception.h"
#include "tables/field_groups.h"

#include <gtest/gtest.h>

namespace {

// Checks how TFieldGroupMan joins the built-in accounting groups with those kept in a store, once
// over a GROUPS.DAT file and once over a SQLite database. A test changes the groups through one
// manager and looks at that manager's list, then builds a second manager on the same store to see
// what was really written. The two views may differ, since a deleted built-in group is gone from
// the first list but present in the second. The plain tests at the end use the file alone and
// compare its bytes, to show that a refused or failed save leaves it untouched.
QString S(const char* text) { return QString::fromUtf8(text); }

QStringList Codes(TFieldGroupMan& man)
{
    QStringList codes;
    for (const auto& g : man.GetGroups()) codes << g->GroupCode;
    return codes;
}

// The order counts: lists are compared whole against this one, so a group added to the program or
// moved there has to be changed here too.
const QStringList kBuiltIn = {"DOLGN",       "KOD_DOLG",    "ADR_KOD_STR", "ADR_STR",     "ADR_KOD_REG", "ADR_REGION",
                              "ADR_KOD_RAJ", "ADR_RAJ",     "ADR_KOD_GOR", "ADR_GOR",     "ADR_KOD_NSP", "ADR_NSP",
                              "ADR_KOD_ULC", "ADR_ULC",     "ADR_IND",     "ADR_DOM",     "ADR_KRP",     "ADR_KVR"};

enum class Store { Dat, DbSqlite };

class FieldGroupsTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        // The file name is relative, so the start folder has to be set before a manager first
        // reads its store.
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        if (GetParam() == Store::DbSqlite) {
            database = std::make_unique<ConfigDbDatabase>(TestDriver::Sqlite, dir.Path());
            // With this name the same manager works on the database made in the line before; the
            // tests themselves do not know which store they run on.
            fileName = QStringLiteral("~CFGTEST:MAIN\\GROUPS.DAT");
        }
        // The manager is a member, built before SetUp runs, so it must not read its store until it
        // is first asked for groups.
        man.FileName = fileName;
    }
    void TearDown() override
    {
        // The database is let go while its folder still exists; the members are destroyed only
        // after TearDown.
        database.reset();
        ClearDatPathList();
    }
    // A manager that reads the store anew, as the next start of the program does.
    std::unique_ptr<TFieldGroupMan> Fresh()
    {
        auto next = std::make_unique<TFieldGroupMan>();
        next->FileName = fileName;
        return next;
    }

    // Declared first and so destroyed last: the folder outlives the database and the manager that
    // work in it.
    TempFolder dir;
    QuietPrompts prompts;
    UserKindScope admin{ukAdministrator};
    std::unique_ptr<ConfigDbDatabase> database;
    QString fileName = QStringLiteral("GROUPS.DAT");
    TFieldGroupMan man;
};
INSTANTIATE_TEST_SUITE_P(Stores, FieldGroupsTest, ::testing::Values(Store::Dat, Store::DbSqlite),
                         [](const auto& info) { return info.param == Store::Dat ? "Dat" : "Database"; });

TEST_P(FieldGroupsTest, WithoutAStoreTheEighteenBuiltInGroupsStandInTheirOrder)
{
    EXPECT_EQ(Codes(man), kBuiltIn);
    const TFieldGroupInfo* g = man.FindGroup(QStringLiteral("adr_kod_reg"));
    ASSERT_TRUE(g);
    // The search ignores letter case, but the group keeps its own spelling of the code.
    EXPECT_EQ(g->GroupCode, QStringLiteral("ADR_KOD_REG"));
    EXPECT_EQ(g->Description, S("адрес: код региона"));
    EXPECT_EQ(g->Length, 13);
    EXPECT_EQ(g->ValueKind, 34);
    EXPECT_EQ(g->Flag, 1);
    EXPECT_EQ(g->Number, 0);
    EXPECT_EQ(man.FindGroup(QStringLiteral("DOLGN"))->ValueKind, 33);
    EXPECT_EQ(man.FindGroup(QStringLiteral("DOLGN"))->Length, 70);
    EXPECT_EQ(man.FindGroup(QStringLiteral("  ")), nullptr);
    EXPECT_EQ(man.FindGroup(QStringLiteral("NO_SUCH")), nullptr);
}

TEST_P(FieldGroupsTest, SavedGroupsAreListedAtOnceAndReadBackWhole)
{
    TFieldGroupInfo region;
    // Small letters on purpose: this code must take the place of the built-in ADR_REGION and not
    // stand beside it.
    region.GroupCode = QStringLiteral("adr_region");
    region.Description = S("регион по классификатору");
    region.Flag = 0;
    region.ValueKind = 33;
    region.Length = 60;
    region.Number = 7;
    ASSERT_TRUE(man.SaveGroup(region));
    TFieldGroupInfo inn;
    inn.GroupCode = QStringLiteral("INN");
    inn.Description = S("ИНН партнера");
    inn.ValueKind = 34;
    inn.Length = 12;
    ASSERT_TRUE(man.SaveGroup(inn));
    // The list is not read again: the saved group replaced the built-in one in place and the
    // new one is at the end.
    EXPECT_EQ(man.GetGroups().size(), 19u);
    EXPECT_EQ(man.FindGroup(QStringLiteral("ADR_REGION"))->Description, S("регион по классификатору"));
    EXPECT_EQ(man.GetGroups().back()->GroupCode, QStringLiteral("INN"));

    // The next start: the stored groups first in the store's order, the built-in ones that the
    // store lacks after them; the stored code in small letters stands for its built-in group.
    auto next = Fresh();
    // Two stored groups come first, then the 17 built-in ones left without ADR_REGION. The stored
    // code keeps its small letters in the list.
    QStringList expected = {QStringLiteral("adr_region"), QStringLiteral("INN")};
    for (const QString& code : kBuiltIn)
        if (code != QStringLiteral("ADR_REGION")) expected << code;
    EXPECT_EQ(Codes(*next), expected);
    const TFieldGroupInfo* read = next->FindGroup(QStringLiteral("Adr_Region"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Description, S("регион по классификатору"));
    EXPECT_EQ(read->Flag, 0);
    EXPECT_EQ(read->ValueKind, 33);
    EXPECT_EQ(read->Length, 60);
    EXPECT_EQ(read->Number, 7);
    EXPECT_EQ(next->FindGroup(QStringLiteral("inn"))->Length, 12);
}

TEST_P(FieldGroupsTest, ADeletedBuiltInGroupComesBackWithItsOwnValues)
{
    TFieldGroupInfo post;
    post.GroupCode = QStringLiteral("DOLGN");
    post.Description = S("должность по штатному расписанию");
    post.Length = 100;
    ASSERT_TRUE(man.SaveGroup(post));
    // The new manager lives until the end of this statement, so the length has to be read from the
    // group within it.
    ASSERT_EQ(Fresh()->FindGroup(QStringLiteral("DOLGN"))->Length, 100);
    ASSERT_TRUE(man.DeleteGroup(QStringLiteral("dolgn")));
    // Deleting a stored group takes it out of this manager's list at once; its built-in namesake
    // returns only in a manager that reads the store again, as below.
    EXPECT_EQ(man.FindGroup(QStringLiteral("DOLGN")), nullptr);
    // A built-in group that was never stored is not taken from the list.
    EXPECT_TRUE(man.DeleteGroup(QStringLiteral("ADR_KVR")));
    EXPECT_NE(man.FindGroup(QStringLiteral("ADR_KVR")), nullptr);
    auto next = Fresh();
    EXPECT_EQ(Codes(*next), kBuiltIn);
    EXPECT_EQ(next->FindGroup(QStringLiteral("DOLGN"))->Description, S("название должности"));
    // The length is 70 again and not the saved 100, so nothing of the stored group is left over.
    EXPECT_EQ(next->FindGroup(QStringLiteral("DOLGN"))->Length, 70);
}

TEST_P(FieldGroupsTest, ABlankOrTooLongCodeIsRefusedAndNothingIsWritten)
{
    TFieldGroupInfo blank;
    blank.GroupCode = QStringLiteral("   ");
    // The exception is caught by hand because its text is checked too; a save that does not throw
    // is reported as a failure.
    try {
        man.SaveGroup(blank);
        ADD_FAILURE() << "a blank code was saved";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), S("Не задан код учетной группы"));
    }
    TFieldGroupInfo longCode;
    // A code of 256 letters is over the permitted length and is refused by an exception, like the
    // blank one.
    longCode.GroupCode = QString(256, u'A');
    EXPECT_THROW(man.SaveGroup(longCode), Exception);
    // The new manager shows that the store got nothing, the old one that its list did not take in
    // the refused groups.
    EXPECT_EQ(Codes(*Fresh()), kBuiltIn);
    EXPECT_EQ(Codes(man), kBuiltIn);
}

TEST(FieldGroupsFile, AStoreOfAnotherKindOrDamagedGivesTheBuiltInGroupsAndIsNotWritten)
{
    TempFolder dir;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    QuietPrompts prompts;
    UserKindScope admin(ukAdministrator);
    {
        // A proper store with another sign: it can be opened but does not hold groups. The block
        // closes it and destroys the object before the bytes are read for comparison.
        TConfigBase other;
        ASSERT_TRUE(other.Create(QStringLiteral("GROUPS.DAT")));
        other.SetSign(2, QStringLiteral("TF"));
        other.Close();
    }
    const QByteArray before = FileBytes(dir.File(QStringLiteral("GROUPS.DAT")));
    TFieldGroupMan man;
    EXPECT_EQ(Codes(man), kBuiltIn);
    // The built-in groups stand in, but not silently: the user has to get a message.
    EXPECT_FALSE(prompts.texts.isEmpty());
    TFieldGroupInfo g;
    g.GroupCode = QStringLiteral("INN");
    // Saving and deleting here return false instead of throwing, and the bytes compared below show
    // that the foreign store was not overwritten.
    EXPECT_FALSE(man.SaveGroup(g));
    EXPECT_FALSE(man.DeleteGroup(QStringLiteral("DOLGN")));
    EXPECT_EQ(FileBytes(dir.File(QStringLiteral("GROUPS.DAT"))), before);

    WriteBytes(dir.File(QStringLiteral("GROUPS.DAT")), QByteArray("not a store at all"));
    // The earlier messages are dropped so that the check below can be met only by one about the
    // damaged file.
    prompts.texts.clear();
    // A new manager is needed, since the first one already has its list and would not meet the new
    // contents.
    TFieldGroupMan damaged;
    EXPECT_EQ(Codes(damaged), kBuiltIn);
    EXPECT_FALSE(prompts.texts.isEmpty());
    EXPECT_FALSE(damaged.SaveGroup(g));
    EXPECT_EQ(FileBytes(dir.File(QStringLiteral("GROUPS.DAT"))), QByteArray("not a store at all"));
    ClearDatPathList();
}

TEST(FieldGroupsFile, ASaveFailingAtAnyChangeLeavesTheFileAndTheListAsTheyWere)
{
    TempFolder dir;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    QuietPrompts prompts;
    UserKindScope admin(ukAdministrator);
    TFieldGroupMan man;
    TFieldGroupInfo first;
    first.GroupCode = QStringLiteral("INN");
    first.Description = S("ИНН");
    ASSERT_TRUE(man.SaveGroup(first));
    // Taken after the first save, so the state to be kept holds INN with its old description.
    const QByteArray before = FileBytes(dir.File(QStringLiteral("GROUPS.DAT")));
    TFieldGroupInfo changed;
    changed.GroupCode = QStringLiteral("INN");
    changed.Description = S("ИНН партнера");
    changed.Length = 12;
    int failures = 0;
    // Each round makes the n-th change to the file fail, and the loop ends with the first save
    // that goes through. If a save made five changes, rounds 1 to 5 would fail and round 6 would
    // succeed, leaving failures at 5.
    for (int n = 1;; ++n) {
        TConfigBaseFile::SetFailChangeAt(n);
        bool failed = false;
        try {
            man.SaveGroup(changed);
        } catch (const std::exception&) {
            failed = true;
        }
        // The setting is static and outlives the save, so it is switched off before anything else
        // works with a store, whether or not the save failed.
        TConfigBaseFile::SetFailChangeAt(0);
        if (!failed) break;
        ++failures;
        ASSERT_EQ(FileBytes(dir.File(QStringLiteral("GROUPS.DAT"))), before) << "failure at change " << n;
        // The list must change only after the file has been written; otherwise the manager would
        // show a description that the store lacks.
        ASSERT_EQ(man.FindGroup(QStringLiteral("INN"))->Description, S("ИНН")) << "failure at change " << n;
    }
    // At least three failures are required, so the test cannot pass merely because the first save
    // met no failure.
    EXPECT_GT(failures, 2);
    TFieldGroupMan next;
    // The last round succeeded, so a new manager must read the changed group from the file.
    EXPECT_EQ(next.FindGroup(QStringLiteral("INN"))->Length, 12);
    ClearDatPathList();
}

}  // namespace

