// The entry marks of amortisation rows on each server: a card's rows in both tables, a cost
// account's rows without overwriting another operation's marks, a summary group (never an
// empty one), the four answers of the count, and a period's operations removed from the
// journal one by one with their marks, a failed clearing of the marks keeping the operation.

#include "../accounting/gx_fixture.h"

#include "accounting/gx_journal.h"
#include "commondb/free_values.h"
#include "config/dat_path.h"
#include "platform/os/ini_file.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "accounting/gx_noms.h"
#include "common/command_services.h"
#include "config/config_base.h"
#include "fixedassets/oc_amort_marks.h"
#include "fixedassets/oc_period.h"
#include "fixedassets/oc_prov_ree.h"
#include "support/quiet_prompts.h"
#include "support/scripted_prompts.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class OCAmortMarks : public GxTest {
protected:
    void SetUp() override
    {
        GxTest::SetUp();
        for (const char* alias : {"OC_AMORT", "OC_AMORT_CH"}) {
            const bool ch = QLatin1String(alias) == u"OC_AMORT_CH";
            TTblInfo info;
            info.Alias = info.PhysicalName = QLatin1String(alias);
            info.Database = QStringLiteral("TRAMIN");
            info.ServerKind = static_cast<quint8>(ServerKind());
            AddField(info, "INW", 1, 10);
            AddField(info, "PERIOD", 1, 6);
            AddField(info, "NOM", 0, 0, 0, {}, 11);
            AddField(info, "NOM_PROV", 0, 0, 0, {}, 11);
            if (!ch) AddField(info, "OTDEL", 1, 10);
            AddField(info, "MOL", 1, 10);
            AddField(info, "SUBCOD", 0, 0, 0, {}, 11);
            AddField(info, "CH_ZT", 1, 8);
            AddField(info, "CHT_AMO", 1, 8);
            AddField(info, "SHPZ", 1, 8);
            if (!ch) {
                AddField(info, "COD", 0, 0, 0, {}, 11);
                AddField(info, "SAMO", 0, 15, 2);
            }
            const QVariant none;
            // INW, PERIOD, NOM, NOM_PROV, [OTDEL,] MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ
            std::vector<QVariantList> rows;
            const auto row = [&](const char* inw, const char* per, const char* otdel, const char* mol, const char* chZt) {
                QVariantList r{QLatin1String(inw), QLatin1String(per), none, none};
                if (!ch) r << QLatin1String(otdel);
                r << QLatin1String(mol) << 3 << QLatin1String(chZt) << QStringLiteral("02") << QStringLiteral("S1");
                if (!ch) r << int(rows.size() + 1) << 10.0 * double(rows.size() + 1);
                rows.push_back(r);
            };
            row("A", "202403", "01", "M1", "20");
            row("A", "202403", "02", "M2", "26");
            row("B", "202403", "01", "M1", "20");
            row("A", "202402", "01", "M1", "20");
            MakeTable(info, rows);
        }
        // The accounts the amortisation rows and typical operations post to.
        for (const char* account : {"01", "02", "26"})
            Exec(QStringLiteral("INSERT INTO T_PLAN (CH) VALUES ('%1')").arg(QLatin1String(account)));
    }
    // The marks of a table's rows in a stable order: "INW PERIOD CH_ZT:NOM/NOM_PROV".
    QStringList Marks(const char* table)
    {
        QStringList out;
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{QStringLiteral("SELECT INW, PERIOD, CH_ZT, NOM, NOM_PROV FROM %1 ORDER BY INW, PERIOD, CH_ZT")
                                .arg(QLatin1String(table))};
        q.Open();
        for (; !q.Eof(); q.Next())
            out << q.Fields()[0].AsString().trimmed() + u' ' + q.Fields()[1].AsString().trimmed() + u' ' +
                       q.Fields()[2].AsString().trimmed() + u':' + (q.Fields()[3].IsNull() ? QStringLiteral("-") : q.Fields()[3].AsString()) +
                       u'/' + (q.Fields()[4].IsNull() ? QStringLiteral("-") : q.Fields()[4].AsString());
        return out;
    }
    void Exec(const QString& sql)
    {
        TQuery q;
        q.DatabaseName = QStringLiteral("TRAMIN");
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }
    // An operation of one line with its analytics written into the journal: its number and
    // the identifier of its line.
    std::pair<qint32, qint32> Write(double sum)
    {
        auto op = NewOperation(Day(2024, 3, 31));
        const qint32 id = AddLine(*op, QStringLiteral("20"), QStringLiteral("51"), sum);
        AddAnalit(*op, id, QStringLiteral("D"), sum);
        qint32 prov = 0;
        op->OnWritten = [&](qint32, qint32 p) { prov = p; };
        EXPECT_EQ(op->ValidateAndWrite(nullptr, true), 1);
        return {op->Nom, prov};
    }
    void PostCards()
    {
        const auto [nomA, provA] = Write(100);
        const auto [nomB, provB] = Write(40);
        ASSERT_NE(provA, 0);
        TAmortMarkArgs card;
        card.Inw = QStringLiteral("A");
        card.Period = QStringLiteral("202403");
        card.Nom = nomA;
        card.NomProv = provA;
        MarkAmortRows(card);
        card.Inw = QStringLiteral("B");
        card.Nom = nomB;
        card.NomProv = provB;
        MarkAmortRows(card);
        Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=%1, NOM_PROV=%2 WHERE PERIOD='202402'").arg(nomB).arg(provB));
    }
};

