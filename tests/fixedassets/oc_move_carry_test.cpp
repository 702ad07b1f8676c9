// A value changed on the asset card carried into its movement rows on each server: state
// fields into the rows after the latest operation of their kind, sums backwards by LEADER,
// the card rewritten from its rows, and all of it or nothing.

#include "fixedassets/movements/move_carry.h"
#include "fixedassets/movements/move_model.h"
#include "fixedassets/movements/move_save.h"
#include "common/mvalue.h"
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

std::string S(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

class PostedEntries final : public TOCEntries {
public:
    bool IsEntryInJournal(int postingId) override { return postingId == 77; }
};

class OCMoveCarryTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        DescribeTable(QStringLiteral("OC_MOVE"),
                      Numbers({"ID", "COD", "OPER_COD", "NOM_PROV", "SUBCOD", "SUBCOD_OLD", "CONS", "CTOIM", "E_CTOIM",
                               "CTOIV", "E_CTOIV", "S_IZNOC", "E_IZNOC", "S_IZNOV", "E_IZNOV", "KOL"}) +
                          Date("OPER_DATE") + Text("OPER_TYPE", 10) + Text("OTDEL", 10) + Text("OTD_OLD", 10) +
                          Text("MOL", 10) + Text("MOL_OLD", 10) + Text("INW", 10) + Text("LEADER", 10) +
                          Text("C_CHANGE", 10),
                      QStringLiteral("ID"));
        DescribeTable(QStringLiteral("OC_NOM"),
                      Numbers({"COD", "CONS", "SUBCOD", "SUBCOD_OLD", "CTOIM", "S_IZNOC", "CTOIV", "S_IZNOV", "KOL"}) +
                          Text("OTDEL", 10) + Text("OTD_OLD", 10) + Text("MOL", 10) + Text("INW", 10),
                      QStringLiteral("COD"));
        period.CurPeriod = QStringLiteral("200403");
        period.LastClosed.clear();
        Set(u"cfg_OCIMoveC", "1");
        Set(u"cfg_OCIClosed", "0");
        GetMoveContext().EndRun();
        previousEntries = SetOCEntries(&entries);
        db->Execute(QStringLiteral("INSERT INTO OC_NOM (COD, INW, OTDEL, OTD_OLD, MOL, CONS, SUBCOD, CTOIM, S_IZNOC, KOL) "
                                   "VALUES (1, 'N1', '01', '01', 'M1', 0, 3, 900, 0, 1)"));
    }
    void TearDown() override
    {
        GetMoveContext().BeforeWrite = nullptr;
        GetMoveContext().EndRun();
        SetOCEntries(previousEntries);
        OCTest::TearDown();
    }
    void Set(const char16_t* key, const char* value) { ASSERT_TRUE(cfg->WriteStr(Setting(3, key), QString::fromLatin1(value))); }
    // A row of card 1: its date, type, department before and after, and the named extras.
    void Row(int id, const char* date, const char16_t* type, const char* otdel, const char* otdOld, const QString& extra = {})
    {
        db->Execute(QStringLiteral("INSERT INTO OC_MOVE (ID, COD, INW, OPER_DATE, OPER_TYPE, OTDEL, OTD_OLD, MOL, MOL_OLD, "
                                   "CONS, SUBCOD, SUBCOD_OLD, CTOIM, E_CTOIM, KOL, LEADER, C_CHANGE) VALUES (%1, 1, 'N1', '%2', "
                                   "'%3', '%4', '%5', 'M1', 'M1', 0, 3, 3, 900, 900, 1, '', '')")
                        .arg(id)
                        .arg(QString::fromLatin1(date), QString::fromUtf16(type), QString::fromLatin1(otdel),
                             QString::fromLatin1(otdOld)));
        if (!extra.isEmpty()) db->Execute(QStringLiteral("UPDATE OC_MOVE SET ") + extra + QStringLiteral(" WHERE ID = %1").arg(id));
    }
    // The rows as "id:field=value,..." in ID order.
    QString Rows(const char* fields)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT ID, %1 FROM OC_MOVE ORDER BY ID").arg(QLatin1String(fields));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 1; i < q.Fields().Count(); ++i) values << q.Fields()[i].AsString().trimmed();
            out << q.Fields()[0].AsString() + u':' + values.join(u',');
        }
        return out.join(u' ');
    }
    QString Card(const char* field)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL << QStringLiteral("SELECT %1 FROM OC_NOM WHERE COD = 1").arg(QLatin1String(field));
        q.Open();
        return q.Fields()[0].AsString().trimmed();
    }
    void Carry(const char* field, const TMValue& value)
    {
        TXTable card;
        ReflectCardChangeInMoves(card, nullptr, QLatin1String(field), 1, value);
    }

    ScriptedPrompts prompts;
    PostedEntries entries;
    TOCEntries* previousEntries = nullptr;
};

