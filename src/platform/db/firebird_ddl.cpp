/*
 * Builds and runs Firebird DDL for one database and reads its structure back from the RDB$ system
 * tables. Reading goes through Select and changing through Execute, which picks the transaction:
 * that of an open TAllOrNothing, the caller's, or one of its own for the statement. Names are
 * checked and quoted for statement text, but trimmed and upper-cased for catalogue lookups.
 * RenameTable is built from the smaller operations: it reads the old table's description, makes a
 * copy under the new name, drops the old table, and on failure takes the finished steps back by
 * hand.
 */
#include "platform/db/firebird_ddl.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table_catalog.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>

#include "platform/db/firebird_client.h"

namespace {

enum class FbText {
    NameTooLong,
    TableNameTooLong,
    TableMissing,
    TableExists,
    GeneratorExists,
    GeneratorMissing,
    TriggerExists,
    TriggerMissing,
    NoAutoIncField,
    ConstraintWithoutColumns,
    UnknownColumnType,
    RowCountMismatch,
    RenameInTransaction,
    RenameFailed,
    UndoFailed,
};

// Callers fill the numbered markers with arg, so a change in their order or count must be matched
// at the calls.
QString Text(FbText id)
{
    switch (id) {
    case FbText::NameTooLong:
        return QStringLiteral("Имя '%1' длиннее %2 байт, допустимых на сервере Firebird");
    case FbText::TableNameTooLong:
        return QStringLiteral("Имя таблицы '%1' слишком длинное: имена '%2' и '%3' её генератора "
                              "и триггера должны уложиться в %4 байт, допустимых на сервере Firebird");
    case FbText::TableMissing: return QStringLiteral("Таблица %1 отсутствует в базе");
    case FbText::TableExists: return QStringLiteral("Таблица или представление %1 уже есть в базе");
    case FbText::GeneratorExists: return QStringLiteral("Генератор %1 уже есть в базе");
    case FbText::GeneratorMissing: return QStringLiteral("Генератор %1 отсутствует в базе");
    case FbText::TriggerExists: return QStringLiteral("Триггер %1 уже есть в базе");
    case FbText::TriggerMissing: return QStringLiteral("Триггер %1 отсутствует в базе");
    case FbText::NoAutoIncField: return QStringLiteral("Не задано поле автоинкремента таблицы %1");
    case FbText::ConstraintWithoutColumns:
        return QStringLiteral("У ограничения %1 таблицы %2 нет полей: его индекс отсутствует");
    case FbText::UnknownColumnType:
        return QStringLiteral("Поле %1 таблицы %2 имеет тип с кодом %3, который нельзя перенести в "
                              "новую таблицу");
    case FbText::RowCountMismatch:
        return QStringLiteral("В таблицу %1 перенесено записей: %2, а в таблице %3 их %4");
    case FbText::RenameInTransaction:
        return QStringLiteral("Таблицу %1 нельзя переименовать при открытой транзакции");
    case FbText::RenameFailed:
        return QStringLiteral("Не удалось переименовать таблицу %1 в %2:\n%3");
    case FbText::UndoFailed:
        return QStringLiteral("Не удалось убрать то, что успело создать переименование:\n%1");
    }
    return {};
}

[[noreturn]] void Fail(const QString& message) { throw EDatabaseError(message); }

// The form in which the catalogue keeps ordinary names: ' orders ' is looked up as 'ORDERS'. Used
// for binds and messages, never for statement text.
QString CatalogName(const QString& name) { return name.trimmed().toUpper(); }

// System tables keep names as CHAR, so values come back padded with blanks that would spoil
// comparison and quoting. NULL becomes an empty string.
QString TrimmedText(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

QString TFirebirdDdl::GeneratorName(const QString& table) { return table.trimmed() + QLatin1String("_GEN"); }

QString TFirebirdDdl::TriggerName(const QString& table) { return table.trimmed() + QLatin1String("_ATRG"); }

// The limit counts the UTF-8 bytes of the upper-cased name, not its characters: twenty Cyrillic
// letters take 40 bytes.
void TFirebirdDdl::CheckName(const QString& name)
{
    const QString n = name.trimmed();
    CheckSqlIdentifier(n);
    if (n.toUpper().toUtf8().size() > kMaxNameBytes) Fail(Text(FbText::NameTooLong).arg(n).arg(kMaxNameBytes));
}

// A table's name must leave room for the names derived from it. ORDERS takes 6 bytes, ORDERS_GEN
// 10 and ORDERS_ATRG 11, so the table's name has to be at least five bytes shorter than the limit.
void TFirebirdDdl::CheckTableName(const QString& table)
{
    CheckName(table);
    const QString gen = GeneratorName(table);
    const QString trg = TriggerName(table);
    if (trg.toUpper().toUtf8().size() > kMaxNameBytes || gen.toUpper().toUtf8().size() > kMaxNameBytes)
        Fail(Text(FbText::TableNameTooLong).arg(table.trimmed(), gen, trg).arg(kMaxNameBytes));
}

QString TFirebirdDdl::Quoted(const QString& name) const
{
    CheckName(name);
    return SqlIdentifier(name.trimmed(), skInterBase);
}

// Runs a query with positional binds and returns its rows copied out, so no open query outlives
// the call. No rows gives an empty vector, not an error; the callers decide what that means.
std::vector<std::vector<QVariant>> TFirebirdDdl::Select(const QString& sql, const QVariantList& binds)
{
    std::vector<std::vector<QVariant>> rows;
    QSqlQuery q(db_.Handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) db_.RaiseError(q.lastError(), sql);
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
    if (!q.exec()) db_.RaiseError(q.lastError(), sql);
    const int columns = q.record().count();
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) row.push_back(q.value(c));
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on a failed fetch; without this check a broken read
    // would pass for a short result.
    if (q.lastError().isValid()) db_.RaiseError(q.lastError(), sql);
    return rows;
}


namespace {

// The innermost open TAllOrNothing of each database (all on the interface thread).
std::vector<TFirebirdDdl::TAllOrNothing*>& OpenGroups()
{
    static std::vector<TFirebirdDdl::TAllOrNothing*> groups;
    return groups;
}

}  // namespace

// Searches from the latest group backwards and matches the database by address, so nested groups
// on one database resolve to the inner one and groups of other databases are passed over. Null
// means that this database has no open group.
TFirebirdDdl::TAllOrNothing* TFirebirdDdl::OpenGroup(const TDatabase& db)
{
    for (auto it = OpenGroups().rbegin(); it != OpenGroups().rend(); ++it) {
        if (&(*it)->db_ == &db) return *it;
    }
    return nullptr;
}

// Starts a transaction directly on the driver's attachment, which Execute then finds through
// OpenGroup. When the caller already has a transaction, or the driver's handle is not an
// attachment, tr_ is left unset, and Commit and the destructor then do nothing.
TFirebirdDdl::TAllOrNothing::TAllOrNothing(TDatabase& db) : db_(db)
{
#ifdef TRAMIN_HAVE_FBCLIENT
    const QVariant driverHandle = db.Handle().driver()->handle();
    if (db.InTransaction() || !IsAttachmentHandle(driverHandle)) return;  // statements go as they would
    isc_db_handle attachment = *static_cast<const isc_db_handle*>(driverHandle.constData());
    ISC_STATUS_ARRAY status{};
    auto* tr = new isc_tr_handle(0);
    if (isc_start_transaction(status, tr, 1, &attachment, 0, nullptr)) {
        // A constructor that throws gets no destructor call, so the handle is freed here, before
        // the error is raised.
        delete tr;
        db.RaiseError(QSqlError(QString(), FirebirdStatusText(status), QSqlError::TransactionError,
                                QString::number(isc_sqlcode(status))),
                      QStringLiteral("START TRANSACTION"));
    }
    tr_ = tr;
    OpenGroups().push_back(this);
#endif
}

// Leaving the scope without Commit, by an exception for instance, rolls back what the group's
// statements did. After Commit the handle is zero, and just the memory and the list entry are
// released.
TFirebirdDdl::TAllOrNothing::~TAllOrNothing()
{
#ifdef TRAMIN_HAVE_FBCLIENT
    if (!tr_) return;
    auto* tr = static_cast<isc_tr_handle*>(tr_);
    ISC_STATUS_ARRAY ignored{};
    if (*tr) isc_rollback_transaction(ignored, tr);
    delete tr;
    std::erase(OpenGroups(), this);
#endif
}

void TFirebirdDdl::TAllOrNothing::Commit()
{
#ifdef TRAMIN_HAVE_FBCLIENT
    if (!tr_) return;
    auto* tr = static_cast<isc_tr_handle*>(tr_);
    ISC_STATUS_ARRAY status{};
    // Firebird checks the statements now: refused, none of them is made.
    if (isc_commit_transaction(status, tr)) {
        const QString text = FirebirdStatusText(status);
        const long code = isc_sqlcode(status);
        ISC_STATUS_ARRAY ignored{};
        if (*tr) isc_rollback_transaction(ignored, tr);
        *tr = 0;
        db_.RaiseError(QSqlError(QString(), text, QSqlError::TransactionError, QString::number(code)),
                       QStringLiteral("COMMIT"));
    }
    *tr = 0;
    NoteStructureChange(db_);
#endif
}

// Runs one statement by the first way that applies: in the open group's transaction, left
// uncommitted; in a transaction of its own, committed before returning; or through Qt's query,
// when the caller has a transaction or the driver's handle is not an attachment. RenameTable's
// copying of rows takes the last way, after CopyRows has called StartTransaction.
void TFirebirdDdl::Execute(const QString& sql)
{
    QSqlDatabase& handle = db_.Handle();
    // Outside a transaction as inside: what the catalogue said of other tables stands.
    db_.NoteSchemaChange(TableChangedAlone(sql));
    db_.NoteWrite();
#ifdef TRAMIN_HAVE_FBCLIENT
    // Firebird checks much of a DDL statement only when its transaction commits (a view on a
    // dropped table, NULLs under a new NOT NULL). The Qt driver forgets a transaction whose
    // commit failed, which then holds its half-made changes until disconnection; so outside
    // the caller's transaction each statement runs in a transaction of our own on the same
    // attachment, rolled back when the commit is refused.
    const QVariant driverHandle = handle.driver()->handle();
    // The group comes first, or the branch below would commit each of its statements alone.
    if (TAllOrNothing* group = OpenGroup(db_); group && IsAttachmentHandle(driverHandle)) {
        isc_db_handle attachment = *static_cast<const isc_db_handle*>(driverHandle.constData());
        ISC_STATUS_ARRAY status{};
        const QByteArray bytes = sql.toUtf8();
        // A refused statement leaves the transaction as it was before it.
        if (isc_dsql_execute_immediate(status, &attachment, static_cast<isc_tr_handle*>(group->tr_), 0, bytes.constData(),
                                       SQL_DIALECT_V6, nullptr))
            db_.RaiseError(QSqlError(QString(), FirebirdStatusText(status), QSqlError::StatementError,
                                     QString::number(isc_sqlcode(status))),
                           sql);
        return;
    }
    if (!db_.InTransaction() && IsAttachmentHandle(driverHandle)) {
        isc_db_handle attachment = *static_cast<const isc_db_handle*>(driverHandle.constData());
        ISC_STATUS_ARRAY status{};
        isc_tr_handle tr = 0;
        // Serves all three failures. If the start failed, tr is still 0 and there is nothing to
        // roll back; after a refused statement or commit the transaction is still open and has to
        // be ended here.
        auto fail = [&](const ISC_STATUS* st) {
            const QString text = FirebirdStatusText(st);
            const long code = isc_sqlcode(st);
            if (tr) {
                ISC_STATUS_ARRAY ignored{};
                isc_rollback_transaction(ignored, &tr);
            }
            db_.RaiseError(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)), sql);
        };
        if (isc_start_transaction(status, &tr, 1, &attachment, 0, nullptr)) fail(status);
        const QByteArray bytes = sql.toUtf8();
        if (isc_dsql_execute_immediate(status, &attachment, &tr, 0, bytes.constData(), SQL_DIALECT_V6, nullptr))
            fail(status);
        if (isc_commit_transaction(status, &tr)) fail(status);
        return;
    }
