/*
 * Keeps the state of a visual SELECT builder and turns it into SQL text or into a text model file
 * and back. OpenDatabase comes first, because it fills the table list from which InsertTable and
 * BuildModelFile take their tables. A placed table owns the descriptions of its fields, while
 * links and grid columns hold plain pointers to them, so links and columns have to go before their
 * table does. Changed() tells the listener about edits, and the hooks decide which descriptions
 * and captions the tables and fields get.
 */
#include "queries/qb_model.h"

#include "common/app_exception.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "queries/qb_messages.h"

#include <algorithm>

namespace Qbuilder {

namespace {

QString Msg(const char16_t* text) { return QString::fromUtf16(text); }

// Reports and returns; nothing is thrown, so a caller that fails still has to return its own null
// or false afterwards.
void ShowMessage(const QString& text)
{
    GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk);
}

// A band about 10 pixels wide along the segment from a to b.
std::vector<QPoint> Band(const QPoint& a, const QPoint& b)
{
    // A horizontal or vertical segment gets a true rectangle, grown by 5 at the ends too:
    // (10,20)-(10,50) gives x from 5 to 15 and y from 15 to 55.
    if (a.x() == b.x() || a.y() == b.y()) {
        const int l = std::min(a.x(), b.x()) - 5, r = std::max(a.x(), b.x()) + 5;
        const int t = std::min(a.y(), b.y()) - 5, d = std::max(a.y(), b.y()) + 5;
        return {QPoint(l, t), QPoint(r, t), QPoint(r, d), QPoint(l, d)};
    }
    // A slanted segment is shifted along the axis it covers less, otherwise a nearly vertical one
    // would shrink to a sliver. From (0,0) to (10,40) it is steep, so the corners are (-5,0),
    // (5,40), (15,40) and (5,0).
    const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    const QPoint side = steep ? QPoint(5, 0) : QPoint(0, 5);
    return {a - side, b - side, b + side, a + side};
}

}  // namespace

TFieldDescription* TQBTable::Field(int index) const
{
    // The cast relies on DescribeFields having filled the list, since the objects it stores there
    // are field descriptions.
    return static_cast<TFieldDescription*>(Fields.at(size_t(index)).Object.get());
}

int TQBTable::ListTop() const { return Bounds.y() + 21; }

// With the panel at y = 100, rows 16 high and index 2 this gives 121 + 32 + 8 + 1 = 162. Links are
// attached at this height, so it has to follow the way the rows are laid out.
int TQBTable::RowMiddle(int index) const { return ListTop() + index * ItemHeight + ItemHeight / 2 + 1; }

// Name stays the physical name that goes into the SELECT, while Caption is the text shown in the
// panel and the grid. An override may supply another caption but has to keep that split.
std::unique_ptr<TFieldDescription> TTableDescription::CreateFieldDescription(const QString& fieldName)
{
    auto field = std::make_unique<TFieldDescription>();
    field->Name = fieldName;
    field->Table = this;
    field->Caption = Msg(QbMsg::FieldCaption) + fieldName;
    return field;
}

// On entry the item's text is the physical name and on return it is the caption, so a second run
// over the same list would take captions for names.
void TTableDescription::DescribeFields(TDescribedList& items)
{
    for (TDescribedItem& item : items) {
        std::unique_ptr<TFieldDescription> field = CreateFieldDescription(item.Text);
        // Set here again so that a description made by an override points to its table even if the
        // override left that out.
        field->Table = this;
        item.Text = field->Caption;
        item.Object = std::move(field);
    }
}

// The builder's own description: without a dictionary the alias equals the physical name, so both
// parts of the SELECT that use them agree.
std::unique_ptr<TTableDescription> TQBHooks::CreateTableDescription(const QString& tableName)
{
    auto table = std::make_unique<TTableDescription>();
    table->TableName = tableName;
    table->TableAlias = tableName;
    table->Caption = Msg(QbMsg::TableCaption) + tableName;
    return table;
}

// As with fields, the text goes in as a name and comes out as a caption; from then on the physical
// name is found in the attached description.
void TQBHooks::DescribeTables(TDescribedList& items)
{
    for (TDescribedItem& item : items) {
        std::unique_ptr<TTableDescription> table = CreateTableDescription(item.Text);
        item.Text = table->Caption;
        item.Object = std::move(table);
    }
}

