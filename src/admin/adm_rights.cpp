// The rights of menu items held by the user administration, and the access of the user
// logged on.

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/cfg_base_open.h"
#include "admin/role_man.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/base/sysutils.h"

#include <QHash>

#include <algorithm>
#include <climits>

namespace {

// Registered with the parameter database once per database; they live as long as the program.
// Codes hold at most 15 characters.
TDescript& NewRightsParam()
{
    static TDescript d(QStringLiteral("kfg_NewRights"), QString(), ckInteger, false, QStringLiteral("0"));
    return d;
}
TDescript& UnlistedItemsParam()
{
    static TDescript d(QStringLiteral("kfg_OpenNoRight"), AdmMessage(AdmText::UnlistedItemsCaption), ckBoolean,
                       false, QStringLiteral("0"));
    return d;
}

void Register(TConfigDB& db, TDescript& d)
{
    if (!db.FindDescript(d.Name, 0)) db.RegisterDescripts(&d, 1);
}

// Opens the menu store or throws, so code after the constructor can count on an open file.
class TMenuFile {
public:
    explicit TMenuFile(const QString& name) : file(store, name, false, QString())
    {
        if (!file.Opened()) throw Exception(AdmMessage(AdmText::CannotOpenMenuFile) + name + u'.');
    }
    // Declared before file, because members are built in this order and file's constructor is
    // handed the store; on destruction file goes first.
    TConfigBase store;
    TCfgBaseOpen file;
};

// Parameter and Role are left as the caller passed them.
void SetDenied(TAcsUser& r, qint32 user)
{
    r.UserNumber = user;
    r.Level = kAccessNone;
    r.RecordAuth = false;
}

}  // namespace

// A rule of 0 makes GetItemAccess go by the item's type and any other value by roles;
// UnlistedItemsOpen counts only under the first.
void TAdmUser::ReadRightsRule()
{
    TConfigDB* db = GetConfigDB();
    Register(*db, NewRightsParam());
    Register(*db, UnlistedItemsParam());
    // Read afresh: a value cached for another database (or an earlier logon) does not count.
    NewRightsParam().Stamp = 0;
    UnlistedItemsParam().Stamp = 0;
    int rule = 0;
    db->ReadInt(NewRightsParam(), rule);
    NewRights = rule;
    bool open = false;
    db->ReadBool(UnlistedItemsParam(), open);
    UnlistedItemsOpen = open;
}

void TAdmUser::ClearRights()
{
    Rights.clear();
    RightsLoaded = false;
    FRightsIndex.Invalidate();
}

void TAdmUser::LoadRights()
{
    ClearRights();
    TMenuFile menu(MenuFileName);
    // The file is read into a local list and moved over at the end: if opening or reading throws,
    // Rights stays empty and RightsLoaded false rather than half filled.
    TAccessMenuList rights;
    ReadMenuRights(menu.store, NewRights != 0, rights);
    menu.file.Close();
    Rights = std::move(rights);
    RightsLoaded = true;
}

void TAdmUser::SaveRights()
{
    // The dialogs that change rights are not the only guard.
    RequireAdministratorRight();
    TMenuFile menu(MenuFileName);
    WriteMenuRights(menu.store, Rights);
    menu.file.Close();
}

TAccessMenuIt* TAdmUser::AddItemRights(const QString& code)
{
    auto entry = std::make_unique<TAccessMenuIt>();
    entry->ItemCode = code;
    Rights.push_back(std::move(entry));
    FRightsIndex.Invalidate();
    // The entry sits behind a unique_ptr, so this pointer outlives later growth of the list and
    // ends only when the entry is removed or the list is cleared or reloaded.
    return Rights.back().get();
}

int TAdmUser::IndexOfItemRights(const QString& code) { return FRightsIndex.Find(Rights, code); }

void TAdmUser::RemoveItemRights(const TRightsMenuItem& item)
{
    // Goes down the submenu first, so removing a branch takes the rights of each item beneath it
    // as well.
    for (int i = 0; i < item.RightsSubCount(); ++i) RemoveItemRights(item.RightsSub(i));
    const QString code = item.RightsCode();
    std::erase_if(Rights, [&](const std::unique_ptr<TAccessMenuIt>& e) { return e->ItemCode == code; });
    FRightsIndex.Invalidate();
}

