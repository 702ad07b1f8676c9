// The rate grid place's action: over a grid of SPR_CURS it opens the rates on the latest one,
// refuses a new rate without a currency, and posts the row in edit when the form is stored;
// without a grid, storing leaves the place alone and setting it up refuses "Не могу открыть
// таблицу!". And the rate tables' handler sets registered by table alias at start-up.

#include "refbooks/forms/rate_grids.h"

#include "common/valid_info.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/mesto.h"
#include "screenforms/save_table.h"
#include "refbooks/rate_tables.h"
#include "screenforms/forms/mas_grid.h"
#include "support/scripted_prompts.h"
#include "tableforms/forms/tf_store_fixture.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"
#include "tables/xtable_fixture.h"

#include <QDate>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CardForm final : public QWidget, public TPlaceNoticeTarget {
public:
    intptr_t PlaceNotice(uint8_t, const QString*) override { return 0; }
};

class RateGridForms : public XTableTest {
protected:
    void SetUp() override
    {
        XTableTest::SetUp();
        if (HasFailure()) return;
        UseNewTfStore(dir.File(QStringLiteral("TFMAN.DAT")), access);
        if (HasFailure()) return;
        TTblInfo cod;
        Describe(cod, QStringLiteral("SPR_COD"));
        AddField(cod, "KOD", 1, 3);
        MakeTable(cod, {{QStringLiteral("840")}});
        TTblInfo curs;
        Describe(curs, QStringLiteral("SPR_CURS"));
        AddField(curs, "VAL", 1, 3)->Alias = QStringLiteral("KOD");
        AddField(curs, "DATA", 2);
        AddField(curs, "CURS", 0, 12, 4)->Alias = QStringLiteral("KURS");
        TTblIndex* pk = curs.Indexes.Add();
        pk->Name = "SPR_CURS_PK";
        pk->Key = "VAL;DATA";
        pk->Primary = pk->Unique = true;
        MakeTable(curs, {{QStringLiteral("840"), QDate(2024, 1, 10), 90.5}, {QStringLiteral("840"), QDate(2024, 2, 1), 91.75}});
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = info.TblAlias = QStringLiteral("SPR_CURS");
        info.Title = QStringLiteral("Курсы валют");
        for (const char* f : {"VAL", "DATA", "CURS"}) {
            TTfColumn& c = *info.Columns.Add();
            c.FieldAlias = c.ColTitle = QString::fromLatin1(f);
        }
        GetTfMan()->SaveInfo(info, true);
    }
    void TearDown() override
    {
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetTfMenuAccessProvider({});
        SetCurrentUserKindProvider({});
        XTableTest::TearDown();
    }
    int access = 2;
};

// The grid place GRIDS@CURS of the card's places with its grid over SPR_CURS.
TMasGrid* RateGrid(CardForm& form, TMasOb& array, TMesto*& place)
{
    array.Form = &form;
    place = new TMesto(TMName(QString(), QStringLiteral("CURS"), QString(), QStringLiteral("Курсы"), QStringLiteral("GRIDS"),
                              QString(), QString()),
                       0, 0);
    array.AddMesto(place);
    auto* grid = new TMasGrid(&form, &array);
    grid->SetPlaceName(QStringLiteral("GRIDS@CURS"));
    grid->SetTfAlias(QStringLiteral("SPR_CURS"));
    return grid;
}

