/*
 * Appends the rows of a source to a destination table in one of three ways and counts the result.
 * Execute leaves the move to a plain TBatchMove when a needed table or database name is missing,
 * uses one INSERT ... SELECT when both tables lie in the same SQL database, and otherwise copies
 * row by row, committing after every CommitEvery rows. The row loop alone skips key violations
 * itself and lets the user stop it. A move puts up its own wait window only when none is visible
 * at the start.
 */
#include "tables/xbatch_move.h"

#include "common/app_exception.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/db_value.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/statement_cache.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/table.h"
#include "tables/xtransaction.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kStreamText = QStringLiteral("Загрузка данных потоком");
const QString kQueryText = QStringLiteral("Загрузка данных запросом");
const QString kManualText = QStringLiteral("Загрузка данных вручную");
const QString kStopQuestion = QStringLiteral("Вы действительно хотите прервать загрузку?");
const QString kNoMappings = QStringLiteral("Свойство Mappings должно быть задано");
const QString kAppendOnly = QStringLiteral("TXBatchMove поддерживает только режим batAppend");

QString ProgressText(int moved, int errors)
{
    return QStringLiteral("Загружено %1, ошибок %2").arg(moved).arg(errors);
}

bool HasBothNames(const TDBDataSet& d) { return !d.DatabaseName.trimmed().isEmpty(); }

bool HasTableName(const TTable& t) { return !t.TableName.trimmed().isEmpty(); }

bool IsLargeType(TFieldType t) { return t == ftBytes || t == ftBlob || t == ftMemo; }

bool HasLargeField(const TDataSet& d)
{
    for (int i = 0; i < d.Fields().Count(); ++i) {
        if (IsLargeType(d.Fields()[i].DataType())) return true;
    }
    return false;
}

// A key violation is the one error after which the row loop goes on, so widening this test would
// skip rows that now end the move.
bool IsKeyViolation(const EDBEngineError& e)
{
    return e.ErrorCode() == DbiErr::KeyViol || e.Message().toLower().contains(QLatin1String("key violation"));
}

// The wait window's line for a move: a new main line shown when the move owns the window,
// otherwise the second line of the window already up.
void ShowMoveText(const QString& text, bool progress, TNotifyEvent onStop = {})
{
    if (progress) {
        SetWaitMessage(text, true, true, std::move(onStop));
    } else {
        SetWaitMessage(text, false, true);
    }
}

// A window that was up before the move belongs to the caller and stays.
void HideMoveText(bool progress)
{
    if (progress) SetWaitMessage(QString(), true, false);
}

}  // namespace

// The mode is tested after the properties have been taken over but before anything moves, so
// another mode raises with no row copied.
void TXBatchMove::AssignFrom(const TBatchMove& move, bool quiet)
{
    AbortOnKeyViol = move.AbortOnKeyViol;
    AbortOnProblem = move.AbortOnProblem;
    CommitCount = move.CommitCount;
    ChangedTableName = move.ChangedTableName;
    Destination = move.Destination;
    KeyViolTableName = move.KeyViolTableName;
    Mappings = move.Mappings;
    ProblemTableName = move.ProblemTableName;
    RecordCount = move.RecordCount;
    Source = move.Source;
    Transliterate = move.Transliterate;
    if (move.Mode != batAppend) throw Exception(kAppendOnly);
    Execute(quiet);
}

void TXBatchMove::Execute(bool quiet)
{
    MovedCount = 0;
    auto* s = dynamic_cast<TTable*>(Source);
    TTable* d = Destination;
    // False only for a quiet move from a TTable; a quiet move from another data set, such as a
    // query, still shows its progress in the row loop.
    const bool progressWanted = !(quiet && s);
    // A quiet move may have a source without names, while the destination needs both names in
    // either case. The first condition also protects the later ones: past it, a move that is not
    // quiet has a non-null `s`.
    if ((!quiet && !s) || !d || (!quiet && (!HasTableName(*s) || !HasBothNames(*s))) || !HasTableName(*d) ||
        !HasBothNames(*d)) {
        RunEngine(quiet, progressWanted && !IsWaitWindowVisible());
        return;
    }
    // The engine above is given the list even when it is empty; the two ways below build their
    // columns from it and cannot do without.
    if (Mappings.isEmpty()) throw Exception(kNoMappings);
    const bool progress = progressWanted && !IsWaitWindowVisible();
    TDatabase* db = Session().FindDatabase(d->DatabaseName);
    // A database not yet connected counts as not SQL based here, which sends the move to the row
    // loop.
    if (db && !db->Connected()) db = nullptr;
    const bool sqlBased = db && db->IsSQLBased();
    // A single statement posts no record through `d` and so would pass its BeforePost handler by;
    // with a handler set, the rows must go one at a time.
    if (!quiet && s && HasTableName(*s) && HasBothNames(*s) && !d->BeforePost && sqlBased &&
        s->DatabaseName == d->DatabaseName && s->Database().IsSQLBased()) {
        RunStatement(progress);
        return;
    }
    RunRecords(quiet, progress);
}

