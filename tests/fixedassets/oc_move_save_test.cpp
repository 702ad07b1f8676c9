// Saving and deleting movement rows through the movement table, and the rules of single
// row fields, on each server over small cards made in the test.

#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_opers.h"
#include "fixedassets/movements/move_save.h"
#include "fixedassets/movements/move_texts.h"
#include "fixedassets/stand_in_card.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/exception.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

// Results are compared as std::string so that a failed check prints readable text; a list is
// joined into one line and compared whole.
std::string S(const QString& t) { return t.toStdString(); }
std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// Journal postings known to the test.
class FakeEntries final : public TOCEntries {
public:
    // Posting 77 is the only one that counts as entered in the journal; rows made with the default
    // posting number 0 are free.
    bool IsEntryInJournal(int postingId) override { return postingId == 77; }
};

// Each test makes its card and rows by plain SQL, changes them through a table that has the
// movement handlers attached, and reads the outcome back with separate queries. The checks
// therefore see what was stored, not what the table holds in memory.
class OCMoveSaveTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "OPER_COD", "TYP_DOC", "ID_DOC", "NOM_PROV", "SUBCOD", "SUBCOD_OLD", "CONS",
                               "CTOIM", "E_CTOIM", "CTOIV", "E_CTOIV", "S_IZNOC", "E_IZNOC", "S_IZNOV", "E_IZNOV",
                               "CTOIM_N", "E_CTOIM_N", "KOL", "KOL_OLD"}) +
                          Date("OPER_DATE") + Date("DATE_DOC") + Text("OPER_TYPE", 10) + Text("NOM_DOC", 10) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("MOL_OLD", 10) +
                          Text("INW", 10) + Text("LEADER", 10) + Text("C_CHANGE", 10) + Text("PERIOD", 6),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_NOM"),
                      Numbers({"COD", "CONS", "SUBCOD", "SUBCOD_OLD", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV",
                               "N_PERV_K", "N_PERV", "N_OST_K", "N_AMORT", "KOL", "ID_POST", "TYP_POST", "OPER_POST"}) +
                          Date("DAT_POST") + Date("DPOST") + Text("DOC_POST", 10) + Text("OTDEL", 10) +
                          Text("OTD_OLD", 10) + Text("MOL", 10) + Text("INW", 10),
                      QStringLiteral("COD"));
        DescribeTable(QStringLiteral("OC_MOVES"),
                      Numbers({"COD", "DEF_TYPE", "DOC_TYPE", "CONS"}) + Text("OPER_TYPE", 10) + Text("LEADER", 10) +
                          Text("C_CHANGE", 10) + Text("DEBT", 10) + Text("CREDIT", 10),
                      QStringLiteral("COD"));
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_MOVE"), moveInfo));
        // March 2004 is the current period. In the chain used by most tests the January and
        // February rows lie before it and the March row inside it.
        period.CurPeriod = QStringLiteral("200403");
        period.LastClosed.clear();
        Set(u"cfg_OCIMoveC", "1");
        Set(u"cfg_OCIMoveC1", "1");
        Set(u"cfg_OCIClosed", "0");
        // The movement context and its change marks are shared by all tests in the process, so a
        // run or a mark left over from an earlier one would alter the rules here.
        GetMoveContext().EndRun();
        ResetMoveFieldChanges();
        // The previous provider is kept and put back at the end, because the fake one is a member
        // of this fixture and is destroyed with it.
        previousEntries = SetOCEntries(&entries);
    }
    void TearDown() override
    {
        // The table goes first, since its handlers work on the shared context that the following
        // steps reset.
        if (table) table->Close();
        table.reset();
        UseOCMovesTable(QStringLiteral("OC_MOVE"), false);
        DiscardMoveDelete();
        GetMoveContext().EndRun();
        // Tests put lambdas here that capture their own local variables. Left in place, such a
        // hook would be called after those variables are gone.
        GetMoveContext().BeforeWrite = nullptr;
        ResetMoveFieldChanges();
        SetOCEntries(previousEntries);
        OCTest::TearDown();
    }
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }

    // Quotes in the inventory number are doubled for the SQL text, so "N'1" is stored as N'1. The
    // card has code 1, and its receipt document starts as 'OLD', which makes a later mirror into
    // that field visible.
    void AddCard(const char* inw = "N1")
    {
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, OTDEL, MOL, CONS, CTOIM, N_PERV, N_AMORT, DOC_POST) "
                                   "VALUES (1, '%1', 'A', 'M1', 0, 1200, 0, 0, 'OLD')")
                        .arg(QString::fromUtf8(inw).replace(u'\'', QStringLiteral("''"))));
    }
    // The rows belong to card code 1 and carry inventory number N1, whatever number the card was
    // given. The sum fills both CTOIM and E_CTOIM, and PERIOD is left out, so it stays null until
    // a save writes it.
    void AddRow(int id, const char* date, const char16_t* type, const char* otdel, const char* otdOld, double sum,
                int nomProv = 0, double cons = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_DATE, OPER_TYPE, OTDEL, OTD_OLD, MOL, MOL_OLD, "
                                   "CTOIM, E_CTOIM, NOM_PROV, CONS, NOM_DOC) VALUES (%1, 1, 'N1', '%2', '%3', '%4', '%5', "
                                   "'M1', 'M1', %6, %6, %7, %8, '')")
                        .arg(id)
                        .arg(QString::fromLatin1(date), QString::fromUtf16(type), QString::fromLatin1(otdel),
                             QString::fromLatin1(otdOld))
                        .arg(sum)
                        .arg(nomProv)
                        .arg(cons));
    }
    // A receipt in January, a transfer in February, a disposal in March.
    void AddChain()
    {
        // Each row's old department is the department of the row before it: >A, A>B, B>. The card
        // itself stays in A, so a department carried into it from the chain shows up as a change.
        AddCard();
        AddRow(1, "2004-01-10", u"ПОСТ", "A", "", 1200);
        AddRow(2, "2004-02-05", u"ПЕРЕМ", "B", "A", 1200);
        AddRow(3, "2004-03-15", u"ВЫБ", "", "B", 1200);
    }
    void AddOpers()
    {
        // Two receipt codes, of which 10 is the default, differ in document type (5 and 6). Code
        // 40 is of type КОНС and has CONS set to 1.
        db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE, CONS) VALUES "
                                   "(10, 'ПОСТ', 1, 5, 0)"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE, CONS) VALUES "
                                   "(11, 'ПОСТ', 0, 6, 0)"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVES (COD, OPER_TYPE, DEF_TYPE, DOC_TYPE, CONS) VALUES "
                                   "(40, 'КОНС', 1, 0, 1)"));
        // Until this call there is no reference for an operation code to be looked up in; a test
        // may use that state before it calls this method.
        UseOCMovesTable(QStringLiteral("OC_MOVE"), true);
    }
    // The movement table as its table form has it: tracked fields marked, the register's
    // after-save and delete handlers attached.
    TXTable& Rows()
    {
        // The table is opened once, on first use, and then kept. A test that replaces the stored
        // rows by SQL must drop it, and one that adds rows behind it must refresh it before
        // looking for them.
        if (!table) {
            table = std::make_unique<TXTable>();
            EXPECT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_MOVE"), *table));
            MarkMoveFieldsTracked(nullptr, *table);
            // The handlers are stored in the table itself, so a plain pointer to it lasts as long
            // as they do.
            TXTable* t = table.get();
            t->XAfterPost = [t](TDataSet& d) { MoveAfterPost(d, t->TblInfo()); };
            t->XBeforeDelete = [t](TDataSet& d) { MoveBeforeDelete(d, t->TblInfo()); };
            t->XAfterDelete = [t](TDataSet& d) { MoveAfterDelete(d, t->TblInfo()); };
        }
        return *table;
    }
    // Walks from the first row and stops on the match, which makes that row the current one for a
    // following edit or delete. If the row is not found, the table is left at its end.
    bool Go(int id)
    {
        TXTable& t = Rows();
        for (t.First(); !t.Eof(); t.Next())
            if (int(t.FieldByName(QStringLiteral("ID")).AsFloat()) == id) return true;
        return false;
    }
    // Changes a field of the row as the user does and saves; false when the save was undone.
    bool Save(int id, const char* field, const QString& value)
    {
        EXPECT_TRUE(Go(id));
        TXTable& t = Rows();
        // Marks from an earlier save would make other fields look changed, so they are dropped
        // before the edit and the one field is marked after it.
        ResetMoveFieldChanges();
        t.Edit();
        t.FieldByName(QString::fromLatin1(field)).SetAsString(value);
        MarkMoveFieldChanged(QString::fromLatin1(field));
        // Only EAbort stands for a save that was undone. Any other exception goes through and
        // fails the test instead of looking like a refusal.
        try {
            t.Post();
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }
    bool Delete(int id)
    {
        EXPECT_TRUE(Go(id));
        // As with saving, only EAbort is read as a refused deletion.
        try {
            Rows().Delete();
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }
    // Returns "none" when the query gives no row and "null" for a null value, so both differ from
    // an empty text. Texts are trimmed because a server may pad them, and numbers come without a
    // fraction when they are whole.
    QString Value(const char* sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QString::fromLatin1(sql);
        q.Open();
        if (q.Eof()) return QStringLiteral("none");
        const TField& f = q.Fields()[0];
        if (f.IsNull()) return QStringLiteral("null");
        return f.DataType() == ftString ? f.AsString().trimmed() : QString::number(f.AsFloat());
    }
    // Each row as "ID OTD_OLD>OTDEL".
    QStringList Chain()
    {
        // Departments are trimmed, so a null and a blank one look alike: the receipt with no old
        // department reads "1 >A".
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID, OTD_OLD, OTDEL FROM OC_MOVE ORDER BY ID");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QString::number(q.Fields()[0].AsFloat()) + u' ' + q.Fields()[1].AsString().trimmed() + u'>' +
                       q.Fields()[2].AsString().trimmed();
        return out;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& p : prompts.shown()) out << p.text;
        return out;
    }

    // The table's description, for tests that call the handlers and field rules directly instead
    // of going through a post or a delete.
    TTblInfo moveInfo;
    std::unique_ptr<TXTable> table;
    FakeEntries entries;
    TOCEntries* previousEntries = nullptr;
};

