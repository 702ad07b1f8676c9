// The choice of the document type of a register of three types, by keys.

#include "documents/ree_setup_fixture.h"

#include "accounting/forms/selec_tip.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
using namespace ree_setup_fixture;

// Runs `act` on the dialog once it is shown; a dialog left open fails the test and is closed.
void WhenShown(std::function<void(TSelecTip&)> act)
{
    // Held by a shared pointer because the function schedules itself again after WhenShown has
    // returned.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        // The cast gives null both when no modal window is up and when it is of another class, so
        // either case is waited out, up to 200 times 20 ms.
        auto* dialog = qobject_cast<TSelecTip*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no dialog";
            return;
        }
        act(*dialog);
        QPointer<TSelecTip> same(dialog);
        // The dialog gets 100 ms to close after the keys; if it has been deleted by then, the
        // QPointer is null and nothing is done.
        QTimer::singleShot(100, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                same->reject();
            }
        });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

TEST_P(ReeSetupTest, ARegisterOfThreeTypesAsksWithTheLastChoiceAndIsAnsweredByKeys)
{
    InstallSelecTip();
    TDescript last(QStringLiteral("typ_THREE_TF"), QStringLiteral("Последний тип документа"), ckInteger, true,
                   QStringLiteral("0"));
    // The remembered type 12 must be stored before the opening: it is the second of the types 11,
    // 12 and 13, hence current row 1 below.
    ASSERT_TRUE(cfg->WriteInt(last, 12));
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("down from the remembered type, Enter");
        QString title;
        // No row has this number, so the check fails if the dialog was not shown.
        int current = -1;
        WhenShown([&](TSelecTip& dialog) {
            title = dialog.windowTitle();
            current = dialog.Grid()->currentIndex().row();
            dialog.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ree_selec_tip.png")));
            // From row 1 to row 2, which is type 13.
            QTest::keyClick(dialog.Grid(), Qt::Key_Down);
            QTest::keyClick(dialog.Grid(), Qt::Key_Return);
        });
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o).toStdString(), "");
        EXPECT_EQ(title, QStringLiteral("Выбор типа документа"));
        EXPECT_EQ(current, 1);
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 13);
        EXPECT_EQ(o.info.Title, QStringLiteral("Реестр тринадцатых"));
        // The choice is written back as the new remembered type, and the next block starts from
        // it.
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 13);
    }
    {
        SCOPED_TRACE("up twice, Enter");
        WhenShown([&](TSelecTip& dialog) {
            // From the remembered 13, two steps up pass 12 and reach 11.
            QTest::keyClick(dialog.Grid(), Qt::Key_Up);
            QTest::keyClick(dialog.Grid(), Qt::Key_Up);
            QTest::keyClick(dialog.Grid(), Qt::Key_Return);
        });
        Opening o(QStringLiteral("THREE_TF"));
        EXPECT_EQ(Run(o).toStdString(), "");
        ASSERT_TRUE(TTfREE::Cargo(o.com));
        EXPECT_EQ(TTfREE::Cargo(o.com)->DocType, 11);
    }
    {
        SCOPED_TRACE("Esc: closed without a message, the last choice kept");
        WhenShown([&](TSelecTip& dialog) { QTest::keyClick(dialog.Grid(), Qt::Key_Escape); });
        Opening o(QStringLiteral("THREE_TF"));
        // Run gives an empty text for an opening that went through and "abort" for one given up by
        // Esc.
        EXPECT_EQ(Run(o).toStdString(), "abort");
        EXPECT_FALSE(TTfREE::Cargo(o.com));
        // Still the 11 of the block before: Esc stores nothing.
        EXPECT_EQ(LastType(QStringLiteral("THREE_TF")), 11);
    }
    // Covers all three blocks, as none of them queued an answer.
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReeSetupTest, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
