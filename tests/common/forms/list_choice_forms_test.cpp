// The list choice "Выбор" offscreen.

#include "common/forms/list_choice_form.h"
#include "common/list_choice.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// ShowListChoice blocks until the list is closed, so the action runs from a zero timer inside its
// modal loop. The action must choose or cancel, or the call never returns.
int RunList(const QStringList& lines, const QString& prompt, int index, const std::function<void(TS_Menu*)>& act)
{
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TS_Menu*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the list is not shown";
            return;
        }
        act(form);
    });
    return ShowListChoice(lines, prompt, index);
}

const QStringList kLines{QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")};

// An index outside the list falls back to the first line. With three lines, 3 is just past the end
// and gives row 0, as -1 does, while 2 is the last valid start.
TEST(ListChoice, StartsAtTheGivenLineOnlyInsideTheList)
{
    const struct {
        int index;
        int row;
    } cases[] = {{0, 0}, {-1, 0}, {2, 2}, {3, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // No case expects -5, so the check fails if the callback never ran.
        int row = -5;
        const int result = RunList(kLines, {}, c.index, [&](TS_Menu* f) {
            row = f->ListBox1->currentRow();
            QTest::keyClick(f->ListBox1, Qt::Key_Return);
        });
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(result, c.row);
    }
}

TEST(ListChoice, KeysChooseAndCancelGivesMinusOne)
{
    EXPECT_EQ(RunList(kLines, QStringLiteral("Выберите отчёт:"), 0, [](TS_Menu* f) {
                  EXPECT_EQ(f->windowTitle(), u"Выбор");
                  EXPECT_EQ(f->Label1->text(), u"Выберите отчёт:");
                  QTest::keyClick(f->ListBox1, Qt::Key_Down);
                  QTest::keyClick(f->ListBox1, Qt::Key_Down);
                  QTest::keyClick(f->ListBox1, Qt::Key_Return);
              }),
              2);
    // A prompt of spaces counts as empty and is replaced by the default "Выберите:".
    EXPECT_EQ(RunList(kLines, QStringLiteral("   "), 1, [](TS_Menu* f) {
                  EXPECT_EQ(f->Label1->text(), u"Выберите:");
                  EXPECT_EQ(f->bCancel->text(), u"Отмена");
                  QTest::keyClick(f->ListBox1, Qt::Key_Escape);
              }),
              -1);
}

TEST(ListChoice, EngineCodeAsksThroughThePrompts)
{
    ScriptedPrompts prompts;
    // The answer must be queued before the call. No list window is driven here: SelectFromList
    // passes the question to the scripted prompts and returns their answer unchanged, including -1
    // for a cancel.
    prompts.AnswerChoice(1);
    EXPECT_EQ(SelectFromList(kLines, {}, 0), 1);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, u"Выбор");
    prompts.AnswerChoice(-1);
    EXPECT_EQ(SelectFromList(kLines, {}, 0), -1);
}

}  // namespace
