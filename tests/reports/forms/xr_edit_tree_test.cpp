// "Структура заголовка" of the template editor: the tree built from the template, adding items
// and sub-levels, deleting with the barred items, moving and dropping, and the total items
// following the header: renamed, moved into column order or emptied.

#include "reports/forms/xr_edit_form.h"
#include "reports/forms/xr_edit_tree.h"
#include "reports/xr_info.h"
#include "commondb/field_ids.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "support/scripted_prompts.h"
#include "support/user_kind_scope.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The tree as "id(child,child)" from the root's sub-level, by the template.
QString Shape(const TXRHeaderItem* item)
{
    // The root adds no id of its own, so a whole tree starts with the bracket: the fixture's
    // header gives "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7))". HasChildren is asked before SubLevel is
    // followed, since an item without sub-items may have a null SubLevel.
    QString out = item->IsRoot() ? QString() : item->Id;
    if (item->HasChildren()) {
        QStringList children;
        for (int i = 0; i < item->SubLevel->Count(); ++i) children << Shape(item->SubLevel->Items(i));
        out += u'(' + children.join(u',') + u')';
    }
    return out;
}

// The tree as the view shows it, by node texts.
QString NodeShape(const QTreeWidgetItem* node)
{
    // An item with a blank description still takes its place between the commas. That is how
    // "Движение(Приход,Расход,)" shows a third, still unnamed child.
    QString out = node->text(0);
    if (node->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i) children << NodeShape(node->child(i));
        out += u'(' + children.join(u',') + u')';
    }
    return out;
}

// Gives each test a form that already holds a template: ITEM1, ITEM2 and the heading ITEM3 with
// ITEM4 and ITEM7 under it. Only the four leaves have columns. One total line carries T1 over
// ITEM1..ITEM2 and T2 over ITEM4..ITEM7. Tests that need another template change form->Info before
// Show, then work through clicks and keys, and check the template by Shape, the view by NodeShape
// and the totals by Spans.
class XREditTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TXREditForm>(nullptr, nullptr, false);
        TXRInfo& info = form->Info;
        info.Alias = "REP";
        info.SourceKind = 2;
        info.IsNew = 0;
        auto add = [](TXRHeaderItem* parent, const char* id, const char* description) {
            TXRHeaderItem* item = parent->AddChild();
            item->Id = id;
            item->Description = QString::fromUtf8(description);
            return item;
        };
        add(info.Header, "ITEM1", "Код");
        add(info.Header, "ITEM2", "Сумма");
        TXRHeaderItem* heading = add(info.Header, "ITEM3", "Движение");
        add(heading, "ITEM4", "Приход");
        // The codes jump from ITEM4 to ITEM7 on purpose: a new code is one past the largest, so
        // the tests expect ITEM8 and not the free ITEM5.
        add(heading, "ITEM7", "Расход");
        // Numbers the columns once the whole header stands. The heading ITEM3 gets none, which
        // leaves four; the column counts expected in the tests start from there.
        info.NumberColumns();
        TXRGroup* group = info.Groups->Add();
        group->Id = "G1";
        // Kept as a plain pointer into the form's template, so it is good only while the form
        // lives; Total and Spans both work through it.
        line = group->AddLine();
        line->Id = "TLINE1";
        line->LineKind = 1;
        Total("T1", "ITEM1", "ITEM2");
        Total("T2", "ITEM4", "ITEM7");
    }
    void Total(const char* id, const char* first, const char* last)
    {
        TXRTotalItem* item = line->AddItem();
        item->Id = id;
        item->FirstColumnId = first;
        item->LastColumnId = last;
    }
    // Lists the totals in the order they were added, as "T1:ITEM1-ITEM2". A total that was emptied
    // has neither bound and reads "T2:-".
    QStringList Spans() const
    {
        QStringList out;
        for (const auto& item : line->Items) out << item->Id + u':' + item->FirstColumnId + u'-' + item->LastColumnId;
        return out;
    }
    // The form has to be really visible, because the tests click by coordinates and ask for the
    // keyboard focus. Events are processed once after showing and again after the page switch, so
    // the layout is settled before a node's rectangle is read.
    TXRHeaderPage& Show()
    {
        form->show();
        QApplication::processEvents();
        form->RepPage->setCurrentWidget(form->HeaderPage);
        QApplication::processEvents();
        return *form->Header;
    }
    // Selects by a real click rather than by setting the current node, so that leaving the
    // previous item runs the page's own checks. The click may therefore be refused, and callers
    // check CurrentItem afterwards. A failed ASSERT here ends only this helper, not the test.
    void Choose(TXRHeaderPage& page, const QString& id)
    {
        QTreeWidgetItem* node = page.NodeOf(form->Info.FindItem(id));
        ASSERT_NE(node, nullptr) << id.toStdString();
        // The click needs a point inside the visible part of the tree, and the node's rectangle
        // depends on the scroll position, so scrolling comes first.
        page.HeaderTreeView->scrollToItem(node);
        QTest::mouseClick(page.HeaderTreeView->viewport(), Qt::LeftButton, {},
                          page.HeaderTreeView->visualItemRect(node).center());
    }
    // The selected item dragged by the mouse onto the target's node: the press and the moves
    // that start the view's drag, the release (the offscreen platform ends a drag at once), then
    // the drag's entry and drop on the target with the data the view drags, or `foreign`.
    void Drag(TXRHeaderPage& page, const QString& target, const QMimeData* foreign = nullptr)
    {
        QTreeWidget* view = page.HeaderTreeView;
        QTreeWidgetItem* to = page.NodeOf(form->Info.FindItem(target));
        ASSERT_NE(to, nullptr) << target.toStdString();
        // The drag starts from the current node, so Choose must have run before Drag.
        const QPoint start = view->visualItemRect(view->currentItem()).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(view->viewport(), start + QPoint(0, 2));
        QTest::mouseMove(view->viewport(), start + QPoint(0, 3 * QApplication::startDragDistance()));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, start);
        // mimeData hands its result over to the caller, hence the unique_ptr. The data must
        // outlive both events below, since they keep just the pointer to it.
        std::unique_ptr<QMimeData> own(view->model()->mimeData(view->selectionModel()->selectedIndexes()));
        const QMimeData* data = foreign ? foreign : own.get();
        ASSERT_NE(data, nullptr);
        const QPoint at = view->visualItemRect(to).center();
        // The drop is sent to the viewport at the centre of the target's node, which means "onto
        // this item" and not between two items.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &drop);
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the form goes first, while the scripted answers
    // and the administrator's rights are still in place.
    ScriptedPrompts prompts;
    UserKindScope user{ukAdministrator};
    std::unique_ptr<TXREditForm> form;
    TXRTotalLine* line = nullptr;
};

