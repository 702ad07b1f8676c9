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
#include "fixedassets/forms/inp_per_frm.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/svod_u_frm.h"
#include "admin/tf_access.h"
#include "reports/xr_info.h"
#include "reports/xreport.h"
#include "reports/report_dump.h"
#include "reports/report_man.h"
#include "fixedassets/forms/program_services.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_prov_ree.h"
#include "fixedassets/oc_tax_check.h"
#include "platform/base/date_time.h"
#include "platform/db/firebird_create.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/os/locations.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "support/bp_store.h"
#include "support/month_verbs.h"
#include "support/scripted_prompts.h"
#include "support/start_up_reset.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "tables/forms/tbl_stru_err_form.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"
#include "../../tableforms/forms/grid_keys.h"
#include "on_modal.h"

#include <QApplication>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Test fixture that moves the process-wide settings into temporary folders, builds the default
// installation there and creates the main window, not yet logged on and not shown. A test or
// helper calls LogOn first, checks LoggedOn, shows the form where menus or windows are used, and
// then posts. SetUp remembers what it replaces and TearDown puts it back, because the start
// folder, the administrator object, the configuration and the report list are shared by the whole
// test program.
class PostingOnDefault : public ::testing::Test {
public:
    // Hook for a derived fixture, called once the folders point to the temporary installation and
    // before that installation is built. It may write files into dir, queue answers in prompts,
    // skip the test or fail it; SetUp checks for the last two right after the call.
    virtual void PrepareFolder() {}
    void SetUp() override
    {
        // The old values have to be read before the setters below overwrite them; TearDown has no
        // other source for them.
        previousStart_ = StartDirectory();
        previousVersion_ = ProgramVersionText();
        previousDir_ = Session().InstallationDir();
        previousCwd_ = QDir::currentPath();
        QDir::setCurrent(dir.Path());
        SetStartDirectory(dir.Path());
        SetRegistryFolder(registry.Path());
        ClearDatPathList();
        SetProgramVersionText(QStringLiteral("10.85"));
        // The setter returns the object used so far. adm_ and params_ are members of the fixture,
        // so the global pointers to them must be replaced again in TearDown, before the fixture is
        // destroyed.
        previousAdm_ = SetAdmUser(&adm_);
        previousParams_ = SetConfigDB(&params_);
        Session().SetInstallationDir(dir.Path());
        InstallExtendedTables();
        InstallTblStruErrForm();
        InstallMenuForms();
        SetTblAdminAnswers({});
        PrepareFolder();
        // GTEST_SKIP and ASSERT inside PrepareFolder return from that method alone, so SetUp has
        // to look at the outcome itself. Without this check the installation would be built
        // although the hook had given up.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(BuildDefaultInstallation(dir.Path(), {}, true), TInstallResult::Built);
        InstallProgramServices();
        TfAutoRefresh()->IntervalRead = false;
        // The template list of an earlier test's installation goes.
        previousReports_ = GetReportMan()->StoreName;
        // SetUp can end earlier, at the skip check or at the failed build, and googletest still
        // runs TearDown then. The flag tells TearDown whether previousReports_ holds a real value;
        // otherwise it would write an empty store name into the shared report manager.
        reportsSet_ = true;
        GetReportMan()->StoreName = StartDirectory() + QStringLiteral("REPMAN.DAT");
        GetReportMan()->Loaded = false;
        form = std::make_unique<TMainForm>();
        // Stands in for the logon dialog, so LogOn runs without a window. The name given here is
        // the operator expected at the end of the posted lines, as in "01/08 90000.00
        // 01|...|ADMIN".
        SetRegUserDialog([](TRegUserArgs& args) {
            args.Name = QStringLiteral("ADMIN");
            args.Password = QStringLiteral("Secret123!");
        });
        // Answers a request for a new password with the same value the logon handler enters. The
        // two literals have to stay equal, or a logon after the change would present the old
        // password.
        SetPasswUserDialog([](TPasswUserArgs& args) {
            args.NewPassword = QStringLiteral("Secret123!");
            return true;
        });
    }
    void TearDown() override
    {
        // Loaded is cleared together with the name, as in SetUp, so that the list read from this
        // test's folder is not taken for the one belonging to the restored store name.
        if (reportsSet_) {
            GetReportMan()->StoreName = previousReports_;
            GetReportMan()->Loaded = false;
        }
        // The logon object goes before the form: it was constructed with the form's pointer and
        // its OnAfterReg callback calls into the form.
        reg.reset();
        // The menu administrator keeps a plain pointer to the main window. It is cleared while the
        // form still exists, and just when it is this form, so no dangling pointer stays behind
        // for the next test.
        if (GetMenuAdmin().MainForm == form.get()) GetMenuAdmin().MainForm = nullptr;
        GetMenuAdmin().Initialized = false;
        form.reset();
        ResetStartUp();
        SetCurrentUserKindProvider(nullptr);
        // From here on the globals stop pointing into the fixture. This has to happen in TearDown,
        // since params_ and adm_ are destroyed with the fixture right afterwards.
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
        // The logon object is set up by hand with its data file, registration code and path file,
        // and Loaded() then starts the logon. Nothing is returned: a refused logon shows in
        // GetAdmUser().LoggedOn, which callers assert before going on.
        reg = std::make_unique<TUserReg>(form.get());
        reg->SetDataFile(QStringLiteral("ADMIN"));
        reg->SCodReg = QStringLiteral("osn");
        reg->PathFile = QStringLiteral("FILES.INI");
        // The callback must be in place before Loaded() is called, because that call carries out
        // the logon which AfterLogon has to follow.
        reg->OnAfterReg = [this] { form->AfterLogon(); };
        reg->Loaded();
        // From here the form's events no longer pass through reg, so the form->show() that many
        // tests call next does not reach the logon object's event filter.
        form->removeEventFilter(reg.get());
        GetAdmUser().StartUp();
    }

    // These members are public because the posting scenarios are free functions taking the fixture
    // by reference. The order matters too: members are destroyed in reverse, so the prompts and
    // both temporary folders outlive the form and the logon object.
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
    QString previousStart_, previousVersion_, previousDir_, previousCwd_, previousReports_;
    bool reportsSet_ = false;
};

// Runs a SELECT on the alias TRAMIN and gives one string per row, its cells trimmed and joined by
// '|', so whole result sets compare as lists. Columns are taken apart again with section(u'|', n,
// n), which means a cell holding a '|' itself would shift the columns after it. No rows give an
// empty list.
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

QString One(const QString& sql)
{
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.front();
}

// Kopecks of a sum as the database gives it.
qint64 Kop(const QString& text) { return qint64(std::llround(text.toDouble() * 100)); }

// Runs a statement that returns no rows, on the same alias that Rows reads. The tests use it to
// alter the sample before the command under test starts, so that the program meets the changed
// data.
void Exec(const QString& sql)
{
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << sql;
    q.ExecSQL();
}

// The entry of that caption in the main window's menu "Реестры".
QAction* RegisterMenuEntry(QWidget* window, const QString& caption)
{
    // Returns nullptr when the window has no menu bar, the bar has no such menu or the menu has no
    // such entry; Open turns that into a test failure naming the entry.
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    for (QAction* top : bar->actions()) {
        // Captions carry '&' before the mnemonic letter, so it is removed before comparing. The
        // comparison is exact apart from that.
        if (!top->menu() || top->text().remove(u'&') != QStringLiteral("Реестры")) continue;
        for (QAction* a : top->menu()->actions())
            if (a->text().remove(u'&') == caption) return a;
    }
    return nullptr;
}

// The register's window opened as the operator opens it: from the menu when the entry is
// given, else by its alias.
TTfWndForm* Open(const char* alias, QWidget* mainWindow = nullptr, const QString& entry = {})
{
    // The alias is needed on both paths: it opens the window when no main window is given, and
    // afterwards it finds the opened window in the table form manager, whichever way it was
    // opened.
    TTableFormRequest request;
    request.TfAlias = QLatin1String(alias);
    request.RightsApplied = true;
    if (mainWindow) {
        QAction* item = RegisterMenuEntry(mainWindow, entry);
        // EXPECT instead of ASSERT, because googletest's ASSERT macros can be used only in
        // functions returning void. The explicit return below does the leaving, and callers assert
        // the returned pointer.
        EXPECT_NE(item, nullptr) << entry.toStdString();
        if (!item) return nullptr;
        item->trigger();
        QApplication::processEvents();
    } else {
        EXPECT_TRUE(OpenTableForm(request)) << alias;
    }
    // The result is nullptr when the manager has no item for the alias or when its window is of
    // another class. A caller therefore has to check the pointer before it touches the table or
    // the grid.
    TTfItem* opened = GetTfMan()->FindItem(request.TfAlias);
    auto* w = opened ? dynamic_cast<TTfWndForm*>(opened->Window) : nullptr;
    if (w) {
        // The posting commands are given as key presses on the grid, so the window is made active
        // and its grid focused before it is handed out.
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
    }
    return w;
}

// One line of the posting form as "debit/credit sum department|text|operator".
QString ShownLine(TXTable& t)
{
    // The six texts go into one arg() call, which replaces all places in a single pass, so a '%'
    // in an operation's text is not taken for a placeholder. An amortisation line reads "26/02
    // 26041.67 01|Начисление амортизации, инв. № 01001|ADMIN"; with the debit account empty it
    // starts with "/02".
    return QStringLiteral("%1/%2 %3 %4|%5|%6")
        .arg(t.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed(), t.FieldByAlias(QStringLiteral("C_KRT")).AsString().trimmed(),
             QString::number(t.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 'f', 2),
             t.FieldByAlias(QStringLiteral("OTD")).AsString().trimmed(), t.FieldByAlias(QStringLiteral("NAME")).AsString().trimmed(),
             t.FieldByAlias(QStringLiteral("USR")).AsString().trimmed());
}

// The rows of one side shown in an analytics grid as "code sum".
QStringList ShownAnalytics(TMasGrid& grid)
{
    QStringList out;
    TXTable& t = grid.Table();
    // Walks the grid's own table and leaves it at the end, so the cursor is not where it was
    // before the call. A row with code 01 and the sum 90000 gives "01 90000.00"; an empty grid
    // gives an empty list.
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(QStringLiteral("ANAL_CODE")).AsString().trimmed() + u' ' +
                   QString::number(t.FieldByName(QStringLiteral("S_SUM")).AsFloat(), 'f', 2);
    return out;
}

// What the posting form showed when it came up, before OK was clicked.
struct TShownPosting {
    // Stays false when no posting form came up. The other fields are then empty as well, so
    // callers assert Shown before they compare anything else.
    bool Shown = false;
    QString Number;
    // Lines holds all lines of the operation; Debit and Credit hold the analytics shown while the
    // first of those lines is current.
    QStringList Lines, Debit, Credit;
};

