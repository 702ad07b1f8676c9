// A new template from a table form: one column per table-form column, by the column's kind, with
// types and decimals from the descriptions; what cannot be loaded is shown and loses nothing.

#include "config/config_base.h"
#include "config/store_environment.h"
#include "reports/xr_info.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_columns.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tables_fixture.h"
#include "tables/tbl_man.h"

#include <gtest/gtest.h>

namespace {

// Fixture that gives each test its own table descriptions and table-form store in the test
// directory. The two managers are reached through global accessors, so SetUp points them at those
// files and TearDown points them away again.
class FromTableForm : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        // The store name has to be switched before the first SaveTblInfo, so that CARDS and DEPS
        // are described in the test's own file.
        GetTblMan()->SetStoreName(dir.File("TBLMAN.DAT"));
        TTblInfo cards;
        cards.Alias = cards.PhysicalName = "CARDS";
        AddField(cards, "ID", 0, 0, 0, {}, 11);
        AddField(cards, "SUMMA", 0, 12, 2);
        AddField(cards, "KOD", 1, 10);
        AddField(cards, "DEP", 0, 0, 0, {}, 11);
        GetTblMan()->SaveTblInfo(cards, false);
        TTblInfo deps;
        deps.Alias = deps.PhysicalName = "DEPS";
        AddField(deps, "ID", 0, 0, 0, {}, 11);
        // Three decimals here against two for CARDS.SUMMA, so a test can tell which table's
        // description a column took its decimals from.
        AddField(deps, "RATE", 0, 8, 3);
        GetTblMan()->SaveTblInfo(deps, false);

        // The form store is created empty, signed and closed before the manager is pointed at it.
        TConfigBase forms;
        ASSERT_TRUE(forms.Create(dir.File("TFMAN.DAT")));
        forms.SetSign(2, "TF");
        forms.Close();
        TTfMan& man = *GetTfMan();
        previousStore_ = man.StoreName;
        man.StoreName = dir.File("TFMAN.DAT");
        // Marks the list as not loaded, so that entries held from an earlier store do not stand in
        // for those of this one.
        man.ListLoaded = false;
    }
    // Undoes SetUp's global changes first and leaves the base fixture's clean-up for last.
    void TearDown() override
    {
        GetTfMan()->StoreName = previousStore_;
        GetTfMan()->ListLoaded = false;
        GetTblMan()->SetStoreName("TBLMAN.DAT");
        SetCurrentUserKindProvider({});
        TablesTest::TearDown();
    }
    // Adds a column with the same titles and formats whatever its kind. TitleAlign 1 and Align 2
    // differ on purpose of comparison: a mix-up of the two would show. The caller fills in what
    // its kind needs through the returned reference.
    TTfColumn& AddColumn(TTfInfo& form, int kind, const QString& field, const QString& title)
    {
        TTfColumn& c = *form.Columns.Add();
        c.Kind = quint8(kind);
        c.FieldAlias = field;
        c.ColName = field + " name";
        c.ColTitle = title;
        c.TitleAlign = 1;
        c.Align = 2;
        c.Format = "# ##0.00";
        c.FormatForNull = "-";
        c.FormatForNeg = "(# ##0.00)";
        return c;
    }
    // Saves a form that is always called CARDS_TF. The callback adds the columns after the heading
    // data is set and before SaveInfo writes the form.
    void SaveForm(const QString& table, const std::function<void(TTfInfo&)>& columns)
    {
        TTfInfo form;
        form.Item = GetTfMan()->GetList().Add();
        form.TfAlias = "CARDS_TF";
        form.TblAlias = table;
        form.Title = "Карточки";
        columns(form);
        GetTfMan()->SaveInfo(form, true);
    }

    ScriptedPrompts prompts;

private:
    QString previousStore_;
};

