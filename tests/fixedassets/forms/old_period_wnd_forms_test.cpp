// The closed and calculated periods window: what each mode lists and offers, the preset row,
// the choice by keyboard and double click, and deleting a summary period.

#include "fixedassets/forms/old_period_wnd.h"
#include "fixedassets/main_form_services.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_fixture.h"
#include "platform/db/query.h"
#include "on_modal.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_codes.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the window of periods, whose Tag selects what it lists and offers: 4 shows every period
// just for looking, 2 and 3 show the closed ones and may delete their summary, and 1 is used for
// choosing. The fixture stores four periods, alternately closed and open, and loads them into the
// shared `period` object the window lists from. A test sets Tag, CanDelete and the preset Period
// before showing the window; after OK, Period holds the chosen key. Deletions are confirmed
// through scripted prompts and checked in the summary tables.
class OldPeriodWndTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself, and the lines
        // below need its database.
        if (HasFatalFailure()) return;
        DescribeClose();
        // A closed period after one left open: the summaries still list it.
        AddClose(QStringLiteral("202501"), 1, QStringLiteral("2025-02-03"));
        AddClose(QStringLiteral("202502"), 0, QStringLiteral("2025-03-04"));
        AddClose(QStringLiteral("202503"), 1, QStringLiteral("2025-04-05"));
        AddClose(QStringLiteral("202504"), 0, QStringLiteral("2025-05-06"));
        // Comes after all four rows are stored, as the tests work on the periods this call reads.
        period.LoadClosedPeriods();
    }
    // The window shown (not modal) for the tag; the rows as "name|state|key".
    QStringList Shown(TOldPeriodWnd& wnd)
    {
        // The grid is read only after show(), since the tests set the tag and the preset between
        // construction and this call.
        wnd.show();
        QStringList rows;
        for (int r = 0; r < wnd.PeriodGrid->rowCount(); ++r) {
            QStringList cells;
            // Column 2, the calculation date, is left out of the text; column 3 is the key, hidden
            // from the user but still readable here.
            for (int c : {0, 1, 3}) {
                const QTableWidgetItem* item = wnd.PeriodGrid->item(r, c);
                // A cell without an item reads as empty text, so a blank row becomes "||".
                cells << (item ? item->text() : QString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Fills both summary tables with the same three rows, two for 202501 and one for 202503, so a
    // deletion in one shows against the untouched other. It is not part of SetUp, because the
    // failed deletion test needs the tables to be absent.
    void SummaryTables()
    {
        for (const char* alias : {"OC_ASVOD", "OC_SVVED"}) {
            DescribeTable(QString::fromLatin1(alias),
                          {{QStringLiteral("PERIOD"), TblKind::Character, 6, 0}, {QStringLiteral("OTDEL"), TblKind::Character, 10, 0}});
            for (const char* row : {"('202501','A')", "('202501','B')", "('202503','A')"})
                db->Execute(QStringLiteral("INSERT INTO %1 (PERIOD, OTDEL) VALUES %2").arg(QString::fromLatin1(alias), QString::fromLatin1(row)));
        }
    }
    // Returns the rows as "period/department" in a fixed order. The values are trimmed because a
    // fixed-width character column can come back padded with blanks.
    QStringList Summary(const char* table)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT PERIOD, OTDEL FROM %1 ORDER BY PERIOD, OTDEL").arg(QString::fromLatin1(table));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.Fields()[0].AsString().trimmed() + u'/' + q.Fields()[1].AsString().trimmed();
        return out;
    }
};

TEST_P(OldPeriodWndTest, EachModeListsAndOffersItsOwn)
{
    {
        TOldPeriodWnd wnd;
        wnd.Tag = 4;
        const QStringList rows = Shown(wnd);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], period.PeriodText(0, QStringLiteral("202501")) + QStringLiteral("|Закрыт|202501"));
        EXPECT_EQ(rows[1], period.PeriodText(0, QStringLiteral("202502")) + QStringLiteral("|Открыт|202502"));
        EXPECT_TRUE(wnd.PeriodGrid->isColumnHidden(3));
        EXPECT_EQ(wnd.PeriodGrid->horizontalHeaderItem(0)->text(), QStringLiteral("Период"));
        EXPECT_EQ(wnd.PeriodGrid->horizontalHeaderItem(2)->text(), QStringLiteral("Расcчитан"));
        EXPECT_FALSE(wnd.OKButton->isVisible());
        EXPECT_FALSE(wnd.ClearBtn->isVisible());
        EXPECT_TRUE(wnd.CancelButton->isVisible());
        EXPECT_FALSE(wnd.PeriodGrid->item(0, 2)->text().isEmpty());
    }
    for (int tag : {2, 3}) {
        for (bool canWrite : {false, true}) {
            TOldPeriodWnd wnd;
            wnd.Tag = tag;
            wnd.CanDelete = canWrite;
            const QStringList rows = Shown(wnd);
            // Of the four periods only 202501 and 202503 are closed, and the open 202502 between
            // them does not end the list.
            ASSERT_EQ(rows.size(), 2) << tag;
            EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|Закрыт|202501")));
            EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|Закрыт|202503")));
            EXPECT_TRUE(wnd.OKButton->isVisible());
            EXPECT_TRUE(wnd.OKButton->isEnabled());
            // Deleting a summary needs the caller's right to write it.
            EXPECT_EQ(wnd.ClearBtn->isVisible(), canWrite) << tag;
        }
    }
}

