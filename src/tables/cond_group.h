#pragma once
// TCondGroup: the user-settable selection of a data window: a fixed list of conditions, the
// group satisfied when every set condition is; turned into the WHERE text of the table's
// server kind or tested on fetched records, and stored as named schemes in a settings store.

#include "tables/cond_item.h"

#include <QString>

#include <memory>
#include <vector>

class TConfigBase;
class TDataSet;
class TXTable;

// What a stored scheme carries besides the operators and values.
enum TCondSchemeKind { cskColorRule = 0, cskFilter = 1, cskPlain = 2 };

inline constexpr quint32 kCondWhite = 0xFFFFFF;

class TCondGroup {
public:
    explicit TCondGroup(QString name = {}, quint32 color = kCondWhite, bool colorIsText = true,
                        qint32 position = 0, bool active = true, bool isDefault = false);
    TCondGroup(const TCondGroup&) = delete;
    TCondGroup& operator=(const TCondGroup&) = delete;
    virtual ~TCondGroup();

    // The items of the other group and its CurIndex and colour-rule members; the name only
    // when this group has none; IsDefault stays.
    virtual void Assign(const TCondGroup& other);
    void AssignWithName(const TCondGroup& other);

    QString Name;
    qint32 CurIndex = 0;
    bool IsDefault = false;
    quint32 Color = kCondWhite;  // a Windows colour value
    bool ColorIsText = true;
    qint32 Position = 0;
    bool Active = true;

    int Count() const { return int(items_.size()); }
    TCondItem& GetItem(int index) const { return *items_.at(size_t(index)); }
    TCondItem& operator[](int index) const { return GetItem(index); }
    TCondItem& Add();
    void Clear() { items_.clear(); }
    // Destroys the condition at that place; nothing for a place the group has not.
    void Delete(int index);
    // Moves the condition at `from` to `to` (both places the group has).
    void Move(int from, int to);
    // The condition of that number; null when the group has none.
    TCondItem* FindID(qint32 id) const;

    bool HasConditions() const;
    bool CanBuildSQL() const;
    // Whether the table's search with this group can run as a query.
    bool CanSearchBySQL(const TXTable& table) const;
    void BindFields(const TDataSet& dataSet);
    void ClassifyActive(bool noClientOnly, bool noMemo);
    // Switches every condition off.
    void ClearConditions();

    // Condition definitions in the part `partName` (CONDS) below `parent`.
    void Load(TConfigBase& store, int parent, bool keepRaw, const QString& partName);
    void Save(TConfigBase& store, int parent, const QString& partName) const;
    // Applies the scheme of that name below `parent`: every condition off, then the stored
    // operators and values; a missing scheme leaves all off and the name as it was.
    void LoadScheme(TConfigBase& store, int parent, bool isFilterScheme, const QString& schemeName);
    // Stores the operators and values of the active conditions as the scheme named by Name,
    // replacing what the scheme held.
    void SaveScheme(TConfigBase& store, int parent, TCondSchemeKind kind) const;

    // The WHERE condition without the word WHERE in the dialect of the server kind; empty
    // when no condition is active. Raises the conversion error for a value that is not of
    // its condition's kind.
    void BuildWhere(int serverKind, const QString& tableAlias, QString& text) const;
    QString BuildWhere(int serverKind, const QString& tableAlias = {}) const
    {
        QString t;
        BuildWhere(serverKind, tableAlias, t);
        return t;
    }
    // Whether the current record of the bound data set satisfies every active condition.
    bool MatchRecord() const;
    void GetText(QString& text) const;
    QString GetText() const
    {
        QString t;
        GetText(t);
        return t;
    }

private:
    std::vector<std::unique_ptr<TCondItem>> items_;
};
