// The document type of an array of common places: the place DOC@TYP_D, then the key of its
// table's restriction, then its table form, then SPR_DOK, on both servers.

#include "tableforms/mas_ob_doc_type.h"

#include "places_fixture.h"
#include "support/scripted_prompts.h"
#include "tables/restrict_info.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <gtest/gtest.h>

namespace {

class MasObDocType : public XTableTest {
protected:
    void MakeSprDok()
    {
        TTblInfo info;
        Describe(info, QStringLiteral("SPR_DOK"));
        AddField(info, "TIP", 0, 0, 0, {}, 11);
        AddField(info, "NAME_R", 1, 20);
        AddField(info, "FORMAT", 1, 10);
        MakeTable(info, {{5, QStringLiteral("NAKL_TF"), QStringLiteral("MOVIES")}});
    }
};

TEST_P(MasObDocType, TheFirstStepThatGivesATypeWins)
{
    TTblInfo docs;
    Describe(docs, QStringLiteral("DOCS"));
    AddField(docs, "ID", 0, 0, 0, {}, 11);
    MakeTable(docs, {{1}});
    TXTable table;
    table.SetTblAlias(QStringLiteral("DOCS"));
    table.Open();

    TMasOb array;
    TMesto* type = MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(9.0));
    array.AddMesto(type);
    EXPECT_EQ(::MasObDocType(array), 9);

    // A place holding 0 goes on to the key of the table's restriction.
    type->Value = TMValue(0.0);
    array.SetDataSet(&table);
    table.RestrictInfo.KeyField[0] = QStringLiteral("ID");
    table.RestrictInfo.KeyVal[0] = QStringLiteral("12");
    table.RestrictInfo.NumKeyFields = table.RestrictInfo.NumKeyVals = 1;
    EXPECT_EQ(::MasObDocType(array), 12);

    // Without either and without a table form: none, nothing asked.
    table.RestrictInfo.NumKeyVals = 0;
    EXPECT_EQ(::MasObDocType(array), 0);

    // A table form the manager cannot read is reported and SPR_DOK answers for its alias.
    array.FormAlias = QStringLiteral("NAKL_TF");
    {
        ScriptedPrompts prompts;
        prompts.Answer(mrOk);
        EXPECT_EQ(::MasObDocType(array), 0);  // no SPR_DOK yet
        MakeSprDok();
        prompts.Answer(mrOk);
        EXPECT_EQ(::MasObDocType(array), 5);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, MasObDocType, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