#endif
    QSqlQuery q(handle);
    if (!q.exec(sql)) db_.RaiseError(q.lastError(), sql);
}

void TFirebirdDdl::ExecuteAll(const QStringList& statements)
{
    for (const QString& sql : statements) Execute(sql);
}

// True when the catalogue has an object of this kind and name. The array is indexed by the number
// of the kind, so a new TObjectKind needs its query at the same position. The name is bound as a
// value and needs no quoting.
bool TFirebirdDdl::Exists(TObjectKind kind, const QString& name)
{
    // By TObjectKind.
    static const char* const kQueries[] = {
        "SELECT 1 FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND RDB$RELATION_NAME = ?",
        "SELECT 1 FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL AND RDB$RELATION_NAME = ?",
        "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?",
        "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?",
        "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?",
        "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?",
        "SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?",
    };
    return !Select(QString::fromLatin1(kQueries[int(kind)]), {CatalogName(name)}).empty();
}

void TFirebirdDdl::Require(TObjectKind kind, const QString& name)
{
    if (Exists(kind, name)) return;
    const FbText text = kind == TObjectKind::Generator ? FbText::GeneratorMissing
                        : kind == TObjectKind::Trigger ? FbText::TriggerMissing
                                                       : FbText::TableMissing;
    Fail(Text(text).arg(CatalogName(name)));
}

