/*
 * Pins the small text and number helpers: rounding, replacing, splitting, token walks, free names
 * and fuzzy comparison. Most checks are pairs of input and result, where string positions count
 * from 1 and a search that finds nothing gives 0. The rounding mode is a global, so tests that set
 * it hold a SwitchGuard. The file name test creates real files, because the free number depends on
 * what the folder holds.
 */
#include "common/free_name.h"
#include "common/number_text.h"
#include "common/qualified_name.h"
#include "common/report_alignment.h"
#include "common/rounding.h"
#include "common/similar_text.h"
#include "common/text_utils.h"
#include "common/token_list.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Takes the mode at construction and puts it back on destruction, also when a test leaves early.
// It must be declared before the first assignment to RoundingSwitch, or it would save the changed
// value.
struct SwitchGuard {
    int saved = RoundingSwitch;
    ~SwitchGuard() { RoundingSwitch = saved; }
};

// Ties go away from zero: -1.5 gives -2, and 0.125, which a double holds exactly, gives 0.13.
// Negative digits round to the left of the point, so 1234 with -2 gives 1200. Mode 1 also lifts
// values a hair below a tie, while a clear 2.674 still goes down.
TEST(Rounding, PlainAndTolerantRules)
{
    SwitchGuard guard;
    RoundingSwitch = 0;
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.67);  // the stored double is just below 2.675
    EXPECT_DOUBLE_EQ(RoundTo(-1.5, 0), -2);
    EXPECT_DOUBLE_EQ(RoundTo(1234, -2), 1200);
    EXPECT_DOUBLE_EQ(RoundTo(0.125, 2), 0.13);
    RoundingSwitch = 1;
    EXPECT_DOUBLE_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundTo(-2.675, 2), -2.68);
    EXPECT_DOUBLE_EQ(RoundTo(2.674, 2), 2.67);
}

TEST(Rounding, FormatFloatDigits)
{
    SwitchGuard guard;
    RoundingSwitch = 0;
    // The text 123456.79 needs nine characters and the width is five, so the field is filled with
    // asterisks instead of being cut.
    EXPECT_EQ(FormatFloatDigits(123456.789, 5, 2), QStringLiteral("*****"));
    EXPECT_EQ(FormatFloatDigits(3.14159, 8, 2), QStringLiteral("    3.14"));
    // The sign of the width is dropped: -4 gives a field of four characters.
    EXPECT_EQ(FormatFloatDigits(2.5, -4, -0), QStringLiteral("   3"));
    // A negative number that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatFloatDigits(-0.001, 5, 2), QStringLiteral(" 0.00"));
}

