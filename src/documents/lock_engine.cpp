/*
 * Grants, checks and releases the logical locks of an operation as rows of LOCKSLOG. Lock loads
 * the operation's objects, closes the rows of gone programs and then, inside InLockTurn, compares
 * its parameters with the open rows: without a conflict it writes its own rows in that same
 * transaction, with one it asks the user or refuses. Parameter values pass between programs as
 * PARM text, so LockParamText, SplitLockParamText and ReadLockConflicts must agree on its escapes
 * and apostrophes. The state of a holding lives in TLockOper, whose Guid ties Unlock to the rows
 * that Lock wrote.
 */
#include "documents/lock_engine.h"

#include "commondb/live_mark.h"
#include "common/app_exception.h"
#include "common/mdate.h"
#include "common/protocol_view.h"
#include "common/wait_window.h"
#include "configdb/logon.h"
#include "documents/lock_connection.h"
#include "documents/lock_messages.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "platform/base/date_time.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/os/add_in_modules.h"
#include "queries/query_runners.h"
#include "tableforms/mas_ob.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QTime>
#include <QUuid>

#include <memory>

namespace {

// Protocol window flags: OK alone in the place of Cancel.
constexpr quint16 kOkOnly = 0x100;

// A lock statement prepared on the lock connection; every failure comes back as the
// stored-query error of its table.
class TLockStatement {
public:
    TLockStatement(const char* name, const char16_t* table)
        : table_(T(table)),
          query_(CreateQueryComByAlias(QLatin1String(kLockQueryStore), LockQueryAlias(name), {}, QLatin1String(kLockConnection),
                                       table_))
    {
        // A statement absent from the query store is raised here, so the other methods can use
        // query_ without a null check.
        if (!query_) throw EQueryFailed(table_, LockQueryAlias(name));
    }
    TQuery& Q() { return *query_; }
    void Set(const char* name, const QString& value) { Param(name).SetAsString(value); }
    void Set(const char* name, int value) { Param(name).SetAsInteger(value); }
    void SetDate(const char* name, const QDate& value) { Param(name).SetAsDate(value); }
    // Lets a caller fill a parameter only where the stored statement has it; LIVE is set this way
    // in the conflict query and in the insert.
    bool Has(const char* name) { return query_->Params().FindParam(QLatin1String(name)) != nullptr; }
    void Open() { Run([this] { query_->Open(); }); }
    int Exec()
    {
        Run([this] { query_->ExecSQL(); });
        return query_->RowsAffected();
    }

private:
    TParam& Param(const char* name) { return query_->ParamByName(QLatin1String(name)); }
    template <class F>
    void Run(F&& f)
    {
        try {
            f();
        } catch (const EQueryFailed&) {
            // Already carries its table, so it passes through unchanged instead of being wrapped a
            // second time.
            throw;
        } catch (const Exception& e) {
            throw EQueryFailed(table_, e.Message());
        }
    }
    QString table_;
    std::unique_ptr<TQuery> query_;
};

// A column the stored query does not return reads as empty text, and in ColInt as 0, as does a
// null. The callers address columns by position, so the order of columns in the stored statements
// is part of the contract.
QString Col(TQuery& q, int i) { return i < q.Fields().Count() ? q.Fields()[i].AsString() : QString(); }
int ColInt(TQuery& q, int i) { return i < q.Fields().Count() && !q.Fields()[i].IsNull() ? q.Fields()[i].AsInteger() : 0; }

QString TimeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

QString CurrentLockUser()
{
    // Tries the administration's login, then the user name of DBDop, then the USER environment
    // variable, and ends with "?", so a log row never gets an empty user.
    QString user = LockAdminHooks().UserLogin ? LockAdminHooks().UserLogin() : QString();
    if (user.isEmpty()) user = DBDop().UserName;
    if (user.isEmpty()) user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("?") : user;
}

// The text of a place's value for the lock: dates in ISO form and numbers in the C form, so
// that two programs with other settings write the same text.
QString PlaceValueText(const TMValue& value)
{
    // Empty text stands for "no value", which MatchLockCodes later treats as overlapping every
    // value; an empty place therefore widens the lock instead of narrowing it.
    if (value.IsEmpty()) return QString();
    switch (value.Type()) {
    case vtString: return value.AsString();
    case vtDate: {
        const TMDate date(value);
        return date.IsEmpty() ? QString() : ToQDate(date.DateTime()).toString(Qt::ISODate);
    }
    case vtInteger: return QString::number(value.AsInteger());
    // Fifteen significant digits drop the binary tail of a double: 0.1 + 0.2 gives "0.3", so two
    // programs that computed the same number differently still write equal text.
    case vtNumber: return QString::number(value.AsDouble(), 'g', 15);
    default: return QString();
    }
}

QString ParamsValue(const QStringList& params, const QString& name, bool* found = nullptr)
{
    // Takes the first line whose name matches exactly, case included, and cuts at the first "=":
    // "A=B=C" gives "B=C" for "A". The found flag tells a given but empty "A=" from a name that is
    // not there at all.
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq) == name) {
            if (found) *found = true;
            return line.mid(eq + 1);
        }
    }
    if (found) *found = false;
    return QString();
}

