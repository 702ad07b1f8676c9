// The dialog of the DAT-file lists driven on the offscreen platform: its buttons in both
// modes, adding, deleting, the default row, OK only after a change, a write that fails, the
// administrator's list edited through the launcher; and the wizards' font text.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "configdb/config_db_services.h"
#include "screenforms/dat_file_list.h"
#include "screenforms/forms/dat_files_form.h"
#include "screenforms/forms/rep_sel_form.h"
#include "screenforms/forms/wiz_font_text.h"
#include "support/error_text.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Registers itself as the configuration database services while it lives and restores the previous
// ones afterwards. The answer comes from the public field, which starts as true.
class Administrator final : public ConfigDBServices {
public:
    Administrator() { previous_ = SetConfigDBServices(this); }
    ~Administrator() override { SetConfigDBServices(previous_); }
    bool IsAdministrator() override { return admin; }
    bool admin = true;

private:
    ConfigDBServices* previous_ = nullptr;
};

// One string per row, with the second column joined by "|" only when it is filled: the default row
// reads "C1.DAT|По умолчанию" and the others are bare file names.
QStringList Rows(const QTreeWidget* view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = view->topLevelItem(i);
        out << row->text(0) + (row->text(1).isEmpty() ? QString() : u'|' + row->text(1));
    }
    return out;
}

// A star marks the entries whose Source is false, so M1.DAT added with false reads "M1.DAT*".
QStringList Names(const TStorageList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list[i]->FileName + (list[i]->Source ? "" : "*");
    return out;
}

