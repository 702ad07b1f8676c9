// The tax engine on each server: the Parts' examples to the kopeck, the choice of the scheme,
// the order of dependent formulas, and the faults: three sums, an unknown code, a cycle, a
// formula giving text, zero divisors.
#include "tax_fixture.h"

#include "formula/evaluate.h"
#include "platform/base/exception.h"

namespace {

using tax_fixture::TaxTest;
using tax_fixture::TTaxRow;

class TaxEngine : public TaxTest {};

TMValue N(double x) { return TMValue(x); }
const TMValue kNone;

// Percent schemes calculated by code in silent mode: the results exact to the kopeck.
TEST_P(TaxEngine, PercentSchemesGiveTheExamplesToTheKopeck)
{
    Scheme("1");
    Tax({"1", "01", 20, 16.6667, "", "", ""});
    Scheme("2");
    Tax({"2", "01", 18, 15.254, "", "", ""});
    Scheme("3");
    Tax({"3", "01", 10, 0, "", "", ""});
    Tax({"3", "02", 8, 0, "", "", ""});
    struct TCase {
        const char* scheme;
        TMValue reverse, without, with, tax;
        double main, rev;  // the results of the only (or first) tax
        double rWithout, rWith, rTax;
    } cases[] = {
        {"1", kNone, N(100), kNone, N(0), 20.00, 20.00, 100, 120, 20},
        {"2", kNone, kNone, N(1180), N(0), 180.00, 179.95, 1000.05, 1180, 179.95},
        {"2", TMValue(false), kNone, N(1180), N(0), 180.00, 179.95, 1000.00, 1180, 180.00},
        {"2", TMValue(true), N(1000), kNone, N(0), 180.00, 179.94, 1000, 1179.94, 179.94},
        // Two taxes of 10 and 8 on 0.35 each round to the kopeck before the sum.
        {"3", kNone, N(0.35), kNone, N(0), 0.04, 0, 0.35, 0.42, 0.07},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.scheme);
        TNalog e(nullptr);
        ASSERT_TRUE(e.Calc(c.reverse, c.without, c.with, c.tax, QString::fromUtf8(c.scheme), TNalog::ModeSilent))
            << e.ErrorText().toStdString();
        EXPECT_EQ(e.MainResults[0], c.main);
        if (c.rev != 0) EXPECT_EQ(e.RevResults[0], c.rev);
        EXPECT_EQ(Currency::FromDouble(e.ResWithoutTax), Currency::FromDouble(c.rWithout));
        EXPECT_EQ(Currency::FromDouble(e.ResWithTax), Currency::FromDouble(c.rWith));
        EXPECT_EQ(Currency::FromDouble(e.ResTax), Currency::FromDouble(c.rTax));
        EXPECT_EQ(e.ResWithTax, Currency::FromDouble(e.ResWithoutTax + e.ResTax).ToDouble());
    }
}

// The entry of the field actions in automatic mode: the sums, the code, the flag and the note
// written back on success; nothing written back on a failure.
TEST_P(TaxEngine, TheEntryWritesBackOnlyOnSuccess)
{
    Scheme("1");
    Tax({"1", "А", 20, 16.6667, "", "", ""});
    Tax({"1", "Б", 12.5, 0, "", "", ""});
    Tax({"1", "03", 0, 0, "", "", ""});
    TMValue without(100.0), with, tax(0.0), code, reverse, note{QString()};
    ASSERT_TRUE(TaxCalcEntry(0, &without, &with, &tax, -1, TMValue(), &code, &reverse, &note, nullptr));
    EXPECT_EQ(note.AsString(), QStringLiteral("Сбор: нет. А: 20 руб. Б: 12.50 руб. "));
    EXPECT_EQ(with.AsDouble(), 132.5);
    EXPECT_EQ(tax.AsDouble(), 32.5);
    EXPECT_EQ(code.AsString().trimmed(), QStringLiteral("1"));
    EXPECT_FALSE(reverse.AsBool());
    EXPECT_EQ(dialogs, 0);

    // All three sums given: the message, nothing written back.
    prompts.Answer(mrOk, QStringLiteral("только две функции"));
    TMValue a(1.0), b(2.0), c(1.0), code2(QStringLiteral("1")), rev2, note2;
    EXPECT_FALSE(TaxCalcEntry(0, &a, &b, &c, -1, TMValue(), &code2, &rev2, &note2, nullptr));
    EXPECT_EQ(a.AsDouble(), 1.0);
    EXPECT_EQ(b.AsDouble(), 2.0);
    EXPECT_FALSE(rev2.Filled());
    EXPECT_TRUE(prompts.AllAnswered());
}

