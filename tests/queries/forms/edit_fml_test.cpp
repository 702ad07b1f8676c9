// "Переменная/функция" driven offscreen over the translator table of each server: an edited
// formula saved by "&Сохранить" is what the next formula calculates and what SQL reads back,
// a new row saved by OK is numbered and usable, refused entries keep the row, the argument
// list closes its gaps, and the form's tool-bar command copies the current row.

#include "commondb/tab_tran_fixture.h"
#include "platform/db/query.h"
#include "queries/forms/edit_fml.h"
#include "queries/forms/tab_tran_com.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_com.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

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
