// The program's own start on a fresh folder, up to the main window's after-logon start: the
// default installation with its sample enterprise, the services the program installs, the
// logon as the administrator and what the window does once the user is in.

#include "common/forms/help_window.h"
#include "common/forms/qt_prompts.h"
#include "fixedassets/oc_commands.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/inplace_edit.h"
#include "common/forms/control_utils.h"
#include "fixedassets/main_window_texts.h"
#include "common/wait_window.h"
#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "admin/audit_log.h"
#include "admin/forms/menu_bar_view.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/vsp_actions.h"
#include "commondb/id_service.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/alias_man.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/default_installation_menu.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_am_calc.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_period_close.h"
#include "fixedassets/oc_tax_check.h"
#include "platform/db/query.h"
#include "fixedassets/oc_register.h"
#include "tableforms/tf_com.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "common/command_services.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/xtable.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QDir>
#include <QToolButton>
#include <QTimer>
#include <QThread>
#include <QTest>
#include <QPushButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh folder started in as the program starts: built with the sample enterprise, the
// program's services installed, the main window made and the administrator logged on.
class DefaultInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousStart_ = StartDirectory();
        previousVersion_ = ProgramVersionText();
        previousDir_ = Session().InstallationDir();
        previousCwd_ = QDir::currentPath();
        QDir::setCurrent(dir.Path());
        SetStartDirectory(dir.Path());
        SetRegistryFolder(registry.Path());
        ClearDatPathList();
        SetProgramVersionText(QStringLiteral("10.85"));

        // Each start has an administration and a parameter database of its own, as each run
        // of the program has.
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

        AdmStartUpHooks().Terminate = [this] { ++terminated; };
        SetRegUserDialog([](TRegUserArgs& args) {
            args.Name = QStringLiteral("ADMIN");
            args.Password = QStringLiteral("Secret123!");
        });
        SetPasswUserDialog([](TPasswUserArgs& args) {
            args.NewPassword = QStringLiteral("Secret123!");
            return true;
        });
    }
    void TearDown() override
    {
        reg.reset();
        // The menu is built on the window it was first given: the next test's window is
        // another one.
        if (GetMenuAdmin().MainForm == form.get()) GetMenuAdmin().MainForm = nullptr;
        form.reset();
        ResetStartUp();
        SetConfigDB(previousParams_);
        SetAdmUser(previousAdm_);
        Session().SetInstallationDir(previousDir_);
        ClearDatPathList();
        SetRegistryFolder({});
        SetStartDirectory(previousStart_);
        QDir::setCurrent(previousCwd_);
        SetProgramVersionText(previousVersion_);
    }
    // The logon component as the program sets it up; its after-logon is the window's.
    void LogOn()
    {
        reg = std::make_unique<TUserReg>(form.get());
        reg->SetDataFile(QStringLiteral("ADMIN"));
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        reg->OnAfterReg = [this] { form->AfterLogon(); };
        reg->Loaded();
        GetAdmUser().StartUp();
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;
    int terminated = 0;

private:
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_;
};

}  // namespace

