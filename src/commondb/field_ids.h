#pragma once
// Identifier sets that let formulas name the fields of a data set, a query, a table
// description, a table form or an open extended table, and the record of one table row kept
// as a parameter list.

#include "common/value_type.h"
#include "formula/ev_id_const.h"
#include "formula/ev_ids.h"
#include "formula/number_value.h"
#include "platform/db/param.h"

#include <QString>

#include <memory>
#include <vector>

class TDataSet;
class TTblInfo;
class TXTable;

// The field list of a query description as the query library fills it: the query's caption
// and, per field, its name, its kind (0 number, 1 string, 2 date, 3 logical, 4 integer,
// 5 number, 6 blob) and caption.
struct TQueryFieldList {
    struct TField {
        QString Name;
        quint8 Kind = 0;
        QString Caption;
    };
    QString Caption;
    std::vector<TField> Fields;
};

// The columns of a table-form description as the table-form layer fills them: the form's
// title and, per column, its kind (1 calculated), field name, own alias, title and value kind.
struct TTfColumnList {
    static constexpr quint8 kCalculated = 1;
    struct TColumn {
        quint8 Kind = 0;
        QString FieldName;
        QString Alias;
        QString Title;
        quint8 ValueKind = 0;
    };
    QString Title;
    std::vector<TColumn> Columns;
};

// The value type of a query field's kind; 4 is Integer, or Number with asNumber.
TValueType TblFieldTypeToValueType(quint8 kind, bool asNumber);
// The value type of a table description's field kind (subtype 133 makes kind 4 a String).
TValueType TblKindToValueType(int kind, int subtype = 0);

// Each returns a new set (empty name and caption) or null when no field qualifies; the group
// number goes into every identifier's group of kind 4.
// Constants with the current values of the data set's fields (named ALIAS.FIELD with a
// description, fields known by alias resolved to their physical field once).
std::unique_ptr<TEvIdsBF> MakeFieldIds(TDataSet& dataSet, const TTblInfo* description, bool numbersOnly);
// Declared names of the query's fields.
std::unique_ptr<TEvIdsBF> MakeQueryFieldIds(const TQueryFieldList& query, bool numbersOnly, qint32 group);
// Declared names ALIAS.FIELD of the described fields.
std::unique_ptr<TEvIdsBF> MakeEvalIds(const TTblInfo& description, bool numbersOnly, qint32 group);
// Declared names ALIAS.NAME of the table form's columns.
std::unique_ptr<TEvIdsBF> MakeTfColumnIds(const TTfColumnList& form, const TTblInfo& description, bool numbersOnly,
                                          qint32 group);
// Constants with the current values of the open table's described fields.
std::unique_ptr<TEvIdsBF> MakeXTableFieldIds(TXTable& table, bool numbersOnly, qint32 group);

// One parameter of unknown kind per described field, named by its alias; existing ones stay.
// The alias form raises the table manager's error for an alias it does not describe.
void FillParamsFromTable(TParams& params, const QString& tableAlias);
void FillParamsFromTable(TParams& params, const TTblInfo& description);

// One table row as parameters named by the field aliases; the reference row holders derive
// from it and are freed through it.
class TRecData : public TParams {
public:
    explicit TRecData(const QString& tableAlias) : TableAlias(tableAlias) { FillParamsFromTable(*this, tableAlias); }
    virtual ~TRecData() = default;
    TRecData(const TRecData&) = default;
    TRecData& operator=(const TRecData&) = default;

    QString TableAlias;
};
