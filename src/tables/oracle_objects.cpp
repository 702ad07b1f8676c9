/*
 * Creates, checks and drops the Oracle objects that belong to a described table. The statements
 * built here pass through one replaceable TOracleSql, reached by GetOracleSql, which turns a
 * logical alias into its database through the table manager. Creation first asks USER_OBJECTS
 * whether the names are free, then makes the sequence, the table, the trigger and the indexes, and
 * grants rights to the application role along the way. Dropping uses the same existence test and
 * the same derived sequence name, so the name functions must stay in step with what creation used.
 */
#include "tables/oracle_objects.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/seam.h"
#include "platform/db/database.h"
#include "platform/db/db_types.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_ddl_messages.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

QString Quoted(const QString& name) { return SqlIdentifier(name.trimmed(), skOracle, true); }

TDatabase& DatabaseOf(const QString& alias) { return *GetTblMan()->GetDatabase(alias); }

// Declared before g_sql because the seam is constructed with it and falls back to it; both live as
// long as the process.
TOracleSql g_default;
TSeam<TOracleSql> g_sql(g_default);

}  // namespace

// Errors from preparing and from executing are both raised through the database with the statement
// text, and the rows are copied out before the query goes. Values are trimmed texts, so a NULL and
// a value of blanks both arrive as an empty string.
std::vector<QStringList> TOracleSql::Select(const QString& databaseAlias, const QString& sql, const QVariantMap& binds)
{
    TDatabase& db = DatabaseOf(databaseAlias);
    QSqlQuery q(db.Handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db.RaiseError(q.lastError(), sql);
    // Keys of `binds` carry no colon; it is added here, so NAME fills the placeholder :NAME.
    for (auto it = binds.begin(); it != binds.end(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) db.RaiseError(q.lastError(), sql);
    std::vector<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c) row << q.value(c).toString().trimmed();
        rows.push_back(row);
    }
    return rows;
}

void TOracleSql::Execute(const QString& databaseAlias, const QString& sql) { DatabaseOf(databaseAlias).Execute(sql); }

// The string overload of QSqlQuery::exec sends the text without a prepare step. CreateOracleTable
// needs this for its trigger, whose :NEW would otherwise be taken for a placeholder waiting for a
// value.
void TOracleSql::ExecuteDirect(const QString& databaseAlias, const QString& sql)
{
    TDatabase& db = DatabaseOf(databaseAlias);
    QSqlQuery q(db.Handle());
    if (!q.exec(sql)) db.RaiseError(q.lastError(), sql);
}

TOracleSql& GetOracleSql() { return g_sql.Get(); }

TOracleSql* SetOracleSql(TOracleSql* sql) { return g_sql.Set(sql); }

QString OracleSequenceName(const QString& table) { return table.trimmed() + QStringLiteral("_SEQ"); }

QString OracleTriggerName(const QString& table) { return table.trimmed() + QStringLiteral("_ATRG"); }

// Returns the bare answer whatever the report flags say; they only decide whether a warning box is
// shown as well. With onlyValid, an object that exists but is not in VALID status counts as
// missing, in the result and in the box alike.
bool OracleObjectExists(const QString& databaseAlias, const QString& name, int kind, bool reportMissing,
                        bool reportExisting, bool onlyValid)
{
    static const struct {
        const char16_t* label;
        const char* condition;
    } kKinds[] = {
        {DdlText::LabelTable, " AND OBJECT_TYPE = 'TABLE'"},
        {DdlText::LabelTrigger, " AND OBJECT_TYPE = 'TRIGGER'"},
        {DdlText::LabelSequence, " AND OBJECT_TYPE = 'SEQUENCE'"},
        {DdlText::LabelIndex, " AND OBJECT_TYPE = 'INDEX'"},
        {DdlText::LabelView, " AND OBJECT_TYPE = 'VIEW'"},
        {DdlText::LabelObject, ""},
    };
    // kKinds is indexed by the OracleObject constants, so its rows must keep their order. A kind
    // outside 0 to 5, such as 9 or -1, is treated as Any, which adds no type condition.
    const int k = kind >= 0 && kind <= OracleObject::Any ? kind : OracleObject::Any;
    QString sql = QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = :NAME") +
                  QString::fromLatin1(kKinds[k].condition);
    if (onlyValid) sql += QStringLiteral(" AND STATUS = 'VALID'");
    std::vector<QStringList> rows;
    try {
        // Oracle's catalogue holds unquoted names in upper case, so " orders " is looked up as
        // ORDERS.
        rows = GetOracleSql().Select(databaseAlias, sql, {{QStringLiteral("NAME"), name.trimmed().toUpper()}});
    } catch (const Exception& e) {
        // Rethrown with the name of the system table in front, so that an unreadable catalogue is
        // not mistaken for a missing object.
        throw Exception(Text(DdlText::CannotOpenSystemTable) + Text(DdlText::UserObjects) + QLatin1Char('\n') + e.Message());
    }
    const bool exists = !rows.empty();
    QString label = Text(kKinds[k].label);
    // Only a search for any kind needs the type found; it is the second selected column,
    // OBJECT_TYPE, of the first row.
    if (exists && k == OracleObject::Any && rows.front().size() > 1)
        label += QStringLiteral(" (") + rows.front()[1] + QLatin1Char(')');
    if (!exists && reportMissing) WarningBox(ApplicationTitle(), label + Text(DdlText::WithName) + name + Text(DdlText::IsMissing));
    if (exists && reportExisting) WarningBox(ApplicationTitle(), label + Text(DdlText::WithName) + name + Text(DdlText::IsPresent));
    return exists;
}

