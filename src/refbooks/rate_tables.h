#pragma once
// The rules that the currency rate tables keep in their table forms and in the grids of the
// currency card: SPR_CURS holds one rate of a currency per date (KOD, DATA, KURS), SPR_CROSS
// a cross rate between two currencies (VALUTA1, VALUTA2) given either as a rate (KURS) or as
// a correction coefficient (KOEF_COR), never both. The database itself keeps one rate per
// currency and date through a unique index where the rows already stored allow one.

#include "common/mdate.h"

#include <QString>

#include <functional>
#include <vector>

class TDataSet;
class TField;
class TTblInfo;
class TTfCom;
class TTfCtl;
class TTfInfo;

namespace RateMsg {
inline constexpr char16_t NoCode[] = u"Сначала укажите код валюты";
inline constexpr char16_t NotSaved[] = u"Сначала сохраните описание валюты";
inline constexpr char16_t DateTaken[] = u"Курс на эту дату уже введен";
inline constexpr char16_t BothCodes[] = u"Оба кода валюты должны быть заполнены";
inline constexpr char16_t NoCross[] = u"Укажите величину кросс-курса";
inline constexpr char16_t RepeatsHead[] =
    u"В таблице курсов валют есть несколько курсов одной валюты на одну дату, поэтому запрет "
    u"повторного ввода курса в базе данных не установлен. Оставьте по одному курсу на дату:";
}  // namespace RateMsg

// A new row of a rate grid: its currency (VALUTA1 of SPR_CROSS, KOD otherwise) must be
// given and stored in SPR_COD.
void RateNewRecord(TDataSet& table);
// DATA of SPR_CURS: refused when the currency has a rate on that date already (another row
// than the one being edited).
void RateDateValidate(TField& field);
// KURS and KOEF_COR of SPR_CROSS: the one typed clears the other.
void CrossRateFieldChange(TField& field);
// A row of SPR_CROSS needs both currencies and a rate or a coefficient of 0.00005 or more.
void CrossRateBeforePost(TDataSet& table);
// The table forms of the rates: their handlers marked on the description, and the local copy
// of a form whose key is a number.
void RateFormInit(TTfCom& com);
// Marks the fields the rate handlers serve (DATA of SPR_CURS; KURS and KOEF_COR of
// SPR_CROSS) in the table's description and its form's columns, so that the table calls them;
// and gives the unique key of SPR_CURS on (KOD, DATA) the rate message, so that a rate the
// database refuses for a date taken meanwhile is told as the date check tells it.
void MarkRateHandlers(TTblInfo& info, TTfInfo* form);

// One currency and date that SPR_CURS holds more than once.
struct TRateRepeat {
    QString Code;
    TMDate Date;
    int Count = 0;
};
enum class TRateIndexState { Unknown, Unique, Repeats, NoTable };
// Gives SPR_CURS its unique index on (KOD, DATA) once per run: nothing when one is there
// already; a table holding repeats keeps every row, gets no index and its repeats are told
// once (and returned). Errors of the database pass.
TRateIndexState EnsureRateUniqueIndex(std::vector<TRateRepeat>* repeats = nullptr);
// Forgets what the last call found (a test or a restructured table asks again).
void ResetRateIndexState();
// The repeats as the message tells them: the head, then "code dd.mm.yyyy (n)" a line each.
QString RateRepeatsText(const std::vector<TRateRepeat>& repeats);

// What the rate tables take from the document registers and their grid elements, installed
// at start-up: the look-up handler of the register forms, given to both rate table forms; the
// calendar of a grid's date fields; and what follows a row posted or deleted in a grid (the
// open forms of the table refreshed).
struct TRateTableSteps {
    std::function<void(TField&)> RegisterLookup;
    std::function<void(TTfCtl&, TField&)> GridLookup;
    std::function<void(TDataSet&)> AfterGridChange;
};
TRateTableSteps& RateTableSteps();
