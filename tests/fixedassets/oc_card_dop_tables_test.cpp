// The card's components on each server: a row's amounts follow its price and quantity, a
// posted or deleted row carries its differences into the card and, by the settings, into the
// card's movements; the allowed component groups of the card's asset group; the numbering of
// new rows.

#include "common/mvalue.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_operations.h"
#include "fixedassets/oc_card_dop_tables.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/stand_in_card.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using namespace octest;

std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

class RecordingOperations final : public TOCMoveOperations {
public:
    bool SetupMoveCompGrid(const QString& operType, bool valueChange) override
    {
        calls << QStringLiteral("open %1 %2").arg(operType).arg(valueChange ? 1 : 0);
        return opens;
    }
    void CorrectMovesForCardChange(TDataSet&, TMoveCardForm* form, const QString& moveField, int cardCode, const TMValue& value) override
    {
        calls << QStringLiteral("correct %1 %2 %3").arg(moveField).arg(cardCode).arg(value.AsString().trimmed());
        fromCard << (form && form->Marks().FromCardChange);
        if (duringCorrection) duringCorrection();
    }
    QStringList calls;
    // For each correction: whether the card form it was handed marked it as the card's change.
    QList<bool> fromCard;
    bool opens = true;
    std::function<void()> duringCorrection;
};

// A look-up window that chooses the row of that COD and tells the filter it ran under.
class ChoosingLookup final : public TTfLookupWindow {
public:
    ChoosingLookup(int cod, QStringList& seen) : cod_(cod), seen_(seen) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        seen_ << table_->TblAlias() + u':' + CardGridContext().DopTables.CompFilter;
        return table_->Locate(QStringLiteral("COD"), Variant(cod_));
    }

private:
    int cod_;
    QStringList& seen_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

const char* const kCardNumbers[] = {"COD",   "SUBCOD",  "CTOIM",   "CTOIV",    "IZNOC",    "IZNOV",  "S_IZNOC",
                                    "S_IZNOV", "OSTCTOIM", "OSTCTOIV", "N_PERV_K", "N_OST_K", "KOL"};

class OCCardDopTablesTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        RegisterOCComponents();
        Fields card;
        for (const char* n : kCardNumbers) card = card + Numbers({n});
        DescribeTable(QStringLiteral("OC_NOM"), card + Text("INW", 10), QStringLiteral("COD"));
        DescribeTable(QStringLiteral("OC_COMP"),
                      Numbers({"ID", "CARD", "UNICOD", "COD", "KOLVO", "CENA", "SUMMA", "CENAV", "SUMMAV", "S_IZNOC", "S_IZNOV"}),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "COD_COMPLECT", "E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV", "CTOIM", "CTOIV",
                               "S_IZNOC", "S_IZNOV"}) +
                          Text("OPER_TYPE", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_GRPCOMPS"), Numbers({"COD", "SUBCOD"}));
        DescribeTable(QStringLiteral("OC_GROUP"),
                      Numbers({"COD", "SUBCOD", "PRIZNAK"}) + Text("GR_NAME", 20) + Text("COMPLECT_GROUP", 40),
                      QStringLiteral("COD"));
        Set(u"cfg_OCIComplect", "0");
        Set(u"cfg_OCIMove1", "0");
        previousOperations = SetMoveOperations(&operations);
        ctx.DopTables = TOC_DopTables();
    }
    void TearDown() override
    {
        places.reset();
        comp.Close();
        card.Close();
        moves.Close();
        SetMoveOperations(previousOperations);
        FreeOCGroupList(true);
        state = TOCCardFormState();
        GetMoveContext().Edit = TMoveEditState();
        OCTest::TearDown();
    }
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }
    void Run(const QString& sql) { db->Execute(sql); }
    QString One(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << sql;
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields()[0].AsString().trimmed();
    }

    // The card 1 of group 3 in its form: cost 1000, its movements in the grid.
    void OpenCard(bool withModerRow = false)
    {
        Run(QStringLiteral("INSERT INTO OC_NOM (COD, SUBCOD, CTOIM, CTOIV, IZNOC, IZNOV, S_IZNOC, S_IZNOV, KOL, N_PERV_K) "
                           "VALUES (1, 3, 1000, 0, 0, 0, 0, 0, 1, 0)"));
        if (withModerRow)
            Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, COD_COMPLECT, OPER_TYPE, E_CTOIM) VALUES (9, 1, 1, 'МОДЕР', 1100)"));
        card.SetTblAlias(QStringLiteral("OC_NOM"));
        card.Open();
        ASSERT_TRUE(card.Locate(QStringLiteral("COD"), Variant(1)));
        moves.SetTblAlias(QStringLiteral("OC_MOVE"));
        moves.Open();
        comp.SetTblAlias(QStringLiteral("OC_COMP"));
        comp.TblInfo().FindField(QStringLiteral("KOLVO"))->HandlerMarks[1] = true;
        for (const char* n : {"KOLVO", "CENA", "SUMMA", "CENAV", "SUMMAV"})
            comp.TblInfo().FindField(QLatin1String(n))->HandlerMarks[1] = true;
        comp.FOnFieldChange = [](TField& f) { OCCompFieldChange(f); };
        comp.XOnNewRecord = [this](TDataSet& ds) { OCCompNewRecord(ctx.DopTables, ds); };
        comp.AfterInsert = [this](TDataSet& ds) { RememberCompValues(ctx.DopTables, ds); };
        comp.BeforeEdit = [this](TDataSet& ds) { RememberCompValues(ctx.DopTables, ds); };
        comp.XAfterPost = [this](TDataSet& ds) { OCCompAfterPost(ctx, state, ds); };
        comp.XBeforeDelete = [this](TDataSet& ds) { OCCompBeforeDelete(ctx.DopTables, ds); };
        comp.XAfterDelete = [this](TDataSet& ds) { OCCompAfterDelete(ctx, state, ds); };
        comp.Open();
        places = std::make_unique<TMasOb>();
        places->LoadSmart(&card, 0);
        state.Open = true;
        state.Form = &moveCard;
        state.CardTable = &card;
        state.MoveGrid = &moves;
        state.Places = places.get();
        state.CardCod = 1;
        RememberCardValues(card);
    }
    // A new component row with the quantity and price typed in that order.
    void AddComponent(double kolvo, double cena, int id = 1)
    {
        comp.Append();
        comp.FieldByName(QStringLiteral("ID")).SetValue(id);
        comp.FieldByName(QStringLiteral("CARD")).SetValue(1);
        comp.FieldByName(QStringLiteral("KOLVO")).SetValue(kolvo);
        comp.FieldByName(QStringLiteral("CENA")).SetValue(cena);
        comp.Post();
    }
    double C(const char* name) { return card.FieldByName(QLatin1String(name)).AsFloat(); }
    double R(const char* name)
    {
        TField& f = comp.FieldByName(QLatin1String(name));
        return f.IsNull() ? 0 : f.AsFloat();
    }

    ScriptedPrompts prompts;
    RecordingOperations operations;
    TOCMoveOperations* previousOperations = nullptr;
    TOCCardGridContext ctx;
    TOCCardFormState state;
    // The card form as the movement rules are handed it.
    TStandInMoveCard moveCard{state};
    TXTable card, comp, moves;
    std::unique_ptr<TMasOb> places;
};

