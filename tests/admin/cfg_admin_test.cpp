// The configuration administrator's writes on SQLite and Firebird, read back by plain SQL:
// configurations, metadata, import and export, placing, the users of a placed users file,
// assignments and the next start's choice, and the refusal of anyone but an administrator.

#include "cfg_admin_fixture.h"

#include "admin/cfg_admin_messages.h"
#include "configdb/app_configuration.h"

#include <QFile>

namespace {

// Turns the administrator's own message constants into QString, so the tests compare with the same
// text the code throws and need no second copy of it.
QString T(const char16_t* text) { return QString::fromUtf16(text); }
// Counts the audit rows of metadata changes. The tests use it to show that a command logs once and
// that a rolled back one logs nothing.
const QString kMetaEvent = QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE CAPTION = 'Изменение метаданных'");

}  // namespace

// Configuration 501 and the existing configuration 1 both get a link to the same metadata and an
// assignment. Deleting 501 must then remove its own rows and leave those of configuration 1.
TEST_P(CfgAdminTest, ConfigurationsAreCreatedRenamedAndDeletedWithTheirLinksAndAssignments)
{
    TConfigAdmin admin;
    const TCfgConfigurationRow row = admin.CreateConfiguration(QStringLiteral("Новая конфигурация 3"));
    // The fixture sets the last identifier to 500 and the next one is counted up from it, so the
    // first row created gets 501.
    EXPECT_EQ(row.Id, 501);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION WHERE ID = 501")),
              QStringList{QStringLiteral("Новая конфигурация 3")});
    admin.RenameConfiguration(row.Id, QStringLiteral("Бухгалтерия"));
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION WHERE ID = 501")), QStringList{QStringLiteral("Бухгалтерия")});

    const qint32 meta = admin.InsertMetadata(QStringLiteral("Таблицы"));
    admin.PlaceMetadata(row.Id, meta);
    admin.PlaceMetadata(1, meta);
    // An identifier of -1 asks for a new assignment; the return value is the identifier of the
    // stored row.
    const qint32 assigned = admin.SaveAssignment(-1, QStringLiteral("ЛЮБОЙ"), QStringLiteral("osn"), QStringLiteral("IVANOV"), row.Id);
    admin.SaveAssignment(-1, QStringLiteral("ЛЮБОЙ"), QStringLiteral("osn"), QStringLiteral("PETROV"), 1);
    EXPECT_GT(assigned, 0);

    admin.DeleteConfiguration(row.Id);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGURATION WHERE ID = 501")), 0);
    // ID in CFG_CONFIGDATA is the configuration's identifier, not a key of the link, so the one
    // remaining value 1 is the link of the other configuration.
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_CONFIGDATA")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Column(QStringLiteral("SELECT USER_NAME FROM CFG_APPLICATION")), QStringList{QStringLiteral("PETROV")});
    // The metadata itself stays.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_METADATA WHERE ID = %1").arg(meta)), 1);
    // create, rename, insert, two placings, two assignments, delete
    EXPECT_EQ(Count(kMetaEvent), 8);
}

