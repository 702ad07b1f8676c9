// The sums of a document completed through the tax engine on each server, to the kopeck: a
// sum typed with goods rows in use, a zero sum, the starting tax of 200 both ways, the whole
// per cent, a refusing engine and a text typed as a sum, the excise above and below the tax,
// F7 into the dialog and back; and the small actions beside them: the kinds of activity with
// the tax completed forward and backward (kfg_dognal), the kinds of work, the bank account and
// the document-type card's report templates and printed forms.

#include "taxes/tax_fixture.h"

#include "documents/tax_sum_actions.h"
#include "documents/utility_actions.h"

#include "common/app_exception.h"
#include "common/config_params.h"
#include "platform/base/exception.h"
#include "screenforms/choose_forms.h"
#include "tableforms/mesto.h"
#include "support/temp_folder.h"
#include "tableforms/mas_ob.h"
#include "tableforms/tf_edit_checks.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/xtable.h"

#include <QMap>

// Sums show as numbers in the failures.
void PrintTo(const Currency& c, std::ostream* os) { *os << c.ToDouble(); }

namespace {

using tax_fixture::TaxTest;

// The settings the actions read, by code; an unset code answers nothing (its default).
class Settings final : public ConfigParamSource {
public:
    Settings() { previous_ = SetConfigParamSource(this); }
    ~Settings() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString& code) override
    {
        if (!texts.contains(code)) return std::nullopt;
        return texts.value(code).toInt();
    }
    std::optional<bool> ReadBoolean(const QString& code) override
    {
        if (!texts.contains(code)) return std::nullopt;
        return texts.value(code) == u"True";
    }
    std::optional<QString> ReadText(const QString& code) override
    {
        if (!texts.contains(code)) return std::nullopt;
        return texts.value(code);
    }
    QMap<QString, QString> texts;

private:
    ConfigParamSource* previous_;
};

// The goods section's grid as the actions see it.
class GoodsGrid final : public TMestoControl {
public:
    intptr_t ShowPlaceValue() override { return 1; }
    bool IsPlaceGrid() const override { return true; }
    TDataSet* GridDataSet() const override { return rows; }
    bool GridActive() const override { return active; }
    TDataSet* rows = nullptr;
    bool active = true;
};

using TValidProc = void (*)(const TFieldActionEnv&, TValidInfo*, TMesto*, TMasOb*);
using TF7Proc = void (*)(const TFieldActionEnv&, TF7Info*, TMesto*, TMasOb*);

class TaxSums : public TaxTest {
protected:
    void SetUp() override
    {
        TaxTest::SetUp();
        // Two percent schemes: only the starting tax tells the engine which one a rate means.
        Scheme("1", "НДС 10%");
        Tax({"1", "01", 10, 9.0909, "", "", ""});
        Scheme("2", "НДС 20%");
        Tax({"2", "01", 20, 16.6667, "", "", ""});
        Scheme("3", "НДС 18,4%");
        Tax({"3", "01", 18.4, 15.5405, "", "", ""});
    }
    void TearDown() override
    {
        for (TMesto* p : added) p->Control = nullptr;
        TaxTest::TearDown();
    }
    TMesto& Add(const char* fullName, const TMValue& value = TMValue(0.0))
    {
        const QString name = QLatin1String(fullName);
        auto* place = new TMesto(TMName(QString(), PlaceNameOf(name), PlaceNameOf(name), name, PlaceGroupOf(name),
                                        QString(), QString()), 0, 0);
        place->Value = value;
        array.AddMesto(place);
        added.push_back(place);
        return *place;
    }
    // A document with every sum place, a rate and a comment.
    void Document(double rate = 0, const QString& scheme = QString())
    {
        Add("SUM@SUM_D");
        Add("SUM@SUM_DN");
        Add("SUM@SUM_NDS");
        Add("SUM@NDS", TMValue(rate));
        Add("SUM@NAL_SXEMA", TMValue(scheme));
        Add("SUM@NAL_BACK", TMValue(0));
        Add("COMM@COMM2", TMValue(QString()));
    }
    TValidInfo Validate(TValidProc action, const char* place, const TMValue& value)
    {
        TMesto& m = *array.FindMesto(QLatin1String(place));
        TValidInfo info(m.Value);
        info.Value = value;
        action(TFieldActionEnv(), &info, &m, &array);
        if (info.Apply) m.Value = info.Value;
        return info;
    }
    TF7Info Lookup(TF7Proc action, const char* place)
    {
        TMesto& m = *array.FindMesto(QLatin1String(place));
        TF7Info info;
        info.Value = m.Value;
        action(TFieldActionEnv(), &info, &m, &array);
        return info;
    }
    Currency V(const char* name) { return Currency::FromDouble(array.GetValue(QLatin1String(name), TMValue(0.0)).AsDouble()); }
    static Currency K(double x) { return Currency::FromDouble(x); }
    QString T(const char* name) { return array.GetValue(QLatin1String(name), TMValue(QString())).AsString().trimmed(); }

