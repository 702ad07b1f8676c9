// Opening a document text for editing, with recording programs in place of the desktop's
// opener and of the configured editor; and the choice of a document type "Выбор типа
// документа" driven by keys, clicks and a resize, and saved as a picture.

#include "documents/doc_texts_fixture.h"

#include "accounting/forms/selec_tip.h"
#include "platform/os/locations.h"
#include "support/error_text.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Checks which program a document text is handed to, and how the choice of a document type
// behaves. For the first, shell scripts stand in for the opener and the editor; each writes its
// folder and arguments to a file that the test waits for, reads and removes. A table of cases sets
// the configuration, the scripted answers and the expected outcome. For the second, WhenShown
// queues actions that run inside the dialog's modal loop, and the result is read from the position
// of the query the dialog was given.
class DocTextsFormsTest : public DocTextsTest {
public:
    void SetUp() override
    {
        DocTextsTest::SetUp();
        SetRegistryFolder(root.File(QStringLiteral("registry")));
        SetShellOpenProgram(Recorder("opener"));
    }
    void TearDown() override
    {
        // Both are set through free functions and not held by the fixture, so they are reset here
        // before the base fixture goes; otherwise a later test could start this test's script.
        SetShellOpenProgram(QString());
        SetRegistryFolder(QString());
        DocTextsTest::TearDown();
    }

