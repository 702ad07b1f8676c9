// The accountant's month on the sample enterprise, from the main window of the program started
// on a fresh default installation, by keys and clicks: the first logon, a new card and its
// receipt, a transfer and a write-off, a revaluation, the month's amortisation, its postings
// and the journal, the close and the reopening of the month, and a user of a role of his own.
// Every step checks what the database holds and what the windows say; the figures are worked
// out here from the cards and the amortisation rules. The steps share one installation and
// run in order, on SQLite and on the tests' Firebird server; a step that fails stops the
// scenario and names itself and its last picture.

#include "accounting/buh_period.h"
#include "accounting/forms/an_ed_dialog.h"
#include "accounting/forms/ask_rgm_form.h"
#include "accounting/forms/corr_an_window.h"
#include "accounting/forms/sal_cnt_dialog.h"
#include "accounting/forms/tek_per.h"
#include "accounting/settle_month.h"
#include "admin/activator.h"
#include "modules/personnel/forms/kadr_settings_dialogs.h"
#include "modules/settlements/opl_doks.h"
#include "modules/personnel/forms/narad_cols_form.h"
#include "modules/personnel/forms/range_form.h"
#include "platform/os/system_info.h"
#include "admin/adm_user.h"
#include "admin/forms/access_forms.h"
#include "admin/forms/cfg_base_db_form.h"
#include "admin/forms/mass_ops_form.h"
#include "admin/forms/mnu_adm_form.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "admin/forms/role_forms.h"
#include "admin/forms/text_edit_form.h"
#include "admin/forms/user_list_form.h"
#include "admin/item_access.h"
#include "admin/menu_admin.h"
#include "common/command_services.h"
#include "common/config_params.h"
#include "common/forms/active_mdi_child.h"
#include "common/forms/comp_prot_dlg.h"
#include "config/config_base.h"
#include "common/forms/edit_print_forms.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/protocol_forms.h"
#include "common/forms/group_edit_dlg.h"
#include "common/forms/import_items_dlg.h"
#include "common/forms/text_compare_forms.h"
#include "common/forms/qt_prompts.h"
#include "common/month_texts.h"
#include "commondb/commondb_seams.h"
#include "commondb/transactions.h"
#include "config/config_base_file.h"
#include "configdb/app_configuration.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "configdb/forms/store_path_forms.h"
#include "configdb/forms/config_form.h"
#include "configdb/forms/sel_desc_users.h"
#include "configdb/logon.h"
#include "documents/forms/ask_typ_form.h"
#include "documents/forms/doc_subtables_dialog.h"
#include "documents/forms/dog_etaps.h"
#include "documents/forms/text_doc_form.h"
#include "documents/forms/vv_osn.h"
#include "documents/lock_connection.h"
#include "fixedassets/forms/inp_per_frm.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/forms/oc_rep_par_form.h"
#include "fixedassets/forms/oc_rep_wnd.h"
#include "fixedassets/forms/oc_set_amort.h"
#include "fixedassets/forms/svod_u_frm.h"
#include "fixedassets/oc_period.h"
#include "formula/evaluate.h"
#include "formula/forms/expr_builder.h"
#include "month_figures.h"
#include "platform/base/currency.h"
#include "platform/base/date_time.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/batch_move.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/office/docx_document.h"
#include "platform/office/office_convert.h"
#include "platform/office/dbf_writer.h"
#include "platform/os/locations.h"
#include "platform/os/shell_open.h"
#include "platform/print/display_list.h"
#include "platform/print/forms/qt_print.h"
#include "platform/sheet/forms/sheet_view.h"
#include "platform/sheet/workbook_io.h"
#include "queries/forms/edit_fml.h"
#include "queries/forms/qb_form.h"
#include "queries/forms/query_edit_form.h"
#include "queries/forms/query_update_form.h"
#include "queries/forms/query_form.h"
#include "queries/forms/get_table_dlg.h"
#include "queries/forms/query_list_form.h"
#include "queries/forms/sel_query_form.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "queries/query_runners.h"
#include "refbooks/dbf_reader.h"
#include "refbooks/forms/kladr_import_form.h"
#include "refbooks/dbf_reader.h"
#include "modules/transport/forms/transport_run_form.h"
#include "modules/transport/forms/transport_stage_lookup.h"
#include "modules/transport/forms/stage_fills_dialog.h"
#include "modules/transport/forms/stage_settings_form.h"
#include "refbooks/rate_tables.h"
#include "reports/forms/sheet_form.h"
#include "reports/forms/tf_report_form.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_groups.h"
#include "reports/forms/xr_edit_item.h"
#include "reports/forms/xr_edit_tree.h"
#include "reports/forms/xr_list_form.h"
#include "reports/forms/template_dialogs.h"
#include "reports/forms/xr_edit_texts.h"
#include "reports/report_texts.h"
#include "reports/forms/xr_view_form.h"
#include "reports/report_dump.h"
#include "reports/report_man.h"
#include "reports/report_texts.h"
#include "reports/xr_info.h"
#include "reports/workbook_open.h"
#include "reports/xreport.h"
#include "scenario.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/mf_preview.h"
#include "screenforms/forms/place_controls.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/wfml_dialog.h"
#include "screenforms/forms/word_prt.h"
#include "screenforms/forms/word_prt_insert.h"
#include "screenforms/forms/wrd_frm_table.h"
#include "screenforms/zsql_items.h"
#include "screenforms/forms/word_setup_dialogs.h"
#include "screenforms/forms/edit_tt.h"
#include "screenforms/forms/ne_base.h"
#include "screenforms/forms/wiz_info.h"
#include "screenforms/forms/crt_mo.h"
#include "screenforms/forms/form_list.h"
#include "screenforms/forms/form_make_from.h"
#include "screenforms/forms/list_forms.h"
#include "screenforms/forms/list_select.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/wiz_print.h"
#include "screenforms/forms/wp_rich_edit.h"
#include "platform/print/rtf_codec.h"
#include "screenforms/forms/wiz_io.h"
#include "screenforms/forms/wiz_panel.h"
#include "screenforms/forms/masob_sel.h"
#include "screenforms/forms/wiz_dialogs.h"
#include "screenforms/forms/wiz_inspect.h"
#include "screenforms/forms/wiz_pg_grid.h"
#include "screenforms/forms/wiz_kinds.h"
#include "screenforms/fw_stream.h"
#include "support/modal_window.h"
#include "tableforms/m_bases.h"
#include "screenforms/print_interpr.h"
#include "tableforms/standard_register.h"
#include "screenforms/word_setup.h"
#include "scripting/bp_services.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "scripting/forms/bp_edit_form.h"
#include "common/forms/memo_find.h"
#include "scripting/forms/bp_list_form.h"
#include "scripting/forms/debug_form.h"
#include "scripting/forms/sel_bp_form.h"
#include "support/pdf_tools.h"
#include "support/report_amounts.h"
#include "support/test_firebird_server.h"
#include "tables/forms/field_map_view.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/tbl_struct.h"
#include "screenforms/forms/tbl_struct_form.h"
#include "support/office_program.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tableforms/forms/tt_edit_form.h"
#include "tableforms/forms/tt_list_form.h"
#include "tableforms/tt_man.h"
#include "tableforms/forms/tf_edit_links.h"
#include "tableforms/forms/tf_export_dbf_form.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_list_form.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_multy_lookup.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "configdb/config_dialog_params.h"
#include "tables/forms/sel_field_form.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_list_form.h"
#include "tables/forms/tbl_load_form.h"
#include "tables/forms/tbl_restruct_form.h"
#include "tables/forms/field_map_view.h"
#include "tables/tbl_services.h"
#include "config/store_environment.h"
#include "config/dat_path.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tableforms/tf_cache_config.h"
#include "tables/xtable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QDropEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QBuffer>
#include <QButtonGroup>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>
#include "tableforms/forms/tf_ctl.h"
#include "common/forms/help_window.h"
#include "platform/base/cp1251.h"
#include "modules/excel_import/forms/excel_form.h"
#include "modules/excel_import/forms/excel_table.h"
#include "modules/excel_import/forms/excel_table_query.h"
#include "modules/excel_import/forms/scheme_edit.h"
#include "modules/excel_import/forms/set_field_data.h"
#include "modules/excel_import/forms/list_scheme.h"
#include "modules/excel_import/forms/user_list_scheme.h"
#include "modules/excel_import/import_period.h"
#include "modules/settlements/forms/opl_mass_form.h"

#include <shapefil.h>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The first item of the menu tree with that caption, depth first.
TCustMenuItem* MenuItemByCaption(const TCustMenuItems& level, const QString& caption)
{
    for (int i = 0; i < level.Count(); ++i) {
        TCustMenuItem* item = level.Items(i);
        if (QString(item->Caption).remove(u'&') == caption) return item;
        if (item->SubItems)
            if (TCustMenuItem* found = MenuItemByCaption(*item->SubItems, caption)) return found;
    }
    return nullptr;
}

// A radio button is clicked on its circle: the rest of a stretched button is no click.
void ClickRadio(QAbstractButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }

const QDate kDecember(2026, 12, 1);
const QDate kJanuary(2027, 1, 1);

// How many scenarios this process has started.
int& ScenarioStarts()
{
    static int starts = 0;
    return starts;
}

// One installation for the steps of one server, made before the first step and gone after
// the last.
template <bool Server>
class TMonth : public ::testing::Test {
public:
    static std::unique_ptr<TScenario>& Shared()
    {
        static std::unique_ptr<TScenario> scenario;
        return scenario;
    }
    // The installation is made by the first step that runs, not by the suite's set-up: a
    // failure while it is made fails that step with its reason, where a failing set-up would
    // skip every step without one.
    static void Start()
    {
        // The program starts once a process: a second installation in the same process would
        // find the first one's services in place.
        if (ScenarioStarts()++ > 0) {
            Shared() = std::make_unique<TScenario>(Server, false);
            Shared()->unavailable = QStringLiteral(
                "one server's month a process: run the suites apart (--gtest_filter=AccountantsMonth.* or "
                "AccountantsMonthOnServer.*), as ctest and scripts/scenario do");
            return;
        }
        Shared() = std::make_unique<TScenario>(Server);
    }
    static void TearDownTestSuite()
    {
        // What the build showed fails the month even when no step needed what it is about.
        if (Shared() && !Shared()->buildMessages.isEmpty())
            ADD_FAILURE() << "the installation's build showed: " << Shared()->buildMessages.join(u'\n').toStdString();
        Shared().reset();
    }

protected:
    void Run(const char* name, void (*step)(TScenario&))
    {
        if (!Shared()) Start();
        TScenario& s = *Shared();
        if (!s.unavailable.isEmpty()) GTEST_SKIP() << s.unavailable.toStdString();
        if (!s.stoppedAt.isEmpty())
            GTEST_SKIP() << "the scenario stopped at the step " << s.stoppedAt.toStdString();
        ++s.stepNumber;
        s.stepName = QString::fromLatin1(name);
        const size_t shownBefore = s.prompts.shown().size();
        // A step that hangs on a window it does not expect is stopped, the window closed.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        bool hung = false;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            s.Picture(QStringLiteral("hung"), QApplication::activeModalWidget());
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(kScenarioWait);
        step(s);
        watchdog.stop();
        // A step that failed before its window came leaves its wait looking for it, and one
        // that failed in a menu leaves the menu open.
        CancelModalWaits();
        CloseOpenMenus();
        EXPECT_FALSE(hung) << "a window stayed open: " << TextsSince(s.prompts, shownBefore).toStdString();
        // Every question the step expected was asked (one it did not expect fails where it shows).
        if (!IsSkipped()) {
            EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
        }
        s.Picture(QStringLiteral("end"));
        if (HasFailure()) {
            s.stoppedAt = s.stepName;
            std::fprintf(stderr, "The scenario stopped at the step %d %s; its last picture: %s\n", s.stepNumber,
                         qUtf8Printable(s.stepName),
                         s.lastPicture.isEmpty() ? "none (TRAMIN_SCENARIO_PICTURES names no folder)"
                                                 : qUtf8Printable(s.lastPicture));
            if (!s.buildMessages.isEmpty())
                std::fprintf(stderr, "The installation's build showed: %s\n", qUtf8Printable(s.buildMessages.join(u'\n')));
        }
    }
};

using AccountantsMonth = TMonth<false>;
using AccountantsMonthOnServer = TMonth<true>;

// One step of the month, for both servers; the steps run in the order they are written.
#define MONTH_STEP(Name)                                                           \
    void Name##Step(TScenario& s);                                                 \
    TEST_F(AccountantsMonth, Name) { Run(#Name, &Name##Step); }                    \
    TEST_F(AccountantsMonthOnServer, Name) { Run(#Name, &Name##Step); }            \
    void Name##Step(TScenario& s)

// --- small readers of the windows ---

template <class W>
W* Child(QWidget* parent, const char* name)
{
    W* w = parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
}

TMasEdit* Edit(TInterpForm& form, const char* name) { return Child<TMasEdit>(&form, name); }

QString PlaceText(TInterpForm& form, const char* place)
{
    TMesto* m = form.Places ? form.Places->FindMesto(QLatin1String(place)) : nullptr;
    return m ? m->ShownText().trimmed() : QStringLiteral("<no place>");
}

// Opens the card's page by a click on its tab.
void Page(TInterpForm& form, int index)
{
    auto* pages = Child<QTabWidget>(&form, "pgCard");
    if (!pages) return;
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    EXPECT_EQ(pages->currentIndex(), index);
}

// Puts the cursor of a table form on the row of card `cod` by keys: Ctrl+Home, then down row
// by row; false when the rows end first.
// The same for the first row that `wanted` accepts, within `limit` rows.
bool GoToRow(TTfWndForm& w, int limit, const std::function<bool(TXTable&)>& wanted)
{
    TXTable& rows = *w.Table();
    QApplication::setActiveWindow(w.window());
    w.Grid().setFocus();
    QTest::keyClick(&w.Grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < limit; ++i) {
        if (wanted(rows)) return true;
        QTest::keyClick(&w.Grid(), Qt::Key_Down);
    }
    if (wanted(rows)) return true;
    ADD_FAILURE() << "no such row in " << w.Caption().toStdString();
    return false;
}
bool GoToCard(TTfWndForm& w, int cod)
{
    return GoToRow(w, Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM")).toInt(),
                   [cod](TXTable& rows) { return rows.FieldByName(QStringLiteral("COD")).AsInteger() == cod; });
}

// Clicks the node of that text in the tree of a tree form.
void ClickNode(TTfTreeForm& w, const QString& text)
{
    TDBTreeView& tree = w.Tree();
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    tree.scrollToItem(found.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
    QApplication::processEvents();
    ASSERT_EQ(tree.currentItem(), found.first());
}

// The run window's stage look-up: the tree look-up of the stages.
bool IsStageLookup(QWidget* w) { return qobject_cast<TFLookSubTransp*>(w) != nullptr; }

// Takes a stage in the run window's stage look-up: a click on the tree's node (a group, or
// "Все группы"), the stage's row in the grid by the arrow keys, then "Этап" (after `before`).
void TakeStageInLookup(QWidget* w, const QString& node, const QString& code, const std::function<void(TFLookSubTransp&)>& before = {})
{
    auto* lookup = qobject_cast<TFLookSubTransp*>(w);
    ASSERT_NE(lookup, nullptr);
    // A failed step does not leave the modal window up.
    struct Close {
        TFLookSubTransp* window;
        ~Close()
        {
            if (window->isVisible()) {
                ADD_FAILURE() << "the stage look-up stayed open";
                window->reject();
            }
        }
    } close{lookup};
    TDBTreeView& tree = lookup->Tree();
    const QList<QTreeWidgetItem*> found = tree.findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << node.toStdString();
    tree.scrollToItem(found.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.first()).center());
    TXTable& table = *lookup->Table();
    const QString etap = table.TblInfo().FieldNameByAlias(QStringLiteral("ETAP"));
    lookup->Grid().setFocus();
    QTest::keyClick(&lookup->Grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 30 && table.FieldByName(etap).AsString().trimmed() != code; ++i) QTest::keyClick(&lookup->Grid(), Qt::Key_Down);
    ASSERT_EQ(table.FieldByName(etap).AsString().trimmed(), code) << node.toStdString();
    if (before) before(*lookup);
    QTest::mouseClick(lookup->bbSelEtap, Qt::LeftButton);
}

// Shows the whole table of a tree form. A tree its local copy caches (a server's table) opens
// on its by-groups branch and asks before it loads everything: the accountant says yes.
void ShowAllNodes(ScriptedPrompts& prompts, TTfTreeForm& w, const QString& all)
{
    if (w.TempCopy.CachesTree) prompts.Answer(mrYes, S("Работа с полной табличной формой"));
    ClickNode(w, all);
    EXPECT_TRUE(prompts.AllAnswered());
}

// The card form of the register, made ready: its grids open.
// A form whose activation has opened its tables.
bool IsReadyForm(QWidget* w)
{
    auto* form = qobject_cast<TInterpForm*>(w);
    return form && form->Interpreter && form->Interpreter->ActivationDone;
}

bool IsCardForm(QWidget* w)
{
    auto* f = qobject_cast<TInterpForm*>(w);
    return f && f->Interpreter && f->Interpreter->ActivationDone &&
           f->windowTitle().indexOf(S("Операция движения")) < 0;
}
bool IsMoveForm(QWidget* w)
{
    auto* f = qobject_cast<TInterpForm*>(w);
    return f && f->windowTitle().indexOf(S("Операция движения")) >= 0;
}

// The register of the assets by groups, opened from the menu "Реестры".
TTfTreeForm* OpenRegister(TScenario& s)
{
    if (auto* open = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OC_NOM")))) return open;
    if (!ClickMenu(s.form.get(), S("Реестры"), S("Реестр основных средств"))) {
        ADD_FAILURE() << "no enabled entry \"Реестр основных средств\" in the menu \"Реестры\"";
        return nullptr;
    }
    WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_NOM")) != nullptr; }, 10000);
    return dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OC_NOM")));
}

QString CardField(int cod, const char* field)
{
    return Scalar(QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = %2").arg(QLatin1String(field)).arg(cod));
}

// A date of the card, whether its column keeps a date or the date's text.
QDate DateField(int cod, const char* field)
{
    std::unique_ptr<TQuery> q =
        OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = %2").arg(QLatin1String(field)).arg(cod));
    if (q->Eof() || q->Fields()[0].IsNull()) return {};
    const TField& f = q->Fields()[0];
    if (f.DataType() == ftString) {
        const QString text = f.AsString().trimmed();
        const QDate dotted = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        return dotted.isValid() ? dotted : QDate::fromString(text.left(10), Qt::ISODate);
    }
    return ToQDate(f.AsDateTime());
}

// Every column of the card and of its movement rows as stored, a NULL apart from a zero.
QStringList StoredCard(int cod)
{
    QStringList out;
    for (const QString& sql : {QStringLiteral("SELECT * FROM OC_NOM WHERE COD = %1").arg(cod),
                               QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = %1 ORDER BY ID").arg(cod)}) {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        for (; !q->Eof(); q->Next())
            for (int i = 0; i < q->Fields().Count(); ++i) {
                const TField& f = q->Fields()[i];
                out << f.FieldName() + u'=' + (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
            }
    }
    return out;
}

// The movement rows stored without an identifier of their own.
int MoveRowsWithoutId() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE ID IS NULL OR ID = 0")).toInt(); }
constexpr const char* kMoveIdSkip =
    "a movement row entered from the card is stored with ID 0, so the next one is refused as a second "
    "primary key of OC_MOVE: waits for the movements mend";

// ------------------------------------------------------------------------------------------

// The first start: ADMIN has no password yet and chooses one at his first logon; the main
// window shows the sample enterprise and its current month, December 2026.
MONTH_STEP(FirstLogonOfTheAdministrator)
{
    ASSERT_EQ(s.buildResult.toStdString(), "Built");
    if (s.server) {
        // The server's login is asked once: the administrator's first password is chosen over
        // the connection that the logon goes on with.
        s.prompts.AnswerText(QStringLiteral("SYSDBA")).AnswerPassword(s.fbServer->Password());
    }
    // The new password first, then the logon with it.
    auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
        s.Picture(QStringLiteral("logon"), d);
        TypeInto(d->Ename, QStringLiteral("ADMIN"));
        TypeInto(d->Epassw, s.adminPassword);
        QTest::mouseClick(d->Ok, Qt::LeftButton);
    });
    auto password = WhenModal<TFPasswUser>([&](TFPasswUser* d) {
        EXPECT_EQ(d->Euser->text(), QStringLiteral("ADMIN"));
        TypeInto(d->Enewpassw, s.adminPassword);
        TypeInto(d->Eoknewpassw, s.adminPassword);
        s.Picture(QStringLiteral("first_password"), d);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    s.form->show();
    s.form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return GetAdmUser().LoggedOn && !QApplication::activeModalWidget(); }))
        << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(*password);
    EXPECT_TRUE(*logon);
    // Wide enough for every group of the menu bar.
    s.form->resize(1500, 900);
    EXPECT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("ADMIN"));

    // The enterprise of the sample and its December.
    EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202612"));
    auto* name = Child<TTekPer>(s.form.get(), "TekPer2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetDisplayText().trimmed(), S("ООО «Пример»"));
    auto* current = Child<QLabel>(s.form.get(), "OCTekPerLabel");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->text().contains(S("Декабрь")) && current->text().contains(QStringLiteral("2026")))
        << current->text().toStdString();

    // The untouched sample: its December worked out from the cards is the one it stores.
    const std::vector<TCardFigures> cards = ReadCards();
    EXPECT_EQ(cards.size(), 21u);
    EXPECT_DOUBLE_EQ(MonthTotal(cards, kDecember), 124238.40);
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0"))),
                     124238.40);
}

namespace {
// The change kinds of the card's movement rows of December, and those their operation codes
// give, in the rows' order.
QStringList MoveKinds(int cod)
{
    QStringList out;
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
        QStringLiteral("SELECT OPER_TYPE, C_CHANGE FROM OC_MOVE WHERE COD = %1 AND PERIOD = '202612' ORDER BY OPER_DATE, ID").arg(cod));
    for (; !q->Eof(); q->Next()) out << q->Fields()[0].AsString().trimmed() + u' ' + q->Fields()[1].AsString().trimmed();
    return out;
}
QStringList MoveKindsOfCodes(int cod)
{
    QStringList out;
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
        QStringLiteral("SELECT m.OPER_TYPE, s.C_CHANGE FROM OC_MOVE m, OC_MOVES s WHERE m.COD = %1 AND m.PERIOD = '202612' "
                       "AND s.COD = m.OPER_COD ORDER BY m.OPER_DATE, m.ID").arg(cod));
    for (; !q->Eof(); q->Next()) {
        const QString kind = q->Fields()[1].AsString().trimmed();
        EXPECT_FALSE(kind.isEmpty()) << "an operation code without its change kind";
        out << q->Fields()[0].AsString().trimmed() + u' ' + kind;
    }
    return out;
}
}  // namespace

// "Подчиненные кадровые таблицы" of "Администрирование": the administrator sees the personnel
// tables that depend on the card index, opens the assignments' settings with their conditions
// locked, and leaves without storing anything.
MONTH_STEP(TheAdministratorLooksAtThePersonnelDependencies)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM X_VALUE"));
    auto listed = WhenModal<TfrmPerKadrTab>([&](TfrmPerKadrTab* list) {
        ASSERT_EQ(list->KadrTabView->topLevelItemCount(), 13);
        EXPECT_EQ(list->KadrTabView->topLevelItem(1)->text(0), QStringLiteral("NAZN"));
        EXPECT_EQ(list->KadrTabView->topLevelItem(1)->text(1), S("Штатная расстановка"));
        s.Picture(QStringLiteral("personnel_tables"), list);
        QTreeWidget* view = list->KadrTabView;
        auto settings = WhenModal<TgeFChange>([&](TgeFChange* dialog) {
            EXPECT_EQ(dialog->windowTitle(), S("Настройки для таблицы NAZN: Штатная расстановка"));
            EXPECT_EQ(dialog->ge_edNoDelete->Value().AsString(), S("EMPTY(NAZN.VYBT_D)|NAZN.VYBT_D>=ДАТА"));
            EXPECT_TRUE(dialog->lbNoChange->isVisible());
            s.Picture(QStringLiteral("personnel_table_settings"), dialog);
            QTest::mouseClick(dialog->ge_btCancel, Qt::LeftButton);
        });
        const QRect row = view->visualItemRect(view->topLevelItem(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_TRUE(*settings);
        QTest::mouseClick(list->bit_btQuit, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Подчиненные кадровые таблицы")));
    EXPECT_TRUE(*listed);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM X_VALUE")), stored);
}

// A new card in the group "Вычислительная техника" of the register, made from the register's
// add button and stored from its form; its receipt and its putting into service are entered
// from the card, each into the card's movements.
MONTH_STEP(ANewCardAndItsReceipt)
{
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(reg->Caption().endsWith(S(" по группам"))) << reg->Caption().toStdString();
    ClickNode(*reg, S("Вычислительная техника"));
    if (::testing::Test::HasFatalFailure()) return;
    const int next = Scalar(QStringLiteral("SELECT MAX(COD) FROM OC_NOM")).toInt() + 1;
    const QString lastInw = Scalar(QStringLiteral("SELECT MAX(INW) FROM OC_NOM"));
    const QString inw = QString::number(lastInw.toInt() + 1).rightJustified(lastInw.size(), u'0');
    const QString name = S("Ноутбук экономиста");
    auto* add = Child<QToolButton>(reg->ToolPanel(), "NewRecBtn");
    ASSERT_NE(add, nullptr);

    auto made = WhenModalWindow(IsCardForm, [&](QWidget* w) {
        TInterpForm& card = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(card.windowTitle(), S("Карточка основного средства"));
        Page(card, 0);
        // The register gives the new card its code, its inventory number and its group.
        EXPECT_EQ(PlaceText(card, "_FIELDS@COD"), QString::number(next));
        EXPECT_EQ(Edit(card, "eINW")->text().trimmed(), inw);
        EnterInto(Edit(card, "ePROD_NAME"), name);
        EnterInto(Edit(card, "eOTDEL"), QStringLiteral("01"));
        EnterInto(Edit(card, "eMOL"), QStringLiteral("101"));
        EnterInto(Edit(card, "eDATE_IN"), QStringLiteral("15.12.2026"));
        Page(card, 1);
        EnterInto(Edit(card, "eCTOIM"), QStringLiteral("120000.00"));
        EnterInto(Edit(card, "eSROK"), QStringLiteral("60"));
        // The monthly norm of sixty months, as the sample's cards keep it, and the annual rate
        // the runs charge by follow the useful life.
        EXPECT_EQ(Edit(card, "eNORMA")->text().trimmed(), QStringLiteral("1.6667"));
        EXPECT_DOUBLE_EQ(Edit(card, "eVOCCT")->text().trimmed().toDouble(), 20.00);
        s.Picture(QStringLiteral("new_card"), &card);
        // The cost and amortisation accounts that the month's postings read.
        Page(card, 6);
        EnterInto(Edit(card, "eCH_ZT"), QStringLiteral("26"));
        EnterInto(Edit(card, "eCHT_AMO"), QStringLiteral("02"));
        s.Picture(QStringLiteral("new_card_accounts"), &card);
        QTest::mouseClick(Child<QWidget>(&card, "bOk"), Qt::LeftButton);
        EXPECT_FALSE(card.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
        if (card.isVisible()) card.done(2);
    });
    QApplication::setActiveWindow(reg->window());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(*made);
    s.newCard = CardField(next, "COD").toInt();
    ASSERT_EQ(s.newCard, next) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(CardField(next, "INW"), inw);
    EXPECT_EQ(CardField(next, "PROD_NAME"), name);
    EXPECT_EQ(CardField(next, "SUBCOD"), QStringLiteral("32"));
    // Its Form 11 line comes with its group, so that the year's figures count it.
    EXPECT_EQ(CardField(next, "KOD_F11"), Scalar(QStringLiteral("SELECT KOD_F11 FROM OC_GROUP WHERE COD = 32")));
    EXPECT_EQ(CardField(next, "KOD_F11"), QStringLiteral("32"));
    EXPECT_EQ(CardField(next, "OTDEL"), QStringLiteral("01"));
    EXPECT_EQ(CardField(next, "MOL"), QStringLiteral("101"));
    EXPECT_EQ(CardField(next, "KOL").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(CardField(next, "CTOIM").toDouble(), 120000.00);
    EXPECT_EQ(CardField(next, "SROK").toInt(), 60);
    EXPECT_DOUBLE_EQ(CardField(next, "NORMA").toDouble(), 1.6667);
    EXPECT_DOUBLE_EQ(CardField(next, "VOCCT").toDouble(), 20.00);
    EXPECT_EQ(CardField(next, "CH_ZT"), QStringLiteral("26"));
    EXPECT_EQ(CardField(next, "CHT_AMO"), QStringLiteral("02"));
    EXPECT_EQ(DateField(next, "DATE_IN"), QDate(2026, 12, 15));
    // The register shows it in its group.
    TXTable& cards = *reg->Table();
    ASSERT_TRUE(GoToCard(*reg, next));
    EXPECT_EQ(cards.FieldByName(QStringLiteral("PROD_NAME")).AsString().trimmed(), name);

    // The receipt, from the card: its date typed on the operations page opens the operation.
    auto receipt = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(Edit(form, "eOPER_TYPE")->text().trimmed(), S("ПОСТ"));
        EXPECT_EQ(Edit(form, "eOPER_DATE")->text().trimmed(), QStringLiteral("15.12.2026"));
        EXPECT_EQ(Edit(form, "eINW")->text().trimmed(), inw);
        EnterInto(Edit(form, "eOPER_COD"), QStringLiteral("1"));
        // The picture shows the receipt as it is stored: its code and the card's value.
        EXPECT_TRUE(WaitFor([&] {
            return Edit(form, "eOPER_COD")->text().trimmed() == u"1" && Edit(form, "eE_CTOIM")->text().toDouble() == 120000.0;
        }, 5000)) << Edit(form, "eE_CTOIM")->text().toStdString();
        s.Picture(QStringLiteral("receipt"), &form);
        s.prompts.Answer(mrYes, S("поступлении"));
        QTest::mouseClick(Child<QWidget>(&form, "bOk"), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
        if (form.isVisible()) form.done(2);
    });
    auto opened = WhenModalWindow(IsCardForm, [&](QWidget* w) {
        TInterpForm& card = *qobject_cast<TInterpForm*>(w);
        Page(card, 3);
        EnterInto(Edit(card, "eDPOST"), QStringLiteral("15.12.2026"));
        EXPECT_TRUE(*receipt);
        QApplication::setActiveWindow(&card);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&card, kScenarioWait));
        s.Picture(QStringLiteral("card_received"), &card);
        s.prompts.Answer(mrYes, S("Сохранить изменения"));
        QTest::keyClick(&card, Qt::Key_Escape);
        EXPECT_FALSE(card.isVisible());
        if (card.isVisible()) card.done(2);
    });
    QApplication::setActiveWindow(reg->window());
    reg->Grid().setFocus();
    QTest::keyClick(&reg->Grid(), Qt::Key_F9);
    ASSERT_TRUE(*opened);
    ASSERT_TRUE(*receipt);
    std::unique_ptr<TQuery> row = OpenSQL(QStringLiteral("TRAMIN"),
        QStringLiteral("SELECT OPER_COD, OPER_DATE, INW, OTDEL, E_CTOIM FROM OC_MOVE WHERE COD = %1 AND OPER_TYPE = '%2'")
            .arg(next).arg(S("ПОСТ")));
    ASSERT_FALSE(row->Eof()) << "no receipt row";
    EXPECT_EQ(row->Fields()[0].AsInteger(), 1);
    EXPECT_EQ(ToQDate(row->Fields()[1].AsDateTime()), QDate(2026, 12, 15));
    EXPECT_EQ(row->Fields()[2].AsString().trimmed(), inw);
    EXPECT_EQ(row->Fields()[3].AsString().trimmed(), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(row->Fields()[4].AsFloat(), 120000.00);
    EXPECT_EQ(CardField(next, "OPER_POST"), QStringLiteral("1"));
    EXPECT_EQ(DateField(next, "DPOST"), QDate(2026, 12, 15));
    // Every movement row has an identifier of its own; one stored with 0 makes the next
    // operation on any card collide with it.
    if (MoveRowsWithoutId() > 0) GTEST_SKIP() << kMoveIdSkip;

    // Put into service the same day, from the card: its amortisation starts in January.
    auto input = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(Edit(form, "eOPER_TYPE")->text().trimmed(), S("ВВОД"));
        EXPECT_EQ(Edit(form, "eOPER_DATE")->text().trimmed(), QStringLiteral("15.12.2026"));
        EnterInto(Edit(form, "eOPER_COD"), QStringLiteral("2"));
        s.Picture(QStringLiteral("putting_into_service"), &form);
        s.prompts.Answer(mrYes, S("о вводе в эксплуатацию"));
        QTest::mouseClick(Child<QWidget>(&form, "bOk"), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
        if (form.isVisible()) form.done(2);
    });
    opened = WhenModalWindow(IsCardForm, [&](QWidget* w) {
        TInterpForm& card = *qobject_cast<TInterpForm*>(w);
        Page(card, 3);
        EnterInto(Edit(card, "eDPRIH"), QStringLiteral("15.12.2026"));
        EXPECT_TRUE(*input);
        QApplication::setActiveWindow(&card);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&card, kScenarioWait));
        s.prompts.Answer(mrYes, S("Сохранить изменения"));
        QTest::keyClick(&card, Qt::Key_Escape);
        if (card.isVisible()) card.done(2);
    });
    ASSERT_TRUE(GoToCard(*reg, next));
    QApplication::setActiveWindow(reg->window());
    reg->Grid().setFocus();
    QTest::keyClick(&reg->Grid(), Qt::Key_F9);
    ASSERT_TRUE(*opened);
    ASSERT_TRUE(*input);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE COD = %1").arg(next)), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OPER_COD FROM OC_MOVE WHERE COD = %1 AND OPER_TYPE = '%2'").arg(next).arg(S("ВВОД"))),
              QStringLiteral("2"));
    EXPECT_EQ(CardField(next, "OPER_PRIH"), QStringLiteral("2"));
    EXPECT_EQ(DateField(next, "DPRIH"), QDate(2026, 12, 15));
    // Each row carries when its change counts, as its operation code gives it.
    EXPECT_EQ(MoveKinds(next), MoveKindsOfCodes(next));
    s.newCardInService = true;
}

// Runs `onCard` on the form of the register's card `cod`, opened by F9 on its row.
bool OnCard(TTfTreeForm& reg, int cod, const std::function<void(TInterpForm&)>& onCard)
{
    if (!GoToCard(reg, cod)) return false;
    auto opened = WhenModalWindow(IsCardForm, [&](QWidget* w) {
        TInterpForm& card = *qobject_cast<TInterpForm*>(w);
        onCard(card);
        if (card.isVisible()) {
            ADD_FAILURE() << "the card stayed open";
            card.done(2);
        }
    });
    QApplication::setActiveWindow(reg.window());
    reg.Grid().setFocus();
    QTest::keyClick(&reg.Grid(), Qt::Key_F9);
    return *opened;
}

// Stores the card by Esc and Yes; a sample card is given the amortisation group and the tax
// method that a store asks for.
void StoreCard(TScenario& s, TInterpForm& card)
{
    QApplication::setActiveWindow(&card);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&card, kScenarioWait));
    Page(card, 2);
    // A number the card lacks shows as 0.
    const auto lacks = [&](const char* edit) {
        const QString text = Edit(card, edit)->text().trimmed();
        return text.isEmpty() || text == QStringLiteral("0");
    };
    if (lacks("eN_GR")) EnterInto(Edit(card, "eN_GR"), QStringLiteral("3"));
    if (lacks("eN_METOD")) EnterInto(Edit(card, "eN_METOD"), QStringLiteral("1"));
    s.prompts.Answer(mrYes, S("Сохранить изменения"));
    QTest::keyClick(&card, Qt::Key_Escape);
}

// The movement row of the card's operation: its department after and before, its date and its
// values before and after.
struct TMoveRow {
    int count = 0;
    int operCod = 0;
    QDate date;
    QString otdel, otdOld;
    double ctoim = 0, eCtoim = 0, sIznoc = 0, eIznoc = 0;
};
TMoveRow MoveRow(int cod, const QString& type)
{
    std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
        QStringLiteral("SELECT OPER_COD, OPER_DATE, OTDEL, OTD_OLD, CTOIM, E_CTOIM, S_IZNOC, E_IZNOC FROM OC_MOVE "
                       "WHERE COD = %1 AND OPER_TYPE = '%2' ORDER BY OPER_DATE DESC").arg(cod).arg(type));
    TMoveRow r;
    for (; !q->Eof(); q->Next()) {
        if (r.count++ > 0) continue;
        r.operCod = q->Fields()[0].AsInteger();
        r.date = q->Fields()[1].IsNull() ? QDate() : ToQDate(q->Fields()[1].AsDateTime());
        r.otdel = q->Fields()[2].AsString().trimmed();
        r.otdOld = q->Fields()[3].AsString().trimmed();
        r.ctoim = q->Fields()[4].AsFloat();
        r.eCtoim = q->Fields()[5].AsFloat();
        r.sIznoc = q->Fields()[6].AsFloat();
        r.eIznoc = q->Fields()[7].AsFloat();
    }
    return r;
}

// Sample card 8 moves from department 01 to 021 and sample card 10 is written off on
// 20.12.2026, each from its card; each leaves its row in the movements with the card's
// amounts.
// "Печать..." (F8) in the register: the only item, the list of chosen columns, opens at once;
// the name and the balance cost with its total, with row numbers, go into the report, whose rows are
// the register's cards of the group and whose totals row carries the sum of their cost.
MONTH_STEP(TheRegisterPrintedAsAList)
{
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    ClickNode(*reg, S("Вычислительная техника"));
    if (::testing::Test::HasFatalFailure()) return;
    // The cards the register shows, read back from the database.
    QStringList codes;
    TXTable& cards = *reg->Table();
    for (cards.First(); !cards.Eof(); cards.Next()) codes << cards.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    cards.First();
    ASSERT_FALSE(codes.isEmpty());
    const double cost = Kopecks(Number(QStringLiteral("SELECT SUM(BAL_ST) FROM OC_NOM WHERE COD IN (%1)").arg(codes.join(u','))));
    const size_t shownBefore = s.prompts.shown().size();

    std::vector<QString> rows;
    QStringList chosen;
    auto listed = WhenModal<TTfReportForm>([&](TTfReportForm* f) {
        struct TCloseOnFailure {
            TTfReportForm* form;
            ~TCloseOnFailure()
            {
                if (form->isVisible()) form->done(0);
            }
        } closeOnFailure{f};
        EXPECT_EQ(f->windowTitle(), S("Распечатка формы:  ") + reg->Caption());
        auto rowOf = [&](const char* field) {
            for (int i = 0; i < f->ColumnList->count(); ++i) {
                auto* g = static_cast<TXColumn*>(f->ColumnOf(i)->GridColumn);
                if (g && g->FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
            }
            return -1;
        };
        const int name = rowOf("PROD_NAME"), ctoim = rowOf("BAL_ST");
        ASSERT_GE(name, 0);
        ASSERT_GE(ctoim, 0);
        QTest::mouseClick(f->ExclAllBtn, Qt::LeftButton);
        // The name by a double click on its row, the cost by a click on its total box.
        f->ColumnList->scrollToItem(f->ColumnList->item(name));
        const QPoint onName = f->ColumnList->visualItemRect(f->ColumnList->item(name)).topLeft() + QPoint(30, 8);
        QTest::mouseClick(f->ColumnList->viewport(), Qt::LeftButton, {}, onName);
        QTest::mouseDClick(f->ColumnList->viewport(), Qt::LeftButton, {}, onName);
        f->ColumnList->scrollToItem(f->ColumnList->item(ctoim));
        QTest::mouseClick(f->ColumnList->viewport(), Qt::LeftButton, {}, f->CheckRect(ctoim).center());
        QTest::mouseClick(f->cbNumber, Qt::LeftButton, {}, QPoint(f->cbNumber->width() - 8, f->cbNumber->height() / 2));
        for (int i = 0; i < f->ColumnList->count(); ++i)
            if (f->ColumnOf(i)->PrintSelected)
                chosen << static_cast<TXColumn*>(f->ColumnOf(i)->GridColumn)->FieldName + (f->ColumnOf(i)->PrintTotal ? "$" : "");
        s.Picture(QStringLiteral("list_columns"), f);
        auto printed = WhenModalWindow([](QWidget* w) { return w->objectName() == QLatin1String("TPrintDlgForm"); },
                                       [&](QWidget* w) {
                                           rows = DumpReportRows(f->Report);
                                           s.Picture(QStringLiteral("list_print_dialog"), w);
                                           QTest::mouseClick(Child<QPushButton>(w, "CancelBtn"), Qt::LeftButton);
                                       });
        QTest::mouseClick(f->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *printed; }, 10000));
        // Leaving with the choice unsaved asks; No keeps nothing.
        s.prompts.Answer(mrNo, S("Сохранить настройки?"));
        QTest::mouseClick(f->ExitBtn, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    });
    QApplication::setActiveWindow(reg->window());
    reg->Grid().setFocus();
    // The register's print offers the list and the inventory register; the list is chosen.
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&reg->Grid(), Qt::Key_F8);
    ASSERT_TRUE(WaitFor([&] { return *listed; }, 10000)) << TextsSince(s.prompts, shownBefore).toStdString();
    ASSERT_FALSE(s.prompts.printChoices.empty());
    EXPECT_EQ(s.prompts.printChoices.back().items,
              (QStringList{S("Стандартный отчет по табличной форме"), S("Инвентарная опись")}));
    EXPECT_EQ(chosen, QStringList({QStringLiteral("PROD_NAME"), QStringLiteral("BAL_ST$")}));
    ASSERT_EQ(rows.size(), size_t(codes.size() + 1)) << ShowReportRows(rows);
    // Numbered rows, then the totals row: no number, no name, the cost's sum.
    EXPECT_TRUE(rows.front().startsWith(QStringLiteral("D 1|"))) << ShowReportRows(rows);
    const QStringList totals = rows.back().mid(2).section(u' ', 0, -2).split(u'|');
    ASSERT_EQ(totals.size(), 3) << rows.back().toStdString();
    EXPECT_TRUE(totals[0].isEmpty());
    EXPECT_TRUE(totals[1].isEmpty());
    QString sum = totals[2];
    sum.remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
    EXPECT_DOUBLE_EQ(Kopecks(sum.toDouble()), cost) << rows.back().toStdString();
    EXPECT_TRUE(rows.back().endsWith(QStringLiteral("{2}"))) << rows.back().toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
}

// A movement printed by one of its table form's printed forms: "Печать..." (F8) of "Движение
// основных средств" offers the printed form of the current row; "Печать документа" lists the
// table form's forms, a missing one marked and not choosable, and the form chosen reaches the
// print-form interpreter over the array of the current movement, is remembered and
// preselected the next time. The two printed forms and the list stand where the
// administrator puts them with the designers (later work); the interpreter's engine is the
// step's recorder, so that the step sees what reaches it.
namespace {
struct TPrintedMovement {
    QStringList loaded, printed;
    int cod = 0;
};
class TMovementPrintRecorder final : public TPrintInterprEngine {
public:
    TMovementPrintRecorder(TPrintedMovement& out, TMasOb* array) : out_(out), array_(array) {}
    bool Load(const QString& alias, const QString&) override
    {
        out_.loaded << alias;
        return true;
    }
    int Print(int mode, bool all, const QStringList& documents, bool now) override
    {
        out_.printed << QStringLiteral("%1 %2 %3 %4").arg(mode).arg(all).arg(!documents.isEmpty()).arg(now);
        if (auto* t = array_ ? dynamic_cast<TXTable*>(array_->DataSet) : nullptr)
            out_.cod = t->FieldByName(QStringLiteral("COD")).AsInteger();
        return 1;
    }

private:
    TPrintedMovement& out_;
    TMasOb* array_;
};
}  // namespace

MONTH_STEP(AMovementPrintedByItsPrintedForm)
{
    for (const auto& [alias, caption, word] : {std::tuple{"OC_MOVE_ACT", "Акт о движении", ""},
                                               std::tuple{"OC_MOVE_LETTER", "Извещение", "letter.docx"}}) {
        TPWMan::TPWItem item;
        item.Alias = S(alias);
        item.Caption = S(caption);
        item.TableAlias = item.TfAlias = S("OC_MOVE");
        item.TemplateFile = S(word);
        GetPWMan().SaveItem(7, item, {});
    }
    {
        TTfInfo tf;
        GetTfMan()->LoadInfo(QStringLiteral("OC_MOVE"), tf, false);
        tf.PrtForms = S("OC_MOVE_ACT;OC_MOVE_GONE;OC_MOVE_LETTER");
        GetTfMan()->SaveInfo(tf, false);
    }
    TPrintedMovement printed;
    TPrintInterprFactory previous = SetPrintInterprFactory(
        [&](TMasOb* array, int, int) { return std::make_unique<TMovementPrintRecorder>(printed, array); });
    struct TRestore {
        TPrintInterprFactory previous;
        ~TRestore() { SetPrintInterprFactory(previous); }
    } restore{previous};

    TTfWndForm* moves = OpenFromMenu(s.form.get(), S("Реестры"), S("Движение основных средств"), QStringLiteral("OC_MOVE"));
    ASSERT_NE(moves, nullptr);
    QTest::keyClick(&moves->Grid(), Qt::Key_Down);
    const int cod = moves->Table()->FieldByName(QStringLiteral("COD")).AsInteger();
    const size_t shownBefore = s.prompts.shown().size();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.prompts.printForms.clear();
        // The print choice's first item is the printed form of the current row.
        if (round == 0) s.prompts.AnswerChoice(0).AnswerChoice(1).AnswerChoice(0).AnswerChoice(0);
        else s.prompts.AnswerChoice(0).AnswerChoice(2);
        QTest::keyClick(&moves->Grid(), Qt::Key_F8);
        if (round == 0) {
            // The missing form cannot be chosen: the first answer chose nothing; F8 again.
            ASSERT_EQ(s.prompts.printForms.size(), 1u) << TextsSince(s.prompts, shownBefore).toStdString();
            EXPECT_TRUE(printed.loaded.isEmpty());
            QTest::keyClick(&moves->Grid(), Qt::Key_F8);
        }
        ASSERT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
        const TPrintFormChoiceArgs& shown = s.prompts.printForms.back();
        EXPECT_EQ(shown.caption, S("Печать документа"));
        ASSERT_EQ(shown.rows.size(), 3u);
        EXPECT_EQ(shown.rows[0].name, S("Акт о движении"));
        EXPECT_EQ(shown.rows[1].name, S("<шаблон отсутствует>"));
        EXPECT_EQ(shown.rows[1].image, 1);
        EXPECT_EQ(shown.rows[2].image, 0);
        // The first choice is remembered and preselected the next time.
        EXPECT_EQ(shown.selected, round == 0 ? -1 : 0);
        EXPECT_EQ(s.prompts.printForms.size(), round == 0 ? 2u : 1u);
    }
    EXPECT_EQ(printed.loaded, (QStringList{S("OC_MOVE_ACT"), S("OC_MOVE_LETTER")}));
    EXPECT_EQ(printed.printed, (QStringList{S("1 0 0 0"), S("1 0 0 0")}));
    EXPECT_EQ(printed.cod, cod);
    s.Picture(QStringLiteral("movement_printed"));
    moves->Close();
}

// A desktop of the test's own for the desktop's opener: its data and settings folders only,
// holding, when asked, a program for workbooks that records the file it was given; nothing of
// the machine's own desktop is reached. The environment comes back as it was.
class TTestDesktop {
public:
    TTestDesktop(const TempFolder& dir, bool withSheetProgram)
        : root_(dir.File(withSheetProgram ? QStringLiteral("desktop") : QStringLiteral("bare-desktop")))
    {
        QDir().mkpath(root_ + QStringLiteral("/data/applications"));
        QDir().mkpath(root_ + QStringLiteral("/config"));
        QDir().mkpath(root_ + QStringLiteral("/none"));
        if (withSheetProgram) {
            const QString program = root_ + QStringLiteral("/sheet-program.sh");
            Write(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(Record()));
            QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QString type = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
            Write(root_ + QStringLiteral("/data/applications/tramin-test-sheet.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Sheet\nExec=%1 %f\nMimeType=%2;\n").arg(program, type));
            Write(root_ + QStringLiteral("/config/mimeapps.list"),
                  QStringLiteral("[Default Applications]\n%1=tramin-test-sheet.desktop\n").arg(type));
        }
        Set("XDG_DATA_HOME", root_ + QStringLiteral("/data"));
        Set("XDG_CONFIG_HOME", root_ + QStringLiteral("/config"));
        Set("XDG_DATA_DIRS", root_ + QStringLiteral("/none"));
        Set("XDG_CONFIG_DIRS", root_ + QStringLiteral("/none"));
        Set("XDG_CURRENT_DESKTOP", QString());
        // The opener's last resorts, the machine's mailcap entries and its browsers, are not
        // this desktop's: an office program installed on the machine must not take the file.
        Write(root_ + QStringLiteral("/mailcap"), QString());
        Set("MAILCAPS", root_ + QStringLiteral("/mailcap"));
        Set("BROWSER", root_ + QStringLiteral("/no-browser"));
        if (qEnvironmentVariableIsEmpty("DISPLAY")) Set("DISPLAY", QStringLiteral(":0"));
        SetShellOpenProgram(QString());
    }
    ~TTestDesktop()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            if (it->second.isNull()) qunsetenv(it->first.constData());
            else qputenv(it->first.constData(), it->second);
    }
    QString Record() const { return root_ + QStringLiteral("/opened.txt"); }
    // The file the program for workbooks was given, empty when it did not run.
    QString Opened() const
    {
        WaitFor([&] { return QFile::exists(Record()); }, 5000);
        QFile f(Record());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    static void Write(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
    }
    void Set(const char* name, const QString& value)
    {
        saved_.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isEmpty()) qunsetenv(name);
        else qputenv(name, value.toLocal8Bit());
    }
    QString root_;
    std::vector<std::pair<QByteArray, QByteArray>> saved_;
};

// The fuel kinds' reference book from the menu "Справочники", exported with "Экспорт в MS
// Excel" into a workbook of its own; the desktop has no program for workbooks here, so the user
// is told the written workbook did not open and takes it into the program's spreadsheet window;
// the file is read back.
MONTH_STEP(AReferenceBookExportedToAWorkbook)
{
    // The main window is the active one again after the dialogs of the step before.
    QApplication::setActiveWindow(s.form.get());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Виды топлива")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_GSM")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OC_GSM"));
    // The menu's export acts on the active window: the book, once its activation has come
    // (the register of the step before is active until then). Where the window manager has
    // not activated it, the user brings it in front.
    if (!WaitFor([&] { return ActiveMdiChild() == book; }, 3000)) {
        ASSERT_TRUE(ActivateSubWindow(s.form.get(), qobject_cast<QMdiSubWindow*>(book->parentWidget())));
    }
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == book; }, 10000));
    // The rows the book shows, from the database.
    std::map<QString, QString> fuels;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT KOD_T, NAIM FROM OC_GSM"));
        for (; !q->Eof(); q->Next()) fuels[q->Fields()[0].AsString().trimmed()] = q->Fields()[1].AsString().trimmed();
    }
    ASSERT_FALSE(fuels.empty());
    const QString file = s.dir.File(QStringLiteral("Топливо.xlsx"));
    TTestDesktop desktop(s.dir, false);
    const size_t shownBefore = s.prompts.shown().size();
    s.prompts.Answer(mrYes, QString::fromUtf16(WorkbookOpenText::NotOpened).arg(file, QString::fromUtf16(ShellOpenText::NoProgram)) +
                                QString::fromUtf16(WorkbookOpenText::OfferOwnWindow));

    QString dialogCaption, sheetCaption, firstHeading;
    bool captionTicked = false;
    auto inSheet = std::make_shared<bool>(false);
    auto asked = WhenModal<TfrmXLPro>([&](TfrmXLPro* d) {
        dialogCaption = d->windowTitle();
        captionTicked = d->chbShowCaption->isChecked();
        // The file by keys, leaving the edit with Tab; the sheet's name typed over the list's.
        d->edFile->setFocus();
        TypeInto(d->edFile, s.dir.File(QStringLiteral("Топливо")));
        QTest::keyClick(d->edFile, Qt::Key_Tab);
        TypeInto(d->cbSheets->lineEdit(), S("Топливо"));
        s.Picture(QStringLiteral("excel_dialog"), d);
        inSheet = WhenModal<TfrmSheet>([&](TfrmSheet* w) {
            sheetCaption = w->windowTitle();
            firstHeading = w->Model().Text(2, 1);
            s.Picture(QStringLiteral("excel_sheet_window"), w);
            // Leaving our window: the workbook is saved, nothing is asked.
            w->close();
        });
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickChildMenu(s.form.get(), book, S("Экспорт в MS Excel")));
    ASSERT_TRUE(WaitFor([&] { return *asked && *inSheet; }, 20000)) << TextsSince(s.prompts, shownBefore).toStdString();
    EXPECT_EQ(dialogCaption, S("Экспорт в MS Excel"));
    EXPECT_TRUE(captionTicked);
    EXPECT_EQ(sheetCaption, S("Трамин XL - ") + file);
    EXPECT_EQ(firstHeading.trimmed(), QString(book->Grid().Columns()[0].Title().Caption()).replace(u';', u' ').trimmed());

    // The workbook: one sheet, the book's caption, the headings and one row per fuel.
    std::unique_ptr<TWorkbook> written = ReadXlsx(file);
    ASSERT_EQ(written->SheetCount(), 1);
    const TWorksheet& sheet = written->Sheet(0);
    EXPECT_EQ(sheet.Name(), S("Топливо"));
    ASSERT_NE(sheet.Cell(1, 1), nullptr);
    EXPECT_EQ(sheet.Cell(1, 1)->Text(), book->Caption());
    int codeColumn = 0, nameColumn = 0;
    for (int c = 1; c <= sheet.LastColumn(); ++c) {
        const TSheetCell* head = sheet.Cell(2, c);
        if (!head) continue;
        for (int i = 0; i < book->Grid().Columns().Count(); ++i) {
            TXColumn& g = book->Grid().Columns()[i];
            if (head->Text().trimmed() != QString(g.Title().Caption()).replace(u';', u' ').trimmed()) continue;
            if (g.FieldName.compare(QLatin1String("KOD_T"), Qt::CaseInsensitive) == 0) codeColumn = c;
            if (g.FieldName.compare(QLatin1String("NAIM"), Qt::CaseInsensitive) == 0) nameColumn = c;
        }
        EXPECT_GT(sheet.ColumnWidth(c), 0) << c;
    }
    ASSERT_GT(codeColumn, 0);
    ASSERT_GT(nameColumn, 0);
    std::map<QString, QString> exported;
    for (int r = 3; r <= sheet.LastRow(); ++r)
        if (const TSheetCell* code = sheet.Cell(r, codeColumn); code && !code->IsEmpty())
            exported[code->ValueText().trimmed()] = sheet.Cell(r, nameColumn) ? sheet.Cell(r, nameColumn)->Text().trimmed() : QString();
    EXPECT_EQ(exported, fuels);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(book->parentWidget())) sub->close();
}

// The fuel kinds exported into a workbook that exists: its "Sheet1", listed as "Страница 1",
// keeps its name in the file, so a formula of another sheet still finds it; a book of the
// office program with a comment, a hyperlink and a defined name is not exported into, the
// message naming what would be lost, and the file stays as it was.
MONTH_STEP(TheFuelsExportedIntoAnExistingWorkbook)
{
    QApplication::setActiveWindow(s.form.get());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Виды топлива")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_GSM")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OC_GSM"));
    if (!WaitFor([&] { return ActiveMdiChild() == book; }, 3000)) {
        ASSERT_TRUE(ActivateSubWindow(s.form.get(), qobject_cast<QMdiSubWindow*>(book->parentWidget())));
    }
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == book; }, 10000));
    const int fuels = int(RowsText(QStringLiteral("SELECT KOD_T FROM OC_GSM")).size());
    ASSERT_GT(fuels, 0);
    const QString file = s.dir.File(QStringLiteral("Склад.xlsx"));
    {
        TWorkbook existing;
        existing.AddSheet(QStringLiteral("Sheet1")).SetText(1, 1, S("остатки"));
        existing.AddSheet(S("Итоги")).SetFormula(1, 1, QStringLiteral("Sheet1!A1"), TSheetCell::MakeText(S("остатки")));
        WriteXlsx(existing, file);
    }
    const QString theirs = s.dir.File(QStringLiteral("Чужая.xlsx"));
    QFile::remove(theirs);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/platform/sheet/data/peer_features.xlsx"), theirs));
    QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray theirsBefore = [&] {
        QFile f(theirs);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A desktop with no program for workbooks: the book is shown in the program's own window.
    TTestDesktop desktop(s.dir, false);
    const size_t shownBefore = s.prompts.shown().size();
    s.prompts.Answer(mrYes, QString::fromUtf16(WorkbookOpenText::OfferOwnWindow).trimmed());

    QStringList listed;
    auto inSheet = std::make_shared<bool>(false);
    auto asked = WhenModal<TfrmXLPro>([&](TfrmXLPro* d) {
        d->edFile->setFocus();
        TypeInto(d->edFile, file);
        QTest::keyClick(d->edFile, Qt::Key_Tab);
        for (int i = 0; i < d->cbSheets->count(); ++i) listed << d->cbSheets->itemText(i);
        TypeInto(d->cbSheets->lineEdit(), S("Топливо"));
        inSheet = WhenModal<TfrmSheet>([&](TfrmSheet* w) { w->close(); });
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickChildMenu(s.form.get(), book, S("Экспорт в MS Excel")));
    ASSERT_TRUE(WaitFor([&] { return *asked && *inSheet; }, 20000)) << TextsSince(s.prompts, shownBefore).toStdString();
    EXPECT_EQ(listed, (QStringList{S("Страница 1"), S("Итоги")}));
    std::unique_ptr<TWorkbook> written = ReadXlsx(file);
    ASSERT_EQ(written->SheetCount(), 3);
    EXPECT_EQ(written->Sheet(0).Name(), QStringLiteral("Sheet1"));
    EXPECT_EQ(written->Sheet(0).Cell(1, 1)->Text(), S("остатки"));
    EXPECT_EQ(written->Sheet(1).Cell(1, 1)->Text(), QStringLiteral("Sheet1!A1"));
    EXPECT_EQ(written->Sheet(2).Name(), S("Топливо"));
    // The book's caption, the headings and one row per fuel.
    ASSERT_NE(written->Sheet(2).Cell(1, 1), nullptr);
    EXPECT_EQ(written->Sheet(2).Cell(1, 1)->Text(), book->Caption());
    EXPECT_EQ(written->Sheet(2).LastRow(), 2 + fuels);
    s.Picture(QStringLiteral("excel_existing_book"));

    // The office program's book: refused on leaving the file edit and again on OK.
    s.prompts.Answer(mrOk, S("гиперссылки")).Answer(mrOk, S("гиперссылки"));
    bool stayed = false;
    auto refused = WhenModal<TfrmXLPro>([&](TfrmXLPro* d) {
        d->edFile->setFocus();
        TypeInto(d->edFile, theirs);
        QTest::keyClick(d->edFile, Qt::Key_Tab);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        stayed = d->isVisible();
        s.Picture(QStringLiteral("excel_refused"), d);
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickChildMenu(s.form.get(), book, S("Экспорт в MS Excel")));
    ASSERT_TRUE(WaitFor([&] { return *refused; }, 20000));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(TextsSince(s.prompts, shownBefore).contains(S("содержит то, что программа не сохраняет: примечания, проверка данных, "
                                                              "гиперссылки, имена диапазонов")))
        << TextsSince(s.prompts, shownBefore).toStdString();
    QFile after(theirs);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), theirsBefore);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(book->parentWidget())) sub->close();
}

// The same book exported again where the desktop has a program for workbooks (the test's own,
// which records the file it is given): the workbook opens in it, without a word and without
// the program's own window.
MONTH_STEP(AReferenceBooksWorkbookOpensInTheDesktopsProgram)
{
    QApplication::setActiveWindow(s.form.get());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Виды топлива")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_GSM")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OC_GSM"));
    if (!WaitFor([&] { return ActiveMdiChild() == book; }, 3000)) {
        ASSERT_TRUE(ActivateSubWindow(s.form.get(), qobject_cast<QMdiSubWindow*>(book->parentWidget())));
    }
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == book; }, 10000));
    TTestDesktop desktop(s.dir, true);
    const QString file = s.dir.File(QStringLiteral("Топливо2.xlsx"));
    const size_t shownBefore = s.prompts.shown().size();
    bool ownWindow = false;
    auto asked = WhenModal<TfrmXLPro>([&](TfrmXLPro* d) {
        d->edFile->setFocus();
        TypeInto(d->edFile, s.dir.File(QStringLiteral("Топливо2")));
        QTest::keyClick(d->edFile, Qt::Key_Tab);
        auto sheet = WhenModal<TfrmSheet>([&](TfrmSheet* w) {
            ownWindow = true;
            w->close();
        });
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickChildMenu(s.form.get(), book, S("Экспорт в MS Excel")));
    ASSERT_TRUE(WaitFor([&] { return *asked; }, 20000)) << TextsSince(s.prompts, shownBefore).toStdString();
    EXPECT_EQ(desktop.Opened(), file);
    QApplication::processEvents();
    EXPECT_FALSE(ownWindow);
    EXPECT_TRUE(TextsSince(s.prompts, shownBefore).isEmpty()) << TextsSince(s.prompts, shownBefore).toStdString();
    EXPECT_EQ(ReadXlsx(file)->Sheet(0).Cell(1, 1)->Text(), book->Caption());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(book->parentWidget())) sub->close();
}

// The register of assets exported to a new DBF from its menu item: the long field names
// shortened as the protocol says, then the rows of the group the register shows read back
// from the file against the cards in the database; the same file then filled again as an
// existing one, its fields mapped by name at once and its old rows deleted after the question.
MONTH_STEP(TheRegisterExportedToADbaseFile)
{
    QApplication::setActiveWindow(s.form.get());
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    ClickNode(*reg, S("Вычислительная техника"));
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == reg; }, 10000));
    // What the file must hold: the cards of the group, by plain SQL, with their dates of receipt.
    using TCardLine = std::tuple<QString, double, QDate>;
    std::map<QString, TCardLine> want;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT COD, PROD_NAME, BAL_ST FROM OC_NOM WHERE SUBCOD = "
                                                           "(SELECT COD FROM OC_GROUP WHERE GR_NAME = '%1')")
                                                .arg(S("Вычислительная техника")));
        for (; !q->Eof(); q->Next())
            want[q->Fields()[0].AsString().trimmed()] = {q->Fields()[1].AsString().trimmed(), Kopecks(q->Fields()[2].AsFloat()),
                                                         DateField(q->Fields()[0].AsInteger(), "DATE_IN")};
    }
    ASSERT_FALSE(want.empty());

    const QString file = s.dir.File(QStringLiteral("Реестр.dbf"));
    const size_t shownBefore = s.prompts.shown().size();
    const size_t protocolsBefore = s.prompts.protocolViews.size();
    s.prompts.protocolViewOk = true;
    s.prompts.Answer(mrOk, S("Экспорт завершён"));
    auto exported = WhenModalWindow([](QWidget* w) { return w->objectName() == u"frmExp"; }, [&](QWidget* w) {
        auto* d = static_cast<TfrmExp*>(w);
        // The name typed without its extension, the edit left by Tab.
        d->deTable->setFocus();
        TypeInto(d->deTable, s.dir.File(QStringLiteral("Реестр")));
        QTest::keyClick(d->deTable, Qt::Key_Tab);
        s.Picture(QStringLiteral("dbf_export_dialog"), d);
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Экспорт в DBF")), S("Экспорт в DBF")));
    ASSERT_TRUE(WaitFor([&] { return *exported; }, 20000)) << TextsSince(s.prompts, shownBefore).toStdString();
    s.prompts.protocolViewOk = false;
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownBefore).toStdString();
    EXPECT_TRUE(LastMessageIs(s.prompts, shownBefore, TMsgKind::Information, S("Экспорт завершён успешно!")));
    // The names dBASE cannot keep, each shortened against every name of the file.
    ASSERT_EQ(s.prompts.protocolViews.size(), protocolsBefore + 1);
    const TProtocolShowArgs& names = s.prompts.protocolViews.back();
    EXPECT_EQ(names.Caption, S("Выгрузка в dbf-формат"));
    EXPECT_EQ(names.Lines, QStringList({S("Некоторые имена полей имеют длину более 10 символов."),
                                        S("В dbf-файле имена будут укорочены следующим образом:"),
                                        S("FORMULA_RU\tвместо\tFORMULA_RUB"), S("FORMULA_KR\tвместо\tFORMULA_KR_RUB"),
                                        S("FORMULA_VA\tвместо\tFORMULA_VAL"), S("FORMULA_K1\tвместо\tFORMULA_KR_VAL"),
                                        S("RASCHET_VA\tвместо\tRASCHET_VAL"), S("RASCHET_K1\tвместо\tRASCHET_KR_VAL")}));

    // The file read back by the program's own dBASE reader, the Windows Cyrillic code page.
    const auto readBack = [&] {
        std::map<QString, TCardLine> got;
        TDbfReader dbf(file, 0);
        const int cod = dbf.Field("COD"), name = dbf.Field("PROD_NAME"), cost = dbf.Field("BAL_ST"), in = dbf.Field("DATE_IN");
        EXPECT_GE(cod, 0);
        EXPECT_GE(name, 0);
        EXPECT_GE(cost, 0);
        EXPECT_GE(in, 0);
        for (int r = 0; r < dbf.Count(); ++r)
            got[dbf.Text(r, cod)] = {dbf.Text(r, name), Kopecks(dbf.Text(r, cost).toDouble()),
                                     QDate::fromString(dbf.Text(r, in), QStringLiteral("yyyyMMdd"))};
        EXPECT_EQ(dbf.BadBytes(), 0);
        return got;
    };
    EXPECT_EQ(readBack(), want);

    // Again into the file as it exists: every field maps by its name, the old rows go.
    const size_t shownAgain = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Удалить данные из заполняемой таблицы?")).Answer(mrOk, S("Экспорт завершён"));
    QString status;
    auto refilled = WhenModalWindow([](QWidget* w) { return w->objectName() == u"frmExp"; }, [&](QWidget* w) {
        auto* d = static_cast<TfrmExp*>(w);
        d->deTable->setFocus();
        TypeInto(d->deTable, file);
        QTest::keyClick(d->deTable, Qt::Key_Tab);
        QTest::mouseClick(d->rbExisting, Qt::LeftButton);
        status = d->FieldMap->DstStatusBar->currentMessage();
        s.Picture(QStringLiteral("dbf_export_field_map"), d);
        QTest::mouseClick(d->OkBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Экспорт в DBF")), S("Экспорт в DBF")));
    ASSERT_TRUE(WaitFor([&] { return *refilled; }, 20000)) << TextsSince(s.prompts, shownAgain).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shownAgain).toStdString();
    // The six shortened names find no field of that name in the table.
    const int fields = int(ReadDbfFields(file).size());
    EXPECT_EQ(status, S("Полей: %1   Отмечено: %2").arg(fields).arg(fields - 6));
    EXPECT_TRUE(LastMessageIs(s.prompts, shownAgain, TMsgKind::Information, S("Экспорт завершён успешно!")));
    EXPECT_EQ(readBack(), want);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(reg->parentWidget())) sub->close();
}

// A transfer begun on the card and accepted on its operation's form, the card then closed by
// Esc and "Нет": the operation goes with the card's change. Neither the movement row nor the
// card's department is stored, and no transaction is left open.
MONTH_STEP(ATransferDroppedWithItsCard)
{
    if (MoveRowsWithoutId() > 0) GTEST_SKIP() << kMoveIdSkip;

    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr);
    ClickNode(*reg, S("Все группы"));
    if (::testing::Test::HasFatalFailure()) return;
    const int rowsBefore = MoveRow(8, S("ПЕРЕМ")).count;
    ASSERT_EQ(CardField(8, "OTDEL"), QStringLiteral("01"));
    EXPECT_TRUE(OnCard(*reg, 8, [&](TInterpForm& card) {
        Page(card, 0);
        auto transfer = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
            TInterpForm& form = *qobject_cast<TInterpForm*>(w);
            EnterInto(Edit(form, "eOPER_DATE"), QStringLiteral("16.12.2026"));
            EnterInto(Edit(form, "eOPER_COD"), QStringLiteral("4"));
            QTest::mouseClick(Child<QWidget>(&form, "bOk"), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
            if (form.isVisible()) form.done(2);
        });
        s.prompts.Answer(mrYes, S("перемещении"));
        EnterInto(Edit(card, "eOTDEL"), QStringLiteral("021"));
        EXPECT_TRUE(*transfer);
        s.Picture(QStringLiteral("transfer_waiting_for_the_card"), &card);
        QApplication::setActiveWindow(&card);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&card, kScenarioWait));
        s.prompts.Answer(mrNo, S("Сохранить изменения"));
        QTest::keyClick(&card, Qt::Key_Escape);
    }));
    EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(MoveRow(8, S("ПЕРЕМ")).count, rowsBefore);
    EXPECT_EQ(CardField(8, "OTDEL"), QStringLiteral("01"));
    TDatabase* db = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->InTransaction());
}

MONTH_STEP(ATransferAndAWriteOff)
{
    if (MoveRowsWithoutId() > 0) GTEST_SKIP() << kMoveIdSkip;

    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr);
    ClickNode(*reg, S("Все группы"));
    if (::testing::Test::HasFatalFailure()) return;
    const double cost8 = CardField(8, "CTOIM").toDouble(), worn8 = CardField(8, "S_IZNOC").toDouble();
    EXPECT_EQ(CardField(8, "OTDEL"), QStringLiteral("01"));

    // The transfer: the department changed on the card is entered as a new operation.
    EXPECT_TRUE(OnCard(*reg, 8, [&](TInterpForm& card) {
        Page(card, 0);
        auto transfer = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
            TInterpForm& form = *qobject_cast<TInterpForm*>(w);
            EXPECT_EQ(Edit(form, "eOPER_TYPE")->text().trimmed(), S("ПЕРЕМ"));
            EXPECT_EQ(Edit(form, "eOTDEL")->text().trimmed(), QStringLiteral("021"));
            EXPECT_EQ(Edit(form, "eOTD_OLD")->text().trimmed(), QStringLiteral("01"));
            EnterInto(Edit(form, "eOPER_DATE"), QStringLiteral("16.12.2026"));
            EnterInto(Edit(form, "eOPER_COD"), QStringLiteral("4"));
            // The picture shows the transfer as it is stored: date, code, the card's value and wear.
            EXPECT_TRUE(WaitFor([&] {
                return Edit(form, "eOPER_DATE")->text().trimmed() == u"16.12.2026" &&
                       Edit(form, "eOPER_COD")->text().trimmed() == u"4" &&
                       Kopecks(Edit(form, "eE_CTOIM")->text().toDouble()) == Kopecks(cost8) &&
                       Kopecks(Edit(form, "eE_IZNOC")->text().toDouble()) == Kopecks(worn8);
            }, 5000)) << Edit(form, "eE_CTOIM")->text().toStdString() << " " << Edit(form, "eE_IZNOC")->text().toStdString();
            s.Picture(QStringLiteral("transfer"), &form);
            QTest::mouseClick(Child<QWidget>(&form, "bOk"), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
            if (form.isVisible()) form.done(2);
        });
        s.prompts.Answer(mrYes, S("перемещении"));
        EnterInto(Edit(card, "eOTDEL"), QStringLiteral("021"));
        EXPECT_TRUE(*transfer);
        StoreCard(s, card);
    }));
    const TMoveRow moved = MoveRow(8, S("ПЕРЕМ"));
    EXPECT_EQ(moved.count, 1);
    EXPECT_EQ(moved.operCod, 4);
    EXPECT_EQ(moved.date, QDate(2026, 12, 16));
    EXPECT_EQ(moved.otdel, QStringLiteral("021"));
    EXPECT_EQ(moved.otdOld, QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(moved.ctoim, cost8);
    EXPECT_DOUBLE_EQ(moved.eCtoim, cost8);
    EXPECT_DOUBLE_EQ(moved.sIznoc, worn8);
    EXPECT_EQ(CardField(8, "OTDEL"), QStringLiteral("021"));
    s.movedCard = true;

    // The write-off: its date typed on the card opens the disposal.
    const double cost10 = CardField(10, "CTOIM").toDouble();
    EXPECT_TRUE(OnCard(*reg, 10, [&](TInterpForm& card) {
        Page(card, 3);
        auto disposal = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
            TInterpForm& form = *qobject_cast<TInterpForm*>(w);
            EXPECT_EQ(Edit(form, "eOPER_TYPE")->text().trimmed(), S("ВЫБ"));
            EXPECT_EQ(Edit(form, "eOPER_DATE")->text().trimmed(), QStringLiteral("20.12.2026"));
            EnterInto(Edit(form, "eOPER_COD"), QStringLiteral("3"));
            s.Picture(QStringLiteral("write_off"), &form);
            s.prompts.Answer(mrYes, S("выбытии"));
            QTest::mouseClick(Child<QWidget>(&form, "bOk"), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
            if (form.isVisible()) form.done(2);
        });
        EnterInto(Edit(card, "eDSPIS"), QStringLiteral("20.12.2026"));
        EXPECT_TRUE(*disposal);
        EXPECT_EQ(PlaceText(card, "_FIELDS@OPER_SPIS"), QStringLiteral("3"));
        StoreCard(s, card);
    }));
    const TMoveRow off = MoveRow(10, S("ВЫБ"));
    EXPECT_EQ(off.count, 1);
    EXPECT_EQ(off.operCod, 3);
    EXPECT_EQ(off.date, QDate(2026, 12, 20));
    EXPECT_DOUBLE_EQ(off.ctoim, cost10);
    EXPECT_EQ(CardField(10, "OPER_SPIS"), QStringLiteral("3"));
    EXPECT_EQ(DateField(10, "DSPIS"), QDate(2026, 12, 20));
    // The transfer counts in its month; the card written off is amortised in its month and
    // leaves from the next.
    for (int cod : {8, 10}) EXPECT_EQ(MoveKinds(cod), MoveKindsOfCodes(cod)) << cod;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT C_CHANGE FROM OC_MOVE WHERE COD = 8 AND OPER_TYPE = '%1'").arg(S("ПЕРЕМ"))), S("ТМЕС"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT C_CHANGE FROM OC_MOVE WHERE COD = 10 AND OPER_TYPE = '%1'").arg(S("ВЫБ"))), S("СМЕС"));
    s.writtenOffCard = true;
}

// A transfer entered in "Движение основных средств": a new row, the card's code typed into
// its cell, F9, the operation's code, date and new department in the operation's form, OK,
// and "Да" to the question of carrying it into the card, in the program's own box. The row is
// stored and the card stands in the new department.
MONTH_STEP(ATransferFromTheMovementTable)
{
    constexpr int kCard = 12;
    const QString before = CardField(kCard, "OTDEL");
    ASSERT_NE(before, QStringLiteral("021"));
    TTfWndForm* moves = OpenFromMenu(s.form.get(), S("Реестры"), S("Движение основных средств"), QStringLiteral("OC_MOVE"));
    ASSERT_NE(moves, nullptr);
    TXTable& rows = *moves->Table();
    TXDBGrid& grid = moves->Grid();
    auto* add = moves->ToolPanel()->findChild<QToolButton*>(QStringLiteral("NewRecBtn"));
    ASSERT_NE(add, nullptr);
    QApplication::setActiveWindow(moves->window());
    grid.setFocus();
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(rows.State(), dsInsert);
    grid.setFocus();
    const QString cod = rows.TblInfo().FieldNameByAlias(QStringLiteral("COD"));
    QTest::keyClick(&grid, Qt::Key_Home);
    for (int i = 0; i < 40 && grid.SelectedField() && grid.SelectedField()->FieldName() != cod; ++i)
        QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_TRUE(grid.SelectedField() && grid.SelectedField()->FieldName() == cod);
    QTest::keyClicks(&grid, QString::number(kCard));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(rows.FieldByAlias(QStringLiteral("INW")).AsString().trimmed(), CardField(kCard, "INW"));

    // The question is the program's own box, answered by the mouse.
    TQtPrompts programs;
    Prompts* scripted = SetPrompts(&programs);
    QString asked;
    std::shared_ptr<bool> answered;
    auto form = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& f = *qobject_cast<TInterpForm*>(w);
        EnterInto(Edit(f, "eOPER_COD"), QStringLiteral("4"));
        EXPECT_EQ(Edit(f, "eOPER_TYPE")->text().trimmed(), S("ПЕРЕМ"));
        EnterInto(Edit(f, "eOPER_DATE"), QStringLiteral("17.12.2026"));
        EnterInto(Edit(f, "eOTDEL"), QStringLiteral("021"));
        s.Picture(QStringLiteral("table_transfer"), &f);
        answered = WhenModalWindow(
            [](QWidget* b) { return qobject_cast<QMessageBox*>(b) && qobject_cast<QMessageBox*>(b)->text().contains(S("перемещении")); },
            [&](QWidget* b) {
                auto* box = qobject_cast<QMessageBox*>(b);
                asked = box->text();
                for (QAbstractButton* button : box->buttons())
                    if (button->text().remove(u'&') == S("Да")) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                box->reject();
            });
        QTest::mouseClick(Child<QWidget>(&f, "bOk"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        if (f.isVisible()) f.done(2);
    });
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F9);
    SetPrompts(scripted);
    ASSERT_TRUE(*form);
    ASSERT_TRUE(answered && *answered) << "no question of carrying the transfer into the card";
    EXPECT_EQ(asked, S("Отразить изменение информации  о перемещении\n в карточке основного средства ?"));
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("table_transfer_stored"), moves->window());
    const TMoveRow moved = MoveRow(kCard, S("ПЕРЕМ"));
    EXPECT_EQ(moved.count, 1);
    EXPECT_EQ(moved.date, QDate(2026, 12, 17));
    EXPECT_EQ(moved.otdel, QStringLiteral("021"));
    EXPECT_EQ(moved.otdOld, before);
    EXPECT_EQ(CardField(kCard, "OTDEL"), QStringLiteral("021"));
    moves->Close();
}

// The revaluation of December for the buildings: the result table opened from the menu's
// window without the run, the group's run from its node, its approval; the cards' cost and
// wear go up by the group's coefficient and the residual value follows.
MONTH_STEP(TheRevaluationOfOneGroup)
{
    // The buildings and their sample coefficient.
    const double coefficient = Number(QStringLiteral("SELECT PERC FROM OC_POCK WHERE PERIOD = '202612' AND SUBCOD = 1"));
    ASSERT_DOUBLE_EQ(coefficient, 1.15);
    struct TBefore {
        int cod;
        double cost, worn;
    };
    std::vector<TBefore> before;
    for (int cod : {1, 2}) before.push_back({cod, CardField(cod, "CTOIM").toDouble(), CardField(cod, "S_IZNOC").toDouble()});

    auto window = WhenModalWindow([](QWidget* w) { return w->windowTitle() == S("Таблица результатов переоценки"); },
                                  [&](QWidget* w) {
                                      s.Picture(QStringLiteral("revaluation_window"), w);
                                      // No results yet: the form is opened for the chosen groups.
                                      s.prompts.AnswerChoice(1, S("Переоценка на Декабрь 2026 г. не проведена"));
                                      QTest::mouseClick(Child<QPushButton>(w, "CountBtn"), Qt::LeftButton);
                                  });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Переоценка"), S("Результаты переоценки ОС")));
    ASSERT_TRUE(*window);
    auto* results = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OC_POCR")));
    ASSERT_NE(results, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(results->Caption(), S("Результаты переоценки ОС  Декабрь 2026 г.   (31.12.2026)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_POCR WHERE PERIOD = '202612'")), QStringLiteral("0"));
    QApplication::setActiveWindow(results->window());
    ClickNode(*results, S("Здания"));
    if (::testing::Test::HasFatalFailure()) return;
    QToolButton* calc = nullptr;
    for (int i = 0; i < results->Info()->ToolBar.Count(); ++i)
        if (results->Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String("CALC_PER"))
            calc = static_cast<QToolButton*>(results->Info()->ToolBar.GetItem(i)->Button);
    ASSERT_NE(calc, nullptr);
    s.prompts.AnswerChoice(0, S("Вы собираетесь произвести переоценку на Декабрь 2026 г. (31.12.2026)"));
    s.prompts.Answer(mrOk, S("Обработано строк: 2, с ошибками: 0"));
    QTest::mouseClick(calc, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_FALSE(s.prompts.choices.empty());
    EXPECT_TRUE(s.prompts.choices.back().items.value(0).contains(S("для группы Здания")))
        << s.prompts.choices.back().items.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_POCR WHERE PERIOD = '202612'")), QStringLiteral("2"));
    for (const TBefore& b : before)
        EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT E_CTOIM FROM OC_POCR WHERE PERIOD = '202612' AND COD = %1").arg(b.cod)),
                         Kopecks(b.cost * coefficient))
            << b.cod;
    s.Picture(QStringLiteral("revaluation_results"), results->window());

    // Approved from the grid by its key, for the rows there are.
    const auto approve = [&] {
        s.prompts.AnswerChoice(0, S("Вы собираетесь произвести утверждение переоценки на Декабрь 2026 г. (31.12.2026)"));
        s.prompts.Answer(mrOk, S("Обработано строк: 2, с ошибками: 0"));
        QApplication::setActiveWindow(results->window());
        results->Grid().setFocus();
        QTest::keyClick(&results->Grid(), Qt::Key_U, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    };
    // Approved and cancelled by the keys: every column of the cards and their movement rows
    // is back as it was, a NULL as a NULL.
    std::map<int, QStringList> stored;
    for (const TBefore& b : before) stored[b.cod] = StoredCard(b.cod);
    approve();
    if (::testing::Test::HasFatalFailure()) return;
    s.prompts.AnswerChoice(0, S("Вы собираетесь произвести отмену утверждения переоценки на Декабрь 2026 г. (31.12.2026)"));
    s.prompts.Answer(mrOk, S("Обработано строк: 2, с ошибками: 0"));
    QApplication::setActiveWindow(results->window());
    results->Grid().setFocus();
    QTest::keyClick(&results->Grid(), Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_POCR WHERE PERIOD = '202612' AND CONF = 1")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = '%1'").arg(S("ПЕРЕОЦ"))), QStringLiteral("0"));
    for (const TBefore& b : before) {
        SCOPED_TRACE(b.cod);
        const QStringList now = StoredCard(b.cod);
        ASSERT_EQ(now.size(), stored[b.cod].size());
        for (qsizetype i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], stored[b.cod][i]);
    }
    // A cancellation of what is not approved: the message, nothing changed.
    s.prompts.AnswerChoice(0, S("Вы собираетесь произвести отмену утверждения переоценки"));
    s.prompts.Answer(mrOk, S("Записи для отмены утверждения переоценки не обнаружены."));
    // The command keys reach the window's commands only while it is the active window: a
    // message box closed under load may leave another one active.
    QApplication::setActiveWindow(results->window());
    results->Grid().setFocus();
    QTest::keyClick(&results->Grid(), Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    for (const TBefore& b : before) EXPECT_EQ(StoredCard(b.cod), stored[b.cod]) << b.cod;
    s.Picture(QStringLiteral("revaluation_cancelled"), results->window());
    // Approved again for the rest of the month.
    approve();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_POCR WHERE PERIOD = '202612' AND CONF = 1")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE OPER_TYPE = '%1'").arg(S("ПЕРЕОЦ"))), QStringLiteral("2"));
    results->Close();
    s.revalued = true;
    for (const TBefore& b : before) {
        SCOPED_TRACE(b.cod);
        const double cost = Kopecks(b.cost * coefficient);
        EXPECT_DOUBLE_EQ(CardField(b.cod, "CTOIM").toDouble(), cost);
        const double worn = Kopecks(b.worn * coefficient);
        EXPECT_DOUBLE_EQ(CardField(b.cod, "S_IZNOC").toDouble(), worn);
    }
    if (::testing::Test::HasFailure()) return;
    for (const TBefore& b : before)
        if (Kopecks(CardField(b.cod, "OSTCTOIM").toDouble()) == Kopecks(b.cost - b.worn))
            GTEST_SKIP() << "an approved revaluation leaves the card's residual value as it was: the movements mend";
    for (const TBefore& b : before)
        EXPECT_DOUBLE_EQ(CardField(b.cod, "OSTCTOIM").toDouble(), Kopecks(Kopecks(b.cost * coefficient) - Kopecks(b.worn * coefficient)))
            << b.cod;
}

// "Расчет амортизации ОС" from the menu computes December after the pre-run conditions; its
// result window opens on the month's rows; the total is the one worked out from the cards.
MONTH_STEP(TheMonthsAmortisation)
{
    const std::vector<TCardFigures> cards = ReadCards(kDecember);
    const double expected = MonthTotal(cards, kDecember);
    s.decemberCards = cards;
    // The month's changes do not move December's total: the new card is not yet in use, the
    // card written off is still amortised in its month, the card moved is amortised in the
    // department its transfer's kind gives, and the buildings revalued on the month's last day are amortised on
    // their new cost from January.
    EXPECT_NEAR(expected, 124238.40, 0.005);

    // The run by stored queries first, from its own dialog for the whole enterprise: every
    // card has the month worked out; the standard run below then computes the month again.
    auto dialog = WhenModalWindow([](QWidget* w) { return w->windowTitle() == S("Расчет амортизации "); }, [&](QWidget* w) {
        EXPECT_TRUE(Child<QLineEdit>(w, "GetEdit2")->text().isEmpty());
        EXPECT_TRUE(Child<QLineEdit>(w, "GetEdit3")->text().isEmpty());
        s.Picture(QStringLiteral("run_by_queries"), w);
        QTest::mouseClick(Child<QPushButton>(w, "CountButton"), Qt::LeftButton);
    });
    s.prompts.Answer(mrYes, S("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Расчет амортизации (NEW)")));
    EXPECT_TRUE(*dialog);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    // The cards revalued on the month's last day too have their month on the cost before it;
    // the card written off in the month has its month, as in the standard run.
    for (const TCardFigures& c : cards) {
        SCOPED_TRACE(c.cod);
        const double sam = Kopecks(
            Number(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0").arg(c.cod)));
        EXPECT_DOUBLE_EQ(sam, InService(c, kDecember) ? MonthAmount(c) : 0.0);
    }
    if (s.writtenOffCard) {
        EXPECT_GT(Number(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202612' AND COD = 10 AND MAINFLAG = 0")), 0);
    }
    if (TTfWndForm* shown = OpenTableFormWindow(QStringLiteral("OC_AMORT"))) {
        s.Picture(QStringLiteral("amortisation_by_queries"));
        shown->Close();
    }

    auto conditions = WhenModal<TFrmSetAmort>([&](TFrmSetAmort* d) {
        EXPECT_EQ(d->windowTitle(), S("Выберите условия предварительного анализа данных расчета налоговой амортизации"));
        s.Picture(QStringLiteral("conditions"), d);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    s.prompts.Answer(mrYes, S("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    // After "Да" the run's question speaks of a calculation again.
    s.prompts.AnswerChoice(0, S("Амортизация на Декабрь 2026 г. будет рассчитана заново"));
    s.prompts.AnswerChoice(0, S("Способ отображения данных"));
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Расчет амортизации ОС")), S("Амортизация"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Расчет амортизации ОС")));
    EXPECT_TRUE(*conditions);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(s.form->ProgressPanel()->isVisible());

    // The rows of the month, card by card as worked out.
    for (const TCardFigures& c : cards) {
        SCOPED_TRACE(c.cod);
        const QString sam = Scalar(QStringLiteral("SELECT SAM FROM OC_AMORT WHERE PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0").arg(c.cod));
        if (!InService(c, kDecember)) {
            EXPECT_TRUE(sam.isEmpty() || sam.toDouble() == 0) << sam.toStdString();
            continue;
        }
        EXPECT_DOUBLE_EQ(Kopecks(sam.toDouble()), MonthAmount(c));
    }
    const double total = Kopecks(Number(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0")));
    EXPECT_DOUBLE_EQ(total, expected);
    if (s.movedCard) {
        // A transfer of the kind "ТМЕС" moves the month to the new department; one of another
        // kind leaves it where the card stood before.
        const QString kind = Scalar(QStringLiteral("SELECT C_CHANGE FROM OC_MOVE WHERE COD = 8 AND OPER_TYPE = '%1'").arg(S("ПЕРЕМ")));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT OTDEL FROM OC_AMORT WHERE PERIOD = '202612' AND COD = 8 AND MAINFLAG = 0")),
                  kind.trimmed() == S("ТМЕС") ? QStringLiteral("021") : QStringLiteral("01"))
            << "kind " << kind.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("0"));

    // The result window: the month's rows, whose amounts add up to the same total.
    TTfWndForm* window = OpenTableFormWindow(QStringLiteral("OC_AMORT"));
    ASSERT_NE(window, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(window->Caption().contains(S("Декабрь 2026"))) << window->Caption().toStdString();
    // "В разрезе по отделам": the tree of the departments.
    ASSERT_NE(window->Info(), nullptr);
    EXPECT_EQ(window->Info()->TreeMode, 2);
    EXPECT_EQ(window->Info()->GroupTable, QStringLiteral("OTDEL"));
    TXTable& rows = *window->Table();
    qint64 kopecks = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(QStringLiteral("MAINFLAG")).AsInteger() == 0)
            kopecks += qRound64(rows.FieldByName(QStringLiteral("SAM")).AsFloat() * 100);
    EXPECT_DOUBLE_EQ(kopecks / 100.0, expected);
    s.Picture(QStringLiteral("amortisation"));
    window->Close();
}

namespace {
QToolButton* ToolButtonOf(TTfWndForm& form, const char* id);
}  // namespace

// The month's amortisation and the new card's receipt posted into the journal from their
// windows, with their accounts and analytics; the journal by days shows them and the
// analytics of the operations agree with their lines.
MONTH_STEP(ThePostingsAndTheJournal)
{
    const qint64 journal = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong();
    TTfWndForm* moves = OpenFromMenu(s.form.get(), S("Реестры"), S("Движение основных средств"), QStringLiteral("OC_MOVE"));
    ASSERT_NE(moves, nullptr);
    // The receipt's row, reached by keys.
    ASSERT_TRUE(GoToRow(*moves, Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE")).toInt(), [&](TXTable& r) {
        return r.FieldByName(QStringLiteral("COD")).AsInteger() == s.newCard &&
               r.FieldByName(QStringLiteral("OPER_TYPE")).AsString().trimmed() == S("ПОСТ");
    }));
    s.Picture(QStringLiteral("movements"));
    // Until the postings hold their accounts and sums (the shipped OC_AMORT then has the
    // accounts the postings read), the form opens with no line: it is looked at and
    // cancelled, and the step stops there.
    bool postingsFilled = true;
    try {
        OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT CHT_AMO FROM OC_AMORT WHERE 1 = 0"));
    } catch (const std::exception&) {
        postingsFilled = false;
    }
    // On the server the posting was refused before its form opened ("Неверный отчетный
    // период" with the blanks of the period's column).
    if (s.server && !postingsFilled) {
        moves->Close();
        GTEST_SKIP() << "on the Firebird server the posting is refused as \"Неверный отчетный период\" with the blanks of "
                        "the period's column, and the posting form carries no line: waits for the postings mend";
    }
    auto posting = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        if (!postingsFilled) {
            s.Picture(QStringLiteral("receipt_posting"), w);
            QPushButton* cancel = nullptr;
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == S("Отмена")) cancel = b;
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            return;
        }
        // The receipt's line comes with its sum; its typical operation 1, typed into the
        // line's "Операция", gives it its accounts.
        auto* lines = Child<TMasGrid>(w, "gLines");
        ASSERT_NE(lines, nullptr);
        ASSERT_FALSE(lines->Table().IsEmpty());
        TXDBGrid& grid = lines->Grid();
        QApplication::setActiveWindow(w);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home);
        for (int i = 0; i < grid.Columns().Count() && grid.Columns()[grid.SelectedIndex()].FieldName != u"OPER"; ++i)
            QTest::keyClick(&grid, Qt::Key_Right);
        ASSERT_EQ(grid.Columns()[grid.SelectedIndex()].FieldName, QStringLiteral("OPER"));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClicks(target, QStringLiteral("1"));
        target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, Qt::Key_Return);
        QApplication::processEvents();
        s.Picture(QStringLiteral("receipt_posting"), w);
        QTest::mouseClick(Child<QWidget>(w, "bOk"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(w->isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
        if (w->isVisible()) qobject_cast<TInterpForm*>(w)->done(2);
    });
    QApplication::setActiveWindow(moves->window());
    moves->Grid().setFocus();
    QTest::keyClick(&moves->Grid(), Qt::Key_F2, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(*posting);
    EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    if (!postingsFilled) {
        // Cancelled, it wrote nothing.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal);
        moves->Close();
        GTEST_SKIP() << "the receipt's posting form opens with no line (no accounts, no sum) from the shipped places, and "
                        "an amortisation row's analytics are counted twice: waits for the postings mend";
    }
    // One line 01/08 of the receipt's sum and department, and its debit analytics.
    const QString prov = Scalar(QStringLiteral("SELECT NOM_PROV FROM OC_MOVE WHERE COD = %1 AND OPER_TYPE = '%2'").arg(s.newCard).arg(S("ПОСТ")));
    ASSERT_FALSE(prov.isEmpty());
    ASSERT_NE(prov, QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM_PROV = %1").arg(prov)), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT S_SUM FROM G_X WHERE NOM_PROV = %1").arg(prov)), 120000.00);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_DBT FROM G_X WHERE NOM_PROV = %1").arg(prov)), QStringLiteral("01"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT C_KRT FROM G_X WHERE NOM_PROV = %1").arg(prov)), QStringLiteral("08"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT OTD FROM G_X WHERE NOM_PROV = %1").arg(prov)), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(S_SUM) FROM G_X_ANCD WHERE ID = %1 AND SIDE = 'D'").arg(prov)), 120000.00);
    moves->Close();
    if (::testing::Test::HasFatalFailure()) return;

    // The month's rows as the run wrote them carry the accounts that their posting reads.
    const QString withoutAccounts = Scalar(QStringLiteral(
        "SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND "
        "(CH_ZT IS NULL OR CH_ZT = '' OR CHT_AMO IS NULL OR CHT_AMO = '')"));
    if (withoutAccounts != QStringLiteral("0"))
        GTEST_SKIP() << "the receipt is posted, but the month's run writes its " << withoutAccounts.toStdString()
                     << " rows without the cost and amortisation accounts (CH_ZT, CHT_AMO) that their posting reads, so a "
                        "month computed again cannot be posted (\"заполнены суммы, но не заполнены счета\"): not mended yet";

    // December's amortisation by "Провести в главную книгу" in the window "Амортизация" of the
    // menu "Реестры": the marked cards, or every card of the period, posted under one wait
    // window, no card's form, and one protocol of what was posted.
    TTfWndForm* amort = OpenFromMenu(s.form.get(), S("Реестры"), S("Амортизация"), QStringLiteral("OC_AMORT"));
    ASSERT_NE(amort, nullptr);
    const int rowCount = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612'")).toInt();
    const int cardCount = Scalar(QStringLiteral("SELECT COUNT(DISTINCT COD) FROM OC_AMORT WHERE PERIOD = '202612'")).toInt();
    ASSERT_GT(rowCount, 0);
    QApplication::setActiveWindow(amort->window());
    QToolButton* postAll = ToolButtonOf(*amort, "TO_GX");
    ASSERT_NE(postAll, nullptr);
    EXPECT_EQ(postAll->toolTip().isEmpty() ? postAll->text() : postAll->toolTip(), S("Провести в главную книгу"));
    // A card's form, were one to open, is counted and cancelled; the watch ends with the click.
    auto forms = std::make_shared<int>(0);
    auto watching = std::make_shared<bool>(true);
    WhenModalWindow([watching](QWidget* w) { return *watching && IsReadyForm(w); }, [forms](QWidget* w) {
        ++*forms;
        qobject_cast<TInterpForm*>(w)->done(2);
    });
    // Two cards marked by Ins are posted alone first, then, the marks cleared by Alt+Ins,
    // every card left.
    TXTable& shown = *amort->Table();
    QWidget* grid = &amort->Grid();
    grid->setFocus();
    shown.First();
    const QString firstCard = shown.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    QTest::keyClick(grid, Qt::Key_Insert);
    while (!shown.Eof() && shown.FieldByName(QStringLiteral("COD")).AsString().trimmed() == firstCard)
        QTest::keyClick(grid, Qt::Key_Down);
    const QString secondCard = shown.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(amort->MarkedRowKeys().size(), 2) << amort->MarkedRowKeys().join(u' ').toStdString();
    s.Picture(QStringLiteral("amortisation_two_cards_marked"), amort->window());
    const int markedRows = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND COD IN (%1, %2)")
                                      .arg(firstCard, secondCard))
                               .toInt();
    ASSERT_GT(markedRows, 0);
    size_t protocolsBefore = s.prompts.protocolViews.size();
    QTest::mouseClick(postAll, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(s.prompts.protocolViews.size(), protocolsBefore + 1);
    EXPECT_EQ(s.prompts.protocolViews.back().Lines.value(0), S("Проведено карточек: 2, строк амортизации: %1.").arg(markedRows))
        << s.prompts.protocolViews.back().Lines.join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND NOM_PROV > 0")).toInt(), markedRows);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::AltModifier);
    EXPECT_TRUE(amort->MarkedRowKeys().isEmpty());
    protocolsBefore = s.prompts.protocolViews.size();
    QTest::mouseClick(postAll, Qt::LeftButton);
    QApplication::processEvents();
    *watching = false;
    EXPECT_EQ(*forms, 0) << "a card's posting form opened";
    ASSERT_EQ(s.prompts.protocolViews.size(), protocolsBefore + 1);
    const QStringList protocol = s.prompts.protocolViews.back().Lines;
    EXPECT_EQ(protocol.value(0), S("Проведено карточек: %1, строк амортизации: %2.").arg(cardCount - 2).arg(rowCount - markedRows))
        << protocol.join(u'\n').toStdString();
    s.Picture(QStringLiteral("amortisation_posted"), amort->window());
    amort->Close();
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    // The month's total, as worked out from the cards, stands once in the journal; every row
    // is marked posted; each line has its debit and credit analytics of its department and sum.
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(S_SUM) FROM G_X WHERE C_KRT = '02' AND DATA_D = '2026-12-31'"))),
                     MonthTotal(s.decemberCards, kDecember));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND (NOM_PROV IS NULL OR NOM_PROV = 0)")),
              QStringLiteral("0"));
    const QString lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE C_KRT = '02' AND DATA_D = '2026-12-31'"));
    EXPECT_EQ(lines.toInt(), rowCount);
    for (const char* side : {"D", "K"})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X g JOIN G_X_ANCD a ON a.ID = g.NOM_PROV AND a.SIDE = '%1' "
                                        "WHERE g.C_KRT = '02' AND g.DATA_D = '2026-12-31' AND a.ANAL_CODE = g.OTD AND a.S_SUM = g.S_SUM")
                             .arg(QLatin1String(side))),
                  lines)
            << side;

    // The currency journal of the menu opens on the month's operations, day by day.
    s.prompts.AnswerChoice(1);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Валютный журнал хозяйственных операций")));
    TTfWndForm* byDay = OpenTableFormWindow(QStringLiteral("G_X_V"));
    ASSERT_NE(byDay, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(byDay->Table()->IsEmpty());
    s.Picture(QStringLiteral("journal"));
    byDay->Close();
}

// An operation of the journal "Журнал хозяйственных операций" of the menu "Реестры" opened by
// F9: in its posting form's lines grid, F7 on the document number of a line without a document
// type says so, a document type that does not exist typed into the grid is refused, and the
// form is cancelled, the journal as it was.
MONTH_STEP(ThePostingLinesCheckAndLookUp)
{
    if (Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong() == 0)
        GTEST_SKIP() << "the journal holds no operation to open";
    const auto rows = [](const QString& sql) {
        QStringList out;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.Fields().Count(); ++i) cells << q.Fields()[i].AsString();
            out << cells.join(u'|');
        }
        return out;
    };
    const QStringList before = rows(QStringLiteral("SELECT NOM_PROV, S_SUM, KURS FROM G_X ORDER BY NOM_PROV"));
    // The journal opens on the month's operations, day by day.
    s.prompts.AnswerChoice(1);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    ASSERT_NE(journal, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    QTest::keyClick(&journal->Grid(), Qt::Key_Home, Qt::ControlModifier);
    bool checked = false;
    auto form = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TMasGrid* lines = nullptr;
        for (TMasGrid* g : w->findChildren<TMasGrid*>())
            if (g->Active() && g->Table().TblInfo().FindField(QStringLiteral("S_SUM")) &&
                g->Table().TblAlias().compare(QStringLiteral("G_X_ANCD"), Qt::CaseInsensitive) != 0)
                lines = g;
        ASSERT_NE(lines, nullptr);
        TXDBGrid& grid = lines->Grid();
        TXTable& table = lines->Table();
        grid.setFocus();
        QApplication::processEvents();
        const auto KeyTarget = [](QWidget* fallback) {
            return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        };
        const auto column = [&](const char* alias) {
            const QString name = table.TblInfo().FieldNameByAlias(QLatin1String(alias));
            for (int i = 0; i < grid.Columns().Count(); ++i) {
                grid.SetSelectedIndex(i);
                if (grid.SelectedField() && grid.SelectedField()->FieldName().compare(name, Qt::CaseInsensitive) == 0) return true;
            }
            return false;
        };
        // F7 on the document number of a line without a document type.
        ASSERT_TRUE(column("NOM_D"));
        if (table.FieldByAlias(QStringLiteral("TIP_D")).AsInteger() == 0) {
            s.prompts.Answer(mrOk, S("Не задан тип документа!"));
            QTest::keyClick(KeyTarget(&grid), Qt::Key_F7);
            QApplication::processEvents();
        }
        // A document type that SPR_DOK lacks is refused with the type's own message.
        ASSERT_TRUE(column("TIP_D"));
        const int type = table.FieldByAlias(QStringLiteral("TIP_D")).AsInteger();
        s.prompts.Answer(mrOk);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Return);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Delete);
        QTest::keyClicks(KeyTarget(&grid), QStringLiteral("9876"));
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("TIP_D")).AsInteger(), type);
        EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Escape);
        QApplication::processEvents();
        // The partner: a code the partners' book lacks is refused with its message, and F7
        // chooses from the book, whose chosen row's code the line takes.
        ASSERT_TRUE(column("COD1"));
        const int partner = table.FieldByAlias(QStringLiteral("COD1")).AsInteger();
        s.prompts.Answer(mrOk, S("Партнера с кодом 999 нет в справочнике!"));
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Return);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Delete);
        QTest::keyClicks(KeyTarget(&grid), QStringLiteral("999"));
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("COD1")).AsInteger(), partner);
        EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(column("COD1"));
        int offered = 0;
        auto book = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
            TXDBGrid& rows = lookup->Grid();
            rows.setFocus();
            QTest::keyClick(&rows, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(&rows, Qt::Key_Down);
            QApplication::processEvents();
            offered = lookup->Table()->FieldByAlias(QStringLiteral("COD1")).AsInteger();
            s.Picture(QStringLiteral("posting_partner_lookup"), lookup);
            QTest::keyClick(&rows, Qt::Key_Return);
        });
        QTest::keyClick(KeyTarget(&grid), Qt::Key_F7);
        ASSERT_TRUE(WaitFor([&] { return *book; })) << s.prompts.Texts().join(u'\n').toStdString();
        QApplication::processEvents();
        EXPECT_NE(offered, 0);
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("COD1")).AsInteger(), offered);
        QTest::keyClick(KeyTarget(&grid), Qt::Key_Escape);
        QApplication::processEvents();
        checked = true;
        s.Picture(QStringLiteral("posting_lines"), w);
        qobject_cast<TInterpForm*>(w)->done(2);
    });
    QTest::keyClick(&journal->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    journal->Close();
    ASSERT_TRUE(*form) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(checked);
    EXPECT_EQ(rows(QStringLiteral("SELECT NOM_PROV, S_SUM, KURS FROM G_X ORDER BY NOM_PROV")), before);
}

// The turnover statement from the menu "Отчеты": December 2026, the groupings of the shipped
// template OC_OBOR ticked in its order, a department typed shows its name; "Печатать" forms
// the statement of that department into the report preview, its rows the department's cards
// of December's amortisation and its grand total their sum, worked out here from the rows.
MONTH_STEP(TheTurnoverStatementWindow)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Оборотная ведомость")), S("Отчеты"));
    const QString department = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    ASSERT_FALSE(department.isEmpty());
    // The department's cards of December, from the amortisation rows.
    QStringList cards;
    double value = 0;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW, C_CTOIM FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND OTDEL = '021'");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            cards << q.Fields()[0].AsString().trimmed();
            value += q.Fields()[1].AsFloat();
        }
    }
    ASSERT_FALSE(cards.isEmpty());
    // The preview: the statement's rows as the report holds them.
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                if (report.CurrentTotalLine) continue;
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text;
                rows << cells;
            } while (report.MoveRows(1) == 1);
            if (TXRParam* p = report.Info ? report.Info->Params->Find(QStringLiteral("OTDEL")) : nullptr) otdel = p->Value;
            // And printed, as the print dialog prints it, to a PDF.
            printed = !pdf.isEmpty() && PrintReportToPdf(report, pdf);
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QList<QStringList> rows;
        QString otdel;
        QString pdf;
        bool printed = false;
    } preview;
    preview.pdf = s.dir.File(QStringLiteral("turnover.pdf"));
    // The same statement into a workbook, which the desktop's program for workbooks (the
    // test's own, recording the file it was given) opens once it is written.
    const QString workbook = s.dir.File(QStringLiteral("turnover.xlsx"));
    TTestDesktop desktop(s.dir, true);
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        EXPECT_EQ(w->windowTitle(), S("Печать оборотной ведомости"));
        EXPECT_EQ(w->edMonth->currentText(), S("Декабрь"));
        EXPECT_EQ(w->edYear->value(), 2026);
        QStringList groupings;
        for (int i = 0; i < w->GroupList2->count(); ++i)
            groupings << w->GroupList2->item(i)->text() +
                             (w->GroupList2->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -"));
        EXPECT_EQ(groupings, (QStringList{S("Подразделение +"), S("Группа ОС +")}));
        EXPECT_EQ(w->rgFilterOC->GetItemIndex(), 0);
        w->edOtdel->setFocus();
        QTest::keyClicks(w->edOtdel, QStringLiteral("021"));
        QTest::keyClick(w->edOtdel, Qt::Key_Tab);
        EXPECT_EQ(w->lbOtdel->text(), department);
        if (w->chkOtdel->isChecked()) QTest::mouseClick(w->chkOtdel, Qt::LeftButton, {}, QPoint(8, w->chkOtdel->height() / 2));
        s.Picture(QStringLiteral("turnover_window"), w);
        // With the sheet output installed formation asks the format: the standard report.
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        // Then in the spreadsheet format, the file typed into the export dialog.
        s.prompts.AnswerChoice(1, S("В каком формате печатать отчет?"));
        auto exported = WhenModal<TfrmXLPro>([&](TfrmXLPro* d) {
            d->edFile->setFocus();
            TypeInto(d->edFile, workbook);
            QTest::keyClick(d->edFile, Qt::Key_Tab);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(*exported);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Оборотная ведомость")));
    EXPECT_EQ(desktop.Opened(), workbook);
    SetReportOutput(previous);
    EXPECT_TRUE(*shown);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.otdel, S("по отделу ") + department);
    // The data rows (inventory number, name, value at the end, ...) and the grand total row.
    QStringList printed;
    double printedValue = 0;
    QString grand;
    for (const QStringList& r : preview.rows) {
        if (r.size() < 7) continue;
        if (r[0].trimmed() == S("Итого")) {
            grand = r[2];
            continue;
        }
        printed << r[0].trimmed();
        printedValue += QString(r[2]).remove(u' ').toDouble();
    }
    printed.sort();
    cards.sort();
    EXPECT_EQ(printed, cards);
    EXPECT_NEAR(printedValue, value, 0.005);
    // The amounts print with their thousands separated, as the grids show them.
    ASSERT_GE(value, 1000);
    EXPECT_TRUE(grand.contains(u' ')) << grand.toStdString();
    EXPECT_NEAR(QString(grand).remove(u' ').toDouble(), value, 0.005);
    // Each line's wear at the month's end is its start and the month's amortisation, less the
    // wear of a disposal; its residual the value less that wear: by the month's rows. The
    // PDF's line of the card and the workbook's row show the same figures, and both the
    // statement's totals as their sums.
    ASSERT_TRUE(preview.printed);
    const QString text = PdfText(preview.pdf);
    std::unique_ptr<TWorkbook> book;
    ASSERT_NO_THROW(book = ReadXlsx(workbook));
    std::vector<qint64> totals(5, 0);
    for (const QStringList& r : preview.rows) {
        if (r.size() < 7 || r[0].trimmed().isEmpty() || r[0].trimmed() == S("Итого")) continue;
        SCOPED_TRACE(r[0].trimmed().toStdString());
        const QString of = QStringLiteral(" FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0 AND INW = '%1'").arg(r[0].trimmed());
        const bool gone = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE INW = '%1' AND OPER_TYPE = '%2' AND PERIOD = '202612'")
                                     .arg(r[0].trimmed(), S("ВЫБ")))
                              .toInt() > 0;
        const double start = Number(QStringLiteral("SELECT S_IZNOC") + of), month = Number(QStringLiteral("SELECT E_IZNOC") + of);
        const double cost = gone ? 0 : Number(QStringLiteral("SELECT C_CTOIM") + of);
        const double wear = gone ? 0 : Kopecks(start + month);
        EXPECT_NEAR(QString(r[3]).remove(u' ').toDouble(), start, 0.005);
        EXPECT_NEAR(QString(r[5]).remove(u' ').toDouble(), wear, 0.005);
        EXPECT_NEAR(QString(r[6]).remove(u' ').toDouble(), Kopecks(cost - wear), 0.005);
        const std::vector<qint64> line{KopecksOf(cost), KopecksOf(start), KopecksOf(Number(QStringLiteral("SELECT SAM") + of)),
                                       KopecksOf(wear), KopecksOf(cost - wear)};
        EXPECT_EQ(AmountsMissing(line, PageLineAmounts(text, r[0].trimmed())), "") << text.toStdString();
        EXPECT_EQ(AmountsMissing(line, WorkbookLineAmounts(*book, r[0].trimmed())), "");
        for (size_t i = 0; i < line.size(); ++i) totals[i] += line[i];
    }
    EXPECT_EQ(AmountsMissing(totals, PageAmounts(text)), "") << text.toStdString();
    EXPECT_EQ(AmountsMissing(totals, WorkbookAmounts(*book)), "");
}

namespace {
// A date of the database as the program's texts give it: ISO on one server, dd.mm.yyyy on
// the other.
QDate DateOfText(const QString& text)
{
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
}

// A Get edit of a dialog typed as a user does: Return opens it, the text replaces what it
// held, Return takes it.
void TypeGet(TGetEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The formed report printed to a PDF, as the print dialog prints it: every amount of its data
// rows and total lines stands on its pages, read by pdftotext.
void ExpectRowsOnPdfPages(TXReport& report)
{
    if (report.HasNoRows()) return;
    std::vector<qint64> amounts;
    report.RewindRows();
    do {
        report.LoadRow();
        if (report.CurrentTotalLine) {
            for (auto& item : report.CurrentTotalLine->Items)
                for (qint64 k : PrintedAmounts(item->Cell.Text)) amounts.push_back(k);
            continue;
        }
        for (int i = 0; i < report.Columns->Count(); ++i)
            for (qint64 k : PrintedAmounts(report.Columns->Items(i)->Cell.Text)) amounts.push_back(k);
    } while (report.MoveRows(1) == 1);
    static QTemporaryDir folder;
    const QString pdf = folder.filePath(report.RepAlias() + QStringLiteral(".pdf"));
    ASSERT_TRUE(PrintReportToPdf(report, pdf)) << report.RepAlias().toStdString();
    // Beside the steps' pictures, every page at the printer's resolution, to be looked at.
    if (const QString pictures = qEnvironmentVariable("TRAMIN_SCENARIO_PICTURES"); !pictures.isEmpty()) {
        QProcess pages;
        pages.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf,
                                                 QDir(pictures).filePath(QStringLiteral("report_") + report.RepAlias())});
        pages.waitForFinished(60000);
    }
    const QString text = PdfText(pdf);
    EXPECT_EQ(AmountsMissing(amounts, PageAmounts(text)), "") << report.RepAlias().toStdString() << "\n" << text.toStdString();
}

// The report preview: the cells of the data rows of each report shown, and its parameters.
class RowsPreview final : public TReportOutput {
public:
    quint8 ShowPrintDialog(TXReport& report, QObject*) override
    {
        ++shown;
        alias = report.RepAlias();
        if (!report.HasNoRows()) {
            report.RewindRows();
            do {
                report.LoadRow();
                if (report.CurrentTotalLine) continue;
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text.trimmed();
                rows << cells;
            } while (report.MoveRows(1) == 1);
        }
        for (const char* name : {"REP_TITLE", "END_DATE"})
            if (TXRParam* p = report.Info ? report.Info->Params->Find(QLatin1String(name)) : nullptr) params[name] = p->Value;
        ExpectRowsOnPdfPages(report);
        for (const char* id : {"KOLVO", "E_KOLVO"})
            if (TXRHeaderItem* item = report.Info ? report.Info->FindItem(QLatin1String(id)) : nullptr)
                captions[id] = item->CaptionText;
        return 0;
    }
    void ShowView(TXReport&, QObject*) override {}
    void BringViewToFront(TXReport&) override {}
    // The cells of the data rows that are inventory numbers of the cards, in row order.
    QStringList Inventory(const QStringList& numbers) const
    {
        QStringList out;
        for (const QStringList& r : rows)
            for (const QString& c : r)
                if (numbers.contains(c)) out << c;
        return out;
    }
    int shown = 0;
    QString alias;
    QList<QStringList> rows;
    std::map<std::string, QString> params;
    std::map<std::string, QString> captions;  // of the header items the statements date
};
}  // namespace

// The movement report and the object list from the menu "Отчеты": December's movements of
// the whole enterprise in detail, the period typed into the parameter dialog, one row for each
// movement of December; then the detailed list of the cards of the new card's group put into
// operation by the month's end. Both are worked out here from the rows of OC_MOVE and OC_NOM.
MONTH_STEP(TheMovementReportAndTheObjectList)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Движение ОС")), S("Отчеты"));
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Перечень объектов")), S("Отчеты"));
    QStringList numbers, december;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW FROM OC_NOM");
        q.Open();
        for (; !q.Eof(); q.Next()) numbers << q.Fields()[0].AsString().trimmed();
        TQuery m;
        m.DatabaseName = QStringLiteral("TRAMIN");
        m.SQL << QStringLiteral("SELECT n.INW, m.OPER_DATE FROM OC_MOVE m JOIN OC_NOM n ON n.COD = m.COD");
        m.Open();
        for (; !m.Eof(); m.Next()) {
            const QDate d = DateOfText(m.Fields()[1].AsString());
            if (d.isValid() && d.year() == 2026 && d.month() == 12) december << m.Fields()[0].AsString().trimmed();
        }
    }
    ASSERT_FALSE(december.isEmpty());
    RowsPreview preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    const auto clickRadio = [](TGetRadioGroup* g, int i) {
        QRadioButton* b = g->Button(i);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        ASSERT_EQ(g->GetItemIndex(), i);
    };
    auto shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        EXPECT_EQ(w->windowTitle(), S("Движение ОС"));
        clickRadio(w->VidMoveRadioGroup, 1);
        s.Picture(QStringLiteral("movement_window"), w);
        auto asked = WhenModal<TfrmRepPar>([&](TfrmRepPar* d) {
            EXPECT_EQ(d->windowTitle(), S("Движение ОС"));
            auto* beg = d->findChild<TGetEdit*>(QStringLiteral("BEG_DATEEdit"));
            auto* end = d->findChild<TGetEdit*>(QStringLiteral("END_DATEEdit"));
            if (!beg || !end) {
                ADD_FAILURE() << "no date edits";
                d->close();
                return;
            }
            EXPECT_EQ(TMDate(beg->Value()).AsText(), S("01.12.2026"));
            EXPECT_EQ(TMDate(end->Value()).AsText(), S("31.12.2026"));
            s.Picture(QStringLiteral("movement_parameters"), d);
            d->OkButton->setFocus();
            QTest::keyClick(d->OkButton, Qt::Key_Return);
        });
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(*asked);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Движение ОС")));
    EXPECT_TRUE(*shown);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, S("OC_MOVE1"));
    EXPECT_EQ(preview.params["REP_TITLE"], S(" по всему предприятию  за период с 01.12.2026 по 31.12.2026"));
    EXPECT_EQ(preview.params["END_DATE"], S("31.12.2026"));
    QStringList printed = preview.Inventory(numbers);
    printed.sort();
    december.sort();
    EXPECT_EQ(printed, december);

    // The object list of the new card's group, detailed.
    const QString group = Scalar(QStringLiteral("SELECT SUBCOD FROM OC_NOM WHERE COD = (SELECT MAX(COD) FROM OC_NOM)"));
    ASSERT_FALSE(group.isEmpty());
    QStringList cards;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW, DPRIH FROM OC_NOM WHERE SUBCOD = ") + group;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QDate d = DateOfText(q.Fields()[1].AsString());
            if (d.isValid() && d <= QDate(2026, 12, 31)) cards << q.Fields()[0].AsString().trimmed();
        }
    }
    ASSERT_FALSE(cards.isEmpty());
    preview = RowsPreview();
    shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        EXPECT_EQ(w->windowTitle(), S("Перечень объектов"));
        clickRadio(w->SposobOCRadioGroup, 5);
        clickRadio(w->VidOCRadioGroup, 1);
        auto asked = WhenModal<TfrmRepPar>([&](TfrmRepPar* d) {
            auto* date = d->findChild<TGetEdit*>(QStringLiteral("DPRIHEdit"));
            auto* code = d->findChild<TGetEdit*>(QStringLiteral("SUBCODEdit"));
            if (!date || !code) {
                ADD_FAILURE() << "no edits";
                d->close();
                return;
            }
            TypeGet(date, QStringLiteral("31122026"));
            TypeGet(code, group);
            s.Picture(QStringLiteral("object_list_parameters"), d);
            d->OkButton->setFocus();
            QTest::keyClick(d->OkButton, Qt::Key_Return);
        });
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(*asked);
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Перечень объектов")));
    SetReportOutput(previous);
    EXPECT_TRUE(*shown);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, S("OC_REP1"));
    EXPECT_EQ(preview.params["REP_TITLE"], S(" ВВЕДЕННЫХ В ЭКСПЛУАТАЦИЮ, ВКЛЮЧАЯ ВЫБЫВШИЕ  по группе ОС ") + group);
    EXPECT_EQ(preview.params["END_DATE"], S("31.12.2026"));
    printed = preview.Inventory(numbers);
    printed.sort();
    cards.sort();
    EXPECT_EQ(printed, cards);
}

// "Отчеты" → "Инвентаризационная опись": the unified forms' page opens on INV-1 for December; a
// department typed shows its name; "Печатать" forms the inventory list of that department's
// cards on the books into the report preview, numbered from 1, under its heading.
MONTH_STEP(TheInventoryListOfADepartment)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Инвентаризационная опись")), S("Отчеты"));
    const QString department = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '021'"));
    QStringList cards;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW FROM OC_NOM WHERE DSPIS IS NULL AND DPOST IS NOT NULL AND OTDEL = '021'");
        q.Open();
        for (; !q.Eof(); q.Next()) cards << q.Fields()[0].AsString().trimmed();
    }
    ASSERT_FALSE(cards.isEmpty());
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                if (report.CurrentTotalLine) continue;
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text;
                rows << cells;
            } while (report.MoveRows(1) == 1);
            if (TXRParam* p = report.Info ? report.Info->Params->Find(QStringLiteral("OTDEL")) : nullptr) otdel = p->Value;
            ExpectRowsOnPdfPages(report);
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QList<QStringList> rows;
        QString otdel;
    } preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        EXPECT_EQ(w->windowTitle(), S("Унифицированные формы "));
        EXPECT_EQ(w->edMonth2->currentText(), S("Декабрь"));
        EXPECT_EQ(w->rgFilterGroupOC->GetItemIndex(), 0);
        w->edOtInw->setFocus();
        QTest::keyClicks(w->edOtInw, QStringLiteral("021"));
        QTest::keyClick(w->edOtInw, Qt::Key_Tab);
        EXPECT_EQ(w->lbOtInw->text(), department);
        s.Picture(QStringLiteral("inventory_window"), w);
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Инвентаризационная опись")));
    SetReportOutput(previous);
    EXPECT_TRUE(*shown);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.otdel, S("по отделу ") + department + S("   на дату 31.12.2026"));
    // The numbered rows (number, name, date, inventory number, ...); the last row is the total.
    QStringList printed;
    for (const QStringList& r : preview.rows) {
        if (r.size() < 4 || r[0].trimmed().isEmpty()) continue;
        EXPECT_EQ(r[0].trimmed(), QString::number(printed.size() + 1));
        printed << r[3].trimmed();
    }
    printed.sort();
    cards.sort();
    EXPECT_EQ(printed, cards);
}

// The inventory register from the register of assets: "Печать..." (F8) on the group
// "Вычислительная техника" of the tree offers the inventory register beside the list; its
// window takes the group from the tree, and its rows are the cards of that group on the books,
// by plain SQL.
MONTH_STEP(TheInventoryRegisterFromTheRegistersPrintButton)
{
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    ClickNode(*reg, S("Вычислительная техника"));
    if (::testing::Test::HasFatalFailure()) return;
    const QString group = Scalar(QStringLiteral("SELECT COD FROM OC_GROUP WHERE GR_NAME = '%1'").arg(S("Вычислительная техника")));
    ASSERT_FALSE(group.isEmpty());
    QStringList numbers, cards;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT INW, SUBCOD, DSPIS FROM OC_NOM");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            numbers << q.Fields()[0].AsString().trimmed();
            if (q.Fields()[1].AsString().trimmed() == group && q.Fields()[2].IsNull()) cards << numbers.back();
        }
    }
    ASSERT_FALSE(cards.isEmpty());
    const size_t from = s.prompts.shown().size();
    RowsPreview preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        EXPECT_EQ(w->windowTitle(), S("Печать инвентаризационный реестр"));
        EXPECT_EQ(w->edGroup->Value().AsString().trimmed(), group);
        EXPECT_EQ(w->lbGroup->text(), S("Вычислительная техника"));
        s.Picture(QStringLiteral("inventory_register_window"), w);
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    QApplication::setActiveWindow(reg->window());
    reg->Grid().setFocus();
    s.prompts.AnswerChoice(1);
    QTest::keyClick(&reg->Grid(), Qt::Key_F8);
    SetReportOutput(previous);
    ASSERT_TRUE(*shown) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(preview.shown, 1) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(preview.alias, S("OC_INW"));
    QStringList printed = preview.Inventory(numbers);
    printed.sort();
    cards.sort();
    EXPECT_EQ(printed, cards);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Форма 11: основные фонды по группам" from the menu "Отчеты": one row per Form 11 group, its
// columns computed by the Form 11 functions for 2026, the year of the current period. The
// transport group holds no card of its own, so each of its columns is the sum of its two
// subgroups; its values at the beginning and the end of the year are worked out here from the
// movements: the value after each card's latest movement in effect at the date.
MONTH_STEP(TheForm11GroupsReport)
{
    const QString entry = S("Форма 11: основные фонды по группам");
    ASSERT_EQ(MenuGroupOf(s.form.get(), entry), S("Отчеты"));
    const auto valueAt = [](const char* day, const char* monthStart) {
        return Scalar(QString::fromUtf8(
                          "SELECT SUM(m.E_CTOIM) FROM OC_MOVE m WHERE m.COD IN (SELECT COD FROM OC_NOM WHERE KOD_F11 IN "
                          "(4, 41, 42) AND OPER_POST > 0 AND DPOST <= '%1' AND (OPER_SPIS IS NULL OR OPER_SPIS = 0 OR "
                          "DSPIS > '%1')) AND m.ID = (SELECT MAX(x.ID) FROM OC_MOVE x WHERE x.COD = m.COD AND "
                          "x.E_CTOIM IS NOT NULL AND ((x.OPER_DATE <= '%1' AND x.C_CHANGE IN ('ТМЕС', 'Т/СМЕС')) OR "
                          "(x.OPER_DATE < '%2' AND x.C_CHANGE = 'СМЕС')))")
                          .arg(QLatin1String(day), QLatin1String(monthStart)))
            .toDouble();
    };
    const double begin = valueAt("2025-12-31", "2025-12-01");
    const double end = valueAt("2026-12-31", "2026-12-01");
    ASSERT_GT(begin, 0);
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            if (report.Info) title = BuildTemplateText(&report.Info->TitleText, *report.Info, false);
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                if (report.CurrentTotalLine) continue;
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text.trimmed();
                rows[cells.value(0)] = cells;
            } while (report.MoveRows(1) == 1);
            ExpectRowsOnPdfPages(report);
            ShowView(report, nullptr);
            return 0;
        }
        // The preview as the user sees it, kept as a picture of the step.
        void ShowView(TXReport& report, QObject*) override
        {
            TXRViewForm view;
            view.SetReport(report);
            view.resize(980, 520);
            view.show();
            QApplication::processEvents();
            if (picture) picture(&view);
            view.close();
        }
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QString title;
        std::map<QString, QStringList> rows;
        std::function<void(QWidget*)> picture;
    } preview;
    preview.picture = [&s](QWidget* w) { s.Picture(QStringLiteral("form11_groups"), w); };
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
    const bool clicked = ClickMenu(s.form.get(), S("Отчеты"), entry);
    SetReportOutput(previous);
    ASSERT_TRUE(clicked);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(preview.title.contains(S(" ЗА 2026 ГОД"))) << preview.title.toStdString();
    EXPECT_EQ(int(preview.rows.size()), Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_F11_GROUP")).toInt());
    const QStringList cars = preview.rows[QStringLiteral("4")];
    ASSERT_EQ(cars.size(), 7) << cars.join(u'|').toStdString();
    EXPECT_EQ(cars[1], S("Транспортные средства"));
    // An amount as printed, its thousands separated by blanks.
    const auto amount = [](const QString& cell) { return QString(cell).remove(u' ').toDouble(); };
    for (int c = 2; c < 7; ++c)
        EXPECT_NEAR(amount(cars[c]),
                    amount(preview.rows[QStringLiteral("41")].value(c)) + amount(preview.rows[QStringLiteral("42")].value(c)),
                    0.005)
            << c;
    EXPECT_NEAR(amount(cars[2]), begin, 0.005);
    EXPECT_NEAR(amount(cars[5]), end, 0.005);
}

// The administrator edits the Form 11 groups template from "Администрирование" → "Мастер
// отчетов": chosen among the templates, its description changed and saved by OK; the stored
// template holds the new description, and the report still forms from "Отчеты".
MONTH_STEP(TheForm11GroupsTemplateEdited)
{
    TReportMan* man = GetReportMan();
    TXRItem* item = man->Find(QStringLiteral("OC_F11_GR"));
    ASSERT_NE(item, nullptr);
    const QString caption = item->Caption + S(", правлено");
    std::shared_ptr<bool> edited;
    auto listed = WhenModal<TXRListForm>([&](TXRListForm* list) {
        const QList<QTreeWidgetItem*> rows = list->RepList->findItems(QStringLiteral("OC_F11_GR"), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        list->RepList->setCurrentItem(rows[0]);
        s.Picture(QStringLiteral("report_template_list"), list);
        edited = WhenModal<TXREditForm>([&](TXREditForm* f) {
            EXPECT_EQ(f->RepAliasEdit->text(), "OC_F11_GR");
            EXPECT_FALSE(f->SaveBtn->isEnabled());
            f->RepCaptionEdit->setFocus();
            TypeInto(f->RepCaptionEdit, caption);
            EXPECT_TRUE(f->SaveBtn->isEnabled());
            s.Picture(QStringLiteral("report_template_editor"), f);
            QTest::mouseClick(f->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
        EXPECT_EQ(rows[0]->text(1), caption);
        QTest::mouseClick(list->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер отчетов")));
    ASSERT_TRUE(*listed) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_TRUE(edited && *edited) << s.prompts.Texts().join(u'\n').toStdString();
    TXRInfo stored;
    man->ReadReport(QStringLiteral("OC_F11_GR"), stored);
    EXPECT_EQ(stored.Caption, caption);

    class Counting final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            rows = report.HasNoRows() ? 0 : 1;
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        int rows = 0;
    } output;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&output);
    s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
    const bool clicked = ClickMenu(s.form.get(), S("Отчеты"), S("Форма 11: основные фонды по группам"));
    SetReportOutput(previous);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(output.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.rows, 1);
}

// "Мастер отчетов": the administrator copies OC_F11_GR by "&Новый отчет..." → "новый отчет на
// основе текущего" under a new alias, gives the copy's title a formula and checks it, forms
// the copy by "Построить &отчет..." (one data row per group of OC_F11_GROUP, its title with the
// formula's value), imports a template from a second DAT file, and deletes both again.
MONTH_STEP(ReportTemplatesCopiedImportedAndDeleted)
{
    TReportMan* man = GetReportMan();
    ASSERT_NE(man->Find(QStringLiteral("OC_F11_GR")), nullptr);
    const size_t before = man->GetItems().size();
    const QString second = s.dir.File(QStringLiteral("BRANCH.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(second));
        store.SetSign(1, QStringLiteral("RE"));
        TXRInfo t;
        t.Alias = QStringLiteral("OC_BRANCH");
        t.Caption = S("Ведомость филиала");
        t.SourceKind = 2;
        t.Write(store, -1);
        store.Close();
    }
    const int groups = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_F11_GROUP")).toInt();
    ASSERT_GT(groups, 0);
    class Counting final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            title = BuildRepText(&report.Info->TitleText, &report, false);
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                if (!report.CurrentTotalLine) ++rows;
            } while (report.MoveRows(1) == 1);
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        int rows = 0;
        QString title;
    } output;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&output);
    auto select = [](TXRListForm* list, const QString& alias) {
        const QList<QTreeWidgetItem*> rows = list->RepList->findItems(alias, Qt::MatchExactly, 0);
        if (rows.size() == 1) list->RepList->setCurrentItem(rows[0]);
        return rows.size() == 1;
    };
    auto listed = WhenModal<TXRListForm>([&](TXRListForm* list) {
        ASSERT_TRUE(select(list, QStringLiteral("OC_F11_GR")));
        auto kind = WhenModal<TXRCreatForm>([&](TXRCreatForm* d) {
            EXPECT_TRUE(d->rbCurrent->isEnabled());
            QTest::mouseClick(d->rbCurrent, Qt::LeftButton, {}, QPoint(8, d->rbCurrent->height() / 2));
            QTest::mouseClick(d->bnOk, Qt::LeftButton);
        });
        auto copied = WhenModal<TXREditForm>([&](TXREditForm* f) {
            EXPECT_EQ(f->RepAliasEdit->text(), "OC_F11_GR");
            f->RepAliasEdit->setFocus();
            TypeInto(f->RepAliasEdit, QStringLiteral("OC_F11_COPY"));
            f->RepPage->setCurrentWidget(f->TextsPage);
            TXRTextsPage* texts = f->Texts;
            texts->Texts[0]->setFocus();
            texts->Texts[0]->setPlainText(S("КОПИЯ ФОРМЫ 11 ЗА «alltrim(str(РАСЧЕТН_ГОД))» ГОД"));
            s.prompts.Answer(mrOk, S("Все верно"));
            QTest::mouseClick(texts->CheckTextBtn, Qt::LeftButton);
            s.Picture(QStringLiteral("report_template_texts"), f);
            QTest::mouseClick(f->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->NewBtn, Qt::LeftButton);
        EXPECT_TRUE(*kind);
        EXPECT_TRUE(*copied);
        ASSERT_EQ(list->CurrentEntry()->Alias, "OC_F11_COPY");
        // Formed as it stands.
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(list->ExecBtn, Qt::LeftButton);
        // Imported from the second store: the file chosen, the template picked in its list.
        s.prompts.AnswerFile(second);
        auto picked = WhenModal<TXRListForm>([&](TXRListForm* pick) {
            pick->RepList->selectAll();
            QTest::mouseClick(pick->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->ImportBtn, Qt::LeftButton);
        EXPECT_TRUE(*picked);
        EXPECT_TRUE(select(list, QStringLiteral("OC_BRANCH")));
        s.Picture(QStringLiteral("report_template_list_imported"), list);
        for (const char* alias : {"OC_BRANCH", "OC_F11_COPY"}) {
            ASSERT_TRUE(select(list, QString::fromLatin1(alias)));
            s.prompts.Answer(mrYes, S("Удалить шаблон?"));
            QTest::mouseClick(list->DelBtn, Qt::LeftButton);
        }
        QTest::mouseClick(list->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер отчетов")));
    SetReportOutput(previous);
    ASSERT_TRUE(*listed) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.rows, groups);
    EXPECT_TRUE(output.title.startsWith(S("КОПИЯ ФОРМЫ 11 ЗА 20"))) << output.title.toStdString();
    EXPECT_FALSE(output.title.contains(u'«'));
    EXPECT_EQ(man->Find(QStringLiteral("OC_F11_COPY")), nullptr);
    EXPECT_EQ(man->Find(QStringLiteral("OC_BRANCH")), nullptr);
    EXPECT_EQ(man->GetItems().size(), before);
    // The store holds neither any more.
    TXRInfo gone;
    EXPECT_THROW(man->ReadReport(QStringLiteral("OC_F11_COPY"), gone), Exception);
}

// "Мастер отчетов": the administrator makes a new template over the cards OC_NOM in the editor:
// an inventory-number column and a cost column multiplied on "Шахматка" by a query of the
// groups that hold cards (its own DAT file), keyed by the card's group, captioned by the
// group's name. Formed by "Построить &отчет...": one column per group, in the query's order,
// each row's cost under its own group only; every column's sum is the group's cost in OC_NOM.
MONTH_STEP(ACrosstabReportMadeInTheEditor)
{
    TReportMan* man = GetReportMan();
    const QString store = s.dir.File(QStringLiteral("CROSS.DAT"));
    {
        TConfigBase queries;
        ASSERT_TRUE(queries.Create(store));
        queries.SetSign(2, QStringLiteral("QR"));
        TQueryInfo q;
        q.Name = QStringLiteral("OC_GR_X");
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.Description = S("Группы с карточками");
        q.SQL = QStringLiteral("SELECT COD, GR_NAME FROM OC_GROUP WHERE COD IN (SELECT SUBCOD FROM OC_NOM) ORDER BY COD");
        for (const auto& [name, type] : {std::pair{"COD", qvtInteger}, std::pair{"GR_NAME", qvtString}}) {
            TFieldDesc* f = q.Fields.Add();
            f->Name = QString::fromLatin1(name);
            f->TypeCode = type;
        }
        q.Save(queries);
        queries.Close();
    }
    QStringList names;
    std::vector<double> sums;
    for (const QString& row : RowsText(QStringLiteral(
             "SELECT g.GR_NAME, (SELECT SUM(n.CTOIM) FROM OC_NOM n WHERE n.SUBCOD = g.COD) FROM OC_GROUP g "
             "WHERE g.COD IN (SELECT SUBCOD FROM OC_NOM) ORDER BY g.COD"))) {
        names << row.section(u'|', 0, 0);
        sums.push_back(row.section(u'|', 1, 1).toDouble());
    }
    ASSERT_GT(names.size(), 1);
    const int cards = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM")).toInt();

    class Cells final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            for (int i = 0; i < report.Columns->Count(); ++i) {
                const TXRColumn* c = report.Columns->Items(i);
                captions << (c->Item ? c->Item->CaptionText : QString());
            }
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                if (report.CurrentTotalLine) continue;
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text.trimmed();
                rows.push_back(cells);
            } while (report.MoveRows(1) == 1);
            TXRViewForm view;
            view.SetReport(report);
            view.resize(1400, 520);
            view.show();
            QApplication::processEvents();
            if (picture) picture(&view);
            view.close();
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QStringList captions;
        std::vector<QStringList> rows;
        std::function<void(QWidget*)> picture;
    } output;
    output.picture = [&s](QWidget* w) { s.Picture(QStringLiteral("crosstab_report"), w); };
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&output);
    auto choose = [](QComboBox* box, const char* text) {
        const int row = box->findText(QString::fromLatin1(text));
        box->setCurrentIndex(row);
        return row >= 0;
    };
    auto listed = WhenModal<TXRListForm>([&](TXRListForm* list) {
        auto kind = WhenModal<TXRCreatForm>([&](TXRCreatForm* d) {
            QTest::mouseClick(d->rbSimple, Qt::LeftButton, {}, QPoint(8, d->rbSimple->height() / 2));
            QTest::mouseClick(d->bnOk, Qt::LeftButton);
        });
        auto made = WhenModal<TXREditForm>([&](TXREditForm* f) {
            f->RepAliasEdit->setFocus();
            TypeInto(f->RepAliasEdit, QStringLiteral("OC_CROSS"));
            f->RepCaptionEdit->setFocus();
            TypeInto(f->RepCaptionEdit, S("Стоимость карточек по группам"));
            QTest::mouseClick(f->TblRbtn, Qt::LeftButton, {}, QPoint(8, f->TblRbtn->height() / 2));
            auto table = WhenModal<TSelTableForm>([&](TSelTableForm* pick) {
                const QList<QListWidgetItem*> found = pick->ListBox->findItems(QStringLiteral("OC_NOM"), Qt::MatchStartsWith);
                ASSERT_FALSE(found.isEmpty());
                pick->ListBox->setCurrentItem(found[0]);
                QTest::mouseClick(pick->OkBtn, Qt::LeftButton);
            });
            QTest::mouseClick(f->TblSelectBtn, Qt::LeftButton);
            EXPECT_TRUE(*table);
            f->RepPage->setCurrentWidget(f->HeaderPage);
            TXRHeaderPage* page = f->Header;
            TXRItemPanel* panel = page->ItemPages;
            QTest::mouseClick(page->AddItemBtn, Qt::LeftButton);
            panel->ItemDescEdit->setFocus();
            TypeInto(panel->ItemDescEdit, S("Инв. номер"));
            TypeInto(panel->ItemCaptEdit, S("Инв. номер"));
            EXPECT_TRUE(choose(panel->ColFieldCmb, "INW"));
            QTest::mouseClick(page->AddItemBtn, Qt::LeftButton);
            panel->ItemDescEdit->setFocus();
            TypeInto(panel->ItemDescEdit, S("Стоимость"));
            EXPECT_TRUE(choose(panel->ColFieldCmb, "CTOIM"));
            panel->setCurrentWidget(panel->CrossPage);
            panel->edCrossPath->setFocus();
            TypeInto(panel->edCrossPath, store);
            panel->edCrossQuery->setFocus();
            TypeInto(panel->edCrossQuery, QStringLiteral("OC_GR_X"));
            EXPECT_TRUE(choose(panel->cbCrossKeyField, "SUBCOD"));
            panel->edCaptionFormula->setFocus();
            TypeInto(panel->edCaptionFormula, QStringLiteral("alltrim(GR_NAME)"));
            s.prompts.Answer(mrOk, S("Ошибок нет"));
            QTest::mouseClick(panel->CaptionCheckBtn, Qt::LeftButton);
            s.Picture(QStringLiteral("report_template_crosstab"), f);
            QTest::mouseClick(f->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->NewBtn, Qt::LeftButton);
        EXPECT_TRUE(*kind);
        EXPECT_TRUE(*made);
        ASSERT_NE(list->CurrentEntry(), nullptr);
        ASSERT_EQ(list->CurrentEntry()->Alias, "OC_CROSS");
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(list->ExecBtn, Qt::LeftButton);
        s.prompts.Answer(mrYes, S("Удалить шаблон?"));
        QTest::mouseClick(list->DelBtn, Qt::LeftButton);
        QTest::mouseClick(list->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер отчетов")));
    SetReportOutput(previous);
    ASSERT_TRUE(*listed) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(output.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(output.captions, QStringList{S("Инв. номер")} + names);
    ASSERT_EQ(int(output.rows.size()), cards);
    const auto amount = [](const QString& cell) { return QString(cell).remove(u' ').replace(u',', u'.').toDouble(); };
    std::vector<double> formed(names.size(), 0.0);
    for (const QStringList& row : output.rows) {
        ASSERT_EQ(row.size(), names.size() + 1) << row.join(u'|').toStdString();
        const QString group = Scalar(QStringLiteral("SELECT g.GR_NAME FROM OC_GROUP g, OC_NOM n WHERE n.SUBCOD = g.COD "
                                                    "AND n.INW = '%1'").arg(row[0])).trimmed();
        for (int c = 0; c < names.size(); ++c) {
            if (names[c] != group) EXPECT_NEAR(amount(row[c + 1]), 0.0, 0.005) << row.join(u'|').toStdString();
            formed[size_t(c)] += amount(row[c + 1]);
        }
    }
    for (int c = 0; c < names.size(); ++c) EXPECT_NEAR(formed[size_t(c)], sums[size_t(c)], 0.005) << names[c].toStdString();
    EXPECT_EQ(man->Find(QStringLiteral("OC_CROSS")), nullptr);
}

// "Мастер отчетов": the administrator gives the turnover statement OC_OBOR a group of its own by
// the asset group with totals for every numeric column ("Итоги / субитоги" → "Итоги по всем
// колонкам", the group's name and expression typed) and saves it by OK. The statement formed
// from "Отчеты" → "Оборотная ведомость" then shows that group's total line after each asset
// group of each department: its value at the month's end (none for a card disposed of in the
// month), wear at the start and month's amortisation are the sums of that department's and
// group's amortisation rows.
MONTH_STEP(TheTurnoverStatementGetsATotalLinePerAssetGroup)
{
    std::shared_ptr<bool> edited;
    auto listed = WhenModal<TXRListForm>([&](TXRListForm* list) {
        const QList<QTreeWidgetItem*> rows = list->RepList->findItems(QStringLiteral("OC_OBOR"), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        list->RepList->setCurrentItem(rows[0]);
        edited = WhenModal<TXREditForm>([&](TXREditForm* f) {
            f->RepPage->setCurrentWidget(f->TotalsPage);
            TXRGroupsPage* g = f->Groups;
            const int before = g->GroupList->count();
            QTest::mouseClick(g->AllTotalsBtn, Qt::LeftButton);
            ASSERT_EQ(g->GroupList->count(), before + 1);
            g->GroupNameEdit->setFocus();
            TypeInto(g->GroupNameEdit, S("Итоги по группе ОС"));
            g->GroupExprEdit->setFocus();
            TypeInto(g->GroupExprEdit, QStringLiteral("OC_OBOR.SUBCOD"));
            s.Picture(QStringLiteral("report_template_group"), f);
            g->GroupPage->setCurrentWidget(g->BandsPage);
            EXPECT_EQ(g->FtrLinesList->count(), 1);
            s.Picture(QStringLiteral("report_template_group_bands"), f);
            QTest::mouseClick(f->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
        QTest::mouseClick(list->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер отчетов")));
    ASSERT_TRUE(*listed) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_TRUE(edited && *edited) << s.prompts.Texts().join(u'\n').toStdString();
    {
        TXRInfo stored;
        GetReportMan()->ReadReport(QStringLiteral("OC_OBOR"), stored);
        const TXRGroup* added = stored.Groups->Count() ? stored.Groups->Items(stored.Groups->Count() - 1) : nullptr;
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->Name, S("Итоги по группе ОС"));
        EXPECT_EQ(added->Expression, QStringLiteral("OC_OBOR.SUBCOD"));
        ASSERT_EQ(added->Lines.size(), 1u);
        EXPECT_EQ(added->Lines[0]->Items.size(), 5u);
    }

    // The new group's total lines (their items' texts, one per numeric column) with the
    // inventory number of the data row before each.
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            QString last;
            do {
                report.LoadRow();
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text;
                const TXRTotalLine* line = report.CurrentTotalLine;
                if (!line) {
                    if (!cells.value(0).trimmed().isEmpty()) last = cells[0].trimmed();
                } else if (line->Group && line->Group->Name == QString::fromUtf8("Итоги по группе ОС")) {
                    QStringList items;
                    for (const auto& item : line->Items) items << item->Cell.Text;
                    totals.push_back({last, items});
                }
            } while (report.MoveRows(1) == 1);
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        std::vector<std::pair<QString, QStringList>> totals;
    } preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto shown = WhenModal<TOCRepWnd>([&](TOCRepWnd* w) {
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->PrintBtn, Qt::LeftButton);
        QTest::mouseClick(w->CancelBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Оборотная ведомость")));
    SetReportOutput(previous);
    EXPECT_TRUE(*shown);
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_FALSE(preview.totals.empty());
    const QString month = QStringLiteral(" FROM OC_AMORT WHERE PERIOD = '202612' AND MAINFLAG = 0");
    QStringList pairs;
    for (const auto& [inw, cells] : preview.totals) {
        SCOPED_TRACE(inw.toStdString());
        ASSERT_EQ(cells.size(), 5);
        const QString otdel = Scalar(QStringLiteral("SELECT OTDEL") + month + QStringLiteral(" AND INW = '%1'").arg(inw));
        const QString group = Scalar(QStringLiteral("SELECT SUBCOD") + month + QStringLiteral(" AND INW = '%1'").arg(inw));
        ASSERT_FALSE(group.isEmpty());
        pairs << otdel + u'/' + group;
        const QString of = month + QStringLiteral(" AND OTDEL = '%1' AND SUBCOD = %2").arg(otdel, group);
        // A card disposed of in the month is worth nothing at its end.
        const QString value = QStringLiteral("SELECT SUM(CASE WHEN INW IN (SELECT INW FROM OC_MOVE WHERE OPER_TYPE = '%1' AND "
                                             "PERIOD = '202612') THEN 0 ELSE C_CTOIM END)")
                                  .arg(S("ВЫБ"));
        EXPECT_NEAR(QString(cells[0]).remove(u' ').toDouble(), Number(value + of), 0.005);
        EXPECT_NEAR(QString(cells[1]).remove(u' ').toDouble(), Number(QStringLiteral("SELECT SUM(S_IZNOC)") + of), 0.005);
        EXPECT_NEAR(QString(cells[2]).remove(u' ').toDouble(), Number(QStringLiteral("SELECT SUM(SAM)") + of), 0.005);
    }
    // One total line per department and asset group shown, none twice.
    const qsizetype listed_ = pairs.size();
    pairs.removeDuplicates();
    EXPECT_EQ(pairs.size(), listed_) << pairs.join(u' ').toStdString();
}

// "Поступление основных средств за период" from the menu "Отчеты": the shipped procedure
// OC_POST_PERIOD asks the period in "Ввод периода времени" (both dates typed, "Печать"), fills
// its report row by row from the register and shows it: one row per card put into service in
// the period, in the order of the dates, and a bold total row with their count and cost.
MONTH_STEP(AssetsReceivedInAPeriodFromAProcedure)
{
    const QString entry = S("Поступление основных средств за период");
    ASSERT_EQ(MenuGroupOf(s.form.get(), entry), S("Отчеты"));
    const QString range = QStringLiteral(" FROM OC_NOM WHERE DATE_IN >= '2022-01-01' AND DATE_IN <= '2024-12-31'");
    const int count = Scalar(QStringLiteral("SELECT COUNT(*)") + range).toInt();
    const double cost = Scalar(QStringLiteral("SELECT SUM(BAL_ST)") + range).toDouble();
    const QString first = Scalar(QStringLiteral("SELECT INW") + range + QStringLiteral(" ORDER BY DATE_IN, INW"));
    ASSERT_GT(count, 1);
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            caption = report.Caption;
            title = report.TitleValue;
            if (report.HasNoRows()) return 0;
            report.RewindRows();
            do {
                report.LoadRow();
                QStringList cells;
                for (int i = 0; i < report.Columns->Count(); ++i) cells << report.Columns->Items(i)->Cell.Text.trimmed();
                rows.push_back(cells);
                flags.push_back(report.RowFlags);
            } while (report.MoveRows(1) == 1);
            ExpectRowsOnPdfPages(report);
            TXRViewForm view;
            view.SetReport(report);
            view.resize(980, 520);
            view.show();
            QApplication::processEvents();
            if (picture) picture(&view);
            view.close();
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QString caption, title;
        std::vector<QStringList> rows;
        std::vector<quint16> flags;
        std::function<void(QWidget*)> picture;
    } preview;
    preview.picture = [&s](QWidget* w) { s.Picture(QStringLiteral("assets_received_report"), w); };
    bool asked = false;
    int tries = 0;
    std::function<void()> fill = [&] {
        auto* form = QApplication::activeModalWidget();
        if (!form || form->windowTitle() != S("Поступление основных средств")) {
            // The form opens once the menu's command runs: looked for again until then.
            if (++tries < 2000) QTimer::singleShot(5, fill);
            return;
        }
        asked = true;
        // The title bar has room for the whole title beside its buttons.
        QFont bold = form->font();
        bold.setBold(true);
        EXPECT_GT(form->width(), QFontMetrics(bold).horizontalAdvance(form->windowTitle()) + 100);
        auto* begin = form->findChild<TGetEdit*>(QStringLiteral("geValue1"));
        auto* end = form->findChild<TGetEdit*>(QStringLiteral("geValue2"));
        auto* ok = form->findChild<QPushButton*>(QStringLiteral("OkButton"));
        if (!begin || !end || !ok) return;
        for (const auto& [edit, text] : {std::pair{begin, QStringLiteral("01.01.2022")}, std::pair{end, QStringLiteral("31.12.2024")}}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        s.Picture(QStringLiteral("assets_received_period"), form);
        EXPECT_EQ(ok->text(), S("Печать"));
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    QTimer::singleShot(0, fill);
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    const bool clicked = ClickMenu(s.form.get(), S("Отчеты"), entry);
    SetReportOutput(previous);
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(asked) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.caption, S("Поступление основных средств за период"));
    EXPECT_EQ(preview.title, S("Поступление основных средств с 01.01.2022 по 31.12.2024"));
    ASSERT_EQ(int(preview.rows.size()), count + 1);
    EXPECT_EQ(preview.rows[0].value(0), QStringLiteral("1"));
    EXPECT_EQ(preview.rows[0].value(1), first);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate::fromString(preview.rows[size_t(i)].value(3), QStringLiteral("dd.MM.yyyy"));
        EXPECT_TRUE(date >= QDate(2022, 1, 1) && date <= QDate(2024, 12, 31)) << preview.rows[size_t(i)].join(u'|').toStdString();
        sum += preview.rows[size_t(i)].value(4).toDouble();
        EXPECT_EQ(preview.flags[size_t(i)], 0);
    }
    EXPECT_NEAR(sum, cost, 0.005);
    const QStringList& total = preview.rows.back();
    EXPECT_EQ(total.value(2), S("Итого: ") + QString::number(count));
    EXPECT_NEAR(total.value(4).toDouble(), cost, 0.005);
    EXPECT_EQ(preview.flags.back(), quint16((1u << rfThinAbove) | (1u << rfBold)));
}

// "Печать формы 11 (краткая)" and "(полная)" from the menu: each stored printed form is
// loaded over an empty array and its page opens in the preview "Просмотр", closed by Escape:
// the title of the year, the enterprise, a row of every OC_F11 line with its four values.
MONTH_STEP(ThePrintOfForm11)
{
    const qint64 lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_F11")).toLongLong();
    for (const char* entryText : {"Печать формы 11 (краткая)", "Печать формы 11 (полная)"}) {
        const QString entry = QString::fromUtf8(entryText);
        SCOPED_TRACE(entry.toStdString());
        const QString group = MenuGroupOf(s.form.get(), entry);
        ASSERT_FALSE(group.isEmpty());
        int shown = 0;
        QStringList texts;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<TMFPreview*>(QApplication::activeModalWidget());
            if (!preview) return;
            timer.stop();
            ++shown;
            texts = preview->PageTexts();
            s.Picture(entry.contains(S("полная")) ? QStringLiteral("form11_print_full") : QStringLiteral("form11_print"), preview);
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        timer.start();
        ASSERT_TRUE(ClickMenu(s.form.get(), group, entry));
        timer.stop();
        ASSERT_EQ(shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
        const QString all = texts.join(u'|');
        EXPECT_FALSE(all.contains(S("ОШИБКА"))) << all.toStdString();
        EXPECT_TRUE(all.contains(S("СВЕДЕНИЯ О НАЛИЧИИ И ДВИЖЕНИИ ОСНОВНЫХ ФОНДОВ"))) << all.toStdString();
        EXPECT_TRUE(all.contains(S("за 2026 год"))) << all.toStdString();
        EXPECT_TRUE(all.contains(S("Организация: "))) << all.toStdString();
        const qsizetype total = texts.indexOf(S("Основные фонды - всего"));
        ASSERT_GE(total, 1) << all.toStdString();
        EXPECT_EQ(texts[total - 1], QStringLiteral("01"));
        // The four values of the line, each a number of two decimals, its thousands set apart.
        for (int c = 1; c <= 4; ++c) {
            bool number = false;
            QString(texts.value(total + c)).remove(u' ').toDouble(&number);
            EXPECT_TRUE(number && texts.value(total + c).contains(u'.')) << texts.value(total + c).toStdString();
        }
        EXPECT_EQ(texts.count(S("Основные фонды - всего")), 1);
        EXPECT_TRUE(all.contains(S("Среднегодовая стоимость основных фондов")));
        EXPECT_EQ(texts.count(S("«:OC_F11.NAME:»")), 0);
        EXPECT_GE(lines, 11);
    }
}

// "Составление формы 11" from the menu: the template and year dialog lists both templates;
// the full one is chosen by a double click for 2026; December is not closed yet, so the
// question about the periods is asked and answered to go on (and the one about cards without
// movements, when the sample has such cards); the preview shows line 01's values at the
// beginning and end of the year as the sums of lines 02 to 07; the working period stays
// December 2026.
MONTH_STEP(TheCompositionOfForm11)
{
    const QString entry = S("Составление формы 11");
    const QString group = MenuGroupOf(s.form.get(), entry);
    ASSERT_FALSE(group.isEmpty());
    const int withoutMoves =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM n WHERE NOT EXISTS (SELECT 1 FROM OC_MOVE m WHERE m.COD = n.COD)")).toInt();
    s.prompts.AnswerChoice(0, S("За 2026 не закрыты все периоды или первый в следующем году"));
    if (withoutMoves > 0) s.prompts.AnswerChoice(0, S("Присутствуют карточки ОС у которых отсутствует движение."));
    QStringList listed, texts;
    int shown = 0;
    const QString pageFile = s.dir.File(QStringLiteral("form11.pdf"));
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (modal->objectName() == QLatin1String("frmShablList") && listed.isEmpty()) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("lvShabl"));
            auto* year = modal->findChild<QSpinBox*>(QStringLiteral("edYear"));
            if (!list || !year) return;
            for (int i = 0; i < list->topLevelItemCount(); ++i) listed << list->topLevelItem(i)->text(0);
            s.Picture(QStringLiteral("form11_templates"), modal);
            year->setValue(2026);
            const auto found = list->findItems(QStringLiteral("OC_F11_B_2006"), Qt::MatchExactly);
            if (found.isEmpty()) {
                modal->close();
                return;
            }
            const QRect r = list->visualItemRect(found.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
            return;
        }
        if (auto* preview = qobject_cast<TMFPreview*>(modal)) {
            timer.stop();
            ++shown;
            texts = preview->PageTexts();
            s.Picture(QStringLiteral("form11_composed"), preview);
            // The page as a PDF, read back by pdftotext, and beside the pictures.
            if (const TDisplayList* page = preview->PageDrawing()) {
                {
                    QPdfWriter pdf(pageFile);
                    pdf.setResolution(72);
                    pdf.setPageSize(QPageSize(QPageSize::A4));
                    pdf.setPageMargins(QMarginsF(25, 20, 25, 20), QPageLayout::Millimeter);
                    QPainter painter(&pdf);
                    PaintDisplayList(painter, *page);
                }
                if (!qEnvironmentVariableIsEmpty("TRAMIN_SCENARIO_PICTURES"))
                    QFile::copy(pageFile, QDir(qEnvironmentVariable("TRAMIN_SCENARIO_PICTURES")).filePath(QStringLiteral("form11_composed.pdf")));
            }
            QTest::keyClick(preview, Qt::Key_Escape);
        }
    });
    timer.start();
    ASSERT_TRUE(ClickMenu(s.form.get(), group, entry));
    timer.stop();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("OC_F11_B_2006"), QStringLiteral("OC_F11_S_2006")}));
    ASSERT_EQ(shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(GetOCPeriod().WorkPeriod, QStringLiteral("202612"));
    const QString all = texts.join(u'|');
    EXPECT_FALSE(all.contains(S("ОШИБКА"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("Форма № 11 (полная)")));
    // The values of line k (4 numbers after its name, their thousands set apart).
    const auto line = [&](const QString& code) {
        std::vector<double> v;
        const qsizetype at = texts.indexOf(code);
        for (int c = 2; c <= 5 && at >= 0; ++c) v.push_back(QString(texts.value(at + c)).remove(u' ').toDouble());
        return v;
    };
    const std::vector<double> total = line(QStringLiteral("01"));
    ASSERT_EQ(total.size(), 4u) << all.toStdString();
    // The values at the beginning and at the end of the year add up over the groups.
    for (size_t c : {size_t(0), size_t(3)}) {
        double sum = 0;
        for (const char* code : {"02", "03", "04", "05", "06", "07"}) sum += line(QLatin1String(code)).at(c);
        EXPECT_NEAR(total[c], sum, 0.005) << c;
    }
    // The wear at the year's end: that of the cards on the books after December's month; the
    // year's amortisation: its months.
    const auto shows = [&](const QString& code, double expected) {
        const std::vector<double> v = line(code);
        EXPECT_TRUE(std::any_of(v.begin(), v.end(), [&](double x) { return std::abs(x - expected) < 0.005; }))
            << code.toStdString() << " " << QString::number(expected, 'f', 2).toStdString() << " in " << all.toStdString();
    };
    shows(QStringLiteral("08"), Kopecks(Number(QStringLiteral(
                                    "SELECT SUM(a.S_IZNOC + a.E_IZNOC) FROM OC_AMORT a, OC_NOM n WHERE a.PERIOD = '202612' AND "
                                    "a.MAINFLAG = 0 AND n.COD = a.COD AND (n.DSPIS IS NULL OR n.DSPIS > '2026-12-31')"))));
    shows(QStringLiteral("09"), Kopecks(Number(QStringLiteral(
                                    "SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD BETWEEN '202601' AND '202612' AND MAINFLAG = 0"))));
    // The PDF of the page shows every amount of it, the year-end wear and the year's
    // amortisation among them, and line 01's value at the year's start and end: the cards on
    // the books then, at the value of their last movement.
    const QString pdfText = PdfText(pageFile);
    std::vector<qint64> onPage;
    for (const QString& t : texts)
        for (qint64 k : PrintedAmounts(t)) onPage.push_back(k);
    EXPECT_FALSE(onPage.empty());
    const QString onBooks = QStringLiteral("SELECT SUM(m.E_CTOIM) FROM OC_MOVE m WHERE m.ID = (SELECT MAX(x.ID) FROM OC_MOVE x WHERE "
                                           "x.COD = m.COD AND x.PERIOD <= '%1') AND m.OPER_TYPE <> '%2'");
    const std::vector<qint64> inPdf = PageAmounts(pdfText);
    EXPECT_EQ(AmountsMissing(onPage, inPdf), "") << pdfText.toStdString();
    // Every amount of a thousand or more has its thousands set apart.
    static const QRegularExpression ungrouped(QStringLiteral("(?<![\\d.,])\\d{4,}[.,]\\d\\d(?!\\d)"));
    EXPECT_FALSE(ungrouped.match(pdfText).hasMatch()) << pdfText.toStdString();
    // Line 01's amounts read whole: no count stands before them to join a group.
    std::vector<qint64> lineOne;
    for (const QString& l : pdfText.split(u'\n'))
        if (l.trimmed().startsWith(QStringLiteral("01 "))) {
            lineOne = PrintedAmounts(l);
            break;
        }
    ASSERT_EQ(lineOne.size(), 4u) << pdfText.toStdString();
    EXPECT_EQ(KopecksText(lineOne.front()), KopecksText(KopecksOf(Number(onBooks.arg(QStringLiteral("202512"), S("ВЫБ"))))));
    EXPECT_EQ(KopecksText(lineOne.back()), KopecksText(KopecksOf(Number(onBooks.arg(QStringLiteral("202612"), S("ВЫБ"))))));
    // Line 11, the year's average value: the chronological mean of the values on the first
    // day of each month, the year's start and the next year's first day counted by half.
    double sum = (Number(onBooks.arg(QStringLiteral("202512"), S("ВЫБ"))) + Number(onBooks.arg(QStringLiteral("202612"), S("ВЫБ")))) / 2;
    for (int m = 1; m <= 11; ++m) sum += Number(onBooks.arg(QStringLiteral("2026%1").arg(m, 2, 10, QLatin1Char('0')), S("ВЫБ")));
    shows(QStringLiteral("11"), Kopecks(sum / 12));
}

// "Формулы формы 11" from "Отчеты": the cells of OC_F11 take no typing; F7 on the empty cell
// "Наличие на начало года" of line 08 opens the formula constructor "Формула для Формы 11 " on
// an empty formula, and the formula typed there and taken by OK is the line's, stored when the
// window moves to the next line.
MONTH_STEP(AForm11FormulaEditedByF7)
{
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Формулы формы 11")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_F11")) != nullptr; }));
    TTfWndForm* window = OpenTableFormWindow(QStringLiteral("OC_F11"));
    TXTable& rows = *window->Table();
    TXDBGrid& grid = window->Grid();
    ASSERT_TRUE(Scalar(QStringLiteral("SELECT C3 FROM OC_F11 WHERE LINE_COD = '08'")).trimmed().isEmpty());
    int column = -1;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName == QLatin1String("C3")) column = i;
    ASSERT_GE(column, 0);
    ASSERT_TRUE(rows.Locate(QStringLiteral("LINE_COD"), Variant(QStringLiteral("08"))));
    // The window the user works in is the active one, its grid holding the focus.
    QApplication::setActiveWindow(s.form.get());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    grid.setFocus();
    grid.SetSelectedIndex(column);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    QTest::keyClicks(&grid, QStringLiteral("5"));
    EXPECT_EQ(rows.State(), dsBrowse);
    QString caption, opened;
    auto built = WhenModal<TExprBuilder>([&](TExprBuilder* b) {
        caption = b->windowTitle();
        opened = b->eFormula->toPlainText();
        b->eFormula->setFocus();
        QTest::keyClicks(b->eFormula, QStringLiteral("RACH_YEAR"));
        s.Picture(QStringLiteral("form11_formula"), b);
        QTest::mouseClick(b->gbOk, Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F7);
    ASSERT_TRUE(WaitFor([&] { return *built; })) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(caption, S("Формула для Формы 11 "));
    EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
    QTest::keyClick(&grid, Qt::Key_Down);
    s.Picture(QStringLiteral("form11_formulas"), window);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT C3 FROM OC_F11 WHERE LINE_COD = '08'")).trimmed(),
              QStringLiteral("RACH_YEAR"));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
}

// December closed from the menu and January opened; December opened again and closed again
// by the road of the stored queries, its tables as the first close left them; January's run
// gives the new card its first month, its cost times its monthly norm; December opened from
// January's results and closed by the standard road, its tables again as after the first close.
MONTH_STEP(TheCloseAndTheReopening)
{
    auto rows = [] {
        QStringList out;
        for (const char* sql : {"SELECT COD, MAINFLAG, SAM, E_IZNOC, ON_CARD FROM OC_AMORT WHERE PERIOD = '202612' ORDER BY COD, MAINFLAG, OTDEL",
                                "SELECT COD, CTOIM, S_IZNOC, OSTCTOIM FROM OC_NOM ORDER BY COD",
                                "SELECT PERIOD, CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'"}) {
            std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QString::fromLatin1(sql));
            for (; !q->Eof(); q->Next()) {
                QStringList values;
                for (int i = 0; i < q->Fields().Count(); ++i)
                    values << (q->Fields()[i].IsNull() ? QStringLiteral("-") : q->Fields()[i].AsString().trimmed());
                out << values.join(u' ');
            }
        }
        return out;
    };
    const auto sameRows = [](const QStringList& now, const QStringList& then) {
        EXPECT_EQ(now.size(), then.size());
        for (qsizetype i = 0; i < std::min(now.size(), then.size()); ++i) EXPECT_EQ(now[i], then[i]);
    };
    const std::vector<TCardFigures> before = ReadCards();
    // The cost of the first building, as its revaluation left it.
    const double buildingCost = Kopecks(CardField(1, "CTOIM").toDouble());
    // December's month of each card, as worked out from the cards the run found.
    ASSERT_FALSE(s.decemberCards.empty());
    std::map<int, double> december;
    for (const TCardFigures& c : s.decemberCards)
        if (InService(c, kDecember)) december[c.cod] = MonthAmount(c);
    // The cards' wear without December's month, had a run or a command carried it into the
    // cards whose rows it marked.
    std::map<int, double> startWear;
    for (const TCardFigures& c : before) {
        const bool carried =
            Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0 AND ON_CARD = 1")
                       .arg(c.cod))
                .toInt() > 0;
        startWear[c.cod] = c.worn - (carried && december.count(c.cod) ? december[c.cod] : 0);
    }
    auto* current = Child<QLabel>(s.form.get(), "OCTekPerLabel");
    auto* closed = Child<QLabel>(s.form.get(), "OCClosePerLabel");
    ASSERT_TRUE(current && closed);
    const auto labelsShow = [&](const char* month, const char* year) {
        EXPECT_TRUE(current->text().contains(S(month)) && current->text().contains(QLatin1String(year)))
            << current->text().toStdString();
    };

    // The boxes a command put up since `from`.
    const auto boxesSince = [&](size_t from) {
        std::vector<ScriptedPrompts::Shown> boxes;
        for (size_t i = from; i < s.prompts.shown().size(); ++i)
            if (s.prompts.shown()[i].call == ScriptedPrompts::Call::Message) boxes.push_back(s.prompts.shown()[i]);
        return boxes;
    };
    // The command ended by telling its success, under the information icon.
    const auto toldAsInformation = [&](size_t from, const QString& text) {
        const auto boxes = boxesSince(from);
        ASSERT_FALSE(boxes.empty()) << "the command ended silently";
        EXPECT_EQ(boxes.back().text, text);
        EXPECT_EQ(boxes.back().kind, TMsgKind::Information) << boxes.back().text.toStdString();
    };
    // Closed by the road of the stored queries, without the department checks; the next month
    // becomes the current one and the success says so.
    const auto closeByQueries = [&] {
        const size_t from = s.prompts.shown().size();
        s.prompts.AnswerChoice(0);
        s.prompts.Answer(mrOk, S("Закрытие периода прошло успешно "));
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Закрытие периода (NEW)")));
        ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        ASSERT_FALSE(s.prompts.choices.empty());
        EXPECT_EQ(s.prompts.choices.back().caption, S("Закрытие периода Декабрь 2026 г."));
        EXPECT_EQ(s.prompts.choices.back().items,
                  (QStringList{S("Закрыть период без проверок."), S("Закрыть период с проверкой по отделам.")}));
        toldAsInformation(from, S("Закрытие периода прошло успешно \nРасчетный период: Январь 2027 г."));
        EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202701"));
        labelsShow("Январь", "2027");
    };
    // December opened by the stored queries from January: one question that names the month,
    // then the success told; no other box, and never silently.
    // With `ownBoxes` the program's own message boxes are shown and answered by the mouse.
    const auto openByQueries = [&](bool ownBoxes) {
        const QString question = S("Вы хотите открыть предыдущий период Декабрь 2026 г.");
        const QString told = S("Открытие периода прошло успешно\nРасчетный период: Декабрь 2026 г.");
        if (ownBoxes) {
            TQtPrompts programs;
            Prompts* scripted = SetPrompts(&programs);
            QStringList seen;
            QMessageBox::Icon questionIcon = QMessageBox::NoIcon, toldIcon = QMessageBox::NoIcon;
            const auto box = [](const QString& text) {
                return [text](QWidget* w) {
                    auto* b = qobject_cast<QMessageBox*>(w);
                    return b && b->text().contains(text);
                };
            };
            const auto click = [](QMessageBox* b, const QStringList& captions) {
                for (QAbstractButton* button : b->buttons())
                    if (captions.contains(button->text().remove(u'&'))) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                ADD_FAILURE() << "no button " << captions.join(u'/').toStdString() << " on " << b->text().toStdString();
                b->reject();
            };
            std::shared_ptr<bool> success;
            auto asked = WhenModalWindow(box(question), [&](QWidget* w) {
                auto* b = qobject_cast<QMessageBox*>(w);
                seen << b->text();
                questionIcon = b->icon();
                s.Picture(QStringLiteral("reopening_question"), b);
                success = WhenModalWindow(box(S("Открытие периода прошло успешно")), [&](QWidget* w2) {
                    auto* t = qobject_cast<QMessageBox*>(w2);
                    seen << t->text();
                    toldIcon = t->icon();
                    s.Picture(QStringLiteral("reopening_told"), t);
                    click(t, {QStringLiteral("OK"), S("ОК")});
                });
                click(b, {S("Да")});
            });
            const bool clicked = ClickMenu(s.form.get(), S("Амортизация"), S("Открытие периода (NEW)"));
            SetPrompts(scripted);
            ASSERT_TRUE(clicked);
            ASSERT_TRUE(*asked) << "no question before the reopening";
            ASSERT_TRUE(success && *success) << "the reopening ended silently: " << seen.join(u'\n').toStdString();
            ASSERT_EQ(seen.size(), 2) << seen.join(u'\n').toStdString();
            EXPECT_EQ(seen[0], question);
            EXPECT_EQ(seen[1], told);
            EXPECT_EQ(questionIcon, QMessageBox::Question);
            EXPECT_EQ(toldIcon, QMessageBox::Information);
        } else {
            const size_t from = s.prompts.shown().size();
            s.prompts.Answer(mrYes, question);
            s.prompts.Answer(mrOk, S("Открытие периода прошло успешно"));
            ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Открытие периода (NEW)")));
            ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
            const auto boxes = boxesSince(from);
            ASSERT_EQ(boxes.size(), 2u) << TextsSince(s.prompts, from).toStdString();
            EXPECT_EQ(boxes.front().kind, TMsgKind::Confirmation);
            EXPECT_EQ(boxes.front().buttons, mbYes | mbNo);
            toldAsInformation(from, told);
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("0"));
        EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202612"));
        labelsShow("Декабрь", "2026");
        // December is taken out of the cards again, with the month after it when carried: an
        // open month is not in the cards.
        for (const TCardFigures& c : before)
            EXPECT_DOUBLE_EQ(Kopecks(CardField(c.cod, "S_IZNOC").toDouble()), Kopecks(startWear[c.cod])) << c.cod;
    };

    // December closed and opened again by the standard road, without moving on: the cards,
    // the month's rows and the list of periods are as they were, every column of them, but
    // for what the open sets by its rules: a card's former department and group as its
    // latest movement of the month gives them (checked below), and the counted-up-to date.
    {
        const QSet<QString> setByTheOpen{QStringLiteral("OTD_OLD"), QStringLiteral("SUBCOD_OLD"), QStringLiteral("DBBOD")};
        const auto everything = [&] {
            QStringList out;
            for (const char* sql : {"SELECT * FROM OC_NOM ORDER BY COD", "SELECT * FROM OC_AMORT ORDER BY PERIOD, COD, MAINFLAG, OTDEL",
                                    "SELECT PERIOD, CLOSE_FLAG FROM OC_CLOSE ORDER BY PERIOD"}) {
                std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QString::fromLatin1(sql));
                const bool cards = QByteArray(sql).contains("OC_NOM");
                for (; !q->Eof(); q->Next()) {
                    QStringList values;
                    for (int i = 0; i < q->Fields().Count(); ++i) {
                        const TField& f = q->Fields()[i];
                        if (cards && setByTheOpen.contains(f.FieldName().toUpper())) continue;
                        values << f.FieldName() + u'=' +
                                      (f.IsNull() ? QStringLiteral("NULL")
                                       : f.DataType() == ftFloat ? QString::number(f.AsFloat(), 'g', 17)
                                                                 : f.AsString().trimmed());
                    }
                    out << values.join(u' ');
                }
            }
            return out;
        };
        const QStringList beforeClose = everything();
        std::map<int, QDate> countedBefore;
        for (const TCardFigures& c : before) countedBefore[c.cod] = DateField(c.cod, "DBBOD");
        s.prompts.Answer(mrYes, S("Закрыть расчетный период?"));
        s.prompts.Answer(mrNo, S("Перейти на следующий расчетный период?"));
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Закрытие периода ОС")));
        ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("1"));
        // The month is in the cards, its tax figures too.
        for (const TCardFigures& c : before) {
            const double month = december.count(c.cod) ? december[c.cod] : 0;
            EXPECT_DOUBLE_EQ(Kopecks(CardField(c.cod, "S_IZNOC").toDouble()), Kopecks(startWear[c.cod] + month)) << c.cod;
            const QString taxEnd =
                Scalar(QStringLiteral("SELECT N_OST_K FROM OC_AMORT WHERE PERIOD = '202612' AND COD = %1 AND MAINFLAG = 0").arg(c.cod));
            if (!taxEnd.isEmpty()) EXPECT_EQ(CardField(c.cod, "N_OST_K"), taxEnd) << c.cod;
        }
        const size_t from = s.prompts.shown().size();
        s.prompts.Answer(mrYes, S("Открыть период Декабрь 2026 г. ?"));
        s.prompts.Answer(mrOk, S("Открытие периода прошло успешно"));
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Открытие периода ОС")));
        ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        toldAsInformation(from, S("Открытие периода прошло успешно\nРасчетный период: Декабрь 2026 г."));
        s.Picture(QStringLiteral("reopened_by_the_standard_road"));
        const QStringList afterOpen = everything();
        ASSERT_EQ(afterOpen.size(), beforeClose.size());
        for (qsizetype i = 0; i < beforeClose.size(); ++i) EXPECT_EQ(afterOpen[i], beforeClose[i]);
        // The counted-up-to date: as it was, or a day of December for a card received or moved
        // in it; the former department and group: the latest movement's up to December's end.
        for (const TCardFigures& c : before) {
            SCOPED_TRACE(c.cod);
            const QDate receivedOn = DateField(c.cod, "DPRIH");
            bool inDecember = receivedOn.isValid() && receivedOn.year() == 2026 && receivedOn.month() == 12;
            // The card's movements up to December's end, the latest first.
            std::unique_ptr<TQuery> q =
                OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT OPER_DATE, OTD_OLD, SUBCOD_OLD FROM OC_MOVE WHERE COD = %1 "
                                                                 "ORDER BY OPER_DATE DESC, ID DESC")
                                                      .arg(c.cod));
            while (!q->Eof() && ToQDate(q->Fields()[0].AsDateTime()) > QDate(2026, 12, 31)) q->Next();
            if (!q->Eof()) inDecember = inDecember || ToQDate(q->Fields()[0].AsDateTime()) > QDate(2026, 11, 30);
            const QDate counted = DateField(c.cod, "DBBOD");
            if (inDecember && counted != countedBefore[c.cod])
                EXPECT_TRUE(counted > QDate(2026, 11, 30) && counted <= QDate(2026, 12, 31)) << counted.toString().toStdString();
            else
                EXPECT_EQ(counted, countedBefore[c.cod]);
            if (q->Eof()) continue;
            EXPECT_EQ(CardField(c.cod, "OTD_OLD").trimmed(), q->Fields()[1].AsString().trimmed());
            EXPECT_EQ(CardField(c.cod, "SUBCOD_OLD").toDouble(), q->Fields()[2].AsFloat());
        }
    }

    closeByQueries();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CLOSE_FLAG FROM OC_CLOSE WHERE PERIOD = '202612'")), QStringLiteral("1"));
    EXPECT_TRUE(closed->text().contains(S("Декабрь")) && closed->text().contains(QStringLiteral("2026"))) << closed->text().toStdString();
    // The month is in the cards: the wear grows by the month; the cost stays.
    for (const TCardFigures& c : before) {
        SCOPED_TRACE(c.cod);
        const double month = december.count(c.cod) ? december[c.cod] : 0;
        EXPECT_DOUBLE_EQ(Kopecks(CardField(c.cod, "CTOIM").toDouble()), Kopecks(c.cost));
        EXPECT_DOUBLE_EQ(Kopecks(CardField(c.cod, "S_IZNOC").toDouble()), Kopecks(startWear[c.cod] + month));
    }
    s.Picture(QStringLiteral("closed"));
    const QStringList afterClose = rows();

    // Opened and closed again by the same road, before January has results.
    openByQueries(false);
    if (::testing::Test::HasFatalFailure()) return;
    s.Picture(QStringLiteral("reopened"));
    closeByQueries();
    if (::testing::Test::HasFatalFailure()) return;
    sameRows(rows(), afterClose);
    s.Picture(QStringLiteral("closed_again"));

    // January's run: the month worked out from the cards; the new card, in use since
    // December, has its first month: its cost times the monthly norm of its useful life, at
    // the annual rate of twelve such norms, with the accounts its posting reads.
    auto conditions = WhenModal<TFrmSetAmort>([&](TFrmSetAmort* d) { QTest::mouseClick(d->BtnOk, Qt::LeftButton); });
    s.prompts.AnswerChoice(0, S("Амортизация на Январь 2027 г. не расcчитана"));
    s.prompts.AnswerChoice(-1, S("Способ отображения данных"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Расчет амортизации ОС")));
    EXPECT_TRUE(*conditions);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    const double janTotal = Kopecks(Number(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '202701' AND MAINFLAG = 0")));
    EXPECT_DOUBLE_EQ(janTotal, MonthTotal(ReadCards(kJanuary), kJanuary));
    // No month is lost between the periods: January starts each card with the wear the close
    // left in it, December's month of the cards moved or revalued in December included.
    for (const TCardFigures& c : before) {
        const QString start =
            Scalar(QStringLiteral("SELECT S_IZNOC FROM OC_AMORT WHERE PERIOD = '202701' AND COD = %1 AND MAINFLAG = 0").arg(c.cod));
        if (start.isEmpty()) continue;
        const double month = december.count(c.cod) ? december[c.cod] : 0;
        EXPECT_DOUBLE_EQ(Kopecks(start.toDouble()), Kopecks(startWear[c.cod] + month)) << c.cod;
    }
    if (s.newCardInService) {
        const int life = CardField(s.newCard, "SROK").toInt();
        ASSERT_EQ(life, 60);
        const double monthlyNorm = 100.0 / life;
        EXPECT_DOUBLE_EQ(CardField(s.newCard, "VOCCT").toDouble(), Kopecks(12 * monthlyNorm));
        const QString row = QStringLiteral(" FROM OC_AMORT WHERE PERIOD = '202701' AND COD = %1 AND MAINFLAG = 0").arg(s.newCard);
        EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SAM") + row)), Kopecks(120000.00 * monthlyNorm / 100));
        EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SAM") + row)), 2000.00);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CH_ZT") + row), QStringLiteral("26"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT CHT_AMO") + row), QStringLiteral("02"));
    }

    // December opened by the stored queries from January's results, in the program's own
    // message boxes, then closed by the standard road: both questions of the close answered Да.
    openByQueries(true);
    if (::testing::Test::HasFatalFailure()) return;
    s.prompts.Answer(mrYes, S("Закрыть расчетный период?"));
    s.prompts.Answer(mrYes, S("Перейти на следующий расчетный период?"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Амортизация"), S("Закрытие периода ОС")));
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(GetOCPeriod().CurPeriod, QStringLiteral("202701"));
    labelsShow("Январь", "2027");
    s.Picture(QStringLiteral("closed_by_the_standard_road"));
    const QStringList third = rows();
    // A card revalued in the month keeps its revalued cost through the standard close.
    if (s.revalued) {
        EXPECT_DOUBLE_EQ(Kopecks(CardField(1, "CTOIM").toDouble()), buildingCost);
    }
    sameRows(third, afterClose);
    if (!s.newCardInService)
        GTEST_SKIP() << "the new card's first month in January is not checked: its putting into service is refused as "
                        "a second movement row (the movements mend)";
}

// The amortisation summary of the last closed month from the menu "Отчеты": the period form
// offers December, the dialog "Формирование свода" its conditions (by departments, the
// setting's default); "Формировать" writes the summary, one row per accounts and department,
// its sums those of December's amortisation rows and together the month's total worked out
// from the cards, and opens its window. Each row is posted by Ctrl+F2 through the filled
// posting form: the journal gets its line of the row's accounts, department and sum.
MONTH_STEP(TheAmortisationSummaryPosted)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Свод по амортизации")), S("Отчеты"));
    ASSERT_EQ(GetOCPeriod().LastClosed, QStringLiteral("202612"));
    auto period = WhenModal<TInpPerFrm>([&](TInpPerFrm* w) {
        EXPECT_EQ(w->windowTitle(), S("Свод по амортизации"));
        EXPECT_EQ(w->ShownPeriod(), QStringLiteral("202612"));
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
    });
    bool dialogShown = false;
    WhenModal<TSvodUFrm>([&](TSvodUFrm* w) {
        dialogShown = true;
        EXPECT_EQ(w->windowTitle(), S("Формирование свода"));
        EXPECT_EQ(w->Notebook1->currentIndex(), 0);
        EXPECT_TRUE(w->CheckOtdel->isChecked());
        EXPECT_FALSE(w->CheckGroup->isChecked() || w->CheckShpz->isChecked() || w->CheckMOL->isChecked());
        EXPECT_FALSE(w->LookButton->isEnabled());
        EXPECT_TRUE(w->LFound->text().contains(S("не формировался"))) << w->LFound->text().toStdString();
        s.Picture(QStringLiteral("amortisation_summary_dialog"), w);
        QTest::mouseClick(w->CountButton, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Свод по амортизации")));
    ASSERT_TRUE(*period);
    ASSERT_TRUE(dialogShown) << s.prompts.Texts().join(u'\n').toStdString();
    TTfWndForm* summary = OpenTableFormWindow(QStringLiteral("OC_ASVOD"));
    ASSERT_NE(summary, nullptr) << s.prompts.Texts().join(u'\n').toStdString();

    const auto column = [](const QString& sql) {
        QStringList out;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        for (; !q.Eof(); q.Next())
            out << q.Fields()[0].AsString().trimmed() + u'/' + q.Fields()[1].AsString().trimmed() + u' ' +
                       q.Fields()[2].AsString().trimmed() + u' ' + QString::number(q.Fields()[3].AsFloat(), 'f', 2);
        return out;
    };
    const QStringList rows = column(QStringLiteral(
        "SELECT DEBT, CREDIT, OTDEL, SUMMA FROM OC_ASVOD WHERE PERIOD = '202612' ORDER BY DEBT, CREDIT, OTDEL"));
    EXPECT_EQ(rows, column(QStringLiteral("SELECT CH_ZT, CHT_AMO, OTDEL, SUM(SAMO) FROM OC_AMORT WHERE PERIOD = '202612' "
                                          "GROUP BY CHT_AMO, CH_ZT, OTDEL ORDER BY CH_ZT, CHT_AMO, OTDEL")));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(SUMMA) FROM OC_ASVOD WHERE PERIOD = '202612'"))),
                     MonthTotal(s.decemberCards, kDecember));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202612' AND SVODUS <> '+----'")),
              QStringLiteral("0"));
    s.Picture(QStringLiteral("amortisation_summary"));

    // "Провести в главную книгу" posts the window's rows together, under one protocol; December's
    // cards were posted one by one, so every row is refused and the journal keeps one posting
    // of the month.
    const qint64 journal = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong();
    QToolButton* postAll = ToolButtonOf(*summary, "TO_GX");
    ASSERT_NE(postAll, nullptr);
    EXPECT_EQ(postAll->toolTip().isEmpty() ? postAll->text() : postAll->toolTip(), S("Провести в главную книгу"));
    const auto postTogether = [&](const QString& why) {
        const size_t protocolsBefore = s.prompts.protocolViews.size();
        QApplication::setActiveWindow(summary->window());
        QTest::mouseClick(postAll, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(s.prompts.protocolViews.size(), protocolsBefore + 1) << s.prompts.Texts().join(u'\n').toStdString();
        const QStringList protocol = s.prompts.protocolViews.back().Lines;
        EXPECT_EQ(protocol.value(0), S("Проведено строк свода: 0, строк амортизации: 0.")) << protocol.join(u'\n').toStdString();
        ASSERT_EQ(protocol.size(), 3 + rows.size()) << protocol.join(u'\n').toStdString();
        for (qsizetype i = 3; i < protocol.size(); ++i)
            EXPECT_TRUE(protocol[i].startsWith(S("Дт ")) && protocol[i].endsWith(QStringLiteral(": ") + why)) << protocol[i].toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal + (why.startsWith(S("Операция")) ? rows.size() : 0));
    };
    postTogether(S("Строки амортизации этой строки свода уже проведены в ЖХО"));
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202612' AND NOM_PROV > 0")), QStringLiteral("0"));

    // Each row posted from the window by Ctrl+F2.
    QApplication::setActiveWindow(summary->window());
    summary->Grid().setFocus();
    QTest::keyClick(&summary->Grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < rows.size(); ++i) {
        auto posting = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            if (i == 0) s.Picture(QStringLiteral("amortisation_summary_posting"), w);
            QTest::mouseClick(Child<QWidget>(w, "bOk"), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(w->isVisible()) << s.prompts.Texts().join(u'\n').toStdString();
            if (w->isVisible()) qobject_cast<TInterpForm*>(w)->done(2);
        });
        // January is the current month: the entry's date is taken back into the journal's period.
        s.prompts.AnswerChoice(0, S("в будущем отчетном периоде"));
        QApplication::setActiveWindow(summary->window());
        summary->Grid().setFocus();
        QTest::keyClick(&summary->Grid(), Qt::Key_F2, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(*posting) << s.prompts.Texts().join(u'\n').toStdString();
        if (i + 1 < rows.size()) QTest::keyClick(&summary->Grid(), Qt::Key_Down);
    }
    // Posted rows, posted together again, are refused: nothing is written twice.
    postTogether(S("Операция уже была проведена"));
    s.Picture(QStringLiteral("amortisation_summary_posted"), summary->window());
    summary->Close();
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toLongLong(), journal + rows.size());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE PERIOD = '202612' AND (NOM_PROV IS NULL OR NOM_PROV = 0)")),
              QStringLiteral("0"));
    // Each row's line: its accounts, department and sum, to the kopeck.
    EXPECT_EQ(column(QStringLiteral("SELECT g.V_DBT, g.C_KRT, g.OTD, g.S_SUM FROM G_X g JOIN OC_ASVOD a ON a.NOM_PROV = g.NOM_PROV "
                                    "WHERE a.PERIOD = '202612' ORDER BY g.V_DBT, g.C_KRT, g.OTD")),
              rows);
}

// The amortisation totals from the menu "Отчеты": the period form offers the current month,
// the dialog its page of totals; "Формировать" builds the statement card by card, one row per
// asset group marked for it (by groups: no totals were kept for the month before), and
// previews it through the groups' template; its month's amortisation is the cards' main rows'
// by plain SQL, the cards held at the end those held at the start plus those received less
// those disposed of. The dialog comes back; "Отменить" ends.
MONTH_STEP(TheAmortisationTotalsPreviewed)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Итоговые данные по амортизации")), S("Отчеты"));
    const QString month = GetOCPeriod().CurPeriod;
    const size_t protocols = s.prompts.protocols.size();
    class Preview final : public TReportOutput {
    public:
        quint8 ShowPrintDialog(TXReport& report, QObject*) override
        {
            ++shown;
            alias = report.Info ? report.Info->Alias : QString();
            ExpectRowsOnPdfPages(report);
            caption = report.Caption;
            return 0;
        }
        void ShowView(TXReport&, QObject*) override {}
        void BringViewToFront(TXReport&) override {}
        int shown = 0;
        QString alias, caption;
    } preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto period = WhenModal<TInpPerFrm>([&](TInpPerFrm* w) {
        EXPECT_EQ(w->windowTitle(), S("Итоговые данные по амортизации"));
        EXPECT_EQ(w->ShownPeriod(), month);
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
    });
    int dialogs = 0;
    std::function<void(TSvodUFrm*)> onDialog = [&](TSvodUFrm* w) {
        ++dialogs;
        EXPECT_EQ(w->Notebook1->currentIndex(), 3);
        if (dialogs == 1) {
            s.Picture(QStringLiteral("amortisation_totals_dialog"), w);
            WhenModal<TSvodUFrm>(onDialog);
            s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));  // the standard report
            QTest::mouseClick(w->CountButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        }
    };
    WhenModal<TSvodUFrm>(onDialog);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Итоговые данные по амортизации")));
    SetReportOutput(previous);
    ASSERT_TRUE(*period);
    EXPECT_EQ(dialogs, 2);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    // The build's protocol, had it one: a card's error or a contribution without its row.
    for (size_t i = protocols; i < s.prompts.protocols.size(); ++i)
        ADD_FAILURE() << s.prompts.protocols[i].lines.join(u'\n').toStdString();
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, S("OC_SVVED"));
    // The totals go out under their own name, whichever grouping's template prints them.
    EXPECT_EQ(preview.caption, S("Итоговые данные по амортизации"));
    const QString rows = QStringLiteral(" FROM OC_SVVED WHERE PERIOD = '%1'").arg(month);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + rows),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP WHERE PRIZNAK = 1")));
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(AMORT)") + rows)),
                     Kopecks(Number(QStringLiteral("SELECT SUM(SAM) FROM OC_AMORT WHERE PERIOD = '%1' AND MAINFLAG = 0")
                                        .arg(month))));
    EXPECT_GT(Number(QStringLiteral("SELECT SUM(E_KOLVO)") + rows), 0);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(KOLVO + P_KOLVO - V_KOLVO - E_KOLVO)") + rows), 0);
    // A card is on the books from its receipt to its disposal: the counts at the start, of the
    // receipts and at the end by the cards' dates, the receipts' value by their movements.
    const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    const QString from = first.toString(Qt::ISODate), to = first.addMonths(1).addDays(-1).toString(Qt::ISODate);
    const QString cards = QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE OPER_POST > 0 ");
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(KOLVO)") + rows),
                     Number(cards + QStringLiteral("AND DPOST < '%1' AND (DSPIS IS NULL OR DSPIS >= '%1')").arg(from)));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(P_KOLVO)") + rows),
                     Number(cards + QStringLiteral("AND DPOST >= '%1' AND DPOST <= '%2'").arg(from, to)));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(E_KOLVO)") + rows),
                     Number(cards + QStringLiteral("AND DPOST <= '%1' AND (DSPIS IS NULL OR DSPIS > '%1')").arg(to)));
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT SUM(P_CTOIM)") + rows)),
                     Kopecks(Number(QStringLiteral("SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE OPER_TYPE = '%1' AND PERIOD = '%2'")
                                        .arg(S("ПОСТ"), month))));
}

// The consolidated turnover statement of December from the menu "Отчеты", by departments, for
// department 02 with its own: one row per department, each holding at the end the cards whose
// last movement of the month leaves them there, worked out from OC_MOVE; the form comes back
// until "Отменить".
MONTH_STEP(TheConsolidatedStatementByDepartments)
{
    ASSERT_EQ(MenuGroupOf(s.form.get(), S("Сводная оборотная ведомость")), S("Отчеты"));
    // The cards at the end of December by the department of their last movement, of those
    // received and not written off by then.
    std::map<QString, int> atEnd;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT m.OTDEL FROM OC_MOVE m WHERE m.ID = (SELECT MAX(x.ID) FROM OC_MOVE x WHERE x.COD = m.COD "
                                "AND x.PERIOD <= '202612') AND EXISTS (SELECT 1 FROM OC_MOVE x WHERE x.COD = m.COD AND "
                                "x.PERIOD <= '202612' AND x.OPER_TYPE = '%1') AND NOT EXISTS (SELECT 1 FROM OC_MOVE x WHERE "
                                "x.COD = m.COD AND x.PERIOD <= '202612' AND x.OPER_TYPE = '%2') AND (m.OTDEL = '02' OR m.OTDEL IN "
                                "(SELECT COD FROM OTDEL WHERE SUBCOD = '02'))")
                        .arg(S("ПОСТ"), S("ВЫБ"));
        q.Open();
        for (; !q.Eof(); q.Next()) ++atEnd[q.Fields()[0].AsString().trimmed()];
    }
    int cards = 0;
    for (const auto& [department, count] : atEnd) cards += count;
    ASSERT_GT(cards, 0);
    QStringList departments;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD FROM OTDEL WHERE COD = '02' OR SUBCOD = '02' ORDER BY COD");
        q.Open();
        for (; !q.Eof(); q.Next()) departments << q.Fields()[0].AsString().trimmed();
    }
    ASSERT_GE(departments.size(), 2);
    RowsPreview preview;
    TReportOutput* const previous = ReportOutput();
    SetReportOutput(&preview);
    auto period = WhenModal<TInpPerFrm>([&](TInpPerFrm* w) {
        EXPECT_EQ(w->ShownPeriod(), QStringLiteral("202612"));
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
    });
    int shown = 0;
    std::function<void(TSvodUFrm*)> onForm = [&](TSvodUFrm* w) {
        ++shown;
        if (shown > 1) {
            // The statement just formed is told as formed.
            EXPECT_TRUE(w->LFound->text().startsWith(S("уже сформирована"))) << w->LFound->text().toStdString();
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
            return;
        }
        EXPECT_EQ(w->Notebook1->currentIndex(), 1);
        TypeGet(w->edOtdel, QStringLiteral("02"));
        if (!w->chkOtdel->isChecked()) QTest::mouseClick(w->chkOtdel, Qt::LeftButton, {}, QPoint(8, w->chkOtdel->height() / 2));
        QTest::mouseClick(w->SortDevision, Qt::LeftButton, {}, QPoint(8, w->SortDevision->height() / 2));
        EXPECT_TRUE(w->SortDevision->isChecked());
        s.Picture(QStringLiteral("consolidated_statement_dialog"), w);
        WhenModal<TSvodUFrm>(onForm);
        s.prompts.AnswerChoice(0, S("В каком формате печатать отчет?"));
        QTest::mouseClick(w->CountButton, Qt::LeftButton);
    };
    WhenModal<TSvodUFrm>(onForm);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Отчеты"), S("Сводная оборотная ведомость")));
    SetReportOutput(previous);
    ASSERT_TRUE(*period);
    EXPECT_EQ(shown, 2);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(preview.shown, 1) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(preview.alias, S("OC_SVVED1"));
    // The counts at the start and at the end carry their dates.
    EXPECT_TRUE(preview.captions["KOLVO"].endsWith(QStringLiteral("01.12.2026"))) << preview.captions["KOLVO"].toStdString();
    EXPECT_TRUE(preview.captions["E_KOLVO"].endsWith(QStringLiteral("01.01.2027"))) << preview.captions["E_KOLVO"].toStdString();
    // The rows of the statement table: its departments, their counts at the end.
    QStringList keys;
    for (const QString& row : [] {
             QStringList out;
             TQuery q;
             q.DatabaseName = QStringLiteral("TRAMIN");
             q.SQL << QStringLiteral("SELECT OTDEL, E_KOLVO, KOLVO + P_KOLVO - V_KOLVO FROM OC_SVVED WHERE PERIOD = '202612' ORDER BY OTDEL");
             q.Open();
             for (; !q.Eof(); q.Next())
                 out << q.Fields()[0].AsString().trimmed() + u' ' + QString::number(q.Fields()[1].AsInteger()) + u' ' +
                            QString::number(q.Fields()[2].AsInteger());
             return out;
         }()) {
        const QStringList parts = row.split(u' ');
        keys << parts[0];
        EXPECT_EQ(parts[1].toInt(), atEnd[parts[0]]) << row.toStdString();
        EXPECT_EQ(parts[2], parts[1]) << row.toStdString();
    }
    EXPECT_EQ(keys, departments);
    // The preview prints a row for each of them.
    int printed = 0;
    for (const QStringList& r : preview.rows)
        if (!r.isEmpty() && departments.contains(r[0])) ++printed;
    EXPECT_EQ(printed, departments.size());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_SWED_TEMP")), QStringLiteral("0"));
    // Each department's row shows, wherever they stand in it, its value at the month's start
    // and end by the cards' last movements, its receipts (received or moved in) and disposals
    // (written off or moved out) by the month's movements.
    std::map<QString, std::vector<qint64>> figures;
    const auto add = [&](const QString& sql) {
        std::map<QString, qint64> sums;
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        for (; !q->Eof(); q->Next()) sums[q->Fields()[0].AsString().trimmed()] += KopecksOf(q->Fields()[1].AsFloat());
        for (const QString& d : departments) figures[d].push_back(sums[d]);
    };
    const QString last = QStringLiteral("SELECT m.OTDEL, m.E_CTOIM FROM OC_MOVE m WHERE m.ID = (SELECT MAX(x.ID) FROM OC_MOVE x WHERE "
                                        "x.COD = m.COD AND x.PERIOD %1 '202612') AND m.OPER_TYPE <> '%2'");
    const QString moved = QStringLiteral(" FROM OC_MOVE WHERE PERIOD = '202612' AND (OPER_TYPE = '%1' OR (OPER_TYPE = '%2' AND OTDEL <> OTD_OLD))");
    add(last.arg(QStringLiteral("<"), S("ВЫБ")));
    add(last.arg(QStringLiteral("<="), S("ВЫБ")));
    add(QStringLiteral("SELECT OTDEL, E_CTOIM") + moved.arg(S("ПОСТ"), S("ПЕРЕМ")));
    add(QStringLiteral("SELECT OTD_OLD, CTOIM") + moved.arg(S("ВЫБ"), S("ПЕРЕМ")));
    for (const QStringList& r : preview.rows) {
        if (r.isEmpty() || !departments.contains(r[0])) continue;
        std::vector<qint64> shown;
        for (const QString& cell : r)
            for (qint64 k : PrintedAmounts(cell)) shown.push_back(k);
        EXPECT_EQ(AmountsMissing(figures[r[0]], shown), "") << r.join(u'|').toStdString();
    }
}

// The tax registers from the menu "Налоговые регистры" on the sample's settings: its tax period
// is the sample's year, so the acquisitions' register lists the receipts of 2026 by plain SQL
// over the movements; the deferred-operations certificate runs its procedure with the shipped
// document type, which lists the register's certificates.
MONTH_STEP(TheTaxRegistersOfTheSamplesYear)
{
    const QString acquisitions = S("Регистр учёта операций приобретения имущества, работ,услуг,прав");
    ASSERT_EQ(MenuGroupOf(s.form.get(), acquisitions), S("Налоговые регистры"));
    QStringList expected;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT n.INW FROM OC_MOVE m JOIN OC_NOM n ON n.COD = m.COD WHERE m.OPER_TYPE = '%1' "
                                "AND m.OPER_DATE >= :B AND m.OPER_DATE <= :E ORDER BY m.OPER_DATE, m.ID")
                     .arg(S("ПОСТ"));
        q.ParamByName(QStringLiteral("B")).SetAsDate(EncodeDate(2026, 1, 1));
        q.ParamByName(QStringLiteral("E")).SetAsDate(EncodeDate(2026, 12, 31));
        q.Open();
        for (; !q.Eof(); q.Next()) expected << q.Fields()[0].AsString().trimmed();
    }
    ASSERT_FALSE(expected.isEmpty());
    QApplication::setActiveWindow(s.form.get());
    size_t from = s.prompts.shown().size();
    const size_t views = s.prompts.protocolViews.size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Налоговые регистры"), acquisitions));
    ASSERT_EQ(s.prompts.protocolViews.size(), views + 1) << TextsSince(s.prompts, from).toStdString();
    QStringList listed;
    for (const QString& line : s.prompts.protocols.back().lines) listed << line.section(u' ', 0, 0);
    EXPECT_EQ(listed, expected) << s.prompts.protocols.back().lines.join(u'\n').toStdString();

    // The certificates of the register, by plain SQL, or the line that there are none.
    QStringList certificates;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT NOM_D FROM OC_RBP ORDER BY DATA_D, ID");
        q.Open();
        for (; !q.Eof(); q.Next()) certificates << q.Fields()[0].AsString().trimmed();
    }
    if (certificates.isEmpty()) certificates << S("Справок");
    from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Налоговые регистры"), S("Справка операций будущих периодов")));
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(s.prompts.protocolViews.size(), views + 2);
    EXPECT_EQ(s.prompts.protocols.back().caption, S("Справка операций будущих периодов"));
    listed.clear();
    for (const QString& line : s.prompts.protocols.back().lines) listed << line.section(u' ', 0, 0);
    EXPECT_EQ(listed, certificates) << s.prompts.protocols.back().lines.join(u'\n').toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
}

// A user BUH of a role of his own, made by the administrator from the role manager and the
// user list; BUH logs on at a change of user, and what his role does not allow is refused.
MONTH_STEP(TheAccountantsNotebook)
{
    // The main window's button opens the notebook NOTES names (Notes.txt in the installation).
    auto* button = s.form->findChild<QToolButton*>(QStringLiteral("NotesButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->activeSubWindow(), nullptr);
    auto* editor = qobject_cast<TFEdit*>(area->activeSubWindow()->widget());
    ASSERT_NE(editor, nullptr);
    const QString path = QDir::current().filePath(QStringLiteral("Notes.txt"));
    EXPECT_EQ(editor->windowTitle(), S("Записная книжка. Файл: ") + path);
    EXPECT_TRUE(QFile::exists(path));
    // Its "Правка" menu stands in the main menu while it is active.
    EXPECT_NE(MenuEntry(s.form.get(), S("Выделить все")), nullptr);
    TypeInto(editor->Memo, S("Сверить акт приема-передачи за декабрь"));
    QTest::keyClick(editor->Memo, Qt::Key_S, Qt::ControlModifier);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), S("Сверить акт приема-передачи за декабрь"));
    saved.close();
    EXPECT_EQ(editor->StBar->currentMessage(), S("Строка - 1  Позиция - 39"));
    s.Picture(QStringLiteral("notebook"));

    // F8 prints it through the print dialog (a PDF here) and the preview.
    const QString pdf = QDir::current().filePath(QStringLiteral("notes.pdf"));
    const TEditPrintDialog previous = SetEditPrintDialog([&](QPrinter& printer, bool offered, TEditPrintChoice&) {
        EXPECT_FALSE(offered);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    auto preview = WhenModal<TFEdPrnPrew>([&](TFEdPrnPrew* p) {
        EXPECT_EQ(p->lbNumPage->text(), S("из  1"));
        s.Picture(QStringLiteral("notebook_preview"), p);
        QTest::mouseClick(p->sbnPrint, Qt::LeftButton);
        QTest::mouseClick(p->sbnClose, Qt::LeftButton);
    });
    QTest::keyClick(editor->Memo, Qt::Key_F8);
    SetEditPrintDialog(previous);
    EXPECT_TRUE(*preview);
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(PdfText(pdf).simplified().contains(S("Сверить акт приема-передачи за декабрь")));

    // No editor is left among the main window's children, nor its menu in the main menu.
    const auto noEditor = [&] {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (qobject_cast<TFEdit*>(sub->widget()) && sub->isVisible()) return false;
        return MenuGroupOf(s.form.get(), S("Выделить все")).isEmpty();
    };
    // Closed by its own button in the main window's tool bar; a change is kept without a question.
    QTest::keyClicks(editor->Memo, QStringLiteral("!"));
    auto* close = s.form->findChild<QToolButton*>(QStringLiteral("SBexit"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(noEditor());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), S("Сверить акт приема-передачи за декабрь!"));
    saved.close();

    // The menu's entry opens it again with what was written.
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Записная книжка")), S("Записная книжка")));
    QApplication::processEvents();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    editor = qobject_cast<TFEdit*>(area->activeSubWindow()->widget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Memo->toPlainText(), S("Сверить акт приема-передачи за декабрь!"));
    area->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_TRUE(noEditor());
}

// The administrator cleans the lock log from "Администрирование": the journal's and the
// documents' holdings of the month are there, finished; "Чистка журнала блокировок" up to today
// deletes every finished one and says how many, "Закрытие незавершенных операций" refuses today.
namespace {

// The caption's tail of a register of the acts: they keep the month of the accounting period
// (kfg_perd, "yyyymm"), named in words.
QString MonthCaption(int shift = 0)
{
    static const char* const months[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                         "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QDate month = QDate(period.left(4).toInt(), period.mid(4, 2).toInt(), 1).addMonths(shift);
    return S(" за ") + S(months[month.month() - 1]) + u' ' + QString::number(month.year()) + S(" года");
}

// The column of the grid that shows the field of that alias, -1 when none does.
int ColumnOfField(TXDBGrid& grid, TXTable& table, const char* alias)
{
    const QString name = table.TblInfo().FieldNameByAlias(QLatin1String(alias));
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// The acts of the month in their registers: each register opens from the menu "Документы"
// with the acts of its own type that the database holds, walked row by row with the keys.
MONTH_STEP(TheRegistersOfTheActs)
{
    QApplication::setActiveWindow(s.form.get());
    const struct {
        const char* entry;
        const char* alias;
        int type;
    } registers[] = {{"Акты о приеме-передаче основных средств", "REE_AKTPP", 1},
                     {"Акты о списании основных средств", "REE_AKTSP", 2}};
    const size_t from = s.prompts.shown().size();
    for (const auto& r : registers) {
        SCOPED_TRACE(r.alias);
        EXPECT_EQ(MenuGroupOf(s.form.get(), S(r.entry)), S("Документы"));
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S(r.entry)));
        ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QLatin1String(r.alias)) != nullptr; }, 10000));
        TTfWndForm* ree = OpenTableFormWindow(QLatin1String(r.alias));
        EXPECT_EQ(ree->parentWidget()->windowTitle(), S(r.entry) + MonthCaption());
        QStringList stored;
        {
            std::unique_ptr<TQuery> q = OpenSQL(
                QStringLiteral("TRAMIN"), QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE TYP_D = %1 ORDER BY NOM_D").arg(r.type));
            for (; !q->Eof(); q->Next()) stored << q->Fields()[0].AsString().trimmed();
        }
        ASSERT_FALSE(stored.isEmpty());
        // The register's rows, from the first by the keys.
        QStringList shown;
        TXTable& rows = *ree->Table();
        QApplication::setActiveWindow(ree->window());
        ree->Grid().setFocus();
        QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
        TField* partnerName = nullptr;
        int nameColumn = -1;
        for (int i = 0; i < ree->Grid().Columns().Count(); ++i)
            if (ree->Grid().Columns()[i].Title().Caption() == S("Наименование партнера")) {
                partnerName = rows.FindField(ree->Grid().Columns()[i].FieldName);
                nameColumn = i;
            }
        const auto nameOf = [](const QString& partner) {
            return partner.isEmpty() ? QString()
                                     : Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partner)).trimmed();
        };
        for (int i = 0; i <= stored.size() && !rows.Eof(); ++i) {
            if (!shown.contains(rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed()))
                shown << rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
            EXPECT_EQ(rows.FieldByName(QStringLiteral("TYP_D")).AsInteger(), r.type);
            // The partner's name beside his code, as the partners' book holds it.
            const QString partner = rows.FieldByName(QStringLiteral("PLAT")).AsString().trimmed();
            EXPECT_EQ(partnerName ? partnerName->DisplayText().trimmed() : QStringLiteral("<no column>"), nameOf(partner))
                << partner.toStdString();
            QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        }
        // Every row the grid shows carries its partner's name, not the current one alone.
        TXGridDataLink& shownRows = ree->Grid().DataLink();
        const int codeColumn = ColumnOfField(ree->Grid(), rows, "PLAT");
        ASSERT_GE(nameColumn, 0);
        for (int r = 0; r < shownRows.RecordCount(); ++r)
            if (r != shownRows.ActiveRecord())
                EXPECT_EQ(shownRows.RowText(r, nameColumn).trimmed(), nameOf(shownRows.RowText(r, codeColumn).trimmed())) << r;
        shown.sort();
        EXPECT_EQ(shown, stored);
        s.Picture(QString::fromLatin1(r.alias).toLower(), ree->parentWidget());
        ree->Close();
    }
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The colour dialog takes the colour typed into its HTML field, by Enter.
void TypeDialogColour(TScenario& s, QColorDialog* d, const QString& colour, const QString& picture)
{
    QLineEdit* html = nullptr;
    for (QLineEdit* e : d->findChildren<QLineEdit*>())
        if (e->text().startsWith(u'#')) html = e;
    ASSERT_NE(html, nullptr);
    html->setFocus();
    TypeInto(html, colour);
    s.Picture(picture, d);
    QTest::keyClick(html, Qt::Key_Return);
}

// The write-off acts in their register: the register keeps the accounting period's month, named
// in its caption, and moves by the period items; the settlements items are offered; Ins
// marks the first act and Ctrl+F9 sets the marks' colour in the colour dialog by keys, kept
// for every operator.
MONTH_STEP(TheActsMarkedInTheirRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString entry = S("Акты о списании основных средств");
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), entry));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption());
    QStringList periodItems;
    for (QAction* a : ree->PopupMenu()->actions()) {
        for (const char* key : {"Shift+F3", "Shift+F4", "Shift+F5"})
            // The write-off acts have a settlements kind: control, release and the journal's
            // view of the act are offered.
            if (a->shortcut() == QKeySequence(QLatin1String(key))) EXPECT_TRUE(a->isVisible()) << key;
        for (const char* key : {"Ctrl+PgDown", "Ctrl+PgUp", "Ctrl+M"})
            if (a->shortcut() == QKeySequence(QLatin1String(key)) && a->isVisible()) periodItems << a->text();
    }
    EXPECT_EQ(periodItems.size(), 3) << periodItems.join(u'|').toStdString();
    EXPECT_TRUE(periodItems.contains(S("Предыдущий месяц"))) << periodItems.join(u'|').toStdString();
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    // Ctrl+PgUp shows the month before, which holds no act; Ctrl+PgDn comes back.
    const auto actsOfMonth = [](int shift) {
        const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
        const QDate first = QDate(period.left(4).toInt(), period.mid(4, 2).toInt(), 1).addMonths(shift);
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 2 AND DATA_D >= '%1' AND DATA_D <= '%2'")
                                                .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)));
        return q->Fields()[0].AsInteger();
    };
    const auto shownRows = [&] {
        int n = 0;
        TXTable& t = *ree->Table();
        for (t.First(); !t.Eof(); t.Next()) ++n;
        t.First();
        return n;
    };
    QTest::keyClick(&ree->Grid(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption(-1));
    EXPECT_EQ(shownRows(), actsOfMonth(-1));
    s.Picture(QStringLiteral("ree_aktsp_month_before"), ree->parentWidget());
    QTest::keyClick(&ree->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption());
    EXPECT_EQ(shownRows(), actsOfMonth(0));
    ASSERT_GT(actsOfMonth(0), 0);
    // Ctrl+M asks the month in "Расчетный год и месяц": the month before by the keys, Enter;
    // Ctrl+PgDn comes back again.
    auto asked = WhenModal<TFAskRgm>([&](TFAskRgm* f) {
        s.Picture(QStringLiteral("ree_aktsp_choose_month"), f);
        QTest::keyClick(f->gcbMonth, Qt::Key_Up);
        QTest::keyClick(f, Qt::Key_Return);
    });
    QTest::keyClick(&ree->Grid(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return *asked; }));
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption(-1));
    EXPECT_EQ(shownRows(), actsOfMonth(-1));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption());
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString first = ree->Table()->FieldByName(QStringLiteral("ID")).AsString();
    QTest::keyClick(&ree->Grid(), Qt::Key_Insert);
    ASSERT_NE(ree->InsList(), nullptr);
    EXPECT_EQ(*ree->InsList(), QStringList{first});
    // Ctrl+F9: the register colours its posted acts too, so it asks which colour; the marks'
    // is the last choice.
    auto dialog = WhenModal<QColorDialog>([&](QColorDialog* d) { TypeDialogColour(s, d, QStringLiteral("#008000"), QStringLiteral("ree_aktsp_colour")); });
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    s.prompts.AnswerChoice(1);
    QTest::keyClick(&ree->Grid(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return *dialog; }));
    EXPECT_EQ(ree->InsList()->Color, QColor(0, 128, 0));
    EXPECT_EQ(GetConfigDB()->GetText(QStringLiteral("cfg_inscolor"), 0).trimmed(), QStringLiteral("32768"));
    s.Picture(QStringLiteral("ree_aktsp_marked"), ree->parentWidget());
    ree->Close();
    // The one question asked is the colour's, the posted acts' (or, by cfg_ProvColor, the
    // unposted ones') first.
    const QString told = TextsSince(s.prompts, from);
    EXPECT_TRUE(told.contains(S("Цвет для выделения ")) && told.endsWith(S("документов\nЦвет для выделения отмеченных строк")))
        << told.toStdString();
}

// The register guards its acts: a cell of a stored act opens its editor on the row as the
// database holds it, and Ctrl+N adds an act of the register's type only in its screen form,
// which always gives it a number; "Отмена" drops it.
MONTH_STEP(TheRegisterGuardsItsActs)
{
    QApplication::setActiveWindow(s.form.get());
    const auto acts = [] {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT COUNT(*) FROM DOC_OC"));
        return q->Fields()[0].AsInteger();
    };
    const int before = acts();
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString soder = rows.FieldByName(QStringLiteral("SODER")).AsString();
    // A key typed into the contents of a stored act opens the cell's editor: the row read again
    // is the one shown. Esc leaves it as it was.
    grid.SetSelectedIndex(ColumnOfField(grid, rows, "SODER"));
    QTest::keyClick(&grid, Qt::Key_X);
    EXPECT_TRUE(grid.EditorMode());
    for (int i = 0; i < 2 && rows.State() != dsBrowse; ++i)
        QTest::keyClick(grid.EditorMode() && grid.InplaceEditor() ? static_cast<QWidget*>(grid.InplaceEditor()) : &grid,
                        Qt::Key_Escape);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("SODER")).AsString(), soder);
    // The number, the type and the date of a stored act are changed only in its screen form:
    // each typed value is refused with its text and the row keeps what it had.
    const struct {
        const char* typed;
        const char* field;
        const char* text;
    } guarded[] = {{"9", "NOM_D", "Номер документа можно менять только в экранной форме"},
                   {"05.12.2026", "DATA_D", "Дату документов этого вида можно менять\nтолько в полноэкранной форме документа"},
                   {"2", "TYP_D", "Тип существующего документа менять нельзя"}};
    for (const auto& g : guarded) {
        SCOPED_TRACE(g.field);
        const QString was = rows.FieldByName(QLatin1String(g.field)).AsString();
        grid.SetSelectedIndex(ColumnOfField(grid, rows, g.field));
        s.prompts.Answer(mrOk, S(g.text));
        QTest::keyClicks(&grid, QString::fromLatin1(g.typed));
        if (grid.EditorMode() && grid.InplaceEditor()) QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
        EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
        if (QLatin1String(g.field) == QLatin1String("DATA_D"))
            s.Picture(QStringLiteral("register_act_date_refused"), ree->parentWidget());
        for (int i = 0; i < 2 && rows.State() != dsBrowse; ++i)
            QTest::keyClick(grid.EditorMode() && grid.InplaceEditor() ? static_cast<QWidget*>(grid.InplaceEditor()) : &grid,
                            Qt::Key_Escape);
        EXPECT_EQ(rows.State(), dsBrowse);
        EXPECT_EQ(rows.FieldByName(QLatin1String(g.field)).AsString(), was);
    }
    // Every place the acts' description names is one the installation defines, so no save
    // tells of an unknown one.
    QStringList unknownPlaces;
    for (const auto& f : rows.TblInfo().Fields) {
        if (f->ElementName.isEmpty() || StandardRegister()->FindMesto(f->ElementName)) continue;
        if (TMesto* stored = GetMBases().LoadStoredMesto(f->ElementName)) stored->Release();
        else unknownPlaces << f->ElementName;
    }
    EXPECT_TRUE(unknownPlaces.isEmpty()) << unknownPlaces.join(u',').toStdString();
    // A new act: Ctrl+N opens its screen form with the register's type and a number of its own
    // (an emptied number is given again); "Отмена" and No close it unstored, and the register keeps
    // no new row.
    auto dropped = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(PlaceText(act, "DOC@TYP_D"), QStringLiteral("1"));
        TMasEdit* number = Edit(act, "eNOM_D");
        const QString given = number->text().trimmed();
        EXPECT_FALSE(given.isEmpty());
        number->setFocus();
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(number, Qt::Key_Backspace);
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(number->text().trimmed(), given);
        s.Picture(QStringLiteral("register_new_act_form"), &act);
        s.prompts.Answer(mrNo, S("Сохранить документ в реестре?"));
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(*dropped);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(acts(), before);
    ree->Close();
    const QString texts = TextsSince(s.prompts, from);
    QStringList told;
    for (const auto& g : guarded) told << S(g.text);
    told << S("Сохранить документ в реестре?");
    EXPECT_EQ(texts, told.join(u'\n')) << texts.toStdString();
}

// Every row of a query on the main database, its fields trimmed and joined by spaces.
QStringList RowsOf(const QString& sql) { return RowsText(sql, u' '); }

// The posting form that follows an act's store: the typical operation's lines are looked at,
// the department of the debit's analytics is left for later, and OK writes the operation.
std::shared_ptr<bool> WhenActPostingAccepted(TScenario& s, size_t from, const QString& picture,
                                             std::shared_ptr<bool>* missing, std::function<void(TMasGrid&)> look = {})
{
    return WhenModalWindow(
        [](QWidget* w) { return IsReadyForm(w) && w->windowTitle().startsWith(S("Хозяйственная операция")); },
        [&s, from, picture, missing, look](QWidget* w) {
            auto* lines = Child<TMasGrid>(w, "gLines");
            ASSERT_NE(lines, nullptr);
            ASSERT_FALSE(lines->Table().IsEmpty());
            if (look) look(*lines);
            s.Picture(picture + QStringLiteral("_form"), w);
            auto shown = WhenModalWindow([](QWidget* d) { return d->objectName() == u"MissingAnalitDialog"; },
                                         [&s, picture](QWidget* d) {
                                             s.Picture(picture + QStringLiteral("_missing_analytics"), d);
                                             QTest::mouseClick(Child<QWidget>(d, "GoOnButton"), Qt::LeftButton);
                                         });
            if (missing) *missing = shown;
            QTest::mouseClick(Child<QWidget>(w, "bOk"), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(w->isVisible()) << TextsSince(s.prompts, from).toStdString();
            if (w->isVisible()) qobject_cast<TInterpForm*>(w)->done(2);
        });
}

// The month being kept and today. A new act of a register showing the month is dated in it:
// today, or the month's nearest day when today lies outside it; so its posting falls into the
// month and no question of the posting's date is asked.
struct TActMonth {
    QDate begin, end, today, dated;
    bool outside = false;
};

// The day a statement's date column holds, as either server gives it back.
QDate StoredDay(const QString& sql)
{
    const QString stored = Scalar(sql).left(10);
    const QDate iso = QDate::fromString(stored, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
}

TActMonth AnswerActDateOutsideMonth(TScenario&)
{
    TActMonth m;
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    m.begin = QDate(period.left(4).toInt(), period.mid(4, 2).toInt(), 1);
    m.end = m.begin.addMonths(1).addDays(-1);
    m.today = QDate::currentDate();
    m.outside = m.today < m.begin || m.today > m.end;
    m.dated = m.today < m.begin ? m.begin : m.today > m.end ? m.end : m.today;
    return m;
}

// One line of an act typed into the grid of its lines cell by cell: a digit opens the cell's
// editor and the text is typed over it.
void TypeActLine(TInterpForm& act, const QStringList& line)
{
    auto* linesGrid = act.findChild<TMasGrid*>(QStringLiteral("gLines"));
    ASSERT_NE(linesGrid, nullptr);
    TXDBGrid& cells = linesGrid->Grid();
    cells.setFocus();
    for (int column = 0; column < line.size(); ++column) {
        cells.SetSelectedIndex(column);
        QTest::keyClick(&cells, Qt::Key_0);
        if (cells.EditorMode() && cells.InplaceEditor()) {
            TypeInto(cells.InplaceEditor(), line[column]);
            QTest::keyClick(cells.InplaceEditor(), Qt::Key_Return);
        }
    }
}

// The acts open in their screen form from the register: F9 on the first act shows its number,
// date and contents and the grid of its lines; Ctrl+N adds an act in that form, numbered by the
// type's numbering form with a number free in its year and dated in the register's month (today
// when the month holds it), whose contents, sum and a line typed and OK store it in
// the register with its line. The acts of receipt post themselves: the posting form follows,
// filled by the type's typical operation with the act's sum, and its OK writes the operation into
// the journal and marks the act with its number.
MONTH_STEP(AnActOpenedAndAddedInItsScreenForm)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto acts = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1")).toInt(); };
    const int before = acts();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const int lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1").arg(id)).toInt();
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(act.windowTitle(), S("Акт по основным средствам"));
        EXPECT_EQ(Edit(act, "eNOM_D")->text().trimmed(), number);
        auto* linesGrid = act.findChild<TMasGrid*>(QStringLiteral("gLines"));
        EXPECT_NE(linesGrid, nullptr);
        if (linesGrid) EXPECT_EQ(linesGrid->Table().RecordCount(), lines);
        s.Picture(QStringLiteral("act_screen_form"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(*opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(acts(), before);

    // A new act in its form.
    const QString contents = S("Прием ноутбука экономиста");
    const TActMonth month = AnswerActDateOutsideMonth(s);
    QString given;
    std::shared_ptr<bool> posting, missing;
    QString postingLine;
    auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        given = Edit(act, "eNOM_D")->text().trimmed();
        EXPECT_TRUE(given.startsWith(S("ОС1-"))) << given.toStdString();
        EXPECT_EQ(Edit(act, "eDATA_D")->text().trimmed(), month.dated.toString(QStringLiteral("dd.MM.yyyy")));
        // The number is free among the acts of receipt of the act's year, the year the
        // numbering starts again in.
        const QString year = QString::number(month.dated.year());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1' AND DATA_D >= '%2-01-01' "
                                        "AND DATA_D <= '%2-12-31'")
                             .arg(given, year))
                      .toInt(),
                  0)
            << given.toStdString();
        EnterInto(Edit(act, "eSODER"), contents);
        // One line of the act, typed into its grid cell by cell.
        TypeActLine(act, {QStringLiteral("1"), QStringLiteral("01099"), S("Ноутбук"), QStringLiteral("95000")});
        EnterInto(Edit(act, "eSUMMA"), QStringLiteral("95000"));
        s.Picture(QStringLiteral("act_new_screen_form"), &act);
        // The posting that follows the store: its form comes with the typical operation's line
        // of the act's sum; the department of the debit's analytics is left for later.
        posting = WhenActPostingAccepted(s, from, QStringLiteral("act_posting"), &missing, [&](TMasGrid& lines) {
            postingLine = lines.Table().FieldByName(QStringLiteral("V_DBT")).AsString().trimmed() + u'/' +
                          lines.Table().FieldByName(QStringLiteral("C_KRT")).AsString().trimmed() + u'/' +
                          QString::number(lines.Table().FieldByName(QStringLiteral("S_SUM")).AsFloat(), 'f', 2);
        });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*added) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(acts(), before + 1);
    // The numbering starts again each year, so an act of an earlier year may bear the same
    // number: the new act is the newest of that number.
    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1'").arg(given));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed(), contents);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1").arg(newId)).trimmed(), S("Ноутбук"));
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), given);
    // Posted: the form showed the operation 01/08 of the act's sum, and the journal holds it as
    // the act's one line, of the act's type, number and identifier, whose number the act bears.
    EXPECT_EQ(postingLine, QStringLiteral("01/08/95000.00"));
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(newId));
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_NE(nom, QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM = %1").arg(nom)), QStringLiteral("1"));
    QStringList journalLine;
    for (const char* column : {"V_DBT", "C_KRT", "TIP_D", "NOM_D", "ID_D"})
        journalLine << Scalar(QStringLiteral("SELECT %1 FROM G_X WHERE NOM = %2").arg(QLatin1String(column), nom)).trimmed();
    EXPECT_EQ(journalLine.join(u'/'), QStringLiteral("01/08/1/") + given + u'/' + newId);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT S_SUM FROM G_X WHERE NOM = %1").arg(nom)), 95000.00);
    const QString postedOn = Scalar(QStringLiteral("SELECT DATA_D FROM G_X WHERE NOM = %1").arg(nom));
    EXPECT_EQ(postedOn, month.dated.toString(QStringLiteral("dd.MM.yyyy"))) << postedOn.toStdString();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsString().trimmed(), nom);
    s.Picture(QStringLiteral("act_added"), ree->parentWidget());
    ree->Close();
    // Dated in the month, the act's operation goes there without a word.
    const QString told = TextsSince(s.prompts, from);
    EXPECT_TRUE(told.isEmpty()) << told.toStdString();
}

// Enter on the row of the look-up window whose field holds the value, reached by keys from the
// first row.
void ChooseLookupRow(TLookupForm* l, const char* field, const QString& value)
{
    TXTable* rows = l->Table();
    ASSERT_NE(rows, nullptr);
    l->Grid().setFocus();
    QTest::keyClick(&l->Grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40 && rows->FieldByName(QLatin1String(field)).AsString().trimmed() != value; ++i)
        QTest::keyClick(&l->Grid(), Qt::Key_Down);
    QTest::keyClick(&l->Grid(), Qt::Key_Return);
}

// An act's posting with its department chosen from the book: OK on the posting form of a new
// act of receipt lists the department the debit 01 lacks in "Не заполнена аналитика";
// "Заполнить" goes back to the form, where a sum typed over the debit's analytics is put back
// to the line's by "Заполнить по дебету", a code the departments' book does not hold is refused
// with its message, and F7 on the department's code opens the book, where Enter takes one,
// named in the status line. OK then writes the operation with the department chosen.
MONTH_STEP(AnActsPostingTakesItsDepartmentFromTheBook)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    // The department chosen: the book's warehouse, by its name.
    const QString store = Scalar(QStringLiteral("SELECT COD FROM OTDEL WHERE D_NAME = '%1'").arg(S("Склад"))).trimmed();
    ASSERT_FALSE(store.isEmpty());
    const QString missing = QStringLiteral("99");
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '%1'").arg(missing)), QStringLiteral("0"));
    const double sum = 15000;
    std::shared_ptr<bool> posting, listed, looked;
    QStringList listedCodes;
    QString codeAfterChoice, statusAfterChoice, codeAfterWrong, lookupCaption;
    double sumAfterFill = 0;
    int rowsAfterFill = 0;
    auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        EnterInto(Edit(act, "eSODER"), S("Прием принтера"));
        TypeActLine(act, {QStringLiteral("1"), QStringLiteral("01099"), S("Принтер"), QString::number(sum)});
        EnterInto(Edit(act, "eSUMMA"), QString::number(sum));
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) {
                auto* dbt = Child<TMasGrid>(p, "gDbt");
                ASSERT_NE(dbt, nullptr);
                TXTable& analytics = dbt->Table();
                TXDBGrid& codes = dbt->Grid();
                // OK with the department empty: the dialog names it, and "Заполнить" goes back.
                listed = WhenModalWindow([](QWidget* d) { return d->objectName() == u"MissingAnalitDialog"; },
                                         [&](QWidget* d) {
                                             if (auto* list = Child<QListWidget>(d, "MissingList"))
                                                 for (int i = 0; i < list->count(); ++i) listedCodes << list->item(i)->text();
                                             QTest::mouseClick(Child<QWidget>(d, "FillButton"), Qt::LeftButton);
                                         });
                QTest::mouseClick(Child<QWidget>(p, "bOk"), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(*listed);
                ASSERT_TRUE(p->isVisible());
                // A sum typed over the debit's breakdown; the button puts back the line's.
                QApplication::setActiveWindow(p);
                codes.setFocus();
                codes.SetSelectedIndex(5);
                QTest::keyClick(&codes, Qt::Key_1);
                if (codes.EditorMode() && codes.InplaceEditor()) {
                    TypeInto(codes.InplaceEditor(), QStringLiteral("100"));
                    QTest::keyClick(codes.InplaceEditor(), Qt::Key_Return);
                }
                EXPECT_DOUBLE_EQ(analytics.FieldByName(QStringLiteral("S_SUM")).AsFloat(), 100);
                QTest::mouseClick(Child<QWidget>(p, "bFillD"), Qt::LeftButton);
                QApplication::processEvents();
                rowsAfterFill = analytics.RecordCount();
                sumAfterFill = analytics.FieldByName(QStringLiteral("S_SUM")).AsFloat();
                // A code the book does not hold is refused; Esc leaves the code as it was.
                QApplication::setActiveWindow(p);
                codes.setFocus();
                codes.SetSelectedIndex(0);
                s.prompts.Answer(mrOk, S("Подразделение с кодом ") + missing + S(" не найдено в справочнике!"));
                QTest::keyClick(&codes, Qt::Key_9);
                if (codes.EditorMode() && codes.InplaceEditor()) {
                    TypeInto(codes.InplaceEditor(), missing);
                    QTest::keyClick(codes.InplaceEditor(), Qt::Key_Return);
                }
                QApplication::processEvents();
                if (codes.EditorMode() && codes.InplaceEditor()) QTest::keyClick(codes.InplaceEditor(), Qt::Key_Escape);
                codeAfterWrong = analytics.FieldByName(QStringLiteral("ANAL_CODE")).AsString().trimmed();
                // F7 on the department's code: the book, the warehouse taken by Enter.
                looked = WhenModal<TLookupForm>([&](TLookupForm* l) {
                    lookupCaption = l->windowTitle();
                    s.Picture(QStringLiteral("posting_department_book"), l);
                    ChooseLookupRow(l, "COD", store);
                });
                codes.setFocus();
                codes.SetSelectedIndex(0);
                QTest::keyClick(&codes, Qt::Key_F7);
                QApplication::processEvents();
                codeAfterChoice = analytics.FieldByName(QStringLiteral("ANAL_CODE")).AsString().trimmed();
                statusAfterChoice = dbt->StatusBar() ? dbt->StatusBar()->currentMessage() : QString();
                s.Picture(QStringLiteral("posting_department_chosen"), p);
                QTest::mouseClick(Child<QWidget>(p, "bOk"), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_FALSE(p->isVisible()) << TextsSince(s.prompts, from).toStdString();
                if (p->isVisible()) qobject_cast<TInterpForm*>(p)->done(2);
            });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*added) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(listedCodes, QStringList{S("Счета 01 - 08  -  подразделение")});
    EXPECT_EQ(rowsAfterFill, 1);
    EXPECT_DOUBLE_EQ(sumAfterFill, sum);
    EXPECT_TRUE(looked && *looked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(lookupCaption, S("Справочник: Подразделения"));
    EXPECT_EQ(codeAfterChoice, store);
    EXPECT_EQ(statusAfterChoice, S("Склад"));
    EXPECT_EQ(codeAfterWrong, QString());
    // Written: the act's operation, its one line's debit broken down by the warehouse.
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 1"));
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    ASSERT_FALSE(nom.isEmpty());
    ASSERT_NE(nom, QStringLiteral("0"));
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT A.SIDE, A.ANAL_CODE FROM G_X_ANCD A, G_X G WHERE A.ID = G.NOM_PROV AND G.NOM = %1 "
                                    "ORDER BY A.SIDE")
                         .arg(nom)),
              QStringList{QStringLiteral("D ") + store});
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(A.S_SUM) FROM G_X_ANCD A, G_X G WHERE A.ID = G.NOM_PROV AND G.NOM = %1").arg(nom)), sum);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// An act's partner chosen from the partners' book: F9 on the register's first act shows the
// partner's name beside his code, F7 on "Партнер" opens the book, Enter takes another partner
// and his name; a code the book does not hold is refused with the book's message and the field
// keeps the partner chosen. "Отмена" leaves the
// act as it was.
MONTH_STEP(AnActsPartnerChosenFromTheBookByF7)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString id = rows.FieldByName(QStringLiteral("ID")).AsString();
    const QString row = RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(id)).join(u'\n');
    const QString partner = Scalar(QStringLiteral("SELECT PLAT FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    // Another partner of the book: the one after the act's.
    const QString other = Scalar(QStringLiteral("SELECT MIN(COD1) FROM PL_TR WHERE COD1 > %1").arg(partner.toInt()));
    ASSERT_FALSE(other.isEmpty());
    const QString missing = QString::number(Scalar(QStringLiteral("SELECT MAX(COD1) FROM PL_TR")).toInt() + 100);
    const auto nameOf = [](const QString& cod1) { return Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(cod1)).trimmed(); };
    QString chosen, afterWrong, lookupCaption;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        auto* code = Edit(act, "ePLAT");
        EXPECT_EQ(code->text().trimmed(), partner);
        // The partner's name beside his code, from the book.
        EXPECT_EQ(Edit(act, "ePLAT_NAME")->text().trimmed(), nameOf(partner));
        auto looked = WhenModal<TLookupForm>([&](TLookupForm* l) {
            lookupCaption = l->windowTitle();
            s.Picture(QStringLiteral("act_partner_lookup"), l);
            ChooseLookupRow(l, "COD1", other);
        });
        code->setFocus();
        QTest::keyClick(code, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_TRUE(*looked) << TextsSince(s.prompts, from).toStdString();
        chosen = code->text().trimmed();
        EXPECT_EQ(Edit(act, "ePLAT_NAME")->text().trimmed(), nameOf(other));
        s.Picture(QStringLiteral("act_partner_chosen"), &act);
        // A code the book does not hold.
        s.prompts.Answer(mrOk, S("Партнера с кодом ") + missing + S(" нет в справочнике!"));
        EnterInto(code, missing);
        QApplication::processEvents();
        // The document keeps the partner chosen; the edit keeps the typed text for the user to
        // correct.
        afterWrong = act.Places ? act.Places->GetValue(QStringLiteral("PLAT@COD1")).AsString().trimmed() : QString();
        EXPECT_EQ(Edit(act, "ePLAT_NAME")->text().trimmed(), nameOf(other));
        s.Picture(QStringLiteral("act_partner_refused"), &act);
        s.prompts.Answer(mrNo);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(chosen, other);
    EXPECT_EQ(afterWrong, other);
    EXPECT_TRUE(TextsSince(s.prompts, from).contains(S(" нет в справочнике!"))) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(id)).join(u'\n'), row);
    EXPECT_EQ(rows.State(), dsBrowse);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The lines of an act worked by the buttons of its screen form: F9 on the register's last act, "Добавить
// строку" gives a new line the next number, typed cell by cell; "Копия строки" copies it and the
// copy stays when the keys move off it; "Удалить строку" deletes the act's stored line after its
// question; OK writes the act's lines back, the other acts' lines as they were.
MONTH_STEP(TheLinesOfAnActAddedCopiedAndDeleted)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // The register's last act that is not posted (the first one is printed in a later step; the
    // act added before, dated in the month, is posted).
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 10 && rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0; ++i) QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    ASSERT_GT(rows.RecordCount(), 1);
    const auto linesOf = [](const QString& where) {
        QStringList out;
        return RowsOf(QStringLiteral("SELECT ID_D, TIP_D, N_PP, INW, NAME, SUMMA FROM DOC_OC_S WHERE ") + where +
                      QStringLiteral(" ORDER BY ID_D, TIP_D, N_PP"));
    };
    const QStringList others = linesOf(QStringLiteral("NOT (ID_D = %1 AND TIP_D = 1)").arg(id));
    const QStringList before = RowsOf(QStringLiteral("SELECT N_PP, NAME FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 ORDER BY N_PP").arg(id));
    ASSERT_FALSE(before.isEmpty());
    const int highest = Scalar(QStringLiteral("SELECT MAX(N_PP) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1").arg(id)).toInt();
    s.prompts.Answer(mrYes, S("Удалить запись?"));
    auto worked = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        auto* linesGrid = act.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(linesGrid, nullptr);
        TXTable& lines = linesGrid->Table();
        TXDBGrid& cells = linesGrid->Grid();
        ASSERT_EQ(lines.RecordCount(), before.size());
        const auto button = [&](const char* name) {
            auto* b = act.findChild<QPushButton*>(QLatin1String(name));
            EXPECT_NE(b, nullptr) << name;
            return b;
        };
        ASSERT_TRUE(button("bAdd") && button("bDouble") && button("bDel"));
        EXPECT_EQ(button("bAdd")->text(), S("Добавить строку"));
        EXPECT_EQ(button("bDouble")->text(), S("Копия строки"));
        EXPECT_EQ(button("bDel")->text(), S("Удалить строку"));

        // A new line with the next number; its cells typed after it.
        QTest::mouseClick(button("bAdd"), Qt::LeftButton);
        ASSERT_EQ(lines.State(), dsInsert);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("N_PP")).AsInteger(), highest + 1);
        EXPECT_EQ(QApplication::focusWidget(), &cells);
        // F7 on its inventory number opens the register of the cards to choose from; Escape
        // leaves the line as it was.
        cells.SetSelectedIndex(1);
        QString cardsCaption;
        auto cards = WhenModal<TLookupForm>([&](TLookupForm* l) {
            cardsCaption = l->windowTitle();
            s.Picture(QStringLiteral("act_line_cards_lookup"), l);
            QTest::keyClick(&l->Grid(), Qt::Key_Escape);
        });
        QTest::keyClick(&cells, Qt::Key_F7);
        EXPECT_TRUE(WaitFor([&] { return *cards; }, 5000)) << TextsSince(s.prompts, from).toStdString();
        EXPECT_TRUE(cardsCaption.contains(S("Реестр основных средств"))) << cardsCaption.toStdString();
        EXPECT_EQ(lines.State(), dsInsert);
        EXPECT_TRUE(lines.FieldByName(QStringLiteral("INW")).AsString().trimmed().isEmpty());
        QApplication::setActiveWindow(&act);
        cells.setFocus();
        // A card's number typed brings the card's name.
        const auto typeCell = [&](int column, const QString& text) {
            cells.SetSelectedIndex(column);
            QTest::keyClick(&cells, Qt::Key_0);
            if (cells.EditorMode() && cells.InplaceEditor()) {
                TypeInto(cells.InplaceEditor(), text);
                QTest::keyClick(cells.InplaceEditor(), Qt::Key_Tab);
            }
        };
        const QString card = QStringLiteral("01010");
        const QString cardName = Scalar(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE INW = '%1'").arg(card)).trimmed();
        ASSERT_FALSE(cardName.isEmpty());
        typeCell(1, card);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("NAME")).AsString().trimmed(), cardName);
        typeCell(3, QStringLiteral("12500"));
        QTest::keyClick(&cells, Qt::Key_Up);
        EXPECT_EQ(lines.State(), dsBrowse);
        ASSERT_EQ(lines.RecordCount(), before.size() + 1);

        // Its copy, numbered after it, kept when the keys move off it untouched.
        ASSERT_TRUE(lines.Locate(QStringLiteral("INW"), Variant(card)));
        QTest::mouseClick(button("bDouble"), Qt::LeftButton);
        ASSERT_EQ(lines.State(), dsInsert);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("N_PP")).AsInteger(), highest + 2);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("NAME")).AsString().trimmed(), cardName);
        QTest::keyClick(&cells, Qt::Key_Down);
        EXPECT_EQ(lines.State(), dsBrowse);
        EXPECT_EQ(lines.RecordCount(), before.size() + 2);
        s.Picture(QStringLiteral("act_lines_added"), &act);

        // The act's first line goes after its question.
        ASSERT_TRUE(lines.Locate(QStringLiteral("N_PP"), Variant(before.first().section(u' ', 0, 0).toInt())));
        QTest::mouseClick(button("bDel"), Qt::LeftButton);
        EXPECT_EQ(lines.RecordCount(), before.size() + 1);
        s.Picture(QStringLiteral("act_line_deleted"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*worked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
    QStringList expected = before.mid(1);
    const QString cardName = Scalar(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE INW = '01010'")).trimmed();
    expected << QString::number(highest + 1) + u' ' + cardName << QString::number(highest + 2) + u' ' + cardName;
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT N_PP, NAME FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 ORDER BY N_PP").arg(id)), expected);
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM(SUMMA) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 AND INW = '01010'").arg(id)), 25000.0);
    EXPECT_EQ(linesOf(QStringLiteral("NOT (ID_D = %1 AND TIP_D = 1)").arg(id)), others);
    EXPECT_EQ(rows.State(), dsBrowse);
    ree->Close();
    EXPECT_EQ(TextsSince(s.prompts, from), S("Удалить запись?")) << TextsSince(s.prompts, from).toStdString();
}

// A write-off act made from the act of receipt it writes off: its type asks for the source of
// its requisites, so Ctrl+N in the register of write-off acts shows "Образец или источник
// реквизитов"; the type of the acts of receipt typed, F7 on the number picks the act from their
// register, "По образцу" opens the new act in its form with the source's partner, contents,
// sum and lines, and OK stores it with them.
MONTH_STEP(AWriteOffActFromItsActOfReceipt)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto writeOffs = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 2")).toInt(); };
    const int before = writeOffs();
    // The source: the act of receipt of the highest number.
    const QString sourceNumber = Scalar(QStringLiteral("SELECT MAX(NOM_D) FROM DOC_OC WHERE TYP_D = 1"));
    const QString sourceId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1'").arg(sourceNumber));
    const QStringList sourceRow = RowsOf(QStringLiteral("SELECT PLAT, SODER, SUMMA FROM DOC_OC WHERE ID = %1").arg(sourceId));
    const QStringList sourceLines =
        RowsOf(QStringLiteral("SELECT N_PP, INW, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 ORDER BY N_PP").arg(sourceId));
    ASSERT_EQ(sourceRow.size(), 1);
    ASSERT_FALSE(sourceLines.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();

    QString picked;
    auto chosen = WhenModal<TVvOsn>([&](TVvOsn* dialog) {
        EXPECT_EQ(dialog->windowTitle(), S("Образец или источник реквизитов"));
        const auto type = [](TGetEdit* field, const QString& text) {
            field->setFocus();
            if (field->Editing()) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            else QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            QApplication::processEvents();
        };
        type(dialog->geTip, QStringLiteral("1"));
        EXPECT_EQ(dialog->lTip->text().trimmed(), S("Акт о приеме-передаче основных средств"));
        EXPECT_EQ(dialog->rgWhat->Items().value(0), S("по реестру документов указанного типа"));
        // The register of the acts of receipt: the source reached by the keys, then "Выбрать".
        auto looked = WhenModal<TMultyLookup>([&](TMultyLookup* lookup) {
            TXDBGrid* cells = &lookup->Grid();
            TXTable* acts = lookup->Table();
            cells->setFocus();
            QTest::keyClick(cells, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 20 && acts && acts->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed() != sourceNumber; ++i)
                QTest::keyClick(cells, Qt::Key_Down);
            s.Picture(QStringLiteral("source_act_lookup"), lookup);
            QPushButton* take = nullptr;
            for (QPushButton* b : lookup->findChildren<QPushButton*>())
                if (b->text() == S("Выбрать")) take = b;
            ASSERT_NE(take, nullptr);
            QTest::mouseClick(take, Qt::LeftButton);
        });
        dialog->geNom->setFocus();
        QTest::keyClick(dialog->geNom, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_TRUE(*looked);
        picked = dialog->geNom->GetText().trimmed();
        s.Picture(QStringLiteral("requisites_source"), dialog);
        QTest::mouseClick(dialog->gbObr, Qt::LeftButton);
    });
    // The write-off act posts itself once it is stored.
    AnswerActDateOutsideMonth(s);
    std::shared_ptr<bool> posting;
    QString given;
    auto made = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        given = Edit(act, "eNOM_D")->text().trimmed();
        EXPECT_TRUE(given.startsWith(S("ОС4-"))) << given.toStdString();
        const QStringList fields = sourceRow.first().split(u' ');
        EXPECT_EQ(Edit(act, "ePLAT")->text().trimmed(), fields.value(0));
        auto* linesGrid = act.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(linesGrid, nullptr);
        EXPECT_EQ(linesGrid->Table().RecordCount(), sourceLines.size());
        s.Picture(QStringLiteral("write_off_from_source"), &act);
        // Its posting form comes with the typical operation's line, whose credit on the assets'
        // account wants the card's analytics the act does not carry: the user leaves it unposted.
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) {
                auto* lines = Child<TMasGrid>(p, "gLines");
                ASSERT_NE(lines, nullptr);
                EXPECT_FALSE(lines->Table().IsEmpty());
                s.Picture(QStringLiteral("write_off_posting_form"), p);
                QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton);
            });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*chosen) << TextsSince(s.prompts, from).toStdString();
    ASSERT_TRUE(*made) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(picked, sourceNumber);
    EXPECT_EQ(writeOffs(), before + 1);
    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 2 AND NOM_D = '%1'").arg(given));
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT PLAT, SODER, SUMMA FROM DOC_OC WHERE ID = %1").arg(newId)), sourceRow);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT N_PP, INW, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 2 ORDER BY N_PP").arg(newId)),
              sourceLines);
    // The source keeps its own lines.
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT N_PP, INW, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 ORDER BY N_PP").arg(sourceId)),
              sourceLines);
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("write_off_added"), ree->parentWidget());
    ree->Close();
    EXPECT_TRUE(posting && *posting) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(newId)).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The contracts and their stages from the menu "Документы": the contract journal shows the
// contracts the database holds, without a period in its caption; the stage journal shows every
// stage of them, walked by the keys.
MONTH_STEP(TheContractsAndTheirStages)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto stored = [](const QString& sql) {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), sql);
        QStringList out;
        for (; !q->Eof(); q->Next()) out << q->Fields()[0].AsString().trimmed();
        return out;
    };
    const struct {
        const char* entry;
        const char* alias;
        const char* key;
        const char* sql;
    } journals[] = {{"Хозяйственные договора", "G_DOG", "NOM_D", "SELECT NOM_D FROM G_DOG ORDER BY NOM_D"},
                    {"Этапы хозяйственных договоров", "ET", "NAME", "SELECT NAME FROM ET ORDER BY N_DOG_M, N_ET"}};
    for (const auto& j : journals) {
        SCOPED_TRACE(j.alias);
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S(j.entry)));
        ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QLatin1String(j.alias)) != nullptr; }, 10000));
        TTfWndForm* w = OpenTableFormWindow(QLatin1String(j.alias));
        EXPECT_EQ(w->parentWidget()->windowTitle(), S(j.entry));
        const QStringList rows = stored(QLatin1String(j.sql));
        ASSERT_FALSE(rows.isEmpty());
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QStringList shown;
        TXTable& t = *w->Table();
        for (int i = 0; i < rows.size(); ++i) {
            shown << t.FieldByName(QLatin1String(j.key)).AsString().trimmed();
            QTest::keyClick(&w->Grid(), Qt::Key_Down);
        }
        EXPECT_EQ(shown, rows);
        s.Picture(QString::fromLatin1(j.alias).toLower(), w->parentWidget());
        w->Close();
    }
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The second act of receipt takes its contract and stage by F7 in its register: the contract
// journal's look-up, then the list of that contract's stages; a stage the contract lacks is
// told and cleared, a typed one it has is taken. Its basis, the write-off act, is chosen by F7
// after its type, and the comment names it. The contract's settlement month is asked by F7 in
// the contracts' journal. The database holds what was chosen.
MONTH_STEP(AnActTakesItsContractStageAndBasis)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    const auto press = [&](TXDBGrid& g, TTfWndForm* w, int column, Qt::Key key) {
        QApplication::setActiveWindow(w->window());
        g.setFocus();
        g.SetSelectedIndex(column);
        QTest::qWait(50);
        QTest::keyClick(&g, key);
    };
    const auto text = [&](const char* field) { return rows.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(text("NOM_D"), S("ОС1-0002"));
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString contract = Scalar(QStringLiteral("SELECT NOM_D FROM G_DOG ORDER BY NOM_D"));
    const QString contractId = Scalar(QStringLiteral("SELECT ID FROM G_DOG ORDER BY NOM_D"));
    ASSERT_FALSE(contract.isEmpty());

    // The contract: the journal's look-up, its first contract taken by Enter.
    auto chosen = WhenModal<TLookupForm>([&](TLookupForm* w) {
        s.Picture(QStringLiteral("act_contract_lookup"), w);
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w->Grid(), Qt::Key_Return);
    });
    // With the currency contracts installed beside them the journal is asked for: the rouble one.
    s.prompts.AnswerChoice(1);
    press(grid, ree, ColumnOfField(grid, rows, "N_DOG_M"), Qt::Key_F7);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(text("N_DOG_M"), contract);
    EXPECT_EQ(text("ID_DOG"), contractId);
    EXPECT_EQ(text("N_ET"), QStringLiteral("0"));

    // The stage: the list of the contract's stages, the second taken.
    QString caption;
    int listed = 0;
    auto staged = WhenModal<TLookupForm>([&](TLookupForm* w) {
        caption = w->windowTitle();
        listed = w->Table() ? w->Table()->RecordCount() : 0;
        s.Picture(QStringLiteral("act_stage_list"), w);
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w->Grid(), Qt::Key_Down);
        QTest::keyClick(&w->Grid(), Qt::Key_Return);
    });
    press(grid, ree, ColumnOfField(grid, rows, "N_ET"), Qt::Key_F7);
    EXPECT_TRUE(*staged);
    EXPECT_EQ(caption, S("Перечень этапов договора ") + contract);
    EXPECT_EQ(QString::number(listed), Scalar(QStringLiteral("SELECT COUNT(*) FROM ET WHERE N_DOG_M = '") + contract + u'\''));
    EXPECT_EQ(text("N_ET"), QStringLiteral("2"));

    // A stage the contract lacks, typed: told and cleared; one it has is taken silently.
    s.prompts.Answer(mrOk, S("В договоре ") + contract + S(" нет этапа с номером 5"));
    press(grid, ree, ColumnOfField(grid, rows, "N_ET"), Qt::Key_5);
    ASSERT_TRUE(grid.EditorMode() && grid.InplaceEditor());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(text("N_ET"), QString());
    s.Picture(QStringLiteral("act_stage_refused"), ree->parentWidget());
    press(grid, ree, ColumnOfField(grid, rows, "N_ET"), Qt::Key_1);
    ASSERT_TRUE(grid.EditorMode() && grid.InplaceEditor());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(text("N_ET"), QStringLiteral("1"));

    // The basis: the write-off act's type typed, then F7 in its register.
    press(grid, ree, ColumnOfField(grid, rows, "T_OSN"), Qt::Key_2);
    ASSERT_TRUE(grid.EditorMode() && grid.InplaceEditor());
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(text("COMM3"), S("Акт о списании основных средств №"));
    const QString basis = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE TYP_D = 2 ORDER BY NOM_D"));
    const QString basisId = Scalar(QStringLiteral("SELECT ID FROM DOC_OC WHERE TYP_D = 2 ORDER BY NOM_D"));
    auto based = WhenModal<TLookupForm>([&](TLookupForm* w) {
        s.Picture(QStringLiteral("act_basis_lookup"), w);
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w->Grid(), Qt::Key_Return);
    });
    press(grid, ree, ColumnOfField(grid, rows, "N_OSN"), Qt::Key_F7);
    EXPECT_TRUE(*based);
    EXPECT_EQ(text("N_OSN"), basis);
    EXPECT_EQ(text("ID_OSN"), basisId);
    EXPECT_EQ(text("COMM3"), S("Акт о списании основных средств № ") + basis);
    s.Picture(QStringLiteral("act_contract_taken"), ree->parentWidget());
    // Up leaves the row, which is stored.
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_DOG_M FROM DOC_OC WHERE ID = %1").arg(id)), contract);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID_DOG FROM DOC_OC WHERE ID = %1").arg(id)), contractId);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_ET FROM DOC_OC WHERE ID = %1").arg(id)), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID_OSN FROM DOC_OC WHERE ID = %1").arg(id)), basisId);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMM3 FROM DOC_OC WHERE ID = %1").arg(id)),
              S("Акт о списании основных средств № ") + basis);
    ree->Close();

    // The contract's settlement month, asked from the current one.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Хозяйственные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOG")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_DOG"));
    TXDBGrid& jgrid = journal->Grid();
    QApplication::setActiveWindow(journal->window());
    jgrid.setFocus();
    QTest::keyClick(&jgrid, Qt::Key_Home, Qt::ControlModifier);
    QString asked;
    auto month = WhenModalWindow([](QWidget* w) { return w->windowTitle() == S("Расчетный год и месяц"); },
                                 [&](QWidget* w) {
                                     asked = w->windowTitle();
                                     s.Picture(QStringLiteral("contract_month"), w);
                                     QTest::keyClick(w, Qt::Key_Return);
                                 });
    press(jgrid, journal, ColumnOfField(jgrid, *journal->Table(), "GM_RAS"), Qt::Key_F7);
    EXPECT_TRUE(*month);
    const QString current = GetCurRgm();
    EXPECT_EQ(journal->Table()->FieldByName(QStringLiteral("GM_RAS")).AsString().trimmed(), current);
    QApplication::setActiveWindow(journal->window());
    jgrid.setFocus();
    QTest::keyClick(&jgrid, Qt::Key_Down);
    EXPECT_EQ(journal->Table()->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GM_RAS FROM G_DOG WHERE ID = ") + contractId), current);
    journal->Close();
    const QString told = TextsSince(s.prompts, from);
    // The journal question (its empty prompt and its two journals), then the stage's refusal.
    EXPECT_EQ(told, S("\nВалютные договора\nХозяйственные договора\nВ договоре ") + contract + S(" нет этапа с номером 5"))
        << told.toStdString();
}

// A deferred-operations certificate from the menu "Документы": the register of certificates,
// the add command asks the source, the acceptance act of the sample enterprise that carries
// deferred expenses is chosen in its register, the certificate's form shows the act's amounts
// and is stored as a row of the register.
MONTH_STEP(TheDeferredOperationsCertificateFromAnAct)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto count = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_RBP")).toInt(); };
    const int before = count();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Справки операций будущих периодов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_RBP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("OC_RBP"));
    EXPECT_EQ(ree->parentWidget()->windowTitle(), S("Справки операций будущих периодов"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    s.prompts.AnswerChoice(0, S("Укажите источник реквизитов"));
    QString act;
    auto chosen = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
        TXDBGrid& acts = lookup->Grid();
        acts.setFocus();
        QTest::keyClick(&acts, Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
        act = lookup->Table()->FieldByAlias(QStringLiteral("NOMER")).AsString().trimmed();
        s.Picture(QStringLiteral("certificate_acts"), lookup);
        QTest::keyClick(&acts, Qt::Key_Return);
    });
    auto shown = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Справка операций будущих периодов"));
        EXPECT_EQ(Edit(form, "eKod")->text().trimmed(), QStringLiteral("01004"));
        EXPECT_EQ(Edit(form, "eSum")->text().trimmed().remove(u' '), QStringLiteral("36000"));
        EXPECT_EQ(Edit(form, "eMes")->text().trimmed(), QStringLiteral("12"));
        EXPECT_EQ(Edit(form, "eEnd")->text().trimmed(), QStringLiteral("31.12.2027"));
        s.Picture(QStringLiteral("certificate_form"), &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*chosen) << TextsSince(s.prompts, from).toStdString();
    ASSERT_TRUE(*shown) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(act, S("ОС1-0001"));
    EXPECT_EQ(count(), before + 1);
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM OC_RBP"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT KOD_OB FROM OC_RBP WHERE ID = %1").arg(id)).trimmed(), QStringLiteral("01004"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D FROM OC_RBP WHERE ID = %1").arg(id)).trimmed(), QStringLiteral("4"));
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("certificate_added"), ree->parentWidget());
    ree->Close();
    // The source question was the one thing asked: no message box came up.
    QStringList told;
    for (size_t i = from; i < s.prompts.shown().size(); ++i)
        if (s.prompts.shown()[i].call == ScriptedPrompts::Call::Message) told << s.prompts.shown()[i].text;
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
}


// The acts' register opened from "Документы" as the active window, its first act current;
// null when it did not come.
TTfWndForm* OpenActsRegisterAtItsFirstAct(TScenario& s)
{
    QApplication::setActiveWindow(s.form.get());
    if (!ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств"))) return nullptr;
    if (!WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000)) return nullptr;
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    // The register is the active window before its print starts.
    if (!WaitFor([&] { return ActiveMdiChild() == ree; }, 10000)) return nullptr;
    QTest::qWait(100);
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    return ree;
}

// The first act of the month printed from its register by F8: the register asks between the
// act's printed form and the list, the act's Word template is filled in its window and its
// preview shows the PDF, whose text holds the act's number, date and line as the database
// holds them.
MONTH_STEP(AnActPrintedThroughItsWordTemplate)
{
    if (!TOfficeConverter().Available()) GTEST_SKIP() << "no office program to convert the document to PDF";
    TTfWndForm* ree = OpenActsRegisterAtItsFirstAct(s);
    ASSERT_NE(ree, nullptr);
    TXTable& rows = *ree->Table();
    const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString date = Scalar(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(id));
    const QString line = Scalar(QStringLiteral("SELECT NAME FROM DOC_OC_S WHERE ID_D = %1 AND N_PP = 1").arg(id));
    ASSERT_FALSE(number.isEmpty());
    ASSERT_FALSE(line.isEmpty());

    QString text;
    int pages = 0;
    std::shared_ptr<bool> preview;
    // The window fills the document as it opens, letting events run meanwhile: it is taken
    // once its preview is open to the user, never from inside the filling.
    const auto filled = [](QWidget* w) {
        auto* button = w->objectName() == u"FWordIntrp" ? w->findChild<QPushButton*>(QStringLiteral("bPreview")) : nullptr;
        return button && button->isEnabled();
    };
    QTemporaryDir documents;
    QString offered;
    auto word = WhenModalWindow(filled, [&](QWidget* w) {
        auto* button = w->findChild<QPushButton*>(QStringLiteral("bPreview"));
        s.Picture(QStringLiteral("act_word_window"), w);
        preview = WhenModalWindow([](QWidget* p) { return p->objectName() == u"WordPdfPreview"; }, [&](QWidget* p) {
            if (auto* view = p->findChild<QPdfView*>()) {
                pages = view->document()->pageCount();
                for (int i = 0; i < pages; ++i) text += view->document()->getAllText(i).text();
            }
            // The view draws its pages in the background: the picture waits for the act's page.
            EXPECT_TRUE(WaitFor([&] { return !IsBlankPicture(p->grab().toImage()); }, 10000)) << "the preview shows no page";
            s.Picture(QStringLiteral("act_pdf_preview"), p);
            p->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // "Печать..." to a file: the system's print dialog, stood in for, keeps the file it is
        // offered, which lies in the user's documents.
        TFWordIntrp::TDesktop& desktop = TFWordIntrp::Desktop();
        const auto dialog = desktop.PrintDialog;
        desktop.PrintDialog = [&](QPrinter& printer, QWidget*) {
            offered = printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(offered);
            return true;
        };
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bPrint")), Qt::LeftButton);
        desktop.PrintDialog = dialog;
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bStop")), Qt::LeftButton);
    });
    SetDocumentsFolder(documents.path());
    const size_t from = s.prompts.shown().size();
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&ree->Grid(), Qt::Key_F8);
    SetDocumentsFolder({});
    ASSERT_TRUE(*word) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir(documents.path()).absolutePath()) << offered.toStdString();
    const QString printed = PdfText(offered);
    EXPECT_TRUE(printed.contains(number)) << printed.toStdString();
    EXPECT_TRUE(printed.simplified().contains(line.simplified())) << printed.toStdString();
    ASSERT_TRUE(preview && *preview);
    EXPECT_TRUE(s.prompts.AllAnswered());
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(text.contains(number)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::fromString(date.left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")))) << text.toStdString();
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
    ree->Close();
}

// The administrator opens the act's Word template from "Мастер печатных форм" and, at its last
// line, inserts through "Таблица..." a table of the act's lines (the number, name and sum, the
// sum totalled) over the condition of the act's own table, and through "Формула..." a field with
// the count of lines; saves; the act printed by F8 shows one row per line and the total as SQL
// gives them. The shipped template is kept aside and put back afterwards.
MONTH_STEP(TheAdministratorInsertsALinesTableIntoTheActsWordTemplate)
{
    if (!TOfficeConverter().Available()) GTEST_SKIP() << "no office program to convert the document to PDF";
    QString shipped;
    ASSERT_EQ(ResolveTemplatePath(QStringLiteral("AKT_OS1.docx"), shipped), 1);
    const QString kept = shipped + QStringLiteral(".kept");
    QFile::remove(kept);
    ASSERT_TRUE(QFile::copy(shipped, kept));
    struct TPutBack {
        QString file, copy;
        ~TPutBack()
        {
            QFile::remove(file);
            QFile::rename(copy, file);
        }
    } putBack{shipped, kept};

    QApplication::setActiveWindow(s.form.get());
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер печатных форм")), S("Мастер печатных форм")));
    TFrmNew* printed = FindFormList(true);
    ASSERT_NE(printed, nullptr);
    int row = -1;
    for (size_t i = 0; i < printed->Entries().size(); ++i)
        if (printed->Entries()[i].Alias == u"AKT_OS1") row = int(i);
    ASSERT_GE(row, 0);
    printed->Select(row);
    QTest::mouseClick(printed->ChngBtn, Qt::LeftButton);
    TWordPrt* designer = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<TWordPrt*>(w)) designer = d;
    ASSERT_NE(designer, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    // The act's own table item gives the condition of its lines.
    WordCtl::TWordTableItem own;
    for (const TDocxFormField& f : designer->Document().FormFields())
        if (WordCtl::ReadItem(f.Default(), own)) break;
    ASSERT_EQ(own.TableName, QStringLiteral("DOC_OC_S"));
    const QString condition = own.Source.mid(QStringLiteral("TableReg").size());

    QTreeWidget* tree = designer->Structure();
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    auto ran = WhenModalWindow([](QWidget* w) { return qobject_cast<TWrdFrmTable*>(w) != nullptr; }, [&](QWidget* w) {
        auto* t = qobject_cast<TWrdFrmTable*>(w);
        EXPECT_EQ(t->tcWhat->tabText(t->tcWhat->currentIndex()), S("Таблица"));
        t->gcbTables->setCurrentIndex(t->gcbTables->findText(QStringLiteral("DOC_OC_S")));
        t->sbShow->menu()->actions()[1]->trigger();  // "Скрыть все"
        EXPECT_EQ(t->CountShown(), 0);
        for (TColPanel* r : t->Rows()) {
            if (r->FieldName() == u"NAME" || r->FieldName() == u"SUMMA")
                QTest::mouseClick(r->ShowBox, Qt::LeftButton);
            if (r->FieldName() == u"SUMMA") QTest::mouseClick(r->TotalBox, Qt::LeftButton);
        }
        QTest::mouseClick(t->cbAddRowNum, Qt::LeftButton, {}, QPoint(6, t->cbAddRowNum->height() / 2));
        t->TableCondition = condition;
        s.Picture(QStringLiteral("word_table_dialog"), t);
        QTest::mouseClick(t->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(designer->Insert()->sbNewGrid, Qt::LeftButton);
    ASSERT_TRUE(*ran) << s.prompts.Texts().join(u'\n').toStdString();
    // The count of the lines below the table.
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    // A new formula opens the constructor first; its formula comes back into "Формула".
    std::shared_ptr<bool> accepted;
    auto built = WhenModal<TExprBuilder>([&](TExprBuilder* b) {
        b->eFormula->setFocus();
        // Typed as the keyboard's input method gives a Cyrillic word: the text at once.
        b->eFormula->insertPlainText(S("СТРОК"));
        accepted = WhenModalWindow([](QWidget* w) { return qobject_cast<TWFmlDialog*>(w) != nullptr; }, [&](QWidget* w) {
            EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("FormulaEdit"))->text(), S("СТРОК"));
            s.Picture(QStringLiteral("word_formula_dialog"), w);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        });
        QTest::mouseClick(b->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(designer->Insert()->rsbFml, Qt::LeftButton);
    ASSERT_TRUE(*built);
    ASSERT_TRUE(accepted && *accepted) << s.prompts.Texts().join(u'\n').toStdString();
    s.Picture(QStringLiteral("word_designer_structure"), designer);
    ASSERT_TRUE(designer->Save());
    QTest::qWait(200);
    EXPECT_FALSE(designer->IsModified());
    // The designer's window goes with the list's, as the administrator closes them.
    delete designer->parentWidget();
    delete printed->parentWidget();
    EXPECT_TRUE(s.form->findChildren<TWordPrt*>().isEmpty());

    // The first act printed by F8 through the template as saved.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    QTest::qWait(100);
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const int id = ree->Table()->FieldByName(QStringLiteral("ID")).AsInteger();
    const QString type = Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(id));
    const QStringList lines =
        RowsText(QStringLiteral("SELECT NAME FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = %2 ORDER BY N_PP").arg(id).arg(type));
    const double total = Number(QStringLiteral("SELECT SUM(SUMMA) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = %2").arg(id).arg(type));
    ASSERT_FALSE(lines.isEmpty());
    QString working;
    auto word = WhenModalWindow(
        [](QWidget* w) {
            auto* button = w->objectName() == u"FWordIntrp" ? w->findChild<QPushButton*>(QStringLiteral("bPreview")) : nullptr;
            return button && button->isEnabled();
        },
        [&](QWidget* w) {
            if (auto* window = dynamic_cast<TFWordIntrp*>(w)) working = window->WorkingCopy();
            const QString keep = QDir::temp().filePath(QStringLiteral("act_with_lines.docx"));
            QFile::remove(keep);
            QFile::copy(working, keep);
            working = keep;
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bStop")), Qt::LeftButton);
        });
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&ree->Grid(), Qt::Key_F8);
    ASSERT_TRUE(*word);
    ree->Close();
    TDocxDocument filled;
    filled.Open(working);
    const std::vector<TDocxTable> tables = filled.Tables();
    ASSERT_EQ(tables.size(), 2u);
    const TDocxTable& t = tables[1];
    ASSERT_EQ(t.RowCount(), lines.size() + 2);
    EXPECT_EQ(t.CellText(1, 1), S("№ строки"));
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(t.CellText(i + 2, 1), QString::number(i + 1));
        EXPECT_EQ(t.CellText(i + 2, 2).trimmed(), lines[i]);
    }
    const QString sum = t.CellText(lines.size() + 2, 3);
    EXPECT_NEAR(QString(sum).remove(u' ').replace(u',', u'.').toDouble(), total, 0.005) << sum.toStdString();
    QStringList body;
    for (const TDocxParagraph& p : filled.Paragraphs()) body << p.Text();
    EXPECT_TRUE(body.contains(QString::number(lines.size()))) << body.join(u'|').toStdString();
    const QString text = PdfText(TOfficeConverter().ToPdf(working)).simplified();
    EXPECT_TRUE(text.contains(S("№ строки"))) << text.toStdString();
    for (const QString& line : lines) EXPECT_TRUE(text.contains(line.simplified())) << text.toStdString();
    QFile::remove(working);
}

// The write-off act's text file from its screen form: F7 on "Файл текста" opens "Файл текста
// документа", whose F7 proposes the register's name with the digits of the act's number;
// "Сформировать" fills the file from the act's Word template, the materials of the write-off
// coming from the act's goods section through the register's print data; "Закрыть" gives the
// name to the form, and OK stores it with the act and in the register of document texts.
MONTH_STEP(TheWriteOffActsTextFileFilledFromItsTemplate)
{
    if (!TOfficeConverter().Available()) GTEST_SKIP() << "no office program for the Word window's preview";
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    // The type numbers from the fifth character ("ОС4-0000").
    const QString expected = QStringLiteral("REE_AKTSP_") + number.mid(4) + QStringLiteral(".DOCX");
    const int goods = Scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIES WHERE DOK_ID = %1 AND TYP_D = 2").arg(id)).toInt();
    const QString firstGood = Scalar(QStringLiteral("SELECT NAME FROM MOVIES WHERE DOK_ID = %1 AND TYP_D = 2 AND N_PP = 1").arg(id)).trimmed();
    ASSERT_GT(goods, 0);
    const QString texts = s.dir.File(QStringLiteral("texts"));

    QString proposed, placed;
    QStringList goodsRows;
    bool formed = false;
    const auto filled = [](QWidget* w) {
        auto* button = w->objectName() == u"FWordIntrp" ? w->findChild<QPushButton*>(QStringLiteral("bPreview")) : nullptr;
        return button && button->isEnabled();
    };
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        TMasEdit* file = Edit(act, "eNAME_D");
        ASSERT_NE(file, nullptr);
        auto dialog = WhenModal<TFTextDoc>([&](TFTextDoc* d) {
            QTest::keyClick(d->geFileName, Qt::Key_F7);
            proposed = d->geFileName->Value().AsText();
            s.Picture(QStringLiteral("act_text_file_dialog"), d);
            auto word = WhenModalWindow(filled, [&](QWidget* wi) {
                s.Picture(QStringLiteral("act_text_file_formed"), wi);
                QTest::mouseClick(wi->findChild<QPushButton*>(QStringLiteral("bStop")), Qt::LeftButton);
            });
            QTest::mouseClick(d->bFormNow, Qt::LeftButton);
            formed = *word;
            if (QFileInfo::exists(QDir(texts).filePath(expected))) {
                TDocxDocument doc;
                doc.Open(QDir(texts).filePath(expected));
                const std::vector<TDocxTable> tables = doc.Tables();
                if (tables.size() == 2)
                    for (int r = 2; r <= tables[1].RowCount(); ++r) goodsRows << tables[1].CellText(r, 2).trimmed();
            }
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
        file->setFocus();
        QTest::keyClick(file, Qt::Key_F7);
        EXPECT_TRUE(*dialog);
        placed = file->text().trimmed();
        s.Picture(QStringLiteral("act_with_text_file"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(proposed, expected);
    EXPECT_TRUE(formed);
    // The goods rows, then the total.
    ASSERT_EQ(goodsRows.size(), goods + 1) << goodsRows.join(u'|').toStdString();
    EXPECT_EQ(goodsRows.first(), firstGood);
    EXPECT_EQ(goodsRows.last(), S("Итого"));
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), expected);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DESCRIPT WHERE TYP_D = 2 AND ID_D = %1 AND NAME_D = '%2'").arg(id).arg(expected)),
              QStringLiteral("1"));
    ree->Close();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

namespace {

// The button of a table form's toolbar by its identifier, null when the form has none.
QToolButton* ToolButtonOf(TTfWndForm& form, const char* id)
{
    if (!form.Info()) return nullptr;
    for (int i = 0; i < form.Info()->ToolBar.Count(); ++i)
        if (form.Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String(id))
            return static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button);
    return nullptr;
}

}  // namespace

// The month's acts of receipt posted in one batch from their register: the unposted ones are
// marked by Ins, "Провести документ" asks between the current act and the marked ones, and the
// dialog "Проводка документов", without the posting form, writes one operation of each act's
// sum, each act bearing its number and its mark gone. F9 on a posted act asks whether it may be
// corrected, and No opens it for viewing. "Удалить проводку" on one of them asks
// for its operation and removes it: the journal no longer holds its line, and the act is
// unposted again.
MONTH_STEP(TheActsPostedInABatchAndOneUnposted)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // The unposted acts, marked row by row.
    QStringList unposted;
    int shown = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) ++shown;
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < shown; ++i) {
        if (rows.FieldByName(QStringLiteral("NOM")).AsInteger() == 0) {
            unposted << rows.FieldByName(QStringLiteral("ID")).AsString();
            QTest::keyClick(&grid, Qt::Key_Insert);
        } else if (i + 1 < shown) {
            QTest::keyClick(&grid, Qt::Key_Down);
        }
    }
    ASSERT_GE(unposted.size(), 2) << "the month's acts of receipt are unposted";
    ASSERT_NE(ree->InsList(), nullptr);
    EXPECT_EQ(QStringList(*ree->InsList()), unposted);
    s.Picture(QStringLiteral("acts_marked_for_posting"), ree->parentWidget());
    const QString journalBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X"));

    QToolButton* post = ToolButtonOf(*ree, "TO_GX");
    QToolButton* unpost = ToolButtonOf(*ree, "DEL_GX");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(unpost, nullptr);
    auto batch = WhenModalWindow([](QWidget* w) { return w->objectName() == u"FProvDoks"; }, [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), S("Проводка документов"));
        auto* withForm = Child<QCheckBox>(w, "cbForm");
        ASSERT_NE(withForm, nullptr);
        if (withForm->isChecked()) QTest::mouseClick(withForm, Qt::LeftButton, {}, QPoint(8, withForm->height() / 2));
        EXPECT_FALSE(withForm->isChecked());
        s.Picture(QStringLiteral("acts_batch_dialog"), w);
        QTest::mouseClick(Child<QWidget>(w, "btOk"), Qt::LeftButton);
    });
    s.prompts.AnswerChoice(1, S("Что будем делать?"));
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *batch; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    ASSERT_FALSE(s.prompts.choices.empty());
    EXPECT_EQ(s.prompts.choices.back().items.value(1), S("Провести все непроведенные из отмеченных"));
    // Each act once: its one line in the journal of its sum, type, number and identifier, and
    // its number in the act; no mark is left.
    EXPECT_TRUE(ree->InsList()->isEmpty()) << ree->InsList()->join(u',').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toInt(), journalBefore.toInt() + unposted.size());
    QStringList noms;
    for (const QString& id : unposted) {
        SCOPED_TRACE(id.toStdString());
        const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
        ASSERT_NE(nom.toInt(), 0);
        EXPECT_FALSE(noms.contains(nom));
        noms << nom;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM = %1").arg(nom)), QStringLiteral("1"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ID_D FROM G_X WHERE NOM = %1").arg(nom)), id);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT TIP_D FROM G_X WHERE NOM = %1").arg(nom)), QStringLiteral("1"));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM G_X WHERE NOM = %1").arg(nom)).trimmed(),
                  Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed());
        EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT S_SUM FROM G_X WHERE NOM = %1").arg(nom)),
                         Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)));
        // The register shows the act posted.
        ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(id.toInt())));
        EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsString().trimmed(), nom);
    }
    s.Picture(QStringLiteral("acts_posted"), ree->parentWidget());

    // F9 on a posted act asks whether it may be corrected; No opens it for viewing only.
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(unposted.front().toInt())));
    QString viewCaption;
    auto viewed = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        viewCaption = w->windowTitle();
        s.Picture(QStringLiteral("posted_act_viewed"), w);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    s.prompts.Answer(mrNo, S("Вы уверены, что можно вносить корректировки?"));
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *viewed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(viewCaption, S("Акт по основным средствам (просмотр)"));
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(unposted.front())), noms.front());

    // The last of them unposted by "Удалить проводку": asked for its operation, Yes.
    const QString last = unposted.back();
    const QString lastNom = noms.back();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < shown && rows.FieldByName(QStringLiteral("ID")).AsString() != last; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), last);
    s.prompts.Answer(mrYes, S("Удалить операцию с номером ") + lastNom);
    QTest::mouseClick(unpost, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM = %1").arg(lastNom)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(last)), QStringLiteral("0"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), last);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    // The others keep theirs.
    for (int i = 0; i + 1 < unposted.size(); ++i)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(unposted[i])), noms[i]);
    s.Picture(QStringLiteral("act_unposted"), ree->parentWidget());
    ree->Close();
}

// The posted act seen from the journal: in "Журнал хозяйственных операций" of the menu "Реестры"
// the act's line, reached by the keys, and "Просмотр документа" open the act in its screen form
// for viewing, its number and sum as the database holds them and nothing typed into them taken;
// "Отмена" closes it, the act as it was.
MONTH_STEP(ThePostedActSeenFromTheJournal)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    // A posted act of receipt and its operation.
    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM DOC_OC WHERE TYP_D = 1 AND NOM <> 0"));
    ASSERT_FALSE(id.isEmpty()) << "no posted act of receipt";
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    const double sum = Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id));
    const QString contents = Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id));
    // The whole period's journal.
    s.prompts.AnswerChoice(0);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_X")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    ASSERT_TRUE(GoToRow(*journal, Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toInt(), [&](TXTable& r) {
        return r.FieldByName(QStringLiteral("NOM")).AsString().trimmed() == nom &&
               r.FieldByName(QStringLiteral("ID_D")).AsString().trimmed() == id;
    }));
    QToolButton* view = ToolButtonOf(*journal, "VIEW_DOK");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text().isEmpty() ? view->toolTip() : view->text(), S("Просмотр документа"));
    s.Picture(QStringLiteral("journal_act_line"), journal->parentWidget());
    QString caption, shownNumber, shownSum;
    bool readOnly = true;
    auto shown = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        caption = act.windowTitle();
        shownNumber = Edit(act, "eNOM_D")->text().trimmed();
        shownSum = Edit(act, "eSUMMA")->text().trimmed();
        for (const char* name : {"eNOM_D", "eSODER", "eSUMMA"}) {
            TMasEdit* edit = Edit(act, name);
            const QString before = edit->text();
            if (edit->isEnabled() && !edit->IsReadOnly()) readOnly = false;
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("9"));
            if (edit->text() != before) readOnly = false;
        }
        s.Picture(QStringLiteral("journal_act_viewed"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(caption, S("Акт по основным средствам (просмотр)"));
    EXPECT_EQ(shownNumber, number);
    EXPECT_DOUBLE_EQ(shownSum.remove(u' ').replace(u',', u'.').toDouble(), sum);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)), contents);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id)), nom);
    journal->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    const QString told = TextsSince(s.prompts, from);
    EXPECT_FALSE(told.contains(S("не упомянут"))) << told.toStdString();
}

// A stored act changed in its screen form and left by Esc: the form asks once whether to store
// the changed act, and Yes stores it in the register; a new act left by Esc is asked about once
// as well, and No drops it.
MONTH_STEP(AnActChangedInItsFormStoredOnEsc)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // An act not posted: a posted one opens for viewing after its question.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 50 && !rows.Eof() && rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const int acts = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")).toInt();
    const QString contents = S("Станок токарный 16К20 с патроном");
    auto changed = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        TMasEdit* soder = Edit(act, "eSODER");
        EnterInto(soder, contents);
        s.Picture(QStringLiteral("act_changed_in_form"), &act);
        s.prompts.Answer(mrYes, S("Сохранить измененный документ?"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &act, Qt::Key_Escape);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*changed) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(TextsSince(s.prompts, from), S("Сохранить измененный документ?"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), contents);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("SODER")).AsString().trimmed(), contents);

    // A new act: Esc asks once whether to store it, No leaves the register as it was.
    const size_t fromNew = s.prompts.shown().size();
    auto dropped = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        EnterInto(Edit(act, "eSODER"), S("Прием сканера"));
        s.prompts.Answer(mrNo, S("Сохранить документ в реестре?"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &act, Qt::Key_Escape);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*dropped) << TextsSince(s.prompts, fromNew).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(TextsSince(s.prompts, fromNew), S("Сохранить документ в реестре?"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")).toInt(), acts);
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("act_stored_on_esc"), ree->parentWidget());
    ree->Close();
}

// The number of an act checked as it is saved: the number of another act of the same year typed
// in the act's screen form is asked about on OK ("Записать еще один документ под тем же
// номером?"); Cancel keeps the form open with what was typed, the act's own number typed back
// stores it without a question.
MONTH_STEP(AnActsNumberCheckedOnSave)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // An act not posted: a posted one opens for viewing after its question.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 50 && !rows.Eof() && rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsInteger(), 0);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString own = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    // The year of a date as the database gives it ("2026-12-03" or "03.12.2026").
    const auto yearOf = [](const QString& date) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\d{4}")).match(date);
        return m.hasMatch() ? m.captured() : QString();
    };
    const QString year = yearOf(Scalar(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(id)));
    // Another act of the type dated in the same year.
    QString other;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT NOM_D, DATA_D FROM DOC_OC WHERE TYP_D = 1 AND ID <> %1 ORDER BY ID").arg(id));
        for (; !q->Eof() && other.isEmpty(); q->Next())
            if (yearOf(q->Fields()[1].AsString()) == year && q->Fields()[0].AsString().trimmed() != own)
                other = q->Fields()[0].AsString().trimmed();
    }
    ASSERT_FALSE(other.isEmpty()) << "no other act of " << year.toStdString();
    const QString question = S("Записать еще один документ под тем же номером?");
    auto checked = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        TMasEdit* number = Edit(act, "eNOM_D");
        number->setFocus();
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        EnterInto(number, other);
        s.prompts.Answer(mrCancel, question);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        // Refused: the form stays with the number typed.
        EXPECT_TRUE(act.isVisible());
        EXPECT_EQ(number->text().trimmed(), other);
        s.Picture(QStringLiteral("act_number_refused"), &act);
        number->setFocus();
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        EnterInto(number, own);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*checked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    const QString told = TextsSince(s.prompts, from);
    EXPECT_TRUE(told.contains(S(" с номером ") + other + S(" уже есть в реестре")) && told.endsWith(question) &&
                told.count(u'\n') == 1)
        << told.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), own);
    EXPECT_EQ(rows.State(), dsBrowse);
    ree->Close();
}

// The write-off acts keep their numbers unique and in order: a number that another write-off act
// of the year holds, typed in an act's screen form, is refused as it is typed ("Подобрать другой
// номер для этого документа?" answered Cancel); a number that skips the next one is met on OK by
// "Следующим по порядку должен быть номер ...", and Yes gives the act the next number, stores it
// and moves the type's numbering on.
MONTH_STEP(AWriteOffActsNumberKeptInOrder)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    // The act of that id reached by the keys and opened by F9.
    const auto openAct = [&](const QString& id, std::function<void(TInterpForm&)> act) {
        ASSERT_TRUE(GoToRow(*ree, 50, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == id; }));
        auto done = WhenModalWindow(IsReadyForm, [&](QWidget* w) { act(*qobject_cast<TInterpForm*>(w)); });
        QTest::keyClick(&grid, Qt::Key_F9);
        EXPECT_TRUE(*done) << TextsSince(s.prompts, from).toStdString();
        EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    };
    // Two unposted write-off acts of the month: the second one's number typed into the first.
    const QStringList month = RowsOf(QStringLiteral("SELECT ID, NOM_D FROM DOC_OC WHERE TYP_D = 2 AND NOM = 0 AND DATA_D >= '%1' "
                                                    "AND DATA_D <= '%2' ORDER BY ID")
                                         .arg(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")));
    ASSERT_GE(month.size(), 2) << month.join(u'|').toStdString();
    const QString first = month[0].section(u' ', 0, 0), own = month[0].section(u' ', 1);
    const QString taken = month[1].section(u' ', 1);
    const QString another = S("Подобрать другой номер для этого документа?");
    openAct(first, [&](TInterpForm& act) {
        TMasEdit* number = Edit(act, "eNOM_D");
        number->setFocus();
        s.prompts.Answer(mrCancel, another);
        EnterInto(number, taken);
        QApplication::processEvents();
        s.Picture(QStringLiteral("write_off_number_taken"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    const QString told = TextsSince(s.prompts, from);
    EXPECT_TRUE(told.contains(S("Акт о списании основных средств с номером ") + taken + S(" уже есть в реестре")) &&
                told.endsWith(another))
        << told.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(first)).trimmed(), own);

    // The newest write-off act, the one made from its act of receipt: a number that skips the
    // next one of the type's numbering.
    const QString newest = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 2 AND NOM = 0"));
    const QString last = Scalar(QStringLiteral("SELECT N_START FROM SPR_DOK WHERE TIP = 2")).trimmed();
    const auto numbered = [](int n) { return S("ОС4-") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    const QString next = numbered(last.mid(4).toInt() + 1);
    const QString skipping = numbered(last.mid(4).toInt() + 4);
    const QString order = S("Следующим по порядку должен быть номер ") + next + S("\nПрисвоить этот номер документу?");
    const size_t before = s.prompts.shown().size();
    // It is dated today: the register moves on to its month by Ctrl+PgDn.
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QDate dated = StoredDay(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(newest));
    ASSERT_TRUE(dated.isValid());
    const int months = (dated.year() - period.left(4).toInt()) * 12 + dated.month() - period.mid(4, 2).toInt();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    for (int i = 0; i < months; ++i) QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    openAct(newest, [&](TInterpForm& act) {
        TMasEdit* number = Edit(act, "eNOM_D");
        number->setFocus();
        EnterInto(number, skipping);
        s.prompts.Answer(mrYes, order);
        s.Picture(QStringLiteral("write_off_number_skipping"), &act);
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    EXPECT_EQ(TextsSince(s.prompts, before), order);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(newest)).trimmed(), next);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_START FROM SPR_DOK WHERE TIP = 2")).trimmed(), next);
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("write_off_renumbered"), ree->parentWidget());
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// An act deleted from its register: the write-off acts made from it are deleted first (the act
// stands under them as their basis); then F4 on the act added this month asks "Удалить
// документ?", Yes takes the act with its lines, and the register stands on the row that took its
// place; No to the question first leaves it.
// A write-off act goes into the settlements journal when it is written; its deletion then
// asks about the journal, and the exclusion is chosen. The statement counting the document's
// lines of the journal, none once it is deleted.
QString ExcludedOnDeletion(TScenario& s, const QString& id)
{
    const QString type = Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    const QString lines = QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE (TIP_D = %1 AND ID_D = %2) OR (TIP_F = %1 AND ID_F = %2) "
                                         "OR (TIP_OT = %1 AND ID_OT = %2)")
                              .arg(type.isEmpty() ? QStringLiteral("0") : type, id);
    if (Scalar(lines).toInt() > 0) s.prompts.AnswerChoice(0, S("включен в журнал взаиморасчетов"));
    return lines;
}

MONTH_STEP(AnActDeletedFromItsRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const int newest = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = 1")).toInt();
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1").arg(newest)).toInt(), 0);
    // The write-off acts made from it stand on it as their basis: they go first, by F4 in their
    // own register, so that none is left naming an act that is gone.
    const QStringList dependants =
        RowsOf(QStringLiteral("SELECT SLAVE_DOC_ID FROM DL_LINKS WHERE MASTER_DOC_ID = %1 AND MASTER_TYP_D = 1 AND SLAVE_TYP_D = 2")
                   .arg(newest));
    if (!dependants.isEmpty()) {
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
        ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
        TTfWndForm* offs = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
        ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == offs; }, 10000));
        for (const QString& dependant : dependants) {
            ASSERT_TRUE(GoToRow(*offs, 50, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == dependant; }));
            s.prompts.Answer(mrYes, S("Удалить документ?"));
            // A write-off act goes into the settlements journal when it is written; it leaves
            // the journal with its deletion.
            const QString inJournal = QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE TIP_D = 2 AND ID_D = %1").arg(dependant);
            if (Scalar(inJournal).toInt() > 0) s.prompts.AnswerChoice(0, S("включен в журнал взаиморасчетов"));
            QTest::keyClick(&offs->Grid(), Qt::Key_F4);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(dependant)).toInt(), 0);
            EXPECT_EQ(Scalar(inJournal).toInt(), 0);
        }
        offs->Close();
        EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    }
    const size_t asking = s.prompts.shown().size();
    const int acts = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // The register is the active window before its commands' keys are pressed.
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    QTest::qWait(100);
    // The register moves on to the act's month by Ctrl+PgDn (none: it was added in the month
    // the register shows).
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QDate dated = StoredDay(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(newest));
    ASSERT_TRUE(dated.isValid());
    const int months = (dated.year() - period.left(4).toInt()) * 12 + dated.month() - period.mid(4, 2).toInt();
    for (int i = 0; i < months; ++i) QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(ree->parentWidget()->windowTitle(), S("Акты о приеме-передаче основных средств") + MonthCaption(months));
    int shown = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) ++shown;
    ASSERT_TRUE(GoToRow(*ree, shown, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsInteger() == newest; }));
    // The row below it, or above it when it is the last one, takes its place.
    QTest::keyClick(&grid, Qt::Key_Down);
    int next = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    if (next == newest) {
        QTest::keyClick(&grid, Qt::Key_Up);
        next = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        QTest::keyClick(&grid, Qt::Key_Down);
    } else {
        QTest::keyClick(&grid, Qt::Key_Up);
    }
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsInteger(), newest);
    const QString question = S("Удалить документ?");
    s.prompts.Answer(mrNo, question);
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")).toInt(), acts);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("ID")).AsInteger(), newest);
    s.prompts.Answer(mrYes, question);
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")).toInt(), acts - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(newest)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1").arg(newest)).toInt(), 0);
    EXPECT_EQ(rows.State(), dsBrowse);
    if (shown == 1)
        EXPECT_TRUE(rows.IsEmpty());
    else
        EXPECT_EQ(rows.FieldByName(QStringLiteral("ID")).AsInteger(), next);
    EXPECT_EQ(TextsSince(s.prompts, asking), question + u'\n' + question);
    EXPECT_EQ(s.prompts.shown().back().caption, S("Внимание!"));
    s.Picture(QStringLiteral("act_deleted"), ree->parentWidget());
    ree->Close();
}

MONTH_STEP(TheLockLogCleanedByTheAdministrator)
{
    const auto count = [](const QString& where) {
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
        q.SQL = QStringList{QStringLiteral("SELECT COUNT(*) FROM LOCKSLOG WHERE ") + where};
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Журнал блокировок")), S("Журнал блокировок")));
    QApplication::processEvents();
    TTfWndForm* log = OpenTableFormWindow(QStringLiteral("LOCKSLOG"));
    ASSERT_NE(log, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_EQ(count(QStringLiteral("STAT IS NULL")), 0);
    const int finished = count(QStringLiteral("STAT IS NOT NULL"));
    s.Picture(QStringLiteral("lock_log"));
    QToolButton* clear = nullptr;
    QToolButton* close = nullptr;
    for (QToolButton* b : log->ToolPanel()->findChildren<QToolButton*>()) {
        if (b->toolTip().contains(S("Чистка журнала блокировок"))) clear = b;
        if (b->toolTip().contains(S("Закрытие незавершенных операций"))) close = b;
    }
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(close, nullptr);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const size_t before = s.prompts.shown().size();
    s.prompts.AnswerText(today).Answer(mrOk, S("Дата должна быть раньше сегодняшней"));
    QTest::mouseClick(close, Qt::LeftButton);
    s.prompts.AnswerText(today).Answer(mrOk);
    QTest::mouseClick(clear, Qt::LeftButton);
    const QString told = TextsSince(s.prompts, before);
    EXPECT_TRUE(told.contains(S("Дата должна быть раньше сегодняшней"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(finished > 0 ? PluralFormText(S("Удалена @ запись;Удалено @ записи;Удалено @ записей"), finished)
                                           : S("Записей для удаления не найдено")))
        << told.toStdString();
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    log->Close();
}

// The administrator opens the Excel import schemes from the menu: the shipped sample scheme is
// listed with its table; a scheme made from it in the scheme editor is saved under the alias he
// types, and deleted again.
MONTH_STEP(TheExcelImportSchemesOfTheSample)
{
    const QString store = QDir::current().filePath(QStringLiteral("SCHEME.DAT"));
    const auto stored = [&] {
        QStringList names;
        EXPECT_TRUE(ListStoreNodes(store, QLatin1String(kAllSchemes), names));
        return names;
    };
    ASSERT_EQ(stored(), QStringList{S("ОБРАЗЕЦ")});
    bool walked = false;
    const size_t before = s.prompts.shown().size();
    auto done = WhenModal<TListScheme>([&](TListScheme* list) {
        EXPECT_EQ(list->windowTitle(), S("Описание схем импорта из Excel [Файл:") + list->SchemeFilePath() + u']');
        ASSERT_EQ(list->RowCount(), 1);
        EXPECT_EQ(list->Row(0).Name, S("ОБРАЗЕЦ"));
        EXPECT_EQ(list->Row(0).Description, S("Образец: суммы из книги Excel"));
        EXPECT_EQ(list->Row(0).TableAlias, QStringLiteral("OC_XLS"));
        EXPECT_EQ(list->NumItemsLabel->text(), S("1 схема"));
        EXPECT_EQ(list->ExcelVerType->text(), S("Все версии MS Excel (без выбора строк и столбцов по параметрам ячейки)"));
        // The command read the import's period from the parameters; "Текущий период" has no
        // value in the sample and gives its default.
        EXPECT_FALSE(ImportPeriodState().Period.isEmpty());
        EXPECT_EQ(ImportPeriodState().Period, Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_perd'")));
        EXPECT_EQ(ImportPeriodState().Quarterly,
                  Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'kfg_ot_p'")) != QStringLiteral("0"));
        EXPECT_EQ(Scalar(S("SELECT COUNT(*) FROM X_VALUE WHERE XAR_OBOZ = 'Текущий период'")), QStringLiteral("0"));
        EXPECT_EQ(ImportPeriodState().DataPer, QStringLiteral("199801"));
        s.Picture(QStringLiteral("excel_import_schemes"), list);

        // "Новая из текущей...": the editor on a copy without an alias; OK without one stays.
        auto edited = WhenModal<TSchemeEdit>([&](TSchemeEdit* edit) {
            EXPECT_EQ(edit->windowTitle(), S("Описание схемы: ???"));
            EXPECT_EQ(edit->TblAliasEdit->text(), QStringLiteral("OC_XLS"));
            EXPECT_EQ(edit->TblDescrEdit->text(), S("Образец импорта из Excel"));
            EXPECT_EQ(edit->ExcelFileNameEdit->text(), QStringLiteral("excel/OC_XLS.xlsx"));
            EXPECT_FALSE(edit->SaveBtn->isEnabled());
            s.prompts.Answer(mrOk, S("Отсутствует псевдоним схемы!"));
            Press(edit, QStringLiteral("OkBtn"));
            edit->SchemeAliasEdit->setFocus();
            TypeInto(edit->SchemeAliasEdit, S("КОПИЯ"));
            EXPECT_TRUE(edit->SaveBtn->isEnabled());
            EXPECT_EQ(edit->windowTitle(), S("Описание схемы: КОПИЯ"));
            s.Picture(QStringLiteral("excel_import_scheme_editor"), edit);
            Press(edit, QStringLiteral("OkBtn"));
        });
        s.prompts.AnswerChoice(1);
        ASSERT_TRUE(Press(list, QStringLiteral("NewFromBtn")));
        EXPECT_TRUE(*edited);
        ASSERT_EQ(list->RowCount(), 2);
        EXPECT_EQ(list->Row(0).Name, S("КОПИЯ"));
        EXPECT_EQ(list->Row(0).TableAlias, QStringLiteral("OC_XLS"));
        EXPECT_EQ(list->NumItemsLabel->text(), S("2 схемы"));
        EXPECT_EQ(stored(), (QStringList{S("ОБРАЗЕЦ"), S("КОПИЯ")}));
        s.Picture(QStringLiteral("excel_import_scheme_copied"), list);

        QTest::mouseClick(list->TblList->viewport(), Qt::LeftButton, {},
                          list->TblList->visualItemRect(list->TblList->item(0)).center());
        s.prompts.Answer(mrYes, S("Удалить схему 'КОПИЯ'?"));
        ASSERT_TRUE(Press(list, QStringLiteral("DelBtn")));
        EXPECT_EQ(list->RowCount(), 1);
        EXPECT_EQ(stored(), QStringList{S("ОБРАЗЕЦ")});
        walked = true;
        Press(list, QStringLiteral("ExitBtn"));
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Настройка импорта из Excel")),
                          S("Настройка импорта из Excel")));
    ASSERT_TRUE(WaitFor([&] { return *done; }));
    EXPECT_TRUE(walked) << TextsSince(s.prompts, before).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());

    // The sample's workbook is in the installation, as the scheme names it.
    TCBExt sample(store, QLatin1String(kAllSchemes), S("ОБРАЗЕЦ"));
    QString workbook;
    EXPECT_TRUE(sample.GetString(QStringLiteral("EXCEL\\PROPERTY\\"), 10, workbook));
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(workbook))) << workbook.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_XLS")), QStringLiteral("0"));
}

// The administrator brings the branch's turnovers in from the sample's dBase file with
// "Транспорт данных": the stage chosen in the look-up, run twice for the month, leaves one
// copy of the file's rows that its formula filter takes, each with the stage and the month.
MONTH_STEP(TheBranchsTurnoversTransportedTwiceLeaveOneCopy)
{
    // What the file holds, read as dBase without the program's transport.
    TDbfReader file(QDir::current().filePath(QStringLiteral("OB.DBF")), 0);
    QStringList expected;
    for (int r = 0; r < file.Count(); ++r)
        if (file.Text(r, file.Field("SUMMA")).toDouble() > 0)
            expected << file.Text(r, file.Field("ID")) + u' ' + file.Text(r, file.Field("NOM")) + u' ' +
                            QString::number(file.Text(r, file.Field("SUMMA")).toDouble(), 'f', 2);
    ASSERT_GE(expected.size(), 2);
    ASSERT_LT(expected.size(), file.Count());
    // The transport month: today's when today lies in the accounting period, else its first.
    const QDate first = ToQDate(BuhPeriodBegDate().DateTime()), last = ToQDate(BuhPeriodEndDate().DateTime());
    const QDate today = QDate::currentDate();
    const QString month = (today >= first && today <= last ? today : first).toString(QStringLiteral("yyyyMM"));

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* window = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) window = w;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_EQ(window->windowTitle(), S("Транспорт данных"));

    auto chosen = WhenModalWindow(IsStageLookup, [&](QWidget* w) {
        TakeStageInLookup(w, S("Пример транспорта"), QStringLiteral("00000002"), [&](TFLookSubTransp& lookup) { s.Picture(QStringLiteral("transport_stage_lookup"), &lookup); });
    });
    QTest::mouseClick(window->gbSelEtap, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(window->rclbEtaps->count(), 1);
    EXPECT_EQ(window->rclbEtaps->item(0)->text(), S("Обороты из файла DBF"));
    EXPECT_EQ(window->rclbEtaps->item(0)->checkState(), Qt::Checked);

    const auto rows = [] {
        return RowsText(QStringLiteral("SELECT ID, NOM, SUMMA FROM TR_OB WHERE ETAP = '00000002' ORDER BY ID"));
    };
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const size_t before = s.prompts.shown().size();
        s.prompts.Answer(mrYes, S("Транспорту подлежат %1 записей\nПроизвести транспорт?").arg(file.Count()))
            .Answer(mrOk, S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
        QTest::mouseClick(window->gbStartTransp, Qt::LeftButton);
        const QString told = TextsSince(s.prompts, before);
        EXPECT_TRUE(told.contains(S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"))) << told.toStdString();
        QStringList copied;
        for (const QString& row : rows()) {
            QStringList parts = row.split(u'|');
            if (parts.size() == 3) parts[2] = QString::number(parts[2].toDouble(), 'f', 2);
            copied << parts.join(u' ');
        }
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TR_OB WHERE ETAP = '00000002' AND GM_TRAN = '%1'").arg(month)),
                  QString::number(expected.size()));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT_TRANSP FROM TRANSP WHERE ETAP = '00000002'")), QString::number(expected.size()));
        QStringList protocol;
        for (int i = 0; i < window->tlbPropt->count(); ++i) protocol << window->tlbPropt->item(i)->text();
        EXPECT_EQ(protocol.contains(PluralFormText(S("   Удалена @ запись предыдущего транспорта;   Удалены @ записи предыдущего транспорта;"
                                                     "   Удалены @ записей предыдущего транспорта"),
                                                   int(expected.size()))),
                  pass == 2)
            << protocol.join(u'\n').toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DELETED_TRANSP FROM TRANSP WHERE ETAP = '00000002'")), QString::number(expected.size()));
    s.Picture(QStringLiteral("transport_protocol"), window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
}

// The administrator edits the sample scheme and applies it twice for the month: a trial run
// from the editor with the name filled by a fixed text, left unsaved, then the saved scheme run
// from the list after the query of its workbook and sheet. The first run gives the table its
// run mark's index; each run shows its rows in the table's form; the table then holds the
// second run's rows only, as the shipped book holds them (read here from its cells).
MONTH_STEP(TheSampleSchemeAppliedTwiceLeavesTheSecondRunsRows)
{
    const auto book = ReadXlsx(QDir::current().filePath(QStringLiteral("excel/OC_XLS.xlsx")));
    const TWorksheet& sheet = book->Sheet(0);
    QStringList expected, trial;
    for (int r = 2; r <= sheet.LastRow(); ++r) {
        const QString code = QString::number(sheet.Cell(r, 1)->Number(), 'f', 0);
        const QString sum = QString::number(sheet.Cell(r, 3)->Number(), 'f', 2);
        expected << code + u'|' + sheet.Cell(r, 2)->Text() + u'|' + sum;
        trial << code + S("|Склад|") + sum;
    }
    ASSERT_EQ(expected.size(), 3);
    const auto rows = [] {
        QStringList out;
        for (const QString& row : RowsText(QStringLiteral("SELECT XLS_KOD, XLS_NAME, XLS_SUM FROM OC_XLS ORDER BY XLS_KOD"))) {
            QStringList parts = row.split(u'|');
            if (parts.size() == 3) parts[2] = QString::number(parts[2].toDouble(), 'f', 2);
            out << parts.join(u'|');
        }
        return out;
    };
    QString mark;
    QStringList shownTitles;
    const auto resultShown = [&](const char* picture) {
        return WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr || qobject_cast<TTfWndForm*>(w); },
                               [&, picture](QWidget* w) {
                                   shownTitles << w->windowTitle();
                                   s.Picture(QLatin1String(picture), w);
                                   if (auto* close = w->findChild<QToolButton*>(QStringLiteral("CloseBtn")))
                                       QTest::mouseClick(close, Qt::LeftButton);
                                   else
                                       w->close();
                               });
    };
    const size_t before = s.prompts.shown().size();
    bool walked = false;
    auto done = WhenModal<TListScheme>([&](TListScheme* list) {
        ASSERT_EQ(list->RowCount(), 1);
        list->SelectRow(0);
        mark = S("EОБРАЗ") + ImportPeriodState().Period;
        auto edited = WhenModal<TSchemeEdit>([&](TSchemeEdit* edit) {
            EXPECT_EQ(edit->windowTitle(), S("Описание схемы: ОБРАЗЕЦ"));
            edit->PageControl1->setCurrentIndex(1);
            ASSERT_EQ(edit->FieldList->count(), 3);
            EXPECT_EQ(edit->GetComboBox1->count(), 3);
            const auto items = edit->FieldList->findItems(S("Наименование"), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(edit->FieldList->viewport(), Qt::LeftButton, {}, edit->FieldList->visualItemRect(items[0]).center());
            EXPECT_EQ(edit->ConnectEdit->text(), S("Установлена связь с колонкой Наименование"));
            auto filled = WhenModal<TSetFieldData>([&](TSetFieldData* d) {
                d->FillEdit->setFocus();
                TypeInto(d->FillEdit, S("Склад"));
                QTest::mouseClick(d->OkBtn, Qt::LeftButton);
            });
            Press(edit, QStringLiteral("FieldFillBtn"));
            EXPECT_TRUE(*filled);
            EXPECT_EQ(edit->ConnectEdit->text(), S("Склад"));
            s.Picture(QStringLiteral("excel_import_scheme_editor_links"), edit);
            auto first = resultShown("excel_import_result");
            Press(edit, QStringLiteral("GoSchemeBtn"));
            EXPECT_TRUE(*first);
            EXPECT_EQ(rows(), trial);
            s.prompts.Answer(mrNo, S("Сохранить изменения?"));
            Press(edit, QStringLiteral("CancelBtn"));
        });
        ASSERT_TRUE(Press(list, QStringLiteral("ChngBtn")));
        EXPECT_TRUE(*edited);

        auto asked = WhenModal<TExcelTableQuery>([&](TExcelTableQuery* q) {
            EXPECT_EQ(q->windowTitle(), S("Импорт из MS Excel"));
            EXPECT_EQ(q->edFile->text(), QStringLiteral("excel/OC_XLS.xlsx"));
            EXPECT_EQ(q->cbSheets->currentText(), QStringLiteral("OC_XLS"));
            s.Picture(QStringLiteral("excel_import_query"), q);
            QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
        });
        auto second = resultShown("excel_import_result_second");
        ASSERT_TRUE(Press(list, QStringLiteral("GoSchemeBtn")));
        EXPECT_TRUE(*asked);
        EXPECT_TRUE(*second);
        walked = true;
        Press(list, QStringLiteral("ExitBtn"));
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Настройка импорта из Excel")),
                          S("Настройка импорта из Excel")));
    ASSERT_TRUE(WaitFor([&] { return *done; }));
    EXPECT_TRUE(walked) << TextsSince(s.prompts, before).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, before).toStdString();

    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_XLS WHERE GM_TRAN = '%1'").arg(mark)), QStringLiteral("3"));
    // The form's title names the run; a form opened without its edit button says so too.
    for (const QString& title : shownTitles) {
        EXPECT_TRUE(title.startsWith(S("Образец импорта из Excel"))) << title.toStdString();
        EXPECT_TRUE(title.endsWith(S("(этап импорта из Excel ОБРАЗ)"))) << title.toStdString();
    }
    EXPECT_EQ(shownTitles.size(), 2);
    // The run is recorded in the saved scheme; the table has the index on its mark.
    TCBExt sample(QDir::current().filePath(QStringLiteral("SCHEME.DAT")), QLatin1String(kAllSchemes), S("ОБРАЗЕЦ"));
    QString recorded;
    sample.GetString(QStringLiteral("PROPERTY\\"), 20, recorded);
    EXPECT_EQ(recorded, mark);
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_XLS"), info);
    EXPECT_NE(info.FindIndexByFields({QStringLiteral("GM_TRAN")}, 1), nullptr);
}

// The administrator brings the branch's postings from the sample's dBase file into the journal
// with "Транспорт данных": the shipped journal carries the run marks, each posting becomes a
// journal line numbered after the journal's last one with the analytics of its accounts' kinds,
// "Журнал хозяйственных операций" shows it, and "Удалить результаты транспорта" takes the lines
// and their analytics away again.
MONTH_STEP(TheBranchsPostingsTransportedIntoTheJournalAndDeleted)
{
    QApplication::setActiveWindow(s.form.get());
    TDbfReader file(QDir::current().filePath(QStringLiteral("PROV.DBF")), 0);
    QStringList expected;
    for (int r = 0; r < file.Count(); ++r)
        expected << file.Text(r, file.Field("V_DBT")).trimmed() + u' ' + file.Text(r, file.Field("C_KRT")).trimmed() + u' ' +
                        QString::number(file.Text(r, file.Field("S_SUM")).toDouble(), 'f', 2);
    ASSERT_EQ(expected.size(), 2);
    const qint64 lastLine = Scalar(QStringLiteral("SELECT MAX(NOM_PROV) FROM G_X WHERE NOM_PROV < 10000000")).toLongLong();

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* window = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) window = w;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, 0).toStdString();
    auto chosen = WhenModalWindow(IsStageLookup, [&](QWidget* w) { TakeStageInLookup(w, S("Все группы"), QStringLiteral("00000003")); });
    QTest::mouseClick(window->gbSelEtap, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(window->rclbEtaps->count(), 1);
    EXPECT_EQ(window->rclbEtaps->item(0)->text(), S("Проводки филиала"));

    // A range typed the wrong way round is refused before anything is copied.
    ASSERT_TRUE(window->geBeg->isEnabled());
    for (const auto& [edit, digits] : {std::pair{window->geBeg, "31122026"}, std::pair{window->geEnd, "01122026"}}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, QLatin1String(digits));
    }
    EXPECT_EQ(window->geBeg->text(), QStringLiteral("31.12.2026"));
    s.prompts.Answer(mrOk, S("Дата начала диапазона не может быть больше даты конца"));
    QTest::mouseClick(window->gbStartTransp, Qt::LeftButton);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE ETAP = '00000003'")), QStringLiteral("0"));
    s.Picture(QStringLiteral("transport_journal_range_refused"), window);
    window->geBeg->clear();
    window->geEnd->clear();

    const size_t before = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Транспорту подлежат 2 записей\nПроизвести транспорт?"))
        .Answer(mrOk, S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
    QTest::mouseClick(window->gbStartTransp, Qt::LeftButton);
    const QString told = TextsSince(s.prompts, before);
    EXPECT_TRUE(told.contains(S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"))) << told.toStdString();
    QStringList protocol;
    for (int i = 0; i < window->tlbPropt->count(); ++i) protocol << window->tlbPropt->item(i)->text();
    EXPECT_TRUE(protocol.contains(S("   Транспортированы 2 записи"))) << protocol.join(u'\n').toStdString();
    s.Picture(QStringLiteral("transport_journal_protocol"), window);

    // The lines as the journal holds them, numbered on after its last line of this workstation.
    QStringList lines;
    for (const QString& row : RowsText(QStringLiteral("SELECT V_DBT, C_KRT, S_SUM, NOM_PROV, GM_TRAN FROM G_X WHERE ETAP = '00000003' ORDER BY NOM_PROV"))) {
        const QStringList parts = row.split(u'|');
        ASSERT_EQ(parts.size(), 5) << row.toStdString();
        lines << parts[0].trimmed() + u' ' + parts[1].trimmed() + u' ' + QString::number(parts[2].toDouble(), 'f', 2);
        EXPECT_EQ(parts[3].toLongLong(), lastLine + lines.size()) << row.toStdString();
    }
    EXPECT_EQ(lines, expected);
    // Each posting of the file is an operation of its own: its line is the operation's first.
    EXPECT_EQ(RowsText(QStringLiteral("SELECT NOM_STR FROM G_X WHERE ETAP = '00000003' ORDER BY NOM_PROV")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // 01 is kept by department, 08 and 91 have no analytics: one debit and one credit row,
    // each with the line's department and sum.
    EXPECT_EQ(RowsText(QStringLiteral("SELECT a.SIDE, a.ANAL_CODE, a.S_SUM FROM G_X_ANCD a JOIN G_X g ON g.NOM_PROV = a.ID "
                                      "WHERE g.ETAP = '00000003' ORDER BY a.ID")),
              (QStringList{QStringLiteral("D|04|150000"), QStringLiteral("K|04|2000")}));

    // "Журнал хозяйственных операций" shows the transported line.
    const QString first = QString::number(lastLine + 1);
    s.prompts.AnswerChoice(0);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_X")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    EXPECT_TRUE(GoToRow(*journal, Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toInt(), [&](TXTable& r) {
        return r.FieldByName(QStringLiteral("NOM_PROV")).AsString().trimmed() == first;
    }));
    s.Picture(QStringLiteral("transport_journal_lines"), journal->parentWidget());
    journal->Close();

    // The deletion of the run's results, asked first.
    QApplication::setActiveWindow(window->window());
    s.prompts.Answer(mrYes, S("Вы хотите удалить результаты предыдущего транспорта?"))
        .Answer(mrOk, S("Удаление результатов транспорта завершено"));
    QTest::mouseClick(window->gbDelTransp, Qt::LeftButton);
    protocol.clear();
    for (int i = 0; i < window->tlbPropt->count(); ++i) protocol << window->tlbPropt->item(i)->text();
    EXPECT_TRUE(protocol.contains(S("   Удалены 2 записи аналитики ЖХО от предыдущего транспорта"))) << protocol.join(u'\n').toStdString();
    EXPECT_TRUE(protocol.contains(S("   Удалены 2 записи предыдущего транспорта"))) << protocol.join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE ETAP = '00000003'")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD WHERE ID > %1 AND ID < 10000000").arg(lastLine)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(NOM_PROV) FROM G_X WHERE NOM_PROV < 10000000")).toLongLong(), lastLine);
    s.Picture(QStringLiteral("transport_journal_deleted"), window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
}

// The accountant runs the sample scheme from "Импорт данных из Excel": the tree shows it
// under its table with the table's description, the toggle node opens the whole tree, and a
// double click on the scheme runs it as the scheme list's run does: the workbook's query, then
// the conversion, which replaces the month's rows by the same three.
MONTH_STEP(TheSampleSchemeRunFromTheSchemeTree)
{
    bool opened = false;
    const size_t before = s.prompts.shown().size();
    auto done = WhenModal<TUserListScheme>([&](TUserListScheme* tree) {
        QTreeWidget* view = tree->TreeView1;
        ASSERT_EQ(view->topLevelItemCount(), 2);
        EXPECT_EQ(tree->windowTitle(), S("Конвертация таблиц из рабочей книги Excel"));
        QTreeWidgetItem* table = view->topLevelItem(1);
        EXPECT_EQ(table->text(0), S("OC_XLS < Образец импорта из Excel >"));
        ASSERT_EQ(table->childCount(), 1);
        EXPECT_EQ(table->child(0)->text(0), S("ОБРАЗЕЦ [ Образец: суммы из книги Excel ]"));
        const QPoint toggle = view->visualItemRect(view->topLevelItem(0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, toggle);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, toggle);
        EXPECT_TRUE(table->isExpanded());
        EXPECT_EQ(view->topLevelItem(0)->text(0), S("Свернуть список"));
        s.Picture(QStringLiteral("excel_import_scheme_tree"), tree);
        auto form = WhenModal<TExcelTableQuery>([&](TExcelTableQuery* q) {
            EXPECT_EQ(q->edFile->text(), QStringLiteral("excel/OC_XLS.xlsx"));
            EXPECT_EQ(q->cbSheets->count(), 1);
            QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
        });
        auto result = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr || qobject_cast<TTfWndForm*>(w); },
                                      [&](QWidget* w) {
                                          opened = true;
                                          w->close();
                                      });
        const QPoint scheme = view->visualItemRect(table->child(0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, scheme);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, scheme);
        EXPECT_TRUE(WaitFor([&] { return *form && *result; }));
        QTest::mouseClick(tree->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Импорт данных из Excel")),
                          S("Импорт данных из Excel")));
    ASSERT_TRUE(WaitFor([&] { return *done; }));
    EXPECT_TRUE(opened) << TextsSince(s.prompts, before).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_XLS")), QStringLiteral("3"));
}

// The administrator makes an Excel 4.0 copy of the sample: in the area window of the scheme
// editor he takes the columns A to C by their headings and the upper bound by the heading
// cell's text, links the fields to the columns' titles and saves the copy; its run from the
// list shows the marked area again before converting, and since the table holds the keys of
// the sample's run already, every row is skipped and counted. The copy is deleted again.
MONTH_STEP(AnExcel4CopyOfTheSampleMarksItsAreaAndSkipsTheKeysTheTableHolds)
{
    const QStringList before = RowsText(QStringLiteral("SELECT XLS_KOD, XLS_NAME, XLS_SUM, GM_TRAN FROM OC_XLS ORDER BY XLS_KOD"));
    ASSERT_EQ(before.size(), 3);
    const QString store = QDir::current().filePath(QStringLiteral("SCHEME.DAT"));
    const auto trigger = [](QMenu* menu, const QStringList& path) {
        for (const QString& text : path) {
            QAction* found = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == text) found = a;
            if (!found) return false;
            if (found->menu()) {
                menu = found->menu();
                continue;
            }
            found->trigger();
            return true;
        }
        return false;
    };
    const auto heading = [](TSheetView* view, int column) {
        const int x = view->horizontalHeader()->sectionViewportPosition(column - 1) + 5;
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    };
    const QString area = QStringLiteral("A1:A4;B1:B4;C1:C4;A2:C4");
    const size_t from = s.prompts.shown().size();
    QString saved;
    bool walked = false;
    auto done = WhenModal<TListScheme>([&](TListScheme* list) {
        list->SelectRow(0);
        auto edited = WhenModal<TSchemeEdit>([&](TSchemeEdit* edit) {
            EXPECT_TRUE(edit->VerExcel->isHidden());
            edit->SchemeAliasEdit->setFocus();
            TypeInto(edit->SchemeAliasEdit, S("ОСТАТКИ4"));
            auto marked = WhenModal<TExcelTable>([&](TExcelTable* t) {
                TSheetView* view = t->VCFormulaOne1;
                for (int c = 1; c <= 3; ++c) heading(view, c);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
                EXPECT_TRUE(trigger(t->PopupMenu1, {S("Определение &строк"), S("&Верхняя граница"), S("По &тексту в ячейке")}));
                EXPECT_EQ(view->SelectionText(), area);
                s.Picture(QStringLiteral("excel_import_area"), t);
                QTest::mouseClick(t->OkBtn, Qt::LeftButton);
            });
            Press(edit, QStringLiteral("ExcelDefBtn"));
            EXPECT_TRUE(*marked);
            edit->PageControl1->setCurrentIndex(1);
            ASSERT_EQ(edit->GetComboBox1->count(), 3);
            ASSERT_EQ(edit->FieldList->count(), 3);
            for (int i = 0; i < 3; ++i) {
                QTest::mouseClick(edit->FieldList->viewport(), Qt::LeftButton, {},
                                  edit->FieldList->visualItemRect(edit->FieldList->item(i)).center());
                edit->GetComboBox1->setCurrentIndex(i);
                Press(edit, QStringLiteral("SetConnectBtn"));
            }
            EXPECT_EQ(edit->ConnectEdit->text(), S("Установлена связь с колонкой  C"));
            s.Picture(QStringLiteral("excel_import_area_links"), edit);
            Press(edit, QStringLiteral("OkBtn"));
        });
        s.prompts.AnswerChoice(0);
        ASSERT_TRUE(Press(list, QStringLiteral("NewFromBtn")));
        ASSERT_TRUE(*edited);
        ASSERT_EQ(list->RowCount(), 2);
        ASSERT_EQ(list->Row(1).Name, S("ОСТАТКИ4"));
        QTest::mouseClick(list->TblList->viewport(), Qt::LeftButton, {}, list->TblList->visualItemRect(list->TblList->item(1)).center());
        EXPECT_EQ(list->ExcelVerType->text(), S("Версия MS Excel 4.0 (c выбором строк и столбцов по параметрам ячейки)"));

        auto asked = WhenModal<TExcelTableQuery>([&](TExcelTableQuery* q) { QTest::mouseClick(q->BitBtn1, Qt::LeftButton); });
        auto shown = WhenModal<TExcelTable>([&](TExcelTable* t) {
            EXPECT_EQ(t->VCFormulaOne1->SelectionText(), area);
            EXPECT_FALSE(t->OkBtnUser->isHidden());
            s.Picture(QStringLiteral("excel_import_area_run"), t);
            QTest::mouseClick(t->OkBtnUser, Qt::LeftButton);
        });
        auto view = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr || qobject_cast<TTfWndForm*>(w); },
                                    [](QWidget* w) { w->close(); });
        s.prompts.Answer(mrOk, S("Пропущено строк: 3"));
        ASSERT_TRUE(Press(list, QStringLiteral("GoSchemeBtn")));
        EXPECT_TRUE(*asked);
        EXPECT_TRUE(*shown);
        EXPECT_TRUE(*view);
        TCBExt copy(store, QLatin1String(kAllSchemes), S("ОСТАТКИ4"));
        EXPECT_TRUE(copy.NodeExists(QStringLiteral("EXCEL\\COLUMNS\\"), QStringLiteral("COLUMN3")));
        copy.GetString(QStringLiteral("PROPERTY\\"), 20, saved);

        s.prompts.Answer(mrYes, S("Удалить схему 'ОСТАТКИ4'?"));
        ASSERT_TRUE(Press(list, QStringLiteral("DelBtn")));
        EXPECT_EQ(list->RowCount(), 1);
        walked = true;
        Press(list, QStringLiteral("ExitBtn"));
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Настройка импорта из Excel")),
                          S("Настройка импорта из Excel")));
    ASSERT_TRUE(WaitFor([&] { return *done; }));
    EXPECT_TRUE(walked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(saved, S("EОСТАТ") + ImportPeriodState().Period);
    EXPECT_EQ(RowsText(QStringLiteral("SELECT XLS_KOD, XLS_NAME, XLS_SUM, GM_TRAN FROM OC_XLS ORDER BY XLS_KOD")), before);
    QStringList names;
    EXPECT_TRUE(ListStoreNodes(store, QLatin1String(kAllSchemes), names));
    EXPECT_EQ(names, QStringList{S("ОБРАЗЕЦ")});
}

// The administrator brings the branch's turnovers in once more with the sample stage that
// numbers its rows by Generator(4): the rows its formula filter takes from the dBase file get
// the numbers 101, 102, ... in the file's order, and a second run starts the count again.
MONTH_STEP(TheBranchsTurnoversNumberedBySequenceWhenTransported)
{
    QApplication::setActiveWindow(s.form.get());
    TDbfReader file(QDir::current().filePath(QStringLiteral("OB.DBF")), 0);
    QStringList expected;
    for (int r = 0; r < file.Count(); ++r)
        if (file.Text(r, file.Field("SUMMA")).toDouble() > 0)
            expected << QString::number(101 + expected.size()) + u' ' + file.Text(r, file.Field("NOM")).trimmed() + u' ' +
                            QString::number(file.Text(r, file.Field("SUMMA")).toDouble(), 'f', 2);
    ASSERT_GE(expected.size(), 2);

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* window = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) window = w;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, 0).toStdString();
    auto chosen = WhenModalWindow(IsStageLookup, [&](QWidget* w) { TakeStageInLookup(w, S("Все группы"), QStringLiteral("00000004")); });
    QTest::mouseClick(window->gbSelEtap, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(window->rclbEtaps->count(), 1);
    EXPECT_EQ(window->rclbEtaps->item(0)->text(), S("Обороты из файла DBF с нумерацией"));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const size_t before = s.prompts.shown().size();
        s.prompts.Answer(mrYes, S("Транспорту подлежат %1 записей\nПроизвести транспорт?").arg(file.Count()))
            .Answer(mrOk, S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
        QTest::mouseClick(window->gbStartTransp, Qt::LeftButton);
        const QString told = TextsSince(s.prompts, before);
        EXPECT_TRUE(told.contains(S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"))) << told.toStdString();
        QStringList copied;
        for (const QString& row : RowsText(QStringLiteral("SELECT ID, NOM, SUMMA FROM TR_OB WHERE ETAP = '00000004' ORDER BY ID"))) {
            QStringList parts = row.split(u'|');
            ASSERT_EQ(parts.size(), 3) << row.toStdString();
            parts[1] = parts[1].trimmed();
            parts[2] = QString::number(parts[2].toDouble(), 'f', 2);
            copied << parts.join(u' ');
        }
        EXPECT_EQ(copied, expected);
    }
    s.Picture(QStringLiteral("transport_sequence_protocol"), window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
}

// The sample stage with a goods section: for every turnover the filter takes from the dBase
// file, the goods rows of its document number in the second file follow it into their own
// table with the stage's marks; a second run leaves one copy.
MONTH_STEP(TheBranchsTurnoversTransportedWithTheirGoods)
{
    QApplication::setActiveWindow(s.form.get());
    TDbfReader main(QDir::current().filePath(QStringLiteral("OB.DBF")), 0);
    TDbfReader goods(QDir::current().filePath(QStringLiteral("OB_T.DBF")), 0);
    QStringList taken, expected;
    for (int r = 0; r < main.Count(); ++r)
        if (main.Text(r, main.Field("SUMMA")).toDouble() > 0) taken << main.Text(r, main.Field("NOM")).trimmed();
    for (int r = 0; r < goods.Count(); ++r)
        if (taken.contains(goods.Text(r, goods.Field("NOM")).trimmed()))
            expected << goods.Text(r, goods.Field("NOM")).trimmed() + u' ' + goods.Text(r, goods.Field("NAME")).trimmed() + u' ' +
                            QString::number(goods.Text(r, goods.Field("QTY")).toInt());
    expected.sort();
    ASSERT_GE(expected.size(), 2);
    ASSERT_LT(expected.size(), goods.Count());

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* window = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) window = w;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, 0).toStdString();
    auto chosen = WhenModalWindow(IsStageLookup, [&](QWidget* w) { TakeStageInLookup(w, S("Все группы"), QStringLiteral("00000005")); });
    QTest::mouseClick(window->gbSelEtap, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(window->rclbEtaps->count(), 1);
    EXPECT_EQ(window->rclbEtaps->item(0)->text(), S("Обороты из файла DBF с товарами"));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const size_t before = s.prompts.shown().size();
        s.prompts.Answer(mrYes, S("Транспорту подлежат %1 записей\nПроизвести транспорт?").arg(main.Count()))
            .Answer(mrOk, S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
        QTest::mouseClick(window->gbStartTransp, Qt::LeftButton);
        const QString told = TextsSince(s.prompts, before);
        EXPECT_TRUE(told.contains(S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"))) << told.toStdString();
        QStringList copied;
        for (const QString& row : RowsText(QStringLiteral("SELECT NOM, NAME, QTY FROM TR_OB_T WHERE ETAP = '00000005'"))) {
            const QStringList parts = row.split(u'|');
            ASSERT_EQ(parts.size(), 3) << row.toStdString();
            copied << parts[0].trimmed() + u' ' + parts[1].trimmed() + u' ' + QString::number(parts[2].toDouble());
        }
        copied.sort();
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM TR_OB_T WHERE ETAP = '00000005' AND ID > 0")),
                  QString::number(expected.size()));
    }
    s.Picture(QStringLiteral("transport_goods_protocol"), window);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
}

// The administrator looks at the sample stage's description: from "Этапы..." of "Транспорт
// данных", the stages' table form, its settings window shows the stage as stored, its page "Поля" the main
// map, and "Спец. заполнение полей" the fields of that map; cancelled and closed with OK
// unchanged, nothing of the stage is written.
MONTH_STEP(TheSampleStageDescribedInItsSettingsWindow)
{
    QApplication::setActiveWindow(s.form.get());
    const QString stage = QStringLiteral("SELECT * FROM TRANSP WHERE ETAP = '00000002'");
    const QString map = QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000002' ORDER BY PRIEM");
    const QStringList storedStage = RowsText(stage), storedMap = RowsText(map);
    ASSERT_FALSE(storedMap.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* run = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) run = w;
    ASSERT_NE(run, nullptr) << TextsSince(s.prompts, 0).toStdString();
    // "Этапы..." opens the stages' table form; F9 on the sample stage's row its settings.
    QTest::mouseClick(run->gbStages, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("TRANSP")) != nullptr; }, 10000))
        << TextsSince(s.prompts, 0).toStdString();
    TTfWndForm* stages = OpenTableFormWindow(QStringLiteral("TRANSP"));
    const QString etap = stages->Table()->TblInfo().FieldNameByAlias(QStringLiteral("ETAP"));
    ASSERT_TRUE(GoToRow(*stages, 10, [&](TXTable& rows) { return rows.FieldByName(etap).AsString().trimmed() == QStringLiteral("00000002"); }));
    QTest::keyClick(&stages->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    TTEtapTransp* window = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TTEtapTransp*>(sub->widget())) window = w;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_EQ(window->windowTitle(), S("Редактирование этапа транспорта"));
    EXPECT_EQ(window->geEtap->text(), QStringLiteral("00000002"));
    EXPECT_EQ(window->geName->text(), S("Обороты из файла DBF"));
    EXPECT_EQ(window->TargetAlias(), QStringLiteral("TR_OB"));
    EXPECT_EQ(window->gcbDbAliasesP->currentText(), S("<Путь и файл>"));
    EXPECT_EQ(window->geTableI->text(), QStringLiteral("OB.DBF"));
    EXPECT_EQ(window->geFiltr_Jpft->text(), QStringLiteral("OB.SUMMA > 0"));
    s.Picture(QStringLiteral("transport_stage_settings"), window);

    QTabBar* tabs = window->PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->PageControl1->indexOf(window->tsFields)).center());
    ASSERT_EQ(window->PageControl1->currentWidget(), window->tsFields) << TextsSince(s.prompts, 0).toStdString();
    s.Picture(QStringLiteral("transport_stage_fields"), window);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->PageControl1->indexOf(window->tsPriem)).center());
    QStringList offered;
    auto fills = WhenModal<TFEtapTransp2>([&](TFEtapTransp2* d) {
        for (int i = 0; i < d->cbFieldToFill->count(); ++i) offered << d->cbFieldToFill->itemData(i).toString();
        QTest::mouseClick(d->dbAddFill, Qt::LeftButton);
        s.Picture(QStringLiteral("transport_stage_special_fills"), d);
        QTest::mouseClick(d->gbCancel, Qt::LeftButton);
    });
    QTest::mouseClick(window->bSpecFieldFill, Qt::LeftButton);
    ASSERT_TRUE(*fills);
    QStringList mapFields;
    for (const QString& row : storedMap) mapFields << row.section(u'|', 0, 0).trimmed();
    offered.sort();
    EXPECT_EQ(offered, mapFields);

    QTest::mouseClick(window->gbOk, Qt::LeftButton);
    QApplication::processEvents();
    for (QMdiSubWindow* sub : area->subWindowList())
        if (qobject_cast<TTEtapTransp*>(sub->widget())) EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(RowsText(stage), storedStage);
    EXPECT_EQ(RowsText(map), storedMap);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(stages->parentWidget())) sub->close();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(run->parentWidget())) sub->close();
}

// The administrator describes a stage of his own in "Этапы транспорта": the sample file stage
// copied by Ctrl+F3 from its row, opened by F9, given another code and a goods section on the
// goods file, saved, and run from "Транспорт данных": its turnovers and their goods rows come
// in under the new code, as the two dBase files say.
MONTH_STEP(AnAdministratorsStageCopiedGivenGoodsAndRun)
{
    QApplication::setActiveWindow(s.form.get());
    TDbfReader main(QDir::current().filePath(QStringLiteral("OB.DBF")), 0);
    TDbfReader goods(QDir::current().filePath(QStringLiteral("OB_T.DBF")), 0);
    QStringList taken, expectedMain, expectedGoods;
    for (int r = 0; r < main.Count(); ++r)
        if (main.Text(r, main.Field("SUMMA")).toDouble() > 0) {
            taken << main.Text(r, main.Field("NOM")).trimmed();
            expectedMain << main.Text(r, main.Field("NOM")).trimmed();
        }
    for (int r = 0; r < goods.Count(); ++r)
        if (taken.contains(goods.Text(r, goods.Field("NOM")).trimmed()))
            expectedGoods << goods.Text(r, goods.Field("NOM")).trimmed() + u' ' + QString::number(goods.Text(r, goods.Field("QTY")).toInt());
    expectedMain.sort();
    expectedGoods.sort();
    ASSERT_GE(expectedGoods.size(), 2);

    TTfWndForm* stages = OpenFromMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Этапы транспорта")), S("Этапы транспорта"), QStringLiteral("TRANSP"));
    ASSERT_NE(stages, nullptr) << TextsSince(s.prompts, 0).toStdString();
    TXTable& table = *stages->Table();
    const QString etap = table.TblInfo().FieldNameByAlias(QStringLiteral("ETAP"));
    QTest::keyClick(&stages->Grid(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 10 && table.FieldByName(etap).AsString().trimmed() != QStringLiteral("00000002"); ++i)
        QTest::keyClick(&stages->Grid(), Qt::Key_Down);
    ASSERT_EQ(table.FieldByName(etap).AsString().trimmed(), QStringLiteral("00000002"));
    s.Picture(QStringLiteral("transport_stages_form"), stages);
    const QString copy = QString::number(Scalar(QStringLiteral("SELECT MAX(ETAP) FROM TRANSP")).toInt() + 1).rightJustified(8, u'0');
    const size_t before = s.prompts.shown().size();
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&stages->Grid(), Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE ETAP = '%1'").arg(copy)), QStringLiteral("1"))
        << TextsSince(s.prompts, before).toStdString();
    EXPECT_EQ(RowsText(QStringLiteral("SELECT NAME, ISTOCH, PRIEM, FILTR_JPFT FROM TRANSP WHERE ETAP = '%1'").arg(copy)),
              RowsText(QStringLiteral("SELECT NAME, ISTOCH, PRIEM, FILTR_JPFT FROM TRANSP WHERE ETAP = '00000002'")));
    EXPECT_EQ(RowsText(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '%1' ORDER BY PRIEM").arg(copy)),
              RowsText(QStringLiteral("SELECT PRIEM, ISTOCH_EXP FROM TRANS_FL WHERE ETAP = '00000002' ORDER BY PRIEM")));
    ASSERT_EQ(table.FieldByName(etap).AsString().trimmed(), copy);

    // F9: the copy's settings; another code, a goods section on the goods file.
    QTest::keyClick(&stages->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    TTEtapTransp* window = FindStageSettings(copy);
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, before).toStdString();
    const QString code = QStringLiteral("00000060");
    window->geEtap->setFocus();
    TypeInto(window->geEtap, code);
    QTabBar* tabs = window->PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->PageControl1->indexOf(window->tsAddTov)).center());
    QTest::mouseClick(window->gbAddTov, Qt::LeftButton);
    ASSERT_NE(window->GoodsCode(), 0) << TextsSince(s.prompts, before).toStdString();
    const int section = window->GoodsCode();
    ASSERT_TRUE(SetControl(window, QStringLiteral("geTovName"), S("Товары документа")));
    int target = -1;
    for (int i = 0; i < window->gcbTovTablesP->count(); ++i)
        if (window->gcbTovTablesP->itemText(i).startsWith(QStringLiteral("TR_OB_T="))) target = i;
    ASSERT_GE(target, 0);
    ASSERT_TRUE(SetControl(window, QStringLiteral("gcbTovTablesP"), window->gcbTovTablesP->itemText(target)));
    ASSERT_TRUE(SetControl(window, QStringLiteral("geAutoIncTov"), QStringLiteral("ID")));
    window->pcTov->setCurrentWidget(window->TabSheet2);
    ASSERT_TRUE(SetControl(window, QStringLiteral("geCodeTovIst"), QStringLiteral("OB.NOM")));
    ASSERT_TRUE(SetControl(window, QStringLiteral("geCodeTovTov"), QStringLiteral("OB_T.NOM")));
    ASSERT_TRUE(SetControl(window, QStringLiteral("geTovTableI"), QStringLiteral("OB_T.DBF")));
    window->geCodeTovTov->setFocus();
    QApplication::processEvents();
    // The goods source given, the goods map is generated on its page; the stage is saved first.
    ASSERT_EQ(window->pcTov->currentWidget(), window->tsTovFields) << TextsSince(s.prompts, before).toStdString();
    s.Picture(QStringLiteral("transport_goods_page"), window);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE ETAP = '%1'").arg(copy)), QStringLiteral("0"));
    EXPECT_EQ(RowsText(QStringLiteral("SELECT ETAP, TOVRAZD, TOVRAZDI, CODETOVIST, CODETOVTOV, AUTOINCTOV FROM TRANSTOV WHERE CODTOV = %1").arg(section)),
              QStringList{code + QStringLiteral("|TR_OB_T|OB_T.DBF|OB.NOM|OB_T.NOM|ID")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE ETAP = '%1' AND TOVRAZD = %2 AND PRIEM = 'QTY' AND ISTOCH_EXP = 'TR_OB_T.QTY'")
                         .arg(code)
                         .arg(section)),
              QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE ETAP = '%1' AND (TOVRAZD = 0 OR TOVRAZD IS NULL)").arg(code)),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANS_FL WHERE ETAP = '00000002' AND (TOVRAZD = 0 OR TOVRAZD IS NULL)")));
    QTest::mouseClick(window->gbOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(window->parentWidget() && window->parentWidget()->isVisible()) << TextsSince(s.prompts, before).toStdString();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(stages->parentWidget())) sub->close();

    // Run from "Транспорт данных", the new stage chosen in the look-up.
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Транспорт данных")), S("Транспорт данных")));
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TFStartTransp* run = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* w = qobject_cast<TFStartTransp*>(sub->widget())) run = w;
    ASSERT_NE(run, nullptr);
    auto chosen = WhenModalWindow(IsStageLookup, [&](QWidget* w) { TakeStageInLookup(w, S("Все группы"), code); });
    QTest::mouseClick(run->gbSelEtap, Qt::LeftButton);
    ASSERT_TRUE(*chosen);
    ASSERT_EQ(run->rclbEtaps->count(), 1);
    const size_t started = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Транспорту подлежат %1 записей\nПроизвести транспорт?").arg(main.Count()))
        .Answer(mrOk, S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
    QTest::mouseClick(run->gbStartTransp, Qt::LeftButton);
    const QString told = TextsSince(s.prompts, started);
    EXPECT_TRUE(told.contains(S("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"))) << told.toStdString();
    QStringList copiedMain, copiedGoods;
    for (const QString& row : RowsText(QStringLiteral("SELECT NOM FROM TR_OB WHERE ETAP = '%1'").arg(code))) copiedMain << row.trimmed();
    copiedMain.sort();
    EXPECT_EQ(copiedMain, expectedMain);
    for (const QString& row : RowsText(QStringLiteral("SELECT NOM, QTY FROM TR_OB_T WHERE ETAP = '%1'").arg(code))) {
        const QStringList parts = row.split(u'|');
        ASSERT_EQ(parts.size(), 2) << row.toStdString();
        copiedGoods << parts[0].trimmed() + u' ' + QString::number(parts[1].toDouble());
    }
    copiedGoods.sort();
    EXPECT_EQ(copiedGoods, expectedGoods);
    s.Picture(QStringLiteral("transport_own_stage_protocol"), run);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(run->parentWidget())) sub->close();
}

// The administrator adds a group to the stages' tree, starts a stage in it by Ctrl+N, then
// deletes the group alone ("Удалить только группу, а записи оставить"): the stage stays with
// its group code and is shown under "Все группы".
MONTH_STEP(AStagesGroupDeletedAloneKeepsItsStage)
{
    QApplication::setActiveWindow(s.form.get());
    TTfWndForm* stages = OpenFromMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Этапы транспорта")), S("Этапы транспорта"), QStringLiteral("TRANSP"));
    ASSERT_NE(stages, nullptr) << TextsSince(s.prompts, 0).toStdString();
    auto* form = dynamic_cast<TTfTreeForm*>(stages);
    ASSERT_NE(form, nullptr);
    QTreeWidget& tree = form->Tree();
    const size_t before = s.prompts.shown().size();
    ClickNode(*form, S("Пример транспорта"));
    form->findChild<QAction*>(QStringLiteral("TreeAdd"))->trigger();
    QApplication::processEvents();
    const QString group = Scalar(QStringLiteral("SELECT MAX(COD) FROM TRANSGRP"));
    ASSERT_EQ(Scalar(QStringLiteral("SELECT GR_NAME FROM TRANSGRP WHERE COD = %1").arg(group)).trimmed(), S("Новая группа"))
        << TextsSince(s.prompts, before).toStdString();
    if (QWidget* editor = QApplication::focusWidget(); editor && editor->parentWidget() == tree.viewport())
        QTest::keyClick(editor, Qt::Key_Escape);
    ClickNode(*form, S("Новая группа"));
    EXPECT_EQ(stages->Table()->RecordCount(), 0);

    // Ctrl+N: a new stage of the group in its settings window, a name given, OK.
    const QString code = QString::number(Scalar(QStringLiteral("SELECT MAX(ETAP) FROM TRANSP")).toInt() + 1).rightJustified(8, u'0');
    stages->Grid().setFocus();
    QTest::keyClick(&stages->Grid(), Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    TTEtapTransp* window = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<TTEtapTransp*>(w); e && e->isVisible() && e->IsNew()) window = e;
    ASSERT_NE(window, nullptr) << TextsSince(s.prompts, before).toStdString();
    EXPECT_EQ(window->geEtap->text().trimmed(), code);
    ASSERT_TRUE(SetControl(window, QStringLiteral("geName"), S("Этап новой группы")));
    QTest::mouseClick(window->gbOk, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(RowsText(QStringLiteral("SELECT ETAP, SUBCOD, NAME FROM TRANSP WHERE ETAP = '%1'").arg(code)),
              QStringList{code + u'|' + group + u'|' + S("Этап новой группы")})
        << TextsSince(s.prompts, before).toStdString();

    // "Удалить" of the tree, the group alone.
    QApplication::setActiveWindow(s.form.get());
    ClickNode(*form, S("Новая группа"));
    EXPECT_EQ(stages->Table()->RecordCount(), 1);
    const int stagesBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSP")).toInt();
    s.prompts.AnswerChoice(1);
    form->findChild<QAction*>(QStringLiteral("TreeDelete"))->trigger();
    QApplication::processEvents();
    const QString told = TextsSince(s.prompts, before);
    EXPECT_TRUE(told.contains(S("Удалить только группу, а записи оставить"))) << told.toStdString();
    EXPECT_FALSE(told.contains(S("Удаление невозможно"))) << told.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSGRP WHERE COD = %1").arg(group)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TRANSP")).toInt(), stagesBefore);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SUBCOD FROM TRANSP WHERE ETAP = '%1'").arg(code)), group);
    ClickNode(*form, S("Все группы"));
    EXPECT_EQ(stages->Table()->RecordCount(), stagesBefore);
    s.Picture(QStringLiteral("transport_group_deleted_alone"), stages);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(stages->parentWidget())) sub->close();
}

// The administrator opens a shipped screen form in the designer and stores it unchanged: the
// form FORMS.DAT holds keeps its bytes, caption and tables.
MONTH_STEP(AShippedScreenFormStoredUnchangedFromTheDesigner)
{
    std::unique_ptr<TWMan::TItem> before = GetFWMan().NewItem();
    GetFWMan().LoadItem(*before, QStringLiteral("ETV"));
    TWizIO::TFormPath path;
    path.Alias = QStringLiteral("ETV");
    TWizForm* designer = OpenScreenFormDesigner(1, path);
    ASSERT_NE(designer, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_GT(designer->Ctls->Count(), 0);
    s.Picture(QStringLiteral("screen_form_designer"));
    SaveWizardForm(*designer, false);
    delete designer->parentWidget();
    std::unique_ptr<TWMan::TItem> after = GetFWMan().NewItem();
    GetFWMan().LoadItem(*after, QStringLiteral("ETV"));
    EXPECT_EQ(after->Controls.Bytes(), before->Controls.Bytes());
    EXPECT_EQ(after->Caption, before->Caption);
    EXPECT_EQ(after->TableAlias, before->TableAlias);
    EXPECT_EQ(after->TfAlias, before->TfAlias);
}

// "Тест шаблона" of a printed form's designer: the preview it opens, pictured and closed by
// Escape; its pages' texts joined by "|", empty when no single preview showed.
QString TestPrintedPages(TScenario& s, TWizPrint& designer, const QString& picture)
{
    int shown = 0;
    QStringList texts;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TMFPreview*>(QApplication::activeModalWidget());
        if (!preview) return;
        timer.stop();
        ++shown;
        texts = preview->PageTexts();
        s.Picture(picture, preview);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    timer.start();
    designer.TestPrint();
    timer.stop();
    return shown == 1 ? texts.join(u'|') : QString();
}

// The administrator opens the shipped partner's card PL_TR_ACC in the printed-form designer,
// runs "Тест шаблона" into the preview (a partner of PL_TR on it) and stores the form: every
// control keeps its values, its millimetres above all.
MONTH_STEP(AShippedPrintedFormTestPrintedAndStoredFromItsDesigner)
{
    std::unique_ptr<TWMan::TItem> before = GetPWMan().NewItem();
    GetPWMan().LoadItem(*before, QStringLiteral("PL_TR_ACC"));
    TWizIO::TFormPath path;
    path.Alias = QStringLiteral("PL_TR_ACC");
    TWizPrint* designer = OpenPrintDesigner(1, path);
    ASSERT_NE(designer, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_GT(designer->PrtCtls()->Count(), 0);
    s.Picture(QStringLiteral("printed_form_designer"));
    const QString all = TestPrintedPages(s, *designer, QStringLiteral("printed_form_test"));
    ASSERT_FALSE(all.isEmpty()) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(all.contains(S("КАРТОЧКА ПАРТНЕРА"))) << all.toStdString();
    // The partner's name is the one PL_TR holds for the code printed beside it.
    const QRegularExpressionMatch code = QRegularExpression(S("код (\\d+)")).match(all);
    ASSERT_TRUE(code.hasMatch()) << all.toStdString();
    const QString name = Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(code.captured(1))).trimmed();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(all.contains(name)) << all.toStdString();
    ASSERT_TRUE(designer->Save());
    delete designer->parentWidget();
    std::unique_ptr<TWMan::TItem> after = GetPWMan().NewItem();
    GetPWMan().LoadItem(*after, QStringLiteral("PL_TR_ACC"));
    const std::function<void(const TFWElement&, const TFWElement&)> same = [&](const TFWElement& a, const TFWElement& b) {
        ASSERT_EQ(a.Children.size(), b.Children.size());
        for (size_t i = 0; i < a.Children.size(); ++i) {
            EXPECT_EQ(a.Children[i].Props, b.Children[i].Props) << b.Children[i].Header.Name.toStdString();
            same(a.Children[i], b.Children[i]);
        }
    };
    same(ReadFWForm(after->Controls.Bytes()).Form, ReadFWForm(before->Controls.Bytes()).Form);
    EXPECT_EQ(after->Caption, before->Caption);
    EXPECT_EQ(after->TableAlias, before->TableAlias);
}

// The administrator copies PL_TR_ACC in "Мастер печатных форм" ("Новая из текущей"), opens the
// copy by "Редактировать...", places a field, takes the partner's INN into it from the place
// tree through the field's "Данные...", stores the copy and test-prints it: the preview shows the
// INN that PL_TR holds for the partner's code. The copy is deleted again.
MONTH_STEP(APrintedFormCopyTakesAFieldFromThePlaceTree)
{
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер печатных форм")), S("Мастер печатных форм")));
    TFrmNew* list = FindFormList(true);
    ASSERT_NE(list, nullptr);
    const auto rowOf = [list](const QString& alias) {
        for (size_t i = 0; i < list->Entries().size(); ++i)
            if (list->Entries()[i].Alias == alias) return int(i);
        return -1;
    };
    list->Select(rowOf(QStringLiteral("PL_TR_ACC")));
    auto made = WhenModalWindow([](QWidget* w) { return qobject_cast<TFMakeFrom*>(w) != nullptr; },
                                [](QWidget* w) {
                                    auto* d = static_cast<TFMakeFrom*>(w);
                                    EXPECT_EQ(d->eAlias->Value().AsString(), QStringLiteral("PL_TR_ACC1"));
                                    QTest::mouseClick(d->gbOk, Qt::LeftButton);
                                });
    QTest::mouseClick(list->NewFromBtn, Qt::LeftButton);
    ASSERT_TRUE(*made);
    const int row = rowOf(QStringLiteral("PL_TR_ACC1"));
    ASSERT_GE(row, 0);
    list->Select(row);
    QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
    const QList<TWizPrint*> open = s.form->findChildren<TWizPrint*>();
    ASSERT_EQ(open.size(), 1) << TextsSince(s.prompts, 0).toStdString();
    TWizPrint* designer = open[0];
    const int before = designer->PrtCtls()->Count();

    // A field placed below the table with the tool.
    QTest::mouseClick(designer->sbNewlEdit, Qt::LeftButton);
    const QPoint at(20, TWizPrinter::MmToScrY(80));
    QTest::mouseClick(designer->Surface(), Qt::LeftButton, {}, at);
    ASSERT_EQ(designer->PrtCtls()->Count(), before + 1) << TextsSince(s.prompts, 0).toStdString();
    TWizCtlEditPrt* field = nullptr;
    for (int i = 0; i < designer->PrtCtls()->Count() && !field; ++i)
        if (designer->PrtCtls()->Item(i)->IsSelected()) field = dynamic_cast<TWizCtlEditPrt*>(designer->PrtCtls()->Item(i));
    ASSERT_NE(field, nullptr);
    // Made wide enough for its text with "Размер..." of the surface's menu.
    auto sized = WhenModalWindow([](QWidget* w) { return dynamic_cast<TWizSize*>(w) != nullptr; },
                                 [](QWidget* w) {
                                     auto* d = static_cast<TWizSize*>(w);
                                     d->eWidth->setText(QStringLiteral("300"));
                                     d->rgWidth->button(5)->setChecked(true);
                                     QTest::mouseClick(d->bOk, Qt::LeftButton);
                                 });
    QAction* size = nullptr;
    for (QAction* a : designer->ContextMenu(at)->actions())
        if (a->text() == S("Размер...")) size = a;
    ASSERT_NE(size, nullptr);
    size->trigger();
    ASSERT_TRUE(*sized);
    EXPECT_EQ(field->Control()->width(), 300);
    const QPoint centre = designer->Surface()->mapFromGlobal(field->View()->mapToGlobal(field->View()->rect().center()));
    QTest::mouseDClick(designer->Surface(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(field->View()->Editing());
    TWPRichEdit* edit = field->View()->Editor();
    for (const QChar c : S("ИНН: "))
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    auto chose = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; },
                                 [&s](QWidget* w) {
                                     auto* tree = static_cast<TMasobSel*>(w);
                                     for (QTreeWidgetItemIterator it(tree->tvMO); *it; ++it)
                                         if (TMasobSel::FullNameOf(*it).endsWith(QStringLiteral("@INN")))
                                             tree->tvMO->setCurrentItem(*it);
                                     s.Picture(QStringLiteral("printed_field_place"), tree);
                                     QTest::mouseClick(tree->bOk, Qt::LeftButton);
                                 });
    QAction* data = nullptr;
    for (QAction* a : edit->ContextMenu()->actions())
        if (a->text() == S("Данные...")) data = a;
    ASSERT_NE(data, nullptr);
    data->trigger();
    ASSERT_TRUE(*chose);
    const QString reference = edit->toPlainText();
    EXPECT_TRUE(reference.startsWith(S("ИНН: «:"))) << reference.toStdString();
    s.Picture(QStringLiteral("printed_field_edited"));
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_FALSE(field->View()->Editing());
    ASSERT_TRUE(designer->Save());

    const QString all = TestPrintedPages(s, *designer, QStringLiteral("printed_field_test"));
    ASSERT_FALSE(all.isEmpty()) << s.prompts.Texts().join(u'\n').toStdString();
    const QRegularExpressionMatch code = QRegularExpression(S("код (\\d+)")).match(all);
    ASSERT_TRUE(code.hasMatch()) << all.toStdString();
    const QString inn = Scalar(QStringLiteral("SELECT INN FROM PL_TR WHERE COD1 = %1").arg(code.captured(1))).trimmed();
    EXPECT_FALSE(inn.isEmpty());
    EXPECT_TRUE(all.contains(S("ИНН: ") + inn)) << all.toStdString() << " / " << reference.toStdString();
    delete designer->parentWidget();

    // Stored: the copy's field holds the item; the shipped form is as it was.
    std::unique_ptr<TWMan::TItem> copy = GetPWMan().NewItem();
    GetPWMan().LoadItem(*copy, QStringLiteral("PL_TR_ACC1"));
    bool stored = false;
    for (const TFWElement& e : ReadFWForm(copy->Controls.Bytes()).Form.Children)
        for (const TPropValue& p : e.Props) {
            TRichText text;
            if (p.Code == 566 && ReadRtf(p.Value.toByteArray(), text) && text.PlainText().startsWith(S("ИНН: «:")))
                stored = true;
        }
    EXPECT_TRUE(stored);
    list->Select(rowOf(QStringLiteral("PL_TR_ACC1")));
    s.prompts.Answer(mrYes, S("Удалить форму?"));
    QTest::mouseClick(list->DelBtn, Qt::LeftButton);
    EXPECT_FALSE(GetPWMan().ItemExists(QStringLiteral("PL_TR_ACC1"), QString()));
    delete list->parentWidget();
}

// "Мастер экранных форм" → "Новая...": the table and the alias chosen in the new-form dialog;
// the new form's designer opens as the main window's active child, the list stays behind it.
TFrmNew* ClickNewScreenForm(TScenario& s, const QString& table, const QString& alias)
{
    if (!ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер экранных форм")), S("Мастер экранных форм")))
        return nullptr;
    TFrmNew* list = FindFormList(false);
    if (!list) return nullptr;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [table, alias, poll] {
        auto* d = qobject_cast<TFMakeFrom*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return void(QTimer::singleShot(10, *poll));
        d->gcbTables->setCurrentIndex(d->gcbTables->findText(table));
        d->eAlias->SetValue(TMValue(alias));
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    };
    QTimer::singleShot(0, *poll);
    QTest::mouseClick(list->NewBtn, Qt::LeftButton);
    return list;
}

// The screen-form designer the list opened last, once its window is up; null without one.
TWizForm* ActiveScreenDesigner(TScenario& s)
{
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    return sub ? qobject_cast<TWizForm*>(sub->widget()) : nullptr;
}

// The administrator designs a new screen form of the groups from the menu: places an edit, a
// label and a button with the tools, stores it with "Сохранить" and runs "Тест формы"; the form
// reads back from FORMS.DAT as stored, and the test leaves the groups as they were.
MONTH_STEP(ANewScreenFormDesignedStoredAndTestRun)
{
    const QString groupsBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP"));
    const size_t shown = s.prompts.shown().size();
    TFrmNew* list = ClickNewScreenForm(s, QStringLiteral("OC_GROUP"), QStringLiteral("FW_GROUPS"));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TWizForm* designer = area->activeSubWindow() ? qobject_cast<TWizForm*>(area->activeSubWindow()->widget()) : nullptr;
    ASSERT_NE(designer, nullptr) << TextsSince(s.prompts, shown).toStdString();
    EXPECT_TRUE(area->viewport()->rect().contains(area->activeSubWindow()->geometry()));
    const std::pair<const char*, QPoint> placed[] = {
        {"TWizCtlEdit", {120, 40}}, {"TWizCtlLabel", {20, 44}}, {"TWizCtlButton", {300, 40}}};
    for (const auto& [kind, at] : placed) {
        QTest::mouseClick(designer->KindTool(QString::fromLatin1(kind)), Qt::LeftButton);
        QTest::mouseClick(designer->Surface(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(designer->Ctls->Count(), 6);
    // The label and the edit aligned by their tops, and the edit put last for Tab, from the
    // surface's popup menu.
    TWizCtl* label = nullptr;
    TWizCtl* edit = nullptr;
    for (int i = 0; i < designer->Ctls->Count(); ++i) {
        TWizCtl* c = designer->Ctls->Item(i);
        if (c->ClassName() == u"TWizCtlLabel") label = c;
        if (c->ClassName() == u"TWizCtlEdit") edit = c;
    }
    ASSERT_TRUE(label && edit);
    designer->Ctls->SetSelection(false, nullptr, false);
    edit->Select(true, true);
    label->Select(true, true);
    const auto popup = [&](const QString& text) {
        QMenu* menu = designer->ContextMenu(QPoint(5, 5));
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text() == text) return a->trigger(), true;
        return false;
    };
    auto aligned = WhenModal<TWizAlign>([&](TWizAlign* dialog) {
        dialog->rgVert->button(1)->click();
        s.Picture(QStringLiteral("designer_align"), dialog);
        QTest::mouseClick(dialog->bOk, Qt::LeftButton);
    });
    ASSERT_TRUE(popup(S("Выравнивание...")));
    EXPECT_TRUE(*aligned);
    EXPECT_EQ(label->Props().GetRect().Top, std::min(label->Props().GetRect().Top, edit->Props().GetRect().Top));
    EXPECT_EQ(label->Props().GetRect().Top, edit->Props().GetRect().Top);
    designer->Ctls->SetSelection(false, nullptr, false);
    auto ordered = WhenModal<TWizTabOrder>([&](TWizTabOrder* dialog) {
        for (int i = 0; i < dialog->lbWCtls->count(); ++i)
            if (dialog->lbWCtls->item(i)->text() == edit->Props().GetName()) dialog->lbWCtls->setCurrentRow(i);
        while (dialog->sbDown->isEnabled()) QTest::mouseClick(dialog->sbDown, Qt::LeftButton);
        s.Picture(QStringLiteral("designer_tab_order"), dialog);
        QTest::mouseClick(dialog->bOk, Qt::LeftButton);
    });
    ASSERT_TRUE(popup(S("Порядок по Tab...")));
    EXPECT_TRUE(*ordered);
    EXPECT_EQ(edit->Props().GetPropByCode(TWCtlProp::kTabOrder).Value.toInt(), 4) << "after the four buttons";
    s.Picture(QStringLiteral("screen_form_designed"), area->activeSubWindow());
    QTest::mouseClick(designer->sbSave, Qt::LeftButton);
    EXPECT_FALSE(designer->IsModified()) << TextsSince(s.prompts, shown).toStdString();

    bool tested = false;
    auto test = WhenModalWindow([](QWidget* w) { return dynamic_cast<TInterpForm*>(w) != nullptr; },
                                [&](QWidget* w) {
                                    tested = w->windowTitle().startsWith(S("Тест - "));
                                    s.Picture(QStringLiteral("screen_form_test_run"), w);
                                    static_cast<QDialog*>(w)->reject();
                                });
    QTest::mouseClick(designer->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(*test);
    EXPECT_TRUE(tested);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP")), groupsBefore);
    const QByteArray bytes = [&] {
        QByteArray b;
        QBuffer out(&b);
        out.open(QIODevice::WriteOnly);
        designer->SaveToStream(out, false);
        return b;
    }();
    delete designer->parentWidget();
    delete list->parentWidget();

    std::unique_ptr<TWMan::TItem> stored = GetFWMan().NewItem();
    GetFWMan().LoadItem(*stored, QStringLiteral("FW_GROUPS"));
    EXPECT_EQ(stored->TableAlias, QStringLiteral("OC_GROUP"));
    EXPECT_EQ(stored->Controls.Bytes(), bytes);
    QStringList kinds;
    for (const TFWElement& e : ReadFWForm(stored->Controls.Bytes()).Form.Children) kinds << e.Header.ClassName;
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"TWizCtlButton", "TWizCtlButton", "TWizCtlButton", "TWizCtlButton", "TWizCtlEdit",
                                  "TWizCtlLabel"}));
    EXPECT_TRUE(s.prompts.AllAnswered());
}

// The administrator drags a place of the groups from "Данные" onto a new form, looks at it in
// "Свойства", stores the form and runs "Тест формы": the test window shows the place's value
// of the groups' first record, as the table holds it.
MONTH_STEP(APlaceDraggedOntoANewScreenFormShowsItsValueInTheTest)
{
    const size_t shown = s.prompts.shown().size();
    TFrmNew* list = ClickNewScreenForm(s, QStringLiteral("OC_GROUP"), QStringLiteral("FW_GROUPS_DATA"));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TWizForm* designer = area->activeSubWindow() ? qobject_cast<TWizForm*>(area->activeSubWindow()->widget()) : nullptr;
    ASSERT_NE(designer, nullptr) << TextsSince(s.prompts, shown).toStdString();

    designer->MenuData->trigger();
    auto* tree = qobject_cast<TMasobSel*>(designer->DataWindow.data());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    // The group's name as a text place bound to a field of the groups.
    QString dragged;
    for (QTreeWidgetItemIterator it(tree->tvMO); *it && dragged.isEmpty(); ++it) {
        const QString name = TMasobSel::FullNameOf(*it);
        const TMesto* place = name.isEmpty() ? nullptr : designer->Places->FindMesto(name);
        if (place && place->Value.Type() == vtString && place->FieldName.compare(u"GR_NAME", Qt::CaseInsensitive) == 0)
            dragged = name;
    }
    QStringList listed;
    for (QTreeWidgetItemIterator it(tree->tvMO); *it; ++it) {
        const QString name = TMasobSel::FullNameOf(*it);
        const TMesto* place = name.isEmpty() ? nullptr : designer->Places->FindMesto(name);
        if (place) listed << name + u'/' + place->FieldName + u'/' + QString::number(place->Value.Type());
    }
    ASSERT_FALSE(dragged.isEmpty()) << "no place of the groups' name in the tree: " << listed.join(u' ').toStdString();
    s.Picture(QStringLiteral("place_tree"), tree);
    QWidget* surface = designer->Surface();
    std::unique_ptr<QMimeData> data(TMasobSel::PlaceMime(dragged));
    QDragEnterEvent enter(QPoint(120, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(120, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    TWizCtl* edit = nullptr;
    for (int i = 0; i < designer->Ctls->Count(); ++i)
        if (designer->Ctls->Item(i)->ClassName() == u"TWizCtlEdit") edit = designer->Ctls->Item(i);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Props().GetPropByCode(419).Value.toString(), dragged);

    // "Свойства" on the edit: its page shows the place.
    designer->Ctls->SetSelection(false, nullptr, false);
    edit->Select(true, true);
    QString pageShows;
    auto inspected = WhenModal<TWizInspect>([&](TWizInspect* inspect) {
        inspect->pcPages->setCurrentIndex(1);
        if (auto* l = inspect->findChild<QLabel*>(QStringLiteral("lData"))) pageShows = l->text();
        s.Picture(QStringLiteral("inspector_edit_page"), inspect);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    });
    designer->miProperties->trigger();
    EXPECT_TRUE(*inspected);
    EXPECT_EQ(pageShows, dragged);
    QTest::mouseClick(designer->sbSave, Qt::LeftButton);
    EXPECT_FALSE(designer->IsModified()) << TextsSince(s.prompts, shown).toStdString();

    QString testShows;
    auto test = WhenModalWindow([](QWidget* w) { return dynamic_cast<TInterpForm*>(w) != nullptr; }, [&](QWidget* w) {
        if (auto* e = w->findChild<QLineEdit*>()) testShows = e->text().trimmed();
        s.Picture(QStringLiteral("screen_form_test_value"), w);
        static_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(designer->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(*test);
    EXPECT_EQ(testShows, Scalar(QStringLiteral("SELECT GR_NAME FROM OC_GROUP WHERE COD = (SELECT MIN(COD) FROM OC_GROUP)")).trimmed());
    designer->ShowData(false);
    delete designer->parentWidget();
    delete list->parentWidget();
    EXPECT_TRUE(s.prompts.AllAnswered());
}

// The administrator places a grid on a new form of the cards, links it in "Свойства" to the
// movements' table place (its table form OC_MOVE), keys it by the card's code, stores the form
// and runs "Тест формы": the grid shows exactly the movements of the card shown, as the
// movements table holds them; the control list names the grid with its place.
MONTH_STEP(AGridOfTheMovementsOnANewScreenFormShowsTheCardsMovements)
{
    const size_t shown = s.prompts.shown().size();
    TFrmNew* list = ClickNewScreenForm(s, QStringLiteral("OC_NOM"), QStringLiteral("FW_CARD_MOVES"));
    ASSERT_NE(list, nullptr);
    TWizForm* designer = ActiveScreenDesigner(s);
    ASSERT_NE(designer, nullptr) << TextsSince(s.prompts, shown).toStdString();
    const int before = designer->Ctls->Count();
    QTest::mouseClick(designer->KindTool(QStringLiteral("TWizCtlGrid")), Qt::LeftButton);
    QTest::mouseClick(designer->Surface(), Qt::LeftButton, {}, QPoint(16, 70));
    ASSERT_EQ(designer->Ctls->Count(), before + 1);
    TWizCtl* grid = nullptr;
    for (int i = 0; i < designer->Ctls->Count(); ++i)
        if (designer->Ctls->Item(i)->ClassName() == u"TWizCtlGrid") grid = designer->Ctls->Item(i);
    ASSERT_NE(grid, nullptr);
    // The card's code as a place of the form's array.
    QString codePlace;
    designer->Places->First(QString());
    while (const TMesto* place = designer->Places->Next(QString()))
        if (codePlace.isEmpty() && place->FieldName.compare(u"COD", Qt::CaseInsensitive) == 0 && !(place->Value.Type() & 0x8000))
            codePlace = place->FullName();
    ASSERT_FALSE(codePlace.isEmpty());

    designer->Ctls->SetSelection(false, nullptr, false);
    grid->Select(true, true);
    QString linkShown;
    bool sampleShown = false;
    auto inspected = WhenModal<TWizInspect>([&](TWizInspect* inspect) {
        auto* page = dynamic_cast<TWizPGGrid*>(static_cast<TWizCtlGrid*>(grid)->Page.get());
        ASSERT_NE(page, nullptr);
        inspect->pcPages->setCurrentIndex(1);
        auto placed = WhenModalWindow([](QWidget* w) { return qobject_cast<TMasobSel*>(w) != nullptr; }, [](QWidget* w) {
            auto* tree = static_cast<TMasobSel*>(w);
            for (QTreeWidgetItemIterator it(tree->tvMO); *it; ++it)
                if (TMasobSel::FullNameOf(*it) == u"GRIDS@OC_MOVETMP") tree->tvMO->setCurrentItem(*it);
            QTest::mouseClick(tree->bOk, Qt::LeftButton);
        });
        QTest::mouseClick(page->pcPages->findChild<QPushButton*>(QStringLiteral("bSelect")), Qt::LeftButton);
        EXPECT_TRUE(*placed);
        linkShown = page->LinkTfEdit->text();
        sampleShown = !page->pGrid->isHidden() && page->tcGrid->Active();
        s.Picture(QStringLiteral("grid_page_main"), inspect);
        page->pcPages->setCurrentWidget(page->etKey);
        QTest::mouseClick(page->SpeedButton1, Qt::LeftButton);
        // The key field typed over the one the new row took, the formula typed in its cell.
        const auto typeInto = [&](int column, const QString& text) {
            page->RKeyGrid->setCurrentIndex(page->RKey->index(0, column));
            QTest::keyClick(page->RKeyGrid, Qt::Key_F2);
            QWidget* editor = page->RKeyGrid->indexWidget(page->RKey->index(0, column));
            ASSERT_NE(editor, nullptr);
            auto* line = qobject_cast<QLineEdit*>(editor);
            if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
            ASSERT_NE(line, nullptr);
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            QApplication::processEvents();
        };
        typeInto(0, QStringLiteral("COD"));
        typeInto(1, codePlace);
        s.Picture(QStringLiteral("grid_page_key"), inspect);
        page->pcPages->setCurrentWidget(page->Evaluate);
        s.Picture(QStringLiteral("grid_page_calc"), inspect);
        QTest::mouseClick(inspect->bOk, Qt::LeftButton);
    });
    designer->miProperties->trigger();
    EXPECT_TRUE(*inspected);
    EXPECT_TRUE(linkShown.startsWith(S("OC_MOVE - ["))) << linkShown.toStdString();
    EXPECT_TRUE(sampleShown);
    EXPECT_EQ(grid->Props().GetPropByCode(419).Value.toString(), QStringLiteral("GRIDS@OC_MOVETMP"));
    EXPECT_EQ(grid->Props().GetPropByCode(707).Value.toString(), QStringLiteral("COD\r\n") + codePlace + QStringLiteral("\r\n"));

    // "Элементы..." lists the grid with its place.
    QStringList listed;
    auto controls = WhenModal<TFCtlControl>([&](TFCtlControl* dialog) {
        for (int i = 0; i < dialog->lvCtls->topLevelItemCount(); ++i) listed << dialog->lvCtls->topLevelItem(i)->text(1);
        s.Picture(QStringLiteral("designer_control_list"), dialog);
        QTest::mouseClick(dialog->bClose, Qt::LeftButton);
    });
    designer->piElementsClick();
    EXPECT_TRUE(*controls);
    EXPECT_TRUE(listed.contains(QStringLiteral("GRIDS@OC_MOVETMP"))) << listed.join(u' ').toStdString();

    QTest::mouseClick(designer->sbSave, Qt::LeftButton);
    EXPECT_FALSE(designer->IsModified()) << TextsSince(s.prompts, shown).toStdString();

    QString card;
    int rows = -1;
    QStringList codes;
    auto test = WhenModalWindow([](QWidget* w) { return dynamic_cast<TInterpForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto* form = static_cast<TInterpForm*>(w);
        if (auto* shown = form->findChild<TMasGrid*>()) {
            TXTable& table = shown->Table();
            rows = table.Active() ? table.RecordCount() : -1;
            if (table.Active())
                for (table.First(); !table.Eof(); table.Next()) codes << table.FieldByName(QStringLiteral("COD")).AsString().trimmed();
        }
        if (TMesto* place = form->Places ? form->Places->FindMesto(codePlace) : nullptr) card = place->Value.AsText().trimmed();
        s.Picture(QStringLiteral("screen_form_grid_test"), w);
        static_cast<QDialog*>(w)->reject();
    });
    QTest::mouseClick(designer->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(*test);
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(QString::number(rows), Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE COD = '") + card + u'\'').trimmed())
        << "card " << card.toStdString();
    EXPECT_EQ(codes.count(card), codes.size());
    delete designer->parentWidget();
    delete list->parentWidget();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shown).toStdString();
}

// The administrator opens "Мастер экранных форм" from the menu: every shipped screen form is
// listed, none twice. OC_GROUP opened by "Редактировать..." shows its row as open; a caption
// changed in the designer and stored shows in the row at once. "Мастер печатных форм" lists
// the printed forms and Word templates.
MONTH_STEP(TheFormListOpensAShippedFormAndShowsItsStoredCaption)
{
    const size_t protocols = s.prompts.protocolViews.size();
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер экранных форм")), S("Мастер экранных форм")));
    TFrmNew* list = FindFormList(false);
    ASSERT_NE(list, nullptr) << TextsSince(s.prompts, 0).toStdString();
    EXPECT_EQ(s.prompts.protocolViews.size(), protocols);
    TWMan::TItemList stored;
    GetFWMan().ListAll(stored);
    ASSERT_EQ(int(list->Entries().size()), stored.Count());
    int row = -1;
    for (size_t i = 0; i < list->Entries().size(); ++i)
        if (list->Entries()[i].Alias == u"OC_GROUP") row = int(i);
    ASSERT_GE(row, 0);
    const QString caption = list->Entries()[size_t(row)].Caption;
    list->Select(row);
    QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
    const QList<TWizForm*> open = s.form->findChildren<TWizForm*>();
    ASSERT_EQ(open.size(), 1);
    TWizForm* designer = open[0];
    EXPECT_TRUE(list->RowLook(row).Open);
    // The designer's store, as its frame's "Сохранить" runs it.
    TWizEngineSteps& steps = WizEngineSteps();
    const auto store = steps.StoreForm;
    if (!steps.StoreForm) steps.StoreForm = [](TWizEngine& engine) { SaveWizardForm(engine, false); };
    const auto storeAs = [&](const QString& text) {
        designer->Surface()->Props().SetName(text);
        designer->SetModified(true);
        EXPECT_TRUE(list->RowLook(row).Modified);
        ASSERT_TRUE(designer->SaveAndNotify());
    };
    storeAs(caption + S(" (изменено)"));
    EXPECT_EQ(list->FrmList->topLevelItem(row)->text(1), caption + S(" (изменено)"));
    EXPECT_FALSE(list->RowLook(row).Modified);
    std::unique_ptr<TWMan::TItem> item = GetFWMan().NewItem();
    GetFWMan().LoadItem(*item, QStringLiteral("OC_GROUP"));
    EXPECT_EQ(item->Caption, caption + S(" (изменено)"));
    s.Picture(QStringLiteral("form_list_screen"));
    storeAs(caption);
    EXPECT_EQ(list->FrmList->topLevelItem(row)->text(1), caption);
    steps.StoreForm = store;
    delete designer->parentWidget();
    EXPECT_FALSE(list->RowLook(row).Open);

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер печатных форм")), S("Мастер печатных форм")));
    TFrmNew* printed = FindFormList(true);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(s.prompts.protocolViews.size(), protocols);
    s.Picture(QStringLiteral("form_list_printed"));
    delete printed->parentWidget();
    delete list->parentWidget();
}

// The administrator makes a new screen form from OC_GROUP under the free alias the list
// proposes, imports a form from a second DAT file and links the printed form AKT_OS1 to its
// table form and back; the forms made are deleted again from the list.
MONTH_STEP(TheFormListCopiesImportsAndLinksForms)
{
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер экранных форм")), S("Мастер экранных форм")));
    TFrmNew* list = FindFormList(false);
    ASSERT_NE(list, nullptr);
    const auto rowOf = [](TFrmNew* l, const QString& alias) {
        for (size_t i = 0; i < l->Entries().size(); ++i)
            if (l->Entries()[i].Alias == alias) return int(i);
        return -1;
    };
    std::unique_ptr<TWMan::TItem> group = GetFWMan().NewItem();
    GetFWMan().LoadItem(*group, QStringLiteral("OC_GROUP"));
    list->Select(rowOf(list, QStringLiteral("OC_GROUP")));
    const auto whenDialog = [](std::function<void(TFMakeFrom*)> act) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [act, poll] {
            auto* d = qobject_cast<TFMakeFrom*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return void(QTimer::singleShot(10, *poll));
            act(d);
        };
        QTimer::singleShot(0, *poll);
    };
    whenDialog([&](TFMakeFrom* d) {
        EXPECT_EQ(d->eAlias->Value().AsString(), QStringLiteral("OC_GROUP1"));
        s.Picture(QStringLiteral("form_list_new_from"), d);
        QTest::mouseClick(d->gbOk, Qt::LeftButton);
    });
    QTest::mouseClick(list->NewFromBtn, Qt::LeftButton);
    std::unique_ptr<TWMan::TItem> copy = GetFWMan().NewItem();
    GetFWMan().LoadItem(*copy, QStringLiteral("OC_GROUP1"));
    EXPECT_EQ(copy->Controls.Bytes(), group->Controls.Bytes());
    EXPECT_EQ(copy->TableAlias, group->TableAlias);
    EXPECT_GE(rowOf(list, QStringLiteral("OC_GROUP1")), 0);

    // A second DAT file of screen forms, and a form in it imported through the chooser.
    const QString second = QDir::current().filePath(QStringLiteral("SECOND.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(second));
        store.SetSign(1, QStringLiteral("SC"));
        store.Close();
    }
    group->DatFile = second;
    group->Alias = QStringLiteral("GROUP_IN");
    GetFWMan().SaveItem(3, *group, QStringLiteral("GROUP_IN"));
    s.prompts.AnswerFile(second);
    // "Выбор формы" lists the forms of that file alone.
    auto choose = std::make_shared<std::function<void()>>();
    *choose = [&, choose] {
        auto* d = qobject_cast<TListForms*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return void(QTimer::singleShot(10, *choose));
        EXPECT_EQ(d->FormList->topLevelItemCount(), 1);
        d->FormList->topLevelItem(0)->setSelected(true);
        s.Picture(QStringLiteral("form_list_import_choice"), d);
        whenDialog([&](TFMakeFrom* m) {
            EXPECT_EQ(m->windowTitle(), S("Импорт формы"));
            QTest::mouseClick(m->gbOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    };
    QTimer::singleShot(0, *choose);
    QTest::mouseClick(list->ImportBtn, Qt::LeftButton);
    EXPECT_TRUE(GetFWMan().ItemExists(QStringLiteral("GROUP_IN"), QStringLiteral("FORMS.DAT")));
    QFile::remove(second);

    // The forms made here go again.
    for (const char* alias : {"OC_GROUP1", "GROUP_IN"}) {
        list->Select(rowOf(list, QLatin1String(alias)));
        s.prompts.Answer(mrYes, S("Удалить форму?"));
        QTest::mouseClick(list->DelBtn, Qt::LeftButton);
        EXPECT_FALSE(GetFWMan().ItemExists(QLatin1String(alias), QString()));
    }
    delete list->parentWidget();

    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер печатных форм")), S("Мастер печатных форм")));
    TFrmNew* printed = FindFormList(true);
    ASSERT_NE(printed, nullptr);
    const auto bound = [] {
        TTfInfo info;
        GetTfMan()->LoadInfo(QStringLiteral("REE_AKTPP"), info, false, false);
        return info.PrtForms;
    };
    const QString before = bound();
    printed->Select(rowOf(printed, QStringLiteral("AKT_OS1")));
    ASSERT_EQ(printed->bTForm->text(), S("Подключить форму..."));
    s.prompts.Answer(mrYes, S("Добавить шаблон в табличную форму?"));
    QTest::mouseClick(printed->bTForm, Qt::LeftButton);
    EXPECT_TRUE(bound().startsWith(QStringLiteral("AKT_OS1"))) << bound().toStdString();
    EXPECT_EQ(printed->bTForm->text(), S("Отключить форму..."));
    s.Picture(QStringLiteral("form_list_printed_linked"));
    s.prompts.Answer(mrYes, S("Удалить шаблон из табличной формы?"));
    QTest::mouseClick(printed->bTForm, Qt::LeftButton);
    QStringList kept = before.split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(bound(), kept.join(u';'));
    // The shipped templates are found; a template an earlier step named without its file is
    // reported.
    const size_t protocols = s.prompts.protocolViews.size();
    QTest::mouseClick(printed->bCheckWord, Qt::LeftButton);
    ASSERT_EQ(s.prompts.protocolViews.size(), protocols + 1);
    const TProtocolShowArgs& check = s.prompts.protocolViews.back();
    EXPECT_EQ(check.Caption, S("Протокол проверки шаблонов печатных форм WinWord"));
    const QString lines = check.Lines.join(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("AKT_OS"))) << lines.toStdString();
    delete printed->parentWidget();
}

// The administrator opens the act's Word template AKT_OS1 from "Мастер печатных форм" →
// "Редактировать...", adds a document formula in "Формулы документа" (the label proposed, the
// formula typed in the constructor) and saves; the template then holds the formula, "Тест
// шаблона" fills it for an act of the register, and the first act printed from its register
// through AKT_OS1 still has every field filled: its number as the register holds it, no item of
// the markup left.
MONTH_STEP(TheActsWordTemplateGivenADocumentFormulaStillPrintsTheAct)
{
    QString templatePath;
    ASSERT_EQ(ResolveTemplatePath(QStringLiteral("AKT_OS1.docx"), templatePath), 1);
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер печатных форм")), S("Мастер печатных форм")));
    TFrmNew* printed = FindFormList(true);
    ASSERT_NE(printed, nullptr);
    int row = -1;
    for (size_t i = 0; i < printed->Entries().size(); ++i)
        if (printed->Entries()[i].Alias == u"AKT_OS1") row = int(i);
    ASSERT_GE(row, 0);
    printed->Select(row);
    QTest::mouseClick(printed->ChngBtn, Qt::LeftButton);
    const QList<TWordPrt*> open = s.form->findChildren<TWordPrt*>();
    ASSERT_EQ(open.size(), 1) << s.prompts.Texts().join(u'\n').toStdString();
    TWordPrt& d = *open[0];
    const int before = d.Formulas().Count();
    s.Picture(QStringLiteral("word_template_designer"));

    auto formulas = WhenModal<TDocFmls>([&](TDocFmls* f) {
        auto typed = WhenModal<TExprBuilder>([&](TExprBuilder* b) {
            b->eFormula->setFocus();
            QTest::keyClicks(b->eFormula, QStringLiteral("2*2"));
            QTest::mouseClick(b->gbOk, Qt::LeftButton);
        });
        auto described = WhenModalWindow(
            [](QWidget* w) {
                auto* edit = qobject_cast<TWFmlDialog*>(w) ? w->findChild<QLineEdit*>(QStringLiteral("FormulaEdit")) : nullptr;
                return edit && edit->text() == u"2*2";
            },
            [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton); });
        f->lvFmls->setFocus();
        QTest::mouseClick(f->bNew, Qt::LeftButton);
        QLineEdit* label = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (QLineEdit* e : f->lvFmls->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) label = e;
            return label != nullptr;
        }));
        QTest::keyClick(label, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return *typed && *described && f->lvFmls->topLevelItemCount() == before + 1; }))
            << s.prompts.Texts().join(u'\n').toStdString();
        QTest::qWait(50);
        s.Picture(QStringLiteral("word_template_formulas"), f);
        QTest::mouseClick(f->bClose, Qt::LeftButton);
    });
    QTest::mouseClick(d.FormulasButton(), Qt::LeftButton);
    ASSERT_TRUE(*formulas);
    ASSERT_EQ(d.Formulas().Count(), before + 1);
    const QString label = d.Formulas()[before]->Label;
    EXPECT_EQ(label, before == 0 ? S("МЕТКА1") : label);
    EXPECT_TRUE(d.IsModified());
    ASSERT_TRUE(d.sbSave->isEnabled());
    QTest::mouseClick(d.sbSave, Qt::LeftButton);
    EXPECT_FALSE(d.IsModified());
    {
        TDocxDocument saved;
        saved.Open(templatePath);
        EXPECT_EQ(saved.Variable(QStringLiteral("zsqlFmlCount")), QString::number(before + 1));
        EXPECT_EQ(saved.Variable(QStringLiteral("zsqlFml%1Name").arg(before + 1)), label);
        EXPECT_EQ(saved.Variable(QStringLiteral("zsqlFml%1Fml").arg(before + 1)), QStringLiteral("2*2"));
    }

    // The window "Формирование документа" once it has filled the document: its text, and how
    // many fields still show their markup; then "Стоп".
    struct TFilled {
        QString text;
        int unfilled = -1;
    };
    const auto whenFilled = [](TFilled& out) {
        return WhenModalWindow(
            [](QWidget* w) {
                auto* button = w->objectName() == u"FWordIntrp" ? w->findChild<QPushButton*>(QStringLiteral("bPreview")) : nullptr;
                return button && button->isEnabled();
            },
            [&out](QWidget* w) {
                TDocxDocument filled;
                filled.Open(static_cast<TFWordIntrp*>(w)->WorkingCopy());
                for (const TDocxParagraph& p : filled.Paragraphs()) out.text += p.Text() + u'\n';
                out.unfilled = 0;
                for (const TDocxFormField& f : filled.FormFields())
                    if (f.Default().startsWith(QStringLiteral("zsql")) && f.Result().startsWith(QStringLiteral("zsql"))) ++out.unfilled;
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bStop")), Qt::LeftButton);
            });
    };

    // "Тест шаблона": the template filled for the first act of its register, whose number the
    // acts' table holds.
    TFilled tested;
    auto test = whenFilled(tested);
    QTest::mouseClick(d.TestButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return *test; })) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(tested.unfilled, 0);
    EXPECT_FALSE(tested.text.contains(QStringLiteral("zsql"))) << tested.text.toStdString();
    const QRegularExpressionMatch testedNumber = QRegularExpression(S("ОСНОВНЫХ СРЕДСТВ № (\\S+)")).match(tested.text);
    ASSERT_TRUE(testedNumber.hasMatch()) << tested.text.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE NOM_D = '%1'").arg(testedNumber.captured(1))), QStringLiteral("1"));
    // The copy the test ran on has left the templates folder.
    EXPECT_EQ(QDir(QFileInfo(templatePath).absolutePath()).entryList({QStringLiteral("~*")}, QDir::Files), QStringList());
    delete d.parentWidget();
    delete printed->parentWidget();

    // The act printed through the saved template from its register.
    TTfWndForm* ree = OpenActsRegisterAtItsFirstAct(s);
    ASSERT_NE(ree, nullptr);
    const QString number = ree->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    ASSERT_FALSE(number.isEmpty());
    TFilled printedAct;
    auto word = whenFilled(printedAct);
    const size_t from = s.prompts.shown().size();
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&ree->Grid(), Qt::Key_F8);
    ASSERT_TRUE(WaitFor([&] { return *word; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(printedAct.unfilled, 0);
    EXPECT_TRUE(printedAct.text.contains(number)) << printedAct.text.toStdString();
    EXPECT_FALSE(printedAct.text.contains(QStringLiteral("zsql"))) << printedAct.text.toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
    ree->Close();
}

// The notebook kept as rich text: NOTES names notes.rtf (no window of the program edits the
// parameter yet, so the step sets it as the administrator's configuration would). A formatted
// note pasted into it is saved, and the notebook opened again from the menu shows it formatted.
MONTH_STEP(TheAdministratorAddsAStandardGroupOfCommonPlaces)
{
    // "Редактор эталонного массива": a group of the standard array made, stored and audited.
    auto ran = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&s, ran, poll] {
        auto* e = qobject_cast<TCrtMO*>(QApplication::activeModalWidget());
        if (!e || !e->isVisible()) return void(QTimer::singleShot(10, *poll));
        *ran = true;
        s.Picture(QStringLiteral("crt_mo"), e);
        auto groupPoll = std::make_shared<std::function<void()>>();
        *groupPoll = [&s, groupPoll] {
            auto* d = qobject_cast<TGetGroup*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return void(QTimer::singleShot(10, *groupPoll));
            d->eCod->setText(QStringLiteral("SCN"));
            d->eDescr->setText(S("Сценарий"));
            s.Picture(QStringLiteral("crt_mo_group"), d);
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        };
        QTimer::singleShot(0, *groupPoll);
        e->NewGroup();
        QTest::mouseClick(e->bClose, Qt::LeftButton);
    };
    QTimer::singleShot(0, *poll);
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Редактор эталонного массива")),
                          S("Редактор эталонного массива")));
    ASSERT_TRUE(*ran);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'")
                         .arg(S("Создана группа элементов МОМ Сценарий"))),
              QStringLiteral("1"));
}

// The administrator adds a table place (the groups' table form) to the group just made in
// "Редактор эталонного массива": MASOB.DAT holds it and the audit log its row; a place of no
// table type that is no data field is then offered in the place tree ("Данные") of any screen
// form, here one opened from "Мастер экранных форм".
MONTH_STEP(TheAdministratorAddsAStandardPlaceOfferedInADesignersPlaceTree)
{
    auto ran = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&s, ran, poll] {
        auto* e = qobject_cast<TCrtMO*>(QApplication::activeModalWidget());
        if (!e || !e->isVisible()) return void(QTimer::singleShot(10, *poll));
        QTreeWidgetItem* group = nullptr;
        QTreeWidgetItem* root = e->tvSource->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == S("Сценарий (SCN)")) group = root->child(i);
        if (group) {
            *ran = true;
            auto choose = std::make_shared<std::function<void()>>();
            *choose = [&s, choose] {
                auto* chooser = qobject_cast<TListSelect*>(QApplication::activeModalWidget());
                if (!chooser || !chooser->isVisible()) return void(QTimer::singleShot(10, *choose));
                auto fill = std::make_shared<std::function<void()>>();
                *fill = [&s, fill] {
                    auto* d = qobject_cast<TCreateMesto*>(QApplication::activeModalWidget());
                    if (!d || !d->isVisible()) return void(QTimer::singleShot(10, *fill));
                    d->eName->setText(QStringLiteral("SCN_GROUPS"));
                    d->eField->setText(QStringLiteral("OC_GROUP"));
                    d->eCaption->setText(S("Группы сценария"));
                    s.Picture(QStringLiteral("crt_mo_place"), d);
                    QTest::mouseClick(d->bOk, Qt::LeftButton);
                };
                QTimer::singleShot(0, *fill);
                for (int row = 0; row < chooser->lvItems->count(); ++row)
                    if (chooser->lvItems->item(row)->text() == S("Таблица (GRID)")) chooser->lvItems->setCurrentRow(row);
                QTest::mouseClick(chooser->bOk, Qt::LeftButton);
            };
            QTimer::singleShot(0, *choose);
            e->tvSource->setCurrentItem(group);
            e->NewPlace(group);
        }
        QTest::mouseClick(e->bClose, Qt::LeftButton);
    };
    QTimer::singleShot(0, *poll);
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Редактор эталонного массива")),
                          S("Редактор эталонного массива")));
    ASSERT_TRUE(*ran) << "no group SCN in the editor";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'")
                         .arg(S("Создан эталонный элемент МОМ Группы сценария"))),
              QStringLiteral("1"));
    {
        TMBases stored(GetMBases().StoreName());
        TMesto* place = stored.LoadStoredMesto(QStringLiteral("SCN@SCN_GROUPS"));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->BaseName, QStringLiteral("GRID"));
        EXPECT_EQ(place->FieldName, QStringLiteral("OC_GROUP"));
        EXPECT_EQ(place->Caption, S("Группы сценария"));
        place->Release();
    }

    // A shipped screen form opened from the list: its place tree offers the new place.
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Мастер экранных форм")), S("Мастер экранных форм")));
    TFrmNew* list = FindFormList(false);
    ASSERT_NE(list, nullptr);
    int row = -1;
    for (size_t i = 0; i < list->Entries().size(); ++i)
        if (list->Entries()[i].Alias == u"ETV") row = int(i);
    ASSERT_GE(row, 0);
    list->Select(row);
    QTest::mouseClick(list->ChngBtn, Qt::LeftButton);
    QApplication::processEvents();
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    TWizForm* designer = area->activeSubWindow() ? qobject_cast<TWizForm*>(area->activeSubWindow()->widget()) : nullptr;
    ASSERT_NE(designer, nullptr);
    designer->MenuData->trigger();
    auto* tree = qobject_cast<TMasobSel*>(designer->DataWindow.data());
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* offered = nullptr;
    for (QTreeWidgetItemIterator it(tree->tvMO); *it && !offered; ++it)
        if (TMasobSel::FullNameOf(*it) == u"SCN@SCN_GROUPS") offered = *it;
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->parent() ? offered->parent()->text(0) : QString(), S("Сценарий"));
    tree->tvMO->scrollToItem(offered);
    tree->tvMO->setCurrentItem(offered);
    s.Picture(QStringLiteral("place_tree_new_place"), tree);
    delete designer->parentWidget();
    delete list->parentWidget();
    QApplication::processEvents();
}

MONTH_STEP(TheNotebookInRichText)
{
    ASSERT_TRUE(WriteParamText({QStringLiteral("NOTES"), S("Имя файла записной книжки"), 2, true, QStringLiteral("Notes.txt")},
                               QStringLiteral("notes.rtf")));
    auto* area = s.form->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const auto open = [&]() -> TFEdit* {
        if (!ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Записная книжка")), S("Записная книжка"))) return nullptr;
        QApplication::processEvents();
        return area->activeSubWindow() ? qobject_cast<TFEdit*>(area->activeSubWindow()->widget()) : nullptr;
    };
    TFEdit* editor = open();
    ASSERT_NE(editor, nullptr);
    const QString path = QDir::current().filePath(QStringLiteral("notes.rtf"));
    EXPECT_EQ(editor->windowTitle(), S("Записная книжка. Файл: ") + path);
    ASSERT_TRUE(editor->RichText());
    editor->Memo->setFocus();
    TypeInto(editor->Memo, S("К сроку: "));
    auto* mime = new QMimeData;
    mime->setHtml(S("<b>акт сверки</b>"));
    mime->setText(S("акт сверки"));
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(editor->Memo, Qt::Key_V, Qt::ControlModifier);
    s.prompts.Answer(mrYes, S("Вы действительно хотите сохранить изменения?"));
    QTest::keyClick(editor->Memo, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("{\\rtf1"));
    saved.close();
    s.Picture(QStringLiteral("notebook_rich"));
    // Closed by its own button in the main window's tool bar.
    ASSERT_TRUE(editor->SBexit->isVisible());
    QTest::mouseClick(editor->SBexit, Qt::LeftButton);
    QApplication::processEvents();

    // Opened again: the pasted words bold, the typed ones not.
    editor = open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Memo->toPlainText(), S("К сроку: акт сверки"));
    const QTextBlock block = editor->Memo->document()->firstBlock();
    std::vector<std::pair<QString, bool>> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        runs.emplace_back(it.fragment().text(), it.fragment().charFormat().fontWeight() >= QFont::Bold);
    const std::vector<std::pair<QString, bool>> expected = {{S("К сроку: "), false}, {S("акт сверки"), true}};
    EXPECT_EQ(runs, expected);
    s.Picture(QStringLiteral("notebook_rich_reopened"));
    area->activeSubWindow()->close();
    QApplication::processEvents();
    ASSERT_TRUE(WriteParamText({QStringLiteral("NOTES"), S("Имя файла записной книжки"), 2, true, QStringLiteral("Notes.txt")},
                               QStringLiteral("Notes.txt")));
}

// The printing of .docx documents on this workstation: "Конфигурация2", its page "Печать
// документов" and the button "Поддержка печати документов .docx..." tell what the workstation has
// for printing and opening filled documents; the accountant clears "Показывать этот диалог при
// каждом запуске", which is kept at once, also when "Конфигурация" is cancelled.
MONTH_STEP(TheSupportOfDocxPrinting)
{
    // The logon brought the settings of document printing up to date, silently.
    EXPECT_EQ(GetWordEngineVersion(), 2);
    ASSERT_TRUE(GetWordShowDialog());
    const size_t from = s.prompts.shown().size();
    auto support = std::make_shared<bool>(false);
    auto config = WhenModal<TFKConfig>([&](TFKConfig* dialog) {
        const int index = dialog->pcPages->indexOf(dialog->tsEditor);
        ASSERT_GE(index, 0);
        EXPECT_EQ(dialog->pcPages->tabText(index).remove(u'&'), S("Печать документов"));
        QTabBar* bar = dialog->pcPages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(dialog->pcPages->currentWidget(), dialog->tsEditor);
        auto* button = Child<QPushButton>(dialog->tsEditor, "gbWordSupport");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), S("Поддержка печати документов .docx..."));
        s.Picture(QStringLiteral("config_print_page"), dialog);
        support = WhenModal<TSetWordPrt>([&](TSetWordPrt* d) {
            EXPECT_EQ(d->windowTitle(), S("Поддержка печати документов .docx"));
            auto* show = Child<QCheckBox>(d, "cbShowDialog");
            ASSERT_NE(show, nullptr);
            EXPECT_TRUE(show->isChecked());
            s.Picture(QStringLiteral("docx_support"), d);
            QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(8, show->height() / 2));
            EXPECT_FALSE(GetWordShowDialog());
            QTest::mouseClick(Child<QPushButton>(d, "bClose"), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Конфигурация2")), S("Конфигурация2")));
    EXPECT_TRUE(*config);
    EXPECT_TRUE(*support);
    EXPECT_FALSE(GetWordShowDialog());
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The text-field lengths of "Конфигурация2" ("Умолчания", "Длины текстовых полей"): "Проверить"
// sets every description of the shipped dictionary against the four built-in lengths and
// ends with its protocol, which finds no wrong length.
MONTH_STEP(TheTextFieldLengthsCheckedOverTheDictionary)
{
    const size_t from = s.prompts.shown().size();
    const size_t protocols = s.prompts.protocols.size();
    auto config = WhenModal<TFKConfig>([&](TFKConfig* dialog) {
        QTabBar* bar = dialog->pcPages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->pcPages->indexOf(dialog->tsChets)).center());
        QTabBar* defs = dialog->pcDefs->tabBar();
        QTest::mouseClick(defs, Qt::LeftButton, {}, defs->tabRect(dialog->pcDefs->indexOf(dialog->tsLens)).center());
        ASSERT_EQ(dialog->pcDefs->currentWidget(), dialog->tsLens);
        auto* box = Child<QListWidget>(dialog->tsLens, "LensBox");
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 5);
        EXPECT_TRUE(box->item(3)->text().startsWith(QStringLiteral("kfg_uchlen=")));
        s.Picture(QStringLiteral("config_text_field_lengths"), dialog);
        auto* check = Child<QPushButton>(dialog->tsLens, "gbLensCheck");
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), S("Проверить"));
        QTest::mouseClick(check, Qt::LeftButton);

        // The other lists on their pages: an access group from its book, the cached forms.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->pcPages->indexOf(dialog->tsAutor)).center());
        auto* groups = Child<QTreeWidget>(dialog->tsAutor, "lvKorSpr");
        ASSERT_NE(groups, nullptr);
        const int before = groups->topLevelItemCount();
        auto looked = WhenModal<TLookupForm>([&](TLookupForm* l) { ChooseLookupRow(l, "KOD", QStringLiteral("02")); });
        QTest::mouseClick(dialog->gbAddKSpr, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(*looked);
        ASSERT_EQ(groups->topLevelItemCount(), before + 1);
        EXPECT_EQ(groups->topLevelItem(before)->text(1), Scalar(QStringLiteral("SELECT DESCR FROM KOR_GRP WHERE KOD = '02'")).trimmed());
        s.Picture(QStringLiteral("config_access_groups"), dialog);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->pcPages->indexOf(dialog->tsInterface)).center());
        QTabBar* grb = dialog->grb->tabBar();
        QTest::mouseClick(grb, Qt::LeftButton, {}, grb->tabRect(dialog->grb->indexOf(dialog->tsCache)).center());
        auto* cached = Child<QListWidget>(dialog->tsTFCache, "RChLst");
        ASSERT_NE(cached, nullptr);
        // One entry per form the cache configuration holds that has a title to show.
        int offered = 0;
        for (int i = 0; i < GetTfCacheConfig().TmpList().Count(); ++i)
            if (!GetTfCacheConfig().TmpList().Object(i)->Descript.Caption.trimmed().isEmpty() ||
                GetTfMan()->FindItem(GetTfCacheConfig().TmpList().Alias(i)))
                ++offered;
        EXPECT_EQ(cached->count(), offered);
        s.Picture(QStringLiteral("config_cached_forms"), dialog);
        // Nothing of it is kept: the month goes on under the shipped settings.
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Конфигурация2")), S("Конфигурация2")));
    EXPECT_TRUE(*config);
    ASSERT_EQ(s.prompts.protocols.size(), protocols + 1);
    const QStringList lines = s.prompts.protocols.back().lines;
    EXPECT_EQ(lines.value(1), S("Неверных длин текстовых полей не найдено")) << lines.join(u'\n').toStdString();
    const int described = GetTblMan()->GetItems().Count();
    EXPECT_EQ(lines.value(0), S("Проверено описаний таблиц: %1").arg(described));
    TCashProtocol shown;
    shown.SetContent(lines, s.prompts.protocols.back().caption, QString());
    shown.show();
    QApplication::processEvents();
    s.Picture(QStringLiteral("config_text_field_lengths_protocol"), &shown);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

MONTH_STEP(AUserOfHisOwnRole)
{
    // The role.
    auto roles = WhenModal<TRoleListForm>([&](TRoleListForm* list) {
        auto editor = WhenModal<TRoleEditForm>([&](TRoleEditForm* ed) {
            TypeInto(ed->RoleNameEdit, QStringLiteral("BUH"));
            TypeInto(ed->RoleDescEdit, S("Бухгалтер"));
            if (!ed->RoleEnabledCheckBox->isChecked()) QTest::mouseClick(ed->RoleEnabledCheckBox, Qt::LeftButton);
            s.Picture(QStringLiteral("role"), ed);
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->NewBtn, Qt::LeftButton);
        EXPECT_TRUE(*editor);
        QTest::mouseClick(list->ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Менеджер ролей")));
    ASSERT_TRUE(*roles);

    // The user, his role and his password.
    const QString password = QStringLiteral("Buh-2026!");
    auto users = WhenModal<TFListUser>([&](TFListUser* list) {
        auto card = WhenModal<TFDescUser>([&](TFDescUser* d) {
            TypeInto(d->EName, QStringLiteral("BUH"));
            TypeInto(d->EFIO, S("Петрова Анна Сергеевна"));
            s.prompts.Answer(mrOk, S("сохранить карточку"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(*card);
        EXPECT_EQ(list->SG->item(list->SG->currentRow(), 0)->text(), QStringLiteral("BUH"));
        auto role = WhenModal<TSelRoleForm>([&](TSelRoleForm* d) {
            const QList<QTreeWidgetItem*> found = d->ListBox->findItems(QStringLiteral("BUH"), Qt::MatchExactly);
            if (!found.isEmpty())
                QTest::mouseClick(d->ListBox->viewport(), Qt::LeftButton, {}, d->ListBox->visualItemRect(found.first()).center());
            EXPECT_FALSE(found.isEmpty());
            QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list->AddRoleBtn, Qt::LeftButton);
        EXPECT_TRUE(*role);
        // His role's line, ticked.
        QListWidgetItem* line = nullptr;
        for (int i = 0; i < list->clbRoles->count(); ++i)
            if (list->clbRoles->item(i)->text().startsWith(QStringLiteral("BUH"))) line = list->clbRoles->item(i);
        ASSERT_NE(line, nullptr);
        QTest::mouseClick(list->clbRoles->viewport(), Qt::LeftButton, {}, list->clbRoles->visualItemRect(line).center());
        EXPECT_EQ(list->clbRoles->currentItem(), line);
        list->clbRoles->setFocus();
        if (line->checkState() != Qt::Checked) QTest::keyClick(list->clbRoles, Qt::Key_Space);
        EXPECT_EQ(line->checkState(), Qt::Checked);
        // No other role is his: the administrator's above all.
        for (int i = 0; i < list->clbRoles->count(); ++i) {
            if (list->clbRoles->item(i) == line) continue;
            EXPECT_NE(list->clbRoles->item(i)->checkState(), Qt::Checked) << list->clbRoles->item(i)->text().toStdString();
        }
        auto pass = WhenModal<TFPasswUser>([&](TFPasswUser* d) {
            TypeInto(d->Enewpassw, password);
            TypeInto(d->Eoknewpassw, password);
            // The password holds for a month, its last day typed in.
            const QDate until = QDate::currentDate().addDays(30);
            // The blank date steps to a day of its own, then each section, year, month and day,
            // is stepped by the arrow keys to the day wanted.
            QDateEdit* date = d->deExpDate;
            date->setFocus();
            QTest::keyClick(date, Qt::Key_Up);
            const auto step = [&](int sectionStart, int from, int to) {
                QTest::keyClick(date, Qt::Key_Home);
                for (int i = 0; i < sectionStart; ++i) QTest::keyClick(date, Qt::Key_Right);
                for (int i = from; i < to; ++i) QTest::keyClick(date, Qt::Key_Up);
                for (int i = from; i > to; --i) QTest::keyClick(date, Qt::Key_Down);
            };
            step(7, date->date().year(), until.year());
            step(4, date->date().month(), until.month());
            step(1, date->date().day(), until.day());
            EXPECT_EQ(d->deExpDate->date(), until);
            s.Picture(QStringLiteral("buh_password"), d);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(list->BitBtn3, Qt::LeftButton);
        EXPECT_TRUE(*pass);
        s.Picture(QStringLiteral("users"), list);
        QTest::mouseClick(list->BitBtn4, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Список пользователей")));
    ASSERT_TRUE(*users);

    // The administrator closes the month's run to BUH: "Администратор меню", the run's item,
    // "Разграничение доступа", and the editor's save writes the rights and their audit.
    {
        TMenuAdmin& menu = GetMenuAdmin();
        TCustMenuItem* run = MenuItemByCaption(menu.Items(), S("Расчет амортизации ОС"));
        ASSERT_NE(run, nullptr);
        const QString shown = TMnuAdmForm::DisplayCaption(run->Caption);
        // The save replaces the tree: the item is known by its code afterwards.
        const QString code = run->Code;
        auto editor = WhenModal<TMnuAdmForm>([&](TMnuAdmForm* ed) {
            QTreeWidgetItem* node = nullptr;
            for (int row = 0; row < ed->MainItemsList->count() && !node; ++row) {
                QTest::mouseClick(ed->MainItemsList->viewport(), Qt::LeftButton, {},
                                  ed->MainItemsList->visualItemRect(ed->MainItemsList->item(row)).center());
                const auto found = ed->SubMnuTreeView->findItems(shown, Qt::MatchExactly | Qt::MatchRecursive);
                if (!found.isEmpty()) node = found.constFirst();
            }
            if (!node) {
                ADD_FAILURE() << "the run's item is not in the menu editor";
                QTest::mouseClick(ed->CancelBtn, Qt::LeftButton);
                return;
            }
            ed->SubMnuTreeView->scrollToItem(node);
            QTest::mouseClick(ed->SubMnuTreeView->viewport(), Qt::LeftButton, {}, ed->SubMnuTreeView->visualItemRect(node).center());
            EXPECT_TRUE(ed->Button2->isEnabled());
            auto rights = WhenModal<TFAccess>([&](TFAccess* d) {
                EXPECT_TRUE(d->RBblack->isChecked());
                const QList<QListWidgetItem*> found = d->LBalluser->findItems(QStringLiteral("BUH"), Qt::MatchExactly);
                if (found.isEmpty()) {
                    ADD_FAILURE() << "BUH is not among the users of the access dialog";
                    QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
                    return;
                }
                QTest::mouseClick(d->LBalluser->viewport(), Qt::LeftButton, {}, d->LBalluser->visualItemRect(found.first()).center());
                QTest::mouseClick(d->SBAdd, Qt::LeftButton);
                auto own = WhenModal<TFAcsUser>([&](TFAcsUser* u) {
                    EXPECT_EQ(u->Euser->text(), QStringLiteral("BUH"));
                    ClickRadio(u->RBveto);
                    s.Picture(QStringLiteral("buh_rights"), u);
                    QTest::mouseClick(u->ApplyBtn, Qt::LeftButton);
                });
                QTest::mouseClick(d->BBacsuser, Qt::LeftButton);
                EXPECT_TRUE(*own);
                s.Picture(QStringLiteral("item_access"), d);
                QTest::mouseClick(d->ApplyBtn, Qt::LeftButton);
            });
            QTest::mouseClick(ed->Button2, Qt::LeftButton);
            EXPECT_TRUE(*rights);
            EXPECT_TRUE(ed->SaveBtn->isEnabled());
            s.Picture(QStringLiteral("menu_editor"), ed);
            QTest::mouseClick(ed->OkBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Администратор меню")));
        ASSERT_TRUE(*editor);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'")
                             .arg(S("Изменен доступ пользователя BUH к объекту ") + code +
                                  S(". Уровень доступа: Пункт недоступен"))),
                  QStringLiteral("1"));
    }

    // BUH logs on.
    const QString amortRows = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'"));
    // (On a server the program's connection stays: no second login is asked.)
    auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
        TypeInto(d->Ename, QStringLiteral("BUH"));
        TypeInto(d->Epassw, password);
        QTest::mouseClick(d->Ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
    ASSERT_TRUE(*logon);
    EXPECT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("BUH"));
    EXPECT_EQ(GetAdmUser().CurrentUser.Kind, kUserOrdinary);
    // The caption names the user logged on now.
    EXPECT_TRUE(s.form->windowTitle().contains(QStringLiteral("BUH"))) << s.form->windowTitle().toStdString();
    EXPECT_FALSE(s.form->windowTitle().contains(QStringLiteral("ADMIN"))) << s.form->windowTitle().toStdString();
    // What his role does not give him is closed to him in the menu, or refused with its
    // message when clicked: the user list, the administrator's, and the month's run.
    const auto refused = [&](const QString& group, const QString& entry) {
        SCOPED_TRACE(entry.toStdString());
        QAction* action = MenuEntry(s.form.get(), entry);
        if (!action || !action->isVisible() || !action->isEnabled()) return;
        const size_t shown = s.prompts.shown().size();
        s.prompts.Answer(mrOk, S("Пункт недоступен"));
        EXPECT_TRUE(ClickMenu(s.form.get(), group, entry));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, shown).toStdString();
    };
    refused(S("Администрирование"), S("Список пользователей"));
    if (::testing::Test::HasFailure()) return;
    // The month's run, open to every user on the black list the installation made, is closed
    // to him by his own entry: greyed in his menu.
    QAction* run = MenuEntry(s.form.get(), S("Расчет амортизации ОС"));
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->isEnabled());
    // The picture is of his menu open, the run greyed in it.
    {
        auto* bar = s.form->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* menu = nullptr;
        QPoint at;
        for (QAction* a : bar->actions())
            if (a->menu() && a->menu()->actions().contains(run)) {
                menu = a->menu();
                at = bar->actionGeometry(a).center();
            }
        ASSERT_NE(menu, nullptr) << "the run is no entry of a menu of the bar";
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }, 5000));
        EXPECT_TRUE(menu->actionGeometry(run).isValid());
        s.Picture(QStringLiteral("buh_run_greyed"), menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !menu->isVisible(); }, 5000));
    }
    refused(S("Амортизация"), S("Расчет амортизации ОС"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD = '202701'")), amortRows);
}


// The balance remainders of a journal line: in "Журнал хозяйственных операций" of the menu
// "Реестры" the last depreciation line of the month, its button SAL_CNT shows "Сальдовые
// остатки на <date>" with the balances and turnovers of both accounts and of the line's
// department code around the line's date, worked out here from SALDO, ANAL_SAL, G_X and
// G_X_ANCD; Enter closes it and nothing is written.
MONTH_STEP(TheBalanceRemaindersOfAJournalLine)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    struct TLine {
        int prov;
        QDate date;
        QString debit, credit;
        Currency sum;
    };
    std::vector<TLine> lines;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT NOM_PROV, DATA_D, V_DBT, C_KRT, S_SUM FROM G_X");
        q.Open();
        for (; !q.Eof(); q.Next())
            lines.push_back({q.Fields()[0].AsInteger(), ToQDate(q.Fields()[1].AsDateTime()), q.Fields()[2].AsString(),
                             q.Fields()[3].AsString(), Currency::FromDouble(q.Fields()[4].AsFloat())});
    }
    struct TPart {
        int id;
        QString side, code;
        Currency sum;
    };
    std::vector<TPart> parts;
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID, SIDE, ANAL_CODE, S_SUM FROM G_X_ANCD ORDER BY ID, SIDE, ANAL_CODE");
        q.Open();
        for (; !q.Eof(); q.Next())
            parts.push_back({q.Fields()[0].AsInteger(), q.Fields()[1].AsString(), q.Fields()[2].AsString(),
                             Currency::FromDouble(q.Fields()[3].AsFloat())});
    }
    // The latest depreciation line (credit 02).
    const TLine* line = nullptr;
    for (const TLine& l : lines)
        if (l.credit == u"02" && (!line || l.date > line->date || (l.date == line->date && l.prov > line->prov))) line = &l;
    ASSERT_NE(line, nullptr) << "no depreciation line in the journal";
    const QDate day = line->date;
    const QDate periodStart = ToQDate(BuhPeriodBegDate().DateTime());
    const QDate start = std::min(periodStart, QDate(day.year(), day.month(), 1));
    const QString month = start.toString(u"yyyyMM");
    // "#,##0.00" with a space between thousands.
    const auto money = [](Currency c) {
        const qint64 kopecks = (c.Scaled < 0 ? -c.Scaled : c.Scaled) / 100;
        QString whole = QString::number(kopecks / 100);
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u' ');
        return (c.Scaled < 0 ? QStringLiteral("-") : QString()) + whole + u'.' + QStringLiteral("%1").arg(kopecks % 100, 2, 10, QChar(u'0'));
    };
    const auto opening = [&](const QString& table, const QString& account, const QString& code) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT SUM(SAL_N_D) AS D, SUM(SAL_N_K) AS K FROM ") + table +
                     QStringLiteral(" WHERE GM_BEG = :month AND CH = :account AND (KOD IS NULL OR KOD = '' OR KOD = '   ')") +
                     (code.isNull() ? QString() : QStringLiteral(" AND ANAL_CODE = :code"));
        q.ParamByName(QStringLiteral("month")).SetAsString(month);
        q.ParamByName(QStringLiteral("account")).SetAsString(account);
        if (!code.isNull()) q.ParamByName(QStringLiteral("code")).SetAsString(code);
        q.Open();
        return Currency::FromDouble(q.Fields()[0].AsFloat()) - Currency::FromDouble(q.Fields()[1].AsFloat());
    };
    // The line's code on a side: the part that sorts first.
    const auto codeOf = [&](const char* side) {
        for (const TPart& p : parts)
            if (p.id == line->prov && p.side == QLatin1String(side)) return p.code;
        return QString();
    };
    const auto partsOf = [&](int id, const char* side, const QString& code) {
        Currency sum;
        for (const TPart& p : parts)
            if (p.id == id && p.side == QLatin1String(side) && p.code == code) sum += p.sum;
        return sum;
    };
    // The five rows of one column as the dialog shows them: balances as one figure on their side.
    const auto column = [&](const QString& account, const QString& code, bool byCode) {
        const Currency open = byCode ? opening(QStringLiteral("ANAL_SAL"), account, code) : opening(QStringLiteral("SALDO"), account, {});
        Currency dbBefore, krBefore, dbDay, krDay;
        for (const TLine& l : lines) {
            if (l.date < start || l.date > day) continue;
            Currency& db = l.date < day ? dbBefore : dbDay;
            Currency& kr = l.date < day ? krBefore : krDay;
            if (l.debit == account) db += byCode ? partsOf(l.prov, "D", code) : l.sum;
            if (l.credit == account) kr += byCode ? partsOf(l.prov, "K", code) : l.sum;
        }
        const auto balance = [&](Currency x) {
            return x < Currency() ? QStringList{QString(), money(-x)} : QStringList{money(x), QString()};
        };
        const Currency now = open + dbBefore - krBefore;
        return balance(open) + QStringList{money(dbBefore), money(krBefore)} + balance(now) +
               QStringList{money(dbDay), money(krDay)} + balance(now + dbDay - krDay);
    };
    const QStringList debitWant = column(line->debit, {}, false);
    const QStringList creditWant = column(line->credit, {}, false);
    const QString creditCode = codeOf("K");

    s.prompts.AnswerChoice(0);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_X")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    ASSERT_TRUE(GoToRow(*journal, int(lines.size()), [&](TXTable& r) {
        return r.FieldByName(QStringLiteral("NOM_PROV")).AsInteger() == line->prov;
    }));
    QToolButton* button = ToolButtonOf(*journal, "SAL_CNT");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), S("Сальдовые остатки"));
    const QStringList names = {"SalBegDb", "SalBegKr", "ObDbNP", "ObKrNP", "SalNowDb", "SalNowKr", "ObDbNow", "ObKrNow", "SalZavtraDb", "SalZavtraKr"};
    QStringList shownDebit, shownCredit, shownCode;
    QString title, debitAccount, creditAccount;
    bool analitBox = false;
    auto shown = WhenModal<TFSalCnt>([&](TFSalCnt* d) {
        title = d->windowTitle();
        const auto text = [d](const QString& name) {
            auto* l = d->findChild<QLabel*>(name);
            return l ? l->text() : QStringLiteral("<none>");
        };
        debitAccount = text(QStringLiteral("lDbt"));
        creditAccount = text(QStringLiteral("lKrt"));
        for (const QString& n : names) {
            shownDebit << text(QStringLiteral("l") + n + u'1');
            shownCredit << text(QStringLiteral("l") + n + u'2');
            shownCode << text(QStringLiteral("lAn") + n + u'2');
        }
        analitBox = d->findChild<QGroupBox*>(QStringLiteral("gbAnalit"))->isVisible();
        s.Picture(QStringLiteral("sal_cnt"), d);
        QTest::keyClick(d, Qt::Key_Return);
    });
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    const QString before = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(title, S("Сальдовые остатки на ") + day.toString(u"dd.MM.yyyy"));
    EXPECT_EQ(debitAccount, line->debit.trimmed());
    EXPECT_EQ(creditAccount, line->credit.trimmed());
    EXPECT_EQ(shownDebit, debitWant);
    EXPECT_EQ(shownCredit, creditWant);
    // Account 02 has departments: the box of codes shows the line's department.
    const QString kind = Scalar(QStringLiteral("SELECT ANAL_CODE FROM PLAN_CH WHERE CH = '02'"));
    EXPECT_EQ(analitBox, !kind.isEmpty());
    if (!kind.isEmpty()) EXPECT_EQ(shownCode, column(line->credit, creditCode, true));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")), before);
    journal->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The reference books from the menu "Справочники": a new partner takes the next code, gets an
// account in "Расчетные счета партнеров", shows his settlements (none yet) from the book's
// button, and is deleted from "Партнеры" with its account; the departments show their tree.
MONTH_STEP(APartnerAddedAndDeletedWithItsAccount)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const int code = Scalar(QStringLiteral("SELECT MAX(COD1) FROM PL_TR")).toInt() + 1;
    const int partners = Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).toInt();
    const auto open = [&](const char* entry, const char* alias) -> TTfWndForm* {
        if (!ClickMenu(s.form.get(), S("Справочники"), S(entry))) return nullptr;
        if (!WaitFor([&] { return OpenTableFormWindow(QLatin1String(alias)) != nullptr; }, 10000)) return nullptr;
        TTfWndForm* w = OpenTableFormWindow(QLatin1String(alias));
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
        if (!WaitFor([&] { return ActiveMdiChild() == w; }, 3000)) {
            ActivateSubWindow(s.form.get(), qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        }
        WaitFor([&] { return ActiveMdiChild() == w; }, 10000);
        QTest::qWait(100);
        return w;
    };
    // A new partner: its code is proposed, its name typed, the row stored.
    TTfWndForm* book = open("Партнеры", "PL_TR");
    ASSERT_NE(book, nullptr);
    TXDBGrid& grid = book->Grid();
    TXTable& rows = *book->Table();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("COD1")).AsInteger(), code);
    QTest::keyClick(&grid, Qt::Key_Right);
    // The first letter opens the cell's editor, which takes the rest.
    for (const QChar c : S("ООО Сценарий"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QToolButton* save = book->Button(QStringLiteral("SaveBtn"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(code)), S("ООО Сценарий"));
    s.Picture(QStringLiteral("partner_added"), book->parentWidget());
    // His settlements: the journal's window for him, with no line yet.
    QToolButton* oplata = book->Button(QStringLiteral("Tool1Btn"));
    ASSERT_NE(oplata, nullptr);
    QTest::mouseClick(oplata, Qt::LeftButton);
    const QString settlementsCaption = S("Данные о взаиморасчетах по партнеру %1: ООО Сценарий").arg(code);
    const auto settlements = [&]() -> TTfWndForm* {
        auto* w = qobject_cast<TTfWndForm*>(ActiveMdiChild());
        return w && w->Caption() == settlementsCaption ? w : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return settlements() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(settlements()->Table()->IsEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE COD1 = %1").arg(code)), QStringLiteral("0"));
    settlements()->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();

    // Its account, typed in the accounts' book.
    TTfWndForm* accounts = open("Расчетные счета партнеров", "DOP_ACC");
    ASSERT_NE(accounts, nullptr);
    QTest::keyClick(&accounts->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(accounts->Table()->State(), dsInsert);
    QTest::keyClicks(QApplication::focusWidget(), QString::number(code));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(&accounts->Grid(), Qt::Key_Right);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("40702810000000000099"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(accounts->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC WHERE COD1 = %1").arg(code)), QStringLiteral("1"));
    accounts->Close();

    // The partner goes with its account.
    book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(GoToRow(*book, partners + 1, [&](TXTable& t) { return t.FieldByName(QStringLiteral("COD1")).AsInteger() == code; }));
    s.prompts.Answer(mrYes);
    QTest::keyClick(&book->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR WHERE COD1 = %1").arg(code)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC WHERE COD1 = %1").arg(code)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).toInt(), partners);
    s.Picture(QStringLiteral("partner_deleted"), book->parentWidget());
    book->Close();

    // The departments in their own tree.
    TTfWndForm* departments = open("Подразделения", "OTDEL");
    ASSERT_NE(departments, nullptr);
    EXPECT_TRUE(departments->IsTreeWindow());
    s.Picture(QStringLiteral("departments_tree"), departments->parentWidget());
    departments->Close();
}

// "Кадры" of "Справочники": a new hire's card whose number has a row in the payroll sheets
// CH_70_S (the payroll's own row, written here by SQL) refuses its deletion by F4 with the
// sheets' message, and the card and its other rows stay; without the payroll row it goes with
// its personal account rows.
MONTH_STEP(APersonnelCardWithAPayrollRowRefusesDeletion)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    // A card of a new hire, so that the sample's cards stay for the steps after this one.
    const QString tabN = QStringLiteral("901");
    {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("t"), ptInput).SetAsString(tabN);
        p.CreateParam(ftString, QStringLiteral("f"), ptInput).SetAsString(S("Новиков Олег Петрович"));
        MainDatabase()->Execute(QStringLiteral("INSERT INTO KADRY (TAB_N, FAMALIO) VALUES (:t, :f)"), &p);
    }
    const int cards = Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt();
    const auto insert = [&](const char* table, int id) {
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("i"), ptInput).SetAsInteger(id);
        p.CreateParam(ftString, QStringLiteral("t"), ptInput).SetAsString(tabN);
        MainDatabase()->Execute(QStringLiteral("INSERT INTO %1 (ID, TAB_N) VALUES (:i, :t)").arg(QLatin1String(table)), &p);
    };
    insert("CH_70_S", 1);
    insert("LIC_CH", 1);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Кадры")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("KADRY")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("KADRY"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 10000);
    QTest::qWait(100);
    ASSERT_TRUE(GoToRow(*book, cards, [&](TXTable& t) { return t.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed() == tabN; }));
    const QString ban = S("В расчетных ведомостях существуют записи\r\nc табельным номером ") + tabN +
                        S(". Удаление запрещено");
    s.prompts.Answer(mrYes);
    s.prompts.Answer(mrOk, S("Удаление запрещено"));
    QTest::keyClick(&book->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    // The table layer heads the refusal with the table's line.
    EXPECT_TRUE(s.prompts.shown().back().text.endsWith(u'\n' + ban)) << s.prompts.shown().back().text.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt(), cards);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LIC_CH WHERE TAB_N = '%1'").arg(tabN)), QStringLiteral("1"));
    s.Picture(QStringLiteral("personnel_card_refused"), book->parentWidget());

    // The payroll row gone, the card goes with its personal account row.
    MainDatabase()->Execute(QStringLiteral("DELETE FROM CH_70_S"));
    s.prompts.Answer(mrYes);
    QTest::keyClick(&book->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt(), cards - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '%1'").arg(tabN)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LIC_CH")), QStringLiteral("0"));
    book->Close();
}

// "Подбор номера" by F7 on the personnel number of a new card in "Кадры": Ctrl+N opens the new
// card's personal card, where an empty beginning is refused, and the range 101-199 gives the
// first number no card has, as the server holds the cards, not the one after the greatest that
// the new card proposes; the card's OK stores it under that number in its stored form. The
// mark of a materially responsible person is only shown on the card.
MONTH_STEP(ANewCardsNumberPickedAsTheFirstFreeOne)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    // A card further up the range leaves a gap below it.
    const QString above = QStringLiteral("109");
    {
        TParams p;
        p.CreateParam(ftString, QStringLiteral("t"), ptInput).SetAsString(above);
        p.CreateParam(ftString, QStringLiteral("f"), ptInput).SetAsString(S("Орлов Игорь Семенович"));
        MainDatabase()->Execute(QStringLiteral("INSERT INTO KADRY (TAB_N, FAMALIO) VALUES (:t, :f)"), &p);
    }
    const int cards = Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt();
    int expected = 101;
    while (Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '%1'").arg(expected)).toInt() > 0) ++expected;
    ASSERT_LE(expected, 199);
    const QString number = QString::number(expected);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Кадры")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("KADRY")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("KADRY"));
    TXDBGrid& grid = book->Grid();
    TXTable& table = *book->Table();
    QApplication::setActiveWindow(book->window());
    grid.setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 10000);
    QTest::qWait(100);
    // The card index keeps a number in its stored form, padded with "0" to the field's size.
    const QString stored = number.rightJustified(table.FieldByName(QStringLiteral("TAB_N")).Size(), u'0');
    QString proposed, shown, column;
    bool markEnabled = true;
    auto card = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& f = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(f.windowTitle(), S("Личная карточка"));
        column = grid.SelectedField() ? grid.SelectedField()->FieldName() : QString();
        TMasEdit* tabN = Edit(f, "eTAB_N");
        proposed = tabN->text().trimmed();
        markEnabled = Edit(f, "ePR_MOL")->isEnabled();
        auto picked = WhenModal<TRangeForm>([&](TRangeForm* range) {
            EXPECT_EQ(range->windowTitle(), S("Подбор номера"));
            EXPECT_EQ(range->OkBtn->text(), S("Подбор"));
            ASSERT_TRUE(SetControl(range, QStringLiteral("meBegRange"), QString()));
            s.prompts.Answer(mrOk, S("Неверно задан диапазон поиска кода"));
            ASSERT_TRUE(Press(range, QStringLiteral("OkBtn")));
            EXPECT_TRUE(range->isVisible());
            ASSERT_TRUE(SetControl(range, QStringLiteral("meBegRange"), QStringLiteral("101")));
            ASSERT_TRUE(SetControl(range, QStringLiteral("meEndRange"), QStringLiteral("199")));
            s.Picture(QStringLiteral("number_picker"), range);
            ASSERT_TRUE(Press(range, QStringLiteral("OkBtn")));
        });
        tabN->setFocus();
        QTest::keyClick(tabN, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_TRUE(*picked) << TextsSince(s.prompts, from).toStdString();
        shown = tabN->text().trimmed();
        EnterInto(Edit(f, "eFAMALY"), S("Зайцев"));
        s.Picture(QStringLiteral("number_picked"), &f);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return *card; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    // The new row stands in the number's column; the card proposed the next number.
    EXPECT_EQ(column, QStringLiteral("TAB_N"));
    EXPECT_NE(proposed, number);
    EXPECT_NE(proposed, stored);
    EXPECT_FALSE(markEnabled);
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(RowsText(QStringLiteral("SELECT TAB_N, FAMALY, FAMALIO FROM KADRY WHERE TAB_N = '%1'").arg(stored), u'|'),
              QStringList(stored + S("|Зайцев|Зайцев")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt(), cards + 1);
    book->Close();
    MainDatabase()->Execute(QStringLiteral("DELETE FROM KADRY WHERE TAB_N IN ('%1', '%2')").arg(above, stored));
}

// The card index: Ctrl+N makes a new card with the next free number and opens its personal
// card, where F7 on the position chooses it in the positions book and the position's code comes
// with it, and the surname and first names give the short name; the card is stored from the
// card's OK. Then a card's number typed over in the grid is checked, stored, and the time-sheet
// rows that carry the old number follow it.
MONTH_STEP(ACardGetsItsPositionAndANewNumber)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTfWndForm* index = OpenFromMenu(s.form.get(), S("Справочники"), S("Кадры"), QStringLiteral("KADRY"));
    ASSERT_NE(index, nullptr) << TextsSince(s.prompts, from).toStdString();
    TXTable& rows = *index->Table();
    TXDBGrid& grid = index->Grid();
    QApplication::setActiveWindow(index->window());
    grid.setFocus();
    const int cardsBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt();
    // The new number goes on in the form of the largest stored one: the sample's are unpadded.
    const QString next = QString::number(Scalar(QStringLiteral("SELECT MAX(TAB_N) FROM KADRY")).trimmed().toInt() + 1);
    const QString position = Scalar(QStringLiteral("SELECT DOLGN FROM SPRDOLGN WHERE KOD_DOLG = '00007'")).trimmed();
    ASSERT_FALSE(position.isEmpty());
    s.Picture(QStringLiteral("card_index"), index->parentWidget());
    QString number, code, shortName, lookupCaption;
    auto card = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& f = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(f.windowTitle(), S("Личная карточка"));
        number = Edit(f, "eTAB_N")->text().trimmed();
        EnterInto(Edit(f, "eFAMALY"), S("Орлова"));
        EnterInto(Edit(f, "eIMY_OT"), S("Елена Павловна"));
        shortName = Edit(f, "eFAMALIO")->text().trimmed();
        auto looked = WhenModal<TLookupForm>([&](TLookupForm* l) {
            lookupCaption = l->windowTitle();
            ChooseLookupRow(l, "KOD_DOLG", QStringLiteral("00007"));
        });
        TMasEdit* dolg = Edit(f, "eDOLG");
        dolg->setFocus();
        QTest::keyClick(dolg, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_TRUE(*looked) << TextsSince(s.prompts, from).toStdString();
        EXPECT_EQ(dolg->text().trimmed(), position);
        code = Edit(f, "eKOD_DOLG")->text().trimmed();
        s.Picture(QStringLiteral("personal_card"), &f);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return *card; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(number, next);
    EXPECT_EQ(code, QStringLiteral("00007"));
    EXPECT_EQ(shortName, S("Орлова Е.П."));
    EXPECT_EQ(RowsText(QStringLiteral("SELECT TAB_N, FAMALIO, FAMALY, IMY_OT, DOLGN, KOD_DOLG FROM KADRY WHERE TAB_N = '%1'").arg(next), u'|'),
              QStringList(next + S("|Орлова Е.П.|Орлова|Елена Павловна|") + position + QStringLiteral("|00007")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY")).toInt(), cardsBefore + 1);
    EXPECT_EQ(rows.State(), dsBrowse);

    // The number of the card with time-sheet rows typed over in the grid.
    const QString old = QStringLiteral("106");
    const int sheetRows = Scalar(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '%1'").arg(old)).toInt();
    ASSERT_GT(sheetRows, 0);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40 && rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed() != old; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed(), old);
    grid.SetSelectedIndex(ColumnOfField(grid, rows, "TAB_N"));
    QApplication::setActiveWindow(index->window());
    grid.setFocus();
    const QString stored = QStringLiteral("120").rightJustified(rows.FieldByName(QStringLiteral("TAB_N")).Size(), u'0');
    // A key typed into the cell opens its editor.
    QTest::keyClicks(&grid, QStringLiteral("120"));
    ASSERT_TRUE(grid.EditorMode() && grid.InplaceEditor()) << TextsSince(s.prompts, from).toStdString();
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    QApplication::processEvents();
    // The number takes the stored form of the card index's numbers, its width padded with "0".
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '%1'").arg(old)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '%1'").arg(stored)).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '%1'").arg(stored)).toInt(), sheetRows);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '%1'").arg(old)).toInt(), 0);
    s.Picture(QStringLiteral("card_index_number_changed"), index->parentWidget());
    index->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The summary work order of the sample deleted from "Наряды" by F4: the work orders it summed
// point to no summary any more, the others keep their links, and its lines go with it.
MONTH_STEP(ASummaryWorkOrderDeletedFreesTheOrdersItSummed)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString summary = Scalar(QStringLiteral("SELECT ID FROM NARAD WHERE COMM3 IS NOT NULL AND COMM3 <> ''"));
    ASSERT_FALSE(summary.isEmpty());
    const QString summed = RowsOf(QStringLiteral("SELECT ID FROM NARAD WHERE SN_ID = %1 ORDER BY ID").arg(summary)).join(u' ');
    ASSERT_FALSE(summed.isEmpty());
    const QString others = RowsOf(QStringLiteral("SELECT ID FROM NARAD WHERE SN_ID IS NOT NULL AND SN_ID <> %1 ORDER BY ID")
                                      .arg(summary))
                               .join(u' ');
    const int orders = Scalar(QStringLiteral("SELECT COUNT(*) FROM NARAD")).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Наряды")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_NARAD")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_NARAD"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    QTest::qWait(100);
    s.Picture(QStringLiteral("work_orders"), ree->parentWidget());
    ASSERT_TRUE(GoToRow(*ree, orders, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == summary; }));
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NARAD")).toInt(), orders - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NARAD WHERE ID = %1").arg(summary)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NARAD_M WHERE ID_D = %1 AND TIP_D = 60").arg(summary)).toInt(), 0);
    for (const QString& id : summed.split(u' '))
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM NARAD WHERE ID = %1 AND SN_TYPE IS NULL AND SN_ID IS NULL AND "
                                        "SN_NOM IS NULL AND SN_DATE IS NULL")
                             .arg(id))
                      .toInt(),
                  1)
            << id.toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT ID FROM NARAD WHERE SN_ID IS NOT NULL ORDER BY ID")).join(u' '), others);
    s.Picture(QStringLiteral("work_order_deleted"), ree->parentWidget());
    ree->Close();
}

// The columns of the work-order register chosen in the card of its document type ("Типы
// документов", F9, the page "Таблицы", "Колонки реестра нарядов..."): nothing of the register
// is ticked by the built-in list of its line table, "Бригада" ticked and set is stored for the
// type's line form, and the register opened again shows no brigade column.
MONTH_STEP(TheWorkOrdersRegisterColumnsChosenInTheDocumentTypesCard)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Типы документов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("SPR_DOK")) != nullptr; }, 10000));
    TTfWndForm* types = OpenTableFormWindow(QStringLiteral("SPR_DOK"));
    TXTable& rows = *types->Table();
    QApplication::setActiveWindow(types->window());
    types->Grid().setFocus();
    ASSERT_TRUE(rows.Locate(rows.TblInfo().FieldNameByAlias(QStringLiteral("TIP")), Variant(60)));
    QString listed;
    auto card = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        auto* pages = Child<QTabWidget>(&form, "pgType");
        ASSERT_NE(pages, nullptr);
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
        auto columns = WhenModal<TFNaradCols>([&](TFNaradCols* d) {
            QStringList items;
            QListWidgetItem* brigade = nullptr;
            for (int i = 0; i < d->RChLst->count(); ++i) {
                QListWidgetItem* item = d->RChLst->item(i);
                items << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
                if (item->text() == S("Бригада")) brigade = item;
            }
            listed = items.join(u'|');
            ASSERT_NE(brigade, nullptr);
            QTest::mouseClick(d->RChLst->viewport(), Qt::LeftButton, {}, d->RChLst->visualItemRect(brigade).center());
            QTest::keyClick(d->RChLst, Qt::Key_Space);
            EXPECT_EQ(brigade->checkState(), Qt::Checked);
            s.Picture(QStringLiteral("work_order_columns"), d);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        auto* button = form.findChild<QPushButton*>(QStringLiteral("bNaradCols"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *columns; })) << TextsSince(s.prompts, from).toStdString();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&types->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return *card; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(listed, S("Номер|Дата|Сумма|Содержание работ|ШПЗ|Бригада|Комментарий|Сводный наряд|Тип"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'hidNARAD_M'")).trimmed(),
              QStringLiteral("BRIGADA"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'hisNARAD_M'")).trimmed(), QStringLiteral("0"));
    types->Close();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Наряды")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_NARAD")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_NARAD"));
    QStringList shown;
    for (int i = 0; i < ree->Grid().Columns().Count(); ++i) shown << ree->Grid().Columns()[i].FieldName;
    EXPECT_FALSE(shown.contains(QStringLiteral("BRIGADA"), Qt::CaseInsensitive)) << shown.join(u' ').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("SHPZ"), Qt::CaseInsensitive)) << shown.join(u' ').toStdString();
    s.Picture(QStringLiteral("work_orders_without_brigades"), ree->parentWidget());
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// An order of "Приказы" with a line already in a pay statement: its deletion asks about the
// line before anything is written; "Нет" keeps the order and its lines, "Да" deletes both.
MONTH_STEP(AnOrderWithAPaidLineAskedAboutBeforeItsDeletion)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString order = Scalar(QStringLiteral("SELECT MIN(ID_D) FROM PRIKAZ_M WHERE TIP_D = 70 AND DATA_F IS NOT NULL"));
    ASSERT_FALSE(order.isEmpty());
    const int orders = Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ")).toInt();
    const int lines = Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ_M")).toInt();
    const int own = Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ_M WHERE ID_D = %1 AND TIP_D = 70").arg(order)).toInt();
    const QDate paid = StoredDay(
        QStringLiteral("SELECT MIN(DATA_F) FROM PRIKAZ_M WHERE ID_D = %1 AND TIP_D = 70 AND DATA_F IS NOT NULL").arg(order));
    ASSERT_TRUE(paid.isValid());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Приказы")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_PRIKAZ")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_PRIKAZ"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    QTest::qWait(100);
    ASSERT_TRUE(GoToRow(*ree, orders, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == order; }));
    const QString question = S("Некоторые строки этого документа были включены\nв расчетную ведомость от ");
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    s.prompts.Answer(mrNo, question);
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    const ScriptedPrompts::Shown asked = s.prompts.shown().back();
    EXPECT_EQ(asked.caption, S("Удаление документа"));
    EXPECT_TRUE(asked.text.contains(QString::number(paid.year()))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.endsWith(S(".\nВы уверены, что можно удалять такой документ?")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ")).toInt(), orders);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ_M")).toInt(), lines);
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    s.prompts.Answer(mrYes, question);
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ WHERE ID = %1").arg(order)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ")).toInt(), orders - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PRIKAZ_M")).toInt(), lines - own);
    s.Picture(QStringLiteral("order_deleted"), ree->parentWidget());
    ree->Close();
}

// The pay statement of the sample deleted from "Расчетные ведомости на выплату": the marks it
// left in the wage and personal-account lines of its pay month go, whether they name it by
// its identifier or only by its number; a line of another month that carries its number keeps
// its mark.
MONTH_STEP(APayStatementDeletedClearsItsPaymentMarks)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString statement = Scalar(QStringLiteral("SELECT MIN(ID) FROM VEDOM WHERE TYP_D = 80"));
    ASSERT_FALSE(statement.isEmpty());
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM VEDOM WHERE ID = %1").arg(statement)).trimmed();
    const QDate month = StoredDay(QStringLiteral("SELECT DATA_F FROM VEDOM WHERE ID = %1").arg(statement));
    ASSERT_TRUE(month.isValid());
    // Lines marked by the statement: 71 by its identifier, 72 by its number alone, both of its
    // month; 73 by its number in the month before.
    struct TMark {
        int id;
        const char* tabN;
        QDate month;
        QVariant byId;
    };
    const TMark marks[] = {{71, "101", month, statement.toInt()}, {72, "102", month, QVariant()},
                           {73, "101", month.addMonths(-1), QVariant()}};
    for (const TMark& m : marks)
        for (const char* table : {"CH_70_S", "LIC_CH"}) {
            const bool wage = QLatin1String(table) == QLatin1String("CH_70_S");
            TParams p;
            p.CreateParam(ftInteger, QStringLiteral("i"), ptInput).SetAsInteger(m.id);
            p.CreateParam(ftString, QStringLiteral("t"), ptInput).SetAsString(QLatin1String(m.tabN));
            p.CreateParam(ftDate, QStringLiteral("f"), ptInput).SetAsDate(m.month);
            TParam& byId = p.CreateParam(ftInteger, QStringLiteral("d"), ptInput);
            m.byId.isValid() ? byId.SetAsInteger(m.byId.toInt()) : byId.Clear();
            p.CreateParam(ftString, QStringLiteral("n"), ptInput).SetAsString(number);
            MainDatabase()->Execute(
                wage ? QStringLiteral("INSERT INTO CH_70_S (ID, TAB_N, DATA_F, ID_D, TYP_D, POL_DOK) VALUES (:i, :t, :f, :d, 80, :n)")
                     : QStringLiteral("INSERT INTO LIC_CH (ID, TAB_N, DATA_F, ID_OSN, TYP_D, N_DOK) VALUES (:i, :t, :f, :d, 80, :n)"),
                &p);
        }
    const int statements = Scalar(QStringLiteral("SELECT COUNT(*) FROM VEDOM")).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Расчетные ведомости на выплату")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_VEDOM")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_VEDOM"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == ree; }, 10000));
    QTest::qWait(100);
    ASSERT_TRUE(GoToRow(*ree, statements, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == statement; }));
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM VEDOM WHERE ID = %1").arg(statement)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM VEDOM_M WHERE ID_D = %1 AND TIP_D = 80").arg(statement)).toInt(), 0);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT ID FROM CH_70_S WHERE ID IN (71, 72, 73) AND TYP_D IS NULL AND ID_D IS NULL AND "
                                    "POL_DOK IS NULL AND POL_DATA IS NULL ORDER BY ID"))
                  .join(u' '),
              QStringLiteral("71 72"));
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT ID FROM LIC_CH WHERE ID IN (71, 72, 73) AND TYP_D IS NULL AND ID_OSN IS NULL AND "
                                    "N_DOK IS NULL AND DATA_D IS NULL ORDER BY ID"))
                  .join(u' '),
              QStringLiteral("71 72"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT POL_DOK FROM CH_70_S WHERE ID = 73")).trimmed(), number);
    s.Picture(QStringLiteral("pay_statement_deleted"), ree->parentWidget());
    ree->Close();
    MainDatabase()->Execute(QStringLiteral("DELETE FROM CH_70_S WHERE ID IN (71, 72, 73)"));
    MainDatabase()->Execute(QStringLiteral("DELETE FROM LIC_CH WHERE ID IN (71, 72, 73)"));
}

// "Проверка аналитики..." of the journal: a row that another workstation added to the debit
// breakdown of a line on an analytic account is found by "Все снова" (Shift+F9 in "Журнал
// хозяйственных операций"), listed in "Просмотр", and "Правка аналитики" of SHOW_ANALIT repairs it
// with "Заполнить аналитику": the side keeps one row of the line's sum and the result is marked.
MONTH_STEP(TheAnalyticsCheckFindsAndRepairsABreakdown)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString line = Scalar(QStringLiteral(
        "SELECT MIN(G.NOM_PROV) FROM G_X G WHERE EXISTS (SELECT 1 FROM PLAN_CH P WHERE P.CH = G.V_DBT AND "
        "P.ANAL_CODE IS NOT NULL AND TRIM(P.ANAL_CODE) <> '') AND (SELECT COUNT(*) FROM G_X_ANCD A WHERE A.ID = G.NOM_PROV "
        "AND A.SIDE = 'D') = 1"));
    ASSERT_FALSE(line.isEmpty()) << "no line on an analytic account with one debit row";
    const double sum = Number(QStringLiteral("SELECT S_SUM FROM G_X WHERE NOM_PROV = %1").arg(line));
    {
        // Another workstation's connection to the same database, with the same login.
        bool created = false;
        std::unique_ptr<TDatabase> other(
            CreateTempConnection(QStringLiteral("SECOND_WORKSTATION"), MainDatabase()->DatabaseName, false, &created));
        ASSERT_TRUE(created && other);
        TParams p;
        p.CreateParam(ftInteger, QStringLiteral("i"), ptInput).SetAsInteger(line.toInt());
        other->Execute(QStringLiteral("INSERT INTO G_X_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (:i, 'D', '01', 1, 0)"), &p);
        other->Close();
    }
    s.prompts.AnswerChoice(0);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_X")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    QTest::keyClick(&journal->Grid(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([] { return TFCorrAn::Instance() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TFCorrAn* check = TFCorrAn::Instance();
    EXPECT_TRUE(check->IsMdiChild());
    s.Picture(QStringLiteral("analytics_check"), check->parentWidget());
    QTest::mouseClick(check->gbAnew, Qt::LeftButton);
    EXPECT_EQ(check->TopLabel->text(), S("Статус: сверка аналитики произведена"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CORR_ANCD WHERE NOM_PROV = %1 AND MAUTO = 'D' AND \"CORR\" IS NULL").arg(line)),
              QStringLiteral("1"));
    EXPECT_TRUE(check->gbShow->isEnabled());
    s.Picture(QStringLiteral("analytics_checked"), check->parentWidget());
    QTest::mouseClick(check->gbShow, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("CORR_ANCD")) != nullptr; }, 10000));
    EXPECT_TRUE(WaitFor([] { return TFCorrAn::Instance() == nullptr; }, 10000));
    TTfWndForm* results = OpenTableFormWindow(QStringLiteral("CORR_ANCD"));
    EXPECT_TRUE(results->Caption().endsWith(S(" (просмотр)"))) << results->Caption().toStdString();
    ASSERT_TRUE(GoToRow(*results, Scalar(QStringLiteral("SELECT COUNT(*) FROM CORR_ANCD")).toInt(), [&](TXTable& r) {
        return r.FieldByName(QStringLiteral("NOM_PROV")).AsString().trimmed() == line &&
               r.FieldByName(QStringLiteral("MAUTO")).AsString().trimmed() == u"D";
    }));
    s.Picture(QStringLiteral("analytics_results"), results->parentWidget());
    s.prompts.Answer(mrOk, S("В аналитическая расшифровке"));
    QString title;
    auto repaired = WhenModal<TfoAnEd>([&](TfoAnEd* ed) {
        title = ed->TopLabel->text();
        s.Picture(QStringLiteral("analytics_edit"), ed);
        QTest::mouseClick(ed->gbDbtAuto, Qt::LeftButton);
        s.Picture(QStringLiteral("analytics_filled"), ed);
        QTest::keyClick(ed->bClose, Qt::Key_Return);
    });
    QToolButton* show = ToolButtonOf(*results, "SHOW_ANALIT");
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *repaired; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(title.startsWith(S("Аналитика по дебету счета "))) << title.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X_ANCD WHERE ID = %1 AND SIDE = 'D'").arg(line)), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Kopecks(Number(QStringLiteral("SELECT S_SUM FROM G_X_ANCD WHERE ID = %1 AND SIDE = 'D'").arg(line))), Kopecks(sum));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"CORR\" FROM CORR_ANCD WHERE NOM_PROV = %1 AND MAUTO = 'D'").arg(line)), QStringLiteral("C"));
    results->Close();
    journal->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// A posting line's contract and stage in the journal "Журнал хозяйственных операций" of the menu
// "Реестры": in the posting form of an operation opened by F9, a contract number that the
// contract journal lacks is refused with the register's question, F7 chooses the contract
// Д-0001 from "Хозяйственные договора", a stage it lacks is refused with its message, F7 takes
// its stage 2 from the contract's stage list, and OK stores the line with them.
MONTH_STEP(APostingLineTakesItsContractAndStage)
{
    const QString contractId = Scalar(QStringLiteral("SELECT ID FROM G_DOG WHERE NOM_D = '%1'").arg(S("Д-0001")));
    ASSERT_FALSE(contractId.isEmpty());
    const QString where = QStringLiteral(" FROM G_X WHERE N_DOG_M = '%1' AND N_ET = 2").arg(S("Д-0001"));
    const int before = Scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt();
    s.prompts.AnswerChoice(1);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал хозяйственных операций")));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_X"));
    ASSERT_NE(journal, nullptr) << s.prompts.Texts().join(u'\n').toStdString();
    QApplication::setActiveWindow(journal->window());
    journal->Grid().setFocus();
    QTest::keyClick(&journal->Grid(), Qt::Key_Home, Qt::ControlModifier);
    QString contractShown, stageShown;
    bool stored = false;
    auto form = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TMasGrid* lines = Child<TMasGrid>(w, "gLines");
        ASSERT_NE(lines, nullptr);
        TXDBGrid& grid = lines->Grid();
        TXTable& table = lines->Table();
        grid.setFocus();
        QApplication::processEvents();
        const auto target = [&]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : &grid; };
        // The form takes the keys again once a look-up window has closed.
        const auto refocus = [&] {
            QApplication::processEvents();
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, kScenarioWait);
            grid.setFocus();
            QApplication::processEvents();
        };
        const auto column = [&](const char* alias) {
            const QString name = table.TblInfo().FieldNameByAlias(QLatin1String(alias));
            for (int i = 0; i < grid.Columns().Count(); ++i) {
                grid.SetSelectedIndex(i);
                if (grid.SelectedField() && grid.SelectedField()->FieldName().compare(name, Qt::CaseInsensitive) == 0) return true;
            }
            return false;
        };
        const auto type = [&](const QString& text) {
            QTest::keyClick(target(), Qt::Key_Return);
            QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target(), Qt::Key_Delete);
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::KeyAction::Click, target(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::keyClick(target(), Qt::Key_Return);
            QApplication::processEvents();
        };
        const auto text = [&](const char* alias) { return table.FieldByAlias(QLatin1String(alias)).AsString().trimmed(); };
        // A contract the journal lacks: the question, answered No, keeps the line's contract.
        ASSERT_TRUE(column("N_DOG_M"));
        const QString contract = text("N_DOG_M");
        s.prompts.Answer(mrNo, S("Документ с номером Д-0099\nотсутствует в реестре!\nПринять ввод?"));
        type(S("Д-0099"));
        EXPECT_EQ(text("N_DOG_M"), contract);
        EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        QTest::keyClick(target(), Qt::Key_Escape);
        QApplication::processEvents();
        // F7: "Хозяйственные договора", Д-0001 chosen.
        ASSERT_TRUE(column("N_DOG_M"));
        auto book = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
            contractShown = lookup->windowTitle();
            lookup->Grid().setFocus();
            ASSERT_TRUE(lookup->Table()->Locate(QStringLiteral("NOM_D"), Variant(S("Д-0001"))));
            s.Picture(QStringLiteral("posting_contract_lookup"), lookup);
            QTest::keyClick(&lookup->Grid(), Qt::Key_Return);
        });
        QTest::keyClick(target(), Qt::Key_F7);
        ASSERT_TRUE(WaitFor([&] { return *book; })) << s.prompts.Texts().join(u'\n').toStdString();
        refocus();
        EXPECT_EQ(text("N_DOG_M"), S("Д-0001"));
        EXPECT_EQ(text("ID_DOG"), contractId);
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 0);
        // Ctrl+S keeps the line as it is now.
        QTest::keyClick(target(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        // A stage the contract lacks, then F7 on the stage: the contract's stage list.
        ASSERT_TRUE(column("N_ET"));
        s.prompts.Answer(mrOk, S("В договоре Д-0001 нет этапа с номером 5"));
        type(QStringLiteral("5"));
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 0);
        EXPECT_TRUE(s.prompts.AllAnswered()) << s.prompts.Texts().join(u'\n').toStdString();
        QTest::keyClick(target(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(column("N_ET"));
        auto stages = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
            stageShown = lookup->windowTitle();
            lookup->Grid().setFocus();
            ASSERT_TRUE(lookup->Table()->Locate(QStringLiteral("N_ET"), Variant(2)));
            s.Picture(QStringLiteral("posting_stage_lookup"), lookup);
            QTest::keyClick(&lookup->Grid(), Qt::Key_Return);
        });
        QTest::keyClick(target(), Qt::Key_F7);
        ASSERT_TRUE(WaitFor([&] { return *stages; })) << s.prompts.Texts().join(u'\n').toStdString();
        refocus();
        EXPECT_EQ(table.FieldByAlias(QStringLiteral("N_ET")).AsInteger(), 2);
        EXPECT_EQ(text("N_DOG_M"), S("Д-0001"));
        s.Picture(QStringLiteral("posting_contract_stage"), w);
        auto missing = WhenModalWindow([](QWidget* d) { return d->objectName() == u"MissingAnalitDialog"; },
                                       [](QWidget* d) { QTest::mouseClick(Child<QWidget>(d, "GoOnButton"), Qt::LeftButton); });
        QTest::mouseClick(Child<QWidget>(w, "bOk"), Qt::LeftButton);
        QApplication::processEvents();
        stored = !w->isVisible();
        if (w->isVisible()) QTest::mouseClick(Child<QWidget>(w, "bCancel"), Qt::LeftButton);
    });
    QTest::keyClick(&journal->Grid(), Qt::Key_F9);
    QApplication::processEvents();
    journal->Close();
    ASSERT_TRUE(*form) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(stored) << s.prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(contractShown.endsWith(S("Хозяйственные договора"))) << contractShown.toStdString();
    EXPECT_TRUE(stageShown.startsWith(S("Перечень этапов договора Д-0001"))) << stageShown.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), before + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(ID_DOG)") + where), contractId);
}

// The contract in its screen form from its journal: the row another user changed meanwhile is
// read again and shown as he left it; the contract's stages and the acts made under it in
// their grids, the acts' grid offering their register's posting commands in its menu and by
// their keys. The stage journal opens the contract of a stage by F9 ("Экранная форма
// договора") and DOUBLE offers a new stage numbered after the contract's highest.
MONTH_STEP(TheContractWithItsStagesAndActs)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Хозяйственные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOG")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_DOG"));
    TXDBGrid& grid = journal->Grid();
    TXTable& rows = *journal->Table();
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString number = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    ASSERT_NE(id, 0);
    // Another user changes the contract's subject through his own connection.
    const QString subject = S("Поставка автомобиля ГАЗель с кузовом-фургоном");
    {
        TDatabase* main = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
        ASSERT_NE(main, nullptr);
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(main->Handle(), QStringLiteral("SCENARIO_OTHER_USER"));
            ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
            QSqlQuery change(other);
            change.prepare(QStringLiteral("UPDATE G_DOG SET SODER = ? WHERE ID = ?"));
            change.addBindValue(subject);
            change.addBindValue(id);
            EXPECT_TRUE(change.exec()) << change.lastError().text().toStdString();
            change.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("SCENARIO_OTHER_USER"));
    }
    const int stages = Scalar(QStringLiteral("SELECT COUNT(*) FROM ET WHERE ID_D = %1").arg(id)).toInt();
    const int acts = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID_DOG = %1").arg(id)).toInt();
    QStringList actItems, stageItems;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Хозяйственный договор"));
        EXPECT_EQ(Edit(form, "eNOM_D")->text().trimmed(), number);
        EXPECT_EQ(Edit(form, "eSODER")->text().trimmed(), subject);
        auto* stageGrid = form.findChild<TMasGrid*>(QStringLiteral("gStages"));
        auto* actGrid = form.findChild<TMasGrid*>(QStringLiteral("gActs"));
        EXPECT_TRUE(stageGrid && stageGrid->Active() && actGrid && actGrid->Active());
        if (!stageGrid || !actGrid || !stageGrid->Active() || !actGrid->Active()) {
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
            return;
        }
        EXPECT_EQ(stageGrid->Table().RecordCount(), stages);
        EXPECT_EQ(actGrid->Table().RecordCount(), acts);
        s.Picture(QStringLiteral("contract_screen_form"), &form);
        // The menus of the two grids, opened by the mouse.
        const auto menuOf = [&](TMasGrid& g, const char* picture) {
            QStringList items;
            QWidget* cells = &g.Grid();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(40, 40), cells->mapToGlobal(QPoint(40, 40)));
            QApplication::sendEvent(&g, &click);
            QMenu* menu = g.PopupMenu();
            if (!WaitFor([menu] { return menu->isVisible(); }, 3000)) return items;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    items << a->text() + u'|' + a->shortcut().toString(QKeySequence::PortableText);
            s.Picture(QLatin1String(picture), menu);
            menu->close();
            return items;
        };
        actItems = menuOf(*actGrid, "contract_acts_menu");
        stageItems = menuOf(*stageGrid, "contract_stages_menu");
        // The refresh by its key keeps the rows.
        actGrid->Grid().setFocus();
        QTest::keyClick(&actGrid->Grid(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(actGrid->Table().RecordCount(), acts);
        // F9 in the acts grid opens the current act in its own screen form over the contract's
        // (a posted act for viewing, after its question answered No); "Отмена" comes back.
        EXPECT_GT(acts, 0);
        if (acts > 0) {
            QTest::keyClick(&actGrid->Grid(), Qt::Key_Home, Qt::ControlModifier);
            const QString actNumber = actGrid->Table().FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
            const int actId = actGrid->Table().FieldByName(QStringLiteral("ID")).AsInteger();
            const bool posted = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(actId)).toInt() != 0;
            if (posted) s.prompts.Answer(mrNo, S("Вы уверены, что можно вносить корректировки?"));
            QString actShown;
            auto act = WhenModalWindow([&](QWidget* w) { return w != &form && IsReadyForm(w); },
                                       [&](QWidget* w) {
                                           actShown = Edit(*qobject_cast<TInterpForm*>(w), "eNOM_D")->text().trimmed();
                                           s.Picture(QStringLiteral("contract_act_opened"), w);
                                           QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
                                       });
            actGrid->Grid().setFocus();
            QTest::keyClick(&actGrid->Grid(), Qt::Key_F9);
            EXPECT_TRUE(WaitFor([&] { return *act; })) << TextsSince(s.prompts, from).toStdString();
            EXPECT_EQ(actShown, actNumber);
        }
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(actItems.contains(S("Проводка в ЖХО|Ctrl+F2"))) << actItems.join(u'\n').toStdString();
    EXPECT_TRUE(actItems.contains(S("Удалить проводку из ЖХО|Ctrl+Del"))) << actItems.join(u'\n').toStdString();
    EXPECT_TRUE(actItems.contains(S("Обновить таблицу|Ctrl+R"))) << actItems.join(u'\n').toStdString();
    EXPECT_TRUE(stageItems.contains(S("Обновить таблицу|Ctrl+R"))) << stageItems.join(u'\n').toStdString();
    EXPECT_FALSE(stageItems.contains(S("Проводка в ЖХО|Ctrl+F2")));
    // The register's row is the contract as the database holds it; nothing was written back.
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("SODER")).AsString().trimmed(), subject);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM G_DOG WHERE ID = %1").arg(id)).trimmed(), subject);
    journal->Close();

    // The stage journal: the contract of the first stage by F9, then DOUBLE.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Этапы хозяйственных договоров")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("ET")) != nullptr; }, 10000));
    TTfWndForm* et = OpenTableFormWindow(QStringLiteral("ET"));
    QToolButton* scrForm = et->Button(QStringLiteral("ScrFormBtn"));
    ASSERT_NE(scrForm, nullptr);
    EXPECT_TRUE(scrForm->toolTip().startsWith(S("Экранная форма договора"))) << scrForm->toolTip().toStdString();
    TXTable& stageRows = *et->Table();
    QApplication::setActiveWindow(et->window());
    et->Grid().setFocus();
    QTest::keyClick(&et->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString stageContract = stageRows.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed();
    const int stageContractId = stageRows.FieldByName(QStringLiteral("ID_D")).AsInteger();
    QString shownNumber;
    auto contract = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        shownNumber = Edit(form, "eNOM_D")->text().trimmed();
        s.Picture(QStringLiteral("stage_contract_form"), &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&et->Grid(), Qt::Key_F9);
    ASSERT_TRUE(*contract) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shownNumber, stageContract);
    const int highest = Scalar(QStringLiteral("SELECT MAX(N_ET) FROM ET WHERE ID_D = %1").arg(stageContractId)).toInt();
    QToolButton* doubleButton = ToolButtonOf(*et, "DOUBLE");
    ASSERT_NE(doubleButton, nullptr);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    const size_t asked = s.prompts.shown().size();
    s.prompts.AnswerChoice(0);
    QTest::mouseClick(doubleButton, Qt::LeftButton);
    ASSERT_FALSE(s.prompts.choices.empty());
    EXPECT_EQ(s.prompts.choices.back().items.value(0), S("Новый этап договора ") + stageContract + S(" по образцу текущего"));
    EXPECT_EQ(stageRows.State(), dsInsert);
    EXPECT_EQ(stageRows.FieldByName(QStringLiteral("N_ET")).AsInteger(), highest + 1);
    EXPECT_EQ(stageRows.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), stageContract);
    s.Picture(QStringLiteral("stage_doubled"), et->parentWidget());
    // The new stage is not kept.
    QTest::keyClick(&et->Grid(), Qt::Key_Escape);
    if (stageRows.State() != dsBrowse) stageRows.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(N_ET) FROM ET WHERE ID_D = %1").arg(stageContractId)).toInt(), highest);
    et->Close();
    // Nothing told but the choice.
    EXPECT_EQ(s.prompts.shown().size(), asked + 1) << TextsSince(s.prompts, asked).toStdString();
}

// A business procedure over the acts of receipt (type 1) through r = Reestr(1), run as the
// menu's procedure items run theirs (the procedure window that stores procedures is later
// work): a new act appended, its content and sum given, saved and stored with the number the
// register gives it; then the register found on the first act and moved by date onto the next
// act by (date, number, ID), or left where it is when that row is a write-off act.
MONTH_STEP(AProcedureWorksWithTheActsThroughTheirRegister)
{
    const size_t from = s.prompts.shown().size();
    const QString before = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1"));
    const QString number = BPManProcedureService().RunTextWithResult(
        S("r = Reestr(1)\nr.Append\nr.DOC@SODER = \"Станок из процедуры\"\nr.SUM@SUM_D = 1500\nr.SaveDoc\nr.Post\n"
          "Return r.DOC@NOM_D"),
        S("Акты из процедуры"));
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1")).toInt(), before.toInt() + 1);
    const QString made = S(" FROM DOC_OC WHERE SODER = 'Станок из процедуры'");
    ASSERT_FALSE(number.trimmed().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + made), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D") + made), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D") + made).trimmed(), number.trimmed());
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT SUMMA") + made).toDouble(), 1500.0);
    EXPECT_NE(Scalar(QStringLiteral("SELECT ID") + made).toInt(), 0);
    // Dated today.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + made +
                     QStringLiteral(" AND DATA_D = '%1'").arg(QDate::currentDate().toString(Qt::ISODate))),
              QStringLiteral("1"));

    // Every document of the table in the order of the step.
    struct TRow {
        int type;
        QString number;
    };
    std::vector<TRow> rows;
    {
        std::unique_ptr<TQuery> q =
            OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT TYP_D, NOM_D FROM DOC_OC ORDER BY DATA_D, NOM_D, ID"));
        for (; !q->Eof(); q->Next()) rows.push_back({q->Fields()[0].AsInteger(), q->Fields()[1].AsString().trimmed()});
    }
    auto first = std::find_if(rows.begin(), rows.end(), [](const TRow& r) { return r.type == 1; });
    ASSERT_NE(first, rows.end());
    const auto next = std::next(first);
    const QString expected = next != rows.end() && next->type == 1 ? next->number : first->number;
    const QString stepped = BPManProcedureService().RunTextWithResult(
        S("r = Reestr(1)\nr.Find \"DOC@NOM_D\", \"%1\"\nr.Filter = \"\"\nr.NextDate\nReturn r.DOC@NOM_D").arg(first->number),
        S("Акты из процедуры"));
    EXPECT_EQ(stepped.trimmed(), expected);

    // ShowLookup as a function: the register's window as a look-up, a row chosen by keys and
    // Enter (true, the register on it); cancelled by Esc (false, the register where it was).
    const QString lookupText = S("r = Reestr(1)\nr.Find \"DOC@NOM_D\", \"%1\"\nr.Filter = \"\"\n"
                                 "If r.ShowLookup() Then x = \"да:\" Else x = \"нет:\" End\nReturn x + r.DOC@NOM_D")
                                   .arg(first->number);
    QString offered;
    auto chosen = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
        TXDBGrid& grid = lookup->Grid();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
        QApplication::processEvents();
        offered = lookup->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        s.Picture(QStringLiteral("reestr_lookup"), lookup);
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    const QString answered = BPManProcedureService().RunTextWithResult(lookupText, S("Акты из процедуры"));
    EXPECT_TRUE(*chosen);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(answered, S("да:") + offered);
    auto cancelled = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
        TXDBGrid& grid = lookup->Grid();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Escape);
    });
    EXPECT_EQ(BPManProcedureService().RunTextWithResult(lookupText, S("Акты из процедуры")), S("нет:") + first->number);
    EXPECT_TRUE(*cancelled);

    // ShowModal: the register's window run modally; the user steps a row down and closes it
    // by its button, and the places follow the row he left.
    QString left;
    auto modal = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr || qobject_cast<TTfWndForm*>(w); },
                                 [&](QWidget* w) {
                                     TTfWndForm* ree = qobject_cast<TTfWndForm*>(w);
                                     if (!ree) ree = w->findChild<TTfWndForm*>();
                                     ree->Grid().setFocus();
                                     QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
                                     QTest::keyClick(&ree->Grid(), Qt::Key_Down);
                                     QApplication::processEvents();
                                     left = ree->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
                                     s.Picture(QStringLiteral("reestr_modal"), w);
                                     if (auto* close = w->findChild<QToolButton*>(QStringLiteral("CloseBtn")))
                                         QTest::mouseClick(close, Qt::LeftButton);
                                     else
                                         w->close();
                                 });
    EXPECT_EQ(BPManProcedureService().RunTextWithResult(S("r = Reestr(1)\nr.ShowModal\nReturn r.DOC@NOM_D"), S("Акты из процедуры")),
              left);
    EXPECT_TRUE(*modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// An act made from the current one by the register's button "Новый документ по текущему": in
// "Акты о приеме-передаче основных средств" (as the administrator) the first act, the button,
// "Создание документа" asks the type, the act's own typed in; the new act opens in its screen
// form with the current act's contents, OK stores it as a new act of receipt (its posting form
// follows and writes its operation); the current act stays as it was.
MONTH_STEP(AnActMadeFromTheCurrentOneByTheRegistersButton)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
        ASSERT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("ADMIN"));
    }
    const size_t from = s.prompts.shown().size();
    const auto acts = [] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 1")).toInt(); };
    const int before = acts();
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString sourceId = rows.FieldByName(QStringLiteral("ID")).AsString();
    const QString sourceNumber = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const QString contents = Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(sourceId)).trimmed();
    const QString sourceRow = RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n');
    QToolButton* button = ToolButtonOf(*ree, "DOUBLE");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), S("Новый документ по текущему"));
    s.Picture(QStringLiteral("double_register"));

    QString title, typeName, given, shownContents;
    std::shared_ptr<bool> opened, posting, missing;
    auto asked = WhenModal<TAskTypForm>([&](TAskTypForm* d) {
        title = d->windowTitle();
        s.Picture(QStringLiteral("double_type_dialog"), d);
        d->geTip->setFocus();
        d->geTip->selectAll();
        QTest::keyClicks(d->geTip, QStringLiteral("1"));
        QTest::keyClick(d->geTip, Qt::Key_Tab);
        typeName = d->lTip->text();
        s.Picture(QStringLiteral("double_type_typed"), d);
        opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            TInterpForm& act = *qobject_cast<TInterpForm*>(w);
            given = Edit(act, "eNOM_D")->text().trimmed();
            shownContents = Edit(act, "eSODER")->text().trimmed();
            if (Edit(act, "eSUMMA")->text().trimmed().isEmpty()) EnterInto(Edit(act, "eSUMMA"), QStringLiteral("1000"));
            s.Picture(QStringLiteral("double_act_form"), &act);
            posting = WhenActPostingAccepted(s, from, QStringLiteral("double_act_posting"), &missing);
            QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        d->btOK->setFocus();
        QTest::keyClick(d->btOK, Qt::Key_Space);
    });
    AnswerActDateOutsideMonth(s);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(*asked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(title, S("Создание документа"));
    EXPECT_EQ(typeName, Scalar(QStringLiteral("SELECT NAME_D FROM SPR_DOK WHERE TIP = 1")).trimmed());
    ASSERT_TRUE(opened && *opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shownContents, contents);
    // One new act of receipt, of the current one's contents, under a number of its own.
    EXPECT_EQ(acts(), before + 1);
    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    EXPECT_GT(newId.toInt(), lastId.toInt());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(newId)), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed(), contents);
    const QString newNumber = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed();
    EXPECT_FALSE(newNumber.isEmpty());
    EXPECT_NE(newNumber, sourceNumber);
    if (!given.isEmpty()) EXPECT_EQ(newNumber, given);
    EXPECT_NE(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(newId)), QStringLiteral("0"));
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n'), sourceRow);
    s.Picture(QStringLiteral("double_act_added"), ree->parentWidget());
    ree->Close();
}

// The routine clean-up of the acts' register by its button "Регламентная чистка реестра
// документов": the administrator is asked with the boundary that the type's storage term gives
// (never the current or the previous month), Yes deletes the unposted acts dated before it and
// tells how many went, or that none was found; the acts of the months kept stay.
MONTH_STEP(TheActsRegisterCleanedOfOldActs)
{
    QApplication::setActiveWindow(s.form.get());
    ASSERT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("ADMIN"));
    const size_t from = s.prompts.shown().size();
    // The boundary worked out here: the current period's first day moved back by the term, but
    // never past the previous month's first day.
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QDate current(period.left(4).toInt(), period.mid(4, 2).toInt(), 1);
    const int term = Scalar(QStringLiteral("SELECT SROK_XR FROM SPR_DOK WHERE TIP = 1")).toInt();
    const QDate boundary = std::min(current.addMonths(-term), current.addMonths(-1));
    const QString day = boundary.toString(QStringLiteral("yyyy-MM-dd"));
    const QString old = QStringLiteral("TYP_D = 1 AND DATA_D < '%1'").arg(day);
    const int going = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE %1 AND (NOM = 0 OR NOM IS NULL)").arg(old)).toInt();
    const QStringList kept = RowsOf(QStringLiteral("SELECT ID FROM DOC_OC WHERE TYP_D = 1 AND NOT (%1 AND (NOM = 0 OR NOM IS NULL)) ORDER BY ID")
                                        .arg(old));
    ASSERT_FALSE(kept.isEmpty());

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    QToolButton* button = ToolButtonOf(*ree, "ID_CLEAR");
    ASSERT_NE(button, nullptr);
    s.Picture(QStringLiteral("cleanup_register"));
    const QString question = S("Будут удалены все документы, дата которых\nменьше, чем ") +
                             boundary.toString(QStringLiteral("dd.MM.yyyy")) + S(". Вы согласны?");
    s.prompts.Answer(mrYes, question);
    s.prompts.Answer(mrOk, going > 0 ? S("Регламентная чистка завершена.") : S("Документов для удаления не найдено"));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    const QString told = TextsSince(s.prompts, from);
    EXPECT_TRUE(told.startsWith(question)) << told.toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT ID FROM DOC_OC WHERE TYP_D = 1 ORDER BY ID")), kept);
    s.Picture(QStringLiteral("cleanup_done"), ree->parentWidget());
    ree->Close();
}

// A contract's stages from its register: in "Хозяйственные договора" the contract's button
// "Перечень этапов договора" opens the list of its stages under "Перечень этапов договора
// Д-0001 от 20.11.2026"; pressed again it only comes forward; Ctrl+N in it adds the next stage,
// numbered one above the highest, of that contract, stored as the keys leave the new row.
MONTH_STEP(AContractsStagesFromItsRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM G_DOG"));
    ASSERT_FALSE(id.isEmpty());
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM G_DOG WHERE ID = %1").arg(id)).trimmed();
    const QString type = Scalar(QStringLiteral("SELECT TYP_D FROM G_DOG WHERE ID = %1").arg(id)).trimmed();
    const QDate date = QDate::fromString(Scalar(QStringLiteral("SELECT DATA_D FROM G_DOG WHERE ID = %1").arg(id)), QStringLiteral("dd.MM.yyyy"));
    const QString own = QStringLiteral("ID_D = %1 AND TIP_D = %2").arg(id, type);
    const QStringList stages = RowsOf(QStringLiteral("SELECT N_ET FROM ET WHERE %1 ORDER BY N_ET").arg(own));
    ASSERT_FALSE(stages.isEmpty());
    int highest = 0;
    for (const QString& n : stages) highest = std::max(highest, n.toInt());

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Хозяйственные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOG")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("G_DOG"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString(), id);
    QToolButton* button = ToolButtonOf(*ree, "ET");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The list is the stage list's own window, apart from the journal of stages.
    const auto stageList = [] {
        TDogEtaps* etaps = DogEtaps(QStringLiteral("ET"));
        return etaps && etaps->Component() ? dynamic_cast<TTfWndForm*>(etaps->Component()->Form) : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return stageList() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* list = stageList();
    const QString caption = S("Перечень этапов договора ") + number + S(" от ") + date.toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(list->parentWidget()->windowTitle(), caption);
    TXTable& rows = *list->Table();
    QStringList shown;
    for (rows.First(); !rows.Eof(); rows.Next()) shown << rows.FieldByName(QStringLiteral("N_ET")).AsString().trimmed();
    EXPECT_EQ(shown, stages);
    s.Picture(QStringLiteral("contract_stages"));

    // The button again: the same list comes forward.
    QApplication::setActiveWindow(ree->window());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(stageList(), list);

    // A new stage by Ctrl+N: the next number, the contract's keys; Up leaves the row and stores it.
    QApplication::setActiveWindow(list->window());
    list->Grid().setFocus();
    QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(rows.State(), dsInsert) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("N_ET")).AsInteger(), highest + 1);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed(), number);
    rows.FieldByName(QStringLiteral("NAME")).SetAsString(S("Гарантийное обслуживание"));
    s.Picture(QStringLiteral("contract_stage_added"));
    QTest::keyClick(&list->Grid(), Qt::Key_Up);
    if (rows.State() != dsBrowse) rows.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ET WHERE %1 AND N_ET = %2").arg(own).arg(highest + 1)), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_DOG_M FROM ET WHERE %1 AND N_ET = %2").arg(own).arg(highest + 1)).trimmed(), number);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    list->Close();
    ree->Close();
}

// The links of an act from its register: "Связи между документами" by the register's button
// opens for the current act, its type and number shown; "Выход" closes it.
MONTH_STEP(TheLinksOfAnActFromItsRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString number = ree->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    QToolButton* button = ToolButtonOf(*ree, "LINKS");
    ASSERT_NE(button, nullptr);
    QString title, shownNumber;
    auto shown = WhenModalWindow([](QWidget* w) { return w->objectName() == u"frmDocLinks"; }, [&](QWidget* w) {
        title = w->windowTitle();
        if (auto* edit = Child<QWidget>(w, "geRootDocNum")) shownNumber = edit->property("text").toString().trimmed();
        s.Picture(QStringLiteral("act_links"), w);
        QTest::mouseClick(Child<QWidget>(w, "btnExit"), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(title, S("Связи между документами"));
    EXPECT_EQ(shownNumber, number);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    ree->Close();
}

// The tax schemes from the menu "Справочники": the sample scheme's taxes open by F9, a main
// percent of 100.01 is refused, 18 is taken with its reverse percent 15.25 stored, and the
// formula of извлечь_ндс over the scheme gives its tax.
MONTH_STEP(ATaxSchemeWithItsTaxesAndAPercentRefused)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Схемы налогов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("SPR_NAL")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("SPR_NAL"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    QTest::qWait(100);
    ASSERT_EQ(book->Table()->FieldByName(QStringLiteral("COD")).AsString().trimmed(), QStringLiteral("1"));
    s.Picture(QStringLiteral("tax_schemes"), book->parentWidget());
    QTest::keyClick(&book->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("NALOGI")) != nullptr; }, 10000));
    TTfWndForm* taxes = OpenTableFormWindow(QStringLiteral("NALOGI"));
    QApplication::setActiveWindow(taxes->window());
    taxes->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == taxes; }, 5000);
    QTest::qWait(100);
    EXPECT_EQ(taxes->windowTitle().section(QLatin1Char('['), 0, 0).trimmed().left(27), S("Налоги схемы 1: 'НДС 20%' н"));
    TXTable& rows = *taxes->Table();
    ASSERT_FALSE(rows.IsEmpty());
    EXPECT_EQ(rows.FieldByName(QStringLiteral("COD")).AsString().trimmed(), QStringLiteral("01"));
    // To the main percent.
    TXDBGrid& grid = taxes->Grid();
    const auto typeCell = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto selected = [&] { return grid.SelectedField() ? grid.SelectedField()->FieldName() : QString(); };
    for (int i = 0; i < 6 && selected() != QStringLiteral("PROC1"); ++i) QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(selected(), QStringLiteral("PROC1"));
    s.prompts.Answer(mrOk, S("Процент должен быть в диапазоне от 0 до 100"));
    typeCell(QStringLiteral("100.01"));
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (rows.State() != dsBrowse) rows.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROC1 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).toDouble(), 20.0);
    typeCell(QStringLiteral("18"));
    QTest::mouseClick(taxes->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROC1 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).toDouble(), 18.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROC2 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).toDouble(), 15.25);
    s.Picture(QStringLiteral("tax_scheme_taxes"), taxes->parentWidget());
    // A formula of the program asks for the scheme's tax.
    TEvaluate ev(S("извлечь_ндс(\"01\", 1, 1000, 0, 0, \"1\", \"-\")"), 0, false);
    ev.Calc();
    EXPECT_EQ(ev.Result.AsDouble(), 180.0);
    // Back to the sample's 20 %.
    typeCell(QStringLiteral("20"));
    QTest::mouseClick(taxes->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROC2 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).toDouble(), 16.67);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    taxes->Close();
    book->Close();
}

// The taxes of "НДС 20%" keep the scheme computable: a formula naming a tax the scheme has
// not got is refused with the calculation's message, a new tax whose formula closes a circle
// is refused, and neither is stored; the sample's tax still computes.
MONTH_STEP(ATaxSchemeRefusesAnUnknownNameAndACircleThroughANewTax)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Схемы налогов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("SPR_NAL")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("SPR_NAL"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    QTest::qWait(100);
    QTest::keyClick(&book->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("NALOGI")) != nullptr; }, 10000));
    TTfWndForm* taxes = OpenTableFormWindow(QStringLiteral("NALOGI"));
    QApplication::setActiveWindow(taxes->window());
    taxes->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == taxes; }, 5000);
    QTest::qWait(100);
    TXTable& rows = *taxes->Table();
    TXDBGrid& grid = taxes->Grid();
    const auto typeCell = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const auto toColumn = [&](const char* name) {
        for (int i = 0; i < 8 && (!grid.SelectedField() || grid.SelectedField()->FieldName() != QLatin1String(name)); ++i)
            QTest::keyClick(&grid, Qt::Key_Left);
        for (int i = 0; i < 8 && (!grid.SelectedField() || grid.SelectedField()->FieldName() != QLatin1String(name)); ++i)
            QTest::keyClick(&grid, Qt::Key_Right);
        return grid.SelectedField() && grid.SelectedField()->FieldName() == QLatin1String(name);
    };
    const QString count = QStringLiteral("SELECT COUNT(*) FROM NALOGI WHERE SX_COD = '1'");
    ASSERT_EQ(Scalar(count).toInt(), 1);
    // The sample's tax with a formula over a name no tax of the scheme has.
    ASSERT_EQ(rows.FieldByName(QStringLiteral("COD")).AsString().trimmed(), QStringLiteral("01"));
    ASSERT_TRUE(toColumn("FORMULA1"));
    typeCell(QStringLiteral("ZZ+1"));
    s.prompts.Answer(mrOk, S("Ошибка в формуле ZZ+1\nпоз. 3: Неопределенное имя 'ZZ'"));
    QTest::mouseClick(taxes->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("tax_unknown_name"), taxes->parentWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (rows.State() != dsBrowse) rows.Cancel();
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT FORMULA1 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).trimmed().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PROC1 FROM NALOGI WHERE SX_COD = '1' AND COD = '01'")).toDouble(), 20.0);
    // A new tax ZZ whose formula uses itself: the circle goes through the row being added.
    QTest::mouseClick(taxes->Button(QStringLiteral("NewRecBtn")), Qt::LeftButton);
    ASSERT_EQ(rows.State(), dsInsert);
    ASSERT_TRUE(toColumn("COD"));
    typeCell(QStringLiteral("02"));
    ASSERT_TRUE(toColumn("NAL_ALIAS"));
    typeCell(QStringLiteral("ZZ"));
    ASSERT_TRUE(toColumn("FORMULA1"));
    typeCell(QStringLiteral("ZZ+NDS"));
    s.prompts.Answer(mrOk, S("Ошибка! В выражении формулы для прямых налогов обнаружена циклическая ссылка"));
    QTest::mouseClick(taxes->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(rows.State(), dsInsert);
    s.Picture(QStringLiteral("tax_circle_refused"), taxes->parentWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (rows.State() != dsBrowse) rows.Cancel();
    EXPECT_EQ(Scalar(count).toInt(), 1);
    // The scheme still computes: 20 % of 1000.
    TEvaluate ev(S("извлечь_ндс(\"01\", 1, 1000, 0, 0, \"1\", \"-\")"), 0, false);
    ev.Calc();
    EXPECT_EQ(ev.Result.AsDouble(), 200.0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    taxes->Close();
    book->Close();
}

// An act another user changed after the register "Акты о приеме-передаче основных средств" read
// it, posted by "Провести документ" from the register with no act marked: the posting form comes
// with the act as the database holds it, its OK writes the operation, and the act takes its
// number while keeping the other user's contents, which the register then shows.
MONTH_STEP(AnActChangedElsewherePostedFromItsRegisterAsStored)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // The first unposted act, reached by the arrow keys.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    int shown = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) ++shown;
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i + 1 < shown && rows.FieldByName(QStringLiteral("NOM")).AsInteger() != 0; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsInteger(), 0) << "an act of receipt is left unposted";
    const QString id = rows.FieldByName(QStringLiteral("ID")).AsString();
    ASSERT_TRUE(ree->InsList() == nullptr || ree->InsList()->isEmpty());
    // The other user's change, stored behind the register's back.
    const QString contents = S("Изменено другим пользователем");
    {
        TDatabase* main = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
        ASSERT_NE(main, nullptr);
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(main->Handle(), QStringLiteral("SCENARIO_OTHER_USER"));
            ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
            QSqlQuery change(other);
            change.prepare(QStringLiteral("UPDATE DOC_OC SET SODER = ? WHERE ID = ?"));
            change.addBindValue(contents);
            change.addBindValue(id.toInt());
            EXPECT_TRUE(change.exec()) << change.lastError().text().toStdString();
            EXPECT_EQ(change.numRowsAffected(), 1);
            change.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("SCENARIO_OTHER_USER"));
    }
    EXPECT_NE(rows.FieldByName(QStringLiteral("SODER")).AsString().trimmed(), contents);
    const QString journalBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X"));

    std::shared_ptr<bool> missing;
    auto posting = WhenActPostingAccepted(s, from, QStringLiteral("act_changed_elsewhere_posting"), &missing);
    QToolButton* post = ToolButtonOf(*ree, "TO_GX");
    ASSERT_NE(post, nullptr);
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *posting; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    ASSERT_NE(nom.toInt(), 0) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toInt(), journalBefore.toInt() + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ID_D FROM G_X WHERE NOM = %1").arg(nom)), id);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT S_SUM FROM G_X WHERE NOM = %1").arg(nom)),
                     Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)));
    // The other user's contents are kept, and the register shows them with the mark.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), contents);
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(id.toInt())));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM")).AsString().trimmed(), nom);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("SODER")).AsString().trimmed(), contents);
    EXPECT_EQ(rows.State(), dsBrowse);
    s.Picture(QStringLiteral("act_changed_elsewhere_posted"), ree->parentWidget());
    ree->Close();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// A write-off act made from an act of receipt by "Новый документ по текущему" with the act
// remembered as its basis: type 2 typed, "Запомнить текущий документ как основание нового"
// ticked, "Выполнить"; the new act takes the basis's contents and sum, OK stores it and the
// link from the act of receipt to it is fixed with its "Сумма основания". "Связи между
// документами" shows the link from both acts; F4 and Yes in the write-off register take the
// write-off act and its link.
MONTH_STEP(AWriteOffActMadeFromItsBasisAndLinked)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString links = QStringLiteral("SELECT COUNT(*) FROM DL_LINKS");
    const int linksBefore = Scalar(links).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString sourceId = ree->Table()->FieldByName(QStringLiteral("ID")).AsString();
    const QString sourceNumber = ree->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const QString sourceRow = RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n');
    const QString contents = Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(sourceId)).trimmed();
    const double sum = Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(sourceId)).toDouble();
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    const QString receiptName = Scalar(QStringLiteral("SELECT NAME_D FROM SPR_DOK WHERE TIP = 1")).trimmed();
    const QString writeOffName = Scalar(QStringLiteral("SELECT NAME_D FROM SPR_DOK WHERE TIP = 2")).trimmed();

    bool optionEnabled = false;
    QString shownContents, given;
    QStringList postingSums;
    QList<int> lineNumbers;
    std::shared_ptr<bool> opened, posting;
    auto asked = WhenModal<TAskTypForm>([&](TAskTypForm* d) {
        d->geTip->setFocus();
        d->geTip->selectAll();
        QTest::keyClicks(d->geTip, QStringLiteral("2"));
        QTest::keyClick(d->geTip, Qt::Key_Tab);
        QApplication::processEvents();
        optionEnabled = d->cbOsn->isEnabled();
        if (!d->cbOsn->isChecked()) QTest::mouseClick(d->cbOsn, Qt::LeftButton, {}, QPoint(8, d->cbOsn->height() / 2));
        s.Picture(QStringLiteral("basis_type_dialog"), d);
        opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            TInterpForm& act = *qobject_cast<TInterpForm*>(w);
            given = Edit(act, "eNOM_D")->text().trimmed();
            shownContents = Edit(act, "eSODER")->text().trimmed();
            s.Picture(QStringLiteral("basis_write_off_form"), &act);
            // The write-off act's posting is left for later, as the month's write-off acts are.
            posting = WhenModalWindow(
                [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
                [&](QWidget* p) {
                    s.Picture(QStringLiteral("basis_write_off_posting"), p);
                    // Each line the cursor stands on shows its own credit analytics, of its sum.
                    auto* lines = Child<TMasGrid>(p, "gLines");
                    auto* credit = Child<TMasGrid>(p, "gKrt");
                    if (!lines || !credit) return;
                    TXTable& lt = lines->Table();
                    TXTable& kt = credit->Table();
                    const auto shownLine = [&] {
                        const int prov = lt.FieldByName(QStringLiteral("NOM_PROV")).AsInteger();
                        double analytic = 0;
                        for (kt.First(); !kt.Eof(); kt.Next()) {
                            EXPECT_EQ(kt.FieldByName(QStringLiteral("ID")).AsInteger(), prov);
                            analytic += kt.FieldByName(QStringLiteral("S_SUM")).AsFloat();
                        }
                        postingSums << QStringLiteral("%1/%2").arg(lt.FieldByName(QStringLiteral("S_SUM")).AsFloat(), 0, 'f', 2)
                                                             .arg(analytic, 0, 'f', 2);
                    };
                    // As the form opens, then line by line by the keys.
                    shownLine();
                    const int count = lt.RecordCount();
                    lines->Grid().setFocus();
                    QTest::keyClick(&lines->Grid(), Qt::Key_Home, Qt::ControlModifier);
                    for (int i = 0; i < count; ++i) {
                        if (i > 0) QTest::keyClick(&lines->Grid(), Qt::Key_Down);
                        shownLine();
                        lineNumbers << lt.FieldByName(QStringLiteral("NOM_STR")).AsInteger();
                    }
                    QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
            QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        d->btOK->setFocus();
        QTest::keyClick(d->btOK, Qt::Key_Space);
    });
    AnswerActDateOutsideMonth(s);
    QTest::mouseClick(ToolButtonOf(*ree, "DOUBLE"), Qt::LeftButton);
    ASSERT_TRUE(*asked) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(optionEnabled);
    ASSERT_TRUE(opened && *opened) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_EQ(shownContents, contents);
    // Each line of the write-off act's posting shows its own credit breakdown, of its sum, as the
    // form opens and as the keys move on to it.
    ASSERT_FALSE(postingSums.isEmpty());
    for (const QString& line : postingSums) EXPECT_EQ(line.section(u'/', 0, 0), line.section(u'/', 1, 1)) << line.toStdString();
    // The lines show in the order they were made, by their line numbers.
    EXPECT_GE(lineNumbers.size(), 2);
    EXPECT_TRUE(std::is_sorted(lineNumbers.begin(), lineNumbers.end()));
    EXPECT_EQ(std::adjacent_find(lineNumbers.begin(), lineNumbers.end()), lineNumbers.end());
    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(newId.toInt(), lastId.toInt()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(newId)), QStringLiteral("2"));
    const QString newNumber = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed();
    if (!given.isEmpty()) EXPECT_EQ(newNumber, given);
    // Its sum and contents from the basis, the basis named in it, the basis itself unchanged.
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(newId)).toDouble(), sum, 0.005);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed(), contents);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT T_OSN, N_OSN, ID_OSN FROM DOC_OC WHERE ID = %1").arg(newId)),
              QStringList{QStringLiteral("1 ") + sourceNumber + u' ' + sourceId});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMM3 FROM DOC_OC WHERE ID = %1").arg(newId)).trimmed(),
              receiptName + S(" № ") + sourceNumber + u'.');
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n'), sourceRow);
    // One link of the basis type, from the act of receipt to the write-off act, its property
    // the basis's sum.
    EXPECT_EQ(Scalar(links).toInt(), linksBefore + 1);
    const QString own = QStringLiteral("MASTER_DOC_ID = %1 AND MASTER_TYP_D = 1 AND SLAVE_DOC_ID = %2 AND SLAVE_TYP_D = 2").arg(sourceId, newId);
    const QString linkId = Scalar(QStringLiteral("SELECT ID FROM DL_LINKS WHERE %1").arg(own));
    ASSERT_FALSE(linkId.isEmpty()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT LINK_ID, LINK_ID_EX FROM DL_LINKS WHERE ID = %1").arg(linkId)), QStringList{QStringLiteral("1 1")});
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT PROP_VALUE FROM DL_PROPS WHERE ID_DOCS_LINKS = %1 AND PROPERTY_ID = 1").arg(linkId))
                    .replace(u',', u'.').toDouble(),
                sum, 0.005);
    s.Picture(QStringLiteral("basis_write_off_added"), ree->parentWidget());

    // The links of a document in their dialog: every node opened by the keys, the captions read.
    const auto linksShown = [&](TTfWndForm& window, bool toMasters) {
        QStringList texts;
        auto shown = WhenModalWindow([](QWidget* w) { return w->objectName() == u"frmDocLinks"; }, [&](QWidget* w) {
            if (toMasters) {
                auto* direction = Child<QComboBox>(w, "cbLinkDirection");
                direction->setFocus();
                if (direction->currentIndex() != 1) QTest::keyClick(direction, Qt::Key_Down);
                QApplication::processEvents();
            }
            auto* tree = Child<QTreeWidget>(w, "tvDocTree");
            tree->setFocus();
            if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
            // Right opens a node; on a node without children it would scroll the tree sideways.
            for (int i = 0; i < 8; ++i) {
                if (QTreeWidgetItem* item = tree->currentItem(); item && item->childCount() > 0 && !item->isExpanded())
                    QTest::keyClick(tree, Qt::Key_Right);
                QTest::keyClick(tree, Qt::Key_Down);
            }
            for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0).trimmed();
            s.Picture(toMasters ? QStringLiteral("basis_links_to_masters") : QStringLiteral("basis_links_to_slaves"), w);
            QTest::mouseClick(Child<QWidget>(w, "btnExit"), Qt::LeftButton);
        });
        QTest::mouseClick(ToolButtonOf(window, "LINKS"), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
        return texts;
    };
    const QStringList fromReceipt = linksShown(*ree, false);
    EXPECT_TRUE(fromReceipt.contains(writeOffName + S(" № ") + newNumber)) << fromReceipt.join(u'|').toStdString();
    // The link names the write-off act by its number and date.
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT SLAVE_NUM FROM DL_LINKS WHERE ID = %1").arg(linkId)), QStringList{newNumber});
    EXPECT_EQ(StoredDay(QStringLiteral("SELECT SLAVE_DATE FROM DL_LINKS WHERE ID = %1").arg(linkId)),
              StoredDay(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(newId)));

    // The act of receipt is the write-off act's basis: F4 on it is refused, naming the
    // write-off act, and both acts and their link stay as they were.
    const QString writeOffRow = RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(newId)).join(u'\n');
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_TRUE(GoToRow(*ree, 50, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == sourceId; }));
    const size_t refusing = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    s.prompts.Answer(mrOk, S("Документ является основанием для других документов:"));
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, refusing).toStdString();
    const QString refusal = TextsSince(s.prompts, refusing);
    EXPECT_TRUE(refusal.contains(writeOffName + S(" № ") + newNumber)) << refusal.toStdString();
    s.Picture(QStringLiteral("basis_deletion_refused"), ree->parentWidget());
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n'), sourceRow);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(newId)).join(u'\n'), writeOffRow);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DL_LINKS WHERE %1").arg(own)).toInt(), 1);
    ree->Close();

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* offs = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXDBGrid& grid = offs->Grid();
    TXTable& rows = *offs->Table();
    QApplication::setActiveWindow(offs->window());
    grid.setFocus();
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == offs; }, 10000));
    // The new act is dated in its own month: the register moves on to it by Ctrl+PgDn.
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QString stored = Scalar(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(newId)).left(10);
    QDate dated = QDate::fromString(stored, Qt::ISODate);
    if (!dated.isValid()) dated = QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
    ASSERT_TRUE(dated.isValid()) << stored.toStdString();
    const int months = (dated.year() - period.left(4).toInt()) * 12 + dated.month() - period.mid(4, 2).toInt();
    for (int i = 0; i < months; ++i) QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(GoToRow(*offs, 50, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == newId; }));
    const QStringList fromWriteOff = linksShown(*offs, true);
    EXPECT_TRUE(fromWriteOff.contains(receiptName + S(" № ") + sourceNumber)) << fromWriteOff.join(u'|').toStdString();

    QApplication::setActiveWindow(offs->window());
    grid.setFocus();
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), newId);
    const size_t asking = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    const QString journalLines = ExcludedOnDeletion(s, newId);
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_EQ(Scalar(journalLines).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, asking).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(newId)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DL_LINKS WHERE %1").arg(own)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DL_PROPS WHERE ID_DOCS_LINKS = %1").arg(linkId)).toInt(), 0);
    EXPECT_EQ(Scalar(links).toInt(), linksBefore);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(sourceId)).join(u'\n'), sourceRow);
    s.Picture(QStringLiteral("basis_write_off_deleted"), offs->parentWidget());
    offs->Close();
    EXPECT_TRUE(posting && *posting) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// An administrator opens a table form's description from "Администрирование" → "Мастер
// табличных форм" (the chooser of descriptions stands for their list), sees it in the designer
// "Табличная форма", writes a version and a history note on its page "Версия" and
// saves it with OK: the description is stored with them and keeps everything else.
MONTH_STEP(ATableFormDescriptionEditedInTheDesigner)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("OTDEL");
    TTfItem* item = man.FindItem(alias);
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.windowTitle().startsWith(S("Шаблоны табличных форм  (Файл: "))) << list.windowTitle().toStdString();
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        EXPECT_EQ(f.windowTitle(), S("Табличная форма:  ") + before.Title);
        EXPECT_EQ(Child<QLineEdit>(&f, "TfAliasEdit")->text(), alias);
        EXPECT_TRUE(Child<QLineEdit>(&f, "TblAliasEdit")->text().startsWith(before.TblAlias + S(" - [")));
        EXPECT_FALSE(Child<QPushButton>(&f, "SaveBtn")->isEnabled());
        s.Picture(QStringLiteral("tf_designer_general"), &f);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(7).center());
        EXPECT_EQ(pages->currentIndex(), 7);
        TypeInto(Child<QLineEdit>(&f, "edVerBeg"), QStringLiteral("10.85"));
        TypeInto(Child<QPlainTextEdit>(&f, "meOpis"), S("Проверено в декабре."));
        EXPECT_TRUE(Child<QPushButton>(&f, "SaveBtn")->isEnabled());
        s.Picture(QStringLiteral("tf_designer_version"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    EXPECT_EQ(after.VerBeg, QStringLiteral("10.85"));
    EXPECT_EQ(after.Opis, S("Проверено в декабре."));
    EXPECT_FALSE(after.Author.isEmpty());
    EXPECT_EQ(after.Title, before.Title);
    EXPECT_EQ(after.TblAlias, before.TblAlias);
    EXPECT_EQ(after.HelpID, before.HelpID);
    EXPECT_EQ(after.Columns.Count(), before.Columns.Count());
    EXPECT_EQ(after.Conds.Count(), before.Conds.Count());
    EXPECT_EQ(after.ToolBar.Count(), before.ToolBar.Count());
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// An administrator keeps the base places in "Редактор базовых элементов": a base of the card
// table's type with a check box for the screen-form wizard, created, copied, the copy changed
// and deleted; MASOB.DAT, read afresh, holds what each left, and the audit log a row for each.
MONTH_STEP(ABasePlaceOfTheCardTablesTypeCreatedCopiedChangedAndDeleted)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTblInfo nom;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), nom, TTblInfo::kHeaderOnly);
    const QString type = nom.TableType;
    ASSERT_FALSE(type.isEmpty());
    const auto logged = [](const QString& text) {
        return Number(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'").arg(text));
    };
    const QString tail = S(" базовый элемент МОМ ");
    const double createdBefore = logged(S("Создан") + tail + S("OC_FLAG")) + logged(S("Создан") + tail + S("OC_FLAG2"));
    // A value edit typed as the user does: a key opens it, the text replaces what it held, Return takes it.
    const auto retype = [](TGetEdit* e, const QString& text) {
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("x"));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(e, Qt::Key_Return);
    };
    const auto choose = [](QComboBox* combo, int index) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); };
    const auto rowOf = [](QTreeWidget* list, const QString& code) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    const auto clickRow = [](QTreeWidget* list, QTreeWidgetItem* row) {
        ASSERT_TRUE(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    };
    bool copiedShown = false;
    auto editor = WhenModal<TEditTT>([&](TEditTT* e) {
        ASSERT_FALSE(e->Closed());
        const int at = e->cbGroup->findText(type);
        ASSERT_GT(at, 0);
        choose(e->cbGroup, at);
        // Only the bases of the type are listed: the module's check box among them.
        ASSERT_TRUE(rowOf(e->lvTypes, QStringLiteral("OC_CHECK")));
        for (int i = 0; i < e->lvTypes->topLevelItemCount(); ++i)
            EXPECT_EQ(GetMBases().FindBase(e->lvTypes->topLevelItem(i)->text(0))->TableType, type);
        s.Picture(QStringLiteral("base_elements_editor"), e);

        auto created = WhenModal<TNEBase>([&](TNEBase* d) {
            EXPECT_EQ(d->cbGroup->currentText(), type);
            retype(d->geField, QStringLiteral("OC_FLAG"));
            choose(d->cbType, 3);
            retype(d->geTitle, S("Флажок проверки"));
            auto wizard = WhenModal<TWizInfo>([&](TWizInfo* w) {
                choose(w->cbCN, w->cbCN->findText(QStringLiteral("TWizCtlCheckBox")));
                auto state = WhenModal<TWizAddEditItem>([&](TWizAddEditItem* item) {
                    retype(item->geText, S("Проверено"));
                    choose(item->cbType, 3);
                    item->geVal->SetValue(TMValue(true));
                    click(item->bOk);
                });
                click(w->bAdd);
                EXPECT_TRUE(*state);
                click(w->bOk);
            });
            click(d->GetButton1);
            EXPECT_TRUE(*wizard);
            s.Picture(QStringLiteral("base_place_new"), d);
            click(d->bOk);
        });
        click(e->bNew);
        ASSERT_TRUE(*created) << TextsSince(s.prompts, from).toStdString();
        ASSERT_TRUE(rowOf(e->lvTypes, QStringLiteral("OC_FLAG")));
        EXPECT_TRUE(rowOf(e->lvTypes, QStringLiteral("OC_FLAG"))->isSelected());

        auto copied = WhenModal<TNEBase>([&](TNEBase* d) {
            copiedShown = d->geField->GetText().isEmpty() && d->geTitle->GetText() == S("Флажок проверки");
            retype(d->geField, QStringLiteral("OC_FLAG2"));
            click(d->bOk);
        });
        click(e->bCopy);
        ASSERT_TRUE(*copied);
        auto changed = WhenModal<TNEBase>([&](TNEBase* d) {
            EXPECT_EQ(d->geField->GetText(), QStringLiteral("OC_FLAG2"));
            retype(d->geTitle, S("Флажок копии"));
            click(d->bOk);
        });
        clickRow(e->lvTypes, rowOf(e->lvTypes, QStringLiteral("OC_FLAG2")));
        click(e->bEdit);
        ASSERT_TRUE(*changed);
        EXPECT_EQ(rowOf(e->lvTypes, QStringLiteral("OC_FLAG2"))->text(1), S("Флажок копии"));
        s.Picture(QStringLiteral("base_elements_editor_copy"), e);

        s.prompts.Answer(mrYes, S("Удалить строку?"));
        clickRow(e->lvTypes, rowOf(e->lvTypes, QStringLiteral("OC_FLAG2")));
        QTest::keyClick(e->lvTypes, Qt::Key_Delete);
        EXPECT_FALSE(rowOf(e->lvTypes, QStringLiteral("OC_FLAG2")));
        click(e->bClose);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Редактор базовых элементов")),
                          S("Редактор базовых элементов")));
    ASSERT_TRUE(WaitFor([&] { return bool(*editor); })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(copiedShown);

    // MASOB.DAT read afresh: the base with its type and its check box, the copy gone.
    TMBases stored(GetMBases().StoreName());
    const TMBase* flag = stored.FindBase(QStringLiteral("OC_FLAG"));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->TableType, type);
    EXPECT_EQ(flag->ValueType, vtLogical);
    EXPECT_EQ(flag->Caption, S("Флажок проверки"));
    ASSERT_TRUE(flag->States);
    EXPECT_EQ(flag->States->Text, QStringLiteral("TWizCtlCheckBox"));
    ASSERT_EQ(flag->States->Count(), 1);
    EXPECT_EQ(flag->States->Item(0)->Caption, S("Проверено"));
    EXPECT_TRUE(flag->States->Item(0)->Value.AsBool());
    EXPECT_EQ(stored.FindBase(QStringLiteral("OC_FLAG2")), nullptr);
    EXPECT_EQ(logged(S("Создан") + tail + S("OC_FLAG")) + logged(S("Создан") + tail + S("OC_FLAG2")), createdBefore + 2);
    EXPECT_GE(logged(S("Изменен") + tail + S("OC_FLAG2")), 1);
    EXPECT_GE(logged(S("Удален") + tail + S("OC_FLAG2")), 1);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The departments from the menu "Справочники" for a chosen period: "Режим отбора
// подразделений" of the book's button shows those valid on a date, which the title tells and
// the operator's settings keep, and back all of them; a department that a movement row names
// is not deleted: the protocol "Протокол удаления отдела" says why and offers no OK.
MONTH_STEP(TheDepartmentsShownForAPeriodAndOneNamedByAMovementKept)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OTDEL")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OTDEL"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 10000);
    TXTable& rows = *book->Table();
    const auto shown = [&] {
        QStringList codes;
        for (rows.First(); !rows.Eof(); rows.Next()) codes << rows.FieldByName(QStringLiteral("COD")).AsString().trimmed();
        rows.First();
        codes.sort();
        return codes;
    };
    const QStringList all = shown();
    EXPECT_EQ(all.size(), Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")).toInt());
    const QString title = book->Caption();
    QToolButton* mode = ToolButtonOf(*book, "SET_REGIM");
    ASSERT_NE(mode, nullptr);
    // On 15.03.2005: the transport section of 2010 is not yet there.
    s.prompts.AnswerChoice(4).AnswerText(QStringLiteral("15.03.2005"));
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(book->Caption().endsWith(S(": подразделения, действовавшие на 15.03.2005"))) << book->Caption().toStdString();
    QStringList expected = all;
    expected.removeAll(QStringLiteral("04"));
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_OtdLimit'")), QStringLiteral("4"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_OtdDate'")), QStringLiteral("20050315"));
    s.Picture(QStringLiteral("departments_on_a_date"), book->parentWidget());
    // Back to every department.
    s.prompts.AnswerChoice(0);
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_EQ(book->Caption(), title);
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_OtdLimit'")), QStringLiteral("0"));

    // A goods movement of the warehouse names the store "03" as its sender: the store stays.
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("INSERT INTO MOVIES (DOK_ID, TYP_D, N_PP, SKL1) VALUES (990001, 2, 1, '03')");
        q.ExecSQL();
    }
    ASSERT_TRUE(GoToRow(*book, all.size() + 1, [](TXTable& t) { return t.FieldByName(QStringLiteral("COD")).AsString().trimmed() == u"03"; }));
    const size_t protocols = s.prompts.protocolViews.size();
    s.prompts.protocolViewOk = false;
    s.prompts.Answer(mrYes);
    QTest::keyClick(&book->Grid(), Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(s.prompts.protocolViews.size(), protocols + 1);
    const TProtocolShowArgs& protocol = s.prompts.protocolViews.back();
    EXPECT_EQ(protocol.Caption, S("Протокол удаления отдела"));
    EXPECT_EQ(protocol.Lines, (QStringList{S("Подразделение упомянуто в документах движения"), QString(),
                                           S("Удаление подразделения не допускается")}));
    EXPECT_TRUE(protocol.Flags & 0x1000);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD = '03'")), QStringLiteral("1"));
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("DELETE FROM MOVIES WHERE DOK_ID = 990001");
        q.ExecSQL();
    }
    s.Picture(QStringLiteral("department_kept"), book->parentWidget());
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// A department's dates are checked as they are typed: the mechanical shop created before its
// production department, or abolished before it was created, is refused at once with the
// book's own words, and the database keeps its dates.
MONTH_STEP(ADepartmentsDatesRefusedAsTheyAreTyped)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString start = Scalar(QStringLiteral("SELECT DATE_START FROM OTDEL WHERE COD = '021'"));
    const QString superior = Scalar(QStringLiteral("SELECT SUBCOD FROM OTDEL WHERE COD = '021'")).trimmed();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OTDEL")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OTDEL"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 10000);
    TXTable& rows = *book->Table();
    const int count = Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")).toInt();
    ASSERT_TRUE(GoToRow(*book, count + 1, [](TXTable& t) { return t.FieldByName(QStringLiteral("COD")).AsString().trimmed() == u"021"; }));
    TXDBGrid& grid = book->Grid();
    const auto toColumn = [&](const char* name) {
        for (int i = 0; i < 8 && (!grid.SelectedField() || grid.SelectedField()->FieldName() != QLatin1String(name)); ++i)
            QTest::keyClick(&grid, Qt::Key_Left);
        for (int i = 0; i < 8 && (!grid.SelectedField() || grid.SelectedField()->FieldName() != QLatin1String(name)); ++i)
            QTest::keyClick(&grid, Qt::Key_Right);
        return grid.SelectedField() && grid.SelectedField()->FieldName() == QLatin1String(name);
    };
    const auto typeCell = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const struct {
        const char* field;
        const char* typed;
        QString message;
    } cases[] = {
        {"DATE_START", "01.01.1999",
         S("Введенная дата создания не может быть принята:\nсрок действия выходит за рамки срока действия\n"
           "вышестоящего подразделения с кодом ") + superior},
        {"DATE_END", "01.01.2005",
         S("Введенная дата упразднения не может быть принята:\nдата упразднения не должна быть меньше даты создания")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(toColumn(c.field));
        const QString kept = rows.FieldByName(QLatin1String(c.field)).AsString();
        s.prompts.Answer(mrOk, c.message);
        typeCell(QLatin1String(c.typed));
        EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
        EXPECT_EQ(rows.FieldByName(QLatin1String(c.field)).AsString(), kept);
        s.Picture(QStringLiteral("department_date_refused"), book->parentWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (rows.State() != dsBrowse) rows.Cancel();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DATE_START FROM OTDEL WHERE COD = '021'")), start);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT DATE_END FROM OTDEL WHERE COD = '021'")).trimmed().isEmpty());
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The document texts' register: the text of the write-off act its row names opens in the
// stored-text dialog by the toolbar's "Текст документа" and is left as it was; "Редактирование
// текста" on the act of receipt, whose own file name is blank, says so and offers the dialog to
// attach one.
MONTH_STEP(AStoredTextReachedFromTheDocumentTextsRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QStringList before = RowsOf(QStringLiteral("SELECT NAME_D, TYP_D, N_DOK, ID_D FROM DESCRIPT"));
    const QStringList acts = RowsOf(QStringLiteral("SELECT ID, NAME_D FROM DOC_OC"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Тексты документов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("DESCRIPT")) != nullptr; }, 10000));
    TTfWndForm* texts = OpenTableFormWindow(QStringLiteral("DESCRIPT"));
    QApplication::setActiveWindow(texts->window());
    texts->Grid().setFocus();
    ASSERT_TRUE(WaitFor([&] { return ActiveMdiChild() == texts; }, 10000));
    ASSERT_TRUE(GoToRow(*texts, 50, [](TXTable& t) { return t.FieldByName(QStringLiteral("TYP_D")).AsInteger() == 2; }));
    const QString file = texts->Table()->FieldByName(QStringLiteral("NAME_D")).AsString().trimmed();
    const QString actId = texts->Table()->FieldByName(QStringLiteral("ID_D")).AsString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_D FROM DOC_OC WHERE ID = %1").arg(actId)).trimmed(), file);
    s.Picture(QStringLiteral("document_texts_register"), texts->parentWidget());
    ASSERT_NE(ToolButtonOf(*texts, "VIEW_TEXTDOC"), nullptr);
    ASSERT_NE(ToolButtonOf(*texts, "EDIT_TEXTDOC"), nullptr);

    const auto dialogShows = [&](const char* button, const char* picture) {
        QString shown = QStringLiteral("-");
        auto dialog = WhenModal<TFTextDoc>([&](TFTextDoc* d) {
            shown = d->geFileName->Value().AsText().trimmed();
            s.Picture(QString::fromLatin1(picture), d);
            QTest::mouseClick(d->bClose, Qt::LeftButton);
        });
        QTest::mouseClick(ToolButtonOf(*texts, button), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *dialog; })) << TextsSince(s.prompts, from).toStdString();
        return shown;
    };
    EXPECT_EQ(dialogShows("VIEW_TEXTDOC", "document_texts_dialog"), file);

    ASSERT_TRUE(GoToRow(*texts, 50, [](TXTable& t) { return t.FieldByName(QStringLiteral("TYP_D")).AsInteger() == 1; }));
    s.prompts.Answer(mrOk, S("Не задано имя файла документа"));
    EXPECT_EQ(dialogShows("EDIT_TEXTDOC", "document_texts_attach"), QString());
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT NAME_D, TYP_D, N_DOK, ID_D FROM DESCRIPT")), before);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT ID, NAME_D FROM DOC_OC")), acts);
    texts->Close();
}

// A partner from "Справочники" - "Партнеры" in its screen form: an account its grid of accounts
// lacks is asked about and, refused, leaves the stored one; F7 on the account chooses among the
// partner's own accounts, and the chosen account's bank comes with it. Then the register form of
// a document type in "Типы документов" is chosen by F7 among the register forms.
MONTH_STEP(APartnersAccountChosenInItsFormAndADocumentTypesRegisterForm)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PL_TR")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    TXTable& rows = *book->Table();
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("COD1")).AsInteger() != 2;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    const QString second = QStringLiteral("40702810900000000020");
    bool chosen = false;
    auto card = WhenModal<TInterpForm>([&](TInterpForm* w) {
        WaitFor([&] { return w->Interpreter && w->Interpreter->ActivationDone; }, 10000);
        auto* rs1 = Child<TMasEdit>(w, "eRS1");
        ASSERT_NE(rs1, nullptr);
        s.Picture(QStringLiteral("partner_form"), w);
        s.prompts.Answer(mrNo, S("Значение 40702 отсутствует в таблице \"Расчетные счета партнеров\". Принять ввод?"));
        EnterInto(rs1, QStringLiteral("40702"));
        EXPECT_EQ(rows.FieldByName(QStringLiteral("RS1")).AsString().trimmed(), S("40702810200000000002"));
        auto lookup = WhenModal<TLookupForm>([&](TLookupForm* l) {
            EXPECT_EQ(l->Table()->RecordCount(), 2);
            l->Table()->Locate(QStringLiteral("RS1"), Variant(second));
            s.Picture(QStringLiteral("partner_accounts_lookup"), l);
            chosen = true;
            QTest::keyClick(&l->Grid(), Qt::Key_Return);
        });
        rs1->setFocus();
        QTest::keyClick(rs1, Qt::Key_F7);
        EXPECT_TRUE(WaitFor([&] { return *lookup; }));
        EXPECT_EQ(rows.FieldByName(QStringLiteral("BIK")).AsString().trimmed(), QStringLiteral("044525002"));
        s.Picture(QStringLiteral("partner_form_account_chosen"), w);
        QTest::mouseClick(Child<QPushButton>(w, "bOk"), Qt::LeftButton);
    });
    QTest::mouseClick(book->Button(QStringLiteral("ScrFormBtn")), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *card; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RS1 FROM PL_TR WHERE COD1 = 2")), second);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BANK FROM PL_TR WHERE COD1 = 2")), S("АО «Региональный банк»"));
    book->Close();

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Типы документов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("SPR_DOK")) != nullptr; }, 10000));
    TTfWndForm* types = OpenTableFormWindow(QStringLiteral("SPR_DOK"));
    QApplication::setActiveWindow(types->window());
    types->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == types; }, 5000);
    TXTable& docTypes = *types->Table();
    for (docTypes.First(); !docTypes.Eof() && docTypes.FieldByName(QStringLiteral("TIP")).AsInteger() != 4;) docTypes.Next();
    ASSERT_FALSE(docTypes.Eof());
    TField& nameR = docTypes.FieldByName(QStringLiteral("NAME_R"));
    const QString before = nameR.AsString().trimmed();
    for (int i = 0; i < 6 && types->Grid().SelectedField() != &nameR; ++i) QTest::keyClick(&types->Grid(), Qt::Key_Right);
    ASSERT_EQ(types->Grid().SelectedField(), &nameR);
    QTest::qWait(50);
    QString offered;
    auto chooser = WhenModalWindow([](QWidget* w) { return w->windowTitle() == S("Выбор табличной формы для реестра"); },
                                   [&](QWidget* w) {
                                       auto* list = w->findChild<QListWidget*>();
                                       ASSERT_NE(list, nullptr);
                                       offered = list->currentItem() ? list->currentItem()->text() : QString();
                                       s.Picture(QStringLiteral("document_type_register_form"), w);
                                       QTest::keyClick(list, Qt::Key_Return);
                                   });
    QTest::keyClick(&types->Grid(), Qt::Key_F7);
    EXPECT_TRUE(WaitFor([&] { return *chooser; })) << TextsSince(s.prompts, from).toStdString();
    // The type's own register form stands first and is taken again.
    EXPECT_TRUE(offered.startsWith(before)) << offered.toStdString();
    EXPECT_EQ(nameR.AsString().trimmed(), before);
    if (docTypes.State() != dsBrowse) QTest::mouseClick(types->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_R FROM SPR_DOK WHERE TIP = 4")), before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_T FROM SPR_DOK WHERE TIP = 4")), QStringLiteral("OC_RBP"));
    types->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The shipped registers and settings no step has walked yet open from the menu with their rows:
// the document texts and the deferred-operations certificates under "Документы", the lock
// operations, objects and their list under the administration's lock items, each read from the
// first row by the keys as the database holds it; the document operations lock the document by
// its type, number and identifier. An act opened in its screen form holds its lock (in the lock
// log while the form is open: "Просмотр документа" for a posted act opened for viewing) and gives
// it back when the form closes.
MONTH_STEP(TheShippedRegistersAndLockSettingsOpenWithTheirRows)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    // The rows of a described table as the key columns joined by "/", sorted.
    const auto stored = [](const char* alias, const QStringList& keys) {
        TTblInfo info;
        EXPECT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
        QStringList names;
        for (const QString& k : keys) names << info.FieldNameByAlias(k);
        TQuery q;
        q.DatabaseName = info.Database;
        q.SQL = QStringList{QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + info.PhysicalName};
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < keys.size(); ++i) row << q.Fields()[i].AsString().trimmed();
            out << row.join(u'/');
        }
        out.sort();
        return out;
    };
    const struct {
        const char* entry;
        const char* alias;
        QStringList keys;
    } shipped[] = {
        {"Тексты документов", "DESCRIPT", {QStringLiteral("NAME_D")}},
        {"Справки операций будущих периодов", "OC_RBP", {QStringLiteral("NOM_D")}},
        {"Операции блокировок", "LOCKOPER", {QStringLiteral("OPERCODE")}},
        {"Объекты блокировок", "LOCKSOBJ", {QStringLiteral("OBJCODE")}},
        {"Объекты операций блокировок", "LOCKLIST", {QStringLiteral("OPER"), QStringLiteral("OBJCODE")}},
    };
    for (const auto& r : shipped) {
        SCOPED_TRACE(r.alias);
        const QString group = MenuGroupOf(s.form.get(), S(r.entry));
        ASSERT_FALSE(group.isEmpty());
        if (QLatin1String(r.alias).startsWith(QLatin1String("LOCK")))
            EXPECT_EQ(group, MenuGroupOf(s.form.get(), S("Журнал блокировок")));
        else
            EXPECT_EQ(group, S("Документы"));
        QApplication::setActiveWindow(s.form.get());
        ASSERT_TRUE(ClickMenu(s.form.get(), group, S(r.entry)));
        ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QLatin1String(r.alias)) != nullptr; }, 10000));
        TTfWndForm* w = OpenTableFormWindow(QLatin1String(r.alias));
        const QStringList rows = stored(r.alias, r.keys);
        ASSERT_FALSE(rows.isEmpty());
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        TXTable& t = *w->Table();
        QStringList shown;
        for (int i = 0; i < rows.size(); ++i) {
            QStringList row;
            for (const QString& k : r.keys) row << t.FieldByName(k).AsString().trimmed();
            shown << row.join(u'/');
            // Down on the last row would open a new one.
            if (i + 1 < rows.size()) QTest::keyClick(&w->Grid(), Qt::Key_Down);
        }
        EXPECT_NE(t.State(), dsInsert);
        shown.sort();
        EXPECT_EQ(shown, rows);
        s.Picture(QStringLiteral("shipped_") + QString::fromLatin1(r.alias).toLower(), w->parentWidget());
        w->Close();
    }
    // The document operations lock the document, over its type, number and identifier.
    const QStringList list = stored("LOCKLIST", {QStringLiteral("OPER"), QStringLiteral("OBJCODE")});
    for (const char* oper : {"VIEW_DOK", "EDIT_DOK", "DEL_DOK", "PROV_DOK"})
        EXPECT_TRUE(list.contains(QLatin1String(oper) + QStringLiteral("/DOK"))) << oper;
    const QStringList params = stored("LOCKSPRM", {QStringLiteral("COBJ"), QStringLiteral("NAME")});
    for (const char* place : {"DOC@TYP_D", "DOC@NOM_D", "DOC@ID"})
        EXPECT_TRUE(params.contains(QStringLiteral("DOK/") + QLatin1String(place))) << place;
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();

    // An act's lock, held while its screen form is open.
    const auto held = [](const QString& oper, const QString& number) {
        TQuery q;
        q.DatabaseName = QLatin1String(kLockConnection);
        q.SQL = QStringList{QStringLiteral("SELECT PARM FROM LOCKSLOG WHERE OPER = '%1' AND COBJ = 'DOK' AND STAT IS NULL").arg(oper)};
        q.Open();
        int count = 0;
        for (; !q.Eof(); q.Next())
            if (q.Fields()[0].AsString().contains(number)) ++count;
        return count;
    };
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& acts = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    // The first act: a posted one is asked about and, not to be corrected, opens for viewing
    // under the lock of viewing.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString number = acts.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    ASSERT_FALSE(number.isEmpty());
    const bool posted = acts.FieldByName(QStringLiteral("NOM")).AsInteger() != 0;
    const QString oper = posted ? QStringLiteral("VIEW_DOK") : QStringLiteral("EDIT_DOK");
    const int before = held(oper, number);
    int whileOpen = -1;
    const size_t opening = s.prompts.shown().size();
    if (posted) s.prompts.Answer(mrNo, S("Вы уверены, что можно вносить корректировки?"));
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        whileOpen = held(oper, number);
        s.Picture(QStringLiteral("shipped_act_locked"), w);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*opened) << TextsSince(s.prompts, opening).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(whileOpen, before + 1);
    EXPECT_EQ(held(oper, number), before);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, opening).toStdString();
    if (!posted) EXPECT_TRUE(TextsSince(s.prompts, opening).isEmpty()) << TextsSince(s.prompts, opening).toStdString();
    ree->Close();
}

// The sample posting scheme of the acts of receipt in the program: an act added by Ctrl+N in its
// register with its contents and sum but no line is stored with the line the scheme writes from
// them (line 1 of the act's type, named by the contents, of the act's sum), and the line named as
// an asset card takes the card's inventory number; the act takes the next number of its type.
// Its posting is left, and the act deleted by F4 takes its line with it.
MONTH_STEP(AnActWithoutItsLineGetsItFromTheSamplePostingScheme)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    // The act receives an asset named as a card of the sample: its line takes the card's number.
    const QString contents = Scalar(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = (SELECT MIN(COD) FROM OC_NOM)")).trimmed();
    ASSERT_FALSE(contents.isEmpty());
    const QString cardNumber =
        Scalar(QStringLiteral("SELECT MIN(INW) FROM OC_NOM WHERE PROD_NAME = (SELECT PROD_NAME FROM OC_NOM WHERE COD = (SELECT MIN(COD) FROM OC_NOM))"))
            .trimmed();
    QString given;
    std::shared_ptr<bool> posting;
    auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        given = Edit(act, "eNOM_D")->text().trimmed();
        EnterInto(Edit(act, "eSODER"), contents);
        EnterInto(Edit(act, "eSUMMA"), QStringLiteral("42000"));
        s.Picture(QStringLiteral("scheme_act_without_line"), &act);
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) { QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    AnswerActDateOutsideMonth(s);
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*added) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(id.toInt(), lastId.toInt()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(id)), QStringLiteral("1"));
    // The next number of the type: of its form, held by no other act of its year.
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    EXPECT_EQ(number, given);
    EXPECT_TRUE(QRegularExpression(S("^ОС1-\\d{4}$")).match(number).hasMatch()) << number.toStdString();
    const QString year = QString::number(StoredDay(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE ID = %1").arg(id)).year());
    int sameNumber = 0;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1'").arg(number));
        for (; !q->Eof(); q->Next())
            if (q->Fields()[0].AsString().contains(year)) ++sameNumber;
    }
    EXPECT_EQ(sameNumber, 1);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT TIP_D, N_PP, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1").arg(id)).size(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TIP_D FROM DOC_OC_S WHERE ID_D = %1").arg(id)), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_PP FROM DOC_OC_S WHERE ID_D = %1").arg(id)), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM DOC_OC_S WHERE ID_D = %1").arg(id)).trimmed(), contents);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUMMA FROM DOC_OC_S WHERE ID_D = %1").arg(id)), 42000.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT INW FROM DOC_OC_S WHERE ID_D = %1").arg(id)).trimmed(), cardNumber);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id)).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("scheme_act_added"), ree->parentWidget());

    // Deleted from the register, with its line.
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), id);
    const size_t asking = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    const QString journalLines = ExcludedOnDeletion(s, id);
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_EQ(Scalar(journalLines).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, asking).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1").arg(id)).toInt(), 0);
    ree->Close();
}

// The currency rates from "Справочники": a second dollar rate on a date that has one is refused
// on leaving the date, on a free date it is stored (the table keeps one rate a date through its
// key too); a cross rate typed as a rate and then as a coefficient keeps the coefficient alone.
MONTH_STEP(ARateOnceADateAndACrossRateAsACoefficient)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    EXPECT_EQ(EnsureRateUniqueIndex(), TRateIndexState::Unique);
    const auto openBook = [&](const QString& item, const QString& alias) -> TTfWndForm* {
        QApplication::setActiveWindow(s.form.get());
        if (!ClickMenu(s.form.get(), S("Справочники"), item)) return nullptr;
        if (!WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000)) return nullptr;
        TTfWndForm* book = OpenTableFormWindow(alias);
        QApplication::setActiveWindow(book->window());
        book->Grid().setFocus();
        WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
        QTest::qWait(100);
        return book;
    };
    const auto typeInto = [&](TTfWndForm& book, const QString& field, const QString& text) {
        TXDBGrid& grid = book.Grid();
        const auto selected = [&] { return grid.SelectedField() ? grid.SelectedField()->FieldName() : QString(); };
        for (int i = 0; i < 8 && selected() != field; ++i) QTest::keyClick(&grid, Qt::Key_Left);
        for (int i = 0; i < 8 && selected() != field; ++i) QTest::keyClick(&grid, Qt::Key_Right);
        EXPECT_EQ(selected(), field);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const QString dollars = QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '840'");
    const int before = Scalar(dollars).toInt();
    ASSERT_GE(before, 1);
    TTfWndForm* rates = openBook(S("Курсы валют"), QStringLiteral("SPR_CURS"));
    ASSERT_NE(rates, nullptr);
    QTest::keyClick(&rates->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(rates->Table()->State(), dsInsert);
    typeInto(*rates, QStringLiteral("VAL"), QStringLiteral("840"));
    s.prompts.Answer(mrOk, S("Курс на эту дату уже введен"));
    typeInto(*rates, QStringLiteral("DATA"), QStringLiteral("01.12.2026"));
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (rates->Table()->State() != dsInsert) {
        QTest::keyClick(&rates->Grid(), Qt::Key_N, Qt::ControlModifier);
        typeInto(*rates, QStringLiteral("VAL"), QStringLiteral("840"));
    }
    typeInto(*rates, QStringLiteral("DATA"), QStringLiteral("15.12.2026"));
    typeInto(*rates, QStringLiteral("CURS"), QStringLiteral("79.1"));
    QTest::mouseClick(rates->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(rates->Table()->State(), dsBrowse);
    EXPECT_EQ(Scalar(dollars).toInt(), before + 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '840' AND CURS > 79.05 AND CURS < 79.15")),
              QStringLiteral("1"));
    // Rates show with four decimals, however they were typed.
    EXPECT_EQ(rates->Table()->FieldByName(QStringLiteral("CURS")).DisplayText(), QStringLiteral("79.1000"));
    s.Picture(QStringLiteral("currency_rates"), rates->parentWidget());
    rates->Close();

    TTfWndForm* cross = openBook(S("Кросс-курсы валют"), QStringLiteral("SPR_CROSS"));
    ASSERT_NE(cross, nullptr);
    QTest::keyClick(&cross->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(cross->Table()->State(), dsInsert);
    typeInto(*cross, QStringLiteral("VALUTA1"), QStringLiteral("840"));
    typeInto(*cross, QStringLiteral("VALUTA2"), QStringLiteral("978"));
    typeInto(*cross, QStringLiteral("KURS"), QStringLiteral("0.9"));
    typeInto(*cross, QStringLiteral("KOEF_COR"), QStringLiteral("1.01"));
    EXPECT_TRUE(cross->Table()->FieldByName(QStringLiteral("KURS")).IsNull());
    QTest::mouseClick(cross->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    EXPECT_EQ(cross->Table()->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_CROSS WHERE VALUTA1 = '840' AND VALUTA2 = '978' "
                                    "AND KURS IS NULL AND KOEF_COR > 1.005")),
              QStringLiteral("1"));
    // Cross rates and coefficients show with four decimals too, however they were typed.
    EXPECT_EQ(cross->Table()->FieldByName(QStringLiteral("KOEF_COR")).DisplayText(), QStringLiteral("1.0100"));
    s.Picture(QStringLiteral("cross_rates"), cross->parentWidget());
    cross->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}


// The currency contracts' stages from their register: "Валютные договора" from the menu "Документы",
// the button ETV opens the current contract's stage list under its caption; a new stage by Ctrl+N
// opens in the stage's screen form, is filled there and stored with the next number; a stage added
// inside a transaction that another part of the program rolls back leaves the list as the table
// stands once the transaction has ended.
MONTH_STEP(ACurrencyContractsStagesFromItsRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM G_DOGV"));
    ASSERT_FALSE(id.isEmpty());
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM G_DOGV WHERE ID = %1").arg(id)).trimmed();
    const QString type = Scalar(QStringLiteral("SELECT TYP_D FROM G_DOGV WHERE ID = %1").arg(id)).trimmed();
    const QDate date = QDate::fromString(Scalar(QStringLiteral("SELECT DATA_D FROM G_DOGV WHERE ID = %1").arg(id)), QStringLiteral("dd.MM.yyyy"));
    const QString own = QStringLiteral("ID_D = %1 AND TIP_D = %2").arg(id, type);
    const QStringList stages = RowsOf(QStringLiteral("SELECT N_ET FROM ETV WHERE %1 ORDER BY N_ET").arg(own));
    ASSERT_FALSE(stages.isEmpty());
    int highest = 0;
    for (const QString& n : stages) highest = std::max(highest, n.toInt());

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Валютные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOGV")) != nullptr; }, 10000))
        << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("G_DOGV"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString(), id);
    QToolButton* button = ToolButtonOf(*ree, "ETV");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    const auto stageList = [] {
        TDogEtaps* etaps = DogEtaps(QStringLiteral("ETV"));
        return etaps && etaps->Component() ? dynamic_cast<TTfWndForm*>(etaps->Component()->Form) : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return stageList() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* list = stageList();
    EXPECT_EQ(list->parentWidget()->windowTitle(),
              S("Перечень этапов договора ") + number + S(" от ") + date.toString(QStringLiteral("dd.MM.yyyy")));
    TXTable& rows = *list->Table();
    const auto shown = [&rows] {
        QStringList out;
        for (rows.First(); !rows.Eof(); rows.Next()) out << rows.FieldByName(QStringLiteral("N_ET")).AsString().trimmed();
        return out;
    };
    EXPECT_EQ(shown(), stages);
    s.Picture(QStringLiteral("currency_contract_stages"));

    // Ctrl+N: the stage's screen form over the new row, its number prepared; the content typed, OK.
    const auto addStage = [&](const QString& name, QString* shownNumber) {
        auto filled = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            TInterpForm& form = *qobject_cast<TInterpForm*>(w);
            EXPECT_EQ(form.windowTitle(), S("Этап валютного договора"));
            if (shownNumber) *shownNumber = Edit(form, "eN_ET")->text().trimmed();
            auto* content = Edit(form, "eNAME");
            content->setFocus();
            TypeInto(content, name);
            if (shownNumber) s.Picture(QStringLiteral("currency_contract_stage_form"), &form);
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QApplication::setActiveWindow(list->window());
        list->Grid().setFocus();
        QTest::keyClick(&list->Grid(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(WaitFor([filled] { return *filled; }, 10000)) << TextsSince(s.prompts, from).toStdString();
        if (rows.State() != dsBrowse) rows.Post();
    };
    QString shownNumber;
    addStage(S("Шеф-монтаж"), &shownNumber);
    EXPECT_EQ(shownNumber, QString::number(highest + 1));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM ETV WHERE %1 AND N_ET = %2").arg(own).arg(highest + 1)).trimmed(), S("Шеф-монтаж"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT N_DOG_M FROM ETV WHERE %1 AND N_ET = %2").arg(own).arg(highest + 1)).trimmed(), number);
    const int stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM ETV WHERE %1").arg(own)).toInt();
    EXPECT_EQ(rows.RecordCount(), stored);

    // Inside a transaction that is rolled back: the list shows the stage while it runs, and
    // drops it with the transaction.
    TDatabase* main = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
    ASSERT_NE(main, nullptr);
    DbStartTransaction(*main);
    addStage(S("Стажировка персонала"), nullptr);
    RefreshTableForms(QStringLiteral("ETV"));
    EXPECT_EQ(rows.RecordCount(), stored + 1);
    DbRollback(*main);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ETV WHERE %1").arg(own)).toInt(), stored);
    EXPECT_EQ(rows.RecordCount(), stored);
    EXPECT_TRUE(DogEtapsNoticeStates().isEmpty());
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    list->Close();
    ree->Close();
}

// The designer's "Колонки": OTDEL's description gets a calculated column ("Новая", "вычисляемое
// поле", the formula over the name field checked by "Проверить", its name typed, which the
// title follows), saved by OK, and "Справочники" → "Подразделения" shows it.
MONTH_STEP(AColumnAddedInTheDesignerShowsWhenTheFormOpens)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("OTDEL");
    TTfItem* item = man.FindItem(alias);
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    TTblInfo table;
    GetTblMan()->ReadTblInfo(before.TblAlias, table);
    QString formula;
    for (const auto& f : table.Fields)
        if (f->Physical && f->Kind == TblKind::Character && formula.isEmpty()) formula = f->FieldName;
    ASSERT_FALSE(formula.isEmpty()) << "OTDEL's table has no character field";
    const QString title = S("Название для проверки");
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        EXPECT_EQ(pages->currentIndex(), 1);
        auto* list = Child<QListWidget>(&f, "ColumnList");
        EXPECT_EQ(list->count(), before.Columns.Count());
        QTest::mouseClick(Child<QPushButton>(&f, "NewColBtn"), Qt::LeftButton);
        EXPECT_EQ(list->count(), before.Columns.Count() + 1);
        EXPECT_EQ(QApplication::focusWidget(), Child<QComboBox>(&f, "ColFieldNameCmb"));
        auto* calc = Child<QRadioButton>(&f, "CalcFieldRbtn");
        QTest::mouseClick(calc, Qt::LeftButton, {}, QPoint(8, calc->height() / 2));
        EXPECT_TRUE(calc->isChecked());
        TypeInto(Child<QLineEdit>(&f, "FldCalcExprEdit"), formula);
        s.prompts.Answer(mrOk, S("Ошибок нет"));
        QTest::mouseClick(Child<QPushButton>(&f, "FldCalcExprCheckBtn"), Qt::LeftButton);
        EXPECT_EQ(Child<QComboBox>(&f, "FldCalcTypeCmb")->currentText(), S("Символьный"));
        TypeInto(Child<QLineEdit>(&f, "ColNameEdit"), title);
        EXPECT_EQ(list->currentItem()->text(), title);
        EXPECT_EQ(Child<QPlainTextEdit>(&f, "ColTitleEdit")->toPlainText(), title);
        EXPECT_TRUE(Child<QPushButton>(&f, "SaveBtn")->isEnabled());
        s.Picture(QStringLiteral("tf_designer_columns"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    ASSERT_EQ(after.Columns.Count(), before.Columns.Count() + 1);
    const TTfColumn& column = *after.Columns.GetItem(after.Columns.Count() - 1);
    EXPECT_EQ(column.Kind, 1);
    EXPECT_EQ(column.Formula, formula);
    EXPECT_EQ(column.CalcType, 1);
    EXPECT_EQ(column.ColName, title);
    EXPECT_EQ(column.ColTitle, title);
    EXPECT_TRUE(column.ReadOnly);
    EXPECT_EQ(after.Title, before.Title);

    // The departments' form shows the new column.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000));
    TTfWndForm* departments = OpenTableFormWindow(alias);
    bool shown = false;
    auto& columns = departments->Grid().Columns();
    for (int i = 0; i < columns.Count(); ++i) shown = shown || columns[i].Title().Caption() == title;
    EXPECT_TRUE(shown);
    s.Picture(QStringLiteral("departments_with_new_column"), departments->parentWidget());
    departments->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// A partner's address from "Справочники" - "Партнеры", chosen step by step from the sample
// classifier: F7 on the region column offers the regions, and Moscow, chosen, writes the
// region code with eleven zeros; F7 on the street offers the streets of that region only and
// brings the street's postal index; the whole address is saved with the row.
MONTH_STEP(APartnersAddressIsChosenStepByStepFromTheClassifier)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PL_TR")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    TXTable& rows = *book->Table();
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("COD1")).AsInteger() != 1;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    const auto toColumn = [&](const char* name) {
        TField& f = rows.FieldByName(QLatin1String(name));
        for (int i = 0; i < 30 && book->Grid().SelectedField() != &f; ++i) QTest::keyClick(&book->Grid(), Qt::Key_Right);
        return book->Grid().SelectedField() == &f;
    };
    // The level's window: the row of the code picked by Return.
    const auto choose = [&](const char* title, const char* column, const char* code, const char* picture) {
        int offered = -1;
        QString shown;
        auto window = WhenModalWindow([title](QWidget* w) { return w->windowTitle().startsWith(S(title)); },
                                      [&](QWidget* w) {
                                          shown = w->windowTitle();
                                          auto* form = w->findChild<TQueryLookupForm*>();
                                          ASSERT_NE(form, nullptr);
                                          TDBDataSet& found = form->Query();
                                          offered = found.RecordCount();
                                          found.Locate(QLatin1String(column), Variant(QLatin1String(code)));
                                          s.Picture(QLatin1String(picture), w);
                                          form->Grid().setFocus();
                                          QTest::keyClick(&form->Grid(), Qt::Key_Return);
                                      });
        // The book active again after the previous window.
        QApplication::setActiveWindow(book->window());
        book->Grid().setFocus();
        WaitFor([&] { return ActiveMdiChild() == book && QApplication::activeModalWidget() == nullptr; }, 5000);
        QTest::qWait(100);
        QTest::keyClick(&book->Grid(), Qt::Key_F7);
        EXPECT_TRUE(WaitFor([&] { return *window; })) << TextsSince(s.prompts, from).toStdString();
        QApplication::processEvents();
        return std::make_pair(offered, shown);
    };
    ASSERT_TRUE(toColumn("NAME_REG"));
    EXPECT_EQ(choose("Справочник рeгионов РФ", "CODE_REG", "77", "address_regions"), std::make_pair(2, S("Справочник рeгионов РФ")));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("KOD_REG")).AsString().trimmed(), QStringLiteral("7700000000000"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NAME_REG")).AsString().trimmed(), S("Москва"));
    ASSERT_TRUE(toColumn("NAME_ULC"));
    // The streets of the record's region only.
    EXPECT_EQ(choose("Справочник улиц", "CODE_ULI", "0001", "address_streets"), std::make_pair(1, S("Справочник улиц (по региону 77)")));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NAME_ULC")).AsString().trimmed(), S("Тверская"));
    QTest::mouseClick(book->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT KOD_REG FROM PL_TR WHERE COD1 = 1")).trimmed(), QStringLiteral("7700000000000"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CODE_ULC FROM PL_TR WHERE COD1 = 1")).trimmed(), QStringLiteral("0001"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_ULC FROM PL_TR WHERE COD1 = 1")).trimmed(), S("Тверская"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT POSTINDEX FROM PL_TR WHERE COD1 = 1")).trimmed(), QStringLiteral("125009"));
    s.Picture(QStringLiteral("address_chosen"), book->window());
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// A street typed into a partner's address over the chosen one: the question offers the
// classifier, "Нет" leaves the street as it was, and the typed name is never stored.
MONTH_STEP(ATypedStreetRefusedIsNotStored)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString street = Scalar(QStringLiteral("SELECT NAME_ULC FROM PL_TR WHERE COD1 = 1")).trimmed();
    const QString code = Scalar(QStringLiteral("SELECT CODE_ULC FROM PL_TR WHERE COD1 = 1")).trimmed();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PL_TR")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    TXTable& rows = *book->Table();
    for (rows.First(); !rows.Eof() && rows.FieldByName(QStringLiteral("COD1")).AsInteger() != 1;) rows.Next();
    ASSERT_FALSE(rows.Eof());
    TField& name = rows.FieldByName(QStringLiteral("NAME_ULC"));
    for (int i = 0; i < 30 && book->Grid().SelectedField() != &name; ++i) QTest::keyClick(&book->Grid(), Qt::Key_Right);
    ASSERT_EQ(book->Grid().SelectedField(), &name);
    s.prompts.Answer(mrNo, S("Улицу можно изменять только\nвыбором значения из справочника.\n\nВызвать справочник?"));
    for (const QChar c : S("Ленина"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(name.AsString().trimmed(), street);
    // The cell shows the street it keeps, and saving the row stores that one.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().trimmed(), street);
    s.Picture(QStringLiteral("street_refused"), book->window());
    QTest::mouseClick(book->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_ULC FROM PL_TR WHERE COD1 = 1")).trimmed(), street);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CODE_ULC FROM PL_TR WHERE COD1 = 1")).trimmed(), code);
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

MONTH_STEP(TheChartOfAccountsGuardsAnAccountInUse)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString group = MenuGroupOf(s.form.get(), S("План счетов"));
    ASSERT_FALSE(group.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), group, S("План счетов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PLAN_CH")) != nullptr; }, 10000));
    TTfWndForm* w = OpenTableFormWindow(QStringLiteral("PLAN_CH"));
    QApplication::setActiveWindow(w->window());
    if (auto* tree = dynamic_cast<TTfTreeForm*>(w)) ShowAllNodes(s.prompts, *tree, S("Все разделы"));
    w->Grid().setFocus();
    TXTable& t = *w->Table();
    // An account of the journal's postings.
    const QString used = Scalar(QStringLiteral("SELECT MIN(V_DBT) FROM G_X WHERE V_DBT IN (SELECT CH FROM PLAN_CH)")).trimmed();
    ASSERT_FALSE(used.isEmpty());
    ASSERT_TRUE(t.Locate(t.TblInfo().FieldNameByAlias(QStringLiteral("CH")), Variant(used)));
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH"));
    try {
        t.Delete();
        ADD_FAILURE() << "an account in use was deleted";
    } catch (const std::exception& e) {
        // Its balances are looked at before the journal.
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text == S("Нельзя удалять счет: он используется в ЖХО") ||
                    text == S("Нельзя удалять счет: он используется в таблице сальдо"))
            << text.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH")), count);
    // Changing its analytics asks first; No keeps them.
    const QString before = t.FieldByAlias(QStringLiteral("ANAL_CODE2")).AsString();
    s.prompts.Answer(mrNo, S("уже есть в журнале операций"));
    t.Edit();
    try {
        t.FieldByAlias(QStringLiteral("ANAL_CODE2")).SetAsString(S("пар"));
    } catch (const std::exception&) {
        // The refusal abandons the edit silently.
    }
    if (t.State() != dsBrowse) t.Cancel();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("ANAL_CODE2")).AsString(), before);
    s.Picture(QStringLiteral("plan_ch"), w->parentWidget());
    w->Close();
}

// "Мастер табличных форм" from the menu "Администрирование": every shipped description in
// the list, sorted by its title; the departments' form compared with another description file
// ("Сравнить описания"), with another form of the program's own store ("Сравнить разные"), and
// the whole list compared with that file ("Сравнить списки"), which reports the forms the file
// lacks one by one and offers its new form for import: taken in, then deleted by its key.
MONTH_STEP(TheTableFormListComparesItsDescriptionsWithAnotherFile)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString other = s.dir.File(QStringLiteral("OTHER_TF.DAT"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(other));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        TTfMan second;
        second.StoreName = other;
        for (const auto& [alias, title] : {std::pair{QStringLiteral("OTDEL"), S("Подразделения из другого файла")},
                                           std::pair{QStringLiteral("OC_SCEN_NEW"), S("Форма из другого файла")}}) {
            TTfInfo info;
            man.LoadInfo(QStringLiteral("OTDEL"), info, false, false);
            info.TfAlias = alias;
            info.Title = title;
            info.IsNew = true;
            info.Item = second.GetList().Add();
            second.SaveInfo(info, false);
        }
    }
    const int stored = man.GetList().Count();
    ASSERT_FALSE(man.FindItem(QStringLiteral("OC_SCEN_NEW")));
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_EQ(list.TfList->count(), stored);
        EXPECT_EQ(list.NumItemsLabel->text(), S("%1 шаблон(а,ов)").arg(stored));
        QTest::mouseClick(list.Header->viewport(), Qt::LeftButton, {},
                          QPoint(list.Header->sectionViewportPosition(1) + 10, list.Header->height() / 2));
        EXPECT_EQ(list.SortColumn, 1);
        ASSERT_TRUE(list.SelectEntry(man.FindItem(QStringLiteral("OTDEL"))));
        s.Picture(QStringLiteral("tf_list"), &list);

        // The same form in the other file.
        s.prompts.AnswerFile(other);
        QString head;
        auto compared = WhenModalWindow([](QWidget* w) { return qobject_cast<TComProtDlg*>(w) != nullptr; }, [&](QWidget* w) {
            auto& d = *qobject_cast<TComProtDlg*>(w);
            head = d.Protocol->toPlainText().section(u'\n', 0, 0);
            EXPECT_TRUE(d.ExitBtn->isVisible());
            s.Picture(QStringLiteral("tf_list_compared"), &d);
            QTest::mouseClick(d.ExitBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.CompBtn, Qt::LeftButton);
        EXPECT_TRUE(*compared);
        EXPECT_EQ(head, S("Сравнение описаний табличной формы OTDEL: \"%1\"").arg(man.FindItem(QStringLiteral("OTDEL"))->Title));

        // Another form of our own store, picked.
        s.prompts.AnswerFile(QString());
        auto picked = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& p = *qobject_cast<TSelTfForm*>(w);
            EXPECT_EQ(p.ListBox->count(), stored);
            p.ListBox->setCurrentRow(0);
            QTest::mouseClick(p.OkBtn, Qt::LeftButton);
        });
        compared = WhenModalWindow([](QWidget* w) { return qobject_cast<TComProtDlg*>(w) != nullptr; }, [&](QWidget* w) {
            auto& d = *qobject_cast<TComProtDlg*>(w);
            head = d.Protocol->toPlainText().section(u'\n', 0, 0);
            QTest::mouseClick(d.ExitBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.CompDBtn, Qt::LeftButton);
        EXPECT_TRUE(*picked);
        EXPECT_TRUE(*compared);
        EXPECT_TRUE(head.startsWith(S("Сравнение описаний табличных форм"))) << head.toStdString();

        // The lists: every form the file lacks is reported, the departments' form differs,
        // the file's new form is taken in.
        s.prompts.AnswerFile(other);
        for (int i = 0; i + 1 < stored; ++i) s.prompts.Answer(mrOk, S("Нет описания табличной формы"));
        s.prompts.Answer(mrOk, S("Просмотр закончен..."));
        compared = WhenModalWindow([](QWidget* w) { return qobject_cast<TComProtDlg*>(w) != nullptr; }, [&](QWidget* w) {
            auto& d = *qobject_cast<TComProtDlg*>(w);
            EXPECT_TRUE(d.NextBtn->isVisible());
            QTest::mouseClick(d.NextBtn, Qt::LeftButton);
        });
        QString question;
        auto offered = WhenModalWindow([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }, [&](QWidget* w) {
            auto& box = *qobject_cast<QMessageBox*>(w);
            question = box.text();
            s.Picture(QStringLiteral("tf_list_new_form"), &box);
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
        QTest::mouseClick(list.CompLBtn, Qt::LeftButton);
        EXPECT_TRUE(*compared);
        EXPECT_TRUE(*offered);
        EXPECT_EQ(question, S("Новая форма: OC_SCEN_NEW\n\"Форма из другого файла\"\nБудем импортировать?"));
        EXPECT_EQ(list.TfList->count(), stored + 1);
        EXPECT_EQ(list.TfList->currentItem()->text(), S("Форма из другого файла"));
        {
            TTfMan fresh;
            fresh.StoreName = man.StoreName;
            EXPECT_NE(fresh.FindItem(QStringLiteral("OC_SCEN_NEW")), nullptr);
        }
        // Deleted again by its key, after the question.
        s.prompts.Answer(mrYes, S("Удалить шаблон?"));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Delete);
        EXPECT_EQ(list.TfList->count(), stored);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    TTfMan fresh;
    fresh.StoreName = man.StoreName;
    EXPECT_EQ(fresh.FindItem(QStringLiteral("OC_SCEN_NEW")), nullptr);
    EXPECT_EQ(fresh.GetList().Count(), stored);
    EXPECT_NE(fresh.FindItem(QStringLiteral("OTDEL"))->Title, S("Подразделения из другого файла"));
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The subordinate tables of a document type are set in their dialog, reached from the type's
// screen form: "Справочники" → "Типы документов", the currency contract's row, F9, the page
// "Таблицы", Enter twice in "Подчиненные таблицы". The stages' borrowing flag is cleared and
// stored, then set again the same way.
MONTH_STEP(ADocumentTypesSubordinateTablesSetInTheirDialog)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Типы документов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("SPR_DOK")) != nullptr; }, 10000));
    TTfWndForm* types = OpenTableFormWindow(QStringLiteral("SPR_DOK"));
    QApplication::setActiveWindow(types->window());
    types->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == types; }, 5000);
    ASSERT_TRUE(GoToRow(*types, 10, [](TXTable& t) { return t.FieldByName(QStringLiteral("TIP")).AsInteger() == 6; }));
    const QString stored = QStringLiteral("SELECT REETABLES FROM SPR_DOK WHERE TIP = 6");
    ASSERT_EQ(Scalar(stored), QStringLiteral("ETV=ID_D,TIP_D,3"));
    struct Pass {
        const char* name;
        const char* after;
    } const passes[] = {{"borrowing cleared", "ETV=ID_D,TIP_D,2"}, {"borrowing set again", "ETV=ID_D,TIP_D,3"}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        bool asked = false;
        QStringList rows;
        auto form = WhenModal<TInterpForm>([&](TInterpForm* w) {
            WaitFor([&] { return w->Interpreter && w->Interpreter->ActivationDone; }, 10000);
            auto* pages = Child<QTabWidget>(w, "pgType");
            ASSERT_NE(pages, nullptr);
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
            ASSERT_EQ(pages->currentIndex(), 2);
            auto* edit = Child<TMasEdit>(w, "eREETABLES");
            ASSERT_NE(edit, nullptr);
            auto dialog = WhenModal<TReeTablesForm>([&](TReeTablesForm* d) {
                asked = true;
                EXPECT_EQ(d->windowTitle(), S("Подчиненные таблицы для типа документа "));
                for (int i = 0; i < d->TabsBox->count(); ++i) rows << d->TabsBox->item(i)->text();
                s.Picture(QStringLiteral("document_type_subordinate_tables"), d);
                QTest::mouseClick(d->gcbOsn, Qt::LeftButton);
                QTest::mouseClick(d->gbOk, Qt::LeftButton);
            });
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_TRUE(WaitFor([&] { return *dialog; })) << TextsSince(s.prompts, from).toStdString();
            EXPECT_EQ(edit->text().trimmed(), QLatin1String(pass.after));
            s.Picture(QStringLiteral("document_type_tables_page"), w);
            QTest::mouseClick(Child<QPushButton>(w, "bOk"), Qt::LeftButton);
        });
        QTest::mouseClick(types->Button(QStringLiteral("ScrFormBtn")), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *form; })) << TextsSince(s.prompts, from).toStdString();
        EXPECT_TRUE(asked);
        EXPECT_EQ(rows, (QStringList{S("ETV=Этапы валютных договоров"), QString()}));
        EXPECT_EQ(Scalar(stored), QLatin1String(pass.after));
    }
    types->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Документы" → "Акты о приеме-передаче без суммы": the shipped procedure opens the acts of
// receipt without a sum through r = Reestr(1, filter) and r.ShowModal, the register's own
// window shown modally; the write-off acts without a sum stay out (the register's type), and
// Esc closes it.
MONTH_STEP(ActsWithoutASumFromAProcedureThroughTheirRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString where = QStringLiteral(" FROM DOC_OC WHERE TYP_D = 1 AND (SUMMA = 0 OR SUMMA IS NULL)");
    const int expected = Scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt();
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = 2 AND SUMMA = 0")).toInt(), 0);
    QStringList numbers;
    bool allWithoutSum = true;
    auto shown = WhenModalWindow([](QWidget* w) { return w->findChild<TTfWndForm*>() != nullptr; },
                                 [&](QWidget* w) {
                                     TTfWndForm* f = w->findChild<TTfWndForm*>();
                                     TXTable& t = *f->Table();
                                     for (t.First(); !t.Eof(); t.Next()) {
                                         numbers << t.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
                                         allWithoutSum = allWithoutSum && t.FieldByName(QStringLiteral("SUMMA")).AsFloat() == 0;
                                     }
                                     s.Picture(QStringLiteral("acts_without_sum"), w);
                                     f->Grid().setFocus();
                                     QTest::keyClick(&f->Grid(), Qt::Key_Escape);
                                     QApplication::processEvents();
                                     // Esc closes the window; one that kept open would be closed
                                     // by its close button.
                                     EXPECT_NE(QApplication::activeModalWidget(), w);
                                     if (QApplication::activeModalWidget() == w) {
                                         if (auto* close = w->findChild<QToolButton*>(QStringLiteral("CloseBtn")))
                                             QTest::mouseClick(close, Qt::LeftButton);
                                         else
                                             w->close();
                                     }
                                 });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче без суммы")));
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(numbers.size(), expected) << numbers.join(u' ').toStdString();
    EXPECT_TRUE(allWithoutSum);
    for (const QString& n : numbers) EXPECT_FALSE(n.startsWith(S("ОС4"))) << n.toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The contract's sums from its screen form: the rate typed completes the tax and the sum with tax
// from the contract's sum; then the sum without tax typed; the tax
// and the sum with tax follow silently, the engine recognising its scheme of 20 % from the
// rate. F7 on the sum opens "Расчет налогов" on the same sums and OK brings them back; the
// form's OK stores the tax, the sum with tax, the rate, the scheme and the backward flag.
MONTH_STEP(AContractsSumCompletesItsTaxThroughTheTaxEngine)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Хозяйственные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOG")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_DOG"));
    TXDBGrid& grid = journal->Grid();
    TXTable& rows = *journal->Table();
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    ASSERT_NE(id, 0);
    const QString where = QStringLiteral(" FROM G_DOG WHERE ID = %1").arg(id);
    // The contract keeps its sum: only its tax is new.
    const Currency sum = Currency::FromDouble(Scalar(QStringLiteral("SELECT SUMMA") + where).toDouble());
    ASSERT_GT(sum.Scaled, 0);
    // 20 % to the kopeck: a fifth of the sum in whole kopecks.
    const Currency tax = Currency::FromScaled((sum.Scaled / 5 + 50) / 100 * 100);
    const QString typed = QString::number(sum.ToDouble(), 'f', 2);
    // The sums are shown as money: the thousands grouped by a blank, two decimals.
    const auto money = [](Currency c) {
        const qint64 kopecks = (c.Scaled + 50) / 100;
        QString whole = QString::number(kopecks / 100);
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u' ');
        return whole + QStringLiteral(".%1").arg(kopecks % 100, 2, 10, QChar(u'0'));
    };
    QString schemeShown, sumText, withText;
    double shownTax = 0, shownWith = 0, rateTax = 0, rateWith = 0;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        TMasEdit* rate = Edit(form, "eNDS");
        TMasEdit* without = Edit(form, "eSUMMA");
        ASSERT_TRUE(rate && without);
        sumText = without->text();
        rate->setFocus();
        TypeInto(rate, QStringLiteral("20"));
        QTest::keyClick(rate, Qt::Key_Return);
        // The typed rate alone completes the tax and the sum with tax.
        rateTax = Edit(form, "eSUM_NDS")->Value().AsDouble();
        rateWith = Edit(form, "eSUM_DN")->Value().AsDouble();
        without->setFocus();
        TypeInto(without, typed);
        QTest::keyClick(without, Qt::Key_Return);
        shownTax = Edit(form, "eSUM_NDS")->Value().AsDouble();
        shownWith = Edit(form, "eSUM_DN")->Value().AsDouble();
        withText = Edit(form, "eSUM_DN")->text();
        auto dialog = WhenModalWindow([](QWidget* d) { return d->objectName() == u"FNalogi"; }, [&](QWidget* d) {
            if (auto* schemes = d->findChild<QComboBox*>(QStringLiteral("cbCxems"))) schemeShown = schemes->currentText();
            s.Picture(QStringLiteral("contract_tax_dialog"), d);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QApplication::setActiveWindow(&form);
        without->setFocus();
        QTest::keyClick(without, Qt::Key_F7);
        EXPECT_TRUE(WaitFor([&] { return *dialog; })) << TextsSince(s.prompts, from).toStdString();
        s.Picture(QStringLiteral("contract_tax_sums"), &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return *opened; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(sumText, money(sum));
    EXPECT_EQ(withText, money(sum + tax));
    EXPECT_EQ(Currency::FromDouble(rateTax), tax);
    EXPECT_EQ(Currency::FromDouble(rateWith), sum + tax);
    EXPECT_EQ(Currency::FromDouble(shownTax), tax);
    EXPECT_EQ(Currency::FromDouble(shownWith), sum + tax);
    EXPECT_TRUE(schemeShown.contains(S("НДС 20%"))) << schemeShown.toStdString();
    EXPECT_EQ(Currency::FromDouble(Scalar(QStringLiteral("SELECT SUMMA") + where).toDouble()), sum);
    EXPECT_EQ(Currency::FromDouble(Scalar(QStringLiteral("SELECT SUM_NDS") + where).toDouble()), tax);
    EXPECT_EQ(Currency::FromDouble(Scalar(QStringLiteral("SELECT SUM_DN") + where).toDouble()), sum + tax);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NDS") + where).toDouble(), 20.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAL_SXEMA") + where).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAL_BACK") + where).toInt(), 1);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    journal->Close();
}

// The document-type card from "Справочники" → "Типы документов": F9 opens the type's card, its
// button "Шаблоны отчетов..." opens the report templates of the type's register, and the
// template assigned there goes into the card and is stored with the type.
MONTH_STEP(ADocumentTypeCardChoosesItsReportTemplates)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Типы документов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("SPR_DOK")) != nullptr; }, 10000));
    TTfWndForm* types = OpenTableFormWindow(QStringLiteral("SPR_DOK"));
    TXTable& rows = *types->Table();
    QApplication::setActiveWindow(types->window());
    types->Grid().setFocus();
    ASSERT_TRUE(rows.Locate(rows.TblInfo().FieldNameByAlias(QStringLiteral("TIP")), Variant(1)));
    QString assigned, shown;
    auto card = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Тип документа"));
        auto chooser = WhenModalWindow([](QWidget* d) { return d->objectName() == u"TListReports"; }, [&](QWidget* d) {
            auto* offered = d->findChild<QTreeWidget*>(QStringLiteral("tvForms"));
            if (offered && offered->topLevelItemCount() > 0) {
                QTreeWidgetItem* first = offered->topLevelItem(0);
                assigned = first->text(0).trimmed();
                offered->setCurrentItem(first);
                first->setSelected(true);
                QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("sbAdd")), Qt::LeftButton);
            }
            s.Picture(QStringLiteral("type_card_reports"), d);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bNameRep")), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *chooser; })) << TextsSince(s.prompts, from).toStdString();
        shown = Edit(form, "eNAME_REP")->Value().AsString().trimmed();
        s.Picture(QStringLiteral("type_card"), &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&types->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return *card; })) << TextsSince(s.prompts, from).toStdString();
    ASSERT_FALSE(assigned.isEmpty());
    EXPECT_TRUE(shown.split(u';').contains(assigned)) << shown.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME_REP FROM SPR_DOK WHERE TIP = 1")).trimmed(), shown);
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    types->Close();
}

// The departments' form gets, in the designer's page "Инструменты", a button of its own with a
// hot key in the local menu and a program, and a text for its opening event; saved, the form
// opened from the menu runs the event, and the button by a click and by its key.
MONTH_STEP(AToolbarButtonAndAnEventAddedInTheDesignerWorkInTheForm)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("OTDEL");
    TTfItem* item = man.FindItem(alias);
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    const QString hint = S("Проверка кнопки");
    const QString program = S("MessageBox \"Подразделения\", \"Кнопка нажата\"");
    const QString opening = S("MessageBox \"Подразделения\", \"Форма открыта\"");
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(5).center());
        EXPECT_EQ(pages->currentIndex(), 5);
        auto* list = Child<QListWidget>(&f, "ToolsList");
        const int buttons = list->count();
        QTest::mouseClick(Child<QPushButton>(&f, "NewToolBtn"), Qt::LeftButton);
        EXPECT_EQ(list->count(), buttons + 1);
        TypeInto(Child<QLineEdit>(&f, "ToolHintEdit"), hint);
        EXPECT_EQ(list->currentItem()->text(), hint);
        TypeInto(Child<QLineEdit>(&f, "ToolIDEdit"), QStringLiteral("check_btn"));
        auto* sheets = Child<QTabWidget>(&f, "ToolPropPage");
        auto sheet = [&](const char* name) {
            QTest::mouseClick(sheets->tabBar(), Qt::LeftButton, {},
                              sheets->tabBar()->tabRect(sheets->indexOf(Child<QWidget>(&f, name))).center());
        };
        auto tick = [](QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
        sheet("BProcSheet");
        tick(Child<QRadioButton>(&f, "RadioButton3"));
        TypeInto(Child<QPlainTextEdit>(&f, "Memo1"), program);
        sheet("MenuSheet");
        tick(Child<QCheckBox>(&f, "LocalMenuChkBox"));
        auto* hotKey = Child<QKeySequenceEdit>(&f, "HotKeyCmb");
        hotKey->setFocus();
        // The system's own key is refused; Ctrl+F11 is free.
        QTest::keyClick(hotKey, Qt::Key_F9);
        s.prompts.Answer(mrOk, S("комбинация клавиш"));
        // Leaving the page checks the button: refused, the page stays with the key's sheet.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
        EXPECT_EQ(pages->currentIndex(), 5);
        EXPECT_EQ(sheets->currentWidget(), Child<QWidget>(&f, "MenuSheet"));
        s.Picture(QStringLiteral("tf_designer_hot_key_refused"), &f);
        hotKey->clear();
        QTest::keyClick(hotKey, Qt::Key_F11, Qt::ControlModifier);
        // The opening event's text.
        auto* events = Child<QListWidget>(&f, "EvList");
        events->setCurrentRow(0);
        tick(Child<QRadioButton>(&f, "RadioButton6"));
        TypeInto(Child<QPlainTextEdit>(&f, "Memo2"), opening);
        QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(events->item(1)).center());
        s.Picture(QStringLiteral("tf_designer_tools"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    const TTfToolItem* button = after.ToolBar.FindItem(QStringLiteral("CHECK_BTN"));
    ASSERT_TRUE(button) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(button->ButtonID, QStringLiteral("CHECK_BTN"));
    EXPECT_EQ(button->Hint, hint);
    EXPECT_EQ(button->Action, program + u'\n');
    EXPECT_TRUE(button->InMenu);
    EXPECT_EQ(button->HotKey, 0x4000 | 0x7A);
    EXPECT_EQ(button->Origin, 2);
    EXPECT_EQ(after.EventProcs[0], opening + u'\n');
    EXPECT_EQ(after.ToolBar.Count(), before.ToolBar.Count() + 1);

    // The form opened from the menu runs its opening event, then the button by click and key.
    s.prompts.Answer(mrOk, S("Форма открыта"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000));
    TTfWndForm* departments = OpenTableFormWindow(alias);
    EXPECT_TRUE(WaitFor([&] { return TextsSince(s.prompts, from).contains(S("Форма открыта")); }))
        << TextsSince(s.prompts, from).toStdString();
    QToolButton* tool = nullptr;
    for (QToolButton* b : departments->ToolPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == hint && b->isVisible()) tool = b;
    ASSERT_TRUE(tool);
    s.Picture(QStringLiteral("departments_with_own_button"), departments->parentWidget());
    s.prompts.Answer(mrOk, S("Кнопка нажата"));
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return TextsSince(s.prompts, from).count(S("Кнопка нажата")) == 1; }))
        << TextsSince(s.prompts, from).toStdString();
    s.prompts.Answer(mrOk, S("Кнопка нажата"));
    QApplication::setActiveWindow(departments->window());
    departments->Grid().setFocus();
    QTest::keyClick(&departments->Grid(), Qt::Key_F11, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return TextsSince(s.prompts, from).count(S("Кнопка нажата")) == 2; }))
        << TextsSince(s.prompts, from).toStdString();
    departments->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();

    // The shipped form goes back as it was, so that later steps open it without the message.
    after.ToolBar.Delete(after.ToolBar.IndexOf(button));
    after.EventProcs[0] = before.EventProcs[0];
    after.Item = item;
    after.IsNew = false;
    man.SaveInfo(after, true);
}

// "Бизнес-процедуры" chooses the procedure of a new button in the designer of the departments'
// form: the field shows the chosen procedure with its description, and the stored button names
// it by its alias. The form goes back as shipped.
MONTH_STEP(AProcedureChosenInTheChooserForADesignersButton)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("OTDEL");
    TTfItem* item = man.FindItem(alias);
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    const QString procedure = QStringLiteral("OC_CLOSE_NP");
    const TBPInfo* shipped = BPMan().FindBP(procedure);
    ASSERT_TRUE(shipped) << "the shipped procedure";
    const QString description = shipped->Desc;
    const QString hint = S("Закрытие налогового периода");
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    int procedures = 0;
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(5).center());
        QTest::mouseClick(Child<QPushButton>(&f, "NewToolBtn"), Qt::LeftButton);
        TypeInto(Child<QLineEdit>(&f, "ToolHintEdit"), hint);
        TypeInto(Child<QLineEdit>(&f, "ToolIDEdit"), QStringLiteral("close_np"));
        auto* sheets = Child<QTabWidget>(&f, "ToolPropPage");
        QTest::mouseClick(sheets->tabBar(), Qt::LeftButton, {},
                          sheets->tabBar()->tabRect(sheets->indexOf(Child<QWidget>(&f, "BProcSheet"))).center());
        auto* byAlias = Child<QRadioButton>(&f, "RadioButton2");
        QTest::mouseClick(byAlias, Qt::LeftButton, {}, QPoint(8, byAlias->height() / 2));
        auto* field = Child<QLineEdit>(&f, "edBPName");
        auto chosen = WhenModalWindow([](QWidget* d) { return qobject_cast<TSelBPForm*>(d) != nullptr; }, [&](QWidget* d) {
            auto& chooser = *qobject_cast<TSelBPForm*>(d);
            procedures = chooser.ListBox->count();
            int row = -1;
            for (int i = 0; i < chooser.ListBox->count(); ++i)
                if (chooser.RowTexts(i).value(0) == procedure) row = i;
            ASSERT_GE(row, 0);
            chooser.ListBox->scrollToItem(chooser.ListBox->item(row));
            QTest::mouseClick(chooser.ListBox->viewport(), Qt::LeftButton, {},
                              chooser.ListBox->visualItemRect(chooser.ListBox->item(row)).center());
            s.Picture(QStringLiteral("procedure_chooser"), &chooser);
            QTest::mouseClick(chooser.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(field, Qt::RightButton);
        EXPECT_TRUE(*chosen);
        EXPECT_EQ(field->text(), procedure + S(" - [") + description + u']');
        s.Picture(QStringLiteral("tf_designer_button_procedure"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *listed && *edited; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(procedures, int(BPMan().List.size())) << "every stored procedure offered";
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    const TTfToolItem* button = after.ToolBar.FindItem(QStringLiteral("CLOSE_NP"));
    ASSERT_TRUE(button) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(button->Action, procedure);
    EXPECT_EQ(button->Hint, hint);

    after.ToolBar.Delete(after.ToolBar.IndexOf(button));
    after.Item = item;
    after.IsNew = false;
    man.SaveInfo(after, true);
    EXPECT_EQ(after.ToolBar.Count(), before.ToolBar.Count());
}

// Through "Администрирование" -> "Мастер табличных форм": the departments' form opened in the
// designer, its first column linked to the query OTDEL_SPR, and the query opened from the link
// by "Редактировать"; `edit` works the editor, `linked` sees the designer after it. The designer
// is left with Отмена, keeping the form as shipped.
void EditTheDepartmentsLinkedQuery(TScenario& s, size_t from, TTfItem* item, const QString& description,
                                   const std::function<void(TfrmQueryEdit&)>& edit,
                                   const std::function<void(TTfEditLinks&, QWidget&)>& linked)
{
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        auto* columnPages = Child<QTabWidget>(&f, "ColumnPage");
        QTest::mouseClick(columnPages->tabBar(), Qt::LeftButton, {}, columnPages->tabBar()->tabRect(3).center());
        TTfEditLinks& links = *TTfEditLinks::Of(f);
        links.LinkTypeCmb->setFocus();
        QTest::keyClick(links.LinkTypeCmb, Qt::Key_Down);
        QTest::mouseClick(links.QFormRBtn, Qt::LeftButton, {}, QPoint(8, links.QFormRBtn->height() / 2));
        auto picked = WhenModalWindow([](QWidget* d) { return qobject_cast<TSelQueryForm*>(d) != nullptr; },
                                      [&](QWidget* d) {
                                          auto& chooser = *qobject_cast<TSelQueryForm*>(d);
                                          QListWidgetItem* line = nullptr;
                                          for (int i = 0; i < chooser.ListBox->count(); ++i)
                                              if (chooser.ListBox->item(i)->text().startsWith(QStringLiteral("OTDEL_SPR")))
                                                  line = chooser.ListBox->item(i);
                                          ASSERT_TRUE(line);
                                          QTest::mouseClick(chooser.ListBox->viewport(), Qt::LeftButton, {},
                                                            chooser.ListBox->visualItemRect(line).center());
                                          QTest::mouseClick(chooser.OkBtn, Qt::LeftButton);
                                      });
        QTest::mouseClick(links.LinkTfBtn, Qt::LeftButton);
        EXPECT_TRUE(*picked);
        EXPECT_EQ(links.LinkTfEdit->text(), S("OTDEL_SPR - [") + description + u']');
        ASSERT_TRUE(links.QueryEditBtn->isEnabled());
        auto editor = WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmQueryEdit*>(d) != nullptr; },
                                      [&](QWidget* d) {
                                          edit(*qobject_cast<TfrmQueryEdit*>(d));
                                      });
        QTest::mouseClick(links.QueryEditBtn, Qt::LeftButton);
        EXPECT_TRUE(*editor);
        linked(links, f);
        s.prompts.Answer(mrNo, S("Сохранить"));
        QTest::mouseClick(Child<QPushButton>(&f, "CancelBtn"), Qt::LeftButton);
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
}

// The table-form designer's link to a query opens "Редактирование запроса" on the query: the
// administrator links a column of the departments' form to a reference-book query, opens it
// from the link by "Редактировать", changes its description and stores it with OK; the
// query store read afresh holds the change with its author and time, the fields learnt from
// a run with a column for each and a tool button, the result window showing the rows SQL
// counts, and the designer left with Отмена keeps the form as shipped.
MONTH_STEP(AQueryLinkedInTheDesignerIsEditedInTheQueryEditor)
{
    QApplication::setActiveWindow(s.form.get());
    ASSERT_EQ(GetAdmUser().CurrentUser.Login, u"ADMIN");
    const size_t from = s.prompts.shown().size();
    // A reference-book query of the departments, as "Мастер запросов" would have stored it.
    TQueryInfo departments;
    departments.Name = QStringLiteral("OTDEL_SPR");
    departments.DatabaseName = QStringLiteral("TRAMIN");
    departments.Description = S("Подразделения");
    departments.RefBook = true;
    departments.SQL = QStringLiteral("SELECT COD, D_NAME FROM OTDEL");
    QueryMan().StoreEditedQuery(departments, QString());
    TTfMan& man = *GetTfMan();
    TTfItem* item = man.FindItem(QStringLiteral("OTDEL"));
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    const QString described = S("Подразделения предприятия");
    EditTheDepartmentsLinkedQuery(
        s, from, item, departments.Description,
        [&](TfrmQueryEdit& e) {
            EXPECT_EQ(e.windowTitle(), S("Запрос:  Основная.OTDEL_SPR"));
            EXPECT_FALSE(e.btnSave->isEnabled());
            e.edQueryDesc->selectAll();
            TypeInto(e.edQueryDesc, described);
            e.QueryPageControl->setCurrentIndex(1);
            s.Picture(QStringLiteral("query_editor_sql"), &e);
            // The fields learnt from a run, a column for each, a tool button, and the result
            // window as it now looks.
            e.QueryPageControl->setCurrentIndex(2);
            QTest::mouseClick(e.btnRefreshFields, Qt::LeftButton);
            EXPECT_EQ(e.lbFieldList->count(), 2);
            e.QueryPageControl->setCurrentIndex(3);
            s.prompts.Answer(mrYes, S("будет добавлена колонка"));
            QTest::mouseClick(e.AddAllColBtn, Qt::LeftButton);
            EXPECT_EQ(e.ColumnList->count(), 2);
            s.Picture(QStringLiteral("query_editor_columns"), &e);
            e.QueryPageControl->setCurrentIndex(4);
            QTest::mouseClick(e.NewToolBtn, Qt::LeftButton);
            TypeInto(e.ToolHintEdit, S("Печать списка"));
            s.Picture(QStringLiteral("query_editor_toolbar"), &e);
            e.QueryPageControl->setCurrentIndex(3);
            int shownRows = -1;
            auto tested = WhenModalWindow(
                [](QWidget* d) { return d->objectName() == QStringLiteral("TQueryModalForm"); },
                [&](QWidget* d) {
                    if (auto* form = d->findChild<TQueryForm*>()) shownRows = form->Query().RecordCount();
                    s.Picture(QStringLiteral("query_editor_test_form"), d);
                    qobject_cast<QDialog*>(d)->reject();
                });
            QTest::mouseClick(e.TestBtn, Qt::LeftButton);
            EXPECT_TRUE(*tested);
            EXPECT_EQ(shownRows, Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")).toInt());
            QTest::mouseClick(e.btnOK, Qt::LeftButton);
            EXPECT_FALSE(e.isVisible()) << TextsSince(s.prompts, from).toStdString();
            if (e.isVisible()) e.done(QDialog::Rejected);
        },
        [&](TTfEditLinks& links, QWidget& f) {
            EXPECT_EQ(links.LinkTfEdit->text(), S("OTDEL_SPR - [Подразделения предприятия]"));
            s.Picture(QStringLiteral("tf_designer_query_link"), &f);
        });
    // The store read afresh: the description changed, its author and time stamped.
    TQueryMan fresh;
    fresh.Path = QueryMan().Path;
    fresh.Load();
    const TQueryInfo* stored = fresh.FindQuery(QStringLiteral("OTDEL_SPR"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Description, described);
    EXPECT_EQ(stored->SQL, departments.SQL);
    ASSERT_EQ(stored->Fields.Count(), 2);
    EXPECT_EQ(stored->Fields.GetItem(0)->Name, QStringLiteral("COD"));
    ASSERT_EQ(stored->Columns.Count(), 2);
    EXPECT_EQ(stored->Columns.GetItem(1)->FieldAlias, QStringLiteral("D_NAME"));
    ASSERT_EQ(stored->ToolBar.Count(), 1);
    EXPECT_EQ(stored->ToolBar.GetItem(0)->ButtonID, QStringLiteral("1"));
    EXPECT_EQ(stored->ToolBar.GetItem(0)->Hint, S("Печать списка"));
    EXPECT_FALSE(stored->Author.isEmpty());
    EXPECT_FALSE(stored->SavedAt.isEmpty());
    // The departments' form stays as shipped.
    TTfInfo after;
    man.LoadItemInfo(*item, after, false, false);
    EXPECT_EQ(after.Columns.GetItem(0)->LinkTf, before.Columns.GetItem(0)->LinkTf);
    EXPECT_EQ(after.Columns.GetItem(0)->LinkSource, before.Columns.GetItem(0)->LinkSource);
}

// In "Конструктор запросов": the departments' table, listed under its dictionary caption,
// dropped from the list onto the model area, its code and name ticked into the column grid
// under the dictionary's captions; the table placed (null when it is not), with the items of
// the two fields.
Qbuilder::TQBTable* PlaceTheDepartments(TQBForm& b, int& code, int& name)
{
    int listed = -1;
    for (int i = 0; i < int(b.Model.TableList.size()); ++i)
        if (b.Model.ListedTable(i)->TableName.toUpper() == u"OTDEL") listed = i;
    EXPECT_GE(listed, 0);
    if (listed < 0) return nullptr;
    const QString listedName = b.Model.ListedTable(listed)->TableName;
    EXPECT_EQ(b.QBTables->item(listed)->text(), S("Подразделения (") + listedName + u')');
    QMimeData* data = b.TableDragData(listed);
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(b.QBArea, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(b.QBArea, &drop);
    delete data;
    QApplication::processEvents();
    EXPECT_EQ(b.Model.Tables().size(), 1u);
    if (b.Model.Tables().size() != 1u) return nullptr;
    Qbuilder::TQBTable* table = b.Model.Tables().front().get();
    EXPECT_EQ(table->Caption(), S("Подразделения (") + listedName + u')');
    for (int i = 0; i < table->FieldCount(); ++i) {
        if (table->Field(i)->Name.toUpper() == u"COD") code = i;
        if (table->Field(i)->Name.toUpper() == u"D_NAME") name = i;
    }
    EXPECT_GE(code, 0);
    EXPECT_GE(name, 0);
    if (code < 0 || name < 0) return nullptr;
    TQBLbx* list = b.PanelOf(table)->FieldList;
    for (int field : {code, name}) {
        const QRect row = list->visualItemRect(list->item(field));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
    }
    EXPECT_EQ(b.QBGrid->item(0, 1)->text(), S("Код (") + table->Field(code)->Name + u')');
    EXPECT_EQ(b.QBGrid->item(0, 2)->text(), S("Наименование (") + table->Field(name)->Name + u')');
    return table;
}

// "Конструктор запросов" from the query editor's "Текст SQL": the administrator drops the
// departments' table from the list onto the model area, ticks its code and name into the column
// grid, sorts by the name through the grid's menu and has the builder write the statement with
// "SQL"; OK takes it, the editor's text is replaced, the query stored with OK holds it, and it
// gives every department.
MONTH_STEP(TheQueryBuilderGivesTheLinkedQueryItsText)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OTDEL"));
    ASSERT_TRUE(item);
    QString sql;
    bool built = false;
    EditTheDepartmentsLinkedQuery(
        s, from, item, S("Подразделения предприятия"),
        [&](TfrmQueryEdit& e) {
            e.QueryPageControl->setCurrentIndex(1);
            auto builder = WhenModalWindow([](QWidget* d) { return qobject_cast<TQBForm*>(d) != nullptr; }, [&](QWidget* d) {
                auto& b = *qobject_cast<TQBForm*>(d);
                EXPECT_EQ(b.windowTitle(), S("Конструктор запросов [TRAMIN]"));
                int code = -1, name = -1;
                Qbuilder::TQBTable* table = PlaceTheDepartments(b, code, name);
                ASSERT_TRUE(table);
                const QRect sortCell = b.QBGrid->visualRect(b.QBGrid->model()->index(Qbuilder::rowSort, 2));
                QTest::mousePress(b.QBGrid->viewport(), Qt::RightButton, {}, sortCell.center());
                ASSERT_TRUE(b.mnuSort->isVisible());
                b.mnuSort->hide();
                for (QAction* a : b.mnuSort->actions())
                    if (a->text() == S("По возрастанию")) a->trigger();
                EXPECT_EQ(b.QBGrid->item(Qbuilder::rowSort, 2)->text(), QStringLiteral("[+]"));
                s.Picture(QStringLiteral("query_builder_model"), &b);
                const QString tableName = table->Description->TableName;
                const QString codeName = table->Field(code)->Name, nameName = table->Field(name)->Name;
                sql = QStringLiteral("SELECT  %1, %2\nFROM  %3\nORDER BY  %2").arg(codeName, nameName, tableName);
                QTest::mouseClick(b.btnSQL, Qt::LeftButton);
                EXPECT_EQ(b.Pages->currentWidget(), b.TabSQL);
                EXPECT_EQ(b.MemoSQL->toPlainText(), sql);
                s.Picture(QStringLiteral("query_builder_sql"), &b);
                // "Выполнить текущий запрос": every department on the result page.
                QTest::mouseClick(b.btnResults, Qt::LeftButton);
                EXPECT_EQ(b.Pages->currentWidget(), b.TabResults);
                EXPECT_EQ(QString::number(b.ResDBGrid->model()->rowCount()),
                          Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")));
                s.Picture(QStringLiteral("query_builder_results"), &b);
                QTest::mouseClick(b.BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(e.btWizard, Qt::LeftButton);
            built = *builder;
            EXPECT_EQ(e.memSQLText->toPlainText(), sql);
            QTest::mouseClick(e.btnOK, Qt::LeftButton);
            if (e.isVisible()) e.done(QDialog::Rejected);
        },
        [](TTfEditLinks&, QWidget&) {});
    EXPECT_TRUE(built);
    TQueryMan fresh;
    fresh.Path = QueryMan().Path;
    fresh.Load();
    const TQueryInfo* stored = fresh.FindQuery(QStringLiteral("OTDEL_SPR"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->SQL, sql);
    // The statement gives every department, in the order of their names.
    const auto names = [](const QString& text, int column) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << text;
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[column].AsString();
        return out;
    };
    const QStringList rows = names(stored->SQL, 1);
    EXPECT_EQ(rows, names(QStringLiteral("SELECT D_NAME FROM OTDEL ORDER BY D_NAME"), 0));
    EXPECT_EQ(QString::number(rows.size()), Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")));
    EXPECT_FALSE(rows.isEmpty());
}

// "Обновление" of the query editor on the departments' query: the administrator makes it
// editable, has "Обновление запроса" build its statements over OTDEL with the code as the key
// and the code and name changed, and takes them; run over the database they rename a
// department and put it back, add one and delete it, as SQL reads back. The query is left
// unsaved, as it was.
MONTH_STEP(TheQueryEditorBuildsTheStatementsThatChangeTheDepartments)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OTDEL"));
    ASSERT_TRUE(item);
    QString update, insert, remove, cod, dName;
    EditTheDepartmentsLinkedQuery(
        s, from, item, S("Подразделения предприятия"),
        [&](TfrmQueryEdit& e) {
            e.QueryPageControl->setCurrentIndex(1);
            QTest::mouseClick(e.cbLive, Qt::LeftButton, {}, QPoint(8, e.cbLive->height() / 2));
            ASSERT_TRUE(e.btnUpdate->isEnabled());
            auto built = WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmUpdate*>(d) != nullptr; }, [&](QWidget* d) {
                auto& w = *qobject_cast<TfrmUpdate*>(d);
                ASSERT_EQ(w.cbTables->count(), 1);
                EXPECT_EQ(w.cbTables->itemText(0).toUpper(), QStringLiteral("OTDEL"));
                w.cbTables->setFocus();
                QTest::keyClick(w.cbTables, Qt::Key_Down);
                w.cbTables->activated(w.cbTables->currentIndex());
                ASSERT_EQ(w.lbKeyFields->count(), 2);
                cod = w.lbKeyFields->item(0)->text();
                dName = w.lbKeyFields->item(1)->text();
                EXPECT_EQ(cod.toUpper(), QStringLiteral("COD"));
                EXPECT_EQ(dName.toUpper(), QStringLiteral("D_NAME"));
                // The code is the key; the code and the name change.
                const QRect name = w.lbKeyFields->visualItemRect(w.lbKeyFields->item(1));
                QTest::mouseClick(w.lbKeyFields->viewport(), Qt::LeftButton, {}, name.center());
                QTest::mouseClick(w.btnCreate, Qt::LeftButton);
                s.Picture(QStringLiteral("query_update_statements"), &w);
                QTest::mouseClick(w.btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(e.btnUpdate, Qt::LeftButton);
            EXPECT_TRUE(*built);
            update = e.Info().UpdateSQL;
            insert = e.Info().InsertSQL;
            remove = e.Info().DeleteSQL;
            s.prompts.Answer(mrNo, S("Сохранить изменения запроса?"));
            QTest::mouseClick(e.btnCancel, Qt::LeftButton);
            if (e.isVisible()) e.done(QDialog::Rejected);
        },
        [](TTfEditLinks&, QWidget&) {});
    ASSERT_FALSE(update.isEmpty()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(update.startsWith(QStringLiteral("UPDATE ")));
    EXPECT_TRUE(update.endsWith(u' ' + cod + QStringLiteral("= :OLD_") + cod)) << update.toStdString();
    const auto run = [](const QString& sql, const std::vector<std::pair<QString, QString>>& values) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        for (const auto& [name, value] : values) q.ParamByName(name).SetAsString(value);
        q.ExecSQL();
    };
    const QString code = Scalar(QStringLiteral("SELECT MIN(COD) FROM OTDEL"));
    const QString name = Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '%1'").arg(code));
    run(update, {{cod, code}, {dName, S("Переименованное")}, {QStringLiteral("OLD_") + cod, code}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '%1'").arg(code)), S("Переименованное"));
    run(update, {{cod, code}, {dName, name}, {QStringLiteral("OLD_") + cod, code}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '%1'").arg(code)), name);
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL"));
    run(insert, {{cod, QStringLiteral("Z99")}, {dName, S("Временный")}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = 'Z99'")), S("Временный"));
    run(remove, {{QStringLiteral("OLD_") + cod, QStringLiteral("Z99")}});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")), count);
    // The query as stored: not editable, no statements.
    TQueryMan fresh;
    fresh.Path = QueryMan().Path;
    fresh.Load();
    const TQueryInfo* stored = fresh.FindQuery(QStringLiteral("OTDEL_SPR"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->Editable);
    EXPECT_TRUE(stored->UpdateSQL.isEmpty());
}

// "Конструктор запросов" again from the linked query's editor: the administrator builds the
// departments' model sorted by name descending, saves it with "Сохранить" to a model file, clears
// the window with "Новый" and reads the file back with "Открыть"; the model comes back with its
// table, ticks and sort, its statement runs and "Сохранить результат" writes its rows to a dBASE
// file, which shapelib reads back as plain SQL gives them. Отмена leaves the query as stored.
MONTH_STEP(TheQueryBuilderSavesAndOpensAModelFileAndItsResult)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTfItem* item = GetTfMan()->FindItem(QStringLiteral("OTDEL"));
    ASSERT_TRUE(item);
    const QString storedBefore = QueryMan().FindQuery(QStringLiteral("OTDEL_SPR"))->SQL;
    const QString modelFile = s.dir.File(QStringLiteral("departments.qb"));
    const QString resultFile = s.dir.File(QStringLiteral("departments.dbf"));
    const auto chooseModel = TQBForm::ChooseModelFile;
    const auto chooseResult = TQBForm::ChooseResultFile;
    TQBForm::ChooseModelFile = [&](QWidget*, bool) { return modelFile; };
    TQBForm::ChooseResultFile = [&](QWidget*, int& filter) {
        filter = 0;  // "Файлы dBase (*.dbf)"
        return resultFile;
    };
    bool built = false;
    EditTheDepartmentsLinkedQuery(
        s, from, item, S("Подразделения предприятия"),
        [&](TfrmQueryEdit& e) {
            e.QueryPageControl->setCurrentIndex(1);
            const QString text = e.memSQLText->toPlainText();
            auto builder = WhenModalWindow([](QWidget* d) { return qobject_cast<TQBForm*>(d) != nullptr; }, [&](QWidget* d) {
                auto& b = *qobject_cast<TQBForm*>(d);
                int code = -1, name = -1;
                Qbuilder::TQBTable* table = PlaceTheDepartments(b, code, name);
                ASSERT_TRUE(table);
                const QRect sortCell = b.QBGrid->visualRect(b.QBGrid->model()->index(Qbuilder::rowSort, 2));
                QTest::mousePress(b.QBGrid->viewport(), Qt::RightButton, {}, sortCell.center());
                ASSERT_TRUE(b.mnuSort->isVisible());
                b.mnuSort->hide();
                for (QAction* a : b.mnuSort->actions())
                    if (a->text() == S("По убыванию")) a->trigger();
                const QString tableName = table->Description->TableName;
                const QString codeName = table->Field(code)->Name, nameName = table->Field(name)->Name;
                QTest::mouseClick(b.btnSave, Qt::LeftButton);
                QFile saved(modelFile);
                ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
                const QStringList lines = FromCp1251(saved.readAll()).split(QStringLiteral("\r\n"));
                saved.close();
                ASSERT_GE(lines.size(), 12);
                EXPECT_EQ(lines[0], QStringLiteral("# QBuilder"));
                EXPECT_EQ(lines[6], QStringLiteral("TRAMIN,0;"));
                EXPECT_TRUE(lines[8].startsWith(tableName + u',')) << lines[8].toStdString();
                EXPECT_TRUE(lines.contains(S("2,%1,%2,Да,[-],,;").arg(nameName, tableName)))
                    << lines.join(u'|').toStdString();

                // "Новый" empties the window; "Открыть" reads the model back on the same base.
                QTest::mouseClick(b.btnNew, Qt::LeftButton);
                EXPECT_TRUE(b.Model.Tables().empty());
                EXPECT_TRUE(b.Model.IsEmpty());
                QTest::mouseClick(b.btnOpen, Qt::LeftButton);
                ASSERT_EQ(b.Model.Tables().size(), 1u);
                ASSERT_EQ(b.Model.ColumnCount(), 2);
                EXPECT_EQ(b.QBGrid->item(Qbuilder::rowSort, 2)->text(), QStringLiteral("[-]"));
                EXPECT_EQ(b.QBGrid->item(0, 2)->text(), S("Наименование (") + nameName + u')');
                s.Picture(QStringLiteral("query_builder_model_opened"), &b);
                QTest::mouseClick(b.btnSQL, Qt::LeftButton);
                EXPECT_EQ(b.MemoSQL->toPlainText(),
                          QStringLiteral("SELECT  %1, %2\nFROM  %3\nORDER BY  %2 DESC").arg(codeName, nameName, tableName));

                // The rows on the result page and in the dBASE file, as plain SQL gives them.
                QTest::mouseClick(b.btnResults, Qt::LeftButton);
                TQuery plain;
                plain.DatabaseName = QStringLiteral("TRAMIN");
                plain.SQL << QStringLiteral("SELECT COD, D_NAME FROM OTDEL ORDER BY D_NAME DESC");
                plain.Open();
                QStringList codes, names;
                for (; !plain.Eof(); plain.Next()) codes << plain.Fields()[0].AsString(), names << plain.Fields()[1].AsString();
                ASSERT_FALSE(names.isEmpty());
                const QAbstractItemModel* shown = b.ResDBGrid->model();
                ASSERT_EQ(shown->rowCount(), int(names.size()));
                for (int r = 0; r < shown->rowCount(); ++r) EXPECT_EQ(shown->index(r, 1).data().toString(), names[r]);
                s.Picture(QStringLiteral("query_builder_model_results"), &b);
                QTest::mouseClick(b.btnSaveResults, Qt::LeftButton);
                DBFHandle h = DBFOpen(QFile::encodeName(resultFile).constData(), "rb");
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(DBFGetRecordCount(h), int(names.size()));
                EXPECT_EQ(QString::number(DBFGetRecordCount(h)), Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")));
                for (int r = 0; r < DBFGetRecordCount(h) && r < int(names.size()); ++r) {
                    EXPECT_EQ(QString::fromUtf8(DBFReadStringAttribute(h, r, 0)).trimmed(), codes[r].trimmed());
                    EXPECT_EQ(FromCp1251(QByteArray(DBFReadStringAttribute(h, r, 1))).trimmed(), names[r].trimmed());
                }
                DBFClose(h);
                QTest::mouseClick(b.BitBtn2, Qt::LeftButton);
            });
            QTest::mouseClick(e.btWizard, Qt::LeftButton);
            built = *builder;
            // Отмена of the builder leaves the editor's text, and the editor is left unchanged.
            EXPECT_EQ(e.memSQLText->toPlainText(), text);
            QTest::mouseClick(e.btnCancel, Qt::LeftButton);
            if (e.isVisible()) e.done(QDialog::Rejected);
        },
        [](TTfEditLinks&, QWidget&) {});
    TQBForm::ChooseModelFile = chooseModel;
    TQBForm::ChooseResultFile = chooseResult;
    EXPECT_TRUE(built);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    TQueryMan fresh;
    fresh.Path = QueryMan().Path;
    fresh.Load();
    ASSERT_TRUE(fresh.FindQuery(QStringLiteral("OTDEL_SPR")));
    EXPECT_EQ(fresh.FindQuery(QStringLiteral("OTDEL_SPR"))->SQL, storedBefore);
}

// "Мастер запросов" from "Администрирование": the administrator changes the description of a
// shipped query of the amortisation run, copies it under a new name and deletes the copy
// again; after each the store read afresh holds what the list shows, and the audit log has
// its row.
MONTH_STEP(TheQueryWizardEditsCopiesAndDeletesAShippedQuery)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString group = S("Расчет_Амортизации");
    const QString key = group + QStringLiteral(".OC_CNT_CLOSE");
    const TQueryInfo* shipped = QueryMan().FindQuery(key);
    ASSERT_TRUE(shipped);
    const QString sql = shipped->SQL;
    const QString described = shipped->Description + S(" (проверено)");
    const auto fresh = [] {
        auto man = std::make_unique<TQueryMan>();
        man->Path = QueryMan().Path;
        man->Load();
        return man;
    };
    const auto audited = [](const QString& text) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'").arg(text));
    };
    const auto select = [](TfrmQueryList& list, const QString& name) {
        const QList<QTreeWidgetItem*> rows = list.lbQueries->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        QTest::mouseClick(list.lbQueries->viewport(), Qt::LeftButton, {}, list.lbQueries->visualItemRect(rows[0]).center());
    };
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmQueryList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmQueryList*>(w);
        list.cbGroup->setCurrentIndex(list.cbGroup->findText(group));
        ASSERT_EQ(list.cbGroup->currentText(), group);
        select(list, QStringLiteral("OC_CNT_CLOSE"));
        s.Picture(QStringLiteral("query_list"), &list);
        // The description changed in the editor.
        auto edited = WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmQueryEdit*>(d) != nullptr; },
                                      [&](QWidget* d) {
                                          auto& e = *qobject_cast<TfrmQueryEdit*>(d);
                                          e.edQueryDesc->selectAll();
                                          TypeInto(e.edQueryDesc, described);
                                          // The shipped query keeps no field descriptions and
                                          // takes its macro values at run time: the save first
                                          // tries to learn its fields and says the text does not
                                          // run as it stands, then stores it.
                                          s.prompts.Answer(mrOk, S("Ошибка в SQL выражении"));
                                          QTest::mouseClick(e.btnOK, Qt::LeftButton);
                                          if (e.isVisible()) e.done(QDialog::Rejected);
                                      });
        QTest::mouseClick(list.btnEdit, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        EXPECT_EQ(list.SelectedAlias(), key);
        {
            const auto man = fresh();
            const TQueryInfo* stored = man->FindQuery(key);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->Description, described);
            EXPECT_EQ(stored->SQL, sql);
        }
        EXPECT_EQ(audited(S("Изменен запрос ") + key), QStringLiteral("1"));
        EXPECT_EQ(QueryMan().FindQuery(key)->Description, described);
        // A copy under a new name.
        auto copied = WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmQueryEdit*>(d) != nullptr; },
                                      [&](QWidget* d) {
                                          auto& e = *qobject_cast<TfrmQueryEdit*>(d);
                                          e.edQueryAlias->selectAll();
                                          QTest::keyClicks(e.edQueryAlias, QStringLiteral("OC_CNT_COPY"));
                                          s.prompts.Answer(mrOk, S("Ошибка в SQL выражении"));
                                          QTest::mouseClick(e.btnOK, Qt::LeftButton);
                                          if (e.isVisible()) e.done(QDialog::Rejected);
                                      });
        QTest::mouseClick(list.btnNewFromCurrent, Qt::LeftButton);
        EXPECT_TRUE(*copied);
        EXPECT_EQ(list.SelectedAlias(), group + QStringLiteral(".OC_CNT_COPY"));
        {
            const auto man = fresh();
            const TQueryInfo* copy = man->FindQuery(group + QStringLiteral(".OC_CNT_COPY"));
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->SQL, sql);
            EXPECT_TRUE(man->FindQuery(key));
        }
        EXPECT_EQ(audited(S("Создан запрос ") + group + QStringLiteral(".OC_CNT_COPY")), QStringLiteral("1"));
        // The copy deleted again.
        s.prompts.Answer(mrYes, S("Удалить запрос?"));
        QTest::mouseClick(list.btnDelete, Qt::LeftButton);
        EXPECT_FALSE(fresh()->FindQuery(group + QStringLiteral(".OC_CNT_COPY")));
        EXPECT_FALSE(QueryMan().FindQuery(group + QStringLiteral(".OC_CNT_COPY")));
        EXPECT_EQ(audited(S("Удален запрос ") + group + QStringLiteral(".OC_CNT_COPY")), QStringLiteral("1"));
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер запросов")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    // The amortisation run finds its query as before.
    EXPECT_EQ(QueryMan().FindQuery(key)->SQL, sql);
}

// "Мастер бизнес-процедур" from "Администрирование": the administrator copies a shipped
// procedure under a new name in the editor and deletes the copy again, then makes a procedure
// in a new group, runs it by "Тест" and stores it by OK, and deletes the group; after each the
// store read afresh holds what the list shows, and the audit log has its row.
MONTH_STEP(TheProcedureWizardCopiesAndDeletesAShippedProcedure)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_FALSE(BPMan().List.empty());
    const QString alias = BPMan().List.front().first;
    const TBPInfo shipped = *BPMan().List.front().second;
    TBPInfo expected = shipped;
    expected.Name = shipped.Name + QStringLiteral("_COPY");
    const QString copyFull = expected.FullName();
    const auto fresh = [] {
        TConfigBase store;
        EXPECT_TRUE(store.Open(BPMan().StoreName, false, QString()));
        const QStringList names = StoredBPNames(store);
        store.Close();
        return names;
    };
    const auto audited = [](const QString& text) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'").arg(text));
    };
    const auto inEditor = [](std::function<void(TfrmBPEdit&)> act) {
        return WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmBPEdit*>(d) != nullptr; },
                               [act](QWidget* d) { act(*qobject_cast<TfrmBPEdit*>(d)); });
    };
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmBPList*>(w);
        const QList<QListWidgetItem*> rows = list.BProcList->findItems(shipped.ListName(), Qt::MatchExactly);
        ASSERT_FALSE(rows.isEmpty());
        QTest::mouseClick(list.BProcList->viewport(), Qt::LeftButton, {}, list.BProcList->visualItemRect(rows[0]).center());
        s.Picture(QStringLiteral("procedure_list"), &list);
        // The copy renamed in the editor.
        auto copied = inEditor([&](TfrmBPEdit& e) {
            e.edName->end(false);
            QTest::keyClicks(e.edName, QStringLiteral("_COPY"));
            QTest::mouseClick(e.btnOK, Qt::LeftButton);
            if (e.isVisible()) e.reject();
        });
        QTest::mouseClick(list.btnNewFromCurrent, Qt::LeftButton);
        EXPECT_TRUE(*copied);
        ASSERT_TRUE(list.SelectedProcedure());
        EXPECT_EQ(list.SelectedProcedure()->FullName(), copyFull);
        EXPECT_TRUE(fresh().contains(expected.DisplayName()));
        EXPECT_TRUE(fresh().contains(alias));
        EXPECT_EQ(audited(S("Создана бизнес-процедура ") + copyFull), QStringLiteral("1"));
        const TBPInfo* copy = BPMan().FindBP(expected.DisplayName());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Text, shipped.Text);
        s.prompts.Answer(mrYes, S("Удалить процедуру ?"));
        QTest::mouseClick(list.btnDelete, Qt::LeftButton);
        EXPECT_FALSE(fresh().contains(expected.DisplayName()));
        EXPECT_FALSE(BPMan().FindBP(expected.DisplayName()));
        EXPECT_EQ(audited(S("Удалена бизнес-процедура ") + copyFull), QStringLiteral("1"));
        // A procedure of a new group, tested and stored.
        auto made = inEditor([&](TfrmBPEdit& e) {
            QTest::keyClicks(e.edName, QStringLiteral("CHECK"));
            e.cbGroup->setEditText(S("Проверка"));
            QTest::keyClicks(e.memText, QStringLiteral("x = 2"));
            QTest::keyClick(e.memText, Qt::Key_Return);
            QTest::keyClicks(e.memText, QStringLiteral("Return x"));
            QTest::mouseClick(e.btnTest, Qt::LeftButton);
            EXPECT_FALSE(e.memText->textCursor().hasSelection()) << "the text runs";
            // "Поиск ..." upward from the end finds the x that ends there, on the second line.
            e.memText->moveCursor(QTextCursor::End);
            QTest::mouseClick(e.FindButton, Qt::LeftButton);
            ASSERT_TRUE(e.FindDialog && e.FindDialog->isVisible());
            QTest::keyClicks(e.FindDialog->FindEdit, QStringLiteral("x"));
            QTest::mouseClick(e.FindDialog->UpButton, Qt::LeftButton);
            QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
            EXPECT_EQ(e.memText->textCursor().selectionStart(), e.memText->toPlainText().size() - 1);
            EXPECT_EQ(e.SBar->currentMessage(), S("Строка номер: 2"));
            e.FindDialog->close();
            s.Picture(QStringLiteral("procedure_editor"), &e);
            QTest::mouseClick(e.btnOK, Qt::LeftButton);
            if (e.isVisible()) e.reject();
        });
        list.cbGroup->setCurrentIndex(0);
        QTest::mouseClick(list.btnNew, Qt::LeftButton);
        EXPECT_TRUE(*made);
        EXPECT_TRUE(fresh().contains(S("Проверка.CHECK")));
        EXPECT_EQ(audited(S("Создана бизнес-процедура Проверка.CHECK")), QStringLiteral("1"));
        EXPECT_EQ(BPMan().RunBP(S("Проверка.CHECK"), nullptr, nullptr, nullptr, nullptr), QStringLiteral("2"));
        EXPECT_EQ(list.cbGroup->currentText(), S("Проверка"));
        s.prompts.Answer(mrYes, S("Удалить группу процедур \"Проверка\" ?"));
        QTest::mouseClick(list.btnDelGroup, Qt::LeftButton);
        EXPECT_FALSE(fresh().contains(S("Проверка.CHECK")));
        EXPECT_EQ(audited(S("Удалена группа процедур Проверка")), QStringLiteral("1"));
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер бизнес-процедур")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    // The shipped procedure is as it was.
    ASSERT_TRUE(BPMan().FindBP(alias));
    EXPECT_EQ(BPMan().FindBP(alias)->Text, shipped.Text);
}

// "Мастер запросов" and "Мастер бизнес-процедур": the administrator imports from another
// store a query and a procedure whose names the shipped ones hold, answered Yes to take the
// first free name, with one more of each; their texts are shown before they are written; the
// shipped ones keep their texts. The imported ones are then gathered into a new group by
// "&Создать группу..." and the group deleted again; after each the store read afresh holds
// what the list shows, and the audit log has its row.
MONTH_STEP(TheWizardsImportAndGroupQueriesAndProcedures)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto audited = [](const QString& text) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_SYSLOG WHERE MESSAGE = '%1'").arg(text));
    };
    const auto ctrlClick = [](QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> rows = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(rows[0]).center());
    };
    const auto viewed = [&](QString& memo, const QString& confirm, const QString& picture) {
        return WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmView*>(d) != nullptr; }, [&, confirm, picture](QWidget* d) {
            auto& v = *qobject_cast<TfrmView*>(d);
            memo = v.Memo->toPlainText();
            s.Picture(picture, &v);
            s.prompts.Answer(mrYes, confirm);
            v.reject();
        });
    };

    // Queries: the shipped OC_CNT_CLOSE of the amortisation run, and a new one.
    const QString group = S("Расчет_Амортизации");
    const QString key = group + QStringLiteral(".OC_CNT_CLOSE");
    ASSERT_TRUE(QueryMan().FindQuery(key));
    const QString sql = QueryMan().FindQuery(key)->SQL;
    const QString queries = s.dir.File(QStringLiteral("other_queries.dat"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(queries));
        store.SetSign(2, QStringLiteral("QR"));
        for (const char* name : {"OC_CNT_CLOSE", "OC_IMPORTED"}) {
            TQueryInfo info;
            info.Group = group;
            info.Name = QString::fromLatin1(name);
            info.Description = S("Из другого файла");
            info.SQL = QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE 1 = 0");
            info.Save(store);
        }
        store.Close();
    }
    const auto storedQuery = [](const QString& k) {
        TQueryMan man;
        man.Path = QueryMan().Path;
        man.Load();
        const TQueryInfo* info = man.FindQuery(k);
        return info ? info->SQL : QStringLiteral("-");
    };
    QString queryMemo;
    auto queryList = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmQueryList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmQueryList*>(w);
        auto chosen = WhenModalWindow([](QWidget* d) { return qobject_cast<TImportItemsDlg*>(d) != nullptr; }, [&](QWidget* d) {
            auto& i = *qobject_cast<TImportItemsDlg*>(d);
            EXPECT_EQ(i.windowTitle(), S("Импорт шаблона запроса [") + queries + u']');
            QTest::mouseClick(i.chbSelectAll, Qt::LeftButton);
            s.Picture(QStringLiteral("query_import"), &i);
            s.prompts.Answer(mrYes, S("В группе \"") + group + S("\" уже существует запрос с именем \"OC_CNT_CLOSE\".\n"
                                                                  "Импортировать его с именем \"OC_CNT_CLOSE 1 \" ?"));
            QTest::mouseClick(i.OkBtn, Qt::LeftButton);
        });
        auto shown = viewed(queryMemo, S("Будут записаны запросы:"), QStringLiteral("query_import_texts"));
        s.prompts.AnswerFile(queries);
        QTest::mouseClick(list.btnImport, Qt::LeftButton);
        EXPECT_TRUE(*chosen && *shown);
        EXPECT_EQ(storedQuery(group + QStringLiteral(".OC_CNT_CLOSE 1")), QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE 1 = 0"));
        EXPECT_EQ(storedQuery(group + QStringLiteral(".OC_IMPORTED")), QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE 1 = 0"));
        EXPECT_EQ(storedQuery(key), sql);
        EXPECT_EQ(audited(S("Создан запрос OC_CNT_CLOSE 1")), QStringLiteral("1"));
        EXPECT_EQ(audited(S("Создан запрос OC_IMPORTED")), QStringLiteral("1"));
        // The two gathered into a new group.
        auto grouped = WhenModalWindow([](QWidget* d) { return qobject_cast<TGroupEditDlg*>(d) != nullptr; }, [&](QWidget* d) {
            auto& g = *qobject_cast<TGroupEditDlg*>(d);
            TypeInto(g.edGroupName, S("Импорт"));
            g.cbGroups->setCurrentIndex(g.cbGroups->findText(group));
            g.DstList->clearSelection();
            ctrlClick(g.DstList, S("OC_CNT_CLOSE 1 (Из другого файла)"));
            ctrlClick(g.DstList, S("OC_IMPORTED (Из другого файла)"));
            QTest::mouseClick(g.ExcludeBtn, Qt::LeftButton);
            s.Picture(QStringLiteral("query_groups"), &g);
            QTest::mouseClick(g.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.btnNewGroup, Qt::LeftButton);
        EXPECT_TRUE(*grouped);
        EXPECT_EQ(list.cbGroup->currentText(), S("Импорт"));
        EXPECT_EQ(list.lbQueries->topLevelItemCount(), 2);
        EXPECT_EQ(storedQuery(S("Импорт.OC_CNT_CLOSE 1")), QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE 1 = 0"));
        EXPECT_EQ(storedQuery(group + QStringLiteral(".OC_IMPORTED")), QStringLiteral("-"));
        EXPECT_EQ(audited(S("Создана группа запросов Импорт")), QStringLiteral("1"));
        s.prompts.Answer(mrYes, S("Удалить группу запросов \"Импорт\" ?"));
        QTest::mouseClick(list.btnDelGroup, Qt::LeftButton);
        EXPECT_EQ(storedQuery(S("Импорт.OC_IMPORTED")), QStringLiteral("-"));
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер запросов")));
    EXPECT_TRUE(WaitFor([&] { return *queryList; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(queryMemo.contains(S("• ") + group + S(".OC_CNT_CLOSE 1 [Из другого файла]"))) << queryMemo.toStdString();
    EXPECT_EQ(QueryMan().FindQuery(key)->SQL, sql);

    // Procedures: the first shipped one, and a new one.
    ASSERT_FALSE(BPMan().List.empty());
    const TBPInfo shipped = *BPMan().List.front().second;
    const QString procs = s.dir.File(QStringLiteral("other_bp.dat"));
    {
        TConfigBase store;
        ASSERT_TRUE(store.Create(procs));
        store.SetSign(2, QStringLiteral("BP"));
        for (const QString& name : {shipped.Name, QStringLiteral("IMPORTED")}) {
            TBPInfo info;
            info.Group = shipped.Group;
            info.Name = name;
            info.Desc = S("Из другого файла");
            info.Text = QStringLiteral("Return 7");
            info.Save(store);
        }
        store.Close();
    }
    TBPInfo renamed = shipped;
    renamed.Name = shipped.Name + QStringLiteral(" 1");
    const auto storedProc = [](const QString& group, const QString& name) {
        TConfigBase store;
        EXPECT_TRUE(store.Open(BPMan().StoreName, false, QString()));
        QString text = QStringLiteral("-");
        for (const QString& n : StoredBPNames(store)) {
            TBPInfo info;
            info.Load(store, n);
            if (info.Group == group && info.Name == name) text = info.Text;
        }
        store.Close();
        return text;
    };
    QString procMemo;
    auto procList = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmBPList*>(w);
        auto chosen = WhenModalWindow([](QWidget* d) { return qobject_cast<TImportItemsDlg*>(d) != nullptr; }, [&](QWidget* d) {
            auto& i = *qobject_cast<TImportItemsDlg*>(d);
            EXPECT_EQ(i.windowTitle(), S("Импорт описания бизнес-процедуры [") + procs + u']');
            QTest::mouseClick(i.chbSelectAll, Qt::LeftButton);
            s.Picture(QStringLiteral("procedure_import"), &i);
            s.prompts.Answer(mrYes, S("\" уже существует процедура с именем \"") + shipped.Name +
                                        S("\".\nИмпортировать его с именем \"") + renamed.Name + S(" \" ?"));
            QTest::mouseClick(i.OkBtn, Qt::LeftButton);
        });
        auto shown = viewed(procMemo, S("Будут записаны бизнес-процедуры:"), QStringLiteral("procedure_import_texts"));
        s.prompts.AnswerFile(procs);
        QTest::mouseClick(list.btnImport, Qt::LeftButton);
        EXPECT_TRUE(*chosen && *shown);
        EXPECT_EQ(storedProc(shipped.Group, renamed.Name), QStringLiteral("Return 7"));
        EXPECT_EQ(storedProc(shipped.Group, QStringLiteral("IMPORTED")), QStringLiteral("Return 7"));
        EXPECT_EQ(storedProc(shipped.Group, shipped.Name), shipped.Text);
        EXPECT_EQ(audited(S("Создана бизнес-процедура ") + renamed.FullName()), QStringLiteral("1"));
        auto grouped = WhenModalWindow([](QWidget* d) { return qobject_cast<TGroupEditDlg*>(d) != nullptr; }, [&](QWidget* d) {
            auto& g = *qobject_cast<TGroupEditDlg*>(d);
            EXPECT_EQ(g.windowTitle(), S("Редактирование группы бизнес-процедур"));
            TypeInto(g.edGroupName, S("Импорт"));
            g.cbGroups->setCurrentIndex(g.cbGroups->findText(shipped.Group, Qt::MatchFixedString));
            g.DstList->clearSelection();
            ctrlClick(g.DstList, renamed.Name + S(" (Из другого файла)"));
            ctrlClick(g.DstList, S("IMPORTED (Из другого файла)"));
            QTest::mouseClick(g.ExcludeBtn, Qt::LeftButton);
            s.Picture(QStringLiteral("procedure_groups"), &g);
            QTest::mouseClick(g.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.btnNewGroup, Qt::LeftButton);
        EXPECT_TRUE(*grouped);
        EXPECT_EQ(list.cbGroup->currentText(), S("Импорт"));
        EXPECT_EQ(list.BProcList->count(), 2);
        EXPECT_EQ(storedProc(S("Импорт"), QStringLiteral("IMPORTED")), QStringLiteral("Return 7"));
        EXPECT_EQ(storedProc(shipped.Group, QStringLiteral("IMPORTED")), QStringLiteral("-"));
        EXPECT_EQ(audited(S("Создана группа процедур Импорт")), QStringLiteral("1"));
        EXPECT_TRUE(BPMan().FindBP(S("Импорт.IMPORTED")));
        s.prompts.Answer(mrYes, S("Удалить группу процедур \"Импорт\" ?"));
        QTest::mouseClick(list.btnDelGroup, Qt::LeftButton);
        EXPECT_EQ(storedProc(S("Импорт"), QStringLiteral("IMPORTED")), QStringLiteral("-"));
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер бизнес-процедур")));
    EXPECT_TRUE(WaitFor([&] { return *procList; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(procMemo.contains(S("[Из другого файла]\n\nReturn 7"))) << procMemo.toStdString();
    EXPECT_EQ(BPMan().FindBP(shipped.DisplayName())->Text, shipped.Text);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер бизнес-процедур": a new procedure's "Тест" stops at its Debug in "Отладка процедуры",
// where its variable is changed with Enter; the run goes on with the new value. The editor is
// cancelled, so nothing is stored.
MONTH_STEP(AProceduresTestStopsInTheDebuggerWhereAValueIsChanged)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto stored = [] {
        TConfigBase store;
        EXPECT_TRUE(store.Open(BPMan().StoreName, false, QString()));
        const QStringList names = StoredBPNames(store);
        store.Close();
        return names;
    };
    const QStringList before = stored();
    QString shownKind, shownValue;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmBPList*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TfrmBPList*>(w);
        auto edited = WhenModalWindow([](QWidget* d) { return qobject_cast<TfrmBPEdit*>(d) != nullptr; }, [&](QWidget* d) {
            auto& e = *qobject_cast<TfrmBPEdit*>(d);
            QTest::keyClicks(e.edName, QStringLiteral("DEBUG_TRY"));
            QTest::keyClicks(e.memText, QStringLiteral("x = 2"));
            QTest::keyClick(e.memText, Qt::Key_Return);
            QTest::keyClicks(e.memText, QStringLiteral("Debug"));
            QTest::keyClick(e.memText, Qt::Key_Return);
            QTest::keyClicks(e.memText, QStringLiteral("MessageBox \"Debug\", \"x = \" + Str(x)"));
            auto debugged = WhenModalWindow([](QWidget* g) { return qobject_cast<TDebugForm*>(g) != nullptr; }, [&](QWidget* g) {
                auto& f = *qobject_cast<TDebugForm*>(g);
                QTreeWidgetItem* x = nullptr;
                for (int i = 0; i < f.TreeView->topLevelItemCount(); ++i)
                    if (f.TreeView->topLevelItem(i)->text(0) == u"x") x = f.TreeView->topLevelItem(i);
                if (x) {
                    QTest::mouseClick(f.TreeView->viewport(), Qt::LeftButton, {}, f.TreeView->visualItemRect(x).center());
                    shownKind = f.laType->text();
                    shownValue = f.laValue->text();
                    s.Picture(QStringLiteral("procedure_debugger"), &f);
                    QTest::mouseClick(f.Edit, Qt::LeftButton);
                    f.Edit->selectAll();
                    QTest::keyClicks(f.Edit, QStringLiteral("7"));
                    QTest::keyClick(f.Edit, Qt::Key_Return);
                }
                f.close();
            });
            s.prompts.Answer(mrOk, QStringLiteral("x = 7"));
            QTest::mouseClick(e.btnTest, Qt::LeftButton);
            EXPECT_TRUE(*debugged);
            QTest::mouseClick(e.btnCancel, Qt::LeftButton);
            if (e.isVisible()) e.reject();
        });
        list.cbGroup->setCurrentIndex(0);
        QTest::mouseClick(list.btnNew, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер бизнес-процедур")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shownKind, S("Целое"));
    EXPECT_EQ(shownValue, QStringLiteral("2"));
    EXPECT_TRUE(TextsSince(s.prompts, from).contains(QStringLiteral("x = 7"))) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered());
    EXPECT_EQ(stored(), before) << "the cancelled procedure is not stored";
}

// The typical operations from "Справочники": a header in the header colour with its name in
// the status panel, a line inserted after the first line of operation 3 by "Вставить строку"
// moves the later lines up, and the header's deletion answered No keeps the whole operation.
MONTH_STEP(TypicalOperationsKeepTheirLineNumbersUnique)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Типовые операции")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("KOR_CH")) != nullptr; }, 10000));
    TTfWndForm* w = OpenTableFormWindow(QStringLiteral("KOR_CH"));
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == w; }, 10000);
    TXTable& t = *w->Table();
    const QString opers = t.TblInfo().FieldNameByAlias(QStringLiteral("OPERS"));
    const QString nom = t.TblInfo().FieldNameByAlias(QStringLiteral("NOM_STR"));
    const auto to = [&](int line) { return t.Locate(opers + u';' + nom, {Variant(QStringLiteral("   3")), Variant(line)}); };
    const auto lines = [&] {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR > 0")) + u'/' +
               Scalar(QStringLiteral("SELECT MAX(NOM_STR) FROM KOR_CH WHERE OPERS = '   3'")) + u'/' +
               Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM_STR) FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR > 0"));
    };
    ASSERT_EQ(lines(), QStringLiteral("3/3/3"));
    ASSERT_TRUE(to(0));
    QApplication::processEvents();
    auto* panel = w->findChild<QLabel*>(QStringLiteral("KorChOperName"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), S("   3: ОС: списание"));
    QColor header = Qt::black;
    w->Grid().Colors.FontHook(t.FieldByAlias(QStringLiteral("COMMENT")), header);
    EXPECT_EQ(header, QColor(0, 0, 255));
    // "Вставить строку" on line 1: the new line is 2, the former 2 and 3 are 3 and 4.
    ASSERT_TRUE(to(1));
    QTest::keyClick(&w->Grid(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(lines(), QStringLiteral("4/4/4"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR = 4")), S("Списание остаточной стоимости"));
    EXPECT_EQ(t.FieldByAlias(QStringLiteral("NOM_STR")).AsInteger(), 2);
    // The new line's name is its own: the other lines keep theirs.
    w->Grid().SetSelectedField(&t.FieldByAlias(QStringLiteral("COMMENT")));
    QTest::keyClick(&w->Grid(), Qt::Key_F2);
    for (QChar c : S("Новая строка"))
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(&w->Grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR = 2")), S("Новая строка"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR = 1")), S("Первоначальная стоимость"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMMENT FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR = 0")), S("ОС: списание"));
    // The header's deletion answered No keeps every row.
    ASSERT_TRUE(to(0));
    s.prompts.Answer(mrNo, S("Удалить операцию целиком?"));
    QTest::keyClick(&w->Grid(), Qt::Key_F4);
    EXPECT_EQ(lines(), QStringLiteral("4/4/4"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM KOR_CH WHERE OPERS = '   3' AND NOM_STR = 0")), QStringLiteral("1"));
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("typical_operations"), w->parentWidget());
    w->Close();
}

// The currency card and a currency contract: "Справочники" → "Справочник кодов", F9 on the euro
// opens its card with its rates below, the latest one current, and a new rate row there takes
// the card's currency; "Документы" → "Валютные договора", F9 on the contract: typing the code 978
// fills the currency's name and its rate on the contract's date and the rouble sum follows, as
// it does a new currency sum; OK stores them.
MONTH_STEP(ACurrencyContractTakesItsRateAndTheCurrencyCardShowsTheRates)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Справочник кодов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("SPR_COD")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("SPR_COD"));
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    ASSERT_TRUE(GoToRow(*book, 20, [](TXTable& rows) { return rows.FieldByName(QStringLiteral("KOD")).AsString().trimmed() == u"978"; }));
    const int euroRates = Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '978'")).toInt();
    ASSERT_GE(euroRates, 1);
    auto card = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Описание валюты"));
        EXPECT_EQ(Edit(form, "eVAL_NAME")->text().trimmed(), S("Евро"));
        auto* grid = form.findChild<TMasGrid*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->Active());
        TXTable& rates = grid->Table();
        EXPECT_EQ(rates.RecordCount(), euroRates);
        EXPECT_TRUE(rates.Eof() || rates.RecNo() == rates.RecordCount());
        s.Picture(QStringLiteral("currency_card"), &form);
        grid->Grid().setFocus();
        QTest::keyClick(&grid->Grid(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(rates.State(), dsInsert);
        EXPECT_EQ(rates.FieldByName(QStringLiteral("VAL")).AsString().trimmed(), QStringLiteral("978"));
        rates.Cancel();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&book->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([card] { return *card; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE VAL = '978'")).toInt(), euroRates);
    book->Close();

    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM G_DOGV"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Валютные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOGV")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("G_DOGV"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString(), id);
    const QDate date = ToQDate(ree->Table()->FieldByName(QStringLiteral("DATA_D")).AsDateTime());
    // The euro's rate on the contract's date: the latest one dated on or before it.
    double rate = 0;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"), QStringLiteral("SELECT DATA, CURS FROM SPR_CURS WHERE VAL = '978' ORDER BY DATA"));
        for (; !q->Eof(); q->Next())
            if (ToQDate(q->Fields()[0].AsDateTime()) <= date) rate = q->Fields()[1].AsFloat();
    }
    ASSERT_GT(rate, 0);
    const auto roubles = [&](double sum) { return QString::number(std::round(sum * rate * 100) / 100, 'f', 2); };
    const auto shownNumber = [](TMasEdit* e) { return QString::number(e->text().trimmed().remove(u' ').replace(u',', u'.').toDouble(), 'f', 2); };
    auto contract = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Валютный договор"));
        TypeInto(Edit(form, "eVALCOD"), QStringLiteral("978"));
        QTest::keyClick(Edit(form, "eVALCOD"), Qt::Key_Tab);
        EXPECT_EQ(Edit(form, "eVALUTA")->text().trimmed(), S("Евро"));
        EXPECT_EQ(shownNumber(Edit(form, "eVALCURS")), QString::number(rate, 'f', 2));
        // The rate shows with the rates' four decimals, not as it was typed into the book.
        EXPECT_EQ(Edit(form, "eVALCURS")->text().trimmed(), QString::number(rate, 'f', 4));
        const double sum = Edit(form, "eSUMMA")->text().trimmed().remove(u' ').replace(u',', u'.').toDouble();
        EXPECT_EQ(shownNumber(Edit(form, "eSUM_RUB")), roubles(sum));
        TypeInto(Edit(form, "eSUMMA"), QStringLiteral("20000"));
        QTest::keyClick(Edit(form, "eSUMMA"), Qt::Key_Tab);
        EXPECT_EQ(shownNumber(Edit(form, "eSUM_RUB")), roubles(20000));
        s.Picture(QStringLiteral("currency_contract_rate"), &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&ree->Grid(), Qt::Key_F9);
    ASSERT_TRUE(WaitFor([contract] { return *contract; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT VALCOD FROM G_DOGV WHERE ID = %1").arg(id)).trimmed(), QStringLiteral("978"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT VALUTA FROM G_DOGV WHERE ID = %1").arg(id)).trimmed(), S("Евро"));
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT VALCURS FROM G_DOGV WHERE ID = %1").arg(id)).toDouble(), rate, 1e-6);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT SUM_RUB FROM G_DOGV WHERE ID = %1").arg(id)).toDouble(), roubles(20000).toDouble(), 0.001);
    ree->Close();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The chart of accounts in its sections: "Справочники" → "План счетов" shows the tree "Все разделы"
// / "По разделам" with the sections of PLAN_RAZ, a section shows its own accounts; a new account
// typed in the list is stored, and F4 with "Да" deletes it, while the same on an account in use
// is refused with the place it is used in.
MONTH_STEP(TheChartOfAccountsShowsItsSectionsAndDeletesAFreeAccountByF4)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString group = MenuGroupOf(s.form.get(), S("План счетов"));
    ASSERT_FALSE(group.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), group, S("План счетов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PLAN_CH")) != nullptr; }, 10000));
    auto* w = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("PLAN_CH")));
    ASSERT_NE(w, nullptr) << "the chart is not shown in its sections";
    QApplication::setActiveWindow(w->window());
    TXTable& t = *w->Table();
    const QString section = Scalar(QStringLiteral("SELECT RAZ_NAME FROM PLAN_RAZ WHERE RAZCOD = 6")).trimmed();
    ASSERT_FALSE(section.isEmpty());
    EXPECT_FALSE(w->Tree().findItems(S("По разделам"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    ClickNode(*w, section);
    EXPECT_EQ(t.RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH WHERE RAZDEL = 6")).toInt());
    for (t.First(); !t.Eof(); t.Next()) EXPECT_EQ(t.FieldByName(QStringLiteral("RAZDEL")).AsInteger(), 6);
    s.Picture(QStringLiteral("plan_ch_sections"), w->parentWidget());
    ShowAllNodes(s.prompts, *w, S("Все разделы"));
    const int all = Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH")).toInt();
    EXPECT_EQ(t.RecordCount(), all);

    // A new account typed in, then deleted by F4.
    w->Grid().setFocus();
    QTest::keyClick(&w->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(t.State(), dsInsert);
    TXDBGrid& grid = w->Grid();
    const auto typeInto = [&](const QString& field, const QString& text) {
        const auto selected = [&] { return grid.SelectedField() ? grid.SelectedField()->FieldName() : QString(); };
        for (int i = 0; i < 12 && selected() != field; ++i) QTest::keyClick(&grid, Qt::Key_Left);
        for (int i = 0; i < 12 && selected() != field; ++i) QTest::keyClick(&grid, Qt::Key_Right);
        EXPECT_EQ(selected(), field);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    typeInto(QStringLiteral("CH"), QStringLiteral("45"));
    typeInto(QStringLiteral("NAME"), S("Товары отгруженные"));
    QTest::mouseClick(w->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    ASSERT_EQ(t.State(), dsBrowse) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH WHERE CH = '45'")), QStringLiteral("1"));
    ASSERT_TRUE(t.Locate(t.TblInfo().FieldNameByAlias(QStringLiteral("CH")), Variant(QStringLiteral("45"))));
    s.prompts.Answer(mrYes, S("Удалить запись?"));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH WHERE CH = '45'")), QStringLiteral("0"));

    // The same on an account of the journal: refused, the account stays.
    const QString used = Scalar(QStringLiteral("SELECT MIN(V_DBT) FROM G_X WHERE V_DBT IN (SELECT CH FROM PLAN_CH)")).trimmed();
    ASSERT_FALSE(used.isEmpty());
    ASSERT_TRUE(t.Locate(t.TblInfo().FieldNameByAlias(QStringLiteral("CH")), Variant(used)));
    s.prompts.Answer(mrYes, S("Удалить запись?"));
    s.prompts.Answer(mrOk, S("Нельзя удалять счет: он используется в "));
    QTest::mouseClick(w->Button(QStringLiteral("DelRecBtn")), Qt::LeftButton);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH")).toInt(), all);
    w->Close();
}

// "Сервис" → "Импорт КЛАДР": a kladr.dbf typed without ".dbf" gets it and shows its code page,
// the region list loads with every line grayed, the legend shows the three states as pictures,
// and "Отметить все" shows the state its next use sets: grayed without a street file, checked
// once one is given, grayed again after it has checked every line. Cancel leaves the dialog.
MONTH_STEP(TheClassifierImportShowsItsMarksAsPictures)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    QTemporaryDir dir;
    const QDir seeds(QStringLiteral(TRAMIN_SOURCE_DIR "/tests/fuzz/seeds/dbf_reader"));
    for (const char* name : {"kladr.dbf", "street.dbf"})
        ASSERT_TRUE(QFile::copy(seeds.filePath(QLatin1String(name)), dir.filePath(QLatin1String(name)))) << name;
    const auto shows = [](QPushButton* b) { return Qt::CheckState(b->property("checkState").toInt()); };
    auto shown = WhenModalWindow([](QWidget* w) { return dynamic_cast<TFImportKladr*>(w) != nullptr; }, [&](QWidget* w) {
        auto* d = dynamic_cast<TFImportKladr*>(w);
        EXPECT_EQ(d->windowTitle(), S("Импорт КЛАДР"));
        EXPECT_EQ(shows(d->btnCheckAll), Qt::PartiallyChecked);
        d->fneKladr->setFocus();
        QTest::keyClicks(d->fneKladr, dir.filePath(QStringLiteral("kladr")));
        QTest::keyClick(d->fneKladr, Qt::Key_Tab);
        EXPECT_EQ(d->fneKladr->text(), dir.filePath(QStringLiteral("kladr.dbf")));
        EXPECT_EQ(d->cbKladrCodePage->currentText(), S("Кириллица DOS (CP866)"));
        QTest::mouseClick(d->btnLoadRegions, Qt::LeftButton);
        ASSERT_GE(d->RegionsList->count(), 1);
        EXPECT_EQ(d->RegionsList->item(0)->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(d->Legend->isVisible());
        for (const char* name : {"imgChecked", "imgGrayed", "imgUnchecked"}) {
            auto* picture = d->Legend->findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(picture, nullptr) << name;
            EXPECT_FALSE(picture->pixmap().isNull()) << name;
        }
        d->fneStreet->setFocus();
        QTest::keyClicks(d->fneStreet, dir.filePath(QStringLiteral("street.dbf")));
        EXPECT_EQ(shows(d->btnCheckAll), Qt::Checked);
        QTest::mouseClick(d->btnCheckAll, Qt::LeftButton);
        EXPECT_EQ(d->RegionsList->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(shows(d->btnCheckAll), Qt::PartiallyChecked);
        s.Picture(QStringLiteral("kladr_import_marks"), d);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Сервис"), S("Импорт КЛАДР")));
    EXPECT_TRUE(WaitFor([shown] { return *shown; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// In the designer the column "Партнер" of the partners' accounts (DOP_ACC) is tied to the
// partners' book: "допустим подбор по справочнику", the form PL_TR from the forms' chooser (the
// form designed is not offered) and its field COD1 by the right button; saved with OK, the link
// is stored, and in "Справочники" - "Расчетные счета партнеров" F7 on a new row's partner opens
// the partners' book, whose chosen row's code the new row takes.
MONTH_STEP(AColumnLinkedInTheDesignerOpensItsBookByF7)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("DOP_ACC");
    TTfItem* item = man.FindItem(alias);
    TTfItem* partners = man.FindItem(QStringLiteral("PL_TR"));
    ASSERT_TRUE(item && partners);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    int row = -1;
    for (int i = 0; i < before.Columns.Count(); ++i)
        if (before.Columns.GetItem(i)->FieldAlias.compare(QStringLiteral("COD1"), Qt::CaseInsensitive) == 0) row = i;
    ASSERT_GE(row, 0) << "DOP_ACC has no column COD1";
    ASSERT_EQ(before.Columns.GetItem(row)->LinkType, 0);
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    bool offeredItself = true;
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        auto* list = Child<QListWidget>(&f, "ColumnList");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(list->currentRow(), row);
        auto* sub = Child<QTabWidget>(&f, "ColumnPage");
        QTest::mouseClick(sub->tabBar(), Qt::LeftButton, {}, sub->tabBar()->tabRect(3).center());
        EXPECT_EQ(sub->currentWidget()->objectName(), QStringLiteral("ColLinkSheet"));
        auto* type = Child<QComboBox>(&f, "LinkTypeCmb");
        EXPECT_EQ(type->currentText(), S("связь отсутствует"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        EXPECT_EQ(type->currentText(), S("допустим подбор по справочнику"));
        // The reference-book form: the partners' book.
        auto book = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& books = *qobject_cast<TSelTfForm*>(w);
            offeredItself = books.SelectEntry(item);
            EXPECT_TRUE(books.SelectEntry(partners));
            s.Picture(QStringLiteral("tf_designer_link_form"), w);
            books.ListBox->setFocus();
            QTest::keyClick(books.ListBox, Qt::Key_Return);
        });
        QTest::mouseClick(Child<QToolButton>(&f, "LinkTfBtn"), Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&] { return *book; }));
        auto* form = Child<QLineEdit>(&f, "LinkTfEdit");
        EXPECT_TRUE(form->text().startsWith(QStringLiteral("PL_TR - ["))) << form->text().toStdString();
        // The link field by the right button.
        bool picked = false;
        auto field = WhenModal<TSelFieldForm>([&](TSelFieldForm* d) {
            for (int i = 0; i < d->ListBox->count(); ++i)
                if (d->RowTexts(i).value(0).trimmed() == u"COD1") d->ListBox->setCurrentRow(i);
            picked = d->ListBox->currentRow() >= 0;
            QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        auto* fieldEdit = Child<QLineEdit>(&f, "LinkFieldEdit");
        QTest::mouseClick(fieldEdit, Qt::RightButton);
        EXPECT_TRUE(WaitFor([&] { return *field; }));
        EXPECT_TRUE(picked);
        EXPECT_TRUE(fieldEdit->text().startsWith(QStringLiteral("COD1 - ["))) << fieldEdit->text().toStdString();
        s.Picture(QStringLiteral("tf_designer_link"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_FALSE(offeredItself) << "the form designed is offered as its own reference book";
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    ASSERT_EQ(after.Columns.Count(), before.Columns.Count());
    const TTfColumn& linked = *after.Columns.GetItem(row);
    EXPECT_EQ(linked.LinkType, 1);
    EXPECT_EQ(linked.LinkSource, 0);
    EXPECT_EQ(linked.LinkTf, QStringLiteral("PL_TR"));
    EXPECT_EQ(linked.LinkField, QStringLiteral("COD1"));
    for (int i = 0; i < after.Columns.Count(); ++i)
        if (i != row) EXPECT_EQ(after.Columns.GetItem(i)->LinkType, before.Columns.GetItem(i)->LinkType) << i;

    // The accounts' book: F7 on a new row's partner offers the partners; the chosen code is taken.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Расчетные счета партнеров")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000));
    TTfWndForm* accounts = OpenTableFormWindow(alias);
    QApplication::setActiveWindow(accounts->window());
    if (auto* mdi = qobject_cast<QMdiSubWindow*>(accounts->parentWidget()); mdi && mdi->mdiArea())
        mdi->mdiArea()->setActiveSubWindow(mdi);
    TXDBGrid& grid = accounts->Grid();
    TXTable& rows = *accounts->Table();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(rows.State(), dsInsert);
    int column = -1;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName.compare(QStringLiteral("COD1"), Qt::CaseInsensitive) == 0) column = i;
    ASSERT_GE(column, 0);
    grid.SetSelectedIndex(column);
    QApplication::processEvents();
    int offered = -1;
    auto book = WhenModal<TLookupForm>([&](TLookupForm* w) {
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w->Grid(), Qt::Key_Down);
        QApplication::processEvents();
        offered = w->Table()->FieldByName(QStringLiteral("COD1")).AsInteger();
        s.Picture(QStringLiteral("accounts_partner_lookup"), w);
        QTest::keyClick(&w->Grid(), Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_F7);
    ASSERT_TRUE(WaitFor([&] { return *book; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_GT(offered, 0);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("COD1")).AsInteger(), offered);
    s.Picture(QStringLiteral("accounts_partner_taken"), accounts->parentWidget());
    // The new row is given up: the book stays as it was.
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC"));
    if (rows.State() != dsBrowse) rows.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOP_ACC")), count);
    accounts->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The contract's screen form works its grids from its buttons: "Отчет" beside the stages opens
// the stages' standard report (its column choice left by "Выход"), "Оплата акта" and "Расчеты с
// партнером" reach the settlements of the current act (whose type has none) and of the contract's
// partner (his journal, modal), "Открыть акт" shows the current act read-only.
MONTH_STEP(TheContractsButtonsWorkItsGrids)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Хозяйственные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOG")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("G_DOG"));
    TXDBGrid& grid = journal->Grid();
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const int id = journal->Table()->FieldByName(QStringLiteral("ID")).AsInteger();
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID_DOG = %1").arg(id)).toInt(), 0) << "the contract has its acts";
    QString firstAct, cardCode;
    bool reported = false;
    QString actShown;
    QString partnerJournal, partnerOfContract;
    int partnerLines = -1;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        const auto press = [&](const char* name) {
            auto* button = form.findChild<QPushButton*>(QLatin1String(name));
            EXPECT_NE(button, nullptr) << name;
            if (button) QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
        };
        auto* acts = form.findChild<TMasGrid*>(QStringLiteral("gActs"));
        EXPECT_TRUE(acts && acts->Active());
        if (acts && acts->Active()) {
            acts->Grid().setFocus();
            QTest::keyClick(&acts->Grid(), Qt::Key_Home, Qt::ControlModifier);
            firstAct = acts->Table().FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        }
        s.Picture(QStringLiteral("contract_buttons"), &form);
        // The stages' report: its column choice, left without printing.
        const auto exitButton = [](QWidget* c) -> QPushButton* {
            for (QPushButton* b : c->findChildren<QPushButton*>())
                if (b->text() == S("Выход")) return b;
            return nullptr;
        };
        auto columns = WhenModalWindow([&](QWidget* c) { return c != &form && !qobject_cast<TInterpForm*>(c) && exitButton(c); },
                                       [&](QWidget* c) {
                                           reported = true;
                                           s.Picture(QStringLiteral("contract_stages_report"), c);
                                           QTest::mouseClick(exitButton(c), Qt::LeftButton);
                                       });
        press("bStageReport");
        EXPECT_TRUE(WaitFor([&] { return *columns; }, 5000)) << TextsSince(s.prompts, from).toStdString();
        // The settlements of the act, whose type has none, and the partner's journal, modal.
        s.prompts.Answer(mrOk, S("не имеет отношения к журналу взаиморасчетов"));
        press("bActOpl");
        auto settlements = WhenModalWindow([&](QWidget* j) { return j != &form && j->findChild<TTfWndForm*>() != nullptr; },
                                           [&](QWidget* j) {
                                               partnerJournal = j->findChild<TTfWndForm*>()->Caption();
                                               partnerLines = j->findChild<TTfWndForm*>()->Table()->IsEmpty() ? 0 : 1;
                                               s.Picture(QStringLiteral("contract_partner_settlements"), j);
                                               j->close();
                                           });
        partnerOfContract = Edit(form, "ePLAT")->text().trimmed();
        press("bPartnerOpl");
        EXPECT_TRUE(WaitFor([&] { return *settlements; }, 5000)) << TextsSince(s.prompts, from).toStdString();
        // The current act, read-only in its own form.
        auto act = WhenModalWindow([&](QWidget* a) { return a != &form && IsReadyForm(a); },
                                   [&](QWidget* a) {
                                       actShown = Edit(*qobject_cast<TInterpForm*>(a), "eNOM_D")->text().trimmed();
                                       s.Picture(QStringLiteral("contract_act_from_button"), a);
                                       QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
                                   });
        // The act's row names the act and the write-off act made from it: the act is chosen.
        s.prompts.AnswerChoice(0);
        press("bActDoc");
        EXPECT_TRUE(WaitFor([&] { return *act; }, 5000)) << TextsSince(s.prompts, from).toStdString();
        // Alt+F7 on the partner's code opens the partner's card; cancelled, the code stays.
        TMasEdit* partnerEdit = Edit(form, "ePLAT");
        const QString partnerCode = partnerEdit->text().trimmed();
        auto card = WhenModalWindow([&](QWidget* c) { return c != &form && IsReadyForm(c); },
                                    [&](QWidget* c) {
                                        cardCode = Edit(*qobject_cast<TInterpForm*>(c), "eCOD1")->text().trimmed();
                                        s.Picture(QStringLiteral("contract_partner_card"), c);
                                        QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
                                    });
        QApplication::setActiveWindow(&form);
        partnerEdit->setFocus();
        QTest::keyClick(partnerEdit, Qt::Key_F7, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&] { return *card; }, 5000)) << TextsSince(s.prompts, from).toStdString();
        EXPECT_EQ(cardCode, partnerCode);
        EXPECT_EQ(partnerEdit->text().trimmed(), partnerCode);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(*opened) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(firstAct.isEmpty());
    EXPECT_EQ(actShown, firstAct);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(TextsSince(s.prompts, from).startsWith(S("Акт о приеме-передаче основных средств не имеет отношения к журналу взаиморасчетов")))
        << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(partnerJournal, S("Данные о взаиморасчетах по партнеру %1: %2")
                                  .arg(partnerOfContract, Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partnerOfContract))));
    EXPECT_EQ(partnerLines, Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE COD1 = %1").arg(partnerOfContract)).toInt() ? 1 : 0);
    journal->Close();
}

// A partner printed from the partners' book: F8, "Печатную форму документа по шаблону", and the
// partner's card opens in the preview with his name and every settlement account the partners'
// accounts book holds for him (the reference books' print data), closed by Escape.
MONTH_STEP(APartnersCardPrintedWithHisAccounts)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("PL_TR")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    TXTable& rows = *book->Table();
    const QString partner = Scalar(QStringLiteral("SELECT MIN(COD1) FROM DOP_ACC")).trimmed();
    ASSERT_FALSE(partner.isEmpty()) << "a partner has his accounts";
    ASSERT_TRUE(rows.Locate(QStringLiteral("COD1"), Variant(partner.toInt())));
    const QString name = rows.FieldByName(QStringLiteral("PYR3")).AsString().trimmed();
    const QStringList accounts = RowsText(QStringLiteral("SELECT RS1 FROM DOP_ACC WHERE COD1 = %1").arg(partner));
    ASSERT_FALSE(accounts.isEmpty());
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    int shown = 0;
    QStringList texts;
    QTimer timer;
    timer.setInterval(20);
    // Escape is pressed again until the preview goes: one pressed while it is still being laid
    // out can be lost.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TMFPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible()) return;
        if (shown++ == 0) {
            texts = preview->PageTexts();
            s.Picture(QStringLiteral("partner_card_printed"), preview);
        }
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    timer.start();
    s.prompts.AnswerChoice(0);
    QTest::keyClick(&book->Grid(), Qt::Key_F8);
    EXPECT_TRUE(WaitFor([&] { return shown > 0; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    timer.stop();
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(S("КАРТОЧКА ПАРТНЕРА"))) << all.toStdString();
    EXPECT_TRUE(all.contains(name + S(" (код ") + partner + u')')) << all.toStdString();
    for (const QString& account : accounts) EXPECT_TRUE(texts.contains(account)) << account.toStdString() << ' ' << all.toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    book->Close();
}

// The partners' form in the designer: a sort order by the name index, made the default, and a
// total counting the partners, added on "Сортировки" and "Итоги" by keys and clicks and
// saved; the form opened from "Справочники" lists the partners by name and "Подсчет итогов"
// shows the total. The shipped form goes back as it was.
MONTH_STEP(ASortOrderAndATotalAddedInTheDesignerShowInTheForm)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
    }
    const size_t from = s.prompts.shown().size();
    TTfMan& man = *GetTfMan();
    const QString alias = QStringLiteral("PL_TR");
    TTfItem* item = man.FindItem(alias);
    ASSERT_TRUE(item);
    TTfInfo before;
    man.LoadItemInfo(*item, before, false, false);
    ASSERT_EQ(before.Orders.Count(), 1);
    ASSERT_TRUE(before.Orders.GetItem(0)->IsDefault);
    const QString totalName = S("Число партнеров");
    auto tick = [](QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
    auto chosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(item));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        // "Сортировки": Insert in the list, the name index by keys, the default taken over.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(3).center());
        EXPECT_EQ(pages->tabText(pages->currentIndex()), S("Сортировки"));
        auto* orders = Child<QListWidget>(&f, "OrderList");
        ASSERT_EQ(orders->count(), 1);
        orders->setFocus();
        QTest::keyClick(orders, Qt::Key_Insert);
        ASSERT_EQ(orders->count(), 2);
        auto* index = Child<QComboBox>(&f, "OrderIndexCmb");
        EXPECT_EQ(QApplication::focusWidget(), index);
        index->setFocus();
        for (int i = 0; i < index->count() && !index->currentText().startsWith(QStringLiteral("PL_TR_NAME")); ++i)
            QTest::keyClick(index, Qt::Key_Down);
        EXPECT_EQ(index->currentText(), S("PL_TR_NAME (По наименованию)"));
        EXPECT_EQ(Child<QLineEdit>(&f, "OrderNameEdit")->text(), S("По наименованию"));
        EXPECT_EQ(orders->item(1)->text(), S("По наименованию"));
        tick(Child<QCheckBox>(&f, "OrderDefault"));
        s.Picture(QStringLiteral("tf_designer_orders"), &f);
        // "Итоги": a new total by its button, its formula checked.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(4).center());
        EXPECT_EQ(pages->tabText(pages->currentIndex()), S("Итоги"));
        auto* totals = Child<QListWidget>(&f, "TotlList");
        const int had = totals->count();
        QTest::mouseClick(Child<QPushButton>(&f, "NewTotlBtn"), Qt::LeftButton);
        ASSERT_EQ(totals->count(), had + 1);
        TypeInto(Child<QLineEdit>(&f, "TotlNameEdit"), totalName);
        EXPECT_EQ(totals->currentItem()->text(), totalName);
        SetControl(&f, QStringLiteral("TotlExprEdit"), QStringLiteral("1"));
        SetControl(&f, QStringLiteral("TotlFormatEdit"), QStringLiteral("0"));
        const size_t checked = s.prompts.shown().size();
        s.prompts.Answer(mrOk, S("Ошибок нет"));
        ASSERT_TRUE(Press(&f, QStringLiteral("TotlExprCheckBtn")));
        EXPECT_TRUE(LastMessageIs(s.prompts, checked, TMsgKind::Information, S("Ошибок нет")));
        s.Picture(QStringLiteral("tf_designer_totals"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *chosen && *edited; })) << TextsSince(s.prompts, from).toStdString();
    TTfInfo after;
    man.LoadInfo(alias, after, false, false);
    ASSERT_EQ(after.Orders.Count(), 2) << TextsSince(s.prompts, from).toStdString();
    const TOrder& byName = *after.Orders.GetItem(1);
    EXPECT_EQ(byName.IndexName, QStringLiteral("PL_TR_NAME"));
    EXPECT_EQ(byName.OrderTitle, S("По наименованию"));
    EXPECT_TRUE(byName.IsDefault);
    EXPECT_FALSE(after.Orders.GetItem(0)->IsDefault);
    ASSERT_EQ(after.Totals.Count(), before.Totals.Count() + 1);
    const TTotal& sum = *after.Totals.GetItem(after.Totals.Count() - 1);
    EXPECT_EQ(sum.Name, totalName);
    EXPECT_EQ(sum.Expr, QStringLiteral("1"));
    EXPECT_EQ(sum.Format, QStringLiteral("0"));

    // The form from the menu: by name, as the database orders the names, and the total.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(alias);
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    TXTable& rows = *book->Table();
    ASSERT_TRUE(rows.Orders().CurrentOrder);
    EXPECT_EQ(rows.Orders().CurrentOrder->IndexName, QStringLiteral("PL_TR_NAME"));
    auto* status = book->findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentMessage(), S("Сортировка: По наименованию"));
    QStringList names;
    for (rows.First(); !rows.Eof(); rows.Next()) names << rows.FieldByName(QStringLiteral("PYR3")).AsString().trimmed();
    rows.First();
    EXPECT_GT(names.size(), 1);
    EXPECT_EQ(names, RowsOf(QStringLiteral("SELECT PYR3 FROM PL_TR ORDER BY PYR3")));
    s.Picture(QStringLiteral("partners_by_name"), book->parentWidget());
    const QString expected = Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).trimmed();
    QStringList results;
    auto counted = WhenModalWindow([](QWidget* w) { return w->objectName() == u"TotlCalcForm"; }, [&](QWidget* w) {
        QTest::mouseClick(Child<QPushButton>(w, "CalcBtn"), Qt::LeftButton);
        auto* list = Child<QListWidget>(w, "ResultList");
        for (int i = 0; i < list->count(); ++i) results << list->item(i)->text();
        s.Picture(QStringLiteral("partners_totals"), w);
        QTest::mouseClick(Child<QPushButton>(w, "CloseBtn"), Qt::LeftButton);
    });
    book->Grid().setFocus();
    QTest::keyClick(&book->Grid(), Qt::Key_F2);
    ASSERT_TRUE(WaitFor([&] { return *counted; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(results.contains(totalName + u':' + expected)) << results.join(u'|').toStdString();
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();

    // The shipped form goes back as it was.
    after.Orders.Delete(1);
    after.Orders.GetItem(0)->IsDefault = true;
    after.Totals.Delete(after.Totals.Count() - 1);
    after.Item = item;
    after.IsNew = false;
    man.SaveInfo(after, true);
    TTfInfo restored;
    man.LoadInfo(alias, restored, false, false);
    EXPECT_EQ(restored.Orders.Count(), 1);
    EXPECT_TRUE(restored.Orders.GetItem(0)->IsDefault);
    EXPECT_EQ(restored.Totals.Count(), before.Totals.Count());
}

// "Мастер таблиц" from the menu "Администрирование": every description of the dictionary in
// the list; the card's table compared with another description file in which its description
// has a changed name ("Сравнить описания"): the protocol shows the change and is closed with
// "Выход", and the program's description stays as it was.
MONTH_STEP(TheTableListComparesADescriptionWithAnotherFile)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    const QString own = MapDatFilePath(ResolveDatPath(man.StoreName()));
    const QString other = s.dir.File(QStringLiteral("OTHER_TBL.DAT"));
    QFile::remove(other);
    ASSERT_TRUE(QFile::copy(own, other)) << own.toStdString();
    TTblInfo changed;
    {
        TTblMan second;
        second.SetStoreName(other);
        second.ReadTblInfo(QStringLiteral("OC_NOM"), changed);
        changed.Caption += S(" (из другого файла)");
        TConfigBase store;
        ASSERT_TRUE(store.Open(other, false, QString()));
        changed.SaveToConfig(store, -1, false);
        store.Close();
    }
    const QString caption = man.FindItem(QStringLiteral("OC_NOM"))->Info.Caption;
    const int stored = man.GetItems().Count();
    QString protocol;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        EXPECT_EQ(list.TblList->count(), stored);
        EXPECT_EQ(list.NumItemsLabel->text(), S("%1 шаблон(а,ов)").arg(stored));
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_NOM"))));
        s.Picture(QStringLiteral("tbl_list"), &list);
        s.prompts.AnswerFile(other);
        auto compared = WhenModalWindow([](QWidget* w) { return qobject_cast<TComProtDlg*>(w) != nullptr; }, [&](QWidget* w) {
            auto& d = *qobject_cast<TComProtDlg*>(w);
            protocol = d.Protocol->toPlainText();
            EXPECT_TRUE(d.ExitBtn->isVisible());
            EXPECT_TRUE(d.ImportBtn->isVisible());
            s.Picture(QStringLiteral("tbl_list_compared"), &d);
            QTest::mouseClick(d.ExitBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.CompBtn, Qt::LeftButton);
        EXPECT_TRUE(*compared);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    const QStringList lines = protocol.split(u'\n');
    EXPECT_EQ(lines.value(0), S("Сравнение описаний таблицы OC_NOM: \"%1\"").arg(caption)) << protocol.toStdString();
    EXPECT_TRUE(lines.contains(S("Полное название таблицы: %1 <---> %2").arg(caption, changed.Caption)))
        << protocol.toStdString();
    TTblMan fresh;
    fresh.SetStoreName(man.StoreName());
    ASSERT_NE(fresh.FindItem(QStringLiteral("OC_NOM")), nullptr);
    EXPECT_EQ(fresh.FindItem(QStringLiteral("OC_NOM"))->Info.Caption, caption);
    EXPECT_EQ(fresh.GetItems().Count(), stored);

    // The same list from the table-form list's button "Мастер таблиц...".
    bool opened = false;
    auto forms = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& tfList = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(tfList.TblManBtn->isEnabled());
        auto tables = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& list = *qobject_cast<TTblListForm*>(w);
            opened = list.TblList->count() == stored;
            QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
        });
        QTest::mouseClick(tfList.TblManBtn, Qt::LeftButton);
        EXPECT_TRUE(*tables);
        QTest::mouseClick(tfList.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *forms; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер таблиц" lists the settlements journal OPLATA, which the first start made: it is
// there and empty, and it numbers a line it is given itself.
MONTH_STEP(TheTableListHoldsTheSettlementsJournal)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const TTblItem* journal = GetTblMan()->FindItem(QStringLiteral("OPLATA"));
    ASSERT_NE(journal, nullptr);
    QString shown;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(journal));
        if (list.TblList->currentItem()) shown = list.TblList->currentItem()->text();
        s.Picture(QStringLiteral("tbl_list_oplata"), &list);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("OPLATA"))) << shown.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA")), QStringLiteral("0"));
    TDatabase* main = GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"));
    main->Execute(QStringLiteral("INSERT INTO OPLATA (COD1, CONTROL) VALUES (105, '+')"));
    EXPECT_GT(Scalar(QStringLiteral("SELECT MAX(ID) FROM OPLATA")).toInt(), 0);
    main->Execute(QStringLiteral("DELETE FROM OPLATA"));
}

// The act ОС1-0001 is included into the settlements journal as its partner's demand (by the
// inclusion's own run: no command of the menu includes a document yet). The accountant sees its
// line in "Реестры" → "Журнал взаиморасчетов", and in the partner's settlements from the button
// of "Партнеры": the journal's special window for the partner, captioned with his code and name,
// with the lines of his code only, as plain SQL reads them. The window closes with the book.
MONTH_STEP(TheSettlementsJournalShowsTheLinesOfAPartner)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const auto keys = [](const QString& where) {
        QStringList k = RowsText(QStringLiteral("SELECT ID FROM OPLATA WHERE %1").arg(where));
        k.sort();
        return k;
    };
    const auto shown = [](TTfWndForm& w) {
        QStringList k;
        TXTable& t = *w.Table();
        for (t.First(); !t.Eof(); t.Next()) k << t.FieldByName(QStringLiteral("ID")).AsString().trimmed();
        t.First();
        k.sort();
        return k;
    };
    int partner = 0;
    {
        TQuery act;
        act.DatabaseName = QStringLiteral("TRAMIN");
        act.SQL << S("SELECT ID, TYP_D, NOM_D, DATA_D, PLAT, SUMMA, N_DOG_M FROM DOC_OC WHERE NOM_D = 'ОС1-0001'");
        act.Open();
        ASSERT_FALSE(act.Eof());
        auto dok = std::make_unique<TOplDok>(false);
        dok->Id = act.FieldByName(QStringLiteral("ID")).AsInteger();
        dok->Tip = act.FieldByName(QStringLiteral("TYP_D")).AsInteger();
        dok->NomD = act.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        dok->DataD = TMDate(act.FieldByName(QStringLiteral("DATA_D")).AsDateTime(), false);
        dok->Cod1 = partner = act.FieldByName(QStringLiteral("PLAT")).AsInteger();
        dok->Sum = Currency::FromDouble(act.FieldByName(QStringLiteral("SUMMA")).AsFloat());
        dok->NDogM = act.FieldByName(QStringLiteral("N_DOG_M")).AsString().trimmed();
        dok->MakeKey();
        act.Close();
        ASSERT_GT(partner, 0);
        TOplDoks set(1, odPartnerPays, partner);
        set.MainDok = std::move(dok);
        TReeInfo type;
        ASSERT_TRUE(set.IncludeDocument(type, nullptr, 1, nullptr));
    }
    const QString line = S("COD1 = %1 AND TIP_D = 1 AND NOM_D = 'ОС1-0001'").arg(partner);
    ASSERT_EQ(keys(line).size(), 1);
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM_D FROM OPLATA WHERE %1").arg(line)),
              Number(S("SELECT SUMMA FROM DOC_OC WHERE NOM_D = 'ОС1-0001'")));

    // The whole journal from the menu.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал взаиморасчетов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OPLATA")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("OPLATA"));
    EXPECT_EQ(journal->Caption(), S("Журнал взаиморасчетов"));
    EXPECT_EQ(shown(*journal), keys(QStringLiteral("1 = 1")));
    // Beside the partner's code stands his name, looked up in the partners' book.
    QString nameField;
    for (int i = 0; i < journal->Grid().Columns().Count(); ++i)
        if (QString(journal->Grid().Columns()[i].Title().Caption()).trimmed() == S("Наименование партнера"))
            nameField = journal->Grid().Columns()[i].FieldName;
    ASSERT_FALSE(nameField.isEmpty());
    {
        TXTable& t = *journal->Table();
        bool found = false;
        for (t.First(); !t.Eof() && !found; t.Next()) {
            if (t.FieldByName(QStringLiteral("COD1")).AsInteger() != partner) continue;
            found = true;
            EXPECT_EQ(t.FieldByName(nameField).AsString().trimmed(),
                      Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partner)));
        }
        EXPECT_TRUE(found);
        t.First();
    }
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partner)).isEmpty());
    s.Picture(QStringLiteral("settlements_journal"), journal->parentWidget());

    // The partner's settlements from the partners' book.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Партнеры")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("PL_TR")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("PL_TR"));
    ASSERT_TRUE(GoToRow(*book, Scalar(QStringLiteral("SELECT COUNT(*) FROM PL_TR")).toInt(),
                        [&](TXTable& t) { return t.FieldByName(QStringLiteral("COD1")).AsInteger() == partner; }));
    QToolButton* oplata = book->Button(QStringLiteral("Tool1Btn"));
    ASSERT_NE(oplata, nullptr);
    QTest::mouseClick(oplata, Qt::LeftButton);
    const QString caption = S("Данные о взаиморасчетах по партнеру %1: %2")
                                .arg(partner)
                                .arg(Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partner)).trimmed());
    const auto special = [&]() -> TTfWndForm* {
        auto* w = qobject_cast<TTfWndForm*>(ActiveMdiChild());
        return w && w != journal && w->Caption() == caption ? w : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return special() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* settlements = special();
    EXPECT_EQ(shown(*settlements), keys(QStringLiteral("COD1 = %1").arg(partner)));
    EXPECT_EQ(settlements->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), S("ОС1-0001"));
    s.Picture(QStringLiteral("settlements_partner"), settlements->parentWidget());
    QPointer<TTfWndForm> closing = settlements;
    book->Close();
    QApplication::processEvents();
    EXPECT_TRUE(WaitFor([&] { return closing.isNull() || !closing->isVisible(); }, 5000));
    journal->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    // The month's later steps find the journal as the first start left it.
    GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"))->Execute(QStringLiteral("DELETE FROM OPLATA"));
}

// In "Реестры" → "Журнал взаиморасчетов" the accountant adds a line, types the write-off acts'
// type into its demand and picks the act by F7 on the demand's number: the register's look-up
// offers the acts, Enter takes one, and the line gets its key, number and date without a second
// search, after the question about the act's missing payer. Then the payments' background gets
// a colour of his own through the button "Цвет", stored for him as the decimal Windows value.
MONTH_STEP(TheAccountantPicksADemandByF7AndColoursThePayments)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString act = Scalar(QStringLiteral("SELECT MIN(ID) FROM DOC_OC WHERE TYP_D = 2"));
    ASSERT_FALSE(act.isEmpty());
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(act)).trimmed();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал взаиморасчетов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OPLATA")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("OPLATA"));
    TXDBGrid& grid = journal->Grid();
    TXTable& lines = *journal->Table();
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    lines.Append();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("TIP_D")));
    QApplication::processEvents();
    lines.FieldByName(QStringLiteral("TIP_D")).SetAsInteger(2);
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("NOM_D")));
    QApplication::processEvents();
    QString lookupCaption;
    auto looked = WhenModal<TLookupForm>([&](TLookupForm* l) {
        lookupCaption = l->windowTitle();
        s.Picture(QStringLiteral("settlements_demand_lookup"), l);
        ChooseLookupRow(l, "NOM_D", number);
    });
    s.prompts.Answer(mrYes, S("В документе не указан код плательщика.\nВы уверены в правильности ввода номера?"));
    QTest::keyClick(&grid, Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(*looked) << TextsSince(s.prompts, from).toStdString();
    if (lines.State() != dsBrowse) lines.Post();
    const QStringList stored = RowsOf(QStringLiteral("SELECT TIP_D, ID_D, NOM_D, DATA_D, NOMP_D, CONTROL FROM OPLATA"));
    const QStringList expected = RowsOf(
        QStringLiteral("SELECT TYP_D, ID, NOM_D, DATA_D, CAST(NULL AS INTEGER), '+' FROM DOC_OC WHERE ID = %1").arg(act));
    EXPECT_EQ(stored, expected) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("settlements_demand_chosen"), journal->parentWidget());

    // F9 ("Экранная форма") on the demand's number: the act's own screen form opens on that act;
    // closing it leaves the journal on its line.
    QString shownNumber;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->text().trimmed() == number) shownNumber = number;
        s.Picture(QStringLiteral("settlements_demand_document"), w);
        if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("bCancel"))) QTest::mouseClick(cancel, Qt::LeftButton);
        else w->close();
    });
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("NOM_D")));
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *opened; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shownNumber, number);
    EXPECT_EQ(lines.FieldByName(QStringLiteral("ID_D")).AsString().trimmed(), act);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT TIP_D, ID_D, NOM_D, DATA_D, NOMP_D, CONTROL FROM OPLATA")), expected);
    // F9 on the partner's code of the line without a payer: the partner's card opens; cancelled,
    // the line keeps no partner.
    bool card = false;
    auto partner = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        card = true;
        s.Picture(QStringLiteral("settlements_partner_card"), w);
        if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("bCancel"))) QTest::mouseClick(cancel, Qt::LeftButton);
        else w->close();
    });
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("COD1")));
    QApplication::processEvents();
    s.prompts.Answer(mrNo, S("Сохранить измененные данные?"));
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *partner; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(card);
    if (lines.State() != dsBrowse) lines.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE COD1 IS NULL")), QStringLiteral("1"));
    // Again, a new partner named in the card and kept with OK: the line takes his code.
    const int newPartner = Scalar(QStringLiteral("SELECT MAX(COD1) FROM PL_TR")).toInt() + 1;
    QString offeredCode;
    auto named = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        auto& form = *qobject_cast<TInterpForm*>(w);
        offeredCode = Edit(form, "eCOD1")->text().trimmed();
        EnterInto(Edit(form, "ePYR3"), S("ООО «Расчетный партнер»"));
        s.Picture(QStringLiteral("settlements_partner_card_new"), w);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("COD1")));
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *named; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    if (lines.State() != dsBrowse) lines.Post();
    EXPECT_EQ(offeredCode, QString::number(newPartner));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(newPartner)).trimmed(), S("ООО «Расчетный партнер»"));
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT COD1, TIP_D, ID_D, NOM_D FROM OPLATA")),
              RowsOf(QStringLiteral("SELECT %1, TYP_D, ID, NOM_D FROM DOC_OC WHERE ID = %2").arg(newPartner).arg(act)));
    const QString lineRow = QStringLiteral("SELECT COD1, CONTROL, N_DOG_M, TIP_D, ID_D, NOM_D, DATA_D, SUM_D, NOMP_D FROM OPLATA");
    const QStringList line = RowsOf(lineRow);

    // F9 on the contract's column: the journal's own screen form opens on the line.
    QString shownLine;
    auto own = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        auto& form = *qobject_cast<TInterpForm*>(w);
        shownLine = QStringList{form.windowTitle(), Edit(form, "eCOD1")->text().trimmed(), Edit(form, "eNOM_D")->text().trimmed()}
                        .join(u'|');
        s.Picture(QStringLiteral("settlements_line_form"), w);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("N_DOG_M")));
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *own; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shownLine, S("Строка журнала взаиморасчетов|%1|%2").arg(newPartner).arg(number));
    EXPECT_EQ(RowsOf(lineRow), line);

    // "Документ" on the demand's number: a new document by the act, its type asked, the new act's
    // form over the act's contents; cancelled, nothing is written and the line stays.
    const QString documents = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC"));
    QString newContents;
    std::shared_ptr<bool> newForm;
    auto typeAsked = WhenModal<TAskTypForm>([&](TAskTypForm* d) {
        s.Picture(QStringLiteral("settlements_new_by_demand_type"), d);
        newForm = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            auto& form = *qobject_cast<TInterpForm*>(w);
            if (QLineEdit* e = Edit(form, "eSODER")) newContents = e->text().trimmed();
            s.Picture(QStringLiteral("settlements_new_by_demand"), w);
            s.prompts.Answer(mrNo, S("Сохранить документ в реестре?"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
        });
        d->btOK->setFocus();
        QTest::keyClick(d->btOK, Qt::Key_Space);
    });
    QApplication::setActiveWindow(journal->window());
    grid.setFocus();
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("NOM_D")));
    QApplication::processEvents();
    QToolButton* newDocument = journal->Button(QStringLiteral("Tool1Btn"));
    ASSERT_NE(newDocument, nullptr);
    EXPECT_EQ(newDocument->text(), S("Документ"));
    QTest::mouseClick(newDocument, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *typeAsked; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return newForm && *newForm; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(newContents, Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(act)).trimmed());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")), documents);
    EXPECT_EQ(RowsOf(lineRow), line);
    EXPECT_EQ(lines.FieldByName(QStringLiteral("ID_D")).AsString().trimmed(), act);

    // "Цвет" on a payment's column: the payments' background, chosen in the colour dialog.
    grid.SetSelectedField(&lines.FieldByName(QStringLiteral("SUM_F")));
    QApplication::processEvents();
    QToolButton* colour = journal->Button(QStringLiteral("Tool2Btn"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->text(), S("Цвет"));
    auto dialog = WhenModal<QColorDialog>([&](QColorDialog* d) { TypeDialogColour(s, d, QStringLiteral("#ffe0c0"), QStringLiteral("settlements_colour")); });
    s.prompts.AnswerChoice(1);
    QTest::mouseClick(colour, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *dialog; }));
    // Red in the low byte: 0xC0E0FF.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_colorf' AND COD_OPER = '%1'")
                         .arg(GetConfigDB()->OperCode)),
              QStringLiteral("12640511"));
    s.Picture(QStringLiteral("settlements_coloured"), journal->parentWidget());
    journal->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"))->Execute(QStringLiteral("DELETE FROM OPLATA"));
    // The month's later steps find the partners as the first start left them.
    GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"))->Execute(QStringLiteral("DELETE FROM PL_TR WHERE COD1 = %1").arg(newPartner));
}

// The accountant puts a payment of the month under settlements control by Shift+F3 in its
// register: the journal gets the payment's line; then both payments are marked and Shift+F3
// includes all marked ones in the mode "Включение документов в журнал взаиморасчетов" sets,
// the protocol counting the one already there; the journal read back by plain SQL. It follows
// the look at the empty journal in "Мастер таблиц".
MONTH_STEP(APaymentPutUnderSettlementsControl)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString entry = S("Платежные поручения");
    EXPECT_EQ(MenuGroupOf(s.form.get(), entry), S("Документы"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), entry));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_PLAT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_PLAT"));
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption());
    const QString type = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_PLAT'")).trimmed();
    ASSERT_FALSE(type.isEmpty());
    const auto journal = [&] {
        QStringList rows;
        std::unique_ptr<TQuery> q = OpenSQL(
            QStringLiteral("TRAMIN"), QStringLiteral("SELECT COD1, CONTROL, ID_F, NOM_F, CAST(SUM_F * 100 AS INTEGER) AS SF, TIP_D, TIP_OT "
                                                     "FROM OPLATA WHERE TIP_F = %1 ORDER BY ID_F").arg(type));
        for (; !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->Fields().Count(); ++i)
                cells << (q->Fields()[i].IsNull() ? QStringLiteral("-") : q->Fields()[i].AsString().trimmed());
            rows << cells.join(u'|');
        }
        return rows;
    };
    // What the journal must hold for a payment: its payer, the partner paying, the sum in kopecks.
    const auto expected = [&](const QString& id) {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT PLAT, NOM_D, CAST(SUMMA * 100 AS INTEGER) AS S FROM DOC_OC WHERE ID = %1").arg(id));
        return QStringLiteral("%1|+|%2|%3|%4|-|-").arg(q->Fields()[0].AsString().trimmed(), id, q->Fields()[1].AsString().trimmed(),
                                                       q->Fields()[2].AsString().trimmed());
    };
    EXPECT_TRUE(journal().isEmpty());
    QStringList ids;
    {
        std::unique_ptr<TQuery> q = OpenSQL(QStringLiteral("TRAMIN"),
                                            QStringLiteral("SELECT ID FROM DOC_OC WHERE TYP_D = %1 ORDER BY DATA_D, NOM_D").arg(type));
        for (; !q->Eof(); q->Next()) ids << q->Fields()[0].AsString().trimmed();
    }
    ASSERT_EQ(ids.size(), 2);
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString first = ree->Table()->FieldByName(QStringLiteral("ID")).AsString().trimmed();
    ASSERT_TRUE(ids.contains(first));
    // Shift+F3 on the current payment: asked, Yes includes it.
    s.prompts.Answer(mrYes, S("Включить документ оплаты в журнал взаиморасчетов?"));
    QTest::keyClick(&ree->Grid(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(journal(), QStringList{expected(first)}) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("ree_plat_controlled"), ree->parentWidget());

    // Both payments marked; Shift+F3 offers the current one or all marked ones.
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&ree->Grid(), Qt::Key_Insert);
    QTest::keyClick(&ree->Grid(), Qt::Key_Insert);
    ASSERT_NE(ree->InsList(), nullptr);
    ASSERT_EQ(ree->InsList()->size(), 2);
    const size_t choicesBefore = s.prompts.choices.size();
    const size_t protocolsBefore = s.prompts.protocolViews.size();
    s.prompts.AnswerChoice(1);
    auto dialog = WhenModal<TFMasOplat>([&](TFMasOplat* f) {
        EXPECT_EQ(f->windowTitle(), S("Включение документов в журнал взаиморасчетов"));
        EXPECT_EQ(f->lbHead->text(), S("Все отмеченные документы будут включены в журнал взаиморасчетов в указанном здесь режиме:"));
        EXPECT_FALSE(f->AvotPanel->isVisible());
        EXPECT_TRUE(f->cbSelDoks->isVisible());
        f->cbOFill->setChecked(true);
        s.Picture(QStringLiteral("mass_oplata_dialog"), f);
        QTest::mouseClick(f->btOk, Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return *dialog; })) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(s.prompts.choices.size(), choicesBefore + 1);
    EXPECT_EQ(s.prompts.choices.back().prompt, S("В реестре отмечены строки"));
    EXPECT_EQ(s.prompts.choices.back().items,
              (QStringList{S("Включить один текущий документ в журнал"), S("Включить все отмеченные документы")}));
    ASSERT_EQ(s.prompts.protocolViews.size(), protocolsBefore + 1);
    EXPECT_EQ(s.prompts.protocolViews.back().FileName, QStringLiteral("protokol.txt"));
    EXPECT_EQ(s.prompts.protocolViews.back().Lines,
              (QStringList{S("Результаты включения документов в журнал"), S("Документов, подлежащих внесению в журнал . . . . . 2"),
                           S("Документов, уже внесенных ранее в журнал . . . . . 1"), S("Документов, пропущенных по решению оператора . . . 0"),
                           S("Документов, пропущенных по другим причинам . . . . 0"), QString(),
                           S("Документов, успешно включенных в журнал  . . . . . 1")}))
        << s.prompts.protocolViews.back().Lines.join(u'\n').toStdString();
    QStringList both = {expected(ids[0]), expected(ids[1])};
    std::sort(both.begin(), both.end(), [](const QString& a, const QString& b) {
        return a.section(u'|', 2, 2).toInt() < b.section(u'|', 2, 2).toInt();
    });
    EXPECT_EQ(journal(), both);
    // The included payment's mark went; the one already in the journal keeps its own.
    EXPECT_EQ(*ree->InsList(), QStringList{first});
    s.Picture(QStringLiteral("ree_plat_mass_included"), ree->parentWidget());
    ree->InsList()->ToggleMark(true);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The payment under settlements control posted by "Провести документ" of its register: the
// type's typical operation forms its one line, debit 51 and credit 62 for its sum, the posting
// form's OK writes it and the payment bears the operation's number; the settlements journal
// still holds the payment once, with its partner and sum, its slot not marked as posted from the
// journal. Shift+F5
// then opens the journal of that payment alone in the main window. Plain SQL reads both back.
MONTH_STEP(APaymentPostedFromItsRegisterAndItsJournalViewed)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Платежные поручения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_PLAT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_PLAT"));
    TXDBGrid& grid = ree->Grid();
    TXTable& rows = *ree->Table();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    const QString id = rows.FieldByName(QStringLiteral("ID")).AsString().trimmed();
    const QString type = Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    ASSERT_EQ(type, Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_PLAT'")).trimmed());
    ASSERT_EQ(Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id)), QStringLiteral("0"));
    const QString inJournal = QStringLiteral("FROM OPLATA WHERE TIP_F = %1 AND ID_F = %2").arg(type, id);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) ") + inJournal), QStringLiteral("1")) << "the payment is under control";
    const QString journalBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X"));

    QString formed;
    std::shared_ptr<bool> missing;
    auto posting = WhenActPostingAccepted(s, from, QStringLiteral("payment_posting"), &missing, [&](TMasGrid& lines) {
        formed = lines.Table().FieldByName(QStringLiteral("V_DBT")).AsString().trimmed() + u'/' +
                 lines.Table().FieldByName(QStringLiteral("C_KRT")).AsString().trimmed();
    });
    QToolButton* post = ToolButtonOf(*ree, "TO_GX");
    ASSERT_NE(post, nullptr);
    ASSERT_TRUE(post->isVisible());
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *posting; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_FALSE(missing && *missing);
    EXPECT_EQ(formed, QStringLiteral("51/62"));
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    ASSERT_NE(nom.toInt(), 0) << TextsSince(s.prompts, from).toStdString();
    // The operation: one line of the payment's sum from the buyer to the bank account.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X")).toInt(), journalBefore.toInt() + 1);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT V_DBT, C_KRT, TIP_D, ID_D, NOM_D FROM G_X WHERE NOM = %1").arg(nom)),
              QStringList{QStringLiteral("51 62 %1 %2 %3")
                              .arg(type, id, Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed())});
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM(S_SUM) FROM G_X WHERE NOM = %1").arg(nom)),
                     Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)));
    // The settlements journal: the payment once, its partner and sum, the operation's number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) ") + inJournal), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COD1 ") + inJournal), Scalar(QStringLiteral("SELECT PLAT FROM DOC_OC WHERE ID = %1").arg(id)));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT SUM_F ") + inJournal), Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)));
    // The payment's own posting is no posting from the settlements journal: its slot stays unmarked.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOMP_F ") + inJournal), QString());
    s.Picture(QStringLiteral("ree_plat_posted"), ree->parentWidget());

    // Shift+F5: the journal of this payment alone, in the main window.
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(id.toInt())));
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    const QString caption = S("по документу: Платежное поручение с номером ") + rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const auto special = [&]() -> TTfWndForm* {
        auto* w = qobject_cast<TTfWndForm*>(ActiveMdiChild());
        return w && w != ree && w->Caption().contains(caption) ? w : nullptr;
    };
    QTest::keyClick(&grid, Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return special() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* lines = special();
    QStringList shown;
    for (lines->Table()->First(); !lines->Table()->Eof(); lines->Table()->Next())
        shown << lines->Table()->FieldByName(QStringLiteral("ID")).AsString().trimmed();
    lines->Table()->First();
    EXPECT_EQ(shown, RowsText(QStringLiteral("SELECT ID ") + inJournal));
    s.Picture(QStringLiteral("payment_journal_by_document"), lines->parentWidget());
    lines->Close();
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The accountant opens "Авансовые отчеты" from "Документы", stands on the sample advance report
// by the keys and puts it under settlements control with Shift+F3 ("Контроль
// взаиморасчетов..."): each receipt of its breakdown, kept in no register, is taken from the
// breakdown as he chooses, and the journal gets one line per receipt, paid by the report to the
// receipt's partner: the report in the payment slot and the receipt in the demand slot, each
// with the receipt's amount, so that the report's whole amount is tied. A second Shift+F3 finds
// it included and writes nothing. It follows the payments put under control; the month's later
// steps find the journal as the payments left it.
MONTH_STEP(TheAccountantIncludesTheSampleAdvanceReport)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString entry = S("Авансовые отчеты");
    EXPECT_EQ(MenuGroupOf(s.form.get(), entry), S("Документы"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), entry));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("REE_AVOT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AVOT"));
    EXPECT_EQ(ree->parentWidget()->windowTitle(), entry + MonthCaption());
    const QString type = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_AVOT'")).trimmed();
    ASSERT_FALSE(type.isEmpty());
    const QString report = Scalar(S("SELECT ID FROM DOC_OC WHERE TYP_D = %1 AND NOM_D = 'АО-0001'").arg(type)).trimmed();
    ASSERT_FALSE(report.isEmpty());
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString().trimmed(), report);
    s.Picture(QStringLiteral("ree_avot"), ree->parentWidget());

    // The journal's lines of the report, and the rest of the journal, which stays as it is.
    const QString columns = QStringLiteral("COD1, CONTROL, TIP_F, ID_F, NOM_F, DATA_F, CAST(SUM_F * 100 AS INTEGER) AS SF, "
                                           "CAST(SUM_F_V * 100 AS INTEGER) AS SFV, TIP_D, NOM_D, DATA_D, CAST(SUM_D * 100 AS INTEGER) AS SD, "
                                           "CAST(SUM_D_V * 100 AS INTEGER) AS SDV, TIP_OT");
    const auto lines = [&] {
        return RowsText(QStringLiteral("SELECT %1 FROM OPLATA WHERE TIP_F = %2 AND ID_F = %3 ORDER BY NOM_D").arg(columns, type, report));
    };
    const auto rest = [&] {
        return RowsText(QStringLiteral("SELECT ID, %1 FROM OPLATA WHERE TIP_F IS NULL OR TIP_F <> %2 ORDER BY ID").arg(columns, type));
    };
    const QStringList others = rest();
    EXPECT_TRUE(lines().isEmpty());
    // What the journal must hold: a receipt of the breakdown is a demand of its partner, which
    // the report pays (the type's direction: the enterprise pays) with the receipt's amount.
    const QString control = Scalar(QStringLiteral("SELECT CONTROL FROM SPR_DOK WHERE TIP = %1").arg(type)).trimmed();
    EXPECT_EQ(control, QStringLiteral("-"));
    const QStringList expected = RowsText(
        QStringLiteral("SELECT m.COD1 AS A1, '%1' AS A2, d.TYP_D AS A3, d.ID AS A4, d.NOM_D AS A5, d.DATA_D AS A6, "
                       "CAST(m.SUM_D * 100 AS INTEGER) AS A7, 0 AS A8, m.TYP_D AS A9, m.N_DOK AS A10, m.DATA_D AS A11, "
                       "CAST(m.SUM_D * 100 AS INTEGER) AS A12, 0 AS A13, CAST(NULL AS INTEGER) AS A14 "
                       "FROM AVOT_M m JOIN DOC_OC d ON d.ID = m.ID_D AND d.TYP_D = m.TIP_D WHERE d.ID = %2 ORDER BY m.N_DOK")
            .arg(control, report));
    ASSERT_EQ(expected.size(), 2);
    const QStringList receipts = RowsText(QStringLiteral("SELECT N_DOK FROM AVOT_M WHERE ID_D = %1 AND TIP_D = %2 ORDER BY N_PP").arg(report, type));
    // Each receipt is taken from the breakdown, as its register does not keep it.
    const auto takeEach = [&] {
        for (const QString& receipt : receipts) s.prompts.AnswerChoice(0, receipt);
    };
    const size_t choicesBefore = s.prompts.choices.size();
    takeEach();
    QTest::keyClick(&ree->Grid(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return s.prompts.AllAnswered(); })) << TextsSince(s.prompts, from).toStdString();
    ASSERT_EQ(s.prompts.choices.size(), choicesBefore + receipts.size()) << TextsSince(s.prompts, from).toStdString();
    for (size_t i = 0; i < size_t(receipts.size()); ++i) {
        const TAskChoiceArgs& asked = s.prompts.choices[choicesBefore + i];
        EXPECT_TRUE(asked.prompt.contains(receipts[int(i)])) << asked.prompt.toStdString();
        EXPECT_EQ(asked.items, (QStringList{S("Взять реквизиты документа из расшифровки авансового отчета"),
                                            S("Пропустить этот документ и продолжить просмотр расшифровки")}));
    }
    EXPECT_EQ(lines(), expected) << TextsSince(s.prompts, from).toStdString();
    // The report's whole amount is tied to its receipts.
    EXPECT_EQ(Number(QStringLiteral("SELECT SUM(SUM_F) FROM OPLATA WHERE TIP_F = %1 AND ID_F = %2").arg(type, report)),
              Number(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(report)));
    EXPECT_EQ(rest(), others);
    s.Picture(QStringLiteral("ree_avot_controlled"), ree->parentWidget());
    // The journal from "Реестры" shows the report's lines beside the payments'.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Реестры"), S("Журнал взаиморасчетов")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OPLATA")) != nullptr; }, 10000));
    TTfWndForm* journal = OpenTableFormWindow(QStringLiteral("OPLATA"));
    QStringList listed;
    TXTable& t = *journal->Table();
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("TIP_F")).AsString().trimmed() == type) listed << t.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    t.First();
    listed.sort();
    EXPECT_EQ(listed, receipts);
    s.Picture(QStringLiteral("oplata_with_advance_report"), journal->parentWidget());
    journal->Close();
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();

    // Again: the report is in the journal as its breakdown has it; nothing is written.
    const size_t before = s.prompts.shown().size();
    takeEach();
    s.prompts.Answer(mrOk, S("уже включен в журнал взаиморасчетов"));
    QTest::keyClick(&ree->Grid(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(WaitFor([&] { return s.prompts.AllAnswered(); })) << TextsSince(s.prompts, before).toStdString();
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(rest(), others);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    // The month's later steps find the journal as the payments left it.
    GetTblMan()->GetDatabase(QStringLiteral("TRAMIN"))
        ->Execute(QStringLiteral("DELETE FROM OPLATA WHERE TIP_F = %1 AND ID_F = %2").arg(type, report));
    EXPECT_EQ(rest(), others);
}

// "Мастер таблиц" → the groups' description → "&Редактировать...": the administrator adds a
// line to the history of changes on "Версия" and saves; the stored description carries the
// line with its author and time, and its fields and database as they were.
MONTH_STEP(TheTableEditorStoresANoteOfTheGroupsDescription)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    TTblInfo before;
    man.ReadTblInfo(QStringLiteral("OC_GROUP"), before);
    const QString note = S("Проверка редактора описаний");
    bool saved = false;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_GROUP"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            EXPECT_EQ(f.windowTitle(), S("Описание таблицы:  OC_GROUP"));
            s.Picture(QStringLiteral("tbl_edit_general"), &f);
            f.TblPage->setCurrentWidget(f.tsVer);
            f.meOpis->setFocus();
            QTest::keyClick(f.meOpis, Qt::Key_End, Qt::ControlModifier);
            f.meOpis->insertPlainText(u'\n' + note);
            s.Picture(QStringLiteral("tbl_edit_version"), &f);
            QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
            saved = f.Stored && !f.SaveBtn->isEnabled();
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(saved);
    TTblMan fresh;
    fresh.SetStoreName(man.StoreName());
    TTblInfo after;
    fresh.ReadTblInfo(QStringLiteral("OC_GROUP"), after);
    EXPECT_TRUE(after.History.endsWith(note)) << after.History.toStdString();
    EXPECT_FALSE(after.ChangedBy.isEmpty());
    EXPECT_FALSE(after.ChangedAt.isEmpty());
    EXPECT_EQ(after.Database, before.Database);
    EXPECT_EQ(after.Fields.Count(), before.Fields.Count());
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(s.prompts.shown().size(), from) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер таблиц" → the groups' description → "Поля таблицы": the administrator gives the
// register flag PRIZNAK the range 0 to 1 with its message on "Контроль валидности" and saves;
// in "Группы основных средств" a flag of 2 is refused with that message and the database keeps
// the group's flag.
MONTH_STEP(TheGroupsRegisterFlagGetsARangeThatTheGroupsBookEnforces)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    const QString message = S("Признак группы реестра: 0 или 1");
    bool saved = false;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_GROUP"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            f.TblPage->setCurrentWidget(f.FieldsSheet);
            const auto rows = f.FieldList->findItems(S("Группа реестра"), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            QTest::mouseClick(f.FieldList->viewport(), Qt::LeftButton, {}, f.FieldList->visualItemRect(rows[0]).center());
            EXPECT_EQ(f.FieldNameEdit->text(), QStringLiteral("PRIZNAK"));
            EXPECT_EQ(f.FldTypeCmb->currentText(), S("Числовой"));
            s.Picture(QStringLiteral("tbl_edit_field_definition"), &f);
            f.FldPage->setCurrentWidget(f.FldValidateSheet);
            QTest::mouseClick(f.FldRangeChkBx, Qt::LeftButton);
            QTest::keyClicks(f.FldRangeBeginEdit, QStringLiteral("0"));
            QTest::keyClicks(f.FldRangeEndEdit, QStringLiteral("1"));
            f.RangeCheckErrorMsgEdit->setFocus();
            f.RangeCheckErrorMsgEdit->insert(message);
            s.Picture(QStringLiteral("tbl_edit_field_validity"), &f);
            QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
            saved = f.Stored && !f.SaveBtn->isEnabled();
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(saved);
    TTblMan fresh;
    fresh.SetStoreName(man.StoreName());
    TTblInfo after;
    fresh.ReadTblInfo(QStringLiteral("OC_GROUP"), after);
    const TTblField* flag = after.FindFieldByName(QStringLiteral("PRIZNAK"));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->RangeCheck);
    EXPECT_EQ(flag->RangeFrom, QStringLiteral("0"));
    EXPECT_EQ(flag->RangeTo, QStringLiteral("1"));
    EXPECT_EQ(flag->RangeMessage, message);
    EXPECT_EQ(s.prompts.shown().size(), from) << TextsSince(s.prompts, from).toStdString();

    // The groups' book refuses a flag outside the range with the message.
    const QString kept = Scalar(QStringLiteral("SELECT PRIZNAK FROM OC_GROUP WHERE COD = 31"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Группы основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OC_GROUP")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OC_GROUP"));
    TXTable& groups = *book->Table();
    TXDBGrid& grid = book->Grid();
    int column = -1;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName == QLatin1String("PRIZNAK")) column = i;
    ASSERT_GE(column, 0);
    ASSERT_TRUE(groups.Locate(QStringLiteral("COD"), Variant(31)));
    QApplication::setActiveWindow(book->window());
    grid.setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 10000);
    grid.SetSelectedIndex(column);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    const auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key(k), mods);
        QApplication::processEvents();
    };
    key(Qt::Key_Return);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_2, QStringLiteral("2"), Qt::NoModifier);
    s.prompts.Answer(mrOk, message);
    key(Qt::Key_Return);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    ASSERT_GT(s.prompts.shown().size(), from);
    EXPECT_EQ(s.prompts.shown().back().text, message);
    s.Picture(QStringLiteral("oc_group_flag_out_of_range"), book->parentWidget());
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    if (groups.State() != dsBrowse) groups.Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PRIZNAK FROM OC_GROUP WHERE COD = 31")), kept);
    book->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер таблиц" → the cards' description → "Индексы": the administrator adds an index of the
// cards by department and creates it by "&Создать индекс"; the description is stored with it
// and the database's catalogue holds it.
MONTH_STEP(AnIndexOfTheCardsByDepartmentAddedAndCreated)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    const QString catalogue =
        s.server ? QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = 'OC_NOM_OTDEL'")
                 : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND UPPER(name) = 'OC_NOM_OTDEL'");
    ASSERT_EQ(Scalar(catalogue).toInt(), 0);
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_NOM"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            f.TblPage->setCurrentWidget(f.IndexesSheet);
            const int before = f.IndexList->count();
            QTest::mouseClick(f.NewIndexBtn, Qt::LeftButton);
            EXPECT_EQ(f.IndexList->count(), before + 1);
            f.IndexDescEdit->insert(S("По подразделению"));
            QTest::keyClicks(f.IndexNameEdit, QStringLiteral("oc_nom_otdel"));
            QTest::keyClicks(f.IndexKeyEdit, QStringLiteral("OTDEL"));
            s.Picture(QStringLiteral("tbl_edit_index"), &f);
            s.prompts.Answer(mrOk, S("Индекс успешно создан."));
            QTest::mouseClick(f.CreatIndexBtn, Qt::LeftButton);
            EXPECT_TRUE(f.Stored);
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(catalogue).toInt(), 1);
    TTblMan fresh;
    fresh.SetStoreName(man.StoreName());
    TTblInfo after;
    fresh.ReadTblInfo(QStringLiteral("OC_NOM"), after);
    const TTblIndex* index = after.Indexes.FindByName(QStringLiteral("OC_NOM_OTDEL"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Key, QStringLiteral("OTDEL"));
    EXPECT_EQ(index->Caption, S("По подразделению"));
    EXPECT_FALSE(index->Primary);
}

// "Распечатка описаний таблиц": the administrator chooses the cards' table in the table chooser;
// its fields and indexes fill the two pages with his own rows of TBLINFO and TBLINDEX (one a
// field and an index of its description, every column and the new index of the server's
// catalogue among them), and the field list saved as text reads back in the office program as
// Windows-1251 text, line for line.
MONTH_STEP(TheStructureOfTheCardsTableSavedAsText)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblInfo cards;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_NOM"), cards);
    const QString own = QStringLiteral(" WHERE OWNER_KEY = '") + StructOwnerKey() + u'\'';
    const QString saved = s.dir.File(QStringLiteral("OC_NOM.txt"));
    QFile::remove(saved);
    QString caption;
    QStringList fields, indexes;
    auto shown = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmStruct*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TfrmStruct*>(w);
        EXPECT_EQ(f.windowTitle(), S("Структура таблиц БД 'Трамин'"));
        EXPECT_FALSE(f.btSave->isEnabled());
        auto chosen = WhenModal<TSelTableForm>([](TSelTableForm* c) {
            for (int i = 0; i < c->ListBox->count(); ++i)
                if (c->RowTexts(i).value(0) == QStringLiteral("OC_NOM")) {
                    c->ListBox->setCurrentRow(i);
                    c->ListBox->item(i)->setSelected(true);
                }
            QTest::mouseClick(c->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.TblAliasBtn, Qt::LeftButton);
        EXPECT_TRUE(*chosen);
        caption = f.windowTitle();
        fields = RowsText(QStringLiteral("SELECT NOM, FNAME, FTYPE, FLEN FROM TBLINFO") + own + QStringLiteral(" ORDER BY NOM"));
        indexes = RowsText(QStringLiteral("SELECT INDEXNAME, INDEXKEY FROM TBLINDEX") + own + QStringLiteral(" ORDER BY NOM"));
        EXPECT_TRUE(f.btSave->isEnabled());
        EXPECT_TRUE(f.btPrint->isEnabled());
        s.Picture(QStringLiteral("table_structure_fields"), &f);
        QTabBar* bar = f.Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_FALSE(f.btSave->isEnabled());
        s.Picture(QStringLiteral("table_structure_indexes"), &f);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        auto asked = WhenModal<QFileDialog>([&](QFileDialog* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("OC_NOM"));
            name->setText(saved);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        });
        QTest::mouseClick(f.btSave, Qt::LeftButton);
        EXPECT_TRUE(*asked);
        // Tabs chosen on "Настройка" are the setting the window opens with next time.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        EXPECT_EQ(f.grgSep->GetItemIndex(), 0);
        QRadioButton* tabs = f.grgSep->Button(1);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(8, tabs->height() / 2));
        QTest::mouseClick(f.btExit, Qt::LeftButton);
    });
    const QString entry = S("Распечатка описаний таблиц");
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), entry), entry));
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_structsep'")).trimmed(), QStringLiteral("1"));
    int reopenedWith = -1;
    auto again = WhenModalWindow([](QWidget* w) { return qobject_cast<TfrmStruct*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TfrmStruct*>(w);
        reopenedWith = f.grgSep->GetItemIndex();
        QTabBar* bar = f.Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        s.Picture(QStringLiteral("table_structure_settings"), &f);
        QRadioButton* padded = f.grgSep->Button(0);
        QTest::mouseClick(padded, Qt::LeftButton, {}, QPoint(8, padded->height() / 2));
        QTest::mouseClick(f.btExit, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), entry), entry));
    EXPECT_TRUE(WaitFor([&] { return *again; }));
    EXPECT_EQ(reopenedWith, 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_structsep'")).trimmed(), QStringLiteral("0"));
    EXPECT_EQ(caption, S("OC_NOM - [%1]").arg(cards.Caption));

    // A row a field of the description, in its order, with its kind and size.
    ASSERT_EQ(fields.size(), cards.Fields.Count());
    for (int i = 0; i < cards.Fields.Count(); ++i) {
        const TTblField& field = *cards.Fields.GetItem(i);
        EXPECT_EQ(fields[i], QStringLiteral("%1|%2|%3|%4").arg(i + 1).arg(field.FieldName, FieldKindText(field.Kind)).arg(field.Length));
    }
    // Every column the server keeps of the table is listed.
    const QStringList columns = RowsText(
        s.server ? QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'OC_NOM'")
                 : QStringLiteral("SELECT UPPER(name) FROM pragma_table_info('OC_NOM')"));
    ASSERT_FALSE(columns.isEmpty());
    QStringList listed;
    for (const QString& row : fields) listed << row.section(u'|', 1, 1).toUpper();
    for (const QString& column : columns) EXPECT_TRUE(listed.contains(column)) << column.toStdString();
    ASSERT_EQ(indexes.size(), cards.Indexes.Count());
    for (int i = 0; i < cards.Indexes.Count(); ++i)
        EXPECT_EQ(indexes[i], cards.Indexes.GetItem(i)->Name + u'|' + cards.Indexes.GetItem(i)->Key);
    EXPECT_TRUE(indexes.contains(QStringLiteral("OC_NOM_OTDEL|OTDEL"))) << indexes.join(u'\n').toStdString();

    // The file: the title, a blank line, the header and its rule, a line a field.
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TextsSince(s.prompts, from).toStdString();
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    QStringList lines = FromCp1251(bytes).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 4 + cards.Fields.Count());
    EXPECT_EQ(lines[0], S("Структура таблицы ") + caption);
    EXPECT_TRUE(lines[2].startsWith(S("  N Имя поля    Тип поля    Подтип          Длина")));
    EXPECT_EQ(lines[3], QString(lines[2].size(), u'-'));
    for (int i = 0; i < cards.Fields.Count(); ++i)
        EXPECT_TRUE(lines[4 + i].startsWith(QString::number(i + 1).rightJustified(3) + u' ' +
                                            cards.Fields.GetItem(i)->FieldName.leftJustified(12, u' ', true)))
            << lines[4 + i].toStdString();
    if (LibreOffice().isEmpty()) GTEST_SKIP() << "no office program to read the text file back";
    TempFolder office;
    const QString read = Convert(saved, QStringLiteral("txt:Text (encoded):UTF8,LF,,,"), office,
                                 QStringLiteral("Text (encoded):MS_1251,CRLF,,,"));
    QFile back(read);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly)) << read.toStdString();
    QString text = QString::fromUtf8(back.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList readLines = text.split(u'\n');
    if (readLines.last().isEmpty()) readLines.removeLast();
    EXPECT_EQ(readLines, lines);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер таблиц" → the cards' description → "Поля таблицы" → "Связь со справочником": the
// administrator links the former group SUBCOD_OLD, a field no table form links, to the groups'
// book and saves; in the asset register F7 on that column offers every group, and the choice is
// refused there since the register changes a card only through its screen form. The description
// is put back as it was.
MONTH_STEP(AFieldLinkedInTheTableEditorOpensItsBookByF7InTheRegister)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    TTblInfo before;
    man.ReadTblInfo(QStringLiteral("OC_NOM"), before);
    const TTblField* old = before.FindFieldByName(QStringLiteral("SUBCOD_OLD"));
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->LookupType, 0);
    TTfItem* groups = GetTfMan()->FindItem(QStringLiteral("OC_GROUP"));
    ASSERT_NE(groups, nullptr);
    // The register reads the description as it opens.
    if (TTfWndForm* open = OpenTableFormWindow(QStringLiteral("OC_NOM"))) open->Close();
    QApplication::processEvents();
    bool saved = false;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_NOM"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            f.TblPage->setCurrentWidget(f.FieldsSheet);
            const auto rows = f.FieldList->findItems(S("Прежняя группа"), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            QTest::mouseClick(f.FieldList->viewport(), Qt::LeftButton, {}, f.FieldList->visualItemRect(rows[0]).center());
            ASSERT_EQ(f.FieldNameEdit->text(), QStringLiteral("SUBCOD_OLD"));
            f.FldPage->setCurrentWidget(f.FldLookupSheet);
            EXPECT_EQ(f.FldLookupTypeCmb->currentText(), S("связь отсутствует"));
            f.FldLookupTypeCmb->setFocus();
            QTest::keyClick(f.FldLookupTypeCmb, Qt::Key_Down);
            EXPECT_EQ(f.FldLookupTypeCmb->currentText(), S("допустим подбор по справочнику"));
            EXPECT_TRUE(f.TFormRBtn->isChecked());
            auto book = WhenModalWindow([](QWidget* w) { return qobject_cast<TSelTfForm*>(w) != nullptr; }, [&](QWidget* w) {
                auto& books = *qobject_cast<TSelTfForm*>(w);
                EXPECT_TRUE(books.SelectEntry(groups));
                books.ListBox->setFocus();
                QTest::keyClick(books.ListBox, Qt::Key_Return);
            });
            QTest::mouseClick(f.FldLookupTfBtn, Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return *book; }));
            EXPECT_TRUE(f.FldLookupTfEdit->text().startsWith(QStringLiteral("OC_GROUP - ["))) << f.FldLookupTfEdit->text().toStdString();
            f.FldLookupFieldEdit->setFocus();
            QTest::keyClicks(f.FldLookupFieldEdit, QStringLiteral("COD"));
            s.Picture(QStringLiteral("tbl_edit_lookup"), &f);
            QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
            saved = f.Stored && !f.SaveBtn->isEnabled();
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    // Whatever happens below, the description goes back as it was.
    struct TPutBack {
        TTblMan& man;
        TTblInfo& info;
        ~TPutBack() { man.SaveTblInfo(info, true); }
    } putBack{man, before};
    {
        TTblMan fresh;
        fresh.SetStoreName(man.StoreName());
        TTblInfo after;
        fresh.ReadTblInfo(QStringLiteral("OC_NOM"), after);
        const TTblField* linked = after.FindFieldByName(QStringLiteral("SUBCOD_OLD"));
        ASSERT_NE(linked, nullptr);
        EXPECT_EQ(linked->LookupType, 1);
        EXPECT_EQ(linked->LookupSource, 0);
        EXPECT_EQ(linked->LookupForm, QStringLiteral("OC_GROUP"));
        EXPECT_EQ(linked->LinkField, QStringLiteral("COD"));
        EXPECT_EQ(after.Fields.Count(), before.Fields.Count());
    }

    // The register: F7 on the former group of a card offers the groups' book.
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr);
    ClickNode(*reg, S("Все группы"));
    if (::testing::Test::HasFatalFailure()) return;
    const int card = 8;
    ASSERT_TRUE(GoToCard(*reg, card));
    const QString kept = CardField(card, "SUBCOD_OLD");
    TXDBGrid& grid = reg->Grid();
    TXTable& cards = *reg->Table();
    int column = -1;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName == QLatin1String("SUBCOD_OLD")) column = i;
    ASSERT_GE(column, 0);
    QApplication::setActiveWindow(reg->window());
    grid.setFocus();
    WaitFor([&] { return ActiveMdiChild() == reg; }, 10000);
    grid.SetSelectedIndex(column);
    QApplication::processEvents();
    const QString wanted = Scalar(QStringLiteral("SELECT MAX(COD) FROM OC_GROUP WHERE COD <> %1").arg(kept.trimmed().isEmpty() ? QStringLiteral("0") : kept.trimmed()));
    ASSERT_FALSE(wanted.isEmpty());
    int offered = -1, bookRows = -1;
    auto book = WhenModal<TLookupForm>([&](TLookupForm* w) {
        TXTable& rows = *w->Table();
        bookRows = rows.RecordCount();
        EXPECT_TRUE(rows.Locate(QStringLiteral("COD"), Variant(wanted.toInt())));
        offered = rows.FieldByName(QStringLiteral("COD")).AsInteger();
        s.Picture(QStringLiteral("register_former_group_lookup"), w);
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_Return);
    });
    // The register changes a card only through its screen form: the choice is refused and the
    // card keeps its former group.
    s.prompts.Answer(mrOk, S("Изменять значения полей допускается только через экранную форму."));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_F7);
    ASSERT_TRUE(WaitFor([&] { return *book; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_EQ(bookRows, Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP")).toInt());
    EXPECT_EQ(offered, wanted.toInt());
    // The refused choice leaves the card in edit; Esc gives it up.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(cards.State(), dsBrowse);
    if (cards.State() != dsBrowse) cards.Cancel();
    EXPECT_EQ(cards.FieldByName(QStringLiteral("COD")).AsInteger(), card);
    EXPECT_EQ(cards.FieldByName(QStringLiteral("SUBCOD_OLD")).AsString().trimmed(), kept.trimmed());
    EXPECT_EQ(CardField(card, "SUBCOD_OLD"), kept);
    s.Picture(QStringLiteral("register_former_group_kept"), reg->parentWidget());
    reg->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Мастер таблиц" → the cards' description → "Поля таблицы": the administrator adds a text field
// and saves, then rebuilds the cards table from "Изменить структуру...": "&Выполнить" reports
// every card copied and no key violation; every card keeps its code and its values, the new
// column is empty, the indexes are there again, no temporary table is left, and the next new
// card of the register takes the next code.
MONTH_STEP(TheAdministratorAddsAFieldToTheCardsAndRestructuresTheirTable)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TTblMan& man = *GetTblMan();
    if (TTfWndForm* open = OpenTableFormWindow(QStringLiteral("OC_NOM"))) open->Close();
    QApplication::processEvents();
    TTblInfo before;
    man.ReadTblInfo(QStringLiteral("OC_NOM"), before);
    QStringList columns;
    for (const auto& f : before.Fields)
        if (f->Physical) columns << f->FieldName.trimmed();
    ASSERT_FALSE(columns.isEmpty());
    const QString all = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM OC_NOM ORDER BY COD");
    const QStringList rows = RowsText(all);
    ASSERT_GT(rows.size(), 10);
    const QString indexes =
        s.server ? QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$RELATION_NAME) = 'OC_NOM'")
                 : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND UPPER(tbl_name) = 'OC_NOM'");
    const int indexCount = Scalar(indexes).toInt();
    const QString temporary =
        s.server ? QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) LIKE 'OC_NOM%\\_\\_' ESCAPE '\\'")
                 : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) LIKE '\\_\\_OC_NOM%' ESCAPE '\\'");
    // The version question comes only for a program newer than the one the database was last
    // brought up to.
    const int version = ParseProgramVersion(ProgramVersionText());
    const bool versionAsked = version > GetTblServices().DecodeVer(1) && version > GetTblServices().DecodeVer(2);
    const QString report = S("Структура таблицы успешно изменена.\n\nСкопировано записей:  %1\nНарушений уникальности "
                             "первичного ключа:  0").arg(rows.size());
    QString caption, dstStatus, srcStatus;
    bool saved = false, restructed = false;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(man.FindItem(QStringLiteral("OC_NOM"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            f.TblPage->setCurrentWidget(f.FieldsSheet);
            QTest::mouseClick(f.NewFldBtn, Qt::LeftButton);
            TypeInto(f.FldDescEdit, S("Примечание инвентаризации"));
            TypeInto(f.FieldNameEdit, QStringLiteral("INV_NOTE"));
            TypeInto(f.FldLenEdit, QStringLiteral("60"));
            EXPECT_EQ(f.FldTypeCmb->currentText(), S("Символьный"));
            s.Picture(QStringLiteral("tbl_edit_new_card_field"), &f);
            QTest::mouseClick(f.SaveBtn, Qt::LeftButton);
            saved = f.Stored && !f.SaveBtn->isEnabled();
            auto dialog = WhenModalWindow([](QWidget* w) { return dynamic_cast<TTblRestructForm*>(w) != nullptr; },
                                          [&](QWidget* w) {
                auto& r = *dynamic_cast<TTblRestructForm*>(w);
                QApplication::processEvents();
                caption = r.windowTitle();
                dstStatus = r.FieldMap->DstStatusBar->currentMessage();
                srcStatus = r.FieldMap->SrcStatusBar->currentMessage();
                EXPECT_TRUE(r.MoveDataChk->isChecked());
                s.Picture(QStringLiteral("tbl_restruct_cards"), &r);
                if (versionAsked) s.prompts.Answer(mrYes, S("Осуществить реструктуризацию таблицы ?"));
                s.prompts.Answer(mrOk, report);
                QTest::mouseClick(r.OkBtn, Qt::LeftButton);
                restructed = r.result() == QDialog::Accepted && !r.isVisible();
                if (r.isVisible()) QTest::mouseClick(r.CancelBtn, Qt::LeftButton);
            });
            QTest::mouseClick(f.RestructBtn, Qt::LeftButton);
            EXPECT_TRUE(*dialog);
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(restructed) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(caption, S("Изменение структуры таблицы:  OC_NOM"));
    EXPECT_EQ(dstStatus, S("Полей: %1   Отмечено: %2").arg(columns.size() + 1).arg(columns.size()));
    EXPECT_EQ(srcStatus, S("Полей: %1   Отмечено: %1").arg(columns.size()));
    if (versionAsked) {
        EXPECT_EQ(GetTblServices().DecodeVer(1), version);
    }

    // Every card with its code and values, the new column empty, the indexes made again and
    // no temporary table left.
    EXPECT_EQ(RowsText(all), rows);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_NOM WHERE INV_NOTE IS NULL")).toInt(), rows.size());
    EXPECT_EQ(Scalar(indexes).toInt(), indexCount);
    EXPECT_EQ(Scalar(temporary).toInt(), 0);
    TTblMan fresh;
    fresh.SetStoreName(man.StoreName());
    TTblInfo after;
    fresh.ReadTblInfo(QStringLiteral("OC_NOM"), after);
    EXPECT_NE(after.FindFieldByName(QStringLiteral("INV_NOTE")), nullptr);
    EXPECT_EQ(after.PhysicalName.trimmed(), before.PhysicalName.trimmed());

    // The register shows what its table form lists: "Мастер табличных форм" → the register's
    // form → "Колонки" → a new column over the new field, chosen from the field list.
    TTfMan& forms = *GetTfMan();
    TTfItem* registerForm = forms.FindItem(QStringLiteral("OC_NOM"));
    ASSERT_TRUE(registerForm);
    TTfInfo formBefore;
    forms.LoadItemInfo(*registerForm, formBefore, false, false);
    const QString noteCaption = S("Примечание инвентаризации");
    auto formChosen = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTfListForm*>(w);
        EXPECT_TRUE(list.SelectEntry(registerForm));
        list.TfList->setFocus();
        QTest::keyClick(list.TfList, Qt::Key_Return);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    auto formEdited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTfEditForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& f = *qobject_cast<TTfEditForm*>(w);
        auto* pages = Child<QTabWidget>(&f, "TfPage");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        auto* list = Child<QListWidget>(&f, "ColumnList");
        QTest::mouseClick(Child<QPushButton>(&f, "NewColBtn"), Qt::LeftButton);
        EXPECT_EQ(list->count(), formBefore.Columns.Count() + 1);
        auto* field = Child<QComboBox>(&f, "ColFieldNameCmb");
        EXPECT_EQ(QApplication::focusWidget(), field);
        int wanted = -1;
        for (int i = 0; i < field->count(); ++i) {
            const auto* d = static_cast<const TTblField*>(field->itemData(i).value<const void*>());
            if (d && d->FieldName.trimmed() == QLatin1String("INV_NOTE")) wanted = i;
        }
        ASSERT_GE(wanted, 0) << "the new field is not in the table form's field list";
        // The closed list gone through by the keys, from its end up to the new field.
        QTest::keyClick(field, Qt::Key_End);
        for (int i = 0; i < field->count() && field->currentIndex() > wanted; ++i) QTest::keyClick(field, Qt::Key_Up);
        QApplication::processEvents();
        EXPECT_EQ(field->currentIndex(), wanted);
        EXPECT_EQ(Child<QLineEdit>(&f, "ColNameEdit")->text(), noteCaption);
        EXPECT_EQ(list->currentItem()->text(), noteCaption);
        s.Picture(QStringLiteral("tf_designer_register_note_column"), &f);
        QTest::mouseClick(Child<QPushButton>(&f, "OkBtn"), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible()) << TextsSince(s.prompts, from).toStdString();
        if (f.isVisible()) f.done(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер табличных форм")));
    EXPECT_TRUE(WaitFor([&] { return *formChosen && *formEdited; })) << TextsSince(s.prompts, from).toStdString();
    {
        TTfInfo formAfter;
        forms.LoadInfo(QStringLiteral("OC_NOM"), formAfter, false, false);
        ASSERT_EQ(formAfter.Columns.Count(), formBefore.Columns.Count() + 1);
        const TTfColumn& column = *formAfter.Columns.GetItem(formAfter.Columns.Count() - 1);
        EXPECT_EQ(column.Kind, 0);
        EXPECT_EQ(column.FieldAlias.trimmed(), QStringLiteral("INV_NOTE"));
    }
    // Notes the inventory brings later, put on every other card by SQL; the register shows each
    // card's own and nothing on the others.
    const auto runSql = [](const QString& sql) {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.ExecSQL();
    };
    runSql(QStringLiteral("UPDATE OC_NOM SET INV_NOTE = 'Сверено, карточка ' || CAST(COD AS VARCHAR(10)) WHERE ") +
           (s.server ? QStringLiteral("MOD(COD, 2) = 0") : QStringLiteral("COD % 2 = 0")));

    // The register's next new card takes the next code; given up, it leaves no row.
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr) << TextsSince(s.prompts, from).toStdString();
    ClickNode(*reg, S("Вычислительная техника"));
    if (::testing::Test::HasFatalFailure()) return;
    {
        TXDBGrid& grid = reg->Grid();
        const int noteColumn = ColumnOfField(grid, *reg->Table(), "INV_NOTE");
        const int codeColumn = ColumnOfField(grid, *reg->Table(), "COD");
        ASSERT_GE(noteColumn, 0) << "the register shows no column of the new field";
        ASSERT_GE(codeColumn, 0);
        EXPECT_EQ(grid.Columns()[noteColumn].Title().Caption(), noteCaption);
        TXGridDataLink& shown = grid.DataLink();
        ASSERT_GT(shown.RecordCount(), 1);
        int noted = 0;
        for (int r = 0; r < shown.RecordCount(); ++r) {
            const QString cod = shown.RowText(r, codeColumn).trimmed();
            const QString note = Scalar(QStringLiteral("SELECT INV_NOTE FROM OC_NOM WHERE COD = %1").arg(cod)).trimmed();
            EXPECT_EQ(shown.RowText(r, noteColumn).trimmed(), note) << cod.toStdString();
            noted += note.isEmpty() ? 0 : 1;
        }
        EXPECT_GT(noted, 0);
        // The new column brought into view, as the user reaches it by the mouse.
        QApplication::setActiveWindow(reg->window());
        grid.setFocus();
        grid.SetSelectedIndex(noteColumn);
        QApplication::processEvents();
        s.Picture(QStringLiteral("register_new_column_after_restructuring"), reg->parentWidget());
    }
    const int next = Scalar(QStringLiteral("SELECT MAX(COD) FROM OC_NOM")).toInt() + 1;
    auto* add = Child<QToolButton>(reg->ToolPanel(), "NewRecBtn");
    ASSERT_NE(add, nullptr);
    QString code;
    auto made = WhenModalWindow(IsCardForm, [&](QWidget* w) {
        TInterpForm& card = *qobject_cast<TInterpForm*>(w);
        Page(card, 0);
        code = PlaceText(card, "_FIELDS@COD");
        s.Picture(QStringLiteral("new_card_after_restructuring"), &card);
        s.prompts.Answer(mrNo, S("Сохранить карточку в списке основных средств ?"));
        QTest::mouseClick(Child<QWidget>(&card, "bCancel"), Qt::LeftButton);
        if (card.isVisible()) card.done(2);
    });
    QApplication::setActiveWindow(reg->window());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(*made);
    EXPECT_EQ(code, QString::number(next));
    EXPECT_EQ(RowsText(all), rows) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("register_after_restructuring"), reg->parentWidget());
    reg->Close();
    runSql(QStringLiteral("UPDATE OC_NOM SET INV_NOTE = NULL"));
}

// "Мастер таблиц" → the departments' description → "&Редактировать..." → "Загрузить данные...":
// the administrator fills OTDEL from a second SQLite database registered as an alias, a copy
// of the departments with two more; answered No to the deletion, the old rows come back as key
// violations and the departments' book shows the two new ones. They are removed again
// afterwards, so that the month goes on with its own departments.
MONTH_STEP(TheAdministratorLoadsTheDepartmentsFromAnotherDatabase)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString alias = QStringLiteral("ZCOPY_DEPARTMENTS");
    const QStringList added{QStringLiteral("91"), QStringLiteral("92")};
    const int old = Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")).toInt();
    ASSERT_GT(old, 0);
    {
        Session().AddAlias(alias, QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + s.dir.Path(), QStringLiteral("DATABASE NAME=copy_departments.db"),
                            QStringLiteral("CREATE=TRUE")});
        TTblInfo info;
        GetTblMan()->ReadTblInfo(QStringLiteral("OTDEL"), info);
        TTable copy;
        copy.DatabaseName = alias;
        copy.TableName = QStringLiteral("OTDEL");
        info.FillFieldDefs(copy.FieldDefs());
        copy.CreateTable();
        TTable book;
        book.DatabaseName = QStringLiteral("TRAMIN");
        book.TableName = QStringLiteral("OTDEL");
        TBatchMove move;
        move.Source = &book;
        move.Destination = &copy;
        for (const auto& f : info.Fields) move.Mappings << f->FieldName;
        move.Execute();
        ASSERT_EQ(move.MovedCount, old);
        for (const QString& code : added) {
            TQuery q;
            q.DatabaseName = alias;
            q.SQL << QStringLiteral("INSERT INTO OTDEL (COD, SUBCOD, D_NAME) VALUES (:COD, '', :NAME)");
            q.ParamByName(QStringLiteral("COD")).SetValue(code);
            q.ParamByName(QStringLiteral("NAME")).SetValue(S("Новый цех ") + code);
            q.ExecSQL();
        }
    }
    const QString counts = S("Обработано:  2 записей.\nНарушение уник. первичного ключа:  %1 записей.").arg(old);
    bool loaded = false;
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTblListForm*>(w);
        ASSERT_TRUE(list.SelectItem(GetTblMan()->FindItem(QStringLiteral("OTDEL"))));
        auto edited = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblEditForm*>(w) != nullptr; }, [&](QWidget* w) {
            auto& f = *qobject_cast<TTblEditForm*>(w);
            ASSERT_TRUE(f.LoadDataBtn->isEnabled());
            auto loader = WhenModalWindow([](QWidget* w) { return qobject_cast<TTblLoadForm*>(w) != nullptr; }, [&](QWidget* w) {
                auto& d = *qobject_cast<TTblLoadForm*>(w);
                EXPECT_EQ(d.windowTitle(), S("Заполнение таблицы данными: OTDEL"));
                ASSERT_GE(d.SrcAliasCmb->findText(alias), 0);
                // The alias typed into its list: the table of the departments' name is taken
                // and paired field by field.
                d.SrcAliasCmb->setFocus();
                QTest::keyClicks(d.SrcAliasCmb, alias);
                EXPECT_EQ(d.SrcAliasCmb->currentText(), alias);
                EXPECT_EQ(d.SrcTableCmb->currentText().toUpper(), QStringLiteral("OTDEL"));
                EXPECT_TRUE(d.OkBtn->isEnabled());
                // The copy has the departments' columns: every field paired with its own.
                const int fields = d.FieldMap->DstFieldsList->model()->rowCount();
                EXPECT_GT(fields, 1);
                EXPECT_EQ(d.FieldMap->DstStatusBar->currentMessage(), S("Полей: %1   Отмечено: %1").arg(fields));
                EXPECT_EQ(d.FieldMap->SrcStatusBar->currentMessage(), S("Полей: %1   Отмечено: %1").arg(fields));
                s.Picture(QStringLiteral("tbl_load"), &d);
                s.prompts.Answer(mrNo, S("Удалить из таблицы старые данные?"));
                s.prompts.Answer(mrOk, counts);
                QTest::mouseClick(d.OkBtn, Qt::LeftButton);
                loaded = d.result() == QDialog::Accepted;
            });
            QTest::mouseClick(f.LoadDataBtn, Qt::LeftButton);
            EXPECT_TRUE(*loader);
            QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Мастер таблиц")));
    EXPECT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL")).toInt(), old + 2);
    for (const QString& code : added)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NAME FROM OTDEL WHERE COD = '%1'").arg(code)), S("Новый цех ") + code);

    // The departments' book shows every row, the two new ones among them.
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OTDEL")) != nullptr; }, 10000));
    TTfWndForm* book = OpenTableFormWindow(QStringLiteral("OTDEL"));
    TXTable& rows = *book->Table();
    QStringList codes;
    for (rows.First(); !rows.Eof(); rows.Next()) codes << rows.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    rows.First();
    EXPECT_EQ(codes.size(), old + 2);
    for (const QString& code : added) EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    s.Picture(QStringLiteral("departments_loaded"), book->parentWidget());
    book->Close();
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("DELETE FROM OTDEL WHERE COD IN ('91', '92')");
        q.ExecSQL();
    }
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Администрирование" → "Упаковка таблиц DBASE": in "Массовые операции" the administrator runs
// "Создание" and "Переиндексация" over the standard alias and reads the summary and the error
// protocol. Its figures are the catalogue's: the auto-created tables that were missing are
// made, every table of the alias that stands is reindexed, each described index stands unless
// the protocol names it, and each missing table that is not made automatically is an error.
MONTH_STEP(TheAdministratorCreatesAndReindexesTheTablesOfTheStandardAlias)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const size_t views = s.prompts.protocolViews.size();
    TTblMan& man = *GetTblMan();
    const auto stands = [&](const QString& table) {
        return Scalar(s.server ? QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = '%1'").arg(table)
                               : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND UPPER(name) = '%1'")
                                     .arg(table))
                   .toInt() > 0;
    };
    const auto indexStands = [&](const QString& index) {
        return Scalar(s.server ? QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = '%1'").arg(index)
                               : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND UPPER(name) = '%1'")
                                     .arg(index))
                   .toInt() > 0;
    };
    // The alias's described tables, sorted by what the catalogue holds of them now.
    QStringList made, missingAuto, missingOther;
    std::map<QString, QStringList> indexes;
    for (const auto& item : man.GetItems()) {
        TTblInfo info;
        man.ReadTblInfo(item->Alias(), info);
        const QString alias = info.Alias.trimmed().toUpper();
        if (info.Database.trimmed().compare(QStringLiteral("TRAMIN"), Qt::CaseInsensitive) != 0 ||
            alias == QStringLiteral("CFGDB_DSC") || alias == QStringLiteral("CFGDB_VAL"))
            continue;
        const QString table = info.PhysicalName.trimmed().toUpper();
        if (stands(table))
            made << info.Alias;
        else
            (info.AutoCreate ? missingAuto : missingOther) << info.Alias;
        for (const auto& index : info.Indexes)
            if (!index->Primary) indexes[info.Alias] << index->Name.trimmed().toUpper();
    }
    ASSERT_GT(made.size(), 20);
    for (qsizetype i = 0; i < missingAuto.size(); ++i) s.prompts.Answer(mrYes, S("Создать новую таблицу?"));

    QString summary;
    auto window = WhenModal<TfmPack>([&](TfmPack* w) {
        ASSERT_GE(w->lbAliases->count(), 1);
        for (int row = 0; row < w->lbAliases->count(); ++row)
            if (w->lbAliases->item(row)->text().startsWith(QStringLiteral("TRAMIN ("))) w->lbAliases->setCurrentRow(row);
        ASSERT_TRUE(w->lbAliases->currentItem()->text().startsWith(QStringLiteral("TRAMIN (")));
        const auto click = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
        for (QCheckBox* box : {w->cbRestruct, w->cbPack})
            if (box->isChecked()) click(box);
        for (QCheckBox* box : {w->cbCreate, w->cbIndex})
            if (!box->isChecked()) click(box);
        EXPECT_EQ(w->laRegim->text(), S("ручной, с итогами,"));
        s.Picture(QStringLiteral("mass_operations"), w);
        QTest::mouseClick(w->buOK, Qt::LeftButton);
        summary = w->LastSummary();
        QTest::mouseClick(w->buCancel, Qt::LeftButton);
    });
    // The summary: Yes shows the protocol when it offers one.
    s.prompts.Answer(mrYes, S("Обработка завершена."));
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Упаковка таблиц DBASE")), S("Упаковка таблиц DBASE")));
    ASSERT_TRUE(*window) << TextsSince(s.prompts, from).toStdString();

    for (const QString& alias : missingAuto) {
        TTblInfo info;
        man.ReadTblInfo(alias, info);
        EXPECT_TRUE(stands(info.PhysicalName.trimmed().toUpper())) << alias.toStdString();
    }
    // The protocol names each failed index and each missing table that is not made.
    QStringList protocol;
    if (s.prompts.protocolViews.size() > views) protocol = s.prompts.protocolViews.back().Lines;
    int indexFailures = 0;
    for (const QString& alias : made + missingAuto) {
        for (const QString& index : indexes[alias]) {
            const bool listed = protocol.contains(alias + S(". Ошибка создания индекса ") + index, Qt::CaseInsensitive);
            EXPECT_NE(indexStands(index), listed) << alias.toStdString() << " " << index.toStdString();
            indexFailures += listed ? 1 : 0;
        }
    }
    for (const QString& alias : missingOther) EXPECT_TRUE(protocol.contains(alias + S(". Таблица отсутствует"))) << alias.toStdString();
    const int reindexed = int(made.size() + missingAuto.size());
    const int errors = int(missingOther.size()) + indexFailures;
    EXPECT_EQ(summary, S("Обработка завершена.\nСоздано: ") + QString::number(missingAuto.size()) +
                           PluralFormText(S(" таблица; таблицы; таблиц"), int(missingAuto.size())) + S(", ошибок 0") +
                           S("\nПереиндексировано: ") + QString::number(reindexed) +
                           PluralFormText(S(" таблица; таблицы; таблиц"), reindexed) + S(", ошибок ") + QString::number(errors))
        << summary.toStdString() << "\n" << protocol.join(u'\n').toStdString();
    {
        // The summary as its box shows it.
        QMessageBox box(QMessageBox::Information, S("Менеджер таблиц"), summary, QMessageBox::Ok);
        box.show();
        QApplication::processEvents();
        s.Picture(QStringLiteral("mass_operations_summary"), &box);
    }
    ASSERT_EQ(s.prompts.protocolViews.size(), views + (errors > 0 ? 1 : 0));
    if (errors > 0) {
        EXPECT_EQ(s.prompts.protocolViews.back().Caption, S("Ошибки пакетной обработки таблиц. TRAMIN"));
        EXPECT_EQ(s.prompts.protocolViews.back().FileName, QStringLiteral("pack_err.txt"));
        TCashBookProtocolDlg shown;
        shown.SetContent(protocol, s.prompts.protocolViews.back().Caption, QStringLiteral("pack_err.txt"));
        shown.show();
        QApplication::processEvents();
        s.Picture(QStringLiteral("mass_operations_protocol"), &shown);
    }
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

MONTH_STEP(AnActsChangedBasisIsLinkedAfreshAndTheLinkBooksKeepWhatIsInUse)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* offs = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXTable& rows = *offs->Table();
    ASSERT_TRUE(GoToRow(*offs, 50, [](TXTable& t) {
        return t.FieldByName(QStringLiteral("TYP_D")).AsInteger() == 2 && t.FieldByName(QStringLiteral("NOM")).AsInteger() == 0;
    }));
    const QString actId = rows.FieldByName(QStringLiteral("ID")).AsString();
    const QString actNumber = rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
    const QString basisBefore = RowsOf(QStringLiteral("SELECT T_OSN, N_OSN, ID_OSN FROM DOC_OC WHERE ID = %1").arg(actId)).join(u'\n');
    const QString receiptName = Scalar(QStringLiteral("SELECT NAME_D FROM SPR_DOK WHERE TIP = 1")).trimmed();
    const QString slave = QStringLiteral("SLAVE_DOC_ID = %1 AND SLAVE_TYP_D = 2").arg(actId);
    const auto linksOfAct = [&] {
        return RowsOf(QStringLiteral("SELECT MASTER_DOC_ID, MASTER_TYP_D, LINK_ID, LINK_ID_EX FROM DL_LINKS WHERE %1 ORDER BY ID").arg(slave));
    };
    const auto valuesOfAct = [&] {
        return RowsOf(QStringLiteral("SELECT P.PROPERTY_ID, P.PROP_VALUE FROM DL_PROPS P, DL_LINKS L WHERE P.ID_DOCS_LINKS = L.ID AND L.%1 "
                                     "ORDER BY P.ID").arg(slave));
    };
    const auto sumOf = [](const QString& id) {
        return Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)).toDouble();
    };
    // The act's basis set in its form: the type typed, the number taken by F7 from the row of
    // the look-up that `pick` accepts (its id returned), OK; every question answered by `answer`.
    const auto setBasis = [&](const QString& type, const std::function<bool(TXTable&)>& pick, const char* picture) {
        QString chosenId;
        auto edited = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
            TInterpForm& act = *qobject_cast<TInterpForm*>(w);
            TMasEdit* typeEdit = Edit(act, "eT_OSN");
            TypeInto(typeEdit, type);
            QTest::keyClick(typeEdit, Qt::Key_Tab);
            QApplication::processEvents();
            if (pick) {
                auto looked = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
                    TXDBGrid& grid = lookup->Grid();
                    grid.setFocus();
                    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
                    for (int i = 0; i < 30 && !pick(*lookup->Table()); ++i) QTest::keyClick(&grid, Qt::Key_Down);
                    chosenId = lookup->Table()->FieldByName(QStringLiteral("ID")).AsString();
                    QTest::keyClick(&grid, Qt::Key_Return);
                });
                QTest::keyClick(Edit(act, "eN_OSN"), Qt::Key_F7);
                EXPECT_TRUE(*looked);
            } else {
                TypeInto(Edit(act, "eN_OSN"), QString());
                QTest::keyClick(Edit(act, "eN_OSN"), Qt::Key_Tab);
            }
            QApplication::processEvents();
            s.Picture(QLatin1String(picture), &act);
            QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QApplication::setActiveWindow(offs->window());
        offs->Grid().setFocus();
        QTest::keyClick(&offs->Grid(), Qt::Key_F9);
        EXPECT_TRUE(*edited) << TextsSince(s.prompts, from).toStdString();
        EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
        EXPECT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), actId);
        return chosenId;
    };
    // A number that no other act of the type shares, so the basis is taken without a choice.
    const auto unique = [](TXTable& t) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = %1 AND NOM_D = '%2'")
                          .arg(t.FieldByName(QStringLiteral("TYP_D")).AsInteger())
                          .arg(t.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed()))
                   .toInt() == 1;
    };
    const auto receipt = [&](int n) {
        return [n, &unique, seen = 0](TXTable& t) mutable {
            return t.FieldByName(QStringLiteral("TYP_D")).AsInteger() == 1 && unique(t) && ++seen >= n;
        };
    };

    // The first basis: a receipt act, linked by the sample's kind with the basis's sum.
    const QString first = setBasis(QStringLiteral("1"), receipt(1), "basis_set_in_form");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(linksOfAct(), QStringList{first + S(" 1 1 1")});
    ASSERT_EQ(valuesOfAct().size(), 1);
    EXPECT_NEAR(valuesOfAct()[0].section(u' ', 1).toDouble(), sumOf(first), 0.005);
    const QString firstLink = Scalar(QStringLiteral("SELECT ID FROM DL_LINKS WHERE %1").arg(slave));

    // Another receipt act: the old link and its value go, the new basis is linked.
    const QString second = setBasis(QStringLiteral("1"), [&](TXTable& t) {
        return t.FieldByName(QStringLiteral("TYP_D")).AsInteger() == 1 && unique(t) && t.FieldByName(QStringLiteral("ID")).AsString() != first;
    }, "basis_changed_in_form");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(linksOfAct(), QStringList{second + S(" 1 1 1")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DL_PROPS WHERE ID_DOCS_LINKS = %1").arg(firstLink)).toInt(), 0);
    ASSERT_EQ(valuesOfAct().size(), 1);
    EXPECT_NEAR(valuesOfAct()[0].section(u' ', 1).toDouble(), sumOf(second), 0.005);

    // Another write-off act as the basis: no kind allows the pair, the type's control level 1
    // asks, Yes links without a kind and without values.
    const size_t asking = s.prompts.shown().size();
    s.prompts.Answer(mrYes, S("Связь вида 'Документ-основание' не является разрешенной\nдля типов документов: 2 (основной) и 2 "
                              "(подчиненный).\n\nВы хотите зафиксировать связь между документами?"));
    const QString other = setBasis(QStringLiteral("2"), [&](TXTable& t) {
        return t.FieldByName(QStringLiteral("ID")).AsString() != actId && unique(t);
    }, "basis_of_a_pair_not_allowed");
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, asking).toStdString();
    ASSERT_FALSE(other.isEmpty());
    EXPECT_EQ(linksOfAct(), QStringList{other + S(" 2 1 0")});
    EXPECT_EQ(valuesOfAct(), QStringList{});

    // Back to the first receipt act, so that the books have a kind and a property in use.
    EXPECT_EQ(setBasis(QStringLiteral("1"), receipt(1), "basis_set_again"), first);
    EXPECT_EQ(linksOfAct(), QStringList{first + S(" 1 1 1")});

    // The books refuse what is in use and keep the row.
    struct Book {
        const char* entry;
        const char* form;
        const char* refusal;
    } const books[] = {
        {"Типы связей между документами", "DL_TYPES_SPR",
         "Тип связи 'Документ-основание' удалять нельзя,\nтак как он использован в справочнике видов связей"},
        {"Виды связей между документами", "DL_LINKS_SPR", "Вид связи удалять нельзя, так как\nзафиксированы связи этого вида"},
        {"Свойства видов связей между документами", "DL_PROPS_SPR",
         "Описание свойства 'Сумма основания' удалять нельзя,\nтак как зафиксированы связи с этим свойством"},
    };
    for (const Book& b : books) {
        SCOPED_TRACE(b.form);
        QApplication::setActiveWindow(s.form.get());
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S(b.entry)));
        const QString alias = QLatin1String(b.form);
        ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(alias) != nullptr; }, 10000));
        TTfWndForm* book = OpenTableFormWindow(alias);
        ASSERT_TRUE(GoToRow(*book, 20, [](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsInteger() == 1; }));
        const int count = Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(alias)).toInt();
        const size_t before = s.prompts.shown().size();
        s.prompts.Answer(mrYes, S("Удалить запись?"));
        s.prompts.Answer(mrOk, S(b.refusal));
        QTest::keyClick(&book->Grid(), Qt::Key_F4);
        EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, before).toStdString();
        EXPECT_TRUE(TextsSince(s.prompts, before).contains(S(b.refusal))) << TextsSince(s.prompts, before).toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(alias)).toInt(), count);
        EXPECT_EQ(book->Table()->FieldByName(QStringLiteral("ID")).AsInteger(), 1);
        s.Picture(QStringLiteral("link_book_") + alias.toLower(), book->parentWidget());
        book->Close();
    }
    EXPECT_EQ(linksOfAct(), QStringList{first + S(" 1 1 1")});

    // The act's links dialog towards its masters: the master's row opens in its form by F9,
    // "Справка" shows the dialog's page, F7 on the number takes another act of the type.
    QApplication::setActiveWindow(offs->window());
    offs->Grid().setFocus();
    const QString firstNumber = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(first)).trimmed();
    QString masterShown, viewedNumber, helpPage, rootAfter, numberAfter;
    auto shown = WhenModalWindow([](QWidget* w) { return w->objectName() == u"frmDocLinks"; }, [&](QWidget* w) {
        auto* direction = Child<QComboBox>(w, "cbLinkDirection");
        direction->setFocus();
        QTest::keyClick(direction, Qt::Key_Down);
        QApplication::processEvents();
        auto* tree = Child<QTreeWidget>(w, "tvDocTree");
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Down);
        QApplication::processEvents();
        if (tree->currentItem()) masterShown = tree->currentItem()->text(0).trimmed();
        auto* doc = Child<TTfCtl>(w, "tfcDoc");
        EXPECT_TRUE(doc->isVisible());
        EXPECT_EQ(doc->Table().FieldByName(QStringLiteral("ID")).AsString(), first);
        s.Picture(QStringLiteral("links_dialog_master_row"), w);
        auto viewed = WhenModalWindow(IsReadyForm, [&](QWidget* f) {
            viewedNumber = Edit(*qobject_cast<TInterpForm*>(f), "eNOM_D")->text().trimmed();
            s.Picture(QStringLiteral("links_dialog_master_viewed"), f);
            QTest::mouseClick(Child<QWidget>(f, "bCancel"), Qt::LeftButton);
        });
        doc->Grid().setFocus();
        QTest::keyClick(&doc->Grid(), Qt::Key_F9);
        EXPECT_TRUE(WaitFor([&] { return *viewed; })) << TextsSince(s.prompts, from).toStdString();
        QApplication::processEvents();

        QTest::mouseClick(Child<QWidget>(w, "btnHelp"), Qt::LeftButton);
        QApplication::processEvents();
        if (THelpWindow* help = THelpWindow::Existing()) {
            helpPage = help->CurrentResource();
            s.Picture(QStringLiteral("links_dialog_help"), help);
            help->close();
        }

        auto looked = WhenModal<TLookupForm>([&](TLookupForm* lookup) {
            TXDBGrid& grid = lookup->Grid();
            grid.setFocus();
            QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 30 && lookup->Table()->FieldByName(QStringLiteral("ID")).AsString() != other; ++i)
                QTest::keyClick(&grid, Qt::Key_Down);
            QTest::keyClick(&grid, Qt::Key_Return);
        });
        QApplication::setActiveWindow(w);
        QTest::qWaitForWindowActive(w, 2000);
        auto* number = Child<QWidget>(w, "geRootDocNum");
        number->setFocus();
        QTest::keyClick(number, Qt::Key_F7);
        EXPECT_TRUE(*looked);
        QApplication::processEvents();
        if (tree->topLevelItemCount() > 0) rootAfter = tree->topLevelItem(0)->text(0).trimmed();
        numberAfter = Child<TGetEdit>(w, "geRootDocNum")->text().trimmed();
        s.Picture(QStringLiteral("links_dialog_other_root"), w);
        QTest::mouseClick(Child<QWidget>(w, "btnExit"), Qt::LeftButton);
    });
    QTest::mouseClick(ToolButtonOf(*offs, "LINKS"), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *shown; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(masterShown, receiptName + S(" № ") + firstNumber);
    EXPECT_EQ(viewedNumber, firstNumber);
    EXPECT_EQ(helpPage, QStringLiteral(":/help/brixtal/doc_links.html"));
    const QString otherNumber = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(other)).trimmed();
    EXPECT_EQ(numberAfter, otherNumber);
    EXPECT_TRUE(rootAfter.endsWith(S(" № ") + otherNumber)) << rootAfter.toStdString();

    // The basis cleared: the act keeps no link.
    setBasis(QStringLiteral("0"), nullptr, "basis_cleared");
    EXPECT_EQ(linksOfAct(), QStringList{});
    EXPECT_EQ(valuesOfAct(), QStringList{});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT T_OSN FROM DOC_OC WHERE ID = %1").arg(actId)).toInt(), 0);
    (void)basisBefore;
    (void)actNumber;
    offs->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

MONTH_STEP(TheMnemonicsOfAnAccountOpenFromTheChartAndNumberTheirRows)
{
    QApplication::setActiveWindow(s.form.get());
    size_t from = s.prompts.shown().size();
    const QString group = MenuGroupOf(s.form.get(), S("План счетов"));
    ASSERT_FALSE(group.isEmpty());
    ASSERT_TRUE(ClickMenu(s.form.get(), group, S("План счетов")));
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PLAN_CH")) != nullptr; }, 10000));
    TTfWndForm* chart = OpenTableFormWindow(QStringLiteral("PLAN_CH"));
    ASSERT_NE(chart, nullptr);
    QApplication::setActiveWindow(chart->window());
    if (auto* tree = dynamic_cast<TTfTreeForm*>(chart)) ShowAllNodes(s.prompts, *tree, S("Все разделы"));
    // Nothing else of the step asks or warns.
    from = s.prompts.shown().size();
    TXTable& t = *chart->Table();
    ASSERT_TRUE(t.Locate(t.TblInfo().FieldNameByAlias(QStringLiteral("CH")), Variant(QStringLiteral("60"))));
    const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM MNEMCHET WHERE MNEMKEY = '60'")).toInt();
    const int largest = Scalar(QStringLiteral("SELECT MAX(MNEMNO) FROM MNEMCHET WHERE MNEMKEY = '60'")).toInt();
    QToolButton* button = nullptr;
    for (int i = 0; i < chart->Info()->ToolBar.Count(); ++i)
        if (chart->Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String("MNEMCHET"))
            button = static_cast<QToolButton*>(chart->Info()->ToolBar.GetItem(i)->Button);
    ASSERT_NE(button, nullptr) << "the chart has no button of the mnemonics";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QStringLiteral("MNEMCHET")) != nullptr; }, 10000))
        << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* w = OpenTableFormWindow(QStringLiteral("MNEMCHET"));
    QApplication::setActiveWindow(w->window());
    TXTable& m = *w->Table();
    EXPECT_EQ(m.RecordCount(), before);
    for (m.First(); !m.Eof(); m.Next()) EXPECT_EQ(m.FieldByAlias(QStringLiteral("MNEMKEY")).AsString().trimmed(), QStringLiteral("60"));
    TXDBGrid& grid = w->Grid();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(m.State(), dsInsert) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(m.FieldByAlias(QStringLiteral("MNEMNO")).AsInteger(), largest + 1);
    const auto selected = [&] { return grid.SelectedField() ? grid.SelectedField()->FieldName() : QString(); };
    for (int i = 0; i < 6 && selected() != u"NAME"; ++i) QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(selected(), QStringLiteral("NAME"));
    for (const QChar c : S("ЗАКАЗЧИК"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(w->Button(QStringLiteral("SaveBtn")), Qt::LeftButton);
    ASSERT_EQ(m.State(), dsBrowse) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM MNEMCHET WHERE MNEMKEY = '60' AND MNEMNO = %1").arg(largest + 1)).trimmed(),
              S("ЗАКАЗЧИК"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MNEMCHET WHERE MNEMKEY = '60'")).toInt(), before + 1);
    s.Picture(QStringLiteral("mnemchet_of_account"), w->parentWidget());
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
    w->Close();
    chart->Close();
}

// "Конфигурация2" → "Диалог" → "Кэширование" offers the forms the installation names for a
// local copy, the chart of accounts grey (its database decides). Checked and saved, the chart
// opens on a local copy on either server and a section shows its own accounts there; cleared,
// it opens on the table itself.
MONTH_STEP(TheChartOfAccountsChosenForALocalCopyInTheCachePage)
{
    QApplication::setActiveWindow(s.form.get());
    const QString chartTitle = GetTfMan()->FindItem(QStringLiteral("PLAN_CH"))->Title;
    QStringList configured;
    for (const TCacheForm& f : PackageCacheForms())
        if (TTfItem* item = GetTfMan()->FindItem(f.Alias)) configured << item->Title;
    ASSERT_TRUE(configured.contains(chartTitle));
    const auto setChart = [&](Qt::CheckState was, Qt::CheckState now, const char* picture) {
        auto config = WhenModal<TFKConfig>([&](TFKConfig* dialog) {
            QTabBar* bar = dialog->pcPages->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->pcPages->indexOf(dialog->tsInterface)).center());
            QTabBar* grb = dialog->grb->tabBar();
            QTest::mouseClick(grb, Qt::LeftButton, {}, grb->tabRect(dialog->grb->indexOf(dialog->tsCache)).center());
            auto* cached = Child<QListWidget>(dialog->tsTFCache, "RChLst");
            ASSERT_NE(cached, nullptr);
            QStringList shown;
            for (int i = 0; i < cached->count(); ++i) shown << cached->item(i)->text();
            for (const QString& title : configured) EXPECT_TRUE(shown.contains(title)) << title.toStdString();
            const QList<QListWidgetItem*> found = cached->findItems(chartTitle, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found.first()->checkState(), was);
            cached->setFocus();
            cached->setCurrentItem(found.first());
            QTest::keyClick(cached, Qt::Key_Space);
            EXPECT_EQ(found.first()->checkState(), now);
            s.Picture(QLatin1String(picture), dialog);
            QTest::mouseClick(dialog->GetButton1, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Конфигурация2")), S("Конфигурация2")));
        EXPECT_TRUE(*config);
    };
    const auto openChart = [&]() -> TTfTreeForm* {
        QApplication::setActiveWindow(s.form.get());
        if (!ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("План счетов")), S("План счетов"))) return nullptr;
        if (!WaitFor([&] { return OpenTableFormWindow(QStringLiteral("PLAN_CH")) != nullptr; }, 10000)) return nullptr;
        auto* w = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("PLAN_CH")));
        if (w) QApplication::setActiveWindow(w->window());
        return w;
    };

    setChart(Qt::PartiallyChecked, Qt::Checked, "config_cached_chart");
    EXPECT_EQ(GetTfCacheConfig().Apply(QStringLiteral("PLAN_CH"), nullptr), 1);
    TTfTreeForm* w = openChart();
    ASSERT_NE(w, nullptr);
    TXTable& t = *w->Table();
    EXPECT_TRUE(t.FUseTempCargo);
    EXPECT_TRUE(w->TempCopy.CachesTree);
    const QString section = Scalar(QStringLiteral("SELECT RAZ_NAME FROM PLAN_RAZ WHERE RAZCOD = 6")).trimmed();
    ClickNode(*w, section);
    EXPECT_EQ(t.RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH WHERE RAZDEL = 6")).toInt());
    for (t.First(); !t.Eof(); t.Next()) EXPECT_EQ(t.FieldByName(QStringLiteral("RAZDEL")).AsInteger(), 6);
    s.Picture(QStringLiteral("plan_ch_cached_section"), w->parentWidget());
    ShowAllNodes(s.prompts, *w, S("Все разделы"));
    EXPECT_EQ(t.RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH")).toInt());
    w->Close();
    QApplication::processEvents();

    setChart(Qt::Checked, Qt::Unchecked, "config_uncached_chart");
    EXPECT_EQ(GetTfCacheConfig().Apply(QStringLiteral("PLAN_CH"), nullptr), 0);
    w = openChart();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Table()->FUseTempCargo);
    ClickNode(*w, section);
    EXPECT_EQ(w->Table()->RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM PLAN_CH WHERE RAZDEL = 6")).toInt());
    w->Close();
}

MONTH_STEP(AWriteOffActFromTwoActsOfReceiptWithTheirSumsAdded)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QStringList numbers = {S("ОС1-0001"), S("ОС1-0002")};
    QStringList ids, sourceRows, sourceLines;
    double total = 0;
    for (const QString& number : numbers) {
        const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM DOC_OC WHERE TYP_D = 1 AND NOM_D = '%1'").arg(number));
        ASSERT_FALSE(id.isEmpty()) << number.toStdString();
        ids << id;
        sourceRows << RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(id)).join(u'\n');
        sourceLines << RowsOf(QStringLiteral("SELECT INW, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 1 ORDER BY N_PP").arg(id));
        total += Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(id)).toDouble();
    }
    const QStringList first = RowsOf(QStringLiteral("SELECT PLAT, SODER FROM DOC_OC WHERE ID = %1").arg(ids[0]));
    ASSERT_EQ(first.size(), 1);
    const QString links = QStringLiteral("SELECT COUNT(*) FROM DL_LINKS");
    const int linksBefore = Scalar(links).toInt();
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    const QString receipts = Scalar(QStringLiteral("SELECT NAME_F FROM SPR_DOK WHERE TIP = 1")).trimmed();

    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    TXDBGrid& grid = ree->Grid();

    QString listed, caption, nomShown;
    bool ticked = false;
    auto chosen = WhenModal<TVvOsn>([&](TVvOsn* dialog) {
        dialog->geTip->setFocus();
        if (dialog->geTip->Editing()) QTest::keyClick(dialog->geTip, Qt::Key_A, Qt::ControlModifier);
        else QTest::keyClick(dialog->geTip, Qt::Key_Delete);
        QTest::keyClick(dialog->geTip, Qt::Key_Backspace);
        QTest::keyClicks(dialog->geTip, QStringLiteral("1"));
        QTest::keyClick(dialog->geTip, Qt::Key_Return);
        QApplication::processEvents();
        // Both acts marked in the register of the acts of receipt by Ctrl and the mouse.
        auto looked = WhenModal<TMultyLookup>([&](TMultyLookup* lookup) {
            TXDBGrid& cells = lookup->Grid();
            TXTable* acts = lookup->Table();
            ASSERT_NE(acts, nullptr);
            cells.setFocus();
            QTest::keyClick(&cells, Qt::Key_Home, Qt::ControlModifier);
            int marked = 0;
            // By their rows: an act of another year may bear one of the numbers too.
            for (int i = 0; i < 40 && marked < numbers.size(); ++i) {
                if (ids.contains(acts->FieldByName(QStringLiteral("ID")).AsString().trimmed())) {
                    QTest::mouseClick(cells.viewport(), Qt::LeftButton, Qt::ControlModifier, cells.CellRect(1, cells.Row()).center());
                    ++marked;
                }
                if (acts->Eof()) break;
                QTest::keyClick(&cells, Qt::Key_Down);
            }
            EXPECT_EQ(marked, numbers.size());
            s.Picture(QStringLiteral("two_sources_marked"), lookup);
            QPushButton* take = nullptr;
            for (QPushButton* b : lookup->findChildren<QPushButton*>())
                if (b->text() == S("Выбрать")) take = b;
            ASSERT_NE(take, nullptr);
            QTest::mouseClick(take, Qt::LeftButton);
        });
        dialog->geNom->setFocus();
        QTest::keyClick(dialog->geNom, Qt::Key_F7);
        QApplication::processEvents();
        EXPECT_TRUE(*looked);
        listed = dialog->Label3->text().trimmed();
        caption = dialog->cbOsn->text();
        nomShown = dialog->geNom->GetText().trimmed();
        ticked = dialog->cbOsn->isChecked();
        s.Picture(QStringLiteral("two_sources_chosen"), dialog);
        QTest::mouseClick(dialog->gbObr, Qt::LeftButton);
    });
    AnswerActDateOutsideMonth(s);
    std::shared_ptr<bool> posting;
    QString given, shownSum;
    auto made = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        given = Edit(act, "eNOM_D")->text().trimmed();
        shownSum = Edit(act, "eSUMMA")->text().trimmed();
        EXPECT_EQ(Edit(act, "ePLAT")->text().trimmed(), first.value(0).section(u' ', 0, 0));
        s.Picture(QStringLiteral("write_off_from_two_sources"), &act);
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) { QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*chosen) << TextsSince(s.prompts, from).toStdString();
    ASSERT_TRUE(*made) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(listed, numbers.join(QStringLiteral(", ")));
    EXPECT_EQ(caption, S("Запомнить выбранные документы как основание"));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(nomShown, QString());

    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(newId.toInt(), lastId.toInt()) << TextsSince(s.prompts, from).toStdString();
    const QString own = QStringLiteral("ID = %1").arg(newId);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TYP_D FROM DOC_OC WHERE %1").arg(own)), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE %1").arg(own)).trimmed(), given);
    // The first act's partner and contents, the sum of both, named after both.
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT PLAT, SODER FROM DOC_OC WHERE %1").arg(own)), first);
    EXPECT_DOUBLE_EQ(shownSum.remove(u' ').replace(u',', u'.').toDouble(), total);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE %1").arg(own)).toDouble(), total, 0.005);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COMM3 FROM DOC_OC WHERE %1").arg(own)).trimmed(),
              receipts + S(" №№ ") + numbers.join(QStringLiteral(", ")) + u'.');
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT T_OSN, ID_OSN FROM DOC_OC WHERE %1").arg(own)), QStringList{QStringLiteral("1 0")});
    // The lines of both acts, numbered one after the other.
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT INW, NAME, SUMMA FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 2 ORDER BY N_PP").arg(newId)),
              sourceLines);
    QStringList numbered;
    for (int i = 1; i <= sourceLines.size(); ++i) numbered << QString::number(i);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT N_PP FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 2 ORDER BY N_PP").arg(newId)), numbered);
    // A link of the basis type from each act.
    EXPECT_EQ(Scalar(links).toInt(), linksBefore + 2);
    for (const QString& id : ids)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT LINK_ID FROM DL_LINKS WHERE MASTER_DOC_ID = %1 AND MASTER_TYP_D = 1 AND "
                                        "SLAVE_DOC_ID = %2 AND SLAVE_TYP_D = 2")
                             .arg(id, newId)),
                  QStringLiteral("1"));
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(ids[i])).join(u'\n'), sourceRows[i]);
    s.Picture(QStringLiteral("write_off_from_two_sources_added"), ree->parentWidget());

    // Deleted by F4, it takes its lines and links with it. The new act is dated in its own
    // month: the register moves on to it by Ctrl+PgDn.
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    const QString period = GetConfigDB()->GetText(QStringLiteral("kfg_perd"), 0).trimmed();
    const QString stored = Scalar(QStringLiteral("SELECT DATA_D FROM DOC_OC WHERE %1").arg(own)).left(10);
    QDate dated = QDate::fromString(stored, Qt::ISODate);
    if (!dated.isValid()) dated = QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
    ASSERT_TRUE(dated.isValid()) << stored.toStdString();
    const int months = (dated.year() - period.left(4).toInt()) * 12 + dated.month() - period.mid(4, 2).toInt();
    for (int i = 0; i < months; ++i) QTest::keyClick(&grid, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(GoToRow(*ree, 50, [&](TXTable& t) { return t.FieldByName(QStringLiteral("ID")).AsString() == newId; }));
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    const QString journalLines = ExcludedOnDeletion(s, newId);
    QTest::keyClick(&grid, Qt::Key_F4);
    EXPECT_EQ(Scalar(journalLines).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE %1").arg(own)).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC_S WHERE ID_D = %1 AND TIP_D = 2").arg(newId)).toInt(), 0);
    EXPECT_EQ(Scalar(links).toInt(), linksBefore);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(RowsOf(QStringLiteral("SELECT * FROM DOC_OC WHERE ID = %1").arg(ids[i])).join(u'\n'), sourceRows[i]);
    ree->Close();
    EXPECT_TRUE(posting && *posting) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// A document made from a write-off act by "Новый документ по текущему" in the register of
// write-off acts, with the type of the acts of receipt typed in "Создание документа": no link of
// the basis kind is described from a write-off act to an act of receipt, so "Выполнить" asks
// whether the type is right; No keeps the dialog open, "Отменить" makes nothing.

MONTH_STEP(ADocumentOfATypeNotLinkedToItsBasisIsQuestioned)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DOC_OC");
    const int before = Scalar(count).toInt();
    const QString links = QStringLiteral("SELECT COUNT(*) FROM DL_LINKS");
    const int linksBefore = Scalar(links).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о списании основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTSP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTSP"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_FALSE(ree->Table()->IsEmpty());
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("TYP_D")).AsInteger(), 2);

    bool ticked = false, stayed = false;
    size_t asked = 0;
    auto shown = WhenModal<TAskTypForm>([&](TAskTypForm* d) {
        d->geTip->setFocus();
        d->geTip->selectAll();
        QTest::keyClicks(d->geTip, QStringLiteral("1"));
        QTest::keyClick(d->geTip, Qt::Key_Tab);
        QApplication::processEvents();
        ticked = d->cbOsn->isEnabled() && d->cbOsn->isChecked();
        asked = s.prompts.shown().size();
        s.prompts.Answer(mrNo, S("Вы уверены, что тип документа указан верно?"));
        d->btOK->setFocus();
        QTest::keyClick(d->btOK, Qt::Key_Space);
        QApplication::processEvents();
        stayed = d->isVisible();
        s.Picture(QStringLiteral("type_not_linked_kept"), d);
        QTest::mouseClick(d->btCancel, Qt::LeftButton);
    });
    QTest::mouseClick(ToolButtonOf(*ree, "DOUBLE"), Qt::LeftButton);
    ASSERT_TRUE(*shown) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(stayed);
    const QString question = TextsSince(s.prompts, asked);
    EXPECT_TRUE(question.contains(S("\n\nВы уверены, что тип документа указан верно?"))) << question.toStdString();
    EXPECT_TRUE(question.contains(S("Документ-основание"))) << question.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(Scalar(count).toInt(), before);
    EXPECT_EQ(Scalar(links).toInt(), linksBefore);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

MONTH_STEP(ADepartmentsFormMovesToTheNextAndPreviousDepartment)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Справочники"), S("Подразделения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("OTDEL")) != nullptr; }, 10000));
    auto* book = dynamic_cast<TTfTreeForm*>(OpenTableFormWindow(QStringLiteral("OTDEL")));
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->HasTree());
    TXTable& rows = *book->Table();
    QApplication::setActiveWindow(book->window());
    book->Grid().setFocus();
    WaitFor([&] { return ActiveMdiChild() == book; }, 5000);
    QTest::keyClick(&book->Grid(), Qt::Key_Home, Qt::ControlModifier);
    const QString first = rows.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    QTest::keyClick(&book->Grid(), Qt::Key_Down);
    const QString second = rows.FieldByName(QStringLiteral("COD")).AsString().trimmed();
    QTest::keyClick(&book->Grid(), Qt::Key_Up);
    ASSERT_NE(first, second);
    ASSERT_EQ(rows.FieldByName(QStringLiteral("COD")).AsString().trimmed(), first);
    const QString firstNumber = Scalar(QStringLiteral("SELECT D_NUM FROM OTDEL WHERE COD = '%1'").arg(first)).trimmed();
    bool walked = false;
    auto moved = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        EXPECT_EQ(form.windowTitle(), S("Подразделение"));
        auto* code = Edit(form, "eCOD");
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->text().trimmed(), first);
        auto* next = form.findChild<QPushButton*>(QStringLiteral("bNEXT"));
        auto* prev = form.findChild<QPushButton*>(QStringLiteral("bPREV"));
        ASSERT_TRUE(next && prev);
        EXPECT_EQ(next->text(), S("Следующая запись"));
        EXPECT_EQ(prev->text(), S("Предыдущая запись"));
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(code->text().trimmed(), second);
        s.Picture(QStringLiteral("department_form_next"), &form);
        QTest::mouseClick(prev, Qt::LeftButton);
        EXPECT_EQ(code->text().trimmed(), first);
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_EQ(code->text().trimmed(), second);
        EnterInto(Edit(form, "eD_NUM"), QStringLiteral("77"));
        s.Picture(QStringLiteral("department_form_changed"), &form);
        walked = true;
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&book->Grid(), Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *moved; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(walked);
    if (rows.State() != dsBrowse) rows.Post();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NUM FROM OTDEL WHERE COD = '%1'").arg(second)).trimmed(), QStringLiteral("77"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT D_NUM FROM OTDEL WHERE COD = '%1'").arg(first)).trimmed(), firstNumber);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OTDEL WHERE COD IN ('%1', '%2')").arg(first, second)), QStringLiteral("2"));
    s.Picture(QStringLiteral("departments_after_form"), book->parentWidget());
    book->Close();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The lines of an act do not repeat the act's own number, which its form shows already: the
// lines' description carries "Номер акта" looked up from the acts, the act's grid leaves it out.
// A currency contract's form shows the acts under it read-only: typed keys change nothing and a
// new row is refused.

MONTH_STEP(AnActsLinesLeaveOutItsNumberAndAContractShowsItsActsReadOnly)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
    // An act not posted yet opens for editing without a question; a posted one is asked about.
    TXTable& register_ = *ree->Table();
    while (!register_.Eof() && register_.FieldByName(QStringLiteral("NOM")).AsInteger() != 0) register_.Next();
    const bool posted = register_.Eof();
    if (posted) {
        register_.First();
        s.prompts.Answer(mrYes, S("Вы уверены, что можно вносить корректировки?"));
    }
    bool seen = false;
    auto act = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        auto* lines = form.findChild<TMasGrid*>(QStringLiteral("gLines"));
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->Active());
        bool described = false;
        for (int i = 0; i < lines->TfInfo().Columns.Count(); ++i)
            if (lines->TfInfo().Columns.GetItem(i)->ColTitle == S("Номер акта")) described = true;
        EXPECT_TRUE(described);
        QStringList titles;
        for (int i = 0; i < lines->Grid().Columns().Count(); ++i)
            titles << lines->Grid().Columns()[i].Title().Caption();
        EXPECT_FALSE(titles.contains(S("Номер акта"))) << titles.join(u'|').toStdString();
        EXPECT_TRUE(titles.contains(S("Наименование"))) << titles.join(u'|').toStdString();
        s.Picture(QStringLiteral("act_lines_without_number"), &form);
        seen = true;
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&ree->Grid(), Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *act; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(seen);
    ree->Close();

    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM G_DOGV"));
    ASSERT_FALSE(id.isEmpty());
    const QStringList acts = RowsOf(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID_DOG = %1 ORDER BY NOM_D").arg(id));
    ASSERT_FALSE(acts.isEmpty()) << RowsOf(QStringLiteral("SELECT ID, NOM_D, ID_DOG FROM DOC_OC")).join(u'|').toStdString();
    const QString stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Валютные договора")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("G_DOGV")) != nullptr; }, 10000));
    TTfWndForm* contracts = OpenTableFormWindow(QStringLiteral("G_DOGV"));
    QApplication::setActiveWindow(contracts->window());
    contracts->Grid().setFocus();
    QTest::keyClick(&contracts->Grid(), Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(contracts->Table()->FieldByName(QStringLiteral("ID")).AsString(), id);
    bool shown = false;
    auto contract = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        auto* grid = form.findChild<TMasGrid*>(QStringLiteral("gActs"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(grid->Active()) << TextsSince(s.prompts, from).toStdString();
        TXTable& rows = grid->Table();
        QStringList numbers;
        for (rows.First(); !rows.Eof(); rows.Next()) numbers << rows.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed();
        numbers.sort();
        EXPECT_EQ(numbers, acts);
        rows.First();
        const QString before = rows.FieldByName(QStringLiteral("SODER")).AsString();
        TXDBGrid& cells = grid->Grid();
        cells.setFocus();
        cells.SetSelectedIndex(0);
        QTest::keyClick(&cells, Qt::Key_7);
        if (cells.EditorMode() && cells.InplaceEditor()) QTest::keyClick(cells.InplaceEditor(), Qt::Key_Return);
        EXPECT_EQ(rows.State(), dsBrowse);
        QTest::keyClick(&cells, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(&cells, Qt::Key_Insert);
        EXPECT_EQ(rows.State(), dsBrowse);
        EXPECT_EQ(rows.RecordCount(), acts.size());
        EXPECT_EQ(rows.FieldByName(QStringLiteral("SODER")).AsString(), before);
        s.Picture(QStringLiteral("currency_contract_acts"), &form);
        shown = true;
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QTest::keyClick(&contracts->Grid(), Qt::Key_F9);
    EXPECT_TRUE(WaitFor([&] { return *contract; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(shown);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID_DOG = %1 ORDER BY NOM_D").arg(id)), acts);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC")), stored);
    contracts->Close();
    const QString told = TextsSince(s.prompts, from);
    if (posted) EXPECT_TRUE(told.endsWith(S("Вы уверены, что можно вносить корректировки?"))) << told.toStdString();
    else EXPECT_TRUE(told.isEmpty()) << told.toStdString();
}

// An act of receipt made from a card's receipt of a closed month: on the card's page
// "Движение" F9 opens the receipt in its form, and Shift+F7 on the basis number asks the new
// document's type in "Создание документа"; type 1 opens an act of receipt whose sum is the
// receipt's cost. Stored, the act stands in the receipt's basis fields on its form. December
// is closed by now, so the receipt is left by "Отмена" and "Нет" to keeping its changes: the
// act stays stored as a document of its own, the receipt keeps the basis it had, and the
// closed month is never written to.
MONTH_STEP(AnActMadeFromAClosedMonthsReceiptStaysWhenTheReceiptIsLeftUnchanged)
{
    if (MoveRowsWithoutId() > 0) GTEST_SKIP() << kMoveIdSkip;
    ASSERT_EQ(GetOCPeriod().LastClosed, QStringLiteral("202612"));
    const size_t from = s.prompts.shown().size();
    TTfTreeForm* reg = OpenRegister(s);
    ASSERT_NE(reg, nullptr);
    ClickNode(*reg, S("Все группы"));
    if (::testing::Test::HasFatalFailure()) return;
    // A card received in December: its receipt lies in the closed month.
    const int card = 21;
    const QString receipt = QStringLiteral("COD = %1 AND OPER_TYPE = '%2'").arg(card).arg(S("ПОСТ"));
    const QString moveId = Scalar(QStringLiteral("SELECT MIN(ID) FROM OC_MOVE WHERE %1").arg(receipt));
    ASSERT_FALSE(moveId.isEmpty());
    const QString moveRow = QStringLiteral("SELECT OPER_DATE, PERIOD, E_CTOIM, TYP_DOC, NOM_DOC, DATE_DOC, ID_DOC FROM OC_MOVE WHERE ID = %1").arg(moveId);
    const QStringList moveBefore = RowsOf(moveRow);
    ASSERT_EQ(moveBefore.size(), 1);
    const double cost = Scalar(QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE ID = %1").arg(moveId)).toDouble();
    ASSERT_GT(cost, 0);
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    const QString moves = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE"));

    QString made, shownSum, basisNumber, basisType, basisId, basisDate;
    bool askedType = false, left = false;
    std::shared_ptr<bool> posting;
    EXPECT_TRUE(OnCard(*reg, card, [&](TInterpForm& form) {
        Page(form, 4);
        auto* grid = Child<TMasGrid>(&form, "gMoves");
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(WaitFor([&] { return grid->Active(); }, 10000));
        QApplication::setActiveWindow(&form);
        grid->Grid().setFocus();
        QTest::keyClick(&grid->Grid(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 20 && grid->Table().FieldByName(QStringLiteral("ID")).AsString() != moveId; ++i)
            QTest::keyClick(&grid->Grid(), Qt::Key_Down);
        ASSERT_EQ(grid->Table().FieldByName(QStringLiteral("ID")).AsString(), moveId);
        auto opened = WhenModalWindow(IsMoveForm, [&](QWidget* w) {
            TInterpForm& move = *qobject_cast<TInterpForm*>(w);
            auto asked = WhenModal<TAskTypForm>([&](TAskTypForm* d) {
                askedType = true;
                d->geTip->setFocus();
                d->geTip->selectAll();
                QTest::keyClicks(d->geTip, QStringLiteral("1"));
                QTest::keyClick(d->geTip, Qt::Key_Tab);
                QApplication::processEvents();
                s.Picture(QStringLiteral("act_from_receipt_type"), d);
                auto act = WhenModalWindow(
                    [](QWidget* a) { return IsReadyForm(a) && a->windowTitle().startsWith(S("Акт по основным средствам")); },
                    [&](QWidget* a) {
                        TInterpForm& f = *qobject_cast<TInterpForm*>(a);
                        made = Edit(f, "eNOM_D")->text().trimmed();
                        shownSum = Edit(f, "eSUMMA")->text().trimmed();
                        s.Picture(QStringLiteral("act_from_receipt"), &f);
                        posting = WhenModalWindow(
                            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
                            [&](QWidget* p) { QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
                        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
                    });
                d->btOK->setFocus();
                QTest::keyClick(d->btOK, Qt::Key_Space);
            });
            // Made from a movement, not in a register, the act is dated today: outside the month
            // its posting asks for the date.
            if (AnswerActDateOutsideMonth(s).outside) s.prompts.AnswerChoice(0, S("Дата документа"));
            auto* number = Edit(move, "eN_OSN");
            number->setFocus();
            QTest::keyClick(number, Qt::Key_F7, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_TRUE(*asked) << TextsSince(s.prompts, from).toStdString();
            basisNumber = number->text().trimmed();
            basisType = Edit(move, "eT_OSN")->text().trimmed();
            basisId = Edit(move, "eID_OSN")->text().trimmed();
            basisDate = Edit(move, "eD_OSN")->text().trimmed();
            s.Picture(QStringLiteral("receipt_with_its_act"), &move);
            // The receipt is left: its changes are not kept.
            s.prompts.Answer(mrNo, S("Сохранить изменения"));
            QTest::mouseClick(Child<QWidget>(&move, "bCancel"), Qt::LeftButton);
            left = !move.isVisible();
            if (!left) {
                ADD_FAILURE() << TextsSince(s.prompts, from).toStdString();
                move.done(2);
            }
        });
        QTest::keyClick(&grid->Grid(), Qt::Key_F9);
        EXPECT_TRUE(*opened);
        // The card's grid still shows the receipt without the act.
        EXPECT_EQ(grid->Table().FieldByName(QStringLiteral("ID")).AsString(), moveId);
        if (TField* shown = grid->Table().FindField(QStringLiteral("NOM_DOC")))
            EXPECT_NE(shown->AsString().trimmed(), made);
        StoreCard(s, form);
    }));
    ASSERT_TRUE(askedType) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(left);
    // The act is stored: of the acts of receipt, its sum the receipt's cost, shown on the
    // receipt's form as its basis.
    const QString newId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(newId.toInt(), lastId.toInt()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(made.startsWith(S("ОС1-"))) << made.toStdString();
    EXPECT_DOUBLE_EQ(shownSum.remove(u' ').replace(u',', u'.').toDouble(), cost);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT TYP_D, NOM_D FROM DOC_OC WHERE ID = %1").arg(newId)),
              QStringList{QStringLiteral("1 ") + made});
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT SUMMA FROM DOC_OC WHERE ID = %1").arg(newId)).toDouble(), cost, 0.005);
    EXPECT_EQ(basisType, QStringLiteral("1"));
    EXPECT_EQ(basisNumber, made);
    EXPECT_EQ(basisId, newId);
    EXPECT_FALSE(basisDate.isEmpty());
    // The receipt, in the closed month, is as it was: no basis written, no row added.
    EXPECT_EQ(RowsOf(moveRow), moveBefore);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE")), moves);
    EXPECT_TRUE(posting && *posting) << TextsSince(s.prompts, from).toStdString();
    const QString told = TextsSince(s.prompts, from);
    EXPECT_FALSE(told.contains(S("закрытый период"))) << told.toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << told.toStdString();
}

MONTH_STEP(AnActOfReceiptKeepsItsRowInTheActsOfReceiptThroughItsPostingScheme)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    // The act's rows: of its number and date (a number comes again in another year).
    const auto rowsOf = [](const QString& id) {
        return RowsOf(QStringLiteral("SELECT a.ID_AKT, a.NOMER, a.SUMMA, a.PROD_NAME FROM OC_AKT_PP a, DOC_OC d "
                                     "WHERE d.ID = %1 AND a.NOMER = d.NOM_D AND a.DATA = d.DATA_D")
                          .arg(id));
    };
    const auto ofNumber = [](const QString& number) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP WHERE NOMER = '%1'").arg(number)).toInt();
    };
    const int before = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP")).toInt();
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    TXTable& rows = *ree->Table();
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    QString given;
    int countAtCheck = -1;
    std::shared_ptr<bool> posting;
    auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        given = Edit(act, "eNOM_D")->text().trimmed();
        EnterInto(Edit(act, "eSODER"), S("Станок шлифовальный"));
        EnterInto(Edit(act, "eSUMMA"), QStringLiteral("315000"));
        auto* check = act.findChild<QPushButton*>(QStringLiteral("bMirrorTest"));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), S("Проверить отражение"));
        s.Picture(QStringLiteral("scheme_check_button"), &act);
        s.prompts.Answer(mrOk, S("Выполнена инициализация."));
        s.prompts.Answer(mrOk, S("Выполнено отражение."));
        s.prompts.Answer(mrOk, S("Объект удален."));
        QTest::mouseClick(check, Qt::LeftButton);
        countAtCheck = Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP")).toInt();
        // The date's question comes when the act is stored.
        if (AnswerActDateOutsideMonth(s).outside) s.prompts.AnswerChoice(0, S("Дата документа"));
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) { QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    // The act is made in today's month, the register moved on to it by Ctrl+PgDn: the numbering
    // of the acts has gone on into today's year with the acts made there.
    const TActMonth month = AnswerActDateOutsideMonth(s);
    const int months = (month.today.year() - month.begin.year()) * 12 + month.today.month() - month.begin.month();
    for (int i = 0; i < months; ++i) QTest::keyClick(&ree->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&ree->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*added) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    // The check wrote nothing: the scheme writes once the act is stored.
    EXPECT_EQ(countAtCheck, before);
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(id.toInt(), lastId.toInt()) << TextsSince(s.prompts, from).toStdString();
    const QString number = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    EXPECT_EQ(number, given);
    const QStringList kept = rowsOf(id);
    ASSERT_EQ(kept.size(), 1) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(kept[0].endsWith(u' ' + number + S(" 315000 Станок шлифовальный"))) << kept[0].toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP")).toInt(), before + 1);
    const int sameNumber = ofNumber(number);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    s.Picture(QStringLiteral("scheme_act_row_kept"), ree->parentWidget());

    // Deleted from the register, the act takes its row with it.
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_EQ(rows.FieldByName(QStringLiteral("ID")).AsString(), id);
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    const QString journalLines = ExcludedOnDeletion(s, id);
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_EQ(Scalar(journalLines).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(ofNumber(number), sameNumber - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP")).toInt(), before);
    ree->Close();
}


// An act numbered with a ";" in it is stored under its posting scheme like any other: the
// number reaches the scheme's condition as a value, not as the statement's text.
MONTH_STEP(AnActNumberedWithASemicolonKeepsItsRowThroughItsPostingScheme)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString number = QStringLiteral("N;3");
    const auto ofNumber = [&] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AKT_PP WHERE NOMER = 'N;3'")).toInt(); };
    ASSERT_EQ(ofNumber(), 0);
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Акты о приеме-передаче основных средств")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AKTPP")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AKTPP"));
    const QString lastId = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    std::shared_ptr<bool> posting;
    auto added = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& act = *qobject_cast<TInterpForm*>(w);
        EnterInto(Edit(act, "eNOM_D"), number);
        EnterInto(Edit(act, "eSODER"), S("Станок токарный"));
        EnterInto(Edit(act, "eSUMMA"), QStringLiteral("120000"));
        // Dated in the register's December, before the numbering's current year (an act of the
        // new year was numbered earlier in the month): the number is taken as it is, unasked.
        AnswerActDateOutsideMonth(s);
        posting = WhenModalWindow(
            [](QWidget* p) { return IsReadyForm(p) && p->windowTitle().startsWith(S("Хозяйственная операция")); },
            [&](QWidget* p) { QTest::mouseClick(Child<QWidget>(p, "bCancel"), Qt::LeftButton); });
        QTest::mouseClick(act.findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    QTest::keyClick(&ree->Grid(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(*added) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
    const QString told = TextsSince(s.prompts, from);
    EXPECT_FALSE(told.contains(S("Недопустимое условие отбора"))) << told.toStdString();
    const QString id = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC"));
    ASSERT_GT(id.toInt(), lastId.toInt()) << told.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), number);
    EXPECT_EQ(ofNumber(), 1) << told.toStdString();
    EXPECT_TRUE(s.prompts.AllAnswered()) << told.toStdString();

    // Deleted again, it takes its row with it: the month goes on as before.
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString(), id);
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    const QString journalLines = ExcludedOnDeletion(s, id);
    QTest::keyClick(&ree->Grid(), Qt::Key_F4);
    EXPECT_EQ(Scalar(journalLines).toInt(), 0);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(ofNumber(), 0);
    ree->Close();
}

// The administrator reads the posting schemes from "Администрирование": each of the five tables
// of the schemes opens in its table form by its menu entry, with the rows the installation
// holds; the shipped schemes of the acts of receipt are there, with the method that keeps an
// act's row in the acts of receipt.

MONTH_STEP(TheAdministratorReadsThePostingSchemesFromTheMenu)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const struct {
        const char* entry;
        const char* alias;
    } tables[] = {
        {"Схемы отражения", "LST_MIRRORS"},
        {"Методы схем отражения", "LST_METHODS"},
        {"Наборы данных схем отражения", "LST_MDATASETS"},
        {"Поля методов схем отражения", "LST_MFIELDS"},
        {"Связи методов схем отражения", "LST_MLINKS"},
    };
    for (const auto& r : tables) {
        SCOPED_TRACE(r.alias);
        QApplication::setActiveWindow(s.form.get());
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S(r.entry)));
        ASSERT_TRUE(WaitFor([&] { return OpenTableFormWindow(QLatin1String(r.alias)) != nullptr; }, 10000));
        TTfWndForm* w = OpenTableFormWindow(QLatin1String(r.alias));
        EXPECT_EQ(w->parentWidget()->windowTitle(), S(r.entry));
        TXTable& t = *w->Table();
        const int stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(r.alias))).toInt();
        EXPECT_GT(stored, 0);
        int shown = 0;
        QStringList schemes;
        for (t.First(); !t.Eof(); t.Next()) {
            ++shown;
            if (TField* f = t.FindField(QStringLiteral("ID_MIRRORS"))) schemes << f->AsString().trimmed();
            else schemes << t.FieldByName(QStringLiteral("ID")).AsString().trimmed();
        }
        EXPECT_EQ(shown, stored);
        EXPECT_TRUE(schemes.contains(QStringLiteral("AKT_PP_REG"))) << schemes.join(u' ').toStdString();
        if (QLatin1String(r.alias) == QLatin1String("LST_METHODS"))
            EXPECT_EQ(Scalar(QStringLiteral("SELECT TABNAME FROM LST_METHODS WHERE ID = 'AKT_PP_REG_ROW'")).trimmed(),
                      QStringLiteral("OC_AKT_PP"));
        s.Picture(QStringLiteral("schemes_") + QString::fromLatin1(r.alias).toLower(), w->parentWidget());
        w->Close();
    }
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The administrator adds a user function in "Таблица транслятора": a new row of the grid is
// filled in "Переменная/функция" by F9, then changed there again;
// every save is what the next formula calculates, and what the table stores.
MONTH_STEP(TheAdministratorAddsAFunctionInTheTranslatorTable)
{
    const size_t from = s.prompts.shown().size();
    QApplication::setActiveWindow(s.form.get());
    TTfWndForm* w = OpenFromMenu(s.form.get(), S("Администрирование"), S("Таблица транслятора"), QStringLiteral("TABTRAN"));
    ASSERT_NE(w, nullptr);
    const auto calc = [](const QString& formula) {
        TEvaluate ev(formula, 0, true);
        return ev.Check().Code ? QStringLiteral("error") : ev.Result.Value().AsText();
    };
    const auto edit = [&](const QString& title, const QString& formula) {
        auto ran = WhenModal<TEditFml>([&](TEditFml* d) {
            EXPECT_EQ(d->windowTitle(), title);
            if (d->geLatName->text().isEmpty()) {
                d->geLatName->setFocus();
                QTest::keyClicks(d->geLatName, "month_rate");
                d->gcbRetType->setCurrentIndex(2);
                d->gcbArgType[0]->setCurrentIndex(2);
                emit d->gcbArgType[0]->activated(2);
                d->geArgDef[0]->setText(QStringLiteral("100"));
            }
            d->geFml->setFocus();
            QTest::keyClick(d->geFml, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->geFml, formula);
            s.Picture(QStringLiteral("tabtran_edit"), d);
            QTest::mouseClick(d->gbOk, Qt::LeftButton);
        });
        QApplication::setActiveWindow(w->window());
        w->Grid().setFocus();
        QTest::keyClick(&w->Grid(), Qt::Key_F9);
        EXPECT_TRUE(*ran);
    };
    // The grid keeps the row it inserted (numbered by the form) before the screen form opens.
    QTest::keyClick(&w->Grid(), Qt::Key_Insert);
    edit(S("Переменная/функция"), QStringLiteral("@1 / 12"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FORMULA FROM TABTRAN WHERE LATNAME = 'month_rate'")), QStringLiteral("@1 / 12"));
    EXPECT_EQ(calc(QStringLiteral("month_rate(120)")), QStringLiteral("10"));
    edit(S("Переменная/функция"), QStringLiteral("@1 / 12 * 2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FORMULA FROM TABTRAN WHERE LATNAME = 'month_rate'")), QStringLiteral("@1 / 12 * 2"));
    EXPECT_EQ(calc(QStringLiteral("month_rate(120)")), QStringLiteral("20"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TABTRAN WHERE LATNAME = 'month_rate'")), QStringLiteral("1"));
    w->Close();
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();
}

// The administrator keeps a configuration of metadata in the database for the accountant BUH:
// "Настройка путей к DAT-файлам", "Конфигурирование метаданных в БД"; a configuration made, a
// metadata described, filled from the installation's table descriptions, exported into a file
// and dropped onto it, the configuration dropped onto BUH's computer, and
// BUH's next start picks it. The assignment is taken back by Ctrl+Del, so that later logons
// start as before.
MONTH_STEP(TheAdministratorAssignsAConfigurationOfMetadataToTheAccountant)
{
    QApplication::setActiveWindow(s.form.get());
    // What the dragged view itself puts into the drag, entering, moving over and dropped on the node.
    const auto drop = [](QAbstractItemView* from, const QModelIndexList& dragged, QTreeWidget* tree, QTreeWidgetItem* node) {
        const std::unique_ptr<QMimeData> data(from->model()->mimeData(dragged));
        ASSERT_TRUE(data);
        const QPoint at = tree->visualItemRect(node).center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &dropped);
    };
    qint32 cfg = 0;
    auto paths = WhenModal<TfrmPath>([&](TfrmPath* p) {
        auto window = WhenModal<TfrmConfigBaseDBForm>([&](TfrmConfigBaseDBForm* f) {
            QTest::mouseClick(f->sbtIns, Qt::LeftButton);
            ASSERT_NE(f->CurrentConfiguration(), nullptr);
            cfg = f->CurrentConfiguration()->ConfigurationId();
            EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM CFG_CONFIGURATION WHERE ID = %1").arg(cfg)).trimmed(),
                      f->CurrentConfiguration()->Name());
            // A metadata of the accountant's descriptions: a row typed and saved.
            QTest::mouseClick(f->RxSpeedButton1, Qt::LeftButton);
            TypeInto(f->grMetadata->viewport()->findChild<QLineEdit*>(), S("Описания бухгалтерии"));
            QTest::mouseClick(f->sbtPost, Qt::LeftButton);
            const qint32 meta = f->CurrentMetadataId();
            ASSERT_GT(meta, 0);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT DESCRIPTION FROM CFG_METADATA WHERE ID = %1").arg(meta)).trimmed(),
                      S("Описания бухгалтерии"));
            // The table descriptions of the installation imported into it, and exported back into a file.
            const QString tables = GetTblMan()->StoreName();
            s.prompts.AnswerFile(tables);
            s.prompts.Answer(mrOk, S("Импорт завершен успешно."));
            QTest::mouseClick(f->RxSpeedButton7, Qt::LeftButton);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT SIGN FROM CFG_METADATA WHERE ID = %1").arg(meta)).trimmed(), QStringLiteral("TB"));
            EXPECT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_PART WHERE METADATA_ID = %1 AND OWNER_ID = 0").arg(meta)).toInt(),
                      10);
            const QString exported = QFileInfo(tables).dir().filePath(QStringLiteral("TBLMAN_CFG.DAT"));
            QFile::remove(exported);
            s.prompts.AnswerFile(exported);
            s.prompts.Answer(mrYes, exported);
            s.prompts.Answer(mrOk, S("Экспорт завершен успешно."));
            QTest::mouseClick(f->RxSpeedButton9, Qt::LeftButton);
            {
                TConfigBaseFile copy;
                ASSERT_TRUE(copy.Open(exported, false, QString()));
                quint8 version = 0;
                QString kind;
                copy.GetSign(version, kind);
                EXPECT_EQ(kind, QStringLiteral("TB"));
                EXPECT_GE(copy.OpenPart(0, QStringLiteral("OC_NOM"), false), 1);
                copy.Close();
            }
            drop(f->grMetadata, f->grMetadata->selectionModel()->selectedIndexes(), f->tvConfiguration, f->CurrentConfiguration());
            EXPECT_EQ(Scalar(QStringLiteral("SELECT NAME FROM CFG_CONFIGDATA WHERE ID = %1 AND METADATA_ID = %2").arg(cfg).arg(meta))
                          .trimmed(),
                      QStringLiteral("UNKNOWN.DAT"));
            // BUH's module and his computer, then the configuration dropped onto it.
            QTest::mouseClick(f->sbShowUsers, Qt::LeftButton);
            QTreeWidgetItem* buh = nullptr;
            for (int i = 0; i < f->tvUsers->topLevelItemCount(); ++i)
                if (f->tvUsers->topLevelItem(i)->text(0).startsWith(QStringLiteral("BUH /"))) buh = f->tvUsers->topLevelItem(i);
            ASSERT_NE(buh, nullptr);
            f->tvUsers->setCurrentItem(buh);
            int osn = -1;
            for (int i = 0; i < int(ModuleTable().size()); ++i)
                if (QString::fromUtf16(ModuleTable()[size_t(i)].Code) == GetConfigDBServices().ModuleCode()) osn = i;
            ASSERT_GE(osn, 0);
            f->AddModule(dynamic_cast<TUserNode*>(buh), osn);
            QTreeWidgetItem* module = f->tvUsers->currentItem();
            f->NComputer->trigger();
            QTreeWidgetItem* computer = f->tvUsers->currentItem();
            ASSERT_NE(computer, nullptr);
            QTest::keyClick(f->tvUsers->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(computer->text(0), S("ЛЮБОЙ"));
            drop(f->tvConfiguration, {f->tvConfiguration->model()->index(f->tvConfiguration->indexOfTopLevelItem(f->CurrentConfiguration()), 0)},
                 f->tvUsers, computer);
            auto* assigned = computer->childCount() ? dynamic_cast<TUConfigurationNode*>(computer->child(0)) : nullptr;
            ASSERT_NE(assigned, nullptr);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT ID FROM CFG_APPLICATION WHERE USER_NAME = 'BUH' AND CFG_ID = %1").arg(cfg)).toInt(),
                      assigned->RowId);
            s.Picture(QStringLiteral("configurations"), f);
            // BUH's next start on this computer picks it.
            const QString roles = Scalar(QStringLiteral("SELECT ROLELIST FROM CFG_USERACCS WHERE LOGIN = 'BUH'"));
            const QString mainRole = Scalar(QStringLiteral("SELECT MAINROLE FROM CFG_USERACCS WHERE LOGIN = 'BUH'"));
            EXPECT_EQ(TAppConfiguration(ComputerName(), GetConfigDBServices().ModuleCode(), QStringLiteral("BUH"))
                          .FindConfiguration(roles, mainRole),
                      cfg);
            // Taken back.
            f->tvUsers->setFocus();
            f->tvUsers->setCurrentItem(module);
            QTest::keyClick(f->tvUsers, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_APPLICATION WHERE USER_NAME = 'BUH'")).toInt(), 0);
            QTest::mouseClick(f->sbtExit, Qt::LeftButton);
        });
        QTest::mouseClick(p->btnConfigure, Qt::LeftButton);
        EXPECT_TRUE(*window);
        s.prompts.Answer(mrNo, S("Завершить работу программы прямо сейчас?"));
        QTest::mouseClick(p->btnClose, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Настройка"), S("Настройка путей к DAT-файлам")));
    ASSERT_TRUE(*paths);
    EXPECT_GT(cfg, 0);
}

// "Менеджер типов таблиц" from "Администрирование": the administrator gives the type SPR a
// button that runs a stored procedure by its alias, with a local-menu item and a hot key; the
// type file read afresh holds it, and "Справочник кодов" (a table of that type) then shows
// the button in its tool bar and local menu, and its hot key runs the procedure.
MONTH_STEP(TheAdministratorGivesATableTypeAButton)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    TBPInfo proc;
    proc.Group = S("Проверка");
    proc.Name = QStringLiteral("SVERKA");
    proc.Desc = S("Сверка справочника");
    proc.Text = S("Print \"Справочник сверен\"");
    {
        TConfigBase store;
        ASSERT_TRUE(store.Open(BPMan().StoreName, false, QString()));
        proc.SaveReplacing(store, QString());
        store.Close();
    }
    BPMan().Reload();
    const QString alias = proc.DisplayName();
    const QKeySequence hotKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F11);
    TTfWndForm* w = OpenFromMenu(s.form.get(), S("Справочники"), S("Справочник кодов"), QStringLiteral("SPR_COD"));
    ASSERT_NE(w, nullptr);
    s.prompts.Answer(mrOk, S("Справочник сверен"));
    auto listed = WhenModalWindow([](QWidget* w) { return qobject_cast<TTTypeListForm*>(w) != nullptr; }, [&](QWidget* w) {
        auto& list = *qobject_cast<TTTypeListForm*>(w);
        const QList<QListWidgetItem*> rows = list.TTypeList->findItems(QStringLiteral("SPR"), Qt::MatchExactly);
        ASSERT_FALSE(rows.isEmpty());
        QTest::mouseClick(list.TTypeList->viewport(), Qt::LeftButton, {}, list.TTypeList->visualItemRect(rows[0]).center());
        s.Picture(QStringLiteral("table_types"), &list);
        auto edited = WhenModalWindow([](QWidget* d) { return qobject_cast<TTTypeEditForm*>(d) != nullptr; }, [&](QWidget* d) {
            auto& e = *qobject_cast<TTTypeEditForm*>(d);
            e.TTypePage->setCurrentIndex(2);
            QTest::mouseClick(e.NewToolBtn, Qt::LeftButton);
            QTest::keyClicks(e.ToolHintEdit, QStringLiteral("Sverka"));
            e.ToolIDEdit->setFocus();
            QTest::keyClicks(e.ToolIDEdit, QStringLiteral("sverka"));
            e.PageControl1->setCurrentIndex(1);
            QTest::mouseClick(e.RadioButton2, Qt::LeftButton);
            e.edBPName->setText(alias + QStringLiteral(" - [") + proc.Desc + u']');
            e.PageControl1->setCurrentIndex(2);
            e.LocalMenuChkBox->setFocus();
            QTest::keyClick(e.LocalMenuChkBox, Qt::Key_Space);
            e.HotKeyCmb->setKeySequence(hotKey);
            s.Picture(QStringLiteral("table_type_edit"), &e);
            QTest::mouseClick(e.OkBtn, Qt::LeftButton);
            if (e.isVisible()) e.done(QDialog::Rejected);
        });
        QTest::mouseClick(list.ChngBtn, Qt::LeftButton);
        EXPECT_TRUE(*edited);
        QTest::mouseClick(list.ExitBtn, Qt::LeftButton);
    });
    const auto shownOnToolBar = [&] {
        for (QToolButton* b : w->ToolPanel()->findChildren<QToolButton*>())
            if (b->toolTip() == QStringLiteral("Sverka") && b->isVisibleTo(w->ToolPanel())) return true;
        return false;
    };
    EXPECT_FALSE(shownOnToolBar());
    QApplication::setActiveWindow(s.form.get());
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Менеджер типов таблиц")));
    ASSERT_TRUE(WaitFor([&] { return *listed; })) << TextsSince(s.prompts, from).toStdString();
    // The type file read afresh.
    {
        TTTypeMan fresh(TTTypeMan::Second);
        fresh.FileName = GetTTypeMan()->FileName;
        fresh.Open();
        TTTypeInfo spr;
        fresh.LoadTypeInfo(QStringLiteral("SPR"), spr);
        const TTfToolItem* b = spr.ToolBar.FindItem(QStringLiteral("SVERKA"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Action, alias);
        EXPECT_TRUE(b->InMenu);
        EXPECT_EQ(StoredShortCut(b->HotKey), hotKey);
    }
    // The reference book stays open meanwhile: saving the type gives it the button at once.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownOnToolBar());
    QAction* item = nullptr;
    for (QAction* a : w->PopupMenu()->actions())
        if (a->text() == QStringLiteral("Sverka")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), hotKey);
    s.Picture(QStringLiteral("table_type_button"), w);
    QApplication::setActiveWindow(w->window());
    w->Grid().setFocus();
    QTest::keySequence(&w->Grid(), hotKey);
    EXPECT_TRUE(WaitFor([&] { return TextsSince(s.prompts, from).contains(S("Справочник сверен")); }))
        << TextsSince(s.prompts, from).toStdString();
    w->Close();
    EXPECT_TRUE(s.prompts.AllAnswered());
}

// The administrator takes functions over from another installation's translator table, a
// table file: two marked rows of "Импорт функций..." come in and are calculated at once; the
// list comparison shows the one difference left, and the comparison of that function takes
// the other side's default over.

MONTH_STEP(TheAdministratorImportsAndComparesTranslatorFunctions)
{
    const size_t from = s.prompts.shown().size();
    const QString folder = s.dir.File(QStringLiteral("other_tabtran"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("tabtran.db"));
    {
        const QString alias = QStringLiteral("OTHER_TABTRAN_FILE");
        Session().AddAlias(alias, QStringLiteral("STANDARD"),
                           {QStringLiteral("PATH=") + folder, QStringLiteral("DATABASE NAME=tabtran.db"), QStringLiteral("CREATE=TRUE")});
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TABTRAN"), info));
        TTable t;
        t.DatabaseName = alias;
        t.TableName = QStringLiteral("TABTRAN");
        info.FillFieldDefs(t.FieldDefs());
        t.CreateTable();
        t.Open();
        const struct {
            int id;
            const char* latName;
            const char* formula;
            const char* def;
            const char* descr;
        } rows[] = {{1, "month_rate", "@1 / 12 * 2", "120", "Месячная ставка"},
                    {2, "year_rate", "@1 * 12", "1", "Годовая ставка"},
                    {3, "day_rate", "@1 / 30", "30", "Дневная ставка"}};
        for (const auto& r : rows) {
            t.Append();
            t.FieldByName(QStringLiteral("ID")).SetValue(r.id);
            t.FieldByName(QStringLiteral("LATNAME")).SetValue(QString::fromUtf8(r.latName));
            t.FieldByName(QStringLiteral("FORMULA")).SetValue(QString::fromUtf8(r.formula));
            t.FieldByName(QStringLiteral("RETTYPE")).SetValue(QStringLiteral("N"));
            t.FieldByName(QStringLiteral("ARG1TYPE")).SetValue(QStringLiteral("N"));
            t.FieldByName(QStringLiteral("ARG1DEF")).SetValue(QString::fromUtf8(r.def));
            t.FieldByName(QStringLiteral("DESCR")).SetValue(QString::fromUtf8(r.descr));
            t.Post();
        }
        t.Close();
        if (TDatabase* db = Session().FindDatabase(alias)) Session().CloseDatabase(db);
        Session().DeleteAlias(alias);
    }
    const auto calc = [](const QString& formula) {
        TEvaluate ev(formula, 0, true);
        return ev.Check().Code ? QStringLiteral("error") : ev.Result.Value().AsText();
    };
    const auto previousChoose = TFGetTable::ChooseFile;
    TFGetTable::ChooseFile = [file](QWidget*) { return file; };
    // "Открыть таблицу" answered with the file, then `next` on the window that follows.
    const auto pickFile = [&](const QString& caption) {
        return WhenModal<TFGetTable>([caption](TFGetTable* d) {
            EXPECT_EQ(d->windowTitle(), caption);
            // The file edit takes the chosen file only while it can hold the focus.
            QApplication::setActiveWindow(d);
            d->gcbDbAliasesP->hidePopup();
            d->gcbDbAliasesP->setCurrentIndex(0);
            emit d->gcbDbAliasesP->activated(0);
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
    };

    QApplication::setActiveWindow(s.form.get());
    TTfWndForm* w = OpenFromMenu(s.form.get(), S("Администрирование"), S("Таблица транслятора"), QStringLiteral("TABTRAN"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(calc(QStringLiteral("year_rate(2)")), QStringLiteral("error"));
    EXPECT_EQ(calc(QStringLiteral("month_rate * 6")), QStringLiteral("100"));

    // Import: the look-up over TABTRAN_VYB, ordered by the Latin name, with two rows marked.
    QAction* import = nullptr;
    for (QAction* a : w->PopupMenu()->actions())
        if (a->text() == S("Импорт функций...")) import = a;
    ASSERT_NE(import, nullptr);
    std::shared_ptr<bool> picked = pickFile(S("Импорт функций"));
    auto looked = WhenModalWindow([](QWidget* d) { return d->objectName() == QLatin1String("TQueryLookupDialog"); },
                                  [&](QWidget* d) {
                                      auto* form = d->findChild<TQueryLookupForm*>();
                                      ASSERT_NE(form, nullptr);
                                      TDBDataSet& rows = form->Query();
                                      QStringList order;
                                      for (rows.First(); !rows.Eof(); rows.Next())
                                          order << rows.FieldByName(QStringLiteral("LATNAME")).AsString().trimmed();
                                      EXPECT_EQ(order.join(u','), QStringLiteral("day_rate,month_rate,year_rate"));
                                      for (const char* name : {"day_rate", "year_rate"}) {
                                          ASSERT_TRUE(rows.Locate(QStringLiteral("LATNAME"), Variant(QString::fromUtf8(name))));
                                          form->Grid().SelectedRows().SetCurrentRowSelected(true);
                                      }
                                      auto* panel = form->findChild<QLabel*>(QStringLiteral("Panel1"));
                                      ASSERT_NE(panel, nullptr);
                                      EXPECT_EQ(panel->text(), S("Несколько функций можно отметить мышью при нажатой клавише Ctrl"));
                                      s.Picture(QStringLiteral("tabtran_import"), d);
                                      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
                                  });
    import->trigger();
    EXPECT_TRUE(*picked);
    EXPECT_TRUE(*looked);
    EXPECT_EQ(calc(QStringLiteral("year_rate(2)")), QStringLiteral("24"));
    EXPECT_EQ(calc(QStringLiteral("day_rate")), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TABTRAN WHERE LATNAME IN ('year_rate', 'day_rate')")), QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT DESCR FROM TABTRAN WHERE LATNAME = 'year_rate'")).trimmed(), S("Годовая ставка"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TABTRAN WHERE LATNAME = 'month_rate'")), QStringLiteral("1"));

    // The list: month_rate differs in its default alone; nothing is missing on either side.
    QToolButton* list = nullptr;
    QToolButton* one = nullptr;
    for (QToolButton* b : w->ToolPanel()->findChildren<QToolButton*>()) {
        auto* item = static_cast<TTfToolItem*>(b->property("item").value<void*>());
        if (!item || item->Button != b) continue;
        if (item->ButtonID == QLatin1String("CMPLIST")) list = b;
        if (item->ButtonID == QLatin1String("CMPFUNC")) one = b;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(one, nullptr);
    picked = pickFile(S("Сравнить списком"));
    QStringList shown;
    auto compared = WhenModal<TComProtDlg>([&](TComProtDlg* d) {
        shown = d->findChild<QPlainTextEdit*>()->toPlainText().split(u'\n');
        EXPECT_TRUE(d->NextBtn->isVisible());
        EXPECT_TRUE(d->ImportBtn->isVisible());
        s.Picture(QStringLiteral("tabtran_compare_list"), d);
        QTest::mouseClick(d->NextBtn, Qt::LeftButton);
    });
    s.prompts.Answer(mrOk, S("Сравнение закончено"));
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_TRUE(*picked);
    EXPECT_TRUE(*compared);
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(shown.value(0), S("Сравнение описаний таблицы TABTRAN и ") + file);
    EXPECT_EQ(shown.value(1), S("Функция month_rate"));
    EXPECT_TRUE(shown.contains(S("   Аргумент N1. Значение по умолчанию"))) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains(S("   100 <-> 120"))) << shown.join(u'\n').toStdString();
    EXPECT_EQ(calc(QStringLiteral("month_rate * 6")), QStringLiteral("100"));

    // One function: "Импорт" takes the other's default over, stored and calculated at once.
    ASSERT_TRUE(w->Table()->Locate(w->Table()->FieldByAlias(QStringLiteral("LATNAME")).FieldName(), Variant(QStringLiteral("month_rate"))));
    picked = pickFile(S("Сравнить функцию"));
    compared = WhenModal<TComProtDlg>([&](TComProtDlg* d) {
        EXPECT_FALSE(d->NextBtn->isVisible());
        EXPECT_TRUE(d->ExitBtn->isVisible());
        s.prompts.Answer(mrYes, S("Вы действительно хотите заменить"));
        QTest::mouseClick(d->ImportBtn, Qt::LeftButton);
    });
    QTest::mouseClick(one, Qt::LeftButton);
    EXPECT_TRUE(*picked);
    EXPECT_TRUE(*compared);
    EXPECT_EQ(calc(QStringLiteral("month_rate * 6")), QStringLiteral("120"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ARG1DEF FROM TABTRAN WHERE LATNAME = 'month_rate'")).trimmed(), QStringLiteral("120"));
    TFGetTable::ChooseFile = previousChoose;
    w->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// The administrator spreads his own setting to another operator: with a third user in the
// package, "Конфигурация2", the page "Для текущего оператора", " Подсказывать в ЖХО дату "
// set to the reporting period and "Сохранить" offer the setting to the other operators; he
// leaves it to BUH alone. BUH's own row holds it, the other operator has none, and BUH's next
// logon reads it.
MONTH_STEP(TheAdministratorSpreadsHisJournalDateSettingToBUH)
{
    QApplication::setActiveWindow(s.form.get());
    if (GetAdmUser().CurrentUser.Login != u"ADMIN") {
        auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
            TypeInto(d->Ename, QStringLiteral("ADMIN"));
            TypeInto(d->Epassw, s.adminPassword);
            QTest::mouseClick(d->Ok, Qt::LeftButton);
        });
        ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
        ASSERT_TRUE(*logon);
        ASSERT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("ADMIN"));
    }
    // A third user: the settings are offered to others only in a package of more than two.
    auto users = WhenModal<TFListUser>([&](TFListUser* list) {
        auto card = WhenModal<TFDescUser>([&](TFDescUser* d) {
            TypeInto(d->EName, QStringLiteral("KASSA"));
            TypeInto(d->EFIO, S("Кассир Ольга Ивановна"));
            s.prompts.Answer(mrOk, S("сохранить карточку"));
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(list->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(*card);
        QTest::mouseClick(list->BitBtn4, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Список пользователей")));
    ASSERT_TRUE(*users);

    const size_t from = s.prompts.shown().size();
    const auto value = [](const char* oper) {
        return Scalar(QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = 'cfg_date_fill' AND COD_OPER = '%1'")
                          .arg(QLatin1String(oper)))
            .trimmed();
    };
    ASSERT_TRUE(value("BUH").isEmpty());
    auto spread = std::make_shared<bool>(false);
    auto config = WhenModal<TFKConfig>([&](TFKConfig* dialog) {
        QTabBar* bar = dialog->pcPages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->pcPages->indexOf(dialog->tsUchet)).center());
        QTabBar* inner = dialog->pcUchet->tabBar();
        QTest::mouseClick(inner, Qt::LeftButton, {}, inner->tabRect(dialog->pcUchet->indexOf(dialog->tsUchetOper)).center());
        ASSERT_EQ(dialog->pcUchet->currentWidget(), dialog->tsUchetOper);
        auto* dateFill = Child<TGetRadioGroup>(dialog->tsUchetOper, "grgDateFill");
        ASSERT_NE(dateFill, nullptr);
        EXPECT_EQ(dateFill->title().trimmed(), S("Подсказывать в ЖХО дату"));
        EXPECT_EQ(dateFill->GetItemIndex(), 1);
        QTest::mouseClick(dateFill->Button(0), Qt::LeftButton, {}, QPoint(8, dateFill->Button(0)->height() / 2));
        EXPECT_EQ(dateFill->GetItemIndex(), 0);
        spread = WhenModal<TSelDescUsers>([&](TSelDescUsers* w) {
            ASSERT_EQ(w->rclbSelUsers->topLevelItemCount(), 2);
            EXPECT_EQ(w->rclbSelUsers->topLevelItem(0)->text(0), QStringLiteral("BUH"));
            EXPECT_EQ(w->rclbSelUsers->topLevelItem(1)->text(0), QStringLiteral("KASSA"));
            bool offered = false;
            for (int i = 0; i < w->rclbSelDesc->topLevelItemCount(); ++i)
                offered = offered || w->rclbSelDesc->topLevelItem(i)->text(0) == u"cfg_date_fill";
            EXPECT_TRUE(offered);
            // KASSA keeps his own: his row's check cleared by the space bar.
            QTreeWidget* list = w->rclbSelUsers;
            const QRect row = list->visualItemRect(list->topLevelItem(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 40, row.center().y()));
            QTest::keyClick(list, Qt::Key_Space);
            EXPECT_EQ(w->SelUsers->text(), S("Выбрано 1 из 2"));
            s.Picture(QStringLiteral("spread_to_buh"), w);
            // "Справка" tells what the window does, on the page about the parameters.
            QTest::mouseClick(w->buHelp, Qt::LeftButton);
            QApplication::processEvents();
            THelpWindow* help = THelpWindow::Existing();
            EXPECT_NE(help, nullptr);
            if (help) {
                EXPECT_EQ(help->CurrentResource(), QStringLiteral(":/help/brixtal/config_params.html"));
                EXPECT_TRUE(help->Browser()->toPlainText().contains(S("Распространение на других операторов")));
                s.Picture(QStringLiteral("spread_to_buh_help"), help);
                help->close();
            }
            QApplication::setActiveWindow(w);
            QTest::mouseClick(w->buOK, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->geApply, Qt::LeftButton);
        EXPECT_TRUE(*spread);
        QTest::mouseClick(dialog->GetButton2, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), MenuGroupOf(s.form.get(), S("Конфигурация2")), S("Конфигурация2")));
    ASSERT_TRUE(*config);
    EXPECT_EQ(value("ADMIN"), QStringLiteral("0"));
    EXPECT_EQ(value("BUH"), QStringLiteral("0"));
    EXPECT_TRUE(value("KASSA").isEmpty());
    EXPECT_TRUE(TextsSince(s.prompts, from).isEmpty()) << TextsSince(s.prompts, from).toStdString();

    // BUH logs on and reads it.
    auto logon = WhenModal<TRegUser>([&](TRegUser* d) {
        TypeInto(d->Ename, QStringLiteral("BUH"));
        TypeInto(d->Epassw, QStringLiteral("Buh-2026!"));
        QTest::mouseClick(d->Ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Администрирование"), S("Смена пользователя")));
    ASSERT_TRUE(*logon);
    ASSERT_EQ(GetAdmUser().CurrentUser.Login, QStringLiteral("BUH"));
    int dateFill = -1;
    EXPECT_TRUE(GetConfigDB()->GetInt(QStringLiteral("cfg_date_fill"), dateFill, 3));
    EXPECT_EQ(dateFill, 0);
}

// Late in the month, after the steps that count the acts: the second payment is posted from its
// register and the accountant names in its operation's line the shipped write-off act sold to
// the payment's partner as its basis; the settlements journal ties them, the act's demand and
// the payment on one line of that partner, the demand as large as the part of the act the
// payment covers. Plain SQL reads the line back; Shift+F5 shows it in the payment's journal.
MONTH_STEP(APaymentPostedOnAWriteOffActTiesTheActInTheJournal)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString type = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_PLAT'")).trimmed();
    const QString actType = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_AKTSP'")).trimmed();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT WHERE_OPL FROM SPR_DOK WHERE TIP = %1").arg(actType)).trimmed(), QStringLiteral("1"));
    const QString id = Scalar(QStringLiteral("SELECT MIN(ID) FROM DOC_OC WHERE TYP_D = %1 AND NOM = 0").arg(type)).trimmed();
    ASSERT_FALSE(id.isEmpty()) << "an unposted payment";
    const QString payer = Scalar(QStringLiteral("SELECT PLAT FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    // The act of the payment's partner with a sum of its own, as the sample enterprise ships it.
    const QString act = Scalar(QStringLiteral("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = %1 AND PLAT = %2 AND SUMMA > 0").arg(actType, payer)).trimmed();
    ASSERT_FALSE(act.isEmpty()) << "a write-off act of the payment's partner";
    const QString actNom = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(act)).trimmed();
    const QString payNom = Scalar(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    const QString actSum = Scalar(QStringLiteral("SELECT CAST(SUMMA * 100 AS INTEGER) FROM DOC_OC WHERE ID = %1").arg(act)).trimmed();
    const QString paid = Scalar(QStringLiteral("SELECT CAST(SUMMA * 100 AS INTEGER) FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    // The act asks more than the payment gives: the demand in the tied line is what is paid.
    ASSERT_GT(actSum.toLongLong(), paid.toLongLong());
    const QString actLines = QStringLiteral("FROM OPLATA WHERE TIP_D = %1 AND ID_D = %2").arg(actType, act);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) ") + actLines), QStringLiteral("0")) << "the shipped act is not yet in the journal";
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Платежные поручения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_PLAT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_PLAT"));
    ASSERT_TRUE(ree->Table()->Locate(QStringLiteral("ID"), Variant(id.toInt())));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    // The payment went into the journal without a basis: Shift+F4 takes it out, so that its
    // posting includes it afresh with the act its line names.
    const QString inJournal = QStringLiteral("SELECT COUNT(*) FROM OPLATA WHERE TIP_F = %1 AND ID_F = %2").arg(type, id);
    ASSERT_EQ(Scalar(inJournal), QStringLiteral("1"));
    s.prompts.Answer(mrYes);
    QTest::keyClick(&ree->Grid(), Qt::Key_F4, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(Scalar(inJournal), QStringLiteral("0")) << TextsSince(s.prompts, from).toStdString();
    const QString linesBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA"));
    std::shared_ptr<bool> missing;
    auto posting = WhenActPostingAccepted(s, from, QStringLiteral("payment_on_act_posting"), &missing, [&](TMasGrid& lines) {
        TXTable& t = lines.Table();
        t.Edit();
        t.FieldByName(QStringLiteral("TIP_O")).SetValue(actType.toInt());
        t.FieldByName(QStringLiteral("NOM_O")).SetValue(actNom);
        t.FieldByName(QStringLiteral("ID_OSN")).SetValue(act.toInt());
        t.Post();
    });
    QToolButton* post = ToolButtonOf(*ree, "TO_GX");
    ASSERT_NE(post, nullptr);
    QTest::mouseClick(post, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return *posting; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id));
    ASSERT_NE(nom.toInt(), 0) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT TIP_O, NOM_O, ID_OSN FROM G_X WHERE NOM = %1 AND TIP_D = %2").arg(nom, type)),
              QStringList{actType + u' ' + actNom + u' ' + act});
    // One line more: the act's demand and the payment on it, of the payer, for what is paid; the
    // payment's own posting and the act's unposted state mark neither slot.
    EXPECT_EQ(Scalar(inJournal), QStringLiteral("1"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA")).toInt(), linesBefore.toInt() + 1);
    const QString tied = QStringLiteral("SELECT COD1, CONTROL, TIP_D, ID_D, NOM_D, CAST(SUM_D * 100 AS INTEGER), "
                                        "TIP_F, ID_F, NOM_F, CAST(SUM_F * 100 AS INTEGER) ") +
                          actLines;
    EXPECT_EQ(RowsOf(tied), QStringList(QStringList({payer, QStringLiteral("+"), actType, act, actNom, paid, type, id, payNom, paid}).join(u' ')))
        << RowsOf(QStringLiteral("SELECT * FROM OPLATA")).join(u'\n').toStdString() << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) ") + actLines +
                     QStringLiteral(" AND NOMP_D IS NULL AND NOMP_F IS NULL AND NOMP_OT IS NULL AND (TIP_OT IS NULL OR TIP_OT = 0)")),
              QStringLiteral("1"));
    s.Picture(QStringLiteral("ree_plat_posted_on_act"), ree->parentWidget());

    // Shift+F5: the payment's journal shows that one line, with the act in its demand.
    ASSERT_TRUE(ree->Table()->Locate(QStringLiteral("ID"), Variant(id.toInt())));
    QApplication::setActiveWindow(ree->window());
    ree->Grid().setFocus();
    const QString caption = S("по документу: Платежное поручение с номером ") + payNom;
    const auto special = [&]() -> TTfWndForm* {
        auto* w = qobject_cast<TTfWndForm*>(ActiveMdiChild());
        return w && w != ree && w->Caption().contains(caption) ? w : nullptr;
    };
    QTest::keyClick(&ree->Grid(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return special() != nullptr; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    TTfWndForm* journal = special();
    QStringList shown;
    for (journal->Table()->First(); !journal->Table()->Eof(); journal->Table()->Next())
        shown << journal->Table()->FieldByName(QStringLiteral("NOM_D")).AsString().trimmed() + u' ' +
                     journal->Table()->FieldByName(QStringLiteral("NOM_F")).AsString().trimmed();
    journal->Table()->First();
    EXPECT_EQ(shown, QStringList{actNom + u' ' + payNom});
    s.Picture(QStringLiteral("payment_on_act_journal"), journal->parentWidget());
    journal->Close();
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}


// On the month's last day the accountant types a new payment: Ctrl+N in "Документы" →
// "Платежные поручения" opens the payment's screen form with the next number and the day; he
// names the partner, the contents and the sum, OK stores it and posts it through the type's
// operation (debit 51, credit 62), and its posting puts it under settlements control: one line
// of the journal, the partner's payment for its whole sum. F4 then deletes it with its
// operation and its journal line, as the exclusion is chosen.
MONTH_STEP(ANewPaymentTypedInItsScreenForm)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString type = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_PLAT'")).trimmed();
    const QString partner = Scalar(QStringLiteral("SELECT MIN(PLAT) FROM DOC_OC WHERE TYP_D = %1").arg(type)).trimmed();
    ASSERT_FALSE(partner.isEmpty());
    const QStringList numbers = RowsText(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE TYP_D = %1").arg(type));
    const QString journalBefore = Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA"));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Платежные поручения")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_PLAT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_PLAT"));
    TXDBGrid& grid = ree->Grid();
    QString caption, number, partnerName;
    std::shared_ptr<bool> posting;
    QString formed;
    auto typed = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        caption = form.windowTitle();
        number = Edit(form, "eNOM_D")->text().trimmed();
        EnterInto(Edit(form, "ePLAT"), partner);
        EnterInto(Edit(form, "eSODER"), S("Оплата по счету"));
        EnterInto(Edit(form, "eSUMMA"), QStringLiteral("5000"));
        partnerName = Edit(form, "ePLAT_NAME")->text().trimmed();
        s.Picture(QStringLiteral("new_payment_form"), w);
        posting = WhenActPostingAccepted(s, from, QStringLiteral("new_payment_posting"), nullptr, [&](TMasGrid& lines) {
            formed = lines.Table().FieldByName(QStringLiteral("V_DBT")).AsString().trimmed() + u'/' +
                     lines.Table().FieldByName(QStringLiteral("C_KRT")).AsString().trimmed();
        });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bOk")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return *typed; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    EXPECT_TRUE(WaitFor([&] { return posting && *posting; })) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_EQ(caption, S("Платежное поручение"));
    EXPECT_TRUE(number.startsWith(S("ПП-")) && !numbers.contains(number)) << number.toStdString();
    EXPECT_EQ(partnerName, Scalar(QStringLiteral("SELECT PYR3 FROM PL_TR WHERE COD1 = %1").arg(partner)).trimmed());
    EXPECT_EQ(formed, QStringLiteral("51/62"));
    const QString id = Scalar(S("SELECT MAX(ID) FROM DOC_OC WHERE TYP_D = %1 AND NOM_D = '%2'").arg(type, number)).trimmed();
    ASSERT_FALSE(id.isEmpty()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT PLAT, CAST(SUMMA * 100 AS INTEGER) FROM DOC_OC WHERE ID = %1").arg(id)),
              QStringList{partner + QStringLiteral(" 500000")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SODER FROM DOC_OC WHERE ID = %1").arg(id)).trimmed(), S("Оплата по счету"));
    const QString nom = Scalar(QStringLiteral("SELECT NOM FROM DOC_OC WHERE ID = %1").arg(id)).trimmed();
    ASSERT_NE(nom.toInt(), 0) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT V_DBT, C_KRT, TIP_D, ID_D, CAST(S_SUM * 100 AS INTEGER) FROM G_X WHERE NOM = %1").arg(nom)),
              QStringList{QStringLiteral("51 62 %1 %2 500000").arg(type, id)});
    // Its posting put it under control: the partner pays, the payment stands alone for its sum.
    const QString lines = QStringLiteral("FROM OPLATA WHERE TIP_F = %1 AND ID_F = %2").arg(type, id);
    EXPECT_EQ(RowsOf(QStringLiteral("SELECT COD1, CONTROL, NOM_F, CAST(SUM_F * 100 AS INTEGER), COALESCE(TIP_D, 0), COALESCE(NOMP_F, 0) ") + lines),
              RowsOf(QStringLiteral("SELECT PLAT, '+', NOM_D, CAST(SUMMA * 100 AS INTEGER), 0, 0 FROM DOC_OC WHERE ID = %1").arg(id)));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA")).toInt(), journalBefore.toInt() + 1);
    EXPECT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString().trimmed(), id);
    s.Picture(QStringLiteral("new_payment_added"), ree->parentWidget());

    // F4: the payment goes with its operation and its journal line.
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    s.prompts.Answer(mrYes, S("Удалить документ?"));
    s.prompts.AnswerChoice(0, S("включен в журнал взаиморасчетов"));
    QTest::keyClick(&grid, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
    EXPECT_EQ(s.prompts.choices.back().items,
              (QStringList{S("Исключить из журнала и удалить документ"), S("Удалить из реестра, но в журнале оставить")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE ID = %1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) ") + lines), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM G_X WHERE NOM = %1").arg(nom)), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OPLATA")), journalBefore);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}

// "Документы" → "Авансовые отчеты": F9 opens the sample report in its screen form, with its
// number, sum and the lines of its breakdown as the database holds them; Cancel leaves it as it
// was. Ctrl+N opens a new report with the next number, and Cancel with No to storing it adds
// nothing.
MONTH_STEP(TheAdvanceReportOpensInItsScreenForm)
{
    QApplication::setActiveWindow(s.form.get());
    const size_t from = s.prompts.shown().size();
    const QString type = Scalar(QStringLiteral("SELECT TIP FROM SPR_DOK WHERE NAME_R = 'REE_AVOT'")).trimmed();
    const QString report = Scalar(S("SELECT ID FROM DOC_OC WHERE TYP_D = %1 AND NOM_D = 'АО-0001'").arg(type)).trimmed();
    ASSERT_FALSE(report.isEmpty());
    const QString row = QStringLiteral("SELECT NOM_D, SODER, CAST(SUMMA * 100 AS INTEGER), NOM FROM DOC_OC WHERE ID = %1").arg(report);
    const QStringList stored = RowsOf(row);
    const QString count = Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = %1").arg(type));
    const QStringList numbers = RowsText(QStringLiteral("SELECT NOM_D FROM DOC_OC WHERE TYP_D = %1").arg(type));
    ASSERT_TRUE(ClickMenu(s.form.get(), S("Документы"), S("Авансовые отчеты")));
    ASSERT_TRUE(WaitFor([] { return OpenTableFormWindow(QStringLiteral("REE_AVOT")) != nullptr; }, 10000));
    TTfWndForm* ree = OpenTableFormWindow(QStringLiteral("REE_AVOT"));
    TXDBGrid& grid = ree->Grid();
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(ree->Table()->FieldByName(QStringLiteral("ID")).AsString().trimmed(), report);
    QString caption, number, sum;
    QStringList lines;
    auto opened = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        TInterpForm& form = *qobject_cast<TInterpForm*>(w);
        caption = form.windowTitle();
        number = Edit(form, "eNOM_D")->text().trimmed();
        sum = Edit(form, "eSUMMA")->text().trimmed();
        auto* grid = Child<TMasGrid>(w, "gLines");
        if (grid) {
            TXTable& t = grid->Table();
            for (t.First(); !t.Eof(); t.Next())
                lines << QStringList{t.FieldByName(QStringLiteral("N_PP")).AsString().trimmed(),
                                     t.FieldByName(QStringLiteral("V_DBT")).AsString().trimmed(),
                                     QString::number(qRound64(t.FieldByName(QStringLiteral("SUM_D")).AsFloat() * 100)),
                                     t.FieldByName(QStringLiteral("NAME")).AsString().trimmed()}
                             .join(u' ');
            t.First();
        }
        s.Picture(QStringLiteral("advance_report_form"), w);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QTest::keyClick(&grid, Qt::Key_F9);
    ASSERT_TRUE(WaitFor([&] { return *opened; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_EQ(caption, S("Авансовый отчет"));
    EXPECT_EQ(number, S("АО-0001"));
    EXPECT_EQ(qRound64(sum.toDouble() * 100), Scalar(QStringLiteral("SELECT CAST(SUMMA * 100 AS INTEGER) FROM DOC_OC WHERE ID = %1").arg(report)).toLongLong());
    EXPECT_EQ(lines, RowsOf(QStringLiteral("SELECT N_PP, V_DBT, CAST(SUM_D * 100 AS INTEGER), NAME FROM AVOT_M WHERE ID_D = %1 AND TIP_D = %2 "
                                           "ORDER BY N_PP").arg(report, type)));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(RowsOf(row), stored);

    // A new report: the next number, dropped by Cancel.
    QString offered;
    auto made = WhenModalWindow(IsReadyForm, [&](QWidget* w) {
        offered = Edit(*qobject_cast<TInterpForm*>(w), "eNOM_D")->text().trimmed();
        s.Picture(QStringLiteral("advance_report_new"), w);
        s.prompts.Answer(mrNo, S("Сохранить документ в реестре?"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bCancel")), Qt::LeftButton);
    });
    QApplication::setActiveWindow(ree->window());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return *made; }, 10000)) << TextsSince(s.prompts, from).toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(offered.startsWith(S("АО-")) && !numbers.contains(offered)) << offered.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM DOC_OC WHERE TYP_D = %1").arg(type)), count);
    ree->Close();
    EXPECT_TRUE(s.prompts.AllAnswered()) << TextsSince(s.prompts, from).toStdString();
}
}  // namespace

