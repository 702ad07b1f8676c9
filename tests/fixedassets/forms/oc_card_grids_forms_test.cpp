// The card form's grids: once the sub-form service's default events are the card's, a grid of
// OC_COMP gets the component handlers and numbers its new rows after the highest, a grid of
// OC_DRAG gets only its look-up and validation, a grid of another table nothing; a table with
// events of its own keeps them.

#include "config/config_base.h"
#include "config/store_environment.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_fixture.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/stand_in_card.h"
#include "platform/db/field.h"
#include "screenforms/forms/mas_grid.h"
#include "screenforms/save_table.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QWidget>
#include <optional>

#include <gtest/gtest.h>

namespace {

class OCCardGrids : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        TConfigBase store;
        ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;
        savedSetup = GetSaveTable().DefaultGridSetup;
        savedFilled = GetSaveTable().DefaultGridFilled;
        InstallCardGridEvents();
    }
    void TearDown() override
    {
        GetSaveTable().DefaultGridSetup = savedSetup;
        GetSaveTable().DefaultGridFilled = savedFilled;
        GetSaveTable().SetAliasEvents(QStringLiteral("OC_DRAG"), {});
        GetSaveTable().SetAliasEvents(QStringLiteral("OC_DOP_CH"), {});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        SetCurrentUserKindProvider({});
        OCTest::TearDown();
    }
    void Describe(const char* alias, std::initializer_list<const char*> fields)
    {
        TTblInfo info;
        info.Alias = info.PhysicalName = QLatin1String(alias);
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(Kind());
        for (const char* f : fields) AddField(info, QLatin1String(f), TblKind::Number, 0, 2);
        SaveDescribed(info);
        TTfInfo tf;
        tf.Item = GetTfMan()->GetList().Add();
        tf.TfAlias = tf.TblAlias = QLatin1String(alias);
        tf.Title = QLatin1String(alias);
        for (const char* f : fields) {
            TTfColumn* c = tf.Columns.Add();
            c->FieldAlias = QLatin1String(f);
            c->ColName = QLatin1String(f);
        }
        GetTfMan()->SaveInfo(tf, true);
    }
    std::unique_ptr<TMasGrid> Grid(const char* alias)
    {
        auto grid = std::make_unique<TMasGrid>(&form, &array);
        grid->SetTfAlias(QLatin1String(alias));
        EXPECT_TRUE(grid->OpenGrid()) << alias;
        return grid;
    }

    TempFolder folder;
    TSaveTableEvent::TGridEvent savedSetup, savedFilled;
    QWidget form;
    TMasOb array;
};