// Shows the protocol with the wait window hidden and the default cursor meanwhile.
bool ShowLockProtocol(const QStringList& lines, const QString& caption, quint16 flags, bool waitVisible, bool showAgain)
{
    if (waitVisible) HideWaitWindow();
    const int cursor = GetPrompts().ScreenCursor();
    GetPrompts().SetScreenCursor(crDefault);
    TProtocolView view(lines, caption);
    const bool ok = view.Execute(flags, -1);
    GetPrompts().SetScreenCursor(cursor);
    // After a refusal showAgain is false and the wait window stays hidden, as the operation will
    // not go on.
    if (waitVisible && showAgain) ShowWaitWindow(true);
    return ok;
}

void Audit(const QString& message)
{
    if (LockAdminHooks().Audit) LockAdminHooks().Audit(T(LockText::BreakRight), message);
}

// Closes the open rows of programs that are gone (state 3), so that they never conflict.
void CloseRowsOfGonePrograms()
{
    TLiveMark& mark = LockLiveMark();
    QStringList gone;
    {
        // The ids are collected first and this statement is destroyed at the end of the block, so
        // no reading cursor is open on LOCKSLOG when the updates below begin.
        TLockStatement marks("LOCKSLOG_LIVE", LockText::TblLog);
        marks.Set("LIVE", mark.Id());
        marks.Open();
        QStringList ids;
        for (marks.Q().First(); !marks.Q().Eof(); marks.Q().Next()) ids << Col(marks.Q(), 0);
        // Rows without a live mark id cannot be checked and are left as they are.
        for (const QString& id : ids)
            if (!id.isEmpty() && !mark.IsAlive(id)) gone << id;
    }
    for (const QString& id : gone) {
        TLockStatement close("LOCKSLOG_GONE", LockText::TblLog);
        close.Set("LIVE", id);
        close.SetDate("DEND", QDate::currentDate());
        close.Set("TEND", TimeText());
        close.Exec();
    }
}

// Has no data of its own; everything about a holding is kept in the TLockOper passed in, which is
// why one static instance can serve all operations.
class TLockEngine final : public TLockService {
public:
    bool Lock(TLockOper& oper) override;
    void Unlock(TLockOper& oper, int state, const QString& text) override;

private:
    void ReadObjects(TLockOper& oper, TMasOb* places);
};

