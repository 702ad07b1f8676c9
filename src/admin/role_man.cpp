/*
 * Keeps the list of roles in memory and in step with the role file, and runs the dialogs that show
 * and edit them. Each operation opens the file through a TRoleStore of its own and closes it at
 * the end; the list is filled at first use by GetRoles. A TRoleInfo is the working copy of one
 * role, and its Item points to the entry owned by the list. Writes go to the file first and to the
 * list afterwards, and changes of the list raise generation_. Saving, deleting and adding begin
 * with the administrator check.
 */
#include "admin/role_man.h"

#include "admin/adm_user.h"
#include "admin/admin_messages.h"
#include "admin/cfg_base_open.h"
#include "common/seam.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "platform/base/sysutils.h"
#include "tableforms/tf_man_messages.h"
#include "tables/tbl_messages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kRoles = QStringLiteral("Roles");
const QString kRoleKind = QStringLiteral("RO");
const QString kRoleFile = QStringLiteral("ROLES.DAT");

TRoleEditDialog& EditDialog()
{
    static TRoleEditDialog dialog;
    return dialog;
}
TRoleListDialog& ListDialog()
{
    static TRoleListDialog dialog;
    return dialog;
}

// Fills the %s places from left to right: "%s: %s" with {a, b} gives "a: b". Surplus arguments are
// dropped and surplus places stay in the text.
QString FormatS(const QString& text, const QStringList& args)
{
    QString out = text;
    for (const QString& a : args) {
        const qsizetype at = out.indexOf(QLatin1String("%s"));
        if (at < 0) break;
        out.replace(at, 2, a);
    }
    return out;
}

// Ignores letter case, so "Boss" and "BOSS" are one role.
bool SameRole(const QString& a, const QString& b) { return AnsiCompareText(a, b) == 0; }

// The role dialogs that write, and the writes themselves, are the administrators' however
// they are reached (the program's own set-up aside).
void CheckAdministrator()
{
    // Set-up is tested first, so the current user is not consulted during it.
    if (!InProgramSetUp() && GetAdmUser().CurrentUser.Kind != kUserAdministrator)
        throw Exception(TfManMsg::Text(TfManMsg::AdminOnly));
}

// The role store for one operation, its root part open.
class TRoleStore {
public:
    TRoleStore(const QString& name, const QString& kind) : file(store, name, true, kind)
    {
        // Leaves the constructor before a part is opened, so an existing TRoleStore has an open
        // file behind it.
        if (!file.Opened()) Abort();
        roles = store.OpenPart(-1, kRoles, true);
    }
    void Close()
    {
        // The part is closed before the file it belongs to.
        store.ClosePart(roles);
        file.Close();
    }
    // Declared before file, which is constructed with it; members are destroyed in reverse, so the
    // store outlives the object that works on it.
    TConfigBase store;
    TCfgBaseOpen file;
    int roles = -1;
};

// The record of `name` from its part, else from a collection of the older layout.
bool ReadStored(TConfigBase& s, int roles, const QString& name, TRoleInfo& record)
{
    // In the present layout a role has a part of its own, holding a collection with the same name;
    // in the older one that collection lies directly in the root part. Hence Load gets a different
    // parent in each case.
    const int part = s.OpenPart(roles, name, false);
    if (part >= 1) {
        const bool read = record.Load(s, part, name);
        s.ClosePart(part);
        return read;
    }
    return record.Load(s, roles, name);
}

}  // namespace

EXRoleError::EXRoleError(int textNumber) : Exception(RoleText(textNumber)) {}
EXRoleError::EXRoleError(int textNumber, const QStringList& args) : Exception(FormatS(RoleText(textNumber), args)) {}

QString RoleText(int number)
{
    switch (number) {
    case 15041: return AdmMessage(AdmText::RoleImportCaption);
    case 15042: return AdmMessage(AdmText::RoleListCaption);
    case 15043: return AdmMessage(AdmText::RoleNotDescribed);
    case 15022: return TblString(TblMsg::ItemCount);
    case 15031: return AdmMessage(AdmText::RoleNameTaken);
    case 15017: return AdmMessage(AdmText::RoleFileInUse);
    // An unknown number gives an empty text, so a new number needs its case here.
    default: return {};
    }
}