bool TLinkRoute::Hits(const QPoint& point) const
{
    // Even-odd crossing of a ray to the right.
    bool inside = false;
    // For an empty region n - 1 wraps around, but the loop body does not run and the answer is
    // false.
    const size_t n = HitRegion.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPoint& a = HitRegion[i];
        const QPoint& b = HitRegion[j];
        // The first test passes only for an edge whose ends lie on different sides of the point's
        // height, so the division below cannot meet a zero height.
        if ((a.y() > point.y()) != (b.y() > point.y()) &&
            point.x() < double(b.x() - a.x()) * (point.y() - a.y()) / double(b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

// Chooses the shape of the line by how the two panels stand to each other horizontally; y1 and y2
// are the heights of the linked rows. In all arrangements Line has four points and runs from the
// first table to the second, with the middle segment between points 1 and 2.
TLinkRoute RouteLink(const QRect& table1, int y1, const QRect& table2, int y2, bool oneTable)
{
    TLinkRoute route;
    const int left1 = table1.x(), right1 = table1.x() + table1.width();
    const int left2 = table2.x(), right2 = table2.x() + table2.width();
    int xs = 0, xe = 0;
    // Two rows of one table: the line leaves the right edge, turns 10 pixels out and comes back.
    // With the edge at 200 the x values are 200, 210, 210, 200.
    if (oneTable) {
        xs = right1;
        xe = xs + 15;
        route.Arrangement = 3;
        route.Line = std::vector<QPoint>{QPoint(xs, y1), QPoint(xs + 10, y1), QPoint(xs + 10, y2), QPoint(xs, y2)};
    } else if (right1 + 15 < left2) {
        // The first table is on the left with more than 15 pixels between them. With its right
        // edge at 200 and the other's left edge at 260 the x values are 200, 215, 245, 260.
        route.Arrangement = 1;
        xs = right1;
        xe = left2;
        route.Line = std::vector<QPoint>{QPoint(xs, y1), QPoint(xs + 15, y1), QPoint(xe - 15, y2), QPoint(xe, y2)};
    } else if (right2 + 15 <= left1) {
        // The mirrored case: here xs belongs to the second table and xe to the first, so the
        // points are listed from xe to keep the line starting at the first table.
        route.Arrangement = 4;
        xs = right2;
        xe = left1;
        route.Line = std::vector<QPoint>{QPoint(xe, y1), QPoint(xe - 15, y1), QPoint(xs + 15, y2), QPoint(xs, y2)};
    } else {
        // The panels overlap horizontally or nearly so, and the line runs around their right
        // sides. Equal right edges are decided by the left ones; if those are equal too, the first
        // table does not count as smaller.
        const bool firstSmaller = right1 < right2 || (right1 == right2 && left1 < left2);
        route.Arrangement = firstSmaller ? 2 : 3;
        xs = std::min(right1, right2);
        // The 15 pixels leave room for the bend past the farther edge, so xe - 15 below is that
        // edge itself.
        xe = std::max(right1, right2) + 15;
        // From the table with the smaller right edge to the other.
        const int ys = firstSmaller ? y1 : y2, yo = firstSmaller ? y2 : y1;
        std::vector<QPoint> line;
        // With edges at 200 and 210, xe is 225 and the difference 25, so both bends share x = 213
        // and the middle is vertical. With edges at 200 and 260, xe is 275 and the bends are at
        // 215 and 270.
        if (xe - xs < 28)
            line = std::vector<QPoint>{QPoint(xs, ys), QPoint(xe - 12, ys), QPoint(xe - 12, yo), QPoint(xe - 15, yo)};
        else
            line = std::vector<QPoint>{QPoint(xs, ys), QPoint(xs + 15, ys), QPoint(xe - 5, yo), QPoint(xe - 15, yo)};
        // The line was built from the table with the smaller edge; turning it around restores the
        // first-to-second order the other arrangements have.
        if (!firstSmaller) std::reverse(line.begin(), line.end());
        route.Line = line;
    }
    // 1 when the second row is lower on the screen, 2 when it is higher or level.
    route.Direction = y1 < y2 ? 1 : 2;
    const int top = std::min(y1, y2) - 7, bottom = std::max(y1, y2) + 7;
    route.Rect = QRect(QPoint(xs, top), QPoint(xe, bottom));
    // Only the middle segment answers to the mouse point; the short stubs at the panels do not.
    route.HitRegion = Band(route.Line.at(1), route.Line.at(2));
    return route;
}

// Opens the statement to learn its columns and appends their names without clearing the list.
// Errors of the query pass to the caller.
void ReadQueryFields(const QString& databaseName, const QString& sql, QStringList& names)
{
    TQuery query;
    query.DatabaseName = databaseName;
    query.SQL << sql;
    query.Open();
    const TFieldDefs& defs = query.FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) names << defs.Items(i).Name;
}

TQBModel::TQBModel(TQBHooks& hooks) : hooks_(hooks) {}

TQBModel::~TQBModel()
{
    // Columns and links point to tables and their fields, so the tables are destroyed last.
    columns_.clear();
    links_.clear();
    tables_.clear();
}

// One operation may call this several times: closing a table reports its removed links and columns
// before the table itself is gone. A listener therefore sees intermediate states and should not
// edit the model from inside the call.
void TQBModel::Changed()
{
    if (OnChanged) OnChanged();
}

void TQBModel::GetTableNames(const QString& databaseName, const QString& pattern, QStringList& list,
                             bool systemTables, bool extensions)
{
    (void)extensions;  // the session's databases list tables without file extensions
    list.clear();
    QStringList names;
    Session().GetTableNames(databaseName, pattern, systemTables, names);
    // Has to run before OwnerFilter is read, because this hook is where the filter for the given
    // database is set.
    hooks_.PrepareTableList(databaseName);
    const QString owner = hooks_.OwnerFilter;
    for (const QString& name : names) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // Only the name's side is put in upper case, so the filter has to be in upper case to
        // match. With the filter SCOTT, "scott.emp" stays and "SYS.DUAL" goes; a name without a
        // dot stays.
        if (!owner.isEmpty() && dot >= 0 && name.left(dot).toUpper() != owner) continue;
        list << name;
    }
}

// Opens the base and lists its tables before assigning a member, so a failure there leaves the
// model on its former database. Placed tables are not removed here; that is the work of
// ClearModel.
void TQBModel::OpenDatabase(const QString& name, bool systemTables)
{
    TDatabase* db = Session().OpenDatabase(name);
    const bool sqlBased = db->IsSQLBased();
    const int kind = db->ServerKind();
    QStringList names;
    GetTableNames(name, QString(), names, systemTables, !sqlBased);
    IsSQLBased = sqlBased;
    ServerKind = kind;
    Database = name;
    SystemTables = systemTables;
    TableList.clear();
    for (const QString& table : names) TableList.push_back({table, nullptr});
    // Replaces the names in the list with captions, after which lookups have to go through the
    // descriptions.
    hooks_.DescribeTables(TableList);
    Changed();
}

// Gives null for an index outside the list as well as for an entry without a description, so
// callers need one check.
const TTableDescription* TQBModel::ListedTable(int index) const
{
    if (index < 0 || index >= int(TableList.size())) return nullptr;
    return static_cast<const TTableDescription*>(TableList.at(size_t(index)).Object.get());
}

TQBTable* TQBModel::FindTable(const QString& tableName) const
{
    for (const auto& table : tables_)
        if (table->Description->TableName == tableName) return table.get();
    return nullptr;
}

int TQBModel::IndexOf(const TQBTable* table) const
{
    for (size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i].get() == table) return int(i);
    return -1;
}

