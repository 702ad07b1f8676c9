/*
 * Exercises TStringList as a plain list, as name=value pairs, as delimited text, as a file and as
 * a sorted list. The helpers Of and Lines convert between literals and lists, so most tests fill a
 * list, act on it and compare all its lines at once. After SetSorted(true) the list picks the
 * place of an added line itself and the duplicates rule takes effect; the last test checks this
 * against a sorted vector kept alongside. Bad indexes and broken sorting rules raise
 * EStringListError, while file failures raise types of their own.
 */
#include "platform/base/exception.h"
#include "platform/base/string_list.h"
#include "platform/base/sysutils.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Copies the lines out through Count and operator[], so one comparison covers number, order and
// content.
QStringList Lines(const TStringList& list)
{
    QStringList r;
    for (int i = 0; i < list.Count(); ++i) r << list[i];
    return r;
}

// The list is left unsorted, so the lines stay in the order given; tests that need sorting switch
// it on afterwards.
TStringList Of(std::initializer_list<const char*> lines)
{
    TStringList list;
    for (const char* s : lines) list.Add(U(s));
    return list;
}

TEST(StringList, EditsLinesAndKeepsObjects)
{
    int a = 1, b = 2;
    TStringList list;
    EXPECT_EQ(list.Add(U("один")), 0);
    EXPECT_EQ(list.AddObject(U("два"), &a), 1);
    list.InsertObject(0, U("ноль"), &b);
    EXPECT_EQ(Lines(list), (QStringList{U("ноль"), U("один"), U("два")}));
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(2), &a);
    EXPECT_EQ(list.IndexOfObject(&a), 2);
    EXPECT_EQ(list.IndexOf(U("ОДИН")), 1);
    EXPECT_EQ(list.IndexOf(U("три")), -1);
    // Objects travel with their lines: the exchange moves &a to index 0 together with its text.
    list.Exchange(0, 2);
    EXPECT_EQ(list[0], U("два"));
    EXPECT_EQ(list.Objects(0), &a);
    list.Delete(1);
    list.Put(1, U("last"));
    EXPECT_EQ(Lines(list), (QStringList{U("два"), U("last")}));
    EXPECT_THROW(list.Strings(2), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
    // Two lines are left, so 3 lies beyond even the position just after the last one.
    EXPECT_THROW(list.Insert(3, U("x")), EStringListError);
    try {
        list.Objects(5);
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), U("Индекс списка вне границ (5)"));
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, NamesAndValues)
{
    // The name ends at the first equals sign, so "Count=3=4" has the value "3=4". A line without
    // the sign has no name at all.
    TStringList list = Of({"Path=C:\\Data", "Count=3=4", "plain", "Пусто="});
    EXPECT_EQ(list.Names(0), U("Path"));
    EXPECT_EQ(list.Names(2), QString());
    EXPECT_EQ(list.Values(U("path")), U("C:\\Data"));
    EXPECT_EQ(list.Values(U("Count")), U("3=4"));
    // An empty value and a line that is no pair both read as an empty string; IndexOfName tells
    // them apart, finding the pair at 3.
    EXPECT_EQ(list.Values(U("пусто")), QString());
    EXPECT_EQ(list.Values(U("plain")), QString());
    EXPECT_EQ(list.IndexOfName(U("ПУСТО")), 3);
    EXPECT_EQ(list.ValueFromIndex(1), U("3=4"));
    // The whole line is rewritten with the name as passed, so "Count" becomes "count" although the
    // lookup ignores case.
    list.SetValue(U("count"), U("5"));
    EXPECT_EQ(list[1], U("count=5"));
    list.SetValue(U("New"), U("x"));
    EXPECT_EQ(list[4], U("New=x"));
    // Setting an empty value removes the line: four lines, one added for "New" and one removed
    // here, leave four.
    list.SetValue(U("Path"), QString());
    EXPECT_EQ(list.IndexOfName(U("Path")), -1);
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, CommaTextQuotesOnlyWhatNeedsIt)
{
    // An empty line needs no quotes when a delimiter marks its place, but a lone empty line is
    // written as a pair of quotes, because bare empty text means a list with no lines.
    const struct {
        std::initializer_list<const char*> lines;
        const char* text;
    } cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b", "c,d", "e\"f", ""}, "\"a b\",\"c,d\",\"e\"\"f\","},
        {{""}, "\"\""},
        {{}, ""},
        {{"Иванов", "Пётр"}, "Иванов,Пётр"},
    };
    for (const auto& c : cases) {
        const TStringList list = Of(c.lines);
        EXPECT_EQ(list.CommaText(), U(c.text)) << c.text;
        TStringList back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(Lines(back), Lines(list)) << c.text;
    }
}