TEST_F(FromTableForm, EachKindOfColumnBecomesAColumnOfTheTemplate)
{
    SaveForm("CARDS", [this](TTfInfo& form) {
        AddColumn(form, 0, "SUMMA", "Сумма");
        TTfColumn& calc = AddColumn(form, 1, "DOUBLE", "Двойная");
        calc.CalcFieldName = "DOUBLE";
        calc.Formula = "CARDS.SUMMA*2";
        calc.CalcType = 0;
        TTfColumn& code = AddColumn(form, 1, "BYCODE", "Программой");
        // A non-empty formula on a column with CalcType 1: ITEM3 expects an empty expression,
        // which shows that the formula is not carried over.
        code.Formula = "ignored";
        code.CalcType = 1;
        code.CalcHandled = true;
        TTfColumn& rate = AddColumn(form, 2, "RATE", "Ставка");
        rate.CalcFieldName = "KOD";  // the table's own field: the form names it by position
        rate.KeyFields = "DEP";
        rate.LookupTable = "DEPS";
        rate.LookupKeyFields = "ID";
        rate.LookupResultField = "RATE";
        AddColumn(form, 3, "KOD", "Код");
        // A kind with no source of its own still yields an item: ITEM6 keeps its name, alignment
        // and formats, but has no alias or field and has type 255.
        AddColumn(form, 7, "OTHER", "Прочее");
    });
    TXRInfo t;
    ASSERT_TRUE(t.FromTableForm("CARDS_TF"));
    EXPECT_EQ(t.Alias, "CARDS_TF");
    EXPECT_EQ(t.Caption, "Карточки");
    EXPECT_EQ(t.SourceKind, 0);
    EXPECT_EQ(t.TableAlias, "CARDS");
    // Named after the table form, it has no part in the template store.
    EXPECT_EQ(t.Local, 1);
    ASSERT_EQ(t.Header->SubLevel->Count(), 6);

    // Where no alias can be taken from the form, it is built from the column's position counted
    // from 1: the third column gets __CALC3, the fourth __CALC4. The fourth does not take KOD,
    // which is the alias of the fifth.
    struct Expected {
        const char* id;
        const char* alias;
        int source;
        int type;
        int decimals;
        const char* field;
        const char* expression;
    } const expected[] = {
        {"ITEM1", "SUMMA", 0, 0, 2, "SUMMA", ""},   {"ITEM2", "DOUBLE", 1, 0, 0, "", "CARDS.SUMMA*2"},
        {"ITEM3", "__CALC3", 1, 1, 0, "", ""},      {"ITEM4", "__CALC4", 2, 0, 3, "", ""},
        {"ITEM5", "KOD", 3, 1, 0, "KOD", ""},       {"ITEM6", "", 0, 255, 0, "", ""},
    };
    for (int i = 0; i < 6; ++i) {
        const Expected& e = expected[i];
        TXRHeaderItem* item = t.Header->SubLevel->Items(i);
        SCOPED_TRACE(e.id);
        EXPECT_EQ(item->Id, e.id);
        EXPECT_TRUE(item->Description.endsWith(" name"));
        EXPECT_EQ(item->CaptionAlign, 1);
        TXRColumn* c = item->ColumnIfAny();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Alias, e.alias);
        EXPECT_EQ(c->ValueSource, e.source);
        EXPECT_EQ(c->ValueType, e.type);
        EXPECT_EQ(c->Decimals, e.decimals);
        EXPECT_EQ(c->FieldName, e.field);
        EXPECT_EQ(c->Expression, e.expression);
        EXPECT_EQ(c->Alignment, 2);
        EXPECT_EQ(c->Format, "# ##0.00");
        EXPECT_EQ(c->FormatZero, "-");
        EXPECT_EQ(c->FormatNegative, "(# ##0.00)");
    }
    // The four look-up values all differ, so one copied into the wrong property would be noticed.
    const TXRColumn* rate = t.Header->SubLevel->Items(3)->ColumnIfAny();
    EXPECT_EQ(rate->LookupFields, "DEP");
    EXPECT_EQ(rate->LookupTable, "DEPS");
    EXPECT_EQ(rate->LookupKeyFields, "ID");
    EXPECT_EQ(rate->LookupResultField, "RATE");
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(FromTableForm, WhatCannotBeLoadedIsShown)
{
    // No such table form: the box, and the template untouched.
    TXRInfo none;
    // A marker value: a failed load that cleared or overwrote the template would lose it.
    none.Alias = "KEEP";
    // Both answers are queued here, but the second is used only by the later load of CARDS_TF.
    // Texts() keeps growing across the two loads, hence one text first and two at the end.
    prompts.Answer(1, "NOSUCH").Answer(1, "GONE");
    EXPECT_FALSE(none.FromTableForm("NOSUCH"));
    EXPECT_EQ(none.Alias, "KEEP");
    EXPECT_EQ(none.Header->SubLevel->Count(), 0);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains("NOSUCH")) << prompts.Texts()[0].toStdString();

    // A reference table without a description: its box, and the next column follows.
    SaveForm("CARDS", [this](TTfInfo& form) {
        // The column that fails comes first, so that SUMMA arriving after it with its 2 decimals
        // proves the loading went on.
        TTfColumn& rate = AddColumn(form, 2, "RATE", "Ставка");
        rate.KeyFields = "DEP";
        rate.LookupTable = "GONE";
        rate.LookupKeyFields = "ID";
        rate.LookupResultField = "RATE";
        AddColumn(form, 0, "SUMMA", "Сумма");
    });
    TXRInfo t;
    // The load still succeeds: the column with the missing reference table is kept, with type 255
    // in place of a type from the description.
    EXPECT_TRUE(t.FromTableForm("CARDS_TF"));
    ASSERT_EQ(t.Header->SubLevel->Count(), 2);
    EXPECT_EQ(t.Header->SubLevel->Items(0)->ColumnIfAny()->ValueType, 255);
    EXPECT_EQ(t.Header->SubLevel->Items(1)->ColumnIfAny()->Decimals, 2);
    ASSERT_EQ(prompts.Texts().size(), 2);
    EXPECT_TRUE(prompts.Texts()[1].contains("GONE")) << prompts.Texts()[1].toStdString();
}

}  // namespace
