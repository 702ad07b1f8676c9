// The store-path dialogs and the database pickers driven offscreen by keyboard: their texts,
// the paths table they write, the closing questions, and the choices they give back.

#include "configdb/forms/store_path_forms.h"
#include "configdb/store_paths_fixture.h"
#include "configdb/store_paths_messages.h"
#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "platform/db/session.h"
#include "platform/os/ini_file.h"
#include "support/test_databases.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// QApplication::focusWidget() has an answer when a window of the application is active, so the
// focus checks depend on this activation. The wait gives the platform time to deliver it before
// keys are sent.
void ShowActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Writes the picture into the current directory. The result of save() is ignored, so a picture
// that can't be written doesn't fail the test.
void Render(QWidget& w, const char* file) { w.grab().save(QDir::current().filePath(QLatin1String(file))); }

// Runs `step` on the modal dialog of type T once it is up.
template <class T>
void WhenModal(std::function<void(T&)> step)
{
    // A zero timer fires when an event loop next runs, which here is the loop of the modal dialog.
    // WhenModal must therefore be called before the call that opens the dialog, as that call
    // blocks until the dialog closes. The step is copied into the lambda and so outlives this
    // function.
    QTimer::singleShot(0, [step] {
        auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
        // The assertion leaves just the lambda, before a null form could be used. It fails when
        // the modal widget is not a T.
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        step(*form);
    });
}

class StorePathFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads `admin` when it is called, so a test can change the flag after SetUp
        // and before it builds its dialog.
        StorePathHooks().IsAdministrator = [this] { return admin; };
        StorePathHooks().Terminate = [this] { ++terminated; };
        // Stands in for the file dialog: it records its three arguments as "caption|start|filter"
        // and returns `chosen`, which is empty until a test sets it. The chooser it replaces is
        // kept for TearDown.
        previousChooser = SetStoreFileChooser([this](QWidget*, const QString& caption, const QString& start,
                                                     const QString& filter) {
            chooserCalls << caption + "|" + start + "|" + filter;
            return chosen;
        });
        // The two rows give their places in different forms: a folder ending in a backslash, and a
        // relative path that includes the file name.
        WritePathsTableRows(Table(), {{"1", "Таблицы", "TBLMAN.DAT", "D:\\CFG\\"},
                                      {"2", "Формы", "TFMAN.DAT", "cfg/TFMAN.DAT"}});
    }
    // The installed chooser captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetStoreFileChooser(previousChooser); }
    QString Table() const { return env.dir.File("FILES.INI"); }

    StorePathsEnv env;
    bool admin = true;
    int terminated = 0;
    QString chosen;
    QStringList chooserCalls;
    TStoreFileChooser previousChooser;
};

TEST_F(StorePathFormsTest, InputPathAsksForAnotherPlaceOfAStore)
{
    // The first argument appears in the window title, the second in the message as the file that
    // could not be opened.
    TfmInputPath form("TFMAN.DAT", "/cfg/TFMAN.DAT");
    ShowActive(form);
    Render(form, "input_path_form.png");
    EXPECT_EQ(form.windowTitle(), "Ошибка настройки (TFMAN.DAT)");
    EXPECT_TRUE(form.lbMessage->text().startsWith("Невозможно открыть файл\n/cfg/TFMAN.DAT\nВыберите новый путь"));
    EXPECT_TRUE(form.lbMessage->text().endsWith("программа будет завершена."));
    EXPECT_EQ(form.OkButton->text(), "OK");
    EXPECT_EQ(form.CancelButton->text(), "Отмена");
    EXPECT_EQ(QApplication::focusWidget(), form.edPath);

    chosen = "/other/TFMAN.DAT";
    // F7 in the field asks the chooser, and its answer replaces the whole text.
    QTest::keyClick(form.edPath, Qt::Key_F7);
    EXPECT_EQ(form.edPath->text(), "/other/TFMAN.DAT");
    // The comparison covers just the end of the recorded call, so the filter is fixed here while
    // caption and start folder are left open.
    EXPECT_TRUE(chooserCalls.value(0).endsWith("|dat файлы (*.dat);;Все файлы (*.*)"));
    QTest::keyClick(form.edPath, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Path(), "/other/TFMAN.DAT");
}

