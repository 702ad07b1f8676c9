#pragma once
// Small routines that the table-form windows, the designer and the application units share:
// the key test of a description, positioning on the record another data set shows, quiet
// filters, field captions for choosers, the query-field list and the program's own short cuts.

#include <QString>

#include <vector>

class TDataSet;
class TStringList;
class TTblInfo;
class TXTable;

// The short cuts the program itself uses, one a line; a hot key of a tool button is checked
// against them.
extern const QString ReservedShortCuts;

// The letter of a field kind in field lists: 0 "N", 1 "C", 2 "D", 3 "L", 4 "I", 5 "M",
// 6 "P", any other "*".
QString FieldTypeLetter(int kind);

// Some unique index of the description has exactly its first field as its field list.
bool TblInfoHasKeyField(const TTblInfo& info);

// Moves the destination to the record the source shows, when the destination's first field
// is its unique key and the source record lies inside the destination's key restriction;
// true when it stands there. A null source value, an inserting source or an empty
// destination give false; errors are shown and give false.
bool LocateSameRecord(TXTable& destination, TDataSet& source);

// Sets the filter text; a filter that names a field the data set does not have (yet) is
// passed over in silence, any other error is shown.
void SetFilterQuietly(TDataSet& dataSet, const QString& filter);

// " - [" with the field's description and "]", or " - [???]" without such a field.
QString FieldTitleSuffix(const TTblInfo& info, const QString& fieldName);

// A field of a query description as the choosers read it, and the part of the description
// they read; the query library gives these for its descriptions.
struct TQueryFieldRef {
    QString Name;
    int Type = 0;
    QString Caption;
    const void* Object = nullptr;  // what the list's item carries
};
struct TQueryFieldsView {
    QString Name;
    std::vector<TQueryFieldRef> Fields;
};
// The list emptied and filled with one line per field of the query (its Object as the item's
// object): the name alone, or with the flag the name, " - [", the type letter, ", " and the
// caption when there is one, and "]".
void FillQueryFieldList(TStringList& list, const TQueryFieldsView& query, bool withTypes);
