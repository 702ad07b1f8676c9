#pragma once
// The accounting field groups: named kinds of data fields shared by many tables (a position's
// name, an address's region code). They live in the store GROUPS.DAT; eighteen are built in
// and are there even when the store lacks them. TFieldGroupMan is the program's one manager.

#include <QString>

#include <memory>
#include <vector>

class TFieldGroupInfo {
public:
    // Reads the group of `code` from the open part of the group: its collection COMMON, where
    // a missing property leaves its member as it was.
    void Read(class TConfigBase& store, const QString& code, int part);

    QString GroupCode;
    QString Description;
    quint8 Flag = 0;
    quint8 ValueKind = 0;
    qint32 Length = 0;
    qint32 Number = 0;
};

// A built-in group.
struct TDefGroup {
    QString GroupCode;
    QString Description;
    quint8 Flag = 1;
    quint8 ValueKind = 0;
    qint32 Length = 0;
    qint32 Number = 0;
    void CopyTo(TFieldGroupInfo& group) const;
};
// The built-in groups in their order, from the program's data file.
const std::vector<TDefGroup>& DefaultFieldGroups();

class TFieldGroupMan {
public:
    // The groups, read on first use: the stored ones in the store's order, then each
    // built-in group whose code none of them has (no case).
    const std::vector<std::unique_ptr<TFieldGroupInfo>>& GetGroups();
    void Load();
    void LoadGroups(std::vector<std::unique_ptr<TFieldGroupInfo>>& list);
    // The group of `code` without regard to case; null for a blank code or none.
    TFieldGroupInfo* FindGroup(const QString& code);
    // Writes the group as one unit of the store and takes it into the list; false when the
    // store does not open. A blank or too long code is refused with a message.
    bool SaveGroup(const TFieldGroupInfo& group);
    // Removes the group's part and its entry; false when the store does not open.
    bool DeleteGroup(const QString& code);

    bool Loaded = false;
    QString FileName = QStringLiteral("GROUPS.DAT");

private:
    std::vector<std::unique_ptr<TFieldGroupInfo>> Groups;
};

TFieldGroupMan* GetFieldGroupMan();

namespace FieldGroupText {
inline constexpr char16_t StoreKind[] = u"TT";
inline constexpr char16_t RootPart[] = u"FIELDGROUPS";
inline constexpr char16_t Collection[] = u"COMMON";
inline constexpr char16_t BlankCode[] = u"Не задан код учетной группы";
inline constexpr char16_t LongCode[] = u"Код учетной группы '%1' длиннее %2 символов";
inline constexpr char16_t DataFile[] = u"FIELD_GROUPS.TSV";
inline constexpr char16_t DamagedData[] = u"Файл встроенных учетных групп %1 поврежден в строке %2";
}  // namespace FieldGroupText