TEST_P(OCAmortMarks, MarksGoToTheCardTheCostAccountOrTheGroup)
{
    TAmortMarkArgs card;
    card.Inw = QStringLiteral("A");
    card.Period = QStringLiteral("202403");
    card.Nom = 5;
    card.NomProv = 50;
    EXPECT_EQ(MarkAmortRows(card), 4);
    const QStringList afterCard = {QStringLiteral("A 202402 20:-/-"), QStringLiteral("A 202403 20:5/50"),
                                   QStringLiteral("A 202403 26:5/50"), QStringLiteral("B 202403 20:-/-")};
    EXPECT_EQ(Marks("OC_AMORT"), afterCard);
    EXPECT_EQ(Marks("OC_AMORT_CH"), afterCard);

    // A cost account's posting marks only rows no other operation holds.
    Exec(QStringLiteral("UPDATE OC_AMORT_CH SET NOM=NULL, NOM_PROV=NULL WHERE CH_ZT='20'"));
    TAmortMarkArgs account = card;
    account.CostAccount = QStringLiteral("20");
    account.Nom = 6;
    account.NomProv = 60;
    account.OnlyUnmarked = true;
    EXPECT_EQ(MarkAmortRows(account), 1);
    EXPECT_EQ(Marks("OC_AMORT"), afterCard);
    EXPECT_EQ(Marks("OC_AMORT_CH"), (QStringList{QStringLiteral("A 202402 20:-/-"), QStringLiteral("A 202403 20:6/60"),
                                                 QStringLiteral("A 202403 26:5/50"), QStringLiteral("B 202403 20:-/-")}));

    // A summary row without any group value marks nothing; with the person, the group's rows.
    TAmortMarkArgs summary;
    summary.BySummary = true;
    summary.Period = QStringLiteral("202403");
    summary.Nom = 7;
    summary.NomProv = 70;
    try {
        MarkAmortRows(summary);
        ADD_FAILURE() << "an empty group was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionText(e), QStringLiteral("Не заданы признаки группы строки свода"));
    }
    EXPECT_EQ(Marks("OC_AMORT"), afterCard);
    summary.Mol = QStringLiteral("M1");
    summary.Subcod = QStringLiteral("3");
    EXPECT_EQ(MarkAmortRows(summary), 4);
    EXPECT_EQ(Marks("OC_AMORT"), (QStringList{QStringLiteral("A 202402 20:-/-"), QStringLiteral("A 202403 20:7/70"),
                                              QStringLiteral("A 202403 26:5/50"), QStringLiteral("B 202403 20:7/70")}));

    // Clearing by the identifier, to 0 and to NULL.
    TAmortMarkArgs off;
    off.ByProv = 70;
    EXPECT_EQ(MarkAmortRows(off), 4);
    EXPECT_EQ(Marks("OC_AMORT")[1], QStringLiteral("A 202403 20:0/0"));
    ClearAmortEntryMarks(QStringLiteral("OC_AMORT"), 50, 5);
    EXPECT_EQ(Marks("OC_AMORT")[2], QStringLiteral("A 202403 26:-/-"));
}

// One marker marks every kind of row choice as a marking of its own would, whichever choices
// came before it: a choice whose names or values differ is not taken for an earlier one.
TEST_P(OCAmortMarks, OneMarkerMarksEachChoiceAsAMarkingOfItsOwn)
{
    auto args = [](const char* what, auto set) {
        TAmortMarkArgs a;
        a.Period = QStringLiteral("202403");
        a.Nom = 9;
        a.NomProv = 90;
        set(a);
        return std::make_pair(what, a);
    };
    const std::vector<std::pair<const char*, TAmortMarkArgs>> steps = {
        args("card A", [](TAmortMarkArgs& a) { a.Inw = QStringLiteral("A"); }),
        args("card B", [](TAmortMarkArgs& a) { a.Inw = QStringLiteral("B"); }),
        args("card A, earlier period", [](TAmortMarkArgs& a) {
            a.Inw = QStringLiteral("A");
            a.Period = QStringLiteral("202402");
        }),
        args("card A's cost account 26", [](TAmortMarkArgs& a) {
            a.Inw = QStringLiteral("A");
            a.CostAccount = QStringLiteral("26");
        }),
        args("card A, unmarked only", [](TAmortMarkArgs& a) {
            a.Inw = QStringLiteral("A");
            a.OnlyUnmarked = true;
        }),
        args("card A, unmarked or replacing 50", [](TAmortMarkArgs& a) {
            a.Inw = QStringLiteral("A");
            a.OnlyUnmarked = true;
            a.Replaces = 50;
        }),
        args("group by person", [](TAmortMarkArgs& a) {
            a.BySummary = true;
            a.Mol = QStringLiteral("M1");
        }),
        args("group by department", [](TAmortMarkArgs& a) {
            a.BySummary = true;
            a.Otdel = QStringLiteral("02");
        }),
        args("group by person and sub-code", [](TAmortMarkArgs& a) {
            a.BySummary = true;
            a.Mol = QStringLiteral("M2");
            a.Subcod = QStringLiteral("3");
        }),
        args("by identifier 50", [](TAmortMarkArgs& a) {
            a.ByProv = 50;
            a.Nom = 0;
            a.NomProv = 0;
        }),
        args("card A again", [](TAmortMarkArgs& a) { a.Inw = QStringLiteral("A"); }),
    };
    auto clear = [&] {
        Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=NULL, NOM_PROV=NULL"));
        Exec(QStringLiteral("UPDATE OC_AMORT_CH SET NOM=NULL, NOM_PROV=NULL"));
        // Two rows held by another operation, for the choices of unmarked rows.
        Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=5, NOM_PROV=50 WHERE CH_ZT='26'"));
        Exec(QStringLiteral("UPDATE OC_AMORT_CH SET NOM=4, NOM_PROV=40 WHERE CH_ZT='26'"));
    };
    TAmortMarker marker;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [what, a] : steps) {
            SCOPED_TRACE(std::string(what) + (pass ? " (again)" : ""));
            clear();
            int ownRows = -1;
            const int own = MarkAmortRows(a, &ownRows);
            const QStringList amort = Marks("OC_AMORT"), amortCh = Marks("OC_AMORT_CH");
            clear();
            int keptRows = -1;
            EXPECT_EQ(marker.Mark(a, &keptRows), own);
            EXPECT_EQ(keptRows, ownRows);
            EXPECT_EQ(Marks("OC_AMORT"), amort);
            EXPECT_EQ(Marks("OC_AMORT_CH"), amortCh);
        }
    }
    // A choice the tables cannot make fails alike.
    TAmortMarkArgs none;
    none.Period = QStringLiteral("202403");
    EXPECT_THROW(marker.Mark(none), Exception);
}

TEST_P(OCAmortMarks, TheCountGivesFourAnswers)
{
    struct Case {
        const char* name;
        const char* sql;
        const char* inw;
        TPostedAmortRows expected;
    };
    const Case cases[] = {
        {"nothing posted", nullptr, "A", {}},
        {"NULL and 0 do not count", "UPDATE OC_AMORT SET NOM_PROV=0 WHERE INW='A'", "A", {}},
        {"one row of the card", "UPDATE OC_AMORT SET NOM_PROV=9 WHERE INW='A' AND CH_ZT='20'", "A", {true, false, false, false}},
        {"two rows of the period", "UPDATE OC_AMORT SET NOM_PROV=9 WHERE INW='B'", "", {true, true, false, false}},
        {"another period", "UPDATE OC_AMORT_CH SET NOM_PROV=4 WHERE PERIOD='202402'", "A", {true, false, false, false}},
        {"the account rows", "UPDATE OC_AMORT_CH SET NOM_PROV=4", "A", {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sql) Exec(QString::fromLatin1(c.sql));
        const TPostedAmortRows r = CountPostedAmortRows(QLatin1String(c.inw), QStringLiteral("202403"));
        EXPECT_EQ(r.Amort, c.expected.Amort);
        EXPECT_EQ(r.AmortMany, c.expected.AmortMany);
        EXPECT_EQ(r.AmortCh, c.expected.AmortCh);
        EXPECT_EQ(r.AmortChMany, c.expected.AmortChMany);
    }
}

TEST_P(OCAmortMarks, APeriodsOperationsLeaveTheJournalWithTheirMarks)
{
    PostCards();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    EXPECT_EQ(DeleteAmortEntries(QStringLiteral("202403")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD='202403' AND NOM_PROV<>0")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH WHERE PERIOD='202403' AND NOM_PROV<>0")), 0);
    // A row of another period that carried a deleted operation loses its marks as well; a
    // second run finds nothing to do.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV<>0")), 0);
    EXPECT_EQ(DeleteAmortEntries(QStringLiteral("202403")), 0);
    EXPECT_EQ(DeleteAmortEntries(QStringLiteral("202401")), 0);
}

TEST_P(OCAmortMarks, AFailedClearingOfTheMarksKeepsTheOperation)
{
    PostCards();
    Exec(QStringLiteral("DROP TABLE OC_AMORT_CH"));
    EXPECT_THROW(DeleteAmortEntries(QStringLiteral("202403")), std::exception);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ANCD")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE PERIOD='202403' AND NOM_PROV<>0")), 3);
}

// A period's rows posted without a window, one operation per card.
TEST_P(OCAmortMarks, APeriodsRowsArePostedOneOperationPerCard)
{
    // Rows 1 and 2 are card A (10 on 20, 20 on 26), 3 is card B (30), 4 card A of February.
    const TAmortRowsPosting first = PostAmortRows(QStringLiteral("202403"), {1, 2, 3, 4}, QString());
    EXPECT_EQ(first.Operations, 2);
    EXPECT_EQ(first.Rows, 3);
    EXPECT_TRUE(first.Refused.isEmpty()) << first.Refused.join(u'|').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("T_GX"), QStringLiteral("S_SUM")).size(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE DATA_D IS NULL")), 0);
    // Each line carries its row's accounts and sum; every row of a card takes its operation's marks.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE V_DBT='26' AND C_KRT='02' AND S_SUM=20")), 1);
    for (const char* table : {"OC_AMORT", "OC_AMORT_CH"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE PERIOD='202403' AND NOT EXISTS (SELECT 1 FROM "
                                        "T_GX g WHERE g.NOM=a.NOM AND g.F_PROV=a.NOM_PROV)")
                             .arg(QLatin1String(table))),
                  0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM_PROV) FROM %1 WHERE PERIOD='202403'").arg(QLatin1String(table))), 2);
    }
    EXPECT_EQ(Marks("OC_AMORT")[0], QStringLiteral("A 202402 20:-/-"));

    // Posted cards are refused on a second run; a card that only stale marks name is posted anew.
    Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=9, NOM_PROV=999 WHERE INW='B'"));
    Exec(QStringLiteral("UPDATE OC_AMORT_CH SET NOM=9, NOM_PROV=999 WHERE INW='B'"));
    ScriptedPrompts prompts;
    const TAmortRowsPosting second = PostAmortRows(QStringLiteral("202403"), {1, 2, 3}, QString());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(second.Operations, 1);
    EXPECT_EQ(second.Refused, QStringList{QStringLiteral("A: По инвентарному номеру A есть проводки в таблице  амортизации в "
                                                         "разрезе по отделам ")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV=999")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 4);

    // Nothing listed, nothing done; a period that is no month is refused.
    EXPECT_EQ(PostAmortRows(QStringLiteral("202403"), {}, QString()).Operations, 0);
    EXPECT_THROW(PostAmortRows(QStringLiteral("2024"), {1}, QString()), std::exception);
}

TEST_P(OCAmortMarks, ATypicalOperationFormsTheLinesOfEachRow)
{
    TTblInfo kor;
    kor.Alias = QStringLiteral("KOR_CH");
    kor.PhysicalName = QStringLiteral("T_KOR");
    kor.Database = QStringLiteral("TRAMIN");
    kor.ServerKind = static_cast<quint8>(ServerKind());
    AddField(kor, "OPERS", 1, 4);
    AddField(kor, "NOM_STR", 0, 0, 0, {}, 11);
    AddField(kor, "COMMENT", 1, 60);
    AddField(kor, "FORMULA", 1, 200);
    AddField(kor, "V_DBT", 1, 8);
    AddField(kor, "C_KRT", 1, 8);
    MakeTable(kor, {{QStringLiteral("   7"), 0, QStringLiteral("Амортизация"), QString(), QString(), QString()},
                    {QStringLiteral("   7"), 1, QStringLiteral("Начислена"), QStringLiteral("СУММА+1"), QStringLiteral("*"),
                     QStringLiteral("01")}});
    const TAmortRowsPosting posted = PostAmortRows(QStringLiteral("202403"), {3}, QStringLiteral("7"));
    EXPECT_EQ(posted.Operations, 1);
    EXPECT_TRUE(posted.Refused.isEmpty()) << posted.Refused.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE V_DBT='20' AND C_KRT='01' AND S_SUM=31 AND OPER='7'")), 1);

    // A code the table lacks forms nothing: the run stops after one warning, nothing written.
    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Такой операции не существует"));
    const TAmortRowsPosting none = PostAmortRows(QStringLiteral("202403"), {1, 2}, QStringLiteral("99"));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(none.Operations, 0);
    EXPECT_EQ(none.Refused, QStringList{QStringLiteral("A: Проводка не сформирована")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
}

TEST_P(OCAmortMarks, ACardPostedMeanwhileKeepsItsOperationAndTheNewOneIsNotWritten)
{
    // Another workstation marks card B while this one writes: the marks find no free row.
    int statements = 0;
    const TGxStatementHook previous = SetGxStatementHook([&](const QString& text) {
        if (text.startsWith(QStringLiteral("INSERT")) && ++statements == 1)
            Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=5, NOM_PROV=55 WHERE INW='B'"));
    });
    const TAmortRowsPosting r = PostAmortRows(QStringLiteral("202403"), {3}, QString());
    SetGxStatementHook(previous);
    EXPECT_EQ(r.Operations, 0);
    ASSERT_EQ(r.Refused.size(), 1);
    EXPECT_TRUE(r.Refused[0].startsWith(QStringLiteral("B: По инвентарному номеру B"))) << r.Refused[0].toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH WHERE NOM_PROV<>0")), 0);
}

// A run longer than its temporary tables keep their edits together: every card is posted
// whole, and a card another workstation takes meanwhile stands alone however far in it comes.
TEST_P(OCAmortMarks, ALongRunPostsEachCardWholePastAnyCardRefused)
{
    constexpr int kCards = 300, kTaken = 270;
    for (int i = 0; i < kCards; ++i) {
        Exec(QStringLiteral("INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                            "VALUES ('L%1', '202403', '01', 'M1', 3, '20', '02', 'S1', %2, %3)")
                 .arg(i, 3, 10, QChar(u'0'))
                 .arg(1000 + i)
                 .arg(1 + i));
        Exec(QStringLiteral("INSERT INTO OC_AMORT_CH (INW, PERIOD, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ) "
                            "VALUES ('L%1', '202403', 'M1', 3, '20', '02', 'S1')")
                 .arg(i, 3, 10, QChar(u'0')));
    }
    QList<qint32> rows;
    for (int i = 0; i < kCards; ++i) rows << 1000 + i;
    // The cards go in the order of their numbers, each taking its number first.
    int numbers = 0;
    const TGxStatementHook previous = SetGxStatementHook([&](const QString& text) {
        if (text.startsWith(QStringLiteral("INSERT")) && text.contains(QStringLiteral("G_X_NOMS")) && numbers++ == kTaken)
            Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=5, NOM_PROV=55 WHERE INW='L%1'").arg(kTaken));
    });
    const TAmortRowsPosting r = PostAmortRows(QStringLiteral("202403"), rows, QString());
    SetGxStatementHook(previous);
    EXPECT_EQ(r.Operations, kCards - 1);
    ASSERT_EQ(r.Refused.size(), 1);
    EXPECT_TRUE(r.Refused[0].startsWith(QStringLiteral("L%1: По инвентарному номеру").arg(kTaken))) << r.Refused[0].toStdString();
    // One line of the card's own sum for every other card, under the card's marks.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), kCards - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX g WHERE EXISTS (SELECT 1 FROM OC_AMORT a WHERE a.INW LIKE 'L%' "
                                    "AND a.NOM=g.NOM AND a.NOM_PROV=g.F_PROV AND a.SAMO=g.S_SUM)")),
              kCards - 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH a WHERE INW LIKE 'L%' AND EXISTS (SELECT 1 FROM T_GX g "
                                    "WHERE g.NOM=a.NOM AND g.F_PROV=a.NOM_PROV)")),
              kCards - 1);
    // The card refused took no marks of its own write.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH WHERE INW='L%1' AND NOM_PROV IS NOT NULL").arg(kTaken)), 0);
}

// The cards are posted in the order of their numbers as texts, whatever order the server
// sorts them in: SQLite sorts a character beyond the first plane after "Ａ", a text after it.
TEST_P(OCAmortMarks, CardsArePostedInTheOrderOfTheirNumbersHoweverTheServerSortsThem)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "SQLite's order of texts";
    const QString numbers[] = {QStringLiteral("Ａ1"), QStringLiteral("\U0001F600"), QStringLiteral("Ａ2")};
    for (int i = 0; i < 3; ++i) {
        // Card Ａ1 has two rows, one on each side of the others by their codes.
        for (const int cod : i == 0 ? QList<int>{2000, 2005} : QList<int>{2001 + i})
            Exec(QStringLiteral("INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                                "VALUES ('%1', '202403', '%2', 'M1', 3, '20', '02', 'S1', %3, %4)")
                     .arg(numbers[i])
                     .arg(cod % 10, 2, 10, QChar(u'0'))
                     .arg(cod)
                     .arg(10 + cod % 100));
        Exec(QStringLiteral("INSERT INTO OC_AMORT_CH (INW, PERIOD, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ) "
                            "VALUES ('%1', '202403', 'M1', 3, '20', '02', 'S1')")
                 .arg(numbers[i]));
    }
    const TAmortRowsPosting r = PostAmortRows(QStringLiteral("202403"), {2000, 2002, 2003, 2005}, QString());
    EXPECT_TRUE(r.Refused.isEmpty()) << r.Refused.join(u'|').toStdString();
    EXPECT_EQ(r.Operations, 3);
    EXPECT_EQ(r.Rows, 4);
    // The operations' numbers follow the texts' order: the character beyond the first plane
    // (its first half below "Ａ") first; card Ａ1's two rows in one operation.
    QStringList order;
    TQuery q;
    q.DatabaseName = QStringLiteral("TRAMIN");
    q.SQL = QStringList{QStringLiteral("SELECT INW, COUNT(*) FROM OC_AMORT WHERE COD >= 2000 GROUP BY INW, NOM ORDER BY NOM")};
    q.Open();
    for (; !q.Eof(); q.Next()) order << q.Fields()[0].AsString().trimmed() + u':' + q.Fields()[1].AsString();
    EXPECT_EQ(order, (QStringList{numbers[1] + QStringLiteral(":1"), numbers[0] + QStringLiteral(":2"),
                                  numbers[2] + QStringLiteral(":1")}));
}