// The deletion has to be one transaction: the assignment is removed before the failing statement
// and must be back afterwards.
TEST_P(CfgAdminTest, AFailingStepOfADeletionRollsBackTheWholeDeletion)
{
    TConfigAdmin admin;
    // Gives the deletion a row to remove before it reaches the missing table; without it the
    // rollback would have nothing to restore.
    admin.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 2);
    // Counted after the assignment, which logs an event of its own, so that just the failed
    // deletion is measured.
    const int events = Count(kMetaEvent);
    // The links' table is missing: the last statement fails.
    db->Execute(QStringLiteral("DROP TABLE CFG_CONFIGDATA"));
    EXPECT_THROW(admin.DeleteConfiguration(2), Exception);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION ORDER BY ID")),
              (QStringList{QStringLiteral("MAIN"), QStringLiteral("SECOND")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION WHERE CFG_ID = 2")), 1);
    EXPECT_EQ(Count(kMetaEvent), events);
}

// Covers the three rules of a metadata row: a description of blanks is refused, a new row starts
// with version 1 and sign "CB", and a row that some configuration links to cannot be deleted.
TEST_P(CfgAdminTest, MetadataRowsKeepTheirRules)
{
    TConfigAdmin admin;
    EXPECT_EQ(MessageOf([&] { admin.InsertMetadata(QStringLiteral("  ")); }), T(CfgAdminText::DescriptionRequired));
    const qint32 used = admin.InsertMetadata(QStringLiteral("Формы"));
    EXPECT_EQ(Column(QStringLiteral("SELECT VERSION FROM CFG_METADATA WHERE ID = %1").arg(used)), QStringList{"1"});
    EXPECT_EQ(Column(QStringLiteral("SELECT SIGN FROM CFG_METADATA WHERE ID = %1").arg(used)), QStringList{"CB"});
    admin.UpdateMetadataDescription(used, QStringLiteral("Экранные формы"));
    EXPECT_EQ(Column(QStringLiteral("SELECT DESCRIPTION FROM CFG_METADATA WHERE ID = %1").arg(used)),
              QStringList{QStringLiteral("Экранные формы")});

    admin.PlaceMetadata(1, used);
    EXPECT_EQ(MessageOf([&] { admin.DeleteMetadata(used); }), T(CfgAdminText::MetadataInUse));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_METADATA WHERE ID = %1").arg(used)), 1);

    // An unused metadata goes with its whole tree.
    const qint32 loose = admin.InsertMetadata(QStringLiteral("Запросы"));
    // The import gives this metadata parts and collections, so its deletion has a tree to remove.
    admin.ImportMetadata(loose, MakeDat(QStringLiteral("q.dat"), QStringLiteral("текст")));
    // Guards the zero counts below, which would prove nothing if the import had stored no part.
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_PART WHERE METADATA_ID = %1").arg(loose)), 0);
    admin.DeleteMetadata(loose);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_METADATA WHERE ID = %1").arg(loose)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_PART WHERE METADATA_ID = %1").arg(loose)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_COLLECTION WHERE METADATA_ID = %1").arg(loose)), 0);
}

// A DAT file goes into the database and out to a new file, and the two are compared by their text
// exports and not byte by byte, so a different layout of the same tree is accepted.
TEST_P(CfgAdminTest, ImportThenExportGivesTheFileBack)
{
    TConfigAdmin admin;
    const qint32 id = admin.InsertMetadata(QStringLiteral("Описания таблиц"));
    // 300 non-Latin letters check that a long text keeps both its length and its characters on the
    // way in and out.
    const QString source = MakeDat(QStringLiteral("source.dat"), QString(300, u'Ж'));
    admin.ImportMetadata(id, source);
    // The import replaces the starting values 1 and "CB" with those MakeDat signs the file with, 3
    // and "TF".
    EXPECT_EQ(Column(QStringLiteral("SELECT VERSION FROM CFG_METADATA WHERE ID = %1").arg(id)), QStringList{"3"});
    EXPECT_EQ(Column(QStringLiteral("SELECT SIGN FROM CFG_METADATA WHERE ID = %1").arg(id)), QStringList{"TF"});

    const QString target = dir.File(QStringLiteral("target.dat"));
    prompts.Answer(mrYes);  // the DAT store asks before it creates the file
    // Asserted, because the comparison that follows has to open the exported file.
    ASSERT_TRUE(admin.ExportMetadata(id, target));
    EXPECT_EQ(DatText(target), DatText(source));

    // A file that is not a DAT file: its message, nothing written.
    const QString junk = dir.File(QStringLiteral("junk.dat"));
    {
        // The inner block closes the file, so its bytes are on disk before the import opens it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a store at all");
    }
    // Taken after the good import, so an unchanged count means that the junk file neither added
    // parts nor removed those already stored.
    const int parts = Count(QStringLiteral("SELECT COUNT(*) FROM CFG_PART"));
    prompts.Answer(mrOk).Answer(mrOk);  // the DAT store's own message, once per opening
    EXPECT_EQ(MessageOf([&] { admin.ImportMetadata(id, junk); }), T(CfgAdminText::CannotOpenFile) + junk);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_PART")), parts);
    EXPECT_FALSE(TConfigAdmin::IsDatFile(junk));
}

