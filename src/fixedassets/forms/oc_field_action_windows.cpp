/*
 * Gives the field actions a function that shows the subordinate tables dialog for a place and tag,
 * then lets pending events run.
 */
#include "fixedassets/forms/oc_field_action_windows.h"

#include "fixedassets/forms/oc_sub_table.h"
#include "fixedassets/oc_field_actions.h"

#include <QApplication>
#include <QWidget>

void InstallOCFieldActionWindows()
{
    OCFieldActionWindows().ShowSubTables = [](TMesto& place, int tag) {
        TOCSubTable dialog(QApplication::activeWindow());
        dialog.Mesto = &place;
        dialog.Tag = tag;
        ShowOCSubTable(dialog);
        QApplication::processEvents();
    };
}
