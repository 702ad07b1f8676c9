/*
 * Gives the base form for printing reports its object name and caption, nothing more.
 */
#include "screenforms/forms/rep_sel_form.h"

#include "screenforms/form_storage_messages.h"

TRepSelForm::TRepSelForm(QWidget* owner) : TKGetForm(owner)
{
    setObjectName(QStringLiteral("RepSelForm"));
    setWindowTitle(QString::fromUtf16(ChooseFormsText::RepSelCaption));
}

TRepSelForm::~TRepSelForm() = default;
