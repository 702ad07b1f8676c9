/*
 * Prepares the row of a document being created: the array's places are filled from a basis
 * document or from the type's requisites, then written into the table's fields. PrepareNewDoc runs
 * these two steps in that order and returns 2 when the opening is to stop. InitNewDocNumberAndDate
 * sets the number and date places, and hands a generated number to a TNewDocNumber, which gives it
 * back on destruction unless Keep was called first.
 */
#include "documents/doc_new.h"

#include "accounting/doc_types.h"
#include "common/field_access.h"
#include "common/mvalue.h"
#include "common/wait_window.h"
#include "documents/doc_numbering.h"
#include "documents/doc_save_info.h"
#include "documents/doc_view.h"
#include "documents/osn_params.h"
#include "documents/osn_transfer.h"
#include "documents/ree_handlers.h"
#include "documents/ree_key_places.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_com.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <vector>

namespace {

// Only the first argument is trimmed, so the literal must be passed without padding.
bool Same(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The register state of the register whose table the array is bound to; null when none.
TReeCargo* RegisterStateOf(const TMasOb& array)
{
    // An owner of another class gives null here as well, so callers treat it like an array with no
    // register.
    auto* com = dynamic_cast<TTfCom*>(TableOwner(array.GetDataSet()));
    return com ? TTfREE::Cargo(*com) : nullptr;
}

void Hide(TWaitBox* wait)
{
    if (wait) wait->SetVisible(false);
}

void ShowAgain(TWaitBox* wait)
{
    if (wait) wait->SetVisible(true);
}

// What the basis gives the basis parameters; 2 when the settlements check stops the opening.
int TakeBasis(TMasOb& array, TReeInfo& type, TOsnParams& params, TMasOb& basis, quint8 linkKind, qint32& extra,
              TTriDok* triple, TDataSet*& lines)
{
    params.LinkKind = linkKind;
    params.BasisType = basis.GetMesto(QStringLiteral("DOC@TYP_D")).AsInteger();
    params.BasisNumber = basis.GetMesto(QStringLiteral("DOC@NOM_D")).Value.AsString();
    if (triple) {
        // What the caller passed wins: the triple fills in only a null `lines` and a zero `extra`.
        // Both are references, so the caller sees the values taken.
        if (!lines) lines = triple->Lines;
        if (extra == 0) extra = triple->Extra;
    }
    params.Lines = lines;
    // The ID place is optional. Without it basisId stays 0, and the identifiers, the stage and the
    // settlements check below are all skipped.
    const TMesto* idPlace = basis.FindMesto(QStringLiteral("DOC@ID"));
    const qint32 basisId = idPlace ? idPlace->AsInteger() : 0;
    TReeCargo* basisRegister = RegisterStateOf(basis);
    if (basisRegister) {
        params.BasisGoodsTable = basisRegister->Format;
        params.BasisForms = basisRegister->TForms;
    }
    int ownKind = type.WHERE_OPL;
    int basisKind = 0;
    // The basis type's description is read when the new type has a settlement kind or the basis
    // has no register; once read, its format and forms replace those taken from the register.
    if ((ownKind > 0 || !basisRegister) && params.BasisType != 0) {
        TReeInfo basisType;
        qint32 code = params.BasisType;
        if (GetReeInfo(code, riQuiet, basisType)) {
            basisKind = basisType.WHERE_OPL;
            // Kind 4 settles as a demand.
            if (basisKind == 4) basisKind = 1;
            // Both sides are folded alike, so a new document of kind 4 on a basis of kind 1
            // compares as 1 and 1 and needs no settlements check.
            if (ownKind == 4) ownKind = 1;
            params.BasisGoodsTable = basisType.FORMAT;
            params.BasisForms = basisType.TFORMS;
        }
    }
    if (Same(params.BasisGoodsTable, "TEMP_M") && Same(type.FORMAT, "TEMP_M"))
        params.GoodsNames << basis.GetMesto(QStringLiteral("TOV@NAME_D")).Value.AsString();
    if (basisId > 0) {
        params.Ids.Add(QString::number(basisId));
        params.Numbers.Add(params.BasisNumber);
        // The stage is taken only for a new document of format ET or of the basis's own type, and
        // only while the basis stands on an open ET table.
        if (Same(type.FORMAT, "ET") || type.TIP == params.BasisType) {
            auto* stages = dynamic_cast<TXTable*>(basis.GetDataSet());
            if (stages && Same(stages->TblAlias(), "ET") && stages->Active())
                params.Stage = AliasInt(*stages, QStringLiteral("N_ET"));
        }
        // A kind of 0 on either side means no check; kinds 1 and 2, for example, differ and are
        // checked. The list is counted again afterwards because Object(0) needs an entry.
        if (ownKind > 0 && basisKind > 0 && ownKind != basisKind) {
            if (CheckOsnSettlements(params, ownKind, basisKind)) return 2;
            if (params.Ids.Count() > 0)
                if (TOsnCoeff* coeff = params.Ids.Object(0)) TransferOsnCurrency(params, basis, *coeff, nullptr);
        }
        if (const TOsnParams* own = TOsnParams::Of(basis)) params.TableAlias = own->TableAlias;
    }
    array.FillEmptyFrom(basis);
    // A refusal here leaves by exception, unlike the result 2 above. The number, date and DOC@NOM
    // are reset only after both fillings, so that none of the basis's own values stay in the new
    // document.
    if (!CopyDocRequisites(type, array, 3)) throw EAbort();
    array.SetValue(QStringLiteral("DOC@NOM_D"), TMValue(QString()));
    array.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(type.DefaultDate()));
    array.SetValue(QStringLiteral("DOC@NOM"), TMValue(0));
    return 0;
}

// The places written into the new row; the places of computed columns read back afterwards.
void WritePlaces(TMasOb& array, TXTable& table, TWaitBox* wait)
{
    const TTblInfo& info = table.TblInfo();
    std::vector<TMesto*> computed;
    array.First(QString());
    while (TMesto* place = array.Next(QString())) {
        const QString fullName = place->FullName();
        // The number is not written here, so a number already in the row stays for
        // InitNewDocNumberAndDate to read.
        if (fullName == u"DOC@NOM_D") continue;
        if (place->FieldName.trimmed().isEmpty()) continue;
        const TTblField* described = info.FindFieldByName(place->FieldName);
        if (!described) continue;
        // A place reaches its column either through the _FIELDS group or by being the element the
        // column's description names; an empty element name matches nothing.
        const bool bound = place->Group == u"_FIELDS" || (!described->ElementName.isEmpty() && described->ElementName == fullName);
        if (!bound) continue;
        TField* field = table.FindField(place->FieldName);
        if (!field) continue;
        // Computed columns are never written. They wait until the loop ends, since their values
        // may depend on columns written later in it.
        if (described->ColumnKind != 0) {
            computed.push_back(place);
            continue;
        }
        if (!MValuesDiffer(place->Value, TMValue(field))) continue;
        // A value the field refuses is reported and the loop goes on, so one bad place does not
        // cost the others.
        try {
            SetFieldValue(*field, place->Value, true);
        } catch (const std::exception& e) {
            Hide(wait);
            table.ShowError(T(NewDocText::BadFieldHead) + fullName + T(NewDocText::BadFieldMiddle) + place->FieldName +
                            T(NewDocText::BadFieldTail) + QString::fromUtf8(e.what()));
            ShowAgain(wait);
        }
    }
    for (TMesto* place : computed) place->LoadFromDataSet(&table);
}

}  // namespace

