/*
 * Moves the rights of menu items between an open store and a TAccessMenuList, and finds an entry
 * of such a list by its item code. In the store the part MNUUSER holds one part per item code,
 * with a collection of properties and two parts whose collections are single users or roles and
 * single bans. Reading puts a fallback in place of missing or out-of-range numbers, and ReadEntry
 * and WriteEntry have to agree on the property numbers. TRightsIndex works on the list alone and
 * rebuilds itself when it sees that the list has changed.
 */
#include "admin/menu_rights.h"

#include "admin/admin_messages.h"
#include "config/config_base.h"

namespace {

const QString kMnuUser = QStringLiteral("MNUUSER");
const QString kItemProp = QStringLiteral("MNUITEMPROP");
const QString kLstUser = QStringLiteral("LSTUSER");
const QString kLstBan = QStringLiteral("LSTBANUSER");

// Names the collection of one user, role or ban: number 17 gives "USER17", number -1 with role
// "Boss" gives "ROLEBoss". Two entries of one list with the same number, or the same role, share a
// name.
QString EntryName(qint32 userNumber, const QString& role)
{
    return userNumber == -1 ? QStringLiteral("ROLE") + role : QStringLiteral("USER") + QString::number(userNumber);
}

// The collections of a part in the store's order.
template <class F>
void ForEachCollection(TConfigBase& s, int part, F f)
{
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = s.FindFirst(part, name, rec); more; more = s.FindNext(part, name, rec)) {
        // Names without a collection are passed over; continue still runs FindNext, so the scan
        // goes on.
        if (!rec.hasCollection) continue;
        const int coll = s.OpenCollection(part, name, false);
        if (coll < 1) continue;
        // The collection is open only during the call, so f must not keep its number.
        f(coll);
        s.CloseCollection(coll);
    }
}

qint32 ReadNumber(TConfigBase& s, int coll, int number, qint32 fallback)
{
    qint32 value = fallback;
    // The result decides, not the variable, so a failed read yields the fallback whatever was left
    // in value.
    return s.ReadInteger(coll, number, value) ? value : fallback;
}

void ReadEntry(TConfigBase& s, int part, bool newRights, TAccessMenuIt& entry)
{
    // Without its properties an entry admits only the users it lists.
    entry.ItemType = kItemWhiteList;
    const int props = s.OpenCollection(part, kItemProp, false);
    if (props >= 1) {
        s.ReadString(props, 20, entry.DefaultParameter);
        const qint32 type = ReadNumber(s, props, 10, kItemWhiteList);
        // A type this program does not know stays as stored; the decision denies the item.
        entry.ItemType = quint8(type >= 0 && type <= 255 ? type : 255);
        // Only 0 to 2 are kept: a stored 2 stays 2, a stored 5 becomes 0.
        const qint32 extra = ReadNumber(s, props, 30, 0);
        entry.ExtraNumber = quint8(extra >= 0 && extra <= 2 ? extra : 0);
        s.CloseCollection(props);
    }
    // Comes after the stored type has been read, so it overrides it. A list read this way and
    // written back stores the white-list type for its items.
    if (newRights) entry.ItemType = kItemWhiteList;

    const int users = s.OpenPart(part, kLstUser, false);
    // An item without the list is valid and simply has no users; the bans below are treated alike.
    if (users >= 1) {
        ForEachCollection(s, users, [&](int coll) {
            TAcsUser u;
            u.UserNumber = ReadNumber(s, coll, 10, 0);
            s.ReadString(coll, 30, u.Parameter);
            s.ReadBool(coll, 40, u.RecordAuth);
            s.ReadString(coll, 50, u.Role);
            // A damaged or missing level never grants.
            const qint32 level = ReadNumber(s, coll, 20, kAccessNone);
            u.Level = quint8(level >= kAccessFull && level <= kAccessNone ? level : kAccessNone);
            entry.Users.push_back(std::move(u));
        });
        s.ClosePart(users);
    }
    const int bans = s.OpenPart(part, kLstBan, false);
    if (bans >= 1) {
        ForEachCollection(s, bans, [&](int coll) {
            TBanUser b;
            b.UserNumber = ReadNumber(s, coll, 10, 0);
            s.ReadString(coll, 20, b.Role);
            entry.Bans.push_back(std::move(b));
        });
        s.ClosePart(bans);
    }
}

