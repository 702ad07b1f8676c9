#pragma once
// The server side of a document's sub-table grid: the condition that selects the document's
// rows (its values bound, never written into the text), the rows read into the grid's local
// copy, and the write-back of that copy inside the document's store transaction.
//
// The rows a grid loaded are remembered by their primary keys: the write-back deletes those
// and only those, so that rows of other documents never go with it, then writes the whole
// copy, all in one transaction guard that joins an open transaction (the document's store)
// and is its own otherwise. A failure leaves the server's rows as they were.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDataSet;
class TQuery;
class TTblField;
class TTblInfo;
class TXTable;

// Bound id lists go to the server in statements of at most this many values each.
inline constexpr int kSubtableChunk = 500;

// One pair of a grid's key: the place it comes from, the table's field and its value as text.
struct TSubKey {
    QString Place;
    QString Field;
    QString Value;
};

// A condition over a table with :Sn markers and their values in order.
struct TSubCondition {
    QString Sql;
    std::vector<QVariant> Binds;
    bool Empty() const { return Sql.trimmed().isEmpty(); }
    // Appends "field=:marker" with the value bound as the field's type wants it.
    void AddEquals(const QString& field, const QVariant& value, int serverKind);
    // Appends the text, its markers already named by NextMarker.
    QString NextMarker();
};

// The value of a place's text bound for the field: a number for a numeric field (an empty or
// non-numeric text binds null), the text otherwise.
QVariant SubtableBindValue(const TTblField* field, const QString& text);
void BindSubCondition(TQuery& query, const TSubCondition& condition);

// Key shape of the numbered sub-tables (advance lines, contract stages): the rows tied to the
// document by id and type, and, when `adoptUntied`, the rows without id and type whose number
// field holds the document's number.
TSubCondition TiedRowsCondition(const TTblInfo& rows, const TTblField& idField, const QString& id,
                                const TTblField& typeField, const QString& type, const TTblField& numberField,
                                const QString& number, bool adoptUntied);
// Every key pair as "FIELD=value", joined with " AND ".
TSubCondition KeysCondition(const TTblInfo& rows, const std::vector<TSubKey>& keys);

// Whether the document table holds a document of that number other than the document of that
// id: one bound count. Untied rows of that number are then nobody's to adopt.
bool OtherDocumentOfNumber(const TTblInfo& documents, const QString& numberField, const QString& number,
                           const QString& idField, const QString& id);

// The rows the grid read from the server, by the fields of the table's primary key.
class TLoadedRows {
public:
    // The key fields of the description (its primary index), none when it has no primary key.
    void SetTable(const TTblInfo& rows);
    // Remembers the key of every row of the data set (its position is kept).
    void TakeRows(TDataSet& rows);
    // Forgets every row.
    void Clear() { keys_.clear(); }
    int Count() const { return int(keys_.size()); }
    bool HasKey() const { return !fields_.isEmpty(); }
    const QStringList& KeyFields() const { return fields_; }
    const std::vector<std::vector<QVariant>>& Keys() const { return keys_; }

private:
    QStringList fields_;
    std::vector<std::vector<QVariant>> keys_;
};

// Reads the rows of the condition into a new query on the table's database ("SELECT * FROM"
// the physical name and the condition); the caller owns it. An empty condition selects no row.
TQuery* OpenSubtableRows(const TTblInfo& rows, const TSubCondition& condition);

// Writes the grid's local copy back: deletes the loaded rows by their keys (by the condition
// when the table has no primary key), writes every row of the copy, then remembers the rows
// the condition now selects as the loaded ones. Raises after rolling back its own transaction;
// inside the document's transaction the caller's rollback undoes it.
void WriteBackSubtable(TXTable& copy, const TSubCondition& condition, TLoadedRows& loaded);

// The rows of a table whose field holds one of the values, read by one bound statement per
// chunk of kSubtableChunk values and appended to the local copy `into` (open).
int AppendRowsByIds(TXTable& into, const TTblInfo& source, const QString& field, const QStringList& ids,
                    const TSubCondition& extra);