// ---- Generators ----

void TFirebirdDdl::CreateGenerator(const QString& name, qint64 value)
{
    const QString q = Quoted(name);
    if (Exists(TObjectKind::Generator, name)) Fail(Text(FbText::GeneratorExists).arg(CatalogName(name)));
    Execute(QStringLiteral("CREATE SEQUENCE ") + q);
    SetGenerator(name, value);
}

void TFirebirdDdl::SetGenerator(const QString& name, qint64 value)
{
    // SET GENERATOR gives the current value on Firebird 3 and 4 alike; ALTER SEQUENCE ...
    // RESTART changed its meaning between them.
    const QString q = Quoted(name);
    Require(TObjectKind::Generator, name);
    // A negative value is raised to 0. The next GEN_ID(..., 1) returns the set value plus one, so
    // setting 57 makes 58 the next key.
    Execute(QStringLiteral("SET GENERATOR %1 TO %2").arg(q).arg(std::max<qint64>(value, 0)));
}

qint64 TFirebirdDdl::GeneratorValue(const QString& name)
{
    const QString q = Quoted(name);
    Require(TObjectKind::Generator, name);
    // A step of 0 reads the generator without moving it; RDB$DATABASE serves as a table of one
    // row.
    const auto rows = Select(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(q), {});
    return rows.empty() ? 0 : rows.front().front().toLongLong();
}

