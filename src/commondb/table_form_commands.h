#pragma once
// What the document screens and reference books do to a table form when they open it: hide
// commands of its pop-up menu, switch off editing, open it and make its fields read-only; and
// whether a field of a table description can be changed at all.

#include <QString>
#include <QStringList>

class TTblField;

// The table-form control as these routines act on it; the table-form control implements it.
class TTfCommandTarget {
public:
    virtual ~TTfCommandTarget() = default;
    // Whether the control has a description with a table alias.
    virtual bool HasTable() const = 0;
    // Disables and hides the pop-up command with the shortcut ("F3", "Ctrl+I", "ESC"...);
    // false when there is none.
    virtual bool HideCommand(const QString& shortcut) = 0;
    virtual void HideSeparators() = 0;
    virtual void SetGridEditing(bool on) = 0;
    virtual void Open() = 0;
    virtual bool Active() const = 0;
    // Every field of the table and every column of the description read-only.
    virtual void MakeReadOnly() = 0;
};

// The shortcuts of the editing commands that bit 1 of SetTfHotKeys hides.
QStringList TfEditingShortcuts();
// Hides the command with the shortcut; nothing when the control has none.
void HideTfCommand(TTfCommandTarget& control, const QString& shortcut);
// Bit 1 hides the editing commands, the separators and the grid's editing; bit 2 opens the
// control; bit 4 makes everything read-only. A missing control, one without a table, or
// bit 4 on a control that is not open raises "Не могу открыть таблицу!".
void SetTfHotKeys(TTfCommandTarget* control, quint8 flags);

// What the table layer and the table form know of a field beyond its description.
struct TFieldAccessState {
    bool DictionaryReadOnly = false;  // a dictionary column whose dictionary is read-only
    bool KeyRestricted = false;       // the key flag is set and the dataset holds its key restriction
};
// The first matching rule decides: no description; a read-only dictionary column; an edit
// rule (property 30) other than 0 and 4; a held key restriction; a list of allowed values;
// a kind (property 2) other than 0; then by the type code (property 15).
bool IsFieldReadOnly(const TTblField* field, const TFieldAccessState& state);
