/*
 * Checks the query builder's model through plain method calls: tables, links, ticks and grid
 * columns are changed, and the outcome is compared as a one-line state string, as SQL text or as
 * model-file lines. Two fixtures replace the model's FieldReader with a map lookup, so inserting a
 * table yields its fields without a database; other tests open real test databases. The order of
 * setting up matters: TableList is filled, DescribeTables gives its entries their descriptions,
 * and then tables can be inserted by list position. Expected message boxes are queued in
 * ScriptedPrompts ahead of the call that raises them, and AllAnswered then confirms that they
 * came.
 */
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "queries/qb_model.h"
#include "queries/qb_results.h"
#include "platform/base/cp1251.h"
#include "support/scripted_prompts.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace Qbuilder;

namespace {

// The model over three tables listed without a database: their fields come from a map.
class QbModelTest : public ::testing::Test {
public:
    // TableList entries begin with a null description, and DescribeTables fills it in. That has to
    // happen before Insert is called, because Insert finds a table by the TableName in its
    // description.
    void SetUp() override
    {
        // The order of the names is part of the tests: fields are addressed by position, so A_ID
        // is field 1 of B, and the flags and ticks in each expected state follow the same order.
        fields = {{"A", {"ID", "NAME", "SUM"}}, {"B", {"ID", "A_ID", "NAME"}}, {"C", {"ID", "B_ID"}}};
        for (const char* name : {"A", "B", "C"}) model.TableList.push_back({QString::fromUtf8(name), nullptr});
        hooks.DescribeTables(model.TableList);
        // Answers by comparing the whole statement, so it checks the model's wording as well: a
        // statement worded differently leaves names untouched, and the table would come out
        // without fields. Each statement is recorded first, whether it matches or not.
        model.FieldReader = [this](const QString&, const QString& sql, QStringList& names) {
            statements << sql;
            for (const auto& [table, list] : fields)
                if (sql == QStringLiteral("select * from \"%1\" where 1 = 2").arg(table)) names = list;
        };
    }
    // InsertTable takes a position in TableList, so the name is turned into one here. A name that
    // is not listed gives nullptr without the model being asked to insert.
    TQBTable* Insert(const char* name, QPoint at = {})
    {
        for (int i = 0; i < int(model.TableList.size()); ++i)
            if (model.ListedTable(i)->TableName == QString::fromUtf8(name)) return model.InsertTable(i, at);
        return nullptr;
    }
    TQBTable* T(const char* name) { return model.FindTable(QString::fromUtf8(name)); }
    // The height in a field list at which a row lies.
    static int RowY(int row) { return row * 16 + 3; }

    // The model in one line: tables back to front with their link flags and ticks, links in
    // order, and the grid's columns (heading/table/show/sort/func/group).
    QString State()
    {
        // As an example, "A:100/.x." is table A with its field 0 in a link and its field 1 ticked.
        // Comparing one string shows side effects on tables that an operation was not meant to
        // touch.
        QStringList parts;
        for (const auto& t : model.Tables()) {
            QString flags, ticks;
            // The flag is written as a number and not as a yes or no, so a value other than 0 or 1
            // would show up in the comparison.
            for (int f : t->LinkFlags) flags += QString::number(f);
            for (bool b : t->Ticked) ticks += b ? u'x' : u'.';
            parts << t->Description->TableName + u':' + flags + u'/' + ticks;
        }
        QStringList links;
        for (const auto& l : model.Links())
            links << QStringLiteral("%1.%2>%3.%4")
                         .arg(l->Table1->Description->TableName)
                         .arg(l->FieldIndex1)
                         .arg(l->Table2->Description->TableName)
                         .arg(l->FieldIndex2);
        parts << u'[' + links.join(u' ') + u']';
        QStringList cols;
        // Counting starts at 1 because column 0 holds the row headings. A freshly ticked field
        // gives "Поле NAME/Таблица A/Да///": heading, table and show are filled, and sort,
        // function and group are empty.
        for (int c = 1; c <= model.ColumnCount(); ++c) {
            QStringList cells;
            for (int r = 0; r < kQBRowCount; ++r) cells << model.Cell(c, r);
            cols << cells.join(u'/');
        }
        // An emptied grid still has a blank column 1, so IsEmpty is asked and the word "empty" is
        // written in place of a row of slashes.
        parts << (model.IsEmpty() ? QStringLiteral("empty") : cols.join(QStringLiteral(" | ")));
        return parts.join(u' ');
    }

    // Declared ahead of the model, which is constructed from it. Members are built in this order
    // and destroyed in reverse, so the hooks exist for the model's whole life.
    TQBHooks hooks;
    TQBModel model{hooks};
    std::map<QString, QStringList> fields;
    // The statements the reader was given, in order. It shows which tables were read and how
    // often.
    QStringList statements;
};

// One operation, or a short run of them, with the state it must leave and the messages it must
// raise, in the order they are queued.
struct ModelCase {
    // The label also steers the run: one that contains "inserted" starts with no tables, while the
    // others find A, B and C in place. Rewording a label can therefore change its case.
    const char* label;
    std::function<void(QbModelTest&)> act;
    const char* state;
    std::vector<const char16_t*> messages;
};

}  // namespace

