/*
 * Shows a document's screen form read-only, with a print handler for the data set on display.
 * Start-up stores the function in the document view's seams.
 */
#include "documents/forms/doc_view_form.h"

#include "common/forms/form_view_mode.h"
#include "common/wait_window.h"
#include "documents/doc_print.h"
#include "documents/doc_view.h"
#include "platform/base/exception.h"
#include "screenforms/forms/form_interpr.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"

namespace {

void ShowViewForm(TMasOb& array, TTfInfo& description, TWaitBox& wait)
{
    TFormInterpr interpreter(&array, false);
    // The handler keeps a reference to the caller's description, which outlives the local
    // interpreter.
    interpreter.OnPrint = [&description](TFormInterpr& shown) {
        if (shown.Places && shown.Places->DataSet) PrintDocument(description, *shown.Places->DataSet, 1);
    };
    if (!interpreter.LoadForm(description.ScrForm) || !interpreter.GetForm())
        throw Exception(QString::fromUtf16(DocViewText::FormNotLoaded));
    // The caption takes " (просмотр)" and the controls turn read-only.
    SetFormInterprViewMode(interpreter.GetForm(), QString());
    // A form that fails to load throws above, before the wait windows are taken down.
    wait.PopAll();
    interpreter.Show(false);
}

}  // namespace

void InstallDocViewForms() { DocViewSeams().ShowViewForm = ShowViewForm; }
