#include "configdb/config_write_batch.h"

#include "config/store_environment.h"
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
    // The rows read of `d`, while the transaction they were read in is still open.
    const std::vector<TCfgValueRow>* Of(const TDescript* d, const TDatabase* db) const
    {
        if (!db || db != Database || !db->InTransaction() || db->TransactionSerial() != Transaction) return nullptr;
        for (const auto& [record, rows] : Rows)
            if (record == d) return &rows;
        return nullptr;
    }
};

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
    if (!db_.ReadRowsHeld(list, oper, rows, texts)) return false;
    auto held = std::make_unique<THeld>();
    held->Oper = oper;
    held->Database = db_.TransactionDatabase();
    held->Transaction = held->Database->TransactionSerial();
    for (size_t i = 0; i < list.size(); ++i) held->Rows.emplace_back(list[i], std::move(rows[i]));
    for (size_t i = 0; i < read.size(); ++i) {
        TDescript& d = *read[i];
        d.ValueText = texts[qsizetype(i)];
        d.SetFromText(d.ValueText, db_.ChangeCount);
    }
    held_ = std::move(held);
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
    try {
        const TDatabase* heldBase = locked && held_ && held_->Oper == oper ? db_.TransactionDatabase() : nullptr;
        for (size_t i = 0; i < entries_.size(); ++i) {
            // Rows the batch read already in this transaction are not read again.
            const std::vector<TCfgValueRow>* known = held_ ? held_->Of(entries_[i].Descript, heldBase) : nullptr;
            if (known) probed[i] = *known;
            if (db_.WriteOnce(*entries_[i].Descript, entries_[i].Text, oper, name, true, locked ? &probed[i] : nullptr,
                              entries_[i].OnlyMissing, known != nullptr) != Outcome::Unchanged)
                pending.push_back(i);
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
    return true;
}