// Runs `post`; the posting form that comes up is read and confirmed with OK, its picture saved
// under `png` when given.
TShownPosting PostThroughForm(const std::function<void()>& post, ScriptedPrompts& prompts, const QString& png = {})
{
    // Filled by the timer handler below while post() is still running. The handler captures it,
    // the prompts and the picture name by reference, so it has to run before this function
    // returns.
    TShownPosting seen;
    // The handler is armed before post() is called, because the posting form is modal and post()
    // does not come back until it is closed. The zero timer fires when events are next handled,
    // which is then inside the form's own loop. An ASSERT in the handler leaves only the handler,
    // so the caller learns of it through Shown.
    QTimer::singleShot(0, [&] {
        auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
        seen.Shown = true;
        auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
        auto* debit = posting->findChild<TMasGrid*>(QStringLiteral("gDbt"));
        auto* credit = posting->findChild<TMasGrid*>(QStringLiteral("gKrt"));
        ASSERT_TRUE(lines && debit && credit);
        // The three grids are read only after their tables report active. The wait handles events
        // meanwhile and gives up after kLoadedWait, which fails the test but still lets the
        // handler go on to close the form.
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines->Active() && debit->Active() && credit->Active(); }, kLoadedWait));
        QApplication::processEvents();
        seen.Number = posting->findChild<QLineEdit*>(QStringLiteral("eNOM"))->text().trimmed();
        TXTable& t = lines->Table();
        for (t.First(); !t.Eof(); t.Next()) seen.Lines << ShownLine(t);
        // Reading the lines left the cursor at the end. It goes back to the first line before the
        // analytics are read, so that the debit and credit sides are those of a known line.
        t.First();
        seen.Debit = ShownAnalytics(*debit);
        seen.Credit = ShownAnalytics(*credit);
        // The picture lands beside the test program. Whether it could be saved is not checked, so
        // it has no influence on the result.
        if (!png.isEmpty()) posting->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(png));
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(posting->isVisible()) << prompts.Texts().join(u'\n').toStdString();
        // A form that refused OK would keep post() waiting in its modal loop. Closing it from here
        // lets the test run on and report the failure together with the prompts shown.
        if (posting->isVisible()) posting->done(2);
    });
    post();
    // When post() opened no window and handled no events, the timer above is still pending. It
    // gets its turn here, while the captured locals exist, and reports the missing form.
    QApplication::processEvents();
    return seen;
}

// Presses F2 with `mods` on the window's grid, the posting form read and confirmed as above.
TShownPosting PostByKey(TTfWndForm& window, Qt::KeyboardModifiers mods, ScriptedPrompts& prompts, const QString& png = {})
{
    // The posted row is the current one of the window's table, so callers Locate it first. The
    // modifiers choose the command: Ctrl+F2 is used here for a movement and Ctrl+Shift+F2 for an
    // amortisation row.
    return PostThroughForm(
        [&] {
            // Window and focus are set again right before the key press, since an earlier posting
            // form took both away and the key has to reach this grid.
            QApplication::setActiveWindow(window.window());
            window.Grid().setFocus();
            QTest::keyClick(&window.Grid(), Qt::Key_F2, mods);
        },
        prompts, png);
}

// The sample's December amortisation as the file ships it: each card's sum by department,
// and the cost account of each card, read from the files without the program.
struct TSampleAmort {
    // Sums are held in kopecks as integers, so totals can be compared exactly. This map adds up
    // all cards of a department, while Sum keeps the single figure of each inventory number.
    QMap<QString, qint64> ByDept;
    QMap<QString, QString> Account, Dept, Person;  // by inventory number
    // A QMap iterates in key order, so walking it gives the cards sorted by inventory number. The
    // comparisons with queries that use ORDER BY INW rely on that.
    QMap<QString, qint64> Sum;
};

QList<QStringList> SampleFile(const char* name)
{
    // The path is built from the source folder compiled into the test, not from the temporary
    // installation, so the expected figures do not pass through the program being tested. Callers
    // take the first row as the header, so the file has to be present.
    QFile f(QDir(QStringLiteral(TRAMIN_SOURCE_DIR)).filePath(QStringLiteral("data/demo/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QList<QStringList> rows;
    // Lines may end in CR LF or LF; the CR is cut off, because it would otherwise stick to the
    // last cell and to the last column's name. Blank lines, such as the one after the final line
    // break, are dropped.
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) rows << line.split(u'\t');
    }
    return rows;
}

TSampleAmort SampleDecember()
{
    TSampleAmort s;
    const QList<QStringList> cards = SampleFile("OC_NOM.TSV");
    // Columns are found by their header name, so their order in the file does not matter. The cost
    // account stands in the card file under COD, while the amortisation rows are keyed here by
    // INW; accountOf joins the two through COD.
    const int nCod = int(cards[0].indexOf(QStringLiteral("COD"))), nAcc = int(cards[0].indexOf(QStringLiteral("CH_ZT")));
    QMap<QString, QString> accountOf;
    for (int i = 1; i < cards.size(); ++i) accountOf[cards[i][nCod]] = cards[i][nAcc];
    const QList<QStringList> rows = SampleFile("OC_AMORT.TSV");
    const QStringList& h = rows[0];
    const int per = int(h.indexOf(QStringLiteral("PERIOD"))), cod = int(h.indexOf(QStringLiteral("COD"))),
              inw = int(h.indexOf(QStringLiteral("INW"))), dept = int(h.indexOf(QStringLiteral("OTDEL"))),
              sam = int(h.indexOf(QStringLiteral("SAM")));
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        if (r[per] != u"202612") continue;
        // Kop rounds to the nearest kopeck, because a decimal sum times 100 need not be a whole
        // number in floating point: "26041.67" has to become 2604167. The department's figure
        // accumulates, the card's is assigned, which fits one row per inventory number in the
        // month.
        const qint64 k = Kop(r[sam]);
        s.ByDept[r[dept]] += k;
        s.Sum[r[inw]] = k;
        s.Dept[r[inw]] = r[dept];
        s.Account[r[inw]] = accountOf.value(r[cod]);
    }
    return s;
}

// The operator posts the sample's December receipt from the movement table and then every
// card's December amortisation from the amortisation table, each through the posting form
// that comes up filled: its number is the number stored, its lines carry the row's accounts,
// sum, department, text and the operator, each side of a line has exactly its one analytics
// row, and the period's amortisation adds up in the journal to the kopeck, department by
// department.
void PostReceiptAndDecember(PostingOnDefault& t, const char* pngSuffix)
{
    t.LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << t.prompts.Texts().join(u'\n').toStdString();
    t.form->show();
    ScriptedPrompts& prompts = t.prompts;
    // The journal's analytics already hold rows of the sample, so the check at the end compares
    // against this count plus what the postings add.
    const qint64 ancdBefore = One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD")).toLongLong();

    // The receipt of card 01021 on 10.12.2026: 90 000.00 into department 01, Дт 01 Кт 08.
    TTfWndForm* moves = Open("OC_MOVE", t.form.get(), QStringLiteral("Движение основных средств"));
    ASSERT_NE(moves, nullptr);
    // The posting command takes the table's current row, so the receipt has to be the current one
    // before the key is pressed.
    ASSERT_TRUE(moves->Table()->Locate(QStringLiteral("ID"), Variant(41)));
    const TShownPosting receipt =
        PostByKey(*moves, Qt::ControlModifier, prompts, QStringLiteral("oc_posting_receipt%1.png").arg(QLatin1String(pngSuffix)));
    ASSERT_TRUE(receipt.Shown) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(receipt.Lines, QStringList{QStringLiteral("01/08 90000.00 01|Поступление, инв. № 01021|ADMIN")});
    EXPECT_EQ(receipt.Debit, QStringList{QStringLiteral("01 90000.00")});
    EXPECT_TRUE(receipt.Credit.isEmpty()) << receipt.Credit.join(u',').toStdString();  // 08 has no analytics
    // Posting leaves two marks in the movement row. NOM is the operation's visible number, which
    // the form showed; NOM_PROV is the key under which the journal line is found in G_X and, as
    // ID, its analytics in G_X_ANCD.
    const QString marks = One(QStringLiteral("SELECT NOM, NOM_PROV FROM OC_MOVE WHERE ID = 41"));
    const QString nom = marks.section(u'|', 0, 0), prov = marks.section(u'|', 1, 1);
    EXPECT_EQ(receipt.Number, nom);
    EXPECT_EQ(Rows(QStringLiteral("SELECT V_DBT, C_KRT, S_SUM, OTD, NAME, USR FROM G_X WHERE NOM_PROV = %1").arg(prov)),
              QStringList{QStringLiteral("01|08|90000|01|Поступление, инв. № 01021|ADMIN")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NOM FROM G_X WHERE NOM_PROV = %1").arg(prov)), QStringList{nom});
    // One row, on the debit side: account 01 has its department as analytics and 08 has none, so a
    // second row here would be a failure.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SIDE, ANAL_CODE, S_SUM FROM G_X_ANCD WHERE ID = %1").arg(prov)),
              QStringList{QStringLiteral("D|01|90000")});
    // The number is also registered for the month in G_X_NOMS, under the same key. All three
    // places, form, journal and register, have to agree on it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NOM FROM G_X_NOMS WHERE PERIOD = '202612' AND NOM_PROV = %1").arg(prov)), QStringList{nom});
    moves->Close();

    // Every card of December, Ctrl+Shift+F2 on its row of the amortisation table.
    const TSampleAmort sample = SampleDecember();
    ASSERT_EQ(sample.Sum.size(), 20);
    // The expected total is checked before anything is posted: 12423840 kopecks are 124 238.40. A
    // changed sample file is thus noticed here and not in the journal checks further down.
    qint64 total = 0;
    for (qint64 k : sample.ByDept) total += k;
    EXPECT_EQ(total, 12423840);
    TTfWndForm* amort = Open("OC_AMORT", t.form.get(), QStringLiteral("Амортизация"));
    ASSERT_NE(amort, nullptr);
    TXTable& rows = *amort->Table();
    QStringList inws;
    // The inventory numbers are collected before the first posting, so the loop below does not
    // depend on where a posting leaves the table's cursor. The list also keeps the window's order,
    // which shownNumbers follows index by index.
    for (rows.First(); !rows.Eof(); rows.Next()) inws << rows.FieldByAlias(QStringLiteral("INW")).AsString().trimmed();
    EXPECT_EQ(inws.size(), sample.Sum.size());
    QStringList shownNumbers;
    for (const QString& inw : inws) {
        SCOPED_TRACE(inw.toStdString());
        ASSERT_TRUE(rows.Locate(QStringLiteral("INW"), Variant(inw)));
        // Just the first card has its posting form saved as a picture; for the others the name is
        // empty and PostThroughForm skips the saving.
        const TShownPosting p = PostByKey(*amort, Qt::ControlModifier | Qt::ShiftModifier, prompts,
                                          inw == inws.front() ? QStringLiteral("oc_posting_amort%1.png").arg(QLatin1String(pngSuffix)) : QString());
        ASSERT_TRUE(p.Shown) << prompts.Texts().join(u'\n').toStdString();
        // The expected text is made from kopecks again: 2604167 becomes "26041.67", the two
        // decimals that ShownLine and ShownAnalytics print.
        const QString sum = QString::number(double(sample.Sum[inw]) / 100, 'f', 2);
        EXPECT_EQ(p.Lines, QStringList{QStringLiteral("%1/02 %2 %3|Начисление амортизации, инв. № %4|ADMIN")
                                           .arg(sample.Account[inw], sum, sample.Dept[inw], inw)});
        // For amortisation both sides carry analytics, and both by department, unlike the receipt
        // with its debit row alone.
        EXPECT_EQ(p.Debit, QStringList{sample.Dept[inw] + u' ' + sum});
        EXPECT_EQ(p.Credit, QStringList{sample.Dept[inw] + u' ' + sum});
        shownNumbers << p.Number;
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    amort->Close();

    // The journal: one operation a card, its number as shown, the sums by department.
    const QStringList stored = Rows(QStringLiteral("SELECT g.NOM FROM G_X g JOIN OC_AMORT a ON a.NOM_PROV = g.NOM_PROV "
                                                   "WHERE a.PERIOD = '202612' ORDER BY a.INW"));
    // The stored numbers above come ordered by inventory number, whereas shownNumbers follows the
    // order of the window. This list brings the shown ones into the stored order.
    QStringList shownSorted;
    // indexOf finds a card's place in the window's order, which is also the place of its number.
    // With the window showing 01002, 01001 and the numbers 7, 8, the sorted list becomes 8, 7. It
    // needs each inventory number to occur once.
    for (const QString& inw : [&] { QStringList s = inws; s.sort(); return s; }()) shownSorted << shownNumbers[inws.indexOf(inw)];
    EXPECT_EQ(stored, shownSorted);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND (NOM_PROV = 0 OR NOM_PROV IS NULL)")),
              QStringLiteral("0"));
    // Sums are gathered by department from the lines dated 31.12 that credit 02. Comparing whole
    // maps also catches a department that should not be there, not just a wrong sum.
    QMap<QString, qint64> journal;
    for (const QString& r : Rows(QStringLiteral("SELECT OTD, S_SUM FROM G_X WHERE DATA_D = '2026-12-31' AND C_KRT = '02'")))
        journal[r.section(u'|', 0, 0)] += Kop(r.section(u'|', 1, 1));
    EXPECT_EQ(journal, sample.ByDept);
    // Each line has its debit and its credit row, of its department and sum, and nothing else.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD")).toLongLong(), ancdBefore + 1 + 2 * 20);
    // The total above allows one row for the receipt and two for each of 20 cards, 41 in all. Here
    // each side is matched with its line by key, department and sum; 20 matches a side together
    // with that total leave no room for doubled or stray rows.
    for (const char* side : {"D", "K"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X g JOIN G_X_ANCD a ON a.ID = g.NOM_PROV AND a.SIDE = '%1' "
                                     "WHERE g.DATA_D = '2026-12-31' AND a.ANAL_CODE = g.OTD AND a.S_SUM = g.S_SUM")
                      .arg(QLatin1String(side))),
                  QStringLiteral("20"))
            << side;
    // Counts the month's register entries as a whole, so a number taken without an operation to go
    // with it would show here even though the journal lines are right.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_NOMS WHERE PERIOD = '202612'")), QStringLiteral("22"));
}

