/*
 * Checks the text protocol of a comparison from its smallest pieces up to the window that shows
 * it. Labels and value texts come first, then the header, sections and item blocks that a protocol
 * gathers as lines. The last tests pass finished protocols to ShowCompareProtocol, which decides
 * whether to call the window and turns its answer into the next run mode. The window is a global
 * callback, so those tests install their own through a scope object that puts the previous one
 * back.
 */
#include "common/compare_protocol.h"
#include "platform/base/exception.h"
#include "support/quiet_prompts.h"

#include <gtest/gtest.h>

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// A label is made from a dialog caption: outer blanks are trimmed, the first letter is raised,
// closing full stops are dropped and a colon with a space is added. A caption ending in a colon or
// a question mark gets only the space. An inner line feed turns into a space, while a carriage
// return before it stays. An empty caption still gives a colon and a space.
TEST(CompareLabel, SixStepsInOrder)
{
    const struct {
        const char16_t* caption;
        const char16_t* label;
    } cases[] = {
        {u"Полное название таблицы:", u"Полное название таблицы: "},
        {u"первичный индекс", u"Первичный индекс: "},
        {u" Список допустимых значений ", u"Список допустимых значений: "},
        {u"Шрифт...", u"Шрифт: "},
        {u"", u": "},
        {u"СУБД:", u"СУБД: "},
        {u"а", u"а: "},
        {u"от", u"От: "},
        {u"Вопрос?", u"Вопрос? "},
        {u"Номер группы \r\nполей", u"Номер группы \r полей: "},
        // A line feed inside a caption keeps what follows it, the colon included.
        {u"первая\nвторая.", u"Первая вторая: "},
        {u"\t\r\nдата\t", u"Дата: "},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCompareLabel(S(c.caption)), S(c.label)) << QString::fromUtf16(c.caption).toStdString();
}

// Absent and blank values get visible marks, since an empty place in the protocol would say
// nothing. Text with blanks around it is shown as it is, though the comparison itself ignores
// those blanks.
TEST(CompareValueTexts, AbsentBlankAndOutOfRange)
{
    EXPECT_EQ(YesNoText(true), u"да");
    EXPECT_EQ(YesNoText(false), u"нет");
    EXPECT_EQ(CompareValueText(QString()), u"<нет>");
    // The second argument marks the value as absent and wins over the text that is passed.
    EXPECT_EQ(CompareValueText(QStringLiteral("x"), true), u"<нет>");
    EXPECT_EQ(CompareValueText(QStringLiteral("  \t")), u"<пробел>");
    EXPECT_EQ(CompareValueText(QStringLiteral(" a ")), u" a ");
    const QStringList uniques{QStringLiteral("не задан"), QStringLiteral("строгий контроль"),
                              QStringLiteral("на уровне предупреждения")};
    EXPECT_EQ(UniqueCheckText(2, uniques), u"на уровне предупреждения");
    // Three names allow the indexes 0 to 2. Outside them the unique check shows question marks,
    // while the lookup source further down gives an empty string.
    EXPECT_EQ(UniqueCheckText(3, uniques), u"???");
    EXPECT_EQ(UniqueCheckText(-1, uniques), u"???");
    const QStringList sources{QStringLiteral("табличная форма"), QStringLiteral("реестр документов"),
                              QStringLiteral("запросная форма")};
    EXPECT_EQ(LookupSourceText(1, sources), u"реестр документов");
    EXPECT_EQ(LookupSourceText(3, sources), QString());
    // Outer blanks and tabs do not count as a difference, but letter case does.
    EXPECT_FALSE(CompareTextsDiffer(QStringLiteral(" a\t"), QStringLiteral("a")));
    EXPECT_TRUE(CompareTextsDiffer(QStringLiteral("a"), QStringLiteral("A")));
}

