// A user function added as a row of the TABTRAN table form is used at once by the calculated
// column of another table form.

#include "commondb/default_tables.h"
#include "commondb/tab_tran.h"
#include "tableforms/forms/grid_keys.h"
#include "tableforms/forms/memo_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The pictures go to the folder named by TRAMIN_PNG_DIR, or to the temporary folder when it is
// unset or empty.
QString PngFile(const char* name)
{
    const QByteArray dir = qgetenv("TRAMIN_PNG_DIR");
    return QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name));
}

// Searches all widgets of the application, since the editor is a window of its own that the grid
// does not hand out. Hidden editors are passed over, and null means that none is open.
TFMemoEdit* OpenMemoWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* editor = qobject_cast<TFMemoEdit*>(w); editor && editor->isVisible()) return editor;
    return nullptr;
}

class TabTranForms : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the steps below would run on a half-made fixture.
        if (HasFailure()) return;
        InstallTabTranIds();
        // Closed here and again in TearDown, so that no test goes on with functions read from the
        // previous test's table.
        TabTranSet()->CloseTable();
        InstallTfMemoEditors();
        TTblInfo tabTran;
        DefaultTableInfo(QStringLiteral("TABTRAN"), dir.File(QStringLiteral("DEFAULT_TBLMAN.DAT")),
                         dir.File(QStringLiteral("TBLMAN.DAT")), tabTran);
        // The default description is pointed at the test database and the server of this run
        // before the table is made from it.
        tabTran.Database = QStringLiteral("XTEST");
        tabTran.ServerKind = static_cast<quint8>(ServerKind());
        MakeTable(tabTran, {});
        ImportDefaultTableForms(dir.File(QStringLiteral("TFMAN.DAT")));
        // The form list is emptied and marked as not loaded, so the forms just imported are read
        // on the next use.
        man().GetList().Clear();
        man().ListLoaded = false;
        // One column calls double_summa, which no row defines yet, and the other is a plain
        // formula. The second shows that calculated columns work by themselves; the first depends
        // on the row the test adds.
        Save("OC_CALC", "Карточки с расчётом", [](TTfInfo& info) {
            for (const auto& [formula, title] : {std::pair{"double_summa", "Удвоено"}, std::pair{"SUMMA*3", "Утроено"}}) {
                TTfColumn& c = *info.Columns.Add();
                c.Kind = 1;
                c.Formula = formula;
                c.ColTitle = QString::fromUtf8(title);
                c.CalcType = 0;
                c.CalcLen = 12;
            }
        });
    }
    void TearDown() override
    {
        TabTranSet()->CloseTable();
        // A window may take others with it (the memo editor of a form), so one at a time.
        while (!main.area.subWindowList().isEmpty()) delete main.area.subWindowList().first();
        TfWindow::TearDown();
    }
    void Key(TTfWndForm& form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { GridKey(&form.Grid(), key, mods); }
};

INSTANTIATE_TEST_SUITE_P(Drivers, TabTranForms, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(TabTranForms, ARowAddedInTheFormIsUsedByACalculatedColumn)
{
    TTfWndForm* functions = Open("TABTRAN");
    ASSERT_NE(functions, nullptr);
    functions->parentWidget()->resize(880, 300);
    QApplication::setActiveWindow(&main.area);
    functions->Grid().setFocus();
    Key(*functions, Qt::Key_N, Qt::ControlModifier);
    // Checked at once, because the typing below fills the new row only in insert state.
    ASSERT_EQ(functions->Table()->State(), dsInsert);
    // The cells are filled in column order, one Tab apart, so the function's name lands in column
    // 1 and the formula in column 5, where the checks below read them.
    GridType(&functions->Grid(), "1");
    Key(*functions, Qt::Key_Tab);
    GridType(&functions->Grid(), "double_summa");
    Key(*functions, Qt::Key_Tab);
    GridType(&functions->Grid(), QString::fromUtf8("удвоенная_сумма"));
    Key(*functions, Qt::Key_Tab);
    GridType(&functions->Grid(), QString::fromUtf8("Карточки"));
    Key(*functions, Qt::Key_Tab);
    GridType(&functions->Grid(), "N");
    Key(*functions, Qt::Key_Tab);
    // The formula is a memo: typing in its cell opens the memo editor.
    GridType(&functions->Grid(), "S");
    TFMemoEdit* editor = OpenMemoWindow();
    ASSERT_NE(editor, nullptr);
    // The "S" typed in the grid served only to open the editor. Selecting all drops whatever it
    // left there, so the formula is exactly SUMMA*2.
    editor->Memo1->selectAll();
    QTest::keyClicks(editor->Memo1, "SUMMA*2");
    QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(editor->Memo1, Qt::Key_Escape);
    QApplication::processEvents();
    // Nothing posts the row explicitly: saving and leaving the memo editor is enough to bring the
    // table back to browsing with the row stored.
    EXPECT_EQ(functions->Table()->State(), dsBrowse);
    EXPECT_EQ(functions->Table()->RecordCount(), 1);
    EXPECT_EQ(functions->Grid().DataLink().RowText(0, 1), "double_summa");
    EXPECT_EQ(functions->Grid().DataLink().RowText(0, 5), "SUMMA*2");
    functions->Grid().setFocus();
    ASSERT_TRUE(functions->parentWidget()->grab().save(PngFile("tabtran_form.png")));

    TTfWndForm* cards = Open("OC_CALC");
    ASSERT_NE(cards, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(cards->Grid().Columns().Count(), 5);
    // The grid shows calculated columns on the current row; each row computes its own.
    TXTable& rows = *cards->Table();
    ASSERT_EQ(rows.CalcList().size(), 2u);
    // The values come from the current record, in the order the columns were added. SUMMA is 100.5
    // on the first row, giving 201 through the new function and 301.5 through SUMMA*3. On the
    // second row the doubled -20 gives -40.
    auto calculated = [&rows](int n) { return rows.CalcList()[size_t(n)]->Field->AsString().toStdString(); };
    EXPECT_EQ(calculated(0), "201");
    EXPECT_EQ(calculated(1), "301.5");
    QApplication::setActiveWindow(&main.area);
    cards->Grid().setFocus();
    Key(*cards, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(rows.RecNo(), 2);
    EXPECT_EQ(calculated(0), "-40");
    ASSERT_TRUE(cards->parentWidget()->grab().save(PngFile("tabtran_calc_column.png")));
}

}  // namespace
