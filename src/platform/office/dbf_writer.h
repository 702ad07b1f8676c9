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
