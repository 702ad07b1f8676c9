#include "screenforms/word_server.h"

#include "commondb/commondb_fixture.h"
#include "platform/office/docx_fixture.h"
#include "support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace WordCtl;
using namespace docx_fixture;

namespace {

std::string U8(const QString& s) { return s.toStdString(); }

// A template: a formula field, a table item above a table of four rows, a table without an
// item, and a plain paragraph.
class WordServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TWordTableItem item(QStringLiteral("TOVS"), QStringLiteral("NAKL_T"), QString(), 3, QStringLiteral("Table"));
        const std::string row = Row(Cell(Text("a")) + Cell(Text("b")) + Cell(Text("c")));
        const std::string body =
            Para(Text("Сумма: ") + Field("F1", U8(ItemText(TWordFmlItem("SUM@SUM_D", "S", "N2", ""))), "1")) +
            Para(Field("T1", U8(ItemText(item)), "table")) + Table(row + row + row + row) +
            Para(Text("between")) + Table(row + row + row) + Para(Text("plain")) + A4Section();
        path = folder.File(QStringLiteral("t.docx"));
        ASSERT_TRUE(WriteDocx(path, body));
        doc.Open(path);
    }
    TempFolder folder;
    QString path;
    TDocxDocument doc;
};

TEST_F(WordServer, ReadingMarkupKeepsTheDocumentsDirtyFlag)
{
    TWordServer server(doc);
    EXPECT_FALSE(server.IsDirty());
    ASSERT_TRUE(server.GotoField(0));
    TWordFmlItem fml;
    ASSERT_TRUE(server.ReadFml(fml));
    EXPECT_EQ(fml.Formula, "SUM@SUM_D");
    EXPECT_EQ(fml.Options, "N2");
    TWordTableItem wrongKind;
    EXPECT_FALSE(server.ReadTable(wrongKind));
    EXPECT_FALSE(server.IsDirty());

    server.SetDirty(true);
    ASSERT_TRUE(server.NextField());
    TWordTableItem table;
    ASSERT_TRUE(server.ReadTable(table));
    EXPECT_EQ(table.DetailRow, 3);
    EXPECT_TRUE(server.IsDirty());
    EXPECT_FALSE(server.NextField());  // the last field: the cursor stays
    EXPECT_TRUE(server.IsInFormField());

    // Outside a field every read is false and nothing changes.
    server.GotoParagraphEnd(doc.Paragraphs().back());
    server.SetDirty(false);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(server.ReadFieldText(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(server.GetFieldText(), "");
    EXPECT_FALSE(server.ReadFml(fml));
    EXPECT_FALSE(server.IsDirty());

    // A copy talks to the same document with the dirty cache it had.
    server.SetDirty(true);
    EXPECT_TRUE(server.IsDirty());
    server.AttachFirst = true;
    TWordServer copy(server);
    EXPECT_FALSE(copy.AttachFirst);
    EXPECT_EQ(&copy.Document(), &doc);
    EXPECT_FALSE(copy.IsInFormField());
    EXPECT_EQ(copy.GetVersion(), 9);
}

TEST_F(WordServer, AWriteRewritesTheFieldItStandsInAndInsertsElsewhere)
{
    TWordServer server(doc);
    ASSERT_TRUE(server.GotoField(0));
    server.WriteFml(TWordFmlItem(QStringLiteral("NAIM"), QStringLiteral("Имя"), QString(), QString()));
    EXPECT_TRUE(server.IsDirty());
    ASSERT_EQ(doc.FormFields().size(), 2u);
    EXPECT_EQ(doc.FormFields()[0].Name(), "zsqlTextField");
    EXPECT_EQ(doc.FormFields()[0].Default(), ItemText(TWordFmlItem("NAIM", "Имя", "", "")));
    EXPECT_TRUE(server.IsInFormField());

    // At the end of a paragraph a new field is inserted there, the cursor just after it.
    server.GotoParagraphEnd(doc.Paragraphs().back());
    server.WriteImage(TWordImageItem(QStringLiteral("PHOTO"), 0));
    EXPECT_FALSE(server.IsInFormField());
    server.WriteFmlTable(TWordFmlTableItem(QStringLiteral("ИТОГ"), QStringLiteral("NAKL_T.SUM")));
    ASSERT_EQ(doc.FormFields().size(), 4u);
    const TDocxParagraph last = doc.Paragraphs().back();
    ASSERT_EQ(doc.FormFields(last).size(), 2u);
    EXPECT_EQ(last.Text(), "plainzsql\u00BBImage\u00BB0\u00BBPHOTOzsql\u00BBFmlTable\u00BBИТОГ\u00BBNAKL_T.SUM");

    // A refused formula changes nothing.
    EXPECT_EQ(MessageOf([&] { server.WriteFml(TWordFmlItem("\"a\u00BBb\"", "L", "", "")); }),
              "Формула не может содержать символ »");
    EXPECT_EQ(doc.FormFields().size(), 4u);
    EXPECT_EQ(MessageOf([&] { server.PutFieldText("x", false); }), "Точка вставки стоит не в поле формы");

    // Saved and opened again, every item reads back.
    doc.Save();
    EXPECT_FALSE(server.IsDirty());
    TDocxDocument again;
    again.Open(path);
    TWordServer reader(again);
    ASSERT_TRUE(reader.GotoField(2));
    TWordImageItem image;
    ASSERT_TRUE(reader.ReadImage(image));
    EXPECT_EQ(image.SourceName, "PHOTO");
    EXPECT_EQ(image.FromTable, 0);
    ASSERT_TRUE(reader.NextField());
    TWordFmlTableItem total;
    ASSERT_TRUE(reader.ReadFmlTable(total));
    EXPECT_EQ(total.Formula, "NAKL_T.SUM");
}

TEST_F(WordServer, TheTableItemTellsHeadingDetailAndTotalRows)
{
    TWordServer server(doc);
    TWordTableItem item;
    int kind = 42;
    ASSERT_TRUE(server.GotoField(0));
    EXPECT_FALSE(server.FindTableItem(item, kind));  // outside a table
    EXPECT_EQ(kind, 42);
    EXPECT_EQ(server.SelInfo(12), 0);
    EXPECT_EQ(server.SelInfo(13), -1);

    // The first table has an item with detail row 3.
    const int expected[] = {0, 0, 1, 2};
    for (int row = 1; row <= 4; ++row) {
        ASSERT_TRUE(server.GotoCell(1, row, 2));
        EXPECT_EQ(server.SelInfo(12), -1);
        EXPECT_EQ(server.SelInfo(13), row);
        EXPECT_EQ(server.SelInfo(15), 4);
        EXPECT_EQ(server.SelInfo(16), 2);
        TWordTableItem found;
        ASSERT_TRUE(server.FindTableItem(found, kind)) << row;
        EXPECT_EQ(found.TableName, "NAKL_T");
        EXPECT_EQ(kind, expected[row - 1]) << row;
    }
    EXPECT_FALSE(server.IsDirty());

    // The second has none: the rows are told against detail row 2.
    for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(server.GotoCell(2, row, 1));
        TWordTableItem none(QStringLiteral("A"), QStringLiteral("T"), QString(), 9, QStringLiteral("Old"));
        EXPECT_FALSE(server.FindTableItem(none, kind));
        EXPECT_EQ(none.DetailRow, 9);
        EXPECT_EQ(kind, row - 1) << row;
    }
    EXPECT_FALSE(server.GotoCell(3, 1, 1));
    EXPECT_FALSE(server.GotoCell(1, 9, 1));
}

TEST_F(WordServer, DocumentVariablesAndPictures)
{
    TWordServer server(doc);
    EXPECT_EQ(server.GetDocVar("zsqlFmlCount"), "");
    server.SetDocVar("zsqlFmlCount", "2");
    server.SetDocVar("zsqlCopies", "3");
    EXPECT_EQ(server.GetDocVar("zsqlFmlCount"), "2");
    EXPECT_EQ(server.TakeDocVar("zsqlCopies"), "3");
    EXPECT_EQ(server.GetDocVar("zsqlCopies"), "");
    EXPECT_EQ(server.TakeDocVar("zsqlCopies"), "");

    // A picture takes the place of the field the cursor is in; elsewhere it goes in at the
    // cursor. Paths with blanks and short names are files like any other.
    const QString picture = folder.File(QStringLiteral("a photo~1.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(40, 20));
    }
    ASSERT_TRUE(server.GotoField(0));
    server.InsertPicture(picture);
    EXPECT_EQ(doc.FormFields().size(), 1u);
    server.GotoParagraphEnd(doc.Paragraphs().back());
    server.InsertPicture(picture);
    EXPECT_EQ(doc.FormFields().size(), 1u);
    EXPECT_EQ(MessageOf([&] { server.InsertPicture(folder.File("none.png")); }),
              "Не удалось прочитать рисунок " + folder.File("none.png"));
    doc.Save();
    EXPECT_EQ(ReadEntry(path, "word/media/image1.png"), Png(40, 20));
    EXPECT_EQ(ReadEntry(path, "word/media/image2.png"), Png(40, 20));
    TDocxDocument again;
    again.Open(path);
    EXPECT_EQ(again.Variable("zsqlFmlCount"), "2");
}

}  // namespace

namespace {

// The walk of a run: from the start through every field, each filled or cleared in place, the
// walk going on with the field that followed.
TEST_F(WordServer, AWalkFillsEveryFieldInItsPlace)
{
    const QString path2 = folder.File(QStringLiteral("walk.docx"));
    const std::string body =
        Para(Text("A=") + Field("F1", U8(ItemText(TWordFmlItem("1", "A", "", ""))), "") + Text(" B=") +
             Field("F2", U8(ItemText(TWordFmlItem("2", "B", "", ""))), "") + Field("F3", "plain", "kept")) +
        Para(Field("F4", U8(ItemText(TWordFmlItem("3", "C", "", ""))), "") + Text(".")) +
        Para(Field("F5", U8(ItemText(TWordImageItem("PHOTO", 0))), "")) + A4Section();
    ASSERT_TRUE(WriteDocx(path2, body));
    const QString picture = folder.File(QStringLiteral("p.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(8, 8));
    }
    TDocxDocument walked;
    walked.Open(path2);
    TWordServer server(walked);
    QStringList seen;
    while (server.NextField()) {
        TWordFmlItem fml;
        TWordImageItem image;
        if (server.ReadFml(fml)) {
            seen << fml.Label;
            if (fml.Label == u"B") server.ClearField();  // an empty result
            else server.Insert(QStringLiteral("<") + fml.Formula + u'>');
        } else if (server.ReadImage(image)) {
            seen << image.SourceName;
            server.InsertPicture(picture);
        } else {
            seen << server.GetFieldText();
        }
    }
    EXPECT_EQ(seen, QStringList({"A", "B", "plain", "C", "PHOTO"}));
    ASSERT_EQ(walked.FormFields().size(), 1u);  // the plain field stays
    EXPECT_EQ(walked.Paragraphs()[0].Text(), "A=<1> B=kept");
    EXPECT_EQ(walked.Paragraphs()[1].Text(), "<3>.");
    EXPECT_EQ(MessageOf([&] { server.Insert("x"); }), "Точка вставки стоит не в поле формы");
    walked.Save();
    EXPECT_EQ(ReadEntry(path2, "word/media/image1.png"), Png(8, 8));
}

}  // namespace