void TLockEngine::ReadObjects(TLockOper& oper, TMasOb* places)
{
    // Rebuilds the objects from the configuration on every Lock. Pointers to the earlier objects,
    // such as TLockEvent::Object, are invalid from here on.
    oper.Objects.clear();
    TLockStatement list("LOCKLIST_OPER", LockText::TblListPrm);
    list.Set("OPER", oper.Code);
    list.Open();
    TQuery& q = list.Q();
    TLockObject* current = nullptr;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString code = Col(q, 0);
        // One row comes for each parameter, with the object's columns repeated, and a change of
        // code starts a new object. The statement must therefore return the rows of an object
        // together; a code that came back later would make a second object.
        if (!current || code.compare(current->Name, Qt::CaseInsensitive) != 0) {
            auto object = std::make_unique<TLockObject>();
            object->Name = code;
            object->Title = Col(q, 1);
            object->CaptionFormula = Col(q, 7);
            object->Mode = ColInt(q, 2);
            object->NoBreak = ColInt(q, 3);
            // The pointer stays good when the vector grows, because the object itself is on the
            // heap and only its unique_ptr moves.
            current = object.get();
            oper.Objects.push_back(std::move(object));
        }
        const QString name = Col(q, 4).trimmed();
        if (name.isEmpty()) continue;  // an object without parameters
        auto param = std::make_unique<TLockParam>();
        param->Name = name;
        param->CompareProc = Col(q, 5).trimmed();
        param->CompareModule = Col(q, 6).trimmed();
        param->Key = Col(q, 8).trimmed() == u'+';
        bool given = false;
        QString value = ParamsValue(oper.Params, name, &given);
        // A value given in Params wins over the form. Only names with "@" are looked up among the
        // places, and a value found there is added to Params, so a later object with the same
        // parameter takes it as given.
        if (places && name.contains(u'@') && !given) {
            if (TMesto* place = places->FindMesto(name)) {
                value = PlaceValueText(place->Value);
                if (!value.isEmpty()) oper.Params << name + u'=' + value;
            }
        }
        param->Value = value;
        // Builds the PARM text of the row: DOC with the value "12;3" and YEAR with "2024" give
        // "DOC=12\;3;YEAR=2024". An empty value is left out, and the other program then reads it
        // as empty, which overlaps everything.
        if (!value.isEmpty()) {
            if (!current->ParamText.isEmpty()) current->ParamText += u';';
            current->ParamText += name + u'=' + LockParamText(value);
        }
        current->Params.push_back(std::move(param));
    }
}

// The conflicts the open rows of other holdings give this operation, read on the lock
// connection as it stands now.
struct TLockConflicts {
    // Each event points into oper.Objects and is valid only until ReadObjects fills them again.
    std::vector<TLockEvent> events;
    QStringList rowIds;  // of the conflicting rows not broken yet
    // One such conflict is enough to refuse the whole lock, even when the others could be broken.
    bool unbreakable = false;
};

TLockConflicts ReadLockConflicts(TLockOper& oper)
{
    TLockConflicts found;
    TLockStatement log("LOCKSLOG_OPER", LockText::TblListLog);
    log.Set("GUID", oper.Guid);
    log.Set("OPER", oper.Code);
    if (log.Has("LIVE")) log.Set("LIVE", LockLiveMark().Id());
    log.Open();
    TQuery& q = log.Q();
    for (q.First(); !q.Eof(); q.Next()) {
        TLockObject* object = FindLockObject(oper.Objects, Col(q, 0), QString());
        if (!object) continue;
        const QString parm = Col(q, 1);
        bool conflict = true;
        // A row without PARM holds the whole object, and an object without parameters is wanted as
        // a whole; both conflict without any comparison.
        if (!parm.isEmpty() && !object->Params.empty()) {
            const QStringList lines = SplitLockParamText(parm);
            for (const auto& param : object->Params) {
                // Only key parameters with a value can tell two holdings apart.
                if (!param->Key || param->Value.isEmpty()) continue;
                QString other = ParamsValue(lines, param->Name);
                // Undoes the apostrophes LockParamText puts around a value with blanks at its
                // ends: "' A1'" becomes " A1" again. They are kept when this holding's own value
                // begins with an apostrophe, since there they can belong to the value.
                if (other.size() >= 2 && other.startsWith(u'\'') && other.endsWith(u'\'') && !param->Value.startsWith(u'\''))
                    other = other.mid(1, other.size() - 2);
                // One key parameter that does not overlap is enough to clear the row. With keys
                // DOC and YEAR compared as text, a row "DOC=5;YEAR=2024" does not conflict with
                // DOC 5 of YEAR 2023.
                if (!MatchLockCodes(*param, other)) {
                    conflict = false;
                    break;
                }
            }
        }
        if (!conflict) continue;
        TLockEvent event;
        event.ObjectName = Col(q, 0);
        event.Mode = ColInt(q, 2);
        event.NoBreak = ColInt(q, 3);
        event.RowId = ColInt(q, 4);
        event.User = Col(q, 5);
        event.StartDate =
            q.Fields().Count() > 6 && !q.Fields()[6].IsNull() ? TMDate(q.Fields()[6].AsDateTime(), false).AsText() : QString();
        event.StartTime = Col(q, 7);
        event.BrokenBy = Col(q, 8);
        event.Object = object;
        // The bar can come from either side: NoBreak is that of the row already held, Mode that of
        // the object as this operation wants it.
        if (event.NoBreak != 0 || object->Mode > 1) found.unbreakable = true;
        // A row that already names a breaker still counts as a conflict and is shown, but is not
        // marked a second time.
        if (event.BrokenBy.isEmpty()) found.rowIds << QString::number(event.RowId);
        found.events.push_back(std::move(event));
    }
    return found;
}

