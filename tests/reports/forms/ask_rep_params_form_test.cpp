// "Параметры для формирования отчета" on the offscreen platform, reached the way formation
// reaches it: values typed into the grid, a wrong one keeping the dialog open with its
// message, the labels following the row, and the spreadsheet box only while a sheet output is
// registered.

#include "common/command_services.h"
#include "config/config_base.h"
#include "reports/forms/ask_rep_params_form.h"
#include "reports/report_man.h"
#include "reports/report_params.h"
#include "reports/xreport.h"
#include "../report_dump.h"
#include "support/scripted_prompts.h"
#include "tables/xtable_fixture.h"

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
    // Column 1 holds the values and column 0 the names. F2 acts on the current cell, so the cell
    // has to be chosen first.
    grid->setCurrentCell(row, 1);
    QTest::keyClick(grid, Qt::Key_F2);
    // The editor is found through the focus it takes when it opens. If the cell refused editing,
    // the focus would stay on the grid and the check below would fail. That check leaves only this
    // helper, so the calling test goes on.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid);
    // Selecting the old text makes the first typed character replace it instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Each character travels as the event's text with no key code, so Cyrillic letters take the
    // same way in as digits.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Rows of the grid follow the order of these calls. Type 0 is a number, 1 a text and 2 a date. The
// returned pointer lets a test read Value after the dialog has closed.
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
        // Both hooks outlive the fixture. A sheet factory left behind would show the spreadsheet
        // box in a test that expects it hidden.
        SetAskRepParamsDialog({});
        SetReportSheetFactory({});
    }
    // Runs AskRepParams while `drive` works the dialog once it is active.
    bool Ask(const std::function<void(TfmAskRepParams&)>& drive)
    {
        // Stays false if the dialog never came up, so a test whose checks were all skipped cannot
        // pass.
        bool ran = false;
        // AskRepParams does not return until the dialog closes, so the driver is queued beforehand
        // and runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmAskRepParams*>(QApplication::activeModalWidget());
            if (!dialog || !QTest::qWaitForWindowActive(dialog)) return;
            ran = true;
            drive(*dialog);
            // A driver that stopped early leaves the dialog open. Rejecting it lets AskRepParams
            // return instead of waiting forever.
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
        // Three parameters but eight rows: the grid is filled up with empty rows, and those cannot
        // be selected.
        EXPECT_EQ(d.sgParams->rowCount(), 8);
        EXPECT_EQ(d.sgParams->item(0, 0)->text(), "Сумма от");
        // This parameter has no description, so its name stands in the first column instead.
        EXPECT_EQ(d.sgParams->item(1, 0)->text(), "NAIM");
        // The labels describe the current row, which is row 0 when the dialog opens.
        EXPECT_EQ(d.lbType->text(), "числовой");
        EXPECT_EQ(d.lbName->text(), "SUMMA");
        EXPECT_TRUE(d.chbToExcel->isHidden());
        // A row past the parameters cannot be chosen.
        EXPECT_FALSE(d.sgParams->item(5, 1)->flags() & Qt::ItemIsSelectable);

        // The decimal comma is refused as a number. The same value with a point, typed further
        // down, is accepted.
        TypeValue(d.sgParams, 0, "1,5");
        TypeValue(d.sgParams, 1, "Станок токарный");
        // Enter went on to the next row: the labels follow it.
        EXPECT_EQ(d.lbType->text(), "дата");
        EXPECT_EQ(d.lbName->text(), "DATA");
        // February 2004 has 29 days, so this is no date, while the 29.02.2004 typed at the end is
        // one.
        TypeValue(d.sgParams, 2, "31.02.2004");
        // The picture is only for looking at; no check depends on it.
        const QString dir = QDir::temp().filePath("tramin-shots");
        QDir().mkpath(dir);
        d.grab().save(dir + "/ask_rep_params.png");
        // The answer is queued before the click because the message comes up inside it. Rows are
        // checked from the top and the first wrong one stops the check: the date is wrong here
        // too, yet only the sum is named.
        prompts.Answer(mrOk, "Сумма от");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        TypeValue(d.sgParams, 0, "1.5");
        prompts.Answer(mrOk, "Дата отчета");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // The rows before the wrong date stay applied.
        EXPECT_EQ(summa->Value, "1.5");
        EXPECT_EQ(name->Value, "Станок токарный");
        TypeValue(d.sgParams, 2, "29.02.2004");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // The message names the parameter as the grid shows it.
    EXPECT_EQ(prompts.Texts(), (QStringList{"Значение параметра Сумма от не соответствует его типу !",
                                            "Значение параметра Дата отчета не соответствует его типу !"}));
    EXPECT_EQ(prompts.Captions(), (QStringList{"Ошибка", "Ошибка"}));
    EXPECT_EQ(date->Value, "29.02.2004");
    // With the spreadsheet box hidden, OK leaves the output kind as it was.
    EXPECT_EQ(report.OutputKind, 0);
}

