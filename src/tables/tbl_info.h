#pragma once
// The description of one table in the table dictionary (TBLMAN.DAT): its properties, fields,
// indexes and triggers, read from and written to the configuration store, and what other
// code looks up in it or builds from it.

#include "platform/db/db_types.h"
#include "tables/tbl_collection.h"
#include "tables/tbl_descriptors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TConfigBase;
class TDataSet;
class TField;
class TFieldDefs;
class TIndexDefs;
class TStringList;
class TTblInfo;
class TTblItem;
class TXTable;
struct TFieldDef;
struct TIndexDef;

// One line of a field's list of allowed values: the value (the text before the first tab,
// trimmed) and, after that tab, its comment. A line without a tab is a value alone.
struct TAllowedValue {
    QString Value;
    QString Comment;
    bool HasTab = false;
    QString Line;  // as stored, without its line end
};
// The lines of a list of allowed values in their order; blank lines are left out. The choice
// of a value and the check of a value read the list through this one routine.
std::vector<TAllowedValue> AllowedValueLines(const QString& list);

// An imported look-up of a field: kept, copied and compared; nothing else reads it.
class TImportedLookup {
public:
    // Entry i is stored as 400+i, 410+i, ... 450+i: past ten, the numbers of one entry would
    // overwrite those of another.
    static constexpr int kMaxCount = 10;

    void Assign(const TImportedLookup& source) { *this = source; }
    // Neither text nor a number: such an entry is not stored.
    bool IsEmpty() const { return Text1.isEmpty() && Text2.isEmpty() && Number == 0; }

    qint32 Number = 0;
    quint8 Code = 0;
    QString Text1;
    QString Text2;
    bool Flag = false;
    quint8 Action = 2;
};

class TImportedLookups : public TTblCollection<TImportedLookup> {
public:
    // The first entry whose trimmed texts and number equal the item's; null when none.
    TImportedLookup* FindEqual(const TImportedLookup& item) const;
};

class TTblField {
public:
    TTblField() = default;
    TTblField(const TTblField&) = delete;
    TTblField& operator=(const TTblField&) = delete;

    // Every stored member, the physical flag, the column kind and the handler marks.
    void Assign(const TTblField& source);
    void LoadProperties(TConfigBase& store, int collection, bool withImage);
    void SaveProperties(TConfigBase& store, int collection) const;
    void SetMemo(bool on);
    void SetValueList(const QString& text);

    // The default value of the description into a dataset field; false when it cannot be
    // converted (the field keeps what the failed assignment left).
    static bool ApplyDefault(TTblField& field, TField& dataField);
    // The field's current value against a bound: operator codes 60 "<", 61 "=", 62 ">",
    // 15676 "<=", 15678 ">="; a null value or an empty bound passes.
    static bool CompareValue(const TTblField& field, int op, const QString& bound);

    bool Memo = false;
    QString Caption;
    QString Alias;
    QString FieldName;
    QString AccountGroup;
    QString ElementName;
    quint8 Kind = 1;
    quint8 SubType = 0;
    qint32 Length = 0;
    qint32 Decimals = 0;
    bool NotNull = false;
    bool HasValueList = false;
    QString ValueList;
    bool HasDefault = false;
    bool DefaultOnChange = false;
    QString DefaultValue;
    quint8 UniqueControl = 0;
    QString UniqueMessage;
    bool Reserved29 = false;
    bool RangeCheck = false;
    QString RangeFrom;
    QString RangeTo;
    QString RangeMessage;
    bool CheckOn = false;
    QString CheckExpr;
    QString CheckMessage;
    quint8 LookupSource = 0;
    quint8 LookupType = 0;
    QString LookupForm;
    QString LinkField;
    qint32 GroupNumber = 0;
    bool AutoAdd = false;
    QString RestrictExpr;
    bool PrefixCheck = false;
    QString FilterExpr;
    QString NotMatchMessage;
    QString CaptionExpr;
    bool ValidateRestrict = false;
    bool ValidateFilter = false;
    TImportedLookups ImportedLookups;
    bool ProtectName = false;
    bool ProtectType = false;
    bool ProtectLength = false;
    bool Reserved53 = true;
    bool Reserved60 = false;

    // Run time, never stored.
    bool Physical = true;
    int ColumnKind = 0;  // 0 table field, 1 calculated, 2 looked-up, 3 dictionary
    bool HandlerMarks[3] = {false, false, false};  // validate, change, look-up handler
    // The table form's column of the field is in view mode; the field had a reference-book
    // link that view mode switched off (a value is still chosen for it in conditions).
    bool ViewMode = false;
    bool LookupKeptForView = false;
    // What a table form's column adds to the description: the formula of a calculated
    // column; the look-up table alias, the own and the look-up key fields (';'-separated)
    // and the result field of a looked-up one; the source field and the "value<tab>text"
    // lines of a dictionary one.
    QString Formula;
    QString LookupTable;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResult;
    QString DictField;
    QString DictText;
    void* Column = nullptr;     // the table-form column the field was last set up from
    TField* Field = nullptr;    // the dataset's field while the table is open
    const TTblInfo* Info = nullptr;  // the description holding the field
    QByteArray Image;
};

