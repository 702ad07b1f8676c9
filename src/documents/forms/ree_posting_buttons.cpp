#include "documents/forms/ree_posting_buttons.h"

#include "documents/ree_handlers.h"
#include "documents/ree_posting.h"
#include "platform/db/field.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <algorithm>

void ReePostingButtonClick(TTfREE&, TTfCom& com, const QString& buttonId)
{
    if (!com.Table) return;
    const TReeCargo* cargo = TTfREE::Cargo(com);
    const int kind = cargo ? std::max(0, int(cargo->OplataKind)) : 0;
    if (buttonId == u"TO_GX") {
        TInsList* marks = nullptr;
        if (auto* window = dynamic_cast<TTfWndForm*>(com.Form)) marks = window->InsList();
        PostDocuments(*com.Table, kind, nullptr, marks, marks ? marks->KeyName() : QString());
    } else if (buttonId == u"DEL_GX") {
        DeleteDocPosting(*com.Table, kind);
    }
}