// Quantity, prices and amounts of a row follow each other; a quantity of 0 never divides.
TEST_P(OCCardDopTablesTest, ARowsAmountsFollowItsPriceAndQuantity)
{
    Set(u"cfg_OCIComplect", "2");
    OpenCard();
    struct Case {
        double kolvo, cena, cenav;
        const char* field;
        double value;
        double summa, cenaOut, summav;
    } cases[] = {
        {4, 2.5, 1, "KOLVO", 6, 15, 2.5, 6},   // the quantity sets both amounts
        {4, 2.5, 1, "SUMMA", 20, 20, 5, 4},    // the amount sets the price
        {0, 3, 0, "SUMMA", 50, 50, 3, 0},      // quantity 0: the price stays
        {0, 3, 0, "CENA", 7, 0, 7, 0},         // quantity 0: the price still sets the amount to 0
        {2, 1, 3, "CENAV", 4, 2, 1, 8},        // the currency price sets the currency amount
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        comp.Append();
        comp.FieldByName(QStringLiteral("ID")).SetValue(id++);
        comp.FieldByName(QStringLiteral("CENA")).SetValue(c.cena);
        comp.FieldByName(QStringLiteral("CENAV")).SetValue(c.cenav);
        comp.FieldByName(QStringLiteral("KOLVO")).SetValue(c.kolvo);
        comp.FieldByName(QLatin1String(c.field)).SetValue(c.value);
        EXPECT_DOUBLE_EQ(R("SUMMA"), c.summa);
        EXPECT_DOUBLE_EQ(R("CENA"), c.cenaOut);
        EXPECT_DOUBLE_EQ(R("SUMMAV"), c.summav);
        comp.Post();
    }
    // A value that is no number leaves the others alone.
    comp.Append();
    comp.FieldByName(QStringLiteral("ID")).SetValue(id++);
    comp.FieldByName(QStringLiteral("CENA")).SetValue(2.0);
    comp.FieldByName(QStringLiteral("KOLVO")).SetValue(3.0);
    EXPECT_DOUBLE_EQ(R("SUMMA"), 6);
    // An amount past the range of numbers is refused, not written.
    comp.FieldByName(QStringLiteral("CENA")).SetValue(1e300);
    comp.FieldByName(QStringLiteral("KOLVO")).SetValue(1e10);
    EXPECT_TRUE(std::isfinite(R("SUMMA")));
    EXPECT_DOUBLE_EQ(R("SUMMA"), 3e300);
    comp.Cancel();
}

// Insert, edit and delete of a component: the card's cost follows after the question; an edit
// that changed no amount asks nothing.
TEST_P(OCCardDopTablesTest, TheCardsCostFollowsItsComponents)
{
    Set(u"cfg_OCIComplect", "1");
    Set(u"cfg_OCIMove1", "2");
    OpenCard();
    prompts.Answer(mrYes, QStringLiteral("Отразить изменения в карточке"));
    prompts.Answer(mrYes, QStringLiteral("модернизации"));
    prompts.AnswerChoice(1);
    AddComponent(4, 2.5);
    EXPECT_DOUBLE_EQ(R("SUMMA"), 10);
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1010);
    EXPECT_EQ(R("UNICOD"), 1);
    EXPECT_EQ(operations.calls, QStringList{QStringLiteral("open МОДЕР 1")});
    ASSERT_FALSE(prompts.choices.empty());
    EXPECT_EQ(prompts.choices.back().caption, QStringLiteral("Отображение изменений в таблице движения"));
    EXPECT_TRUE(ctx.DopTables.ChangeActive);
    EXPECT_DOUBLE_EQ(ctx.DopTables.CompOldValues[0], 10);
    // The movement form takes the differences once; a later "МОДЕР" row gets nothing stale.
    moves.Append();
    ApplyCompDeltasToMove(ctx.DopTables, card, moves);
    EXPECT_DOUBLE_EQ(moves.FieldByName(QStringLiteral("E_CTOIM")).AsFloat(), 1010);
    EXPECT_DOUBLE_EQ(moves.FieldByName(QStringLiteral("CTOIM")).AsFloat(), 1000);
    EXPECT_FALSE(ctx.DopTables.ChangeActive);
    moves.Cancel();
    moves.Append();
    ApplyCompDeltasToMove(ctx.DopTables, card, moves);
    EXPECT_TRUE(moves.FieldByName(QStringLiteral("E_CTOIM")).IsNull());
    moves.Cancel();
    EXPECT_TRUE(prompts.AllAnswered());

    // Unchanged amounts: nothing asked, nothing carried.
    operations.calls.clear();
    comp.Edit();
    comp.FieldByName(QStringLiteral("COD")).SetValue(5);
    comp.Post();
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1010);
    EXPECT_TRUE(operations.calls.isEmpty());

    // A No keeps the card as it is.
    prompts.Answer(mrNo, QStringLiteral("Отразить изменения в карточке"));
    comp.Edit();
    comp.FieldByName(QStringLiteral("KOLVO")).SetValue(8.0);
    comp.Post();
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1010);
    EXPECT_TRUE(prompts.AllAnswered());
}

