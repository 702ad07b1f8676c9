// "Переменная/функция" driven offscreen over the translator table of each server: an edited
// formula saved by "&Сохранить" is what the next formula calculates and what SQL reads back,
// a new row saved by OK is numbered and usable, refused entries keep the row, the argument
// list closes its gaps, and the form's tool-bar command copies the current row.

#include "commondb/tab_tran_fixture.h"
#include "platform/db/query.h"
#include "queries/forms/edit_fml.h"
#include "queries/forms/get_table_dlg.h"
#include "queries/forms/tab_tran_com.h"
#include "query_view_fixture.h"
#include "queries/query_info.h"
#include "queries/tab_tran_queries.h"
#include "config/config_base.h"
#include "formula/expr_arg_types.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "common/mvalue.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"
#include "tableforms/forms/tf_tree_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class EditFmlForm : public TabTranTest {
protected:
    void SetUp() override
    {
        TabTranTest::SetUp();
        if (HasFailure()) return;
        MakeDefaultTable(QStringLiteral("TABGROUP"));
        AddFunction({{"LATNAME", "edit_f"}, {"LOCNAME", Q("правка_ф")}, {"RETTYPE", "N"}, {"FORMULA", "1"},
                     {"ARG1TYPE", "N"}, {"ARG1DEF", "5"}});
        table.SetTblAlias(QStringLiteral("TABTRAN"));
        table.Open();
        ASSERT_TRUE(table.Locate(table.FieldByAlias("LATNAME").FieldName(), Variant("edit_f"), {}));
    }
    // A column of the stored row of the ID as SQL reads it.
    static QString Stored(int id, const QString& column)
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT " + column + " FROM TABTRAN WHERE ID = " + QString::number(id);
        q.Open();
        return q.Eof() ? QStringLiteral("<no row>") : q.Fields()[0].AsString().trimmed();
    }
    static int RowCount()
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM TABTRAN");
        q.Open();
        return q.Fields()[0].AsInteger();
    }
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty()) QTest::keyClicks(edit, text);
    }

    ScriptedPrompts prompts;
    TXTable table;
};

TEST_P(EditFmlForm, SavedFormulaIsCalculatedAtOnceAndStored)
{
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "1");
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    EXPECT_EQ(editor.windowTitle(), Q("Переменная/функция"));
    EXPECT_EQ(editor.geLocName->text(), Q("правка_ф"));
    EXPECT_EQ(editor.gcbArgType[0]->currentText(), Q("Числовой"));
    EXPECT_FALSE(editor.gbSave->isEnabled());
    Type(editor.geFml, Q("@1 * 8 + 2"));
    EXPECT_TRUE(editor.gbSave->isEnabled());
    QTest::mouseClick(editor.gbSave, Qt::LeftButton);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.gbSave->isEnabled());
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "42");
    EXPECT_EQ(Calc(Q("правка_ф(1)")).toStdString(), "10");
    EXPECT_EQ(Stored(1, "FORMULA"), Q("@1 * 8 + 2"));
    editor.grab().save(QStringLiteral("edit_fml_%1.png").arg(XTableDriverName({GetParam(), 0}).c_str()));

    // OK writes the further change and closes.
    Type(editor.geArgDef[0], Q("10"));
    QTest::mouseClick(editor.gbOk, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "82");
    EXPECT_EQ(Stored(1, "ARG1DEF"), Q("10"));
}

// Entries the editor refuses keep the dialog open and the stored row as it was.
TEST_P(EditFmlForm, RefusedEntriesKeepTheStoredRow)
{
    struct TCase {
        const char* latName;
        const char* locName;
        const char* formula;
        int answer;  // Yes to the empty-formula question: back to the formula
        const char* message;
    } cases[] = {
        {"two words", "", "2", mrOk, "Недопустимое имя!"},
        {"", "", "2", mrOk, "Не задано имя переменной/функции!"},
        {"edit_f", "", "", mrYes, "Остался незаполненным текст формулы"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        TEditFml editor;
        ASSERT_TRUE(editor.LoadRow(table));
        editor.show();
        editor.geLatName->setText(Q(c.latName));
        editor.geLocName->setText(Q(c.locName));
        Type(editor.geFml, Q(c.formula));
        prompts.Answer(c.answer, Q(c.message));
        const size_t before = prompts.shown().size();
        EXPECT_FALSE(editor.SaveRow());
        ASSERT_GT(prompts.shown().size(), before);
        EXPECT_TRUE(prompts.shown().back().text.contains(Q(c.message))) << prompts.shown().back().text.toStdString();
        EXPECT_EQ(Stored(1, "LATNAME"), Q("edit_f"));
        EXPECT_EQ(Stored(1, "FORMULA"), Q("1"));
        if (c.answer == mrYes) {
            EXPECT_EQ(editor.focusWidget(), editor.geFml);
        }
    }
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "1");
}

