// The sums of a document form driven by keys: a sum typed into its edit completes the others,
// F7 on it opens "Расчет налогов" and OK writes the dialog's sums back into the edits; the
// calculator and calendar buttons open their dialogs. Pictures of each window are saved.

#include "taxes/tax_fixture.h"

#include "documents/tax_sum_actions.h"
#include "documents/utility_actions.h"

#include "common/forms/calculator_form.h"
#include "common/forms/qt_prompts.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/mesto.h"
#include "taxes/forms/tax_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Runs `act` on the modal window other than `except` once it is shown; a window `act` leaves
// open fails the test and is rejected, so the test never hangs. The watch ends with the
// returned guard, so that it never outlives its case.
std::shared_ptr<bool> WhenShown(QWidget* except, std::function<void(QWidget&)> act, bool* seen)
{
    // The caller holds the strong pointer and the watch a weak one, so letting the returned guard
    // go is enough to stop it. The result must be kept in a named variable: dropped at once, it
    // would end the watch before the first attempt.
    auto alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> watching = alive;
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [except, act, attempt, seen, watching](int left) {
        // This has to come first: `seen`, `except` and whatever `act` captured by reference belong
        // to the test case and may be gone once the guard is.
        if (watching.expired()) return;
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == except || !window->isVisible()) {
            // When the tries run out nothing is reported here. `*seen` simply stays false, and the
            // caller decides whether that is a failure, since one case expects no window.
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            return;
        }
        *seen = true;
        act(*window);
        // A QPointer turns null if the window is destroyed within the 300 ms, so the late check
        // never touches a dead widget.
        QPointer<QWidget> same(window);
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    // The first attempt waits for the event loop, so the watch must be set before the key or click
    // that opens the window. 200 retries 20 ms apart give the window about 4 seconds to appear.
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
    return alive;
}

// A small form whose edits and buttons are bound to places of one shared array. A key pressed in
// an edit runs the action named on its place, the results land in the array, and the other edits
// show them. The tests therefore check both sides: V() reads the array, Value() reads the widget.
class TaxSumForms : public tax_fixture::TaxTest {
protected:
    void SetUp() override
    {
        TaxTest::SetUp();
        Scheme("1", "НДС 20%");
        // At 20 percent a sum of 1000 carries 200 of tax and makes 1200; 16.6667 is the same 200
        // as a percentage of 1200.
        Tax({"1", "01", 20, 16.6667, "", "", ""});
        InstallTaxDialog();
        form = std::make_unique<QDialog>();
        form->setWindowTitle(QStringLiteral("Договор"));
        form->resize(520, 120);
        sumD = Edit("SUM@SUM_D", "TSum_DValidaction", "TSum_DSpraction", 10);
        sumDN = Edit("SUM@SUM_DN", "TSum_DNValidaction", "TSum_DNSpraction", 140);
        sumNDS = Edit("SUM@SUM_NDS", "TSum_NDSValidaction", "TSum_NDSSpraction", 270);
        rate = Edit("SUM@NDS", "", "", 400);
        // This place and the next have no edit. The scheme starts empty, and the first test later
        // writes "4" here to switch to a broken formula.
        Add("SUM@NAL_SXEMA", TMValue(QString()));
        Add("SUM@NAL_BACK", TMValue(0));
        calc = Button("CMD@CALC", "TCalcValidaction", "Калькулятор", 10);
        calend = Button("CMD@CALEND", "TCalendValidaction", "Календарь", 140);
        form->show();
        // Widgets receive keyboard focus only in the active window, so the setFocus() calls of the
        // tests depend on this.
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The edits and buttons are children of the form and go with it, while the array and the
        // actions they were built on still exist.
        form.reset();
        TaxTest::TearDown();
    }
    // The returned reference is the very object handed to the array, which lets Edit and Button
    // attach actions after the place has been added.
    TMesto& Add(const char* fullName, const TMValue& value)
    {
        const QString name = QLatin1String(fullName);
        auto* place = new TMesto(TMName(QString(), PlaceNameOf(name), PlaceNameOf(name), name, PlaceGroupOf(name),
                                        QString(), QString()), 0, 0);
        place->Value = value;
        array.AddMesto(place);
        return *place;
    }
    // An empty `valid` or `spr` leaves the place without that action, as for the rate, which takes
    // a value but has no action of its own.
    TMasEdit* Edit(const char* fullName, const char* valid, const char* spr, int x)
    {
        TMesto& place = Add(fullName, TMValue(0.0));
        // The place gets a raw pointer and the vector keeps ownership. Growth of the vector moves
        // the unique_ptrs, not the objects, so earlier places stay valid.
        if (*valid) place.Valid = actions.emplace_back(std::make_unique<TMValid>(QLatin1String(valid), QString())).get();
        // The comma keeps both steps under the one `if` and guarantees that back() is read after
        // the push.
        if (*spr) spr_.push_back(std::make_unique<TMSpr>(QLatin1String(spr), QString())), place.Spr = spr_.back().get();
        auto* edit = new TMasEdit(form.get(), &place, &array);
        edit->setObjectName(QLatin1String(fullName));
        edit->setGeometry(x, 10, 120, 24);
        return edit;
    }
    TMasButton* Button(const char* fullName, const char* valid, const char* text, int x)
    {
        TMesto& place = Add(fullName, TMValue(0.0));
        place.Valid = actions.emplace_back(std::make_unique<TMValid>(QLatin1String(valid), QString())).get();
        auto* button = new TMasButton(form.get(), &array, &place, 108, QString());
        button->setText(QString::fromUtf8(text));
        button->setGeometry(x, 70, 120, 28);
        return button;
    }
    double V(const char* name) { return array.GetValue(QLatin1String(name), TMValue(0.0)).AsDouble(); }

