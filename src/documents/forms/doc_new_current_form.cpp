/*
 * Answers the type question of a new document with a dialog, built even when it is not to be
 * shown, and hooks that step into the maker of new documents.
 */
#include "documents/forms/doc_new_current_form.h"

#include "documents/doc_new_current.h"
#include "documents/forms/ask_typ_form.h"

#include <QWidget>

#include <memory>

namespace {

void AskType(TNewDocTypeQuestion& q)
{
    // The settings of both types are read as the dialog is made, shown or not.
    auto dialog = std::make_unique<TAskTypForm>(qobject_cast<QWidget*>(q.Owner), q.BasisType, q.Proposed);
    if (q.BasisType == 0) dialog->HideBasisOption();
    if (q.Show) {
        if (!q.Caption.isEmpty()) dialog->setWindowTitle(q.Caption);
        if (!q.Prompt.isEmpty()) dialog->SetPrompt(q.Prompt);
        dialog->NoDirectionQuestion = q.NoDirectionQuestion;
        dialog->ShowModal();
    }
    // Without Show these are the values the dialog got while it was built.
    q.NewType = dialog->NewType;
    q.Ticked = dialog->BasisTicked();
    q.NewInfo = dialog->NewInfo;
    q.BasisInfo = dialog->BasisInfo;
}

}  // namespace

void InstallNewDocForms() { NewDocTypeSteps().AskType = AskType; }