// Writes this holding's open rows, one for each object.
void InsertLockRows(TLockOper& oper)
{
    // An existing GUID is kept, so when InLockTurn repeats the step after a rollback, the rows are
    // written under the same one.
    if (oper.Guid.isEmpty()) oper.Guid = QUuid::createUuid().toString();
    oper.User = CurrentLockUser();
    // Taken once, so that all rows of the holding show the same start time.
    const QString time = TimeText();
    for (const auto& object : oper.Objects) {
        TLockStatement insert("LOCKSLOG_LOCK", LockText::TblLog);
        insert.Set("GUID", oper.Guid);
        insert.Set("OPER", oper.Code);
        insert.Set("USER", oper.User);
        insert.SetDate("DBEG", QDate::currentDate());
        insert.Set("TBEG", time);
        insert.Set("COBJ", object->Name);
        insert.Set("IREG", object->Mode);
        insert.Set("IBRK", object->NoBreak);
        insert.Set("PARM", object->ParamText);
        if (insert.Has("LIVE")) insert.Set("LIVE", LockLiveMark().Id());
        insert.Exec();
    }
}

// How long a lock waits for its turn while other programs lock the same objects.
constexpr int kTurnWaitMs = 20000;

// Runs `step` in one transaction of the lock connection that holds the turn of the
// operation's objects, and commits it when `step` answers true (else rolls it back). Two
// holdings that can conflict share an object, so the check of one and the write of its rows
// are never interleaved with the other's. SQLite gives the turn with its write lock (the
// transaction starts IMMEDIATE); a server with the object's row in LOCKSOBJ, written first in
// the transaction: the second program waits for the first one's commit and then starts again,
// now seeing its rows. An object without its row gets one named by its code.
template <class F>
bool InLockTurn(TLockOper& oper, F&& step)
{
    // The step can run several times, each time after a rollback, so it must replace its results
    // and not add to them. It must also do its reading and writing on the lock connection, or the
    // turn does not cover it.
    TDatabase& db = LockConnection();
    QStringList codes;
    for (const auto& object : oper.Objects) {
        // Codes that differ only in case or outer blanks share one turn: "doc" and "DOC " both
        // become "DOC", which is written once.
        const QString code = object->Name.trimmed().toUpper();
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    }
    // One order for every program, so that two never wait for each other.
    codes.sort();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        db.StartTransaction();
        try {
            for (const QString& code : codes) {
                TQuery turn;
                turn.DatabaseName = QLatin1String(kLockConnection);
                // Setting the code to itself changes no data; the statement is there for the write
                // lock on the row, and its row count tells whether the object has a row at all.
                turn.SQL = QStringList{QStringLiteral("UPDATE LOCKSOBJ SET OBJCODE = OBJCODE WHERE UPPER(OBJCODE) = :CODE")};
                turn.ParamByName(QStringLiteral("CODE")).SetAsString(code);
                turn.ExecSQL();
                if (turn.RowsAffected() > 0) continue;
                TQuery made;
                made.DatabaseName = QLatin1String(kLockConnection);
                made.SQL = QStringList{QStringLiteral("INSERT INTO LOCKSOBJ (OBJCODE, OBJNAME) VALUES (:CODE, :CODE)")};
                made.ParamByName(QStringLiteral("CODE")).SetAsString(code);
                made.ExecSQL();
            }
            // Runs only after the turns of all the codes are taken; a check made earlier could
            // miss rows another program is about to commit.
            const bool commit = step();
            if (commit)
                db.Commit();
            else
                db.Rollback();
            return commit;
        } catch (const EDBEngineError& e) {
            if (db.InTransaction()) db.Rollback();
            // Another program held the turn and has committed meanwhile, or made the missing
            // object's row at the same moment: again, after its write.
            const bool taken = e.ErrorCode() == DbiErr::Locked || e.ErrorCode() == DbiErr::KeyViol;
            // The limit is looked at only after a failed attempt, so an attempt begun after 19
            // seconds still runs to its end. Errors other than a held lock or a duplicate key are
            // raised at once.
            if (!taken || waited.elapsed() > kTurnWaitMs) throw;
        } catch (...) {
            if (db.InTransaction()) db.Rollback();
            throw;
        }
    }
}