void TFirebirdDdl::DropGenerator(const QString& name)
{
    const QString q = Quoted(name);
    Require(TObjectKind::Generator, name);
    Execute(QStringLiteral("DROP SEQUENCE ") + q);
}

// ---- The auto-increment trigger ----

void TFirebirdDdl::CreateAutoIncTrigger(const QString& table, const QString& field, bool active)
{
    // The generator is not checked here, but the trigger's body names it, so it has to exist first
    // or the server refuses the statement.
    CheckTableName(table);
    if (field.trimmed().isEmpty()) Fail(Text(FbText::NoAutoIncField).arg(CatalogName(table)));
    const QString trigger = TriggerName(table);
    if (Exists(TObjectKind::Trigger, trigger)) Fail(Text(FbText::TriggerExists).arg(CatalogName(trigger)));
    // For table ORDERS and field ID the body is NEW.ID = GEN_ID(ORDERS_GEN, 1), with the names
    // quoted. It assigns on every insert, even over a key the INSERT gave, so rows that must keep
    // their keys are copied in before the trigger exists.
    Execute(QStringLiteral("CREATE TRIGGER %1 FOR %2 %3 BEFORE INSERT POSITION 0 AS BEGIN NEW.%4 = "
                           "GEN_ID(%5, 1); END")
                .arg(Quoted(trigger), Quoted(table),
                     active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"), Quoted(field),
                     Quoted(GeneratorName(table))));
}

void TFirebirdDdl::DropAutoIncTrigger(const QString& table)
{
    CheckTableName(table);
    const QString trigger = TriggerName(table);
    Require(TObjectKind::Trigger, trigger);
    Execute(QStringLiteral("DROP TRIGGER ") + Quoted(trigger));
}

// Finds the field by the dependencies the server recorded for the trigger, not by parsing its
// source: type 0 narrows them to tables, and the table must be the trigger's own. Empty when there
// is no such trigger or it uses no field of the table.
QString TFirebirdDdl::AutoIncTriggerField(const QString& table)
{
    const auto rows = Select(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$DEPENDENCIES WHERE RDB$DEPENDENT_NAME = ? "
                                            "AND RDB$DEPENDED_ON_NAME = ? AND RDB$DEPENDED_ON_TYPE = 0 "
                                            "AND RDB$FIELD_NAME IS NOT NULL"),
                             {CatalogName(TriggerName(table)), CatalogName(table)});
    return rows.empty() ? QString() : TrimmedText(rows.front().front());
}

bool TFirebirdDdl::TriggerActive(const QString& trigger)
{
    // NULL in the flag counts as active; a missing trigger raises an error instead of reading as
    // inactive.
    const auto rows = Select(QStringLiteral("SELECT COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
                                            "WHERE RDB$TRIGGER_NAME = ?"),
                             {CatalogName(trigger)});
    if (rows.empty()) Fail(Text(FbText::TriggerMissing).arg(CatalogName(trigger)));
    return rows.front().front().toInt() == 0;
}

