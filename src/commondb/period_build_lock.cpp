#include "commondb/period_build_lock.h"

#include "platform/base/exception.h"
#include "platform/db/db_error.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/tbl_info.h"
#include "platform/db/table.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"


namespace {

bool Conflict(const EDBEngineError& e)
{
    const int code = e.ErrorCode();
    return code == DbiErr::Locked || code == DbiErr::RecChanged || code == DbiErr::KeyViol;
}

const QString kLockAlias = QStringLiteral("OC_LOCK");

// The description the installation ships (TBLMAN.TXT), for a dictionary of an older one.
void DescribeLockTable(const TTblInfo& target)
{
    TTblInfo info;
    info.Alias = info.PhysicalName = kLockAlias;
    info.Caption = QStringLiteral("Построения за период");
    info.Database = target.Database;
    info.ServerKind = quint8(target.EffectiveServerKind());
    TTblField* name = info.Fields.Add();
    name->Alias = name->FieldName = QStringLiteral("NAME");
    name->Kind = quint8(TblKind::Character);
    name->Length = 40;
    TTblIndex* pk = info.Indexes.Add();
    pk->Name = QStringLiteral("OC_LOCK_PK");
    pk->Key = QStringLiteral("NAME");
    pk->Primary = pk->Unique = true;
    GetTblMan()->SaveTblInfo(info, false);
}

}  // namespace

void PreparePeriodLock(const TTblInfo& target)
{
    if (target.EffectiveServerKind() == skLocal) return;
    TTblMan* man = GetTblMan();
    if (!man->FindItem(kLockAlias)) DescribeLockTable(target);
    TTblInfo lock;
    man->ReadTblInfo(kLockAlias, lock);
    TTable table;
    table.DatabaseName = lock.Database;
    table.TableName = lock.PhysicalName;
    if (!table.Exists()) {
        try {
            TXTable made;
            made.SetTblAlias(kLockAlias);
            made.CreateTable(false, true);
        } catch (const EDatabaseError&) {
            // Another user made it at the same moment.
            if (!table.Exists()) throw;
        }
    }
}

void LockPeriodBuild(const TTblInfo& target, const QString& period, const QString& busyText)
{
    if (target.EffectiveServerKind() == skLocal) return;
    TTblInfo lock;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_LOCK"), lock);
    const int kind = target.EffectiveServerKind();
    const QString table = SqlIdentifier(lock.PhysicalName, kind, true);
    const QString name = SqlIdentifier(lock.FieldNameByAlias(QStringLiteral("NAME")), kind);
    const QString key = target.Alias.trimmed().toUpper() + u' ' + period.trimmed();
    try {
        // An update of the row to itself is a write: it holds the row to the end of the
        // transaction, and waits for another holder to end his.
        TQuery update;
        update.DatabaseName = target.Database;
        update.SQL << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + name + u'=' + name
                   << QStringLiteral("WHERE ") + name + QStringLiteral("=:NAME");
        update.ParamByName(QStringLiteral("NAME")).SetAsString(key);
        update.ExecSQL();
        if (update.RowsAffected() > 0) return;
        // The first build of the period: the new row is held the same way, and a second
        // builder making it too waits on its key and is then refused.
        TQuery insert;
        insert.DatabaseName = target.Database;
        insert.SQL << QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + name + QStringLiteral(") VALUES (:NAME)");
        insert.ParamByName(QStringLiteral("NAME")).SetAsString(key);
        insert.ExecSQL();
    } catch (const EDBEngineError& e) {
        if (Conflict(e)) throw Exception(busyText);
        throw;
    }
}

std::function<void(const QString& tableAlias)>& PeriodBuildPause()
{
    static std::function<void(const QString&)> pause;
    return pause;
}

void PausePeriodBuild(const QString& tableAlias)
{
    if (auto& pause = PeriodBuildPause()) pause(tableAlias);
}
