// A procedure started from the menu asks through the program's own dialogs, offscreen: the
// input box, a Yes/No message, the choice of a list's lines, the file-open dialog and the
// protocol window, each answered with the mouse and keys.

// The menu fixture can copy a test add-in; no add-in plays a part here.
#ifndef TRAMIN_TEST_PLUGIN
#define TRAMIN_TEST_PLUGIN ""
#endif

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"
#include "admin/menu_items.h"
#include "common/command_services.h"
#include "common/forms/qt_prompts.h"
#include "common/forms/qt_translation.h"
#include "scripting/bp_services.h"
#include "support/bp_store.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Runs `act` once a modal dialog with a child or an own name `marker` is up.
void WhenUp(const QString& marker, std::function<void(QWidget*)> act, int tries = 4000)
{
    // Polls every 5 ms from the event loop, which a modal dialog keeps running while the code that
    // opened it is blocked. With 4000 tries it waits about 20 seconds, then gives up without a
    // word; the test notices by its count of steps. Marker and action are copied into the timer
    // because the caller has returned by then.
    QTimer::singleShot(5, [marker, act, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && (w->objectName() == marker || w->findChild<QWidget*>(marker))) {
            // The action may close the dialog, so w is not touched after it, and no new timer is
            // started: each call acts at most once.
            act(w);
            return;
        }
        if (tries > 0) WhenUp(marker, act, tries - 1);
    });
}

// Finds a visible button by its exact caption, in the language shown, and returns null when there
// is none.
QPushButton* ButtonWithText(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// Adds to the menu fixture a real Qt menu view, the engine's procedure service and a store with
// one procedure, so that a menu click runs a script.
class BPDialogsForms : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        SetMenuView(&qtView);
        // The replaced service is kept so that TearDown can put it back for later tests.
        oldService = SetProcedureService(&BPManProcedureService());
        // An empty file is enough: the open dialog needs an existing name to pick, and the script
        // uses just its path.
        QFile txt(files.File(QStringLiteral("akt.txt")));
        ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
        txt.close();
        // The script shows five dialogs in a fixed order and collects their answers in the list l,
        // which the last one displays. The %1 is filled with the temporary folder, where the open
        // dialog starts.
        const QString text = QStringLiteral(
                                 "n = Input(\"Ваше имя\")\n"
                                 "If MessageBox(\"Вопрос\", \"Показать протокол?\") Then\n"
                                 "l = ListBox\n"
                                 "l.Add \"Имя=\" + n, \"Печать\", \"Архив\"\n"
                                 "i = l.AskChoice(\"Выбор варианта\", \"Что дальше?\")\n"
                                 "l.Add \"Выбрано: \" + l.String(i)\n"
                                 "f = OpenDialog(\"Файл акта\", \"\", \"txt\", \"%1\", \"Тексты|*.txt\")\n"
                                 "l.Add \"Файл: \" + f\n"
                                 "l.ProtocolView \"Итог\"\n"
                                 "End")
                                 .arg(files.Path());
        procs = std::make_unique<TestProcedureStore>(
            bpDir.File(QStringLiteral("bp.dat")),
            std::initializer_list<TestProc>{{QStringLiteral("Сервис"), QStringLiteral("Диалоги"), text}});
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: first the store, then the service, then the base fixture.
        procs.reset();
        SetProcedureService(oldService);
        MenuTest::TearDown();
    }
    // Saves a picture into the current directory for a person to look at. The result of save is
    // ignored, so a failed write does not fail the test.
    void Grab(QWidget* w, const char* name) { w->grab().save(QDir::current().filePath(QString::fromUtf8(name))); }

    TQtMenuView qtView;
    TestMainWindow main;
    TempFolder bpDir;
    TempFolder files;
    std::unique_ptr<TestProcedureStore> procs;
    TProcedureService* oldService = nullptr;
};