// The program's first start on the fresh installation: the window's after-logon start shows
// no message (the periods, the asset groups, the settings and the amortisation engine find
// every table and field they read), and every form of the menu then opens from its menu item
// in a table-form window without a message, over its own table, with the sample rows; the
// parameter tables are filled by the settings, not by the samples.
TEST_F(DefaultInstallation, TheFirstStartLogsOnAndOpensEveryMenuFormWithoutAMessage)
{
    LogOn();
    EXPECT_EQ(terminated, 0);
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(GetOCAmCalc().Initialized());

    const QStringList aliases = defaultinstall::MenuFormAliases(dir.Path());
    ASSERT_GE(aliases.size(), 25);
    form->show();
    for (const QString& alias : aliases) {
        SCOPED_TRACE(alias.toStdString());
        TTableFormRequest request;
        request.TfAlias = alias;
        request.RightsApplied = true;
        EXPECT_TRUE(OpenTableForm(request));
        TTfItem* item = GetTfMan()->FindItem(alias);
        ASSERT_NE(item, nullptr);
        auto* window = dynamic_cast<TTfWndForm*>(item->Window);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->Table(), nullptr);
        EXPECT_TRUE(window->Table()->Active());
        EXPECT_EQ(window->Info()->TfAlias, alias);
        if (!alias.startsWith(QStringLiteral("CFGDB_"))) {
            EXPECT_FALSE(window->Table()->IsEmpty());
        }
        // The amortisation forms show the period they are restricted to (the current one, as
        // nothing chose another), though the samples hold the month before too.
        if (alias == QStringLiteral("OC_AMORT") || alias == QStringLiteral("OC_AMORT_CH")) {
            TXTable& t = *window->Table();
            int rows = 0;
            for (t.First(); !t.Eof(); t.Next(), ++rows)
                EXPECT_EQ(t.FieldByName(QStringLiteral("PERIOD")).AsString(), QStringLiteral("202612"));
            EXPECT_GT(rows, 0);
            t.First();
        }
        // The table takes the form's sort orders and its search conditions.
        EXPECT_EQ(window->Table()->Orders().Count(), window->Info()->Orders.Count());
        EXPECT_EQ(window->Table()->Conds.Search.Count(), window->Info()->Conds.Count());
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
        window->Close();
        EXPECT_EQ(item->Window, nullptr);
    }

    // Two windows of the register over the one card table: each has its own copy of the
    // register's component, and one closing leaves the other's whole.
    TTfCom* registered = GetTfMan()->FindTfCom(QStringLiteral("OC_NOM"), QLatin1String(kOCTableType), false);
    ASSERT_NE(registered, nullptr);
    std::vector<TTfWndForm*> windows;
    for (const char* alias : {"OC_NOM", "OC_NOMO"}) {
        TTableFormRequest request;
        request.TfAlias = QLatin1String(alias);
        request.RightsApplied = true;
        ASSERT_TRUE(OpenTableForm(request)) << alias;
        windows.push_back(dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(request.TfAlias)->Window));
        ASSERT_NE(windows.back(), nullptr) << alias;
        ASSERT_NE(windows.back()->Com(), nullptr) << alias;
    }
    EXPECT_NE(windows[0]->Com(), windows[1]->Com());
    EXPECT_NE(windows[0]->Com(), registered);
    EXPECT_NE(windows[1]->Com(), registered);
    windows[0]->Close();
    TTfCom& remaining = *windows[1]->Com();
    EXPECT_TRUE(remaining.OnInit && remaining.OnFieldValidate && remaining.OnCustButtonClick);
    EXPECT_EQ(remaining.Table, windows[1]->Table());
    EXPECT_TRUE(windows[1]->Table()->Active());
    windows[1]->Close();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

// Amounts of the default forms read as money: two decimals, thousands set apart by a space,
// in a column wide enough to show them whole.
TEST_F(DefaultInstallation, AmountsShowTwoDecimalsAndThousandsInColumnsThatHoldThem)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    TTableFormRequest request;
    request.TfAlias = QStringLiteral("OC_NOM");
    request.RightsApplied = true;
    ASSERT_TRUE(OpenTableForm(request));
    auto* window = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(request.TfAlias)->Window);
    ASSERT_NE(window, nullptr);
    TXTable& t = *window->Table();
    ASSERT_TRUE(t.Locate(QStringLiteral("COD"), Variant(1)));
    EXPECT_EQ(t.FieldByName(QStringLiteral("BAL_ST")).DisplayText(), QStringLiteral("12 500 000.00"));
    TXDBGrid& grid = window->Grid();
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        TXColumn& c = grid.Columns()[i];
        if (c.FieldName != QLatin1String("BAL_ST") && c.FieldName != QLatin1String("S_IZNOS")) continue;
        const QString text = c.Field()->DisplayText();
        EXPECT_GE(c.Width(), QFontMetrics(c.Font()).horizontalAdvance(text) + 4) << text.toStdString();
    }
    window->parentWidget()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_nom_money.png")));
    window->Close();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
}

namespace {

// The pre-run conditions as the operator leaves them: the stored switches, confirmed.
class TConfirmedConditions : public TOCDialogs {
public:
    bool ChoosePreRunConditions() override { return true; }
};

// The card lines of every protocol shown ("Карточка COD (инв. N INW): error"); the sample
// installation has no close procedure of its own, which the close protocol names in a line
// of its own and goes on.
QString CardLines(const ScriptedPrompts& prompts)
{
    QStringList lines;
    for (const auto& p : prompts.protocols)
        for (const QString& line : p.lines)
            if (!line.startsWith(QStringLiteral("Нет бизнес-процедуры"))) lines << line;
    return lines.join(u'\n');
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// One value of the sample's table `alias` by aliases, "" when no row answers.
QString Value(const char* alias, const char* field, const QString& where)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QLatin1String(alias), info);
    TQuery q;
    q.DatabaseName = info.Database;
    q.SQL << QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                 .arg(info.FieldNameByAlias(QLatin1String(field)), info.PhysicalName, where);
    q.Open();
    return q.Eof() ? QString() : q.Fields()[0].AsString();
}

}  // namespace

