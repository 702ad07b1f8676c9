#pragma once
// TFirebirdDdl: the DDL and catalogue reads the table layer needs of a Firebird database (the
// InterBase server kind): generators, the auto-increment trigger, NOT NULL flags, key
// constraints, indexes and renaming a table. Firebird refuses writes into its system tables,
// so every change is a DDL statement of its own; every name is checked and quoted, and
// catalogue reads bind the upper-cased name.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDatabase;

class TFirebirdDdl {
public:
    explicit TFirebirdDdl(TDatabase& db) : db_(db) {}

    // Firebird 3 keeps names of at most 31 bytes (UTF-8).
    static constexpr int kMaxNameBytes = 31;

    // Exists keeps its catalogue queries in this order.
    enum class TObjectKind { Table, View, TableOrView, Trigger, Generator, Index, Constraint };

    // The generator and the trigger that serve a table's auto-increment field.
    static QString GeneratorName(const QString& table);
    static QString TriggerName(const QString& table);
    // Raises EDatabaseError unless the name is an identifier that fits Firebird's limit.
    static void CheckName(const QString& name);
    // The same for a table name, whose generator and trigger names must fit as well.
    static void CheckTableName(const QString& table);

    bool Exists(TObjectKind kind, const QString& name);

    // Generators. A value is the generator's current value (the last one given out).
    void CreateGenerator(const QString& name, qint64 value);
    void SetGenerator(const QString& name, qint64 value);
    // Raises when the generator does not exist.
    qint64 GeneratorValue(const QString& name);
    void DropGenerator(const QString& name);

    // The trigger TABLE_ATRG that fills `field` from TABLE_GEN before each insert.
    void CreateAutoIncTrigger(const QString& table, const QString& field, bool active = true);
    void DropAutoIncTrigger(const QString& table);
    // The field the trigger fills; empty when the table has no such trigger.
    QString AutoIncTriggerField(const QString& table);
    bool TriggerActive(const QString& trigger);
    void SetTriggerActive(const QString& trigger, bool active);

    // NOT NULL fields: their names in column order joined by ";".
    QString NotNullFields(const QString& table);
    void SetNotNull(const QString& table, const QString& field, bool notNull);
    // Marks every field of the ";"-list NOT NULL; an empty list changes nothing.
    void SetNotNullFields(const QString& table, const QString& fields);
    void ClearNotNullFields(const QString& table);

    // PRIMARY KEY and UNIQUE constraints with their columns in key order.
    struct TKeyConstraint {
        QString Name;
        QString Type;  // "PRIMARY KEY" or "UNIQUE"
        QString IndexName;
        QStringList Columns;
    };
    std::vector<TKeyConstraint> KeyConstraints(const QString& table);
    // One statement per constraint that adds it, under its own name, to `forTable`.
    QStringList KeyConstraintStatements(const QString& table, const QString& forTable);
    void DropConstraint(const QString& table, const QString& constraint);
    void DropKeyConstraints(const QString& table);

    // Indexes, each with the constraint it backs (empty for a plain index).
    struct TIndexInfo {
        QString Name;
        QString Constraint;
        QString ConstraintType;
        bool Unique = false;
    };
    std::vector<TIndexInfo> Indexes(const QString& table);
    void CreateIndex(const QString& table, const QString& index, const QStringList& columns, bool unique);
    void DropIndex(const QString& index);
    void AddPrimaryKey(const QString& table, const QString& constraint, const QStringList& columns);

    // Columns as the catalogue holds them.
    QStringList FieldNames(const QString& table);
    bool FieldExists(const QString& table, const QString& field);
    // "NAME type [DEFAULT ...]" per column, in column order, without NOT NULL.
    QStringList ColumnDefinitions(const QString& table);
    qint64 RowCount(const QString& table);
    // The largest value of the field, 0 for an empty table or only nulls.
    qint64 FieldMax(const QString& table, const QString& field);

    // Renames by copy: a new table with the old one's columns and rows, then, with
    // `withObjects`, its generator (never below the field's maximum), trigger, NOT NULL fields
    // and key constraints; the old table and its objects go last. A failure at any step
    // removes what the rename made and leaves the old table as it was.
    void RenameTable(const QString& from, const QString& to, bool withObjects = true);

    // Each statement runs alone, one by one; a failure stops the list. While a TAllOrNothing
    // of the database is open, its statements join that one transaction instead.
    void Execute(const QString& sql);
    void ExecuteAll(const QStringList& statements);

    // One transaction of our own for the DDL statements of the database made while it lives:
    // Commit makes them all or, when Firebird refuses the commit, none; leaving the scope
    // without Commit rolls them back. Catalogue reads made meanwhile do not see them yet.
    class TAllOrNothing {
    public:
        explicit TAllOrNothing(TDatabase& db);
        ~TAllOrNothing();
        TAllOrNothing(const TAllOrNothing&) = delete;
        TAllOrNothing& operator=(const TAllOrNothing&) = delete;
        void Commit();

    private:
        friend class TFirebirdDdl;
        TDatabase& db_;
        void* tr_ = nullptr;  // the client's transaction handle
        TAllOrNothing* outer_ = nullptr;
    };

private:
    static TAllOrNothing* OpenGroup(const TDatabase& db);
    struct TColumn {
        QString Name;
        QString Definition;
        bool Computed = false;  // no data of its own to copy
    };
    std::vector<TColumn> Columns(const QString& table);
    std::vector<std::vector<QVariant>> Select(const QString& sql, const QVariantList& binds);
    QString Quoted(const QString& name) const;
    // Raises the missing-object text unless it exists.
    void Require(TObjectKind kind, const QString& name);
    void CopyRows(const QString& from, const QString& to, const QStringList& columns);

    TDatabase& db_;
};
