// The settlements control put behind the registers, the journal of business operations, the
// deletion of a document, the edit permission of an opened one and the script object.

#include "accounting/gx_journal.h"
#include "documents/doc_edit_permission.h"
#include "documents/ree_delete.h"
#include "documents/ree_handlers.h"
#include "documents/ree_window.h"
#include "modules/settlements/forms/opl_data_windows.h"
#include "modules/settlements/forms/opl_mass_form.h"
#include "modules/settlements/opl_avot.h"
#include "modules/settlements/opl_control.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <QWidget>

// Each assignment puts a settlements function behind a hook that other modules call, and the
// lambdas adapt the argument lists. A later assignment to the same hook would replace the one made
// here.
void InstallSettlementsControl()
{
    OplControlSteps().MassDialog = &ShowMassOplataDialog;
    OplControlSteps().IncludeAvansReport = &IncludeAvansReport;
    OplControlSteps().ShowDocOplata = [](qint32 type, qint32 id, const QString& number, bool modal) {
        ShowDocOplata(type, id, number, modal);
    };
    GxJournalServices().IncludeDocsInOplata = [](TDataSet& table, bool fromPosting, int code, TWaitBox* wait) {
        // A data set that is not a TXTable is passed over without a message.
        if (auto* x = dynamic_cast<TXTable*>(&table)) IncludeDocsInOplata(*x, fromPosting, code, wait);
    };
    ReeWindowSteps().IncludeDocsInOplata = [](TTfCom& com, int mode) {
        if (!com.Table) return;
        TInsList* marks = nullptr;
        // Marks exist only when the form is a TTfWndForm. Otherwise the call gets a null list and
        // an empty key name, and without cargo the kind is 0.
        if (auto* window = dynamic_cast<TTfWndForm*>(com.Form)) marks = window->InsList();
        const TReeCargo* cargo = TTfREE::Cargo(com);
        IncludeDocsInOplata(*com.Table, false, mode, nullptr, marks, marks ? marks->KeyName() : QString(),
                            cargo ? cargo->OplataKind : 0);
        if (marks && marks->Grid) marks->Grid->update();
    };
    ReeWindowSteps().OplataControlDoc = [](const TReeInfo& type, TMasOb& places, TOsnParams& bases) {
        OplataControlDoc(type, places, bases);
    };
    RegisterDeleteSeams().OplataControl = [](TMasOb& places, TWaitBox* wait) {
        // Deletion and edit permission run the same OplataControl over the places given; the calls
        // differ in the third argument, -1 here and -4 for the permission.
        return OplataControl(places, false, -1, wait, nullptr);
    };
    DocEditPermissionSteps().HeldBySettlements = [](TMasOb& places, TWaitBox* wait) {
        return OplataControl(places, false, -4, wait, nullptr);
    };
}
