#pragma once
// What the restructuring of a table stands on: the settings of the mass operations, the
// temporary table a restructuring leaves behind, and the row count of a table.

#include "platform/base/string_list.h"

#include <QString>

class TTblInfo;

// The settings of the mass operations and of the restructuring. They live in memory only and
// start with their defaults at every program start.
class TCallRestrCond {
public:
    // Which differences between a table and its description call the restructuring window.
    bool NoFld = true;
    bool DelFld = true;
    bool TypeFld = true;
    bool LenFld = true;
    bool DecFld = true;
    // Confirm a structure change; report the rows moved after each operation.
    bool Message = true;
    bool Result = true;
    // Restructure every table, whatever the comparison says.
    bool All = false;
    bool WarnDbTrans = true;
    bool DataLost = true;
    bool CrQuestion = true;
    // Only the marked tables (SelObjects: alias with the manager's TTblItem as object).
    bool Select = false;
    bool MoreFld = false;
    TStringList SelObjects;
    QString SelAlias;
    // What to do with an existing temporary table, TmpTblExistText.
    quint8 TmpTblExist = 1;

    // 0 manual (all five conditions set), 1 automatic (none set), 2 semi-automatic.
    int Regime() const;
    // The regime's label: "ручной,", "автомат.,", "полуавтомат.,".
    static QString RegimeText(int regime);
    // The items of TmpTblExist: "считать ошибкой" .. "удалять".
    static QString TmpTblExistText(int value);
};

// The program's one settings object.
TCallRestrCond& CallRestrCond();

// The decision about an existing temporary table, as the answers of a Yes/No/Cancel box.
namespace RestructTemp {
inline constexpr int None = 0;    // no temporary table
inline constexpr int Cancel = 2;  // leave the restructuring
inline constexpr int Use = 6;     // the temporary table is the data source
inline constexpr int Drop = 7;    // not used: dropped
}  // namespace RestructTemp

// What to do with a temporary table left by an earlier restructuring of the description's
// table (named by QualifiedNameToAlias; RestructTemp). Interactive, or with TmpTblExist 1, the user is asked; otherwise
// TmpTblExist decides, and a refusal raises ERestructError 3 or 15. A row count that fails
// passes its error on.
int CheckRestructTempTable(const TTblInfo& info, bool interactive);

// The rows of a table of the logical database; the name is checked and quoted for the
// database's server kind. Errors pass to the caller.
int CountTableRecords(const QString& tableName, const QString& databaseAlias);
