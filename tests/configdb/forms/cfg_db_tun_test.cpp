// The parameter editor "Настройка параметров конфигурационной базы." on each server, driven by
// keys and clicks: the grid's values written through the conversions, a refused value keeping
// its row, the history of the operator's own rows with the open ends shown empty and the
// range current today read-only, the administrator's renaming, WIDTH_COL kept.

#include "configdb/config_db_fixture.h"
#include "configdb/forms/cfg_db_tun.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Four codes in two groups, one code for each of the kinds string, integer, boolean and date. The
// fixture puts three of them into the XARACTER table as well; cfg_def stays known here only, so
// the tests can tell the two cases apart. An unknown code is answered with false.
class TwoGroups : public CfgDBDefinitions {
public:
    bool DescribeCode(const QString& code, TDescript& d) override
    {
        if (code == u"cfg_def")
            d = TDescript(code, QStringLiteral("Только в определениях"), ckString, false, QStringLiteral("по умолчанию"));
        else if (code == u"cfg_int")
            d = TDescript(code, QStringLiteral("Число"), ckInteger, false, QStringLiteral("0"));
        else if (code == u"cfg_flag")
            d = TDescript(code, QStringLiteral("Флаг"), ckBoolean, true, QStringLiteral("False"));
        else if (code == u"cfg_when")
            d = TDescript(code, QStringLiteral("Когда"), ckDate, false, QStringLiteral("01.01.2001"));
        else
            return false;
        return true;
    }
    QStringList DescribedCodes() override
    {
        return {QStringLiteral("cfg_int"), QStringLiteral("cfg_flag"), QStringLiteral("cfg_def"), QStringLiteral("cfg_when")};
    }
    // The order of the groups becomes the order of the editor's tabs, and the order of the codes
    // in a group the order of its rows. The tests address both by number.
    QStringList GetGroups() override { return {QStringLiteral("Начальная установка"), QStringLiteral("Условия работы")}; }
    bool GetGroupCodes(const QString& group, QStringList& codes) override
    {
        if (group == u"Начальная установка")
            codes << QStringLiteral("cfg_int") << QStringLiteral("cfg_flag") << QStringLiteral("cfg_def");
        else
            codes << QStringLiteral("cfg_when");
        return true;
    }
};

// Fills the parameter table, builds the pages the editor works on and gives the tests short ways
// to click, type and read. Values() and Scalar() go to the database by SQL, so a test can compare
// what is stored with what the grid shows.
class ParamEditorTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        cfg->RegisterDef(&def, false);
        cfg->ValueDatabase = QStringLiteral("TRAMIN");
        // XAR_TYPE agrees with the kinds in TwoGroups: 0 for the integer, 4 for the boolean, 3 for
        // the date.
        Exec(QStringLiteral("INSERT INTO XARACTER (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_int', 'Число', 0, 'F')"));
        Exec(QStringLiteral("INSERT INTO XARACTER (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_flag', 'Флаг', 4, 'T')"));
        Exec(QStringLiteral("INSERT INTO XARACTER (XAR_OBOZ, XAR_NAIM, XAR_TYPE, XAR_PRIV) VALUES ('cfg_when', 'Когда', 3, 'F')"));
    }
    void BuildPages()
    {
        // Open() may be called several times in one test, so the pages start empty or each group
        // would appear again.
        pages.clear();
        for (const QString& group : def.GetGroups()) {
            TParamEditorPage page;
            page.Group = group;
            QStringList codes;
            def.GetGroupCodes(group, codes);
            for (const QString& code : codes) page.Params.push_back({code, nullptr});
            // Called once the page has all its codes, since it fills in the entries already
            // present.
            cfg->ReadParamInfo(page.Params, true);
            pages.push_back(std::move(page));
        }
    }
    std::unique_ptr<TFCfgDBtun> Open(const QString& oper, bool admin)
    {
        BuildPages();
        auto editor = std::make_unique<TFCfgDBtun>(*cfg, pages, oper, QStringLiteral("TRAMIN"), admin);
        editor->show();
        // The window has to be active, because Type() finds the cell's editor through the
        // application's focus widget.
        QApplication::setActiveWindow(editor.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor;
    }
    // A real mouse click in the name column, so leaving the previous row happens as it would for a
    // user, including the writing of a pending value.
    static void ClickRow(TFCfgDBtun& e, int row)
    {
        QTest::mouseClick(e.SG1->viewport(), Qt::LeftButton, {}, e.SG1->visualItemRect(e.SG1->item(row, 0)).center());
    }
    // Types `text` into the value cell of the row and ends the edit with Enter.
    static void Type(TFCfgDBtun& e, int row, const QString& text)
    {
        e.SG1->setFocus();
        e.SG1->setCurrentCell(row, 1);
        QTest::keyClick(e.SG1, Qt::Key_F2);
        // F2 opens the cell's editor and moves the focus into it, so the focus widget is that line
        // edit. The checks below end only this helper when they fail, not the calling test.
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(e.SG1->isAncestorOf(line));
        line->selectAll();
        // Sent as text without a key code, so that Cyrillic letters such as those of "да" can be
        // typed too.
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, line, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Enter ends the editing of the cell but stores nothing; the value stays pending until the
        // row is left or the write button is pressed.
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Each row as its four cells joined with '|': a mark, begin, end and value. A missing cell
    // counts as empty, so a blank row reads "|||".
    static QStringList History(const TFCfgDBtun& e)
    {
        QStringList out;
        for (int r = 0; r < e.SG2->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells << (e.SG2->item(r, c) ? e.SG2->item(r, c)->text() : QString());
            out << cells.join(u'|');
        }
        return out;
    }
    // The rows of the code as "OPER=value" by plain SQL.
    QStringList Values(const QString& code)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD_OPER, XVALUE FROM X_VALUE WHERE XAR_OBOZ = :c ORDER BY COD_OPER, XVALUE");
        q.ParamByName(QStringLiteral("c")).SetAsString(code);
        q.Open();
        QStringList out;
        // The operator is trimmed, so blanks filling up the column do not disturb the comparison;
        // the value is taken as stored.
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed() + u'=' + q.Fields()[1].AsString();
        return out;
    }
    QString Scalar(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        return q.Eof() ? QString() : q.Fields()[0].AsString().trimmed();
    }

    TwoGroups def;
    std::vector<TParamEditorPage> pages;
};

