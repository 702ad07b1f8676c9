// The table opener "Открыть таблицу" driven by keys offscreen (an alias with its translator
// table chosen for the user, one without it, a file of the disk) and the help contexts of
// forms and of their active pages.

#include "common/forms/get_edit.h"
#include "queries/forms/get_table_dlg.h"
#include "queries/forms/page_help.h"
#include "support/test_databases.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the table opener by simulated keys and clicks against two temporary SQLite databases, one
// holding TABTRAN in capitals and one only in lower case. The fixture swaps the dialog's static
// file chooser for a stub that counts its calls and returns a prepared answer, so no real file
// dialog blocks the run. Tests pick an alias with Pick, may then go back to an earlier row with
// PickAgain, and read FAlias and FTable after the dialog closes. A separate test needs no fixture
// and checks how masks, forms and nested tab pages select a help context.
class GetTableDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        withTranslator = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("GT_FULL"));
        withTranslator->Open();
        withTranslator->Execute(QStringLiteral("CREATE TABLE ACCOUNTS (ID INTEGER)"));
        // ACCOUNTS sorts before TABTRAN, so preselecting TABTRAN can't be mistaken for simply
        // taking the first name in alphabetical order.
        withTranslator->Execute(QStringLiteral("CREATE TABLE TABTRAN (ID INTEGER)"));
        lowerCase = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("GT_LOWER"));
        lowerCase->Open();
        lowerCase->Execute(QStringLiteral("CREATE TABLE tabtran (ID INTEGER)"));
        // Saved before the override because the chooser is static and outlives the fixture; the
        // stub captures this fixture and must not stay installed after it.
        previousChooser = TFGetTable::ChooseFile;
        TFGetTable::ChooseFile = [this](QWidget*) {
            ++fileDialogs;
            return fileAnswer;
        };
    }
    void TearDown() override
    {
        TFGetTable::ChooseFile = previousChooser;
        lowerCase.reset();
        withTranslator.reset();
    }
    // Shows the dialog; the alias list drops down on the first activation, and the alias is
    // picked in it by the arrow keys and Enter.
    void Pick(TFGetTable& dialog, const QString& alias)
    {
        dialog.show();
        QAbstractItemView* view = dialog.gcbDbAliasesP->view();
        // A failed ASSERT leaves only this helper, not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
        const int target = dialog.gcbDbAliasesP->findText(alias);
        ASSERT_GE(target, 0) << alias.toStdString();
        // The row is -1 while nothing is current, so Down is also pressed from there. From row 0
        // to target 2 takes two presses; the limit of 20 ends the loop if the selection stops
        // moving.
        for (int i = 0; i < 20 && view->currentIndex().row() < target; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
        QApplication::processEvents();
    }
    // Picks another alias in the closed list by the keyboard.
    static void PickAgain(TFGetTable& dialog, int index)
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        dialog.gcbDbAliasesP->setFocus();
        dialog.gcbDbAliasesP->showPopup();
        QAbstractItemView* view = dialog.gcbDbAliasesP->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
        // Moves upwards only, so index must not lie below the current row; a larger index would
        // just confirm the row already selected.
        for (int i = 0; i < 20 && view->currentIndex().row() > index; ++i) QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
    }

    TestInstallation inst;
    std::unique_ptr<TDatabase> withTranslator, lowerCase;
    std::function<QString(QWidget*)> previousChooser;
    // Runs on across all dialogs of one test, so a second dialog's first call brings it to 2.
    int fileDialogs = 0;
    // Empty by default, which plays the part of a cancelled file dialog.
    QString fileAnswer;
};

}  // namespace