// Places a table of the list on the surface, with null for a bad index, a table already placed or
// a failed activation. The last two are shown to the user here, so callers need not report them.
TQBTable* TQBModel::InsertTable(int listIndex, const QPoint& at)
{
    const TTableDescription* listed = ListedTable(listIndex);
    if (!listed) return nullptr;
    const QString tableName = listed->TableName;
    if (FindTable(tableName)) {
        ShowMessage(Msg(QbMsg::AlreadyInserted));
        return nullptr;
    }
    auto table = std::make_unique<TQBTable>();
    // The placed table gets a description of its own, since its fields will point to it and the
    // list may be rebuilt while the table stays.
    table->Description = hooks_.CreateTableDescription(tableName);
    try {
        // Coordinates go in as top, then left, the reverse of the point's x and y. The table joins
        // the model after this succeeds, so an exception leaves no half-made table behind.
        Activate(*table, Database, tableName, at.y(), at.x());
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return nullptr;
    }
    tables_.push_back(std::move(table));
    Changed();
    return tables_.back().get();
}

bool TQBModel::Activate(TQBTable& table, const QString& databaseName, const QString& tableName, int top, int left)
{
    // The name goes into the statement's text: only a table the database listed, written as
    // a quoted identifier of the server kind.
    CheckSqlIdentifier(tableName, true);
    // Compares the physical name inside the description, because the item's text has already
    // become a caption.
    const bool listed = std::any_of(TableList.begin(), TableList.end(), [&](const TDescribedItem& item) {
        const auto* d = static_cast<const TTableDescription*>(item.Object.get());
        return d && d->TableName == tableName;
    });
    // Caught in InsertTable, which shows the message and drops the table.
    if (!listed) throw EDatabaseError(Msg(QbMsg::NotListed).arg(tableName));
    // The condition is false for all rows, so the server returns the column structure without
    // data.
    const QString sql = QStringLiteral("select * from ") + SqlIdentifier(tableName, ServerKind, true) +
                        QStringLiteral(" where 1 = 2");

    table.Bounds.moveTo(left, top);
    table.ItemHeight = Metrics.ItemHeight;
    QStringList names;
    // A failed read is shown but does not stop the placement: the table goes on with the names
    // collected so far, possibly none.
    try {
        FieldReader(databaseName, sql, names);
    } catch (const Exception& e) {
        ShowMessage(e.Message());
    }
    table.Fields.clear();
    for (const QString& name : names) table.Fields.push_back({name, nullptr});
    // LinkFlags and Ticked run parallel to Fields and are indexed by the same row, so all three
    // have to be resized together.
    table.LinkFlags.assign(names.size(), 0);
    table.Ticked.assign(names.size(), false);
    // Comes before SizePanel because the panel's width is measured from the captions this call
    // puts in place of the names.
    table.Description->DescribeFields(table.Fields);
    SizePanel(table);
    return true;
}

// Fits the panel to its rows and texts. Ten rows of 16 give a list of 164 and a panel of 186. With
// a check width of 16 and texts under 110 the width is 146; a caption 130 wide does not fit into
// 146 - 34, so it becomes 164.
void TQBModel::SizePanel(TQBTable& table) const
{
    const int listHeight = table.ItemHeight * table.FieldCount() + 4;
    int widest = 110;
    for (const TDescribedItem& item : table.Fields) widest = std::max(widest, Metrics.BoldTextWidth(item.Text));
    int width = Metrics.CheckWidth + widest + 20;
    const int captionWidth = Metrics.BoldTextWidth(table.Caption());
    if (width - 34 < captionWidth) width = captionWidth + 34;
    table.Bounds.setSize(QSize(width, listHeight + 22));
}

// The order of the list is the stacking order, with the front table last. It is also the order of
// tables in the FROM clause and in the model file. The table object itself is not moved in memory,
// so links to it stay valid.
void TQBModel::BringToFront(TQBTable* table)
{
    const int i = IndexOf(table);
    if (i < 0 || i == int(tables_.size()) - 1) return;
    std::unique_ptr<TQBTable> moved = std::move(tables_[size_t(i)]);
    tables_.erase(tables_.begin() + i);
    tables_.push_back(std::move(moved));
    Changed();
}

// Shifts the panel by delta and keeps it inside the area; an empty area sets no limit. The table
// must not be null.
void TQBModel::MoveTable(TQBTable* table, const QPoint& delta, const QRect& area)
{
    QRect bounds = table->Bounds.translated(delta);
    if (!area.isEmpty()) {
        // The outer max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. In an area 300 wide starting at 0, a panel of 120 can reach x = 180, while one
        // of 400 is held at 0.
        const int maxX = std::max(area.left(), area.left() + area.width() - bounds.width());
        const int maxY = std::max(area.top(), area.top() + area.height() - bounds.height());
        bounds.moveTo(std::clamp(bounds.x(), area.left(), maxX), std::clamp(bounds.y(), area.top(), maxY));
    }
    table->Bounds = bounds;
    RouteLinksOf(table);
    Changed();
}

// Turns the drop height, counted from the top of the target's list, into a row and links it. With
// rows of 16, y = 50 is row 3; a drop below the last row takes the last one. A field dropped on
// itself is ignored, but two different rows of one table may be linked.
TQBLink* TQBModel::DropField(TQBTable* source, int sourceIndex, TQBTable* target, int y)
{
    if (!source || !target || target->FieldCount() == 0) return nullptr;
    int row = target->ItemHeight > 0 ? y / target->ItemHeight : 0;
    row = std::clamp(row, 0, target->FieldCount() - 1);
    if (source == target && row == sourceIndex) return nullptr;
    return CreateLink(source, sourceIndex, target, row);
}

