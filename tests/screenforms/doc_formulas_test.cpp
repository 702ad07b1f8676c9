/*
 * Checks how a document formula becomes printed text and how its value lives on for later
 * formulas. CalcFmlText evaluates one item, formats the result by its option letters, stores it
 * under the item's label and adds it to a running total. DocFmlTest keeps one evaluator with the
 * label set registered in it, so the order of the Text calls matters: a formula can read only
 * labels set before it. The remaining tests need no such state and cover option parsing, the byte
 * form of an item, the typed identifiers made by CalcDocFormulas and the search in the list of
 * totals.
 */
#include "screenforms/doc_formulas.h"

#include "formula/currency_names.h"
#include "formula/ev_id_const.h"
#include "formula/evaluate.h"
#include "screenforms/prt_itog.h"
#include "tableforms/mas_ob.h"

#include "tableforms/places_fixture.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

// Returns the code and the requested kind instead of a real name, so the expected texts show which
// form was asked for. In Russian 5 asks for kind 6 and 21 for kind 2, in English 5 asks for 5 and
// 21 for 1, and the hundredths ask for 12 or 11.
class Currencies : public CurrencyNameSource {
public:
    QString ValName(const QString& code, int kind, int&) override { return code + u'#' + QString::number(kind); }
};

// An evaluator with the label set among its sets, as the interpreters hold them.
class DocFmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old = SetCurrencyNameSource(&currencies);
        ev.AddIds(&labels, true, false);
    }
    void TearDown() override
    {
        // labels is declared after ev and is destroyed before it, so the evaluator has to let go
        // of the set here.
        ev.RemoveIds(&labels, false);
        SetCurrencyNameSource(old);
    }
    // Options come before the label here, while TPrtItem takes the label first. The success flag
    // is left in ok for the caller to look at.
    QString Text(const QString& formula, const QString& options, const QString& label = {})
    {
        const TPrtItem item(formula, label, options, QString());
        return CalcFmlText(ev, &labels, item, ok, places, total);
    }
    // Gives NaN when the label is missing or is no constant. NaN equals nothing, so a comparison
    // with any number then fails.
    double LabelValue(const QString& label)
    {
        auto* id = dynamic_cast<TEvIdConst*>(labels.Find(TEvSId(label)));
        return id ? id->Value().AsDouble() : std::nan("");
    }

    Currencies currencies;
    CurrencyNameSource* old = nullptr;
    TEvaluate ev;
    TEvIdsBF labels{QString(), QString()};
    bool ok = false;
    // While this is null there is no document to take a currency from, and "V" falls back to the
    // national one.
    TMasOb* places = nullptr;
    Currency* total = nullptr;
};

struct OptionCase {
    const char16_t* formula;
    const char16_t* options;
    const char16_t* text;
};

