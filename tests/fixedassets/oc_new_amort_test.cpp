// The amortisation run by stored queries and formulas on each server: the chain over a
// selection with the macro values of every query, formulas run by their query or by the
// program with rounding, a failure in each step rolled back by its unit, the deletion of
// results with later carried periods, refused departments, and the driver's questions.

#include "config/config_base.h"
#include "fixedassets/oc_dialogs.h"
#include "fixedassets/oc_new_amort.h"
#include "oc_am_calc_fixture.h"
#include "platform/db/query.h"
#include "queries/query_info.h"
#include "queries/query_man.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tables/tbl_man.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace octest;

// Literals go through UTF-8 because many of them hold Cyrillic; fromLatin1 would garble group
// names, prompt texts and card names.
QString S(const char* text) { return QString::fromUtf8(text); }

// The run finds a query by group and name joined with a dot, so this is the first half of the
// aliases the observer reports, as in kInit below.
const char* const kGroup = "Расчет_Амортизации";

// The queries of the test's store: the group's five (name, SQL) and the formulas' own.
struct TStoredQuery {
    const char* group;
    const char* name;
    // A plain %s takes the next macro value in turn, while %N:s takes value N counted from zero
    // and does not move that turn. In OC_UPD_NOM the sign is %4:s at the front, yet the %s after
    // it is still value 0, the period.
    const char* sql;
};

// Each query leaves its own trace: LINEAR gives card 1 1200 / 12 = 100, FLAGGED adds 1 to N_AM,
// OC_UPD_AMORT writes 7 to SAM_KR_V. OC_INIT_AMORT closes its old group and department conditions
// with OR 1=1, so they select nothing here and are checked through the observer. In OC_UPD_NOM the
// wear must change before ON_CARD does, as the first statement picks its cards by the old mark: 1
// for "-", 0 for "+".
const TStoredQuery kQueries[] = {
    {kGroup, "OC_INIT_AMORT",
     "INSERT INTO OC_AMORT (PERIOD, COD, SUBCOD, OTDEL, INW, PROD_NAME, SAM, SAM_KR, SAM_V, SAM_KR_V, N_AM, ON_CARD) "
     "SELECT %s, n.COD, mov.SUBCOD, mov.OTDEL, n.INW, n.PROD_NAME, 0, 0, 0, 0, 0, 0 FROM OC_NOM n, OC_MOVE mov "
     "WHERE mov.COD = n.COD AND %s AND %s AND (%s OR %s OR 1=1) AND %s"},
    {kGroup, "OC_UPD_AMORT",
     "UPDATE OC_AMORT SET SAM_KR_V = 7 WHERE PERIOD = %s AND COD IN "
     "(SELECT am.COD FROM OC_AMORT am WHERE am.PERIOD = %0:s AND %s AND %s AND %s)"},
    {kGroup, "OC_UPD_NOM",
     "UPDATE OC_NOM SET S_IZNOC = COALESCE(S_IZNOC, 0) %4:s (SELECT COALESCE(SUM(a.SAM), 0) FROM OC_AMORT a "
     "WHERE a.COD = OC_NOM.COD AND a.PERIOD = %s) WHERE COD IN (SELECT am.COD FROM OC_AMORT am WHERE am.PERIOD = %0:s "
     "AND %s AND %s AND %s AND COALESCE(am.ON_CARD, 0) = CASE WHEN '%s' = '-' THEN 1 ELSE 0 END);\n"
     "UPDATE OC_AMORT SET ON_CARD = CASE WHEN '%4:s' = '-' THEN 0 ELSE 1 END WHERE PERIOD = %0:s AND COD IN "
     "(SELECT am.COD FROM OC_AMORT am WHERE am.PERIOD = %0:s AND %1:s AND %2:s AND %3:s)"},
    {kGroup, "OC_INS_AM_CH",
     "INSERT INTO OC_AMORT_CH (PERIOD, COD, SUBCOD, OTDEL, SAM) SELECT am.PERIOD, am.COD, am.SUBCOD, am.OTDEL, am.SAM "
     "FROM OC_AMORT am, OC_DOP_CH d WHERE am.PERIOD = %s AND %s AND %s AND %s AND d.COD = am.COD"},
    {"Формулы", "LINEAR",
     "UPDATE OC_AMORT SET SAM = (SELECT n.CTOIM / 12 FROM OC_NOM n WHERE n.COD = OC_AMORT.COD) WHERE PERIOD = %s AND "
     "COD IN (SELECT am.COD FROM OC_AMORT am, OC_NOM b WHERE am.PERIOD = %0:s AND %s AND %s AND b.COD = am.COD AND "
     "b.FORMULA_RUB = %s AND %s)"},
    {"Формулы", "FLAGGED",
     "UPDATE OC_AMORT SET N_AM = COALESCE(N_AM, 0) + 1 WHERE PERIOD = %s AND COD IN "
     "(SELECT am.COD FROM OC_AMORT am WHERE am.PERIOD = %0:s AND %s AND %s AND %s > 0 AND %s)"},
};