void TXBatchMove::RunEngine(bool quiet, bool progress)
{
    TBatchMove move;
    move.Source = Source;
    move.Destination = Destination;
    move.Mode = batAppend;
    move.Mappings = Mappings;
    move.AbortOnKeyViol = AbortOnKeyViol;
    move.AbortOnProblem = AbortOnProblem;
    move.RecordCount = RecordCount;
    move.KeyViolTableName = KeyViolTableName;
    move.ProblemTableName = ProblemTableName;
    move.ChangedTableName = ChangedTableName;
    move.Transliterate = Transliterate;
    move.CommitCount = CommitCount;
    // Run after a failure too, so the caller can read how far the move got before the exception
    // reaches it.
    auto takeBack = [&] {
        CommitCount = move.CommitCount;
        ChangedTableName = move.ChangedTableName;
        RecordCount = move.RecordCount;
        MovedCount = move.MovedCount;
        KeyViolCount = move.KeyViolCount;
    };
    if (!quiet) ShowMoveText(kStreamText, progress);
    try {
        move.Execute();
    } catch (...) {
        takeBack();
        if (!quiet) HideMoveText(progress);
        throw;
    }
    takeBack();
    if (!quiet) HideMoveText(progress);
}

void TXBatchMove::RunStatement(bool progress)
{
    // The cast relies on Execute, which comes here only after the source has proved to be a
    // TTable.
    auto& s = static_cast<TTable&>(*Source);
    TTable& d = *Destination;
    const int kind = d.Database().ServerKind();
    QStringList dest, src;
    for (const QString& line : Mappings) {
        // A mapping gives the destination field first and the source field second; both lists are
        // filled in step, so column n of the INSERT receives column n of the SELECT.
        const auto [to, from] = SplitMapping(line);
        dest << SqlIdentifier(to, kind);
        src << SqlIdentifier(from, kind);
    }
    ShowMoveText(kQueryText, progress);
    try {
        TQuery q;
        q.DatabaseName = d.DatabaseName;
        q.SQL << QLatin1String("Insert Into ") + SqlIdentifier(d.TableName.trimmed(), kind, true)
              << QLatin1Char('(') + dest.join(QLatin1Char(',')) + QLatin1Char(')')
              << QLatin1String("Select ") + src.join(QLatin1Char(',')) + QLatin1String(" From ") +
                     SqlIdentifier(s.TableName.trimmed(), kind, true);
        q.ExecSQL();
        // A refused statement leaves the 0 that Execute set. A key violation is raised here and
        // not counted, unlike in the row loop.
        MovedCount = q.RowsAffected();
    } catch (...) {
        HideMoveText(progress);
        throw;
    }
    HideMoveText(progress);
}

