// The steps an extended table runs around deleting a record: the form's event procedures,
// the check that the record to delete is still the one meant, and the rows that go with it.
#include "tables/xtable.h"
#include "tables/xtable_hooks.h"

#include "common/seam.h"
#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/event_proc_saver.h"
#include "tables/tbl_man.h"
#include "tables/xtable_file_rows.h"
#include "tables/xtable_texts.h"
#include "tables/xtransaction.h"

namespace {

enum class TFileKind { None, Indexed, InRecord };

TFileKind FileKindOf(const TTblField& desc)
{
    const qsizetype at = desc.ElementName.indexOf(u'@');
    if (at < 0) return TFileKind::None;
    const QString kind = desc.ElementName.mid(at + 1);
    if (kind.compare(QLatin1String("IXFILE"), Qt::CaseInsensitive) == 0) return TFileKind::Indexed;
    if (kind.compare(QLatin1String("XFILE"), Qt::CaseInsensitive) == 0) return TFileKind::InRecord;
    return TFileKind::None;
}

[[noreturn]] void RaiseRecordMissing() { throw Exception(QString::fromUtf16(XTableText::DeletedRecordMissing)); }

XTableFileRows g_defaultFileRows;
TSeam<XTableFileRows> g_fileRows(g_defaultFileRows);

}  // namespace

bool XTableFileRows::HasFileFields(const TXTable& table)
{
    for (const auto& desc : table.TblInfo().Fields) {
        if (FileKindOf(*desc) != TFileKind::None) return true;
    }
    return false;
}

void XTableFileRows::DeleteIndexedFileRows(TXTable& table)
{
    std::unique_ptr<TTblInfo> companion;
    for (const auto& desc : table.TblInfo().Fields) {
        if (FileKindOf(*desc) != TFileKind::Indexed || !desc->Field || desc->Field->IsNull()) continue;
        const QVariant value = desc->Field->Value();
        if (value.toString().isEmpty()) continue;
        if (!companion) {
            companion = std::make_unique<TTblInfo>();
            GetTblMan()->ReadTblInfo(table.TblAlias() + QStringLiteral("_G"), *companion);
        }
        const TTblField* key = companion->Fields.GetItem(0);
        if (!key) continue;
        TQuery query;
        query.DatabaseName = companion->Database;
        const int kind = companion->ServerKind;
        query.SQL << QStringLiteral("DELETE FROM ") + SqlIdentifier(companion->PhysicalName.trimmed(), kind, true) +
                         QStringLiteral(" WHERE ") + SqlIdentifier(key->FieldName, kind) + QStringLiteral(" = :KEYVALUE");
        query.ParamByName(QStringLiteral("KEYVALUE")).SetValue(value);
        query.ExecSQL();
    }
}

XTableFileRows& GetXTableFileRows() { return g_fileRows.Get(); }

XTableFileRows* SetXTableFileRows(XTableFileRows* rows) { return g_fileRows.Set(rows); }

void TXTable::DoBeforeDelete()
{
    const TBookmark mark = GetBookmark();
    try {
        if (XBeforeDelete) XBeforeDelete(*this);
        // Without a table: the deferral of a locked form is for "after" procedures only.
        TEventProcSaver saver(FEventProcs[5], nullptr);
        if (!RunEventProc(saver.Saved())) Abort();
    } catch (Exception& error) {
        if (!FOnDeleteErrorHook) throw;
        quint8 action = 0;
        FOnDeleteErrorHook(*this, error, action);
        if (action == 0) throw;
        if (action == 1) Abort();
    }
    // Whatever the hook answered: deleting the record that happens to be current instead of
    // the one that vanished would lose a record nobody asked to delete.
    if (!BookmarkValid(mark)) RaiseRecordMissing();
    GotoBookmark(mark);
}

// The record goes first: its delete may still fail (a reference, a lock, another user), and
// the server row and file rows must not be gone when it does.
void TXTable::ApplyDelete(const QVariant* old)
{
    TXTransaction transaction(DatabaseName);
    transaction.Start();
    try {
        if (FBeforeRowDelete) FBeforeRowDelete(*this, transaction);
        try {
            TPreXTable::ApplyDelete(old);
        } catch (const EDBEngineError& error) {
            if (error.ErrorCode() == DbiErr::RecDeleted) RaiseRecordMissing();
            throw;
        }
        if (FOnRecordDeleted) FOnRecordDeleted(*this);
        XTableFileRows& files = GetXTableFileRows();
        if (files.HasFileFields(*this)) files.DeleteIndexedFileRows(*this);
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        throw;
    }
}

void TXTable::DoAfterDelete()
{
    NotifyRowsWritten(FTblAlias);
    if (XAfterDelete) XAfterDelete(*this);
    TEventProcSaver saver(FEventProcs[6], this);
    if (saver.Run) RunEventProc(saver.Saved());
}