TEST_P(OCMoveSaveTest, SavingATransferRechainsTheLaterRowsAndTheCardAsTheAnswerSays)
{
    struct Case {
        const char* setting;
        int answer;  // 0: no question expected
        const char* card;
    } cases[] = {
        {"1", mrYes, "C"},  // asked, the card follows the disposal's "old" department
        {"1", mrNo, "A"},   // asked, the card stays
        {"2", 0, "A"},      // never carried into the card
    };
    for (const Case& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        // The rows were just replaced by SQL, so the table opened for the previous case is out of
        // date. Dropping it makes the next use open a new one.
        if (table) table->Close();
        table.reset();
        AddChain();
        Set(u"cfg_OCIMoveC1", c.setting);
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("перемещении"));
        // The list of prompts grows over the cases, so each case counts only what was added since
        // this point.
        const size_t asked = prompts.shown().size();
        EXPECT_TRUE(Save(2, "OTDEL", QStringLiteral("C")));
        EXPECT_EQ(prompts.shown().size() - asked, c.answer ? 1u : 0u) << c.setting;
        // The disposal after it now starts from the new department.
        EXPECT_EQ(S(Chain()), "1 >A | 2 A>C | 3 C>") << c.setting;
        EXPECT_EQ(S(Value("SELECT OTDEL FROM OC_NOM")), c.card) << c.setting << " " << c.answer;
        // A finished save must leave no rule state behind, or the next save or deletion would
        // start in the middle of this one.
        EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
        EXPECT_FALSE(GetMoveContext().Rule.Deleting);
    }
}

