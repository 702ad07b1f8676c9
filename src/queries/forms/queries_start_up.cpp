#include "queries/forms/queries_start_up.h"

#include "queries/forms/ask_params_dlg.h"
#include "queries/forms/query_edit_form.h"
#include "queries/forms/query_form.h"
#include "queries/forms/query_list_form.h"
#include "queries/forms/tab_tran_com.h"
#include "queries/query_man.h"

void InstallQueries()
{
    // Named queries run from the menu and by alias; the identifier service's GET_AND_INC.
    InstallQueryLibrary();
    InstallAskParamsDialog();
    InstallQueryWindows();
    // "Редактирование запроса" behind the table-form designer's and the table editor's links.
    InstallQueryEditor();
    // "Мастер запросов": the list of a query store.
    InstallQueryList();
    // The translator table's form: its rows edited in "Переменная/функция".
    RegisterTabTranTfCom();
}
