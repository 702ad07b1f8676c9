#include "configdb/config_write_batch.h"

#include "config/store_environment.h"
#include "configdb/cfg_value_rows.h"
#include "configdb/config_db.h"
#include "configdb/config_db_services.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_setup.h"
#include "tables/xtransaction.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
constexpr int kOperNameLength = 25;
// How often a batch that met another writer's lock is tried again.
constexpr int kWriteAttempts = 20;
constexpr size_t kNone = size_t(-1);
}  // namespace

struct TConfigWriteBatch::THeld {
    std::vector<std::pair<TDescript*, std::vector<TCfgValueRow>>> Rows;
    const TDatabase* Database = nullptr;
    quint64 Transaction = 0;
    QString Oper;  // the operator the rows were read for
    double Day = 0;  // the day they were read on
    // The rows read of `d`, while the transaction they were read in is still open.
    const std::vector<TCfgValueRow>* Of(const TDescript* d, const TDatabase* db) const
    {
        if (!db || db != Database || !db->InTransaction() || db->TransactionSerial() != Transaction) return nullptr;
        for (const auto& [record, rows] : Rows)
            if (record == d) return &rows;
        return nullptr;
    }
};

struct TConfigWriteBatch::TRowsLeft {
    const TConfigDB* Db = nullptr;
    const TDatabase* Database = nullptr;
    QString Oper;
    double Day = 0;  // the day the rows were read on: their marks of being current are of it
    // The records, in the order of the held read, and their rows.
    std::vector<std::pair<const TDescript*, QString>> Records;
    std::vector<std::vector<TCfgValueRow>> Rows;
};

namespace {

// The place of the row current on the day of `now` by the one rule, as TConfigDB::WriteOnce
// finds it; -1 for none.
qsizetype CurrentRow(const std::vector<TCfgValueRow>& rows, const TDateTime& now)
{
    const TCfgValueRow* current = CfgRowCurrentOn(rows, std::floor(now.Val));
    return current ? current - rows.data() : -1;
}

// Whether another row starts where the row at `at` does (such rows become one when written).
bool StartShared(const std::vector<TCfgValueRow>& rows, qsizetype at)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (qsizetype(i) != at && rows[i].Begin == rows[size_t(at)].Begin) return true;
    return false;
}

// The row of `rows` a write of the record on `now` changes when it updates (TConfigDB::WriteOnce):
// the one current on the day, no other row sharing its start; else null.
TCfgValueRow* RowUpdated(std::vector<TCfgValueRow>& rows, const TDateTime& now)
{
    const qsizetype at = CurrentRow(rows, now);
    return at >= 0 && !StartShared(rows, at) ? &rows[size_t(at)] : nullptr;
}

// What TConfigDB::WriteOnce's probe answers from the record's rows: nothing to write where the
// row current today holds the text already, or for a value written only where missing, where
// a row is current at all.
bool UnchangedByRows(const std::vector<TCfgValueRow>& rows, const QString& text, bool onlyMissing, const TDateTime& now)
{
    const qsizetype at = CurrentRow(rows, now);
    if (at < 0) return false;
    return onlyMissing || (rows[size_t(at)].Value == text && !StartShared(rows, at));
}

}  // namespace

// The record's rows in `left` as its update to `text` leaves them: its current row takes the
// value, and the writer where the record is common to everybody. False where the rows do not
// hold the record or the write would not change a row so.
bool TConfigWriteBatch::LeaveUpdated(TRowsLeft& left, const TDescript& d, const QString& text, const QString& oper,
                                     const TDateTime& now)
{
    for (size_t i = 0; i < left.Records.size(); ++i) {
        if (left.Records[i].first != &d) continue;
        TCfgValueRow* row = RowUpdated(left.Rows[i], now);
        if (!row || std::floor(now.Val) != left.Day) return false;
        row->Value = text;
        if (!d.Private) row->Oper = oper;
        return true;
    }
    return false;
}

TConfigWriteBatch::TConfigWriteBatch(TConfigDB& db) : db_(db) {}

TConfigWriteBatch::~TConfigWriteBatch() = default;