// With corrections chosen, each of the four values the component changed corrects its movement
// field, the currency wear among them.
TEST_P(OCCardDopTablesTest, ACorrectionReachesAllFourMovementFields)
{
    OpenCard();
    comp.Append();
    comp.FieldByName(QStringLiteral("ID")).SetValue(1);
    for (const char* n : {"SUMMA", "SUMMAV", "S_IZNOC", "S_IZNOV"}) comp.FieldByName(QLatin1String(n)).SetValue(10.0);
    comp.Post();
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1010);
    EXPECT_DOUBLE_EQ(C("S_IZNOV"), 10);
    EXPECT_EQ(operations.calls, (QStringList{QStringLiteral("correct E_CTOIM 1 1010"), QStringLiteral("correct E_CTOIV 1 10"),
                                             QStringLiteral("correct E_IZNOC 1 10"), QStringLiteral("correct E_IZNOV 1 10")}))
        << S(operations.calls);
    // Each correction is the card's own change, carried without the question; the mark ends with it.
    EXPECT_EQ(operations.fromCard, (QList<bool>{true, true, true, true}));
    EXPECT_FALSE(moveCard.Marks().FromCardChange);
}

// Deleting the last component takes its amount off the card; its "МОДЕР" row goes with it.
TEST_P(OCCardDopTablesTest, DeletingAComponentTakesItsAmountAndItsOperationAway)
{
    OpenCard(true);
    AddComponent(4, 25);
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1100);
    // The row posted is found by its operation: its change opens that operation.
    EXPECT_EQ(operations.calls, QStringList{QStringLiteral("open МОДЕР 1")});
    operations.calls.clear();
    comp.Delete();
    EXPECT_TRUE(comp.Eof() && comp.Bof());
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1000);
    EXPECT_FALSE(ctx.DopTables.Deleting);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE")), QStringLiteral("0"));
    EXPECT_TRUE(operations.calls.isEmpty()) << S(operations.calls);
}

// A failing movement step undoes the card's sums and what the step wrote, and is shown; the
// component row stays posted.
TEST_P(OCCardDopTablesTest, AFailingCorrectionRollsTheCardBack)
{
    OpenCard();
    operations.duringCorrection = [this] {
        Run(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE) VALUES (50, 1, 'МОДЕР')"));
        throw Exception(QStringLiteral("движение не записано"));
    };
    prompts.Answer(mrOk, QStringLiteral("движение не записано"));
    AddComponent(4, 2.5);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_DOUBLE_EQ(C("CTOIM"), 1000);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT SUMMA FROM OC_COMP WHERE ID = 1")).toDouble(), 10);
    EXPECT_FALSE(ctx.DopTables.Deleting);
    EXPECT_FALSE(moveCard.Marks().FromCardChange);
}

// New rows are numbered after the highest number of the card's rows.
TEST_P(OCCardDopTablesTest, NewRowsAreNumberedAfterTheHighest)
{
    Set(u"cfg_OCIComplect", "2");
    OpenCard();
    EXPECT_EQ(HighestUnicod(comp), 0);
    for (int u : {3, 7, 5}) Run(QStringLiteral("INSERT INTO OC_COMP (ID, CARD, UNICOD) VALUES (%1, 1, %1)").arg(u));
    comp.Close();
    comp.Open();
    ctx.DopTables.LastUnicod = HighestUnicod(comp);
    EXPECT_EQ(ctx.DopTables.LastUnicod, 7);
    EXPECT_TRUE(comp.Eof());
    AddComponent(1, 1, 20);
    EXPECT_EQ(R("UNICOD"), 8);
}

