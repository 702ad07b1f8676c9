/*
 * Fills the department book's RebuildTree step: when the component's form is a tree form that has
 * a tree, its query is set anew and the tree then reloaded.
 */
#include "refbooks/forms/otdel_window_steps.h"

#include "refbooks/otdel_selection.h"
#include "tableforms/forms/tf_tree_view.h"
#include "tableforms/forms/tf_tree_form.h"
#include "tableforms/tf_com.h"

void InstallOtdelWindowSteps()
{
    OtdelWindowSteps().RebuildTree = [](TTfCom& com) {
        auto* tree = dynamic_cast<TTfTreeForm*>(com.Form);
        if (!tree || !tree->HasTree()) return;
        // The tree's query takes the selection condition in again.
        tree->Tree().TreeSQL = tree->TreeQuery();
        tree->ReloadTree();
    };
}