    Settings settings;
    TMasOb array;
    std::vector<TMesto*> added;
    GoodsGrid grid;
};

// Typing one sum completes the others silently, to the kopeck.
TEST_P(TaxSums, ATypedSumCompletesTheOthersThroughTheEngine)
{
    struct Case {
        const char* name;
        TValidProc action;
        const char* place;
        double typed;
        double rate;
        const char* scheme;
        const char* npback;  // kfg_npback; null: its default
        double d, dn, tax;
        const char* schemeAfter;
        int back;
        double rateAfter;
    };
    const Case cases[] = {
        // No scheme on the document nor by default, a rate of 20 and sums that were 0: the
        // engine starts from a tax of 200 both ways and so recognises the scheme of 20 %.
        {"1000 without tax", TSum_DValidaction, "SUM@SUM_D", 1000, 20, "", nullptr, 1000, 1200, 200, "2", 1, 20},
        // Backward the reverse per cent 16.67 takes the tax out of the sum with tax.
        {"1200 with tax, backward by default", TSum_DNValidaction, "SUM@SUM_DN", 1200, 20, "", nullptr, 999.96, 1200,
         200.04, "2", 2, 20},
        {"1200 with tax, forward", TSum_DNValidaction, "SUM@SUM_DN", 1200, 20, "", "False", 1000, 1200, 200, "2", 1, 20},
        // A scheme by code; the rate becomes the whole per cent of the results.
        {"a scheme of 18.4 %", TSum_DValidaction, "SUM@SUM_D", 333.33, 0, "3", nullptr, 333.33, 394.66, 61.33, "3", 1,
         18},
        {"kopecks without tax", TSum_DValidaction, "SUM@SUM_D", 100.05, 0, "2", nullptr, 100.05, 120.06, 20.01, "2", 1,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        Document(c.rate, QString::fromUtf8(c.scheme));
        settings.texts.remove(QStringLiteral("kfg_npback"));
        if (c.npback) settings.texts[QStringLiteral("kfg_npback")] = QLatin1String(c.npback);
        const TValidInfo info = Validate(c.action, c.place, TMValue(c.typed));
        ASSERT_TRUE(info.Apply);
        EXPECT_EQ(V("SUM@SUM_D"), K(c.d));
        EXPECT_EQ(V("SUM@SUM_DN"), K(c.dn));
        EXPECT_EQ(V("SUM@SUM_NDS"), K(c.tax));
        EXPECT_EQ(V("SUM@SUM_DN"), V("SUM@SUM_D") + V("SUM@SUM_NDS"));
        EXPECT_EQ(T("SUM@NAL_SXEMA"), QLatin1String(c.schemeAfter));
        EXPECT_EQ(array.GetValue(QStringLiteral("SUM@NAL_BACK")).AsInteger(), c.back);
        EXPECT_EQ(V("SUM@NDS"), K(c.rateAfter));
        EXPECT_FALSE(T("COMM@COMM2").isEmpty());
        EXPECT_EQ(dialogs, 0);
    }
}

// Scheme formulas read the document through the working copy: the sums being calculated and
// the standard places the document fills.
TEST_P(TaxSums, SchemeFormulasReadTheWorkingCopy)
{
    Scheme("5", "Формула");
    Tax({"5", "01", 0, 0, "SUM.СУММА*0.1+если(DOC.НОМЕР=\"Д-1\", 3, 0)", "", ""});
    Document(0, QStringLiteral("5"));
    Add("DOC@NOM_D", TMValue(QStringLiteral("Д-1")));
    ASSERT_TRUE(Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(100.0)).Apply);
    EXPECT_EQ(V("SUM@SUM_NDS"), K(13));
    EXPECT_EQ(V("SUM@SUM_DN"), K(113));
}

