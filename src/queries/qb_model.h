#pragma once
// The visual query builder's model: the tables placed on the model area with their field
// lists, the links between fields, and the column grid of the query. The window paints and
// drives it; every rule of inserting, linking, ticking and removing lives here, so it works
// without widgets.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Qbuilder {

class TTableDescription;

// What the builder shows for a table or a field; a derived builder puts its own data behind.
class TDescription {
public:
    virtual ~TDescription() = default;
    QString Caption;
    // The derived builder's data: neither read nor owned here.
    void* Data = nullptr;
    // The hint text.
    virtual QString GetDescription() const { return Caption; }
};

class TFieldDescription : public TDescription {
public:
    QString Name;
    TTableDescription* Table = nullptr;  // not owned
};

// A list item: its text and the description it holds. A listed description is read, never
// changed: the lists that show it share it, and a builder may keep it for its next listing.
struct TDescribedItem {
    QString Text;
    std::shared_ptr<TDescription> Object;
};
using TDescribedList = std::vector<TDescribedItem>;

class TTableDescription : public TDescription {
public:
    QString TableName;
    QString TableAlias;  // set equal to TableName at creation
    virtual std::unique_ptr<TFieldDescription> CreateFieldDescription(const QString& fieldName);
    // Each item's text (a field name) becomes the item's description and the text its caption.
    void DescribeFields(TDescribedList& items);
};

// What the builder's dialog supplies to the model.
class TQBHooks {
public:
    virtual ~TQBHooks() = default;
    QString OwnerFilter;
    virtual std::unique_ptr<TTableDescription> CreateTableDescription(const QString& tableName);
    // Each item's text (a table name) becomes the item's description and the text its caption.
    virtual void DescribeTables(TDescribedList& items);
    // Called while a database's table list is read, before its first name is taken.
    virtual void PrepareTableList(const QString& databaseName) { (void)databaseName; }
};

// One table on the model area.
struct TQBTable {
    std::unique_ptr<TTableDescription> Description;
    TDescribedList Fields;  // objects are TFieldDescription
    std::vector<int> LinkFlags;
    std::vector<bool> Ticked;
    QRect Bounds;         // in the area's coordinates
    int ItemHeight = 16;  // of the field list
    int FieldCount() const { return int(Fields.size()); }
    TFieldDescription* Field(int index) const;
    QString Caption() const { return Description->Caption; }
    // The field list lies at the panel's bottom: its top in the area's coordinates.
    int ListTop() const;
    // The middle of a field's row in the area's coordinates.
    int RowMiddle(int index) const;
};

// Where a link lies and how it is drawn.
struct TLinkRoute {
    int Arrangement = 0;  // 1 side by side, Table1 left; 2, 3 overlapping; 4 side by side, Table2 left
    int Direction = 0;    // 1 when the row of Table1 is above that of Table2, else 2
    QRect Rect;           // the link's rectangle in the area
    std::vector<QPoint> Line;       // the four points of the drawn line, in the area's coordinates
    std::vector<QPoint> HitRegion;  // the band that takes clicks, a polygon in the area's coordinates
    bool Hits(const QPoint& point) const;
};

// The route of a link between a row of each of two tables (given by their bounds and rows'
// middles), or of a link within one table when `oneTable` is set.
TLinkRoute RouteLink(const QRect& table1, int y1, const QRect& table2, int y2, bool oneTable);

struct TQBLink {
    TQBTable* Table1 = nullptr;
    int FieldIndex1 = 0;
    TFieldDescription* Field1 = nullptr;
    TQBTable* Table2 = nullptr;
    int FieldIndex2 = 0;
    TFieldDescription* Field2 = nullptr;
    int LinkOperator = 0;  // 0 "=", 1 "<", 2 ">", 3 "<=", 4 ">=", 5 "<>"
    int LinkType = 0;      // 0 inner, 1 left outer, 2 right outer, 3 full outer
    int Arrangement = 0;
    int Direction = 0;
    TLinkRoute Route;
    QString MenuName;  // the first item of the link's menu
};

inline constexpr std::array<const char16_t*, 6> kLinkOperators{u"=", u"<", u">", u"<=", u">=", u"<>"};
inline constexpr std::array<const char16_t*, 4> kLinkTypes{u"Внутренняя", u"Внешняя левая", u"Внешняя правая",
                                                            u"Внешняя полная"};

