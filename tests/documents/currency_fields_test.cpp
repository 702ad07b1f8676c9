// The currency fields of a document on each server, to the kopeck: a currency code fetching
// its name and the rate on the document date, refused while the goods section holds rows; a
// rate of 0; a currency sum taking the rate from SPR_CURS; the SUM@SUM_ZPL fallback and its
// blocker; the goods section walked at a new rate by cfg_UseNewKurs 0 to 3 with every answer,
// a failing row putting every row back; and the tax completion forward and backward.

#include "currency_fields_fixture.h"

#include "accounting/currency_details.h"
#include "common/app_exception.h"
#include "formula/currency_names.h"
#include "formula/propis.h"
#include "platform/base/currency.h"

namespace {

using currency_fixture::CurrencyFields;

// The steps share one array, so each starts from the sums the step before left. That is how the
// refused and blank codes are checked: SUM_D has to keep the 9095.25 of the second step.
TEST_P(CurrencyFields, ACodeFetchesItsNameAndTheRateOnTheDateAndConvertsTheSum)
{
    // Opens the empty goods table; with rows in it the code would be refused from the start.
    Document(QDate(2024, 3, 15), 100.55);
    TValidInfo info = Validate(TValcodValidaction, "VAL@VALCOD", TMValue(QStringLiteral("840")));
    ASSERT_TRUE(info.Apply);
    EXPECT_EQ(T("VAL@VALCOD"), QStringLiteral("840"));
    EXPECT_EQ(T("VAL@VALUTA"), QStringLiteral("Доллар США"));
    EXPECT_DOUBLE_EQ(V("VAL@VALCURS"), 91.2345);
    // 100.55 x 91.2345 = 9173.628975: 9173.63; the tax 20 % of it 1834.726: 1834.73.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 9173.63);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_NDS"), 1834.73);
    // The sum with tax adds the two rounded figures: 9173.63 + 1834.73 = 11008.36.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 11008.36);

    // The latest rate on or before the date: 100.5 x 90.5 = 9095.25.
    array.SetValue(QStringLiteral("VAL@SUM_V"), TMValue(100.5));
    array.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(TMDate(TDateTime(QDate(1899, 12, 30).daysTo(QDate(2024, 2, 29))), false)));
    // The new sum and date were written straight into the array, so the same code is entered again
    // to fetch the rate and convert.
    ASSERT_TRUE(Validate(TValcodValidaction, "VAL@VALCOD", TMValue(QStringLiteral("840"))).Apply);
    EXPECT_DOUBLE_EQ(V("VAL@VALCURS"), 90.5);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 9095.25);

    // An unknown code is told and changes nothing.
    prompts.Answer(mrOk, QStringLiteral("Неверный код валюты: 999"));
    // The answer has to be queued before the action that asks for it; AllAnswered afterwards
    // proves that the message really appeared.
    EXPECT_FALSE(Validate(TValcodValidaction, "VAL@VALCOD", TMValue(QStringLiteral("999"))).Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(T("VAL@VALCOD"), QStringLiteral("840"));
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 9095.25);

    // A blank code: the rate 0, nothing converted.
    ASSERT_TRUE(Validate(TValcodValidaction, "VAL@VALCOD", TMValue(QString())).Apply);
    EXPECT_DOUBLE_EQ(V("VAL@VALCURS"), 0);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 9095.25);

    // The goods section holds rows: the code stays.
    OpenRows(true);
    prompts.Answer(mrOk, QString::fromUtf16(CurrencyFieldMsg::GoodsNotEmpty));
    EXPECT_FALSE(Validate(TValcodValidaction, "VAL@VALCOD", TMValue(QStringLiteral("978"))).Apply);
    EXPECT_TRUE(prompts.AllAnswered());
    // Reads the caption of the latest prompt, so it has to follow the refusal directly.
    EXPECT_EQ(prompts.shown().back().caption, ApplicationTitle());
}

