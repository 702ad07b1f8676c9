// The consolidated statement's lists over the sample enterprise on each server: the rows of
// each grouping and selection checked against plain SQL over the same tables, the card list,
// the rows of other periods left alone, the department codes, and the messages of an empty
// list and of a failing statement.

#include "oc_svod_fixture.h"

#include "common/wait_window.h"
#include "fixedassets/oc_svod_lists.h"
#include "support/scripted_prompts.h"
#include "tables/xtransaction.h"

namespace {

using namespace defaultcontent;

class SvodLists : public SvodTest {
protected:
    // The builder of the grouping run on a fresh query; true when it succeeded.
    bool Fill(int sortBy)
    {
        TWaitBox wait(QStringLiteral("test"));
        TQuery q;
        const TTblInfo& svved = Info("OC_SVVED");
        if (!DeleteSvodPeriod(q, svved, wait)) return false;
        TQuery list;
        switch (sortBy) {
        case 1: return FillSvodOtdelList(list, svved, wait);
        case 2: return FillSvodMolList(list, svved, wait);
        default: return FillSvodGroupList(list, svved, Info("OC_GROUP"), wait);
        }
    }
    QStringList Rows(const char* key, const QString& period = QStringLiteral("202612"))
    {
        return Column(QStringLiteral("SELECT %1, GR_NAME, SVODUS, MIN_S, MAX_S, KOLVO + CTOIM + S_IZNOC + P_KOLVO + P_CTOIM + "
                                     "P_IZNOC + V_KOLVO + V_CTOIM + V_IZNOC + E_KOLVO + E_CTOIM + E_IZNOC + AMORT + AMORT_YEAR "
                                     "FROM OC_SVVED WHERE PERIOD = '%2' ORDER BY %1")
                          .arg(QLatin1String(key), period));
    }
};

// Each grouping with and without its selection gives the rows that plain SQL over the
// reference tables lists, with the parameter text, the amortisation codes of a group and
// zero totals; the chosen department's codes are collected.
TEST_P(SvodLists, EachGroupingGivesTheRowsOfItsSelection)
{
    const QString mm = QStringLiteral(", (SELECT CAST(MIN(c.AMORT) AS INTEGER) FROM OC_CHIFR c WHERE c.SUBCOD = g.COD) AS MN, "
                                      "(SELECT CAST(MAX(c.AMORT) AS INTEGER) FROM OC_CHIFR c WHERE c.SUBCOD = g.COD) AS MX");
    struct Case {
        const char* name;
        int sortBy;
        int group;
        const char* otdel;
        const char* mol;
        const char* expected;  // plain SQL of the rows: key, name, then MIN_S and MAX_S or "- -"
        const char* codes;     // the collected department codes
    };
    const Case cases[] = {
        {"all groups", 0, 0, "", "", "SELECT g.COD, g.GR_NAME%1 FROM OC_GROUP g WHERE g.PRIZNAK = 1 ORDER BY g.COD", ""},
        {"group 3 with subgroups", 0, 3, "", "",
         "SELECT g.COD, g.GR_NAME%1 FROM OC_GROUP g WHERE g.PRIZNAK = 1 AND (g.COD = 3 OR g.SUBCOD = 3) ORDER BY g.COD", ""},
        {"groups, department chosen", 0, 0, "02", "",
         "SELECT g.COD, g.GR_NAME%1 FROM OC_GROUP g WHERE g.PRIZNAK = 1 ORDER BY g.COD", "02 021 022"},
        {"all departments", 1, 0, "", "", "SELECT COD, D_NAME, '-', '-' FROM OTDEL ORDER BY COD", ""},
        {"department 02 with its own", 1, 0, "02", "",
         "SELECT COD, D_NAME, '-', '-' FROM OTDEL WHERE COD = '02' OR SUBCOD = '02' ORDER BY COD", "02 021 022"},
        {"all persons", 2, 0, "", "", "SELECT TAB_N, FAMALIO, '-', '-' FROM KADRY ORDER BY TAB_N", ""},
        {"person 103", 2, 0, "", "103", "SELECT TAB_N, FAMALIO, '-', '-' FROM KADRY WHERE TAB_N = '103'", ""},
        {"unknown person", 2, 0, "", "999", "SELECT TAB_N, FAMALIO, '-', '-' FROM KADRY WHERE TAB_N = '999'", ""},
    };
    const char* keys[] = {"SUBCOD", "OTDEL", "MOL"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.group, QLatin1String(c.otdel), QLatin1String(c.mol), c.sortBy);
        TSvodBuildLists lists(OCRep1Data());
        ScriptedPrompts prompts;
        ASSERT_TRUE(Fill(c.sortBy)) << prompts.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompts.Texts().isEmpty());
        QStringList expected;
        const QString sql = QString::fromLatin1(c.expected);
        for (const QString& row : Column(c.sortBy == 0 ? sql.arg(mm) : sql)) {
            QStringList parts = row.split(u' ');
            const QString max = parts.takeLast(), min = parts.takeLast();
            expected << parts.join(u' ') + QStringLiteral(" #2;test ") + min + u' ' + max + QStringLiteral(" 0.00");
        }
        QStringList got = Rows(keys[c.sortBy]);
        for (QString& row : got) row.replace(QStringLiteral(".00 "), QStringLiteral(" "));
        if (c.sortBy == 2 && QLatin1String(c.mol) == QLatin1String("999")) EXPECT_TRUE(got.isEmpty());
        else EXPECT_FALSE(got.isEmpty());
        EXPECT_EQ(got, expected);
        ASSERT_TRUE(OCRep1Data().SvodOtdelCodes);
        QStringList codes = *OCRep1Data().SvodOtdelCodes;
        codes.sort();
        EXPECT_EQ(codes.join(u' '), QLatin1String(c.codes));
        const QString cond = c.sortBy == 0 ? OCRep1Data().GroupCond : c.sortBy == 1 ? OCRep1Data().OtdelCond : OCRep1Data().MolCond;
        const bool chosen = c.sortBy == 0 ? c.group != 0 : c.sortBy == 1 ? *c.otdel != 0 : *c.mol != 0;
        EXPECT_EQ(cond.isEmpty(), !chosen);
    }
}