// A new row: its caption, the next number, and the function usable at once.
TEST_P(EditFmlForm, NewRowIsNumberedAndUsable)
{
    table.Insert();
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    EXPECT_EQ(editor.windowTitle(), Q("Новая Переменная/функция"));
    EXPECT_TRUE(editor.gbSave->isEnabled());
    Type(editor.geLatName, Q("new_f"));
    Type(editor.geFml, Q("edit_f(3) + 1"));
    editor.gcbRetType->setCurrentIndex(2);
    QTest::mouseClick(editor.gbOk, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(Stored(2, "LATNAME"), Q("new_f"));
    EXPECT_EQ(Stored(2, "RETTYPE"), Q("N"));
    EXPECT_EQ(Calc(Q("new_f")).toStdString(), "2");
}

// Clearing an argument's type moves the later arguments up a place.
TEST_P(EditFmlForm, ArgumentListHasNoGaps)
{
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    const auto choose = [&](int n, int type) {
        QComboBox* box = editor.gcbArgType[n];
        box->setCurrentIndex(type);
        emit box->activated(type);
    };
    choose(1, 1);
    editor.geArgDef[1]->setText(Q("\"x\""));
    editor.gcbArgAll[1]->setChecked(true);
    choose(2, 5);
    EXPECT_TRUE(editor.gcbArgType[3]->isEnabled());
    EXPECT_FALSE(editor.gcbArgType[4]->isEnabled());
    choose(0, 0);
    EXPECT_EQ(editor.gcbArgType[0]->currentIndex(), 1);
    EXPECT_EQ(editor.geArgDef[0]->text(), Q("\"x\""));
    EXPECT_TRUE(editor.gcbArgAll[0]->isChecked());
    EXPECT_EQ(editor.gcbArgType[1]->currentIndex(), 5);
    EXPECT_EQ(editor.gcbArgType[2]->currentIndex(), 0);
    EXPECT_FALSE(editor.geArgDef[2]->isEnabled());
    EXPECT_FALSE(editor.gcbArgType[3]->isEnabled());
    ASSERT_TRUE(editor.SaveRow());
    EXPECT_EQ(Stored(1, "ARG1TYPE"), Q("C"));
    EXPECT_EQ(Stored(1, "ARG2TYPE"), Q("D"));
    EXPECT_EQ(Stored(1, "ARG3TYPE"), QString());
}

// The tool-bar command "DOUBLE" copies the current row; another text does nothing.
TEST_P(EditFmlForm, DoubleCommandCopiesTheCurrentRow)
{
    TTfCom com;
    com.Table = &table;
    TabTranCustButtonClick(com, QStringLiteral("CMPXXX"));
    EXPECT_EQ(RowCount(), 1);
    TabTranCustButtonClick(com, QStringLiteral("DOUBLE"));
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(Stored(2, "LOCNAME"), Q("правка_ф"));
    EXPECT_EQ(Stored(2, "ARG1DEF"), Q("5"));
    com.Table = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Servers, EditFmlForm, kBothServers, XTableDriverName);

// The data sources of a function: a collect table with its conditions and index, and a
// named query of QUERTRAN.DAT with its parameters; the formula constructor and "&Авто".
class EditFmlSources : public EditFmlForm {
protected:
    void SetUp() override
    {
        EditFmlForm::SetUp();
        if (HasFailure()) return;
        MakeItems();
        InstallTabTranQueries();
        TQueryInfo sum;
        sum.Name = Q("Q_IDS");
        sum.Description = Q("Номера после");
        sum.DatabaseName = Q("XTEST");
        sum.SQL = Q("SELECT ID, NAIM FROM ITEMS WHERE ID > :MINID ORDER BY ID");
        TQueryParam* p = sum.Params.Add();
        p->Name = Q("MINID");
        p->TypeCode = qvtNumber;
        p->Value = Q("1");
        TFieldDesc* id = sum.Fields.Add();
        id->Name = Q("ID");
        id->TypeCode = qvtNumber;
        TFieldDesc* naim = sum.Fields.Add();
        naim->Name = Q("NAIM");
        naim->TypeCode = qvtString;
        TQueryInfo untyped;
        untyped.Name = Q("Q_UNTYPED");
        untyped.DatabaseName = Q("XTEST");
        untyped.SQL = Q("SELECT ID FROM ITEMS WHERE NAIM = :WHO");
        untyped.Params.Add()->Name = Q("WHO");
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(Q("QUERTRAN.DAT"))));
        store.SetSign(2, Q("QR"));
        sum.Save(store);
        untyped.Save(store);
        store.Close();
    }
    void TearDown() override
    {
        SetExprBuilderForTypes({});
        EditFmlForm::TearDown();
    }
    // Chooses an entry of a list as the user does; false when the list has no such entry.
    static bool Choose(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        if (i < 0) return false;
        box->setCurrentIndex(i);
        emit box->activated(i);
        return true;
    }
    static QString Saved(const QString& column) { return Stored(1, column); }
    // A click on the box of a check box (a wide one takes no click beyond its text).
    static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
};

