// "Отладка процедуры" over a run stopped at Debug, driven by keys and clicks: the variables
// with an object's properties below it, their kinds and values, a value changed with Enter
// that the run then goes on with, a refused text, Escape and leaving the edit discarding what
// was typed, Nothing and an object left unchangeable, and the lists of functions and classes.

#include "scripting/forms/debug_form.h"

#include "scripting/bp_debug.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "scripting/forms/bp_edit_form.h"
#include "support/user_kind_scope.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Saves a picture as the given name plus ".png" in the folder named by TRAMIN_FORM_PICTURES, or in
// the temporary folder when that is not set. Pending events are handled first so that the picture
// shows the latest state.
void Shot(QWidget& w, const char* name)
{
    const QString folder = qEnvironmentVariable("TRAMIN_FORM_PICTURES", QDir::tempPath());
    QCoreApplication::processEvents();
    w.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

// Looks through one level: the children of the given parent, or the top level without one. The
// comparison is case-sensitive, the first match wins, and null means that there is no such node.
QTreeWidgetItem* Node(TDebugForm& f, const QString& name, QTreeWidgetItem* parent = nullptr)
{
    const int count = parent ? parent->childCount() : f.TreeView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : f.TreeView->topLevelItem(i);
        if (item->text(0) == name) return item;
    }
    return nullptr;
}

// Clicks the node as a user would; it must not be null. Scrolling comes first because the
// rectangle is in viewport coordinates, and it also expands collapsed parents, so a property such
// as "flag" under "p" can be clicked directly. The click goes to the viewport, which is the widget
// that receives the tree's mouse events.
void Pick(TDebugForm& f, QTreeWidgetItem* node)
{
    f.TreeView->scrollToItem(node);
    QTest::mouseClick(f.TreeView->viewport(), Qt::LeftButton, {}, f.TreeView->visualItemRect(node).center());
}

void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // The old value is selected so that typing replaces it: "12" over "5" gives 12, not a mixture
    // of both.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Puts the debug window in place for the length of a test and clears it afterwards. Messages the