TEST(StringList, CommaTextReadsBlanksAsSeparators)
{
    // Blanks around a comma add no lines, yet two commas in a row or a comma at the end yield an
    // empty one. A closing quote ends its item, so z after "x y" starts a new line, and a missing
    // closing quote lets the item run to the end of the text.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  a , b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"x y\"z,w", {"x y", "z", "w"}},
        {"\"unterminated", {"unterminated"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // The old line must be gone afterwards, which shows that setting the text replaces the
        // content and does not append to it.
        list.Add(U("old"));
        list.SetCommaText(U(c.text));
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
}

TEST(StringList, DelimitedTextUsesItsOwnDelimiterAndQuote)
{
    TStringList list = Of({"a;b", "c d", "e"});
    list.Delimiter = u';';
    list.QuoteChar = u'\'';
    // The line "c d" is quoted although it holds no semicolon, since a blank would split it when
    // read back.
    EXPECT_EQ(list.DelimitedText(), U("'a;b';'c d';e"));
    list.SetDelimitedText(U("x;'y;z';'it''s'"));
    EXPECT_EQ(Lines(list), (QStringList{U("x"), U("y;z"), U("it's")}));
}

TEST(StringList, TextJoinsWithCrLfAndSplitsOnAnyLineBreak)
{
    EXPECT_EQ(Of({"a", "b"}).Text(), U("a\r\nb\r\n"));
    EXPECT_EQ(Of({}).Text(), QString());
    // A CR LF pair counts as one break, and a break at the very end opens no further line. So "\n"
    // is one empty line, while empty text is none.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"\n", {""}}, {"", {}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(U(c.text));
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
}

TEST(StringList, SortedListsKeepTheCyrillicOrderIgnoringCase)
{
    TStringList list = Of({"жук", "Ёж", "ель", "Арбуз", "banana", "Apple", "10"});
    list.SetSorted(true);
    // Ё sorts beside Е. By code point it would come before Арбуз, since U+0401 is lower than
    // U+0410.
    EXPECT_EQ(Lines(list), (QStringList{U("10"), U("Apple"), U("banana"), U("Арбуз"), U("Ёж"), U("ель"), U("жук")}));
    EXPECT_EQ(list.Add(U("ёлка")), 5);
    int index = -1;
    EXPECT_TRUE(list.Find(U("ЖУК"), index));
    EXPECT_EQ(index, 7);
    // On a miss, Find returns the place where the line would go: "б" belongs after Арбуз at 3 and
    // before Ёж, hence 4.
    EXPECT_FALSE(list.Find(U("б"), index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list.IndexOf(U("APPLE")), 1);
    // Insert and Put name a position themselves, which could break the order, so a sorted list
    // refuses both even for a valid index.
    EXPECT_THROW(list.Insert(0, U("x")), EStringListError);
    EXPECT_THROW(list.Put(0, U("x")), EStringListError);
}

TEST(StringList, DuplicatesRuleOfSortedLists)
{
    TStringList list = Of({"b", "a"});
    list.SetSorted(true);
    EXPECT_EQ(list.Add(U("A")), 0);  // dupIgnore: the line already there
    EXPECT_EQ(list.Count(), 2);
    list.SetDuplicates(dupError);
    try {
        list.Add(U("B"));
        ADD_FAILURE();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), U("Список строк не допускает дубликатов"));
    }
    list.SetDuplicates(dupAccept);
    // An equal line goes in before its equals.
    EXPECT_EQ(list.Add(U("A")), 0);
    EXPECT_EQ(list.Add(U("b")), 2);
    EXPECT_EQ(Lines(list), (QStringList{U("A"), U("a"), U("b"), U("b")}));
    int index = -1;
    // Among equal lines Find reports the first, index 2 of the two at 2 and 3.
    EXPECT_TRUE(list.Find(U("B"), index));
    EXPECT_EQ(index, 2);
    // An unsorted list takes every line.
    TStringList plain;
    plain.SetDuplicates(dupError);
    plain.Add(U("x"));
    EXPECT_NO_THROW(plain.Add(U("x")));
}

TEST(StringList, FilesAreWindows1251)
{
    TempFolder folder;
    const QString path = folder.File(U("list.txt"));
    TStringList list = Of({"Основные средства", "ОС=1"});
    list.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 17 characters and 4 characters, each line followed by two bytes of CR LF, make 25. The sum
    // holds only with one byte per Cyrillic letter; UTF-8 would take two.
    EXPECT_EQ(bytes.size(), 17 + 2 + 4 + 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCE);  // О
    EXPECT_TRUE(bytes.endsWith("=1\r\n"));
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Lines(back), Lines(list));
    try {
        back.LoadFromFile(folder.File(U("нет.txt")));
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().contains(U("нет.txt")));
    }
    // Saving does not create missing folders, and the failure has a different type from a failed
    // load.
    EXPECT_THROW(list.SaveToFile(folder.File(U("no/such/dir.txt"))), EFCreateError);
}

}  // namespace

