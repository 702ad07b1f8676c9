/*
 * Drives the rich-text editor of one field with keys, the clipboard and direct calls, and checks
 * that its formula items, written «label:formula:options», are handled as indivisible pieces. The
 * fixture opens the editor on an empty text and ties it to a form-wide list, which a test can fill
 * with another field's items to provoke label clashes without a second editor. Refusals are
 * answered by scripted prompts, queued before the action that raises them. Ending the edit yields
 * RTF, which a second editor reads back. Positions are offsets in the plain text, where marks and
 * colons count as characters.
 */
#include "screenforms/forms/wp_rich_edit.h"

#include "platform/print/rtf_codec.h"

#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

class RichField : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.SetFormList(&form);
        edit.resize(300, 100);
        edit.show();
        ASSERT_TRUE(edit.BeginEdit({}));
        edit.setFocus();
    }
    QString Plain() const { return edit.toPlainText(); }
    // Equal positions leave a bare caret; otherwise the text from start to end is selected, with
    // the caret at end.
    void Select(int start, int end)
    {
        QTextCursor c = edit.textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }
    // Takes the label first, while TPrtItem takes the formula first. The item is returned because
    // InsertItem may have changed its label.
    TPrtItem Insert(const char16_t* label, const char16_t* formula, const char16_t* options = u"")
    {
        TPrtItem item(Q(formula), Q(label), Q(options), {});
        EXPECT_TRUE(edit.InsertItem(item));
        return item;
    }
    // Another field of the form holds items with these labels.
    void OtherFieldHolds(const QStringList& labels)
    {
        // Removes the entry of an earlier call, so a second call replaces the other field's labels
        // instead of adding to them.
        form.RemoveForControl(&other);
        auto* entry = new TFmlCtl(&other);
        for (const QString& l : labels) entry->Add(new TPrtItem(QStringLiteral("1"), l, {}, {}));
        form.Add(entry);
    }
    // Only the address of this variable is used, as the identity of another field in the list. The
    // list is declared before the editor that points to it, so it is still there when the editor
    // is destroyed.
    int other = 0;
    TFmlList form;
    TWPRichEdit edit;
    ScriptedPrompts prompts;
};

TEST_F(RichField, InsertsProtectedItemsWithFreeLabels)
{
    // With SUM and SUM1 held by another field, the first free label for SUM is SUM2.
    OtherFieldHolds({QStringLiteral("SUM"), QStringLiteral("SUM1")});
    edit.insertPlainText(Q(u"Итого: "));
    const TPrtItem sum = Insert(u"SUM", u"СУММА", u"P;X;2");
    EXPECT_EQ(sum.Label, QStringLiteral("SUM2"));
    EXPECT_EQ(Plain(), Q(u"Итого: «SUM2:СУММА:P;X;2»"));
    // The caret stands just before the closing mark.
    EXPECT_EQ(edit.textCursor().position(), Plain().size() - 1);
    // Inside an item no other goes in.
    prompts.Answer(0, Q(u"внутрь"));
    TPrtItem nested(QStringLiteral("1"), QStringLiteral("X"), {}, {});
    EXPECT_FALSE(edit.InsertItem(nested));
    EXPECT_EQ(prompts.shown().back().text, Q(u"Нельзя вставить формулу внутрь другой формулы!"));
    // An empty label stays empty; the base TOTAL7 that no one uses gives TOTAL.
    edit.moveCursor(QTextCursor::End);
    EXPECT_EQ(Insert(u"", u"1").Label, QString());
    edit.moveCursor(QTextCursor::End);
    EXPECT_EQ(Insert(u"TOTAL7", u"2").Label, QStringLiteral("TOTAL"));
    const std::vector<TRichItem> items = edit.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Options, QStringLiteral("P;X;2"));
}

