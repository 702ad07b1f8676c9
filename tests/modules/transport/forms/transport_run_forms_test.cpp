// The window "Транспорт данных" on each server: the stages of a group listed with their
// marks (a stage run in the transport month unchecked and drawn in blue), the previous run of
// the clicked stage, the run of the checked stages from its button with the counts of its
// end, and the month of monthly tables asked once in a quarterly period.

#include "modules/transport/transport_fixture.h"

#include "accounting/buh_period.h"
#include "modules/transport/forms/transport_run_form.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the transport window from the choice of stages to the end of a run, and checks the list's
// marks, the protocol lines and the rows that reached the target. The fixture replaces two global
// hooks, the stage chooser and the question for a month, with functions that answer from its own
// members, so a test sets those members and then clicks the real buttons. Other prompts are
// answered from a script queued before each click. Most tests also fake the accounting period,
// since it decides the month written into the copied rows.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// Whether the item's text is drawn in a blue of its own.
bool DrawnInBlue(QListWidget& list, int row)
{
    // The viewport is grabbed, not the whole list, because visualItemRect gives its rectangle in
    // viewport coordinates; with the frame included the rows would be shifted.
    const QImage image = list.viewport()->grab().toImage();
    const QRect rect = list.visualItemRect(list.item(row));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One pixel is enough. Pure blue (0, 0, 255) passes, black text fails on its blue part
            // and a white background on its red and green parts.
            if (c.blue() > 150 && c.red() < 90 && c.green() < 90) return true;
        }
    return false;
}

// Puts the test's own answers in place of the two dialogs and restores the previous hooks
// afterwards. The replacements hold a pointer to the fixture, so they must not outlive it.
class TransportRunWindow : public TransportTest {
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        if (HasFatalFailure()) return;
        previousChooser_ = TransportStageChooser();
        previousAsk_ = TransportMonthAsk();
        // The choice is read when the window calls the hook, not when the hook is set, so a test
        // can change it before each click. Returning true means the user has chosen.
        TransportStageChooser() = [this](TTransportChoice& c) {
            c = choice;
            return true;
        };
        // Answers are taken from the front, one per question. With none left, the first month
        // offered is given, so a test that does not care needs no setup. The counter shows how
        // often the window really asked.
        TransportMonthAsk() = [this](int first, int) {
            ++monthsAsked;
            return monthAnswers.empty() ? first : monthAnswers.takeFirst();
        };
    }
    void TearDown() override
    {
        // The hooks go back before the base fixture is taken down, while this object still exists.
        TransportStageChooser() = previousChooser_;
        TransportMonthAsk() = previousAsk_;
        TransportTest::TearDown();
    }
    QStringList Listed(TFStartTransp& w) const
    {
        QStringList out;
        for (int i = 0; i < w.rclbEtaps->count(); ++i) {
            const QListWidgetItem* item = w.rclbEtaps->item(i);
            // A row is turned into its text and its check mark, for example "00000003 [ ]", so
            // that one comparison covers order, content and marks.
            out << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
        }
        return out;
    }
    void Choose(TFStartTransp& w, bool group, const QString& code)
    {
        // With group set, the code names a group of stages; otherwise it is the code of a single
        // stage. It must be set before the click, which calls the chooser at once.
        choice = {group, code};
        QTest::mouseClick(w.gbSelEtap, Qt::LeftButton);
    }

    TTransportChoice choice;
    QList<int> monthAnswers;
    int monthsAsked = 0;

private:
    TTransportChooser previousChooser_;
    TTransportMonthAsk previousAsk_;
};

// Each entry is a target field and its source expression. The first map also carries DATA, for the
// stages filtered by date.
const QStringList kObDated{QStringLiteral("ID=OBOROT.ID"), QStringLiteral("DATA=OBOROT.DATA"), QStringLiteral("SUMMA=OBOROT.SUMMA")};
const QStringList kMap{QStringLiteral("ID=OBOROT.ID"), QStringLiteral("NOM=OBOROT.NOM"), QStringLiteral("SUMMA=OBOROT.SUMMA")};

