#include "fixedassets/forms/program_services.h"

#include "accounting/kor_ch_form.h"
#include "accounting/plan_ch.h"
#include "documents/plan_ch_steps.h"
#include "accounting/currency_details.h"
#include "accounting/anal_info.h"
#include "accounting/forms/formula_error_dialog.h"
#include "documents/ree_script.h"
#include "documents/forms/dog_etaps.h"
#include "documents/forms/ree_buttons.h"
#include "documents/forms/lock_tf_handlers.h"
#include "documents/forms/vv_osn.h"
#include "documents/doc_text_actions.h"
#include "documents/forms/text_doc_form.h"
#include "documents/forms/utility_action_windows.h"
#include "documents/utility_actions.h"
#include "accounting/forms/gx_form_link.h"
#include "accounting/forms/gx_grid_actions.h"
#include "accounting/forms/prov_avot_dialog.h"
#include "accounting/forms/prov_doks.h"
#include "accounting/forms/sal_cnt_dialog.h"
#include "accounting/oplata_marks.h"
#include "documents/mirrors_builtins.h"
#include "documents/mirrors_target.h"
#include "documents/doc_links.h"
#include "documents/doc_print.h"
#include "documents/partner_check.h"
#include "documents/doc_reread.h"
#include "documents/forms/doc_grid_element_form.h"
#include "documents/stage_journals.h"
#include "documents/doc_grid_element.h"
#include "documents/ree_guards.h"
#include "documents/ree_lookups.h"
#include "documents/ree_new_rows.h"
#include "documents/ree_setup.h"
#include "fixedassets/oc_amort_marks.h"
#include "fixedassets/oc_amort_summary.h"
#include "fixedassets/oc_svod_build.h"
#include "fixedassets/oc_svod_by_queries.h"
#include "fixedassets/oc_prov_ree.h"
#include "accounting/forms/gx_journal_window.h"
#include "accounting/forms/corr_an_window.h"
#include "accounting/forms/missing_anal_dialog.h"
#include "accounting/forms/selec_tip.h"
#include "admin/adm_startup.h"
#include "commondb/currency_rate.h"
#include "admin/forms/reg_user_form.h"
#include "admin/forms/text_edit_form.h"
#include "admin/vsp_actions.h"
#include "common/command_services.h"
#include "common/detail_date.h"
#include "common/app_exception.h"
#include "commondb/tab_tran.h"
#include "configdb/config_dialog_params.h"
#include "configdb/config_lookups.h"
#include "configdb/logon.h"
#include "fixedassets/forms/move_form_open.h"
#include "fixedassets/forms/oc_dispatch_windows.h"
#include "fixedassets/forms/oc_field_action_windows.h"
#include "reports/bp_report.h"
#include "reports/forms/list_reports.h"
#include "screenforms/choose_forms.h"
#include "tableforms/tf_edit_checks.h"
#include "scripting/forms/inp_period_form.h"
#include "tables/forms/tbl_expr_builder.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/oc_register.h"
#include "documents/ree_handlers.h"
#include "documents/ree_open.h"
#include "documents/forms/doc_open_form.h"
#include "documents/forms/ree_open_controls.h"
#include "documents/forms/ree_forms.h"
#include "documents/forms/ree_colors.h"
#include "documents/ree_window.h"
#include "documents/ree_delete.h"
#include "documents/forms/ree_delete_forms.h"
#include "documents/forms/doc_subtables_dialog.h"
#include "documents/doc_view.h"
#include "documents/forms/doc_new_current_form.h"
#include "documents/forms/doc_view_form.h"
#include "fixedassets/oc_settings.h"
#include "refbooks/forms/otdel_window_steps.h"
#include "refbooks/forms/spr_window_steps.h"
#include "refbooks/otdel_rules.h"
#include "refbooks/forms/spr_scrform_form.h"
#include "refbooks/partner_card.h"
#include "documents/forms/subtable_grid_form.h"
#include "admin/tf_access.h"
#include "refbooks/spr_handlers.h"
#include "refbooks/forms/rate_grids.h"
#include "refbooks/rate_tables.h"
#include "taxes/forms/tax_dialog.h"
#include "taxes/tax_schemes_book.h"
#include "fixedassets/oc_tax_check.h"
#include "platform/crypto/crypto_error.h"
#include "platform/print/forms/qt_print.h"
#include "screenforms/forms/any_params_forms.h"
#include "screenforms/print_form_interpr.h"
#include "queries/forms/ask_params_dlg.h"
#include "queries/forms/query_form.h"
#include "queries/query_man.h"
#include "reports/forms/prt_info_edit_form.h"
#include "reports/forms/tf_report_form.h"
#include "reports/forms/xr_view_form.h"
#include "reports/forms/xl_pro_form.h"
#include "reports/prt_info.h"
#include "reports/report_man.h"
#include "scripting/bp_services.h"
#include "tableforms/forms/cond_form.h"
#include "tableforms/forms/memo_edit.h"
#include "tableforms/forms/tf_file_dialogs.h"
#include "tableforms/forms/tf_ref_book_windows.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"
#include "platform/base/exception.h"
#include "reports/forms/ask_rep_params_form.h"
#include "screenforms/common_places_service.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/wiz_form.h"
#include "screenforms/forms/mf_preview.h"
#include "screenforms/forms/tf_print_choice.h"
#include "screenforms/report_dat_files.h"
#include "fixedassets/oc_report_param_defaults.h"
#include "screenforms/forms/print_forms_dialogs.h"
#include "screenforms/forms/word_setup_dialogs.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/word_setup.h"
#include "tables/xtable.h"
#include "tables/forms/tbl_list_form.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "configdb/alias_man.h"
#include "configdb/forms/alias_forms.h"

