// The import's text helpers, the noun after a number and the pointer list.

#include "modules/excel_import/import_utils.h"

#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

TEST(ImportUtils, TextsBecomeFlagsPathsAndColumnsAsTheirCallersRead)
{
    // A leading number decides the flag: "12abc" and "-3" are true through a nonzero value, "00"
    // is false through zero, and "abc" has neither a number nor a true word.
    const std::vector<std::pair<QString, bool>> flags = {
        {"true", true}, {"T", true}, {"1", true}, {"12abc", true}, {"-3", true},
        {"", false},    {"0", false}, {"false", false}, {"abc", false}, {"00", false},
    };
    for (const auto& [text, flag] : flags) EXPECT_EQ(TextToBool(text), flag) << text.toStdString();

    // One closing backslash does not count as a separator: "EXCEL\COLUMNS\" splits at the first
    // backslash, and the folder keeps its own, giving "EXCEL\" and "COLUMNS".
    const std::vector<std::tuple<QString, QString, QString>> paths = {
        {"TABLE\\", "", "TABLE"},
        {"A\\B\\D", "A\\B\\", "D"},
        {"EXCEL\\COLUMNS\\", "EXCEL\\", "COLUMNS"},
        {"NAME", "", "NAME"},
    };
    for (const auto& [path, folder, last] : paths) {
        // Both outputs start as "x", so an empty folder in the result proves that SplitPath wrote
        // it.
        QString f = "x", l = "x";
        SplitPath(path, f, l);
        EXPECT_EQ(f, folder) << path.toStdString();
        EXPECT_EQ(l, last) << path.toStdString();
    }

    // Columns count from 1. "abc" with a piece at column 6 gets two spaces for columns 4 and 5; a
    // piece inside the text overwrites it, and one that runs past the end lengthens it.
    const std::vector<std::tuple<QString, int, QString, QString>> puts = {
        {"abc", 6, "xy", "abc  xy"},
        {"abcdef", 2, "XY", "aXYdef"},
        {"", 1, "Q", "Q"},
        {"abc", 3, "ZZZ", "abZZZ"},
    };
    for (const auto& [text, column, piece, result] : puts) {
        QString t = text;
        PutAtColumn(t, column, piece);
        EXPECT_EQ(t, result) << text.toStdString();
    }
}

// A replacement that holds the searched text is written once: the search goes on after it.
TEST(ImportUtils, ReplacingEndsWhenTheReplacementHoldsTheSearchedText)
{
    // An empty searched text leaves the text alone, and an empty replacement removes every match.
    const std::vector<std::tuple<QString, QString, QString, QString>> cases = {
        {"a-b-c", "-", "--", "a--b--c"},
        {"<П>", "<П>", "x<П>x", "x<П>x"},
        {"aaa", "a", "", ""},
        {"abc", "", "x", "abc"},
        {"abab", "ab", "b", "bb"},
    };
    for (const auto& [text, searched, replacement, result] : cases) {
        QString t = text;
        ReplaceSubstrings(t, searched, replacement);
        EXPECT_EQ(t, result) << text.toStdString();
    }
}

TEST(ImportUtils, TheNounFollowsTheNumberByTheRussianRule)
{
    // The stem comes first, then the endings for many, for one and for two to four. 21 and 101
    // take the ending for one, but 11, 12 and 111 the one for many; a negative number gets no
    // noun.
    const QString forms = QStringLiteral("схем| |а|ы");
    const std::vector<std::pair<int, QString>> cases = {
        {0, "0 схем "},     {1, "1 схема"},     {3, "3 схемы"},   {5, "5 схем "},
        {11, "11 схем "},   {12, "12 схем "},   {21, "21 схема"}, {101, "101 схема"},
        {102, "102 схемы"}, {111, "111 схем "}, {-2, "-2 "},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(CountWithNoun(n, forms), text) << n;
    EXPECT_EQ(NounForm(1, QStringLiteral("файл")), QStringLiteral("файл"));

    EXPECT_EQ(MonthNameNom(1), QStringLiteral("январь"));
    EXPECT_EQ(MonthNameNom(12), QStringLiteral("декабрь"));
    EXPECT_EQ(MonthNameNom(0), QString());
    EXPECT_EQ(MonthNameNom(13), QString());
}

TEST(ImportUtils, ThePointerListCountsLinksAndDeletesOnlyItsOwnItems)
{
    // The list holds addresses of locals, so deleting an item must never free what it points to.
    int a = 1, b = 2, c = 3;
    TDynamicArray list;
    list.AddData(&a);
    list.AddData(&b);
    list.AddData(&c);
    ASSERT_EQ(list.Count(), 3);
    // Item 0 is the head without data; real items count from 1.
    EXPECT_EQ(list.Item(0)->Data, nullptr);
    EXPECT_EQ(list.Item(2)->Data, &b);
    // Past the end: the last node.
    EXPECT_EQ(list.Item(9)->Data, &c);

    // Neither the head nor an index past the end can be deleted.
    list.Delete(0);
    list.Delete(4);
    EXPECT_EQ(list.Count(), 3);
    list.Delete(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(2)->Data, &c);
    // Later items move down, so deleting item 1 twice removes both that remain.
    list.Delete(1);
    list.Delete(1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Item(0)->Next, nullptr);

    list.AddCount(3);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // In an empty list the last node is the head.
    EXPECT_EQ(list.Item(1), list.Item(0));
}

// The text is shown as it is: a "%" of a scheme's name is no format.
TEST(ImportUtils, MessageBoxesShowTheirTextAsTyped)
{
    ScriptedPrompts prompts;
    prompts.Answer(mrNo).Answer(mrOk);
    const QString text = QStringLiteral("Удалить схему '%s%d 100%'?") + QString(600, u'я');
    EXPECT_EQ(MsgYesNo(text), mrNo);
    MsgError(QStringLiteral("Ошибка %1"));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, text);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(prompts.shown()[0].buttons, mbYes | mbNo);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Ошибка %1"));
    EXPECT_EQ(prompts.shown()[1].caption, QStringLiteral("Ошибка"));
}
