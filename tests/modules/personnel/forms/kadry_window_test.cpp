// The card index's window on each server, driven by keys: a card's number typed over in the
// grid is stored with the dependent rows that carry it, and a number another card holds is
// refused with the old one given back and nothing changed; Ctrl+N gives the new row the next
// free number with the grid in its column, and a form naming no personal card says so.

#include "modules/personnel/personnel_fixture.h"

#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/main_window.h"
#include "configdb/config_dialog_params.h"
#include "fixedassets/module_installers.h"
#include "modules/personnel/kadry_card_index.h"
#include "refbooks/forms/refbooks_start_up.h"
#include "support/month_verbs.h"
#include "tableforms/forms/db_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_form.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

namespace {

class KadryMain final : public TMainWindowIface {
public:
    KadryMain() { previous_ = SetMainWindow(this); }
    ~KadryMain() override { SetMainWindow(previous_); }
    QMdiArea* MdiArea() override { return &area; }
    QMenuBar* MainMenuBar() override { return &bar; }
    QMdiArea area;
    QMenuBar bar;

private:
    TMainWindowIface* previous_ = nullptr;
};

}  // namespace

class KadryWindow : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        if (HasFailure()) return;
        SetApplicationTitle(QStringLiteral("Трамин"));
        PackageConfigParams().Register(*cfg);
        AddCard(QStringLiteral("00007"), QStringLiteral("Петров И.И."));
        AddCard(QStringLiteral("00008"), QStringLiteral("Сидоров С.С."));
        AddRow(QStringLiteral("TABRAB"), QStringLiteral("00007"));
        AddRow(QStringLiteral("TABRAB"), QStringLiteral("00007"));
        AddRow(QStringLiteral("TABRAB"), QStringLiteral("00008"));
        WithTableForms({});
        {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = info.TblAlias = QStringLiteral("KADRY");
            info.Title = QStringLiteral("Кадры");
            for (const char* name : {"TAB_N", "FAMALIO", "FAMALY", "IMY_OT"}) {
                TTfColumn* c = info.Columns.Add();
                c->FieldAlias = QLatin1String(name);
                c->ColTitle = QLatin1String(name);
            }
            GetTfMan()->SaveInfo(info, true);
        }
        InstallTfWindows();
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        // The program's start-up: the reference books, then the card index with its window.
        InstallRefBooks();
        static const bool installed = (RunModuleInstallers(), true);
        Q_UNUSED(installed);
        main.area.resize(1000, 500);
        main.area.show();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        QApplication::processEvents();
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        TfKadry().TabNChangePending = false;
        PersonnelTest::TearDown();
    }
    // The card index as the menu opens it, its grid focused in the number's column on the card.
    TTfWndForm* OpenOn(const QString& tabN)
    {
        TTfItem* item = GetTfMan()->FindItem(QStringLiteral("KADRY"));
        if (!item || !GetTfMan()->ShowForm(nullptr, item, nullptr, false, true)) return nullptr;
        auto* window = dynamic_cast<TTfWndForm*>(item->Window);
        if (!window) return nullptr;
        QApplication::processEvents();
        TXDBGrid& grid = window->Grid();
        TXTable& rows = *window->Table();
        QApplication::setActiveWindow(window->window());
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 10 && rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed() != tabN; ++i)
            QTest::keyClick(&grid, Qt::Key_Down);
        if (rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed() != tabN) return nullptr;
        for (int i = 0; i < grid.Columns().Count(); ++i) {
            grid.SetSelectedIndex(i);
            if (grid.SelectedField() && grid.SelectedField()->FieldName() == u"TAB_N") break;
        }
        return grid.SelectedField() && grid.SelectedField()->FieldName() == u"TAB_N" ? window : nullptr;
    }
    // Keys typed into the selected cell and the editor closed by Enter.
    static bool TypeIntoCell(TXDBGrid& grid, const QString& text)
    {
        QTest::keyClicks(&grid, text);
        if (!grid.EditorMode() || !grid.InplaceEditor()) return false;
        QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }

    KadryMain main;
};

TEST_P(KadryWindow, ANumberTypedInTheGridIsStoredWithItsDependentRows)
{
    TTfWndForm* window = OpenOn(QStringLiteral("00007"));
    ASSERT_NE(window, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXTable& rows = *window->Table();
    ASSERT_TRUE(TypeIntoCell(window->Grid(), QStringLiteral("12")));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_FALSE(TfKadry().TabNChangePending);
    // The number in its stored form; the card's rows follow it, the other card's stay.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00012' AND FAMALIO = 'Петров И.И.'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N = '00007'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00012'")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00008'")), 1);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed(), QStringLiteral("00012"));
}

TEST_P(KadryWindow, ANumberAnotherCardHoldsIsRefusedAndNothingChanges)
{
    TTfWndForm* window = OpenOn(QStringLiteral("00007"));
    ASSERT_NE(window, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXTable& rows = *window->Table();
    prompts.Answer(mrOk, QStringLiteral("00008"));
    ASSERT_TRUE(TypeIntoCell(window->Grid(), QStringLiteral("8")));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    // The editor closes, if at all, on the old number: nothing is written.
    if (window->Grid().EditorMode()) QTest::keyClick(&window->Grid(), Qt::Key_Escape);
    if (rows.State() != dsBrowse) QTest::keyClick(&window->Grid(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(TfKadry().TabNChangePending);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed(), QStringLiteral("00007"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY WHERE TAB_N IN ('00007', '00008')")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00007'")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TABRAB WHERE TAB_N = '00008'")), 1);
}

TEST_P(KadryWindow, ANewRowTakesTheNextNumberInTheNumbersColumn)
{
    TTfWndForm* window = OpenOn(QStringLiteral("00008"));
    ASSERT_NE(window, nullptr) << prompts.Texts().join(u'\n').toStdString();
    TXDBGrid& grid = window->Grid();
    TXTable& rows = *window->Table();
    grid.SetSelectedIndex(grid.SelectedIndex() + 1);
    ASSERT_NE(grid.SelectedField()->FieldName(), QStringLiteral("TAB_N"));
    // Ctrl+N: the new card's row, then its personal card, which this form does not name.
    prompts.Answer(mrOk, QStringLiteral("Не задана экранная форма в описании табличной формы KADRY"));
    QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("TAB_N")).AsString().trimmed(), QStringLiteral("00009"));
    EXPECT_EQ(grid.SelectedField()->FieldName(), QStringLiteral("TAB_N"));
    QTest::keyClick(&grid, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KADRY")), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, KadryWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
