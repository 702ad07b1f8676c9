/*
 * Fills a new document from its bases, reducing each by what is already settled. TransferOsnSums
 * finds each basis row in turn: the first is loaded whole into the new document's array, the later
 * ones are added place by place. TransferOsnCurrency turns the settled amounts in a basis's
 * TOsnCoeff into open shares, and Adjusted applies them to single amounts. The settled amounts
 * must therefore be in the params before the transfer starts.
 */
#include "documents/osn_transfer.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/rounding.h"
#include "commondb/currency_rate.h"
#include "commondb/lookup_tables.h"
#include "documents/osn_params.h"
#include "platform/base/currency.h"
#include "platform/base/utf16_text.h"
#include "platform/db/field.h"
#include "tableforms/m_bases.h"
#include "tableforms/mas_ob.h"
#include "tables/xtable.h"

#include <vector>

namespace {

// Full place names, compared with FullName() and passed to FindMesto; kCurrencyGroup is compared
// with a place's group alone.
const QString kSumDN = QStringLiteral("SUM@SUM_DN");
const QString kSumD = QStringLiteral("SUM@SUM_D");
const QString kSumNds = QStringLiteral("SUM@SUM_NDS");
const QString kCurSumDN = QStringLiteral("VAL@SUM_DN_V");
const QString kRate = QStringLiteral("VAL@VALCURS");
const QString kCurrency = QStringLiteral("VAL@VALCOD");
const QString kDate = QStringLiteral("DOC@DATA_D");
const QString kGoods = QStringLiteral("TOV@NAME_D");
const QString kCurrencyGroup = QStringLiteral("VAL");

double Plus(double a, double b) { return (Currency::FromDouble(a) + Currency::FromDouble(b)).ToDouble(); }
double Minus(double a, double b) { return (Currency::FromDouble(a) - Currency::FromDouble(b)).ToDouble(); }

// A basis amount with its settled part taken off: the two totals lose the settled amounts,
// every other amount keeps its open share.
double Adjusted(const TMesto& place, double amount, const TOsnCoeff& coeff)
{
    // For a total of 1000 with 400 settled the share is 0.6: the total becomes 600 by subtraction,
    // and another amount of 150 becomes 90. The currency total is tested before its group, or it
    // would be scaled instead of reduced by the exact settled amount.
    const QString name = place.FullName();
    // A total the basis left empty stays empty: the settled amount is no debt of the new one.
    if (name == kCurSumDN) return OsnAmountCounts(amount) ? Minus(amount, coeff.SettledCurSum) : amount;
    if (name == kSumDN) return OsnAmountCounts(amount) ? Minus(amount, coeff.SettledSum) : amount;
    if (place.Group == kCurrencyGroup) return RoundTo(amount * coeff.CurCoeff, 2);
    return RoundTo(amount * coeff.SumCoeff, 2);
}

// The type of the place's values: a field read gives every number as a number, so an integer
// place is told by its base place.
TValueType PlaceType(const TMesto& place)
{
    // The base place is asked first, which keeps integer places out of the scaling: they are
    // skipped in TransferOsnCurrency and added whole in TransferOsnSums.
    if (const TMBase* base = GetMBases().FindBase(place.BaseName); base && base->ValueType == vtInteger) return vtInteger;
    return place.Value.Type();
}

// A place without a field name has nothing to be read from in the basis row.
bool IsTransferred(const TMesto& place) { return place.HasFlag(mfSummed) && !place.FieldName.trimmed().isEmpty(); }

// The places of the new document that keep its own values when the first basis is loaded.
bool KeepsOwnValue(const TMesto& place)
{
    static const QStringList fields = {QStringLiteral("ID"),      QStringLiteral("TYP_D"),   QStringLiteral("SKL_OTN"),
                                       QStringLiteral("IS_CALC"), QStringLiteral("IS_DONE"), QStringLiteral("NOM_PROV")};
    static const QStringList places = {QStringLiteral("DOC@ID"), QStringLiteral("DOC@TYP_D"), QStringLiteral("DOC@NOM_D"),
                                       QStringLiteral("DOC@NOM")};
    return fields.contains(place.FieldName.trimmed().toUpper()) || places.contains(place.FullName());
}

std::vector<TMesto*> PlacesOf(TMasOb& array)
{
    // Walking the array moves its position, so the caller's position is saved and put back.
    // Collecting first also lets callers change values outside the walk.
    std::vector<TMesto*> out;
    const int saved = array.GetPos();
    array.First(QString());
    while (TMesto* place = array.Next(QString())) out.push_back(place);
    array.SetPos(saved);
    return out;
}

// The first basis into the new document, its own keys and marks left as they were.
void LoadFirstBasis(TMasOb& array, TXTable& table)
{
    struct Kept {
        TMesto* place;
        TMValue value;
    };
    // The values are saved before the load overwrites them and put back last. The place pointers
    // have to stay valid across LoadFromTable.
    std::vector<Kept> kept;
    for (TMesto* place : PlacesOf(array))
        if (KeepsOwnValue(*place)) kept.push_back({place, place->Value});
    // The values only: the array stays bound to the new document's table.
    TDataSet* own = array.DataSet;
    array.LoadFromTable(&table.TblInfo(), &table);
    array.SetDataSet(own);
    for (Kept& k : kept) k.place->SetValue(k.value);
}

}  // namespace

