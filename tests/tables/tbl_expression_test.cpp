/*
 * Checks formulas against the fields of table descriptions, and the editing of such formulas
 * through a replaceable constructor dialog. CheckExpression resolves names from the description
 * itself, from a second one, from both or from neither, and reports the kind of the result or an
 * error with its position. EditExpression hands an evaluator to the callback set by SetExprBuilder
 * and takes over text and kind only when the callback accepts. That callback outlives a test, so
 * it has to be reset afterwards.
 */
#include "formula/evaluate.h"
#include "tables/tbl_info.h"
#include "support/scripted_prompts.h"
#include "tables_fixture.h"

#include <gtest/gtest.h>

namespace {

// The field kinds given here, 0 to 3, come back as result kinds: OC.NAIM is added with 1 and
// evaluates to kind 1.
struct Descriptions {
    Descriptions()
    {
        own.Alias = QStringLiteral("OC");
        AddField(own, QStringLiteral("SUMMA"), 0, 15, 2);
        AddField(own, QStringLiteral("NAIM"), 1, 40);
        AddField(own, QStringLiteral("DATA"), 2);
        AddField(own, QStringLiteral("PRIZ"), 3);
        other.Alias = QStringLiteral("GRP");
        AddField(other, QStringLiteral("NORMA"), 0, 8, 3);
    }
    TTblInfo own;
    TTblInfo other;
};

}  // namespace

TEST(CheckExpression, ResultKindsOverTheDescriptionsFields)
{
    Descriptions d;
    struct Case {
        const char* formula;
        bool withOwn;
        bool withSecond;
        int kind;
    };
    const Case cases[] = {
        {"OC.SUMMA * 2", true, false, 0},
        {"OC.NAIM", true, false, 1},
        {"OC.DATA", true, false, 2},
        {"OC.SUMMA > 0", true, false, 3},
        {"OC.PRIZ", true, false, 3},
        {"OC.SUMMA * GRP.NORMA", true, true, 0},
        {"GRP.NORMA", false, true, 0},
        {"2 + 3", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // No result has kind -1, so a call that forgets to set the kind cannot pass.
        int kind = -1;
        QString error;
        EXPECT_TRUE(d.own.CheckExpression(QString::fromUtf8(c.formula), &kind, c.withOwn,
                                          c.withSecond ? &d.other : nullptr, &error))
            << qUtf8Printable(error);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(CheckExpression, AnErrorIsReturnedWithItsPositionOrShown)
{
    Descriptions d;
    QString error;
    int kind = -1;
    EXPECT_FALSE(d.own.CheckExpression(QStringLiteral("1 + OC.NOPE"), &kind, true, nullptr, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Сообщение:  "))) << qUtf8Printable(error);
    // The formula has eleven characters, so the position reported is the end of the unknown name,
    // not its start at 5.
    EXPECT_TRUE(error.contains(QStringLiteral("\nПозиция ошибки:  11"))) << qUtf8Printable(error);
    // A failed check leaves the caller's kind as it was.
    EXPECT_EQ(kind, -1);
    // Without its own fields the description's names are unknown.
    EXPECT_FALSE(d.own.CheckExpression(QStringLiteral("OC.SUMMA"), nullptr, false, nullptr, &error));

    ScriptedPrompts prompts;
    prompts.Answer(mrOk, QStringLiteral("Позиция ошибки:  "));
    // With no string to receive the error, the message goes to a box instead. The kind pointer may
    // be null too.
    EXPECT_FALSE(d.own.CheckExpression(QStringLiteral("OC.SUMMA +"), nullptr, true, nullptr, nullptr));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка!"));
}

TEST(EditExpression, TheConstructorEditsOverTheTablesAndCancelKeepsTheText)
{
    Descriptions d;
    QString formula = QStringLiteral("OC.SUMMA");
    int kind = 0;
    EXPECT_FALSE(d.own.EditExpression(formula, kind, true, nullptr));  // no constructor yet

    SetExprBuilder([](TEvaluate& ev, int required, const QString& caption) {
        // The required kind is the value the caller put into kind before the call, here 3.
        EXPECT_EQ(required, 3);
        EXPECT_TRUE(caption.isEmpty());
        ev.SetText(QStringLiteral("OC.SUMMA > GRP.NORMA"));
        ev.Calc();  // the constructor checks what the user wrote
        return true;
    });
    kind = 3;
    EXPECT_TRUE(d.own.EditExpression(formula, kind, true, &d.other));
    EXPECT_EQ(formula, QStringLiteral("OC.SUMMA > GRP.NORMA"));
    EXPECT_EQ(kind, 3);

    // A callback returning false stands for a cancelled dialog, so the formula accepted above must
    // remain.
    SetExprBuilder([](TEvaluate&, int, const QString&) { return false; });
    EXPECT_FALSE(d.own.EditExpression(formula, kind, true, nullptr));
    EXPECT_EQ(formula, QStringLiteral("OC.SUMMA > GRP.NORMA"));
    // Without this reset the callback would stay registered, and the check at the top of this
    // test, which needs none, would fail on a repeated run.
    SetExprBuilder({});
}
