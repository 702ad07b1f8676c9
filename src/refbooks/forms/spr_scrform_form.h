#pragma once
// The windows of the reference books' rows: the row's screen form with its linked grids, the
// grid look-up and check of a linked field, the partner card's form, the register-form and
// field choices of the look-ups, and the help topics of the document-type form.

#include <QString>

#include <functional>

class TMasOb;
class TSprCargo;
class TTblField;
class TTfCom;
class TTfSPR;

// OnCallScrForm of the reference books: the screen form of the window's current row (a new
// one in an empty table), its interpreter kept by the window for the next opening.
void SprCallScrForm(TTfSPR& spr, TTfCom& com);
// Ties the field to every grid of the form's array over the field's reference book: the
// window gets a cargo holding the array, the field is looked up and checked by the book and
// no longer checked by the table layer. The cargo, or null when no grid took the field and the
// window had none.
TSprCargo* BindLinkedGridFields(TTfSPR& spr, TTfCom& com, TTblField& field, TMasOb& array);
// The help topics of the document-type form (the name empty or "SPR_DOK"; any other adds
// nothing) into the handler object's list.
void RegisterSprDokHelp(const QString& formName);

// What the row's screen form reaches above the reference books: the sub-table grids of its
// array refilled for the current row.
struct TSprScrFormSteps {
    std::function<void(TMasOb& array)> RefreshScreenForm;
};
TSprScrFormSteps& SprScrFormSteps();

// Installs the screen forms, look-up windows and the partner card's window into the reference
// books' steps, and the document-type form's help topics.
void InstallSprScrForms();
