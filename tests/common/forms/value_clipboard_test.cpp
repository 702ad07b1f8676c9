/*
 * Copies typed values to the system clipboard and pastes them back, with the Qt clipboard
 * installed for the length of each test. A copy leaves a block under the program's own MIME type,
 * which brings back type and exact value, and for most types a plain text that other programs can
 * read. When only foreign text is there, it is parsed by the type the receiving value already has.
 * A paste that fails leaves the value as it was.
 */
#include "common/forms/qt_value_clipboard.h"
#include "common/mvalue.h"
#include "platform/base/date_time.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// SetValueClipboard hands back the clipboard it replaces. TearDown must put that one back, or the
// program would keep a pointer to a member of a destroyed fixture.
class SystemClipboard : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetValueClipboard(&clipboard_); }
    void TearDown() override { SetValueClipboard(previous_); }

    static QString PlainText()
    {
        // The marker tells a clipboard without text from one holding an empty text, which is what
        // an empty date leaves.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText() ? data->text() : QStringLiteral("<none>");
    }

    QtValueClipboard clipboard_;
    ValueClipboard* previous_ = nullptr;
};

TEST_F(SystemClipboard, EveryTypeTravelsUnderItsOwnMimeTypeWithItsText)
{
    struct Case {
        TMValue value;
        const char16_t* text;  // nullptr: no plain text
    };
    // The blob holds a zero byte and is built with an explicit length, so a copy that stopped at
    // the zero would lose bytes and fail.
    const Case cases[] = {
        {TMValue(1234.5), u"1234.5"},
        {TMValue(-7), u"-7"},
        {TMValue(QStringLiteral("Основные средства")), u"Основные средства"},
        {TMValue(EncodeDate(2007, 3, 5)), u"05.03.2007"},
        {TMValue(TMDate()), u""},
        {TMValue(true), u"Да"},
        {TMValue(Blob(QByteArray("\x00\xFF\x98zz", 5))), nullptr},
    };
    for (const Case& c : cases) {
        c.value.CopyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data && data->hasFormat(TMValueClipboardFormat()));
        if (c.text)
            EXPECT_EQ(PlainText(), QString::fromUtf16(c.text));
        else
            EXPECT_FALSE(data->hasText());

        // The target starts without a type, so the type compared below has to come from the
        // clipboard.
        TMValue pasted;
        ASSERT_TRUE(pasted.PasteFromClipboard(false));
        EXPECT_EQ(pasted.Type(), c.value.Type());
        EXPECT_EQ(pasted.Value(), c.value.Value()) << c.value.AsString().toStdString();
        if (c.value.Type() == vtBlob) {
            EXPECT_EQ(Blob(pasted.Value()).Bytes(), Blob(c.value.Value()).Bytes());
        }
    }
}

TEST_F(SystemClipboard, FormatShapesTheTextNotTheBlock)
{
    TMValue(EncodeDate(2007, 3, 5)).CopyToClipboard(QStringLiteral("yyyy"));
    EXPECT_EQ(PlainText(), QStringLiteral("2007"));
    TMValue(2.5).CopyToClipboard(QStringLiteral("0.000"));
    EXPECT_EQ(PlainText(), QStringLiteral("2.500"));
    TMValue back;
    ASSERT_TRUE(back.PasteFromClipboard(false));
    EXPECT_EQ(back.AsDouble(), 2.5);
}

TEST_F(SystemClipboard, PlainTextFromAnotherProgramIsParsedByType)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("12.75"));
    TMValue n(0.0);
    EXPECT_TRUE(n.PasteFromClipboard(true));
    EXPECT_EQ(n.AsDouble(), 12.75);
    // Bytes cannot be read out of plain text, so the paste is refused.
    TMValue blob(Blob(QByteArray("x")));
    EXPECT_FALSE(blob.PasteFromClipboard(true));
    QGuiApplication::clipboard()->clear();
    TMValue s("keep");
    EXPECT_FALSE(s.PasteFromClipboard(false));
    EXPECT_EQ(s.AsString(), QStringLiteral("keep"));
}

TEST_F(SystemClipboard, TypeOtherCopiesNothing)
{
    // The earlier text shows that copying a value without a type does not even clear the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    TMValue().CopyToClipboard();
    EXPECT_EQ(PlainText(), QStringLiteral("before"));
}

}  // namespace