TEST(CompareLayout, ThreeHeaders)
{
    // The left side stays the same in all three blocks; the right side varies the table name and
    // the file, which together choose the form of the header.
    const TCompareSide left{QStringLiteral("T1"), QStringLiteral("Первая"), QStringLiteral("/a/TBLMAN.DAT")};
    {
        TCompareProtocol p;
        // One table in two files: the singular heading is followed by the table's name and title,
        // and the title is taken from the left side. The title "Другая" of the right side is not
        // printed.
        p.WriteHeader(QStringLiteral("Сравнение описаний таблицы "), QStringLiteral("Сравнение описаний таблиц"), left,
                      {QStringLiteral("T1"), QStringLiteral("Другая"), QStringLiteral("/b/TBLMAN.DAT")});
        EXPECT_EQ(p.Lines(), (QStringList{QStringLiteral("Сравнение описаний таблицы T1: \"Первая\""),
                                          QStringLiteral("в файлах\t<--  /a/TBLMAN.DAT"),
                                          QStringLiteral("       и\t-->  /b/TBLMAN.DAT")}));
    }
    {
        // File names equal but for letter case count as one file.
        TCompareProtocol p;
        // The table names T1 and t1 differ only in letter case and still count as two tables,
        // whereas the file names that differ in the same way count as one. The file therefore
        // moves into the heading, spelled as on the left.
        p.WriteHeader(QStringLiteral("Сравнение описаний таблицы "), QStringLiteral("Сравнение описаний таблиц"), left,
                      {QStringLiteral("t1"), QStringLiteral("Вторая"), QStringLiteral("/A/tblman.dat")});
        EXPECT_EQ(p.Lines(), (QStringList{QStringLiteral("Сравнение описаний таблиц в файле /a/TBLMAN.DAT:"),
                                          QStringLiteral("<--  T1: \"Первая\""), QStringLiteral("-->  t1: \"Вторая\"")}));
    }
    {
        TCompareProtocol p;
        // Both table and file differ, so each side gets its own line with the file on an indented
        // line below it.
        p.WriteHeader(QStringLiteral("Сравнение описаний таблицы "), QStringLiteral("Сравнение описаний таблиц"), left,
                      {QStringLiteral("T2"), QStringLiteral("Вторая"), QStringLiteral("/b/TBLMAN.DAT")});
        EXPECT_EQ(p.Lines(), (QStringList{QStringLiteral("Сравнение описаний таблиц:"), QStringLiteral("<--  T1: \"Первая\""),
                                          QStringLiteral("\tв файле /a/TBLMAN.DAT"), QStringLiteral("-->  T2: \"Вторая\""),
                                          QStringLiteral("\tв файле /b/TBLMAN.DAT")}));
    }
}

TEST(CompareLayout, SectionsItemHeadersAndBlocks)
{
    // Headings are held back until it is known whether anything differs. A section without
    // differences shrinks to one line with a remark, and an item heading is printed only when a
    // difference follows it.
    TCompareProtocol p;
    p.BeginSection(1, QStringLiteral("Общие сведения"));
    // The two texts are equal once trimmed, so the first section stays without differences.
    p.CompareTexts(QStringLiteral("Имя: "), QStringLiteral(" A "), QStringLiteral("A"));
    p.BeginSection(2, QStringLiteral("Поля таблицы"));
    p.SetItemHeader(QStringLiteral("Поле с псевдонимом X (икс):"));
    p.CompareFlags(QStringLiteral("Флаг: "), true, true);
    // Replaces the heading of X, which was never printed because its flags are equal; Y is
    // printed, as its length goes from 10 to 12.
    p.SetItemHeader(QStringLiteral("Поле с псевдонимом Y (игрек):"));
    p.CompareNumbers(QStringLiteral("Длина: "), 10, 12);
    p.AddBlock(QStringLiteral("Список: "), QStringLiteral("a\nb"), QStringLiteral("<нет>"));
    // Starting a section also closes the one before it; only the last one needs an explicit
    // EndSection.
    p.BeginSection(3, QStringLiteral("Индексы"));
    p.EndSection();
    EXPECT_TRUE(p.HasDifferences());
    EXPECT_EQ(p.Lines(), (QStringList{QString(), QStringLiteral("1. Общие сведения - различий не выявлено"), QString(),
                                      QStringLiteral("2. Поля таблицы"), QString(),
                                      QStringLiteral("Поле с псевдонимом Y (игрек):"), QStringLiteral("Длина: 10 <---> 12"),
                                      QStringLiteral("Список: "), QStringLiteral("a\nb"),
                                      QStringLiteral("---------------------------"), QStringLiteral("<нет>"), QString(),
                                      QStringLiteral("3. Индексы - различий не выявлено")}));
    TCompareProtocol none;
    none.BeginSection(1, QStringLiteral("Общие сведения"));
    none.EndSection();
    EXPECT_FALSE(none.HasDifferences());
}