bool TConfigWriteBatch::ReadHeld(const std::vector<TDescript*>& read, const std::vector<TDescript*>& rowsOnly)
{
    held_.reset();
    std::vector<TDescript*> list = read;
    list.insert(list.end(), rowsOnly.begin(), rowsOnly.end());
    std::vector<std::vector<TCfgValueRow>> rows;
    QStringList texts;
    const QString oper = TConfigDB::WriterCode(operCode_);
    const double day = std::floor(db_.Today().Val);
    if (!db_.ReadRowsHeld(list, oper, rows, texts)) return false;
    Hold(read, rowsOnly, oper, std::move(rows), texts, day);
    return true;
}

void TConfigWriteBatch::Hold(const std::vector<TDescript*>& read, const std::vector<TDescript*>& rowsOnly,
                             const QString& oper, std::vector<std::vector<TCfgValueRow>> rows, const QStringList& texts,
                             double day)
{
    left_.reset();
    auto held = std::make_unique<THeld>();
    held->Oper = oper;
    held->Database = db_.TransactionDatabase();
    held->Transaction = held->Database->TransactionSerial();
    // Rows whose marks of being current were weighed on one day; none where the day turned.
    held->Day = std::floor(db_.Today().Val) == day ? day : -1;
    size_t i = 0;
    for (TDescript* d : read) held->Rows.emplace_back(d, std::move(rows[i++]));
    for (TDescript* d : rowsOnly) held->Rows.emplace_back(d, std::move(rows[i++]));
    for (size_t k = 0; k < read.size(); ++k) {
        TDescript& d = *read[k];
        d.ValueText = texts[qsizetype(k)];
        d.SetFromText(d.ValueText, db_.ChangeCount);
    }
    held_ = std::move(held);
}

bool TConfigWriteBatch::ReadHeldFrom(const TRowsLeft& left, const TDatabase& unchanged, const std::vector<TDescript*>& read,
                                     const std::vector<TDescript*>& rowsOnly)
{
    held_.reset();
    left_.reset();
    const QString oper = TConfigDB::WriterCode(operCode_);
    if (left.Db != &db_ || !db_.WriteLockHeld() || db_.TransactionDatabase() != &unchanged ||
        left.Database != &unchanged || left.Oper != oper || left.Records.size() != read.size() + rowsOnly.size() ||
        left.Day < 0 || left.Day != std::floor(db_.Today().Val))
        return false;
    size_t i = 0;
    for (const auto* part : {&read, &rowsOnly})
        for (const TDescript* d : *part) {
            // A private record is read for the operator of the reads only (ReadRowsHeld).
            if (left.Records[i].first != d || left.Records[i].second != d->Name || (d->Private && oper != db_.OperCode))
                return false;
            ++i;
        }
    // Each value as ReadRowsHeld gives it: the first in the one order of the rows current on
    // the day, else the default.
    QStringList texts;
    for (size_t k = 0; k < read.size(); ++k) {
        const TCfgValueRow* best = CfgRowMarkedCurrent(left.Rows[k]);
        texts << (best ? best->Value : read[k]->DefaultValueText());
    }
    Hold(read, rowsOnly, oper, left.Rows, texts, left.Day);
    return true;
}

void TConfigWriteBatch::SetOperator(const QString& code, const QString& name)
{
    operCode_ = code;
    operName_ = name;
}

void TConfigWriteBatch::Add(TDescript& d, const QString& text, std::function<void()> saved)
{
    for (TEntry& e : entries_) {
        if (e.Descript != &d) continue;
        e.Text = text;
        e.OnlyMissing = false;
        if (saved) {
            std::function<void()> earlier = std::move(e.Saved);
            e.Saved = [earlier, saved] {
                if (earlier) earlier();
                saved();
            };
        }
        return;
    }
    entries_.push_back({&d, text, std::move(saved)});
}

void TConfigWriteBatch::AddWhereMissing(TDescript& d, const QString& text)
{
    Add(d, text);
    for (TEntry& e : entries_)
        if (e.Descript == &d) e.OnlyMissing = true;
}

void TConfigWriteBatch::AddStr(TDescript& d, const QString& value, std::function<void()> saved)
{
    Add(d, value, std::move(saved));
}

void TConfigWriteBatch::AddInt(TDescript& d, int value, std::function<void()> saved)
{
    Add(d, IntToStr(value), std::move(saved));
}

