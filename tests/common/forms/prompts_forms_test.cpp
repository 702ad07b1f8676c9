/*
 * Checks the choice forms, the message box, the wait and progress windows and the file dialog as
 * the user meets them. The choice forms are built directly from an argument structure, shown
 * without blocking and read through their result. Message boxes and the file dialog block their
 * caller, so a single-shot timer is queued before the call and acts from inside the dialog's event
 * loop. Tests on the fixture reach the wait window and the file dialog through its prompts object.
 */
#include "common/choice.h"
#include "common/forms/choice_forms.h"
#include "common/forms/dialog_pictures.h"
#include "common/forms/progress_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/wait_form.h"
#include "common/message_boxes.h"
#include "common/progress.h"
#include "common/wait_window.h"
#include "text_fit.h"
#include "window_prompts_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using QtPromptsFixture = WindowPromptsTest;

// Items are numbered from 1, so Args(3) ends with "Пункт 3". Whatever is not set here keeps the
// defaults of the structure.
TAskChoiceArgs Args(int items)
{
    TAskChoiceArgs a;
    a.caption = QStringLiteral("Выбор");
    a.prompt = QStringLiteral("Что дальше?");
    for (int i = 0; i < items; ++i) a.items << QStringLiteral("Пункт %1").arg(i + 1);
    return a;
}

// The height is read only after the form is shown and its events have run, because the layout
// settles then. The form is hidden again so that the next one is measured alone.
int ShownHeight(TFAskChoice& d)
{
    d.show();
    QCoreApplication::processEvents();
    const int h = d.height();
    d.hide();
    return h;
}

}  // namespace

TEST(AskChoiceForm, ItemCountChangesTheHeightAndEveryRowKeepsItsNaturalHeight)
{
    TFAskChoice three(Args(3)), five(Args(5)), two(Args(2)), twelve(Args(12));
    // Three items are the base: five add two more, so the form must grow by at least 2 * 86 / 4 =
    // 43 pixels, and two items must make it lower.
    const int h3 = ShownHeight(three);
    // A quarter of the group per item, unless the rows need more.
    EXPECT_GE(ShownHeight(five) - h3, 2 * 86 / 4);
    EXPECT_LT(ShownHeight(two), h3);
    EXPECT_GT(ShownHeight(twelve), ShownHeight(five));
    for (TFAskChoice* d : {&two, &three, &five, &twelve}) {
        for (QRadioButton* r : d->findChildren<QRadioButton*>())
            EXPECT_TRUE(ShowsWholeText(r));
    }
    // Args gives no title for the group, so this is the form's default.
    EXPECT_EQ(three.findChild<QGroupBox*>("AskGroup")->title(), QStringLiteral(" Что будем делать? "));
}

TEST(AskChoiceForm, WithoutCancelOnlyOkCloses)
{
    TAskChoiceArgs a = Args(3);
    a.cancelVisible = false;
    TFAskChoice d(a);
    d.show();
    QCoreApplication::processEvents();
    // Esc, Alt+F4 and a direct reject() are three separate ways out, and each must leave the form
    // open when there is no cancel button.
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_F4, Qt::AltModifier);
    d.reject();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.findChild<QPushButton*>("CancelButton")->isVisible());
    d.findChild<QPushButton*>("OkButton")->click();
    EXPECT_FALSE(d.isVisible());
    // The result stays readable after the form has closed.
    EXPECT_EQ(d.result(), mrOk);
}

TEST(AskChoiceForm, DigitKeysChooseAndConfirmAndLettersSkipDisabledItems)
{
    TAskChoiceArgs a;
    a.items = QStringList{"Печать", "Просмотр", "Пересчет", "Выход"};
    // Bit i disables item i, counted from 0: 0b10 has only bit 1 set, which is the second item.
    a.disabledMask = 0b10;
    a.digitKeys = true;
    TFAskChoice d(a);
    d.show();
    QCoreApplication::processEvents();
    // The Cyrillic letter has no Qt::Key constant to pass, so the event carries key code 0 and
    // only the text; the form has to match on the text.
    const auto typeLetter = [&d] {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("п"));
        QApplication::sendEvent(&d, &press);
    };
    // Three items start with this letter: 0, 1 and 2. The first press skips the disabled 1 and
    // lands on 2; the second passes 3, which starts with another letter, and wraps round to 0.
    typeLetter();
    EXPECT_EQ(d.ItemIndex(), 2);  // "Просмотр" is disabled
    typeLetter();
    EXPECT_EQ(d.ItemIndex(), 0);
    // Digits count from 1, so key 4 picks index 3, and it also confirms: the form closes with mrOk
    // without a press on the button.
    QTest::keyClick(&d, Qt::Key_4);
    EXPECT_EQ(d.ItemIndex(), 3);
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_FALSE(d.isVisible());
}

