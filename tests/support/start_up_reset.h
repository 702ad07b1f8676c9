#pragma once
// What a start-up test leaves behind once its logon ran: the logon's connections and
// services, the administration's hooks and dialogs, the aliases and the store places, so the
// next test starts as a new run of the program would.

#include "admin/adm_startup.h"
#include "admin/audit_log.h"
#include "admin/forms/passw_user_form.h"
#include "admin/forms/reg_user_form.h"
#include "common/main_window.h"
#include "commondb/id_service.h"
#include "configdb/alias_man.h"
#include "configdb/logon.h"
#include "configdb/store_paths.h"
#include "platform/db/session.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"

inline void ResetStartUp()
{
    SetMainCloseQuery({});
    AuditLog().CloseStatement();
    CloseIdService();
    CloseLogonConnections();
    Session().CloseAll();
    DBDop() = TDBDop();
    AliasMan().Clear();
    StorePlaces() = TStorePlaces();
    SetRegUserDialog({});
    SetPasswUserDialog({});
    SetTblAdminAnswers({});
    AdmStartUpHooks() = {};
    UsePathsTable() = false;
    GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
}