// Without the engine: goods rows keep the tax, a zero or scheme-less sum clears it.
TEST_P(TaxSums, GoodsRowsAndZeroSumsKeepOnlyTheArithmetic)
{
    TTblInfo goods;
    Describe(goods, QStringLiteral("MOVIES"));
    AddField(goods, "ID", 0, 0, 0, {}, 11);
    MakeTable(goods, {{1}});
    TXTable rows;
    rows.LoadTblAlias(QStringLiteral("MOVIES"));
    rows.Open();
    Document(20, QStringLiteral("2"));
    Add("GRIDS@MOVIES").Control = &grid;
    grid.rows = &rows;
    array.SetValue(QStringLiteral("SUM@SUM_NDS"), TMValue(90.1));
    ASSERT_TRUE(Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(500.2)).Apply);
    EXPECT_EQ(V("SUM@SUM_DN"), K(590.3));
    ASSERT_TRUE(Validate(TSum_DNValidaction, "SUM@SUM_DN", TMValue(700.3)).Apply);
    EXPECT_EQ(V("SUM@SUM_D"), K(610.2));
    EXPECT_EQ(V("SUM@SUM_NDS"), K(90.1));
    EXPECT_EQ(V("SUM@NDS"), K(20));
    // A grid that is not active counts as in use too; the tax and excise keep their own.
    grid.active = false;
    ASSERT_TRUE(Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(10.0)).Apply);
    EXPECT_EQ(V("SUM@SUM_DN"), K(100.1));
    rows.Close();

    // No goods: a zero sum copies itself, clears the tax and the comment; so does a sum
    // without scheme or rate.
    for (double typed : {0.0, 250.5}) {
        SCOPED_TRACE(typed);
        array.DropAll();
        added.clear();
        Document(typed == 0 ? 20 : 0);
        array.SetValue(QStringLiteral("SUM@SUM_NDS"), TMValue(typed == 0 ? 40.0 : 0.0));
        array.SetValue(QStringLiteral("COMM@COMM2"), TMValue(QStringLiteral("НДС: 40 руб.")));
        ASSERT_TRUE(Validate(TSum_DNValidaction, "SUM@SUM_DN", TMValue(typed)).Apply);
        EXPECT_EQ(V("SUM@SUM_D"), K(typed));
        EXPECT_EQ(V("SUM@SUM_NDS"), K(0));
        EXPECT_TRUE(T("COMM@COMM2").isEmpty());
    }
    // The default scheme stands in for a document without scheme and rate.
    array.DropAll();
    added.clear();
    Document();
    settings.texts[QStringLiteral("cfg_defNalSxm")] = QStringLiteral("1");
    ASSERT_TRUE(Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(50.0)).Apply);
    EXPECT_EQ(V("SUM@SUM_NDS"), K(5));
    EXPECT_EQ(T("SUM@NAL_SXEMA"), QStringLiteral("1"));
    EXPECT_EQ(dialogs, 0);
}

// An engine that refuses and a text typed as a sum change no place.
TEST_P(TaxSums, ARefusalLeavesEveryPlace)
{
    Scheme("4", "Формула с ошибкой");
    Tax({"4", "01", 0, 0, "нет_такого+1", "", ""});
    Document(0, QStringLiteral("4"));
    array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(12.0));
    prompts.Answer(mrOk, QStringLiteral("Ошибка в формуле нет_такого+1"));
    EXPECT_FALSE(Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(10.0)).Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(V("SUM@SUM_D"), K(0));
    EXPECT_EQ(V("SUM@SUM_DN"), K(12));
    EXPECT_EQ(T("SUM@NAL_SXEMA"), QStringLiteral("4"));

    const QString error = MessageOf([&] { Validate(TSum_DValidaction, "SUM@SUM_D", TMValue(QStringLiteral("сто"))); });
    EXPECT_TRUE(error.contains(QStringLiteral("'сто' - недопустимое значение"))) << error.toStdString();
    EXPECT_EQ(V("SUM@SUM_DN"), K(12));
}