TEST_F(RichField, KeysChangeAnItemOnlyWhole)
{
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    Insert(u"A", u"1+1");
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("cd"));
    const QString before = Plain();
    ASSERT_EQ(before, Q(u"ab«A:1+1:»cd"));

    // Typing, Backspace, Delete and cut inside the item are refused and select it whole.
    prompts.Answer(0, Q(u"целиком")).Answer(0, Q(u"целиком")).Answer(0, Q(u"целиком")).Answer(0, Q(u"целиком"));
    struct Key {
        int caret;
        QKeySequence::StandardKey standard;
        Qt::Key key;
    };
    const Key keys[] = {{5, QKeySequence::UnknownKey, Qt::Key_X},
                        {4, QKeySequence::UnknownKey, Qt::Key_Backspace},
                        {9, QKeySequence::UnknownKey, Qt::Key_Delete},
                        {6, QKeySequence::Cut, Qt::Key_unknown}};
    for (const Key& k : keys) {
        // The caret is placed afresh for each key because a refusal leaves the whole item
        // selected, and the next key would then act on the entire item. The item covers offsets 2
        // to 10 of "ab«A:1+1:»cd"; all four carets, 4, 5, 6 and 9, fall inside it.
        Select(k.caret, k.caret);
        if (k.standard != QKeySequence::UnknownKey) QTest::keySequence(&edit, QKeySequence(k.standard));
        else QTest::keyClick(&edit, k.key);
        EXPECT_EQ(Plain(), before) << k.caret;
        EXPECT_EQ(edit.textCursor().selectionStart(), 2) << k.caret;
        EXPECT_EQ(edit.textCursor().selectionEnd(), 10) << k.caret;
    }
    EXPECT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(prompts.shown().back().text, Q(u"Чтобы скопировать или удалить формулу, сначала выделите ее целиком!"));

    // A second attempt on the whole item goes through: cut and paste it at the end.
    QTest::keySequence(&edit, QKeySequence::Cut);
    EXPECT_EQ(Plain(), QStringLiteral("abcd"));
    edit.moveCursor(QTextCursor::End);
    QTest::keySequence(&edit, QKeySequence::Paste);
    EXPECT_EQ(Plain(), Q(u"abcd«A:1+1:»"));
    // Text typed after the item is not protected.
    QTest::keyClicks(&edit, QStringLiteral("e"));
    // The item now ends at offset 12 and the typed "e" takes 12 to 13. Backspace at 13 removes it
    // without a prompt, which shows that it did not inherit the item's protection.
    Select(13, 13);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(Plain(), Q(u"abcd«A:1+1:»"));
}

TEST_F(RichField, PastedLabelsTakeTheNextFreeOnes)
{
    // The copies of two items arrive with the labels of the items they were copied from.
    Insert(u"A", u"1");
    edit.moveCursor(QTextCursor::End);
    Insert(u"A1", u"2");
    // A label's trailing digits are dropped before the search: A1 is reduced to A, which the first
    // item holds, and the next free label is A1 again.
    ASSERT_EQ(edit.Items()[1].Label, QStringLiteral("A1"));
    OtherFieldHolds({QStringLiteral("A"), QStringLiteral("A1")});
    // Both labels now clash with the other field. The first item moves to A2, and the second,
    // counting that one too, to A3.
    edit.RenumberPastedLabels();
    const std::vector<TRichItem> items = edit.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Label, QStringLiteral("A2"));
    EXPECT_EQ(items[1].Label, QStringLiteral("A3"));
    EXPECT_EQ(items[1].Formula, QStringLiteral("2"));
}

TEST_F(RichField, RtfKeepsTheProtectedItems)
{
    edit.insertPlainText(Q(u"Сумма "));
    // The colon inside the quoted text belongs to the formula and must not be taken for the
    // separator before the options.
    Insert(u"S", u"ОСТ(\"a:b\")", u"Z-;_4");
    const QByteArray rtf = edit.EndEdit();
    EXPECT_FALSE(edit.Editing());

    TWPRichEdit again;
    ASSERT_TRUE(again.BeginEdit(rtf));
    const std::vector<TRichItem> items = again.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Label, QStringLiteral("S"));
    EXPECT_EQ(items[0].Formula, Q(u"ОСТ(\"a:b\")"));
    EXPECT_EQ(items[0].Options, QStringLiteral("Z-;_4"));
    EXPECT_EQ(again.Text(), edit.Text());
}

}  // namespace