// A period is read a range of whole cards at a time, in the server's order where that is the
// order of the numbers as texts, each card's rows by code; else it is read at once.
TEST_P(OCAmortMarks, APeriodIsReadInRangesOfWholeCards)
{
    const auto insert = [&](const QString& inw, int cod) {
        Exec(QStringLiteral("INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                            "VALUES (%1, '202403', '01', 'M1', 3, '20', '02', 'S1', %2, 1)")
                 .arg(inw.isNull() ? QStringLiteral("NULL") : u'\'' + inw + u'\'')
                 .arg(cod));
    };
    // Card C's rows are stored out of the order of their codes.
    for (const int cod : {12, 5, 9}) insert(QStringLiteral("C"), cod);
    const QString period = QStringLiteral("202403");
    // "INW:COD" of the rows read, a range's rows joined by blanks.
    const auto rows = [&](const TAmortCardRange* range) {
        QStringList read;
        ReadAmortRows(QStringLiteral("OC_AMORT"), period, false,
                      [&](TAmortRow& r) { read << r.Inw + u':' + QString::number(r.Cod); }, range);
        return read.join(u' ');
    };
    const auto byRanges = [&](int size) {
        QStringList out;
        for (const TAmortCardRange& range : AmortCardRanges(QStringLiteral("OC_AMORT"), period, size)) out << rows(&range);
        return out;
    };
    const QString whole = QStringLiteral("A:1 A:2 B:3 C:5 C:9 C:12");
    EXPECT_EQ(rows(nullptr), whole);
    const struct {
        int Size;
        QStringList Ranges;
    } cases[] = {
        {1, {QStringLiteral("A:1 A:2"), QStringLiteral("B:3"), QStringLiteral("C:5 C:9 C:12")}},
        {2, {QStringLiteral("A:1 A:2"), QStringLiteral("B:3 C:5 C:9 C:12")}},
        {3, {QStringLiteral("A:1 A:2 B:3"), QStringLiteral("C:5 C:9 C:12")}},
        {100, {whole}},
    };
    for (const auto& c : cases) EXPECT_EQ(byRanges(c.Size), c.Ranges) << "ranges of " << c.Size;

    // A number with a blank before it sorts first on the server and last as a text; a row
    // without a number has no place among them: the period is read at once.
    insert(QStringLiteral(" D"), 20);
    EXPECT_TRUE(AmortCardRanges(QStringLiteral("OC_AMORT"), period, 1).empty());
    EXPECT_EQ(rows(nullptr), QStringLiteral("D:20 ") + whole);
    Exec(QStringLiteral("DELETE FROM OC_AMORT WHERE COD = 20"));
    insert(QString(), 21);
    EXPECT_TRUE(AmortCardRanges(QStringLiteral("OC_AMORT"), period, 1).empty());
    Exec(QStringLiteral("DELETE FROM OC_AMORT WHERE COD = 21"));
    EXPECT_EQ(byRanges(1).size(), 3);
}

// A period of more cards than one range holds is posted card by card in the order of their
// numbers, each card whole in one operation.
TEST_P(OCAmortMarks, APeriodLongerThanOneRangeIsPostedCardByCard)
{
    if (GetParam() != TestDriver::Sqlite) GTEST_SKIP() << "the ranges' statements are checked on each server above";
    constexpr int kCards = 2500;  // two rows each: more rows than one range reads
    Exec(QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 0 UNION ALL SELECT X + 1 FROM N WHERE X < %1) "
                        "INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                        "SELECT printf('K%04d', X / 2), '202403', '01', 'M1', 3, '20', '02', 'S1', 10000 + (X % 2) * 5000 + X / 2, "
                        "1 + X FROM N")
             .arg(2 * kCards - 1));
    // The first card has a third row: the numbers' stretches end within a card.
    Exec(QStringLiteral("INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                        "VALUES ('K0000', '202403', '01', 'M1', 3, '20', '02', 'S1', 20000, 7)"));
    Exec(QStringLiteral("INSERT INTO OC_AMORT_CH (INW, PERIOD, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ) "
                        "SELECT DISTINCT INW, PERIOD, 'M1', 3, '20', '02', 'S1' FROM OC_AMORT WHERE INW LIKE 'K%'"));
    ASSERT_GT(AmortCardRanges(QStringLiteral("OC_AMORT"), QStringLiteral("202403"), 4096).size(), 1u);
    QList<qint32> rows;
    for (int i = 0; i < kCards; ++i) rows << 10000 + i << 15000 + i;
    rows << 20000;
    const TAmortRowsPosting r = PostAmortRows(QStringLiteral("202403"), rows, QString());
    EXPECT_TRUE(r.Refused.isEmpty()) << r.Refused.join(u'|').toStdString();
    EXPECT_EQ(r.Operations, kCards);
    EXPECT_EQ(r.Rows, 2 * kCards + 1);
    // Each card's rows under one operation, the operations' numbers rising with the cards'.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT INW FROM OC_AMORT WHERE INW LIKE 'K%' GROUP BY INW "
                                    "HAVING COUNT(*) = CASE INW WHEN 'K0000' THEN 3 ELSE 2 END AND MIN(NOM) = MAX(NOM) "
                                    "AND MIN(NOM_PROV) = MAX(NOM_PROV) AND MIN(NOM) > 0)")),
              kCards);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NOM, LAG(NOM) OVER (ORDER BY INW) AS PREV FROM (SELECT INW, "
                                    "MIN(NOM) AS NOM FROM OC_AMORT WHERE INW LIKE 'K%' GROUP BY INW)) WHERE NOM <= PREV")),
              0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH a WHERE INW LIKE 'K%' AND EXISTS (SELECT 1 FROM OC_AMORT b "
                                    "WHERE b.INW = a.INW AND b.NOM = a.NOM AND b.NOM_PROV = a.NOM_PROV)")),
              kCards);
    // The journal holds the rows' sums, each under its card's operation.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")), kCards);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CAST(SUM(S_SUM) AS INTEGER) FROM T_GX")),
              Scalar(QStringLiteral("SELECT CAST(SUM(SAMO) AS INTEGER) FROM OC_AMORT WHERE INW LIKE 'K%'")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NOM, SUM(SAMO) AS S FROM OC_AMORT WHERE INW LIKE 'K%' GROUP BY NOM) a "
                                    "WHERE a.S <> (SELECT SUM(S_SUM) FROM T_GX g WHERE g.NOM = a.NOM)")),
              0);
}

constexpr int kRaceCards = 120;

