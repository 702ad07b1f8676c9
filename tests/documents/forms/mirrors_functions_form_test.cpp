// The functions of the posting schemes in the formula constructor: the set "Cистемные процедуры"
// under "Прочие", described and typed by a double click.

#include "common/config_params.h"
#include "documents/mirrors_builtins.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Opens the formula constructor on an evaluator reduced to one function set, then picks a function
// in its tree with the mouse and reads the formula typed for it. Configuration parameters come
// from an in-memory map, where a missing code reads as no value. The parameter source is swapped
// in before the functions are registered, the evaluator is made after that, and the previous
// source returns at the end, when the form is already destroyed.
class FakeParams : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString& code) override
    {
        return values.count(code) ? std::optional<int>(values[code].toInt()) : std::nullopt;
    }
    bool WriteText(const TParamDef& def, const QString& text) override
    {
        values[def.code] = text;
        return true;
    }
    std::map<QString, QString> values;
};

TEST(MirrorsFunctionsForm, TheConstructorOffersTheSystemProceduresUnderOther)
{
    FakeParams params;
    ConfigParamSource* old = SetConfigParamSource(&params);
    RegisterMirrorFunctions();
    TEvaluate ev;
    // Only the set of the posting schemes, as the constructor lists it.
    TEvIds* set = nullptr;
    // The caption is matched exactly, including its Latin first letter; a Cyrillic look-alike in
    // this literal would find nothing and stop the test at the next check.
    for (int i = 0; i < ev.Ids.Count(); ++i)
        if (ev.Ids.Items(i)->Ids->GetCaption() == QStringLiteral("Cистемные процедуры")) set = ev.Ids.Items(i)->Ids;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetCaption().at(0), QChar(u'C'));  // a Latin letter
    // Goes from the end because each removal shortens the list; the indexes still to be visited
    // are lower and do not shift.
    for (int i = ev.Ids.Count() - 1; i >= 0; --i)
        if (ev.Ids.Items(i)->Ids != set) ev.RemoveIds(ev.Ids.Items(i)->Ids, false);
    {
        auto form = std::make_unique<TExprBuilder>(ev, 7, TExprArgTypes{});
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The tree is filled while events run, so the test polls for up to 500 waits of 5 ms,
        // about 2.5 seconds, before it counts the groups.
        for (int i = 0; i < 500 && form->Filling(); ++i) QTest::qWait(5);
        ASSERT_EQ(form->tvFuncs->topLevelItemCount(), 1);
        QTreeWidgetItem* group = form->tvFuncs->topLevelItem(0);
        EXPECT_EQ(group->text(0), QStringLiteral("Прочие"));
        form->tvFuncs->expandAll();
        QStringList captions;
        for (int i = 0; i < group->childCount(); ++i) captions << group->child(i)->text(0);
        // Sorting makes the comparison independent of tree order, while keeping duplicates: two
        // functions share one caption and both must be present.
        captions.sort();
        EXPECT_EQ(captions, (QStringList{"Вернуть первичный ключ с помощью Identity Service",
                                         "Вернуть первичный ключ с помощью Identity Service", "Запуск бизнес-процедуры"}));
        QTreeWidgetItem* run = nullptr;
        for (QTreeWidgetItemIterator it(form->tvFuncs); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("Запуск бизнес-процедуры")) run = *it;
        ASSERT_NE(run, nullptr);
        form->tvFuncs->setCurrentItem(run);
        // The item must be scrolled into view before its rectangle is taken, since the clicks
        // below go to viewport coordinates.
        form->tvFuncs->scrollToItem(run);
        QTest::qWait(10);
        EXPECT_EQ(form->lName->text(), QStringLiteral("BPRUN_STR"));  // names are kept upper-cased
        const QRect r = form->tvFuncs->visualItemRect(run);
        QTest::mouseClick(form->tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(form->tvFuncs->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        // The argument arrives as a placeholder in angle brackets, to be replaced by the user.
        EXPECT_EQ(form->eFormula->toPlainText(), QStringLiteral("BPRUN_STR(<стр1>)"));
        // An unset variable reads as empty, and the picture then goes to the current directory.
        const QString out = QString::fromLocal8Bit(qgetenv("TRAMIN_PNG_DIR"));
        form->grab().toImage().save((out.isEmpty() ? QStringLiteral(".") : out) + QStringLiteral("/mirrors_functions.png"));
    }
    SetConfigParamSource(old);
}

}  // namespace
