/*
 * Resolves a form alias in two steps, through the form manager to a table alias and through the
 * table manager to the physical name, while the database look-up makes only the second step.
 */
#include "tableforms/tf_table_names.h"

#include "tableforms/tf_com.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"

QString TfTableAlias(const QString& tfAlias)
{
    TTfInfo info;
    GetTfMan()->LoadInfo(tfAlias, info, false, false);
    return info.TblAlias;
}

QString TfPhysTableName(const QString& tfAlias)
{
    TTblInfo info;
    GetTblMan()->GetTblInfo(TfTableAlias(tfAlias), info);
    return info.PhysicalName;
}

QString TfPhysTableName(const TTfCom& owner) { return TfPhysTableName(owner.TfAlias); }

QString TfDatabaseName(const TTfCom& owner)
{
    TTblInfo info;
    GetTblMan()->GetTblInfo(owner.TfAlias, info);
    return info.Database;
}
