// What the designer's group-tree and toolbar pages decide without their window: the packed
// start group both ways over the whole 32-bit range, the variants of a picture, a button's
// action as its members give it and the five steps of the button check.

#include "common/app_exception.h"
#include "tableforms/tf_edit_messages.h"
#include "tableforms/tf_edit_pages.h"
#include "tableforms/tf_toolbar.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint32 kMin = std::numeric_limits<qint32>::min();
constexpr qint32 kMax = std::numeric_limits<qint32>::max();

// The complement ~g equals -g - 1: group 5 by code is stored as -6. A plain minus sign would not
// do, because group 0 by code has to differ from group 0 by name; the complement makes it -1. The
// largest group becomes the smallest 32-bit value, so nothing overflows. The sign of the stored
// number alone tells the two ways apart when it is read back.
TEST(TfStartGroup, PacksByNameAsItselfAndByCodeAsTheComplement)
{
    struct Case {
        qint32 group;
        bool byCode;
        qint32 stored;
    };
    const Case cases[] = {
        {5, true, -6}, {0, true, -1}, {5, false, 5}, {0, false, 0}, {kMax, true, kMin}, {kMax, false, kMax},
        {1, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << (c.byCode ? " by code" : " by name"));
        // Each case is checked in both directions, so a mistake made alike in packing and
        // unpacking is still caught by the stored number.
        EXPECT_EQ(PackStartGroup({c.group, c.byCode}), c.stored);
        const TTfStartGroup shown = UnpackStartGroup(c.stored);
        EXPECT_EQ(shown.Group, c.group);
        EXPECT_EQ(shown.ByCode, c.byCode);
    }
}

TEST(TfStartGroup, EveryStoredValueReadsBackToItself)
{
    // The values are held in 64 bits and narrowed only for the call. In 32 bits the condition v <=
    // kMax below could never become false, and adding the stride would overflow. The stride is
    // odd, so both even and odd values come up on the way.
    for (qint64 v : {qint64(kMin), qint64(kMin) + 1, qint64(-2), qint64(-1), qint64(0), qint64(1), qint64(kMax) - 1,
                     qint64(kMax)}) {
        const TTfStartGroup shown = UnpackStartGroup(qint32(v));
        // The sign is used up by the way of choosing, so the group number shown is never negative,
        // even for the smallest stored value.
        EXPECT_GE(shown.Group, 0) << v;
        EXPECT_EQ(PackStartGroup(shown), qint32(v)) << v;
    }
    // A stride over the whole range as well.
    for (qint64 v = kMin; v <= kMax; v += 65537 * 31) EXPECT_EQ(PackStartGroup(UnpackStartGroup(qint32(v))), qint32(v));
}

TEST(TfGlyphVariants, WidthOverHeightAtLeastOneAndAHeightOfZeroKeepsTheNumber)
{
    struct Case {
        int width, height, current, variants;
    };
    // Whole pictures are counted by integer division: 33 by 16 gives 2 and the spare column is
    // ignored, 10 by 16 gives 0 and is raised to 1. The current number matters only when the
    // height is 0 and no division is possible: 64 by 0 keeps 3.
    const Case cases[] = {
        {64, 16, 1, 4}, {10, 16, 3, 1}, {16, 16, 2, 1}, {33, 16, 1, 2}, {64, 0, 3, 3}, {0, 0, 1, 1}, {4096, 1, 1, 4096},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphVariants(c.width, c.height, c.current), c.variants) << c.width << 'x' << c.height;
}

TEST(TfToolAction, FollowsFromTheMembers)
{
    // The action is not stored but worked out anew from Action and DetailTf, so a button cannot
    // hold an action that contradicts its members.
    TTfToolItem b;
    EXPECT_EQ(ToolActionOf(b), taNone);
    b.Action = QStringLiteral("REP.PRINT");
    EXPECT_EQ(ToolActionOf(b), taProcedure);
    // The same member holds either the name of a procedure or the text of a program, and the
    // content decides between them.
    b.Action = QStringLiteral("Return 0\n");
    EXPECT_EQ(ToolActionOf(b), taProgram);
    // Action still holds the program text here, so a given detail form takes precedence over it.
    b.DetailTf = QStringLiteral("OC_MOVES");
    EXPECT_EQ(ToolActionOf(b), taTable);
}

// The bar holds two buttons, so the check of an identifier has both a button to collide with and
// one to leave out. The pointers lead to items of bar and must not be used after it.
class TfToolCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // The message about a reserved key ends with this title. It is a setting of the whole
        // process, so TearDown clears it for the tests that follow.
        SetApplicationTitle(QStringLiteral("Основные средства"));
        other = bar.Add();
        other->ButtonID = QStringLiteral("PRINT");
        current = bar.Add();
    }
    void TearDown() override { SetApplicationTitle(QString()); }
    // The texts go in by reference, because the check writes the trimmed and upper-cased
    // identifier back.
    TTfEditResult Check(TTfToolTexts& t) { return CheckToolTexts(t, bar, current); }

    TTfToolBar bar;
    TTfToolItem* other = nullptr;
    TTfToolItem* current = nullptr;
};