// A department goes into the rows after the latest transfer and into the transfer, which ends
// the walk; a group the same way into SUBCOD_OLD and the transfer's SUBCOD; no row of the
// kind: every row takes the copies. The card follows its rows.
TEST_P(OCMoveCarryTest, AStateFieldGoesIntoTheRowsAfterTheLatestOperationOfItsKind)
{
    const struct Case {
        const char* name;
        const char* field;
        TMValue value;
        const char* fields;
        const char* rows;
        const char* card;
    } cases[] = {
        {"department", "OTDEL", TMValue(QStringLiteral("02")), "OTDEL, OTD_OLD", "1:01, 2:02,00 3:02,02", "02"},
        {"group", "SUBCOD", TMValue(5.0), "SUBCOD, SUBCOD_OLD, OTDEL", "1:3,3,01 2:5,3,01 3:5,5,01", "5"},
        {"person: the latest change of person", "MOL", TMValue(QStringLiteral("M2")), "MOL, MOL_OLD", "1:M1,M1 2:M1,M1 3:M2,M1",
         "M2"},
        {"conservation: no row of its kind", "CONS", TMValue(1.0), "CONS", "1:1 2:1 3:1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        Row(1, "2004-01-10", u"ПОСТ", "01", "");
        Row(2, "2004-03-05", u"ПЕРЕМ", "01", "00");
        Row(3, "2004-05-15", u"МОЛ", "01", "01");
        Carry(c.field, c.value);
        EXPECT_EQ(Rows(c.fields).toStdString(), c.rows);
        EXPECT_EQ(Card(c.field).toStdString(), c.card);
        EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());
    }
}

