#pragma once
// What the common services need of extended tables (the table layer) and of the table-form
// controls that show them, before those layers stand: they install an implementation at
// start-up.

#include <QString>

class TDataSet;
class TDataSource;
class TField;

class ExtendedTables {
public:
    virtual ~ExtendedTables() = default;
    // The field bound to a field alias of the table's description; raises the table layer's
    // error for an alias the table does not have.
    virtual TField& FieldByAlias(TDataSet& table, const QString& alias) = 0;
    // The data source of the table-form control that owns the table, or null.
    virtual TDataSource* OwnerControlSource(TDataSet& table) = 0;
};

// The installed implementation; without one, every alias is unknown and no table has an
// owning control.
ExtendedTables& GetExtendedTables();
// Installs `tables` (not owned) and returns the one it replaces; nullptr restores the default.
ExtendedTables* SetExtendedTables(ExtendedTables* tables);

// The table layer's error for a field alias the table does not have, with the table's line.
[[noreturn]] void RaiseNoFieldAlias(const QString& tableAlias, const QString& fieldAlias);

// The table layer installs the raiser of that error when the program starts, so that its
// text and class come from the table layer's own message table.
using TNoFieldAliasRaiser = void (*)(const QString& tableAlias, const QString& fieldAlias);
void SetNoFieldAliasRaiser(TNoFieldAliasRaiser raiser);