TEST_P(OCCardGrids, EachTableOfTheCardGetsItsHandlers)
{
    Describe("OC_COMP", {"COD", "UNICOD", "KOLVO", "CENA", "SUMMA", "CENAV", "SUMMAV", "S_IZNOC", "S_IZNOV"});
    Describe("OC_DRAG", {"COD", "VES"});
    Describe("OC_OTHER", {"COD", "KOLVO"});
    TOC_DopTables& dop = CardGridContext().DopTables;

    // An empty component grid numbers its first row 1.
    {
        auto comp = Grid("OC_COMP");
        EXPECT_EQ(dop.CompTable, &comp->Table());
        EXPECT_EQ(dop.LastUnicod, 0);
        EXPECT_TRUE(comp->OnCallLookup && comp->OnFieldChange && comp->AfterPost && comp->OnNewRecord);
        EXPECT_TRUE(comp->Table().TblInfo().FindField(QStringLiteral("COD"))->HandlerMarks[2]);
        EXPECT_TRUE(comp->Table().TblInfo().FindField(QStringLiteral("KOLVO"))->HandlerMarks[1]);
        comp->Table().Append();
        EXPECT_EQ(comp->Table().FieldByName(QStringLiteral("UNICOD")).AsInteger(), 1);
        // The quantity sets the amount in the grid's own row.
        comp->Table().FieldByName(QStringLiteral("CENA")).SetValue(2.5);
        comp->Table().FieldByName(QStringLiteral("KOLVO")).SetValue(4.0);
        EXPECT_DOUBLE_EQ(comp->Table().FieldByName(QStringLiteral("SUMMA")).AsFloat(), 10);
        comp->Table().Cancel();
    }
    // Rows numbered 3, 7 and 5: the next is 8.
    for (int u : {3, 7, 5}) db->Execute(QStringLiteral("INSERT INTO OC_COMP (COD, UNICOD) VALUES (1, %1)").arg(u));
    {
        auto comp = Grid("OC_COMP");
        EXPECT_EQ(dop.LastUnicod, 7);
        EXPECT_TRUE(comp->Table().Eof());
    }
    {
        auto drag = Grid("OC_DRAG");
        EXPECT_TRUE(drag->OnCallLookup && drag->OnFieldValidate);
        EXPECT_FALSE(drag->OnFieldChange || drag->AfterPost || drag->OnNewRecord);
        EXPECT_TRUE(drag->Table().TblInfo().FindField(QStringLiteral("COD"))->HandlerMarks[2]);
    }
    {
        auto other = Grid("OC_OTHER");
        EXPECT_FALSE(other->OnCallLookup || other->OnFieldChange || other->AfterPost);
    }
    // A table with events of its own does without the defaults.
    QStringList ran;
    TSaveTableEvent own;
    own.OnGridSetup = [&](QObject*) { ran << QStringLiteral("setup"); };
    own.OnGridFilled = [&](QObject*) { ran << QStringLiteral("filled"); };
    GetSaveTable().SetAliasEvents(QStringLiteral("OC_DRAG"), own);
    {
        auto drag = Grid("OC_DRAG");
        EXPECT_FALSE(drag->OnCallLookup);
        EXPECT_EQ(ran, (QStringList{QStringLiteral("setup"), QStringLiteral("filled")}));
    }
}

// A new card's grid of additional cost accounts starts with its group's rows; a stored card's
// grid keeps what the table holds.
TEST_P(OCCardGrids, ANewCardsCostAccountsStartAsItsGroups)
{
    Describe("OC_DOP_CH_GR", {"SUBCOD", "CH", "PROC"});
    Describe("OC_DOP_CH", {"COD", "CH", "PROC"});
    Describe("OC_NOM", {"COD", "SUBCOD"});
    for (const char* sql : {"INSERT INTO OC_DOP_CH_GR (SUBCOD, CH, PROC) VALUES (5, 20, 60)",
                            "INSERT INTO OC_DOP_CH_GR (SUBCOD, CH, PROC) VALUES (5, 26, 40)",
                            "INSERT INTO OC_DOP_CH_GR (SUBCOD, CH, PROC) VALUES (6, 44, 100)",
                            "INSERT INTO OC_NOM (COD, SUBCOD) VALUES (1, 5)"})
        db->Execute(QString::fromLatin1(sql));
    RegisterOCComponents();
    ASSERT_NE(OCCardFormState(), nullptr);
    TOCCardFormState& state = *OCCardFormState();
    TXTable reg;
    reg.SetTblAlias(QStringLiteral("OC_NOM"));
    reg.Open();
    state.RegTable = &reg;
    // The grid fills a new card's accounts only in the card form open over it.
    state.Open = true;
    std::optional<TStandInCard> card(std::in_place, state);
    const struct {
        bool newCard;
        QStringList accounts;
    } cases[] = {{false, {}}, {true, {QStringLiteral("20"), QStringLiteral("26")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newCard);
        state.NewCard = c.newCard;
        auto grid = Grid("OC_DOP_CH");
        QStringList accounts;
        for (grid->Table().First(); !grid->Table().Eof(); grid->Table().Next())
            accounts << grid->Table().FieldByName(QStringLiteral("CH")).AsString();
        accounts.sort();
        EXPECT_EQ(accounts, c.accounts);
    }
    // Outside a card form the grid is not a card's: it shows the two accounts written above
    // and adds its group's again to none.
    card.reset();
    ASSERT_EQ(OpenCardFormState(), nullptr);
    EXPECT_EQ(Grid("OC_DOP_CH")->Table().RecordCount(), 2);
    state.RegTable = nullptr;
    state.NewCard = false;
    state.Open = false;
    FreeOCComponents();
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardGrids, ::testing::Values(TestDriver::Sqlite), ConfigDBDriverName);

}  // namespace
