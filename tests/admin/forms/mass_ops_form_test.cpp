// "Массовые операции" and "Настройки массовых операций" on each server, driven through the
// event loop: the alias list and its boxes, a run checked against the catalogue by plain SQL,
// the settings dialog's OK and Отмена, the loader's preselection, a non-administrator.

#include "admin/forms/mass_ops_form.h"
#include "configdb/alias_man.h"
#include "admin/admin_fixture.h"
#include "admin/forms/modal_steps.h"
#include "support/user_kind_scope.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tables/forms/tbl_load_form.h"
#include "tables/tbl_restruct.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A box is clicked on its indicator: a box wider than its text takes no click at its middle.
void Click(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// Each test starts from the same four descriptions: CARDS, which also exists as a table, NEWT,
// which is only described, and FAR1 and FAR2, whose alias is unknown. Tests drive TfmPack and its
// dialogs with scripted answers, then compare the summary with the server's catalogue. The
// settings live in shared objects behind CallRestrCond, ScriptAgent and AliasMan, so they outlast
// a test and TearDown puts them back.
class MassOpsFormTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The logical alias of the descriptions, on the session's alias of the same name.
        const QString ini = inst.File(QLatin1String(kAliasIniFileName));
        {
            // The inner braces close the file, and so flush the section to disk, before
            // LoadFromIni reads it.
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("\r\n[TRAMIN]\r\nBdeAlias=TRAMIN\r\nLP=0\r\nType=2\r\n");
        }
        AliasMan().LoadFromIni(ini);
        TTblInfo cards;
        Describe(cards, "CARDS");
        cards.Caption = "Карточки";
        AddField(cards, "ID", TblKind::Number, 0, 0, {}, 11);
        AddField(cards, "NAIM", TblKind::Character, 20);
        Create(cards);
        TTblInfo newt;
        Describe(newt, "NEWT");
        newt.Caption = "Новая";
        AddField(newt, "ID", TblKind::Number, 0, 0, {}, 11);
        // With false the table is described but not made, which leaves the creation pass exactly
        // one table to create.
        Create(newt, false);
        // Two descriptions on an alias nobody knows: one warning.
        for (const char* alias : {"FAR1", "FAR2"}) {
            // The loop variable serves as the table name here; the alias of both descriptions is
            // NOSUCH, set after Describe so that it stands.
            TTblInfo far;
            Describe(far, alias);
            far.Database = "NOSUCH";
            AddField(far, "ID", TblKind::Number, 0, 0, {}, 11);
            Create(far, false);
        }
        // The list is loaded after the last Create, so that FindItem and the windows see all the
        // descriptions.
        GetTblMan()->LoadList();
        CallRestrCond().CrQuestion = false;
    }
    void TearDown() override
    {
        // A freshly built TCallRestrCond supplies the defaults, so no values are repeated here
        // that could drift from the real ones.
        const TCallRestrCond defaults;
        TCallRestrCond& s = CallRestrCond();
        s.CrQuestion = defaults.CrQuestion;
        s.NoFld = defaults.NoFld;
        s.Select = defaults.Select;
        s.SelAlias.clear();
        // SelObjects holds pointers to the table manager's own items, so it is emptied before the
        // base class tears down.
        s.SelObjects.Clear();
        ScriptAgent().LastLoadedTable.clear();
        ScriptAgent().LoaderSortColumn = 0;
        AliasMan().Clear();
        AdminTest::TearDown();
    }
    // Asks the catalogue directly, independently of the code under test. The name is compared as
    // stored, so pass it in upper case: Firebird keeps unquoted names that way. COUNT(*) returns a
    // row even when nothing matches, so the first field can be read without an end-of-data check.
    bool TableExists(const QString& table)
    {
        TQuery q;
        q.DatabaseName = "TRAMIN";
        q.SQL << (Firebird() ? "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'"
                             : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
        q.Open();
        const bool found = q.Fields()[0].AsInteger() > 0;
        q.Close();
        return found;
    }
    void Fill(TfmPack& window, ScriptedPrompts& prompts)
    {
        // The warning is raised inside FillTables, so its answer has to be queued first.
        prompts.Answer(mrOk, "отсутствует псевдоним NOSUCH");
        window.FillTables();
    }
};

}  // namespace