// The grid's rows.
enum TQBRow { rowField = 0, rowTable, rowShow, rowSort, rowFunc, rowGroup, kQBRowCount };
inline constexpr std::array<const char16_t*, kQBRowCount> kRowTitles{u"Поле",       u"Таблица", u"Показывать",
                                                                     u"Сортировка", u"Функция", u"Группировать"};

// An item of a choice menu: its caption and the value it writes (the tag is its index + 1).
struct TQBMenuItem {
    const char16_t* Caption;
    const char16_t* Value;
};
inline constexpr std::array<TQBMenuItem, 3> kSortMenu{{{u"Нет", u""}, {u"По возрастанию", u"[+]"}, {u"По убыванию", u"[-]"}}};
inline constexpr std::array<TQBMenuItem, 6> kFuncMenu{{{u"Нет", u""},
                                                      {u"Среднее", u"AVG"},
                                                      {u"Количество", u"COUNT"},
                                                      {u"Максимум", u"MAX"},
                                                      {u"Минимум", u"MIN"},
                                                      {u"Сумма", u"SUM"}}};

// One query column of the grid.
struct TQBColumn {
    std::array<QString, kQBRowCount> Cells;
    TFieldDescription* Field = nullptr;  // the heading cell's object, not owned
    int Width = 0;
};

// Which menu a cell of the grid opens.
enum class TQBMenu { None, Table, Show, Sort, Func, Group };
struct TQBMenuChoice {
    TQBMenu Menu = TQBMenu::None;
    int Ticked = -1;  // Show, Group: 0 or 1 (ticked); Sort, Func: the index of the ticked item
};

// Sizes the model takes from the window's fonts; the defaults serve headless use.
struct TQBMetrics {
    int ItemHeight = 16;
    int CheckWidth = 16;
    // The width of a text in the panel's bold font.
    std::function<int(const QString&)> BoldTextWidth = [](const QString& text) { return int(text.size()) * 7; };
    // The width of a text in the grid's font.
    std::function<int(const QString&)> GridTextWidth = [](const QString& text) { return int(text.size()) * 6; };
};

// Reads the field names of a statement's result on a database; raises on an error of the
// database (the names read so far are kept in `names`).
using TFieldReader = std::function<void(const QString& databaseName, const QString& sql, QStringList& names)>;
// The reader through the data layer.
void ReadQueryFields(const QString& databaseName, const QString& sql, QStringList& names);

// The window's part of a model file.
struct TQBLayout {
    bool Maximized = false;
    int Top = 0, Left = 0, Height = 0, Width = 0;
    bool TablesShown = true;
    int TablesWidth = 0;
    bool PagesShown = true;
    int PagesHeight = 0;
};

// A model file read but not yet built: each table, link and column line with its line number.
struct TQBModelFile {
    TQBLayout Layout;
    QString Database;
    bool SystemTables = false;
    struct Table {
        int Line = 0;
        QString Name;
        int Top = 0, Left = 0;
        QStringList Ticks;
    };
    struct Link {
        int Line = 0;
        QStringList Fields;
    };
    struct Column {
        int Line = 0;
        QStringList Fields;
    };
    std::vector<Table> Tables;
    std::vector<Link> Links;
    std::vector<Column> Columns;
};

// Reads a model file's lines: false, with the message shown, when it is not a model file or
// its window, pane or database line is damaged.
bool ParseModelFile(const QStringList& lines, const QString& fileName, TQBModelFile& file);
// The message naming the lines of a model file that were skipped.
QString DamagedModelMessage(const QList<int>& lines);

class TQBModel {
public:
    explicit TQBModel(TQBHooks& hooks);
    ~TQBModel();
    TQBModel(const TQBModel&) = delete;
    TQBModel& operator=(const TQBModel&) = delete;

    TQBHooks& Hooks() { return hooks_; }
    TQBMetrics Metrics;
    TFieldReader FieldReader = ReadQueryFields;
    // Called whenever the model changed what the window shows.
    std::function<void()> OnChanged;

    // The database.
    QString Database;
    bool SystemTables = false;
    bool IsSQLBased = false;
    int ServerKind = 0;
    // The table list: the items hold TTableDescription objects.
    TDescribedList TableList;
    // Opens the database and reads its table list (the model is kept); errors of the database
    // reach the caller.
    void OpenDatabase(const QString& name, bool systemTables);
    // The names of the database's tables through the session, the hooks' owner filter applied.
    void GetTableNames(const QString& databaseName, const QString& pattern, QStringList& list, bool systemTables,
                       bool extensions);
    const TTableDescription* ListedTable(int index) const;