// A collect table with formula conditions, then with SQL conditions alone: the controls
// that depend on the choice, what is stored, and what the function computes at once.
TEST_P(EditFmlSources, CollectTableWithItsConditions)
{
    EXPECT_EQ(Calc(Q("edit_f(4)")).toStdString(), "1");
    {
        TEditFml editor;
        ASSERT_TRUE(editor.LoadRow(table));
        editor.show();
        EXPECT_FALSE(editor.PageControl1->isTabEnabled(1));
        EXPECT_FALSE(editor.gcbSbor->isEnabled());
        // The dropped list draws the key, a line and the description.
        editor.gcbTable->showPopup();
        QApplication::processEvents();
        EXPECT_GE(editor.gcbTable->view()->width(), 340);
        editor.gcbTable->view()->window()->grab().save(
            QStringLiteral("edit_fml_tables_%1.png").arg(XTableDriverName({GetParam(), 0}).c_str()));
        editor.gcbTable->hidePopup();
        EXPECT_EQ(editor.gcbTable->itemData(1, Qt::UserRole + 1).toString(), Q("<Без таблицы>"));
        EXPECT_EQ(editor.gcbTable->itemText(1), Q("MEMORY"));
        ASSERT_TRUE(Choose(editor.gcbTable, Q("ITEMS")));
        EXPECT_TRUE(editor.PageControl1->isTabEnabled(1));
        EXPECT_EQ(editor.gcbSbor->currentText(), Q("SBOR_OB"));
        EXPECT_EQ(editor.lFml->text(), Q("&Формула ЯФПТ:"));
        Type(editor.geFml, Q("ID"));
        editor.PageControl1->setCurrentIndex(1);
        Type(editor.geCondJFPT[0], Q("ID < @1"));
        editor.grab().save(QStringLiteral("edit_fml_conds_%1.png").arg(XTableDriverName({GetParam(), 0}).c_str()));
        QTest::mouseClick(editor.gbSave, Qt::LeftButton);
        EXPECT_EQ(Saved("SBORTABLE"), Q("ITEMS"));
        EXPECT_EQ(Saved("SBORFUNC"), Q("SBOR_OB"));
        EXPECT_EQ(Saved("SBORJFPT1"), Q("ID < @1"));
        EXPECT_EQ(Calc(Q("edit_f(4)")).toStdString(), "6");
        EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "10");

        // SQL conditions alone: the formula conditions are emptied and closed.
        editor.PageControl1->setCurrentIndex(0);
        Tick(editor.gcbUseSQL);
        EXPECT_TRUE(editor.gcbUseSQL->isChecked());
        EXPECT_EQ(editor.lFml->text(), Q("&Формула SQL:"));
        EXPECT_FALSE(editor.geCondJFPT[0]->isEnabled());
        EXPECT_TRUE(editor.geCondJFPT[0]->text().isEmpty());
        editor.PageControl1->setCurrentIndex(1);
        Type(editor.geCondSQL[0], Q("ID < 3"));
        QTest::mouseClick(editor.gbOk, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_EQ(Saved("SBORJFPT1"), QString());
    EXPECT_EQ(Saved("SBORSQL1"), Q("ID < 3"));
    EXPECT_EQ(Saved("OPTIONS"), Q("1"));
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "3");

    // Loaded again, the row shows what was stored.
    TEditFml again;
    ASSERT_TRUE(again.LoadRow(table));
    EXPECT_EQ(again.gcbTable->currentText(), Q("ITEMS"));
    EXPECT_TRUE(again.gcbUseSQL->isChecked());
    EXPECT_EQ(again.geCondSQL[0]->text(), Q("ID < 3"));
    EXPECT_FALSE(again.gbSave->isEnabled());
}