// Sends a real click, so the buttons follow the selection as they do for a user. Row rectangles
// are in viewport coordinates, which is why the click goes to the viewport; the row must exist and
// the view be shown.
void ClickRow(QTreeWidget* view, int row)
{
    const QRect r = view->visualItemRect(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

void Save(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Walks one dialog through selecting, adding, deleting, moving the default and saving. Row numbers
// shift as files come and go, so the steps have to stay in this order.
TEST(TFDatFilesForm, ConfigurationModeEditsOnlyTheConfigurationFiles)
{
    ScriptedPrompts prompts;
    TStorageList list;
    list.Add(QStringLiteral("FORMS.DAT"), true);
    list.Add(QStringLiteral("M1.DAT"), false);
    list.Add(QStringLiteral("C1.DAT"), true);
    TFDatFiles form;
    // Row 2 is the default, which puts the mark on C1.DAT. The 27 makes the Help button visible;
    // the next test passes 0 and expects it hidden.
    form.Fill(&list, 2, 27, QStringLiteral("FORMS.DAT"));
    form.setWindowTitle(QStringLiteral("Файлы с описаниями экранных форм"));
    form.SetEditMode(true);
    std::vector<int> writes;
    // Captured by reference, so the test can turn the failing write into a good one while the
    // dialog stays open. The handler also notes each default row it was given.
    bool writeOk = false;
    form.OnWrite = [&](int defaultRow) {
        writes.push_back(defaultRow);
        return writeOk;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Save(&form, "tfdatfiles_config");
    EXPECT_EQ(Rows(form.lvDats), (QStringList{"FORMS.DAT", "M1.DAT", "C1.DAT|По умолчанию"}));
    EXPECT_FALSE(form.gbOk->isEnabled());
    EXPECT_TRUE(form.HelpBtn->isVisible());
    EXPECT_EQ(form.gbDel->text(), "Удалить");
    EXPECT_EQ(form.CancelBtn->text(), "Отмена");

    struct Expect {
        int row;
        bool del, setDefault;
    };
    // Row 0 is the built-in file and row 1 has Source false: neither may be deleted, but both may
    // become the default. Row 2 may be deleted and is the default already, so that button is off.
    for (const Expect e : {Expect{0, false, true}, Expect{1, false, true}, Expect{2, true, false}}) {
        ClickRow(form.lvDats, e.row);
        EXPECT_EQ(form.gbDel->isEnabled(), e.del) << e.row;
        EXPECT_EQ(form.gbSetAsDefault->isEnabled(), e.setDefault) << e.row;
    }
    // Delete on a row that may not go does nothing.
    ClickRow(form.lvDats, 1);
    QTest::keyClick(form.lvDats, Qt::Key_Delete);
    EXPECT_EQ(form.lvDats->topLevelItemCount(), 3);
    EXPECT_FALSE(form.gbOk->isEnabled());

    // Insert asks for a name: trimmed, refused when it is no plain DAT file name.
    prompts.AnswerText(QStringLiteral("../ETC.DAT"), true, QStringLiteral("Введите имя dat-файла:"));
    prompts.Answer(mrOk, QStringLiteral("Недопустимое имя DAT-файла: ../ETC.DAT"));
    QTest::keyClick(form.lvDats, Qt::Key_Insert);
    // A cancelled question adds nothing, even though a good name was typed.
    prompts.AnswerText(QStringLiteral("IGNORED.DAT"), false);
    QTest::mouseClick(form.gbAdd, Qt::LeftButton);
    EXPECT_EQ(form.lvDats->topLevelItemCount(), 3);
    EXPECT_FALSE(form.gbOk->isEnabled());
    prompts.AnswerText(QStringLiteral("  NEW.DAT "));
    QTest::keyClick(form.lvDats, Qt::Key_Insert);
    EXPECT_TRUE(form.gbOk->isEnabled());
    EXPECT_TRUE(form.gbOk->isDefault());
    EXPECT_TRUE(form.lvDats->hasFocus());
    // The four prompts are the name refused, its message, the name cancelled and the name taken.
    ASSERT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(prompts.shown()[0].caption, "Добавить элемент");

    // Deleting the default row moves the default to the built-in file.
    ClickRow(form.lvDats, 2);
    QTest::keyClick(form.lvDats, Qt::Key_Delete);
    // C1.DAT stood in row 2, so NEW.DAT moves up from row 3 to row 2, the row clicked next.
    EXPECT_EQ(Rows(form.lvDats), (QStringList{"FORMS.DAT|По умолчанию", "M1.DAT", "NEW.DAT"}));
    ClickRow(form.lvDats, 2);
    QTest::mouseClick(form.gbSetAsDefault, Qt::LeftButton);
    EXPECT_EQ(Rows(form.lvDats), (QStringList{"FORMS.DAT", "M1.DAT", "NEW.DAT|По умолчанию"}));
    Save(&form, "tfdatfiles_config_changed");

    // A write that fails keeps the dialog open; the next OK writes again.
    QTest::mouseClick(form.gbOk, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    writeOk = true;
    QTest::mouseClick(form.gbOk, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // OK called the handler twice, each time with row 2, where NEW.DAT is now the default.
    EXPECT_EQ(writes, (std::vector<int>{2, 2}));
    // The caller's list now matches the rows: C1.DAT is gone, M1.DAT keeps its mark, and the added
    // file has Source true as this mode edits the configuration's own files.
    EXPECT_EQ(Names(list), (QStringList{"FORMS.DAT", "M1.DAT*", "NEW.DAT"}));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Starts with no files, no default (-1) and help context 0, so there is nothing for the row
// buttons to act on.
TEST(TFDatFilesForm, WithoutHelpContextOrChangeAndAfterAddingToAnEmptyList)
{
    ScriptedPrompts prompts;
    TStorageList list;
    TFDatFiles form;
    form.Fill(&list, -1, 0, QStringLiteral("FORMS.DAT"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.HelpBtn->isVisible());
    EXPECT_FALSE(form.gbDel->isEnabled());
    EXPECT_FALSE(form.gbSetAsDefault->isEnabled());
    // OK is not taken before a change, not even by Enter.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    prompts.AnswerText(QStringLiteral("ONLY.DAT"));
    QTest::mouseClick(form.gbAdd, Qt::LeftButton);
    // The first file added to an empty list becomes the default without being asked for.
    EXPECT_EQ(Rows(form.lvDats), QStringList{"ONLY.DAT|По умолчанию"});
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The dialog works on rows of its own; cancelled, it leaves the caller's list as it was.
    EXPECT_EQ(list.Count(), 0);
}

// Goes through the real launcher and a real ADMIN.DAT, and reads the list back from the file. The
// start directory, the menu file provider and the installed dialog are global, so they are set
// back at the end.
TEST(TFDatFilesForm, TheAdministratorsListThroughTheLauncher)
{
    TempFolder dir;
    const QString previousStart = StartDirectory();
    SetStartDirectory(dir.Path());
    {
        // The block closes the store before the launcher opens it.
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("ADMIN.DAT"))));
        store.SetSign(1, QStringLiteral("ME"));
        const int datFiles = store.OpenPart(-1, QStringLiteral("DATFILES"), true);
        const int kind = store.OpenPart(datFiles, QStringLiteral("TMPLS.DAT"), true);
        for (const char* name : {"M1.DAT", "M2.DAT"}) {
            const int part = store.OpenPart(kind, QString::fromUtf8(name), true);
            const int common = store.OpenCollection(part, QStringLiteral("COMMON"), true);
            // The default is stored as a 1 in the file's COMMON collection. name[1] is the digit,
            // so M2.DAT gets 1 and M1.DAT gets 0.
            store.WriteInteger(common, 1, name[1] == '2' ? 1 : 0);
            store.CloseCollection(common);
            store.ClosePart(part);
        }
        store.Close();
    }
    SetMenuFileNameProvider([] { return QStringLiteral("ADMIN.DAT"); });
    ResetMenuFileWarning();
    Administrator admin;
    ScriptedPrompts prompts;
    // EditDatFileList opens its dialog through a hook set here; SetDatFilesDialog({}) at the end
    // clears it.
    InstallScreenFormsDialogs();

    QString caption;
    bool helpVisible = false;
    // No event loop runs between here and the launcher, so this fires inside the dialog's own
    // loop, when the dialog is already the active modal window.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFDatFiles*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        helpVisible = form->HelpBtn->isVisible();
        Save(form, "tfdatfiles_menu");
        // In menu-file mode the administrator's files may go.
        ClickRow(form->lvDats, 2);
        EXPECT_TRUE(form->gbDel->isEnabled());
        QTest::mouseClick(form->gbDel, Qt::LeftButton);
        prompts.AnswerText(QStringLiteral("m3.dat"));
        QTest::mouseClick(form->gbAdd, Qt::LeftButton);
        QTest::mouseClick(form->gbOk, Qt::LeftButton);
    });
    EXPECT_TRUE(EditDatFileList(QStringLiteral("TMPLS.DAT"), QStringLiteral("печатных форм"), nullptr, 2));
    EXPECT_EQ(caption, "Файлы с описаниями печатных форм");
    EXPECT_TRUE(helpVisible);
    TStorageList list;
    // The deleted default went to the built-in file, which is never recorded: nothing marked.
    EXPECT_EQ(ReadDatFileList(QStringLiteral("TMPLS.DAT"), list, nullptr), 0);
    // TMPLS.DAT heads the list without having been stored in the file. The added name keeps the
    // small letters it was typed in.
    EXPECT_EQ(Names(list), (QStringList{"TMPLS.DAT", "M1.DAT*", "m3.dat*"}));

    // Cancel writes nothing.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFDatFiles*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ClickRow(form->lvDats, 1);
        QTest::mouseClick(form->gbDel, Qt::LeftButton);
        QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(EditDatFileList(QStringLiteral("TMPLS.DAT"), QStringLiteral("печатных форм"), nullptr, 2));
    // The same list object is read into again and still holds three entries, so reading replaces
    // the old contents and does not add to them.
    EXPECT_EQ(ReadDatFileList(QStringLiteral("TMPLS.DAT"), list, nullptr), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(prompts.AllAnswered());

    SetMenuFileNameProvider({});
    SetDatFilesDialog({});
    SetStartDirectory(previousStart);
}

TEST(WizFontText, WrittenAndReadBack)
{
    TWizFont font;
    font.Font.setFamily(QStringLiteral("Arial"));
    font.Font.setPointSize(10);
    font.Font.setBold(true);
    font.CharSet = 204;
    // In order: colour 0, size 10, bold 1, three zeros for italic, underline and strike-out,
    // character set 204, four empty fields and the name.
    EXPECT_EQ(FontToText(font), "0;10;1;0;0;0;204;;;;;Arial");

    TWizFont styled;
    styled.Font.setFamily(QStringLiteral("Times New Roman"));
    styled.Font.setPointSize(14);
    styled.Font.setItalic(true);
    styled.Font.setUnderline(true);
    styled.Font.setStrikeOut(true);
    styled.Color = -2147483640;  // a system colour
    styled.CharSet = 0;
    // Starts from defaults, so the styles, size and family found below must have come out of the
    // text.
    TWizFont read;
    FontFromText(FontToText(styled), read);
    EXPECT_EQ(read.Color, styled.Color);
    EXPECT_EQ(read.Font.pointSize(), 14);
    EXPECT_FALSE(read.Font.bold());
    EXPECT_TRUE(read.Font.italic() && read.Font.underline() && read.Font.strikeOut());
    EXPECT_EQ(read.CharSet, 0);
    EXPECT_EQ(read.Font.family(), "Times New Roman");
}

TEST(WizFontText, ShortBlankLongAndDamagedTexts)
{
    TWizFont font;
    font.Font.setFamily(QStringLiteral("Arial"));
    font.Font.setPointSize(9);
    font.Color = 255;
    FontFromText(QStringLiteral("   "), font);
    // A blank text changes nothing: colour 255 and size 9 are still there, and the 1 is the
    // character set a new TWizFont starts with.
    EXPECT_EQ(FontToText(font), "255;9;0;0;0;0;1;;;;;Arial");
    // The name keeps 31 characters.
    FontFromText(QStringLiteral("0;8;0;0;0;0;204;;;;;") + QString(40, u'Ш'), font);
    EXPECT_EQ(font.Font.family(), QString(31, u'Ш'));
    // A field that is no number raises; the fields before it stay applied.
    TWizFont damaged;
    damaged.Font.setPointSize(9);
    // Fields are applied one by one from the left: the colour and size 12 go in, "x" in the place
    // of bold raises, and the 1 after it is not reached.
    EXPECT_FALSE(ErrorOf([&] { FontFromText(QStringLiteral("16711680;12;x;1"), damaged); }).isEmpty());
    EXPECT_EQ(damaged.Color, 16711680);
    EXPECT_EQ(damaged.Font.pointSize(), 12);
    EXPECT_FALSE(damaged.Font.bold());
    // Fewer fields: every field after the last ";" reads the rest, here "1".
    TWizFont shorter;
    FontFromText(QStringLiteral("5;11;1"), shorter);
    EXPECT_EQ(shorter.Color, 5);
    EXPECT_EQ(shorter.Font.pointSize(), 11);
    EXPECT_TRUE(shorter.Font.bold() && shorter.Font.italic() && shorter.Font.strikeOut());
    EXPECT_EQ(shorter.CharSet, 1);
    EXPECT_EQ(shorter.Font.family(), "1");
}

// Checks the constructor alone, without showing the form: there is no table yet and the texts are
// empty.
TEST(RepSelForm, ABaseFormWithNothingChosenYet)
{
    TRepSelForm form;
    EXPECT_EQ(form.windowTitle(), "RepSelForm");
    EXPECT_EQ(form.Table, nullptr);
    EXPECT_TRUE(form.Alias.isEmpty() && form.NoReportText.isEmpty() && form.ReportNames.isEmpty());
}

}  // namespace
