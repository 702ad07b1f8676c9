/*
 * Sends help requests through ShowHelp and checks which page resource, caption and window come
 * out. The viewer is one window shared by the whole program and reached through
 * THelpWindow::Existing(), so the HelpTest fixture sets the application's help file and deletes a
 * leftover window before each test. The tests follow a request from file name and context number
 * to a page, then use key events to walk links, history and the find line. The last two tests
 * cover the window's tie to a modal dialog and the help button of the choice dialog.
 */
#include "common/forms/choice_forms.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_window.h"
#include "dialog_pictures.h"
#include "support/scripted_prompts.h"
#include "window_prompts_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString kAppHelp = QStringLiteral("..\\HELP\\BRIXTAL.HLP");

// The application's help file for one test, and no window left over from the one before.
struct HelpTest : ::testing::Test {
    // Existing() may be null at this point; deleting a null pointer does nothing, so no check is
    // needed.
    HelpTest()
    {
        SetHelpViewer({});
        SetApplicationHelpFile(kAppHelp);
        delete THelpWindow::Existing();
    }
    // The help file is a program-wide setting, so it is emptied again and cannot leak into tests
    // that run later in the same process.
    ~HelpTest() override
    {
        SetApplicationHelpFile({});
        delete THelpWindow::Existing();
    }
    // A missing window is recorded as a failure but null is still returned, because the ASSERT
    // macros cannot be used in a function that returns a value. Tests that keep the pointer
    // therefore stop on it themselves with ASSERT_TRUE.
    static THelpWindow* Window()
    {
        THelpWindow* w = THelpWindow::Existing();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Focus and shortcuts depend on the active window, and activation arrives through events,
    // hence the wait before any key is sent.
    static void Activate(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Events are processed after the key, so work that the key only queued is done before the
    // caller's next expectation.
    static void Keys(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(target, key, mods);
        QApplication::processEvents();
    }
};

// Only the context number varies between callers; it is what decides whether the dialog offers
// help.
TAskChoiceArgs ChoiceWithHelp(int context)
{
    TAskChoiceArgs a;
    a.caption = QStringLiteral("Просмотр справочника");
    a.items = {QStringLiteral("Просмотр в табличной форме"), QStringLiteral("Просмотр в экранной форме")};
    a.helpContext = context;
    return a;
}

}  // namespace

TEST_F(HelpTest, OpensThePageOfAFileAndContextWithItsTitleInTheCaption)
{
    ShowHelp(1);
    THelpWindow* w = Window();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/main_window.html"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Главное окно программы"));
    EXPECT_TRUE(w->Browser()->toPlainText().contains(QStringLiteral("Периоды")));

    // One window for the program: the next request reuses it.
    ShowHelp(36, QStringLiteral("..\\help\\Tramin2.hlp"));
    // The directory and letter case of the name do not matter here: "..\help\Tramin2.hlp" leads to
    // the folder tramin2, although the application's own file is BRIXTAL.HLP.
    EXPECT_EQ(THelpWindow::Existing(), w);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/tramin2/index.html"));

    w->resize(720, 560);
    ShowHelp(201);
    QApplication::processEvents();
    w->grab().save(DialogPicturesFolder() + QStringLiteral("/help_window.png"));
}

// Three fallbacks are checked in turn: an unknown context gives the index of the current file,
// context 0 gives the contents of the named file, and an unknown file gives the general contents
// page that lies outside the folder of any file.
TEST_F(HelpTest, AnUnmappedContextOpensTheIndexAndContextZeroTheContents)
{
    ShowHelp(424242);
    EXPECT_EQ(Window()->CurrentResource(), QStringLiteral(":/help/brixtal/index.html"));
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Учёт основных средств: указатель"));
    ShowHelp(0, QStringLiteral("VEROVE.HLP"));
    EXPECT_EQ(Window()->CurrentResource(), QStringLiteral(":/help/verove/contents.html"));
    ShowHelp(5, QStringLiteral("UNKNOWN.HLP"));
    EXPECT_EQ(Window()->CurrentResource(), QStringLiteral(":/help/contents.html"));
}

TEST_F(HelpTest, AFileNameWithAPathIsRefusedWithAMessageAndOpensNothing)
{
    ScriptedPrompts prompts;
    // The answer is queued before ShowHelp, since the message is raised and answered inside that
    // call.
    prompts.Answer(1, QStringLiteral("Недопустимое имя файла справки"));
    // The application's own name also has a path, "..\HELP\", and is accepted; this one goes up
    // two levels into another folder and is refused although its last part is the same.
    ShowHelp(1, QStringLiteral("..\\..\\etc\\BRIXTAL.HLP"));
    EXPECT_EQ(THelpWindow::Existing(), nullptr);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("Недопустимое имя файла справки: '..\\..\\etc\\BRIXTAL.HLP'"));
}