TEST_P(ParamEditorTest, ValuesAreWrittenThroughTheirKindAndARefusedOneKeepsItsRow)
{
    user.admin = true;
    // A range from 1900-01-01 to 2095-12-07 is open at both ends, so this row is the one current
    // today, and a write for this operator changes it instead of adding another.
    AddRow(QStringLiteral("cfg_flag"), QStringLiteral("IVANOV"), QStringLiteral("1900-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("False"));
    auto e = Open(QStringLiteral("IVANOV"), true);
    ASSERT_EQ(e->TC1->count(), 2);
    ASSERT_EQ(e->SG1->rowCount(), 3);
    EXPECT_EQ(e->SG1->item(1, 1)->text(), QStringLiteral("Нет"));
    // Known to the definitions only: its default, and no caption to rename.
    ClickRow(*e, 2);
    EXPECT_EQ(e->SG1->item(2, 1)->text(), QStringLiteral("по умолчанию"));
    EXPECT_FALSE(e->BitBtn3->isEnabled());

    // "1" is no boolean: refused by type, nothing stored, the row stays selected and pending.
    Type(*e, 1, QStringLiteral("1"));
    EXPECT_TRUE(e->EditPending());
    // Queued before the click, as the message comes up while the row is being left. Only the start
    // of the text is given here; the whole of it is compared below.
    prompts.Answer(mrOk, QStringLiteral("Несоответствие значения типу: "));
    ClickRow(*e, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Ошибка ввода!"));
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Несоответствие значения типу: '1' - недопустимое логическое значение"));
    EXPECT_EQ(e->SG1->currentRow(), 1);
    EXPECT_TRUE(e->EditPending());
    EXPECT_EQ(Values(QStringLiteral("cfg_flag")), QStringList{QStringLiteral("IVANOV=False")});

    // "да" is true: leaving the row writes it first, for this operator, in his row current today.
    Type(*e, 1, QStringLiteral("да"));
    // The same click that was refused before now goes through, because the pending value can be
    // converted. The grid then shows it in its standard form, "Да".
    ClickRow(*e, 0);
    EXPECT_FALSE(e->EditPending());
    EXPECT_EQ(e->SG1->currentRow(), 0);
    EXPECT_EQ(Values(QStringLiteral("cfg_flag")), QStringList{QStringLiteral("IVANOV=True")});
    EXPECT_EQ(e->SG1->item(1, 1)->text(), QStringLiteral("Да"));

    // An integer by the write button; a text that is no integer is refused the same way.
    Type(*e, 0, QStringLiteral("12x"));
    prompts.Answer(mrOk, QStringLiteral("недопустимое целое значение"));
    QTest::mouseClick(e->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    // cfg_int has had no row so far, so an empty result proves that nothing was written.
    EXPECT_TRUE(Values(QStringLiteral("cfg_int")).isEmpty());
    Type(*e, 0, QStringLiteral("12"));
    QTest::mouseClick(e->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(Values(QStringLiteral("cfg_int")).size(), 1);
    // Only the value after '=' is compared; the operator under which it is stored is left open.
    EXPECT_TRUE(Values(QStringLiteral("cfg_int")).value(0).endsWith(QStringLiteral("=12")));

    // Cancel brings the shown value back and writes nothing.
    Type(*e, 0, QStringLiteral("77"));
    QTest::mouseClick(e->SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(e->EditPending());
    EXPECT_EQ(e->SG1->item(0, 1)->text(), QStringLiteral("12"));
    // Leaving the row after a cancel must not write 77 after all: no edit is pending any more, and
    // 12 is still stored.
    ClickRow(*e, 1);
    EXPECT_TRUE(Values(QStringLiteral("cfg_int")).value(0).endsWith(QStringLiteral("=12")));

    // A date of the second tab, stored as yyyymmdd.
    QTest::mouseClick(e->TC1, Qt::LeftButton, {}, e->TC1->tabRect(1).center());
    ASSERT_EQ(e->SG1->rowCount(), 1);
    Type(*e, 0, QStringLiteral("05.07.2001"));
    QTest::mouseClick(e->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(Values(QStringLiteral("cfg_when")).value(0).endsWith(QStringLiteral("=20010705")));
    EXPECT_EQ(e->SG1->item(0, 1)->text(), QStringLiteral("05.07.2001"));
    // The part from the fourth cell on, which is the value: the history shows the date in the form
    // it was typed, not as the stored 20010705.
    EXPECT_EQ(History(*e).value(0).section(u'|', 3), QStringLiteral("05.07.2001"));
    e->grab().save(QDir::current().filePath(QStringLiteral("cfg_db_tun.png")));

    // The administrator renames a caption of the parameter list.
    QTest::mouseClick(e->TC1, Qt::LeftButton, {}, e->TC1->tabRect(0).center());
    ClickRow(*e, 0);
    e->PageControl1->setCurrentWidget(e->TSh2);
    ASSERT_TRUE(e->BitBtn3->isEnabled());
    e->Efullnaim->setText(QStringLiteral("Число новое"));
    QTest::mouseClick(e->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT XAR_NAIM FROM XARACTER WHERE XAR_OBOZ = 'cfg_int'")),
              QStringLiteral("Число новое"));
    EXPECT_EQ(e->SG1->item(0, 0)->text(), QStringLiteral("Число новое"));
    e->grab().save(QDir::current().filePath(QStringLiteral("cfg_db_tun_admin.png")));

    // The name column's width is kept for the operator.
    e->SG1->horizontalHeader()->resizeSection(0, 233);
    // Closes the editor, and with that the column width is written under the code WIDTH_COL for
    // the operator. The next editor opened for him starts with it.
    QTest::mouseClick(e->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(Values(QStringLiteral("WIDTH_COL")), QStringList{QStringLiteral("IVANOV=233")});
    auto again = Open(QStringLiteral("IVANOV"), true);
    EXPECT_EQ(again->SG1->columnWidth(0), 233);
}

// The rows are in the form that History() returns. An empty `begin` or `end` stands for an open
// end or for no range at all.
struct HistoryCase {
    const char* oper;
    QStringList rows;
    const char* begin;  // the range current today, as shown
    const char* end;
};

TEST_P(ParamEditorTest, TheHistoryShowsTheOperatorsOwnRowsAndTheRangeOfTodayReadOnly)
{
    // Today is 15.06.2001.
    AddRow(QStringLiteral("cfg_flag"), QStringLiteral("IVANOV"), QStringLiteral("1900-01-01"), QStringLiteral("2000-12-31"),
           QStringLiteral("True"));
    AddRow(QStringLiteral("cfg_flag"), QStringLiteral("IVANOV"), QStringLiteral("2001-01-01"), QStringLiteral("2095-12-07"),
           QStringLiteral("False"));
    // A row of another operator. It appears in none of the expected histories, so it would show up
    // if the editor did not filter by operator.
    AddRow(QStringLiteral("cfg_flag"), QStringLiteral("PETROV"), QStringLiteral("2001-02-01"), QString(), QStringLiteral("True"));
    // The operator is empty here, which makes this the row that the case with the empty name
    // expects.
    AddRow(QStringLiteral("cfg_flag"), QString(), QStringLiteral("2001-03-01"), QStringLiteral("2001-12-31"),
           QStringLiteral("True"));
    // IVANOV sees his two rows with 1900-01-01 and 2095-12-07 shown as empty, and the current
    // range is that of the second row. SIDOROV has no row: his history is one blank line, and the
    // row stored without an operator is not shown in its place.
    const HistoryCase cases[] = {
        {"IVANOV", {QStringLiteral("x||31.12.2000|Да"), QStringLiteral("x|01.01.2001||Нет")}, "01.01.2001", ""},
        {"", {QStringLiteral("x|01.03.2001|31.12.2001|Да")}, "01.03.2001", "31.12.2001"},
        {"SIDOROV", {QStringLiteral("|||")}, "", ""},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.oper);
        auto e = Open(QLatin1String(c.oper), false);
        // Row 1 of the first tab is cfg_flag, the code all the rows above belong to.
        ClickRow(*e, 1);
        EXPECT_EQ(History(*e), c.rows);
        EXPECT_EQ(e->Edatbeg->text(), QLatin1String(c.begin));
        EXPECT_EQ(e->Edatend->text(), QLatin1String(c.end));
        // The write always places its value around today: the range is not to be edited.
        EXPECT_TRUE(e->Edatbeg->isReadOnly());
        EXPECT_TRUE(e->Edatend->isReadOnly());
        // No administrator's page for anyone else.
        EXPECT_FALSE(e->PageControl1->isTabVisible(0));
        if (QLatin1String(c.oper) == u"IVANOV") e->grab().save(QDir::current().filePath(QStringLiteral("cfg_db_tun_history.png")));
        e->close();
    }
}

// Every test of the editor runs once on each of the two servers, since the values go through SQL
// on both.
INSTANTIATE_TEST_SUITE_P(Drivers, ParamEditorTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
