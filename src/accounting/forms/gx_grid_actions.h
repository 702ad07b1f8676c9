#pragma once
// The posting's screen form: the actions of its lines grid (TTempG_XValidaction), of its debit
// and credit analytics grids (TAnalG_XValidaction) and of the buttons that fill a side's
// analytics anew (TFillG_XValidaction), and the modal form itself over an operation, which the
// journal windows and the document posting show through TGxJournalServices::ShowPostingForm.

#include <QString>

class TGX_Class;
class TMasOb;
class TMesto;
struct TFieldActionEnv;
struct TValidInfo;

// The operation the form's array works on (the array's posting slot); null when none.
TGX_Class* FormOperation(const TMasOb& array);

void TTempG_XValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TAnalG_XValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TFillG_XValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);

// Shows the screen form `formName` over the operation, modally; saving there writes it. The
// array is the operation's FormPlaces, else one built for its lines table.
void ShowGxPostingForm(TGX_Class& op, const QString& formName, bool viewOnly, bool isNew);
// Makes ShowGxPostingForm the journal's ShowPostingForm.
void InstallGxPostingForm();