TEST_F(PostingOnDefault, AReceiptAndDecembersAmortisationArePostedThroughTheFilledPostingForm)
{
    // The suffix goes into the names of the saved pictures. Empty here and "_server" in the server
    // test, it keeps the two runs from overwriting each other's files.
    PostReceiptAndDecember(*this, "");
}

// The period's amortisation posted without a window by the sample's typical operation 4, card
// by card: each card's operation takes that card's rows only, so the period's total stands
// once in the journal, each line with the card's cost account, its sum and its department on
// both sides; a second run finds every card posted and writes nothing.
void PostDecemberByTypicalOperation(PostingOnDefault& t)
{
    // The main window is logged on but not shown: PostAmortRows is called directly and no posting
    // form is handled, so any window that did come up would have nobody to answer it.
    t.LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << t.prompts.Texts().join(u'\n').toStdString();
    const TSampleAmort sample = SampleDecember();
    QList<qint32> cods;
    // PostAmortRows takes the cards by their COD, not by the inventory number that the expected
    // figures are keyed by. The later query therefore joins back to OC_AMORT to get INW.
    for (const QString& c : Rows(QStringLiteral("SELECT COD FROM OC_AMORT WHERE PERIOD = '202612'"))) cods << c.toInt();
    ASSERT_EQ(cods.size(), 20);
    const TAmortRowsPosting posted = PostAmortRows(QStringLiteral("202612"), cods, QStringLiteral("4"));
    EXPECT_EQ(posted.Operations, 20) << posted.Refused.join(u'\n').toStdString() << t.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(posted.Refused.isEmpty()) << posted.Refused.join(u'\n').toStdString();
    // Each card: one line of its own account, sum and department, under the marks of its rows.
    QStringList expected, stored;
    // Builds the expected rows in inventory order, matching the ORDER BY of the query below. The
    // sum is written in kopecks, so card 01001 reads "01001|26|02|2604167|01".
    for (auto it = sample.Sum.begin(); it != sample.Sum.end(); ++it)
        expected << QStringLiteral("%1|%2|02|%3|%4").arg(it.key(), sample.Account[it.key()], QString::number(it.value()), sample.Dept[it.key()]);
    for (const QString& r : Rows(QStringLiteral("SELECT a.INW, g.V_DBT, g.C_KRT, g.S_SUM, g.OTD FROM G_X g JOIN OC_AMORT a "
                                                "ON a.NOM_PROV = g.NOM_PROV WHERE a.PERIOD = '202612' ORDER BY a.INW"))) {
        QStringList c = r.split(u'|');
        // The database may print a sum with more or fewer decimals than expected, for example
        // 90000 for 90 000.00. Converting the cell to kopecks removes that difference before the
        // texts are compared.
        c[3] = QString::number(Kop(c[3]));
        stored << c.join(u'|');
    }
    EXPECT_EQ(stored, expected);
    QMap<QString, qint64> journal;
    // No filter on the credit account this time, so the whole journal of 31.12 has to consist of
    // the period's amortisation. Any other line of that date would upset a department's sum.
    for (const QString& r : Rows(QStringLiteral("SELECT OTD, S_SUM FROM G_X WHERE DATA_D = '2026-12-31'")))
        journal[r.section(u'|', 0, 0)] += Kop(r.section(u'|', 1, 1));
    EXPECT_EQ(journal, sample.ByDept);
    for (const char* side : {"D", "K"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X g JOIN G_X_ANCD a ON a.ID = g.NOM_PROV AND a.SIDE = '%1' "
                                     "WHERE g.DATA_D = '2026-12-31' AND a.ANAL_CODE = g.OTD AND a.S_SUM = g.S_SUM")
                      .arg(QLatin1String(side))),
                  QStringLiteral("20"))
            << side;
    // Twenty matches on each side were found above; 40 rows in total mean that no operation has an
    // extra analytics row.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD a JOIN G_X g ON g.NOM_PROV = a.ID WHERE g.DATA_D = '2026-12-31'")),
              QStringLiteral("40"));
    // The same cards go in a second time. Each of the 20 has to come back in Refused, and the
    // count of journal lines below stays at 20 instead of growing to 40.
    const TAmortRowsPosting again = PostAmortRows(QStringLiteral("202612"), cods, QStringLiteral("4"));
    EXPECT_EQ(again.Operations, 0);
    EXPECT_EQ(again.Refused.size(), 20);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE DATA_D = '2026-12-31'")), QStringLiteral("20"));
}


// The pre-run conditions as stored, confirmed.
class TConfirmedConditions : public TOCDialogs {
public:
    bool ChoosePreRunConditions() override { return true; }
};

// The two runs are started from different menu entries and ask differently: Classic goes through
// the replaceable TOCDialogs object and scripted prompts, ByStoredQueries through a modal window
// of its own with a button to press.
enum class TDecemberRun { Classic, ByStoredQueries };

