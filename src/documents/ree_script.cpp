/*
 * Fills in a new register row and supplies the steps behind the registers' script class.
 * InstallReestrClass stores functions in the shared ReestrSteps table; when called, they look up
 * the current register and the other step tables, so handlers installed later are still used.
 * InitNewRegisterDoc works on an array and its table together: values are loaded from the row into
 * places, changed there, and written back to the bound fields.
 */
#include "documents/ree_script.h"

#include "accounting/doc_types.h"
#include "common/field_access.h"
#include "common/message_boxes.h"
#include "common/app_exception.h"
#include "configdb/config_db.h"
#include "documents/doc_new_current.h"
#include "documents/doc_numbering.h"
#include "documents/osn_params.h"
#include "documents/partner_check.h"
#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_posting.h"
#include "documents/ree_window.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "scripting/bp_reestr.h"
#include "scripting/reestr_messages.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <algorithm>
#include <vector>

namespace {

using ReestrMsg::Text;

// Puts the array's position back after the search, so that a caller walking the array is not
// disturbed.
TMesto* Place(TMasOb& array, const char* name)
{
    const int position = array.GetPos();
    TMesto* place = array.FindMesto(QLatin1String(name));
    array.SetPos(position);
    return place;
}

// The places bound to fields of the table written into the new row; the places of computed
// columns read back afterwards. A field that does not take its place's value is shown and
// passed over.
void WritePlaces(TMasOb& array, TXTable& table)
{
    const TTblInfo& info = table.TblInfo();
    std::vector<TMesto*> computed;
    const int position = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        const QString fullName = place->FullName();
        // The number is left out here because InitNewRegisterDoc gives it last, with the field's
        // check off.
        if (fullName == u"DOC@NOM_D" || place->FieldName.trimmed().isEmpty()) continue;
        const TTblField* described = info.FindFieldByName(place->FieldName);
        if (!described) continue;
        // A field name alone does not bind a place: outside the group _FIELDS, the field's
        // description must name this very element. A place DOC@A over a field described as DOC@B
        // is not written.
        const bool bound =
            place->Group == u"_FIELDS" || (!described->ElementName.isEmpty() && described->ElementName == fullName);
        if (!bound) continue;
        TField* field = table.FindField(place->FieldName);
        if (!field) continue;
        if (field->Calculated() || described->ColumnKind != 0) {
            computed.push_back(place);
            continue;
        }
        if (!MValuesDiffer(place->Value, TMValue(field))) continue;
        try {
            SetFieldValue(*field, place->Value, true);
        } catch (const std::exception& e) {
            table.ShowError(Text(ReestrMsg::BadFieldHead) + fullName + Text(ReestrMsg::BadFieldMiddle) +
                            place->FieldName + Text(ReestrMsg::BadFieldTail) + QString::fromUtf8(e.what()));
        }
    }
    array.SetPos(position);
    // Computed columns are read only after every write, since their values may depend on fields
    // the loop has just set.
    for (TMesto* place : computed) place->LoadFromDataSet(&table);
}

// The register's settlements kind, as its buttons take it.
int KindOf(TTfCom& com)
{
    const TReeCargo* cargo = TTfREE::Cargo(com);
    // No cargo or a negative kind gives 0: -1 becomes 0, while 2 stays 2.
    return cargo ? std::max(0, int(cargo->OplataKind)) : 0;
}

}  // namespace

