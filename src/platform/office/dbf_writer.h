#pragma once
// dBASE files written through shapelib's DBF functions: the texts in the Windows Cyrillic code
// page (the file's mark, byte 29, says so), the file written under a temporary name beside the
// target and renamed over it only when every record is in, so a failure leaves no half file.

#include <QString>
#include <QVariant>

#include <vector>

struct TDbfColumn {
    // Other characters than letters, digits and "_" become "_"; at most 10 bytes in the code
    // page are kept, and a repeat gets a number.
    QString Name;
    char Type = 'C';    // 'C' text, 'N' number, 'D' date, 'L' logical
    int Width = 1;      // 'C': 1 ... 254
    int Decimals = 0;   // 'N' only
};

// Writes the records (one value per column; a null value stays empty) to the file, replacing
// it. Raises an Exception with a Russian message naming the file when it cannot be written.
void WriteDbfFile(const QString& path, std::vector<TDbfColumn> columns, const std::vector<std::vector<QVariant>>& rows);

// The fields of an existing file in their order (names as the file keeps them, in the Windows
// Cyrillic code page) and, in `records`, its number of records. Raises an Exception with a
// Russian message naming the file when it cannot be read.
std::vector<TDbfColumn> ReadDbfFields(const QString& path, int* records = nullptr);

// A dBASE file written record by record: a new one of given fields, or the records appended to
// a copy of an existing one (emptied first when asked). Everything goes to a temporary file
// beside the target; Commit puts it in the target's place, and a file never committed is
// removed, so the target is either as it was or complete.
class TDbfOut {
public:
    // The names are written as given (at most 10 bytes in the code page, unique without case);
    // a name dBASE cannot keep raises the message naming it.
    static TDbfOut Create(const QString& path, std::vector<TDbfColumn> columns);
    static TDbfOut Append(const QString& path, bool empty);
    TDbfOut(TDbfOut&& other) noexcept;
    TDbfOut& operator=(TDbfOut&&) = delete;
    ~TDbfOut();

    const std::vector<TDbfColumn>& Columns() const { return columns_; }

    // What became of one value put into a field of its type.
    enum class TPut { Ok, Cut, Refused };
    struct TPutResult {
        TPut Result = TPut::Ok;
        QString Reason;  // for Cut and Refused
    };
    // The value in the field's form: text in the code page (cut to the width), a number
    // right-aligned with the field's decimals, a date yyyymmdd, a logical T or F; a null
    // value gives the field's empty form. Refused where the value has no form in the field.
    static TPutResult Format(const TDbfColumn& column, const QVariant& value, QByteArray& bytes);
    // Writes one record of the values (one per column, QVariant() for none); when any value is
    // refused nothing is written and false is returned. `results` gets one entry per column.
    bool Add(const std::vector<QVariant>& values, std::vector<TPutResult>& results);
    int Records() const { return records_; }
    // The file in the target's place; raises the message naming the target when it fails.
    void Commit();

private:
    TDbfOut(const QString& path, const QString& temp, void* handle, std::vector<TDbfColumn> columns, int records);
    void Discard();

    QString path_, temp_;
    void* handle_ = nullptr;
    std::vector<TDbfColumn> columns_;
    int records_ = 0;
};
