#pragma once
// TMasOb and TMesto: the array of common places of a screen form or a document, bound to a
// data set, and one place of it with its value, names and bound control. The table forms and
// the procedures reach them here, below the screen forms that show them; the controls
// (src/screenforms/, behind TMestoControl) stay behind the virtual calls, so nothing here
// needs a window.
//
// One class for the array. The array owns its map of places, the key (the lower-case
// GROUP@NAME, or the name alone for a place outside any group) and the key order (plain text
// order of the keys); building an array for a table is the builders' work and uses the
// operations below. The builders' "store flag" is `Changed`, a place's "user-place byte" is
// `TMesto::Stored`, and its Shift+F7 action is `TMesto::Alt`.

#include "common/mvalue.h"
#include "common/ref_cnt.h"
#include "platform/db/dataset.h"
#include "tables/tbl_info.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TMasOb;
class TXTable;
class TMestoControl;
class TPlaceNoticeTarget;
class TWizCtlInfo;
class TWizCtlItem;
class TMGroup;
class TMValid;
class TMSpr;
class TMShiftSpr;
class TMInit;

// The group, the separator and the name, upper case; the name alone when the group is blank.
QString JoinPlaceName(const QString& group, const QString& name, const QString& separator);

// The seven names of a place.
class TMName {
public:
    TMName() = default;
    // Name and group become upper case; the other texts stay as given.
    TMName(const QString& baseName, const QString& name, const QString& fieldName, const QString& caption,
           const QString& group, const QString& tableType, const QString& formulaName);

    // The formula name: GROUP.FORMULANAME, or GROUP@NAME when there is no formula name.
    QString FullName() const;

    QString Name;
    QString Group;
    QString BaseName;
    QString Caption;
    QString FieldName;
    QString TableType;
    QString FormulaName;
};

// Option bits of `TMesto::Flags`: not taken over from a sample; summed when taken over (for a
// button: active in view mode).
enum : int32_t { mfNotTaken = 1, mfSummed = 2 };

class TMesto : public TBaseRefCnt, public TMName {
public:
    TMesto() = default;
    // Value empty; the base place of the names' BaseName gives its value type and its actions.
    TMesto(const TMName& names, uint8_t stored, int32_t flags, const QString& verFrom = {},
           const QString& verTo = {}, const QString& history = {}, const QByteArray& raw = {});
    // Copies everything but the owner and the raw image.
    TMesto(const TMesto& other);
    TMesto& operator=(const TMesto&) = delete;
    ~TMesto() override;

    TMName& Names() { return *this; }
    const TMName& Names() const { return *this; }

    // GROUP@NAME upper case; the name alone for a place outside any group.
    QString FullName() const { return FullName(*this); }
    static QString FullName(const TMName& names);

    bool IsDataPlace() const { return !(Value.Type() & vtSpecial0); }
    bool HasFlag(int32_t mask) const { return (Flags & mask) != 0; }
    // 0 for an empty value; the null date for an empty date.
    int AsInteger() const;
    double AsFloat() const;
    TDateTime AsDate() const;
    // The value as text, or what a bound edit shows.
    QString ShownText() const;

    // The own states, else the base place's.
    void AddState(const QString& heading, TWizCtlItem* item);
    int StateCount() const;
    TWizCtlItem* GetState(int index) const;

    // A different value replaces the value; the control shows it and its form is told.
    void SetValue(const TMValue& value);
    void LoadFromDataSet(TDataSet* dataSet);
    // `ownFields`: the data set is the open extended table of `info`, whose descriptions hold
    // the field of each column.
    void LoadFromField(const TTblInfo* info, TDataSet* dataSet, bool ownFields = false);
    void StoreToField(TDataSet* dataSet, TMasOb* array);
    // The value handed to the place's input edit as its pending value, the edit's list of
    // choices emptied and, for an empty value, the edit marked as cleared: true. False when
    // the place's control is no input edit.
    bool PutValue(const TMValue& value);

