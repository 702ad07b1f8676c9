// The journal window G_X on the offscreen platform over each server: opened by the manager
// in the day view, Ctrl+PgUp and Ctrl+PgDn move the day, Ins marks the line, Ctrl+F9 sets
// the currency colour, and SHOW_ANALIT opens "Аналитика" with the partner page and the code's
// name in the status bar.

#include "../gx_journal_fixture.h"

#include "accounting/forms/gx_journal_window.h"
#include "accounting/forms/inp_oper.h"
#include "accounting/gx_class.h"
#include "accounting/forms/show_analit.h"
#include "tableforms/forms/tf_ctl.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/forms/tf_wnd_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Opens the journal through the form manager and works it by keys and buttons, checking the
// window, the messages and the database rows. SetUp saves the descriptions of the journal and
// analytics forms and shows the MDI area; OpenJournal answers the view choice and returns the
// window. Prompts are answered from a queue, so each answer must be given before the key or click
// that raises the question. Posting forms and the colour dialog are replaced through
// GxJournalServices(), and the shared hooks and manager state are reset in TearDown.
class GxJournalWindow : public GxJournalTest {
protected:
    void SetUp() override
    {
        GxJournalTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before going on.
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        InstallGxJournalWindows();
        // Saves one form description. A column's title is its field name and a button's hint is
        // its ID, which lets a test recognise a replaced title and find a button by its tooltip.
        auto save = [](const QString& alias, const QString& table, const QString& title, const QStringList& fields,
                       const QStringList& buttons) {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = alias;
            info.TblAlias = table;
            info.Title = title;
            for (const QString& f : fields) {
                TTfColumn& c = *info.Columns.Add();
                c.FieldAlias = c.ColTitle = f;
            }
            for (const QString& b : buttons) {
                TTfToolItem& item = *info.ToolBar.Add();
                item.ButtonID = item.Hint = b;
            }
            GetTfMan()->SaveInfo(info, true);
        };
        save(QStringLiteral("G_X"), QStringLiteral("G_X"), QStringLiteral("Журнал хозяйственных операций"),
             {"NOM_PROV", "DATA_D", "V_DBT", "C_KRT", "S_SUM", "NOM_V"}, {"SHOW_ANALIT"});
        save(QStringLiteral("G_X_ANCD"), QStringLiteral("G_X_ANCD"), QStringLiteral("Аналитика"),
             {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5", "S_SUM"}, {});
        // One debit-side row for posting 1: the analytics window's debit page must show exactly
        // this record.
        db->Execute(QStringLiteral("INSERT INTO T_ANCD (ID, SIDE, ANAL_CODE, S_SUM, S_SUM_V) VALUES (1, 'D', '77', 10, 0)"));
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        // These hooks outlive the test, and the analytics one may hold a lambda that refers to the
        // test's local variables, so both are replaced before anything else is taken down.
        TTfWndForm::OnOpened = [](TTfWndForm&) {};
        OnShowAnalitOpened = nullptr;
        // The windows go before the manager's list is cleared, as the list's items point at them.
        // The loop runs over a returned list, so deleting windows does not disturb it.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        GxJournalTest::TearDown();
    }
    TTfWndForm* OpenJournal(int view)
    {
        // The view is asked for while the form opens, so its answer is queued first. The tests use
        // 0 for the view with all four lines, 1 for the day view and 2 for mass entry.
        prompts.AnswerChoice(view);
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("G_X"));
        // The result is null when the form is not listed or not shown; mass entry also ends in
        // null, because no journal window comes up.
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false)) return nullptr;
        auto* form = dynamic_cast<TTfWndForm*>(item->Window);
        if (form) {
            // The journal is made active and its grid focused, so the keys the tests send find it
            // as a user's would.
            QApplication::setActiveWindow(form->window());
            form->Grid().setFocus();
        }
        return form;
    }
    static QString Caption(TTfWndForm& f) { return f.Caption(); }

    MdiMain main;
};

