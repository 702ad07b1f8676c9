#include "tableforms/forms/tableforms_start_up.h"

#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_list_form.h"
#include "tableforms/forms/cond_form.h"
#include "tableforms/forms/memo_edit.h"
#include "tableforms/forms/sel_entry_forms.h"
#include "tableforms/forms/tf_form_utils.h"
#include "tableforms/forms/tf_file_dialogs.h"
#include "tableforms/forms/tf_ref_book_windows.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_refresh.h"

void InstallTableForms()
{
    // Open table forms follow the changes of their tables and are re-read periodically.
    InstallTableFormsRefresh();
    InstallTfWindows();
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
    // The table forms a field of "Описание таблицы" is linked to.
    TblEditSteps().FindTableForm = [](const QString& alias, QString& title, QString& table) {
        TTfItem* item = GetTfMan() ? GetTfMan()->FindItem(alias) : nullptr;
        if (!item) return false;
        title = item->Title;
        table = item->TblAlias;
        return true;
    };
    TblEditSteps().ChooseTableForm = [](QString& alias, QWidget* owner) {
        TTfItem* item = GetTfMan() ? GetTfMan()->ChooseForm(owner, QString(), alias) : nullptr;
        if (!item) return false;
        alias = item->TfAlias;
        return true;
    };
    TblEditSteps().ChooseCommonPlace = [](QLineEdit* edit) { ChooseCommonPlaceElement(edit); };
    // The picker of "Сравнить разные" of "Мастер таблиц".
    TblManWindows().PickTable = [](QObject* owner, const std::vector<TTblItem*>& entries, int current) {
        TSelTableForm picker(qobject_cast<QWidget*>(owner));
        for (TTblItem* item : entries) picker.AddItem(item);
        if (current >= 0 && current < int(entries.size())) picker.SelectEntry(entries[size_t(current)]);
        if (picker.exec() != QDialog::Accepted || !picker.SelectedItem()) return -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == picker.SelectedItem()) return int(i);
        return -1;
    };
}