// Counts how many macro values a query needs. Indexed places such as %0:s do not contain the text
// "%s" and are passed over, since they reuse a value already counted: OC_UPD_AMORT gives 4,
// OC_UPD_NOM gives 5.
int Placeholders(const QString& sql)
{
    int n = 0;
    // The search resumes two characters on, past the place just found; indexOf returns -1 when
    // none is left, which ends the loop.
    for (qsizetype i = sql.indexOf(QLatin1String("%s")); i >= 0; i = sql.indexOf(QLatin1String("%s"), i + 2)) ++n;
    return n;
}

// Answers the selection dialog without a window. The fixture installs it for the whole test, and a
// test steers it through confirm and chosen.
class ScriptedNewAmortDialogs : public TOCDialogs {
public:
    bool ChooseNewAmortSelection(int mode, TNewAmortSelection& s) override
    {
        // Recorded before the cancel check, so a cancelled dialog counts as asked too; the size of
        // modes then tells whether the driver reached the dialog at all.
        modes.push_back(mode);
        // A cancelled dialog leaves the caller's selection as it was.
        if (!confirm) return false;
        s = chosen;
        return true;
    }
    bool confirm = true;
    TNewAmortSelection chosen;
    std::vector<int> modes;
};

// Sets up a small enterprise of three cards, one for each way a formula can be run, with a query
// store on disk and an observer noting every query the run fills. Tests compare three things: the
// queries seen, the rows of OC_AMORT and the wear on the cards.
class OCNewAmortTest : public OCTest {
protected:
    void SetUp() override
    {
        OCTest::SetUp();
        const int N = TblKind::Number;
        const auto num = [&](std::initializer_list<const char*> names) {
            Fields f;
            for (const char* n : names) f.emplace_back(QString::fromLatin1(n), N, 0, 2);
            return f;
        };
        DescribeTable(S("OC_AMORT"), Text("PERIOD", 6) + num({"COD", "SUBCOD", "SAM", "SAM_KR", "SAM_V", "SAM_KR_V", "N_AM", "ON_CARD"}) +
                                         Text("OTDEL", 10) + Text("INW", 20) + Text("PROD_NAME", 40));
        DescribeTable(S("OC_AMORT_CH"), Text("PERIOD", 6) + num({"COD", "SUBCOD", "SAM"}) + Text("OTDEL", 10));
        // Each RASCHET column has a FORMULA column beside it for the same kind of amortisation; a
        // kind is calculated by formula when the first is 2 and the second holds a formula's code.
        // N_FORMULA stands alone and fills N_AM.
        DescribeTable(S("OC_NOM"), num({"COD", "SUBCOD", "CTOIM", "S_IZNOC", "RASCHET", "RASCHET_KR", "RASCHET_VAL",
                                        "RASCHET_KR_VAL", "FORMULA_RUB", "FORMULA_KR_RUB", "FORMULA_VAL", "FORMULA_KR_VAL",
                                        "N_FORMULA"}) +
                                       Text("OTDEL", 10) + Text("INW", 20) + Text("PROD_NAME", 40));
        DescribeTable(S("OC_MOVE"), num({"COD", "SUBCOD", "SUBCOD_OLD"}) + Text("OTDEL", 10) + Text("OTD_OLD", 10) +
                                        Text("PERIOD", 6));
        DescribeTable(S("OTDEL"), Text("COD", 10) + Text("SUBCOD", 10) + Text("D_NAME", 40));
        DescribeTable(S("OC_GROUP"), num({"COD", "SUBCOD"}) + Text("TEMPTABLE_FORM", 20) + Text("GR_NAME", 40));
        DescribeTable(S("OC_FORMULA"), num({"COD", "FLAG_DO"}) + Text("NAME", 80) + Text("FORMULA", 200) +
                                           Text("NAMEQUERIES", 120));
        DescribeTable(S("OC_PROB"), num({"COD", "OB_PROB"}) + Text("PERIOD", 6));
        DescribeTable(S("OC_DOP_CH"), num({"COD", "PROCENT"}));
        DescribeTable(S("OC_ZDAN"), num({"COD", "PLOSH"}));
        // Has the same columns as OC_ZDAN and is named by group 11 in the same way, so a formula
        // that cannot read it is refused for the table's name and for nothing else.
        DescribeTable(S("OC_SECRET"), num({"COD", "PLOSH"}));
        DescribeClose();

        // SUBCOD holds the parent's code, which makes 0101 a subdepartment of 01. By name the
        // order is Склад, Участок, Цех, so the codes come as 02, 0101, 01 and not in code order.
        for (const char* row : {"'01', NULL, 'Цех'", "'0101', '01', 'Участок'", "'02', NULL, 'Склад'"})
            Run(S("INSERT INTO OTDEL (COD, SUBCOD, D_NAME) VALUES (") + S(row) + u')');
        // Group 7 lies under group 5, which the selection with subgroups relies on; TEMPTABLE_FORM
        // names the additional table that formulas of the group's cards may read.
        for (const char* row : {"5, 0, NULL", "7, 5, NULL", "9, 0, 'OC_ZDAN'", "11, 0, 'OC_SECRET'"})
            Run(S("INSERT INTO OC_GROUP (COD, SUBCOD, TEMPTABLE_FORM) VALUES (") + S(row) + u')');
        // Card 1 by the formula query, card 2 by a program formula (also its tax), card 3 by a
        // formula whose query is misspelt, reading its group's table, for three kinds.
        AddCard(1, 5, "01", 1200, "RASCHET = 2, FORMULA_RUB = 1");
        // N_FORMULA = 2 sends the same formula into N_AM as well: 2400 / 100 = 24 in both SAM and
        // N_AM. FLAGGED has put 1 there before, and the program's value replaces it rather than
        // adding to it.
        AddCard(2, 7, "0101", 2400, "RASCHET = 2, FORMULA_RUB = 2, N_FORMULA = 2");
        AddCard(3, 9, "02", 600,
                "RASCHET = 2, FORMULA_RUB = 3, RASCHET_KR = 2, FORMULA_KR_RUB = 3, RASCHET_VAL = 2, FORMULA_VAL = 3");
        Run(S("INSERT INTO OC_ZDAN (COD, PLOSH) VALUES (3, 10.05)"));
        // Only card 1 has a row here, so OC_INS_AM_CH writes a single row however many cards are
        // calculated.
        Run(S("INSERT INTO OC_DOP_CH (COD, PROCENT) VALUES (1, 100)"));
        // A formula text of blanks counts as no formula, so the query alone does the work.
        AddFormula(1, "Линейный", "    ", "Формулы.LINEAR");
        // The empty braces make a null pointer, which AddFormula stores as a NULL query name; the
        // program then has to evaluate the text itself.
        AddFormula(2, "Программа", "OC_NOM.CTOIM / 100", {});
        AddFormula(3, "Площадь", "OC_ZDAN.PLOSH * 2.5", "Формулы.NOSUCH");
        // No card refers to this formula. Its query runs because of FLAG_DO = 1, once for the
        // whole selection.
        AddFormula(4, "Флаг", "    ", "Формулы.FLAGGED", 1);

        period.CurPeriod = S("202601");
        ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCperd"), S("202601")));
        // Two places for SAM and SAM_KR. The setting for SAM_V is left unset, so the same 25.125
        // becomes 25.13 in the first two and 25 in the third.
        ASSERT_TRUE(cfg->WriteStr(Setting(5, u"cfg_OCBRound"), S("2")));
        MakeStore({});
        // The observer captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        previousObserver = SetNewAmortQueryObserver([this](const QString& alias, const QStringList& values) {
            seen << alias + u'|' + values.join(u'|');
        });
        previousDialogs = SetOCDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetOCDialogs(previousDialogs);
        SetNewAmortQueryObserver(previousObserver);
        // The manager forgets the test's queries.
        TConfigBase store;
        // The query manager outlives the test while storeDir does not, so it is pointed at a store
        // with the right sign and no queries before the folder goes.
        const QString empty = storeDir.File(S("empty.dat"));
        if (store.Create(empty)) {
            store.SetSign(2, S("QR"));
            store.Close();
            QueryMan().Path = empty;
            QueryMan().Load();
        }
        OCTest::TearDown();
    }

    void Run(const QString& sql) { db->Execute(sql); }
    // Adds a card with no wear and one movement dated before the tested month. One movement is the
    // rule: OC_INIT_AMORT joins OC_MOVE without a condition on its period, so a second would give
    // the card a second row. `methods` is pasted into the UPDATE as SQL assignments.
    void AddCard(int cod, int group, const char* dept, int cost, const char* methods)
    {
        Run(S("INSERT INTO OC_NOM (COD, SUBCOD, OTDEL, CTOIM, S_IZNOC, INW, PROD_NAME) VALUES (%1, %2, '%3', %4, 0, 'И-%1', "
              "'Объект %1')")
                .arg(cod)
                .arg(group)
                .arg(S(dept))
                .arg(cost));
        Run(S("UPDATE OC_NOM SET %1 WHERE COD = %2").arg(S(methods)).arg(cod));
        Run(S("INSERT INTO OC_MOVE (COD, SUBCOD, SUBCOD_OLD, OTDEL, OTD_OLD, PERIOD) VALUES (%1, %2, %2, '%3', '%3', "
              "'202512')")
                .arg(cod)
                .arg(group)
                .arg(S(dept)));
    }
    // The texts travel as parameters, so a formula may hold quotes; a null `query` is stored as
    // NULL, which is not the same as an empty name.
    void AddFormula(int cod, const char* name, const char* formula, const char* query, int flag = 0)
    {
        TParams p;
        p.CreateParam(ftString, S("n"), ptInput).SetAsString(S(name));
        p.CreateParam(ftString, S("f"), ptInput).SetAsString(S(formula));
        TParam& q = p.CreateParam(ftString, S("q"), ptInput);
        query ? q.SetAsString(S(query)) : q.Clear();
        db->Execute(S("INSERT INTO OC_FORMULA (COD, FLAG_DO, NAME, FORMULA, NAMEQUERIES) VALUES (%1, %2, :n, :f, :q)")
                        .arg(cod)
                        .arg(flag),
                    &p);
    }
    // The store of the run's queries, with `replaced` (name, SQL) in place of the standard
    // ones (an empty SQL leaves the query out).
    void MakeStore(const std::vector<std::pair<QString, QString>> replaced)
    {
        // Each call writes a new file (q1.dat, q2.dat and so on), so a test can change stores
        // midway without overwriting the one the manager last loaded.
        const QString path = storeDir.File(S("q%1.dat").arg(++stores));
        TConfigBase store;
        // A failed assertion here leaves only MakeStore, not the calling test, which would go on
        // with the queries loaded before.
        ASSERT_TRUE(store.Create(path));
        store.SetSign(2, S("QR"));
        for (const TStoredQuery& q : kQueries) {
            TQueryInfo info;
            info.Group = S(q.group);
            info.Name = S(q.name);
            info.DatabaseName = S("TRAMIN");
            info.ReturnsRows = false;
            info.SQL = S(q.sql);
            // A replacement whose name matches no standard query is ignored without notice, so the
            // name must be spelt exactly as in kQueries.
            for (const auto& [name, sql] : replaced)
                if (name == info.Name) info.SQL = sql;
            if (info.SQL.isEmpty()) continue;
            // The count comes from the SQL after replacement. The stored value 1=0 is a false
            // condition, so a condition the run forgot to fill would select no rows instead of all
            // of them.
            for (int i = Placeholders(info.SQL); i > 0; --i) info.MacroParams.Add()->Value = S("1=0");
            info.Save(store);
        }
        store.Close();
        QueryMan().Path = path;
        QueryMan().Load();
    }
    // Puts a table into one line for comparison: rows parted by spaces, columns by colons, the
    // period first as text and the rest as numbers, such as "202601:1:100". An empty table gives
    // an empty string.
    QString Rows(const char* table = "OC_AMORT", const char* columns = "COD, SAM, SAM_KR, SAM_V, N_AM, ON_CARD")
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        // The order by card is added only when the caller's columns begin with COD; other calls,
        // such as the one for OC_CLOSE, are ordered by period alone.
        const bool byCard = QByteArray(columns).startsWith("COD");
        q.SQL << S("SELECT PERIOD, %1 FROM %2 ORDER BY PERIOD%3").arg(S(columns), S(table), byCard ? S(", COD") : QString());
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.Fields().Count(); ++i)
                row << (i == 0 ? q.Fields()[i].AsString().trimmed() : QString::number(q.Fields()[i].AsFloat()));
            out << row.join(u':');
        }
        return out.join(u' ');
    }
    // The cards' wear as "cod:S_IZNOC".
    QString Cards()
    {
        TQuery q;
        q.DatabaseName = S("TRAMIN");
        q.SQL << S("SELECT COD, S_IZNOC FROM OC_NOM ORDER BY COD");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << S("%1:%2").arg(q.Fields()[0].AsInteger()).arg(QString::number(q.Fields()[1].AsFloat()));
        return out.join(u' ');
    }
    // Hands over the list and empties it, so the next comparison starts from the queries run after
    // this call.
    QStringList TakeSeen() { return std::exchange(seen, {}); }
    // The selection's fields are period, group, with subgroups, card, with subdepartments,
    // department; zeros and an empty department mean the whole enterprise.
    int Calc(const TNewAmortSelection& s = {S("202601"), 0, false, 0, false, {}}) { return CalcNewAmortisation(s); }

    ScriptedPrompts prompts;
    ScriptedNewAmortDialogs dialogs;
    TOCDialogs* previousDialogs = nullptr;
    TempFolder storeDir;
    int stores = 0;
    QStringList seen;
    TNewAmortQueryObserver previousObserver;
};

