// The asset card's working table and its way back: the card of the sample enterprise is
// filled into its working table, its required fields are checked, and a store writes the
// register row, the group's card table and a new card's code in one transaction, or nothing.

#include "fixedassets/default_content_fixture.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/oc_card_form.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/standard_register.h"
#include "support/scripted_prompts.h"

namespace {

using namespace defaultcontent;

class OCCardForm : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_NOMTMP", "OC_ZDANTMP", "OC_MOVES", "KADRY"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        // The card's responsible person is one of the personnel file's.
        TempFolder sample;
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/demo/KADRY.TSV"), sample.File(QStringLiteral("KADRY.TSV"))));
        LoadSampleData(sample.Path());
        // The module's places, as the installation stores them.
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), {});
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();
        reg.SetTblAlias(QStringLiteral("OC_NOM"));
        reg.Open();
        state.RegTable = &reg;
        state.CallerTable = &reg;
        state.RegAlias = QStringLiteral("OC_NOM");
    }
    void TearDown() override
    {
        places.reset();
        card.Close();
        reg.Close();
        SetMBases(previousBases_);
        DropStandardRegister();
        DefaultContentTest::TearDown();
    }
    // The card's working table opened on the register row, and its places.
    void OpenCard(const char* cardTable)
    {
        state.CardTableAlias = QLatin1String(cardTable);
        state.CardTfAlias = state.CardTableAlias + QStringLiteral("TMP");
        state.NewCard = reg.State() == dsInsert;
        card.SetTblAlias(state.CardTfAlias);
        PrepareCardTable(state, card);
        places = std::make_unique<TMasOb>();
        places->LoadSmart(&card, 0);
    }
    void Set(const char* place, const TMValue& value) { ASSERT_TRUE(places->SetValue(QLatin1String(place), value)) << place; }
    QString Place(const char* place) { return places->FindMesto(QLatin1String(place))->ShownText().trimmed(); }
    bool TableExists(const QString& name)
    {
        TTable t;
        t.DatabaseName = QStringLiteral("TRAMIN");
        t.TableName = name;
        return t.Exists();
    }

    ScriptedPrompts prompts;
    TOCCardFormState state;
    TXTable reg;
    TXTable card;
    std::unique_ptr<TMasOb> places;
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
};

TEST_P(OCCardForm, TheWorkingTableHoldsTheCardOfTheRegisterRow)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_NOM");
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW FROM ") + card.TableName), QStringList{QStringLiteral("4 01004")});
    EXPECT_EQ(Place("_FIELDS@INW"), QStringLiteral("01004"));
    EXPECT_EQ(Place("_FIELDS@PROD_NAME"), One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")));
    EXPECT_NE(places->FindMesto(QStringLiteral("OC@OC_CHECK")), nullptr);
}