TEST_F(BPDialogsForms, AProcedureFromTheMenuAsksThroughTheProgramsDialogs)
{
    OpenUnlisted();
    TCustMenuItems tree;
    TCustMenuItem* sub = Sub(tree, QStringLiteral("S"), QStringLiteral("Процедуры"));
    TCustMenuItem* item = Leaf(*sub->SubItems, QStringLiteral("D"), QStringLiteral("Диалоги"));
    item->Kind = mikProcedure;
    // The reference is the group and the name joined by a dot, and must match the entry put into
    // the store by SetUp.
    item->ProcRef = QStringLiteral("Сервис.Диалоги");
    menu.Items().Assign(tree);
    // The procedures are reloaded before the menu is built from the items.
    ProcedureService().Reload();
    menu.BuildMenu();
    main.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
    QMenu* procsMenu = main.window.menuBar()->actions()[0]->menu();
    ASSERT_NE(procsMenu, nullptr);

    // The program's start-up gives Qt's own dialogs their Russian texts.
    ASSERT_TRUE(InstallQtRussianTranslation());
    TQtPrompts qt;
    // Replaces the fixture's scripted prompts, which would answer without showing a window.
    Prompts* old = SetPrompts(&qt);
    QString protocolText, protocolTitle, inputTitle, boxText, choiceTitle, fileTitle;
    QStringList fileButtons;
    // Starts as true so that the check for false passes only if the protocol step has really run.
    bool cancelShown = true;
    int steps = 0;
    // The steps are nested in the order the script asks. Each one starts the wait for the next
    // dialog before it closes its own, and the marker names something in that next dialog, so the
    // wait keeps polling until it appears.
    WhenUp(QStringLiteral("InputText"), [&](QWidget* w) {
        inputTitle = w->windowTitle();
        auto* edit = w->findChild<QLineEdit*>();
        QTest::keyClicks(edit, QStringLiteral("Maria"));
        ++steps;
        WhenUp(QStringLiteral("qt_msgbox_label"), [&](QWidget* box) {
            // The label is looked up as a plain QWidget, so its text is read through the property.
            boxText = box->findChild<QWidget*>(QStringLiteral("qt_msgbox_label"))->property("text").toString();
            ++steps;
            WhenUp(QStringLiteral("FAskChoice"), [&](QWidget* choice) {
                choiceTitle = choice->windowTitle();
                Grab(choice, "bp_ask_choice.png");
                // The items count from 0, so AskItem2 is the third line, "Архив", which the script
                // then adds as the chosen one.
                QTest::keyClick(choice->findChild<QRadioButton*>(QStringLiteral("AskItem2")), Qt::Key_Space);
                ++steps;
                WhenUp(QStringLiteral("OpenDialog"), [&](QWidget* dialog) {
                    fileTitle = dialog->windowTitle();
                    // The captions are collected to show that Qt's own buttons are translated.
                    for (QPushButton* b : dialog->findChildren<QPushButton*>()) fileButtons << b->text();
                    Grab(dialog, "bp_open_dialog.png");
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    name->setFocus();
                    // Just the bare name is typed; the dialog completes it with its starting
                    // folder, and the script receives the full path.
                    QTest::keyClicks(name, QStringLiteral("akt.txt"));
                    ++steps;
                    WhenUp(QStringLiteral("Protocol"), [&](QWidget* protocol) {
                        protocolTitle = protocol->windowTitle();
                        protocolText = protocol->findChild<QPlainTextEdit*>(QStringLiteral("Protocol"))->toPlainText();
                        cancelShown = protocol->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->isVisible();
                        Grab(protocol, "bp_protocol_view.png");
                        ++steps;
                        // Nothing else closes the protocol window, so this click has to end it, or
                        // the script would never return.
                        QTest::mouseClick(protocol->findChild<QPushButton*>(QStringLiteral("PrintBtn")), Qt::LeftButton);
                    });
                    QTest::keyClick(name, Qt::Key_Return);
                });
                QTest::mouseClick(choice->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            });
            // The caption is "Да" because the Russian translation was installed above; without it
            // no button would be found.
            QTest::mouseClick(ButtonWithText(box, QStringLiteral("Да")), Qt::LeftButton);
        });
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Runs the whole script and returns after its last dialog is closed. The locals captured by
    // reference in the steps are therefore still alive while the steps run.
    procsMenu->actions()[0]->trigger();
    // Prompts and translators belong to the whole process, so they are put back before the checks,
    // whatever those find.
    SetPrompts(old);
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }

    // Input, message, choice, file and protocol. A smaller number means a dialog did not appear or
    // its wait ran out.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(inputTitle, QStringLiteral("Запрос значения"));
    EXPECT_EQ(boxText, QStringLiteral("Показать протокол?"));
    EXPECT_EQ(choiceTitle, QStringLiteral("Выбор варианта"));
    EXPECT_EQ(fileTitle, QStringLiteral("Файл акта"));
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("Отмена"))) << fileButtons.join(u'|').toStdString();
    EXPECT_EQ(protocolTitle, QStringLiteral("Итог"));
    EXPECT_FALSE(cancelShown);
    // The three lines of the list come first, with the typed name in the first one, then the two
    // lines the script added after its dialogs.
    EXPECT_EQ(protocolText.toStdString(), (QStringLiteral("Имя=Maria\nПечать\nАрхив\nВыбрано: Архив\nФайл: ") +
                                QDir(files.Path()).filePath(QStringLiteral("akt.txt"))).toStdString());
    // None of the dialogs may have gone to the fixture's scripted prompts.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
}

}  // namespace