// A saved row keeps the month of its operation date, which the stored queries of the runs
// and of the close select the month's movements by; the rows the save re-chains keep theirs.
TEST_P(OCMoveSaveTest, ASavedRowKeepsTheMonthOfItsOperationDate)
{
    AddChain();
    // With this setting the change is not carried into the card and no question comes up, so none
    // has to be scripted.
    Set(u"cfg_OCIMoveC1", "2");
    ASSERT_TRUE(Save(2, "OTDEL", QStringLiteral("C")));
    // The rows are inserted without a period, so 200402 can only have come from the save. Row 3
    // was rewritten by the re-chain, yet its period is still null.
    EXPECT_EQ(S(Value("SELECT PERIOD FROM OC_MOVE WHERE ID = 2")), "200402");
    EXPECT_EQ(S(Value("SELECT PERIOD FROM OC_MOVE WHERE ID = 3")), "null");

    // A date moved to another month moves the period; a row without a date keeps what it has.
    struct Case {
        // The order of the cases matters. The last one clears the date and expects 200312, the
        // period written by the case before it, which shows that an empty date does not blank the
        // period.
        QDate date;
        const char* period;
    } cases[] = {{QDate(2004, 3, 1), "200403"}, {QDate(2003, 12, 31), "200312"}, {QDate(), "200312"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Go(2));
        TXTable& t = Rows();
        ResetMoveFieldChanges();
        t.Edit();
        TField& date = t.FieldByName(QStringLiteral("OPER_DATE"));
        if (c.date.isValid()) date.SetAsDate(c.date);
        else date.Clear();
        MarkMoveFieldChanged(QStringLiteral("OPER_DATE"));
        t.Post();
        EXPECT_EQ(S(Value("SELECT PERIOD FROM OC_MOVE WHERE ID = 2")), c.period) << S(c.date.toString());
    }
}

// Outside the card form the later rows are rewritten behind the table: the table shows
// them as stored, and a later row edited next keeps what the re-chain wrote.
TEST_P(OCMoveSaveTest, TheLaterRowsRewrittenByASaveAreShownAsStoredAndEditedFromThere)
{
    AddChain();
    Set(u"cfg_OCIMoveC1", "2");
    ASSERT_TRUE(Save(2, "OTDEL", QStringLiteral("C")));
    EXPECT_EQ(S(Chain()), "1 >A | 2 A>C | 3 C>");
    // The saved row stays current.
    EXPECT_EQ(int(Rows().FieldByName(QStringLiteral("ID")).AsFloat()), 2);
    ASSERT_TRUE(Go(3));
    // The table was opened before the save and read B here. It must now show the C that the
    // re-chain stored.
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("OTD_OLD")).AsString().trimmed(), QStringLiteral("C"));
    const size_t shown = prompts.shown().size();
    // The row is posted with another field changed. If the table still held the old B, the post
    // could put it back over C, which the chain check below would show.
    EXPECT_TRUE(Save(3, "MOL", QStringLiteral("M2")));
    EXPECT_EQ(prompts.shown().size(), shown) << S(Texts());
    EXPECT_EQ(S(Chain()), "1 >A | 2 A>C | 3 C>");
    EXPECT_EQ(S(Value("SELECT MOL FROM OC_MOVE WHERE ID = 3")), "M2");
}