// The field is edited as multi-line text (always for the special subtypes 133 and 135).
bool IsMemoField(const TTblField& field);
// The field's value is chosen in the calendar (a date) or the calculator (a number with
// decimals, or of the float or money subtypes).
bool HasCalendarOrCalculator(const TTblField& field);

class TTblFields : public TTblCollection<TTblField> {
public:
    explicit TTblFields(const TTblInfo* owner) : owner_(owner) {}

    // Exact comparison of field names.
    TTblField* FindByName(const QString& name) const;
    int IndexOfName(const QString& name) const;
    void Load(TConfigBase& store, int part, bool withImage);
    void Save(TConfigBase& store, int part) const;

protected:
    void Added(TTblField& field) override { field.Info = owner_; }

private:
    const TTblInfo* owner_;
};

class TTblIndex {
public:
    TTblIndex() = default;
    TTblIndex(const TTblIndex&) = delete;
    TTblIndex& operator=(const TTblIndex&) = delete;

    void Assign(const TTblIndex& source);
    void LoadProperties(TConfigBase& store, int collection, bool withImage);
    void SaveProperties(TConfigBase& store, int collection) const;
    // The key's field names, each with the description's field of that name (or null).
    void BuildKeyFields(const TTblInfo& info);
    // The compound index file, with ".MDX" (dBASE) or ".CDX" (FoxPro) when it has no point.
    QString GetIndexFileName(const QString& defaultName, int kind) const;

    QString Caption;
    QString Name;
    QString Key;
    QString IndexFile;
    bool Primary = false;
    bool Unique = false;
    bool NoOpenWithoutIndex = false;
    QString UniqueMessage;
    bool KeyIsExpression = false;
    bool CaseInsensitive = false;
    std::vector<std::pair<QString, TTblField*>> KeyFields;
    QByteArray Image;
    const TTblInfo* Info = nullptr;  // the description holding the index
    bool Present = false;            // found in the table by its last opening
};

class TTblIndexes : public TTblCollection<TTblIndex> {
public:
    explicit TTblIndexes(const TTblInfo* owner) : owner_(owner) {}

    TTblIndex* FindByName(const QString& name) const;
    // `owner` qualifies names that hold no point (empty: as stored).
    void Load(TConfigBase& store, int part, bool withImage, const QString& owner);
    // `owner` not empty: names are stored without their owner prefix.
    void Save(TConfigBase& store, int part, const QString& owner) const;

protected:
    void Added(TTblIndex& index) override { index.Info = owner_; }

private:
    const TTblInfo* owner_;
};

class TTblTrigger {
public:
    TTblTrigger() = default;
    TTblTrigger(const TTblTrigger&) = delete;
    TTblTrigger& operator=(const TTblTrigger&) = delete;

    void Assign(const TTblTrigger& source);
    void LoadProperties(TConfigBase& store, int collection, bool withImage);
    void SaveProperties(TConfigBase& store, int collection) const;

    QString Name;
    bool Flag1 = false;
    bool Flag2 = false;
    QByteArray Image;
};

class TTblTriggers : public TTblCollection<TTblTrigger> {
public:
    TTblTrigger* FindByName(const QString& name) const;
    void Load(TConfigBase& store, int part, bool withImage);
    void Save(TConfigBase& store, int part) const;
};

class TEvaluate;
// Installs the formula constructor that EditExpression shows: it edits the evaluator's text
// for the required result kind under the caption, and answers whether the user confirmed.
void SetExprBuilder(std::function<bool(TEvaluate&, int, const QString&)> builder);
// Shows the installed constructor; false without one.
bool ShowExprBuilder(TEvaluate& evaluator, int resultKind, const QString& caption);
struct TExprArgTypes;
// The constructor for a formula that may refer to the arguments @1..@5 of the given types
// (the window keeps its own caption); installed beside the other one.
void SetExprBuilderForTypes(std::function<bool(TEvaluate&, const TExprArgTypes&, int)> builder);
bool ShowExprBuilderForTypes(TEvaluate& evaluator, const TExprArgTypes* types, int resultKind);

class TTblInfo {
public:
    // Load options.
    static constexpr int kHeaderOnly = 1;
    static constexpr int kNoOwnerQualify = 2;
    // Flag values of PROPERTY 6.
    static constexpr qint32 kCreateByScript = 1;
    static constexpr qint32 kHasScript = 2;

    TTblInfo() = default;
    TTblInfo(const TTblInfo&) = delete;
    TTblInfo& operator=(const TTblInfo&) = delete;