// December computed again from the menu «Амортизация» by one of the two runs, its result
// window closed as the operator closes it.
void ComputeDecemberAgain(PostingOnDefault& t, TDecemberRun run)
{
    // The answers scripted below name December 2026, and the run works on the program's current
    // period. Another period would leave them unused and fail far from the cause.
    ASSERT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202612"));
    ScriptedPrompts& prompts = t.prompts;
    // The protocol of the run would open a window; a handler that does nothing takes its place and
    // the previous one is put back after the run.
    TProtocolAmortWindow previousWindow = SetProtocolAmortWindow([](const QString&, const QStringList&) {});
    // The sample already has December rows, so the run asks before computing them again. Answers
    // are queued before the menu entry is triggered, because the questions come up during that
    // call.
    prompts.Answer(mrYes, QStringLiteral("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    if (run == TDecemberRun::Classic) {
        // A local object is installed as the program's dialogs for the length of the run. It must
        // stay alive until SetOCDialogs has put the previous one back, which happens before this
        // block ends.
        TConfirmedConditions conditions;
        TOCDialogs* previousDialogs = SetOCDialogs(&conditions);
        prompts.AnswerChoice(0, QStringLiteral("Амортизация на Декабрь 2026 г. будет рассчитана заново"));
        prompts.AnswerChoice(0, QStringLiteral("Способ отображения данных"));
        QAction* entry = MenuEntry(t.form.get(), QStringLiteral("Расчет амортизации ОС"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        SetOCDialogs(previousDialogs);
    } else {
        bool shown = false;
        // Armed before trigger(), because the window is modal and the call does not return until
        // it is closed. The flag tells afterwards whether the window came up at all.
        OnModal([&](QWidget* w) {
            shown = true;
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CountButton")), Qt::LeftButton);
        });
        QAction* entry = MenuEntry(t.form.get(), QStringLiteral("Расчет амортизации (NEW)"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_TRUE(shown);
    }
    QApplication::processEvents();
    SetProtocolAmortWindow(previousWindow);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // A run leaves its result window open under the alias OC_AMORT. It is closed so that the menu
    // entry used afterwards opens the table afresh, over the rows just computed.
    if (TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OC_AMORT")))
        if (auto* window = dynamic_cast<TTfWndForm*>(item->Window)) window->Close();
    QApplication::processEvents();
}

// December computed again by a run; then every row of the amortisation window is posted
// with Ctrl+Shift+F2 through the posting form: each line takes the card's cost account, the
// amortisation account 02, the row's sum and department, and the journal holds the period's
// 124 238.40 split by department as the sample splits it.
void PostDecemberAfterRun(PostingOnDefault& t, TDecemberRun run)
{
    t.LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << t.prompts.Texts().join(u'\n').toStdString();
    t.form->show();
    ScriptedPrompts& prompts = t.prompts;
    const TSampleAmort sample = SampleDecember();
    ComputeDecemberAgain(t, run);
    // An ASSERT in ComputeDecemberAgain ends that function alone. Without this check the postings
    // would run on rows of a run that did not take place. The count below then joins rows to their
    // cards by equal accounts and person; an empty value equals nothing in SQL, so a row lacking
    // one of them is missing from the count.
    if (::testing::Test::HasFatalFailure()) return;
    // Each row carries the card's accounts and responsible person.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT a JOIN OC_NOM n ON n.COD = a.COD WHERE a.PERIOD = '202612' "
                                 "AND a.CH_ZT = n.CH_ZT AND a.CHT_AMO = n.CHT_AMO AND a.MOL = n.MOL")),
              QString::number(sample.Sum.size()));
    TTfWndForm* amort = Open("OC_AMORT", t.form.get(), QStringLiteral("Амортизация"));
    ASSERT_NE(amort, nullptr);
    TXTable& rows = *amort->Table();
    QStringList inws;
    for (rows.First(); !rows.Eof(); rows.Next()) inws << rows.FieldByAlias(QStringLiteral("INW")).AsString().trimmed();
    EXPECT_EQ(inws.size(), sample.Sum.size());
    for (const QString& inw : inws) {
        SCOPED_TRACE(inw.toStdString());
        ASSERT_TRUE(rows.Locate(QStringLiteral("INW"), Variant(inw)));
        // The first row alone gets a picture, named after the run, so the two variants do not
        // share a file.
        const QString png = inw != inws.front()               ? QString()
                            : run == TDecemberRun::Classic ? QStringLiteral("oc_posting_amort_classic_run.png")
                                                           : QStringLiteral("oc_posting_amort_new_run.png");
        const TShownPosting p = PostByKey(*amort, Qt::ControlModifier | Qt::ShiftModifier, prompts, png);
        ASSERT_TRUE(p.Shown) << prompts.Texts().join(u'\n').toStdString();
        const QString sum = QString::number(double(sample.Sum[inw]) / 100, 'f', 2);
        // The lines are joined into one text, so an unexpected second line makes the comparison
        // fail and appears in the message.
        EXPECT_EQ(p.Lines.join(u'\n').toStdString(), QStringLiteral("%1/02 %2 %3|Начисление амортизации, инв. № %4|ADMIN")
                                                          .arg(sample.Account[inw], sum, sample.Dept[inw], inw)
                                                          .toStdString());
    }
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    amort->Close();
    // Every line of the period's amortisation carries both accounts; the sums add up to the
    // sample's by department.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE DATA_D = '2026-12-31' AND (V_DBT IS NULL OR V_DBT = '' "
                                 "OR C_KRT IS NULL OR C_KRT = '')")),
              QStringLiteral("0"));
    // Two checks on the same lines: the total, 12423840 kopecks, and the split by department. The
    // total alone would not notice two sums that ended up in each other's departments.
    QMap<QString, qint64> journal;
    qint64 total = 0;
    for (const QString& r : Rows(QStringLiteral("SELECT OTD, S_SUM FROM G_X WHERE DATA_D = '2026-12-31' AND C_KRT = '02'"))) {
        journal[r.section(u'|', 0, 0)] += Kop(r.section(u'|', 1, 1));
        total += Kop(r.section(u'|', 1, 1));
    }
    EXPECT_EQ(total, 12423840);
    EXPECT_EQ(journal, sample.ByDept);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND (NOM_PROV = 0 OR NOM_PROV IS NULL)")),
              QStringLiteral("0"));
}

TEST_F(PostingOnDefault, DecemberComputedAgainByTheClassicRunIsPostedWithTheCardsAccounts)
{
    PostDecemberAfterRun(*this, TDecemberRun::Classic);
}

TEST_F(PostingOnDefault, DecemberComputedAgainByStoredQueriesIsPostedWithTheCardsAccounts)
{
    PostDecemberAfterRun(*this, TDecemberRun::ByStoredQueries);
}

TEST_F(PostingOnDefault, TheDecemberIsPostedByItsTypicalOperationCardByCard)
{
    PostDecemberByTypicalOperation(*this);
}


// The operator types the receipt's typical operation 1 into the line of the posting form: the
// line keeps the receipt's sum and department, so the operation forms 01/08 of 90 000.00 with
// the department's analytics, and OK writes that line once.
TEST_F(PostingOnDefault, TheReceiptsTypicalOperationTypedInThePostingFormKeepsItsSum)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << prompts.Texts().join(u'\n').toStdString();
    form->show();
    TTfWndForm* moves = Open("OC_MOVE", form.get(), QStringLiteral("Движение основных средств"));
    ASSERT_NE(moves, nullptr);
    ASSERT_TRUE(moves->Table()->Locate(QStringLiteral("ID"), Variant(41)));
    QStringList shown, debit;
    bool typed = false;
    // PostThroughForm is not used here because it reads the form and confirms it at once; this
    // handler has to type into the line first. The rest follows the same pattern: armed before the
    // key press, run inside the modal form.
    QTimer::singleShot(0, [&] {
        auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
        auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
        auto* dbt = posting->findChild<TMasGrid*>(QStringLiteral("gDbt"));
        ASSERT_TRUE(lines && dbt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines->Active() && dbt->Active(); }, kLoadedWait));
        QApplication::setActiveWindow(posting);
        TXDBGrid& grid = lines->Grid();
        grid.setFocus();
        QApplication::processEvents();
        int column = -1;
        // The column is looked up by its field name, so the layout of the grid may change. If it
        // is not found, typed stays false and the test stops after the form has been closed.
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns()[i].FieldName == u"OPER") column = i;
        EXPECT_GE(column, 0);
        if (column >= 0) {
            grid.SetSelectedIndex(column);
            QApplication::processEvents();
            // Selecting a column or typing can bring up an editor inside the grid that takes the
            // focus. The receiver of the keys is therefore looked up again before each step, with
            // the grid itself as the fallback when nothing has the focus.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
            QTest::keyClicks(target, QStringLiteral("1"));
            QApplication::processEvents();
            target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
            // Return completes the entry, and events are handled before reading, so the lines
            // collected below are those formed after the operation code was taken over.
            QTest::keyClick(target, Qt::Key_Return);
            QApplication::processEvents();
            typed = true;
        }
        TXTable& t = lines->Table();
        for (t.First(); !t.Eof(); t.Next()) shown << ShownLine(t);
        t.First();
        debit = ShownAnalytics(*dbt);
        posting->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_posting_receipt_oper1.png")));
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(posting->isVisible()) << prompts.Texts().join(u'\n').toStdString();
        if (posting->isVisible()) posting->done(2);
    });
    QApplication::setActiveWindow(moves->window());
    moves->Grid().setFocus();
    QTest::keyClick(&moves->Grid(), Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(typed) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // One line has to remain: the operation fills the existing line and does not add its own
    // beside it. Accounts, sum, department and operator are compared; the text between them is
    // left open.
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("01/08 90000.00 01|"))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().endsWith(QStringLiteral("|ADMIN"))) << shown.front().toStdString();
    EXPECT_EQ(debit, QStringList{QStringLiteral("01 90000.00")});
    const QString prov = One(QStringLiteral("SELECT NOM_PROV FROM OC_MOVE WHERE ID = 41"));
    // OPER is read as well, which shows that the typed code reached the journal. With it, one row
    // means that OK wrote the line a single time.
    EXPECT_EQ(Rows(QStringLiteral("SELECT V_DBT, C_KRT, S_SUM, OTD, OPER FROM G_X WHERE NOM_PROV = %1").arg(prov)),
              QStringList{QStringLiteral("01|08|90000|01|1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT SIDE, ANAL_CODE, S_SUM FROM G_X_ANCD WHERE ID = %1").arg(prov)),
              QStringList{QStringLiteral("D|01|90000")});
    moves->Close();
}

// A posted amortisation row posted again asks what to do; "Редактировать операцию" opens its
// own operation: its one line and, on each side, its one analytics row, none of the other
// operations' rows; Отмена leaves the journal as it was.
TEST_F(PostingOnDefault, APostedAmortisationRowOpensItsOwnOperationForEditing)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << prompts.Texts().join(u'\n').toStdString();
    form->show();
    TTfWndForm* amort = Open("OC_AMORT", form.get(), QStringLiteral("Амортизация"));
    ASSERT_NE(amort, nullptr);
    TXTable& rows = *amort->Table();
    // Two cards are posted, and the one to be reopened later is not alone in the journal.
    // Otherwise a form that showed rows of other operations could not be told from a right one.
    for (const char* inw : {"01002", "01001"}) {
        ASSERT_TRUE(rows.Locate(QStringLiteral("INW"), Variant(QLatin1String(inw))));
        ASSERT_TRUE(PostByKey(*amort, Qt::ControlModifier | Qt::ShiftModifier, prompts).Shown);
    }
    // Counted after the two postings and before the reopening, so that any difference at the end
    // comes from the editing form alone.
    const QString journal = One(QStringLiteral("SELECT COUNT(*) FROM G_X")), analytics = One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD"));
    const QString nom = One(QStringLiteral("SELECT NOM FROM OC_AMORT WHERE INW = '01001' AND PERIOD = '202612'"));
    // Queued before the key press, as the question about the posted row comes up before the
    // posting form does. Choice 1 is the editing of the existing operation.
    prompts.AnswerChoice(1, QStringLiteral("Операция уже была проведена"));
    TShownPosting seen;
    QTimer::singleShot(0, [&] {
        auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
        seen.Shown = true;
        auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
        auto* debit = posting->findChild<TMasGrid*>(QStringLiteral("gDbt"));
        auto* credit = posting->findChild<TMasGrid*>(QStringLiteral("gKrt"));
        ASSERT_TRUE(lines && debit && credit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines->Active() && debit->Active() && credit->Active(); }, kLoadedWait));
        QApplication::processEvents();
        seen.Number = posting->findChild<QLineEdit*>(QStringLiteral("eNOM"))->text().trimmed();
        TXTable& t = lines->Table();
        for (t.First(); !t.Eof(); t.Next()) seen.Lines << ShownLine(t);
        t.First();
        seen.Debit = ShownAnalytics(*debit);
        seen.Credit = ShownAnalytics(*credit);
        posting->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_posting_amort_edit.png")));
        // Leaves through the cancel button. The call of done() after it is there for the case that
        // the form stays open, because the key press below does not return while it is up.
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bCancel")), Qt::LeftButton);
        QApplication::processEvents();
        if (posting->isVisible()) posting->done(2);
    });
    ASSERT_TRUE(rows.Locate(QStringLiteral("INW"), Variant(QStringLiteral("01001"))));
    QApplication::setActiveWindow(amort->window());
    amort->Grid().setFocus();
    QTest::keyClick(&amort->Grid(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_TRUE(seen.Shown) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // Editing has to show the number already stored in the amortisation row, not a fresh one.
    EXPECT_EQ(seen.Number, nom);
    EXPECT_EQ(seen.Lines, QStringList{QStringLiteral("26/02 26041.67 01|Начисление амортизации, инв. № 01001|ADMIN")});
    EXPECT_EQ(seen.Debit, QStringList{QStringLiteral("01 26041.67")});
    EXPECT_EQ(seen.Credit, QStringList{QStringLiteral("01 26041.67")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X")), journal);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD")), analytics);
    amort->Close();
}

