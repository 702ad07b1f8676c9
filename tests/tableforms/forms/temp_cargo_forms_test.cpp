// A table-form window on a local copy of its server table, attached from the OnInit of a
// component: loaded when the window is made, reloaded by Ctrl+R on the same record, not while
// the form is locked.

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tableforms/cargo_reader.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/tf_com.h"
#include "tables/local_temp_copy.h"
#include "tables/xtable.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSemaphore>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QThread>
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
    // Closed before its component goes: the copy's file is kept for the next opening of the
    // window, and goes with the kept copies.
    const QString file = t.FCursor->Location();
    for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
    EXPECT_TRUE(QFileInfo::exists(file));
    TLocalTempCopy::DropKept();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_NE(com.TempCargo, nullptr);
}

// A large table on a copy loaded in the background, its loader held at a batch until the test
// lets it go: the first rows are in the window at once and the user works in them.
class TempCargoBackground : public TempCargoWindow {
protected:
    void SetUp() override
    {
        TempCargoWindow::SetUp();
        if (HasFailure()) return;
        db->StartTransaction();
        QSqlQuery q(db->Handle());
        q.prepare("INSERT INTO CARDS (ID, NAIM, SUMMA) VALUES (?, ?, ?)");
        for (int i = 4; i <= kRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QString("Карточка %1").arg(i));
            q.bindValue(2, i * 1.5);
            EXPECT_TRUE(q.exec());
        }
        db->Commit();
        com.TfAlias = "OC_CARDS";
        com.OnInit = [this](TTfCom& c) {
            copy = new TTempCargo;
            c.TempCargo = copy;
            copy->Background = true;
            copy->SortMode = "1";
            copy->BeforeBatch = [this](int batch) {
                if (batch != holdAt) return;
                reached.release();
                while (hold && !copy->Reader->Stopping()) QThread::msleep(1);
            };
            c.Table->BeforeClose = [this](TDataSet&) { ++ownCloses; };
            copy->Attach(c);
            c.OnDestroy = [](TTfCom& sender) { FreeTempCargo(sender); };
        };
    }
    void TearDown() override
    {
        hold = false;
        TempCargoWindow::TearDown();
    }
    QString Status(TTfWndForm& form) { return form.findChild<QStatusBar*>("StatusBar")->currentMessage(); }

    static constexpr int kRows = 1300;
    TTfCom com;
    TTempCargo* copy = nullptr;
    QSemaphore reached;
    std::atomic<bool> hold{true};
    int holdAt = 0;
    int ownCloses = 0;
};
INSTANTIATE_TEST_SUITE_P(Drivers, TempCargoBackground, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TempCargoBackground, TheFirstRowsShowAtOnceAndTheRestArrivesOnTheSameRecord)
{
    TTfWndForm* form = Open("OC_CARDS", &com);
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    EXPECT_EQ(t.RecordCount(), TTempCargo::kFirstRows);
    QTRY_VERIFY(Status(*form).endsWith(QStringLiteral("Загрузка данных...")));
    main.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.area));
    form->Grid().setFocus();
    GridKey(&form->Grid(), Qt::Key_Down);
    GridKey(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 3);
    form->grab().save(QStringLiteral("/tmp/temp_cargo_loading.png"));
    hold = false;
    QTRY_VERIFY_WITH_TIMEOUT(copy->Reader && copy->Reader->Finished(), 60000);
    EXPECT_EQ(t.RecordCount(), kRows);
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 3);
    EXPECT_FALSE(Status(*form).contains(QStringLiteral("Загрузка данных...")));
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

// A change typed in the grid reaches the server first; another user's change of the same row
// meanwhile refuses it with the message, and the copy keeps what it held.
TEST_P(TempCargoBackground, AnEditReachesTheServerFirstAndAChangeOfAnotherUserRefusesIt)
{
    hold = false;
    TTfWndForm* form = Open("OC_CARDS", &com);
    ASSERT_NE(form, nullptr);
    TXTable& t = *form->Table();
    QTRY_VERIFY_WITH_TIMEOUT(copy->Reader && copy->Reader->Finished(), 60000);
    auto server = [&](int id) {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT NAIM FROM CARDS WHERE ID = :ID";
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        return q.Fields()[0].AsString();
    };
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    ASSERT_EQ(t.FieldByName("ID").AsInteger(), 1);
    while (form->Grid().SelectedField() && form->Grid().SelectedField()->FieldName() != "NAIM")
        GridKey(&form->Grid(), Qt::Key_Right);
    ASSERT_NE(form->Grid().SelectedField(), nullptr);
    auto type = [&](const QString& text) {
        GridKey(&form->Grid(), Qt::Key_F2);
        GridKey(&form->Grid(), Qt::Key_A, Qt::ControlModifier);
        GridType(&form->Grid(), text);
        GridKey(&form->Grid(), Qt::Key_Return);
    };
    type(QStringLiteral("Моё"));
    GridKey(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(server(1), QStringLiteral("Моё"));
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), 2);
    type(QStringLiteral("Второе"));
    db->Execute("UPDATE CARDS SET NAIM = 'Чужое' WHERE ID = 2");
    prompts.Answer(mrOk, "Запись изменена другим пользователем");
    GridKey(&form->Grid(), Qt::Key_Down);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.endsWith(
        QStringLiteral("Ошибка записи в таблицу с псведонимом CARDS\nЗапись изменена другим пользователем")))
        << prompts.shown().back().text.toStdString();
    EXPECT_EQ(server(2), QStringLiteral("Чужое"));
    if (t.State() != dsBrowse) t.Cancel();
    ASSERT_TRUE(t.Locate("ID", 2));
    EXPECT_EQ(t.FieldByName("NAIM").AsString(), QStringLiteral("Здание"));
}

// Closing the window while the copy loads: the loader stops first, the table's own BeforeClose
// still runs, no connection or thread is left and nothing is handed over afterwards.
TEST_P(TempCargoBackground, ClosingTheWindowDuringTheLoadStopsItAndLeavesNothingBehind)
{
    TLocalTempCopy::DropKept();
    holdAt = 1;
    TTfWndForm* form = Open("OC_CARDS", &com);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    const QString file = form->Table()->FCursor->Location();
    for (QMdiSubWindow* sub : main.area.subWindowList()) sub->close();
    QTRY_VERIFY(main.area.subWindowList().isEmpty());
    EXPECT_EQ(ownCloses, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Reader);
    EXPECT_FALSE(copy->HookedClose);
    EXPECT_EQ(KCargoReader::OpenConnections(), 0);
    QTest::qWait(50);
    EXPECT_TRUE(prompts.shown().empty());
    // No loader holds the copy any more: it is kept for the next opening, and goes with the
    // kept copies.
    EXPECT_EQ(TLocalTempCopy::KeptCount(), 1);
    TLocalTempCopy::DropKept();
    EXPECT_FALSE(QFileInfo::exists(file));
}

}  // namespace
