// The Form 11 functions called through formulas over a small enterprise of four cards on each
// server: values at months of the year through the movements, the wear and amortisation of
// OC_AMORT, the sums by operation of the movements and of the acts, and the year itself; the
// mended cases (two movements on one date, a mixed list of operations, blank lists, a list
// with a quote) and the refusals.

#include "default_content_fixture.h"

#include "fixedassets/oc_f11_functions.h"
#include "fixedassets/oc_f11_values.h"
#include "formula/ev_ids.h"
#include "formula/evaluate.h"

#include <QDate>
#include <QVariant>

#include <cmath>

namespace {

using namespace defaultcontent;

QVariant D(const char* iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }
const QVariant N;  // NULL

class F11Values : public DefaultContentTest {
protected:
    void SetUp() override
    {
        DefaultContentTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* alias : {"OC_AKT", "OC_MOVES", "OC_F11_GROUP", "OC_VIDDT"}) {
            TTblInfo info;
            ASSERT_TRUE(GetTblMan()->GetTblInfo(QLatin1String(alias), info)) << alias;
            info.ServerKind = static_cast<quint8>(Kind());
            GetTblMan()->SaveTblInfo(info, false);
            TXTable t;
            t.SetTblAlias(QLatin1String(alias));
            t.CreateTable(false, true);
        }
        for (const char* table : {"OC_NOM", "OC_MOVE", "OC_AMORT"}) Run(QStringLiteral("DELETE FROM ") + QLatin1String(table));

        Rows("OC_MOVES", "COD, OPER_TYPE", {{"1", "ПОСТ"}, {"3", "ВЫБ"}, {"7", "МОДЕР"}, {"8", "ПЕРЕОЦ"}});
        Rows("OC_F11_GROUP", "COD, SUBCOD", {{1, 0}, {11, 1}, {2, 0}});
        Rows("OC_VIDDT", "COD, COD_F11", {{1, 1}, {2, 2}});
        // Card 1 since 2020, card 2 received on 1 February and disposed of on 30 September,
        // card 3 received on 31 December 2024 at a negative value, card 4 never received.
        Rows("OC_NOM", "INW, COD, KOD_F11, COD_VID, STATE, N_GR, OPER_POST, DPOST, OPER_SPIS, DSPIS, IZNOC, N_AMORT",
             {{"F1", 1, 1, 1, 1, 3, 1, D("2020-05-10"), N, N, 100.00, 50.00},
              {"F2", 2, 11, 2, 2, 4, 1, D("2025-02-01"), 3, D("2025-09-30"), 0, 0},
              {"F3", 3, 2, 1, 1, 3, 1, D("2024-12-31"), 0, N, -5.00, 0},
              {"F4", 4, 1, 1, 1, 3, 0, N, N, N, 0, 0}});
        // The movements: ID, card, type, code, date, change, value and wear before and after.
        Rows("OC_MOVE", "ID, COD, OPER_TYPE, OPER_COD, OPER_DATE, C_CHANGE, CTOIM, E_CTOIM, E_CTOIM_N, S_IZNOC, E_IZNOC",
             {{1, 1, "ПОСТ", "1", D("2020-05-10"), "ТМЕС", 0, 1000.00, 900.00, 0, 0},
              {2, 1, "МОДЕР", "7", D("2025-03-15"), "СМЕС", 1000.00, 1500.25, 1400.00, 200, 200},
              {3, 1, "ПЕРЕОЦ", "8", D("2025-07-01"), "СМЕС", 1500.25, 1800.10, 1700.00, N, N},
              {4, 2, "ПОСТ", "1", D("2025-02-01"), "ТМЕС", 0, 2000.00, 2000.00, 0, 0},
              {5, 2, "ВЫБ", "3", D("2025-09-30"), "ТМЕС", 2000.00, 0, 0, 300, 0},
              // Two on one date: the later one (ID 7) holds the card's value.
              {6, 2, "МОДЕР", "7", D("2025-05-20"), "ТМЕС", 2000.00, 2100.50, 2100.50, N, N},
              {7, 2, "МОДЕР", "7", D("2025-05-20"), "ТМЕС", 2100.50, 2200.75, 2200.75, N, N},
              {8, 3, "ПОСТ", "1", D("2024-12-31"), "ТМЕС", 0, -50.00, -10.00, 0, 0},
              // A receipt that changed nothing, on the year's first day.
              {9, 4, "ПОСТ", "1", D("2025-01-01"), "ТМЕС", 999.00, 999.00, 999.00, 0, 0},
              // On the year's last day.
              {10, 3, "МОДЕР", "7", D("2025-12-31"), "ТМЕС", -50.00, 150.00, 150.00, N, N}});
        // OC_AMORT: card, period, year, method, book wear, tax amortisation, value, wear, amortisation.
        Rows("OC_AMORT", "COD, PERIOD, LOC_YEAR, N_METOD, E_IZNOC, N_AM, CTOIM, S_IZNOC, SAM, MAINFLAG",
             {{1, "202412", 2024, 1, 10.00, 8.00, 1000.00, 100.00, 10.00, 0},
              {1, "202501", 2025, 1, 20.00, 16.00, 1000.00, 110.00, 20.00, 0},
              {1, "202502", 2025, 2, 20.00, 16.00, 1000.00, 130.00, 20.00, 0},
              // Fully worn in December.
              {1, "202512", 2025, 1, 30.50, 25.00, 1800.10, 1780.00, 30.50, 0},
              {2, "202503", 2025, 2, 40.00, 30.00, 2000.00, 1990.00, 40.00, 0},
              {3, "202501", 2025, 1, -70.00, -1.00, 100.00, 0, -70.00, 0}});
        // Acts: one with all three amounts, one with an empty one, one of the year before.
        Rows("OC_AKT", "ID, COD, OPER_COD, DATA_D, SUM_DN, CTOIM_REC2, CTOIM_REP2, CTOIM_DELIV",
             {{1, 1, "7", D("2025-03-15"), 500.25, 100.00, 200.00, 200.25},
              {2, 2, "7", D("2025-05-20"), 100.50, N, 50.00, 0},
              {3, 2, "7", D("2024-05-20"), 77.00, 1.00, 1.00, 1.00}});

