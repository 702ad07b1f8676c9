// A register's grid typed into by keys: the number column refuses its change with the text,
// a posted document asks before a cell edit and before the changed value is taken (Yes goes
// on, No leaves the row as it was), and a row added by its key has its type.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "documents/ree_guards.h"
#include "documents/ree_handlers.h"
#include "documents/ree_new_rows.h"
#include "fixedassets/default_forms.h"
#include "platform/db/query.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Drives a register grid over a small DOCS table with key presses and checks both the prompts
// raised and what the table holds afterwards. SetUp builds the type table, the places and two
// documents, saves a grid description for them, then puts the register handlers, guards and
// new-row steps in place. The handler steps and the current bases are shared by the whole program,
// so the earlier ones are kept and TearDown puts them back. The blocks of the test run in order on
// one open window: the note stored by the second is what the third expects to find.
class ReeGuardsWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function; this check keeps the
        // rest from being built on a half-made fixture.
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        MakePlaces();
        TTblInfo sprDok;
        Describe(sprDok, QStringLiteral("SPR_DOK"));
        AddField(sprDok, "TIP", 0, 0, 0, {}, 11);
        AddField(sprDok, "NAME_D", 1, 30);
        AddField(sprDok, "NAME_R", 1, 20);
        MakeTable(sprDok, {{1, QStringLiteral("Накладная"), QStringLiteral("DOCS_TF")}});
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, QStringLiteral("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, QStringLiteral("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(docs, "NOM", 0, 0, 0, QStringLiteral("Проводка"), 11)->ElementName = QStringLiteral("DOC@NOM");
        AddField(docs, "NOTE", 1, 30, 0, QStringLiteral("Примечание"));
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCS_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // The values follow the AddField calls. Row 1 has NOM 0 and row 2 has NOM 7; the non-zero
        // number is what makes row 2 the posted document of the test.
        MakeTable(docs, {{1, 1, QStringLiteral("1"), QDate(2024, 3, 1), 0, QStringLiteral("черновик")},
                         {2, 1, QStringLiteral("2"), QDate(2024, 3, 5), 7, QStringLiteral("проведен")}});
        Save("DOCS_TF", "Накладные", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCS");
            info.Columns.Clear();
            // This order gives the column numbers the test selects by: 0 is NOM_D, 2 is NOTE.
            for (const char* f : {"NOM_D", "DATA_D", "NOTE", "NOM"}) {
                TTfColumn& c = *info.Columns.Add();
                c.FieldAlias = QString::fromLatin1(f);
                c.FieldValidateHandled = true;
            }
        });
        // Copied before Init is replaced below; a later copy would carry this test's lambda into
        // the tests that follow.
        saved_ = ReeHandlerSteps();
        InitReeHandlers();
        InstallRegisterGuards();
        InstallRegisterNewRows();
        // The register of type 1, without a period.
        ReeHandlerSteps().Init = [](TTfREE&, TTfCom& com) {
            com.TempCargo = new TReeCargo(1, 0, 0, {}, {}, {}, {}, {});
        };
        RegisterReeTfCom();
    }
    void TearDown() override
    {
        // The windows go first, while the handlers and places they were opened with still stand.
        // subWindowList returns a list of its own, so deleting a window does not upset the loop.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DoneReeHandlers();
        ReeHandlerSteps() = saved_;
        // bases_ is empty when SetUp stopped before the switch; previousBases_ is then still null
        // and must not be set. After a switch the old pointer has to be back before bases_ is
        // destroyed with the fixture.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        TfWindow::TearDown();
    }
    void MakePlaces()
    {
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
base name=NOM type=integer caption="Номер операции"
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
place group=DOC name=NOM base=NOM field=NOM caption="Номер операции" table=REE
)");
        // Closing flushes the text to disk before WriteDefaultPlaces is pointed at its folder.
        text.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
    }
    // Reads through a query of its own, so it sees the stored row and not the edit buffer of the
    // grid's table. The field name goes into the SQL text because a column name cannot be a bound
    // parameter; the id is bound.
    QString Stored(int id, const char* field)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("XTEST");
        q.SQL = QStringList{QStringLiteral("SELECT %1 FROM DOCS WHERE ID = :ID").arg(QLatin1String(field))};
        q.ParamByName(QStringLiteral("ID")).SetValue(id);
        q.Open();
        const QString v = q.FieldByName(QLatin1String(field)).AsString().trimmed();
        q.Close();
        return v;
    }
    void Shot(const char* name)
    {
        // Pending repaints are handled first, so the picture shows the state after the last key.
        QApplication::processEvents();
        const QImage shot = main.area.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QString::fromLatin1(name));
    }