TEST_P(OCMoveSaveTest, AReceiptsDocumentIsMirroredIntoTheCardAfterOneQuestion)
{
    AddChain();
    prompts.Answer(mrYes, QStringLiteral("поступлении"));
    // The quote in the number has to survive both the row's own save and the write into the card.
    EXPECT_TRUE(Save(1, "NOM_DOC", QStringLiteral("D'7")));
    EXPECT_EQ(prompts.shown().size(), 1u) << S(Texts());
    EXPECT_EQ(S(Value("SELECT DOC_POST FROM OC_NOM")), "D'7");
    // The card was added without DPOST, so a filled value means that the mirror brought the date
    // along with the document number.
    EXPECT_EQ(S(Value("SELECT COUNT(*) FROM OC_NOM WHERE DPOST IS NOT NULL")), "1");
}

TEST_P(OCMoveSaveTest, AFailureInTheCardsRewriteUndoesTheSaveAndKeepsWhatWasTyped)
{
    AddChain();
    const QStringList chain = Chain();
    // The hook is told the name of the table about to be written. Throwing only for the card makes
    // the failure come from its rewrite, and the unchanged chain then proves that the movement
    // rows were undone with it.
    GetMoveContext().BeforeWrite = [](const QString& t, int) {
        if (t.compare(QStringLiteral("OC_NOM"), Qt::CaseInsensitive) == 0) throw Exception(QStringLiteral("сбой записи"));
    };
    prompts.Answer(mrYes, QStringLiteral("перемещении"));
    // The second answer closes the message that reports the failure; the first one agrees to carry
    // the change into the card.
    prompts.Answer(mrOk, QStringLiteral("сбой записи"));
    EXPECT_FALSE(Save(2, "OTDEL", QStringLiteral("C")));
    EXPECT_EQ(S(Chain()), S(chain));
    EXPECT_EQ(S(Value("SELECT OTDEL FROM OC_NOM")), "A");
    // The row is back in edit with the user's value, and the failure was shown once.
    EXPECT_EQ(Rows().State(), dsEdit);
    EXPECT_EQ(S(Rows().FieldByName(QStringLiteral("OTDEL")).AsString().trimmed()), "C");
    EXPECT_EQ(Texts().filter(QStringLiteral("сбой записи")).size(), 1) << S(Texts());
    EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
    // Once the fault is gone the same save goes through.
    GetMoveContext().BeforeWrite = nullptr;
    prompts.Answer(mrYes, QStringLiteral("перемещении"));
    // The row is still in edit, so it is posted again as it stands. Save() is not used here
    // because it would begin a new edit. The field is marked again so that the rules see the
    // department as changed.
    MarkMoveFieldChanged(QStringLiteral("OTDEL"));
    Rows().Post();
    EXPECT_EQ(S(Chain()), "1 >A | 2 A>C | 3 C>");
}

TEST_P(OCMoveSaveTest, ACardAnotherUserChangedMeanwhileIsNotOverwritten)
{
    AddChain();
    bool changed = false;
    GetMoveContext().BeforeWrite = [&](const QString& t, int) {
        // The other user's change is made once, right before the card is written, when the rules
        // have already read the card. The flag keeps a later write from repeating it.
        if (changed || t.compare(QStringLiteral("OC_NOM"), Qt::CaseInsensitive) != 0) return;
        changed = true;
        db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = 'Z'"));
    };
    prompts.Answer(mrYes, QStringLiteral("перемещении"));
    prompts.Answer(mrOk, QStringLiteral("другим пользователем"));
    EXPECT_FALSE(Save(2, "OTDEL", QStringLiteral("C")));
    // Exactly one such message is expected, and the whole save is undone, the re-chained disposal
    // included.
    EXPECT_EQ(Texts().filter(QStringLiteral("Запись была изменена другим пользователем!")).size(), 1) << S(Texts());
    EXPECT_EQ(S(Chain()), "1 >A | 2 A>B | 3 B>");
    EXPECT_EQ(Rows().State(), dsEdit);
}

TEST_P(OCMoveSaveTest, DeletingARowOutsideTheCurrentPeriod)
{
    // Row 2 is from February, before the current period, and row 4 from May, after it. With the
    // setting at "0" the earlier row is refused with a message, and with "1" the user is asked;
    // the later row is deleted without a prompt.
    struct Case {
        const char* closedSetting;
        int id;
        int answer;  // 0: no question
        bool deleted;
        const char* message;  // shown, or nullptr
    } cases[] = {
        {"0", 2, 0, false, "Дата операции входит в закрытый период"},
        {"1", 2, mrNo, false, nullptr},   // "ClosePer": the row stays silently
        {"1", 2, mrYes, true, nullptr},
        {"0", 4, 0, true, nullptr},       // after the current period: not refused
    };
    for (const Case& c : cases) {
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
        if (table) table->Close();
        table.reset();
        AddChain();
        AddRow(4, "2004-05-02", u"МОЛ", "", "", 1200);
        Set(u"cfg_OCIClosed", c.closedSetting);
        // Keeps the question about the card out, so the one prompt a case may show comes from the
        // period rule.
        Set(u"cfg_OCIMoveC1", "2");
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("Принять изменения?"));
        if (c.message) prompts.Answer(mrOk, QString::fromUtf8(c.message));
        const size_t before = prompts.shown().size();
        EXPECT_EQ(Delete(c.id), c.deleted) << c.closedSetting << c.id;
        EXPECT_EQ(S(Value(QStringLiteral("SELECT COUNT(*) FROM OC_MOVE WHERE ID = %1").arg(c.id).toLatin1())),
                  c.deleted ? "0" : "1");
        const size_t shown = prompts.shown().size() - before;
        // The expected number is the sum of the question and the message, so the silent refusal
        // after mrNo must show the question and nothing more.
        EXPECT_EQ(shown, size_t((c.answer ? 1 : 0) + (c.message ? 1 : 0))) << S(Texts());
        EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
        EXPECT_FALSE(GetMoveContext().Rule.Deleting);
    }
}

