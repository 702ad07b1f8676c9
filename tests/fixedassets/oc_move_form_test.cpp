// The rules of the movement screen form that need no window, on each server: the checks before
// a store, the basis act tied to the card and the row, and the card's list of documents.

#include "fixedassets/movements/move_fields.h"
#include "fixedassets/movements/move_form.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/oc_card_events.h"
#include "fixedassets/oc_card_form.h"
#include "fixedassets/oc_register.h"
#include "common/mvalue.h"
#include "oc_am_calc_fixture.h"
#include "platform/base/date_time.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <gtest/gtest.h>

namespace {
using namespace octest;

std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

class OCMoveFormTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"), Numbers({"ID", "COD", "OPER_COD"}) + Date("OPER_DATE") +
                                                     Text("OPER_TYPE", 10) + Text("INW", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_AKT"), Numbers({"ID", "COD", "ID_MOVE"}) + Text("INW", 10), QStringLiteral("ID"));
        period.CurPeriod = QStringLiteral("200403");
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_COD, OPER_DATE, OPER_TYPE, INW) "
                                   "VALUES (7, 1, 10, '2004-03-10', 'ПОСТ', 'N''1')"));
        db->Execute(QStringLiteral("INSERT INTO OC_AKT (ID, COD, ID_MOVE, INW) VALUES (3, 0, 0, '')"));
        ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_MOVE"), rows));
        places.LoadSmart(&rows, 0);
    }
    void TearDown() override
    {
        rows.Close();
        OCTest::TearDown();
    }
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }
    QString Act()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT COD, INW, ID_MOVE FROM OC_AKT WHERE ID = 3");
        q.Open();
        return q.Fields()[0].AsString() + u',' + q.Fields()[1].AsString().trimmed() + u',' + q.Fields()[2].AsString();
    }

    ScriptedPrompts prompts;
    TXTable rows;
    TMasOb places;
    TMoveEditState edit;
};