QString TRoleMan::Format(int textNumber, const QStringList& args) { return FormatS(RoleText(textNumber), args); }

void SetRoleEditDialog(TRoleEditDialog dialog) { EditDialog() = std::move(dialog); }
void SetRoleListDialog(TRoleListDialog dialog) { ListDialog() = std::move(dialog); }
bool HasRoleListDialog() { return bool(ListDialog()); }

// Copies the role's data and IsNew but not Item, so the target stays tied to its own list entry.
void TRoleInfo::Assign(const TRoleInfo& from)
{
    IsNew = from.IsNew;
    Name = from.Name;
    Description = from.Description;
    Enabled = from.Enabled;
    VersionFrom = from.VersionFrom;
    VersionTo = from.VersionTo;
    Notes = from.Notes;
    ChangedBy = from.ChangedBy;
    ChangedAt = from.ChangedAt;
}

// Leaves IsNew and Item alone; LoadForEdit sets both afterwards. An empty role starts enabled.
void TRoleInfo::Clear()
{
    Name.clear();
    Description.clear();
    Enabled = true;
    VersionFrom.clear();
    VersionTo.clear();
    Notes.clear();
    ChangedBy.clear();
    ChangedAt.clear();
}

namespace {
// The properties of a role's collection.
struct TRoleText {
    // The number of the stored property; changing one would lose the connection to roles already
    // saved.
    int number;
    QString TRoleInfo::*field;
};
// Load and Save both walk this table, so a further text needs one entry here and the two cannot
// disagree. The entry 100, for example, reads and writes VersionFrom.
constexpr TRoleText kRoleTexts[] = {
    {0, &TRoleInfo::Description}, {100, &TRoleInfo::VersionFrom}, {101, &TRoleInfo::VersionTo},
    {102, &TRoleInfo::Notes},     {103, &TRoleInfo::ChangedBy},    {104, &TRoleInfo::ChangedAt},
};
// Kept apart from the table because it is a bool, not a text.
constexpr int kEnabledNumber = 1;
}  // namespace

bool TRoleInfo::Load(TConfigBase& s, int part, const QString& name)
{
    // Set before the lookup, so the record has its name even when false is returned; IsNew changes
    // only when the role is found.
    Name = name;
    const int coll = s.OpenCollection(part, name, false);
    if (coll < 1) return false;
    IsNew = false;
    for (const TRoleText& t : kRoleTexts) s.ReadString(coll, t.number, this->*t.field);
    s.ReadBool(coll, kEnabledNumber, Enabled);
    s.CloseCollection(coll);
    return true;
}

void TRoleInfo::Save(TConfigBase& s, int part)
{
    const int coll = s.OpenCollection(part, Name, true);
    for (const TRoleText& t : kRoleTexts) s.WriteString(coll, t.number, this->*t.field);
    s.WriteBool(coll, kEnabledNumber, Enabled);
    s.CloseCollection(coll);
    IsNew = false;
}

// Only composes the path, from the current directory at the time of construction; nothing is read
// yet.
TRoleMan::TRoleMan() : FileName(QDir::current().filePath(kRoleFile)) {}

void TRoleMan::SetStorePath(const QString& path)
{
    // A directory gets the standard file name, so "/data" becomes "/data/ROLES.DAT". Anything
    // else, including a path that does not exist, is taken as the file itself.
    FileName = QFileInfo(path).isDir() ? QDir(path).filePath(kRoleFile) : path;
    Load();
}

void TRoleMan::Load()
{
    // Has to be set before the work: FindRole below goes through GetRoles, which would otherwise
    // call Load again without end.
    Loaded = true;
    TRoleStore rs(FileName, kRoleKind);
    TConfigBase& s = rs.store;
    // Destroys the former items, so TRoleItem pointers handed out before are no longer valid.
    RoleItems.clear();
    ++generation_;
    QString name;
    TConfigBaseFindRec rec;
    // The names are only gathered during the scan and converted after it, so the parts are not
    // changed while FindNext is walking through them.
    QStringList older;
    for (bool more = s.FindFirst(rs.roles, name, rec); more; more = s.FindNext(rs.roles, name, rec)) {
        const int part = rec.hasPart ? s.OpenPart(rs.roles, name, false) : -1;
        if (part < 1) {
            if (rec.hasCollection) older << name;
            continue;
        }
        auto item = std::make_unique<TRoleItem>();
        item->Info.Load(s, part, name);
        s.ClosePart(part);
        RoleItems.push_back(std::move(item));
    }
    // Roles of the older layout move into parts in one pass; each is written into its part
    // before its old collection goes, so a failure loses no role.
    for (const QString& old : older) {
        // A role already read from a part wins over an older collection of the same name, which
        // then stays untouched.
        if (FindRole(old)) continue;
        auto item = std::make_unique<TRoleItem>();
        if (!item->Info.Load(s, rs.roles, old)) continue;
        const int part = s.OpenPart(rs.roles, item->Info.Name, true);
        item->Info.Save(s, part);
        s.ClosePart(part);
        s.DeleteCollection(rs.roles, old);
        RoleItems.push_back(std::move(item));
    }
    rs.Close();
}