// The sample enterprise's current period: every card is calculated by the run, with sums an
// accountant would expect of the card, the period is marked calculated; closing it carries
// every card and marks it closed, and opening it again brings it back to calculated.
TEST_F(DefaultInstallation, TheSamplePeriodIsCalculatedClosedAndOpenedForEveryCard)
{
    LogOn();
    ASSERT_TRUE(GetOCAmCalc().Initialized()) << prompts.Texts().join(u'\n').toStdString();
    const QString period = GetOCPeriod().CurPeriod;
    ASSERT_EQ(period, QStringLiteral("202612"));
    TConfirmedConditions conditions;
    TOCDialogs* previousDialogs = SetOCDialogs(&conditions);
    QStringList protocol;
    TProtocolWindow previousWindow = SetProtocolAmortWindow(
        [&](const QString&, const QStringList& lines) { protocol << lines; });
    const QString where = QStringLiteral("PERIOD = '202612'");
    auto closeFlag = [&] { return Value("OC_CLOSE", "CLOSE_FLAG", where); };
    auto mainRow = [&](int cod, const char* field) {
        return Value("OC_AMORT", field, QStringLiteral("PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0").arg(cod))
            .toDouble();
    };

    prompts.Answer(mrYes, Text("Обнаружены записи за данный период."));
    prompts.AnswerChoice(0, Text("Амортизация на "));
    prompts.AnswerChoice(-1, Text("Способ отображения данных"));
    const size_t shownBefore = prompts.shown().size();
    RunAmortisation();
    QStringList shown;
    for (size_t i = shownBefore; i < prompts.shown().size(); ++i) shown << prompts.shown()[i].text;
    EXPECT_TRUE(protocol.isEmpty()) << protocol.join(u'\n').toStdString();
    for (const QString& text : shown) EXPECT_FALSE(text.contains(Text("рассчитано карточек"))) << text.toStdString();
    EXPECT_EQ(closeFlag(), QStringLiteral("0"));
    // Each card's month: its cost over its useful life, from the wear the card had at the
    // start of the month (a whole ruble of leeway for the rounding setting).
    const struct {
        int cod;
        double monthly, wearBefore;
    } cards[] = {
        {1, 26041.67, 1796875.23},  // administrative building, 12.5 million over 40 years
        {4, 3500.00, 105000.00},    // lathe, 420 thousand over 10 years, split over two accounts
        {10, 1200.00, 28800.00},    // printer, 48 thousand over 40 months
        {13, 24479.17, 1101562.65}, // lorry, 2.35 million over 8 years
        {15, 187.50, 14812.50},     // shelving, 18 thousand over 8 years
    };
    for (int cod = 1; cod <= 20; ++cod) {
        SCOPED_TRACE(cod);
        EXPECT_GT(mainRow(cod, "SAM"), 0.0);
        EXPECT_LT(mainRow(cod, "SAM"), mainRow(cod, "CTOIM") / 12);
    }
    auto cardWear = [&](int cod) { return Value("OC_NOM", "S_IZNOC", QStringLiteral("COD = %1").arg(cod)).toDouble(); };
    for (const auto& c : cards) {
        SCOPED_TRACE(c.cod);
        EXPECT_NEAR(mainRow(c.cod, "SAM"), c.monthly, 1.0);
        EXPECT_NEAR(mainRow(c.cod, "S_IZNOC"), c.wearBefore, 1.0);
        EXPECT_NEAR(cardWear(c.cod), c.wearBefore, 1.0);
    }
    // The lathe's month goes 70 % to the main production and 30 % to the overheads.
    auto share = [&](const char* account) {
        return Value("OC_AMORT_CH", "SAM", QStringLiteral("PERIOD = '202612' AND COD = 4 AND CH_ZT = '%1'").arg(QLatin1String(account)))
            .toDouble();
    };
    EXPECT_NEAR(share("20"), 2450.0, 1.0);
    EXPECT_NEAR(share("26"), 1050.0, 1.0);
    // A card of the period whose month is in the card: none before the close and after the open.
    auto carried = [&] {
        return Value("OC_AMORT", "COD", QStringLiteral("PERIOD = '202612' AND MAINFLAG = 0 AND ON_CARD = 1"));
    };
    EXPECT_EQ(carried(), QString());

    // The close carries the month into every card.
    prompts.Answer(mrYes, Text("Закрыть расчетный период?"));
    prompts.Answer(mrNo, Text("Перейти на следующий расчетный период?"));
    ClosePeriod();
    EXPECT_TRUE(CardLines(prompts).isEmpty()) << CardLines(prompts).toStdString();
    EXPECT_EQ(closeFlag(), QStringLiteral("1"));
    EXPECT_EQ(GetOCPeriod().CurPeriod, period);
    EXPECT_EQ(Value("OC_AMORT", "COD", QStringLiteral("PERIOD = '202612' AND MAINFLAG = 0 AND ON_CARD <> 1")), QString());
    for (const auto& c : cards) {
        SCOPED_TRACE(c.cod);
        EXPECT_NEAR(cardWear(c.cod), c.wearBefore + mainRow(c.cod, "SAM"), 1.0);
    }

    // The open takes it back out of them.
    prompts.Answer(mrYes, Text("Открыть период"));
    OpenPeriod();
    EXPECT_TRUE(CardLines(prompts).isEmpty()) << CardLines(prompts).toStdString();
    EXPECT_EQ(closeFlag(), QStringLiteral("0"));
    EXPECT_EQ(carried(), QString());
    for (const auto& c : cards) {
        SCOPED_TRACE(c.cod);
        EXPECT_NEAR(cardWear(c.cod), c.wearBefore, 1.0);
    }
    EXPECT_TRUE(prompts.AllAnswered());
    for (size_t i = shownBefore; i < prompts.shown().size(); ++i)
        EXPECT_FALSE(prompts.shown()[i].kind == TMsgKind::Error || prompts.shown()[i].kind == TMsgKind::Warning)
            << prompts.shown()[i].text.toStdString();

    SetProtocolAmortWindow(previousWindow);
    SetOCDialogs(previousDialogs);
}

