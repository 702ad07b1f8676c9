// "Шаблоны отчетов" driven offscreen over a template store of the report manager: which
// templates suit a form, the assigned ones in their order with the deleted ones dropped, add,
// remove, up and down, the guarded empty row, sorting, OK and cancel, and the placement.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "platform/os/locations.h"
#include "reports/forms/list_reports.h"
#include "reports/report_man.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ListReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File("REPMAN.DAT")));
        store.SetSign(1, "RE");
        struct Template {
            const char* alias;
            const char* caption;
            const char* table;
            const char* tf;
            int kind;
        };
        const Template templates[] = {
            {"CARDS_REP", "Картотека ОС", "CARDS", "", 0},
            {"MOVE_REP", "Движение ОС", "OC_MOVE", "", 0},
            {"QUERY_REP", "Ведомость по запросу", "", "", 1},
            {"TF_OTHER", "Картотека другой формы", "CARDS", "CARDS_TF2", 0},
            {"TF_OWN", "Архив формы", "ARCHIVE", "cards_tf", 0},
            {"ROWS", "Строки программы", "CARDS", "", 2},
        };
        for (const Template& t : templates) {
            TXRInfo info;
            info.Alias = QString::fromUtf8(t.alias);
            info.Caption = QString::fromUtf8(t.caption);
            info.TableAlias = QString::fromUtf8(t.table);
            info.TfAlias = QString::fromUtf8(t.tf);
            info.SourceKind = quint8(t.kind);
            info.Write(store, -1);
        }
        store.Close();
        TReportMan* man = GetReportMan();
        oldStore = man->StoreName;
        man->MultiStore = false;
        man->StoreName = dir.File("REPMAN.DAT");
        man->Loaded = false;
        // A registry of the test's own: the cases run side by side in processes of their own,
        // and one's placement must not be another's (nor the user's).
        SetRegistryFolder(dir.File("registry"));
    }
    void TearDown() override
    {
        TReportMan* man = GetReportMan();
        man->StoreName = oldStore;
        man->MultiStore = true;
        man->Loaded = false;
        SetRegistryFolder({});
        ClearDatPathList();
    }

    static QStringList Aliases(QTreeWidget* list)
    {
        QStringList aliases;
        for (int i = 0; i < list->topLevelItemCount(); ++i) aliases << list->topLevelItem(i)->text(0);
        return aliases;
    }
    static QTreeWidgetItem* Row(QTreeWidget* list, const QString& alias)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == alias) return list->topLevelItem(i);
        return nullptr;
    }
    // A click on the row, with Ctrl to add it to the selection.
    static void Click(QTreeWidget* list, QTreeWidgetItem* row, Qt::KeyboardModifiers keys = {})
    {
        ASSERT_NE(row, nullptr);
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(row).center());
    }

    TempFolder dir;
    QString oldStore;
};

}  // namespace