bool TLockEngine::Lock(TLockOper& oper)
{
    // Set before the work; each refusal below and the error handler set it back to false.
    oper.Locked = true;
    TMasOb* places = oper.LockPlaces();
    const bool waitVisible = IsWaitWindowVisible();
    try {
        LockConnection();
        ReadObjects(oper, places);
        // An operation with no configured objects is granted without a log row, and without a GUID
        // made for it.
        if (oper.Objects.empty()) return true;
        CloseRowsOfGonePrograms();
        const bool mayBreak = LockAdminHooks().MayBreakLocks && LockAdminHooks().MayBreakLocks();
        for (int pass = 0; pass < 2; ++pass) {
            TLockConflicts found;
            if (pass == 0) {
                // The check and the write of this holding's rows are one step: no other
                // holding of the same objects comes between them.
                const bool written = InLockTurn(oper, [&] {
                    // Assigned anew on each attempt, so conflicts read before a rollback do not
                    // linger.
                    found = ReadLockConflicts(oper);
                    if (!found.events.empty()) return false;
                    InsertLockRows(oper);
                    return true;
                });
                // From here the transaction has ended. The dialogs below stay open as long as the
                // user likes, and other programs must not wait for the turn meanwhile.
                if (written) return true;
            } else {
                found = ReadLockConflicts(oper);
            }
            const std::vector<TLockEvent>& conflicts = found.events;
            // Without the right to break, every conflict is one that cannot be broken.
            const bool refuse = found.unbreakable || !mayBreak;
            if (!conflicts.empty() && (pass == 0 || refuse)) {
                QStringList lines{T(LockText::NotLocked)};
                for (const TLockEvent& e : conflicts) {
                    // Breakable conflicts were accepted in the first pass; the second names only
                    // those that appeared since and cannot be broken.
                    if (pass == 1 && e.NoBreak == 0 && mayBreak) continue;
                    lines << QString() << LockObjectCaption(*e.Object)
                          << T(LockText::Operator) + e.User + T(LockText::Start) + e.StartDate + u' ' + e.StartTime +
                                 T(LockText::ModeWord) + T(e.Mode != 0 ? LockText::ModeModify : LockText::ModeRead);
                }
                // The heading is always the first line, so more than one line means that a
                // conflict was listed.
                if (lines.size() > 1) {
                    if (refuse) {
                        lines << QString() << T(LockText::CannotRun);
                        ShowLockProtocol(lines, oper.Name, kOkOnly, waitVisible, false);
                        oper.Locked = false;
                        return false;
                    }
                    lines << QString() << T(LockText::OkBreaks);
                    if (!ShowLockProtocol(lines, oper.Name, 0, waitVisible, true)) {
                        oper.Locked = false;
                        return false;
                    }
                }
            }
            if (pass == 0) {
                // The user chose to break: this holding's rows are written beside the others'.
                InLockTurn(oper, [&] {
                    // Written without a new check, as the conflicts are known and accepted. Those
                    // that arose while the dialog was open are found by the second pass, which by
                    // then has this holding's GUID to give to the query.
                    InsertLockRows(oper);
                    return true;
                });
                continue;
            }
            if (!found.rowIds.isEmpty()) {
                for (const QString& id : found.rowIds) {
                    TLockStatement brk("LOCKSLOG_BREAK", LockText::TblLog);
                    brk.Set("USER", oper.User);
                    brk.Set("ID", id.toInt());
                    brk.Exec();
                }
                // One arg call fills all three places, so a "%3" inside the operation's name is
                // not taken for a place marker. Rows 17 and 18 appear as "17,18".
                Audit(T(LockText::BreakAudit).arg(oper.Code, oper.Name, found.rowIds.join(u',')));
            }
            return true;
        }
        return true;
    } catch (const Exception& e) {
        // The wait window is taken down before the error is shown and is not brought back, since
        // the lock has failed.
        if (waitVisible) {
            SetWaitMessage(QString(), true, false);
            HideWaitWindow();
        }
        ShowAppException(e);
        oper.Locked = false;
        return false;
    }
}

