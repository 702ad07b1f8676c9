// The register's deletions and a card's rows in the other tables, on each server: a group in
// use stays, a card goes with every row of it in one transaction or not at all, approved
// revaluation rows and used reference codes stay; a card's other rows follow its group and
// inventory number.

#include "fixedassets/oc_card_rows.h"
#include "fixedassets/oc_groups.h"
#include "fixedassets/oc_register.h"
#include "oc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Fields = std::vector<std::tuple<QString, int, int, int>>;
QString S(const char* text) { return QString::fromUtf8(text); }

// Every table that can hold a card's rows; OC_OBOR stays out of the dictionary.
const char* const kCardTables[] = {"OC_AKT", "OC_AMORT_CH", "OC_DOP_CH", "OC_INW", "OC_NAKT", "OC_OTHER", "OC_PS",
                                   "OC_ZDAN", "OC_MOVE", "OC_AMORT", "OC_PROB", "OC_POCR", "OC_COMP", "OC_DRAG"};

// Builds a register of four groups and three cards, gives each card one row in every table of
// kCardTables, and deletes through the register's own handlers. A test scripts the user's answers
// in `prompts` first, then acts, then counts rows on the server, so a refusal is checked both by
// its message and by what it left in the tables.
class OCRegisterDelete : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the lines below would go on to work with a database that may not have been opened.
        if (HasFailure()) return;
        RegisterOCComponents();
        // No table form is open: the forms the deletions refresh are none.
        GetTfMan()->ListLoaded = true;
        const int N = TblKind::Number, C = TblKind::Character;
        DescribeTable(S("OC_GROUP"), Fields{{S("COD"), N, 0, 0},
                                            {S("SUBCOD"), N, 0, 0},
                                            {S("GR_NAME"), C, 40, 0},
                                            {S("SUB_TABLES"), C, 80, 0},
                                            {S("TEMPTABLE_FORM"), C, 20, 0}});
        DescribeTable(S("OC_NOM"), Fields{{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("INW"), C, 10, 0}, {S("PROD_NAME"), C, 40, 0}});
        // COD, SUBCOD and INW are common to all the card tables. The extra fields are the ones the
        // deletions look at: three reference codes in OC_PS, LOC_COD in OC_COMP and OC_DRAG, and
        // the approval mark CONF in OC_POCR.
        for (const char* t : kCardTables) {
            Fields f{{S("COD"), N, 0, 0}, {S("SUBCOD"), N, 0, 0}, {S("INW"), C, 10, 0}};
            if (S(t) == S("OC_PS")) f.insert(f.end(), {{S("MARKA"), N, 0, 0}, {S("KUZOV"), N, 0, 0}, {S("BID_TOPL"), N, 0, 0}});
            if (S(t) == S("OC_COMP") || S(t) == S("OC_DRAG")) f.push_back({S("LOC_COD"), N, 0, 0});
            if (S(t) == S("OC_POCR")) f.push_back({S("CONF"), N, 0, 0});
            DescribeTable(S(t), f);
        }
        DescribeTable(S("OC_GSM"), Fields{{S("KOD_T"), N, 0, 0}});
        DescribeTable(S("OC_KODM"), Fields{{S("KOD_MARKA"), N, 0, 0}});
        DescribeTable(S("OC_KODPS"), Fields{{S("TIP"), N, 0, 0}});
        DescribeTable(S("OC_COMPS"), Fields{{S("COD"), N, 0, 0}});
        DescribeTable(S("OC_DRAGS"), Fields{{S("COD"), N, 0, 0}});
        // A card's SUBCOD holds the COD of its group: card 20 is in group 6, card 21 in group 1,
        // and card 22 names a group that does not exist. Group 7 has 1 in its own SUBCOD, the same
        // number card 21 carries, so a check that compared the wrong column would take group 7 for
        // a used one.
        for (const char* sql : {"INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, SUB_TABLES, TEMPTABLE_FORM) "
                                "VALUES (1, 0, 'Здания', 'OC_PS;OC_ZDAN', 'OC_OTHER')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME, SUB_TABLES, TEMPTABLE_FORM) VALUES (6, 0, 'Машины', 'oc_ps', '')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (7, 1, 'Склады')",
                                "INSERT INTO OC_GROUP (COD, SUBCOD, GR_NAME) VALUES (8, 0, 'Пустая')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, INW, PROD_NAME) VALUES (20, 6, '000020', 'Станок')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, INW, PROD_NAME) VALUES (21, 1, '000021', 'Склад')",
                                "INSERT INTO OC_NOM (COD, SUBCOD, INW, PROD_NAME) VALUES (22, 99, '000022', 'Без группы')",
                                "INSERT INTO OC_GSM (KOD_T) VALUES (3)", "INSERT INTO OC_GSM (KOD_T) VALUES (4)",
                                "INSERT INTO OC_KODM (KOD_MARKA) VALUES (5)", "INSERT INTO OC_KODPS (TIP) VALUES (6)",
                                "INSERT INTO OC_COMPS (COD) VALUES (7)", "INSERT INTO OC_DRAGS (COD) VALUES (8)",
                                "INSERT INTO OC_DRAGS (COD) VALUES (9)"})
            db->Execute(S(sql));
        // Each card has one row in every table; the vehicle row of card 20 names fuel 3,
        // make 5 and body 6, its component 7 and its metal 8.
        for (int cod : {20, 21, 22})
            for (const char* t : kCardTables) {
                // SUBCOD is 1 in every row whatever the card's group, and INW is the bare number
                // ('20', not the card's '000020'). A test that later finds another value there
                // knows the code under test wrote it.
                db->Execute(QStringLiteral("INSERT INTO %1 (COD, SUBCOD, INW) VALUES (%2, 1, '%3')").arg(S(t)).arg(cod).arg(cod));
            }
        db->Execute(S("UPDATE OC_PS SET MARKA = 5, KUZOV = 6, BID_TOPL = 3 WHERE COD = 20"));
        db->Execute(S("UPDATE OC_COMP SET LOC_COD = 7 WHERE COD = 20"));
        db->Execute(S("UPDATE OC_DRAG SET LOC_COD = 8 WHERE COD = 20"));
        // The three cards cover the three states of CONF: 1 for card 20, 0 for card 21, and NULL
        // for card 22, which is not updated here.
        db->Execute(S("UPDATE OC_POCR SET CONF = 1 WHERE COD = 20"));
        db->Execute(S("UPDATE OC_POCR SET CONF = 0 WHERE COD = 21"));
    }
    // GoogleTest calls this even when SetUp stopped early, so each step has to cope with nothing
    // having been set up. The register's own state is released before the base class takes down
    // what lies under it.
    void TearDown() override
    {
        FreeOCComponents();
        FreeOCGroupList(true);
        GetTfMan()->ListLoaded = false;
        OCTest::TearDown();
    }
    // Opens a new query for each count, so the answer comes from the server and not from rows a
    // dataset still holds. `where` is pasted in as SQL text: the caller must double any apostrophe
    // in a value. COUNT(*) gives exactly one row, hence no test for an empty result.
    int Count(const QString& table, const QString& where)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where);
        q.Open();
        const int n = q.Fields()[0].AsInteger();
        q.Close();
        return n;
    }
    int Count(const char* table, int cod) { return Count(S(table), QStringLiteral("COD = %1").arg(cod)); }
    // Rows of the card in the tables of kCardTables, as "table" for each table that has one.
    QStringList TablesWithRows(int cod)
    {
        // Keeps the order of kCardTables, so the result can be compared with AllTables() as a
        // whole list. OC_ZDAN is skipped once it has been dropped, because counting in a missing
        // table would raise an error instead of giving 0.
        QStringList out;
        for (const char* t : kCardTables)
            if (!(S(t) == S("OC_ZDAN") && brokenZdan) && Count(t, cod) > 0) out << S(t);
        return out;
    }
    QStringList AllTables()
    {
        QStringList out;
        for (const char* t : kCardTables)
            if (!(S(t) == S("OC_ZDAN") && brokenZdan)) out << S(t);
        return out;
    }
    // Deletes the row whose `key` is `value` through the register's handlers; false when refused.
    bool Delete(const char* alias, const char* key, int value, const std::function<void(TXTable&)>& prepare = {})
    {
        // The table is local, so each call starts from freshly read rows and only these two events
        // are attached. `prepare` runs after the row is found and just before the deletion, for a
        // test that has to change the table's state.
        TXTable t;
        t.SetTblAlias(QLatin1String(alias));
        t.XBeforeDelete = [](TDataSet& d) { OCRegisterBeforeDelete(*GetTfOC(), d); };
        t.XAfterDelete = [](TDataSet& d) { OCRegisterAfterDelete(*GetTfOC(), d); };
        t.Open();
        EXPECT_TRUE(t.Locate(QLatin1String(key), Variant(value)));
        if (prepare) prepare(t);
        // Only EAbort counts as a refusal, the handlers having already told the user why. Any
        // other exception leaves this function and fails the test.
        try {
            t.Delete();
        } catch (const EAbort&) {
            return false;
        }
        return true;
    }
    // Set by the test that drops OC_ZDAN. GoogleTest makes a new fixture object for each test, so
    // it is false again in the next one.
    bool brokenZdan = false;
};

