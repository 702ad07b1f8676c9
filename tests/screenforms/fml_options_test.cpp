#include "screenforms/fml_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// The boxes as the user sets them, and the option text the dialog writes of them.
struct WriteCase {
    const char* name;
    std::function<void(TFmlOptions&)> set;
    const char16_t* text;
};

TEST(FmlOptions, WritesTheTokensInTheirOrder)
{
    const WriteCase cases[] = {
        {"all off", [](TFmlOptions&) {}, u""},
        {"roubles, end point, 2 decimals",
         [](TFmlOptions& o) {
             o.SetSpell(TFmlSpell::Rub);
             o.EndPoint = true;
             o.Decimals = 2;
         },
         u"P;X;2"},
        {"end point alone has no separator", [](TFmlOptions& o) { o.EndPoint = true; }, u"X"},
        {"date words with four year digits give R alone",
         [](TFmlOptions& o) { o.SetDateWords(true); }, u"R"},
        {"four year digits without date words give Y", [](TFmlOptions& o) { o.Year4 = true; },
         u"Y"},
        {"date words with two year digits give R and Y",
         [](TFmlOptions& o) {
             o.SetDateWords(true);
             o.Year4 = false;
         },
         u"R;Y"},
        {"plain spelling, replacements, underline, triads, kopecks",
         [](TFmlOptions& o) {
             o.SetSpell(TFmlSpell::Plain);
             o.Capital = true;
             o.ZeroRepl = true;
             o.ZeroText = Q(u"—");
             o.PointRepl = true;
             o.PointText = Q(u" руб. ");
             o.Underline = true;
             o.UnderWidth = 40;
             o.Triads = true;
             o.Decimals = 0;
             o.ZeroKop = true;
         },
         u"P-;U;Z—;. руб. ;_40;,;0;E"},
        {"english dates without the year word",
         [](TFmlOptions& o) {
             o.SetDateWords(true);
             o.SetEnglish(true);
             o.SetNoYearWord(true);
             o.DayOneDigit = true;
         },
         u"R;N;L;O"},
        {"short year wins over no year word",
         [](TFmlOptions& o) {
             o.SetDateWords(true);
             o.SetNoYearWord(true);
             o.SetYearShort(true);
         },
         u"R;G"},
    };
    for (const WriteCase& c : cases) {
        TFmlOptions o;
        c.set(o);
        EXPECT_EQ(o.Write(), Q(c.text)) << c.name;
        // What is written reads back to the same text.
        EXPECT_EQ(TFmlOptions::Read(o.Write()).Write(), Q(c.text)) << c.name;
    }
}

TEST(FmlOptions, ReadsTokensByTheirRules)
{
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("_0")).UnderWidth, 1);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("_300")).UnderWidth, 255);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("_12")).UnderWidth, 12);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("-2")).Decimals, 2);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("9")).Decimals, 5);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("")).Decimals, -1);

    // The later of G and N wins.
    const TFmlOptions gn = TFmlOptions::Read(QStringLiteral("G;N"));
    EXPECT_FALSE(gn.YearShort);
    EXPECT_TRUE(gn.NoYearWord);
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("R;N;G")).Write(), QStringLiteral("R;G"));

    // Y is the opposite of the date words at the moment it is read.
    EXPECT_TRUE(TFmlOptions::Read(QStringLiteral("Y")).Year4);
    EXPECT_FALSE(TFmlOptions::Read(QStringLiteral("R;Y")).Year4);
    EXPECT_TRUE(TFmlOptions::Read(QStringLiteral("Y;R")).Year4);

    // A replacement text keeps its blanks; the token runs to the next separator.
    const TFmlOptions z = TFmlOptions::Read(QStringLiteral("Z - ;. , "));
    EXPECT_EQ(z.ZeroText, QStringLiteral(" - "));
    EXPECT_EQ(z.PointText, QStringLiteral(" , "));
    EXPECT_TRUE(z.Opened);

    // "ровно" belongs to the money spellings only.
    EXPECT_TRUE(TFmlOptions::Read(QStringLiteral("V;A")).Exact);
    EXPECT_TRUE(TFmlOptions::Read(QStringLiteral("V;A")).ExactEnabled);
    TFmlOptions money = TFmlOptions::Read(QStringLiteral("PE;A"));
    money.SetSpell(TFmlSpell::Plain);
    EXPECT_FALSE(money.Exact);
    EXPECT_FALSE(money.ExactEnabled);
}

TEST(FmlOptions, UnknownAndRepeatedTokens)
{
    // Only unknown tokens: the panel stays closed and nothing is written back.
    const TFmlOptions unknown = TFmlOptions::Read(QStringLiteral("Q;PX;r;;x"));
    EXPECT_FALSE(unknown.Opened);
    EXPECT_EQ(unknown.Write(), QString());
    // Unknown tokens between known ones are dropped; a repeated token is written once.
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("U;W;U;X;X")).Write(), QStringLiteral("U;X"));
    // Of two spellings the later holds.
    EXPECT_EQ(TFmlOptions::Read(QStringLiteral("P;VE")).Write(), QStringLiteral("VE"));
}

TEST(FmlOptions, RoundAndNoYearShareOneBoxAndLockTheYearBoxes)
{
    TFmlOptions o = TFmlOptions::Read(QStringLiteral("R;G;D"));
    EXPECT_TRUE(o.Round);
    EXPECT_FALSE(o.YearShort) << "a disabled box is switched off";
    EXPECT_FALSE(o.YearShortEnabled);
    EXPECT_FALSE(o.Year4Enabled);
    EXPECT_FALSE(o.NoYearWordEnabled);
    EXPECT_FALSE(o.DayOneDigitEnabled);
    EXPECT_EQ(o.Write(), QStringLiteral("R;D"));

    o.SetRound(false);
    EXPECT_TRUE(o.YearShortEnabled);
    EXPECT_TRUE(o.Year4Enabled);
    EXPECT_FALSE(o.DayOneDigitEnabled) << "no action enables it again";

    // Date words off: the English box is disabled and switched off.
    o.SetEnglish(true);
    EXPECT_TRUE(o.English);
    o.SetDateWords(false);
    EXPECT_FALSE(o.English);
    EXPECT_FALSE(o.EnglishEnabled);
    EXPECT_FALSE(o.YearShortEnabled);

    // English with the panel shown chooses "without the year word".
    TFmlOptions e;
    e.PanelVisible = true;
    e.SetDateWords(true);
    e.SetYearShort(true);
    e.SetEnglish(true);
    EXPECT_TRUE(e.NoYearWord);
    EXPECT_FALSE(e.YearShort);
}

TEST(FmlOptions, ReplacementTextsRefuseTheSeparators)
{
    EXPECT_EQ(TFmlOptions::RefusedCharName(u';'), Q(u"точка с запятой"));
    EXPECT_EQ(TFmlOptions::RefusedCharName(u':'), Q(u"двоеточие"));
    EXPECT_EQ(TFmlOptions::RefusedCharName(u'»'), Q(u"»"));
    EXPECT_TRUE(TFmlOptions::RefusedCharName(u',').isEmpty());
}

TEST(FmlOptions, UniqueLabelOverLabelSets)
{
    struct Case {
        QStringList taken;
        const char16_t* base;
        const char16_t* label;
    };
    const Case cases[] = {
        {{QStringLiteral("SUM"), QStringLiteral("SUM1")}, u"SUM", u"SUM2"},
        {{}, u"TOTAL7", u"TOTAL"},
        {{QStringLiteral("SUM")}, u"TOTAL7", u"TOTAL"},
        {{QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2")}, u"A1", u"A3"},
        {{QStringLiteral("A")}, u"A", u"A1"},
        {{QStringLiteral("AX")}, u"A", u"A1"},        // a non-numeric rest counts as 0
        {{QStringLiteral("sum5")}, u"SUM", u"SUM"},   // compared exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(UniqueFmlLabel(c.taken, Q(c.base)), Q(c.label)) << c.taken.join(u',').toStdString();
}

}  // namespace
