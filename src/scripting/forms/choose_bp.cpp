/*
 * Drives a TfrmBPList from code: sets its group and selection as a user would, then runs its
 * editor until it closes without saving. Only the display name leaves the block, since the records
 * belong to the window's box; the manager's own record is looked up by that name.
 */
#include "scripting/forms/choose_bp.h"

#include "common/app_exception.h"
#include "scripting/bp_box.h"
#include "scripting/bp_info.h"
#include "scripting/bp_man.h"
#include "scripting/forms/bp_list_form.h"
#include "tableforms/tf_edit_checks.h"

#include <QComboBox>

TBPInfo* ChooseBP(QWidget* owner, const QString& alias)
{
    QString edited;
    {
        TfrmBPList list(owner, BPMan().StoreName);
        if (!list.Loaded()) return nullptr;
        const QString group = BPGroupOf(alias);
        // 0 is the blank entry and -1 a group the store lacks. With -1 nothing is chosen in the
        // combo, so a new procedure takes its group from the alias.
        int groupItem = 0;
        if (!group.isEmpty()) {
            groupItem = -1;
            for (int i = 1; i < list.cbGroup->count() && groupItem < 0; ++i)
                if (list.cbGroup->itemText(i).compare(group, Qt::CaseInsensitive) == 0) groupItem = i;
        }
        list.cbGroup->setCurrentIndex(groupItem);
        const TBPInfo* found = nullptr;
        for (int i = 0; i < list.Box().Count() && !found; ++i) {
            const TBPInfo* info = list.Box().Item(i);
            if (info->FullName() == alias || info->DisplayName() == alias) found = info;
        }
        TBPInfo* result = nullptr;
        if (found) {
            if (groupItem < 0) list.cbGroup->setCurrentIndex(0);
            list.SelectProcedure(found);
            result = list.EditProcedure(TfrmBPList::EditCurrent);
        } else {
            result = list.EditProcedure(TfrmBPList::NewProcedure, alias);
        }
        while (result && list.EditorSaved) result = list.EditProcedure(TfrmBPList::EditCurrent);
        if (result) edited = result->DisplayName();
    }
    // Done on cancel too, because an earlier round may already have stored a change.
    BPMan().Reload();
    return edited.isEmpty() ? nullptr : BPMan().FindBP(edited);
}

void InstallChooseBP()
{
    TfEditServices().ChooseBP = [](QObject* owner, QString& alias, QString& title) {
        try {
            TBPInfo* info = ChooseBP(qobject_cast<QWidget*>(owner), alias);
            if (!info) return false;
            alias = info->DisplayName();
            title = info->Desc;
            return true;
        } catch (const std::exception& e) {
            ShowAppException(e);
            return false;
        }
    };
}