TEST_F(QbModelTest, OperationsKeepTablesLinksTicksAndColumnsConsistent)
{
    using F = QbModelTest;
    // The cases lean on two identities: a link is the same link from whichever end it is made, and
    // a grid column is matched by heading in some operations and by table in others.
    const ModelCase cases[] = {
        {"two tables inserted, in the area's order", [](F& t) { t.Insert("B"); t.Insert("A"); },
         "B:000/... A:000/... [] empty", {}},
        {"a table inserted again is refused", [](F& t) { t.Insert("A"); t.Insert("B"); t.Insert("A"); },
         "A:000/... B:000/... [] empty", {u"Эта таблица уже вставлена!"}},
        {"a field dropped on a field of another table links them",
         [](F& t) { t.model.DropField(t.T("A"), 0, t.T("B"), RowY(1)); }, "A:100/... B:010/... C:00/.. [A.0>B.1] empty",
         {}},
        {"the same link from the other side is refused",
         [](F& t) {
             // Row 1 of B is A_ID, so the first drop links A.0 to B.1. The second names the same
             // two fields from the other end: it must return nullptr, raise the message and leave
             // the flags at A:100 and B:010.
             t.model.DropField(t.T("A"), 0, t.T("B"), RowY(1));
             EXPECT_EQ(t.model.DropField(t.T("B"), 1, t.T("A"), RowY(0)), nullptr);
         },
         "A:100/... B:010/... C:00/.. [A.0>B.1] empty", {u"Эти таблицы уже связаны!"}},
        {"the same link from the same side is refused",
         [](F& t) {
             // CreateLink is called directly here, which shows that the check for a repeated link
             // does not depend on the drop's row arithmetic.
             t.model.CreateLink(t.T("A"), 0, t.T("B"), 1);
             EXPECT_EQ(t.model.CreateLink(t.T("A"), 0, t.T("B"), 1), nullptr);
         },
         "A:100/... B:010/... C:00/.. [A.0>B.1] empty", {u"Эти таблицы уже связаны!"}},
        {"a field dropped on itself does nothing", [](F& t) { t.model.DropField(t.T("A"), 1, t.T("A"), RowY(1)); },
         "A:000/... B:000/... C:00/.. [] empty", {}},
        {"a field dropped on another field of its table links the two",
         [](F& t) { t.model.DropField(t.T("A"), 0, t.T("A"), RowY(2)); }, "A:101/... B:000/... C:00/.. [A.0>A.2] empty",
         {}},
        {"a drop below the last row takes the last row",
         [](F& t) { t.model.DropField(t.T("A"), 0, t.T("C"), RowY(9)); }, "A:100/... B:000/... C:01/.. [A.0>C.1] empty",
         {}},
        {"unlinking keeps the flag of a field another link uses",
         [](F& t) {
             // Both links use field 0 of A. Removing the first clears the flag of B.1, but A.0
             // keeps its 1 because C.0>A.0 still ends there.
             TQBLink* first = t.model.CreateLink(t.T("A"), 0, t.T("B"), 1);
             t.model.CreateLink(t.T("C"), 0, t.T("A"), 0);
             t.model.RemoveLink(first);
         },
         "A:100/... B:000/... C:10/.. [C.0>A.0] empty", {}},
        {"ticking adds a column, unticking removes the columns of the heading, whatever the table",
         [](F& t) {
             // The columns are NAME of A, NAME of B and ID of C. Unticking NAME in A removes by
             // the heading "Поле NAME", so the column of B goes too and ID of C is left. The tick
             // on B stays, hence "B:000/..x".
             t.model.SetTicked(t.T("A"), 1, true);
             t.model.SetTicked(t.T("B"), 2, true);
             t.model.SetTicked(t.T("C"), 0, true);
             t.model.SetTicked(t.T("A"), 1, false);
         },
         "A:000/... B:000/..x C:00/x. [] Поле ID/Таблица C/Да///", {}},
        {"a field dropped on the grid has two columns; \"Удалить\" of one keeps it ticked",
         [](F& t) {
             // The tick makes column 1 and the drop makes a second column for the same field.
             // Deleting column 1 leaves the other in place, so SUM still has a column and its tick
             // remains.
             t.model.SetTicked(t.T("A"), 2, true);
             t.model.DropFieldOnGrid(t.T("A"), 2);
             t.model.DeleteColumnByMenu(1);
         },
         "A:000/..x B:000/... C:00/.. [] Поле SUM/Таблица A/Да///", {}},
        {"\"Удалить\" of the only column unticks the field and leaves the grid empty",
         [](F& t) {
             t.model.SetTicked(t.T("A"), 2, true);
             t.model.DeleteColumnByMenu(1);
         },
         "A:000/... B:000/... C:00/.. [] empty", {}},
        {"after the grid was emptied the next field takes column 1",
         [](F& t) {
             // DeleteColumn, unlike DeleteColumnByMenu, leaves the field ticked, which is why the
             // expected state still has "A:000/..x". The two grid columns are the headings and the
             // blank column, and the next ticked field fills that blank one and does not open
             // column 2.
             t.model.SetTicked(t.T("A"), 2, true);
             t.model.DeleteColumn(1);
             EXPECT_EQ(t.model.GridColumnCount(), 2);
             EXPECT_EQ(t.model.Cell(1, rowField), QString());
             t.model.SetTicked(t.T("B"), 1, true);
         },
         "A:000/..x B:000/.x. C:00/.. [] Поле A_ID/Таблица B/Да///", {}},
        {"closing a table removes its links, resets the flags no other link uses and its columns",
         [](F& t) {
             // Closing B drops A.0>B.1 and B.0>C.1. The flag of C.1 is reset, while A.0 keeps its
             // flag through C.0>A.0. Both tables have a column headed "Поле NAME", and the one of
             // A survives: closing removes columns by table, where unticking goes by heading.
             t.model.CreateLink(t.T("A"), 0, t.T("B"), 1);
             t.model.CreateLink(t.T("B"), 0, t.T("C"), 1);
             t.model.CreateLink(t.T("C"), 0, t.T("A"), 0);
             t.model.SetTicked(t.T("B"), 2, true);
             t.model.SetTicked(t.T("A"), 1, true);
             t.model.CloseTable(t.T("B"));
         },
         "A:100/.x. C:10/.. [C.0>A.0] Поле NAME/Таблица A/Да///", {}},
        {"the unlink button removes the table's links and keeps its columns",
         [](F& t) {
             // A is the first table of one link and the second table of another, and both go.
             // B.0>C.1 does not touch A, so it stays with its two flags, and so does the column of
             // A.
             t.model.CreateLink(t.T("A"), 0, t.T("B"), 1);
             t.model.CreateLink(t.T("B"), 0, t.T("C"), 1);
             t.model.CreateLink(t.T("C"), 0, t.T("A"), 2);
             t.model.SetTicked(t.T("A"), 0, true);
             t.model.UnlinkTable(t.T("A"));
         },
         "A:000/x.. B:100/... C:01/.. [B.0>C.1] Поле ID/Таблица A/Да///", {}},
        {"clearing the model frees everything", [](F& t) {
             t.model.CreateLink(t.T("A"), 0, t.T("B"), 1);
             t.model.SetTicked(t.T("A"), 0, true);
             t.model.ClearModel();
         },
         "[] empty", {}},
        {"a press brings a table to the front", [](F& t) { t.model.BringToFront(t.T("A")); },
         "B:000/... C:00/.. A:000/... [] empty", {}},
    };
    for (const ModelCase& c : cases) {
        // All cases fail at the same source lines, so the label is what tells them apart in the
        // output.
        SCOPED_TRACE(c.label);
        // One model serves all the cases, so the tables, links and columns of the previous case
        // are dropped first. TableList stays filled, and Insert relies on that.
        model.ClearModel();
        ScriptedPrompts prompts;
        if (std::string(c.label).find("inserted") == std::string::npos) {
            Insert("A");
            Insert("B", {200, 0});
            Insert("C", {0, 200});
        }
        // The answers are queued before the operation runs, since the messages appear while it is
        // running. A message that never comes leaves its answer unused, and AllAnswered reports
        // it.
        for (const char16_t* m : c.messages) prompts.Answer(mrOk, QString::fromUtf16(m));
        c.act(*this);
        EXPECT_EQ(State(), QString::fromUtf8(c.state));
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_F(QbModelTest, TablesAreDescribedAndSizedByTheirCaptions)
{
    ScriptedPrompts prompts;
    // The caption is there before the table is inserted: it comes from DescribeTables in SetUp.
    EXPECT_EQ(model.TableList[1].Text, QStringLiteral("Таблица B"));
    TQBTable* a = Insert("A", {30, 40});
    ASSERT_NE(a, nullptr);
    // Exactly one statement was sent: listing the tables reads no fields, and inserting A reads
    // those of A alone. The condition 1 = 2 selects no rows, so only the field names come back.
    EXPECT_EQ(statements, QStringList{QStringLiteral("select * from \"A\" where 1 = 2")});
    EXPECT_EQ(a->Fields[1].Text, QStringLiteral("Поле NAME"));
    EXPECT_EQ(a->Field(1)->Name, QStringLiteral("NAME"));
    // A field points back to the description that its own table holds, not to the entry in
    // TableList.
    EXPECT_EQ(a->Field(1)->Table, a->Description.get());
    EXPECT_EQ(a->Description->TableAlias, QStringLiteral("A"));
    // 16 check + 110 at least + 20 wide; three rows of 16, the border and the title high.
    EXPECT_EQ(a->Bounds, QRect(30, 40, 146, 3 * 16 + 4 + 22));
    // A caption wider than the fields widens the panel to it + 34.
    struct WideHooks : TQBHooks {
        // The base method still makes the description, so the table can be read by its name as
        // usual. Only the caption is replaced, with 40 characters.
        std::unique_ptr<TTableDescription> CreateTableDescription(const QString& name) override
        {
            auto d = TQBHooks::CreateTableDescription(name);
            d->Caption = QString(40, u'W');
            return d;
        }
    } wideHooks;
    TQBModel wideModel(wideHooks);
    // The copied reader still refers to this fixture, so reading through it also adds to the list
    // of statements. The check of that list has to come earlier than this.
    wideModel.FieldReader = model.FieldReader;
    wideModel.TableList.push_back({QStringLiteral("A"), nullptr});
    wideHooks.DescribeTables(wideModel.TableList);
    TQBTable* w = wideModel.InsertTable(0, {});
    ASSERT_NE(w, nullptr);
    // Seven pixels a character make 280, and 34 more make 314, well over the 146 that the same
    // three fields get under a short caption.
    EXPECT_EQ(w->Bounds.width(), 40 * 7 + 34);
}

TEST_F(QbModelTest, GridMenusOpenWithTheCellsValueTickedAndWriteTheirItems)
{
    Insert("A");
    model.SetTicked(T("A"), 0, true);
    struct MenuCase {
        int row;
        int tag;  // 0 for a toggle
        const char* before;
        // The menu the cell should open and the ticked item's position, counted from 0. For the
        // sort and function menus the position is the tag less one: "[+]" is written by tag 2 and
        // is ticked at position 1. For the two toggles, 1 stands for "Да" and 0 for an empty cell.
        TQBMenuChoice opened;
        const char* after;
    };
    // A value the menu does not know ticks its last item: "stray" opens the sort menu at 2 and the
    // function menu at 5. Choosing that item, tag 3 or 6, must leave the text as it was and not
    // turn it into "[-]" or "SUM".
    const MenuCase cases[] = {
        {rowShow, 0, "Да", {TQBMenu::Show, 1}, ""},
        {rowShow, 0, "", {TQBMenu::Show, 0}, "Да"},
        {rowGroup, 0, "", {TQBMenu::Group, 0}, "Да"},
        {rowSort, 2, "", {TQBMenu::Sort, 0}, "[+]"},
        {rowSort, 3, "[+]", {TQBMenu::Sort, 1}, "[-]"},
        {rowSort, 1, "[-]", {TQBMenu::Sort, 2}, ""},
        {rowSort, 3, "stray", {TQBMenu::Sort, 2}, "stray"},  // the ticked item changes nothing
        {rowFunc, 2, "", {TQBMenu::Func, 0}, "AVG"},
        {rowFunc, 3, "AVG", {TQBMenu::Func, 1}, "COUNT"},
        {rowFunc, 4, "COUNT", {TQBMenu::Func, 2}, "MAX"},
        {rowFunc, 5, "MAX", {TQBMenu::Func, 3}, "MIN"},
        {rowFunc, 6, "MIN", {TQBMenu::Func, 4}, "SUM"},
        {rowFunc, 1, "SUM", {TQBMenu::Func, 5}, ""},
        {rowFunc, 6, "stray", {TQBMenu::Func, 5}, "stray"},
    };
    // The cells are written directly because "stray" is a value that no menu item writes. The
    // reference is used throughout the loop, which neither adds nor removes a column.
    auto& cell = const_cast<TQBColumn&>(model.Column(1));
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.before);
        cell.Cells[size_t(c.row)] = QString::fromUtf8(c.before);
        const TQBMenuChoice opened = model.MenuFor(1, c.row);
        EXPECT_EQ(opened.Menu, c.opened.Menu);
        EXPECT_EQ(opened.Ticked, c.opened.Ticked);
        // The menu comes from MenuFor and goes on to ChooseMenuItem, so each case covers the whole
        // path from opening the cell to writing it.
        model.ChooseMenuItem(1, opened.Menu, c.tag);
        EXPECT_EQ(model.Cell(1, c.row), QString::fromUtf8(c.after));
    }
    // The heading row has a menu of its own kind, the table row has none, and neither does column
    // 0, which holds the headings.
    EXPECT_EQ(model.MenuFor(1, rowField).Menu, TQBMenu::Table);
    EXPECT_EQ(model.MenuFor(1, rowTable).Menu, TQBMenu::None);
    EXPECT_EQ(model.MenuFor(0, rowShow).Menu, TQBMenu::None);
    model.DeleteColumn(1);
    EXPECT_EQ(model.MenuFor(1, rowShow).Menu, TQBMenu::None);  // the blank column of an empty grid
    EXPECT_EQ(model.Cell(0, rowGroup), QStringLiteral("Группировать"));
}

