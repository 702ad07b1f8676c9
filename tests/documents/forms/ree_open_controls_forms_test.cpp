// A grid of a screen form that shows a document register's table opens and adds its documents
// as the register does: over the acts' table of the default installation, F9 shows the current
// act in its screen form; Ctrl+N appends a row whose type is still 0, so the cursor goes to the
// type's column and no form opens; the type typed, F9 opens the new act's form.

#include "fixedassets/forms/oc_report_window_fixture.h"

#include "common/forms/qt_translation.h"
#include "commondb/forms/commondb_dialogs.h"
#include "documents/forms/ree_open_controls.h"
#include "screenforms/forms/dat_files_form.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "support/child_process.h"

#include <QDialog>
#include <QProcess>
#include <QVBoxLayout>

#include <memory>

namespace {

class RegisterGridWindow : public OCReportWindowFixture {
protected:
    void SetUp() override
    {
        InstallQtRussianTranslation();
        InstallScreenFormsDialogs();
        InstallCommonDbDialogs();
        OCReportWindowFixture::SetUp();
    }
    void TearDown() override
    {
        for (QWidget* w = QApplication::activeModalWidget(); w; w = QApplication::activeModalWidget()) {
            w->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == w) break;
        }
        OCReportWindowFixture::TearDown();
    }
    QString Said() const { return prompts.Texts().join(QStringLiteral(" | ")); }
};

// The default installation replaces the services the other tests of this program stand on,
// so the window test runs in a process of its own, started below.
TEST_F(RegisterGridWindow, DISABLED_AGridOverARegisterOpensAndAddsItsDocuments)
{
    // A form with a place-bound grid over the acts' register, set up as a screen form's grid.
    QDialog holder(form.get());
    holder.setWindowTitle(S("Акты договора"));
    auto* layout = new QVBoxLayout(&holder);
    TMasOb array;
    auto* grid = new TMasGrid(&holder, &array);
    layout->addWidget(grid);
    grid->SetTfAlias(QStringLiteral("REE_AKTPP"));
    ASSERT_TRUE(grid->OpenGrid()) << Said().toStdString();
    holder.resize(900, 360);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    EXPECT_TRUE(grid->HasScrForm);
    TXDBGrid& cells = grid->Grid();
    TXTable& rows = grid->Table();
    ASSERT_FALSE(rows.IsEmpty());
    QApplication::setActiveWindow(&holder);
    cells.setFocus();
    QTest::keyClick(&cells, Qt::Key_Home, Qt::ControlModifier);
    const int acts = rows.RecordCount();

    {
        SCOPED_TRACE("F9: the current act in its screen form");
        const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        const QString names = grid->TfInfo().ScrForm + u'|' + grid->TfInfo().PrtForms + u'|' + grid->TfInfo().RepTemplates;
        if (rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0) prompts.Answer(mrYes, S("Документ проведен"));
        QString shown;
        auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& act = *qobject_cast<TInterpForm*>(w);
            if (auto* nom = act.findChild<TMasEdit*>(QStringLiteral("eNOM_D"))) shown = nom->text().trimmed();
            Save(&act, "ree_grid_current_act.png");
            QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
        });
        QTest::keyClick(&cells, Qt::Key_F9);
        EXPECT_TRUE(*opened) << Said().toStdString();
        EXPECT_EQ(shown, number);
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        EXPECT_EQ(rows.State(), dsBrowse);
        // The description's form names are as before.
        EXPECT_EQ(grid->TfInfo().ScrForm + u'|' + grid->TfInfo().PrtForms + u'|' + grid->TfInfo().RepTemplates, names);
    }

    {
        SCOPED_TRACE("Ctrl+N: a row without a type waits for its type");
        QApplication::setActiveWindow(&holder);
        cells.setFocus();
        cells.SetSelectedIndex(0);
        // Watched only until the row is seen waiting.
        auto watching = std::make_shared<bool>(true);
        auto early = WhenModalWindow([watching](QWidget* w) { return *watching && IsReadyForm(w); }, [](QWidget* w) {
            ADD_FAILURE() << "a form opened for a row without a type";
            qobject_cast<TInterpForm*>(w)->reject();
        });
        QTest::keyClick(&cells, Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        QTest::qWait(200);
        EXPECT_FALSE(*early);
        *watching = false;
        EXPECT_EQ(rows.State(), dsInsert);
        ASSERT_NE(cells.SelectedField(), nullptr);
        EXPECT_EQ(cells.SelectedField()->FieldName(), QStringLiteral("TYP_D"));
        Save(&holder, "ree_grid_new_row.png");
    }

    {
        SCOPED_TRACE("the type typed, F9: the new act's form");
        QTest::keyClick(&cells, Qt::Key_1);
        ASSERT_TRUE(cells.EditorMode() && cells.InplaceEditor());
        QTest::keyClick(cells.InplaceEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cells.InplaceEditor(), QStringLiteral("1"));
        QTest::keyClick(cells.InplaceEditor(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(rows.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 1);
        QString number;
        auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& act = *qobject_cast<TInterpForm*>(w);
            if (auto* nom = act.findChild<TMasEdit*>(QStringLiteral("eNOM_D"))) number = nom->text().trimmed();
            Save(&act, "ree_grid_new_act.png");
            QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
            QApplication::processEvents();
            // Closed unstored: the question answered No.
            if (act.isVisible()) act.reject();
        });
        prompts.Answer(mrNo, S("Сохранить документ в реестре?"));
        QTest::keyClick(&cells, Qt::Key_F9);
        EXPECT_TRUE(*added) << Said().toStdString();
        EXPECT_TRUE(number.startsWith(S("ОС1-"))) << number.toStdString();
        EXPECT_TRUE(prompts.AllAnswered()) << Said().toStdString();
        if (rows.State() == dsInsert) rows.Cancel();
        EXPECT_EQ(rows.RecordCount(), acts);
    }
    holder.close();

    // A grid over a table that is no register's gets neither command.
    QDialog other(form.get());
    TMasOb otherArray;
    auto* lines = new TMasGrid(&other, &otherArray);
    lines->SetTfAlias(QStringLiteral("DOC_OC_S"));
    ASSERT_TRUE(lines->OpenGrid()) << Said().toStdString();
    EXPECT_FALSE(lines->HasScrForm);
    EXPECT_FALSE(bool(lines->OnPlusRecord));
}

TEST(RegisterGridWindowProcess, AGridOverARegisterOpensAndAddsItsDocuments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RegisterGridWindow.DISABLED_AGridOverARegisterOpensAndAddsItsDocuments"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    const QByteArray out = FinishChild(child, 300000);
    EXPECT_TRUE(ChildPassed(child, out));
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

}  // namespace