TEST_F(ListReports, TheTemplatesThatSuitTheFormAreOfferedAndTheAssignedKeptInOrder)
{
    struct Case {
        const char* name;
        const char* table;
        const char* tf;
        QStringList defined;
        QStringList offered;
    };
    const Case cases[] = {
        {"a table and its form", "CARDS", "CARDS_TF", {"QUERY_REP", ""}, {"CARDS_REP", "TF_OWN"}},
        {"a table alone", "cards", "", {"QUERY_REP", "TF_OTHER", ""}, {"CARDS_REP"}},
        {"neither", "", "", {"QUERY_REP", "TF_OTHER", "MOVE_REP", ""}, {"CARDS_REP", "TF_OWN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListReports window(QStringLiteral("query_rep;GONE;TF_OTHER;MOVE_REP"), QString::fromUtf8(c.table),
                            QString::fromUtf8(c.tf));
        EXPECT_EQ(Aliases(window.lvDefined), c.defined);
        EXPECT_EQ(Aliases(window.tvForms), c.offered);
        EXPECT_EQ(window.lvDefined->topLevelItem(0)->text(1), "Ведомость по запросу");
    }
}

TEST_F(ListReports, TemplatesAreAddedRemovedAndMovedAndOkGivesTheirList)
{
    TListReports window(QStringLiteral("QUERY_REP;GONE"), QStringLiteral("CARDS"), QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Шаблоны отчетов");
    EXPECT_GE(window.width(), 633);
    EXPECT_EQ(window.lbDefined->text(), "&Назначенные шаблоны:");
    EXPECT_EQ(window.lbForms->text(), "&Существующие шаблоны:");
    EXPECT_EQ(window.lvDefined->headerItem()->text(0), "Псевдоним");
    EXPECT_EQ(window.lvDefined->headerItem()->text(1), "Наименование");
    EXPECT_FALSE(window.sbAdd->isEnabled());
    EXPECT_FALSE(window.sbDel->isEnabled());

    // The empty last row cannot stay selected.
    Click(window.lvDefined, window.lvDefined->topLevelItem(1));
    EXPECT_FALSE(window.lvDefined->topLevelItem(1)->isSelected());
    EXPECT_FALSE(window.sbDel->isEnabled());

    // Two templates added before the focused row.
    Click(window.lvDefined, Row(window.lvDefined, "QUERY_REP"));
    Click(window.tvForms, Row(window.tvForms, "CARDS_REP"));
    Click(window.tvForms, Row(window.tvForms, "TF_OTHER"), Qt::ControlModifier);
    ASSERT_TRUE(window.sbAdd->isEnabled());
    QTest::mouseClick(window.sbAdd, Qt::LeftButton);
    EXPECT_EQ(Aliases(window.lvDefined), (QStringList{"CARDS_REP", "TF_OTHER", "QUERY_REP", ""}));
    EXPECT_EQ(Aliases(window.tvForms), QStringList{});
    EXPECT_FALSE(window.sbAdd->isEnabled());

    // Up and down with exactly one selected; the last template goes no lower.
    Click(window.lvDefined, Row(window.lvDefined, "QUERY_REP"));
    EXPECT_TRUE(window.sbUp->isEnabled());
    EXPECT_FALSE(window.sbDown->isEnabled());
    QTest::mouseClick(window.sbUp, Qt::LeftButton);
    QTest::mouseClick(window.sbUp, Qt::LeftButton);
    EXPECT_EQ(Aliases(window.lvDefined), (QStringList{"QUERY_REP", "CARDS_REP", "TF_OTHER", ""}));
    EXPECT_TRUE(Row(window.lvDefined, "QUERY_REP")->isSelected());
    EXPECT_FALSE(window.sbUp->isEnabled());
    QTest::mouseClick(window.sbDown, Qt::LeftButton);
    EXPECT_EQ(Aliases(window.lvDefined), (QStringList{"CARDS_REP", "QUERY_REP", "TF_OTHER", ""}));
    Click(window.lvDefined, Row(window.lvDefined, "TF_OTHER"), Qt::ControlModifier);
    EXPECT_FALSE(window.sbUp->isEnabled());
    EXPECT_FALSE(window.sbDown->isEnabled());

    // Removed rows go back to the existing templates, which sort by a clicked column.
    ASSERT_TRUE(window.sbDel->isEnabled());
    QTest::mouseClick(window.sbDel, Qt::LeftButton);
    EXPECT_EQ(Aliases(window.lvDefined), (QStringList{"CARDS_REP", ""}));
    EXPECT_EQ(window.lvDefined->currentItem(), window.lvDefined->topLevelItem(0));
    QHeaderView* header = window.tvForms->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(Aliases(window.tvForms), (QStringList{"QUERY_REP", "TF_OTHER"}));  // "Ведомость" < "Картотека"
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(Aliases(window.tvForms), (QStringList{"QUERY_REP", "TF_OTHER"}));
    window.grab().save(QDir::current().filePath(QStringLiteral("list_reports.png")));

    QTest::mouseClick(window.bOk, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.List(), "CARDS_REP");
}

TEST_F(ListReports, ChooseTfReportsChangesTheListOnlyWithOkAndKeepsThePlacement)
{
    QString list = QStringLiteral("QUERY_REP;GONE");
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TListReports*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Отчеты картотеки");
        window->resize(700, 420);
        // The window system may take its time with the new size: the placement kept is the
        // size the window has when it closes.
        QTest::qWaitFor([window] { return window->size() == QSize(700, 420); }, 5000);
        QTest::mouseClick(window->Button2, Qt::LeftButton);
    });
    EXPECT_FALSE(ChooseTfReports(list, QStringLiteral("CARDS"), QString(), QStringLiteral("Отчеты картотеки")));
    EXPECT_EQ(list, "QUERY_REP;GONE");

    // The deleted template is dropped on OK; the window comes back at its last size.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<TListReports*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Шаблоны отчетов");
        // The kept size is put back as the window comes up; a loaded machine may show it late.
        QTest::qWaitFor([window] { return window->size() == QSize(700, 420); }, 5000);
        EXPECT_EQ(window->size(), QSize(700, 420));
        QTest::mouseClick(window->bOk, Qt::LeftButton);
    });
    EXPECT_TRUE(ChooseTfReports(list, QStringLiteral("CARDS"), QString(), QString()));
    EXPECT_EQ(list, "QUERY_REP");
}