TEST(AskPrintChoiceForm, ButtonsAreSpreadEvenlyAndTheDocumentCaptionReplaced)
{
    TAskPrintChoiceArgs a;
    a.items = QStringList{"Таблица", "Карточка"};
    a.documentCaption = QStringLiteral("MS Word");
    a.document = true;
    TFAskPrintChoice d(a);
    d.show();
    QCoreApplication::processEvents();
    auto* printer = d.findChild<QPushButton*>("OkButton");
    auto* doc = d.findChild<QPushButton*>("ExcelButton");
    auto* cancel = d.findChild<QPushButton*>("CancelButton");
    EXPECT_EQ(printer->text(), QStringLiteral("Принтер"));
    EXPECT_EQ(doc->text(), QStringLiteral("MS Word"));
    // When a document can be produced, its button is the default one, not the printer's.
    EXPECT_TRUE(doc->isDefault());
    // The left margin serves as the measure for the other gaps. With the printer button at x 20
    // and 100 wide, the next button has to stand at 20 + 100 + 20 = 140.
    const int gap = printer->x();
    EXPECT_EQ(doc->x() - (printer->x() + printer->width()), gap);
    EXPECT_EQ(cancel->x() - (doc->x() + doc->width()), gap);
    EXPECT_FALSE(d.findChild<QPushButton*>("HelpButton")->isVisible());
    doc->click();
    EXPECT_EQ(d.result(), mrPrintDocument);
}

TEST_F(QtPromptsFixture, MessageBoxShowsRussianButtonsAndReportsThePressedOne)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // All the captions are collected before anything is clicked, because the click ends the
        // box.
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Нет")) b->click();
    });
    EXPECT_EQ(ShowMsgBox(QStringLiteral("Удалить?"), QStringLiteral("Вопрос"), "YN", 2), mrNo);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Да", "Нет"}));

    // A caption longer than the text widens the box: the frame shows it whole.
    int width = 0;
    const QString caption = QStringLiteral("Открытие текущего периода");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->grab().save(DialogPicturesFolder() + QStringLiteral("/message_long_caption.png"));
        // Only the width matters here, so any button will do to end the box.
        box->buttons().front()->click();
    });
    ShowMsgBox(QStringLiteral("Открыть?"), caption, "O");
    // The caption is measured in the bold application font, as the wider case, and the box has to
    // exceed that by 100 pixels.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 100);
}

TEST_F(QtPromptsFixture, WaitWindowShowsTheMessageAndItsStopButton)
{
    bool stopped = false;
    {
        TWaitBox box(QStringLiteral("Расчет амортизации"), [&] { stopped = true; });
        TfrmWait* w = prompts.WaitForm();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Подождите..."));
        EXPECT_EQ(w->CaptionText(), QStringLiteral("Расчет амортизации"));
        // The constructor's text stays in the caption; SetText changes only the detail line under
        // it.
        box.SetText(QStringLiteral("Карточка 5"));
        EXPECT_EQ(w->DetailText(), QStringLiteral("Карточка 5"));
        auto* stop = w->findChild<QPushButton*>("BitBtn1");
        ASSERT_TRUE(stop->isVisible());
        EXPECT_EQ(stop->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_TRUE(stopped);
    }
    // Destroying the box hides the form but does not delete it: prompts still hands out the same
    // kind of pointer, and it can be read.
    EXPECT_FALSE(prompts.WaitForm()->isVisible());
}

TEST_F(QtPromptsFixture, OtherWindowsTakeNoInputWhileAnOperationRuns)
{
    QWidget main;
    auto* command = new QPushButton(QStringLiteral("Команда"), &main);
    int runs = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++runs; });
    main.show();
    QCoreApplication::processEvents();
    {
        TWaitBox box(QStringLiteral("Работа"));
        QTest::mouseClick(command, Qt::LeftButton);
        QTest::keyClick(command, Qt::Key_Space);
        // The count is read only after the text update, so a click that was held back and
        // delivered during the update would be counted too.
        box.SetText(QStringLiteral("шаг"));
        EXPECT_EQ(runs, 0);
    }
    // The same click works once the box is gone, which shows that the zero above came from the
    // blocked input and not from a dead connection.
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(QtPromptsFixture, ProgressDialogStopButtonSetsTheFlag)
{
    TProgressDialog d;
    d.SetCaption(QStringLiteral("Загрузка"));
    d.SetText(QStringLiteral("Строки"));
    d.SetMax(3'000'000);
    d.SetVisible(true);
    // The form is searched for among the top-level windows by object name, passing over hidden
    // ones. If none fits, the null pointer goes through qobject_cast as null and the assertion
    // below stops the test.
    auto* form = qobject_cast<TProgresControlForm*>(
        QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("ProgresControlForm") && w->isVisible()) return w;
            return static_cast<QWidget*>(nullptr);
        }());
    ASSERT_NE(form, nullptr);
    d.SetPosition(1'500'000);
    auto* stop = form->findChild<QPushButton*>("StopBtn");
    EXPECT_EQ(stop->text(), QStringLiteral("Прервать"));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(d.Stopped());
    d.SetVisible(false);
    // Hiding the window keeps the flag, so a loop that checks it late still learns of the stop.
    EXPECT_TRUE(d.Stopped());
}