// Bad tables or indexes give null silently, while a repeated link is shown to the user. The result
// belongs to the model and is valid until the link is removed.
TQBLink* TQBModel::CreateLink(TQBTable* table1, int fieldIndex1, TQBTable* table2, int fieldIndex2)
{
    if (!table1 || !table2 || fieldIndex1 < 0 || fieldIndex1 >= table1->FieldCount() || fieldIndex2 < 0 ||
        fieldIndex2 >= table2->FieldCount())
        return nullptr;
    for (const auto& l : links_) {
        // A pair of fields may be linked once, whichever end the user started from, so the
        // reversed order is compared too.
        const bool same = l->Table1 == table1 && l->FieldIndex1 == fieldIndex1 && l->Table2 == table2 &&
                          l->FieldIndex2 == fieldIndex2;
        const bool opposite = l->Table1 == table2 && l->FieldIndex1 == fieldIndex2 && l->Table2 == table1 &&
                              l->FieldIndex2 == fieldIndex1;
        if (same || opposite) {
            ShowMessage(Msg(QbMsg::AlreadyLinked));
            return nullptr;
        }
    }
    auto link = std::make_unique<TQBLink>();
    link->Table1 = table1;
    link->FieldIndex1 = fieldIndex1;
    link->Field1 = table1->Field(fieldIndex1);
    link->Table2 = table2;
    link->FieldIndex2 = fieldIndex2;
    link->Field2 = table2->Field(fieldIndex2);
    // Marks both rows as linked; ResetLinkFlag takes the mark away when the last link of a row
    // goes.
    table1->LinkFlags[size_t(fieldIndex1)] = 1;
    table2->LinkFlags[size_t(fieldIndex2)] = 1;
    RouteLink(*link);
    links_.push_back(std::move(link));
    Changed();
    return links_.back().get();
}

void TQBModel::RouteLink(TQBLink& link) const
{
    link.MenuName = link.Table1->Caption() + Msg(QbMsg::LinkNameJoin) + link.Table2->Caption();
    // The namespace is spelled out because the method of the same name hides the free function.
    link.Route = Qbuilder::RouteLink(link.Table1->Bounds, link.Table1->RowMiddle(link.FieldIndex1),
                                     link.Table2->Bounds, link.Table2->RowMiddle(link.FieldIndex2),
                                     link.Table1 == link.Table2);
    link.Arrangement = link.Route.Arrangement;
    link.Direction = link.Route.Direction;
}

// Needed after a panel moves, since a route is stored with its coordinates and does not follow the
// panel by itself.
void TQBModel::RouteLinksOf(const TQBTable* table)
{
    for (const auto& l : links_)
        if (l->Table1 == table || l->Table2 == table) RouteLink(*l);
}

// Searches from the newest link back, so where two bands overlap the link added later is found.
TQBLink* TQBModel::LinkAt(const QPoint& point) const
{
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
        if ((*it)->Route.Hits(point)) return it->get();
    return nullptr;
}

// Values outside the tables of operators and types are pulled to the nearest end, so the stored
// numbers can serve as indexes.
void TQBModel::SetLinkOptions(TQBLink* link, int linkOperator, int linkType)
{
    link->LinkOperator = std::clamp(linkOperator, 0, int(kLinkOperators.size()) - 1);
    link->LinkType = std::clamp(linkType, 0, int(kLinkTypes.size()) - 1);
    Changed();
}

// Clears the mark of a row unless another link still uses it. It runs while the removed link is
// still in the list, which is why that link has to be passed over.
void TQBModel::ResetLinkFlag(TQBTable* table, int index, const TQBLink* removed)
{
    for (const auto& l : links_) {
        if (l.get() == removed) continue;
        if ((l->Table1 == table && l->FieldIndex1 == index) || (l->Table2 == table && l->FieldIndex2 == index))
            return;
    }
    table->LinkFlags[size_t(index)] = 0;
}

void TQBModel::RemoveLink(TQBLink* link)
{
    // The pointer is compared by address before it is used, so null or a link from elsewhere does
    // nothing.
    const auto it =
        std::find_if(links_.begin(), links_.end(), [link](const std::unique_ptr<TQBLink>& l) { return l.get() == link; });
    if (it == links_.end()) return;
    // The flags are reset before the erase, because the erase destroys the link whose tables and
    // indexes are read here.
    ResetLinkFlag(link->Table1, link->FieldIndex1, link);
    ResetLinkFlag(link->Table2, link->FieldIndex2, link);
    links_.erase(it);
    Changed();
}

void TQBModel::UnlinkTable(TQBTable* table)
{
    // Goes from the end because RemoveLink erases the entry; counting up would skip the one that
    // slides into its place.
    for (int i = int(links_.size()) - 1; i >= 0; --i) {
        TQBLink* l = links_[size_t(i)].get();
        if (l->Table1 == table || l->Table2 == table) RemoveLink(l);
    }
}

// Removes the table's links, then its columns, then the table, so no pointer to its fields
// outlives it. The index found first stays right, as the two steps between do not touch the table
// list.
void TQBModel::CloseTable(TQBTable* table)
{
    const int index = IndexOf(table);
    if (index < 0) return;
    UnlinkTable(table);
    DeleteColumnsWhere(rowTable, table->Caption());
    tables_.erase(tables_.begin() + index);
    Changed();
}

// Empties the drawing and the grid but keeps the open database and its table list.
void TQBModel::ClearModel()
{
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) DeleteColumnsWhere(rowTable, (*it)->Caption());
    columns_.clear();
    links_.clear();
    tables_.clear();
    Changed();
}

// Grid coordinates: column 0 holds the row titles and the query's columns start at 1, so column 1
// is the entry at index 0. Outside the grid the cell is empty.
QString TQBModel::Cell(int col, int row) const
{
    if (row < 0 || row >= kQBRowCount) return {};
    if (col == 0) return QString::fromUtf16(kRowTitles[size_t(row)]);
    if (col < 1 || col > ColumnCount()) return {};
    return columns_[size_t(col - 1)].Cells[size_t(row)];
}

