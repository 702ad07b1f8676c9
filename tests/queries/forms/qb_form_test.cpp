// "Конструктор запросов" offscreen over the fixture's database: tables dropped from the list,
// fields linked by drops, the link's menu and properties, check boxes and the grid's menus,
// panels moved and closed, the builder run modally, and the query editor's "Конструктор".

#include "config/config_base.h"
#include "configdb/alias_man.h"
#include "tables/tbl_man.h"
#include "platform/db/session.h"
#include "queries/forms/qb_dialogs.h"
#include "queries/forms/qb_form.h"
#include "queries/forms/query_edit_form.h"
#include "query_view_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

using namespace Qbuilder;

namespace {

// Drives the query builder window through mouse, key and drag events and compares its model,
// panels, grid and SQL page after each step. The fixture opens a window over the test database
// before a test, and small helpers turn a table name, row or cell into widget coordinates for the
// events. Drag data comes from the form itself and goes through Drop, as it would at the end of a
// real drag. Message answers and handlers of modal dialogs are queued before the action that shows
// them, because that action does not return until they are closed. Static file choosers are
// swapped for lambdas and put back before the test ends.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The picture goes to the working directory under the given name; the result of the save is not
// looked at, so a folder that can't be written does not fail a test.
void SavePng(QWidget& w, const char* name)
{
    w.grab().save(QDir::current().filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// A drag's entry and drop on a widget, as the drag's end delivers them.
void Drop(QWidget* target, const QPoint& at, QMimeData* data)
{
    // Drop owns the data: the two events hold a bare pointer to it, so it has to live until both
    // are delivered and is freed on return.
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // An entry that is not accepted gets no drop, as in a real drag. A test of a refusal therefore
    // can't tell which of the two handlers refused; it checks that the model did not change.
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    }
    // Work the drop has queued is run here, so a caller can read panels and geometry right after
    // the call.
    QApplication::processEvents();
}

// The text has to match exactly and the first match wins. Callers dereference the result at once,
// so a caption changed in the form makes them trigger a null action.
QAction* Action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Keeps one builder and one shown window per test. The tests read the form's public members
// directly, so they check the model and the widgets side by side.
class QbFormTest : public QueryViewTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the window opened below needs the database it prepares.
        QueryViewTest::SetUp();
        builder.Database = kDb;
        form = std::make_unique<TQBForm>(&builder);
        form->OpenDatabase(kDb, false);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base's cleanup, while its database is still there. A test
        // that has reset the form already leaves a null pointer here, and resetting that does
        // nothing.
        form.reset();
        QueryViewTest::TearDown();
    }
    // Compares the table's own name, not the title the list shows: the row for QC reads "Таблица
    // QC". The result is the index TableDragData takes, or -1 when no table has the name.
    int ListIndex(const char* table)
    {
        for (int i = 0; i < int(form->Model.TableList.size()); ++i)
            if (form->Model.ListedTable(i)->TableName == QString::fromUtf8(table)) return i;
        return -1;
    }
    // Looks the table up in the model after the drop, so a result that is not null does not prove
    // that this drop inserted it: for a table already there it returns the earlier one.
    TQBTable* Insert(const char* table, QPoint at)
    {
        Drop(form->QBArea, at, form->TableDragData(ListIndex(table)));
        return form->Model.FindTable(QString::fromUtf8(table));
    }
    // The point is in the coordinates of the list's viewport, so events that use it go to
    // viewport() and not to the list.
    QPoint RowPoint(TQBTable* table, int row)
    {
        TQBLbx* list = form->PanelOf(table)->FieldList;
        return list->visualItemRect(list->item(row)).center();
    }
    // A click on the check box of a field's row.
    void Tick(TQBTable* table, int row)
    {
        TQBLbx* list = form->PanelOf(table)->FieldList;
        const QRect r = list->visualItemRect(list->item(row));
        // Eight pixels from the row's left edge is on the check box; the middle of the row would
        // be on the text.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
        QApplication::processEvents();
    }
    // Takes the column first and then the row, the reverse of the model's index(row, column).
    QPoint CellPoint(int col, int row)
    {
        return form->QBGrid->visualRect(form->QBGrid->model()->index(row, col)).center();
    }

    // Declared before the form, so it is destroyed after it: the form was given a pointer to this
    // object.
    TQBuilderDialog builder;
    std::unique_ptr<TQBForm> form;
};

}  // namespace

