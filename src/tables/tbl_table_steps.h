#pragma once
// The per-table steps of the mass table operations: a table probed (and created when it is
// missing), its indexes made again, the table packed. Each failure raises an Exception whose
// message is the table alias, ". " and the reason.

#include <QString>
#include <QStringList>

class EDBEngineError;
class TCallRestrCond;
class TFieldDefs;
class TTblInfo;

namespace TableSteps {
// The engine code of a refused probe, with a refused right told apart from the others.
int EngineCodeOf(const EDBEngineError& error);
// The reason of a probe refused with that engine code (DbiErr); empty: the table is missing.
QString ProbeReason(int engineCode);
// The statement that probes the table without reading or locking a row.
QString ProbeSql(const TTblInfo& info);
}  // namespace TableSteps

// Probes the description's table. A missing one is created with `create` (asked first when
// CallRestrCond().CrQuestion is set), and `created` counts it. `dbfSource` serves only table
// files, which no server kind here has. True only for a table found as a file in place of
// another, which never happens here.
bool CheckTableExists(const TTblInfo& info, bool create, bool dbfSource, int* created = nullptr);

// The columns of the description's table as the server describes them, read by the probe.
void ReadTableFieldDefs(const TTblInfo& info, TFieldDefs& defs);

// The differences between the table's columns and the description's stored fields, as the
// string table words them; true when one of a condition that `settings` sets was found. A
// column of the table that the description lacks is listed only after another difference
// or with MoreFld.
bool CompareStructure(const TTblInfo& info, const TFieldDefs& defs, QStringList& differences,
                      const TCallRestrCond& settings);

// Brings the table to its description when the settings call for it (CallRestrCond): true
// when it was restructured, false when nothing had to be done.
bool RestructOneTable(TTblInfo& info);

// Makes every described index of the table again, after the probe: a table that cannot be
// opened keeps its indexes. On SQLite and Firebird the drop and the creation run in one
// transaction, and an index that cannot be made keeps the old index of its name. Each index
// that fails adds alias + ". Ошибка создания индекса " + name to `protocol`; the number of
// failures is returned.
int ReindexTable(const TTblInfo& info, QStringList& protocol);

// Compacts the table's database file on SQLite (once per database while `packed` holds its
// name); on every other server alias + ". Для этого типа упаковка невозможна".
void PackTable(const TTblInfo& info, QStringList* packed = nullptr);