// Raises EXTableError when a name is taken. With createObjects false, or with no auto-increment
// field, `field` stays empty and both the sequence and the trigger are left out.
void TTblInfo::CreateOracleTable(bool createObjects, bool createIndexes)
{
    const QString& a = Database;
    const QString t = PhysicalName.trimmed();
    // Asked with Any because in Oracle a view or a sequence shares the name space of tables and
    // would block CREATE TABLE just as another table does.
    if (OracleObjectExists(a, t, OracleObject::Any, false, false, false))
        throw EXTableError(Alias, Text(DdlText::OracleObjectTaken));
    QString field = createObjects ? AutoIncFieldName().trimmed() : QString();
    const QString sequence = OracleSequenceName(t);
    const QString trigger = OracleTriggerName(t);
    // Every name is checked and the script built before the server is asked to make anything.
    QStringList script;
    GetCreateScript(script);
    QString triggerSql;
    if (!field.isEmpty()) {
        // For table ORDERS with field ID the trigger ORDERS_ATRG takes ORDERS_SEQ.NEXTVAL into
        // :NEW.ID before a row is inserted, so the field is filled by the server.
        triggerSql = QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON %2 REFERENCING OLD AS OLD NEW AS NEW "
                                    "FOR EACH ROW BEGIN SELECT %3.NEXTVAL INTO :NEW.%4 FROM SYS.DUAL; END;")
                         .arg(Quoted(trigger), Quoted(t), Quoted(sequence), SqlIdentifier(field, skOracle));
        const QString mustCreate = Text(DdlText::AutoIncMustCreate);
        if (OracleObjectExists(a, sequence, OracleObject::Any, false, false, false))
            throw EXTableError(Alias, mustCreate + Text(DdlText::WhatSequence) + sequence + Text(DdlText::ObjectTakenTail));
        if (OracleObjectExists(a, trigger, OracleObject::Any, false, false, false))
            throw EXTableError(Alias, mustCreate + Text(DdlText::WhatTrigger) + trigger + Text(DdlText::ObjectTakenTail));
        GetOracleSql().Execute(a, QStringLiteral("CREATE SEQUENCE ") + Quoted(sequence));
        GrantOracleRights(sequence, OracleObject::Sequence);
    }
    GetOracleSql().Execute(a, script.join(QLatin1Char('\n')));
    // Comes after the sequence and the table because the trigger names both; an empty text means
    // there is no auto-increment field.
    if (!triggerSql.isEmpty()) GetOracleSql().ExecuteDirect(a, triggerSql);
    if (createIndexes) CreateTableIndexes(*this);
    GrantOracleRights(PhysicalName, OracleObject::Table);
}

// Does nothing when the services name no owned base for this database, or for a kind other than
// sequence, table or view. A sequence needs only SELECT, which in Oracle covers NEXTVAL.
void TTblInfo::GrantOracleRights(const QString& objectName, int kind)
{
    const std::optional<QString> owner = GetTblServices().OwnedBase(Database);
    if (!owner) return;
    QString rights;
    if (kind == OracleObject::Sequence)
        rights = QStringLiteral("SELECT");
    else if (kind == OracleObject::Table || kind == OracleObject::View)
        rights = QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
    else
        return;
    // A refused grant does not undo the creation; the user is told what the server said.
    try {
        const QString name = objectName.trimmed();
        // The owner is put in front only when the name has no dot yet and the owner is not blank:
        // owner APP and ORDERS give APP.ORDERS, while APP.ORDERS stays as it is.
        const QString qualified = name.contains(QLatin1Char('.')) || owner->trimmed().isEmpty()
                                      ? name
                                      : owner->trimmed() + QLatin1Char('.') + name;
        GetOracleSql().Execute(Database, QStringLiteral("GRANT %1 ON %2 TO %3")
                                             .arg(rights, Quoted(qualified), QString::fromLatin1(kOracleAppRole)));
    } catch (const Exception& e) {
        WarningBox(ApplicationTitle(), Text(DdlText::GrantRefused).arg(objectName.trimmed(), e.Message()));
    }
}

// A missing table is reported in a warning box, yet its sequence is still dropped if there is one.
// The trigger needs no statement of its own, since Oracle removes a table's triggers with the
// table.
void DropOracleTable(const TTblInfo& info)
{
    const QString& a = info.Database;
    const QString& t = info.PhysicalName;
    const QString sequence = OracleSequenceName(t);
    const bool tableExists = OracleObjectExists(a, t, OracleObject::Table, true, false, false);
    const bool sequenceExists = OracleObjectExists(a, sequence, OracleObject::Sequence, false, false, false);
    if (tableExists) {
        GetOracleSql().Execute(a, QStringLiteral("DROP TABLE ") + Quoted(t));
        InfoBox(Text(DdlText::WizardCaption), Text(DdlText::TableDropped));
    }
    if (sequenceExists) GetOracleSql().Execute(a, QStringLiteral("DROP SEQUENCE ") + Quoted(sequence));
}

// Picks the first index that is both described as primary and present; when there is none, the
// table keeps the index name it had.
void TXTable::SetPrimaryIndex(TXTable& table)
{
    for (const auto& index : table.TblInfo().Indexes) {
        if (index->Primary && index->Present) {
            table.SetIndexName(index->Name);
            return;
        }
    }
}