// What keeps a card's amortisation out of the journal: a typical operation crediting an
// account the chart lacks stops the run for every card, a card whose rows name no cost
// account is refused alone. What is refused writes no line, no analytics and no number, and
// its rows stay unposted; the other cards go in whole.
TEST_F(PostingOnDefault, ACardThatCannotBePostedWritesNothingAndKeepsItsRowsUnposted)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << prompts.Texts().join(u'\n').toStdString();
    QList<qint32> cods;
    for (const QString& c : Rows(QStringLiteral("SELECT COD FROM OC_AMORT WHERE PERIOD = '202612'"))) cods << c.toInt();
    ASSERT_EQ(cods.size(), 20);
    // Returns the count as a number, so the expected growth can be written as a sum on the
    // recorded starting values. The three tables counted below are those that a posting writes to.
    const auto count = [](const char* sql) { return One(QLatin1String(sql)).toInt(); };
    const int lines = count("SELECT COUNT(*) FROM G_X"), analytics = count("SELECT COUNT(*) FROM G_X_ANCD"),
              numbers = count("SELECT COUNT(*) FROM G_X_NOMS");

    // The typical operation credits 77, which the chart of accounts has not.
    Exec(QStringLiteral("UPDATE KOR_CH SET C_KRT = '77' WHERE TRIM(OPERS) = '4' AND NOM_STR = 1"));
    // The fault lies in the operation itself, so the run ends with no operation at all and with
    // one refusal for each of the 20 cards. The counts below have to equal the starting ones
    // exactly.
    const TAmortRowsPosting missing = PostAmortRows(QStringLiteral("202612"), cods, QStringLiteral("4"));
    EXPECT_EQ(missing.Operations, 0);
    EXPECT_EQ(missing.Refused.size(), 20) << missing.Refused.join(u'\n').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X_ANCD"), analytics);
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X_NOMS"), numbers);
    // In SQL the comparison NOM_PROV <> 0 does not hold for NULL either, so the query counts
    // posted rows whichever of the two marks an unposted one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND NOM_PROV <> 0"), 0);

    // The sample's operation again; card 01001 and its row have lost their cost account.
    Exec(QStringLiteral("UPDATE KOR_CH SET C_KRT = '02' WHERE TRIM(OPERS) = '4' AND NOM_STR = 1"));
    // The cost account is removed from the card as well as from its December row, so neither of
    // the two can supply it.
    Exec(QStringLiteral("UPDATE OC_NOM SET CH_ZT = NULL WHERE INW = '01001'"));
    Exec(QStringLiteral("UPDATE OC_AMORT SET CH_ZT = NULL WHERE INW = '01001' AND PERIOD = '202612'"));
    const TAmortRowsPosting oneCard = PostAmortRows(QStringLiteral("202612"), cods, QStringLiteral("4"));
    // 19 operations and one refusal account for the 20 cards. The refusal begins with the
    // inventory number and a colon, which is how the message can be traced to its card.
    EXPECT_EQ(oneCard.Operations, 19) << oneCard.Refused.join(u'\n').toStdString();
    ASSERT_EQ(oneCard.Refused.size(), 1);
    EXPECT_TRUE(oneCard.Refused.front().startsWith(QStringLiteral("01001: "))) << oneCard.Refused.front().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OC_AMORT WHERE INW = '01001' AND PERIOD = '202612' AND NOM_PROV <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X"), lines + 19);
    // Each posted card adds one journal line and two analytics rows, so the 19 cards add 19 and
    // 38.
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X_ANCD"), analytics + 2 * 19);
    EXPECT_EQ(count("SELECT COUNT(*) FROM G_X WHERE DATA_D = '2026-12-31' AND (V_DBT IS NULL OR V_DBT = '')"), 0);
}

// A card whose amortisation row names no cost account: the posting form comes up with the
// debit empty, OK is refused with the journal's message, and after Отмена nothing is written
// and the row stays unposted.
TEST_F(PostingOnDefault, AnAmortisationRowWithoutItsCostAccountIsNotWritten)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    {
        // The row loses its account before the window is opened, so the table shows it that way
        // from the start. The block ends the query before that happens.
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("UPDATE OC_AMORT SET CH_ZT = NULL WHERE INW = '01001' AND PERIOD = '202612'");
        q.ExecSQL();
    }
    const QString journal = One(QStringLiteral("SELECT COUNT(*) FROM G_X"));
    const QString analytics = One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD"));
    // Opened by its alias here, without going through the menu; the posting key works on the
    // window in the same way.
    TTfWndForm* amort = Open("OC_AMORT");
    ASSERT_NE(amort, nullptr);
    ASSERT_TRUE(amort->Table()->Locate(QStringLiteral("INW"), Variant(QStringLiteral("01001"))));
    // The answer to the message that a click on OK will bring. AllAnswered() below fails if the
    // message did not come, which would mean the line had been accepted.
    prompts.Answer(mrOk, QStringLiteral("заполнены суммы, но не заполнены счета"));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* posting = qobject_cast<TInterpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(posting, nullptr) << prompts.Texts().join(u'\n').toStdString();
        auto* lines = posting->findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_TRUE(lines && QTest::qWaitFor([&] { return lines->Active(); }, kLoadedWait));
        shown << ShownLine(lines->Table());
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bOk")), Qt::LeftButton);
        QApplication::processEvents();
        // Being still visible is the expected outcome of OK here: the form keeps the operator's
        // line. The cancel button then closes it, so that the key press below can return.
        EXPECT_TRUE(posting->isVisible());
        QTest::mouseClick(posting->findChild<QWidget*>(QStringLiteral("bCancel")), Qt::LeftButton);
        QApplication::processEvents();
        if (posting->isVisible()) posting->done(2);
    });
    QApplication::setActiveWindow(amort->window());
    amort->Grid().setFocus();
    QTest::keyClick(&amort->Grid(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The line begins with the slash because the debit account is empty, while the credit account,
    // sum, department and text are filled as for any other card.
    EXPECT_EQ(shown, QStringList{QStringLiteral("/02 26041.67 01|Начисление амортизации, инв. № 01001|ADMIN")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X")), journal);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD")), analytics);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE INW = '01001' AND NOM_PROV <> 0")), QStringLiteral("0"));
    amort->Close();
}

// The December summary split by department, as its build leaves it in OC_ASVOD: one row per
// cost account and department with the sum of the period's rows. Each row is posted through
// the posting form that comes up filled with the row's accounts, sum and department; the
// journal holds the period's total once, split as the summary splits it, and every
// amortisation row of a group carries the marks of its group's operation.
void PostDecemberSummary(PostingOnDefault& t, const char* pngSuffix)
{
    t.LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn) << t.prompts.Texts().join(u'\n').toStdString();
    t.form->show();
    const TSampleAmort sample = SampleDecember();
    // Built from the sample files: the cards' sums are added up by cost account and department. A
    // card with account 26 in department 01 goes into the group "26|01".
    QMap<QString, qint64> groups;  // "account|department" → kopecks
    for (auto it = sample.Sum.begin(); it != sample.Sum.end(); ++it)
        groups[sample.Account[it.key()] + u'|' + sample.Dept[it.key()]] += it.value();
    // With a single group the test could not show that the sums are split or that each row finds
    // its own amortisation rows.
    ASSERT_GT(groups.size(), 1);
    // Rows get the IDs 1, 2, 3 and so on in the order of the map's keys, and id ends as the number
    // of groups. The posting loop and the final counts use it as such.
    int id = 0;
    for (auto it = groups.begin(); it != groups.end(); ++it)
        Exec(QStringLiteral("INSERT INTO OC_ASVOD (ID, PERIOD, SVODUS, CREDIT, DEBT, OTDEL, SUMMA) "
                            "VALUES (%1, '202612', '+---', '02', '%2', '%3', %4)")
                 .arg(++id)
                 .arg(it.key().section(u'|', 0, 0), it.key().section(u'|', 1, 1), QString::number(double(it.value()) / 100, 'f', 2)));
    // The sample's journal has nothing on the last day of December, so what is found under that
    // date later was put there by this test.
    const QString period = One(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE DATA_D = '2026-12-31'"));
    EXPECT_EQ(period, QStringLiteral("0"));

    // The summary is opened as a plain table without a window. The posting is therefore called
    // directly and takes the table's current row, which the loop sets by ID.
    TXTable summary;
    summary.SetTblAlias(QStringLiteral("OC_ASVOD"));
    summary.Open();
    QStringList shown, stored;
    for (int row = 1; row <= id; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(summary.Locate(QStringLiteral("ID"), Variant(row)));
        const QString account = summary.FieldByAlias(QStringLiteral("DEBT")).AsString().trimmed();
        const QString dept = summary.FieldByAlias(QStringLiteral("OTDEL")).AsString().trimmed();
        const QString sum = QString::number(double(groups[account + u'|' + dept]) / 100, 'f', 2);
        TOCProvRee ree;
        // The same reading and confirming of the form as for the key presses, with the direct call
        // in place of a key. A new TOCProvRee serves each row, so nothing is carried over from the
        // row before.
        const TShownPosting p = PostThroughForm([&] { ree.Post(summary, QStringLiteral("OC_ASVOD")); }, t.prompts,
                                                row == 1 ? QStringLiteral("oc_posting_summary%1.png").arg(QLatin1String(pngSuffix)) : QString());
        ASSERT_TRUE(p.Shown) << t.prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(p.Lines.size(), 1);
        // The line is compared in parts, since its text is checked by the beginning alone; the
        // accounts, sum and department before it and the operator after it have to match in full.
        EXPECT_EQ(p.Lines.front().section(u'|', 0, 0), QStringLiteral("%1/02 %2 %3").arg(account, sum, dept));
        EXPECT_TRUE(p.Lines.front().section(u'|', 1, 1).startsWith(QStringLiteral("Начисление амортизации за ")))
            << p.Lines.front().toStdString();
        EXPECT_EQ(p.Lines.front().section(u'|', 2, 2), QStringLiteral("ADMIN"));
        EXPECT_EQ(p.Debit, QStringList{dept + u' ' + sum});
        EXPECT_EQ(p.Credit, QStringList{dept + u' ' + sum});
        shown << p.Number;
    }
    EXPECT_TRUE(t.prompts.AllAnswered()) << t.prompts.Texts().join(u'\n').toStdString();
    summary.Close();

    // The summary rows carry their operations, and the amortisation rows their group's.
    for (const QString& r : Rows(QStringLiteral("SELECT s.NOM, COUNT(*) FROM OC_ASVOD s JOIN G_X g ON g.NOM_PROV = s.NOM_PROV "
                                                "AND g.NOM = s.NOM GROUP BY s.ID, s.NOM ORDER BY s.ID")))
        stored << r.section(u'|', 0, 0) + (r.section(u'|', 1, 1) == u"1" ? QString() : QStringLiteral(" x") + r.section(u'|', 1, 1));
    // One entry per summary row, in the order of posting: the number alone when its operation has
    // a single journal line. An operation numbered 15 with two lines would read "15 x2" and fail
    // the comparison visibly.
    EXPECT_EQ(stored, shown);
    // The join asks for the same operation marks as well as the same account and department. All
    // 20 rows have to pass, so a row marked with the operation of another group lowers the count.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT a JOIN OC_ASVOD s ON s.NOM_PROV = a.NOM_PROV AND s.NOM = a.NOM "
                                 "AND s.DEBT = a.CH_ZT AND s.OTDEL = a.OTDEL WHERE a.PERIOD = '202612'")),
              QStringLiteral("20"));
    QMap<QString, qint64> journal;
    for (const QString& r : Rows(QStringLiteral("SELECT OTD, S_SUM FROM G_X WHERE DATA_D = '2026-12-31' AND C_KRT = '02'")))
        journal[r.section(u'|', 0, 0)] += Kop(r.section(u'|', 1, 1));
    EXPECT_EQ(journal, sample.ByDept);
    for (const char* side : {"D", "K"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X g JOIN G_X_ANCD a ON a.ID = g.NOM_PROV AND a.SIDE = '%1' "
                                     "WHERE g.DATA_D = '2026-12-31' AND a.ANAL_CODE = g.OTD AND a.S_SUM = g.S_SUM")
                      .arg(QLatin1String(side))),
                  QString::number(id))
            << side;
    // Two analytics rows for each summary row and no others; the amount grows with the number of
    // groups, not with the number of cards.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD a JOIN G_X g ON g.NOM_PROV = a.ID WHERE g.DATA_D = '2026-12-31'")),
              QString::number(2 * id));
}

