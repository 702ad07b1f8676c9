// A typical operation typed into the only line of an operation in the lines grid, on each
// server: the sample amortisation operation forms its line; a formula that gives a text shows
// the dialog "Ошибка", and after "Закрыть" the line is formed with the sum 0.

#include "../gx_fixture.h"

#include "../../tableforms/forms/grid_keys.h"
#include "accounting/forms/formula_error_dialog.h"
#include "accounting/typical_oper.h"
#include "platform/base/format_settings.h"
#include "platform/db/data_source.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/db_grid.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Holds an operation with a single blank line, shown in a grid through `source`, and a KOR_CH
// table with two sample operations: 1 forms a proper sum, 9 has a formula that yields text.
class TypicalOperForm : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        DecimalSeparator = u'.';
        TTblInfo kor;
        kor.Alias = QStringLiteral("KOR_CH");
        kor.PhysicalName = QStringLiteral("T_KOR");
        kor.Database = QStringLiteral("TRAMIN");
        kor.ServerKind = static_cast<quint8>(ServerKind());
        // Codes are stored right-aligned in four characters, so the "1" typed in the test has to
        // find "   1".
        AddField(kor, "OPERS", 1, 4);
        AddField(kor, "NOM_STR", 0, 0, 0, {}, 11);
        AddField(kor, "COMMENT", 1, 60);
        AddField(kor, "PROTOCOL", 1, 2);
        AddField(kor, "FORMULA", 1, 200);
        AddField(kor, "V_DBT", 1, 8);
        AddField(kor, "C_KRT", 1, 8);
        // Row 0 of an operation carries its title, the rows after it the lines to form. The first
        // formula gives 12000 * 12 / 100 / 12 = 120; the quoted one further down gives a string,
        // which cannot be a sum.
        MakeTable(kor, {{QStringLiteral("   1"), 0, QStringLiteral("Амортизация"), QString(), QString(), QString(), QString()},
                        {QStringLiteral("   1"), 1, QStringLiteral("за месяц"), QString(), QStringLiteral("12000*12/100/12"),
                         QStringLiteral("20"), QStringLiteral("02")},
                        {QStringLiteral("   9"), 0, QStringLiteral("Ошибка"), QString(), QString(), QString(), QString()},
                        {QStringLiteral("   9"), 1, QStringLiteral("текст"), QString(), QStringLiteral("'сто'"),
                         QStringLiteral("20"), QStringLiteral("51")}});
        InstallFormulaErrorDialog();
        op = NewOperation(Day(2024, 3, 12));
        AddLine(*op, QString(), QString(), 0);
        op->AttachToTable(*op->Lines, nullptr);
        op->Lines->First();
        auto* layout = new QVBoxLayout(&window);
        grid = new TPreXDBGrid(&window);
        layout->addWidget(grid);
        window.resize(700, 200);
        source.SetDataSet(op->Lines);
        grid->SetDataSource(&source);
        // OPER has to stay first: EnterOper clicks the fixed cell (1, 1) and types the code there.
        for (const char* name : {"OPER", "V_DBT", "C_KRT", "S_SUM", "NAME"}) grid->Columns().Add().FieldName = QLatin1String(name);
        grid->LayoutChanged();
        window.show();
        window.activateWindow();
        // Keys reach the grid only in an active window, so the focus is set after the wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    void TearDown() override
    {
        // The runner is set globally and would otherwise outlast this test.
        SetFormulaErrorRunner(nullptr);
        // The grid goes before the operation whose lines it displays. Deleting it also takes it
        // out of `window`, which therefore does not delete it a second time.
        delete grid;
        grid = nullptr;
        op.reset();
        GxTest::TearDown();
    }
    void EnterOper(const QString& text)
    {
        // The click selects the cell, the first Return opens it for editing and the second takes
        // the text, which sets off the forming of the line. If a dialog comes up, this call does
        // not return until it is closed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
        QApplication::processEvents();
        GridKey(grid, Qt::Key_Return);
        GridType(grid, text);
        GridKey(grid, Qt::Key_Return);
        QApplication::processEvents();
    }

    std::unique_ptr<TGX_Class> op;
    QWidget window;
    TPreXDBGrid* grid = nullptr;
    TDataSource source;
};

TEST_P(TypicalOperForm, TypedCodeFormsTheLinesAndAFailedFormulaIsShown)
{
    ScriptedPrompts prompts;
    EnterOper(QStringLiteral("1"));
    op->Lines->First();
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("V_DBT")).AsString(), QStringLiteral("20"));
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("C_KRT")).AsString(), QStringLiteral("02"));
    EXPECT_DOUBLE_EQ(op->Lines->FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 120);
    // The name joins the title from row 0 and the comment of the formed line.
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("NAME")).AsString(), QStringLiteral("Амортизация за месяц"));

    // Another operation: the formula gives a text.
    op = NewOperation(Day(2024, 3, 12));
    AddLine(*op, QString(), QString(), 0);
    op->AttachToTable(*op->Lines, nullptr);
    op->Lines->First();
    // The grid follows `source`, not `op`, so a new operation is not seen until its Lines are set
    // here.
    source.SetDataSet(op->Lines);
    QString shownMessage;
    bool closed = false;
    // The dialog is answered once it is up and active.
    QTimer watch;
    // EnterOper will be blocked inside the modal dialog, so a repeating timer has to answer it
    // from the dialog's event loop. Ticks that find no active dialog yet just wait for the next
    // one.
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isActiveWindow() || closed) return;
        // Stopped before the click, so no later tick can handle the same dialog again.
        watch.stop();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ошибка"));
        shownMessage = dialog->findChild<QLabel*>(QStringLiteral("MessageLabel"))->text();
        // A picture is saved only when the variable names a folder; an ordinary run writes
        // nothing.
        if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
            dialog->grab().save(shot + QStringLiteral("/formula_error.png"));
        closed = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    });
    watch.start();
    EnterOper(QStringLiteral("9"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(shownMessage, QStringLiteral("Формула выдала нечисловой результат"));
    op->Lines->First();
    // The failed formula costs only the sum: the account from the sample row is still filled in.
    EXPECT_EQ(op->Lines->FieldByAlias(QStringLiteral("V_DBT")).AsString(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(op->Lines->FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TypicalOperForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
