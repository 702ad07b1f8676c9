#pragma once
// The enumerations of the class library's data-access classes, with its names.

#include <QFlags>

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftLargeint,
};

inline bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
inline bool IsNumericType(TFieldType t) { return IsIntegerType(t) || t == ftFloat || t == ftCurrency || t == ftBCD; }

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

enum TUpdateKind { ukModify, ukInsert, ukDelete };

// How the WHERE of generated UPDATE and DELETE finds the row read: by every original value
// (the default, so a row another user changed is not overwritten), by the changed ones, or
// by the key alone.
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

enum TDataAction { daFail, daAbort, daRetry };

enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

enum TIndexOption {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
    ixExpression = 16,
};
using TIndexOptions = int;

// Server kinds as the program numbers them.
enum TServerKind {
    skLocal = 0,  // Paradox; SQLite here
    skMSSQL = 3,
    skInterBase = 4,
    skSybase = 5,
    skOtherSQL = 6,
    skOracle = 7,
};

// The change a data source tells its links about.
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};