TEST_F(PostingOnDefault, TheDecemberSummaryIsPostedRowByRowThroughTheFilledPostingForm)
{
    PostDecemberSummary(*this, "");
}

// The same installation and the same scenarios on a Firebird server. The difference lies in the
// preparation of the folder, which points the alias TRAMIN to a database on that server before the
// installation is built.
class PostingOnDefaultServer : public PostingOnDefault {
public:
    void PrepareFolder() override
    {
        fbServer = TestFirebirdServer::Get();
        // The skip returns from this method and SetUp then stops; the tests of this fixture are
        // reported as skipped with the reason when no server can be had.
        if (!fbServer) GTEST_SKIP() << "Firebird server: " << TestFirebirdServer::Reason().toStdString();
        const QString database = fbServer->DatabaseName(dir.File(QStringLiteral("tramin.fdb")));
        CreateFirebirdDatabase(database, QStringLiteral("SYSDBA"), fbServer->Password());
        // The alias file has to be there before the build, which creates its tables through the
        // alias. The database itself is an empty one, created just above in the test's folder.
        QFile aliases(dir.File(QStringLiteral("dbalias.ini")));
        ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
        aliases.write(QStringLiteral("[TRAMIN]\nDRIVER=INTRBASE\nSERVER NAME=%1\nUSER NAME=SYSDBA\n").arg(database).toUtf8());
        aliases.close();
        // The login for the connection made while SetUp builds the installation. Each server test
        // queues one more for its own logon.
        prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    }
    TestFirebirdServer* fbServer = nullptr;
};

TEST_F(PostingOnDefaultServer, AReceiptAndDecembersAmortisationArePostedThroughTheFilledPostingForm)
{
    // The pair queued in PrepareFolder belongs to the build in SetUp. This one is for the
    // connection opened at logon, so it has to be queued before the scenario calls LogOn.
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    PostReceiptAndDecember(*this, "_server");
    // The scenario reads the same from either kind of database, so the alias is asked afterwards
    // what it was connected to. Otherwise a run that missed the server would pass unnoticed.
    ASSERT_NE(GetTblMan()->GetDatabase(QStringLiteral("TRAMIN")), nullptr);
    EXPECT_EQ(GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"))->ServerKind(), 4);
}

TEST_F(PostingOnDefaultServer, TheDecemberIsPostedByItsTypicalOperationCardByCard)
{
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    PostDecemberByTypicalOperation(*this);
}

TEST_F(PostingOnDefaultServer, TheDecemberSummaryIsPostedRowByRowThroughTheFilledPostingForm)
{
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    PostDecemberSummary(*this, "_server");
}

TEST_F(PostingOnDefaultServer, DecemberComputedAgainByTheClassicRunIsPostedWithTheCardsAccounts)
{
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    PostDecemberAfterRun(*this, TDecemberRun::Classic);
}

TEST_F(PostingOnDefaultServer, DecemberComputedAgainByStoredQueriesIsPostedWithTheCardsAccounts)
{
    prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(fbServer->Password());
    PostDecemberAfterRun(*this, TDecemberRun::ByStoredQueries);
}

}  // namespace

namespace {

// Runs `act` on the first modal dialog of the type once it is up.
template <class Dialog>
std::shared_ptr<bool> OnModalOf(std::function<void(Dialog*)> act)
{
    // Shared between the handler and the caller, so the caller can ask after the command whether
    // the dialog came. The handler holds its own reference, and a caller that is not interested
    // may drop the result.
    auto done = std::make_shared<bool>(false);
    // The function holds a shared pointer to itself, which keeps it alive between two timer shots
    // after this template has returned. The same reference would keep it alive for good, so it is
    // cleared once the action is done; the timer runs a copy, which that does not disturb.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, done, poll] {
        // A modal window of another class is left alone and looked for again in 10 ms. That allows
        // handlers for several dialogs to be armed together, for example for the period form and
        // for the form that follows it.
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, *poll);
            return;
        }
        *done = true;
        // The action may run for a long time, since a click in it can carry out a whole command;
        // the flag is set before it for that reason. What the action captured by reference has to
        // live until the dialog has come up, because the polling goes on until then.
        act(d);
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    return done;
}

// The entry of that caption in the main window's menu "Отчеты", triggered.
bool RunReportsEntry(QWidget* window, const QString& caption)
{
    // Differs from RegisterMenuEntry in that the entry must be enabled and is triggered at once.
    // The call lasts until the command is over, modal forms included, so their handlers have to be
    // armed beforehand. True means that the entry was triggered; it says nothing about what the
    // command did.
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar) return false;
    for (QAction* top : bar->actions()) {
        if (!top->menu() || top->text().remove(u'&') != QStringLiteral("Отчеты")) continue;
        for (QAction* a : top->menu()->actions())
            if (a->text().remove(u'&') == caption && a->isEnabled()) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
    }
    return false;
}

// The period form confirmed as it comes (the last closed month preset).
std::shared_ptr<bool> ConfirmPeriod(const QString& expected)
{
    // The form has to propose the expected period by itself, as nothing is entered. The returned
    // flag has to be checked by the caller, because the comparison inside does not run when the
    // form fails to appear.
    return OnModalOf<TInpPerFrm>([expected](TInpPerFrm* w) {
        EXPECT_EQ(w->ShownPeriod(), expected);
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
    });
}

// Takes the place of the report output, so a command that prints neither opens a print dialog nor
// a view. It notes at the moment of printing what the test wants to know.
class CapturedPreview final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        // A mark for having rows, 0 or 1, and not their number.
        rows = report.HasNoRows() ? 0 : 1;
        // Both the template description and the parameter may be absent; allExp then keeps what it
        // had, which is empty for a first report.
        if (TXRParam* p = report.Info ? report.Info->Params->Find(QStringLiteral("ALL_EXP")) : nullptr) allExp = p->Value;
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    int shown = 0;
    int rows = 0;
    QString allExp;
};

}  // namespace