TEST_F(TfToolCheck, StepsInOrderWithTheirMessagesAndControls)
{
    using namespace TfToolMsg;
    struct Case {
        const char* name;
        quint16 hotKey;
        const char* id;
        TTfToolAction action;
        const char* detail;
        const char* master;
        const char* detailKey;
        QString message;  // empty: passes
        const char* control;
    };
    const QString reserved = QString::fromUtf16(ReservedHotKey) + QStringLiteral("Основные средства");
    const QString noKeys = QString::fromUtf16(NoKeyFields);
    // A case breaks one rule and keeps those tested before it, so the fault names the step.
    // Missing keys are looked for before the numbers are compared: "ID" against nothing reports
    // the empty control and not unequal counts, and two empty lists are refused although they are
    // equal. "ID;" counts as two keys because of its last separator. " print " collides with PRINT
    // only after trimming and upper-casing.
    const Case cases[] = {
        {"F9 is the system's", 0x78, "MY", taNone, "", "", "", reserved, "HotKeyCmb"},
        {"ctrl+x too", 0x4058, "MY", taNone, "", "", "", reserved, "HotKeyCmb"},
        {"no key passes", 0, "MY", taNone, "", "", "", {}, nullptr},
        {"F3 is free", 0x72, "MY", taNone, "", "", "", {}, nullptr},
        {"blank id", 0, "  ", taNone, "", "", "", QString::fromUtf16(NoButtonID), "ToolIDEdit"},
        {"id of another", 0, " print ", taNone, "", "", "", QString::fromUtf16(ButtonIDUsed), "ToolIDEdit"},
        {"table without form", 0, "MY", taTable, "", "ID", "ID", QString::fromUtf16(TfEditMsg::NoDetailForm),
         "LinkTFDetail"},
        {"two keys and one", 0, "MY", taTable, "OC_MOVES", "ID;KOD", "ID", QString::fromUtf16(KeyCountsDiffer),
         "DetailKeyEdit"},
        {"no keys", 0, "MY", taTable, "OC_MOVES", "", "", noKeys, "MasterKeyEdit"},
        {"main keys only", 0, "MY", taTable, "OC_MOVES", "ID", "", noKeys, "DetailKeyEdit"},
        {"a last ; counts", 0, "MY", taTable, "OC_MOVES", "ID;", "ID", QString::fromUtf16(KeyCountsDiffer),
         "DetailKeyEdit"},
        {"equal lists", 0, "MY", taTable, "OC_MOVES", "ID;KOD", "N;K", {}, nullptr},
        {"keys matter for tables only", 0, "MY", taProcedure, "", "ID;KOD", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTfToolTexts t;
        t.HotKey = c.hotKey;
        t.ButtonID = QString::fromUtf8(c.id);
        t.Action = c.action;
        t.DetailTf = QLatin1String(c.detail);
        t.MasterKey = QLatin1String(c.master);
        t.DetailKey = QLatin1String(c.detailKey);
        const TTfEditResult fault = Check(t);
        if (c.message.isEmpty()) {
            // The streamed part is evaluated only when the expectation fails, that is when a fault
            // exists to be read.
            EXPECT_FALSE(fault) << fault->Message.toStdString();
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Message, c.message);
        EXPECT_EQ(fault->Control, QLatin1String(c.control));
        EXPECT_EQ(fault->Page, TfEditMsg::pgTools);
    }
}

TEST_F(TfToolCheck, TheReservedKeyIsToldInTheWizardsInformationBox)
{
    TTfToolTexts t;
    t.HotKey = 0x78;
    t.ButtonID = QStringLiteral("MY");
    const TTfEditResult fault = Check(t);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Box, TTfEditFault::Info);
    EXPECT_EQ(fault->Caption, QStringLiteral("Мастер табличных форм"));
    // The program's name in the message is the title given in SetUp, so no other name may be built
    // into the text.
    EXPECT_FALSE(fault->Message.contains(QStringLiteral("Трамин")));
}

TEST_F(TfToolCheck, TheIdentifierIsUpperCasedAndNoCurrentButtonPasses)
{
    TTfToolTexts t;
    t.ButtonID = QStringLiteral(" печать_акта ");
    // The blanks go and Cyrillic letters are raised too, so the typed text is changed even though
    // the check finds no fault.
    EXPECT_FALSE(Check(t));
    EXPECT_EQ(t.ButtonID, QStringLiteral("ПЕЧАТЬ_АКТА"));
    // A lower-case identifier of another button is another identifier.
    other->ButtonID = QStringLiteral("print");
    // The typed text becomes "PRINT" while the other button keeps "print". Only the typed side is
    // raised before an exact comparison, so the two differ.
    t.ButtonID = QStringLiteral("print");
    EXPECT_FALSE(Check(t));
    TTfToolTexts blank;
    // With no button selected there is nothing to check, and even an empty identifier passes.
    EXPECT_FALSE(CheckToolTexts(blank, bar, nullptr));
}

}  // namespace