void WriteEntry(TConfigBase& s, int root, const TAccessMenuIt& entry)
{
    const int part = s.OpenPart(root, entry.ItemCode, true);
    const int props = s.OpenCollection(part, kItemProp, true);
    s.WriteString(props, 20, entry.DefaultParameter);
    s.WriteInteger(props, 10, entry.ItemType);
    s.WriteInteger(props, 30, entry.ExtraNumber);
    s.CloseCollection(props);

    // The lists of users and bans are created even when they are empty.
    const int users = s.OpenPart(part, kLstUser, true);
    for (const auto& u : entry.Users) {
        const int coll = s.OpenCollection(users, EntryName(u.UserNumber, u.Role), true);
        s.WriteInteger(coll, 20, u.Level);
        s.WriteInteger(coll, 10, u.UserNumber);
        s.WriteString(coll, 30, u.Parameter);
        s.WriteBool(coll, 40, u.RecordAuth);
        s.WriteString(coll, 50, u.Role);
        s.CloseCollection(coll);
    }
    s.ClosePart(users);
    const int bans = s.OpenPart(part, kLstBan, true);
    for (const auto& b : entry.Bans) {
        const int coll = s.OpenCollection(bans, EntryName(b.UserNumber, b.Role), true);
        s.WriteInteger(coll, 10, b.UserNumber);
        s.WriteString(coll, 20, b.Role);
        s.CloseCollection(coll);
    }
    s.ClosePart(bans);
    s.ClosePart(part);
}

}  // namespace

QString AccessLevelName(int level)
{
    switch (level) {
    case kAccessFull: return AdmMessage(AdmText::LevelFull);
    case kAccessReadOnly: return AdmMessage(AdmText::LevelReadOnly);
    case kAccessNone: return AdmMessage(AdmText::LevelNone);
    default: return AdmMessage(AdmText::KindUnknown);
    }
}

// Entries are appended in the store's order and the list is not cleared first, so a caller who
// wants only the stored rights passes an empty one.
void ReadMenuRights(TConfigBase& s, bool newRights, TAccessMenuList& rights)
{
    const int root = s.OpenPart(-1, kMnuUser, true);
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = s.FindFirst(root, name, rec); more; more = s.FindNext(root, name, rec)) {
        // An item's rights live in a part; a name that has only a collection is no entry.
        if (!rec.hasPart) continue;
        const int part = s.OpenPart(root, name, false);
        if (part < 1) continue;
        auto entry = std::make_unique<TAccessMenuIt>();
        entry->ItemCode = name;
        ReadEntry(s, part, newRights, *entry);
        rights.push_back(std::move(entry));
        s.ClosePart(part);
    }
    s.ClosePart(root);
}

void WriteMenuRights(TConfigBase& s, const TAccessMenuList& rights)
{
    // The callback has to write under the name it is given. Opening MNUUSER itself would write
    // over the stored rights before the new ones are complete.
    RewritePart(s, -1, kMnuUser, [&](const QString& writeName) {
        const int root = s.OpenPart(-1, writeName, true);
        for (const auto& entry : rights) WriteEntry(s, root, *entry);
        s.ClosePart(root);
    });
}

// Runs from the last entry to the first because insert replaces an earlier value: for the codes A,
// B, A it stores A=2, B=1, A=0, which leaves A at 0.
void TRightsIndex::Build(const TAccessMenuList& rights)
{
    index_.clear();
    index_.reserve(qsizetype(rights.size()));
    // The first entry of a code is the one the rules take.
    for (int i = int(rights.size()) - 1; i >= 0; --i) index_.insert(rights[size_t(i)]->ItemCode, i);
    // Address and size together serve as a cheap mark of the list the index was made of. The
    // address is only compared, never read through.
    data_ = rights.data();
    size_ = rights.size();
    valid_ = true;
}

int TRightsIndex::Find(const TAccessMenuList& rights, const QString& code)
{
    // Catches another list, a reallocated one and a changed number of entries. An entry given
    // another code in place changes neither mark, hence the check of the hit below.
    if (!valid_ || data_ != rights.data() || size_ != rights.size()) Build(rights);
    auto it = index_.constFind(code);
    // A miss is answered without a rebuild, so after an entry gets a new code in place, Invalidate
    // is what makes that code findable.
    if (it == index_.constEnd()) return -1;
    const int i = it.value();
    if (rights[size_t(i)]->ItemCode == code) return i;
    // An entry changed in place: read the list again.
    Build(rights);
    it = index_.constFind(code);
    return it == index_.constEnd() ? -1 : it.value();
}
