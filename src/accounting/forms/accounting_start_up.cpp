#include "accounting/forms/accounting_start_up.h"

#include "accounting/anal_info.h"
#include "accounting/anal_kind_info.h"
#include "accounting/currency_details.h"
#include "accounting/forms/corr_an_window.h"
#include "accounting/forms/formula_error_dialog.h"
#include "accounting/forms/gx_form_link.h"
#include "accounting/forms/gx_grid_actions.h"
#include "accounting/forms/gx_journal_window.h"
#include "accounting/forms/missing_anal_dialog.h"
#include "accounting/forms/prov_avot_dialog.h"
#include "accounting/forms/prov_doks.h"
#include "accounting/forms/sal_cnt_dialog.h"
#include "accounting/forms/selec_tip.h"
#include "accounting/kor_ch_form.h"
#include "accounting/oplata_marks.h"
#include "accounting/plan_ch.h"

void InstallAccounting()
{
    // The reference book of analytic kinds checks its forms and fields, and forgets the
    // cached kind after each change.
    RegisterKodAncdCom();
    // The chart of accounts in sections with the guard of accounts in use; the numbering of
    // account mnemonics.
    RegisterPlanChForms();
    InstallPlanChForms();
    // The allowed correspondences and typical operations in one window.
    RegisterKorChTfComs();
    InstallKorChWindowSteps();
    // The journal's analytic kinds beyond the built-in ones and document types come from the
    // analytic dictionary.
    SetAccountAnalDescSource([](const QString& code, TAncdInfo& info) { return FillAccountAnalDesc(code, info, false); });
    // A register of several document types lets the user choose the type.
    InstallSelecTip();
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
}
