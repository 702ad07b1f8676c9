// A document's screen form with its lines grid (GRIDS@TEMPTABLE) driven by clicks and keys: the
// lines read by the document's key, a row added with the next number, a copy of a row, a row
// deleted after its question, the form stored and moved to the next document and back, and the
// lines written back for the document they belong to.

#include "documents/forms/subform_buttons.h"
#include "documents/forms/subtable_grid_form.h"
#include "documents/ree_places.h"

#include "config/config_base.h"
#include "tableforms/tt_man.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/form_interpr.h"
#include "screenforms/fw_stream.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/mesto.h"
#include "tableforms/places_fixture.h"
#include "screenforms/save_table.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Builds one property of a screen form element: the number and the value type are packed into a
// single code, and the value goes beside it. Text and Int below are the two common cases, so the
// type given always matches the value there.
TPropValue P(int number, int type, const QVariant& value) { return TPropValue(MakePropCode(number, type), value); }
TPropValue Text(int number, const QString& text) { return P(number, ptText, text); }
TPropValue Int(int number, int value) { return P(number, ptInteger, value); }

// Takes a size where the stored header holds edges: the eNom field at left 110, top 10, 100 wide
// and 22 high is stored with Right 210 and Bottom 32. The name becomes the widget's object name,
// by which Find looks it up.
TFWElement El(const char* cls, const char* name, int left, int top, int width, int height, std::vector<TPropValue> props)
{
    TFWElement e;
    e.Header.ClassName = QString::fromLatin1(cls);
    e.Header.Name = QString::fromLatin1(name);
    e.Header.Left = left;
    e.Header.Top = top;
    e.Header.Right = left + width;
    e.Header.Bottom = top + height;
    e.Props = std::move(props);
    return e;
}

// The caption is carried in the header's Name. The form is placed at 40, 30, so a width of 630 and
// a height of 262 give Right 670 and Bottom 292.
TFWForm MakeForm(const QString& caption, int width, int height, std::vector<TFWElement> children)
{
    TFWForm form;
    form.Form.Header.Name = caption;
    form.Form.Header.Left = 40;
    form.Form.Header.Top = 30;
    form.Form.Header.Right = 40 + width;
    form.Form.Header.Bottom = 30 + height;
    form.Form.Children = std::move(children);
    return form;
}