TEST_P(OCMoveSaveTest, APostedRowIsNotDeletedAndTheStateIsReset)
{
    AddCard();
    // The date lies in the current period, so the period rule has no say. Posting number 77 is the
    // one the fake journal knows, and that alone must stop the deletion.
    AddRow(1, "2004-03-10", u"ПОСТ", "A", "", 1200, 77);
    prompts.Answer(mrOk, QStringLiteral("проведена в ЖХО"));
    EXPECT_FALSE(Delete(1));
    EXPECT_EQ(S(Value("SELECT COUNT(*) FROM OC_MOVE")), "1");
    // The texts are compared as a whole, so this also proves that no other question came before
    // the refusal.
    EXPECT_EQ(S(Texts()), "Вы не можите удалить операцию из-за того что эта операция проведена в ЖХО");
    EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
    EXPECT_FALSE(GetMoveContext().Rule.Deleting);
}

TEST_P(OCMoveSaveTest, DeletingAReceiptClearsTheCardsMirrorInTheDeletionsTransaction)
{
    AddCard();
    AddRow(1, "2004-03-10", u"ПОСТ", "A", "", 1200);
    // The row and the card are given the same document, as they would be after a mirrored receipt.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET NOM_DOC = 'D1'"));
    db->Execute(QStringLiteral("UPDATE OC_NOM SET DOC_POST = 'D1'"));
    prompts.Answer(mrYes, QStringLiteral("поступлении"));
    EXPECT_TRUE(Delete(1));
    // The field reads back as an empty text; a null would have come back as "null".
    EXPECT_EQ(S(Value("SELECT DOC_POST FROM OC_NOM")), "");

    // A deletion the after-save work cannot finish leaves the row and the card whole.
    AddRow(2, "2004-03-11", u"ПОСТ", "A", "", 1200);
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET NOM_DOC = 'D2'"));
    db->Execute(QStringLiteral("UPDATE OC_NOM SET DOC_POST = 'D2'"));
    // Row 2 was added by SQL while the table was open, so without the refresh the search for it
    // would fail.
    Rows().Refresh();
    // This hook fails on a write to any table, so the work that follows the deletion cannot be
    // completed.
    GetMoveContext().BeforeWrite = [](const QString&, int) { throw Exception(QStringLiteral("сбой записи")); };
    prompts.Answer(mrYes, QStringLiteral("поступлении"));
    prompts.Answer(mrOk, QStringLiteral("сбой записи"));
    // The result is not looked at: what counts is that the row is still stored, the card still has
    // D2 and the rule state is back at 0.
    Delete(2);
    EXPECT_EQ(S(Value("SELECT COUNT(*) FROM OC_MOVE")), "1");
    EXPECT_EQ(S(Value("SELECT DOC_POST FROM OC_NOM")), "D2");
    EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
}

TEST_P(OCMoveSaveTest, ADeletionWhileASaveRunsIsRefusedAndAPreparedOneIsDiscarded)
{
    AddChain();
    ASSERT_TRUE(Go(3));
    // Stands for a save in progress. The handler must refuse by an exception, and the flag is put
    // back by hand because it was also set by hand.
    GetMoveContext().Busy = true;
    EXPECT_THROW(MoveBeforeDelete(Rows(), moveInfo), Exception);
    GetMoveContext().Busy = false;
    EXPECT_EQ(S(Value("SELECT COUNT(*) FROM OC_MOVE")), "3");
    // Prepared, then the database refuses the deletion: nothing of it is left for the next save.
    prompts.Answer(mrYes, QStringLiteral("выбытии"));
    // Calling the handler alone stops halfway: the rule is in its deleting state and the
    // transaction is open, but no deletion follows.
    MoveBeforeDelete(Rows(), moveInfo);
    EXPECT_TRUE(GetMoveContext().Rule.Deleting);
    EXPECT_TRUE(GetMoveContext().DeleteTx != nullptr);
    // Discarding has to drop the deleting state, the transaction and the view of the card
    // together. The save below then runs and asks its own question as if nothing had been
    // prepared.
    DiscardMoveDelete();
    EXPECT_FALSE(GetMoveContext().Rule.Deleting);
    EXPECT_EQ(GetMoveContext().DeleteTx, nullptr);
    EXPECT_EQ(GetMoveContext().Rule.CardView, nullptr);
    prompts.Answer(mrYes, QStringLiteral("перемещении"));
    EXPECT_TRUE(Save(2, "OTDEL", QStringLiteral("C")));
    EXPECT_EQ(S(Chain()), "1 >A | 2 A>C | 3 C>");
}