TEST_P(MassOpsFormTest, TheWindowListsTheAliasRunsTheChosenPassesAndShowsTheSummary)
{
    ScriptedPrompts prompts;
    TfmPack window;
    Fill(window, prompts);
    // FAR1 and FAR2 share the missing alias, and the single prompt names the first of them.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Менеджер таблиц"));
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("В настройках BDE отсутствует псевдоним NOSUCH,\nиспользующийся в описании таблицы FAR1"));
    ASSERT_EQ(window.lbAliases->count(), 1);
    EXPECT_EQ(window.lbAliases->item(0)->text(), Firebird() ? QStringLiteral("TRAMIN (INTRBASE)") : QStringLiteral("TRAMIN (STANDARD)"));
    // Packing is offered on SQLite only; on Firebird the box is both disabled and off.
    EXPECT_EQ(window.cbPack->isEnabled(), !Firebird());
    EXPECT_EQ(window.cbPack->isChecked(), !Firebird());
    EXPECT_TRUE(window.cbRestruct->isEnabled() && window.cbRestruct->isChecked());
    EXPECT_EQ(window.laRegim->text(), QStringLiteral("ручной, с итогами,"));
    EXPECT_EQ(window.laMsg->text(), QStringLiteral("с подтверждением"));
    window.show();
    // isVisible is true only once the window itself is shown, so the visibility checks have to
    // come after this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.lbLoader->isVisible());
    EXPECT_TRUE(window.btnLoader->isVisible() && window.btnCheckIndex->isVisible());
    EXPECT_FALSE(window.btnScript->isVisible());
    window.grab().save(QDir::current().filePath(QStringLiteral("mass_ops_window.png")));

    // Every box off: nothing to run.
    for (QCheckBox* box : {window.cbRestruct, window.cbCreate, window.cbIndex, window.cbPack})
        if (box->isChecked()) Click(box);
    // Click toggles, so the loop above tests isChecked first; otherwise cbPack, already off on
    // Firebird, would be a wrong target.
    EXPECT_FALSE(window.buOK->isEnabled());
    Click(window.cbCreate);
    Click(window.cbIndex);
    ASSERT_TRUE(window.buOK->isEnabled());
    // Shows that the table found after the run was made by the run.
    ASSERT_FALSE(TableExists("NEWT"));
    // The whole run, closing prompt included, happens inside the click, so the answer is queued
    // before it.
    prompts.Answer(mrOk, "Обработка завершена.");
    QTest::mouseClick(window.buOK, Qt::LeftButton);
    // NEWT made; CARDS and NEWT stand and are reindexed.
    EXPECT_TRUE(TableExists("NEWT"));
    // CARDS already exists, so one table is created; indexing comes after creation and therefore
    // counts two. FAR1 and FAR2 enter neither count. The noun follows the number: "1 таблица", "2
    // таблицы".
    EXPECT_EQ(window.LastSummary(), QStringLiteral("Обработка завершена.\nСоздано: 1 таблица, ошибок 0"
                                                   "\nПереиндексировано: 2 таблицы, ошибок 0"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Менеджер таблиц"));
    EXPECT_EQ(prompts.shown().back().buttons, int(mbOK));
    EXPECT_TRUE(window.buCancel->hasFocus());
}

TEST_P(MassOpsFormTest, TheSettingsChangeOnOkOnlyAndTheMarksKeepToTheirTables)
{
    ScriptedPrompts prompts;
    TfmPack window;
    Fill(window, prompts);
    {
        TfmRestrReg dialog(window);
        EXPECT_TRUE(dialog.cbNoFld->isChecked() && dialog.cbDecFld->isChecked());
        // The radio buttons follow the field boxes: index 0 when all are on, 1 when all are off, 2
        // for a mixture. Clearing cbNoFld alone therefore gives 2, and clearing the other four as
        // well gives 1.
        EXPECT_TRUE(dialog.rbRegims[0]->isChecked());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        Click(dialog.cbNoFld);
        EXPECT_TRUE(dialog.rbRegims[2]->isChecked());
        for (QCheckBox* c : {dialog.cbDelFld, dialog.cbTypeFld, dialog.cbLenFld, dialog.cbDecFld})
            Click(c);
        EXPECT_TRUE(dialog.rbRegims[1]->isChecked());
        // "вызывать при условии" changes no box.
        Click(dialog.rbRegims[2]);
        EXPECT_FALSE(dialog.cbNoFld->isChecked());
        dialog.grab().save(QDir::current().filePath(QStringLiteral("mass_ops_settings.png")));
        dialog.PageControl1->setCurrentIndex(1);
        // Only CARDS and NEWT are offered; the descriptions on NOSUCH get no row.
        ASSERT_EQ(dialog.rclbSelObj->topLevelItemCount(), 2);
        EXPECT_EQ(dialog.sbSelect->text(), QStringLiteral("Выбрано 0 из 2"));
        dialog.rclbSelObj->topLevelItem(1)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dialog.sbSelect->text(), QStringLiteral("Выбрано 1 из 2"));
        // Ticking a row switches cbSelect on by itself, without a click on it.
        EXPECT_TRUE(dialog.cbSelect->isChecked());
        dialog.grab().save(QDir::current().filePath(QStringLiteral("mass_ops_marks.png")));
        QTest::mouseClick(dialog.buCancel, Qt::LeftButton);
    }
    // Отмена: nothing of it stands.
    const TCallRestrCond& s = CallRestrCond();
    // s is a reference, so the same name shows the untouched settings here and the changed ones
    // after OK.
    EXPECT_TRUE(s.NoFld);
    EXPECT_FALSE(s.Select);
    EXPECT_EQ(s.SelObjects.Count(), 0);
    {
        TfmRestrReg dialog(window);
        // A new dialog starts from the stored settings, so the mark made before the cancel must
        // not reappear.
        EXPECT_FALSE(dialog.cbSelect->isChecked());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The rows in alias order; the second is NEWT.
        QTreeWidgetItem* newt = dialog.rclbSelObj->topLevelItem(1);
        ASSERT_EQ(newt->text(0), QStringLiteral("NEWT"));
        newt->setCheckState(0, Qt::Checked);
        Click(dialog.cbNoFld);
        // Sorting by the description and back keeps the mark with its table.
        dialog.rclbSelObj->sortByColumn(1, Qt::AscendingOrder);
        // "Карточки" sorts before "Новая", so CARDS is row 0 and NEWT, with its mark, is looked
        // for on row 1.
        EXPECT_EQ(dialog.rclbSelObj->topLevelItem(0)->text(1), QStringLiteral("Карточки"));
        EXPECT_EQ(dialog.rclbSelObj->topLevelItem(1)->checkState(0), Qt::Checked);
        dialog.rclbSelObj->sortByColumn(0, Qt::AscendingOrder);
        QTest::mouseClick(dialog.buOK, Qt::LeftButton);
    }
    EXPECT_FALSE(s.NoFld);
    EXPECT_TRUE(s.Select);
    ASSERT_EQ(s.SelObjects.Count(), 1);
    // Compares pointers: the selection refers to the manager's own item, not to a copy of it.
    EXPECT_EQ(s.SelObjects.Objects(0), GetTblMan()->FindItem("NEWT"));
    // The test opened the dialog itself, so it also has to refresh the window's labels. With only
    // cbNoFld off the mode is the mixed one, hence "полуавтомат.".
    window.UpdateRegimeLabels();
    EXPECT_EQ(window.laRegim->text(), QStringLiteral("полуавтомат., с итогами,"));
    // Only the marked table is visited.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Leaves creation and indexing as the passes to run.
    for (QCheckBox* box : {window.cbRestruct, window.cbPack})
        if (box->isChecked()) Click(box);
    prompts.Answer(mrOk, "Обработка завершена.");
    QTest::mouseClick(window.buOK, Qt::LeftButton);
    // CARDS is not marked and so is skipped: one table is reindexed here, against two in the run
    // without a selection.
    EXPECT_EQ(window.LastSummary(), QStringLiteral("Обработка завершена.\nСоздано: 1 таблица, ошибок 0"
                                                   "\nПереиндексировано: 1 таблица, ошибок 0"));
    EXPECT_TRUE(TableExists("NEWT"));
}

