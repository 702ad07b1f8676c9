#pragma once
// The sample enterprise of a new installation: one UTF-8 file per table alias, the first line
// naming the fields by alias, then one row per line, values separated by tabs (an empty value
// is NULL; dates as yyyy-mm-dd, numbers with a point).

#include <QString>

// The sample files of the program's own content.
inline constexpr auto kSampleDataDir = ":/demo";

// Loads every sample file of `dir` into the tables of the current table dictionary, all rows
// in one transaction per database. A file naming a table or field the dictionary lacks, a
// value that does not convert, or a row the database refuses raise EDefaultInstallation with
// the file, line and field, and no sample row stays.
void LoadSampleData(const QString& dir);

// Copies the sample files of `dir` that are no tables (the dBase file of the data-transport
// sample) into the installation folder, leaving a file of that name already there as it is.
// A file that cannot be copied raises EDefaultInstallation naming it.
void CopySampleFiles(const QString& dir, const QString& folder);
