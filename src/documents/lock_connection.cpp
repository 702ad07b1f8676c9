#include "documents/lock_connection.h"

#include "commondb/commondb_seams.h"
#include "commondb/live_mark.h"
#include "configdb/logon.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

struct TLockConnectionState {
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TLiveMark> mark;
};

TLockConnectionState& State()
{
    static TLockConnectionState state;
    return state;
}

const QString kName = QLatin1String(kLockConnection);

// A lock of another program is waited for a little, never without end.
constexpr int kLockBusyMs = 5000;

std::unique_ptr<TDatabase> MakeConnection(const QString& name)
{
    TDatabase* main = MainDatabase();
    if (!main || !main->Connected()) throw Exception(QStringLiteral("Нет соединения с основной базой данных"));
    if (main->ServerKind() == skLocal) {
        auto db = std::make_unique<TDatabase>(&main->Session());
        db->DatabaseName = name;
        db->DriverName = QStringLiteral("STANDARD");
        db->Params = {QStringLiteral("PATH=") + QFileInfo(main->Location()).absolutePath(),
                      QStringLiteral("DATABASE NAME=") + QLatin1String(kLockFile), QStringLiteral("CREATE=TRUE"),
                      QStringLiteral("BUSY TIMEOUT=%1").arg(kLockBusyMs)};
        db->LoginPrompt = false;
        db->Open();
        return db;
    }
    bool created = false;
    TDatabase* db = ::CreateTempConnection(name, main->DatabaseName, false, &created);
    if (!db) throw Exception(QStringLiteral("Нет соединения с основной базой данных"));
    if (!created) return nullptr;  // somebody else's of that name: left alone
    db->Params << QStringLiteral("BUSY TIMEOUT=%1").arg(kLockBusyMs);
    return std::unique_ptr<TDatabase>(db);
}

void MakeMissingTables()
{
    TTblMan* man = GetTblMan();
    for (const char* alias : kLockTables) {
        TTblInfo info;
        if (!man->GetTblInfo(QLatin1String(alias), info)) continue;
        TTable table;
        table.DatabaseName = info.Database;
        table.TableName = info.PhysicalName;
        if (table.Exists()) continue;
        try {
            TXTable made;
            made.SetTblAlias(QLatin1String(alias));
            made.CreateTable(false, true);
        } catch (const EDatabaseError&) {
            // Another program made it at the same moment.
            if (!table.Exists()) throw;
        }
    }
}

}  // namespace

TDatabase& LockConnection()
{
    TLockConnectionState& s = State();
    if (s.database && s.database->Connected() && s.mark) return *s.database;
    if (!s.database || !s.database->Connected()) {
        s.mark.reset();
        s.database.reset();
        auto db = MakeConnection(kName);
        if (!db) throw Exception(QStringLiteral("Соединение %1 уже занято").arg(kName));
        s.database = std::move(db);
    }
    MakeMissingTables();
    std::unique_ptr<TDatabase> holder;
    if (s.database->ServerKind() != skLocal) {
        holder = MakeConnection(QStringLiteral("TMP_LOCKLIVE"));
        if (!holder) throw Exception(QStringLiteral("Соединение TMP_LOCKLIVE уже занято"));
    }
    const QString folder = QFileInfo(s.database->Location()).absolutePath() + QStringLiteral("/traminlocks.live");
    s.mark = std::make_unique<TLiveMark>(s.database.get(), std::move(holder), folder);
    return *s.database;
}

TDatabase* FindLockConnection() { return State().database.get(); }

TLiveMark& LockLiveMark()
{
    LockConnection();
    return *State().mark;
}

void CloseLockConnection()
{
    TLockConnectionState& s = State();
    s.mark.reset();
    s.database.reset();
}
