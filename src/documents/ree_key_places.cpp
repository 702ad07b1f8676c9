/*
 * Fills and locks the places of a document array whose table is restricted by key fields. Both
 * entry points turn a key into its dataset field, the field into an element name and the element
 * into a place; a key that fails at one of these steps is skipped. Refreshing then writes values
 * or calls the document services, while locking disables controls. Reference places are recognised
 * through one shared name table, and the owner document comes from the OwnerGridArray step.
 */
#include "documents/ree_key_places.h"

#include "accounting/doc_types.h"
#include "documents/ree_messages.h"
#include "platform/base/exception.h"
#include "tableforms/doc_services.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <array>

namespace {

// Rows: group, type place, number place, id place, date place; columns the families.
constexpr std::array<std::array<const char16_t*, kLinkFamilyCount>, kLinkRowCount> kLinkPlaceNames = {{
    {u"DOG", u"OSN", u"DOCUM"},
    {u"T_DOG", u"T_OSN", u"DOC_TYPE"},
    {u"N_DOG_M", u"N_OSN", u"DOC_NOM"},
    {u"ID_DOG", u"ID", u"DOC_ID"},
    {u"D_DOG", u"D_OSN", u"DOC_DATE"},
}};

QString Name(TLinkFamily family, TLinkRow row) { return LinkPlaceNames(family, row); }

TLinkFamily FamilyOf(int index) { return TLinkFamily(index); }

// The dataset field of the restriction's key.
TField* KeyField(TXTable& table, int index)
{
    const TRestrictInfo& r = table.RestrictInfo;
    // A field object already held by the restriction wins; the search by name is the fallback, and
    // an empty name gives null.
    if (r.KeyFieldObj[index]) return r.KeyFieldObj[index];
    return r.KeyField[index].isEmpty() ? nullptr : table.FindField(r.KeyField[index]);
}

QString ElementOf(TXTable& table, TField& field)
{
    // Fields are matched by object identity, so a field without a description in the table info
    // yields an empty name.
    for (const auto& d : table.TblInfo().Fields)
        if (d->Field == &field) return d->ElementName;
    return {};
}

int KeyCount(const TXTable& table)
{
    // The cap keeps the index inside the key arrays even if the stored count is larger.
    return std::min(table.RestrictInfo.NumKeyVals, qint32(TRestrictInfo::kMaxKeys));
}

void DisableControl(TMesto* place)
{
    if (place && place->Control) place->Control->SetControlEnabled(false);
}

// The four values of the owner document written into the family's places of the group.
void WriteReference(TMasOb& array, const QString& group, TLinkFamily family, const TMValue& type,
                    const TMValue& number, const TMValue& id, const TMValue& date)
{
    // The group comes from the caller, not the family, since a place can match by its base name in
    // another group. For Basis the names are T_OSN, N_OSN, ID and D_OSN.
    const QString at = QStringLiteral("@");
    array.SetValue(JoinPlaceName(group, Name(family, TLinkRow::Type), at), type);
    array.SetValue(JoinPlaceName(group, Name(family, TLinkRow::Number), at), number);
    array.SetValue(JoinPlaceName(group, Name(family, TLinkRow::Id), at), id);
    array.SetValue(JoinPlaceName(group, Name(family, TLinkRow::Date), at), date);
}

void RefreshReference(TMasOb& array, TXTable& table, TMesto& place, TLinkFamily family)
{
    auto& owned = ReeKeyPlaceSteps().OwnerGridArray;
    TMasOb* owner = owned ? owned(table) : nullptr;
    // With no step set or no owning grid, the reference keeps its present values.
    if (!owner) return;
    const int docType = owner->GetValue(QStringLiteral("DOC@TYP_D")).AsInteger();
    const QString number = owner->GetValue(QStringLiteral("DOC@NOM_D")).AsString();
    const int id = owner->GetValue(QStringLiteral("DOC@ID")).AsInteger();
    const TMValue date(TMDate(owner->GetValue(QStringLiteral("DOC@DATA_D"))));
    WriteReference(array, place.Group, family, TMValue(docType), TMValue(number), TMValue(id), date);
    // The comment text and the contract copy below are for the OSN group alone.
    if (place.Group.compare(u"OSN", Qt::CaseInsensitive) != 0) return;

    QString title = QString::fromUtf16(ReeText::Document);
    TReeInfo info;
    bool known = false;
    if (docType != 0) {
        qint32 code = docType;
        try {
            // Caught ahead of the general handler, so that an abort reaches the caller and is not
            // taken for unreadable settings.
            known = GetReeInfo(code, riQuiet, info);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            // Settings that cannot be read leave the plain title.
            known = false;
        }
    }
    if (known) title = info.NAME_D.trimmed();
    array.SetValue(QStringLiteral("COMM@COMM3"), TMValue(title + QString::fromUtf16(ReeText::NumberSign) + number.trimmed()));
    // A basis kept in the contract register is the contract as well.
    if (!known || info.NAME_R.trimmed().isEmpty()) return;
    const TTfItem* item = GetTfMan()->FindItem(info.NAME_R.trimmed());
    if (!item || item->TblAlias.compare(u"G_DOG", Qt::CaseInsensitive) != 0) return;
    WriteReference(array, QStringLiteral("DOG"), TLinkFamily::Contract, TMValue(docType), TMValue(number), TMValue(id),
                   date);
}

}  // namespace

