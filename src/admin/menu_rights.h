#pragma once
// The rights of menu items: per item code, who may use the item and how. They are kept in
// the part MNUUSER of the menu file; TAdmUser holds them and answers the access of the user
// logged on (adm_user.h).

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Access levels.
inline constexpr int kAccessFull = 0;
inline constexpr int kAccessReadOnly = 1;
inline constexpr int kAccessNone = 2;

// Item types of a rights entry.
inline constexpr int kItemBlackList = 0;
inline constexpr int kItemWhiteList = 1;
inline constexpr int kItemSystem = 2;

// The menu item kind of an activator.
inline constexpr int kMenuKindActivator = 2;

// "Полный доступ", "Только чтение", "Пункт недоступен", else "<>".
QString AccessLevelName(int level);

// One user or role entry of an item, and the answer of TAdmUser::GetItemAccess.
class TAcsUser {
public:
    qint32 UserNumber = 0;  // -1 for a role entry
    quint8 Level = kAccessNone;
    QString Parameter;      // the activator parameter
    bool RecordAuth = false;
    QString Role;           // role entries
};

// One ban of a user or of a role (user number -1).
class TBanUser {
public:
    qint32 UserNumber = 0;
    QString Role;
};

// The rights entry of one menu item.
class TAccessMenuIt {
public:
    QString ItemCode;
    // Kept as stored, so a value this program does not know is written back unchanged; the
    // decision denies the item for it.
    quint8 ItemType = kItemBlackList;
    QString DefaultParameter;
    quint8 ExtraNumber = 0;  // read and written back, no decision uses it
    std::vector<TAcsUser> Users;
    std::vector<TBanUser> Bans;
};

using TAccessMenuList = std::vector<std::unique_ptr<TAccessMenuIt>>;

// What the rights need of a menu item: its code and the items below it. The menu model's
// items provide it.
class TRightsMenuItem {
public:
    virtual ~TRightsMenuItem() = default;
    virtual QString RightsCode() const = 0;
    virtual int RightsSubCount() const { return 0; }
    virtual const TRightsMenuItem& RightsSub(int index) const = 0;
};

// The rights part of an open menu file. Reading creates an empty MNUUSER when there is none;
// with the rule of roles every item reads as a white-list item.
class TConfigBase;
void ReadMenuRights(TConfigBase& store, bool newRights, TAccessMenuList& rights);
// Writes the whole part through a spare part: a failure leaves the stored rights as they were.
void WriteMenuRights(TConfigBase& store, const TAccessMenuList& rights);

// Item code -> position of its first entry; rebuilt when the list it was made of changes.
class TRightsIndex {
public:
    int Find(const TAccessMenuList& rights, const QString& code);
    void Invalidate() { valid_ = false; }

private:
    void Build(const TAccessMenuList& rights);
    QHash<QString, int> index_;
    const void* data_ = nullptr;
    size_t size_ = 0;
    bool valid_ = false;
};