TEST_P(OCRegisterDelete, AGroupInUseStaysAndAFreeOneGoes)
{
    // Group 6 is held by card 20 and group 1 by card 21; no card names 7 or 8. The free groups
    // come last, so the check after the loop sees the groups as they stand after real deletions.
    const struct {
        int cod;
        const char* message;  // null when the group goes
    } cases[] = {
        {6, "Группа с кодом 6 упомянута в справочнике основных средств.\nУдаление запрещено"},
        {1, "Группа с кодом 1 упомянута в справочнике основных средств.\nУдаление запрещено"},
        {7, nullptr},
        {8, nullptr},
    };
    FreeOCGroupList(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        if (c.message) prompts.Answer(mrOk, S(c.message));
        EXPECT_EQ(Delete("OC_GROUP", "COD", c.cod), c.message == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Count("OC_GROUP", c.cod), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(prompts.shown().back().text, S(c.message));
            EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Warning);
        }
    }
    // The groups the cards are opened by were read again after a deletion.
    EXPECT_EQ(GetOCGroupInfo(1, 0), S("OC_OTHER"));
}

TEST_P(OCRegisterDelete, AChildFieldMissingFromItsTableRefusesEveryGroupDeletion)
{
    // Takes SUBCOD out of the dictionary's description of OC_NOM only; the column stays on the
    // server. The check for cards in a group can then not be made, and it must refuse rather than
    // treat the group as free.
    TTblInfo nom;
    GetTblMan()->ReadTblInfo(S("OC_NOM"), nom);
    for (int i = 0; i < nom.Fields.Count(); ++i)
        if (nom.Fields.GetItem(i)->Alias == S("SUBCOD")) nom.Fields.Delete(i);
    GetTblMan()->SaveTblInfo(nom, false);
    prompts.Answer(mrOk, S("Таблица:  OC_NOM\nНет поля с псевдонимом 'SUBCOD'"));
    // Group 8 has no cards and goes without a word in the test above, so this refusal can come
    // only from the missing description.
    EXPECT_FALSE(Delete("OC_GROUP", "COD", 8));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_GROUP", 8), 1);
}