QString LinkPlaceNames(TLinkFamily family, TLinkRow row)
{
    // The row is the outer index: Contract with Number reads [2][0], N_DOG_M. Both values must be
    // real enumerators, as nothing checks the range.
    return QString::fromUtf16(kLinkPlaceNames[size_t(row)][size_t(family)]);
}

bool IsLinkFamilyPlace(const TMesto& place, TLinkFamily family)
{
    // Either test is enough: any place in group DOCUM counts as Linked, whatever its name.
    return place.Group.compare(Name(family, TLinkRow::Group), Qt::CaseInsensitive) == 0 ||
           place.BaseName.compare(Name(family, TLinkRow::Number), Qt::CaseInsensitive) == 0;
}

TReeKeyPlaceSteps& ReeKeyPlaceSteps()
{
    static TReeKeyPlaceSteps steps;
    return steps;
}

void RefreshKeyFieldPlaces(TMasOb& array)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    for (int k = 0; k < KeyCount(*table); ++k) {
        TField* field = KeyField(*table, k);
        if (!field) continue;
        const QString element = ElementOf(*table, *field);
        TMesto* place = element.trimmed().isEmpty() ? nullptr : array.FindMesto(element);
        if (!place) continue;
        if (place->Name == u"TAB_N") {
            // The personnel number the restriction fixes is the place's value.
            array.SetValue(place->FullName(), TMValue(field->AsString()));
            // The call is given the array and group but not the number, so the value is written
            // first.
            GetDocServices().SelectKadryPerson(0, array, place->Group, 2);
            continue;
        }
        if (place->Name == u"COD1") {
            int code = field->AsInteger();
            GetDocServices().CheckCod1(0, code, array, place->Group, 2);
            continue;
        }
        // Must precede the family loop, where a TYP_D place could match by its group alone.
        if (place->Name == u"TYP_D") continue;
        for (int f = 0; f < kLinkFamilyCount; ++f) {
            if (!IsLinkFamilyPlace(*place, FamilyOf(f))) continue;
            RefreshReference(array, *table, *place, FamilyOf(f));
            // The first family wins, in the order contract, basis, linked: N_OSN inside group DOG
            // is treated as a contract.
            break;
        }
    }
}

void LockKeyFieldPlaces(TMasOb& array)
{
    auto* table = dynamic_cast<TXTable*>(array.GetDataSet());
    if (!table) return;
    const QString at = QStringLiteral("@");
    for (int k = 0; k < KeyCount(*table); ++k) {
        TField* field = KeyField(*table, k);
        if (!field) continue;
        QString element = ElementOf(*table, *field);
        // Unlike the refresh, locking also tries a field without an element name, under the
        // _FIELDS@ prefix.
        if (element.trimmed().isEmpty()) element = QStringLiteral("_FIELDS@") + field->FieldName();
        TMesto* place = array.FindMesto(element);
        if (!place) continue;
        // Done before the checks below, so a TYP_D place is locked too.
        DisableControl(place);
        if (place->Name == u"TYP_D") continue;
        for (int f = 0; f < kLinkFamilyCount; ++f) {
            const TLinkFamily family = FamilyOf(f);
            if (!IsLinkFamilyPlace(*place, family)) continue;
            const QString typePlace = Name(family, TLinkRow::Type);
            // A key on the type place, such as T_DOG, locks the type alone and leaves the number
            // editable.
            if (place->Name == typePlace) continue;
            const QString numberPlace = Name(family, TLinkRow::Number);
            // A key on ID_DOG locks N_DOG_M and T_DOG as well; a key on N_DOG_M has its own
            // control disabled already, so only the type is added. A place that is not found is
            // ignored by DisableControl.
            if (place->Name != numberPlace) DisableControl(array.FindMesto(JoinPlaceName(place->Group, numberPlace, at)));
            DisableControl(array.FindMesto(JoinPlaceName(place->Group, typePlace, at)));
            break;
        }
    }
}
