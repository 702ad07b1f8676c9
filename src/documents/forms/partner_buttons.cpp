#include "documents/forms/partner_buttons.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "documents/doc_save_info.h"
#include "documents/ree_places.h"
#include "documents/ree_posting.h"
#include "documents/ref_field_actions.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "refbooks/partner_card.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_image.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QWidget>

namespace {

qint32 CodeOf(TMasOb& array, const QString& name)
{
    TMesto* place = array.FindMesto(name);
    return place ? place->AsInteger() : 0;
}

bool BoundTo(const TMasOb& array, const char* alias)
{
    const TTblInfo* info = array.GetTblInfo();
    return info && info->Alias.trimmed().compare(QLatin1String(alias), Qt::CaseInsensitive) == 0;
}

// The screen form that holds the button's control, else the array's.
TInterpForm* FormOfButton(TMesto* place, TMasOb& array)
{
    if (auto* widget = place ? dynamic_cast<QWidget*>(place->Control) : nullptr)
        if (auto* form = dynamic_cast<TInterpForm*>(widget->window())) return form;
    return dynamic_cast<TInterpForm*>(array.Form);
}

void PostShownDocument(TMesto* place, TMasOb& array)
{
    TInterpForm* form = FormOfButton(place, array);
    const QString caption = T(ReePostingText::Caption);
    if (form && form->IsModified()) {
        if (ShowMsgBox(T(PartnerButtonText::SaveFirst), caption, QStringLiteral("YN")) != mrYes) return;
        form->ApplyChanges(true, true);
        if (form->IsModified()) return;
    }
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    if (TMesto* id = array.FindMesto(QStringLiteral("DOC@ID")))
        if (TField* field = FindFieldByPlace(*table, QStringLiteral("DOC@ID"), 0);
            field && field->AsInteger() != id->AsInteger()) {
            InfoBox(caption, T(PartnerButtonText::NotInRegister));
            // The form is locked while its button runs: it closes once the button is done.
            if (form) QMetaObject::invokeMethod(form, "close", Qt::QueuedConnection);
            return;
        }
    // The form's own document lock is shared by the posting's locks.
    auto* save = form && form->Interpreter ? static_cast<TDokSaveInfo*>(form->Interpreter->SaveState) : nullptr;
    PostDocuments(*table, 0, save);
    array.LoadFromTable(array.GetTblInfo(), table);
    array.RefreshControls(nullptr);
    if (form) form->ApplyChanges(true, true);
}

}  // namespace

void TCod1Altaction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb*)
{
    if (!info || !place) return;
    qint32 code = info->Value.AsInteger();
    if (info->KeyVariant == sfAltF7) {
        if (!OpenPartnerCard(code)) return;
        if (place->Control && place->Control->IsPlaceEdit() && !place->Control->EditReadOnly()) {
            info->Apply = true;
            info->Value = TMValue(int(code));
        }
    } else if (info->KeyVariant == sfCtrlF7) {
        ShowPartnerSettlements(code);
    }
}

void TOplataValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!place || !array) return;
    if (place->Name.startsWith(QStringLiteral("OPL_"), Qt::CaseInsensitive)) {
        ShowPartnerSettlements(CodeOf(*array, place->Name.mid(4) + QStringLiteral("@COD1")));
    } else if (BoundTo(*array, "PL_TR")) {
        ShowPartnerSettlements(CodeOf(*array, QStringLiteral("_FIELDS@COD1")));
    } else {
        TMesto* number = array->FindMesto(QStringLiteral("DOC@NOM_D"));
        ShowDocumentSettlements(CodeOf(*array, QStringLiteral("DOC@TYP_D")), CodeOf(*array, QStringLiteral("DOC@ID")),
                                number ? number->Value.AsString() : QString());
    }
}

void TProv_reeValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!array) return;
    try {
        PostShownDocument(place, *array);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TImageValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info) info->Apply = false;
    if (!place || !array) return;
    TMesto* foto = array->FindMesto(place->Group + QStringLiteral("@FOTO"));
    auto* image = foto ? dynamic_cast<TMasImage*>(foto->Control) : nullptr;
    if (!image) return;
    const QString name = place->Name.trimmed().toUpper();
    if (name == u"LOAD") image->LoadFile();
    else if (name == u"SAVE") image->SaveFile();
    else if (name == u"COPY") image->Copy();
    else if (name == u"PASTE") image->Paste();
    else if (name == u"CLEAR") image->Clear();
}

namespace {
const TExportRegistration regCod1Alt("TCod1Altaction", &TCod1Altaction);
const TExportRegistration regOplataValid("TOplataValidaction", &TOplataValidaction);
const TExportRegistration regProvRee("TProv_reeValidaction", &TProv_reeValidaction);
const TExportRegistration regImageValid("TImageValidaction", &TImageValidaction);
}  // namespace
