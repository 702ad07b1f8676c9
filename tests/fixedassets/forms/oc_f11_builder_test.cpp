// The formula constructor of any formula lists the eight Form 11 functions under their own
// branch "Форма 11", each by the first line of its description, and types a function's call
// at a double click.

#include "common/config_params.h"
#include "fixedassets/oc_f11_functions.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// A parameter source without stored values: integer reads report that there is none, and writes
// are accepted and dropped.
class NoParams : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    bool WriteText(const TParamDef&, const QString&) override { return true; }
};

TEST(F11Builder, TheConstructorListsTheFunctionsUnderForm11)
{
    NoParams params;
    ConfigParamSource* old = SetConfigParamSource(&params);
    ScriptedPrompts prompts;
    // Registered before the builder is created, so that the functions are there when it fills its
    // tree.
    RegisterForm11Functions();
    {
        // The inner block destroys the form and the evaluator while params is still the installed
        // source; the old one returns after that.
        TEvaluate ev;
        TExprBuilder form(ev, 1, {});
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The tree is filled while events are processed, so the test waits in steps of 5 ms, at
        // most 500 of them or about 2.5 seconds, and then asserts that filling has ended.
        for (int i = 0; i < 500 && form.Filling(); ++i) QTest::qWait(5);
        ASSERT_FALSE(form.Filling());
        QTreeWidgetItem* branch = nullptr;
        for (int i = 0; i < form.tvFuncs->topLevelItemCount(); ++i)
            if (form.tvFuncs->topLevelItem(i)->text(0) == QStringLiteral("Форма 11")) branch = form.tvFuncs->topLevelItem(i);
        ASSERT_NE(branch, nullptr);
        QStringList listed;
        // Both lists are sorted before comparing, so the order in the tree does not matter, but a
        // missing, additional or renamed function fails the test.
        for (int i = 0; i < branch->childCount(); ++i) listed << branch->child(i)->text(0).trimmed();
        listed.sort();
        QStringList expected{QStringLiteral("Стоимость ОС на период года"),
                             QStringLiteral("Сумма ОС по операции за год"),
                             QStringLiteral("Сумма начисленного износа ОС до заданной даты"),
                             QStringLiteral("Сумма начисленной амортизации ОС за год или за все время"),
                             QStringLiteral("Стоимость полностью изношенных ОС"),
                             QStringLiteral("Среднегодовая стоимость ОС"),
                             QStringLiteral("Расчетный год"),
                             QStringLiteral("Сумма износа ОС по операции за год")};
        expected.sort();
        EXPECT_EQ(listed, expected);
        // A double click on "Расчетный год" types the function's name.
        const auto find = [&] {
            // The iterator also visits nested items, unlike the loop over top-level items above.
            // The cast on the null return gives both returns one type, which a lambda without a
            // declared return type needs.
            for (QTreeWidgetItemIterator it(form.tvFuncs); *it; ++it)
                if ((*it)->text(0) == QStringLiteral("Расчетный год")) return *it;
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        ASSERT_NE(find(), nullptr);
        // An item in a collapsed branch has no visible rectangle to click, so its parent is opened
        // first.
        form.tvFuncs->expandItem(find()->parent());
        QTreeWidgetItem* year = find();
        form.tvFuncs->setCurrentItem(year);
        form.tvFuncs->scrollToItem(year);
        QTest::qWait(10);
        // visualItemRect is in viewport coordinates, which is why the clicks go to the viewport
        // and not to the tree itself. It is read after the scroll, since scrolling moves the item.
        const QRect r = form.tvFuncs->visualItemRect(year);
        // A real double click begins with a single press, so one is sent first.
        QTest::mouseClick(form.tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(form.tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // The function may be typed under its Russian or its Latin name; either one passes.
        EXPECT_TRUE(form.eFormula->toPlainText().contains(QStringLiteral("РАСЧЕТН_ГОД")) ||
                    form.eFormula->toPlainText().contains(QStringLiteral("RACH_YEAR")))
            << form.eFormula->toPlainText().toStdString();
        // Leaves a picture beside the test program for viewing; no check depends on it.
        form.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("f11_builder.png")));
    }
    SetConfigParamSource(old);
}

}  // namespace