TEST(QbRouting, LinksAreRoutedByTheTablesPlaces)
{
    // Two table rectangles and the heights of the linked rows. With one table both rectangles are
    // the same, and oneTable tells the router so.
    struct RouteCase {
        const char* label;
        QRect t1;
        int y1;
        QRect t2;
        int y2;
        bool oneTable;
        // Arrangement 1 and 4 are side by side, with Table1 or Table2 on the left. In 2 and 3 the
        // line runs round the right side, and Table1 or Table2 has the smaller right edge.
        // Direction is 1 when y1 is above y2 and 2 otherwise, equal heights included.
        int arrangement, direction;
        // Given by its two corners. Vertically it reaches 7 past both rows: rows 30 and 50 give 23
        // to 57. Side by side, it spans the gap between the tables; otherwise it runs from the
        // smaller right edge to 15 beyond the larger, as 100 to 215 + 15 = 230 in the second case.
        QRect rect;
    };
    // The cases sit on the borders between arrangements. A gap of exactly 15 is not side by side
    // when Table1 is on the left, but it is when Table2 is. Ties in the right edge are settled by
    // the left edge, and a complete tie goes to Table2.
    const RouteCase cases[] = {
        {"side by side, Table1 left", {0, 0, 100, 80}, 30, {130, 0, 100, 80}, 50, false, 1, 1, QRect(QPoint(100, 23), QPoint(130, 57))},
        {"15 pixels between is not side by side", {0, 0, 100, 80}, 30, {115, 0, 100, 80}, 50, false, 2, 1,
         QRect(QPoint(100, 23), QPoint(230, 57))},
        {"side by side, Table2 left, 15 pixels between", {115, 0, 100, 80}, 60, {0, 0, 100, 80}, 20, false, 4, 2,
         QRect(QPoint(100, 13), QPoint(115, 67))},
        {"overlapping, Table2 has the smaller right edge", {50, 0, 100, 80}, 30, {0, 100, 100, 80}, 130, false, 3, 1,
         QRect(QPoint(100, 23), QPoint(165, 137))},
        {"equal right edges: the smaller left edge counts as smaller", {0, 0, 100, 80}, 30, {20, 100, 80, 80}, 130,
         false, 2, 1, QRect(QPoint(100, 23), QPoint(115, 137))},
        {"equal bounds: Table2 counts as smaller", {0, 0, 100, 80}, 40, {0, 0, 100, 80}, 40, false, 3, 2,
         QRect(QPoint(100, 33), QPoint(115, 47))},
        {"one table", {10, 10, 100, 80}, 60, {10, 10, 100, 80}, 30, true, 3, 2, QRect(QPoint(110, 23), QPoint(125, 67))},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TLinkRoute r = RouteLink(c.t1, c.y1, c.t2, c.y2, c.oneTable);
        EXPECT_EQ(r.Arrangement, c.arrangement);
        EXPECT_EQ(r.Direction, c.direction);
        EXPECT_EQ(r.Rect, c.rect);
        // Four points mean three segments. The count is asserted because the points at 1 and 2 are
        // read below.
        ASSERT_EQ(r.Line.size(), 4u);
        // The line joins the two rows, its ends on the tables' edges, inside the rectangle.
        EXPECT_EQ(r.Line.front().y(), c.y1);
        EXPECT_EQ(r.Line.back().y(), c.y2);
        for (const QPoint& p : r.Line) EXPECT_TRUE(r.Rect.contains(p)) << p.x() << "," << p.y();
        // The middle of the second segment, a point which surely lies on the drawn line.
        const QPoint middle = (r.Line.at(1) + r.Line.at(2)) / 2;
        EXPECT_TRUE(r.Hits(middle));
        // A shift along a segment can stay on the line, so a miss is not asked of both shifts. It
        // is enough that one of them, down or to the right, leaves the line.
        EXPECT_FALSE(r.Hits(middle + QPoint(0, 12)) &&
                     r.Hits(middle + QPoint(12, 0)));
    }
}

