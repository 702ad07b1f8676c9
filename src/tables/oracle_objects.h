#pragma once
// The Oracle objects of a described table: the existence test in the user's schema, the
// table with the sequence and trigger of its auto-increment field, the grants that open new
// objects to the application role, and dropping a table with its sequence. Every statement
// goes through TOracleSql, so that a test can record what would reach the server.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class TTblInfo;

// Object kinds of OracleObjectExists and of the grants.
namespace OracleObject {
inline constexpr int Table = 0;
inline constexpr int Trigger = 1;
inline constexpr int Sequence = 2;
inline constexpr int Index = 3;
inline constexpr int View = 4;
inline constexpr int Any = 5;
}  // namespace OracleObject

// The role that receives the rights on new objects.
inline constexpr char kOracleAppRole[] = "AUTHEN_TRAMIN_USER";

// Where the Oracle routines send their statements: the database of the logical alias, or
// what a test installs.
class TOracleSql {
public:
    virtual ~TOracleSql() = default;
    // The rows of a select with its :NAME parameters bound, each row as texts.
    virtual std::vector<QStringList> Select(const QString& databaseAlias, const QString& sql, const QVariantMap& binds);
    virtual void Execute(const QString& databaseAlias, const QString& sql);
    // Sent unprepared, exactly as built: ":NEW." in a trigger body is no parameter.
    virtual void ExecuteDirect(const QString& databaseAlias, const QString& sql);
};

TOracleSql& GetOracleSql();
// Installs `sql` (not owned) and returns the one it replaces; nullptr restores the default.
TOracleSql* SetOracleSql(TOracleSql* sql);

QString OracleSequenceName(const QString& table);
QString OracleTriggerName(const QString& table);

// True when the user's schema holds the object; the reports are warning boxes. Raises only
// when USER_OBJECTS cannot be read.
bool OracleObjectExists(const QString& databaseAlias, const QString& name, int kind, bool reportMissing,
                        bool reportExisting, bool onlyValid);
// Drops the description's table and its sequence.
void DropOracleTable(const TTblInfo& info);
