#pragma once
// The fields of a reference-book row linked to the grids of its screen form: a field whose
// reference book is the table form of a grid on the form is chosen from and checked against
// that grid's rows, and the fields of its link group are filled from the chosen row.

class TDataSet;
class TTblField;
class TXTable;

// While one lives the table is being filled from a reference book: its fields' checks of
// their own keep out of it.
class TFillingFromRefBook {
public:
    explicit TFillingFromRefBook(TXTable& table);
    ~TFillingFromRefBook();
    TFillingFromRefBook(const TFillingFromRefBook&) = delete;
    TFillingFromRefBook& operator=(const TFillingFromRefBook&) = delete;

private:
    TXTable& table_;
    bool was_;
};

// Copies the linked field and the other members of its link group from the source's current
// row; the table's filling mark is on meanwhile. Errors are shown.
void FillLinkedFields(TXTable& table, TTblField& desc, TDataSet& source);
