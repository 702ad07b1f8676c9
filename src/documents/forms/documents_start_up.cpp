#include "documents/forms/documents_start_up.h"

#include "documents/anal_ref_books.h"
#include "documents/doc_find.h"
#include "documents/doc_grid_element.h"
#include "documents/doc_links.h"
#include "documents/doc_print.h"
#include "documents/doc_reread.h"
#include "documents/doc_text_actions.h"
#include "documents/doc_view.h"
#include "documents/forms/doc_grid_element_form.h"
#include "documents/forms/doc_new_current_form.h"
#include "documents/forms/doc_open_form.h"
#include "documents/forms/doc_subtables_dialog.h"
#include "documents/forms/doc_view_form.h"
#include "documents/forms/dog_etaps.h"
#include "documents/forms/lock_tf_handlers.h"
#include "documents/forms/ree_buttons.h"
#include "documents/forms/ree_colors.h"
#include "documents/forms/ree_delete_forms.h"
#include "documents/forms/ree_forms.h"
#include "documents/forms/ree_open_controls.h"
#include "documents/forms/subtable_grid_form.h"
#include "documents/forms/text_doc_form.h"
#include "documents/forms/utility_action_windows.h"
#include "documents/forms/vv_osn.h"
#include "documents/mirrors_builtins.h"
#include "documents/mirrors_target.h"
#include "documents/partner_check.h"
#include "documents/plan_ch_steps.h"
#include "documents/ree_delete.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_lookups.h"
#include "documents/ree_new_rows.h"
#include "documents/ree_open.h"
#include "documents/ree_script.h"
#include "documents/ree_setup.h"
#include "configdb/alias_man.h"
#include "documents/lock_connection.h"
#include "documents/ree_window.h"
#include "documents/stage_journals.h"
#include "documents/utility_actions.h"
#include "refbooks/forms/spr_scrform_form.h"
#include "refbooks/rate_tables.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/tf_print_choice.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tt_man.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/tbl_man.h"

void InstallDocuments()
{
    // The numbering wraps the document and posting-line services first; the partner checks
    // and the contracts' lines wrap it in turn.
    InstallDocNumbering();
    InstallPartnerChecks();
    // The analytics of posting lines are chosen and checked in the books of their kinds.
    InstallAnalRefBooks();
    SprScrFormSteps().RefreshScreenForm = [](TMasOb& array) { SubtableGrid::RefreshScreenForm(array); };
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
    InstallPlanChBookSteps();
    // The lock configuration's and the lock log's forms: parameter lists, caption formulas and
    // the administrators' cleaning of the log.
    RegisterLockComponents();
    // Posting schemes write into tables named by alias; their formulas run procedures and draw
    // keys ("Cистемные процедуры"), their procedures number data sets (EnumerateID).
    InstallMirrorTableTargets();
    RegisterMirrorFunctions();
    // A basis of a kind the document links do not allow is refused or asked about.
    InstallDocLinks();
    // The requisites of new documents: the sample or source dialog and the requisites copy.
    InstallRequisitesSourceForms();
    // "Описание таблицы" names and chooses table types and offers the logical database aliases,
    // the logical locks' connection among them; the table-form designer's "Описание..." opens it.
    TblEditSteps().TypeCaption = [](const QString& type) {
        const TTTypeItem* item = GetTTypeMan()->FindType(type);
        return item ? item->Info.Description : QString();
    };
    TblEditSteps().ChooseType = [](QString& type) { return ChooseTableType(type); };
    TblEditSteps().AddAliasNames = [](QStringList& names) {
        AliasMan().AddActiveAliasNames(names);
        // The connection of the logical locks is made when first used; its tables are described.
        if (!names.contains(QLatin1String(kLockConnection), Qt::CaseInsensitive)) names << QLatin1String(kLockConnection);
    };
    TfEditServices().EditTblInfo = [](QObject* owner, TTblItem& table) {
        return GetTblMan()->EditTblInfo(owner, table, false);
    };
}