// The index's description beside the list: while the list is dropped it follows the entry
// under the cursor; closed without a choice it shows the chosen index's again.
TEST_P(EditFmlSources, IndexDescriptionFollowsTheHighlightedEntry)
{
    TTblInfo items;
    GetTblMan()->ReadTblInfo(Q("ITEMS"), items);
    items.Indexes.FindByName(Q("ITEMS_PK"))->Caption = Q("По коду");
    items.Indexes.FindByName(Q("ITEMS_NAIM"))->Caption = Q("По наименованию");
    GetTblMan()->SaveTblInfo(items, false);

    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    ASSERT_TRUE(Choose(editor.gcbTable, Q("ITEMS")));
    ASSERT_TRUE(Choose(editor.gcbIndex, Q("ITEMS_NAIM")));
    EXPECT_EQ(editor.lIndex->text(), Q("По наименованию"));
    editor.PageControl1->setCurrentIndex(2);
    editor.gcbIndex->showPopup();
    QAbstractItemView* view = editor.gcbIndex->view();
    ASSERT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(editor.lIndex->text(), Q("По коду"));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(editor.lIndex->text(), QString());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(editor.gcbIndex->currentText(), Q("ITEMS_NAIM"));
    EXPECT_EQ(editor.lIndex->text(), Q("По наименованию"));
}

// The index page: open for a real table without SQL conditions; its slots take the types and
// captions of the index's fields; an index the table lacks is named.
TEST_P(EditFmlSources, IndexOfTheCollectTable)
{
    {
        TEditFml editor;
        ASSERT_TRUE(editor.LoadRow(table));
        editor.show();
        EXPECT_FALSE(editor.PageControl1->isTabEnabled(2));
        ASSERT_TRUE(Choose(editor.gcbTable, Q("ITEMS")));
        EXPECT_TRUE(editor.PageControl1->isTabEnabled(2));
        ASSERT_TRUE(Choose(editor.gcbIndex, Q("ITEMS_NAIM")));
        EXPECT_TRUE(editor.geIdxVal[0]->isEnabled());
        EXPECT_EQ(editor.lIdxVal[0]->text(), Q("Наименование:"));
        EXPECT_TRUE(editor.geIdxVal[1]->isEnabled());
        EXPECT_FALSE(editor.geIdxVal[2]->isEnabled());
        Type(editor.geFml, Q("ID"));
        editor.PageControl1->setCurrentIndex(2);
        Type(editor.geIdxVal[0], Q("\"A_B\""));
        editor.grab().save(QStringLiteral("edit_fml_index_%1.png").arg(XTableDriverName({GetParam(), 0}).c_str()));
        ASSERT_TRUE(editor.SaveRow());
        EXPECT_EQ(Saved("SBORINDEX"), Q("ITEMS_NAIM"));
        EXPECT_EQ(Saved("SBORIND1"), Q("\"A_B\""));
        EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "4");

        // An SQL condition closes the index.
        editor.PageControl1->setCurrentIndex(1);
        Type(editor.geCondSQL[0], Q("ID > 1"));
        EXPECT_FALSE(editor.PageControl1->isTabEnabled(2));
        EXPECT_FALSE(editor.geIdxVal[0]->isEnabled());
    }
    TTblInfo info;
    GetTblMan()->ReadTblInfo(Q("TABTRAN"), info);
    db->Execute(Q("UPDATE %1 SET %2 = 'NO_SUCH'").arg(info.PhysicalName, info.FindField(Q("SBORINDEX"))->FieldName));
    table.Refresh();
    prompts.Answer(mrOk, Q("В таблице \"ITEMS\" отсутствует описание индекса \"NO_SUCH\""));
    TEditFml editor;
    EXPECT_TRUE(editor.LoadRow(table));
    EXPECT_TRUE(prompts.AllAnswered());

    // A collect function the list does not have is named.
    db->Execute(Q("UPDATE %1 SET %2 = 'SBOR_NO'").arg(info.PhysicalName, info.FindField(Q("SBORFUNC"))->FieldName));
    table.Refresh();
    prompts.Answer(mrOk, Q("Указано неверное значение функции сбора \"SBOR_NO\""))
        .Answer(mrOk, Q("отсутствует описание индекса"));
    TEditFml bad;
    EXPECT_TRUE(bad.LoadRow(table));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(bad.gcbSbor->currentIndex(), 0);
}

