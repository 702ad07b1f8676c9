#pragma once
// The launchers that let other parts of the program pick stored forms without knowing the
// list dialogs: one stored screen form (the list of stored screen forms), or the list of
// printed forms of a table form (the list of printed forms of a document type). The list
// dialogs belong to the form wizard and the printed forms, which register them; until then
// the launchers answer false and show nothing.

#include <QString>
#include <QStringList>

#include <functional>

class TTblInfo;
class TTfInfo;

// What the screen-form list is opened with and what it gives back after OK.
struct TListFormsArgs {
    QString Alias;              // preselected; after OK the chosen one (empty: cleared)
    QString TableRestriction;   // empty: the table's forms when a table is given, else every form
    bool AllowClear = true;     // the clear button, offered when there is a choice to clear
    QString ClearCaption;       // the clear button's caption when not empty
    bool Cleared = false;       // set after OK by the clear button
    const TTblInfo* Table = nullptr;
    bool Printed = false;       // the printed forms rather than the screen forms
    QString DatFile;            // the forms of this file alone; empty: every listed file
    bool MultiSelect = false;   // several forms chosen into Chosen, in the list's order
    QStringList Chosen;
};
// Shows the list modally; true when it ended with OK.
using TListFormsDialog = std::function<bool(TListFormsArgs& args)>;
// Installs the dialog; the one installed before is answered.
TListFormsDialog SetListFormsDialog(TListFormsDialog dialog);

struct TListPFormsArgs {
    QString ListText;  // the assigned printed forms; after OK the edited list
    QString Caption;   // the dialog's caption: "Печатные формы" unless one is named
    const TTfInfo* TableForm = nullptr;
};
using TListPFormsDialog = std::function<bool(TListPFormsArgs& args)>;
void SetListPFormsDialog(TListPFormsDialog dialog);
// Whether the printed forms have installed their list dialog.
bool HasListPFormsDialog();

// Picks one stored screen form: on OK the alias receives the choice and the result is true;
// otherwise the alias stays.
bool ChooseForms(QString& alias, const TTblInfo* table);
// Several stored forms of the kind chosen from one DAT file: on OK the aliases chosen, in
// the list's order, and true.
bool ChooseStoredForms(bool printed, const QString& datFile, QStringList& chosen);
// Edits the list of printed forms of a table form; a blank caption keeps "Печатные формы".
bool ChoosePrintForms(QString& listText, const TTfInfo* tableForm, const QString& caption);
