#pragma once
// The query builder's result saved as a table: a dBASE file or a delimited text file.

#include <QString>

class TDataSet;

namespace Qbuilder {

enum class TResultKind { Dbase, Text };

// The kind a result file is written as: its extension .dbf or .txt when it has one of them,
// else the file dialog's filter (0 dBASE, 1 text).
TResultKind ResultKindOf(const QString& path, int filterIndex);

// Writes the rows of the open data set, from its first, to the file, replacing it; the data
// set is left on its first row. A text file holds a line of the field names, then one line
// per row, fields parted by ",", texts and names in double quotes with a quote doubled,
// Windows-1251, CR LF. A file that cannot be written raises an Exception; no half-written file
// is left, and a file that stood there stays as it was.
void SaveQueryResult(TDataSet& rows, const QString& path, TResultKind kind);

}  // namespace Qbuilder