// The required fields, each with its message; the bonus charged follows the bonus percentage.
TEST_P(OCCardForm, TheRequiredFieldsAreCheckedBeforeAStore)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_NOM");
    const QString other = One(QStringLiteral("SELECT INW FROM OC_NOM WHERE COD = 5"));
    struct Case {
        const char* name;
        QString inw, perv, life, group, method;
        bool passes;
        const char16_t* message;
    };
    const QString inw = QStringLiteral("01004");
    const Case cases[] = {
        {"no inventory number", QString(), QString(), QString(), QString(), QString(), false,
         u"Следует указать инвентарный номер основного средства"},
        {"another card's number", other, QString(), QString(), QString(), QString(), false, u"Обнаружено дублирование инвентарного номера"},
        {"a number with an apostrophe", QStringLiteral("01'04"), QString(), QString(), QString(), QString(), true, nullptr},
        {"no tax cost asks nothing more", inw, QString(), QString(), QString(), QString(), true, nullptr},
        {"tax cost without a useful life", inw, QStringLiteral("100"), QString(), QStringLiteral("1"), QStringLiteral("1"), false,
         u"Следует указать срок полезного использования."},
        {"tax cost without a group", inw, QStringLiteral("100"), QStringLiteral("60"), QString(), QStringLiteral("1"), false,
         u"Следует указать амортизационную группу."},
        {"tax cost without a method", inw, QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("1"), QString(), false,
         u"Следует указать метод начисления налоговой амортизации."},
        {"everything given", inw, QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("1"), QStringLiteral("1"), true, nullptr},
    };
    const auto text = [](TMesto* m, const QString& v) {
        TMValue value = m->Value;
        if (v.isEmpty()) value.EmptyOfType(m->Value.Type());
        else ASSERT_TRUE(value.SetFromText(v, false));
        m->SetValue(value);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text(places->FindMesto(QStringLiteral("_FIELDS@INW")), c.inw);
        text(places->FindMesto(QStringLiteral("_FIELDS@N_PERV")), c.perv);
        text(places->FindMesto(QStringLiteral("_FIELDS@SROC_PI")), c.life);
        text(places->FindMesto(QStringLiteral("_FIELDS@N_GR")), c.group);
        text(places->FindMesto(QStringLiteral("_FIELDS@N_METOD")), c.method);
        ScriptedPrompts told;
        if (c.message) told.Answer(mrOk, QString::fromUtf16(c.message));
        EXPECT_EQ(CheckCardRequiredFields(state, *places), c.passes);
        EXPECT_TRUE(told.AllAnswered());
        EXPECT_EQ(told.shown().size(), c.message ? 1u : 0u) << told.Texts().join(u'\n').toStdString();
    }
    Set("_FIELDS@N_AMORT", TMValue(5.0));
    Set("_FIELDS@N_AMNI_K", TMValue(0.0));
    EXPECT_TRUE(CheckCardRequiredFields(state, *places));
    EXPECT_EQ(places->FindMesto(QStringLiteral("_FIELDS@N_AMNI_K"))->AsFloat(), 5.0);
    Set("_FIELDS@N_AMNI_K", TMValue(3.0));
    EXPECT_TRUE(CheckCardRequiredFields(state, *places));
    EXPECT_EQ(places->FindMesto(QStringLiteral("_FIELDS@N_AMNI_K"))->AsFloat(), 3.0);
}

// A stored card reaches the register and its group's own card table; a new card gets its code
// back in its places and its working row.
TEST_P(OCCardForm, AStoreWritesTheRegisterAndTheGroupsCardTable)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_ZDAN");
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Склад № 2")));
    Set("_FIELDS@PRIM", TMValue(QStringLiteral("Кирпич")));
    const QStringList others = Column(QStringLiteral("SELECT COD, PROD_NAME FROM OC_NOM WHERE COD <> 4 ORDER BY COD"));
    StoreCard(state, card, *places);
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Склад № 2"));
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW, PRIM FROM OC_ZDAN WHERE COD = 4")), QStringList{QStringLiteral("4 01004 Кирпич")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PROD_NAME FROM OC_NOM WHERE COD <> 4 ORDER BY COD")), others);
    EXPECT_EQ(reg.FieldByName(QStringLiteral("PROD_NAME")).AsString().trimmed(), QStringLiteral("Склад № 2"));
    EXPECT_TRUE(state.RefreshRegister);
    // Stored again: the group's row is updated, not added.
    Set("_FIELDS@PRIM", TMValue(QStringLiteral("Бетон")));
    StoreCard(state, card, *places);
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PRIM FROM OC_ZDAN WHERE COD = 4")), QStringList{QStringLiteral("4 Бетон")});
    card.Close();

    // A new card: the register's new-row handler has given it its code.
    reg.Append();
    reg.FieldByName(QStringLiteral("COD")).SetAsInteger(100);
    OpenCard("OC_NOM");
    ASSERT_TRUE(state.NewCard);
    Set("_FIELDS@INW", TMValue(QStringLiteral("01100")));
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Пресс")));
    StoreCard(state, card, *places);
    EXPECT_FALSE(state.NewCard);
    EXPECT_EQ(state.CardCod, 100);
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, INW, PROD_NAME FROM OC_NOM WHERE COD = 100")),
              QStringList{QStringLiteral("100 01100 Пресс")});
    EXPECT_EQ(Place("_FIELDS@COD"), QStringLiteral("100"));
    EXPECT_EQ(One(QStringLiteral("SELECT COD FROM ") + card.TableName), QStringLiteral("100"));
}

