#pragma once
// Address fields of a table: region, district, city, settlement and street, each a code and a
// name field, plus the postal index, named per table by the rows of ADR_FIELDS. They are not
// typed in: F7 or the answer Yes to the question opens, level by level, the classifier rows
// given by the address queries of "QuerComm.dat" (group "Выбор_адреса"), and the chosen row is
// written down to its level, the lower levels cleared when a higher one changes.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDBDataSet;
class TField;
class TQueryInfo;
class TTfInfo;
class TXTable;

class TKladrSpr {
public:
    TKladrSpr();
    ~TKladrSpr();

    // True when the table has a map row: loaded once per object, tied to the table's
    // physical name. A failure is shown once and leaves no map.
    bool LoadFieldMap(TXTable& table);
    // -1 without a map, 0 for a field no map row names, else the level 1 to 5 (the postal
    // index gives 1 and lets typing through). Leaves the map on the row that names it.
    int FieldLevel(TXTable& table, const QString& fieldName);
    // A typed change of an address field: the question, the choice on Yes, the silent abort
    // on No. False when the change is let through.
    bool CheckEdit(TField& field);
    // F7 on a field: false when it is no address field.
    bool CallLookup(TField& field);
    // The choice of one level; the silent abort when nothing was chosen.
    void ChooseAddress(TXTable& table, int level);

    // The noun of the level of the last field examined, and whether typing is refused there.
    const QString& LevelNoun() const { return noun_; }
    bool RefusesTyping() const { return refuse_; }

    // One map row: the field names, by the map's column order (RELEVANT first).
    struct TRow {
        QString Values[12];
    };

private:
    bool loaded_ = false;
    bool refuse_ = true;
    std::unique_ptr<std::vector<TRow>> map_;
    int current_ = -1;
    QString tableName_;
    QString noun_;
};

// The address object of a table with address fields (none for ADR_FIELDS itself, a table
// without a map row or without fields of an "ADR_" group); their columns and fields are set
// to answer F7 and changes.
std::shared_ptr<TKladrSpr> AttachAddressFields(TXTable& table, TTfInfo* form);
// Writes one value quietly, empty as NULL; noted among the fields a look-up filled.
void SetAddressField(TXTable& table, TField* field, const QString& value);

// What the choice reaches outside: the stored address query of the alias (false when it is
// missing) and the look-up window over its rows (true on OK). Unset, the query comes from
// "QuerComm.dat" and the window is the query library's.
struct TKladrSteps {
    std::function<bool(const QString& alias, TQueryInfo& info)> FindQuery;
    std::function<bool(TQueryInfo& info, TDBDataSet& rows, const QString& captionSuffix)> Lookup;
};
TKladrSteps& KladrSteps();

// The reference books' address steps filled (start-up).
void InstallKladrSpr();
