#include "admin/vsp_actions.h"

#include "config/store_environment.h"

#include "admin/adm_user.h"
#include "admin/cfg_base_open.h"
#include "admin/menu_admin.h"
#include "admin/sys_procs.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/logon.h"

namespace {

inline constexpr auto kPrepPart = "BEG_ACT";
inline constexpr auto kFinalPart = "END_ACT";
inline constexpr auto kMenuKind = "ME";

enum : int {
    pCaption = 1,
    pKind = 2,
    pFirstCommandText = 3,  // the kind texts follow one another up to 10
    pSysProc = 11,
    pExecOnce = 12,
    pUserChangeMode = 13,
    pVerFrom = 100,
    pVerTo = 101,
    pDescription = 102,
    pChangedBy = 103,
    pChangedAt = 104,
};

bool Skipped(const TVspActItem& a, int mode)
{
    const bool change = mode == pfmAfterChange || mode == pfmBeforeChange;
    switch (a.UserChangeMode) {
    case ucmAlways: return false;
    case ucmNotAtChange: return change;
    case ucmOnlyAtChange: return !change;
    default: return true;
    }
}

}  // namespace

void TVspActItem::AssignAction(const TVspActItem& source)
{
    AssignCommand(source);
    ExecOnce = source.ExecOnce;
    UserChangeMode = source.UserChangeMode;
    Executed = source.Executed;
    ChangedBy = source.ChangedBy;
    ChangedAt = source.ChangedAt;
}

void TVspActItem::LoadFromStore(TConfigBase& store, int c)
{
    store.ReadString(c, pCaption, Caption);
    quint16 word = 0;
    if (store.ReadWord(c, pKind, word)) Kind = quint8(word);
    for (int i = 0; i < kCommandTextCount; ++i) store.ReadString(c, pFirstCommandText + i, this->*CommandTexts[i]);
    store.ReadLong(c, pSysProc, SysProc);
    store.ReadBool(c, pExecOnce, ExecOnce);
    if (store.ReadWord(c, pUserChangeMode, word)) UserChangeMode = quint8(word);
    store.ReadString(c, pVerFrom, VerFrom);
    store.ReadString(c, pVerTo, VerTo);
    store.ReadString(c, pDescription, Description);
    store.ReadString(c, pChangedBy, ChangedBy);
    store.ReadString(c, pChangedAt, ChangedAt);
    if (SysProc < 0 || SysProc >= SysProcCount()) SysProc = 0;
}

void TVspActItem::SaveToStore(TConfigBase& store, int c) const
{
    store.WriteString(c, pCaption, Caption);
    store.WriteWord(c, pKind, Kind);
    for (int i = 0; i < kCommandTextCount; ++i) store.WriteString(c, pFirstCommandText + i, this->*CommandTexts[i]);
    store.WriteInteger(c, pSysProc, SysProc);
    store.WriteBool(c, pExecOnce, ExecOnce);
    store.WriteWord(c, pUserChangeMode, UserChangeMode);
    store.WriteString(c, pVerFrom, VerFrom);
    store.WriteString(c, pVerTo, VerTo);
    store.WriteString(c, pDescription, Description);
    store.WriteString(c, pChangedBy, ChangedBy);
    store.WriteString(c, pChangedAt, ChangedAt);
}

TVspActItem* TVspActItems::Add()
{
    FItems.push_back(std::make_unique<TVspActItem>());
    return FItems.back().get();
}

