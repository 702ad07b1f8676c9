// The movement chain of a card: re-chaining the rows after a change or a deletion and
// rewriting the card from them, on each server, over small cards made in the test.

#include "fixedassets/movements/move_card_form.h"
#include "fixedassets/movements/move_chain.h"
#include "fixedassets/movements/move_texts.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/exception.h"
#include "fixedassets/oc_register.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "tableforms/mesto.h"
#include "tableforms/mas_ob.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using namespace octest;

// The cases fill a small OC_MOVE and OC_NOM, open a TNomStruct view into the shared move context,
// run RechainMoves or WriteCardFromMoves, and compare the tables with one-line texts per row. The
// view must be open before the rules run, and EndRun must follow, because both the view and the
// rule state live in a context that outlives a test. The same bodies run with and without a card
// form, chosen by the suite's name. With the form open, the rules work on live data sets and
// places, which the fixture owns and the form state merely points to.
std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }
std::string S(const QString& t) { return t.toStdString(); }

// One OC_MOVE row, filled by position, so the order of the members is part of every initialiser.
// For example {1, "2004-01-10", u"ПОСТ", "A", "", "M1", "", 1, 0, 0, 0, 1200, u"ОСУМ"} is
// department A with no old one, person M1 with no old one, group 1 from 0, CONS 0 and a sum going
// from 0 to 1200. Members left off the end keep the blank or zero given here. A new member belongs
// at the end, or the values after it shift.
struct Move {
    int id;
    // A null date is stored as a typed NULL by Add, which is how a row without a date gets into
    // the table.
    const char* date;  // yyyy-MM-dd, nullptr for none
    const char16_t* type;
    const char* otdel = "";
    const char* otdOld = "";
    const char* mol = "";
    const char* molOld = "";
    double subcod = 0, subcodOld = 0, cons = 0;
    double ctoim = 0, eCtoim = 0;
    const char16_t* leader = u"";
    const char16_t* cChange = u"";
    double sIznoc = 0, eIznoc = 0;
    double eCtoimN = 0;
};

// Shared fixture of the chain and card tests. A test adds its rows first and calls Rechain after
// that, because the form's data sets read the rows at the moment they are opened and keep them
// until the form is closed.
class OCMoveChainTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"COD", "ID", "SUBCOD", "SUBCOD_OLD", "CONS", "CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV",
                               "E_CTOIM", "E_CTOIV", "E_IZNOC", "E_IZNOV", "E_CTOIM_N", "KOL"}) +
                          Date("OPER_DATE") + Text("OPER_TYPE", 10) + Text("C_CHANGE", 10) + Text("LEADER", 10) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("MOL_OLD", 10) +
                          Text("INW", 10));
        DescribeTable(QStringLiteral("OC_NOM"),
                      Numbers({"COD", "CONS", "SUBCOD", "SUBCOD_OLD", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV",
                               "N_PERV_K", "N_PERV", "N_OST_K", "N_AMORT", "N_AMNI_K", "KOL"}) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("INW", 10));
        // Read after DescribeTable, since it fetches the description saved there. The copy does
        // not follow later changes: a test that saves a new description of OC_MOVE has to fetch it
        // again before opening a view.
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), moveInfo));
        period.CurPeriod = QStringLiteral("200403");
        period.LastClosed.clear();
        SetSetting(u"cfg_OCIMoveC", "1");
        SetSetting(u"cfg_OCIMoveC1", "1");
        // The context may still hold the view and state of an earlier run, so it is emptied before
        // the state for this test is set. The order matters, as EndRun after the assignment could
        // undo it; the tests of the card question start from state 0 instead.
        ctx().EndRun();
        ctx().Rule.RuleState = 1;
        ResetMoveFieldChanges();
        // The suites instantiated as "CardForm" run every case with the card form open: the
        // rules then work on the form's data sets and places.
        formMode = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name())
                       .startsWith(QStringLiteral("CardForm/"));
        // The components are registered just when no form state exists yet, and the flag remembers
        // that this test did it, so TearDown frees what it registered itself and leaves a
        // registration made elsewhere alone.
        if (formMode && !OCCardFormState()) {
            RegisterOCComponents();
            registered = true;
        }
    }
    void TearDown() override
    {
        if (TOCCardFormState* form = OCCardFormState()) {
            form->Open = false;
            form->CardTable = form->MoveGrid = nullptr;
            form->Places = nullptr;
            form->Form = nullptr;
        }
        places.reset();
        formMoves.reset();
        formCard.reset();
        if (registered) FreeOCComponents();
        ctx().EndRun();
        ctx().Rule.RevalSource = false;
        // A hook set by a test captures that test's local variables by reference. A failed ASSERT
        // can end the test before it removes the hook itself, so it is dropped here before another
        // test writes anything.
        ctx().BeforeWrite = nullptr;
        ResetMoveFieldChanges();
        OCTest::TearDown();
    }
    static TMoveContext& ctx() { return GetMoveContext(); }
    // A failed ASSERT returns from this helper alone; the calling test goes on, though it is
    // marked as failed.
    void SetSetting(const char16_t* key, const char* value)
    {
        ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value)));
    }
    // The values are chosen to be told apart from those of the rows: OLD for department and
    // person, a tax value of 50 and an amortisation of 10. SUBCOD is not filled, so a card that
    // nothing has rewritten reads "OLD OLD null 0" in Card().
    void AddCard(int cod = 1)
    {
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, OTDEL, MOL, CONS, CTOIM, N_PERV, N_AMORT) "
                                   "VALUES (%1, 'N%1', 'OLD', 'OLD', 0, 0, 50, 10)")
                        .arg(cod));
    }
    // Values go in as parameters and not as SQL text, so a code such as O'B reaches the table with
    // its apostrophe. INW is N1 whatever card number is given.
    void Add(const Move& m, int cod = 1)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral(
            "INSERT INTO OC_MOVE (COD, ID, OPER_DATE, OPER_TYPE, OTDEL, OTD_OLD, MOL, MOL_OLD, SUBCOD, SUBCOD_OLD, "
            "CONS, CTOIM, E_CTOIM, LEADER, C_CHANGE, S_IZNOC, E_IZNOC, E_CTOIM_N, INW) VALUES (:COD, :ID, :D, :T, "
            ":OT, :OTO, :M, :MO, :S, :SO, :C, :CT, :ECT, :L, :CC, :SI, :EI, :ECN, 'N1')");
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(m.id);
        TParam& d = q.ParamByName(QStringLiteral("D"));
        if (m.date)
            d.SetAsDate(QDate::fromString(QString::fromLatin1(m.date), u"yyyy-MM-dd"));
        else {
            // The type is set before the value is cleared, so the server receives a NULL that is
            // known to be a date.
            d.DataType = ftDate;
            d.Clear();
        }
        q.ParamByName(QStringLiteral("T")).SetAsString(QString::fromUtf16(m.type));
        q.ParamByName(QStringLiteral("OT")).SetAsString(QString::fromUtf8(m.otdel));
        q.ParamByName(QStringLiteral("OTO")).SetAsString(QString::fromUtf8(m.otdOld));
        q.ParamByName(QStringLiteral("M")).SetAsString(QString::fromUtf8(m.mol));
        q.ParamByName(QStringLiteral("MO")).SetAsString(QString::fromUtf8(m.molOld));
        q.ParamByName(QStringLiteral("S")).SetAsFloat(m.subcod);
        q.ParamByName(QStringLiteral("SO")).SetAsFloat(m.subcodOld);
        q.ParamByName(QStringLiteral("C")).SetAsFloat(m.cons);
        q.ParamByName(QStringLiteral("CT")).SetAsFloat(m.ctoim);
        q.ParamByName(QStringLiteral("ECT")).SetAsFloat(m.eCtoim);
        q.ParamByName(QStringLiteral("L")).SetAsString(QString::fromUtf16(m.leader));
        q.ParamByName(QStringLiteral("CC")).SetAsString(QString::fromUtf16(m.cChange));
        q.ParamByName(QStringLiteral("SI")).SetAsFloat(m.sIznoc);
        q.ParamByName(QStringLiteral("EI")).SetAsFloat(m.eIznoc);
        q.ParamByName(QStringLiteral("ECN")).SetAsFloat(m.eCtoimN);
        q.ExecSQL();
    }
    // A receipt, a transfer, a change of person and a disposal, with stale "before" fields.
    void AddChain()
    {
        // Rows 2 to 4 carry X, Z and 9 where a correct chain must put the state of the row before.
        // Any of these left after a run shows a field that was not carried on. The receipt closes
        // at 1200 while the later rows still stand at 1000, so the sum has to move as well.
        AddCard();
        Add({1, "2004-01-10", u"ПОСТ", "A", "", "M1", "", 1, 0, 0, 0, 1200, u"ОСУМ"});
        Add({2, "2004-02-05", u"ПЕРЕМ", "B", "X", "Z", "Z", 2, 9, 0, 1000, 1000});
        Add({3, "2004-02-20", u"МОЛ", "X", "X", "M2", "Z", 9, 9, 0, 1000, 1000});
        Add({4, "2004-03-15", u"ВЫБ", "X", "X", "X", "Z", 9, 9, 0, 1000, 1000});
    }
    // The card form open on card `cod`: its movement data set, its working table and its places.
    void OpenCardForm(int cod = 1)
    {
        // Does nothing outside form mode, and nothing when the form is open already. A second run
        // in the same test therefore goes on with the data sets of the first, including changes
        // they hold that are not posted.
        if (!formMode || formMoves) return;
        formMoves = std::make_unique<TQuery>();
        formMoves->DatabaseName = QStringLiteral("TRAMIN");
        // The rules edit and post through this data set, so it has to be a live one. The same
        // holds for the card's below.
        formMoves->RequestLive = true;
        // Date first and ID second: rows of one day keep the order of their numbers, and Last() in
        // a test lands on the latest operation.
        formMoves->SQL << QStringLiteral("SELECT * FROM OC_MOVE WHERE COD = %1 ORDER BY OPER_DATE, ID").arg(cod);
        formMoves->Open();
        formCard = std::make_unique<TQuery>();
        formCard->DatabaseName = QStringLiteral("TRAMIN");
        formCard->RequestLive = true;
        formCard->SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = %1").arg(cod);
        formCard->Open();
        places = std::make_unique<TMasOb>();
        // A place is found by its group and name joined with @, so add("_FIELDS", "OTDEL", ...) is
        // looked up as _FIELDS@OTDEL.
        auto add = [&](const char* group, const char* name, TMValue value) {
            auto* m = new TMesto(TMName(QString(), QString::fromLatin1(name), QString::fromLatin1(name), QString(),
                                        QString::fromLatin1(group), QString(), QString()),
                                 0, 0);
            m->Value = value;
            places->AddMesto(m);
        };
        // The places start blank or at zero rather than with the card's values. A place that still
        // shows "" or 0 after a run was not written by it, which is what the tests of the places
        // rely on.
        for (const char* f : {"OTDEL", "OTD_OLD", "MOL"}) add("_FIELDS", f, TMValue(QString()));
        for (const char* f : {"SUBCOD", "SUBCOD_OLD", "KOL", "CTOIM"}) add("_FIELDS", f, TMValue(0.0));
        add("OC", "OC_CHECK", TMValue(0));
        standIn.card = formCard.get();
        standIn.moves = formMoves.get();
        standIn.places = places.get();
        // SetUp has registered the components in form mode if there was no form state, so the
        // state is expected to exist here. It is filled last, once the objects it points to have
        // been built.
        TOCCardFormState* form = OCCardFormState();
        form->Open = true;
        form->MoveGrid = formMoves.get();
        form->CardTable = formCard.get();
        form->Places = places.get();
        form->Form = &standIn;
    }
    // Empties the tables; an open card form is closed first.
    void ClearTables()
    {
        // Lets a loop over cases start afresh. With the data sets gone, the next Rechain or Write
        // opens the form again and reads the new rows; kept open, it would show the rows of the
        // case before. The pointers are cleared ahead of the objects, as in TearDown.
        if (TOCCardFormState* form = OCCardFormState()) {
            form->Open = false;
            form->CardTable = form->MoveGrid = nullptr;
            form->Places = nullptr;
            form->Form = nullptr;
        }
        places.reset();
        formMoves.reset();
        formCard.reset();
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
    }
    // A card field changed as the user changes it: in the card form's working table while the
    // form is open, else in the table.
    void SetCardNumber(const char* field, double value)
    {
        // The change stays in the data set's edit buffer and is not posted, like a card the user
        // is still working on. Edit is called when the set is not yet in that state, so several
        // fields can be changed in a row.
        if (formMoves) {
            if (formCard->State() != dsEdit) formCard->Edit();
            formCard->FieldByName(QString::fromLatin1(field)).SetAsFloat(value);
            return;
        }
        // There is no WHERE, so every card in the table gets the value; the test that uses this
        // helper has a single card.
        db->Execute(QStringLiteral("UPDATE OC_NOM SET %1 = %2").arg(QString::fromLatin1(field)).arg(value));
    }
    // "none" tells a place that does not exist, or a form that is not open, from a place that
    // exists and is blank.
    QString Place(const char* name)
    {
        TMesto* m = places ? places->FindMesto(QString::fromLatin1(name)) : nullptr;
        return m ? m->Value.AsString().trimmed() : QStringLiteral("none");
    }
    // Opens the card view for the row as the after-save work does and re-chains.
    int Rechain(int rowId, const QString& type, std::initializer_list<const char*> changed = {"E_CTOIM"})
    {
        for (const char* f : changed) MarkMoveFieldChanged(QString::fromLatin1(f));
        OpenCardForm();
        ctx().Rule.CardView = std::make_unique<TNomStruct>();
        EXPECT_TRUE(ctx().Rule.CardView->Open(moveInfo, 1, rowId, QStringLiteral("N1"), StandIn()));
        const int r = RechainMoves(nullptr, moveInfo, 1, type, rowId);
        // EndRun clears the run, so the rule state is taken out before it and put back after it. A
        // second run in the same test then starts from the state in which this one ended.
        const quint8 state = ctx().Rule.RuleState;
        ctx().EndRun();
        ctx().Rule.RuleState = state;
        ResetMoveFieldChanges();
        return r;
    }
    // Each row as "ID OTD_OLD>OTDEL MOL_OLD>MOL SUBCOD_OLD>SUBCOD CONS CTOIM>E_CTOIM".
    QStringList Chain(int cod = 1)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID, OTD_OLD, OTDEL, MOL_OLD, MOL, SUBCOD_OLD, SUBCOD, CONS, CTOIM, E_CTOIM "
                                "FROM OC_MOVE WHERE COD = %1 ORDER BY ID")
                     .arg(cod);
        q.Open();
        QStringList out;
        auto n = [&](int i) { return QString::number(q.Fields()[i].AsFloat()); };
        auto t = [&](int i) { return q.Fields()[i].AsString().trimmed(); };
        for (; !q.Eof(); q.Next())
            out << n(0) + u' ' + t(1) + u'>' + t(2) + u' ' + t(3) + u'>' + t(4) + u' ' + n(5) + u'>' + n(6) + u' ' +
                       n(7) + u' ' + n(8) + u'>' + n(9);
        return out;
    }
    // The card as the database holds it; with the card form open, as its working table does.
    QString CardField(const char* field, int cod = 1)
    {
        // In form mode the value comes from the form's working table, which can hold changes that
        // are not in OC_NOM yet; `cod` plays no part then, since the form is open on one card.
        if (formMoves) {
            const TField& f = formCard->FieldByName(QString::fromLatin1(field));
            if (f.IsNull()) return QStringLiteral("null");
            // QString::number writes six significant digits, enough for the sums here but too few
            // to show a rounding error in the last bits of a double. NULL is reported as "null"
            // and so stays apart from 0 and from a blank text.
            return f.DataType() == ftString ? f.AsString().trimmed() : QString::number(f.AsFloat());
        }
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = %2").arg(QString::fromLatin1(field)).arg(cod);
        q.Open();
        const TField& f = q.Fields()[0];
        if (f.IsNull()) return QStringLiteral("null");
        return f.DataType() == ftString ? f.AsString().trimmed() : QString::number(f.AsFloat());
    }
    QString Card() { return QStringList{CardField("OTDEL"), CardField("MOL"), CardField("SUBCOD"), CardField("CTOIM")}.join(u' '); }

    // The card form as the rules are handed it, without a window: the test's data sets.
    struct TStandInCardForm final : TMoveCardForm {
        TDataSet* card = nullptr;
        TDataSet* moves = nullptr;
        TMasOb* places = nullptr;
        int changes = 0;
        TDataSet* CardRow() override { return card; }
        TDataSet* MoveRows() override { return moves; }
        TMasOb* CardPlaces() override { return places; }
        // The test's form has no transaction work of its own to join, so there is nothing to do.
        void JoinCardTransaction() override {}
        void ChangedByMoves() override { ++changes; }
    };
    // The open card form; null while none is open.
    TMoveCardForm* StandIn() { return formMoves ? &standIn : nullptr; }

    TTblInfo moveInfo;
    bool formMode = false;
    bool registered = false;
    std::unique_ptr<TQuery> formMoves, formCard;
    std::unique_ptr<TMasOb> places;
    TStandInCardForm standIn;
};

// AddChain after a correct run. The transfer keeps its own department B and group 2, and the
// change of person keeps M2; what a row does not change itself comes from the row before, so X
// becomes B in row 3. The disposal ends with blank department and person and group 0, with the
// last state in its "old" fields.
const QStringList kRechained{
    "1 >A >M1 0>1 0 0>1200",
    "2 A>B M1>M1 1>2 0 1200>1200",
    "3 B>B M1>M2 2>2 0 1200>1200",
    "4 B> M2> 2>0 0 1200>1200",
};

TEST_P(OCMoveChainTest, ALaterRowStartsFromTheStateBeforeIt)
{
    AddChain();
    EXPECT_EQ(Rechain(1, QStringLiteral("ПОСТ")), 1);
    EXPECT_EQ(S(Chain()), S(kRechained));
    // The disposal's person and group stand on the card from its "old" fields.
    EXPECT_EQ(S(Card()), "B M2 2 1200");
    EXPECT_TRUE(prompts.shown().empty());
    if (formMode) {
        // The card form's places show the card's new state (sums have no place of the map).
        EXPECT_EQ(S(Place("_FIELDS@OTDEL")), "B");
        EXPECT_EQ(S(Place("_FIELDS@MOL")), "M2");
        EXPECT_EQ(S(Place("_FIELDS@SUBCOD")), "2");
        // The sum's place still shows the 0 it was created with although the card's sum is now
        // 1200.
        EXPECT_EQ(S(Place("_FIELDS@CTOIM")), "0");
        // The rows were posted through the form's own data set.
        formMoves->Refresh();
        // The latest row is the disposal, the end of the chain, so a sum of 1200 here shows that
        // the carry went through all the rows in between.
        formMoves->Last();
        EXPECT_EQ(formMoves->FieldByName(QStringLiteral("E_CTOIM")).AsFloat(), 1200.0);
    }
}

TEST_P(OCMoveChainTest, ADisposalLeavesTheFormsPersonAndGroup)
{
    if (!formMode) GTEST_SKIP() << "the card form's places";
    AddChain();
    // The type handed to the run is the disposal's, and it alone makes the difference: the rows
    // are the same as in the test before. The department is shown as B, while person and group
    // keep the blank and the 0 the places were created with.
    Rechain(1, QStringLiteral("ВЫБ"));
    EXPECT_EQ(S(Place("_FIELDS@OTDEL")), "B");
    EXPECT_EQ(S(Place("_FIELDS@MOL")), "");
    EXPECT_EQ(S(Place("_FIELDS@SUBCOD")), "0");
}

TEST_P(OCMoveChainTest, ARowAnotherUserChangedMeanwhileIsNotOverwritten)
{
    AddChain();
    MarkMoveFieldChanged(QStringLiteral("E_CTOIM"));
    OpenCardForm();
    ctx().Rule.CardView = std::make_unique<TNomStruct>();
    ASSERT_TRUE(ctx().Rule.CardView->Open(moveInfo, 1, 1, QStringLiteral("N1"), StandIn()));
    // Another user writes row 3 between the reading and the writing.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'Q' WHERE ID = 3"));
    // Taken after the other write, so the expected chain has Q in row 3 and the old values
    // elsewhere. Row 2 comes earlier in the chain and must be unchanged too: the refusal covers
    // the whole run and not just the row in conflict.
    const QStringList before = Chain();
    const QString card = Card();
    // The run reports the conflict in a message box and returns; one OK is all it may ask for.
    prompts.Answer(mrOk);
    RechainMoves(nullptr, moveInfo, 1, QStringLiteral("ПОСТ"), 1);
    ctx().EndRun();
    EXPECT_EQ(S(Chain()), S(before));
    EXPECT_EQ(S(Card()), S(card));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("изменена другим пользователем")))
        << S(prompts.shown()[0].text);
}

TEST_P(OCMoveChainTest, RewritesRunAgainSeeRowsAnotherConnectionChanged)
{
    if (formMode) GTEST_SKIP() << "the card form holds rows of its own";
    AddChain();
    Rechain(1, QStringLiteral("ПОСТ"));
    ASSERT_EQ(S(Chain()), S(kRechained));
    // Another program changes the receipt's sum and the transfer's department; the statements
    // of the first rewrite are run again for the second.
    TDatabase other;
    // A second connection to the same database under another name. Its writes do not pass through
    // `db`, so anything the program kept from its first run gets no notice of them.
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    other.Execute(QStringLiteral("UPDATE OC_MOVE SET E_CTOIM = 1500 WHERE ID = 1"));
    other.Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'C' WHERE ID = 2"));
    other.Close();
    Rechain(1, QStringLiteral("ПОСТ"));
    // The receipt now closes at 1500 and the rows after it have no LEADER, so 1500 runs through
    // them. Department C of the transfer replaces B in row 3 and in the old department of the
    // disposal, while persons and groups stay.
    EXPECT_EQ(S(Chain()), S(QStringList{"1 >A >M1 0>1 0 0>1500", "2 A>C M1>M1 1>2 0 1500>1500",
                                        "3 C>C M1>M2 2>2 0 1500>1500", "4 C> M2> 2>0 0 1500>1500"}));
    EXPECT_EQ(S(Card()), "C M2 2 1500");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCMoveChainTest, ARewriteAfterTheDescriptionMovedAFieldToAnotherColumnWritesThatColumn)
{
    if (formMode) GTEST_SKIP() << "the card form holds rows of its own";
    AddChain();
    Rechain(1, QStringLiteral("ПОСТ"));
    ASSERT_EQ(S(Card()), "B M2 2 1200");
    // A transfer's new department goes to the card alone.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'C' WHERE ID = 2"));
    Rechain(1, QStringLiteral("ПОСТ"));
    ASSERT_EQ(S(Card()), "C M2 2 1200");
    // The card's department goes to a column of its own, and the transfer changes it again.
    db->Execute(IsFirebird(GetParam()) ? QStringLiteral("ALTER TABLE OC_NOM ADD DEP VARCHAR(10)")
                                       : QStringLiteral("ALTER TABLE OC_NOM ADD COLUMN DEP VARCHAR(10)"));
    // Both columns start with C, so the next rewrite shows which of them it wrote.
    db->Execute(QStringLiteral("UPDATE OC_NOM SET DEP = 'C'"));
    TTblInfo nom;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), nom));
    // The alias stays OTDEL and only the column behind it changes. The rules ask for fields by
    // alias, so a statement prepared for the old column must not be used again.
    for (const auto& f : nom.Fields)
        if (f->Alias == QStringLiteral("OTDEL")) f->FieldName = QStringLiteral("DEP");
    GetTblMan()->SaveTblInfo(nom, false);
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'D' WHERE ID = 2"));
    Rechain(1, QStringLiteral("ПОСТ"));
    // CardField names columns directly and sees both. The old column keeps C from the rewrite
    // before, the new one has D, and the person, whose column did not move, is still M2.
    EXPECT_EQ(S(CardField("OTDEL") + u':' + CardField("DEP") + u':' + CardField("MOL")), "C:D:M2");
}

TEST_P(OCMoveChainTest, EveryCardViewReadsTheRowsAndTheCardAsTheyAreNow)
{
    if (formMode) GTEST_SKIP() << "the card form holds rows of its own";
    AddChain();
    // A view that leaves a row out needs both the row's number and the Deleting flag while it
    // opens. The flag is taken back at once, because the context is shared and the next view would
    // otherwise open as a deletion's.
    auto view = [&](int skipId = 0) {
        ctx().Rule.Deleting = skipId != 0;
        auto v = std::make_unique<TNomStruct>();
        EXPECT_TRUE(v->Open(moveInfo, 1, skipId, QStringLiteral("N1"), StandIn()));
        ctx().Rule.Deleting = false;
        return v;
    };
    auto texts = [](const TNomStruct& v, const char* field) {
        QStringList out;
        for (const TMoveRecord& r : v.Moves) out << QString::number(RecordNumber(r, "ID")) + u':' + RecordText(r, field);
        return out;
    };
    ASSERT_EQ(S(texts(*view(), "OTDEL")), "1:A | 2:B | 3:X | 4:X");

    // Another program changes a row and the card.
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    other.Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'C' WHERE ID = 2"));
    other.Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'Q' WHERE COD = 1"));
    std::unique_ptr<TNomStruct> v = view();
    EXPECT_EQ(S(texts(*v, "OTDEL")), "1:A | 2:C | 3:X | 4:X");
    EXPECT_EQ(S(RecordText(v->Card, "OTDEL")), "Q");

    // The program's own writes: a changed row and a new one.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'D' WHERE ID = 3"));
    Add({5, "2004-03-01", u"МОЛ", "E", "X", "M3", "M2", 9, 9, 0, 1000, 1000});
    // The rows come in order of date and not of number: row 5, dated 1 March, stands between row 3
    // of 20 February and row 4 of 15 March.
    EXPECT_EQ(S(texts(*view(), "OTDEL")), "1:A | 2:C | 3:D | 5:E | 4:X");
    // A deletion's view leaves its row out, and the full view has it again.
    EXPECT_EQ(S(texts(*view(3), "OTDEL")), "1:A | 2:C | 5:E | 4:X");
    EXPECT_EQ(S(texts(*view(), "OTDEL")), "1:A | 2:C | 3:D | 5:E | 4:X");

    // Another program adds a column and fills it; the description names it.
    other.Execute(IsFirebird(GetParam()) ? QStringLiteral("ALTER TABLE OC_MOVE ADD NOTE VARCHAR(10)")
                                         : QStringLiteral("ALTER TABLE OC_MOVE ADD COLUMN NOTE VARCHAR(10)"));
    other.Execute(QStringLiteral("UPDATE OC_MOVE SET NOTE = 'n2' WHERE ID = 2"));
    other.Close();
    TTblInfo described;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), described));
    AddField(described, QStringLiteral("NOTE"), TblKind::Character, 10);
    GetTblMan()->SaveTblInfo(described, false);
    // The view reads the columns its description names, so the new field shows up once moveInfo
    // has been fetched again. Rows without a note give an empty text.
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), moveInfo));
    EXPECT_EQ(S(texts(*view(), "NOTE")), "1: | 2:n2 | 3: | 5: | 4:");
    EXPECT_EQ(S(texts(*view(), "OTDEL")), "1:A | 2:C | 3:D | 5:E | 4:X");
}

// Inside a transaction the view's rows and its card are read as they are read outside one,
// value by value and kind by kind, whatever the columns hold: whole and fractional sums, empty
// dates and texts, a text where a number is described, a row written or deleted in the
// transaction, the card changed, the program's own change of the table, a deletion's view;
// read again and again.
TEST_P(OCMoveChainTest, CardViewsInATransactionReadTheRowsAsEveryOtherViewReadsThem)
{
    if (formMode) GTEST_SKIP() << "the card form holds rows of its own";
    AddChain();
    // A row with neither date nor texts and with fractional sums, so that NULL, blank and
    // non-integer values are part of every comparison below.
    Add({5, nullptr, u"МОЛ", "", "", "", "", 0, 0, 0, 1000.25, 1000.5});
    // Writes each held slot as alias=type:value. The type is included because two ways of reading
    // can give the same text from different kinds, such as a number and a string, and the
    // comparison has to notice that. A slot without a value reads "none:null".
    auto recordText = [](const TMoveRecord& r) {
        std::string out;
        for (int i = 0; i < r.Slots(); ++i) {
            if (!r.Holds(i)) continue;
            const QVariant& x = r.At(i);
            out += r.AliasAt(i).toStdString() + "=" + (x.isValid() ? x.typeName() : "none") + ":" +
                   (x.isNull() ? std::string("null") : x.toString().toStdString()) + " ";
        }
        return out + "\n";
    };
    auto view = [&](int skipId = 0) {
        ctx().Rule.Deleting = skipId != 0;
        TNomStruct v;
        EXPECT_TRUE(v.Open(moveInfo, 1, skipId, QStringLiteral("N1"), StandIn()));
        ctx().Rule.Deleting = false;
        std::string out = "card " + recordText(v.Card);
        for (const TMoveRecord& r : v.Moves) out += recordText(r);
        return out;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, since each is committed before the next begins. A text in a
    // number column is tried on SQLite alone, which stores such a text as it is; on Firebird the
    // step changes nothing and the views are compared once more.
    const Step steps[] = {
        {"as written", [] {}},
        {"a row changed", [&] { db->Execute(QStringLiteral("UPDATE OC_MOVE SET OTDEL = 'Q', CTOIM = 12.5 WHERE ID = 2")); }},
        {"a row added", [&] { Add({6, "2004-03-02", u"ПЕРЕМ", "P", "Q", "", "", 3, 2, 0, 7, 8}); }},
        {"a row deleted", [&] { db->Execute(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = 3")); }},
        {"a text where a number is described",
         [&] {
             if (!IsFirebird(GetParam())) db->Execute(QStringLiteral("UPDATE OC_MOVE SET E_CTOIM = '12,5' WHERE ID = 4"));
         }},
        {"the number again", [&] { db->Execute(QStringLiteral("UPDATE OC_MOVE SET E_CTOIM = 3 WHERE ID = 4")); }},
        {"the card changed",
         [&] {
             db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'Q', MOL = NULL, CTOIM = 12.25, KOL = 3 WHERE COD = 1"));
         }},
        {"a text where a number of the card is described",
         [&] {
             if (!IsFirebird(GetParam())) db->Execute(QStringLiteral("UPDATE OC_NOM SET CTOIM = '12,5' WHERE COD = 1"));
         }},
        {"the card's number again", [&] { db->Execute(QStringLiteral("UPDATE OC_NOM SET CTOIM = 7 WHERE COD = 1")); }},
        {"the program's own change of the table",
         [&] {
             if (!IsFirebird(GetParam())) db->Execute(QStringLiteral("CREATE INDEX OC_MOVE_T ON OC_MOVE (OPER_TYPE)"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Outside a transaction the view reads through its data set.
        const std::string outside = view(), outsideSkip = view(2);
        db->StartTransaction();
        // The first round may have to prepare what later rounds use again, so one reading would
        // not test the repeated path.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(view(), outside) << round;
            EXPECT_EQ(view(2), outsideSkip) << round;
        }
        // A change inside the transaction is read as it is read once it is committed.
        step.change();
        const std::string inside = view(), insideSkip = view(2);
        EXPECT_EQ(view(), inside);
        db->Commit();
        EXPECT_EQ(view(), inside);
        EXPECT_EQ(view(2), insideSkip);
    }
}

TEST_P(OCMoveChainTest, ACardOfferedByItsReaderServesTheViewOnlyWhileNothingCanHaveChangedIt)
{
    if (formMode) GTEST_SKIP() << "the card form holds rows of its own";
    AddChain();
    TTblInfo nomInfo;
    ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_NOM"), nomInfo));
    TDatabase other;
    other.DatabaseName = QStringLiteral("OTHER");
    other.AliasName = QStringLiteral("TRAMIN");
    other.Params = db->Params;
    other.Open();
    // The view is always asked for card 1 here, whichever card the offer was made for.
    auto viewed = [&](int cod = 1) {
        TNomStruct v;
        EXPECT_TRUE(v.Open(moveInfo, cod, 0, QStringLiteral("N1"), StandIn()));
        return RecordText(v.Card, "OTDEL");
    };
    // The reader's row is read before the transaction and another program changes the card
    // after it: a view that takes the offer shows the row as read, one that reads shows Q.
    struct Case {
        const char* name;
        std::function<void()> meanwhile;  // after the offer, inside the transaction
        bool taken;
        // The card the offer is made for. With 2 the offered row does not answer the question for
        // card 1, so the view has to read.
        int cod = 1;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"another card", [] {}, false, 2},
        {"the program's own write of a card", [&] { db->Execute(QStringLiteral("UPDATE OC_NOM SET MOL = MOL WHERE COD = 1")); },
         false},
        {"the program's own write of a row", [&] { db->Execute(QStringLiteral("UPDATE OC_MOVE SET MOL = 'W' WHERE ID = 1")); },
         true},
        {"another transaction", [&] {
             db->Commit();
             db->StartTransaction();
         },
         false},
        {"the program's own structure change",
         [&] {
             db->Execute(IsFirebird(GetParam()) ? QStringLiteral("ALTER TABLE OC_MOVE ADD NOTE VARCHAR(10)")
                                                : QStringLiteral("ALTER TABLE OC_MOVE ADD COLUMN NOTE VARCHAR(10)"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the card back to A before the reader opens it, since the other program left Q there
        // in the case before.
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'A'"));
        TQuery card;
        card.DatabaseName = QStringLiteral("TRAMIN");
        card.SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = 1");
        card.Open();
        // Comes after the reader's Open and before the transaction starts. The reader's row then
        // still says A while a fresh reading inside the transaction finds Q, so the letter seen
        // tells which way the view went.
        other.Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'Q'"));
        db->StartTransaction();
        {
            // The offer lasts as long as this object. The block ends it before the next check,
            // which therefore has to read the card although the transaction is still the same.
            const TCardOffer offer(card, nomInfo, c.cod);
            c.meanwhile();
            // Only SQLite counts what its connection wrote; elsewhere the card is always read.
            const bool taken = c.taken && !IsFirebird(GetParam());
            EXPECT_EQ(S(viewed()), taken ? "A" : "Q");
        }
        // Without the offer the card is read.
        EXPECT_EQ(S(viewed()), "Q");
        db->Rollback();
        if (QString::fromLatin1(c.name).contains(QStringLiteral("structure"))) break;
    }
    // Outside a transaction nothing is offered.
    TQuery card;
    card.DatabaseName = QStringLiteral("TRAMIN");
    card.SQL << QStringLiteral("SELECT * FROM OC_NOM WHERE COD = 1");
    card.Open();
    other.Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'R'"));
    // The offer object is made just as before, but with no transaction open the view must not rely
    // on it, so it shows R and not the Q the reader saw.
    const TCardOffer offer(card, nomInfo, 1);
    EXPECT_EQ(S(viewed()), "R");
    other.Close();
}

TEST_P(OCMoveChainTest, TheModeAndTheChangedFieldsDecideWhetherToRechain)
{
    // The chain as AddChain wrote it, with the stale fields in place: what a run must leave when
    // it decides not to re-chain.
    const QStringList untouched{
        "1 >A >M1 0>1 0 0>1200",
        "2 X>B Z>Z 9>2 0 1000>1000",
        "3 X>X Z>M2 9>9 0 1000>1000",
        "4 X>X Z>X 9>9 0 1000>1000",
    };
    struct Case {
        const char* mode;
        std::initializer_list<const char*> changed;
        bool rechained;
    } cases[] = {
        {"1", {"E_CTOIM"}, true},
        {"2", {"E_CTOIM"}, true},   // asking is the same as re-chaining from the row
        {"3", {"E_CTOIM"}, false},  // never
        {"1", {"NOM_DOC"}, false},  // no watched field changed
        {"1", {}, false},
        {"0", {"OTDEL"}, true},     // from the first row
    };
    for (const Case& c : cases) {
        ClearTables();
        AddChain();
        SetSetting(u"cfg_OCIMoveC", c.mode);
        Rechain(1, QStringLiteral("ПОСТ"), c.changed);
        EXPECT_EQ(S(Chain()), S(c.rechained ? kRechained : untouched)) << c.mode;
        // The card follows its latest row either way.
        EXPECT_EQ(S(CardField("CTOIM")), std::string(c.rechained ? "1200" : "1000")) << c.mode;
    }
}

TEST_P(OCMoveChainTest, ASingleRowIsNotRechainedButTheCardIsWritten)
{
    AddCard();
    // The old department Q would be cleared or replaced if the row were treated as part of a
    // chain; it must still be there afterwards.
    Add({1, "2004-01-10", u"ПОСТ", "A", "Q", "M1", "", 1, 0, 0, 0, 500, u"ОСУМ"});
    Rechain(1, QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(Chain()), "1 Q>A >M1 0>1 0 0>500");
    EXPECT_EQ(S(Card()), "A M1 1 500");
}

TEST_P(OCMoveChainTest, TheLeaderDecidesTheClosingSum)
{
    // The receipt closes at 200, so row 2 opens at 200 whatever its LEADER. Its own 100 to 130 is
    // then read in three ways: ОСУМ keeps the change, 200 + 30 = 230; КСУМ keeps the closing sum,
    // 130; a blank one takes over the opening sum, 200. Row 3 has no LEADER and passes on what it
    // gets.
    struct Case {
        const char16_t* leader;
        const char* second;
        const char* third;
    } cases[] = {
        {u"ОСУМ", "200>230", "230>230"},
        {u"КСУМ", "200>130", "130>130"},
        {u"", "200>200", "200>200"},
    };
    for (const Case& c : cases) {
        ClearTables();
        AddCard();
        Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 200, u"ОСУМ"});
        Add({2, "2004-02-10", u"МОДЕР", "A", "A", "M", "M", 1, 1, 0, 100, 130, c.leader});
        Add({3, "2004-03-10", u"ПЕРЕОЦ", "A", "A", "M", "M", 1, 1, 0, 0, 0});
        Rechain(1, QStringLiteral("ПОСТ"));
        const QStringList chain = Chain();
        ASSERT_EQ(chain.size(), 3);
        EXPECT_TRUE(chain[1].endsWith(QString::fromLatin1(c.second))) << chain[1].toStdString();
        EXPECT_TRUE(chain[2].endsWith(QString::fromLatin1(c.third))) << chain[2].toStdString();
    }
}

TEST_P(OCMoveChainTest, SumsAreRewrittenToTheKopeck)
{
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 0.1, u"ОСУМ"});
    Add({2, "2004-02-10", u"МОДЕР", "A", "A", "M", "M", 1, 1, 0, 0.3, 0.5, u"ОСУМ"});
    Add({3, "2004-03-10", u"МОДЕР", "A", "A", "M", "M", 1, 1, 0, 0.7, 0.9, u"ОСУМ"});
    Rechain(1, QStringLiteral("ПОСТ"));
    // 0.1 + (0.5 - 0.3) + (0.9 - 0.7) in doubles is not 0.5; rounded at each step it is.
    TQuery q;
    // The sums are read as doubles and compared exactly. Chain() writes six digits and would show
    // 0.5 for a value that is off in its last bits.
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT CTOIM, E_CTOIM FROM OC_MOVE WHERE ID = 3");
    q.Open();
    EXPECT_EQ(q.Fields()[0].AsFloat(), 0.3);
    EXPECT_EQ(q.Fields()[1].AsFloat(), 0.5);
    EXPECT_EQ(S(CardField("CTOIM")), "0.5");
}

TEST_P(OCMoveChainTest, ClosedPeriodsAndMixedChangesKeepTheirSums)
{
    AddCard();
    // The last closed month is February 2004. Row 2 of 10 February falls into it, while rows 3 and
    // 4 of March lie after it.
    period.LastClosed = QStringLiteral("200402");
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 300, u"ОСУМ"});
    Add({2, "2004-02-10", u"ПЕРЕОЦ", "A", "A", "M", "M", 1, 1, 0, 100, 100, u"", u"", 7, 7});
    Add({3, "2004-03-10", u"ПЕРЕОЦ", "A", "A", "M", "M", 1, 1, 0, 100, 100, u"", u"СМЕС", 7, 7});
    Add({4, "2004-03-20", u"ПЕРЕОЦ", "A", "A", "M", "M", 1, 1, 0, 100, 100, u"", u"", 8, 8});
    Rechain(1, QStringLiteral("ПОСТ"));
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL << QStringLiteral("SELECT CTOIM, E_CTOIM, S_IZNOC, E_IZNOC FROM OC_MOVE ORDER BY ID");
    // Read by ID, which here is also the order of the dates. Each text is the cost from>to,
    // followed by the wear from>to.
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << QStringLiteral("%1>%2 %3>%4")
                    .arg(q.Fields()[0].AsFloat())
                    .arg(q.Fields()[1].AsFloat())
                    .arg(q.Fields()[2].AsFloat())
                    .arg(q.Fields()[3].AsFloat());
    // Row 2 lies in the closed period: its cost follows, its wear does not; row 3 is a mixed
    // change after it and keeps every sum; row 4 takes the cost from row 2 and the wear
    // carried from the receipt, since neither row 2 nor row 3 passed its wear on.
    EXPECT_EQ(S(rows), S(QStringList{"0>300 0>0", "300>300 7>7", "100>100 7>7", "300>300 0>0"}));
}

TEST_P(OCMoveChainTest, DeletingARowRechainsFromItsSnapshot)
{
    struct Case {
        int deleted;
        const char* date;
        QStringList chain;
    } cases[] = {
        // The earliest row: the rest start from its state, CONS back to 0.
        // (the deleted receipt had no old person, so neither has the transfer after it).
        {1, "2004-01-10", {"2 A>B >M1 1>2 0 1200>1200", "3 B>B >M2 2>2 0 1200>1200", "4 B> M2> 2>0 0 1200>1200"}},
        // The latest row: nothing is later, nothing re-chained.
        {4, "2004-03-15", {"1 >A >M1 0>1 1 0>1200", "2 X>B Z>Z 9>2 0 1000>1000", "3 X>X Z>M2 9>9 0 1000>1000"}},
    };
    for (const Case& c : cases) {
        ClearTables();
        AddChain();
        // Gives the receipt a CONS that no other row has. After the receipt is deleted the rest
        // must stand at 0, and when the last row is deleted the receipt must still show 1.
        db->Execute(QStringLiteral("UPDATE OC_MOVE SET CONS = 1 WHERE ID = 1"));
        // A deletion is prepared in this order: the flag, the date and the snapshot of the row
        // first, then the view, and the row itself goes last. When the chain is rewritten the row
        // can no longer be read, so its state comes from the snapshot: A, group 1, M1 and 1200 in
        // the first case. The form is never opened here, so both modes work on the tables.
        ctx().Rule.Deleting = true;
        ctx().Rule.DeletedDate = QDate::fromString(QString::fromLatin1(c.date), u"yyyy-MM-dd");
        ctx().Rule.Snapshot = {QStringLiteral("A"), QString(), 1.0,  QStringLiteral("M1"), QString(), 1200.0,
                               0.0,                 0.0,       0.0,  0.0,                 1.0,       0.0};
        ctx().Rule.CardView = std::make_unique<TNomStruct>();
        ASSERT_TRUE(ctx().Rule.CardView->Open(moveInfo, 1, c.deleted, QStringLiteral("N1"), StandIn()));
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE WHERE ID = %1").arg(c.deleted));
        RechainMoves(nullptr, moveInfo, 1, QStringLiteral("ПОСТ"), c.deleted);
        ctx().EndRun();
        ctx().Rule.RuleState = 1;
        EXPECT_EQ(S(Chain()), S(c.chain)) << c.deleted;
        // With the receipt gone its 1200 still runs on through the rows from the snapshot. With
        // the disposal gone, row 3 is the latest and gives its own 1000.
        EXPECT_EQ(S(CardField("CTOIM")), std::string(c.deleted == 1 ? "1200" : "1000"));
    }
}

TEST_P(OCMoveChainTest, AFailureHalfWayLeavesTheChainAndTheCard)
{
    AddChain();
    int writes = 0;
    ctx().BeforeWrite = [&](const QString&, int) {
        // The second write fails, so one has already been made by then and has to be undone; a
        // failure on the first would not show that.
        if (++writes == 2) throw Exception(QStringLiteral("сбой записи"));
    };
    const QStringList before = Chain();
    const QString card = Card();
    // The run catches the exception and shows its text, so the test waits for a message and not
    // for a throw.
    prompts.Answer(mrOk, QStringLiteral("сбой записи"));
    Rechain(1, QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(Chain()), S(before));
    EXPECT_EQ(S(Card()), S(card));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.shown().back().text.contains(QStringLiteral("сбой записи")));
    // Once the fault is gone the same run goes through.
    ctx().BeforeWrite = nullptr;
    // Shows that the failed run left nothing behind, neither an open transaction nor a
    // half-changed data set, that would stop the next one.
    Rechain(1, QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(Chain()), S(kRechained));
}

TEST_P(OCMoveChainTest, ApostrophesInCodesAreWrittenBackUnchanged)
{
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "O'B", "", "D'Art", "", 1, 0, 0, 0, 100, u"ОСУМ"});
    // The X values are stale and must be replaced by the receipt's codes. Those are read from one
    // row and written to the next and to the card, so the apostrophes have to survive the way back
    // into the database.
    Add({2, "2004-02-10", u"КОНС", "X", "X", "X", "X", 1, 1, 1, 100, 100});
    Rechain(1, QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(Chain()[1]), "2 O'B>O'B D'Art>D'Art 1>1 1 100>100");
    EXPECT_EQ(S(CardField("OTDEL")), "O'B");
    EXPECT_EQ(S(CardField("CONS")), "1");
}

TEST_P(OCMoveChainTest, AMissingCardIsNamedByItsInventoryNumber)
{
    // A row for card 7 without a card in OC_NOM. The view must refuse to open, and its message
    // must carry the inventory number it was given, apostrophe included, and not the card's
    // number.
    Add({1, "2004-01-10", u"ПОСТ", "A"}, 7);
    TNomStruct view;
    prompts.Answer(mrOk);
    EXPECT_FALSE(view.Open(moveInfo, 7, 1, QStringLiteral("INV'7"), nullptr));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, MoveText(MoveMsg::CardNotFound) + QStringLiteral("INV'7") +
                                           MoveText(MoveMsg::CardNotFoundTail));
}

// --- writing the card ---

class OCMoveCardTest : public OCMoveChainTest {
protected:
    // Writes the card from its rows as a card change does (no question) or a save (asked).
    void Write(const QString& type, bool ask = false)
    {
        // The form is opened before the view so that StandIn() already has something to return. No
        // row is singled out, hence the 0, and no fields are marked, because the card is written
        // from the rows as they stand.
        OpenCardForm();
        ctx().Rule.CardView = std::make_unique<TNomStruct>();
        ASSERT_TRUE(ctx().Rule.CardView->Open(moveInfo, 1, 0, QStringLiteral("N1"), StandIn()));
        WriteCardFromMoves(nullptr, moveInfo, 1, ask, type);
        // Kept over EndRun as in Rechain, so a test that writes the card several times goes on
        // from the state the last write left.
        const quint8 state = ctx().Rule.RuleState;
        ctx().EndRun();
        ctx().Rule.RuleState = state;
    }
};

TEST_P(OCMoveCardTest, TheCardFollowsItsRows)
{
    // Each case checks one field of the card. `type` is the operation handed to the run and can
    // differ from the row's own: a disposal row gives the card its old person P1 under ПОСТ, while
    // under ВЫБ the card keeps OLD. The residual tax value is 90 less the card's N_AMORT of 10,
    // which makes 80; the row of May lies past the current period of March and still supplies 77,
    // being the only one.
    struct Case {
        const char* name;
        std::vector<Move> rows;
        const char16_t* type;
        const char* field;
        const char* expected;
    } cases[] = {
        {"disposal: department from its old one",
         {{1, "2004-01-10", u"ВЫБ", "", "D1", "", "P1", 0, 4}}, u"ПОСТ", "OTDEL", "D1"},
        {"disposal: person from the old one", {{1, "2004-01-10", u"ВЫБ", "", "D1", "", "P1", 0, 4}}, u"ПОСТ", "MOL", "P1"},
        {"disposal: group from the old one", {{1, "2004-01-10", u"ВЫБ", "", "D1", "", "P1", 0, 4}}, u"ПОСТ", "SUBCOD", "4"},
        {"a disposal keeps the card's person", {{1, "2004-01-10", u"ВЫБ", "", "D1", "", "P1", 0, 4}}, u"ВЫБ", "MOL", "OLD"},
        {"CONS 2 never reaches the card", {{1, "2004-01-10", u"КОНС", "A", "", "", "", 0, 0, 2}}, u"КОНС", "CONS", "0"},
        {"conservation reaches it", {{1, "2004-01-10", u"КОНС", "A", "", "", "", 0, 0, 1}}, u"КОНС", "CONS", "1"},
        {"tax value from a receipt",
         {{1, "2004-01-10", u"ПОСТ", "A", "", "", "", 0, 0, 0, 0, 0, u"", u"", 0, 0, 90}}, u"ПОСТ", "N_PERV", "90"},
        {"not from another type",
         {{1, "2004-01-10", u"МОДЕР", "A", "", "", "", 0, 0, 0, 0, 0, u"", u"", 0, 0, 90}}, u"МОДЕР", "N_PERV", "50"},
        {"residual tax value less N_AMORT",
         {{1, "2004-01-10", u"ПОСТ", "A", "", "", "", 0, 0, 0, 0, 0, u"", u"", 0, 0, 90}}, u"ПОСТ", "N_OST_K", "80"},
        {"no row up to the period: sums from the latest", {{1, "2004-05-10", u"ПОСТ", "A", "", "", "", 0, 0, 0, 0, 77}},
         u"ПОСТ", "CTOIM", "77"},
    };
    for (const Case& c : cases) {
        ClearTables();
        AddCard();
        for (const Move& m : c.rows) Add(m);
        Write(QString::fromUtf16(c.type));
        EXPECT_EQ(S(CardField(c.field)), std::string(c.expected)) << c.name;
    }
}

TEST_P(OCMoveCardTest, ResidualTaxValueTakesNAmniKWhenItIsNotBlank)
{
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "", "", 0, 0, 0, 0, 0, u"", u"", 0, 0, 90});
    // Zero is a value and not a blank, so it is what gets deducted: 90 - 0 = 90, where N_AMORT
    // would have given 80. With 25.55 the result is 90 - 25.55 = 64.45. In form mode this first
    // change goes to the table, as the form is not open yet, and the second to its working table.
    SetCardNumber("N_AMNI_K", 0);
    Write(QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(CardField("N_OST_K")), "90");
    SetCardNumber("N_AMNI_K", 25.55);
    Write(QStringLiteral("ПОСТ"));
    EXPECT_EQ(S(CardField("N_OST_K")), "64.45");
}

TEST_P(OCMoveCardTest, AClosedCurrentPeriodLeavesTheCardSilently)
{
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 500});
    // The current period gets an entry of its own and is marked closed there; LastClosed stays
    // empty, so it is this mark that holds the card back. The write is asked for with a question,
    // and even that must not appear.
    period.Periods.push_back({QStringLiteral("200403"), std::make_unique<TWrkClPer>()});
    period.Periods.back().Info->Closed = true;
    Write(QStringLiteral("ПОСТ"), true);
    EXPECT_EQ(S(Card()), "OLD OLD null 0");
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_P(OCMoveCardTest, TheQuestionIsAskedOnlyWhenTheCardDiffers)
{
    // Starts from state 0, not the 1 that SetUp gives, so that the question can come up at all.
    ctx().Rule.RuleState = 0;
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 500, u"", u"", 0, 0, 90});
    prompts.Answer(mrNo);
    Write(QStringLiteral("ПОСТ"), true);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Внесение изменений в карточку основного средства"));
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("Отразить изменение информации  о поступлении\n в карточке основного средства ?"));
    // Refusing must leave every field alone, the group that was never filled included. The next
    // write finds the same difference and asks again.
    EXPECT_EQ(S(Card()), "OLD OLD null 0");  // No leaves it

    prompts.Answer(mrYes);
    Write(QStringLiteral("ПОСТ"), true);
    EXPECT_EQ(S(Card()), "A M 1 500");
    EXPECT_EQ(S(CardField("N_OST_K")), "80");
    // Written once, the card agrees with its rows: the residual tax value read from the tax
    // value less amortisation asks nothing again.
    const size_t shown = prompts.shown().size();
    Write(QStringLiteral("ПОСТ"), true);
    EXPECT_EQ(prompts.shown().size(), shown);
}

TEST_P(OCMoveCardTest, TheSettingTwoNeverCarriesAMoveIntoTheCard)
{
    ctx().Rule.RuleState = 0;
    // This setting governs the way from the rows to the card and is separate from cfg_OCIMoveC,
    // which governs the re-chaining of the rows. With 2 the run neither writes nor asks, although
    // the card differs and a question was allowed.
    SetSetting(u"cfg_OCIMoveC1", "2");
    AddCard();
    Add({1, "2004-01-10", u"ПОСТ", "A", "", "M", "", 1, 0, 0, 0, 500});
    Write(QStringLiteral("ПОСТ"), true);
    EXPECT_EQ(S(Card()), "OLD OLD null 0");
    EXPECT_TRUE(prompts.shown().empty());
}

// These suites run with no card form, on the tables alone, once for each server.
INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveChainTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveCardTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace

// The name CardForm is more than a label: SetUp looks for the prefix "CardForm/" in the suite's
// name and opens the form for these runs. Under another name the tests would still pass, but would
// repeat the runs without a form.
INSTANTIATE_TEST_SUITE_P(CardForm, OCMoveChainTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
INSTANTIATE_TEST_SUITE_P(CardForm, OCMoveCardTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);
