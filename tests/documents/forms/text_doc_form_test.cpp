// The dialog of a document's text file driven by keys and clicks: the proposed names, a name
// typed and withdrawn on Cancel, another document's file, the check, rename, delete, detach,
// attach, edit, print and fill buttons, and the names that lead outside the folder of
// document texts; saved as pictures.

#include "documents/doc_texts_fixture.h"
#include "tableforms/places_fixture.h"

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "documents/forms/text_doc_form.h"
#include "platform/os/locations.h"
#include "screenforms/print_form_interpr.h"
#include "tableforms/tf_info.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Cyrillic literals need UTF-8 decoding; QLatin1String would garble them, so it is kept for plain
// ASCII names.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Runs `act` on the modal widget of the class once it is shown; one left open fails the
// test and is closed, so the test never hangs.
template <class W>
void WhenModal(std::function<void(W&)> act)
{
    // Shared so that the lambda can schedule itself again after this function has returned. Call
    // it before the action that opens the dialog, because that action blocks until the dialog
    // closes.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        // The cast yields null for a modal widget of another class, so with nested dialogs the
        // watch keeps waiting until the wanted one is on top.
        auto* widget = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!widget || !widget->isVisible()) {
            // Unlike an optional watch, running out of tries is a failure here: 200 of them at 20
            // ms, about 4 seconds.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no dialog";
            return;
        }
        // Keys need an active window. The wait lasts at most a second and its result is ignored,
        // so `act` runs either way.
        widget->activateWindow();
        (void)QTest::qWaitForWindowActive(widget, 1000);
        act(*widget);
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// The three DOC places describe the current document: type 5, number "Н-12", id 1. Run() opens the
// dialog over them, a callback drives it from inside its event loop, and the effects are read from
// the edit, the folder and Rows(). A row of this document reads as "name 5 Н-12 1 -".
class TextDocFormTest : public DocTextsTest {
public:
    void SetUp() override
    {
        DocTextsTest::SetUp();
        // Nothing reaches the desktop's programs.
        SetShellOpenProgram(QStringLiteral("/bin/true"));
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(5), QStringLiteral("TYP_D")));
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOM_D"), TMValue(Q("Н-12")), QStringLiteral("NOM_D")));
        array.AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(1), QStringLiteral("ID")));
        // The alias is the stem of proposed names: with number "Н-12" it gives NAKL_TF_12.DOCX.
        info.TfAlias = QStringLiteral("NAKL_TF");
        info.Title = Q("Накладные");
    }

    void TearDown() override
    {
        // The program is set through a free function, not on an object of this fixture, so it
        // would otherwise carry over into later tests.
        SetShellOpenProgram(QString());
        DocTextsTest::TearDown();
    }

    // Opens the dialog over the array with the name, runs `act` once it is shown; the name
    // it ends with.
    QString Run(const QString& name, std::function<void(TFTextDoc&)> act, int* result = nullptr)
    {
        // Queued ahead of SetTfInfo(), which returns only when the dialog has been closed.
        WhenModal<TFTextDoc>([act](TFTextDoc& d) {
            act(d);
            // The dialog is a local of Run() and may be destroyed before the timer fires; the
            // QPointer is then null and the check does nothing.
            QPointer<TFTextDoc> same(&d);
            QTimer::singleShot(200, [same] {
                if (same && same->isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    same->reject();
                }
            });
        });
        TFTextDoc dialog;
        // The name is read after closing, while the dialog object still lives, so it is available
        // for OK and Cancel alike.
        const int r = dialog.SetTfInfo(&array, info, name);
        if (result) *result = r;
        return dialog.FileName();
    }
    // Replaces the whole content and commits it with Return. Any prompt the new name raises
    // appears during this call, so its answer must be scripted beforehand.
    static void Type(TGetEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // QTest::keyClicks reduces characters to Latin-1 and would lose Cyrillic, so each
        // character is sent as the text of a key event without a key code.
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void Picture(QWidget& w, const char* name)
    {
        w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }

    TMasOb array;
    TTfInfo info;
};