// The excise is a part of the tax: either one typed above the other moves it.
TEST_P(TaxSums, TheExciseAndTheTaxKeepEachOther)
{
    Document();
    Add("SUM@SUM_EXC");
    array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(100.01));
    array.SetValue(QStringLiteral("SUM@SUM_NDS"), TMValue(20.0));
    array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(120.01));
    struct Case {
        const char* name;
        TValidProc action;
        const char* place;
        double typed;
        double tax, excise, dn;
    } cases[] = {
        {"an excise above the tax raises it", TSum_excValidaction, "SUM@SUM_EXC", 30.03, 30.03, 30.03, 130.04},
        {"an excise below the tax leaves it", TSum_excValidaction, "SUM@SUM_EXC", 10.0, 30.03, 10.0, 130.04},
        {"within half a kopeck nothing moves", TSum_excValidaction, "SUM@SUM_EXC", 30.034, 30.03, 30.034, 130.04},
        {"a tax below the excise lowers it", TSum_NDSValidaction, "SUM@SUM_NDS", 15.5, 15.5, 15.5, 115.51},
        {"a tax above the excise keeps it", TSum_NDSValidaction, "SUM@SUM_NDS", 25.0, 25.0, 15.5, 125.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Validate(c.action, c.place, TMValue(c.typed)).Apply);
        EXPECT_EQ(V("SUM@SUM_NDS"), K(c.tax));
        EXPECT_EQ(V("SUM@SUM_EXC"), K(c.excise));
        EXPECT_EQ(V("SUM@SUM_DN"), K(c.dn));
    }
    // With a goods section the typed tax changes nothing else.
    Add("GRIDS@MOVIES").Control = &grid;
    ASSERT_TRUE(Validate(TSum_NDSValidaction, "SUM@SUM_NDS", TMValue(1.0)).Apply);
    EXPECT_EQ(V("SUM@SUM_EXC"), K(15.5));
    EXPECT_EQ(V("SUM@SUM_DN"), K(125.01));
}

// F7: the dialog from the document's sums, written back when confirmed.
TEST_P(TaxSums, F7OpensTheDialogAndWritesBackWhatWasConfirmed)
{
    Document(0, QStringLiteral("2"));
    array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(1000.0));
    dialogAnswer = false;
    TF7Info cancelled = Lookup(TSum_DSpraction, "SUM@SUM_D");
    EXPECT_FALSE(cancelled.Apply);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(V("SUM@SUM_DN"), K(0));

    dialogAnswer = true;
    TF7Info done = Lookup(TSum_DSpraction, "SUM@SUM_D");
    ASSERT_TRUE(done.Apply);
    EXPECT_EQ(done.Action, f7aLeaveEditing);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(K(done.Value.AsDouble()), K(1000));
    EXPECT_EQ(V("SUM@SUM_DN"), K(1200));
    EXPECT_EQ(V("SUM@SUM_NDS"), K(200));
    EXPECT_EQ(V("SUM@NDS"), K(20));

    // The tax from the sum with tax; then F7 on the tax itself.
    array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(600.0));
    TF7Info back = Lookup(TSum_DNSpraction, "SUM@SUM_DN");
    ASSERT_TRUE(back.Apply);
    EXPECT_EQ(V("SUM@SUM_D") + V("SUM@SUM_NDS"), K(600));
    ASSERT_TRUE(Lookup(TSum_NDSSpraction, "SUM@SUM_NDS").Apply);
    EXPECT_EQ(dialogs, 4);

    // Zero sums tell what to fill first and open nothing.
    struct Case {
        TF7Proc action;
        const char* place;
        const char* zeroed;
        const char* message;
    } zeros[] = {
        {TSum_DSpraction, "SUM@SUM_D", "SUM@SUM_D", "Сначала укажите сумму без налога"},
        {TSum_DNSpraction, "SUM@SUM_DN", "SUM@SUM_DN", "Сначала укажите сумму с налогом"},
        {TSum_NDSSpraction, "SUM@SUM_NDS", "SUM@SUM_D", "Сначала укажите сумму без налога"},
    };
    for (const Case& z : zeros) {
        SCOPED_TRACE(z.message);
        array.SetValue(QLatin1String(z.zeroed), TMValue(0.0));
        prompts.Answer(mrOk, QString::fromUtf8(z.message));
        EXPECT_FALSE(Lookup(z.action, z.place).Apply);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, ApplicationTitle());
    }
    EXPECT_EQ(dialogs, 4);

    // A hook that takes the look-up over.
    int asked = 0;
    SumLookupHook() = [&](TMasOb&) { return ++asked > 0; };
    EXPECT_FALSE(Lookup(TSum_DNSpraction, "SUM@SUM_DN").Apply);
    InitFieldActionsUnit();
    EXPECT_FALSE(CallSumLookupHook(array));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialogs, 4);
}