TEST_P(GxJournalWindow, TheDayViewMovesMarksAndColours)
{
    TTfWndForm* form = OpenJournal(1);
    ASSERT_NE(form, nullptr);
    // The day view starts on 12 March, which has one line; 5 March, the day before it in the
    // journal, has two.
    EXPECT_EQ(Caption(*form), QStringLiteral("Журнал хозяйственных операций за 12 марта 2024 года"));
    EXPECT_EQ(form->Table()->RecordCount(), 1);
    for (const char* name : {"GxNextDay", "GxPrevDay", "GxChooseDay", "GxColorItem"})
        EXPECT_NE(form->PopupMenu()->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    // No settlements or analytics check is installed: their items are not there.
    EXPECT_EQ(form->PopupMenu()->findChild<QAction*>(QStringLiteral("GxAnalitCheck")), nullptr);

    // The grid shows the new day's lines (their debit accounts) from the first, its bar at the top.
    auto shown = [&] {
        // Packs accounts, current row and scroll position into one string: "20 51 row 2 bar 2" is
        // two lines, debits 20 and 51, with the second one current.
        QStringList lines;
        TXGridDataLink& link = form->Grid().DataLink();
        for (int r = 0; r < link.RecordCount(); ++r) lines << link.RowText(r, 0);
        return lines.join(u' ') + QStringLiteral(" row %1 bar %2").arg(form->Grid().Row()).arg(form->Grid().verticalScrollBar()->value());
    };
    QTest::keyClick(&form->Grid(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Caption(*form), QStringLiteral("Журнал хозяйственных операций за 05 марта 2024 года"));
    EXPECT_EQ(form->Table()->RecordCount(), 2);
    EXPECT_EQ(shown(), QStringLiteral("20 51 row 1 bar 0"));
    // Moving down first gives row 2 and bar 2, so the next day change can prove that both are
    // reset to 1 and 0.
    QTest::keyClick(&form->Grid(), Qt::Key_Down);
    EXPECT_EQ(shown(), QStringLiteral("20 51 row 2 bar 2"));
    QTest::keyClick(&form->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Caption(*form), QStringLiteral("Журнал хозяйственных операций за 12 марта 2024 года"));
    EXPECT_EQ(shown(), QStringLiteral("20 row 1 bar 0"));
    // 12 March is the last day with postings, so another step forward must only show the message
    // and leave the caption as it was.
    prompts.Answer(mrOk, QStringLiteral("нет проводок"));
    QTest::keyClick(&form->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("В журнале нет проводок после 12.03.2024 года.\nДля выбора даты "
                                                     "используйте пункт локального меню"));
    EXPECT_EQ(Caption(*form), QStringLiteral("Журнал хозяйственных операций за 12 марта 2024 года"));

    // Ins marks the line; the marked currency line is painted in the mark colour.
    QTest::keyClick(&form->Grid(), Qt::Key_PageUp, Qt::ControlModifier);
    // The cursor is put on the first line so that the line marked is known.
    form->Table()->First();
    ASSERT_NE(form->InsList(), nullptr);
    QTest::keyClick(&form->Grid(), Qt::Key_Insert);
    EXPECT_EQ(form->InsList()->size(), 1);
    Corr_xoz::TGXCargo* cargo = Corr_xoz::GxCargo(*form->Com());
    ASSERT_NE(cargo, nullptr);
    // Ins may have moved the cursor, and GxRowColor judges the table's current row, so the marked
    // line is made current again.
    form->Table()->First();
    quint32 color = 0;
    EXPECT_TRUE(GxRowColor(*cargo, *form->Table(), color));
    EXPECT_EQ(color, ColorToStored(form->InsList()->Color));

    // Ctrl+F9: both colours are there, the currency one is chosen and stored.
    GxJournalServices().PickColor = [](quint32& c) {
        // This stands in for the colour dialog: it writes a fixed colour through the reference and
        // returns true for a choice made.
        c = 32768;
        return true;
    };
    prompts.AnswerChoice(0, QStringLiteral("Какой цвет"));
    QTest::keyClick(&form->Grid(), Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(CurrencyRowColor(), 32768u);
    // The colour must change in memory and also reach the settings, where it is kept as the text
    // of the number.
    EXPECT_EQ(cfg->GetText(QStringLiteral("cfg_valcolor"), 0).trimmed(), QStringLiteral("32768"));
    form->grab().save(QStringLiteral("/tmp/gx_journal_day.png"));
    // CurrencyRowColor() returns a reference to a shared value, so 32768 is overwritten here to
    // keep it out of the tests that follow.
    CurrencyRowColor() = 16711680;
}

TEST_P(GxJournalWindow, ShowAnalitOpensThePagesOfTheLine)
{
    TTfWndForm* form = OpenJournal(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Table()->RecordCount(), 4);
    // Posting 1 is the one that SetUp gave an analytics row, and its accounts 60 and 51 name the
    // two pages.
    ASSERT_TRUE(form->Table()->Locate(QStringLiteral("F_PROV"), Variant(1)));
    bool opened = false;
    // The hook only notes the opening and queues the checks, so they run from the event loop after
    // the hook has returned, with the window set up. Their last step clicks the close button.
    OnShowAnalitOpened = [&](TFShowAnalit& w) {
        opened = true;
        QTimer::singleShot(0, [&w, &opened] {
            EXPECT_EQ(w.pcPages->tabText(0), QStringLiteral("Дебет '60'"));
            EXPECT_EQ(w.pcPages->tabText(1), QStringLiteral("Кредит '51'"));
            EXPECT_EQ(w.pcPages->currentIndex(), 0);
            // Only the current page's grid is active; the credit grid must still be closed while
            // the debit page is shown.
            EXPECT_TRUE(w.tfcDeb->Active());
            EXPECT_FALSE(w.tfcKred->Active());
            EXPECT_EQ(w.tfcDeb->Table().RecordCount(), 1);
            // The partner column is titled by its kind, the unused levels hidden.
            EXPECT_EQ(w.tfcDeb->TfInfo().Columns.GetItem(0)->ColTitle, QStringLiteral("Партнер"));
            EXPECT_TRUE(w.tfcDeb->TfInfo().Columns.GetItem(1)->Hidden);
            auto* name = w.tfcDeb->StatusBar()->findChild<QLabel*>(QStringLiteral("AnalitName"));
            ASSERT_NE(name, nullptr);
            EXPECT_FALSE(name->text().isEmpty());
            w.grab().save(QStringLiteral("/tmp/gx_show_analit.png"));
            QTest::mouseClick(w.bClose, Qt::LeftButton);
            (void)opened;
        });
    };
    QToolButton* button = nullptr;
    // The button is looked up by tooltip, which is its ID because SetUp saved the ID as the hint.
    for (QToolButton* b : form->ToolPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String("SHOW_ANALIT")) button = b;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(opened);

    // A line whose accounts have no kinds says so and opens nothing.
    opened = false;
    // The hook is still installed, so opened, reset just above, would turn true if a window came
    // up for this line.
    ASSERT_TRUE(form->Table()->Locate(QStringLiteral("F_PROV"), Variant(3)));
    prompts.Answer(mrOk, QStringLiteral("аналитики"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("Ни один из счетов проводки не имеет аналитики"));
}

// A posting form that fills the first line and saves, as a user would.
void WritingForm(TGX_Class& op, const QString&, bool viewOnly, bool)
{
    // A form opened for viewing must leave the operation unchanged and unsaved.
    if (viewOnly) return;
    TXTable& lines = *op.Lines;
    lines.First();
    // Only an empty first line is filled. A copied operation already has its debit account, so it
    // keeps its own values and is just saved.
    if (lines.FieldByAlias(QStringLiteral("V_DBT")).AsString().trimmed().isEmpty()) {
        lines.Edit();
        SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("20")), true);
        SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
        SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(5.0), true);
        lines.Post();
        op.LinesChanged = true;
    }
    // A result of 1 is what the test takes as written, so a refused save fails here and not later
    // in the row counts.
    EXPECT_EQ(op.ValidateAndWrite(nullptr, true), 1);
}

TEST_P(GxJournalWindow, MassEntryWritesNewAndCopiedOperations)
{
    TTfInfo info;
    // The saved description is loaded, given a screen form name and saved again, so the rest of
    // what SetUp stored is kept.
    ASSERT_NO_THROW(GetTfMan()->LoadInfo(QStringLiteral("G_X"), info, false, false));
    info.ScrForm = QStringLiteral("PROV_FORM");
    GetTfMan()->SaveInfo(info, true);
    // WritingForm takes the place of the posting form, so a click on New or Copy fills and saves
    // the operation with no window to drive.
    GxJournalServices().ShowPostingForm = WritingForm;
    // The view choice offers mass entry; choosing it opens its window, not the journal.
    EXPECT_EQ(OpenJournal(2), nullptr);
    EXPECT_EQ(prompts.choices.back().items.last(), QStringLiteral("Массовый ввод новых операций"));
    TFInpOper* w = TFInpOper::Instance();
    ASSERT_NE(w, nullptr);
    // Nothing has been entered yet, so there is no last operation to open or copy, and both
    // buttons must be off.
    EXPECT_FALSE(w->ButOld->isEnabled());
    EXPECT_FALSE(w->ButCopy->isEnabled());
    EXPECT_EQ(w->lbInfo->text(), QStringLiteral("Операции в этом окне еще не вводились"));
    // Rows are counted relative to this number, which keeps the test free of how many postings the
    // fixture made: one more after New, two more after Copy.
    const qint64 before = Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX"));
    prompts.AnswerChoice(0);  // the date inside the period
    QTest::mouseClick(w->ButNew, Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), before + 1);
    ASSERT_NE(w->LastNom, 0);
    EXPECT_TRUE(w->lbInfo->text().startsWith(QStringLiteral("Номер %1 от ").arg(w->LastNom)));
    EXPECT_TRUE(w->ButCopy->isEnabled());
    w->grab().save(QStringLiteral("/tmp/gx_inp_oper.png"));
    const qint32 first = w->LastNom;
    prompts.AnswerChoice(0);
    QTest::mouseClick(w->ButCopy, Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), before + 2);
    // The copy must get a number of its own; with the count above this shows a new operation and
    // not the first one saved again.
    EXPECT_NE(w->LastNom, first);
    // "Журнал" opens the journal, whose choice does not offer mass entry while the window is
    // open, and the window closes.
    prompts.AnswerChoice(0);
    QTest::mouseClick(w->ButReestr, Qt::LeftButton);
    // Mass entry was choice 2, the last of three; with its window open only the two journal views
    // are left.
    EXPECT_EQ(prompts.choices.back().items.size(), 2);
    EXPECT_EQ(TFInpOper::Instance(), nullptr);
}