TEST_P(TextDocFormTest, F7ProposesTheNameOfTheRegisterAndNumberAndCancelWithdrawsIt)
{
    // A taken name is recognised whatever its case: NAKL_TF_12.docx blocks NAKL_TF_12.DOCX, and
    // "_" is added to the stem. Once numbered names exist, the highest number of the same
    // extension counts: 1 and 7 lead to 8, and the 9 of an .rtf is ignored. Without a document
    // number the counter follows the register directly, so NAKL_TF3 leads to NAKL_TF4.
    const struct {
        const char* what;
        QStringList files;
        QString number;
        QString proposed;
    } cases[] = {
        {"the register, the number's digits and the new extension", {}, Q("Н-12"), Q("NAKL_TF_12.DOCX")},
        {"a name taken: the stem with \"_\"", {Q("NAKL_TF_12.docx")}, Q("Н-12"), Q("NAKL_TF_12_.DOCX")},
        {"a name taken and numbered ones: the next number",
         {Q("NAKL_TF_12.DOCX"), Q("nakl_tf_12_1.docx"), Q("NAKL_TF_12_7.DOCX"), Q("NAKL_TF_12_9.rtf")},
         Q("Н-12"),
         Q("NAKL_TF_12_8.DOCX")},
        {"no number: the register alone", {Q("OTHER.DOCX")}, QString(), Q("NAKL_TF.DOCX")},
        {"no number and the register taken: the next free", {Q("NAKL_TF.DOCX"), Q("NAKL_TF3.DOCX")}, QString(),
         Q("NAKL_TF4.DOCX")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The proposal depends on what lies in the folder, so files of the previous case must be
        // gone.
        QDir(texts).removeRecursively();
        QDir().mkpath(texts);
        for (const QString& f : c.files) Touch(texts + f);
        array.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(c.number));
        QString proposed, rowsWhileOpen, okText;
        int result = 0;
        const QString name = Run({}, [&](TFTextDoc& d) {
            QTest::keyClick(d.geFileName, Qt::Key_F7);
            proposed = d.geFileName->Value().AsText();
            // Read before Escape, because the registration is made as soon as the name is proposed
            // and withdrawn on Cancel.
            rowsWhileOpen = Rows().join(u',');
            okText = d.bOk->text();
            // True for the first case alone, so the picture is not overwritten by later ones.
            if (c.files.isEmpty()) Picture(d, "text_doc_proposed.png");
            QTest::keyClick(&d, Qt::Key_Escape);
        }, &result);
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(okText, Q("OK"));
        // With an empty document number the name is proposed but no row is written.
        if (c.number.isEmpty()) EXPECT_EQ(rowsWhileOpen, QString());
        else EXPECT_EQ(rowsWhileOpen, c.proposed + Q(" 5 Н-12 1 -"));
        EXPECT_NE(result, int(mrOk));
        // Cancelled while untouched: the registration is withdrawn.
        EXPECT_EQ(Rows(), QStringList{});
        // FileName() still gives the proposed name after Cancel. Only the dialog's result tells
        // that it was not accepted.
        EXPECT_EQ(name, c.proposed);
    }
}

