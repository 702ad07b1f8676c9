#pragma once
// TQueryInfo: one named query description (SQL text or stored procedure, its parameters,
// macro parameters, result fields, result-window columns and buttons), its stored form in a
// query store (a configuration store of kind "QR"), the walk over a store's descriptions and
// the macro substitution of query texts.

#include "platform/base/exception.h"
#include "platform/db/db_types.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_toolbar.h"
#include "tables/tbl_collection.h"

#include <QString>
#include <QStringList>

#include <functional>

class TConfigBase;

// Value type codes of parameters and fields.
enum TQueryValueType : qint8 {
    qvtUnknown = -1,
    qvtNumber = 0,
    qvtString = 1,
    qvtDate = 2,
    qvtBoolean = 3,
    qvtInteger = 4,
    qvtCurrency = 5,
    qvtPicture = 6,
};

// The most values one substitution takes.
inline constexpr int kMaxMacroValues = 128;

class TQueryParam {
public:
    void Assign(const TQueryParam& source) { *this = source; }

    QString Name;
    qint8 TypeCode = qvtUnknown;
    qint32 Length = 0;
    quint8 Kind = 0;  // 0 input, 1 output
    QString Value;
    QString Description;
    bool Deleted = false;  // removed in the parameter editor; not written
};

class TFieldDesc {
public:
    void Assign(const TFieldDesc& source) { *this = source; }

    bool Hidden = false;  // missing from the last refreshed result; not written
    QString Name;
    bool Totals = false;
    bool NotNull = false;
    bool Unique = false;
    QString Default;
    QString Place;
    qint8 TypeCode = qvtUnknown;
    qint32 Precision = -1;
    QString Description;
    bool Search = true;
};

class TMacroParam {
public:
    void Assign(const TMacroParam& source) { *this = source; }

    bool Excess = false;  // no placeholder of the SQL uses it; not written
    QString Value;
    QString Description;
};

class TQueryParams : public TTblCollection<TQueryParam> {
public:
    // The first parameter of that name, compared without case; null when none.
    TQueryParam* Find(const QString& name) const;
    int CountPlain() const;
};

class TQueryFields : public TTblCollection<TFieldDesc> {
public:
    TFieldDesc* Find(const QString& name) const;
};

class TMacroParams : public TTblCollection<TMacroParam> {
public:
    int CountPlain() const;
};

// A part of a query store that a key names is missing.
class ECfgBase_NoPart : public Exception {
public:
    explicit ECfgBase_NoPart(const QString& partName);
};

// Stores of named descriptions keep one of the main group as a root part named after it, one
// of another group as a part inside the group's root part. The part a "group.name" key (or a
// plain name) names is handed to `read`; a missing part raises ECfgBase_NoPart.
void ReadGroupedPart(TConfigBase& store, const QString& key, const std::function<void(int part)>& read);
// Deletes the description's part, and the group's part with its last description.
void RemoveGroupedPart(TConfigBase& store, bool mainGroup, const QString& group, const QString& name);

class TQueryInfo {
public:
    using TQueryParams = ::TQueryParams;
    using TQueryFields = ::TQueryFields;
    using TMacroParams = ::TMacroParams;

    TQueryInfo();
    // An empty description that then takes everything from the source.
    TQueryInfo(const TQueryInfo& source);
    TQueryInfo& operator=(const TQueryInfo&) = delete;

    // Every member, the run-time Caption and Form included; the collections item by item.
    void Assign(const TQueryInfo& source);
    QString FullName() const { return Group + u'.' + Name; }
    // Name alone in the main group (or with no group), else Group.Name.
    QString ReferenceAlias() const;

    // Fills this (fresh) description from the key (a reference alias or a full name);
    // raises ECfgBase_NoPart naming the missing part.
    void Load(TConfigBase& store, const QString& key);
    // Writes the description, creating its parts; refuses parameters whose names differ only
    // in case before anything is written, and raises the store's error when a part can be
    // neither opened nor created.
    void Save(TConfigBase& store) const;
    // Deletes the description's part (and its group part once empty).
    void Remove(TConfigBase& store) const;

    QString Name;
    QString DatabaseName;
    QString Group;
    quint8 QueryType = 0;  // 0 SQL, 1 stored procedure
    bool ReturnsRows = true;
    bool Editable = false;
    bool Cached = false;
    bool RefBook = false;
    bool ShowTree = false;
    bool RequestLive = false;
    qint32 TreeKeyField = 1;
    qint32 TreeGroupField = 2;
    qint32 TreeTextField = 3;
    QString TreeCaption1;
    QString TreeCaption2;
    QString TreeTopCode;
    QString TreeSeparator;
    QString TreeSQL;
    qint32 FixedCols = 0;
    QString Description;
    QString SQL;
    QString UpdateSQL;
    QString InsertSQL;
    QString DeleteSQL;
    TQueryParams Params;
    TQueryFields Fields;
    TTfColumns Columns;
    TTfToolBar ToolBar;
    TMacroParams MacroParams;
    QString StoredProcName;
    QString Caption;       // run time only
    void* Form = nullptr;  // run time only: the open result window, not owned
    QString TfAlias;
    QString VerBegin;
    QString VerEnd;
    QString History;
    QString Author;
    QString SavedAt;

private:
    void LoadPart(TConfigBase& store, int part);
};

// Whether the store holds a description under the key (a reference alias or a full name,
// the group and name compared without case).
bool HasQueryDescription(TConfigBase& store, const QString& key);
// Stores an edited description: it is written whole (over the contents of a stored one of
// its own name) and then the one stored under `oldKey` (its full name as last stored; empty
// for a new description) is removed when that names another part, both as one unit of the
// store, so a failure leaves the store as it was. A new name that another stored description
// holds is refused with "Такой запрос уже существует" before anything is written.
void StoreQueryDescription(TConfigBase& store, const TQueryInfo& info, const QString& oldKey);

// The main group's name, "Основная" unless start-up set another.
QString& MainQueryGroup();
// Whether a group is the main one: empty or the main group's name without regard to case.
bool IsMainQueryGroup(const QString& group);

// The code of a data-set field or parameter type, -1 to 6.
qint8 QueryParamTypeCode(TFieldType type);
// The display name of a code -1 to 6 ("числовой" ...); empty for any other code.
QString QueryParamTypeName(int code);
// The names the parameter editor offers for codes 0 to 5 ("Числовой" ...).
QString QueryParamEditorTypeName(int code);

// Macro values put into a text: "%s" and "%S" take the values in order, "%n:s" value n of
// the round, "%%" stands for a lone "%". A value put in is never searched again.
QString SubstituteMacroParams(const QString& text, const QStringList& values, int count);
inline QString SubstituteMacroParams(const QString& text, const QStringList& values)
{
    return SubstituteMacroParams(text, values, int(values.size()));
}

// The global folder of the query stores; empty until the paths table names one.
QString QueryStoreDir();
// The name under which a query store is opened.
QString ResolveQueryStorePath(const QString& storeName);

// Every description key of a store in store order: NAME for the main group, GROUP.NAME
// otherwise.
void ForEachQueryKey(TConfigBase& store, const std::function<void(const QString& key)>& visit);