    // The data set of the table-form control the place is bound to; null when the place
    // has no such control.
    virtual TDataSet* GridDataSet() const;
    // The bound control shows the value again.
    virtual void ShowValue();
    // The bound control and its form hear that the value changed (the edit redisplays, the
    // form finds the control by the place's full name).
    virtual void ValueChanged();

    // The value's type word also tells a hidden place (bit vtSpecial0), a place that shows a
    // table form (vtSpecial1) and one of the other kind that holds no value (vtSpecial2).
    TMValue Value;
    TWizCtlInfo* States = nullptr;  // owned
    TMasOb* Owner = nullptr;
    TMestoControl* Control = nullptr;
    QString VerFrom, VerTo, History;
    QByteArray Raw;
    int32_t Flags = 0;
    TMValid* Valid = nullptr;  // the actions belong to the base place
    TMSpr* Spr = nullptr;
    TMShiftSpr* Alt = nullptr;
    TMInit* Init = nullptr;
    uint8_t Stored = 0;

private:
    // The binary rule after reading `read` for a place of the table `info`.
    void TakeRead(const TMValue& read, const TTblInfo* info, const QString& tableName);
};

class TMasOb {
public:
    // A position of the place iterator: an index in key order (the count at the end).
    using Position = int;

    TMasOb();
    // Shares the other's places and groups (mode 0x805B); the basis is copied.
    TMasOb(const TMasOb& other);
    TMasOb& operator=(const TMasOb&) = delete;
    virtual ~TMasOb();

    // What a holder that may outlive the array keeps: empty once the array is gone.
    std::weak_ptr<TMasOb*> Guard() const { return guard_; }

    // Look-up. A name with "." is a formula name, found exactly (case included); a name with
    // "@" a key, found in any case; anything else finds nothing. The iterator is left on the
    // place found (at the end when none).
    virtual TMesto* FindMesto(const QString& name);
    // Raises EMesto for a missing place.
    TMesto& GetMesto(const QString& name);
    TMValue GetValue(const QString& name, const TMValue& defaultValue = TMValue());
    bool SetValue(const QString& name, const TMValue& value);
    bool SetValueShow(const QString& name, const TMValue& value);
    TMesto* FindByField(const QString& fieldName) const;
    TDataSet* GetDataSet() const { return DataSet; }
    void SetDataSet(TDataSet* dataSet) { DataSet = dataSet; }

    // Iteration: First puts the iterator on the first place of the group (every place for
    // an empty one); Next gives the place under the iterator that the filter matches and
    // advances, null at the end or for a place the filter refuses. GetPos and SetPos save
    // and restore the iterator around nested iterations.
    virtual void First(const QString& filter);
    virtual TMesto* Next(const QString& filter);
    virtual int GetPos() const;
    virtual void SetPos(int position);
    // The iterator onto the first place of the group before the first "@" of the name.
    Position SeekGroup(const QString& name);
    TMGroup* FirstGroup();
    TMGroup* NextGroup();
    int Count() const { return int(places_.size()); }

    // Adding takes over the caller's reference; a key taken already keeps the array's place.
    void AddMesto(TMesto* place);
    void AddGroup(TMGroup* group);
    TMGroup* FindGroup(const QString& code);
    bool RemoveGroup(const QString& code);
    void RemoveMesto(const QString& name);
    void DeleteMesto(const QString& name);
    // Saving keeps the caller's reference: the array takes one of its own when it files the
    // place or group; a group of a code the array has already is left unsaved. Written to the
    // store first: false (told) when the store refuses, the array then unchanged.
    bool SaveMesto(TMesto* place);
    bool SaveGroup(TMGroup* group);
    void ShareGroups(TMasOb& into) const;
    void SharePlaces(TMasOb& into) const;
    void DropAll();
    // 0x805B shares the other's places; any other mode copies the places whose kind mask it has.
    virtual void Assign(const TMasOb& other, uint32_t mode);

