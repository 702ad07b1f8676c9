// The field actions of the places that name another document: a referenced document (the
// places G@DOC_TYPE, G@DOC_NOM, G@DOC_DATE, G@DOC_ID) and the basis document (G@T_OSN, G@N_OSN,
// G@D_OSN, G@ID, mostly in the group OSN, whose comment COMM@COMM3 names it as "<type name> №
// <number>"). The type is picked or checked in SPR_DOK, the number picked or searched in the
// register of the type, and the named document opened. Exported by name: TDoc_typeSpraction,
// TOsnTypeSpraction, TDoc_typeValidaction, TOsnTypeValidaction, TDoc_nomSpraction,
// TOsnNumSpraction, TDoc_nomValidaction, TOsnNumValidaction, TN_osnAltaction.

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "documents/doc_find.h"
#include "documents/doc_goto.h"
#include "documents/doc_view.h"
#include "documents/ree_lookups.h"
#include "documents/ref_field_actions.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "tableforms/field_actions.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_messages.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

// The four places of one family in the action's group.
struct TDocPlaces {
    const char* Type;
    const char* Number;
    const char* Date;
    const char* Id;
};
// The names carry no group. Sibling looks them up in the group of the place being edited, so the
// same family serves any group that uses these names.
constexpr TDocPlaces kReferenced{"DOC_TYPE", "DOC_NOM", "DOC_DATE", "DOC_ID"};
constexpr TDocPlaces kBasis{"T_OSN", "N_OSN", "D_OSN", "ID"};

// May be null, since a form need not have all four places; callers test the result or read it
// through IntOf.
TMesto* Sibling(TMasOb& array, const TMesto& place, const char* name) { return GroupSibling(array, place, name); }

// A missing place reads as 0, the same as no type or no document.
qint32 IntOf(const TMesto* place) { return place ? place->Value.AsInteger() : 0; }

// The basis comment of the form, when the place is of the group OSN.
TMesto* BasisComment(TMasOb& array, const TMesto& place)
{
    // Null outside the group OSN or when the form lacks the place; the comment is then left alone.
    return place.Group == L("OSN") ? array.FindMesto(L("COMM@COMM3")) : nullptr;
}

// "Документ", or the type's name when SPR_DOK has the type, followed by " № ".
QString CommentPrefix(qint32 type, const TReeInfo* known)
{
    // The general word stays when the type is 0 or the quiet lookup does not find it, so the
    // result is never without a name.
    QString name = T(ReeLookupText::NoTypeName);
    if (known) {
        name = known->NAME_D.trimmed();
    } else {
        TReeInfo info;
        // A copy, because the lookup takes the code by reference.
        qint32 code = type;
        if (type != 0 && GetReeInfo(code, riQuiet, info)) name = info.NAME_D.trimmed();
    }
    return name + T(ReeLookupText::NumberMark);
}

// ---- types

void ChooseType(TF7Info& info)
{
    qint32 code = 0;
    TReeInfo ree;
    // Starting from code 0 opens the list without a preset type. The chosen code comes back in the
    // same variable, and the field's value changes only when something was chosen.
    info.Apply = GetReeInfo(code, 0, ree);
    if (info.Apply) info.Value = TMValue(int(code));
}

void TDoc_typeSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    if (info) ChooseType(*info);
}

void TOsnTypeSpraction(const TFieldActionEnv&, TF7Info* info, TMesto*, TMasOb*)
{
    if (info) ChooseType(*info);
}

// Whether the type passes; `found` tells whether SPR_DOK has it (type 0 passes unfound).
bool CheckType(qint32 type, TReeInfo& ree, bool& found)
{
    found = false;
    // Lets the user clear the field. `found` stays false, so a caller does not take the empty
    // `ree` for a real type.
    if (type == 0) return true;
    qint32 code = type;
    found = GetReeInfo(code, 0, ree);
    return found;
}

void TDoc_typeValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    TReeInfo ree;
    bool found = false;
    info->Apply = CheckType(info->Value.AsInteger(), ree, found);
    // A refused type leaves the number, date and ID of the earlier reference as they were.
    if (!info->Apply) return;
    // Confirming the same type again starts the reference afresh too.
    EmptyPlace(Sibling(*array, *place, kReferenced.Number));
    EmptyPlace(Sibling(*array, *place, kReferenced.Date));
    EmptyPlace(Sibling(*array, *place, kReferenced.Id));
}

void TOsnTypeValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    const qint32 type = info->Value.AsInteger();
    TReeInfo ree;
    bool found = false;
    info->Apply = CheckType(type, ree, found);
    // Unlike the referenced document, the basis keeps its number, date, ID and comment when the
    // same type is confirmed again.
    if (!info->Apply || info->Value.AsInteger() == info->OldValue.AsInteger()) return;
    EmptyPlace(Sibling(*array, *place, kBasis.Number));
    EmptyPlace(Sibling(*array, *place, kBasis.Date));
    EmptyPlace(Sibling(*array, *place, kBasis.Id));
    // Type 0 clears the comment. Another type leaves "<type name> № " with nothing after the mark,
    // ready for TOsnNumValidaction to add the number.
    if (TMesto* comment = BasisComment(*array, *place))
        comment->Value = TMValue(type == 0 ? QString() : CommentPrefix(type, found ? &ree : nullptr));
}

// ---- numbers

void ValidateNumber(TValidInfo& info, TMesto& place, TMasOb& array, const TDocPlaces& family)
{
    // With a type and a number the document is searched for, and its date and ID are copied into
    // the group. With type 0 or a blank number there is no search: `loaded` stays false, the value
    // is accepted as typed, and the date and ID are emptied so that they cannot belong to an
    // earlier document.
    const qint32 type = IntOf(Sibling(array, place, family.Type));
    QString number = info.Value.AsString();
    TMesto* date = Sibling(array, place, family.Date);
    TMesto* id = Sibling(array, place, family.Id);
    TMasOb scratch;
    bool loaded = false;
    if (type != 0 && !number.trimmed().isEmpty()) {
        // The flags follow from which places the form has. A date place adds fdNoSums, an ID place
        // alone adds fdNoPlaces, and with neither the scratch array is not passed at all, so the
        // search only tells whether the number exists.
        int flags = fdNoRegister;
        if (date) flags |= fdNoSums;
        else if (id) flags |= fdNoPlaces;
        loaded = date || id;
        QString alias;
        qint32 code = type;
        info.Apply = FindDocInRee(code, number, flags, loaded ? &scratch : nullptr, nullptr, alias, 0, nullptr);
        // Leaves before the date and ID are touched, so a refused number keeps the earlier
        // reference whole.
        if (!info.Apply) return;
    }
    // The search takes the number by reference, so the field receives it as the search left it.
    info.Value = TMValue(number);
    // An empty date is written when nothing was loaded or the loaded document has no DOC@DATA_D;
    // the ID below becomes 0 in the same way.
    if (date) date->Value = loaded && scratch.FindMesto(L("DOC@DATA_D")) ? TMValue(TMDate(scratch.GetValue(L("DOC@DATA_D"))))
                                                                          : TMValue(TMDate());
    if (id) id->Value = TMValue(loaded && scratch.FindMesto(L("DOC@ID")) ? scratch.GetValue(L("DOC@ID")).AsInteger() : 0);
}

void TDoc_nomValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (info && place && array) ValidateNumber(*info, *place, *array, kReferenced);
}

void TOsnNumValidaction(const TFieldActionEnv&, TValidInfo* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // Has to come first: it decides Apply, and the comment is built from the number it leaves in
    // Value.
    ValidateNumber(*info, *place, *array, kBasis);
    if (!info->Apply) return;
    TMesto* comment = BasisComment(*array, *place);
    if (!comment) return;
    const qint32 type = IntOf(Sibling(*array, *place, kBasis.Type));
    const QString number = info->Value.AsString().trimmed();
    QString text;
    // With neither a type nor a number the text stays empty, which clears the comment.
    if (type != 0 || !number.isEmpty()) {
        // The name before the mark stays as the user wrote it; the number after it is replaced.
        text = comment->Value.AsString();
        const QString mark = T(ReeLookupText::NumberMark);
        // The cut falls just after the first mark: "Invoice № 12" with the new number 15 becomes
        // "Invoice № 15". A comment without the mark is rebuilt from the type, and type 0 gives
        // "Документ № 15".
        if (const qsizetype at = text.indexOf(mark); at >= 0) text = text.left(at + mark.size());
        else text = CommentPrefix(type, nullptr);
    }
    comment->Value = TMValue(text + number);
}

// The register of the type opened for a choice; false (with the warning) without a type.
bool ChooseDocument(TF7Info& info, qint32 type)
{
    if (type == 0) {
        WarningBox(ApplicationTitle(), T(TblText::NoDocType));
        return false;
    }
    QString number;
    QString alias;
    // The empty number makes this a choice rather than a check. Value and Apply are set only after
    // it succeeds, so a cancelled choice leaves the field alone.
    if (!FindDocInRee(type, number, 0, nullptr, nullptr, alias, 0, nullptr)) return false;
    info.Value = TMValue(number);
    info.Apply = true;
    return true;
}

