#pragma once
// TLocalTempCopy: the store of a table's local temporary copy: a SQLite database file of its
// own in WAL mode, connected under a database name of the default session, that a second
// connection of the process (a background reader) can open as well. The file is deleted when
// the copy and every second connection on it are gone. Beside the copied table the file
// keeps the rows as they were loaded from the server table, so that writing the copy back
// sends only what changed in it.

#include <QString>
#include <QStringList>

#include <memory>

class TDatabase;
class TFieldDefs;
class TIndexDefs;
class TTblInfo;

// The fields by which a table's local copy of the description reads its rows (its primary
// key); empty when it reads them in the order they were added.
QStringList LocalCopyOrder(const TTblInfo& info);

class TLocalTempCopy {
public:
    // Makes the empty file and connects to it; raises EDatabaseError when it cannot.
    TLocalTempCopy();
    ~TLocalTempCopy();
    TLocalTempCopy(const TLocalTempCopy&) = delete;
    TLocalTempCopy& operator=(const TLocalTempCopy&) = delete;

    TDatabase& Database() const { return *db_; }
    const QString& DatabaseName() const;
    const QString& Location() const;
    const QString& TableName() const { return table_; }

    // Creates the copied table; `copied` are its columns that stand for the description's
    // fields (the ones the write-back compares).
    void CreateTable(const QString& name, const TFieldDefs& fields, const TIndexDefs& indexes,
                     const QStringList& copied);

    // When the copy holds the table that CreateTable with these arguments would make, the
    // file's catalogue is as CreateTable left it and no second connection is on the file:
    // removes every row (and what is remembered of the server's rows), so that the copy is as
    // a new one, and true. Else false, nothing changed.
    bool EmptyForSameTable(const QString& name, const TFieldDefs& fields, const TIndexDefs& indexes,
                           const QStringList& copied);

    // The copies of closed tables kept for the next opening of the same table, whichever
    // table object opens it (a window closed and opened again); on the application's thread
    // only, till the application object goes. PutAside empties and keeps a copy no one else
    // holds (the oldest kept goes beyond a few); TakeSameTable answers a kept one that
    // EmptyForSameTable accepts, or null; the kept copies of that name that would not serve go.
    // DropKept lets every kept copy go.
    static void PutAside(std::shared_ptr<TLocalTempCopy> copy);
    static std::shared_ptr<TLocalTempCopy> TakeSameTable(const QString& name, const TFieldDefs& fields,
                                                         const TIndexDefs& indexes, const QStringList& copied);
    static void DropKept();
    static int KeptCount();

    // Loading from the server table, inside one transaction of the copy's database:
    // BeginLoad before the rows come, EndLoad once they are in; the rows added in between
    // count as the server's. RememberAllRows takes every row
    // as it stands now as the server's (after a successful write-back).
    void BeginLoad();
    void EndLoad();
    void RememberAllRows();
    // The view of the rows that are new or changed since they came from the server.
    const QString& ChangedRowsView() const { return changedView_; }

    // A second connection on the file for the thread that calls Open; the file stays while
    // it lives, even when the copy is gone meanwhile.
    class TConnection {
    public:
        ~TConnection();
        TDatabase& Database() const { return *db_; }

    private:
        friend class TLocalTempCopy;
        TConnection() = default;
        std::shared_ptr<void> file_;
        std::unique_ptr<TDatabase> db_;
    };
    // On the copy's own thread it shares the file first (Share); a connection asked on another
    // thread of a copy kept to itself waits for the file, as for a lock, till it is shared.
    std::unique_ptr<TConnection> OpenConnection();

    // A copy no second connection is on can be kept to itself: its data sets read on its own
    // connection, which then holds the file and keeps its journal in memory, with no lock and
    // no WAL frame per transaction. False, nothing changed, where another connection is on it
    // or a cursor of it still reads on a reader of its own. Share, on the copy's thread, goes
    // back to the shared log, before a background loader is given a connection. A copy put
    // aside and taken again stays as it was.
    bool KeepToItself();
    void Share();
    bool KeptToItself() const { return toItself_; }

private:
    std::shared_ptr<void> file_;  // deletes the file and its WAL companions when the last holder goes
    std::unique_ptr<TDatabase> db_;
    QString table_;
    QString changedView_;
    QStringList copied_;
    QStringList created_;  // the statements that made the copied table
    // Definitions that give created_ (those of CreateTable, or of a later emptying that found
    // its statements the same): the same again need not have them written out to compare.
    std::unique_ptr<TFieldDefs> madeFields_;
    std::unique_ptr<TIndexDefs> madeIndexes_;
    QString schema_;       // the file's catalogue as CreateTable left it
    // The file's schema version when its catalogue was last found to be schema_ (-1 unknown):
    // while it stays, so does the catalogue, which is then not read again.
    long long schemaVersion_ = -1;
    // The schema version under which the file was last found to hold no table of a load's
    // rows before it (-1 unknown): emptying under it need not look for one.
    long long noPreRowsVersion_ = -1;
    bool emptied_ = false;  // emptied when put aside, untouched since
    bool toItself_ = false;  // KeepToItself
    // Removes every row and what is remembered of the server's; false when the file refuses.
    bool Empty();
};