// The group's card table is written by its description as it stands at each store: a field
// taken out of it is no longer written, and written again once it is back.
TEST_P(OCCardForm, TheGroupsCardTableIsWrittenByItsDescriptionAsItStandsAtEachStore)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_ZDAN");
    Set("_FIELDS@PRIM", TMValue(QStringLiteral("Кирпич")));
    StoreCard(state, card, *places);
    const auto prim = [&] { return Column(QStringLiteral("SELECT COD, PRIM FROM OC_ZDAN WHERE COD = 4")); };
    ASSERT_EQ(prim(), QStringList{QStringLiteral("4 Кирпич")});
    TTblInfo described;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_ZDAN"), described));
    TTblInfo without;
    without.Assign(described);
    const int at = without.Fields.IndexOfName(QStringLiteral("PRIM"));
    ASSERT_GE(at, 0);
    without.Fields.Delete(at);
    GetTblMan()->SaveTblInfo(without, false);
    Set("_FIELDS@PRIM", TMValue(QStringLiteral("Бетон")));
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Склад № 5")));
    StoreCard(state, card, *places);
    EXPECT_EQ(prim(), QStringList{QStringLiteral("4 Кирпич")});
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Склад № 5"));
    GetTblMan()->SaveTblInfo(described, false);
    StoreCard(state, card, *places);
    EXPECT_EQ(prim(), QStringList{QStringLiteral("4 Бетон")});
}

// The steps that the card's field events, movements and other tables fill in run where the
// card needs them: the watched values when the working table opens, the other tables only for
// a changed inventory number, the movement grids after each store, all inside its transaction.
TEST_P(OCCardForm, TheLaterStepsOfTheCardRunInsideItsStore)
{
    struct Restore {
        ~Restore()
        {
            OCCardSeams() = TOCCardSeams();
        }
    } restore;
    QStringList calls;
    TOCCardSeams& steps = OCCardSeams();
    steps.RememberCardValues = [&](TXTable& t) { calls << QStringLiteral("remember ") + t.FieldByName(QStringLiteral("INW")).AsString().trimmed(); };
    steps.ApplyCardToOCTables = [&](TXTable& t, TField* changed, bool deleteRows) {
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(&t, &card);
        calls << QStringLiteral("apply %1 %2 %3").arg(changed->FieldName(), changed->AsString().trimmed()).arg(deleteRows);
    };
    bool failGrids = false;
    steps.SetupCardMoveGrids = [&](TOCCardFormState& s) {
        calls << QStringLiteral("grids %1").arg(s.CardCod);
        if (failGrids) throw Exception(QStringLiteral("grids"));
    };
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_NOM");
    EXPECT_EQ(calls, QStringList{QStringLiteral("remember 01004")});
    calls.clear();
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Склад № 3")));
    StoreCard(state, card, *places);
    EXPECT_EQ(calls, QStringList{QStringLiteral("grids 4")});
    calls.clear();
    Set("_FIELDS@INW", TMValue(QStringLiteral("01999")));
    StoreCard(state, card, *places);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("apply INW 01999 0"), QStringLiteral("grids 4")}));
    EXPECT_EQ(One(QStringLiteral("SELECT INW FROM OC_NOM WHERE COD = 4")), QStringLiteral("01999"));
    // A step that fails takes the whole store back.
    failGrids = true;
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Не сохранится")));
    EXPECT_ANY_THROW(StoreCard(state, card, *places));
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Склад № 3"));
}