// A path typed into the file name of the file dialog opens no completion list: such a list
// left open could hold every key and click of the dialog, its "Отмена" too, which still
// closes the dialog.
TEST_F(QtPromptsFixture, TheFileDialogCompletesNoTypedPath)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two names begin with "al" and one does not, so a completer, if there were one, would have a
    // list to offer for the typed path.
    for (const char* name : {"alpha.pdf", "alpine.pdf", "beta.pdf"}) {
        QFile f(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ActiveMainWindow main;
    TOpenFileArgs args;
    args.Title = QStringLiteral("Файл PDF");
    args.Filter = QStringLiteral("Документы PDF|*.pdf");
    args.DefaultExt = QStringLiteral("pdf");
    args.FileName = QStringLiteral("report.pdf");
    args.InitialDir = folder.path();
    args.Save = true;
    {
        // Each flag starts at the value that fails its check, so an early return from the timer
        // handler below cannot pass for success.
        bool popup = true, completer = true, clicked = false, answered = false;
        // Whatever the clicks did, the dialog goes at the end: a dialog left open is the fault.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            // The popup goes first, since an open popup takes the input ahead of the dialog. The
            // timer repeats, so a dialog that survives one round is rejected again in the next.
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        QTimer::singleShot(0, [&] {
            QFileDialog* d = nullptr;
            // The dialog may not be up yet when the timer fires: up to 50 waits of 20 ms, about a
            // second, are allowed, and each wait lets events run.
            for (int i = 0; i < 50 && !d; ++i) {
                d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!d) QTest::qWait(20);
            }
            if (!d) return;
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return;
            name->setFocus();
            name->selectAll();
            // The start of two names of the folder.
            QTest::keyClicks(name, folder.path() + QStringLiteral("/al"));
            // Gives a completion list time to open before its absence is checked.
            QTest::qWait(300);
            completer = false;
            // One line edit with a completer, anywhere in the dialog, is enough to leave the flag
            // true.
            for (QLineEdit* e : d->findChildren<QLineEdit*>()) completer = completer || e->completer() != nullptr;
            popup = QApplication::activePopupWidget() != nullptr;
            auto* box = d->findChild<QDialogButtonBox*>();
            if (!box) return;
            // The cancel button is found by its role, so the check does not depend on its caption.
            for (QAbstractButton* x : box->buttons())
                if (box->buttonRole(x) == QDialogButtonBox::RejectRole) {
                    QTest::mouseClick(x, Qt::LeftButton);
                    clicked = true;
                }
            QTest::qWait(50);
            // The pointer is only compared, not followed, because the dialog may already be closed
            // by the click.
            answered = QApplication::activeModalWidget() != d;
            guard.start(100);
        });
        const QString file = prompts.OpenFileName(args);
        EXPECT_FALSE(completer);
        EXPECT_FALSE(popup);
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(answered) << "the dialog did not answer its button";
        // A cancelled dialog gives an empty name, not the "report.pdf" it was opened with.
        EXPECT_EQ(file, QString());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