TEST_F(QbModelTest, MovedTablesStayInsideTheAreaAndTheirLinksFollow)
{
    // A ends at 146 and B starts at 300, so the gap is wide enough for the link to begin side by
    // side, as arrangement 1.
    TQBTable* a = Insert("A");
    TQBTable* b = Insert("B", {300, 0});
    TQBLink* link = model.CreateLink(a, 0, b, 2);
    EXPECT_EQ(link->Arrangement, 1);
    EXPECT_EQ(link->MenuName, QStringLiteral("Таблица A :: Таблица B"));
    const QPoint onLink = (link->Route.Line.at(1) + link->Route.Line.at(2)) / 2;
    EXPECT_EQ(model.LinkAt(onLink), link);
    // Rows 0 and 2 of two tables with the same top lie 32 pixels apart, so 40 below the middle is
    // past the end of the line.
    EXPECT_EQ(model.LinkAt(onLink + QPoint(0, 40)), nullptr);
    // The point is an offset, not a new position: B goes from 300 to 20. Its right edge is then at
    // 166 against 146 for A, so the link now runs round the right side with Table1 having the
    // smaller edge.
    model.MoveTable(b, {-280, 100}, QRect(0, 0, 600, 400));
    EXPECT_EQ(link->Arrangement, 2);
    EXPECT_EQ(link->Direction, 1);
    // An offset far too large stops at the border of the area. QRect counts its last pixel as
    // inside, so an area of 600 by 400 ends at 599, 399.
    model.MoveTable(b, {5000, 5000}, QRect(0, 0, 600, 400));
    EXPECT_EQ(b->Bounds.bottomRight(), QPoint(599, 399));
    model.MoveTable(b, {-9000, -9000}, QRect(0, 0, 600, 400));
    EXPECT_EQ(b->Bounds.topLeft(), QPoint(0, 0));
    // The operator comes first and the type second. Both are plain integers, so swapping them
    // would compile.
    model.SetLinkOptions(link, 5, 3);
    EXPECT_EQ(link->LinkOperator, 5);
    EXPECT_EQ(link->LinkType, 3);
}

// The builder over a real database: its table list, and the statement that reads a table's
// fields taking only a listed table's name.
class QbDatabaseTest : public ::testing::TestWithParam<TestDriver> {
protected:
    void SetUp() override
    {
        // The name given here is the one by which the model and the queries below reach the
        // database.
        db = MakeTestDatabase(GetParam(), inst.Path(), QStringLiteral("QBTEST"));
        db->Open();
    }
    // Declared before db, which is made from its path, so it is destroyed after the database
    // object.
    TestInstallation inst;
    std::unique_ptr<TDatabase> db;
    TQBHooks hooks;
};