#include <QApplication>

void InstallProgramServices()
{
    CryptoInit();
    InstallStartUpServices();
    InstallStartUpForms();
    InstallPartnerChecks();
    RegisterConfigParams();
    // Formulas and documents read currency rates from SPR_CURS.
    SetCurrencyRateReader(&GetCurrencyRate);
    RegisterOCSettings();
    // Reports measure and print with the installed fonts and printers; "Настройка печати"
    // edits the default print settings.
    InstallQtPrint();
    // The notebook reads and writes rich text with the printing layer's RTF.
    InstallNotebookRtf();
    RegisterPrintSettingsParams();
    InstallPrintSettingsForms();
    // A printed form's pages are previewed in "Просмотр".
    InstallMFPreview();
    // A Word template's parameters marked to be asked are asked in "Заполнение параметров".
    WordTemplateSeam().AskParams = AskAnyParams;
    // Word templates are filled by the program's own .docx back end, which stands for the
    // latest version; "Поддержка печати документов .docx..." of "Конфигурация" tells what
    // the workstation has for printing and opening them.
    InstallWordSetup();
    InstallWordSetupDialogs();
    // A Word template is filled, previewed, edited and printed in "Формирование документа".
    InstallWordIntrp();
    // The menu's report items find their templates in the template stores.
    InstallReportManager();
    // Built reports open in their view window.
    InstallReportView();
    InstallReportDatFiles();
    // "Печать..." of a table form offers its items in one choice; the list printing prints
    // the rows of a table form or a query result as a list of chosen columns.
    InstallTfReportForm();
    InstallTfPrintChoice();
    // Its printed forms are chosen in "Печать документа" and print the current or the marked
    // documents; a table form's list is put together in "Печатные формы".
    InstallPrintFormsDialogs();
    InstallScreenFormDesigner();
    // "Экспорт в MS Excel" of table forms and query windows, and reports in a sheet.
    InstallSheetExport();
    // The menu, the preparatory and final actions and the closing of the MDI windows at a
    // change of user.
    InstallMenuStartUpHooks();
    // The register's components serve every form over a fixed-asset table from now on. They
    // go first: the manager serves a form by the component registered last for its alias, and
    // the reference books' own component for KOR_GRP, registered next, is the one that serves
    // the groups of typical operations.
    RegisterOCComponents();
    // Every table form of table type "SPR" is a reference book served by one handler set.
    RegisterSprTfComs();
    InitSprHandlers();
    InstallSprWindowSteps();
    // The department book keeps consistent periods of validity and shows the departments
    // valid for a chosen period.
    InitOtdelUnit();
    InstallOtdelWindowSteps();
    // A book's row in its screen form with its linked grids, the look-ups of its columns, the
    // partner card and the document-type book.
    InstallSprScrForms();
    SprScrFormSteps().RefreshScreenForm = [](TMasOb& array) { SubtableGrid::RefreshScreenForm(array); };
    PartnerCardSteps().IsOwnRecord = [](TXTable& table) { return IsOwnRecord(table); };
    ConfigLookups().PartnerCard = [](int& code) {
        qint32 card = code;
        const bool saved = OpenPartnerCard(card);
        if (saved) code = card;
        return saved;
    };
    // The dialog "Расчет налогов" of the tax engine, and the tax-schemes book on the
    // reference-book handlers.
    InstallTaxDialog();
    TaxBookSteps().AttachReferenceBook = [](TTfCom& com) {
        com.OnNewRecord = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoNewRecord(t); };
        com.OnCallLookup = [](TField& f) { if (TTfSPR* spr = GetTfSPR()) spr->DoCallLookup(f); };
        com.BeforePost = [](TDataSet& t) { if (TTfSPR* spr = GetTfSPR()) spr->DoBeforePost(t); };
    };
    TaxBookSteps().IsMdiChild = [](TTfCom& com) {
        return SprWindowSteps().IsMdiChild ? SprWindowSteps().IsMdiChild(com) : false;
    };
    RegisterTaxSchemeForms();
    InstallMoveScreenForm();
    // Every table form of table type "REE" is a document register served by one handler set.
    InitReeHandlers();
    InstallRegisterSetUp();
    // Its grid guards the documents and new rows get their type and settlement month.
    InstallRegisterGuards();
    // A register row is brought up to date from the database before it is edited, opened or
    // deleted.
    InstallDocReRead();
    // The stage journals of contracts, the grid elements of document forms and the postings
    // of G_X in sub-table grids.
    RegisterStageJournal();
    InstallDocGridElementForms();
    InstallRegisterNewRows();
    // F7 and typing in its contract, stage, basis, embedded-document and month columns.
    InstallRegisterLookups();
    InstallRegisterLookupForms();
    DocPrintSteps().PrintForms = &PrintFromTableForm;
    InstallReeForms();
    // The register window: its period, settlements items and colours.
    InstallReeWindow();
    InstallReeWindowForms();
    // Deleting documents from a register with everything derived from them.
    InstallRegisterDeletion();
    InstallRegisterDeletionForms();
    // The document-type form's dialog of subordinate tables.
    InstallDocSubtablesActions();
    // The register's toolbar buttons and its print button.
    InstallReeButtons();
    // The contract's stage list by the buttons "ET" and "ETV".
    InstallDogEtaps();
    // The register opens its documents, and adds new ones, in their screen forms.
    InstallRegisterOpening();
    InstallDocOpenForm();
    // A screen form's grid over a register's table opens and adds its documents the same way.
    InstallRegisterOpeningControls();
    // A document mentioned in a journal row or named by its number is shown read-only.
    InstallDocView();
    InstallDocViewForms();
    // A document's stored text by F7 on its file-name place and by the table forms' buttons
    // VIEW_TEXTDOC, EDIT_TEXTDOC and VIEW_DOKS.
    RegisterDocumentButtons();
    InstallDocTextDialog();
    // The field actions' shared state, and the help button of document forms over its form.
    InitFieldActionsUnit();
    InstallUtilityActionWindows();
    // A new document from the current one asks its type in the dialog.
    InstallNewDocForms();
    // Procedures work with the documents of a type through the class "Reestr".
    InstallReestrClass();
    RegisterReeTfCom();
    // The currency rates: their table forms look up as the registers do, and the rate grids of
    // the currency card take the grid elements' calendar and refresh.
    RateTableSteps().RegisterLookup = [](TField& f) { if (TTfREE* r = GetTfREE()) r->DoCallLookup(f); };
    RateTableSteps().GridLookup = &GridDateLookup;
    RateTableSteps().AfterGridChange = &RecalcContractPayments;
    RegisterRateTableForms();
    // The reference book of analytic kinds checks its forms and fields, and forgets the
    // cached kind after each change.
    RegisterKodAncdCom();
    // The chart of accounts in sections with the guard of accounts in use; the numbering of
    // account mnemonics.
    RegisterPlanChForms();
    InstallPlanChForms();
    InstallPlanChBookSteps();
    // The allowed correspondences and typical operations in one window.
    RegisterKorChTfComs();
    InstallKorChWindowSteps();
    // The lock configuration's and the lock log's forms: parameter lists, caption formulas and
    // the administrators' cleaning of the log.
    RegisterLockComponents();
    // The journal's analytic kinds beyond the built-in ones and document types come from the
    // analytic dictionary.
    SetAccountAnalDescSource([](const QString& code, TAncdInfo& info) { return FillAccountAnalDesc(code, info, false); });
    // The menu's "Tune" items run the module's commands.
    InstallOCDispatchWindows();
    InstallOCFieldActionWindows();
    // Named queries run from the menu and by alias; the identifier service's GET_AND_INC.
    InstallQueryLibrary();
    InstallAskParamsDialog();
    // A report asks its run-time parameters in "Параметры для формирования отчета".
    InstallAskRepParamsDialog();
    RegisterOCReportParamDefaults();
    // Business procedures run by alias from menus, table forms, tables and the engine.
    InstallBPManServices();
    // Procedures fill and print reports (Report, PrintReport) and ask periods (BP_Period).
    InstallBPReport();
    InstallPeriodInputForm();
    // The engine's stored calculations (a card's tax value) run as business procedures.
    SetBPPrgRun(RunStoredCalculation);
    // Posting schemes write into tables named by alias; their formulas run procedures and draw
    // keys ("Cистемные процедуры"), their procedures number data sets (EnumerateID).
    InstallMirrorTableTargets();
    RegisterMirrorFunctions();
    // Procedures of table forms see the common places of the window's record; F9 opens the
    // screen form of the description over them.
    InstallScreenForms();
    // Every formula that uses the translator table sees the user functions of TABTRAN.
    InstallTabTranIds();
    // Formula fields open the formula constructor.
    InstallExprBuilder();
    InstallQueryWindows();
    // A register of several document types lets the user choose the type.
    InstallSelecTip();
    // A basis of a kind the document links do not allow is refused or asked about.
    InstallDocLinks();
    // The requisites of new documents: the sample or source dialog and the requisites copy.
    InstallRequisitesSourceForms();
    // The journal's write lists the analytic codes an operation still lacks.
    InstallMissingAnalitDialog();
    // The posting lines reach the place-bound grid and edits of the form that shows them.
    InstallGxFormLink();
    // The posting's screen form over an operation, with its lines and analytics grids.
    InstallGxPostingForm();
    // A document's operation removed from the journal takes its settlement marks with it.
    InstallOplataMarks();
    InstallProvAvotDialog();
    // Posting documents asks "Проводка документов" and the typical operation of a document.
    InstallProvDoksDialogs();
    // Clearing a period removes its amortisation operations from the journal.
    InstallAmortJournal();
    // The asset operations and amortisation rows are posted into the journal.
    InstallOCProvEntries();
    // The amortisation summary's window hides the splits not chosen and posts its rows.
    InstallAmortSummarySteps();
    // The consolidated statement is built by the installation's queries and printed.
    InstallSvodByQueriesSteps();
    // The amortisation totals are built card by card and printed.
    InstallSvodBuildSteps();
    // The journal windows G_X and G_X_V and the other forms over the journal table.
    InstallGxJournalWindows();
    // The journal's SAL_CNT shows the balance remainders of a line's accounts.
    InstallSalRemainders();
    // "Проверка аналитики..." of the journal: the reconciliation window, its result form
    // CORR_ANCD and the breakdown editor.
    InstallCorrAnWindows();
    // A typical-operation formula that fails is shown with its row and position.
    InstallFormulaErrorDialog();
    // Amounts in words name their currency from the currency reference book SPR_COD.
    InstallCurrencyDetails();
    // The program maps its configuration stores through the installation's paths table.
    UsePathsTable() = true;

    // The menu's calendar opens on today's date; its calculator is the main window's one.
    SetCommandWindow(TCommandWindow::Calendar, [](const QString&) {
        TDetailDate today;
        SelectDate(&today);
        return true;
    });
    SetCommandWindow(TCommandWindow::Calculator, [](const QString&) {
        MainFormServices().RunCalculator();
        return true;
    });

    // The configuration dialog's default tax scheme is chosen in its reference book's table form.
    ConfigLookups().Ref(TConfigRef::TaxScheme).Choose = [](QString& code) {
        try {
            TXTable table;
            if (!GetTfMan()->Lookup(QApplication::activeModalWidget(), table, nullptr, nullptr, QStringLiteral("SPR_NAL")))
                return false;
            code = table.FieldByAlias(QStringLiteral("COD")).AsString();
            return true;
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return false;
    };

    // Open table forms follow the changes of their tables and are re-read periodically.
    InstallTableFormsRefresh();
    InstallTfWindows();
    // The designer of table forms opens the screen-form list, the printed-form list and the
    // report templates of a form.
    TTfEditServices& tfEdit = TfEditServices();
    tfEdit.ChooseScrForm = [](QString& alias, const TTblInfo* table) { return ChooseForms(alias, table); };
    tfEdit.ChoosePrintForms = [](QString& list, const TTfInfo& info) { return ChoosePrintForms(list, &info, QString()); };
    tfEdit.ChooseReports = [](QString& list, const QString& tableAlias, const QString& tfAlias, QObject* owner) {
        return ChooseTfReports(list, tableAlias, tfAlias, QString(), qobject_cast<QWidget*>(owner));
    };
    // The reference-book look-up chooses a field's allowed value in its list window.
    InstallTfRefBookWindows();
    StartTfAutoRefresh();
    StartTfCursorTimer();
    // Multi-line text fields of the grids open in memo editors.
    InstallTfMemoEditors();
    // Filter, search and colour rules of the windows open the condition editors.
    InstallCondEditors();
    // Files kept in BLOB fields: their dialogs, and their rows deleted with a record.
    InstallTfFileCommands();
    // "Мастер таблиц": the table list with its import and comparisons, the picker of
    // "Сравнить разные" and the logical database aliases of its button.
    InstallTblListForm();
    TblManWindows().PickTable = [](QObject* owner, const std::vector<TTblItem*>& entries, int current) {
        TSelTableForm picker(qobject_cast<QWidget*>(owner));
        for (TTblItem* item : entries) picker.AddItem(item);
        if (current >= 0 && current < int(entries.size())) picker.SelectEntry(entries[size_t(current)]);
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == picker.SelectedItem()) return int(i);
        return -1;
    };
    TblManWindows().ShowAliasList = [](QObject*) {
        TAliasListForm aliases(AliasMan());
        aliases.exec();
    };
}
