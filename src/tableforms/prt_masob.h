#pragma once
// Print data arrays: the places of one table that a printed form's grid or a Word table
// prints row by row, registered and stepped by the document's data function, and the list
// the function fills with them.

#include "common/tlist.h"
#include "tableforms/mas_ob.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TTfInfo;
class TXTable;

class TPrtMasob : public TMasOb {
public:
    TPrtMasob();
    ~TPrtMasob() override;
    TPrtMasob(const TPrtMasob&) = delete;
    TPrtMasob& operator=(const TPrtMasob&) = delete;

    // Opens a table for the array: through the table form FormAlias (its description kept
    // in TfInfo and applied to the table), or by TableAlias when FormAlias is blank; opened
    // only when `open`. On success the array is bound to the table; on failure the table and
    // the description are freed, the array stays unbound and the error passes on.
    void OpenTable(bool open);
    // Unbinds the array and frees its table and table-form description.
    void CloseTable();
    TXTable* Table() const { return table_.get(); }
    // The places just built over the table, kept with their values as built: the next document
    // bound to the same table puts the values back instead of building the places again.
    void KeepBuiltPlaces();
    // Every kept place back to its value as built, so that it reads as a new one: true; false,
    // the array left as it is, when nothing is kept or the array holds other places now.
    bool RenewBuiltPlaces();

    QString PrtAlias;       // the name a grid's or a Word table's source refers to it by
    QString Caption;        // shown where the designers list print tables
    QString FunctionText;   // kept by the document data function for its own use
    QString TableAlias;     // the registered table alias
    std::unique_ptr<TTfInfo> TfInfo;

private:
    void ForgetBuiltPlaces();

    std::unique_ptr<TXTable> table_;
    // The places as built, in key order, each held by a reference of its own.
    std::vector<std::pair<TMesto*, TMValue>> built_;
};

// The print data arrays of one document; the list never owns them: the document data
// function that registered them frees them.
class TTovsList : public TTList<TPrtMasob> {
public:
    TTovsList() : TTList<TPrtMasob>(false) {}
};

// The array of that name, or null.
TPrtMasob* FindPrtMasob(const TTovsList& list, const QString& name);

// The requests of a document data function that every provider answers alike: 3 builds the
// places of the print array given as the argument for its table alias, 5 to 8 step the table of
// the array given as the array (first row, next row, past the last row, load the row). True with
// the answer for those requests; false for any other, which the provider answers itself.
bool PrintArrayCommonRequest(int request, TMasOb* array, void* argument, qintptr& answer);
// Request 1 of a print provider: every array's table closed first, so an error leaves the list
// as it was, then the arrays freed.
void ReleasePrintArrays(TTovsList& list);