// Installs a window for the time of one scope. The setter returns the previous window, which is
// kept here and handed back by the destructor, even when an assertion leaves the test early.
struct WindowScope {
    explicit WindowScope(TCompareProtocolWindow window) { old = SetCompareProtocolWindow(std::move(window)); }
    ~WindowScope() { SetCompareProtocolWindow(std::move(old)); }
    TCompareProtocolWindow old;
};

// The flags add 1 for a series and 2 for differences: differing tables in a series give 3, in a
// single comparison 2, and equal ones in a single comparison 0. The mode comes back changed by the
// window's answer: going on gives 2, stopping 0 and import 3.
TEST(CompareRun, WindowFlagsAndDecisions)
{
    TCompareProtocol same;
    same.BeginSection(1, QStringLiteral("Общие сведения"));
    same.EndSection();
    TCompareProtocol differ;
    differ.BeginSection(1, QStringLiteral("Общие сведения"));
    differ.CompareFlags(QStringLiteral("Флаг: "), true, false);
    differ.EndSection();

    std::vector<TCompareShowArgs> shown;
    int answer = CompareRunMode::WentOn;
    // The window records its arguments and returns the answer set for the current case. Both
    // variables are captured by reference and declared before the scope object, so they outlive
    // the installed window.
    WindowScope scope([&](const TCompareShowArgs& args) {
        shown.push_back(args);
        return answer;
    });
    const struct {
        const TCompareProtocol* protocol;
        int modeIn;
        int answer;
        int modeOut;
        int flags;  // -1: no window
    } cases[] = {
        {&same, 0, CompareRunMode::WentOn, 2, 0},   // a single comparison shows even two equal ones
        {&same, 1, CompareRunMode::WentOn, 1, -1},  // a series passes them by
        {&differ, 1, CompareRunMode::WentOn, 2, 3},
        {&differ, 1, CompareRunMode::Stopped, 0, 3},
        {&differ, 1, CompareRunMode::Import, 3, 3},
        {&differ, 0, CompareRunMode::Import, 3, 2},
    };
    for (const auto& c : cases) {
        shown.clear();
        answer = c.answer;
        int mode = c.modeIn;
        ShowCompareProtocol(*c.protocol, QStringLiteral("tblcomp.txt"), mode);
        EXPECT_EQ(mode, c.modeOut);
        // Equal tables in a series open no window, so the run mode stays 1 and there is nothing
        // further to check.
        if (c.flags < 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Flags, c.flags);
        EXPECT_EQ(shown[0].Caption, u"Результат сравнения описаний");
        EXPECT_EQ(shown[0].FileName, u"tblcomp.txt");
        EXPECT_EQ(shown[0].Lines, c.protocol->Lines());
    }
}

// An exception from the window does not leave ShowCompareProtocol: it becomes a message to the
// user. No decision was made, so the mode stays as it came in and the series can continue.
TEST(CompareRun, AnErrorOfTheWindowKeepsTheRunMode)
{
    QuietPrompts prompts;
    WindowScope scope([](const TCompareShowArgs&) -> int { throw Exception(QStringLiteral("Окно не открылось")); });
    TCompareProtocol differ;
    differ.BeginSection(1, QStringLiteral("Общие сведения"));
    differ.CompareFlags(QStringLiteral("Флаг: "), true, false);
    int mode = CompareRunMode::Series;
    ShowCompareProtocol(differ, QString(), mode);
    EXPECT_EQ(mode, CompareRunMode::Series);
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_TRUE(prompts.texts.last().contains(u"Окно не открылось"));
}

}  // namespace