void TFirebirdDdl::SetTriggerActive(const QString& trigger, bool active)
{
    const QString q = Quoted(trigger);
    Require(TObjectKind::Trigger, trigger);
    Execute(QStringLiteral("ALTER TRIGGER %1 %2").arg(q, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
}

// ---- NOT NULL ----

QString TFirebirdDdl::NotNullFields(const QString& table)
{
    // Reads the column's own flag. A NOT NULL that comes from a domain is not listed, as Columns
    // keeps the domain and the rule with it. The names are joined in field order, as in 'ID;NAME',
    // the form SetNotNullFields takes; no such fields gives an empty string.
    const auto rows = Select(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                            "AND COALESCE(RDB$NULL_FLAG, 0) = 1 ORDER BY RDB$FIELD_POSITION"),
                             {CatalogName(table)});
    QStringList names;
    for (const auto& row : rows) names << TrimmedText(row.front());
    return names.join(QLatin1Char(';'));
}

void TFirebirdDdl::SetNotNull(const QString& table, const QString& field, bool notNull)
{
    const QString t = Quoted(table);
    const QString f = Quoted(field);
    Execute(QStringLiteral("ALTER TABLE %1 ALTER %2 %3").arg(t, f, notNull ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL")));
}

void TFirebirdDdl::SetNotNullFields(const QString& table, const QString& fields)
{
    for (const QString& field : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        SetNotNull(table, field, true);
}

void TFirebirdDdl::ClearNotNullFields(const QString& table)
{
    for (const QString& field : NotNullFields(table).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        SetNotNull(table, field, false);
}

// ---- Key constraints ----

std::vector<TFirebirdDdl::TKeyConstraint> TFirebirdDdl::KeyConstraints(const QString& table)
{
    // The outer join keeps a constraint whose index has no segments, so that it can be reported
    // below. The order matters: the grouping compares with the last entry alone, so rows of one
    // constraint must stand together, and the columns must come in key order. A primary key on A
    // and B arrives as two rows and becomes one entry.
    const auto rows = Select(
        QStringLiteral("SELECT c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, c.RDB$INDEX_NAME, s.RDB$FIELD_NAME "
                       "FROM RDB$RELATION_CONSTRAINTS c LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                       "WHERE c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                       "ORDER BY c.RDB$CONSTRAINT_TYPE, c.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION"),
        {CatalogName(table)});
    std::vector<TKeyConstraint> result;
    for (const auto& row : rows) {
        const QString name = TrimmedText(row[0]);
        if (result.empty() || result.back().Name != name) {
            result.push_back({name, TrimmedText(row[1]), TrimmedText(row[2]), {}});
        }
        if (!row[3].isNull()) result.back().Columns << TrimmedText(row[3]);
    }
    for (const TKeyConstraint& c : result) {
        if (c.Columns.isEmpty()) Fail(Text(FbText::ConstraintWithoutColumns).arg(c.Name, CatalogName(table)));
    }
    return result;
}

// Writes the key constraints of one table as statements for another, or for the same table when
// both names are equal. Nothing is executed, so RenameTable can take the text while the old table
// still exists and run it later.
QStringList TFirebirdDdl::KeyConstraintStatements(const QString& table, const QString& forTable)
{
    const QString target = Quoted(forTable);
    QStringList statements;
    for (const TKeyConstraint& c : KeyConstraints(table)) {
        QStringList columns;
        for (const QString& column : c.Columns) columns << Quoted(column);
        QString sql = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 (%4)")
                          .arg(target, Quoted(c.Name), c.Type, columns.join(QLatin1String(", ")));
        // The index keeps its own name when it had one apart from the constraint's.
        if (!c.IndexName.isEmpty() && c.IndexName != c.Name) sql += QStringLiteral(" USING INDEX ") + Quoted(c.IndexName);
        statements << sql;
    }
    return statements;
}

void TFirebirdDdl::DropConstraint(const QString& table, const QString& constraint)
{
    Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(Quoted(table), Quoted(constraint)));
}

void TFirebirdDdl::DropKeyConstraints(const QString& table)
{
    // UNIQUE before PRIMARY KEY, as the catalogue orders them.
    auto constraints = KeyConstraints(table);
    // KeyConstraints returns PRIMARY KEY first, by the alphabetical order of the type text.
    std::reverse(constraints.begin(), constraints.end());
    for (const TKeyConstraint& c : constraints) DropConstraint(table, c.Name);
}

// ---- Indexes ----

std::vector<TFirebirdDdl::TIndexInfo> TFirebirdDdl::Indexes(const QString& table)
{
    // The constraint's name and type are NULL for an index made by CREATE INDEX and become empty
    // strings, which tells it from an index that a constraint owns.
    const auto rows = Select(
        QStringLiteral("SELECT i.RDB$INDEX_NAME, c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, COALESCE(i.RDB$UNIQUE_FLAG, 0) "
                       "FROM RDB$INDICES i LEFT JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                       "WHERE i.RDB$RELATION_NAME = ? ORDER BY i.RDB$INDEX_NAME"),
        {CatalogName(table)});
    std::vector<TIndexInfo> result;
    for (const auto& row : rows)
        result.push_back({TrimmedText(row[0]), TrimmedText(row[1]), TrimmedText(row[2]), row[3].toInt() == 1});
    return result;
}

void TFirebirdDdl::CreateIndex(const QString& table, const QString& index, const QStringList& columns, bool unique)
{
    QStringList quoted;
    for (const QString& column : columns) quoted << Quoted(column);
    Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), Quoted(index), Quoted(table),
                     quoted.join(QLatin1String(", "))));
}

// Fits indexes made by CreateIndex; the server refuses to drop one that belongs to a constraint,
// which goes through DropConstraint.
void TFirebirdDdl::DropIndex(const QString& index) { Execute(QStringLiteral("DROP INDEX ") + Quoted(index)); }

// The columns have to be NOT NULL already, or the server refuses the key.
void TFirebirdDdl::AddPrimaryKey(const QString& table, const QString& constraint, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) quoted << Quoted(column);
    Execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                .arg(Quoted(table), Quoted(constraint), quoted.join(QLatin1String(", "))));
}