// Runs on one array from step to step. The code is written without its action, so the rate place
// stays at 0 and the first sum entered has to look the rate up by date.
TEST_P(CurrencyFields, ARateOfZeroAndCurrencySumsWithAndWithoutARate)
{
    Document(QDate(2024, 3, 15), 0);
    array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
    // A rate of 0 typed: taken, nothing recomputed.
    array.SetValue(QStringLiteral("SUM@SUM_D"), TMValue(5.0));
    ASSERT_TRUE(Validate(TValcursValidaction, "VAL@VALCURS", TMValue(0.0)).Apply);
    // The 5 is a marker: converting the currency sum of 0 would have replaced it with 0.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 5);
    // A sum entered without a rate takes the rate on the date: 12.34 x 91.2345 = 1125.83.
    ASSERT_TRUE(Validate(TSum_vValidaction, "VAL@SUM_V", TMValue(12.34)).Apply);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 1125.83);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 1351.0);  // tax 225.166: 225.17
    // The sum with tax goes the other way: 12.34 x 91.2345 into SUM_DN, the tax taken back.
    Add("VAL@SUM_DN_V", TMValue(0.0));
    // The place for the sum with tax was added just now, so the step before ran without it.
    ASSERT_TRUE(Validate(TSum_dn_vValidaction, "VAL@SUM_DN_V", TMValue(12.34)).Apply);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 1125.83);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_NDS"), 187.64);  // 1125.83 x 20 / 120 = 187.638
    // The sum without tax is what remains after the rounded tax, 1125.83 - 187.64 = 938.19, so the
    // three sums still add up to the kopeck.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 938.19);
    // No rate on the date: the sum is taken, the rouble sums stay.
    array.SetValue(QStringLiteral("DOC@DATA_D"), TMValue(TMDate(TDateTime(QDate(1899, 12, 30).daysTo(QDate(2023, 1, 1))), false)));
    ASSERT_TRUE(Validate(TSum_vValidaction, "VAL@SUM_V", TMValue(50.0)).Apply);
    // The rate found for the earlier date must not be used again: 50 x 91.2345 would have put
    // about 4561.7 here.
    EXPECT_DOUBLE_EQ(V("SUM@SUM_D"), 938.19);
    // No code: refused with the warning.
    array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QString()));
    prompts.Answer(mrOk, QStringLiteral("Сначала задайте код валюты"));
    // Without a code both the sum and the rate are refused, each with its own warning, so the same
    // answer is queued twice.
    EXPECT_FALSE(Validate(TSum_vValidaction, "VAL@SUM_V", TMValue(50.0)).Apply);
    prompts.Answer(mrOk, QStringLiteral("Сначала задайте код валюты"));
    const TValidInfo rate = Validate(TValcursValidaction, "VAL@VALCURS", TMValue(90.0));
    EXPECT_FALSE(rate.Apply);
    EXPECT_EQ(rate.RefuseAction, 2);
    EXPECT_TRUE(prompts.AllAnswered());
}

// Builds the array by hand instead of calling Document, because the places SUM@SUM_D and
// SUM@SUM_DN must be missing for the sum to pay to be used.
TEST_P(CurrencyFields, WithoutRoubleSumsTheSumToPayTakesItUnlessTheDocumentIsAnAdvanceReport)
{
    for (bool advance : {false, true}) {
        SCOPED_TRACE(advance ? "advance report" : "payment");
        array.DropAll();
        // Has to go with DropAll: TearDown writes through these pointers and must not meet places
        // the array has dropped.
        added.clear();
        Add("VAL@VALCOD", TMValue(QStringLiteral("840")));
        // There is no date place, and 91.25 is not among the rates in SPR_CURS, so the expected
        // 912.5 can come only from this place: 10 x 91.25.
        Add("VAL@VALCURS", TMValue(91.25));
        Add("VAL@SUM_V", TMValue(0.0));
        Add("SUM@SUM_ZPL", TMValue(0.0));
        // The presence of this place is what blocks the fallback; its value is 0.
        if (advance) Add("AVOT@SUM_AV", TMValue(0.0));
        ASSERT_TRUE(Validate(TSum_vValidaction, "VAL@SUM_V", TMValue(10.0)).Apply);
        EXPECT_DOUBLE_EQ(V("SUM@SUM_ZPL"), advance ? 0 : 912.5);
    }
}

