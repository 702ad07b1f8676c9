// A table form whose description names stored procedures, offscreen on each server: the
// "показ табличной формы" procedure lets the window open only on "0", and the procedure before
// saving an old record refuses a save, which leaves the record in edit and the row unchanged.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "scripting/bp_services.h"
#include "support/bp_store.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_event_procs.h"
#include "tables/event_proc_saver.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

class TfEventProcedure : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        procs = std::make_unique<TestProcedureStore>(
            bpDir.File(QStringLiteral("bp.dat")),
            std::initializer_list<TestProc>{
                {QString(), QStringLiteral("Отказ"), QStringLiteral("Return 1")},
                {QString(), QStringLiteral("Показ"), QStringLiteral("x = 1")},
                {QString(), QStringLiteral("ПередСтарой"),
                 QStringLiteral("If SUMMA > 1000 Then\nReturn \"слишком много\"\nEnd")}});
        oldProcedures = SetTfProcedures(&BPManTfProcedures());
        InstallTfEventProcRunner();
    }
    void TearDown() override
    {
        SetEventProcRunner({});
        SetTfProcedures(oldProcedures);
        procs.reset();
        TfWindow::TearDown();
    }
    double StoredSumma(int id)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT SUMMA FROM CARDS WHERE ID = %1").arg(id);
        q.Open();
        return q.Fields()[0].AsFloat();
    }

    TempFolder bpDir;
    std::unique_ptr<TestProcedureStore> procs;
    TTfProcedures* oldProcedures = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfEventProcedure, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TfEventProcedure, TheShowProcedureDecidesAndTheBeforeSaveProcedureRefusesASave)
{
    Save("OC_NO", "Отказ", [](TTfInfo& i) { i.EventProcs[0] = "Отказ"; });
    EXPECT_FALSE(man().ShowForm(nullptr, &Item("OC_NO"), nullptr, false));
    EXPECT_EQ(Item("OC_NO").Window, nullptr);
    EXPECT_TRUE(main.area.subWindowList().isEmpty());

    Save("OC_YES", "Карточки с проверкой", [](TTfInfo& i) {
        i.EventProcs[0] = "Показ";
        i.EventProcs[4] = "ПередСтарой";
    });
    TTfWndForm* form = Open("OC_YES");
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QApplication::processEvents();
    form->grab().save(QDir::current().filePath(QStringLiteral("tf_event_procedure.png")));

    // Too large a sum: the save is refused, the record stays in edit with the typed value.
    TXTable& table = *form->Table();
    table.Edit();
    table.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(5000);
    QTest::keyClick(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("SUMMA")).AsFloat(), 5000);
    EXPECT_DOUBLE_EQ(StoredSumma(1), 100.5);

    // An allowed sum is saved.
    table.FieldByName(QStringLiteral("SUMMA")).SetAsFloat(50);
    QTest::keyClick(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_DOUBLE_EQ(StoredSumma(1), 50);
}

}  // namespace