// The date and the code are given and the date lies in the current open period, or the user
// accepts another one.
TEST_P(OCMoveFormTest, TheFormIsCheckedBeforeItIsStored)
{
    const struct Case {
        const char* name;
        const char* date;  // "" empty
        int code;
        const char* closedSetting;
        int answer;        // to the other-period question; 0 none
        bool ok;
        const char* message;
    } cases[] = {
        {"complete", "2004-03-15", 10, "0", 0, true, ""},
        {"no date", "", 10, "0", 0, false, "Укажите дату операции"},
        {"next month", "2004-04-01", 10, "0", 0, false, "Дата операции входит в закрытый период"},
        {"last month, accepted", "2004-02-28", 10, "1", mrYes, true, "Дата операции входит не в текущий период"},
        {"last month, declined", "2004-02-28", 10, "1", mrNo, false, "Дата операции входит не в текущий период"},
        {"no code", "2004-03-15", 0, "0", 0, false, "Укажите код операции"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(u"cfg_OCIClosed", c.closedSetting);
        const QDate d = QDate::fromString(QString::fromLatin1(c.date), u"yyyy-MM-dd");
        places.SetValue(QStringLiteral("_FIELDS@OPER_DATE"), d.isValid() ? TMValue(FromQDate(d)) : TMValue());
        places.SetValue(QStringLiteral("_FIELDS@OPER_COD"), c.code ? TMValue(double(c.code)) : TMValue());
        const size_t shown = prompts.shown().size();
        if (c.answer) prompts.Answer(c.answer);
        else if (*c.message) prompts.Answer(mrOk);
        EXPECT_EQ(ValidateMoveForm(edit, places), c.ok);
        EXPECT_EQ(S(prompts.Texts().mid(int(shown))).substr(0, strlen(c.message)), c.message);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

// A basis act chosen in the form is tied to the card and the row by bound values (an
// inventory number with an apostrophe included); the card form open, the act goes into the
// card's list instead, and the same basis twice is one entry.
TEST_P(OCMoveFormTest, TheBasisActIsTiedToTheCardAndTheRow)
{
    ASSERT_TRUE(rows.Locate(QStringLiteral("ID"), Variant(7)));
    places.LoadSmart(&rows, 0);
    places.AddMesto(new TMesto(TMName(QStringLiteral("ID"), QStringLiteral("ID"), QString(), QString(), QStringLiteral("OSN"),
                                      QString(), QString()),
                               0, 0));
    places.FindMesto(QStringLiteral("OSN@ID"))->Value = TMValue(QStringLiteral("3"));
    edit.BasisChanged = true;
    UpdateMoveBasisDoc(nullptr, edit, places, rows);
    EXPECT_EQ(Act(), QStringLiteral("1,N'1,7"));
    EXPECT_FALSE(edit.BasisChanged);
    EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());

    TCardDoks doks;
    EXPECT_FALSE(AddCardDok(doks, QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("1"),
                            QStringLiteral("А-1"), QStringLiteral("10.03.2004")));
    EXPECT_TRUE(AddCardDok(doks, QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("1"),
                           QStringLiteral("А-2"), QStringLiteral("11.03.2004")));
    ASSERT_EQ(doks.Count(), 1);
    EXPECT_EQ(doks.Item(0)->OsnNumber, QStringLiteral("А-2"));
    EXPECT_EQ(doks.Item(-1), nullptr);
    EXPECT_EQ(doks.Item(doks.Count()), nullptr);
}

// A new row started from the card form takes the before and after values of the watched card
// values that moved since the card was loaded; the others stay empty.
TEST_P(OCMoveFormTest, ANewRowTakesTheCardsMovedValues)
{
    DescribeTable(QStringLiteral("OC_NOMTMP"), Numbers({"COD", "CTOIM", "CTOIV", "S_IZNOC", "S_IZNOV", "N_PERV_K", "IZNOC", "KOL"}),
                  QStringLiteral("COD"));
    DescribeTable(QStringLiteral("OC_MOVE2"),
                  Numbers({"ID", "CTOIM", "E_CTOIM", "CTOIV", "E_CTOIV", "S_IZNOC", "E_IZNOC", "CTOIM_N", "E_CTOIM_N"}),
                  QStringLiteral("ID"));
    db->Execute(QStringLiteral("INSERT INTO OC_NOMTMP (COD, CTOIM, CTOIV, S_IZNOC, S_IZNOV, N_PERV_K, IZNOC, KOL) "
                               "VALUES (1, 1000, 50, 200, 0, 900, 0, 1)"));
    TXTable card, row;
    ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_NOMTMP"), card));
    ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_MOVE2"), row));
    RegisterOCComponents();
    TOCCardFormState& state = *OCCardFormState();
    state.Open = true;
    state.CardTable = &card;
    RememberCardValues(card);
    card.Edit();
    card.FieldByName(QStringLiteral("CTOIM")).SetAsFloat(1200);
    card.FieldByName(QStringLiteral("S_IZNOC")).SetAsFloat(250);
    row.Append();
    RecordCardDeltas(&state, row, QStringLiteral("МОДЕР"));
    const auto v = [&](const char* f) {
        TField& field = row.FieldByName(QLatin1String(f));
        return field.IsNull() ? QStringLiteral("-") : QString::number(field.AsFloat());
    };
    EXPECT_EQ(QStringList({v("E_CTOIM"), v("CTOIM"), v("E_IZNOC"), v("S_IZNOC"), v("E_CTOIV"), v("CTOIV"), v("E_CTOIM_N")})
                  .join(u' ')
                  .toStdString(),
              "1200 1000 250 200 - - -");
    row.Cancel();
    card.Cancel();
    FreeOCComponents();
}

// The card form's movement grid over the rows of card 1, and the card's working row.
class OCCardMoveGridTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "OPER_COD", "ID_DOC", "TYP_DOC", "SUBCOD", "SUBCOD_OLD"}) + Date("OPER_DATE") +
                          Date("DATE_DOC") + Text("OPER_TYPE", 10) + Text("INW", 10) + Text("NOM_DOC", 20) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_NOMTMP"),
                      Numbers({"COD", "SUBCOD", "ID_POST", "TYP_POST", "OPER_POST"}) + Date("DPOST") + Date("DAT_POST") + Date("DPRIH") +
                          Text("DOC_POST", 20) + Text("INW", 10) + Text("OTDEL", 10),
                      QStringLiteral("COD"));
        db->Execute(QStringLiteral("INSERT INTO OC_NOMTMP (COD, SUBCOD, DPOST, INW, OTDEL, DOC_POST) "
                                   "VALUES (1, 5, '2004-03-02', '0001', '07', 'П-1')"));
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, OPER_TYPE, OPER_DATE, INW, OTDEL) "
                                   "VALUES (1, 1, 'МОДЕР', '2004-03-20', '0001', '07')"));
        ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_NOMTMP"), card));
        ASSERT_TRUE(GetTblMan()->OpenTable(QStringLiteral("OC_MOVE"), rows));
        // The grid gives a new row its key and the card's values, as the card form's grid does.
        rows.XOnNewRecord = [this](TDataSet& ds) {
            ds.FieldByName(QStringLiteral("ID")).SetAsInteger(++lastId);
            CardToMoveRow(card.TblInfo(), card, rows.TblInfo(), ds);
        };
        places.LoadSmart(&card, 0);
        RegisterOCComponents();
        TOCCardFormState& state = *OCCardFormState();
        state.Open = true;
        state.CardTable = &card;
        state.RegTable = &card;
        state.Places = &places;
        state.MoveGrid = &rows;
    }
    void TearDown() override
    {
        *OCCardFormState() = TOCCardFormState();
        FreeOCComponents();
        rows.Close();
        card.Close();
        OCTest::TearDown();
    }
    // The stored rows of the card, "type date document old-department old-group", by ID.
    QStringList Stored()
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT OPER_TYPE, OPER_DATE, NOM_DOC, OTD_OLD, SUBCOD_OLD FROM OC_MOVE WHERE COD = 1 ORDER BY ID");
        q.Open();
        const auto text = [&](int i) {
            const QString t = q.Fields()[i].IsNull() ? QString() : q.Fields()[i].AsString().trimmed();
            return t.isEmpty() ? QStringLiteral("-") : t;
        };
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << text(0) + u' ' +
                       (q.Fields()[1].IsNull() ? QStringLiteral("-") : ToQDate(q.Fields()[1].AsDateTime()).toString(u"dd.MM")) +
                       u' ' + text(2) + u' ' + text(3) + u' ' + text(4);
        return out;
    }

    ScriptedPrompts prompts;
    TXTable card, rows;
    TMasOb places;
    TMoveEditState edit;
    int lastId = 1;
};

