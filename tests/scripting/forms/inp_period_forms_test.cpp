// The period input form "Ввод периода времени" of BP_Period, driven by keys and clicks on the
// offscreen platform: its defaults and sizes, the texts a procedure gives it, the refused
// empty date, the two dates kept in order, and the flag remembered as a parameter common to
// all operators (kfg_) or the operator's own.

#include "common/forms/dialog_pictures.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "configdb/config_db_fixture.h"
#include "platform/base/date_time.h"
#include "scripting/bp_man.h"
#include "scripting/bp_period.h"
#include "scripting/bp_prg.h"
#include "scripting/forms/inp_period_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The designed height of the form: the group of the dates over the button panel.
constexpr int kDesignedHeight = 226;

QString DateText(const TMDate& d) { return d.IsNull() ? QStringLiteral("<null>") : d.AsText(); }
TMDate D(int y, int m, int d) { return TMDate(EncodeDate(y, m, d), false); }

class PeriodFormTest : public ConfigDBTest {
protected:
    void SetUp() override
    {
        ConfigDBTest::SetUp();
        ASSERT_TRUE(Load()) << cfg->LoadErrorText().toStdString();
        BPMan();
        InstallPeriodInputForm();
    }
    void TearDown() override
    {
        SetPeriodInputForm(nullptr);
        ConfigDBTest::TearDown();
    }

    // Runs the period's Input with the texts, `act` driving the form once it is up.
    bool Input(BP_Period& period, const QStringList& texts, const std::function<void(TInpPeriod*)>& act)
    {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TInpPeriod*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "the form is not shown";
                return;
            }
            QApplication::setActiveWindow(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            reached = true;
            act(form);
        });
        const bool ok = period.InputPeriod(texts);
        EXPECT_TRUE(reached);
        return ok;
    }

    // Types a date into the edit and accepts it with Enter.
    static void TypeDate(TGetEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);  // editing
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The stored values of the parameter.
    QStringList Stored(const QString& name)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT XVALUE FROM X_VALUE WHERE XAR_OBOZ = :n");
        q.ParamByName(QStringLiteral("n")).SetAsString(name);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) rows << q.Fields()[0].AsString().trimmed();
        return rows;
    }
    // Whether the box starts checked for the operator.
    bool CheckedFor(const QString& oper, const QString& config, const QStringList& texts)
    {
        const QString own = cfg->OperCode;
        cfg->OperCode = oper;
        BP_Period period;
        period.Config = config;
        bool checked = false;
        Input(period, texts, [&](TInpPeriod* f) {
            checked = f->cbFlag->isChecked();
            QTest::keyClick(f, Qt::Key_Escape);
        });
        cfg->OperCode = own;
        return checked;
    }
};