    // Building for a table (mas_ob_build.cpp). Flags of Build: mbDataPlaces
    // takes the standard register's data places of the table's type, else its grid and
    // command places are taken, or none with mbNoRegister; mbNoColumns leaves out the
    // columns of the table form FormAlias; mbNoLoad keeps LoadSmart from loading values.
    enum : int { mbDataPlaces = 1, mbNoRegister = 2, mbNoColumns = 4, mbNoLoad = 8 };
    void Build(const TTblInfo& info, int flags);
    // For the description of the alias, or of the bound extended table for a blank alias.
    void BuildSmart(const QString& tableAlias, int flags);
    // Binds the table (the bound data set for null), builds once and loads the record.
    void LoadSmart(TXTable* table, int flags);
    // The builders of the table's places without the table form: `dataOnly` takes no place
    // of the register.
    void BuildForTable(const TTblInfo& info, bool dataOnly);
    void BuildAndLoad(const TTblInfo& info, TDataSet* dataSet);
    // Copies of the register's data places of the table type (blank-typed ones too).
    void AddStandardPlaces(const QString& tableType);
    // Copies of the register's places of exactly this table type, grid and command places
    // among them, that the array does not hold yet: the places of a form whose table has no
    // type of its own (the posting form's lines grid and analytics grids).
    void AddTypePlaces(const QString& tableType);
    void BuildStandard(const TTblInfo& info);
    // Drops places and groups and the description; with the flag frees the data set.
    void Clear(bool freeDataSet);
    // Every data place gets the empty value of its type, not filled.
    void ClearValues();
    bool HasPlaces() const { return !places_.empty() || !groups_.empty(); }
    // The bound extended table's description, else the array's own one when it names a
    // table and the array has places; null otherwise.
    const TTblInfo* GetTblInfo() const;
    // The check of a record the array posts: the handler kept in SavedBeforePost, the
    // record filter, the key restriction with CheckPrefix and the table's filter text.
    void CheckBeforePost(TDataSet& dataSet);
    TDataSetNotify SavedBeforePost;

    // Values and the table.
    void LoadFromTable(const TTblInfo* info, TDataSet* dataSet);
    void LoadFromDataSet(TDataSet* dataSet);
    // Writes the place's value into its field of the bound data set.
    virtual void StoreToField(TMesto& place);
    // Stores every place into the current record and posts it.
    void StoreToTable();
    void CopyValuesFrom(TMasOb& other);
    void FillEmptyFrom(TMasOb& other);
    void MergeFrom(TMasOb& other);
    void RefreshControls(const TMesto* except);
    void RefreshGrids(const QString& tableAlias, const TDataSet* exceptGrid);

    // The data set the places are loaded from and stored into; may be null.
    TDataSet* DataSet = nullptr;
    TTblInfo TableInfo;
    QString FormAlias;
    int32_t Reserved = 0;
    QStringList Busy;
    TPlaceNoticeTarget* Form = nullptr;
    uint8_t Changed = 0;
    // Set while StoreToTable runs: the grids' totals then leave Changed alone and tell a
    // total that took a new value in StoreTotalsChanged, so that the record is written again.
    bool InStore = false;
    bool StoreTotalsChanged = false;
    void* Basis = nullptr;
    QString Direction;
    void* Posting = nullptr;

private:
    struct Entry {
        QString key;
        TMesto* place;
    };
    // The index of the first key not below `key` (a lower bound).
    int LowerBound(const QString& key) const;
    int IndexOfKey(const QString& key) const;
    // The index of the place whose key is the name in lower case, -1 when none.
    int IndexOfName(const QString& name) const;
    // The iterator of a formula-name search is placed when it is next used.
    void ResolvePos() const;
    void Insert(int index, const QString& key, TMesto* place);
    void EraseAt(int index);

    std::vector<Entry> places_;  // in key order
    // Formula name -> the first place in key order under it; answers a formula name at once.
    QHash<QString, Entry> byFormula_;
    mutable int PlacePos = 0;
    mutable QString pendingKey_;  // the key the iterator goes to, when not empty
    std::map<QString, TMGroup*> groups_;
    std::map<QString, TMGroup*>::iterator groupPos_;
    std::shared_ptr<TMasOb*> guard_ = std::make_shared<TMasOb*>(this);
};