// The grid's column of the field.
int ColumnOf(TXDBGrid& grid, const char* field)
{
    // The result is a position among the grid's columns, which follow the table form and not the
    // table's field order. -1 means the grid has no column for that field.
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Columns()[i].FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Sets up a document table DOCS with two documents, their lines in AVOT_M (two for document 1, one
// for document 2) and an array of places bound to DOCS. A test describes a form over those places,
// and Run shows it and drives it from inside its event loop. What was kept is then read back with
// Stored, past the grid.
class SubtableGridForm : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        // A failed ASSERT inside a called set-up function does not stop this one, so failures are
        // checked for here and again after the table-form store is made.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        // ElementName ties the field to a place of the array, written as group, '@' and name; the
        // same DOC places are added to the array below.
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = "DOC@ID";
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = "DOC@TYP_D";
        AddField(docs, "NOM_D", 1, 10)->ElementName = "DOC@NOM_D";
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        // Values follow the order of the AddField calls: ID, TYP_D, NOM_D. The first document
        // therefore has ID 1, type 3 and the number "1".
        MakeTable(docs, {{1, 3, QStringLiteral("1")}, {2, 3, QStringLiteral("2")}});

        TTblInfo lines;
        Describe(lines, QStringLiteral("AVOT_M"));
        AddField(lines, "ID", 0, 0, 0, {}, 15);
        AddField(lines, "ID_D", 0, 0, 0, {}, 11);
        AddField(lines, "TIP_D", 0, 0, 0, {}, 11);
        AddField(lines, "NAME_D", 1, 10);
        // Line numbers are text, right-aligned in three characters, as "  1". Stored() sorts by
        // this field, and the leading spaces make text order follow the numbers: "  2" comes
        // before " 10", while "2" would come after "10".
        AddField(lines, "N_PP", 1, 3);
        AddField(lines, "WHAT", 1, 20, 0, Q(u"Расход"));
        AddField(lines, "SUM_D", 0, 12, 2, Q(u"Сумма"));
        AddField(lines, "TAB_N", 1, 5, 0, Q(u"Таб. номер"))->LookupForm = QStringLiteral("KADRY");
        TTblIndex* lpk = lines.Indexes.Add();
        lpk->Name = "AVOT_M_PK";
        lpk->Key = "ID";
        lpk->Primary = lpk->Unique = true;
        // The first row reads: ID 1, document 1, type 3, document number "1", line "  1", then
        // text and sum. TAB_N is given no value. The third row belongs to document 2 and must stay
        // out of document 1's grid.
        MakeTable(lines, {{1, 1, 3, QStringLiteral("1"), QStringLiteral("  1"), Q(u"Билеты"), 100.0},
                          {2, 1, 3, QStringLiteral("1"), QStringLiteral("  2"), Q(u"Гостиница"), 250.0},
                          {3, 2, 3, QStringLiteral("2"), QStringLiteral("  1"), Q(u"Такси"), 40.0}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("AVOT_M_TF");
        info.TblAlias = QStringLiteral("AVOT_M");
        info.Title = Q(u"Строки отчёта");
        // The tests rely on this order of columns: they type into WHAT, press Tab to reach SUM_D
        // and Tab again to reach TAB_N. A column put between these would receive the wrong text.
        for (const char* field : {"ID_D", "TIP_D", "NAME_D", "N_PP", "WHAT", "SUM_D", "TAB_N"}) {
            TTfColumn& column = *info.Columns.Add();
            column.FieldAlias = QLatin1String(field);
            const QString name = QLatin1String(field);
            column.ColTitle = name == u"N_PP" ? Q(u"№") : name == u"WHAT" ? Q(u"Расход") : name == u"SUM_D" ? Q(u"Сумма") : name == u"TAB_N" ? Q(u"Таб. №") : name;
        }
        GetTfMan()->SaveInfo(info, true);

        table.SetTblAlias("DOCS");
        table.Open();
        array.SetDataSet(&table);
        // The value given with a place sets its type: a number for ID and TYP_D, a string for
        // NOM_D. The values themselves are replaced when the array is loaded from DOCS below.
        array.AddMesto(MakePlace("DOC", "ID", TMValue(0.0), "ID"));
        array.AddMesto(MakePlace("DOC", "TYP_D", TMValue(0.0), "TYP_D"));
        array.AddMesto(MakePlace("DOC", "NOM_D", TMValue(QString()), "NOM_D"));
        array.AddMesto(MakePlace("GRIDS", "TEMPTABLE", TMValue().ChangeType(vtSpecial1)));
        Action("GRIDS@TEMPTABLE", "TTempTableValidaction");
        // ADD and DOUBLE are given the same procedure and differ in their place alone, so an empty
        // new line and a copy both go through it.
        for (auto [name, proc] : {std::pair{"ADD", "TAdd_sfValidaction"}, std::pair{"DOUBLE", "TAdd_sfValidaction"},
                                  std::pair{"DEL", "TDel_sfValidaction"}, std::pair{"NEXT", "TNextValidaction"},
                                  std::pair{"PREV", "TPrevValidaction"}}) {
            array.AddMesto(MakePlace("CMD", QLatin1String(name), TMValue().ChangeType(vtSpecial2)));
            // The Latin-1 copy of the name lives until the end of this statement, long enough for
            // Action, which turns the pointer into a string before it returns.
            Action((QStringLiteral("CMD@") + QLatin1String(name)).toLatin1().constData(), proc);
        }
        // The first test expects this caption as the text of the grid's Ctrl+F3 command, so the
        // wording has to be the same in both places.
        array.GetMesto("CMD@DOUBLE").Caption = Q(u"Копия строки");
        // Fills the bound places from the current row of DOCS, which after Open is document 1. It
        // has to follow the AddMesto calls, since places added later would not be loaded.
        array.LoadFromDataSet(&table);
        previousPrompts = SetPrompts(&prompts);
    }
    void TearDown() override
    {
        // The scripted prompts are a member of this fixture, so the earlier ones are put back
        // before it is destroyed.
        SetPrompts(previousPrompts);
        // The table-form manager is shared by all tests of the program. Emptying its list,
        // clearing the loaded flag and restoring the file name keep this test's forms and its
        // temporary folder from reaching the next one.
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    // The place keeps a plain pointer to the action, and `actions` owns the object. As the vector
    // holds unique_ptrs, its growth does not move the objects, and pointers given out earlier stay
    // valid.
    void Action(const char* place, const char* proc)
    {
        actions.push_back(std::make_unique<TMValid>(QLatin1String(proc), QString()));
        array.GetMesto(QLatin1String(place)).Valid = actions.back().get();
    }

    // The form used by the two tests that add lines: a number field, the lines grid and a row of
    // buttons. Property 26 names the place a control is bound to, 43 the grid's table form and 27
    // a button's caption.
    TFWForm Form()
    {
        std::vector<TFWElement> top;
        top.push_back(El("TWizCtlEdit", "eNom", 110, 10, 100, 22, {Text(26, "DOC@NOM_D"), Int(6, 0)}));
        top.push_back(El("TWizCtlGrid", "gLines", 8, 40, 520, 180, {Text(43, "AVOT_M_TF"), Text(26, "GRIDS@TEMPTABLE"), Int(6, 1)}));
        int left = 8, order = 2;
        for (auto [name, caption] : {std::pair{"ADD", u"Добавить"}, std::pair{"DOUBLE", u"Копия"}, std::pair{"DEL", u"Удалить"},
                                     std::pair{"PREV", u"Предыдущий"}, std::pair{"NEXT", u"Следующий"}}) {
            // Buttons are 100 wide and start 104 apart: 8, 112, 216, 320, 424. The OK button then
            // starts at 528 and ends at 608, inside the form's width of 630. Object names are 'b'
            // and the command, such as bADD.
            top.push_back(El("TWizCtlButton", (QByteArray("b") + name).constData(), left, 228, 100, 26,
                             {Int(10, 108), Text(26, QStringLiteral("CMD@") + QLatin1String(name)), Int(6, order++),
                              Text(27, Q(caption))}));
            left += 104;
        }
        // The one button not bound to a place. A click on it ends the form, and the new-document
        // test expects Run to return 1 for it.
        top.push_back(El("TWizCtlButton", "bOk", left, 228, 80, 26, {Int(10, 1), Int(6, order++), Text(27, QStringLiteral("OK"))}));
        return MakeForm(Q(u"Авансовый отчёт"), 630, 262, std::move(top));
    }

    // Shows the form and runs `step` inside its event loop. Show returns only when the form ends,
    // so the step is queued beforehand with a zero timer; it starts once the loop is running and
    // the window is active. The form's own result is returned.
    int Run(TFormInterpr& interp, const std::function<void(TInterpForm&)>& step)
    {
        TInterpForm* form = interp.GetForm();
        bool ran = false;
        QTimer::singleShot(0, form, [&] {
            QApplication::setActiveWindow(form);
            (void)QTest::qWaitForWindowExposed(form);
            QApplication::processEvents();
            ran = true;
            step(*form);
            // A failed ASSERT leaves the step early with the form still open, and Show would then
            // not return. The form is therefore closed from here with 99, a result different from
            // the 1 and 2 the tests end it with.
            if (form->isVisible()) QTimer::singleShot(0, form, [form] { form->done(99); });
        });
        const int result = interp.Show(false);
        EXPECT_TRUE(ran);
        return result;
    }
    // Looks through the whole tree under the form, so a grid inside a tab page is found as well. A
    // missing or wrongly typed control is reported with its name, and null is returned.
    template <class T>
    T* Find(QWidget& form, const char* name)
    {
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // "number what sum" of every row the grid shows, in its order.
    QStringList GridRows(TMasGrid& grid)
    {
        QStringList rows;
        TXTable& t = grid.Table();
        // The walk moves the grid's own table, so the current row is remembered and restored.
        // Tests go on to act on the current row after calling this.
        const TBookmark mark = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("N_PP").AsString().trimmed() + u' ' + t.FieldByName("WHAT").AsString().trimmed() + u' ' +
                        QString::number(t.FieldByName("SUM_D").AsFloat());
        if (t.BookmarkValid(mark)) t.GotoBookmark(mark);
        return rows;
    }
    // "document: number what sum" of every stored line.
    QStringList Stored()
    {
        // Reads the database with its own query and not through the grid, so lines that exist only
        // in the grid's local copy do not appear here.
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL << QStringLiteral("SELECT ID_D, N_PP, WHAT, SUM_D FROM AVOT_M ORDER BY ID_D, N_PP");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.Fields()[0].AsString() + QStringLiteral(": ") + q.Fields()[1].AsString().trimmed() + u' ' +
                        q.Fields()[2].AsString().trimmed() + u' ' + QString::number(q.Fields()[3].AsFloat());
        return rows;
    }
    // Pictures go to a folder of their own under the system's temporary directory, made when it is
    // missing. Nothing checks that the file was written.
    void SavePng(QWidget& w, const QString& name)
    {
        const QString dirPath = QDir::temp().filePath(QStringLiteral("tramin_subtable_grid"));
        QDir().mkpath(dirPath);
        w.grab().save(QDir(dirPath).filePath(name));
    }

    int access = 0;
    TXTable table;
    TMasOb array;
    std::vector<std::unique_ptr<TMValid>> actions;
    ScriptedPrompts prompts;
    Prompts* previousPrompts = nullptr;
};

TEST_P(SubtableGridForm, LinesAreAddedCopiedDeletedStoredAndFollowTheDocument)
{
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Form())));
    // The answer to the delete question is queued before the form is shown, because the question
    // comes up in the middle of the click on bDEL.
    prompts.Answer(mrYes, Q(u"Удалить запись?"));
    Run(interp, [&](TInterpForm& f) {
        auto* grid = Find<TMasGrid>(f, "gLines");
        ASSERT_TRUE(grid->Active());
        EXPECT_EQ(GridRows(*grid), (QStringList{Q(u"1 Билеты 100"), Q(u"2 Гостиница 250")}));
        SavePng(f, QStringLiteral("lines.png"));
        for (const TTfCtlCommand& command : TfCtlCommands())
            if (command.Key && QLatin1String(command.Key) == u"Ctrl+F3") EXPECT_EQ(grid->Command(command.Number)->text(), Q(u"Копия строки"));

        // A new line takes the next number; its text and sum are typed into the grid.
        QTest::mouseClick(Find<TMasButton>(f, "bADD"), Qt::LeftButton);
        // Asserted, not just expected: if no row was being inserted, the typing below would change
        // an existing line. The highest number so far is 2, so the new line gets "  3", and the
        // document's key is filled in without the user.
        ASSERT_EQ(grid->Table().State(), dsInsert);
        EXPECT_EQ(grid->Table().FieldByName("N_PP").AsString(), QStringLiteral("  3"));
        EXPECT_EQ(grid->Table().FieldByName("ID_D").AsInteger(), 1);
        TXDBGrid& cells = grid->Grid();
        cells.setFocus();
        cells.SetSelectedIndex(ColumnOf(cells, "WHAT"));
        QTest::keyClicks(&cells, "Taxi");
        QTest::keyClick(&cells, Qt::Key_Tab);
        QTest::keyClicks(&cells, "70");
        QTest::keyClick(&cells, Qt::Key_Tab);
        // A personnel number is zero-filled to its size.
        QTest::keyClicks(&cells, "42");
        QTest::keyClick(&cells, Qt::Key_Return);
        EXPECT_EQ(grid->Table().FieldByName("TAB_N").AsString(), QStringLiteral("00042"));
        // Leaving the row is what posts it: the state passes from dsInsert to dsBrowse, and from
        // then on the line counts as a change of the grid and of the form.
        QTest::keyClick(&cells, Qt::Key_Up);
        QApplication::processEvents();
        EXPECT_EQ(grid->Table().State(), dsBrowse);
        EXPECT_TRUE(SubtableGrid::RowsChanged(*grid));
        EXPECT_TRUE(f.IsModified());
        EXPECT_EQ(SubtableGrid::HighestRowNumber(*grid), 3);

        // A copy of the current line.
        ASSERT_TRUE(grid->Table().Locate("WHAT", Variant(QStringLiteral("Taxi"))));
        // The copy is made of the current row, which is why the Taxi line was located first.
        QTest::mouseClick(Find<TMasButton>(f, "bDOUBLE"), Qt::LeftButton);
        // The copy stays when the user moves off it without typing into it; the keys go to the
        // grid.
        EXPECT_EQ(grid->Table().State(), dsInsert);
        EXPECT_EQ(QApplication::focusWidget(), &cells);
        EXPECT_EQ(grid->Table().FieldByName("WHAT").AsString(), QStringLiteral("Taxi"));
        QTest::keyClick(&cells, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(grid->Table().State(), dsBrowse);
        SavePng(f, QStringLiteral("lines_added.png"));
        // Two lines at the start, one typed and one copied.
        EXPECT_EQ(GridRows(*grid).size(), 4);

        // The first line goes after its question.
        ASSERT_TRUE(grid->Table().Locate("WHAT", Variant(Q(u"Билеты"))));
        QTest::mouseClick(Find<TMasButton>(f, "bDEL"), Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(GridRows(*grid).size(), 3);

        // The next document: the form is stored, its lines written back, the grid shows the
        // next document's line; and back.
        QTest::mouseClick(Find<TMasButton>(f, "bNEXT"), Qt::LeftButton);
        EXPECT_EQ(Find<QWidget>(f, "eNom")->property("text").toString(), QStringLiteral("2"));
        EXPECT_EQ(GridRows(*grid), QStringList{Q(u"1 Такси 40")});
        SavePng(f, QStringLiteral("lines_next.png"));
        // A copy of the only line after a step down past it: the table stands at its beginning
        // and its end at once, and is not empty.
        cells.setFocus();
        QTest::keyClick(&cells, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&cells, Qt::Key_Down);
        QTest::mouseClick(Find<TMasButton>(f, "bDOUBLE"), Qt::LeftButton);
        // Stepping off the copy posts it, just as with a typed line.
        QTest::keyClick(&cells, Qt::Key_Up);
        QApplication::processEvents();
        QStringList copied = GridRows(*grid);
        // Sorted so that the check does not depend on whether the copy stands before or after its
        // original in the grid.
        copied.sort();
        EXPECT_EQ(copied, (QStringList{Q(u"1 Такси 40"), Q(u"2 Такси 40")}));
        QTest::mouseClick(Find<TMasButton>(f, "bPREV"), Qt::LeftButton);
        // Document 1 was stored on the way forward and is read again here: 2 lines + 1 typed + 1
        // copied - 1 deleted = 3.
        EXPECT_EQ(GridRows(*grid).size(), 3);
        f.done(2);
    });
    QStringList stored = Stored();
    // Three lines of document 1 and two of document 2. The second was stored when the form moved
    // back, since the form is then ended with 2 and not with its OK button.
    EXPECT_EQ(stored.size(), 5) << stored.join(u'|').toStdString();
    EXPECT_TRUE(stored.contains(Q(u"2: 2 Такси 40")));
    EXPECT_TRUE(stored.contains(Q(u"1: 2 Гостиница 250")));
    EXPECT_TRUE(stored.contains(QStringLiteral("1: 3 Taxi 70")));
    EXPECT_TRUE(stored.contains(Q(u"2: 1 Такси 40")));
    EXPECT_FALSE(stored.contains(Q(u"1: 1 Билеты 100")));
    // The delete question was the only prompt: storing the form and moving between documents asked
    // nothing.
    EXPECT_EQ(prompts.Texts(), QStringList{Q(u"Удалить запись?")});
}

// A new document's grid starts without lines and works on its local copy: the line added and
// stored (still being typed when OK is clicked) goes to the new document alone, every other
// document's lines stay as they were.
TEST_P(SubtableGridForm, ANewDocumentsLinesLeaveTheOtherDocumentsAlone)
{
    const QStringList before = Stored();
    // The new row of DOCS is left unposted, as it is for a document the user has just begun.
    table.Append();
    table.FieldByName("ID").SetValue(5);
    table.FieldByName("TYP_D").SetValue(3);
    table.FieldByName("NOM_D").SetValue(QStringLiteral("5"));
    // SetUp loaded the places from document 1. They are loaded again so that DOC@ID holds 5,
    // DOC@TYP_D 3 and DOC@NOM_D "5" when the form is made; otherwise the grid would show document
    // 1's lines.
    array.LoadFromDataSet(&table);
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(Form())));
    const int result = Run(interp, [&](TInterpForm& f) {
        auto* grid = Find<TMasGrid>(f, "gLines");
        ASSERT_TRUE(grid->Active());
        EXPECT_TRUE(GridRows(*grid).isEmpty());
        EXPECT_TRUE(grid->Table().FUseTempCargo);
        auto* number = Find<QWidget>(f, "eNom");
        number->setFocus();
        // The document's own field is edited too, so the form has a change of its own besides the
        // new line. The line must still be stored under ID 5, as the text expected below shows.
        QTest::keyClicks(number, "A");
        QTest::mouseClick(Find<TMasButton>(f, "bADD"), Qt::LeftButton);
        ASSERT_EQ(grid->Table().State(), dsInsert);
        // Numbering starts at 1 because this document has no lines, although AVOT_M holds three
        // for other documents.
        EXPECT_EQ(grid->Table().FieldByName("N_PP").AsString(), QStringLiteral("  1"));
        TXDBGrid& cells = grid->Grid();
        cells.SetSelectedIndex(ColumnOf(cells, "WHAT"));
        QTest::keyClicks(&cells, "Taxi");
        QTest::keyClick(&cells, Qt::Key_Tab);
        QTest::keyClicks(&cells, "70");
        QTest::keyClick(&cells, Qt::Key_Tab);
        SavePng(f, QStringLiteral("new_document_lines.png"));
        // OK while the line is still being typed: it is stored all the same.
        EXPECT_EQ(grid->Table().State(), dsInsert);
        QTest::mouseClick(Find<TMasButton>(f, "bOk"), Qt::LeftButton);
    });
    // 1 comes from the OK button; 99 would mean that Run had to close the form itself.
    EXPECT_EQ(result, 1);
    // What was stored before plus one line is the whole expected result, so a line of another
    // document that is lost, changed or doubled fails the comparison.
    QStringList expected = before;
    expected << QStringLiteral("5: 1 Taxi 70");
    expected.sort();
    QStringList stored = Stored();
    stored.sort();
    EXPECT_EQ(stored, expected) << stored.join(u'|').toStdString();
}

// What a grid's set-up refuses, in the user's words, and what a view-only form refuses without
// a word; the document's rows on the server stay as they were.
TEST_P(SubtableGridForm, SetUpErrorsAndViewMode)
{
    // A table standing for the advance lines without a number field; a table keyed by its table
    // form's restriction.
    TTblInfo adv;
    // Has the document's ID and type but no NAME_D, the field named by the second case's message.
    Describe(adv, QStringLiteral("ADV2"));
    AddField(adv, "ID", 0, 0, 0, {}, 15);
    AddField(adv, "ID_D", 0, 0, 0, {}, 11);
    AddField(adv, "TIP_D", 0, 0, 0, {}, 11);
    MakeTable(adv, {});
    TTblInfo keyed;
    Describe(keyed, QStringLiteral("KEYED"));
    AddField(keyed, "ID", 0, 0, 0, {}, 15);
    AddField(keyed, "DOC", 0, 0, 0, {}, 11);
    AddField(keyed, "KIND", 0, 0, 0, {}, 11);
    AddField(keyed, "NAME_D", 1, 10);
    AddField(keyed, "WHAT", 1, 20, 0, Q(u"Расход"));
    // One row for document 1 and one for document 2. With DOC and KIND as keys, document 1 of type
    // 3 has a single row, which is the count the fourth case expects.
    MakeTable(keyed, {{1, 1, 3, QStringLiteral("1"), Q(u"Бумага")}, {2, 2, 3, QStringLiteral("2"), Q(u"Ручки")}});
    // A register's lines, keyed the same way: shown, never changed.
    TTblInfo register_;
    Describe(register_, QStringLiteral("REEL"));
    // The table's type is what makes its lines read-only. The type is looked up in the table types
    // loaded below, so these have to be in place before the form is shown.
    register_.TableType = QStringLiteral("REE");
    AddField(register_, "ID", 0, 0, 0, {}, 15);
    AddField(register_, "DOC", 0, 0, 0, {}, 11);
    AddField(register_, "KIND", 0, 0, 0, {}, 11);
    AddField(register_, "WHAT", 1, 20, 0, Q(u"Расход"));
    MakeTable(register_, {{1, 1, 3, Q(u"Бумага")}, {2, 1, 3, Q(u"Ручки")}, {3, 2, 3, Q(u"Скрепки")}});
    // The shipped table types, the register's among them.
    const QString types = dir.File(QStringLiteral("TBLTYPES.DAT"));
    {
        // The built-in text is copied out to a real file first, and the import then reads that
        // copy.
        const QString copy = types + QStringLiteral(".TXT");
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/default/TBLTYPES.TXT"), copy));
        TConfigBase store;
        ASSERT_TRUE(store.Create(types));
        store.SetSign(2, QStringLiteral("TT"));
        store.ImportText(copy);
        store.Close();
    }
    const QString typesBefore = GetTTypeMan()->FileName;
    GetTTypeMan()->FileName = types;
    // Clearing the flag makes the manager read the file named above instead of using types it has
    // already loaded. The end of the test restores the old name in the same way.
    GetTTypeMan()->Loaded = false;
    // Makes ADV2 count as a table of advance lines, so it is checked by their rules and found to
    // lack a field. The list is shared, so the same string is removed at the end.
    GetSaveTable().TableKinds << QStringLiteral("ADV2=AVOT_M");
    // Registers a table form with one column and, optionally, key fields. The column must exist in
    // the table: KEYED and REEL have WHAT, ADV2 has ID_D instead.
    const auto tableForm = [](const char* alias, const char* table, const QStringList& keys) {
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QLatin1String(alias);
        info.TblAlias = QLatin1String(table);
        info.Title = Q(u"Строки");
        TTfColumn& column = *info.Columns.Add();
        const bool what = QLatin1String(table) == u"KEYED" || QLatin1String(table) == u"REEL";
        column.FieldAlias = what ? QStringLiteral("WHAT") : QStringLiteral("ID_D");
        column.ColTitle = what ? Q(u"Расход") : Q(u"Документ");
        // The key names fill the first slots of the array, and NumKeyFields tells how many of them
        // are in use.
        for (int i = 0; i < keys.size(); ++i) info.Restrict.KeyField[i] = keys[i];
        info.Restrict.NumKeyFields = int(keys.size());
        GetTfMan()->SaveInfo(info, true);
    };
    tableForm("ADV2_TF", "ADV2", {});
    // The same table with three keys and with two: the forms differ by NAME_D alone, so the error
    // of the first can come from nothing but the third key.
    tableForm("KEYED3_TF", "KEYED", {"DOC", "KIND", "NAME_D"});
    tableForm("KEYED2_TF", "KEYED", {"DOC", "KIND"});
    tableForm("REEL_TF", "REEL", {"DOC", "KIND"});

    // One row of the table of cases: what is set up, and then what is expected. `shown` is the
    // full text of the message, empty when there must be none, and `rows` uses -1 for a grid that
    // stayed inactive.
    struct Case {
        const char* what;
        const char* tableForm;
        bool withType;
        bool viewMode;
        QString shown;
        int rows;  // rows the grid shows; -1 inactive
        bool readOnly = false;  // the grid refuses a new row though the form edits
    };
    const Case cases[] = {
        {"advance lines need the document type", "AVOT_M_TF", false, false, NoPlaceMessage(QStringLiteral("DOC@TYP_D"), QString()), -1},
        {"a key field the table lacks", "ADV2_TF", true, false, Q(u"Таблица:  ADV2\nНет поля с псевдонимом 'NAME_D'"), -1},
        {"a third key no place binds", "KEYED3_TF", true, false,
         Q(u"В описании табличной формы KEYED3_TF\nневерно описано ограничение по ключу"), -1},
        {"two keys: the document's id and type", "KEYED2_TF", true, false, {}, 1},
        {"a view-only form refuses a new row silently", "AVOT_M_TF", true, true, {}, 2},
        {"a register's lines are read-only in an editing form", "REEL_TF", true, false, {}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the type's place for the one case that needs it missing; the end of the loop
        // puts it back, so the later cases are not affected.
        if (!c.withType) array.DeleteMesto(QStringLiteral("DOC@TYP_D"));
        std::vector<TFWElement> top;
        top.push_back(El("TWizCtlGrid", "gLines", 8, 8, 400, 120, {Text(43, QLatin1String(c.tableForm)), Text(26, "GRIDS@TEMPTABLE"), Int(6, 0)}));
        top.push_back(El("TWizCtlButton", "bADD", 8, 136, 100, 26, {Int(10, 108), Text(26, "CMD@ADD"), Int(6, 1), Text(27, Q(u"Добавить"))}));
        TFormInterpr interp(&array, false);
        ASSERT_TRUE(interp.ReadForm(WriteFWForm(MakeForm(Q(u"Документ"), 420, 170, std::move(top)))));
        // Set before the form is shown, so the grid is opened in view mode from the start.
        if (c.viewMode) interp.GetForm()->SetViewMode(true);
        // The scripted answer is matched by the message's first line, such as the one naming ADV2,
        // up to the line break. The full text is compared after the form has closed.
        if (!c.shown.isEmpty()) prompts.Answer(mrOk, c.shown.section(u'\n', 0, 0));
        // The prompts collect over all the cases, so the count at the start separates this case's
        // messages from the earlier ones.
        const size_t before = prompts.shown().size();
        const QStringList stored = Stored();
        Run(interp, [&](TInterpForm& f) {
            auto* grid = Find<TMasGrid>(f, "gLines");
            EXPECT_EQ(grid->Active() ? int(grid->Table().RecordCount()) : -1, c.rows);
            if (grid->Active()) {
                QTest::mouseClick(Find<TMasButton>(f, "bADD"), Qt::LeftButton);
                const bool refused = c.viewMode || c.readOnly;
                EXPECT_EQ(grid->Table().State(), refused ? dsBrowse : dsInsert);
                // The new row is dropped, since this test checks what is refused and the stored
                // lines must come out unchanged.
                if (!refused) grid->Table().Cancel();
                if (c.readOnly) {
                    // Neither the grid's keys nor a procedure change a register's row.
                    TXDBGrid& cells = grid->Grid();
                    cells.setFocus();
                    QTest::keyClick(&cells, Qt::Key_N, Qt::ControlModifier);
                    QTest::keyClicks(&cells, "X");
                    QApplication::processEvents();
                    EXPECT_EQ(grid->Table().State(), dsBrowse);
                    EXPECT_TRUE(grid->Table().ReadOnly);
                    // Two of the register's three rows belong to document 1, and neither the key
                    // nor the typed letter added another.
                    EXPECT_EQ(grid->Table().RecordCount(), 2);
                }
                SavePng(f, QString::fromLatin1(c.tableForm) + QString::fromLatin1(c.viewMode ? "_view.png" : ".png"));
            }
            f.done(2);
        });
        QStringList texts;
        for (size_t i = before; i < prompts.shown().size(); ++i) texts << prompts.shown()[i].text;
        // For the view-only and the read-only case the expected list is empty, so a refusal with a
        // message would fail as well.
        EXPECT_EQ(texts, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        EXPECT_EQ(Stored(), stored);
        // The value is given as 3 and not 0 as in SetUp, because the array is not loaded from DOCS
        // again and the following cases need the document's real type.
        if (!c.withType) array.AddMesto(MakePlace("DOC", "TYP_D", TMValue(3.0), "TYP_D"));
    }
    GetSaveTable().TableKinds.removeAll(QStringLiteral("ADV2=AVOT_M"));
    GetTTypeMan()->FileName = typesBefore;
    GetTTypeMan()->Loaded = false;
}

// A lines grid opened on show whose page is hidden reads its rows when the page first shows.
TEST_P(SubtableGridForm, AGridOnAHiddenPageIsFilledWhenThePageShows)
{
    TFWElement pages = El("TWizCtlPages", "pg", 4, 4, 520, 200, {});
    pages.Parents.Add({"ts1", Q(u"Документ")});
    pages.Parents.Add({"ts2", Q(u"Строки")});
    TFWElement edit = El("TWizCtlEdit", "eNom", 10, 10, 100, 22, {Text(26, "DOC@NOM_D"), Int(6, 0)});
    // ParentIndex counts the entries of Parents from 0: the number field goes on the first page
    // and the grid, with 1, on the second, which is hidden at first.
    edit.ParentIndex = 0;
    pages.Children.push_back(std::move(edit));
    TFWElement lines = El("TWizCtlGrid", "gLines", 4, 4, 500, 160,
                          {Text(43, "AVOT_M_TF"), Text(26, "GRIDS@TEMPTABLE"), P(56, ptLogical, true)});
    lines.ParentIndex = 1;
    pages.Children.push_back(std::move(lines));
    std::vector<TFWElement> top;
    top.push_back(std::move(pages));
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(MakeForm(Q(u"Авансовый отчёт"), 530, 210, std::move(top)))));
    Run(interp, [&](TInterpForm& f) {
        auto* grid = Find<TMasGrid>(f, "gLines");
        QApplication::processEvents();
        // The waiting events have been handled by now, so the grid is inactive because its page is
        // hidden and not because it is late.
        EXPECT_FALSE(grid->Active());
        auto* tabs = Find<QTabWidget>(f, "pg");
        // Clicks in the middle of the second tab, index 1, as a user would, so that the page is
        // shown through the tab widget's own handling.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QApplication::processEvents();
        ASSERT_TRUE(grid->Active());
        EXPECT_EQ(GridRows(*grid), (QStringList{Q(u"1 Билеты 100"), Q(u"2 Гостиница 250")}));
        SavePng(f, QStringLiteral("lines_page.png"));
        f.done(2);
    });
    // Neither the postponed opening nor the change of page showed a message.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
}

// A column of the lines looked up from the document's own table shows what the form shows
// already: it is hidden in the grid; a column looked up from any other table stays.
TEST_P(SubtableGridForm, AColumnLookedUpFromTheDocumentsTableIsHidden)
{
    TTfInfo info;
    // A table form of its own over the same lines, so AVOT_M_TF from SetUp stays as it is.
    info.Item = GetTfMan()->GetList().Add();
    info.TfAlias = QStringLiteral("AVOT_M_LK");
    info.TblAlias = QStringLiteral("AVOT_M");
    info.Title = Q(u"Строки отчёта");
    for (const char* field : {"N_PP", "WHAT", "SUM_D"}) {
        TTfColumn& column = *info.Columns.Add();
        column.FieldAlias = column.ColTitle = QLatin1String(field);
    }
    // One looked-up column. `key` is the field of the line whose value is searched for in
    // `lookupKey` of `table`, and `result` is the field shown. For example, a line with ID_D 1
    // finds the row of DOCS with ID 1 and gives its NOM_D, "1". `shown` is the expectation.
    struct Looked {
        const char* title;
        const char* table;
        const char* key;
        const char* lookupKey;
        const char* result;
        bool shown;
    };
    // The first two look into DOCS, the table the form itself is bound to. The third looks into
    // AVOT_M; only its title is checked here, not the values it finds.
    const Looked looked[] = {{"Номер документа", "DOCS", "ID_D", "ID", "NOM_D", false},
                             {"Тип документа", "DOCS", "ID_D", "ID", "TYP_D", false},
                             {"Первый расход", "AVOT_M", "N_PP", "ID", "WHAT", true}};
    for (const Looked& l : looked) {
        TTfColumn& column = *info.Columns.Add();
        column.Kind = 2;
        // Read as UTF-8, unlike the field names around it, because the titles are Cyrillic.
        column.ColTitle = QString::fromUtf8(l.title);
        column.LookupTable = QLatin1String(l.table);
        column.KeyFields = QLatin1String(l.key);
        column.LookupKeyFields = QLatin1String(l.lookupKey);
        column.LookupResultField = QLatin1String(l.result);
    }
    GetTfMan()->SaveInfo(info, true);
    std::vector<TFWElement> top;
    top.push_back(El("TWizCtlGrid", "gLines", 8, 8, 560, 120, {Text(43, "AVOT_M_LK"), Text(26, "GRIDS@TEMPTABLE"), Int(6, 0)}));
    TFormInterpr interp(&array, false);
    ASSERT_TRUE(interp.ReadForm(WriteFWForm(MakeForm(Q(u"Авансовый отчёт"), 580, 140, std::move(top)))));
    Run(interp, [&](TInterpForm& f) {
        auto* grid = Find<TMasGrid>(f, "gLines");
        ASSERT_TRUE(grid->Active());
        QStringList titles;
        // A hidden column is expected to be absent from the grid's columns altogether, so their
        // titles in order are enough: the three plain fields and then the lookup into AVOT_M.
        for (int i = 0; i < grid->Grid().Columns().Count(); ++i) titles << grid->Grid().Columns()[i].Title().Caption();
        QStringList expected{QStringLiteral("N_PP"), QStringLiteral("WHAT"), QStringLiteral("SUM_D")};
        for (const Looked& l : looked)
            if (l.shown) expected << QString::fromUtf8(l.title);
        EXPECT_EQ(titles, expected);
        SavePng(f, QStringLiteral("lines_lookups.png"));
        f.done(2);
    });
}

// Runs each test of the fixture once, on SQLite.
INSTANTIATE_TEST_SUITE_P(Sqlite, SubtableGridForm, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

}  // namespace