// The four summary commands from the menu "Отчеты" over the sample enterprise's closed
// November: the summary built and its window opened with the posting item, "Повторить" opening
// it again; the material report collected and printed into the preview; the
// totals up to their build, which tells that it is not available yet.
TEST_F(PostingOnDefault, TheSummaryCommandsRunFromTheMenuOverTheClosedMonth)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    // The expected period in the forms and the figures in the queries below are all those of
    // November, so the program has to regard it as the last closed month.
    ASSERT_EQ(GetOCPeriod().LastClosed, QStringLiteral("202611"));
    const QString closed = QStringLiteral("202611");

    // The summary: built on "Формировать", its window opened.
    auto period = ConfirmPeriod(closed);
    // The handler for the period form has been armed above and the one for the summary form
    // follows. Both wait side by side and each picks its own form, in the order in which the
    // command shows them.
    bool built = false;
    OnModalOf<TSvodUFrm>([&](TSvodUFrm* w) {
        EXPECT_EQ(w->Notebook1->currentIndex(), 0);
        EXPECT_TRUE(w->CheckOtdel->isChecked());
        // Nothing has been built for November yet, so there is nothing to look at and the button
        // is disabled. The second pass below expects the opposite.
        EXPECT_FALSE(w->LookButton->isEnabled());
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_summary_dialog.png")));
        built = true;
        QTest::mouseClick(w->CountButton, Qt::LeftButton);
    });
    ASSERT_TRUE(RunReportsEntry(form.get(), QStringLiteral("Свод по амортизации")));
    // The item can be registered before its window exists, so both are asked for. The pointer is
    // taken only after this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GetTfMan()->FindItem(QStringLiteral("OC_ASVOD")) &&
                                             GetTfMan()->FindItem(QStringLiteral("OC_ASVOD"))->Window; },
                                kLoadedWait));
    ASSERT_TRUE(*period && built) << prompts.Texts().join(u'\n').toStdString();
    // The built summary is compared with the same grouping done in plain SQL over the amortisation
    // rows: accounts, department and sum, row by row. The totals are then compared in kopecks.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CREDIT, DEBT, OTDEL, SUMMA FROM OC_ASVOD WHERE PERIOD = '202611' ORDER BY OTDEL")),
              Rows(QStringLiteral("SELECT CHT_AMO, CH_ZT, OTDEL, SUM(SAMO) FROM OC_AMORT WHERE PERIOD = '202611' "
                                  "GROUP BY CHT_AMO, CH_ZT, OTDEL ORDER BY OTDEL")));
    EXPECT_EQ(Kop(One(QStringLiteral("SELECT SUM(SUMMA) FROM OC_ASVOD WHERE PERIOD = '202611'"))),
              Kop(One(QStringLiteral("SELECT SUM(SAMO) FROM OC_AMORT WHERE PERIOD = '202611'"))));
    auto* summary = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(QStringLiteral("OC_ASVOD"))->Window);
    ASSERT_NE(summary, nullptr);
    // Its pop-up menu ends with the posting of the row, Ctrl+F2, after a separator.
    QStringList popup;
    // Text and shortcut are collected together, so the check is for the entry with its key and not
    // merely for its caption.
    for (QMenu* m : summary->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text().startsWith(QStringLiteral("Проводка в ЖХО")))
                popup << a->text() + u'|' + a->shortcut().toString();
    EXPECT_TRUE(popup.contains(QStringLiteral("Проводка в ЖХО...|Ctrl+F2"))) << popup.join(u',').toStdString();
    summary->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_summary_window.png")));

    // Without write access to the journal's form the posting is refused and nothing written.
    const qint64 journal = One(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong();
    // The journal's form is made read-only while the others keep full access, so the refusal can
    // come from the right to the journal alone. The ordinary provider returns right after the key
    // press, because the postings below need it.
    SetTfMenuAccessProvider([](const QString& alias) { return alias == u"G_X" ? kTfReadOnly : kTfFull; });
    prompts.Answer(mrOk, QStringLiteral("Вам не разрешено работать с табличной формой"));
    QApplication::setActiveWindow(summary->window());
    summary->Grid().setFocus();
    QTest::keyClick(&summary->Grid(), Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();
    SetTfMenuAccessProvider([](const QString& alias) { return GetTfMenuAccess(alias); });
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal);

    // "Провести в главную книгу": the row marked by Ins alone, then, the marks cleared, every
    // row, the marked one refused as posted; one protocol each, no posting form.
    ASSERT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202611' AND NOM_PROV > 0")), QStringLiteral("0"));
    // No November row may be posted yet, or the numbers in the protocols below would not add up.
    QToolButton* postAll = nullptr;
    // The button is found by its identifier in the window's toolbar description. Without a
    // description the loop does not run, and the assertion after it reports the missing button.
    for (int i = 0; summary->Info() && i < summary->Info()->ToolBar.Count(); ++i)
        if (summary->Info()->ToolBar.GetItem(i)->ButtonID == u"TO_GX")
            postAll = static_cast<QToolButton*>(summary->Info()->ToolBar.GetItem(i)->Button);
    ASSERT_NE(postAll, nullptr);
    const int summaryRows = One(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202611'")).toInt();
    // The test posts one row first and the remaining ones later, so there must be at least two.
    ASSERT_GT(summaryRows, 1);
    TXTable& shownRows = *summary->Table();
    // Ins marks the current row, which is the first one here. The mark is read back as the row's
    // ID, so it is certain which group the following posting concerns.
    shownRows.First();
    const QString firstId = shownRows.FieldByName(QStringLiteral("ID")).AsString().trimmed();
    summary->Grid().setFocus();
    QTest::keyClick(&summary->Grid(), Qt::Key_Insert);
    ASSERT_EQ(summary->MarkedRowKeys(), QStringList{firstId});
    // The number of amortisation rows behind the marked summary row, found by the same period,
    // department and accounts. The first protocol has to report this number.
    const QString firstGroup = One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT a JOIN OC_ASVOD s ON s.PERIOD = a.PERIOD AND "
                                                  "s.OTDEL = a.OTDEL AND s.DEBT = a.CH_ZT AND s.CREDIT = a.CHT_AMO WHERE s.ID = %1")
                                       .arg(firstId));
    const auto post = [&] {
        // The month is before the journal's: the entry keeps the month's last day.
        prompts.AnswerChoice(1, QStringLiteral("прошлом отчетном периоде"));
        // Each press has to add exactly one protocol. The lines of the latest one are returned, or
        // an empty list when there is none; callers read them with value(), which gives an empty
        // text for a missing line instead of failing.
        const size_t before = prompts.protocolViews.size();
        QTest::mouseClick(postAll, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(prompts.protocolViews.size(), before + 1) << prompts.Texts().join(u'\n').toStdString();
        return prompts.protocolViews.empty() ? QStringList() : prompts.protocolViews.back().Lines;
    };
    EXPECT_EQ(post().value(0), QStringLiteral("Проведено строк свода: 1, строк амортизации: %1.").arg(firstGroup));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal + 1);
    summary->Grid().setFocus();
    // Alt+Ins takes the marks away. With nothing marked the button covers the whole summary,
    // including the row posted a moment ago.
    QTest::keyClick(&summary->Grid(), Qt::Key_Insert, Qt::AltModifier);
    const QStringList all = post();
    // What the second press can still post is everything except the first row: one summary row
    // fewer than the total, and the month's amortisation rows less those of the first group.
    EXPECT_EQ(all.value(0), QStringLiteral("Проведено строк свода: %1, строк амортизации: %2.")
                                .arg(summaryRows - 1)
                                .arg(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202611'")).toInt() -
                                     firstGroup.toInt()))
        << all.join(u'\n').toStdString();
    EXPECT_EQ(all.size(), 4) << all.join(u'\n').toStdString();
    // The already posted row is refused by name in the last of the four protocol lines, while the
    // rest go through.
    EXPECT_TRUE(all.value(3).endsWith(QStringLiteral(": Операция уже была проведена"))) << all.join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // One line per summary row, its accounts, department and sum; every amortisation row of
    // the month carries the operation of its row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT g.C_KRT, g.V_DBT, g.OTD, g.S_SUM FROM G_X g JOIN OC_ASVOD s ON s.NOM_PROV = g.NOM_PROV "
                                  "AND s.NOM = g.NOM WHERE s.PERIOD = '202611' ORDER BY g.OTD, g.V_DBT")),
              Rows(QStringLiteral("SELECT CREDIT, DEBT, OTDEL, SUMMA FROM OC_ASVOD WHERE PERIOD = '202611' ORDER BY OTDEL, DEBT")));
    // The first press added one line and the second the remaining rows, so the journal has grown
    // by one line per summary row and the refused one was not doubled.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal + summaryRows);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM G_X g JOIN OC_ASVOD s ON s.NOM_PROV = g.NOM_PROV WHERE "
                                 "s.PERIOD = '202611' AND g.DATA_D = '2026-11-30'")),
              QString::number(summaryRows));
    // Counts the rows of the month for which no summary row with the same department, account and
    // operation key exists. Zero means that every one was marked, and with the operation of its
    // own group.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT a WHERE a.PERIOD = '202611' AND NOT EXISTS (SELECT 1 FROM OC_ASVOD s "
                                 "WHERE s.PERIOD = a.PERIOD AND s.OTDEL = a.OTDEL AND s.DEBT = a.CH_ZT AND s.NOM_PROV = a.NOM_PROV)")),
              QStringLiteral("0"));
    summary->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_summary_posted.png")));
    summary->Close();
    QApplication::processEvents();

    // Again: the stored summary is found and "Повторить" opens it without building.
    Exec(QStringLiteral("UPDATE OC_ASVOD SET SUMMA = 1 WHERE PERIOD = '202611'"));
    // The stored sums have just been set to 1, which no build would produce from the sample. If
    // they are still 1 after the window has opened, the summary was shown as stored and not
    // computed anew.
    period = ConfirmPeriod(closed);
    OnModalOf<TSvodUFrm>([&](TSvodUFrm* w) {
        EXPECT_TRUE(w->LookButton->isEnabled());
        EXPECT_TRUE(w->LFound->text().contains(QStringLiteral("уже сформирован"))) << w->LFound->text().toStdString();
        QTest::mouseClick(w->LookButton, Qt::LeftButton);
    });
    ASSERT_TRUE(RunReportsEntry(form.get(), QStringLiteral("Свод по амортизации")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return GetTfMan()->FindItem(QStringLiteral("OC_ASVOD")) &&
                                             GetTfMan()->FindItem(QStringLiteral("OC_ASVOD"))->Window; },
                                kLoadedWait));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202611' AND SUMMA <> 1")), QStringLiteral("0"));
    if (auto* again = dynamic_cast<TTfWndForm*>(GetTfMan()->FindItem(QStringLiteral("OC_ASVOD"))->Window)) again->Close();
    QApplication::processEvents();

    // The material report: collected for the period, printed into the preview, the dialog
    // shown again until "Отменить".
    CapturedPreview preview;
    // The output in use is kept and replaced by the local preview. The pointer has to be put back
    // before the test ends, because the preview lives on this function's stack.
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    // A row of another month. Collecting November must leave it alone, which the count for 202610
    // confirms at the end.
    Exec(QStringLiteral("INSERT INTO OC_MAT (ID, PERIOD, COD) VALUES (9000, '202610', 1)"));
    period = ConfirmPeriod(closed);
    int matShown = 0;
    // The handler arms itself again and is captured by reference for that, so it is a named
    // std::function declared outside and not a lambda passed directly. The counter tells the first
    // showing from the second.
    std::function<void(TSvodUFrm*)> onMat = [&](TSvodUFrm* w) {
        ++matShown;
        if (matShown == 1) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Материальный отчет"));
            EXPECT_EQ(w->Notebook1->currentIndex(), 2);
            EXPECT_FALSE(w->LookButton->isVisible());
            EXPECT_TRUE(w->RadioGroup2->isVisible());
            EXPECT_GT(w->GroupList->count(), 0);
            w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_mat_dialog.png")));
            // The form comes back within the same menu command, so the next handler has to be
            // waiting before the click that starts the report. The answer about the print format
            // is queued before the click for the same reason.
            OnModalOf<TSvodUFrm>(onMat);
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w->CountButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        }
    };
    OnModalOf<TSvodUFrm>(onMat);
    ASSERT_TRUE(RunReportsEntry(form.get(), QStringLiteral("Материальный отчет")));
    SetReportOutput(previous);
    EXPECT_TRUE(*period);
    EXPECT_EQ(matShown, 2);
    EXPECT_EQ(preview.shown, 1) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.allExp, QStringLiteral("по всем объектам, принятым на баланс"));
    EXPECT_GT(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202611'")).toInt(), 0);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MAT WHERE PERIOD = '202610'")), QStringLiteral("1"));

    // Without a closed period the three commands that need one say so and ask nothing.
    GetOCPeriod().LastClosed.clear();
    // LastClosed was emptied in the program's own period object. No handler for the period form is
    // armed here: the message is expected to come first and to end the command. Its caption is
    // that of the menu entry, which tells the three apart.
    for (const char* entry : {"Свод по амортизации", "Итоговые данные по амортизации", "Материальный отчет"}) {
        prompts.Answer(mrOk, QStringLiteral("Закрытые периоды не обнаружены"));
        ASSERT_TRUE(RunReportsEntry(form.get(), QString::fromUtf8(entry)));
        EXPECT_TRUE(prompts.AllAnswered()) << entry;
        EXPECT_EQ(prompts.shown().back().caption, QString::fromUtf8(entry));
    }
}