// Appends a column for a field, shown by default. The field must not be null and stays owned by
// its table.
void TQBModel::AddColumn(TFieldDescription* field)
{
    TQBColumn column;
    column.Field = field;
    column.Cells[rowField] = field->Caption;
    column.Cells[rowTable] = field->Table ? field->Table->Caption : QString();
    column.Cells[rowShow] = Msg(QbMsg::Yes);
    // As wide as its heading, or as its table's caption where that is wider.
    column.Width = std::max(Metrics.GridTextWidth(field->Caption), Metrics.GridTextWidth(column.Cells[rowTable])) + 8;
    columns_.push_back(std::move(column));
    Changed();
}

// Takes the grid's number, counted from 1, and ignores one outside the range. The tick in the
// table's panel is left as it is; DeleteColumnByMenu takes care of it.
void TQBModel::DeleteColumn(int col)
{
    if (col < 1 || col > ColumnCount()) return;
    columns_.erase(columns_.begin() + (col - 1));
    Changed();
}

void TQBModel::DeleteColumnsWhere(int row, const QString& text)
{
    // Runs from the right so that a deletion does not shift the columns still to be tested. The
    // text must not be a reference into a column's own cells, as these move or vanish during the
    // loop.
    for (int col = ColumnCount(); col >= 1; --col)
        if (columns_[size_t(col - 1)].Cells[size_t(row)] == text) DeleteColumn(col);
}

// The target is the position the column has afterwards. Moving 1 to 3 in A B C D first leaves B C
// D and then inserts at index 2, giving B C A D.
void TQBModel::MoveColumn(int from, int to)
{
    if (from < 1 || from > ColumnCount() || to < 1 || to > ColumnCount() || from == to) return;
    TQBColumn column = std::move(columns_[size_t(from - 1)]);
    columns_.erase(columns_.begin() + (from - 1));
    columns_.insert(columns_.begin() + (to - 1), std::move(column));
    Changed();
}

// Does not call Changed, as a width takes no part in the SELECT or the model file.
void TQBModel::SetColumnWidth(int col, int width)
{
    if (col >= 1 && col <= ColumnCount()) columns_[size_t(col - 1)].Width = width;
}

// Keeps the tick and the grid together: ticking adds a column, unticking deletes those with the
// field's caption as heading. Ticking a field that is already ticked adds one more column.
void TQBModel::SetTicked(TQBTable* table, int index, bool ticked)
{
    if (!table || index < 0 || index >= table->FieldCount()) return;
    table->Ticked[size_t(index)] = ticked;
    if (ticked)
        AddColumn(table->Field(index));
    else
        DeleteColumnsWhere(rowField, table->Fields[size_t(index)].Text);
    Changed();
}

// A field may be dropped repeatedly, and each drop gives another column while the tick just stays
// on.
void TQBModel::DropFieldOnGrid(TQBTable* table, int index)
{
    if (!table || index < 0 || index >= table->FieldCount()) return;
    table->Ticked[size_t(index)] = true;
    AddColumn(table->Field(index));
}

namespace {

// Finds the menu entry whose value stands in the cell. The last entry is not compared, being the
// answer for whatever matches none of the others.
template <size_t N>
int TickedItem(const std::array<TQBMenuItem, N>& items, const QString& cell)
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (cell == QString::fromUtf16(items[i].Value)) return int(i);
    return int(N) - 1;
}

}  // namespace

// For the sort and function menus the ticked number is an index from 0, and for the show and group
// menus it is 1 or 0 for on or off. The table row and rows outside the grid have no menu.
TQBMenuChoice TQBModel::MenuFor(int col, int row) const
{
    if (col < 1 || col > ColumnCount()) return {};
    const QString cell = Cell(col, row);
    const QString yes = Msg(QbMsg::Yes);
    switch (row) {
    case rowField: return {TQBMenu::Table, -1};
    case rowShow: return {TQBMenu::Show, cell == yes ? 1 : 0};
    case rowSort: return {TQBMenu::Sort, TickedItem(kSortMenu, cell)};
    case rowFunc: return {TQBMenu::Func, TickedItem(kFuncMenu, cell)};
    case rowGroup: return {TQBMenu::Group, cell == yes ? 1 : 0};
    default: return {};
    }
}

// Applies a menu choice to the column's cell. Here tag counts the entries from 1, whereas MenuFor
// counts from 0, hence the subtraction in the comparison below.
void TQBModel::ChooseMenuItem(int col, TQBMenu menu, int tag)
{
    if (col < 1 || col > ColumnCount()) return;
    TQBColumn& column = columns_[size_t(col - 1)];
    const QString yes = Msg(QbMsg::Yes);
    const auto toggle = [&](int row) {
        QString& cell = column.Cells[size_t(row)];
        cell = cell == yes ? QString() : yes;
    };
    const auto choose = [&](int row, auto& items) {
        if (tag < 1 || tag > int(items.size())) return;
        // Choosing the entry already ticked leaves the cell alone, so a value that matched no
        // entry is not overwritten by the last one.
        if (MenuFor(col, row).Ticked == tag - 1) return;
        column.Cells[size_t(row)] = QString::fromUtf16(items[size_t(tag - 1)].Value);
    };
    switch (menu) {
    case TQBMenu::Show: toggle(rowShow); break;
    case TQBMenu::Group: toggle(rowGroup); break;
    case TQBMenu::Sort: choose(rowSort, kSortMenu); break;
    case TQBMenu::Func: choose(rowFunc, kFuncMenu); break;
    default: return;
    }
    Changed();
}

// Deletes the column and also unticks its field, unless another column with the same heading
// remains.
void TQBModel::DeleteColumnByMenu(int col)
{
    if (col < 1 || col > ColumnCount()) return;
    const TQBColumn& column = columns_[size_t(col - 1)];
    const QString heading = column.Cells[rowField];
    bool shared = false;
    for (int c = 1; c <= ColumnCount(); ++c)
        if (c != col && columns_[size_t(c - 1)].Cells[rowField] == heading) shared = true;
    if (!shared && column.Field) {
        for (const auto& table : tables_) {
            // The column's field is traced to its panel by the description that owns it, then to
            // its row by address.
            if (table->Description.get() != column.Field->Table) continue;
            for (int i = 0; i < table->FieldCount(); ++i)
                if (table->Field(i) == column.Field) table->Ticked[size_t(i)] = false;
        }
    }
    // Comes last because column refers to the entry this call erases.
    DeleteColumn(col);
}

// ---------------------------------------------------------------------------------------------
// The SELECT text.

namespace {

// The clause heads, the continuation of a clause and the separators.
constexpr char16_t kSelect[] = u"SELECT  ";
constexpr char16_t kFrom[] = u"FROM  ";
constexpr char16_t kWhere[] = u"WHERE  ";
constexpr char16_t kGroupBy[] = u"GROUP BY  ";
constexpr char16_t kOrderBy[] = u"ORDER BY  ";
constexpr char16_t kContinuation[] = u"  ";
constexpr char16_t kListSeparator[] = u", ";
constexpr char16_t kAnd[] = u" AND ";
constexpr char16_t kDescending[] = u" DESC";
// Indexed by the link type; type 0 has no word, since such a link becomes a condition of the WHERE
// clause.
constexpr std::array<const char16_t*, 4> kJoinWords{u"", u" LEFT OUTER JOIN ", u" RIGHT OUTER JOIN ",
                                                    u" FULL OUTER JOIN "};
constexpr char16_t kOn[] = u" ON ";
// A line is output once it is longer than this, after a separator.
constexpr int kSqlLineWidth = 70;

// Emits a clause starting on `line`: each item with its separator, the line output when it
// grows past the width or at the last item, the next one starting as the continuation.
void EmitClause(QStringList& out, QString line, const QStringList& items, const QString& separator)
{
    // With no items nothing is output, not even the clause head, so callers need not test for an
    // empty clause.
    for (int i = 0; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        line += items[i];
        if (!last) line += separator;
        // The width is tested after the item is added, so a line may pass it by one item: 60
        // characters plus an item of 20 and a separator of 2 are output as 82.
        if (line.size() > kSqlLineWidth || last) {
            out << line;
            line = Msg(kContinuation);
        }
    }
}

QString Comparison(int linkOperator)
{
    return linkOperator >= 0 && linkOperator < int(kLinkOperators.size()) ? Msg(kLinkOperators[size_t(linkOperator)])
                                                                          : Msg(kLinkOperators[0]);
}

}  // namespace

// Cuts at the first dot. On an SQL server the part before it is the owner, so "dbo.Orders" gives
// "Orders"; in a file base the part after it is the extension, so "orders.db" gives "orders".
QString TQBModel::ShortName(const QString& name) const
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) return name;
    return IsSQLBased ? name.mid(dot + 1) : name.left(dot);
}

// Builds the statement line by line in the order of the clauses. Without a shown column it tells
// the user and returns an empty list, which callers have to take as no query.
QStringList TQBModel::SqlText() const
{
    QStringList select;
    const bool single = tables_.size() < 2;
    const auto qualified = [&](const TQBColumn& column) {
        const TFieldDescription* field = column.Field;
        // With one table the bare field name is enough; from two tables on it gets the table's
        // short alias in front.
        if (single || !field->Table) return field->Name;
        return ShortName(field->Table->TableAlias) + u'.' + field->Name;
    };
    const QString yes = Msg(QbMsg::Yes);
    for (const TQBColumn& column : columns_) {
        // A column that is not shown is left out of the list here but still takes part in grouping
        // and sorting below.
        if (column.Cells[rowShow] != yes) continue;
        QString item = qualified(column);
        // The function wraps the qualified name: "sum" over Orders.Price becomes
        // SUM(Orders.Price).
        if (!column.Cells[rowFunc].isEmpty()) item = column.Cells[rowFunc].toUpper() + u'(' + item + u')';
        select << item;
    }
    if (select.isEmpty()) {
        ShowMessage(Msg(QbMsg::NoFieldChosen));
        return {};
    }

    QStringList out;
    EmitClause(out, Msg(kSelect), select, Msg(kListSeparator));

    QStringList joins, joined, conditions;
    for (const auto& link : links_) {
        const TTableDescription& t1 = *link->Table1->Description;
        const TTableDescription& t2 = *link->Table2->Description;
        const QString op = Comparison(link->LinkOperator);
        // Types 1 to 3 are outer joins and go into FROM; other links become conditions in WHERE.
        if (link->LinkType >= 1 && link->LinkType <= 3) {
            // Remembers the tables named in joins, so that the plain list below does not name them
            // a second time.
            for (const QString& ref : {ShortName(t1.TableName), ShortName(t2.TableName)})
                if (!joined.contains(ref)) joined << ref;
            joins << t1.TableAlias + Msg(kJoinWords[size_t(link->LinkType)]) + t2.TableAlias + Msg(kOn) +
                         t1.TableAlias + u'.' + link->Field1->Name + op + t2.TableAlias + u'.' + link->Field2->Name;
        } else {
            conditions << ShortName(t1.TableAlias) + u'.' + link->Field1->Name + op + ShortName(t2.TableAlias) + u'.' +
                              link->Field2->Name;
        }
    }
    QStringList plain;
    for (const auto& table : tables_) {
        const QString ref = ShortName(table->Description->TableName);
        if (!joined.contains(ref) && !plain.contains(ref)) plain << ref;
    }

    // The head is used up by the first join, or passes to the plain tables if there are no joins.
    QString line = Msg(kFrom);
    for (int i = 0; i < joins.size(); ++i) {
        line += joins[i];
        if (i < joins.size() - 1) line += Msg(kListSeparator);
        out << line;
        line = Msg(kContinuation);
    }
    // The last join line was output without a separator, so it is added here once it is known that
    // plain tables follow.
    if (!joins.isEmpty() && !plain.isEmpty()) out.last() += Msg(kListSeparator);
    EmitClause(out, line, plain, Msg(kListSeparator));
    EmitClause(out, Msg(kWhere), conditions, Msg(kAnd));

    QStringList group, order;
    for (const TQBColumn& column : columns_) {
        // Sorting and grouping go by a cell that is not empty. The third entry of the sort menu
        // adds DESC; another value leaves the server's ascending default.
        if (!column.Cells[rowGroup].isEmpty()) group << qualified(column);
        if (!column.Cells[rowSort].isEmpty())
            order << qualified(column) + (column.Cells[rowSort] == Msg(kSortMenu[2].Value) ? Msg(kDescending) : QString());
    }
    EmitClause(out, Msg(kGroupBy), group, Msg(kListSeparator));
    EmitClause(out, Msg(kOrderBy), order, Msg(kListSeparator));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Model files.

namespace {

// The fields of a line: up to each ",", the last up to ";"; past both, empty.
QStringList LineFields(const QString& line)
{
    QStringList fields;
    QString rest = line;
    for (;;) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma >= 0) {
            fields << rest.left(comma);
            rest = rest.mid(comma + 1);
            continue;
        }
        // The closing ";" proves the line complete: "a,1;" gives "a" and "1", but "a,1" gives "a"
        // and an empty field, which then fails as a number. Text after the ";" is dropped.
        const qsizetype end = rest.indexOf(u';');
        fields << (end >= 0 ? rest.left(end) : QString());
        return fields;
    }
}