// The kind of activity takes its rate into SUM@NDS and completes the sums forward, or
// backward when contracts are entered with tax; unknown kinds are refused by their books.
TEST_P(TaxSums, KindsOfActivityAndWorkAreCheckedAndTheRateCompletesTheSums)
{
    TTblInfo activity;
    Describe(activity, QStringLiteral("VID_PR_D"));
    AddField(activity, "KOD_PR_D", 0, 0, 0, {}, 11);
    AddField(activity, "NAIM", 1, 40);
    AddField(activity, "VID_NDS", 0, 6, 2);
    MakeTable(activity, {{5, QStringLiteral("Торговля"), 20.0}, {6, QStringLiteral("Услуги"), 0.0}});
    TTblInfo work;
    Describe(work, QStringLiteral("VID_RAB"));
    AddField(work, "KOD_RAB", 0, 0, 0, {}, 11);
    AddField(work, "NAIM", 1, 40);
    MakeTable(work, {{3, QStringLiteral("Монтаж")}});
    Document();
    Add("DOC@VID_PR_D", TMValue(0));
    Add("DOC@VID_RAB", TMValue(0));
    struct Case {
        const char* name;
        const char* dognal;
        double d, dn;  // before
        double dAfter, dnAfter, tax;
    } cases[] = {
        {"forward from the sum without tax", "False", 100, 0, 100, 120, 20},
        {"backward from the sum with tax", "True", 0, 120, 100, 120, 20},
        {"kopecks backward", "True", 0, 100.01, 83.34, 100.01, 16.67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.texts[QStringLiteral("kfg_dognal")] = QLatin1String(c.dognal);
        array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(c.d));
        array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(c.dn));
        ASSERT_TRUE(Validate(TVid_pr_dValidaction, "DOC@VID_PR_D", TMValue(5)).Apply);
        EXPECT_EQ(V("SUM@NDS"), K(20));
        EXPECT_EQ(V("SUM@SUM_D"), K(c.dAfter));
        EXPECT_EQ(V("SUM@SUM_DN"), K(c.dnAfter));
        EXPECT_EQ(V("SUM@SUM_NDS"), K(c.tax));
    }
    // A kind without tax: the target equals the source.
    settings.texts[QStringLiteral("kfg_dognal")] = QStringLiteral("False");
    ASSERT_TRUE(Validate(TVid_pr_dValidaction, "DOC@VID_PR_D", TMValue(6)).Apply);
    EXPECT_EQ(V("SUM@SUM_DN"), V("SUM@SUM_D"));
    EXPECT_EQ(V("SUM@SUM_NDS"), K(0));

    prompts.Answer(mrOk, QStringLiteral("Вид деятельности с кодом 7 не найден в справочнике!"));
    EXPECT_FALSE(Validate(TVid_pr_dValidaction, "DOC@VID_PR_D", TMValue(7)).Apply);
    EXPECT_EQ(array.GetValue(QStringLiteral("DOC@VID_PR_D")).AsInteger(), 6);
    ASSERT_TRUE(Validate(TVid_rabValidaction, "DOC@VID_RAB", TMValue(3)).Apply);
    prompts.Answer(mrOk, QStringLiteral("Вид работ с кодом 4 не найден в справочнике!"));
    EXPECT_FALSE(Validate(TVid_rabValidaction, "DOC@VID_RAB", TMValue(4)).Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    // A blank code is nothing to check.
    EXPECT_TRUE(Validate(TVid_rabValidaction, "DOC@VID_RAB", TMValue(QString())).Apply);
}

