#pragma once
// The import's period: read when an import command starts, it turns the markers "<ДАТА>",
// "<ПЕРИОД>", "DATA_PER" and the pattern letters г, к, м of a stored text into their values;
// and the worksheet's column letters.

#include <QString>

struct TImportPeriodState {
    QString Period;      // yyyymm for a month; yyyyq for a quarter
    bool Quarterly = false;
    QString DataPer;     // what replaces "DATA_PER"
};
TImportPeriodState& ImportPeriodState();

// From the parameters kfg_perd, kfg_ot_p and "Текущий период"; a parameter the configuration
// database cannot give leaves its value as it was.
void LoadImportPeriod();
// A period of other than six characters is a quarter; DataPer stays.
void SetImportPeriod(const QString& period);

// "<ДАТА>" becomes today's date, "<ПЕРИОД>" the pattern "ггггкмм", the whole text
// "DATA_PER" the configured value; then the pattern letters outside single quotes.
QString SubstituteImportValue(const QString& text);

// The worksheet's column letters as the schemes store them (the sheet's own names have no
// blank); in a namespace of their own beside the sheet's ColumnNumber.
namespace ExcelImport {
// " A" .. " Z", "AA" .. "IV" .. "XFD"; "" for a number outside 1..16384.
QString ColumnLetters(int column);
// The inverse; it takes a single letter without its blank too. 0 for anything that is not
// the capital letters of a column 1..16384.
int ColumnNumber(const QString& letters);
}  // namespace ExcelImport