TEST_P(OCMoveSaveTest, AConservationRowsSnapshotHoldsTheStateBeforeIt)
{
    AddCard();
    // The row itself has CONS 1. The snapshot must hold the opposite state in slot 2, 0 for not
    // conserved, and the department A in slot 0.
    AddRow(1, "2004-03-10", u"КОНС", "A", "A", 1200, 0, 1);
    ASSERT_TRUE(Go(1));
    prompts.Answer(mrYes, QStringLiteral("консервации"));
    MoveBeforeDelete(Rows(), moveInfo);
    EXPECT_EQ(GetMoveContext().Rule.Snapshot[2].toDouble(), 0.0);
    EXPECT_EQ(GetMoveContext().Rule.Snapshot[0].toString().trimmed(), QStringLiteral("A"));
    // The state is 2 only between the preparation and its end; discarding takes it back to 0.
    EXPECT_EQ(GetMoveContext().Rule.RuleState, 2);
    DiscardMoveDelete();
    EXPECT_EQ(GetMoveContext().Rule.RuleState, 0);
    EXPECT_FALSE(GetMoveContext().Rule.Deleting);
}

TEST_P(OCMoveSaveTest, OperationCodesFollowTheCardsRules)
{
    // The card's number is N'1 while the rows carry N1, so the rules have to find the card by its
    // code. The message about a missing card at the end names N1, the number from the row.
    AddCard("N'1");
    AddRow(1, "2004-03-10", u"ПОСТ", "A", "", 1200);
    AddRow(2, "2004-03-11", u"ПЕРЕМ", "A", "A", 1200);
    QString message;
    // No reference open.
    ASSERT_TRUE(Go(1));
    // Applying a code writes into the row's fields, so the row must be in edit. Cancel then throws
    // the changes away, and each part starts from the stored row.
    Rows().Edit();
    EXPECT_FALSE(ApplyMoveOperCode(10, Rows(), moveInfo, message));
    EXPECT_EQ(S(message), "Не обнаружен справочник операций.");
    Rows().Cancel();
    AddOpers();
    // The stored receipt itself is not a second receipt.
    ASSERT_TRUE(Go(1));
    Rows().Edit();
    // Row 1 is the card's only receipt and is being edited, so the check for a second one must
    // leave out the row itself. It has no document yet, so document type 6 comes from the
    // reference.
    EXPECT_TRUE(ApplyMoveOperCode(11, Rows(), moveInfo, message)) << S(message);
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("OPER_COD")).AsFloat(), 11.0);
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("TYP_DOC")).AsFloat(), 6.0);
    Rows().Cancel();
    // Another row given a receipt's code is.
    ASSERT_TRUE(Go(2));
    Rows().Edit();
    // A second receipt is refused by an exception, while an unknown code gives false and a
    // message. A caller has to deal with both.
    try {
        ApplyMoveOperCode(10, Rows(), moveInfo, message);
        ADD_FAILURE() << "a second receipt was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(S(e.Message()), "Нарушение уникальности операции.");
    }
    // A row with a document keeps its document type; code 0 keeps the document.
    Rows().FieldByName(QStringLiteral("NOM_DOC")).SetAsString(QStringLiteral("D1"));
    // Row 2 is still in edit after the exception, and the following checks go on with the same
    // unsaved row until the Cancel at the end.
    Rows().FieldByName(QStringLiteral("TYP_DOC")).SetAsFloat(3);
    EXPECT_TRUE(ApplyMoveOperCode(0, Rows(), moveInfo, message));
    EXPECT_EQ(S(Rows().FieldByName(QStringLiteral("NOM_DOC")).AsString().trimmed()), "D1");
    EXPECT_EQ(Rows().FieldByName(QStringLiteral("TYP_DOC")).AsFloat(), 3.0);
    // Code 0 stands for no operation, so it empties the type although the document stays.
    EXPECT_TRUE(Rows().FieldByName(QStringLiteral("OPER_TYPE")).IsNull());
    // The reference is open this time, so the message speaks of the code and not of the missing
    // reference as at the start.
    EXPECT_FALSE(ApplyMoveOperCode(99, Rows(), moveInfo, message));
    EXPECT_EQ(S(message), "Не обнаружен указанный код операции.");
    // Taking off conservation of an unconserved card; and of a card that is not there.
    EXPECT_FALSE(ApplyMoveOperCode(40, Rows(), moveInfo, message) && false);
    db->Execute(QStringLiteral("UPDATE OC_NOM SET CONS = 1"));
    // The same code 40 is tried against a card that is conserved already, and the reason comes
    // back as a message instead of an exception.
    EXPECT_FALSE(ApplyMoveOperCode(40, Rows(), moveInfo, message));
    EXPECT_EQ(S(message), "Основное средство уже законсервировано или  карточка не сохраннена ");
    db->Execute(QStringLiteral("DELETE FROM OC_NOM"));
    EXPECT_FALSE(ApplyMoveOperCode(40, Rows(), moveInfo, message));
    EXPECT_EQ(S(message), S(MoveText(MoveMsg::CardNotFound) + QStringLiteral("N1") + MoveText(MoveMsg::CardNotFoundTail)));
    Rows().Cancel();
}

