/*
 * Opens the asset card over a register row and readies its stored form's controls.
 * OpenCardScreenForm guards against a second open card, then hands the work to a TOCCardSession
 * that lives only for that call. The session's Run calls back PrepareCardFormControls once the
 * form is loaded and before it is shown. The look-ups attached there are found by registered name
 * and run later, when the user asks for one in the department or person field.
 */
#include "fixedassets/forms/oc_card_form_open.h"

#include "common/app_exception.h"
#include "common/mvalue.h"
#include "fixedassets/forms/oc_card_session.h"
#include "fixedassets/oc_card_form_texts.h"
#include "fixedassets/oc_utils.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "platform/os/export_table.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "tableforms/tf_com.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QWidget>

namespace {

QWidget* ControlOf(TMasOb& places, const char* name)
{
    TMesto* place = places.FindMesto(QLatin1String(name));
    return place && place->Control ? dynamic_cast<QWidget*>(place->Control) : nullptr;
}
// A place the form doesn't have, or one without a control, is passed over, so forms with fewer
// fields need no special case.
void Disable(TMasOb& places, const char* name)
{
    if (TMesto* place = places.FindMesto(QLatin1String(name)); place && place->Control) place->Control->SetControlEnabled(false);
}

// The document requisites of the three operation groups take no hand entry on the card.
void DisableOperDocPlaces(TMasOb& places)
{
    // Four prefixes with three endings give twelve places, from _FIELDS@DAT_POST to
    // _FIELDS@DOC_SPIS.
    for (const char* group : {"DAT_", "ID_", "TYP_", "DOC_"})
        for (const char* end : {"POST", "PRIH", "SPIS"}) {
            const QString name = QStringLiteral("_FIELDS@") + QLatin1String(group) + QLatin1String(end);
            if (TMesto* place = places.FindMesto(name); place && place->Control) {
                place->Control->SetControlEnabled(false);
                place->Control->RemoveLookup();
            }
        }
}

// F7 on the card's department and responsible person: the look-up windows of their
// reference books; the code chosen is taken as if typed, so its checks and the card's
// operations follow.
void CardReferenceLookup(TF7Info* info, const char* tfAlias, const char* key)
{
    if (!info) return;
    // Cleared first and set only after the code has been read, so a declined choice or an error
    // leaves Value unwritten and Apply false.
    info->Apply = false;
    try {
        TXTable chosen;
        if (!GetTfMan()->LookupEx(nullptr, chosen, nullptr, nullptr, QLatin1String(tfAlias))) return;
        info->Value = TMValue(chosen.FieldByAlias(QLatin1String(key)).AsString().trimmed());
        info->Apply = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
void TOCCardOtdelSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*) { CardReferenceLookup(info, "OTDEL", "COD"); }
void TOCCardMolSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    CardReferenceLookup(info, "KADRY_MOL", "TAB_N");
}
// The two names are repeated in the TMSpr objects of ConnectCardLookups; change them together.
const TExportRegistration regCardOtdelSpr("TOCCardOtdelSpraction", &TOCCardOtdelSpraction);
const TExportRegistration regCardMolSpr("TOCCardMolSpraction", &TOCCardMolSpraction);

// The stored forms' department and person are plain edits of the card's fields: they get
// their look-ups here, unless the form gave them its own.
void ConnectCardLookups(TMasOb& places)
{
    // Static because each place keeps a bare pointer to its action after this function returns;
    // the same two objects serve every card form.
    static TMSpr otdel(QStringLiteral("TOCCardOtdelSpraction"), QString());
    static TMSpr mol(QStringLiteral("TOCCardMolSpraction"), QString());
    const std::pair<const char*, TMSpr*> lookups[] = {{"_FIELDS@OTDEL", &otdel}, {"_FIELDS@MOL", &mol}};
    for (const auto& [name, action] : lookups) {
        TMesto* place = places.FindMesto(QLatin1String(name));
        auto* edit = place ? dynamic_cast<TMasEdit*>(place->Control) : nullptr;
        // Skips a missing place, a control that is not a TMasEdit, a read-only edit and a place
        // that already has an action.
        if (!edit || edit->IsReadOnly() || place->Spr) continue;
        place->Spr = action;
        edit->ConnectLookup();
    }
}

// The button of a command place.
QWidget* ButtonOf(TInterpForm& form, const char* name)
{
    for (TMasButton* b : form.findChildren<TMasButton*>())
        if (b->Place() && b->Place()->FullName() == QLatin1String(name)) return b;
    return nullptr;
}

}  // namespace

// The form must already have its Places, which are used here without a check.
void PrepareCardFormControls(TInterpForm& form, bool inserting)
{
    TMasOb& shown = *form.Places;
    Disable(shown, "_FIELDS@SUBCOD");
    if (!inserting)
        if (QWidget* w = ButtonOf(form, "CMD@OC_DAT_DOK")) w->hide();
    for (const char* name : {"_FIELDS@AMMEC", "_FIELDS@S_IZNOC", "_FIELDS@AVMEC", "_FIELDS@S_IZNOV"}) Disable(shown, name);
    DisableOperDocPlaces(shown);
    ConnectCardLookups(shown);
}

void OpenCardScreenForm(TOCCardFormState& state, TXTable& regTable, TTfCom& caller)
{
    // Tested before the session exists, because its constructor overwrites the state with the new
    // row's values.
    if (state.Open) {
        GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), T(OCCardText::AlreadyOpen), mbOK, mrOk);
        return;
    }
    try {
        // Declared inside the try so that an error in Run destroys the session before a handler
        // below is reached: by the time the message shows, the card's transaction is rolled back,
        // an unfinished register row is cancelled and Open is false again.
        TOCCardSession session(state, regTable, caller);
        session.Run();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}