void TXBatchMove::RunRecords(bool quiet, bool progress)
{
    auto* s = dynamic_cast<TTable*>(Source);
    TTable& d = *Destination;
    TDataSet& src = *Source;
    TDatabase* db = Session().FindDatabase(d.DatabaseName);
    const bool sqlBased = db && db->Connected() && db->IsSQLBased();

    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& line : Mappings) pairs.push_back(SplitMapping(line));

    const bool sourceWasActive = src.Active();
    const bool destWasActive = d.Active();
    // A quiet move leaves the destination closed even when it was open before.
    const bool reopen = destWasActive && !quiet;

    bool stopped = false;
    if (progress) {
        ShowMoveText(kManualText, true, [&stopped] {
            // The answer only sets a flag that the loop tests before the next row, so no row is
            // broken off halfway.
            if (GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), kStopQuestion, mbYes | mbNo, mrNo) ==
                mrYes)
                stopped = true;
        });
    }
    const int step = sqlBased ? 10 : 100;
    // The prepared INSERT, kept prepared for the whole move.
    TStatementCache statements;
    QString insertSql;
    std::vector<QVariant> binds;
    bool parameterised = false;
    TXTransaction batch(&d.Database());
    // The counts as of the last commit, to which a rollback returns. With CommitEvery at 100 and a
    // stop after 250 accepted rows, 200 are reported.
    int committedMoved = 0, committedViol = 0;

    src.DisableControls();
    d.DisableControls();
    // Called on the normal way out and after an error, so that controls are enabled again and the
    // source is closed if the move opened it.
    auto restore = [&] {
        HideMoveText(progress);
        statements.Clear();
        if (!sourceWasActive) src.Close();
        src.EnableControls();
        if (reopen) {
            d.Open();
            // The prepared INSERT wrote its rows past `d`, so its view of the table is read again.
            if (parameterised) d.Refresh();
        } else {
            d.Close();
        }
        d.EnableControls();
    };
    try {
        src.Open();
        d.Open();  // its fields tell whether a large value is copied
        const bool large = HasLargeField(src) || HasLargeField(d);
        // The prepared INSERT is used only where nothing needs the destination's own post: no
        // large field on either side, an SQL server and no BeforePost handler.
        parameterised = !large && sqlBased && !d.BeforePost;
        std::vector<std::pair<TField*, TField*>> fields;  // destination, source
        std::vector<std::pair<TField*, QString>> required;  // source, destination's label
        std::vector<std::unique_ptr<TField>> probes;  // the destination's types, by position
        for (const auto& [to, from] : pairs) fields.emplace_back(&d.FieldByName(to), &src.FieldByName(from));
        if (parameterised) {
            const int kind = d.Database().ServerKind();
            QStringList dest, marks;
            for (const auto& [to, from] : pairs) {
                dest << SqlIdentifier(to, kind);
                marks << QStringLiteral("?");
            }
            // A server may take an empty value for NULL in a NOT NULL column of a prepared
            // statement; the record is refused as the destination's post would refuse it.
            for (const auto& [to, from] : fields) {
                if (to->Required && to->DataType() != ftAutoInc) required.emplace_back(from, to->DisplayLabel());
                // A bound value goes to the server as given, and a driver may make a number of
                // any text it cannot read: each is converted as the destination's post would,
                // a value that does not convert refused with the field's message.
                auto probe = std::make_unique<TField>(nullptr, to->FieldName(), to->DataType(), to->Size());
                probe->SetDisplayLabel(to->DisplayLabel());
                probes.push_back(std::move(probe));
            }
            // The destination was needed only for its field definitions. From here on the
            // parameterised loop works with the probes and the source fields, and must not use the
            // destination fields kept in `fields`.
            d.Close();
            insertSql = QLatin1String("INSERT INTO ") + SqlIdentifier(d.TableName.trimmed(), kind, true) +
                        QLatin1String("\n(") + dest.join(QLatin1Char(',')) + QLatin1String(") VALUES (") +
                        marks.join(QLatin1Char(',')) + QLatin1Char(')');
        } else {
            // An edit left pending in a destination that was already open is dropped before the
            // first Append.
            if (d.State() != dsBrowse) d.Cancel();
        }
        batch.Start();
        const int kind = d.Database().ServerKind();
        int inBatch = 0;
        for (src.First(); !src.Eof() && !stopped; src.Next()) {
            bool moved = false;
            try {
                if (parameterised) {
                    for (const auto& [from, label] : required) {
                        if (from->IsNull()) DatabaseError(DbMessage(DbText::FieldRequired).arg(label));
                    }
                    binds.clear();
                    for (size_t i = 0; i < fields.size(); ++i) {
                        const TField* from = fields[i].second;
                        const TField& to = *probes[i];
                        // A null is bound without conversion, and a value whose conversion yields
                        // null is bound as NULL too.
                        const QVariant value = from->IsNull() ? QVariant() : to.Converted(from->Value());
                        binds.push_back(value.isNull() ? QVariant() : ToStoredValue(value, to.DataType(), kind));
                    }
                    statements.Run(d.Database(), insertSql, binds).finish();
                } else {
                    d.Append();
                    for (const auto& [to, from] : fields) to->SetAsVariant(from->AsVariant());
                    d.Post();
                }
                moved = true;
                ++MovedCount;
            } catch (const EDBEngineError& e) {
                // A refused Post leaves the record in its edit state; it is cancelled before the
                // next Append or before the error leaves the loop.
                if (!parameterised && d.State() != dsBrowse) d.Cancel();
                if (!IsKeyViolation(e)) throw;
                ++KeyViolCount;
            }
            // Refused rows count towards the batch as well: with CommitEvery at 100, 90 moved and
            // 10 refused rows bring on a commit.
            if (++inBatch >= CommitEvery && batch.IsStarted()) {
                batch.Commit();
                committedMoved = MovedCount;
                committedViol = KeyViolCount;
                inBatch = 0;
                // A statement prepared in the ended transaction is not run in the next one.
                statements.Clear();
                batch.Start();
            }
            // Without the test of `moved`, a row refused just after a multiple of `step` would
            // show the count again.
            if (moved && (!quiet || !s) && MovedCount % step == 0) {
                if (IsWaitWindowVisible()) SetWaitMessage(ProgressText(MovedCount, KeyViolCount), false, true);
            }
            // This lets the stop handler run. Just after a commit `inBatch` is 0, so messages are
            // handled then too.
            if (progress && inBatch % step == 0) GetPrompts().ProcessMessages();
        }
        // A stop gives up the current batch only; the batches committed before it remain in the
        // destination.
        if (stopped) {
            if (batch.IsStarted()) {
                batch.Rollback();
                MovedCount = committedMoved;
                KeyViolCount = committedViol;
            }
        } else {
            batch.Commit();
        }
    } catch (...) {
        if (batch.IsStarted()) {
            batch.Rollback();
            MovedCount = committedMoved;
            KeyViolCount = committedViol;
        }
        restore();
        throw;
    }
    restore();
    // Raised after restore(), so the caller finds the data sets in order and MovedCount settled
    // when the abort reaches it.
    if (progress && stopped) Abort();
}
