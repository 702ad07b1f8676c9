/*
 * Both editors copy a list out of the definition, let a dialog change the copy and write it back
 * after a true result; otherwise the definition stays untouched.
 */
#include "fixedassets/forms/cfg_def_properties.h"

#include "configdb/forms/cfg_def_dialogs.h"
#include "fixedassets/package_params.h"

bool EditDescriptsProperty(TCfgDBdef& def, QWidget* parent)
{
    QStringList lines = def.Descripts();
    if (!EditCfgDescripts(lines, parent)) return false;
    def.SetDescripts(lines, true);
    return true;
}

bool EditTemplEditProperty(TCfgDBdef& def, QWidget* parent)
{
    QStringList lines = def.TemplEdit();
    if (!EditCfgTemplEdit(lines, parent)) return false;
    def.SetTemplEdit(lines);
    return true;
}
