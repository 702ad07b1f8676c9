#include "documents/forms/ree_delete_forms.h"

#include "documents/ree_delete.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"

void InstallRegisterDeletionForms()
{
    RegisterDeleteSeams().Marks = [](TTfCom& com, QString& keyName) -> QStringList* {
        auto* window = dynamic_cast<TTfWndForm*>(com.Form);
        TInsList* marks = window ? window->InsList() : nullptr;
        if (!marks) return nullptr;
        keyName = marks->KeyName();
        return marks;
    };
}