QString Field(const QStringList& fields, int index) { return index < fields.size() ? fields[index] : QString(); }

// False for a missing field as well as for a text that is no number; the value is then 0, whatever
// it held before.
bool Number(const QStringList& fields, int index, int& value)
{
    bool ok = false;
    value = Field(fields, index).toInt(&ok);
    return ok;
}

// The counterpart of LineFields: "a" and "1" become "a,1;".
QString Joined(const QStringList& fields) { return fields.join(u',') + u';'; }

}  // namespace

// Takes line numbers counted from 1, such as the list BuildModelFile returns; 9 and 12 appear as
// "9, 12".
QString DamagedModelMessage(const QList<int>& lines)
{
    QStringList numbers;
    for (int n : lines) numbers << QString::number(n);
    return Msg(QbMsg::ModelDamaged).arg(numbers.join(QStringLiteral(", ")));
}

// Reads the lines into a plain structure without touching a model; names and indexes are checked
// later by BuildModelFile. A wrong signature leaves file as it was, but a damaged line leaves it
// partly filled, so it is not to be used after false.
bool ParseModelFile(const QStringList& lines, const QString& fileName, TQBModelFile& file)
{
    if (lines.isEmpty() || lines[0] != Msg(QbMsg::ModelSignature)) {
        ShowMessage(Msg(QbMsg::NotAModel).arg(fileName));
        return false;
    }
    file = TQBModelFile();
    const auto damaged = [](int line) {
        ShowMessage(DamagedModelMessage({line}));
        return false;
    };
    // The window, the panes and the database stand at fixed lines.
    if (lines.size() < 8) return damaged(int(lines.size()) + 1);
    TQBLayout& l = file.Layout;
    if (lines[3] == Msg(QbMsg::ModelMaximized)) {
        l.Maximized = true;
    } else {
        const QStringList f = LineFields(lines[3]);
        if (!Number(f, 0, l.Top) || !Number(f, 1, l.Left) || !Number(f, 2, l.Height) || !Number(f, 3, l.Width))
            return damaged(4);
    }
    {
        // Two pairs of a flag and a size; a flag other than 0 counts as shown.
        const QStringList f = LineFields(lines[4]);
        int tables = 0, pages = 0;
        if (!Number(f, 0, tables) || !Number(f, 1, l.TablesWidth) || !Number(f, 2, pages) || !Number(f, 3, l.PagesHeight))
            return damaged(5);
        l.TablesShown = tables != 0;
        l.PagesShown = pages != 0;
    }
    {
        const QStringList f = LineFields(lines[6]);
        int system = 0;
        file.Database = Field(f, 0);
        if (file.Database.isEmpty() || !Number(f, 1, system)) return damaged(7);
        file.SystemTables = system != 0;
    }
    // The parts follow in a fixed order, and a head is recognised only where it is due. Elsewhere
    // it is read as data: "[End]" among the tables becomes a table line without a position and is
    // skipped later. The end of the lines closes the file as well as the end head does.
    enum { Tables, Links, Columns, End } part = Tables;
    for (int i = 8; i < lines.size() && part != End; ++i) {
        const QString& line = lines[i];
        if (part == Tables && line == Msg(QbMsg::ModelLinks)) {
            part = Links;
        } else if (part == Links && line == Msg(QbMsg::ModelColumns)) {
            part = Columns;
        } else if (part == Columns && line == Msg(QbMsg::ModelEnd)) {
            part = End;
        } else if (part == Tables) {
            const QStringList f = LineFields(line);
            TQBModelFile::Table t;
            t.Line = i + 1;
            t.Name = Field(f, 0);
            // A bad position leaves the name empty: the line is skipped when built.
            if (!Number(f, 1, t.Top) || !Number(f, 2, t.Left)) t.Name.clear();
            // Fields from the fourth on are the ticks, one for each field of the table in its
            // order.
            t.Ticks = f.mid(3);
            file.Tables.push_back(std::move(t));
        } else if (part == Links) {
            file.Links.push_back({i + 1, LineFields(line)});
        } else {
            file.Columns.push_back({i + 1, LineFields(line)});
        }
    }
    return true;
}

