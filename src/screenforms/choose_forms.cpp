/*
 * Opens the registered list dialogs for callers. Each launcher fills a local argument struct,
 * hands it to the dialog and copies the result back only after a true answer, so edits in a
 * cancelled dialog do not reach the caller. The two dialogs sit in function statics, empty until a
 * setter fills them.
 */
#include "screenforms/choose_forms.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "screenforms/form_storage_messages.h"

#include <utility>

namespace {

TListFormsDialog& FormsDialog()
{
    // Built on the first call, so a dialog can be registered from another file's static
    // initialiser whatever the initialisation order.
    static TListFormsDialog dialog;
    return dialog;
}

TListPFormsDialog& PFormsDialog()
{
    static TListPFormsDialog dialog;
    return dialog;
}

}  // namespace

TListFormsDialog SetListFormsDialog(TListFormsDialog dialog) { return std::exchange(FormsDialog(), std::move(dialog)); }
void SetListPFormsDialog(TListPFormsDialog dialog) { PFormsDialog() = std::move(dialog); }
bool HasListPFormsDialog() { return bool(PFormsDialog()); }

bool ChooseForms(QString& alias, const TTblInfo* table)
{
    if (!FormsDialog()) return false;
    TListFormsArgs args;
    args.Alias = alias;
    args.Table = table;
    // Clearing is offered only where there is a choice to clear.
    args.AllowClear = !alias.isEmpty();
    if (!FormsDialog()(args)) return false;
    alias = args.Alias;
    return true;
}

bool ChooseStoredForms(bool printed, const QString& datFile, QStringList& chosen)
{
    if (!FormsDialog()) return false;
    TListFormsArgs args;
    args.Printed = printed;
    args.DatFile = datFile;
    args.MultiSelect = true;
    args.AllowClear = false;
    if (!FormsDialog()(args)) return false;
    chosen = args.Chosen;
    return true;
}

bool ChoosePrintForms(QString& listText, const TTfInfo* tableForm, const QString& caption)
{
    if (!PFormsDialog()) return false;
    TListPFormsArgs args;
    args.ListText = listText;
    args.TableForm = tableForm;
    // A caption of blanks alone counts as empty; any other is passed on untrimmed.
    args.Caption = caption.trimmed().isEmpty() ? QString::fromUtf16(ChooseFormsText::PrintForms) : caption;
    if (!PFormsDialog()(args)) return false;
    listText = args.ListText;
    return true;
}
