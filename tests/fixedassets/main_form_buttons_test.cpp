// The main window's button of the asset cards opens the register's table form.

#include "fixedassets/main_form_services.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_man.h"

#include <gtest/gtest.h>

TEST(MainFormButtons, TheCardsButtonOpensTheAssetRegisterInItsWindow)
{
    TTfMan& tf = *GetTfMan();
    const bool listLoaded = tf.ListLoaded;
    tf.ListLoaded = true;
    tf.GetList().Add()->TfAlias = QStringLiteral("OC_NOM");
    QStringList opened;
    TTfFormOpener previous = SetTfFormOpener([&](QObject*, const QString& alias, bool modal, TTfCom*) {
        opened << QStringLiteral("%1 modal=%2").arg(alias).arg(modal);
    });

    MainFormServices().ShowAssetRegister();

    SetTfFormOpener(std::move(previous));
    tf.GetList().Clear();
    tf.ListLoaded = listLoaded;
    EXPECT_EQ(opened, QStringList{QStringLiteral("OC_NOM modal=0")});
}