// Follows one pair of tables from insertion through linking to removal. The steps build on each
// other: coordinates, the link and the bold rows come from the drops before them.
TEST_F(QbFormTest, TablesDroppedFromTheListAreLinkedByDroppingAFieldOnAnother)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Конструктор запросов [QCTL]"));
    // Fatal, because the next two checks dereference items 0 and 1.
    ASSERT_EQ(form->QBTables->count(), 2);
    EXPECT_EQ(form->QBTables->item(0)->text(), QStringLiteral("Таблица QC"));
    EXPECT_EQ(form->QBTables->item(1)->toolTip(), QStringLiteral("Таблица QREF"));

    TQBTable* qc = Insert("QC", {20, 20});
    ASSERT_NE(qc, nullptr);
    TQBTablePanel* qcPanel = form->PanelOf(qc);
    ASSERT_NE(qcPanel, nullptr);
    // The drop point becomes the panel's top left corner.
    EXPECT_EQ(qcPanel->geometry().topLeft(), QPoint(20, 20));
    EXPECT_EQ(qcPanel->FieldList->count(), 5);
    EXPECT_EQ(qcPanel->FieldList->item(3)->text(), QStringLiteral("Поле GRP"));
    // Again, from another window's list and from a foreign source: refused.
    prompts.Answer(mrOk, Q(u"Эта таблица уже вставлена!"));
    // The drop shows the message while it is being handled, so its answer is queued on the line
    // before. The returned table is the first one and is not needed.
    Insert("QC", {200, 200});
    EXPECT_TRUE(prompts.AllAnswered());
    TQBuilderDialog other;
    TQBForm otherForm(&other);
    otherForm.OpenDatabase(kDb, false);
    // The index is looked up in this form's list and used on the other's; that works because both
    // windows list the same database.
    Drop(form->QBArea, {300, 20}, otherForm.TableDragData(ListIndex("QREF")));
    auto* text = new QMimeData;
    text->setText(QStringLiteral("QREF"));
    Drop(form->QBArea, {300, 20}, text);
    // Three refused drops later, QC is still the single table.
    EXPECT_EQ(form->Model.Tables().size(), 1u);

    TQBTable* ref = Insert("QREF", {300, 40});
    ASSERT_NE(ref, nullptr);
    // GRP of QC dropped on CODE of QREF.
    Drop(form->PanelOf(ref)->FieldList->viewport(), RowPoint(ref, 0), form->FieldDragData(qc, 3));
    ASSERT_EQ(form->Model.Links().size(), 1u);
    TQBLink* link = form->Model.Links().front().get();
    EXPECT_EQ(link->Table1, qc);
    EXPECT_EQ(link->FieldIndex1, 3);
    EXPECT_EQ(link->Table2, ref);
    EXPECT_EQ(link->FieldIndex2, 0);
    // Arrangement 1 belongs to tables side by side: QC starts at x 20 and QREF at x 300. It
    // becomes 2 in the test that drags QREF below QC.
    EXPECT_EQ(link->Arrangement, 1);
    // Bold marks a field that takes part in a link; row 2 shows that the rest of the list is left
    // alone.
    EXPECT_TRUE(qcPanel->FieldList->item(3)->font().bold());
    EXPECT_FALSE(qcPanel->FieldList->item(2)->font().bold());
    // The same from the other side: refused; a field on itself: nothing.
    prompts.Answer(mrOk, Q(u"Эти таблицы уже связаны!"));
    // The check for an existing link ignores direction: CODE dropped on GRP finds the link made
    // from GRP to CODE.
    Drop(qcPanel->FieldList->viewport(), RowPoint(qc, 3), form->FieldDragData(ref, 0));
    // Only one answer is queued for these two drops, as a field dropped on itself gives neither a
    // link nor a message.
    Drop(qcPanel->FieldList->viewport(), RowPoint(qc, 1), form->FieldDragData(qc, 1));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->Model.Links().size(), 1u);
    SavePng(*form, "qb_form_linked");

    // A press on the link's band opens its menu; "Свойства связи" stores the dialog's choices.
    const QPoint onLink = (link->Route.Line.at(1) + link->Route.Line.at(2)) / 2;
    // The point lies halfway between the second and third points of the link's route, so it is on
    // the line itself whatever the panels' sizes are.
    QTest::mousePress(form->QBArea, Qt::RightButton, {}, onLink);
    ASSERT_TRUE(form->LinkMenu->isVisible());
    // The first entry is a caption naming both tables, not a command; the commands are found by
    // their text.
    EXPECT_EQ(form->LinkMenu->actions().front()->text(), QStringLiteral("Таблица QC :: Таблица QREF"));
    form->LinkMenu->hide();
    WhenModal(QStringLiteral("QBLinkForm"), [](QDialog& d) {
        auto* dialog = static_cast<TQBLinkDialog*>(&d);
        EXPECT_EQ(dialog->txtField1->text(), QStringLiteral("Поле GRP"));
        EXPECT_EQ(dialog->txtTable2->text(), QStringLiteral("Таблица QREF"));
        // A new link starts with operator 0, so the 5 checked below can come only from the click.
        EXPECT_TRUE(dialog->RadioOpers->button(0)->isChecked());
        // On the round mark: a short caption leaves the button's middle blank.
        for (QAbstractButton* b : {dialog->RadioOpers->button(5), dialog->RadioLinkTypes->button(1)})
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        // The button ids in the two groups are the very values stored in the link, so button 5
        // gives operator 5 and button 1 gives type 1.
        EXPECT_EQ(dialog->LinkOperator(), 5);
        EXPECT_EQ(dialog->LinkType(), 1);
        SavePng(d, "qb_link_dialog");
        Click(d, "btnOK");
    });
    // The menu is hidden by now, yet the action still works on the link that the press picked. The
    // call returns when the dialog closes, so the handler above had to be registered first.
    Action(form->LinkMenu, QStringLiteral("Свойства связи"))->trigger();
    // The dialog's choices are written into the existing link, so the pointer taken earlier still
    // reaches it.
    EXPECT_EQ(link->LinkOperator, 5);
    EXPECT_EQ(link->LinkType, 1);
    // A press beside the band opens nothing.
    QTest::mousePress(form->QBArea, Qt::RightButton, {}, onLink + QPoint(0, 30));
    EXPECT_FALSE(form->LinkMenu->isVisible());
    // The left button opens the same menu as the right one.
    QTest::mousePress(form->QBArea, Qt::LeftButton, {}, onLink);
    ASSERT_TRUE(form->LinkMenu->isVisible());
    form->LinkMenu->hide();
    // The model owns the link, so the variable link must not be used after this; the checks below
    // ask the model again.
    Action(form->LinkMenu, QStringLiteral("Разорвать связь"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form->Model.Links().empty());
    // With its last link gone the field loses the bold font.
    EXPECT_FALSE(qcPanel->FieldList->item(3)->font().bold());

    // The close button takes the table with its link and columns.
    Drop(form->PanelOf(ref)->FieldList->viewport(), RowPoint(ref, 0), form->FieldDragData(qc, 3));
    // Ticks TITLE, so that QREF has both a link and a grid column to lose when it is closed.
    Tick(ref, 1);
    EXPECT_EQ(form->Model.ColumnCount(), 1);
    QTest::mouseClick(form->PanelOf(ref)->CloseButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->Model.FindTable(QStringLiteral("QREF")), nullptr);
    // The variable ref serves here just as a key to search by. Its table has left the model and
    // must not be dereferenced.
    EXPECT_EQ(form->PanelOf(ref), nullptr);
    EXPECT_TRUE(form->Model.Links().empty());
    // IsEmpty speaks of grid columns, not tables: QC is still in the model here.
    EXPECT_TRUE(form->Model.IsEmpty());
    EXPECT_FALSE(qcPanel->FieldList->item(3)->font().bold());
}