TEST_P(TextDocFormTest, ATypedNameIsCompletedRegisteredAndAnotherDocumentsFileAskedFor)
{
    // The row belongs to another document: type 6, number 2, id 2.
    AddRow(Q("чужой.docx"), 6, Q("2"), 2);
    const QString name = Run({}, [&](TFTextDoc& d) {
        // Attach and delete exclude each other: with no name there is only something to attach,
        // with a name only something to delete.
        EXPECT_TRUE(d.bAttach->isEnabled());
        EXPECT_FALSE(d.bDel->isEnabled());
        Type(d.geFileName, Q("акт"));
        // A name without an extension gets .DOCX; one typed with its own, such as акт-2.rtf below,
        // keeps it.
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт.DOCX"));
        EXPECT_FALSE(d.bAttach->isEnabled());
        EXPECT_TRUE(d.bDel->isEnabled());
        // Another document's file: No keeps the name.
        prompts.Answer(mrNo, Q("Указанный файл уже закреплен за другим документом!\nВы хотите закрепить его за текущим документом?"));
        // Typed in capitals although the row holds чужой.docx: the owner is found regardless of
        // case, for Cyrillic too.
        Type(d.geFileName, Q("ЧУЖОЙ.docx"));
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт.DOCX"));
        // A name leading outside the folder is refused.
        prompts.Answer(mrOk, Q("лежит вне папки текстов документов"));
        Type(d.geFileName, outside + Q("x.docx"));
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт.DOCX"));
        // A full path into the folder is kept as the plain name.
        Type(d.geFileName, texts + Q("акт-2.rtf"));
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт-2.rtf"));
        QTest::mouseClick(d.bOk, Qt::LeftButton);
    });
    EXPECT_EQ(name, Q("акт-2.rtf"));
    // The registration followed the last accepted name, so акт.DOCX has left no row, and the other
    // document's row is untouched.
    EXPECT_EQ(Rows(), (QStringList{Q("акт-2.rtf 5 Н-12 1 -"), Q("чужой.docx 6 2 2 -")}));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TextDocFormTest, TheButtonsCheckRenameDeleteDetachAttachEditAndPrintTheFile)
{
    Touch(texts + Q("акт.docx"));
    AddRow(Q("акт.docx"), 5, Q("Н-12"), 1);
    std::vector<TWordTemplateRun> printed;
    TWordTemplateSeam& seam = WordTemplateSeam();
    // The seam is reached by reference and outlives the test, while the replacement captures the
    // local `printed`. The saved function must be put back before the test ends.
    const auto savedRun = seam.Run;
    seam.Run = [&](const TWordTemplateRun& run) {
        printed.push_back(run);
        // Reports success to the dialog without starting Word.
        return true;
    };
    QString checked, checkedMissing, renamedOk;
    QPalette good;
    const QString name = Run(Q("акт.docx"), [&](TFTextDoc& d) {
        QTest::mouseClick(d.bCheck, Qt::LeftButton);
        checked = d.lMessage->text();
        // Text and palette are copied at once, since a later check puts another message into the
        // same label.
        good = d.lMessage->palette();
        Picture(d, "text_doc_check.png");

        // Rename: the value box, the file and its registration move.
        WhenModal<TKGetForm>([](TKGetForm& box) {
            auto* edit = box.findChild<TGetEdit*>(QStringLiteral("ValueEdit"));
            ASSERT_TRUE(edit);
            // The new name has no extension and takes that of the renamed file: "акт 2" becomes
            // "акт 2.docx" in lower case, not the .DOCX given to new names.
            Type(edit, Q("акт 2"));
            // Type() has already sent a Return to the edit; this second one goes to the box itself
            // and accepts it.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::mouseClick(d.bRename, Qt::LeftButton);
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт 2.docx"));
        // The rename has already changed the disk and the row, so there is nothing left to cancel:
        // the close button is disabled and OK is relabelled to say "close".
        renamedOk = d.bOk->text();
        EXPECT_FALSE(d.bClose->isEnabled());
        EXPECT_TRUE(QFile::exists(texts + Q("акт 2.docx")));
        EXPECT_EQ(Rows(), QStringList{Q("акт 2.docx 5 Н-12 1 -")});
        Picture(d, "text_doc_changed.png");

        // Print: the file itself through the Word window, one copy.
        QTest::mouseClick(d.bPrint, Qt::LeftButton);
        // Fill now without a printed form in the description.
        prompts.Answer(mrOk, Q("Не задана печатная форма в описании табличной формы!"));
        QTest::mouseClick(d.bFormNow, Qt::LeftButton);
        // Edit: the desktop's program.
        QTest::mouseClick(d.bEdit, Qt::LeftButton);

        // A file that cannot be deleted keeps its name and registration.
        ASSERT_TRUE(QFile::rename(texts + Q("акт 2.docx"), texts + Q("keep.docx")));
        // A non-empty folder now stands under the document's name. Removing it as a file fails,
        // which gives a failed delete without depending on access rights.
        ASSERT_TRUE(QDir().mkpath(texts + Q("акт 2.docx/inner")));
        // Both answers are scripted before the click: first the question, then the message about
        // the failure.
        prompts.Answer(mrYes, Q("Удалить файл документа с диска?"));
        prompts.Answer(mrOk, Q("Не удалось удалить файл"));
        QTest::mouseClick(d.bDel, Qt::LeftButton);
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("акт 2.docx"));
        EXPECT_EQ(Rows(), QStringList{Q("акт 2.docx 5 Н-12 1 -")});
        QDir(texts + Q("акт 2.docx")).removeRecursively();
        // The real file returns under its name, so the next delete meets an ordinary file and
        // succeeds.
        ASSERT_TRUE(QFile::rename(texts + Q("keep.docx"), texts + Q("акт 2.docx")));
        // Deleted: the name and the registration go.
        prompts.Answer(mrYes, Q("Удалить файл документа с диска?"));
        QTest::mouseClick(d.bDel, Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(texts + Q("акт 2.docx")));
        EXPECT_EQ(d.geFileName->Value().AsText(), QString());
        EXPECT_EQ(Rows(), QStringList{});
        QTest::mouseClick(d.bCheck, Qt::LeftButton);  // disabled now: nothing

        // Attach: a new file of the folder, created when the user agrees.
        WhenModal<QFileDialog>([this](QFileDialog& files) {
            // The object name is that of the line edit in Qt's own file dialog; a native one would
            // offer no such widget to type into.
            auto* edit = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            Picture(files, "text_doc_attach.png");
            for (const QChar c : texts + Q("новый.rtf"))
                QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        prompts.Answer(mrYes, Q("Создать пустой документ?"));
        QTest::mouseClick(d.bAttach, Qt::LeftButton);
        EXPECT_EQ(d.geFileName->Value().AsText(), Q("новый.rtf"));
        EXPECT_TRUE(QFile::exists(texts + Q("новый.rtf")));
        EXPECT_EQ(Rows(), QStringList{Q("новый.rtf 5 Н-12 1 -")});
        // Removed behind the dialog's back: name and row remain, so the check has to report the
        // missing file.
        QFile::remove(texts + Q("новый.rtf"));
        QTest::mouseClick(d.bCheck, Qt::LeftButton);
        checkedMissing = d.lMessage->text();

        // Detach: the row goes, the file would stay.
        prompts.Answer(mrYes, Q("Отключить файл документа?"));
        QTest::mouseClick(d.bUnAttach, Qt::LeftButton);
        EXPECT_EQ(Rows(), QStringList{});
        QTest::mouseClick(d.bOk, Qt::LeftButton);
    });
    // Reached even if an ASSERT in the callback fails, because that leaves the callback and not
    // the test. The ASSERT on `printed` comes after this line for the same reason.
    seam.Run = savedRun;
    EXPECT_EQ(checked, Q("Все в порядке"));
    EXPECT_EQ(good.color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(checkedMissing, Q("Файл документа не найден."));
    EXPECT_EQ(renamedOk, Q("Закрыть"));
    // One entry shows that the fill button, refused for want of a printed form, did not start a
    // Word run; it also guards printed[0] below.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].templateFile, texts + Q("акт 2.docx"));
    EXPECT_TRUE(printed[0].documentFile);
    EXPECT_EQ(printed[0].copies, 1);
    // Detaching cleared the name as well, so the dialog ends with an empty one although it was
    // closed with OK.
    EXPECT_EQ(name, QString());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(TextDocFormTest, AFolderThatIsNotThereIsToldAndDisablesFillingNow)
{
    SetConfig("cfg_p_rab", root.File(QStringLiteral("missing")));
    // Scripted before Run(), because the message comes while the dialog is being opened. The path
    // is shown with a trailing slash that the configured value lacks.
    prompts.Answer(mrOk, Q("В конфигурации задан неверный путь к текстам документов:\n'") + root.File(QStringLiteral("missing")) +
                             Q("/'\nФормирование документа будет недоступно!"));
    // Starts as true so that the check below fails if the callback never ran.
    bool formNow = true;
    QString checked;
    Run(Q("a.docx"), [&](TFTextDoc& d) {
        formNow = d.bFormNow->isEnabled();
        QTest::mouseClick(d.bCheck, Qt::LeftButton);
        checked = d.lMessage->text();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(formNow);
    // With the folder missing, the check stops at the path and does not go on to report the file
    // a.docx as not found.
    EXPECT_EQ(checked, Q("В конфигурации не задан путь к файлам документов."));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Unlike a suite run on several servers, these tests run once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Drivers, TextDocFormTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