TEST_P(OldPeriodWndTest, ThePresetPeriodPicksTheRow)
{
    struct Case {
        int tag;
        const char* preset;
        int row;
    };
    // The row picked is the first whose key is not before the preset, or the last row when all are
    // earlier. In mode 2 the rows are 202501 and 202503, so 202502 lands on row 1, the next closed
    // period, and 202504 also gets row 1 as the last one.
    const Case cases[] = {
        {4, "", 0}, {4, "202412", 0}, {4, "202502", 1}, {4, "202503", 2}, {4, "202599", 3},
        {2, "202502", 1}, {2, "202504", 1},
    };
    for (const Case& c : cases) {
        TOldPeriodWnd wnd;
        wnd.Tag = c.tag;
        wnd.Period = QString::fromLatin1(c.preset);
        Shown(wnd);
        EXPECT_EQ(wnd.PeriodGrid->currentRow(), c.row) << c.tag << ' ' << c.preset;
    }
}

TEST_P(OldPeriodWndTest, ChoosingGivesTheKeyAndCancelGivesNothing)
{
    {
        // Enter on the preset row, moved down one by keyboard.
        TOldPeriodWnd wnd;
        wnd.Tag = 1;
        wnd.Period = QStringLiteral("202502");
        OnModal([](QWidget* w) {
            auto* grid = w->findChild<QTableWidget*>(QStringLiteral("PeriodGrid"));
            // The preset selects 202502, so one step down reaches 202503, which Enter then
            // returns.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Return);
        });
        EXPECT_EQ(wnd.ShowModal(), 1);
        EXPECT_EQ(wnd.Period, QStringLiteral("202503"));
    }
    {
        TOldPeriodWnd wnd;
        wnd.Tag = 3;
        wnd.Period = QStringLiteral("202501");
        OnModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(wnd.ShowModal(), 2);
        // Escape leaves the preset as it was, so a caller has to look at the result and not at
        // Period to see whether a choice was made.
        EXPECT_EQ(wnd.Period, QStringLiteral("202501"));
    }
    {
        // Looking only: a double click still ends with OK.
        TOldPeriodWnd wnd;
        wnd.Tag = 4;
        OnModal([](QWidget* w) {
            auto* grid = w->findChild<QTableWidget*>(QStringLiteral("PeriodGrid"));
            // Emitting the signal does not move the current cell as a real double click would, so
            // the cell is set first.
            grid->setCurrentCell(3, 0);
            emit grid->cellDoubleClicked(3, 0);
        });
        EXPECT_EQ(wnd.ShowModal(), 1);
        EXPECT_EQ(wnd.Period, QStringLiteral("202504"));
    }
}