TEST(TextUtils, CountingReplacingAndDeleting)
{
    EXPECT_EQ(RepeatString("ab", 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepeatText("ab", -2), QString());
    EXPECT_EQ(CountSubstr(";", "a;b;;c"), 3);
    EXPECT_EQ(CountSubstr("bc", "abcd"), 0);  // only at positions 1, 3, ...
    EXPECT_EQ(CountSubstr("ab", "abab"), 2);
    // Inserted text is not searched again; otherwise replacing X by XX would never end.
    EXPECT_EQ(ReplaceAll("aXbXc", "X", "XX"), QStringLiteral("aXXbXXc"));
    EXPECT_EQ(ReplaceAll("abc", "", "z"), QStringLiteral("abc"));
    EXPECT_EQ(ReplaceAllStr("a--b--", "--"), QStringLiteral("ab"));
    // Deletion is a single pass. Taking ab out of xaabby leaves xaby, which contains ab again, and
    // that one stays.
    EXPECT_EQ(DeleteAll("xaabby", "ab"), QStringLiteral("xaby"));
    EXPECT_EQ(DeleteAll("abab", "ab"), QString());
    EXPECT_EQ(LastPos("a", "banana"), 6);
    EXPECT_EQ(LastPos("an", "banana"), 4);
    EXPECT_EQ(LastPos("", "banana"), 0);
    EXPECT_EQ(LastPos("x", "banana"), 0);
    // Negative position and length count by their absolute value: three characters from position
    // 2, bcd, give way to XY.
    EXPECT_EQ(ReplaceAt("abcdef", -2, -3, "XY"), QStringLiteral("aXYef"));
    // A zero character as the replacement deletes the matches instead of storing a null in the
    // text.
    EXPECT_EQ(ReplaceChar("a.b.c", '.', QChar(0)), QStringLiteral("abc"));
    EXPECT_EQ(ReplaceChars("a.b,c", ".,", '-'), QStringLiteral("a-b-c"));
}

TEST(TextUtils, SplitJoinPadAndTail)
{
    QStringList list;
    // Empty text still makes one part, a trailing separator adds an empty last part, and an empty
    // separator leaves the text whole.
    EXPECT_EQ(SplitText("", list, ";"), 1);
    EXPECT_EQ(SplitText("a;b;", list, ";"), 3);
    EXPECT_EQ(list.last(), QString());
    EXPECT_EQ(SplitText("a;b", list, ""), 1);
    // Empty items at the start leave no separator behind, but one after the first real text does,
    // hence the double comma.
    EXPECT_EQ(JoinStrings({"", "", "a", "", "b"}, ","), QStringLiteral("a,,b"));
    EXPECT_TRUE(TokenCountsDiffer("a;b", "a;b;c", ";"));
    EXPECT_FALSE(TokenCountsDiffer("a;b", "x;y", ";"));
    // A positive number is the position where the tail starts; a negative one is the number of
    // characters taken from the end.
    EXPECT_EQ(TailStr("abcdef", 3), QStringLiteral("cdef"));
    EXPECT_EQ(TailStr("abcdef", -2), QStringLiteral("ef"));
    EXPECT_EQ(TailStr("abcdef", 0), QString());
    EXPECT_EQ(PadStr("abc", 5, '.'), QStringLiteral("abc.."));
    EXPECT_EQ(PadStr("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(CharAt("abc", 3), QChar('c'));
    EXPECT_EQ(CharAt("abc", 4), QChar(0));
    EXPECT_EQ(CommonPrefixLength("abcd", "abXd"), 2);
    EXPECT_EQ(IncludeTrailingBackslash("/tmp"), QStringLiteral("/tmp/"));
    EXPECT_EQ(IncludeTrailingBackslash("  "), QStringLiteral("  "));
}

TEST(TextUtils, IdentifiersAndDigits)
{
    EXPECT_TRUE(IsIdentifier("_a1"));
    EXPECT_FALSE(IsIdentifier("1a"));
    EXPECT_FALSE(IsIdentifier(""));
    EXPECT_FALSE(IsIdentifier(QStringLiteral("поле")));
    EXPECT_TRUE(IsLocalIdentifier(QStringLiteral("поле_1")));
    EXPECT_FALSE(IsLocalIdentifier(QStringLiteral("поле-1")));
    EXPECT_TRUE(IsDigitsOnly(" 0123 "));
    EXPECT_FALSE(IsDigitsOnly("  "));
    EXPECT_FALSE(IsDigitsOnly("12a"));
}

TEST(Tokens, NextTokenSplitAndCompare)
{
    const QString text = "x; y;;z";
    // NextToken moves the position past the token it returns and sets it to -1 after the last one,
    // which ends the loop. Tokens are trimmed, and an empty one between two separators is kept.
    int position = 1;
    QStringList tokens;
    while (position > 0) tokens << NextToken(text, position);
    EXPECT_EQ(tokens, (QStringList{"x", "y", "", "z"}));
    EXPECT_EQ(position, -1);

    position = 1;
    EXPECT_EQ(NextToken(" a b;c", position, true), QStringLiteral(" a b"));

    QString parts[2];
    // The count stops at the size of the array, so the third token is neither stored nor counted.
    EXPECT_EQ(SplitTokens("A;B;C", parts, 2), 2);
    EXPECT_EQ(parts[1], QStringLiteral("B"));
    EXPECT_EQ(SplitTokens("  ", parts, 2), 0);
    const QString keys[] = {"ID", "NAME", "X"};
    EXPECT_EQ(CountEqualTokens("ID; NAME;DATE", keys, 3), 2);
    EXPECT_EQ(CountEqualTokens("ID;NAME", keys, 1), 1);
}

TEST(Names, NextFreeNameAndQualifiedNames)
{
    const QStringList items{"Edit1", "Edit12", "Memo1"};
    auto source = [&items](int i) { return items[i]; };
    // Digits at the end of the wanted name are dropped first. Edit3 is free, yet the result is
    // Edit13, one above the highest number used with Edit.
    EXPECT_EQ(NextFreeName(source, 3, "Edit3", false), QStringLiteral("Edit13"));
    EXPECT_EQ(NextFreeName(source, 0, "Edit3", false), QStringLiteral("Edit1"));
    EXPECT_EQ(NextFreeName(source, 0, "Edit3", true), QStringLiteral("Edit"));
    EXPECT_EQ(NextFreeName(source, 3, "Memo"), QStringLiteral("Memo2"));
    // The last flag ignores case. With it edit meets Edit12 and gets 13; without it nothing
    // matches and the bare name is free.
    EXPECT_EQ(NextFreeNameCmp(source, 3, "edit", true, true), QStringLiteral("edit13"));
    EXPECT_EQ(NextFreeNameCmp(source, 3, "edit", true, false), QStringLiteral("edit"));
    EXPECT_EQ(IndexOfName(source, 3, "Memo1", -1), 2);
    EXPECT_EQ(IndexOfName(source, 3, "Memo1", 2), -1);

    EXPECT_EQ(QualifiedNameToAlias("OWNER.TABLE1", 3), QStringLiteral("OWNER.__TABLE1"));
    EXPECT_EQ(QualifiedNameToAlias("OWNER.TABLE1", 0), QStringLiteral("__OWNER.TABLE1"));
    EXPECT_EQ(QualifiedNameToAlias(" T ", 7), QStringLiteral("T__"));
    EXPECT_EQ(QualifyName("T", " DBO "), QStringLiteral("DBO.T"));
    EXPECT_EQ(QualifyName("X.T", "DBO"), QStringLiteral("X.T"));
    EXPECT_EQ(TextAfterDot("X.T.U"), QStringLiteral("T.U"));
    EXPECT_EQ(QualifyOrStripName(" X.T ", false, "DBO"), QStringLiteral("T"));
    EXPECT_EQ(QualifyOrStripName(" T ", true, ""), QStringLiteral("T"));
    EXPECT_EQ(ReportAlignment(2, 1), 1);
    EXPECT_EQ(ReportAlignment(0, 0), 1);
    EXPECT_EQ(ReportAlignment(0, 2), 2);
    EXPECT_EQ(ReportAlignment(9, 1), 0);
    EXPECT_EQ(AlignmentCode(2), 3);
}

TEST(Names, FreeFileNameNumbersAboveTheFolder)
{
    TempFolder folder;
    for (const char* name : {"Doc1.txt", "doc7.txt", "Other.txt", "Doc9.doc"}) {
        // The file object closes at the end of each pass, leaving an empty file for the search to
        // find.
        QFile f(folder.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Case is ignored, so doc7.txt counts and gives 8. Doc9.doc counts only in the next call,
    // whose last argument takes in other extensions and gives 10.
    EXPECT_EQ(FreeFileName(folder.File("Doc.txt")), folder.File("Doc8.txt"));
    EXPECT_EQ(FreeFileName(folder.File("Doc5.txt"), QDir::Files, true), folder.File("Doc10.txt"));
    EXPECT_EQ(FreeFileName(folder.File("New3.txt")), folder.File("New.txt"));
    EXPECT_EQ(FreeFileName(folder.File("none/Doc.txt")), folder.File("none/Doc.txt"));
}

TEST(Similar, TextComparison)
{
    EXPECT_TRUE(SimilarText("Основные средства", "ОСНОВНЫЕ СРЕДСТВА", 0.9));
    EXPECT_FALSE(SimilarText("abc", "xyz", 0.1));
    EXPECT_TRUE(SimilarText("a", "xyz", 0));
    EXPECT_TRUE(SimilarText("a", "xyz", 0.9));  // the threshold drops to 0 for one letter
    EXPECT_TRUE(SimilarText("Иванов", "Иванова", 0.7));
    EXPECT_TRUE(SimilarText("Петров", "Петрову Ивану", 0.7));
    // Empty or blank text is similar to nothing, even at threshold 0, which otherwise accepts a
    // pair with no letter in common.
    EXPECT_FALSE(SimilarText("", "a", 0));
    EXPECT_FALSE(SimilarText("   ", "a", 0));
}

}  // namespace

namespace {

TEST(Rounding, CurrencyRound)
{
    struct Case {
        qint64 scaled;
        int digits;
        qint64 expected;
    };
    // Scaled values hold four decimals, so 12345 is 1.2345 and two digits give 1.23, or 12300.
    // Ties go away from zero here too: -0.125 becomes -0.13. More than four digits change nothing,
    // and rounding far above the value gives 0.
    const Case cases[] = {
        {12345, 2, 12300},    {12345, 5, 12345},   {12345, -1, 0},
        {-1250, 2, -1300},    {155000, 0, 160000}, {-155000, 0, -160000},
        {123456789012345, -6, 123460000000000}, {5, -20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyRound(Currency::FromScaled(c.scaled), c.digits).Scaled, c.expected)
            << c.scaled << " " << c.digits;
}

}  // namespace