// form shows are answered by the scripted prompts.
class DebugForm : public ::testing::Test {
protected:
    DebugForm() { InstallDebugForm(); }
    ~DebugForm() override { SetDebugWindow({}); }
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(DebugForm, ShowsTheRunsStateAndChangesAValueByItsKind)
{
    // The handler is registered before the run and works while the run is blocked at Debug.
    // Closing the form at its end is what lets the procedure go on to its Return, where the
    // changed values show.
    auto shown = WhenModalWindow([](QWidget* w) { return qobject_cast<TDebugForm*>(w) != nullptr; }, [this](QWidget* w) {
        auto& f = *qobject_cast<TDebugForm*>(w);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Отладка процедуры"));
        EXPECT_TRUE(f.RadioItems[0]->isChecked());
        EXPECT_TRUE(f.VarGroupBox->isVisible());
        EXPECT_FALSE(f.FuncGroupBox->isVisible());
        QTreeWidgetItem* x = Node(f, QStringLiteral("x"));
        QTreeWidgetItem* p = Node(f, QStringLiteral("p"));
        ASSERT_TRUE(x && p && Node(f, QStringLiteral("r")) && Node(f, QStringLiteral("n")));
        QStringList children;
        for (int i = 0; i < p->childCount(); ++i) children << p->child(i)->text(0);
        // The order ignores case: a case-sensitive sort would put "EndDate" before "config".
        EXPECT_EQ(children, (QStringList{"BegDate", "config", "EndDate", "flag"})) << "its properties, sorted";

        Pick(f, x);
        EXPECT_EQ(f.laType->text(), QStringLiteral("Целое"));
        EXPECT_EQ(f.laValue->text(), QStringLiteral("5"));
        EXPECT_TRUE(f.GroupBoxModify->isEnabled());
        Shot(f, "debug_variables");
        TypeInto(f.Edit, QStringLiteral("12"));
        QTest::keyClick(f.Edit, Qt::Key_Return);
        EXPECT_EQ(f.laValue->text(), QStringLiteral("12"));
        EXPECT_TRUE(f.TreeView->hasFocus());

        // A text the kind refuses is reported and changes nothing.
        prompts.Answer(mrOk, u"Значение не может быть изменено"_qs);
        TypeInto(f.Edit, QStringLiteral("abc"));
        QTest::keyClick(f.Edit, Qt::Key_Return);
        EXPECT_EQ(f.laValue->text(), QStringLiteral("12"));
        // Escape goes back to the tree, and what was typed is not kept.
        TypeInto(f.Edit, QStringLiteral("99"));
        QTest::keyClick(f.Edit, Qt::Key_Escape);
        EXPECT_TRUE(f.TreeView->hasFocus());
        EXPECT_EQ(f.Edit->text(), QStringLiteral("12"));

        Pick(f, Node(f, QStringLiteral("r")));
        EXPECT_EQ(f.laType->text(), QStringLiteral("Вещественное"));
        // The kind follows the text typed: 2.5 replaced by "7" turns from a real into an integer,
        // so the run later prints 7.
        TypeInto(f.Edit, QStringLiteral("7"));
        QTest::keyClick(f.Edit, Qt::Key_Return);
        EXPECT_EQ(f.laType->text(), QStringLiteral("Целое")) << "a real given a whole number becomes it";

        Pick(f, p);
        EXPECT_EQ(f.laType->text(), QStringLiteral("BP_Period"));
        EXPECT_EQ(f.laValue->text(), QString());
        EXPECT_FALSE(f.GroupBoxModify->isEnabled()) << "a node with children";
        // A property can be changed even though the object above it can't.
        Pick(f, Node(f, QStringLiteral("flag"), p));
        EXPECT_TRUE(f.GroupBoxModify->isEnabled());
        Pick(f, Node(f, QStringLiteral("n")));
        EXPECT_EQ(f.laType->text(), QString());
        EXPECT_EQ(f.laValue->text(), QString());
        EXPECT_FALSE(f.GroupBoxModify->isEnabled()) << "Nothing cannot be changed";

        // The click is placed near the left edge to hit the radio button's mark, as the widget may
        // extend beyond its caption.
        QTest::mouseClick(f.RadioItems[1], Qt::LeftButton, {}, QPoint(8, f.RadioItems[1]->height() / 2));
        EXPECT_TRUE(f.FuncGroupBox->isVisible());
        EXPECT_FALSE(f.VarGroupBox->isVisible());
        // The functions are looked up in the same tree that held the variables, so the nodes found
        // before the switch are not used from here on.
        Pick(f, Node(f, QStringLiteral("Print")));
        EXPECT_EQ(f.ParamCount->text(), QStringLiteral("Количество параметров: не определено"));
        EXPECT_EQ(f.FuncInfo->text(), QStringLiteral("Вывод значений выражений"));
        Pick(f, Node(f, QStringLiteral("Pos")));
        EXPECT_EQ(f.ParamCount->text(), QStringLiteral("Количество параметров: 2"));
        Shot(f, "debug_functions");

        QTest::mouseClick(f.RadioItems[2], Qt::LeftButton, {}, QPoint(8, f.RadioItems[2]->height() / 2));
        EXPECT_TRUE(f.ClsGroupBox->isVisible());
        EXPECT_TRUE(Node(f, QStringLiteral("BP_Period")));
        Shot(f, "debug_classes");
        f.close();
    });
    const QString result =
        BPMan().RunTextRaising(u"x = 5\nr = 2.5\nn = Nothing\np = BP_Period()\nDebug\nReturn Str(x) + \";\" + Str(r)"_qs,
                               QStringLiteral("ОТЛАДКА"), nullptr, nullptr);
    EXPECT_TRUE(*shown);
    // Of the three texts typed for x, just "12" was accepted: "abc" was refused and "99" dropped
    // by Escape.
    EXPECT_EQ(result, QStringLiteral("12;7")) << "the run goes on with the values changed";
    EXPECT_TRUE(prompts.AllAnswered());
}

// "Тест" of the procedure editor runs the text; its Debug opens the window on that run.
TEST_F(DebugForm, TheEditorsTestRunsDebug)
{
    UserKindScope admin{ukAdministrator};
    TBPInfo info;
    info.Name = QStringLiteral("ОТЛАДКА");
    info.Text = QStringLiteral("kol = 3\nDebug");
    TfrmBPEdit editor(nullptr, nullptr, info, false);
    editor.show();
    QString shownValue;
    auto shown = WhenModalWindow([](QWidget* w) { return qobject_cast<TDebugForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TDebugForm*>(w);
        if (QTreeWidgetItem* kol = Node(f, QStringLiteral("kol"))) {
            Pick(f, kol);
            shownValue = f.laValue->text();
        }
        // Closed whether or not the variable was found, because the editor's test run waits for
        // it. A missing variable then shows up as an empty value in the last check.
        f.close();
    });
    // The click returns after the run has ended, and the run includes the time the debug window is
    // open, so both results can be read right below.
    QTest::mouseClick(editor.btnTest, Qt::LeftButton);
    EXPECT_TRUE(*shown);
    EXPECT_EQ(shownValue, QStringLiteral("3"));
}
