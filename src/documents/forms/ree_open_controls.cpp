#include "documents/forms/ree_open_controls.h"

#include "documents/ree_handlers.h"
#include "documents/ree_open.h"
#include "platform/db/field.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/tf_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

namespace {

bool ShowsRegisterTable(TTfCtl& control)
{
    const QString alias = control.TfInfo().TblAlias.trimmed();
    if (alias.isEmpty()) return false;
    QString type = control.Table().TblAlias().compare(alias, Qt::CaseInsensitive) == 0 ? control.Table().TblInfo().TableType
                                                                                       : QString();
    if (type.isEmpty()) {
        TTblInfo info;
        if (!GetTblMan() || !GetTblMan()->GetTblInfo(alias, info)) return false;
        type = info.TableType;
    }
    return type.trimmed().compare(QLatin1String(kReeTableType), Qt::CaseInsensitive) == 0;
}

}  // namespace

void ReeControlCallScrForm(TTfCtl& control) { ReeOpenDocument(control.TfInfo(), control.Table(), nullptr); }

void ReeControlPlusRecord(TTfCtl& control)
{
    TXTable& table = control.Table();
    // The append runs the table's OnNewRecord; its refusal passes to the table-form machinery.
    table.Append();
    TField* type = table.FieldByArrayElement(QStringLiteral("DOC@TYP_D"), TXTable::erRaise);
    if (type->AsInteger() == 0) {
        if (!control.Grid().EditorMode()) control.Grid().SetSelectedField(type);
        return;
    }
    ReeControlCallScrForm(control);
}

void AttachRegisterControl(TTfCtl& control)
{
    if (!ShowsRegisterTable(control)) return;
    // A command the grid's own unit gave it stays.
    if (!control.OnCallScrForm()) control.SetOnCallScrForm([](TTfCtl& sender) { ReeControlCallScrForm(sender); });
    auto* grid = qobject_cast<TMasGrid*>(&control);
    if (!control.OnPlusRecord && !(grid && grid->TableViewOnly()))
        control.OnPlusRecord = [](TTfCtl& sender) { ReeControlPlusRecord(sender); };
}

void InstallRegisterOpeningControls()
{
    GetSaveTable().CommonGridSetup = [](QObject* grid) {
        if (auto* control = qobject_cast<TTfCtl*>(grid)) AttachRegisterControl(*control);
    };
}