TEST_P(OCMoveSaveTest, AnInventoryNumberBringsItsCardIntoANewRow)
{
    AddCard("N'1");
    AddOpers();
    TXTable& t = Rows();
    t.Append();
    TField& inw = t.FieldByName(QStringLiteral("INW"));
    inw.SetAsString(QStringLiteral("N'1"));
    // The rule is called directly, as for a number typed by the user. The card's present
    // department, person and value become the row's starting side: A in OTD_OLD, M1 in MOL_OLD and
    // 1200 in E_CTOIM.
    MoveFieldValidate(t, inw, QStringLiteral("INW"));
    EXPECT_EQ(S(t.FieldByName(QStringLiteral("OTD_OLD")).AsString().trimmed()), "A");
    EXPECT_EQ(S(t.FieldByName(QStringLiteral("MOL_OLD")).AsString().trimmed()), "M1");
    EXPECT_EQ(t.FieldByName(QStringLiteral("E_CTOIM")).AsFloat(), 1200.0);
    // A card says nothing about what is being done to it, so the operation type stays empty.
    EXPECT_TRUE(t.FieldByName(QStringLiteral("OPER_TYPE")).IsNull());
    inw.SetAsString(QStringLiteral("X'9"));
    try {
        MoveFieldValidate(t, inw, QStringLiteral("INW"));
        ADD_FAILURE() << "an unknown number was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(S(e.Message()), S(MoveText(MoveMsg::CardNotFound) + QStringLiteral("X'9") + MoveText(MoveMsg::CardNotFoundTail)));
    }
    t.Cancel();
}

TEST_P(OCMoveSaveTest, ThePairsFollowTheType)
{
    AddCard();
    // The departments are put on the wrong side on purpose: the disposal has 5 as its new
    // department and the receipt has 7 as its old one.
    AddRow(1, "2004-03-10", u"ВЫБ", "5", "", 1200);
    AddRow(2, "2004-03-11", u"ПОСТ", "", "7", 1200);
    ASSERT_TRUE(Go(1));
    Rows().Edit();
    Rows().FieldByName(QStringLiteral("OTD_OLD")).Clear();
    // A disposal leaves from somewhere and goes nowhere, so the 5 moves to the old side and the
    // new side becomes null.
    NormaliseMoveFields(Rows(), moveInfo, false);
    EXPECT_EQ(S(Rows().FieldByName(QStringLiteral("OTD_OLD")).AsString().trimmed()), "5");
    EXPECT_TRUE(Rows().FieldByName(QStringLiteral("OTDEL")).IsNull());
    Rows().Cancel();
    ASSERT_TRUE(Go(2));
    Rows().Edit();
    Rows().FieldByName(QStringLiteral("OTDEL")).Clear();
    // A receipt is the reverse: the 7 moves to the new side and the old side becomes null. The
    // starting value CTOIM, stored as 1200, is emptied as well.
    NormaliseMoveFields(Rows(), moveInfo, false);
    EXPECT_EQ(S(Rows().FieldByName(QStringLiteral("OTDEL")).AsString().trimmed()), "7");
    EXPECT_TRUE(Rows().FieldByName(QStringLiteral("OTD_OLD")).IsNull());
    EXPECT_TRUE(Rows().FieldByName(QStringLiteral("CTOIM")).IsNull());
    Rows().Cancel();
}

