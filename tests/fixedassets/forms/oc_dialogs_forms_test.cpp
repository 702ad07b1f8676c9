// The module's dialogs driven by keyboard: the choice dialog, the period form and the
// disposal question.

#include "common/forms/get_controls.h"
#include "common/forms/qt_prompts.h"
#include "fixedassets/forms/inp_per_frm.h"
#include "fixedassets/forms/oc_frm_tmec.h"
#include "fixedassets/oc_ask_choice.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_period.h"
#include "on_modal.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The key goes to the dialog itself: on the offscreen platform no window need be active.
void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

// Puts a TQtPrompts object in place for one scope, so the questions open as real Qt dialogs that a
// test can drive. SetPrompts hands back the pointer it replaces, and the destructor restores it,
// also when a failed assertion leaves the test early.
struct QtPromptsScope {
    QtPromptsScope() : old(SetPrompts(&prompts)) {}
    ~QtPromptsScope() { SetPrompts(old); }
    // Declared before old, so this object is already constructed when the initialiser of old
    // passes its address to SetPrompts.
    TQtPrompts prompts;
    Prompts* old;
};

TEST(OCAskChoiceDialog, AnswersByKeyboard)
{
    QtPromptsScope scope;
    struct Case {
        int defaultIndex;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {5, Qt::Key_Return, 2},   // clamped to the last answer
        {1, Qt::Key_Return, 1},   // OK untouched returns the default
        {-7, Qt::Key_Return, -1}, // nothing preselected: OK gives no answer
        {0, Qt::Key_Escape, -1},
    };
    for (const Case& c : cases) {
        QString group;
        bool helpShown = true;
        // The callback is registered first because OCAskChoice blocks until its dialog closes. The
        // key sent at the end of the callback is what closes it; without it the call below would
        // not return.
        OnModal([&](QWidget* w) {
            group = w->findChild<QGroupBox*>(QStringLiteral("AskGroup"))->title();
            helpShown = w->findChild<QPushButton*>(QStringLiteral("HelpButton"))->isVisible();
            Key(w, c.key);
        });
        // The answers end with a newline, yet there are three of them and not four: default index
        // 5 comes back as 2, the index of the last one.
        EXPECT_EQ(OCAskChoice(QStringLiteral(" Перенос "), QString(), QStringLiteral("Один\nДва\nТри\n"), c.defaultIndex, 0),
                  c.expected)
            << c.defaultIndex;
        EXPECT_EQ(group, QStringLiteral("Что будем делать?"));
        // helpShown starts as true, so this check also fails when the callback did not run.
        EXPECT_FALSE(helpShown);
    }
    // The close box answers as Cancel.
    OnModal([](QWidget* w) { w->close(); });
    // Answer 0 is preselected here, so -1 shows that closing the window drops the preselection
    // instead of returning it.
    EXPECT_EQ(OCAskChoice(QStringLiteral("Перенос"), QStringLiteral("Подсказка"), QStringLiteral("Один\nДва"), 0, 0), -1);
}

TEST(OCAskChoiceDialog, ALongAnswerWidensTheDialog)
{
    QtPromptsScope scope;
    const QString longAnswer = QStringLiteral("Начислить амортизацию на все выбывшие объекты этого периода заново");
    int width = 0;
    bool whole = false;
    OnModal([&](QWidget* w) {
        width = w->width();
        // The number in the object name counts from zero: AskItem1 is the second answer, the long
        // one after "Да".
        auto* r = w->findChild<QRadioButton*>(QStringLiteral("AskItem1"));
        // A radio button narrower than its size hint would cut its text, so widening the window
        // alone is not enough.
        whole = r->width() >= r->sizeHint().width();
        Key(w, Qt::Key_Escape);
    });
    OCAskChoice(QStringLiteral("Перенос"), QString(), QStringLiteral("Да\n") + longAnswer, 0, 0);
    EXPECT_GT(width, 303);
    EXPECT_TRUE(whole);
}