void TAdmUser::GetItemAccess(const QString& code, int kind, TAcsUser& result)
{
    const int index = IndexOfItemRights(code);
    const TAccessMenuIt* entry = index < 0 ? nullptr : Rights[size_t(index)].get();
    if (NewRights == 0)
        ItemAccessByType(entry, kind, result);
    else
        ItemAccessByRoles(entry, result);
}

void TAdmUser::ItemAccessByType(const TAccessMenuIt* entry, int kind, TAcsUser& result)
{
    const qint32 u = CurrentUser.UserNumber;
    // An item without an entry is denied to all, administrators included, unless kfg_OpenNoRight
    // opened unlisted items.
    if (!entry) {
        SetDenied(result, u);
        if (UnlistedItemsOpen) result.Level = kAccessFull;
        return;
    }
    // The first entry with the user's number decides and the item's type is not asked; under the
    // role rule the last such entry counts.
    for (const auto& a : entry->Users)
        if (a.UserNumber == u) {
            result.UserNumber = a.UserNumber;
            result.Level = a.Level;
            result.Parameter = a.Parameter;
            result.RecordAuth = a.RecordAuth;
            return;
        }
    SetDenied(result, u);
    const bool open = entry->ItemType == kItemBlackList ||
                      (entry->ItemType == kItemSystem && CurrentUser.Kind == kUserAdministrator);
    if (!open) return;
    result.Level = kAccessFull;
    // The default parameter is handed out only here, where access comes from the item's type and
    // not from an entry of the user.
    if (kind == kMenuKindActivator) result.Parameter = entry->DefaultParameter;
}

// Picks the enabled roles out of the user's list and caches them with their positions; a change of
// role manager, of the list's text or of the manager's generation makes it build them again.
const std::vector<QString>& TAdmUser::EnabledRoleParts()
{
    TRoleMan& man = GetRoleMan();
    const QString& list = CurrentUser.RoleList;
    // The list is usually the very text it was made of: no need to compare its characters.
    const bool sameList =
        FRolePartsOf.size() == list.size() && (FRolePartsOf.constData() == list.constData() || FRolePartsOf == list);
    // FRolePartsOf shares RoleList's buffer after the assignment below, and a later write to
    // RoleList detaches it, so an equal pointer and size prove an equal text.
    if (FRolePartsMan == &man && sameList && FRolePartsGeneration == man.Generation())
        return FRoleParts;
    std::vector<QString> parts;
    if (!CurrentUser.RoleList.isEmpty()) {
        // The parts are taken as they stand: a blank in front is part of the designation.
        for (const QString& part : CurrentUser.RoleList.split(u';')) {
            if (part.isEmpty()) continue;
            const TRoleItem* role = man.FindRole(part);
            if (role && role->Info.Enabled) parts.push_back(part);
        }
    }
    FRoleParts = std::move(parts);
    FRolePartAt.clear();
    // Runs backwards so that the earliest position of a repeated role is inserted last and stays:
    // A;B;A gives A 0 and B 1.
    for (int i = int(FRoleParts.size()) - 1; i >= 0; --i) FRolePartAt.insert(FRoleParts[size_t(i)], i);
    FRolePartsOf = CurrentUser.RoleList;
    FRolePartsMan = &man;
    FRolePartsGeneration = man.Generation();
    return FRoleParts;
}