TEST_P(MassOpsFormTest, TheLoaderPreselectsTheTableAfterTheLastOneAndAsksAfterACancel)
{
    ScriptedPrompts prompts;
    TfmPack window;
    Fill(window, prompts);
    // Lower case on purpose: the match ignores case, so "cards" finds CARDS and the row after it,
    // NEWT, is preselected.
    ScriptAgent().LastLoadedTable = "cards";
    QString preselected, caption;
    // Armed before the click, because the click does not return until the picker has closed.
    WhenModal<TSelTableForm>([&](TSelTableForm* picker) {
        caption = picker->windowTitle();
        // With no current row the string stays empty, and the comparison below fails instead of a
        // null pointer being read.
        if (QListWidgetItem* row = picker->ListBox->currentItem()) preselected = row->text();
        picker->grab().save(QDir::current().filePath(QStringLiteral("mass_ops_loader.png")));
        picker->reject();
    });
    QTest::mouseClick(window.btnLoader, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Загрузку данных начинать с таблицы"));
    EXPECT_EQ(preselected, QStringLiteral("NEWT"));
    // Cancelling the picker leaves the remembered name as it was, down to its lower case.
    EXPECT_EQ(ScriptAgent().LastLoadedTable, QStringLiteral("cards"));

    // From CARDS: its loading dialog cancelled, "Следующая таблица?" answered No.
    ScriptAgent().LastLoadedTable.clear();
    QString loading;
    WhenModal<TSelTableForm>([&](TSelTableForm* picker) {
        picker->ListBox->setCurrentRow(0);
        // Armed from inside the picker's handler, since the loading dialog opens only once
        // OkBtnClick below has accepted the row.
        WhenModal<TTblLoadForm>([&](TTblLoadForm* form) {
            loading = form->windowTitle();
            form->reject();
        });
        picker->OkBtnClick();
    });
    // Answering No ends the sequence after CARDS, so NEWT's loading dialog does not open.
    prompts.Answer(mrNo, "Следующая таблица?");
    QTest::mouseClick(window.btnLoader, Qt::LeftButton);
    EXPECT_TRUE(loading.contains("CARDS")) << loading.toStdString();
    // The table is remembered even though its loading dialog was cancelled.
    EXPECT_EQ(ScriptAgent().LastLoadedTable, QStringLiteral("CARDS"));
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Загрузка"));
    EXPECT_TRUE(prompts.AllAnswered());
    // Nothing follows the last row, so the result is -1 and no row is preselected; a name not in
    // the list, such as GONE, starts again at row 0.
    EXPECT_EQ(LoaderStartRow({"CARDS", "NEWT"}, "NEWT"), -1);
    EXPECT_EQ(LoaderStartRow({"CARDS", "NEWT"}, "GONE"), 0);
}

TEST_P(MassOpsFormTest, ANonAdministratorRunsNothingAndReachesNoLoader)
{
    // Both records of the user's kind are changed before the window is built, so it meets an
    // ordinary user from the start.
    adm.CurrentUser.Kind = kUserOrdinary;
    UserKindScope user(ukOrdinary);
    ScriptedPrompts prompts;
    TfmPack window;
    Fill(window, prompts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.cbRestruct->isEnabled());
    EXPECT_FALSE(window.cbRestruct->isChecked());
    EXPECT_FALSE(window.btnLoader->isVisible());
    // The label takes the button's place; for an administrator it is the other way round.
    EXPECT_TRUE(window.lbLoader->isVisible());
    prompts.Answer(mrOk, "Команда доступна только администратору");
    QTest::mouseDClick(window.lbLoader, Qt::LeftButton);
    prompts.Answer(mrOk, "Команда доступна только администратору");
    QTest::mouseClick(window.buOK, Qt::LeftButton);
    // Proves that both clicks led to a refusal: a click that was ignored would have left its
    // answer unused.
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(TableExists("NEWT"));
    EXPECT_TRUE(window.LastSummary().isEmpty());
}

// Runs every test once per server. The lambda turns the driver into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, MassOpsFormTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });
