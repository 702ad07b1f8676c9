/*
 * Checks the package's parameter definitions first as plain texts and then through the
 * configuration object and the formula evaluator. The PackageParams tests need no fixture: they
 * look up codes, compare the editor's pages with the definitions and change a small definition set
 * of their own. The MainWindowDataTest cases run on both database drivers and need the definitions
 * or functions registered before the first read. From there a value comes from the stored setting,
 * or from the definition's default while nothing is stored. The shared definitions are only read
 * here; changes go to a local object or to the fixture's configuration.
 */
#include "common/config_params.h"
#include "common/period_text.h"
#include "fixedassets/oc_functions.h"
#include "fixedassets/package_params.h"
#include "formula/evaluate.h"
#include "oc_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageParams, DefinitionTextsGiveKindOperatorFlagAndDefault)
{
    struct Case {
        const char* code;
        int type;
        bool isPrivate;
        const char16_t* defaultText;
        const char16_t* caption;
    };
    const Case cases[] = {
        // The registered records' defaults: the first quarter of 1999.
        {"kfg_ot_p", ckInteger, false, u"1", u"Размер отчетного периода: 0-месяц, 1-квартал"},
        {"KFG_PERD", ckString, false, u"19991", u"Текущий отчетный период (ггггмм-месяц, ггггк-квартал)"},
        {"kfg_pred", ckString, false, u"", u"Наименование предприятия"},
        {"kfg_kassa", ckString, false, u"50 /", u"Счет учета наличности в кассе"},
        {"cfg_dates_warn", ckString, true, u"11", u"Уровень контроля за датой проводки: ранее,позже"},
        {"cfg_inp_year", ckInteger, true, u"50", u"До какого двузначного числа год относится к XXI веку?"},
        {"kfg_podnal", ckBoolean, false, u"False", u"При расчете налогов нужна автоподгонка процентов?"},
        {"kfg_who", ckString, false, u"Министерством финансов Российской Федерации для годовой отчетности 1998 г.",
         u"Действующая форма баланса: утверждена (кем, для чего, когда)"},
    };
    // DescribeCode fills the same kind of record for each code, and a code that no definition has
    // gives false without an exception, as kfg_none shows below.
    for (const Case& c : cases) {
        TDescript d;
        ASSERT_TRUE(PackageParams().DescribeCode(QString::fromLatin1(c.code), d)) << c.code;
        EXPECT_EQ(d.Type, c.type) << c.code;
        EXPECT_EQ(d.Private, c.isPrivate) << c.code;
        EXPECT_EQ(d.DefaultText, QString::fromUtf16(c.defaultText)) << c.code;
        EXPECT_EQ(d.Caption, QString::fromUtf16(c.caption)) << c.code;
    }
    TDescript d;
    EXPECT_FALSE(PackageParams().DescribeCode(QStringLiteral("kfg_none"), d));
    EXPECT_EQ(PackageParams().DescribedCodes().size(), 25);
}

TEST(PackageParams, FourEditorPagesAndAnalyticLevelOnNone)
{
    TCfgDBdef& def = PackageParams();
    EXPECT_EQ(def.GetGroups(), (QStringList{QStringLiteral("Начальная установка"), QStringLiteral("Счета бух.учета"),
                                            QStringLiteral("Учетная политика"), QStringLiteral("Условия работы")}));
    QStringList codes;
    ASSERT_TRUE(def.GetGroupCodes(QStringLiteral("Счета бух.учета"), codes));
    EXPECT_EQ(codes, QStringList{QStringLiteral("kfg_kassa")});
    // The pages are counted together: 24 codes are placed while 25 are described, and analit_level
    // is the one left without a page. A new definition therefore changes both numbers unless it
    // too stays off the pages.
    int placed = 0;
    for (const QString& page : def.GetGroups()) {
        ASSERT_TRUE(def.GetGroupCodes(page, codes));
        placed += int(codes.size());
        EXPECT_FALSE(codes.contains(QStringLiteral("analit_level")));
    }
    EXPECT_EQ(placed, 24);
    EXPECT_FALSE(def.GetGroupCodes(QStringLiteral("Нет такой"), codes));
    EXPECT_EQ(def.TemplEdit().first(), QStringLiteral("25"));
    EXPECT_EQ(def.TemplEdit()[1], QStringLiteral("kfg_ot_p=Размер отчетного периода: 0-месяц, 1-квартал"));
}

TEST(PackageParams, TheDesignerKeepsTheLayoutInStepAndAPageLosesACodeWithoutItsAmpersand)
{
    // Each code on a page line must be closed by an ampersand. In "cfg_a&cfg_b" only cfg_a is
    // closed, so the page yields cfg_a alone, and a page with no closed code is answered with
    // false.
    TCfgDBdef def({QStringLiteral("cfg_a=Первый&021&"), QStringLiteral("cfg_b=Второй&22&")},
                  {QStringLiteral("2"), QStringLiteral("cfg_a=Первый"), QStringLiteral("cfg_b=Второй"),
                   QStringLiteral("Страница=cfg_a&cfg_b"), QStringLiteral("Пустая=")});
    QStringList codes;
    ASSERT_TRUE(def.GetGroupCodes(QStringLiteral("Страница"), codes));
    EXPECT_EQ(codes, QStringList{QStringLiteral("cfg_a")});
    EXPECT_FALSE(def.GetGroupCodes(QStringLiteral("Пустая"), codes));

    // Outside the designer the setter only copies; in it the count and the parameter lines
    // follow the definitions and the pages stay.
    const QStringList three = {QStringLiteral("cfg_a=Первый&021&"), QStringLiteral("cfg_c=Третий&42True&"),
                               QStringLiteral("cfg_b=Второй&22&")};
    def.SetDescripts(three);
    EXPECT_EQ(def.TemplEdit().first(), QStringLiteral("2"));
    def.SetDescripts(three, true);
    // The parameter lines follow the order of the new definitions, so cfg_c lands between the two
    // old codes, and the first line becomes the new count, 3. The page line still lacks cfg_c,
    // since placing a code on a page is a separate step.
    EXPECT_EQ(def.TemplEdit(), (QStringList{QStringLiteral("3"), QStringLiteral("cfg_a=Первый"),
                                            QStringLiteral("cfg_c=Третий"), QStringLiteral("cfg_b=Второй"),
                                            QStringLiteral("Страница=cfg_a&cfg_b"), QStringLiteral("Пустая=")}));
    // The lookup ignores case: CFG_C finds cfg_c. The caption ends at the first ampersand, and
    // what follows the two digits up to the closing ampersand is the default, so "42True" gives
    // True.
    TDescript d;
    ASSERT_TRUE(def.DescribeCode(QStringLiteral("CFG_C"), d));
    EXPECT_EQ(d.Caption, QStringLiteral("Третий"));
    EXPECT_EQ(d.Type, ckBoolean);
    EXPECT_FALSE(d.Private);
    EXPECT_EQ(d.DefaultText, QStringLiteral("True"));
}

class MainWindowDataTest : public OCTest {};

TEST_P(MainWindowDataTest, TheReportingPeriodIsReadThroughTheDefinitionsAndARegisteredRecordWins)
{
    RegisterPackageParams(*cfg);
    ASSERT_EQ(cfg->Def, &PackageParams());
    // Nothing is stored yet, so both values are the definitions' defaults: 19991 with kind 1 is
    // the first quarter of 1999. After the writes below, 20013 with the same kind reads as the
    // third quarter of 2001.
    TReportingPeriod read = ReadReportingPeriod();
    EXPECT_EQ(read.Period, QStringLiteral("19991"));
    EXPECT_EQ(read.Kind, 1);
    ASSERT_TRUE(cfg->SetStr(QStringLiteral("kfg_perd"), QStringLiteral("20013")));
    ASSERT_TRUE(cfg->SetInt(QStringLiteral("kfg_ot_p"), 1));
    read = ReadReportingPeriod();
    EXPECT_EQ(PeriodDisplayText(read.Period, read.Kind == 1), QStringLiteral("3 квартал 2001 г."));

    // A unit that registers the code itself keeps its own record and default.
    TDescript own(QStringLiteral("kfg_pred"), QStringLiteral("Предприятие"), ckString, false, QStringLiteral("Своё"));
    // The configuration hands back the address of this very record, not a copy, so the record has
    // to live as long as lookups may reach it.
    cfg->RegisterDescripts(&own, 1);
    EXPECT_EQ(cfg->FindDescript(QStringLiteral("kfg_pred"), 3), &own);
    EXPECT_EQ(ReadTextParamOrRaise(QStringLiteral("kfg_pred")).value_or(QString()), QStringLiteral("Своё"));
    // A code defined nowhere raises the database's message.
    EXPECT_THROW(ReadTextParamOrRaise(QStringLiteral("kfg_nowhere")), Exception);
}

TEST_P(MainWindowDataTest, ForValReadsTheConvertibleCurrencyAtEveryEvaluation)
{
    // Registering twice must neither fail nor disturb the lookup, so everything below runs after a
    // repeated registration. The function answers to two names, for_val and конв_вал, which read
    // the same setting.
    RegisterOCFunctions();
    RegisterOCFunctions();
    auto calc = [](const QString& formula) {
        TEvaluate ev;
        ev.CalcText(formula);
        return ev.Result.AsString();
    };
    EXPECT_EQ(calc(QStringLiteral("for_val")), QStringLiteral("USD"));
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCusd"), QStringLiteral("EUR")));
    EXPECT_EQ(calc(QStringLiteral("конв_вал")), QStringLiteral("EUR"));
    // One evaluator, evaluated again after a change, sees the new value.
    TEvaluate ev;
    // This first evaluation is there to give the evaluator a chance to keep EUR. The second one
    // must go back to the setting and find GBP.
    ev.CalcText(QStringLiteral("for_val"));
    ASSERT_TRUE(cfg->WriteStr(Setting(1, u"cfg_OCusd"), QStringLiteral("GBP")));
    ev.CalcText(QStringLiteral("for_val"));
    EXPECT_EQ(ev.Result.AsString(), QStringLiteral("GBP"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, MainWindowDataTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