TEST_P(QbDatabaseTest, OnlyListedTablesAreReadAndOtherNamesAreRefusedUnsent)
{
    // This model keeps its own FieldReader, so fields are read from the database itself.
    TQBModel model(hooks);
    model.OpenDatabase(QStringLiteral("QBTEST"), false);
    EXPECT_TRUE(model.TableList.empty());  // a database without tables
    EXPECT_EQ(model.IsSQLBased, IsFirebird(GetParam()));

    db->Execute(QStringLiteral("CREATE TABLE QB_ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER_ID INTEGER)"));
    db->Execute(QStringLiteral("CREATE TABLE QB_CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
    db->Execute(QStringLiteral("INSERT INTO QB_CUSTOMERS VALUES (1, 'a')"));
    // The list of tables is read when a database is opened and does not follow later CREATE TABLE
    // statements, so it is opened again.
    model.OpenDatabase(QStringLiteral("QBTEST"), false);
    QStringList listed;
    for (int i = 0; i < int(model.TableList.size()); ++i) listed << model.ListedTable(i)->TableName.toUpper();
    // The customers come first although they were created second, so the list is sorted. Upper
    // case keeps the check from resting on the case a driver returns.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("QB_CUSTOMERS"), QStringLiteral("QB_ORDERS")}));
    EXPECT_EQ(model.TableList[0].Text.toUpper(), QStringLiteral("ТАБЛИЦА QB_CUSTOMERS"));

    ScriptedPrompts prompts;
    TQBTable* customers = model.InsertTable(0, {10, 10});
    ASSERT_NE(customers, nullptr);
    ASSERT_EQ(customers->FieldCount(), 2);
    EXPECT_EQ(customers->Field(1)->Name.toUpper(), QStringLiteral("NAME"));

    // A table made after the list was read, and names that are no identifiers.
    db->Execute(QStringLiteral("CREATE TABLE QB_LATE (ID INTEGER)"));
    // Counts the statements that get as far as the reader. It must stay at 0 while names are being
    // refused.
    int sent = 0;
    // A copy is needed: the member is replaced in the next statement, and a wrapper calling the
    // member would call itself without end.
    const TFieldReader real = model.FieldReader;
    model.FieldReader = [&](const QString& d, const QString& sql, QStringList& names) {
        ++sent;
        real(d, sql, names);
    };
    // Taken as the list spells it, so that the second name below begins with a listed name
    // exactly. A comparison of beginnings would let it through; the whole name has to match.
    const QString customersName = model.ListedTable(0)->TableName;
    // Each name fails in its own way: a table that exists but is not in the list, a listed name
    // followed by more SQL, a listed name with a quote and a comment mark, and an empty name.
    for (const QString& name : {QStringLiteral("QB_LATE"), customersName + QStringLiteral(" where 1=1; DELETE FROM X"),
                                QStringLiteral("QB_CUSTOMERS\" --"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        TQBTable table;
        table.Description = hooks.CreateTableDescription(name);
        // The refusal has to come as an exception before anything is sent, and the table passed in
        // must be left without fields.
        EXPECT_THROW(model.Activate(table, QStringLiteral("QBTEST"), name, 0, 0), Exception);
        EXPECT_EQ(table.FieldCount(), 0);
    }
    EXPECT_EQ(sent, 0);
    // A separate query confirms that the one customer row put in at the start is still there.
    TQuery count;
    count.DatabaseName = QStringLiteral("QBTEST");
    count.SQL << QStringLiteral("SELECT COUNT(*) FROM QB_CUSTOMERS");
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), 1);
    // The listed table reads through the same reader.
    TQBTable table;
    // Entry 1 is QB_ORDERS, which has two fields. It goes through the same counting reader, so a
    // count of 1 also shows that the wrapper was in use during the refusals.
    table.Description = hooks.CreateTableDescription(model.ListedTable(1)->TableName);
    EXPECT_TRUE(model.Activate(table, QStringLiteral("QBTEST"), model.ListedTable(1)->TableName, 0, 0));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(table.FieldCount(), 2);
}

TEST_P(QbDatabaseTest, AResultIsSavedAsDbaseOrTextWithEveryRowOnceAndAFailureLeavesNoFile)
{
    // The three rows cover the awkward values: quotes inside a text, a NULL text, a text with a
    // comma and a character outside ASCII, and a NULL amount.
    db->Execute(QStringLiteral("CREATE TABLE QB_RES (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                               "AMOUNT NUMERIC(15,2))"));
    db->Execute(QString::fromUtf16(u"INSERT INTO QB_RES VALUES (1, 'Касса \"главная\"', 1234.5)"));
    db->Execute(QStringLiteral("INSERT INTO QB_RES VALUES (2, NULL, -7.25)"));
    db->Execute(QString::fromUtf16(u"INSERT INTO QB_RES VALUES (3, 'Склад, №2', NULL)"));
    TQuery result;
    result.DatabaseName = QStringLiteral("QBTEST");
    result.SQL << QStringLiteral("SELECT ID, NAME, AMOUNT FROM QB_RES ORDER BY ID");
    result.Open();
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("result.dbf"));
    const QString txt = dir.filePath(QStringLiteral("result.txt"));
    // Both files are written from the same open query. The second must hold all the rows as well,
    // so a save cannot depend on where the one before left the cursor.
    SaveQueryResult(result, dbf, ResultKindOf(dbf, 1));
    SaveQueryResult(result, txt, ResultKindOf(txt, 0));

    // The rows as plain SQL reads them.
    struct Row {
        int id;
        QString name;  // empty for NULL
        bool nameNull;
        double amount;
        bool amountNull;
    };
    std::vector<Row> expected;
    // The expected rows come from a query of their own, so they do not depend on the position of
    // the query that was saved.
    TQuery plain;
    plain.DatabaseName = QStringLiteral("QBTEST");
    plain.SQL << QStringLiteral("SELECT ID, NAME, AMOUNT FROM QB_RES ORDER BY ID");
    for (plain.Open(); !plain.Eof(); plain.Next())
        expected.push_back({plain.Fields()[0].AsInteger(), plain.Fields()[1].AsString(), plain.Fields()[1].IsNull(),
                            plain.Fields()[2].AsFloat(), plain.Fields()[2].IsNull()});
    // Asserted because the rows are indexed from 0 to 2 below.
    ASSERT_EQ(expected.size(), 3u);

    // dBASE, read back by shapelib: Cyrillic in the Windows code page, NULLs empty.
    {
        QFile raw(dbf);
        // Thirty bytes are read to reach the one at offset 29 of the header, which names the code
        // page.
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(quint8(raw.read(30).at(29)), 87);  // the Windows Cyrillic mark
    }
    DBFHandle h = DBFOpen(QFile::encodeName(dbf).constData(), "rb");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(DBFGetRecordCount(h), 3);
    ASSERT_EQ(DBFGetFieldCount(h), 3);
    // Room for eleven characters and the closing zero, the most that shapelib writes for a field
    // name.
    char name[12] = {};
    int width = 0, decimals = 0;
    // shapelib may report a whole-number field as an integer or as a double, depending on its
    // width. The check therefore rules out text and asks for no decimals.
    EXPECT_NE(DBFGetFieldInfo(h, 0, name, &width, &decimals), FTString);
    EXPECT_STRCASEEQ(name, "ID");
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(DBFGetFieldInfo(h, 1, name, &width, &decimals), FTString);
    // The width is counted in bytes, and Windows-1251 takes one byte per character, so the encoded
    // length is what must fit.
    EXPECT_GE(width, int(ToCp1251(expected[0].name).size()));
    EXPECT_EQ(DBFGetFieldInfo(h, 2, name, &width, &decimals), FTDouble);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const Row& e = expected[size_t(r)];
        EXPECT_EQ(DBFReadIntegerAttribute(h, r, 0), e.id);
        EXPECT_EQ(bool(DBFIsAttributeNULL(h, r, 1)), e.nameNull);
        if (!e.nameNull) {
            // dBASE pads a text field with blanks to its width, so the value is trimmed before it
            // is compared.
            EXPECT_EQ(FromCp1251(QByteArray(DBFReadStringAttribute(h, r, 1))).trimmed(), e.name);
        }
        EXPECT_EQ(bool(DBFIsAttributeNULL(h, r, 2)), e.amountNull);
        if (!e.amountNull) {
            EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, r, 2), e.amount);
        }
    }
    // Closed here because the same path is written again further down.
    DBFClose(h);

    // Text: names, then a line per row; texts quoted with quotes doubled, CR LF, Windows-1251.
    QFile text(txt);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString written = FromCp1251(text.readAll());
    QStringList lines = written.split(QStringLiteral("\r\n"));
    // Four lines that each end with CR LF split into five parts, the last one empty. A missing
    // final line end would give four.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.takeLast(), QString());
    // The field names are quoted like texts. Their case is left open, as the query's names are not
    // quoted.
    EXPECT_EQ(lines[0].toUpper(), QStringLiteral("\"ID\",\"NAME\",\"AMOUNT\""));
    // Quotes inside a text are doubled and numbers stand bare, without padding zeros: 1234.5. In
    // the next two lines a NULL is nothing at all between the commas, not an empty pair of quotes.
    EXPECT_EQ(lines[1], QString::fromUtf16(u"1,\"Касса \"\"главная\"\"\",1234.5"));
    EXPECT_EQ(lines[2], QStringLiteral("2,,-7.25"));
    EXPECT_EQ(lines[3], QString::fromUtf16(u"3,\"Склад, №2\","));
    EXPECT_FALSE(written.contains(QStringLiteral("\n\n")));

    // A file saved again is replaced; one that cannot be written leaves nothing behind.
    TQuery one;
    one.DatabaseName = QStringLiteral("QBTEST");
    one.SQL << QStringLiteral("SELECT ID FROM QB_RES WHERE ID = 2");
    one.Open();
    // This result has one row and one field where the old file had three of each, so anything left
    // over from the old file would show in the counts.
    SaveQueryResult(one, dbf, TResultKind::Dbase);
    h = DBFOpen(QFile::encodeName(dbf).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 1);
    EXPECT_EQ(DBFGetFieldCount(h), 1);
    DBFClose(h);
    // Names that dBASE does not take are made into ones it does, each once.
    TQuery counts;
    counts.DatabaseName = QStringLiteral("QBTEST");
    // Two columns without an alias whose names may come out alike, and one whose alias begins with
    // a digit.
    counts.SQL << QStringLiteral("SELECT COUNT(*), COUNT(*), MAX(ID) AS \"1ST\" FROM QB_RES");
    counts.Open();
    SaveQueryResult(counts, dbf, TResultKind::Dbase);
    h = DBFOpen(QFile::encodeName(dbf).constData(), "rb");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(DBFGetFieldCount(h), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        char field[12] = {};
        DBFGetFieldInfo(h, i, field, nullptr, nullptr);
        names << QString::fromLatin1(field);
    }
    // Renaming must not move the columns: field 0 is still the row count and field 2 still the
    // largest ID, both 3.
    EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 0), 3);
    EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 2), 3);
    DBFClose(h);
    // A set drops repeats, so a size of 3 means that all three names differ.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(u' ').toStdString();
    // The pattern takes one letter and up to nine more letters, digits or underscores, ten
    // characters in all, which is the limit for a dBASE field name.
    for (const QString& n : names)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,9}$")).match(n).hasMatch()) << n.toStdString();
    // The folder "absent" does not exist, so neither writer can create its file. The kind is
    // passed explicitly because the path has no extension.
    for (TResultKind kind : {TResultKind::Dbase, TResultKind::Text})
        EXPECT_THROW(SaveQueryResult(one, dir.filePath(QStringLiteral("absent/result")), kind), Exception);
    // The whole folder is listed, hidden files included, so a temporary file left by a save would
    // be found as well as a partial result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("result.dbf"), QStringLiteral("result.txt")}));
}

// Runs each TEST_P of the fixture once per driver, with the driver's name as the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Drivers, QbDatabaseTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

