// The list of DAT files of the stored forms: read from the menu file and the configuration
// list, written back in either mode, refused names and rights, and the editing launcher.

#include "form_store_fixture.h"

#include "screenforms/form_storage_messages.h"

namespace {

// Puts each file name in list order and appends "*" where Source is false, so a single comparison
// checks the names, their order and whose file each one is.
QStringList Names(const TStorageList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list[i]->FileName + (list[i]->Source ? "" : "*");
    return out;
}

// Loads the screen forms' settings first, because TWMan::Settings() is shared with the printed
// forms' manager and would otherwise still describe whichever list was loaded last.
int ReadScreen(TStorageList& list)
{
    GetFWMan().LoadSettings();
    return ReadDatFileList(QStringLiteral("FORMS.DAT"), list, TWMan::Settings());
}

using FormDatList = FormStoreTest;

TEST_P(FormDatList, TheListAndItsDefaultFromBothSources)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, int>> menu;  // the administrator's files, mark (-1 none)
        bool config;                                // whether the configuration list is written
        QString list;
        // Position in the text as written, counted before empty and repeated pieces are dropped.
        // In "FORMS.DAT; A.DAT ;;a.dat;forms.dat;B.DAT" index 5 is B.DAT, which ends up at
        // position 2 of the list.
        int index;
        // Decides when the index lies outside the text, and is matched without regard to case:
        // index 7 with "a.dat" finds A.DAT at position 1.
        QString defaultName;
        QStringList files;  // "*" marks the administrator's files
        int expected;
    };
    // The default is sought in a fixed order: a valid index, then the name, then the
    // administrator's mark, then the built-in file at 0. The built-in file leads the list, the
    // administrator's files follow, and the configuration's own files come last.
    const std::vector<Case> cases = {
        {"nothing anywhere", {}, false, {}, 0, {}, {"FORMS.DAT"}, 0},
        {"the built-in file named first is not added twice", {}, true, "FORMS.DAT;A.DAT", 1, {}, {"FORMS.DAT", "A.DAT"}, 1},
        {"pieces trimmed, empty and repeated ones dropped", {}, true, "FORMS.DAT; A.DAT ;;a.dat;forms.dat;B.DAT", 5, {},
         {"FORMS.DAT", "A.DAT", "B.DAT"}, 2},
        {"an index outside the list: the name decides", {}, true, "FORMS.DAT;A.DAT;B.DAT", 7, "a.dat",
         {"FORMS.DAT", "A.DAT", "B.DAT"}, 1},
        {"outside and no name: the administrator's mark", {{"M1.DAT", 0}, {"M2.DAT", 1}}, true, "FORMS.DAT;C.DAT", -1, {},
         {"FORMS.DAT", "M1.DAT*", "M2.DAT*", "C.DAT"}, 2},
        {"two marks: the later one in store order", {{"M1.DAT", 1}, {"M2.DAT", 1}}, true, "FORMS.DAT", -1, {},
         {"FORMS.DAT", "M1.DAT*", "M2.DAT*"}, 2},
        {"an administrator's file named in the text stays his", {{"M1.DAT", 0}}, true, "FORMS.DAT;m1.dat;C.DAT", 1, {},
         {"FORMS.DAT", "M1.DAT*", "C.DAT"}, 1},
        {"an administrator's file without COMMON", {{"M1.DAT", -1}}, false, {}, 0, {}, {"FORMS.DAT", "M1.DAT*"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs for each case, even with no files, so that the previous case's menu files and marks
        // are replaced.
        SetMenuList(QStringLiteral("FORMS.DAT"), c.menu);
        if (c.config) SetConfigList(c.list, c.index, c.defaultName);
        TStorageList list;
        const int index = ReadScreen(list);
        EXPECT_EQ(Names(list), c.files);
        EXPECT_EQ(index, c.expected);
        // Puts back a bare list for the cases that write none. Without this the last case would
        // still find C.DAT from the case before it.
        if (c.config) SetConfigList(QStringLiteral("FORMS.DAT"), 0, {});
    }
    // With the default index out of range and nothing marked, the built-in file.
    SetMenuList(QStringLiteral("FORMS.DAT"), {{"M1.DAT", 0}});
    SetConfigList(QStringLiteral("FORMS.DAT;C.DAT"), 9, {});
    TStorageList list;
    EXPECT_EQ(ReadScreen(list), 0);
    // The two marks of the case above belong to FORMS.DAT only: the printed forms' list is apart.
    GetPWMan().LoadSettings();
    // The same list object still holds the screen forms' files here. The read has to empty it
    // first, or the next check would find more than TMPLS.DAT.
    EXPECT_EQ(ReadDatFileList(QStringLiteral("TMPLS.DAT"), list, TWMan::Settings()), 0);
    EXPECT_EQ(Names(list), QStringList{"TMPLS.DAT"});
    // Empty, repeated and out-of-range entries are corrected silently; no box may have appeared in
    // the whole run.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(FormDatList, NamesThatAreNoPlainDatFileNamesAreDroppedAndNamed)
{
    // A path, a drive, another extension, a name starting with dots and a leading tilde are
    // refused. The next loop shows that a tilde further in, Cyrillic letters and an extension in
    // any case are accepted.
    const QString bad[] = {"..\\EVIL.DAT", "SUB/X.DAT", "C:X.DAT", "NOTES.TXT", "..DAT", "~DB.DAT"};
    for (const QString& name : bad) EXPECT_FALSE(IsValidDatFileName(name)) << name.toStdString();
    for (const char* name : {"EXTRA.DAT", "extra.dat", "Формы.Dat", "FORMS~1.DAT"}) EXPECT_TRUE(IsValidDatFileName(name)) << name;

    SetMenuList(QStringLiteral("FORMS.DAT"), {{"../UP.DAT", 1}, {"M1.DAT", 0}});
    SetConfigList(QStringLiteral("FORMS.DAT;SUB\\X.DAT;A.DAT"), 0, {});
    // One bad name comes from each source, yet a single message is expected, naming the menu
    // file's entry before the configuration's.
    prompts.Answer(mrOk, QStringLiteral("Недопустимое имя DAT-файла: ../UP.DAT, SUB\\X.DAT"));
    TStorageList list;
    EXPECT_EQ(ReadScreen(list), 0);
    EXPECT_EQ(Names(list), (QStringList{"FORMS.DAT", "M1.DAT*", "A.DAT"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(FormDatList, AMissingMenuFileWarnsOnceAndTheOtherFilesStillCount)
{
    ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("ADMIN.DAT"))));
    SetConfigList(QStringLiteral("FORMS.DAT;EXTRA.DAT"), 1, {});
    // One answer is queued for two reads: the first must use it, and the second must find the file
    // missing without showing anything.
    prompts.Answer(mrOk, QString::fromUtf16(DatListText::NoMenuFile));
    for (int run = 0; run < 2; ++run) {
        TStorageList list;
        EXPECT_EQ(ReadScreen(list), 1);
        EXPECT_EQ(Names(list), (QStringList{"FORMS.DAT", "EXTRA.DAT"}));
    }
    EXPECT_EQ(prompts.shown().size(), 1u);
    // Reading never makes the menu file.
    EXPECT_FALSE(Exists(QStringLiteral("ADMIN.DAT")));
    // No menu file registered at all reads the same way.
    SetMenuFileNameProvider({});
    TStorageList list;
    EXPECT_EQ(ReadScreen(list), 1);
}

TEST_P(FormDatList, WritingTheConfigurationListKeepsTheAdministratorsFilesOut)
{
    SetMenuList(QStringLiteral("FORMS.DAT"), {{"M1.DAT", 0}, {"M2.DAT", 0}});
    SetConfigList(QStringLiteral("FORMS.DAT;M2.DAT;C.DAT"), 0, {});
    TStorageList list;
    ReadScreen(list);
    // M2.DAT is named by both sources but is listed once, at its menu position and as the
    // administrator's.
    ASSERT_EQ(Names(list), (QStringList{"FORMS.DAT", "M1.DAT*", "M2.DAT*", "C.DAT"}));
    list.Add(QStringLiteral("D.DAT"), true);
    // The default is M1, which the text does not name: index -1, its name kept.
    ASSERT_TRUE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, TWMan::Settings(), 1));
    GetFWMan().LoadSettings();
    cfg->ReadDescripts(TWMan::Settings(), 3);
    // M2.DAT stays in the text because it was already there. M1.DAT came from the menu file alone
    // and is left out, while the new D.DAT goes to the end.
    EXPECT_EQ(TWMan::Settings()[0].ValueText, "FORMS.DAT;M2.DAT;C.DAT;D.DAT");
    EXPECT_EQ(TWMan::Settings()[1].Value.AsInteger(), -1);
    EXPECT_EQ(TWMan::Settings()[2].ValueText, "M1.DAT");
    TStorageList again;
    // Index -1 sends the reader to the stored name, and M1.DAT is found again at position 1.
    EXPECT_EQ(ReadScreen(again), 1);
    EXPECT_EQ(Names(again), (QStringList{"FORMS.DAT", "M1.DAT*", "M2.DAT*", "C.DAT", "D.DAT"}));
    // A default the text names gets its position there.
    ASSERT_TRUE(WriteDatFileList(QStringLiteral("FORMS.DAT"), again, TWMan::Settings(), 4));
    cfg->ReadDescripts(TWMan::Settings(), 3);
    // D.DAT is at 4 in the list but at 3 in the text, since M1.DAT takes no place there: FORMS.DAT
    // 0, M2.DAT 1, C.DAT 2, D.DAT 3.
    EXPECT_EQ(TWMan::Settings()[1].Value.AsInteger(), 3);
    EXPECT_EQ(TWMan::Settings()[2].ValueText, "D.DAT");
}

TEST_P(FormDatList, WritingTheMenuListRecordsOnlyTheAdministratorsFiles)
{
    TStorageList list;
    list.Add(QStringLiteral("FORMS.DAT"), true);
    list.Add(QStringLiteral("M1.DAT"), false);
    list.Add(QStringLiteral("C.DAT"), true);
    list.Add(QStringLiteral("M2.DAT"), false);
    // Null settings choose the menu file instead of the configuration. Index 3 is M2.DAT, which
    // reads back at 2 because C.DAT, a configuration file, is not recorded.
    ASSERT_TRUE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, nullptr, 3));
    TStorageList read;
    EXPECT_EQ(ReadDatFileList(QStringLiteral("FORMS.DAT"), read, nullptr), 2);
    EXPECT_EQ(Names(read), (QStringList{"FORMS.DAT", "M1.DAT*", "M2.DAT*"}));
    // Written again without M1: the kind's part is replaced, not merged.
    read.Delete(1);
    // Default 0 must also clear the mark M2.DAT got from the first write, otherwise the read below
    // would answer 1.
    ASSERT_TRUE(WriteDatFileList(QStringLiteral("FORMS.DAT"), read, nullptr, 0));
    EXPECT_EQ(ReadDatFileList(QStringLiteral("FORMS.DAT"), read, nullptr), 0);
    EXPECT_EQ(Names(read), (QStringList{"FORMS.DAT", "M2.DAT*"}));
}

