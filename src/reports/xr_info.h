#pragma once
// The report template: where the rows come from, the tree of column headings with the report
// columns under it, the groups with their total lines, the report-level total lines, the
// run-time parameters, the four texts with their switches, chart settings, version notes and
// print settings; read from and written to one part of a template store.

#include "common/mvalue.h"
#include "reports/prt_info.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TCustomConfigBase;
class TXRColumn;
class TXRColumns;
class TXRGroup;
class TXRHeaderItem;
class TXRHeaderLevel;
class TXRTotalLine;

// The next identifier of a prefix: 1 plus the largest number that follows the prefix in the
// identifiers that begin with it (case-sensitive; digits right after it, a sign allowed).
QString NextPrefixedId(const QString& prefix, const QStringList& ids);

// The cell of the row being built or loaded: its text, the alignment set for this row (when
// set), the font style bits 4 bold, 5 italic, 6 underline, extra bytes of the program, and its
// value.
struct TXRCell {
    QString Text;
    quint8 Style = 0;
    bool StyleSet = false;
    quint16 Flags = 0;
    QByteArray Data;
    bool Empty = true;
    TMValue Value;
    // A number cell of a plain fixed format formed for the row store may keep only its number
    // (PendingPlaces >= 0, Text left empty): the store writes the number, and the text is
    // written when the row is loaded again or when the text is asked for (ShownText).
    double PendingNumber = 0;
    qint64 PendingUnits = 0;   // the number in units of its last place, when PendingExact
    qint8 PendingPlaces = -1;
    quint8 PendingLength = 0;  // the text's length when not PendingExact
    bool PendingExact = false;

    bool TextPending() const { return PendingPlaces >= 0; }
    const QString& ShownText();
    void SetText(const QString& text)
    {
        Text = text;
        PendingPlaces = -1;
    }

    void Reset()
    {
        StyleSet = false;
        Flags = 0;
        Empty = true;
        PendingPlaces = -1;
        // Emptied; a text of its own keeps its buffer for the next row's, a shared one is let go.
        if (!Text.isDetached()) Text.clear();
        else if (!Text.isEmpty()) Text.resize(0);
        if (Value.Filled() || Value.Type() != TMValue().Type()) Value = TMValue();
        if (!Data.isNull()) Data.clear();  // the clear itself is a library call
    }
};

// The widest text written per print font: 16 entries, the low byte the font type, the high
// byte the width in characters (at most 255). Entry 0 belongs to font type 0.
using TXRFontWidths = std::array<quint16, 16>;

class TDataSet;
class TField;

// One key of a generated crosstab column: the key field, its field in the source (null when the
// source was not open), the key value and whether the crosstab query returned no rows.
struct TXColumnKey {
    QString FieldName;
    TField* Field = nullptr;
    TMValue Value;
    bool NoRow = false;
};
using TXColumnKeys = std::vector<TXColumnKey>;
inline void CopyColumnKeys(TXColumnKeys& target, const TXColumnKeys& source) { target = source; }

// What a column keeps for one formation (report_columns.h).
struct TXRColumnRun;
// What a group and a total item keep for one formation (report_groups.h).
struct TXRGroupRun;
struct TXRTotalItemRun;
class TXRFormation;
class TRepQueryInfo;
class TXRInfo;
class TXReport;

class TXRParam {
public:
    QString Name;
    quint8 Type = 0;  // 0 numeric, 1 string, 2 date, 3 logical, 4 integer
    QString Value;
    QString Description;
    quint8 Visible = 1;
};

class TXRParams {
public:
    TXRParam* Add();
    // Letter case ignored.
    TXRParam* Find(const QString& name) const;
    int Count() const { return int(items_.size()); }
    TXRParam* Items(int i) const { return items_[size_t(i)].get(); }
    int IndexOf(const TXRParam* param) const;
    // Frees the parameter; nothing for one the collection does not hold.
    void Delete(TXRParam* param);
    void Clear() { items_.clear(); }
    void Assign(const TXRParams& other);

private:
    std::vector<std::unique_ptr<TXRParam>> items_;
};

class TXRTotalItem {
public:
    TXRTotalItem();
    ~TXRTotalItem();
    TXRTotalItem(const TXRTotalItem&) = delete;
    TXRTotalItem& operator=(const TXRTotalItem&) = delete;
    // Name, data source, kind, expression, type, rounding, formats, alignment and font.
    void AssignProps(const TXRTotalItem& source);
    // Also the number, the columns and their identifiers, and the identifier.
    void Assign(const TXRTotalItem& source);