const QString kInit = S("Расчет_Амортизации.OC_INIT_AMORT|'202601'");

TEST_P(OCNewAmortTest, TheChainRunsEveryStepWithItsMacroValues)
{
    EXPECT_EQ(Calc(), 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join('\n').toStdString();
    // Departments in name order; the formula with the unknown query evaluated by the program.
    EXPECT_EQ(TakeSeen(),
              (QStringList{kInit + S("|1=1|(mov.OTDEL='02')|1=1|(mov.OTD_OLD='02')|1=1"),
                           kInit + S("|1=1|(mov.OTDEL='0101')|1=1|(mov.OTD_OLD='0101')|1=1"),
                           kInit + S("|1=1|(mov.OTDEL='01')|1=1|(mov.OTD_OLD='01')|1=1"),
                           S("Формулы.LINEAR|'202601'|1=1|1=1|1|1=1"), S("Формулы.FLAGGED|'202601'|1=1|1=1|4|1=1"),
                           S("Расчет_Амортизации.OC_UPD_AMORT|'202601'|1=1|1=1|1=1"),
                           S("Расчет_Амортизации.OC_INS_AM_CH|'202601'|1=1|1=1|1=1")}));
    // Card 3: 10.05 * 2.5 = 25.125, two places for SAM and SAM_KR, none for SAM_V. The open
    // month stays out of the cards.
    EXPECT_EQ(Rows(), S("202601:1:100:0:0:1:0 202601:2:24:0:0:24:0 202601:3:25.13:25.13:25:1:0"));
    // The wear stays at zero although SAM is filled: calculating a month does not carry it into
    // the cards.
    EXPECT_EQ(Cards(), S("1:0 2:0 3:0"));
    EXPECT_EQ(Rows("OC_AMORT_CH", "COD, SAM"), S("202601:1:100"));

    // A second run with the rows there, carried meanwhile: the rows are taken back out of the
    // cards and made anew.
    Run(S("UPDATE OC_AMORT SET ON_CARD = 1"));
    Run(S("UPDATE OC_NOM SET S_IZNOC = S_IZNOC + (SELECT SAM FROM OC_AMORT a WHERE a.COD = OC_NOM.COD)"));
    prompts.Answer(mrYes, S("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    EXPECT_EQ(Calc(), 0);
    EXPECT_EQ(Cards(), S("1:0 2:0 3:0"));
    EXPECT_EQ(Rows(), S("202601:1:100:0:0:1:0 202601:2:24:0:0:24:0 202601:3:25.13:25.13:25:1:0"));
    // Only the first query is compared: the old rows must be taken out of the cards with "-"
    // before they are replaced. Otherwise the wear of the lost rows would stay in OC_NOM for good.
    EXPECT_EQ(TakeSeen().mid(0, 1), QStringList{S("Расчет_Амортизации.OC_UPD_NOM|'202601'|1=1|1=1|1=1|-")});
}

// Runs the chain on narrowed selections and checks that the same choice reaches the queries in two
// forms, on "mov" for the initial rows and on "am" for the later steps.
TEST_P(OCNewAmortTest, SelectionsBecomeConditionsOfEveryStep)
{
    struct Case {
        const char* label;
        TNewAmortSelection selection;
        QStringList init;   // the values of the first OC_INIT_AMORT after the period
        const char* am;     // group|department|card on "am"
        const char* rows;
    };
    // The first case gives the department as "0", which selects all, like an empty one. Its first
    // pass is 0101 although 02 sorts earlier by name, as the only card of 02 is in group 9,
    // outside the selection.
    const Case cases[] = {
        {"group with subgroups", {S("202601"), 5, true, 0, false, S("0")},
         {S("(mov.SUBCOD=5 OR mov.SUBCOD=7)|(mov.OTDEL='0101')|(mov.SUBCOD_OLD=5 OR mov.SUBCOD_OLD=7)|"
            "(mov.OTD_OLD='0101')|1=1")},
         "(am.SUBCOD=5 OR am.SUBCOD=7)|1=1|1=1", "202601:1:100 202601:2:24"},
        {"department with subdepartments", {S("202601"), 0, false, 0, true, S("01")},
         {S("1=1|(mov.OTDEL='0101')|1=1|(mov.OTD_OLD='0101')|1=1")},
         "1=1|(am.OTDEL='01' OR am.OTDEL='0101')|1=1", "202601:1:100 202601:2:24"},
        {"one card", {S("202601"), 0, false, 3, false, {}},
         {S("1=1|(mov.OTDEL='02')|1=1|(mov.OTD_OLD='02')|mov.COD=3")}, "1=1|1=1|am.COD=3", "202601:3:25.13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the rows of the case before would bring up the question about
        // recalculating, which no answer is scripted for.
        Run(S("DELETE FROM OC_AMORT"));
        EXPECT_EQ(Calc(c.selection), 0);
        const QStringList seenNow = TakeSeen();
        ASSERT_FALSE(seenNow.isEmpty());
        EXPECT_EQ(seenNow[0], kInit + u'|' + c.init[0]);
        EXPECT_TRUE(seenNow.contains(S("Расчет_Амортизации.OC_UPD_AMORT|'202601'|") + S(c.am)));
        // No old rows were there, so there was nothing to take back out of the cards.
        EXPECT_FALSE(seenNow.join(u' ').contains(S("OC_UPD_NOM")));
        EXPECT_EQ(Rows("OC_AMORT", "COD, SAM"), S(c.rows));
    }
    // With a card the existing rows go without a question.
    EXPECT_EQ(Calc(cases[2].selection), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

// Calls the first step and the program's formulas directly, without the queries between, so the
// rounding shows alone. Card 3 uses one formula for three kinds, and the three columns differ only
// by their number of places.
TEST_P(OCNewAmortTest, ProgramFormulasRoundAndWriteEachKindTheCardUses)
{
    struct Case {
        const char* b;
        const char* n;
        const char* v;
        const char* plosh;
        const char* row3;
    };
    const Case cases[] = {
        {"0", "0", "0", "4.2", "202601:3:11:11:11:0"},        // 10.5 half away from zero
        {"2", "0", "1", "0.05", "202601:3:0.13:0.13:0.1:0"},  // 0.125 -> 0.13, 0.1
        {"2", "0", "0", "-2", "202601:3:0:0:0:0"},            // below zero writes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plosh);
        ASSERT_TRUE(cfg->WriteStr(Setting(5, u"cfg_OCBRound"), S(c.b)));
        ASSERT_TRUE(cfg->WriteStr(Setting(5, u"cfg_OCNRound"), S(c.n)));
        ASSERT_TRUE(cfg->WriteStr(Setting(5, u"cfg_OCVRound"), S(c.v)));
        Run(S("UPDATE OC_ZDAN SET PLOSH = %1").arg(S(c.plosh)));
        Run(S("DELETE FROM OC_AMORT"));
        ASSERT_EQ(NewAmortStart({S("202601"), 0, false, 3, false, {}}), 0);
        // The list in brackets holds the codes of formulas that name a query but must still be
        // evaluated by the program; formula 3 gets there because its query does not exist.
        ASSERT_EQ(NewAmortCodeFormulas({S("202601"), 0, false, 3, false, {}}, S("(3)")), 0);
        EXPECT_EQ(Rows("OC_AMORT", "COD, SAM, SAM_KR, SAM_V, N_AM"), S(c.row3));
    }
    // "()" adds nothing: the formula with a query name is left to its query.
    Run(S("DELETE FROM OC_AMORT"));
    ASSERT_EQ(NewAmortStart({S("202601"), 0, false, 3, false, {}}), 0);
    ASSERT_EQ(NewAmortCodeFormulas({S("202601"), 0, false, 3, false, {}}, S("()")), 0);
    // The row of zeros from the first step remains: without its code in the list, formula 3 is not
    // evaluated even though its query cannot run.
    EXPECT_EQ(Rows("OC_AMORT", "COD, SAM"), S("202601:3:0"));
}

TEST_P(OCNewAmortTest, CardFormulasSeeTheCardsTablesAndOnlyListedGroupTables)
{
    // With a row for card 3 in place, a readable table would give 1, so the 0 expected below
    // cannot come from missing data.
    Run(S("INSERT INTO OC_SECRET (COD, PLOSH) VALUES (3, 1)"));
    Run(S("INSERT INTO OC_PROB (COD, PERIOD, OB_PROB) VALUES (2, '202601', 40)"));
    // The formulas can read OC_AMORT as well, so the month's rows must exist before they are
    // evaluated.
    ASSERT_EQ(NewAmortStart({S("202601"), 0, false, 0, false, {}}), 0);
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("OC_ZDAN.PLOSH * 2"), 3, 9), 20.1);
    // One formula over two tables: 40 from the card's OC_PROB row of the period plus the cost
    // 2400.
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("OC_PROB.OB_PROB + OC_NOM.CTOIM"), 2, 7), 2440);
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("OC_AMORT.COD * 10"), 1, 5), 10);
    EXPECT_TRUE(prompts.shown().empty());
    // A table not in the list of additional tables is no data set of the formula; a text is
    // no number; a syntax error is told with its position.
    prompts.Answer(mrOk, S("Ошибка: "));
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("OC_SECRET.PLOSH"), 3, 11), 0);
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("\"текст\""), 3, 9), 0);
    prompts.Answer(mrOk, S(". Позиция в формуле: "));
    EXPECT_DOUBLE_EQ(EvalCardFormula(S("OC_NOM.CTOIM * (2"), 3, 9), 0);
    EXPECT_TRUE(prompts.AllAnswered());

    // Many cards in one block: each sees its own rows.
    TCardFormulaBlock block(S("202601"));
    // Pairs of card and group. Card 2 is then evaluated before card 1, so a value depends on the
    // card asked for and not on the order of loading: 2400 + 2 and 1200 + 1.
    block.Load({{1, 5}, {2, 7}, {3, 9}});
    EXPECT_DOUBLE_EQ(block.Eval(S("OC_NOM.CTOIM + OC_AMORT.COD"), 2, 7), 2402);
    EXPECT_DOUBLE_EQ(block.Eval(S("OC_NOM.CTOIM + OC_AMORT.COD"), 1, 5), 1201);
    EXPECT_DOUBLE_EQ(block.Eval(S("OC_ZDAN.PLOSH"), 3, 9), 10.05);
}