// The user's road through the sample enterprise in one go, by keyboard and mouse: the
// register opens, the editor walks across fields of different lengths and writes a whole
// name, F7 opens the groups on the card's group and Esc closes them, F1 opens help, the
// run's Stop is pressed and answered No, the run finishes, and the period is closed and
// opened again.
TEST_F(DefaultInstallation, TheUsersRoadByKeyboardAndMouse)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << prompts.Texts().join(u'\n').toStdString();
    SetApplicationHelpFile(MainWindowTexts().HelpFile);  // as the program starts
    TQtPrompts inputGate;  // the program's own gate for input during an operation
    TConfirmedConditions conditions;
    TOCDialogs* previousDialogs = SetOCDialogs(&conditions);
    TProtocolWindow previousWindow = SetProtocolAmortWindow([](const QString&, const QStringList&) {});
    form->resize(1200, 800);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The start-up ran above as the logon's timer would, and the window's activation starts
    // that timer: it does not run the start-up again.
    QApplication::processEvents();
    ASSERT_NE(reg->Timer(), nullptr);
    reg->Timer()->stop();

    // The register, as its menu item opens it.
    TTableFormRequest request;
    request.TfAlias = QStringLiteral("OC_NOM");
    request.RightsApplied = true;
    ASSERT_TRUE(OpenTableForm(request)) << prompts.Texts().join(u'\n').toStdString();
    QApplication::processEvents();
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OC_NOM"));
    ASSERT_NE(item, nullptr);
    auto* window = dynamic_cast<TTfWndForm*>(item->Window);
    ASSERT_NE(window, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXDBGrid& grid = window->Grid();
    TXTable& cards = *window->Table();
    ASSERT_TRUE(cards.Locate(QStringLiteral("COD"), Variant(18)));
    grid.setFocus();
    QApplication::processEvents();
    auto column = [&](const char* name) {
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName == QLatin1String(name)) return i;
        ADD_FAILURE() << name;
        return 0;
    };
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, Qt::Key(k), mods);
        QApplication::processEvents();
    };
    auto* editor = grid.InplaceEditor();
    // Across fields of different lengths the editor shows each value whole.
    for (const char* name : {"PERIOD", "PROD_NAME", "OTDEL", "PROD_NAME"}) {
        SCOPED_TRACE(name);
        grid.SetSelectedIndex(column(name));
        key(Qt::Key_Return);
        editor = grid.InplaceEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->Text(), cards.FieldByName(QLatin1String(name)).AsString());
        if (qstrcmp(name, "PROD_NAME") == 0) grid.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("road_editor.png")));
        key(Qt::Key_Escape);
    }
    grid.SetSelectedIndex(column("PROD_NAME"));
    key(Qt::Key_Return);
    key(Qt::Key_End);
    for (const QChar c : QStringLiteral(" у окна")) {
        QWidget* target = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    key(Qt::Key_Return);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(cards.State(), dsBrowse) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Value("OC_NOM", "PROD_NAME", QStringLiteral("COD = 18")), QStringLiteral("Кондиционер у окна"));

    // F7 on the group: the groups open on the card's own group; Отменить closes them and the
    // card keeps its group.
    const QString group = cards.FieldByName(QStringLiteral("SUBCOD")).AsString();
    grid.SetSelectedIndex(column("SUBCOD"));
    QApplication::processEvents();  // the column is entered once the grid has moved to it
    QString shownOn;
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
        auto* lookup = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
        if (!lookup) return;
        shownOn = lookup->Table()->FieldByName(QStringLiteral("COD")).AsString();
        lookup->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("road_lookup.png")));
        QTest::mouseClick(lookup->findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        cancelled = !lookup->isVisible();
        if (lookup->isVisible()) lookup->reject();
    });
    key(Qt::Key_F7);
    EXPECT_EQ(shownOn, group);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Value("OC_NOM", "SUBCOD", QStringLiteral("COD = 18")), group);

    // F1 in the register opens help.
    window->activateWindow();
    grid.setFocus();
    QApplication::processEvents();
    key(Qt::Key_F1);
    ASSERT_NE(THelpWindow::Existing(), nullptr);
    EXPECT_TRUE(THelpWindow::Existing()->isVisible());
    THelpWindow::Existing()->close();
    form->activateWindow();

    // The run from the main window's button; its Stop is pressed by the mouse and answered No.
    auto* stop = form->findChild<QPushButton*>(QStringLiteral("StopBtn"));
    ASSERT_NE(stop, nullptr);
    int pressed = 0;
    GetOCAmCalc().AfterMainRow = [&](int card) {
        if (card != 2) return;
        QThread::msleep(40);
        QTimer::singleShot(0, stop, [&, stop] {
            QTest::mouseClick(stop, Qt::LeftButton);
            ++pressed;
        });
    };
    prompts.Answer(mrYes, Text("Обнаружены записи за данный период."));
    prompts.AnswerChoice(0, Text("Амортизация на "));
    prompts.Answer(mrNo, Text("Прервать расчет амортизации?"));
    prompts.AnswerChoice(-1, Text("Способ отображения данных"));
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("OCAmButton")), Qt::LeftButton);
    GetOCAmCalc().AfterMainRow = nullptr;
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(form->ProgressPanel()->isVisible());
    for (int cod = 1; cod <= 20; ++cod)
        EXPECT_FALSE(Value("OC_AMORT", "SAM", QStringLiteral("PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0").arg(cod)).isEmpty())
            << cod;
    const QString where = QStringLiteral("PERIOD = '202612'");
    EXPECT_EQ(Value("OC_CLOSE", "CLOSE_FLAG", where), QStringLiteral("0"));

    // Close and open, as the menu runs them.
    prompts.Answer(mrYes, Text("Закрыть расчетный период?"));
    prompts.Answer(mrNo, Text("Перейти на следующий расчетный период?"));
    RunModuleCommand(OCCommandText(TOCCommandId::ClosePeriod), QStringLiteral("Полный доступ"));
    EXPECT_EQ(Value("OC_CLOSE", "CLOSE_FLAG", where), QStringLiteral("1"));
    prompts.Answer(mrYes, Text("Открыть период"));
    RunModuleCommand(OCCommandText(TOCCommandId::OpenPeriod), QStringLiteral("Полный доступ"));
    EXPECT_EQ(Value("OC_CLOSE", "CLOSE_FLAG", where), QStringLiteral("0"));
    EXPECT_TRUE(prompts.AllAnswered());
    for (const auto& shown : prompts.shown())
        EXPECT_FALSE(shown.kind == TMsgKind::Error) << shown.text.toStdString();

    // The register reopened by the close keeps its columns' widths.
    if (auto* again = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(QStringLiteral("OC_NOM"))->Window)) {
        const int name = column("PROD_NAME");
        EXPECT_LT(again->Grid().Columns()[name].Width(), 600);
        again->parentWidget()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("road_register.png")));
    }
    form->MdiArea()->closeAllSubWindows();
    SetApplicationHelpFile({});
    SetProtocolAmortWindow(previousWindow);
    SetOCDialogs(previousDialogs);
}
