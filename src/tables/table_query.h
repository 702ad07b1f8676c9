#pragma once
// TTableQuery: a query over one described table, or several joined ones, whose SELECT and
// update statements are generated from the dictionary. Columns are named after the field
// aliases (ALIAS_FIELD when joined); edits are cached and written by the generated
// statements, each table's own fields to that table only, with every value bound and a row
// changed meanwhile by another user refused, never overwritten.

#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "tables/tbl_info.h"

#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class TTableQuery;

// One table of a joined query with its join conditions and update statements.
class TTQ_TableItem {
public:
    TTQ_TableItem(TTableQuery* query, TTblInfo* info, bool ownsInfo);
    ~TTQ_TableItem();
    TTQ_TableItem(const TTQ_TableItem&) = delete;
    TTQ_TableItem& operator=(const TTQ_TableItem&) = delete;

    TTblInfo* TblInfo = nullptr;
    bool OwnsTblInfo = false;
    QString KeyFieldName;
    TField* KeyField = nullptr;
    std::unique_ptr<TQuery> IdentityQuery;
    // None: the table is read-only.
    std::unique_ptr<TUpdateSQL> UpdateSQL;

    // What the joined select's WHERE takes for this table: " AND " conditions built by
    // AddJoin and AddJoinValue, the names from the dictionary, the values as parameters.
    const QString& JoinCondition() const { return joinCondition_; }
    // This table's field `fieldAlias` compared by `op` (=, <>, <, >, <=, >=) with the field
    // `otherFieldAlias` of the query's table `otherTableAlias`.
    void AddJoin(const QString& fieldAlias, const QString& otherTableAlias, const QString& otherFieldAlias,
                 const QString& op = QStringLiteral("="));
    // This table's field compared with a value, bound when the query opens.
    void AddJoinValue(const QString& fieldAlias, const QString& op, const QVariant& value);

    void BuildUpdateSQL();
    // Writes this table's part of the record being applied for the query's UpdateKind;
    // a table without update statements raises "TTQ_TableItem '..' is read only".
    void Apply();

private:
    friend class TTableQuery;
    TTableQuery* query_;
    QString joinCondition_;
    std::vector<std::pair<QString, QVariant>> joinValues_;
};

class TTQ_Tables {
public:
    explicit TTQ_Tables(TTableQuery* owner) : owner_(owner) {}
    // The table of `tableAlias`, its description read from the dictionary.
    TTQ_TableItem* Add(const QString& tableAlias);
    // A table whose description the caller keeps (an open extended table's).
    TTQ_TableItem* Add(TTblInfo& info);
    int Count() const { return int(items_.size()); }
    TTQ_TableItem* Items(int index) const { return items_.at(size_t(index)).get(); }
    // The entry of a table alias, compared without regard to case; null when none.
    TTQ_TableItem* Find(const QString& tableAlias) const;
    TTableQuery* Owner() const { return owner_; }
    QString Text;  // kept for callers; nothing reads it

private:
    TTableQuery* owner_;
    std::vector<std::unique_ptr<TTQ_TableItem>> items_;
};

class TTableQuery : public TQuery {
public:
    TTableQuery();
    ~TTableQuery() override;

    std::unique_ptr<TTQ_Tables> Tables;
    // 0: every cached change counts as applied without a statement.
    int ApplyEnabled = 1;
    TUpdateKind UpdateKind = ukModify;
    QString KeyFieldName;
    TField* KeyField = nullptr;
    std::unique_ptr<TQuery> IdentityQuery;
    bool ReadOnly = false;
    // Select items put right after the generated list, each with its own leading ",".
    QString ExtraSelect;
    // The first table's statements; none when the query is read-only.
    std::unique_ptr<TUpdateSQL> UpdateSQL;

    void SetMultiTable(bool on);
    bool IsMultiTable() const { return Tables != nullptr; }

    // Builds the SELECT into SQL, sets the database and, unless ReadOnly, the update
    // machinery; false when no column was selected. In multi-table mode `info` is ignored.
    // With ReadOnly a non-empty `fieldList` keeps only the fields whose alias it holds.
    bool BuildSelectSQL(TTblInfo* info, const QString& fieldList = {});
    bool BuildSelectForAlias(const QString& tableAlias);
    // Appends the stored fields of a table to a select list (qualified: "ALIAS.NAME as ALIAS_ALIAS").
    void AppendSelectList(QString& text, const TTblInfo& info, bool qualify);
    // The statements of a table: the Part's texts, the key column and the identity query.
    std::unique_ptr<TUpdateSQL> BuildUpdateSQL(const TTblInfo& info, QString& keyName, std::unique_ptr<TQuery>& identity);
    void Refresh();
    // A new row's key read back: put into the key field by an edit that writes nothing.
    void StoreNewKey();

protected:
    // The new row's key is the server's to fill: its column is never required of the user.
    void DefineFields(const QSqlQuery& query) override;
    void CloseCursor() override;

private:
    friend class TTQ_TableItem;
    QString BuildMultiSelect();
    QString SelectList(const TTblInfo& info, const QString& fieldList, bool prefixed);
    void InstallHandlers();
    void UpdateRecord(TDataSet& ds, TUpdateKind kind, TUpdateAction& action);
    // Writes the record being applied to one table.
    void ApplyTable(const TTblInfo& info, TUpdateSQL& sql, const QString& keyName, TField*& keyField,
                    TQuery* identity, qint64& newKey);
    void RefuseEdit(TDataSet&);
    TTblInfo* FirstInfo() const;

    // How one table's part of a record is written, made at the first write after opening.
    struct TWriteColumn {
        int Column;
        const TField* Field;
        QString Name;  // the physical name as the server writes it
        TFieldType Type;
    };
    struct TWritePlan {
        std::vector<TWriteColumn> Keys;
        std::vector<TWriteColumn> Fields;  // written ones: stored, not autoincrement
        // UPDATE texts by their shape: the fields set, and of those the ones that were NULL.
        std::map<std::vector<bool>, QString> Updates;
    };
    TWritePlan& PlanOf(const TTblInfo& info);
    std::map<const TTblInfo*, TWritePlan> plans_;

    std::unique_ptr<TTblInfo> ownInfo_;
    TTblInfo* info_ = nullptr;
    qint64 newKey_ = 0;
    bool keyless_ = false;
};