// Breaks one query at a time. Each step keeps its own unit, so what earlier steps wrote stays,
// while the failing step leaves nothing behind.
TEST_P(OCNewAmortTest, AFailureInAStepRollsBackItsUnitAndStopsTheChain)
{
    struct Case {
        const char* label;
        const char* query;
        // The word "bad" stands for the failing SQL built below; an empty text drops the query
        // from the store.
        const char* sql;    // empty: the query is missing
        std::vector<std::pair<int, const char*>> answers;  // the prompts, in order
        const char* rows;
        const char* cards;
        int result;
    };
    // The first statement is valid and sets SAM to 1, the second fails. A SAM of 1 left in any row
    // would show that the step was not rolled back whole.
    const QString bad = S("UPDATE OC_AMORT SET SAM = 1 WHERE PERIOD = %s; UPDATE NO_SUCH_TABLE SET X = 1");
    // When the user declines to go on, the zero rows of the first step remain and the result is 1.
    // When the user agrees, only card 1 stays at 0, cards 2 and 3 get 24 and 25.13, and the result
    // is 0 despite the failed query.
    const Case cases[] = {
        {"initial rows missing", "OC_INIT_AMORT", "", {{mrOk, "Нет запроса с псевдонимом Расчет_Амортизации.OC_INIT_AMORT"}},
         "", "1:0 2:0 3:0", 1},
        {"formula query declined", "LINEAR", "bad", {{mrNo, "Ошибка в запросе Линейный\nПродолжить расчет?"}},
         "202601:1:0 202601:2:0 202601:3:0", "1:0 2:0 3:0", 1},
        {"formula query passed over", "LINEAR", "bad", {{mrYes, "Ошибка в запросе Линейный"}},
         "202601:1:0 202601:2:24 202601:3:25.13", "1:0 2:0 3:0", 0},
        {"correction fails", "OC_UPD_AMORT", "bad", {{mrOk, "NO_SUCH_TABLE"}},
         "202601:1:100 202601:2:24 202601:3:25.13", "1:0 2:0 3:0", 1},
        {"split missing", "OC_INS_AM_CH", "", {{mrOk, "OC_INS_AM_CH"}},
         "202601:1:100 202601:2:24 202601:3:25.13", "1:0 2:0 3:0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Run(S("DELETE FROM OC_AMORT"));
        Run(S("UPDATE OC_NOM SET S_IZNOC = 0"));
        // The text is wrapped in QByteArray because comparing two char pointers would compare
        // addresses, not letters.
        MakeStore({{S(c.query), QByteArray(c.sql) == "bad" ? bad : QString()}});
        for (const auto& [answer, text] : c.answers) prompts.Answer(answer, S(text));
        EXPECT_EQ(Calc(), c.result);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Rows("OC_AMORT", "COD, SAM"), S(c.rows));
        EXPECT_EQ(Cards(), S(c.cards));
        // The correction's unit is rolled back whole: SAM_KR_V stays as the formulas left it.
        if (QByteArray(c.query) == "OC_UPD_AMORT") EXPECT_EQ(Rows("OC_AMORT", "SAM_KR_V").count(u'7'), 0);
    }
}