// ---- Columns ----

QStringList TFirebirdDdl::FieldNames(const QString& table)
{
    const auto rows = Select(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                            "ORDER BY RDB$FIELD_POSITION"),
                             {CatalogName(table)});
    QStringList names;
    for (const auto& row : rows) names << TrimmedText(row.front());
    return names;
}

bool TFirebirdDdl::FieldExists(const QString& table, const QString& field)
{
    return !Select(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?"),
                   {CatalogName(table), CatalogName(field)})
                .empty();
}

namespace {

// The type text of a column from its domain's catalogue row (SQL dialect 3).
QString ColumnType(const std::vector<QVariant>& r, const QString& column, const QString& table)
{
    // The subscripts follow the SELECT list in Columns; a column added in its middle shifts those
    // after it.
    const int type = r[1].toInt();
    const int subType = r[2].toInt();
    const int precision = r[4].toInt();
    // The catalogue keeps the scale as zero or negative: -2 means two decimals.
    const int scale = -r[5].toInt();
    const int charLength = r[6].toInt();
    const int segment = r[7].toInt();
    const QString charset = TrimmedText(r[8]);
    const QString collation = TrimmedText(r[9]);
    // An exact number is a plain integer only with neither scale nor subtype. Type 16 with subtype
    // 1, precision 15 and scale -2 gives NUMERIC(15,2); type 8 with precision 0 and scale -2 falls
    // back to nine digits, NUMERIC(9,2).
    auto exact = [&](const char* plain, int defaultPrecision) {
        if (scale == 0 && subType == 0) return QString::fromLatin1(plain);
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
            .arg(precision > 0 ? precision : defaultPrecision)
            .arg(scale);
    };
    // A collation named like its character set is left out, so UTF8 with UTF8 gives just CHARACTER
    // SET UTF8, while WIN1251 with PXW_CYRL gets a COLLATE as well.
    auto text = [&](QString t) {
        if (!charset.isEmpty()) t += QStringLiteral(" CHARACTER SET ") + charset;
        if (!collation.isEmpty() && collation != charset) t += QStringLiteral(" COLLATE ") + collation;
        return t;
    };
    switch (type) {
    case 7: return exact("SMALLINT", 4);
    case 8: return exact("INTEGER", 9);
    case 16: return exact("BIGINT", 18);
    case 10: return QStringLiteral("FLOAT");
    case 27:
        return scale == 0 ? QStringLiteral("DOUBLE PRECISION")
                          : QStringLiteral("NUMERIC(%1,%2)").arg(precision > 0 ? precision : 15).arg(scale);
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    // The declared length is in characters; RDB$FIELD_LENGTH counts bytes and serves only when the
    // character length is absent. Twenty UTF8 characters have a length of 80 but are written
    // CHAR(20).
    case 14: return text(QStringLiteral("CHAR(%1)").arg(charLength > 0 ? charLength : r[3].toInt()));
    case 37: return text(QStringLiteral("VARCHAR(%1)").arg(charLength > 0 ? charLength : r[3].toInt()));
    case 261: {
        QString t = QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
        if (segment > 0) t += QStringLiteral(" SEGMENT SIZE %1").arg(segment);
        return subType == 1 ? text(t) : t;
    }
    // RenameTable reads the columns before it changes anything, so an unknown type stops it with
    // nothing to undo. Fail does not return, so no value is needed here.
    default: Fail(Text(FbText::UnknownColumnType).arg(column, table).arg(type));
    }
}

}  // namespace

QStringList TFirebirdDdl::ColumnDefinitions(const QString& table)
{
    QStringList definitions;
    for (const TColumn& column : Columns(table)) definitions << column.Definition;
    return definitions;
}

