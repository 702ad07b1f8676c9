#pragma once
// TConfigWriteBatch: values of the parameter database written all or none. Every value is
// written as TConfigDB::WriteValue writes one, all of them in one transaction on the value
// database; another writer's lock is waited for around the whole batch. Only after the
// commit do the records' cached values and the recorded changes take the new texts. Inside a
// transaction of the caller's the values are written in it, and a database error raises at
// once for the caller to roll back.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TConfigDB;
class TDatabase;
class TDescript;
struct TCfgValueRow;
class TDateTime;

class TConfigWriteBatch {
public:
    explicit TConfigWriteBatch(TConfigDB& db);
    ~TConfigWriteBatch();

    // The operator the values are written for; empty: the user logged on.
    void SetOperator(const QString& code, const QString& name);
    // A later value of the same record replaces the earlier one. `saved` runs once the batch
    // is stored.
    void Add(TDescript& d, const QString& text, std::function<void()> saved = {});
    // Written only where the record has no value current today: one that another writer
    // stored meanwhile stays.
    void AddWhereMissing(TDescript& d, const QString& text);
    void AddStr(TDescript& d, const QString& value, std::function<void()> saved = {});
    void AddInt(TDescript& d, int value, std::function<void()> saved = {});
    void AddBool(TDescript& d, bool value, std::function<void()> saved = {});
    bool IsEmpty() const { return entries_.empty(); }
    // The settings dialogs' batch: a common value (one for everybody, a setting of the whole
    // enterprise) is written only by an administrator. For anyone else Execute raises
    // "Команда доступна только администратору" before anything is written.
    void SetCommonForAdministrators(bool on) { commonForAdministrators_ = on; }
    // Takes the common values out of the batch, leaving only the operator's private ones;
    // their `saved` steps do not run.
    void DropCommonValues();
    QStringList Keys() const;

    // True when every value is stored. False when a write found no row to change, with its
    // key in FailedKeys. A database error raises after the rollback; FailedKeys then names the
    // value being written, or every value when the failure belongs to none of them (another
    // writer's lock, the transaction itself).
    bool Execute();
    // Inside the caller's transaction that holds the database's write lock (SQLite): the rows
    // of every record of `read` and `rowsOnly` read once, which this batch's later
    // writes of them go on from without reading them again; the caller's own statements in
    // between change none of them. Each record of `read` takes the value a read of it gives
    // now, as TConfigDB::ReadValue gives it. False, with nothing read, where no such
    // transaction is open or a private record's reads are made for another operator: the
    // caller then reads as usual.
    bool ReadHeld(const std::vector<TDescript*>& read, const std::vector<TDescript*>& rowsOnly = {});
    // The rows of the records a held read took, as the batch's writes left them in the
    // caller's transaction; null unless every value was written as the change of its record's
    // one row current today (or changed nothing) in a single try.
    struct TRowsLeft;
    std::shared_ptr<const TRowsLeft> RowsLeft() const { return left_; }
    // ReadHeld from the rows a batch of the same operator left on this day instead of the
    // database: the caller vouches that nothing has changed `unchanged` since that batch's
    // transaction committed. False, with nothing taken, where the value database is another,
    // or the records, the operator or the day differ, or ReadHeld could not read them either.
    bool ReadHeldFrom(const TRowsLeft& left, const TDatabase& unchanged, const std::vector<TDescript*>& read,
                      const std::vector<TDescript*>& rowsOnly = {});
    const QStringList& FailedKeys() const { return failed_; }

private:
    struct TEntry {
        TDescript* Descript;
        QString Text;
        std::function<void()> Saved;
        bool OnlyMissing = false;
    };
    // `committed`: the values are in the database for good, not in a transaction of the caller's.
    void Stored(bool committed);

    TConfigDB& db_;
    QString operCode_, operName_;
    std::vector<TEntry> entries_;
    QStringList failed_;
    // The rows ReadHeld read, by record, and the transaction they were read in.
    struct THeld;
    std::unique_ptr<THeld> held_;
    std::shared_ptr<const TRowsLeft> left_;
    static bool LeaveUpdated(TRowsLeft& left, const TDescript& d, const QString& text, const QString& oper,
                             const TDateTime& now);
    // Takes the held rows as read now in the transaction open on the value database.
    void Hold(const std::vector<TDescript*>& read, const std::vector<TDescript*>& rowsOnly, const QString& oper,
              std::vector<std::vector<TCfgValueRow>> rows, const QStringList& texts, double day);
    bool commonForAdministrators_ = false;
};