// Calculates and carries three months, then deletes from the middle one. Later months go with it,
// the latest first, together with their rows in OC_CLOSE and OC_AMORT_CH.
TEST_P(OCNewAmortTest, DeletingTakesBackEveryCarriedPeriodFromTheLatestDown)
{
    for (const char* p : {"202601", "202602", "202603"}) {
        TNewAmortSelection s{S(p), 0, false, 0, false, {}};
        ASSERT_EQ(CalcNewAmortisation(s), 0);
        AddClose(S(p), 0);
        // Carried into the cards, as a close or the carry command carries them.
        Run(S("UPDATE OC_AMORT SET ON_CARD = 1 WHERE PERIOD = '%1'").arg(S(p)));
        Run(S("UPDATE OC_NOM SET S_IZNOC = S_IZNOC + (SELECT SAM FROM OC_AMORT a WHERE a.COD = OC_NOM.COD AND a.PERIOD = '%1')")
                .arg(S(p)));
    }
    // Three months on each card: 3 * 100, 3 * 24 and 3 * 25.13 = 75.39.
    EXPECT_EQ(Cards(), S("1:300 2:72 3:75.39"));
    TakeSeen();

    // A failing carry deletes nothing.
    MakeStore({{S("OC_UPD_NOM"), S("UPDATE OC_NOM SET S_IZNOC = 0 WHERE %s <> '' AND 1=1; UPDATE NO_SUCH_TABLE SET X = 1")}});
    prompts.Answer(mrOk, S("NO_SUCH_TABLE"));
    EXPECT_EQ(DeleteNewAmortisation(S("202602"), 0, false, 0, false, {}), 1);
    // The failing query had already set the wear to zero in its first statement, so the unchanged
    // sums prove the rollback.
    EXPECT_EQ(Cards(), S("1:300 2:72 3:75.39"));
    // Rows are parted by single spaces, so spaces plus one is their number: three cards in three
    // months.
    EXPECT_EQ(Rows("OC_AMORT", "COD").count(u' ') + 1, 9);

    MakeStore({});
    // Drops what the failed deletion left in the list, so that only the successful one is
    // compared.
    TakeSeen();
    EXPECT_EQ(DeleteNewAmortisation(S("202602"), 0, false, 0, false, {}), 0);
    EXPECT_EQ(TakeSeen(), (QStringList{S("Расчет_Амортизации.OC_UPD_NOM|'202603'|1=1|1=1|1=1|-"),
                                       S("Расчет_Амортизации.OC_UPD_NOM|'202602'|1=1|1=1|1=1|-")}));
    // Two of the three months are taken back, for card 3 75.39 - 50.26 = 25.13.
    EXPECT_EQ(Cards(), S("1:100 2:24 3:25.13"));
    EXPECT_EQ(Rows("OC_AMORT", "COD"), S("202601:1 202601:2 202601:3"));
    EXPECT_EQ(Rows("OC_AMORT_CH", "COD"), S("202601:1"));
    EXPECT_EQ(Rows("OC_CLOSE", "CLOSE_FLAG"), S("202601:0"));
    EXPECT_EQ(period.Count(), 1);

    // One card's results leave OC_CLOSE alone.
    EXPECT_EQ(DeleteNewAmortisation(S("202601"), 0, false, 2, false, {}), 0);
    EXPECT_EQ(Rows("OC_AMORT", "COD"), S("202601:1 202601:3"));
    // Only card 2 loses its wear; the period's mark stays because the other cards still have
    // results in it.
    EXPECT_EQ(Cards(), S("1:100 2:0 3:25.13"));
    EXPECT_EQ(Rows("OC_CLOSE", "CLOSE_FLAG"), S("202601:0"));
}

