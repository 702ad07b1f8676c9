// The built-in MDI procedures on a window, offscreen: cascade, the two tilings and closing
// every child, the last one first.

#include "admin/forms/menu_bar_view.h"
#include "admin/forms/test_main_window.h"
#include "admin/menu_fixture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Tells its closing to the test.
class Child final : public QLabel {
public:
    Child(const QString& name, QStringList& closed) : QLabel(name), name_(name), closed_(closed) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        closed_ << name_;
        QLabel::closeEvent(e);
    }

private:
    QString name_;
    // A reference to the fixture's list, so a name noted here can still be read after the widget
    // is gone.
    QStringList& closed_;
};

class MdiCommandsTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        InstallMenuForms();
        SetMenuView(&view);
        OpenUnlisted();
        main.window.show();
        // The window has to be laid out on screen first, because the test takes the viewport's
        // real size as its measure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
        for (const char* name : {"A", "B", "C"}) {
            auto* w = main.mdi->addSubWindow(new Child(QString::fromUtf8(name), closed));
            // A closed subwindow is then deleted and not just hidden, which the final check for an
            // empty list relies on.
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowTitle(QString::fromUtf8(name));
            w->resize(120, 80);
            w->show();
        }
    }
    void Run(int sysProc)
    {
        // Emptying the menu first leaves the procedure's item as the single entry on each call.
        menu.Items().Clear();
        TCustMenuItem* item = Leaf(menu.Items(), QStringLiteral("P%1").arg(sysProc), QStringLiteral("Окна"), sysProc);
        menu.ItemClick(item);
    }
    QList<QRect> Geometry() const
    {
        QList<QRect> out;
        // The default order is that of creation, so indexes 0, 1 and 2 stay A, B and C whichever
        // window is active.
        for (QMdiSubWindow* w : main.mdi->subWindowList()) out << w->geometry();
        return out;
    }

    TestMainWindow main;
    QStringList closed;
};

}  // namespace

TEST_F(MdiCommandsTest, TilesCascadeAndCloseAllLastFirst)
{
    const QRect room = main.mdi->viewport()->rect();
    Run(6);
    QList<QRect> g = Geometry();
    ASSERT_EQ(g.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g[i].height(), room.height()) << i;
        // Three strips need not divide the width evenly: 400 pixels give 133 each with one left
        // over, hence the tolerance of one pixel.
        EXPECT_NEAR(g[i].width(), room.width() / 3, 1) << i;
    }
    EXPECT_LT(g[0].x(), g[1].x());
    EXPECT_LT(g[1].x(), g[2].x());
    main.window.grab().save(QDir::current().filePath(QStringLiteral("mdi_tile_vertical.png")));

    Run(7);
    g = Geometry();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g[i].width(), room.width()) << i;
    EXPECT_LT(g[0].y(), g[1].y());
    EXPECT_LT(g[1].y(), g[2].y());

    Run(5);
    g = Geometry();
    EXPECT_NE(g[0].topLeft(), g[1].topLeft());
    EXPECT_LT(g[0].width(), room.width());

    Run(8);
    EXPECT_EQ(closed, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    // Closed subwindows are deleted from the event loop, so it gets a turn before the list is
    // checked.
    QTest::qWait(10);
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    // One click is logged for each of the runs 6, 7, 5 and 8.
    EXPECT_EQ(log.Clicked().size(), 4);
}