// A typed rate completes the sums as the kind of activity's rate does: forward from the sum
// without tax, or backward from the sum with tax where contracts are entered with tax; a scheme
// of taxes on the document leaves the sums to its own actions.
TEST_P(TaxSums, ATypedRateCompletesTheSums)
{
    struct Case {
        const char* name;
        const char* dognal;
        const char* scheme;
        double d, dn, rate;
        double dAfter, dnAfter, tax;
    } const cases[] = {
        {"forward", "False", "", 1000, 0, 20, 1000, 1200, 200},
        {"forward to the kopeck", "False", "", 333.33, 0, 18, 333.33, 393.33, 60},
        {"backward from the sum with tax", "True", "", 0, 120, 20, 100, 120, 20},
        {"no tax", "False", "", 500, 600, 0, 500, 500, 0},
        {"a scheme keeps the sums", "False", "2", 1000, 1180, 20, 1000, 1180, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        Document(10, QString::fromUtf8(c.scheme));
        settings.texts[QStringLiteral("kfg_dognal")] = QLatin1String(c.dognal);
        array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(c.d));
        array.SetValue(QStringLiteral("SUM@SUM_DN"), TMValue(c.dn));
        array.SetValue(QStringLiteral("SUM@SUM_NDS"), TMValue(c.dn - c.d));
        ASSERT_TRUE(Validate(TNdsValidaction, "SUM@NDS", TMValue(c.rate)).Apply);
        EXPECT_EQ(V("SUM@NDS"), K(c.rate));
        EXPECT_EQ(V("SUM@SUM_D"), K(c.dAfter));
        EXPECT_EQ(V("SUM@SUM_DN"), K(c.dnAfter));
        EXPECT_EQ(V("SUM@SUM_NDS"), K(c.tax));
        EXPECT_EQ(dialogs, 0);
    }
}

