#pragma once
// Identifiers of the journal's posting lines. NOM_PROV is unique over the whole journal; each
// workstation w (0 to 99) owns the range w × 10,000,000 + 1 .. w × 10,000,000 + 9,999,999, and
// the lines of one business operation share NOM, DATA_D and one range.

#include "commondb/sql_conditions.h"
#include "common/mdate.h"

#include <QString>

class TQuery;
class TTblInfo;
class TXTable;

inline constexpr qint32 kProvRangeSize = 10000000;

// The workstation number of the range of a line identifier.
int ProvNumPrefix(qint32 provNumber);
// alias >= prefix × 10,000,000 and alias < (prefix + 1) × 10,000,000.
TFSCond ProvNumLowCond(int prefix, const QString& alias);
TFSCond ProvNumHighCond(int prefix, const QString& alias);

// The next free line identifier of the workstation's range (-1: this workstation), read as the
// range's maximum + 1 from the described journal. The number is only proposed: the journal's
// writer inserts it under the unique key NOM_PROV and takes the next one when another writer
// was first. A full range raises "Исчерпан диапазон номеров проводок рабочей станции N"; a
// number outside 0 to 99 raises as well. With `prepare` the caller's query keeps its prepared
// statement between calls; the range is bound on every call.
qint32 GetMaxNomProv(const TTblInfo& description, TQuery* query, bool prepare, int workstation);

// The condition text (without WHERE) of every journal line of the operation that the line
// belongs to: NOM, NOM_PROV in the line's range and DATA_D ("IS NULL" for a null date).
QString GxProvWhere(const TTblInfo& description, qint32 operation, qint32 provNumber, const TMDate& date);
// The same for the operation of the journal table's current record.
QString GxRowWhere(TXTable& journal);