// Swaps a period object of its own into the module and puts the old pointer back afterwards. The
// current period (March 2004) and the last closed one (December 2003) differ in both month and
// year, so a preset shows which of the two it came from.
class PeriodFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old = SetOCPeriod(&period);
        period.CurPeriod = QStringLiteral("200403");
        period.LastClosed = QStringLiteral("200312");
    }
    void TearDown() override { SetOCPeriod(old); }
    // Adds a period to the list the form's list button looks at. The entry owns Info through a
    // unique_ptr, so it can be moved into the vector but not copied.
    void AddListed(const char* p, bool closed)
    {
        TOCPeriodEntry e;
        e.Period = QString::fromLatin1(p);
        e.Info = std::make_unique<TWrkClPer>();
        e.Info->Closed = closed;
        period.Periods.push_back(std::move(e));
    }
    TOCPeriod period;
    TOCPeriod* old = nullptr;
    ScriptedPrompts prompts;
};

TEST_F(PeriodFormTest, PresetsAndCaptionsByTag)
{
    struct Case {
        int tag;
        int month;  // item index
        int year;
        const char* caption;
    };
    // Tags 0, 1 and 5 open on the current period, tags 2, 3 and 4 on the last closed one. Months
    // are zero-based item indexes: "200403" gives item 2 and year 2004, "200312" gives item 11 and
    // year 2003.
    const Case cases[] = {
        {0, 2, 2004, "Амортизация - просмотр"}, {1, 2, 2004, "Пробеги - просмотр"},
        {2, 11, 2003, "Свод по амортизации"},    {3, 11, 2003, "Сводная оборотная ведомость"},
        {4, 11, 2003, "Материальный отчет"},     {5, 2, 2004, "Итоговые данные по амортизации"},
    };
    for (const Case& c : cases) {
        TInpPerFrm form;
        form.Tag = c.tag;
        // -1 is a combo box's own value for no selection, so -2 tells a callback that did not run
        // from an empty month.
        int month = -2, year = 0;
        QString caption;
        bool titleFits = false;
        OnModal([&](QWidget* w) {
            month = form.edMonth->currentIndex();
            year = form.edYear->value();
            caption = w->windowTitle();
            // The title is not cut by the title bar: the form is wider than the bold title.
            QFont bold = w->font();
            bold.setBold(true);
            titleFits = w->width() > QFontMetrics(bold).horizontalAdvance(caption) + 60;
            Key(w, Qt::Key_Return);
        });
        EXPECT_EQ(form.ShowModal(), 1) << c.tag;
        EXPECT_EQ(month, c.month) << c.tag;
        EXPECT_EQ(year, c.year) << c.tag;
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.tag;
        EXPECT_TRUE(titleFits) << c.tag;
        // Period() joins the year with the one-based, two-digit month, so item 2 of 2004 gives
        // "200403" again. Item 2 stands for the current period in this table, which is why it can
        // pick the expected text.
        EXPECT_EQ(form.Period(), c.month == 2 ? QStringLiteral("200403") : QStringLiteral("200312")) << c.tag;
    }
}

TEST_F(PeriodFormTest, RefusesOkWithoutAMonthAndCancelLeavesNoPeriod)
{
    // Without a current period there is no month to preset, and the box opens at -1.
    period.CurPeriod.clear();
    TInpPerFrm form;
    prompts.Answer(mrOk, QStringLiteral("Выберите месяц расчетного периода"));
    bool stayedOpen = false;
    OnModal([&](QWidget* w) {
        EXPECT_EQ(form.edMonth->currentIndex(), -1);
        // Both attempts run in one callback, since a refused OK keeps the form in the same modal
        // loop. The first Return uses up the scripted message; the second, with item 4 and 2005
        // set, closes the form with "200505".
        Key(w, Qt::Key_Return);
        stayedOpen = w->isVisible();
        form.edMonth->setFocus();
        form.edMonth->setCurrentIndex(4);
        form.edYear->setValue(2005);
        Key(w, Qt::Key_Return);
    });
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(form.Period(), QStringLiteral("200505"));
    EXPECT_TRUE(prompts.AllAnswered());

    TInpPerFrm cancelled;
    OnModal([](QWidget* w) { Key(w, Qt::Key_Escape); });
    // ShowModal returns 1 for OK and 2 for a cancelled form.
    EXPECT_EQ(cancelled.ShowModal(), 2);
    EXPECT_TRUE(cancelled.Period().isEmpty());
}

