/*
 * Records administrative events as rows of an audit table whose physical names come from the table
 * dictionary. A TEvent takes the user, role, workstation and program when constructed, and its
 * subclasses supply the caption. TDBEventLog::Write prepares the insert through Open on first use
 * and keeps it until CloseStatement. The cached log holds copies in memory, and Flush sends them
 * through a database log of its own that follows the On switch of the shared AuditLog.
 */
#include "admin/audit_log.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/desc_user.h"
#include "common/app_exception.h"
#include "platform/base/sysutils.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "platform/os/system_info.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

#include <QCoreApplication>

TEvent::TEvent(const QString& caption, const QString& message)
    : Caption(caption), Time(Now()), Message(message)
{
    // The user is read at construction, so a cached event keeps the person who caused it even if
    // someone else logs on before Flush.
    const TDescUser& user = GetAdmUser().CurrentUser;
    User = user.Login;
    Module = ApplicationTitle();
    Role = UserKindName(user.Kind);
    Workstation = HostName().left(255);
    // Qt can give the path once an application object exists; without one Executable stays empty.
    if (QCoreApplication::instance()) Executable = QCoreApplication::applicationFilePath();
}

TEnterEvent::TEnterEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventEnter), m) {}
TExitEvent::TExitEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventExit), m) {}
TChangePassEvent::TChangePassEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventChangePass), m) {}
TDelUserEvent::TDelUserEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventDelUser), m) {}
TNewUserEvent::TNewUserEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventNewUser), m) {}
TChangeUserEvent::TChangeUserEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventChangeUser), m) {}
TMenuClickEvent::TMenuClickEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventMenuClick), m) {}
TChangeMetaDataEvent::TChangeMetaDataEvent(const QString& m) : TEvent(AdmMessage(AdmText::EventMetaData), m) {}

namespace {

// MS SQL and Oracle stamp the row with the server's time.
QString TimeExpression(int serverKind)
{
    if (serverKind == 3) return QStringLiteral("CURRENT_TIMESTAMP");
    if (serverKind == 7) return QStringLiteral("SYSDATE");
    // Any other kind gets a placeholder that Write has to bind.
    return QStringLiteral(":SDATE");
}

bool HoldsEngineCode(const EDBEngineError& e, int code)
{
    for (int i = 0; i < e.ErrorCount(); ++i)
        if (e.Errors(i).ErrorCode == code) return true;
    return false;
}

}  // namespace

QStringList AuditInsertSql(const TTblInfo& info, int serverKind)
{
    auto f = [&](const char* alias) { return SqlIdentifier(info.FieldNameByAlias(QLatin1String(alias)), serverKind); };
    const QString table = SqlIdentifier(info.PhysicalName, serverKind, true);
    // Columns use physical names and parameters use alias names. Both lists must keep the same
    // order: TIME_EVENT is third among the columns, and the time expression is third among the
    // values.
    return {QStringLiteral("insert into ") + table + QStringLiteral(" (") + f("CAPTION"),
            QStringLiteral(",") + f("USER_NAME") + QStringLiteral(",") + f("TIME_EVENT"),
            QStringLiteral(",") + f("MODUL") + QStringLiteral(",") + f("USER_ROLE") + QStringLiteral(","),
            f("WORKSTATION") + QStringLiteral(",") + f("EXE_FILE") + QStringLiteral(","),
            f("MESSAGE") + QStringLiteral(")"),
            QStringLiteral(" values (:CAPTION, :USER_NAME,") + TimeExpression(serverKind) + QStringLiteral(" ,:MODUL"),
            QStringLiteral(",:USER_ROLE, :WORKSTATION, :EXE_FILE, :MESSAGE)")};
}

