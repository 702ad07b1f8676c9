// Stored edit masks of grid cells as input masks of the in-place editor, and the text read
// back from an editor under such a mask.

#include "platform/ui/edit_mask.h"

#include <QLineEdit>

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

}  // namespace