    TXRTotalLine* Line = nullptr;
    qint32 Number = -1;
    TXRColumn* FirstColumn = nullptr;
    TXRColumn* LastColumn = nullptr;
    QString FirstColumnId;
    QString LastColumnId;
    QString Id;
    QString Name;
    quint8 DataSource = 0;
    quint8 CalcKind = 0;
    QString Expression;
    quint8 Round = 0;
    qint32 Decimals = 0;
    QString Format;
    QString FormatZero;
    QString FormatNegative;
    quint8 Alignment = 0;
    quint8 Bold = 0;
    quint8 Italic = 0;
    quint8 Underline = 0;
    quint8 ValueType = 1;

    // Kept by the report engine while rows are written and read.
    TXRCell Cell;
    qint32 MaxTextLength = 0;
    // During formation: the current value and the accumulated number.
    TMValue Value;
    double Accumulated = 0;
    std::unique_ptr<TXRTotalItemRun> Run;

    // Formation (report_groups.cpp). `groupLines` are the lines of the item's group.
    void Prepare(TXRInfo& info, TDataSet* source, const std::vector<std::unique_ptr<TXRTotalLine>>& groupLines,
                 TRepQueryInfo* names);
    void CalcValue();
    void Reset();
    void Accumulate();
    void FormatValue();
};

class TXRTotalLine {
public:
    explicit TXRTotalLine(TXRGroup* group = nullptr) : Group(group) {}
    ~TXRTotalLine();
    TXRTotalLine(const TXRTotalLine&) = delete;
    TXRTotalLine& operator=(const TXRTotalLine&) = delete;

    // A new item over the columns (last defaults to first); without columns only its number.
    TXRTotalItem* AddItem(TXRColumn* first = nullptr, TXRColumn* last = nullptr);
    // Removes the item and forgets it in its columns.
    void DeleteItem(TXRTotalItem* item);
    QString NewItemId() const;
    // The items in the order of their first columns in `columns`.
    void SortItems(const TXRColumns& columns);
    void Assign(const TXRTotalLine& source);
    int Count() const { return int(Items.size()); }

    TXRGroup* Group = nullptr;
    qint32 NextItemNumber = 0;
    QString Id;
    QString Name;
    quint8 NoSeparators = 1;
    quint8 NoFrame = 0;
    quint8 AllRecords = 0;
    quint8 TopLine = 1;
    quint8 BottomLine = 0;
    quint8 OneRowTotals = 1;
    quint8 EmptyTotals = 1;
    quint8 EndTotals = 1;
    quint8 ZeroTotals = 1;
    quint8 LineKind = 0;  // 0 group header line, 1 group footer line
    std::vector<std::unique_ptr<TXRTotalItem>> Items;
};

class TXRGroup {
public:
    TXRGroup();
    ~TXRGroup();
    TXRGroup(const TXRGroup&) = delete;
    TXRGroup& operator=(const TXRGroup&) = delete;
    TXRTotalLine* AddLine();
    QString NewLineId() const;
    // Exact.
    TXRTotalLine* FindLine(const QString& id) const;
    // Every stored field; the lines as new lines of this group.
    void Assign(const TXRGroup& source);

    QString Id;
    QString Name;
    QString Expression;
    QString TotalsCondition;
    std::vector<std::unique_ptr<TXRTotalLine>> Lines;
    quint8 NoDelete = 0;
    quint8 SeparateTable = 0;
    quint8 NewPage = 0;
    quint8 OneRowTotalsFont = 0;
    std::unique_ptr<TXRGroupRun> Run;

    // Formation (report_groups.cpp): the group watches its expression, sums its items and
    // pushes its header and footer lines into the formation's report.
    void Prepare(TXRFormation& formation, TXRInfo& info, TDataSet* source, TRepQueryInfo* names);
    bool ValueChanged();
    // The same, a group on a field of the source read from its current row (StraightRow, or
    // null for the general road); a group that calculates a formula sets the row to null, as
    // the formula may have moved what it points into.
    bool ValueChanged(const TDataSet* source, const QVariant*& row);
    void Open(bool& linesOutput);
    // Phase 0 the first record of a row, 1 a joined record, 2 the row complete.
    void Accumulate(bool accept, int phase);
    // For a group without a totals condition: the items an accepted record's first phase adds
    // (kinds 0 and 2), appended to `items` in the order Accumulate takes them; false, with
    // nothing appended, for a group with a condition, which keeps its own Accumulate.
    bool FirstPhaseItems(std::vector<TXRTotalItem*>& items) const;
    // Phase 0 of an accepted record for the items FirstPhaseItems gave, of every such group
    // at once.
    static void AccumulateItems(const std::vector<TXRTotalItem*>& items);
    void Close(bool& linesOutput, bool final);
    // Before the last data row of the group is pushed.
    void MarkOneRowGroup(TXReport& report);
    bool WaitingForStart() const;
    // Some line counts every record, the filtered ones too.
    bool CountsAllRecords() const;
    // Some footer item sums by columns: the group has work after the columns summed by columns.
    bool SumsByColumns() const;
};