// Run only as a child of the test below: one workstation posting every card of the period.
TEST(OCAmortPostChild, DISABLED_PostThePeriod)
{
    const QString file = qEnvironmentVariable("TRAMIN_OC_DB");
    ASSERT_FALSE(file.isEmpty());
    TempFolder dir;
    SetStartDirectory(dir.Path());
    ClearDatPathList();
    TIniFile(dir.File(QStringLiteral("TRAMIN.INI")))
        .WriteString(QStringLiteral("Computer"), QStringLiteral("Number"), qEnvironmentVariable("TRAMIN_OC_WS"));
    GetComputerNumber(true);
    TDatabase db;
    db.DatabaseName = QStringLiteral("TRAMIN");
    if (qEnvironmentVariable("TRAMIN_OC_DRIVER").startsWith(QStringLiteral("Firebird"))) {
        db.DriverName = QStringLiteral("INTRBASE");
        db.Params = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=SYSDBA"),
                     QStringLiteral("PASSWORD=masterkey")};
    } else {
        db.DriverName = QStringLiteral("STANDARD");
        db.Params = {QStringLiteral("PATH=") + QFileInfo(file).absolutePath(),
                     QStringLiteral("DATABASE NAME=") + QFileInfo(file).fileName(), QStringLiteral("BUSY TIMEOUT=60000")};
    }
    db.Open();
    FakeTblServices services;
    GetTblMan()->SetStoreName(qEnvironmentVariable("TRAMIN_OC_TBLMAN"));
    TestUser user;
    TConfigDB cfg;
    TConfigDB* previous = SetConfigDB(&cfg);
    ASSERT_TRUE(cfg.Load(false)) << cfg.LoadErrorText().toStdString();
    {
        TFakedPeriod period(0, QStringLiteral("202403"));
        // Both workstations start posting together, once both are connected.
        const QDir sync(qEnvironmentVariable("TRAMIN_OC_SYNC"));
        QFile(sync.filePath(QStringLiteral("ready") + qEnvironmentVariable("TRAMIN_OC_WS"))).open(QIODevice::WriteOnly);
        for (int wait = 0; wait < 6000 && sync.entryList({QStringLiteral("ready*")}, QDir::Files).size() < 2; ++wait)
            QThread::msleep(10);
        QList<qint32> rows;
        for (int i = 0; i < kRaceCards; ++i) rows << 100 + i;
        const TAmortRowsPosting r = PostAmortRows(QStringLiteral("202403"), rows, QString());
        std::printf("POSTED %d\n", r.Operations);
        // A card is refused only because the other workstation holds it.
        for (const QString& why : r.Refused)
            EXPECT_TRUE(why.contains(QStringLiteral("есть проводки"))) << why.toStdString();
    }
    SetConfigDB(previous);
    GetTblMan()->CloseLookupTables(true);
}

class OCAmortPostTwo : public OCAmortMarks {};

TEST_P(OCAmortPostTwo, TwoWorkstationsPostEveryCardOnce)
{
    EnsureGxNoms(gxInfo);
    for (int i = 0; i < kRaceCards; ++i) {
        Exec(QStringLiteral("INSERT INTO OC_AMORT (INW, PERIOD, OTDEL, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ, COD, SAMO) "
                            "VALUES ('C%1', '202403', '01', 'M1', 3, '20', '02', 'S1', %2, 5)")
                 .arg(i)
                 .arg(100 + i));
        Exec(QStringLiteral("INSERT INTO OC_AMORT_CH (INW, PERIOD, MOL, SUBCOD, CH_ZT, CHT_AMO, SHPZ) "
                            "VALUES ('C%1', '202403', 'M1', 3, '20', '02', 'S1')")
                 .arg(i));
    }
    QTemporaryDir sync;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int ws = 1; ws <= 2; ++ws) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRAMIN_OC_DB"), db->Location());
        env.insert(QStringLiteral("TRAMIN_OC_DRIVER"), TestDriverName(GetParam()));
        env.insert(QStringLiteral("TRAMIN_OC_WS"), QString::number(ws));
        env.insert(QStringLiteral("TRAMIN_OC_TBLMAN"), dir.File(QStringLiteral("TBLMAN.DAT")));
        env.insert(QStringLiteral("TRAMIN_OC_SYNC"), sync.path());
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OCAmortPostChild.DISABLED_PostThePeriod"),
                                                               QStringLiteral("--gtest_also_run_disabled_tests")});
        children.push_back(std::move(child));
    }
    int posted = 0;
    for (auto& child : children) {
        const QString out = QString::fromUtf8(FinishChild(*child, 500000));
        EXPECT_TRUE(ChildPassed(*child, out));
        const qsizetype at = out.indexOf(QStringLiteral("POSTED "));
        ASSERT_GE(at, 0) << out.toStdString();
        posted += out.mid(at + 7).section(u'\n', 0, 0).trimmed().toInt();
    }
    // One operation per card, whoever wrote it, numbered once in the period.
    EXPECT_EQ(posted, kRaceCards);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE F_PROV IN (SELECT NOM_PROV FROM OC_AMORT WHERE INW LIKE 'C%')")),
              kRaceCards);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT NOM FROM T_GX) n")), Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")));
    for (const char* table : {"OC_AMORT", "OC_AMORT_CH"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE INW LIKE 'C%' AND NOT EXISTS (SELECT 1 FROM T_GX g "
                                        "WHERE g.NOM=a.NOM AND g.F_PROV=a.NOM_PROV)")
                             .arg(QLatin1String(table))),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCAmortPostTwo, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// Posting a row of OC_AMORT through the posting form, which the test fills and writes.
class OCProvRee : public OCAmortMarks {
protected:
    void SetUp() override
    {
        OCAmortMarks::SetUp();
        TConfigBase store;
        ASSERT_TRUE(store.Create(dir.File(QStringLiteral("TFMAN.DAT"))));
        store.SetSign(2, QStringLiteral("TF"));
        store.Close();
        GetTfMan()->StoreName = dir.File(QStringLiteral("TFMAN.DAT"));
        GetTfMan()->ListLoaded = false;
        SetTfMenuAccessProvider([](const QString&) { return 2; });
        TTfInfo info;
        info.Item = GetTfMan()->GetList().Add();
        info.TfAlias = QStringLiteral("G_X");
        info.TblAlias = QStringLiteral("G_X");
        info.ScrForm = QStringLiteral("GX_FORM");
        GetTfMan()->SaveInfo(info, true);
        GetOCPeriod().CurPeriod = QStringLiteral("202403");
        GxJournalServices().ShowPostingForm = [this](TGX_Class& op, const QString& form, bool, bool) {
            forms << form;
            if (!writeInForm) return;
            TXTable& lines = *op.LinesTable;
            lines.Edit();
            SetFieldValue(lines.FieldByAlias(QStringLiteral("V_DBT")), TMValue(QStringLiteral("20")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("C_KRT")), TMValue(QStringLiteral("51")), true);
            SetFieldValue(lines.FieldByAlias(QStringLiteral("S_SUM")), TMValue(75.0), true);
            lines.Post();
            TXTable& anal = op.GetTable(true);
            if (!anal.Active()) anal.Open();
            op.Lines = &lines;
            op.DbtAnalit = op.KrtAnalit = &anal;
            op.ValidateAndWrite(nullptr, true);
        };
        row.SetTblAlias(QStringLiteral("OC_AMORT"));
        row.Open();
    }
    void TearDown() override
    {
        row.Close();
        GxJournalServices().ShowPostingForm = {};
        SetTfMenuAccessProvider({});
        GetTfMan()->GetList().Clear();
        GetTfMan()->ListLoaded = false;
        GetTfMan()->StoreName = QStringLiteral("TFMAN.DAT");
        OCAmortMarks::TearDown();
    }
    void At(const char* inw, const char* per, const char* chZt)
    {
        for (row.First(); !row.Eof(); row.Next())
            if (row.FieldByAlias(QStringLiteral("INW")).AsString().trimmed() == QLatin1String(inw) &&
                row.FieldByAlias(QStringLiteral("PERIOD")).AsString().trimmed() == QLatin1String(per) &&
                row.FieldByAlias(QStringLiteral("CH_ZT")).AsString().trimmed() == QLatin1String(chZt))
                return;
        ADD_FAILURE() << "no row " << inw;
    }

    TXTable row;
    QStringList forms;
    bool writeInForm = true;
};

TEST_P(OCProvRee, AnAmortisationRowIsPostedMarkedAndDeletedAgain)
{
    At("A", "202403", "20");
    TOCProvRee ree;
    ree.Post(row, QStringLiteral("OC_AMORT"));
    EXPECT_EQ(forms, QStringList{QStringLiteral("GX_FORM")});
    // Dated on the last day of the period; every row of the card in both tables marked.
    EXPECT_EQ(ree.EntryDate, Day(2024, 3, 31));
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
    const qint64 nom = Scalar(QStringLiteral("SELECT NOM FROM T_GX"));
    const qint64 prov = Scalar(QStringLiteral("SELECT F_PROV FROM T_GX"));
    const QString mark = QStringLiteral(":%1/%2").arg(nom).arg(prov);
    EXPECT_EQ(Marks("OC_AMORT"), (QStringList{QStringLiteral("A 202402 20:-/-"), QStringLiteral("A 202403 20") + mark,
                                              QStringLiteral("A 202403 26") + mark, QStringLiteral("B 202403 20:-/-")}));
    EXPECT_EQ(Marks("OC_AMORT_CH"), Marks("OC_AMORT"));

    // Posting the card again: refused while it is posted, from either of its rows.
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(-1, QStringLiteral("Операция уже была проведена"));
        At("A", "202403", "26");
        ree.Post(row, QStringLiteral("OC_AMORT"));
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(forms.size(), 1);
    }
    // The first choice deletes the operation and clears every row it marked.
    {
        ScriptedPrompts prompts;
        prompts.AnswerChoice(0, QStringLiteral("Операция уже была проведена"));
        At("A", "202403", "20");
        ree.Post(row, QStringLiteral("OC_AMORT"));
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV<>0")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH WHERE NOM_PROV<>0")), 0);
}