void TransferOsnCurrency(TOsnParams&, TMasOb& array, TOsnCoeff& coeff, TDataSet* dataSet)
{
    // Gives 0 for a missing place, or for a missing field when a dataset is read. The exists flag
    // tells about the place, not the field.
    const auto read = [&](const QString& name, bool* exists = nullptr) -> TMValue {
        TMesto* place = array.FindMesto(name);
        if (exists) *exists = place != nullptr;
        if (!place) return TMValue(0.0);
        if (!dataSet) return place->Value;
        TField* field = place->FieldName.trimmed().isEmpty() ? nullptr : dataSet->FindField(place->FieldName);
        return field ? TMValue(field) : TMValue(0.0);
    };
    const double curTotal = read(kCurSumDN).AsDouble();
    // 50 settled of 200 gives a share of 0.75. The test of the total also keeps the division away
    // from zero.
    if (OsnAmountCounts(coeff.SettledCurSum) && OsnAmountCounts(curTotal))
        coeff.CurCoeff = Minus(curTotal, coeff.SettledCurSum) / curTotal;
    // The total is sought in turn in SUM_DN, in SUM_D plus SUM_NDS, in the currency total at the
    // document's rate, and at the rate for its date. If none gives an amount, SumCoeff keeps its
    // value, 1.0 by default.
    if (OsnAmountCounts(coeff.SettledSum)) {
        double total = read(kSumDN).AsDouble();
        if (!OsnAmountCounts(total)) {
            bool hasD = false, hasNds = false;
            const double d = read(kSumD, &hasD).AsDouble();
            const double nds = read(kSumNds, &hasNds).AsDouble();
            // Both places must exist, since one alone could be just a part of the total.
            if (hasD && hasNds) total = Plus(d, nds);
        }
        if (!OsnAmountCounts(total) && OsnAmountCounts(curTotal))
            total = RoundTo(curTotal * read(kRate).AsDouble(), 2);
        if (!OsnAmountCounts(total) && OsnAmountCounts(curTotal)) {
            const QString code = read(kCurrency).AsString().trimmed();
            const TMDate date(read(kDate));
            double rate = 0;
            if (!code.isEmpty() && !date.IsNull() && CurrencyRateOnDate(code, date, rate))
                total = RoundTo(curTotal * rate, 2);
        }
        if (OsnAmountCounts(total)) coeff.SumCoeff = Minus(total, coeff.SettledSum) / total;
    }
    // With a dataset only the shares are worked out, and the caller applies them. Otherwise they
    // are applied below, after both are known, because the loop overwrites the totals they are
    // computed from.
    if (dataSet) return;
    for (TMesto* place : PlacesOf(array)) {
        if (!place->HasFlag(mfSummed) || PlaceType(*place) != vtNumber) continue;
        place->SetValue(TMValue(Adjusted(*place, place->Value.AsDouble(), coeff)));
    }
}