class TXRGroups {
public:
    TXRGroup* Add();
    // A new group at the index (0 the first).
    TXRGroup* Insert(int index);
    void Delete(int index) { items_.erase(items_.begin() + index); }
    void Exchange(int a, int b) { std::swap(items_[size_t(a)], items_[size_t(b)]); }
    // The index of the group of that identifier (exact), or -1.
    int IndexOf(const QString& id) const;
    int Count() const { return int(items_.size()); }
    TXRGroup* Items(int i) const { return items_[size_t(i)].get(); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TXRGroup>> items_;
};

class TXRColumn {
public:
    ~TXRColumn();
    // Every stored field; the number when the source's is not negative.
    void Assign(const TXRColumn& source);
    bool IsHidden() const;
    bool IsFixed() const;
    TXRColumn* NextVisible() const;
    void LinkTotal(TXRTotalItem* item);
    void UnlinkTotal(TXRTotalItem* item);

    TXRColumns* Owner = nullptr;
    qint32 Number = -1;
    TXRHeaderItem* Item = nullptr;
    QString Alias;
    quint8 Alignment = 0;
    quint8 Repeats = 0;
    quint8 ValueSource = 0;
    QString FieldName;
    QString Expression;
    QString LookupFields;
    QString LookupTable;
    QString LookupKeyFields;
    QString LookupResultField;
    quint8 ValueType = 1;
    QString Format;
    QString FormatZero;
    QString FormatNegative;
    qint32 Width = 0;
    quint8 Round = 0;
    qint32 Decimals = 0;
    quint8 TotalAtEnd = 0;
    quint8 SumKind = 1;
    quint8 Bold = 0;
    quint8 Italic = 0;
    quint8 Underline = 0;
    quint8 LineNumbers = 0;
    quint8 LineNumbersPerTable = 0;
    std::vector<TXRTotalItem*> LinkedTotals;

    // Kept by the report engine: 1, 2, 3 ... among the shown columns (0 hidden), the longest
    // text written (its size with the terminating zero), the widths per font, the cell of the
    // current row and a pointer for the program that builds the columns.
    qint32 VisibleNumber = 0;
    qint32 MaxTextLength = 0;
    TXRFontWidths FontWidths{};
    TXRCell Cell;
    void* Tag = nullptr;
    // The value of the current record during formation.
    TMValue Value;
    // The crosstab keys of a generated column (empty for an ordinary one).
    TXColumnKeys Keys;
    std::unique_ptr<TXRColumnRun> Run;

    // Formation (report_columns.cpp).
    void Prepare(class TXRInfo& info, TDataSet* source, class TRepQueryInfo* names);
    void CalcValue();
    // CalcValue of a number field's column read from the source's current row (its
    // StraightRow); false, with nothing done, for any other column or value, which CalcValue
    // takes.
    bool CalcStraight(const TDataSet* source, const QVariant* row);
    // The value without testing the crosstab keys (the caller found them matching).
    void CalcOwnValue();
    void FormatValue(bool joined);
    void Release();
};

class TXRColumns {
public:
    TXRColumn* Add();
    // Destroys the column; the total items over it go with it.
    void Delete(TXRColumn* column);
    int Count() const { return int(items_.size()); }
    TXRColumn* Items(int i) const { return items_[size_t(i)].get(); }
    int IndexOf(const TXRColumn* column) const;
    // Moves the column to the position.
    void Move(TXRColumn* column, int position);

    qint32 NextNumber = 0;
    qint32 VisibleCount = 0;

private:
    std::vector<std::unique_ptr<TXRColumn>> items_;
};

class TXRHeaderLevel {
public:
    TXRHeaderLevel(TXRHeaderItem* owner, TXRColumns* columns) : Owner(owner), ColumnsOf(columns) {}
    ~TXRHeaderLevel();
    TXRHeaderLevel(const TXRHeaderLevel&) = delete;
    TXRHeaderLevel& operator=(const TXRHeaderLevel&) = delete;

    TXRHeaderItem* Add();
    TXRHeaderItem* Insert(int position);
    void InsertOwned(int position, std::unique_ptr<TXRHeaderItem> item);
    // Takes the item out of the level without destroying it.
    std::unique_ptr<TXRHeaderItem> Take(TXRHeaderItem* item);
    void Delete(TXRHeaderItem* item);
    int Count() const { return int(items_.size()); }
    TXRHeaderItem* Items(int i) const { return items_[size_t(i)].get(); }
    int IndexOf(const TXRHeaderItem* item) const;
    void Clear() { items_.clear(); }