TNewDocSeams& NewDocSeams()
{
    static TNewDocSeams seams;
    return seams;
}

bool CopyDocRequisites(TReeInfo& type, TMasOb& array, int mode)
{
    const auto& copy = NewDocSeams().CopyDocRequisites;
    // With no handler installed the answer is true, which keeps TakeBasis from aborting.
    return copy ? copy(type, array, mode) : true;
}

TNewDocNumber::~TNewDocNumber() { Release(); }

void TNewDocNumber::Hold(qint32 type, const QString& number, const TMDate& date)
{
    // One object holds one number at most, so an earlier one is given back first. Type 0 marks an
    // empty holder.
    Release();
    type_ = type;
    number_ = number;
    date_ = date;
}

void TNewDocNumber::Keep()
{
    // Forgets the number without giving it back, so the destructor then has nothing to release.
    type_ = 0;
    number_.clear();
}

void TNewDocNumber::Release()
{
    if (type_ == 0) return;
    const qint32 type = type_;
    // Cleared before the call, so that a second Release, the destructor's included, cannot give
    // the same number back twice.
    type_ = 0;
    ReleaseDocNumber(type, number_, date_);
    number_.clear();
}

int PrepareNewDoc(TMasOb& array, TXTable& table, TReeInfo& type, TOsnParams& params, TWaitBox* wait, TMasOb* basis,
                  quint8 linkKind, qint32& extra, TTriDok* triple, TDataSet*& lines)
{
    if (basis) {
        if (TakeBasis(array, type, params, *basis, linkKind, extra, triple, lines) == 2) return 2;
    } else if (type.PRINUD.trimmed() != u"+") {
        (void)CopyDocRequisites(type, array, 2);
    } else {
        // The source of the requisites is compulsory.
        Hide(wait);
        if (ShowRequisitesSource(type, array) == 2) return 2;
        ShowAgain(wait);
    }
    // Stands between filling and writing, so that the row receives the refreshed key places.
    RefreshKeyFieldPlaces(array);
    WritePlaces(array, table, wait);
    return 0;
}

