// The register's row brought up to date from the database: equal rows, a row another user
// changed (shown as the database holds it, nothing written back), the row kept with only the
// places refreshed, a row gone, a row that no longer meets the selection, and tables the
// re-read leaves alone; on each server, and with the change made by another program.

#include "documents/ree_guards_fixture.h"

#include "common/field_access.h"
#include "documents/doc_reread.h"
#include "platform/db/session.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
using namespace ree_guards_fixture;

// The table, the com record and the database come from the base fixture. The two readers below
// look at the same document from both sides: Stored asks the database, Shown asks the open table,
// so a test can tell a refreshed row from a stale one.
class DocReReadTest : public ReeGuardsTest {
protected:
    // Document 1 as the fixture made it.
    void ResetFirst()
    {
        // Deleting and inserting gives the same start whether the row was changed or is already
        // gone; an UPDATE would do nothing after the case that deletes document 1.
        Exec(QStringLiteral("DELETE FROM DOCS WHERE ID = 1"));
        Exec(QStringLiteral("INSERT INTO DOCS (ID, TYP_D, NOM_D, NOM, GM_RAS, NOTE) "
                            "VALUES (1, 1, '1', 0, '202401', 'первый')"));
    }
    QString Stored(const char* field, int id = 1)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT %1 FROM DOCS WHERE ID = %2").arg(QLatin1String(field)).arg(id)};
        q.Open();
        const QString text = q.Eof() ? QStringLiteral("<none>") : q.FieldByName(QLatin1String(field)).AsString().trimmed();
        q.Close();
        return text;
    }
    // Takes the value from the table's current row without asking the database, so the cursor must
    // stand on the wanted document.
    QString Shown(const char* field) { return table.FieldByName(QLatin1String(field)).AsString().trimmed(); }
};