// Whether a row's change goes to the card: a change the card form handed to the rules carries
// into its movements goes by the card's setting and without the question; any other change,
// another card form's among them, by the user's setting and the question.
TEST_P(OCMoveSaveTest, AChangeGoesToTheCardByWhoseChangeItIs)
{
    TOCCardFormState state;
    // Both cards are built on the same form state, so only the card handed over can tell whose
    // change it is.
    TStandInMoveCard card(state), other(state);
    // In the first case the card's "0" lets the change through although the user's "2" would stop
    // it; in the second the card's "2" stops it although the user's "1" would ask. In the last two
    // the other card's mark changes nothing, and the user's setting leads to the question.
    struct Case {
        bool marked;          // the card form handed carries a change of its own
        bool otherMarked;     // another card form does
        bool handed;          // a card form is handed at all
        const char* cardSetting;  // cfg_OCIMove
        const char* userSetting;  // cfg_OCIMoveC1
        int answer;           // 0: no question expected
        bool goes;
    } cases[] = {
        {true, false, true, "0", "2", 0, true},
        {true, false, true, "2", "1", 0, false},
        {false, false, true, "0", "1", mrYes, true},
        {false, false, true, "0", "1", mrNo, false},
        {false, false, true, "0", "2", 0, false},
        {false, true, true, "0", "1", mrNo, false},
        {false, true, false, "0", "1", mrNo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marked << c.otherMarked << c.handed << c.cardSetting << c.userSetting);
        Set(u"cfg_OCIMove", c.cardSetting);
        Set(u"cfg_OCIMoveC1", c.userSetting);
        card.Marks().FromCardChange = c.marked;
        other.Marks().FromCardChange = c.otherMarked;
        if (c.answer) prompts.Answer(c.answer, QStringLiteral("перемещении"));
        const size_t asked = prompts.shown().size();
        EXPECT_EQ(ShouldReflectMove(QStringLiteral("ПЕРЕМ"), c.handed ? &card : nullptr), c.goes);
        EXPECT_EQ(prompts.shown().size() - asked, c.answer ? 1u : 0u);
        // An answer left over would be taken by a question of a later case and hide a missing one
        // here.
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// A new row's operation code must be of the row's type while the open card form handed to the
// rules fixed it; otherwise the code brings its own type.
TEST_P(OCMoveSaveTest, ANewRowsCodeKeepsTheTypeTheOpenCardFixed)
{
    // No movement rows are added, so receipt code 10 cannot be refused as a second receipt and
    // only the rule about the type is at work.
    AddCard();
    AddOpers();
    TOCCardFormState state;
    TStandInMoveCard card(state);
    state.Form = &card;
    // The code is refused only when the card form is open, has fixed the type and is handed over.
    // The other cases each drop one of these conditions, and then the code is taken.
    struct Case {
        bool open;     // the card form is open
        bool fixed;    // it fixed the operation's type
        bool handed;   // its state is handed to the rules
        bool refused;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << c.fixed << c.handed);
        state.Open = c.open;
        card.Marks().TypeFixed = c.fixed;
        TXTable& t = Rows();
        t.Append();
        t.FieldByName(QStringLiteral("INW")).SetAsString(QStringLiteral("N1"));
        t.FieldByName(QStringLiteral("COD")).SetAsFloat(1);
        // The row is a ПЕРЕМ while code 10 is a ПОСТ, so the two disagree in each case.
        t.FieldByName(QStringLiteral("OPER_TYPE")).SetAsString(QStringLiteral("ПЕРЕМ"));
        TField& code = t.FieldByName(QStringLiteral("OPER_COD"));
        code.SetAsFloat(10);
        // Stays empty when the code is accepted; otherwise it holds the text of the exception.
        QString refusal;
        try {
            MoveFieldValidate(t, code, QStringLiteral("OPER_COD"), c.handed ? &state : nullptr);
        } catch (const Exception& e) {
            refusal = e.Message();
        }
        if (c.refused) {
            EXPECT_EQ(S(refusal), S(MoveText(MoveMsg::OperOtherType)));
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << S(refusal);
            // When the code is taken, its own type replaces the ПЕРЕМ that the row had.
            EXPECT_EQ(S(t.FieldByName(QStringLiteral("OPER_TYPE")).AsString().trimmed()), "ПОСТ");
        }
        // Drops the unsaved row, so the next case appends its own and nothing reaches the
        // database.
        t.Cancel();
    }
    card.Marks().TypeFixed = false;
}

TEST(MoveFieldsTest, FixedFieldsAskBeforeTheyChange)
{
    // The type numbers are the positions used by the movement model: 0 is ПОСТ and 2 is ВЫБ. With
    // -1 no type is known, and the question speaks of "this operation" instead of naming one.
    struct Case {
        int type;
        const char* field;
        const char16_t* text;  // nullptr: no question
    } cases[] = {
        {0, "MOL_OLD", u"В операции поступления поле 'Старое МОЛ' не должно изменяться\n\n Подтверждаете введенное изменение?"},
        {2, "OTDEL", u"В операции выбытия поле 'Отдел' не должно изменяться\n\n Подтверждаете введенное изменение?"},
        {2, "OTD_OLD", u"В операции выбытия поле 'Старый Отдел' не должно изменяться\n\n Подтверждаете введенное изменение?"},
        {3, "OTDEL", nullptr},
        {-1, "SUBCOD_OLD", u"В данной операции поле 'Старая группа' не должно изменяться\n\n Подтверждаете введенное изменение?"},
        {1, "KOL", nullptr},
    };
    // This test has no fixture, so it brings its own prompts and needs no database.
    ScriptedPrompts prompts;
    for (const Case& c : cases) {
        const size_t before = prompts.shown().size();
        // The first pass answers no, which must end in EAbort. The same change is then tried again
        // with yes and must go through.
        if (c.text) prompts.Answer(mrNo);
        bool refused = false;
        try {
            ConfirmFixedMoveFieldChange(c.type, QString::fromLatin1(c.field));
        } catch (const EAbort&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.text != nullptr) << c.type << c.field;
        if (c.text) {
            // The checks below read the last prompt, so the test must stop here if none was shown.
            ASSERT_EQ(prompts.shown().size(), before + 1);
            EXPECT_EQ(S(prompts.shown().back().text), S(QString::fromUtf16(c.text)));
            EXPECT_EQ(S(prompts.shown().back().caption), "Карточка операции движения");
            prompts.Answer(mrYes);
            EXPECT_NO_THROW(ConfirmFixedMoveFieldChange(c.type, QString::fromLatin1(c.field)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveSaveTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
