#pragma once
// The target of a table method named by a table alias: an updatable query of the scheme set's
// own over that table, selecting the rows the methods of that table and moment need, keeping
// the formulas' changes in its cache and writing them with INSERT, UPDATE and DELETE statements
// made from the table's description and the method's field map. One query serves every table
// method of the loaded schemes with the same TABNAME.

#include "platform/db/param.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TCurvyMirrorsKingdom;
class TEvaluate;
class TEvIds;
class TMirrorFields;
class TMirrorMethod;
class TTblInfo;

// The generated statements of a target, as texts.
struct TMirrorTargetSql {
    QString Select, Update, Insert, Delete;
    // The sequence query that reads an inserted row's new key (Oracle); empty elsewhere.
    QString KeyFetch;
    // The physical name and the alias of the auto-increment column; empty without one.
    QString AutoIncColumn, AutoIncAlias;
    // The aliases of the first primary unique key's fields, in the key's order.
    QStringList KeyAliases;
};

// The statements of a table described by `info` for the field map `fields` on a server of
// `serverKind`. Raises "Таблица '<alias>' не имеет первичного ключа." without a key; a name of
// the description that is no SQL identifier is refused.
TMirrorTargetSql BuildMirrorTargetSql(const TTblInfo& info, const TMirrorFields& fields, int serverKind);

// Rows found by a whole number. Where the numbers lie close together, as keys the server
// counts up do, a table by the number itself (read and filled in the rows' order, without a
// hash's scattered writes); numbers far from the rest in a hash. A number given again names
// the row given last.
class TRowsByNumber {
public:
    void Clear();
    // Makes the rows from the pairs (number, row) in their order, replacing what was held.
    void Build(const std::vector<std::pair<qint64, qsizetype>>& rows);
    void Insert(qint64 number, qsizetype row);
    // The row of the number; -1 when there is none.
    qsizetype Find(qint64 number) const;

private:
    // The place of the number in the table, or -1 outside it.
    qsizetype Slot(qint64 number) const;
    qint64 base_ = 0;
    std::vector<qsizetype> table_;
    qsizetype held_ = 0;
    QHash<qint64, qsizetype> far_;
};

// The target query with its statement object and what applying its rows needs.
class TMirrorTarget : public TQuery {
public:
    TMirrorTarget(const TMirrorTargetSql& sql, const QString& tabName, const QString& databaseName);
    ~TMirrorTarget() override;

    const TMirrorTargetSql& Statements() const { return sql_; }
    // The database's message of the last update that failed; cleared by Flush.
    QString LastUpdateError;
    // The rows this run matched or appended, by their key: the deletion pass keeps them.
    void NoteWritten();
    bool Written() const;
    void ForgetWritten()
    {
        written_.clear();
        writtenInt_.clear();
    }
    // Stands on the first row whose fields equal the values, found through an index of the
    // rows by those fields made at the first search and kept up as rows are written; false,
    // the position unchanged, when there is none.
    bool LocateIndexed(const QStringList& fields, const std::vector<Variant>& values);
    // The index goes (rows were deleted, or read again).
    void ForgetIndex();
    // The identifier set offering the query under TABNAME, removed from `evaluator` with it.
    void SetIds(TEvaluate* evaluator, TEvIds* ids)
    {
        evaluator_ = evaluator;
        ids_ = ids;
    }

protected:
    void CloseCursor() override;

private:
    struct TParsedStatement {
        QString Text;
        TParsedSql Parsed;
        bool Ready = false;
        // The field of each marker and whether it takes the old value, while the query is open.
        std::vector<std::pair<TField*, bool>> Fields;
        bool FieldsReady = false;
    };

    QString KeyOfCurrent() const;
    bool IntWrittenKey(qint64& key) const;
    QString IndexKeyOfCurrent();
    bool IntKeyOfCurrent(qint64& key);
    void BuildIndex(const QStringList& fields);
    void UpdateRecord(TDataSet& ds, TUpdateKind kind, TUpdateAction& action);
    void AfterPostApply(TDataSet& ds);
    void InsertFetchingKey();
    TParsedStatement& Parsed(int kind, const QString& text);
    const QString& BindStatement(int kind, const QString& text);
    QSqlQuery& RunStatement(int kind, const QString& text, bool reads);
    int RunWrite(int kind, const QString& text);

    TMirrorTargetSql sql_;
    QString tabName_;
    TUpdateSQL update_;
    TParsedStatement parsed_[3];
    std::vector<QVariant> binds_;
    QSet<QString> written_;
    // The rows of a key of one integer field, by the number itself.
    QSet<qint64> writtenInt_;
    mutable TField* keyField_ = nullptr;
    QStringList indexFields_;
    std::vector<TField*> indexed_;
    QHash<QString, qsizetype> index_;
    // One integer field: the rows by its value, without texts made.
    TRowsByNumber intIndex_;
    bool intKeyed_ = false;
    bool indexBuilt_ = false;
    bool apply_ = true;
    qint64 newKey_ = 0;
    TEvaluate* evaluator_ = nullptr;
    TEvIds* ids_ = nullptr;
};

// Builds the target query of a method (its statements, the selection of the rows that the
// methods of its TABNAME and moment need) without opening it.
std::unique_ptr<TMirrorTarget> BuildTargetQuery(TMirrorMethod& method, const TTblInfo& info);

// Opens the target of a table method by table alias: the query another method of the loaded
// schemes built for the same TABNAME, or a new one the method owns. Installed at start-up as
// the scheme set's step for such targets.
TDataSet* OpenMirrorAliasTarget(TMirrorMethod& method, TCurvyMirrorsKingdom& kingdom);
void InstallMirrorTableTargets();

// The deletion pass of a method whose primary link has ADELETE: the selected rows of the target
// that no source row of this run matched or appended go, written in batches.
void DeleteUnmatchedTargetRows(TMirrorMethod& method);
