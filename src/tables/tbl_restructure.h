#pragma once
// The rebuilding of a table from its changed description: the old table moved out of the way
// under its temporary name (or another table taken as the source), the new table created,
// the mapped columns moved, the values and counters of the auto-increment field kept on every
// server kind, the source dropped and the indexes made again. Every failure raises
// ERestructError with its code; nothing done before a failure is undone, and rows that did
// not reach the new table stay in the source (the temporary table is offered by the next run).

#include <QString>
#include <QStringList>

class TTblInfo;
class TTblMan;

class TTblRestructure {
public:
    TTblRestructure(TTblInfo& info, TTblMan& man) : info_(info), man_(man) {}

    // What the restructuring dialog settled.
    QString OldName;  // the chosen old table
    QString NewName;  // the new physical name
    bool MoveData = true;
    bool OldNameChosen = false;  // picked by hand, not preselected
    int TempMode = 0;            // RestructTemp
    QStringList Mappings;        // "DEST=SOURCE", one per mapped destination, in destination order
    int SourceCount = 0;         // the old table's columns, and how many of them a mapping uses
    int UsedSources = 0;

    // The run; interactive runs ask and report in message boxes, the others follow the
    // mass-operation settings.
    void Run(bool interactive);

    int MovedCount = 0;
    int KeyViolCount = 0;
    // The table that keeps the rows refused for a key violation; empty when none was.
    QString KeyViolTableName;
    // The report of a finished run.
    QString ReportText() const;

private:
    void PrepareTempTable(bool interactive);
    void DropMSPrimaryKey();
    qint64 DropOracleAutoInc();
    // The mapped auto-increment field of the description: its position among the stored
    // fields and its name; -1 without one.
    int MappedAutoIncIndex(QString& field) const;
    void SuspendAutoInc(bool suspend);
    void MoveRows();
    void KeepCounter();

    TTblInfo& info_;
    TTblMan& man_;
    QString src_, dest_;
    QString autoIncField_;
    qint64 savedCounter_ = -1;
};

// The statements of the server kinds whose objects the restructuring handles by SQL text.
namespace RestructSql {
// Bound :NAME.
QString MSConstraintQuery();
QString MSDropConstraint(const QString& physicalName, const QString& constraint);
QString MSIdentityInsert(const QString& table, bool on);
QString OracleNextValue(const QString& table);
QStringList OracleDropAutoInc(const QString& table);
QString OracleTriggerSwitch(const QString& table, bool enable);
QString OracleFieldMax(const QString& table, const QString& field);
// The sequence started above the floor and the trigger that fills the field from it.
QStringList OracleRecreateAutoInc(const QString& table, const QString& field, qint64 start);
// Bound :NAME; a row when the table has its primary key.
QString IBPrimaryKeyQuery();
}  // namespace RestructSql

// The name of a table for the rows a move refused: the table's name, "_KEYVIOL_" and the
// date and time, within the length the server allows.
QString KeyViolTableNameFor(const QString& table, int serverKind);
