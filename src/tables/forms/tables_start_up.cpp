#include "tables/forms/tables_start_up.h"

#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_expr_builder.h"
#include "tables/forms/tbl_list_form.h"
#include "tables/forms/tbl_restruct_form.h"

void InstallTables()
{
    // Formula fields open the formula constructor.
    InstallExprBuilder();
    // "Мастер таблиц": the table list with its import and comparisons.
    InstallTblListForm();
    // "Описание таблицы" of the list and of the table-form designer's "Описание...".
    InstallTblEditForm();
    // "Изменение структуры таблицы" behind the table manager's restructuring.
    InstallTblRestructForm();
}