// The grid is laid out sideways: a column is one chosen field and a row is one of its properties,
// with the row titles in column 0. Fields therefore count from 1, in the grid and in the model
// alike.
TEST_F(QbFormTest, FieldsTickedIntoTheGridAreSetThroughItsMenus)
{
    TQBTable* qc = Insert("QC", {10, 10});
    ASSERT_NE(qc, nullptr);
    // An empty grid already has two columns, the titles and a blank one. The first tick fills the
    // blank, so after two ticks AMOUNT is in column 2, not 3.
    EXPECT_EQ(form->QBGrid->columnCount(), 2);
    EXPECT_EQ(form->QBGrid->item(5, 0)->text(), QStringLiteral("Группировать"));
    Tick(qc, 1);  // NAME
    Tick(qc, 2);  // AMOUNT
    ASSERT_EQ(form->Model.ColumnCount(), 2);
    EXPECT_EQ(form->QBGrid->item(0, 2)->text(), QStringLiteral("Поле AMOUNT"));
    EXPECT_EQ(form->QBGrid->item(1, 2)->text(), QStringLiteral("Таблица QC"));
    // A newly ticked field is shown in the result by default.
    EXPECT_EQ(form->QBGrid->item(2, 2)->text(), QStringLiteral("Да"));
    EXPECT_EQ(form->QBGrid->item(0, 2)->toolTip(), QStringLiteral("Поле AMOUNT"));

    // Sends a right press without a release, or a left double click; either one is enough to open
    // the cell's menu. The cell stays the target of that menu after it is hidden.
    const auto press = [&](int col, int row, bool doubleClick = false) {
        if (doubleClick)
            QTest::mouseDClick(form->QBGrid->viewport(), Qt::LeftButton, {}, CellPoint(col, row));
        else
            QTest::mousePress(form->QBGrid->viewport(), Qt::RightButton, {}, CellPoint(col, row));
    };
    press(2, rowSort);
    ASSERT_TRUE(form->mnuSort->isVisible());
    // A field starts unsorted, and the menu marks the current choice with a check.
    EXPECT_TRUE(Action(form->mnuSort, QStringLiteral("Нет"))->isChecked());
    form->mnuSort->hide();
    Action(form->mnuSort, QStringLiteral("По убыванию"))->trigger();
    // Descending order is kept in the cell as "[-]", the same text the saved model file uses.
    EXPECT_EQ(form->QBGrid->item(rowSort, 2)->text(), QStringLiteral("[-]"));
    // Uses the double click to show that it opens the same menu as the right press.
    press(2, rowFunc, true);
    ASSERT_TRUE(form->mnuFunc->isVisible());
    form->mnuFunc->hide();
    Action(form->mnuFunc, QStringLiteral("Сумма"))->trigger();
    EXPECT_EQ(form->QBGrid->item(rowFunc, 2)->text(), QStringLiteral("SUM"));
    // Opened again so that its check marks are set from the cell, which now holds SUM.
    press(2, rowFunc);
    EXPECT_TRUE(Action(form->mnuFunc, QStringLiteral("Сумма"))->isChecked());
    form->mnuFunc->hide();
    press(1, rowGroup);
    form->mnuGroup->hide();
    // The group and show menus begin with a switch: it writes "Да" into an empty cell and, as the
    // show row proves below, clears a cell that has it.
    form->mnuGroup->actions().front()->trigger();
    EXPECT_EQ(form->QBGrid->item(rowGroup, 1)->text(), QStringLiteral("Да"));
    press(1, rowShow);
    EXPECT_TRUE(form->mnuShow->actions().front()->isChecked());
    form->mnuShow->hide();
    form->mnuShow->actions().front()->trigger();
    EXPECT_EQ(form->QBGrid->item(rowShow, 1)->text(), QString());
    // Row 1 and the titles open nothing.
    press(1, rowTable);
    press(0, rowShow);
    // The menus opened earlier were hidden by hand, so one found visible here was opened by the
    // two presses above.
    for (QMenu* m : {form->mnuTbl, form->mnuShow, form->mnuSort, form->mnuFunc, form->mnuGroup}) EXPECT_FALSE(m->isVisible());
    SavePng(*form, "qb_form_grid");

    // NAME dropped on the grid has two columns; "Удалить" of one keeps it ticked, of the
    // other unticks it.
    Drop(form->QBGrid->viewport(), CellPoint(1, 0), form->FieldDragData(qc, 1));
    // The drop was on column 1, yet the new column goes to the end: three columns, with the second
    // NAME in column 3.
    ASSERT_EQ(form->Model.ColumnCount(), 3);
    EXPECT_EQ(form->QBGrid->item(0, 3)->text(), QStringLiteral("Поле NAME"));
    // A table of the list dropped on the grid is refused.
    Drop(form->QBGrid->viewport(), CellPoint(1, 0), form->TableDragData(0));
    EXPECT_EQ(form->Model.ColumnCount(), 3);
    TQBLbx* list = form->PanelOf(qc)->FieldList;
    // Column 3 goes first, so column 1 keeps its number. After the first pass NAME still has
    // column 1 and stays ticked; after the second it has none and is unticked.
    for (int col : {3, 1}) {
        press(col, rowField);
        ASSERT_TRUE(form->mnuTbl->isVisible());
        form->mnuTbl->hide();
        Action(form->mnuTbl, QStringLiteral("Удалить"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(list->item(1)->checkState(), col == 3 ? Qt::Checked : Qt::Unchecked) << col;
    }
    ASSERT_EQ(form->Model.ColumnCount(), 1);
    // AMOUNT moves from column 2 to column 1 once the column before it is gone.
    EXPECT_EQ(form->QBGrid->item(0, 1)->text(), QStringLiteral("Поле AMOUNT"));
    // Unticking removes the last column: the grid keeps a blank one.
    Tick(qc, 2);
    EXPECT_TRUE(form->Model.IsEmpty());
    EXPECT_EQ(form->QBGrid->columnCount(), 2);
    EXPECT_EQ(form->QBGrid->item(0, 1)->text(), QString());
    // The blank column holds no field to delete, so the press opens no menu.
    press(1, rowField);
    EXPECT_FALSE(form->mnuTbl->isVisible());
}

// A drag changes the model's Bounds, the panel's geometry and the link's arrangement together, so
// the three are compared after one move.
TEST_F(QbFormTest, APanelDraggedByItsTitleMovesInsideTheArea)
{
    // The panel has to fit at its target at y 160 with the area's limits out of reach; in a low
    // window the limit would change the position checked.
    form->resize(900, 650);
    QApplication::processEvents();
    TQBTable* qc = Insert("QC", {10, 10});
    TQBTable* ref = Insert("QREF", {300, 10});
    ASSERT_TRUE(qc && ref);
    // Made in the model directly, since this test is about where the tables stand and not how they
    // were linked.
    form->Model.CreateLink(qc, 3, ref, 0);
    EXPECT_EQ(form->Model.Links().front()->Arrangement, 1);
    TQBTablePanel* panel = form->PanelOf(ref);
    // A press brings a table to the front.
    QTest::mousePress(form->PanelOf(qc), Qt::LeftButton, {}, QPoint(30, 8));
    QTest::mouseRelease(form->PanelOf(qc), Qt::LeftButton, {}, QPoint(30, 8));
    // The order of Tables() is the stacking order with the front table last. QC was inserted
    // first, so its place at the back of the list comes from the press.
    EXPECT_EQ(form->Model.Tables().back().get(), qc);
    // Presses on the title at (30, 8), moves once by the given distance and releases. The move
    // event names no button of its own but reports the left one as held, which is how Qt describes
    // a drag.
    const auto drag = [&](QPoint by) {
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(30, 8));
        QMouseEvent move(QEvent::MouseMove, QPointF(QPoint(30, 8) + by), panel->mapToGlobal(QPointF(QPoint(30, 8) + by)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(panel, &move);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(30, 8) + by);
        QApplication::processEvents();
    };
    drag({-270, 150});
    // The new corner is the old one plus the distance: 300 - 270 = 30 and 10 + 150 = 160.
    EXPECT_EQ(ref->Bounds.topLeft(), QPoint(30, 160));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(30, 160));
    // QREF is now below QC instead of beside it, so the link is arranged anew.
    EXPECT_EQ(form->Model.Links().front()->Arrangement, 2);
    SavePng(*form, "qb_form_moved");
    // Aims far outside to the lower left: x would be 30 - 5000 and is held at 0, and y is held
    // where the bottom edge still fits.
    drag({-5000, 5000});
    EXPECT_EQ(ref->Bounds.x(), 0);
    // QRect::bottom() is the last row inside the rectangle, so the greatest allowed value is the
    // height less one.
    EXPECT_LE(ref->Bounds.bottom(), form->QBArea->height() - 1);
    EXPECT_GE(ref->Bounds.y(), 0);
}

// Runs Execute for real, first with a database set and then with none. A handler is registered
// before the run it belongs to, since Execute returns when its window has closed.
TEST_F(QbFormTest, TheBuilderRunsModallyAndHandsBackTheSqlPage)
{
    // A modal run makes its own window, so the one the fixture opened on this builder is closed
    // first.
    form.reset();
    // OK takes the page's text; a second run while one runs is refused.
    bool second = true;
    WhenModal(QStringLiteral("QBForm"), [&](QDialog& d) {
        auto* f = static_cast<TQBForm*>(&d);
        // Called while the outer Execute is still running: it returns false at once and leaves
        // QBForm pointing at the running window.
        second = builder.Execute();
        EXPECT_EQ(builder.QBForm, f);
        f->MemoSQL->setPlainText(QStringLiteral("SELECT NAME\nFROM QC"));
        SavePng(d, "qb_form_sql");
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(builder.Execute());
    EXPECT_FALSE(second);
    // The page comes back as one list entry per line, so the line break in the text gives two
    // entries.
    EXPECT_EQ(builder.SQL, (QStringList{QStringLiteral("SELECT NAME"), QStringLiteral("FROM QC")}));
    // Cleared at the end of the run, which is what lets the next Execute start.
    EXPECT_EQ(builder.QBForm, nullptr);
    WhenModal(QStringLiteral("QBForm"), [](QDialog& d) { Click(d, "BitBtn2"); });
    EXPECT_FALSE(builder.Execute());

    // No database: the database dialog; its cancel ends the run, an alias opens the window.
    TQBuilderDialog chooser;
    // Without a database the run asks for one first; cancelling there returns false before a
    // builder window opens.
    WhenModal(QStringLiteral("QBSelectForm"), [](QDialog& d) { Click(d, "btnCancel"); });
    EXPECT_FALSE(chooser.Execute());
    prompts.Answer(mrOk, Q(u"Не выбрано ни одного поля !"));
    WhenModal(QStringLiteral("QBSelectForm"), [](QDialog& d) {
        auto* dialog = static_cast<TQBDatabaseDialog*>(&d);
        EXPECT_EQ(dialog->ComboDB->findText(kDb) >= 0, true);
        dialog->ComboDB->setCurrentIndex(dialog->ComboDB->findText(kDb));
        SavePng(d, "qb_database_dialog");
        // Closes the database dialog with OK. The builder window opens after this handler has
        // returned, so the handler for it can still be registered below.
        Click(d, "btnOK");
        WhenModal(QStringLiteral("QBForm"), [](QDialog& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Конструктор запросов [QCTL]"));
            EXPECT_EQ(static_cast<TQBForm*>(&f)->QBTables->count(), 2);
            // OK over an empty grid says so and hands back the page as it was.
            Click(f, "BitBtn1");
        });
    });
    EXPECT_TRUE(chooser.Execute());
    EXPECT_TRUE(prompts.AllAnswered());
    // The run counts as accepted although no text came back, so a caller can't take true to mean
    // that there is a statement.
    EXPECT_TRUE(chooser.SQL.isEmpty());
    // The alias picked in the dialog is kept in the builder's Database.
    EXPECT_EQ(chooser.Database, kDb);

    // A folder that is no database: its message, and the window stays empty.
    const auto chooseFolder = TQBDatabaseDialog::ChooseFolder;
    // The folder choice is answered with the fixture's own folder, which exists but is no
    // database.
    TQBDatabaseDialog::ChooseFolder = [this](QWidget*, const QString&) { return inst.Path(); };
    TQBuilderDialog folder;
    // Queued without a text, so the wording of the message is not checked.
    prompts.Answer(mrOk);
    WhenModal(QStringLiteral("QBSelectForm"), [](QDialog& d) {
        auto* dialog = static_cast<TQBDatabaseDialog*>(&d);
        QTest::mouseClick(dialog->btnDir, Qt::LeftButton);
        // A chosen folder takes the place of an alias, so the list is left with no selection.
        EXPECT_EQ(dialog->ComboDB->currentIndex(), -1);
        Click(d, "btnOK");
        WhenModal(QStringLiteral("QBForm"), [](QDialog& f) {
            EXPECT_EQ(static_cast<TQBForm*>(&f)->QBTables->count(), 0);
            Click(f, "BitBtn2");
        });
    });
    EXPECT_FALSE(folder.Execute());
    EXPECT_TRUE(prompts.AllAnswered());
    // The chooser is static and outlives this test, and the lambda holds this fixture's pointer,
    // so the saved function goes back.
    TQBDatabaseDialog::ChooseFolder = chooseFolder;
}

// The button opens the same modal builder from the editor. OK replaces the editor's whole text and
// Cancel leaves it as it is.
TEST_F(QbFormTest, TheQueryEditorsBuilderButtonReplacesTheTextOnOk)
{
    form.reset();
    // The standard aliases and an empty dictionary, as the logon leaves them.
    AliasMan().LoadFromIni(File(QStringLiteral("none.ini")));
    {
        // An empty dictionary file is created and closed before the table manager is told to use
        // it; the inner block also ends the writer's life there.
        TConfigBase base;
        base.Create(File(QStringLiteral("TBLMAN.DAT")));
        base.SetSign(2, QStringLiteral("TB"));
        base.Close();
        GetTblMan()->SetStoreName(File(QStringLiteral("TBLMAN.DAT")));
    }
    QStringList groups{QStringLiteral("Основная"), QStringLiteral("Тест")};
    auto editor = std::make_unique<TfrmQueryEdit>(nullptr, false, &groups, info);
    editor->FOldFullName = info.FullName();
    editor->Open();
    editor->show();
    QApplication::processEvents();
    // The page is turned first so that the click on the builder button goes to a visible widget.
    editor->QueryPageControl->setCurrentIndex(1);
    WhenModal(QStringLiteral("QBForm"), [](QDialog& d) {
        auto* f = static_cast<TQBForm*>(&d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Конструктор запросов [QCTL]"));
        // The builder over the dictionary, with its help button.
        EXPECT_NE(f->findChild<QPushButton*>(QStringLiteral("HelpButton")), nullptr);
        f->MemoSQL->setPlainText(QStringLiteral("SELECT CODE FROM QREF"));
        Click(d, "BitBtn1");
    });
    // Returns after the builder has closed, so the editor's text can be checked on the next line.
    QTest::mouseClick(editor->btWizard, Qt::LeftButton);
    EXPECT_EQ(editor->memSQLText->toPlainText(), QStringLiteral("SELECT CODE FROM QREF"));
    WhenModal(QStringLiteral("QBForm"), [](QDialog& d) { Click(d, "BitBtn2"); });
    QTest::mouseClick(editor->btWizard, Qt::LeftButton);
    // The text is still the one from the first run: Cancel neither clears it nor puts back an
    // older one.
    EXPECT_EQ(editor->memSQLText->toPlainText(), QStringLiteral("SELECT CODE FROM QREF"));
    // Both managers are shared by the whole process, so the aliases and the file name set above
    // are undone for the tests that follow.
    AliasMan().Clear();
    GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
}

TEST_F(QbFormTest, TheSqlButtonWritesTheModelsTextAndOkHandsBackTheUsersLaterEdit)
{
    // QC and QREF linked by GRP and CODE, NAME and TITLE ticked.
    const auto build = [&] {
        TQBTable* qc = Insert("QC", {10, 10});
        TQBTable* ref = Insert("QREF", {300, 10});
        // ASSERT macros can't be used in a lambda that returns a value, so a failure is passed on
        // as null and the caller asserts. The cast gives both returns the same type.
        if (!qc || !ref) return static_cast<TQBTable*>(nullptr);
        Drop(form->PanelOf(ref)->FieldList->viewport(), RowPoint(ref, 0), form->FieldDragData(qc, 3));
        EXPECT_EQ(form->Model.Links().size(), 1u);
        Tick(qc, 1);
        Tick(ref, 1);
        return qc;
    };
    // Runs a statement on a query of its own and counts the rows by stepping through them to the
    // end.
    const auto rows = [](const QString& text) {
        TQuery q;
        q.DatabaseName = kDb;
        q.SQL << text;
        q.Open();
        int n = 0;
        for (; !q.Eof(); q.Next()) ++n;
        return n;
    };
    // An empty grid: the message, the page and its text as they were.
    prompts.Answer(mrOk, Q(u"Не выбрано ни одного поля !"));
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // The page is turned only after text was made, so the refusal leaves the columns page in
    // front.
    EXPECT_EQ(form->Pages->currentWidget(), form->TabColumns);
    EXPECT_TRUE(form->MemoSQL->toPlainText().isEmpty());

    TQBTable* qc = build();
    ASSERT_NE(qc, nullptr);
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    const QString sql = QStringLiteral("SELECT  QC.NAME, QREF.TITLE\nFROM  QC, QREF\nWHERE  QC.GRP=QREF.CODE");
    // Fields come in the order they were ticked and tables in the order they were inserted; the
    // link becomes a condition in WHERE with its default operator.
    EXPECT_EQ(form->MemoSQL->toPlainText(), sql);
    EXPECT_EQ(form->Pages->currentWidget(), form->TabSQL);
    SavePng(*form, "qb_form_generated");
    // The text runs, giving the rows of the plain join.
    EXPECT_EQ(rows(sql), 3);
    // The same join written in another form confirms the 3 independently of the generated text.
    TQuery count;
    count.DatabaseName = kDb;
    count.SQL << QStringLiteral("SELECT COUNT(*) FROM QC INNER JOIN QREF ON QC.GRP = QREF.CODE");
    count.Open();
    EXPECT_EQ(count.Fields()[0].AsInteger(), 3);

    // OK generates again from the changed model while the page was not edited since...
    Tick(qc, 2);  // AMOUNT
    // The window was shown without a modal loop, so OK hides it and sets the result while the
    // object stays readable. AMOUNT, ticked after the last generation, has to appear in the text.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->MemoSQL->toPlainText(),
              QStringLiteral("SELECT  QC.NAME, QREF.TITLE, QC.AMOUNT\nFROM  QC, QREF\nWHERE  QC.GRP=QREF.CODE"));
    // ... and keeps the user's text once it was.
    form->show();
    QApplication::processEvents();
    // Building a second time relies on the window starting empty when it is shown again. Otherwise
    // QC would be refused as already inserted and the ticks would remove the columns instead of
    // adding them.
    qc = build();
    ASSERT_NE(qc, nullptr);
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    form->MemoSQL->setFocus();
    // The cursor goes to the end so that the typed condition extends the WHERE clause.
    form->MemoSQL->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->MemoSQL, QStringLiteral(" AND QC.ID > 1"));
    // Changes the model after the edit. Had OK generated again, AMOUNT would be in the text and
    // the typed condition gone.
    Tick(qc, 2);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    const QString edited = sql + QStringLiteral(" AND QC.ID > 1");
    EXPECT_EQ(form->MemoSQL->toPlainText(), edited);
    // One of the three joined rows has an ID not above 1 and drops out.
    EXPECT_EQ(rows(edited), 2);
}

// Saves a model, reads it back, then opens altered copies of the same file and checks what stays
// in the window.
TEST_F(QbFormTest, AModelSavedToAFileOpensAgainAndABadFileLeavesTheModel)
{
    const QString path = QDir(inst.Path()).filePath(QStringLiteral("model.qb"));
    const auto choose = TQBForm::ChooseModelFile;
    QString chosen = path;
    // The lambda reads chosen by reference, so later steps change the answer by assigning the
    // variable, an empty name being a cancelled dialog.
    TQBForm::ChooseModelFile = [&](QWidget*, bool) { return chosen; };
    TQBTable* qc = Insert("QC", {10, 10});
    TQBTable* ref = Insert("QREF", {300, 10});
    ASSERT_TRUE(qc && ref);
    Drop(form->PanelOf(ref)->FieldList->viewport(), RowPoint(ref, 0), form->FieldDragData(qc, 3));
    Tick(qc, 1);
    Tick(ref, 1);
    // Item 3 of the sort menu is descending: the file and the cell read back both have "[-]".
    form->Model.ChooseMenuItem(1, TQBMenu::Sort, 3);
    // Hides the table list, a state of the window that is saved with the model.
    QTest::mouseClick(form->btnTables, Qt::LeftButton);
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    const QString sql = form->MemoSQL->toPlainText();
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Closed because the same path is rewritten by the steps below.
    saved.close();
    EXPECT_TRUE(bytes.startsWith("# QBuilder\r\n# Don't change this file !\r\n[Options]\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n0,")) << bytes.constData();  // the table list hidden
    // The record holds the column number, then the cells from top to bottom: field, table, show,
    // sort, function and group, the last two empty here.
    EXPECT_TRUE(bytes.contains("1,NAME,QC,\xc4\xe0,[-],,;\r\n")) << bytes.constData();  // "Да" in Windows-1251
    EXPECT_TRUE(bytes.endsWith("[End]\r\n"));

    // Read back into an emptied window: the same model, the table list hidden again.
    QTest::mouseClick(form->btnNew, Qt::LeftButton);
    // Brings the table list back into view, so that its being hidden after the opening can come
    // only from the file.
    QTest::mouseClick(form->btnTables, Qt::LeftButton);
    EXPECT_TRUE(form->Model.Tables().empty());
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    EXPECT_TRUE(form->QBTables->isHidden());
    ASSERT_EQ(form->Model.Tables().size(), 2u);
    EXPECT_EQ(form->Model.Links().size(), 1u);
    EXPECT_EQ(form->Model.Column(1).Cells[rowSort], QStringLiteral("[-]"));
    // Opening a model empties the SQL page; the statement has to be generated again, and then
    // equals the earlier one.
    EXPECT_TRUE(form->MemoSQL->toPlainText().isEmpty());
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    EXPECT_EQ(form->MemoSQL->toPlainText(), sql);
    SavePng(*form, "qb_form_opened");

    const auto write = [&](const QByteArray& text) {
        QFile f(path);
        // In a lambda a failed ASSERT leaves just the lambda, but it is still counted as a failure
        // of the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The file with one text replaced, opened: the message answered.
    const auto open = [&](const QByteArray& from, const QByteArray& to, int answer, const QString& message) {
        // Starts from the bytes as saved, so one alteration does not carry over into the next.
        QByteArray text = bytes;
        text.replace(from, to);
        write(text);
        prompts.Answer(answer, message);
        QTest::mouseClick(form->btnOpen, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered()) << message.toStdString();
    };
    // An opening that succeeds empties the SQL page, so text still equal to sql shows that nothing
    // was read, not even the same model over again.
    const auto kept = [&] {
        EXPECT_EQ(form->Model.Tables().size(), 2u);
        EXPECT_EQ(form->Model.ColumnCount(), 2);
        EXPECT_EQ(form->MemoSQL->toPlainText(), sql);
    };
    // Not a model, and a damaged one: refused, the model as it was.
    open(bytes, "SELECT 1\r\n", mrOk, QStringLiteral("Файл model.qb не является файлом модели!"));
    kept();
    open("[Database]\r\nQCTL,0;", "[Database]\r\nQCTL;", mrOk, QStringLiteral("Файл модели повреждён, строка 7"));
    kept();
    // Another database: asked first; No reads nothing.
    open("[Database]\r\nQCTL,0;", "[Database]\r\nOTHER,0;", mrNo,
         QStringLiteral("Открыть базу данных OTHER, указанную в файле модели?"));
    kept();
    // A cancelled dialog does nothing.
    chosen.clear();
    QTest::mouseClick(form->btnOpen, Qt::LeftButton);
    kept();
    // A table the database lacks: skipped and named, the rest read.
    chosen = path;
    open("[Tables]\r\n", "[Tables]\r\nSECRET,0,0,1;\r\n", mrOk, QStringLiteral("Файл модели повреждён, строка 9"));
    EXPECT_EQ(form->Model.Tables().size(), 2u);
    EXPECT_EQ(form->Model.ColumnCount(), 2);
    EXPECT_EQ(form->Model.FindTable(QStringLiteral("SECRET")), nullptr);
    // The lambda refers to a local variable, so the static chooser must not keep it once the test
    // has ended.
    TQBForm::ChooseModelFile = choose;
}

TEST_F(QbFormTest, TheRunButtonShowsTheRowsOfTheSqlPageOrItsError)
{
    // The button follows the text of the SQL page: off while it is empty, on once text is there,
    // and off again at the end of the test.
    EXPECT_FALSE(form->btnResults->isEnabled());
    TQBTable* qc = Insert("QC", {10, 10});
    ASSERT_NE(qc, nullptr);
    Tick(qc, 1);  // NAME
    Tick(qc, 2);  // AMOUNT
    // Sorts column 2, AMOUNT, in descending order, which the plain statement below repeats.
    form->Model.ChooseMenuItem(2, TQBMenu::Sort, 3);
    QTest::mouseClick(form->btnSQL, Qt::LeftButton);
    ASSERT_TRUE(form->btnResults->isEnabled());
    QTest::mouseClick(form->btnResults, Qt::LeftButton);
    EXPECT_EQ(form->Pages->currentWidget(), form->TabResults);
    ASSERT_TRUE(form->ResQuery);
    // Taken once and used again after the failed run, so the grid has to keep the same model
    // object and not get a new one.
    const QAbstractItemModel* shown = form->ResDBGrid->model();
    // The rows of the plain statement, in its order.
    TQuery plain;
    plain.DatabaseName = kDb;
    plain.SQL << QStringLiteral("SELECT NAME, AMOUNT FROM QC ORDER BY AMOUNT DESC");
    plain.Open();
    int row = 0;
    for (; !plain.Eof(); plain.Next(), ++row) {
        // Stops before reading past the grid's last row when it shows too few; the count after the
        // loop catches too many.
        ASSERT_LT(row, shown->rowCount());
        EXPECT_EQ(shown->index(row, 0).data().toString(), plain.Fields()[0].AsString());
        EXPECT_EQ(shown->index(row, 1).data().toString(), plain.Fields()[1].AsString());
    }
    EXPECT_EQ(shown->rowCount(), row);
    // Put in upper case first, so the letter case of the column name does not matter.
    EXPECT_EQ(shown->headerData(1, Qt::Horizontal).toString().toUpper(), QStringLiteral("AMOUNT"));
    SavePng(*form, "qb_form_results");

    // "Сохранить результат": the rows as dBASE through the dialog's chosen name and filter.
    ASSERT_TRUE(form->btnSaveResults->isEnabled());
    const auto choose = TQBForm::ChooseResultFile;
    const QString saved = QDir::current().filePath(QStringLiteral("qb_form_result.dbf"));
    // A file left by an earlier run would satisfy the check for existence below.
    QFile::remove(saved);
    TQBForm::ChooseResultFile = [&](QWidget*, int& filter) {
        // The filter is handed back by reference along with the name; 0 goes with the .dbf file
        // here.
        filter = 0;
        return saved;
    };
    QTest::mouseClick(form->btnSaveResults, Qt::LeftButton);
    TQBForm::ChooseResultFile = choose;
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_GT(QFileInfo(saved).size(), 0);

    // A statement that fails: its message, the page shown empty.
    form->Pages->setCurrentWidget(form->TabSQL);
    form->MemoSQL->setPlainText(QStringLiteral("SELECT NOSUCH FROM QC"));
    prompts.Answer(mrOk);
    QTest::mouseClick(form->btnResults, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(form->Pages->currentWidget(), form->TabResults);
    // The rows of the earlier successful run are gone from the same model.
    EXPECT_EQ(shown->rowCount(), 0);
    // Without a result query there is nothing to write, which is why saving answers with a message
    // below.
    EXPECT_FALSE(form->ResQuery);
    // Nothing to save after a failed run.
    prompts.Answer(mrOk, Q(u"Данные не выбраны!"));
    QTest::mouseClick(form->btnSaveResults, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    form->MemoSQL->clear();
    EXPECT_FALSE(form->btnResults->isEnabled());
}