// Lines added to a sorted list in no order land where one sorted insert at a time would put
// them, with the index Add returns, whatever the duplicates rule.
TEST(StringList, SortedListsTakeManyLinesInAnyOrder)
{
    for (TDuplicates rule : {dupIgnore, dupAccept}) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(rule);
        std::vector<QString> expected;
        for (int i = 0; i < 3000; ++i) {
            // 7919 shares no factor with 2000, so the first 2000 steps give each number once in
            // scattered order and the last 1000 repeat earlier ones. The list must end with 2000
            // lines under dupIgnore and 3000 under dupAccept.
            const QString s = QStringLiteral("Строка %1").arg((i * 7919) % 2000);
            void* object = reinterpret_cast<void*>(quintptr(i + 1));
            const int index = list.AddObject(s, object);
            ASSERT_GE(index, 0);
            // lower_bound stops at the first line not less than s, the same place before its
            // equals that a sorted Add uses, so its offset is the expected index.
            auto place = std::lower_bound(expected.begin(), expected.end(), s,
                                          [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
            const bool present = place != expected.end() && AnsiCompareText(*place, s) == 0;
            if (!present || rule == dupAccept) {
                EXPECT_EQ(index, int(place - expected.begin()));
                expected.insert(place, s);
            } else {
                // For an ignored duplicate, Add returns the index of the line already present,
                // which may differ from s only in ways the comparison ignores.
                EXPECT_EQ(AnsiCompareText(list[index], s), 0);
            }
            // Reading between adds sees every line in place.
            if (i % 500 == 0) {
                int found = -1;
                ASSERT_TRUE(list.Find(s, found));
                EXPECT_EQ(AnsiCompareText(list[found], s), 0);
            }
        }
        ASSERT_EQ(list.Count(), int(expected.size()));
        for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i], expected[size_t(i)]);
        EXPECT_EQ(list.IndexOf(QStringLiteral("строка 1999")), list.IndexOf(QStringLiteral("Строка 1999")));
        list.SetSorted(false);
        // In sorted order "А" would come before every "Строка" line; finding it last shows that
        // Add appends again once sorting is off.
        list.Add(QStringLiteral("А"));
        EXPECT_EQ(list[list.Count() - 1], QStringLiteral("А"));
    }
    // An error rule refuses a line equal to a pending one.
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    list.Add(QStringLiteral("я"));
    list.Add(QStringLiteral("б"));
    EXPECT_THROW(list.Add(QStringLiteral("Б")), EStringListError);
    // The refused line leaves the list as it was, with the two earlier lines in order.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], QStringLiteral("б"));
}
