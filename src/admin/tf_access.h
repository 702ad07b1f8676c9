#pragma once
// The access of the user logged on to a table form opened elsewhere than by its own menu item:
// taken from the first menu item, in menu order, that opens the form, lowered by the submenus
// above it. Codes: 0 no item opens it, 2 full, 3 full with own records only, 4 read-only,
// 5 read-only with own records only, 6 none (bit 1: own records, bit 4: read-only).

#include "common/command_services.h"

#include <QString>

#include <functional>

class TCustMenuItems;
class TTblInfo;
class TXTable;

// Of the whole menu, or of one level. A form that no item opens follows the installation's
// setting for items without rights (denied to all but administrators by default).
int GetTfMenuAccess(const QString& tfAlias, const TCustMenuItems* level = nullptr);
// Whether the current record was made (or, without creator fields, last changed) by the
// user logged on.
bool IsOwnRecord(TXTable& table);
// The same over a description and the texts of the record's fields by field name.
bool IsOwnRecordOf(const TTblInfo& info, const std::function<QString(const QString& fieldName)>& value,
                   const QString& login);
// For a code of 6 or more tells the refusal and answers true.
bool ShowTfAccessDenied(int code, const QString& title);

// Makes the table-form layer take its access from the menu and tell its refusals.
void InstallTfMenuAccess();
