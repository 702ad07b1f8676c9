// The consolidated statement's shared data: the parameter record cleared before a new choice,
// the lists of one build, the presence mask, and the parameter text written and read in both
// layouts.

#include "fixedassets/oc_svod_data.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TRep1Data Filled()
{
    TRep1Data d;
    d.GroupCod = 31;
    d.GroupWithSub = true;
    d.OtdelCod = S("021");
    d.MolCod = S("103");
    d.OtdelWithSub = true;
    d.SortBy = 2;
    d.Period = S("202612");
    d.GroupCond = S("(SUBCOD=31)");
    d.SvodUs = S("#2;021;1;31;1;103;2;1");
    d.OtdelCond = S("(OTDEL='021')");
    d.OtdelName = S("Механический цех");
    d.GroupName = S("Станки");
    d.MolName = S("Сидоров");
    d.MolCond = S("(MOL='103')");
    d.BeginDate = TMDate(S("01.12.2026"));
    d.EndDate = TMDate(S("31.12.2026"));
    d.ObjectScope = 1;
    return d;
}

// The selection of the record as one text, to compare decodings at a glance.
QString Selection(const TRep1Data& d)
{
    return QStringLiteral("otdel=%1%2 group=%3%4 mol=%5 sort=%6 objects=%7")
        .arg(d.OtdelCod, d.OtdelWithSub ? QStringLiteral("+") : QString())
        .arg(d.GroupCod)
        .arg(d.GroupWithSub ? QStringLiteral("+") : QString())
        .arg(d.MolCod)
        .arg(int(d.SortBy))
        .arg(d.ObjectScope);
}

}  // namespace

TEST(Rep1Data, ClearEmptiesTheSelectionAndKeepsThePeriodTheTextTheDatesAndTheLists)
{
    TRep1Data d = Filled();
    TSvodBuildLists lists(d);
    d.SvodOtdelCodes->append(S("021"));
    d.Clear();
    EXPECT_EQ(Selection(d), S("otdel= group=0 mol= sort=0 objects=0"));
    for (const QString* text : {&d.GroupCond, &d.OtdelCond, &d.MolCond, &d.OtdelName, &d.GroupName, &d.MolName})
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    EXPECT_EQ(d.Period, S("202612"));
    EXPECT_EQ(d.SvodUs, S("#2;021;1;31;1;103;2;1"));
    EXPECT_EQ(d.BeginDate.AsText(), S("01.12.2026"));
    EXPECT_EQ(d.EndDate.AsText(), S("31.12.2026"));
    ASSERT_NE(d.SvodOtdelCodes, nullptr);
    EXPECT_EQ(*d.SvodOtdelCodes, QStringList{S("021")});
}