// The choice of the scheme: by code, by the first scheme, by recognition from the old sums,
// and the dialog where the choice is not clear.
TEST_P(TaxEngine, TheSchemeIsChosenOrTheDialogAsks)
{
    Scheme("1");
    Tax({"1", "01", 18, 15.25, "", "", ""});
    Scheme("2");
    Tax({"2", "01", 10, 9.09, "", "", ""});
    Scheme("3");
    Tax({"3", "01", 0, 0, "безналога*0.1", "", ""});
    struct TCase {
        const char* name;
        TMValue without, with, tax;
        quint8 changed;
        double old;
        const char* code;
        quint8 mode;
        int dialogs;
        int scheme;  // as the dialog or the result saw it
        const char* warning;
    } cases[] = {
        {"no code, tax 0: the first scheme", N(1000), kNone, N(0), 0, 0, "", TNalog::ModeAuto, 0, 0, nullptr},
        {"old tax 180 on 1000: the scheme of 18", N(1000), kNone, N(100), 3, 180, "", TNalog::ModeAuto, 0, 0, nullptr},
        {"old tax 100 on 1000: the scheme of 10", N(1000), kNone, N(50), 3, 100, "", TNalog::ModeAuto, 0, 1, nullptr},
        {"unknown code: the dialog without a scheme", N(1000), kNone, N(0), 0, 0, "9", TNalog::ModeAuto, 1, -1, nullptr},
        {"a formula only for the other direction", kNone, N(1000), N(0), 0, 0, "3", TNalog::ModeAuto, 1, -1,
         "Схему 3 использовать нельзя"},
        {"dialog mode without code: the first usable", kNone, N(1000), N(0), 0, 0, "", TNalog::ModeDialog, 1, 0, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = 0;
        dialogScheme = -2;
        if (c.warning) prompts.Answer(mrOk, QString::fromUtf8(c.warning));
        TNalog e(nullptr);
        if (c.changed) e.MarkChanged(c.changed, c.old);
        e.Calc(kNone, c.without, c.with, c.tax, QString::fromUtf8(c.code), c.mode);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(c.dialogs ? dialogScheme : e.Scheme, c.scheme);
        EXPECT_TRUE(prompts.AllAnswered());
    }
    // Silent mode: an unknown code fails and names the code; never another scheme.
    TNalog e(nullptr);
    EXPECT_FALSE(e.Calc(kNone, N(100), kNone, N(0), QStringLiteral("9"), TNalog::ModeSilent));
    EXPECT_EQ(e.ErrorText(), QStringLiteral("Схема налогов с кодом 9 не найдена"));
    // The same formula scheme in silent mode: the formula "0" for the other direction.
    TNalog f(nullptr);
    ASSERT_TRUE(f.Calc(kNone, kNone, N(1000), N(0), QStringLiteral("3"), TNalog::ModeSilent));
    EXPECT_EQ(f.Results[0], 0.0);
}

// Two schemes that match equally well: the dialog opens with the first selected.
TEST_P(TaxEngine, TwoEqualMatchesOpenTheDialogOnTheFirst)
{
    Scheme("1");
    Tax({"1", "01", 18, 15.25, "", "", ""});
    Scheme("2");
    Tax({"2", "01", 18, 15.25, "", "", ""});
    TNalog e(nullptr);
    e.MarkChanged(3, 180);
    EXPECT_TRUE(e.Calc(kNone, N(1000), kNone, N(0), QString(), TNalog::ModeAuto));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogScheme, 0);
    // A cancelled dialog fails without a message.
    dialogAnswer = false;
    TNalog g(nullptr);
    EXPECT_FALSE(g.Calc(kNone, N(1000), kNone, N(0), QString(), TNalog::ModeDialog));
    EXPECT_TRUE(prompts.shown().empty());
}

