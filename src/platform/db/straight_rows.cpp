/*
 * Repeats a SELECT on SQLite without opening a data set, by stepping the engine's statement and
 * passing each row's cells to a callback. Learn must succeed first: it records the columns, the
 * connection and the schema version that a data set's read of the same text showed. Read then
 * compares that record with the present state, runs a statement borrowed from the database's kept
 * cursors and gives it back. When anything differs it returns false, and the caller goes through
 * the data set instead.
 */
#include "platform/db/straight_rows.h"

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_setup.h"

#include <QSqlQuery>

#include <sqlite3.h>

TStraightRows::TStraightRows() = default;
TStraightRows::~TStraightRows() = default;

TDatabase* TStraightRows::DatabaseOf(const QString& name)
{
    TDatabase* db = name.isEmpty() ? nullptr : Session().FindDatabase(name);
    return db && db->ServerKind() == skLocal && db->Connected() && db->InTransaction() ? db : nullptr;
}

bool TStraightRows::Learn(const QString& databaseName, const QString& sql, const TDataSet& q,
                          const std::vector<const TField*>& fields)
{
    // Cleared before any test, so a failed Learn also ends the use of what an earlier one noted.
    ready_ = false;
    TDatabase* db = DatabaseOf(databaseName);
    if (!db || q.Eof() || !q.StraightRow()) return false;
    // Every field of the data set is tested, not just the requested ones: a single field of
    // another kind refuses the whole statement.
    for (int i = 0; i < q.Fields().Count(); ++i)
        if (q.Fields()[i].FieldKind() != fkData) return false;
    std::vector<TColumn> taken;
    taken.reserve(fields.size());
    for (const TField* f : fields) {
        const TFieldType type = f->DataType();
        switch (type) {
        case ftString:
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftDateTime: break;
        default: return false;
        }
        if (f->DataSet() != &q || f->FieldKind() != fkData || f->FieldNo() <= 0) return false;
        TColumn t;
        // FieldNo counts from 1 and the engine's columns from 0: field 3 is read from column 2.
        t.Column = f->FieldNo() - 1;
        t.Type = type;
        t.Probe = std::make_unique<TField>(nullptr, f->FieldName(), type, f->Size());
        taken.push_back(std::move(t));
    }
    QSqlDatabase& connection = db->Handle();
    schema_ = db->KeptSchemaVersion(connection);
    if (schema_ < 0) return false;
    db_ = db;
    connection_ = connection.connectionName();
    schemaSerial_ = db->SchemaSerial();
    sql_ = sql;
    columns_ = std::move(taken);
    checked_ = nullptr;
    ready_ = true;
    // One counter serves all instances, so a serial taken from one object does not turn up again
    // in another.
    static quint64 learned = 0;
    serial_ = ++learned;
    return true;
}

bool TStraightRows::Read(const QString& databaseName, const std::vector<QVariant>& binds,
                         const std::function<bool(const QVariant* cells)>& row)
{
    if (!ready_) return false;
    TDatabase* db = DatabaseOf(databaseName);
    // The pointer alone is not enough: the same database object may have a new schema serial or,
    // as tested next, another connection.
    if (!db || db != db_ || db->SchemaSerial() != schemaSerial_) return false;
    QSqlDatabase& connection = db->Handle();
    if (connection.connectionName() != connection_) return false;
    long long made = -1;
    // The cursor is out of the database's keeping from here on. Later exits return it through
    // KeepCursor, except after a failed prepare, when there is no usable statement to keep.
    QSqlQuery q = db->TakeKeptCursor(connection, sql_, made);
    // The statement checked last, kept since as made under the same schema and not made again
    // by the engine, gives the columns it gave then: the schema is not read for it. A schema
    // changed meanwhile makes the engine remake it at its first step, which is looked at there.
    sqlite3_stmt* statement = SqliteStatement(q);
    bool checked = statement && statement == checked_ && made >= 0 && made == checkedSchema_ &&
                   sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0) == checkedRemade_;
    long long schema = made;
    if (!checked) {
        schema = db->KeptSchemaVersion(connection);
        // Columns were learned under schema_, so under another version this keeps returning false
        // until Learn is called again.
        if (schema < 0 || schema != schema_) {
            if (statement) db->KeepCursor(connection, sql_, std::move(q), made);
            return false;
        }
        bool kept = true;
        // A statement made under another schema version is replaced by a newly prepared one, whose
        // columns must then be compared.
        if (!statement || made != schema) {
            kept = false;
            q = QSqlQuery(connection);
            q.setForwardOnly(true);
            if (!q.prepare(sql_)) return false;
            statement = SqliteStatement(q);
        }
        // Each column read is the one of that name whose declared type made the field's type. The
        // statement the connection kept since it was last checked so, under the same schema, keeps
        // its columns (the engine makes a statement anew only for another schema); one prepared
        // now is checked.
        bool same = statement != nullptr;
        checked = same && kept && statement == checked_ && schema == checkedSchema_;
        const int count = same && !checked ? SqliteColumnCount(statement) : 0;
        for (TColumn& c : columns_) {
            if (!same || checked) break;
            const char* name = c.Column < count ? SqliteColumnName(statement, c.Column) : nullptr;
            const char* declared = c.Column < count ? SqliteColumnDeclaredType(statement, c.Column) : nullptr;
            // SQLite gives no declared type for an expression, so such a column cannot be matched
            // to a field type and is refused.
            if (!name || !declared || !*declared) {
                // Name and type texts equal to those accepted last time need no conversion; only a
                // difference is worked out again.
                same = false;
            } else if (c.Name != name || c.Declared != declared) {
                int size = 0, precision = 0;
                same = ColumnNameOf(QString::fromUtf8(name), skLocal) == c.Probe->FieldName() &&
                       FieldTypeOfDeclared(QString::fromUtf8(declared), size, precision) == c.Type;
                if (same) {
                    c.Name = name;
                    c.Declared = declared;
                }
            }
        }
        if (!same) {
            checked_ = nullptr;
            db->KeepCursor(connection, sql_, std::move(q), schema);
            return false;
        }
    }
    checked_ = statement;
    checkedSchema_ = schema;
    // Taken before the run as the baseline: a higher count during or after it means the engine
    // prepared the statement again.
    const int remade = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    checkedRemade_ = remade;
    bool plain = true, straight = false, first = true;
    cells_.resize(columns_.size());
    const QSql::NumericalPrecisionPolicy precision = q.numericalPrecisionPolicy();
    const std::optional<QSqlError> error = RunRowsStraight(
        q, binds,
        [&](sqlite3_stmt* s) {
            // Made anew at its first step (the schema changed): its columns were not checked.
            if (first && sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0) != remade) plain = false;
            first = false;
            // Once a row is refused, the remaining ones are stepped over without calling `row`.
            // Rows given earlier have already reached the caller, who must drop them when Read
            // returns false.
            if (!plain) return;
            for (size_t i = 0; i < columns_.size(); ++i) cells_[i] = SqliteColumnValue(s, columns_[i].Column, precision);
            plain = row(cells_.data());
        },
        straight);
    if (sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0) != remade) {
        plain = false;
        // Forgetting the statement makes the next Read compare schema and columns again instead of
        // taking the short way.
        checked_ = nullptr;
    }
    db->KeepCursor(connection, sql_, std::move(q), schema);
    // Drops the last row's values but keeps the vector's storage for the next Read.
    for (QVariant& cell : cells_) cell = QVariant();
    // `straight` starts false, so the rows count as read only if RunRowsStraight set it, no error
    // came back and no row was refused. An empty result can therefore still be a success.
    return !error && straight && plain;
}
