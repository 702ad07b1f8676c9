// Asset operations and the period's amortisation posted from their windows into the journal
// of the default installation with the sample enterprise, through the shipped posting form.

#include "admin/adm_startup.h"
#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "admin/forms/menu_bar_view.h"
#include "common/command_services.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "common/wait_window.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "configdb/logon.h"
#include "fixedassets/default_installation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/program_services.h"
#include "platform/base/date_time.h"
#include "platform/db/firebird_create.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "support/bp_store.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "../../tableforms/forms/grid_keys.h"
#include "on_modal.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class PostingOnDefault : public ::testing::Test {
public:
    virtual void PrepareFolder() {}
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
        previousAdm_ = SetAdmUser(&adm_);
        previousParams_ = SetConfigDB(&params_);
        Session().SetInstallationDir(dir.Path());
        InstallExtendedTables();
        InstallTblStruErrForm();
        InstallMenuForms();
        SetTblAdminAnswers({});
        PrepareFolder();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
        InstallProgramServices();
        TfAutoRefresh()->IntervalRead = false;
        form = std::make_unique<TMainForm>();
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
    void LogOn()
    {
        reg = std::make_unique<TUserReg>(form.get());
        reg->SetDataFile(QStringLiteral("ADMIN"));
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        reg->OnAfterReg = [this] { form->AfterLogon(); };
        reg->Loaded();
        form->removeEventFilter(reg.get());
        GetAdmUser().StartUp();
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUserReg> reg;

private:
    TAdmUser adm_;
    TAdmUser* previousAdm_ = nullptr;
    TConfigDB params_;
    TConfigDB* previousParams_ = nullptr;
    QString previousStart_, previousVersion_, previousDir_, previousCwd_;
};

QStringList Rows(const QString& sql)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << sql;
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.Fields().Count(); ++i) cells << q.Fields()[i].AsString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

TTfWndForm* Open(const char* alias)
{
    TTableFormRequest request;
    request.TfAlias = QLatin1String(alias);
    request.RightsApplied = true;
    EXPECT_TRUE(OpenTableForm(request)) << alias;
    auto* w = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(request.TfAlias)->Window);
    if (w) {
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
    }
    return w;
}

QString Dump(TXTable& t, const QStringList& fields)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (const QString& f : fields) cells << (t.FindField(f) ? t.FieldByName(f).AsString().trimmed() : QStringLiteral("?"));
        out << cells.join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

TEST_F(PostingOnDefault, ExploreAmort)
{
    LogOn();
    form->show();
    TTfWndForm* amort = Open("OC_AMORT");
    ASSERT_NE(amort, nullptr);
    TXTable& rows = *amort->Table();
    rows.First();
    int posted = 0;
    for (int i = 0; i < 25 && !rows.Eof(); ++i) {
        if (rows.FieldByAlias(QStringLiteral("NOM_PROV")).AsInteger() != 0) { rows.Next(); continue; }
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
            ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
            shown = true;
            auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
            auto* debit = posting->findChild<TMasGrid*>(QStringLiteral("gDbt"));
            auto* credit = posting->findChild<TMasGrid*>(QStringLiteral("gKrt"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return lines->Active(); }, kLoadedWait));
            QApplication::processEvents();
            if (posted == 0) {
            std::cerr << "NOM " << posting->findChild<QLineEdit*>(QStringLiteral("eNOM"))->text().toStdString() << "\n";
            std::cerr << "LINES " << Dump(lines->Table(), {"NOM", "NOM_PROV", "V_DBT", "C_KRT", "S_SUM", "OTD", "NAME", "OPER", "USR"}).toStdString() << "\n";
            std::cerr << "DBT " << Dump(debit->Table(), {"ID", "SIDE", "ANAL_CODE", "S_SUM"}).toStdString() << "\n";
            std::cerr << "KRT " << Dump(credit->Table(), {"ID", "SIDE", "ANAL_CODE", "S_SUM"}).toStdString() << "\n";
            posting->grab().save(QStringLiteral("/tmp/s180/explore_amort.png"));
            }
            QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
            QApplication::processEvents();
            if (posting->isVisible()) { std::cerr << "STILL " << prompts.Texts().join(u'|').toStdString() << "\n"; posting->done(2); }
        });
        QApplication::setActiveWindow(amort->window());
        amort->Grid().setFocus();
        QTest::keyClick(&amort->Grid(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::processEvents();
        ++posted;
        if (!shown) std::cerr << "NOT SHOWN " << prompts.Texts().join(u'|').toStdString() << "\n";
        rows.Next();
    }
    std::cerr << "POSTED " << posted << "\n";
    for (const QString& r : Rows(QStringLiteral("SELECT OTD, V_DBT, C_KRT, SUM(S_SUM), COUNT(*) FROM G_X WHERE DATA_D > '2026-12-30' GROUP BY OTD, V_DBT, C_KRT")))
        std::cerr << "G_X " << r.toStdString() << "\n";
    for (const QString& r : Rows(QStringLiteral("SELECT a.SIDE, a.ANAL_CODE, SUM(a.S_SUM), COUNT(*) FROM G_X_ANCD a WHERE a.ID > 5 GROUP BY a.SIDE, a.ANAL_CODE")))
        std::cerr << "ANCD " << r.toStdString() << "\n";
    amort->Close();
}

TEST_F(PostingOnDefault, Explore)
{
    LogOn();
    form->show();
    TTfWndForm* moves = Open("OC_MOVE");
    ASSERT_NE(moves, nullptr);
    TXTable& rows = *moves->Table();
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(41)));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
        shown = true;
        auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
        auto* debit = posting->findChild<TMasGrid*>(QStringLiteral("gDbt"));
        auto* credit = posting->findChild<TMasGrid*>(QStringLiteral("gKrt"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lines->Active(); }, kLoadedWait));
        QApplication::processEvents();
        std::cerr << "NOM " << posting->findChild<QLineEdit*>(QStringLiteral("eNOM"))->text().toStdString() << "\n";
        std::cerr << "LINES " << Dump(lines->Table(), {"NOM", "NOM_PROV", "V_DBT", "C_KRT", "S_SUM", "OTD", "NAME", "OPER", "USR"}).toStdString() << "\n";
        std::cerr << "DBT " << Dump(debit->Table(), {"ID", "SIDE", "ANAL_CODE", "S_SUM"}).toStdString() << "\n";
        std::cerr << "KRT " << Dump(credit->Table(), {"ID", "SIDE", "ANAL_CODE", "S_SUM"}).toStdString() << "\n";
        posting->grab().save(QStringLiteral("/tmp/s180/explore_move.png"));
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        std::cerr << "TEXTS " << prompts.Texts().join(u'|').toStdString() << "\n";
        if (posting->isVisible()) posting->done(2);
    });
    QTest::keyClick(&moves->Grid(), Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();
    std::cerr << "SHOWN " << shown << " TEXTS " << prompts.Texts().join(u'|').toStdString() << "\n";
    for (const QString& r : Rows(QStringLiteral("SELECT NOM_PROV, NOM, DATA_D, V_DBT, C_KRT, S_SUM, OTD, NAME, OPER, USR FROM G_X")))
        std::cerr << "G_X " << r.toStdString() << "\n";
    for (const QString& r : Rows(QStringLiteral("SELECT * FROM G_X_ANCD"))) std::cerr << "ANCD " << r.toStdString() << "\n";
    for (const QString& r : Rows(QStringLiteral("SELECT * FROM G_X_NOMS"))) std::cerr << "NOMS " << r.toStdString() << "\n";
    moves->Close();
}

}  // namespace