// Formula taxes: the order of dependencies with results in load order, a cycle, a text, an
// error of the formula, one sum only, ten and twelve taxes.
TEST_P(TaxEngine, FormulaTaxesFollowTheirDependencies)
{
    Scheme("1");
    Tax({"1", "01", 0, 0, "B*2", "B*2", "A"});
    Tax({"1", "02", 0, 0, "безналога*0.05", "сналогом*0.05", "B"});
    Scheme("2");
    Tax({"2", "01", 0, 0, "Y+1", "Y+1", "X"});
    Tax({"2", "02", 0, 0, "X+1", "X+1", "Y"});
    Scheme("3");
    Tax({"3", "01", 0, 0, "\"текст\"", "\"текст\"", ""});
    Tax({"3", "02", 10, 0, "", "", ""});
    Scheme("4");
    Tax({"4", "01", 0, 0, "нет_такого+1", "нет_такого+1", ""});
    Scheme("5");
    Tax({"5", "01", 20, 0, "", "", ""});
    Tax({"5", "02", 0, 0, "безналога+сналогом", "безналога+сналогом", ""});

    TNalog e(nullptr);
    e.Note = TMValue(QString());
    ASSERT_TRUE(e.Calc(kNone, N(200), kNone, N(0), QStringLiteral("1"), TNalog::ModeSilent)) << e.ErrorText().toStdString();
    EXPECT_EQ(e.Codes, (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    EXPECT_EQ(e.Results, (std::vector<double>{20, 10}));
    EXPECT_EQ(e.ResTax, 30);
    EXPECT_EQ(e.Note.AsString(), QStringLiteral("НДС: 20 руб. Акциз: 10 руб. "));

    TNalog cycle(nullptr);
    EXPECT_FALSE(cycle.Calc(kNone, N(200), kNone, N(0), QStringLiteral("2"), TNalog::ModeSilent));
    EXPECT_EQ(cycle.ErrorText(), QStringLiteral("Обнаружена циклическая ссылка в формуле"));

    TNalog text(nullptr);
    EXPECT_FALSE(text.Calc(kNone, N(200), kNone, N(0), QStringLiteral("3"), TNalog::ModeSilent));
    EXPECT_EQ(text.ErrorText(), QStringLiteral("Ошибка в формуле. \"текст\"\nФормула возвратила не число."));
    EXPECT_EQ(text.MainResults, (std::vector<double>{0, 20}));

    TNalog bad(nullptr);
    EXPECT_FALSE(bad.Calc(kNone, N(200), kNone, N(0), QStringLiteral("4"), TNalog::ModeSilent));
    EXPECT_TRUE(bad.ErrorText().startsWith(QStringLiteral("Ошибка в формуле нет_такого+1\nпоз. "))) << bad.ErrorText().toStdString();

    // One sum only: the percent tax gives 0, the formula tax still sees its sums.
    TNalog one(nullptr);
    ASSERT_TRUE(one.Calc(kNone, N(200), kNone, kNone, QStringLiteral("5"), TNalog::ModeSilent));
    EXPECT_EQ(one.MainResults, (std::vector<double>{0, 200}));

    // Ten and twelve taxes of 1 % each on 1000.
    for (int count : {10, 12}) {
        const QByteArray code = QByteArray::number(count);
        Scheme(code.constData());
        std::vector<QByteArray> codes;
        for (int i = 1; i <= count; ++i) codes.push_back(QByteArray::number(i).rightJustified(2, '0'));
        for (const QByteArray& c : codes) Tax({code.constData(), c.constData(), 1, 0, "", "", ""});
        TNalog many(nullptr);
        ASSERT_TRUE(many.Calc(kNone, N(1000), kNone, N(0), QString::fromLatin1(code), TNalog::ModeSilent));
        EXPECT_EQ(many.TaxCount(), count);
        EXPECT_EQ(many.ResTax, 10.0 * count);
    }
}

// Zero divisors fail the tax with a message naming it, never an infinite sum; a scheme
// without taxes fails with its number.
TEST_P(TaxEngine, ZeroDivisorsAndEmptySchemesFailWithAMessage)
{
    Scheme("1");
    Tax({"1", "01", -100, 0, "", "", ""});
    Scheme("2");
    Tax({"2", "01", 0, 100, "", "", ""});
    Scheme("3");
    TNalog a(nullptr);
    EXPECT_FALSE(a.Calc(TMValue(false), kNone, N(1000), N(0), QStringLiteral("1"), TNalog::ModeSilent));
    EXPECT_EQ(a.ErrorText(), QStringLiteral("Налог НДС не рассчитан: делитель S1 + 100 равен нулю"));
    EXPECT_TRUE(std::isfinite(a.ResWithoutTax));
    TNalog b(nullptr);
    EXPECT_FALSE(b.Calc(TMValue(true), N(1000), kNone, N(0), QStringLiteral("2"), TNalog::ModeSilent));
    EXPECT_EQ(b.ErrorText(), QStringLiteral("Налог НДС не рассчитан: делитель 100 - S2 равен нулю"));
    TNalog c(nullptr);
    EXPECT_FALSE(c.Calc(kNone, N(1000), kNone, N(0), QStringLiteral("3"), TNalog::ModeSilent));
    EXPECT_EQ(c.ErrorText(), QStringLiteral("В схеме расчета налогов с номером 3 нет ни одной строки"));
    // Recognition with a zero base skips: the first scheme, no dialog.
    TNalog d(nullptr);
    d.MarkChanged(1, 0);
    d.Calc(kNone, N(1000), kNone, N(0), QString(), TNalog::ModeAuto);
    EXPECT_EQ(dialogs, 0);
}

// The functions of formulas: the examples of the tax functions, the codes that name nothing.
TEST_P(TaxEngine, TheTaxFunctionsOfFormulas)
{
    Scheme("1");
    Tax({"1", "01", 20, 16.6667, "", "", ""});
    Scheme("2");
    Tax({"2", "02", 0, 0, "безналога*0.185", "сналогом*0.15", ""});
    Scheme("3");
    Tax({"3", "03", 0, 0, "извлечь_ндс(\"03\", 1, безналога, 0, 0, \"3\", \"-\")", "", ""});
    struct TCase {
        const char* formula;
        double result;
        const char* error;
    } cases[] = {
        {"извлечь_ндс(\"01\", 1, 100, 0, 0, \"1\", \"-\")", 20, nullptr},
        {"get_nds(\"01\", 1, 0, 120, 0, \"1\", \"+\")", 20, nullptr},
        {"извлечь_проц(\"01\", 1, 5, 0, 0, \"1\", \"-\")", 20, nullptr},
        {"извлечь_проц(\"01\", 0, 5, 0, 0, \"1\", \"-\")", 0, nullptr},
        {"извлечь_проц(\"02\", 1, 100, 0, 0, \"2\", \"-\")", 18.5, nullptr},
        {"извлечь_проц(\"02\", 1, 0, 0, 0, \"2\", \"-\")", 0, nullptr},
        {"извлечь_ндс(\"01\", 1, 100, 0, 0, \"\", \"-\")", 0, nullptr},
        {"извлечь_ндс(\"01\", 1, 100, 0, 0, \"9\", \"-\")", 0, "Схема налогов с кодом 9 не найдена"},
        {"извлечь_ндс(\"01\", 1, 100, 0, 0, \"2\", \"-\")", 0, "В схеме налогов 2 нет налога с кодом 01"},
        // A tax whose formula asks for its own scheme's tax: refused as a cycle, no endless descent.
        {"извлечь_ндс(\"03\", 1, 100, 0, 0, \"3\", \"-\")", 0, "Обнаружена циклическая ссылка в формуле"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.formula);
        TEvaluate ev(QString::fromUtf8(c.formula), 0, false);
        try {
            ev.Calc();
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(ev.Result.AsDouble(), c.result);
        } catch (const EEvExcept& e) {
            ASSERT_NE(c.error, nullptr) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.error))) << e.Message().toStdString();
        }
    }
}