TEST_F(DocFmlTest, EveryOptionLetter)
{
    // The first character of an option is its letter and the rest its parameter: ".," puts a comma
    // for the point, and "." with nothing after it drops the point, so 1.5 becomes 15. D rounds
    // halves away from zero, 2.5 to 3 and -2.5 to -3. Z takes 0.00004 for zero but not 0.0001. E
    // shortens only a zero fraction: 125 gives "125=", and 125.5 with a 2 gives 125.50.
    const OptionCase cases[] = {
        // numbers in figures
        {u"1234.5", u"2;,", u"1 234.50"},
        {u"1234.5", u",", u"1 234.50"},
        {u"1234567.891", u"0;,", u"1 234 568"},
        {u"1.23456", u"-3", u"1.235"},
        {u"1.5", u"12", u"1.50000"},
        {u"1.5", u"", u"1.5"},
        {u"125", u"E", u"125="},
        {u"125", u"E;2", u"125="},
        {u"125.5", u"E;2", u"125.50"},
        {u"0", u"Z-", u"-"},
        {u"0.00004", u"Z-", u"-"},
        {u"0.0001", u"Z-", u"0.0001"},
        {u"2.5", u"D", u"3"},
        {u"-2.5", u"D", u"-3"},
        {u"1.5", u".,", u"1,5"},
        {u"1.5", u".", u"15"},
        // numbers in words
        {u"5", u"P", u"Пять РУБ#6 00 РУБ#12"},
        {u"5", u"PE", u"Five РУБ#5 00 РУБ#11"},
        {u"5.25", u"P-", u"Пять "},
        {u"5", u"P;A", u"Пять РУБ#6 ровно"},
        {u"5", u"P;E", u"Пять РУБ#6"},
        {u"5.4", u"P;D", u"Пять РУБ#6"},
        {u"5.25", u"P;E", u"Пять РУБ#6 25 РУБ#12"},
        {u"-0.5", u"P", u"Минус ноль РУБ#6 50 РУБ#12"},
        {u"5", u"V", u"Пять РУБ#6 00 РУБ#12"},  // no places: the national currency
        // dates
        {u"[05.01.2024]", u"", u"05.01.2024"},
        {u"[05.01.2024]", u"D;O", u"5.01"},
        {u"[05.01.2024]", u"D", u"05.01"},
        {u"[05.01.2024]", u"Y;O", u"5.01.2024"},
        {u"[05.01.2024]", u"R", u"05 января 2024 года"},
        {u"[05.01.2024]", u"R;O;G", u"5 января 2024 г."},
        {u"[05.01.2024]", u"R;N", u"05 января 2024"},
        {u"[05.01.2024]", u"R;Y", u"05 января 24"},
        {u"[05.01.2024]", u"R;D", u"05 января"},
        {u"[05.01.2024]", u"R;L", u"January 05, year 2024"},
        {u"[05.01.2024]", u"R;L;Y", u"January 05, 24"},
        {u"[05.01.2024]", u"R;L;D", u"January 5"},
        {u"[05.01.2024]", u"R;U", u"05 января 2024 года"},
        // strings, logicals, no value
        {u"'202401'", u"R", u"январь 2024 года"},
        {u"'202401'", u"R;U;X", u"Январь 2024 года."},
        {u"'abc'", u"U", u"Abc"},
        {u"'abc.'", u"X", u"abc."},
        {u"''", u"_5", u"_____"},
        {u"''", u"_0", u"_"},
        {u"''", u"_-3", u"_"},
        {u"''", u"_x", u"_"},
        {u"'  '", u"_2", u"__"},
        {u"1=1", u"", u"<Да>"},
        {u"1=2", u"", u"<Нет>"},
        {u"1=2", u"_5", u"<Нет>"},
    };
    for (const OptionCase& c : cases) {
        EXPECT_EQ(Text(Q(c.formula), Q(c.options)), Q(c.text)) << Q(c.formula).toStdString() << " / "
                                                               << Q(c.options).toStdString();
        EXPECT_TRUE(ok);
    }
    // The line of underscores ends at 255 characters however many are asked for. At the other end
    // 0, a negative number and a letter give a single one.
    EXPECT_EQ(Text(QStringLiteral("''"), QStringLiteral("_999")), QString(255, u'_'));
}

TEST_F(DocFmlTest, LabelsKeepValuesForLaterFormulas)
{
    // The text is "-", but the label keeps the number 0. It is found again as NUL, since labels
    // ignore case.
    EXPECT_EQ(Text(QStringLiteral("0"), QStringLiteral("Z-"), QStringLiteral("nul")), QStringLiteral("-"));
    EXPECT_EQ(LabelValue(QStringLiteral("NUL")), 0.0);
    // The label keeps the rounded 3 and not 2.5, and so a*2 gives 6 below.
    EXPECT_EQ(Text(QStringLiteral("2.5"), QStringLiteral("D"), QStringLiteral("a")), QStringLiteral("3"));
    EXPECT_EQ(LabelValue(QStringLiteral("a")), 3.0);
    EXPECT_EQ(Text(QStringLiteral("a*2"), QString(), QStringLiteral("b")), QStringLiteral("6"));
    // A label set again takes the new value.
    EXPECT_EQ(Text(QStringLiteral("b+1"), QString(), QStringLiteral("a")), QStringLiteral("7"));
    EXPECT_EQ(LabelValue(QStringLiteral("A")), 7.0);
}

