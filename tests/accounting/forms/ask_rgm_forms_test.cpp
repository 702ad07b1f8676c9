// "Расчетный год и месяц" on the offscreen platform, driven by clicks and keys: the month and
// year preselected from the text, the spin buttons carrying December over into January of the
// next year and back, OK unavailable until a month is chosen, the quarter and year modes of a
// register's period.

#include "accounting/buh_period.h"
#include "accounting/forms/ask_rgm_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs AskRgm, AskPeriod and AskYear against the real dialog and checks the texts they give back,
// a year followed by a two-digit month. Each call returns when its dialog is closed, so the
// actions are handed to OnDialog first and have to end with a click or key that closes it. What
// the dialog showed is copied into locals by those actions and compared after the call. One test
// builds the form directly, without the calls, to check its captions and limits.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Runs `act` on the dialog once it is up and active.
void OnDialog(std::function<void(TFAskRgm*)> act)
{
    // The timer fires inside the dialog's own event loop, so OnDialog must be called before the
    // function that shows the dialog.
    QTimer::singleShot(10, [act] {
        auto* form = qobject_cast<TFAskRgm*>(QApplication::activeModalWidget());
        if (!form) {
            // While no dialog of this type is the active modal window the wait is armed again, so
            // one that needs longer than 10 ms to appear is still caught.
            OnDialog(act);
            return;
        }
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
        act(form);
    });
}

void Picture(QWidget* w, const char* name)
{
    // The picture goes beside the test program and is not compared with anything.
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
}

