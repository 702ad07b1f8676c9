// The choice of a register's document type in the dialog "Выбор типа документа", driven
// through the event loop on each server: the remembered type preselected, a double click
// choosing another, Escape cancelling.

#include "accounting/forms/selec_tip.h"

#include "accounting/doc_types.h"
#include "../doc_types_fixture.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <QLayout>
#include <QPointer>

namespace {

class SelecTipTest : public DocTypesTest {
protected:
    void SetUp() override
    {
        DocTypesTest::SetUp();
        previous_ = SetSelecTipRunner({});
        InstallSelecTip();
        MakeUsualTypes();
    }
    void TearDown() override
    {
        SetSelecTipRunner(std::move(previous_));
        DocTypesTest::TearDown();
    }
    // Runs `act` on the dialog once it is shown; a dialog that `act` leaves open fails the
    // test and is closed, so the test never hangs.
    void WhenShown(std::function<void(TSelecTip&)> act)
    {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [act, attempt](int left) {
            auto* dialog = qobject_cast<TSelecTip*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
                else ADD_FAILURE() << "no dialog";
                return;
            }
            act(*dialog);
            QPointer<TSelecTip> same(dialog);
            QTimer::singleShot(50, [same] {
                if (same && same->isVisible()) {
                    ADD_FAILURE() << "the dialog stayed open";
                    same->reject();
                }
            });
        };
        QTimer::singleShot(0, [attempt] { (*attempt)(100); });
    }
    static int RowOf(QTableView& grid, const QString& tip)
    {
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            if (grid.model()->index(r, 0).data().toString() == tip) return r;
        return -1;
    }
    void Remember(int type)
    {
        TDescript d(QStringLiteral("typ_NAKL_TF"), QStringLiteral("Последний тип документа"), ckInteger, true,
                    QStringLiteral("0"));
        ASSERT_TRUE(GetConfigDB()->WriteInt(d, type));
    }

private:
    TSelecTipRunner previous_;
};

TEST_P(SelecTipTest, TheRememberedTypeIsPreselectedAndADoubleClickChoosesAnother)
{
    Remember(6);
    QString title, preselected, names;
    int nameWidth = 0, expectedWidth = 0;
    WhenShown([&](TSelecTip& dialog) {
        title = dialog.windowTitle();
        QTableView* grid = dialog.findChild<QTableView*>(QStringLiteral("Grid"));
        preselected = grid->model()->index(grid->currentIndex().row(), 1).data().toString();
        for (int r = 0; r < grid->model()->rowCount(); ++r) names += grid->model()->index(r, 1).data().toString() + u';';
        dialog.resize(500, 300);
        dialog.layout()->activate();
        QApplication::processEvents();
        nameWidth = grid->columnWidth(1);
        expectedWidth = dialog.width() - grid->columnWidth(0) - 44;
        const QRect cell = grid->visualRect(grid->model()->index(RowOf(*grid, QStringLiteral("5")), 1));
        // A view takes a double click after the click that starts it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    TReeInfo info;
    EXPECT_TRUE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 2));
    EXPECT_EQ(title, QStringLiteral("Выбор типа документа"));
    EXPECT_EQ(preselected, QStringLiteral("Накладная возвратная"));
    EXPECT_TRUE(names.contains(QStringLiteral("Накладная;")));
    EXPECT_EQ(nameWidth, expectedWidth);
    EXPECT_EQ(info.TIP, 5);

    // Escape: no type and no message; the choice stays remembered.
    WhenShown([](TSelecTip& dialog) {
        QTableView* grid = dialog.findChild<QTableView*>(QStringLiteral("Grid"));
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    TReeInfo cancelled;
    EXPECT_FALSE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), cancelled, 2));
    EXPECT_EQ(cancelled.TIP, 0);

    // The type last chosen is preselected next time; OK takes it.
    WhenShown([&](TSelecTip& dialog) {
        QTableView* grid = dialog.findChild<QTableView*>(QStringLiteral("Grid"));
        preselected = grid->model()->index(grid->currentIndex().row(), 0).data().toString();
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("OkButton")), Qt::LeftButton);
    });
    EXPECT_TRUE(GetReeInfoByTf(QStringLiteral("NAKL_TF"), info, 2));
    EXPECT_EQ(preselected, QStringLiteral("5"));
    EXPECT_EQ(info.TIP, 5);
    EXPECT_TRUE(prompts.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, SelecTipTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