TEST_P(FormDatList, WritesAreRefusedWithoutTheRightOrWithABadName)
{
    SetConfigList(QStringLiteral("FORMS.DAT;A.DAT"), 1, {});
    TStorageList list;
    ReadScreen(list);
    list.Add(QStringLiteral("..\\..\\etc\\X.DAT"), true);
    prompts.Answer(mrOk, QStringLiteral("Недопустимое имя DAT-файла: ..\\..\\etc\\X.DAT"));
    // One bad name refuses the whole write, including the valid names beside it.
    EXPECT_FALSE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, TWMan::Settings(), 0));
    list.Delete(2);
    list.Add(QStringLiteral("B.DAT"), false);
    // Without the administrator's right both modes refuse, each with its own message.
    user.admin = false;
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    EXPECT_FALSE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, TWMan::Settings(), 0));
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    EXPECT_FALSE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, nullptr, 0));
    EXPECT_TRUE(prompts.AllAnswered());
    user.admin = true;
    TStorageList read;
    // The stored list and its default are as they were at the start, so none of the refused writes
    // left a part behind.
    EXPECT_EQ(ReadScreen(read), 1);
    EXPECT_EQ(Names(read), (QStringList{"FORMS.DAT", "A.DAT"}));
    // The menu file that does not open is told, not written.
    ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("ADMIN.DAT"))));
    prompts.Answer(mrOk, QString::fromUtf16(DatListText::NoMenuFileToWrite));
    EXPECT_FALSE(WriteDatFileList(QStringLiteral("FORMS.DAT"), list, nullptr, 0));
    EXPECT_FALSE(Exists(QStringLiteral("ADMIN.DAT")));
}

