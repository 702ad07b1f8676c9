// The group tree of a tree form against the table's key restriction, and the group table
// of a form whose groups live in a table of their own; the openings of windows and the
// look-ups share it.

#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"

#include <memory>

TXTable* TTfMan::PrepareTree(QObject*, TTfInfo& info, TXTable& table)
{
    TRestrictInfo& restrict = table.RestrictInfo;
    if (restrict.NumKeyVals > restrict.NumKeyFields) restrict.NumKeyVals = restrict.NumKeyFields;
    if (info.TreeMode != 0 && restrict.NumKeyVals > 0) {
        const QString group = info.TreeMode == 2 ? info.GroupTableCodeField : info.GroupField;
        for (int i = 0; i < restrict.NumKeyVals; ++i) {
            if (restrict.KeyField[i].compare(group, Qt::CaseInsensitive) == 0) {
                // No tree look-up window exists yet: the form opens without its tree.
                info.TreeMode = 0;
                break;
            }
        }
    }
    if (info.TreeMode != 2) return nullptr;
    if (info.GroupTable.trimmed().isEmpty()) throw ETfError(12012, info.TfAlias);
    auto group = std::make_unique<TXTable>();
    group->LoadTblAlias(info.GroupTable);
    group->Open();
    return group.release();
}
