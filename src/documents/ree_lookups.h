#pragma once
// The F7 look-ups and field changes of register columns: contract, stage, basis, embedded
// document, settlement month and the currency sum of an advance report fill the row's related
// columns; columns are known by their place or their field alias. Every write goes through
// SetFieldValue with the fields' handlers quiet.

#include <QString>

#include <functional>

class TDataSet;
class TField;
class TMasOb;
class TTfREE;
class TXTable;

namespace ReeLookupText {
inline constexpr char16_t NumberMark[] = u" № ";
inline constexpr char16_t NoTypeName[] = u"Документ";
}  // namespace ReeLookupText

// What the window layer and later units give the look-ups.
struct TReeLookupSteps {
    // Appends a row keeping the grid's column. Not set: a plain Append.
    std::function<void(TDataSet& table)> AppendRow;
    // The position look-up and change of the personnel orders; the look-up true when it
    // handled the field. Not set: no position columns.
    std::function<bool(TField& field)> DolgnCallLookup;
    std::function<void(TField& field)> DolgnFieldChange;
    // The staffing column of the work orders chosen in its book, true when it handled the
    // field. Not set: no staffing columns.
    std::function<bool(TField& field)> StaffCallLookup;
};
TReeLookupSteps& ReeLookupSteps();

// True when the name is one of ReePlacePrefixes followed by "DOC_NOM" (flag bit 2) or by
// "DOC_TYPE" (flag bit 1); the first prefix that matches goes to `prefix`.
bool MatchRefPlacePrefix(const QString& placeName, QString& prefix, int flags);
// Writes the array's non-blank values into the row, but for autoincrement fields, fields
// without a place, DOCUM@ places and the four key places of a document.
void CopyPlacesToRow(TXTable& table, TMasOb& array);

// A currency sum at a rate in roubles: the product taken in money and rounded to kopecks.
double CurrencySumAtRate(double sum, double rate);

// The handlers of the register component (also called for grids of other tables).
void ReeCallLookup(TTfREE& ree, TField& field);
void ReeFieldChange(TTfREE& ree, TField& field);

// Makes them the registers' CallLookup and FieldChange steps and the sub-table grids' ones.
void InstallRegisterLookups();
// The window layer's AppendRow (src/documents/forms/ree_lookup_forms.cpp).
void InstallRegisterLookupForms();