// Typed as a user types: keys into the chosen row, Enter to the next; a date into its mask; the
// values the template leaves empty come from the module's defaults.
TEST_F(AskRepParamsForm, EnterGoesToTheNextRowAndTheNextKeysGoThere)
{
    // The default is set before the dialog opens because the grid shows it from the start. An
    // empty answer means the parameter has no default.
    SetReportParamDefault([](const QString& name, int) {
        return name == u"COMPANY" ? QStringLiteral("ООО «Пример»") : QString();
    });
    TXRParam* company = AddParam(report, "COMPANY", 1, "", "Наименование предприятия");
    TXRParam* begin = AddParam(report, "BEGINDATE", 2, "", "Первый день периода");
    TXRParam* end = AddParam(report, "ENDDATE", 2, "", "Последний день периода");
    TXRParam* title = AddParam(report, "REP_TITLE", 1, "", "Заголовок отчета");
    const bool ok = Ask([&](TfmAskRepParams& d) {
        EXPECT_EQ(d.sgParams->item(0, 1)->text(), "ООО «Пример»");
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the grid itself.
        QTest::mouseClick(d.sgParams->viewport(), Qt::LeftButton, {},
                          d.sgParams->visualItemRect(d.sgParams->item(1, 1)).center());
        EXPECT_EQ(d.sgParams->currentRow(), 1);
        // A date typed digit by digit fills its mask; Enter makes the next row current.
        auto typeKeys = [&](const QString& text) {
            // The focus is looked up again for every key: the first key reaches the grid and opens
            // an editor, and the following ones must go to that editor.
            for (QChar c : text) {
                QWidget* target = QApplication::focusWidget();
                QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        typeKeys("01122026");
        EXPECT_EQ(d.sgParams->item(1, 1)->text(), "01.12.2026");
        EXPECT_EQ(d.sgParams->currentRow(), 2);
        EXPECT_EQ(QApplication::focusWidget(), d.sgParams);
        // A year typed short is no date: refused on OK, named by its caption.
        typeKeys("026");
        // The digits fill the mask from the left: 0 and 2 make the day, 6 starts the month, and
        // the year stays empty.
        EXPECT_EQ(d.sgParams->item(2, 1)->text(), "02.6.");
        EXPECT_EQ(d.sgParams->currentRow(), 3);
        typeKeys("Оборотная ведомость");
        EXPECT_EQ(d.sgParams->item(3, 1)->text(), "Оборотная ведомость");
        EXPECT_EQ(d.sgParams->item(1, 1)->text(), "01.12.2026");
        prompts.Answer(mrOk, "Значение параметра Последний день периода не соответствует его типу !");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.sgParams->viewport(), Qt::LeftButton, {},
                          d.sgParams->visualItemRect(d.sgParams->item(2, 1)).center());
        typeKeys("31122026");
        QTest::mouseClick(d.bnOk, Qt::LeftButton);
    });
    // TearDown does not clear this hook, so the test does it itself.
    SetReportParamDefault({});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(prompts.AllAnswered());
    // This row was never typed into: OK applies the default shown in the grid.
    EXPECT_EQ(company->Value, "ООО «Пример»");
    EXPECT_EQ(begin->Value, "01.12.2026");
    EXPECT_EQ(end->Value, "31.12.2026");
    EXPECT_EQ(title->Value, "Оборотная ведомость");
}

TEST_F(AskRepParamsForm, CancelAppliesNothingAndTheSheetBoxFollowsTheOutput)
{
    TXRParam* p = AddParam(report, "KOD", 1, "А1", "Код");
    EXPECT_FALSE(Ask([&](TfmAskRepParams& d) {
        TypeValue(d.sgParams, 0, "Б2");
        QTest::mouseClick(d.bnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(p->Value, "А1");

    // The box depends on a factory being registered, not on what it makes, so one that returns no
    // sheet is enough.
    SetReportSheetFactory([](TXReport&) { return std::unique_ptr<TReportSheet>(); });
    report.OutputKind = 1;
    EXPECT_TRUE(Ask([&](TfmAskRepParams& d) {
        EXPECT_FALSE(d.chbToExcel->isHidden());
        EXPECT_EQ(d.chbToExcel->text(), "Отчет в формате MS Excel");
        EXPECT_TRUE(d.chbToExcel->isChecked());
        // Output kind 1 opened the box ticked, so this click clears it and OK stores 0. The next
        // run opens it clear, and the same click brings back 1.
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

// The print dialog's place: what was shown.
class CapturingOutput final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        caption = report.Caption;
        // The rows are copied out as text during the call, as the test has no other hold on the
        // report that Execute forms.
        rows = DumpReportRows(report);
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    QString caption;
    std::vector<QString> rows;
};

class ReportMenuItem : public XTableTest {
protected:
    void TearDown() override
    {
        // The registered output is a local of the test body and is already gone here, so the
        // pointer to it must not stay.
        SetReportOutput(nullptr);
        SetAskRepParamsDialog({});
        SetReportService(nullptr);
        // The manager is shared by the whole process, so its store settings are put back for the
        // tests that follow.
        TReportMan* man = GetReportMan();
        man->StoreName = oldStore;
        man->MultiStore = true;
        man->Loaded = false;
        XTableTest::TearDown();
    }
    ScriptedPrompts prompts;
    QString oldStore;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReportMenuItem, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

// What a menu item of kind "report" calls: the template is formed over its table after the
// run-time parameters are asked, and the formed report goes to the print dialog.
TEST_P(ReportMenuItem, AReportItemAsksItsParametersAndShowsTheFormedReport)
{
    TTblInfo table;
    Describe(table, "MOVES");
    AddField(table, "ID", 0, 0, 0, {}, 11);
    AddField(table, "NAIM", 1, 20);
    AddField(table, "SUMMA", 0, 15, 2);
    MakeTable(table, {{1, "Станок", 100.5}, {2, "Здание", 2000.0}, {3, "Авто", 30.25}});

    TXRInfo t;
    t.Alias = "MOVES_REP";
    t.Caption = "Движения";
    t.SourceKind = 0;
    t.TableAlias = "MOVES";
    t.SortFields = "ID";
    for (const char* field : {"ID", "NAIM", "SUMMA"}) {
        TXRHeaderItem* item = t.Header->AddChild();
        item->Id = QString("C") + field;
        item->CaptionText = field;
        TXRColumn* c = item->Column();
        c->FieldName = field;
        c->ValueType = QString(field) == "NAIM" ? 1 : 0;
        c->Format = QString(field) == "SUMMA" ? "0.00" : "0";
    }
    TXRParam* p = t.Params->Add();
    p->Name = "POROG";
    p->Type = 0;
    p->Value = "0";
    p->Description = "Сумма от";
    // The filter uses the parameter by name. With the template's 0 all three rows would pass; with
    // the typed 50 the row of 30.25 drops out, which shows that the answer reached the filter.
    t.RecordFilter = "SUMMA >= POROG";
    TConfigBase store;
    ASSERT_TRUE(store.Create(dir.File("REPMAN.DAT")));
    store.SetSign(1, "RE");
    t.Write(store, -1);
    // The template is written and the file closed before the manager is pointed at it.
    store.Close();

    TReportMan* man = GetReportMan();
    oldStore = man->StoreName;
    man->MultiStore = false;
    man->StoreName = dir.File("REPMAN.DAT");
    man->Loaded = false;
    InstallReportManager();
    InstallAskRepParamsDialog();
    CapturingOutput output;
    SetReportOutput(&output);

    bool ran = false;
    // Queued before Execute, which returns only after the dialog has closed and the report has
    // been shown.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmAskRepParams*>(QApplication::activeModalWidget());
        if (!dialog || !QTest::qWaitForWindowActive(dialog)) return;
        ran = true;
        EXPECT_EQ(dialog->sgParams->item(0, 0)->text(), "Сумма от");
        TypeValue(dialog->sgParams, 0, "50");
        QTest::mouseClick(dialog->bnOk, Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();
    });
    // The alias was stored in capitals, so this also checks that the lookup ignores case.
    ASSERT_TRUE(ReportService().Find("moves_rep"));
    ReportService().Execute("moves_rep");
    EXPECT_TRUE(ran);
    EXPECT_EQ(output.shown, 1);
    EXPECT_EQ(output.caption, "Движения");
    // Sorted by ID, with the sum in its two-decimal format: 100.5 becomes 100.50.
    EXPECT_EQ(output.rows, (std::vector<QString>{"D 1|Станок|100.50", "D 2|Здание|2000.00"}))
        << ShowReportRows(output.rows);
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