TRoleCollect& TRoleMan::GetRoles()
{
    if (!Loaded) Load();
    return RoleItems;
}

// The pointer belongs to the list and is valid until that role is deleted or the list is loaded
// again.
TRoleItem* TRoleMan::FindRole(const QString& name)
{
    for (const auto& item : GetRoles())
        if (SameRole(item->Info.Name, name)) return item.get();
    return nullptr;
}

// Fills names and items in parallel, so one index fits both. With descriptions a line reads "Boss
// - [Head of sales]". When names is null, items is left as it was.
void TRoleMan::GetRoleNames(QStringList* names, bool withDescriptions, std::vector<TRoleItem*>* items)
{
    const TRoleCollect& roles = GetRoles();
    if (!names) return;
    names->clear();
    if (items) items->clear();
    for (const auto& item : roles) {
        *names << (withDescriptions ? item->Info.Name + QStringLiteral(" - [") + item->Info.Description + u']'
                                    : item->Info.Name);
        if (items) items->push_back(item.get());
    }
}

// The list only tells whether the role exists; the data come fresh from the file.
void TRoleMan::ReadRole(const QString& name, TRoleInfo& record)
{
    TRoleItem* item = FindRole(name);
    if (!item) throw EXRoleError(15043, {name});
    TRoleStore rs(FileName, QString());
    ReadStored(rs.store, rs.roles, name, record);
    rs.Close();
    record.Item = item;
}

void TRoleMan::LoadForEdit(TRoleItem& item, TRoleInfo& record)
{
    // A role just added has nothing stored yet, so its record starts empty instead of being looked
    // up.
    if (item.Info.IsNew && item.Info.Name.isEmpty()) {
        record.Clear();
    } else {
        TRoleStore rs(FileName, QString());
        ReadStored(rs.store, rs.roles, item.Info.Name, record);
        rs.Close();
    }
    // Load clears IsNew in the record, so the item's own state is put back after reading.
    record.IsNew = item.Info.IsNew;
    record.Item = &item;
}

void TRoleMan::CheckNotUsed(const QString& name) const
{
    const QString users = RoleUsageText(GetAdmUser(), name);
    if (!users.isEmpty()) throw EXRoleError(AdmMessage(AdmText::RoleInUse).arg(name, users));
}

void TRoleMan::SaveRole(TRoleInfo& record)
{
    CheckAdministrator();
    TRoleItem* item = record.Item;
    // Compared exactly, so a change from "Boss" to "BOSS" counts as a rename here and needs an
    // unused role too.
    const bool rename = !record.IsNew && item && record.Name != item->Info.Name;
    // The user cards and the rights name a role by its designation: a rename would leave
    // them pointing at nothing.
    if (rename) CheckNotUsed(item->Info.Name);
    TRoleStore rs(FileName, QString());
    TConfigBase& s = rs.store;
    // The role is written whole before the stored one goes, so a failure halfway loses
    // neither; a change of letter case alone replaces the part of the old form.
    SavePartBySpare(s, rs.roles, record.Name, [&](const QString& writeName) {
        const int part = s.OpenPart(rs.roles, writeName, true);
        record.Save(s, part);
        s.ClosePart(part);
    });
    // Ignores letter case, unlike the test above: after "Boss" became "BOSS", deleting the old
    // name would hit the part just written.
    if (rename && !SameRole(item->Info.Name, record.Name)) s.DeletePart(rs.roles, item->Info.Name);
    rs.Close();
    // Reached only after the file is closed, so a failed write leaves the list as it was. Save has
    // cleared IsNew, and the item takes that over.
    if (item) item->Info.Assign(record);
    ++generation_;
    if (ListForm) {
        // ListForm is a void pointer to the TRoleListArgs of a running ShowDialog, so it must
        // never be set to anything else.
        auto* list = static_cast<TRoleListArgs*>(ListForm);
        if (list->RefreshCurrent) list->RefreshCurrent();
    }
}