TEST_F(XREditTreeTest, TheTreeIsBuiltAndItemsAreAddedWithNewCodes)
{
    TXRHeaderPage& page = Show();
    EXPECT_TRUE(form->RepPage->isTabEnabled(2));
    ASSERT_EQ(page.HeaderTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(NodeShape(page.HeaderTreeView->topLevelItem(0)),
              "[Верхний уровень](Код,Сумма,Движение(Приход,Расход))");
    // The root is selected at the start, and it does not count as an item: CurrentItem gives null
    // and there is nothing to delete.
    EXPECT_EQ(page.CurrentItem(), nullptr);
    EXPECT_FALSE(page.DelItemBtn->isEnabled());

    // With the root selected, at the end of the top level; with an item, at the end of its level.
    QTest::keyClick(page.HeaderTreeView, Qt::Key_Insert);
    // The largest code is ITEM7, so the new item is ITEM8. The focus goes to its description,
    // ready for typing.
    EXPECT_EQ(page.CurrentItem()->Id, "ITEM8");
    EXPECT_TRUE(page.ItemDescEdit->hasFocus());
    page.ItemDescEdit->setText("Остаток");
    Choose(page, "ITEM4");
    QTest::mouseClick(page.AddItemBtn, Qt::LeftButton);
    EXPECT_EQ(page.CurrentItem()->Id, "ITEM9");
    // ITEM8 was added from the root and stands at the end of the top level; ITEM9 was added from
    // ITEM4 and stands at the end of the level under ITEM3.
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7,ITEM9),ITEM8)");
    EXPECT_EQ(NodeShape(page.HeaderTreeView->topLevelItem(0)),
              "[Верхний уровень](Код,Сумма,Движение(Приход,Расход,),Остаток)");
    // Four columns at the start and one for each of the two new leaves.
    EXPECT_EQ(form->Info.Columns->Count(), 6);
    EXPECT_TRUE(form->SaveBtn->isEnabled());

    // A code blank or taken keeps the item current; Yes offers a new code. A code that differs
    // from another only in letter case is another code.
    struct Case {
        const char* code;
        const char* message;
        int answer;
        const char* after;
    };
    // ITEM9 is current in both passes and the click on ITEM1 is refused. With Yes the field
    // receives ITEM10, one past ITEM9, yet the item itself still has the code ITEM9. With No the
    // field keeps the rejected text for the user to correct.
    for (const Case& c : {Case{" ", "Не задан код элемента заголовка!", mrYes, "ITEM10"},
                          Case{"ITEM1", "Код элемента заголовка не уникальный!", mrNo, "ITEM1"}}) {
        SCOPED_TRACE(c.code);
        page.ItemIDEdit->setText(QString::fromUtf8(c.code));
        prompts.Answer(c.answer, QString::fromUtf8(c.message));
        Choose(page, "ITEM1");
        EXPECT_EQ(page.CurrentItem()->Id, "ITEM9");
        EXPECT_TRUE(page.ItemIDEdit->hasFocus());
        EXPECT_EQ(page.ItemIDEdit->text(), QString::fromUtf8(c.after));
        EXPECT_TRUE(prompts.shown().back().text.endsWith("\n\nСгенерировать новый код?"));
    }
    // No answer is scripted here, because "item1" beside ITEM1 must pass without a question, and
    // the click that leaves the item then succeeds.
    page.ItemIDEdit->setText("item1");
    Choose(page, "ITEM1");
    EXPECT_EQ(page.CurrentItem()->Id, "ITEM1");
    EXPECT_NE(form->Info.FindItem("item1"), nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditTreeTest, ASubLevelUnderANamedItemMakesTheTotalsNameTheNewSubItem)
{
    TXRHeaderPage& page = Show();
    Choose(page, "ITEM2");
    QTest::mouseClick(page.AddSubItemBtn, Qt::LeftButton);
    EXPECT_EQ(page.CurrentItem()->Id, "ITEM8");
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2(ITEM8),ITEM3(ITEM4,ITEM7))");
    // An item with a sub-level is a heading and has no column any more. T1 ended at ITEM2, so its
    // end moves to ITEM8, the column that took its place.
    EXPECT_EQ(form->Info.FindItem("ITEM2")->ColumnIfAny(), nullptr);
    EXPECT_EQ(Spans(), (QStringList{"T1:ITEM1-ITEM8", "T2:ITEM4-ITEM7"}));
    // A code changed renames the totals over it.
    page.ItemIDEdit->setText("SUM");
    // Leaving the item is what puts the typed code into the template; the totals are compared
    // after this click for that reason.
    Choose(page, "ITEM1");
    EXPECT_EQ(Spans(), (QStringList{"T1:ITEM1-SUM", "T2:ITEM4-ITEM7"}));
}

