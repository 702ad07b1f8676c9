// The card index's grid as its handlers reach it: the in-place editor's text and its
// replacement, the column a new card's number is typed in, and the window's "Заполнить
// колонку..." command.

#include "fixedassets/module_installers.h"
#include "modules/personnel/kadry_card_index.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"

namespace {

TXCustomDBGrid* GridOf(TTfCom& com) { return static_cast<TXCustomDBGrid*>(com.Grid); }

void InstallKadryWindow()
{
    TKadryWindowSteps& s = KadryWindowSteps();
    s.CellText = [](TTfCom& com) {
        TXCustomDBGrid* grid = GridOf(com);
        return grid ? grid->EditText() : QString();
    };
    s.SetCellText = [](TTfCom& com, const QString& text) {
        if (TXCustomDBGrid* grid = GridOf(com)) TXInplaceEditSetText(*grid, text);
    };
    s.GoToColumn = [](TTfCom& com, TField& field) {
        TXCustomDBGrid* grid = GridOf(com);
        if (grid && !grid->EditorMode()) grid->SetSelectedField(&field);
    };
    s.EnableFillColumn = [](TTfCom& com, bool enabled) {
        if (auto* window = dynamic_cast<TTfWndForm*>(com.Form)) window->EnableCommand("FillColItemClick", enabled);
    };
}

const bool registered = (RegisterModuleInstaller(&InstallKadryWindow), true);

}  // namespace
