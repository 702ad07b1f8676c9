// The designer's editors of the definition component: the edited copy goes back through the
// component's setters, and the layout's parameter lines follow the definitions.

#include "configdb/forms/cfg_def_dialogs.h"
#include "fixedassets/forms/cfg_def_properties.h"
#include "fixedassets/package_params.h"
#include "support/modal_window.h"
#include "support/scripted_prompts.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TCfgDBdef TwoParams()
{
    return TCfgDBdef({QStringLiteral("cfg_a=Первый&021&"), QStringLiteral("cfg_b=Второй&22&")},
                     {QStringLiteral("2"), QStringLiteral("cfg_a=Первый"), QStringLiteral("cfg_b=Второй"),
                      QStringLiteral("Страница=cfg_a&cfg_b&")});
}

TEST(CfgDefProperties, SavedDefinitionsReachTheComponentAndItsLayout)
{
    ScriptedPrompts prompts;
    for (const bool save : {false, true}) {
        TCfgDBdef def = TwoParams();
        auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TFPrCfgDB*>(w) != nullptr; },
                                   [save](QWidget* w) {
                                       auto* d = static_cast<TFPrCfgDB*>(w);
                                       d->SG1->setCurrentCell(0, 0);
                                       QTest::mouseClick(d->BDelete, Qt::LeftButton);
                                       QTest::mouseClick(save ? d->BSave : d->BCancel, Qt::LeftButton);
                                   });
        EXPECT_EQ(EditDescriptsProperty(def), save);
        EXPECT_TRUE(*ran);
        if (!save) {
            EXPECT_EQ(def.Descripts(), TwoParams().Descripts());
            EXPECT_EQ(def.TemplEdit(), TwoParams().TemplEdit());
            continue;
        }
        EXPECT_EQ(def.Descripts(), QStringList{QStringLiteral("cfg_b=Второй&22&")});
        // The page still names cfg_a: the layout's dialog drops it when it opens.
        EXPECT_EQ(def.TemplEdit(), (QStringList{QStringLiteral("1"), QStringLiteral("cfg_b=Второй"),
                                                QStringLiteral("Страница=cfg_a&cfg_b&")}));
        auto pages = WhenModalWindow([](QWidget* w) { return qobject_cast<TFPtCfgDB*>(w) != nullptr; },
                                     [](QWidget* w) { QTest::mouseClick(static_cast<TFPtCfgDB*>(w)->BSave, Qt::LeftButton); });
        EXPECT_TRUE(EditTemplEditProperty(def));
        EXPECT_TRUE(*pages);
        EXPECT_EQ(def.TemplEdit().last(), QStringLiteral("Страница=cfg_b&"));
    }
}

}  // namespace