// The amortisation codes and the totals are set for the period's own rows only: a row of
// another period, of any kind, keeps what it holds; a build of the period replaces its rows.
TEST_P(SvodLists, RowsOfOtherPeriodsStayAsTheyWere)
{
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, SUBCOD, GR_NAME, MIN_S, MAX_S, KOLVO, AMORT) "
                       "VALUES (1, '202611', 1, 'old', 'keep', 'keep', 5, 7)"));
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, OTDEL, GR_NAME, KOLVO) VALUES (2, '202611', '01', 'old', 3)"));
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, SUBCOD, GR_NAME, KOLVO) VALUES (3, '202612', 1, 'stale', 9)"));
    const QStringList before = Column(QStringLiteral("SELECT ID, SUBCOD, OTDEL, MIN_S, MAX_S, KOLVO, AMORT FROM OC_SVVED "
                                                     "WHERE PERIOD = '202611' ORDER BY ID"));
    Select(0, QString(), QString(), 0);
    TSvodBuildLists lists(OCRep1Data());
    ScriptedPrompts prompts;
    ASSERT_TRUE(Fill(0));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID, SUBCOD, OTDEL, MIN_S, MAX_S, KOLVO, AMORT FROM OC_SVVED "
                                    "WHERE PERIOD = '202611' ORDER BY ID")),
              before);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202612' AND GR_NAME = 'stale'")), u"0");
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED WHERE PERIOD = '202612'")),
              One(QStringLiteral("SELECT COUNT(*) FROM OC_GROUP WHERE PRIZNAK = 1")));
    // The new rows are numbered past the old ones, each once.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM OC_SVVED")), One(QStringLiteral("SELECT COUNT(*) FROM OC_SVVED")));
}

// No department chosen, "0" or a blank code: the list of codes is left as it is.
TEST_P(SvodLists, NoDepartmentLeavesTheCodesAlone)
{
    for (const char* code : {"", "0", "   "}) {
        SCOPED_TRACE(code);
        Select(0, QLatin1String(code), QString());
        OCRep1Data().SvodOtdelCodes = std::make_unique<QStringList>(QStringList{QStringLiteral("mark")});
        TWaitBox wait(QStringLiteral("test"));
        CollectSvodOtdelCodes(wait);
        EXPECT_EQ(*OCRep1Data().SvodOtdelCodes, QStringList{QStringLiteral("mark")});
    }
    // A department: its codes are added to what the list holds.
    Select(0, QStringLiteral("02"), QString());
    OCRep1Data().SvodOtdelCodes.reset();
    TWaitBox wait(QStringLiteral("test"));
    CollectSvodOtdelCodes(wait);
    ASSERT_TRUE(OCRep1Data().SvodOtdelCodes);
    EXPECT_EQ(OCRep1Data().SvodOtdelCodes->size(), 3);
}