TEST_F(GetTableDialog, TheTranslatorTableOfAnAliasIsChosenAndOkGivesAliasAndTable)
{
    TFGetTable dialog(QStringLiteral("Сравнить функцию"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Сравнить функцию"));
    EXPECT_EQ(dialog.gcbDbAliasesP->itemText(0), QStringLiteral("<Путь и файл>"));
    // isHidden tells whether the widget itself was hidden, so it is meaningful before the dialog
    // is shown, when isVisible would be false for every child.
    EXPECT_TRUE(dialog.geTableI->isHidden());
    Pick(dialog, QStringLiteral("GT_FULL"));
    EXPECT_TRUE(dialog.geTableI->isHidden());
    EXPECT_FALSE(dialog.gcbTablesI->isHidden());
    EXPECT_EQ(dialog.gcbTablesI->currentText(), QStringLiteral("TABTRAN"));
    QApplication::processEvents();
    // QWidget::focusWidget remembers the child that last took focus within the dialog, so this
    // check doesn't depend on the window being active.
    EXPECT_EQ(dialog.focusWidget(), dialog.bOk);
    dialog.grab().save(QDir::current().filePath(QStringLiteral("get_table_dialog.png")));
    QTest::keyClick(dialog.bOk, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.FAlias, QStringLiteral("GT_FULL"));
    EXPECT_EQ(dialog.FTable, QStringLiteral("TABTRAN"));
    EXPECT_EQ(fileDialogs, 0);
}

TEST_F(GetTableDialog, ALowerCaseNameIsNotTheTranslatorTableAndCancelGivesNothing)
{
    // Braces are needed: with parentheses around QString() this would declare a function, not a
    // dialog. The empty title also brings up the default one checked next.
    TFGetTable dialog{QString()};
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Открыть таблицу"));
    Pick(dialog, QStringLiteral("GT_LOWER"));
    // The single table is listed but not selected, since tabtran differs in case from the
    // translator table's name.
    EXPECT_EQ(dialog.gcbTablesI->currentIndex(), -1);
    EXPECT_EQ(dialog.gcbTablesI->count(), 1);
    // The test never opens this list itself: the dialog drops it down when no table was
    // preselected. Escape then closes the popup so that the click reaches Button2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.gcbTablesI->view()->isVisible(); }));
    QTest::keyClick(dialog.gcbTablesI->view(), Qt::Key_Escape);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(dialog.FAlias, QString());
    EXPECT_EQ(dialog.FTable, QString());
}

// "<Путь и файл>" with an empty file edit opens the file dialog at once: cancelled, OK gives
// an empty alias and table; a chosen file is the table.
TEST_F(GetTableDialog, APathAndFileOpensTheFileDialogAtOnce)
{
    {
        TFGetTable dialog{QString()};
        Pick(dialog, QStringLiteral("GT_FULL"));
        // GT_FULL was picked first so that going to row 0 is a real change of alias.
        PickAgain(dialog, 0);
        EXPECT_EQ(fileDialogs, 1);
        EXPECT_FALSE(dialog.geTableI->isHidden());
        EXPECT_TRUE(dialog.gcbTablesI->isHidden());
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
        EXPECT_EQ(dialog.FAlias, QString());
        EXPECT_EQ(dialog.FTable, QString());
    }
    // Set before the second dialog is used, because the stub reads fileAnswer at the time of each
    // call.
    fileAnswer = inst.File(QStringLiteral("FUNCS.DB"));
    TFGetTable dialog{QString()};
    Pick(dialog, QStringLiteral("GT_FULL"));
    PickAgain(dialog, 0);
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_EQ(dialog.geTableI->Value().AsString(), fileAnswer);
    QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    EXPECT_EQ(dialog.FAlias, QString());
    EXPECT_EQ(dialog.FTable, fileAnswer);
}

TEST(PageHelpList, MasksFormsAndTheInnermostActivePageDecide)
{
    TPageHelp entry;
    // A trailing star accepts any remainder, even none, so "Таблицы*" takes "Таблицы" but not
    // "Таблица". Without a star the whole text must agree, including case, and an empty mask takes
    // only an empty text.
    struct Case {
        const char* mask;
        const char* text;
        bool matches;
    } cases[] = {
        {"Таблицы*", "Таблицы", true},     {"Таблицы*", "Таблицы и поля", true}, {"Таблицы*", "Таблица", false},
        {"*", "", true},                   {"*", "Любая", true},                 {"Поля", "Поля", true},
        {"Поля", "поля", false},           {"Поля", "Поля1", false},             {"", "", true},
        {"", "Поля", false},
    };
    for (const Case& c : cases) {
        entry.PageMask = QString::fromUtf8(c.mask);
        EXPECT_EQ(entry.Matches(QString::fromUtf8(c.text), true), c.matches) << c.mask << " / " << c.text;
    }

    TPageHelpList list;
    list.Add(QStringLiteral("DOC_TYPE*"), 100);
    list.Add(QStringLiteral("DOC_TYPE*"), 110, QStringLiteral("Реквизиты"));
    list.Add(QStringLiteral("DOC_TYPE*"), 120, QStringLiteral("Проводки*"));
    // All three entries fit this form name, but with no page given the one added without a page
    // mask answers; an unknown form gives 0.
    EXPECT_EQ(list.FindContext(QStringLiteral("DOC_TYPE_2")), 100);
    EXPECT_EQ(list.FindContext(QStringLiteral("CONTRACTS")), 0);

    QWidget window;
    auto* outer = new QTabWidget(&window);
    auto* first = new QWidget;
    outer->addTab(first, QStringLiteral("Реквизиты"));
    auto* second = new QWidget;
    outer->addTab(second, QStringLiteral("Прочее"));
    auto* inner = new QTabWidget(second);
    auto* entries = new QWidget;
    inner->addTab(entries, QStringLiteral("Проводки по счетам"));
    auto* other = new QWidget;
    inner->addTab(other, QStringLiteral("Шаблоны"));
    // The controls sit inside the inner pages, so the lookup has to climb from them through both
    // tab widgets.
    auto* control = new QWidget(entries);
    auto* otherControl = new QWidget(other);

    // The star also matches nothing, so the form DOC_TYPE fits, and the page "Реквизиты" selects
    // 110 over the form's 100.
    list.ApplyContext(&window, QStringLiteral("DOC_TYPE"), first);
    EXPECT_EQ(WindowHelpContext(&window), 110);
    outer->setCurrentIndex(1);
    // Here "Проводки по счетам" fits "Проводки*", while the outer page "Прочее" has no entry.
    list.ApplyContext(&window, QStringLiteral("DOC_TYPE"), control);
    EXPECT_EQ(WindowHelpContext(&window), 120);  // the inner page decides
    inner->setCurrentIndex(1);
    list.ApplyContext(&window, QStringLiteral("DOC_TYPE"), otherControl);
    EXPECT_EQ(WindowHelpContext(&window), 100);  // no page matches: the form's entry
    // A null control is accepted. Unlike FindContext, which returns 0 for an unknown form,
    // ApplyContext keeps the window's earlier value.
    list.ApplyContext(&window, QStringLiteral("OTHER"), nullptr);
    EXPECT_EQ(WindowHelpContext(&window), 100);  // nothing matches: left as it was
}