// "&Авто" compiles the formula over the arguments and the data source; an error gives no type
// and no message.
TEST_P(EditFmlSources, AutoTypeFollowsTheFormula)
{
    const struct {
        const char* formula;
        int argType;
        const char* table;
        int expected;
    } cases[] = {
        {"", 0, "", 0},
        {"1 + 2", 0, "", 2},
        {"\"a\" + \"b\"", 0, "", 1},
        {"@1 + \"!\"", 1, "", 1},
        {"@1 > 2", 2, "", 4},
        {"no_such_name + 1", 0, "", 0},
        {"@1", 0, "", 0},
        {"ITEMS.NAIM", 0, "ITEMS", 1},
    };
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        editor.gcbArgType[0]->setCurrentIndex(c.argType);
        if (*c.table) ASSERT_TRUE(Choose(editor.gcbTable, Q(c.table)));
        editor.geFml->setPlainText(Q(c.formula));
        editor.gcbRetType->setCurrentIndex(3);
        QTest::mouseClick(editor.gbAutoType, Qt::LeftButton);
        EXPECT_EQ(editor.gcbRetType->currentIndex(), c.expected);
    }
}

// A query source: an unknown stored name is shown as such, a query's parameters are taken
// over (an untyped one warned of), stored with their kinds, and the function sums the rows.
TEST_P(EditFmlSources, QuerySourceWithItsParameters)
{
    TTblInfo info;
    GetTblMan()->ReadTblInfo(Q("TABTRAN"), info);
    db->Execute(Q("UPDATE %1 SET %2 = 'GONE'").arg(info.PhysicalName, info.FindField(Q("SQL_NAME"))->FieldName));
    table.Refresh();
    {
        TEditFml editor;
        ASSERT_TRUE(editor.LoadRow(table));
        editor.show();
        EXPECT_TRUE(editor.rbQuery->isChecked());
        EXPECT_TRUE(editor.pSQL->isVisible());
        EXPECT_FALSE(editor.pAddFuncs->isVisible());
        EXPECT_EQ(editor.gcbSQL->currentIndex(), 0);
        EXPECT_EQ(editor.gcbSQL->currentText(), Q("GONE=<Неизвестный SQL-запрос>"));
        EXPECT_FALSE(editor.gbSQLParams->isEnabled());
        EXPECT_EQ(editor.geSqlDatFileName->toolTip(), Q("Имя по умолчанию - \"QUERTRAN.DAT\""));

        prompts.Answer(mrOk, Q("Не определен тип параметра 'WHO' в запросе."));
        ASSERT_TRUE(Choose(editor.gcbSQL, Q("Q_UNTYPED=")));
        EXPECT_TRUE(prompts.AllAnswered());
        prompts.Answer(mrOk, Q("Не определен тип как минимум одного параметра 'WHO'"));
        QTest::mouseClick(editor.gbSQLParams, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());

        ASSERT_TRUE(Choose(editor.gcbSQL, Q("Q_IDS=Номера после")));
        EXPECT_EQ(editor.lSQLDescr->text(), Q("Номера после"));
        ASSERT_EQ(editor.Params.Count(), 1);
        EXPECT_TRUE(editor.gbSQLParams->isEnabled());
        TFConditionQuery::TMyParam* p = editor.Params.Items(0);
        p->Value = TMValue(3.0);
        p->IsEmpty = false;
        Tick(editor.gcbSQLDoSum);
        Type(editor.geFml, Q("ID"));
        editor.grab().save(QStringLiteral("edit_fml_query_%1.png").arg(XTableDriverName({GetParam(), 0}).c_str()));
        ASSERT_TRUE(editor.SaveRow());
    }
    EXPECT_EQ(Saved("SQL_NAME"), Q("Q_IDS"));
    EXPECT_EQ(Saved("SQL_DOSUM"), Q("1"));
    EXPECT_EQ(Saved("SQL_PRM_NAME1"), Q("MINID"));
    EXPECT_EQ(Saved("SQL_PRM_VALUE1"), Q("3"));
    EXPECT_EQ(Saved("SQL_PRM_ISVAL"), Q("1"));
    EXPECT_EQ(Saved("SBORTABLE"), QString());
    EXPECT_EQ(Calc(Q("edit_f")).toStdString(), "9");

    TEditFml again;
    ASSERT_TRUE(again.LoadRow(table));
    EXPECT_EQ(again.gcbSQL->currentText(), Q("Q_IDS=Номера после"));
    ASSERT_EQ(again.Params.Count(), 1);
    EXPECT_FALSE(again.Params.Items(0)->IsEmpty);
    EXPECT_EQ(again.Params.Items(0)->Value.AsText(), Q("3"));
    EXPECT_TRUE(again.gcbSQLDoSum->isChecked());
    // Another store named: the list is that store's.
    {
        TQueryInfo other;
        other.Name = Q("Q_OTHER");
        other.Description = Q("Другой");
        other.SQL = Q("SELECT ID FROM ITEMS");
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(Q("OTHER.DAT"))));
        store.SetSign(2, Q("QR"));
        other.Save(store);
        store.Close();
    }
    again.show();
    QApplication::setActiveWindow(&again);
    again.geSqlDatFileName->setFocus();
    again.geSqlDatFileName->selectAll();
    QTest::keyClicks(again.geSqlDatFileName, dir.File(Q("OTHER.DAT")));
    QTest::keyClick(again.geSqlDatFileName, Qt::Key_Tab);
    ASSERT_EQ(again.gcbSQL->count(), 1);
    EXPECT_EQ(again.gcbSQL->currentText(), Q("Q_OTHER=Другой"));
    EXPECT_EQ(again.Params.Count(), 0);
    EXPECT_FALSE(again.gbSQLParams->isEnabled());
}

