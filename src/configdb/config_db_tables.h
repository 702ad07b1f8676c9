#pragma once
// The tables of the parameter database as a fresh installation describes them, and their
// creation in the installation's own database when they are missing.

#include <QString>

class TTblInfo;

// Fills the default description of CFGDB_DSC, CFGDB_VAL or CFGDB_XAR; false for another alias.
bool DefaultConfigDBDescription(const QString& alias, TTblInfo& info);
// Puts the default descriptions into the table dictionary where it has none.
void InstallConfigDBDescriptions();
// Creates the physical tables of the three aliases that are missing from the installation's
// own database, and on Firebird the function Z_SUBSTR the load checks for.
void CreateMissingConfigDBTables();
// Gives X_VALUE the index on the folded parameter code that the reads and writes search by,
// where it has none; a database that refuses it keeps working without it.
void EnsureConfigValueIndex(const QString& database, const QString& table);
