// The debit analytics grid of a posting line: entering a debit account with the kinds "отд"
// and "пар" shows the two code columns under their titles, fills the row from the line's OTD
// and COD1 with the line's sum, and the status line names the code under the cursor; an
// account without kinds hides the grid.

#include "../gx_fixture.h"

#include "../../tableforms/forms/grid_keys.h"
#include "../../tableforms/forms/tf_store_fixture.h"
#include "accounting/forms/gx_form_link.h"
#include "common/field_access.h"
#include "platform/db/query.h"
#include "screenforms/forms/mas_grid.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/table_owner.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the debit analytics of one posting line from the account typed to the grid shown. SetUp
// gives account 26 two kinds, builds an operation with one line whose codes are already filled,
// opens a grid on G_X_ANCD and hands its table to the operation as DbtAnalit. EnterDebit then
// changes the account through the operation, and the test reads columns, row and status line back
// from the grid. The operation and the grid point at each other's tables, so TearDown has to
// unlink them in a set order.
class GxAnalitGrid : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        InstallGxFormLink();
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("INSERT INTO T_PLAN (CH,ANAL_CODE,ANAL_CODE2) VALUES ('26',:a,:b)")};
        // The kinds are bound as parameters, which keeps the Cyrillic text out of the SQL string.
        q.ParamByName(QStringLiteral("a")).SetAsString(QStringLiteral("отд"));
        q.ParamByName(QStringLiteral("b")).SetAsString(QStringLiteral("пар"));
        q.ExecSQL();
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("G_X_ANCD");
        info.TblAlias = QStringLiteral("G_X_ANCD");
        info.Title = QStringLiteral("Аналитика");
        // The form has five code columns though account 26 uses two, so the test can also see an
        // unused one, the third, being hidden.
        for (const char* field : {"ANAL_CODE", "ANAL_CODE2", "ANAL_CODE3", "ANAL_CODE4", "ANAL_CODE5", "S_SUM"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = QString::fromLatin1(field);
            c.ColTitle = QString::fromLatin1(field);
        }
        GetTfMan()->SaveInfo(info, true);

        op = NewOperation(Day(2024, 3, 15));
        AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), 250);
        // The codes are stored on the line before a debit account with kinds is entered; they are
        // what the analytics row is later filled from.
        op->Lines->Last();
        op->Lines->Edit();
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("OTD")), TMValue(QStringLiteral("05")), true);
        SetFieldValue(op->Lines->FieldByAlias(QStringLiteral("COD1")), TMValue(12345), true);
        op->Lines->Post();
        // There is no screen form here, so the lines are attached without an array of places.
        op->AttachToTable(*op->Lines, nullptr);

        auto* layout = new QVBoxLayout(&window);
        grid = new TMasGrid(&window, &array);
        grid->setObjectName(QStringLiteral("GX_AN_DBT"));
        layout->addWidget(grid);
        // The alias must open first: the steps below take the grid's table and pass it on, and a
        // failure here ends SetUp.
        ASSERT_TRUE(grid->OpenAlias(QStringLiteral("G_X_ANCD")));
        grid->SourceDataSet = &op->GetTable(true);
        grid->SetActive(true);
        SetTableOwner(grid->Table(), grid);
        op->DbtAnalit = &grid->Table();
        window.resize(640, 220);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        // DbtAnalit points at a table inside the grid, so it is cleared before the grid is
        // deleted.
        op->DbtAnalit = nullptr;
        // The grid is deleted by hand although the window is its parent: array is declared after
        // window and so destroyed before it, and the grid was built with a pointer to that array.
        delete grid;
        grid = nullptr;
        op.reset();
        SetGxFormLink(nullptr);
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        GxTest::TearDown();
    }
    void EnterDebit(const char* account)
    {
        TField& debit = op->Lines->FieldByAlias(QStringLiteral("V_DBT"));
        op->Lines->Edit();
        SetFieldValue(debit, TMValue(QString::fromLatin1(account)), true);
        // FieldChanged runs while the line is still being edited, so what it writes to the line
        // joins the same edit, which CheckBrowseMode then ends.
        op->FieldChanged(debit);
        op->Lines->CheckBrowseMode();
        QApplication::processEvents();
    }

    int access = 2;
    std::unique_ptr<TGX_Class> op;
    QWidget window;
    TMasOb array;
    TMasGrid* grid = nullptr;
};

TEST_P(GxAnalitGrid, DebitAccountShowsItsKindsAndTheStatusLineNamesTheCode)
{
    EnterDebit("26");
    TXDBGrid& inner = grid->Grid();
    ASSERT_FALSE(grid->isHidden());
    // SetUp saved the field names as titles, so this caption proves that the account's kind
    // replaced ANAL_CODE.
    EXPECT_EQ(inner.Columns()[0].Title().Caption(), QStringLiteral("Код;отдела"));
    EXPECT_EQ(inner.Columns()[1].Title().Caption(), QStringLiteral("Партнер"));
    EXPECT_TRUE(inner.Columns()[0].Visible && inner.Columns()[1].Visible);
    EXPECT_FALSE(inner.Columns()[2].Visible);
    EXPECT_GE(inner.Columns()[0].Width(), 72);
    EXPECT_EQ(inner.Columns()[1].Title().Alignment, Qt::AlignRight);
    TXTable& a = grid->Table();
    a.First();
    ASSERT_FALSE(a.Eof());
    EXPECT_EQ(a.FieldByAlias(QStringLiteral("ANAL_CODE")).AsString(), QStringLiteral("05"));
    // The numeric COD1 arrives as text padded on the left to 12 characters: seven spaces and the
    // five digits of 12345.
    EXPECT_EQ(a.FieldByAlias(QStringLiteral("ANAL_CODE2")).AsString(), QStringLiteral("       12345"));
    EXPECT_DOUBLE_EQ(a.FieldByAlias(QStringLiteral("S_SUM")).AsFloat(), 250);
    // The status line names the code of the selected column; moving to the partner column
    // names the partner.
    EXPECT_FALSE(grid->StatusBar()->currentMessage().isEmpty());
    // The department's message is kept for comparison, since moving one column right must change
    // the text and not just leave some text there.
    const QString department = grid->StatusBar()->currentMessage();
    inner.setFocus();
    GridKey(&inner, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_NE(grid->StatusBar()->currentMessage(), department);
    EXPECT_TRUE(grid->StatusBar()->currentMessage().contains(QStringLiteral("12345")));
    // A picture is written only when TRAMIN_SHOTS names a folder; an ordinary run leaves no file.
    if (const QString shot = qEnvironmentVariable("TRAMIN_SHOTS"); !shot.isEmpty())
        window.grab().save(shot + QStringLiteral("/gx_analit_grid.png"));
    // An account without kinds hides the grid.
    EnterDebit("20");
    // Setting up account 20 again directly must also leave the grid hidden.
    op->SetupAnalit(QStringLiteral("20"), true, 2);
    EXPECT_TRUE(grid->isHidden());
}

// The lambda turns the driver into the test name's suffix, so a failure tells which server it came
// from.
INSTANTIATE_TEST_SUITE_P(Drivers, GxAnalitGrid, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