std::vector<TFirebirdDdl::TColumn> TFirebirdDdl::Columns(const QString& table)
{
    // A column's own collation wins over that of its domain. The joins to character sets and
    // collations are outer ones because numbers and dates have neither.
    const auto rows = Select(
        QStringLiteral("SELECT rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0), f.RDB$FIELD_LENGTH, "
                       "COALESCE(f.RDB$FIELD_PRECISION, 0), COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0), "
                       "COALESCE(f.RDB$SEGMENT_LENGTH, 0), cs.RDB$CHARACTER_SET_NAME, co.RDB$COLLATION_NAME, "
                       "rf.RDB$DEFAULT_SOURCE, f.RDB$COMPUTED_SOURCE, rf.RDB$FIELD_SOURCE "
                       "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
                       "LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
                       "AND co.RDB$COLLATION_ID = COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID) "
                       "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION"),
        {CatalogName(table)});
    std::vector<TColumn> columns;
    for (const auto& r : rows) {
        const QString column = TrimmedText(r[0]);
        const QString domain = TrimmedText(r[12]);
        QString def = Quoted(column) + QLatin1Char(' ');
        const bool computed = !TrimmedText(r[11]).isEmpty();
        // A computed column is written by its expression alone, with no type or default. The flag
        // kept with it lets RenameTable leave the column out of the INSERT, which may not write to
        // it.
        if (computed) {
            def += QStringLiteral("COMPUTED BY ") + TrimmedText(r[11]);
        } else {
            // A column of a user's domain keeps the domain; the system's own domains are spelt out.
            def += domain.startsWith(QLatin1String("RDB$")) ? ColumnType(r, column, CatalogName(table)) : Quoted(domain);
            // The stored text already begins with the word DEFAULT and is appended as it is. NOT
            // NULL is not part of the definition; RenameTable adds it through SetNotNullFields.
            const QString defaultSource = TrimmedText(r[10]);
            if (!defaultSource.isEmpty()) def += QLatin1Char(' ') + defaultSource;
        }
        columns.push_back({column, def, computed});
    }
    return columns;
}

qint64 TFirebirdDdl::RowCount(const QString& table)
{
    const auto rows = Select(QStringLiteral("SELECT COUNT(*) FROM ") + Quoted(table), {});
    return rows.empty() ? 0 : rows.front().front().toLongLong();
}

qint64 TFirebirdDdl::FieldMax(const QString& table, const QString& field)
{
    const auto rows = Select(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Quoted(field), Quoted(table)), {});
    // MAX over an empty table, or over NULLs alone, is NULL and gives 0.
    return rows.empty() || rows.front().front().isNull() ? 0 : rows.front().front().toLongLong();
}

// ---- Renaming ----

void TFirebirdDdl::CopyRows(const QString& from, const QString& to, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) quoted << Quoted(column);
    const QString list = quoted.join(QLatin1String(", "));
    // The INSERT and the first two counts share this transaction, so the counts see rows not yet
    // committed and a mismatch can still be rolled back.
    db_.StartTransaction();
    try {
        // One list fills both places of %2, so each value lands in the column of the same name,
        // whatever the column order of the two tables.
        Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(Quoted(to), list, Quoted(from)));
        const qint64 source = RowCount(from);
        const qint64 copied = RowCount(to);
        if (source != copied)
            Fail(Text(FbText::RowCountMismatch).arg(CatalogName(to)).arg(copied).arg(CatalogName(from)).arg(source));
        db_.Commit();
    } catch (...) {
        if (db_.InTransaction()) {
            try {
                db_.Rollback();
            } catch (...) {
                // The first failure is the one to report; the new table is dropped after it.
            }
        }
        throw;
    }
    // Counted once more after the commit: the rows must be there for everyone.
    const qint64 source = RowCount(from);
    const qint64 copied = RowCount(to);
    if (source != copied)
        Fail(Text(FbText::RowCountMismatch).arg(CatalogName(to)).arg(copied).arg(CatalogName(from)).arg(source));
}

