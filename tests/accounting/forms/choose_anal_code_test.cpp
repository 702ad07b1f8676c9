// Choosing a code of a described analytic kind in its reference book's look-up window.

#include "accounting/anal_fixture.h"
#include "accounting/anal_info.h"
#include "common/command_services.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks that ChooseAnalCode hands back the code of the row picked in a real look-up window and
// leaves the old code alone when the window is cancelled. The fixture installs the windows, an
// access provider and the analytic kinds. Choose arms a timer before the call, because the call
// does not return until the window is closed, and the timer then plays the user.
class ChooseAnalCodeWindow : public AnalTest {
protected:
    void SetUp() override
    {
        AnalTest::SetUp();
        if (HasFailure()) return;
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        MakeKinds();
    }
    void TearDown() override
    {
        SetTfMenuAccessProvider({});
        AnalTest::TearDown();
    }
    // Runs the choice; `act` works in the look-up window shown, which is cancelled after
    // unless `act` closed it.
    bool Choose(QString& code, const QString& kind, const std::function<void(TLookupForm&)>& act)
    {
        bool reached = false;
        // Locals may be captured by reference here, since Choose is still waiting in
        // ChooseAnalCode while the window is worked on.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLookupForm*>(QApplication::activeModalWidget());
            if (!form) return;
            reached = true;
            form->activateWindow();
            QTest::qWaitForWindowActive(form, 1000);
            act(*form);
            if (form->isVisible()) form->reject();
        });
        const bool chosen = ChooseAnalCode(code, kind, false);
        // A window that did not open and one that was cancelled could both give false, so
        // `reached` tells them apart.
        EXPECT_TRUE(reached) << "no look-up window was shown";
        return chosen;
    }
    QuietPrompts prompts;
};

TEST_P(ChooseAnalCodeWindow, TheChosenRowGivesTheCodeInItsStoredForm)
{
    QString code = "old";
    QString shownTitle;
    ASSERT_TRUE(Choose(code, QStringLiteral("обк"), [&](TLookupForm& f) {
        shownTitle = f.windowTitle();
        f.grab().save(QStringLiteral("choose_anal_code.png"));
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    }));
    EXPECT_TRUE(shownTitle.contains(u"TF_OBJ")) << shownTitle.toStdString();
    // A numeric key: trimmed and padded on the left to 12.
    EXPECT_EQ(code, QString(10, u' ') + "42");

    code = "old";
    ASSERT_TRUE(Choose(code, QStringLiteral("скл"), [&](TLookupForm& f) {
        // One step down from the row the window opens on, so the code must come from the current
        // row and not from the first.
        QTest::keyClick(&f.Grid(), Qt::Key_Down);
        QTest::keyClick(&f.Grid(), Qt::Key_Return);
    }));
    EXPECT_EQ(code, "B2");  // a text key as stored

    code = "old";
    EXPECT_FALSE(Choose(code, QStringLiteral("скл"), [&](TLookupForm& f) { QTest::keyClick(&f.Grid(), Qt::Key_Escape); }));
    EXPECT_EQ(code, "old");
    // Covers all three choices above: none of them may have asked or told the user anything.
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, ChooseAnalCodeWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