double gSum = 0;
Calc_Value VarSum(TEvCallArgs&) { return Number_Value(gSum); }

// Kept formulas asking for schemes and taxes in turn, row after row: each answers for its own
// codes and the sum of the row, blank codes give 0, codes that name nothing are named in the
// error, and after the book is written the new percent is taken.
TEST_P(TaxEngine, KeptTaxFormulasAnswerForTheirCodesRowAfterRow)
{
    Scheme("1");
    Tax({"1", "01", 20, 16.6667, "", "", ""});
    Scheme("2");
    Tax({"2", "01", 18, 15.254, "", "", ""});
    Tax({"2", "02", 5, 0, "", "", ""});
    Scheme("4");
    Tax({"4", "01", 0, 0, "безналога*0.1", "", ""});
    TEvIdsBF ids(QStringLiteral("sums"), QStringLiteral("Суммы"));
    ids.AddId(std::make_unique<TEvIdMem>(QStringLiteral("s"), QString(), evtNumber, &VarSum, QString(), TEvGroup()));
    struct TCase {
        const char16_t* formula;
        double before[3], after[3];  // for the sums 1000, 1180 and 250, before and after the write
        const char* error;
    } cases[] = {
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"1\", \"-\")", {200, 236, 50}, {100, 118, 25}, nullptr},
        {u"извлечь_ндс(\"02\", 1, s, 0, 0, \"2\", \"-\")", {50, 59, 12.5}, {50, 59, 12.5}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"2\", \"-\")", {180, 212.4, 45}, {180, 212.4, 45}, nullptr},
        // From the sum with both taxes of the scheme (18 and 5 %).
        {u"извлечь_ндс(\"01\", 1, 0, s, 0, \"2\", \"+\")", {146.34, 172.68, 36.59}, {146.34, 172.68, 36.59}, nullptr},
        {u"извлечь_проц(\"02\", 1, s, 0, 0, \"2\", \"-\")", {5, 5, 5}, {5, 5, 5}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"4\", \"-\")", {100, 118, 25}, {100, 118, 25}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"  \", \"-\")", {0, 0, 0}, {0, 0, 0}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"\t\", \"-\")", {0, 0, 0}, {0, 0, 0}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"\u00a0\", \"-\")", {0, 0, 0}, {0, 0, 0}, nullptr},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"1 \", \"-\")", {}, {}, "Схема налогов с кодом 1 не найдена"},
        {u"извлечь_ндс(\"03\", 1, s, 0, 0, \"1\", \"-\")", {}, {}, "В схеме налогов 1 нет налога с кодом 03"},
        {u"извлечь_ндс(\"01\", 1, s, 0, 0, \"1\", \"-\") + извлечь_ндс(\"02\", 1, s, 0, 0, \"2\", \"-\")",
         {250, 295, 62.5}, {150, 177, 37.5}, nullptr},
    };
    const double sums[] = {1000, 1180, 250};
    std::vector<std::unique_ptr<TEvaluate>> kept;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        kept.push_back(std::make_unique<TEvaluate>(QString(), TEvaluate::efKeepPol, false));
        kept.back()->AddIds(&ids, true, false);
    }
    // Every formula on every sum, kept and calculated once through, in turn.
    const auto check = [&](int round, bool written) {
        for (int k = 0; k < 3; ++k) {
            gSum = sums[k];
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const TCase& c = cases[i];
                const QString text = QString::fromUtf16(c.formula);
                SCOPED_TRACE(text.toStdString() + " round " + std::to_string(round) + " sum " + std::to_string(gSum));
                TEvaluate once(text, 0, false);
                once.AddIds(&ids, true, false);
                for (TEvaluate* ev : {kept[i].get(), &once}) {
                    const TEvError error = ev->Compile(text);
                    if (c.error) {
                        EXPECT_TRUE(error.GetMessage().contains(QString::fromUtf8(c.error))) << error.GetMessage().toStdString();
                        continue;
                    }
                    ASSERT_EQ(error.Code, 0) << error.GetMessage().toStdString();
                    EXPECT_EQ(ev->Result.AsDouble(), written ? c.after[k] : c.before[k]);
                }
            }
        }
    };
    for (int round = 0; round < 2; ++round) check(round, false);
    // The book is written between two rows asking for the same scheme and tax: the first
    // scheme's tax becomes 10 %.
    const QString first = QString::fromUtf16(cases[0].formula);
    gSum = 1000;
    ASSERT_EQ(kept[0]->Compile(first).Code, 0);
    EXPECT_EQ(kept[0]->Result.AsDouble(), 200);
    Exec(QStringLiteral("UPDATE NALOGI SET PROC1 = 10 WHERE SX_COD = '1'"));
    ResetTaxSchemesCache();
    ASSERT_EQ(kept[0]->Compile(first).Code, 0);
    EXPECT_EQ(kept[0]->Result.AsDouble(), 100);
    for (int round = 2; round < 4; ++round) check(round, true);
}

// No scheme in the book: the constructor raises.
TEST_P(TaxEngine, AnEmptyBookRaises)
{
    EXPECT_EQ(MessageOf([] { TNalog e(nullptr); }), QStringLiteral("В справочнике налогов не описана ни одна схема"));
}

INSTANTIATE_TEST_SUITE_P(Servers, TaxEngine, kBothServers, XTableDriverName);

}  // namespace