TEST(QbOwnerFilter, AFilterMatchingNothingListsOnlyNamesWithoutOwner)
{
    TestInstallation inst;
    auto db = MakeTestDatabase(TestDriver::Sqlite, inst.Path(), QStringLiteral("QBOWN"));
    db->Open();
    db->Execute(QStringLiteral("CREATE TABLE PLAIN (ID INTEGER)"));
    // SQLite has no table owners, so a quoted name with a dot in it stands for one: "own" is the
    // part the filter is compared with.
    db->Execute(QStringLiteral("CREATE TABLE \"own.T1\" (ID INTEGER)"));
    struct Hooks : TQBHooks {
        QString filter;
        // The model calls this hook while it gathers the names, so a filter set here already
        // applies to the same call.
        void PrepareTableList(const QString&) override { OwnerFilter = filter; }
    } hooks;
    TQBModel model(hooks);
    // "OWN" finds "own.T1", so the filter ignores case, and so does the sorting, which puts
    // "own.T1" ahead of "PLAIN". A filter that matches no owner still keeps the name without one.
    for (const auto& [filter, expected] :
         std::vector<std::pair<QString, QStringList>>{{QString(), {QStringLiteral("own.T1"), QStringLiteral("PLAIN")}},
                                                     {QStringLiteral("OWN"), {QStringLiteral("own.T1"), QStringLiteral("PLAIN")}},
                                                     {QStringLiteral("NOBODY"), {QStringLiteral("PLAIN")}}}) {
        // The model works with this very hooks object, so changing it between calls is enough and
        // no new model is needed.
        hooks.filter = filter;
        QStringList names;
        model.GetTableNames(QStringLiteral("QBOWN"), QString(), names, false, true);
        EXPECT_EQ(names, expected) << filter.toStdString();
    }
}

namespace {

// The model over local (".DB") or server ("DBO.") tables of customers, orders and their items.
class QbSqlTextTest : public ::testing::Test {
public:
    // Starts a case from nothing: the model is emptied, the table list and the reader's map are
    // rebuilt, and the tables named are described and inserted. A case can therefore call it
    // without regard to what ran earlier.
    void Use(bool server, std::initializer_list<const char*> tables)
    {
        model.ClearModel();
        model.TableList.clear();
        model.IsSQLBased = server;
        fields.clear();
        // The names in WIDE are 14 characters long, except the last one of 75. The line-breaking
        // case is worked out from these lengths.
        const std::map<QString, QStringList> all = {
            {"CUSTOMER", {"CUSTNO", "NAME"}},
            {"ORDERS", {"ORDERNO", "CUSTNO", "AMOUNT"}},
            {"ITEMS", {"ORDERNO", "PARTNO", "QTY"}},
            {"WIDE", {"F_LONG_NAME_01", "F_LONG_NAME_02", "F_LONG_NAME_03", "F_LONG_NAME_04", "F_LONG_NAME_05",
                      "F_LONG_NAME_06", "F_LONG_NAME_07", QString(75, u'X')}}};
        for (const char* table : tables) {
            // The same table is "DBO.CUSTOMER" on a server and "CUSTOMER.DB" locally. How the SQL
            // text shortens these two forms is what the cases compare.
            const QString name = server ? QStringLiteral("DBO.") + table : QString::fromUtf8(table) + QStringLiteral(".DB");
            // The key is the complete statement, quoted by the same SqlIdentifier, so the reader
            // needs no more than a lookup.
            fields[QStringLiteral("select * from %1 where 1 = 2").arg(SqlIdentifier(name, 0, true))] =
                all.at(QString::fromUtf8(table));
            model.TableList.push_back({name, nullptr});
        }
        hooks.DescribeTables(model.TableList);
        // A statement that is not in the map gives an empty list, and the table would then have no
        // fields.
        model.FieldReader = [this](const QString&, const QString& sql, QStringList& names) { names = fields[sql]; };
        // The order of insertion is the order of the tables in FROM. The step of 200 pixels also
        // turns up as a position in the model file.
        for (int i = 0; i < int(model.TableList.size()); ++i) model.InsertTable(i, {i * 200, 0});
    }
    // Looks for the name as a part of TableName, so "CUSTOMER" finds both "CUSTOMER.DB" and
    // "DBO.CUSTOMER". The first match in the model's order is returned.
    TQBTable* T(const char* table) const
    {
        for (const auto& t : model.Tables())
            if (t->Description->TableName.contains(QString::fromUtf8(table))) return t.get();
        return nullptr;
    }
    // The table has to be inserted already, since it is used without a check. A field that is not
    // there gives -1.
    int F(const char* table, const char* field) const
    {
        const TQBTable* t = T(table);
        for (int i = 0; i < t->FieldCount(); ++i)
            if (t->Field(i)->Name == QString::fromUtf8(field)) return i;
        return -1;
    }
    // Ticks a field: its column is the last.
    int Tick(const char* table, const char* field)
    {
        model.SetTicked(T(table), F(table, field), true);
        return model.ColumnCount();
    }
    // Returns nothing because ASSERT_NE needs a void function: on failure it leaves this helper,
    // and the options are not set on a null link.
    void Link(const char* t1, const char* f1, const char* t2, const char* f2, int linkOperator, int linkType)
    {
        TQBLink* link = model.CreateLink(T(t1), F(t1, f1), T(t2), F(t2, f2));
        ASSERT_NE(link, nullptr);
        model.SetLinkOptions(link, linkOperator, linkType);
    }

    TQBHooks hooks;
    TQBModel model{hooks};
    std::map<QString, QStringList> fields;
};

struct SqlCase {
    const char* label;
    std::function<void(QbSqlTextTest&)> build;
    std::vector<const char*> lines;  // none: the message and no text
};

}  // namespace

