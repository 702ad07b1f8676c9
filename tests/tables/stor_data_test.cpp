// Records kept by ID: the four texts from the description, whatever the ID alias's case and
// the physical names, and those texts run on each server.

#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tables/stor_data.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

// Saves link-table descriptions in the table manager and compares the texts built from them;
// nothing is executed on a server here.
class StorDataTexts : public TablesTest {
protected:
    // LINKS: the ID field under `idAlias` and `idName`, then NAIM (physical NAME_F), SUMMA.
    void Store(const QString& alias, const QString& idAlias, const QString& idName, int kind = 0)
    {
        TTblInfo info;
        info.Alias = alias;
        info.PhysicalName = "DL_LINKS";
        info.Database = "XTEST";
        info.ServerKind = quint8(kind);
        TTblField* id = AddField(info, idName, 0, 0, 0, {}, 11);
        // The alias is set apart from the column name, so a test can tell which of the two each
        // part of a statement uses.
        id->Alias = idAlias;
        AddField(info, "NAME_F", 1, 40)->Alias = "NAIM";
        AddField(info, "SUMMA", 0, 12, 2);
        // TStorData receives only an alias and looks the description up, so it must be saved
        // before the object is made.
        GetTblMan()->SaveTblInfo(info, false);
    }
    void SetUp() override
    {
        TablesTest::SetUp();
        // Sends saved descriptions to a file in the test's own directory instead of the default
        // TBLMAN.DAT. The base SetUp runs first.
        GetTblMan()->SetStoreName(dir.File(QStringLiteral("TBLMAN.DAT")));
    }
    void TearDown() override
    {
        // The default name is put back before the base class cleans up, so the manager does not
        // keep pointing at this test's file.
        GetTblMan()->SetStoreName(QStringLiteral("TBLMAN.DAT"));
        TablesTest::TearDown();
    }
};