TEST_P(OldPeriodWndTest, DeletingRemovesOnlyTheChosenSummaryPeriod)
{
    SummaryTables();
    ScriptedPrompts prompts;
    {
        TOldPeriodWnd wnd;
        wnd.Tag = 2;
        wnd.CanDelete = true;
        wnd.Period = QStringLiteral("202501");
        Shown(wnd);
        // Answering No must leave all three rows; the same button is then pressed again with Yes.
        prompts.Answer(mrNo);
        wnd.ClearBtn->click();
        EXPECT_EQ(Summary("OC_ASVOD").size(), 3);
        prompts.Answer(mrYes);
        wnd.ClearBtn->click();
        // Both questions are recorded, the refused one too, so index 1 is the confirmed one.
        ASSERT_EQ(prompts.shown().size(), 2u);
        EXPECT_EQ(prompts.shown()[1].caption, QStringLiteral("Удаление данных"));
        EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Вы действительно хотите удалить информацию\n за ") +
                                               period.PeriodText(0, QStringLiteral("202501")) +
                                               QStringLiteral(" из свода по амортизации?"));
        // Both rows of 202501 go, whatever their department.
        EXPECT_EQ(Summary("OC_ASVOD"), QStringList{QStringLiteral("202503/A")});
        EXPECT_EQ(Summary("OC_SVVED").size(), 3);
        // The list keeps its two rows: deleting summary data does not remove the closed period
        // itself.
        EXPECT_EQ(wnd.PeriodGrid->rowCount(), 2);
        EXPECT_TRUE(wnd.isVisible());
    }
    {
        TOldPeriodWnd wnd;
        wnd.Tag = 3;
        wnd.CanDelete = true;
        wnd.Period = QStringLiteral("202503");
        Shown(wnd);
        // The queued text is the ending of the question in mode 3, which names another summary
        // than mode 2 does.
        prompts.Answer(mrYes, QStringLiteral(" из сводной оборотной ведомости?"));
        wnd.ClearBtn->click();
        EXPECT_EQ(Summary("OC_SVVED"), (QStringList{QStringLiteral("202501/A"), QStringLiteral("202501/B")}));
    }
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(List().size(), 4);
}

TEST_P(OldPeriodWndTest, AFailedDeletionSaysSoAndKeepsTheList)
{
    ScriptedPrompts prompts;
    TOldPeriodWnd wnd;
    wnd.Tag = 3;
    wnd.CanDelete = true;
    Shown(wnd);
    prompts.Answer(mrYes);
    // The second answer is for the error message that follows the confirmed question.
    prompts.Answer(mrOk, QStringLiteral("Ошибка при удалении данных."));
    wnd.ClearBtn->click();  // OC_SVVED is not described
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Ошибка при удалении данных."));
    EXPECT_EQ(wnd.PeriodGrid->rowCount(), 2);
    EXPECT_EQ(List().size(), 4);
}

TEST_P(OldPeriodWndTest, AnEmptyListLeavesOneEmptyRowAndNoChoice)
{
    // Empties the loaded list only; the stored periods stay.
    period.Periods.clear();
    TOldPeriodWnd wnd;
    wnd.Tag = 1;
    const QStringList rows = Shown(wnd);
    EXPECT_EQ(rows, QStringList{QStringLiteral("||")});
    EXPECT_FALSE(wnd.OKButton->isEnabled());
}

TEST_P(OldPeriodWndTest, RendersWithRussianTexts)
{
    TOldPeriodWnd wnd;
    wnd.Tag = 2;
    // Makes the delete button visible too, so its width is laid out and can be checked below.
    wnd.CanDelete = true;
    Shown(wnd);
    EXPECT_TRUE(wnd.grab().save(QStringLiteral("old_period_wnd.png")));
    // A button narrower than its size hint would cut off its Russian caption.
    EXPECT_GE(wnd.OKButton->width(), wnd.OKButton->sizeHint().width());
    EXPECT_GE(wnd.ClearBtn->width(), wnd.ClearBtn->sizeHint().width());
}

// Takes the place of the real dialogs and records the arguments of the call; returning false tells
// the caller that nothing was chosen.
class RecordedList final : public TOCDialogs {
public:
    bool ChooseListedPeriod(int t, QString& p, bool w) override
    {
        tag = t;
        preset = p;
        canWrite = w;
        return false;
    }
    int tag = -1;
    QString preset;
    // Starts as the opposite of the expected false, as tag starts at -1, so a call that never came
    // fails the test.
    bool canWrite = true;
};

TEST_P(OldPeriodWndTest, TheMainWindowOnlyLooksAtTheListFromTheCurrentPeriod)
{
    RecordedList list;
    TOCDialogs* old = SetOCDialogs(&list);
    period.CurPeriod = QStringLiteral("202503");
    TMainFormServices services;
    services.ShowClosedPeriods();
    // The previous dialogs are put back before the checks, and before `list` goes out of scope and
    // leaves a dangling pointer behind.
    SetOCDialogs(old);
    EXPECT_EQ(list.tag, 4);
    EXPECT_EQ(list.preset, QStringLiteral("202503"));
    EXPECT_FALSE(list.canWrite);
}

// Each test runs once per driver, so the SQL in the fixture has to be valid for both SQLite and
// Firebird.
INSTANTIATE_TEST_SUITE_P(Drivers, OldPeriodWndTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