// The bank account's look-up without a partner code tells which code to give first.
TEST_P(TaxSums, TheBankAccountNeedsAPartnerFirst)
{
    struct Case {
        const char* name;
        bool partner;
        bool person;
        const char* message;
    } cases[] = {
        {"a partner place without a code", true, false, "Сначала задайте код партнера"},
        {"a person", false, true, "Для физического лица предусмотрен только один расчетный счет"},
        {"neither", false, false, "Сначала задайте код партнера"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        Add("PLAT@RS1", TMValue(QStringLiteral("40702810000000000001")));
        if (c.partner) Add("PLAT@COD1", TMValue(0));
        if (c.person) Add("PLAT@TAB_N", TMValue(12));
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        EXPECT_FALSE(Lookup(TRs1Spraction, "PLAT@RS1").Apply);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Выбор расчетного счета"));
        // Typing an account without a partner code is left as typed.
        EXPECT_TRUE(Validate(TRs1Validaction, "PLAT@RS1", TMValue(QStringLiteral("40702810000000000002"))).Apply);
    }
}

// The document-type card's buttons choose a type's report templates and printed forms.
class TypeCard : public TaxSums {
protected:
    void SetUp() override
    {
        TaxSums::SetUp();
        TConfigBase store;
        storeName_ = folder.File(QStringLiteral("TFMAN.DAT"));
        ASSERT_TRUE(store.Create(storeName_));
        store.SetSign(2, QStringLiteral("TF"));
        TTfInfo form;
        form.TfAlias = form.TblAlias = QStringLiteral("REE_X");
        form.Title = QStringLiteral("Акты");
        form.RepTemplates = QStringLiteral("R1;R2");
        form.PrtForms = QStringLiteral("P1");
        form.HelpID = QStringLiteral("3111");
        form.Save(store, -1, false);
        store.Close();
        savedStore_ = GetTfMan()->StoreName;
        GetTfMan()->StoreName = storeName_;
        GetTfMan()->ListLoaded = false;
        GetTfMan()->LoadList();
        savedReports_ = TfEditServices().ChooseReports;
        TfEditServices().ChooseReports = [this](QString& list, const QString& table, const QString& tf, QObject*) {
            given << list + u'|' + table + u'|' + tf;
            if (!chosen) return false;
            list = *chosen;
            return true;
        };
        SetListPFormsDialog([this](TListPFormsArgs& args) {
            given << args.ListText;
            if (!chosen) return false;
            args.ListText = *chosen;
            return true;
        });
        array.TableInfo.Alias = QStringLiteral("SPR_DOK");
        AddField(array.TableInfo, "NAME_REP", 1, 12);
        AddField(array.TableInfo, "NAME_SD", 1, 12);
        Add("_FIELDS@NAME_R", TMValue(QStringLiteral("REE_X")));
        Add("_FIELDS@NAME_SD", TMValue(QStringLiteral("F1;P1")));
        Add("_FIELDS@NAME_REP", TMValue(QString()));
        // The card's buttons are command places of their own group, named after what they choose.
        Add("CMD@NAME_REP");
        Add("CMD@SHABL");
    }
    void TearDown() override
    {
        SetListPFormsDialog(nullptr);
        TfEditServices().ChooseReports = savedReports_;
        GetTfMan()->StoreName = savedStore_;
        GetTfMan()->ListLoaded = false;
        TaxSums::TearDown();
    }
    TValidInfo Press(const char* button) { return Validate(TShablValidaction, button, TMValue()); }
    void Remove(const char* name)
    {
        TMesto* place = array.FindMesto(QLatin1String(name));
        std::erase(added, place);
        array.DeleteMesto(QLatin1String(name));
    }

    TempFolder folder;
    QString storeName_, savedStore_;
    std::optional<QString> chosen;
    QStringList given;
    decltype(TfEditServices().ChooseReports) savedReports_;
};

TEST_P(TypeCard, ReportTemplatesAndPrintedFormsGoIntoTheCard)
{
    struct Case {
        const char* name;
        const char* button;
        std::optional<QString> chosen;
        bool applied;
        const char* place;
        const char* after;
        const char* offered;
    };
    const Case cases[] = {
        {"the register's own list stores nothing", "CMD@NAME_REP", QStringLiteral("r1;R2"), true, "_FIELDS@NAME_REP",
         "", "R1;R2|REE_X|REE_X"},
        {"another list is stored", "CMD@NAME_REP", QStringLiteral("R3"), true, "_FIELDS@NAME_REP", "R3",
         "R1;R2|REE_X|REE_X"},
        {"a refusal keeps it", "CMD@NAME_REP", std::nullopt, false, "_FIELDS@NAME_REP", "R3", "R3|REE_X|REE_X"},
        {"choosing none stores ;", "CMD@NAME_REP", QString(), true, "_FIELDS@NAME_REP", ";", "R3|REE_X|REE_X"},
        {"; is offered as none", "CMD@NAME_REP", QStringLiteral("R1"), true, "_FIELDS@NAME_REP", "R1", "|REE_X|REE_X"},
        {"a list longer than the field", "CMD@NAME_REP", QStringLiteral("R1;R2;R3;R4;R5"), false,
         "_FIELDS@NAME_REP", "R1", "R1|REE_X|REE_X"},
        {"the register's printed forms store the screen part alone", "CMD@SHABL", QStringLiteral("p1"), true,
         "_FIELDS@NAME_SD", "F1;", "P1"},
        {"other printed forms", "CMD@SHABL", QStringLiteral("P2;P3"), true, "_FIELDS@NAME_SD", "F1;P2;P3", "P1"},
        {"more than the field holds", "CMD@SHABL", QStringLiteral("P2;P3;P4;P5"), false, "_FIELDS@NAME_SD",
         "F1;P2;P3", "P2;P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.chosen;
        given.clear();
        const bool tooLong = QString::fromUtf8(c.name).contains(QStringLiteral("field"));
        if (tooLong) prompts.Answer(mrOk, QStringLiteral("недостаточен"));
        EXPECT_EQ(Press(c.button).Apply, c.applied);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(T(c.place), QString::fromUtf8(c.after));
        EXPECT_EQ(given, QStringList{QString::fromUtf8(c.offered)});
    }
    // The description itself is unchanged by a card that has the places.
    TTfInfo stored;
    GetTfMan()->LoadInfo(QStringLiteral("REE_X"), stored);
    EXPECT_EQ(stored.RepTemplates, QStringLiteral("R1;R2"));
}

TEST_P(TypeCard, WithoutThePlacesTheRegistersDescriptionIsStampedAndSaved)
{
    Remove("_FIELDS@NAME_REP");
    Remove("_FIELDS@NAME_SD");
    UserKindScope admin(ukAdministrator);
    chosen = QStringLiteral("R9");
    Press("CMD@NAME_REP");
    chosen = QStringLiteral("P7");
    Press("CMD@SHABL");
    TTfInfo stored;
    GetTfMan()->LoadInfo(QStringLiteral("REE_X"), stored);
    EXPECT_EQ(stored.RepTemplates, QStringLiteral("R9"));
    EXPECT_EQ(stored.PrtForms, QStringLiteral("P7"));
    EXPECT_FALSE(stored.Author.isEmpty());
    EXPECT_FALSE(stored.ChangeTime.isEmpty());
}

TEST_P(TypeCard, ACardWithoutARegisterIsRefused)
{
    array.SetValue(QStringLiteral("_FIELDS@NAME_R"), TMValue(QStringLiteral("  ")));
    prompts.Answer(mrOk, QStringLiteral("Сначала укажите псевдоним табличной формы!"));
    EXPECT_FALSE(Press("CMD@SHABL").Apply);
    array.SetValue(QStringLiteral("_FIELDS@NAME_R"), TMValue(QStringLiteral("NO_SUCH")));
    EXPECT_TRUE(MessageOf([&] { Press("CMD@SHABL"); }).contains(QStringLiteral("NO_SUCH")));
    Remove("_FIELDS@NAME_R");
    prompts.Answer(mrOk, QStringLiteral("Эта операция здесь не предусмотрена!"));
    EXPECT_FALSE(Press("CMD@SHABL").Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(T("_FIELDS@NAME_SD"), QStringLiteral("F1;P1"));
    EXPECT_TRUE(given.isEmpty());
}

// The help button: the screen form's own context, else the help topic of the array's table form.
TEST_P(TypeCard, TheHelpButtonOpensTheFormsTopic)
{
    const TUtilityWindows saved = UtilityWindows();
    qint32 context = 0;
    QStringList topics;
    UtilityWindows().FormHelpContext = [&](TMesto&) { return context; };
    UtilityWindows().ShowHelp = [&](TMesto&, const QString& topic) { topics << topic; };
    Add("CMD@HELP");
    array.FormAlias = QStringLiteral("REE_X");
    EXPECT_FALSE(Validate(THelpValidaction, "CMD@HELP", TMValue()).Apply);
    context = 42;
    Validate(THelpValidaction, "CMD@HELP", TMValue());
    context = 0;
    array.FormAlias = QStringLiteral("NO_SUCH");
    Validate(THelpValidaction, "CMD@HELP", TMValue());
    UtilityWindows() = saved;
    EXPECT_EQ(topics, (QStringList{QStringLiteral("3111"), QStringLiteral("42"), QString()}));
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxSums, kBothServers, XTableDriverName);
INSTANTIATE_TEST_SUITE_P(Servers, TypeCard, kBothServers, XTableDriverName);

}  // namespace
