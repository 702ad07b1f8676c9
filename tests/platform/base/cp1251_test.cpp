/*
 * Checks that Cp1251 conversion takes one byte per character and loses nothing but the characters
 * the code page lacks.
 */
#include "platform/base/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, CyrillicAndSpecialLettersRoundTrip)
{
    const QString text = QStringLiteral("Таблица: ЁёАяЪ №1 «x» – €");
    const QByteArray bytes = ToCp1251(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xD2);  // Т
    EXPECT_EQ(FromCp1251(bytes), text);
}

TEST(Cp1251, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    // The int counter can reach 256, so byte 255 is appended and the loop still ends.
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(ToCp1251(FromCp1251(all)), all);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp1251(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}