TEST_P(OCRegisterDelete, ACardGoesWithItsRowsOnlyWhenTheUserSaysYes)
{
    prompts.Answer(mrNo, S("Вы, действительно, хотите удалить карточку?\n"));
    EXPECT_FALSE(Delete("OC_NOM", "COD", 20));
    EXPECT_EQ(prompts.shown().back().caption, S("Подтверждение удаления карточки "));
    // The button chosen by default is No, so a careless confirmation keeps the card.
    EXPECT_EQ(prompts.shown().back().defaultResult, int(mrNo));
    EXPECT_EQ(Count("OC_NOM", 20), 1);
    EXPECT_EQ(TablesWithRows(20), AllTables());

    prompts.Answer(mrYes, S("Вы, действительно, хотите удалить карточку?\n"));
    EXPECT_TRUE(Delete("OC_NOM", "COD", 20));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_NOM", 20), 0);
    // Card 20 has an approved revaluation row (CONF = 1). It goes with the card all the same:
    // approval bars deleting that row by itself, not deleting the card it belongs to.
    EXPECT_EQ(TablesWithRows(20), QStringList());
    // The other cards keep theirs.
    EXPECT_EQ(TablesWithRows(21), AllTables());
}

TEST_P(OCRegisterDelete, AGroupMissingFromTheGroupsIsAskedAbout)
{
    // Card 22 names group 99, which is not there.
    prompts.Answer(mrYes, S("хотите удалить карточку")).Answer(mrNo, S("Не обнаружена группа ОС в справочнике групп.\n"));
    // Answering No to the second question brings a third prompt, a plain message, and the deletion
    // is refused. Nothing may have been cleared by then, which the counts below confirm.
    prompts.Answer(mrOk, S("Не обнаружена группа ОС в справочнике групп"));
    EXPECT_FALSE(Delete("OC_NOM", "COD", 22));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_NOM", 22), 1);
    EXPECT_EQ(TablesWithRows(22), AllTables());

    // Nothing has changed since the refusal, so the same two questions come again. The second is
    // matched here by its closing words and above by its opening ones; together the two checks
    // cover both parts of its text.
    prompts.Answer(mrYes, S("хотите удалить карточку")).Answer(mrYes, S("Произвести удаление карточки основного средства ?"));
    EXPECT_TRUE(Delete("OC_NOM", "COD", 22));
    EXPECT_EQ(prompts.shown().back().caption, S("Группа ОС не обнаружена"));
    EXPECT_EQ(Count("OC_NOM", 22), 0);
    EXPECT_EQ(TablesWithRows(22), QStringList());
}