    void Assign(const TTblInfo& source, bool propertiesOnly = false);
    void Clear();
    bool LoadFromConfig(TConfigBase& store, int parentNode, bool withImage, int options,
                        const QString& alias);
    void SaveToConfig(TConfigBase& store, int parentNode, bool qualifyIndexNames);
    void FreeImages();

    // Server kind for descriptors: a description of a table opened as a temporary copy
    // counts as Paradox.
    int EffectiveServerKind() const { return TemporaryCopy ? 0 : ServerKind; }

    // Finding.
    TTblField* FindFieldByName(const QString& name) const;
    TTblField* FindField(const QString& alias) const;
    TTblField* FindFieldByArrayElement(const QString& element) const;
    TTblField* FindAutoIncField() const;
    // Raises the table-lined "Нет поля с псевдонимом" for an unknown alias.
    QString FieldNameByAlias(const QString& alias) const;
    TTblIndex* FindIndexByFields(const QStringList& names, int count) const;
    TTblIndex* FindIndexByKeyText(const QString& text) const;

    // One entry per physical field with the field as object: its name, or with types
    // "NAME - [N10.2, Caption]". A null list is left alone.
    void FillFieldList(TStringList* strings, bool withTypes) const;
    // The description's type text of a field: N10.2, N, C40, D, L, *.
    static QString TypeText(const TTblField& field);

    // Persistent data fields of the dataset, one per field the engine can hold.
    void CreateFields(TDataSet& dataSet) const;

    // Compiles and calculates a formula over empty temporary tables of this description
    // (withOwnFields) and of a second one, whose fields it names as ALIAS.FIELD. On success
    // the result kind (0 number, 1 string, 2 date, 3 logical) goes to resultKind; an error of
    // the formula goes to errorText, or to an error box when errorText is null.
    bool CheckExpression(const QString& formula, int* resultKind, bool withOwnFields,
                         const TTblInfo* second, QString* errorText) const;
    // Lets the user edit the formula in the formula constructor over the same tables; true
    // when confirmed, with the new text and its result kind. Never raises.
    bool EditExpression(QString& formula, int& resultKind, bool withOwnFields,
                        const TTblInfo* second) const;

    // Engine descriptors.
    bool SupportsPrimaryIndex() const;
    QString DriverName() const;
    void MakeFieldDesc(const TTblField& field, TFldDesc& desc) const;
    // Built from the index as the server kind sees it; the description is never changed.
    void MakeIndexDesc(const TTblIndex& index, TIdxDesc& desc, int fieldBase) const;
    bool IndexMatchesDef(const TTblIndex& index, const TIndexDef& def) const;
    // The data-access layer's definitions of the physical fields and of the indexes.
    TFieldDef MakeFieldDef(const TTblField& field) const;
    void FillFieldDefs(TFieldDefs& defs) const;
    TIndexDef MakeIndexDef(const TTblIndex& index) const;
    void FillIndexDefs(TIndexDefs& defs) const;

    // Server DDL (server_ddl.cpp, oracle_objects.cpp, ib_objects.cpp).
    void BuildCreateTableSQL(const QString& tableName, int serverKind, const TStringList& fields,
                             QStringList& lines, const TStringList& indexes);
    void GetCreateScript(QStringList& lines);
    QString AutoIncFieldName() const;
    void CreateOracleTable(bool createObjects, bool createIndexes);
    void GrantOracleRights(const QString& objectName, int kind);

    quint8 Unsaved = 1;
    TTblItem* OwnerItem = nullptr;
    TXTable* OwnerTable = nullptr;
    quint8 ServerKind = 0;
    QString Caption;
    QString Alias;
    QString TableType;
    QString Database;
    QString PhysicalName;
    qint32 Flags = kHasScript;
    QString CreateScript;
    qint32 IndexCreateMode = 1;
    QString VersionFrom;
    QString VersionTo;
    QString History;
    bool AutoCreate = true;
    bool Prefilled = false;
    QString ChangedBy;
    QString ChangedAt;
    QString Reserved106;
    QString Reserved108;
    quint8 Reserved107 = 0;
    QString Reserved109;
    TTblFields Fields{this};
    TTblIndexes Indexes{this};
    TTblTriggers Triggers;
    QByteArray Image;

    // Set by the extended table while it works on a temporary copy.
    bool TemporaryCopy = false;
};

// The description's kind and subtype of a field type of an existing table: 255 for a type
// the dictionary has no kind for.
int FieldTypeToKind(TFieldType type, int& subtype);
void FieldTypeToKindOut(TFieldType type, int& kind, int& subtype);

// A new GUID as text without braces (36 characters).
QString NewGuidText();

// Operator codes of CompareValue: the operator's characters packed low byte first.
namespace TblCompare {
inline constexpr int Less = 60;
inline constexpr int Equal = 61;
inline constexpr int Greater = 62;
inline constexpr int LessEqual = 15676;
inline constexpr int GreaterEqual = 15678;
}  // namespace TblCompare