TEST_F(StorePathFormsTest, ReadingTheTableAsksThroughTheDialog)
{
    InstallStorePathForms();
    // This is the first row's place with its file name appended: "D:\CFG\" + "TBLMAN.DAT". The
    // text must match that joined path for the row to count as unreadable.
    env.receivers.failing << "D:\\CFG\\TBLMAN.DAT";
    WhenModal<TfmInputPath>([](TfmInputPath& form) {
        form.edPath->setText("/fixed/");
        QTest::keyClick(form.edPath, Qt::Key_Return);
    });
    // Blocks in the dialog until the queued step has typed a new place and pressed Enter. The
    // place is then kept as typed, with no file name added to it.
    ASSERT_TRUE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/fixed/");

    // The second read asks again. Escape makes it return false, and the place accepted by the
    // first read stays in force.
    WhenModal<TfmInputPath>([](TfmInputPath& form) { QTest::keyClick(form.edPath, Qt::Key_Escape); });
    EXPECT_FALSE(ReadDatPathsTable("FILES.INI"));
    EXPECT_EQ(FindDatPath("TBLMAN.DAT"), "/fixed/");
    // The dialog hook is global, so it is emptied here to keep later tests from opening a dialog.
    SetEditConfigPathsDialog({});
}

TEST_F(StorePathFormsTest, PathsDialogEditsTheTableByKeyboard)
{
    // The second argument says that the paths must be changed before work can go on, the third
    // that closing asks no restart question. ClosingQuestions goes through the combinations used
    // here.
    TfrmPath form(Table(), false, false);
    ShowActive(form);
    Render(form, "paths_form.png");
    EXPECT_EQ(form.windowTitle(), "Пути к файлам конфигурации (" + Table() + ")");
    EXPECT_EQ(form.grPaths->horizontalHeaderItem(2)->text(), "Местонахождение dat-файла");
    EXPECT_TRUE(form.btnConfigure->isEnabled());
    // Column 2 holds the place of the file. With it current from the start, F2 and F7 work without
    // moving the cursor first.
    EXPECT_EQ(form.grPaths->currentColumn(), 2);
    EXPECT_FALSE(form.Modified());

    // F2 edits the place of the first row, Enter posts it.
    QTest::keyClick(form.grPaths, Qt::Key_F2);
    // The cell editor has taken the focus from the grid. If it had not, the typing below would go
    // to the grid itself, hence the assertion.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.grPaths);
    // Selects the old text, so that the typing replaces "D:\CFG\" instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "/srv/cfg");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);  // the grid posts the edit once the editor's key is handled
    EXPECT_TRUE(form.Modified());

    // F7 on the second row takes the chosen file.
    QTest::keyClick(form.grPaths, Qt::Key_Down);
    chosen = "/srv/forms/TFMAN.DAT";
    QTest::keyClick(form.grPaths, Qt::Key_F7);
    // The chooser starts from the bare file name in lower case, without the row's "cfg/" folder.
    // This is its first call, since editing with F2 doesn't use it.
    EXPECT_EQ(chooserCalls.value(0), "Местонахождение dat-файла|tfman.dat|dat-файлы (*.dat)");

    // Insert adds a row that Ctrl+Delete takes away again.
    QTest::keyClick(form.grPaths, Qt::Key_Insert);
    EXPECT_EQ(form.grPaths->rowCount(), 3);
    // The inserted row is the current one, so it is the one deleted. The rows read back below are
    // the two original ones.
    QTest::keyClick(form.grPaths, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form.grPaths->rowCount(), 2);

    // The answer must be queued before the key is sent, because the question is asked while Escape
    // is being handled. No closes the dialog and leaves the program running.
    env.prompts.Answer(mrNo, "Завершить работу программы прямо сейчас?");
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(terminated, 0);
    // Reads the file again rather than the grid, which shows that closing wrote the edits.
    const auto rows = ReadPathsTableRows(Table());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MasterFile, "/srv/cfg");
    EXPECT_EQ(rows[1].MasterFile, "/srv/forms/TFMAN.DAT");
    EXPECT_EQ(rows[1].Id, "2");
    // In Qt's permission flags 0x6600 is read and write for owner (0x6000) and for the current
    // user (0x0600). The mask 0x7777 covers all the flags, so group and others must have no
    // access.
    EXPECT_EQ(QFile::permissions(Table()).toInt() & 0x7777, 0x6600);
}