QStringList TQBModel::ModelFileLines(const TQBLayout& layout) const
{
    const auto flag = [](bool b) { return QString::number(b ? 1 : 0); };
    QStringList lines{Msg(QbMsg::ModelSignature), Msg(QbMsg::ModelWarning), Msg(QbMsg::ModelOptions)};
    if (layout.Maximized)
        lines << Msg(QbMsg::ModelMaximized);
    else
        lines << Joined({QString::number(layout.Top), QString::number(layout.Left), QString::number(layout.Height),
                         QString::number(layout.Width)});
    lines << Joined({flag(layout.TablesShown), QString::number(layout.TablesWidth), flag(layout.PagesShown),
                     QString::number(layout.PagesHeight)});
    lines << Msg(QbMsg::ModelDatabase) << Joined({Database, flag(SystemTables)}) << Msg(QbMsg::ModelTables);
    for (const auto& t : tables_) {
        // Physical names are stored, not captions, because BuildModelFile looks tables up by them.
        // The panel's size is left out, as it is computed anew on insertion.
        QStringList f{t->Description->TableName, QString::number(t->Bounds.top()), QString::number(t->Bounds.left())};
        for (bool ticked : t->Ticked) f << flag(ticked);
        lines << Joined(f);
    }
    lines << Msg(QbMsg::ModelLinks);
    for (const auto& l : links_)
        lines << Joined({l->Table1->Description->TableName, QString::number(l->FieldIndex1),
                         l->Table2->Description->TableName, QString::number(l->FieldIndex2),
                         QString::number(l->LinkOperator), QString::number(l->LinkType)});
    lines << Msg(QbMsg::ModelColumns);
    for (int c = 0; c < ColumnCount(); ++c) {
        const TQBColumn& column = columns_[size_t(c)];
        QStringList f{QString::number(c + 1), column.Field->Name,
                      column.Field->Table ? column.Field->Table->TableName : QString()};
        // The cells from Show to Group follow the number and the two names, so they start at field
        // 3 when read back.
        for (int row = rowShow; row <= rowGroup; ++row) f << column.Cells[size_t(row)];
        lines << Joined(f);
    }
    lines << Msg(QbMsg::ModelEnd);
    return lines;
}

// Builds the parsed tables, links and columns on top of the present model, so the database has to
// be open and its list filled. The order matters: links look for the tables, and column lines
// refer to the columns that the ticks create. A line that does not fit is skipped and its number
// returned, while the rest goes on.
QList<int> TQBModel::BuildModelFile(const TQBModelFile& file)
{
    QList<int> skipped;
    for (const TQBModelFile::Table& t : file.Tables) {
        int listIndex = -1;
        for (int i = 0; i < int(TableList.size()) && !t.Name.isEmpty(); ++i)
            if (ListedTable(i) && ListedTable(i)->TableName == t.Name) listIndex = i;
        std::vector<int> ticks;
        bool numbers = true;
        for (const QString& tick : t.Ticks) {
            // An empty tick counts as 0; a text that is no number makes the whole table line
            // skipped.
            bool ok = tick.isEmpty();
            ticks.push_back(tick.isEmpty() ? 0 : tick.toInt(&ok));
            numbers = numbers && ok;
        }
        // A table already placed is refused here, before InsertTable would stop the loading with a
        // message.
        if (listIndex < 0 || !numbers || FindTable(t.Name)) {
            skipped << t.Line;
            continue;
        }
        TQBTable* table = InsertTable(listIndex, QPoint(t.Left, t.Top));
        if (!table) {
            skipped << t.Line;
            continue;
        }
        // The shorter of the two lists sets the limit, so surplus ticks are ignored and fields
        // without one stay unticked. Setting a tick adds the grid column.
        for (int i = 0; i < table->FieldCount() && i < int(ticks.size()); ++i)
            if (ticks[size_t(i)] != 0) SetTicked(table, i, true);
    }
    for (const TQBModelFile::Link& l : file.Links) {
        TQBTable* t1 = FindTable(Field(l.Fields, 0));
        TQBTable* t2 = FindTable(Field(l.Fields, 2));
        int i1 = -1, i2 = -1, op = -1, type = -1;
        const bool read = Number(l.Fields, 1, i1) && Number(l.Fields, 3, i2) && Number(l.Fields, 4, op) &&
                          Number(l.Fields, 5, type);
        // Indexes are checked against the fields the tables have now, which may be fewer than when
        // the file was saved.
        const bool fits = read && t1 && t2 && i1 >= 0 && i1 < t1->FieldCount() && i2 >= 0 && i2 < t2->FieldCount() &&
                          op >= 0 && op < int(kLinkOperators.size()) && type >= 0 && type < int(kLinkTypes.size());
        // Looks for the same pair in both directions beforehand, since CreateLink would show a
        // message for a repeated link.
        const bool made = fits && std::any_of(links_.begin(), links_.end(), [&](const auto& k) {
                              return (k->Table1 == t1 && k->FieldIndex1 == i1 && k->Table2 == t2 && k->FieldIndex2 == i2) ||
                                     (k->Table1 == t2 && k->FieldIndex1 == i2 && k->Table2 == t1 && k->FieldIndex2 == i1);
                          });
        TQBLink* link = fits && !made ? CreateLink(t1, i1, t2, i2) : nullptr;
        if (!link) {
            skipped << l.Line;
            continue;
        }
        SetLinkOptions(link, op, type);
    }
    for (const TQBModelFile::Column& c : file.Columns) {
        int number = 0;
        // The number is a grid position from 1 and has to match a column that already exists; this
        // part fills cells and creates no columns.
        if (!Number(c.Fields, 0, number) || number < 1 || number > ColumnCount()) {
            skipped << c.Line;
            continue;
        }
        TQBColumn& column = columns_[size_t(number - 1)];
        // Field 3 goes to the Show row and the following ones to the rows after it. A field absent
        // from the line empties its cell.
        for (int row = rowShow; row <= rowGroup; ++row) column.Cells[size_t(row)] = Field(c.Fields, 3 + row - rowShow);
    }
    Changed();
    return skipped;
}

}  // namespace Qbuilder