    // Tables, back to front, and links in the order made.
    const std::vector<std::unique_ptr<TQBTable>>& Tables() const { return tables_; }
    const std::vector<std::unique_ptr<TQBLink>>& Links() const { return links_; }
    TQBTable* FindTable(const QString& tableName) const;
    int IndexOf(const TQBTable* table) const;

    // Inserts the table list's item at a point of the area: null when the table is in the
    // model already (the message is shown) or its fields could not be read.
    TQBTable* InsertTable(int listIndex, const QPoint& at);
    // Places the table and reads its fields. A name that is not among the database's listed
    // tables or not an identifier is refused with a database error before any statement;
    // an error while the fields are read is shown and the table keeps the fields read.
    bool Activate(TQBTable& table, const QString& databaseName, const QString& tableName, int top, int left);
    // Brings the table to the front (the end of the area order).
    void BringToFront(TQBTable* table);
    // Moves the table by the displacement, kept inside `area` when it is not empty, and
    // routes its links again.
    void MoveTable(TQBTable* table, const QPoint& delta, const QRect& area = {});

    // A field dragged from `source` and dropped at height `y` of the list of `target`.
    TQBLink* DropField(TQBTable* source, int sourceIndex, TQBTable* target, int y);
    // Links two fields: null with the message when another link joins them already.
    TQBLink* CreateLink(TQBTable* table1, int fieldIndex1, TQBTable* table2, int fieldIndex2);
    void RemoveLink(TQBLink* link);
    void RouteLink(TQBLink& link) const;
    void RouteLinksOf(const TQBTable* table);
    // The link whose band takes a click at the point, last made first; null elsewhere.
    TQBLink* LinkAt(const QPoint& point) const;
    // The link dialog's choices.
    void SetLinkOptions(TQBLink* link, int linkOperator, int linkType);

    // The table buttons.
    void CloseTable(TQBTable* table);
    void UnlinkTable(TQBTable* table);
    void ClearModel();

    // The column grid: query columns are 1 ... ColumnCount(); while IsEmpty the grid still
    // shows a blank column 1.
    bool IsEmpty() const { return columns_.empty(); }
    int ColumnCount() const { return int(columns_.size()); }
    int GridColumnCount() const { return 1 + std::max(1, ColumnCount()); }
    // A cell's text: column 0 the row titles, a blank column 1 while IsEmpty.
    QString Cell(int col, int row) const;
    const TQBColumn& Column(int col) const { return columns_.at(size_t(col - 1)); }
    void AddColumn(TFieldDescription* field);
    void DeleteColumn(int col);
    void MoveColumn(int from, int to);
    void SetColumnWidth(int col, int width);
    // A click on a field's check box.
    void SetTicked(TQBTable* table, int index, bool ticked);
    // A field dropped on the grid: ticked, and a column appended even when it has one.
    void DropFieldOnGrid(TQBTable* table, int index);
    // What a right press (or a double click) on a cell opens.
    TQBMenuChoice MenuFor(int col, int row) const;
    // Show and Group toggle their cell; Sort and Func write their item by tag (from 1).
    void ChooseMenuItem(int col, TQBMenu menu, int tag = 0);
    // "Удалить" on a column's heading.
    void DeleteColumnByMenu(int col);

    // The lines of the model's file.
    QStringList ModelFileLines(const TQBLayout& layout) const;
    // Builds a read file's tables, ticks, links and column settings into the model (which the
    // caller cleared and opened on the file's database); returns the numbers of the lines that
    // were skipped: tables the database does not list, bad numbers, links to absent tables or
    // fields or made already, columns outside the grid.
    QList<int> BuildModelFile(const TQBModelFile& file);

    // The SELECT text of the model, one output line per item: empty, with the message shown,
    // when no column of the grid is shown.
    QStringList SqlText() const;
    // A table or alias name as the text writes it: the owner dropped on a server, the file
    // extension on local tables.
    QString ShortName(const QString& name) const;

private:
    void Changed();
    void DeleteColumnsWhere(int row, const QString& text);
    void ResetLinkFlag(TQBTable* table, int index, const TQBLink* removed);
    void SizePanel(TQBTable& table) const;

    TQBHooks& hooks_;
    std::vector<std::unique_ptr<TQBTable>> tables_;
    std::vector<std::unique_ptr<TQBLink>> links_;
    std::vector<TQBColumn> columns_;
};

}  // namespace Qbuilder