TEST_F(StorePathFormsTest, ClosingQuestions)
{
    {  // Must change, nothing changed: Cancel keeps the dialog, OK ends the program.
        TfrmPath form(Table(), true, false);
        ShowActive(form);
        env.prompts.Answer(mrCancel, "Вы не изменили настройку путей к DAT-файлам.");
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        env.prompts.Answer(mrOk, "На этом сеанс работы программы будет завершен");
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        // The counter runs on through the blocks: 1 here, then 2 and 3. The last block leaves it
        // alone.
        EXPECT_EQ(terminated, 1);
    }
    {  // Must change and changed: the restart notice, then the end.
        TfrmPath form(Table(), true, false);
        ShowActive(form);
        // An inserted row counts as a change even though nothing was typed into it.
        form.InsertRow();
        env.prompts.Answer(mrOk, "Изменения вступят в силу после перезапуска программы.");
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(terminated, 2);
    }
    {  // Changed: Cancel keeps it open, Yes ends the program.
        TfrmPath form(Table(), false, false);
        ShowActive(form);
        form.DeleteRow();
        // The text is just the beginning of the question, enough for the scripted prompt to
        // recognise it.
        env.prompts.Answer(mrCancel, "Завершить работу");
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        env.prompts.Answer(mrYes, "Завершить работу");
        // The button goes through the same closing question as Escape.
        form.btnClose->click();
        EXPECT_EQ(terminated, 3);
    }
    {  // No restart question asked: changes are written and the dialog just closes.
        TfrmPath form(Table(), false, true);
        ShowActive(form);
        form.InsertRow();
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_TRUE(env.prompts.AllAnswered());
    // Two boxes from the first block, one from the second, two from the third and none from the
    // last make five.
    EXPECT_EQ(env.prompts.shown().size(), 5u);
    for (const auto& box : env.prompts.shown()) EXPECT_EQ(box.caption, ApplicationTitle());
}

TEST_F(StorePathFormsTest, PathsDialogIsReadOnlyForOthers)
{
    // Set before the dialog is built, as the buttons are expected to be disabled as soon as it is
    // shown.
    admin = false;
    TfrmPath form(Table(), false, false);
    ShowActive(form);
    EXPECT_FALSE(form.btnConfigure->isEnabled());
    EXPECT_FALSE(form.btnFind->isEnabled());
    // The keys go straight to the grid, so disabled buttons alone would not stop them. Editing,
    // inserting and choosing a file must each be refused there too.
    QTest::keyClick(form.grPaths, Qt::Key_F2);
    QTest::keyClick(form.grPaths, Qt::Key_Insert);
    QTest::keyClick(form.grPaths, Qt::Key_F7);
    EXPECT_FALSE(form.Modified());
    EXPECT_TRUE(chooserCalls.isEmpty());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadPathsTableRows(Table()).size(), 2u);
}

TEST_F(StorePathFormsTest, OtherPathsFileAndDatabaseConfigurations)
{
    QDir(env.dir.Path()).mkpath("other");
    const QString other = env.dir.File("other/PATHS.INI");
    WritePathsTableRows(other, {{"1", "", "TBLMAN.DAT", "x"}});
    int edits = 0;
    // Answers false on the first call and true on the second. The dialog counts as modified only
    // after the true answer.
    StorePathHooks().EditConfigurations = [&] { return ++edits == 2; };
    TfrmPath form(Table(), false, false);
    ShowActive(form);
    form.btnConfigure->click();
    EXPECT_FALSE(form.Modified());
    form.btnConfigure->click();
    EXPECT_TRUE(form.Modified());

    chosen = other;
    env.prompts.Answer(mrNo, "Завершить работу");
    // Choosing another paths file closes the dialog at once, with the restart question. The new
    // place is kept in memory and in TRAMIN.INI, and from then on PathsTableLocation gives it for
    // the plain name "FILES.INI".
    form.btnFind->click();
    EXPECT_EQ(chooserCalls.value(0), "Найти файл с настройками путей|" + Table() + "|INI-файлы (*.INI *.ini)");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(StorePlaces().PathsTablePath, other);
    EXPECT_EQ(TIniFile(env.dir.File("TRAMIN.INI")).ReadString("User", "PathFile", {}), other);
    EXPECT_EQ(PathsTableLocation("FILES.INI"), other);
}