TEST_P(OCRegisterDelete, AViewOnlyRegisterRefusesToDeleteACard)
{
    prompts.Answer(mrOk, S("У Вас доступ к этой команде только для чтения"));
    // The flag has to be set through `prepare`, since Delete creates and opens the table itself.
    // Only the message about rights is scripted: the confirmation question is not expected.
    EXPECT_FALSE(Delete("OC_NOM", "COD", 21, [](TXTable& t) { t.FViewOnly = true; }));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_NOM", 21), 1);
}

TEST_P(OCRegisterDelete, ApprovedRevaluationRowsAndUsedReferenceCodesStay)
{
    // Each code is sought in its own column of card 20's rows: KOD_T in BID_TOPL, KOD_MARKA in
    // MARKA, TIP in KUZOV, and the two COD keys in LOC_COD of OC_COMP and OC_DRAG. The used codes
    // 3, 5, 6, 7 and 8 all differ, so a look-up in the wrong column would find nothing and let the
    // row go. Fuel 4 and metal 9 are used by no card.
    const struct {
        const char* table;
        const char* key;
        int value;
        const char* refusal;  // null when the row goes
    } cases[] = {
        {"OC_POCR", "COD", 20, "Удаление утвержденной записи запрещено."},
        {"OC_POCR", "COD", 21, nullptr},
        {"OC_POCR", "COD", 22, nullptr},  // CONF blank
        {"OC_GSM", "KOD_T", 3, "Ссылка на данную запись обнаружена в карточках основных средств\nУдаление или изменение кода невозможно."},
        {"OC_GSM", "KOD_T", 4, nullptr},
        {"OC_KODM", "KOD_MARKA", 5, "Ссылка на данную запись обнаружена в карточках основных средств"},
        {"OC_KODPS", "TIP", 6, "Ссылка на данную запись обнаружена в карточках основных средств"},
        {"OC_COMPS", "COD", 7, "Ссылка на данную запись обнаружена в карточках основных средств"},
        {"OC_DRAGS", "COD", 8, "Ссылка на данную запись обнаружена в карточках основных средств"},
        {"OC_DRAGS", "COD", 9, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.value));
        if (c.refusal) prompts.Answer(mrOk, S(c.refusal));
        EXPECT_EQ(Delete(c.table, c.key, c.value), c.refusal == nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Count(S(c.table), QStringLiteral("%1 = %2").arg(S(c.key)).arg(c.value)), c.refusal ? 1 : 0);
    }
}