TMDate NewDocDate(const TReeInfo& type, const TDataSet* dataSet)
{
    const TMDate proposed = type.DefaultDate();
    // The date the type fixes for its new documents stands as it is.
    if (type.NEWDATE == u"1" && !type.N_DATE.IsNull()) return proposed;
    const auto* com = dynamic_cast<const TTfCom*>(TableOwner(dataSet));
    const TReeCargo* cargo = com ? TTfREE::Cargo(*com) : nullptr;
    if (!cargo || !cargo->HasPeriod() || proposed.IsNull()) return proposed;
    // Today, when the register shows another period, would put the document outside what the
    // user sees, numbered in another year's numbering: it takes the nearest day of the period.
    const QDate today = ToQDate(proposed.DateTime());
    // Year and month in fixed width compare as text in calendar order, which the period bounds
    // rely on.
    const QString month = today.toString(QStringLiteral("yyyyMM"));
    const auto monthStart = [](const QString& yyyymm) { return QDate(yyyymm.left(4).toInt(), yyyymm.mid(4, 2).toInt(), 1); };
    QDate date = today;
    // With today 15 March 2024, a period from 202405 gives 1 May, and one ending in 202402 gives
    // 29 February: the first of that month, plus a month, less a day.
    if (month < cargo->PeriodBeg) date = monthStart(cargo->PeriodBeg);
    else if (month > cargo->PeriodEnd) date = monthStart(cargo->PeriodEnd).addMonths(1).addDays(-1);
    // A bound that does not parse makes an invalid date, and the proposed one is then returned
    // unchanged.
    if (!date.isValid() || date == today) return proposed;
    return TMDate(EncodeDate(date.year(), date.month(), date.day()), false);
}

void InitNewDocNumberAndDate(TMasOb& array, TReeInfo& type, TMesto& numberPlace, TMesto& datePlace,
                             TDokSaveInfo& save, TTriDok* triple, TNewDocNumber& reserved)
{
    TDataSet* dataSet = array.GetDataSet();
    TField* numberField = dataSet && !numberPlace.FieldName.trimmed().isEmpty() ? dataSet->FindField(numberPlace.FieldName) : nullptr;
    QString number = numberField ? numberField->AsString() : QString();
    // The date is set before the number because the reservation below records it from this place.
    if (triple && !triple->Date.IsNull()) datePlace.SetValue(TMValue(triple->Date));
    else datePlace.SetValue(TMValue(NewDocDate(type, dataSet)));
    // The triple's number comes first, then the one already in the row, and only then a generated
    // one. Only the generated number is held for release.
    if (triple && !triple->Number.trimmed().isEmpty()) {
        number = triple->Number;
    } else if (number.trimmed().isEmpty()) {
        number = GenDocNumber(array, riQuiet);
        // Reserved for this opening: released at once unless the document is stored.
        if (!number.trimmed().isEmpty()) reserved.Hold(type.TIP, number, TMDate(datePlace.Value));
    }
    numberPlace.SetValue(TMValue(number));
    save.NewOsn = true;
    save.OsnIdAtOpening = 0;
    save.OsnTypeAtOpening = 0;
}