void TLockEngine::Unlock(TLockOper& oper, int state, const QString& text)
{
    // No GUID means that no rows were written, so there is nothing to close.
    if (oper.Guid.isEmpty()) {
        oper.Locked = false;
        return;
    }
    const bool waitVisible = IsWaitWindowVisible();
    try {
        LockConnection();
        TLockStatement unlock("LOCKSLOG_UNLOCK", LockText::TblLog);
        unlock.Set("OPER", oper.Code);
        unlock.Set("GUID", oper.Guid);
        unlock.Set("STAT", state);
        unlock.SetDate("DEND", QDate::currentDate());
        unlock.Set("TEND", TimeText());
        const int rows = unlock.Exec();
        // Breaks are reported only for state 1, when the caller gave a closing text and rows were
        // really closed.
        if (rows > 0 && state == 1 && !text.isEmpty() && !oper.Objects.empty()) {
            TLockStatement broken("LOCKSLOG_BROKEN", LockText::TblLog);
            broken.Set("OPER", oper.Code);
            broken.Set("GUID", oper.Guid);
            broken.Open();
            TQuery& q = broken.Q();
            QStringList lines{T(LockText::WereBroken)};
            for (q.First(); !q.Eof(); q.Next()) {
                // The object can be absent from the list in memory; the caption is then put
                // together from the columns of the log row, as "name (code)".
                const TLockObject* object = FindLockObject(oper.Objects, Col(q, 0), Col(q, 1));
                const QString caption = object ? LockObjectCaption(*object) : Col(q, 2) + QStringLiteral(" (") + Col(q, 0) + u')';
                lines << QString() << caption << T(LockText::FirstBreaker) + Col(q, 3);
            }
            if (lines.size() > 1) {
                lines << QString() << text;
                ShowLockProtocol(lines, oper.Name, kOkOnly, waitVisible, true);
            }
        }
    } catch (const Exception& e) {
        if (waitVisible) HideWaitWindow();
        ShowAppException(e);
        if (waitVisible) ShowWaitWindow(true);
    }
    // Cleared last, because both statements above find the rows by it. This happens after an error
    // too, so the next Lock makes a new GUID.
    oper.Guid.clear();
    oper.Locked = false;
}