TEST_P(OCRegisterDelete, ACardRowChangeFollowsItsGroupOrItsInventoryNumber)
{
    TXTable card;
    card.SetTblAlias(S("OC_NOM"));
    card.Open();
    ASSERT_TRUE(card.Locate(S("COD"), Variant(21)));
    card.Edit();
    card.FieldByName(S("SUBCOD")).SetAsInteger(6);
    // The second argument names the changed field, and its new value is taken from the card while
    // it is still being edited. The false asks for an update; a true in this place clears the
    // rows, as a later test does.
    ApplyCardToOCTables(card, &card.FieldByName(S("SUBCOD")), false);
    // The only tables whose SUBCOD follows the card's group. In the others the rows keep the 1
    // they were inserted with, so the count for group 6 is 0 there.
    const QStringList shortList{S("OC_MOVE"), S("OC_AMORT"), S("OC_PROB"), S("OC_POCR")};
    for (const QString& t : AllTables()) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(Count(t, S("COD = 21 AND SUBCOD = 6")), shortList.contains(t) ? 1 : 0);
    }
    // An inventory number with an apostrophe goes into every table unchanged; OC_OBOR, which the
    // dictionary does not describe, is passed by without a word.
    card.FieldByName(S("INW")).SetAsString(S("12'3"));
    ApplyCardToOCTables(card, &card.FieldByName(S("INW")), false);
    // The card itself is never posted, yet the rows in the other tables keep the new values: the
    // call writes them at once and does not wait for the card.
    card.Cancel();
    for (const QString& t : AllTables()) {
        SCOPED_TRACE(t.toStdString());
        // The doubled apostrophe is SQL's way of writing 12'3. By now the rows hold SUBCOD 6 in
        // some tables and 1 in others, and both kinds are updated, so the rows are not picked by
        // group. OC_COMP and OC_DRAG do not take the inventory number.
        EXPECT_EQ(Count(t, S("COD = 21 AND INW = '12''3'")), t == S("OC_COMP") || t == S("OC_DRAG") ? 0 : 1);
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCRegisterDelete, OneFailingTableRefusesTheCardAndKeepsEveryRow)
{
    // OC_ZDAN is described but gone from the server: the ninth table of the card's rows fails
    // after eight were cleared.
    db->Execute(S("DROP TABLE OC_ZDAN"));
    // From here on the table lists leave OC_ZDAN out, both the expected one and the one read from
    // the server.
    brokenZdan = true;
    prompts.Answer(mrYes, S("хотите удалить карточку"));
    prompts.Answer(mrOk, S("Ошибка изменения таблиц : OC_ZDAN"));
    EXPECT_FALSE(Delete("OC_NOM", "COD", 21));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Count("OC_NOM", 21), 1);
    // The tables handled before the failure have their rows back, which shows that they were
    // cleared in the same transaction as the card's deletion and rolled back with it.
    EXPECT_EQ(TablesWithRows(21), AllTables());

    // Outside the card's deletion the tables after it are still cleared.
    TXTable card;
    card.SetTblAlias(S("OC_NOM"));
    card.Open();
    ASSERT_TRUE(card.Locate(S("COD"), Variant(21)));
    try {
        // With no field and true the call clears the card's rows. No handler stands around it
        // here, so the failure arrives as an exception, thrown only after the remaining tables
        // have been gone through.
        ApplyCardToOCTables(card, nullptr, true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Ошибка изменения таблиц : OC_ZDAN"));
    }
    // These two are not among the tables this call clears. Deleting the whole card does empty
    // them, as the test with the user's Yes shows.
    EXPECT_EQ(TablesWithRows(21), (QStringList{S("OC_COMP"), S("OC_DRAG")}));
}