// The card list holds the cards moved on or before the period's last day and not written off
// before its first day, of the chosen group; an empty list is told and gives false.
TEST_P(SvodLists, TheCardListHoldsTheCardsOfThePeriod)
{
    // One card written off before December, one during it, one first moved after it.
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 1, DSPIS = '2026-11-15' WHERE COD = (SELECT MIN(COD) FROM OC_NOM)"));
    Run(QStringLiteral("UPDATE OC_NOM SET OPER_SPIS = 1, DSPIS = '2026-12-15' WHERE COD = (SELECT MAX(COD) FROM OC_NOM)"));
    Run(QStringLiteral("UPDATE OC_MOVE SET OPER_DATE = '2027-01-10' WHERE INW = (SELECT n.INW FROM OC_NOM n WHERE n.COD = "
                       "(SELECT MAX(x.COD) FROM OC_NOM x WHERE x.COD < (SELECT MAX(y.COD) FROM OC_NOM y)))"));
    const QString plain = QStringLiteral(
        "SELECT n.COD, g.KOD FROM OC_NOM n JOIN OC_GROUP g ON g.COD = n.SUBCOD "
        "WHERE EXISTS (SELECT 1 FROM OC_MOVE m WHERE m.INW = n.INW AND m.OPER_DATE <= '2026-12-31') "
        "AND (n.OPER_SPIS IS NULL OR n.OPER_SPIS = 0 OR n.DSPIS >= '2026-12-01') %1 ORDER BY n.COD");
    struct Case {
        int group;
        const char* extra;
    } cases[] = {{0, ""}, {3, "AND (n.SUBCOD = 3 OR n.SUBCOD IN (SELECT COD FROM OC_GROUP WHERE SUBCOD = 3))"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Select(c.group, QString(), QString());
        const QStringList expected = Column(plain.arg(QLatin1String(c.extra)));
        ASSERT_FALSE(expected.isEmpty());
        TWaitBox wait(QStringLiteral("test"));
        TQuery q;
        ScriptedPrompts prompts;
        ASSERT_TRUE(OpenSvodCardList(q, Info("OC_NOM"), Info("OC_GROUP"), Info("OC_MOVE"), wait));
        QStringList got;
        for (q.First(); !q.Eof(); q.Next())
            got << q.FieldByName(QStringLiteral("COD")).AsString() + u' ' + q.FieldByName(QStringLiteral("KOD_1")).AsString();
        got.sort();
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(got, sorted);
        EXPECT_EQ(OCRep1Data().BeginDate.AsText(), QStringLiteral("01.12.2026"));
        EXPECT_EQ(OCRep1Data().EndDate.AsText(), QStringLiteral("31.12.2026"));
    }
    // A period before any movement: nothing to list.
    Select(0, QString(), QString(), 0, QStringLiteral("199001"));
    TWaitBox wait(QStringLiteral("test"));
    TQuery q;
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Список карточек"));
    EXPECT_FALSE(OpenSvodCardList(q, Info("OC_NOM"), Info("OC_GROUP"), Info("OC_MOVE"), wait));
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Список карточек основных средств - пустой.")});
}

// A failing statement is shown and gives false; inside the caller's transaction the rows
// written before it go back with the rollback.
TEST_P(SvodLists, AFailingStatementIsShownAndRolledBackByTheCaller)
{
    Run(QStringLiteral("INSERT INTO OC_SVVED (ID, PERIOD, SUBCOD, GR_NAME) VALUES (1, '202612', 1, 'kept')"));
    const TTblInfo& svved = Info("OC_SVVED");
    Select(0, QString(), QString(), 1);
    TSvodBuildLists lists(OCRep1Data());
    TWaitBox wait(QStringLiteral("test"));
    ScriptedPrompts prompts;
    prompts.Answer(mrOk);
    {
        TXTransaction tx(svved.Database);
        tx.Start();
        TQuery q;
        ASSERT_TRUE(DeleteSvodPeriod(q, svved, wait));
        // The statement table's description names a column the table lacks.
        TTblInfo broken;
        broken.Assign(svved);
        broken.FindField(QStringLiteral("GR_NAME"))->FieldName = QStringLiteral("NO_SUCH");
        EXPECT_FALSE(FillSvodOtdelList(q, broken, wait));
        tx.Rollback();
    }
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT ID, GR_NAME FROM OC_SVVED")), QStringList{QStringLiteral("1 kept")});
}

INSTANTIATE_TEST_SUITE_P(Drivers, SvodLists, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), ConfigDBDriverName);

}  // namespace