private:
    TReeHandlerSteps saved_;
    // Owned here, while SetMBases is given only the bare pointer.
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, ReeGuardsWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

const char kAsk[] = "Вы уверены, что можно вносить корректировки?";

TEST_P(ReeGuardsWindow, TypingIntoTheGridMeetsTheRegisterGuards)
{
    TTfWndForm* form = Open("DOCS_TF");
    ASSERT_TRUE(form);
    TXDBGrid& grid = form->Grid();
    TXTable& table = *form->Table();
    QApplication::setActiveWindow(&main.area);
    grid.setFocus();
    // Returns false when the first key opened no editor, so a cell that refuses editing is told
    // apart from one that took the text. For "77" the first 7 goes to the grid, the second to the
    // editor, and Return then submits the value.
    const auto type = [&](int column, const QString& text) {
        // The first key typed into a cell opens its editor with it.
        grid.SetSelectedIndex(column);
        QTest::keyClicks(&grid, text.left(1));
        if (!grid.EditorMode() || !grid.InplaceEditor()) return false;
        QTest::keyClicks(grid.InplaceEditor(), text.mid(1));
        QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
        return true;
    };

    {
        SCOPED_TRACE("the number column refuses its change with the text");
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
        // The answer is queued before the typing, since the prompt comes up inside the key press
        // itself.
        prompts.Answer(mrOk, QStringLiteral("Номер документа можно менять только в экранной форме"));
        EXPECT_TRUE(type(0, QStringLiteral("77")));
        Shot("ree_guards_number_refused.png");
        EXPECT_TRUE(prompts.AllAnswered());
        // Escape gives the row back as it was.
        for (int i = 0; i < 2 && table.State() != dsBrowse; ++i)
            QTest::keyClick(grid.InplaceEditor() && grid.EditorMode() ? static_cast<QWidget*>(grid.InplaceEditor()) : &grid,
                            Qt::Key_Escape);
        // Up to two Escapes were sent, each to the editor if it was open and otherwise to the
        // grid; by now the row must be out of editing.
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_EQ(table.FieldByName(QStringLiteral("NOM_D")).AsString().trimmed(), QStringLiteral("1"));
        // The field above shows the table's current row, this one the database: the refused 77
        // must be in neither.
        EXPECT_EQ(Stored(1, "NOM_D"), QStringLiteral("1"));
    }
    {
        SCOPED_TRACE("a posted document: Yes at the cell and at the value, and it is stored");
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
        // The first Yes lets the cell be edited, the second lets the changed value be taken.
        // AllAnswered below fails if just one of them was asked for.
        prompts.Answer(mrYes, QString::fromUtf8(kAsk)).Answer(mrYes, QString::fromUtf8(kAsk));
        EXPECT_TRUE(type(2, QStringLiteral("ispravlen")));
        EXPECT_TRUE(prompts.AllAnswered());
        // Return in the editor may leave the row still being edited; it is posted so that Stored
        // can see the note.
        if (table.State() != dsBrowse) table.Post();
        EXPECT_EQ(Stored(2, "NOTE"), QStringLiteral("ispravlen"));
    }
    {
        SCOPED_TRACE("No at the cell: the editor stays off and the row as it was");
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
        // Counting from here shows that No ends the matter: exactly one more prompt, with no
        // second question about the value.
        const int before = int(prompts.Texts().size());
        prompts.Answer(mrNo, QString::fromUtf8(kAsk));
        grid.SetSelectedIndex(2);
        QTest::keyClicks(&grid, QStringLiteral("x"));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(int(prompts.Texts().size()), before + 1);
        EXPECT_FALSE(grid.EditorMode());
        EXPECT_EQ(table.State(), dsBrowse);
        Shot("ree_guards_posted_declined.png");
        EXPECT_EQ(Stored(2, "NOTE"), QStringLiteral("ispravlen"));
    }
    {
        SCOPED_TRACE("Ctrl+N adds a row of the register's type at the first column");
        // Starting away from the first column makes the later check for column 0 prove that the
        // key moved the cursor.
        grid.SetSelectedIndex(2);
        QTest::keyClick(&grid, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(table.State(), dsInsert);
        // The 1 is the first argument of the cargo made by the Init step in SetUp.
        EXPECT_EQ(table.FieldByName(QStringLiteral("TYP_D")).AsInteger(), 1);
        EXPECT_EQ(grid.SelectedIndex(), 0);
        Shot("ree_guards_new_row.png");
        // The new row is dropped, so the window is not closed in the middle of an insert.
        table.Cancel();
    }
    EXPECT_TRUE(prompts.AllAnswered());
}

}  // namespace
