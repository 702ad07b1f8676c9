/*
 * Wraps the form interpreter as the screen form the document opener asks for, so the opener
 * reaches loading, grids, saving, view mode and showing through one interface. InstallDocOpenForm
 * stores the factory, which makes a new wrapper on each call, working on the array given to it.
 * The array must live as long as the wrapper.
 */
#include "documents/forms/doc_open_form.h"

#include "common/forms/form_view_mode.h"
#include "documents/doc_open.h"
#include "documents/doc_save_info.h"
#include "documents/forms/doc_save_form.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/tf_info.h"

namespace {

class TInterprDocForm : public TDocScreenForm {
public:
    explicit TInterprDocForm(TMasOb& array) : interp_(&array, false) {}

    void InstallPrint(TDokSaveInfo& save) override
    {
        // The handler holds the save state by reference, so that state must outlive printing from
        // this form.
        interp_.OnPrint = [&save](TFormInterpr& interp) {
            if (interp.Places) save.Print(*interp.Places);
        };
    }
    bool LoadForm(const QString& alias) override { return interp_.LoadForm(alias); }
    bool GridOf(TMesto& place, TDocGrid& grid) override
    {
        TMasGrid* g = interp_.GridOf(&place);
        // A place without a grid leaves the caller's description untouched.
        if (!g) return false;
        grid.IsMasGrid = true;
        grid.TfAlias = g->TfAlias();
        grid.TableAlias = g->TfInfo().TblAlias;
        return true;
    }
    void InstallStoreAndClose(TDokSaveInfo& save) override { BindDokSaveInfo(save, interp_); }
    void SetViewMode(const QString& suffix) override { SetFormInterprViewMode(interp_.GetForm(), suffix); }
    int Show(bool newDoc) override { return interp_.Show(newDoc); }

private:
    TFormInterpr interp_;
};

}  // namespace

void InstallDocOpenForm()
{
    DocOpenSeams().MakeForm = [](TMasOb& array) -> std::unique_ptr<TDocScreenForm> {
        return std::make_unique<TInterprDocForm>(array);
    };
}
