// The window side of the chart of accounts and the account mnemonics: the placeholder
// dialog and the grid's cell editor around values the handlers write.

#include "accounting/account_checks.h"
#include "accounting/mnem_chet.h"
#include "accounting/plan_ch.h"
#include "common/app_exception.h"
#include "common/forms/val_list_lookup_form.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_form_utils.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>

#include <algorithm>

namespace {

constexpr char16_t kCaption[] = u"Мнемонические обозначения";

// Lets the user pick a mnemonic and writes it to the field. Cancelling, or picking a line without
// a mnemonic, returns before the dataset is touched.
void ChooseMnemonicIn(TField& field)
{
    try {
        TValListLookupForm window(QApplication::activeWindow());
        window.setWindowTitle(QString::fromUtf16(kCaption));
        for (const QString& line : MnemonicLines()) window.AddLine(line);
        // Wide enough for the whole comments.
        window.SetSections(window.HeaderControl->model()->headerData(0, Qt::Horizontal).toString(), 80,
                           window.HeaderControl->model()->headerData(1, Qt::Horizontal).toString(), 260);
        window.resize(std::max(window.width(), 380), window.height());
        const int kind = AccountMaskKind(field.AsString());
        if (kind != 0) window.SetCurrentLine(kind - 1);
        if (window.exec() != QDialog::Accepted) return;
        QString value = window.ChosenLine().trimmed();
        const int tab = int(value.indexOf(u'\t'));
        // The field gets only the text before the first tab; the comment after it is dropped.
        if (tab >= 0) value = value.left(tab);
        if (value.trimmed().isEmpty()) return;
        TDataSet* table = field.DataSet();
        // An empty table has no row to edit, so one is appended first; the state check on the next
        // line then skips Edit() for a row being inserted.
        if (table->State() != dsInsert && table->IsEmpty()) table->Append();
        if (table->State() != dsEdit && table->State() != dsInsert) table->Edit();
        SetTfEditorMode(table, true, nullptr);
        field.SetAsString(value);
        SetTfEditorMode(table, false, nullptr);
    } catch (const std::exception& e) {
        // Errors are shown here and do not travel on to the code that called the hook.
        ShowAppException(e);
    }
}

}  // namespace

void InstallPlanChForms()
{
    // A reference to the shared steps, so these assignments are what connects the window to its
    // callers.
    TPlanChSteps& steps = PlanChSteps();
    steps.EditorMode = [](TDataSet* table, bool on, TField* field) { SetTfEditorMode(table, on, field); };
    steps.ChooseMnemonic = ChooseMnemonicIn;
}