void TDoc_nomSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // Cleared first, so that keys which only show something, or are not handled, do not write a
    // value into the field.
    info->Apply = false;
    try {
        switch (info->KeyVariant) {
        case sfShiftF7: GoToLinkedDoc(*info, *place, *array, nullptr, QString()); break;
        case sfF7: ChooseDocument(*info, IntOf(Sibling(*array, *place, kReferenced.Type))); break;
        // Shows the named document without changing the field; the ID, type and number all go
        // along.
        case sfAltF7:
            ShowDocByNumber(IntOf(Sibling(*array, *place, kReferenced.Id)), IntOf(Sibling(*array, *place, kReferenced.Type)),
                            info->Value.AsString());
            break;
        default: break;
        }
    } catch (const EAbort&) {
        info->Apply = false;
    } catch (const std::exception& e) {
        info->Apply = false;
        ShowAppException(e);
    }
}

void TOsnNumSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    info->Apply = false;
    try {
        // KeyVariant is not looked at, so whichever key starts this action opens the choice.
        ChooseDocument(*info, IntOf(Sibling(*array, *place, kBasis.Type)));
    } catch (const EAbort&) {
        info->Apply = false;
    } catch (const std::exception& e) {
        info->Apply = false;
        ShowAppException(e);
    }
}

void TN_osnAltaction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // Handled before the names are worked out, because GoToLinkedDoc receives the place and the
    // array themselves.
    if (info->KeyVariant == sfShiftF7) {
        GoToLinkedDoc(*info, *place, *array, nullptr, QString());
        return;
    }
    QString idName, typeName;
    // In the group _FIELDS the last two characters of the name tie the places together: a name
    // ending in "07" belongs with _FIELDS@ID07 and _FIELDS@TIP07. In other groups the partners
    // have fixed names, so for a group X the place DOC_NOM goes with X@DOC_ID and X@DOC_TYPE, and
    // any other name outside OSN with X@ID and X@TYP_D.
    if (place->Group == L("_FIELDS")) {
        idName = L("_FIELDS@ID") + place->Name.right(2);
        typeName = L("_FIELDS@TIP") + place->Name.right(2);
    } else if (place->Group == L("OSN")) {
        idName = L("OSN@ID");
        typeName = L("OSN@T_OSN");
    } else if (place->Name == L("DOC_NOM")) {
        idName = place->Group + L("@DOC_ID");
        typeName = place->Group + L("@DOC_TYPE");
    } else {
        idName = place->Group + L("@ID");
        typeName = place->Group + L("@TYP_D");
    }
    // A form without the expected place gives 0, which for the type rules out the settlements
    // below.
    const qint32 id = IntOf(array->FindMesto(idName));
    const qint32 type = IntOf(array->FindMesto(typeName));
    const QString number = info->Value.AsString();
    // Settlements need a type, whereas the display is called even with type 0 and works from the
    // ID and number it is given.
    if (info->KeyVariant == sfAltF7) ShowDocByNumber(id, type, number);
    else if (info->KeyVariant == sfCtrlF7 && type != 0) ShowDocumentSettlements(type, id, number);
}

// These objects exist for what their constructors do at program start: tie each name to its
// function. Forms refer to the actions by these strings, so the spelling has to stay even if a
// function is renamed.
const TExportRegistration regDocTypeSpr("TDoc_typeSpraction", &TDoc_typeSpraction);
const TExportRegistration regOsnTypeSpr("TOsnTypeSpraction", &TOsnTypeSpraction);
const TExportRegistration regDocTypeValid("TDoc_typeValidaction", &TDoc_typeValidaction);
const TExportRegistration regOsnTypeValid("TOsnTypeValidaction", &TOsnTypeValidaction);
const TExportRegistration regDocNomSpr("TDoc_nomSpraction", &TDoc_nomSpraction);
const TExportRegistration regOsnNumSpr("TOsnNumSpraction", &TOsnNumSpraction);
const TExportRegistration regDocNomValid("TDoc_nomValidaction", &TDoc_nomValidaction);
const TExportRegistration regOsnNumValid("TOsnNumValidaction", &TOsnNumValidaction);
const TExportRegistration regOsnAlt("TN_osnAltaction", &TN_osnAltaction);

}  // namespace