void TVspActItems::Delete(int index)
{
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

void TVspActItems::Exchange(int a, int b)
{
    if (a >= 0 && b >= 0 && a < Count() && b < Count()) std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

void TVspActItems::Assign(const TVspActItems& source)
{
    if (&source == this) return;
    std::vector<std::unique_ptr<TVspActItem>> copy;
    for (const auto& a : source.FItems) {
        auto c = std::make_unique<TVspActItem>();
        c->AssignAction(*a);
        copy.push_back(std::move(c));
    }
    FItems = std::move(copy);
    Loaded = source.Loaded;
    FileName = source.FileName;
}

QString TVspActItems::PartName() const { return QLatin1String(IsPrep ? kPrepPart : kFinalPart); }

QString TVspActItems::StoreName()
{
    if (FileName.trimmed().isEmpty()) FileName = GetMenuAdmin().MenuFile();
    return FileName;
}

void TVspActItems::Load()
{
    if (Loaded) return;
    TConfigBase store;
    TCfgBaseOpen file(store, StoreName(), false, QLatin1String(kMenuKind));
    if (!file.Opened()) throw EAbort();
    Clear();
    const int part = store.OpenPart(-1, PartName(), false);
    if (part >= 1) {
        QString name;
        TConfigBaseFindRec rec;
        for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
            const int c = store.OpenCollection(part, name, false);
            if (c < 1) continue;
            Add()->LoadFromStore(store, c);
            store.CloseCollection(c);
        }
        store.ClosePart(part);
        Loaded = true;
    }
    file.Close();
}

void TVspActItems::Save()
{
    // The actions editor is not the only guard.
    RequireAdministratorRight();
    TConfigBase store;
    TCfgBaseOpen file(store, StoreName(), false, QLatin1String(kMenuKind));
    if (!file.Opened()) throw EAbort();
    SavePartBySpare(store, -1, PartName(), [&](const QString& writeName) {
        const int part = store.OpenPart(-1, writeName, true);
        for (int i = 0; i < Count(); ++i) {
            const int c = store.OpenCollection(part, QString::number(i + 1), true);
            Items(i)->SaveToStore(store, c);
            store.CloseCollection(c);
        }
        store.ClosePart(part);
    });
    file.Close();
}

QString RunPrepFinalActions(int mode)
{
    TMenuAdmin& menu = GetMenuAdmin();
    TVspActItems& list = mode == pfmStart || mode == pfmAfterChange ? menu.PrepActions : menu.FinalActions;
    list.Load();
    for (int i = 0; i < list.Count(); ++i) {
        TVspActItem& action = *list.Items(i);
        if (Skipped(action, mode)) continue;
        if (action.ExecOnce && action.Executed) continue;
        menu.ItemClick(&action);
        if (action.Result == QLatin1String(kExitApplication)) return action.Result;
        action.Executed = true;
        if (action.Result == QLatin1String(kBreakClose) || action.Result == QLatin1String(kNoChangeUser))
            return action.Result;
    }
    return {};
}

void ClearFinalActionMarks()
{
    TVspActItems& list = GetMenuAdmin().FinalActions;
    for (int i = 0; i < list.Count(); ++i) list.Items(i)->Executed = false;
}

namespace {

// An action list that cannot run is told; the logon goes on as if it answered nothing.
QString RunShowingErrors(int mode)
{
    try {
        return RunPrepFinalActions(mode);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return {};
    }
}

}  // namespace

void InstallMenuStartUpHooks()
{
    TAdmStartUpHooks& hooks = AdmStartUpHooks();
    hooks.MenuInit = [] {
        TMenuAdmin& menu = GetMenuAdmin();
        const TAdmUser& adm = GetAdmUser();
        menu.MAAccess = adm.MAAccess != 0;
        menu.NewDatFile = adm.NewDatFile;
        if (menu.Initialized)
            menu.BuildMenu();
        else
            menu.Init(&MainWindow());
    };
    hooks.PrepActions = [](TActionsWhen when) {
        return RunShowingErrors(when == TActionsWhen::ProgramStart ? pfmStart : pfmAfterChange);
    };
    hooks.FinalActions = [](TActionsWhen when) {
        return RunShowingErrors(when == TActionsWhen::ProgramEnd ? pfmClose : pfmBeforeChange);
    };
    hooks.ResetFinalMarks = ClearFinalActionMarks;
    hooks.CloseAllMdi = CloseAllMdiChildren;
    GetMenuAdmin().ChangeUser = [] { GetAdmUser().ChangeUser(); };
    SetCommandWindow(TCommandWindow::UserList, [](const QString&) {
        ShowUserListDialog();
        return true;
    });
    SetCommandWindow(TCommandWindow::ChooseDatabase, [](const QString&) { return ChooseDatabase(); });
}