        period.CurPeriod = QStringLiteral("202612");
        period.WorkPeriod = QStringLiteral("202512");
    }

    void Rows(const char* table, const char* columns, const std::vector<std::vector<QVariant>>& rows)
    {
        const QStringList names = QString::fromLatin1(columns).split(QStringLiteral(", "));
        for (const std::vector<QVariant>& row : rows) {
            TParams p;
            QStringList marks;
            for (int i = 0; i < names.size(); ++i) {
                const QVariant& v = row[size_t(i)];
                const QString name = QStringLiteral("p%1").arg(i);
                marks << u':' + name;
                switch (v.typeId()) {
                case QMetaType::QDate: p.CreateParam(ftDate, name, ptInput).SetAsDate(v.toDate()); break;
                case QMetaType::Double: p.CreateParam(ftFloat, name, ptInput).SetAsFloat(v.toDouble()); break;
                case QMetaType::Int: p.CreateParam(ftInteger, name, ptInput).SetAsInteger(v.toInt()); break;
                case QMetaType::QString:
                case QMetaType::QByteArray:
                case QMetaType::Char:
                    p.CreateParam(ftString, name, ptInput).SetAsString(v.toString());
                    break;
                default: p.CreateParam(ftString, name, ptInput).Clear(); break;
                }
            }
            db->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), QLatin1String(columns), marks.join(QStringLiteral(", "))),
                        &p);
        }
    }

    static double Calc(const QString& formula)
    {
        TEvaluate ev;
        ev.CalcText(formula);
        return ev.Result.AsDouble();
    }
    static QString Refusal(const QString& formula)
    {
        try {
            Calc(formula);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    }
    static double Kopecks(double v) { return std::round(v * 100) / 100; }
};