TEST_F(QbSqlTextTest, TheTextFollowsTheTablesLinksAndColumnSettings)
{
    using F = QbSqlTextTest;
    // The numbers are item tags, and each menu counts its own: 3 is descending in the sort menu
    // and COUNT in the function menu. The bare 2 used for sorting below is ascending.
    const int sortDown = 3, sum = 6, count = 3;
    const SqlCase cases[] = {
        {"two local tables linked inner, shown, sorted down, grouped and summed",
         [&](F& t) {
             // The inner link becomes the WHERE condition. The two toggles and choices act on the
             // column numbers that Tick returns, so the summed column appears in SELECT alone.
             t.Use(false, {"CUSTOMER", "ORDERS"});
             t.Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 0, 0);
             const int name = t.Tick("CUSTOMER", "NAME");
             t.model.ChooseMenuItem(name, TQBMenu::Sort, sortDown);
             t.model.ChooseMenuItem(name, TQBMenu::Group);
             t.model.ChooseMenuItem(t.Tick("ORDERS", "AMOUNT"), TQBMenu::Func, sum);
         },
         {"SELECT  CUSTOMER.NAME, SUM(ORDERS.AMOUNT)", "FROM  CUSTOMER, ORDERS", "WHERE  CUSTOMER.CUSTNO=ORDERS.CUSTNO",
          "GROUP BY  CUSTOMER.NAME", "ORDER BY  CUSTOMER.NAME DESC"}},
        {"one table: no qualifiers; a hidden column still sorts and groups",
         [&](F& t) {
             t.Use(false, {"CUSTOMER"});
             t.Tick("CUSTOMER", "CUSTNO");
             const int name = t.Tick("CUSTOMER", "NAME");
             // Choosing Show turns the "Да" of a new column off. NAME leaves SELECT but keeps its
             // place in GROUP BY and ORDER BY, and ascending order is written without a word.
             t.model.ChooseMenuItem(name, TQBMenu::Show);
             t.model.ChooseMenuItem(name, TQBMenu::Sort, 2);
             t.model.ChooseMenuItem(name, TQBMenu::Group);
             t.model.ChooseMenuItem(1, TQBMenu::Func, count);
         },
         {"SELECT  COUNT(CUSTNO)", "FROM  CUSTOMER", "GROUP BY  NAME", "ORDER BY  NAME"}},
        {"a link within one table is a condition of that table",
         [&](F& t) {
             t.Use(false, {"CUSTOMER"});
             // Operator 5 is "<>". Only one table is in FROM, so the column stays bare, yet the
             // condition still names the table on both sides.
             t.Link("CUSTOMER", "CUSTNO", "CUSTOMER", "NAME", 5, 0);
             t.Tick("CUSTOMER", "NAME");
         },
         {"SELECT  NAME", "FROM  CUSTOMER", "WHERE  CUSTOMER.CUSTNO<>CUSTOMER.NAME"}},
        {"inner links by \"<\" and \">\" joined by AND",
         [&](F& t) {
             t.Use(false, {"CUSTOMER", "ORDERS", "ITEMS"});
             // Operators 1 and 2 give "<" and ">". The conditions come in the order in which the
             // links were made.
             t.Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 1, 0);
             t.Link("ORDERS", "ORDERNO", "ITEMS", "ORDERNO", 2, 0);
             t.Tick("ITEMS", "QTY");
         },
         {"SELECT  ITEMS.QTY", "FROM  CUSTOMER, ORDERS, ITEMS",
          "WHERE  CUSTOMER.CUSTNO<ORDERS.CUSTNO AND ORDERS.ORDERNO>ITEMS.ORDERNO"}},
        {"an outer link: its tables once, in the join with full names, the others after \", \"",
         [&](F& t) {
             t.Use(false, {"CUSTOMER", "ORDERS", "ITEMS"});
             // Type 1 is a left outer join. The joined tables keep ".DB" in their names, while
             // ITEMS, which has no link, follows on the next line in its short form.
             t.Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 0, 1);
             t.Tick("ITEMS", "QTY");
         },
         {"SELECT  ITEMS.QTY", "FROM  CUSTOMER.DB LEFT OUTER JOIN ORDERS.DB ON CUSTOMER.DB.CUSTNO=ORDERS.DB.CUSTNO, ",
          "  ITEMS"}},
        {"outer links only: right and full, each join on a line of its own",
         [&](F& t) {
             t.Use(false, {"CUSTOMER", "ORDERS", "ITEMS"});
             // Type 2 with operator 3 gives RIGHT and "<=", type 3 with operator 4 gives FULL and
             // ">=". ORDERS.DB stands in both joins, as each link is written out in full.
             t.Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 3, 2);
             t.Link("ORDERS", "ORDERNO", "ITEMS", "ORDERNO", 4, 3);
             t.Tick("CUSTOMER", "NAME");
         },
         {"SELECT  CUSTOMER.NAME", "FROM  CUSTOMER.DB RIGHT OUTER JOIN ORDERS.DB ON CUSTOMER.DB.CUSTNO<=ORDERS.DB.CUSTNO, ",
          "  ORDERS.DB FULL OUTER JOIN ITEMS.DB ON ORDERS.DB.ORDERNO>=ITEMS.DB.ORDERNO"}},
        {"server tables lose their owner, except in joins",
         [&](F& t) {
             // ORDERS takes part in both kinds of link: it is "DBO.ORDERS" in the join but plain
             // "ORDERS" in the WHERE condition of the inner link.
             t.Use(true, {"CUSTOMER", "ORDERS", "ITEMS"});
             t.Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 0, 0);
             t.Link("ORDERS", "ORDERNO", "ITEMS", "ORDERNO", 0, 1);
             t.Tick("ITEMS", "QTY");
             t.model.ChooseMenuItem(t.Tick("CUSTOMER", "NAME"), TQBMenu::Sort, sortDown);
         },
         {"SELECT  ITEMS.QTY, CUSTOMER.NAME", "FROM  DBO.ORDERS LEFT OUTER JOIN DBO.ITEMS ON DBO.ORDERS.ORDERNO=DBO.ITEMS.ORDERNO, ",
          "  CUSTOMER", "WHERE  CUSTOMER.CUSTNO=ORDERS.CUSTNO", "ORDER BY  CUSTOMER.NAME DESC"}},
        {"a long list breaks after the separator once a line passes 70 characters; a long item stays whole",
         [&](F& t) {
             t.Use(false, {"WIDE"});
             // "SELECT  " is 8 long and each name with its separator 16. Three names make 56 and
             // four make 72, which passes 70, so the line breaks there. The next line is at 50
             // after three names, so the item of 75 is still added to it, unbroken.
             for (int i = 0; i < 8; ++i) t.model.SetTicked(t.T("WIDE"), i, true);
             // Sorting every column puts the same list after "ORDER BY  ", which shows that both
             // clauses break by the same rule: 10 + 4 * 16 = 74.
             for (int c = 1; c <= 8; ++c) t.model.ChooseMenuItem(c, TQBMenu::Sort, 2);
         },
         {"SELECT  F_LONG_NAME_01, F_LONG_NAME_02, F_LONG_NAME_03, F_LONG_NAME_04, ",
          "  F_LONG_NAME_05, F_LONG_NAME_06, F_LONG_NAME_07, XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
          "FROM  WIDE",
          "ORDER BY  F_LONG_NAME_01, F_LONG_NAME_02, F_LONG_NAME_03, F_LONG_NAME_04, ",
          "  F_LONG_NAME_05, F_LONG_NAME_06, F_LONG_NAME_07, XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"}},
        {"an empty grid", [&](F& t) { t.Use(false, {"CUSTOMER"}); }, {}},
        {"no shown column",
         [&](F& t) {
             // The grid has a column here, but it is hidden. The outcome is the same as for an
             // empty grid: the message and no text.
             t.Use(false, {"CUSTOMER"});
             t.model.ChooseMenuItem(t.Tick("CUSTOMER", "NAME"), TQBMenu::Show);
         },
         {}},
    };
    for (const SqlCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPrompts prompts;
        c.build(*this);
        // The message is raised by SqlText, not by the steps that build the case, so its answer
        // can be queued between the two.
        if (c.lines.empty()) prompts.Answer(mrOk, QStringLiteral("Не выбрано ни одного поля !"));
        QStringList expected;
        for (const char* line : c.lines) expected << QString::fromUtf8(line);
        EXPECT_EQ(model.SqlText().join(u'\n'), expected.join(u'\n'));
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_F(QbSqlTextTest, AModelFileHoldsTheWindowTablesLinksAndColumnsAndReadsBackTheSame)
{
    Use(false, {"CUSTOMER", "ORDERS"});
    model.Database = QStringLiteral("SHOP");
    // Operator 4 and type 1 are not the defaults, so the last two numbers of the link line show
    // that both are stored.
    Link("CUSTOMER", "CUSTNO", "ORDERS", "CUSTNO", 4, 1);
    const int name = Tick("CUSTOMER", "NAME");
    model.ChooseMenuItem(name, TQBMenu::Sort, 3);
    model.ChooseMenuItem(name, TQBMenu::Show);
    model.ChooseMenuItem(Tick("ORDERS", "AMOUNT"), TQBMenu::Func, 6);
    // Values that all differ, so that two numbers swapped in the file would be noticed.
    TQBLayout layout;
    layout.Top = 10, layout.Left = 20, layout.Height = 500, layout.Width = 700;
    layout.TablesShown = false, layout.TablesWidth = 150, layout.PagesHeight = 180;
    const QStringList lines = model.ModelFileLines(layout);
    // The window line holds top, left, height and width. A table line holds its name, top, left
    // and a tick per field: ORDERS, inserted at x 200 and y 0, is "0,200,0,0,1". A link line ends
    // with operator and type, and a column line gives number, field, table and then the show,
    // sort, function and group cells, empty ones included.
    EXPECT_EQ(lines.join(u'\n'), QStringLiteral("# QBuilder\n# Don't change this file !\n[Options]\n10,20,500,700;\n"
                                                "0,150,1,180;\n[Database]\nSHOP,0;\n[Tables]\n"
                                                "CUSTOMER.DB,0,0,0,1;\nORDERS.DB,0,200,0,0,1;\n[Links]\n"
                                                "CUSTOMER.DB,0,ORDERS.DB,1,4,1;\n[Columns]\n"
                                                "1,NAME,CUSTOMER.DB,,[-],,;\n2,AMOUNT,ORDERS.DB,Да,,SUM,;\n[End]"));

    // Read into a model over the same tables: the same file and the same text.
    const QStringList sql = model.SqlText();
    TQBModelFile file;
    ASSERT_TRUE(ParseModelFile(lines, QStringLiteral("a.qb"), file));
    EXPECT_EQ(file.Database, QStringLiteral("SHOP"));
    EXPECT_FALSE(file.Layout.Maximized);
    EXPECT_FALSE(file.Layout.TablesShown);
    EXPECT_EQ(file.Layout.PagesHeight, 180);
    // Clearing leaves TableList and the reader in place, and the tables named in the file are
    // inserted again from them.
    model.ClearModel();
    // The result lists the numbers of the lines that were skipped, so an empty list means that the
    // whole file was taken.
    EXPECT_TRUE(model.BuildModelFile(file).isEmpty());
    EXPECT_EQ(model.ModelFileLines(layout), lines);
    EXPECT_EQ(model.SqlText(), sql);
    layout.Maximized = true;
    // A maximized window is stored as a single "+" where the four numbers would be, on the fourth
    // line.
    EXPECT_EQ(model.ModelFileLines(layout)[3], QStringLiteral("+"));
    ASSERT_TRUE(ParseModelFile(model.ModelFileLines(layout), QStringLiteral("a.qb"), file));
    EXPECT_TRUE(file.Layout.Maximized);
}

TEST_F(QbSqlTextTest, ADamagedModelFileIsRefusedWholeOrItsBadLinesSkippedAndNamed)
{
    // The cases count these lines from 1: the tables are on 9 and 10, the link on 12 and the
    // column on 14. Adding a line here shifts the numbers in the cases.
    const QStringList good{QStringLiteral("# QBuilder"), QStringLiteral("# Don't change this file !"),
                           QStringLiteral("[Options]"),  QStringLiteral("10,20,500,700;"),
                           QStringLiteral("1,150,1,180;"), QStringLiteral("[Database]"),
                           QStringLiteral("SHOP,0;"),    QStringLiteral("[Tables]"),
                           QStringLiteral("CUSTOMER.DB,0,0,0,1;"), QStringLiteral("ORDERS.DB,0,200,0,0,1;"),
                           QStringLiteral("[Links]"),    QStringLiteral("CUSTOMER.DB,0,ORDERS.DB,1,0,0;"),
                           QStringLiteral("[Columns]"),  QStringLiteral("1,NAME,CUSTOMER.DB,Да,[+],,;"),
                           QStringLiteral("[End]")};
    struct Case {
        const char* label;
        int line;  // from 1
        bool insert;  // before the line, else in its place
        const char* text;
        const char* message;  // the refusal, or the skipped lines
        const char* state;    // the model built: tables, links and columns; empty when refused
    };
    // Damage in the first line, the options or the database refuses the file; a bad table, link or
    // column line is skipped and the rest is built. A skipped table takes its link along, hence
    // "10, 12". The columns come from the ticks in the table lines: AMOUNT has no line under
    // [Columns] and still appears, and two ticks make column 3 lie outside the grid.
    const Case cases[] = {
        {"not a model", 1, false, "QBuilder", "Файл a.qb не является файлом модели!", ""},
        {"a bad window line", 4, false, "10,x,500,700;", "Файл модели повреждён, строка 4", ""},
        {"a bad pane line", 5, false, "1,150;", "Файл модели повреждён, строка 5", ""},
        {"a database line without its flag", 7, false, "SHOP;", "Файл модели повреждён, строка 7", ""},
        {"a table the database lacks, with the link on it", 9, false, "\"X\"; DROP TABLE Y,0,0,1;",
         "Файл модели повреждён, строка 9, 12", "ORDERS.DB: 0 AMOUNT"},
        {"a table's position that is no number", 10, false, "ORDERS.DB,top,200,0,0,1;",
         "Файл модели повреждён, строка 10, 12", "CUSTOMER.DB: 0 NAME"},
        {"a tick that is no number", 10, false, "ORDERS.DB,0,200,0,yes,1;", "Файл модели повреждён, строка 10, 12",
         "CUSTOMER.DB: 0 NAME"},
        {"a table twice", 11, true, "CUSTOMER.DB,0,0,1,1;", "Файл модели повреждён, строка 11",
         "CUSTOMER.DB ORDERS.DB: 1 NAME AMOUNT"},
        {"a link to a field beyond the table", 12, false, "CUSTOMER.DB,0,ORDERS.DB,3,0,0;",
         "Файл модели повреждён, строка 12", "CUSTOMER.DB ORDERS.DB: 0 NAME AMOUNT"},
        {"a link of an unknown type", 12, false, "CUSTOMER.DB,0,ORDERS.DB,1,0,7;", "Файл модели повреждён, строка 12",
         "CUSTOMER.DB ORDERS.DB: 0 NAME AMOUNT"},
        {"a link made already, from the other side", 13, true, "ORDERS.DB,1,CUSTOMER.DB,0,2,0;",
         "Файл модели повреждён, строка 13", "CUSTOMER.DB ORDERS.DB: 1 NAME AMOUNT"},
        {"a column outside the grid", 14, false, "3,NAME,CUSTOMER.DB,Да,[+],,;", "Файл модели повреждён, строка 14",
         "CUSTOMER.DB ORDERS.DB: 1 NAME AMOUNT"},
        {"a file cut short after the tables", 11, false, nullptr, "", "CUSTOMER.DB ORDERS.DB: 0 NAME AMOUNT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Use(false, {"CUSTOMER", "ORDERS"});
        // Use has inserted both tables, and they would count as already present. Clearing removes
        // them, so that the file alone decides what the model holds.
        model.ClearModel();
        QStringList lines = good;
        if (!c.text)
            lines = lines.mid(0, c.line - 1);
        else if (c.insert)
            lines.insert(c.line - 1, QString::fromUtf8(c.text));
        else
            lines[c.line - 1] = QString::fromUtf8(c.text);
        ScriptedPrompts prompts;
        TQBModelFile file;
        // An empty state marks a refusal. Only then is a message box expected, as skipped lines
        // are returned by BuildModelFile and raise none.
        const bool refused = std::string(c.state).empty();
        if (refused) prompts.Answer(mrOk, QString::fromUtf8(c.message));
        EXPECT_EQ(ParseModelFile(lines, QStringLiteral("a.qb"), file), !refused);
        EXPECT_TRUE(prompts.AllAnswered());
        // After a refusal there is nothing to build from, so the case ends here.
        if (refused) continue;
        const QList<int> skipped = model.BuildModelFile(file);
        // Turns the skipped numbers into the text that names them. When nothing was skipped the
        // expected message is empty, as for the file that was cut short.
        EXPECT_EQ(skipped.isEmpty() ? QString() : DamagedModelMessage(skipped), QString::fromUtf8(c.message));
        QStringList state;
        for (const auto& t : model.Tables()) state << t->Description->TableName;
        // The number of links is attached to the last table's name, as in "ORDERS.DB: 1". This
        // needs at least one table in the model, and each case that is not refused leaves one.
        state.back() += QStringLiteral(": ") + QString::number(model.Links().size());
        for (int col = 1; col <= model.ColumnCount(); ++col) state << model.Column(col).Field->Name;
        EXPECT_EQ(state.join(u' '), QString::fromUtf8(c.state));
    }
}