TEST_P(GxJournalWindow, TheWindowOpensCopiesAndDeletesOperations)
{
    TTfInfo info;
    ASSERT_NO_THROW(GetTfMan()->LoadInfo(QStringLiteral("G_X"), info, false, false));
    info.ScrForm = QStringLiteral("PROV_FORM");
    GetTfMan()->SaveInfo(info, true);
    SetCfg(QStringLiteral("cfg_dates_warn"), QStringLiteral("00"));
    int opened = 0;
    bool viewed = false;
    // Records how the form was opened and writes only new operations, so F9 on an existing one
    // leaves the database as it was for the deletion check.
    GxJournalServices().ShowPostingForm = [&](TGX_Class& op, const QString& form, bool viewOnly, bool isNew) {
        ++opened;
        viewed = viewOnly;
        if (isNew) WritingForm(op, form, viewOnly, isNew);
    };
    TTfWndForm* form = OpenJournal(0);
    ASSERT_NE(form, nullptr);
    // The keys below act on the current row, so posting 3 is made current first.
    ASSERT_TRUE(form->Table()->Locate(QStringLiteral("F_PROV"), Variant(3)));
    // F9 opens the current row's operation for editing.
    QTest::keyClick(&form->Grid(), Qt::Key_F9);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(viewed);
    // Del on an operation of one line asks about the posting and deletes it; the window follows.
    const int rows = form->Table()->RecordCount();
    prompts.Answer(mrYes, QStringLiteral("Удалить проводку?"));
    QTest::keyClick(&form->Grid(), Qt::Key_F4);
    // The database and the open window are checked separately, since a row could be deleted and
    // still be shown.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV=3")), 0);
    EXPECT_EQ(form->Table()->RecordCount(), rows - 1);
}

// Each test runs once per driver and carries the driver's name, so a difference between the
// servers shows in the results.
INSTANTIATE_TEST_SUITE_P(Drivers, GxJournalWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
