/*
 * Checks message boxes, path questions, progress windows and choice dialogs without opening a
 * window. The scripted prompts return the queued answers in order and record what each dialog
 * would have shown, so a test queues answers first, calls the function, then reads the record. The
 * tests also follow state shared between dialogs: the wait window, which takes over process
 * messages and steps aside for a choice, the screen cursor, and whether an operation counts as
 * running.
 */
#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/choice.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(MessageBoxes, CaptionsAndKindsOfBothFamilies)
{
    ScriptedPrompts p;
    p.Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk);
    ShowError(QStringLiteral("e"));
    ShowWarning(QStringLiteral("w"));
    // An empty caption is replaced by the default of this family, which ends in an exclamation
    // mark for errors and warnings, unlike that of ShowError and ShowWarning. A caption that is
    // given, as in the last call, is used as it is.
    ErrorBox({}, QStringLiteral("e2"), false);
    WarningBox({}, QStringLiteral("w2"));
    InfoBox({}, QStringLiteral("i"));
    InfoBox(QStringLiteral("Своя"), QStringLiteral("i2"));
    EXPECT_EQ(p.Captions(), (QStringList{"Ошибка", "Предупреждение", "Ошибка!", "Предупреждение!",
                                         "Сообщение", "Своя"}));
    EXPECT_EQ(p.shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(p.shown()[3].kind, TMsgKind::Warning);
    EXPECT_EQ(p.shown()[4].kind, TMsgKind::Information);
}