// A changed receipt document of the card goes into its receipt row: a new one, filled from the
// card and posted, when the card has none; the existing one, only that field, when it has. A
// date of putting into service typed on the card dates its new row.
TEST_P(OCCardMoveGridTest, AChangedCardFieldGoesIntoItsOperationsRow)
{
    card.Edit();
    TField& doc = card.FieldByName(QStringLiteral("DOC_POST"));
    doc.SetAsString(QStringLiteral("П-2"));
    places.FindMesto(QStringLiteral("_FIELDS@DOC_POST"))->Value = TMValue(&doc);
    StartCardChangeMove(OCCardFormState(), edit, QStringLiteral("ПОСТ"), doc);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(S(Stored()), "МОДЕР 20.03 - - - | ПОСТ 02.03 П-2 - -");

    // The stored receipt row takes the next change of the field alone.
    db->Execute(QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2004-03-05' WHERE OPER_TYPE = 'ПОСТ'"));
    rows.Refresh();
    doc.SetAsString(QStringLiteral("П-3"));
    StartCardChangeMove(OCCardFormState(), edit, QStringLiteral("ПОСТ"), doc);
    EXPECT_EQ(S(Stored()), "МОДЕР 20.03 - - - | ПОСТ 05.03 П-3 - -");

    // The date of putting into service typed on the card is the new row's date, not the receipt's.
    TField& dprih = card.FieldByName(QStringLiteral("DPRIH"));
    dprih.SetAsDateTime(FromQDate(QDate(2004, 3, 10)));
    places.FindMesto(QStringLiteral("_FIELDS@DPRIH"))->Value = TMValue(&dprih);
    StartCardChangeMove(OCCardFormState(), edit, QStringLiteral("ВВОД"), dprih);
    EXPECT_EQ(S(Stored()), "МОДЕР 20.03 - - - | ПОСТ 05.03 П-3 - - | ВВОД 10.03 - 07 5");
    card.Cancel();
    EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());
}

// A row begun without a changed field takes the card's values of its operation: putting into
// service is dated at the receipt, a transfer keeps the card's department and group as the old
// ones; a type that is none of the eight begins nothing.
TEST_P(OCCardMoveGridTest, ARowBegunFromTheCardTakesItsOperationsValues)
{
    const struct Case {
        const char* type;
        bool ok;
        const char* stored;  // the new row as stored
    } cases[] = {
        {"ВВОД", true, "ВВОД 02.03 - 07 5"},
        {"ПЕРЕМ", true, "ПЕРЕМ - - 07 5"},
        {"ПРОЧЕЕ", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QStringList before = Stored();
        edit.TypeIndex = -1;
        EXPECT_EQ(BeginMoveRow(OCCardFormState(), edit, rows, QString::fromUtf8(c.type), 1, nullptr), c.ok);
        if (!c.ok) {
            EXPECT_EQ(rows.State(), dsBrowse);
            EXPECT_EQ(Stored(), before);
            continue;
        }
        EXPECT_EQ(edit.TypeIndex, MoveOperTypeIndex(QString::fromUtf8(c.type)));
        rows.Post();
        const QStringList after = Stored();
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after.last().toStdString(), c.stored);
    }
    EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCCardMoveGridTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveFormTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