TEST_F(StorDataTexts, TextsKeyedOnTheIdFieldWhateverItsCaseAndName)
{
    struct Case {
        QString alias, name;
        // Affects the select text alone: without it the where clause is left off and all records
        // are read, while update and delete keep theirs.
        bool withWhere;
        QString insert, update, erase, select;
    } const cases[] = {
        {"ID", "ID", true, "insert into \"DL_LINKS\"(\"ID\",\"NAME_F\",\"SUMMA\") values (:ID,:NAIM,:SUMMA)",
         "update \"DL_LINKS\" set \"NAME_F\" = :NAIM,\"SUMMA\" = :SUMMA where \"ID\" = :ID",
         "delete from \"DL_LINKS\" where \"ID\" = :ID",
         "select \"ID\" AS \"ID\",\"NAME_F\" AS \"NAIM\",\"SUMMA\" AS \"SUMMA\" from \"DL_LINKS\" where \"ID\" = :ID"},
        {"Id", "Id", false, "insert into \"DL_LINKS\"(\"Id\",\"NAME_F\",\"SUMMA\") values (:Id,:NAIM,:SUMMA)",
         "update \"DL_LINKS\" set \"NAME_F\" = :NAIM,\"SUMMA\" = :SUMMA where \"Id\" = :ID",
         "delete from \"DL_LINKS\" where \"Id\" = :ID",
         "select \"Id\" AS \"Id\",\"NAME_F\" AS \"NAIM\",\"SUMMA\" AS \"SUMMA\" from \"DL_LINKS\""},
        {"id", "LINK_NO", true, "insert into \"DL_LINKS\"(\"LINK_NO\",\"NAME_F\",\"SUMMA\") values (:id,:NAIM,:SUMMA)",
         "update \"DL_LINKS\" set \"NAME_F\" = :NAIM,\"SUMMA\" = :SUMMA where \"LINK_NO\" = :ID",
         "delete from \"DL_LINKS\" where \"LINK_NO\" = :ID",
         "select \"LINK_NO\" AS \"id\",\"NAME_F\" AS \"NAIM\",\"SUMMA\" AS \"SUMMA\" from \"DL_LINKS\" where \"LINK_NO\" = :ID"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case gets an alias of its own, LINKS1 to LINKS3, so no case can read the
        // description saved by another.
        const QString alias = QStringLiteral("LINKS%1").arg(++n);
        Store(alias, c.alias, c.name);
        // The lower-case alias checks that the lookup ignores case: links1 must find LINKS1.
        TStorData d(alias.toLower(), c.withWhere);
        // The insert names its parameters after the aliases as written, while the where clauses
        // use :ID in capitals throughout. With alias id on column LINK_NO the insert binds :id,
        // but the delete reads "LINK_NO" = :ID.
        EXPECT_EQ(d.InsertText(), c.insert);
        EXPECT_EQ(d.UpdateText(), c.update);
        EXPECT_EQ(d.DeleteText(), c.erase);
        EXPECT_EQ(d.SelectText(), c.select);
        EXPECT_EQ(d.TblInfo().PhysicalName, "DL_LINKS");
        EXPECT_EQ(d.TblInfo().Fields.Count(), 3);
    }
    // MS SQL writes its names its own way.
    Store("MSLINKS", "ID", "ID", 3);
    EXPECT_EQ(TStorData("MSLINKS", true).DeleteText(), "delete from [DL_LINKS] where [ID] = :ID");
}

TEST_F(StorDataTexts, NoObjectWithoutADescriptionOrAnIdField)
{
    struct Case {
        QString alias;
        QString message;
    } const cases[] = {
        {"", "Не задан псевдоним таблицы"},
        {"NOWHERE", "Нет описания таблицы 'NOWHERE'"},
        {"LINKS", "Таблицы связей между документами\nдолжны иметь поле с псевдонимом ID"},
    };
    // Its key field has the alias NUM, so LINKS is found but has no ID field. The other two cases
    // fail earlier, at the lookup.
    Store("LINKS", "NUM", "NUM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias.toStdString());
        try {
            TStorData d(c.alias, true);
            // Reached only when the constructor did not throw; the select text then shows what was
            // built.
            ADD_FAILURE() << d.SelectText().toStdString();
        } catch (const ELinks& e) {
            // A missing ID field has its own exception type, and its text must match in full.
            // Lookup errors need only contain the expected message.
            EXPECT_EQ(e.Message(), c.message);
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
            // Keeps the LINKS case from passing through the general handler with the wrong
            // exception type.
            EXPECT_NE(c.alias, "LINKS");
        }
    }
}

// A separate fixture, so that only the tests that need a server are repeated for each driver.
class StorDataEngine : public XTableTest {};

INSTANTIATE_TEST_SUITE_P(Drivers, StorDataEngine, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

// A record inserted, read, changed and deleted through the texts, the values bound.
TEST_P(StorDataEngine, TextsReadAndWriteOneRecord)
{
    TTblInfo info;
    Describe(info, "LINKS");
    info.PhysicalName = "DL_LINKS";
    // Column, alias and where parameter all differ here (LINK_NO, Id, ID), so a mix-up between
    // them fails on the server.
    AddField(info, "LINK_NO", 0, 0, 0, {}, 11)->Alias = "Id";
    AddField(info, "NAME_F", 1, 40)->Alias = "NAIM";
    MakeTable(info, {});
    TStorData d("LINKS", true);
    auto run = [&](const QString& text, const QVariant& id, const QVariant& naim) {
        TQuery q;
        q.DatabaseName = d.TblInfo().Database;
        q.SQL << text;
        // Insert uses the alias's own spelling and the other texts the fixed :ID, as the generated
        // texts do.
        q.ParamByName(text.startsWith("insert") ? "Id" : "ID").SetValue(id);
        // An invalid value means the text has no NAIM parameter, as in the delete.
        if (naim.isValid()) q.ParamByName("NAIM").SetValue(naim);
        q.ExecSQL();
        return q.RowsAffected();
    };
    auto read = [&](int id) {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << d.SelectText();
        q.ParamByName("ID").SetValue(id);
        q.Open();
        // The marker tells a missing record from one whose NAIM is empty. Trimming removes any
        // padding added by the server.
        const QString v = q.IsEmpty() ? QStringLiteral("<none>") : q.FieldByName("NAIM").AsString().trimmed();
        q.Close();
        return v;
    };
    // The quote and the SQL after it must come back unchanged from the read below, which shows
    // that the value travels as a bound parameter.
    EXPECT_EQ(run(d.InsertText(), 7, QStringLiteral("O'Brien'); DROP TABLE DL_LINKS; --")), 1);
    EXPECT_EQ(run(d.InsertText(), 8, QStringLiteral("второй")), 1);
    EXPECT_EQ(read(7), "O'Brien'); DROP TABLE DL_LINKS; --");
    EXPECT_EQ(run(d.UpdateText(), 7, QStringLiteral("изменён")), 1);
    EXPECT_EQ(read(7), "изменён");
    // Record 8 must keep its text, so the update's where clause picked record 7 alone.
    EXPECT_EQ(read(8), "второй");
    EXPECT_EQ(run(d.DeleteText(), 8, QVariant()), 1);
    EXPECT_EQ(read(8), "<none>");
}

}  // namespace
