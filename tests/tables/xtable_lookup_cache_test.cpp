// The looked-up groups of an extended table on a server: the query runs again only for a
// key not met since the rows were read, a missing reference row is null and cached, and a
// failing query warns once and switches the group off.

#include "platform/db/field.h"
#include "support/scripted_prompts.h"
#include "tables/xtable.h"
#include "xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

class XTableLookupCache : public XTableTest {
protected:
    // ITEMS: ID, KOD over DEPS: KOD, NAME; the looked-up column DEPNAME takes `result`.
    void Make(const char* result)
    {
        TTblInfo deps;
        Describe(deps, "DEPS");
        AddField(deps, "KOD", 1, 10);
        AddField(deps, "NAME", 1, 30);
        MakeTable(deps, {{QStringLiteral("A"), QStringLiteral("Цех")}, {QStringLiteral("B"), QStringLiteral("Склад")}});
        if (QByteArray(result) == "NOPE") {
            AddField(deps, "NOPE", 1, 30);  // described, never made
            GetTblMan()->SaveTblInfo(deps, false);
        }
        Describe(items, "ITEMS");
        AddField(items, "ID", 0, 0, 0, {}, 11);
        AddField(items, "KOD", 1, 10);
        MakeTable(items, {{1, "A"}, {2, "A"}, {3, "B"}, {4, "Q"}, {5, "Q"}});
        TTblField* f = AddField(items, "DEPNAME", 1, 30);
        f->ColumnKind = 2;
        f->Physical = false;
        f->LookupTable = "DEPS";
        f->KeyFields = "KOD";
        f->LookupKeyFields = "KOD";
        f->LookupResult = result;
    }
    void Rename(const char* kod, const char* name)
    {
        db->Execute(QStringLiteral("UPDATE DEPS SET NAME='%1' WHERE KOD='%2'").arg(QString::fromUtf8(name), kod));
    }
    QVariant Shown() { return t.FieldByName("DEPNAME").Value(); }

    TTblInfo items;
    TXTable t;
};

// Only a server's reference table is looked up by statement; SQLite's look-ups read the
// shared copy of the reference table instead.
INSTANTIATE_TEST_SUITE_P(Drivers, XTableLookupCache, ::testing::Values(TestDriver::Firebird), XTableDriverName);

TEST_P(XTableLookupCache, SameKeyIsAnsweredFromTheCache)
{
    Make("NAME");
    t.SetTblInfo(items);
    t.Open();
    EXPECT_EQ(Shown().toString(), "Цех");
    Rename("A", "Новый");
    t.Next();  // the same key: no query
    EXPECT_EQ(Shown().toString(), "Цех");
    t.Next();
    EXPECT_EQ(Shown().toString(), "Склад");
    t.Next();  // no reference row: null, and cached like any result
    EXPECT_TRUE(Shown().isNull());
    db->Execute(QStringLiteral("INSERT INTO DEPS (KOD, NAME) VALUES ('Q', 'Поздний')"));
    t.Next();
    EXPECT_TRUE(Shown().isNull());
    t.First();  // a key met before keeps its answer until the rows are read again
    EXPECT_EQ(Shown().toString(), "Цех");
    t.Refresh();
    t.First();
    EXPECT_EQ(Shown().toString(), "Новый");
}

TEST_P(XTableLookupCache, FailingQueryWarnsOnceAndSwitchesTheGroupOff)
{
    services.params["kfg_PrepareSQL"] = false;  // the failure comes with the query
    Make("NOPE");
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, "Ошибка вычисления значения поля");
    t.SetTblInfo(items);
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) EXPECT_TRUE(Shown().isNull());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("Ошибка вычисления значения поля NOPE\nпо справочной таблице DEPS:\n"))
        << prompts.shown()[0].text.toStdString();
}

}  // namespace
