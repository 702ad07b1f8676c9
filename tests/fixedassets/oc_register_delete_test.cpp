// The register's checks before a delete, on each server: a group that cards or subgroups use,
// and a card with movement or amortisation rows, stay with a message naming what uses them;
// a free row goes, a card only after its own question.

#include "fixedassets/oc_register.h"
#include "oc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_codes.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::tuple<QString, int, int, int>>;
QString S(const char* text) { return QString::fromUtf8(text); }

class OCRegisterDelete : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        if (HasFailure()) return;
        RegisterOCComponents();
        const int N = TblKind::Number, C = TblKind::Character;
        DescribeTable(S("OC_GROUP"), Fields{{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("GR_NAME"), C, 40, 0}});
        DescribeTable(S("OC_NOM"), Fields{{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("PROD_NAME"), C, 40, 0}});
        DescribeTable(S("OC_MOVE"), Fields{{S("ID"), N, 0, 0}, {S("COD"), N, 0, 0}});
        DescribeTable(S("OC_AMORT"), Fields{{S("PERIOD"), C, 6, 0}, {S("COD"), N, 0, 0}});
        for (const char* sql : {"INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (1, 0, 'Здания')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (6, 0, 'Машины')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (7, 1, 'Склады')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (8, 0, 'Пустая')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, PROD_NAME) VALUES (20, 6, 'Станок')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, PROD_NAME) VALUES (21, 6, 'Пресс')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, PROD_NAME) VALUES (22, 6, 'Новый')",
                                "INSERT INTO OC_MOVE (ID, COD) VALUES (1, 20)",
                                "INSERT INTO OC_AMORT (PERIOD, COD) VALUES ('202611', 21)"})
            db->Execute(S(sql));
    }
    void TearDown() override
    {
        FreeOCComponents();
        OCTest::TearDown();
    }
    int Count(const char* table, int cod)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD = %2").arg(QLatin1String(table)).arg(cod);
        q.Open();
        const int n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }
    // Deletes the row of `cod` in the register table through the register's own check.
    bool Delete(const char* alias, int cod)
    {
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        t.XBeforeDelete = [](TDataSet& d) { OCRegisterBeforeDelete(*GetTfOC(), d); };
        t.Open();
        EXPECT_TRUE(t.Locate(QStringLiteral("COD"), Variant(cod)));
        try {
            t.Delete();
        } catch (const EAbort&) {
            return false;
        }
        return true;
    }
};

TEST_P(OCRegisterDelete, AGroupInUseStaysAndAFreeOneGoes)
{
    const struct {
        int cod;
        const char* message;  // null when the group goes
    } cases[] = {
        {6, "Группа с кодом 6 упомянута в справочнике основных средств.\nУдаление запрещено"},
        {1, "Группа с кодом 1 упомянута в справочнике групп основных средств.\nУдаление запрещено"},
        {8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        if (c.message) prompts.Answer(mrOk, S(c.message));
        EXPECT_EQ(Delete("OC_GROUP", c.cod), c.message == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Count("OC_GROUP", c.cod), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(prompts.shown().back().text, S(c.message));
            EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        }
    }
    EXPECT_EQ(Count("OC_NOM", 20) + Count("OC_NOM", 21), 2);
}

TEST_P(OCRegisterDelete, ACardWithItsOwnRowsStaysAndAFreeOneGoesAfterTheQuestion)
{
    const struct {
        int cod;
        const char* refusal;  // null when only the question comes
        int answer;
        bool deleted;
    } cases[] = {
        {20, "Карточка с кодом 20 упомянута в таблице движения основных средств.\nУдаление запрещено", 0, false},
        {21, "Карточка с кодом 21 упомянута в таблице амортизации основных средств.\nУдаление запрещено", 0, false},
        {22, nullptr, mrNo, false},
        {22, nullptr, mrYes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        if (c.refusal) prompts.Answer(mrOk, S(c.refusal));
        else prompts.Answer(c.answer, S("Вы, действительно, хотите удалить карточку?"));
        EXPECT_EQ(Delete("OC_NOM", c.cod), c.deleted);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Count("OC_NOM", c.cod), c.deleted ? 0 : 1);
    }
    // Nothing of the refused cards was touched.
    EXPECT_EQ(Count("OC_MOVE", 20), 1);
    EXPECT_EQ(Count("OC_AMORT", 21), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCRegisterDelete, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