TEST_P(OCNewAmortTest, AnUnknownDepartmentRunsNothing)
{
    // The second code contains quotes and is still looked up as one plain code; none matches, so
    // it is refused like 99 and named whole in the message.
    for (const char* code : {"99", "01' OR '1'='1"}) {
        prompts.Answer(mrOk, S("Нет подразделения с кодом ") + S(code));
        EXPECT_EQ(Calc({S("202601"), 0, false, 0, false, S(code)}), 1);
        prompts.Answer(mrOk, S("Нет подразделения с кодом ") + S(code));
        EXPECT_EQ(DeleteNewAmortisation(S("202601"), 0, false, 0, false, S(code)), 1);
    }
    EXPECT_TRUE(prompts.AllAnswered());
    // The refusal comes before any query is filled, for the calculation and for the deletion
    // alike.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(Rows(), QString());
}

// With OC_AMORT described as kept on the other kind of server, the quotes inside the department's
// condition are doubled while the period's stay single.
TEST_P(OCNewAmortTest, TheOracleDoublingReachesTheCorrectionOnly)
{
    TTblInfo amort;
    GetTblMan()->ReadTblInfo(S("OC_AMORT"), amort);
    amort.ServerKind = 7;
    GetTblMan()->SaveTblInfo(amort, false);
    // The replacement has one place, filled by the period, so the condition with doubled quotes is
    // seen by the observer but never becomes part of the SQL that is run.
    MakeStore({{S("OC_UPD_AMORT"), S("UPDATE OC_NOM SET S_IZNOC = S_IZNOC WHERE %s = ''")}});
    EXPECT_EQ(NewAmortCorrect({S("202601"), 0, false, 0, false, S("02")}), 0);
    EXPECT_EQ(TakeSeen(), (QStringList{S("Расчет_Амортизации.OC_UPD_AMORT|'202601'|1=1|(am.OTDEL=''02'')|1=1")}));
}