// The order matters: the type is checked first because the partner's side depends on it, and the
// number comes last. The row is neither posted nor cancelled here, so after an exception the table
// can still be in insert state and the caller has to deal with it.
void InitNewRegisterDoc(TMasOb& array, TXTable& table)
{
    // A row already being inserted is reused, not followed by a second one.
    if (table.State() != dsInsert) table.Append();
    // An empty basis for the time of the routine.
    TOsnParams params;
    struct TBasis {
        TMasOb& array;
        void* saved;
        TBasis(TMasOb& a, TOsnParams& p) : array(a), saved(a.Basis) { array.Basis = &p; }
        // Runs on an exception too; otherwise the array would keep a pointer to `params`, which
        // dies with this call.
        ~TBasis() { array.Basis = saved; }
    } basis(array, params);
    array.LoadSmart(&table, 0);

    TMesto* typePlace = Place(array, "DOC@TYP_D");
    if (!typePlace || typePlace->AsInteger() == 0) throw Exception(Text(ReestrMsg::TypeRequired));
    qint32 code = typePlace->AsInteger();
    TReeInfo type;
    if (!GetReeInfo(code, riQuiet, type)) throw Exception(Text(ReestrMsg::UnknownType));
    array.Direction = type.CONTROL;
    // The printed form of a TEMP_M document finds its goods rows by this place, so a document
    // without it is refused at once.
    if (type.FORMAT.trimmed() == u"TEMP_M" && !Place(array, "TOV@NAME_D"))
        throw Exception(Text(ReestrMsg::TempMHead) + Text(ReestrMsg::TempMPlace));

    if (type.SKL_OTN != 8) {
        qint32 self = SelfPartnerCode();
        // The installation's own partner is the POL side when CONTROL is "+", and the PLAT side
        // for any other value. CheckCod1 works on the array, so WritePlaces must follow to carry
        // the result into the row.
        const QString side = type.CONTROL.trimmed() == u"+" ? QStringLiteral("POL") : QStringLiteral("PLAT");
        CheckCod1(self, false, &array, side, 2, nullptr);
        WritePlaces(array, table);
    }

    TMesto* numberPlace = Place(array, "DOC@NOM_D");
    if (!numberPlace) throw Exception(Text(ReestrMsg::NoNumber));
    TField* numberField = numberPlace->FieldName.trimmed().isEmpty() ? nullptr : table.FindField(numberPlace->FieldName);
    if (!numberField) throw Exception(Text(ReestrMsg::NoNumberField));
    TMesto* datePlace = Place(array, "DOC@DATA_D");
    if (!datePlace) throw Exception(Text(ReestrMsg::NoDate));
    // Unlike the number, the date may lack a field: the place still gets today's date, and there
    // is no check to switch off.
    TField* dateField = datePlace->FieldName.trimmed().isEmpty() ? nullptr : table.FindField(datePlace->FieldName);

    // The fields' checks are off while the number and the date are given, and back after.
    struct TValidateOff {
        TField* field;
        std::function<void(TField&)> saved;
        explicit TValidateOff(TField* f) : field(f)
        {
            // The exchange saves the check and clears it in one step; the destructor restores it
            // even if numbering throws.
            if (field) saved = std::exchange(field->OnValidate, nullptr);
        }
        ~TValidateOff()
        {
            if (field) field->OnValidate = saved;
        }
    } numberOff(numberField), dateOff(dateField != numberField ? dateField : nullptr);

    QString number = numberField->AsString();
    datePlace->SetValue(TMValue(Date()));
    // A number already in the row is kept, and only a blank one is generated. The date is set
    // beforehand, so the array passed to GenDocNumber already holds it.
    if (number.trimmed().isEmpty()) number = GenDocNumber(array, 0);
    numberPlace->SetValue(TMValue(number));
}

void InstallReestrClass()
{
    TReestrSteps& s = ReestrSteps();
    s.ReadType = [](qint32& type, TReestrType& out) {
        TReeInfo info;
        if (!GetReeInfo(type, riNeedRegister, info)) return false;
        // A type whose TIP is 0 stands for itself: type 12 with TIP 0 gives 12, with TIP 3 gives
        // 3.
        out.Tip = info.TIP != 0 ? info.TIP : type;
        out.NameD = info.NAME_D;
        out.NameR = info.NAME_R;
        out.NameF = info.NAME_F;
        out.Control = info.CONTROL;
        out.Format = info.FORMAT;
        out.SklOtn = info.SKL_OTN;
        return true;
    };
    s.NewDoc = [](TTfCom& com) {
        if (TTfREE* ree = GetTfREE()) ree->DoPlusRecord(com);
    };
    s.DubleDoc = [](TTfCom& com) { NewDocByCurrentTf(com, false, nullptr, QString(), nullptr, 0, QString()); };
    s.PostDocs = [](TTfCom& com) {
        // As the register's button does it: the window's marks with it.
        TTfREE* ree = GetTfREE();
        if (ree && ReeHandlerSteps().CustButtonClick) {
            ReeHandlerSteps().CustButtonClick(*ree, com, QStringLiteral("TO_GX"));
            return;
        }
        // Without the button's handler only the table is passed: no marks and no save context, so
        // PostDocuments may still ask whether to post one document or all the filtered ones.
        if (com.Table) PostDocuments(*com.Table, KindOf(com), nullptr);
    };
    s.DelProv = [](TTfCom& com) {
        if (com.Table) DeleteDocPosting(*com.Table, KindOf(com));
    };
    s.ReReadDocument = [](TXTable& table) { return ReReadDocument(table); };
    s.Oplata = [](TTfCom& com, int mode) {
        if (const auto& include = ReeWindowSteps().IncludeDocsInOplata) {
            include(com, mode);
            return;
        }
        InfoBox(ApplicationTitle(), Text(ReestrMsg::NoSettlements));
    };
    s.InitNewDoc = &InitNewRegisterDoc;
    // Only the function is stored here; the script class is registered when that step is called.
    ReeHandlerSteps().RegisterScriptClass = &RegisterBPReestr;
}