TEST_F(DocFmlTest, ErrorsGiveMarkersAndNoLabelNorTotal)
{
    Currency sum;
    total = &sum;
    const QString unknown = Text(QStringLiteral("nosuch+1"), QString(), QStringLiteral("x"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(unknown.startsWith(Q(u"<<ОШИБКА В ФОРМУЛЕ: поз."))) << unknown.toStdString();
    EXPECT_TRUE(unknown.endsWith(QStringLiteral("\">>")));
    EXPECT_EQ(labels.Find(TEvSId(QStringLiteral("x"))), nullptr);
    // An empty formula is an error as well: a text comes back in its place and ok is false.
    EXPECT_FALSE(Text(QString(), QString()).isEmpty());
    EXPECT_FALSE(ok);

    // A formatting failure after the number: the total stays as it was.
    const QString badDate = Text(QStringLiteral("'13.2024'"), QStringLiteral("R"), QStringLiteral("y"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(badDate, Q(u"<<ОШИБКА: Неверное значение даты в функции propis: 13.2024>>"));
    EXPECT_EQ(labels.Find(TEvSId(QStringLiteral("y"))), nullptr);
    // Both outcomes of 0/0 are accepted. If it counts as an error the text must carry the marker,
    // and in either case the total has to stay 0.
    const QString nan = Text(QStringLiteral("0/0"), QStringLiteral("P"));
    if (!ok) EXPECT_TRUE(nan.startsWith(Q(u"<<ОШИБКА")));
    EXPECT_EQ(sum.Scaled, 0);

    // The text stops at two decimals but the total does not: 1.23456 adds 1.2346, held as 12346 in
    // Scaled, and 0.00004 then adds nothing.
    EXPECT_EQ(Text(QStringLiteral("1.23456"), QStringLiteral("2")), QStringLiteral("1.23"));
    EXPECT_EQ(Text(QStringLiteral("0.00004"), QStringLiteral("Z")), QString());
    EXPECT_EQ(sum.Scaled, 12346);  // four decimals, rounded, even where "Z" writes the text
}

TEST_F(DocFmlTest, DocumentCurrencyFromPlaces)
{
    TMasOb array;
    array.AddMesto(MakePlace(QStringLiteral("VAL"), QStringLiteral("VALCOD"), TMValue(QStringLiteral("USD"))));
    places = &array;
    EXPECT_EQ(Text(QStringLiteral("21"), QStringLiteral("V")), Q(u"Двадцать один USD#2 00 USD#12"));
    EXPECT_EQ(Text(QStringLiteral("21"), QStringLiteral("VE")), Q(u"Twenty one USD#1 00 USD#11"));
    // "V" wins over "P", and its parameter counts.
    EXPECT_EQ(Text(QStringLiteral("21"), QStringLiteral("PE;V")), Q(u"Двадцать один USD#2 00 USD#12"));
    // "P" stays with the national currency even though the places name another one.
    EXPECT_EQ(Text(QStringLiteral("21"), QStringLiteral("P")), Q(u"Двадцать один РУБ#2 00 РУБ#12"));
    places = nullptr;
}

TEST(DocFmlOptions, TokensAndLetters)
{
    // Braces are needed, as round brackets would declare a function here. Empty options still give
    // one item, with an empty letter.
    TFmlOpts empty{QString()};
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty.Items(0)->Letter, QString());
    // The last semicolon opens no fifth option. Blanks are kept, so the letter of the third is the
    // blank and "z" is not found. Both 2 and -3 are numbers of decimals, and the first of them
    // wins.
    TFmlOpts opts{QStringLiteral("2;,; Zx ;-3;")};
    ASSERT_EQ(opts.Count(), 4);
    EXPECT_EQ(opts.Items(2)->Letter, QStringLiteral(" "));
    EXPECT_EQ(opts.Items(2)->Param, QStringLiteral("Zx "));
    EXPECT_EQ(opts.IndexOfDecimals(), 0);
    EXPECT_EQ(opts.IndexOf(QStringLiteral(",")), 1);
    EXPECT_EQ(opts.IndexOf(QStringLiteral("z")), -1);
    EXPECT_EQ(TFmlOpts(QStringLiteral("a;-1")).IndexOfDecimals(), 1);

    const TPrtItem item(QString(), QString(), QStringLiteral("A; b;;c"), QString());
    // Positions count from 1. NextOption moves pos past the option it returns and leaves it at
    // zero or below after the last one, which ends the loop. Two semicolons in a row give an empty
    // option.
    int pos = 1;
    QStringList tokens;
    while (pos > 0) tokens << item.NextOption(pos);
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("A"), QStringLiteral(" b"), QString(), QStringLiteral("c")}));
}

