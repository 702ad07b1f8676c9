// A procedure shows a register's window offscreen on each server: "ShowLookup" as a function
// chosen by keys and Enter (true, the register on the chosen document) and cancelled by Esc
// (false, the register where it was), and "ShowModal" closed by the user (Esc, else its close
// button), the places following the row the user left. Each window is saved as a picture.

#include "scripting/reestr_fixture.h"

#include "common/main_window.h"
#include "tableforms/forms/tf_lookup_form.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "platform/db/field.h"
#include "scripting/bp_debug.h"
#include "scripting/forms/debug_form.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>


namespace {

// Acts on the next modal window once it is up.
void WhenModal(std::function<void(QWidget&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(*modal);
    });
    timer->start();
}

class Area final : public TMainWindowIface {
public:
    Area() { previous_ = SetMainWindow(this); }
    ~Area() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

class ReestrWindows : public ReestrTest {
protected:
    void SetUp() override
    {
        realWindows = true;
        ReestrTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        InstallTfWindows();
        main.area.resize(900, 600);
        main.area.show();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        ReestrTest::TearDown();
    }
    static void Save(const QString& name, QWidget& w) { w.grab().save(QDir::current().filePath(name)); }

    Area main;
};

TEST_P(ReestrWindows, TheLookUpIsChosenByEnterOrCancelledByEscAndTheModalWindowClosedByTheUser)
{
    const QString text = u"r = Reestr(31)\nr.Find \"DOC@ID\", \"2\"\nr.Filter = \"\"\n"
                         u"If r.ShowLookup() Then x = \"да:\" Else x = \"нет:\" End\nReturn x + r.DOC@ID"_qs;
    bool shown = false;
    WhenModal([&](QWidget& modal) {
        auto* lookup = qobject_cast<TLookupForm*>(&modal);
        shown = lookup != nullptr;
        if (!lookup) {
            modal.close();
            return;
        }
        TXDBGrid& grid = lookup->Grid();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
        QApplication::processEvents();
        Save(QStringLiteral("bp_reestr_lookup.png"), modal);
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    // The second row by the key.
    EXPECT_EQ(Outcome(text), u"да:2"_qs);
    EXPECT_TRUE(shown);

    WhenModal([&](QWidget& modal) {
        auto* lookup = qobject_cast<TLookupForm*>(&modal);
        if (!lookup) {
            modal.close();
            return;
        }
        lookup->Grid().setFocus();
        QTest::keyClick(&lookup->Grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&lookup->Grid(), Qt::Key_Escape);
    });
    EXPECT_EQ(Outcome(text), u"нет:2"_qs);

    QString left;
    WhenModal([&](QWidget& modal) {
        auto* ree = modal.findChild<TTfWndForm*>();
        if (!ree) ree = qobject_cast<TTfWndForm*>(&modal);
        if (!ree) {
            modal.close();
            return;
        }
        ree->Grid().setFocus();
        QTest::keyClick(&ree->Grid(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&ree->Grid(), Qt::Key_Down);
        QApplication::processEvents();
        TDataSet* shownRows = ree->FormDataSet() ? ree->FormDataSet() : ree->Table();
        left = shownRows->FieldByName(QStringLiteral("ID")).AsString().trimmed();
        Save(QStringLiteral("bp_reestr_modal.png"), modal);
        QTest::keyClick(&modal, Qt::Key_Escape);
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == &modal) {
            // The window does not close on Esc: its close button.
            if (auto* close = modal.findChild<QToolButton*>(QStringLiteral("CloseBtn"))) QTest::mouseClick(close, Qt::LeftButton);
            else modal.close();
        }
    });
    EXPECT_EQ(Outcome(u"r = Reestr(31)\nr.ShowModal\nReturn r.DOC@ID"_qs), left);
    EXPECT_FALSE(left.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A register made with a filter shows only the documents of its type the filter lets through,
// also in its modal window.
TEST_P(ReestrWindows, AFilteredRegistersModalWindowShowsOnlyTheFilteredDocuments)
{
    QStringList numbers;
    WhenModal([&](QWidget& modal) {
        auto* ree = modal.findChild<TTfWndForm*>();
        if (!ree) ree = qobject_cast<TTfWndForm*>(&modal);
        if (!ree) {
            modal.close();
            return;
        }
        TDataSet& rows = ree->FormDataSet() ? *ree->FormDataSet() : *ree->Table();
        for (rows.First(); !rows.Eof(); rows.Next()) numbers << rows.FieldByName(QStringLiteral("ID")).AsString().trimmed();
        Save(QStringLiteral("bp_reestr_modal_filtered.png"), modal);
        if (auto* close = modal.findChild<QToolButton*>(QStringLiteral("CloseBtn"))) QTest::mouseClick(close, Qt::LeftButton);
        else modal.close();
    });
    Outcome(u"r = Reestr(31, \"ID > 1\")\nr.ShowModal\nReturn r.Filter"_qs);
    EXPECT_FALSE(numbers.isEmpty());
    EXPECT_FALSE(numbers.contains(QStringLiteral("1"))) << numbers.join(u' ').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Debug in a procedure holding a register: "Отладка процедуры" lists the register's variable
// with its properties below it and shows it as a "Reestr" without a value, unchangeable; an
// integer variable beside it is changed with Enter and the run goes on with the new value.
TEST_P(ReestrWindows, DebugShowsTheRegisterWithItsPropertiesAndChangesAnInteger)
{
    InstallDebugForm();
    QStringList properties;
    WhenModal([&](QWidget& modal) {
        auto* debug = qobject_cast<TDebugForm*>(&modal);
        if (!debug) {
            modal.close();
            return;
        }
        QTreeWidgetItem *r = nullptr, *x = nullptr;
        for (int i = 0; i < debug->TreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = debug->TreeView->topLevelItem(i);
            if (node->text(0) == u"r") r = node;
            if (node->text(0) == u"x") x = node;
        }
        if (r && x) {
            for (int i = 0; i < r->childCount(); ++i) properties << r->child(i)->text(0);
            debug->TreeView->setCurrentItem(r);
            EXPECT_EQ(debug->laType->text(), QStringLiteral("Reestr"));
            EXPECT_EQ(debug->laValue->text(), QString());
            EXPECT_FALSE(debug->GroupBoxModify->isEnabled());
            r->setExpanded(true);
            Save(QStringLiteral("debug_reestr.png"), *debug);
            debug->TreeView->setCurrentItem(x);
            EXPECT_EQ(debug->laType->text(), QStringLiteral("Целое"));
            debug->Edit->setFocus();
            debug->Edit->selectAll();
            QTest::keyClicks(debug->Edit, QStringLiteral("7"));
            QTest::keyClick(debug->Edit, Qt::Key_Return);
        }
        debug->close();
    });
    EXPECT_EQ(Outcome(u"x = 5\nr = Reestr(31)\nDebug\nReturn x"_qs), QStringLiteral("7"));
    SetDebugWindow({});
    for (const char* name : {"TForm", "Table", "Type", "DocName", "DocsName", "Filter", "State"})
        EXPECT_TRUE(properties.contains(QLatin1String(name))) << name << " of " << properties.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReestrWindows, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
