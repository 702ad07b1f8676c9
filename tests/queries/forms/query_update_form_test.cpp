// "Обновление запроса" from the query editor: the tables of the query's text, the fields of
// the query that the chosen table has, the three statements built line for line and run over
// the database, the n-th word of a text.

#include "queries/forms/query_edit_form.h"
#include "queries/forms/query_update_form.h"
#include "query_view_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Texts in list order, whatever order the items were selected in, so results can be compared with
// a fixed list.
QStringList Items(const QListWidget* list, bool selectedOnly = false)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected()) items << list->item(i)->text();
    return items;
}

// Clicks the item as a user would. The click goes to the viewport because item views take mouse
// events there, and visualItemRect() is in its coordinates. The text must match exactly one item;
// otherwise the assertion ends this helper only, and the calling test goes on.
void ClickItem(QListWidget* list, const QString& text)
{
    const auto rows = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
}

// Writes a picture only when TRAMIN_PNG_DIR is set and not empty, so an ordinary run leaves no
// files.
void Grab(QWidget& w, const char* name)
{
    if (const QByteArray dir = qgetenv("TRAMIN_PNG_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

class QueryUpdateFormTest : public QueryViewTest {
protected:
    // Opens an editor on the fixture's info, with the old full name set before Open(). Pending
    // events are processed so that the form is laid out and shown before a test clicks on it.
    std::unique_ptr<TfrmQueryEdit> Editor()
    {
        auto editor = std::make_unique<TfrmQueryEdit>(nullptr, false, nullptr, info);
        editor->FOldFullName = info.FullName();
        editor->Open();
        editor->show();
        QApplication::processEvents();
        return editor;
    }
    // The parameters are bound after the text is assigned and before it runs, since they are
    // looked up by the names in that text.
    void Exec(const QString& sql, const std::function<void(TQuery&)>& bind)
    {
        TQuery q;
        q.DatabaseName = kDb;
        q.SQL = QStringList{sql};
        bind(q);
        q.ExecSQL();
    }
    // Joins both values into one string, such as "Альфа|10.0", so one comparison covers the row.
    QString Row(int id)
    {
        return Query(QStringLiteral("SELECT NAME || '|' || AMOUNT FROM QC WHERE ID = ") + QString::number(id)).toString();
    }
};

}  // namespace

TEST(QueryUpdateStatements, TheLinesOfTheThreeStatements)
{
    struct Case {
        const char* what;
        QStringList fields, keys;
        QStringList update, insert, remove;
    };
    // Key parameters carry the prefix OLD_, so a field that is both changed and a key gets two
    // parameters, the new value and the one to search by. If either list is empty all three
    // statements are empty, even the insert, which names no key. The trailing spaces are part of
    // the expected lines.
    const Case cases[] = {
        {"one field and one key",
         {"A"},
         {"K"},
         {"UPDATE T SET ", "  A= :A", "WHERE ", "  K= :OLD_K"},
         {"INSERT INTO T", "(", "  A", ") ", "VALUES ", "( ", "  :A", ") "},
         {"DELETE FROM T", "WHERE ", "  K= :OLD_K"}},
        {"two of each: commas and AND between them only",
         {"A", "B"},
         {"K", "L"},
         {"UPDATE T SET ", "  A= :A,", "  B= :B", "WHERE ", "  K= :OLD_K AND", "  L= :OLD_L"},
         {"INSERT INTO T", "(", "  A,", "  B", ") ", "VALUES ", "( ", "  :A,", "  :B", ") "},
         {"DELETE FROM T", "WHERE ", "  K= :OLD_K AND", "  L= :OLD_L"}},
        {"no key field", {"A"}, {}, {}, {}, {}},
        {"no changed field", {}, {"K"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const TUpdateStatements s = BuildUpdateStatements(QStringLiteral("T"), c.fields, c.keys);
        EXPECT_EQ(s.Update, c.update) << c.what;
        EXPECT_EQ(s.Insert, c.insert) << c.what;
        EXPECT_EQ(s.Delete, c.remove) << c.what;
    }
}

TEST(QueryUpdateStatements, TheNthWordOfAText)
{
    struct Case {
        const char* text;
        const char* delimiters;
        int n;
        int start;
        const char* word;
    };
    // Starts count from 1, and 0 with an empty word means there is no such word. A run of
    // delimiters counts as one: in "a,,b" the second word starts at 4. In "SELECT  A.X FROM QC"
    // the words are SELECT at 1, A at 9 and X at 11. Positions count characters and not bytes, so
    // PANEL starts at 7 after four Cyrillic letters.
    const Case cases[] = {
        {"a,,b", ",", 1, 1, "a"},
        {"a,,b", ",", 2, 4, "b"},
        {"a,,b", ",", 3, 0, ""},
        {",a", ",", 1, 2, "a"},
        {"", ",", 1, 0, ""},
        {"SELECT  A.X FROM QC", " .", 3, 11, "X"},
        {"[Тест.PANEL]", "[.]", 2, 7, "PANEL"},
        {"a§b", "§", 1, 1, "a§b"},  // only characters below 128 delimit
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text), delimiters = QString::fromUtf8(c.delimiters);
        EXPECT_EQ(FindWordStart(c.n, text, delimiters), c.start) << c.text << " " << c.n;
        EXPECT_EQ(ExtractNthWord(c.n, text, delimiters), QString::fromUtf8(c.word)) << c.text << " " << c.n;
    }
}

// PANEL over QC: its stored statements shown, QC offered, the query's fields that QC has in
// both lists; a changed-field and key choice builds the statements, which the editor takes on
// OK and which change the rows of QC when run.
TEST_F(QueryUpdateFormTest, TheEditorsStatementsAreBuiltFromTheChosenFieldsAndChangeTheTable)
{
    auto editor = Editor();
    ASSERT_TRUE(editor->btnUpdate->isEnabled());
    QStringList offered, keys, fields;
    int firstPage = -1;
    QString storedUpdate;
    // The handler is registered before the click on btnUpdate, because that click does not return
    // until the dialog closes. What it sees is kept in the outer variables and checked afterwards.
    WhenModal(QStringLiteral("frmUpdate"), [&](QDialog& d) {
        auto& w = static_cast<TfrmUpdate&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Обновление запроса"));
        firstPage = w.Pages->currentIndex();
        storedUpdate = w.memUpdate->toPlainText();
        for (int i = 0; i < w.cbTables->count(); ++i) offered << w.cbTables->itemText(i);
        w.Pages->setCurrentIndex(0);
        w.cbTables->setFocus();
        QTest::keyClick(w.cbTables, Qt::Key_Down);
        // QC is the only table offered, so the Down key may leave the index where it was. Emitting
        // the signal by hand makes sure the choice is handled.
        w.cbTables->activated(w.cbTables->currentIndex());
        // Taken before any click, so these are the items the dialog selected by itself. The clicks
        // below then deselect, leaving ID as the key and NAME and AMOUNT as the changed fields.
        keys = Items(w.lbKeyFields, true);
        fields = Items(w.lbUpdateFields, true);
        // The key is ID alone; ID is not changed.
        ClickItem(w.lbKeyFields, QStringLiteral("NAME"));
        ClickItem(w.lbKeyFields, QStringLiteral("AMOUNT"));
        ClickItem(w.lbUpdateFields, QStringLiteral("ID"));
        Grab(w, "query_update_fields");
        QTest::mouseClick(w.btnCreate, Qt::LeftButton);
        EXPECT_EQ(w.Pages->currentIndex(), 1);
        Grab(w, "query_update_statements");
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
    EXPECT_EQ(firstPage, 1) << "a stored update text brings its page forward";
    EXPECT_EQ(storedUpdate, info.UpdateSQL);
    EXPECT_EQ(offered, QStringList{"QC"});
    EXPECT_EQ(keys, (QStringList{"ID", "NAME", "AMOUNT"})) << "NOSUCH is not a field of QC";
    EXPECT_EQ(fields, keys);
    const TQueryInfo& built = editor->Info();
    // The statement's lines are joined with a line feed, keeping the trailing spaces after SET and
    // WHERE.
    EXPECT_EQ(built.UpdateSQL, QStringLiteral("UPDATE QC SET \n  NAME= :NAME,\n  AMOUNT= :AMOUNT\nWHERE \n  ID= :OLD_ID"));
    EXPECT_EQ(built.InsertSQL, QStringLiteral("INSERT INTO QC\n(\n  NAME,\n  AMOUNT\n) \nVALUES \n( \n  :NAME,\n  :AMOUNT\n) "));
    EXPECT_EQ(built.DeleteSQL, QStringLiteral("DELETE FROM QC\nWHERE \n  ID= :OLD_ID"));
    EXPECT_TRUE(editor->btnSave->isEnabled());

    // Run over the database and read back.
    Exec(built.UpdateSQL, [](TQuery& q) {
        q.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Дельта"));
        q.ParamByName(QStringLiteral("AMOUNT")).SetAsFloat(7.5);
        q.ParamByName(QStringLiteral("OLD_ID")).SetAsInteger(2);
    });
    EXPECT_EQ(Row(2), QStringLiteral("Дельта|7.5"));
    EXPECT_EQ(Row(1), QStringLiteral("Альфа|10.0")) << "the other rows stay";
    // ID is not among the changed fields, so the insert does not name it and the new row is found
    // by its values instead.
    Exec(built.InsertSQL, [](TQuery& q) {
        q.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Эпсилон"));
        q.ParamByName(QStringLiteral("AMOUNT")).SetAsFloat(3);
    });
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE NAME = 'Эпсилон' AND AMOUNT = 3")).toInt(), 1);
    Exec(built.DeleteSQL, [](TQuery& q) { q.ParamByName(QStringLiteral("OLD_ID")).SetAsInteger(3); });
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC WHERE ID = 3")).toInt(), 0);
    // One row was added and one deleted, so a total of 4 also shows that the delete took no row
    // but number 3.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM QC")).toInt(), 4);
}

// No key field: nothing is built and every memo is empty; Отмена leaves the editor's texts.
TEST_F(QueryUpdateFormTest, WithoutAKeyNothingIsBuiltAndCancelKeepsTheTexts)
{
    auto editor = Editor();
    QStringList memos;
    WhenModal(QStringLiteral("frmUpdate"), [&](QDialog& d) {
        auto& w = static_cast<TfrmUpdate&>(d);
        w.Pages->setCurrentIndex(0);
        w.cbTables->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), so the signal is sent by hand to fill the
        // field lists.
        w.cbTables->activated(0);
        // Only the keys are cleared, the changed fields stay selected; the missing key alone
        // empties all three memos, the insert included.
        w.lbKeyFields->clearSelection();
        QTest::mouseClick(w.btnCreate, Qt::LeftButton);
        memos << w.memUpdate->toPlainText() << w.memInsert->toPlainText() << w.memDelete->toPlainText();
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
    EXPECT_EQ(memos, (QStringList{"", "", ""}));
    // The memos were already empty when Отмена was pressed, so matching texts here show that the
    // dialog's contents were not taken over.
    EXPECT_EQ(editor->Info().UpdateSQL, info.UpdateSQL);
    EXPECT_EQ(editor->Info().DeleteSQL, info.DeleteSQL);
    EXPECT_FALSE(editor->btnSave->isEnabled());
}