TEST_P(RateGridForms, TheGridOpensOnTheLatestRateAndPostsWhenTheFormIsStored)
{
    ScriptedPrompts prompts;
    CardForm form;
    TMasOb array;
    TMesto* place = nullptr;
    TMasGrid* grid = RateGrid(form, array, place);
    TValidInfo setUp;
    TblValcursValidaction(TFieldActionEnv(), &setUp, place, &array);
    ASSERT_TRUE(grid->Active());
    TXTable& rows = grid->Table();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("DATA")).Value().toDate(), QDate(2024, 2, 1));
    // A new rate needs its currency.
    EXPECT_ANY_THROW(rows.Append());
    EXPECT_EQ(rows.State(), dsBrowse);
    // A row in edit is posted when the form is stored; the date of another rate is refused.
    rows.Edit();
    EXPECT_ANY_THROW(rows.FieldByName(QStringLiteral("DATA")).SetValue(QDate(2024, 1, 10)));
    rows.FieldByName(QStringLiteral("CURS")).SetAsFloat(92.25);
    TValidInfo storing;
    storing.Apply = false;
    storing.Value = TMValue(true);
    TblValcursValidaction(TFieldActionEnv(), &storing, place, &array);
    EXPECT_EQ(rows.State(), dsBrowse);
    TQuery q;
    q.DatabaseName = QStringLiteral("XTEST");
    q.SQL << QStringLiteral("SELECT COUNT(*) FROM SPR_CURS WHERE CURS > 92");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
    q.Close();
    grid->SetActive(false);
    array.DropAll();
}

// On a currency card the grid's rows are the card's currency's: a new rate row starts with that
// currency, which the new-rate rule then finds stored.
TEST_P(RateGridForms, ANewRateOnTheCardTakesTheCardsCurrency)
{
    ScriptedPrompts prompts;
    CardForm form;
    TMasOb array;
    TMesto* place = nullptr;
    TMasGrid* grid = RateGrid(form, array, place);
    grid->SetKeyLines({QStringLiteral("VAL"), QStringLiteral("'840'")});
    // The form opens its grids, then runs the places' actions.
    ASSERT_TRUE(grid->OpenGrid());
    TValidInfo setUp;
    TblValcursValidaction(TFieldActionEnv(), &setUp, place, &array);
    TXTable& rows = grid->Table();
    EXPECT_EQ(rows.RecordCount(), 2);
    ASSERT_NO_THROW(rows.Append());
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("VAL")).AsString().trimmed(), QStringLiteral("840"));
    rows.Cancel();
    EXPECT_TRUE(prompts.shown().empty());
    grid->SetActive(false);
    array.DropAll();
}

INSTANTIATE_TEST_SUITE_P(Servers, RateGridForms, ::testing::Values(TestDriver::Sqlite), XTableDriverName);

TEST(RateGrids, APlaceWithoutAGridIsLeftAloneOrRefused)
{
    TMasOb array;
    auto* place = new TMesto(TMName(QString(), QStringLiteral("CURS"), QString(), QStringLiteral("Курсы"),
                                    QStringLiteral("GRIDS"), QString(), QString()),
                             0, 0);
    array.AddMesto(place);
    TValidInfo storing;
    storing.Apply = false;
    storing.Value = TMValue(true);
    EXPECT_NO_THROW(TblValcursValidaction(TFieldActionEnv(), &storing, place, &array));
    EXPECT_FALSE(storing.Apply);
    TValidInfo setUp;
    try {
        TblValcursValidaction(TFieldActionEnv(), &setUp, place, &array);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Не могу открыть таблицу!");
    }
}

TEST(RateGrids, TheRateTablesHaveTheirSubTableHandlers)
{
    RegisterRateTableForms();
    const TSaveTableEvent* rates = GetSaveTable().AliasEvents(QStringLiteral("SPR_CURS"));
    const TSaveTableEvent* cross = GetSaveTable().AliasEvents(QStringLiteral("SPR_CROSS"));
    ASSERT_NE(rates, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(rates->OnGridFilled && !rates->OnGridSetup);
    EXPECT_TRUE(cross->OnGridFilled && cross->OnGridSetup);
    EXPECT_EQ(rates->ExtraTable, 0);
    FreeRateTableForms();
    EXPECT_EQ(GetSaveTable().AliasEvents(QStringLiteral("SPR_CURS")), nullptr);
}

}  // namespace
