#pragma once
// The InterBase objects of a described table, on Firebird through TFirebirdDdl: the
// existence test, the table with the generator and trigger of its auto-increment field, the
// generator and trigger by themselves, and the NOT NULL flags and key constraints taken off
// a table and put back. Every routine works on the database of a logical alias.

#include <QString>
#include <QStringList>

class TTblInfo;

// Object kinds of IBObjectExists.
namespace IBObject {
inline constexpr int Table = 0;
inline constexpr int Trigger = 1;
inline constexpr int Generator = 2;
inline constexpr int Index = 3;
inline constexpr int View = 4;
inline constexpr int Any = 5;
inline constexpr int ViewOrTable = 6;
inline constexpr int Constraint = 7;
}  // namespace IBObject

// True when the object exists; the reports are warning boxes. Raises only when the
// catalogue cannot be read.
bool IBObjectExists(const QString& databaseAlias, const QString& name, int kind, bool reportMissing,
                    bool reportExisting);
// Creates the description's table, with the generator (at 0) and, with `createObjects`,
// the trigger of its auto-increment field; refusals come before anything is made.
void CreateIBTable(TTblInfo& info, bool createObjects, bool createIndexes);

void CreateIBGenerator(const QString& table, const QString& databaseAlias, qint64 value);
// Only an existing generator is set; a negative value counts as 0.
void SetIBGenerator(const QString& databaseAlias, const QString& generator, qint64 value);
// -1 when the generator does not exist.
qint64 GetIBGeneratorValue(const QString& generator, const QString& databaseAlias);
// The value the generator had (-1 when it does not exist or reading was skipped).
qint64 DropIBGenerator(const QString& table, const QString& databaseAlias, bool withoutReading);
// Only when the trigger is missing and a field is given.
void CreateIBTrigger(const QString& table, const QString& databaseAlias, const QString& field);
// The field the dropped trigger filled; empty when there was no trigger.
QString DropIBTrigger(const QString& table, const QString& databaseAlias);
QString GetIBTriggerField(const QString& table, const QString& databaseAlias);
// Switches the trigger; switching on asks to create a missing generator or trigger and puts
// the generator on the field's maximum.
void SetIBAutoIncrementActive(const QString& table, const QString& databaseAlias, bool activate, const QString& field);
// The largest value of the field, 0 when it is null; a failure is raised.
qint64 SelectFieldMax(const QString& table, const QString& databaseAlias, const QString& field);

// NOT NULL fields as a ";"-list.
QString GetIBNotNullFields(const QString& table, const QString& databaseAlias);
void ClearIBNotNullFlags(const QString& table, const QString& databaseAlias);
void SetIBNotNullFlags(const QString& table, const QString& databaseAlias, const QString& fields);
// One statement per PRIMARY KEY or UNIQUE constraint, adding it to `forTable`.
QStringList GetIBConstraints(const QString& table, const QString& databaseAlias, const QString& forTable);
void DropIBConstraints(const QString& table, const QString& databaseAlias);
void ClearIBNotNullAndConstraints(const QString& table, const QString& databaseAlias);
void RestoreIBNotNullAndConstraints(const QString& table, const QString& databaseAlias, const QStringList& statements,
                                    const QString& fields);
bool IBFieldExists(const QString& table, const QString& databaseAlias, const QString& field);

// The same for a description: its physical name, database and auto-increment field.
void CreateIBTrigger(const TTblInfo& info);
void CreateIBGenerator(const TTblInfo& info, qint64 value);
