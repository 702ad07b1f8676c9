/*
 * Shows the choice dialogs with realistic texts and checks their layout, their keys and the item
 * they return, reading the widgets found by type or object name. A case fills an argument set,
 * builds the dialog on the stack and shows it without a modal loop, so the test body keeps control
 * and can send keys or clicks itself. Showing and activating come before the checks, because
 * geometry, visibility and focus are settled by then. Where a main window is the parent it is
 * created first, so it outlives the dialog.
 */
#include "common/forms/choice_forms.h"
#include "common/forms/title_text_width.h"
#include "text_fit.h"
#include "window_prompts_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the arguments by value, so a test can still change one field, such as the caption or the
// digit keys, before building the dialog. Fields not set here keep the defaults of TAskChoiceArgs.
TAskChoiceArgs Choice(const QStringList& items, int defaultIndex = 0)
{
    TAskChoiceArgs a;
    a.caption = QStringLiteral("Перенос остатков");
    a.prompt = QStringLiteral("Остатки за декабрь уже перенесены. Что будем делать?");
    a.items = items;
    a.defaultIndex = defaultIndex;
    return a;
}

// Key events and focusWidget() depend on an active window, so the helper waits for activation
// after show(). A failed wait is recorded, but the test runs on because EXPECT does not return.
void ShowActive(QDialog& d)
{
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
}

using MainWindow = ActiveMainWindow;

}  // namespace

TEST(ChoiceDialogLayout, LongItemsWidenTheDialogUpToTheScreenAndWrapBeyond)
{
    MainWindow main;
    const QString longItem = QStringLiteral(
        "Перенести остатки заново, удалив прежние записи переноса за этот период");
    QString huge;
    // One phrase is 42 characters with its closing blank, so twelve give 504, and 503 after
    // trimming. The trim matters below, where the shown text is compared with the item exactly.
    for (int i = 0; i < 12; ++i) huge += QStringLiteral("пересчитать амортизацию по всем карточкам ");
    huge = huge.trimmed();
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const QStringList& items : {QStringList{QStringLiteral("Оставить как есть"), longItem},
                                     QStringList{QStringLiteral("Отменить"), huge}}) {
        TFAskChoice d(Choice(items), &main.window);
        ShowActive(d);
        EXPECT_LE(d.width(), screenWidth);
        auto radios = d.findChildren<QRadioButton*>();
        // The loop indexes items by radio button position, so a different count must stop the test
        // here. It also relies on the buttons being found in item order.
        ASSERT_EQ(radios.size(), items.size());
        for (int i = 0; i < radios.size(); ++i) {
            EXPECT_TRUE(ShowsWholeText(radios[i]));
            // Wrapped at blanks only: every word is kept whole.
            EXPECT_EQ(radios[i]->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), items[i]);
        }
        EXPECT_TRUE(ShowsWholeText(d.findChild<QLabel*>("AskLabel")));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible()) {
                EXPECT_TRUE(InsideItsWindow(b));
            }
    }
}

// A caption longer than the designed width widens the dialog until it is read whole (the
// journal's view choice is captioned with the journal's title), never past the screen.
TEST(ChoiceDialogLayout, TheCaptionIsShownWhole)
{
    MainWindow main;
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const QString& caption : {QStringLiteral("Журнал хозяйственных операций: режим просмотра"),
                                   QStringLiteral("Журнал хозяйственных операций ").repeated(6)}) {
        TAskChoiceArgs a = Choice({QStringLiteral("Все операции"), QStringLiteral("Операции за период")});
        a.caption = caption;
        a.prompt.clear();
        TFAskChoice d(a, &main.window);
        ShowActive(d);
        // The prompt is cleared and the items are short, which leaves the caption to decide the
        // width. Equality, not a lower bound, also catches a dialog that grows more than the title
        // needs; 32 pixels of the screen width stay free.
        EXPECT_EQ(d.width(), std::min(screenWidth - 32, WindowTitleWidth(caption)));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible()) {
                EXPECT_TRUE(InsideItsWindow(b));
            }
    }
}