bool TableHasStructure(const TTblInfo& info)
{
    TQuery probe;
    probe.DatabaseName = info.Database;
    probe.SQL << QStringLiteral("select * from ") + SqlIdentifier(info.PhysicalName, info.ServerKind, true)
              << QStringLiteral("where 1 = 0");
    try {
        probe.Open();
    } catch (const EDBEngineError& e) {
        // A missing table is an answer here; a lost connection must not pass for one, so other
        // errors go on.
        if (HoldsEngineCode(e, DbiErr::NoSuchTable)) return false;
        throw;
    }
    probe.Close();
    return true;
}

TDBEventLog::TDBEventLog() = default;
// The header merely declares TQuery, so the unique_ptr has to be destroyed here, where the type is
// complete.
TDBEventLog::~TDBEventLog() = default;

void TDBEventLog::CloseStatement() { FQuery.reset(); }

bool TDBEventLog::Open()
{
    if (FQuery) return true;
    TTblInfo info;
    GetTblMan()->ReadTblInfo(QLatin1String(kAuditLogAlias), info);
    if (!TableHasStructure(info)) return false;
    auto query = std::make_unique<TQuery>();
    query->DatabaseName = info.Database;
    query->SQL = AuditInsertSql(info, info.ServerKind);
    // Must name the same kinds as TimeExpression, since Write binds SDATE exactly when this is
    // false.
    FServerTime = info.ServerKind == 3 || info.ServerKind == 7;
    // Moved in last: an exception earlier leaves FQuery empty, and the next Write prepares from
    // the start.
    FQuery = std::move(query);
    return true;
}

void TDBEventLog::Write(const TEvent* event)
{
    // A switched-off log returns before the checks, so a null event passes too.
    if (!On) return;
    if (!event) throw Exception(AdmMessage(AdmText::NoEventSource));
    // The table may have been created meanwhile: every write looks again until it is there.
    if (!Open()) throw Exception(AdmMessage(AdmText::NoLogTable).arg(QLatin1String(kAuditLogAlias), event->Caption));
    TQuery& q = *FQuery;
    q.ParamByName(QStringLiteral("CAPTION")).SetAsString(event->Caption);
    q.ParamByName(QStringLiteral("USER_NAME")).SetAsString(event->User);
    q.ParamByName(QStringLiteral("MODUL")).SetAsString(event->Module);
    q.ParamByName(QStringLiteral("USER_ROLE")).SetAsString(event->Role);
    q.ParamByName(QStringLiteral("WORKSTATION")).SetAsString(event->Workstation);
    q.ParamByName(QStringLiteral("EXE_FILE")).SetAsString(event->Executable);
    q.ParamByName(QStringLiteral("MESSAGE")).SetAsString(event->Message);
    if (!FServerTime) q.ParamByName(QStringLiteral("SDATE")).SetAsDateTime(Now());
    q.ExecSQL();
}

TCacheEventLog::~TCacheEventLog() = default;

void TCacheEventLog::Write(const TEvent* event)
{
    if (!event) throw Exception(AdmMessage(AdmText::NoEventSource));
    // The copy is a plain TEvent; the derived classes add no fields, so nothing is lost.
    FEvents.push_back(std::make_unique<TEvent>(*event));
}

void TCacheEventLog::Clear() { FEvents.clear(); }

void TCacheEventLog::Assign(const TCacheEventLog& other)
{
    // Without this test Clear would empty the source before it is copied.
    if (&other == this) return;
    Clear();
    for (const auto& e : other.FEvents) FEvents.push_back(std::make_unique<TEvent>(*e));
}

void TDBCacheEventLog::Flush()
{
    TDBEventLog log;
    log.On = AuditLog().On;
    while (!FEvents.empty()) {
        // If the second of three events throws, the second and third stay in the list. With On
        // false no row is written, yet the events still leave the list.
        log.Write(FEvents.front().get());
        FEvents.erase(FEvents.begin());
    }
}

TDBEventLog& AuditLog()
{
    static TDBEventLog log;
    return log;
}

bool IsAdminMode() { return GetAdmUser().CurrentUser.Kind == kUserAdministrator; }

