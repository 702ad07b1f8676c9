/*
 * Checks which text an error value shows the user. The tests build TEvError objects directly, with
 * no evaluator involved, and compare GetMessage with the expected text. Together they set the
 * order of choice: a message of the error's own comes first, then the text belonging to the code
 * with the name put in, and "Unknown error" when neither gives anything.
 */
#include "formula/ev_error.h"
#include "formula/ev_messages.h"

#include <gtest/gtest.h>

TEST(EvError, DefaultIsNoError)
{
    const TEvError e;
    EXPECT_EQ(e.Code, 0);
    EXPECT_EQ(e.Pos, -1);
    EXPECT_TRUE(e.Message.isEmpty());
    EXPECT_TRUE(e.Name.isEmpty());
    EXPECT_EQ(e.GetMessage(), QStringLiteral("Unknown error"));
}

TEST(EvError, MessagesByCode)
{
    struct Case {
        int code;
        const char16_t* name;
        const char16_t* expected;
    };
    const Case cases[] = {
        {1013, u"ФУНК", u"Неопределенное имя 'ФУНК'"},
        {1009, u"x", u"Деление на ноль"},
        {1025, u"substr", u"Не хватает аргументов при вызове функции 'substr'"},
        {1078, u"f", u"Не предусмотрена '*' для аргумента функции 'f'"},
        {1089, u"abc", u"Превышено ограничение на длину имени в выражении"},
        {1034, u"", u"Неверные типы аргументов у операции"},
        // The name is data: a format sequence in it is copied, not expanded.
        {1013, u"%s%d", u"Неопределенное имя '%s%d'"},
        // A collect function the program lacks is named in Russian, not an English fallback.
        {1077, u"SBOR_OB", u"Функция сбора 'SBOR_OB' не найдена среди функций программы"},
        {1081, u"", u"Unknown error"},
        {-1, u"", u"Unknown error"},
    };
    for (const Case& c : cases) {
        const TEvError e(c.code, 3, QString::fromUtf16(c.name));
        EXPECT_EQ(e.GetMessage(), QString::fromUtf16(c.expected)) << c.code;
    }
}

TEST(EvError, SyntaxErrorTextStartsWithLatinC)
{
    const QString text = EvStringTableText(1007);
    ASSERT_FALSE(text.isEmpty());
    // The first letter is compared by number because Latin C and its Cyrillic twin look alike in
    // an editor; retyping the text with the Cyrillic letter fails here.
    EXPECT_EQ(text.at(0).unicode(), 0x43);
    EXPECT_EQ(text.mid(1), QStringLiteral("интаксическая ошибка"));
}

TEST(EvError, OwnMessageWinsUnlessBlank)
{
    EXPECT_EQ(TEvError(QStringLiteral("Сбой"), -1, -1, QString()).GetMessage(),
              QStringLiteral("Сбой"));
    // Blanks, tabs and line ends count as no message, so code 1008 supplies the text; with code -1
    // as well, the fallback remains.
    EXPECT_EQ(TEvError(QStringLiteral(" \t\n "), 1008, 1, QString()).GetMessage(),
              QStringLiteral("Пустое выражение"));
    EXPECT_EQ(TEvError(QStringLiteral("  "), -1, -1, QString()).GetMessage(),
              QStringLiteral("Unknown error"));
}