void TConfigWriteBatch::AddBool(TDescript& d, bool value, std::function<void()> saved)
{
    Add(d, value ? QStringLiteral("True") : QStringLiteral("False"), std::move(saved));
}

QStringList TConfigWriteBatch::Keys() const
{
    QStringList keys;
    for (const TEntry& e : entries_) keys << e.Descript->Name;
    return keys;
}

void TConfigWriteBatch::Stored(bool committed)
{
    for (TEntry& e : entries_) {
        TDescript& d = *e.Descript;
        if (e.OnlyMissing) {
            // Another writer's value may be the one stored: the next read asks.
            d.Stamp = 0;
            continue;
        }
        d.ValueText = e.Text;
        // Written inside the caller's transaction, which may yet roll back: the next read
        // asks the database rather than the value kept here.
        d.SetFromText(e.Text, committed ? db_.ChangeCount : 0);
        if (db_.RecordChanges && d.Private) db_.RecordChange(d, e.Text);
    }
    for (TEntry& e : entries_)
        if (e.Saved) e.Saved();
}

void TConfigWriteBatch::DropCommonValues()
{
    std::erase_if(entries_, [](const TEntry& e) { return !e.Descript->Private; });
}

bool TConfigWriteBatch::Execute()
{
    using Outcome = TConfigDB::TWriteOutcome;
    failed_.clear();
    if (entries_.empty()) return true;
    if (commonForAdministrators_ &&
        std::any_of(entries_.begin(), entries_.end(), [](const TEntry& e) { return !e.Descript->Private; }))
        RequireAdministratorRight();
    const QString oper = TConfigDB::WriterCode(operCode_);
    QString name = operCode_.isEmpty() ? GetConfigDBServices().UserFIO() : operName_;
    name = name.isEmpty() ? QStringLiteral(" ") : name.left(kOperNameLength);

    size_t current = kNone;
    auto fail = [&](size_t at) {
        if (at != kNone) {
            failed_ << entries_[at].Descript->Name;
        } else {
            failed_ = Keys();
        }
    };

    // Values that change nothing need no lock: a locked database does not stop them. Where
    // the caller's transaction holds the write lock already, the rows read here are the ones
    // the writes find: a value's write goes on from them, unless another value of the batch
    // has the same code and may change them first.
    const bool locked = db_.WriteLockHeld();
    std::vector<std::vector<TCfgValueRow>> probed(locked ? entries_.size() : 0);
    std::vector<size_t> pending;
    // Inside the caller's transaction the values stand only once the caller commits it.
    const bool committed = !db_.TransactionDatabase();
    // The held rows as the writes leave them, while each write is known to change only its
    // record's row current today.
    std::shared_ptr<TRowsLeft> left;
    left_.reset();
    try {
        const TDatabase* heldBase = locked && held_ && held_->Oper == oper ? db_.TransactionDatabase() : nullptr;
        bool allKnown = heldBase != nullptr;
        std::optional<TDateTime> now;
        for (size_t i = 0; i < entries_.size(); ++i) {
            // Rows the batch read already in this transaction are not read again: the probe's
            // answer is theirs.
            const std::vector<TCfgValueRow>* known = held_ ? held_->Of(entries_[i].Descript, heldBase) : nullptr;
            if (known) probed[i] = *known;
            allKnown = allKnown && known && !entries_[i].OnlyMissing;
            if (known && !now) now = db_.Today();
            const bool unchanged =
                known ? UnchangedByRows(probed[i], entries_[i].Text, entries_[i].OnlyMissing, *now)
                      : db_.WriteOnce(*entries_[i].Descript, entries_[i].Text, oper, name, true, locked ? &probed[i] : nullptr,
                                      entries_[i].OnlyMissing, false) == Outcome::Unchanged;
            if (!unchanged) pending.push_back(i);
        }
        if (allKnown && !committed && held_->Day >= 0) {
            left = std::make_shared<TRowsLeft>();
            left->Db = &db_;
            left->Database = held_->Database;
            left->Oper = oper;
            left->Day = held_->Day;
            for (const auto& [d, rows] : held_->Rows) {
                left->Records.emplace_back(d, d->Name);
                left->Rows.push_back(rows);
            }
        }
        // The batch's writes change them: a later run of the batch reads them again.
        held_.reset();
    } catch (...) {
        fail(kNone);
        throw;
    }

    // The connection of the value database, opened by a data set where none is open yet.
    TDatabase* open = Session().FindDatabase(db_.ValueDatabase);
    std::optional<TQuery> probe;
    if (!open || !open->Connected()) {
        probe.emplace();
        probe->DatabaseName = db_.ValueDatabase;
        open = &probe->Database();
    }
    TDatabase& base = *open;
    // All tries together wait at most one busy timeout for another writer's lock.
    const int budget = base.BusyTimeoutMs() > 0 ? base.BusyTimeoutMs() : kSqliteBusyTimeoutMs;
    const bool sqlite = base.Handle().driverName() == u"QSQLITE";
    QElapsedTimer waited;
    waited.start();
    auto limitWait = [&](qint64 ms) {
        if (sqlite) base.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(std::max<qint64>(ms, 0)));
    };
    // Whether another of `written` than i, or one after it where `later`, has i's code.
    auto codeShared = [&](size_t i, const std::vector<size_t>& written, bool later) {
        for (size_t j : written)
            if (j != i && (!later || j > i) &&
                entries_[j].Descript->Name.compare(entries_[i].Descript->Name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    auto probedRows = [&](size_t i, int attempt) -> std::vector<TCfgValueRow>* {
        return locked && attempt == 1 && !codeShared(i, pending, false) ? &probed[i] : nullptr;
    };
    for (int attempt = 1; !pending.empty(); ++attempt) {
        const qint64 tryStart = waited.elapsed();
        TXTransaction tx(&base);
        std::vector<size_t> inserted;
        bool own = false;
        try {
            current = kNone;
            tx.Start();
            own = tx.IsStarted();
            for (size_t i : pending) {
                current = i;
                const Outcome outcome =
                    db_.WriteOnce(*entries_[i].Descript, entries_[i].Text, oper, name, false, probedRows(i, attempt),
                                  entries_[i].OnlyMissing);
                if (outcome == Outcome::Failed) {
                    tx.Rollback();
                    if (attempt > 1) limitWait(budget);
                    fail(i);
                    return false;
                }
                if (outcome == Outcome::Inserted) inserted.push_back(i);
                if (left && !(outcome == Outcome::Updated && attempt == 1 && probedRows(i, attempt) &&
                              LeaveUpdated(*left, *entries_[i].Descript, entries_[i].Text, oper, db_.Today())))
                    left.reset();
            }
            current = kNone;
            tx.Commit();
        } catch (const EDBEngineError& e) {
            tx.Rollback();
            const qint64 pause = 10 * attempt;
            const qint64 left = budget - waited.elapsed() - pause;
            // Firebird times the wait out itself, the busy timeout at once (counted about
            // once a second): a try that waited that long has spent the budget.
            const bool timedOut = !sqlite && waited.elapsed() - tryStart >= budget / 2;
            if (!own || e.ErrorCode() != DbiErr::Locked || timedOut || attempt >= kWriteAttempts || left <= 0) {
                if (attempt > 1) limitWait(budget);
                // Another writer's lock stopped the batch as a whole, not one value of it.
                fail(e.ErrorCode() == DbiErr::Locked ? kNone : current);
                throw;
            }
            QThread::msleep(unsigned(pause));
            limitWait(left);
            continue;
        } catch (...) {
            tx.Rollback();
            if (attempt > 1) limitWait(budget);
            fail(current);
            throw;
        }
        if (attempt > 1) limitWait(budget);
        const std::vector<size_t> written = std::move(pending);
        pending.clear();
        // A row was inserted: a writer on a server that locks no absent rows may have inserted
        // one beside it; the next pass finds such twins and makes them one. A later value of
        // the batch for the same code is the one that stands.
        if (own && attempt < kWriteAttempts)
            for (size_t i : inserted)
                if (!codeShared(i, written, true) &&
                    db_.WriteOnce(*entries_[i].Descript, entries_[i].Text, oper, name, true, nullptr,
                                  entries_[i].OnlyMissing) != Outcome::Unchanged)
                    pending.push_back(i);
    }
    Stored(committed);
    left_ = std::move(left);
    return true;
}
