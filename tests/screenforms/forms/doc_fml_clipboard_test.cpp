/*
 * Copies a document formula to the clipboard under its own format, pastes it into another item,
 * and then pastes hand-made blocks. In those blocks a leading byte is followed by four zero-ended
 * strings. The tests share the application's clipboard, so each puts its own content there before
 * it reads. A refused paste must leave the receiving item as it was.
 */
#include "screenforms/doc_formulas.h"
#include "screenforms/forms/doc_fml_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QString Q(const char16_t* t) { return QString::fromUtf16(t); }

void PutBlock(const QByteArray& block)
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(RegisterDocFmlFormat(), block);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(DocFmlClipboard, CopyAndPasteReproduceTheItem)
{
    EXPECT_EQ(RegisterDocFmlFormat(), QStringLiteral("Tramin+SQL DocFml"));
    EXPECT_EQ(RegisterDocFmlFormat(), RegisterDocFmlFormat());
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_FALSE(DocFmlOnClipboard());
    TPrtItem untouched(QStringLiteral("f"), QString(), QString(), QString());
    EXPECT_FALSE(untouched.PasteFromClipboard());
    EXPECT_EQ(untouched.Formula, QStringLiteral("f"));

    TPrtItem source(Q(u"ДАТА_СТРОКОЙ(d)"), QStringLiteral("dt"), QStringLiteral("R;G"), Q(u"Дата договора"));
    source.Tag = 12;
    ASSERT_TRUE(CopyDocFmlToClipboard(source));
    EXPECT_TRUE(DocFmlOnClipboard());
    TPrtItem pasted;
    ASSERT_TRUE(pasted.PasteFromClipboard());
    EXPECT_FALSE(pasted.Empty);
    EXPECT_EQ(pasted.Formula, source.Formula);
    EXPECT_EQ(pasted.Label, source.Label);
    EXPECT_EQ(pasted.Options, source.Options);
    EXPECT_EQ(pasted.Descr, source.Descr);
    // Tag does not travel with the formula: the source has 12, the pasted item -1.
    EXPECT_EQ(pasted.Tag, -1);
}

TEST(DocFmlClipboard, DamagedBlocksLeaveTheItemUnchanged)
{
    // Sizes are given because the blocks contain zero bytes, at which a plain C string would end.
    // The literal after \x07 is split off so that the letter a is not read as another hexadecimal
    // digit. The blocks are an empty one, one with two strings instead of four, one with a leading
    // byte of 7, and a long one without any terminator.
    const QByteArray blocks[] = {
        QByteArray(),
        QByteArray("\0only\0two\0", 10),
        QByteArray("\x07" "a\0b\0c\0d\0", 9),
        QByteArray(70000, 'x'),
    };
    for (const QByteArray& block : blocks) {
        PutBlock(block);
        TPrtItem item(QStringLiteral("f"), QStringLiteral("l"), QStringLiteral("o"), QStringLiteral("d"));
        EXPECT_FALSE(item.PasteFromClipboard());
        EXPECT_EQ(item.Formula, QStringLiteral("f"));
        EXPECT_EQ(item.Label, QStringLiteral("l"));
        EXPECT_FALSE(item.Empty);
    }
    // The same four strings with a leading 1 are accepted, and that byte comes back as Empty.
    PutBlock(QByteArray("\x01" "a\0b\0c\0d\0", 9));
    TPrtItem item(QStringLiteral("f"), QStringLiteral("l"), QStringLiteral("o"), QStringLiteral("d"));
    EXPECT_TRUE(item.PasteFromClipboard());
    EXPECT_TRUE(item.Empty);
    EXPECT_EQ(item.Descr, QStringLiteral("d"));
}

}  // namespace