    TXRHeaderItem* Owner = nullptr;
    TXRColumns* ColumnsOf = nullptr;
    // The engine's header this level belongs to; null inside a template.
    void* HeaderOf = nullptr;

private:
    friend class TXRHeaderItem;
    std::vector<std::unique_ptr<TXRHeaderItem>> items_;
};

class TXRHeaderItem {
public:
    explicit TXRHeaderItem(TXRHeaderLevel* level);
    ~TXRHeaderItem();
    TXRHeaderItem(const TXRHeaderItem&) = delete;
    TXRHeaderItem& operator=(const TXRHeaderItem&) = delete;

    TXRHeaderItem* AddChild();
    // The column of a leaf, made on first request; null (after the internal-error box) for an
    // item with children.
    TXRColumn* Column();
    TXRColumn* ColumnIfAny() const { return column_; }
    void DropColumn();
    // The column collection destroyed the column.
    void ForgetColumn(const TXRColumn* column)
    {
        if (column_ == column) column_ = nullptr;
    }
    TXRHeaderItem* Parent() const { return Level ? Level->Owner : nullptr; }
    bool IsRoot() const { return Parent() == nullptr; }
    TXRHeaderItem* FirstChild() const;
    TXRHeaderItem* NextSibling() const;
    TXRHeaderItem* PrevSibling() const;
    TXRHeaderItem* InsertAfter();
    bool MoveInto(TXRHeaderItem* target);
    bool Contains(const TXRHeaderItem* other) const;
    bool IsVisible() const;
    bool IsFixed() const;
    bool HasChildren() const { return SubLevel && SubLevel->Count() > 0; }
    // The stored fields, the children (all of them, or those not generated) and the column.
    void Assign(const TXRHeaderItem& source, bool all = true);

    TXRHeaderLevel* Level = nullptr;
    void* HeaderOf = nullptr;
    TXRColumns* ColumnsOf = nullptr;
    quint8 Fixed = 0;
    QString Id;
    QString Description;
    QString CaptionText;
    quint8 CaptionAlign = 2;
    quint8 Vertical = 0;
    QString CaptionFormula;
    QString CrossQueryAlias;
    QString CrossDatPath;
    QString CrossKeyField;
    quint8 NoDelete = 0;
    quint8 Reserved = 0;
    quint8 Hidden = 0;
    quint8 Generated = 0;
    quint8 AutoWrap = 0;
    std::unique_ptr<TXRHeaderLevel> SubLevel;
    // A crosstab item's caption before its first expansion (not stored).
    QString TemplateCaption;

private:
    TXRColumn* column_ = nullptr;
};

// The columns put in the order of the leaves under the root (inner items lose their columns).
void NumberHeaderColumns(TXRHeaderItem& root, TXRColumns& columns);
// The item of that identifier under the root (exact), or null.
TXRHeaderItem* FindHeaderItem(TXRHeaderItem* root, const QString& id);

class TXRItem;
class TDataSet;
class TEvConstMan;
class TRepQueryInfo;
class TTblInfo;

class TXRInfo {
public:
    TXRInfo();
    ~TXRInfo();
    TXRInfo(const TXRInfo&) = delete;
    TXRInfo& operator=(const TXRInfo&) = delete;

    // The template part `alias` under the node (-1 the root) of an open store.
    bool Read(TCustomConfigBase& store, int parent, const QString& alias);
    void Write(TCustomConfigBase& store, int parent);
    void Assign(const TXRInfo& source);
    // Fills this new template from the table form's description and its table's: one column
    // per table-form column. False (after the error box) when either cannot be loaded.
    bool FromTableForm(const QString& tfAlias);

