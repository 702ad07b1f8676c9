// The asset card's field events on each server: a changed card value becomes a correction of
// the movement rows, a new operation or nothing by the settings and the user's answers; the
// values that follow it; F7 on the card's operation, department and person fields.

#include "commondb/commondb_seams.h"
#include "common/mvalue.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_operations.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_register.h"
#include "fixedassets/stand_in_card.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_lookup.h"
#include "tableforms/tf_man.h"
#include "config/config_base.h"
#include "config/store_environment.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

std::string S(const QString& t) { return t.toStdString(); }
std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }
QString U(const char* t) { return QString::fromUtf8(t); }

// The movement operations as the card asks for them.
class RecordingOperations final : public TOCMoveOperations {
public:
    bool SetupMoveCompGrid(const QString& operType, bool valueChange) override
    {
        calls << QStringLiteral("open %1 %2").arg(operType).arg(valueChange ? 1 : 0);
        return opens;
    }
    void CorrectMovesForCardChange(TDataSet&, TMoveCardForm*, const QString& moveField, int cardCode, const TMValue& value) override
    {
        calls << QStringLiteral("correct %1 %2 %3").arg(moveField).arg(cardCode).arg(value.AsString().trimmed());
        if (duringCorrection) duringCorrection();
    }
    void ApplyOperGroupChange(const QString& group, TField& field) override
    {
        calls << QStringLiteral("apply %1 %2 %3").arg(group, field.FieldName()).arg(card && card->Marks().FromCardChange ? 1 : 0);
    }
    void PrepareTransferForm(TDataSet&, TField& field) override { calls << QStringLiteral("prepare ") + field.AsString().trimmed(); }
    void ReleaseTransferForm() override { calls << QStringLiteral("release"); }

    QStringList calls;
    bool opens = true;
    std::function<void()> duringCorrection;
    // The card form the movement rules are handed, whose marks the calls see.
    const TMoveCardForm* card = nullptr;
};

class RecordingNotices final : public TTableFormsNotice {
public:
    void RefreshTableForms(const QString& alias, TDataSet*) override { refreshed << alias; }
    QStringList refreshed;
};

// A look-up window that chooses the row whose field holds the value, and tells which rows
// it was offered.
class ChoosingLookup final : public TTfLookupWindow {
public:
    ChoosingLookup(QString field, QString value, QStringList& offered) : field_(field), value_(value), offered_(offered) {}
    QObject* Form() override { return &form_; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& c) override { caption_ = c; }
    void Init(TXTable& t, TTfInfo&, TTfCom*) override { table_ = &t; }
    bool ShowModal() override
    {
        QStringList rows;
        for (table_->First(); !table_->Eof(); table_->Next()) rows << table_->FieldByName(field_).AsString().trimmed();
        offered_ << table_->TblAlias() + u':' + rows.join(u',');
        return !value_.isEmpty() && table_->Locate(field_, Variant(value_));
    }

private:
    QString field_, value_;
    QStringList& offered_;
    QObject form_;
    QString caption_;
    TXTable* table_ = nullptr;
};

const char* const kCardNumbers[] = {"COD",   "CONS",    "SUBCOD",  "SUBCOD_OLD", "CTOIM",     "CTOIV",     "IZNOC",
                                    "IZNOV", "S_IZNOC", "S_IZNOV", "OSTCTOIM",   "OSTCTOIV",  "N_PERV_K",  "N_PERV",
                                    "N_OST_K", "N_METOD", "N_AMORT", "KOL",      "OPER_POST", "OPER_PRIH", "OPER_SPIS",
                                    "TYP_POST", "TYP_PRIH", "TYP_SPIS"};

TOCCardFormState& GlobalCardState()
{
    RegisterOCComponents();
    return *OCCardFormState();
}

class OCCardEventsTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        Fields card;
        for (const char* n : kCardNumbers) card = card + Numbers({n});
        DescribeTable(QStringLiteral("OC_NOM"),
                      card + Date("DPRIH") + Date("DBBOD") + Date("DPOST") + Text("INW", 10) + Text("PROD_NAME", 20) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("DOC_POST", 10) +
                          Text("DOC_PRIH", 10) + Text("DOC_SPIS", 10),
                      QStringLiteral("COD"));
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "OPER_COD", "E_CTOIM"}) + Date("OPER_DATE") + Text("OPER_TYPE", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_MOVES"), Numbers({"COD", "DEF_TYPE", "DOC_TYPE"}) + Text("OPER_TYPE", 10),
                      QStringLiteral("COD"));
        Set(u"cfg_OCIMove", "0");
        Set(u"cfg_OCIMove1", "0");
        previousOperations = SetMoveOperations(&operations);
        operations.card = &moveCard;
        previousNotices = TableFormsNoticeSeam().Set(&notices);
        GetMoveContext().EndRun();
        GetMoveContext().Edit = TMoveEditState();
    }
    void TearDown() override
    {
        places.reset();
        cardTable.Close();
        reg.Close();
        grid.Close();
        UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
        SetMoveOperations(previousOperations);
        TableFormsNoticeSeam().Set(previousNotices);
        GetMoveContext().Edit = TMoveEditState();
        state.Form = nullptr;
        if (lookups) {
            SetTfLookupWindowMaker(std::move(previousMaker));
            GetTfMan()->GetList().Clear();
            GetTfMan()->ListLoaded = false;
            GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
            SetCurrentUserKindProvider({});
        }
        FreeOCComponents();
        OCTest::TearDown();
    }
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }

    // The card 1 with its values, as its form edits it: field events on, places over it.
    void OpenCard(const QString& values = {}, bool formOpen = true)
    {
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, OTDEL, OTD_OLD, MOL, CONS, CTOIM, IZNOC, IZNOV, S_IZNOC, "
                                   "S_IZNOV, KOL, PROD_NAME) VALUES (1, 'N1', 'A', 'A', 'M1', 0, 1200, 0, 0, 0, 0, 1, 'Станок')"));
        if (!values.isEmpty()) db->Execute(QStringLiteral("UPDATE OC_NOM SET ") + values + QStringLiteral(" WHERE COD = 1"));
        ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_NOM"), reg));
        cardTable.SetTblAlias(QStringLiteral("OC_NOM"));
        TTfInfo none;
        EnableCardFormFieldEvents(none, cardTable);
        // A form whose description asks for the quantity's change as well.
        cardTable.TblInfo().FindField(QStringLiteral("KOL"))->HandlerMarks[1] = true;
        cardTable.FOnFieldChange = [this](TField& f) { OCCardFieldChange(state, f); };
        cardTable.Open();
        ASSERT_TRUE(cardTable.Locate(QStringLiteral("COD"), Variant(1)));
        places = std::make_unique<TMasOb>();
        places->LoadSmart(&cardTable, 0);
        state.Open = formOpen;
        state.Form = &moveCard;
        state.CardTable = &cardTable;
        state.RegTable = &reg;
        state.Places = places.get();
        state.CardCod = 1;
        RememberCardValues(cardTable);
        cardTable.Edit();
    }
    // The form's movement grid, with a row of the card or none.
    void WithMoveGrid(bool withRow)
    {
        if (withRow)
            db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_COD, E_CTOIM, OPER_TYPE) VALUES (7, 1, 0, 1200, 'ПОСТ')"));
        ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_MOVE"), grid));
        state.MoveGrid = &grid;
    }
    TField& F(const char* name) { return cardTable.FieldByName(QLatin1String(name)); }
    void Type(const char* name, const QVariant& value) { F(name).SetValue(value); }
    double N(const char* name) { return F(name).IsNull() ? 0 : F(name).AsFloat(); }
    QString Place(const char* name) { return places->FindMesto(QStringLiteral("_FIELDS@") + QLatin1String(name))->ShownText().trimmed(); }
    QString Stored(const QString& sql)
    {
        std::unique_ptr<TQuery> q = std::make_unique<TQuery>();
        q->DatabaseName = QStringLiteral("TRAMIN");
        q->SQL << sql;
        q->Open();
        return q->Eof() ? QStringLiteral("<none>") : q->Fields()[0].AsString().trimmed();
    }

    // Table forms of the three reference books and the look-up window that chooses `value`.
    void WithLookups()
    {
        lookups = true;
        SetCurrentUserKindProvider([] { return int(ukAdministrator); });
        TConfigBase store;
        ASSERT_TRUE(store.Create(folder.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = folder.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;
        DescribeTable(QStringLiteral("OTDEL"), Text("COD", 10), QStringLiteral("COD"));
        DescribeTable(QStringLiteral("KADRY"), Text("TAB_N", 10), QStringLiteral("TAB_N"));
        for (auto [alias, table] : {std::pair{"OC_MOVES", "OC_MOVES"}, {"OTDEL", "OTDEL"}, {"KADRY_MOL", "KADRY"}}) {
            TTfInfo info;
            info.Item = GetTfMan()->GetList().Add();
            info.TfAlias = QLatin1String(alias);
            info.TblAlias = QLatin1String(table);
            info.Title = QLatin1String(alias);
            info.CanLookup = true;
            GetTfMan()->SaveInfo(info, true);
        }
        previousMaker = SetTfLookupWindowMaker([this](QObject*, const TTfInfo&, std::unique_ptr<TXTable>) {
            return std::make_unique<ChoosingLookup>(chooseField, chooseValue, offered);
        });
    }

    ScriptedPrompts prompts;
    RecordingOperations operations;
    RecordingNotices notices;
    TOCMoveOperations* previousOperations = nullptr;
    TTableFormsNotice* previousNotices = nullptr;
    // The program's one card-form state, which the dependent values read.
    TOCCardFormState& state = GlobalCardState();
    // The card form as the movement rules are handed it.
    TStandInMoveCard moveCard{state};
    TXTable reg, cardTable, grid;
    std::unique_ptr<TMasOb> places;
    TempFolder folder;
    bool lookups = false;
    TTfLookupWindowMaker previousMaker;
    QStringList offered;
    QString chooseField, chooseValue;
};

// The four wear fields share one rule: the total takes the entered wear while it is zero (or
// on Yes for IZNOC), and DBBOD follows DPRIH only when DPRIH is filled.
TEST_P(OCCardEventsTest, TheWearTotalsAndTheirDateFollowTheEnteredWear)
{
    Set(u"cfg_OCIMove", "2");
    const struct Case {
        const char* name;
        const char* start;     // the card's values before
        const char* field;     // the field typed
        double value;
        int answer;            // the answer to the wear question; -2 none expected
        double sIznoc, sIznov;
        const char* dbbod;     // expected DBBOD, "" for empty
    } cases[] = {
        {"new card, date filled", "DPRIH = '2004-01-15'", "IZNOC", 300, -2, 300, 0, "2004-01-15"},
        {"new card, no date", "DBBOD = '2003-05-05'", "IZNOC", 300, -2, 300, 0, "2003-05-05"},
        {"total set, ignored", "S_IZNOC = 1500", "IZNOC", 300, 1, 1500, 0, ""},
        {"total set, accepted", "S_IZNOC = 1500, DPRIH = '2004-01-15'", "IZNOC", 300, 0, 300, 0, "2004-01-15"},
        {"total set, cancelled", "S_IZNOC = 1500", "IZNOC", 300, -1, 1500, 0, ""},
        {"other total set: no date", "S_IZNOV = 10, DPRIH = '2004-01-15'", "IZNOC", 300, -2, 300, 10, ""},
        {"currency total set", "S_IZNOV = 700", "IZNOV", 200, -2, 0, 700, ""},
        {"currency, date filled", "DPRIH = '2004-01-15'", "IZNOV", 200, -2, 0, 200, "2004-01-15"},
        {"currency, rouble total set", "S_IZNOC = 100, DPRIH = '2004-01-15'", "IZNOV", 200, -2, 100, 200, ""},
        {"total cleared", "S_IZNOC = 1500, IZNOC = 400", "S_IZNOC", 0, -2, 400, 0, ""},
        {"currency total cleared", "S_IZNOV = 90, IZNOV = 50", "S_IZNOV", 0, -2, 0, 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        places.reset();
        cardTable.Close();
        reg.Close();
        OpenCard(QString::fromLatin1(c.start));
        const size_t asked = prompts.choices.size();
        if (c.answer != -2) prompts.AnswerChoice(c.answer);
        Type(c.field, c.value);
        EXPECT_EQ(prompts.choices.size() - asked, c.answer == -2 ? 0u : 1u);
        if (c.answer != -2) EXPECT_EQ(prompts.choices.back().prompt, QStringLiteral("Править существующий суммарный износ?"));
        EXPECT_EQ(N("S_IZNOC"), c.sIznoc);
        EXPECT_EQ(N("S_IZNOV"), c.sIznov);
        EXPECT_EQ(F("DBBOD").IsNull() ? std::string() : S(ToQDate(F("DBBOD").AsDateTime()).toString(u"yyyy-MM-dd")),
                  std::string(c.dbbod));
        EXPECT_TRUE(prompts.AllAnswered());
        cardTable.Cancel();
    }
}

// With the form open the places of the values concerned show the card; with it closed
// nothing is shown and nothing written.
TEST_P(OCCardEventsTest, ThePlacesOfTheValuesConcernedShowTheCard)
{
    Set(u"cfg_OCIMove", "2");
    OpenCard(QStringLiteral("OSTCTOIM = 900, S_IZNOC = 1500"));
    for (const char* p : {"_FIELDS@OSTCTOIM", "_FIELDS@S_IZNOC", "_FIELDS@IZNOC", "_FIELDS@KOL"})
        places->FindMesto(QLatin1String(p))->Value = TMValue(-1.0);
    Type("CTOIM", 1300.0);
    EXPECT_EQ(Place("OSTCTOIM"), QStringLiteral("900"));
    EXPECT_EQ(Place("KOL"), QStringLiteral("-1"));
    // Ignored: only IZNOC shows again.
    prompts.AnswerChoice(1);
    Type("IZNOC", 300.0);
    EXPECT_EQ(Place("IZNOC"), QStringLiteral("300"));
    EXPECT_EQ(Place("S_IZNOC"), QStringLiteral("-1"));
    // Nothing is refreshed with the form closed.
    state.Open = false;
    places->FindMesto(QStringLiteral("_FIELDS@OSTCTOIM"))->Value = TMValue(-1.0);
    UpdateCardDependentValues(OCCardFormState(), cardTable, cardTable.TblInfo(), QStringLiteral("CTOIM"));
    EXPECT_EQ(Place("OSTCTOIM"), QStringLiteral("-1"));
    // A field the description lacks, or a card without DPRIH and DBBOD, raises nothing.
    TTblInfo bare;
    EXPECT_NO_THROW(UpdateCardDependentValues(OCCardFormState(), cardTable, bare, QStringLiteral("IZNOC")));
    EXPECT_NO_THROW(UpdateCardDependentValues(OCCardFormState(), cardTable, cardTable.TblInfo(), QStringLiteral("NO_SUCH")));
    EXPECT_TRUE(prompts.AllAnswered());
}

// A rule whose second write fails makes none: the total keeps its value and the error shows.
TEST_P(OCCardEventsTest, ARuleThatFailsHalfWayWritesNothing)
{
    DescribeTable(QStringLiteral("OC_BAD"),
                  Numbers({"COD", "IZNOC", "S_IZNOC", "S_IZNOV", "DBBOD"}) + Text("DPRIH", 10), QStringLiteral("COD"));
    db->Execute(QStringLiteral("INSERT INTO OC_BAD (COD, IZNOC, S_IZNOC, S_IZNOV, DBBOD, DPRIH) VALUES (1, 0, 0, 0, 5, 'завтра')"));
    TXTable bad;
    ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_BAD"), bad));
    bad.Edit();
    bad.FieldByName(QStringLiteral("IZNOC")).SetAsFloat(300);
    prompts.Answer(mrOk, QStringLiteral("завтра"));
    UpdateCardDependentValues(OCCardFormState(), bad, bad.TblInfo(), QStringLiteral("IZNOC"));
    EXPECT_EQ(bad.FieldByName(QStringLiteral("S_IZNOC")).AsFloat(), 0.0);
    EXPECT_EQ(bad.FieldByName(QStringLiteral("DBBOD")).AsFloat(), 5.0);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(prompts.shown().size(), 1u) << S(prompts.Texts());
    bad.Cancel();
}

// The value branch by the two settings, the answers and a card being added.
TEST_P(OCCardEventsTest, AChangedValueIsACorrectionANewOperationOrNothing)
{
    const struct Case {
        const char* name;
        const char* move;
        const char* move1;
        int reflect;        // answer to the reflection question; 0 none expected
        int kind;           // answer to the kind choice; -2 none expected
        const char* field;
        bool adding;
        int gridRows;       // -1 no grid
        const char* calls;
        const char* start = "";
    } cases[] = {
        {"not reflected", "2", "0", 0, -2, "CTOIM", false, -1, ""},
        {"correction", "0", "0", 0, -2, "CTOIM", false, -1, "correct E_CTOIM 1 1300"},
        {"new operation", "0", "1", 0, -2, "CTOIM", false, -1, "open МОДЕР 1"},
        {"asked, declined", "1", "0", mrNo, -2, "CTOIM", false, -1, ""},
        {"asked, kind chosen", "1", "2", mrYes, 1, "CTOIM", false, -1, "open МОДЕР 1"},
        {"kind cancelled", "0", "2", 0, -1, "CTOIM", false, -1, ""},
        {"currency wear: no movement field", "0", "0", 0, -2, "S_IZNOV", false, -1, "correct  1 1300"},
        {"quantity", "0", "0", 0, -2, "KOL", false, -1, "correct KOL 1 1300"},
        {"entered currency wear is no watched value", "0", "0", 0, -2, "IZNOV", false, -1, "", "S_IZNOV = 5"},
        {"adding without rows", "1", "2", 0, -2, "CTOIM", true, 0, ""},
        {"adding without a grid", "1", "2", 0, -2, "CTOIM", true, -1, ""},
        {"adding with rows", "1", "2", 0, -2, "CTOIM", true, 1, "correct E_CTOIM 1 1300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        places.reset();
        cardTable.Close();
        reg.Close();
        grid.Close();
        state = TOCCardFormState();
        operations.calls.clear();
        Set(u"cfg_OCIMove", c.move);
        Set(u"cfg_OCIMove1", c.move1);
        OpenCard(QString::fromLatin1(c.start));
        if (c.gridRows >= 0) WithMoveGrid(c.gridRows > 0);
        if (c.adding) reg.Append();
        const size_t shown = prompts.shown().size(), chosen = prompts.choices.size();
        if (c.reflect) prompts.Answer(c.reflect, QStringLiteral("модернизации"));
        if (c.kind != -2) prompts.AnswerChoice(c.kind);
        Type(c.field, 1300.0);
        EXPECT_EQ(S(operations.calls), c.calls);
        EXPECT_EQ(prompts.shown().size() - shown, (c.reflect ? 1u : 0u) + (c.kind != -2 ? 1u : 0u)) << S(prompts.Texts());
        EXPECT_EQ(prompts.choices.size() - chosen, c.kind != -2 ? 1u : 0u);
        if (c.kind != -2) EXPECT_EQ(prompts.choices.back().caption, QStringLiteral("Отображение изменений в таблице движения"));
        EXPECT_TRUE(prompts.AllAnswered());
        // The watched values are remembered anew whatever happened.
        EXPECT_FALSE(CardValuesChanged(cardTable));
        if (c.adding) reg.Cancel();
        cardTable.Cancel();
    }
}

// A form that cannot open is said once; the card keeps its new value.
TEST_P(OCCardEventsTest, AnOperationFormThatCannotOpenIsSaid)
{
    Set(u"cfg_OCIMove1", "1");
    OpenCard();
    operations.opens = false;
    prompts.Answer(mrOk, QStringLiteral("Не могу открыть"));
    Type("CTOIM", 1300.0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(S(prompts.Texts()), "Не могу открыть экранную форму...");
    EXPECT_EQ(N("CTOIM"), 1300.0);
}

// A correction of the movement rows is one transaction with the card's change: a failure
// half-way leaves the rows as they were and the card's field as before the change.
TEST_P(OCCardEventsTest, AFailedCorrectionLeavesTheRowsAndTheCardAsTheyWere)
{
    OpenCard();
    WithMoveGrid(true);
    Type("PROD_NAME", QStringLiteral("Пресс"));
    operations.duringCorrection = [this] {
        db->Execute(QStringLiteral("UPDATE OC_MOVE SET E_CTOIM = 1300 WHERE ID = 7"));
        throw Exception(QStringLiteral("Сбой записи"));
    };
    prompts.Answer(mrOk, QStringLiteral("Сбой записи"));
    Type("CTOIM", 1300.0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(S(operations.calls), "correct E_CTOIM 1 1300");
    EXPECT_EQ(S(prompts.Texts()), "Сбой записи");
    EXPECT_EQ(Stored(QStringLiteral("SELECT E_CTOIM FROM OC_MOVE WHERE ID = 7")), QStringLiteral("1200"));
    EXPECT_EQ(N("CTOIM"), 1200.0);
    EXPECT_EQ(Place("CTOIM"), QStringLiteral("1200"));
    // The card's other edit stays.
    EXPECT_EQ(F("PROD_NAME").AsString().trimmed(), QStringLiteral("Пресс"));
}

// The department, conservation and person of an open card.
TEST_P(OCCardEventsTest, ADepartmentChangeOpensItsOperationCorrectsOrStaysInTheCard)
{
    const struct Case {
        const char* name;
        const char* field;
        const char* move;
        const char* move1;
        int reflect;   // 0: no question expected
        int ignore;    // answer to "Игнорировать."; -2 none expected
        bool newCard;
        const char* calls;
        const char* otdel;  // OTDEL afterwards
    } cases[] = {
        {"transfer opened without a choice", "OTDEL", "0", "2", 0, -2, false, "open ПЕРЕМ 0", "B"},
        {"conservation opened", "CONS", "0", "1", 0, -2, false, "open КОНС 0", "A"},
        {"person corrected", "MOL", "0", "0", 0, -2, false, "correct MOL 1 B", "A"},
        {"declined, kept", "OTDEL", "1", "0", mrNo, 0, false, "", "B"},
        {"declined, ignored", "OTDEL", "1", "0", mrNo, 1, false, "", "A"},
        {"not reflected, new card", "OTDEL", "2", "0", 0, -2, true, "", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        places.reset();
        cardTable.Close();
        reg.Close();
        state = TOCCardFormState();
        operations.calls.clear();
        Set(u"cfg_OCIMove", c.move);
        Set(u"cfg_OCIMove1", c.move1);
        OpenCard();
        state.NewCard = c.newCard;
        Type("PROD_NAME", QStringLiteral("Пресс"));
        const size_t chosen = prompts.choices.size();
        if (c.reflect) prompts.Answer(c.reflect);
        if (c.ignore != -2) prompts.AnswerChoice(c.ignore);
        Type(c.field, qstrcmp(c.field, "CONS") == 0 ? QVariant(1) : QVariant(QStringLiteral("B")));
        EXPECT_EQ(S(operations.calls), c.calls);
        EXPECT_EQ(prompts.choices.size() - chosen, c.ignore != -2 ? 1u : 0u);
        if (c.ignore != -2) EXPECT_EQ(prompts.choices.back().caption, QStringLiteral("Отображение изменений в карточке"));
        EXPECT_EQ(F("OTDEL").AsString().trimmed(), QLatin1String(c.otdel));
        // "Игнорировать." drops this change only: the other edit of the card stays.
        EXPECT_EQ(F("PROD_NAME").AsString().trimmed(), QStringLiteral("Пресс"));
        EXPECT_EQ(cardTable.State(), dsEdit);
        EXPECT_TRUE(prompts.AllAnswered());
        cardTable.Cancel();
    }
}

// A department changed in the register with the card form closed: the transfer form, or a
// correction, and in every case the three forms of the card's rows are refreshed.
TEST_P(OCCardEventsTest, ADepartmentChangedInTheRegisterOpensTheTransferForm)
{
    const struct Case {
        const char* move1;
        int kind;
        const char* calls;
        const char* otdOld;
    } cases[] = {
        {"1", -2, "prepare B | release", "B"},
        {"0", -2, "correct OTDEL 1 B", "A"},
        {"2", -1, "", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move1);
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        places.reset();
        cardTable.Close();
        reg.Close();
        state = TOCCardFormState();
        operations.calls.clear();
        notices.refreshed.clear();
        Set(u"cfg_OCIMove1", c.move1);
        OpenCard({}, false);
        state.Places = nullptr;
        if (c.kind != -2) prompts.AnswerChoice(c.kind);
        Type("OTDEL", QStringLiteral("B"));
        EXPECT_EQ(S(operations.calls), c.calls);
        EXPECT_EQ(F("OTD_OLD").AsString().trimmed(), QLatin1String(c.otdOld));
        EXPECT_EQ(S(notices.refreshed), "OC_MOVE | OC_AMORT | OC_POCR");
        EXPECT_TRUE(prompts.AllAnswered());
        cardTable.Cancel();
    }
}

// An operation field of a group: with the group's document recorded the change goes into its
// row under the card-change flag; without, the document type is shown and the operation opens.
TEST_P(OCCardEventsTest, AnOperationFieldOpensOrChangesItsGroupsOperation)
{
    db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE) VALUES (20, 'ВВОД', 1, 8)"));
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    OpenCard();
    Type("OPER_PRIH", 20);
    EXPECT_EQ(S(operations.calls), "open ВВОД 1");
    EXPECT_EQ(Place("TYP_PRIH"), QStringLiteral("8"));
    EXPECT_EQ(Place("OPER_PRIH"), QStringLiteral("20"));

    operations.calls.clear();
    places->SetValue(QStringLiteral("_FIELDS@DOC_PRIH"), TMValue(QStringLiteral("12")));
    Type("OPER_PRIH", 21);
    EXPECT_EQ(S(operations.calls), "apply ВВОД OPER_PRIH 1");
    EXPECT_FALSE(moveCard.Marks().FromCardChange);
    EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());
}

// The look-up flag: a field written by a look-up is handled once, by the explicit call.
TEST_P(OCCardEventsTest, AFlaggedChangeIsSkippedOnce)
{
    Set(u"cfg_OCIMove1", "1");
    OpenCard();
    cardTable.SkipFieldEvent = 1;
    Type("CTOIM", 1300.0);
    EXPECT_TRUE(operations.calls.isEmpty());
    EXPECT_EQ(cardTable.SkipFieldEvent, 0);
    Type("CTOIM", 1400.0);
    EXPECT_EQ(S(operations.calls), "open МОДЕР 1");
}

// F7 on the card's fields: the operations of the field's group alone are offered; the chosen
// code reaches the change handler once; a receipt comes first; the flag is down afterwards.
TEST_P(OCCardEventsTest, F7ChoosesTheValueAndHandsItOnOnce)
{
    db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE) VALUES (10, 'ПОСТ', 1, 5)"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE) VALUES (20, 'ВВОД', 1, 8)"));
    db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE) VALUES (21, 'ВВОД', 0, 8)"));
    WithLookups();
    db->Execute(QStringLiteral("INSERT INTO OTDEL (COD) VALUES ('B')"));
    UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    const struct Case {
        const char* name;
        const char* field;
        const char* key;
        const char* value;
        bool received;
        const char* offered;
        const char* calls;
        const char* message;
        const char* after;
    } cases[] = {
        {"receipt", "OPER_POST", "COD", "10", false, "OC_MOVES:10", "open ПОСТ 1", "", "10"},
        {"putting into service before a receipt", "OPER_PRIH", "COD", "20", false, "OC_MOVES:20,21", "",
         "Сначала надо основное средство получить", ""},
        {"putting into service", "OPER_PRIH", "COD", "21", true, "OC_MOVES:20,21", "open ВВОД 1", "", "21"},
        {"department", "OTDEL", "COD", "B", true, "OTDEL:B", "open ПЕРЕМ 0", "", "B"},
        {"nothing chosen", "OTDEL", "COD", "", true, "OTDEL:B", "", "", "A"},
        {"date of receipt", "DPOST", "COD", "", true, "", "", "", ""},
    };
    Set(u"cfg_OCIMove1", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        places.reset();
        cardTable.Close();
        reg.Close();
        chooseField = QLatin1String(c.key);
        chooseValue = U(c.value);
        offered.clear();
        operations.calls.clear();
        state = TOCCardFormState();
        OpenCard();
        state.MoveTypes = c.received ? QStringList{QStringLiteral("ПОСТ")} : QStringList{};
        const size_t shown = prompts.shown().size();
        if (*c.message) prompts.Answer(mrOk, U(c.message));
        OCCardCallLookup(state, F(c.field));
        EXPECT_EQ(S(offered), c.offered);
        EXPECT_EQ(S(operations.calls), c.calls);
        EXPECT_EQ(S(prompts.Texts().mid(int(shown))), c.message);
        EXPECT_EQ(F(c.field).AsString().trimmed(), U(c.after));
        EXPECT_EQ(cardTable.SkipFieldEvent, 0);
        // The next hand-typed change is handled in full.
        operations.calls.clear();
        Type("CTOIM", 1500.0);
        EXPECT_EQ(S(operations.calls), "open МОДЕР 1");
        cardTable.Cancel();
    }
}