// Identifiers of priority 1: the object's parameters come before every other name.
class TLockParamIds final : public TEvIdsBF {
public:
    TLockParamIds() : TEvIdsBF(QString(), QString()) {}
    qint16 Priority() const override { return 1; }
};

}  // namespace

TLockAdminHooks& LockAdminHooks()
{
    static TLockAdminHooks hooks;
    return hooks;
}

TLockService& LockEngine()
{
    static TLockEngine engine;
    return engine;
}

void InstallLockEngine()
{
    SetLockService(&LockEngine());
    static bool closerAdded = false;
    // The flag lets the engine be installed repeatedly while the closer is added to the list only
    // once.
    if (!closerAdded) LogonConnectionClosers().push_back(CloseLockConnection);
    closerAdded = true;
}

QString LockQueryAlias(const char* name) { return QStringLiteral("Блокировки.") + QLatin1String(name); }

QString LockParamText(const QString& value)
{
    // The value "A;B=C\D" becomes "A\;B\=C\\D". The outer apostrophes are added after the escaping
    // and are not removed by SplitLockParamText; ReadLockConflicts takes them off.
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == u';' || c == u'=' || c == u'\\') text += u'\\';
        text += c;
    }
    if (value != value.trimmed()) text = u'\'' + text + u'\'';
    return text;
}

QStringList SplitLockParamText(const QString& text)
{
    QStringList lines;
    QString name, value;
    bool inValue = false, escaped = false;
    for (const QChar c : text) {
        // An escaped character is taken as it is, before the tests for separators:
        // "DOC=12\;3;YEAR=2024" splits into "DOC=12;3" and "YEAR=2024".
        if (escaped) {
            (inValue ? value : name) += c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u';') {
            lines << name + u'=' + value;
            name.clear();
            value.clear();
            inValue = false;
        } else if (c == u'=' && !inValue) {
            // Only the first "=" of a pair divides name from value; a later one falls through to
            // the value.
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
    }
    // The last pair has no ";" after it and is added here. Empty text gives no lines, while "A="
    // is kept as a pair with an empty value.
    if (!name.isEmpty() || inValue) lines << name + u'=' + value;
    return lines;
}

bool MatchLockCodes(const TLockParam& param, const QString& other)
{
    // A missing value on either side means "any", so it overlaps everything. Without a compare
    // procedure the texts must be equal, case included.
    if (param.Value.isEmpty() || other.isEmpty()) return true;
    if (param.CompareProc.isEmpty()) return param.Value == other;
    return CallLockCompare(param.CompareModule, param.CompareProc, param.Value, other) != 0;
}

int CallLockCompare(const QString& module, const QString& proc, const QString& value, const QString& other)
{
    using TCompareProc = int (*)(const char*, const char*);
    try {
        const auto f = reinterpret_cast<TCompareProc>(ResolveFunction(module, proc));
        if (!f) return 1;
        // The procedure gets UTF-8 text, this holding's value first. The two arrays are named so
        // that their buffers live until the call returns.
        const QByteArray a = value.toUtf8(), b = other.toUtf8();
        return f(a.constData(), b.constData());
    } catch (...) {
        // A comparison that cannot be made counts as a conflict.
        return 1;
    }
}

QString LockObjectCaption(const TLockObject& object)
{
    if (object.CaptionFormula.trimmed().isEmpty()) return object.Title;
    try {
        TEvaluate ev;
        auto* ids = new TLockParamIds;
        for (const auto& p : object.Params)
            ids->AddId(std::make_unique<TEvIdConst>(p->Name, p->Name, Number_Value(p->Value), QString(), TEvGroup(TEvGroup::Other)));
        ev.AddIds(ids, true, true);
        const TEvError error = ev.Compile(object.CaptionFormula);
        // A formula with an error, or with a result that is not text, such as a number, falls back
        // to the title. Exceptions end there too, so a bad caption formula does not stop the
        // protocol from being shown.
        if (error.Code == 0 && ev.Result.Type == evtString) return ev.Result.AsString();
    } catch (const Exception&) {
    }
    return object.Title;
}
