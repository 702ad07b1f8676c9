/*
 * Opens and keeps the one connection the lock tables are worked through, together with the live
 * mark built on it. The first request connects, creates the lock tables that do not exist, fills
 * the new ones with default rows and then makes the mark; later requests reuse the result while
 * the connection holds. Connection and mark live in one shared state, and the mark has to go
 * before the connection it points to. Closing empties the state, and the next request starts over.
 */
#include "documents/lock_connection.h"

#include "commondb/commondb_seams.h"
#include "commondb/live_mark.h"
#include "configdb/logon.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/db_error.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>

#include <memory>

namespace {

// Members are destroyed in reverse order, so the mark, which holds a plain pointer to the
// database, goes first; keep it declared last.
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

// Returns null only when a server connection of that name already exists; a main database that is
// missing or not connected raises an exception instead.
std::unique_ptr<TDatabase> MakeConnection(const QString& name)
{
    TDatabase* main = MainDatabase();
    if (!main || !main->Connected()) throw Exception(QStringLiteral("Нет соединения с основной базой данных"));
    if (main->ServerKind() == skLocal) {
        auto db = std::make_unique<TDatabase>(&main->Session());
        db->DatabaseName = name;
        db->DriverName = QStringLiteral("STANDARD");
        // A local main database gets a separate lock file in its own folder, created on first use,
        // so lock writes do not go into the main file.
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
    // Ownership is taken only of a connection this call created; deleting one that was already
    // there would pull it from under its user.
    return std::unique_ptr<TDatabase>(db);
}

// The columns LOCKS.TSV gives, per table, in its order.
const QStringList* DefaultColumns(const QString& table)
{
    // The order here is the contract with the file: cell i after the table name goes to column i,
    // so inserting a column in the middle shifts the values of every later one.
    static const QHash<QString, QStringList> columns = {
        {QStringLiteral("LOCKOPER"), {QStringLiteral("OPERCODE"), QStringLiteral("OPERNAME")}},
        {QStringLiteral("LOCKSOBJ"), {QStringLiteral("OBJCODE"), QStringLiteral("OBJNAME")}},
        {QStringLiteral("LOCKSPRM"),
         {QStringLiteral("COBJ"), QStringLiteral("NAME"), QStringLiteral("DESCR"), QStringLiteral("CMPPROC"), QStringLiteral("CMPMOD"),
          QStringLiteral("KEYMARK")}},
        {QStringLiteral("LOCKLIST"),
         {QStringLiteral("OPER"), QStringLiteral("OBJCODE"), QStringLiteral("IREG"), QStringLiteral("IBRK"), QStringLiteral("FORMULA")}},
    };
    const auto it = columns.find(table);
    return it == columns.end() ? nullptr : &it.value();
}

// A lock table made just now starts with the shipped configuration's rows.
void FillDefaultRows(const QStringList& made)
{
    QFile file(QStringLiteral(":/default/LOCKS.TSV"));
    // Without the resource the new tables simply stay empty; this is not treated as an error.
    if (!file.open(QIODevice::ReadOnly)) return;
    TTblMan* man = GetTblMan();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        QStringList cells = line.split(u'\t');
        const QString table = cells.takeFirst().trimmed();
        const QStringList* columns = DefaultColumns(table);
        // Only tables made in this run are filled, so rows that were changed or deleted in an
        // existing table do not come back.
        if (!columns || !made.contains(table)) continue;
        TTblInfo info;
        if (!man->GetTblInfo(table, info)) continue;
        TQuery insert;
        insert.DatabaseName = info.Database;
        QStringList names, marks;
        for (int i = 0; i < columns->size(); ++i) {
            names << info.FieldNameByAlias(columns->at(i));
            marks << QStringLiteral(":C%1").arg(i);
        }
        insert.SQL = QStringList{QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(info.PhysicalName, names.join(u','), marks.join(u','))};
        for (int i = 0; i < columns->size(); ++i) {
            // A line shorter than the column list is allowed: the missing cells become empty text,
            // or 0 for IREG and IBRK. Trimming also drops a carriage return at the end of the
            // line.
            const QString value = i < cells.size() ? cells[i].trimmed() : QString();
            TParam& p = insert.ParamByName(QStringLiteral("C%1").arg(i));
            if (columns->at(i) == u"IREG" || columns->at(i) == u"IBRK")
                p.SetAsInteger(value.toInt());
            else
                p.SetAsString(value);
        }
        insert.ExecSQL();
    }
}

void MakeMissingTables()
{
    TTblMan* man = GetTblMan();
    QStringList made;
    for (const char* alias : kLockTables) {
        TTblInfo info;
        // An alias the table manager does not describe is passed over, and the other tables are
        // still made.
        if (!man->GetTblInfo(QLatin1String(alias), info)) continue;
        TTable table;
        table.DatabaseName = info.Database;
        table.TableName = info.PhysicalName;
        if (table.Exists()) continue;
        try {
            TXTable maker;
            maker.SetTblAlias(QLatin1String(alias));
            maker.CreateTable(false, true);
            made << QLatin1String(alias);
        } catch (const EDatabaseError&) {
            // Another program made it at the same moment.
            if (!table.Exists()) throw;
        }
    }
    if (!made.isEmpty()) FillDefaultRows(made);
}

}  // namespace

TDatabase& LockConnection()
{
    TLockConnectionState& s = State();
    // All three are checked because a call can fail after the database was stored but before the
    // mark was made; the next call then keeps the open database and repeats only the steps below.
    if (s.database && s.database->Connected() && s.mark) return *s.database;
    if (!s.database || !s.database->Connected()) {
        // The mark goes first because it points to the database released on the next line.
        s.mark.reset();
        s.database.reset();
        auto db = MakeConnection(kName);
        if (!db) throw Exception(QStringLiteral("Соединение %1 уже занято").arg(kName));
        s.database = std::move(db);
    }
    MakeMissingTables();
    std::unique_ptr<TDatabase> holder;
    // On a server the mark gets a second connection of its own, handed over to it below; for a
    // local database the holder stays null.
    if (s.database->ServerKind() != skLocal) {
        holder = MakeConnection(QStringLiteral("TMP_LOCKLIVE"));
        if (!holder) throw Exception(QStringLiteral("Соединение TMP_LOCKLIVE уже занято"));
    }
    const QString folder = QFileInfo(s.database->Location()).absolutePath() + QStringLiteral("/traminlocks.live");
    s.mark = std::make_unique<TLiveMark>(s.database.get(), std::move(holder), folder);
    return *s.database;
}

// Does not open anything: the result is null before the first LockConnection and after
// CloseLockConnection.
TDatabase* FindLockConnection() { return State().database.get(); }

TLiveMark& LockLiveMark()
{
    // Opening first guarantees the mark exists, since LockConnection either returns with it set or
    // throws.
    LockConnection();
    return *State().mark;
}

// References got earlier from LockConnection or LockLiveMark are invalid after this call and must
// be asked for again. Calling it with nothing open does nothing.
void CloseLockConnection()
{
    TLockConnectionState& s = State();
    s.mark.reset();
    s.database.reset();
}