TEST(DocFmlItem, StreamRoundTripAndDamagedBlocks)
{
    TPrtItem source(Q(u"СУММА_ПРОПИСЬЮ(a)"), QStringLiteral("sum"), QStringLiteral("P;U"), Q(u"Итого"));
    source.Tag = 77;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(source.SaveToStream(buffer));
    // The formula takes 17 letters and its closing zero, hence the 18 in the sum. The tag 77 is 4d
    // in hex and comes first among the last four bytes.
    const QByteArray bytes = buffer.data();
    // flag, four zero-ended texts in 1251 (one byte a letter), the tag little-endian
    EXPECT_EQ(bytes.size(), 1 + 18 + 4 + 4 + 6 + 4);
    EXPECT_EQ(bytes[0], '\0');
    EXPECT_EQ(bytes.right(4), QByteArray("\x4d\0\0\0", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD1);  // "С" in 1251

    buffer.seek(0);
    TPrtItem copy;
    ASSERT_TRUE(copy.LoadFromStream(buffer));
    EXPECT_FALSE(copy.Empty);
    EXPECT_EQ(copy.Formula, source.Formula);
    EXPECT_EQ(copy.Label, source.Label);
    EXPECT_EQ(copy.Options, source.Options);
    EXPECT_EQ(copy.Descr, source.Descr);
    // The tag is written to the stream but not taken over on reading: the copy has -1 and not 77.
    EXPECT_EQ(copy.Tag, -1);

    TPrtItem emptyItem;
    // An empty item has the flag 1, four texts of just their zero, and the tag -1 as four ff
    // bytes.
    EXPECT_EQ(emptyItem.ToBytes(), QByteArray("\x01\0\0\0\0\xff\xff\xff\xff", 9));

    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("\x02", 1) + bytes.mid(1),     // not a flag
        bytes.left(1 + 18 + 4 + 4),               // ends before the fourth zero
        QByteArray("\0abc", 4),                   // no zero at all
        QByteArray(1, '\0') + QByteArray(TPrtItem::MaxStreamSize, 'a') + QByteArray(4, '\0'),  // too long
    };
    for (const QByteArray& block : damaged) {
        // A load either succeeds as a whole or changes nothing, so the item starts with known
        // texts that must survive each damaged block.
        TPrtItem kept(QStringLiteral("f"), QStringLiteral("l"), QStringLiteral("o"), QStringLiteral("d"));
        QBuffer in;
        in.setData(block);
        in.open(QIODevice::ReadOnly);
        EXPECT_FALSE(kept.LoadFromStream(in));
        EXPECT_EQ(kept.Formula, QStringLiteral("f"));
        EXPECT_EQ(kept.Descr, QStringLiteral("d"));
        EXPECT_FALSE(kept.Empty);
    }
    // The tag may be missing: the four texts are what counts.
    TPrtItem noTag;
    EXPECT_TRUE(noTag.LoadFromBytes(bytes.left(bytes.size() - 4)));
    EXPECT_EQ(noTag.Label, QStringLiteral("sum"));
}

