#include "documents/forms/doc_view_form.h"

#include "documents/doc_view.h"

void InstallDocViewForms() {}
