#pragma once
// The conversion run of an import scheme: the rows of one worksheet become new rows of the
// scheme's table. The table gets its run mark GM_TRAN and an index on it (an administrator's
// change of structure); then the rows of the previous run of the scheme and period are deleted
// and the new rows written in one transaction, so that a failure leaves the table as it was and
// records nothing; a finished run is recorded in the scheme.

#include "modules/excel_import/import_area.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TCBExt;
class TDataSet;
class TTblInfo;
class TWorksheet;

// The sheet's rows as the run reads them: a link names a column (the first of that name).
struct TImportRows {
    QStringList Columns;
    std::vector<std::vector<QVariant>> Rows;
    std::vector<int> SheetRows;  // the row's number in the sheet, for messages
    // All versions: a field's fill text goes before its link; Excel 4.0: the link first.
    bool FillFirst = true;
};
// Every row of the workbook window's data, by its field names.
TImportRows ImportRowsOfDataSet(TDataSet& data);
// The rows the area flags, each cell by its column's title, values as the cells store them.
TImportRows ImportRowsOfArea(const TWorksheet& sheet, const TImportArea& area);

struct TImportSettings {
    QString SchemeAlias;
    QString TableAlias;
    bool AutoInc = false;
};

struct TImportOutcome {
    bool Done = false;  // the rows were written and the run recorded
    int Written = 0;
    int Skipped = 0;
    QString RunMark;
    QString RowMark;
    QString PeriodCode;
    QString PeriodField;
};

// "E" and the first five characters of the alias.
QString ImportSchemePrefix(const QString& alias);
// The field whose fill text is exactly "<ПЕРИОД>", by its name; empty when none.
QString ImportPeriodField(TCBExt& scheme);
// The single field of the primary index; raises the two texts of a missing or composite key.
QString ImportPrimaryField(const TTblInfo& info);
// Eight characters: the table name from the left, the suffix "GM_" + three characters of the
// period field right-aligned over it.
QString ImportIndexName(const QString& tableName, const QString& periodField);

// The run. Questions and refusals go to the user; the errors that end it are shown, and the
// outcome says whether it finished. `saved` is the stored scheme the record also goes to.
TImportOutcome RunImport(TCBExt& work, TCBExt* saved, const TImportSettings& settings, const TImportRows& rows);