TEST_F(StorePathFormsTest, SelectDatabaseByKeyboard)
{
    QString name = "B";
    // An empty list gives false without a dialog, so no step is queued for it. `name` stays "B"
    // and serves as the preset below.
    EXPECT_FALSE(RunSelectDB({}, name));
    WhenModal<TfrmSelectDB>([](TfrmSelectDB& form) {
        EXPECT_EQ(form.windowTitle(), "Выбор БД");
        EXPECT_EQ(form.cbDB->toolTip(), "Список доступных БД");
        EXPECT_EQ(QApplication::focusWidget(), form.cbDB);
        EXPECT_EQ(form.cbDB->currentText(), "B");
        Render(form, "select_db_form.png");
        // One step down from the preset "B" reaches "C", which Enter accepts and RunSelectDB
        // writes back into `name`.
        QTest::keyClick(form.cbDB, Qt::Key_Down);
        QTest::keyClick(form.cbDB, Qt::Key_Return);
    });
    EXPECT_TRUE(RunSelectDB({"A", "B", "C"}, name));
    EXPECT_EQ(name, "C");

    name.clear();
    WhenModal<TfrmSelectDB>([](TfrmSelectDB& form) {
        // With an empty name the first entry is preselected. Escape still leaves the caller's
        // string empty, so the preselection doesn't leak out.
        EXPECT_EQ(form.cbDB->currentText(), "A");
        QTest::keyClick(form.cbDB, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunSelectDB({"A", "B"}, name));
    EXPECT_TRUE(name.isEmpty());
}

class GetDBAliasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Added in reverse alphabetical order, so the order check below can't pass just because
        // the list keeps the order of adding.
        Session().AddAlias("ZETA", "STANDARD", {"PATH=" + inst.Path()});
        Session().AddAlias("ALPHA", "STANDARD", {"PATH=" + inst.Path()});
    }
    void TearDown() override
    {
        // The session is global, so the aliases would otherwise stay visible to later tests.
        Session().DeleteAlias("ZETA");
        Session().DeleteAlias("ALPHA");
    }
    TestInstallation inst;
};

TEST_F(GetDBAliasTest, OffersTheEngineAliasesAndPathAndFile)
{
    {  // An unknown preset: the list drops down with nothing chosen.
        TFGetDBAlias form("");
        // Result carries the preset in and the choice out. It has to be set before the form is
        // shown. The empty caption given above selects the default title.
        form.Result = "NOPE";
        ShowActive(form);
        EXPECT_EQ(form.windowTitle(), "Выбрать базу данных");
        EXPECT_EQ(form.gcbDbAliasesP->itemText(0), "<Путь и файл>");
        // The session may hold other aliases too, so the check looks at whether both are present
        // and at their relative order, not at the exact list.
        QStringList rest;
        for (int i = 1; i < form.gcbDbAliasesP->count(); ++i) rest << form.gcbDbAliasesP->itemText(i);
        EXPECT_TRUE(rest.contains("ALPHA") && rest.contains("ZETA"));
        EXPECT_LT(rest.indexOf("ALPHA"), rest.indexOf("ZETA"));
        EXPECT_EQ(form.gcbDbAliasesP->currentIndex(), -1);
        EXPECT_TRUE(form.gcbDbAliasesP->Dropped());
        form.gcbDbAliasesP->hidePopup();
        form.OkButton->click();
        // OK with nothing chosen clears Result, so the unknown preset "NOPE" isn't handed back as
        // if it had been picked.
        EXPECT_TRUE(form.Result.isEmpty());
    }
    {  // A known preset is chosen; OK gives it back.
        TFGetDBAlias form("Откуда копировать");
        // The preset is matched without regard to case and comes back in the spelling of the list,
        // "ALPHA".
        form.Result = "alpha";
        ShowActive(form);
        Render(form, "get_db_alias_form.png");
        EXPECT_EQ(form.windowTitle(), "Откуда копировать");
        EXPECT_EQ(form.gcbDbAliasesP->currentText(), "ALPHA");
        EXPECT_EQ(QApplication::focusWidget(), form.gcbDbAliasesP);
        EXPECT_FALSE(form.gcbDbAliasesP->Dropped());
        QTest::keyClick(form.gcbDbAliasesP, Qt::Key_Return);
        EXPECT_EQ(form.Result, "ALPHA");
    }
    {  // "<Путь и файл>" and cancel give nothing.
        TFGetDBAlias form("");
        form.Result = "ZETA";
        ShowActive(form);
        QTest::keyClick(form.gcbDbAliasesP, Qt::Key_Home);
        EXPECT_EQ(form.gcbDbAliasesP->currentIndex(), 0);
        QTest::keyClick(form.gcbDbAliasesP, Qt::Key_Return);
        EXPECT_TRUE(form.Result.isEmpty());
        // An empty Result occurs both here and after a cancel. The caller tells them apart by the
        // dialog result, mrOk here and mrCancel below.
        EXPECT_EQ(form.result(), mrOk);
    }
    {
        TFGetDBAlias form("");
        form.Result = "ZETA";
        ShowActive(form);
        QTest::keyClick(form.gcbDbAliasesP, Qt::Key_Escape);
        EXPECT_TRUE(form.Result.isEmpty());
        EXPECT_EQ(form.result(), mrCancel);
    }
}

}  // namespace