TEST(AskRgm, TheSpinCarriesDecemberIntoJanuaryAndOkWaitsForAMonth)
{
    // One run of AskRgm: `act` works in the open dialog, `result` is what the text must hold
    // afterwards. Where `ok` is false, `result` equals `given`, because a cancelled dialog leaves
    // the text alone.
    struct Case {
        const char* name;
        QString given;
        std::function<void(TFAskRgm*)> act;
        bool ok;
        QString result;
    };
    // Filled from inside the dialog through references, so these stand before the table. Not every
    // case writes them, which is why the checks in the loop are tied to the given text.
    QString seenMonth;
    int seenYear = 0;
    bool okEnabled = true;
    const std::vector<Case> cases = {
        {"December 1999 up to January 2000", QStringLiteral("199912"),
         [&](TFAskRgm* f) {
             seenMonth = f->gcbMonth->currentText();
             seenYear = f->rseYear->value();
             Picture(f, "ask_rgm.png");
             QTest::mouseClick(f->SpinUp, Qt::LeftButton);
             QTest::mouseClick(f->bnOk, Qt::LeftButton);
         },
         true, QStringLiteral("200001")},
        {"January 2000 down to December 1999", QStringLiteral("200001"),
         [&](TFAskRgm* f) {
             QTest::mouseClick(f->SpinDown, Qt::LeftButton);
             QTest::mouseClick(f->bnOk, Qt::LeftButton);
         },
         true, QStringLiteral("199912")},
        {"a month within the year, typed year", QStringLiteral("200005"),
         [&](TFAskRgm* f) {
             QTest::mouseClick(f->SpinUp, Qt::LeftButton);
             f->rseYear->setFocus();
             // The spin has already moved May to June. Selecting the old year makes the typed
             // digits replace 2000 instead of joining it, and the result is 200406.
             f->rseYear->selectAll();
             QTest::keyClicks(f->rseYear, QStringLiteral("2004"));
             QTest::mouseClick(f->bnOk, Qt::LeftButton);
         },
         true, QStringLiteral("200406")},
        {"no month in the text: OK waits for one", QStringLiteral("2105xx"),
         [&](TFAskRgm* f) {
             // The last two characters are no month, so the box stays empty, and the year shown is
             // 2003, the same as in a fresh form, not the 2105 of the text.
             seenMonth = f->gcbMonth->currentText();
             seenYear = f->rseYear->value();
             okEnabled = f->bnOk->isEnabled();
             QTest::mouseClick(f->bnOk, Qt::LeftButton);
             // The click did nothing; a month chosen by the spin lets OK close.
             QTest::mouseClick(f->SpinUp, Qt::LeftButton);
             // From no month the spin goes to January and keeps the year, 2003, hence 200301. Had
             // the earlier click on OK closed the dialog, the text would not have reached this
             // value.
             QTest::mouseClick(f->bnOk, Qt::LeftButton);
         },
         true, QStringLiteral("200301")},
        {"cancelled", QStringLiteral("199905"), [&](TFAskRgm* f) { QTest::mouseClick(f->bnCancel, Qt::LeftButton); }, false,
         QStringLiteral("199905")},
        {"Escape", QStringLiteral("199905"), [&](TFAskRgm* f) { QTest::keyClick(f, Qt::Key_Escape); }, false,
         QStringLiteral("199905")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // AskRgm writes its answer into the string it is given, so it gets a copy and the case
        // stays as it was.
        QString text = c.given;
        OnDialog(c.act);
        EXPECT_EQ(AskRgm(text), c.ok);
        EXPECT_EQ(text, c.result);
        if (c.given == QStringLiteral("199912")) {
            EXPECT_EQ(seenMonth, Q(u"Декабрь"));
            EXPECT_EQ(seenYear, 1999);
        }
        if (c.given == QStringLiteral("2105xx")) {
            EXPECT_TRUE(seenMonth.isEmpty());
            EXPECT_EQ(seenYear, 2003);
            EXPECT_FALSE(okEnabled);
        }
    }
}

TEST(AskRgm, TheFormIsTheStoredOne)
{
    TFAskRgm form;
    EXPECT_EQ(form.windowTitle(), Q(u"Расчетный год и месяц"));
    EXPECT_EQ(form.Label1->text(), Q(u"Расчетный месяц"));
    // The trailing space is part of the stored caption and has to stay in the comparison.
    EXPECT_EQ(form.Label2->text(), Q(u"Расчетный год "));
    ASSERT_EQ(form.gcbMonth->count(), 12);
    EXPECT_EQ(form.gcbMonth->itemText(0), Q(u"Январь"));
    EXPECT_EQ(form.gcbMonth->itemText(11), Q(u"Декабрь"));
    EXPECT_EQ(form.rseYear->minimum(), 1997);
    EXPECT_EQ(form.rseYear->maximum(), 2100);
    EXPECT_EQ(form.rseYear->value(), 2003);
    EXPECT_EQ(form.bnCancel->text(), Q(u"Отмена"));
    // The year has a value from the start, so it is the missing month that keeps OK disabled.
    EXPECT_FALSE(form.bnOk->isEnabled());
    // A year typed past the range stays within it.
    form.show();
    // The window must be on screen before the year box can take the focus and the typed digits.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.rseYear->setFocus();
    form.rseYear->selectAll();
    QTest::keyClicks(form.rseYear, QStringLiteral("3000"));
    // Makes the spin box turn the typed text into a value now, without waiting for the focus to
    // leave. The check asks only for the upper bound, not for a particular year.
    form.rseYear->interpretText();
    EXPECT_LE(form.rseYear->value(), 2100);
}

TEST(AskRgm, AQuarterAndAYearGiveTheirBoundingMonths)
{
    // A quarter preselected from the month given, "II квартал" of 1999.
    QString first = QStringLiteral("199905"), last;
    QString seen;
    OnDialog([&](TFAskRgm* f) {
        // The captions and the choice are joined with bars so that one comparison covers them all.
        seen = f->windowTitle() + u'|' + f->Label1->text() + u'|' + f->Label2->text() + u'|' + f->gcbMonth->currentText();
        Picture(f, "ask_quarter.png");
        QTest::mouseClick(f->bnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(AskPeriod(first, last));
    EXPECT_EQ(seen, Q(u"Выбор номера квартала|Номер квартала|Отчетный год|II квартал"));
    EXPECT_EQ(first, QStringLiteral("199904"));
    EXPECT_EQ(last, QStringLiteral("199906"));

    // The current period of quarters, the third of 1999; the spin carries IV into I of 2000.
    {
        // The block ends the life of the substituted period before the year is asked for below.
        TFakedPeriod period(1, QStringLiteral("19993"));
        // With no month given the dialog starts from the current period, here the third quarter of
        // 1999.
        first.clear();
        OnDialog([&](TFAskRgm* f) {
            seen = f->gcbMonth->currentText();
            QTest::mouseClick(f->SpinUp, Qt::LeftButton);
            QTest::mouseClick(f->SpinUp, Qt::LeftButton);
            QTest::mouseClick(f->bnOk, Qt::LeftButton);
        });
        EXPECT_TRUE(AskPeriod(first, last));
        EXPECT_EQ(seen, Q(u"III квартал"));
        EXPECT_EQ(first, QStringLiteral("200001"));
        EXPECT_EQ(last, QStringLiteral("200003"));
    }

    // The year alone: no month row, OK at once.
    first = QStringLiteral("200107");
    OnDialog([&](TFAskRgm* f) {
        // A hidden month box leaves the middle part empty, which is the double bar in the expected
        // text.
        seen = f->windowTitle() + u'|' + (f->gcbMonth->isVisible() ? QStringLiteral("month") : QString()) + u'|' +
               QString::number(f->rseYear->value());
        Picture(f, "ask_year.png");
        QTest::mouseClick(f->bnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(AskYear(first, last));
    EXPECT_EQ(seen, Q(u"Введите отчетный год||2001"));
    // The month of the given 200107 plays no part: the bounds are January and December of 2001.
    EXPECT_EQ(first, QStringLiteral("200101"));
    EXPECT_EQ(last, QStringLiteral("200112"));
}

}  // namespace