TEST_P(PeriodFormTest, WithoutArgumentsTheDefaultsShowAndCancelChangesNothing)
{
    BP_Period period;
    period.Config = QStringLiteral("cfg_PeriodFlag");
    const bool ok = Input(period, {}, [](TInpPeriod* f) {
        EXPECT_EQ(f->windowTitle(), u"Ввод периода времени");
        EXPECT_EQ(f->InputBox->title(), u" Период времени ");
        EXPECT_FALSE(f->DescLabel->isVisible());
        EXPECT_FALSE(f->cbFlag->isVisible());
        EXPECT_FALSE(f->HelpButton->isVisible());
        // No check box: 20 pixels lower; no description: the date rows 65 pixels higher.
        EXPECT_EQ(f->height(), kDesignedHeight - 20 - 65);
        EXPECT_EQ(f->lbValue1->y(), 88 - 65);
        EXPECT_EQ(f->geValue2->y(), 116 - 65);
        EXPECT_EQ(f->BottomPanel->geometry().bottom(), f->height() - 1);
        const int w = f->BottomPanel->width();
        const int okLeft = (w - 81 - 81 - 2) / 3;
        EXPECT_EQ(f->OkButton->x(), okLeft);
        EXPECT_EQ(f->CancelButton->x(), w - okLeft - 81 - 1);
        EXPECT_EQ(f->OkButton->text(), u"OK");
        EXPECT_EQ(f->lbValue1->text(), u"Дата начала периода");
        EXPECT_EQ(f->lbValue2->text(), u"Дата окончания периода ");
        // A new period shows both dates empty.
        EXPECT_TRUE(f->geValue1->text().trimmed().isEmpty() || f->geValue1->Value().IsEmpty());
        EXPECT_TRUE(f->geValue2->Value().IsEmpty());
        EXPECT_TRUE(f->geValue1->hasFocus());
        f->grab().save(DialogPicturesFolder() + QStringLiteral("/inp_period_default.png"));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(period.Begin.IsNull());
    EXPECT_TRUE(period.End.IsNull());
    EXPECT_FALSE(period.Flag);
    EXPECT_TRUE(Stored(QStringLiteral("cfg_PeriodFlag")).isEmpty());
}

TEST_P(PeriodFormTest, TheProceduresTextsShowAndTheFlagIsKeptForTheOperatorOrForAll)
{
    const QString description = QStringLiteral("Отчет строится по основным средствам, принятым к учету "
                                               "и выбывшим за выбранный период; даты включаются.");
    const QStringList texts = {QStringLiteral("Ведомость за период"), description, QStringLiteral("  Квартал  "),
                               QStringLiteral("Печать"), QStringLiteral("Без нулевых строк")};
    for (const QString& config : {QStringLiteral("cfg_PeriodFlag"), QStringLiteral("kfg_PeriodFlag")}) {
        SCOPED_TRACE(config.toStdString());
        BP_Period period;
        period.Config = config;
        period.Begin = D(2024, 3, 1);
        period.End = D(2024, 3, 31);
        bool ok = Input(period, texts, [&](TInpPeriod* f) {
            EXPECT_EQ(f->windowTitle(), u"Ведомость за период");
            EXPECT_EQ(f->InputBox->title(), u" Квартал ");
            EXPECT_TRUE(f->DescLabel->isVisible());
            EXPECT_EQ(f->DescLabel->text(), description);
            EXPECT_TRUE(f->DescLabel->wordWrap());
            const int shift = f->DescLabel->height() - 57;
            EXPECT_EQ(f->lbValue1->y(), 88 + shift);
            EXPECT_EQ(f->height(), kDesignedHeight + shift);
            EXPECT_EQ(f->OkButton->text(), u"Печать");
            EXPECT_FALSE(f->OkButton->icon().isNull());
            ASSERT_TRUE(f->cbFlag->isVisible());
            EXPECT_EQ(f->cbFlag->text(), u"Без нулевых строк");
            // Nothing stored yet: the box starts unchecked.
            EXPECT_FALSE(f->cbFlag->isChecked());
            EXPECT_EQ(f->geValue1->Value().AsString(), D(2024, 3, 1).AsText());
            // A begin date after the end date takes the end date with it.
            TypeDate(f->geValue1, QStringLiteral("15.04.2024"));
            EXPECT_EQ(TMDate(f->geValue2->Value()).AsText(), u"15.04.2024");
            f->cbFlag->setFocus();
            QTest::keyClick(f->cbFlag, Qt::Key_Space);
            EXPECT_TRUE(f->cbFlag->isChecked());
            if (config.startsWith(u'c')) f->grab().save(DialogPicturesFolder() + QStringLiteral("/inp_period_full.png"));
            QTest::mouseClick(f->OkButton, Qt::LeftButton);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(DateText(period.Begin), u"15.04.2024");
        EXPECT_EQ(DateText(period.End), u"15.04.2024");
        EXPECT_TRUE(period.Flag);
        EXPECT_EQ(Stored(config), QStringList{u"1"_qs});
        // kfg_ names are common to all operators, any other the operator's own.
        EXPECT_EQ(CheckedFor(QStringLiteral("PETROV"), config, texts), config.startsWith(u'k'));

        // The stored flag checks the box the next time; confirming without a flag caption
        // gives false and stores 0.
        ok = Input(period, texts, [](TInpPeriod* f) {
            EXPECT_TRUE(f->cbFlag->isChecked());
            QTest::keyClick(f, Qt::Key_Escape);
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(period.Flag);
        ok = Input(period, {QStringLiteral("Период")}, [](TInpPeriod* f) {
            EXPECT_FALSE(f->cbFlag->isVisible());
            EXPECT_EQ(f->width(), 300);  // a short title keeps the designed width
            QTest::mouseClick(f->OkButton, Qt::LeftButton);
        });
        EXPECT_TRUE(ok);
        EXPECT_FALSE(period.Flag);
        EXPECT_EQ(Stored(config), QStringList{u"0"_qs});
    }
    // A blank name remembers nothing; the flag is then the object's own.
    BP_Period period;
    period.Config = QStringLiteral("   ");
    period.Flag = true;
    EXPECT_TRUE(Input(period, texts, [](TInpPeriod* f) {
        EXPECT_TRUE(f->cbFlag->isChecked());
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    }));
    EXPECT_TRUE(period.Flag);
    EXPECT_TRUE(Stored(QStringLiteral("   ")).isEmpty());
}

// A long title widens the form beyond it and the title bar's buttons, so that the window
// manager shows it whole; the dates stand at the right edge still.
TEST_P(PeriodFormTest, ALongTitleWidensTheFormSoThatItShowsWhole)
{
    BP_Period period;
    period.Begin = D(2024, 1, 1);
    period.End = D(2024, 12, 31);
    const QString title = QStringLiteral("Поступление основных средств за период с расшифровкой по группам");
    EXPECT_TRUE(Input(period, {title}, [&](TInpPeriod* f) {
        QFont bold = f->font();
        bold.setBold(true);
        EXPECT_GT(f->width(), QFontMetrics(bold).horizontalAdvance(title) + 100);
        EXPECT_EQ(f->InputBox->width(), f->width());
        EXPECT_EQ(f->width() - f->SpinBtn1->geometry().right(), 300 - 279 - f->SpinBtn1->width() + 1);
        EXPECT_LT(f->geValue1->geometry().right(), f->SpinBtn1->x());
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    }));
}

TEST_P(PeriodFormTest, AnEmptyDateIsRefusedAndTheSpinsAndTheCalendarKeepTheOrder)
{
    BP_Period period;
    period.Begin = D(2024, 3, 10);
    period.End = D(2024, 3, 10);
    const bool ok = Input(period, {}, [&](TInpPeriod* f) {
        prompts.Answer(mrOk, u"Какую-то дату ввести надо"_qs);
        f->geValue1->setFocus();
        QTest::keyClick(f->geValue1, Qt::Key_Return);
        f->geValue1->selectAll();
        QTest::keyClick(f->geValue1, Qt::Key_Delete);
        QTest::keyClick(f->geValue1, Qt::Key_Return);
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text, u"Какую-то дату ввести надо");
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
        EXPECT_EQ(prompts.shown().back().caption, u"Ввод периода времени");
        QTest::keyClick(f->geValue1, Qt::Key_Escape);  // the edit gives its old date back
        EXPECT_EQ(TMDate(f->geValue1->Value()).AsText(), u"10.03.2024");

        const auto click = [f](const char* name) {
            auto* b = f->findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_TRUE(b) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
        const auto dates = [f] {
            return TMDate(f->geValue1->Value()).AsText() + u'-' + TMDate(f->geValue2->Value()).AsText();
        };
        click("SpinBtn1Top");  // the end date follows the begin date up
        EXPECT_EQ(dates(), u"11.03.2024-11.03.2024");
        click("SpinBtn2Top");  // the begin date never follows the end date up
        EXPECT_EQ(dates(), u"11.03.2024-12.03.2024");
        click("SpinBtn2Bottom");
        click("SpinBtn2Bottom");  // the begin date follows the end date down
        EXPECT_EQ(dates(), u"10.03.2024-10.03.2024");
        click("SpinBtn1Bottom");
        EXPECT_EQ(dates(), u"09.03.2024-10.03.2024");
        // An end date typed before the begin date takes the begin date with it.
        TypeDate(f->geValue2, QStringLiteral("01.03.2024"));
        EXPECT_EQ(dates(), u"01.03.2024-01.03.2024");
        // F7: the calendar (asked as a text by the scripted prompts) sets the end date.
        prompts.AnswerText(QStringLiteral("20.03.2024"));
        f->geValue2->setFocus();
        QTest::keyClick(f->geValue2, Qt::Key_F7);
        EXPECT_EQ(dates(), u"01.03.2024-20.03.2024");
        // Shift+F7 accepts the date unchanged; Alt+F7 does nothing.
        QTest::keyClick(f->geValue2, Qt::Key_F7, Qt::ShiftModifier);
        QTest::keyClick(f->geValue2, Qt::Key_F7, Qt::AltModifier);
        EXPECT_EQ(dates(), u"01.03.2024-20.03.2024");
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(DateText(period.Begin) + u'-' + DateText(period.End), u"01.03.2024-20.03.2024");
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_P(PeriodFormTest, AProcedureAsksThePeriodAndReadsItBack)
{
    BPPrg program(QStringLiteral("p = BP_Period()\n"
                                 "p.BegDate = DateSerial(1, 1, 2024)\n"
                                 "p.EndDate = DateSerial(31, 1, 2024)\n"
                                 "If p.Input(\"Период отчета\") Then\n"
                                 "  Return DateFormat(\"dd.mm.yyyy\", p.BegDate) + \" \" + DateFormat(\"dd.mm.yyyy\", p.EndDate)\n"
                                 "End\n"
                                 "Return \"отказ\""),
                  nullptr, nullptr);
    program.RaiseErrors = true;
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TInpPeriod*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), u"Период отчета");
        EXPECT_EQ(TMDate(f->geValue1->Value()).AsText(), u"01.01.2024");
        TypeDate(f->geValue2, QStringLiteral("29.02.2024"));
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
    });
    program.Run();
    EXPECT_EQ(program.Result, u"01.01.2024 29.02.2024");
    // A null date reads as the day of 01.01.0001.
    BP_Period fresh;
    xVar begin;
    (*fresh.Props.Find(u"BegDate"))->Get(&fresh, begin);
    EXPECT_TRUE(begin.IsDate());
    EXPECT_EQ(begin.AsDate().Val, -693594.0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PeriodFormTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