TEST_P(TransportRunWindow, ListsAGroupMarksWhatRanAndRunsTheCheckedStages)
{
    ScriptedPrompts prompts;
    // The period is the current month, so a stage marked with the same month counts as already
    // run.
    const TFakedPeriod period(0, QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    Source({QStringLiteral("1, 'A', NULL, 10, 'a'"), QStringLiteral("2, 'B', NULL, 20, 'b'")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kMap);
    // The alias NOWHERE is not configured, so this stage is listed like the others but fails when
    // it runs.
    Stage(QStringLiteral("00000002"), QStringLiteral("NOWHERE"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kMap);
    Stage(QStringLiteral("00000003"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kMap);
    // Makes the third stage look as if it had run this month, without running it. The counts 7 and
    // 1 are the ones expected back in the information about the previous run.
    db->Execute(QStringLiteral("UPDATE TRANSP SET MTRAN = '%1', COUNT_TRANSP = 7, DELETED_TRANSP = 1, DATE_TRAN = '%2' WHERE ETAP = '00000003'")
                    .arg(month, QDate::currentDate().toString(Qt::ISODate)));
    TFStartTransp w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Choose(w, true, QStringLiteral("1"));
    EXPECT_EQ(Listed(w), (QStringList{QStringLiteral("00000001 [x]"), QStringLiteral("00000002 [x]"), QStringLiteral("00000003 [ ]")}));
    EXPECT_EQ(w.CurPer(), month);
    // Pending events are handled before the pixels are examined, so that the list is drawn in its
    // present state.
    QApplication::processEvents();
    EXPECT_FALSE(DrawnInBlue(*w.rclbEtaps, 0));
    EXPECT_TRUE(DrawnInBlue(*w.rclbEtaps, 2));
    EXPECT_TRUE(w.gbStartTransp->isDefault());
    EXPECT_TRUE(w.gbStartTransp->font().bold());
    // None of the listed stages filters its source by date, so the date range has no use and stays
    // closed.
    EXPECT_FALSE(w.geBeg->isEnabled());
    // The stage chosen alone is checked even when it ran.
    Choose(w, false, QStringLiteral("00000003"));
    EXPECT_EQ(Listed(w), QStringList{QStringLiteral("00000003 [x]")});
    // The click lands to the right of the item's middle, away from the check box, so that it
    // selects the stage and does not change its mark.
    QTest::mouseClick(w.rclbEtaps->viewport(), Qt::LeftButton, {}, w.rclbEtaps->visualItemRect(w.rclbEtaps->item(0)).center() + QPoint(20, 0));
    QStringList shown;
    for (int i = 0; i < w.tlbPropt->count(); ++i) shown << w.tlbPropt->item(i)->text();
    // QStringList::value gives an empty string past the end, so a protocol that is too short fails
    // a check instead of reading out of range.
    EXPECT_EQ(shown.value(0), QStringLiteral("ПРЕДЫДУЩИЙ ТРАНСПОРТ"));
    EXPECT_EQ(shown.value(2), QStringLiteral("Дата транспорта: ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(shown.value(4), QStringLiteral("Количество транспортированных записей: 7"));
    EXPECT_EQ(shown.value(5), QStringLiteral("Количество удаленных записей: 1"));
    w.grab().save(Png("transport_run_info.png"));

    // Nothing checked: the run refuses.
    Choose(w, true, QStringLiteral("1"));
    QTest::mouseClick(w.gbClearAll, Qt::LeftButton);
    prompts.Answer(mrOk, QStringLiteral("Сначала выберите этап транспорта"));
    QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Сначала выберите этап транспорта"));

    // Two stages checked: no question; the end names what was done and what failed.
    QTest::mouseClick(w.gbSelectAll, Qt::LeftButton);
    // Leaves the first stage, which can run, and the second, which cannot. The end must therefore
    // count one done and one failed, and the failure of one does not stop the window from
    // reporting both.
    w.rclbEtaps->item(2)->setCheckState(Qt::Unchecked);
    // A single stage asks for confirmation with the number of records first, as the later tests
    // show. With two stages checked, the message at the end is the only prompt.
    prompts.Answer(mrOk, QStringLiteral("Транспорт завершен: выполнено 1, с ошибками 1, прервано 0"));
    QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().back().text, QStringLiteral("Транспорт завершен: выполнено 1, с ошибками 1, прервано 0"));
    // Every copied row carries the code of its stage and the month of the run, so the two source
    // rows come back with 00000001 and the current month.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ETAP, GM_TRAN FROM TR_OB ORDER BY ID")),
              (QStringList{QStringLiteral("1 00000001 ") + month, QStringLiteral("2 00000001 ") + month}));
    QStringList lines;
    for (int i = 0; i < w.tlbPropt->count(); ++i) lines << w.tlbPropt->item(i)->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Транспортированы 2 записи"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Ошибка: Псевдоним базы данных 'NOWHERE' не настроен")));
    // After the run the window returns to its idle state: the start button is back, the progress
    // bar is hidden, and the default button is the one that chooses stages.
    EXPECT_TRUE(w.gbStartTransp->isVisible());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(w.gbSelEtap->isDefault());
    QApplication::processEvents();
    // The stage just run is drawn as run in this month.
    EXPECT_TRUE(DrawnInBlue(*w.rclbEtaps, 0));
    // The second stage failed, so it is not marked as run.
    EXPECT_FALSE(DrawnInBlue(*w.rclbEtaps, 1));
    w.grab().save(Png("transport_run_protocol.png"));
}

// In a quarterly period the month of monthly tables is asked once it is answered; a refusal
// leaves the monthly stage out with the warning and asks again for the next one; the list and
// the stages stay paired.
TEST_P(TransportRunWindow, AQuarterlyPeriodAsksTheMonthOfMonthlyTablesOnce)
{
    ScriptedPrompts prompts;
    // Kind 1 with 20264 is the fourth quarter of 2026. A quarter does not say which month's table
    // to take, which is why the window has to ask.
    const TFakedPeriod period(1, QStringLiteral("20264"));
    // The letters гмм in a file name stand for the year's last digit and the month. The first and
    // third stages have such names; the second has none and raises no question.
    Stage(QStringLiteral("00000001"), {}, QStringLiteral("obгмм.dbf"), QStringLiteral("TR_OB"), kMap);
    Stage(QStringLiteral("00000002"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kMap);
    Stage(QStringLiteral("00000003"), {}, QStringLiteral("prгмм.dbf"), QStringLiteral("TR_OB"), kMap);
    TFStartTransp w;
    w.show();
    // The 0 refuses the month for the first stage, and 11 answers the question raised again by the
    // third.
    monthAnswers = {0, 11};
    prompts.Answer(mrOk, QStringLiteral("Этапы с помесячными таблицами не будут добавлены в список этапов."));
    Choose(w, true, {});
    EXPECT_EQ(monthsAsked, 2);
    // Had the refused stage been dropped from the list but not from the window's stages, the rows
    // would point at the wrong ones; the two that remain are 2 and 3.
    EXPECT_EQ(Listed(w), (QStringList{QStringLiteral("00000002 [x]"), QStringLiteral("00000003 [x]")}));
    // For November 2026 the placeholder becomes 6 and 11, which turns obгмм.dbf into ob611.dbf.
    EXPECT_EQ(w.ReplaceMonthCode(QStringLiteral("obгмм.dbf")), QStringLiteral("ob611.dbf"));
    // The answered month also becomes the transport period, in place of the quarter.
    EXPECT_EQ(w.CurPer(), QStringLiteral("202611"));
    // Chosen again, the month is not asked again.
    Choose(w, true, {});
    EXPECT_EQ(monthsAsked, 2);
    // With the month known, the stage refused before is listed too, so there are three. The
    // counter staying at 2 shows that no question was put.
    EXPECT_EQ(Listed(w).size(), 3);
}

// A target that lacks a run mark: the window asks, adds the mark to the description, has the
// table brought to it and copies the stage.
TEST_P(TransportRunWindow, AddsTheMissingRunMarkToTheTargetAndCopies)
{
    ScriptedPrompts prompts;
    const TFakedPeriod period(0, QStringLiteral("202612"));
    // A description with ETAP but without GM_TRAN, so exactly one of the run marks is missing.
    TTblInfo plain;
    plain.Alias = plain.PhysicalName = QStringLiteral("TR_P");
    plain.Database = QStringLiteral("TRAMIN");
    plain.ServerKind = static_cast<quint8>(Kind());
    AddField(plain, QStringLiteral("ID"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
    AddField(plain, QStringLiteral("ETAP"), TblKind::Character, 8);
    SaveDescribed(plain);
    QStringList restructured;
    const auto previous = TblRestructSteps().RestructTable;
    // Stands in for the restructuring and adds the column to the real table, so that the table and
    // its description agree afterwards. It captures locals of this test by reference, so the
    // previous step must be put back before the test ends.
    TblRestructSteps().RestructTable = [&](TTblInfo& info, bool, bool, int) {
        restructured << info.Alias;
        db->Execute(QStringLiteral("ALTER TABLE TR_P ADD GM_TRAN VARCHAR(6)"));
        return true;
    };
    Source({QStringLiteral("4, 'A', NULL, 1, ''")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_P"), {QStringLiteral("ID=OBOROT.ID")});
    TFStartTransp w;
    w.show();
    Choose(w, false, QStringLiteral("00000001"));
    // The prompts in their order: the missing mark, the number of records of the single stage, and
    // the end. The second comes only because the first was answered Yes and the column was added.
    prompts.Answer(mrYes, QStringLiteral("В таблице приемника TR_P нет поля GM_TRAN(C,6)\n\nДля продолжения транспорта необходимо добавить эти поля. Сделать это сейчас?"))
        .Answer(mrYes, QStringLiteral("Транспорту подлежат 1 записей"))
        .Answer(mrOk, QStringLiteral("Транспорт завершен: выполнено 1, с ошибками 0, прервано 0"));
    QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
    TblRestructSteps().RestructTable = previous;
    EXPECT_EQ(restructured, QStringList{QStringLiteral("TR_P")});
    TTblInfo grown;
    // Read again from the table manager, so it shows the stored description and not the local one
    // the test began with.
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TR_P"), grown));
    ASSERT_NE(grown.FindField(QStringLiteral("GM_TRAN")), nullptr);
    // Six characters hold a year and a month, such as 202612.
    EXPECT_EQ(grown.FindField(QStringLiteral("GM_TRAN"))->Length, 6);
    EXPECT_EQ(grown.FindField(QStringLiteral("GM_TRAN"))->Caption, QStringLiteral("Период транспорта"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ETAP, GM_TRAN FROM TR_P")), QStringList{QStringLiteral("4 00000001 ") + w.CurPer()});
    QStringList lines;
    for (int i = 0; i < w.tlbPropt->count(); ++i) lines << w.tlbPropt->item(i)->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Добавлено поле GM_TRAN(C,6)"))) << lines.join(u'\n').toStdString();
}

// A restructuring that leaves the table without the mark: the stage copies nothing and the
// description is as the table, so that the table still opens.
TEST_P(TransportRunWindow, AMarkTheTableDidNotGetIsNotCountedAsAdded)
{
    ScriptedPrompts prompts;
    const TFakedPeriod period(0, QStringLiteral("202612"));
    TTblInfo plain;
    plain.Alias = plain.PhysicalName = QStringLiteral("TR_P");
    plain.Database = QStringLiteral("TRAMIN");
    plain.ServerKind = static_cast<quint8>(Kind());
    AddField(plain, QStringLiteral("ID"), TblKind::Number, 0, 0, {}, TblSubtype::LongInt);
    AddField(plain, QStringLiteral("ETAP"), TblKind::Character, 8);
    SaveDescribed(plain);
    const auto previous = TblRestructSteps().RestructTable;
    // Reports failure and leaves the table untouched, the opposite of the step in the previous
    // test.
    TblRestructSteps().RestructTable = [](TTblInfo&, bool, bool, int) { return false; };
    Source({QStringLiteral("4, 'A', NULL, 1, ''")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_P"), {QStringLiteral("ID=OBOROT.ID")});
    TFStartTransp w;
    w.show();
    Choose(w, false, QStringLiteral("00000001"));
    // No question about the number of records here: the stage fails before it comes to copying,
    // and the end counts it among the errors.
    prompts.Answer(mrYes, QStringLiteral("В таблице приемника TR_P нет поля GM_TRAN(C,6)\n\nДля продолжения транспорта необходимо добавить эти поля. Сделать это сейчас?"))
        .Answer(mrOk, QStringLiteral("Транспорт завершен: выполнено 0, с ошибками 1, прервано 0"));
    QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
    TblRestructSteps().RestructTable = previous;
    TTblInfo kept;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("TR_P"), kept));
    // The mark must not stay in the description when the column was not created, or the
    // description would name a field the table does not have.
    EXPECT_EQ(kept.FindField(QStringLiteral("GM_TRAN")), nullptr);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_P")), QStringList{QStringLiteral("0")});
    QStringList lines;
    for (int i = 0; i < w.tlbPropt->count(); ++i) lines << w.tlbPropt->item(i)->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Ошибка: в таблице приемника TR_P нет поля GM_TRAN(C,6)"))) << lines.join(u'\n').toStdString();
}

// A stage that filters its source by date opens the date range, whose F7 gives the period's
// bounds; "Удалить результаты транспорта" asks and deletes the stage's rows of the range.
TEST_P(TransportRunWindow, TheDateRangeAndTheDeletionOfThePreviousResults)
{
    ScriptedPrompts prompts;
    const TFakedPeriod period(0, QStringLiteral("202612"));
    Source({QStringLiteral("1, 'A', '2026-12-03', 10, 'a'"), QStringLiteral("2, 'B', '2026-12-20', 20, 'b'")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObDated, {}, false, {},
          {}, QStringLiteral("DATA"));
    // Names the date field of the target, beside the source's date field given to Stage. The next
    // test, which only copies, does not set it.
    db->Execute(QStringLiteral("UPDATE TRANSP SET DATEPRIEM = 'DATA'"));
    TFStartTransp w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Choose(w, false, QStringLiteral("00000001"));
    ASSERT_TRUE(w.geBeg->isEnabled());
    w.geBeg->setFocus();
    // In a monthly period F7 gives the first day in the beginning edit and the last day in the
    // ending one, here 1 and 31 December.
    QTest::keyClick(w.geBeg, Qt::Key_F7);
    EXPECT_EQ(w.geBeg->text(), QStringLiteral("01.12.2026"));
    w.geEnd->setFocus();
    QTest::keyClick(w.geEnd, Qt::Key_F7);
    EXPECT_EQ(w.geEnd->text(), QStringLiteral("31.12.2026"));
    // Narrows the range to 10 to 31 December. Of the two source rows the one of the 3rd falls out
    // and the one of the 20th stays, hence the one record in the question.
    w.geBeg->setText(QStringLiteral("10.12.2026"));
    prompts.Answer(mrYes, QStringLiteral("Транспорту подлежат 1 записей")).Answer(mrOk, QStringLiteral("Транспорт завершен: выполнено 1"));
    QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB")), QStringList{QStringLiteral("2")});
    // The run stores both bounds of its range with the stage.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TRANSP WHERE DATE1_TRANSP IS NOT NULL AND DATE2_TRANSP IS NOT NULL")),
              QStringList{QStringLiteral("1")});
    // Refused, the question deletes nothing; answered, the range's rows go.
    prompts.Answer(mrNo, QStringLiteral("Вы хотите удалить результаты предыдущего транспорта?"));
    QTest::mouseClick(w.gbDelTransp, Qt::LeftButton);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_OB")), QStringList{QStringLiteral("1")});
    prompts.Answer(mrYes, QStringLiteral("Вы хотите удалить результаты предыдущего транспорта?"))
        .Answer(mrOk, QStringLiteral("Удаление результатов транспорта завершено"));
    QTest::mouseClick(w.gbDelTransp, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TR_OB")), QStringList{QStringLiteral("0")});
}

// The range is typed by its digits into the edits' masks; a date that is none, or a range whose
// beginning lies after its end, is refused before the stage runs, so that nothing of the whole
// source is copied under a range the user did not mean.
TEST_P(TransportRunWindow, ARangeTypedWrongIsRefusedBeforeTheStageRuns)
{
    ScriptedPrompts prompts;
    const TFakedPeriod period(0, QStringLiteral("202612"));
    Source({QStringLiteral("1, 'A', '2026-12-03', 10, 'a'"), QStringLiteral("2, 'B', '2026-12-20', 20, 'b'")});
    Stage(QStringLiteral("00000001"), QStringLiteral("FILIAL"), QStringLiteral("OBOROT"), QStringLiteral("TR_OB"), kObDated, {}, false, {},
          {}, QStringLiteral("DATA"));
    TFStartTransp w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Choose(w, false, QStringLiteral("00000001"));
    ASSERT_TRUE(w.geBeg->isEnabled());
    // Home puts the cursor at the start of the mask, whose dots are passed over as the digits are
    // typed: 10122026 becomes 10.12.2026. Empty digits leave the edit blank.
    const auto type = [&](QLineEdit* edit, const QString& digits) {
        edit->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, digits);
    };
    // The first three cases are refused: a beginning after the end, a day 32 and a month 13. The
    // fourth copies only the row of the 20th. The last has no bounds and copies both rows, which
    // is why a wrong date must not pass for a blank one.
    const struct {
        const char* beg;
        const char* end;
        const char* refusal;  // empty: the stage runs
        QStringList copied;
    } cases[] = {
        {"31122026", "01122026", "Дата начала диапазона не может быть больше даты конца", {}},
        {"32122026", "", "Неверная дата диапазона: 32.12.2026", {}},
        {"", "31132026", "Неверная дата диапазона: 31.13.2026", {}},
        {"10122026", "31122026", "", {QStringLiteral("2")}},
        {"", "", "", {QStringLiteral("1"), QStringLiteral("2")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.beg) + " - " + c.end);
        // The target is emptied for each case, so the rows found at the end come from this case
        // alone, and a refused case must leave it empty.
        db->Execute(QStringLiteral("DELETE FROM TR_OB"));
        type(w.geBeg, QLatin1String(c.beg));
        type(w.geEnd, QLatin1String(c.end));
        if (*c.refusal) {
            prompts.Answer(mrOk, QString::fromUtf8(c.refusal));
        } else {
            // The question gives the number of records under the range, which is the size of the
            // expected list: 1 for the fourth case and 2 for the last.
            prompts.Answer(mrYes, QStringLiteral("Транспорту подлежат %1 записей").arg(c.copied.size()))
                .Answer(mrOk, QStringLiteral("Транспорт завершен: выполнено 1"));
        }
        QTest::mouseClick(w.gbStartTransp, Qt::LeftButton);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM TR_OB ORDER BY ID")), c.copied);
    }
}

// Runs each test of the fixture once on SQLite and once on Firebird, named after the driver.
INSTANTIATE_TEST_SUITE_P(Drivers, TransportRunWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