TEST_F(XREditTreeTest, DeletingIsRefusedForBarredItemsAndTheNextNodeTakesTheTotals)
{
    // The bar is set on the template before the page is shown. It stops the deletion of ITEM7
    // itself and of ITEM3, whose sub-level contains it.
    form->Info.FindItem("ITEM7")->NoDelete = 1;
    TXRHeaderPage& page = Show();
    Choose(page, "ITEM7");
    prompts.Answer(mrOk, "Удаление данного элемента запрещено!");
    QTest::keyClick(page.HeaderTreeView, Qt::Key_Delete);
    Choose(page, "ITEM3");
    prompts.Answer(mrOk, "В подуровне, связанным с данным элементом");
    QTest::mouseClick(page.DelItemBtn, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().caption, "Сообщение");
    Choose(page, "ITEM2");
    prompts.Answer(mrNo, "Удалить элемент?");
    QTest::mouseClick(page.DelItemBtn, Qt::LeftButton);
    // After two refusals and one No the tree is as it was, and the Save button stays disabled
    // because nothing has changed.
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7))");
    EXPECT_FALSE(form->SaveBtn->isEnabled());

    // ITEM1 goes: the next node (ITEM2) is selected and the total over ITEM1..ITEM2 narrows to it.
    Choose(page, "ITEM1");
    prompts.Answer(mrYes, "Удалить элемент?");
    QTest::mouseClick(page.DelItemBtn, Qt::LeftButton);
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM2,ITEM3(ITEM4,ITEM7))");
    EXPECT_EQ(page.CurrentItem()->Id, "ITEM2");
    EXPECT_EQ(Spans(), (QStringList{"T1:ITEM2-ITEM2", "T2:ITEM4-ITEM7"}));
    EXPECT_EQ(form->Info.Columns->Count(), 3);
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(XREditTreeTest, DeletingTheOnlyItemLeavesTheRootWithoutASubLevel)
{
    // Drops the whole sub-level so that AddChild starts a new one with a single item. The totals
    // are cleared too, since they name items that no longer exist.
    form->Info.Header->SubLevel.reset();
    form->Info.Header->AddChild()->Id = "ITEM1";
    form->Info.NumberColumns();
    line->Items.clear();
    TXRHeaderPage& page = Show();
    Choose(page, "ITEM1");
    prompts.Answer(mrYes, "Удалить элемент?");
    QTest::mouseClick(page.DelItemBtn, Qt::LeftButton);
    // The emptied sub-level is removed, not kept with a count of zero, so code that walks the
    // header has to allow for null here.
    EXPECT_EQ(form->Info.Header->SubLevel, nullptr);
    EXPECT_EQ(form->Info.Columns->Count(), 0);
    EXPECT_EQ(page.CurrentItem(), nullptr);
    EXPECT_TRUE(form->SaveBtn->isEnabled());
    EXPECT_EQ(page.HeaderTreeView->topLevelItem(0)->childCount(), 0);
    QTest::mouseClick(page.AddItemBtn, Qt::LeftButton);
    // No code is left to count from, so numbering starts again at ITEM1, and the root gets a new
    // sub-level for it.
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1)");
}