void TAdmUser::ItemAccessByRoles(const TAccessMenuIt* entry, TAcsUser& result)
{
    const qint32 u = CurrentUser.UserNumber;
    SetDenied(result, u);
    if (!entry) return;
    const std::vector<QString>& parts = EnabledRoleParts();
    // Position of a designation in the user's list of enabled roles, exact comparison.
    auto position = [&](const QString& role) { return parts.empty() ? -1 : FRolePartAt.value(role, -1); };

    // A ban of the user, then a ban of any enabled role (the earliest in his list), beats
    // every permission.
    int banAt = INT_MAX;
    const TBanUser* ban = nullptr;
    for (const auto& b : entry->Bans) {
        if (b.UserNumber == u) {
            ban = &b;
            banAt = -1;
            break;
        }
        if (b.UserNumber != -1) continue;
        const int at = position(b.Role);
        // With roles A;B and bans listed B, A, banAt goes from 1 to 0 and the ban of A is the one
        // reported.
        if (at >= 0 && at < banAt) {
            banAt = at;
            ban = &b;
        }
    }
    if (ban) {
        result.Parameter.clear();
        result.Role = banAt < 0 ? QString() : ban->Role;
        return;
    }

    // The user's own entries: the last one. His roles': the most generous level, either
    // flag, and the parameter of the first met in the order of his roles.
    const TAcsUser* own = nullptr;
    const TAcsUser* paramFrom = nullptr;
    int paramAt = INT_MAX;
    int roleLevel = kAccessNone;
    bool roleAuth = false;
    for (const auto& a : entry->Users) {
        if (a.UserNumber == u) {
            own = &a;
            continue;
        }
        if (a.UserNumber != -1) continue;
        const int at = position(a.Role);
        if (at < 0) continue;
        // A smaller number is a wider access: roleLevel starts at kAccessNone, and each matching
        // role can only lower it.
        roleLevel = std::min(roleLevel, int(a.Level));
        roleAuth = roleAuth || a.RecordAuth;
        if (at < paramAt) {
            paramAt = at;
            paramFrom = &a;
        }
    }
    if (own) {
        result.UserNumber = own->UserNumber;
        result.Level = own->Level;
        result.Parameter = own->Parameter;
        result.RecordAuth = own->RecordAuth;
        result.Role = own->Role;
    }
    // Set when at least one enabled role has an entry. The roles can widen the user's own level
    // and add the flag but never narrow it, while his own parameter is kept, even an empty one.
    if (paramFrom) {
        result.UserNumber = u;
        result.Level = quint8(std::min(int(result.Level), roleLevel));
        result.RecordAuth = result.RecordAuth || roleAuth;
        result.Role.clear();
        if (!own) result.Parameter = paramFrom->Parameter;
    }
}

// Names the users and items that mention a role, joined by commas, or returns an empty text.
// Blanks at the ends and letter case are ignored here, unlike the exact match that grants access,
// so near matches are reported too. Users must be loaded by the caller.
QString RoleUsageText(TAdmUser& adm, const QString& role)
{
    auto same = [&](const QString& name) { return AnsiCompareText(name.trimmed(), role.trimmed()) == 0; };
    QStringList users;
    for (const auto& card : adm.Users) {
        const QStringList parts = card->RoleList.split(u';');
        if (same(card->MainRole) || std::any_of(parts.begin(), parts.end(), same)) users << card->Login;
    }
    TAccessMenuList read;
    const TAccessMenuList* rights = &adm.Rights;
    // Rights not loaded yet are read into a local list, so a mere question leaves adm.Rights and
    // RightsLoaded alone.
    if (!adm.RightsLoaded && !adm.MenuFileName.isEmpty()) {
        TMenuFile menu(adm.MenuFileName);
        ReadMenuRights(menu.store, adm.NewRights != 0, read);
        menu.file.Close();
        rights = &read;
    }
    QStringList items;
    for (const auto& entry : *rights) {
        const bool named =
            std::any_of(entry->Users.begin(), entry->Users.end(),
                        [&](const auto& u) { return u.UserNumber == -1 && same(u.Role); }) ||
            std::any_of(entry->Bans.begin(), entry->Bans.end(),
                        [&](const auto& b) { return b.UserNumber == -1 && same(b.Role); });
        if (named) items << entry->ItemCode;
    }
    QStringList all;
    for (const QString& login : users) all << AdmMessage(AdmText::RoleUsedByUser).arg(login);
    for (const QString& code : items) all << AdmMessage(AdmText::RoleUsedByItem).arg(code);
    return all.join(QStringLiteral(", "));
}
