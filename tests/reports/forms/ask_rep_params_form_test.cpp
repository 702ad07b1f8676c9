// "Параметры для формирования отчета" on the offscreen platform, reached the way formation
// reaches it: values typed into the grid, a wrong one keeping the dialog open with its
// message, the labels following the row, and the spreadsheet box only while a sheet output is
// registered.

#include "reports/forms/ask_rep_params_form.h"
#include "reports/report_params.h"
#include "reports/xreport.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Types the text over the value of a row: F2 opens the cell's editor, Return stores it.
void TypeValue(QTableWidget* grid, int row, const QString& text)
{
    grid->setCurrentCell(row, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
}

TXRParam* AddParam(TXReport& report, const QString& name, int type, const QString& value, const QString& description)
{
    TXRParam* p = report.Info->Params->Add();
    p->Name = name;
    p->Type = quint8(type);
    p->Value = value;
    p->Description = description;
    return p;
}

class AskRepParamsForm : public ::testing::Test {
protected:
    void SetUp() override { InstallAskRepParamsDialog(); }
    void TearDown() override
    {
        SetAskRepParamsDialog({});
        SetReportSheetFactory({});
    }
    // Runs AskRepParams while `drive` works the dialog once it is active.
    bool Ask(const std::function<void(TfmAskRepParams&)>& drive)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmAskRepParams*>(QApplication::activeModalWidget());
            if (!dialog || !QTest::qWaitForWindowActive(dialog)) return;
            ran = true;
            drive(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        const bool ok = AskRepParams(report);
        EXPECT_TRUE(ran);
        return ok;
    }

    ScriptedPrompts prompts;
    TXReport report;
};

TEST_F(AskRepParamsForm, AWrongValueKeepsTheDialogOpenAndOkAppliesTheRest)
{
    TXRParam* summa = AddParam(report, "SUMMA", 0, "0", "Сумма от");
    TXRParam* name = AddParam(report, "NAIM", 1, "", "");
    TXRParam* date = AddParam(report, "DATA", 2, "01.01.2024", "Дата отчета");
    const bool ok = Ask([&](TfmAskRepParams& d) {
        EXPECT_EQ(d.windowTitle(), "Параметры для формирования отчета");
        EXPECT_EQ(d.bnOk->text(), "ОК");
        EXPECT_EQ(d.sgParams->horizontalHeaderItem(0)->text(), "Параметр");
        EXPECT_EQ(d.sgParams->horizontalHeaderItem(1)->text(), "Значение");
        EXPECT_EQ(d.sgParams->rowCount(), 8);
        EXPECT_EQ(d.sgParams->item(0, 0)->text(), "Сумма от");
        EXPECT_EQ(d.sgParams->item(1, 0)->text(), "NAIM");
        EXPECT_EQ(d.lbType->text(), "числовой");
        EXPECT_EQ(d.lbName->text(), "SUMMA");
        EXPECT_TRUE(d.chbToExcel->isHidden());
        // A row past the parameters cannot be chosen.
        EXPECT_FALSE(d.sgParams->item(5, 1)->flags() & Qt::ItemIsSelectable);

        TypeValue(d.sgParams, 0, "1,5");
        TypeValue(d.sgParams, 1, "Станок токарный");
        EXPECT_EQ(d.lbType->text(), "символьный");
        EXPECT_EQ(d.lbName->text(), "NAIM");
        TypeValue(d.sgParams, 2, "31.02.2004");
        const QString dir = QDir::temp().filePath("tramin-shots");
        QDir().mkpath(dir);
        d.grab().save(dir + "/ask_rep_params.png");
        prompts.Answer(mrOk, "SUMMA");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        TypeValue(d.sgParams, 0, "1.5");
        prompts.Answer(mrOk, "DATA");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // The rows before the wrong date stay applied.
        EXPECT_EQ(summa->Value, "1.5");
        EXPECT_EQ(name->Value, "Станок токарный");
        TypeValue(d.sgParams, 2, "29.02.2004");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(prompts.Texts(), (QStringList{"Значение параметра SUMMA не соответствует его типу !",
                                            "Значение параметра DATA не соответствует его типу !"}));
    EXPECT_EQ(prompts.Captions(), (QStringList{"Ошибка", "Ошибка"}));
    EXPECT_EQ(date->Value, "29.02.2004");
    EXPECT_EQ(report.OutputKind, 0);
}

TEST_F(AskRepParamsForm, CancelAppliesNothingAndTheSheetBoxFollowsTheOutput)
{
    TXRParam* p = AddParam(report, "KOD", 1, "А1", "Код");
    EXPECT_FALSE(Ask([&](TfmAskRepParams& d) {
        TypeValue(d.sgParams, 0, "Б2");
        QTest::mouseClick(d.bnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(p->Value, "А1");

    SetReportSheetFactory([](TXReport&) { return std::unique_ptr<TReportSheet>(); });
    report.OutputKind = 1;
    EXPECT_TRUE(Ask([&](TfmAskRepParams& d) {
        EXPECT_FALSE(d.chbToExcel->isHidden());
        EXPECT_EQ(d.chbToExcel->text(), "Отчет в формате MS Excel");
        EXPECT_TRUE(d.chbToExcel->isChecked());
        QTest::mouseClick(d.chbToExcel, Qt::LeftButton);
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(report.OutputKind, 0);
    EXPECT_TRUE(Ask([&](TfmAskRepParams& d) {
        QTest::mouseClick(d.chbToExcel, Qt::LeftButton);
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
    }));
    EXPECT_EQ(report.OutputKind, 1);
}

}  // namespace
