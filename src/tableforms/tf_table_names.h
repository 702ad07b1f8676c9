#pragma once
// The table behind a table form: its table alias, physical table name and database.

#include <QString>

class TTfCom;

// The table alias of the table form's description; the manager's error for an unknown form.
QString TfTableAlias(const QString& tfAlias);
// The physical name of the table behind the table form.
QString TfPhysTableName(const QString& tfAlias);
QString TfPhysTableName(const TTfCom& owner);
// The database of the description named by the owner's table-form alias taken as a table alias.
QString TfDatabaseName(const TTfCom& owner);