// Stands in for the window that lists the periods. It records the tag and the period it is
// offered, then returns answer as the choice; an empty answer means nothing was chosen and leaves
// p as it was.
class ListedPeriods final : public TOCDialogs {
public:
    bool ChooseListedPeriod(int t, QString& p, bool) override
    {
        tag = t;
        preselected = p;
        if (answer.isEmpty()) return false;
        p = answer;
        return true;
    }
    // Stays -1 until the window is asked for, which is how the test sees that it was not offered.
    int tag = -1;
    QString preselected;
    QString answer;
};

TEST_F(PeriodFormTest, TheListButtonTellsEmptyListsAndTakesAChosenPeriod)
{
    ListedPeriods list;
    TOCDialogs* oldDialogs = SetOCDialogs(&list);
    // Opens a new form with the given tag, presses the list button and confirms with Return, so
    // the result is the period the form holds after the list had its say.
    auto press = [&](int tag) {
        TInpPerFrm form;
        form.Tag = tag;
        OnModal([&](QWidget* w) {
            form.LoadBtn->click();
            Key(w, Qt::Key_Return);
        });
        form.ShowModal();
        return form.Period();
    };
    prompts.Answer(mrOk, QStringLiteral("Список закрытых и расчитанных периодов - пустой."));
    EXPECT_EQ(press(0), QStringLiteral("200403"));
    // One listed period that is not closed. Tag 2 still treats its list as empty and shows the
    // message, while tags 4 and 1 below go on to the list window with the same entry.
    AddListed("200401", false);
    prompts.Answer(mrOk, QStringLiteral("Список закрытых периодов - пустой."));
    EXPECT_EQ(press(2), QStringLiteral("200312"));
    EXPECT_EQ(list.tag, -1);  // the window was not offered
    // Only the header chosen: month and year stay.
    EXPECT_EQ(press(4), QStringLiteral("200312"));
    EXPECT_EQ(list.tag, 4);
    // The form offers the period it shows, here the preset of tag 4, as the one to preselect.
    EXPECT_EQ(list.preselected, QStringLiteral("200312"));
    list.answer = QStringLiteral("200401");
    // Tag 1 opens on "200403", so "200401" can only come from the list.
    EXPECT_EQ(press(1), QStringLiteral("200401"));
    EXPECT_TRUE(prompts.AllAnswered());
    // list is a local object, so the module must stop pointing at it before the test returns.
    SetOCDialogs(oldDialogs);
}

TEST(DisposalQuestionDialog, OpensOnTheThirdAnswerAndContinuesByEnter)
{
    QString label2, item2, button;
    int checked = -1;
    OnModal([&](QWidget* w) {
        auto* form = static_cast<TOCFRMTMEC*>(w);
        label2 = form->Label2->text();
        item2 = form->RadioGroup1->button(2)->text();
        button = form->BitBtn1->text();
        checked = form->ItemIndex();
        Key(w, Qt::Key_Return);
    });
    // One question object serves the whole run and keeps its answer. The second Charge at the end
    // has no OnModal callback registered, so a dialog opened there would have nothing to close it.
    TOCDisposalQuestion q;
    EXPECT_TRUE(q.Charge(QStringLiteral("Январь 2004 г."), QStringLiteral("000042"), QStringLiteral("Станок")));
    // Answers count from zero: 2 is the third button, taken over by Enter without touching the
    // selection.
    EXPECT_EQ(q.Answer(), 2);
    EXPECT_EQ(checked, 2);
    // The two type names look the same on screen but use different alphabets. Retyping either text
    // with the other keyboard layout breaks these checks without a visible difference.
    EXPECT_TRUE(label2.contains(QStringLiteral("с типом \"ТМЕС\"")));          // Cyrillic
    EXPECT_TRUE(item2.contains(QStringLiteral("с типом \"TMEC\"")));           // Latin
    EXPECT_EQ(button, QStringLiteral("Продолжить расчет"));
    // Answer 2 holds for the rest of the run: no second dialog.
    EXPECT_TRUE(q.Charge(QStringLiteral("Январь 2004 г."), QStringLiteral("000043"), QStringLiteral("Станок")));
}

}  // namespace
