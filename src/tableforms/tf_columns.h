#pragma once
// TTfColumn / TTfColumns: the columns of a table-form or query description, in display
// order, stored one collection per column in the description's part COLUMNS.

#include "tables/tbl_collection.h"
#include "tables/tbl_info.h"

#include <QString>

class TConfigBase;
class TTblField;

class TTfColumn {
public:
    TTfColumn() = default;
    TTfColumn(const TTfColumn&) = delete;
    TTfColumn& operator=(const TTfColumn&) = delete;

    // Every stored member and the imported look-ups; the bound grid column and field and the
    // list printing's state stay.
    void Assign(const TTfColumn& source);
    // The key of a calculated or looked-up column in COLUMNS for the counter `n`.
    QString GetCalcName(int n) const;

    QString ColName;
    quint8 Kind = 0;  // 0 table field, 1 calculated, 2 looked up, 3 dictionary
    QString FieldAlias;
    bool ReadOnly = false;
    QString Formula;
    qint32 CalcLen = 0;
    quint8 CalcType = 0;
    QString LookupTable;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;
    quint8 LegacyCheckMode = 0;
    bool RangeCheck = false;
    QString RangeBegin;
    QString RangeEnd;
    QString RangeErrorMsg;
    bool VerifyCheck = false;
    QString VerifyExpr;
    QString VerifyErrMsg;
    quint8 Uniq = 0;
    QString UniqErrorMsg;
    bool Flag210 = false;
    qint32 Width = 0;
    quint8 Align = 0;
    QString ColTitle;
    quint8 TitleAlign = 2;
    bool LookupVisible = false;
    bool Hidden = false;
    bool Flag312 = false;
    QString Format;
    QString FormatForNull;
    QString FormatForNeg;
    QString EditFormat;
    quint8 LinkSource = 0;
    quint8 LinkType = 0;
    QString LinkTf;
    QString LinkField;
    qint32 LookupGroupNo = 0;
    QString RestrictExpr;
    bool RestrictPrefix = false;
    bool AutoAdd = false;
    QString FilterExpr;
    QString CaptionExpr;
    bool RestrictValidate = false;
    bool FilterValidate = false;
    QString MsgText;
    TImportedLookups ImportedLookups;
    bool CallLookupHandled = false;
    bool FieldChangeHandled = false;
    bool FieldValidateHandled = false;
    QString CalcFieldName;
    bool CalcHandled = false;

    // Run time, never stored.
    void* GridColumn = nullptr;
    TTblField* TblField = nullptr;
    // Set by a table form that switches to viewing: the column is in view mode, and it had a
    // reference-book link before view mode cleared it.
    bool ViewMode = false;
    bool LinkBeforeView = false;
    bool PrintSelected = true;
    bool PrintNumeric = true;
    bool PrintTotal = false;
    double PrintSum = 0;
};

class TTfColumns : public TTblCollection<TTfColumn> {
public:
    void SetItem(int index, const TTfColumn& source);
    // The columns in the part `partName` (COLUMNS) below `parent`; an absent part leaves none.
    void Load(TConfigBase& store, int parent, const QString& partName);
    // The part is written anew, one collection per column under its key; a column whose
    // key an earlier one took gets a key of its own and keeps its field in an item.
    void Save(TConfigBase& store, int parent, const QString& partName) const;
};
