// A table-form window on a local copy of its server table, attached from the OnInit of a
// component: loaded when the window is made, reloaded by Ctrl+R on the same record, not while
// the form is locked.

#include "platform/db/database.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TempCargoWindow : public TfWindow {
protected:
    // The component's OnInit attaches a copy; its OnDestroy frees it.
    void AttachFrom(TTfCom& com)
    {
        com.TfAlias = "OC_CARDS";
        com.OnInit = [](TTfCom& c) {
            auto* copy = new TTempCargo;
            c.TempCargo = copy;
            copy->Attach(c);
            c.OnDestroy = [](TTfCom& sender) { FreeTempCargo(sender); };
        };
    }
    QString Current(TXTable& t) { return t.FieldByName("ID").AsString() + ':' + t.FieldByName("NAIM").AsString(); }
};
INSTANTIATE_TEST_SUITE_P(Drivers, TempCargoWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TempCargoWindow, TheWindowOpensOnTheCopyAndCtrlRReloadsItOnTheSameRecord)
{
    TTfCom com;
    AttachFrom(com);
    TTfWndForm* form = Open();
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    EXPECT_TRUE(t.FUseTempCargo);
    ASSERT_TRUE(t.FCursor);
    EXPECT_EQ(t.DatabaseName, t.FCursor->DatabaseName());
    EXPECT_EQ(t.RecordCount(), 3);  // loaded when the window was made
    ASSERT_TRUE(t.Locate("ID", 2));
    db->Execute("UPDATE CARDS SET NAIM = 'Склад' WHERE ID = 2");
    db->Execute("INSERT INTO CARDS (ID, NAIM) VALUES (4, 'Новый')");
    // The shortcut reaches a window that is active with the focus in it.
    main.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.area));
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(Current(t), QStringLiteral("2:Склад"));
    {
        TLockForm lock(form, true);
        prompts.Answer(mrOk, "обновлять таблицу нельзя");
        db->Execute("UPDATE CARDS SET NAIM = 'Гараж' WHERE ID = 2");
        QTest::keyClick(&form->Grid(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Current(t), QStringLiteral("2:Склад"));
    }
    form->grab().save(QStringLiteral("/tmp/temp_cargo_window.png"));
    EXPECT_EQ(prompts.shown().size(), 1u);
    // Closed before its component goes: the copy's file goes with the table.
    const QString file = t.FCursor->Location();
    for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_NE(com.TempCargo, nullptr);
}

}  // namespace