// "Создать группу...": a new group is written to TABGROUP once and chosen; the row keeps it.
TEST_P(EditFmlSources, GroupIsCreatedOnce)
{
    const auto groups = [](const QString& name) {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT COUNT(*) FROM TABGROUP WHERE GRP = '" + name + "' AND DESCR = '" + name + "'";
        q.Open();
        return q.Fields()[0].AsInteger();
    };
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    EXPECT_EQ(editor.gcbGroup->currentText(), Q("<(нет)>"));
    prompts.AnswerText(Q("  "));
    QTest::mouseClick(editor.gbGroup, Qt::LeftButton);
    EXPECT_EQ(editor.gcbGroup->count(), 1);
    prompts.AnswerText(Q("Налоги"));
    QTest::mouseClick(editor.gbGroup, Qt::LeftButton);
    EXPECT_EQ(editor.gcbGroup->currentText(), Q("Налоги"));
    EXPECT_EQ(groups(Q("Налоги")), 1);
    EXPECT_TRUE(editor.gbSave->isEnabled());
    prompts.AnswerText(Q("Налоги")).Answer(mrOk, Q("Группа с таким именем уже есть!"));
    QTest::mouseClick(editor.gbGroup, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(groups(Q("Налоги")), 1);
    ASSERT_TRUE(editor.SaveRow());
    EXPECT_EQ(Saved("GRP"), Q("Налоги"));

    TEditFml again;
    ASSERT_TRUE(again.LoadRow(table));
    EXPECT_EQ(again.gcbGroup->currentText(), Q("Налоги"));
}

// "Создать группу..." from a window with a group tree: the group is written through the
// window's group data set under the parent the selected node gives, and its node appears in
// the tree where the stored parent puts it, as the tree's next reading shows it.
TEST_P(EditFmlSources, GroupMadeInATreeWindowAppearsInItsTree)
{
    db->Execute(Q("INSERT INTO TABGROUP (GRP, DESCR, SUBCOD) VALUES ('Налоги', 'Налоги', '0')"));
    db->Execute(Q("INSERT INTO TABGROUP (GRP, DESCR, SUBCOD) VALUES ('НДС', 'НДС', 'Налоги')"));
    TXTable groupData;
    groupData.SetTblAlias(QStringLiteral("TABGROUP"));
    groupData.Open();
    TDBTreeView tree;
    tree.DataSet = &groupData;
    tree.Caption1 = Q("Все группы");
    tree.Caption2 = Q("По группам");
    tree.TopGroupText = Q("0");
    tree.TreeSQL = Q("SELECT GRP, SUBCOD, DESCR FROM TABGROUP");
    tree.BuildTree();
    const auto subcod = [](const QString& name) {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT SUBCOD, DESCR FROM TABGROUP WHERE GRP = '" + name + "'";
        q.Open();
        return q.Eof() ? Q("<no row>") : q.Fields()[0].AsString().trimmed() + u'/' + q.Fields()[1].AsString().trimmed();
    };
    const auto parentText = [&tree](const QString& name) {
        const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.size() != 1) return Q("<%1 nodes>").arg(found.size());
        return found[0]->parent() ? found[0]->parent()->text(0) : Q("<root>");
    };
    const struct {
        const char* selected;
        const char* name;
        const char* stored;  // SUBCOD/DESCR as SQL reads them
        const char* under;   // the node the new one hangs under
    } cases[] = {
        {"НДС", "Ставки", "НДС/Ставки", "НДС"},            // below the first level: under it
        {"Налоги", "Сборы", "0/Сборы", "По группам"},      // a group of the first level: the root
        {"Все группы", "Прочее", "0/Прочее", "По группам"},  // a top node: the node after it
    };
    for (const auto& c : cases) {
        TEditFml editor;
        editor.GroupTree = &tree;
        editor.GroupData = &groupData;
        ASSERT_TRUE(editor.LoadRow(table));
        editor.show();
        const auto found = tree.findItems(Q(c.selected), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << c.selected;
        tree.setCurrentItem(found[0]);
        prompts.AnswerText(Q(c.name));
        QTest::mouseClick(editor.gbGroup, Qt::LeftButton);
        EXPECT_EQ(editor.gcbGroup->currentText(), Q(c.name));
        EXPECT_EQ(subcod(Q(c.name)), Q(c.stored)) << c.name;
        EXPECT_EQ(parentText(Q(c.name)), Q(c.under)) << c.name;
        EXPECT_TRUE(tree.findItems(Q(c.under), Qt::MatchExactly | Qt::MatchRecursive)[0]->isExpanded()) << c.name;
        ASSERT_TRUE(editor.SaveRow());
        EXPECT_EQ(Saved("GRP"), Q(c.name));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // Read again, the tree has the same shape.
    tree.BuildTree();
    EXPECT_EQ(parentText(Q("Ставки")), Q("НДС"));
    EXPECT_EQ(parentText(Q("Сборы")), Q("По группам"));
    EXPECT_EQ(parentText(Q("Прочее")), Q("По группам"));
    // A name the tree's table has is not written twice, and its node is not doubled.
    TEditFml editor;
    editor.GroupTree = &tree;
    editor.GroupData = &groupData;
    ASSERT_TRUE(editor.LoadRow(table));
    prompts.AnswerText(Q("Ставки")).Answer(mrOk, Q("Группа с таким именем уже есть!"));
    editor.CreateGroup();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(parentText(Q("Ставки")), Q("НДС"));
}

// F7 opens the constructor with the sets the edit needs and the result type it wants; the
// sets are gone afterwards, and an accepted text lands in the edit.
TEST_P(EditFmlSources, F7OpensTheConstructorWithItsSets)
{
    struct TCall {
        bool sum = false;
        bool field = false;
        int kind = -1;
    };
    std::vector<TCall> calls;
    TEvaluate* seen = nullptr;
    SetExprBuilderForTypes([&](TEvaluate& ev, const TExprArgTypes& types, int kind) {
        seen = &ev;
        calls.push_back({ev.FindId(Q("СУММА")) != nullptr, ev.FindId(Q("ITEMS.NAIM")) != nullptr, kind});
        EXPECT_EQ(types.Types[0], vtNumber);
        ev.SetText(ev.GetText() + Q(" + 1"));
        return true;
    });
    TEditFml editor;
    ASSERT_TRUE(editor.LoadRow(table));
    editor.show();
    QTest::keyClick(editor.geFml, Qt::Key_F7);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].sum);
    EXPECT_EQ(calls[0].kind, int(vtOther));
    EXPECT_EQ(editor.geFml->toPlainText(), Q("1 + 1"));
    EXPECT_TRUE(editor.gbSave->isEnabled());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->FindId(Q("СУММА")), nullptr);

    ASSERT_TRUE(Choose(editor.gcbTable, Q("ITEMS")));
    QTest::keyClick(editor.geFml, Qt::Key_F7);
    editor.PageControl1->setCurrentIndex(1);
    editor.geCondJFPT[2]->setText(Q("ID > 2"));
    QTest::keyClick(editor.geCondJFPT[2], Qt::Key_F7);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[1].sum);
    EXPECT_TRUE(calls[1].field);
    EXPECT_TRUE(calls[2].field);
    EXPECT_EQ(calls[2].kind, int(vtLogical));
    EXPECT_EQ(editor.geCondJFPT[2]->text(), Q("ID > 2 + 1"));
    EXPECT_EQ(seen->FindId(Q("ITEMS.NAIM")), nullptr);

    // In SQL mode the formula has no constructor.
    editor.PageControl1->setCurrentIndex(0);
    Tick(editor.gcbUseSQL);
    QTest::keyClick(editor.geFml, Qt::Key_F7);
    EXPECT_EQ(calls.size(), 3u);
}

