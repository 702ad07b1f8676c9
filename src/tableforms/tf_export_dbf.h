#pragma once
// The rows a table form shows copied into a dBASE file: a new file made from the table's
// description (names cut to the ten bytes dBASE keeps, sizes dBASE takes) or an existing one
// whose fields the caller maps to the table's, with the counts of rows written and skipped.

#include "platform/office/dbf_writer.h"

#include <QString>
#include <QStringList>

#include <vector>

class TTblInfo;
class TXTable;

// The name followed by ".dbf" when its last part has no extension, else the name unchanged.
QString WithDbfExt(const QString& name);
// Not empty, none of < > " [ ] | and no backslash, and a file name after the last "/".
bool IsValidDbfFileName(const QString& name);

// The fields of a new file for a description: per column the description's field it takes.
struct TNewDbfLayout {
    std::vector<TDbfColumn> Columns;
    QStringList Sources;
    // The protocol of the names changed for dBASE and of the fields left out; empty when none.
    QStringList Protocol;
};
// Names longer than 10 bytes in the code page are shortened against every final name, so no
// two columns take one name; a character the code page lacks becomes "_". Sizes follow the
// dBASE limits (text at most 254, the numeric subtypes' widths).
TNewDbfLayout NewDbfLayout(const TTblInfo& info);

struct TDbfExportResult {
    int Written = 0;
    int Skipped = 0;
    int Cut = 0;  // rows written with a value changed to fit
    // One line per skipped row and per changed value, with its reason.
    QStringList Problems;
};

// Appends the rows the table shows, in its order, to the file: column i takes the table's
// field sources[i] (none when empty). The table's condition goes to the server with its values
// bound where the server can tell the rows as the table does; otherwise the table's own rows
// are walked (its position is kept). The table's data are never changed.
TDbfExportResult ExportShownRows(TXTable& table, TDbfOut& out, const QStringList& sources);

// The closing message of an export.
QString ExportDoneText(const TDbfExportResult& result);