// The allowed component groups: each listed root with all its subgroups, each once; what is
// no number is skipped and no group at all restricts nothing.
TEST_P(OCCardDopTablesTest, TheAllowedComponentGroups)
{
    for (auto [cod, sub] : {std::pair{5, 0}, {7, 5}, {8, 7}, {9, 0}, {11, 9}})
        Run(QStringLiteral("INSERT INTO OC_GRPCOMPS (COD, SUBCOD) VALUES (%1, %2)").arg(cod).arg(sub));
    struct Case {
        const char* complect;
        const char* filter;
    } cases[] = {
        {"", ""},
        {"5;7", "COD=5 OR COD=7 OR COD=8"},
        {"5;x;;9", "COD=5 OR COD=9 OR COD=7 OR COD=11 OR COD=8"},
        {"7", ""},
        {"1 OR 1=1", ""},
    };
    int group = 3;
    for (const Case& c : cases) {
        Run(QStringLiteral("INSERT INTO OC_GROUP (COD, SUBCOD, PRIZNAK, GR_NAME, COMPLECT_GROUP) VALUES (%1, 0, 1, 'g', '%2')")
                .arg(group++)
                .arg(QString::fromUtf8(c.complect)));
    }
    LoadOCGroupList();
    OpenCard();
    group = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complect);
        places->SetValueShow(QStringLiteral("_FIELDS@SUBCOD"), TMValue(group++));
        EXPECT_EQ(CompGroupFilter(state).toStdString(), std::string(c.filter));
    }
    // A cycle 5 -> 7 -> 5 (a group listed again below its own subgroup) ends, each group once.
    Run(QStringLiteral("INSERT INTO OC_GRPCOMPS (COD, SUBCOD) VALUES (5, 7)"));
    places->SetValueShow(QStringLiteral("_FIELDS@SUBCOD"), TMValue(4));
    EXPECT_EQ(CompGroupFilter(state).toStdString(), "COD=5 OR COD=7 OR COD=8");
}

// F7 on a component's or metal's code: the chosen code is written, a chosen 0 is not, and a
// reference book that cannot open changes nothing.
TEST_P(OCCardDopTablesTest, TheLookUpWritesTheChosenCodeButNever0)
{
    SetCurrentUserKindProvider([] { return int(ukAdministrator); });
    TempFolder folder;
    TConfigBase store;
    ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
    store.SetSign(2, QStringLiteral("TF"));
    store.Close();
    GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
    GetTfMan()->ListLoaded = false;
    DescribeTable(QStringLiteral("OC_COMPS"), Numbers({"COD"}) + Text("NAME", 20), QStringLiteral("COD"));
    DescribeTable(QStringLiteral("OC_DRAG"), Numbers({"ID", "COD"}), QStringLiteral("ID"));
    for (int cod : {0, 5}) Run(QStringLiteral("INSERT INTO OC_COMPS (COD, NAME) VALUES (%1, 'c')").arg(cod));
    TTfInfo info;
    info.Item = GetTfMan()->GetList().Add();
    info.TfAlias = info.TblAlias = QStringLiteral("OC_COMPS");
    info.Title = QStringLiteral("OC_COMPS");
    info.CanLookup = true;
    GetTfMan()->SaveInfo(info, true);
    int choose = 5;
    QStringList seen;
    TTfLookupWindowMaker previous = SetTfLookupWindowMaker(
        [&](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) { return std::make_unique<ChoosingLookup>(choose, seen); });
    Set(u"cfg_OCIComplect", "2");
    OpenCard();
    comp.Append();
    comp.FieldByName(QStringLiteral("ID")).SetValue(1);
    comp.Post();
    TField& cod = comp.FieldByName(QStringLiteral("COD"));
    OCDopTableLookup(ctx, state, comp, cod);
    EXPECT_EQ(cod.AsInteger(), 5);
    EXPECT_EQ(comp.State(), dsEdit);
    EXPECT_EQ(comp.SkipFieldEvent, 0);
    EXPECT_TRUE(ctx.DopTables.CompFilter.isEmpty());
    comp.Post();
    choose = 0;
    OCDopTableLookup(ctx, state, comp, cod);
    EXPECT_EQ(cod.AsInteger(), 5);
    EXPECT_EQ(comp.State(), dsBrowse);
    // The metals' reference book has no table form here: the look-up changes nothing.
    TXTable drag;
    drag.SetTblAlias(QStringLiteral("OC_DRAG"));
    drag.Open();
    drag.Append();
    drag.FieldByName(QStringLiteral("ID")).SetValue(1);
    prompts.Answer(mrOk);
    OCDopTableLookup(ctx, state, drag, drag.FieldByName(QStringLiteral("COD")));
    EXPECT_TRUE(drag.FieldByName(QStringLiteral("COD")).IsNull());
    drag.Cancel();
    drag.Close();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("OC_COMPS:"), QStringLiteral("OC_COMPS:")}));
    SetTfLookupWindowMaker(std::move(previous));
    GetTfMan()->GetList().Clear();
    GetTfMan()->ListLoaded = false;
    GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
    SetCurrentUserKindProvider({});
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardDopTablesTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