// The switches: the register's watched fields in the description and, unless over a local
// copy other than OC_NOM's, in its form's columns; the card form's fields in both.
TEST_P(OCCardEventsTest, TheSwitchesRouteTheCardFieldEvents)
{
    TXTable table;
    table.SetTblAlias(QStringLiteral("OC_NOM"));
    EnableCardFieldEvents(table, true);
    for (const char* f : {"INW", "OTDEL", "CTOIM", "S_IZNOV", "SUBCOD_OLD"}) {
        const TTblField* d = table.TblInfo().FindField(QLatin1String(f));
        ASSERT_NE(d, nullptr) << f;
        EXPECT_TRUE(d->HandlerMarks[0] && d->HandlerMarks[1]) << f;
        EXPECT_FALSE(d->HandlerMarks[2]) << f;
    }
    EXPECT_FALSE(table.TblInfo().FindField(QStringLiteral("MOL"))->HandlerMarks[1]);
    EnableCardFieldEvents(table, false);
    EXPECT_FALSE(table.TblInfo().FindField(QStringLiteral("CTOIM"))->HandlerMarks[1]);

    TXTable card;
    card.SetTblAlias(QStringLiteral("OC_NOM"));
    TTfInfo info;
    TTfColumn* mol = info.Columns.Add();
    mol->FieldAlias = QStringLiteral("MOL");
    TTfColumn* kol = info.Columns.Add();
    kol->FieldAlias = QStringLiteral("KOL");
    EnableCardFormFieldEvents(info, card);
    EXPECT_TRUE(mol->FieldChangeHandled && mol->FieldValidateHandled && mol->CallLookupHandled);
    EXPECT_FALSE(kol->FieldChangeHandled);
    const TTblField* dpost = card.TblInfo().FindField(QStringLiteral("DPOST"));
    EXPECT_TRUE(dpost->HandlerMarks[1] && !dpost->HandlerMarks[2]);
    EXPECT_TRUE(card.TblInfo().FindField(QStringLiteral("OPER_SPIS"))->HandlerMarks[2]);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardEventsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
