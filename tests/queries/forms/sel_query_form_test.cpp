// "Запросы" over a query store of the test's own, by clicks: the groups with the empty item
// for all, a group's queries, sorting by description and back keeping the chosen query, OK
// giving the full name, an empty store with OK disabled and a double click cancelling, a file
// that is no store refused; and the full-name rule from a table of groups.

#include "queries/forms/sel_query_form.h"

#include "config/config_base.h"
#include "queries/query_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pending events are run first so that the picture shows the finished layout. The result of save
// is not checked, so a folder that cannot be written does not fail a test.
void Shot(QWidget& w, const char* name)
{
    const QString folder = qEnvironmentVariable("TRAMIN_FORM_PICTURES", QDir::tempPath());
    QCoreApplication::processEvents();
    w.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

// Gives the texts in the order shown, which is what the sorting checks compare; value() yields an
// empty string for a row with fewer columns.
QStringList Column(const TSelEntryForm& form, int column)
{
    QStringList out;
    for (int i = 0; i < form.ListBox->count(); ++i) out << form.RowTexts(i).value(column);
    return out;
}

// The point lies 5 pixels inside the section's left edge, and the click goes to the viewport
// because that is where a header receives its mouse events.
void ClickHeader(TSelEntryForm& form, int section)
{
    QTest::mouseClick(form.HeaderControl->viewport(), Qt::LeftButton, {},
                      QPoint(form.HeaderControl->sectionViewportPosition(section) + 5, 5));
}

// The row must exist and be scrolled into view, since the click lands at the centre of its
// rectangle.
void ClickRow(TSelEntryForm& form, int row)
{
    QTest::mouseClick(form.ListBox->viewport(), Qt::LeftButton, {},
                      form.ListBox->visualItemRect(form.ListBox->item(row)).center());
}

struct Query {
    const char* group;
    const char* name;
    const char* description;
};

class SelQueryForm : public ::testing::Test {
protected:
    QString Store(std::initializer_list<Query> queries)
    {
        // The counter gives each call its own file, q1.dat, then q2.dat, so one test can hold
        // several stores.
        const QString path = dir.File(QStringLiteral("q%1.dat").arg(++stores));
        TConfigBase store;
        // An ASSERT cannot be used in a function that returns a value, hence EXPECT.
        EXPECT_TRUE(store.Create(path));
        store.SetSign(2, QStringLiteral("QR"));
        for (const Query& q : queries) {
            TQueryInfo info;
            info.Group = QString::fromUtf8(q.group);
            info.Name = QString::fromUtf8(q.name);
            info.Description = QString::fromUtf8(q.description);
            info.SQL = QStringLiteral("select 1");
            info.Save(store);
        }
        // Closed before the path is handed out, because the form opens the file itself.
        store.Close();
        return path;
    }
    TempFolder dir;
    int stores = 0;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(SelQueryForm, ListsByGroupSortsAndGivesTheFullName)
{
    // The queries are given out of order, so a sorted list cannot come from the order of storing.
    TSelQueryForm form(nullptr, Store({{"", "OSTATKI", "Остатки на дату"},
                                       {"Отчеты", "VEDOM", "Ведомость амортизации основных средств"},
                                       {"Отчеты", "AKT", "Акт"},
                                       {"Кадры", "STAFF", "Б штат"}}));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Запросы"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Группа запросов:"));
    // Four queries make two named groups; OSTATKI has no group and adds no item of its own.
    ASSERT_EQ(form.cbGroup->count(), 3) << "the empty item, then the named groups sorted";
    EXPECT_TRUE(form.cbGroup->itemText(0).isEmpty());
    EXPECT_EQ(form.cbGroup->itemText(1), QStringLiteral("Кадры"));
    EXPECT_EQ(Column(form, 0), (QStringList{"AKT", "OSTATKI", "STAFF", "VEDOM"})) << "every group";
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("4 шаблон(а,ов)"));
    EXPECT_EQ(form.ListBox->currentRow(), 0);
    Shot(form, "sel_query_all");

    form.cbGroup->setCurrentIndex(form.cbGroup->findText(QStringLiteral("Отчеты")));
    EXPECT_EQ(Column(form, 0), (QStringList{"AKT", "VEDOM"}));
    form.cbGroup->setCurrentIndex(0);
    // By alias the rows are AKT, OSTATKI, STAFF, VEDOM, so row 3 is VEDOM.
    ClickRow(form, 3);  // VEDOM
    // By description the order is "Акт", "Б штат", "Ведомость…", "Остатки…", which moves VEDOM
    // from row 3 to row 2. The selection has to follow the query and not the row number.
    ClickHeader(form, 1);
    EXPECT_EQ(Column(form, 1).first(), QStringLiteral("Акт"));
    EXPECT_EQ(form.RowTexts(form.ListBox->currentRow()).value(0), QStringLiteral("VEDOM"));
    Shot(form, "sel_query_by_description");
    // VEDOM returns from row 2 to row 3 and must still be the current one.
    ClickHeader(form, 0);
    EXPECT_EQ(form.RowTexts(form.ListBox->currentRow()).value(0), QStringLiteral("VEDOM")) << "and back by alias";
    QTest::mouseClick(form.OkBtn, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.QueryName, QStringLiteral("Отчеты.VEDOM"));
}

TEST_F(SelQueryForm, AnEmptyStoreCancelsAndAFileThatIsNoStoreIsRefused)
{
    TSelQueryForm form(nullptr, Store({}));
    form.show();
    EXPECT_EQ(form.cbGroup->count(), 1);
    EXPECT_EQ(form.ListBox->count(), 0);
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(form.StatusLabel->text(), QStringLiteral("0 шаблон(а,ов)"));
    // Sorting restores the chosen query, and with no rows there is none to restore: the current
    // row has to stay -1.
    ClickHeader(form, 1);
    EXPECT_EQ(form.ListBox->currentRow(), -1);
    Shot(form, "sel_query_empty");
    // With no query under the pointer the double click must not leave a name behind.
    QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton);
    EXPECT_TRUE(form.QueryName.isEmpty());

    QFile junk(dir.File(QStringLiteral("junk.dat")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a store at all");
    junk.close();
    // Queued beforehand, since the constructor throws inside the next statement and leaves no
    // later moment to answer a prompt.
    prompts.Answer(mrOk);
    EXPECT_ANY_THROW(TSelQueryForm(nullptr, junk.fileName()));
}

TEST(SelQueryFormName, TheMainGroupGivesTheAliasAlone)
{
    // A blank group and "Основная" in either case give the alias alone. The last case shows that
    // blanks are ignored only for that decision: " Отчеты" keeps its leading blank in the full
    // name.
    const struct {
        const char* group;
        const char* name;
    } cases[] = {
        {"", "OST"},
        {"   ", "OST"},
        {"Основная", "OST"},
        {"основная", "OST"},
        {"Отчеты", "Отчеты.OST"},
        {" Отчеты", " Отчеты.OST"},
    };
    for (const auto& c : cases) {
        TQueryInfo info;
        info.Group = QString::fromUtf8(c.group);
        info.Name = QStringLiteral("OST");
        EXPECT_EQ(TSelQueryForm::FullNameOf(info), QString::fromUtf8(c.name)) << c.group;
    }
}