TEST(Rep1Data, TheListsOfABuildAreMadeEmptyAndFreedAtItsEndThroughAnExceptionToo)
{
    TRep1Data& d = OCRep1Data();
    EXPECT_EQ(&d, &OCRep1Data());
    EXPECT_EQ(&OCRep1Temp(), &OCRep1Temp());
    EXPECT_EQ(d.SvodOtdelCodes, nullptr);
    EXPECT_EQ(d.SvodParams, nullptr);
    {
        TSvodBuildLists lists(d);
        ASSERT_NE(d.SvodOtdelCodes, nullptr);
        ASSERT_NE(d.SvodParams, nullptr);
        EXPECT_TRUE(d.SvodOtdelCodes->isEmpty());
        EXPECT_TRUE(d.SvodParams->empty());
        d.SvodParams->emplace_back(S("021"), std::make_unique<TOtdelMolParam>());
        EXPECT_EQ(d.SvodParams->front().second->StartValue, 0);
    }
    EXPECT_EQ(d.SvodOtdelCodes, nullptr);
    EXPECT_EQ(d.SvodParams, nullptr);
    try {
        TSvodBuildLists lists(d);
        d.SvodOtdelCodes->append(S("022"));
        throw std::runtime_error("build failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(d.SvodOtdelCodes, nullptr);
    EXPECT_EQ(d.SvodParams, nullptr);
    // The next build starts from new, empty lists.
    TSvodBuildLists next(d);
    EXPECT_TRUE(d.SvodOtdelCodes->isEmpty());
}

TEST(PresenceMaskTest, ReceiptAndDisposalChangeTheirPositionsOfTheHeldMask)
{
    using namespace PresenceMask;
    const QString held = QString::fromUtf16(HeldThrough);
    EXPECT_EQ(held, S("1001"));
    EXPECT_EQ(WithReceipt(held), S("0101"));
    EXPECT_EQ(WithDisposal(held), S("1010"));
    EXPECT_EQ(WithDisposal(WithReceipt(held)), S("0110"));
    EXPECT_EQ(WithReceipt(WithDisposal(held)), S("0110"));
    EXPECT_EQ(Of(true, false, false, true), held);
    EXPECT_EQ(Of(false, true, true, false), S("0110"));
    const struct {
        const char* mask;
        bool valid;
        bool start, receipt, disposal, end;
    } cases[] = {
        {"1001", true, true, false, false, true},  {"0101", true, false, true, false, true},
        {"1010", true, true, false, true, false},  {"0110", true, false, true, true, false},
        {"", false, false, false, false, false},   {"100", false, false, false, false, false},
        {"10011", false, false, false, false, false}, {"1 01", false, false, false, false, false},
        {"2001", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const QString m = S(c.mask);
        EXPECT_EQ(IsMask(m), c.valid);
        EXPECT_EQ(Counts(m, Start), c.start);
        EXPECT_EQ(Counts(m, Receipt), c.receipt);
        EXPECT_EQ(Counts(m, Disposal), c.disposal);
        EXPECT_EQ(Counts(m, End), c.end);
    }
    // A text that is no mask is taken as held through.
    EXPECT_EQ(WithReceipt(S("xx")), S("0101"));
}

TEST(SvodUsText, TheTextKeepsEveryCodeWholeAndEachFlag)
{
    const struct {
        const char* otdel;
        bool otdelSub;
        int group;
        bool groupSub;
        const char* mol;
        int sortBy;
        int objects;
        const char* text;
    } cases[] = {
        {"021", true, 31, true, "103", 2, 1, "#2;021;1;31;1;103;2;1"},
        {"", false, 0, false, "", 0, 0, "#2;;0;0;0;;0;0"},
        {"1", false, 5, false, "", 1, 0, "#2;1;0;5;0;;1;0"},
        {"01", false, 5, false, "", 1, 0, "#2;01;0;5;0;;1;0"},
        // Longer than any field once was: kept whole, the leading characters too.
        {"ABCDEFGHIJKLMN", false, 123456, true, "12345678901234", 0, 0, "#2;ABCDEFGHIJKLMN;0;123456;1;12345678901234;0;0"},
        {"0'1;%", false, 0, false, "a;b", 0, 1, "#2;0'1%3B%25;0;0;0;a%3Bb;0;1"},
        // Outer blanks of a code are no part of it.
        {" 021 ", false, 0, false, " 7", 0, 0, "#2;021;0;0;0;7;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRep1Data d;
        d.OtdelCod = S(c.otdel);
        d.OtdelWithSub = c.otdelSub;
        d.GroupCod = c.group;
        d.GroupWithSub = c.groupSub;
        d.MolCod = S(c.mol);
        d.SortBy = std::uint8_t(c.sortBy);
        d.ObjectScope = c.objects;
        EXPECT_EQ(EncodeSvodUs(d), S(c.text));
        // Read back, the same selection.
        TRep1Data read;
        ASSERT_TRUE(DecodeSvodUs(EncodeSvodUs(d), read, true, {}, nullptr, nullptr));
        d.OtdelCod = d.OtdelCod.trimmed();
        d.MolCod = d.MolCod.trimmed();
        EXPECT_EQ(Selection(read), Selection(d));
        EXPECT_EQ(read.SvodUs, S(c.text));
    }
}

// The old positional text, with the widths 10 and 10 of the installation's OC_SVVED: a padded
// code is the one code of the book whose padded form it is.
TEST(SvodUsText, AnOldTextIsReadByItsPositionsAndItsCodesFoundInTheBooks)
{
    const QStringList departments = {S("021"), S("022"), S("1"), S("01"), S("5"), S("ABCDEFGHIJKL")};
    const QStringList persons = {S("103"), S("104"), S("00104")};
    const auto finder = [](const QStringList& codes) {
        return [codes](const QString& piece, int width) {
            QString found;
            int n = 0;
            for (const QString& c : codes)
                if (SvodUsPadded(c, width) == piece) {
                    ++n;
                    found = c;
                }
            return n == 1 ? found : QString();
        };
    };
    const TSvodUsWidths widths{10, 10};
    const struct {
        const char* text;
        bool withObjects;
        bool read;
        const char* selection;
    } cases[] = {
        //  OTDEL(10)  f GRP  f MOL(10)    s o
        {"0000000021" "1" "0031" "1" "0000000103" "1" "1", true, true, "otdel=021+ group=31+ mol=103 sort=1 objects=1"},
        {"0000000022" "0" "0000" "0" "0000000000" "0" "0", true, true, "otdel=022 group=0 mol= sort=0 objects=0"},
        // "1" and "01" pad alike: neither is taken.
        {"0000000001" "0" "0005" "0" "0000000000" "2" "0", true, true, "otdel= group=5 mol= sort=2 objects=0"},
        // One code only pads so.
        {"0000000005" "0" "0000" "0" "0000000000" "0" "0", true, true, "otdel=5 group=0 mol= sort=0 objects=0"},
        // A code longer than the field kept its rightmost characters.
        {"CDEFGHIJKL" "0" "0000" "0" "0000000000" "0" "0", true, true, "otdel=ABCDEFGHIJKL group=0 mol= sort=0 objects=0"},
        // "104" and "00104" pad alike; a code no book holds is none.
        {"0000000000" "0" "0000" "0" "0000000104" "0" "0", true, true, "otdel= group=0 mol= sort=0 objects=0"},
        {"0000000077" "0" "0000" "0" "0000000103" "0" "0", true, true, "otdel= group=0 mol=103 sort=0 objects=0"},
        // Blanks count as nothing; a flag is on when neither blank nor '0'.
        {"          " " " "    " "X" "          " "0" "1", true, true, "otdel= group=0+ mol= sort=0 objects=1"},
        // A grouping or objects character of no choice leaves its default.
        {"0000000000" "0" "0000" "0" "0000000000" "7" "5", true, true, "otdel= group=0 mol= sort=0 objects=0"},
        // The totals read no objects; the text may end before them.
        {"0000000021" "0" "0000" "0" "0000000000" "1" "1", false, true, "otdel=021 group=0 mol= sort=1 objects=0"},
        {"0000000021" "0" "0000" "0" "0000000000" "1", true, true, "otdel=021 group=0 mol= sort=1 objects=0"},
        // Short, damaged or empty: nothing read.
        {"000000000000000", true, false, ""},
        {"0000000021" "0" "00X1" "0" "0000000000" "1" "1", true, false, ""},
        {"", true, false, ""},
        {"   ", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRep1Data d;
        d.SvodUs = S("0000");
        const bool read = DecodeSvodUs(S(c.text), d, c.withObjects, widths, finder(departments), finder(persons));
        EXPECT_EQ(read, c.read);
        if (read) {
            EXPECT_EQ(Selection(d), S(c.selection));
            EXPECT_EQ(d.SvodUs, S(c.text));
        } else {
            EXPECT_EQ(Selection(d), S("otdel= group=0 mol= sort=0 objects=0"));
            EXPECT_EQ(d.SvodUs, S("0000"));
        }
    }
}

TEST(SvodUsText, ADamagedNewTextChangesNothing)
{
    const char* damaged[] = {
        "#2;",                          // no pieces
        "#2;021;1;31;1;103;2",          // one piece short
        "#2;021;1;31;1;103;2;1;0",      // one too many
        "#2;021;2;31;1;103;2;1",        // a flag of no choice
        "#2;021;1;-3;1;103;2;1",        // a negative group
        "#2;021;1;3x;1;103;2;1",        // a group that is no number
        "#2;021;1;99999999999;1;103;2;1",  // beyond an integer
        "#2;021;1;31;1;103;3;1",        // a grouping of no choice
        "#2;021;1;31;1;103;2;2",        // objects of no choice
        "#2;02%1;1;31;1;103;2;1",       // a % that is no escape
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TRep1Data d = Filled();
        const QString before = Selection(d);
        EXPECT_FALSE(DecodeSvodUs(S(text), d, true, {10, 10}, nullptr, nullptr));
        EXPECT_EQ(Selection(d), before);
        EXPECT_EQ(d.SvodUs, S("#2;021;1;31;1;103;2;1"));
    }
    // Trailing blanks of a fixed-width column are no part of the text; the totals keep their
    // objects choice.
    TRep1Data d;
    d.ObjectScope = 1;
    ASSERT_TRUE(DecodeSvodUs(S("#2;7;0;0;0;;0;0   "), d, false, {10, 10}, nullptr, nullptr));
    EXPECT_EQ(Selection(d), S("otdel=7 group=0 mol= sort=0 objects=1"));
}

TEST(SvodUsText, TheOldPaddingKeepsTheRightmostCharactersOfALongCode)
{
    const std::map<std::pair<const char*, int>, const char*> cases = {
        {{"21", 4}, "0021"}, {{"021", 3}, "021"}, {{"ABCDE", 3}, "CDE"}, {{"", 3}, "000"}, {{"7", 0}, ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(SvodUsPadded(S(in.first), in.second), S(out)) << in.first;
}