// Firebird has no statement that renames a table, so a new one is made, filled and put in place of
// the old. With withObjects the generator, trigger, NOT NULL flags and key constraints are made
// again for the new name; without it just the columns and rows are carried over, and the old
// generator and auto-increment trigger are dropped all the same.
void TFirebirdDdl::RenameTable(const QString& from, const QString& to, bool withObjects)
{
    CheckTableName(from);
    CheckTableName(to);
    // CopyRows starts a transaction of its own, and the undo below counts on finished steps being
    // committed.
    if (db_.InTransaction()) Fail(Text(FbText::RenameInTransaction).arg(CatalogName(from)));
    Require(TObjectKind::Table, from);
    // Tables and views share one set of names, so a view of the new name is in the way too.
    if (Exists(TObjectKind::TableOrView, to)) Fail(Text(FbText::TableExists).arg(CatalogName(to)));
    const QString oldGen = GeneratorName(from), newGen = GeneratorName(to);
    const QString oldTrg = TriggerName(from), newTrg = TriggerName(to);
    if (withObjects && Exists(TObjectKind::Generator, newGen)) Fail(Text(FbText::GeneratorExists).arg(CatalogName(newGen)));
    if (withObjects && Exists(TObjectKind::Trigger, newTrg)) Fail(Text(FbText::TriggerExists).arg(CatalogName(newTrg)));

    // What the old table has, read before anything changes.
    const std::vector<TColumn> columns = Columns(from);
    const QString notNull = NotNullFields(from);
    // Written twice: for the new table, and for the old one in case its constraints have to be put
    // back.
    const QStringList newConstraints = KeyConstraintStatements(from, to);
    const QStringList oldConstraints = KeyConstraintStatements(from, from);
    const bool hasGen = Exists(TObjectKind::Generator, oldGen);
    // A trigger of that name that fills no field is not ours to move: it goes with the table.
    const QString trgField = Exists(TObjectKind::Trigger, oldTrg) ? AutoIncTriggerField(from) : QString();
    const bool hasTrg = !trgField.isEmpty();
    const bool trgActive = hasTrg ? TriggerActive(oldTrg) : true;
    qint64 genValue = hasGen ? GeneratorValue(oldGen) : 0;
    // Keys may have been entered past the generator. With the generator at 40 and the highest key
    // at 57 it becomes 57, and the next insert gets 58 instead of 41, which could already be
    // taken.
    if (hasGen && !trgField.isEmpty()) genValue = std::max(genValue, FieldMax(from, trgField));

    // What has been done, so that a failure can take it back in the right order.
    bool tableMade = false, genMade = false, oldConstraintsDropped = false;
    bool oldTrgDropped = false, oldGenDropped = false;
    try {
        QStringList definitions, dataFields;
        for (const TColumn& column : columns) {
            definitions << column.Definition;
            if (!column.Computed) dataFields << column.Name;
        }
        Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(to), definitions.join(QLatin1String(", "))));
        // Set after the statement, not before: had CREATE TABLE failed, the undo must not drop a
        // table of that name.
        tableMade = true;
        CopyRows(from, to, dataFields);
        if (withObjects) {
            if (hasGen) {
                CreateGenerator(newGen, genValue);
                genMade = true;
            }
            // A primary key needs NOT NULL columns, so the flags come before the constraints.
            SetNotNullFields(to, notNull);
            // Constraint names are the database's, not the table's: the old ones go first.
            DropKeyConstraints(from);
            oldConstraintsDropped = true;
            ExecuteAll(newConstraints);
            if (hasTrg) CreateAutoIncTrigger(to, trgField, trgActive);
        }
        if (hasTrg) {
            // The trigger goes before the generator it uses, as the server refuses to drop a
            // generator that something depends on.
            DropAutoIncTrigger(from);
            oldTrgDropped = true;
        }
        if (hasGen) {
            DropGenerator(oldGen);
            oldGenDropped = true;
        }
        // The old rows stay untouched until this last statement, so a failure before it, or of the
        // statement itself, leaves them in place.
        Execute(QStringLiteral("DROP TABLE ") + Quoted(from));
    } catch (const Exception& e) {
        QStringList undoErrors;
        // A failed undo step does not stop the others; its message is collected and added to the
        // final error.
        auto undo = [&](const std::function<void()>& step) {
            try {
                step();
            } catch (const Exception& u) {
                undoErrors << u.Message();
            }
        };
        // The new table takes its trigger and constraints with it, freeing their names.
        if (tableMade) undo([&] { Execute(QStringLiteral("DROP TABLE ") + Quoted(to)); });
        if (genMade) undo([&] { DropGenerator(newGen); });
        // The generator comes back before the trigger whose body names it, with the value worked
        // out before the first change.
        if (oldGenDropped) undo([&] { CreateGenerator(oldGen, genValue); });
        if (oldTrgDropped) undo([&] { CreateAutoIncTrigger(from, trgField, trgActive); });
        if (oldConstraintsDropped) undo([&] { ExecuteAll(oldConstraints); });
        QString message = Text(FbText::RenameFailed).arg(CatalogName(from), CatalogName(to), e.Message());
        if (!undoErrors.isEmpty()) message += QLatin1Char('\n') + Text(FbText::UndoFailed).arg(undoErrors.join(QLatin1Char('\n')));
        Fail(message);
    }
}