// "Импорт функций" stops with its message at a table not named TABTRAN and at a store without
// TABTRAN_VYB, and does nothing when "Открыть таблицу" is cancelled; no row is written.
TEST_P(EditFmlSources, ImportRefusals)
{
    const auto previous = TFGetTable::ChooseFile;
    QString picked;
    TFGetTable::ChooseFile = [&picked](QWidget*) { return picked; };
    TTfCom com;
    com.Table = &table;
    const auto pick = [](QDialog& d) {
        auto& dialog = static_cast<TFGetTable&>(d);
        // The file edit takes the chosen file only while it can hold the focus.
        QApplication::setActiveWindow(&dialog);
        dialog.gcbDbAliasesP->hidePopup();
        dialog.gcbDbAliasesP->setCurrentIndex(0);
        emit dialog.gcbDbAliasesP->activated(0);
        QTest::mouseClick(dialog.bOk, Qt::LeftButton);
    };
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"/data/old/MYTABTRAN.db", "Для импорта функций можно выбирать\nтолько таблицу с именем TABTRAN"},
        {"/data/old/tabtran.db", "В хранилище запросов QUERTRAN.DAT нет запроса TABTRAN_VYB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        picked = Q(c.file);
        WhenModal(QStringLiteral("FGetTable"), pick);
        prompts.Answer(mrOk, Q(c.message));
        TabTranImport(com);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().text, Q(c.message));
    }
    const size_t before = prompts.shown().size();
    WhenModal(QStringLiteral("FGetTable"), [](QDialog& d) { QTest::mouseClick(static_cast<TFGetTable&>(d).Button2, Qt::LeftButton); });
    TabTranImport(com);
    EXPECT_EQ(prompts.shown().size(), before);
    EXPECT_EQ(RowCount(), 1);
    TFGetTable::ChooseFile = previous;
    com.Table = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Servers, EditFmlSources, kBothServers, XTableDriverName);

