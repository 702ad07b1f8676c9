#pragma once
// The new-identifier service: 32-bit surrogate keys for rows of any table of the main
// database, unique among all users of it. Each table has a counter row in ID_SRVC (or, on MS
// SQL Server, the named query GET_AND_INC works on the server); a request moves the counter
// by the count asked for inside the range cid_DBEGIN .. cid_DEND, on a second connection of
// its own that commits at once, outside any transaction the caller holds.

#include "common/config_params.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TEvaluate;
class TQuery;
class TXTable;

// The service's settings cid_DBEGIN, cid_DEND and cfg_ID_TimeOut (integers, common to every
// operator) with their defaults, as the parameter database registers them at logon.
const std::vector<TParamDef>& IdServiceParams();

// Reads the range, the time-out and the driver of the main database once; raises
// "Неизвестный сервер БД!" (and tries again next time) for a driver it has no generator for.
void InitIdService();
// Makes the next request read the settings and the driver again (the database administrator
// dialog, when it closes). The connection made already is kept.
void ResetIdService();
// Forgets the connection and the checked names as well (the main database went away).
void CloseIdService();

// The counter key of a table: "cid" and the table name as the caller passes it.
QString IdServiceKey(const QString& tableName);

// The last of `count` identifiers reserved for the table: the caller owns result - count + 1
// to result. With checkTable the table's own largest value in the range counts.
qint32 GetNewId(const QString& tableName, const QString& databaseName, const QString& fieldName,
                int count = 1, bool checkTable = true);
// A new identifier into the field of a table in insert or edit state, unless it holds one
// already (null and "0" hold none).
void AssignNewId(TXTable& dataSet, const QString& fieldName);
// False for an auto-increment field, which the server numbers itself.
bool NeedsNewId(TDataSet& dataSet, const QString& fieldName);
// False, after telling the user, when the service cannot work on MS SQL Server because the
// query GET_AND_INC is missing; the alias chooses the wording.
bool CheckIdService(const QString& tableAlias);
void GetIdRange(quint32& begin, quint32& end);
// The field's largest value within the range, 0 when none. The table and field must be
// described in the table dictionary; both are checked and quoted, the range is bound.
qint32 MaxIdInRange(const QString& tableName, const QString& databaseName, const QString& fieldName);
// The statement MaxIdInRange runs, with a marker for each end of the range.
QString MaxIdInRangeStatement(const QString& tableName, const QString& databaseName, const QString& fieldName);

// Maintenance over a whole dataset, first row to last.
void NumberNullIds(TDataSet& dataSet, const QString& fieldName, int& counter);
void CopyFieldValues(TDataSet& dataSet, const QString& targetField, const QString& sourceField);
int CountNullValues(TDataSet& dataSet, const QString& fieldName);

// The filter state of a collect function of the formula language: the evaluator and the
// filter formula.
struct TEvDBFilter {
    TEvaluate* Evaluator = nullptr;
    QString FilterText;
};
// The OnFilterRecord handler of the collect functions: the filter formula on the current row.
void CheckCollectFilter(TEvDBFilter& state, TDataSet& dataSet, bool& accept);

// The query GET_AND_INC as the query library makes it on the given database; null when the
// library has no such query. Installed by the query library; until then there is none.
using TGetAndIncMaker = std::function<std::unique_ptr<TQuery>(const QString& databaseName)>;
void SetGetAndIncMaker(TGetAndIncMaker maker);

// Lets the table layer's services answer new identifiers from this service; the other
// services stay those installed before.
void InstallIdServiceForTables();