// Every function through a formula, against the sums worked out from the fixture's rows; a
// case with a statement is also checked against that statement's sum over the same rows.
TEST_P(F11Values, EveryFunctionValuesTheFixtureToTheKopeck)
{
    struct Case {
        const char* formula;
        double expected;
        const char* plainSql;
    };
    const Case cases[] = {
        // Month 0 at the end is 31 December of the year before: card 3 came that day, at a
        // negative value that adds nothing.
        {"СТОИМ(0, истина, \"\", \"\", истина, \"\")", 1000.00, "SELECT E_CTOIM FROM OC_MOVE WHERE ID = 1"},
        // Month 13 at the beginning is 1 January of the next year; the movement of 31 December
        // already counts, the disposed card does not.
        {"СТОИМ(13, ложь, \"\", \"\", истина, \"\")", 1950.10, "SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE ID IN (3, 10)"},
        {"СТОИМ(12, истина, \"\", \"\", истина, \"\")", 1950.10, nullptr},
        {"СТОИМ(12, ложь, \"\", \"\", истина, \"\")", 1800.10, nullptr},
        // "СМЕС" of 15 March: not at the end of March, from the beginning of April.
        {"СТОИМ(3, истина, \"\", \"1\", истина, \"\")", 1000.00, nullptr},
        {"СТОИМ(4, ложь, \"\", \"1\", истина, \"\")", 1500.25, nullptr},
        // The revaluation of 1 July counts at the beginning of that day, its "СМЕС" not yet at
        // the end of June nor of July.
        {"СТОИМ(7, ложь, \"\", \"1\", истина, \"\")", 1800.10, nullptr},
        {"СТОИМ(6, истина, \"\", \"1\", истина, \"\")", 1500.25, nullptr},
        {"СТОИМ(7, истина, \"\", \"1\", истина, \"\")", 1500.25, nullptr},
        // The receipt day: out at the month's beginning, in at its end; the disposal day the
        // other way round; of the two movements of 20 May the later one.
        {"СТОИМ(2, ложь, \"11\", \"\", истина, \"\")", 0, nullptr},
        {"СТОИМ(2, истина, \"11\", \"\", истина, \"\")", 2000.00, nullptr},
        {"СТОИМ(9, ложь, \"11\", \"\", истина, \"\")", 2200.75, "SELECT E_CTOIM FROM OC_MOVE WHERE ID = 7"},
        {"СТОИМ(9, истина, \"11\", \"\", истина, \"\")", 0, nullptr},
        {"СТОИМ(5, истина, \"11\", \"\", истина, \"\")", 2200.75, nullptr},
        // Group 1 takes its subgroup 11; states, kinds and amortisation groups filter; the tax
        // value is summed in tax accounting.
        {"СТОИМ(9, ложь, \"1\", \"\", истина, \"\")", 4000.85, "SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE ID IN (3, 7)"},
        {"CTOIM(9, ложь, \"\", \"2\", истина, \"\")", 2200.75, nullptr},
        {"СТОИМ(9, ложь, \"\", \"\", истина, \"2\")", 2200.75, nullptr},
        {"СТОИМ(13, ложь, \"\", \"3\", ложь, \"\")", 1850.00, "SELECT SUM(E_CTOIM_N) FROM OC_MOVE WHERE ID IN (3, 10)"},
        {"СТОИМ(13, ложь, \" 3 , 4 \", \"\", истина, \"\")", 0, nullptr},

        // (V1/2 + V2 + ... + V12 + V13/2) / 12 of the values at the months' beginnings.
        {"СРЕДН_СТОИМ(\"\", \"\", \"\")", 2798.28, nullptr},
        // Card 3 is worth nothing until its last day of the year: 150 / 2 / 12.
        {"AVER_STOIM(\"2\", \"\", \"\")", 6.25, nullptr},
        // Fully worn in the year: card 1 by its December row; card 2 is worn too but has left.
        {"ПОЛН_ИЗНОШ_СТОИМ(\"\", \"\", \"\")", 1800.10, nullptr},
        {"ПОЛН_ИЗНОШ_СТОИМ(\"\", \"2\", \"\")", 0, nullptr},
        {"ПОЛН_ИЗНОШ_СТОИМ(\"2\", \"\", \"\")", 0, nullptr},

        // The card's own wear plus its rows before January (at the beginning) or up to the
        // month (at the end); a negative sum of rows adds nothing, a negative own wear does.
        {"ИЗНОС_ГОД(1, ложь, \"\", \"\", истина, \"\")", 105.00, nullptr},
        {"ИЗНОС_ГОД(3, истина, \"\", \"\", истина, \"\")", 185.00, nullptr},
        {"ИЗНОС_ГОД(12, истина, \"\", \"\", истина, \"\")", 175.50, "SELECT SUM(E_IZNOC) + 100 - 5 FROM OC_AMORT WHERE COD = 1"},
        {"ИЗНОС_ГОД(12, истина, \"\", \"\", ложь, \"\")", 115.00, nullptr},

        // The year's rows by LOC_YEAR, or all of them; tax amortisation by method.
        {"АМОРТ(\"\", \"\", \"\", истина, ложь, ложь, \"\")", 110.50, nullptr},
        {"АМОРТ(\"\", \"\", \"\", истина, ложь, истина, \"\")", 120.50, nullptr},
        {"АМОРТ(\"\", \"\", \"\", ложь, истина, ложь, \"\")", 41.00, "SELECT SUM(N_AM) FROM OC_AMORT WHERE COD = 1 AND N_METOD = 1 AND LOC_YEAR = 2025"},
        {"АМОРТ(\"\", \"\", \"\", ложь, ложь, ложь, \"\")", 46.00, nullptr},
        // The cards with a disposal in the year, disposed or not.
        {"АМОРТ(\"\", \"\", \"3\", истина, ложь, ложь, \"\")", 40.00, nullptr},
        {"АМОРТ(\"\", \"\", \"   \", истина, ложь, ложь, \"\")", 110.50, nullptr},
        {"АМОРТ(\"\", \"4\", \"\", ложь, ложь, истина, \"\")", 30.00, nullptr},

        // From the movements: a receipt that changed nothing adds its value after, a disposal
        // its change; a mixed list decides row by row.
        {"СТОИМ_ОПЕР(\"\", \"\", \"1\", \"\", истина, \"\")", 2999.00, "SELECT SUM(E_CTOIM) FROM OC_MOVE WHERE ID IN (4, 9)"},
        {"СТОИМ_ОПЕР(\"\", \"\", \"3\", \"\", истина, \"\")", 2000.00, nullptr},
        {"СТОИМ_ОПЕР(\"\", \"\", \"\", \"1,3\", истина, \"\")", 4999.00, nullptr},
        // With no operation named every row of the year counts as an increase, the first and
        // the last day included; a list of blanks names none.
        {"СТОИМ_ОПЕР(\"\", \"\", \"\", \"\", истина, \"\")", 2199.85,
         "SELECT SUM(E_CTOIM - CTOIM) + 999 FROM OC_MOVE WHERE ID IN (2, 3, 4, 5, 6, 7, 10)"},
        {"СТОИМ_ОПЕР(\" \", \"  \", \"   \", \" \", истина, \" \")", 2199.85, nullptr},
        // Rows of operation 7 of the cards that were disposed of in the year.
        {"СТОИМ_ОПЕР(\"\", \"\", \"3\", \"7\", истина, \"\")", 200.75, nullptr},
        {"СТОИМ_ОПЕР(\"1\", \"\", \"7\", \"\", истина, \"\")", 701.00, nullptr},
        {"СТОИМ_ОПЕР(\"\", \"\", \"7\", \"\", истина, \"2\")", 200.75, nullptr},
        {"СТОИМ_ОПЕР(\"\", \"2\", \"7\", \"\", истина, \"\")", 200.75, nullptr},
        // From the acts of the year: the three amounts, or the act's sum when one is empty.
        {"СТОИМ_ОПЕР(\"\", \"\", \"7\", \"\", ложь, \"\")", 600.75, nullptr},
        {"СТОИМ_ОПЕР(\"\", \"\", \"\", \"\", ложь, \"\")", 600.75, nullptr},
        // The wear: a disposal's decrease, and the wear after an operation that changed none.
        {"ИЗНОС_ОПЕР(\"\", \"\", \"3\", \"\", \"\")", 300.00, nullptr},
        {"IZNOC_OPER(\"\", \"\", \"7\", \"\", \"\")", 200.00, nullptr},

        {"РАСЧЕТН_ГОД", 2025, nullptr},
    };
    for (const Case& c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        SCOPED_TRACE(c.formula);
        double value = 0;
        try {
            value = Calc(formula);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        EXPECT_DOUBLE_EQ(Kopecks(value), c.expected);
        if (c.plainSql) EXPECT_DOUBLE_EQ(Kopecks(value), Amount(QString::fromUtf8(c.plainSql)));
    }
}

TEST_P(F11Values, TheYearIsOfTheWorkingPeriodOrElseOfTheCurrentOne)
{
    EXPECT_EQ(Calc(QStringLiteral("РАСЧЕТН_ГОД")), 2025);
    period.WorkPeriod.clear();
    EXPECT_EQ(Calc(QStringLiteral("RACH_YEAR")), 2026);
    // Month 1 of 2026 at its beginning is month 13 of 2025.
    EXPECT_DOUBLE_EQ(Kopecks(Calc(QStringLiteral("СТОИМ(1, ложь, \"\", \"\", истина, \"\")"))), 1950.10);
    period.CurPeriod.clear();
    for (const char* f : {"РАСЧЕТН_ГОД", "СТОИМ(1, ложь, \"\", \"\", истина, \"\")", "АМОРТ(\"\", \"\", \"\", истина, ложь, ложь, \"\")",
                          "СТОИМ_ОПЕР(\"\", \"\", \"\", \"\", истина, \"\")", "ПОЛН_ИЗНОШ_СТОИМ(\"\", \"\", \"\")"})
        EXPECT_EQ(Refusal(QString::fromUtf8(f)), QStringLiteral("Не могу опредилить год ")) << f;
}

// Bad input ends only the formula: its message, and nothing written.
TEST_P(F11Values, BadInputEndsTheFormulaWithItsMessage)
{
    const QString cards = One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM"));
    struct Case {
        const char* formula;
        const char* message;
    };
    const Case cases[] = {
        {"СТОИМ(14, ложь, \"\", \"\", истина, \"\")", "Неверный номер месяца: 14"},
        {"ИЗНОС_ГОД(-1, ложь, \"\", \"\", истина, \"\")", "Неверный номер месяца: -1"},
        // A list with anything but whole numbers never reaches a statement.
        {"СТОИМ_ОПЕР(\"\", \"\", \"1') OR (1=1\", \"\", истина, \"\")", "Неверный список кодов: 1') OR (1=1"},
        {"СТОИМ(1, ложь, \"1;DELETE FROM OC_NOM\", \"\", истина, \"\")", "Неверный список кодов: 1;DELETE FROM OC_NOM"},
        {"АМОРТ(\"\", \"\", \"1,,3\", истина, ложь, ложь, \"\")", "Неверный список кодов: 1,,3"},
        {"СТОИМ(1, ложь, \"\", \"\", истина, \"1 2\")", "Неверный список кодов: 1 2"},
        // The evaluator's own refusals.
        // Six arguments of seven: the last is left out, and it has no default.
        {"АМОРТ(\"\", \"\", \"\", истина, ложь, ложь)", "Нет значения по умолчанию для аргумента функции 'АМОРТ'"},
        {"РАСЧЕТН_ГОД(1)", nullptr},
        {"СТОИМ(1, 1, \"\", \"\", истина, \"\")", "Неверный тип аргумента при вызове функции 'СТОИМ'"},
        {"СРЕДН_СТОИМ(\"\", \"\", \"\", \"\")", "Лишние аргументы при вызове функции 'СРЕДН_СТОИМ'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const QString message = Refusal(QString::fromUtf8(c.formula));
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message));
        else
            EXPECT_NE(message, QStringLiteral("(no error)"));
    }
    // Without the query SUBGROUPS a formula with groups fails; one without groups still values.
    {
        TConfigBase empty;
        ASSERT_TRUE(empty.Create(dir.File(QStringLiteral("none.dat"))));
        empty.SetSign(2, QStringLiteral("QR"));
        empty.Close();
    }
    QueryMan().Path = dir.File(QStringLiteral("none.dat"));
    QueryMan().Load();
    EXPECT_EQ(Refusal(QStringLiteral("СТОИМ(1, ложь, \"1\", \"\", истина, \"\")")),
              QStringLiteral("Нет запроса с псевдонимом SUBGROUPS"));
    EXPECT_DOUBLE_EQ(Kopecks(Calc(QStringLiteral("СТОИМ(0, истина, \"\", \"\", истина, \"\")"))), 1000.00);
    // A table the dictionary does not describe: the table layer's message.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("OC_VIDDT")));
    EXPECT_NE(Refusal(QStringLiteral("СТОИМ(1, ложь, \"\", \"\", истина, \"1\")")).indexOf(QStringLiteral("OC_VIDDT")), -1);
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM OC_NOM")), cards);
}