TEST_P(FormDatList, EditingOpensTheDialogForAdministratorsOnly)
{
    std::vector<TDatFilesDialogArgs> seen;
    bool writeResult = false;
    // Stands in for the dialog: it keeps a copy of the arguments, adds a configuration file and
    // writes with that file as the default. Its result becomes the launcher's answer.
    SetDatFilesDialog([&](TDatFilesDialogArgs& args) {
        seen.push_back(args);
        args.List->Add(QStringLiteral("NEW.DAT"), true);
        writeResult = args.Write(1);
        return writeResult;
    });
    EXPECT_TRUE(GetFWMan().EditDatFiles(QStringLiteral("экранных форм"), 27));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Caption, "Файлы с описаниями экранных форм");
    EXPECT_TRUE(seen[0].EditMode);
    EXPECT_EQ(seen[0].HelpContext, 27);
    EXPECT_EQ(seen[0].BuiltIn, "FORMS.DAT");
    // The manager gives the new default without the test loading the settings again.
    EXPECT_EQ(GetFWMan().DefaultDatFile(), "NEW.DAT");
    // Menu-file mode for the administrator's command.
    EXPECT_TRUE(EditDatFileList(QStringLiteral("TMPLS.DAT"), QStringLiteral("печатных форм"), nullptr, 2));
    EXPECT_FALSE(seen[1].EditMode);
    TStorageList list;
    ReadDatFileList(QStringLiteral("TMPLS.DAT"), list, nullptr);
    EXPECT_EQ(Names(list), QStringList{"TMPLS.DAT"});  // NEW.DAT came as a configuration file
    // An ordinary user never sees the dialog.
    user.admin = false;
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    EXPECT_FALSE(GetFWMan().EditDatFiles(QStringLiteral("экранных форм"), 27));
    // Still the two earlier calls: the right is checked before the dialog is opened.
    EXPECT_EQ(seen.size(), 2u);
    // The dialog function refers to locals of this test, so it must be removed before they go out
    // of scope.
    SetDatFilesDialog({});
}

INSTANTIATE_TEST_SUITE_P(Drivers, FormDatList, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