void TransferOsnSums(TOsnParams& params, TMasOb& array)
{
    TLookupTable lookup(params.TableAlias);
    TXTable& table = *lookup.Table;
    // This array describes the basis table: it supplies field names and full place names, while
    // the values come from the table's current row.
    TMasOb basis;
    basis.Build(table.TblInfo(), TMasOb::mbNoRegister | TMasOb::mbNoColumns);
    TMesto* typePlace = basis.FindMesto(QStringLiteral("DOC@TYP_D"));
    TMesto* idPlace = basis.FindMesto(QStringLiteral("DOC@ID"));
    if (!typePlace || !idPlace || typePlace->FieldName.trimmed().isEmpty() || idPlace->FieldName.trimmed().isEmpty())
        return;
    // The field order has to match the order of the values given to Locate, type first and then
    // id.
    const QString keys = typePlace->FieldName + u';' + idPlace->FieldName;
    std::vector<TMesto*> transferred;
    for (TMesto* place : PlacesOf(basis))
        if (IsTransferred(*place)) transferred.push_back(place);
    QString goodsField;
    // Numbers is padded to the length of Ids, so that index i is valid in both lists.
    for (int i = 0; i < params.Ids.Count(); ++i) {
        while (params.Numbers.Count() <= i) params.Numbers.Add(QString());
        bool isNumber = false;
        const int id = params.Ids.Text(i).trimmed().toInt(&isNumber);
        // A successful Locate leaves the table on the basis row, and all reads below depend on
        // that position. A basis not found is reported and skipped.
        if (!isNumber || !table.Locate(keys, {Variant(int(params.BasisType)), Variant(id)})) {
            WarningBox(ApplicationTitle(), T(OsnTransferText::NotFound) + params.Numbers.Text(i));
            continue;
        }
        if (!params.Numbers.Object(i)) params.Numbers.SetObject(i, std::make_unique<TOplInfo>());
        TOplInfo& record = *params.Numbers.Object(i);
        TOsnCoeff* coeff = params.Ids.Object(i);
        if (i == 0) {
            LoadFirstBasis(array, table);
            if (coeff) TransferOsnCurrency(params, array, *coeff, nullptr);
            if (params.BasisGoodsTable.trimmed() == QLatin1String("TEMP_M")) {
                TMesto* goods = array.FindMesto(kGoods);
                if (goods && !goods->FieldName.trimmed().isEmpty()) {
                    TMesto* own = basis.FindMesto(kGoods);
                    // The basis's own field name is preferred, the new document's is the fallback.
                    // If the table lacks the field, the name is cleared and later bases add no
                    // goods names either.
                    goodsField = own && !own->FieldName.trimmed().isEmpty() ? own->FieldName : goods->FieldName;
                    if (TField* f = table.FindField(goodsField))
                        params.GoodsNames << f->AsString();
                    else
                        goodsField.clear();
                }
            }
            // Read after the reduction, so the record holds the open part: 600 for a basis of 1000
            // with 400 settled.
            record.Sum = array.GetValue(kSumDN, TMValue(0.0)).AsDouble();
            record.CurSum = array.GetValue(kCurSumDN, TMValue(0.0)).AsDouble();
            continue;
        }
        if (coeff) TransferOsnCurrency(params, basis, *coeff, &table);
        // Places are paired by full name: the basis side gives the field, the new document's side
        // the type and the target. A place the new document lacks is skipped.
        for (TMesto* from : transferred) {
            TMesto* to = array.FindMesto(from->FullName());
            if (!to) continue;
            TField* field = table.FindField(from->FieldName);
            if (!field) continue;
            const TMValue value(field);
            switch (PlaceType(*to)) {
            case vtDate: {
                const TMDate mine(to->Value);
                const TMDate theirs(value);
                // The latest date among the bases wins.
                if (mine < theirs) to->SetValue(TMValue(theirs));
                break;
            }
            case vtInteger:
                to->SetValue(TMValue(to->Value.AsInteger() + value.AsInteger()));
                break;
            case vtNumber: {
                // An amount, reduced by the basis's settled part; a place still empty is 0 here,
                // so it takes the reduced amount too.
                double amount = value.AsDouble();
                // Reduced before it is recorded and added: with 600 already in place, a second
                // basis of 500 with 200 settled adds 300 and makes 900.
                if (coeff) amount = Adjusted(*to, amount, *coeff);
                if (to->FullName() == kCurSumDN) record.CurSum = amount;
                if (to->FullName() == kSumDN) record.Sum = amount;
                to->SetValue(TMValue(Plus(to->Value.AsDouble(), amount)));
                break;
            }
            default:
                // Values of other types are not combined: the first one that is not blank stays.
                if (to->Value.IsBlank()) to->SetValue(value);
                break;
            }
        }
        if (!goodsField.isEmpty())
            if (TField* f = table.FindField(goodsField)) params.GoodsNames << f->AsString();
    }
}