// Each case rebuilds the document and the rows at rate 90, enters 92 and then checks the rows, the
// rate place and the prompts. A case that walked the rows therefore leaves nothing behind for the
// next.
TEST_P(CurrencyFields, ANewRateWalksTheGoodsSectionAsTheSettingSays)
{
    // The two results are kept apart because they can differ: No accepts the new rate and leaves
    // the rows alone, while Cancel refuses the rate as well.
    struct Case {
        const char* name;
        QString useNewKurs;  // empty: the registered default
        QString valRub;
        int answer;         // the question's answer; 0 when no question is asked
        bool walked;
        bool accepted;
    };
    // The last case uses setting 2, which would normally ask, to show that IS_VALRUB at 0 comes
    // first and suppresses both the question and the walk.
    const std::vector<Case> cases = {
        {"0 never walks", QStringLiteral("0"), QStringLiteral("1"), 0, false, true},
        {"1 walks without asking", QStringLiteral("1"), QStringLiteral("1"), 0, true, true},
        {"the default 2 asks, Yes walks", QString(), QStringLiteral("1"), mrYes, true, true},
        {"3 asks, No keeps the rows", QStringLiteral("3"), QStringLiteral("1"), mrNo, false, true},
        {"2 asks, Cancel keeps the old rate", QStringLiteral("2"), QStringLiteral("1"), mrCancel, false, false},
        {"without the rouble recount nothing is asked", QStringLiteral("2"), QStringLiteral("0"), 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        Document(QDate(2024, 3, 15), 100, true);
        array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
        // The old rate, equal to the rate in the rows, is what a refused entry has to leave in
        // place.
        array.SetValue(QStringLiteral("VAL@VALCURS"), TMValue(90.0));
        array.Direction = QStringLiteral("-");
        // Removed rather than set to an empty text: an empty text still counts as set, and
        // ReadInteger would answer 0 instead of letting the default apply.
        settings.texts.remove(QStringLiteral("cfg_UseNewKurs"));
        if (!c.useNewKurs.isEmpty()) settings.texts[QStringLiteral("cfg_UseNewKurs")] = c.useNewKurs;
        settings.texts[QStringLiteral("IS_VALRUB")] = c.valRub;
        // Queued only where a question is expected, because AllAnswered would otherwise fail on
        // the unused answer.
        if (c.answer)
            prompts.Answer(c.answer, QStringLiteral("Будем пересчитывать валютные цены и суммы прихода в товарном разделе?"));
        const TValidInfo info = Validate(TValcursValidaction, "VAL@VALCURS", TMValue(92.0));
        EXPECT_TRUE(prompts.AllAnswered());
        // The first cases ask nothing, so there may be no prompt for back() to read.
        if (c.answer) EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Изменен курс валюты"));
        EXPECT_EQ(info.Apply, c.accepted);
        if (!c.accepted) EXPECT_EQ(info.RefuseAction, 2);
        EXPECT_DOUBLE_EQ(V("VAL@VALCURS"), c.accepted ? 92.0 : 90.0);
        // 10.01 x 92 = 920.92; 0.33 x 92 = 30.36; 5.55 x 92 = 510.6.
        EXPECT_EQ(Prices(), c.walked ? QList<double>({920.92, 30.36, 510.6}) : QList<double>({900.9, 29.7, 499.5}));
        EXPECT_EQ(Rates(), c.walked ? QList<double>({92, 92, 92}) : QList<double>({90, 90, 90}));
        // Checked in every case, so a cursor changed for the walk has to be restored on each way
        // out.
        EXPECT_EQ(GetPrompts().ScreenCursor(), crDefault);
    }
}

// The direction picks the word in the question: "-" asks about receipt prices, "+" about shipment
// prices. The answer is No in both cases, so the rows keep rate 90 for the check at the end.
TEST_P(CurrencyFields, TheQuestionNamesTheDirectionAndTheKindOfPrices)
{
    struct Case {
        const char* direction;
        const char* isVal;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"-", "0", "Будем пересчитывать валютные цены и суммы прихода в товарном разделе?"},
        {"+", "0", "Будем пересчитывать валютные цены и суммы отгрузки в товарном разделе?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        array.DropAll();
        added.clear();
        Document(QDate(2024, 3, 15), 100, true);
        array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
        // cfg_UseNewKurs is not set in this test, so its default of 2 makes the action ask.
        array.Direction = QLatin1String(c.direction);
        settings.texts[QStringLiteral("IS_VAL")] = QLatin1String(c.isVal);
        prompts.Answer(mrNo, QString::fromUtf8(c.text));
        EXPECT_TRUE(Validate(TValcursValidaction, "VAL@VALCURS", TMValue(92.0)).Apply);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    }
    TCurrencySettings s;
    // The field name is put together from parts: a receipt with fresh settings gives plain CENA,
    // while a shipment with Val and Nds on gives CENA_O_VAL_TOT.
    EXPECT_EQ(GoodsPriceField(true, s), QStringLiteral("CENA"));
    s.Val = s.Nds = true;
    EXPECT_EQ(GoodsPriceField(false, s), QStringLiteral("CENA_O_VAL_TOT"));
    // A price field without a change handler (CENA_VAL here) leaves the rows alone.
    settings.texts[QStringLiteral("IS_VAL")] = QStringLiteral("1");
    array.Direction = QStringLiteral("-");
    // Works on the document of the last case. IS_VAL at 1 with direction "-" selects CENA_VAL,
    // which OpenRows did not mark; no answer is queued, since no question is expected.
    EXPECT_TRUE(Validate(TValcursValidaction, "VAL@VALCURS", TMValue(93.0)).Apply);
    EXPECT_EQ(Rates(), QList<double>({90, 90, 90}));
}

// Checks that a walk is all or nothing: an error in one row must undo the rows already changed and
// refuse the new rate too.
TEST_P(CurrencyFields, AFailingRowPutsEveryRowAndTheRateBack)
{
    Document(QDate(2024, 3, 15), 100, true);
    array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
    array.SetValue(QStringLiteral("VAL@VALCURS"), TMValue(90.0));
    array.Direction = QStringLiteral("-");
    // Walks without asking, so the error text is the one prompt to expect.
    settings.texts[QStringLiteral("cfg_UseNewKurs")] = QStringLiteral("1");
    // Reopens the rows with a handler that refuses ID 3. Taken in ID order, rows 1 and 2 already
    // stand at 920.92 and 30.36 by then, so there is something to put back. The handler throws on
    // row 3 for any rate, 90 included.
    OpenRows(true, 3);
    prompts.Answer(mrOk, QStringLiteral("Цена не пересчитана"));
    const TValidInfo info = Validate(TValcursValidaction, "VAL@VALCURS", TMValue(92.0));
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(info.Apply);
    EXPECT_EQ(info.RefuseAction, 2);
    EXPECT_DOUBLE_EQ(V("VAL@VALCURS"), 90.0);
    EXPECT_EQ(Rates(), QList<double>({90, 90, 90}));
    EXPECT_EQ(Prices(), QList<double>({900.9, 29.7, 499.5}));  // put back through the rows' own rule
    EXPECT_EQ(GetPrompts().ScreenCursor(), crDefault);
    // No row may be left in edit mode after the failure.
    EXPECT_EQ(rows.State(), dsBrowse);
}

TEST_P(CurrencyFields, AGoodsTableWithoutARateFieldIsLeftAsItIs)
{
    Document(QDate(2024, 3, 15), 100, true);
    array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
    settings.texts[QStringLiteral("cfg_UseNewKurs")] = QStringLiteral("1");
    array.Direction = QStringLiteral("-");
    // Changes only the description, after the rows were opened. The action no longer finds a rate
    // field by that name, while Rates can still read VAL_CURS from the open rows.
    rows.TblInfo().FindField(QStringLiteral("VAL_CURS"))->Alias = QStringLiteral("KURS_V");
    EXPECT_TRUE(Validate(TValcursValidaction, "VAL@VALCURS", TMValue(92.0)).Apply);
    EXPECT_EQ(Rates(), QList<double>({90, 90, 90}));
    // Unchanged rates alone would also fit a walk that was undone; the count of 0 shows that no
    // row was repriced at all.
    EXPECT_EQ(recomputed, 0);
    EXPECT_EQ(GetPrompts().ScreenCursor(), crDefault);
}

// Calls RecalcTaxSums directly, with the known sum first and the sum to fill second. Forward adds
// the tax to the base; backward takes out the tax contained in it.
TEST_P(CurrencyFields, TheTaxCompletionForwardAndBackward)
{
    struct Case {
        const char* name;
        // The base is the known sum: without tax when forward, with tax when backward.
        double rate, base;
        bool forward;
        QString digits;  // kfg_okr_nd; empty: unset
        double target, tax;
    };
    // Worked figures: 18 % of 100.5 is 18.09, giving 118.59. With kfg_okr_nd at 0 the tax becomes
    // 18 but the target keeps its kopecks, 118.5. Backward, -120.1 x 20 / 120 = -20.0167 rounds to
    // -20.02 and leaves -100.08.
    const std::vector<Case> cases = {
        {"forward", 20, 100, true, {}, 120, 20},
        {"backward", 20, 120, false, {}, 100, 20},
        {"a rate of 0.004 is no tax", 0.004, 100, true, {}, 100, 0},
        {"kopecks", 18, 100.5, true, {}, 118.59, 18.09},
        {"whole roubles by kfg_okr_nd", 18, 100.5, true, QStringLiteral("0"), 118.5, 18},
        {"backward from a negative sum", 20, -120.1, false, {}, -100.08, -20.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        // Cleared each time, or the whole-rouble rounding of one case would carry over into the
        // negative sum after it, which expects kopecks.
        settings.texts.remove(QStringLiteral("kfg_okr_nd"));
        if (!c.digits.isEmpty()) settings.texts[QStringLiteral("kfg_okr_nd")] = c.digits;
        TMesto& w = Add("SUM@SUM_D", TMValue(c.forward ? c.base : 0.0));
        TMesto& g = Add("SUM@SUM_DN", TMValue(c.forward ? 0.0 : c.base));
        Add("SUM@SUM_NDS", TMValue(0.0));
        Add("SUM@NDS", TMValue(c.rate));
        if (c.forward)
            RecalcTaxSums(array, &w, &g, true);
        else
            RecalcTaxSums(array, &g, &w, false);
        EXPECT_DOUBLE_EQ(V(c.forward ? "SUM@SUM_DN" : "SUM@SUM_D"), c.target);
        EXPECT_DOUBLE_EQ(V("SUM@SUM_NDS"), c.tax);
    }
    // Without a rate place nothing moves.
    array.DropAll();
    added.clear();
    TMesto& w = Add("SUM@SUM_D", TMValue(100.0));
    TMesto& g = Add("SUM@SUM_DN", TMValue(7.0));
    // The 7 is a marker: a completion that merely treated the missing rate as no tax would have
    // put 100 there.
    RecalcTaxSums(array, &w, &g, true);
    EXPECT_DOUBLE_EQ(V("SUM@SUM_DN"), 7);
}

// Replaces the short SPR_COD from SetUp with one that has the word forms, then reads the forms
// through the currency details and the amount in words.
TEST_P(CurrencyFields, AnAmountInWordsOfADocumentInDollarsNamesTheDollar)
{
    // The currency book with its word forms, read by the amounts in words from now on.
    db->Execute(QStringLiteral("DROP TABLE SPR_COD"));
    // The old description must go along with the table, since it knows nothing of the twelve
    // VAL_NAME columns added below.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("SPR_COD")));
    TTblInfo codes;
    Describe(codes, QStringLiteral("SPR_COD"));
    AddField(codes, "KOD", 1, 3);
    AddField(codes, "VALUTA", 1, 10);
    AddField(codes, "VAL_NAME", 1, 30);
    for (int n = 1; n <= 12; ++n) AddField(codes, QStringLiteral("VAL_NAME%1").arg(n), 1, 20);
    QVariantList dollar{QStringLiteral("840"), QStringLiteral("$"), QStringLiteral("Доллар США")};
    // The forms fill VAL_NAME1 to VAL_NAME12 in order, English and Russian in turn: one, a few and
    // many dollars, then the same for cents. Changing the order would put wrong words into the
    // amounts.
    for (const char* form : {"dollar", "доллар", "dollars", "доллара", "dollars", "долларов", "cent", "цент", "cents",
                             "цента", "cents", "центов"})
        dollar << QString::fromUtf8(form);
    MakeTable(codes, {dollar});
    // Clears the current source and keeps it, so that it can be put back once both texts have been
    // read.
    CurrencyNameSource* before = SetCurrencyNameSource(nullptr);
    InstallCurrencyDetails();
    // 21.5 tests two forms at once: 21 ends in one and takes "доллар", while 50 cents take
    // "центов".
    const QString words = Propis(Currency::FromDouble(21.5), QStringLiteral("0"), false, 0, QStringLiteral("840"), QStringLiteral("м"));
    // An index of -1 asks for none of the numbered forms and is expected to give the full name
    // from VAL_NAME.
    const QString unknown = GetValName(QStringLiteral("840"), -1);
    SetCurrencyNameSource(before);
    EXPECT_TRUE(words.contains(QStringLiteral("двадцать один доллар"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("центов"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("???"))) << words.toStdString();
    EXPECT_EQ(unknown.trimmed(), QStringLiteral("Доллар США"));
}

// Every test above runs once on SQLite and once on Firebird with the same expected figures, so a
// difference between the servers shows up as a failure under one driver's name.
INSTANTIATE_TEST_SUITE_P(Servers, CurrencyFields, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace
