#include "admin/tf_access.h"

#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "admin/menu_messages.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "platform/db/dataset.h"
#include "tables/tbl_info.h"
#include "tables/tbl_messages.h"
#include "tables/xtable.h"

#include <algorithm>

namespace {

int LevelAccess(const TCustMenuItems& level, const QString& tfAlias)
{
    int result = kTfNoMenuItem;
    for (int i = 0; i < level.Count() && result == kTfNoMenuItem; ++i) {
        const TCustMenuItem& item = *level.Items(i);
        if (item.SubItems) {
            result = LevelAccess(*item.SubItems, tfAlias);
            if (result >= kTfDenied) return result;
        } else if (item.Kind == mikTableForm && item.TfAlias == tfAlias) {
            result = kTfFull;
        }
        if (result < 1 || result > 5) continue;
        TAcsUser access;
        GetAdmUser().GetItemAccess(item.Code, item.Kind, access);
        // Read-only keeps the authorisation bit: 2 becomes 4, 3 becomes 5.
        if (access.Level == kAccessReadOnly && result < kTfReadOnly) result += kTfReadOnly - kTfFull;
        if (access.Level == kAccessNone) result = std::max(result, kTfDenied);
        if (result <= 5) {
            const bool own = item.SubItems ? (result & kTfOwnRecordsBit) != 0 : access.RecordAuth;
            if (own) result |= kTfOwnRecordsBit;
        }
    }
    return result;
}

}  // namespace

int GetTfMenuAccess(const QString& tfAlias, const TCustMenuItems* level)
{
    if (level) return LevelAccess(*level, tfAlias);
    const int result = LevelAccess(GetMenuAdmin().Items(), tfAlias);
    if (result != kTfNoMenuItem) return result;
    // A form no item names is open only where an item without rights would be.
    const TAdmUser& adm = GetAdmUser();
    if (adm.CurrentUser.Kind == kUserAdministrator) return kTfNoMenuItem;
    return adm.NewRights == 0 && adm.UnlistedItemsOpen ? kTfNoMenuItem : kTfDenied;
}

bool IsOwnRecordOf(const TTblInfo& info, const std::function<QString(const QString& fieldName)>& value,
                   const QString& login)
{
    const QString marker = TblString(TblMsg::DefaultUser);
    bool creators = false;
    bool creatorsOwn = true;
    bool editors = false;
    bool editorsOwn = true;
    auto same = [&](const QString& text) { return QString::localeAwareCompare(text.toUpper(), login.toUpper()) == 0; };
    for (int i = 0; i < info.Fields.Count(); ++i) {
        const TTblField& f = *info.Fields.GetItem(i);
        if (f.DefaultValue != marker) continue;
        const bool own = same(value(f.FieldName));
        if (f.DefaultOnChange) {
            editors = true;
            editorsOwn = editorsOwn && own;
        } else {
            creators = true;
            creatorsOwn = creatorsOwn && own;
        }
    }
    if (creators) return creatorsOwn;
    if (editors) return editorsOwn;
    return true;
}

bool IsOwnRecord(TXTable& table)
{
    return IsOwnRecordOf(
        table.TblInfo(),
        [&](const QString& name) {
            TField* f = table.FindField(name);
            return f ? f->AsString() : QString();
        },
        GetAdmUser().CurrentUser.Login);
}

bool ShowTfAccessDenied(int code, const QString& title)
{
    if (code < kTfDenied) return false;
    InfoBox(ApplicationTitle(), MenuMessage(MenuText::TfAccessDenied) + title + u'"');
    return true;
}

void InstallTfMenuAccess()
{
    SetTfMenuAccessProvider([](const QString& tfAlias) { return GetTfMenuAccess(tfAlias); });
    SetTfAccessDeniedNotice([](const QString& title) { ShowTfAccessDenied(kTfDenied, title); });
}
