// The revaluation of the sample enterprise's December from its result form: computed by the
// form's button for all groups, approved from the pop-up menu by its key with "Прервать"
// pressed once, approved to the end and cancelled for one group from the tree pane's menu.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/menu_admin.h"
#include "common/command_services.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/forms/oc_per_wnd.h"
#include "fixedassets/oc_revaluation.h"
#include "common/forms/get_edit.h"
#include "on_modal.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "support/bp_store.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Decodes the literals as UTF-8, which the Cyrillic captions and messages need in order to compare
// equal to what the program shows.
QString S(const char* text) { return QString::fromUtf8(text); }

// Each test gets its own freshly built installation, but the program keeps its folders, user,
// configuration and menu state process-wide. SetUp therefore notes what was in force and replaces
// it, and TearDown puts it back, so that tests can run in one process in any order.
class OCRevaluationForms : public ::testing::Test {
protected:
    // The order matters: folders, user and configuration are switched to this test's before the
    // installation is built, and the main form is made only after that. A failed ASSERT here skips
    // the test body, but TearDown still runs, so TearDown has to cope with form and reg being
    // null.
    void SetUp() override
    {
        // All the previous values are read before the first one is changed, as TearDown has
        // nothing else to restore them from.
        previousStart_ = StartDirectory();
        previousVersion_ = ProgramVersionText();
        previousDir_ = Session().InstallationDir();
        previousCwd_ = QDir::currentPath();
        // The working directory is process-wide too. TearDown leaves the temporary folder again
        // before the folder's own member is destroyed.
        QDir::setCurrent(dir.Path());
        SetStartDirectory(dir.Path());
        SetRegistryFolder(registry.Path());
        ClearDatPathList();
        SetProgramVersionText(QStringLiteral("10.85"));
        // The setter hands back the pointer it replaces. From here until TearDown the program
        // works with members of this fixture, so they must not go while they are installed.
        previousAdm_ = SetAdmUser(&adm_);
        previousParams_ = SetConfigDB(&params_);
        Session().SetInstallationDir(dir.Path());
        InstallExtendedTables();
        InstallTblStruErrForm();
        InstallMenuForms();
        SetTblAdminAnswers({});
        ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
        InstallProgramServices();
        TfAutoRefresh()->IntervalRead = false;
        form = std::make_unique<TMainForm>();
        // The logon is answered by callbacks that fill in the arguments, so no dialog has to be
        // driven. The callbacks capture nothing and hold no reference to this fixture. Both must
        // give the same password.
        SetRegUserDialog([](TRegUserArgs& args) {
            args.Name = QStringLiteral("ADMIN");
            args.Password = QStringLiteral("Secret123!");
        });
        SetPasswUserDialog([](TPasswUserArgs& args) {
            args.NewPassword = QStringLiteral("Secret123!");
            return true;
        });
        reg = std::make_unique<TUserReg>(form.get());
        reg->SetDataFile(QStringLiteral("ADMIN"));
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        // The callback reaches the main form through the fixture, so it has to be set before
        // StartUp and reg has to be destroyed before form.
        reg->OnAfterReg = [this] { form->AfterLogon(); };
        reg->Loaded();
        // From here reg no longer sees the form's events; showing the form below cannot reach it,
        // and the start-up is the direct call on the next line.
        form->removeEventFilter(reg.get());
        GetAdmUser().StartUp();
        ASSERT_TRUE(GetAdmUser().LoggedOn);
        // The tests click at real widget positions, so the form needs a definite size and has to
        // be shown before any of them starts.
        form->resize(1200, 800);
        form->show();
    }
    // Undoes SetUp from the inside out: first the objects that use the installation, then the
    // process-wide pointers, and last the folders and the version text.
    void TearDown() override
    {
        // The approval test installs a hook that refers to its local variables. A failed ASSERT
        // leaves that test before its own reset, and without this line the hook would outlive
        // those variables.
        GetMoveContext().BeforeWrite = nullptr;
        // The revaluation context is shared by the whole process; a default value keeps one test's
        // period and operation from reaching the next.
        OCPerStruct() = TOCPerStruct();
        // reg was built on the main form and its callback uses it, so it goes first.
        reg.reset();
        // The menu administrator holds a plain pointer to the form. It is cleared before the form
        // is destroyed, and only if it still points to this one.
        if (GetMenuAdmin().MainForm == form.get()) GetMenuAdmin().MainForm = nullptr;
        GetMenuAdmin().Initialized = false;
        form.reset();
        ResetStartUp();
        SetCurrentUserKindProvider(nullptr);
        SetConfigDB(previousParams_);
        SetAdmUser(previousAdm_);
        Session().SetInstallationDir(previousDir_);
        ClearDatPathList();
        SetRegistryFolder({});
        SetStartDirectory(previousStart_);
        QDir::setCurrent(previousCwd_);
        SetProgramVersionText(previousVersion_);
    }
    // The values of the query's first column, blank-joined.
    QString Column(const QString& sql)
    {
        // Opened on the installation's database alias, separately from the tables of the form
        // under test, so the result shows what was stored and not what the form displays.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        QStringList out;
        // Every value is formatted with two decimals, counts included: a count of 21 reads
        // "21.00", and costs of 12500000 and 3400000 read "12500000.00 3400000.00". A null reads
        // "null", and a query without rows gives an empty string.
        for (; !q.Eof(); q.Next()) out << (q.Fields()[0].IsNull() ? QStringLiteral("null") : QString::number(q.Fields()[0].AsFloat(), 'f', 2));
        return out.join(u' ');
    }
    // For statements that return no rows, hence ExecSQL and not Open. It changes the tables behind
    // the back of an open form.
    void Exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.ExecSQL();
    }
    // Selects a node with a real mouse click, so that the tree's own handling of a selection runs
    // as it does for a user. The text must match in full at any depth, and the first match is
    // taken. An ASSERT here ends the helper and not the calling test.
    void ClickNode(TTfTreeForm& w, const QString& text)
    {
        TDBTreeView& tree = w.Tree();
        const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // Must come before the rectangle is asked for: scrolling opens collapsed parents and
        // brings the item into the viewport, without which the click would miss it.
        tree.scrollToItem(found.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
        QApplication::processEvents();
        // Shows that the click landed on the intended node, since the commands that follow take
        // their scope from it.
        ASSERT_EQ(tree.currentItem(), found.first());
    }

    // Members are destroyed in reverse order, so the prompts and both folders outlive the form and
    // the logon object declared after them.
    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;

private:
    // These stand in for the process-wide user and configuration during a test; the previous
    // pointers are kept beside them for TearDown.
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_;
};