// Sums move backwards by each row's LEADER; КСУМ ends the walk unwritten; a wear change skips
// rows of closed periods and, after them, rows marked СМЕС, and goes on past both.
TEST_P(OCMoveCarryTest, ASumMovesBackwardsByTheLeaderOfEachRow)
{
    const struct Case {
        const char* name;
        const char* field;
        const char* leaderB;
        const char* lastClosed;
        const char* changeB;
        const char* expected;
    } cases[] = {
        {"both own changes", "E_CTOIM", "ОСУМ", "", "", "1:100,900 2:900,1000"},
        {"opening kept", "E_CTOIM", "НСУМ", "", "", "1:0,800 2:800,1000"},
        {"closing kept ends the walk", "E_CTOIM", "КСУМ", "", "", "1:0,800 2:800,900"},
        {"wear: closed period unwritten", "E_IZNOC", "ОСУМ", "200402", "", "1:0,100 2:1000,1000"},
        {"wear: СМЕС skipped", "E_IZNOC", "ОСУМ", "", "СМЕС", "1:900,1000 2:100,100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        period.LastClosed = QString::fromLatin1(c.lastClosed);
        Row(1, "2004-01-10", u"ПОСТ", "01", "", QStringLiteral("CTOIM = 0, E_CTOIM = 800, S_IZNOC = 0, E_IZNOC = 0, LEADER = 'ОСУМ'"));
        Row(2, "2004-03-05", u"МОДЕР", "01", "01",
            QStringLiteral("CTOIM = 800, E_CTOIM = 900, S_IZNOC = 0, E_IZNOC = 0, LEADER = '%1', C_CHANGE = '%2'")
                .arg(QString::fromUtf8(c.leaderB), QString::fromUtf8(c.changeB)));
        if (QByteArray(c.field) == "E_IZNOC") {
            db->Execute(QStringLiteral("UPDATE OC_MOVE SET S_IZNOC = 0, E_IZNOC = 100 WHERE ID = 1"));
            db->Execute(QStringLiteral("UPDATE OC_MOVE SET S_IZNOC = 100, E_IZNOC = 100 WHERE ID = 2"));
        }
        Carry(c.field, TMValue(1000.0));
        const char* fields = QByteArray(c.field) == "E_IZNOC" ? "S_IZNOC, E_IZNOC" : "CTOIM, E_CTOIM";
        EXPECT_EQ(Rows(fields).toStdString(), c.expected);
        EXPECT_TRUE(prompts.shown().empty()) << S(prompts.Texts());
    }
}

// Conservation switched back deletes the latest КОНС row through the checks of a deletion: a
// closed period or a posted row refuses, and nothing changes.
TEST_P(OCMoveCarryTest, SwitchingConservationBackDeletesItsRowUnlessTheDeletionIsRefused)
{
    const struct Case {
        const char* name;
        const char* date;
        int posting;
        const char* message;
        const char* rows;
    } cases[] = {
        {"deleted", "2004-03-20", 0, "", "1:0 2:0"},
        {"closed period", "2004-02-20", 0, "Дата операции входит в закрытый период", "1:0 2:0 3:1 4:1"},
        {"posted", "2004-03-20", 77, "проведена в ЖХО", "1:0 2:0 3:1 4:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
        Row(1, "2004-01-10", u"ПОСТ", "01", "");
        Row(2, "2004-01-20", u"ПЕРЕМ", "01", "01");
        Row(3, c.date, u"КОНС", "01", "01", QStringLiteral("CONS = 1, NOM_PROV = %1").arg(c.posting));
        Row(4, "2004-03-25", u"МОЛ", "01", "01", QStringLiteral("CONS = 1"));
        try {
            Carry("CONS", TMValue(0.0));
            EXPECT_EQ(*c.message, '\0');
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // The rows after the deleted one take the new state.
        EXPECT_EQ(Rows("CONS").toStdString(), *c.message ? c.rows : "1:0 2:0 4:0");
    }
    // The same state as the latest КОНС row's: it stays, the rows after it follow.
    db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
    Row(1, "2004-01-10", u"ПОСТ", "01", "");
    Row(3, "2004-03-20", u"КОНС", "01", "01", QStringLiteral("CONS = 1"));
    Row(4, "2004-03-25", u"МОЛ", "01", "01", QStringLiteral("CONS = 0"));
    Carry("CONS", TMValue(1.0));
    EXPECT_EQ(Rows("CONS").toStdString(), "1:0 3:1 4:1");
}

// A failure half-way through leaves the rows and the card as they were; a card without rows
// ends silently before anything is written.
TEST_P(OCMoveCarryTest, AFailureHalfWayLeavesRowsAndCardAsTheyWere)
{
    Row(1, "2004-01-10", u"ПОСТ", "01", "");
    Row(2, "2004-03-05", u"МОЛ", "01", "01");
    Row(3, "2004-05-15", u"МОЛ", "01", "01");
    int writes = 0;
    GetMoveContext().BeforeWrite = [&](const QString&, int) {
        if (++writes == 2) throw Exception(QStringLiteral("Сбой записи"));
    };
    EXPECT_THROW(Carry("OTDEL", TMValue(QStringLiteral("02"))), Exception);
    EXPECT_EQ(Rows("OTDEL").toStdString(), "1:01 2:01 3:01");
    EXPECT_EQ(Card("OTDEL"), QStringLiteral("01"));
    GetMoveContext().BeforeWrite = nullptr;

    // The card's rewrite is part of it: a card another user changed meanwhile refuses.
    writes = 0;
    GetMoveContext().BeforeWrite = [&](const QString& table, int) {
        if (table == QStringLiteral("OC_NOM")) db->Execute(QStringLiteral("UPDATE OC_NOM SET OTDEL = '09' WHERE COD = 1"));
    };
    prompts.Answer(mrOk, QStringLiteral("изменена другим пользователем"));
    EXPECT_THROW(Carry("OTDEL", TMValue(QStringLiteral("02"))), EAbort);
    EXPECT_TRUE(prompts.AllAnswered()) << S(prompts.Texts());
    EXPECT_EQ(Rows("OTDEL").toStdString(), "1:01 2:01 3:01");
    GetMoveContext().BeforeWrite = nullptr;

    db->Execute(QStringLiteral("DELETE FROM OC_MOVE"));
    EXPECT_THROW(Carry("OTDEL", TMValue(QStringLiteral("02"))), EAbort);
    EXPECT_EQ(Card("OTDEL"), QStringLiteral("01"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCMoveCarryTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