// A metadata can be placed once in each configuration. Both links start under the name
// UNKNOWN.DAT, so names need not differ between configurations.
TEST_P(CfgAdminTest, PlacingTwiceIsRefusedAndNamesAreChecked)
{
    TConfigAdmin admin;
    const qint32 id = admin.InsertMetadata(QStringLiteral("Отчеты"));
    admin.PlaceMetadata(1, id);
    EXPECT_EQ(MessageOf([&] { admin.PlaceMetadata(1, id); }), T(CfgAdminText::AlreadyPlaced));
    admin.PlaceMetadata(2, id);
    EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA WHERE METADATA_ID = %1 ORDER BY ID").arg(id)),
              (QStringList{"UNKNOWN.DAT", "UNKNOWN.DAT"}));

    struct Case {
        QString name;
        QString error;
    };
    // 60 is the width the fixture gives the NAME column, and the message carries that limit.
    const QString tooLong = T(CfgAdminText::NameTooLong).arg(60);
    // The lengths 61 and 60 stand on both sides of the limit. They use a Cyrillic letter, so the
    // limit must count characters and not encoded bytes.
    const std::vector<Case> cases = {
        {QStringLiteral("REP:MAN.DAT"), T(CfgAdminText::BadNameChars)},
        {QStringLiteral("REP\\MAN.DAT"), T(CfgAdminText::BadNameChars)},
        {QString(61, u'Я'), tooLong},
        {QString(60, u'Я'), QStringLiteral("(no error)")},
        {QStringLiteral("REPMAN.DAT"), QStringLiteral("(no error)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { admin.RenameLink(1, id, c.name); }), c.error) << c.name.toStdString();
        // Only the expected text "(no error)" starts with a parenthesis, so the stored name is
        // read back just for the accepted cases.
        if (c.error.startsWith(u'(')) {
            // ID = 1 selects a single row because configuration 1 has this one link.
            EXPECT_EQ(Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA WHERE ID = 1")), QStringList{c.name});
        }
    }
    admin.RemoveLink(2, id);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_CONFIGDATA WHERE ID = 2")), 0);
}

// The three cards differ in outcome: IVANOV has no account and gets one, PETROV already has one
// and must not be doubled, and the login of 25 letters does not fit the column of 20 and is
// reported.
TEST_P(CfgAdminTest, APlacedUsersFileBringsItsMissingUsers)
{
    AddFileCard(2, QStringLiteral("IVANOV"), kUserOrdinary, QStringLiteral("Иванов И.И."));
    AddFileCard(3, QStringLiteral("PETROV"), kUserOrdinary);
    AddFileCard(4, QString(25, u'A'), kUserOrdinary);  // longer than the login column
    LimitWidth(QStringLiteral("CFG_USERACCS"), QStringLiteral("LOGIN"), 20, false);
    AddAccount(QStringLiteral("PETROV"), QStringLiteral("x"));
    TConfigAdmin admin;
    const qint32 id = admin.InsertMetadata(QStringLiteral("Пользователи"));
    // The users file is stored as ordinary metadata first. BringUsers then finds it by the
    // configuration's name and the link's name, so it has to be placed and renamed to USERS.DAT
    // before the call.
    admin.ImportMetadata(id, usersFile);
    admin.PlaceMetadata(1, id);
    admin.RenameLink(1, id, QStringLiteral("USERS.DAT"));
    const QString errors = admin.BringUsers(QStringLiteral("MAIN"), QStringLiteral("USERS.DAT"));
    // A user that cannot be added is reported in the returned text instead of an exception, and
    // does not keep IVANOV from being added.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("При обработке пользователя '") + QString(25, u'A') + u'\''))
        << errors.toStdString();
    EXPECT_EQ(errors.count(QStringLiteral("При обработке пользователя")), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT LOGIN FROM CFG_USERACCS ORDER BY LOGIN")),
              (QStringList{QStringLiteral("IVANOV"), QStringLiteral("PETROV")}));
}

// An assignment is identified by computer, module and user together, which the table also keeps
// unique. The test follows one identity as it is created, moved to another computer, stored again
// and deleted.
TEST_P(CfgAdminTest, AnAssignmentIsOneWriteWithItsRealIdAndTheNextStartPicksIt)
{
    TConfigAdmin admin;
    // The computer is given in lower case and found as 'PC1', so names are stored in upper case.
    const qint32 first = admin.SaveAssignment(-1, QStringLiteral("pc1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_APPLICATION WHERE COMPUTER = 'PC1'")), QStringList{QString::number(first)});
    // The computer renamed: the old row goes, the new one is written, in one transaction.
    const qint32 renamed = admin.SaveAssignment(first, QStringLiteral("PC2"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 2);
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM CFG_APPLICATION")), QStringList{QString::number(renamed)});
    // Stored again over an identity that has its row: the row's own ID, never -1.
    const qint32 same = admin.SaveAssignment(-1, QStringLiteral("PC2"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 1);
    EXPECT_EQ(same, renamed);
    EXPECT_EQ(Column(QStringLiteral("SELECT CFG_ID FROM CFG_APPLICATION")), QStringList{"1"});
    // The start looks the row up with "pc2" in lower case and must get 1, the configuration stored
    // last, not the earlier 2.
    EXPECT_EQ(TAppConfiguration(QStringLiteral("pc2"), QStringLiteral("osn"), QStringLiteral("IVANOV")).FindConfiguration({}, {}), 1);

    admin.DeleteAssignment(same);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION")), 0);

    // A replacement whose write fails keeps the row it replaces: the new row's identifier is
    // taken by another row, so the insert after the deletion is refused.
    const qint32 a = admin.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 1);
    const qint32 b = admin.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("PETROV"), 1);
    // The next identifier is lastId + 1, which is now b, the key of PETROV's row. The new row for
    // PC3 therefore breaks the primary key after row a has already been deleted.
    services.lastId = b - 1;
    EXPECT_THROW(admin.SaveAssignment(a, QStringLiteral("PC3"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 2), Exception);
    // Row a is back under its old computer and the count is still 2, so the deletion and the
    // failed insert were undone together.
    EXPECT_EQ(Column(QStringLiteral("SELECT COMPUTER FROM CFG_APPLICATION WHERE ID = %1").arg(a)), QStringList{"PC1"});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION")), 2);
}

// The rows and the DAT file are prepared while the user is still an administrator. After the
// switch to an ordinary user the commands must fail with one and the same message and leave both
// the tables and the disk as they were.
TEST_P(CfgAdminTest, OnlyAnAdministratorWritesAndNothingIsWrittenOtherwise)
{
    TConfigAdmin admin;
    const qint32 meta = admin.InsertMetadata(QStringLiteral("Меню"));
    const qint32 row = admin.SaveAssignment(-1, QStringLiteral("PC1"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 1);
    const QString dat = MakeDat(QStringLiteral("menu.dat"), QStringLiteral("пункт"));
    // Row counts show insertions and deletions; the configuration names are added because a rename
    // would not change a count. CFG_SYSLOG is included, so a refused command may not leave an
    // audit row either.
    const auto snapshot = [&] {
        QStringList all;
        for (const char* table : {"CFG_CONFIGURATION", "CFG_CONFIGDATA", "CFG_METADATA", "CFG_APPLICATION", "CFG_PART", "CFG_SYSLOG"})
            all << Column(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        all << Column(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION ORDER BY ID"));
        return all;
    };
    const QStringList before = snapshot();
    adm.CurrentUser.Kind = kUserOrdinary;
    const QString refused = QStringLiteral("Команда доступна только администратору");
    // The first member is a label, printed when a command fails its check, since the loop runs
    // them all through the same line.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"create", [&] { admin.CreateConfiguration(QStringLiteral("X")); }},
        {"rename", [&] { admin.RenameConfiguration(1, QStringLiteral("X")); }},
        {"delete", [&] { admin.DeleteConfiguration(1); }},
        {"insert metadata", [&] { admin.InsertMetadata(QStringLiteral("X")); }},
        {"describe metadata", [&] { admin.UpdateMetadataDescription(meta, QStringLiteral("X")); }},
        {"delete metadata", [&] { admin.DeleteMetadata(meta); }},
        {"import", [&] { admin.ImportMetadata(meta, dat); }},
        {"export", [&] { admin.ExportMetadata(meta, dir.File(QStringLiteral("out.dat"))); }},
        {"place", [&] { admin.PlaceMetadata(1, meta); }},
        {"assign", [&] { admin.SaveAssignment(row, QStringLiteral("PC9"), QStringLiteral("osn"), QStringLiteral("IVANOV"), 2); }},
        {"unassign", [&] { admin.DeleteAssignment(row); }},
        {"users", [&] { admin.BringUsers(QStringLiteral("MAIN"), QStringLiteral("USERS.DAT")); }},
    };
    for (const auto& [what, command] : commands) EXPECT_EQ(MessageOf(command), refused) << what;
    EXPECT_EQ(snapshot(), before);
    // The right has to be checked before the export creates its target file.
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("out.dat"))));
}

INSTANTIATE_TEST_SUITE_P(Drivers, CfgAdminTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), AdminDriverName);
