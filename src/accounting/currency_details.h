#pragma once
// The details of a currency of the reference book SPR_COD (designation, name, the word forms of
// amounts in words, the grammatical gender, the rounding digits) with the rouble as the
// built-in fallback; a rate chosen from SPR_CURS; and the small moves of values between places
// of a common-places array and dataset fields.

#include "common/mdate.h"

#include <QString>

class TDataSet;
class TField;
class TMasOb;
class TMesto;

struct TValKodInfo {
    QString Kod;
    QString Valuta;
    QString ValName;
    // ROU_VAL as read; 0 when the column is missing or NULL.
    int RouVal = 2;
    // GENDER; empty without the column.
    QString Gender;
    // VAL_NAME<n> of the form number asked (1 to 12), else empty. The forms go by pairs, the
    // odd one English and the even one Russian: 1-2 a number ending in 1, 3-4 in 2 to 4, 5-6
    // the others; 7-12 the same for the fractional unit.
    QString WordForm;
};

// The rouble: "РУБ", "RBL", "Рубль", gender "м", two digits.
TValKodInfo RoubleValKodInfo();
// The rouble's word form 1 to 12 ("rouble", "рубль" ... "kopecks", "копеек"); empty otherwise.
QString RoubleWordForm(int form);

// Flags of GetValKodInfo.
enum TValKodFlags : int { vkQuiet = 1, vkRoubleFallback = 2 };

// The currency of the code in SPR_COD: a blank code is chosen in the look-up window of SPR_COD;
// a given one is searched as typed and, unless quiet, padded on the left with "0" and then with
// blanks to the size of KOD, a code still not found told ("Неверный код валюты: " + code). With
// vkRoubleFallback a code not found gives the rouble. The code takes the stored form; `form`
// 1 to 12 also reads that word form.
bool GetValKodInfo(QString& code, int flags, TValKodInfo& info, int form = 0);
// The texts of a currency (its name, designation, gender and word forms) are `GetValName`'s
// (formula/currency_names.h), read from SPR_COD once `InstallCurrencyDetails` has run.

// A rate of the currency chosen in the rate book SPR_CURS, restricted to the currency: its
// KURS and DATA. False when the code is blank ("Сначала задайте код валюты"), the currency is
// not found or the window is cancelled (the rate left as it was).
bool GetKurs(const QString& code, double& rate, TMDate& date);
bool GetKurs(const QString& code, double& rate);

// The details of the dataset's current row of SPR_COD.
void FillValKodInfo(TDataSet& dataSet, TValKodInfo& info);
// The field's text (blank-filled to the field's size with `pad`), or `fallback` when the
// dataset has no such field.
QString FieldTextOr(TDataSet& dataSet, const QString& fieldName, const QString& fallback, bool pad = false);
// The field's value as a whole number (0 for NULL), or `fallback` without the field.
int FieldIntOr(TDataSet& dataSet, const QString& fieldName, int fallback);
// The place's value into the field: NULL for an empty or absent place, else rounded to
// `digits` decimals when digits is not 0.
void PlaceToField(TField& field, TMasOb& array, const QString& placeName, int digits);
bool IsPlaceEmpty(const TMesto* place);

// The names of currencies that amounts in words use are read from SPR_COD from now on.
void InstallCurrencyDetails();

namespace CurrencyMsg {
inline constexpr char16_t BadCode[] = u"Неверный код валюты: ";
inline constexpr char16_t NoCode[] = u"Сначала задайте код валюты";
}  // namespace CurrencyMsg