TEST(DocFmlSet, TypedIdentifiersForTheConstructor)
{
    ScriptedPrompts prompts;
    // Three boxes are expected in all: the first calculation reports only the third item, the
    // second reports the third and the fourth.
    prompts.Answer(1, QStringLiteral("'third'")).Answer(1, QStringLiteral("'third'")).Answer(1, QStringLiteral("'fourth'"));
    TTList<TPrtItem> items(true);
    items.Add(new TPrtItem(QStringLiteral("1+2"), QStringLiteral("first"), QString(), Q(u"Первая")));
    items.Add(new TPrtItem(QStringLiteral("first*2"), QStringLiteral("second"), QString(), QString()));
    items.Add(new TPrtItem(QStringLiteral("nosuch+1"), QStringLiteral("third"), QString(), QString()));
    items.Add(new TPrtItem(QStringLiteral("third+1"), QStringLiteral("fourth"), QString(), QString()));
    // The count of 3 leaves the fourth item out, so its formula is not tried. An item that fails
    // is reported and missing from the set, while those before it stay.
    const std::unique_ptr<TEvIdsBF> set = CalcDocFormulas(items, 3, nullptr);
    ASSERT_TRUE(set);
    TEvId* first = set->Find(TEvSId(QStringLiteral("FIRST")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ResultType(), evtNumber);
    EXPECT_EQ(first->Caption(), Q(u"Первая"));
    EXPECT_EQ(first->Group().Caption, Q(u"Формулы документа"));
    EXPECT_EQ(first->Group().Number, 5);
    EXPECT_TRUE(set->Find(TEvSId(QStringLiteral("second"))));
    EXPECT_FALSE(set->Find(TEvSId(QStringLiteral("third"))));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].startsWith(Q(u"Ошибка в формуле документа с меткой 'third':\n")));

    // A negative count takes every item; the fourth fails on the missing third.
    EXPECT_TRUE(CalcDocFormulas(items, -1, nullptr));
    EXPECT_EQ(prompts.Texts().size(), 3);
    EXPECT_TRUE(prompts.AllAnswered());
    // A count of 0 and an empty list both give no set at all, so the caller has to expect null.
    EXPECT_FALSE(CalcDocFormulas(items, 0, nullptr));
    TTList<TPrtItem> none(true);
    EXPECT_FALSE(CalcDocFormulas(none, -1, nullptr));

    // Further sets are seen by the formulas.
    TEvIdsBF extra{QString(), QString()};
    // outer is known only through this further set. It holds a text, so outer+'y' joins two texts
    // and the new identifier has the string type.
    extra.AddId(std::make_unique<TEvIdConst>(QStringLiteral("outer"), QString(), Number_Value(QStringLiteral("x")),
                                             QString(), TEvGroup()));
    TTList<TPrtItem> more(true);
    more.Add(new TPrtItem(QStringLiteral("outer+'y'"), QStringLiteral("s"), QString(), QString()));
    const std::unique_ptr<TEvIdsBF> withExtra = CalcDocFormulas(more, -1, &extra);
    ASSERT_TRUE(withExtra && withExtra->Find(TEvSId(QStringLiteral("s"))));
    EXPECT_EQ(withExtra->Find(TEvSId(QStringLiteral("s")))->ResultType(), evtString);
}

TEST(DocFmlTotals, FindByNameAndNumber)
{
    TPrtItogList list;
    list.Add(new TPrtItog(QStringLiteral("Sum"), 3));
    list.Add(new TPrtItog(QStringLiteral("sum"), 4));
    list.Add(new TPrtItog(QStringLiteral("Sum"), 5));
    // Names are compared with their case, unlike labels, so "SUM" finds nothing. Of the two totals
    // called "Sum" the first one added is returned.
    EXPECT_EQ(list.FindByName(QStringLiteral("sum")), list.Items(1));
    EXPECT_EQ(list.FindByName(QStringLiteral("Sum")), list.Items(0));
    EXPECT_EQ(list.FindByName(QStringLiteral("SUM")), nullptr);
    EXPECT_EQ(list.FindByNumber(5), list.Items(2));
    EXPECT_EQ(list.FindByNumber(6), nullptr);
}

}  // namespace