    QString NewItemId() const;
    QString NewGroupId() const;
    void NumberColumns();
    // 0 title, 1 report footer, 2 page header, 3 page footer.
    QStringList& GetText(int kind);
    void SetText(int kind, const QStringList& lines, bool clearFirst);
    // The bracketed formula at the caret: its length (brackets included), the caret moved to
    // its opening bracket; 0 with the caret unchanged when there is none.
    int FindFormulaAt(const QString& text, int& caret) const;
    TXRGroup* FindGroup(const QString& id) const;
    TXRHeaderItem* FindItem(const QString& id) const;
    TXRColumn* FindColumn(const QString& alias) const;
    TXRTotalLine* AddTotalLine();
    // Re-validates the column spans of the line's items after the header changed: an item over
    // a heading or over a reversed span is emptied, items are moved towards the start until
    // their spans follow the column order, and an item whose span crosses the span before it
    // is emptied, with `crossing` set. The number of items.
    int CheckTotalSpans(TXRTotalLine& line, bool* crossing = nullptr) const;
    // Where each item's span ends lie, read once for many lines: the column position of a leaf
    // (-1 without a column) or kSpanHeading for an item with children, by the first item of
    // each code as FindItem finds it; a code the header lacks is not there.
    static constexpr int kSpanHeading = -2;
    QHash<QString, int> SpanIndex() const;
    int CheckTotalSpans(TXRTotalLine& line, const QHash<QString, int>& index, bool* crossing = nullptr) const;

    // The identifiers a formula of the template sees (kinds 0 plain, 3 with the "REPCOLS."
    // columns, 4 with the total items of `totalLines`).
    void RegisterFormulaIds(TEvConstMan& consts, bool setParamValues, TDataSet* fieldDataSet, TRepQueryInfo* holderA,
                            TRepQueryInfo* holderB, TDataSet* secondDataSet, int kind,
                            const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines);
    // The formula constructor over the formula; true when the user confirmed it.
    bool EditFormula(const TTblInfo* table, QString& formula, int resultType, int kind,
                     const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines);
    // True when the formula evaluates without error and has the required type; never raises.
    bool CheckFormula(const TTblInfo* table, const QString& formula, int* resultType, QString* errorText, int kind,
                      const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines);

    // A new evaluator of the formula (null for a blank text), compiled once; raises 15032.
    std::unique_ptr<class TEvaluate> CompileFormula(const QString& text, TDataSet* dataSet,
                                                    const std::vector<std::unique_ptr<TXRTotalLine>>* totalLines,
                                                    TEvConstMan* consts, int* resultType, TRepQueryInfo* names);
    // The template's copy of its source table's description.
    std::unique_ptr<TTblInfo> TableInfo;

    // The template's named queries: its source (SourceKind 1) and its title query.
    std::unique_ptr<TRepQueryInfo> SourceQuery;
    std::unique_ptr<TRepQueryInfo> TitleQuery;

    QString Alias;
    QString Caption;
    QString TfAlias;
    quint8 Kind = 1;  // 1 ordinary, 2 composite
    std::unique_ptr<TPrtInfo> PrtInfo;
    quint8 SourceKind = 2;  // 0 table, 1 query, 2 rows given by the program
    QString RecordFilter;
    QString JoinCondition;
    QString TableAlias;
    QString SortFields;
    QString QueryAlias;
    QString QueryDatPath;
    std::unique_ptr<TXRColumns> Columns;
    std::unique_ptr<TXRHeaderLevel> HeaderLevel;  // the owner-less level holding the root
    TXRHeaderItem* Header = nullptr;
    std::vector<std::unique_ptr<TXRTotalLine>> TotalLines;
    std::unique_ptr<TXRGroups> Groups;
    std::unique_ptr<TXRParams> Params;
    QString TitleQueryAlias;
    QString TitleQueryDatPath;
    QStringList TitleText;
    QStringList PageHeaderText;
    QStringList PageFooterText;
    QStringList FooterText;
    quint8 IsNew = 1;
    // The local mark: the template lives in no template store (program code or a table form
    // made it for one report), so its print settings have no part of the store to be saved
    // into. Not stored; Read and Write clear it.
    quint8 Local = 0;
    TXRItem* Item = nullptr;
    QString VersionFrom;
    QString VersionTo;
    QString History;
    QString Author;
    QString SavedAt;
    QString ChartCaption;
    QString ChartBottom;
    QString ChartLeft;
    QString ChartRight;
    QString ChartXColumn;
    qint32 ChartXIndex = 0;
    QString ChartYColumn;
    qint32 ChartYIndex = 0;
    QStringList ChartSeries;
    std::vector<qint32> ChartSeriesColumns;
    quint8 HasTitle = 0;
    quint8 HasFooter = 0;
    quint8 HasPageHeader = 1;
    quint8 HasPageFooter = 0;
    quint8 PageFooterAfterText = 0;
    quint8 NoPageFooterOnLastPage = 0;
    quint8 FooterSeparatePage = 0;
    quint8 TitleSeparated = 0;
    quint8 NoPageHeaderBeforeTitle = 0;
    quint8 PageHeaderFirstFragmentOnly = 0;
    quint8 PageFooterFirstFragmentOnly = 0;
    QChar FormulaOpen = u'«';
    QChar FormulaClose = u'»';
};