TEST_P(OCProvRee, MarksOfAnOperationTheJournalLacksArePostedAnew)
{
    Exec(QStringLiteral("UPDATE OC_AMORT SET NOM=9, NOM_PROV=999 WHERE INW='A' AND PERIOD='202403'"));
    row.Refresh();
    At("A", "202403", "20");
    ScriptedPrompts prompts;
    TOCProvRee ree;
    ree.Post(row, QStringLiteral("OC_AMORT"));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 1);
    const qint64 prov = Scalar(QStringLiteral("SELECT F_PROV FROM T_GX"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV=%1").arg(prov)), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV=999")), 0);
}

TEST_P(OCProvRee, AFailureInTheMarksLeavesNoJournalLines)
{
    // The account rows' marks cannot be written: their NOM names a column the table lacks.
    TTblInfo ch;
    GetTblMan()->ReadTblInfo(QStringLiteral("OC_AMORT_CH"), ch);
    ch.FindField(QStringLiteral("NOM"))->FieldName = QStringLiteral("NOM_GONE");
    GetTblMan()->SaveTblInfo(ch, false);
    // The form's write is silent: it gives up without asking.
    ScriptedPrompts prompts;
    At("B", "202403", "20");
    TOCProvRee ree;
    ree.Post(row, QStringLiteral("OC_AMORT"));
    EXPECT_EQ(forms.size(), 1);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV<>0")), 0);
}

