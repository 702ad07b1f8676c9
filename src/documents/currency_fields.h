#pragma once
// The currency fields of a document's screen form: the currency code VAL@VALCOD with its name
// VAL@VALUTA, the rate VAL@VALCURS and the currency sums VAL@SUM_V (without tax) and
// VAL@SUM_DN_V (with tax). Choosing a code fetches its name and the rate on the document date
// (DOC@DATA_D), a new rate or currency sum recomputes the rouble sums (SUM@SUM_D, SUM@SUM_DN,
// SUM@SUM_NDS), and a new rate may recompute the goods section GRIDS@MOVIES row by row. The
// exported actions are registered by name.

#include "tableforms/field_actions.h"

#include <QString>

class TDataSet;

namespace CurrencyFieldMsg {
inline constexpr char16_t GoodsNotEmpty[] = u"Код валюты можно менять только при пустом товарном разделе!";
inline constexpr char16_t RateChanged[] = u"Изменен курс валюты";
inline constexpr char16_t AskHead[] = u"Будем пересчитывать ";
inline constexpr char16_t AskRouble[] = u"рублевые";
inline constexpr char16_t AskCurrency[] = u"валютные";
inline constexpr char16_t AskMiddle[] = u" цены и суммы ";
inline constexpr char16_t AskReceipt[] = u"прихода";
inline constexpr char16_t AskShipment[] = u"отгрузки";
inline constexpr char16_t AskTail[] = u" в товарном разделе?";
}  // namespace CurrencyFieldMsg

// Currency rates and currency sums below this count as zero.
inline constexpr double kNoRate = 0.00005;

// The settings of the currency fields, read in one batch with their registered defaults.
struct TCurrencySettings {
    bool ValRub = false;  // IS_VALRUB "Пересчет из валюты в рубли"
    bool Val = false;     // IS_VAL "Учет в валюте"
    bool Nds = false;     // IS_NDS "Налоги рассчитываются от цены с налогом"
    int UseNewKurs = 2;   // cfg_UseNewKurs "Пересчитывать товарный раздел при смене курса"
};
TCurrencySettings ReadCurrencySettings();

// The currency sum times the rate, rounded to kopecks (halves away from zero), into the first
// rouble place, else the second, else SUM@SUM_ZPL unless the array has AVOT@SUM_AV; the
// target's own validation runs first where its edit has one, the tax completion otherwise.
// Nothing for a sum or rate below kNoRate.
void ConvertCurrencySum(double sum, double rate, TMasOb& array, const QString& first, const QString& second,
                        bool firstWithoutTax);
// The body of the two currency-sum validations (Value is the currency sum).
void CurrencySumValidate(TValidInfo& info, TMasOb& array, const QString& first, const QString& second, bool flag);
// The currency sum of the array converted at the rate: VAL@SUM_DN_V when the array has it,
// else VAL@SUM_V.
void ConvertDocumentSum(TMasOb& array, double rate);
// The price field of the goods section a new rate recomputes: "CENA", then "_O" for a
// shipment, "_VAL" with IS_VAL and "_TOT" with IS_NDS.
QString GoodsPriceField(bool receipt, const TCurrencySettings& settings);
// The new rate into VAL_CURS of every row of the goods table, each row posted through the
// browse check; on an error every row walked and the rate place get their old values back and
// the error passes. False when the table has no VAL_CURS field.
bool WalkGoodsRate(TDataSet& goods, double rate, TMesto* ratePlace);

void TValcodSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TValcodValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TValcursSpraction(const TFieldActionEnv& env, TF7Info* info, TMesto* place, TMasOb* array);
void TValcursValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TSum_vValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
void TSum_dn_vValidaction(const TFieldActionEnv& env, TValidInfo* info, TMesto* place, TMasOb* array);