    // A program that records its working folder and its arguments, one per line.
    QString Recorder(const char* name)
    {
        const QString script = root.File(QLatin1String(name) + QStringLiteral(".sh"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The record is written under a temporary name and then renamed, so it appears complete:
        // Recorded waits for the file to exist and could otherwise read half of it. Both %1 become
        // the record's path, while %s is left alone by arg and reaches the shell's printf.
        f.write(QStringLiteral("#!/bin/sh\n{ printf '%s\\n' \"$PWD\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%1.tmp'\n"
                               "mv '%1.tmp' '%1'\n")
                    .arg(Record(name))
                    .toUtf8());
        // Closing writes out the buffered text and lets the script run; Linux refuses to execute a
        // file still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString Record(const char* name) const { return root.File(QLatin1String(name) + QStringLiteral(".txt")); }
    // What the program recorded: its folder, then its arguments; empty when it did not run.
    QStringList Recorded(const char* name, int waitMs = 5000)
    {
        QElapsedTimer timer;
        // Programs start on their own and finish at some later time, so the record is polled every
        // 10 ms until it appears or the time is up.
        timer.start();
        while (!QFile::exists(Record(name)) && timer.elapsed() < waitMs) QThread::msleep(10);
        QFile f(Record(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Empty lines are dropped, the one after the final newline among them; an empty argument
        // would vanish here too.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.close();
        // Removed once read, so the next case can't take this record for its own.
        f.remove();
        return lines;
    }
};

struct TEditCase {
    const char* what;
    // Runs after the common settings of each case and may override them; an empty function means
    // that nothing differs.
    std::function<void(DocTextsFormsTest&)> prepare;
    QString name;  // a name of the folder; with a leading "/" a full path
    // The questions expected, in order, each with the answer to give; an unasked one fails the
    // case through AllAnswered.
    std::vector<std::pair<int, QString>> answers;
    // Written without the test folder's path, which differs from run to run; empty when no error
    // is expected.
    QString error;
    QString opened;  // the file the opener got, empty for none
    QString editor;  // the file the configured editor got, empty for none
};

TEST_P(DocTextsFormsTest, ADocumentTextOpensInTheDesktopsProgramOrTheConfiguredEditor)
{
    const QString missingHead = QStringLiteral("Файл документа ");
    const QString missingTail = QStringLiteral("\nне найден.\nСоздать пустой документ?");
    const TEditCase cases[] = {
        {"an existing file opens in the desktop's program", {}, QStringLiteral("here.docx"), {}, {}, QStringLiteral("here.docx"), {}},
        {"a missing file is created when the user wishes",
         {},
         QStringLiteral("new.rtf"),
         {{mrYes, missingHead + texts + QStringLiteral("new.rtf") + missingTail}},
         {},
         QStringLiteral("new.rtf"),
         {}},
        {"a missing file the user does not want stays missing",
         {},
         QStringLiteral("none.odt"),
         {{mrNo, missingHead + texts + QStringLiteral("none.odt") + missingTail}},
         {},
         {},
         {}},
        {"a program is no document", {}, QStringLiteral("run.sh"), {}, QStringLiteral("Файлы этого типа открывать нельзя: sh"), {}, {}},
        {"a file without a type is no document", {}, QStringLiteral("README"), {},
         QStringLiteral("Файлы этого типа открывать нельзя: README"), {}, {}},
        {"a name going up is refused", {}, QStringLiteral("../outside/x.doc"), {},
         QStringLiteral("Файл ../outside/x.doc лежит вне папки текстов документов"), {}, {}},
        {"a full path from the table is taken as it is, with no folder set",
         [](DocTextsFormsTest& t) { t.SetConfig("cfg_p_rab", QString()); },
         QStringLiteral("=/outside/x.doc"),
         {},
         {},
         QStringLiteral("/outside/x.doc"),
         {}},
        {"no folder set", [](DocTextsFormsTest& t) { t.SetConfig("cfg_p_rab", QString()); }, QStringLiteral("here.docx"), {},
         QStringLiteral("В конфигурации не задан путь к файлам документов"), {}, {}},
        {"a blank name", {}, QStringLiteral("  "), {}, QStringLiteral("В конфигурации не задан путь к файлам документов"), {}, {}},
        {"the configured editor",
         [](DocTextsFormsTest& t) {
             t.SetIntConfig("cfg_editor", 3);
             // The script is created just for this case; the cases without it have no editor
             // record to find.
             t.SetConfig("cfg_edit", t.Recorder("editor"));
         },
         QStringLiteral("here.docx"),
         {},
         {},
         {},
         QStringLiteral("here.docx")},
        {"no editor configured: the desktop's program",
         [](DocTextsFormsTest& t) {
             t.SetIntConfig("cfg_editor", 3);
             t.SetConfig("cfg_edit", QString());
         },
         QStringLiteral("here.docx"),
         {{mrOk, QStringLiteral("В конфигурации не задан путь к редактору документов.")}},
         {},
         QStringLiteral("here.docx"),
         {}},
        {"an editor that does not start: the desktop's program",
         [](DocTextsFormsTest& t) {
             t.SetIntConfig("cfg_editor", 3);
             // No file of this name is created, so the start fails and the text must go to the
             // opener after the message.
             t.SetConfig("cfg_edit", t.root.File(QStringLiteral("no-editor")));
         },
         QStringLiteral("here.docx"),
         {{mrOk, QStringLiteral("Не удалось запустить редактор, указанный в конфигурации.")}},
         {},
         QStringLiteral("here.docx"),
         {}},
        {"the kinds of an editor of our own and Word open in the desktop's program",
         [](DocTextsFormsTest& t) { t.SetIntConfig("cfg_editor", 2); },
         QStringLiteral("here.docx"),
         {},
         {},
         QStringLiteral("here.docx"),
         {}},
        {"no desktop program for a .docx",
         [](DocTextsFormsTest& t) { SetShellOpenProgram(t.root.File(QStringLiteral("no-opener"))); },
         QStringLiteral("here.docx"),
         {},
         QStringLiteral("Не найдена программа для документов .docx"),
         {},
         {}},
        {"no desktop program for a text",
         [](DocTextsFormsTest& t) {
             // Made here because the loop's common files hold no .txt; without it the missing-file
             // question would come up instead of the error under test.
             Touch(t.texts + QStringLiteral("here.txt"));
             SetShellOpenProgram(t.root.File(QStringLiteral("no-opener")));
         },
         QStringLiteral("here.txt"),
         {},
         QStringLiteral("Не удалось автоматически определить редактор для этого документа."),
         {},
         {}},
        {"a full path of its own", {}, QStringLiteral("/outside/x.doc"), {}, {}, QStringLiteral("/outside/x.doc"), {}},
        {"a full path whose folder is missing",
         {},
         QStringLiteral("/missing/x.doc"),
         {{mrYes, QStringLiteral("x.doc")}},
         QStringLiteral("Не удалось создать документ\n/missing/x.doc"),
         {},
         {}},
    };
    // Names with a leading "/" stand in the test's folder; "=" in front passes such a one as a
    // name of the table, not as a path of its own.
    const auto full = [&](const QString& name) {
        // "=/outside/x.doc" loses its mark and becomes the test folder's path plus
        // "/outside/x.doc".
        if (name.startsWith(u'=')) return root.Path() + name.mid(1);
        if (name.startsWith(u'/')) return root.Path() + name;
        // A plain name lies in the texts folder; an empty one stays empty, meaning no file.
        return name.isEmpty() ? QString() : texts + name;
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases change the folder, the editor kind and the opener, so each case starts by
        // setting them again. Without this a case would depend on its place in the table.
        SetConfig("cfg_p_rab", texts);
        SetIntConfig("cfg_editor", 0);
        SetShellOpenProgram(Recorder("opener"));
        Touch(texts + QStringLiteral("here.docx"));
        Touch(texts + QStringLiteral("run.sh"));
        Touch(texts + QStringLiteral("README"));
        Touch(outside + QStringLiteral("x.doc"));
        // Has to come after the defaults above, which would undo it.
        if (c.prepare) c.prepare(*this);
        for (const auto& [result, fragment] : c.answers) {
            QString text = fragment;
            text.replace(QStringLiteral("\n/missing"), u'\n' + root.Path() + QStringLiteral("/missing"));
            prompts.Answer(result, text);
        }
        // Three forms of name: "here.docx" is passed as written, "=/outside/x.doc" as a full path
        // with the flag false, and "/outside/x.doc" as a full path with the flag true.
        const bool fullPath = c.name.startsWith(u'/');
        const bool asName = !fullPath && !c.name.startsWith(u'=');
        QString error = ErrorOf([&] { EditDocumentFile(asName ? c.name : full(c.name), fullPath); });
        // Takes the test folder out of the message, so "/missing/x.doc" can stand in the table as
        // it is.
        EXPECT_EQ(error.replace(root.Path(), QString()), c.error);
        EXPECT_TRUE(prompts.AllAnswered());
        // That nothing was started can be shown only by waiting a while, here 300 ms. When a file
        // is expected, 5000 ms is a limit, and the wait ends as soon as the record appears.
        const QStringList opened = Recorded("opener", c.opened.isEmpty() ? 300 : 5000);
        const QStringList edited = Recorded("editor", c.editor.isEmpty() ? 0 : 5000);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
        } else {
            // The working folder and one argument. A failure ends the whole test, not just this
            // case, and keeps opened[1] below within the list.
            ASSERT_EQ(opened.size(), 2);
            EXPECT_EQ(opened[1], full(c.opened));
        }
        if (c.editor.isEmpty()) {
            EXPECT_TRUE(edited.isEmpty());
        } else {
            // The editor works in the document's folder, the path its one argument.
            EXPECT_EQ(edited, (QStringList{QDir::cleanPath(texts), full(c.editor)}));
        }
    }
    EXPECT_TRUE(QFile::exists(texts + QStringLiteral("new.rtf")));
    EXPECT_FALSE(QFile::exists(texts + QStringLiteral("none.odt")));
    EXPECT_FALSE(QFile::exists(texts + QStringLiteral("../outside/new.doc")));
}

// Runs `act` on the dialog once it is shown; a dialog that `act` leaves open fails the test
// and is closed, so the test never hangs.
void WhenShown(std::function<void(TSelecTip&)> act)
{
    // Held by a shared pointer because the function outlives this call: the timers run it again
    // after WhenShown has returned.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        auto* dialog = qobject_cast<TSelecTip*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Tries again every 20 ms, up to 200 times, so a dialog has about four seconds to
            // appear before the test fails.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no dialog";
            return;
        }
        act(*dialog);
        // The dialog lives in the caller's scope and is normally gone when the timer fires;
        // QPointer then reads as null instead of dangling.
        QPointer<TSelecTip> same(dialog);
        QTimer::singleShot(100, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                same->reject();
            }
        });
    };
    // The call must come before exec, which blocks; the zero timer fires once the dialog's own
    // loop runs.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

TEST_P(DocTextsFormsTest, TheChoiceOfADocumentTypeShowsCodesAndNamesAndIsLeftByKeysAndClicks)
{
    TQuery types;
    types.DatabaseName = QStringLiteral("TRAMIN");
    types.SQL << QStringLiteral("SELECT TIP, NAME_D FROM SPR_DOK WHERE NAME_R = 'NAKL_TF' ORDER BY TIP");
    types.Open();
    // Ordered by TIP, the query starts on 5, and one step leads to 6. The dialog is expected to
    // open on that row.
    types.Next();  // the type used last: 6
    const auto run = [&](std::function<void(TSelecTip&)> act) {
        WhenShown(std::move(act));
        TSelecTip dialog(types, QStringLiteral("TIP"), QStringLiteral("NAME_D"));
        return dialog.exec() == QDialog::Accepted;
    };
    // The dialog hands back no value of its own: the choice is the row on which it leaves the
    // query.
    const auto chosen = [&] { return types.FieldByName(QStringLiteral("TIP")).AsInteger(); };

    QStringList titles;
    QString current;
    int tipWidth = 0, nameWidth = 0, widerName = 0;
    QSize size, minimum;
    bool centred = false;
    QString okText, cancelText;
    const bool accepted = run([&](TSelecTip& dialog) {
        QTableView* grid = dialog.Grid();
        for (int c = 0; c < 2; ++c) titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        // Column 1 of the current row is the name, which shows that the dialog opened on the
        // query's row and not on the first.
        current = grid->model()->index(grid->currentIndex().row(), 1).data().toString();
        size = dialog.size();
        minimum = dialog.minimumSize();
        centred = (dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center()).manhattanLength() < 30;
        tipWidth = grid->columnWidth(0);
        nameWidth = grid->columnWidth(1);
        okText = dialog.findChild<QPushButton*>(QStringLiteral("OkButton"))->text();
        cancelText = dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text();
        dialog.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("selec_tip.png")));
        // 100 pixels wider: the name column should take them all, going from 300 to 400. The
        // height stays, so the later size is 479 by 214.
        dialog.resize(dialog.width() + 100, dialog.height());
        QApplication::processEvents();
        widerName = grid->columnWidth(1);
        dialog.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("selec_tip_wide.png")));
        // Up to the first type, and Enter takes it.
        QTest::keyClick(grid, Qt::Key_Up);
        // Enter accepts the row reached by Up, so the query ends on 5 and not on the 6 it started
        // from.
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(chosen(), 5);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Тип"), QStringLiteral("Наименование документа")}));
    EXPECT_EQ(current, QStringLiteral("Накладная возвратная"));
    EXPECT_EQ(size, QSize(379, 214));
    EXPECT_EQ(minimum, QSize(379, 214));
    EXPECT_TRUE(centred);
    EXPECT_EQ(tipWidth, 35);
    EXPECT_EQ(nameWidth, 300);
    EXPECT_EQ(widerName, 400);
    EXPECT_EQ(okText, QStringLiteral("ОК"));
    EXPECT_EQ(cancelText, QStringLiteral("Отмена"));

    // Escape and "Отмена" leave the data set on the type it stood on.
    types.First();
    // The accepted run left the query on 5; going back to 6 makes a wrongly applied Up visible, as
    // it would give 5.
    types.Next();
    EXPECT_FALSE(run([](TSelecTip& dialog) {
        QTest::keyClick(dialog.Grid(), Qt::Key_Up);
        QTest::keyClick(dialog.Grid(), Qt::Key_Escape);
    }));
    EXPECT_EQ(chosen(), 6);
    EXPECT_FALSE(run([](TSelecTip& dialog) {
        QTest::keyClick(dialog.Grid(), Qt::Key_Up);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    }));
    // Cancelling twice still gives 6: moving in the grid must not move the query until a choice is
    // accepted.
    EXPECT_EQ(chosen(), 6);

    // The window comes back where and as large as it was left, the name column filling it.
    QSize again;
    EXPECT_TRUE(run([&](TSelecTip& dialog) {
        again = dialog.size();
        nameWidth = dialog.Grid()->columnWidth(1);
        // visualRect gives viewport coordinates, so the clicks below go to the viewport and not to
        // the grid itself.
        const QRect cell = dialog.Grid()->visualRect(dialog.Grid()->model()->index(0, 1));
        QTest::mouseClick(dialog.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // A double click accepts like Enter; the cell is in row 0, so the query moves from 6 to 5.
        QTest::mouseDClick(dialog.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }));
    // The first run's 379 plus its resize by 100, kept through the two cancelled openings in
    // between.
    EXPECT_EQ(again, QSize(479, 214));
    EXPECT_EQ(nameWidth, 400);
    EXPECT_EQ(chosen(), 5);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocTextsFormsTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