void TRoleMan::DeleteRole(TRoleItem* item)
{
    if (!item) return;
    CheckAdministrator();
    // A role never saved exists only in the list, so it needs no usage check and no access to the
    // file.
    if (!item->Info.IsNew) {
        CheckNotUsed(item->Info.Name);
        TRoleStore rs(FileName, QString());
        rs.store.DeletePart(rs.roles, item->Info.Name);
        rs.Close();
    }
    // Destroys the item; the caller's pointer is invalid from here on.
    std::erase_if(RoleItems, [&](const std::unique_ptr<TRoleItem>& r) { return r.get() == item; });
    ++generation_;
}

TRoleItem* TRoleMan::AddRole()
{
    CheckAdministrator();
    // Loads the list before the new item goes in; a later first load would clear the list and the
    // item with it.
    GetRoles();
    // The role exists only in memory until SaveRole writes it.
    RoleItems.push_back(std::make_unique<TRoleItem>());
    ++generation_;
    return RoleItems.back().get();
}

bool TRoleMan::EditRole(TRoleItem* item, bool readOnly, const TRoleInfo* templ)
{
    // Viewing is open to everyone; only an edit asks for the administrator.
    if (!readOnly) CheckAdministrator();
    if (!item || !EditDialog()) return false;
    TRoleInfo record;
    // With a template the record starts from its data but is tied to item, so the template itself
    // stays unchanged.
    if (templ) {
        record.Assign(*templ);
        record.Item = item;
    } else {
        LoadForEdit(*item, record);
    }
    return EditDialog()(*this, record, readOnly);
}

bool TRoleMan::ShowDialog(QString* chosen, QStringList* chosenList, bool import)
{
    // Without a place for a choice the dialog is there to maintain roles, which is for
    // administrators; choosing a role is open to others.
    if (!chosen) CheckAdministrator();
    if (!ListDialog()) return false;
    TRoleListArgs args;
    // The file's name, not its whole path: the path of an installation fills the caption.
    args.Caption = FormatS(RoleText(import ? 15041 : 15042), {QFileInfo(FileName).fileName()});
    args.ChoiceMode = chosen != nullptr;
    args.MultiSelect = args.ChoiceMode && chosenList;
    args.ReadOnly = args.ChoiceMode && import;
    // Publishes args to SaveRole while the dialog runs. The destructor clears the pointer on an
    // exception too, and it runs before args is destroyed because args was declared earlier.
    struct TListFormScope {
        TRoleMan& man;
        explicit TListFormScope(TRoleMan& m, void* form) : man(m) { man.ListForm = form; }
        ~TListFormScope() { man.ListForm = nullptr; }
    } scope(*this, &args);
    const bool ok = ListDialog()(*this, args);
    // The dialog's answer matters only for a choice; in maintenance the result is true however it
    // was closed.
    if (!args.ChoiceMode) return true;
    if (!ok) return false;
    // With a list given, the choice is appended to it and chosen stays untouched. Without one
    // chosen takes the first name, and keeps its old value when nothing was picked.
    if (chosenList) {
        *chosenList << args.Chosen;
    } else if (!args.Chosen.isEmpty()) {
        *chosen = args.Chosen.first();
    }
    return true;
}

namespace {
TRoleMan& DefaultRoleMan()
{
    static TRoleMan man;
    return man;
}
TSeam<TRoleMan>& RoleSeam()
{
    // The default manager is finished before the seam, so at exit the seam is destroyed first and
    // does not outlive it.
    static TSeam<TRoleMan> seam(DefaultRoleMan());
    return seam;
}
}  // namespace

// The default manager is built at the first use of the seam, and that moment fixes the current
// directory its file path starts from.
TRoleMan& GetRoleMan() { return RoleSeam().Get(); }
TRoleMan* SetRoleMan(TRoleMan* man) { return RoleSeam().Set(man); }