namespace {

// The statement's preview: its template, the cells of its data rows by column, its title.
class SvodPreview final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        alias = report.Info ? report.Info->Alias : QString();
        // Columns and rows are taken anew at each printing, so after several reports they describe
        // the last one, while shown goes on counting.
        columns.clear();
        for (int i = 0; i < report.Columns->Count(); ++i) columns << report.Columns->Items(i)->Alias;
        rows.clear();
        for (const QString& row : DumpReportRows(report)) {
            // Only data rows of the dump are kept, those that begin with "D "; the closing totals
            // are left out, as they would count the sums twice.
            if (!row.startsWith(QStringLiteral("D ")) || IsEndTotalsRow(row)) continue;
            QString text = row.mid(2);
            // The mark at the start and the flags in braces at the end are cut off before
            // splitting. A row "D 01|100,00 {x}" becomes the two cells "01" and "100,00".
            const qsizetype flags = text.indexOf(QStringLiteral(" {"));
            if (flags >= 0) text = text.left(flags);
            rows.push_back(text.split(u'|'));
        }
        // Parameters are stored under their names in capitals, so lookups use capitals too. The
        // map is not emptied between printings; a value of the same name replaces the older one.
        if (report.Info)
            for (int i = 0; i < report.Info->Params->Count(); ++i)
                params[report.Info->Params->Items(i)->Name.toUpper()] = report.Info->Params->Items(i)->Value;
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    // The column's cells over the data rows, as numbers, the rows whose key is blank (totals) left out.
    double Sum(const QString& column) const
    {
        // An unknown column gives -1 and the sum stays 0, so a misspelt name shows up as a wrong
        // figure and not as a crash. The callers print the list of columns with the failure.
        const qsizetype at = columns.indexOf(column);
        double sum = 0;
        // Cells are formatted for reading: "1 234,56" has its ordinary or non-breaking spaces
        // removed and the comma turned into a point before it is converted. The work is done on a
        // copy, as the rows are constant here.
        for (const QStringList& r : rows)
            if (at >= 0 && at < r.size() && !r.value(0).trimmed().isEmpty())
                sum += QString(r[at]).remove(u' ').remove(QChar(0xA0)).replace(u',', u'.').toDouble();
        return sum;
    }
    int shown = 0;
    QString alias;
    QStringList columns;
    std::vector<QStringList> rows;
    std::map<QString, QString> params;
};

}  // namespace

// "Сводная оборотная ведомость" from the menu "Отчеты" over the sample enterprise's November,
// for each grouping chosen by its radio button: the statement is built by the installation's
// queries and previewed through the template of the grouping, one row per group, department
// or person, its closing value adding up to the cards' value by plain SQL; the form comes
// back until "Отменить".
TEST_F(PostingOnDefault, TheConsolidatedStatementIsBuiltAndPreviewedForEachGrouping)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    const QString closed = QStringLiteral("202611");
    // The value of the cards by plain SQL, up to and including November. The text ends inside its
    // WHERE clause, so the condition of a case can be appended; that is why each non-empty extra
    // begins with " AND".
    const QString balance = QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_MOVE m WHERE m.OPER_TYPE = 'ПОСТ' AND m.PERIOD <= '202611'");
    struct Case {
        const char* radio;
        const char* alias;
        const char* keys;   // the rows by plain SQL
        const char* extra;  // narrowing of the cards' value to the rows that have a key
    } cases[] = {
        {"SortGroup", "OC_SVVED", "SELECT COUNT(*) FROM OC_GROUP WHERE PRIZNAK = 1", ""},
        {"SortDevision", "OC_SVVED1", "SELECT COUNT(*) FROM OTDEL", " AND m.OTDEL IS NOT NULL"},
        {"SortMol", "OC_SVVED2", "SELECT COUNT(*) FROM KADRY", " AND m.MOL IN (SELECT TAB_N FROM KADRY)"},
    };
    SvodPreview preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Assigning a new value empties the preview but leaves the object at its address, so the
        // output registered above keeps pointing to it.
        preview = SvodPreview();
        auto period = ConfirmPeriod(closed);
        int shown = 0;
        // Called twice for each grouping: the first showing chooses the radio button and starts
        // the report, the second one cancels. A third showing would fail the check of the counter.
        std::function<void(TSvodUFrm*)> onForm = [&](TSvodUFrm* w) {
            ++shown;
            if (shown == 1) {
                EXPECT_EQ(w->Notebook1->currentIndex(), 1);
                auto* radio = w->findChild<QRadioButton*>(QLatin1String(c.radio));
                EXPECT_NE(radio, nullptr);
                // The click goes 8 pixels from the left edge at half the height, onto the round
                // mark. A radio button reacts within its mark and label only, and the middle of a
                // wide one can lie outside them.
                if (radio) QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
                if (QLatin1String(c.radio) == QLatin1String("SortDevision"))
                    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("oc_svod_dialog.png")));
                OnModalOf<TSvodUFrm>(onForm);
                prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
                QTest::mouseClick(w->CountButton, Qt::LeftButton);
            } else {
                QTest::mouseClick(w->CancelButton, Qt::LeftButton);
            }
        };
        OnModalOf<TSvodUFrm>(onForm);
        ASSERT_TRUE(RunReportsEntry(form.get(), QStringLiteral("Сводная оборотная ведомость")));
        EXPECT_TRUE(*period);
        EXPECT_EQ(shown, 2);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        ASSERT_EQ(preview.shown, 1) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(preview.alias, QLatin1String(c.alias));
        EXPECT_EQ(preview.params["ZPERIOD"], closed);
        EXPECT_EQ(preview.params["PERIOD"], QStringLiteral("Ноябрь 2026 г."));
        EXPECT_EQ(preview.params["ENDDATE"], QStringLiteral("01.12.2026"));
        EXPECT_EQ(preview.params["OTDEL"], QStringLiteral("по всему предприятию"));
        // One row per key of the grouping, as the statement table holds them.
        int keyed = 0;
        // Rows with a blank first cell are totals and do not count as groups. The number is
        // compared with the grouping's own list and, below, with the rows stored for the month, so
        // neither a lost nor a doubled key passes.
        for (const QStringList& r : preview.rows)
            if (!r.value(0).trimmed().isEmpty()) ++keyed;
        EXPECT_EQ(QString::number(keyed), One(QLatin1String(c.keys)));
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202611'")), One(QLatin1String(c.keys)));
        // The figures are floating-point sums, so they are compared within half a kopeck. The
        // preview is checked against the movements here and against the stored statement next,
        // which separates an error in the calculation from one in the printing.
        EXPECT_NEAR(preview.Sum(QStringLiteral("E_CTOIM")), One(balance + QLatin1String(c.extra)).toDouble(), 0.005)
            << preview.columns.join(u' ').toStdString();
        EXPECT_NEAR(preview.Sum(QStringLiteral("E_CTOIM")),
                    One(QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_SVVED WHERE PERIOD = '202611'")).toDouble(), 0.005);
        // The working table has to be empty after the report, so that the next grouping starts
        // without rows of this one.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SWED_TEMP")), QStringLiteral("0"));
    }
    SetReportOutput(previous);
}

// "Итоговые данные по амортизации" from the menu "Отчеты" over the current month: the totals
// are built card by card, by groups for a period without stored rows, and previewed through
// the groups' template, their month's amortisation the cards' by plain SQL. Built again from
// the form that comes back, the period holds the rows of one build; "Отменить" ends.
TEST_F(PostingOnDefault, TheAmortisationTotalsAreBuiltCardByCardAndPreviewed)
{
    LogOn();
    ASSERT_TRUE(GetAdmUser().LoggedOn);
    form->show();
    // This command proposes the current month, not the last closed one as the other reports do,
    // and ConfirmPeriod checks that the form comes up with it.
    const QString current = GetOCPeriod().CurPeriod;
    SvodPreview preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto period = ConfirmPeriod(current);
    int shown = 0;
    QString rowsAfterFirst;
    // Three showings are expected: the first builds, the second builds again and the third
    // cancels. Two previews belong to them, which the counters confirm afterwards.
    std::function<void(TSvodUFrm*)> onForm = [&](TSvodUFrm* w) {
        ++shown;
        EXPECT_EQ(w->Notebook1->currentIndex(), 3);
        if (shown <= 2) {
            // When the form is back for the first time, one build is complete and the second has
            // not begun. That is the moment to count the stored rows, for the comparison with the
            // count after the second build.
            if (shown == 2) {
                EXPECT_EQ(preview.shown, 1);
                rowsAfterFirst = One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '%1'").arg(current));
            }
            OnModalOf<TSvodUFrm>(onForm);
            prompts.AnswerChoice(0, QStringLiteral("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w->CountButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        }
    };
    OnModalOf<TSvodUFrm>(onForm);
    ASSERT_TRUE(RunReportsEntry(form.get(), QStringLiteral("Итоговые данные по амортизации")));
    SetReportOutput(previous);
    EXPECT_TRUE(*period);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The build keeps a protocol for trouble with cards; none may have been shown.
    EXPECT_TRUE(prompts.protocols.empty());
    ASSERT_EQ(preview.shown, 2) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, QStringLiteral("OC_SVVED"));
    EXPECT_EQ(preview.params["ZPERIOD"], current);
    const QString groups = One(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP WHERE PRIZNAK = 1"));
    EXPECT_EQ(rowsAfterFirst, groups);
    // The same number of rows after the second build as after the first, one per group. A build
    // that added its rows to the existing ones would double it.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '%1'").arg(current)), groups);
    // The preview holds the rows of the second printing, so the sum shows that building again did
    // not change the month's amortisation. Half a kopeck is allowed for the floating-point
    // addition.
    EXPECT_NEAR(preview.Sum(QStringLiteral("AMORT")),
                One(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '%1' AND MAINFLAG = 0").arg(current)).toDouble(),
                0.005)
        << preview.columns.join(u' ').toStdString();
}