TEST_P(OCProvRee, DeletingTheEntryOfAnUnpostedRowIsRefused)
{
    struct Case {
        const char* sql;
        const char* text;
    };
    // A row never posted (no operation number) says so as well, rather than nothing.
    for (const Case& c : {Case{"UPDATE OC_AMORT SET NOM=0, NOM_PROV=0", "Строка не проведена"},
                          Case{"UPDATE OC_AMORT SET NOM=NULL, NOM_PROV=NULL", "Строка не проведена"},
                          Case{"UPDATE OC_AMORT SET NOM=4, NOM_PROV=0", "Строка не проведена"},
                          Case{"UPDATE OC_AMORT SET NOM=4, NOM_PROV=NULL", "Строка не проведена"},
                          Case{"UPDATE OC_AMORT SET NOM=4, NOM_PROV=40", "Удалить проводку с номером 4?"}}) {
        SCOPED_TRACE(c.sql);
        Exec(QString::fromLatin1(c.sql));
        row.Refresh();
        At("A", "202403", "20");
        ScriptedPrompts prompts;
        prompts.Answer(QString::fromUtf8(c.text).endsWith(u'?') ? mrNo : mrOk, QString::fromUtf8(c.text));
        DeleteRowEntry(row);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // Nothing was deleted or cleared without the answer.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE NOM_PROV=40")), 4);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCProvRee, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

// The summary's rows posted together: the period's rows of OC_AMORT summed by accounts and
// department, as the summary of the default conditions is, and an extra row without accounts.
class OCSummaryPosting : public OCAmortMarks {
protected:
    void SetUp() override
    {
        OCAmortMarks::SetUp();
        TTblInfo info;
        info.Alias = info.PhysicalName = QStringLiteral("OC_ASVOD");
        info.Database = QStringLiteral("TRAMIN");
        info.ServerKind = static_cast<quint8>(ServerKind());
        AddField(info, "ID", 0, 0, 0, {}, 11);
        AddField(info, "PERIOD", 1, 6);
        AddField(info, "SVODUS", 1, 10);
        AddField(info, "CREDIT", 1, 8);
        AddField(info, "DEBT", 1, 8);
        AddField(info, "SUMMA", 0, 15, 2);
        AddField(info, "OTDEL", 1, 10);
        AddField(info, "SUBCOD", 0, 0, 0, {}, 11);
        AddField(info, "SHPZ", 1, 8);
        AddField(info, "MOL", 1, 10);
        AddField(info, "NOM", 0, 0, 0, {}, 11);
        AddField(info, "NOM_PROV", 0, 0, 0, {}, 11);
        MakeTable(info, {});
        Exec(QStringLiteral("INSERT INTO OC_ASVOD (ID, PERIOD, SVODUS, CREDIT, DEBT, SUMMA, OTDEL) SELECT MIN(COD), PERIOD, "
                            "'+---', CHT_AMO, CH_ZT, SUM(SAMO), OTDEL FROM OC_AMORT WHERE PERIOD='202403' "
                            "GROUP BY PERIOD, CHT_AMO, CH_ZT, OTDEL"));
        Exec(QStringLiteral("INSERT INTO OC_ASVOD (ID, PERIOD, SVODUS, CREDIT, SUMMA, OTDEL) VALUES (9, '202403', '+---', '02', 5, '03')"));
    }
    // Summary rows whose journal lines differ from them in accounts, department or sum, or
    // whose marks name no operation of the journal.
    qint64 Unmatched()
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD s WHERE s.DEBT IS NOT NULL AND NOT EXISTS (SELECT 1 FROM T_GX g "
                                     "WHERE g.NOM=s.NOM AND g.F_PROV=s.NOM_PROV AND g.V_DBT=s.DEBT AND g.C_KRT=s.CREDIT AND "
                                     "g.OTD=s.OTDEL AND g.S_SUM=s.SUMMA)"));
    }
    // Rows of the period's OC_AMORT whose marks are not those of the summary row of their group.
    qint64 AmortNotOfItsSummaryRow()
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT a WHERE a.PERIOD='202403' AND NOT EXISTS (SELECT 1 FROM "
                                     "OC_ASVOD s WHERE s.PERIOD=a.PERIOD AND s.OTDEL=a.OTDEL AND s.DEBT=a.CH_ZT AND "
                                     "s.CREDIT=a.CHT_AMO AND s.NOM=a.NOM AND s.NOM_PROV=a.NOM_PROV)"));
    }
};

TEST_P(OCSummaryPosting, EachRowIsOneOperationItsGroupMarkedAndASecondPostingRefused)
{
    const QList<qint32> all{1, 2, 9};
    const TAmortRowsPosting first = PostSummaryRows(QStringLiteral("202403"), all);
    EXPECT_EQ(first.Operations, 2);
    EXPECT_EQ(first.Rows, 3);  // the period's three amortisation rows
    EXPECT_EQ(first.Refused, QStringList{QStringLiteral("Дт  Кт 02, подразделение 03: Не задан счет дебета или кредита")});
    // One line per posted row, its sums by accounts and department those of the summary.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT NOM) FROM T_GX")), 2);
    EXPECT_EQ(Unmatched(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE V_DBT='20' AND OTD='01' AND S_SUM=40")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX WHERE DATA_D IS NULL")), 0);
    EXPECT_EQ(AmortNotOfItsSummaryRow(), 0);
    EXPECT_EQ(Marks("OC_AMORT")[0], QStringLiteral("A 202402 20:-/-"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT_CH WHERE PERIOD='202403' AND (NOM_PROV IS NULL OR NOM_PROV=0)")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE ID=9 AND NOM_PROV IS NULL")), 1);

    // Posted rows are refused, nothing written twice; the cards they cover are refused too.
    const QStringList before = Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV"));
    const TAmortRowsPosting second = PostSummaryRows(QStringLiteral("202403"), {1, 2});
    EXPECT_EQ(second.Operations, 0);
    EXPECT_EQ(second.Refused, (QStringList{QStringLiteral("Дт 20 Кт 02, подразделение 01: Операция уже была проведена"),
                                           QStringLiteral("Дт 26 Кт 02, подразделение 02: Операция уже была проведена")}));
    EXPECT_EQ(PostAmortRows(QStringLiteral("202403"), {1, 2, 3}, QString()).Operations, 0);
    EXPECT_EQ(Rows(QStringLiteral("T_GX"), QStringLiteral("F_PROV")), before);

    // A row whose operation the journal no longer holds is posted anew, its group's rows with it.
    const qint64 gone = Scalar(QStringLiteral("SELECT NOM_PROV FROM OC_ASVOD WHERE ID=2"));
    Exec(QStringLiteral("DELETE FROM T_GX WHERE F_PROV=%1").arg(gone));
    const TAmortRowsPosting again = PostSummaryRows(QStringLiteral("202403"), {1, 2});
    EXPECT_EQ(again.Operations, 1);
    EXPECT_EQ(again.Rows, 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    EXPECT_EQ(Unmatched(), 0);
    EXPECT_EQ(AmortNotOfItsSummaryRow(), 0);
}

TEST_P(OCSummaryPosting, ARowWhoseCardIsPostedIsRefusedAndLeavesNothing)
{
    // Card B (row 3, in the group of summary row 1) is posted by itself first.
    ASSERT_EQ(PostAmortRows(QStringLiteral("202403"), {3}, QString()).Operations, 1);
    const qint64 cardProv = Scalar(QStringLiteral("SELECT NOM_PROV FROM OC_AMORT WHERE COD=3"));
    ScriptedPrompts prompts;
    const TAmortRowsPosting r = PostSummaryRows(QStringLiteral("202403"), {1, 2});
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'|').toStdString();
    EXPECT_EQ(r.Operations, 1);
    EXPECT_EQ(r.Refused, QStringList{QStringLiteral("Дт 20 Кт 02, подразделение 01: Строки амортизации этой строки свода уже "
                                                    "проведены в ЖХО")});
    // The refused row's write is undone whole: no line, no marks on it or on card A's row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_GX")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_ASVOD WHERE ID=1 AND NOM_PROV IS NULL")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE COD=1 AND NOM_PROV IS NULL")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT NOM_PROV FROM OC_AMORT WHERE COD=3")), cardProv);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OC_AMORT WHERE COD=2 AND NOM_PROV=(SELECT NOM_PROV FROM OC_ASVOD "
                                    "WHERE ID=2)")),
              1);
    // Nothing listed, nothing done.
    EXPECT_EQ(PostSummaryRows(QStringLiteral("202403"), {}).Operations, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCSummaryPosting, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Drivers, OCAmortMarks, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