// A store that fails in the group's card table leaves nothing of it: not the register row,
// not the working row; the places keep what was typed and a second store can follow.
TEST_P(OCCardForm, AStoreThatFailsWritesNothing)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    const QString name = One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4"));
    OpenCard("OC_NOM");
    // OC_OTHER is described but has no table on this server.
    state.CardTableAlias = QStringLiteral("OC_OTHER");
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Не сохранится")));
    EXPECT_ANY_THROW(StoreCard(state, card, *places));
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), name);
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM ") + card.TableName + QStringLiteral(" WHERE COD = 4")), name);
    EXPECT_EQ(Place("_FIELDS@PROD_NAME"), QStringLiteral("Не сохранится"));
    state.CardTableAlias = QStringLiteral("OC_NOM");
    StoreCard(state, card, *places);
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Не сохранится"));

    // A card opened from a read-only table form is not stored.
    TXTable viewOnly;
    viewOnly.FViewOnly = true;
    state.CallerTable = &viewOnly;
    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Только чтение")));
    try {
        StoreCard(state, card, *places);
        ADD_FAILURE() << "stored from a read-only form";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("У Вас доступ к этой команде только для чтения"));
    }
    EXPECT_EQ(One(QStringLiteral("SELECT PROD_NAME FROM OC_NOM WHERE COD = 4")), QStringLiteral("Не сохранится"));
}

// Two card forms at once (two users of one database): each works on a copy of its own, so
// neither empties nor writes the other's working row; a closed form keeps its copy emptied for
// the next form, the other form still stores its card, and the next card it opens takes a kept
// copy that shows that card alone; the connection's closing drops the copies.
TEST_P(OCCardForm, TwoCardFormsWorkOnCopiesOfTheirOwn)
{
    ASSERT_TRUE(reg.Locate(QStringLiteral("COD"), Variant(4)));
    OpenCard("OC_NOM");
    const QString first = card.TableName;
    ASSERT_TRUE(first.startsWith(QStringLiteral("ZZX"))) << first.toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOMTMP")), QStringLiteral("0"));

    TXTable reg2;
    reg2.SetTblAlias(QStringLiteral("OC_NOM"));
    reg2.Open();
    ASSERT_TRUE(reg2.Locate(QStringLiteral("COD"), Variant(5)));
    TOCCardFormState state2 = state;
    state2.RegTable = state2.CallerTable = &reg2;
    TXTable card2;
    card2.SetTblAlias(QStringLiteral("OC_NOMTMP"));
    PrepareCardTable(state2, card2);
    const QString second = card2.TableName;
    ASSERT_NE(second, first);
    EXPECT_EQ(Column(QStringLiteral("SELECT COD FROM ") + first), QStringList{QStringLiteral("4")});
    EXPECT_EQ(Column(QStringLiteral("SELECT COD FROM ") + second), QStringList{QStringLiteral("5")});
    TMasOb places2;
    places2.LoadSmart(&card2, 0);
    ASSERT_TRUE(places2.SetValue(QStringLiteral("_FIELDS@PROD_NAME"), TMValue(QStringLiteral("Второй"))));
    StoreCard(state2, card2, places2);

    Set("_FIELDS@PROD_NAME", TMValue(QStringLiteral("Первый")));
    StoreCard(state, card, *places);
    places.reset();
    card.Close();
    ASSERT_TRUE(TableExists(first));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ") + first), QStringLiteral("0"));
    // The other form goes on: it moves to another card and stores it.
    ASSERT_TRUE(reg2.Locate(QStringLiteral("COD"), Variant(4)));
    PrepareCardTable(state2, card2);
    EXPECT_TRUE(card2.TableName == first || card2.TableName == second) << card2.TableName.toStdString();
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PROD_NAME FROM ") + card2.TableName), QStringList{QStringLiteral("4 Первый")});
    card2.Close();
    reg2.Close();
    TDatabase* db = Session().FindDatabase(QStringLiteral("TRAMIN"));
    ASSERT_TRUE(db);
    TXTable::DropKeptTempCopies(*db);
    EXPECT_FALSE(TableExists(first));
    EXPECT_FALSE(TableExists(second));
    EXPECT_EQ(Column(QStringLiteral("SELECT COD, PROD_NAME FROM OC_NOM WHERE COD IN (4, 5) ORDER BY COD")),
              (QStringList{QStringLiteral("4 Первый"), QStringLiteral("5 Второй")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOMTMP")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardForm, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