    // Declared ahead of the form because members are destroyed in reverse order: the widgets must
    // not outlive the array and actions.
    TMasOb array;
    std::vector<std::unique_ptr<TMValid>> actions;
    std::vector<std::unique_ptr<TMSpr>> spr_;
    std::unique_ptr<QDialog> form;
    TMasEdit *sumD = nullptr, *sumDN = nullptr, *sumNDS = nullptr, *rate = nullptr;
    TMasButton *calc = nullptr, *calend = nullptr;
};

TEST_P(TaxSumForms, TypingAndF7OnTheSumGoThroughTheTaxDialog)
{
    // The rate typed, then the sum: the other sums are completed without a dialog.
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("20"));
    // Return commits the typed text. With the rate at 20, the 1000 typed next gives 1000 * 20 /
    // 100 = 200 of tax and 1200 in all.
    QTest::keyClick(rate, Qt::Key_Return);
    sumD->setFocus();
    QTest::keyClicks(sumD, QStringLiteral("1000"));
    QTest::keyClick(sumD, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 1200);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_NDS"), 200);
    EXPECT_EQ(sumDN->Value().AsDouble(), 1200);

    // A new sum typed and F7 pressed at once: the typed sum is taken first, then the dialog
    // shows it; OK writes its sums back into the edits.
    sumD->setFocus();
    // No Return here: the text is still being edited when F7 arrives, which is the case under
    // test.
    QTest::keyClicks(sumD, QStringLiteral("500.5"));
    bool shown = false;
    QString title;
    auto watch1 = WhenShown(form.get(), [&](QWidget& w) {
        title = w.windowTitle();
        w.grab().save(Png(QStringLiteral("tax_sums_dialog.png")));
        auto* ok = w.findChild<QPushButton*>(QStringLiteral("bOk"));
        // A failed ASSERT leaves only this lambda. The dialog then stays open, and the late check
        // in WhenShown rejects it.
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }, &shown);
    QApplication::setActiveWindow(form.get());
    sumD->setFocus();
    // The call comes back after the dialog has closed, so the checks below see its written sums:
    // 500.5 * 0.2 = 100.1, and 500.5 + 100.1 = 600.6.
    QTest::keyClick(sumD, Qt::Key_F7);
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, QStringLiteral("Расчет налогов"));
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 500.5);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_NDS"), 100.1);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 600.6);
    EXPECT_DOUBLE_EQ(sumDN->Value().AsDouble(), 600.6);
    EXPECT_FALSE(sumD->Editing());
    form->grab().save(Png(QStringLiteral("tax_sums_form.png")));

    // The dialog cancelled: nothing changes.
    shown = false;
    auto watch2 = WhenShown(form.get(), [&](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }, &shown);
    QApplication::setActiveWindow(form.get());
    sumDN->setFocus();
    QTest::keyClick(sumDN, Qt::Key_F7);
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 600.6);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 500.5);

    // A typed sum the engine refuses stays in its edit: F7 then opens nothing.
    Scheme("4", "Формула с ошибкой");
    // The formula uses a name that does not exist, so computing with scheme "4" fails and the
    // message scripted below is expected.
    Tax({"4", "01", 0, 0, "нет_такого+1", "", ""});
    array.SetValue(QStringLiteral("SUM@NAL_SXEMA"), TMValue(QStringLiteral("4")));
    prompts.Answer(mrOk, QStringLiteral("Ошибка в формуле нет_такого+1"));
    shown = false;
    // Here the watch is a safety net: should a dialog open after all, Escape closes it and `shown`
    // gives it away.
    auto watch3 = WhenShown(form.get(), [&](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }, &shown);
    QApplication::setActiveWindow(form.get());
    sumD->setFocus();
    QTest::keyClicks(sumD, QStringLiteral("70"));
    QTest::keyClick(sumD, Qt::Key_F7);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(prompts.AllAnswered());
    // The refused 70 remains as unfinished text, while the array keeps 500.5 and 600.6 from the
    // last accepted dialog.
    EXPECT_TRUE(sumD->Editing());
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 500.5);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 600.6);
    QTest::keyClick(sumD, Qt::Key_Escape);
}

TEST_P(TaxSumForms, TheCalculatorAndTheCalendarOpenFromTheirButtons)
{
    // A local object is installed in place of the scripted prompts, so the old pointer must be put
    // back before `boxes` goes out of scope. The EXPECT checks in between do not return early, so
    // the restoring line is reached.
    TQtPrompts boxes;
    Prompts* scripted = SetPrompts(&boxes);
    struct Case {
        const char* picture;
        TMasButton* button;
    } cases[] = {{"utility_calculator.png", calc}, {"utility_calendar.png", calend}};
    QStringList titles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Flag and guard are new for each button, so a window seen for the calculator cannot count
        // for the calendar.
        bool shown = false;
        auto watch4 = WhenShown(form.get(), [&](QWidget& w) {
            titles << w.windowTitle();
            w.grab().save(Png(QLatin1String(c.picture)));
            QTest::keyClick(&w, Qt::Key_Escape);
        }, &shown);
        QApplication::setActiveWindow(form.get());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_TRUE(shown);
    }
    SetPrompts(scripted);
    EXPECT_EQ(titles.size(), 2);
    // The size is tested again because EXPECT_EQ does not stop the test, and titles[1] would be
    // out of range if a window failed to open. Index 1 is the calendar, second in `cases`.
    if (titles.size() == 2) EXPECT_EQ(titles[1], QStringLiteral("Выбор даты"));
    // Neither changes a place.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxSumForms, kBothServers, XTableDriverName);

}  // namespace