TEST_P(DocReReadTest, TheRowTakesTheDatabasesValuesWithoutAnyWriteOrTellsWhyItCannotBeUsed)
{
    const QString notFound = QStringLiteral("Документ не найден в базе данных");
    const QString left = QStringLiteral("Данные в строке были актуализированы.\nНовые данные не отвечают условиям отбора");
    struct Case {
        const char* trace;
        const char* change;   // what another user does meanwhile
        bool keepRow;
        bool selection;       // the register shows the documents of January only
        // 0 when the row can be used as it now stands, equal or refreshed; 1 when it was kept
        // although the database differs, is gone, or has left the selection.
        int result;
        const char* rowMonth;  // GM_RAS of the row afterwards ("" when the row is not shown)
        const char* rowNote;
        // The month expected in OTHER@GM_RAS of the places, which can differ from the row's: with
        // the row kept, the row stays at 202401 while the place takes 202402.
        const char* placeMonth;
        // A key, not the text itself: "notFound" and "left" are turned into the two messages
        // above, and an empty one means that nothing may be shown.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"equal rows", "", false, false, 0, "202401", "первый", "202401", ""},
        {"equal rows, row kept", "", true, false, 0, "202401", "первый", "202401", ""},
        {"changed by another user", "UPDATE DOCS SET GM_RAS = '202402', NOTE = 'чужое' WHERE ID = 1", false, false,
         0, "202402", "чужое", "202402", ""},
        {"changed, the row kept: only the places", "UPDATE DOCS SET GM_RAS = '202402' WHERE ID = 1", true, false, 1,
         "202401", "первый", "202402", ""},
        {"only a column the row does not show as its own", "UPDATE DOCS SET NOTE = NOTE WHERE ID = 1", false, false,
         0, "202401", "первый", "202401", ""},
        {"deleted by another user", "DELETE FROM DOCS WHERE ID = 1", false, false, 1, "202401", "первый", "202401",
         "notFound"},
        {"changed within the selection", "UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 1", false, true, 0, "202401",
         "чужое", "202401", ""},
        {"changed out of the selection", "UPDATE DOCS SET GM_RAS = '202403' WHERE ID = 1", false, true, 1, "", "",
         "202403", "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // The changes are really written to the database, so each case must restore document 1
        // before the table is opened and reads it.
        ResetFirst();
        Open("DOCS", 1);
        if (c.selection) {
            table.SetOnFilterRecord([](TDataSet& ds, bool& accept) {
                accept = ds.FieldByName(QStringLiteral("GM_RAS")).AsString().trimmed() == QStringLiteral("202401");
            });
            table.SetXFiltered(true);
            // Filtering can move the cursor, so document 1 is found again; the re-read works on
            // the current row.
            ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
        }
        // The places are loaded before the other user's change and so hold 202401; a later 202402
        // or 202403 in them can only come from the re-read.
        TMasOb places;
        places.LoadSmart(&table, 0);
        int posts = 0;
        // Both events add to one counter, so zero afterwards shows that the new values did not
        // reach the row through a Post.
        table.BeforePost = [&](TDataSet&) { ++posts; };
        table.AfterPost = [&](TDataSet&) { ++posts; };
        // The statement goes past the open table, which still holds the old row. It is decoded as
        // UTF-8 because some changes carry Cyrillic text.
        if (*c.change) Exec(QString::fromUtf8(c.change));
        ScriptedPrompts prompts;
        if (*c.message) prompts.Answer(mrOk);
        EXPECT_EQ(ReReadDocument(table, &places, c.keepRow), c.result);
        EXPECT_EQ(table.State(), dsBrowse);
        EXPECT_FALSE(table.Modified());
        EXPECT_EQ(posts, 0);
        const QString message = QLatin1String(c.message) == QLatin1String("notFound") ? notFound
                                : QLatin1String(c.message) == QLatin1String("left")   ? left
                                                                                      : QString();
        // All texts shown are joined, so an unexpected or a second message fails here as well as a
        // missing one.
        EXPECT_EQ(prompts.Texts().join(u'|'), message);
        if (*c.rowMonth) {
            EXPECT_EQ(FieldIntValue(table.FieldByName(QStringLiteral("ID"))), 1);
            EXPECT_EQ(Shown("GM_RAS"), QLatin1String(c.rowMonth));
            EXPECT_EQ(Shown("NOTE"), QString::fromUtf8(c.rowNote));
        } else {
            // Document 1 now has month 202403 and the filter accepts only 202401, so the cursor
            // must have left it.
            EXPECT_NE(FieldIntValue(table.FieldByName(QStringLiteral("ID"))), 1);
        }
        EXPECT_EQ(places.GetValue(QStringLiteral("OTHER@GM_RAS")).AsString().trimmed(), QLatin1String(c.placeMonth));
        // The handlers refer to the counter of this pass, while the table lives on; they are
        // removed before the counter goes out of scope.
        table.BeforePost = nullptr;
        table.AfterPost = nullptr;
        if (c.selection) {
            table.SetOnFilterRecord(nullptr);
            table.SetXFiltered(false);
        }
    }
}

TEST_P(DocReReadTest, TablesNotBrowsingOrWithoutTheIdentifierAreLeftAloneAndTheRegisterUsesTheReRead)
{
    ScriptedPrompts prompts;
    {
        SCOPED_TRACE("a row being edited");
        Open("DOCS", 1);
        // The edit begins before the change, so the re-read meets a table in dsEdit: it must
        // return 0, ask nothing and leave the edit open.
        table.Edit();
        Exec(QStringLiteral("UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 1"));
        EXPECT_EQ(ReReadDocument(table, nullptr, false), 0);
        EXPECT_EQ(table.State(), dsEdit);
        table.Cancel();
    }
    {
        SCOPED_TRACE("a register table without DOC@ID");
        Open("NOIDS");
        EXPECT_EQ(ReReadDocument(table, nullptr, false), 0);
    }
    {
        SCOPED_TRACE("the register's cell edit goes on with the row as the database holds it");
        // From here the register's own cell edit calls the re-read, so the checks below go through
        // DoBeforeEditCell and not through ReReadDocument directly.
        InstallDocReRead();
        int dummyGrid = 0;
        Open("DOCS", 2);
        com.Grid = &dummyGrid;
        WriteParam(QStringLiteral("cfg_edit_prov"), QStringLiteral("0"));
        Exec(QStringLiteral("UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 2"));
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QString());
        EXPECT_EQ(Shown("NOTE"), QStringLiteral("чужое"));
        // With the row gone, the same call that passed a moment ago shows the message and ends in
        // an abort, so the cell edit does not begin.
        Exec(QStringLiteral("DELETE FROM DOCS WHERE ID = 2"));
        prompts.Answer(mrOk);
        EXPECT_EQ(Outcome([&] { GetTfREE()->DoBeforeEditCell(com); }), QStringLiteral("abort"));
    }
    // One prompt object serves all three blocks, so this single text also proves that the earlier
    // steps showed nothing.
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Документ не найден в базе данных")});
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocReReadTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

// ---- another program changes the row

class DocReReadServer : public ServerSkipping<DocReReadTest> {
protected:
    // Runs the statement in another program (the edit guards' child test) on this database.
    bool RunElsewhere(const QString& sql)
    {
        QStringList params;
        Session().GetAliasParams(QStringLiteral("TRAMIN"), params);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Four parts travel in one variable: driver name, alias parameters, database parameters
        // and the SQL. U+001F separates the parts and U+001E the entries inside a list, so the two
        // levels can be split apart again.
        env.insert(QStringLiteral("TRAMIN_REE_GUARDS_CHILD"),
                   QStringList{Session().GetAliasDriverName(QStringLiteral("TRAMIN")), params.join(u'\x1e'),
                               db->Params.join(u'\x1e'), sql}
                       .join(u'\x1f'));
        p.setProcessEnvironment(env);
        // The child is this same test executable, with the filter narrowed to the one test that
        // runs the statement.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReeGuardsChild.RunStatement")});
        const ::testing::AssertionResult passed = ChildPassed(p, FinishChild(p, 120000));
        EXPECT_TRUE(passed);
        // The expectation above only records a failure; the returned value lets the caller stop
        // with ASSERT_TRUE.
        return bool(passed);
    }
};

TEST_P(DocReReadServer, AChangeAnotherUserMadeIsShownAndNeverOverwrittenByOurLaterEdit)
{
    Open("DOCS", 1);
    ScriptedPrompts prompts;
    // A first re-read, so that the kept statement is from before the change.
    EXPECT_EQ(ReReadDocument(table, nullptr, false), 0);
    ASSERT_TRUE(RunElsewhere(QStringLiteral("UPDATE DOCS SET NOTE = 'чужое' WHERE ID = 1")));
    EXPECT_EQ(ReReadDocument(table, nullptr, false), 0);
    EXPECT_EQ(Shown("NOTE"), QStringLiteral("чужое"));
    // Our change of another field keeps theirs.
    table.Edit();
    // Only the month is edited. The row already shows the other user's note from the re-read, so
    // after the Post both their note and our 202405 must be stored.
    table.FieldByName(QStringLiteral("GM_RAS")).SetAsString(QStringLiteral("202405"));
    table.Post();
    EXPECT_EQ(Stored("NOTE"), QStringLiteral("чужое"));
    EXPECT_EQ(Stored("GM_RAS"), QStringLiteral("202405"));
    // They change it again after our re-read: our stale row is refused, not written over theirs.
    EXPECT_EQ(ReReadDocument(table, nullptr, false), 0);
    // The table still holds 'чужое' as the note it read, while the database now has 'снова'; the
    // Post below must notice the difference.
    ASSERT_TRUE(RunElsewhere(QStringLiteral("UPDATE DOCS SET NOTE = 'снова' WHERE ID = 1")));
    table.Edit();
    table.FieldByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("наше"));
    prompts.Answer(mrOk);
    EXPECT_ANY_THROW(table.Post());
    // A refused Post can leave the table in edit state, so the edit is dropped before the stored
    // value is checked.
    if (table.State() != dsBrowse) table.Cancel();
    EXPECT_EQ(Stored("NOTE"), QStringLiteral("снова"));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Таблица DOCS\nЗапись была изменена другим пользователем!")});
}

// This suite runs on SQLite and the Firebird server, in place of the embedded Firebird used by the
// suite above.
INSTANTIATE_TEST_SUITE_P(Servers, DocReReadServer, ::testing::Values(TestDriver::Sqlite, TestDriver::FirebirdServer),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