TEST(MessageBoxes, PlainBoxRestoresTheArrowCursor)
{
    ScriptedPrompts p;
    p.Answer(mrOk);
    p.SetScreenCursor(crHourGlass);
    ErrorBox(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(p.ScreenCursor(), crDefault);
}

TEST(MessageBoxes, ShowMsgBoxLettersGiveButtonsAndDefault)
{
    struct Case {
        const char* letters;
        int defaultButton;
        int buttons;
        int defaultResult;
    };
    // Letters count in either case, and the default button is numbered from 1 among the buttons
    // shown: "oc" with 2 gives Cancel. A number out of range, such as 0 or 9, falls back to the
    // first button. No letters mean Yes and No, while an unknown set such as "XYZ" gives OK alone,
    // even though it contains a Y.
    const Case cases[] = {
        {"yn", 2, mbYes | mbNo, mrNo},
        {"", 1, mbYes | mbNo, mrYes},
        {"O", 0, mbOK, mrOk},
        {"oc", 2, mbOK | mbCancel, mrCancel},
        {"YNC", 3, mbYes | mbNo | mbCancel, mrCancel},
        {"XYZ", 2, mbOK, mrOk},
        {"YN", 9, mbYes | mbNo, mrYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        ScriptedPrompts p;
        // The script answers No even to boxes without that button: the result must come back
        // unchanged, whatever buttons were asked for.
        p.Answer(mrNo);
        EXPECT_EQ(ShowMsgBox(QStringLiteral("Вопрос"), QStringLiteral("Заголовок"),
                             QString::fromUtf8(c.letters), c.defaultButton),
                  mrNo);
        ASSERT_EQ(p.shown().size(), 1u);
        EXPECT_EQ(p.shown()[0].buttons, c.buttons);
        EXPECT_EQ(p.shown()[0].defaultResult, c.defaultResult);
        EXPECT_EQ(p.shown()[0].kind, TMsgKind::Confirmation);
    }
}

TEST(MessageBoxes, ExistenceChecksAskWhetherToAcceptAMissingPath)
{
    TempFolder dir;
    QFile f(dir.File("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ScriptedPrompts p;
    // No answer is queued yet, because the first three checks must not ask: two paths exist, and
    // the third call passes false, which refuses a missing path without a question. The count of
    // two dialogs below confirms it.
    EXPECT_TRUE(CheckFolderExists(dir.File("a.txt"), true));  // any existing path counts
    EXPECT_TRUE(CheckFileExists(dir.Path(), true));
    EXPECT_FALSE(CheckFolderExists(dir.File("none"), false));
    p.Answer(mrYes, QStringLiteral("Такая папка не существует: "));
    EXPECT_TRUE(CheckFolderExists(dir.File("none"), true));
    p.Answer(mrNo);
    EXPECT_FALSE(CheckFileExists(dir.File("none.txt"), true));
    ASSERT_EQ(p.shown().size(), 2u);
    EXPECT_EQ(p.shown()[0].text,
              QStringLiteral("Такая папка не существует: ") + dir.File("none") +
                  QStringLiteral("!\nПринять ввод?"));
    EXPECT_EQ(p.shown()[0].caption, QStringLiteral("Проверка имени папки"));
    EXPECT_EQ(p.shown()[0].defaultResult, mrNo);
    EXPECT_EQ(p.shown()[1].caption, QStringLiteral("Проверка имени файла"));
}

TEST(ProcessMessage, GoesToTheWaitWindowWhenItIsUp)
{
    ScriptedPrompts p;
    {
        // The inner block ends the wait box, so the second half of the test runs without a wait
        // window.
        TWaitBox box(QStringLiteral("Работа"));
        ShowProcessMessage(QStringLiteral("строка"));
        EXPECT_EQ(p.wait.detail, QStringLiteral("строка"));
        EXPECT_FALSE(p.procMsgVisible);
        EXPECT_FALSE(IsProcessMessageShown());
        // Called while the wait window is up, this has no process message window to close.
        HideProcessMessage();
    }
    ShowProcessMessage(QStringLiteral("одна"));
    EXPECT_TRUE(p.procMsgVisible);
    EXPECT_TRUE(IsOperationRunning());
    // The new text replaces the old one in the same window. Showings are not counted, so the
    // single hide below is enough for both.
    ShowProcessMessage(QStringLiteral("две"));
    EXPECT_EQ(p.procMsgText, QStringLiteral("две"));
    HideProcessMessage();
    EXPECT_FALSE(p.procMsgVisible);
    EXPECT_FALSE(IsOperationRunning());
}

TEST(ProgressDialog, StopFlagIsClearedOnEachShowingAndKeptAfterHiding)
{
    ScriptedPrompts p;
    TProgressDialog d;
    d.SetMax(1'000'000);  // beyond the old 16-bit range
    d.SetVisible(true);
    ASSERT_EQ(p.progress.size(), 1u);
    ScriptedProgressView* v = p.progress[0];
    EXPECT_EQ(v->maximum, 1'000'000);
    EXPECT_FALSE(d.Stopped());
    EXPECT_TRUE(IsOperationRunning());
    // Plays the user pressing Stop in the window.
    v->stopped = true;
    d.SetPosition(70'000);
    EXPECT_EQ(v->position, 70'000);
    // Moving the position lets waiting window messages through; without that a long loop would
    // never notice the press on Stop.
    EXPECT_GT(p.processMessagesCalls, 0);
    d.SetVisible(false);
    // The flag outlives the window, so a caller can hide the progress first and ask afterwards
    // whether it was stopped. Only the next showing clears it.
    EXPECT_TRUE(d.Stopped());
    EXPECT_FALSE(IsOperationRunning());
    d.SetVisible(true);
    EXPECT_FALSE(d.Stopped());
}

TEST(SimpleProgress, OneAtATimeAndEmptyTextKeepsThePrevious)
{
    ScriptedPrompts p;
    ShowSimpleProgress(0, 200'000, 1, QStringLiteral("Загрузка"));
    // Ignored because one window is already up: the maximum stays 200 000 and does not become 5.
    ShowSimpleProgress(0, 5, 1, QStringLiteral("Другое"));
    ASSERT_EQ(p.progress.size(), 1u);
    ScriptedProgressView* v = p.progress[0];
    EXPECT_EQ(v->maximum, 200'000);
    SetSimpleProgress(150'000, QString());
    EXPECT_EQ(v->text, QStringLiteral("Загрузка"));
    EXPECT_EQ(v->position, 150'000);
    HideSimpleProgress();
    EXPECT_TRUE(p.progress.empty());
    SetSimpleProgress(1, QStringLiteral("x"));  // no window: nothing happens
}

TEST(Choice, DialogsHideTheWaitWindowAndBringItBack)
{
    ScriptedPrompts p;
    // The first answer goes to AskChoice and the second, a cancel, to AskPrintChoice.
    p.AnswerChoice(1).AnswerChoice(-1);
    TWaitBox box(QStringLiteral("Работа"));
    // Both kinds of line end separate the items, and the one at the end adds no empty item, so two
    // are shown.
    EXPECT_EQ(AskChoice(QStringLiteral("Выбор"), QStringLiteral("Что?"),
                        QStringLiteral("Первое\r\nВторое\n")),
              1);
    bool document = true;
    EXPECT_EQ(AskPrintChoice(QStringLiteral("Печать"), {}, QStringLiteral("A\nB"), document), -1);
    // A cancelled dialog leaves the caller's choice as it was.
    EXPECT_TRUE(document);
    ASSERT_EQ(p.shown().size(), 2u);
    // Hidden while the question was up, yet visible again at the end of the test: the dialog
    // itself has to bring the wait window back.
    EXPECT_FALSE(p.shown()[0].waitVisible);
    EXPECT_EQ(p.shown()[0].text, QStringLiteral("Что?\nПервое\nВторое"));
    EXPECT_TRUE(IsWaitWindowVisible());
}

TEST(Choice, PrintItemClickSwitchesTheDocumentButton)
{
    const TAskPrintItem kind0(0, "a"), kind1(1, "b"), kind4(4, "c"), kind4m(4, "d", 0, true);
    struct Case {
        const TAskPrintItem* item;
        bool documentDefaultAtStart;
        bool documentEnabled, documentDefault, printerDefault;
    };
    // A kind-0 item leaves the document button enabled and keeps its default, while kind 1
    // disables it and moves the default to the printer. Kind 4 acts like kind 1, or like kind 0
    // when its last argument is true. No item at all acts like kind 1.
    const Case cases[] = {
        {&kind0, true, true, true, false},
        {&kind1, true, false, false, true},
        {&kind4, false, false, false, true},
        {&kind4m, true, true, true, false},
        {nullptr, true, false, false, true},
    };
    for (const Case& c : cases) {
        TAskPrintButtons b;
        b.documentDefault = c.documentDefaultAtStart;
        b.printerDefault = !c.documentDefaultAtStart;
        // With -1 nothing is remembered yet. The first click stores which button was the default
        // at the start, 2 for the document and 1 for the printer, before the item changes
        // anything.
        int state = -1;
        AskPrintItemClick(state, c.item, b);
        EXPECT_EQ(state, c.documentDefaultAtStart ? 2 : 1);
        EXPECT_EQ(b.documentEnabled, c.documentEnabled);
        EXPECT_EQ(b.documentDefault, c.documentDefault);
        EXPECT_EQ(b.printerDefault, c.printerDefault);
    }
    // Once a kind-1 item took the default away, going back to kind 0 gives it back.
    TAskPrintButtons b;
    b.documentDefault = true;
    b.printerDefault = false;
    int state = -1;
    // This click stores 2 in state and then gives the default to the printer. The next click must
    // get the same state, as the buttons alone no longer tell that the document was the default.
    AskPrintItemClick(state, &kind1, b);
    AskPrintItemClick(state, &kind0, b);
    EXPECT_TRUE(b.documentDefault);
    EXPECT_FALSE(b.printerDefault);
}
