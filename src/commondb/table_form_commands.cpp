/*
 * Applies a set of opening options to a table form through the abstract command target, and
 * decides from a field's description and two state flags whether the field may be changed. The
 * option bits are tested in ascending order, so with flags 6 the control is opened before the
 * read-only step checks that it is active.
 */
#include "tables/tbl_messages.h"
#include "commondb/table_form_commands.h"

#include "platform/base/exception.h"
#include "tables/tbl_info.h"

namespace {


[[noreturn]] void CannotOpen() { throw Exception(TblTextOf(TblText::CannotOpenTable)); }

}  // namespace

QStringList TfEditingShortcuts()
{
    return {QStringLiteral("F3"), QStringLiteral("F4"), QStringLiteral("F7"), QStringLiteral("Ctrl+I"),
            QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+S"), QStringLiteral("ESC")};
}

void HideTfCommand(TTfCommandTarget& control, const QString& shortcut) { control.HideCommand(shortcut); }

void SetTfHotKeys(TTfCommandTarget* control, quint8 flags)
{
    if (!control || !control->HasTable()) CannotOpen();
    if (flags & 1) {
        for (const QString& shortcut : TfEditingShortcuts()) HideTfCommand(*control, shortcut);
        control->HideSeparators();
        control->SetGridEditing(false);
    }
    if (flags & 2) control->Open();
    if (flags & 4) {
        if (!control->Active()) CannotOpen();
        control->MakeReadOnly();
    }
}

bool IsFieldReadOnly(const TTblField* field, const TFieldAccessState& state)
{
    if (!field) return false;
    if (field->ColumnKind == 3 && state.DictionaryReadOnly) return true;
    if (field->LookupType != 0 && field->LookupType != 4) return true;
    if (state.KeyRestricted) return true;
    if (field->HasValueList && field->ValueList.contains(u'\t')) return true;
    // A non-zero kind leaves here, so the type codes below count for kind 0 alone: code 2 is
    // read-only there, and code 0 only when Decimals is not zero.
    if (field->Kind != 0) return false;
    switch (field->SubType) {
    case 0: return field->Decimals != 0;
    case 2:
    case 10:
    case 14: return true;
    default: return false;
    }
}
