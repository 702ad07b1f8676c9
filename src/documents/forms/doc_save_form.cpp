/*
 * Ties a document's save state and a form interpreter together in both directions: the interpreter
 * asks the state to store, close and print, and the state turns the form view-only.
 */
#include "documents/forms/doc_save_form.h"

#include "documents/doc_save_info.h"
#include "common/forms/form_view_mode.h"
#include "screenforms/forms/form_interpr.h"

void BindDokSaveInfo(TDokSaveInfo& info, TFormInterpr& interpreter)
{
    // The handlers keep both objects by reference, so neither may call them once the other is
    // gone.
    interpreter.SaveState = &info;
    interpreter.OnSave = [&info](TFISaveInfo& save) {
        TDokStoreRequest request{true, true, save.Places};
        save.Done = info.Store(request);
    };
    interpreter.OnValid = [&info](TFormInterpr& interp, TFIValidInfo& valid) {
        TInterpForm* form = interp.GetForm();
        // Without a form valid.Accept keeps the value it came with.
        if (!form) return;
        TDokCloseForm close{[form] { return form->IsModified(); }, [form](bool store) { form->ApplyChanges(store, true); },
                            form->windowTitle(), interp.Places};
        TDokCloseRequest request{valid.Save, true};
        valid.Accept = info.CloseQuery(close, request);
    };
    interpreter.OnPrint = [&info](TFormInterpr& interp) {
        if (interp.Places) info.Print(*interp.Places);
    };
    info.OnViewOnly = [&interpreter] {
        // The caption takes " (просмотр)" and the controls turn read-only.
        SetFormInterprViewMode(interpreter.GetForm(), QString());
    };
}