TEST_F(XREditTreeTest, MovesAndDropsKeepTheTotalsOnTheirColumnsOrEmptyThem)
{
    TXRHeaderPage& page = Show();
    // The text is the code of a real item, so a page that took plain text for its own drag data
    // would move ITEM7 and fail the step. It is declared ahead of the steps because one of them
    // captures it by reference.
    QMimeData foreign;
    foreign.setText(QStringLiteral("ITEM7"));
    // One action with the state expected after it. Empty spans mean that the totals must stay as
    // they were, and a null warning means that no message is expected.
    struct Step {
        const char* name;
        const char* choose;
        std::function<void()> act;
        const char* shape;
        QStringList spans;
        const char* warning;
    };
    // The steps build on each other: each starts from the tree the previous one left, so their
    // order matters. After the first, the columns run ITEM1, ITEM4, ITEM7, ITEM2, and T2 lies
    // wholly inside T1. In the last, ITEM1 becomes a heading over ITEM7, and T1, which began at
    // ITEM1, is emptied; T2 has been empty since the first step.
    const Step steps[] = {
        // Down past ITEM3: T1 over ITEM1..ITEM2 now spans the columns of T2, which is emptied.
        {"down", "ITEM2", [&] { QTest::mouseClick(page.ItemMovDownBtn, Qt::LeftButton); },
         "(ITEM1,ITEM3(ITEM4,ITEM7),ITEM2)", {"T1:ITEM1-ITEM2", "T2:-"}, "Пересекающиеся итоги полосы TLINE1"},
        {"a drop on the own parent", "ITEM4", [&] { Drag(page, "ITEM3"); }, "(ITEM1,ITEM3(ITEM4,ITEM7),ITEM2)", {},
         nullptr},
        {"a drop on itself", "ITEM3", [&] { Drag(page, "ITEM3"); }, "(ITEM1,ITEM3(ITEM4,ITEM7),ITEM2)", {}, nullptr},
        {"a drop on a descendant", "ITEM3", [&] { Drag(page, "ITEM7"); }, "(ITEM1,ITEM3(ITEM4,ITEM7),ITEM2)", {},
         nullptr},
        {"a text dragged in from elsewhere", "ITEM7", [&] { Drag(page, "ITEM1", &foreign); },
         "(ITEM1,ITEM3(ITEM4,ITEM7),ITEM2)", {}, nullptr},
        {"a drop under another item", "ITEM7", [&] { Drag(page, "ITEM1"); }, "(ITEM1(ITEM7),ITEM3(ITEM4),ITEM2)",
         {"T1:-", "T2:-"}, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Choose(page, s.choose);
        // The answer is queued before the action, because the message appears while the action is
        // still running.
        if (s.warning) prompts.Answer(mrOk, QString::fromUtf8(s.warning));
        const QStringList before = Spans();
        s.act();
        EXPECT_EQ(Shape(form->Info.Header), QString::fromUtf8(s.shape));
        EXPECT_EQ(Spans(), s.spans.isEmpty() ? before : s.spans);
        // The moved or dragged item stays selected, also where the drop was refused.
        EXPECT_EQ(page.CurrentItem()->Id, s.choose);
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace

// "Колонки по всем полям": a column per field of the source, its source by the field's kind, no
// second column for a field whose name a column already carries, nothing on "Нет".
TEST_F(XREditTreeTest, ColumnsForAllFieldsFollowTheFieldKindsAndAreAddedOnce)
{
    TTblInfo source;
    source.Alias = "OC";
    // Returns the field so that a computed one can get its formula and a look-up its key fields.
    // The column kinds used are 0 for a plain field, 1 for a formula and 2 for a look-up, and the
    // new columns are expected to have the same number as their ValueSource.
    auto field = [&](const char* name, const char* caption, int kind, int decimals, int columnKind) {
        TTblField* f = source.Fields.Add();
        f->FieldName = name;
        f->Alias = name;
        f->Caption = QString::fromUtf8(caption);
        f->Kind = quint8(kind);
        f->Decimals = decimals;
        f->ColumnKind = columnKind;
        return f;
    };
    field("CODE", "Код", TblKind::Character, 0, 0);
    field("SUMMA", "Сумма", TblKind::Number, 2, 0);
    // With no caption of its own, this field must give the new column its name, "NAME", as the
    // caption.
    field("NAME", "", TblKind::Character, 0, 0);
    field("TWICE", "Вдвое", TblKind::Number, 2, 1)->Formula = "SUMMA*2";
    TTblField* look = field("GRNAME", "Группа", TblKind::Character, 0, 2);
    look->LookupTable = "OC_GROUP";
    look->KeyFields = "GR";
    look->LookupKeyFields = "CODE";
    look->LookupResult = "NAME";
    // The existing column carries the name in its Alias while its item keeps the code ITEM1. This
    // makes CODE the one field of the five that gets no new column.
    form->Info.FindItem("ITEM1")->Column()->Alias = "CODE";

    TXRHeaderPage& page = Show();
    // Without a field source there is nothing to add columns from; the button follows
    // SetFieldSource while the page is already open.
    EXPECT_FALSE(page.AllFieldsBtn->isEnabled());
    form->SetFieldSource(&source);
    ASSERT_TRUE(page.AllFieldsBtn->isEnabled());

    prompts.Answer(mrNo, "будет добавлена колонка отчета.");
    QTest::mouseClick(page.AllFieldsBtn, Qt::LeftButton);
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7))");

    prompts.Answer(mrYes, "Сейчас для каждого поля таблицы/запроса\nбудет добавлена колонка отчета.\n\nПродолжить?");
    // The last new column is a look-up: showing it lists the tables, whose store this test has not.
    if (!GetTblMan()->Loaded()) prompts.Answer(mrOk, "описаниями таблиц");
    QTest::mouseClick(page.AllFieldsBtn, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // CODE has its column already; the new items take codes past the largest one.
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7),ITEM8,ITEM9,ITEM10,ITEM11)");
    // What a field must turn into. The field name is blank for the formula and the look-up, whose
    // origin is held in Expression and in the Lookup members instead.
    struct Expect {
        const char* id;
        const char* caption;
        int source, type, decimals;
        const char* field;
    };
    const Expect cases[] = {
        {"ITEM8", "Сумма", 0, vtNumber, 2, "SUMMA"},
        {"ITEM9", "NAME", 0, vtString, 0, "NAME"},
        {"ITEM10", "Вдвое", 1, vtNumber, 2, ""},
        {"ITEM11", "Группа", 2, vtString, 0, ""},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.id);
        TXRHeaderItem* item = form->Info.FindItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Description, QString::fromUtf8(c.caption));
        EXPECT_EQ(item->CaptionText, QString::fromUtf8(c.caption));
        const TXRColumn* column = item->ColumnIfAny();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(int(column->ValueSource), c.source);
        EXPECT_EQ(int(column->ValueType), c.type);
        EXPECT_EQ(column->Decimals, c.decimals);
        EXPECT_EQ(column->FieldName, QString::fromUtf8(c.field));
    }
    EXPECT_EQ(form->Info.FindItem("ITEM10")->ColumnIfAny()->Expression, "SUMMA*2");
    const TXRColumn* lookColumn = form->Info.FindItem("ITEM11")->ColumnIfAny();
    // The field's KeyFields become the column's LookupFields, and its LookupResult becomes
    // LookupResultField; the table and its key fields keep their names.
    EXPECT_EQ(QStringList({lookColumn->LookupFields, lookColumn->LookupTable, lookColumn->LookupKeyFields,
                           lookColumn->LookupResultField}),
              QStringList({"GR", "OC_GROUP", "CODE", "NAME"}));
    EXPECT_EQ(lookColumn->Alias, "GRNAME");
    EXPECT_EQ(page.CurrentItem(), form->Info.FindItem("ITEM11"));

    // Run again, every field has its column: nothing is added.
    prompts.Answer(mrYes, "Продолжить?");
    QTest::mouseClick(page.AllFieldsBtn, Qt::LeftButton);
    EXPECT_EQ(Shape(form->Info.Header), "(ITEM1,ITEM2,ITEM3(ITEM4,ITEM7),ITEM8,ITEM9,ITEM10,ITEM11)");
    // The source is a local of this test while the form lives until the fixture is destroyed, so
    // the form must let go of it before the body ends.
    form->SetFieldSource(nullptr);
}