// Goes through the command as the user meets it: the first argument is 1 to calculate and 2 to
// delete, the second is 1 when it is called from the register. Each part builds on the rows and
// marks left by the one before.
TEST_P(OCNewAmortTest, TheDriverRefusesClosedPeriodsAsksAndMarksTheCalculatedPeriod)
{
    // Cancelled: nothing.
    dialogs.confirm = false;
    RunNewAmortisation(1, 0);
    EXPECT_TRUE(seen.isEmpty());
    dialogs.confirm = true;

    prompts.Answer(mrOk, S("TFMAN.DAT"));
    RunNewAmortisation(1, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    // A successful calculation enters the period in OC_CLOSE with flag 0, calculated but still
    // open.
    EXPECT_EQ(Rows("OC_CLOSE", "CLOSE_FLAG"), S("202601:0"));
    EXPECT_EQ(period.AmortViewPeriod, S("202601"));

    // The rows of the run above are still there, so the question comes; declining it ends the run
    // with the message that the user stopped it.
    prompts.Answer(mrNo, S("Обнаружены записи за данный период.\nПроизвести расчет заново?"));
    prompts.Answer(mrOk, S("Расчет амортизации был прекращен пользователем"));
    RunNewAmortisation(1, 0);
    // From the register: no mark, no table form, no message.
    Run(S("DELETE FROM OC_CLOSE"));
    prompts.Answer(mrYes, S("Обнаружены записи"));
    RunNewAmortisation(1, 1);
    EXPECT_EQ(Rows("OC_CLOSE", "CLOSE_FLAG"), QString());
    EXPECT_TRUE(prompts.AllAnswered());

    prompts.Answer(mrOk, S("Удаление амортизации завершилось успешно "));
    RunNewAmortisation(2, 0);
    EXPECT_EQ(Rows(), QString());

    AddClose(S("202601"), 1);
    prompts.Answer(mrOk, S("Нельзя рассчитать амортизацию в закрытом периоде.Вам необходимо открыть период. "));
    prompts.Answer(mrOk, S("Нельзя удалять расчет амортизации в закрытом периоде. Вам необходимо открыть период. "));
    // Taken before the two refused calls and compared after them: a closed period is refused
    // before the dialog is shown.
    const size_t asked = dialogs.modes.size();
    RunNewAmortisation(1, 0);
    RunNewAmortisation(2, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(dialogs.modes.size(), asked);

    // A failed run leaves the period unmarked.
    Run(S("DELETE FROM OC_CLOSE"));
    // Only the last query of the chain is missing, so the earlier steps succeed and yet the period
    // must not be marked as calculated.
    MakeStore({{S("OC_INS_AM_CH"), QString()}});
    prompts.Answer(mrOk, S("OC_INS_AM_CH"));
    prompts.Answer(mrOk, S("К сожалению, расчет амортизации придется повторить "));
    RunNewAmortisation(1, 0);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows("OC_CLOSE", "CLOSE_FLAG"), QString());
}

INSTANTIATE_TEST_SUITE_P(Drivers, OCNewAmortTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
