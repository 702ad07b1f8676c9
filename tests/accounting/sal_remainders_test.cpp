// The balance remainders of a journal line's two accounts: netted and expanded balances, the
// figures of the line's analytic codes, the blank account and the refusals.

#include "saldo_fixture.h"

#include "accounting/sal_remainders.h"
#include "common/field_access.h"
#include "common/wait_window.h"

#include <gtest/gtest.h>

namespace {

QString Money(Currency c) { return QString::number(c.ToDouble(), 'f', 2); }
QString Pair(const TSalPair& p) { return Money(p.Db) + u'/' + Money(p.Kr); }
QString Figures(const TSalFigures& f)
{
    return QStringList{Pair(f.Beg), Pair(f.ObNP), Pair(f.SalNow), Pair(f.ObNow), Pair(f.SalZavtra)}.join(u' ');
}

class SalRemainders : public SaldoTest {
protected:
    void SetUp() override
    {
        SaldoTest::SetUp();
        MakeUsualTypes();
        MakeMonth();
    }
    // The remainders of journal line `prov` as the journal's button counts them.
    bool Count(int prov, TSalRemainders& r, bool nullDate = false)
    {
        TQuery line;
        line.DatabaseName = QStringLiteral("TRAMIN");
        // NOM_PROV is added as a second name for F_PROV, because the fixture keeps the line's
        // number in a column whose physical name differs from its alias.
        line.SQL << QStringLiteral("SELECT g.*, g.F_PROV AS NOM_PROV FROM T_GX g WHERE g.F_PROV=%1").arg(prov);
        line.Open();
        // EXPECT and not ASSERT: gtest's ASSERT macros return void and cannot stand in a method
        // that returns bool.
        EXPECT_FALSE(line.IsEmpty()) << prov;
        const TMDate date = nullDate ? TMDate() : FieldDate(line, QStringLiteral("DATA_D"));
        return CountSalRemainders(line, date, FieldText(line, QStringLiteral("V_DBT")), FieldText(line, QStringLiteral("C_KRT")), r);
    }
};

TEST_P(SalRemainders, FiguresOfBothAccountsAndTheirCodes)
{
    const struct {
        int prov;
        int side;
        bool blank, expanded;
        const char16_t* kind;
        const char* figures;      // opening, turnovers before, balance at, turnovers of, balance after
        const char* codeFigures;  // the same of the line's code; empty without a kind
        const char16_t* code;
    } cases[] = {
        // Netted, with two synthetic opening rows summed (60.00 + 40.00) and the currency row left out.
        {9, 0, false, false, u"", "100.00/30.00 50.00/200.00 0.00/80.00 5.00/3.00 0.00/78.00", "", u""},
        {9, 1, false, false, u"пар", "0.00/1000.00 100.00/16.00 0.00/916.00 0.00/5.00 0.00/921.00",
         "0.00/300.00 0.00/16.00 0.00/316.00 0.00/5.00 0.00/321.00", u"          42"},
        // Expanded to level 2: each index's one-sided balance, not one netted 50.00; the line
        // without a breakdown counted by its own partner and department.
        {20, 0, false, true, u"отд", "70.00/20.00 10.00/4.00 80.00/24.00 7.00/0.00 87.00/24.00",
         "70.00/0.00 0.00/0.00 70.00/0.00 7.00/0.00 77.00/0.00", u"03"},
        {20, 1, true, false, u"", "0.00/0.00 0.00/0.00 0.00/0.00 0.00/0.00 0.00/0.00", "", u""},
        // RAZVER 3 without a kind at level 3: not expanded.
        {30, 0, false, false, u"пар", "10.00/0.00 0.00/0.00 10.00/0.00 2.00/0.00 12.00/0.00",
         "0.00/0.00 0.00/0.00 0.00/0.00 0.00/0.00 0.00/0.00", u""},
        {40, 0, false, false, u"5", "0.00/0.00 0.00/0.00 0.00/0.00 3.00/0.00 3.00/0.00",
         "0.00/0.00 0.00/0.00 0.00/0.00 3.00/0.00 3.00/0.00", u"N-17"},
        // RAZVER of letters: not expanded.
        {40, 1, false, false, u"77", "0.00/0.00 0.00/0.00 0.00/0.00 0.00/3.00 0.00/3.00",
         "0.00/0.00 0.00/0.00 0.00/0.00 0.00/3.00 0.00/3.00", u"X-1"},
    };
    for (const auto& c : cases) {
        TSalRemainders r;
        ASSERT_TRUE(Count(c.prov, r)) << c.prov;
        EXPECT_EQ(r.PeriodStart, Day(2024, 3, 1));
        EXPECT_EQ(r.Date, Day(2024, 3, 15));
        const TSalAccount& a = r.Accounts[size_t(c.side)];
        const std::string where = std::to_string(c.prov) + (c.side ? " credit" : " debit");
        EXPECT_EQ(a.Blank, c.blank) << where;
        // For 62, partner 7 of 03 stands at 70.00 + 10.00 = 80.00 debit and partner 8 of 04 at
        // 20.00 + 4.00 = 24.00 credit. Expansion keeps them apart as 80.00/24.00, where netting
        // would give 56.00/0.00.
        EXPECT_EQ(a.Expanded, c.expanded) << where;
        EXPECT_EQ(a.Kind, QString::fromUtf16(c.kind)) << where;
        EXPECT_EQ(Figures(a.Figures).toStdString(), c.figures) << where;
        if (*c.codeFigures) {
            EXPECT_EQ(Figures(a.Anal).toStdString(), c.codeFigures) << where;
            EXPECT_EQ(a.Code, QString::fromUtf16(c.code)) << where;
        }
    }
    EXPECT_TRUE(prompts.shown().empty());
    TSalRemainders r;
    ASSERT_TRUE(Count(40, r));
    EXPECT_EQ(r.Accounts[0].CodeTitle, QStringLiteral("Накладная № N-17"));
    // A kind with no document type behind it does not fail the count or prompt the user; the title
    // carries the message.
    EXPECT_EQ(r.Accounts[1].CodeTitle, QStringLiteral("Тип документа 77 не найден"));
    ASSERT_TRUE(Count(20, r));
    EXPECT_EQ(r.Accounts[0].Level, 2);
    EXPECT_EQ(r.Accounts[0].Kinds, (QStringList{QStringLiteral("пар"), QStringLiteral("отд")}));
    EXPECT_TRUE(r.ShowAnalit());
    ASSERT_TRUE(Count(1, r));  // 51 / 99: neither has analytics
    EXPECT_FALSE(r.ShowAnalit());
}

TEST_P(SalRemainders, AQuarterStartsFromItsFirstMonth)
{
    TFakedPeriod quarter(1, QStringLiteral("20241"));
    Saldo("202401", "51", QVariant(), 1.0, 0.0);
    TSalRemainders r;
    ASSERT_TRUE(Count(9, r));
    EXPECT_EQ(r.PeriodStart, Day(2024, 1, 1));
    // Line 5 of 29.02 is now inside; March's opening is not the quarter's.
    EXPECT_EQ(Figures(r.Accounts[0].Figures), QStringLiteral("1.00/0.00 1049.00/200.00 850.00/0.00 5.00/3.00 852.00/0.00"));
}

TEST_P(SalRemainders, AnAccountNotInTheChartOrANullDateShowsNothing)
{
    prompts.Answer(mrOk, QStringLiteral("не найден в плане счетов")).Answer(mrOk, QStringLiteral("не задана дата"));
    TSalRemainders r;
    EXPECT_FALSE(Count(50, r));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Подсчет сальдо"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Счет 77 не найден в плане счетов"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_FALSE(Count(9, r, true));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("У строки журнала не задана дата: сальдовые остатки не считаются"));
    EXPECT_EQ(WaitStackDepth(), 0);
}