// The stages share one installation and each relies on the counts left by the one before: 21 rows
// are computed, 1 is approved before the stop, the other 20 follow, and cancelling 2 leaves 19.
TEST_F(OCRevaluationForms, TheSampleDecemberIsComputedApprovedWithAStopAndCancelledFromTheResultForm)
{
    // The period's row of the sample, as the revaluation window puts it into the context.
    TOCPerStruct& ctx = OCPerStruct();
    // The period is year and month as text, so 202612 is December 2026, and the same value selects
    // the rows in the queries below. ctx is a reference to the shared context, so a later change
    // to it is seen by the commands of the open form.
    ctx.Period = QStringLiteral("202612");
    ctx.RevalDate = TMDate(FromQDate(QDate(2026, 12, 31)), false);
    ctx.OperCod = 8;
    ctx.DebtOper = QStringLiteral("01");
    ctx.CreditOper = QStringLiteral("83");

    TTableFormRequest request;
    request.TfAlias = QStringLiteral("OC_POCR");
    request.RightsApplied = true;
    ASSERT_TRUE(OpenTableForm(request));
    auto* w = dynamic_cast<TTfTreeForm*>(GetTfMan()->FindItem(request.TfAlias)->Window);
    ASSERT_NE(w, nullptr);
    // Focus and keyboard shortcuts work only in the active window, and the test uses Ctrl+U and
    // Ctrl+O further down.
    QApplication::setActiveWindow(w->window());
    ClickNode(*w, S("Все группы"));

    // The button: all groups, asked Yes/No while no card row is there.
    // The button of the window's tool panel, which the main window shows.
    QToolButton* calc = nullptr;
    // The button is found by its identifier in the form's toolbar description. If none matches,
    // calc stays null and the ASSERT stops the test before it is used.
    for (int i = 0; i < w->Info()->ToolBar.Count(); ++i)
        if (w->Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String("CALC_PER"))
            calc = static_cast<QToolButton*>(w->Info()->ToolBar.GetItem(i)->Button);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->toolTip(), S("Произвести переоценку"));
    // Answers are queued before the click, in the order the questions come, because the command
    // asks them while the click is still being handled.
    prompts.Answer(mrYes, S("Произвести переоценку на Декабрь 2026 г. (31.12.2026)\nдля всех групп основных средств ?"));
    prompts.Answer(mrOk, S("Обработано строк: 21, с ошибками: 0"));
    QTest::mouseClick(calc, Qt::LeftButton);
    // An answer left over means that an expected question was not asked; the texts that did appear
    // are printed to show what happened instead.
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // Buildings by 1.15, machines and their subgroups by 1.1, the rest by 1.05.
    EXPECT_EQ(Column(S("SELECT E_CTOIM FROM OC_POCR WHERE PERIOD = '202612' AND COD IN (1, 4, 7, 15) ORDER BY COD")),
              S("14375000.00 ") + Column(S("SELECT ROUND(CTOIM * 1.1, 2) FROM OC_NOM WHERE COD IN (4, 7) ORDER BY COD")) +
                  u' ' + Column(S("SELECT ROUND(CTOIM * 1.05, 2) FROM OC_NOM WHERE COD = 15")));
    ASSERT_TRUE(w->Table()->Active());
    // The open form shows the 21 new rows by itself, the same number the closing message reported.
    EXPECT_EQ(w->Table()->RecordCount(), 21);
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_revaluation_results.png")));

    // Ctrl+U from the grid: the current card is offered; all groups are chosen, and the
    // panel's "Прервать" is pressed once the first card is under way.
    auto* stop = form->findChild<QPushButton*>(QStringLiteral("StopBtn"));
    ASSERT_NE(stop, nullptr);
    bool pressed = false;
    // Runs before a write of the approval. The click is posted to the event loop and not made
    // here, so it arrives after the hook has returned and the card under way is completed. The
    // flag limits this to the first call.
    GetMoveContext().BeforeWrite = [&](const QString&, int) {
        if (pressed) return;
        pressed = true;
        QThread::msleep(40);
        QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    };
    // Three prompts in sequence: the choice of scope, where 0 is the entry for all groups, then
    // the question raised by the stop button in mid-run, then the summary, which counts the one
    // card finished before the stop.
    prompts.AnswerChoice(0, S("Вы собираетесь произвести утверждение переоценки на Декабрь 2026 г. (31.12.2026)"));
    prompts.Answer(mrYes, S("Прервать переоценку?"));
    prompts.Answer(mrOk, S("Обработано строк: 1, с ошибками: 0"));
    w->Grid().setFocus();
    QTest::keyClick(&w->Grid(), Qt::Key_U, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // Guards the call of back() below, which is undefined on an empty list.
    ASSERT_FALSE(prompts.choices.empty());
    EXPECT_EQ(prompts.choices.back().items,
              QStringList({S("Произвести утверждение переоценки для всех групп основных средств."),
                           S("Произвести утверждение переоценки для карточки 01001.")}));
    EXPECT_TRUE(prompts.protocols.empty());
    // One approval leaves three traces that have to agree: the confirmed flag on the result row,
    // one movement of the revaluation type, and the new cost on the card.
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCR WHERE CONF = 1")), S("1.00"));
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ'")), S("1.00"));
    // 12500000 * 1.15 = 14375000. The calculation had put this amount in the result table only;
    // approval carries it over to the card.
    EXPECT_EQ(Column(S("SELECT CTOIM FROM OC_NOM WHERE COD = 1")), S("14375000.00"));
    // The hook refers to local variables of this test and has done its work, so the next run goes
    // without it.
    GetMoveContext().BeforeWrite = nullptr;

    // The rest from the window's pop-up menu item.
    QMenu* popup = w->PopupMenu();
    ASSERT_NE(popup, nullptr);
    QAction* approve = nullptr;
    for (QAction* a : popup->actions())
        if (a->text() == S("Утвердить переоценку")) approve = a;
    ASSERT_NE(approve, nullptr);
    // The menu item carries the same key that was pressed in the grid, so both routes lead to one
    // command.
    EXPECT_EQ(approve->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    // The current card is approved already: it is not offered, the question is Yes/No.
    prompts.Answer(mrYes, S("Произвести утверждение переоценки на Декабрь 2026 г. (31.12.2026)\nдля всех групп основных средств ?"));
    // 21 results less the one approved before the stop leaves 20; the approved row is not
    // processed a second time.
    prompts.Answer(mrOk, S("Обработано строк: 20, с ошибками: 0"));
    approve->trigger();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ'")), S("21.00"));

    // Cancelled for the buildings alone from the tree pane's menu.
    ClickNode(*w, S("Здания"));
    // The tree pane has a menu of its own, separate from the window's pop-up menu used above, and
    // it is found by object name.
    auto* treeMenu = w->Tree().findChild<QMenu*>(QStringLiteral("TreePopup"));
    ASSERT_NE(treeMenu, nullptr);
    QAction* cancel = nullptr;
    for (QAction* a : treeMenu->actions())
        if (a->text() == S("Отменить утверждение переоценки")) cancel = a;
    ASSERT_NE(cancel, nullptr);
    // The second entry is taken here, where the approval took the first, and the run is limited to
    // the two cards of the selected group.
    prompts.AnswerChoice(1, S("Вы собираетесь произвести отмену утверждения переоценки на Декабрь 2026 г. (31.12.2026) для "
                              "группы Здания"));
    prompts.Answer(mrOk, S("Обработано строк: 2, с ошибками: 0"));
    cancel->trigger();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // 21 - 2 = 19: cancelling removes the movements, and the flag count below falls by the same
    // two.
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = 'ПЕРЕОЦ'")), S("19.00"));
    // Card 1 goes from 14375000 back to the 12500000 it had before approval, and card 2 to its
    // earlier cost as well.
    EXPECT_EQ(Column(S("SELECT CTOIM FROM OC_NOM WHERE COD IN (1, 2) ORDER BY COD")), S("12500000.00 3400000.00"));
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCR WHERE CONF = 1")), S("19.00"));

    // Approve and cancel are refused for a closed period, named as the revaluation's.
    ctx.Period = QStringLiteral("202611");
    // Ctrl+O from the grid reaches the command, not the window's own sort key.
    prompts.Answer(mrOk, S("Невозможно утвердить переоценку на Ноябрь 2026 г.\nТекущий период уже закрыт"));
    w->Grid().setFocus();
    // The command takes the period from the shared context at the moment of the key press, so it
    // refuses for November although the form was opened for December.
    QTest::keyClick(&w->Grid(), Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    w->Close();
}



// Here the period comes from the sample's stored row, not from a context filled in by the test.
// The modal window is driven in a callback, and the form it leaves behind is checked once the menu
// entry has returned.
TEST_F(OCRevaluationForms, TheResultsCommandOpensTheWindowWhichKeepsThePeriodsRowAndOpensTheForm)
{
    QAction* entry = MenuEntry(form.get(), S("Результаты переоценки ОС"));
    ASSERT_NE(entry, nullptr);
    // Set inside the callback and checked after it. If the window never came up, none of the
    // expectations in the callback would run, and this flag is what reports it.
    bool driven = false;
    // Has to be registered before the entry is triggered, because a modal window holds up the
    // trigger until it closes. The captured locals stay alive for that whole time.
    OnModal([&](QWidget* w) {
        auto* wnd = qobject_cast<TOCPerWnd*>(w);
        ASSERT_NE(wnd, nullptr);
        driven = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(wnd, kLoadedWait));
        EXPECT_EQ(wnd->windowTitle(), S("Таблица результатов переоценки"));
        EXPECT_EQ(wnd->CountBtn->text(), S("Таблица результатов"));
        // The sample's December: its row, with only the coefficients made.
        EXPECT_EQ(wnd->edMonth->currentText(), S("Декабрь"));
        EXPECT_EQ(wnd->edYear->value(), 2026);
        EXPECT_EQ(wnd->edDate->GetText(), S("31.12.2026"));
        EXPECT_EQ(wnd->edOper->GetText().trimmed(), S("8"));
        EXPECT_EQ(wnd->lbOper->text(), S("Переоценка"));
        // The period already has its row and nothing has been edited, so there is nothing to save.
        EXPECT_FALSE(wnd->SaveBtn->isEnabled());
        // Visibility is asked relative to the window, so it reflects the label's own state.
        // Coefficients exist and results do not, so only the first label shows.
        EXPECT_TRUE(wnd->edKTable->isVisibleTo(wnd));
        EXPECT_FALSE(wnd->edRTable->isVisibleTo(wnd));
        EXPECT_EQ(wnd->edKTable->y(), 10);
        const int box = wnd->LabelBox->height();
        // With one label left, the box is its top offset of 10 plus the label's height.
        EXPECT_EQ(box, 10 + wnd->edKTable->height());
        // The window gives up exactly the height the box lost. With a designed height of 300, a
        // designed box of 50 and an actual box of 30, it would be 300 + 30 - 50 = 280.
        EXPECT_EQ(wnd->height(), wnd->DesignedHeight + box - wnd->DesignedBoxHeight);
        wnd->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_per_wnd.png")));
        // A year without a row: the fields are empty, "Записать" is on, the box is gone.
        QTest::keyClick(wnd->edYear, Qt::Key_Down);
        EXPECT_EQ(wnd->edYear->value(), 2025);
        // An empty date still shows the dots of its mask, so dots and blanks are removed before
        // the test for emptiness.
        EXPECT_TRUE(wnd->edDate->GetText().trimmed().remove(u'.').isEmpty()) << wnd->edDate->GetText().toStdString();
        EXPECT_TRUE(wnd->SaveBtn->isEnabled());
        EXPECT_FALSE(wnd->LabelBox->isVisibleTo(wnd));
        // Without the box, its whole designed height goes and a further 5 pixels with it.
        EXPECT_EQ(wnd->height(), wnd->DesignedHeight - wnd->DesignedBoxHeight - 5);
        // Saved and deleted again: the window is back on the current period.
        QTest::mouseClick(wnd->SaveBtn, Qt::LeftButton);
        // The sample's own row and the one just saved; deleting brings the count back to 1.
        EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCH")), S("2.00"));
        prompts.Answer(mrYes, S("Удалить запись ?"));
        QTest::mouseClick(wnd->DelBtn, Qt::LeftButton);
        EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCH")), S("1.00"));
        EXPECT_EQ(wnd->edYear->value(), 2026);
        EXPECT_EQ(wnd->edDate->GetText(), S("31.12.2026"));
        // The table button: no results yet, so the run is offered first.
        prompts.AnswerChoice(0, S("Переоценка на Декабрь 2026 г. не проведена"));
        prompts.Answer(mrOk, S("Обработано строк: 21, с ошибками: 0"));
        // The last action in the window: the run is made first, then the results form opens, which
        // is checked after the trigger returns.
        QTest::mouseClick(wnd->CountBtn, Qt::LeftButton);
    });
    entry->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCR WHERE PERIOD = '202612'")), S("21.00"));
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OC_POCR"));
    // The manager's entry and its window are tested together, since the caption below is read
    // through both.
    ASSERT_TRUE(item && item->Window);
    EXPECT_EQ(item->Window->Caption(), S("Результаты переоценки ОС  Декабрь 2026 г.   (31.12.2026)"));

    // A second request brings the open form forward without the window.
    const size_t shown = prompts.shown().size();
    entry->trigger();
    QApplication::processEvents();
    // No callback waits for a modal window this time. Together with the unchanged number of
    // prompts, this shows that the second request asked nothing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompts.shown().size(), shown);
    item->Window->Close();
}

// The same window class serves this command under another title. The test counts the sample's
// three coefficients down to none, so that closing the form has a changed state to record.
TEST_F(OCRevaluationForms, TheCoefficientCommandOpensItsFormAndAClosedFormWritesTheFlag)
{
    QAction* entry = MenuEntry(form.get(), S("Коэффициенты переоценки ОС"));
    ASSERT_NE(entry, nullptr);
    bool driven = false;
    OnModal([&](QWidget* w) {
        auto* wnd = qobject_cast<TOCPerWnd*>(w);
        ASSERT_NE(wnd, nullptr);
        driven = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(wnd, kLoadedWait));
        EXPECT_EQ(wnd->windowTitle(), S("Таблица коэффициентов переоценки"));
        // A date outside the period is refused and the stored one stays.
        wnd->edDate->setFocus();
        prompts.Answer(mrOk, S("Дата не попадает в расчетный период"));
        // Only digits are typed, as the mask supplies the dots: 15112026 becomes 15.11.2026, which
        // lies in November and so outside the December period.
        QTest::keyClicks(wnd->edDate, QStringLiteral("15112026"));
        QTest::keyClick(wnd->edDate, Qt::Key_Return);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // Drops the refused text, so that the field shows the stored date again and the next case
        // starts from a clean edit.
        wnd->edDate->CancelEdit();
        EXPECT_EQ(wnd->edDate->GetText(), S("31.12.2026"));
        // An operation of another type and an unknown document type are refused as well.
        struct Case {
            TGetEdit* edit;
            const char* typed;
            const char* message;
        } cases[] = {{wnd->edOper, "1", "Операция с указанным кодом соответствует другому типу операции"},
                     {wnd->edOper, "77", "Операция с указанным кодом не обнаружена в справочнике."},
                     {wnd->edDocTyp, "99", "Указан неверный тип документа."}};
        // Operation 1 exists but is of another type, 77 is not in the directory at all, and 99 is
        // no known document type. Each case queues one message and checks it before the next, so a
        // failure names the value typed.
        for (const Case& c : cases) {
            c.edit->setFocus();
            prompts.Answer(mrOk, S(c.message));
            QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
            QTest::keyClick(c.edit, Qt::Key_Return);
            EXPECT_TRUE(prompts.AllAnswered()) << c.typed << " " << prompts.Texts().join(u'\n').toStdString();
            c.edit->CancelEdit();
        }
        // Neither refused code has replaced operation 8 or its name.
        EXPECT_EQ(wnd->edOper->GetText().trimmed(), S("8"));
        EXPECT_EQ(wnd->lbOper->text(), S("Переоценка"));
        QTest::mouseClick(wnd->CountBtn, Qt::LeftButton);
    });
    entry->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(driven);
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OC_POCK"));
    ASSERT_TRUE(item && item->Window);
    EXPECT_EQ(item->Window->Caption(), S("Коэффициенты переоценки ОС  Декабрь 2026 г."));
    auto* w = dynamic_cast<TTfTreeForm*>(item->Window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCK WHERE PERIOD = '202612'")), S("3.00"));
    ClickNode(*w, S("Все группы"));
    // With the top node selected the form lists as many rows as the table holds for the period.
    EXPECT_EQ(w->Table()->RecordCount(), 3);
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_revaluation_coefficients.png")));
    // A coefficient deleted by the toolbar's button after its question.
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    // Moves to the first record, so the deletion starts from a definite current row.
    QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
    auto* del = w->ToolPanel()->findChild<QToolButton*>(QStringLiteral("DelRecBtn"));
    ASSERT_NE(del, nullptr);
    prompts.Answer(mrYes, S("Удалить"));
    QTest::mouseClick(del, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // 3 - 1 = 2, counted in the database, so the row is gone from storage and not just from the
    // grid.
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCK WHERE PERIOD = '202612'")), S("2.00")) << prompts.Texts().join(u'\n').toStdString();
    // And one by Ctrl+Del in the grid, after the same question.
    w->Grid().setFocus();
    // The focus was given back to the grid first, because the key has to be handled there and not
    // by the toolbar button just clicked.
    prompts.Answer(mrYes, S("Удалить"));
    QTest::keyClick(&w->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Column(S("SELECT COUNT(*) FROM OC_POCK WHERE PERIOD = '202612'")), S("1.00")) << prompts.Texts().join(u'\n').toStdString();
    // Its rows gone, the closed form says the period has no coefficients.
    Exec(S("DELETE FROM OC_POCK"));
    // The last row was removed by SQL and not through the form, so the flag checked below depends
    // on what the form finds when it closes.
    w->Close();
    QApplication::processEvents();
    // The flag is a number and passes through the two-decimal formatting, so a cleared flag reads
    // "0.00".
    EXPECT_EQ(Column(S("SELECT KTABLE FROM OC_POCH WHERE PERIOD = '202612'")), S("0.00"));
}

}  // namespace