TEST_P(F11Values, TheSubgroupsAndTheOperationTypesComeFromTheirTables)
{
    EXPECT_EQ(AddF11Subgroups(QStringLiteral("1")), QStringLiteral("1,11"));
    EXPECT_EQ(AddF11Subgroups(QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(AddF11Subgroups(QString()), QString());
    EXPECT_EQ(AddF11Subgroups(QStringLiteral("  ")), QStringLiteral("  "));
    // A physical name with the owner "dbo." reaches the query as the table name alone.
    {
        TTblInfo info;
        ASSERT_TRUE(GetTblMan()->GetTblInfo(QStringLiteral("OC_F11_GROUP"), info));
        info.PhysicalName = QStringLiteral("dbo.OC_F11_GROUP");
        GetTblMan()->SaveTblInfo(info, false);
        EXPECT_EQ(AddF11Subgroups(QStringLiteral("1")), QStringLiteral("1,11"));
    }
    const QString types = OperationTypesOfCodes(QStringLiteral("1, 3"));
    EXPECT_TRUE(types == QStringLiteral("ПОСТВЫБ") || types == QStringLiteral("ВЫБПОСТ")) << types.toStdString();
    EXPECT_EQ(OperationTypesOfCodes(QStringLiteral(" ")), QString());
}

// Within one composition the groups are resolved once and the statements kept: the query's
// second answer is not asked for, and values stay those of a fresh evaluation.
TEST_P(F11Values, ACompositionResolvesTheGroupsOnceAndKeepsItsStatements)
{
    const QString formula = QStringLiteral("СРЕДН_СТОИМ(\"1\", \"\", \"\")");
    const double fresh = Calc(formula);
    {
        TF11Composition composition;
        EXPECT_DOUBLE_EQ(Calc(formula), fresh);
        // A subgroup added meanwhile is not seen until the composition ends.
        Rows("OC_F11_GROUP", "COD, SUBCOD", {{12, 1}});
        EXPECT_EQ(AddF11Subgroups(QStringLiteral("1")), QStringLiteral("1,11"));
        EXPECT_DOUBLE_EQ(Calc(formula), fresh);
    }
    EXPECT_EQ(AddF11Subgroups(QStringLiteral("1")), QStringLiteral("1,11,12"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, F11Values, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace

namespace {

// The set every evaluator receives: the eight functions by either name, in one set, with their
// results, arguments, descriptions as the system writes them and the constructor's group.
TEST(F11FunctionSet, EightFunctionsOfTheGroupForm11)
{
    RegisterForm11Functions();
    RegisterForm11Functions();
    struct Row {
        const char* local;
        const char* latin;
        const char* caption;
        const char* args;
    };
    const Row rows[] = {
        {"СТОИМ", "CTOIM", "Стоимость ОС на период года", "031131"},
        {"СТОИМ_ОПЕР", "CTOIM_OPER", "Сумма ОС по операции за год", "111131"},
        {"ИЗНОС_ГОД", "IZNOC_YEAR", "Сумма начисленного износа ОС до заданной даты", "031131"},
        {"АМОРТ", "AMORT", "Сумма начисленной амортизации ОС за год или за все время", "1113331"},
        {"ПОЛН_ИЗНОШ_СТОИМ", "ALL_IZNOS_STOIM", "Стоимость полностью изношенных ОС ", "111"},
        {"СРЕДН_СТОИМ", "AVER_STOIM", "Среднегодовая стоимость ОС ", "111"},
        {"РАСЧЕТН_ГОД", "RACH_YEAR", "Расчетный год", ""},
        {"ИЗНОС_ОПЕР", "IZNOC_OPER", "Сумма износа ОС по операции за год", "11111"},
    };
    TEvIds* owner = nullptr;
    int sets = 0;
    for (int i = 0; i < EvFuncList().Count(); ++i)
        if (EvFuncList().Items(i)->Ids->Find(TEvSId(QStringLiteral("РАСЧЕТН_ГОД")))) ++sets;
    EXPECT_EQ(sets, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.local);
        TEvId* id = nullptr;
        for (int i = 0; i < EvFuncList().Count() && !id; ++i)
            id = EvFuncList().Items(i)->Ids->Find(TEvSId(QString::fromUtf8(r.local)));
        ASSERT_NE(id, nullptr);
        if (!owner) owner = id->Owner();
        EXPECT_EQ(id->Owner(), owner);
        EXPECT_EQ(id->Owner()->Find(TEvSId(QString::fromUtf8(r.latin).toLower())), id);
        EXPECT_EQ(id->LatinName().Text(), QString::fromUtf8(r.latin));
        EXPECT_EQ(id->Caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(id->ResultType(), evtNumber);
        EXPECT_EQ(id->Group().Kind, TEvGroup::Other);
        EXPECT_EQ(id->Group().Caption, QStringLiteral("Форма 11"));
        QString args;
        for (int a = 0; a < id->ArgCount(); ++a) {
            args += QChar(u'0' + id->Arg(a).Type);
            EXPECT_EQ(id->Arg(a).Flags, 0);
        }
        EXPECT_EQ(args, QString::fromUtf8(r.args));
    }
}

}  // namespace
