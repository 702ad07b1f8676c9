#pragma once
// Holders of one row of a reference book, each on the row record of its table: cost codes,
// cost items, kinds of activity and departments. The documents and reference books create
// one, fill it with the row of a code and read a field of it by its alias.

#include "commondb/field_ids.h"

#include <QVariant>

// KOD_SHPZ (cost codes): looked up by N_DOG_M, read SOD_RD.
class TSpzInfo : public TRecData {
public:
    TSpzInfo();
};
// KOD_S_S (cost items): looked up by S_S, read NAZ_S_S.
class TS_SInfo : public TRecData {
public:
    TS_SInfo();
};
// VID_PR_D (kinds of activity): looked up by KOD_PR_D, read VID_NDS.
class TPrDInfo : public TRecData {
public:
    TPrDInfo();
};
// OTDEL (departments): looked up by COD, read D_NAME.
class TOtdInfo : public TRecData {
public:
    TOtdInfo();
};

// Fills the record with the row of its table whose field `keyAlias` equals `code` (bound,
// never written into the statement) and answers true; without such a row every parameter is
// null and the answer is false. Errors of the table layer reach the caller.
bool ReadRecDataRow(TRecData& record, const QString& keyAlias, const QVariant& code);
