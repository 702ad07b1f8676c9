#include "commondb/live_mark.h"

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#ifdef TRAMIN_HAVE_FBCLIENT
#include "platform/db/firebird_client.h"
#endif

#include <QFileInfo>
#include <QDir>
#include <QLockFile>
#include <QSqlDriver>
#include <QUuid>

namespace {

// Only identities of the form QUuid writes reach a statement's text.
bool IsMarkId(const QString& id) { return id.size() == 38 && !QUuid::fromString(id).isNull(); }

#ifdef TRAMIN_HAVE_FBCLIENT
// Tries the row of another program's mark without waiting: while that program lives, its
// holder keeps the row locked and the update fails at once. A row that could be taken is
// removed. -1 when the server could not be asked.
int TakeServerMark(TDatabase& db, const QString& id)
{
    const QVariant handle = db.Handle().driver()->handle();
    if (!IsAttachmentHandle(handle)) return -1;
    isc_db_handle attachment = *static_cast<const isc_db_handle*>(handle.constData());
    static const char tpb[] = {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
                               char(isc_tpb_rec_version), char(isc_tpb_nowait)};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &attachment, int(sizeof tpb), tpb)) return -1;
    const QByteArray quoted = id.toLatin1();
    const QByteArray update = "UPDATE LOCKLIVE SET USERNAME = USERNAME WHERE ID = '" + quoted + "'";
    const QByteArray remove = "DELETE FROM LOCKLIVE WHERE ID = '" + quoted + "'";
    if (isc_dsql_execute_immediate(status, &attachment, &tr, 0, update.constData(), 3, nullptr) ||
        isc_dsql_execute_immediate(status, &attachment, &tr, 0, remove.constData(), 3, nullptr)) {
        ISC_STATUS_ARRAY ignored{};
        isc_rollback_transaction(ignored, &tr);
        return 1;
    }
    if (isc_commit_transaction(status, &tr)) {
        ISC_STATUS_ARRAY ignored{};
        if (tr) isc_rollback_transaction(ignored, &tr);
        return 1;
    }
    return 0;
}
#endif

}  // namespace

TLiveMark::TLiveMark(TDatabase* shared, std::unique_ptr<TDatabase> holder, const QString& folder)
    : id_(QUuid::createUuid().toString()), folder_(folder), shared_(shared), holder_(std::move(holder))
{
    if (!holder_) {
        if (!QDir().mkpath(folder_)) throw Exception(QStringLiteral("Не удалось создать папку %1").arg(folder_));
        file_ = std::make_unique<QLockFile>(FilePath(id_));
        file_->setStaleLockTime(0);
        if (!file_->tryLock(0)) throw Exception(QStringLiteral("Не удалось создать файл %1").arg(FilePath(id_)));
        return;
    }
    TQuery insert;
    insert.DatabaseName = shared_->DatabaseName;
    insert.SQL = QStringList{QStringLiteral("INSERT INTO LOCKLIVE (ID, USERNAME, DSTART) VALUES (:ID, :USERNAME, :DSTART)")};
    insert.ParamByName(QStringLiteral("ID")).SetAsString(id_);
    insert.ParamByName(QStringLiteral("USERNAME")).SetAsString(qEnvironmentVariable("USER"));
    insert.ParamByName(QStringLiteral("DSTART")).SetAsDateTime(Now());
    insert.ExecSQL();
    holder_->StartTransaction();
    TQuery hold;
    hold.DatabaseName = holder_->DatabaseName;
    hold.SQL = QStringList{QStringLiteral("UPDATE LOCKLIVE SET USERNAME = USERNAME WHERE ID = :ID")};
    hold.ParamByName(QStringLiteral("ID")).SetAsString(id_);
    hold.ExecSQL();
}

TLiveMark::~TLiveMark()
{
    if (file_) {
        file_->unlock();
        return;
    }
    try {
        if (holder_ && holder_->Connected() && holder_->InTransaction()) holder_->Rollback();
        if (shared_ && shared_->Connected()) {
            TQuery remove;
            remove.DatabaseName = shared_->DatabaseName;
            remove.SQL = QStringList{QStringLiteral("DELETE FROM LOCKLIVE WHERE ID = :ID")};
            remove.ParamByName(QStringLiteral("ID")).SetAsString(id_);
            remove.ExecSQL();
        }
    } catch (const Exception&) {
        // The row of a mark no longer held is taken away by the next program that meets it.
    }
}

QString TLiveMark::FilePath(const QString& id) const
{
    QString name = id;
    name.remove(u'{').remove(u'}');
    return QDir(folder_).filePath(name + QStringLiteral(".live"));
}

bool TLiveMark::IsAlive(const QString& id)
{
    if (id == id_) return true;
    if (!IsMarkId(id)) return true;
    if (!holder_) {
        const QString path = FilePath(id);
        if (!QFileInfo::exists(path)) return false;
        QLockFile other(path);
        other.setStaleLockTime(0);
        // A lock file whose program is gone is stale: the lock is taken and removed at once.
        if (other.tryLock(0)) {
            other.unlock();
            return false;
        }
        return true;
    }
#ifdef TRAMIN_HAVE_FBCLIENT
    if (shared_ && shared_->Connected()) return TakeServerMark(*shared_, id) != 0;
#endif
    return true;
}
