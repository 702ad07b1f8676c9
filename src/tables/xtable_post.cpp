// The steps an extended table runs around a new record and a post: the form's event
// procedures, the key values of the restriction, defaults, new identifiers, NOT NULL.
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"

#include "common/common_messages.h"
#include "common/mdate.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/field.h"
#include "platform/db/sqlite_setup.h"
#include "tables/event_proc_saver.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_man.h"
#include "platform/db/database.h"
#include "tables/tbl_services.h"
#include "tables/xtransaction.h"

namespace {

inline constexpr int kDefaultValueError = 10036;
inline constexpr int kFieldRequired = 11015;

// Puts the flag back whatever way the step list ends.
class TChecksOffScope {
public:
    explicit TChecksOffScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~TChecksOffScope() { flag_ = saved_; }
    TChecksOffScope(const TChecksOffScope&) = delete;
    TChecksOffScope& operator=(const TChecksOffScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// A read-only key field takes its value; its state comes back also on failure.
class TWritableScope {
public:
    explicit TWritableScope(TField& field) : field_(field), saved_(field.ReadOnly) { field_.ReadOnly = false; }
    ~TWritableScope() { field_.ReadOnly = saved_; }
    TWritableScope(const TWritableScope&) = delete;
    TWritableScope& operator=(const TWritableScope&) = delete;

private:
    TField& field_;
    bool saved_;
};

}  // namespace

QString TXTable::DefaultValueMessage(const TTblField& desc)
{
    QString shown = desc.DefaultValue;
    if (shown.isEmpty())
        shown = QStringLiteral("<пусто>");
    else if (shown.trimmed().isEmpty())
        shown = QStringLiteral("<пробел>");
    return FormatTblString(kDefaultValueError, {shown, desc.FieldName});
}

// Every database here is reached through SQL: SQLite, which the engine reports as a local
// kind, writes by statements as the servers do.
bool IsSQLDatabase(const QString& databaseAlias) { return GetTblMan()->GetDatabase(databaseAlias) != nullptr; }

bool TXTable::OnSqlRoad() const { return !FUseTempCargo && IsSQLDatabase(DatabaseName); }

bool TXTable::KeepsLocalRules() const
{
    if (FUseTempCargo) return true;
    TDatabase* db = GetTblMan()->GetDatabase(DatabaseName);
    return !db || db->ServerKind() == skLocal;
}

bool TXTable::RunEventProc(int index)
{
    if (!FRunEventProcs || index < 0 || index >= 7) return true;
    TEventProcSaver saver(FEventProcs[index], this);
    if (!saver.Run) return true;
    return RunEventProc(saver.Saved());
}

bool TXTable::RunEventProc(const QString& procedure)
{
    if (!FRunEventProcs || procedure.trimmed().isEmpty()) return true;
    return RunEventProcedure(*this, procedure) == QStringLiteral("0");
}

void TXTable::AssignNewIdField()
{
    for (const auto& desc : FTblInfo->Fields) {
        if (desc->SubType != TblSubtype::AutoIncId) continue;
        if (desc->Field && desc->Field->IsNull()) {
            const qint64 id = GetTblServices().NewId(FTblInfo->PhysicalName, FTblInfo->Database, desc->FieldName, 1);
            TWritableScope writable(*desc->Field);
            desc->Field->SetValue(QVariant(id));
        }
        return;
    }
}

void TXTable::DoOnNewRecord()
{
    // A refused or failed new record is not left standing: the data set would post it at
    // the next move.
    try {
        NewRecordSteps();
        if (XOnNewRecord) XOnNewRecord(*this);
    } catch (...) {
        Cancel();
        throw;
    }
}

void TXTable::NewRecordSteps()
{
    if (!RunEventProc(0)) Abort();
    {
        TChecksOffScope checksOff(FChecksOff);
        for (int i = RestrictInfo.NumKeyVals - 1; i >= 0; --i) {
            TField* field = RestrictInfo.KeyFieldObj[i];
            if (!field) continue;
            try {
                TWritableScope writable(*field);
                const QString text = RestrictInfo.KeyVal[i];
                const bool dateField = field->DataType() == ftDate || field->DataType() == ftDateTime;
                if (!text.trimmed().isEmpty() && RestrictInfo.KeyDateText[i] && dateField) {
                    bool ok = false;
                    const TMDate date = TMDate::Parse(text.trimmed(), ok);
                    if (!ok || date.IsNull()) throw Exception(CommonMessage(CommonText::BadDateFormat));
                    field->SetAsDate(ToQDate(date.DateTime()));
                } else {
                    const TTblField* desc = nullptr;
                    for (const auto& d : FTblInfo->Fields)
                        if (d->Field == field) desc = d.get();
                    const bool character = desc ? desc->Kind == TblKind::Character : field->DataType() == ftString;
                    // The key range and the restriction's condition compare the value without
                    // its trailing blanks (a blank value as one blank): the new row is written
                    // so, or it would fall outside the rows shown once it is read again.
                    QString value = character ? TrimRight(text) : text.trimmed();
                    if (character && value.isEmpty() && !text.isEmpty()) value = QStringLiteral(" ");
                    field->SetAsString(value);
                }
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                throw EXTableError(FTblAlias, QString::fromUtf8(e.what()), TblMsg::KeyRestrictionError);
            }
        }
        for (const auto& desc : FTblInfo->Fields) {
            if (!desc->Field || !desc->HasDefault || IsFixedByRestriction(*desc)) continue;
            if (!TTblField::ApplyDefault(*desc, *desc->Field)) {
                if (State() != dsInsert) Abort();
                throw EXTableError(FTblAlias, DefaultValueMessage(*desc));
            }
        }
        AssignNewIdField();
    }
}

void TXTable::DoBeforePost()
{
    // The uniqueness of unique indexes is the server's: a unique index refuses a duplicate
    // at the write itself, where a search beforehand could miss another user's row.
    {
        TChecksOffScope checksOff(FChecksOff);
        for (const auto& desc : FTblInfo->Fields) {
            if (!desc->Field || !desc->HasDefault || !desc->DefaultOnChange || IsFixedByRestriction(*desc)) continue;
            if (!TTblField::ApplyDefault(*desc, *desc->Field)) throw EXTableError(FTblAlias, DefaultValueMessage(*desc));
        }
    }
    // SQLite writes through SQL but keeps the local kinds' check and its message.
    if (KeepsLocalRules()) {
        for (const auto& desc : FTblInfo->Fields) {
            if (!desc->NotNull || !desc->Field || desc->Field->DataType() == ftAutoInc ||
                desc->SubType == TblSubtype::AutoInc)
                continue;
            if (desc->Field->IsNull() || desc->Field->AsString().trimmed().isEmpty())
                throw EXTableError(FTblAlias, desc->Caption, kFieldRequired);
        }
    }
    const bool editing = State() == dsEdit;
    FPostedAsIs = editing && FTempMode && FCopyWrites.known && !XBeforePost && !FOnRecordChecked && !FOnRecordChecked2 &&
                  (!FRunEventProcs || FEventProcs[1].trimmed().isEmpty());
    if (FPostedAsIs) {
        // The row the copy last gave or took, and nothing written to the copy since.
        TField* key = FTempKeyField.isEmpty() ? nullptr : FindField(FTempKeyField);
        quint64 now = 0;
        FPostedAsIs = key && !key->IsNull() && key->Value() == FCopyWrites.key && CopyWritesNow(now) && now == FCopyWrites.seen;
        FCopyWrites.atPost = now;
    }
    FCopyWrites.known = false;
    if (XBeforePost) XBeforePost(*this);
    FLastPostState = editing ? 2 : 3;
    if (!RunEventProc(editing ? 1 : 2)) Abort();
    if (FOnRecordChecked) FOnRecordChecked(*this);
    if (FOnRecordChecked2) FOnRecordChecked2(*this);
}

namespace {

// The after-save procedure that follows a post begun in that state, -1 with none.
int AfterPostProcIndex(quint8 lastPostState) { return lastPostState == 2 ? 3 : lastPostState == 3 ? 4 : -1; }

}  // namespace

bool TXTable::BeginPostTransaction()
{
    FPostTransaction.reset();
    const int index = AfterPostProcIndex(FLastPostState);
    if (!FPostInTransaction && (!FRunEventProcs || index < 0 || FEventProcs[index].trimmed().isEmpty())) return false;
    if (FBeforePostTransaction) FBeforePostTransaction(*this);
    TDatabase* db = GetTblMan()->GetDatabase(DatabaseName);
    const bool nested = FPostInTransaction && FNestPostTransaction;
    if (!db || !db->Connected() || (db->InTransaction() && !nested)) return false;
    FPostTransaction = std::make_shared<TXTransaction>(db, nested ? TXTransaction::TNesting::Savepoint : TXTransaction::TNesting::None);
    FPostTransaction->Start();
    return FPostTransaction->IsStarted();
}

void TXTable::EndPostTransaction(bool commit)
{
    if (!FPostTransaction) return;
    if (commit) {
        FPostTransaction->Commit();
    } else {
        FPostTransaction->Rollback();
    }
    FPostTransaction.reset();
}

bool TXTable::CopyWritesNow(quint64& writes)
{
    if (!FTempMode || UpdateObject) return false;
    TDatabase* db = GetTblMan()->GetDatabase(DatabaseName);
    return db && db->ServerKind() == skLocal && db->Connected() && SqliteTableWrites(db->Handle(), TableName.trimmed(), writes);
}

bool TXTable::PostedRowStandsAsIs()
{
    // The post wrote one row at most: its own.
    quint64 now = 0;
    return FPostedAsIs && CopyWritesNow(now) && now - FCopyWrites.atPost <= 1 && now >= FCopyWrites.atPost;
}

bool TXTable::RowStandsAsRead()
{
    if (KeyColumns().empty() || UpdatesPending() || OnUpdateRecord || !AddedReadCondition().isEmpty()) return false;
    std::vector<QVariant> binds;
    return ReadCondition(binds).isEmpty();
}

void TXTable::DoAfterPost()
{
    // The server's values of the row written: a changed row alone (all the rows again where it
    // moved in the order), a new one among the others where the server's order puts it.
    if (OnSqlRoad()) {
        if (FLastPostState == 2) {
            FRowAsPosted = PostedRowStandsAsIs();
            try {
                RefreshRecord();
            } catch (...) {
                FRowAsPosted = false;
                throw;
            }
            FRowAsPosted = false;
            // The row as the copy holds it now, and the copy's writes so far.
            TField* key = FTempKeyField.isEmpty() ? nullptr : FindField(FTempKeyField);
            quint64 now = 0;
            if (key && !key->IsNull() && CopyWritesNow(now)) FCopyWrites = {true, now, key->Value(), 0};
        } else {
            Refresh();
        }
    }
    FPostedAsIs = false;
    NotifyRowsWritten(FTblAlias);
    if (XAfterPost) XAfterPost(*this);
    const int index = AfterPostProcIndex(FLastPostState);
    FLastPostState = 0;
    // A refusal or a failure of the after-save procedure undoes the save it follows (the
    // post's transaction is rolled back and the record is back in edit); the procedure has
    // shown its error.
    if (index >= 0 && !RunEventProc(index)) Abort();
}
