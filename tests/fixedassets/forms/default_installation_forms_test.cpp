// The program's own start on a fresh folder, up to the main window's after-logon start: the
// default installation with its sample enterprise, the services the program installs, the
// logon as the administrator and what the window does once the user is in.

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
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "configdb/forms/config_form.h"
#include "fixedassets/forms/oc_config_form.h"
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
#include "on_modal.h"
#include "tableforms/tf_com.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "common/command_services.h"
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
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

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

namespace {

// The entry of that caption anywhere in the window's menu bar.
QAction* MenuEntry(QWidget* window, const QString& caption, QString* group)
{
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    std::function<QAction*(const QList<QAction*>&, const QString&)> find = [&](const QList<QAction*>& actions,
                                                                               const QString& under) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* found = find(a->menu()->actions(), a->text())) return found;
            } else if (a->text() == caption) {
                *group = under;
                return a;
            }
        }
        return nullptr;
    };
    return find(bar->actions(), QString());
}

}  // namespace

// Defined first, so it runs first: in a later start within the same test process the
// module's menu entries come up disabled, which is not this test's concern.
// The administrator opens the package's settings from the menu of the default installation:
// the dialog comes up on its first page with nothing to save, and "Отмена" writes nothing;
// opened again, the enterprise's name and the period he sets are stored.
TEST_F(DefaultInstallation, TheConfigurationOpensFromTheMenuCancelsAndSaves)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    QString group;
    QAction* entry = MenuEntry(form.get(), QStringLiteral("Конфигурация2"), &group);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(group.remove(u'&').startsWith(QStringLiteral("Настройка"))) << group.toStdString();
    int values = 0;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM X_VALUE");
        q.Open();
        values = q.Fields()[0].AsInteger();
    }
    bool shown = false;
    OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TFKConfig*>(w);
        if (!dialog) {
            ADD_FAILURE() << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            w->close();
            return;
        }
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Конфигурация"));
        // The module's dialog opens on its own first page, after the package's six.
        auto* module = qobject_cast<TFOConfig*>(dialog);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(dialog->pcPages->currentWidget(), module->tsOC);
        EXPECT_EQ(dialog->pcPages->count(), 11);
        EXPECT_FALSE(dialog->geApply->isEnabled());
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'\n').toStdString();
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM X_VALUE");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), values);
    // The sample enterprise's period stays monthly.
    EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202612"));
    int quarterly = -1;
    EXPECT_TRUE(GetConfigDB()->GetInt(QStringLiteral("kfg_ot_p"), quarterly, 3));
    EXPECT_EQ(quarterly, 0);

    // Opened again: the accountant names the enterprise, moves the reporting period a year on
    // and closes with OK; both are stored.
    shown = false;
    OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TFKConfig*>(w);
        if (!dialog) {
            ADD_FAILURE() << w->metaObject()->className();
            w->close();
            return;
        }
        shown = true;
        auto* month = dialog->findChild<TGetComboBox*>(QStringLiteral("gcbMonth"));
        auto* year = dialog->findChild<QSpinBox*>(QStringLiteral("rseYear"));
        auto* name = dialog->findChild<TGetEdit*>(QStringLiteral("gePredpr"));
        EXPECT_EQ(month->currentText(), QStringLiteral("Декабрь"));
        EXPECT_EQ(year->value(), 2026);
        QTest::mouseClick(name, Qt::LeftButton);
        SendTextAsChars(name, QStringLiteral("ООО Ромашка"));
        QTest::keyClick(name, Qt::Key_Tab);
        year->setFocus();
        QTest::keyClick(year, Qt::Key_Up);
        // The installation has no form of the tax-scheme book: its look-up says so once and
        // leaves the code alone.
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* scheme = dialog->findChild<TGetEdit*>(QStringLiteral("geDefNal"));
        QTest::mouseClick(scheme, Qt::LeftButton);
        const size_t before = prompts.shown().size();
        prompts.Answer(mrOk, QStringLiteral("SPR_NAL"));
        QTest::keyClick(scheme, Qt::Key_F7);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().size(), before + 1);
        EXPECT_EQ(scheme->Value().AsString(), QString());
        QTest::mouseClick(dialog->GetButton1, Qt::LeftButton);
    });
    entry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompts.Texts().size(), 1) << prompts.Texts().join(u'\n').toStdString();
    auto stored = [](const char* code) {
        TQuery v;
        v.DatabaseName = QStringLiteral("TRAMIN");
        v.SQL << QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = :c");
        v.ParamByName(QStringLiteral("c")).SetAsString(QLatin1String(code));
        v.Open();
        return v.Eof() ? QString() : v.Fields()[0].AsString();
    };
    EXPECT_EQ(stored("kfg_pred"), QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(stored("kfg_perd"), QStringLiteral("202712"));
    QString period;
    EXPECT_TRUE(GetConfigDB()->GetStr(QStringLiteral("kfg_perd"), period, 3));
    EXPECT_EQ(period, QStringLiteral("202712"));

    // The current period moved back to the last closed one: asked about, kept on "Да", and
    // the period object and the main window take it.
    shown = false;
    OnModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TFOConfig*>(w);
        if (!dialog) {
            ADD_FAILURE() << w->metaObject()->className();
            w->close();
            return;
        }
        shown = true;
        EXPECT_EQ(dialog->OCMonth->currentText(), QStringLiteral("Декабрь"));
        EXPECT_EQ(dialog->OCYear->value(), 2026);
        dialog->OCMonth->setFocus();
        QTest::keyClick(dialog->OCMonth, Qt::Key_Up);
        EXPECT_EQ(dialog->OCMonth->currentText(), QStringLiteral("Ноябрь"));
        prompts.Answer(mrYes, QStringLiteral("Выбранный расчетный период уже закрыт."));
        QTest::mouseClick(dialog->geApply, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        QTest::mouseClick(dialog->GetButton1, Qt::LeftButton);
    });
    entry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored("cfg_OCperd"), QStringLiteral("202611"));
    EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202611"));
    auto* current = form->findChild<QLabel*>(QStringLiteral("OCTekPerLabel"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), GetOCPeriod().PeriodText(1, QStringLiteral("202611")));

    // The closed period the accountant works in again is then reopened.
    QString reopenGroup;
    QAction* reopen = MenuEntry(form.get(), QStringLiteral("Открытие периода ОС"), &reopenGroup);
    ASSERT_NE(reopen, nullptr);
    prompts.Answer(mrYes);
    reopen->trigger();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    TQuery flag;
    flag.DatabaseName = QStringLiteral("TRAMIN");
    flag.SQL << QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202611'");
    flag.Open();
    ASSERT_FALSE(flag.Eof());
    EXPECT_EQ(flag.Fields()[0].AsInteger(), 0);
    auto* closed = form->findChild<QLabel*>(QStringLiteral("OCClosePerLabel"));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->text(), GetOCPeriod().PeriodText(2));
    EXPECT_NE(GetOCPeriod().LastClosed, QStringLiteral("202611"));
}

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