TEST_F(HelpTest, ALinkIsFollowedByKeyboardAndBackAndForwardReturn)
{
    ShowHelp(1);
    THelpWindow* w = Window();
    ASSERT_TRUE(w);
    Activate(w);
    QTextBrowser* b = w->Browser();
    b->setFocus();
    // Tab reaches the first link of the page, Enter follows it.
    Keys(b, Qt::Key_Tab);
    // The browser selects the link that Tab reached. Without a selection Enter would have nothing
    // to follow, and the checks below would fail for a misleading reason.
    ASSERT_TRUE(b->textCursor().hasSelection());
    Keys(b, Qt::Key_Return);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/working.html"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Как работать с программой"));

    auto* back = w->findChild<QAction*>(QStringLiteral("HelpBack"));
    auto* forward = w->findChild<QAction*>(QStringLiteral("HelpForward"));
    ASSERT_TRUE(back && forward);
    // One link has been followed, so there is a page to go back to and none ahead; forward becomes
    // available only after the step back below.
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    Keys(w, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/main_window.html"));
    EXPECT_TRUE(forward->isEnabled());
    Keys(w, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/working.html"));

    // Contents and index of the file the page belongs to.
    Keys(w, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/index.html"));
    Keys(w, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(w->CurrentResource(), QStringLiteral(":/help/brixtal/contents.html"));
}

TEST_F(HelpTest, TheFindLineFindsTextOnThePageAndSaysWhenThereIsNone)
{
    ShowHelp(201);
    THelpWindow* w = Window();
    ASSERT_TRUE(w);
    Activate(w);
    Keys(w, Qt::Key_F, Qt::ControlModifier);
    auto* find = w->findChild<QLineEdit*>(QStringLiteral("HelpFind"));
    auto* status = w->findChild<QLabel*>(QStringLiteral("HelpFindStatus"));
    ASSERT_TRUE(find && status);
    EXPECT_TRUE(find->hasFocus());
    find->insert(QStringLiteral("префикс"));
    Keys(find, Qt::Key_Return);
    // The search ignores case, so the match on the page may be written with a capital; both sides
    // are compared in lower case.
    EXPECT_EQ(w->Browser()->textCursor().selectedText().toLower(), QStringLiteral("префикс"));
    EXPECT_TRUE(status->text().isEmpty());
    // Past the last match the search starts again at the top.
    Keys(find, Qt::Key_Return);
    Keys(find, Qt::Key_Return);
    EXPECT_EQ(w->Browser()->textCursor().selectedText().toLower(), QStringLiteral("префикс"));

    find->clear();
    find->insert(QStringLiteral("амортизационная премия"));
    Keys(find, Qt::Key_Return);
    // The message appears only for a failed search: the status was empty after the successful one
    // above.
    EXPECT_EQ(status->text(), QStringLiteral("Текст не найден"));
    w->grab().save(DialogPicturesFolder() + QStringLiteral("/help_window_not_found.png"));
    // Esc leaves the find line for the page; a second Esc closes the window.
    Keys(find, Qt::Key_Escape);
    EXPECT_TRUE(w->Browser()->hasFocus());
    Keys(w->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(HelpTest, OpenedFromAModalDialogTheWindowIsItsChildAndOutlivesIt)
{
    ActiveMainWindow main;
    auto* dialog = new QDialog(&main.window);
    dialog->setWindowTitle(QStringLiteral("Диалог"));
    // QPointer turns null when the window is destroyed, so the check after the dialog is deleted
    // really proves that the window survived. A raw pointer would just dangle.
    QPointer<THelpWindow> seen;
    QWidget* parentWhileOpen = nullptr;
    // exec() blocks, so the request is made from a zero timer that fires inside the dialog's event
    // loop. Accepting the dialog at the end lets exec() return.
    QTimer::singleShot(0, dialog, [&] {
        ShowHelp(201);
        seen = THelpWindow::Existing();
        parentWhileOpen = seen ? seen->parentWidget() : nullptr;
        EXPECT_TRUE(seen && seen->isWindow() && seen->isVisible());
        dialog->accept();
    });
    dialog->exec();
    EXPECT_EQ(parentWhileOpen, dialog);
    // Deleting a widget deletes its children, so the help window must have left the dialog before
    // this; its null parent below confirms it.
    delete dialog;
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->parentWidget(), nullptr);
    EXPECT_TRUE(seen->isVisible());
    EXPECT_EQ(seen->CurrentResource(), QStringLiteral(":/help/brixtal/lookup.html"));

    // Outside any dialog the same window serves the next request.
    ShowHelp(1);
    EXPECT_EQ(THelpWindow::Existing(), seen.data());
    EXPECT_EQ(seen->parentWidget(), nullptr);
}

TEST_F(HelpTest, TheChoiceDialogShowsHelpExactlyWhereAPageExists)
{
    ActiveMainWindow main;
    struct Case {
        const char* appFile;
        int context;
        bool shown;
    };
    // The button needs both an application help file and a context with a page of its own. Context
    // 201 shows it with BRIXTAL.HLP, yet the same 201 with an empty file name does not.
    const Case cases[] = {
        {"..\\HELP\\BRIXTAL.HLP", 201, true},
        {"..\\HELP\\BRIXTAL.HLP", 110, false},  // mapped to the index only
        {"..\\HELP\\BRIXTAL.HLP", 0, false},
        {"", 201, false},
    };
    for (const Case& c : cases) {
        SetApplicationHelpFile(QString::fromUtf8(c.appFile));
        TFAskChoice d(ChoiceWithHelp(c.context), &main.window);
        d.show();
        QApplication::processEvents();
        auto* help = d.findChild<QPushButton*>(QStringLiteral("HelpButton"));
        ASSERT_TRUE(help);
        // The button exists in every case and is only hidden, which is why its visibility is
        // checked and not its presence.
        EXPECT_EQ(help->isVisible(), c.shown) << c.appFile << " " << c.context;
        if (c.shown) {
            help->click();
            ASSERT_TRUE(THelpWindow::Existing());
            EXPECT_EQ(THelpWindow::Existing()->CurrentResource(), QStringLiteral(":/help/brixtal/lookup.html"));
        }
        d.close();
    }
}