TEST_P(SalRemainders, ATableNotDescribedStopsTheCountWithItsName)
{
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SALDO")));
    TSalRemainders r;
    QString message;
    try {
        Count(9, r);
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("SALDO"))) << message.toStdString();
    // The exception passes through the count, so this shows that its wait window is closed on that
    // way out too.
    EXPECT_EQ(WaitStackDepth(), 0);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(SalRemaindersRazver, ExpansionAndItsLevel)
{
    // The level is kept within 1 to 9: 15 comes down to 9 and 0 goes up to 1. A leading digit is
    // enough, as in 9x, but a leading blank is not skipped. A lone р, Cyrillic or Latin, means
    // level 1; two of them do not expand.
    const struct {
        const char16_t* razver;
        bool expanded;
        int level;
    } cases[] = {{u"3", true, 3}, {u"15", true, 9}, {u"0", true, 1}, {u"р", true, 1}, {u"p", true, 1},
                 {u"9x", true, 9}, {u"x", false, 0}, {u"", false, 0}, {u"рр", false, 0}, {u" 3", false, 0}};
    for (const auto& c : cases) {
        const QString razver = QString::fromUtf16(c.razver);
        EXPECT_EQ(IsRazver(razver), c.expanded) << razver.toStdString();
        // The level of a text that does not expand is never asked for, so the zeros in the table
        // are fillers.
        if (c.expanded) EXPECT_EQ(RazverLevel(razver), c.level) << razver.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SalRemainders, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), SaldoDriverName);

}  // namespace
