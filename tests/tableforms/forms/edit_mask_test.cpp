// Stored edit masks of grid cells as input masks of the in-place editor, what an editor under
// such a mask lets the user type, and the text read back from it.

#include "platform/ui/edit_mask.h"
#include "tableforms/forms/grid_keys.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(EditMaskTest, StoredMasksBecomeInputMasks)
{
    struct Case {
        const char* stored;
        const char* qt;
    };
    const Case cases[] = {
        {"", ""},
        {"!99/99/0000;1;_", "00.00.9999;_"},
        {"00:00;1; ", "99:99; "},
        {"LLL-999;0;*", "XXX-000;*"},
        {">ccc<aa", ">xxx<xx;_"},
        {"<>AA", "!XX;_"},
        {"\\9\\N-0", "\\9\\N-9;_"},     // escaped characters stay literals
        {"Xx00", "\\X\\x99;_"},        // letters special to Qt only are escaped
        {"9_9", "0 0;_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(QtInputMask(QString::fromUtf8(c.stored)), QString::fromUtf8(c.qt));
    }
}

TEST(EditMaskTest, TextUnderTheMaskAsTheClassLibraryGaveIt)
{
    struct Case {
        const char* stored;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"!99/99/0000;1;_", "01012025", "01.01.2025"},
        {"!99/99/0000;1;_", "", "  .  .    "},      // an empty date keeps its points
        {"!99/99/0000;0;_", "0101", "0101    "},    // literals not saved
        {"LLL;1;_", "Жук", "Жук"},                   // Cyrillic where a letter is asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QLineEdit edit;
        const QString mask = QString::fromUtf8(c.stored);
        edit.setInputMask(QtInputMask(mask));
        edit.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(MaskedEditText(mask, edit.displayText()), QString::fromUtf8(c.text));
    }
}

// Typed key by key: a letter place takes letters of any alphabet and nothing else, a letter
// or digit place also digits, the any-character place everything; digits and literals as Qt
// checks them.
TEST(EditMaskTest, LetterPlacesTakeOnlyLettersCyrillicIncluded)
{
    struct Case {
        const char* stored;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"LLL;1;_", "Жук", "Жук"},
        {"LLL;1;_", "ж1-ук", "жук"},            // the digit and the sign are refused
        {"LLL;1;_", "A b", "Ab "},              // so is a blank
        {"lll;1;_", "1.Ё", "Ё  "},
        {"!LL;1;_", "9Яz", "Яz"},               // "!" changes no place
        {"AAA;1;_", "я7%", "я7 "},              // letter or digit
        {"aa;1;_", "+ы", "ы "},
        {"CCC;1;_", "1-ж", "1-ж"},              // any character
        {"LL-00;1;_", "Ю5ж51", "Юж-51"},
        {">LL;1;_", "жz", "ЖZ"},                // upper case
        {"00LL;0;_", "12аб", "12аб"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        const QString mask = QString::fromUtf8(c.stored);
        SetStoredEditMask(edit, mask);
        edit.setCursorPosition(0);
        GridType(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(MaskedEditText(mask, edit.displayText()), QString::fromUtf8(c.text));
    }
    // Another mask replaces the check; an empty one frees the input.
    QLineEdit edit;
    SetStoredEditMask(edit, QStringLiteral("LL"));
    EXPECT_NE(edit.validator(), nullptr);
    SetStoredEditMask(edit, QStringLiteral("00"));
    EXPECT_EQ(edit.validator(), nullptr);
    SetStoredEditMask(edit, QString());
    EXPECT_TRUE(edit.inputMask().isEmpty());
    GridType(&edit, QStringLiteral("1-ж"));
    EXPECT_EQ(edit.text(), QStringLiteral("1-ж"));
}

}  // namespace