TEST_P(OCRegisterDelete, AMoveToAnotherGroupDropsOnlyTheTablesTheNewGroupLacks)
{
    // Group 1 uses OC_PS, OC_ZDAN and OC_OTHER; group 6 "oc_ps"; group 8 nothing.
    prompts.Answer(mrNo, S("информация будет удалена из таблиц : OC_ZDAN, OC_OTHER\nПроизвести изменение группы основного средства ?"));
    try {
        // Group 1 gives OC_PS, OC_ZDAN and OC_OTHER, and group 6 gives "oc_ps". Names are compared
        // without regard to case, so OC_PS is kept and the question lists only OC_ZDAN and
        // OC_OTHER. A No raises an exception, which lets the caller stop the change of group.
        DropOldGroupTableRows(1, 6, S("21"));
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Отказ от переноса"));
    }
    EXPECT_EQ(prompts.shown().back().caption, S("Изменение группы ОС"));
    EXPECT_EQ(TablesWithRows(21), AllTables());

    prompts.Answer(mrYes, S("OC_ZDAN, OC_OTHER"));
    DropOldGroupTableRows(1, 6, S("21"));
    EXPECT_FALSE(TablesWithRows(21).contains(S("OC_ZDAN")));
    EXPECT_FALSE(TablesWithRows(21).contains(S("OC_OTHER")));
    EXPECT_TRUE(TablesWithRows(21).contains(S("OC_PS")));
    // The drop is limited to the one card: card 20 still has its row in a table that card 21 has
    // just lost.
    EXPECT_EQ(Count("OC_ZDAN", 20), 1);

    // From a group with nothing to drop nothing is asked.
    DropOldGroupTableRows(8, 1, S("20"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(TablesWithRows(20), AllTables());
    try {
        // Groups that are not in the list raise an error. They are not treated like group 8, which
        // exists but has no tables and passes silently.
        DropOldGroupTableRows(50, 51, S("20"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("Не обнаружена группа ОС в справочнике групп"));
    }
}

TEST(OCGroupTablesTest, PiecesThenTheCardTableEachOnce)
{
    // The second case shows that a repeat is found regardless of case and that the first spelling
    // stays: "oc_comp" adds nothing to OC_COMP. In the third, the empty pieces and the one holding
    // a single space are dropped, leaving OC_PS alone.
    const struct {
        const char* sub;
        const char* temp;
        QStringList tables;
    } cases[] = {
        {"OC_COMP;OC_DRAG", "OC_ZDAN", {S("OC_COMP"), S("OC_DRAG"), S("OC_ZDAN")}},
        {"OC_COMP;OC_DRAG", "oc_comp", {S("OC_COMP"), S("OC_DRAG")}},
        {";OC_PS;; ", "", {S("OC_PS")}},
        {"", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(OCGroupTables(S(c.sub), S(c.temp)), c.tables) << c.sub;
}

// Runs each TEST_P above once on SQLite and once on Firebird. OCGroupTablesTest needs no database
// and runs once.
INSTANTIATE_TEST_SUITE_P(Drivers, OCRegisterDelete, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