TEST(ChoiceDialogLayout, TwentyLinesOfPromptAreShownWhole)
{
    MainWindow main;
    QStringList lines;
    for (int i = 1; i <= 20; ++i) lines << QStringLiteral("Строка подсказки номер %1").arg(i);
    TAskChoiceArgs a = Choice({QStringLiteral("Да"), QStringLiteral("Нет")});
    a.prompt = lines.join(QLatin1Char('\n'));
    TFAskChoice d(a, &main.window);
    ShowActive(d);
    EXPECT_TRUE(ShowsWholeText(d.findChild<QLabel*>("AskLabel")));
    // QRect::bottom() is y + height - 1, so a group placed right under the label has y = bottom +
    // 1 and passes.
    EXPECT_GE(d.findChild<QGroupBox*>("AskGroup")->y(),
              d.findChild<QLabel*>("AskLabel")->geometry().bottom());
}

TEST(ChoiceDialogKeys, FocusStartsOnTheDefaultItemSoArrowsAndEnterActOnIt)
{
    MainWindow main;
    const QStringList items{"Печать", "Просмотр", "Пересчет", "Выход"};
    TFAskChoice d(Choice(items, 2), &main.window);
    ShowActive(d);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Item names count from zero: default index 2 is the third item, "Пересчет". Down then moves
    // the choice to 3, and Return accepts that one.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("AskItem2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(d.ItemIndex(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(d.ItemIndex(), 3);
}

TEST(ChoiceDialogKeys, ADigitNeverPicksADisabledItem)
{
    TAskChoiceArgs a = Choice({"Печать", "Просмотр", "Выход"});
    a.digitKeys = true;
    // Bit 1 stands for the item at index 1, which is the one key 2 would pick. That key leaves the
    // dialog open on item 0, while key 3 picks index 2 and closes it.
    a.disabledMask = 0b10;
    TFAskChoice d(a);
    ShowActive(d);
    QTest::keyClick(&d, Qt::Key_2);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ItemIndex(), 0);
    QTest::keyClick(&d, Qt::Key_3);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.ItemIndex(), 2);
}

TEST(ChoiceDialogInput, EmptyListsAndDefaultsOutsideTheListStayUsable)
{
    struct Case {
        QStringList items;
        int defaultIndex;
        int chosen;  // what OK returns
    };
    // With two items the valid defaults are 0 and 1, so both 7 and -3 fall back to 0. An empty
    // list can still be confirmed and yields -1.
    const Case cases[] = {
        {{}, 0, -1},
        {{"Печать", "Выход"}, 7, 0},
        {{"Печать", "Выход"}, -3, 0},
        {{"Печать", "Выход"}, 1, 1},
    };
    for (const Case& c : cases) {
        TFAskChoice d(Choice(c.items, c.defaultIndex));
        ShowActive(d);
        EXPECT_TRUE(ShowsWholeText(d.findChild<QLabel*>("AskLabel")));
        d.findChild<QPushButton*>("OkButton")->click();
        EXPECT_EQ(d.result(), mrOk);
        EXPECT_EQ(d.ItemIndex(), c.chosen) << c.defaultIndex;
    }
}

TEST(ChoiceDialogLayout, PrintChoiceKeepsItsButtonsInsideWhenItemsAreLong)
{
    TAskPrintChoiceArgs a;
    a.caption = QStringLiteral("Печать");
    a.prompt = QStringLiteral("Ведомость амортизации основных средств");
    a.items = QStringList{QStringLiteral("Ведомость начисленной амортизации по группам и "
                                         "подразделениям за отчетный период"),
                          QStringLiteral("Инвентарная карточка")};
    a.documentCaption = QStringLiteral("MS Word");
    TFAskPrintChoice d(a);
    ShowActive(d);
    for (QRadioButton* r : d.findChildren<QRadioButton*>()) EXPECT_TRUE(ShowsWholeText(r));
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->isVisible()) {
            EXPECT_TRUE(InsideItsWindow(b));
        }
}
